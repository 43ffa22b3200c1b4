// WC_BUTTON: what the owner hears of clicks, Space and BM_CLICK, the check states of auto
// check boxes and radio groups, a user button's BN_PAINT records, the dialog codes and
// mnemonics, and the window words left to the program.
#include <gtest/gtest.h>

#include "controls_fixture.h"

namespace {

using pmtest::Expected;
using pmtest::Log;
using pmtest::MatchesSequence;

// The tests build buttons inside the fixture's dialog window, drive them with injected mouse and
// key input or with messages sent straight to them, and then read the result. Check states come
// from BM_QUERYCHECK through CheckOf; what the owner heard comes from the message log through
// Notifications. A test that compares notifications first pumps the queue and clears the log, so
// that creating the button does not count.
class Buttons : public pmtest::ControlsFixture {};

void SendSpace(HWND hwnd, bool up) {
  // The message is built by hand and sent straight to the window, so neither the focus nor the
  // driver's key path matters, unlike the fixture's Space. Sending the two halves separately lets
  // a test look at the button while the key is down. The second half of mp1 gives a repeat count
  // of 1.
  USHORT fs = KC_CHAR | KC_VIRTUALKEY | (up ? KC_KEYUP : 0);
  WinSendMsg(hwnd, WM_CHAR, MPFROM2SHORT(fs, 1), MPFROM2SHORT(' ', VK_SPACE));
}

TEST_F(Buttons, ARadioClickChecksItAndUnchecksTheRestOfItsGroupOnly) {
  HWND idle = Button(BS_AUTORADIOBUTTON, "idle", 1101, 140, WS_GROUP | WS_TABSTOP);
  HWND regular = Button(BS_AUTORADIOBUTTON, "regular", 1102, 110);
  HWND critical = Button(BS_AUTORADIOBUTTON, "time-crit", 1103, 80);
  // WS_GROUP on the group box ends the group that "idle" opened, so the first group is idle,
  // regular and critical. "always" carries WS_GROUP itself and starts a group of its own.
  Control(WC_STATIC, "format", SS_GROUPBOX | WS_GROUP, 150, 10, 150, 100, 0xFFFF);
  HWND always = Control(WC_BUTTON, "always", BS_AUTORADIOBUTTON | WS_GROUP, 160, 20, 100, 24, 1104);
  // One button in each group starts out checked, so the click below has a check to take away in
  // its own group and one to leave alone in the other.
  WinSendMsg(idle, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  WinSendMsg(always, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  pmtest::PumpMessages(hab);
  Log().clear();

  pmtest::Click(regular, 10, 10);
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(
      MatchesSequence(Notifications(), {{dialog, WM_CONTROL, pmtest::kWindow | pmtest::kMp1 | pmtest::kMp2,
                                         MPFROM2SHORT(1102, BN_CLICKED), MPFROMHWND(regular)}}));
  EXPECT_EQ(CheckOf(idle), 0u);
  EXPECT_EQ(CheckOf(regular), 1u);
  EXPECT_EQ(CheckOf(critical), 0u);
  EXPECT_EQ(CheckOf(always), 1u) << "another group keeps its check";

  // Here the button to uncheck comes before the clicked one and the next window already belongs to
  // another group, so the search has to reach backwards as well as stop at the group's end.
  pmtest::Click(critical, 10, 10);  // the last of the group
  pmtest::PumpMessages(hab);
  EXPECT_EQ(CheckOf(regular), 0u);
  EXPECT_EQ(CheckOf(critical), 1u);
}

TEST_F(Buttons, ACheckBoxClickTurnsItsCheckOverAndTellsTheOwner) {
  HWND verify = Button(BS_AUTOCHECKBOX, "verify", 1120);
  pmtest::PumpMessages(hab);
  // The third round shows that the box can be checked again after it was cleared. Clearing the log
  // in each round means every click must produce exactly one BN_CLICKED.
  for (ULONG expected : {1u, 0u, 1u}) {
    Log().clear();
    pmtest::Click(verify, 10, 10);
    pmtest::PumpMessages(hab);
    EXPECT_EQ(CheckOf(verify), expected);
    EXPECT_TRUE(MatchesSequence(Notifications(), {{dialog, WM_CONTROL, pmtest::kWindow | pmtest::kMp1,
                                                   MPFROM2SHORT(1120, BN_CLICKED)}}));
  }
}

enum class Input { Click, Space, BmClick, SetCheck1, SetCheck0, ReleaseOutside, DisabledClick };

// One row: a button of this kind is set to "before", gets the input, and must then answer "after"
// to BM_QUERYCHECK.
struct CheckCase {
  ULONG kind;
  Input input;
  ULONG before, after;
};

TEST_F(Buttons, QueryCheckFollowsEveryKindOfInput) {
  // The automatic kinds change their own check: a check box goes 1 to 0 on Space, a radio button
  // that is clicked while checked stays 1, and a three-state box goes 1 to 2 and then 2 to 0.
  // BS_CHECKBOX stays 0 on a click, because there the program has to set the check, as its
  // SetCheck1 row does.
  const CheckCase cases[] = {
      {BS_AUTOCHECKBOX, Input::Click, 0, 1},
      {BS_AUTOCHECKBOX, Input::Space, 1, 0},
      {BS_AUTOCHECKBOX, Input::BmClick, 0, 1},
      {BS_AUTOCHECKBOX, Input::SetCheck1, 0, 1},
      {BS_AUTOCHECKBOX, Input::SetCheck0, 1, 0},
      {BS_AUTOCHECKBOX, Input::ReleaseOutside, 0, 0},
      {BS_AUTOCHECKBOX, Input::DisabledClick, 0, 0},
      {BS_AUTORADIOBUTTON, Input::Click, 0, 1},
      {BS_AUTORADIOBUTTON, Input::Click, 1, 1},
      {BS_AUTORADIOBUTTON, Input::Space, 0, 1},
      {BS_AUTORADIOBUTTON, Input::BmClick, 0, 1},
      {BS_AUTORADIOBUTTON, Input::SetCheck0, 1, 0},
      {BS_AUTORADIOBUTTON, Input::ReleaseOutside, 0, 0},
      {BS_AUTORADIOBUTTON, Input::DisabledClick, 0, 0},
      {BS_CHECKBOX, Input::Click, 0, 0},
      {BS_CHECKBOX, Input::SetCheck1, 0, 1},
      {BS_AUTO3STATE, Input::Click, 1, 2},
      {BS_AUTO3STATE, Input::Click, 2, 0},
  };
  int n = 0;
  for (const CheckCase &c : cases) {
    // A failure is reported with the row's index, counted from 0.
    SCOPED_TRACE(n++);
    // WS_GROUP makes each button a group by itself, so a radio button's result cannot depend on
    // other windows.
    HWND b = Button(c.kind, "x", 1, 20, WS_GROUP);
    WinSendMsg(b, BM_SETCHECK, MPFROMSHORT(c.before), MPVOID);
    pmtest::PumpMessages(hab);
    switch (c.input) {
      case Input::Click:
        pmtest::Click(b, 10, 10);
        break;
      case Input::Space:
        Space(b);
        break;
      case Input::BmClick:
        WinSendMsg(b, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        break;
      case Input::SetCheck1:
        WinSendMsg(b, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
        break;
      case Input::SetCheck0:
        WinSendMsg(b, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
        break;
      case Input::ReleaseOutside:
        Press(b);
        // The button is 24 high, so y = 100 lies above it and the press ends outside.
        Release(b, 10, 100);
        break;
      case Input::DisabledClick:
        WinEnableWindow(b, FALSE);
        pmtest::Click(b, 10, 10);
        break;
    }
    pmtest::PumpMessages(hab);
    EXPECT_EQ(CheckOf(b), c.after);
    // The next row puts its button in the same place with the same id, so this one must be gone
    // before the mouse is used again.
    WinDestroyWindow(b);
  }
}

TEST_F(Buttons, SetCheckAnswersThePreviousState) {
  HWND b = Button(BS_AUTOCHECKBOX, "x", 1);
  // The answer is the state from before the message: 0 for a new button, then the 1 that this
  // first call has set.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(b, BM_SETCHECK, MPFROMSHORT(1), MPVOID)), 0);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(b, BM_SETCHECK, MPFROMSHORT(0), MPVOID)), 1);
}

// One way of pressing a push button. The action gets the fixture as a pointer because the lambdas
// capture nothing; they can call its input helpers since those are public. "commands" says whether
// one WM_COMMAND is expected or none.
struct CommandCase {
  const char *what;
  std::function<void(pmtest::ControlsFixture *, HWND)> act;
  bool commands;
  bool held = false;  // still down at the end
};

TEST_F(Buttons, APushButtonCommandsItsOwnerOnAWholePressOnly) {
  const CommandCase cases[] = {
      {"click", [](pmtest::ControlsFixture *, HWND b) { pmtest::Click(b, 10, 10); }, true},
      {"BM_CLICK", [](pmtest::ControlsFixture *, HWND b) { WinSendMsg(b, BM_CLICK, MPVOID, MPVOID); }, true},
      {"Space", [](pmtest::ControlsFixture *t, HWND b) { t->Space(b); }, true},
      {"released outside",
       [](pmtest::ControlsFixture *t, HWND b) {
         t->Press(b);
         // x = -5 is left of the button, so the release falls outside and cancels the press.
         t->Release(b, -5, 10);
       },
       false},
      {"moved out and back in",
       [](pmtest::ControlsFixture *t, HWND b) {
         t->Press(b);
         // y = 90 is above the 24-high button. Only the place of the release counts, so coming
         // back to 12, 12 still gives a command.
         t->Move(b, 10, 90);
         t->Move(b, 12, 12);
         t->Release(b, 12, 12);
       },
       true},
      {"Space pressed only", [](pmtest::ControlsFixture *, HWND b) { SendSpace(b, false); }, false, true},
      {"disabled",
       [](pmtest::ControlsFixture *, HWND b) {
         // Once disabled, the button must refuse the mouse, BM_CLICK and a full Space press alike;
         // all of them are tried before the log is compared.
         WinEnableWindow(b, FALSE);
         pmtest::Click(b, 10, 10);
         WinSendMsg(b, BM_CLICK, MPVOID, MPVOID);
         SendSpace(b, false);
         SendSpace(b, true);
       },
       false},
  };
  for (const CommandCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new button, since a row can leave it held down or disabled.
    HWND ok = Button(BS_PUSHBUTTON, "~Ok", 1200);
    pmtest::PumpMessages(hab);
    Log().clear();
    c.act(this, ok);
    pmtest::PumpMessages(hab);
    const Expected command{dialog, WM_COMMAND, pmtest::kWindow | pmtest::kMp1Low | pmtest::kMp2Low,
                           MPFROMSHORT(1200), MPFROMSHORT(CMDSRC_PUSHBUTTON)};
    // The span covers one record or none. With none, the owner must have received neither a
    // WM_COMMAND nor a WM_CONTROL.
    EXPECT_TRUE(MatchesSequence(Notifications(), std::span<const Expected>(&command, c.commands ? 1 : 0)));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(ok, BM_QUERYHILITE, MPVOID, MPVOID)) != 0, c.held);
    WinDestroyWindow(ok);
  }
}

// A user button's paints as its owner sees them: the state of each BN_PAINT record.
struct Paint {
  ULONG fsState;
  // The state at the paint before this one, so in a run of records each fsStateOld repeats the
  // previous fsState.
  ULONG fsStateOld;
};

// The owner's side of a BS_USERBUTTON: the handler answers each BN_PAINT by filling the button and
// noting its states, and the tests fetch those notes with Take after each step.
class UserButton : public pmtest::ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    // The handler is in place before the button exists so that the first paint is caught. It
    // compares with "button", which is assigned only when Control returns; the pump after that
    // delivers the paint.
    onMessage = [this](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT *) {
      if (hwnd != dialog || msg != WM_CONTROL || SHORT2FROMMP(mp1) != BN_PAINT) return false;
      const auto *ub = static_cast<const USERBUTTON *>(PVOIDFROMMP(mp2));
      // These checks are EXPECT and not ASSERT because ASSERT returns without a value, which a
      // lambda returning bool cannot do.
      EXPECT_EQ(ub->hwnd, button);
      EXPECT_EQ(SHORT1FROMMP(mp1), 508);
      // The PS draws into the button: a red face, checked on the screen below.
      GpiCreateLogColorTable(ub->hps, 0, LCOLF_RGB, 0, 0, nullptr);
      // The whole 40 by 20 face, matching the size the button is created with below.
      RECTL all{0, 0, 40, 20};
      EXPECT_TRUE(WinFillRect(ub->hps, &all, 0xFF0000));
      paints.push_back({ub->fsState, ub->fsStateOld});
      return true;
    };
    button = Control(WC_BUTTON, "", BS_USERBUTTON | WS_TABSTOP, 30, 40, 40, 20, 508);
    pmtest::PumpMessages(hab);
  }
  // Hands over the records and leaves the list empty, so each call shows only the paints since the
  // one before.
  std::vector<Paint> Take() { return std::exchange(paints, {}); }
  std::vector<ULONG> Commands() {
    std::vector<ULONG> ids;
    for (const pmtest::Message &m : pmtest::Select(Notifications(), NULLHANDLE, WM_COMMAND, WM_COMMAND))
      ids.push_back(SHORT1FROMMP(m.mp1));
    return ids;
  }
  HWND button = NULLHANDLE;
  std::vector<Paint> paints;
};

// EXPECT_EQ needs this to compare records, and GoogleTest finds PrintTo by its name to show them
// in a failure, in hex because the states are flags.
bool operator==(const Paint &a, const Paint &b) {
  return a.fsState == b.fsState && a.fsStateOld == b.fsStateOld;
}
void PrintTo(const Paint &p, std::ostream *os) {
  *os << "{" << std::hex << p.fsState << ", " << p.fsStateOld << "}";
}

TEST_F(UserButton, EveryPaintIsABnPaintWithTheStateOfTheMoment) {
  std::vector<Paint> first = Take();
  // ASSERT, because first[0] is read next and must exist.
  ASSERT_EQ(first.size(), 1u) << "its first paint";
  EXPECT_EQ(first[0], (Paint{0, 0}));
  EXPECT_EQ(pmtest::WindowPel(button, 20, 10), 0xFF0000u) << "the record's PS draws the button";

  Log().clear();
  Press(button);
  EXPECT_EQ(Take(), (std::vector<Paint>{{BDS_HILITED, 0}}));
  Move(button, 10, 60);  // off the button: drawn up
  EXPECT_EQ(Take(), (std::vector<Paint>{{0, BDS_HILITED}}));
  Move(button, 10, 10);
  EXPECT_EQ(Take(), (std::vector<Paint>{{BDS_HILITED, 0}}));
  EXPECT_TRUE(Commands().empty()) << "nothing until the release";
  Release(button);
  EXPECT_EQ(Take(), (std::vector<Paint>{{0, BDS_HILITED}}));
  // Select picks WM_COMMAND alone here, since the log also holds the WM_CONTROL messages that
  // carried the BN_PAINT records.
  EXPECT_TRUE(MatchesSequence(pmtest::Select(Log(), dialog, WM_COMMAND, WM_COMMAND),
                              {{dialog, WM_COMMAND, pmtest::kWindow | pmtest::kMp1Low | pmtest::kMp2Low,
                                MPFROMSHORT(508), MPFROMSHORT(CMDSRC_PUSHBUTTON)}}));
}

TEST_F(UserButton, TheProgramsStateChangesRepaintIt) {
  Take();
  // Nothing is pumped between the send and Take, so the repaint must have happened by the time
  // WinSendMsg returns.
  WinSendMsg(button, BM_SETHILITE, MPFROMSHORT(1), MPVOID);
  EXPECT_EQ(Take(), (std::vector<Paint>{{BDS_HILITED, 0}}));
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(button, BM_QUERYHILITE, MPVOID, MPVOID)));
  WinSendMsg(button, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  // The check is not part of the paint state: setting it repaints the button, but both states stay
  // BDS_HILITED.
  EXPECT_EQ(Take(), (std::vector<Paint>{{BDS_HILITED, BDS_HILITED}}));
  EXPECT_EQ(CheckOf(button), 1u);

  // The zeros after the size clear the check and the hilite together. WPM_CTLDATA names the
  // control data as the only part of the parameters to apply.
  BTNCDATA data{sizeof(BTNCDATA), 0, 0, 0};
  WNDPARAMS params{};
  params.fsStatus = WPM_CTLDATA;
  params.cbCtlData = sizeof data;
  params.pCtlData = &data;
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(button, WM_SETWINDOWPARAMS, MPFROMP(&params), MPVOID)));
  EXPECT_EQ(Take(), (std::vector<Paint>{{0, BDS_HILITED}}));
  EXPECT_EQ(CheckOf(button), 0u);

  WinEnableWindow(button, FALSE);
  EXPECT_EQ(Take(), (std::vector<Paint>{{BDS_DISABLED, 0}}));
  Log().clear();
  Press(button);
  Release(button);
  EXPECT_TRUE(Take().empty()) << "a disabled button ignores the mouse";
  EXPECT_TRUE(Commands().empty());
}

