// The edit (change notification, hint, select-all, Enter and Escape, ring)
// and the delayed painter (moved controls keep their pixels, grown ones
// paint their new strip, redraw flags), offscreen.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "HX.DelayedPaint.VCL.h"
#include "HX.ThemeColors.h"
#include "HXctrl.Controls.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "recording_control.h"
#include "test_app.h"

namespace zv {
namespace {

using test::DrainEvents;
using test::EnsureApp;
using test::TRecordingControl;

// Counts CM_CHANGED on its way through WndProc and then hands it to ThxEdit. The count therefore
// shows each change notification the edit receives, including one that leaves OnChange silent.
class TCountingEdit : public ThxEdit {
 public:
  using ThxEdit::ThxEdit;
  int Changed = 0;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_CHANGED) ++Changed;
    ThxEdit::WndProc(Message);
  }
};

// Holds one 400 by 300 root control whose handle already exists, so children can be attached to it
// straight away. EnsureApp has to come first, because Qt allows no widget before the application
// object. The root stays hidden until Show is called.
struct TForm {
  TForm() {
    EnsureApp();
    Root = std::make_unique<TRecordingControl>(nullptr);
    Root->SetBounds(0, 0, 400, 300);
    Root->HandleNeeded();
  }
  // Key and focus tests must call this before SetFocus, because Qt gives keyboard focus only
  // inside the active window. The window is made active explicitly, and the drain lets the
  // resulting events arrive before a test goes on.
  void Show() {
    Root->Show();
    Root->Widget()->activateWindow();
    QApplication::setActiveWindow(Root->Widget());
    DrainEvents();
  }
  std::unique_ptr<TRecordingControl> Root;
};

// Parent is passed to the constructor as its first argument and also set as the parent; further
// arguments follow it, as with the redraw flag in TLayout. The handle is asked for last, once
// parent and bounds are set, so callers can use the child's widget at once.
template <class T, class... A>
T* AddChild(ThxWinControl* Parent, int L, int Tp, int W, int H, A... Args) {
  auto* c = new T(Parent, Args...);
  c->SetParent(Parent);
  c->SetBounds(L, Tp, W, H);
  c->HandleNeeded();
  return c;
}

// The two counters part at the first step and then rise together. The quiet text gives Changed 1
// and changes 0, SetText gives 2 and 1, and the two typed letters give 4 and 3, one notification
// for each key.
TEST(Edit, TextNoChangeFiresNoOnChangeButTypingAfterwardsDoes) {
  TForm form;
  auto* edit = AddChild<TCountingEdit>(form.Root.get(), 10, 10, 120, 21);
  int changes = 0;
  edit->OnChange = [&](ThxEdit*) { ++changes; };
  edit->SetTextNoChange(u"quiet");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(edit->Changed, 1);  // observers still learn of it
  EXPECT_EQ(edit->TextNoChange(), u"quiet");
  edit->SetText(u"loud");
  EXPECT_EQ(changes, 1);
  form.Show();
  edit->SetFocus();
  DrainEvents();
  // The caret goes behind the four letters of "loud" with nothing selected, so typing appends "er"
  // and does not replace or split the text.
  edit->SetSel(4, 4);
  QTest::keyClicks(edit->EditWidget(), "er");
  EXPECT_EQ(edit->Text(), u"louder");
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(edit->Changed, 4);
}

TEST(Edit, EnterAndEscapeReachOnKeyPressButNotTheEditWindow) {
  TForm form;
  auto* edit = AddChild<ThxEdit>(form.Root.get(), 10, 10, 120, 21);
  std::vector<char16_t> seen;
  // The handler records the characters and leaves Key as it is, so whatever is missing later was
  // held back by the edit itself and not by the handler.
  edit->OnKeyPress = [&](ThxWinControl*, char16_t& Key) { seen.push_back(Key); };
  form.Show();
  edit->SetFocus();
  DrainEvents();
  QSignalSpy returns(edit->EditWidget(), &QLineEdit::returnPressed);
  QTest::keyClick(edit->EditWidget(), Qt::Key_Return);
  QTest::keyClick(edit->EditWidget(), Qt::Key_Escape);
  QTest::keyClick(edit->EditWidget(), Qt::Key_A);
  // Return and Escape arrive as 13 and 27. QLineEdit emits returnPressed when it handles Return,
  // so a count of 0 shows that the key stopped before the inner widget, while the plain letter
  // went through to the text.
  EXPECT_EQ(seen, (std::vector<char16_t>{13, 27, u'a'}));
  EXPECT_EQ(returns.count(), 0);
  EXPECT_EQ(edit->Text(), u"a");
}

