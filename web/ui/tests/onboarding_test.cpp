// The Getting Started window: the key per major and minor version, the
// stored choice, the welcome page's query, and the window's size and
// showing (only once the page reported a size, clamped to its monitor).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HX.SysUtils.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "HXctrl.WebBrowser.Cloud.VCL.h"
#include "ZVform.Onboarding.VCL.h"
#include "web_ui_test_env.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The first digits-dot-digits pair wins and is kept as text: "build 12.03 (7.9)" gives 12.03, zero
// included, and "v1.x 2.4" skips "1." because no digit follows its dot. Without such a pair, as in
// "10.", the key is the bare prefix.
TEST(OnboardingKey, IsTheFirstMajorAndMinorOfTheBuild) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"7.5.1234", u"DontShowOnboarding_7.5"}, {u"build 12.03 (7.9)", u"DontShowOnboarding_12.03"},
      {u"1234", u"DontShowOnboarding_"},        {u"v1.x 2.4", u"DontShowOnboarding_2.4"},
      {u"", u"DontShowOnboarding_"},            {u"10.", u"DontShowOnboarding_"}};
  for (const auto& [build, key] : cases) EXPECT_EQ(OnboardingKeyName(build), key) << Utf16ToUtf8(build);
}

// The first flag is the stored opt-out, so it reaches the page inverted: false becomes show=true.
// The second flag is passed on as it is.
TEST(OnboardingPage, CarriesShowAndNoPrompt) {
  EXPECT_EQ(OnboardingPageURL("/w/welcome.html", false, false), u"file:///w/welcome.html?show=true&noprompt=false");
  EXPECT_EQ(OnboardingPageURL("/w/welcome.html", true, true), u"file:///w/welcome.html?show=false&noprompt=true");
}

// The upper limit is four fifths of the monitor: 1000 x 800 allows 800 x 640. The lower limit at
// 96 dpi is 300 x 400. Between the two the page's size is multiplied by the scale, so 400 x 450 at
// 1.5 becomes 600 x 675.
TEST(OnboardingSize, IsClampedToTheMonitor) {
  const TzvPopupSize huge = OnboardingWindowSize(100000, 100000, 1.0, 1000, 800, 96);
  EXPECT_EQ(huge.Width, 800);
  EXPECT_EQ(huge.Height, 640);
  const TzvPopupSize tiny = OnboardingWindowSize(10, 10, 1.0, 1000, 800, 96);
  EXPECT_EQ(tiny.Width, 300);
  EXPECT_EQ(tiny.Height, 400);
  const TzvPopupSize scaled = OnboardingWindowSize(400, 450, 1.5, 2000, 2000, 144);
  EXPECT_EQ(scaled.Width, 600);
  EXPECT_EQ(scaled.Height, 675);
  // INT32_MAX times 2.0 no longer fits an int, so the limit has to hold for a product beyond the
  // int range too.
  EXPECT_LE(OnboardingWindowSize(INT32_MAX, INT32_MAX, 2.0, 1000, 800, 96).Width, 800);
}