TEST_F(UserButton, SpaceHoldsItDownAndClicksOnTheRelease) {
  WinSetFocus(HWND_DESKTOP, button);
  // Drops the first paint and anything the focus change drew, so the next record belongs to the
  // key.
  Take();
  Log().clear();
  SendSpace(button, false);
  EXPECT_EQ(Take(), (std::vector<Paint>{{BDS_HILITED, 0}}));
  // This message is identical to the first one, with no flag marking it as a repeat, so the button
  // itself has to remember that it is already down.
  SendSpace(button, false);  // the key repeats
  EXPECT_TRUE(Take().empty());
  // Pumped first so that a command still waiting in the queue would be seen.
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(Commands().empty());
  SendSpace(button, true);
  EXPECT_EQ(Take(), (std::vector<Paint>{{0, BDS_HILITED}}));
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Commands(), std::vector<ULONG>{508});
}

TEST_F(UserButton, ItsWindowWordsAreTheProgramsAndStartAtZero) {
  EXPECT_EQ(WinQueryWindowPtr(button, 0), nullptr);
  // Only the address matters, as a value that the control would not write by chance.
  int marker = 0;
  EXPECT_TRUE(WinSetWindowPtr(button, 0, &marker));
  // Hilite, check and click make the button change the state it keeps; if it kept any of that in
  // the program's word, the marker would be lost.
  WinSendMsg(button, BM_SETHILITE, MPFROMSHORT(1), MPVOID);
  WinSendMsg(button, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  pmtest::Click(button, 5, 5);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(WinQueryWindowPtr(button, 0), &marker);
  // The click leaves the check at 1, since a user button does not turn its own check over.
  EXPECT_EQ(CheckOf(button), 1u);
}

struct CodeCase {
  ULONG style;
  ULONG code;
};

TEST_F(Buttons, EachKindTellsTheDialogManagerWhatItIs) {
  // The codes are compared whole, so an extra bit fails too. The automatic and plain kinds answer
  // alike, and BS_DEFAULT adds DLGC_DEFAULT.
  const CodeCase cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_PUSHBUTTON},
      {BS_PUSHBUTTON | BS_DEFAULT, DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT},
      {BS_USERBUTTON, DLGC_BUTTON | DLGC_USERBUTTON},
      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_AUTOCHECKBOX, DLGC_BUTTON | DLGC_CHECKBOX},
      {BS_CHECKBOX, DLGC_BUTTON | DLGC_CHECKBOX},
  };
  for (const CodeCase &c : cases) {
    HWND b = Control(WC_BUTTON, "x", c.style, 0, 0, 50, 20, 1);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(b, WM_QUERYDLGCODE, MPVOID, MPVOID)), c.code) << std::hex << c.style;
    WinDestroyWindow(b);
  }
  HWND ok = Button(BS_PUSHBUTTON, "~Ok", 1200);
  // The default mark also follows BM_SETDEFAULT at run time and must come off again without
  // touching the other bits.
  WinSendMsg(ok, BM_SETDEFAULT, MPFROMSHORT(TRUE), MPVOID);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(ok, WM_QUERYDLGCODE, MPVOID, MPVOID)),
            static_cast<ULONG>(DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT));
  WinSendMsg(ok, BM_SETDEFAULT, MPFROMSHORT(FALSE), MPVOID);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(ok, WM_QUERYDLGCODE, MPVOID, MPVOID)),
            static_cast<ULONG>(DLGC_BUTTON | DLGC_PUSHBUTTON));
}

TEST_F(Buttons, TheMnemonicMatchesInEitherCase) {
  HWND ok = Button(BS_PUSHBUTTON, "~Ok", 1200);
  HWND plain = Button(BS_PUSHBUTTON, "Ok", 1201, 60);
  // In "~Ok" the tilde marks the O, so "O" and "o" match while "k" and the tilde itself do not.
  // "Ok" has no mark, so even its first letter does not match.
  const struct {
    HWND hwnd;
    USHORT ch;
    bool matches;
  } cases[] = {{ok, 'O', true}, {ok, 'o', true}, {ok, 'k', false}, {ok, '~', false}, {plain, 'O', false}};
  for (const auto &c : cases)
    EXPECT_EQ(LONGFROMMR(WinSendMsg(c.hwnd, WM_MATCHMNEMONIC, MPFROMSHORT(c.ch), MPVOID)) != 0, c.matches)
        << static_cast<char>(c.ch);
}

}  // namespace
