// The text element resource: its text and hint, change notices and typing
// ahead, locking with its live data, rows, hashes, the live data it owns,
// and the program's own texts (copyright, next slide, alerts).
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

#include "HX.AdvEditRTF.h"
#include "HX.AdvEditSpeller.h"
#include "HX.AdvEditTextBuilder.h"
#include "HX.DataSet.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.SlideElementText.h"
#include "ZV.TestResources.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// Checks a text resource from three sides: its own text and state, the live data that
// AttachResourceData gives it, and the styled texts the program builds into it. Most tests make an
// element with AddText, attach live data where notices, locks or render state matter, and read the
// outcome back as plain text or as a list of paragraphs. Reads of the text data sit between
// LockTextData and UnLockTextData. The hooks for pending key presses and token data are registered
// globally, so they have to be cleared again before the next test.
std::string Plain(ThxTextResource& Resource) { return U8(Resource.PlainText()); }

// Paragraph texts without their separators.
std::vector<std::string> Paragraphs(ThxTextResource& Resource) {
  std::vector<std::string> lines;
  TaeTextData& text = Resource.LockTextData();
  for (int i = 0; i < text.ParagraphCount(); ++i) {
    std::u16string line = text.Paragraph(i).Text();
    // Only a separator that is really there is dropped. The empty check comes first because back()
    // on an empty string is undefined.
    if (!line.empty() && line.back() == kParaSeparator) line.pop_back();
    lines.push_back(U8(line));
  }
  Resource.UnLockTextData();
  return lines;
}

// Element is the element of the latest AddText call and Attach works on that one, so a test with
// two resources has to attach the first before it adds the second.
class TextResourceTest : public ModelTest {
 protected:
  TextResourceTest() { Controller.SetRenderer(&Renderer); }
  // A test may register a lambda that refers to its own local variable. Left in place, the query
  // would be called by later tests after that variable is gone.
  ~TextResourceTest() override { RegisterKeyDownPendingQuery(nullptr); }

  // A text element on the slide; its foreground painter owns the resource.
  ThxTextResource* AddText(ThxSlideElementType Type = etText, const std::u16string& UID = u"text-1") {
    Element = Slide->CreateElement(Type, -1);
    auto* resource = new ThxTextResource(UID);
    Element->ForegroundPainter()->SetResource(resource);
    return resource;
  }
  // The live data is made for Element and then read from the resource passed in, so the two have
  // to belong together.
  ThxTextResourceData* Attach(ThxTextResource* Resource) {
    Element->AttachResourceData();
    return Resource->ResourceData();
  }
  // How many change notices reached the controller since the last call.
  int ChangeNotices() {
    // Taking the notices also empties the list, so a call whose result is ignored serves as a
    // reset before the step under test.
    const std::vector<std::string> notices = Controller.TakeNotices();
    // rfind from position 0 can match only at the start, which makes this a prefix test: whatever
    // follows the notice's name does not matter.
    return int(std::count_if(notices.begin(), notices.end(),
                             [](const std::string& n) { return n.rfind("ResourceDataChanged", 0) == 0; }));
  }

  ThxTestRendererView Renderer;
  ThxSlideElement* Element = nullptr;
};

// Three things decide about the hint here: an editable text, no focus and no content. Focus is
// taken away again before the text is set, so the last check can only turn false through the
// content.
TEST_F(TextResourceTest, ANewResourceShowsItsHintUntilFocused) {
  ThxTextResource* text = AddText();
  TaeTextData& data = text->LockTextData();
  // An untouched resource already holds one empty paragraph, which is why Paragraph(0) can be read
  // right away.
  EXPECT_EQ(data.ParagraphCount(), 1);
  EXPECT_TRUE(data.Paragraph(0).EmptyParagraph());
  text->UnLockTextData();
  EXPECT_EQ(U8(text->HintText()), "Double click to edit text");
  EXPECT_TRUE(text->UsingHint()) << "editable and not focused";
  text->SetFocused(true);
  EXPECT_FALSE(text->UsingHint());
  text->SetFocused(false);
  EXPECT_TRUE(text->UsingHint());
  text->SetPlainText(u"Amazing grace");
  EXPECT_FALSE(text->UsingHint()) << "the text has content";
}

