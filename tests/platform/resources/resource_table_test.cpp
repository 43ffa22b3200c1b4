// The resource table: lookups by (module, type, id); a test's tables replace a module's
// until they are taken away, and the program's own module falls back to the compiled ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resources.h"

namespace {

constexpr std::uint32_t kPalette[16] = {0x000000, 0xFFFFFF};
constexpr std::uint8_t kPels[4] = {0, 1, 1, 0};
constexpr std::uint8_t kMask[4] = {1, 0, 0, 1};
constexpr os2res::ControlTemplate kControl{WC_STATIC, SS_TEXT, 1, 2, 3, 4, 7, "t", nullptr};
constexpr os2res::DialogTemplate kDialog{100, WC_FRAME, 0, 0, 0, 0, 10, 10, "test", nullptr, &kControl, 1};
constexpr os2res::BitmapResource kBitmap{500, 2, 2, kPalette, kPels};
constexpr os2res::PointerResource kPointer{100, 2, 2, kPalette, kPels, kMask};
constexpr os2res::ModuleResources kModule{&kDialog, 1, &kBitmap, 1, &kPointer, 1};

class ResourceTable : public ::testing::Test {
 protected:
  void TearDown() override {
    os2res::UnregisterModule(NULLHANDLE);
    os2res::UnregisterModule(7);
  }
};

}  // namespace

TEST_F(ResourceTable, ARegisteredModuleAnswersByTypeAndId) {
  os2res::RegisterModule(7, &kModule);
  EXPECT_EQ(os2res::FindDialog(7, 100), &kDialog);
  EXPECT_EQ(os2res::FindBitmapResource(7, 500), &kBitmap);
  EXPECT_EQ(os2res::FindPointer(7, 100), &kPointer);
  // Each type has ids of its own: dialog 100 is no pointer 100's stand-in, nor the reverse.
  EXPECT_EQ(os2res::FindBitmapResource(7, 100), nullptr);
  EXPECT_EQ(os2res::FindDialog(7, 500), nullptr);
  EXPECT_EQ(os2res::FindBitmapResource(8, 500), nullptr);  // a module nobody registered
  os2res::UnregisterModule(7);
  EXPECT_EQ(os2res::FindBitmapResource(7, 500), nullptr);  // another module has no compiled tables
}

TEST_F(ResourceTable, TheProgramsModuleFallsBackToTheCompiledTables) {
  ASSERT_NE(&os2resProgramResources, nullptr) << "the tests link the compiled resources";
  const os2res::BitmapResource *compiled = os2res::FindBitmapResource(NULLHANDLE, 500);
  ASSERT_NE(compiled, nullptr);
  EXPECT_EQ(compiled->width, 13);

  os2res::RegisterModule(NULLHANDLE, &kModule);
  EXPECT_EQ(os2res::FindBitmapResource(NULLHANDLE, 500), &kBitmap);
  EXPECT_EQ(os2res::FindBitmapResource(NULLHANDLE, 501), nullptr) << "a registration replaces, never merges";
  os2res::RegisterModule(NULLHANDLE, nullptr);
  EXPECT_EQ(os2res::FindBitmapResource(NULLHANDLE, 500), nullptr)
      << "null registers a module without resources";
  EXPECT_EQ(os2res::FindDialog(NULLHANDLE, 100), nullptr);

  os2res::UnregisterModule(NULLHANDLE);
  EXPECT_EQ(os2res::FindBitmapResource(NULLHANDLE, 500), compiled);
  EXPECT_NE(os2res::FindDialog(NULLHANDLE, 300), nullptr);
  EXPECT_NE(os2res::FindPointer(NULLHANDLE, 100), nullptr);
}

// The stand-in's own module holds its standard dialogs, apart from the program's ids.
TEST_F(ResourceTable, TheStandInsOwnModuleHoldsTheFileDialogApartFromTheProgram) {
  const os2res::DialogTemplate *files = os2res::FindDialog(os2res::kStandInModule, 256);
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->frameFlags & FCF_TITLEBAR, static_cast<ULONG>(FCF_TITLEBAR));
  std::vector<std::string> classes;
  for (std::size_t i = 0; i < files->controlCount; ++i)
    if (files->controls[i].style & WS_TABSTOP) classes.emplace_back(files->controls[i].className);
  // The tab stops in their order: the name, the two lists, the filter, OK and Cancel.
  EXPECT_EQ(classes, (std::vector<std::string>{WC_ENTRYFIELD, WC_LISTBOX, WC_LISTBOX, WC_COMBOBOX, WC_BUTTON,
                                               WC_BUTTON}));
  EXPECT_EQ(os2res::FindDialog(NULLHANDLE, 256), nullptr);
  os2res::RegisterModule(os2res::kStandInModule, &kModule);  // a test may replace it too
  EXPECT_EQ(os2res::FindDialog(os2res::kStandInModule, 256), nullptr);
  os2res::UnregisterModule(os2res::kStandInModule);
  EXPECT_EQ(os2res::FindDialog(os2res::kStandInModule, 256), files);
}