class Onboarding : public ::testing::Test {
 protected:
  // The page file and the folder that holds it are in place before a test opens a window, since
  // the window's address depends on whether welcome.html exists. The folder is handed over with
  // its closing slash.
  void SetUp() override {
    std::ofstream(Dir.file("welcome.html")) << "<html><body>Welcome</body></html>";
    SetCloudEndpoints({u"http://127.0.0.1:9/store/", u"", Utf8ToUtf16(Dir.path() + "/")});
    InitializeOnboarding(Dir.file("Onboarding.ini"), u"7.5.100");
  }
  // The endpoints and the onboarding state are shared by the whole test program, so both are reset
  // here and the next test starts from nothing.
  void TearDown() override {
    FinalizeOnboarding();
    SetCloudEndpoints({});
  }
  // Reads the file from disk on each call, so a test sees what has really been written. A file
  // that does not exist yet gives an empty string.
  std::string Ini() {
    std::ifstream in(Dir.file("Onboarding.ini"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The test framework builds a new fixture for each test, so each has its own folder and no
  // stored choice carries over.
  test::TempDir Dir;
};

TEST_F(Onboarding, TheOptOutIsKeptPerMinorVersion) {
  EXPECT_FALSE(ThxOnboardingFormController::GetDontShowOnStartup());
  ThxOnboardingFormController::ShowOnboarding(nullptr, false);
  ThxOnboardingFormController* open = ThxOnboardingFormController::Open();
  ASSERT_NE(open, nullptr);
  // The page's message stores the choice at once: the file is checked below while the window is
  // still open.
  open->WebMessage(u"{\"show\":false}");
  EXPECT_TRUE(ThxOnboardingFormController::GetDontShowOnStartup());
  EXPECT_NE(Ini().find("[Onboarding]"), std::string::npos);
  EXPECT_NE(Ini().find("DontShowOnboarding_7.5=1"), std::string::npos) << Ini();
  // Text that is not JSON, and a "show" that is not a boolean, leave the stored choice as it was.
  open->WebMessage(u"not json");
  open->WebMessage(u"{\"show\":\"no\"}");
  EXPECT_TRUE(ThxOnboardingFormController::GetDontShowOnStartup());
  // The next start of the same version reads it; a new minor asks again.
  FinalizeOnboarding();
  // Build 7.5.200 gives the same key as 7.5.100, DontShowOnboarding_7.5, so the 1 is read back
  // from the file.
  InitializeOnboarding(Dir.file("Onboarding.ini"), u"7.5.200");
  EXPECT_TRUE(ThxOnboardingFormController::GetDontShowOnStartup());
  FinalizeOnboarding();
  // The same file has no DontShowOnboarding_7.6, and a missing key counts as not opted out.
  InitializeOnboarding(Dir.file("Onboarding.ini"), u"7.6.1");
  EXPECT_FALSE(ThxOnboardingFormController::GetDontShowOnStartup());
}

TEST_F(Onboarding, TheWindowShowsOnlyOnceThePageReportedItsSize) {
  // Pins the monitor to 1000 x 800 at 96 dpi, which makes the limits below 800 x 640 whatever
  // screen the tests run on.
  ThxScreensOverride screens({MakeScreen(1000, 800, 96)});
  ThxOnboardingFormController::ShowOnboarding(nullptr, false);
  ThxOnboardingFormController* open = ThxOnboardingFormController::Open();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(Utf16ToUtf8(open->Form()->WebBrowser->URL()).find("welcome.html?show=true&noprompt=false") ==
                std::string::npos,
            false);
  EXPECT_FALSE(open->Form()->Visible()) << "no size reported yet";
  // A second request while it is open makes no second window.
  ThxOnboardingFormController::ShowOnboarding(nullptr, true);
  EXPECT_EQ(ThxOnboardingFormController::Open(), open);
  // Stands in for the page's own size report. It both sizes and shows the window, so the form is
  // visible as soon as the call returns.
  open->PreferredSize(100000, 100000);
  EXPECT_TRUE(open->Form()->Visible());
  EXPECT_LE(open->Form()->ClientWidth(), 800);
  EXPECT_LE(open->Form()->ClientHeight(), 640);
  // Closed, the controller goes with its window.
  open->Form()->Close();
  EXPECT_EQ(ThxOnboardingFormController::Open(), nullptr);
  // Events still posted at this point are delivered while the fixture and its settings exist. The
  // pointer "open" must not be used after the Close above.
  QCoreApplication::sendPostedEvents();
}

TEST_F(Onboarding, AWindowFreedByItsOwnerTakesItsControllerAlong) {
  auto owner = std::make_unique<ThxForm>(nullptr);
  ThxOnboardingFormController::ShowOnboarding(owner.get(), true);
  ASSERT_NE(ThxOnboardingFormController::Open(), nullptr);
  EXPECT_NE(Utf16ToUtf8(ThxOnboardingFormController::Open()->Form()->WebBrowser->URL()).find("noprompt=true"),
            std::string::npos);
  // Destroying the owner destroys the onboarding form without a Close. Open() must be null
  // afterwards, or the next request would find a controller whose window is gone.
  owner.reset();
  EXPECT_EQ(ThxOnboardingFormController::Open(), nullptr);
  ThxOnboardingFormController::ShowOnboarding(nullptr, false);
  EXPECT_NE(ThxOnboardingFormController::Open(), nullptr) << "a new one can be made";
}

// Before the welcome page was ever downloaded the window shows its own
// note instead of the browser's file-not-found page, and its Close button
// closes it (the page itself has none then).
TEST_F(Onboarding, WithoutTheWelcomePageTheWindowSaysSoAndClosesByItsButton) {
  // SetUp has written the page, so it is removed before the window is made and picks its address.
  std::filesystem::remove(Dir.file("welcome.html"));
  ThxOnboardingFormController::ShowOnboarding(nullptr, true);
  ThxOnboardingFormController* open = ThxOnboardingFormController::Open();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(Utf16ToUtf8(open->Form()->WebBrowser->URL()).find("welcome.html"), std::string::npos);
  // The note does not lift the rule that a size must be reported first, so the test reports one by
  // hand.
  open->PreferredSize(400, 300);
  ASSERT_TRUE(open->Form()->Visible());
  ThxButton* close = open->Form()->Button_Close;
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(close->Showing());
  EXPECT_EQ(close->Caption(), u"Close");
  // The click closes the form that owns this button, so neither "close" nor "open" may be used
  // after it.
  close->Click();
  EXPECT_EQ(ThxOnboardingFormController::Open(), nullptr);
  QCoreApplication::sendPostedEvents();
}

}  // namespace
}  // namespace zv
