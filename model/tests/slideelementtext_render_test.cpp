// Preparing a text element's texture: in place on the first prepare and in
// the editor's hint, on the background renderer once a texture is on show,
// taking the finished result, forced renders on a new scale, and outputs
// without area. The text engine's pinned test fonts are used.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "HX.AdvEditStartup.h"
#include "HX.SysUtils.h"
#include "HX.Context.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.SlideElementText.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

constexpr float kBoxWidth = 600, kBoxHeight = 300;

class TextRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* root = std::getenv("ZV_SOURCE_ROOT");
    const std::string conf = std::string(root ? root : ".") + "/textengine/tests/data/fonts.conf";
    setenv("FONTCONFIG_FILE", conf.c_str(), 0);
    InitTextEngine();
    // A box of its own size for every element, margins none.
    RegisterTextTargetDims([](ThxSlideElement& Element, bool, ThxFormatElementTargetDims& Dims) {
      if (Element.UID() == u"broken") throw Exception(u"no box");
      Dims.Size = {kBoxWidth, kBoxHeight};
    });
  }
  static void TearDownTestSuite() {
    RegisterTextTargetDims(nullptr);
    DoneTextEngine();
  }

  explicit TextRenderTest(ThxPresentationDisplayMode Mode = dmLive)
      : Controller(Mode), View(Request()) {
    Controller.SetRenderer(&View);
    SetOutput(640, 360);
    Presentation = Controller.PresentationList().CreatePresentation(ptPresentation);
    ThxSlide* slide = Presentation->SlideList().Add(std::make_unique<ThxSlide>(&Presentation->SlideList()));
    Element = slide->CreateElement(etText, -1);
    Element->SetPosition(0, 0, 1, 1);
    Text = new ThxTextResource(u"lyric");
    Element->ForegroundPainter()->SetResource(Text);
    Element->AttachResourceData();
    Data = Text->ResourceData();
  }

  static ThxRendererRequest Request() {
    ThxRendererRequest request;
    request.OutputSize = TRect(0, 0, 640, 360);
    request.SimpleOutput = true;
    return request;
  }
  // The output the renderer paints; the controller's target stays 640 x 360.
  void SetOutput(int Width, int Height) {
    View.SetOutputSize(TRect(0, 0, Width, Height));
    // What a renderer tells its context: the output it paints.
    if (IhxContextDims* dims = View.Context() ? View.Context()->GetDims() : nullptr) {
      dims->SetSimpleOutput(true);
      dims->SetOutputSize(ThxVectorRectF(TRect(0, 0, Width, Height)));
    }
    Controller.SetOutputSize(TRect(0, 0, 640, 360));
    Controller.SetTargetSize(TRect(0, 0, 640, 360));
  }
  // Waits for the background renderer to finish its queue.
  void WaitForThread() { ASSERT_TRUE(Text->ThreadDone()->WaitForSet(20000)); }

  ThxRecordingShowController Controller;
  ThxOffscreenRendererView View;
  ThxPresentation* Presentation = nullptr;
  ThxSlideElement* Element = nullptr;
  ThxTextResource* Text = nullptr;
  ThxTextResourceData* Data = nullptr;
};

TEST_F(TextRenderTest, TheFirstPrepareRendersInPlace) {
  ASSERT_NE(Data, nullptr);
  ASSERT_NE(View.Context(), nullptr);
  Text->SetPlainText(u"Amazing grace");
  EXPECT_TRUE(Text->PrepareText(Element));
  EXPECT_EQ(Text->SyncRenders(), 1);
  EXPECT_EQ(Text->ThreadRenders(), 0);
  EXPECT_TRUE(Text->Prepared());
  EXPECT_TRUE(Data->TextureValid());
  EXPECT_NE(Data->Texture(), nullptr);
  EXPECT_EQ(Data->Revision(), 1);
  EXPECT_GT(Data->Width(), 10);
  EXPECT_GT(Data->Height(), 5);
  EXPECT_LE(Data->Width(), kBoxWidth);
  // Nothing changed: the texture stands.
  EXPECT_TRUE(Text->PrepareText(Element));
  EXPECT_EQ(Text->SyncRenders(), 1);
  EXPECT_EQ(Data->Revision(), 1);
}