// Three empty, unfocused texts that still show no hint: one without a controller, one in a shape
// element, and one in a text element whose controller is live.
TEST_F(TextResourceTest, TheHintNeedsAnEditorAndATextElement) {
  ThxTextResource free(u"free");
  EXPECT_FALSE(free.UsingHint()) << "no show controller";
  EXPECT_FALSE(AddText(etShape, u"shape")->UsingHint());
  ThxRecordingShowController live(dmLive);
  ThxPresentation* shown = live.PresentationList().CreatePresentation(ptPresentation);
  ThxSlideElement* element = AddSlide(*shown)->CreateElement(etText, -1);
  auto* onAir = new ThxTextResource(u"live");
  element->ForegroundPainter()->SetResource(onAir);
  EXPECT_FALSE(onAir->UsingHint());
}

TEST_F(TextResourceTest, WritingTheSamePlainTextSendsNothing) {
  ThxTextResource* text = AddText();
  // The notices counted below concern live data, so it is attached before the first write.
  ASSERT_NE(Attach(text), nullptr);
  text->SetPlainText(u"Verse one");
  ChangeNotices();
  // Nothing is rendered in this test, so the flag is set by hand. Only from true can it show
  // whether the next write marked the texture as out of date.
  text->SetPrepared(true);
  text->SetPlainText(u"Verse one");
  EXPECT_EQ(ChangeNotices(), 0);
  EXPECT_TRUE(text->Prepared());
  text->SetPlainText(u"Verse two");
  EXPECT_GT(ChangeNotices(), 0);
  EXPECT_FALSE(text->Prepared());
  EXPECT_EQ(Plain(*text), "Verse two");
}

// NotifyChanged does two things that come apart here. It clears Prepared at once, but it tells the
// controller only when no key press is waiting: 0 notices while pending is true, at least one
// after it turns false.
TEST_F(TextResourceTest, AQueuedKeyPressHoldsBackTheRefresh) {
  ThxTextResource* text = AddText();
  ASSERT_NE(Attach(text), nullptr);
  text->SetFocused(true);
  // Drops the notices that attaching and focusing may have sent, so that the zero below counts
  // NotifyChanged alone.
  ChangeNotices();
  bool pending = true;
  // The local is captured by reference, so changing it later changes what the registered query
  // answers.
  RegisterKeyDownPendingQuery([&pending] { return pending; });
  text->SetPrepared(true);
  text->NotifyChanged(false);
  EXPECT_FALSE(text->Prepared()) << "the texture is out of date all the same";
  EXPECT_EQ(ChangeNotices(), 0);
  pending = false;
  text->NotifyChanged(false);
  EXPECT_GT(ChangeNotices(), 0);
}

// Equal uids with different texts hash the same, so this hash tells which resource it is and says
// nothing about an edit of its text.
TEST_F(TextResourceTest, TheDataHashIsTheUidAlone) {
  ThxTextResource a(u"same"), b(u"same"), c(u"other");
  a.SetPlainText(u"one text");
  b.SetPlainText(u"another text");
  EXPECT_EQ(a.DataHash(), b.DataHash());
  EXPECT_NE(a.DataHash(), c.DataHash());
}

// A failed parse must raise and must leave the old text whole, so the new content may replace the
// old only once the reading has succeeded.
TEST_F(TextResourceTest, RTFThatDoesNotParseLeavesTheText) {
  ThxTextResource text(u"t");
  text.SetPlainText(u"kept");
  std::u16string deep = u"{\\rtf1 ";
  // The loop runs up to and including the limit, which gives kRTFMaxGroupDepth + 1 braces. With
  // the group opened before them, the nesting passes the limit whatever the constant's value is.
  for (int i = 0; i <= kRTFMaxGroupDepth; ++i) deep += u"{";
  EXPECT_ANY_THROW(text.SetRTF(deep));
  EXPECT_EQ(Plain(text), "kept");
}

