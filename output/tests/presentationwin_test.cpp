// The display control offscreen, over the software device presenting into
// memory windows: what Init builds for each mode, frames reaching the
// presenting panel, single and double clicks, resize settling, dialog
// keys, DeInit with pending timers, slide deletion, element insertion and
// the slide drag's image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "HX.AdvEditEditor.h"
#include "HX.AdvEditTextData.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HXctrl.DirectXWin.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementShape.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZV.SelectorSelection.h"
#include "support/memory_window_system.h"
#include "support/shared_show_library.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Runs the main thread's queues until Condition holds (10 s at most).
bool WaitUntil(const std::function<bool()>& Condition) {
  // The deadline comes from the steady clock, so a change of the system time can neither stretch
  // nor cut the wait. The condition is tested before the deadline, so one that already holds
  // returns true without running any events.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Two queues are served in each round: Qt's events, for 5 ms at most, and the calls that
    // worker threads hand to the main thread through ThxThread. Without the second, a condition
    // that depends on a render thread's result could run into the timeout.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(0);
  }
  return true;
}

// The tick the control sees, in milliseconds. It moves only when Click adds a hold time, and it is
// not set back between tests, so a test may rely on differences but not on the value itself.
uint32_t gNow = 1000;

// Common ground of all the tests here: it swaps in memory windows and a hand-driven clock, and
// holds the control under test. A test calls Make first, then Slides if it needs a current slide,
// then acts on Win directly or through Click.
class PresentationWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the services are built at the first SetUp and then shared by every later test of
    // the process.
    static test::TShowServices services("");
    Windows = test::TMemoryWindowSystem::Install();
    // With this source a press lasts exactly as long as the test says, however slowly the machine
    // runs. The QTimer objects of the control still run on real time, which is why tests call the
    // expiry methods themselves.
    ThxPresentationWin::SetTickSource([] { return gNow; });
  }
  void TearDown() override {
    // The control goes first, so its destructor still finds the tick source and the memory windows
    // it was built with. Taking either away earlier would leave it closing down against the real
    // ones.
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
    // The panel must exist before Track can be given it, and it is tracked before Show and Init,
    // so nothing the control does from then on escapes the memory window system.
    Win->HandleNeeded();
    Windows->Track(Win->PresentPanel());
    Win->Show();
    Win->Init(Type);
    return *Win;
  }
  // A presentation of Count slides, current at its first slide.
  ThxPresentation* Slides(int Count) {
    // Needs Init to have run, since the controller is dereferenced without a check, and a Count of
    // at least 1, since slide 0 is made current. The controller keeps the presentation, so the
    // caller must not free the pointer. Slides(i) counts from 0 while CurrentSlideNum counts from
    // 1: after this call it is 1.
    ThxPaintedShowController& c = *Win->ShowController();
    ThxPresentation* p = c.CreatePresentation(ptPresentation);
    for (int i = 0; i < Count; ++i) p->CreateSlide();
    c.SetCurrentSlide(p->Slides(0));
    return p;
  }
  // Presses at (10, 10), lets HeldMs pass on the false clock and releases at the same point, so
  // the hold is never taken for a drag. Double marks the press alone, as the second press of a
  // double click. No time passes after the release, so a following Click starts at that same tick.
  void Click(TMouseButton Button, uint32_t HeldMs, bool Double = false) {
    ThxCursor cursor = crDefault;
    const TShiftState shift = Double ? platform::ssDouble : 0;
    Win->MouseDown(Button, shift, 10, 10, cursor, false);
    gNow += HeldMs;
    Win->MouseUp(Button, 0, 10, 10, cursor, false);
  }
  // Read from the platform rather than fixed, so the expected timer values match whatever interval
  // the control is given on this machine.
  static uint32_t DoubleClickTime() { return uint32_t(QGuiApplication::styleHints()->mouseDoubleClickInterval()); }

  std::shared_ptr<test::TMemoryWindowSystem> Windows;
  // Held by its base class, so a test can put one of the recording subclasses here and still use
  // the helpers above.
  std::unique_ptr<ThxPresentationWin> Win;
};

// A thumbnail painter waits at negative places in its parent, and its
// panel, a window of its own, is not clipped there: shown, it would take
// the clicks of what lies above and beside the parent.
TEST_F(PresentationWinTest, OnlyAThumbnailPainterKeepsItsPanelHidden) {
  for (ThxPresentationDisplayMode mode : {dmThumbs, dmLive, dmPreview, dmEdit, dmFoldBack}) {
    SCOPED_TRACE(int(mode));
    Make(mode);
    ASSERT_TRUE(Win->PresentPanel());
    // The control itself is shown in all five modes; what differs for a thumbnail painter is the
    // panel alone.
    EXPECT_TRUE(Win->Widget()->isVisible());
    EXPECT_EQ(Win->PresentPanel()->isVisible(), mode != dmThumbs);
    EXPECT_NE(Win->PresentWindow(), 0u) << "the renderer still has the panel's window";
    Win.reset();
  }
  Make(dmPreview);
  // The mode changes here on a control whose window and panel already exist, so the rule has to be
  // applied on the change as well as when the window is made.
  Win->SetDisplayMode(dmThumbs);
  EXPECT_FALSE(Win->PresentPanel()->isVisible()) << "made a thumbnail painter after its window was made";
  Win->SetDisplayMode(dmPreview);
  EXPECT_TRUE(Win->PresentPanel()->isVisible()) << "and a preview again";
}