TEST_F(TextRenderTest, ANewOutputScaleRendersAgain) {
  Text->SetPlainText(u"How great thou art");
  ASSERT_TRUE(Text->PrepareText(Element));
  const int width = Data->Width();
  SetOutput(1280, 720);
  EXPECT_FLOAT_EQ(Text->GetRequestScale(), 2.0f);
  Text->PrepareText(Element);
  if (Text->WaitingOnThread()) {
    WaitForThread();
    Text->PrepareText(Element);
  }
  EXPECT_EQ(Data->Revision(), 2);
  // The size is kept in unscaled pixels.
  EXPECT_NEAR(Data->Width(), width, 2);
}

TEST_F(TextRenderTest, AChangeGoesToTheBackgroundWhileTheOldTextureShows) {
  Text->SetPlainText(u"Verse one");
  ASSERT_TRUE(Text->PrepareText(Element));
  const std::shared_ptr<IhxTexture> first = Data->Texture();
  Text->SetPlainText(u"Verse two, a longer line");
  EXPECT_FALSE(Text->PrepareText(Element)) << "queued";
  EXPECT_EQ(Data->Texture(), first) << "the old texture stays on show";
  WaitForThread();
  EXPECT_EQ(Text->ThreadRenders(), 1);
  EXPECT_TRUE(Data->WantUpdate());
  EXPECT_FALSE(Data->Prepared()) << "a finished render waits to be taken";
  EXPECT_TRUE(Text->PrepareText(Element));
  EXPECT_EQ(Text->ResultsTakenWhole(), 1) << "taken without formatting again";
  EXPECT_EQ(Text->SyncRenders(), 1);
  EXPECT_NE(Data->Texture(), first);
  EXPECT_EQ(Data->Revision(), 2);
  EXPECT_TRUE(Data->TextureValid());
}

TEST_F(TextRenderTest, ClosingTheRendererLeavesNothingRunning) {
  Text->SetPlainText(u"one");
  ASSERT_TRUE(Text->PrepareText(Element));
  Text->SetPlainText(u"two");
  Text->PrepareText(Element);
  Text->CloseThreadRenderer();
  EXPECT_TRUE(Text->ThreadDone()->IsSet());
  EXPECT_FALSE(Text->WaitingOnThread());
}

// Every copy of a presentation on an output makes its texts anew: a text
// that only ever renders in place holds no event or timer (each an open
// file descriptor), or a long song on three outputs ran out of them.
TEST_F(TextRenderTest, TextsRenderedInPlaceHoldNoFileDescriptors) {
  const auto openFiles = [] {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
  };
  ThxSlide* slide = Element->Slide();
  const int before = openFiles();
  for (int i = 0; i < 64; ++i) {
    ThxSlideElement* element = slide->CreateElement(etText, -1);
    element->SetPosition(0, 0, 1, 1);
    auto* text = new ThxTextResource(u"copy" + Utf8ToUtf16(std::to_string(i)));
    element->ForegroundPainter()->SetResource(text);
    element->AttachResourceData();
    text->SetPlainText(u"Verse");
    ASSERT_TRUE(text->PrepareText(element)) << "rendered in place";
  }
  EXPECT_LT(openFiles() - before, 16);
  // Asked for, the done event exists and says no render runs.
  EXPECT_TRUE(Text->ThreadDone()->IsSet());
}