TEST_F(TextResourceTest, RTFRoundTripsThroughTheTextRow) {
  ThxTextResource source(u"t");
  source.SetPlainText(u"Be thou my vision");
  ThxDataSet resourceRow, textRow;
  // The name is compared through a std::u16string because comparing two char16_t pointers would
  // compare addresses, not characters.
  for (const char16_t* name : {u"resource_hash", u"resource_uid", u"resource_type", u"title", u"author",
                               u"copyright", u"description", u"tags"})
    resourceRow.AddField(name, name == std::u16string(u"resource_type") ? dtInt : dtStr);
  resourceRow.AddRecord();
  textRow.AddField(u"rtf", dtStr);
  textRow.AddRecord();
  // The row list goes by position: the resource row first, the text row second. Assign below takes
  // the rows in the same order.
  source.AssignTo({&resourceRow, &textRow}, false, nullptr, nullptr);
  // The row must hold RTF and not just the plain words, otherwise formatting would be lost on the
  // way through storage.
  EXPECT_NE(textRow.FieldByName(u"rtf")->AsString().find(u"\\rtf"), std::u16string::npos);

  ThxTextResource target(u"t");
  target.Assign(nullptr, {&resourceRow, &textRow}, false, nullptr, u"", u"");
  EXPECT_EQ(Plain(target), "Be thou my vision");
}

// Both directions need the second row and raise without it. The row does have a title column, so a
// copy that started before the missing row was noticed would have replaced the resource's own
// title.
TEST_F(TextResourceTest, ARowListWithoutTheTextRowChangesNothing) {
  ThxTextResource text(u"t");
  text.SetPlainText(u"kept");
  text.SetTitle(u"title");
  ThxDataSet resourceRow;
  resourceRow.AddField(u"title", dtStr);
  resourceRow.AddRecord();
  EXPECT_THROW(text.Assign(nullptr, {&resourceRow}, false, nullptr, u"", u""), EArgumentOutOfRangeException);
  EXPECT_THROW(text.AssignTo({&resourceRow}, false, nullptr, nullptr), EArgumentOutOfRangeException);
  EXPECT_EQ(Plain(text), "kept");
  EXPECT_EQ(U8(text.Title()), "title");
  // A media row is never a text's.
  text.Assign(nullptr, {}, true, nullptr, u"", u"");
  // The empty list raised nothing this time, so with the flag set to true the call ends before it
  // asks for a row.
  EXPECT_EQ(Plain(text), "kept");
}

// Compares the two ways to copy: Assign brings over text and hint and leaves the target
// unprepared, while AssignNoData brings the hint and keeps the target's own text.
TEST_F(TextResourceTest, AssignCopiesTheTextAndLeavesItToBeRenderedAgain) {
  ThxTextResource source(u"s"), target(u"t");
  source.SetPlainText(u"copied");
  source.SetHintText(u"hint");
  // Set by hand, so that the false checked below comes from Assign and not from a target that was
  // never prepared.
  target.SetPrepared(true);
  target.Assign(&source);
  EXPECT_EQ(Plain(target), "copied");
  EXPECT_EQ(U8(target.HintText()), "hint");
  EXPECT_FALSE(target.Prepared());
  EXPECT_EQ(target.LastRevision(), -2);

  ThxTextResource settingsOnly(u"n");
  settingsOnly.SetPlainText(u"own");
  settingsOnly.AssignNoData(&source);
  EXPECT_EQ(Plain(settingsOnly), "own");
  EXPECT_EQ(U8(settingsOnly.HintText()), "hint");
}

// A hold that did not take the live data (there was none yet) must not
// release the data when it ends after an inner hold that did.
TEST_F(TextResourceTest, EachHoldReleasesOnlyWhatItTook) {
  ThxTextResource* text = AddText();
  // The outer hold starts before there is live data, so it takes the resource's lock alone. The
  // inner hold after Attach takes both. The first UnLock must therefore release the data and the
  // second must leave it be.
  text->Lock();
  ThxTextResourceData* data = Attach(text);
  ASSERT_NE(data, nullptr);
  text->Lock();
  text->UnLock();
  text->UnLock();
  // Both locks are free for another thread now, and the data's update
  // brackets are balanced (a second release would raise or deadlock).
  auto other = std::async(std::launch::async, [text, data] {
    // The tries run on a second thread because the resource lock lets its own thread in again, as
    // the nested Lock above shows. A try on the test's thread would succeed even if a hold were
    // left over.
    const bool dataFree = data->TryLock();
    if (dataFree) data->UnLock();
    // Each lock that was gained is given back on the same thread, before that thread ends.
    const bool resourceFree = text->TryLock();
    if (resourceFree) text->UnLock();
    return dataFree && resourceFree;
  });
  EXPECT_TRUE(other.get());
}

