// The media list builds the pictures of its items with the main window's
// thumbnail builder, as the song list does: without it every video and
// picture showed as an empty grey square.
#include <gtest/gtest.h>

#include "ZVctrl.FileSelector.VCL.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "main.h"
#include "main_doubles.h"
#include "main_form_start.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(ResourcePictures, TheMediaListBuildsItsPicturesWithTheWindowsBuilder) {
  test::EnsureAppTestQt();
  test::EnsureShowStartup();
  test::TMainWindowDoubles doubles;
  test::TProfileServices profiles;
  test::TempDir data;
  std::unique_ptr<TFormZevarinthalMain> form = test::StartMainOnTestProfile(data.path());
  ASSERT_TRUE(form->DataLoaded());
  ASSERT_NE(form->SlideThumbnailBuilder(), nullptr);
  ASSERT_NE(form->MediaSelector, nullptr);
  EXPECT_EQ(form->MediaSelector->ThumbnailBuilderOwner(), form->SlideThumbnailBuilder());
}

}  // namespace
}  // namespace zv
