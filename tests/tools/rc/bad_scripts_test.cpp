// The resource compiler refuses every faulty script or picture with the file, the line and
// what is wrong, and the build stops on it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "emit_tables.h"
#include "script_parser.h"
#include "tests/support/doscalls_temp_folder.h"

namespace {

// A small picture of two palette colours, and one with a colour outside the palette.
constexpr char kGoodXpm[] =
    "/* XPM */\nstatic char *p[] = {\n\"2 2 2 1\",\n\". c #CCCCCC\",\n\"# c "
    "#000000\",\n\".#\",\n\"#.\"\n};\n";

// One fault and the exact diagnostic it must give. The what text only labels a failed check; the
// script is handed over as a string and never written to the folder.
struct BadCase {
  const char *what;
  std::string script;
  std::string picture;   // written as p.xpm beside the script when not empty
  std::string expected;  // "FILE:LINE: message"; FILE is bad.rc or p.xpm
};

// A dialog whose one control line is given.
std::string WithControl(const std::string &line) {
  return "DLGTEMPLATE 7\nBEGIN\n  DIALOG \"D\", 7, 0, 0, 50, 50, FS_DLGBORDER\n  BEGIN\n    " + line +
         "\n  END\nEND\n";
}

std::string Xpm(const std::string &values, const std::string &colours, const std::string &rows) {
  return "/* XPM */\nstatic char *p[] = {\n\"" + values + "\",\n" + colours + rows + "};\n";
}

const std::vector<BadCase> kCases = {
    {"unknown statement", "BITMAP 1 \"p.xpm\"\nICON 2 \"p.xpm\"\n", kGoodXpm,
     "bad.rc:2: expected BITMAP, POINTER, DLGTEMPLATE or MENU, found 'ICON'"},
    {"misspelt style", WithControl("CONTROL \"\", 1, 0, 0, 5, 5, WC_STATIC, SS_TEXT | WS_VISIBEL"), "",
     "bad.rc:5: unknown style name WS_VISIBEL"},
    {"style of another class", WithControl("CONTROL \"\", 1, 0, 0, 5, 5, WC_STATIC, BS_PUSHBUTTON"), "",
     "bad.rc:5: BS_PUSHBUTTON is no style of WC_STATIC"},
    {"two control types", WithControl("CONTROL \"\", 1, 0, 0, 5, 5, WC_STATIC, SS_TEXT | SS_GROUPBOX"), "",
     "bad.rc:5: SS_TEXT and SS_GROUPBOX are two control types; a control has one"},
    {"no control type", WithControl("CONTROL \"\", 1, 0, 0, 5, 5, WC_BUTTON, WS_VISIBLE"), "",
     "bad.rc:5: a WC_BUTTON control needs its type (BS_PUSHBUTTON, BS_USERBUTTON, ...)"},
    {"text alignment on a group box",
     WithControl("CONTROL \"g\", 1, 0, 0, 5, 5, WC_STATIC, SS_GROUPBOX | DT_CENTER"), "",
     "bad.rc:5: DT_CENTER aligns text; it applies to SS_TEXT only"},
    {"unknown class", WithControl("CONTROL \"\", 1, 0, 0, 5, 5, WC_SLIDER, WS_VISIBLE"), "",
     "bad.rc:5: unknown class WC_SLIDER"},
    {"a list style on an entry field",
     WithControl("CONTROL \"\", 1, 0, 0, 5, 5, WC_ENTRYFIELD, LS_MULTIPLESEL"), "",
     "bad.rc:5: LS_MULTIPLESEL is no style of WC_ENTRYFIELD"},
    {"a combination box without its kind",
     WithControl("CONTROL \"\", 1, 0, 0, 5, 5, WC_COMBOBOX, WS_VISIBLE"), "",
     "bad.rc:5: a WC_COMBOBOX control needs its type (CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST)"},
    {"field missing at the end of the line", WithControl("CONTROL \"\", 1, 0, 0, 5, 5, WC_STATIC\n"), "",
     "bad.rc:5: expected ',' before the style, found 'END'"},
    {"a word where a number goes", WithControl("CONTROL \"\", 1, 0, zero, 5, 5, WC_STATIC, SS_TEXT"), "",
     "bad.rc:5: expected y (a number), found 'zero'"},
    {"negative size", WithControl("CONTROL \"\", 1, 0, 0, -5, 5, WC_STATIC, SS_TEXT"), "",
     "bad.rc:5: cx -5 is out of range (0 to 32767)"},
    {"id out of range", WithControl("CONTROL \"\", 70000, 0, 0, 5, 5, WC_STATIC, SS_TEXT"), "",
     "bad.rc:5: control id 70000 is out of range (0 to 65535)"},
    {"text without its quote", WithControl("CONTROL \"Read, 1, 0, 0, 5, 5, WC_STATIC, SS_TEXT"), "",
     "bad.rc:5: text without its closing quote"},
    {"stray character", WithControl("CONTROL \"\"; 1"), "", "bad.rc:5: unexpected character ';'"},
    {"control id twice",
     WithControl("CONTROL \"\", 3, 0, 0, 5, 5, WC_STATIC, SS_TEXT\n    CONTROL \"\", 3, 0, 0, 5, 5, "
                 "WC_STATIC, SS_TEXT"),
     "", "bad.rc:6: control id 3 used twice in dialog 7 (first at line 5)"},
    {"frame flag among the styles",
     "DLGTEMPLATE 7\nBEGIN\n  DIALOG \"D\", 7, 0, 0, 5, 5, FS_DLGBORDER | FCF_TITLEBAR\n", "",
     "bad.rc:3: FCF_TITLEBAR is a frame flag; it goes after the dialog's style, behind a comma"},
    {"style among the frame flags",
     "DLGTEMPLATE 7\nBEGIN\n  DIALOG \"D\", 7, 0, 0, 5, 5, FS_DLGBORDER, WS_VISIBLE\n", "",
     "bad.rc:3: WS_VISIBLE is no frame flag (FCF_*)"},
    {"dialog and template ids differ", "DLGTEMPLATE 7\nBEGIN\n  DIALOG \"D\", 8, 0, 0, 5, 5, FS_DLGBORDER\n",
     "", "bad.rc:3: the dialog's id 8 differs from its DLGTEMPLATE's 7"},
    {"dialog without END", "DLGTEMPLATE 7\nBEGIN\n  DIALOG \"D\", 7, 0, 0, 5, 5, FS_DLGBORDER\n  BEGIN\n", "",
     "bad.rc:5: dialog 7 has no END"},
    {"unknown presentation parameter",
     WithControl("CONTROL \"\", 1, 0, 0, 5, 5, WC_STATIC, SS_TEXT\n    PRESPARAMS PP_FONTSIZE, \"8.Helv\""),
     "", "bad.rc:6: unknown presentation parameter PP_FONTSIZE"},
    {"font given as a number",
     WithControl("CONTROL \"\", 1, 0, 0, 5, 5, WC_STATIC, SS_TEXT\n    PRESPARAMS PP_FONTNAMESIZE, 8"), "",
     "bad.rc:6: expected PP_FONTNAMESIZE's value (a quoted text), found 8"},
    {"colour out of range",
     WithControl(
         "CONTROL \"\", 1, 0, 0, 5, 5, WC_STATIC, SS_TEXT\n    PRESPARAMS PP_FOREGROUNDCOLOR, 0x1000000"),
     "", "bad.rc:6: PP_FOREGROUNDCOLOR's colour 0x1000000 is out of range (0 to 16777215)"},
    {"icon naming no pointer", WithControl("CONTROL \"#100\", 1, 0, 0, 5, 5, WC_STATIC, SS_ICON"), "",
     "bad.rc:5: SS_ICON's text \"#100\" names no POINTER of the script (\"#id\")"},
    {"bitmap id twice", "BITMAP 1 \"p.xpm\"\n\nBITMAP 1 \"p.xpm\"\n", kGoodXpm,
     "bad.rc:3: bitmap 1 defined twice (first at line 1)"},
    {"missing picture", "BITMAP 1 \"missing.xpm\"\n", "",
     "bad.rc:1: cannot read picture 'missing.xpm': No such file or directory"},
    {"not an XPM", "BITMAP 1 \"p.xpm\"\n", "P1\n2 2\n0 1\n1 0\n",
     "p.xpm:1: not an XPM picture: the first line is not /* XPM */"},
    {"colour outside the palette", "BITMAP 1 \"p.xpm\"\n",
     Xpm("2 1 2 1", "\". c #CCCCCC\",\n\"x c #C0C0C0\",\n", "\".x\"\n"),
     "p.xpm:5: colour #C0C0C0 is not in the standard 16-colour palette"},
    {"colour by name", "BITMAP 1 \"p.xpm\"\n", Xpm("1 1 1 1", "\". c grey\",\n", "\".\"\n"),
     "p.xpm:4: colour 'grey' is neither #RRGGBB nor None"},
    {"transparent bitmap", "BITMAP 1 \"p.xpm\"\n", Xpm("1 1 1 1", "\". c None\",\n", "\".\"\n"),
     "p.xpm:4: a bitmap has no transparent colour; None is for pointers"},
    {"pel without a colour", "BITMAP 1 \"p.xpm\"\n", Xpm("2 1 1 1", "\". c #000000\",\n", "\".o\"\n"),
     "p.xpm:5: pel 1 ('o') has no colour line"},
    {"short row", "BITMAP 1 \"p.xpm\"\n", Xpm("3 1 1 1", "\". c #000000\",\n", "\"..\"\n"),
     "p.xpm:5: row of 2 pels where the width is 3"},
    {"rows missing", "BITMAP 1 \"p.xpm\"\n", Xpm("1 2 1 1", "\". c #000000\",\n", "\".\"\n"),
     "p.xpm:5: 1 rows of pels where the values line gives 2"},
    {"a '|' that ends the line with no style after it",
     WithControl("CONTROL \"\", 1, 0, 0, 5, 5, WC_STATIC, SS_TEXT |\n    CONTROL \"\", 2, 0, 0, 5, 5, "
                 "WC_STATIC, SS_TEXT"),
     "", "bad.rc:5: '|' at the end of the line has no item after it (line 6: unknown style name CONTROL)"},
    {"a ',' that ends the line with no class after it",
     WithControl("CONTROL \"\", 1, 0, 0, 5, 5,\n    CONTROL \"\", 2, 0, 0, 5, 5, WC_STATIC, SS_TEXT"), "",
     "bad.rc:5: ',' at the end of the line has no item after it (line 6: unknown class CONTROL)"},
    {"a ',' that ends the line with no size after it",
     WithControl("CONTROL \"\", 1, 0, 0,\n    -5, 5, WC_STATIC, SS_TEXT"), "",
     "bad.rc:5: ',' at the end of the line has no item after it (line 6: cx -5 is out of range (0 to "
     "32767))"},
    {"a picture that is a device", "BITMAP 1 \"/dev/zero\"\n", "",
     "bad.rc:1: cannot read picture '/dev/zero': not a regular file"},
    {"a picture that is a folder", "BITMAP 1 \".\"\n", "",
     "bad.rc:1: cannot read picture '.': not a regular file"},
    {"bad values line", "BITMAP 1 \"p.xpm\"\n", Xpm("1 x 1 1", "\". c #000000\",\n", "\".\"\n"),
     "p.xpm:3: bad values line \"1 x 1 1\" (width and height 1 to 1024, 1 to 64 colours, 1 or 2 characters "
     "per pel)"},
};

}  // namespace

