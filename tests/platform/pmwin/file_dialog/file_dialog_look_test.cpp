// What the file dialog looks like: screenshots at scale 1 over a small tree.
#include "tests/platform/pmwin/file_dialog/file_dialog_fixture.h"

namespace pmtest {
namespace {

// Opens the dialog over a few sample files and writes two screenshots to the build folder, one of
// the open form and one with the type list dropped down. The pictures are not compared with
// anything; the test checks only that the list was showing and that the dialog was cancelled.
class FileDialogLook : public FileDialogFixture {};

TEST_F(FileDialogLook, OpenFormScreenshot) {
  Touch(home + "/disks/dos622-1.img");
  Touch(home + "/disks/dos622-2.img");
  Touch(home + "/disks/notes.txt");
  Touch(home + "/disks/Grüße aus Köln.img");
  std::filesystem::create_directories(home + "/disks/older images");
  FILEDLG fd = Run(
      FDS_OPEN_DIALOG, home + "/disks/dos622-1.img",
      [&](HWND dialog) {
        os2drv::headless::Screenshot((std::string(ZARVIX_BINARY_DIR) + "/file_dialog_open.png").c_str());
        // The type filter's list, open over the dialog.
        Key(os2drv::Key::Other, 't', os2drv::ModAlt);
        Key(os2drv::Key::Down, 0, os2drv::ModAlt);
        os2drv::headless::Screenshot(
            (std::string(ZARVIX_BINARY_DIR) + "/file_dialog_filter_list.png").c_str());
        EXPECT_TRUE(LONGFROMMR(WinSendMsg(WinQueryFocus(HWND_DESKTOP), CBM_ISLISTSHOWING, MPVOID, MPVOID)));
        // The first Escape closes the dropped list and the second cancels the dialog, hence
        // DID_CANCEL below.
        Key(os2drv::Key::Escape);
        Key(os2drv::Key::Escape);
      },
      {"Diskette images (*.img *.ima *.vfd *.flp *.dsk *.bin *.xdf)", "All files"},
      "Image file for drive A:");
  EXPECT_EQ(fd.lReturn, DID_CANCEL);
}

}  // namespace
}  // namespace pmtest