TEST_F(TextRenderTest, ARenderQueuedAsTheThreadFindsNothingMoreIsNotLost) {
  Text->SetPlainText(u"Verse one");
  ASSERT_TRUE(Text->PrepareText(Element));
  // The first background thread stops where it has found its queue empty,
  // until the next render has been queued.
  // The hook runs after the loop has said it is done, so it may still run
  // as the test ends: it holds what it uses itself.
  const IhxEventObjPtr reached = ThxEventObj::Create(), go = ThxEventObj::Create();
  auto ends = std::make_shared<std::atomic<int>>(0);
  Text->OnThreadRenderLoopEnded = [reached, go, ends] {
    if ((*ends)++ > 0) return;
    reached->SetEvent();
    go->WaitForSet(20000);
  };
  const IhxEventObjPtr tickDone = ThxEventObj::Create();
  Text->OnThreadTimerTickDone = [tickDone] { tickDone->SetEvent(); };
  Text->SetPlainText(u"Verse two");
  EXPECT_FALSE(Text->PrepareText(Element)) << "queued";
  ASSERT_TRUE(reached->WaitForSet(20000));
  EXPECT_EQ(Text->ThreadRenders(), 1);
  Text->SetPlainText(u"Verse three, the newest");
  EXPECT_FALSE(Text->PrepareText(Element)) << "queued again";
  go->SetEvent();
  WaitForThread();
  EXPECT_EQ(Text->ThreadRenders(), 2) << "the newest text was rendered";
  EXPECT_TRUE(Text->PrepareText(Element));
  EXPECT_EQ(Text->ResultsTakenWhole(), 1) << "and its result taken";
  Text->CloseThreadRenderer();
  Text->OnThreadRenderLoopEnded = nullptr;
}

TEST_F(TextRenderTest, LiveDataReplacedWhileTheTimerTicksLivesUntilTheTickIsDone) {
  Text->SetPlainText(u"Verse one");
  ASSERT_TRUE(Text->PrepareText(Element));
  // The tick stops after it took the live data and let the render lock go.
  const IhxEventObjPtr reached = ThxEventObj::Create(), go = ThxEventObj::Create();
  auto ticks = std::make_shared<std::atomic<int>>(0);
  Text->OnThreadTimerTickUnlocked = [reached, go, ticks] {
    if ((*ticks)++ > 0) return;
    reached->SetEvent();
    go->WaitForSet(20000);
  };
  const IhxEventObjPtr tickDone = ThxEventObj::Create();
  Text->OnThreadTimerTickDone = [tickDone] { tickDone->SetEvent(); };
  Text->SetPlainText(u"Verse two");
  EXPECT_FALSE(Text->PrepareText(Element)) << "queued";
  WaitForThread();
  ASSERT_TRUE(reached->WaitForSet(20000)) << "the finished render starts the timer";
  // The live data is replaced in that window: the old one stays in its
  // list (it leaves it when freed), since the tick is still to tell it.
  const std::shared_ptr<ThxShowResourceDataList> list = Controller.ResourceDataList();
  ThxShowResourceData* old = Text->ResourceData();
  ASSERT_GE(list->IndexOf(old), 0);
  ThxShowResourceData* replacement = Text->CreateResourceData(Data->DataHash());
  ASSERT_NE(replacement, old);
  EXPECT_GE(list->IndexOf(old), 0) << "freed while the tick still holds it";
  go->SetEvent();
  ASSERT_TRUE(tickDone->WaitForSet(20000));
  // Its end detaches the element's painter and walks the slide: never on
  // the timer thread, while this thread may be freeing the presentation.
  EXPECT_GE(list->IndexOf(old), 0) << "the tick freed the old data on its own thread";
  Text->CreateResourceData(replacement->DataHash());
  Data = Text->ResourceData();
  EXPECT_LT(list->IndexOf(old), 0) << "the next replacement frees it here";
}

TEST_F(TextRenderTest, AHoldKeepsTheLiveDataItLockedWhenItIsReplaced) {
  const std::shared_ptr<ThxShowResourceDataList> list = Controller.ResourceDataList();
  ThxShowResourceData* old = Text->ResourceData();
  ASSERT_GE(list->IndexOf(old), 0);
  Text->Lock();
  ThxShowResourceData* replacement = Text->CreateResourceData(Data->DataHash());
  ASSERT_NE(replacement, old);
  const bool kept = list->IndexOf(old) >= 0;
  Text->UnLock();
  ASSERT_TRUE(kept) << "freed while a hold still has it locked";
  ASSERT_GE(list->IndexOf(old), 0) << "freed by the holder instead of retired";
  // The hold let go of exactly the lock it took: another thread gets it.
  bool taken = false;
  std::thread other([old, &taken] {
    taken = old->TryLock();
    if (taken) old->UnLock();
  });
  other.join();
  EXPECT_TRUE(taken) << "the replaced data's lock stayed held";
  Text->CreateResourceData(replacement->DataHash());
  Data = Text->ResourceData();
  EXPECT_LT(list->IndexOf(old), 0) << "the next replacement frees it here";
}

