// The display control offscreen, over the software device presenting into
// memory windows: what Init builds for each mode, frames reaching the
// presenting panel, single and double clicks, resize settling, dialog
// keys, DeInit with pending timers, slide deletion, element insertion and
// the slide drag's image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QMenu>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HXctrl.DirectXWin.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementShape.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "support/memory_window_system.h"
#include "support/shared_show_library.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Runs the main thread's queues until Condition holds (10 s at most).
bool WaitUntil(const std::function<bool()>& Condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(0);
  }
  return true;
}

uint32_t gNow = 1000;

class PresentationWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static test::TShowServices services("");
    Windows = test::TMemoryWindowSystem::Install();
    ThxPresentationWin::SetTickSource([] { return gNow; });
  }
  void TearDown() override {
    Win.reset();
    ThxPresentationWin::SetTickSource(nullptr);
    Windows->Uninstall();
  }
  // A shown control of 320 x 180 in the mode.
  ThxPresentationWin& Make(ThxPresentationDisplayMode Mode, ThxPresentationDisplayType Type = dtMain) {
    Win = std::make_unique<ThxPresentationWin>(nullptr);
    Win->SetBounds(0, 0, 320, 180);
    Win->SetDisplayMode(Mode);
    Win->SetOutputSize(TRect(0, 0, 320, 180));
    Win->SetTargetSize(TRect(0, 0, 320, 180));
    Win->HandleNeeded();
    Windows->Track(Win->PresentPanel());
    Win->Show();
    Win->Init(Type);
    return *Win;
  }
  // A presentation of Count slides, current at its first slide.
  ThxPresentation* Slides(int Count) {
    ThxPaintedShowController& c = *Win->ShowController();
    ThxPresentation* p = c.CreatePresentation(ptPresentation);
    for (int i = 0; i < Count; ++i) p->CreateSlide();
    c.SetCurrentSlide(p->Slides(0));
    return p;
  }
  void Click(TMouseButton Button, uint32_t HeldMs, bool Double = false) {
    ThxCursor cursor = crDefault;
    const TShiftState shift = Double ? platform::ssDouble : 0;
    Win->MouseDown(Button, shift, 10, 10, cursor, false);
    gNow += HeldMs;
    Win->MouseUp(Button, 0, 10, 10, cursor, false);
  }
  static uint32_t DoubleClickTime() { return uint32_t(QGuiApplication::styleHints()->mouseDoubleClickInterval()); }

  std::shared_ptr<test::TMemoryWindowSystem> Windows;
  std::unique_ptr<ThxPresentationWin> Win;
};

TEST_F(PresentationWinTest, InitBuildsTheLayersEachModeAsksFor) {
  struct Case {
    ThxPresentationDisplayMode Mode;
    bool WantMessage, WantNursery;
    bool Message, Nursery;
  };
  for (const Case& c : {Case{dmLive, false, false, true, true}, Case{dmFoldBack, false, false, true, false},
                        Case{dmPreview, false, false, false, false}, Case{dmPreview, true, false, true, false},
                        Case{dmEdit, false, true, false, true}}) {
    SCOPED_TRACE(int(c.Mode));
    Win = std::make_unique<ThxPresentationWin>(nullptr);
    Win->SetBounds(0, 0, 64, 36);
    Win->SetDisplayMode(c.Mode);
    Win->SetWantMessageLayer(c.WantMessage);
    Win->SetWantNurseryLayer(c.WantNursery);
    Win->Init(dtMain);
    ASSERT_TRUE(Win->ShowController());
    EXPECT_TRUE(Win->IsRenderReady());
    EXPECT_EQ(Win->ShowController()->DisplayMode(), c.Mode);
    EXPECT_TRUE(Win->ShowController()->MainShowController);
    EXPECT_EQ(Win->ShowControllerMessage() != nullptr, c.Message);
    EXPECT_EQ(Win->ShowControllerNursery() != nullptr, c.Nursery);
    for (ThxPaintedShowController* layer : {Win->ShowControllerMessage(), Win->ShowControllerNursery()}) {
      if (!layer) continue;
      EXPECT_FALSE(layer->MainShowController);
      ASSERT_EQ(layer->PresentationCount(), 1);
      ThxSlide* slide = layer->GetPresentation(0)->Slides(0);
      const char16_t* uid = layer == Win->ShowControllerMessage() ? u"MESSAGE_ALERT" : u"NURSERY_ALERT";
      ThxSlideElement* element = slide->FindElementByUID(uid);
      ASSERT_TRUE(element) << "the display theme holds the alert's element";
      EXPECT_TRUE(dynamic_cast<ThxTextResource*>(element->ForegroundPainter()->OwnResource()))
          << "with a text resource of its own";
    }
    ThxPresentationsRenderer* renderer = Win->Renderer();
    Win->Init(dtMain);
    EXPECT_EQ(Win->Renderer(), renderer) << "a second Init does nothing";
    Win->DeInit();
    EXPECT_FALSE(Win->Renderer());
    EXPECT_FALSE(Win->IsRenderReady());
  }
}

