// The stage of the slide-text and overlay tests: a live controller on an
// off-screen renderer of 1280 x 720, the tests' own live output registered,
// the text engine with its pinned test fonts, a model tick the test moves,
// and helpers that make presentations, text elements and styled lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HX.AdvEditStartup.h"
#include "HX.AdvEditTextBuilder.h"
#include "HX.Context.h"
#include "HX.UndoStack.h"
#include "HX.WordWrapUtils.h"
#include "ZV.LiveOutputIntf.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"
#include "ZV.TestLiveOutput.h"
#include "model_fixture.h"

namespace zv::test {

struct TLine {
  int Style;
  std::u16string Text;
};

class OverlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* root = std::getenv("ZV_SOURCE_ROOT");
    const std::string conf = std::string(root ? root : ".") + "/textengine/tests/data/fonts.conf";
    setenv("FONTCONFIG_FILE", conf.c_str(), 0);
    InitTextEngine();
    RegisterFontTextMeasurer();
  }
  static void TearDownTestSuite() { DoneTextEngine(); }

  OverlayTest() : Output(ThxTestLiveOutput::Register()), Controller(dmLive), View(Request()) {
    Controller.SetRenderer(&View);
    View.SetOutputSize(TRect(0, 0, 1280, 720));
    if (IhxContextDims* dims = View.Context() ? View.Context()->GetDims() : nullptr) {
      dims->SetSimpleOutput(true);
      dims->SetOutputSize(ThxVectorRectF(TRect(0, 0, 1280, 720)));
    }
    Controller.SetOutputSize(TRect(0, 0, 1280, 720));
    Controller.SetTargetSize(TRect(0, 0, 1280, 720));
    RegisterModelTickSource([this] { return Tick; });
  }
  ~OverlayTest() override {
    if (Stack) Stack->Clear();
    RegisterModelTickSource(nullptr);
    ThxTestLiveOutput::Unregister();
  }

  static ThxRendererRequest Request() {
    ThxRendererRequest request;
    request.OutputSize = TRect(0, 0, 1280, 720);
    request.SimpleOutput = true;
    return request;
  }

  ThxPresentation* NewPresentation(ThxPresentationType Type, int Slides) {
    ThxPresentation* presentation = Controller.PresentationList().CreatePresentation(Type);
    for (int i = 0; i < Slides; ++i) presentation->SlideList().Add(std::make_unique<ThxSlide>(&presentation->SlideList()));
    return presentation;
  }
  static ThxTextResource* AddText(ThxSlide* Slide, const std::u16string& UID, const std::vector<TLine>& Lines = {}) {
    ThxSlideElement* element = Slide->CreateElement(etText, -1);
    element->SetUID(UID);
    element->SetPosition(0, 0, 1, 1);
    auto* text = new ThxTextResource(CreateUID());
    element->ForegroundPainter()->SetResource(text);
    if (!Lines.empty()) SetLines(text, Lines);
    return text;
  }
  static void SetLines(ThxTextResource* Text, const std::vector<TLine>& Lines) {
    TaeTextBuilder builder;
    for (size_t i = 0; i < Lines.size(); ++i) {
      if (i > 0) builder.NewLine();
      builder.TemplateStyleNo(Lines[i].Style);
      builder.AddText(Lines[i].Text);
    }
    Text->SetTextFromBuilder(builder);
  }
  static std::string Plain(ThxTextResource* Text) { return U8(Text->PlainText()); }
  // The lines as the live output reads them (each trimmed).
  std::string Lines(ThxTextResource* Text) {
    const std::u16string lines = Output->TextDataToPlainText(Text->LockTextData(), -1, false);
    Text->UnLockTextData();
    return U8(lines);
  }

  struct TMainText {
    std::string Title, Content;
    int Style = 0;
  };
  static TMainText MainText(ThxSlide* Slide) {
    std::u16string title, content;
    TMainText text;
    Slide->GetMainText(title, content, text.Style);
    text.Title = U8(title);
    text.Content = U8(content);
    return text;
  }

  // A slide whose background shows an interactive picture titled Title.
  static void MakeMediaSlide(ThxSlide* Slide, const std::u16string& Title) {
    auto* picture = new ThxImageResource(u"picture");
    picture->SetTitle(Title);
    ThxElementPainter* painter = Slide->FindElementByUID(u"BACKGROUND")->ForegroundPainter();
    painter->SetResource(picture);
    painter->SetInteractive(true);
  }
  // Global style values need a global theme to live in.
  static void SetLineCount(ThxPresentation* Presentation, int Lines) {
    if (!Presentation->Globals()) Presentation->Themes().CreatePresentation(ptPresentationTheme)->SetUID(u"GLOBAL");
    ASSERT_TRUE(Presentation->SetGlobalStylePropertyValue(u"P", u"NextLine_Attributes", u"Line_Count", dtInt,
                                                          ThxVariant::Int(Lines)));
  }

  std::shared_ptr<ThxTestLiveOutput> Output;
  ThxRecordingShowController Controller;
  ThxOffscreenRendererView View;
  std::shared_ptr<ThxUndoStack> Stack;
  // The model's tick in milliseconds; only the test moves it.
  uint32_t Tick = 100000;
};

}  // namespace zv::test
