/*
 * Compares a recorded message log with a list of expected rows and explains the first difference
 * in readable form. MatchesSequence walks both lists with Fits, which checks only the fields that
 * a row's flags select, and the Describe functions turn rows and messages into the text of a
 * failure. Select narrows a log beforehand, so that a test can compare one window or one range of
 * messages.
 */
#include "tests/support/message_sequence.h"

#include <cstdint>
#include <cstdio>

namespace pmtest {

namespace {

struct Name {
  ULONG msg;
  const char *name;
};

// Pairs a constant with its own spelling, so the table cannot show a name that differs from the
// identifier.
#define NAME(m) \
  { m, #m }
constexpr Name kNames[] = {
    NAME(WM_NULL),
    NAME(WM_CREATE),
    NAME(WM_DESTROY),
    NAME(WM_ENABLE),
    NAME(WM_SHOW),
    NAME(WM_MOVE),
    NAME(WM_SIZE),
    NAME(WM_ADJUSTWINDOWPOS),
    NAME(WM_SETWINDOWPARAMS),
    NAME(WM_QUERYWINDOWPARAMS),
    NAME(WM_ACTIVATE),
    NAME(WM_SETFOCUS),
    NAME(WM_COMMAND),
    NAME(WM_SYSCOMMAND),
    NAME(WM_HELP),
    NAME(WM_PAINT),
    NAME(WM_TIMER),
    NAME(WM_CLOSE),
    NAME(WM_QUIT),
    NAME(WM_CONTROL),
    NAME(WM_PRESPARAMCHANGED),
    NAME(WM_INITDLG),
    NAME(WM_TRACKFRAME),
    NAME(WM_HITTEST),
    NAME(WM_QUERYDLGCODE),
    NAME(WM_MATCHMNEMONIC),
    NAME(WM_MOUSEMOVE),
    NAME(WM_BUTTON1DOWN),
    NAME(WM_BUTTON1UP),
    NAME(WM_BUTTON1DBLCLK),
    NAME(WM_BUTTON2DOWN),
    NAME(WM_BUTTON2UP),
    NAME(WM_BUTTON2DBLCLK),
    NAME(WM_BUTTON3DOWN),
    NAME(WM_BUTTON3UP),
    NAME(WM_BUTTON3DBLCLK),
    NAME(WM_CHAR),
    NAME(BM_CLICK),
    NAME(BM_QUERYCHECKINDEX),
    NAME(BM_QUERYHILITE),
    NAME(BM_SETHILITE),
    NAME(BM_QUERYCHECK),
    NAME(BM_SETCHECK),
    NAME(BM_SETDEFAULT),
};
#undef NAME

std::string Hex(std::uintptr_t v) {
  // The longest 64-bit value needs 19 bytes: the prefix, 16 digits and the terminator. Zero prints
  // as plain 0, since the # flag adds no prefix to it.
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%#lx", static_cast<unsigned long>(v));
  return buffer;
}

std::uintptr_t Bits(MPARAM mp) { return reinterpret_cast<std::uintptr_t>(mp); }

// The masks all, low and high pick the flag bits of one parameter, so the same code serves mp1 and
// mp2. With only the low bit set, 0x00050001 fits 0x00090001, because both low halves are 1. With
// none of the bits set, any value fits.
bool SameParam(MPARAM actual, MPARAM expected, unsigned flags, unsigned all, unsigned low, unsigned high) {
  if ((flags & all) && Bits(actual) != Bits(expected)) return false;
  if ((flags & low) && SHORT1FROMMP(actual) != SHORT1FROMMP(expected)) return false;
  if ((flags & high) && SHORT2FROMMP(actual) != SHORT2FROMMP(expected)) return false;
  return true;
}

// A row as a line of the dump: the fields that count, "*" for the others.
std::string DescribeRow(const Expected &row) {
  auto param = [&](MPARAM mp, unsigned all, unsigned low, unsigned high) -> std::string {
    if (row.flags & all) return Hex(Bits(mp));
    // Both halves count but not the bits above them, so the value is cut to 32 bits.
    if ((row.flags & low) && (row.flags & high)) return Hex(Bits(mp) & 0xFFFFFFFFu);
    if (row.flags & low) return "low " + Hex(SHORT1FROMMP(mp));
    if (row.flags & high) return "high " + Hex(SHORT2FROMMP(mp));
    return "*";
  };
  std::string out = (row.flags & kWindow) ? "hwnd " + Hex(row.hwnd) : "hwnd *";
  out += " " + MessageName(row.msg) + " mp1 " + param(row.mp1, kMp1, kMp1Low, kMp1High) + " mp2 " +
         param(row.mp2, kMp2, kMp2Low, kMp2High);
  if (row.flags & kOptional) out += " (optional)";
  return out;
}

std::string DescribeRows(std::span<const Expected> rows) {
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i)
    out += "  " + std::to_string(i) + ": " + DescribeRow(rows[i]) + "\n";
  return out.empty() ? "  (none)\n" : out;
}

}  // namespace

std::string MessageName(ULONG msg) {
  for (const Name &n : kNames)
    if (n.msg == msg) return n.name;
  // Reached only when the table has no name: WM_USER + 5 gives "WM_USER+5", and an unknown lower
  // number is printed in hex.
  if (msg >= WM_USER) return "WM_USER+" + std::to_string(msg - WM_USER);
  return Hex(msg);
}

std::string Describe(const Message &m) {
  return "hwnd " + Hex(m.hwnd) + " " + MessageName(m.msg) + " mp1 " + Hex(Bits(m.mp1)) + " mp2 " +
         Hex(Bits(m.mp2));
}

std::string Describe(const MessageLog &log) {
  std::string out;
  for (std::size_t i = 0; i < log.size(); ++i)
    out += "  " + std::to_string(i) + ": " + Describe(log[i]) + "\n";
  return out.empty() ? "  (none)\n" : out;
}

bool Fits(const Message &actual, const Expected &row) {
  if (actual.msg != row.msg) return false;
  if ((row.flags & kWindow) && actual.hwnd != row.hwnd) return false;
  return SameParam(actual.mp1, row.mp1, row.flags, kMp1, kMp1Low, kMp1High) &&
         SameParam(actual.mp2, row.mp2, row.flags, kMp2, kMp2Low, kMp2High);
}

::testing::AssertionResult MatchesSequence(const MessageLog &actual, std::span<const Expected> rows) {
  // Here a is the next unmatched message and r the current row. Each pass moves r on or stops with
  // a fault, so the loop ends.
  std::size_t a = 0, r = 0;
  std::string fault;
  while (r < rows.size()) {
    // A fitting row takes its message at once and is not reconsidered. An optional WM_PAINT row
    // before a required one uses up a single WM_PAINT, and the required row is then reported as
    // missing.
    if (a < actual.size() && Fits(actual[a], rows[r])) {
      ++a, ++r;
    } else if (rows[r].flags & kOptional) {
      // Only the row is skipped. With an optional WM_MOVE row before a WM_SIZE row, a log of just
      // WM_SIZE still matches.
      ++r;
    } else {
      fault =
          "row " + std::to_string(r) + " (" + DescribeRow(rows[r]) + ") " +
          (a < actual.size() ? "does not fit message " + std::to_string(a) + " (" + Describe(actual[a]) + ")"
                             : "is missing: the sequence ended");
      break;
    }
  }
  // All rows are used up here, so a message left over is an error too; an empty list of rows
  // matches only an empty log.
  if (fault.empty() && a < actual.size())
    fault = "message " + std::to_string(a) + " (" + Describe(actual[a]) + ") is more than the rows expect";
  if (fault.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fault << "\nexpected:\n"
                                       << DescribeRows(rows) << "actual:\n"
                                       << Describe(actual);
}

MessageLog Select(const MessageLog &log, const std::function<bool(const Message &)> &keep) {
  MessageLog out;
  for (const Message &m : log)
    if (keep(m)) out.push_back(m);
  return out;
}

MessageLog Select(const MessageLog &log, HWND hwnd, ULONG first, ULONG last) {
  return Select(log, [&](const Message &m) {
    // NULLHANDLE stands for every window, and both ends of the range are included. A first above
    // last selects nothing.
    return (hwnd == NULLHANDLE || m.hwnd == hwnd) && m.msg >= first && m.msg <= last;
  });
}

}  // namespace pmtest
