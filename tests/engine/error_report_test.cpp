// What a failed job shows: the caption, the text of its result, the alarm, the box.
#include <gtest/gtest.h>

#include <string>

#include "driver/headless/headless.h"
#include "engine/error_report.h"
#include "engine/jobs.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

namespace headless = os2drv::headless;

using ErrorReport = EngineTest;

std::string FileText(ULONG code) {
  CHAR text[MESSAGE_TEXT_SIZE + 1] = {};
  ULONG length = 0;
  if (DosGetMessage(nullptr, 0, text, MESSAGE_TEXT_SIZE, code, "oso001.msg", &length) != NO_ERROR)
    return "";
  return std::string(text, length);
}

TEST_F(ErrorReport, CaptionNamesTheOperationAndTheDrive) {
  const struct {
    ULONG state;
    CHAR drive;
    const char *caption;
  } cases[] = {
      {JOB_READING, 'A', "Read Error on drive A"},   {JOB_READING, 'B', "Read Error on drive B"},
      {JOB_WRITING, 'A', "Write Error on drive A"},  {JOB_FORMATTING, 'B', "Write Error on drive B"},
      {JOB_VERIFYING, 'B', "Write Error on drive B"}, {JOB_IDLE, 'A', "Error on drive A"},
  };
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
    EXPECT_FALSE(c.text.empty()) << "the message file has a text for every drive error";
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(ErrorReport, AlarmThenBoxWithCaptionAndText) {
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
