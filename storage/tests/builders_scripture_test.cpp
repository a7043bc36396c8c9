// Scripture presentations and elements from the selected verses: titles of
// the passages, one slide per flowed text holding the scripture element,
// the settings the flow is given, and nothing built or changed when nothing
// is selected or the flow is missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditTextData.h"
#include "HX.DPIHelper.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementText.h"
#include "scripture_verses_double.h"
#include "storage_test_util.h"

namespace zv {
namespace {

using test::VerseTable;

// One flowed text per group: its verses joined by spaces, the group's reference,
// and the group's number as range id; keeps what it was asked with.
class OneItemPerGroup : public IhxScriptureFlow {
 public:
  // Stands in for the real flow with a result a test can predict: one item per group, in the order
  // of the groups, so two passages give two items. The DPI helper is not used, and the element is
  // only asked for its uid, never changed.
  std::vector<ThxFlowedScripture> Flow(IhxDPIHelper&, const std::vector<ThxGatheredScripture>& Groups,
                                       const ThxScriptureFlowSettings& Settings, ThxSlideElement& Element,
                                       const ThxScriptureStyles& Styles) override {
    ++Calls;
    // A copy, overwritten by the next call, so after several builds a test sees only the settings
    // of the last one.
    LastSettings = Settings;
    ElementUID = Element.UID();
    // Only the presence of the style is kept, not the pointer, so nothing here depends on how long
    // the styles live after the call.
    HadScriptureStyle = Styles.ScriptureText != nullptr;
    std::vector<ThxFlowedScripture> items;
    // Starts afresh on each call and is raised before use, so the first group gets 101 and the
    // second 102. The tests rely on this when they expect 101 + i.
    int64_t range = 100;
    for (const ThxGatheredScripture& g : Groups) {
      ThxFlowedScripture item;
      std::u16string text;
      // The space goes in only once there is text before it: "verse 3" and "verse 4" become "verse
      // 3 verse 4" with none in front. The parentheses are needed because + binds tighter than the
      // conditional.
      for (const std::u16string& verse : g.Verses) text += (text.empty() ? u"" : u" ") + verse;
      // With EmptyTexts set the item keeps a null TextData but still gets its reference and range
      // id, so the caller has an item to make a slide of and no text to put on it.
      if (!EmptyTexts) {
        item.TextData = std::make_unique<TaeTextData>();
        item.TextData->SetText(text);
      }
      item.Reference = g.BookName + u" " + Utf8ToUtf16(std::to_string(g.ChapterNo));
      item.RangeID = ++range;
      items.push_back(std::move(item));
    }
    return items;
  }
  int Calls = 0;
  bool EmptyTexts = false;
  bool HadScriptureStyle = false;
  std::u16string ElementUID;
  ThxScriptureFlowSettings LastSettings;
};

class BuildersScripture : public ::testing::Test {
 protected:
  // Runs once for the whole suite. The model is shared by all its tests and held by a plain static
  // pointer, which TearDownTestSuite must delete.
  static void SetUpTestSuite() {
    RegisterSingleMonitorPPI(96);
    FModel = new ThxModelStartup();
    RegisterColorResourceKind();
    ThxTextResource::RegisterResourceClass();
  }
  static void TearDownTestSuite() {
    delete FModel;
    FModel = nullptr;
  }
  void SetUp() override {
    FBlank = std::make_unique<ThxPresentation>(ptScriptureTheme);
    FBlank->SetUID(u"BLANK");
    // The lookup captures the fixture and hands out a pointer it still owns. The registration
    // would outlive the test object, so TearDown has to clear it.
    RegisterDefaultThemeLookup([this](ThxPresentationType) { return FBlank.get(); });
    // Shared with the registry, so a test can still read the call count and the last settings
    // after a build.
    FFlow = std::make_shared<OneItemPerGroup>();
    RegisterScriptureFlow(FFlow);
    FTheme = std::make_unique<ThxPresentation>(ptScriptureTheme);
    FTheme->SetUID(u"{THEME}");
    FTheme->SetRevUID(u"{R}");
    // The theme has a slide with the uid SCRIPTURE, while the global theme below has no slides and
    // serves only for its style properties.
    FTheme->SlideList().Add(std::make_unique<ThxSlide>(&FTheme->SlideList()))->SetUID(u"SCRIPTURE");
    FGlobal = std::make_unique<ThxPresentation>(ptScriptureTheme);
    FGlobal->SetUID(u"GLOBAL");
    // John 3:16, then 3:18-19.
    FVerses.verses.push_back({true, {0, 43, 3, 16, 0}});
    // This row gives no text but still counts as the second one, which is why the other passage
    // reads "verse 3 verse 4" and not "verse 2 verse 3".
    FVerses.verses.push_back({false, {0, 43, 3, 17, 0}});
    // Two selected rows with the same 18 to 19 reference form one passage: one entry in the title
    // and one slide with both verses.
    FVerses.verses.push_back({true, {0, 43, 3, 18, 19}});
    FVerses.verses.push_back({true, {0, 43, 3, 18, 19}});
  }
  void TearDown() override {
    RegisterScriptureFlow(nullptr);
    RegisterDefaultThemeLookup({});
  }
  // No list is passed, so the caller owns the returned presentation and the unique_ptr takes it
  // over. Its width of 1280 is checked by the first test.
  std::unique_ptr<ThxPresentation> Build(ThxPresentation* Global, ThxPresentation* Default) {
    return std::unique_ptr<ThxPresentation>(ThxPresentationsLoader::ScriptureToPresentation(
        nullptr, FVerses, Global, Default, TRect(0, 0, 1280, 720), TRect(0, 0, 1280, 720)));
  }

