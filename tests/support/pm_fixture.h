// Presentation Manager on the headless driver, for tests of any folder: a gtest fixture
// that brings PM and the main thread's queue up and down around each test, and a few
// helpers to run the queue and to reach windows through the virtual screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "driver/headless/headless.h"
#include "os2.h"

namespace pmtest {

// Starts PM on the headless driver (ZARVIX_DRIVER=headless) with a message queue, and the
// driver's records empty; false when it could not.
bool StartPm(HAB *hab, HMQ *hmq);
void StopPm(HAB hab, HMQ hmq);

class PmFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartPm(&hab, &hmq)); }
  void TearDown() override { StopPm(hab, hmq); }
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
};

// Dispatches every message that is ready (posted, input, paint) without waiting for
// more; returns how many it dispatched. A WM_QUIT it meets is put back and ends the run.
int PumpMessages(HAB hab);

// The screen pel (top-left origin, as headless injection takes it) of point (x, y) of a
// window, counted from its bottom-left corner.
void ScreenPoint(HWND hwnd, LONG x, LONG y, int *screenX, int *screenY);
// The pel shown on the virtual screen at (x, y) of the window, bottom-left origin.
std::uint32_t WindowPel(HWND hwnd, LONG x, LONG y);
// Presses and releases a mouse button at (x, y) of the window; the messages are queued.
void Click(HWND hwnd, LONG x, LONG y, int button = 1);
// Presses a mouse button at (x, y) of the window, moves the pointer by (dx, dy) screen
// pels (y downward) in two steps and releases it there; the messages are queued.
void Drag(HWND hwnd, LONG x, LONG y, int dx, int dy, int button = 1);

}  // namespace pmtest
