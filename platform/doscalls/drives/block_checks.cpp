#include "doscalls/drives/block_checks.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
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

// The whitespace-separated fields of each line of `text`, a line at a time, without the
// allocations of a stream per line: these files are read at every open of a drive.
template <typename F>
void ForEachLine(std::string_view text, F &&fields) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    std::string_view field[4];
    std::size_t count = 0;
    for (std::size_t at = 0; count < 4;) {
      at = line.find_first_not_of(" \t", at);
      if (at == std::string_view::npos) break;
      std::size_t stop = std::min(line.find_first_of(" \t", at), line.size());
      field[count++] = line.substr(at, stop - at);
      at = stop;
    }
    fields(field, count);
  }
}

namespace {

// The list of swap areas as last read, kept while the kernel says it has not changed:
// /proc/swaps, held open, polls with POLLPRI after every swapon and swapoff since the last
// poll. Only the kernel's own file tells that; another root's is read at every call.
//
// A poll that tells a change starts a new generation, and only a text read after the poll
// that started the generation in force is kept: a reader that polled before another one
// took a change keeps nothing.
class SwapListCache {
 public:
  // True with the text kept, when the kernel says nothing changed since it was read; else
  // `*generation` goes with the text the caller reads next.
  bool Unchanged(const std::string &root, std::string *text, unsigned long *generation) {
    std::lock_guard lock(mutex_);
    if (root != root_) Reopen(root);
    if (fd_ >= 0) {
      pollfd poll{fd_, POLLPRI, 0};
      int ready = ::poll(&poll, 1, 0);
      if (ready < 0 || (ready > 0 && (poll.revents & (POLLPRI | POLLERR | POLLNVAL)))) Forget();
    }
    *generation = generation_;
    if (!valid_) return false;
    *text = text_;
    return true;
  }

  void Keep(const std::string &text, unsigned long generation) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0 || generation != generation_) return;
    text_ = text;
    valid_ = true;
  }

 private:
  void Forget() {
    valid_ = false;
    ++generation_;
  }

  // The file opened before its text is read, so that a change after the read polls.
  void Reopen(const std::string &root) {
    if (fd_ >= 0) sys::Close(fd_);
    fd_ = -1;
    root_ = root;
    Forget();
    int fd = sys::Open((root + "/swaps").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    struct statfs fs;
    if (fd >= 0 && sys::Fstatfs(fd, &fs) == 0 && static_cast<unsigned long>(fs.f_type) == PROC_SUPER_MAGIC)
      fd_ = fd;
    else if (fd >= 0)
      sys::Close(fd);
  }

  std::mutex mutex_;
  std::string root_, text_;
  int fd_ = -1;
  bool valid_ = false;
  unsigned long generation_ = 0;
};

SwapListCache &SwapList() {
  static SwapListCache *cache = new SwapListCache;  // never destroyed: drives may open late
  return *cache;
}

}  // namespace

// The paths of the active swap areas, as /proc/swaps lists them (spaces and the like
// written as octal escapes).
std::vector<std::string> SwapPaths() {
  std::vector<std::string> paths;
  std::string text, root = sys::ProcRoot();
  unsigned long generation = 0;
  if (!SwapList().Unchanged(root, &text, &generation)) {
    if (!sys::ReadTextFile(root + "/swaps", &text)) return paths;
    SwapList().Keep(text, generation);
  }
  bool heading = true;
  ForEachLine(text, [&](const std::string_view *fields, std::size_t count) {
    if (std::exchange(heading, false) || count == 0) return;
    std::string_view field = fields[0];
    std::string path;
    for (std::size_t i = 0; i < field.size(); ++i) {
      if (field[i] == '\\' && i + 3 < field.size()) {
        path += char(std::strtol(std::string(field.substr(i + 1, 3)).c_str(), nullptr, 8));
        i += 3;
      } else {
        path += field[i];
      }
    }
    paths.push_back(path);
  });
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
    ForEachLine(text, [&](const std::string_view *fields, std::size_t count) {
      if (count == 4 && fields[3].substr(0, 4) == "loop") names.emplace_back(fields[3]);
    });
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
