/*
 * Checks how TzvOptions stores the layout of splitters and text lists in the window settings file
 * and applies it again. Fake controls stand in for the real ones: Load calls push values into them
 * through their setters, Save calls read their current state. Most tests save with one store and
 * load with a second one, so the values have to pass through the file. The others check what a
 * control gets when its section or a usable value is absent.
 */
#include <gtest/gtest.h>

#include "HX.IniFiles.h"
#include "ZV.Options.h"
#include "store_fixture.h"

namespace zv::test {
namespace {

// Public fields let a test set the state directly and see what the store wrote through the
// interface.
class FakeSplitter : public IzvSplitterPanel {
 public:
  std::u16string name = u"Splitter_Main";
  ThxSplitterLayout layout = slVertical;
  double percent = 0.5;
  int32_t popup = 120;
  std::u16string GetName() const override { return name; }
  ThxSplitterLayout GetSplitterLayout() const override { return layout; }
  double GetPercent() const override { return percent; }
  void SetPercent(double p) override { percent = p; }
  int32_t GetPopupSize() const override { return popup; }
  void SetPopupSize(int32_t s) override { popup = s; }
  // Snapping to a default of d gives d rounded to a tenth here.
  double SnapPercent(double d) const override {
    // A negative default returns the present position. Otherwise 0.33 gives 3.3 + 0.5 = 3.8, cut
    // to 3, so 0.3.
    return d < 0 ? percent : static_cast<int>(d * 10 + 0.5) / 10.0;
  }
};

class FakeList : public IzvZoomTextList {
 public:
  explicit FakeList(std::u16string n) : name(std::move(n)) {}
  std::u16string name;
  // 7 is none of the defaults expected below, so a zoom of 7 after a load means that the store
  // left the list alone.
  int32_t zoom = 7;
  bool text = true;
  std::u16string GetName() const override { return name; }
  int32_t GetUserZoom() const override { return zoom; }
  void SetUserZoom(int32_t z) override { zoom = z; }
  bool GetShowText() const override { return text; }
  void SetShowText(bool t) override { text = t; }
};

using LayoutTest = StoreTest;

TEST_F(LayoutTest, ASplitterKeepsOneSectionPerLayout) {
  TzvOptions store(*mgr);
  FakeSplitter splitter;
  // Nothing is stored yet: the percent becomes the snapped default, while the popup size, which
  // has no default here, stays as it was.
  store.LoadSplitterSize(splitter, 0.33);
  EXPECT_DOUBLE_EQ(splitter.percent, 0.3);  // the snapped default
  EXPECT_EQ(splitter.popup, 120);
  splitter.percent = 0.7;
  splitter.popup = 90;
  store.SaveSplitterSize(splitter);
  // Same name, other layout: this save must go to a second section and leave the 0.7 of the first.
  splitter.layout = slHorizontal;
  splitter.percent = 0.2;
  store.SaveSplitterSize(splitter);

  TzvOptions again(*mgr);
  FakeSplitter vertical, horizontal;
  horizontal.layout = slHorizontal;
  // With -1 the fake would fall back to its own 0.5, so 0.7 and 0.2 can only come from the file.
  again.LoadSplitterSize(vertical, -1);
  again.LoadSplitterSize(horizontal, -1);
  EXPECT_DOUBLE_EQ(vertical.percent, 0.7);
  EXPECT_EQ(vertical.popup, 90);
  EXPECT_DOUBLE_EQ(horizontal.percent, 0.2);
  ThxMemIniFile ini(mgr->WindowSettingsFile(), ThxIniEncoding::UTF8);
  // The number of the layout is appended to the splitter's name, which keeps both sections apart.
  EXPECT_TRUE(ini.SectionExists(u"Splitter_Main_0"));
  EXPECT_TRUE(ini.SectionExists(u"Splitter_Main_1"));
}

TEST_F(LayoutTest, SelectorDefaultsBySuffix) {
  TzvOptions store(*mgr);
  struct Case {
    ThxPresentationType type;
    int32_t zoom;
    bool ledger;
  };
  // Video and audio start at zoom 50, the rest at 25; the ledger is on for songs and scripture.
  // All start without text.
  const Case cases[] = {{ptVideo, 50, false},    {ptAudio, 50, false}, {ptSong, 25, true},
                        {ptScripture, 25, true}, {ptWeb, 25, false},   {ptTheme, 25, false}};
  for (const Case& c : cases) {
    FakeList list(u"SlideSelector_Prev");
    // Begins as the opposite of the expected value, so a load that never sets it fails.
    bool ledger = !c.ledger;
    store.LoadSelectorSettings(list, ledger, c.type);
    EXPECT_EQ(list.zoom, c.zoom) << int(c.type);
    EXPECT_FALSE(list.text);
    EXPECT_EQ(ledger, c.ledger) << int(c.type);
  }
}

TEST_F(LayoutTest, TheLiveListStartsWithThePreviewListsLayoutUntilItHasItsOwn) {
  TzvOptions store(*mgr);
  FakeList prev(u"SlideSelector_Prev");
  // Only the preview list is saved at first. The live list then takes over its zoom, text and
  // ledger, not the defaults of 25 and no text.
  prev.zoom = 60;
  store.SaveSelectorSettings(prev, false, ptSong);
  FakeList live(u"SlideSelector_Live");
  bool ledger = true;
  store.LoadSelectorSettings(live, ledger, ptSong);
  EXPECT_EQ(live.zoom, 60);
  EXPECT_TRUE(live.text);
  EXPECT_FALSE(ledger);
  live.zoom = 30;
  // From here on the live list has its own section, which comes before that of the preview list.
  store.SaveSelectorSettings(live, true, ptSong);
  TzvOptions again(*mgr);
  FakeList reloaded(u"SlideSelector_Live");
  again.LoadSelectorSettings(reloaded, ledger, ptSong);
  EXPECT_EQ(reloaded.zoom, 30);
  EXPECT_TRUE(ledger);
}

TEST_F(LayoutTest, AThemeListSharesTheSectionNamedAfterTheSelector) {
  TzvOptions store(*mgr);
  FakeList list(u"SlideSelector_Prev");
  list.zoom = 44;
  // Saved as one theme type and loaded below as another: both use the section with the bare
  // selector name, with no part for the type.
  store.SaveSelectorSettings(list, false, ptSongTheme);
  EXPECT_TRUE(store.WindowSettings()->Contains(u"SlideSelector_Prev"));
  FakeList other(u"SlideSelector_Prev");
  bool ledger = true;
  store.LoadSelectorSettings(other, ledger, ptTheme);
  EXPECT_EQ(other.zoom, 44);
}

TEST_F(LayoutTest, ScheduleListAndStripWithoutSectionKeepTheirState) {
  TzvOptions store(*mgr);
  FakeList schedule(u"ScheduleSelector"), strip(u"ContiguousSelector");
  // Unlike the slide selectors, these two have no defaults, so without a section the list is not
  // touched.
  store.LoadScheduleSelectorSettings(schedule);
  store.LoadContiguousSelectorSettings(strip);
  EXPECT_EQ(schedule.zoom, 7);
  EXPECT_EQ(strip.zoom, 7);
  EXPECT_TRUE(strip.text);
  schedule.zoom = 12;
  strip.zoom = 13;
  strip.text = false;
  store.SaveScheduleSelectorSettings(schedule);
  store.SaveContiguousSelectorSettings(strip);
  // A fresh store must read the values back from disk; the one above could answer from memory.
  TzvOptions again(*mgr);
  FakeList schedule2(u"ScheduleSelector"), strip2(u"ContiguousSelector");
  again.LoadScheduleSelectorSettings(schedule2);
  again.LoadContiguousSelectorSettings(strip2);
  EXPECT_EQ(schedule2.zoom, 12);
  EXPECT_EQ(strip2.zoom, 13);
  EXPECT_FALSE(strip2.text);
}

TEST_F(LayoutTest, StoredTextThatIsNoNumberKeepsTheCurrentValue) {
  // The section exists but its value can't be read as a number. That is treated like a missing
  // value, not as 0.
  WriteText(mgr->WindowSettingsFile(), "[ScheduleSelector]\r\nUserZoom=big\r\n");
  TzvOptions store(*mgr);
  FakeList schedule(u"ScheduleSelector");
  store.LoadScheduleSelectorSettings(schedule);
  EXPECT_EQ(schedule.zoom, 7);
}

}  // namespace
}  // namespace zv::test
