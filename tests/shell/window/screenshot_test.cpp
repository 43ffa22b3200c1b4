// The software centre's screenshot (shell/packaging/screenshot.png): the main window in
// the middle of a read, at scale 2, as the program draws it. When the drawing changes,
// the test fails and leaves the new picture as screenshot.actual.png beside it; look at
// it, and copy it over screenshot.png when it is right.
#include <gtest/gtest.h>

#include <cstring>

#include "display/display_state.h"
#include "display/panel.h"
#include "tests/support/pm_fixture.h"
#include "tests/support/reference_picture.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

using Screenshot = ShellFixture;

refpic::Picture Enlarged(const refpic::Picture &picture, int scale) {
  refpic::Picture big;
  big.width = picture.width * scale;
  big.height = picture.height * scale;
  big.pels.resize(static_cast<std::size_t>(big.width) * big.height);
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x)
      big.pels[static_cast<std::size_t>(y) * big.width + x] =
          picture.pels[static_cast<std::size_t>(y / scale) * picture.width + x / scale];
  return big;
}

TEST_F(Screenshot, MainWindowReadingMatchesThePackagedScreenshot) {
  Start();
  std::strcpy(DisplayState.statusText, "drive A: reading");
  std::strcpy(DisplayState.percentText, "42");
  DisplayState.headNumber = 1;
  DisplayState.trackNumber = 33;
  DisplayState.textColor = 0xFFFF00;
  WinInvalidateRect(hwndPanel, NULL, FALSE);
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(refpic::MatchesReference("../shell/packaging/screenshot.png",
                                       Enlarged(refpic::WindowPicture(hwndMain), 2)));
}

}  // namespace
}  // namespace shelltest
