// A scripture presentation built through the builders with the registered
// flow, from verses read out of a translation file written at test time:
// its slides carry the flow's captions, ranges and texts.
#include <gtest/gtest.h>

#include "HX.Bitmap.h"
#include "HX.DPIHelper.h"
#include "HX.WordWrapUtils.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsScripture.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "HX.SelectorTestControl.h"
#include "bible_writer.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using C = ThxBibleConnections;

// The selected verses of one chapter as the selector's rows would give them.
class TConnectionVerses : public IhxScriptureVerses {
 public:
  // Connections is held by reference and must outlive this object. Ids must not be empty and must
  // run in verse order within one chapter, because RunAt builds its range from the first and last
  // entries alone.
  TConnectionVerses(ThxBibleConnections& Connections, std::vector<uint64_t> Ids) : FC(Connections), FIds(Ids) {}
  int Count() override { return int(FIds.size()); }
  bool Selected(int) override { return true; }
  // The index is ignored, since the whole list is one passage. Ids for verses 16, 17 and 18 give
  // {1, 2, 3, 16, 18}; a single id leaves ThruVerse at 0, which marks a passage without an end
  // verse.
  ThxScriptureRun RunAt(int) override {
    const ThxBibleIDRec first = C::ParseBibleID(FIds.front()), last = C::ParseBibleID(FIds.back());
    return {first.Translation, first.BookNo, first.ChapterNo, first.VerseNo,
            FIds.size() > 1 ? int(last.VerseNo) : 0};
  }
  // Abbreviation is left untouched when the list has no translation at that number, so a caller
  // has to look at the result before using the text.
  bool TranslationAbbreviation(int Translation, std::u16string& Abbreviation) override {
    ThxBibleTranslationPtr e = BibleTranslations()->Items(Translation);
    if (e) Abbreviation = e->AbbrevName;
    return bool(e);
  }
  // Filling in the translation and the book is enough for a name lookup; chapter and verse keep
  // their defaults. The run's ints are narrowed to the one-byte fields of the ID record.
  std::u16string BookName(const ThxScriptureRun& Run, bool Alternative) override {
    ThxBibleIDRec r;
    r.Translation = uint8_t(Run.Translation);
    r.BookNo = uint8_t(Run.Book);
    return FC.GetBookName(r, Alternative);
  }
  // Rows count from 1, as in the selector, so row 1 reads FIds[0]. Row 0 would wrap to a huge
  // index.
  std::u16string VerseText(int Index) override { return FC.GetScriptureText(FIds[size_t(Index - 1)]); }

 private:
  ThxBibleConnections& FC;
  std::vector<uint64_t> FIds;
};

// The registered flow, which also flows the same passage read straight out
// of the translation, as the flow probe reads it, with the settings, element
// and styles the builders gave: what the slides must show.
class TComparingFlow : public ThxScriptureFlow {
 public:
  explicit TComparingFlow(std::vector<ThxGatheredScripture> Direct) : FDirect(std::move(Direct)) {}
  std::vector<ThxFlowedScripture> Flow(IhxDPIHelper& DPIHelper, const std::vector<ThxGatheredScripture>& Groups,
                                       const ThxScriptureFlowSettings& Settings, ThxSlideElement& Element,
                                       const ThxScriptureStyles& Styles) override {
    // The direct passage is flowed with the very arguments the builders passed, so a difference
    // between Expected and the slides can come only from the groups the builders gathered. Element
    // is the same object in both runs.
    Expected = ThxScriptureFlow::Flow(DPIHelper, FDirect, Settings, Element, Styles);
    return ThxScriptureFlow::Flow(DPIHelper, Groups, Settings, Element, Styles);
  }
  // Empty until the builders call Flow, and overwritten by a further call. A test should check its
  // size before indexing into it.
  std::vector<ThxFlowedScripture> Expected;

 private:
  std::vector<ThxGatheredScripture> FDirect;
};

