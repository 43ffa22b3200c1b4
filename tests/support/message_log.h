// A window class for conformance tests that records every message its windows receive,
// and hands them on to WinDefWindowProc unless a test says otherwise. The record is a
// MessageLog for the sequence harness (message_sequence.h).
#pragma once

#include <functional>
#include <vector>

#include "os2.h"
#include "tests/support/message_sequence.h"
#include "tests/support/pm_fixture.h"

namespace pmtest {

inline MessageLog &Log() {
  static MessageLog log;
  return log;
}

// Called for each message before the default; a handler that returns true has handled it.
inline std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT *)> &Handler() {
  static std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT *)> handler;
  return handler;
}

inline MRESULT EXPENTRY LoggingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Log().push_back({hwnd, msg, mp1, mp2});
  MRESULT result = 0;
  if (Handler() && Handler()(hwnd, msg, mp1, mp2, &result)) return result;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The messages of the log in the given range, in order.
inline std::vector<ULONG> Messages(HWND hwnd, ULONG first = 0, ULONG last = 0xFFFFFFFF) {
  std::vector<ULONG> out;
  for (const Message &m : Select(Log(), hwnd, first, last)) out.push_back(m.msg);
  return out;
}

inline void ResetLog() {
  Log().clear();
  Handler() = nullptr;
}

// PM up, with the log empty and no handler at the start and the end of each test; the
// handler goes first at the end, so that it does not see the teardown's messages.
class LogFixture : public PmFixture {
 protected:
  void SetUp() override {
    PmFixture::SetUp();
    ResetLog();
  }
  void TearDown() override {
    ResetLog();
    PmFixture::TearDown();
  }
};

constexpr const char *kLogClass = "TestLogging";

inline HWND MakeWindow(HAB hab, HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG id = 0,
                       ULONG style = WS_VISIBLE, const char *cls = kLogClass) {
  WinRegisterClass(hab, kLogClass, LoggingProc, 0, 16);
  return WinCreateWindow(parent, cls, "", style, x, y, cx, cy, parent == HWND_DESKTOP ? NULLHANDLE : parent,
                         HWND_TOP, id, nullptr, nullptr);
}

}  // namespace pmtest
