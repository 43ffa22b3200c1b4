/*
 * Stands in for diskette drives with image files in a temporary folder, found through one
 * environment variable per drive. The constructor saves the old variables and maps both drives to
 * files that do not exist yet; inserting writes such a file, ejecting removes it, and the
 * destructor restores the variables. FormattedImage builds the bytes that InsertFormatted puts in
 * a drive.
 */
#include "drive_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "doscalls/drives/drive_table.h"
#include "doscalls/drives/geometry.h"

namespace zarvix_test {
namespace {

const char *VariableOf(char letter) { return letter == 'A' ? "ZARVIX_DRIVE_A" : "ZARVIX_DRIVE_B"; }

// Stores the low byte first: 512 (0x200) becomes 00 02.
void Put16(std::vector<std::uint8_t> &b, std::size_t at, unsigned v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
}

}  // namespace

TempDrives::TempDrives() {
  char pattern[] = "/tmp/zarvix-drives-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  drives::ForgetDriveChoices();  // a path chosen by an earlier test would hide the variables
  for (int i = 0; i < 2; ++i) {
    char letter = char('A' + i);
    // Presence is kept apart from the value, so a variable that was set but empty is restored as
    // empty and not unset.
    if (const char *old = std::getenv(VariableOf(letter))) {
      hadOld_[i] = true;
      old_[i] = old;
    }
    MapDrive(letter, ImagePath(letter));
  }
}

TempDrives::~TempDrives() {
  drives::ForgetDriveChoices();
  for (int i = 0; i < 2; ++i) {
    char letter = char('A' + i);
    if (hadOld_[i])
      setenv(VariableOf(letter), old_[i].c_str(), 1);
    else
      unsetenv(VariableOf(letter));
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string TempDrives::ImagePath(char letter) const { return folder_ + "/" + letter + ".img"; }

void TempDrives::MapDrive(char letter, const std::string &path) {
  setenv(VariableOf(letter), path.c_str(), 1);
}

std::uint8_t TempDrives::SectorByte(std::uint32_t lba, std::uint32_t offset) {
  // Sector 1 starts with 7 ^ 0x5A = 0x5D. Without the lba >> 8 term, sectors 256 apart would hold
  // the same bytes.
  return std::uint8_t((lba * 7 + offset * 13 + (lba >> 8)) ^ 0x5A);
}

std::vector<std::uint8_t> TempDrives::InsertFormatted(char letter, unsigned kib) {
  std::vector<std::uint8_t> image = FormattedImage(kib);
  InsertBytes(letter, image);
  return image;
}

std::vector<std::uint8_t> TempDrives::FormattedImage(unsigned kib) {
  std::size_t n = 0;
  const drives::StandardFormat *formats = drives::StandardFormats(&n), *f = nullptr;
  // The size must match exactly: 720 looks for 737280 bytes. A size that is not in the table
  // throws below.
  for (std::size_t i = 0; i < n; ++i)
    if (formats[i].Bytes() == std::uint64_t{kib} * 1024) f = &formats[i];
  if (!f) throw std::invalid_argument("no standard format of that size");
  std::vector<std::uint8_t> image(f->Bytes());
  // Sector 0 is left for the boot sector. The filler also covers the FAT and root directory
  // sectors, so the image holds no usable file system.
  for (std::uint32_t lba = 1; lba < image.size() / 512; ++lba)
    for (std::uint32_t i = 0; i < 512; ++i) image[lba * 512 + i] = SectorByte(lba, i);
  image[0] = 0xEB;
  image[1] = 0x3C;
  image[2] = 0x90;
  std::copy_n("ZARVIXTS", 8, image.begin() + 3);
  Put16(image, 11, 512);
  image[13] = f->sectorsPerCluster;
  Put16(image, 14, 1);
  image[16] = 2;
  Put16(image, 17, f->rootEntries);
  Put16(image, 19, unsigned(f->Bytes() / 512));
  image[21] = f->media;
  Put16(image, 22, f->sectorsPerFat);
  Put16(image, 24, f->sectorsPerTrack);
  Put16(image, 26, f->heads);
  image[510] = 0x55;
  image[511] = 0xAA;
  return image;
}

void TempDrives::InsertBytes(char letter, const std::vector<std::uint8_t> &bytes) {
  std::string path = ImagePath(letter);
  // Removing the old image first lets a write-protected one be replaced, and the new file does not
  // inherit its mode.
  std::filesystem::remove(path);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void TempDrives::Eject(char letter) { std::filesystem::remove(ImagePath(letter)); }

void TempDrives::SetWriteProtected(char letter, bool on) {
  chmod(ImagePath(letter).c_str(), on ? 0444 : 0644);
}

std::vector<std::uint8_t> TempDrives::Contents(char letter) const {
  std::ifstream in(ImagePath(letter), std::ios::binary);
  // An empty drive and an unformatted diskette both give an empty vector.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace zarvix_test