// While the resource is locked, another thread must not get at its live data, so the one call has
// to hold both.
TEST_F(TextResourceTest, LockTakesTheLiveDataFirst) {
  ThxTextResource* text = AddText();
  ThxTextResourceData* data = Attach(text);
  ASSERT_NE(data, nullptr);
  text->Lock();
  auto other = std::async(std::launch::async, [data] {
    const bool free = data->TryLock();
    if (free) data->UnLock();
    return free;
  });
  // get() waits for the other thread. It has to come before UnLock, or the try could run after the
  // release and find the data free.
  EXPECT_FALSE(other.get());
  text->UnLock();
}

// Without a controller no live data is made. With one, the data points back to its resource,
// carries the same hash, and keeps AutoDestroy off because the resource owns it.
TEST_F(TextResourceTest, TheLiveDataIsTheResourcesOwn) {
  ThxTextResource free(u"free");
  EXPECT_EQ(free.CreateResourceData(1), nullptr) << "no show controller";
  ThxTextResource* text = AddText();
  ThxTextResourceData* data = Attach(text);
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->AutoDestroy());
  EXPECT_EQ(data->ResourceType(), rtText);
  EXPECT_EQ(data->DataHash(), text->DataHash());
  EXPECT_EQ(&data->TextResource(), text);
  EXPECT_FALSE(data->GetSupportsResize());
  // This is the only live data made in the test, so it is expected as the first entry of the
  // controller's list.
  EXPECT_EQ(Controller.ResourceDataList()->IndexOf(data), 0);
}

// Both resources have the same uid and so the same data hash. A search by hash would hand the
// first one's data to the second, although live data refers back to a single resource.
TEST_F(TextResourceTest, TwoResourcesOfOneUidNeverShareLiveData) {
  ThxTextResource* first = AddText(etText, u"twin");
  ThxTextResourceData* firstData = Attach(first);
  ThxTextResource* second = AddText(etText, u"twin");
  ThxTextResourceData* secondData = Attach(second);
  ASSERT_NE(firstData, nullptr);
  ASSERT_NE(secondData, nullptr);
  EXPECT_NE(firstData, secondData);
  EXPECT_EQ(&secondData->TextResource(), second);
}

TEST_F(TextResourceTest, TheRenderCacheReadsBackWithoutARenderer) {
  ThxTextResource* text = AddText();
  ThxTextResourceData* data = Attach(text);
  // A made-up address is enough because the pointer is only stored and compared. Code that
  // followed it here would crash.
  auto* cache = reinterpret_cast<TaeRenderBitmapCache*>(0x1000);
  text->SetTextRenderCache(cache);
  // Storing the cache must not create the text renderer. The value given to the resource is then
  // read back from the live data.
  EXPECT_FALSE(data->HasTextRenderAgg());
  EXPECT_EQ(data->TextRenderCache(), cache);
}

// UnPrepare resets the tokens only if there is a renderer to drop. The first call finds none and
// leaves the flag true, the second removes the renderer and clears it.
TEST_F(TextResourceTest, UnprepareOnDataThatNeverRenderedLeavesTheTokens) {
  ThxTextResource* text = AddText();
  ThxTextResourceData* data = Attach(text);
  text->SetTokensInited(true);
  data->UnPrepare();
  EXPECT_TRUE(text->TokensInited());
  // Called for its effect alone: asking for the renderer creates it.
  data->TextRenderAgg();
  data->UnPrepare();
  EXPECT_FALSE(text->TokensInited());
  EXPECT_FALSE(data->HasTextRenderAgg());
}

// A finished render sets the low flag, but while an update is still wanted the result has not been
// taken over, so Prepared answers false with the low flag still set.
TEST_F(TextResourceTest, AFinishedBackgroundRenderIsNotPreparedUntilTaken) {
  ThxTextResource* text = AddText();
  ThxTextResourceData* data = Attach(text);
  data->SetPreparedLow(true);
  EXPECT_TRUE(data->Prepared());
  data->SetWantUpdate(true);
  EXPECT_FALSE(data->Prepared());
}

