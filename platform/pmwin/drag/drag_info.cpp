/*
 * Builds a DRAGINFO from file paths, keeps it in one table for the process, and answers the Drg*
 * calls from there. NewDragInfo stores the record under the address of its own DRAGINFO, which is
 * the handle the window gets. Strings sit in a table shared by the records, while each record
 * lists its handles so that ReleaseDragInfo can drop them with it. One mutex guards both maps.
 */
#include "pmwin/drag/drag_info.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace os2win {

namespace {

struct Record {
  DRAGINFO info{};
  std::vector<DRAGITEM> items;
  std::vector<HSTR> strings;
};

struct Table {
  std::mutex mutex;
  std::map<PDRAGINFO, std::unique_ptr<Record>> records;
  std::map<HSTR, std::string> strings;
  HSTR nextString = 1;
};

Table &TheTable() {
  // Never destroyed, so the table stays usable while other statics are torn down at exit.
  static auto *table = new Table;
  return *table;
}

// The caller holds the mutex. Handle 0 is not given out: counting starts at 1 and returns there
// after an overflow.
HSTR AddString(Table &t, Record &r, std::string text) {
  HSTR h = t.nextString++;
  if (t.nextString == 0) t.nextString = 1;
  t.strings[h] = std::move(text);
  r.strings.push_back(h);
  return h;
}

// The pointer is only compared with the keys, not followed, so a released one gives nullptr. The
// caller holds the mutex.
Record *Live(Table &t, PDRAGINFO info) {
  auto it = t.records.find(info);
  return it != t.records.end() ? it->second.get() : nullptr;
}

bool IsFolder(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "/a/b/c" is the folder "/a/b/" and the name "c"; a folder's own trailing '/' goes.
void Split(std::string path, std::string *folder, std::string *name) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Without a slash, npos + 1 is 0: the folder is empty and the name is the whole path.
  std::size_t slash = path.rfind('/');
  *folder = path.substr(0, slash + 1);
  *name = path.substr(slash + 1);
}

}  // namespace

PDRAGINFO NewDragInfo(const std::vector<std::string> &files, POINTL point) {
  Table &t = TheTable();
  auto record = std::make_unique<Record>();
  // cditem is a USHORT, so files past 65535 are left out.
  std::size_t count = std::min<std::size_t>(files.size(), 0xFFFF);
  std::lock_guard lock(t.mutex);
  for (std::size_t i = 0; i < count; ++i) {
    std::string folder, name;
    Split(files[i], &folder, &name);
    DRAGITEM item{};
    item.ulItemID = static_cast<ULONG>(i);
    item.hstrType = AddString(t, *record, "DRT_UNKNOWN");
    item.hstrRMF = AddString(t, *record, "<DRM_OS2FILE,DRF_UNKNOWN>");
    item.hstrContainerName = AddString(t, *record, folder);
    item.hstrSourceName = AddString(t, *record, name);
    item.fsControl = IsFolder(files[i]) ? DC_CONTAINER : 0;
    item.fsSupportedOps = DO_COPY;
    record->items.push_back(item);
  }
  DRAGINFO &info = record->info;
  info.cbDraginfo = static_cast<ULONG>(sizeof(DRAGINFO) + count * sizeof(DRAGITEM));
  info.cbDragitem = sizeof(DRAGITEM);
  info.usOperation = DO_DEFAULT;
  // Held at a SHORT's ends: 40000 becomes 32767, where a plain cast would give -25536.
  info.xDrop = static_cast<SHORT>(std::clamp<LONG>(point.x, -32768, 32767));
  info.yDrop = static_cast<SHORT>(std::clamp<LONG>(point.y, -32768, 32767));
  info.cditem = static_cast<USHORT>(count);
  // Taken before the move, which empties record but leaves the DRAGINFO at the same address.
  PDRAGINFO handle = &record->info;
  t.records[handle] = std::move(record);
  return handle;
}

void ReleaseDragInfo(PDRAGINFO info) {
  Table &t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = t.records.find(info);
  if (it == t.records.end()) return;
  for (HSTR h : it->second->strings) t.strings.erase(h);
  t.records.erase(it);
}

}  // namespace os2win

using namespace os2win;

BOOL DrgAccessDraginfo(PDRAGINFO pdinfo) {
  Table &t = TheTable();
  std::lock_guard lock(t.mutex);
  return Live(t, pdinfo) != nullptr ? TRUE : FALSE;
}

BOOL DrgFreeDraginfo(PDRAGINFO pdinfo) {
  // The record goes when its message has been handled; freeing it here is only checked.
  return DrgAccessDraginfo(pdinfo);
}

ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo) {
  Table &t = TheTable();
  std::lock_guard lock(t.mutex);
  Record *r = Live(t, pdinfo);
  return r != nullptr ? static_cast<ULONG>(r->items.size()) : 0;
}

// The pointer outlives the lock: items is not changed after NewDragInfo, so it holds until
// ReleaseDragInfo.
PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG ulIndex) {
  Table &t = TheTable();
  std::lock_guard lock(t.mutex);
  Record *r = Live(t, pdinfo);
  return r != nullptr && ulIndex < r->items.size() ? &r->items[ulIndex] : nullptr;
}

ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer) {
  Table &t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = t.strings.find(hstr);
  if (it == t.strings.end() || pBuffer == nullptr || cbBuffer == 0) return 0;
  // One byte is kept for the terminator: a buffer of 4 gets "nam" of "name.txt" and the call
  // returns 3. A size of 0 was refused above, so the subtraction cannot wrap.
  ULONG copied = static_cast<ULONG>(std::min<std::size_t>(it->second.size(), cbBuffer - 1));
  std::memcpy(pBuffer, it->second.data(), copied);
  pBuffer[copied] = '\0';
  return copied;
}

// The terminator is not counted, so a buffer for the whole string needs one byte more.
ULONG DrgQueryStrNameLen(HSTR hstr) {
  Table &t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = t.strings.find(hstr);
  return it != t.strings.end() ? static_cast<ULONG>(it->second.size()) : 0;
}
