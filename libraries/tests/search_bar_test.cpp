// The search and locate bar, offscreen: the search-field menu, one search
// per burst of typing (the timer is fired by hand, and once left to run),
// where each key goes, the clear button, and the store page without a
// selector.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <nlohmann/json.hpp>

#include "HX.SelectorTestControl.h"
#include "HX.SysUtils.h"
#include "HX.WebBrowserCloudStandIn.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.Locator.VCL.h"
#include "Platform.VirtualKeys.h"
#include "ZVframe.SearchLocationBar.VCL.h"
#include "probe_song_library.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using namespace platform;

// The store page: the searches and keys it got; it takes the keys listed.
using TPageStandIn = test::TWebBrowserCloudStandIn;

// A field made with Menu false is still handed to the bar but gets no menu entry, as the Hidden
// field in the first test shows.
ThxWordKeyFlags Field(int32_t Flag, const char16_t* Caption, bool Menu = true) {
  ThxWordKeyFlags f;
  f.Flag = Flag;
  f.Caption = Caption;
  f.Menu = Menu;
  return f;
}

// Row IDs start at 1, so in these tests a row's ID equals its position: Rows(5) gives IDs 1 to 5,
// titled "Row 1" to "Row 5". A Count of 0 gives an empty JSON array, not null.
nlohmann::json Rows(int Count) {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 1; i <= Count; ++i) rows.push_back({{"rowid", i}, {"title", "Row " + std::to_string(i)}});
  return rows;
}

class SearchBar : public ::testing::Test {
 protected:
  // The handle is made here, so every test on this fixture runs with an allocated bar. Each search
  // is logged as text, a bar and the flag, for example "a|255", which lets one string comparison
  // check both.
  void SetUp() override {
    test::EnsureApp();
    Bar = std::make_unique<TFrame_SearchLocateBar>(nullptr);
    Bar->SetBounds(0, 0, 240, 26);
    Bar->HandleNeeded();
    Bar->OnSearch = [this](const std::u16string& Text, int32_t Flag) {
      Searches.push_back(Utf16ToUtf8(Text) + "|" + std::to_string(Flag));
    };
  }
  // The collection is shown before the bar gets the selector, so key tests have five rows to move
  // through at once. The fixture owns the selector; the bar is only given a pointer to it.
  void AttachSelector(const ThxWordKeyFlagsArray& Fields) {
    Selector = std::make_unique<test::TTestSelector>(nullptr, nlohmann::json{{"collections", {{"1", Rows(5)}}}});
    Selector->SetBounds(0, 0, 300, 200);
    test::ShowTestCollection(*Selector, 1);
    Bar->SetSelector(Selector.get(), Fields);
  }
  // Appends to what is already in the edit, so calls with "g" and then "r" leave "gr", as
  // keystrokes would. It sets the text directly and sends no key through SearchKeyDown.
  void Type(const std::u16string& Text) { Bar->Search()->SetText(Bar->SearchText() + Text); }
  // Key is a local copy which SearchKeyDown may change. A result of 0 means that the key was
  // consumed; the same value back means that it is left to the edit.
  uint16_t Down(uint16_t Key) {
    Bar->SearchKeyDown(Key, {});
    return Key;
  }

  std::unique_ptr<TFrame_SearchLocateBar> Bar;
  std::unique_ptr<test::TTestSelector> Selector;
  std::vector<std::string> Searches;
};

// Only one field reaches the menu, so there is no Any Field entry, no separator and no check mark,
// yet the search flag is still the any-field one until an item is chosen.
TEST_F(SearchBar, OneFieldGetsNoAnyFieldAndSearchesWithFlag255) {
  AttachSelector({Field(1, u"Title"), Field(2, u"Hidden", false)});
  EXPECT_EQ(Bar->MenuText(), "Title:1\n");
  EXPECT_EQ(Bar->SearchFlag(), kAnyFieldFlag);
  EXPECT_TRUE(Bar->ButtonDropDown()->Visible());
  Type(u"a");
  Bar->SearchTimerFired();
  ASSERT_EQ(Searches, std::vector<std::string>{"a|255"});
  EXPECT_TRUE(Bar->ChooseMenuItem(1));
  EXPECT_EQ(Utf16ToUtf8(Bar->Search()->TextHint()), "Search Title");
  // The text is still "a", so the new entry differs from the first only in its flag: 255 before
  // the choice, 1 after it.
  Bar->SearchTimerFired();
  EXPECT_EQ(Searches.back(), "a|1");
}

