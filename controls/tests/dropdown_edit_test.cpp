// The drop-down edit base through a small descendant whose drop-down is a
// plain windowed control: button, opening and closing, placement, editing
// and undo, dialog keys, focus keeping, and the classic button face.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <vector>

#include "HX.ThemeColors.VCL.h"
#include "hxiBase.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::DrainEvents;
using test::EnsureApp;

// The drop-down of the test edit: a window that remembers the presses,
// moves and releases it got.
class TDropWindow : public ThxWinControl {
 public:
  using ThxWinControl::ThxWinControl;
  // Positions in the drop-down's own client coordinates, in order of arrival.
  std::vector<TPoint> Presses, Moves, Releases;
  void WndProc(TMessage& Message) override {
    // Decoded for every message but used only for the three mouse messages, where LParam holds a
    // position.
    const TPoint p(LParamX(Message.LParam), LParamY(Message.LParam));
    if (Message.Msg == WM_LBUTTONDOWN) Presses.push_back(p);
    if (Message.Msg == WM_MOUSEMOVE) Moves.push_back(p);
    if (Message.Msg == WM_LBUTTONUP) Releases.push_back(p);
    ThxWinControl::WndProc(Message);
  }
};

// Supplies what the base asks its descendants for: a drop-down control, its options, and the two
// calls that make and free the control. The counters show how often the base made and freed one.
class TTestEdit : public ThxiCustomEdit {
 public:
  explicit TTestEdit(ThxComponent* AOwner) : ThxiCustomEdit(AOwner), FOptions(this) {}
  ~TTestEdit() override {
    // Done here because virtual calls still reach this class in its destructor body; once the base
    // destructor runs, the overrides below are out of reach. The drop-down goes after the edit is
    // marked as being destroyed.
    Destroying();
    FDrop.reset();
  }
  // Null before the first opening and again after each closing, as the control lives only while it
  // is dropped down.
  ThxiDropDownControl* BaseDropDownControl() override { return FDrop.get(); }
  ThxiDropDownOptions* BaseDropDownOptions() override { return &FOptions; }
  TDropWindow* Drop() const { return FDrop.get(); }
  int Made = 0, Freed = 0;
  // Read when the control is made, so a change counts from the next opening.
  int DropWidth = 150, DropHeight = 120;

 protected:
  void CreateDropDownControl() override {
    // Made without an owner, so the unique_ptr is the only one to delete it.
    FDrop = std::make_unique<TDropWindow>(nullptr);
    FDrop->SetBounds(0, 0, DropWidth, DropHeight);
    ++Made;
  }
  void FreeDropDownControl() override {
    FDrop.reset();
    ++Freed;
  }

 private:
  std::unique_ptr<TDropWindow> FDrop;
  ThxiDropDownOptions FOptions;
};

// The form: remembers the dialog keys it was sent.
class TDialogForm : public ThxWinControl {
 public:
  using ThxWinControl::ThxWinControl;
  std::vector<WPARAM> DialogKeys;
  void WndProc(TMessage& Message) override {
    // Recorded before the base handles the message, so a key counts even if the base consumes it.
    if (Message.Msg == CM_DIALOGKEY) DialogKeys.push_back(Message.WParam);
    ThxWinControl::WndProc(Message);
  }
};

struct TFixture {
  TFixture() {
    EnsureApp();
    Form = std::make_unique<TDialogForm>(nullptr);
    Form->SetBounds(100, 100, 300, 200);
    // The form is the owner of both edits; the fixture keeps plain pointers and deletes neither.
    Edit = new TTestEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 140, 21);
    Other = new ThxEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 60, 140, 21);
    Form->Show();
    DrainEvents();
    // The focus starts on the other edit, so that each test sees the drop-down edit being entered.
    Other->SetFocus();
    DrainEvents();
  }
  void ClickButton() {
    // ButtonRect is in client coordinates, while QTest takes a position in the widget, so the
    // inset is added before clicking the middle of the button.
    const TRect b = Edit->ButtonRect();
    const TRect inset = Edit->ClientInset();
    QTest::mouseClick(Edit->Widget(), Qt::LeftButton, {},
                      QPoint(b.Left + inset.Left + b.Width() / 2, b.Top + inset.Top + b.Height() / 2));
  }
  std::unique_ptr<TDialogForm> Form;
  TTestEdit* Edit;
  ThxEdit* Other;
};