TEST_F(PresentationWinTest, InitBuildsTheLayersEachModeAsksFor) {
  // Mode and the two Want flags go in; Message and Nursery say which layers must exist after Init.
  struct Case {
    ThxPresentationDisplayMode Mode;
    bool WantMessage, WantNursery;
    bool Message, Nursery;
  };
  // Live output has both layers without asking and fold-back has the message layer alone. Preview
  // and edit get a layer when its flag is set: the two preview cases differ in WantMessage only,
  // and so does their result.
  for (const Case& c : {Case{dmLive, false, false, true, true}, Case{dmFoldBack, false, false, true, false},
                        Case{dmPreview, false, false, false, false}, Case{dmPreview, true, false, true, false},
                        Case{dmEdit, false, true, false, true}}) {
    SCOPED_TRACE(int(c.Mode));
    // Built by hand, without HandleNeeded, Show or an output size, so Init has to reach the
    // render-ready state from bounds and mode alone.
    Win = std::make_unique<ThxPresentationWin>(nullptr);
    Win->SetBounds(0, 0, 64, 36);
    Win->SetDisplayMode(c.Mode);
    Win->SetWantMessageLayer(c.WantMessage);
    Win->SetWantNurseryLayer(c.WantNursery);
    // The mode and the wanted layers are set before Init, because Init is what builds the
    // controllers from them.
    Win->Init(dtMain);
    ASSERT_TRUE(Win->ShowController());
    EXPECT_TRUE(Win->IsRenderReady());
    EXPECT_EQ(Win->ShowController()->DisplayMode(), c.Mode);
    EXPECT_TRUE(Win->ShowController()->MainShowController);
    EXPECT_EQ(Win->ShowControllerMessage() != nullptr, c.Message);
    EXPECT_EQ(Win->ShowControllerNursery() != nullptr, c.Nursery);
    // Either pointer may be null, depending on the case, and a null layer is skipped since the two
    // checks above have already judged it.
    for (ThxPaintedShowController* layer : {Win->ShowControllerMessage(), Win->ShowControllerNursery()}) {
      if (!layer) continue;
      EXPECT_FALSE(layer->MainShowController);
      // The next line takes presentation 0 and its slide 0 unchecked, so a wrong count has to end
      // the test here.
      ASSERT_EQ(layer->PresentationCount(), 1);
      ThxSlide* slide = layer->GetPresentation(0)->Slides(0);
      const char16_t* uid = layer == Win->ShowControllerMessage() ? u"MESSAGE_ALERT" : u"NURSERY_ALERT";
      ThxSlideElement* element = slide->FindElementByUID(uid);
      ASSERT_TRUE(element) << "the display theme holds the alert's element";
      // OwnResource returns the general resource type, so the cast gives null both for no resource
      // and for one of another class; either fails the check.
      EXPECT_TRUE(dynamic_cast<ThxTextResource*>(element->ForegroundPainter()->OwnResource()))
          << "with a text resource of its own";
    }
    ThxPresentationsRenderer* renderer = Win->Renderer();
    // The renderer's address is compared because a rebuilt renderer would look just as ready; the
    // same address shows that the first one was kept.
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
  // The frame need not have been presented by the time Paint returns, so the test serves the
  // queues until the memory window has counted a present.
  ASSERT_TRUE(WaitUntil([&] { return Windows->Presents(panel) > 0; }));
  const test::TMemoryPicture picture = Windows->Picture(panel);
  // The frame has the size Make gave the control and its output, 320 x 180, so it reaches the
  // panel unscaled.
  EXPECT_EQ(picture.Width, 320);
  EXPECT_EQ(picture.Height, 180);
}

TEST_F(PresentationWinTest, ASingleClickStepsOnceTheDoubleClickTimeHasRunOut) {
  Make(dmPreview);
  ThxPresentation* p = Slides(3);
  const uint32_t dbl = DoubleClickTime();
  // The subtraction further down is unsigned: an interval below 100 would wrap round to a huge
  // number, so the test stops here instead.
  ASSERT_GT(dbl, 100u);

  // Released after 100 ms, the click could still turn into a double one. With an interval of 400
  // ms, for example, the timer has to wait the remaining 300.
  Click(mbLeft, 100);
  EXPECT_EQ(p->CurrentSlideNum(), 1) << "nothing yet: a second press may follow";
  ASSERT_TRUE(Win->MouseTimer()->isActive());
  EXPECT_EQ(uint32_t(Win->MouseTimer()->interval()), dbl - 100) << "the timer waits the rest";
  // Called by hand rather than waited for. No events are processed between the click and this
  // call, so the real timer cannot have stepped the slide already.
  Win->MouseTimerExpired();
  EXPECT_FALSE(Win->MouseTimer()->isActive());
  EXPECT_EQ(p->CurrentSlideNum(), 2);

  // One millisecond past the interval no second press can count as a double click, so the step to
  // slide 3 comes with the release and no timer is started.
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
  // The first click has left a step waiting in the timer. This press carries the double flag and
  // must cancel that step, and its own release must not start another, so the presentation stays
  // at slide 1.
  Click(mbLeft, 20, true);
  EXPECT_FALSE(Win->MouseTimer()->isActive()) << "the second press stops the pending click";
  EXPECT_FALSE(Win->MouseClicked());
  EXPECT_EQ(p->CurrentSlideNum(), 1);
}

TEST_F(PresentationWinTest, ClicksInTheEditorStepNothing) {
  Make(dmEdit);
  ThxPresentation* p = Slides(2);
  // Held past the interval, this click would step at once in a preview. There is thus no pending
  // timer that could hide a step, and slide 1 here means the editor ignored the click.
  Click(mbLeft, DoubleClickTime() + 1);
  EXPECT_EQ(p->CurrentSlideNum(), 1);
}

TEST_F(PresentationWinTest, OutputsHideTheCursorUnlessAskedToShowIt) {
  Make(dmLive);
  Slides(1);
  ThxCursor cursor = crDefault;
  // The cursor is passed by reference and is the method's answer; the last argument asks for it to
  // be shown.
  Win->MouseMove(0, 5, 5, cursor, false);
  EXPECT_EQ(cursor, crNone);
  // The variable still holds crNone from the call before, so the control has to write another
  // cursor; leaving the argument alone would fail the next check.
  Win->MouseMove(0, 5, 5, cursor, true);
  EXPECT_NE(cursor, crNone);
}

TEST_F(PresentationWinTest, DeInitStopsPendingTimersSoNoneFiresIntoFreedControllers) {
  Make(dmPreview);
  Slides(2);
  // A hold of 10 ms leaves the click pending in the mouse timer, and the new size on the next line
  // starts the resize timer, so both are running when DeInit comes.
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
  // Each change of size finds the timer at the full 150 ms and reports nothing by itself. No
  // events run inside the loop, so the timer cannot fire between the steps.
  for (int w : {300, 280, 260}) {
    Win->SetBounds(0, 0, w, 150);
    EXPECT_TRUE(Win->ResizeTimer()->isActive());
    EXPECT_EQ(Win->ResizeTimer()->interval(), 150);
  }
  EXPECT_EQ(reports, 0);
  // Stands for the timer running out after the last change: the three sizes together give one
  // report.
  Win->ResizeTimerExpired();
  EXPECT_EQ(reports, 1);
  Win->ResizeTimerExpired();
  EXPECT_EQ(reports, 1) << "the same size is not reported twice";
}

// The layout (zoom, scroll range) follows a new size at once, before a
// frame rebuilds the chain: the editor sets its scroll bars from it right
// after the resize, and a layout of the last size made them flip on and off.
TEST_F(PresentationWinTest, TheLayoutFollowsANewSizeBeforeTheNextFrame) {
  Make(dmEdit);
  ASSERT_NE(Win->Renderer(), nullptr);
  // The shared pointer is kept for the whole test because dims is a plain pointer obtained from
  // the context and is read after every resize.
  const std::shared_ptr<IhxContext> context = Win->Renderer()->Context();
  IhxContextDims* dims = context ? context->GetDims() : nullptr;
  ASSERT_NE(dims, nullptr);
  for (int w : {300, 240, 310}) {
    // No Paint is called in this loop, so the values can only come from the resize itself. The
    // heights are 180, 174 and 181, so width and height both change each time and a stale value of
    // either shows.
    Win->SetBounds(0, 0, w, 150 + w / 10);
    EXPECT_FLOAT_EQ(dims->GetScreenWidth(), float(w));
    EXPECT_FLOAT_EQ(dims->GetScreenHeight(), float(150 + w / 10));
  }
}

TEST_F(PresentationWinTest, ThumbnailPaintersDoNoRenderingOnResize) {
  Make(dmThumbs);
  // Contrast with the preview tests, where the same kind of size change starts the timer.
  Win->SetBounds(0, 0, 200, 100);
  EXPECT_FALSE(Win->ResizeTimer()->isActive());
}

TEST_F(PresentationWinTest, TheControlKeepsEveryKeyAndClaimsEscape) {
  Make(dmEdit);
  // The answer to WM_GETDLGCODE is a set of bits that tells the dialog handling which keys to
  // leave to the control.
  EXPECT_EQ(Win->Perform(WM_GETDLGCODE), LRESULT(7));
  // Code 27 is Escape: the answer 1 claims it, so it goes no further as a dialog key. A letter is
  // answered with 0 and stays free for others.
  EXPECT_EQ(Win->Perform(CM_DIALOGCHAR, 27), LRESULT(1));
  EXPECT_EQ(Win->Perform(CM_DIALOGCHAR, 'a'), LRESULT(0));
  EXPECT_EQ(Win->Perform(WM_CHAR, 'a'), LRESULT(0));
}

TEST_F(PresentationWinTest, DeletingTheOnlyVisibleSlideLeavesANewOne) {
  Make(dmEdit);
  ThxPresentation* p = Slides(1);
  // The row id is kept instead of the slide pointer, because the slide is gone after the deletion
  // and its address could be used again by the new one.
  const int64_t first = p->Slides(0)->RowID();
  // With false as the second argument the presentation may not end up empty, so a new slide takes
  // the deleted one's place. The later call passes true and the count drops to 0.
  Win->DeleteSlide(0, false);
  ASSERT_EQ(p->SlideCount(), 1);
  EXPECT_NE(p->Slides(0)->RowID(), first);
  Win->DeleteSlide(0, true);
  EXPECT_EQ(p->SlideCount(), 0) << "an empty presentation is allowed when asked";
}

TEST_F(PresentationWinTest, DeletingOutsideTheSlidesDoesNothing) {
  Make(dmEdit);
  ThxPresentation* p = Slides(2);
  // One below the first index, the first one past the end (two slides have indexes 0 and 1) and
  // one far outside.
  for (int index : {-1, 2, 40}) {
    Win->DeleteSlide(index, false);
    EXPECT_EQ(p->SlideCount(), 2) << index;
  }
}

TEST_F(PresentationWinTest, DeletingTheSelectedSlidesKeepsTheOthers) {
  Make(dmEdit);
  ThxPresentation* p = Slides(4);
  // Slides 1 and 3 will be deleted, one as the current slide and one by its selection flag. The
  // ids of 0 and 2 are noted now, because the survivors move up to indexes 0 and 1.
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
  // The size is given in client pixels, while elements are placed in fractions of the slide; the
  // line after next does the same conversion to get the expected size.
  ThxSlideElement* element = Win->AddElement(etComment, 160, 90);
  ASSERT_TRUE(element);
  const TPointF size = slide->ValToElement(TPointF(160, 90), false);
  const ThxVectorRectF dims = element->Dims();
  // The middle of the slide is 0.5, so the left edge lies half a width before it: a converted
  // width of 0.4 would put Left at 0.3 and the right edge at 0.7.
  EXPECT_FLOAT_EQ(dims.Left, 0.5f - size.X / 2);
  EXPECT_FLOAT_EQ(dims.Top, 0.5f - size.Y / 2);
  EXPECT_FLOAT_EQ(dims.Width, size.X);
  EXPECT_TRUE(element->Selected());
  auto* text = dynamic_cast<ThxTextResource*>(element->ForegroundPainter()->OwnResource());
  ASSERT_TRUE(text);
  // Compares the first ten characters only, the length of the expected words, so what follows them
  // in the text does not matter.
  EXPECT_EQ(text->PlainText().substr(0, 10), u"Some Notes");
  EXPECT_TRUE(element->IsMasterOverride(mofText));
  EXPECT_TRUE(element->IsMasterOverride(mofBackground));
}

TEST_F(PresentationWinTest, EditingWithoutACurrentSlideDoesNothing) {
  Make(dmEdit);
  // Make has built a controller, but Slides was not called, so there is no current slide. The
  // adding methods must answer null, and the calls after them must return without touching
  // anything.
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
  // Counts how often the control decided that a drag begins.
  int Drags = 0;

 protected:
  // Returns at once, so Perform comes back to the test and the image prepared for the drag can be
  // examined afterwards.
  void BeginDrag(bool) override { ++Drags; }
};

TEST_F(PresentationWinTest, ASlideDragCarriesUpToThreeStackedThumbnails) {
  // Win takes ownership on the next line; the typed pointer is kept alongside it to reach Drags,
  // which the base class does not have.
  auto* win = new RecordingDragWin(nullptr);
  Win.reset(win);
  win->SetBounds(0, 0, 320, 180);
  win->SetDisplayMode(dmPreview);
  win->SetOutputSize(TRect(0, 0, 320, 180));
  win->Init(dtMain);
  win->SetCanDrag(true);
  Slides(5);
  // Sent as window messages, not through Click, because the drag is recognised from moves that
  // carry the button state in their first parameter.
  win->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(30, 40));
  // One pixel each way from the press at (30, 40): too little to count as a drag. The move to (60,
  // 40) is 30 pixels away and starts it.
  win->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(31, 41));
  EXPECT_EQ(win->Drags, 0) << "inside the drag distance";
  win->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(60, 40));
  ASSERT_EQ(win->Drags, 1);
  const ThxDragImageList* list = win->GetDragImages();
  ASSERT_TRUE(list);
  // The image is 86 x 51 pixels: a thumbnail of 80 x 45 plus the 6 pixels each way by which the
  // stacked copies are shifted.
  EXPECT_EQ(list->Image.width(), 80 + 6);
  EXPECT_EQ(list->Image.height(), 45 + 6);
  // The hot spot is the point of the press, (30, 40), not the point (60, 40) where the drag was
  // recognised.
  EXPECT_EQ(list->HotSpot.X, 30);
  EXPECT_EQ(list->HotSpot.Y, 40);
  // Black in the mask marks what the image covers, white what stays see-through. Column 85 is the
  // last of the 86; in the top row it lies beyond the 80 pixels of the first copy, and the others
  // start lower down.
  EXPECT_EQ(QColor(list->Mask.pixel(0, 0)), QColor(Qt::black));
  EXPECT_EQ(QColor(list->Mask.pixel(85, 0)), QColor(Qt::white)) << "right of the first copy";
  // The button is still held and the pointer moves another 30 pixels, but the drag of this press
  // has already begun.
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
  // Even a shape without any outline has a document describing it, so empty data would mean that
  // the resource was never filled.
  EXPECT_FALSE(shape->ShapeData().empty()) << "an empty path, as XML";
  EXPECT_NE(shape->ShapeData(), ThxShapeResource::GetDefaultShapeData()) << "not the default rectangle";
  EXPECT_TRUE(empty->IsMasterOverride(mofShape));

  // The default shape serves as known valid input; the element made from it must give back the
  // very same text.
  const std::u16string xml = ThxShapeResource::GetDefaultShapeData();
  ThxSlideElement* loaded = Win->AddXMLShape(xml, 100, 50);
  ASSERT_TRUE(loaded);
  // The variable now points at the second element's resource; the checks on the first one are
  // finished.
  shape = dynamic_cast<ThxShapeResource*>(loaded->ShapePainter()->OwnResource());
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->ShapeData(), xml);
  EXPECT_TRUE(loaded->Selected());
  EXPECT_FALSE(empty->Selected()) << "only the newest element stays selected";
}