// The same Play call starts the animation for dynamic content and ends a running one for static
// content. The content changes between the calls, so the stop is seen only after the second Play.
TEST_F(TextResourceTest, AStaticTextStopsItsAnimationOnPlay) {
  ThxTextResource* text = AddText();
  ThxTextResourceData* data = Attach(text);
  data->SetPreparedLow(true);
  data->SetDynamicContent(true);
  data->Play(0);
  EXPECT_TRUE(data->AnimationStarted());
  data->SetDynamicContent(false);
  data->Play(0);
  EXPECT_FALSE(data->AnimationStarted());
}

// Tokens come from the presentation's token data.
class TestTokens : public IhxTokenData {
 public:
  // Count is the number of tokens a test wants found. Without text data nothing can be found, so
  // the answer is 0.
  int LoadFromTextData(const std::u16string&, TaeTextData* TextData) override { return TextData ? Count : 0; }
  // An empty Value stands for nothing to merge and leaves the text as it is. Otherwise Value
  // replaces the whole text, not just a part of it.
  bool MergeTokenTextData(const std::u16string&, TaeTextData& TextData) override {
    if (Value.empty()) return false;
    TextData.SetTextPlain(Value);
    return true;
  }
  bool WantAnimation(const std::u16string& UID) override { return UID == Animated; }
  void Lock() override {}
  void UnLock() override {}
  IhxTokenItem* FindTokenItem(const std::u16string&) override { return nullptr; }
  bool CheckResourceChanged(const std::u16string&) override { return false; }
  void Assign(IhxTokenData&) override {}
  void Merge(IhxTokenData&) override {}
  void RollUp(IhxTokenData&) override {}
  void SetEditMode(bool Value) override { EditMode = Value; }
  bool EditMode = false;
  int Count = 0;
  std::u16string Value;
  std::u16string Animated;
};

TEST_F(TextResourceTest, TokensComeFromThePresentationsTokenData) {
  // The lookup's lambda keeps a share of the token object, so it lives as long as the
  // registration. The plain reference lets the test change its answers between the steps.
  auto shared = std::make_shared<TestTokens>();
  TestTokens& tokens = *shared;
  RegisterTokenDataLookup([shared](ThxPresentation&) { return shared; });
  ThxTextResource* text = AddText(etText, u"clock");
  // With Count at 0 the parse finds nothing and returns false, yet TokensInited turns true: the
  // flag tells that the parse has run, not that it found a token.
  EXPECT_FALSE(text->ParseTokens());
  EXPECT_TRUE(text->TokensInited());
  tokens.Count = 2;
  EXPECT_TRUE(text->ParseTokens());
  EXPECT_FALSE(text->MergeTokens()) << "nothing to merge";
  tokens.Value = u"10:30";
  text->SetPrepared(true);
  EXPECT_TRUE(text->MergeTokens());
  EXPECT_FALSE(text->Prepared());
  EXPECT_EQ(Plain(*text), "10:30");
  EXPECT_FALSE(text->WantTokenAnimation());
  tokens.Animated = u"clock";
  EXPECT_TRUE(text->WantTokenAnimation());
  // The uid still matches Animated, so the false that follows comes from the missing token data.
  // Clearing the lookup also keeps it away from later tests.
  RegisterTokenDataLookup(nullptr);
  EXPECT_FALSE(text->WantTokenAnimation());
}

// ---- Spelling -----------------------------------------------------------------------

