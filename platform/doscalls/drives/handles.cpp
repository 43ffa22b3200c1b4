#include "doscalls/drives/handles.h"

#include <map>

namespace drives {
namespace {

std::mutex tableMutex;
std::map<HFILE, std::shared_ptr<OpenDrive>> table;
bool claimed[26];
// Handles are not reused, so a stale handle never reaches another drive. They start above
// the numbers of the standard streams.
HFILE nextHandle = 0x100;

}  // namespace

OpenDrive::~OpenDrive() {
  drive.reset();
  if (letter) ReleaseLetter(letter);
}

bool ClaimLetter(char letter) {
  std::lock_guard lock(tableMutex);
  if (claimed[letter - 'A']) return false;
  claimed[letter - 'A'] = true;
  return true;
}

void ReleaseLetter(char letter) {
  std::lock_guard lock(tableMutex);
  claimed[letter - 'A'] = false;
}

HFILE AddOpenDrive(std::shared_ptr<OpenDrive> open) {
  std::lock_guard lock(tableMutex);
  HFILE h = nextHandle++;
  table.emplace(h, std::move(open));
  return h;
}

std::shared_ptr<OpenDrive> FindOpenDrive(HFILE handle) {
  std::lock_guard lock(tableMutex);
  auto it = table.find(handle);
  return it == table.end() ? nullptr : it->second;
}

std::shared_ptr<OpenDrive> RemoveOpenDrive(HFILE handle) {
  std::lock_guard lock(tableMutex);
  auto it = table.find(handle);
  if (it == table.end()) return nullptr;
  std::shared_ptr<OpenDrive> open = std::move(it->second);
  table.erase(it);
  return open;
}

}  // namespace drives
