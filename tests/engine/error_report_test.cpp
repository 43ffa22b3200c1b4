// What a failed job shows: the caption, the text of its result, the alarm, the box.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "driver/headless/headless.h"
#include "engine/error_report.h"
#include "engine/jobs.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

namespace headless = os2drv::headless;

using ErrorReport = EngineTest;

// The entry of the system message file for code, read straight from the source tree:
// the lines after "@code" up to the next entry, comments and trailing blank lines left out.
std::string FileText(ULONG code) {
  std::ifstream file(std::string(ZARVIX_SOURCE_DIR) + "/platform/doscalls/oso001.msg");
  std::string line, text;
  bool inside = false;
  while (std::getline(file, line)) {
    if (!line.empty() && line[0] == '@') {
      if (inside) break;
      // The whole line is compared, so code 2 matches "@2" but not "@21". The heading itself never
      // enters the text, because the loop continues past it.
      inside = line == "@" + std::to_string(code);
      continue;
    }
    // Blank lines within the entry are kept, since only trailing newlines are cut afterwards. The
    // empty test has to come before line[0] is looked at.
    if (inside && (line.empty() || line[0] != '#')) text += line + "\n";
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TEST_F(ErrorReport, CaptionNamesTheOperationAndTheDrive) {
  const struct {
    ULONG state;
    CHAR drive;
    const char *caption;
  } cases[] = {
      {JOB_READING, 'A', "Read Error on drive A"},    {JOB_READING, 'B', "Read Error on drive B"},
      {JOB_WRITING, 'A', "Write Error on drive A"},   {JOB_FORMATTING, 'B', "Write Error on drive B"},
      {JOB_VERIFYING, 'B', "Write Error on drive B"}, {JOB_IDLE, 'A', "Error on drive A"},
  };
  // Slot 2 works on record 0. The two numbers differ, so a caption built from JobTable[2] instead
  // of the slot's jobIndex would miss the states and drives set below.
  WorkerSlots[2].jobIndex = 0;
  for (const auto &c : cases) {
    JobTable[0].state = c.state;
    JobTable[0].drive = c.drive;
    CHAR caption[CAPTION_SIZE];
    JobErrorCaption(2, caption);
    EXPECT_STREQ(caption, c.caption);
  }
}

TEST_F(ErrorReport, TextsOfTheResultCodes) {
  const struct {
    ULONG code;
    std::string text;
  } cases[] = {
      {ERR_TARGET_FORMAT, "Error - target disk has incorrect format"},
      {ERR_NO_SOURCE_IMAGE, "Error - no complete source image: read a source diskette first"},
      {ERROR_READ_FAULT, FileText(ERROR_READ_FAULT)},
      {ERROR_NOT_READY, FileText(ERROR_NOT_READY)},
      {ERROR_NOT_ENOUGH_MEMORY, FileText(ERROR_NOT_ENOUGH_MEMORY)},
      {4321, "SYS4321: error text unavailable"},
      {4, "SYS0004: error text unavailable"},
      {54321, "SYS54321: error text unavailable"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    CHAR text[MESSAGE_TEXT_SIZE + 1];
    JobErrorText(c.code, text);
    // FileText returns an empty string when the message file does not open or has no entry for the
    // code. Without this check, an empty expectation could match an equally empty result.
    EXPECT_FALSE(c.text.empty()) << "the message file has a text for every drive error";
    EXPECT_EQ(text, c.text);
    // Eight characters hold the prefix of codes up to four digits: 4 gives "SYS0004:". 54321 needs
    // nine, so it is left to the full comparison above. The ERR_ texts begin with "Error", so
    // those codes must be 10000 or higher to pass.
    if (c.code < 10000) {
      CHAR prefix[16];
      std::snprintf(prefix, sizeof prefix, "SYS%04u:", (unsigned)c.code);
      EXPECT_EQ(std::string(text, 8), prefix) << "the text quotes its number";
    }
  }
}

TEST_F(ErrorReport, AlarmThenBoxWithCaptionAndText) {
  // Stays -1 if the hook never runs; 0 would mean that the box came before the alarm.
  int bellsAtBox = -1;
  headless::SetBoxHook([&](const headless::Box &) { bellsAtBox = headless::BellCount(); });
  ReportJobError("Write Error on drive B", ERR_TARGET_FORMAT);
  std::vector<headless::Box> boxes = headless::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Write Error on drive B");
  EXPECT_EQ(boxes[0].text, "Error - target disk has incorrect format");
  EXPECT_EQ(bellsAtBox, 1) << "the alarm sounds before the box shows";
  EXPECT_EQ(headless::BellCount(), 1);
}

TEST_F(ErrorReport, AFailedJobIsReportedWithItsSlotsResult) {
  // Slot and record numbers differ here too: the result comes from slot 1, the operation and drive
  // from record 0.
  WorkerSlots[1].jobIndex = 0;
  WorkerSlots[1].result = ERROR_READ_FAULT;
  JobTable[0].state = JOB_READING;
  JobTable[0].drive = 'A';
  ReportJobFailure(1);
  std::vector<headless::Box> boxes = headless::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Read Error on drive A");
  EXPECT_EQ(boxes[0].text, FileText(ERROR_READ_FAULT));
}

}  // namespace
}  // namespace enginetest
