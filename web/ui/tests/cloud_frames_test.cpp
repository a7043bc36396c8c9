// The address bar: what the action button does in each state, and Escape
// after typing.
#include <gtest/gtest.h>

#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "Platform.VirtualKeys.h"
#include "ZVframe.WebURL.VCL.h"
#include "web_ui_test_env.h"

namespace zv {
namespace {

// Drives the address bar frame on its own, with no page behind it, and checks how text, loading
// and keys decide what its button does. TBar hosts the frame on a form, records each action the
// frame reports and hands keys straight to the edit's key handler, so neither focus nor a visible
// window is needed. A test sets the address, the busy state or the text, then compares the action,
// the button's picture and the Changed flag.
struct TBar {
  TBar() {
    Form = std::make_unique<ThxForm>(nullptr);
    Bar = new TFrame_WebURL(Form.get());
    Bar->SetParent(Form.get());
    Bar->OnAction = [this](TFrame_WebURL*, ThxURLButtonAction A) { Actions.push_back(A); };
  }
  std::string Image() { return Utf16ToUtf8(Bar->Button_URLAction()->Pictures().Normal().ImageName()); }
  void Key(uint16_t K) { Bar->Web_URL()->OnKeyDown(Bar->Web_URL(), K, 0); }
  std::unique_ptr<ThxForm> Form;
  TFrame_WebURL* Bar = nullptr;
  std::vector<ThxURLButtonAction> Actions;
};

TEST(WebURLBar, TheButtonFollowsEditingAndLoading) {
  TBar b;
  b.Bar->SetNewURL(u"https://store.example/a");
  EXPECT_EQ(b.Bar->URLButtonAction(), ubaRefresh);
  EXPECT_EQ(b.Image(), "webrefresh");
  b.Bar->SetBusy(true);
  EXPECT_EQ(b.Bar->URLButtonAction(), ubaStop);
  EXPECT_EQ(b.Image(), "searchcancel_off");
  EXPECT_EQ(Utf16ToUtf8(b.Bar->Button_URLAction()->Pictures().Down().ImageName()), "searchcancel_on");
  EXPECT_EQ(Utf16ToUtf8(b.Bar->Button_URLAction()->Pictures().NormalOver().ImageName()), "searchcancel_hover");
  // The text is still unchanged and the bar is busy, so this press is recorded as ubaStop, the
  // first entry in Actions.
  b.Bar->ActionPressed();
  // Busy is still on here: typed text outranks loading, so the action becomes ubaGo and not
  // ubaStop.
  b.Bar->Web_URL()->SetText(u"https://other.example/");
  EXPECT_TRUE(b.Bar->Changed());
  EXPECT_EQ(b.Bar->URLButtonAction(), ubaGo);
  EXPECT_EQ(b.Image(), "webgo");
  // The page's address does not overwrite what the user types.
  b.Bar->SetNewURL(u"https://store.example/b");
  EXPECT_EQ(Utf16ToUtf8(b.Bar->Web_URL()->Text()), "https://other.example/");
  // Return reports the second action, ubaGo, and clears Changed.
  b.Key(platform::VK_RETURN);
  EXPECT_FALSE(b.Bar->Changed());
  EXPECT_EQ(b.Actions, (std::vector<ThxURLButtonAction>{ubaStop, ubaGo}));
}

TEST(WebURLBar, EscapeAfterTypingRestoresThePagesAddress) {
  TBar b;
  b.Bar->SetNewURL(u"https://store.example/a");
  b.Bar->Web_URL()->SetText(u"typed");
  b.Key(platform::VK_ESCAPE);
  EXPECT_EQ(Utf16ToUtf8(b.Bar->Web_URL()->Text()), "https://store.example/a");
  EXPECT_FALSE(b.Bar->Changed());
  EXPECT_EQ(b.Bar->URLButtonAction(), ubaRefresh);
  // Escape settles the edit inside the bar and reports no action to the owner.
  EXPECT_TRUE(b.Actions.empty());
}

}  // namespace
}  // namespace zv
