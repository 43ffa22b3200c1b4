// Presentation spaces of their own on several threads at once: the shared tables (handles,
// fonts, glyphs, bitmap resources) stay consistent, and each thread's picture is the one
// it would draw alone.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "fonts.h"
#include "resources/resources.h"
#include "surface.h"

using namespace pmgpi_test;

namespace {

// The picture depends only on whether round is odd or even, which picks the font. The character
// set id runs from 1 to 4 and must leave no trace: rounds 1 and 3 use ids 2 and 4 but draw the
// same.
std::string Draw(int round) {
  Surface s(160, 20);
  UseRgb(s.hps);
  GpiSetColor(s.hps, 0xFFFFFF);
  LONG lcid = 1 + round % 4;
  CreateFont(s.hps, lcid, round % 2 ? "Helv" : "Courier",
             RasterMatch(s.hps, round % 2 ? "Helv" : "Courier", 80));
  GpiSetCharSet(s.hps, lcid);
  POINTL at{1, 6};
  GpiCharStringAt(s.hps, &at, 20, "Reading cylinder 42,");
  HBITMAP hbm = GpiLoadBitmap(s.hps, NULLHANDLE, 500, 0, 0);
  POINTL corner{150, 0};
  WinDrawBitmap(s.hps, hbm, nullptr, &corner, 0, 0, DBM_NORMAL);
  GpiDeleteBitmap(hbm);
  GpiDeleteSetId(s.hps, lcid);
  return s.Picture();
}

}  // namespace

TEST(DrawingThreads, EachThreadDrawsWhatItWouldAlone) {
  const std::uint32_t palette[16] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  const std::uint8_t indices[4] = {0, 1, 2, 3};
  const os2res::BitmapResource r{500, 2, 2, palette, indices};
  const os2res::ModuleResources module{nullptr, 0, &r, 1, nullptr, 0};
  os2res::RegisterModule(NULLHANDLE, &module);
  // Both reference pictures are made before a thread starts, so nothing runs beside them; index 0
  // serves even rounds, 1 odd ones.
  const std::string alone[2] = {Draw(0), Draw(1)};
  std::vector<std::thread> threads;
  // One element for each thread, so the counts need no lock.
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Staggered starts let neighbouring threads begin with different fonts and ids.
      for (int round = t; round < t + 40; ++round) mismatches[t] += Draw(round) != alone[round % 2];
    });
  for (std::thread &thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  // The tables are locals registered by address, so they are withdrawn before they go out of
  // scope, and only after the joins, when no thread still loads from them.
  os2res::UnregisterModule(NULLHANDLE);
}