TEST(BadScripts, EachIsRefusedWithItsFileLineAndFault) {
  for (const BadCase &c : kCases) {
    // A new folder for each case keeps one case's p.xpm from being found by the next.
    zarvix_test::TempFolder folder;
    if (!c.picture.empty()) folder.Write("p.xpm", c.picture);
    rc::Script script;
    rc::Diagnostic error;
    // An accepted script ends the test here, as there would be no diagnostic to compare; a wrong
    // message below only marks its case, and the loop goes on.
    ASSERT_FALSE(rc::ParseScript(c.script, "bad.rc", folder.path(), &script, &error)) << c.what;
    // Only the file's name is kept, so the expected text does not depend on where the temporary
    // folder lies.
    std::string file = std::filesystem::path(error.file).filename().string();
    EXPECT_EQ(file + ":" + std::to_string(error.line) + ": " + error.message, c.expected) << c.what;
  }
}

TEST(BadScripts, AGoodScriptBecomesTablesWithTheMacrosOfItsNames) {
  zarvix_test::TempFolder folder;
  folder.Write("p.xpm", kGoodXpm);
  // The POINTER with id 4 has to be there because the control is an SS_ICON whose text "#4" must
  // name a pointer of the script. It uses the same picture as the bitmap, yet only the BITMAP
  // statement may add to script.bitmaps, which is expected to hold one entry.
  std::string text = "POINTER 4 \"p.xpm\"\nBITMAP 9 \"p.xpm\"\n" +
                     WithControl(
                         "CONTROL \"#4\", -1, 1, 2, 3, 4, WC_STATIC, SS_ICON | WS_VISIBLE\n"
                         "    PRESPARAMS PP_FONTNAMESIZE, \"8.Helv\"");
  rc::Script script;
  rc::Diagnostic error;
  ASSERT_TRUE(rc::ParseScript(text, "good.rc", folder.path(), &script, &error)) << error.Text();
  ASSERT_EQ(script.bitmaps.size(), 1u);
  // The picture's rows are ".#" and "#.", with '.' at index 8 and '#' at 0. This order means the
  // top row comes first; bottom row first would give 0, 8, 8, 0.
  EXPECT_EQ(script.bitmaps[0].indices, (std::vector<std::uint8_t>{8, 0, 0, 8}));  // pale grey, black
  ASSERT_EQ(script.dialogs.size(), 1u);
  ASSERT_EQ(script.dialogs[0].controls.size(), 1u);
  // The script's id of -1 is kept as its 16-bit form, 0xFFFF, and so appears as 65535 in the
  // emitted row below.
  EXPECT_EQ(script.dialogs[0].controls[0].id, 0xFFFFu);
  std::string tables = rc::EmitTables(script, "good.rc");
  // The row must carry the class and style by name, as the script wrote them, while positions,
  // sizes and the id are plain numbers. The last field refers to the control's presentation
  // parameters.
  EXPECT_NE(tables.find("{WC_STATIC, SS_ICON | WS_VISIBLE, 1, 2, 3, 4, 65535, \"#4\", kPresParams7_0}"),
            std::string::npos)
      << tables;
  EXPECT_NE(tables.find("os2resProgramResources"), std::string::npos);
}

