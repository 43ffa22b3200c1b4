// The switch list belongs to the main thread: an entry asked for elsewhere is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

using SwitchListThreads = pmtest::PmFixture;

TEST_F(SwitchListThreads, AnEntryFromAnotherThreadIsRefused) {
  SWCNTRL entry{};
  entry.hwnd = pmtest::MakeWindow(hab, HWND_DESKTOP, 100, 100, 240, 200);
  std::strcpy(entry.szSwtitle, "Zarvix");
  HSWITCH fromThread = 1;
  std::thread other([&] { fromThread = WinCreateSwitchEntry(hab, &entry); });
  other.join();
  EXPECT_EQ(fromThread, NULLHANDLE);
  EXPECT_NE(WinCreateSwitchEntry(hab, &entry), NULLHANDLE);
}

}  // namespace
