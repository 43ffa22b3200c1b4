// WinFileDlg over temporary folder trees: where it starts, what it lists, what OK does
// with the typed name in each form, and the folders it cannot read.
#include <cerrno>

#include "pmwin/file_dialog/file_dialog_ids.h"
#include "pmwin/file_dialog/folder_listing.h"
#include "tests/platform/pmwin/file_dialog/file_dialog_fixture.h"

namespace pmtest {
namespace {

using os2drv::Key;
using namespace os2win::filedlg;

// Checks WinFileDlg from the user's side: each test builds a folder tree, runs the dialog with a
// step that types and presses keys, and reads the controls between keys. Keys are pumped before
// the next line runs, so a check sees the new folder, field or list. A step ends the dialog with
// Escape or with a choice that is accepted, and the returned record is checked afterwards. Message
// boxes are recorded by the headless driver, whose list the tests read to see what was asked or
// refused.
class FileDialog : public FileDialogFixture {
 protected:
  std::string Folder(HWND dialog) { return Text(Item(dialog, kFolderText)); }
  std::string Field(HWND dialog) { return Text(Item(dialog, kFileNameField)); }
  void Enter() { Key(Key::Enter, '\r'); }
};

TEST_F(FileDialog, StartsInTheFileFolderWithTheNameSelectedAndTheFocusInTheField) {
  Touch(root + "/disks/a.img");
  FILEDLG fd = Run(FDS_OPEN_DIALOG, root + "/disks/a.img", [&](HWND dialog) {
    EXPECT_EQ(Folder(dialog), root + "/disks");
    EXPECT_EQ(Field(dialog), "a.img");
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dialog, kFileNameField));
    // EM_QUERYSEL packs the start of the selection in the low half and the end in the high half,
    // so 5 << 16 means 0 to 5, the whole of "a.img".
    EXPECT_EQ(LONGFROMMR(WinSendMsg(Item(dialog, kFileNameField), EM_QUERYSEL, MPVOID, MPVOID)), 5u << 16);
    Enter();
  });
  EXPECT_EQ(fd.lReturn, DID_OK);
  EXPECT_STREQ(fd.szFullFile, (root + "/disks/a.img").c_str());
  EXPECT_EQ(fd.ulFQFCount, 1u);
}

TEST_F(FileDialog, WithoutAFileItStartsAtHomeAndHidesHiddenFiles) {
  Touch(home + "/visible.img");
  Touch(home + "/.hidden.img");
  std::filesystem::create_directories(home + "/.config");
  std::filesystem::create_directories(home + "/Images");
  Run(FDS_OPEN_DIALOG, "", [&](HWND dialog) {
    EXPECT_EQ(Folder(dialog), std::filesystem::canonical(home).string());
    EXPECT_EQ(Items(Item(dialog, kFileList)), (std::vector<std::string>{"visible.img"}));
    // The hidden folder .config is left out as the hidden file is, and ".." comes first.
    EXPECT_EQ(Items(Item(dialog, kFolderList)), (std::vector<std::string>{"..", "Images"}));
    Key(Key::Escape);
  });
}

TEST_F(FileDialog, TypingAPathReplacesTheNameAndEnterChoosesIt) {
  Touch(root + "/a.img");
  Touch(root + "/other disk.img");
  FILEDLG fd = Run(FDS_OPEN_DIALOG, root + "/a.img", [&](HWND) {
    // No clearing is needed, because the starting name is selected and the first character typed
    // replaces it.
    Type("other disk.img");
    Enter();
  });
  EXPECT_EQ(fd.lReturn, DID_OK);
  EXPECT_STREQ(fd.szFullFile, (root + "/other disk.img").c_str());
}

TEST_F(FileDialog, TypingAFolderOrATildePathGoesThere) {
  std::filesystem::create_directories(home + "/images/old");
  std::filesystem::create_directories(root + "/elsewhere");
  Run(FDS_OPEN_DIALOG, root + "/elsewhere/", [&](HWND dialog) {
    EXPECT_EQ(Folder(dialog), root + "/elsewhere");
    Type("~/images");
    Enter();
    EXPECT_EQ(Folder(dialog), home + "/images");
    EXPECT_EQ(Field(dialog), "");
    // A relative path is taken from the folder now shown. From images it goes into old, back out
    // and into old again; the doubled and the trailing slash change nothing.
    Type("old/..//old/");
    Enter();
    EXPECT_EQ(Folder(dialog), home + "/images/old");
    Key(Key::Escape);
  });
}

TEST_F(FileDialog, TheOpenFormRefusesAMissingFileWithABox) {
  Run(FDS_OPEN_DIALOG, root + "/", [&](HWND dialog) {
    Type("nothing.img");
    Enter();
    // The refusal is a recorded box, and the dialog stays open behind it, so the step still has to
    // end it with Escape.
    ASSERT_EQ(os2drv::headless::Boxes().size(), 1u);
    EXPECT_NE(os2drv::headless::Boxes()[0].text.find("does not exist"), std::string::npos);
    EXPECT_TRUE(WinIsWindowVisible(dialog));
    Key(Key::Escape);
  });
}

