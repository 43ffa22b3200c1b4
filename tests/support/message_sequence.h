// Expected message sequences, in the shape of Wine's message tests: a test records what its
// windows receive (a MessageLog), and compares it with a table of rows, one per message it
// expects. Each row says which of its fields count; a row marked kOptional may be missing.
// On a mismatch the failure names the first row that differs and dumps both sequences.
//
//   const Expected rows[] = {
//       {main, WM_ACTIVATE, kWindow | kMp1, MPFROMSHORT(FALSE)},
//       {button, WM_SETFOCUS, kWindow | kMp1 | kMp2Low, MPFROMHWND(other), MPFROMSHORT(FALSE)},
//       {main, WM_PAINT, kWindow | kOptional},
//   };
//   EXPECT_TRUE(MatchesSequence(Log(), rows)) << "what the step did";
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "os2.h"

namespace pmtest {

// One message as a window procedure received it.
struct Message {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};
using MessageLog = std::vector<Message>;

// Which fields of a row count; the message itself always does.
enum RowFlags : unsigned {
  kWindow = 1u << 0,   // the window
  kMp1 = 1u << 1,      // all of mp1
  kMp2 = 1u << 2,      // all of mp2
  kMp1Low = 1u << 3,   // the low word of mp1 (SHORT1FROMMP)
  kMp1High = 1u << 4,  // the high word of mp1 (SHORT2FROMMP)
  kMp2Low = 1u << 5,
  kMp2High = 1u << 6,
  kOptional = 1u << 7,  // the row may be absent from the actual sequence
};

struct Expected {
  HWND hwnd;
  ULONG msg;
  unsigned flags = kWindow;
  MPARAM mp1 = MPVOID;
  MPARAM mp2 = MPVOID;
};

// Whether one received message fits one row.
bool Fits(const Message &actual, const Expected &row);

// Compares a sequence with the rows, in order: a row that fits the next message takes it;
// an optional row that does not is skipped. Every message must be taken by a row.
::testing::AssertionResult MatchesSequence(const MessageLog &actual, std::span<const Expected> rows);
inline ::testing::AssertionResult MatchesSequence(const MessageLog &actual,
                                                  std::initializer_list<Expected> rows) {
  return MatchesSequence(actual, std::span<const Expected>(rows.begin(), rows.size()));
}

// The messages of a log that a test looks at.
MessageLog Select(const MessageLog &log, const std::function<bool(const Message &)> &keep);
// Those of one window (NULLHANDLE: any) whose number lies in [first, last].
MessageLog Select(const MessageLog &log, HWND hwnd, ULONG first, ULONG last);

// Readable forms for failure messages: "WM_SETFOCUS", or the number where it has no name.
std::string MessageName(ULONG msg);
std::string Describe(const Message &m);
std::string Describe(const MessageLog &log);

}  // namespace pmtest
