// Drag and drop from another program: DM_DRAGOVER, DM_DRAGLEAVE and DM_DROP to the window
// under the pointer, the DRAGINFO they carry, and the answers that go back to the source.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/support/doscalls_temp_folder.h"
#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

namespace headless = os2drv::headless;
using pmtest::Log;
using pmtest::MakeWindow;
using pmtest::Messages;
using pmtest::ScreenPoint;

// Injects drags as another program would make them, and checks both sides: the messages that reach
// the windows, and the answers that return to the source. SetUp builds a top window with two
// children and installs a handler that copies each drag message's record into seen. The handler
// accepts only for the window named by takes, so a test sets that first, then calls Over, then
// injects a drop or a leave and pumps, and at last compares Sequence and QueryDragAnswers.
std::string Str(HSTR h) {
  char buffer[512];
  // The returned count sets the length, so a handle that yields nothing gives an empty string.
  ULONG n = DrgQueryStrName(h, sizeof buffer, buffer);
  return std::string(buffer, n);
}

// What a window saw of one drag message's DRAGINFO.
struct Seen {
  HWND hwnd = NULLHANDLE;
  ULONG msg = 0;
  ULONG count = 0;
  // Names are copied out as strings, because the record and its handles are gone once the message
  // has been handled.
  std::vector<std::string> folders, names;
  std::vector<USHORT> control;
  SHORT x = 0, y = 0;
};

class Drag : public pmtest::LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    top = MakeWindow(hab, HWND_DESKTOP, 100, 100, 240, 200);
    left = MakeWindow(hab, top, 10, 10, 50, 40, 1);
    right = MakeWindow(hab, top, 100, 10, 50, 40, 2);
    // Messages from creating the windows are handled and their log entries dropped before the drag
    // handler goes in.
    pmtest::PumpMessages(hab);
    Log().clear();
    pmtest::Handler() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT *result) {
      if (msg != DM_DRAGOVER && msg != DM_DRAGLEAVE && msg != DM_DROP) return false;
      auto *info = static_cast<PDRAGINFO>(PVOIDFROMMP(mp1));
      Seen s;
      s.hwnd = hwnd;
      s.msg = msg;
      // Access is taken before the record is read and given back by DrgFreeDraginfo below; the
      // values needed later are copied in between.
      EXPECT_TRUE(DrgAccessDraginfo(info));
      s.count = DrgQueryDragitemCount(info);
      s.x = info->xDrop;
      s.y = info->yDrop;
      for (ULONG i = 0; i < s.count; ++i) {
        PDRAGITEM item = DrgQueryDragitemPtr(info, i);
        s.folders.push_back(Str(item->hstrContainerName));
        s.names.push_back(Str(item->hstrSourceName));
        s.control.push_back(item->fsControl);
      }
      // Items are numbered from 0, so the count itself is the first index past the end and must
      // give null.
      EXPECT_EQ(DrgQueryDragitemPtr(info, s.count), nullptr);
      EXPECT_TRUE(DrgFreeDraginfo(info));
      seen.push_back(s);
      // Kept only as an address to ask the Drg calls about later; it must not be read through
      // after the handler returns.
      lastInfo = info;
      // Only DM_DRAGOVER is given an answer here. While takes is NULLHANDLE, each window refuses.
      if (msg == DM_DRAGOVER) *result = MRFROM2SHORT(hwnd == takes ? DOR_DROP : DOR_NEVERDROP, DO_COPY);
      return true;
    };
  }
  // Takes x and y in the window's own coordinates and has ScreenPoint turn them into the driver's.
  // The uris text holds one URI a line, ended by CR LF.
  void Over(HWND hwnd, LONG x, LONG y, const std::string &uris) {
    int sx, sy;
    ScreenPoint(hwnd, x, y, &sx, &sy);
    headless::InjectDragOver(sx, sy, uris);
    pmtest::PumpMessages(hab);
  }
  std::vector<std::pair<HWND, ULONG>> Sequence() {
    std::vector<std::pair<HWND, ULONG>> out;
    for (const Seen &s : seen) out.emplace_back(s.hwnd, s.msg);
    return out;
  }
  HWND top = NULLHANDLE, left = NULLHANDLE, right = NULLHANDLE, takes = NULLHANDLE;
  std::vector<Seen> seen;
  PDRAGINFO lastInfo = nullptr;
};

