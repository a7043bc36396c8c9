// A live show controller on an off-screen 320 x 180 software output, with
// presentations of slides that each show one solid colour, frames run the
// way the renderer runs them, and transitions from the default library on
// a clock the test moves.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.ContextFilter.h"
#include "HX.GUID.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsTransition.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementColor.h"
#include "ZV.TestTexturePixel.h"
#include "zv_test_support.h"

namespace zv::test {

// One size serves the renderer request, the context's screen size and the texture of each frame,
// so the picture covers its target exactly and the centre pixel lies at (160, 90).
constexpr int kFrameWidth = 320, kFrameHeight = 180;

class GoLiveFixture : public ::testing::Test {
 protected:
  explicit GoLiveFixture(ThxPresentationDisplayMode Mode = dmLive,
                         ThxPresentationDisplayType Type = dtMain)
      : View(Request()), Library(Folder.path(), BinDir() + "/Brindlewipe.so", false) {
    // The playback is registered outside the controller, so the destructor has to take it back, or
    // it would stay in place for the next test.
    RegisterSlidePlayBack(CreateSlidePlayBack());
    IhxContextDims* dims = View.Context()->GetDims();
    dims->SetSimpleOutput(true);
    dims->SetOutputSize(ThxVectorRectF(Request().OutputSize));
    dims->SetScreenSize(float(kFrameWidth), float(kFrameHeight), 96);
    Controller = std::make_unique<ThxLiveShowController>(Mode);
    Controller->SetDisplayType(Type);
    Controller->SetTargetSize(Request().OutputSize);
    Controller->SetRenderer(&View);
    // The clock stands at 1000 until a test writes Tick, so a running transition moves on only
    // when the test says so.
    Controller->SetTransitionTickSource([this] { return Tick; });
    // Each handle asked for is noted in Requested before the library makes it, which lets a test
    // check which transitions were wanted.
    Controller->SetTransitionHandleFactory([this](const std::u16string& UID) {
      Requested.push_back(UID);
      return Library.CreateTransitionHandle(UID);
    });
  }
  // The threads end first, so that no prepare pass still works on slides or on the view while
  // these are taken away. The controller is then destroyed by hand: Tick and Requested are
  // declared after it and would otherwise be gone before it, although its callbacks refer to them.
  ~GoLiveFixture() override {
    Controller->AbortThreads();
    Controller->SetRenderer(nullptr);
    Controller->ClearPresentations();
    Controller.reset();
    RegisterSlidePlayBack(nullptr);
  }
  static ThxRendererRequest Request() {
    ThxRendererRequest request;
    request.OutputSize = {0, 0, kFrameWidth, kFrameHeight};
    return request;
  }

  // A presentation of slides, one colour (0x00BBGGRR) each, named P.N.
  ThxPresentation* AddPresentation(const std::string& Name, std::vector<TColor> Colors) {
    ThxPresentation* p = Controller->PresentationList().CreatePresentation(ptPresentation);
    for (size_t i = 0; i < Colors.size(); ++i) {
      ThxSlide* slide = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
      // Names count from one while Slides() counts from zero: Slides(1) of "show" is "show.2".
      slide->SetUID(Utf8ToUtf16(Name + "." + std::to_string(i + 1)));
      ThxSlideElement* element = slide->CreateElement(etImage, -1);
      auto* color = new ThxColorResource(CreateUID());
      color->SetColor(Colors[i]);
      element->ForegroundPainter()->SetResource(color);
      // Positions are fractions of the slide, so this element covers all of it and any pixel shows
      // the slide's colour.
      element->SetPositionLow(0, 0, 1, 1);
    }
    return p;
  }
  static void SetTransition(ThxSlide* Slide, const std::u16string& Section, const std::u16string& UID, int Ms,
                            TdxTransitionRamp Ramp = trLinear) {
    Slide->SetStylePropertyValue(Section, u"UID", dtStr, ThxVariant::Text(UID));
    Slide->SetStylePropertyValue(Section, u"Duration", dtInt, ThxVariant::Int(Ms));
    Slide->SetStylePropertyValue(Section, u"Ramp", dtByte, ThxVariant::Byte(Ramp));
  }

  // One frame as the renderer paints it, onto a fresh target.
  std::shared_ptr<IhxTexture> Frame() {
    const std::shared_ptr<IhxContext> context = View.Context();
    std::shared_ptr<IhxTexture> target =
        context->CreateTexture2(kFrameWidth, kFrameHeight, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
    const ThxContextRenderTargetInfo saved = context->SetRenderTarget(target);
    EXPECT_TRUE(context->BeginScene());
    context->Clear(0xFF000000);
    {
      // The lock is held across all four calls, so a prepare pass cannot change the render states
      // between BeginPaint and EndPaint.
      ThxScopedModelLock<ThxShowController> lock(Controller.get());
      Controller->BeginPaint();
      Controller->Prepare();
      Controller->Render();
      Controller->EndPaint();
    }
    context->EndScene();
    context->RestoreRenderTarget(saved);
    return target;
  }
  ThxSlide* State(ThxRenderStateKind Kind) { return Controller->RenderStateSlide(Kind); }
  std::string Uid(ThxRenderStateKind Kind) {
    ThxSlide* slide = State(Kind);
    // An empty state reads as "-", so a test can compare it like a name and needs no null check.
    return slide ? Utf16ToUtf8(slide->UID()) : "-";
  }

  // Before the view: its context makes its texture-stage filter at once.
  struct Filters {
    Filters() { RegisterBuiltInContextFilters(); }
  } BuiltInFilters;
  // Members are made in the order declared here, and Library takes the path of Folder, so Folder
  // must stay above it.
  TempDir Folder;
  ThxOffscreenRendererView View;
  ThxPresentationsTransition Library;
  std::unique_ptr<ThxLiveShowController> Controller;
  uint32_t Tick = 1000;
  std::vector<std::u16string> Requested;
};

}  // namespace zv::test