// The accepted counterpart of the case in kCases where a '|' ends the line: there the next line
// starts with CONTROL, which is no style, while here it starts with WS_VISIBLE and the style
// simply continues. No picture is named, so the folder passed does not matter.
TEST(BadScripts, AStyleGoesOnAfterABarThatEndsTheLine) {
  rc::Script script;
  rc::Diagnostic error;
  EXPECT_TRUE(
      rc::ParseScript(WithControl("CONTROL \"\", 1, 0, 0, 5, 5, WC_STATIC, SS_TEXT |\n      WS_VISIBLE"),
                      "good.rc", ".", &script, &error))
      << error.Text();
}

// A picture is read only when it is a regular file of a source's size: a FIFO is refused
// at once rather than waited on, a file past the limit without reading it all.
TEST(BadScripts, APictureThatIsNoRegularFileOfReasonableSizeIsRefused) {
  zarvix_test::TempFolder folder;
  // Nothing ever opens the FIFO for writing, so a compiler that opened it with an ordinary
  // blocking read would hang this test instead of failing it.
  ASSERT_EQ(mkfifo((folder.path() / "fifo.xpm").c_str(), 0600), 0);
  std::filesystem::path large = folder.Write("large.xpm", "/* XPM */\n");
  // Resizing takes the file one byte past the limit without writing that much data. Its first line
  // is a proper XPM one, so the header cannot be the reason for the refusal.
  std::filesystem::resize_file(large, rc::kMaxSourceBytes + 1);
  const std::pair<const char *, const char *> cases[] = {
      {"BITMAP 1 \"fifo.xpm\"\n", "cannot read picture 'fifo.xpm': not a regular file"},
      {"BITMAP 1 \"large.xpm\"\n", "cannot read picture 'large.xpm': larger than 4 MiB"},
  };
  for (const auto &[text, expected] : cases) {
    rc::Script script;
    rc::Diagnostic error;
    EXPECT_FALSE(rc::ParseScript(text, "bad.rc", folder.path(), &script, &error));
    EXPECT_EQ(error.message, expected);
  }
}