// In the menu text an asterisk marks the checked item and a lone hyphen the separator. Choosing a
// flag moves the mark and leaves the order of the items alone.
TEST_F(SearchBar, TwoFieldsStartWithAnyFieldChecked) {
  AttachSelector({Field(1, u"Title"), Field(4, u"Author")});
  EXPECT_EQ(Bar->MenuText(), "*Any Field:255\n-\nTitle:1\nAuthor:4\n");
  EXPECT_EQ(Utf16ToUtf8(Bar->Search()->TextHint()), "Search Any Field");
  EXPECT_TRUE(Bar->ChooseMenuItem(4));
  EXPECT_EQ(Bar->MenuText(), "Any Field:255\n-\nTitle:1\n*Author:4\n");
  // No field was given the flag 9, so the choice is refused.
  EXPECT_FALSE(Bar->ChooseMenuItem(9));
}

TEST_F(SearchBar, ABurstOfTypingStartsOneSearch) {
  AttachSelector({Field(1, u"Title"), Field(4, u"Author")});
  // Drops what was logged while attaching, so the last check can only be met by events of the
  // search itself.
  Selector->Events.clear();
  for (const char16_t* part : {u"g", u"r", u"a", u"c"}) {
    Type(part);
    EXPECT_TRUE(Bar->SearchTimerActive());
    EXPECT_TRUE(Searches.empty());
  }
  // Firing by hand keeps the test independent of the real delay. The four parts must come out as
  // the single entry "grac|255", not as one search per letter.
  Bar->SearchTimerFired();
  EXPECT_FALSE(Bar->SearchTimerActive());
  EXPECT_EQ(Searches, std::vector<std::string>{"grac|255"});
  EXPECT_FALSE(Selector->Events.empty());  // the selector reloads for the search
}

// Doesn't use the fixture, because SetUp there allocates the handle and this case depends on its
// absence.
TEST(SearchBarTimer, TextTypedIntoABarThatNeverMadeItsHandleIsSearchedOnItsOwn) {
  test::EnsureApp();
  TFrame_SearchLocateBar bar(nullptr);
  std::vector<std::string> searches;
  bar.OnSearch = [&](const std::u16string& Text, int32_t) { searches.push_back(Utf16ToUtf8(Text)); };
  auto selector =
      std::make_unique<test::TTestSelector>(nullptr, nlohmann::json{{"collections", {{"1", Rows(2)}}}});
  bar.SetSelector(selector.get());
  ASSERT_FALSE(bar.HandleAllocated());
  bar.Search()->SetText(u"grace");
  // The loop ends as soon as a search arrives. The five-second limit only turns a search that
  // never comes into a failed check instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (searches.empty() && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(searches, std::vector<std::string>{"grace"});
  EXPECT_EQ(selector->SearchText(), u"grace");
  EXPECT_FALSE(bar.SearchTimerActive());
}

TEST_F(SearchBar, KeysGoToTheSelectorExceptTheEditingKeys) {
  AttachSelector({Field(1, u"Title")});
  // Starts at item 1, so Down has to give 2 and Up has to come back to 1.
  Selector->SetSelectedIndex(1);
  EXPECT_EQ(Down(VK_DOWN), 0);
  EXPECT_EQ(Selector->SelectedIndex(), 2);
  EXPECT_EQ(Down(VK_UP), 0);
  EXPECT_EQ(Selector->SelectedIndex(), 1);
  // These keys come back unchanged and the selection stays on item 1, so they still work on the
  // text.
  for (uint16_t key : {VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_BACK, VK_DELETE}) {
    EXPECT_EQ(Down(key), key) << key;
    EXPECT_EQ(Selector->SelectedIndex(), 1) << key;
  }
  Type(u"x");
  EXPECT_TRUE(Bar->ButtonCancel()->Visible());
  // With a selector attached Enter empties the edit, which also hides the clear button. With a
  // page attached Enter leaves the text alone.
  EXPECT_EQ(Down(VK_RETURN), 0);
  EXPECT_EQ(Bar->SearchText(), u"");
  EXPECT_FALSE(Bar->ButtonCancel()->Visible());
  Type(u"y");
  EXPECT_EQ(Down(VK_ESCAPE), 0);
  EXPECT_EQ(Bar->SearchText(), u"");
}

TEST_F(SearchBar, APageGetsSearchesAndKeysAndOnlyEscapeEmpties) {
  TPageStandIn page;
  Bar->SetBrowser(&page);
  EXPECT_EQ(Bar->MenuText(), "");
  EXPECT_FALSE(Bar->ButtonDropDown()->Visible());
  Type(u"hymn");
  Bar->SearchTimerFired();
  EXPECT_EQ(page.Log.back(), "search: hymn");
  // The page has not been told to take Enter, so the key comes back unconsumed and the text stays.
  EXPECT_EQ(Down(VK_RETURN), VK_RETURN);
  EXPECT_EQ(Bar->SearchText(), u"hymn");
  page.Takes.insert(VK_DOWN);
  EXPECT_EQ(Down(VK_DOWN), 0);
  // Escape is not among the keys the page takes, yet it comes back as 0: the page is sent it (key
  // code 27) and the bar empties the text as well.
  EXPECT_EQ(Down(VK_ESCAPE), 0);
  EXPECT_EQ(Bar->SearchText(), u"");
  EXPECT_EQ(page.Log.back(), "keydown: 27");
}