TEST_F(TextResourceTest, LiveSpellingOverHunspellMarksTheSuspectWordsAndClearingTakesThemOff) {
  auto engine = std::make_shared<TaeSpellEngine>();
  // Fatal on purpose: without the dictionary the word counts below would say nothing about the
  // marking.
  ASSERT_TRUE(engine->OpenDictionary(u"en_US")) << "the en_US Hunspell dictionary";
  ThxTextResource* text = AddText();
  // One wrong word on each line, so the list of suspects has to run across paragraphs: index 0 is
  // in the first, index 1 in the second.
  text->SetPlainText(u"teh cat sat\r\non the wrod");
  // Live spelling follows the editor, which shows formatted text.
  Attach(text);
  text->PrepareText(Element);
  // Taken after PrepareText, so that the later comparison covers only what the spelling does to
  // the text.
  const std::string words = Plain(*text);
  text->DoLiveSpelling(std::make_shared<TaeSpellWrap>(engine));
  TaeInputManager& input = text->InputManager();
  ASSERT_EQ(input.MisspelledWordCount(), 2);
  EXPECT_EQ(input.GetMisspelledWord(0), u"teh");
  EXPECT_EQ(input.GetMisspelledWord(1), u"wrod");
  EXPECT_EQ(Plain(*text), words) << "marking never changes the words";
  text->ClearLiveSpelling();
  EXPECT_EQ(input.MisspelledWordCount(), 0);
}

// ---- Styles ------------------------------------------------------------------------

// A scripture text on an output: one paragraph per entry, each of the
// given template style.
class ScriptureTextTest : public ::testing::Test {
 protected:
  // Builds its own live controller and scripture presentation, because paragraph order is checked
  // here as an output shows it.
  ScriptureTextTest() : Controller(dmLive) {
    presentation = Controller.PresentationList().CreatePresentation(ptScripture);
    ThxSlide* slide = presentation->SlideList().Add(std::make_unique<ThxSlide>(&presentation->SlideList()));
    Element = slide->CreateElement(etText, -1);
    Text = new ThxTextResource(u"scripture");
    Element->ForegroundPainter()->SetResource(Text);
  }
  // NewLine comes before each entry except the first, so two entries give two paragraphs and no
  // empty one at the end. The style is set after the line break and before the text, so it belongs
  // to the new paragraph.
  void SetParagraphs(const std::vector<std::pair<std::u16string, int>>& Paragraphs) {
    TaeTextBuilder builder;
    bool first = true;
    for (const auto& [line, style] : Paragraphs) {
      if (!first) builder.NewLine();
      first = false;
      builder.TemplateStyleNo(style);
      builder.AddText(line);
    }
    Text->SetTextFromBuilder(builder);
  }
  std::vector<std::string> Visible() {
    std::vector<std::string> lines;
    TaeTextData& text = Text->LockTextData();
    for (int i = 0; i < text.ParagraphCount(); ++i) {
      // Hidden paragraphs remain in the text data. Leaving them out gives the order a viewer sees.
      if (text.Paragraph(i).WYSIWYGHidden()) continue;
      std::u16string line = text.Paragraph(i).Text();
      if (!line.empty() && line.back() == kParaSeparator) line.pop_back();
      lines.push_back(U8(line));
    }
    Text->UnLockTextData();
    return lines;
  }

  ThxRecordingShowController Controller;
  ThxPresentation* presentation = nullptr;
  ThxSlideElement* Element = nullptr;
  ThxTextResource* Text = nullptr;
};

TEST_F(ScriptureTextTest, TheVisibleReferenceGoesAfterTheTextByDefault) {
  // The reference is put in first, so a pass that moved nothing would fail the check.
  SetParagraphs({{u"John 3:16", 202}, {u"For God so loved the world", 201}});
  // The reference is known by its style. If 202 resolved to another style, the order below would
  // fail for a reason that has nothing to do with the move.
  ASSERT_EQ(Element->ResolveTemplateStyle(0, 202, 202), 202);
  Text->UpdateHiddenParagraphs();
  EXPECT_EQ(Visible(), (std::vector<std::string>{"For God so loved the world", "John 3:16"}));
  // Running it again keeps the order.
  Text->UpdateHiddenParagraphs();
  EXPECT_EQ(Visible(), (std::vector<std::string>{"For God so loved the world", "John 3:16"}));
}

