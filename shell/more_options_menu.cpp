// The options' menu items; see more_options_menu.h.
#include "shell/more_options_menu.h"

#include "engine/jobs.h"
#include "shell/job_endings.h"
#include "shell/more_options.h"

// Ties each menu item's id to one option field, so that the check marks and the commands work from
// the same table and the menu shows what a command last stored.
struct OptionItem {
  USHORT id;
  LONG MoreOptionsRecord::*field;
};

static const OptionItem OptionItems[] = {
    {ID_MENU_READ_PAST, &MoreOptionsRecord::readPastBadSectors},
    {ID_MENU_WRITE_AGAIN, &MoreOptionsRecord::writeAgain},
    {ID_MENU_SOUND_DONE, &MoreOptionsRecord::soundWhenDone},
};

VOID CheckMoreOptionItems(HWND menu) {
  for (const OptionItem &item : OptionItems) {
    USHORT checked = MoreOptions.*item.field ? MIA_CHECKED : 0;
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(item.id, TRUE), MPFROM2SHORT(MIA_CHECKED, checked));
  }
}

BOOL MoreOptionCommand(USHORT command) {
  for (const OptionItem &item : OptionItems) {
    if (item.id != command) continue;
    LONG on = !(MoreOptions.*item.field);
    WriteShared(MoreOptions.*item.field, on);
    // Here on is the new value: the series is stopped only when the option goes from 1 to 0, after
    // the 0 is stored.
    if (item.id == ID_MENU_WRITE_AGAIN && !on) StopSeries();
    return TRUE;
  }
  return FALSE;
}
