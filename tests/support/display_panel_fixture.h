// The panel as the program sets it up, on the headless driver: a main window standing in
// for dialog 100, the options button under it (a user button with id 510, subclassed to
// record the window parameters it is sent; its owner counts its paint notifications), the
// off-screen surface with its font table, and the panel window of class "TextWindow"
// placed as the start-up places it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/jobs.h"
#include "os2.h"
#include "tests/support/pm_fixture.h"

namespace display_test {

inline constexpr LONG kMainWidth = 240;
inline constexpr LONG kMainHeight = 110;
inline constexpr LONG kPanelX = 8;
inline constexpr LONG kPanelY = 12;
inline constexpr LONG kPanelWidth = 214;  // group box 1031 less the frame the start-up leaves
inline constexpr LONG kPanelHeight = 85;
inline constexpr std::uint32_t kMainColor = 0x505050;

// What the options button stand-in saw of one WM_SETWINDOWPARAMS.
struct ButtonParams {
  ULONG fsStatus = 0;
  ULONG cbCtlData = 0;
  USHORT cb = 0;
  LHANDLE hImage = 0;
  LONG imageWidth = 0;  // of hImage while the message was handled; 0 when no bitmap
  LONG imageHeight = 0;
  int paintsBefore = 0;  // optionsButtonPaints when the message came
};

class PanelFixture : public pmtest::PmFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The job in JobTable[0], served by slot 0.
  CopyJob &Job() { return JobTable[0]; }

  // The pel that the screen shows at (x, y) of the panel, bottom-left origin.
  std::uint32_t PanelPel(LONG x, LONG y) const;
  std::uint32_t MainPel(LONG x, LONG y) const;
  // How many pels of a panel rectangle (inclusive-exclusive) show the colour.
  int CountInPanel(const RECTL &rect, std::uint32_t rgb) const;
  // The panel as the screen shows it, with a frame of the main window round it, as a PNG
  // in the test pictures folder.
  void SavePanel(const std::string &name) const;
};

// Every WM_SETWINDOWPARAMS that the button stand-in received in this test, oldest first.
extern std::vector<ButtonParams> buttonParams;
// How many BN_PAINT notifications of the options button its owner received.
extern int optionsButtonPaints;

}  // namespace display_test
