// The floppy drives found in sysfs (the PC controller's fd0 and fd1, USB drives of the UFI
// kind and no other disk), what kind of drive a path names, and the drive choice calls:
// a chosen path comes before the variables, a refused one leaves the drive as it was, and
// a job that holds a drive open keeps what it opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "doscalls/drives/drive_list.h"
#include "doscalls/drives/sys.h"
#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;
namespace fs = std::filesystem;

namespace {

// Checks how floppy drives are found and how a drive letter is pointed at a path. The search tests
// run on FakeSysfs, which builds a device tree in a temporary folder and swaps in a system-call
// table whose stat invents block devices. The choice tests use image files instead: Choose sets a
// path, Chosen reads it back, and SectorsOf opens the drive to see which image is really behind
// it. The table, the roots and the device map are shared by the whole process, so a FakeSysfs must
// be in place before the search is called and gone before another is made.
void WriteFile(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text << "\n";
}

// Global because FakeStat is a free function with no object to look in. AddDisk fills it and the
// destructor of FakeSysfs empties it.
std::map<std::string, dev_t> fakeDevices;

int FakeStat(const char *path, struct stat *st) {
  auto it = fakeDevices.find(path);
  // Paths that were not invented, such as image files and /dev/null, get the host's real answer.
  if (it == fakeDevices.end()) return drives::sys::HostTable().stat(path, st);
  *st = {};
  // The type bits make the path a block device, and st_rdev carries the number that leads to its
  // entry under dev/block.
  st->st_mode = S_IFBLK | 0660;
  st->st_rdev = it->second;
  return 0;
}

// A sysfs of our own: floppy controller drives and SCSI disks, each disk on a USB interface
// of the given class and subclass (or on none), laid out as the kernel lays it out.
class FakeSysfs {
 public:
  FakeSysfs() : root_(fs::path(drives_.Folder()) / "sys") {
    table_ = drives::sys::HostTable();
    table_.stat = FakeStat;
    // The table is handed over by address, so table_ has to outlive its use. The former table is
    // kept to be put back.
    previous_ = drives::sys::SetTable(&table_);
    fs::create_directories(root_ / "block");
    drives::sys::SetRoots(root_.c_str(), "/proc");
  }
  ~FakeSysfs() {
    // This body runs before the members are destroyed, so the roots and the table are put back
    // while root_ and table_ still exist.
    drives::sys::SetRoots(nullptr, nullptr);
    drives::sys::SetTable(previous_);
    fakeDevices.clear();
  }
  void AddFloppy(const std::string &name) { fs::create_directories(root_ / "block" / name); }
  // usbClass "" puts the disk on no USB interface (a SATA disk, say).
  void AddDisk(const std::string &name, unsigned minorNumber, bool removable, const std::string &usbClass,
               const std::string &usbSubClass) {
    const std::string host = "host" + std::to_string(minorNumber);
    fs::path interface = root_ / "devices" / ("usb-" + name) / "1-1:1.0";
    // For sdc with minor number 32 the block folder becomes
    // devices/usb-sdc/1-1:1.0/host32/target0:0:0/0:0:0:0/block/sdc, with the interface's class
    // files four levels above it.
    fs::path device = interface / host / "target0:0:0" / "0:0:0:0";
    fs::path block = device / "block" / name;
    fs::create_directories(block);
    if (!usbClass.empty()) {
      WriteFile(interface / "bInterfaceClass", usbClass);
      WriteFile(interface / "bInterfaceSubClass", usbSubClass);
    }
    WriteFile(block / "removable", removable ? "1" : "0");
    // The links are relative, so following them stays inside the temporary tree; this one is
    // "../..", from the block folder back to its SCSI device.
    fs::create_symlink(fs::relative(device, block), block / "device");
    fs::create_symlink(fs::relative(block, root_ / "block"), root_ / "block" / name);
    fs::create_directories(root_ / "dev" / "block");
    const std::string number = "8:" + std::to_string(minorNumber);
    // The same disk by number: sdc is 8:32 here, which must agree with the makedev value that
    // FakeStat reports.
    fs::create_symlink(fs::relative(block, root_ / "dev" / "block"), root_ / "dev" / "block" / number);
    fakeDevices["/dev/" + name] = makedev(8, minorNumber);
  }
  // Declared before root_, whose initial value asks it for the folder; members are built in order
  // of declaration.
  zarvix_test::TempDrives drives_;

