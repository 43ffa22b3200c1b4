/*
 * Builds a main window, an options button and the panel for each test, and takes them down again
 * with the global state they use. Button traffic is observed at two points: ButtonProc records
 * parameter messages before passing them on, and MainProc counts the paint notifications that the
 * button sends its owner. The pel readers work on what the windows show, so messages must have
 * been pumped before they are called.
 */
#include "tests/support/display_panel_fixture.h"

#include <cstring>

#include "display/display_state.h"
#include "display/panel.h"
#include "display/surface.h"
#include "resources/resources.h"
#include "tests/support/png_writer.h"

namespace display_test {

std::vector<ButtonParams> buttonParams;
int optionsButtonPaints;

namespace {

HWND optionsButton = NULLHANDLE;
PFNWP buttonClassProc = nullptr;

MRESULT EXPENTRY MainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == ID_OPTIONS_BUTTON && SHORT2FROMMP(mp1) == BN_PAINT) {
    auto *button = static_cast<const USERBUTTON *>(PVOIDFROMMP(mp2));
    // The handle is compared as well as the id, so only notifications naming this fixture's button
    // are counted.
    if (button && button->hwnd == optionsButton) optionsButtonPaints++;
    return 0;
  }
  if (msg == WM_PAINT) {
    RECTL rect;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
    // Switches the presentation space to RGB colours, so that kMainColor is taken as a colour
    // value and not as a table index.
    GpiCreateLogColorTable(hps, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, nullptr);
    WinFillRect(hps, &rect, kMainColor);
    WinEndPaint(hps);
    return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Records the control data of every WM_SETWINDOWPARAMS that the options button gets,
// with the size of the bitmap it carries while the bitmap still exists, then lets the
// button handle it.
MRESULT EXPENTRY ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SETWINDOWPARAMS) {
    ButtonParams seen;
    seen.paintsBefore = optionsButtonPaints;
    auto *params = static_cast<const WNDPARAMS *>(PVOIDFROMMP(mp1));
    seen.fsStatus = params->fsStatus;
    seen.cbCtlData = params->cbCtlData;
    if (params->pCtlData) {
      BTNCDATA data;
      std::memcpy(&data, params->pCtlData, sizeof data);
      seen.cb = data.cb;
      seen.hImage = data.hImage;
      BITMAPINFOHEADER header = {};
      header.cbFix = sizeof header;
      // The size has to be read now, as the sender may delete the bitmap after the message.
      // Without a bitmap, or when the query fails, both sizes stay 0.
      if (data.hImage && GpiQueryBitmapParameters(data.hImage, &header)) {
        seen.imageWidth = header.cx;
        seen.imageHeight = header.cy;
      }
    }
    buttonParams.push_back(seen);
  }
  // Every message goes on to the procedure that WinSubclassWindow returned, so the button behaves
  // as it would without the recording.
  return buttonClassProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void PanelFixture::SetUp() {
  pmtest::PmFixture::SetUp();
  // A fatal assertion in the base SetUp only returns from that function, so the failure has to be
  // checked before going on.
  if (HasFatalFailure()) return;
  ::hab = hab;
  buttonParams.clear();
  optionsButtonPaints = 0;

  // Bitmap 510 of the program's resources: a small two-colour picture.
  static const std::uint32_t palette[16] = {0xC0C0C0, 0x0000FF};
  static std::uint8_t indices[16 * 16];
  // Rows 0 to 7 get colour 0 and rows 8 to 15 colour 1: index 127 is in row 7, index 128 in row 8.
  // The tables are static, so pointers to them stay valid after SetUp returns.
  for (int i = 0; i < 16 * 16; i++) indices[i] = (i / 16 < 8) ? 0 : 1;
  static const os2res::BitmapResource bitmap{BMP_OPTIONS_BUTTON, 16, 16, palette, indices};
  static const os2res::ModuleResources resources{nullptr, 0, &bitmap, 1, nullptr, 0};
  os2res::RegisterModule(NULLHANDLE, &resources);

  ASSERT_TRUE(WinRegisterClass(hab, "PanelTestMain", MainProc, 0, 0));
  hwndMain = WinCreateWindow(HWND_DESKTOP, "PanelTestMain", "", WS_VISIBLE, 100, 100, kMainWidth, kMainHeight,
                             NULLHANDLE, HWND_TOP, 100, nullptr, nullptr);
  ASSERT_NE(hwndMain, NULLHANDLE);
  // The options button as dialog 100 has it: a user button that the main window paints,
  // here beside the panel.
  optionsButton = WinCreateWindow(hwndMain, WC_BUTTON, "", WS_VISIBLE | BS_USERBUTTON, kMainWidth - 16, 2, 14,
                                  8, hwndMain, HWND_TOP, ID_OPTIONS_BUTTON, nullptr, nullptr);
  ASSERT_NE(optionsButton, NULLHANDLE);
  // Subclassing follows creation, so messages sent while the button was being created are not
  // recorded.
  buttonClassProc = WinSubclassWindow(optionsButton, ButtonProc);

  CreateDisplaySurface();
  ASSERT_TRUE(WinRegisterClass(hab, PANEL_CLASS, TextWindowProc, CS_SYNCPAINT | CS_SIZEREDRAW, 0));
  // The panel starts hidden at 1 by 1; the call below sizes, places and shows it in one step.
  hwndPanel = WinCreateWindow(hwndMain, PANEL_CLASS, "", 0, 0, 0, 1, 1, hwndMain, HWND_TOP, ID_PANEL, nullptr,
                              nullptr);
  ASSERT_NE(hwndPanel, NULLHANDLE);
  WinSetWindowPos(hwndPanel, NULLHANDLE, kPanelX, kPanelY, kPanelWidth, kPanelHeight,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  // Handles the messages left by the set-up before the counter is cleared, so that a test counts
  // only its own paints. Entries in buttonParams are not cleared here.
  pmtest::PumpMessages(hab);
  optionsButtonPaints = 0;

  // Ties slot 0 to JobTable[0], the job that Job() hands to the tests.
  WorkerSlots[0].jobIndex = 0;
}

void PanelFixture::TearDown() {
  if (hwndMain) WinDestroyWindow(hwndMain);  // the panel and the button go with it
  hwndMain = hwndPanel = NULLHANDLE;
  ::hab = NULLHANDLE;
  // A bitmap cannot be deleted while it is set in a presentation space, so the space goes first,
  // then its device context, then the bitmap.
  GpiDestroyPS(hpsMem);
  DevCloseDC(hdcMem);
  GpiDeleteBitmap(hbmMem);
  hpsMem = hdcMem = hbmMem = NULLHANDLE;
  // These globals outlive the fixture object; zeroing them keeps one test's fonts, status and jobs
  // out of the next.
  std::memset(fontMatch, 0, sizeof fontMatch);
  std::memset(&DisplayState, 0, sizeof DisplayState);
  std::memset(JobTable, 0, sizeof JobTable);
  std::memset(WorkerSlots, 0, sizeof WorkerSlots);
  os2res::UnregisterModule(NULLHANDLE);
  pmtest::PmFixture::TearDown();
}

std::uint32_t PanelFixture::PanelPel(LONG x, LONG y) const { return pmtest::WindowPel(hwndPanel, x, y); }
std::uint32_t PanelFixture::MainPel(LONG x, LONG y) const { return pmtest::WindowPel(hwndMain, x, y); }

int PanelFixture::CountInPanel(const RECTL &rect, std::uint32_t rgb) const {
  int n = 0;
  for (LONG y = rect.yBottom; y < rect.yTop; y++)
    for (LONG x = rect.xLeft; x < rect.xRight; x++) n += PanelPel(x, y) == rgb;
  return n;
}

void PanelFixture::SavePanel(const std::string &name) const {
  const LONG margin = 4;
  const int width = kPanelWidth + 2 * margin;
  const int height = kPanelHeight + 2 * margin;
  std::vector<std::uint32_t> pels(width * height);
  for (int row = 0; row < height; row++) {
    for (int x = 0; x < width; x++) {
      // Picture rows run downwards while window y runs upwards. With the margin of 4 the picture
      // is 222 by 93: row 0 reads y = 100 and row 92 reads y = 8. Reading through the main window
      // is what makes the frame around the panel available.
      LONG y = kPanelY + kPanelHeight + margin - 1 - row;
      pels[row * width + x] = MainPel(kPanelX - margin + x, y);
    }
  }
  test_png::WritePng(test_png::PicturePath(name), pels.data(), width, height, width);
}

}  // namespace display_test