TEST_F(SearchBar, LocateModeShowsTheLocatorAndFixedTypesKeepTheirMode) {
  Type(u"abc");
  Bar->ButtonSelectorClick();
  EXPECT_EQ(Bar->Mode(), slmLocate);
  EXPECT_TRUE(Bar->Locator()->Visible());
  EXPECT_FALSE(Bar->Search()->Visible());
  EXPECT_EQ(Bar->SearchText(), u"");
  EXPECT_EQ(Utf16ToUtf8(Bar->ButtonSelector()->Pictures().Normal().ImageName()), "locator_off");
  EXPECT_EQ(Utf16ToUtf8(Bar->ButtonSelector()->Pictures().NormalOver().ImageName()), "locator_hover");
  // In locate mode setting the search text has no effect, so the edit is still empty afterwards.
  Bar->SetSearchText(u"ignored");
  EXPECT_EQ(Bar->SearchText(), u"");
  // Fixing the type to search leaves locate mode at once, and the selector button no longer
  // switches the mode.
  Bar->SetViewType(sltSearch);
  EXPECT_EQ(Bar->Mode(), slmSearch);
  EXPECT_EQ(Utf16ToUtf8(Bar->ButtonSelector()->Pictures().Down().ImageName()), "");
  Bar->ButtonSelectorClick();
  EXPECT_EQ(Bar->Mode(), slmSearch);
}

// The right margin is 11 only while the edit is both empty and rounded; text or square corners
// bring it down to 2. The first check needs no call to SetRounded, so the bar starts out rounded.
TEST_F(SearchBar, TheEmptyEditKeepsTheWiderMarginWhenRounded) {
  EXPECT_EQ(Bar->Search()->Margins().Right(), 11);
  Type(u"a");
  EXPECT_EQ(Bar->Search()->Margins().Right(), 2);
  Bar->ButtonCancelClick();
  EXPECT_EQ(Bar->SearchText(), u"");
  Bar->SetRounded(false);
  EXPECT_EQ(Bar->Search()->Margins().Right(), 2);
}

// The probe's script over the song list of a stored library: one search
// 200 ms after the last of a burst, and the keys' takers.
TEST(SearchBarProbe, ABurstSearchesOnceAndKeysFindTheirTakers) {
  test::TempDir dir;
  const std::string lib = test::MakeSongLibrary(dir, 5);
  // The number after a typed letter is the time that passes before it: r comes at 50 and a at 200.
  // The waits then lead to 399 and 400, so a 200 ms delay counted from the last letter ends
  // exactly on the final wait.
  test::WriteFile(dir.file("s.txt"),
                  "attach songs\ntype g\ntype r 50\ntype a 150\nwait 199\nwait 1\nkey Down\nkey Left\n"
                  "key Enter\ntype x\nkey Escape\n");
  test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"search-bar", lib, dir.file("s.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("menu: *Any Field:255 - Title:2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("> wait 1\nsearch: gra flag=255 at=400\n"), std::string::npos) << r.out;
  // The trailing space matters: without it the pattern would also match the expected search for
  // "gra".
  EXPECT_EQ(r.out.find("search: g "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("key: Down -> selector text=gra index=2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("key: Left -> edit text=gra"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("key: Enter -> bar text= "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("key: Escape -> bar text= "), std::string::npos) << r.out;
}

// The clock never runs backwards nor past a day a step: such a step is an
// error (a negative step moved the clock back, a huge one overflowed it).
TEST(SearchBarProbe, OutOfRangeStepsAreErrors) {
  test::TempDir dir;
  const std::string lib = test::MakeSongLibrary(dir, 1);
  // One script steps backwards by 5 ms, the other waits for the largest signed 64-bit value. Both
  // have to end with exit code 1 and the same message.
  for (const char* script : {"attach songs\ntype g -5\n", "attach songs\nwait 9223372036854775807\n"}) {
    test::WriteFile(dir.file("s.txt"), script);
    const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"search-bar", lib, dir.file("s.txt")});
    EXPECT_EQ(r.exit_code, 1) << script << r.out;
    EXPECT_NE(r.err.find("error: bad milliseconds: "), std::string::npos) << script << r.err;
  }
}

}  // namespace
}  // namespace zv