TEST_F(PresentationWinTest, ClientPointsAreRoundedBeforeTheyBecomeScreenPoints) {
  Make(dmPreview);
  // Moved away from the corner, so that an origin left out of the sum would show in the result.
  Win->SetBounds(100, 50, 320, 180);
  const TPoint origin = Win->ClientOrigin();
  const TPointF screen = Win->ClientToScreen(TPointF(10.6f, 20.4f));
  // 10.6 rounds to 11 and 20.4 to 20, and the origin is added to those. Unrounded, the results
  // would end in .6 and .4, and cutting the fraction off would give 10 for the first.
  EXPECT_EQ(screen.X, float(origin.X + 11));
  EXPECT_EQ(screen.Y, float(origin.Y + 20));
}

// Records where popups would open instead of running their menu loop.
class RecordingPopupWin : public ThxPresentationWin {
 public:
  using ThxPresentationWin::ThxPresentationWin;
  // One entry for each popup, in the order they were opened: the menu, which is not owned, and the
  // screen point.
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
  // The menu opens for the press and release together, and the client point (40, 30) has to arrive
  // moved by the control's origin on the screen.
  win->Perform(WM_RBUTTONUP, 0, MakeLParamPoint(40, 30));
  ASSERT_EQ(win->Popups.size(), 1u);
  EXPECT_EQ(win->Popups[0].first, &menu);
  const TPoint origin = win->ClientOrigin();
  EXPECT_EQ(win->Popups[0].second.X, origin.X + 40);
  EXPECT_EQ(win->Popups[0].second.Y, origin.Y + 30);
  // The result 1 says that the message was handled; the entry added to Popups shows that it opened
  // the menu and did not merely claim the message.
  EXPECT_EQ(win->Perform(WM_CONTEXTMENU, 0, MakeLParamPoint(5, 6)), LRESULT(1));
  EXPECT_EQ(win->Popups.size(), 2u);
  win->SetPopupMenu(nullptr);
  EXPECT_EQ(win->Perform(WM_CONTEXTMENU, 0, MakeLParamPoint(5, 6)), LRESULT(0)) << "no menu to show";
}

