#include "tests/support/pm_dialog_fixture.h"

#include <cctype>
#include <cstring>
#include <map>

namespace dlgtest {

namespace {

// ---- Templates -------------------------------------------------------------------------

// PRESPARAMS: cb, then PP_FONTNAMESIZE (15), 7 bytes, "8.Helv".
constexpr BYTE kHelv[] = {15, 0, 0, 0, 15, 0, 0, 0, 7, 0, 0, 0, '8', '.', 'H', 'e', 'l', 'v', 0};

constexpr ULONG kVisible = WS_VISIBLE;

#define NAVIGATION_CONTROLS(goStyle)                                                                     \
  {WC_STATIC, kVisible | SS_GROUPBOX | WS_GROUP, 3, 40, 60, 50, kGroupBox, "box", nullptr},              \
      {WC_BUTTON, kVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 5, 70, 40, 10, kCheck, "~Check", kHelv},      \
      {WC_STATIC, kVisible | SS_GROUPBOX | WS_GROUP, 60, 40, 60, 50, kRadioBox, "radios", nullptr},      \
      {WC_BUTTON, kVisible | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 62, 65, 40, 10, kRadio1, "one", \
       kHelv},                                                                                           \
      {WC_BUTTON, kVisible | BS_AUTORADIOBUTTON, 62, 55, 40, 10, kRadio2, "two", kHelv},                 \
      {WC_BUTTON, kVisible | BS_AUTORADIOBUTTON, 62, 45, 40, 10, kRadio3, "~Never", kHelv},              \
      {WC_STATIC, kVisible | SS_TEXT | WS_GROUP, 5, 20, 40, 8, kLabel, "~Label", kHelv},                 \
      {WC_BUTTON, kVisible | BS_PUSHBUTTON | WS_TABSTOP, 10, 5, 30, 10, kOk, "~Ok", kHelv}, {            \
    WC_BUTTON, kVisible | (goStyle) | WS_TABSTOP, 50, 5, 30, 10, kGo, "Go", kHelv                        \
  }

constexpr os2res::ControlTemplate kNavigationControls[] = {NAVIGATION_CONTROLS(BS_PUSHBUTTON)};
constexpr os2res::ControlTemplate kDefaultControls[] = {NAVIGATION_CONTROLS(BS_PUSHBUTTON | BS_DEFAULT)};
constexpr os2res::ControlTemplate kDisabledDefaultControls[] = {
    NAVIGATION_CONTROLS(BS_PUSHBUTTON | BS_DEFAULT | WS_DISABLED)};
#undef NAVIGATION_CONTROLS

// The main window's layout (a few of its controls), at its sizes in units.
constexpr os2res::ControlTemplate kPlacementControls[] = {
    {WC_STATIC, kVisible | SS_GROUPBOX | WS_GROUP, 5, 40, 110, 40, 1031, "", nullptr},
    {WC_BUTTON, kVisible | BS_USERBUTTON | WS_TABSTOP, 10, 25, 3, 3, 500, "", nullptr},
    {WC_STATIC, kVisible | SS_TEXT | WS_GROUP, 23, 21, 20, 10, 0xFFFF, "A:", kHelv},
    {WC_BUTTON, kVisible | BS_USERBUTTON | WS_TABSTOP, 60, 15, 8, 7, 506, "", nullptr},
    {WC_BUTTON, kVisible | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 20, 2, 30, 10, 1020, "Read", kHelv},
    {WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, 60, 2, 30, 10, 1021, "Hidden", kHelv},
};

constexpr os2res::ControlTemplate kTitledControls[] = {
    {WC_STATIC, kVisible | SS_TEXT | WS_GROUP, 60, 110, 48, 7, 0xFFFF, "Written by:", kHelv},
    {WC_BUTTON, kVisible | BS_PUSHBUTTON | WS_TABSTOP, 10, 5, 30, 10, 1200, "~Ok", kHelv},
};

constexpr os2res::ControlTemplate kBrokenControls[] = {
    {WC_BUTTON, kVisible | BS_PUSHBUTTON | WS_TABSTOP, 10, 5, 30, 10, 1, "Ok", nullptr},
    {"NoSuchClass", kVisible, 10, 20, 30, 10, 2, "", nullptr},
};

constexpr ULONG kDialogStyle = FS_DLGBORDER | WS_SAVEBITS | WS_CLIPSIBLINGS;

template <std::size_t N>
constexpr os2res::DialogTemplate Dialog(ULONG id, ULONG style, ULONG flags, LONG cx, LONG cy, PCSZ text,
                                        const os2res::ControlTemplate (&controls)[N]) {
  return {id, WC_FRAME, style, flags, 30, 30, cx, cy, text, nullptr, controls, N};
}

const os2res::DialogTemplate kDialogs[] = {
    Dialog(kNavigation, kDialogStyle | WS_VISIBLE, 0, 130, 100, "Navigation", kNavigationControls),
    Dialog(kWithDefault, kDialogStyle | WS_VISIBLE, 0, 130, 100, "Default", kDefaultControls),
    Dialog(kHidden, kDialogStyle, 0, 130, 100, "Hidden", kNavigationControls),
    Dialog(kPlacement, kDialogStyle, 0, 120, 80, "Copy", kPlacementControls),
    Dialog(kTitled, kDialogStyle | WS_VISIBLE, FCF_TITLEBAR, 215, 120, "Options", kTitledControls),
    Dialog(kBroken, kDialogStyle | WS_VISIBLE, 0, 100, 50, "Broken", kBrokenControls),
    Dialog(kDisabledDefault, kDialogStyle | WS_VISIBLE, 0, 130, 100, "Disabled", kDisabledDefaultControls),
};

const os2res::ModuleResources kResources = {kDialogs, std::size(kDialogs), nullptr, 0, nullptr, 0};

// ---- Stand-in controls -----------------------------------------------------------------

std::map<HWND, bool> &Checks() {
  static std::map<HWND, bool> checks;
  return checks;
}

// "~Ok" claims O and o.
bool MatchesMnemonic(HWND hwnd, USHORT ch) {
  char text[64];
  WinQueryWindowText(hwnd, sizeof text, text);
  const char *tilde = std::strchr(text, '~');
  return tilde != nullptr && tilde[1] != '\0' && std::toupper(tilde[1]) == std::toupper(ch);
}

void Notify(HWND hwnd, ULONG msg, USHORT code) {
  ULONG id = WinQueryWindowULong(hwnd, QWS_ID);
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (msg == WM_COMMAND)
    WinSendMsg(owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  else
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(hwnd));
}

void Click(HWND hwnd, ULONG kind) {
  switch (kind) {
    case BS_AUTOCHECKBOX:
      Checks()[hwnd] = !Checks()[hwnd];
      Notify(hwnd, WM_CONTROL, BN_CLICKED);
      return;
    case BS_AUTORADIOBUTTON:
      // The stand-in dialogs have one radio group: every radio sibling is in it.
      for (HWND h = WinQueryWindow(WinQueryWindow(hwnd, QW_PARENT), QW_TOP); h;
           h = WinQueryWindow(h, QW_NEXT))
        if ((WinQueryWindowULong(h, QWL_STYLE) & 0x0F) == BS_AUTORADIOBUTTON) Checks()[h] = h == hwnd;
      Notify(hwnd, WM_CONTROL, BN_CLICKED);
      return;
    default:
      Notify(hwnd, WM_COMMAND, 0);
  }
}

MRESULT EXPENTRY StandInButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  ULONG kind = style & 0x0F;
  switch (msg) {
    case WM_QUERYDLGCODE:
      switch (kind) {
        case BS_AUTOCHECKBOX:
          return MRFROMLONG(DLGC_BUTTON | DLGC_CHECKBOX);
        case BS_AUTORADIOBUTTON:
          return MRFROMLONG(DLGC_BUTTON | DLGC_RADIOBUTTON);
        case BS_USERBUTTON:
          return MRFROMLONG(DLGC_BUTTON | DLGC_USERBUTTON);
      }
      return MRFROMLONG(DLGC_BUTTON | DLGC_PUSHBUTTON | ((style & BS_DEFAULT) ? DLGC_DEFAULT : 0));
    case WM_MATCHMNEMONIC:
      return MRFROMLONG(MatchesMnemonic(hwnd, SHORT1FROMMP(mp1)));
    case BM_QUERYCHECK:
      return MRFROMLONG(Checks()[hwnd] ? 1 : 0);
    case BM_SETCHECK:
      Checks()[hwnd] = SHORT1FROMMP(mp1) != 0;
      return 0;
    case BM_CLICK:
      Log().push_back({hwnd, msg, mp1, mp2});
      Click(hwnd, kind);
      return 0;
    case WM_DESTROY:
      Checks().erase(hwnd);
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY StandInStaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_STATIC);
    case WM_MATCHMNEMONIC:
      return MRFROMLONG(MatchesMnemonic(hwnd, SHORT1FROMMP(mp1)));
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

pmtest::MessageLog &Log() {
  static pmtest::MessageLog log;
  return log;
}

std::vector<ULONG> Commands() {
  std::vector<ULONG> ids;
  for (const Message &l : Log())
    if (l.msg == WM_COMMAND) ids.push_back(SHORT1FROMMP(l.mp1));
  return ids;
}

Handler &DialogHandler() {
  static Handler handler;
  return handler;
}

MRESULT EXPENTRY TestDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Log().push_back({hwnd, msg, mp1, mp2});
  MRESULT result = 0;
  if (DialogHandler() && DialogHandler()(hwnd, msg, mp1, mp2, &result)) return result;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void InstallTestDialogs(HAB hab) {
  os2res::RegisterModule(kModule, &kResources);
  WinRegisterClass(hab, WC_BUTTON, StandInButtonProc, 0, sizeof(void *));
  WinRegisterClass(hab, WC_STATIC, StandInStaticProc, 0, 0);
}

void RemoveTestDialogs() {
  os2res::UnregisterModule(kModule);
  Checks().clear();
}

void DialogFixture::SetUp() {
  PmFixture::SetUp();
  Log().clear();
  DialogHandler() = nullptr;
  InstallTestDialogs(hab);
}

void DialogFixture::TearDown() {
  DialogHandler() = nullptr;  // first: a test's handler must not see the teardown
  PmFixture::TearDown();
  RemoveTestDialogs();
  Log().clear();
}

void DialogFixture::Press(os2drv::Key key, std::uint32_t ch, std::uint32_t modifiers) {
  os2drv::headless::InjectKey(key, ch, modifiers);
  pmtest::PumpMessages(hab);
}

}  // namespace dlgtest