 private:
  fs::path root_;
  drives::sys::Table table_;
  const drives::sys::Table *previous_;
};

std::vector<std::string> FoundPaths() {
  std::vector<std::string> paths;
  for (const drives::FoundDrive &d : drives::FindFloppyDrives()) paths.push_back(d.path);
  return paths;
}

TEST(DriveList, FindsTheControllersDrivesAndUsbFloppyDrivesOnly) {
  FakeSysfs sys;
  sys.AddFloppy("fd0");
  sys.AddDisk("sda", 0, false, "", "");       // the system disk
  sys.AddDisk("sdb", 16, true, "08", "06");   // a USB stick: SCSI, not UFI
  sys.AddDisk("sdc", 32, true, "08", "04");   // a USB floppy drive
  sys.AddDisk("sdd", 48, false, "08", "04");  // UFI but not removable: not a diskette drive
  sys.AddDisk("sdaa", 64, true, "08", "04");  // a second USB floppy drive, named later
  // Plain text order would put sdaa before sdc; the expected order has the shorter name first.
  EXPECT_EQ(FoundPaths(), (std::vector<std::string>{"/dev/fd0", "/dev/sdc", "/dev/sdaa"}));

  std::vector<drives::FoundDrive> found = drives::FindFloppyDrives();
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].kind, ULONG(DRIVEKIND_FLOPPY));
  // rfind from position 0 tests for a prefix, so the rest of the description is left open.
  EXPECT_EQ(found[0].description.rfind("internal", 0), 0u) << found[0].description;
  EXPECT_EQ(found[1].kind, ULONG(DRIVEKIND_USBFLOPPY));
  EXPECT_EQ(found[1].description, "USB floppy");

  DRIVEINFO info[2];
  ULONG count = 0;
  ASSERT_EQ(DosEnumFloppyDrives(info, 2, &count), NO_ERROR);
  EXPECT_EQ(count, 3u) << "the count is of all, however few fit";
  EXPECT_STREQ(info[1].szPath, "/dev/sdc");
  EXPECT_STREQ(info[1].szDescription, "USB floppy");
  // With room for 0 entries the array may be null, but the count pointer may not.
  EXPECT_EQ(DosEnumFloppyDrives(nullptr, 0, &count), NO_ERROR);
  EXPECT_EQ(DosEnumFloppyDrives(nullptr, 0, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(DriveList, NoDrivesAtAll) {
  FakeSysfs sys;
  EXPECT_TRUE(FoundPaths().empty());
}

TEST(DriveList, KindOfEachPath) {
  FakeSysfs sys;
  sys.AddDisk("sdc", 32, true, "08", "04");
  sys.AddDisk("sdb", 16, true, "08", "06");
  const std::string image = sys.drives_.ImagePath('A');
  sys.drives_.InsertFormatted('A', 1440);
  struct Case {
    std::string path;
    ULONG kind;
  } cases[] = {
      {"", DRIVEKIND_EMPTY},
      {image, DRIVEKIND_IMAGE},
      {sys.drives_.Folder() + "/not-yet.img", DRIVEKIND_IMAGE},
      {"/dev/sdc", DRIVEKIND_USBFLOPPY},
      {"/dev/sdb", DRIVEKIND_DEVICE},
      {"/dev/null", DRIVEKIND_DEVICE},
  };
  for (const Case &c : cases) {
    std::string description;
    EXPECT_EQ(drives::KindOfPath(c.path, &description), c.kind) << c.path;
  }
}

// ---- The drive choice ----------------------------------------------------------------

APIRET Choose(const char *drive, const std::string &path, ULONG options = DSP_CHECK) {
  return DosSetDrivePath(drive, path.c_str(), options);
}

// "(none)" marks a failed query, which keeps it apart from an empty drive, whose path is "".
std::string Chosen(const char *drive) {
  DRIVEINFO info;
  return DosQueryDrivePath(drive, &info) == NO_ERROR ? info.szPath : "(none)";
}

// The result is 0 when the open fails, and a query that fills in nothing also gives 0 because the
// block starts zeroed. A 1440 KB image has 1440 * 1024 / 512 = 2880 sectors, a 720 KB one 1440.
USHORT SectorsOf(const char *drive) {
  HFILE h = 0;
  if (Open(drive, &h, OPEN_FLAGS_DASD | OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READONLY) != NO_ERROR)
    return 0;
  BIOSPARAMETERBLOCK bpb = {};
  Query(h, &bpb);
  DosClose(h);
  return bpb.cSectors;
}

TEST(DriveChoice, AChosenPathComesBeforeTheVariableAndEmptyMeansNoDiskette) {
  zarvix_test::TempDrives drives;
  drives.InsertFormatted('A', 1440);
  const std::string other = drives.Folder() + "/other.img";
  std::vector<std::uint8_t> bytes = zarvix_test::TempDrives::FormattedImage(720);
  // The temporary stream is closed at the end of this statement, so the image is complete on disk
  // before Choose checks it.
  std::ofstream(other, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());

  EXPECT_EQ(Chosen("A:"), drives.ImagePath('A')) << "the variable's path before any choice";
  EXPECT_EQ(SectorsOf("A:"), 2880);
  ASSERT_EQ(Choose("A:", other), NO_ERROR);
  EXPECT_EQ(Chosen("A:"), other);
  EXPECT_EQ(SectorsOf("A:"), 1440);

  ASSERT_EQ(Choose("A:", ""), NO_ERROR);
  DRIVEINFO info;
  ASSERT_EQ(DosQueryDrivePath("a:", &info), NO_ERROR);
  EXPECT_EQ(info.ulKind, ULONG(DRIVEKIND_EMPTY));
  EXPECT_STREQ(info.szPath, "");
  HFILE h = 0;
  // The variable's image is still there, yet the empty choice wins: the open does not fall back to
  // it.
  EXPECT_EQ(Open("A:", &h), ERROR_NOT_READY);

  EXPECT_EQ(Choose("C:", other), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosQueryDrivePath("C:", &info), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosQueryDrivePath("A:", nullptr), ERROR_INVALID_PARAMETER);
  // This path was accepted above, so the refusal can come only from the option bit.
  EXPECT_EQ(Choose("A:", other, 0x80), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Choose("A:", "/" + std::string(300, 'x')), ERROR_FILENAME_EXCED_RANGE);
}

TEST(DriveChoice, ARelativePathIsTakenFromTheCurrentFolder) {
  zarvix_test::TempDrives drives;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(drives.Folder().c_str()), 0);
  APIRET rc = Choose("B:", "copy.img");
  // Go back before looking at rc, since a failed ASSERT returns at once and would leave later
  // tests in the temporary folder. Chosen is then asked from the old folder, which shows that the
  // path was made absolute when it was chosen.
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_EQ(rc, NO_ERROR);
  EXPECT_EQ(Chosen("B:"), drives.Folder() + "/copy.img");
}

TEST(DriveChoice, ARefusedPathLeavesTheDriveAsItWas) {
  zarvix_test::TempDrives drives;
  const std::string kept = drives.ImagePath('B');
  const std::string junk = drives.Folder() + "/notes.txt";
  std::ofstream(junk) << std::string(5000, 'x');
  struct Case {
    std::string path;
    APIRET refusal;
  } cases[] = {
      {drives.Folder(), ERROR_DRIVE_IS_FOLDER},
      {junk, ERROR_IMAGE_UNKNOWN},
      {"/dev/null", ERROR_DRIVE_NOT_DISKETTE},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Choose("B:", c.path), c.refusal) << c.path;
    EXPECT_EQ(Chosen("B:"), kept) << c.path;
    EXPECT_EQ(Choose("B:", c.path, DSP_CHECKONLY), c.refusal) << c.path;
    // Without a check the bad path is stored, so the Open below meets it and must give the same
    // number as the check did.
    EXPECT_EQ(Choose("B:", c.path, 0), NO_ERROR) << "unchecked, it is refused only at the open";
    HFILE h = 0;
    EXPECT_EQ(Open("B:", &h), c.refusal) << c.path;
    // Put the first path back, or the next case would compare against the bad one.
    ASSERT_EQ(Choose("B:", kept), NO_ERROR);
  }
  // What is not a refusal may be chosen: no file yet, an empty file, a drive in use.
  EXPECT_EQ(Choose("B:", drives.Folder() + "/missing.img"), NO_ERROR);
  drives.InsertBytes('A', {});
  EXPECT_EQ(Choose("B:", drives.ImagePath('A'), DSP_CHECKONLY), NO_ERROR);
  EXPECT_EQ(Chosen("B:"), drives.Folder() + "/missing.img") << "a check alone changes nothing";
}

TEST(DriveChoice, AJobHoldingTheDriveKeepsWhatItOpened) {
  zarvix_test::TempDrives drives;
  drives.InsertFormatted('A', 1440);
  drives.InsertFormatted('B', 720);
  HFILE held = 0;
  ASSERT_EQ(Open("A:", &held), NO_ERROR);
  ASSERT_EQ(Choose("A:", drives.ImagePath('B')), NO_ERROR);
  BIOSPARAMETERBLOCK bpb = {};
  // The query goes through the old handle after the choice has changed: 2880 sectors belong to the
  // 1440 KB image, and 1440 would mean the handle had moved to the other one.
  ASSERT_EQ(Query(held, &bpb), NO_ERROR);
  EXPECT_EQ(bpb.cSectors, 2880) << "the open drive is still the first image";
  DosClose(held);
  EXPECT_EQ(SectorsOf("A:"), 1440) << "the next open takes the new choice";
}

}  // namespace
