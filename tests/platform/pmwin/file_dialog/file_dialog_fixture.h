// The file dialog on the headless driver over a temporary folder tree: HOME points into
// the tree, and Run calls WinFileDlg with a step that runs inside the dialog's own loop,
// where it presses keys and looks at the controls, and ends the dialog.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/pm_fixture.h"

namespace pmtest {

// Runs WinFileDlg, which does not return until the dialog ends, and lets a test act while it is
// open. Run stores the test's step in a static and posts WM_USER to a hidden helper window; the
// dialog's own loop delivers that message to StepProc, which finds the dialog, paints it and calls
// the step. The step must end the dialog, after which Run hands back the filled FILEDLG. SetUp
// makes a fresh temporary tree with HOME inside it, and TearDown removes the tree and sets HOME
// again.
class FileDialogFixture : public PmFixture {
 protected:
  void SetUp() override {
    PmFixture::SetUp();
    char pattern[] = "/tmp/zarvix-fdlg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    home = root + "/home";
    std::filesystem::create_directories(home);
    const char *old = getenv("HOME");
    savedHome = old != nullptr ? old : "";
    setenv("HOME", home.c_str(), 1);
    WinRegisterClass(hab, "FileDialogStep", StepProc, 0, 0);
    // StepProc is static and has no fixture to ask, so the anchor block it pumps with is passed
    // through a static.
    StepHab() = hab;
    stepper = WinCreateWindow(HWND_DESKTOP, "FileDialogStep", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                              nullptr, nullptr);
  }
  void TearDown() override {
    if (stepper != NULLHANDLE) WinDestroyWindow(stepper);
    setenv("HOME", savedHome.c_str(), 1);
    std::error_code ignored;
    // The owner gets full rights on the root again so that remove_all can work in it. Errors go to
    // ignored, so cleanup throws nothing for them.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(root, ignored);
    PmFixture::TearDown();
  }

  // Makes missing parent folders and empties a file that already exists. A failed open is not
  // reported, so it shows only in the checks that follow.
  static void Touch(const std::string &path, const std::string &content = "") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      if (!content.empty() && write(fd, content.data(), content.size()) < 0) {
      }
      close(fd);
    }
  }

  // Runs the dialog; step gets the dialog's frame once it shows, and must end it.
  FILEDLG Run(ULONG fl, const std::string &start, std::function<void(HWND)> step,
              std::vector<const char *> filters = {}, const char *title = nullptr) {
    FILEDLG fd{};
    fd.cbSize = sizeof fd;
    fd.fl = fl | FDS_CENTER;
    fd.pszTitle = const_cast<PSZ>(title);
    std::vector<PSZ> list;
    for (const char *f : filters) list.push_back(const_cast<PSZ>(f));
    // The null entry ends the list. With no filters the pointer stays null from the zeroed record,
    // and list must live until WinFileDlg returns.
    list.push_back(nullptr);
    if (!filters.empty()) fd.papszITypeList = reinterpret_cast<PAPSZ>(list.data());
    // Copying at most size minus one leaves the zeroed last byte as terminator, even for an
    // overlong path.
    std::strncpy(fd.szFullFile, start.c_str(), sizeof fd.szFullFile - 1);
    Step() = std::move(step);
    // Posted before the call, because WinFileDlg blocks; the message waits in the queue until the
    // dialog's loop takes it.
    WinPostMsg(stepper, WM_USER, MPVOID, MPVOID);
    returned = WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd);
    // Clearing the step drops its references to the test's locals, and StepProc then treats
    // WM_USER as an ordinary message.
    Step() = nullptr;
    return fd;
  }

  // The dialog's item, and its text.
  static HWND Item(HWND dialog, ULONG id) { return WinWindowFromID(dialog, id); }
  static std::string Text(HWND hwnd) {
    char buffer[1024] = {};
    WinQueryWindowText(hwnd, sizeof buffer, buffer);
    return buffer;
  }
  static std::vector<std::string> Items(HWND list) {
    std::vector<std::string> out;
    LONG n = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (LONG i = 0; i < n; ++i) {
      char buffer[512] = {};
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buffer), MPFROMP(buffer));
      out.push_back(buffer);
    }
    return out;
  }

  void Key(os2drv::Key key, std::uint32_t ch = 0, std::uint32_t modifiers = 0) {
    os2drv::headless::InjectKey(key, ch, modifiers);
    PumpMessages(hab);
  }
  // Each character of UTF-8 text as the keyboard gives it: one code point a key.
  void Type(const std::string &text) {
    for (std::size_t at = 0; at < text.size();) {
      auto c = static_cast<unsigned char>(text[at]);
      // The lead byte gives the length n, and the mask 0x7F >> n keeps its payload bits. For ü,
      // bytes C3 BC: n is 2, C3 & 1F is 3, and 3 << 6 joined with 3C gives U+00FC. The text must
      // hold whole, valid sequences.
      std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
      for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (text[at + i] & 0x3F);
      Key(os2drv::Key::Other, cp);
      at += n;
    }
  }

  std::string root, home, savedHome;
  HWND stepper = NULLHANDLE;
  HWND returned = NULLHANDLE;

 private:
  static std::function<void(HWND)> &Step() {
    static std::function<void(HWND)> step;
    return step;
  }
  // Climbs from the focus window through its parents to the one directly under the desktop, which
  // is the dialog's frame. Without a focus window the result is NULLHANDLE.
  static HWND DialogShown() {
    HWND w = WinQueryFocus(HWND_DESKTOP);
    while (w != NULLHANDLE && WinQueryWindow(w, QW_PARENT) != HWND_DESKTOP) w = WinQueryWindow(w, QW_PARENT);
    return w;
  }
  static MRESULT EXPENTRY StepProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_USER || !Step()) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    HWND dialog = DialogShown();
    auto step = Step();
    PumpMessages(StepHab());  // the first paint
    step(dialog);
    // A dialog left open would keep Run waiting for good, so the failure is noted and the dialog
    // is dismissed.
    if (WinIsWindowVisible(dialog)) {
      ADD_FAILURE() << "the step left the dialog open";
      WinDismissDlg(dialog, DID_CANCEL);
    }
    return 0;
  }
  static HAB &StepHab() {
    static HAB hab = NULLHANDLE;
    return hab;
  }
};

}  // namespace pmtest