TEST(Edit, AKeySwallowedByOnKeyPressNeverReachesTheText) {
  TForm form;
  auto* edit = AddChild<ThxEdit>(form.Root.get(), 10, 10, 120, 21);
  // Key is a reference, and its value after the handler decides what is typed: 0 drops the
  // character and another value replaces it. Of "xax" both x are dropped and the a becomes b,
  // which leaves "b".
  edit->OnKeyPress = [](ThxWinControl*, char16_t& Key) {
    if (Key == u'x')
      Key = 0;
    else if (Key == u'a')
      Key = u'b';
  };
  form.Show();
  edit->SetFocus();
  DrainEvents();
  QTest::keyClicks(edit->EditWidget(), "xax");
  EXPECT_EQ(edit->Text(), u"b");
}

TEST(Edit, TheClickThatFocusesSelectsAllALaterClickPlacesTheCaret) {
  TForm form;
  // A second edit is needed to hold the focus first; otherwise the click on the edit under test
  // might not be the one that focuses it.
  auto* other = AddChild<ThxEdit>(form.Root.get(), 10, 50, 120, 21);
  auto* edit = AddChild<ThxEdit>(form.Root.get(), 10, 10, 120, 21);
  edit->SetAutoSelectAll(true);
  edit->SetText(u"select me");
  form.Show();
  other->SetFocus();
  DrainEvents();
  ASSERT_TRUE(other->Focused());
  QTest::mouseClick(edit->EditWidget(), Qt::LeftButton, {}, QPoint(20, 8));
  ASSERT_TRUE(edit->Focused());
  // All nine characters of "select me" are selected, although a plain click at this point would
  // only have placed the caret.
  EXPECT_EQ(edit->SelLength(), 9);
  QTest::mouseClick(edit->EditWidget(), Qt::LeftButton, {}, QPoint(20, 8));
  EXPECT_EQ(edit->SelLength(), 0);
  // Focus by the keyboard selects all as well.
  other->SetFocus();
  // The selection is cleared while the other edit has the focus, so the nine characters found
  // afterwards can only come from the focus change.
  edit->SetSel(-1, 0);
  edit->SetFocus();
  EXPECT_EQ(edit->SelLength(), 9);
}

// Compares colour only: the mask drops the alpha byte, so an opaque and a transparent pixel of the
// same RGB count as equal.
int CountPixelsUnlike(const QImage& Image, QRgb Color) {
  int n = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) n += (Image.pixel(x, y) & 0xFFFFFF) != (Color & 0xFFFFFF);
  return n;
}

TEST(Edit, AnEmptyUnfocusedEditShowsItsHintAndFocusingHidesIt) {
  TForm form;
  auto* other = AddChild<ThxEdit>(form.Root.get(), 10, 50, 160, 24);
  auto* edit = AddChild<ThxEdit>(form.Root.get(), 10, 10, 160, 24);
  edit->SetTextHint(u"Search");
  form.Show();
  other->SetFocus();
  DrainEvents();
  const QRgb background = ToQColor(edit->Color()).rgb();
  ASSERT_TRUE(edit->HintShowing());
  const QImage withHint = edit->EditWidget()->grab().toImage();
  // The edit is empty, so pixels that differ from its background colour come from the hint. The
  // grab is of the inner widget, which leaves the border ring out of the count.
  EXPECT_GT(CountPixelsUnlike(withHint, background), 20);
  edit->SetFocus();
  DrainEvents();
  EXPECT_FALSE(edit->HintShowing());
  // Now the text alone has to keep the hint away, since the focus leaves again. Emptying the text
  // while unfocused brings the hint back at once, without events being drained.
  edit->SetText(u"x");
  other->SetFocus();
  EXPECT_FALSE(edit->HintShowing());  // not empty
  edit->SetText(u"");
  EXPECT_TRUE(edit->HintShowing());
}

