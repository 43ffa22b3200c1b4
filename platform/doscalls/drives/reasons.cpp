/*
 * Carries the details of a drive error from the place that finds them to the place that reports
 * them, and looks up some of those details. They travel in two steps: SetReasonDetails leaves them
 * for the calling thread and TakeReasonDetails empties that slot, then NoteReason files them under
 * a drive letter, where ReasonOf finds them from any thread under a lock. The lookups read the
 * group database, sysfs and mountinfo and keep nothing.
 */
#include "doscalls/drives/reasons.h"

#include <dirent.h>
#include <grp.h>
#include <unistd.h>

#include <mutex>
#include <sstream>

#include "doscalls/drives/block_checks.h"
#include "doscalls/drives/sys.h"

namespace drives {
namespace {

thread_local std::vector<std::string> pendingDetails;

std::mutex reasonsMutex;
struct Reason {
  APIRET error = 0;
  std::vector<std::string> details;
} reasons[2];

// mountinfo escapes blanks and backslashes in paths as octal.
std::string Unescape(const std::string &field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      int value = 0;
      bool octal = true;
      for (std::size_t k = 1; k <= 3; ++k) {
        char c = field[i + k];
        if (c < '0' || c > '7') octal = false;
        // For a blank, written as \040, the value goes 0, 4, 32. A character outside 0 to 7 spoils
        // the escape, and the backslash is then kept as it stands.
        value = value * 8 + (c - '0');
      }
      if (octal) {
        out += char(value);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

}  // namespace

void SetReasonDetails(std::vector<std::string> details) { pendingDetails = std::move(details); }

std::vector<std::string> TakeReasonDetails() {
  std::vector<std::string> details = std::move(pendingDetails);
  // A moved-from vector has no promised contents, so it is emptied here; otherwise old details
  // could turn up with a later error.
  pendingDetails.clear();
  return details;
}

void NoteReason(char letter, APIRET error, std::vector<std::string> details) {
  if (letter != 'A' && letter != 'B') return;
  std::lock_guard lock(reasonsMutex);
  // Without details the error is stored as 0, which ReasonOf takes for nothing kept. The braces
  // evaluate in order, so empty() is asked before the move.
  reasons[letter - 'A'] = Reason{details.empty() ? 0 : error, std::move(details)};
}

bool ReasonOf(char letter, APIRET error, std::vector<std::string> *details) {
  if (letter != 'A' && letter != 'B') return false;
  std::lock_guard lock(reasonsMutex);
  const Reason &r = reasons[letter - 'A'];
  if (r.error == 0 || r.error != error) return false;
  *details = r.details;
  return true;
}

std::string GroupName(gid_t gid) {
  struct group entry, *found = nullptr;
  char buffer[4096];
  if (getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->gr_name)
    return found->gr_name;
  return std::to_string(gid);
}

bool FloppyControllerPresent() {
  std::string dir = std::string(sys::SysfsRoot()) + "/bus/acpi/devices";
  DIR *d = opendir(dir.c_str());
  if (!d) return false;
  bool found = false;
  while (dirent *entry = readdir(d))
    if (std::string(entry->d_name).rfind("PNP0700:", 0) == 0) found = true;
  closedir(d);
  return found;
}

std::string MountPointOf(dev_t rdev) {
  std::string text;
  if (!sys::ReadTextFile(std::string(sys::ProcRoot()) + "/self/mountinfo", &text)) return {};
  std::vector<std::string> numbers = DeviceAndPartitionNumbers(rdev);
  std::istringstream mounts(text);
  for (std::string line; std::getline(mounts, line);) {
    std::istringstream fields(line);
    std::string id, parent, number, root, point;
    if (!(fields >> id >> parent >> number >> root >> point)) continue;
    for (const std::string &n : numbers)
      if (n == number) return Unescape(point);
  }
  return {};
}

}  // namespace drives