  static ThxModelStartup* FModel;
  std::unique_ptr<ThxPresentation> FBlank, FTheme, FGlobal;
  std::shared_ptr<OneItemPerGroup> FFlow;
  VerseTable FVerses;
};
ThxModelStartup* BuildersScripture::FModel = nullptr;

TEST_F(BuildersScripture, OneSlidePerFlowedTextTitledByThePassages) {
  std::unique_ptr<ThxPresentation> p = Build(nullptr, FTheme.get());
  EXPECT_EQ(p->PresentationType(), ptScripture);
  EXPECT_EQ(p->Title(), u"John 3:16 (ABC), John 3:18-19 (ABC)");
  EXPECT_EQ(p->OutputWidth(), 1280);
  ASSERT_EQ(p->SlideList().Count(), 2) << "the probe slide is gone";
  // Kept to compare by address: each slide must point at the theme held in this presentation's own
  // list.
  ThxPresentation* theme = p->Themes().FindPresentationByUID(u"{THEME}", u"{R}");
  ASSERT_TRUE(theme);
  const std::u16string texts[] = {u"verse 1", u"verse 3 verse 4"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ThxSlide* slide = p->SlideList().Items(i);
    // The slide title is the reference made by the flow, book and chapter only, so both slides
    // have the same one although the presentation's title names the verses.
    EXPECT_EQ(slide->Title(), u"John 3");
    EXPECT_EQ(slide->Theme(), theme);
    ThxSlideElement* e = slide->FindElementByUID(u"CONTENT_SCRIPTURE");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->StoredElementStyleType(), estScripture);
    EXPECT_FLOAT_EQ(e->Width(), 1.f);
    EXPECT_EQ(e->GetStylePropertyValue(u"Element", u"ScriptureRangeID").ToInt64(), 101 + i);
    EXPECT_TRUE(e->IsMasterOverride(mofText));
    ASSERT_TRUE(e->TextResource());
    // Only the start is compared, so whatever text follows the verses does not matter here.
    EXPECT_EQ(e->TextResource()->PlainText().substr(0, texts[i].size()), texts[i]);
    EXPECT_EQ(slide->GetScriptureRangeID(), 101 + i);
  }
  EXPECT_EQ(FFlow->ElementUID, u"CONTENT_SCRIPTURE") << "the flow measures the theme's scripture element";
}

TEST_F(BuildersScripture, TheFlowGetsTheGlobalThemesSettingsAndTheElementsSizes) {
  ASSERT_TRUE(FGlobal->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Verse_Numbers", dtBoolean,
                                                   ThxVariant::Bool(true)));
  ASSERT_TRUE(FGlobal->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Abbr_Book_Names",
                                                   dtBoolean, ThxVariant::Bool(true)));
  ASSERT_TRUE(FGlobal->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Reference_Location",
                                                   dtInt, ThxVariant::Int(int(srfGroup))));
  Build(FGlobal.get(), FTheme.get());
  // A reference to the flow's own record, not a copy: after the second build below it would show
  // that build's settings.
  const ThxScriptureFlowSettings& s = FFlow->LastSettings;
  EXPECT_TRUE(s.VerseNumbers);
  // The property is turned round on its way to the flow: abbreviated names set to true give
  // ShowEntireReference false.
  EXPECT_FALSE(s.ShowEntireReference) << "abbreviated book names";
  EXPECT_EQ(s.ReferenceLocation, srfGroup);
  EXPECT_GT(s.MaxFontPt, 0);
  EXPECT_GE(s.MinFontPt, 0);
  EXPECT_LE(s.MinFontPt, s.MaxFontPt);
  EXPECT_TRUE(FFlow->HadScriptureStyle);

  Build(nullptr, FTheme.get());
  EXPECT_FALSE(FFlow->LastSettings.VerseNumbers) << "the built-in defaults without a global theme";
  EXPECT_TRUE(FFlow->LastSettings.ShowEntireReference);
}