// The ring takes two pixels on each side: 120 by 21 leaves a client from (2, 2) to (118, 19).
// TRect holds the right and bottom edges while QRect takes a width and height, so the same area
// reads as 116 by 17 there.
TEST(Edit, TheSingleBorderIsTheNonClientRingAndNoneRemovesIt) {
  TForm form;
  auto* edit = AddChild<ThxEdit>(form.Root.get(), 10, 10, 120, 21);
  EXPECT_EQ(edit->BorderStyle(), bsSingle);
  EXPECT_EQ(edit->ClientInset(), TRect(2, 2, 118, 19));
  EXPECT_EQ(edit->EditWidget()->geometry(), QRect(2, 2, 116, 17));
  edit->SetBorderStyle(bsNone);
  EXPECT_EQ(edit->ClientInset(), TRect(0, 0, 120, 21));
  EXPECT_EQ(edit->EditWidget()->geometry(), QRect(0, 0, 120, 21));
  EXPECT_EQ(edit->GetRedrawFlags(), 0);
}

// Start and end are positions, not a start and a length: 1 and 3 select "bc". An end of -1 reaches
// to the end of the text, a start of -1 drops the selection, and an end of 100 is cut to the six
// characters there are.
TEST(Edit, SetSelFollowsTheEditMessageRules) {
  TForm form;
  auto* edit = AddChild<ThxEdit>(form.Root.get(), 10, 10, 120, 21);
  edit->SetText(u"abcdef");
  edit->SetSel(1, 3);
  EXPECT_EQ(edit->SelStart(), 1);
  EXPECT_EQ(edit->SelLength(), 2);
  EXPECT_EQ(edit->SelText(), u"bc");
  edit->SetSel(2, -1);
  EXPECT_EQ(edit->SelText(), u"cdef");
  edit->SetSel(-1, 0);
  EXPECT_EQ(edit->SelLength(), 0);
  edit->SetSel(0, 100);
  EXPECT_EQ(edit->SelLength(), 6);
}

TEST(Edit, TheRingIsDrawnInTheFocusedStateWhileTheEditHasTheFocus) {
  TForm form;
  auto* other = AddChild<ThxEdit>(form.Root.get(), 10, 50, 120, 21);
  auto* edit = AddChild<ThxEdit>(form.Root.get(), 10, 10, 120, 21);
  form.Show();
  other->SetFocus();
  DrainEvents();
  // Column 0 at half height lies in the ring, outside the inner edit that starts at 2, so text or
  // caret cannot cause the difference.
  const QRgb unfocused = edit->Widget()->grab().toImage().pixel(0, 10);
  edit->SetFocus();
  DrainEvents();
  // The control state reports the focus as Selected.
  EXPECT_TRUE(edit->ControlState().CurState().Selected);
  const QRgb focused = edit->Widget()->grab().toImage().pixel(0, 10);
  EXPECT_NE(unfocused, focused);
}

bool HasPixel(const QImage& Image, QRgb Color) {
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if ((Image.pixel(x, y) & 0xFFFFFF) == (Color & 0xFFFFFF)) return true;
  return false;
}

