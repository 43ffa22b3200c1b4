// Linux's refusals of a drive in words a user can act on: the device's group and how to
// join it, the floppy module that is not loaded, where a device is mounted. Each comes with
// the insertion strings of its text, which DosQueryDriveReason hands out for the drive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "doscalls/drives/sys.h"
#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;
namespace fs = std::filesystem;

namespace {

// Paths that look like block device nodes of a given number and group; opening them for
// real is refused as Linux refuses a user outside the group.
std::map<std::string, std::pair<dev_t, gid_t>> nodes;

int FakeStat(const char *path, struct stat *st) {
  auto it = nodes.find(path);
  if (it == nodes.end()) return drives::sys::HostTable().stat(path, st);
  *st = {};
  st->st_mode = S_IFBLK | 0660;
  st->st_rdev = it->second.first;
  st->st_gid = it->second.second;
  return 0;
}

int RefusingOpen(const char *path, int flags, mode_t mode) {
  if (nodes.count(path)) {
    errno = EACCES;
    return -1;
  }
  return drives::sys::HostTable().open(path, flags, mode);
}

void WriteFile(const std::string &path, const std::string &text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

class DriveReasons : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = drives::sys::HostTable();
    table_.stat = FakeStat;
    table_.open = RefusingOpen;
    previous_ = drives::sys::SetTable(&table_);
    sysfs_ = drives_.Folder() + "/sys";
    proc_ = drives_.Folder() + "/proc";
    WriteFile(proc_ + "/self/mountinfo", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
    WriteFile(proc_ + "/swaps", "Filename Type Size Used Priority\n");
    fs::create_directories(sysfs_ + "/bus/acpi/devices");
    drives::sys::SetRoots(sysfs_.c_str(), proc_.c_str());
  }
  void TearDown() override {
    drives::sys::SetRoots(nullptr, nullptr);
    drives::sys::SetTable(previous_);
    nodes.clear();
  }
  // The box text of the drive's last error: its message with the drive's insertions.
  std::string Text(APIRET error) {
    CHAR details[1024];
    PCHAR table[9];
    ULONG count = 0;
    EXPECT_EQ(DosQueryDriveReason('A', error, details, sizeof details, table, 9, &count), NO_ERROR);
    CHAR text[1025];
    ULONG length = 0;
    if (DosGetMessage(count ? table : nullptr, count, text, 1024, error, "oso001.msg", &length) != NO_ERROR)
      return "";
    return std::string(text, length);
  }
  APIRET OpenA() {
    HFILE h = 0;
    APIRET rc = Open("A:", &h);
    if (rc == NO_ERROR) DosClose(h);
    return rc;
  }

  zarvix_test::TempDrives drives_;
  std::string sysfs_, proc_;
  drives::sys::Table table_;
  const drives::sys::Table *previous_ = nullptr;
};

TEST_F(DriveReasons, PermissionDeniedNamesTheDevicesGroupAndHowToJoinIt) {
  struct Case {
    gid_t gid;
    APIRET error;
    std::vector<std::string> says;
  } cases[] = {
      {25, ERROR_DEVICE_GROUP, {"/dev/fdz", "group floppy", "sudo adduser $USER floppy"}},
      {6, ERROR_DEVICE_GROUP_DISK, {"group disk", "as much as being root", "sudo adduser $USER floppy"}},
      {54321, ERROR_DEVICE_GROUP, {"group 54321", "sudo adduser $USER 54321"}},
  };
  for (const Case &c : cases) {
    nodes = {{"/dev/fdz", {makedev(2, 0), c.gid}}};
    drives_.MapDrive('A', "/dev/fdz");
    ASSERT_EQ(OpenA(), c.error) << c.gid;
    std::string text = Text(c.error);
    for (const std::string &part : c.says)
      EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  // A refusal without details leaves no insertions behind.
  drives_.MapDrive('A', drives_.ImagePath('A'));
  drives_.Eject('A');
  ASSERT_EQ(OpenA(), ERROR_NOT_READY);
  CHAR details[64];
  PCHAR table[9];
  ULONG count = 9;
  EXPECT_EQ(DosQueryDriveReason('A', ERROR_DEVICE_GROUP, details, sizeof details, table, 9, &count),
            NO_ERROR);
  EXPECT_EQ(count, 0u);
}

TEST_F(DriveReasons, NoFloppyNodeWhereTheMachineHasTheControllerIsTheModuleNotLoaded) {
  drives_.MapDrive('A', "/dev/fd7");
  ASSERT_FALSE(fs::exists("/dev/fd7"));
  EXPECT_EQ(OpenA(), ERROR_NOT_READY) << "no controller: an empty drive";
  fs::create_directories(sysfs_ + "/bus/acpi/devices/PNP0700:00");
  ASSERT_EQ(OpenA(), ERROR_FLOPPY_MODULE);
  std::string text = Text(ERROR_FLOPPY_MODULE);
  EXPECT_NE(text.find("/dev/fd7 does not exist"), std::string::npos) << text;
  EXPECT_NE(text.find("sudo modprobe floppy"), std::string::npos) << text;
}

TEST_F(DriveReasons, AMountedDriveSaysWhereAndToUnmountItFirst) {
  nodes = {{"/dev/fdz", {makedev(2, 0), 25}}};
  drives_.MapDrive('A', "/dev/fdz");
  WriteFile(proc_ + "/self/mountinfo",
            "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 2:0 / /media/my\\040floppy rw - vfat /dev/fd0 rw\n");
  ASSERT_EQ(OpenA(), ERROR_DRIVE_MOUNTED_AT);
  std::string text = Text(ERROR_DRIVE_MOUNTED_AT);
  EXPECT_NE(text.find("/dev/fdz is mounted at /media/my floppy"), std::string::npos) << text;
  EXPECT_NE(text.find("umount /media/my floppy"), std::string::npos) << text;
}

}  // namespace