TEST_F(PresentationWinTest, FramesReachThePresentingPanel) {
  Make(dmPreview);
  Slides(1);
  const platform::NativeWindow panel = Win->PresentWindow();
  ASSERT_NE(panel, 0u);
  Win->Renderer()->Paint();
  ASSERT_TRUE(WaitUntil([&] { return Windows->Presents(panel) > 0; }));
  const test::TMemoryPicture picture = Windows->Picture(panel);
  EXPECT_EQ(picture.Width, 320);
  EXPECT_EQ(picture.Height, 180);
}

TEST_F(PresentationWinTest, ASingleClickStepsOnceTheDoubleClickTimeHasRunOut) {
  Make(dmPreview);
  ThxPresentation* p = Slides(3);
  const uint32_t dbl = DoubleClickTime();
  ASSERT_GT(dbl, 100u);

  Click(mbLeft, 100);
  EXPECT_EQ(p->CurrentSlideNum(), 1) << "nothing yet: a second press may follow";
  ASSERT_TRUE(Win->MouseTimer()->isActive());
  EXPECT_EQ(uint32_t(Win->MouseTimer()->interval()), dbl - 100) << "the timer waits the rest";
  Win->MouseTimerExpired();
  EXPECT_FALSE(Win->MouseTimer()->isActive());
  EXPECT_EQ(p->CurrentSlideNum(), 2);

  Click(mbLeft, dbl + 1);
  EXPECT_FALSE(Win->MouseTimer()->isActive());
  EXPECT_EQ(p->CurrentSlideNum(), 3) << "held past the double-click time: at once";

  Click(mbRight, dbl + 1);
  EXPECT_EQ(p->CurrentSlideNum(), 2) << "the right button steps back";
}

TEST_F(PresentationWinTest, ADoubleClickNeverStepsABuild) {
  Make(dmLive);
  ThxPresentation* p = Slides(3);
  Click(mbLeft, 20);
  ASSERT_TRUE(Win->MouseTimer()->isActive());
  Click(mbLeft, 20, true);
  EXPECT_FALSE(Win->MouseTimer()->isActive()) << "the second press stops the pending click";
  EXPECT_FALSE(Win->MouseClicked());
  EXPECT_EQ(p->CurrentSlideNum(), 1);
}

TEST_F(PresentationWinTest, ClicksInTheEditorStepNothing) {
  Make(dmEdit);
  ThxPresentation* p = Slides(2);
  Click(mbLeft, DoubleClickTime() + 1);
  EXPECT_EQ(p->CurrentSlideNum(), 1);
}

