// The panel on a machine without fonts (see no_fonts_test.cpp for the configuration): the
// texts fall back to the default font and everything still paints.
#include <gtest/gtest.h>

#include "display/display_state.h"
#include "display/figures.h"
#include "display/surface.h"
#include "tests/support/display_panel_fixture.h"

using namespace display_test;

namespace {

using NoFontsPanel = PanelFixture;

TEST_F(NoFontsPanel, ThePanelStillPaintsWithTheDefaultFont) {
  ASSERT_EQ(fontMatch[FONT_FACE_HELV][FONT_SIZE_8], 0);
  WinInvalidateRect(hwndPanel, nullptr, FALSE);
  EXPECT_GT(CountInPanel({0, 61, kPanelWidth, kPanelHeight}, 0xFFFF00), 20) << "the title";
  EXPECT_GT(CountInPanel({88, 3, 106, 20}, SEGMENT_LIT), 5) << "hd";
  EXPECT_GT(CountInPanel({108, 3, 150, 20}, SEGMENT_LIT), 10) << "track";
  EXPECT_EQ(PanelPel(17, 24), (std::uint32_t)SEGMENT_DIM) << "the hundreds digit's middle bar";
  EXPECT_EQ(PanelPel(28, 14), (std::uint32_t)SEGMENT_LIT) << "the hundreds digit's 0";
  SavePanel("panel_no_fonts.png");

  Job().state = JOB_FORMATTING;
  Job().drive = 'A';
  ShowJobStatus(0);
  EXPECT_GT(CountInPanel({0, 61, kPanelWidth, kPanelHeight}, 0xFF0000), 20);
  SavePanel("panel_no_fonts_formatting.png");
}

}  // namespace