TEST_F(ScriptureTextTest, ReferenceLocationZeroPutsTheVisibleReferenceFirst) {
  // The property is global, so a presentation theme with the uid GLOBAL is created before the
  // value is set.
  presentation->Themes().CreatePresentation(ptPresentationTheme)->SetUID(u"GLOBAL");
  // Reference_Location is stored as a byte in the built-in scripture settings.
  ASSERT_TRUE(presentation->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Reference_Location", dtByte,
                                                        ThxVariant::Byte(0)));
  // The reference starts last and has to pass two verse paragraphs, which must keep their own
  // order.
  SetParagraphs({{u"For God so loved the world", 201}, {u"that he gave his only Son", 201}, {u"John 3:16", 202}});
  Text->UpdateHiddenParagraphs();
  const std::vector<std::string> first{"John 3:16", "For God so loved the world", "that he gave his only Son"};
  EXPECT_EQ(Visible(), first);
  Text->UpdateHiddenParagraphs();
  EXPECT_EQ(Visible(), first) << "a second pass keeps the order";
}

// The first call applies the styles and remembers the revision, the second finds it unchanged and
// leaves Prepared alone. Invalidating makes the third call apply them again although no style was
// changed.
TEST_F(TextResourceTest, StylesApplyOncePerRevisionUntilInvalidated) {
  ThxTextResource* text = AddText();
  text->SetPlainText(u"Holy, holy, holy");
  EXPECT_TRUE(text->UpdateTextStyles(Element));
  EXPECT_NE(text->LastRevision(), -1);
  text->SetPrepared(true);
  EXPECT_FALSE(text->UpdateTextStyles(Element)) << "the same revision";
  EXPECT_TRUE(text->Prepared());
  text->InvalidateTextStyles();
  EXPECT_TRUE(text->UpdateTextStyles(Element));
  EXPECT_FALSE(text->Prepared());
}

TEST_F(TextResourceTest, CapitalisationAndWordWrapComeFromTheElement) {
  // Only the element is wanted here: the formatter settings are worked out from it, without the
  // resource.
  AddText();
  TaeTextFormatterWin formatter;
  Element->SetStylePropertyValue(u"Text_Format", u"Capitalize_All", dtBoolean, ThxVariant::Bool(true));
  ThxTextResource::UpdateFormatterTransforms(formatter, Element);
  EXPECT_TRUE(formatter.Transforms().Contains(TaeFormatTransform::ftCapAll));
  EXPECT_FALSE(formatter.Transforms().Contains(TaeFormatTransform::ftCapFirstLineChar));
  EXPECT_EQ(formatter.WordWrap(), Element->WordWrapping());
  EXPECT_EQ(formatter.FixedLineHeight(), 0.0f) << "no scrolling";
}

TEST_F(TextResourceTest, TheLayoutBoxIsTheElementLessItsMarginsAndNeverNegative) {
  AddText();
  Controller.SetTargetSize(TRect(0, 0, 640, 360));
  Element->SetPosition(0, 0, 0.5f, 0.5f);
  ThxFormatElementTargetDims outer, inner;
  ThxTextResource::GetFormatTargetDimsNoMargins(Element, outer);
  ThxTextResource::GetFormatTargetDims(Element, inner);
  // The expected size goes through the slide's own conversion, so the test does not depend on how
  // the slide sits in the target. If it fills the 640 by 360 area, half of each side is 320 by 180
  // before margins.
  const TPointF size = Slide->ElementToTargetVal({0.5f, 0.5f});
  EXPECT_FLOAT_EQ(outer.Size.cx, size.X - outer.MarginPush.Left - outer.MarginPush.Right);
  EXPECT_FLOAT_EQ(inner.Size.cx, std::max(0.0f, outer.Size.cx - Element->MarginXScaled()));
  EXPECT_FLOAT_EQ(inner.Size.cy, std::max(0.0f, outer.Size.cy - Element->MarginYScaled()));
  // With a size of 0, taking off a margin would give a negative box. The result has to stop at 0.
  Element->SetPosition(0, 0, 0, 0);
  ThxTextResource::GetFormatTargetDims(Element, inner);
  EXPECT_EQ(inner.Size.cx, 0.0f) << "margins larger than the element";
  EXPECT_EQ(inner.Size.cy, 0.0f);
}

// ---- The program's own texts ---------------------------------------------------

