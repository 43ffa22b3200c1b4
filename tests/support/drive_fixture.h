// Image drives for tests: a temporary folder holding A.img and B.img, mapped as drives A:
// and B: through ZARVIX_DRIVE_A / ZARVIX_DRIVE_B for the life of the object, with no path
// chosen in the program (DosSetDrivePath) before or after it. The variables are put back
// and the folder removed when it goes. Not for use by two threads at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarvix_test {

class TempDrives {
 public:
  TempDrives();  // both drives start empty (no image file)
  ~TempDrives();
  TempDrives(const TempDrives &) = delete;
  TempDrives &operator=(const TempDrives &) = delete;

  const std::string &Folder() const { return folder_; }
  // The image file of drive 'A' or 'B' (which may not exist).
  std::string ImagePath(char letter) const;

  // A diskette of standard format `kib` (160, 180, 320, 360, 720, 1200, 1440, 1680, 1722,
  // 2880): a FAT boot sector with the format's BPB, and every other sector filled with bytes
  // that name it (see SectorByte). Returns the image's bytes.
  std::vector<std::uint8_t> InsertFormatted(char letter, unsigned kib);
  // The bytes of such an image, without putting it in a drive.
  static std::vector<std::uint8_t> FormattedImage(unsigned kib);
  // A diskette holding exactly these bytes (empty: an unformatted diskette).
  void InsertBytes(char letter, const std::vector<std::uint8_t> &bytes);
  void Eject(char letter);                       // removes the image: the drive is empty
  void SetWriteProtected(char letter, bool on);  // clears or sets the file's write bits
  std::vector<std::uint8_t> Contents(char letter) const;

  // Maps the drive to any path; an empty path leaves the drive unmapped.
  void MapDrive(char letter, const std::string &path);

  // The byte at `offset` of sector `lba` in a filled image.
  static std::uint8_t SectorByte(std::uint32_t lba, std::uint32_t offset);

 private:
  std::string folder_;
  bool hadOld_[2] = {false, false};
  std::string old_[2];
};

}  // namespace zarvix_test
