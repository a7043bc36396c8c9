// The alert dialogs' text takes the live message layer's look from the
// "MESSAGE_ALERT" element of the first slide of the main window's live
// message theme; without a main window, a theme, a slide or that element it
// keeps its own defaults instead of reaching for nothing.
#include <gtest/gtest.h>

#include <memory>

#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementColor.h"
#include "ZVctrl.AlertEdit.VCL.h"
#include "ZVform.AlertEdit.VCL.h"
#include "mainIntf.h"
#include "test_app.h"

namespace zv {
namespace {

// The main window as far as the alert dialogs ask it: its live message theme.
class TMessageThemeMain : public IhxMain {
 public:
  ThxPresentation* Theme = nullptr;
  std::u16string GetDefaultFontFamilyName() override { return u"Liberation Sans"; }
  ThxInterfaceMode GetInterfaceMode() override { return ThxInterfaceMode{}; }
  ThxInterfaceColorType GetInterfaceColorType() override { return ThxInterfaceColorType{}; }
  ThxPresentation* GetLiveGlobalTheme() override { return nullptr; }
  ThxPresentation* GetSongTheme() override { return nullptr; }
  ThxPresentation* GetLiveMessageGlobalTheme() override { return Theme; }
  ThxSongSelector* GetSongSelectorCtrl() override { return nullptr; }
  ThxScheduleSelector* GetScheduleSelectorCtrl() override { return nullptr; }
  ThxResourceContext GetLibraryResourceType() override { return ThxResourceContext{}; }
  void GoLivePresentation(ThxPresentation*, bool, bool, bool) override {}
  void WebReady() override {}
  void ViewInSongLibrary(bool, int64_t) override {}
  void ViewInMediaLibrary(bool, int64_t) override {}
};

class LiveMessageLook : public ::testing::Test {
 protected:
  // The theme defaults need the model's start-up, made before any show
  // controller (another suite of the program may hold it already).
  static void SetUpTestSuite() {
    test::EnsureApp();
    if (!ThxModelStartup::TextRenderCache()) FModel = new ThxModelStartup();
    RegisterColorResourceKind();
  }
  static void TearDownTestSuite() {
    delete FModel;
    FModel = nullptr;
  }
  void SetUp() override { Controller = std::make_unique<ThxShowController>(); }
  void TearDown() override {
    SetMainWindowIntf(nullptr);
    Controller.reset();
  }
  // Whether the edit took an element's look (the alert element has a
  // background colour of its own).
  static bool TookTheLook() {
    ThxAlertEdit edit(nullptr);
    SetDefaultsFromLiveMessageTheme(edit);
    return edit.ElementBackgroundColor() != TColor(0x1FFFFFFF);
  }
  static ThxModelStartup* FModel;
  std::unique_ptr<ThxShowController> Controller;
  TMessageThemeMain Main;
};

ThxModelStartup* LiveMessageLook::FModel = nullptr;

TEST_F(LiveMessageLook, TheMessageAlertElementOfTheLiveMessageThemeGivesTheLook) {
  TzvMessageGlobalTheme theme(Controller.get());
  ASSERT_NE(theme.Slides(0)->FindElementByUID(u"MESSAGE_ALERT"), nullptr);
  Main.Theme = &theme;
  SetMainWindowIntf(&Main);
  EXPECT_TRUE(TookTheLook());
}

TEST_F(LiveMessageLook, WithoutAMainWindowThemeSlideOrElementTheOwnDefaultsStay) {
  EXPECT_FALSE(TookTheLook()) << "no main window";
  SetMainWindowIntf(&Main);
  EXPECT_FALSE(TookTheLook()) << "no theme";
  ThxPresentation* empty = Controller->CreatePresentation(ptPresentation);
  Main.Theme = empty;
  EXPECT_FALSE(TookTheLook()) << "no slide";
  TzvNurseryGlobalTheme other(Controller.get());
  Main.Theme = &other;
  EXPECT_FALSE(TookTheLook()) << "no MESSAGE_ALERT element";
}

}  // namespace
}  // namespace zv