TEST_F(PresentationWinTest, AMenuFromTheKeyboardOpensAtTheCaretOfTheEditedText) {
  auto* win = new RecordingPopupWin(nullptr);
  Win.reset(win);
  win->SetBounds(0, 0, 320, 180);
  win->SetDisplayMode(dmEdit);
  win->SetOutputSize(TRect(0, 0, 320, 180));
  win->SetTargetSize(TRect(0, 0, 320, 180));
  // The same steps as in Make, repeated because Make builds the plain control and this test needs
  // the recording one. The full window setup is wanted because the caret's place comes from
  // painted text.
  win->HandleNeeded();
  Windows->Track(win->PresentPanel());
  win->Show();
  win->Init(dtMain);
  Slides(1);
  QMenu menu;
  menu.addAction("Item");
  win->SetPopupMenu(&menu);
  // By Windows convention the point (-1, -1) in WM_CONTEXTMENU means that the menu was asked for
  // by the keyboard, so the message itself carries no place.
  const LPARAM keyboard = MakeLParamPoint(-1, -1);

  win->Perform(WM_CONTEXTMENU, 0, keyboard);
  ASSERT_EQ(win->Popups.size(), 1u);
  const QPoint mouse = QCursor::pos();
  EXPECT_EQ(win->Popups[0].second.X, mouse.x()) << "no text edited: under the mouse";
  EXPECT_EQ(win->Popups[0].second.Y, mouse.y());

  ThxSlideElement* element = win->AddElement(etText, 200, 100);
  auto* text = dynamic_cast<ThxTextResource*>(element->ForegroundPainter()->OwnResource());
  text->SetPlainText(u"Amazing grace");
  // The text is prepared before the element gets the focus, so that there is laid-out text for the
  // caret to stand in.
  ASSERT_TRUE(text->PrepareText(element));
  element->SetFocused(true);
  // The focused text may render on its background thread first: the caret
  // is known once the result was taken by a paint.
  ThxVectorRectF caret;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool known = false;
  // The assignment inside the condition keeps the last answer, so after the loop known tells a
  // caret that was found from a timeout. The call also fills caret, which holds nothing useful
  // until it returns true.
  while (!(known = element->GetCaretDims(false, caret)) && std::chrono::steady_clock::now() < end) {
    // Painting is repeated in each round because a result finished in the background is taken up
    // by the next paint, not by the event loop.
    win->Renderer()->Paint();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(1);
  }
  ASSERT_TRUE(known);
  win->Perform(WM_CONTEXTMENU, 0, keyboard);
  ASSERT_EQ(win->Popups.size(), 2u);
  const TPoint origin = win->ClientOrigin();
  // The caret's place is in client pixels with fractions: it is rounded first and the origin added
  // after. A caret at 101.6 with the origin at 20 gives 122.
  EXPECT_EQ(win->Popups[1].second.X, origin.X + int(Round(caret.Left)));
  EXPECT_EQ(win->Popups[1].second.Y, origin.Y + int(Round(caret.Top)));
}