TEST(DropDownEdit, TheButtonClosesAnOpenDropDownAndOpensANewOneNextTime) {
  TFixture f;
  std::vector<TDropDownState> opened;
  int closed = 0;
  f.Edit->OnDropDown = [&](ThxiCustomEdit*, TDropDownState S) { opened.push_back(S); };
  f.Edit->OnCloseUp = [&](ThxiCustomEdit*) { ++closed; };
  f.ClickButton();
  EXPECT_TRUE(f.Edit->Focused());
  ASSERT_TRUE(f.Edit->DroppedDown());
  EXPECT_EQ(opened, std::vector<TDropDownState>{dsUserAction});
  // The press must not first close the drop-down through some other path and then open it again as
  // a new click.
  f.ClickButton();
  EXPECT_FALSE(f.Edit->DroppedDown());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(f.Edit->Freed, 1);
  f.ClickButton();
  EXPECT_TRUE(f.Edit->DroppedDown());
  // Each opening makes a new control: two openings and one closing give Made 2 and Freed 1. State
  // that should last between openings cannot live in the drop-down.
  EXPECT_EQ(f.Edit->Made, 2);
}

TEST(DropDownEdit, TheButtonTakesItsWidthOffTheTextArea) {
  TFixture f;
  const TRect b = f.Edit->ButtonRect();
  EXPECT_EQ(b.Width(), f.Edit->ButtonWidth());
  EXPECT_EQ(b.Right, f.Edit->ClientWidth());
  EXPECT_EQ(b.Height(), f.Edit->ClientHeight());
  // QRect::right() is the last column inside, hence the + 1. The text field ends exactly where the
  // button begins, both measured in the widget.
  EXPECT_EQ(f.Edit->EditWidget()->geometry().right() + 1, f.Edit->ClientInset().Left + b.Left);
}

TEST(DropDownEdit, AFocusedButtonShowsOnlyWithTheFocusOrAnOpenDropDown) {
  TFixture f;
  f.Edit->SetButtonDisplay(bdFocused);
  EXPECT_FALSE(f.Edit->DropDownButtonVisible());
  // A hidden button has an empty rectangle, so code that hits or paints by ButtonRect needs no
  // check of its own.
  EXPECT_EQ(f.Edit->ButtonRect().Width(), 0);
  f.Edit->SetFocus();
  EXPECT_TRUE(f.Edit->DropDownButtonVisible());
  f.Other->SetFocus();
  EXPECT_FALSE(f.Edit->DropDownButtonVisible());
  // Never is stronger than the focus, which alone would show the button in the mode before.
  f.Edit->SetButtonDisplay(bdNever);
  f.Edit->SetFocus();
  EXPECT_FALSE(f.Edit->DropDownButtonVisible());
}

TEST(DropDownEdit, AnAutomaticDropDownOpensWhenTheFocusEnters) {
  TFixture f;
  std::vector<TDropDownState> opened;
  f.Edit->OnDropDown = [&](ThxiCustomEdit*, TDropDownState S) { opened.push_back(S); };
  f.Edit->SetAutoDropDown(adFocused);
  f.Edit->SetText(u"all of it");
  f.Edit->SetFocus();
  EXPECT_TRUE(f.Edit->DroppedDown());
  // The state tells the handler why it opened: dsFocused here, dsUserAction for a click on the
  // button.
  EXPECT_EQ(opened, std::vector<TDropDownState>{dsFocused});
  EXPECT_TRUE(f.Edit->Focused());     // the drop-down never takes the focus
  EXPECT_EQ(f.Edit->SelLength(), 9);  // a keyboard entry selects the text
}

TEST(DropDownEdit, LosingTheFocusClosesTheDropDown) {
  TFixture f;
  f.ClickButton();
  ASSERT_TRUE(f.Edit->DroppedDown());
  f.Other->SetFocus();
  EXPECT_FALSE(f.Edit->DroppedDown());
  f.ClickButton();
  ASSERT_TRUE(f.Edit->DroppedDown());
  // The message carries the control that caused it as a pointer in LParam. The edit compares it
  // with its own drop-down, since a click in there must not close it.
  f.Edit->Perform(CM_CANCELMODE, 0,
                  reinterpret_cast<LPARAM>(f.Edit->Drop()));  // from its own drop-down: stays
  EXPECT_TRUE(f.Edit->DroppedDown());
  f.Edit->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(f.Other));
  EXPECT_FALSE(f.Edit->DroppedDown());
}

