// The program's main window as the start-up brings it up, on the headless driver: a fresh
// user profile and image drives A: and B: in temporary folders, the program's records at
// their start values, and helpers to see what its buttons show and to run its jobs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "engine/jobs.h"
#include "os2.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "tests/support/doscalls_temp_folder.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/pm_fixture.h"

namespace shelltest {

class ShellFixture : public pmtest::PmFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Start-up steps 3 to 10 (shell/startup.cpp), then every message that is ready.
  void Start();
  // Handles messages until no worker holds a slot.
  void RunUntilJobsEnd();

  HWND Control(ULONG id) const { return WinWindowFromID(hwndMain, id); }
  SWP Position(HWND hwnd) const;
  // The user profile's "zarvix" / "settings" entry; nullopt when it has none.
  std::optional<std::vector<BYTE>> StoredBytes() const;
  void Store(const AppSettingsRecord &record) const;

  // Which of the bitmaps the button shows: the id of the one whose pels it shows, drawn
  // as DrawStateButton draws it (stretched into the button, or at (1, 1) at its own
  // size); 0 when it shows none of them.
  ULONG ShownBitmap(HWND button, bool stretched, std::initializer_list<ULONG> candidates) const;
  // Whether the button shows bitmap id half-toned: its pels on one checkerboard colour and
  // not all of them on the other.
  bool ShowsHalftoned(HWND button, bool stretched, ULONG id) const;

  std::unique_ptr<zarvix_test::TempFolder> config;
  std::unique_ptr<zarvix_test::TempDrives> drives;
  bool started = false;
};

// Runs step once, on the main thread, as soon as the modal loop of the next dialog or
// message box handles posted messages; post it before the call that opens the dialog.
void RunInNextLoop(std::function<void()> step);
// The top-level window with this id (a dialog), or NULLHANDLE.
HWND FindDialog(ULONG id);

}  // namespace shelltest