TEST(Edit, PaintTextDrawsTheSelectionInTheThemesColoursAndTheCaretWithout) {
  TForm form;
  auto* edit = AddChild<ThxEdit>(form.Root.get(), 10, 10, 120, 21);
  edit->SetText(u"abc");
  // The expected colours are read from the active theme, so the test does not depend on which
  // theme that is.
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  const QRgb active = ToQColor(AlphaColorToColorOrNone(item.SelectorSelection)).rgb();
  const QRgb inactive = ToQColor(AlphaColorToColorOrNone(item.SelectorSelectionInActive)).rgb();
  // The image starts out green, a colour the edit is not expected to use, so a pixel that
  // PaintText leaves out stays recognisable.
  auto paint = [&](bool Buffered, bool Show, bool Active) {
    QImage image(edit->ClientWidth(), edit->ClientHeight(), QImage::Format_RGB32);
    image.fill(Qt::green);
    ThxCanvas canvas(image);
    edit->PaintText(canvas, Buffered, Show, Active);
    return image;
  };
  // With all of "abc" selected there is an area filled with the selection colour for HasPixel to
  // find. Show false must suppress it even for an active edit, and Active picks between the two
  // colours, never both.
  edit->SetSel(0, 3);
  for (bool buffered : {false, true}) {
    EXPECT_TRUE(HasPixel(paint(buffered, true, true), active));
    EXPECT_FALSE(HasPixel(paint(buffered, true, true), inactive));
    EXPECT_TRUE(HasPixel(paint(buffered, true, false), inactive));
    EXPECT_FALSE(HasPixel(paint(buffered, false, true), active));
    EXPECT_FALSE(HasPixel(paint(buffered, true, true), qRgb(0, 255, 0)));  // the whole client is painted
  }
  // Without a selection the active edit shows a one-pixel caret bar.
  edit->SetSel(3, 3);
  const QImage caret = paint(false, true, true);
  // This image is not drawn on; it only gives a canvas on which the text can be measured in the
  // edit's font. The caret is expected one pixel further right than the measured width.
  QImage measure(1, 1, QImage::Format_RGB32);
  ThxCanvas m(measure);
  m.Font = edit->Font();
  const int x = 1 + m.TextWidth(u"abc");
  EXPECT_EQ(caret.pixel(x, caret.height() / 2) & 0xFFFFFF, 0u);
  EXPECT_NE(paint(false, true, false).pixel(x, caret.height() / 2) & 0xFFFFFF, 0u);
}

// --- The delayed painter -------------------------------------------------

struct TLayout : TForm {
  // The three children stand side by side without touching, so what one uncovers or paints cannot
  // overlap another. Only Flagged asks for a full repaint when its width changes.
  TLayout() {
    Moved = AddChild<TRecordingControl>(Root.get(), 10, 10, 50, 50);
    Grown = AddChild<TRecordingControl>(Root.get(), 100, 10, 50, 50);
    Flagged = AddChild<TRecordingControl>(Root.get(), 200, 10, 50, 50, uint16_t(hxRedrawOnWidth));
    Show();
    // The first showing paints the controls. Those rectangles are thrown away so that a test sees
    // only what its own changes cause.
    for (auto* c : {Root.get(), Moved, Grown, Flagged}) c->Painted.clear();
  }
  TRecordingControl* Moved;
  TRecordingControl* Grown;
  TRecordingControl* Flagged;
};

