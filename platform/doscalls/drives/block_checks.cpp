#include "doscalls/drives/block_checks.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "doscalls/drives/geometry.h"
#include "doscalls/drives/sys.h"
#include "os2/errors.h"

namespace drives {
namespace {

std::string DeviceDir(dev_t rdev) {
  return std::string(sys::SysfsRoot()) + "/dev/block/" + std::to_string(major(rdev)) + ":" +
         std::to_string(minor(rdev));
}

bool ReadNumber(const std::string &path, std::uint64_t *value) {
  std::string text;
  if (!sys::ReadTextFile(path, &text)) return false;
  char *end = nullptr;
  *value = std::strtoull(text.c_str(), &end, 10);
  return end != text.c_str();
}

bool Exists(const std::string &path) {
  struct stat st;
  return sys::Stat(path.c_str(), &st) == 0;
}

// "major:minor" of the device and of each of its partitions.
std::vector<std::string> DeviceNumbers(dev_t rdev) {
  std::vector<std::string> numbers{std::to_string(major(rdev)) + ":" + std::to_string(minor(rdev))};
  std::string dir = DeviceDir(rdev);
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *entry = readdir(d)) {
      std::string sub = dir + "/" + entry->d_name;
      std::string dev;
      if (entry->d_name[0] != '.' && Exists(sub + "/partition") && sys::ReadTextFile(sub + "/dev", &dev)) {
        while (!dev.empty() && (dev.back() == '\n' || dev.back() == ' ')) dev.pop_back();
        numbers.push_back(dev);
      }
    }
    closedir(d);
  }
  return numbers;
}

bool HasHolders(dev_t rdev) {
  bool any = false;
  std::string dir = DeviceDir(rdev) + "/holders";
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *entry = readdir(d))
      if (entry->d_name[0] != '.') any = true;
    closedir(d);
  }
  return any;
}

}  // namespace

bool DisketteCapacity(std::uint64_t bytes) {
  if (bytes == 0 || StandardFormatBySize(bytes)) return true;
  // The further capacities of USB diskette drives: 640K, 1.2M of 1024-byte sectors (1232K).
  return bytes == 655360 || bytes == 1261568;
}

std::vector<std::string> DeviceAndPartitionNumbers(dev_t rdev) { return DeviceNumbers(rdev); }

// The paths of the active swap areas, as /proc/swaps lists them (spaces and the like
// written as octal escapes).
std::vector<std::string> SwapPaths() {
  std::vector<std::string> paths;
  std::string text;
  if (!sys::ReadTextFile(std::string(sys::ProcRoot()) + "/swaps", &text)) return paths;
  std::istringstream swaps(text);
  std::string line;
  std::getline(swaps, line);  // the heading
  while (std::getline(swaps, line)) {
    std::istringstream fields(line);
    std::string field, path;
    if (!(fields >> field)) continue;
    for (std::size_t i = 0; i < field.size(); ++i) {
      if (field[i] == '\\' && i + 3 < field.size()) {
        path += char(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
        i += 3;
      } else {
        path += field[i];
      }
    }
    paths.push_back(path);
  }
  return paths;
}

bool DeviceInUse(dev_t rdev) {
  std::vector<std::string> numbers = DeviceNumbers(rdev);
  auto ours = [&](const std::string &n) {
    for (const std::string &m : numbers)
      if (m == n) return true;
    return false;
  };
  std::string text;
  if (!sys::ReadTextFile(std::string(sys::ProcRoot()) + "/self/mountinfo", &text)) return true;
  std::istringstream mounts(text);
  for (std::string line; std::getline(mounts, line);) {
    std::istringstream fields(line);
    std::string id, parent, number;
    if (fields >> id >> parent >> number && ours(number)) return true;
  }
  for (const std::string &path : SwapPaths()) {
    struct stat st;
    if (sys::Stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
        ours(std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev))))
      return true;
  }
  return HasHolders(rdev);
}

namespace {

// The loop devices that may back a file: those the kernel lists with a capacity in
// /proc/partitions (one read, where a scan of /sys/block costs a look per device), else
// every loop device in /sys/block. A loop device of no capacity exposes nothing of its
// file that a write could spoil.
std::vector<std::string> LoopDevices() {
  std::vector<std::string> names;
  std::string text;
  if (sys::ReadTextFile(std::string(sys::ProcRoot()) + "/partitions", &text)) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string major, minor, blocks, name;
      if (fields >> major >> minor >> blocks >> name && name.rfind("loop", 0) == 0) names.push_back(name);
    }
    return names;
  }
  std::string dir = std::string(sys::SysfsRoot()) + "/block";
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *entry = readdir(d))
      if (std::string name = entry->d_name; name.rfind("loop", 0) == 0) names.push_back(name);
    closedir(d);
  }
  return names;
}

}  // namespace

bool FileBacksLoopDevice(dev_t dev, ino_t ino) {
  std::string dir = std::string(sys::SysfsRoot()) + "/block";
  for (const std::string &name : LoopDevices()) {
    std::string path;
    if (!sys::ReadTextFile(dir + "/" + name + "/loop/backing_file", &path)) continue;
    while (!path.empty() && path.back() == '\n') path.pop_back();
    struct stat st;
    if (sys::Stat(path.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino) return true;
  }
  return false;
}

bool FileUsedAsSwap(dev_t dev, ino_t ino) {
  for (const std::string &path : SwapPaths()) {
    struct stat st;
    if (sys::Stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == dev && st.st_ino == ino)
      return true;
  }
  return false;
}

APIRET CheckDisketteDevice(dev_t rdev) {
  std::string dir = DeviceDir(rdev);
  std::uint64_t removable = 0, sectors = 0;
  // A partition has no removable flag of its own; it is no diskette drive either way.
  if (Exists(dir + "/partition") || !ReadNumber(dir + "/removable", &removable) || removable != 1)
    return ERROR_DRIVE_FIXED_DISK;
  if (!ReadNumber(dir + "/size", &sectors) || !DisketteCapacity(sectors * 512)) return ERROR_DRIVE_TOO_LARGE;
  if (DeviceInUse(rdev)) return ERROR_DRIVE_MOUNTED;
  return NO_ERROR;
}

}  // namespace drives
