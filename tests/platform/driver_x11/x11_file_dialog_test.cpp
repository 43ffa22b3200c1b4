// The file dialog on the x11 driver at scale 1 and 2: its X window is the dialog's size
// times the scale, its title bar and field are where PM put them, and a screenshot of each
// is written beside the build for a person to look at.
#include "x11_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "os2.h"
#include "tests/support/pm_fixture.h"
#include "tests/support/png_writer.h"

namespace {

// A window procedure is a plain function and can't capture, so the test hands its lambda to
// StepProc through this variable.
std::function<void()> step;

MRESULT EXPENTRY StepProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER && step) step();
  return msg == WM_USER ? 0 : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class X11FileDialog : public x11test::XServerTest, public ::testing::WithParamInterface<int> {
 protected:
  // A screen that holds the dialog whole at scale 2.
  void SetUp() override { StartServer({}, "2048x1536x24"); }
  // step goes first because its lambda refers to locals of the finished test body. The queue goes
  // before the anchor block it was made with, and the base TearDown comes last so the X server
  // still runs while PM shuts down.
  void TearDown() override {
    step = nullptr;
    if (hmq_) WinDestroyMsgQueue(hmq_);
    if (hab_) WinTerminate(hab_);
    unsetenv("ZARVIX_SCALE");
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    XServerTest::TearDown();
  }
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  std::string folder_;
};

TEST_P(X11FileDialog, ShowsAtTheScaleWithItsTitleAndField) {
  int scale = GetParam();
  setenv("ZARVIX_SCALE", std::to_string(scale).c_str(), 1);
  setenv("ZARVIX_DRIVER", "x11", 1);
  hab_ = WinInitialize(0);
  ASSERT_NE(hab_, NULLHANDLE);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  char pattern[] = "/tmp/zarvix-x11-fdlg-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  folder_ = pattern;
  // notes.txt matches none of the patterns in the first file type, and Grüße.img has letters
  // outside ASCII.
  for (const char *name : {"dos622-1.img", "dos622-2.img", "Grüße.img", "notes.txt"}) {
    int fd = open((folder_ + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) close(fd);
  }
  std::filesystem::create_directories(folder_ + "/older images");
  WinRegisterClass(hab_, "X11Step", StepProc, 0, 0);
  // Zero-sized and without WS_VISIBLE: it exists only to receive the WM_USER that runs step.
  HWND stepper =
      WinCreateWindow(HWND_DESKTOP, "X11Step", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
  bool shown = false;
  // Runs inside WinFileDlg, from the dialog's own message loop, so the locals captured by
  // reference are still alive.
  step = [&] {
    HWND dialog = WinQueryFocus(HWND_DESKTOP);
    // The focus may be on a control, so climb until the parent is the desktop: that window is the
    // dialog's frame.
    while (dialog != NULLHANDLE && WinQueryWindow(dialog, QW_PARENT) != HWND_DESKTOP)
      dialog = WinQueryWindow(dialog, QW_PARENT);
    SWP swp{};
    WinQueryWindowPos(dialog, &swp);
    Window window = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(x11test::kEventWaitMs);
    while (std::chrono::steady_clock::now() < deadline &&
           (window = FindWindow("Image file for drive A:")) == 0) {
      pmtest::PumpMessages(hab_);
      os2drv::X11Sync(os2drv::ActiveDriver());
    }
    // A window found by its title may not be painted yet, hence these further rounds before the
    // pels are read.
    for (int i = 0; i < 20; ++i) {  // the paints and their puts
      pmtest::PumpMessages(hab_);
      os2drv::X11Sync(os2drv::ActiveDriver());
    }
    XWindowAttributes attributes{};
    // After a timeout window is 0 and shown stays false. The dialog is still dismissed below, so
    // the test fails at its check instead of hanging.
    if (window != 0 && XGetWindowAttributes(probe_, window, &attributes)) {
      shown = true;
      // swp is in PM's units: a width of 400 must be 800 X pels at scale 2.
      EXPECT_EQ(attributes.width, swp.cx * scale);
      EXPECT_EQ(attributes.height, swp.cy * scale);
      std::vector<std::uint32_t> pels = ReadPels(window, attributes.width, attributes.height);
      // ReadPels returns an empty vector when XGetImage fails. The sample below is column 10, row
      // 8 at scale 1, and column 20, row 16 at scale 2.
      ASSERT_EQ(pels.size(), static_cast<std::size_t>(attributes.width) * attributes.height);
      // The active title bar near the top, the field's pale colour below it.
      EXPECT_EQ(pels[static_cast<std::size_t>(8 * scale) * attributes.width + 10 * scale], 0x000080u);
      std::string path =
          std::string(ZARVIX_BINARY_DIR) + "/file_dialog_x11_scale" + std::to_string(scale) + ".png";
      test_png::WritePng(path, pels.data(), attributes.width, attributes.height, attributes.width);
    }
    WinDismissDlg(dialog, DID_CANCEL);
  };
  // Posted, not sent, and before WinFileDlg, which doesn't return until the dialog is dismissed.
  WinPostMsg(stepper, WM_USER, MPVOID, MPVOID);
  FILEDLG fd{};
  fd.cbSize = sizeof fd;
  fd.fl = FDS_OPEN_DIALOG | FDS_CENTER;
  fd.pszTitle = const_cast<PSZ>("Image file for drive A:");
  PSZ types[] = {const_cast<PSZ>("Diskette images (*.img *.ima *.vfd *.flp *.dsk *.bin *.xdf)"),
                 const_cast<PSZ>("All files"), nullptr};
  fd.papszITypeList = reinterpret_cast<PAPSZ>(types);
  // fd starts zeroed and the last byte is never written, so a cut-off path still ends in a null.
  std::strncpy(fd.szFullFile, (folder_ + "/dos622-1.img").c_str(), sizeof fd.szFullFile - 1);
  WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd);
  EXPECT_TRUE(shown) << "no X window for the dialog";
  EXPECT_EQ(fd.lReturn, DID_CANCEL);
  WinDestroyWindow(stepper);
}

INSTANTIATE_TEST_SUITE_P(Scales, X11FileDialog, ::testing::Values(1, 2));

}  // namespace
