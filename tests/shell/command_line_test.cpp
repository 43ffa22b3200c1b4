// The command line: what each form asks for, the texts of --help, --version and of a bad
// command line, and the drives it names reaching the drive table.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "doscalls/drives/drive_table.h"
#include "shell/command_line.h"
#include "tests/support/drive_fixture.h"

namespace {

// Feeds word lists to ParseCommandLine and checks the result code, the exit code, the drive paths
// and what was printed. Parse does one such run and packs everything into a Parsed, which the
// table-driven tests compare row by row. The last test calls the parser itself, because it needs
// the COMMANDLINE afterwards: it hands that to ApplyCommandLineDrives and then opens the drives
// with DosOpen. It so follows a path from the word on the command line to the medium, and has to
// parse, apply and open in that order.
struct Parsed {
  ULONG result;
  int exitCode;
  std::string driveA, driveB;  // "-" for none
  std::string out, err;
};

// The words are taken by value, since the program name is put in front as argv[0] and argv needs
// writable characters. The pointers in argv lead into these strings, so the list must not change
// once argv is filled.
Parsed Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "zarvix");
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(w.data());
  // The closing null is not counted in argc: for {"-x"} argc is 2 while argv has three entries.
  argv.push_back(nullptr);
  COMMANDLINE line;
  Parsed p;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  p.result = ParseCommandLine(int(words.size()), argv.data(), &line, &p.exitCode);
  p.out = testing::internal::GetCapturedStdout();
  p.err = testing::internal::GetCapturedStderr();
  // A null path is shown as "-" and an empty one stays "", so a row can tell no drive named from
  // "--drive-a=".
  p.driveA = line.driveA ? line.driveA : "-";
  p.driveB = line.driveB ? line.driveB : "-";
  return p;
}

struct StartCase {
  std::vector<std::string> words;
  const char *driveA, *driveB;
};

TEST(CommandLine, DriveFormsNameTheDrives) {
  const StartCase cases[] = {
      {{}, "-", "-"},
      {{"disk.img"}, "disk.img", "-"},
      {{"--drive-a", "a.img"}, "a.img", "-"},
      {{"--drive-a=a.img", "--drive-b=b.img"}, "a.img", "b.img"},
      {{"--drive-b", "/dev/fd0", "disk.img"}, "disk.img", "/dev/fd0"},
      {{"-a", "a.img", "-b", "b.img"}, "a.img", "b.img"},
      {{"-aa.img", "-bb.img"}, "a.img", "b.img"},
      {{"--drive-a="}, "", "-"},                              // an empty path: no diskette
      {{"--drive-a", "x.img", "-a", "y.img"}, "y.img", "-"},  // the last one counts
      {{"--", "-odd.img"}, "-odd.img", "-"},
      {{"-"}, "-", "-"},  // "-" is a file name, as everywhere
  };
  for (const StartCase &c : cases) {
    Parsed p = Parse(c.words);
    // The quoted words go into each failure message, as the row has no other name: '-a' 'a.img'.
    std::string shown;
    for (const std::string &w : c.words) shown += "'" + w + "' ";
    EXPECT_EQ(p.result, ULONG(CMDLINE_START)) << shown;
    EXPECT_EQ(p.driveA, c.driveA) << shown;
    EXPECT_EQ(p.driveB, c.driveB) << shown;
    // Joined, the two streams need one check: a start prints nothing on either.
    EXPECT_EQ(p.out + p.err, "") << shown;
  }
}

