// Preparing a text element's texture: in place on the first prepare and in
// the editor's hint, on the background renderer once a texture is on show,
// taking the finished result, forced renders on a new scale, and outputs
// without area. The text engine's pinned test fonts are used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HX.AdvEditStartup.h"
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
    RegisterTextTargetDims([](ThxSlideElement&, bool, ThxFormatElementTargetDims& Dims) {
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

}  // namespace
}  // namespace zv::test
