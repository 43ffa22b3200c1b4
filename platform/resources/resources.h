// The resource table: dialog templates, menus, bitmaps and pointers of each module, keyed by
// (module, type, id). The resource compiler (tools/rc) turns shell/zarvix.rc into one
// ModuleResources record for the program's own module (NULLHANDLE); pmgpi reads the
// bitmaps (GpiLoadBitmap), pmwin the dialogs (WinLoadDlg, WinDlgBox) and the pointers
// (SS_ICON, the switch entry's icon, the X window's icon) and the menus (WinLoadMenu).
//
// The compiler's output defines `os2resProgramResources` in an object library that the
// program and the tests link whole; where it is not linked (a test of its own tables), the
// weak reference is null and module NULLHANDLE holds only what a test registered.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os2.h"

namespace os2res {

// One control of a dialog template. Positions and sizes are dialog units, origin at the
// bottom left of the dialog's client area, as the template gives them.
struct ControlTemplate {
  PCSZ className;  // WC_STATIC, WC_BUTTON, ... or a registered class name
  ULONG style;     // WS_* | the class's own style bits
  LONG x, y, cx, cy;
  ULONG id;                // 0xFFFF (DID_NONE-like "none") for controls without an id
  PCSZ text;               // never null; "" for none. SS_ICON: the pointer id as "#100"
  const BYTE *presParams;  // a PRESPARAMS record (cb, then PARAM records), or null
};

struct DialogTemplate {
  ULONG id;
  PCSZ className;     // WC_FRAME
  ULONG style;        // WS_* | FS_*
  ULONG frameFlags;   // FCF_* (FCF_TITLEBAR for a title bar)
  LONG x, y, cx, cy;  // dialog units
  PCSZ text;
  const BYTE *presParams;
  const ControlTemplate *controls;
  std::size_t controlCount;
};

// A 16-colour picture: one palette index (0..15) per pel, rows from the top. The palette
// is the standard 16-colour palette (0x00RRGGBB), carried with the picture.
struct BitmapResource {
  ULONG id;
  int width, height;
  const std::uint32_t *palette;  // 16 entries
  const std::uint8_t *indices;   // width * height entries
};

// A pointer (icon): a 16-colour picture and its mask, one byte per pel, 1 = transparent.
struct PointerResource {
  ULONG id;
  int width, height;
  const std::uint32_t *palette;  // 16 entries
  const std::uint8_t *indices;   // width * height entries
  const std::uint8_t *transparent;
};

// A menu item as the script gives it; a submenu's items follow in their own array.
struct MenuItemTemplate {
  PCSZ text;                        // "" for a separator
  ULONG id;                         // 0xFFFF for none
  ULONG style;                      // MIS_*
  ULONG attribute;                  // MIA_*
  const MenuItemTemplate *submenu;  // MIS_SUBMENU: its items, else null
  std::size_t submenuCount;
};

struct MenuTemplate {
  ULONG id;
  const MenuItemTemplate *items;
  std::size_t count;
};

struct ModuleResources {
  const DialogTemplate *dialogs;
  std::size_t dialogCount;
  const BitmapResource *bitmaps;
  std::size_t bitmapCount;
  const PointerResource *pointers;
  std::size_t pointerCount;
  const MenuTemplate *menus = nullptr;
  std::size_t menuCount = 0;
};

// The stand-in's own module: the templates of its standard dialogs (the file dialog),
// compiled by tools/rc from platform/resources/stand_in.rc into the os2 library, apart
// from the program's tables so that the two never share an id.
constexpr HMODULE kStandInModule = 0xFFFE;

// Lookups; null when the module has no such resource. NULLHANDLE is the program's own
// module: what a test registered for it, else the compiled tables.
const DialogTemplate *FindDialog(HMODULE module, ULONG id);
const BitmapResource *FindBitmapResource(HMODULE module, ULONG id);
const PointerResource *FindPointer(HMODULE module, ULONG id);
const MenuTemplate *FindMenu(HMODULE module, ULONG id);

// Tests install tables of their own for a module (replacing what it had) and take them
// away again; the records must outlive the registration.
void RegisterModule(HMODULE module, const ModuleResources *resources);
void UnregisterModule(HMODULE module);
// Counts the registrations and their removals, so that a cache of what was read from the
// tables knows when what it holds may be out of date.
ULONG RegistrationCount();

}  // namespace os2res

// Defined by the resource compiler's output where it is linked.
extern "C" const os2res::ModuleResources os2resProgramResources __attribute__((weak));
// The stand-in's own tables, always in the os2 library.
extern "C" const os2res::ModuleResources os2resStandInResources;
