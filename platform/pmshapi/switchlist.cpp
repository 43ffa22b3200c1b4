// The switch list: the task bar's entry for a program's main window. Off the platform the
// entry names the window's surface for the window manager: its title, a class made of the
// title in lower case ("Zarvix" gives class "zarvix"), and the program's icon.
#include <cctype>
#include <string>
#include <vector>

#include "pmwin/task_list.h"

namespace {

constexpr ULONG kProgramIcon = 100;  // the pointer resource of the program's own module

// Main thread only, as every entry's window belongs to it. The handle of an entry is its
// index plus one.
std::vector<SWCNTRL> &Entries() {
  static std::vector<SWCNTRL> entries;
  return entries;
}

}  // namespace

HSWITCH WinCreateSwitchEntry(HAB hab, PSWCNTRL pSwctl) {
  if (pSwctl == nullptr) return NULLHANDLE;
  SWCNTRL entry = *pSwctl;
  entry.szSwtitle[MAXNAMEL] = '\0';
  std::string title = entry.szSwtitle, className;
  for (char c : title) className += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool shown = !(entry.uchVisibility & SWL_INVISIBLE);
  if (!os2win::NameInTaskList(hab, entry.hwnd, shown ? title.c_str() : nullptr, className.c_str(),
                              kProgramIcon))
    return NULLHANDLE;
  Entries().push_back(entry);
  return static_cast<HSWITCH>(Entries().size());
}