TEST_F(FileDialog, TheSaveFormTakesANewNameAndAsksBeforeReplacing) {
  Touch(root + "/old.img", "x");
  // The file new.img does not exist yet, so the save form accepts it without a box.
  FILEDLG fresh = Run(FDS_SAVEAS_DIALOG, root + "/new.img", [&](HWND) { Enter(); });
  EXPECT_EQ(fresh.lReturn, DID_OK);
  EXPECT_STREQ(fresh.szFullFile, (root + "/new.img").c_str());
  EXPECT_TRUE(os2drv::headless::Boxes().empty());

  // The box's default answer (Enter) replaces.
  FILEDLG replaced = Run(FDS_SAVEAS_DIALOG, root + "/old.img", [&](HWND) { Enter(); });
  ASSERT_EQ(os2drv::headless::Boxes().size(), 1u);
  EXPECT_NE(os2drv::headless::Boxes()[0].text.find("Replace"), std::string::npos);
  EXPECT_EQ(replaced.lReturn, DID_OK);

  // No keeps the dialog open.
  os2drv::headless::SetAutoAnswer(false);
  os2drv::headless::SetBoxHook(
      [](const os2drv::headless::Box &box) { os2drv::headless::AnswerBox(box, Key::Escape); });
  Run(FDS_SAVEAS_DIALOG, root + "/old.img", [&](HWND dialog) {
    Enter();
    EXPECT_TRUE(WinIsWindowVisible(dialog));
    Key(Key::Escape);
  });
  // The next box only reports an error, so the hook answers it with Enter. The save form accepts a
  // new file name but not a folder that is missing.
  os2drv::headless::SetBoxHook(
      [](const os2drv::headless::Box &box) { os2drv::headless::AnswerBox(box, Key::Enter); });
  Run(FDS_SAVEAS_DIALOG, root + "/", [&](HWND dialog) {
    Type("missing/new.img");
    Enter();
    EXPECT_NE(os2drv::headless::Boxes().back().text.find("folder does not exist"), std::string::npos);
    EXPECT_TRUE(WinIsWindowVisible(dialog));
    Key(Key::Escape);
  });
}

// Root reads every folder whatever its mode, so the refusal comes from the listing's
// seam, as a folder of another user's or a failing disk would give it.
DIR *RefuseLocked(const char *path) {
  // Matches anywhere in the path, so folders below a locked one are refused too. The errno set
  // here is what the dialog's "Permission denied" text comes from.
  if (std::string(path).find("locked") != std::string::npos) {
    errno = EACCES;
    return nullptr;
  }
  return opendir(path);
}

TEST_F(FileDialog, AnUnreadableFolderShowsItsReasonAndKeepsTheLastGoodOne) {
  std::filesystem::create_directories(root + "/locked");
  std::filesystem::create_directories(root + "/gone");
  Touch(root + "/a.img");
  // The call table is shared beyond this test, so opendir is put back after the run.
  ActiveFolderCalls()->openDir = RefuseLocked;
  Run(FDS_OPEN_DIALOG, root + "/a.img", [&](HWND dialog) {
    Type("locked");
    Enter();
    EXPECT_EQ(Folder(dialog), root);
    EXPECT_NE(Text(Item(dialog, kReasonText)).find("Permission denied"), std::string::npos);
    EXPECT_EQ(Items(Item(dialog, kFileList)), (std::vector<std::string>{"a.img"}));
    // A folder that goes while it is listed.
    std::filesystem::remove(root + "/gone");
    HWND folders = Item(dialog, kFolderList);
    std::vector<std::string> items = Items(folders);
    auto at = std::find(items.begin(), items.end(), "gone");
    ASSERT_NE(at, items.end());
    WinSetFocus(HWND_DESKTOP, folders);
    // Selects the row by its index in the list just read, so Enter with the focus on the list
    // opens that folder.
    WinSendMsg(folders, LM_SELECTITEM, MPFROMSHORT(at - items.begin()), MPFROMSHORT(TRUE));
    Enter();
    // A failed move leaves the folder text at root and only changes the reason shown.
    EXPECT_EQ(Folder(dialog), root);
    EXPECT_NE(Text(Item(dialog, kReasonText)).find("does not exist"), std::string::npos);
    Key(Key::Escape);
  });
  // Reached even when the ASSERT in the step fails, since that returns from the lambda only and
  // StepProc then dismisses the dialog.
  ActiveFolderCalls()->openDir = opendir;
}