TEST_F(PresentationWinTest, OutputsHideTheCursorUnlessAskedToShowIt) {
  Make(dmLive);
  Slides(1);
  ThxCursor cursor = crDefault;
  Win->MouseMove(0, 5, 5, cursor, false);
  EXPECT_EQ(cursor, crNone);
  Win->MouseMove(0, 5, 5, cursor, true);
  EXPECT_NE(cursor, crNone);
}

TEST_F(PresentationWinTest, DeInitStopsPendingTimersSoNoneFiresIntoFreedControllers) {
  Make(dmPreview);
  Slides(2);
  Click(mbLeft, 10);
  Win->SetBounds(0, 0, 300, 170);
  ASSERT_TRUE(Win->MouseTimer()->isActive());
  ASSERT_TRUE(Win->ResizeTimer()->isActive());
  Win->DeInit();
  EXPECT_FALSE(Win->MouseTimer()->isActive());
  EXPECT_FALSE(Win->ResizeTimer()->isActive());
  Win->MouseTimerExpired();  // a late tick finds no controller and does nothing
  Win->Init(dtMain);
  EXPECT_TRUE(Win->IsRenderReady()) << "Init may run again";
}

TEST_F(PresentationWinTest, RepeatedResizesSettleIntoOneReport) {
  Make(dmPreview);
  int reports = 0;
  Win->OnPresentationResize = [&](ThxPresentationWin*) { ++reports; };
  for (int w : {300, 280, 260}) {
    Win->SetBounds(0, 0, w, 150);
    EXPECT_TRUE(Win->ResizeTimer()->isActive());
    EXPECT_EQ(Win->ResizeTimer()->interval(), 150);
  }
  EXPECT_EQ(reports, 0);
  Win->ResizeTimerExpired();
  EXPECT_EQ(reports, 1);
  Win->ResizeTimerExpired();
  EXPECT_EQ(reports, 1) << "the same size is not reported twice";
}

TEST_F(PresentationWinTest, ThumbnailPaintersDoNoRenderingOnResize) {
  Make(dmThumbs);
  Win->SetBounds(0, 0, 200, 100);
  EXPECT_FALSE(Win->ResizeTimer()->isActive());
}

TEST_F(PresentationWinTest, TheControlKeepsEveryKeyAndClaimsEscape) {
  Make(dmEdit);
  EXPECT_EQ(Win->Perform(WM_GETDLGCODE), LRESULT(7));
  EXPECT_EQ(Win->Perform(CM_DIALOGCHAR, 27), LRESULT(1));
  EXPECT_EQ(Win->Perform(CM_DIALOGCHAR, 'a'), LRESULT(0));
  EXPECT_EQ(Win->Perform(WM_CHAR, 'a'), LRESULT(0));
}

TEST_F(PresentationWinTest, DeletingTheOnlyVisibleSlideLeavesANewOne) {
  Make(dmEdit);
  ThxPresentation* p = Slides(1);
  const int64_t first = p->Slides(0)->RowID();
  Win->DeleteSlide(0, false);
  ASSERT_EQ(p->SlideCount(), 1);
  EXPECT_NE(p->Slides(0)->RowID(), first);
  Win->DeleteSlide(0, true);
  EXPECT_EQ(p->SlideCount(), 0) << "an empty presentation is allowed when asked";
}

TEST_F(PresentationWinTest, DeletingOutsideTheSlidesDoesNothing) {
  Make(dmEdit);
  ThxPresentation* p = Slides(2);
  for (int index : {-1, 2, 40}) {
    Win->DeleteSlide(index, false);
    EXPECT_EQ(p->SlideCount(), 2) << index;
  }
}