// The paragraphs of a slide text joined by "|", a hidden one in brackets.
std::u16string PlainOf(const TaeTextData& Text) {
  std::u16string plain;
  for (int p = 0; p < Text.ParagraphCount(); ++p) {
    // A paragraph's text may end in its own separator. It is stripped first, so that the closing
    // bracket and the "|" follow directly on the visible text.
    std::u16string para = Text.Paragraph(p).Text();
    while (!para.empty() && (para.back() == u'\u2029' || para.back() == u'\r' || para.back() == u'\n')) para.pop_back();
    // Verse numbers are followed by a no-break space; turning it into a plain one lets the
    // expected strings be typed with ordinary spaces.
    for (char16_t& c : para)
      if (c == u'\u00A0') c = u' ';
    if (Text.Paragraph(p).WYSIWYGHidden()) para = u"[" + para + u"]";
    // The separator goes before every paragraph but the first. A verse with a visible reference
    // reads "16 John 3:16 text|John 3:16 (ABC)"; with a hidden one the last part would be "[John
    // 3:16 (ABC)]".
    plain += (p ? u"|" : u"") + para;
  }
  return plain;
}

class ScriptureBuilders : public ::testing::Test {
 protected:
  // Done once for the suite: the model and the resource classes serve all its tests, while SetUp
  // renews what differs from test to test. The fixed 96 PPI keeps measurements independent of the
  // machine's monitor.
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
    // The lookup hands out a raw pointer into this fixture and captures this, so TearDown has to
    // replace it before FBlank goes.
    RegisterDefaultThemeLookup([this](ThxPresentationType) { return FBlank.get(); });
    RegisterScriptureFlow(std::make_shared<ThxScriptureFlow>());
    // The file is written before the translation list is created on its folder. SmallBible gets
    // the ID 1 and the abbreviation that the captions below show.
    test::WriteBible(FDir.file("a.zvb"), test::SmallBible(1, "ABC"));
    CreateBibleTranslations(FDir.path(), FDir.file("s/Bible.ini"), FDir.file("local"), false);
  }
  // Members are destroyed after TearDown returns, so the global list and the lookup are released
  // while FDir and FBlank still exist.
  void TearDown() override {
    FreeBibleTranslations();
    RegisterScriptureFlow(nullptr);
    RegisterDefaultThemeLookup({});
  }
  static ThxModelStartup* FModel;
  std::unique_ptr<ThxPresentation> FBlank;
  test::TempDir FDir;
};
ThxModelStartup* ScriptureBuilders::FModel = nullptr;

TEST_F(ScriptureBuilders, TheRegisteredFlowGivesTheSlidesOfThePassage) {
  ThxBibleConnections connections;
  ASSERT_TRUE(connections.OpenBibleTranslation(1));
  std::vector<uint64_t> ids;
  // In this small Bible John is book 2, and its chapter 3 ends at verse 18, so the filter "from
  // verse 16" yields exactly three ids. Their order in BibleIDs becomes the order of the passage.
  for (uint64_t id : connections.Items(1)->BibleIDs().Values())
    if (C::ParseBibleIDBookNo(id) == 2 && C::ParseBibleIDChapterNo(id) == 3 && C::ParseBibleIDVerseNo(id) >= 16)
      ids.push_back(id);
  ASSERT_EQ(ids.size(), 3u);
  TConnectionVerses verses(connections, ids);
  std::unique_ptr<ThxPresentation> p(ThxPresentationsLoader::ScriptureToPresentation(
      nullptr, verses, nullptr, nullptr, TRect(0, 0, 1280, 720), TRect(0, 0, 1280, 720)));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Title(), u"John 3:16-18 (ABC)");
  ASSERT_GE(p->SlideList().Count(), 1);
  ThxSlide* slide = p->SlideList().Items(0);
  EXPECT_EQ(slide->Title(), u"John 3:16-18 (ABC)");
  // The slide keeps its range as one packed number. Unpacking it gives the first verse in VerseNo
  // and the last in ThruVerse, here 16 and 18.
  const ThxBibleIDRec range = C::ParseBibleIDRange(uint64_t(slide->GetScriptureRangeID()));
  EXPECT_EQ(range.VerseNo, 16);
  EXPECT_EQ(p->SlideList().Count(), 1) << "three short verses fit one slide";
  EXPECT_EQ(range.ThruVerse, 18);
  ThxSlideElement* e = slide->FindElementByUID(u"CONTENT_SCRIPTURE");
  ASSERT_TRUE(e);
  ASSERT_TRUE(e->TextResource());
  // Sixteen characters cover the verse number, a space and the start of the verse, whose own text
  // is "John 3:16 text". The second "16" is therefore part of the verse and not a repeated number.
  const std::u16string text = e->TextResource()->PlainText();
  // The plain form writes the no-break space after a verse number as a space.
  EXPECT_EQ(text.substr(0, 16), u"16 John 3:16 tex") << Utf16ToUtf8(text);
  EXPECT_NE(text.find(u"John 3:16-18 (ABC)"), std::u16string::npos) << "the reference paragraph";
}