TEST_F(Drag, AWindowThatTakesTheFilesGetsTheDropAndTheSourceHearsSo) {
  takes = left;
  Over(left, 5, 6, "file:///home/u/disk%201.img\r\n");
  Over(left, 7, 6, "file:///home/u/disk%201.img\r\n");
  headless::InjectDrop();
  pmtest::PumpMessages(hab);
  using P = std::pair<HWND, ULONG>;
  EXPECT_EQ(Sequence(), (std::vector<P>{{left, DM_DRAGOVER}, {left, DM_DRAGOVER}, {left, DM_DROP}}));
  ASSERT_EQ(seen.back().count, 1u);
  EXPECT_EQ(seen.back().folders[0], "/home/u/");
  EXPECT_EQ(seen.back().names[0], "disk 1.img");
  // The child left sits at (10, 10) in top, so its (7, 6) is top's (17, 16). Mapping from top to
  // the desktop then gives the coordinates that xDrop and yDrop carry.
  POINTL p{17, 16};  // left's (7, 6) on the desktop
  WinMapWindowPoints(top, HWND_DESKTOP, &p, 1);
  EXPECT_EQ(seen.back().x, p.x);
  EXPECT_EQ(seen.back().y, p.y);
  auto answers = headless::QueryDragAnswers();
  // Two moves gave two status answers; the drop is reported through finished and dropAccepted
  // instead.
  EXPECT_EQ(answers.statusCount, 2);
  EXPECT_TRUE(answers.accepted);
  EXPECT_TRUE(answers.finished);
  EXPECT_TRUE(answers.dropAccepted);
  // The record was the message's only: gone once it was handled.
  EXPECT_FALSE(DrgAccessDraginfo(lastInfo));
  EXPECT_EQ(DrgQueryDragitemCount(lastInfo), 0u);
}

TEST_F(Drag, ARefusedDropIsALeaveAndTheSourceHearsItWasNotTaken) {
  Over(right, 5, 5, "file:///a.img\r\n");
  EXPECT_FALSE(headless::QueryDragAnswers().accepted);
  headless::InjectDrop();
  pmtest::PumpMessages(hab);
  using P = std::pair<HWND, ULONG>;
  // Since the last DM_DRAGOVER was refused, the drop reaches the window as DM_DRAGLEAVE and no
  // DM_DROP is sent.
  EXPECT_EQ(Sequence(), (std::vector<P>{{right, DM_DRAGOVER}, {right, DM_DRAGLEAVE}}));
  auto answers = headless::QueryDragAnswers();
  EXPECT_TRUE(answers.finished);
  EXPECT_FALSE(answers.dropAccepted);
}

TEST_F(Drag, MovingToAnotherWindowLeavesTheFirstAndLeavingTheScreenLeavesTheLast) {
  takes = right;
  Over(left, 5, 5, "file:///a.img\r\n");
  Over(right, 5, 5, "file:///a.img\r\n");
  EXPECT_TRUE(headless::QueryDragAnswers().accepted);
  // The children end at x 60 and x 150, so (200, 150) lies on top alone.
  Over(top, 200, 150, "file:///a.img\r\n");  // the top window itself, which refuses
  EXPECT_FALSE(headless::QueryDragAnswers().accepted);
  headless::InjectDragLeave();
  pmtest::PumpMessages(hab);
  using P = std::pair<HWND, ULONG>;
  // The old window's leave comes before the new window's first DM_DRAGOVER, so at most one window
  // has the drag at a time.
  EXPECT_EQ(Sequence(), (std::vector<P>{{left, DM_DRAGOVER},
                                        {left, DM_DRAGLEAVE},
                                        {right, DM_DRAGOVER},
                                        {right, DM_DRAGLEAVE},
                                        {top, DM_DRAGOVER},
                                        {top, DM_DRAGLEAVE}}));
}

TEST_F(Drag, OnlyLocalFilesAreOfferedAndAFolderIsMarkedAsOne) {
  zarvix_test::TempFolder folder;
  std::string dir = (folder.path() / "sub").string();
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  // Of the four URIs, the http one and the one naming another host are left out, which leaves two
  // items. The folder's trailing slash is not part of its name, so folder and name joined give dir
  // exactly.
  Over(left, 5, 5,
       "http://example.com/x.img\r\nfile://elsewhere.example/y.img\r\nfile://" + dir +
           "/\r\nfile:///z.img\r\n");
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_EQ(seen[0].count, 2u);
  EXPECT_EQ(seen[0].folders[0] + seen[0].names[0], dir);
  EXPECT_EQ(seen[0].control[0], DC_CONTAINER);
  EXPECT_EQ(seen[0].names[1], "z.img");
  EXPECT_EQ(seen[0].control[1], 0);
}

TEST_F(Drag, AWindowDisabledByAModalOneTakesNoDrag) {
  takes = left;
  // Disabling the parent is enough to shut out its child left, though takes would have it accept.
  // The source still gets one status answer, a refusal.
  WinEnableWindow(top, FALSE);
  Over(left, 5, 5, "file:///a.img\r\n");
  headless::InjectDrop();
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(seen.empty());
  auto answers = headless::QueryDragAnswers();
  EXPECT_EQ(answers.statusCount, 1);
  EXPECT_FALSE(answers.accepted);
  EXPECT_FALSE(answers.dropAccepted);
}

TEST(DragCalls, UnknownRecordsAndHandlesGiveNothing) {
  // A record on the stack that did not come from a drag message must be turned down, as must the
  // made-up string handle 12345.
  DRAGINFO made{};
  EXPECT_FALSE(DrgAccessDraginfo(&made));
  EXPECT_FALSE(DrgFreeDraginfo(nullptr));
  EXPECT_EQ(DrgQueryDragitemPtr(&made, 0), nullptr);
  char buffer[8] = "x";
  EXPECT_EQ(DrgQueryStrName(12345, sizeof buffer, buffer), 0u);
  EXPECT_EQ(DrgQueryStrNameLen(12345), 0u);
}

}  // namespace