TEST_F(PresentationWinTest, DeletingTheSelectedSlidesKeepsTheOthers) {
  Make(dmEdit);
  ThxPresentation* p = Slides(4);
  const int64_t kept1 = p->Slides(0)->RowID(), kept2 = p->Slides(2)->RowID();
  // The current slide counts as selected.
  Win->ShowController()->SetCurrentSlide(p->Slides(1));
  p->Slides(3)->SetSelected(true);
  Win->DeleteSelectedSlides();
  ASSERT_EQ(p->SlideCount(), 2);
  EXPECT_EQ(p->Slides(0)->RowID(), kept1);
  EXPECT_EQ(p->Slides(1)->RowID(), kept2);
}

TEST_F(PresentationWinTest, AnAddedElementIsCentredAndSelected) {
  Make(dmEdit);
  Slides(1);
  ThxSlide* slide = Win->ShowController()->GetCurrentSlide();
  ThxSlideElement* element = Win->AddElement(etComment, 160, 90);
  ASSERT_TRUE(element);
  const TPointF size = slide->ValToElement(TPointF(160, 90), false);
  const ThxVectorRectF dims = element->Dims();
  EXPECT_FLOAT_EQ(dims.Left, 0.5f - size.X / 2);
  EXPECT_FLOAT_EQ(dims.Top, 0.5f - size.Y / 2);
  EXPECT_FLOAT_EQ(dims.Width, size.X);
  EXPECT_TRUE(element->Selected());
  auto* text = dynamic_cast<ThxTextResource*>(element->ForegroundPainter()->OwnResource());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->PlainText().substr(0, 10), u"Some Notes");
  EXPECT_TRUE(element->IsMasterOverride(mofText));
  EXPECT_TRUE(element->IsMasterOverride(mofBackground));
}

TEST_F(PresentationWinTest, EditingWithoutACurrentSlideDoesNothing) {
  Make(dmEdit);
  EXPECT_EQ(Win->AddSlide(false), nullptr);
  EXPECT_EQ(Win->AddElement(etText, 10, 10), nullptr);
  EXPECT_EQ(Win->AddEmptyShape(10, 10, true), nullptr);
  Win->DeleteSlide(0, false);
  Win->DeleteSelectedSlides();
  Win->AddTheme(nullptr, true);
}

// Records the drag instead of running the window system's drag loop.
class RecordingDragWin : public ThxPresentationWin {
 public:
  using ThxPresentationWin::ThxPresentationWin;
  int Drags = 0;

 protected:
  void BeginDrag(bool) override { ++Drags; }
};

TEST_F(PresentationWinTest, ASlideDragCarriesUpToThreeStackedThumbnails) {
  auto* win = new RecordingDragWin(nullptr);
  Win.reset(win);
  win->SetBounds(0, 0, 320, 180);
  win->SetDisplayMode(dmPreview);
  win->SetOutputSize(TRect(0, 0, 320, 180));
  win->Init(dtMain);
  win->SetCanDrag(true);
  Slides(5);
  win->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(30, 40));
  win->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(31, 41));
  EXPECT_EQ(win->Drags, 0) << "inside the drag distance";
  win->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(60, 40));
  ASSERT_EQ(win->Drags, 1);
  const ThxDragImageList* list = win->GetDragImages();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Image.width(), 80 + 6);
  EXPECT_EQ(list->Image.height(), 45 + 6);
  EXPECT_EQ(list->HotSpot.X, 30);
  EXPECT_EQ(list->HotSpot.Y, 40);
  EXPECT_EQ(QColor(list->Mask.pixel(0, 0)), QColor(Qt::black));
  EXPECT_EQ(QColor(list->Mask.pixel(85, 0)), QColor(Qt::white)) << "right of the first copy";
  win->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(90, 40));
  EXPECT_EQ(win->Drags, 1) << "one drag per press";
}