TEST_F(PresentationWinTest, LosingTheFocusAsksBeforeTheControllerHearsOfIt) {
  Make(dmEdit);
  Slides(1);
  int asked = 0;
  // Allow is both question and answer: it arrives as true, and the handler's false is what the
  // control reads back.
  Win->OnShowKillFocus = [&](ThxControl* Sender, bool& Allow) {
    EXPECT_EQ(Sender, Win.get());
    EXPECT_TRUE(Allow) << "allowed unless the handler says otherwise";
    Allow = false;
    ++asked;
  };
  Win->Perform(CM_FOCUSCHANGED);
  EXPECT_EQ(asked, 1) << "the control does not have the focus";
  Win->DeInit();
  // The same message after DeInit must not call the handler again, so the count stays at 1.
  Win->Perform(CM_FOCUSCHANGED);
  EXPECT_EQ(asked, 1) << "nothing to tell without a controller";
}


// ---- Library items put onto the slide ----------------------------------------------

// A selector's answers, as the library lists give them.
class TSelection : public IhxSelectorSelection {
 public:
  // Ids answers for a list with several picks, as AddMedia reads it; Selected, with DB, is the one
  // row AddTheme uses. A fresh object has no ids, row 0 and no database, and some tests use it
  // like that to stand for nothing chosen.
  std::vector<int64_t> Ids;
  int64_t Selected = 0;
  ThxSQLDB* DB = nullptr;
  ThxPresentationType Folder = ptPresentationTheme;
  std::vector<int64_t> BuildSelectionOrderedList() override { return Ids; }
  int64_t SelectedRowID() override { return Selected; }
  ThxSQLDB* Database() override { return DB; }
  ThxPresentationType FolderType() override { return Folder; }
};

// Adds a media database, and on request a theme database, both in a temporary folder, to the
// window setup of the base fixture.
class PresentationWinLibraryTest : public PresentationWinTest {
 protected:
  void SetUp() override {
    PresentationWinTest::SetUp();
    // The media's path forms go through the process-wide file manager,
    // made here in a private home; the settings store and the live output's
    // token stores are not part of this program.
    Home = std::make_unique<test::IsolatedHome>();
    // The private home is in place before the old manager is ended, so a manager made from here on
    // starts out in that home.
    FinalizeFileMgr();
    RegisterConvertSettings([](TzvFileMgr&) {});
    RegisterPresentationTokenRows({[](ThxSQLDB&, int64_t, ThxPresentation&) {},
                                   [](ThxSQLDB&, int64_t, ThxPresentation&) {}});
    // The file has to exist before the next line opens it. If creating it fails, the test body is
    // not run, but TearDown is, and it copes with a null Media.
    ASSERT_TRUE(TzvDatabase::CreateDB(ldbMedia, Dir.file("Media.db"), u""));
    Media = std::make_unique<ThxSQLDB>(Dir.file("Media.db"), u"", false);
  }
  void TearDown() override {
    // The base class destroys the control first, while the databases it may still refer to are
    // open. The databases are closed next, and the home goes last, after the file manager that
    // works in it has been ended.
    PresentationWinTest::TearDown();
    Media.reset();
    Themes.reset();
    RegisterPresentationTokenRows({});
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
    Home.reset();
  }
  // A picture of the library, W x H pixels, titled Title.
  int64_t PictureRow(const std::u16string& Title, int W, int H) {
    std::unique_ptr<ThxShowResource> resource = ThxShowResource::CreateResource(rtImage, CreateUID());
    resource->SetTitle(Title);
    // A cast to a reference throws when the class is wrong, so a resource of another kind cannot
    // pass unnoticed as a null pointer would.
    auto& image = dynamic_cast<ThxImageResource&>(*resource);
    // No file of this name is written. The picture exists as a row only, and its size comes from W
    // and H rather than from image data.
    const std::u16string file = Utf8ToUtf16(Dir.file(Utf16ToUtf8(Title) + ".png"));
    image.SetFileName(file);
    image.SetOrgFileName(file);
    image.SetSize(W, H);
    // Row id 0 stands for a picture not stored yet, here and in the write below. The resource
    // fills the data sets, and writing them returns the id that a selection then lists.
    ThxDataSetList list = ThxPresentationsLoader::MediaDBToResourceDataSetList(*Media, 0, mtImage);
    resource->AssignTo(DataSetPointers(list), true, Media.get(), nullptr);
    return ThxPresentationsLoader::DataSetListToMediaDB(*Media, list, 0, mtImage);
  }
  static TPointF Centre(ThxSlideElement* Element) {
    const ThxVectorRectF d = Element->Dims();
    return TPointF(d.Left + d.Width / 2, d.Top + d.Height / 2);
  }
  // The slide's elements that show a library picture, in slide order.
  static std::vector<ThxSlideElement*> Pictures(ThxSlide* Slide) {
    std::vector<ThxSlideElement*> found;
    for (int i = 0; i < Slide->ElementCount(); ++i)
      if (Slide->Elements(i)->ElementType() == etImage) found.push_back(Slide->Elements(i));
    return found;
  }
  static std::u16string TitleOf(ThxSlideElement* Element) {
    // An element without a resource gives an empty title, so the comparison in the test fails with
    // a message instead of a crash.
    ThxShowResource* resource = Element->ForegroundPainter()->OwnResource();
    return resource ? resource->Title() : u"";
  }
  // A library of one presentation theme of one slide, listed as file item 1.
  void ThemeLibrary(const std::u16string& UID) {
    Themes = ThxPresentationFile::CreateDBLow(Dir.file("Themes.db"), true);
    ThxPresentation theme(ptPresentationTheme);
    theme.SetUID(UID);
    // A theme is looked up by both ids, so a test has to search for the UID together with the same
    // UID plus "-rev".
    theme.SetRevUID(UID + u"-rev");
    ThxSlide* slide = theme.SlideList().Add(std::make_unique<ThxSlide>(&theme.SlideList()));
    slide->SetUID(u"MASTER");
    slide->SetRowID(NextTempRowID());
    const int64_t id = ThxPresentationsLoader::PresentationToDB(nullptr, *Themes, &theme, 0, 0, false, true);
    // A selection names a row of file_item, not the theme itself: row 1 leads to the presentation
    // through presentation_id. Only that column is filled in, so error_no and ready take their
    // defaults, 0 and 1.
    Themes->ExecSQL(u"CREATE TABLE file_item (presentation_id integer, error_no integer DEFAULT 0, "
                    u"ready boolean DEFAULT 1)");
    Themes->ExecSQL(u"INSERT INTO file_item (rowid, presentation_id) VALUES (1, " + Utf8ToUtf16(std::to_string(id)) +
                    u")");
  }