// The scripture selector's verses give the builders the same slides, and
// inserting the selection adds them to a presentation.
TEST_F(ScriptureBuilders, TheSelectorsPassagesBuildTheSameSlides) {
  test::EnsureApp();
  RegisterTextMeasurer(std::make_shared<ThxFixedPitchMeasurer>());
  {
    // The inner block destroys the selector and both presentations before the text measurer is
    // unregistered at the end of the test.
    ThxScriptureSelector selector(nullptr);
    selector.SetBounds(0, 0, 400, 300);
    selector.SetLibraryID(1);
    selector.HandleNeeded();
    selector.SetDataPath(FDir.path());
    // Loading runs on a refresh thread, so the rows can be relied on only after draining. The
    // range is set after that, when its verses have rows to be selected in.
    test::DrainSelector(selector);
    const ThxBibleIDRec r = test::Position(1, 2, 3, 16, 18);
    ASSERT_EQ(selector.SetScriptureRangeID(C::ParseBibleIDRangeRec(r)), 1);
    ASSERT_EQ(selector.SelectedCount(), 3);
    std::unique_ptr<ThxPresentation> p(ThxPresentationsLoader::ScriptureToPresentation(
        nullptr, *selector.DataSourceScripture(), nullptr, nullptr, TRect(0, 0, 1280, 720), TRect(0, 0, 1280, 720)));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Title(), u"John 3:16-18 (ABC)");
    ASSERT_EQ(p->SlideList().Count(), 1);
    const ThxBibleIDRec range = C::ParseBibleIDRange(uint64_t(p->SlideList().Items(0)->GetScriptureRangeID()));
    EXPECT_EQ(range.VerseNo, 16);
    EXPECT_EQ(range.ThruVerse, 18);

    // These services are registered just around the insertion. The checks wait until they are
    // unregistered, so a failing one cannot leave them behind for the next test.
    RegisterLoaderModelServices();
    ThxPresentation dst(ptPresentation);
    int index = 0;
    // The index is passed by reference and moves past what was inserted: one slide put in at 0
    // leaves it at 1, ready for a following insertion.
    selector.AddSelectedToPresentationAtIndex(&dst, index, nullptr, TRect(0, 0, 1280, 720));
    UnregisterLoaderModelServices();
    EXPECT_EQ(dst.SlideList().Count(), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(dst.SlideList().Items(0)->Title(), u"John 3:16-18 (ABC)");
  }
  RegisterTextMeasurer(nullptr);
}