TEST_F(BuildersScripture, NothingSelectedGivesAnEmptyPresentationWithoutFlowing) {
  for (auto& v : FVerses.verses) v.selected = false;
  std::unique_ptr<ThxPresentation> p = Build(nullptr, FTheme.get());
  EXPECT_EQ(p->SlideList().Count(), 0);
  EXPECT_EQ(p->Title(), u"");
  EXPECT_EQ(FFlow->Calls, 0);
}

TEST_F(BuildersScripture, AFlowedItemWithoutTextGivesASlideWithAnEmptyElement) {
  FFlow->EmptyTexts = true;
  std::unique_ptr<ThxPresentation> p = Build(nullptr, nullptr);
  ASSERT_EQ(p->SlideList().Count(), 2);
  ThxSlideElement* e = p->SlideList().Items(0)->FindElementByUID(u"CONTENT_SCRIPTURE");
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->IsMasterOverride(mofText));
}

TEST_F(BuildersScripture, WithoutAFlowNothingStaysInTheList) {
  RegisterScriptureFlow(nullptr);
  ThxShowController controller;
  // A list is passed this time, so a presentation put into it before the failure would be seen by
  // the count below.
  EXPECT_THROW(ThxPresentationsLoader::ScriptureToPresentation(&controller.PresentationList(), FVerses,
                                                               nullptr, FTheme.get(), TRect(), TRect()),
               Exception);
  EXPECT_EQ(controller.PresentationList().Count(), 0);
}

TEST_F(BuildersScripture, AnElementTakesTheFirstFlowedTextOfTheSelection) {
  ThxShowController controller;
  ThxPresentation* p = controller.PresentationList().CreatePresentation(ptSong);
  ThxSlide* slide = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
  ThxPresentationsLoader loader;
  // The count is taken first because a new slide may already have elements; the checks look only
  // at the difference.
  const int count = slide->ElementCount();

  VerseTable none;
  EXPECT_EQ(loader.ScriptureToElementLow(slide, none, nullptr), nullptr);
  EXPECT_EQ(slide->ElementCount(), count) << "nothing selected: the slide is left alone";
  EXPECT_EQ(FFlow->Calls, 0);

  // The selection still holds two passages, but a single element has room for one flowed text, so
  // only "verse 1" is expected.
  ThxSlideElement* e = loader.ScriptureToElementLow(slide, FVerses, nullptr);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->UID(), u"CONTENT_SCRIPTURE");
  EXPECT_EQ(e->StoredElementStyleType(), estScripture);
  EXPECT_EQ(slide->ElementCount(), count + 1);
  ASSERT_TRUE(e->TextResource());
  EXPECT_EQ(e->TextResource()->PlainText().substr(0, 7), u"verse 1");
  EXPECT_TRUE(e->IsMasterOverride(mofText));
  // Unlike a whole presentation, one element is asked for without flowing on to more slides, and
  // its smallest font size is -1 where the presentation's is at least 0.
  EXPECT_FALSE(FFlow->LastSettings.EnableFlow);
  EXPECT_FALSE(FFlow->LastSettings.OneVersePerSlide);
  EXPECT_EQ(FFlow->LastSettings.MinFontPt, -1);

  ThxSlideElement* second = loader.ScriptureToElementLow(slide, FVerses, nullptr);
  EXPECT_NE(second->UID(), u"CONTENT_SCRIPTURE") << "a free uid beside the first";
  EXPECT_EQ(loader.ScriptureToElementLow(slide, FVerses, e), e) << "a given element is filled";

  // This presentation was not created through a controller's list as p was, and for its slide the
  // call throws instead of returning null.
  ThxPresentation free_standing(ptSong);
  ThxSlide* alone = free_standing.SlideList().Add(std::make_unique<ThxSlide>(&free_standing.SlideList()));
  EXPECT_THROW(loader.ScriptureToElementLow(alone, FVerses, nullptr), Exception);
}

}  // namespace
}  // namespace zv
