// The switch list: the task bar's entry for a program's main window. Off the platform the
// entry names the window's surface for the window manager: its title, and a class made
// of the title in lower case ("Zarvix" gives class "zarvix").
#include <cctype>
#include <string>
#include <vector>

#include "pmwin/window_tree.h"

using namespace os2win;

HSWITCH WinCreateSwitchEntry(HAB hab, PSWCNTRL pSwctl) {
  Session *s = MainSession();
  if (s == nullptr || hab != s->hab || pSwctl == nullptr) return NULLHANDLE;
  Window *w = Find(pSwctl->hwnd);
  if (w == nullptr) return NULLHANDLE;
  SWCNTRL entry = *pSwctl;
  entry.szSwtitle[MAXNAMEL] = '\0';
  s->switchEntries.push_back(entry);
  Window *top = IsTopLevel(w) ? w : TopLevelOf(w);
  if (top != nullptr && top->surface != 0 && !(entry.uchVisibility & SWL_INVISIBLE)) {
    std::string title = entry.szSwtitle, className;
    for (char c : title) className += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    s->driver->SetTitle(top->surface, title.c_str());
    s->driver->SetClassName(top->surface, className.c_str());
  }
  return static_cast<HSWITCH>(s->switchEntries.size());
}
