// Fonts on a machine without any: fontconfig given a configuration with no font folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fonts.h"
#include "pmgpi/font_catalog.h"
#include "surface.h"

using namespace pmgpi_test;

namespace {

// Checks font lookup, logical fonts and text output while fontconfig reads a generated
// configuration that names no font folder. SetUp saves the environment variable, writes the file,
// redirects fontconfig and reloads the catalogue; TearDown undoes that. Both change the variable
// before ReloadFonts, so that the reload sees the new setting. The last test also calls the pair
// itself, in reverse order, to lose the fonts halfway.
class EmptyFontConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *old = std::getenv("FONTCONFIG_FILE");
    saved_ = old ? old : "";
    // Keeps an unset variable apart from one set to nothing, which saved_ alone cannot.
    hadOld_ = old != nullptr;
    path_ =
        std::filesystem::temp_directory_path() / ("pmgpi-empty-fonts-" + std::to_string(getpid()) + ".conf");
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the reload.
    std::ofstream(path_) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                            "<fontconfig></fontconfig>\n";
    setenv("FONTCONFIG_FILE", path_.c_str(), 1);
    os2gpi::ReloadFonts();
  }
  void TearDown() override {
    if (hadOld_)
      setenv("FONTCONFIG_FILE", saved_.c_str(), 1);
    else
      unsetenv("FONTCONFIG_FILE");
    os2gpi::ReloadFonts();
    std::filesystem::remove(path_);
  }

 private:
  std::filesystem::path path_;
  std::string saved_;
  bool hadOld_ = false;
};

}  // namespace

TEST_F(EmptyFontConfig, NoFaceHasAnyFont) {
  Surface s(1, 1);
  for (const char *face : {"Helv", "Courier", "Tms Rmn", "CD Player Font"}) {
    EXPECT_TRUE(QueryFaces(s.hps, face).empty()) << face;
    for (LONG size : kSizes) EXPECT_EQ(RasterMatch(s.hps, face, size), 0);
  }
  LONG count = 0;
  EXPECT_EQ(GpiQueryFonts(s.hps, QF_PUBLIC, nullptr, &count, 0, nullptr), 0);
}

TEST_F(EmptyFontConfig, TextStillDrawsInTheDefaultFont) {
  Surface s(100, 16);
  UseRgb(s.hps);
  GpiSetColor(s.hps, 0xFFFFFF);
  EXPECT_EQ(CreateFont(s.hps, 1, "Helv", 0), FONT_DEFAULT);
  EXPECT_EQ(CreateFont(s.hps, 2, "Helv", 3), FONT_DEFAULT);
  EXPECT_FALSE(GpiSetCharSet(s.hps, 3));  // selecting an identifier never made fails
  POINTL at{2, 4};
  EXPECT_EQ(GpiCharStringAt(s.hps, &at, 6, "vorlen"), GPI_OK);
  EXPECT_GT(s.Count(0xFFFFFF), 20);
}

TEST_F(EmptyFontConfig, FontsRealisedBeforeStayUsable) {
  // A PS that made its font before the fonts went away still draws with it.
  TearDown();
  Surface s(100, 16);
  UseRgb(s.hps);
  GpiSetColor(s.hps, 0xFFFFFF);
  ASSERT_EQ(CreateFont(s.hps, 1, "Helv", RasterMatch(s.hps, "Helv", 80)), FONT_MATCH);
  // Runs after font 1 exists, and gives the fixture's closing TearDown a file and a setting to
  // undo.
  SetUp();
  GpiSetCharSet(s.hps, 1);
  POINTL at{2, 4};
  EXPECT_EQ(GpiCharStringAt(s.hps, &at, 4, "Done"), GPI_OK);
  EXPECT_GT(s.Count(0xFFFFFF), 10);
}