TEST_F(PresentationWinTest, ShapesGetAShapeResourceOfTheirOwn) {
  Make(dmEdit);
  Slides(1);
  ThxSlideElement* empty = Win->AddEmptyShape(100, 50, false);
  ASSERT_TRUE(empty);
  auto* shape = dynamic_cast<ThxShapeResource*>(empty->ShapePainter()->OwnResource());
  ASSERT_TRUE(shape);
  EXPECT_FALSE(shape->ShapeData().empty()) << "an empty path, as XML";
  EXPECT_NE(shape->ShapeData(), ThxShapeResource::GetDefaultShapeData()) << "not the default rectangle";
  EXPECT_TRUE(empty->IsMasterOverride(mofShape));

  const std::u16string xml = ThxShapeResource::GetDefaultShapeData();
  ThxSlideElement* loaded = Win->AddXMLShape(xml, 100, 50);
  ASSERT_TRUE(loaded);
  shape = dynamic_cast<ThxShapeResource*>(loaded->ShapePainter()->OwnResource());
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->ShapeData(), xml);
  EXPECT_TRUE(loaded->Selected());
  EXPECT_FALSE(empty->Selected()) << "only the newest element stays selected";
}

TEST_F(PresentationWinTest, ClientPointsAreRoundedBeforeTheyBecomeScreenPoints) {
  Make(dmPreview);
  Win->SetBounds(100, 50, 320, 180);
  const TPoint origin = Win->ClientOrigin();
  const TPointF screen = Win->ClientToScreen(TPointF(10.6f, 20.4f));
  EXPECT_EQ(screen.X, float(origin.X + 11));
  EXPECT_EQ(screen.Y, float(origin.Y + 20));
}

// Records where popups would open instead of running their menu loop.
class RecordingPopupWin : public ThxPresentationWin {
 public:
  using ThxPresentationWin::ThxPresentationWin;
  std::vector<std::pair<QMenu*, TPoint>> Popups;

 protected:
  void PopupAt(QMenu& Menu, const TPoint& ScreenPoint) override { Popups.push_back({&Menu, ScreenPoint}); }
};

TEST_F(PresentationWinTest, ARightClickOpensTheControlsPopupMenuAtTheMouse) {
  auto* win = new RecordingPopupWin(nullptr);
  Win.reset(win);
  win->SetBounds(0, 0, 320, 180);
  win->SetDisplayMode(dmPreview);
  win->Init(dtMain);
  QMenu menu;
  menu.addAction("Item");
  win->SetPopupMenu(&menu);
  win->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MakeLParamPoint(40, 30));
  win->Perform(WM_RBUTTONUP, 0, MakeLParamPoint(40, 30));
  ASSERT_EQ(win->Popups.size(), 1u);
  EXPECT_EQ(win->Popups[0].first, &menu);
  const TPoint origin = win->ClientOrigin();
  EXPECT_EQ(win->Popups[0].second.X, origin.X + 40);
  EXPECT_EQ(win->Popups[0].second.Y, origin.Y + 30);
  EXPECT_EQ(win->Perform(WM_CONTEXTMENU, 0, MakeLParamPoint(5, 6)), LRESULT(1));
  EXPECT_EQ(win->Popups.size(), 2u);
  win->SetPopupMenu(nullptr);
  EXPECT_EQ(win->Perform(WM_CONTEXTMENU, 0, MakeLParamPoint(5, 6)), LRESULT(0)) << "no menu to show";
}

TEST_F(PresentationWinTest, LosingTheFocusAsksBeforeTheControllerHearsOfIt) {
  Make(dmEdit);
  Slides(1);
  int asked = 0;
  Win->OnShowKillFocus = [&](ThxControl* Sender, bool& Allow) {
    EXPECT_EQ(Sender, Win.get());
    EXPECT_TRUE(Allow) << "allowed unless the handler says otherwise";
    Allow = false;
    ++asked;
  };
  Win->Perform(CM_FOCUSCHANGED);
  EXPECT_EQ(asked, 1) << "the control does not have the focus";
  Win->DeInit();
  Win->Perform(CM_FOCUSCHANGED);
  EXPECT_EQ(asked, 1) << "nothing to tell without a controller";
}

}  // namespace
}  // namespace zv