TEST(DelayedPaint, AMovedControlKeepsItsPixelsAGrownOnePaintsOnlyItsNewStrip) {
  TLayout l;
  {
    // The painter has to exist before the bounds change, as it compares the new layout with the
    // one it found. Its entries are the root and its three children.
    ThxDelayedPaint painter(l.Root.get());
    EXPECT_EQ(painter.Entries().size(), 4u);
    l.Root->Perform(WM_SETREDRAW, 0);
    l.Moved->SetBounds(20, 20, 50, 50);
    l.Grown->SetBounds(100, 10, 80, 50);
    l.Flagged->SetBounds(200, 10, 70, 50);
    l.Root->Perform(WM_SETREDRAW, 1);
    painter.PaintControl(l.Root.get());
    EXPECT_TRUE(l.Moved->Painted.empty());
    ASSERT_EQ(l.Grown->Painted.size(), 1u);
    // Grown went from 50 to 80 wide, so only 50 to 80 is new. Flagged went from 50 to 70 and
    // paints from 0, because of its flag.
    EXPECT_EQ(l.Grown->Painted[0], TRect(50, 0, 80, 50));
    ASSERT_EQ(l.Flagged->Painted.size(), 1u);
    EXPECT_EQ(l.Flagged->Painted[0], TRect(0, 0, 70, 50));
    // The parent paints only what the moved control uncovered.
    ASSERT_FALSE(l.Root->Painted.empty());
    // Moved covered 10 to 60 on both axes and now covers 20 to 70, so what it uncovers lies within
    // 10 to 70. A rectangle beyond that would mean the root also painted elsewhere, for example
    // under Grown at 100.
    for (const TRect& r : l.Root->Painted) {
      EXPECT_GE(r.Left, 10);
      EXPECT_LE(r.Right, 70);
      EXPECT_GE(r.Top, 10);
      EXPECT_LE(r.Bottom, 70);
    }
  }
  // Without a painter a resize repaints the whole control again.
  EXPECT_FALSE(l.Grown->Widget()->testAttribute(Qt::WA_StaticContents));
  l.Grown->Painted.clear();
  l.Grown->SetBounds(100, 10, 90, 50);
  DrainEvents();
  // The control grew from 80 to 90, yet the rectangle starts at 0 and not at 80: keeping the old
  // pixels ended with the painter's scope.
  ASSERT_EQ(l.Grown->Painted.size(), 1u);
  EXPECT_EQ(l.Grown->Painted[0], TRect(0, 0, 90, 50));
}

TEST(DelayedPaint, TheFlagOnlyCountsForTheDimensionItNames) {
  TLayout l;
  ThxDelayedPaint painter(l.Root.get());
  l.Flagged->SetBounds(200, 10, 50, 70);  // taller: flag 2 is about the width
  painter.PaintControl(l.Root.get());
  ASSERT_EQ(l.Flagged->Painted.size(), 1u);
  // The height went from 50 to 70 and the width stayed, so the flag does not apply and only the
  // rows from 50 to 70 are painted.
  EXPECT_EQ(l.Flagged->Painted[0], TRect(0, 50, 50, 70));
}

// The rectangles a widget's paint events carry.
class TPaintWatch : public QObject {
 public:
  std::vector<TRect> Painted;

 protected:
  // Watches only: the event goes on to the base filter, so the panel still paints as usual.
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) {
      const QRect r = static_cast<QPaintEvent*>(Event)->rect();
      // QRect's right and bottom name the last pixel inside, while TRect's edges lie one beyond
      // it. A paint 70 wide has right 69 and is stored as 70.
      Painted.push_back(TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
    }
    return QObject::eventFilter(Object, Event);
  }
};

// A panel's flags count as a control's: a flagged panel, and one with a
// caption (centred, so it moves when the panel grows), repaint whole; a
// plain panel paints its new strip.
TEST(DelayedPaint, APanelsFlagsAndItsCaptionRepaintItWhole) {
  TForm form;
  auto* flagged = AddChild<ThxPanel>(form.Root.get(), 10, 10, 50, 50);
  flagged->SetRedrawFlags(hxRedrawOnWidth);
  auto* captioned = AddChild<ThxPanel>(form.Root.get(), 100, 10, 50, 50);
  captioned->SetCaption(u"Live");
  auto* plain = AddChild<ThxPanel>(form.Root.get(), 200, 10, 50, 50);
  // The filters are held by pointer so that their addresses stay the same while the vector grows,
  // since each panel keeps the address it was given.
  std::vector<std::unique_ptr<TPaintWatch>> watches;
  for (ThxPanel* panel : {flagged, captioned, plain}) {
    // All three lose the bevel alike, so the flag and the caption are the only differences left
    // between them.
    panel->SetBevelOuter(bvNone);
    watches.push_back(std::make_unique<TPaintWatch>());
    panel->Widget()->installEventFilter(watches.back().get());
  }
  form.Show();
  for (auto& watch : watches) watch->Painted.clear();
  {
    ThxDelayedPaint painter(form.Root.get());
    flagged->SetBounds(10, 10, 70, 50);
    captioned->SetBounds(100, 10, 70, 50);
    plain->SetBounds(200, 10, 70, 50);
    painter.PaintControl(form.Root.get());
  }
  EXPECT_EQ(watches[0]->Painted, std::vector<TRect>{TRect(0, 0, 70, 50)});
  EXPECT_EQ(watches[1]->Painted, std::vector<TRect>{TRect(0, 0, 70, 50)});
  EXPECT_EQ(watches[2]->Painted, std::vector<TRect>{TRect(50, 0, 70, 50)});
}

