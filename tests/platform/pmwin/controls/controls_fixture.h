// The standard controls on the headless driver: a top-level window that stands for a
// dialog (it logs every message, and paints itself in one colour so that what a control
// leaves unpainted shows), and helpers to make controls in it and to look at their pels.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace pmtest {

// A PRESPARAMS record with one colour (RGB) or font attribute.
struct OnePresParam {
  ULONG cb;
  ULONG id;
  ULONG cbValue;
  BYTE value[16];
};
inline OnePresParam ColorParam(ULONG id, LONG rgb) {
  OnePresParam pp{sizeof(ULONG) * 2 + sizeof(LONG), id, sizeof(LONG), {}};
  std::memcpy(pp.value, &rgb, sizeof rgb);
  return pp;
}

// The box of the pels of a window that differ from a colour, window coordinates
// (inclusive-exclusive); empty when there are none.
inline RECTL InkBox(HWND hwnd, std::uint32_t background) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  RECTL box{swp.cx, swp.cy, 0, 0};
  for (LONG y = 0; y < swp.cy; ++y)
    for (LONG x = 0; x < swp.cx; ++x)
      if (WindowPel(hwnd, x, y) != background) {
        box.xLeft = std::min(box.xLeft, x);
        box.yBottom = std::min(box.yBottom, y);
        box.xRight = std::max(box.xRight, x + 1);
        box.yTop = std::max(box.yTop, y + 1);
      }
  return box;
}

class ControlsFixture : public LogFixture {
 protected:
  static constexpr std::uint32_t kParentColor = 0x3366CC;

  void SetUp() override {
    LogFixture::SetUp();
    Handler() = [this](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT *result) {
      if (hwnd != dialog || msg != WM_PAINT)
        return onMessage ? onMessage(hwnd, msg, mp1, mp2, result) : false;
      RECTL rect;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
      GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
      WinFillRect(hps, &rect, kParentColor);
      WinEndPaint(hps);
      return true;
    };
    dialog = MakeWindow(hab, HWND_DESKTOP, 100, 100, 320, 200);
    PumpMessages(hab);
  }
  void TearDown() override {
    onMessage = nullptr;
    LogFixture::TearDown();
  }

  HWND Control(PCSZ cls, const char *text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, ULONG id,
               PVOID ctlData = nullptr, PVOID presParams = nullptr) {
    return WinCreateWindow(dialog, cls, text, style | WS_VISIBLE, x, y, cx, cy, dialog, HWND_BOTTOM, id,
                           ctlData, presParams);
  }
  HWND Button(ULONG kind, const char *text, ULONG id, LONG y = 20, ULONG style = 0) {
    return Control(WC_BUTTON, text, kind | style, 20, y, 100, 24, id);
  }

 public:  // the input helpers, for tables of cases
  ULONG CheckOf(HWND hwnd) { return SHORT1FROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, MPVOID, MPVOID)); }

  // The owner's WM_COMMAND and WM_CONTROL messages since the log was last cleared, to
  // compare with MatchesSequence.
  MessageLog Notifications() {
    return Select(Log(), [this](const Message &m) {
      return m.hwnd == dialog && (m.msg == WM_COMMAND || m.msg == WM_CONTROL);
    });
  }

  void Press(HWND hwnd, LONG x = 10, LONG y = 10) { Mouse(hwnd, x, y, true); }
  void Release(HWND hwnd, LONG x = 10, LONG y = 10) { Mouse(hwnd, x, y, false); }
  void Move(HWND hwnd, LONG x, LONG y) {
    int sx, sy;
    ScreenPoint(hwnd, x, y, &sx, &sy);
    os2drv::headless::InjectMotion(sx, sy);
    PumpMessages(hab);
  }
  void Mouse(HWND hwnd, LONG x, LONG y, bool down) {
    int sx, sy;
    ScreenPoint(hwnd, x, y, &sx, &sy);
    os2drv::headless::InjectButton(1, down, sx, sy);
    PumpMessages(hab);
  }
  void Space(HWND hwnd) {
    WinSetFocus(HWND_DESKTOP, hwnd);
    os2drv::headless::InjectKey(os2drv::Key::Space, ' ');
    PumpMessages(hab);
  }

  HWND dialog = NULLHANDLE;
  std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT *)> onMessage;
};

}  // namespace pmtest