// A message is one line, whole: what the script holds of newlines and NULs shows escaped.
TEST(BadScripts, AMessageIsOneLineWithItsControlCharactersEscaped) {
  // The second script needs its explicit length of 8 (the NUL, six letters and the newline); built
  // from the bare literal, the string would end at the NUL and be empty. The third holds a real
  // tab, which the message must show as a backslash and a t.
  const std::pair<std::string, std::string> cases[] = {
      {"\"two\\nlines\"\n", "bad.rc:1: expected BITMAP, POINTER, DLGTEMPLATE or MENU, found \"two\\nlines\""},
      {std::string("\0BITMAP\n", 8), "bad.rc:1: unexpected character '\\x00'"},
      {"BITMAP 1 \"tab\there.xpm\"\n",
       "bad.rc:1: cannot read picture 'tab\\there.xpm': No such file or directory"},
  };
  for (const auto &[text, expected] : cases) {
    zarvix_test::TempFolder folder;
    rc::Script script;
    rc::Diagnostic error;
    ASSERT_FALSE(rc::ParseScript(text, "bad.rc", folder.path(), &script, &error)) << expected;
    // Text() can be compared directly here: each fault is in the script itself, whose name is
    // passed without a folder.
    EXPECT_EQ(error.Text(), expected);
  }
}