// No bounds change between the two messages, so nothing is left to paint. Switching redraw on
// again must not by itself invalidate a tree that a painter watches.
TEST(DelayedPaint, RedrawSwitchedOnAgainDoesNotRepaintTheWatchedTree) {
  TLayout l;
  ThxDelayedPaint painter(l.Root.get());
  EXPECT_TRUE(IsDelayedPaintWatching(l.Root.get()));
  l.Root->Perform(WM_SETREDRAW, 0);
  l.Root->Perform(WM_SETREDRAW, 1);
  painter.PaintControl(l.Root.get());
  EXPECT_TRUE(l.Root->Painted.empty());
  EXPECT_TRUE(l.Moved->Painted.empty());
}

TEST(DelayedPaint, AControlMadeDuringTheChangeIsLeftToNormalPainting) {
  TLayout l;
  TRecordingControl* late = nullptr;
  {
    ThxDelayedPaint painter(l.Root.get());
    late = AddChild<TRecordingControl>(l.Root.get(), 300, 100, 40, 40);
    painter.PaintControl(l.Root.get());
    // The painter lists the controls it finds when it is made, so the late one has no entry and
    // PaintControl does not paint it in its place.
    for (const auto& e : painter.Entries()) EXPECT_NE(e.Handle, late->Handle());
  }
  EXPECT_FALSE(IsDelayedPaintWatching(l.Root.get()));
  // The painter's scope is over and the tree is no longer watched, so the late control's own
  // pending paint can now arrive.
  DrainEvents();
  EXPECT_FALSE(late->Painted.empty());
}

TEST(DelayedPaint, AControlFreedWhileThePainterLivesIsSkipped) {
  TLayout l;
  ThxDelayedPaint painter(l.Root.get());
  // The painter still has an entry for this control. PaintControl must pass over it without using
  // the freed object and still treat Moved as merely moved.
  delete l.Grown;
  l.Moved->SetBounds(30, 30, 50, 50);
  painter.PaintControl(l.Root.get());
  EXPECT_TRUE(l.Moved->Painted.empty());
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Counts the calls of Paint and draws nothing; the tests need only to know whether painting took
// place.
class TCountingCustomControl : public ThxCustomControl {
 public:
  using ThxCustomControl::ThxCustomControl;
  int Paints = 0;
  void Paint(ThxCanvas&) override { ++Paints; }
};

TEST(DelayedPaint, AnOwnControlThatWantsInvalidatingRepaintsWholeEvenWhenItOnlyMoved) {
  TLayout l;
  auto* wants = AddChild<TCountingCustomControl>(l.Root.get(), 10, 100, 50, 50);
  auto* keeps = AddChild<TCountingCustomControl>(l.Root.get(), 100, 100, 50, 50);
  DrainEvents();
  // Creating the controls on a visible root has already painted them, so the counts restart here.
  wants->Paints = keeps->Paints = 0;
  wants->SetWantInvalidate(true);
  ThxDelayedPaint painter(l.Root.get());
  wants->SetBounds(20, 110, 50, 50);
  keeps->SetBounds(110, 110, 50, 50);
  // The value 3 includes the width flag, 2, and so counts as a request for a full repaint. Both
  // controls move by the same 10 pixels, and only the waiting invalidation separates them.
  EXPECT_EQ(ControlRedrawFlags(wants), 3);  // an invalidation waits
  painter.PaintControl(l.Root.get());
  EXPECT_GT(wants->Paints, 0);
  EXPECT_EQ(keeps->Paints, 0);
}

}  // namespace
}  // namespace zv