  // Members are destroyed in reverse order, so databases still open at that point would close
  // before the folder holding their files is removed.
  std::unique_ptr<test::IsolatedHome> Home;
  test::TempDir Dir;
  std::unique_ptr<ThxSQLDB> Media, Themes;
};

TEST_F(PresentationWinLibraryTest, ThreeMediaDroppedCentredCascadeAroundTheMiddle) {
  Make(dmEdit);
  Slides(1);
  ThxSlide* slide = Win->ShowController()->GetCurrentSlide();
  TSelection selection;
  selection.DB = Media.get();
  // Picked in this order, not the rows' order.
  selection.Ids = {PictureRow(u"c", 64, 36), PictureRow(u"a", 64, 36), PictureRow(u"b", 64, 36)};
  // The rows are made in the order c, a, b, and swapping the ends gives b, a, c. If they got the
  // ids 1, 2 and 3, the selection reads 3, 2, 1, which sorting by row would turn round.
  std::swap(selection.Ids[0], selection.Ids[2]);
  // With true as the last argument the pictures go to the middle, so the point (5, 5) must have no
  // influence.
  Win->AddMedia(selection, TPoint(5, 5), true);
  const std::vector<ThxSlideElement*> placed = Pictures(slide);
  ASSERT_EQ(placed.size(), 3u);
  // Neighbouring pictures lie 25 pixels apart each way; this turns that distance into fractions of
  // the slide.
  const TPointF step = slide->MouseValToElement(TPointF(25, 25), false);
  // With a step of 0 all three expected centres would be the same, and pictures lying on top of
  // one another would pass.
  ASSERT_GT(step.X, 0);
  const char16_t* titles[] = {u"b", u"a", u"c"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TitleOf(placed[size_t(i)]), titles[i]) << "in the order they were picked";
    // The offsets are -1, 0 and +1 steps, so the group as a whole stays centred. With a step of
    // 0.08 the centres would be 0.42, 0.5 and 0.58.
    EXPECT_NEAR(Centre(placed[size_t(i)]).X, 0.5f + float(i - 1) * step.X, 1e-5);
    EXPECT_NEAR(Centre(placed[size_t(i)]).Y, 0.5f + float(i - 1) * step.Y, 1e-5);
    EXPECT_TRUE(placed[size_t(i)]->Selected());
  }
}

TEST_F(PresentationWinLibraryTest, MediaDroppedAtAPointStartThereAndUnselectTheOthers) {
  Make(dmEdit);
  Slides(1);
  ThxSlide* slide = Win->ShowController()->GetCurrentSlide();
  ThxSlideElement* before = Win->AddElement(etText, 40, 20);
  // Makes sure the element was selected beforehand; otherwise the last check of this test would
  // prove nothing.
  ASSERT_TRUE(before->Selected());
  TSelection selection;
  selection.DB = Media.get();
  selection.Ids = {PictureRow(u"one", 32, 18), PictureRow(u"two", 32, 18)};
  Win->AddMedia(selection, TPoint(80, 40), false);
  const std::vector<ThxSlideElement*> placed = Pictures(slide);
  ASSERT_EQ(placed.size(), 2u);
  // A position and a distance are converted by different methods: the drop point depends on where
  // the slide lies in the window, the step of 25 pixels only on its scale.
  const TPointF start = slide->MouseToElement(TPointF(80, 40));
  const TPointF step = slide->MouseValToElement(TPointF(25, 25), false);
  // The top left corner lands on the drop point, not the centre as in the centred case. The second
  // picture starts 25 pixels further right and down, at (105, 65) in the window.
  EXPECT_NEAR(placed[0]->Dims().Left, start.X, 1e-5);
  EXPECT_NEAR(placed[0]->Dims().Top, start.Y, 1e-5);
  EXPECT_NEAR(placed[1]->Dims().Left, start.X + step.X, 1e-5);
  EXPECT_NEAR(placed[1]->Dims().Top, start.Y + step.Y, 1e-5);
  EXPECT_FALSE(before->Selected());
}

TEST_F(PresentationWinLibraryTest, MediaWithoutSelectionDatabaseOrSlideAddNothing) {
  Make(dmEdit);
  TSelection selection;
  selection.DB = Media.get();
  selection.Ids = {PictureRow(u"p", 32, 18)};
  Win->AddMedia(selection, TPoint(), true);  // no slide yet
  Slides(1);
  ThxSlide* slide = Win->ShowController()->GetCurrentSlide();
  // Counted after the slide was made, so elements it has from the start do not disturb the
  // comparison.
  const int count = slide->ElementCount();
  TSelection none;
  none.DB = Media.get();
  Win->AddMedia(none, TPoint(), true);
  // The opposite of the case before: there are ids, but no database to read them from.
  TSelection noDatabase;
  noDatabase.Ids = selection.Ids;
  Win->AddMedia(noDatabase, TPoint(), true);
  EXPECT_EQ(slide->ElementCount(), count);
}

TEST_F(PresentationWinLibraryTest, ALibraryThemeGoesOnEverySlideOrOnlyOnTheCurrentOne) {
  Make(dmEdit);
  ThemeLibrary(u"{LIB-THEME}");
  TSelection selection;
  selection.DB = Themes.get();
  selection.Selected = 1;
  for (bool all : {true, false}) {
    SCOPED_TRACE(all);
    // Each round starts with a new presentation, so the theme loaded in the first cannot be
    // mistaken for one loaded in the second.
    Win->ShowController()->PresentationList().ClearAll();
    ThxPresentation* p = Slides(3);
    Win->ShowController()->SetCurrentSlide(p->Slides(1));
    Win->AddTheme(selection, all);
    ThxPresentation* theme = p->Themes().FindPresentationByUID(u"{LIB-THEME}", u"{LIB-THEME}-rev");
    ASSERT_TRUE(theme) << "loaded into the presentation's themes";
    for (int i = 0; i < 3; ++i) {
      // With all set, slides 0, 1 and 2 must have the theme. Without it only index 1 may, the
      // slide made current above; the outer two show that neither neighbour was touched.
      const bool themed = all || i == 1;
      EXPECT_EQ(p->Slides(i)->Theme() == theme, themed) << i;
    }
  }
}