TEST(CommandLine, HelpAndVersionPrintAndExitZero) {
  // "--he" is a shortened long option that fits only one name, and "-Vh" packs two short options
  // into one word.
  for (const char *word : {"--help", "-h", "--he", "-Vh"}) {
    Parsed p = Parse({word});
    EXPECT_EQ(p.result, ULONG(CMDLINE_EXIT)) << word;
    EXPECT_EQ(p.exitCode, 0) << word;
    EXPECT_EQ(p.err, "") << word;
  }
  Parsed help = Parse({"--help"});
  // A search backwards from position 0 can match only at the very start, so 0 means the text
  // begins with the usage line.
  EXPECT_EQ(help.out.rfind("Usage: zarvix [OPTION]... [IMAGE]\n", 0), 0u) << help.out;
  for (const char *part : {"--drive-a=PATH", "--drive-b=PATH", "--help", "--version", "ZARVIX_DRIVE_A",
                           "profile.ini", "A.img", "Exit status:", "2  the command line"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  for (const char *word : {"--version", "-V"}) {
    Parsed p = Parse({word});
    EXPECT_EQ(p.exitCode, 0);
    // Only the first line is compared, so the text may go on below the version.
    EXPECT_EQ(p.out.substr(0, p.out.find('\n')), "zarvix " ZARVIX_VERSION) << word;
  }
}

// One refused command line; firstLine leaves out the second line of the message, which is the same
// for all rows and is added by the test.
struct BadCase {
  std::vector<std::string> words;
  const char *firstLine;
};

TEST(CommandLine, BadCommandLineSaysWhyInTwoLinesAndExitsTwo) {
  const BadCase cases[] = {
      {{"--bogus"}, "zarvix: unrecognized option '--bogus'"},
      {{"-x"}, "zarvix: invalid option -- 'x'"},
      {{"--drive-a"}, "zarvix: option '--drive-a' requires an argument"},
      {{"-b"}, "zarvix: option requires an argument -- 'b'"},
      {{"--drive"}, "zarvix: option '--drive' is ambiguous"},
      {{"--version=1"}, "zarvix: option '--version' doesn't allow an argument"},
      {{"one.img", "two.img"}, "zarvix: more than one IMAGE: 'two.img'"},
      {{"-a", "a.img", "b.img"}, "zarvix: IMAGE 'b.img' and --drive-a both name drive A:"},
      {{"--bogus", "--help"}, "zarvix: unrecognized option '--bogus'"},
  };
  for (const BadCase &c : cases) {
    Parsed p = Parse(c.words);
    EXPECT_EQ(p.result, ULONG(CMDLINE_EXIT)) << c.firstLine;
    EXPECT_EQ(p.exitCode, EXIT_USAGE) << c.firstLine;
    EXPECT_EQ(p.out, "") << c.firstLine;
    // The whole of stderr is compared, so a third line would fail. In the last row the bad option
    // comes first and wins over the --help after it.
    EXPECT_EQ(p.err, std::string(c.firstLine) + "\nTry 'zarvix --help' for more information.\n");
  }
}

// The drives it names come before the variables, and are refused, if at all, at the open.
TEST(CommandLine, DrivesReachTheDriveTableAboveTheVariables) {
  zarvix_test::TempDrives temp;
  // Drive A: first gets a 1440 KB diskette, so the size found later tells which of the two images
  // was opened.
  temp.InsertFormatted('A', 1440);
  const std::string image = temp.Folder() + "/given.img";
  const std::string folder = temp.Folder() + "/a-folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::vector<std::uint8_t> bytes = zarvix_test::TempDrives::FormattedImage(720);
  temp.InsertBytes('B', bytes);
  // The 720 KB image is moved away from drive B:'s own path, which leaves given.img as its only
  // name.
  ASSERT_EQ(std::rename(temp.ImagePath('B').c_str(), image.c_str()), 0);

  std::string words[] = {"zarvix", "-b", folder, image};  // a bare IMAGE is drive A:
  char *argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), nullptr};
  COMMANDLINE line;
  int exitCode;
  ASSERT_EQ(ParseCommandLine(4, argv, &line, &exitCode), ULONG(CMDLINE_START));
  ApplyCommandLineDrives(&line);
  DRIVEINFO info;
  ASSERT_EQ(DosQueryDrivePath("A:", &info), NO_ERROR);
  EXPECT_EQ(std::string(info.szPath), image);
  EXPECT_EQ(info.ulKind, ULONG(DRIVEKIND_IMAGE));

  HFILE file;
  ULONG action;
  const ULONG mode = OPEN_FLAGS_DASD | OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READONLY;
  // OPEN_FLAGS_DASD opens the drive as a whole and not a file on it, which the device request
  // below needs.
  ASSERT_EQ(DosOpen("A:", &file, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, mode, nullptr), NO_ERROR);
  BYTE command = 1;  // the medium in the drive
  BIOSPARAMETERBLOCK bpb;
  ULONG parmLen = 1, dataLen = sizeof bpb;
  ASSERT_EQ(
      DosDevIOCtl(file, IOCTL_DISK, DSK_GETDEVICEPARAMS, &command, 1, &parmLen, &bpb, sizeof bpb, &dataLen),
      NO_ERROR);
  // 720 KB are 720 * 1024 / 512 = 1440 sectors; the 1440 KB diskette would give 2880.
  EXPECT_EQ(bpb.cSectors, 1440) << "drive A: is the 720 KB image the command line named";
  DosClose(file);

  testing::internal::CaptureStderr();
  // The folder passed both the parser and ApplyCommandLineDrives without complaint; the open is
  // the first step to turn it down.
  EXPECT_EQ(DosOpen("B:", &file, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, mode, nullptr),
            ERROR_DRIVE_IS_FOLDER);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(folder), std::string::npos);
  APIRET refused;
  // The call returns the path and also fills in refused, so it has to come before the check of the
  // code.
  EXPECT_EQ(drives::LastRefusedPath('B', &refused), folder);
  EXPECT_EQ(refused, ERROR_DRIVE_IS_FOLDER);
}

}  // namespace