TEST(DropDownEdit, EscapeInAnUnchangedEditIsTheFormsAndInAChangedOneUndoes) {
  TFixture f;
  f.Edit->SetText(u"start");
  f.Edit->SetFocus();
  // SetText had marked the edit as changed; taking the focus clears that and keeps the present
  // text as the one to return to.
  EXPECT_FALSE(f.Edit->Editing());
  EXPECT_EQ(f.Edit->OriginalText(), u"start");
  // With nothing to undo, Escape goes on to the form as a dialog key, where it can close a dialog.
  QTest::keyClick(f.Edit->EditWidget(), Qt::Key_Escape);
  EXPECT_EQ(f.Form->DialogKeys, std::vector<WPARAM>{platform::VK_ESCAPE});
  QTest::keyClicks(f.Edit->EditWidget(), "xy");
  EXPECT_TRUE(f.Edit->Editing());
  QTest::keyClick(f.Edit->EditWidget(), Qt::Key_Escape);
  // Still the one key from before: this Escape was used up by the undo.
  EXPECT_EQ(f.Form->DialogKeys.size(), 1u);  // only undone
  EXPECT_EQ(f.Edit->Text(), u"start");
  EXPECT_FALSE(f.Edit->Editing());
}

TEST(DropDownEdit, EnterWithTheDropDownOpenOnlyClosesIt) {
  TFixture f;
  f.ClickButton();
  ASSERT_TRUE(f.Edit->DroppedDown());
  // The first Enter is spent on closing; only the second, with nothing open, reaches the form.
  QTest::keyClick(f.Edit->EditWidget(), Qt::Key_Return);
  EXPECT_FALSE(f.Edit->DroppedDown());
  EXPECT_TRUE(f.Form->DialogKeys.empty());
  QTest::keyClick(f.Edit->EditWidget(), Qt::Key_Return);
  EXPECT_EQ(f.Form->DialogKeys, std::vector<WPARAM>{platform::VK_RETURN});
  f.ClickButton();
  QTest::keyClick(f.Edit->EditWidget(), Qt::Key_Escape);
  EXPECT_FALSE(f.Edit->DroppedDown());
  // Escape follows the same rule, so the count stays at the one Enter.
  EXPECT_EQ(f.Form->DialogKeys.size(), 1u);
}

TEST(DropDownEdit, AReadOnlyEditSwallowsTheKeys) {
  TFixture f;
  f.Edit->SetText(u"fixed");
  f.Edit->SetReadOnly(true);
  f.Edit->SetFocus();
  QTest::keyClicks(f.Edit->EditWidget(), "abc");
  // Backspace is tried too, because it changes the text without inserting a character.
  QTest::keyClick(f.Edit->EditWidget(), Qt::Key_Backspace);
  EXPECT_EQ(f.Edit->Text(), u"fixed");
  EXPECT_FALSE(f.Edit->CanModify());
}

TEST(DropDownEdit, ATextSetThroughTextFiresOnChangeOnceAndCountsAsAnEdit) {
  TFixture f;
  int changes = 0;
  f.Edit->OnChange = [&](ThxEdit*) { ++changes; };
  f.Edit->SetText(u"one");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(f.Edit->Editing());
  // The low-level setter reports a change as well, so a handler of OnChange sees both ways of
  // setting the text.
  f.Edit->SetTextLow(u"two");
  EXPECT_EQ(changes, 2);
  f.Edit->SetEditing(false);
  // Saying that the edit is not blank marks it as being edited again, although editing was
  // switched off just before.
  f.Edit->SetIsBlank(false);
  EXPECT_TRUE(f.Edit->Editing());
  EXPECT_FALSE(f.Edit->IsBlank());
}

TEST(DropDownEdit, PressingTheButtonAndDraggingIntoTheDropDownPressesThere) {
  TFixture f;
  const TRect b = f.Edit->ButtonRect();
  f.Edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(b.Left + 2, b.Top + 2));
  ASSERT_TRUE(f.Edit->DroppedDown());
  // From the press until the pointer enters the drop-down or the button is released, the edit
  // follows the mouse itself.
  EXPECT_TRUE(f.Edit->Tracking());
  TDropWindow* drop = f.Edit->Drop();
  const TPoint origin = f.Edit->ClientOrigin(), target = drop->ClientOrigin();
  // While the button is held, the messages stay in the edit's coordinates. The point (20, 30) of
  // the drop-down is therefore moved by the difference of the two client origins.
  const TPoint into(target.X + 20 - origin.X, target.Y + 30 - origin.Y);
  f.Edit->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(into.X, into.Y));
  EXPECT_FALSE(f.Edit->Tracking());
  // The first move inside arrives as a press, so the drop-down can begin its own tracking as if
  // the button had gone down there.
  ASSERT_EQ(drop->Presses.size(), 1u);
  EXPECT_EQ(drop->Presses[0], TPoint(20, 30));
  // The held mouse goes on to the drop-down, and so does its release.
  f.Edit->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(into.X + 5, into.Y + 6));
  f.Edit->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(into.X + 5, into.Y + 6));
  // Only the second move is here, since the first was turned into the press: 20 + 5 and 30 + 6.
  EXPECT_EQ(drop->Moves, std::vector<TPoint>{TPoint(25, 36)});
  EXPECT_EQ(drop->Releases, std::vector<TPoint>{TPoint(25, 36)});
  // No button in WParam: the drag is over, and the edit no longer passes moves on.
  f.Edit->Perform(WM_MOUSEMOVE, 0, MakeLParamPoint(into.X, into.Y));
  EXPECT_EQ(drop->Moves.size(), 1u);
}

