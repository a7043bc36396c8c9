/*
 * Posts messages to small controls and checks which of them the activation and paint flushes
 * deliver, drop or leave waiting, and in what order. Recorder writes the arriving messages to a
 * log owned by the test, so a test posts, flushes, compares the log, then drains the queue to see
 * what was left. The queue outlives a single test, so the fixture empties it before and after. The
 * other tests cover drag handlers, reading direction and, by comparing single pixels, the edges
 * drawn around a control.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <stdexcept>
#include <string>
#include <vector>

#include "HX.ThemeColors.VCL.h"
#include "HX.ThemeColors.h"
#include "HX.Themes.VCL.h"
#include "HX.WinUtils.VCL.h"
#include "HXform.Base.VCL.h"
#include "Platform.MainThread.h"
#include "test_app.h"

namespace zv {
namespace {

class WindowProceduresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    test::DrainEvents();
  }
  // The controls local to a test are already destroyed when this runs, so messages still waiting
  // for them meet a handle that is gone.
  void TearDown() override { test::DrainEvents(); }
};

// Logs the messages the flushes care about, and the test's own.
class Recorder : public ThxWinControl {
 public:
  // The log is borrowed, not owned: it has to be declared before the control so that it outlives
  // it.
  explicit Recorder(std::vector<uint32_t>* Log) : ThxWinControl(nullptr), FLog(Log) {}
  void WndProc(TMessage& M) override {
    // A listed message with a zero WParam is logged and goes no further, so the base class does
    // not act on it. Everything else reaches the base class.
    switch (M.Msg) {
      case WM_HX_FORMDEFERRED:
      case WM_ENABLE:
      case CM_ENABLEDCHANGED:
      case WM_NCPAINT:
      case WM_ERASEBKGND:
      case WM_USER + 7:
        if (M.WParam != 0) break;  // the painting passes carry their canvas
        // Logged before the repost and the throw, so a message whose handling fails still appears
        // in the log.
        FLog->push_back(M.Msg);
        if (Repost && M.Msg == WM_ENABLE) PostMessage(Handle(), WM_ENABLE, 0, 0);
        if (Throw && M.Msg == WM_HX_FORMDEFERRED) throw std::runtime_error("deferred failed");
        return;
      default: break;
    }
    ThxWinControl::WndProc(M);
  }
  bool Repost = false;
  bool Throw = false;

 private:
  std::vector<uint32_t>* FLog;
};

// A failed ASSERT in a helper ends only the helper, not the test that called it.
void PostAll(HWND Handle, std::initializer_list<uint32_t> Messages) {
  for (uint32_t m : Messages) ASSERT_TRUE(PostMessage(Handle, m, 0, 0));
}

TEST_F(WindowProceduresTest, ActivationFlushDeliversItsMessagesInOrderAndDropsErasures) {
  std::vector<uint32_t> log;
  Recorder w(&log);
  // WM_USER + 7 goes first although no flush may take it, which shows that a flush steps over
  // foreign messages instead of stopping at them.
  PostAll(w.Handle(), {WM_USER + 7, WM_ENABLE, WM_ERASEBKGND, WM_HX_FORMDEFERRED, WM_NCPAINT, CM_ENABLEDCHANGED});
  const int before = PendingPostedMessages();
  FlushActivationMessages();
  EXPECT_EQ(log, (std::vector<uint32_t>{WM_ENABLE, WM_HX_FORMDEFERRED, WM_NCPAINT, CM_ENABLEDCHANGED}));
  // Four messages delivered and one erasure dropped make the five.
  EXPECT_EQ(PendingPostedMessages(), before - 5);  // only the test's own message waits
  log.clear();
  test::DrainEvents();
  EXPECT_EQ(log, (std::vector<uint32_t>{WM_USER + 7}));  // nothing twice, the erasure gone
}

TEST_F(WindowProceduresTest, PaintFlushDeliversOnlyTheEnabledStates) {
  std::vector<uint32_t> log;
  Recorder w(&log);
  PostAll(w.Handle(), {WM_HX_FORMDEFERRED, CM_ENABLEDCHANGED, WM_NCPAINT, WM_ENABLE});
  FlushPaintMessages();
  // The two messages come in the order they were posted. The others are neither dropped nor
  // reordered, as the drain below shows.
  EXPECT_EQ(log, (std::vector<uint32_t>{CM_ENABLEDCHANGED, WM_ENABLE}));
  log.clear();
  test::DrainEvents();
  EXPECT_EQ(log, (std::vector<uint32_t>{WM_HX_FORMDEFERRED, WM_NCPAINT}));
}

TEST_F(WindowProceduresTest, AFlushDeliversOnlyWhatWaitedWhenItWasCalled) {
  std::vector<uint32_t> log;
  Recorder w(&log);
  w.Repost = true;  // every WM_ENABLE posts another
  PostAll(w.Handle(), {WM_ENABLE});
  // The handler posts a new WM_ENABLE while the flush runs. A flush that went on until the queue
  // was empty would never return, so the new message has to wait for the next call.
  FlushActivationMessages();
  EXPECT_EQ(log.size(), 1u);
  FlushActivationMessages();
  EXPECT_EQ(log.size(), 2u);
  // Switched off before the drain, where every delivered WM_ENABLE would otherwise post another.
  w.Repost = false;
  test::DrainEvents();
}

TEST_F(WindowProceduresTest, AnExceptionInAFlushGoesToTheHandlerAndTheRestStillArrive) {
  std::vector<std::string> errors;
  // An exception_ptr gives no access to its text, so it is thrown again here to read what().
  platform::SetQueueExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      errors.push_back(x.what());
    }
  });
  std::vector<uint32_t> log;
  Recorder w(&log);
  w.Throw = true;
  PostAll(w.Handle(), {WM_HX_FORMDEFERRED, WM_ENABLE});
  EXPECT_NO_THROW(FlushActivationMessages());
  // The handler refers to the local errors, so it has to be removed before the test returns.
  platform::SetQueueExceptionHandler(nullptr);
  EXPECT_EQ(errors, (std::vector<std::string>{"deferred failed"}));
  EXPECT_EQ(log, (std::vector<uint32_t>{WM_HX_FORMDEFERRED, WM_ENABLE}));
}

TEST_F(WindowProceduresTest, AnActivatedFormDeliversTheWaitingActivationMessages) {
  std::vector<uint32_t> log;
  ThxForm form(nullptr);
  auto* child = new Recorder(&log);
  child->SetParent(&form);
  PostAll(child->Handle(), {WM_USER + 7, WM_HX_FORMDEFERRED, WM_ERASEBKGND});
  // Activating the form also flushes messages posted to its child. The erasure is gone for good,
  // and the test's own message waits for the drain although it was posted first.
  form.Perform(CM_ACTIVATE);
  EXPECT_EQ(log, (std::vector<uint32_t>{WM_HX_FORMDEFERRED}));
  test::DrainEvents();
  EXPECT_EQ(log, (std::vector<uint32_t>{WM_HX_FORMDEFERRED, WM_USER + 7}));
}

TEST_F(WindowProceduresTest, MessagesOfAFreedControlAreDroppedByTheFlush) {
  std::vector<uint32_t> log;
  auto* w = new Recorder(&log);
  PostAll(w->Handle(), {WM_ENABLE, WM_HX_FORMDEFERRED});
  // The messages are still queued when their target dies. They must be neither delivered to the
  // freed control nor left in the queue.
  delete w;
  FlushActivationMessages();
  test::DrainEvents();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(PendingPostedMessages(), 0);
}

TEST_F(WindowProceduresTest, DragHandlersReachEveryDescendant) {
  ThxWinControl root(nullptr);
  auto* panel = new ThxWinControl(&root);
  panel->SetParent(&root);
  auto* inner = new ThxControl(&root);
  inner->SetParent(panel);
  std::vector<ThxControl*> overs, drops;
  root.OnDragOver = [&](ThxControl* Sender, ThxComponent*, int, int, int, bool& Accept) {
    overs.push_back(Sender);
    Accept = true;
  };
  root.OnDragDrop = [&](ThxControl* Sender, ThxComponent*, int, int) { drops.push_back(Sender); };
  // The handlers go down the whole tree: to the panel, and through it to inner, which has no
  // window of its own.
  PropagateDragEvents(&root);
  bool accept = false;
  ASSERT_TRUE(inner->OnDragOver && inner->OnDragDrop && panel->OnDragOver);
  inner->OnDragOver(inner, &root, 1, 2, 2, accept);
  inner->OnDragDrop(inner, &root, 1, 2);
  EXPECT_TRUE(accept);
  // One entry, so the call on inner did not also run the handlers of the panel or the root.
  EXPECT_EQ(overs, (std::vector<ThxControl*>{inner}));
  EXPECT_EQ(drops, (std::vector<ThxControl*>{inner}));
  // Empty handlers are copied as well.
  root.OnDragDrop = nullptr;
  PropagateDragEvents(&root);
  EXPECT_FALSE(inner->OnDragDrop);
}

TEST_F(WindowProceduresTest, BiDiModeFollowsTheParentUntilSetAndMirrorsTextFlags) {
  ThxWinControl root(nullptr);
  auto* child = new ThxControl(&root);
  child->SetParent(&root);
  root.SetBiDiMode(bdRightToLeft);
  EXPECT_TRUE(child->ParentBiDiMode());
  EXPECT_EQ(child->BiDiMode(), bdRightToLeft);
  // Setting a mode on the child itself also ends its following of the parent.
  child->SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(child->ParentBiDiMode());
  EXPECT_EQ(child->BiDiMode(), bdLeftToRight);
  struct Case {
    TBiDiMode mode;
    uint32_t in, out;
  } cases[] = {
      {bdLeftToRight, DT_LEFT, DT_LEFT},
      {bdLeftToRight, DT_RIGHT, DT_RIGHT},
      {bdRightToLeft, DT_LEFT | DT_VCENTER, DT_RIGHT | DT_VCENTER | DT_RTLREADING},
      {bdRightToLeft, DT_RIGHT, DT_LEFT | DT_RTLREADING},
      {bdRightToLeft, DT_CENTER, DT_CENTER | DT_RTLREADING},
      {bdRightToLeftNoAlign, DT_LEFT, DT_LEFT | DT_RTLREADING},
      {bdRightToLeftReadingOnly, DT_RIGHT, DT_RIGHT | DT_RTLREADING},
  };
  // DT_LEFT is 0, so mirroring shows only in the DT_RIGHT bit: right-to-left adds it to
  // left-aligned text and removes it from right-aligned text. Centred text and the last two modes
  // keep their alignment and gain only DT_RTLREADING.
  for (const auto& c : cases) {
    child->SetBiDiMode(c.mode);
    EXPECT_EQ(child->DrawTextBiDiModeFlags(c.in), c.out) << int(c.mode) << " " << c.in;
  }
}

QRgb Rgb(TColor C) { return ToQColor(C).rgb(); }

// Paints only the non-client part over black, so a pixel that is still 0xFF000000 was not touched.
QImage PaintRing(ThxWinControl& Control) {
  QImage image(Control.Width(), Control.Height(), QImage::Format_RGB32);
  image.fill(Qt::black);
  ThxCanvas canvas(image);
  Control.PaintTo(canvas, PRF_NONCLIENT);
  return image;
}

TEST_F(WindowProceduresTest, EdgeStylesKeepTheirRingAndDrawTheirEdge) {
  ThxWinControl plain(nullptr);
  plain.SetBounds(0, 0, 30, 20);
  plain.HandleNeeded();
  EXPECT_EQ(plain.ClientRect(), TRect(0, 0, 30, 20));

  ThxWinControl sunken(nullptr);
  sunken.SetBounds(0, 0, 30, 20);
  sunken.HandleNeeded();
  // The handle already exists, so the client area has to follow a style changed on a live window.
  sunken.SetExStyle(WS_EX_CLIENTEDGE);
  EXPECT_EQ(sunken.ClientRect(), TRect(0, 0, 26, 16));
  // ClientRect starts at 0, 0, while ClientInset is the same area in window coordinates: 2 pixels
  // off each side of 30 x 20.
  EXPECT_EQ(sunken.ClientInset(), TRect(2, 2, 28, 18));
  sunken.SetBorderWidth(3);  // the BorderWidth ring lies inside the edge
  EXPECT_EQ(sunken.ClientInset(), TRect(5, 5, 25, 15));
  sunken.SetBorderWidth(0);
  ThxThemeState normal;
  normal.Enabled = true;
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  const QImage edge = PaintRing(sunken);
  // Pixels of an RGB32 image read with alpha 0xFF, so the theme colour is given the same before
  // comparing.
  EXPECT_EQ(edge.pixel(0, 10), item.GetEditOuter1(normal) | 0xFF000000u) << "the themed edit edge";
  EXPECT_EQ(edge.pixel(1, 10), item.GetEditInner1(normal) | 0xFF000000u);
  EXPECT_EQ(edge.pixel(15, 10), 0xFF000000u) << "the client is not touched";

  ThxWinControl bordered(nullptr);
  bordered.SetBounds(0, 0, 30, 20);
  bordered.HandleNeeded();
  bordered.SetWindowStyle(WS_BORDER);
  EXPECT_EQ(bordered.ClientInset(), TRect(1, 1, 29, 19));
  const QImage flat = PaintRing(bordered);
  EXPECT_EQ(flat.pixel(0, 10), Rgb(SystemColor(COLOR_WINDOWFRAME)));
  EXPECT_EQ(flat.pixel(29, 0), Rgb(SystemColor(COLOR_WINDOWFRAME)));
  EXPECT_EQ(flat.pixel(1, 10), 0xFF000000u);

  // Without visual themes the sunken edge is the classic one.
  TRect r(0, 0, 30, 20);
  QImage classic(30, 20, QImage::Format_RGB32);
  classic.fill(Qt::black);
  {
    ThxCanvas canvas(classic);
    ThxThemes::DrawSunkenEdge(canvas, r);
  }
  EXPECT_EQ(classic.pixel(0, 10), Rgb(SystemColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(classic.pixel(29, 10), Rgb(SystemColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(classic.pixel(1, 10), Rgb(SystemColor(21)));  // dark shadow
  EXPECT_EQ(classic.pixel(28, 10), Rgb(SystemColor(22)));  // light
}

TEST_F(WindowProceduresTest, ControlFramesOfTheEditAndGroupStyles) {
  ThxWinControl control(nullptr);
  control.SetBounds(0, 0, 30, 20);
  auto frame = [&](ThxBorderStyle Style) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    ThxCanvas canvas(image);
    ThxThemes::Draw3DFrame(canvas, &control, Style);
    return image;
  };
  // The group frame is an etched line with shadow outside on both sides, while the edit frame
  // below has shadow on the left and highlight on the right.
  const QImage group = frame(sbsGroup);
  EXPECT_EQ(group.pixel(0, 10), Rgb(SystemColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(group.pixel(29, 10), Rgb(SystemColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(group.pixel(1, 10), Rgb(SystemColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(group.pixel(28, 10), Rgb(SystemColor(22)));
  const QImage edit = frame(sbsEdit);
  EXPECT_EQ(edit.pixel(0, 10), Rgb(SystemColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(edit.pixel(29, 10), Rgb(SystemColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(edit.pixel(1, 10), Rgb(SystemColor(21)));
  // This style draws nothing here, so the black fill remains.
  const QImage none = frame(sbsSingle);
  EXPECT_EQ(none.pixel(0, 10), 0xFF000000u);
}

}  // namespace
}  // namespace zv