// One verse per slide in the global theme: the three slides built through
// the builders are, slide by slide, the flow of the verses read straight out
// of the translation: captions, ranges, texts and reference paragraphs.
TEST_F(ScriptureBuilders, ThePresentationsSlidesAreTheFlowsSlideBySlide) {
  ThxBibleConnections connections;
  ASSERT_TRUE(connections.OpenBibleTranslation(1));
  std::vector<uint64_t> ids;
  ThxGatheredScripture direct;
  // The passage is put together by hand from the translation, without the gathering code of the
  // builders. Every field that affects the caption, the range or the text has to agree with what
  // they gather, or the slides will differ.
  direct.Translation = u"ABC";
  for (uint64_t id : connections.Items(1)->BibleIDs().Values())
    if (C::ParseBibleIDBookNo(id) == 2 && C::ParseBibleIDChapterNo(id) == 3 && C::ParseBibleIDVerseNo(id) >= 16) {
      ids.push_back(id);
      direct.Verses.push_back(connections.GetScriptureText(id));
    }
  ASSERT_EQ(ids.size(), 3u);
  ThxBibleIDRec book = C::ParseBibleID(ids.front());
  direct.BookName = connections.GetBookName(book, false);
  direct.AbbrevName = connections.GetBookName(book, true);
  direct.ChapterNo = 3;
  direct.VerseNo = 16;
  direct.ThruVerse = 18;
  direct.HasThruVerse = true;
  direct.Run = {1, 2, 3, 16, 18};
  auto flow = std::make_shared<TComparingFlow>(std::vector<ThxGatheredScripture>{direct});
  // Takes the place of the flow registered in SetUp. The local shared pointer keeps the object
  // alive, so Expected can still be read after the slides are built.
  RegisterScriptureFlow(flow);
  ThxPresentation global(ptScriptureTheme);
  global.SetUID(u"GLOBAL");
  global.SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"One_Verse_Per_Slide", dtBoolean,
                                     ThxVariant::Bool(true));
  // Reading the value back makes a property that was not stored fail here, and not later as a
  // puzzling slide count.
  ASSERT_TRUE(global.GetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"One_Verse_Per_Slide").ToBoolean());
  global.SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Show_Reference", dtBoolean,
                                     ThxVariant::Bool(true));
  ASSERT_TRUE(global.GetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Show_Reference").ToBoolean());
  TConnectionVerses verses(connections, ids);
  std::unique_ptr<ThxPresentation> p(ThxPresentationsLoader::ScriptureToPresentation(
      nullptr, verses, &global, nullptr, TRect(0, 0, 1280, 720), TRect(0, 0, 1280, 720)));
  ASSERT_TRUE(p);
  const std::vector<ThxFlowedScripture>& expected = flow->Expected;
  // A flow that was never called leaves this empty, so the check also proves that the builders
  // went through the registered flow. It guards the indexing in the loop as well.
  ASSERT_EQ(expected.size(), 3u);
  ASSERT_EQ(p->SlideList().Count(), int(expected.size()));
  for (int i = 0; i < p->SlideList().Count(); ++i) {
    ThxSlide* slide = p->SlideList().Items(i);
    const ThxFlowedScripture& want = expected[size_t(i)];
    EXPECT_EQ(slide->Title(), want.Reference) << i;
    EXPECT_EQ(slide->Title(), u"John 3:" + Utf8ToUtf16(std::to_string(16 + i)) + u" (ABC)") << i;
    EXPECT_EQ(slide->GetScriptureRangeID(), want.RangeID) << i;
    ThxSlideElement* e = slide->FindElementByUID(u"CONTENT_SCRIPTURE");
    ASSERT_TRUE(e && e->TextResource()) << i;
    // PlainOf copies the text into a string of its own while the data is locked, so the
    // comparisons can follow the unlock.
    const std::u16string shown = PlainOf(e->TextResource()->LockTextData());
    e->TextResource()->UnLockTextData();
    EXPECT_EQ(shown, PlainOf(*want.TextData)) << i;
    const std::u16string verse = Utf8ToUtf16(std::to_string(16 + i));
    // For i = 1 this is "17 John 3:17 text|John 3:17 (ABC)". The missing brackets show that the
    // reference paragraph is visible.
    EXPECT_EQ(shown, verse + u" John 3:" + verse + u" text|John 3:" + verse + u" (ABC)")
        << "each slide its verse and its own reference, shown after it";
  }
}

}  // namespace
}  // namespace zv