TEST_F(TextRenderTest, LiveDataReplacedWhileAnotherThreadLocksTheTextIsNeverFreedUnderIt) {
  // The auto-size pass of the prepare thread locks the text without the
  // controller lock while the owner's thread may replace the live data;
  // a sanitizer build reports a use of freed data here if a hold reads it
  // unguarded.
  Text->SetPlainText(u"Verse one");
  std::atomic<bool> stop{false};
  std::atomic<int> holds{0};
  std::thread sizer([this, &stop, &holds] {
    while (!stop.load()) {
      Text->Lock();
      Text->UnLock();
      ++holds;
    }
  });
  for (int i = 0; i < 300; ++i) {
    Text->CreateResourceData(Data->DataHash());
    Data = Text->ResourceData();
    // Each replacement meets the other thread between its holds.
    const int seen = holds.load();
    while (holds.load() == seen) std::this_thread::yield();
  }
  stop = true;
  sizer.join();
  EXPECT_EQ(Data, Text->ResourceData());
  EXPECT_TRUE(Text->PrepareText(Element));
  EXPECT_TRUE(Data->TextureValid());
}

TEST_F(TextRenderTest, AResourceFreedDuringABackgroundRenderWaitsForIt) {
  Text->SetPlainText(u"one");
  ASSERT_TRUE(Text->PrepareText(Element));
  for (int i = 0; i < 20; ++i) Text->SetPlainText(u"line " + std::u16string(size_t(i + 1), u'x'));
  Text->PrepareText(Element);
  const IhxEventObjPtr done = Text->ThreadDone();
  Element->ForegroundPainter()->SetResource(nullptr);
  EXPECT_TRUE(done->IsSet());
}

TEST_F(TextRenderTest, AnOutputWithoutAreaRendersNothing) {
  SetOutput(0, 0);
  Text->SetPlainText(u"nothing to see");
  EXPECT_FLOAT_EQ(Text->GetRequestScale(), 0.0f);
  EXPECT_TRUE(Text->PrepareText(Element));
  EXPECT_EQ(Data->Texture(), nullptr);
}

// ---- Auto-size ------------------------------------------------------------------

class TextAutoSizeTest : public TextRenderTest {
 protected:
  ThxTextResource* AddLyric(const std::u16string& Lyric, const std::u16string& UID = std::u16string()) {
    ThxSlideElement* element = Element->Slide()->CreateElement(etText, -1);
    if (!UID.empty()) element->SetUID(UID);
    auto* text = new ThxTextResource(u"lyric-" + Utf8ToUtf16(std::to_string(++FCount)));
    element->ForegroundPainter()->SetResource(text);
    text->SetPlainText(Lyric);
    Items.push_back(std::make_unique<ThxAutoSizeElementItem>(element));
    return text;
  }
  bool Pass() {
    std::vector<ThxAutoSizeElementItem*> list;
    for (auto& item : Items) {
      item->Changed = false;
      list.push_back(item.get());
    }
    return ThxTextResource::NormalizeTextSizes(list, Formatter, 72);
  }

  TaeTextFormatterWin Formatter;
  std::vector<std::unique_ptr<ThxAutoSizeElementItem>> Items;
  int FCount = 0;
};

TEST_F(TextAutoSizeTest, OneElementIsFittedWithOneSearch) {
  ThxTextResource* text = AddLyric(u"Amazing grace how sweet the sound");
  const int before = ThxTextResource::FillSearchCount();
  EXPECT_TRUE(Pass());
  EXPECT_EQ(ThxTextResource::FillSearchCount() - before, 1);
  EXPECT_TRUE(Items[0]->Changed);
  EXPECT_NE(text->AutoSizeScaleFactor(), 1.0f);
  EXPECT_FALSE(text->NormalizingText());
}

