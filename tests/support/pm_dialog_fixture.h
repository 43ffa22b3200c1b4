// Dialogs for conformance tests of the dialog manager: templates of a test module, stand-in
// button and static controls that speak exactly the messages the dialog manager relies on
// (WM_QUERYDLGCODE, WM_MATCHMNEMONIC, BM_CLICK, BM_QUERYCHECK, BM_SETCHECK), a dialog
// procedure that logs what it gets, and a fixture that brings PM up around each test.
#pragma once

#include <functional>
#include <vector>

#include "resources/resources.h"
#include "tests/support/message_sequence.h"
#include "tests/support/pm_fixture.h"

namespace dlgtest {

// The tests' own resource module, so that the program's tables stay as they are.
constexpr HMODULE kModule = 0x7E57;

// Dialog ids of the test module.
enum : ULONG {
  kNavigation = 1,   // visible; a check box, a radio group, a label and two push buttons
  kWithDefault = 2,  // as kNavigation, its last push button BS_DEFAULT
  kHidden = 3,       // kNavigation without WS_VISIBLE
  kPlacement = 4,    // the main window's layout, hidden, without a title bar
  kTitled = 5,       // the Options dialog's frame: 215 x 120 units and a title bar
  kBroken = 6,       // a control of a class nobody registered
  kDisabledDefault = 7,
};

// Item ids of the navigation dialogs, in template order.
enum : ULONG {
  kGroupBox = 10,  // static, WS_GROUP
  kCheck = 11,     // auto check box, WS_TABSTOP
  kRadioBox = 12,  // static, WS_GROUP
  kRadio1 = 13,    // auto radio, WS_GROUP | WS_TABSTOP
  kRadio2 = 14,
  kRadio3 = 15,  // text "~Never"
  kLabel = 16,   // static "~Label", WS_GROUP
  kOk = 17,      // push "~Ok", WS_TABSTOP
  kGo = 18,      // push "Go", WS_TABSTOP (BS_DEFAULT in kWithDefault)
};

using pmtest::MatchesSequence;
using pmtest::Message;

// Every message the test dialog procedure got, and every BM_CLICK a stand-in control got.
pmtest::MessageLog &Log();
// The logged messages of one kind, as (hwnd, msg, low word of mp1).
std::vector<ULONG> Commands();  // the ids of the logged WM_COMMANDs, in order

// Called by the dialog procedure before WinDefDlgProc; true when it handled the message.
using Handler = std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT *)>;
Handler &DialogHandler();

// The test dialog procedure: logs, asks the handler, else WinDefDlgProc.
MRESULT EXPENTRY TestDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Registers the test module and the stand-in controls (as WC_BUTTON and WC_STATIC).
void InstallTestDialogs(HAB hab);
void RemoveTestDialogs();

class DialogFixture : public pmtest::PmFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Presses and releases a key on the topmost surface and dispatches what it brings.
  void Press(os2drv::Key key, std::uint32_t ch = 0, std::uint32_t modifiers = 0);
  HWND Item(HWND dialog, ULONG id) { return WinWindowFromID(dialog, id); }
};

}  // namespace dlgtest