TEST(DropDownEdit, PlacementTakesTheSideWithRoom) {
  const TRect work(0, 0, 1000, 700);
  // Below, left-aligned when it fits.
  TPoint p = ThxiCustomEdit::PlaceDropDown(TPoint(100, 100), 17, 120, true, 200, 150, daLeft, daBottom, work);
  // With the border flag set, the drop-down starts two pixels left of the client origin. Its top
  // is 99 + 17 + 3 = 119, and 119 + 150 ends well above 700.
  EXPECT_EQ(p, TPoint(98, 99 + 17 + 3));
  // Too tall for the room below: above the edit.
  p = ThxiCustomEdit::PlaceDropDown(TPoint(100, 600), 17, 120, true, 200, 150, daLeft, daBottom, work);
  // Below it would run from 619 to 769, past 700, so it goes above: 599 - 150 - 1 = 448.
  EXPECT_EQ(p.Y, 599 - 150 - 1);
  // Without room above either it stays below.
  p = ThxiCustomEdit::PlaceDropDown(TPoint(100, 100), 17, 120, true, 200, 650, daLeft, daBottom, work);
  // Below ends at 119 + 650 = 769 and above would start at a negative y. Neither fits, and the
  // side asked for is kept.
  EXPECT_EQ(p.Y, 99 + 17 + 3);
  // Wider than the screen to the right: right-aligned with the edit.
  p = ThxiCustomEdit::PlaceDropDown(TPoint(900, 100), 17, 90, true, 200, 150, daLeft, daBottom, work);
  // Left-aligned it would end at 898 + 200 = 1098, past 1000. Right-aligned it starts at 788.
  EXPECT_EQ(p.X, 898 + 90 - 200);
  // Right alignment that would leave the screen on the left falls back to the left edge.
  p = ThxiCustomEdit::PlaceDropDown(TPoint(20, 100), 17, 90, true, 200, 150, daRight, daBottom, work);
  // Right-aligned it would start at 18 + 90 - 200 = -92, so it takes the left edge of the edit
  // instead.
  EXPECT_EQ(p.X, 18);
  // Asked for above with room there.
  p = ThxiCustomEdit::PlaceDropDown(TPoint(100, 400), 17, 120, false, 200, 150, daLeft, daTop, work);
  // Without the border flag the x stays at 100, and the extra pixel above the edit is gone: 249
  // and not 248.
  EXPECT_EQ(p, TPoint(100, 399 - 150));
}

TEST(DropDownEdit, TwoEditsThatBothKeepTheFocusDoNotPassItBackAndForth) {
  TFixture f;
  auto* second = new TTestEdit(f.Form.get());
  second->SetParent(f.Form.get());
  second->SetBounds(10, 100, 140, 21);
  int exits = 0;
  auto keep = [&](ThxWinControl* Sender) {
    ++exits;
    static_cast<ThxiCustomEdit*>(Sender)->SetKeepFocus(true);
  };
  f.Edit->OnExit = keep;
  second->OnExit = keep;
  f.Edit->SetFocus();
  DrainEvents();
  second->SetFocus();
  // A focus that went back and forth would add exits with each pass of the loop, so fifty passes
  // would go far beyond the bound of three.
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  EXPECT_LE(exits, 3);
  // Which of the two wins is left open; only that one of them holds the focus.
  EXPECT_TRUE(f.Edit->Focused() || second->Focused());
}

TEST(DropDownEdit, AnExitHandlerThatKeepsTheFocusGetsItBack) {
  TFixture f;
  f.Edit->OnExit = [](ThxWinControl* Sender) { static_cast<ThxiCustomEdit*>(Sender)->SetKeepFocus(true); };
  f.Edit->SetFocus();
  f.Other->SetFocus();
  // The edit takes the focus back from the event loop and not inside the exit handler, so the
  // check has to wait for it.
  DrainEvents();
  EXPECT_TRUE(f.Edit->Focused());
}