TEST_F(TextAutoSizeTest, EqualTextsShareASearchAndTheSecondPassChangesNothing) {
  ThxTextResource* a = AddLyric(u"That saved a wretch like me");
  ThxTextResource* b = AddLyric(u"That saved a wretch like me");
  const int before = ThxTextResource::FillSearchCount();
  EXPECT_TRUE(Pass());
  EXPECT_LE(ThxTextResource::FillSearchCount() - before, 2) << "one per pass at most";
  EXPECT_EQ(a->AutoSizeScaleFactor(), b->AutoSizeScaleFactor());
  const float factor = a->AutoSizeScaleFactor();

  const int again = ThxTextResource::FillSearchCount();
  EXPECT_FALSE(Pass());
  EXPECT_EQ(ThxTextResource::FillSearchCount(), again) << "the resources remember their keys";
  EXPECT_FALSE(Items[0]->Changed);
  EXPECT_FALSE(Items[1]->Changed);
  EXPECT_EQ(a->AutoSizeScaleFactor(), factor);
}

// The largest font size of a text as it is shown (its scale applied).
float LargestShown(ThxTextResource& Text) {
  float smallest = 0, largest = 0;
  TaeTextData& data = Text.LockTextData();
  data.GetFontSizeDoubleMinMax(smallest, largest);
  Text.UnLockTextData();
  return largest;
}

TEST_F(TextAutoSizeTest, ALongerTextLowersTheCommonMaximum) {
  ThxTextResource* shortText = AddLyric(u"Grace");
  ThxTextResource* longText =
      AddLyric(u"I once was lost but now am found, was blind but now I see, and grace my fears relieved");
  ASSERT_TRUE(Pass());
  // Alone the short text would grow to the limit; with its companion it
  // stops at the companion's largest size.
  EXPECT_LT(LargestShown(*shortText), 72.0f);
  EXPECT_LE(LargestShown(*shortText), LargestShown(*longText) + 1.0f);
}

TEST_F(TextAutoSizeTest, AFailedPassGivesEveryElementItsScaleBack) {
  ThxTextResource* first = AddLyric(u"Through many dangers");
  ASSERT_TRUE(Pass());
  const float scaled = first->AutoSizeScaleFactor();
  ThxTextResource* broken = AddLyric(u"toils and snares");
  broken->ReScale(0.5f);
  Items.back()->Element->SetUID(u"broken");
  EXPECT_ANY_THROW(Pass());
  EXPECT_EQ(first->AutoSizeScaleFactor(), scaled);
  EXPECT_EQ(broken->AutoSizeScaleFactor(), 0.5f);
  EXPECT_FALSE(first->NormalizingText());
  EXPECT_FALSE(broken->NormalizingText());
}

class TextEditRenderTest : public TextRenderTest {
 protected:
  TextEditRenderTest() : TextRenderTest(dmEdit) {}
};

TEST_F(TextEditRenderTest, TheHintRendersInPlaceAndLeavesTheCaretOnTheText) {
  ASSERT_TRUE(Text->UsingHint());
  EXPECT_TRUE(Text->PrepareText(Element));
  EXPECT_TRUE(Text->SharedData().FUsingHint);
  EXPECT_NE(Data->Texture(), nullptr) << "the hint is drawn";
  EXPECT_TRUE(Text->IsEmptyText()) << "the hint never becomes the text";
  // The hint shows again: still in place, never on the thread.
  Text->NotifyChanged(false);
  EXPECT_TRUE(Text->PrepareText(Element));
  EXPECT_EQ(Text->ThreadRenders(), 0);
}