TEST_F(TextResourceTest, ACopyrightWithoutATitleIsEmpty) {
  // The title is needed but is not enough. The first call has all parts except the title, the
  // second has the title alone, and both return false with an empty text.
  ThxTextResource* text = AddText();
  // Gives the call something to clear, so the empty text is its doing.
  text->SetPlainText(u"old");
  EXPECT_FALSE(SetCopyrightText(Element, text, u"", u"CCLI 123", u"(c) 1779", u"Newton"));
  EXPECT_TRUE(text->IsEmptyText());
  EXPECT_EQ(text->LastRevision(), -2);
  EXPECT_FALSE(SetCopyrightText(Element, text, u"Amazing Grace", u"", u"", u""));
  EXPECT_TRUE(text->IsEmptyText());
}

TEST_F(TextResourceTest, ACopyrightIsATitleLineAndACopyrightLine) {
  ThxTextResource* text = AddText();
  EXPECT_TRUE(SetCopyrightText(Element, text, u"Amazing Grace", u"", u"Public domain", u""));
  EXPECT_EQ(Paragraphs(*text), (std::vector<std::string>{"Amazing Grace", "Public domain"}));
  EXPECT_TRUE(SetCopyrightText(Element, text, u"Amazing Grace", u"CCLI 123", u"Public domain", u"John Newton"));
  EXPECT_EQ(Paragraphs(*text), (std::vector<std::string>{"Amazing Grace - John Newton; CCLI 123", "Public domain"}));
  TaeTextData& data = text->LockTextData();
  // The style is read once from the paragraph and once from the first run, and both have to be
  // 103.
  EXPECT_EQ(data.Paragraph(0).ReadParagraphAttributes().TemplateStyle(), 103);
  EXPECT_EQ(data.Paragraph(1).GetFirstRunAttribute()->TemplateStyle(), 103);
  text->UnLockTextData();
}

TEST_F(TextResourceTest, NextSlideAndNurseryTextsAreOneRunOfTheirStyle) {
  // The two functions have the same signature, so one loop covers both and only the style number
  // differs.
  const std::pair<void (*)(ThxSlideElement*, ThxTextResource*, const std::u16string&), int> cases[] = {
      {SetNextSlideText, 400}, {SetNurseryAlertText, 500}};
  for (const auto& [set, style] : cases) {
    ThxTextResource* text = AddText();
    set(Element, text, u"Next: Psalm 23");
    EXPECT_EQ(Plain(*text), "Next: Psalm 23");
    TaeTextData& data = text->LockTextData();
    ASSERT_EQ(data.ParagraphCount(), 1);
    // With a single run, the style of the first run is the style of the whole text.
    EXPECT_EQ(data.Paragraph(0).RunCount(), 1);
    EXPECT_EQ(data.Paragraph(0).GetFirstRunAttribute()->TemplateStyle(), style);
    text->UnLockTextData();
    EXPECT_EQ(text->LastRevision(), -2);
  }
}

// Three lines go in as RTF and one paragraph comes out. The middle line is looked up inside it
// because the test leaves open what the lines are joined with.
TEST_F(TextResourceTest, AMessageAlertIsAlwaysOneLine) {
  ThxTextResource* text = AddText();
  TaeTextBuilder builder;
  builder.AddText(u"Car ABC 123");
  builder.NewLine();
  builder.AddText(u"your lights");
  builder.NewLine();
  builder.AddText(u"are on");
  SetMessageAlertText(Element, text, builder.RTF(), TaeParagraphAlignment::aepaCenter,
                      TaeTextScrollType::tstScrolling);
  const std::vector<std::string> lines = Paragraphs(*text);
  // Fatal, because lines[0] is read further down.
  ASSERT_EQ(lines.size(), 1u);
  TaeTextData& data = text->LockTextData();
  EXPECT_EQ(data.Paragraph(0).ReadParagraphAttributes().TemplateStyle(), 600);
  EXPECT_EQ(data.Paragraph(0).ReadParagraphAttributes().Alignment(), TaeParagraphAlignment::aepaCenter);
  text->UnLockTextData();
  // Alignment ends up in the paragraph, but the scroll type is kept on the element.
  EXPECT_EQ(Element->TextScrolling(), TaeTextScrollType::tstScrolling);
  EXPECT_NE(lines[0].find("your lights"), std::string::npos);
}

}  // namespace
}  // namespace zv::test