TEST_F(PresentationWinLibraryTest, AThemeNotInTheLibraryChangesNothing) {
  Make(dmEdit);
  ThemeLibrary(u"{LIB-THEME}");
  ThxPresentation* p = Slides(2);
  ThxPresentation* before = p->Slides(0)->Theme();
  TSelection selection;
  selection.DB = Themes.get();
  // The library's file_item table has row 1 alone, so this row is not found.
  selection.Selected = 7;
  Win->AddTheme(selection, true);
  EXPECT_EQ(p->Slides(0)->Theme(), before);
  EXPECT_FALSE(p->Themes().FindPresentationByUID(u"{LIB-THEME}", u"{LIB-THEME}-rev"));
}

// Verses of John 3 as the scripture selector lists them, all selected.
class TVerses : public IhxScriptureVerses {
 public:
  int Count() override { return 2; }
  bool Selected(int) override { return true; }
  // The index counts from 1: verse 1 of the list is 15 + 1 = 16 and the second is 17, which
  // matches the order of the texts below.
  ThxScriptureRun RunAt(int Index) override { return {0, 43, 3, 15 + Index, 0}; }
  bool TranslationAbbreviation(int, std::u16string& Abbreviation) override {
    Abbreviation = u"ABC";
    return true;
  }
  std::u16string BookName(const ThxScriptureRun&, bool Alternative) override { return Alternative ? u"Jn" : u"John"; }
  std::u16string VerseText(int Index) override { return Index == 1 ? u"For God so loved" : u"the world"; }
};

// The flow of the scripture layer: one text of all the verses.
class TJoiningFlow : public IhxScriptureFlow {
 public:
  // Leaves the settings, the element and the styles unused, so the expected text depends on the
  // gathered verses alone. They are joined with one space between, and the result is a single
  // item, for which one element is enough.
  std::vector<ThxFlowedScripture> Flow(IhxDPIHelper&, const std::vector<ThxGatheredScripture>& Groups,
                                       const ThxScriptureFlowSettings&, ThxSlideElement&,
                                       const ThxScriptureStyles&) override {
    std::u16string text;
    for (const ThxGatheredScripture& g : Groups)
      for (const std::u16string& verse : g.Verses) text += (text.empty() ? u"" : u" ") + verse;
    ThxFlowedScripture item;
    item.TextData = std::make_unique<TaeTextData>();
    item.TextData->SetText(text);
    std::vector<ThxFlowedScripture> items;
    items.push_back(std::move(item));
    return items;
  }
};

TEST_F(PresentationWinLibraryTest, ScriptureBecomesAnElementCentredOrAtTheDropPoint) {
  // The flow is registered for the whole process, so the end of the test takes it out again.
  RegisterScriptureFlow(std::make_shared<TJoiningFlow>());
  Make(dmEdit);
  Slides(1);
  ThxSlide* slide = Win->ShowController()->GetCurrentSlide();
  // Selected when it is added, and there to show that the scripture takes the selection over.
  ThxSlideElement* other = Win->AddElement(etText, 40, 20);
  TVerses verses;
  const TPointF size = slide->ValToElement(TPointF(160, 90), false);

  // Centred placement leaves the point (10, 10) unused, and null as the last argument asks for a
  // new element.
  ThxSlideElement* centred = Win->AddScripture(verses, TPoint(10, 10), 160, 90, true, nullptr);
  ASSERT_TRUE(centred);
  EXPECT_FALSE(other->Selected());
  EXPECT_NEAR(centred->Dims().Left, 0.5f - size.X / 2, 1e-5);
  EXPECT_NEAR(centred->Dims().Top, 0.5f - size.Y / 2, 1e-5);
  EXPECT_NEAR(centred->Dims().Width, size.X, 1e-5);
  ASSERT_TRUE(centred->TextResource());
  // The two verses are 16 and 9 characters long, 26 with the space between them. Comparing that
  // many proves their order and leaves open what follows.
  EXPECT_EQ(centred->TextResource()->PlainText().substr(0, 26), u"For God so loved the world");

  ThxSlideElement* dropped = Win->AddScripture(verses, TPoint(80, 40), 160, 90, false, nullptr);
  ASSERT_TRUE(dropped);
  EXPECT_NE(dropped, centred);
  const TPointF at = slide->MouseToElement(TPointF(80, 40));
  EXPECT_NEAR(dropped->Dims().Left, at.X, 1e-5);
  EXPECT_NEAR(dropped->Dims().Top, at.Y, 1e-5);

  // A given element is filled where it is.
  const ThxVectorRectF kept = centred->Dims();
  // Neither the point (200, 100) nor the size 10 x 10 may be applied to an element that is handed
  // in; it comes back as the result with its place and width unchanged.
  EXPECT_EQ(Win->AddScripture(verses, TPoint(200, 100), 10, 10, false, centred), centred);
  EXPECT_EQ(centred->Dims().Left, kept.Left);
  EXPECT_EQ(centred->Dims().Width, kept.Width);
  RegisterScriptureFlow(nullptr);
}

// ---- Drops and characters -----------------------------------------------------------

// Qt's drag events on the presenting panel, as a drag from another program
// sends them; points in the control's client coordinates.
struct TDrag {
  // Not owned. The events go to the panel because it is the window lying under the mouse.
  QWidget* Panel;
  QMimeData Data;
  // What the source permits. It comes last, so a test can leave it out or give another action when
  // it fills the struct.
  Qt::DropActions Actions = Qt::CopyAction;
  bool Enter(QPoint At) {
    QDragEnterEvent e(At, Actions, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Panel, &e);
    // An event can be accepted and still carry the ignore action, so both are looked at before the
    // drag counts as taken.
    return e.isAccepted() && e.dropAction() != Qt::IgnoreAction;
  }
  Qt::DropAction Move(QPoint At) {
    QDragMoveEvent e(At, Actions, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Panel, &e);
    return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
  }
  void Leave() {
    QDragLeaveEvent e;
    QCoreApplication::sendEvent(Panel, &e);
  }
  bool Drop(QPoint At) {
    // The button has been let go by the time of a drop, hence NoButton here and the left button in
    // the events before.
    QDropEvent e(QPointF(At), Actions, &Data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Panel, &e);
    return e.isAccepted() && e.dropAction() != Qt::IgnoreAction;
  }
};

class PresentationWinInputTest : public PresentationWinTest {
 protected:
  // An editor with one text element over the middle of the slide, its text
  // prepared, and the element's centre in client pixels.
  ThxTextResource* EditorWithText(const std::u16string& Text, QPoint& Centre) {
    Make(dmEdit);
    Slides(1);
    ThxSlideElement* element = Win->AddElement(etText, 200, 100);
    auto* text = dynamic_cast<ThxTextResource*>(element->ForegroundPainter()->OwnResource());
    text->SetPlainText(Text);
    // An EXPECT rather than an ASSERT, because the ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE(text->PrepareText(element));
    Element = element;
    // AddElement centres the element in the 320 x 180 window, so its 200 x 100 pixels reach from
    // 60 to 260 and from 40 to 140, with this point in the middle.
    Centre = QPoint(160, 90);
    return text;
  }
  // Set by EditorWithText and owned by the slide.
  ThxSlideElement* Element = nullptr;
};