TEST_F(FileDialog, NamesWithSpacesAndUtf8AndLinksThatLoop) {
  Touch(root + "/Grüße aus Köln.img");
  Touch(root + "/two  spaces .img");
  std::filesystem::create_directory_symlink(".", root + "/loop");
  // The two links point at each other, so neither resolves to a file. They are still listed among
  // the files, while loop, which leads to a folder, is not.
  std::filesystem::create_symlink(root + "/ping", root + "/pong");
  std::filesystem::create_symlink(root + "/pong", root + "/ping");
  FILEDLG fd = Run(FDS_OPEN_DIALOG, root + "/", [&](HWND dialog) {
    EXPECT_EQ(Items(Item(dialog, kFileList)),
              (std::vector<std::string>{"Grüße aus Köln.img", "ping", "pong", "two  spaces .img"}));
    // The link to the folder itself leads back to it, not to a path that grows.
    Type("loop/loop/loop");
    Enter();
    EXPECT_EQ(Folder(dialog), root);
    Type("ping");
    Enter();
    ASSERT_FALSE(os2drv::headless::Boxes().empty());
    EXPECT_NE(os2drv::headless::Boxes().back().text.find("loop"), std::string::npos);
    Type("Grüße aus Köln.img");
    Enter();
  });
  EXPECT_STREQ(fd.szFullFile, (root + "/Grüße aus Köln.img").c_str());
}

TEST_F(FileDialog, TheTypeFilterChoosesWhichFilesShow) {
  Touch(root + "/a.IMG");
  Touch(root + "/b.vfd");
  Touch(root + "/notes.txt");
  Run(FDS_OPEN_DIALOG, root + "/",
      [&](HWND dialog) {
        // The first filter applies from the start, and a.IMG shows that patterns match without
        // regard to case. Down then moves to "All files", which lets notes.txt in.
        EXPECT_EQ(Items(Item(dialog, kFileList)), (std::vector<std::string>{"a.IMG", "b.vfd"}));
        WinSetFocus(HWND_DESKTOP, Item(dialog, kTypeFilter));
        Key(Key::Down);
        EXPECT_EQ(Items(Item(dialog, kFileList)), (std::vector<std::string>{"a.IMG", "b.vfd", "notes.txt"}));
        Key(Key::Escape);
      },
      {"Diskette images (*.img *.ima *.vfd *.flp *.dsk *.bin *.xdf)", "All files"});
}

TEST_F(FileDialog, TheKeyboardAloneReachesEveryPart) {
  std::filesystem::create_directories(root + "/sub");
  Touch(root + "/sub/b.img");
  Touch(root + "/a.img");
  FILEDLG fd = Run(FDS_OPEN_DIALOG, root + "/a.img", [&](HWND dialog) {
    // The focus starts in the name field, so six Tabs pass through the other five controls and
    // come back to it.
    const ULONG order[] = {kFolderList, kFileList, kTypeFilter, DID_OK, DID_CANCEL, kFileNameField};
    for (ULONG id : order) {
      Key(Key::Tab, '\t');
      EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dialog, id)) << "tab to " << id;
    }
    // Alt+O to the folders, down past "..", "~" to "sub", Enter goes in.
    Key(Key::Other, 'o', os2drv::ModAlt);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dialog, kFolderList));
    Type("s");
    Enter();
    EXPECT_EQ(Folder(dialog), root + "/sub");
    // Alt+L to the files, the first is chosen by a letter, Enter chooses it.
    Key(Key::Other, 'l', os2drv::ModAlt);
    Type("b");
    // Choosing a row in the file list puts its name in the field, and Enter then takes that name.
    EXPECT_EQ(Field(dialog), "b.img");
    Enter();
  });
  EXPECT_EQ(fd.lReturn, DID_OK);
  EXPECT_STREQ(fd.szFullFile, (root + "/sub/b.img").c_str());
}

TEST_F(FileDialog, TenThousandFilesAreAllListedAndTypeAheadFindsOne) {
  for (int i = 0; i < 10000; ++i) Touch(root + "/big/file" + std::to_string(i) + ".img");
  Run(FDS_OPEN_DIALOG, root + "/big/", [&](HWND dialog) {
    HWND files = Item(dialog, kFileList);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(files, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 10000u);
    WinSetFocus(HWND_DESKTOP, files);
    // The eight keys must build up one prefix: stopping at "file999" would also fit file999.img,
    // while "file9999" fits a single name.
    Type("file9999");
    EXPECT_EQ(Field(dialog), "file9999.img");
    Key(Key::Escape);
  });
}

TEST_F(FileDialog, ABadRecordIsRefused) {
  FILEDLG fd{};
  // A size of 4 is too small for a FILEDLG, so the call returns NULLHANDLE and leaves the reason
  // in lSRC. With a null pointer there is no record to hold a reason, and only the return value
  // tells.
  fd.cbSize = 4;
  EXPECT_EQ(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd), NULLHANDLE);
  EXPECT_EQ(fd.lSRC, FDS_ERR_BAD_PARAMETER);
  EXPECT_EQ(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr), NULLHANDLE);
}

}  // namespace
}  // namespace pmtest