// The compiler as the build runs it: a faulty script fails the step with the message and
// leaves no output behind for the next build to take as done.
TEST(BadScripts, TheCompilerFailsTheBuildStepAndLeavesNoOutput) {
  zarvix_test::TempFolder folder;
  std::filesystem::path script = folder.Write("bad.rc", "BITMAP 1 \"missing.xpm\"\n");
  // The output exists before the run, so its absence afterwards shows that a failing compiler
  // removes an old result, not merely that it writes no new one.
  std::filesystem::path output = folder.Write("out.cpp", "stale");
  std::filesystem::path log = folder.path() / "log";
  // Standard error goes to a file so that the message can be compared afterwards.
  std::string command = std::string(ZARVIX_BINARY_DIR) + "/tools/rc/zarvix_rc " + script.string() + " " +
                        output.string() + " 2>" + log.string();
  int status = std::system(command.c_str());
  // system() returns a wait status, so the exit code can be read only once a normal exit is
  // certain. Asking for exactly 1 also tells a refused script from a compiler that the shell could
  // not find, which gives 127.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The log must hold this one line and nothing else. The script is named by its full path because
  // that is how the command line gave it, while the picture keeps the name written in the script.
  EXPECT_EQ(folder.Read("log"),
            script.string() + ":1: cannot read picture 'missing.xpm': No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(output));
}