TEST_F(PresentationWinInputTest, TextDraggedOntoATextElementIsDroppedIntoIt) {
  QPoint centre;
  ThxTextResource* text = EditorWithText(u"Amazing grace", centre);
  TDrag drag{Win->PresentPanel(), {}};
  drag.Data.setText("Hallelujah");
  ASSERT_TRUE(drag.Enter(centre));
  // The moves read the data kept from the enter.
  EXPECT_EQ(drag.Move(QPoint(2, 2)), Qt::IgnoreAction) << "outside the element";
  // Being refused at the corner does not end the drag: back over the text it is accepted again.
  EXPECT_EQ(drag.Move(centre), Qt::CopyAction);
  EXPECT_TRUE(drag.Drop(centre));
  std::u16string now = text->PlainText();
  const size_t at = now.find(u"Hallelujah");
  ASSERT_NE(at, std::u16string::npos);
  // Cutting out the ten inserted letters must leave the original thirteen at the front. This holds
  // wherever in the text the drop landed, so the test need not know the exact place.
  EXPECT_EQ(now.erase(at, 10).substr(0, 13), u"Amazing grace") << "inserted at the drop point";
}

TEST_F(PresentationWinInputTest, ADragThatLeavesDropsNothingAndTheNextStartsAfresh) {
  QPoint centre;
  ThxTextResource* text = EditorWithText(u"Amazing grace", centre);
  {
    TDrag drag{Win->PresentPanel(), {}};
    drag.Data.setText("Hallelujah");
    ASSERT_TRUE(drag.Enter(centre));
    drag.Move(centre);
    drag.Leave();
  }
  EXPECT_EQ(text->PlainText().find(u"Hallelujah"), std::u16string::npos);
  TDrag image{Win->PresentPanel(), {}};
  image.Data.setData("application/x-zv-none", "x");
  // The answer to the enter is left open; what counts is the move after it. If the text of the
  // first drag were still kept, that move would be accepted.
  image.Enter(centre);
  EXPECT_EQ(image.Move(centre), Qt::IgnoreAction) << "nothing a text takes";
  image.Leave();
}

TEST_F(PresentationWinInputTest, OutsideTheEditorTheSourceHearsNothingWasDropped) {
  Make(dmPreview);
  Slides(1);
  // A source that can only move would delete what it hears was dropped.
  for (Qt::DropActions actions : {Qt::DropActions(Qt::CopyAction), Qt::DropActions(Qt::MoveAction)}) {
    TDrag drag{Win->PresentPanel(), {}, actions};
    drag.Data.setText("Hallelujah");
    // The whole sequence is sent although the enter was refused, so a move or drop that arrives
    // anyway must be refused as well.
    EXPECT_FALSE(drag.Enter(QPoint(160, 90)));
    EXPECT_EQ(drag.Move(QPoint(160, 90)), Qt::IgnoreAction);
    EXPECT_FALSE(drag.Drop(QPoint(160, 90)));
  }
}

TEST_F(PresentationWinInputTest, TypedCharactersReachTheFocusedTextWholeAndControlCodesNever) {
  QPoint centre;
  ThxTextResource* text = EditorWithText(u"", centre);
  Element->SetFocused(true);
  // Without the focus the characters would go nowhere, and the cases that expect nothing would
  // pass for the wrong reason.
  ASSERT_TRUE(text->Focused());
  struct Case {
    // The UTF-16 units, each sent as a WM_CHAR of its own, and the text that must have been added
    // after the last of them.
    std::vector<char16_t> Units;
    std::u16string Inserted;
  };
  const Case cases[] = {
      {{u'a'}, u"a"},
      {{0xD83D, 0xDE00}, u"\U0001F600"},  // both halves of one character
      {{9}, u""},
      {{13}, u""},
      {{127}, u""},
      {{0xDE00}, u""},          // a second half alone
      {{0xD83D, u'b'}, u"b"},   // a first half left alone is dropped
  };
  for (const Case& c : cases) {
    // All cases type into the same text, so each is measured against what the ones before it left.
    // That also shows whether a half character kept from one case leaks into the next.
    const std::u16string before = text->PlainText();
    // The answer is 0 whether the unit was inserted, held back for its second half or dropped.
    for (char16_t unit : c.Units) EXPECT_EQ(Win->Perform(WM_CHAR, WPARAM(unit)), LRESULT(0));
    const std::u16string after = text->PlainText();
    SCOPED_TRACE(int(c.Units[0]));
    ASSERT_GE(after.size(), before.size());
    // Takes the old characters out of the new text one by one, and what remains was added by this
    // case, wherever the caret stood. With "a" before and "a" plus an emoji after, the two units
    // of the emoji are left.
    std::u16string added = after;
    for (char16_t ch : before) {
      const size_t at = added.find(ch);
      if (at != std::u16string::npos) added.erase(at, 1);
    }
    EXPECT_EQ(added, c.Inserted);
  }
}

TEST_F(PresentationWinInputTest, CharactersBeforeTheControlIsRenderReadyAreDropped) {
  // Make is not used because it calls Init, and this test needs the time before that.
  Win = std::make_unique<ThxPresentationWin>(nullptr);
  Win->SetBounds(0, 0, 64, 36);
  Win->SetDisplayMode(dmEdit);
  EXPECT_EQ(Win->Perform(WM_CHAR, WPARAM(u'a')), LRESULT(0));  // no controller to reach
  // The dropped character must not have left anything behind that keeps Init from working.
  Win->Init(dtMain);
  EXPECT_TRUE(Win->IsRenderReady());
}

// A comment gets its notes as text and a background of its own kind, for
// which no resource class exists: the background painter stays empty.
TEST_F(PresentationWinTest, ACommentsBackgroundHasNoResource) {
  Make(dmEdit);
  Slides(1);
  ThxSlideElement* comment = Win->AddElement(etComment, 100, 50);
  ASSERT_TRUE(comment);
  EXPECT_EQ(ThxShowResource::CreateResource(rtCommentBK, u"COMMENTBK"), nullptr);
  EXPECT_EQ(comment->BackgroundPainter()->OwnResource(), nullptr);
  // The background still counts as the comment's own although its painter holds no resource, so an
  // empty painter must not be read as taking the master's background.
  EXPECT_TRUE(comment->IsMasterOverride(mofBackground));
}

}  // namespace
}  // namespace zv
