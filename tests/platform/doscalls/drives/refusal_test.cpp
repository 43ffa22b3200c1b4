// Block devices that are not diskette drives are refused at the open, by what sysfs and
// procfs say about them, before anything of the device is opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "doscalls/drives/drive_table.h"
#include "doscalls/drives/sys.h"
#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;
namespace fs = std::filesystem;

namespace {

// A system-call table that records every path opened and can make paths look like block
// devices of any number.
std::mutex recordMutex;
std::vector<std::string> opened;
std::map<std::string, dev_t> fakeDevices;

int RecordingOpen(const char *path, int flags, mode_t mode) {
  {
    std::lock_guard lock(recordMutex);
    opened.push_back(path);
  }
  return drives::sys::HostTable().open(path, flags, mode);
}

int FakeStat(const char *path, struct stat *st) {
  auto it = fakeDevices.find(path);
  if (it == fakeDevices.end()) return drives::sys::HostTable().stat(path, st);
  *st = {};
  st->st_mode = S_IFBLK | 0660;
  st->st_rdev = it->second;
  return 0;
}

class Recording {
 public:
  Recording() {
    table_ = drives::sys::HostTable();
    table_.open = RecordingOpen;
    table_.stat = FakeStat;
    opened.clear();
    previous_ = drives::sys::SetTable(&table_);
  }
  ~Recording() {
    drives::sys::SetTable(previous_);
    fakeDevices.clear();
    drives::sys::SetRoots(nullptr, nullptr);
  }
  bool Opened(const std::string &path) {
    std::lock_guard lock(recordMutex);
    for (const std::string &p : opened)
      if (p == path) return true;
    return false;
  }

 private:
  drives::sys::Table table_;
  const drives::sys::Table *previous_;
};

void WriteFile(const std::string &path, const std::string &text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

// A non-removable whole disk of this machine, as /dev/NAME, or "".
std::string SystemDisk() {
  for (const auto &entry : fs::directory_iterator("/sys/block")) {
    std::string name = entry.path().filename();
    std::ifstream removable(entry.path() / "removable");
    int flag = -1;
    if (name.rfind("loop", 0) != 0 && name.rfind("zram", 0) != 0 && removable >> flag && flag == 0 &&
        fs::exists("/dev/" + name))
      return "/dev/" + name;
  }
  return "";
}

}  // namespace

TEST(DriveRefusal, TheMachinesOwnDiskIsRefusedWithoutBeingOpened) {
  std::string disk = SystemDisk();
  if (disk.empty()) GTEST_SKIP() << "no non-removable disk to try";
  zarvix_test::TempDrives drives;
  Recording recording;
  drives.MapDrive('A', disk);
  HFILE h = 0;
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_FIXED_DISK) << disk;
  EXPECT_FALSE(recording.Opened(disk));
  APIRET error = 0;
  EXPECT_EQ(drives::LastRefusedPath('A', &error), disk);
  EXPECT_EQ(error, ULONG(ERROR_DRIVE_FIXED_DISK));
}

namespace {

// Attaches the image to a free loop device and names it; empty when none can be made here.
std::string AttachLoopDevice(const std::string &image) {
  std::string command = "losetup --find --show " + image + " 2>/dev/null";
  std::FILE *p = popen(command.c_str(), "r");
  if (!p) return {};
  char line[256] = {};
  std::string loop = std::fgets(line, sizeof line, p) ? line : "";
  pclose(p);
  while (!loop.empty() && loop.back() == '\n') loop.pop_back();
  return loop;
}

}  // namespace

TEST(DriveRefusal, ALoopDeviceOfDisketteSizeIsNoDisketteDrive) {
  zarvix_test::TempDrives drives;
  drives.InsertFormatted('B', 1440);
  const std::string loop = AttachLoopDevice(drives.ImagePath('B'));
  if (loop.empty()) GTEST_SKIP() << "cannot make a loop device here";
  std::vector<std::uint8_t> before = drives.Contents('B');
  {
    Recording recording;
    drives.MapDrive('A', loop);
    HFILE h = 0;
    EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_FIXED_DISK);
    EXPECT_FALSE(recording.Opened(loop));
  }
  std::system(("losetup -d " + loop).c_str());
  EXPECT_EQ(drives.Contents('B'), before);
}