// The editor's view is no simple output: its slide shows in the display
// area at the view's zoom, and the text is rendered at that scale and
// drawn inside its element (it was rendered at the output's scale and
// drawn 1/zoom times too large, its lines moved out of the slide).
TEST_F(TextEditRenderTest, TheTextIsRenderedAtTheZoomOfTheView) {
  IhxContextDims* dims = View.Context()->GetDims();
  dims->SetSimpleOutput(false);
  dims->SetScreenSize(1280, 720, 96);
  dims->SetZoomMin(0.01f);
  dims->SetZoomMax(10);
  dims->SetZoomAuto(false);
  Text->SetPlainText(u"Amazing grace how sweet the sound\rThat saved a wretch like me");
  const auto drawnAt = [&](float Zoom) {
    dims->SetZoom(Zoom);
    Text->PrepareText(Element);
    if (Text->WaitingOnThread()) {
      WaitForThread();
      Text->PrepareText(Element);
    }
    ThxVectorRectF rect;
    Data->GetScreenRect(Element, rect);
    return rect;
  };
  const ThxVectorRectF full = drawnAt(1);
  ASSERT_GT(full.Width, 10);
  for (float zoom : {0.25f, 0.5f, 0.75f}) {
    const ThxVectorRectF drawn = drawnAt(zoom);
    EXPECT_FLOAT_EQ(Text->GetRequestScale(), zoom);
    EXPECT_NEAR(drawn.Width, full.Width * zoom, 3) << "zoom " << zoom;
    EXPECT_NEAR(drawn.Height, full.Height * zoom, 3) << "zoom " << zoom;
    const ThxVectorRectF element = Element->ScreenDims();
    EXPECT_LE(drawn.Right(), element.Right() + 1) << "zoom " << zoom;
    EXPECT_LE(drawn.Bottom(), element.Bottom() + 1) << "zoom " << zoom;
  }
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// A speller whose modal check runs a probe of the resource and may fail.
class ProbeSpeller : public IaeSpeller {
 public:
  bool ShowConfigDialog() override { return false; }
  bool WantLiveSpelling() const override { return true; }
  IaeSpellerParserPtr ParsingEngine_New(TaeInputManager&) override { return std::make_shared<Parser>(); }
  void ParsingEngine_InitializeForLiveSpelling(IaeSpellerParser&) override {}
  std::u16string ParsingEngine_NextSuspectWord(IaeSpellerParser&, int32_t&) override { return {}; }
  void ParsingEngine_SetPosition(IaeSpellerParser&, int32_t) override {}
  void CheckParserDlg(IaeSpellerParser&) override {
    if (During) During();
    if (Fail) throw Exception(u"dialog failed");
  }
  bool Checking() const override { return false; }
  bool GetCanAddWord() override { return false; }
  void AddWord(const std::u16string&) override {}
  bool IsAddedWord(const std::u16string&) override { return false; }
  void RemoveAddedWord(const std::u16string&) override {}
  void Suggest(const std::u16string&, std::vector<std::u16string>&) override {}

  std::function<void()> During;
  bool Fail = false;

 private:
  class Parser : public IaeSpellerParser {
    void DoDictionaryConfigChange() override {}
  };
};

// Counts the live-spelling requests the focused text sends its controller.
class SpellCountingController : public ThxRecordingShowController {
 public:
  void LiveSpellUpdate(bool) override { ++Updates; }
  int Updates = 0;
};

TEST(TextSpelling, AFailedModalCheckStillEndsTheSuspensionOfLiveSpelling) {
  InitTextEngine();
  RegisterTextTargetDims([](ThxSlideElement&, bool, ThxFormatElementTargetDims& Dims) { Dims.Size = {400, 200}; });
  {
    SpellCountingController controller;
    ThxPresentation* presentation = controller.PresentationList().CreatePresentation(ptPresentation);
    ThxSlide* slide = presentation->SlideList().Add(std::make_unique<ThxSlide>(&presentation->SlideList()));
    ThxSlideElement* element = slide->CreateElement(etText, -1);
    auto* text = new ThxTextResource(u"spelled");
    element->ForegroundPainter()->SetResource(text);
    text->SetPlainText(u"Amazzing grace");
    text->SetFocused(true);
    auto speller = std::make_shared<ProbeSpeller>();
    int during = -1;
    speller->During = [&] {
      const int before = controller.Updates;
      text->NotifyLiveSpell(true);
      during = controller.Updates - before;
    };
    speller->Fail = true;
    EXPECT_ANY_THROW(text->DoFullSpellCheck(speller));
    EXPECT_EQ(during, 0) << "live spelling waits while the dialog runs";
    const int before = controller.Updates;
    text->NotifyLiveSpell(true);
    EXPECT_EQ(controller.Updates - before, 1) << "and resumes after it, also after a failure";
    controller.ClearPresentations();
  }
  RegisterTextTargetDims(nullptr);
  DoneTextEngine();
}

}  // namespace
}  // namespace zv::test