TEST(DropDownEdit, AnEditFreedBeforeItsReclaimLeavesLaterReclaimsPossible) {
  TFixture f;
  auto keep = [](ThxWinControl* Sender) { static_cast<ThxiCustomEdit*>(Sender)->SetKeepFocus(true); };
  f.Edit->OnExit = keep;
  f.Edit->SetFocus();
  f.Other->SetFocus();  // the reclaim waits for the loop
  // The reclaim is still pending here and must neither reach the deleted edit nor leave a mark
  // that blocks later ones. The fixture's Edit pointer is not used again after this line.
  delete f.Edit;
  DrainEvents();
  auto* second = new TTestEdit(f.Form.get());
  second->SetParent(f.Form.get());
  second->SetBounds(10, 100, 140, 21);
  second->OnExit = keep;
  second->SetFocus();
  f.Other->SetFocus();
  DrainEvents();
  // Shows that a second edit can still reclaim the focus after the first one's reclaim came to
  // nothing.
  EXPECT_TRUE(second->Focused());
}

TEST(DropDownEdit, TheClassicFaceDrawsItsBevelAndAGlyphWithoutItsTransparentColour) {
  EnsureApp();
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  // Two frames of 4 x 4 side by side: enabled on the left, disabled on the right. Each has its
  // coloured column at x = 1 of its own frame, so a wrong frame shows as blue.
  QImage strip(8, 4, QImage::Format_RGB32);
  strip.fill(QColor(0x80, 0x80, 0x00));                               // olive: transparent
  for (int y = 0; y < 4; ++y) strip.setPixel(1, y, qRgb(255, 0, 0));  // enabled frame
  for (int y = 0; y < 4; ++y) strip.setPixel(5, y, qRgb(0, 0, 255));  // disabled frame
  {
    ThxCanvas canvas(image);
    ThxiCustomEdit::DrawButtonFace(canvas, TRect(0, 0, 20, 20), &strip, false, true, false, true, true);
  }
  const QRgb shadow = ToQColor(SystemColor(COLOR_BTNSHADOW)).rgb();
  const QRgb light = ToQColor(SystemColor(COLOR_BTNHIGHLIGHT)).rgb();
  const QRgb face = ToQColor(SystemColor(COLOR_BTNFACE)).rgb();
  // Lowered means dark on the left and light on the right; a raised bevel has them the other way
  // round.
  EXPECT_EQ(image.pixel(0, 5), shadow);  // pressed and flat: lowered
  EXPECT_EQ(image.pixel(19, 5), light);
  // The glyph: 4 x 4 centred at (8, 8), one pixel down and right when pressed.
  EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
  // The glyph starts at 8 + 1 = 9, so its olive column 0 falls here and its red column 1 at x =
  // 10.
  EXPECT_EQ(image.pixel(9, 10), face);  // olive left the face showing
  EXPECT_EQ(image.pixel(4, 4), face);
}

// A grid that hosts the edit: remembers the keys it was handed, whether it
// had the focus when each came, and how often it was asked to repaint.
class TGridDouble : public ThxWinControl, public IhxiGridHost {
 public:
  using ThxWinControl::ThxWinControl;
  // One key as the grid received it. HadFocus is taken on arrival, which tells a key sent before
  // the change of focus from one sent after it.
  struct TKey {
    WPARAM Key;
    LPARAM LParam;
    bool HadFocus;
    // Lets EXPECT_EQ compare whole lists of keys, so an extra or a missing key fails too.
    bool operator==(const TKey&) const = default;
  };
  std::vector<TKey> Keys;
  // What the double answers as a grid host. The tests change these after the edit is in place, so
  // the edit has to ask each time.
  bool ReadOnlyProperty = false, AllowsEditing = true, Panel = false;
  int Repaints = 0;
  ThxWinControl* GridWindow() override { return this; }
  bool GridReadOnly() override { return ReadOnlyProperty; }
  bool GridAllowsEditing() override { return AllowsEditing; }
  bool IsControlGridPanel() override { return Panel; }
  void Invalidate() override {
    ++Repaints;
    // The base still gets the call, so counting does not stop the painting.
    ThxWinControl::Invalidate();
  }
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_KEYDOWN) Keys.push_back({Message.WParam, Message.LParam, Focused()});
    ThxWinControl::WndProc(Message);
  }
};