// An image file that a loop device reads (mounted or not) is in use by the system: writing
// to it would change a device under its users, and reading it may miss what they wrote.
TEST(DriveRefusal, AnImageAttachedToALoopDeviceIsInUse) {
  zarvix_test::TempDrives drives;
  drives.InsertFormatted('B', 1440);
  const std::string loop = AttachLoopDevice(drives.ImagePath('B'));
  if (loop.empty()) GTEST_SKIP() << "cannot make a loop device here";
  std::vector<std::uint8_t> before = drives.Contents('B');
  HFILE h = 0;
  EXPECT_EQ(Open("B:", &h), ERROR_DRIVE_MOUNTED);
  // The same file under another name is the same file.
  std::string link = drives.Folder() + "/other-name.img";
  fs::create_symlink(drives.ImagePath('B'), link);
  drives.MapDrive('A', link);
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_MOUNTED);
  std::system(("losetup -d " + loop).c_str());
  EXPECT_EQ(drives.Contents('B'), before);
  ASSERT_EQ(Open("B:", &h), NO_ERROR) << "free again once detached";
  DosClose(h);
}

// A made-up device 8:16 with a sysfs and procfs of the test's own.
TEST(DriveRefusal, RemovableMountedAndOversizedDevices) {
  zarvix_test::TempDrives drives;
  Recording recording;
  std::string sys = drives.Folder() + "/sys", proc = drives.Folder() + "/proc";
  drives::sys::SetRoots(sys.c_str(), proc.c_str());
  std::string dev = sys + "/dev/block/8:16";
  fakeDevices["/fake/sdb"] = makedev(8, 16);
  fakeDevices["/fake/sdb1"] = makedev(8, 17);
  drives.MapDrive('A', "/fake/sdb");
  auto setup = [&](const char *removable, const char *sectors, const char *mounts) {
    fs::remove_all(sys);
    WriteFile(dev + "/removable", removable);
    WriteFile(dev + "/size", sectors);
    fs::create_directories(dev + "/holders");
    WriteFile(proc + "/self/mountinfo", std::string("22 1 254:1 / / rw - ext4 /dev/vda1 rw\n") + mounts);
    WriteFile(proc + "/swaps", "Filename Type Size Used Priority\n");
  };
  HFILE h = 0;
  setup("0\n", "2880\n", "");
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_FIXED_DISK);
  setup("1\n", "1000000\n", "");
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_TOO_LARGE) << "a USB stick";
  setup("1\n", "2000\n", "");
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_TOO_LARGE) << "no diskette's size";
  setup("1\n", "2880\n", "30 22 8:16 / /media/floppy rw - vfat /dev/sdb rw\n");
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_MOUNTED_AT);
  setup("1\n", "2880\n", "30 22 8:17 / /media/part rw - vfat /dev/sdb1 rw\n");
  WriteFile(dev + "/sdb1/partition", "1\n");
  WriteFile(dev + "/sdb1/dev", "8:17\n");
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_MOUNTED_AT) << "a mounted partition of it";
  setup("1\n", "2880\n", "");
  WriteFile(sys + "/dev/block/8:17/partition", "1\n");
  drives.MapDrive('A', "/fake/sdb1");
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_FIXED_DISK) << "a partition is no diskette drive";
  drives.MapDrive('A', "/fake/sdb");
  setup("1\n", "2880\n", "");
  WriteFile(proc + "/swaps", "Filename Type Size Used Priority\n/fake/sdb partition 1440 0 -2\n");
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_MOUNTED) << "used as swap";
  setup("1\n", "2880\n", "");
  WriteFile(dev + "/holders/dm-0", "");
  EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_MOUNTED) << "held by another device";
  EXPECT_FALSE(recording.Opened("/fake/sdb"));

  // A removable, unmounted device of diskette size passes the checks and is opened.
  setup("1\n", "2880\n", "");
  APIRET rc = Open("A:", &h);
  EXPECT_TRUE(recording.Opened("/fake/sdb"));
  EXPECT_NE(rc, NO_ERROR) << "there is no such device to open";
}

// The kernel's own files (proc, sysfs, namespace files) are no diskettes, and are refused
// before anything opens them; an active swap file of diskette size is in use by the system.
TEST(DriveRefusal, KernelFilesUnopenedAndSwapFilesInUse) {
  zarvix_test::TempDrives drives;
  {
    Recording recording;
    for (const char *path :
         {"/proc/self/comm", "/proc/self/ns/net", "/proc/sys/kernel/hostname", "/sys/kernel/uevent_helper"}) {
      if (!fs::exists(path)) continue;
      SCOPED_TRACE(path);
      drives.MapDrive('A', path);
      HFILE h = 0;
      EXPECT_EQ(Open("A:", &h), ERROR_DRIVE_NOT_DISKETTE);
      EXPECT_FALSE(recording.Opened(path)) << "opened before it was refused";
    }
  }
  // A swap file named in a /proc/swaps of the test's own, under a name with a space.
  const std::string folder = drives.Folder() + "/a folder";
  fs::create_directories(folder);
  const std::string image = folder + "/swap.img";
  std::vector<std::uint8_t> bytes = zarvix_test::TempDrives::FormattedImage(1440);
  std::ofstream(image, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  const std::string root = drives.Folder() + "/fakeroot";
  fs::create_directories(root + "/sys/block");
  std::string escaped = image;
  escaped.replace(escaped.find(' '), 1, "\\040");
  WriteFile(root + "/proc/swaps",
            "Filename\tType\tSize\tUsed\tPriority\n" + escaped + "\tfile\t1436\t0\t-2\n");
  drives::sys::SetRoots((root + "/sys").c_str(), (root + "/proc").c_str());
  drives.MapDrive('B', image);
  HFILE h = 0;
  EXPECT_EQ(Open("B:", &h), ERROR_DRIVE_MOUNTED);
  WriteFile(root + "/proc/swaps", "Filename\tType\tSize\tUsed\tPriority\n");
  EXPECT_EQ(Open("B:", &h), NO_ERROR) << "free once swapped off";
  DosClose(h);
  drives::sys::SetRoots(nullptr, nullptr);
}

// The loop devices that may back an image, in a sysfs and procfs of the test's own: those
// /proc/partitions lists (the ones with a capacity), or every one in /sys/block where that
// list cannot be read. A loop device listed as backed by the image makes it in use.
TEST(DriveRefusal, TheLoopDevicesLookedAtForAnImage) {
  zarvix_test::TempDrives drives;
  drives.InsertFormatted('B', 1440);
  const std::string root = drives.Folder() + "/fakeroot", image = drives.ImagePath('B');
  WriteFile(root + "/sys/block/loop3/loop/backing_file", image + "\n");
  fs::create_directories(root + "/sys/block/loop4");
  WriteFile(root + "/proc/swaps", "Filename\tType\tSize\tUsed\tPriority\n");
  const struct {
    const char *what;
    const char *partitions;  // nullptr: no such file
    APIRET rc;
  } cases[] = {
      {"listed with a capacity", "major minor  #blocks  name\n\n 254 0 2684 vda\n   7 3 1440 loop3\n",
       ERROR_DRIVE_MOUNTED},
      {"not listed: of no capacity", "major minor  #blocks  name\n\n 254 0 2684 vda\n   7 4 1440 loop4\n",
       NO_ERROR},
      {"no list: every loop device", nullptr, ERROR_DRIVE_MOUNTED},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(root + "/proc/partitions");
    if (c.partitions) WriteFile(root + "/proc/partitions", c.partitions);
    drives::sys::SetRoots((root + "/sys").c_str(), (root + "/proc").c_str());
    HFILE h = 0;
    EXPECT_EQ(Open("B:", &h), c.rc);
    if (c.rc == NO_ERROR) DosClose(h);
    drives::sys::SetRoots(nullptr, nullptr);
  }
}