struct TGridFixture {
  TGridFixture() {
    EnsureApp();
    Form = std::make_unique<TDialogForm>(nullptr);
    Form->SetBounds(100, 100, 400, 300);
    Grid = new TGridDouble(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(10, 10, 300, 200);
    // The grid is both owner and parent; as a parent that implements IhxiGridHost it makes this an
    // edit in a grid.
    Edit = new TTestEdit(Grid);
    Edit->SetParent(Grid);
    Form->Show();
    DrainEvents();
    // Comes after the form is shown and its events are handled, because the edit takes the focus
    // here.
    Edit->FloatOverGrid(TRect(40, 20, 160, 41), true);
  }
  std::unique_ptr<TDialogForm> Form;
  TGridDouble* Grid;
  TTestEdit* Edit;
};

TEST(DropDownEditInGrid, FloatingOverACellPlacesAndFocusesTheEdit) {
  TGridFixture f;
  EXPECT_EQ(f.Edit->BoundsRect(), TRect(40, 20, 160, 41));
  EXPECT_TRUE(f.Edit->Visible());
  EXPECT_TRUE(f.Edit->Focused());
  EXPECT_TRUE(f.Edit->InGrid());
}

// Each key that ends or leaves the edit reaches the grid, before or after
// the grid takes the focus; none reaches the form.
TEST(DropDownEditInGrid, KeysThatLeaveTheEditGoToTheGrid) {
  struct TCase {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    // Enter, Tab and Insert arrive when the grid already has the focus. Escape and Ctrl+Delete
    // arrive while the edit still has it.
    TGridDouble::TKey Expected;
  };
  const TCase cases[] = {
      {Qt::Key_Return, Qt::NoModifier, {platform::VK_RETURN, 0, true}},
      {Qt::Key_Escape, Qt::NoModifier, {platform::VK_ESCAPE, 0, false}},
      {Qt::Key_Tab, Qt::NoModifier, {platform::VK_TAB, 0, true}},
      {Qt::Key_Insert, Qt::NoModifier, {platform::VK_INSERT, 0, true}},
      {Qt::Key_Delete, Qt::ControlModifier, {platform::VK_DELETE, 16, false}},
  };
  for (const TCase& c : cases) {
    // A new grid for each key, since every one of them leaves the edit and moves the focus.
    TGridFixture f;
    QTest::keyClick(f.Edit->EditWidget(), c.Key, c.Modifiers);
    EXPECT_EQ(f.Grid->Keys, std::vector<TGridDouble::TKey>{c.Expected}) << c.Key;
    // Whatever the order of key and focus, the grid has the focus in the end.
    EXPECT_TRUE(f.Grid->Focused()) << c.Key;
    EXPECT_TRUE(f.Form->DialogKeys.empty()) << c.Key;
  }
}

TEST(DropDownEditInGrid, EscapeInAChangedEditOnlyUndoes) {
  TGridFixture f;
  QTest::keyClicks(f.Edit->EditWidget(), "ab");
  QTest::keyClick(f.Edit->EditWidget(), Qt::Key_Escape);
  // The first Escape is used up by the undo, so the grid does not hear of it and the edit stays
  // open on the cell.
  EXPECT_TRUE(f.Grid->Keys.empty());
  EXPECT_EQ(f.Edit->Text(), u"");
  EXPECT_TRUE(f.Edit->Focused());
}

TEST(DropDownEditInGrid, AnExitHandlerThatKeepsTheFocusKeepsTheTabFromTheGrid) {
  TGridFixture f;
  f.Edit->OnExit = [](ThxWinControl* Sender) { static_cast<ThxiCustomEdit*>(Sender)->SetKeepFocus(true); };
  QTest::keyClick(f.Edit->EditWidget(), Qt::Key_Tab);
  // Checked before the events are drained: the Tab is dropped at once when the edit wants its
  // focus back, or the grid would move to another cell without it.
  EXPECT_TRUE(f.Grid->Keys.empty());
  DrainEvents();
  EXPECT_TRUE(f.Edit->Focused());
  // Losing the focus normally hides an edit in a grid, so the reclaim has to leave it showing as
  // well.
  EXPECT_TRUE(f.Edit->Visible());
}

TEST(DropDownEditInGrid, TheGridsReadOnlyStateAndOptionsDecideWhetherTheEditChanges) {
  struct TCase {
    bool ReadOnlyProperty, AllowsEditing, CanModify;
  };
  // The edit can change only if the grid is not read-only and also allows editing; either one
  // alone is enough to block it.
  for (const TCase c : {TCase{false, true, true}, TCase{true, true, false}, TCase{false, false, false}}) {
    TGridFixture f;
    f.Grid->ReadOnlyProperty = c.ReadOnlyProperty;
    f.Grid->AllowsEditing = c.AllowsEditing;
    EXPECT_EQ(f.Edit->CanModify(), c.CanModify);
    // Types as well as asking, so that CanModify and the handling of keys cannot disagree.
    QTest::keyClicks(f.Edit->EditWidget(), "x");
    EXPECT_EQ(f.Edit->Text(), c.CanModify ? u"x" : u"");
  }
}

TEST(DropDownEditInGrid, LosingTheFocusHidesTheEdit) {
  TGridFixture f;
  f.Grid->SetFocus();
  // No events are drained in between: the edit is hidden by the time SetFocus returns.
  EXPECT_FALSE(f.Edit->Visible());
  // Outside a grid the edit stays.
  TFixture plain;
  plain.Edit->SetFocus();
  plain.Other->SetFocus();
  EXPECT_TRUE(plain.Edit->Visible());
}

TEST(DropDownEditInGrid, TabIsTheEditsExceptInAControlGridPanel) {
  TGridFixture f;
  // The answer to WM_GETDLGCODE is a set of flags, so a single bit is tested and others may be
  // present.
  EXPECT_NE(f.Edit->Perform(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
  f.Grid->Panel = true;
  EXPECT_EQ(f.Edit->Perform(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
  // In a panel only the Tab is given up, for moving between controls; the edit still claims the
  // other keys.
  EXPECT_NE(f.Edit->Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS, 0);
}

TEST(DropDownEditInGrid, ButtonChangesRepaintTheGrid) {
  TGridFixture f;
  const int before = f.Grid->Repaints;
  f.Edit->SetButtonDisplay(bdNever);
  f.Edit->SetReadOnly(true);
  // At least one repaint for each of the two changes. More are allowed, as a setter may invalidate
  // the grid more than once.
  EXPECT_GE(f.Grid->Repaints, before + 2);
}

// A copy drawn into a grid row: the display text in the paint colours, the
// highlight for an unfocused edit in a grid.
TEST(DropDownEditInGrid, APaintCopyDrawsTheTextInThePaintColours) {
  TGridFixture f;
  // Wide letters, so that enough pixels are inked in the narrow strip counted below.
  f.Edit->SetTextLow(u"WWWW");
  f.Grid->SetFocus();  // the edit hides; a grid paints copies of it
  QImage image(f.Edit->Width(), f.Edit->Height(), QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    ThxCanvas canvas(image);
    f.Edit->PaintCopy(canvas);
  }
  // The flag holds only during PaintCopy; left on, it would make later ordinary painting look like
  // a copy.
  EXPECT_FALSE(f.Edit->InPaintCopy());
  const TRect inset = f.Edit->ClientInset();
  const QRgb highlight = ToQColor(SystemColor(COLOR_HIGHLIGHT)).rgb();
  // One pixel inside the client area and clear of the letters, so this is the background.
  EXPECT_EQ(image.pixel(inset.Left + 1, inset.Top + 1), highlight);
  // Light text on the highlight (anti-aliased, so brighter rather than one colour).
  int inked = 0;
  // Counts bright pixels in the first 40 columns of the text. This works only while the highlight
  // itself is darker than 200, or the background would count as ink.
  for (int x = inset.Left; x < inset.Left + 40; ++x)
    for (int y = inset.Top; y < inset.Top + f.Edit->ClientHeight(); ++y) inked += qGray(image.pixel(x, y)) > 200;
  EXPECT_GT(inked, 10);
}

// The glyph of each button style, at the size of its classic strip.
TEST(DropDownEditGlyphs, EachStyleHasItsGlyphAtItsSize) {
  EnsureApp();
  SetDateGlyphFolder(test::SourceRoot() + "/data/controls/date");
  using enum TDropDownButtonStyle;
  const std::pair<TDropDownButtonStyle, QSize> sizes[] = {
      {bsCalendar, {20, 11}}, {bsComboNew, {20, 7}}, {bsComboOld, {16, 11}}, {bsEllipsis, {18, 4}}, {bsMemo, {20, 11}},
  };
  for (const auto& [style, size] : sizes) {
    const QImage glyph = ButtonStyleGlyph(style);
    // Stops here for a missing glyph, whose size would tell nothing more.
    ASSERT_FALSE(glyph.isNull()) << int(style);
    EXPECT_EQ(glyph.size(), size) << int(style);
  }
  // The custom style has no glyph of its own; it shows the bitmap assigned to the edit.
  EXPECT_TRUE(ButtonStyleGlyph(TDropDownButtonStyle::bsCustom).isNull());
  SetDateGlyphFolder("");
}

TEST(DropDownEditGlyphs, TheButtonShowsItsStylesGlyphEnabledOrDisabled) {
  SetDateGlyphFolder(test::SourceRoot() + "/data/controls/date");
  TFixture f;
  f.Edit->SetButtonStyle(TDropDownButtonStyle::bsCalendar);
  // Counts pixels of exactly one colour inside the button, so text and border do not count.
  // ButtonRect is in client coordinates and the image shows the whole edit, hence the inset.
  auto inkOfButton = [&](QRgb Ink) {
    QImage image(f.Edit->Width(), f.Edit->Height(), QImage::Format_RGB32);
    {
      ThxCanvas canvas(image);
      f.Edit->PaintTo(canvas);
    }
    const TRect b = f.Edit->ButtonRect(), inset = f.Edit->ClientInset();
    int n = 0;
    for (int x = b.Left; x < b.Right; ++x)
      for (int y = b.Top; y < b.Bottom; ++y) n += image.pixel(inset.Left + x, inset.Top + y) == Ink;
    return n;
  };
  EXPECT_GT(inkOfButton(qRgb(0, 0, 0)), 10);
  f.Edit->SetEnabled(false);
  // No black may remain: the disabled glyph replaces the enabled one and is not drawn over it.
  EXPECT_EQ(inkOfButton(qRgb(0, 0, 0)), 0);
  EXPECT_GT(inkOfButton(qRgb(0x80, 0x80, 0x80)), 10);
  SetDateGlyphFolder("");
}

TEST(DropDownEditGlyphs, AnAssignedBitmapMakesTheStyleCustomAndTheCustomStyleClearsIt) {
  TFixture f;
  QImage strip(8, 4, QImage::Format_RGB32);
  strip.fill(Qt::red);
  f.Edit->SetButtonBitmap(strip);
  // Assigning a bitmap switches the style by itself.
  EXPECT_EQ(f.Edit->ButtonStyle(), TDropDownButtonStyle::bsCustom);
  EXPECT_EQ(f.Edit->ButtonBitmap().size(), QSize(8, 4));
  f.Edit->SetButtonStyle(TDropDownButtonStyle::bsEllipsis);
  // Coming from another style, custom starts without a bitmap. Code that wants both has to set the
  // style first and the bitmap after it.
  f.Edit->SetButtonStyle(TDropDownButtonStyle::bsCustom);
  EXPECT_TRUE(f.Edit->ButtonBitmap().isNull());
}

TEST(DropDownEdit, ControlZUndoesToTheTextAtEntry) {
  TFixture f;
  f.Edit->SetText(u"start");
  f.Edit->SetFocus();
  QTest::keyClicks(f.Edit->EditWidget(), "xy");
  // Goes back to the text at entry in one step and not letter by letter, just as Escape does.
  QTest::keyClick(f.Edit->EditWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f.Edit->Text(), u"start");
  EXPECT_FALSE(f.Edit->Editing());
}

TEST(DropDownEdit, WithFullTrackAPressOnTheTextIsAPressOnTheButton) {
  for (const bool fullTrack : {false, true}) {
    TFixture f;
    f.Edit->SetFullTrack(fullTrack);
    QLineEdit* line = f.Edit->EditWidget();
    // Sent to the inner text field, well left of the button, so only full track can make it open
    // the drop-down.
    QTest::mousePress(line, Qt::LeftButton, {}, QPoint(10, line->height() / 2));
    EXPECT_EQ(f.Edit->DroppedDown(), fullTrack);
    // Press and release are sent apart, because tracking can be seen only while the button is
    // held.
    EXPECT_EQ(f.Edit->Tracking(), fullTrack);
    QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(10, line->height() / 2));
    EXPECT_FALSE(f.Edit->Tracking());
    // The press brings the focus in either mode.
    EXPECT_TRUE(f.Edit->Focused());
  }
}

TEST(DropDownEdit, OverTheButtonTheMouseShowsTheButtonCursor) {
  TFixture f;
  f.Edit->SetButtonCursor(-21);  // the hand
  const TRect b = f.Edit->ButtonRect();
  // A move without a button held; the cursor is chosen by position on each such move.
  f.Edit->Perform(WM_MOUSEMOVE, 0, MakeLParamPoint(b.Left + 2, b.Top + 2));
  EXPECT_EQ(f.Edit->Widget()->cursor().shape(), Qt::PointingHandCursor);
  // Back over the text area, the widget must not keep the button's cursor.
  f.Edit->Perform(WM_MOUSEMOVE, 0, MakeLParamPoint(1, 1));
  EXPECT_EQ(f.Edit->Widget()->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace zv
