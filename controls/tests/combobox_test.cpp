// The own combo box: the drop-down list's height, type-to-select on a
// clock the test drives, type-ahead in the inner edit, the navigation keys,
// the select event, the strings' edges, and a combo freed while its own
// drop-down runs. Keys go through the widgets with QtTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

using test::DrainEvents;
using test::EnsureApp;

// DropDown blocks until the list closes, so whatever has to happen while it is open, closing it
// included, is queued here first.
void Soon(std::function<void()> Action) { QTimer::singleShot(0, qApp, std::move(Action)); }

// Shows a form with one combo on a simulated 96-dpi screen. Type-to-select reads its time from
// Now, so a test moves the clock by exact milliseconds instead of sleeping. The form frees the
// combo; Combo is only a borrowed pointer.
class ComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    SetTickCountSource([this] { return Now; });
    Form = std::make_unique<ThxWinControl>(nullptr);
    Form->SetBounds(100, 100, 300, 200);
    Combo = new ThxComboBox(Form.get());
    Combo->SetParent(Form.get());
    Combo->SetBounds(10, 10, 150, 23);
    Form->Show();
    DrainEvents();
  }
  void TearDown() override {
    // The form goes while the clock is still in place. The clock's lambda captures this fixture,
    // so it is removed before the fixture is destroyed.
    Form.reset();
    SetTickCountSource(nullptr);
  }
  // The tests rely on these positions: apple 0, banana 1, bread 2, brown 3, cherry 4. Two items
  // start with "br", which lets a longer prefix be told from a shorter one.
  void Fill() {
    Combo->Items().BeginUpdate();
    for (const char16_t* s : {u"apple", u"banana", u"bread", u"brown", u"cherry"}) Combo->Items().Add(s);
    Combo->Items().EndUpdate();
  }
  void MakeList() {
    Combo->SetStyle(csDropDownList);
    Fill();
    Combo->SetFocus();
    DrainEvents();
  }
  // Hands one UTF-16 unit straight to the combo, past Qt's key events, so even half of a surrogate
  // pair can be sent.
  void Char(char16_t C) { Combo->Perform(WM_CHAR, C, 1); }
  void Key(uint16_t VK) { Combo->Perform(WM_KEYDOWN, VK, 1); }

  // Set up when the fixture is constructed, before SetUp makes the form, so the pixel sizes
  // expected below do not depend on the real monitor.
  ThxScreensOverride Screens{{MakeScreen(1280, 1000, 96)}};
  uint32_t Now = 100000;
  std::unique_ptr<ThxWinControl> Form;
  ThxComboBox* Combo = nullptr;
};

TEST_F(ComboBoxTest, EmptyComboDropsAListThreeItemsHigh) {
  EXPECT_EQ(Combo->ActualDropDownCount(), 3);
  int panelHeight = -1, itemHeight = -1;
  bool open = false;
  Soon([&] {
    open = Combo->DroppedDown() && Combo->ListBox() != nullptr;
    // The list exists only while it is dropped down, so its sizes are read here and checked after
    // DropDown returns.
    if (Combo->ListBox()) {
      itemHeight = Combo->ListBox()->ItemHeight();
      panelHeight = Combo->ListBox()->Parent()->Height();
    }
    Combo->CloseUp();
  });
  Combo->DropDown();
  EXPECT_TRUE(open);
  EXPECT_EQ(itemHeight, 15);
  // Three rows of 15 pixels and one more make 46.
  EXPECT_EQ(panelHeight, 3 * 15 + 1);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ListBox(), nullptr);
  EXPECT_TRUE(ThxPopupContainer::OpenPopups().empty());
}

// At 192 dpi the rows and the list are twice the 96-dpi ones, scaled once:
// the popup scales what it holds onto the monitor it opens on.
TEST(ComboBoxDpi, TheDropDownRowsFollowTheDpiOnce) {
  EnsureApp();
  ThxScreensOverride screens({MakeScreen(1280, 1000, 192)});
  ThxWinControl form(nullptr);
  form.SetBounds(100, 100, 600, 400);
  auto* combo = new ThxComboBox(&form);
  combo->SetParent(&form);
  // These bounds are already in 192-dpi pixels, twice the fixture's 150 by 23.
  combo->SetBounds(10, 10, 300, 46);
  form.Show();
  DrainEvents();
  int panelHeight = -1, itemHeight = -1;
  Soon([&] {
    if (combo->ListBox()) {
      itemHeight = combo->ListBox()->ItemHeight();
      panelHeight = combo->ListBox()->Parent()->Height();
    }
    combo->CloseUp();
  });
  combo->DropDown();
  // 15 pixels doubled once; scaling a second time would give 60.
  EXPECT_EQ(itemHeight, 30);
  EXPECT_GE(panelHeight, 3 * 30);
  // The 46 pixels of the 96-dpi list double to 92, the upper bound here.
  EXPECT_LE(panelHeight, 3 * 30 + 2);
}

TEST_F(ComboBoxTest, ListHeightFollowsTheItemsUpToTheDropDownCount) {
  Fill();
  EXPECT_EQ(Combo->ActualDropDownCount(), 5);
  Combo->SetDropDownCount(2);
  EXPECT_EQ(Combo->ActualDropDownCount(), 2);
}

TEST_F(ComboBoxTest, TypeToSelectJoinsKeysWithin750Milliseconds) {
  MakeList();
  EXPECT_EQ(Combo->ItemIndex(), 0);  // the default selection
  QTest::keyClick(Combo->Widget(), Qt::Key_B);
  EXPECT_EQ(Combo->ItemIndex(), 1);
  Now += 749;
  QTest::keyClick(Combo->Widget(), Qt::Key_R);
  // At 749 ms the R still joins the B: "br" finds bread at 2, the first of its two matches.
  EXPECT_EQ(Combo->ItemIndex(), 2);
  EXPECT_EQ(Combo->Text(), u"bread");
  // After a pause the next key starts a new prefix.
  Now += 750;
  // At exactly 750 ms the old prefix is gone. Joined to it, the key would make "brc", which no
  // item starts with.
  QTest::keyClick(Combo->Widget(), Qt::Key_C);
  EXPECT_EQ(Combo->ItemIndex(), 4);
  EXPECT_EQ(Combo->Filter(), u"c");
  // Backspace to an empty prefix selects item 0.
  QTest::keyClick(Combo->Widget(), Qt::Key_Backspace);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  // Upper case matches: the comparison ignores the case of A to Z.
  Now += 1000;
  Char(u'B');
  Char(u'R');
  Char(u'O');
  // "BRO" passes over bread at 2 and reaches brown at 3.
  EXPECT_EQ(Combo->ItemIndex(), 3);
  // A prefix no item has selects nothing new.
  Char(u'z');
  EXPECT_EQ(Combo->ItemIndex(), 3);
}

TEST_F(ComboBoxTest, LoneSurrogateInTypeToSelectIsDropped) {
  MakeList();
  Char(0xD83D);  // a first half with no second
  // The half is held until the next unit arrives; since c does not complete the pair, the half is
  // dropped and c starts the prefix.
  Char(u'c');
  EXPECT_EQ(Combo->Filter(), u"c");
  EXPECT_EQ(Combo->ItemIndex(), 4);
  Char(0xDE00);  // a second half alone
  EXPECT_EQ(Combo->Filter(), u"c");
  Char(0xD83D);
  Char(0xDE00);  // a whole pair is one character of the prefix, Backspace takes it whole
  EXPECT_EQ(Combo->Filter(), u"c\U0001F600");
  Char(8);
  EXPECT_EQ(Combo->Filter(), u"c");
}

TEST_F(ComboBoxTest, TypeAheadCompletesAnItemAndFreeTextClearsTheSelection) {
  Fill();
  EXPECT_EQ(Combo->Editor(), nullptr);  // made with the window
  Combo->HandleNeeded();
  ASSERT_NE(Combo->Editor(), nullptr);
  int changes = 0;
  Combo->OnChange = [&](ThxCustomCombo*) { ++changes; };
  Combo->SetFocus();
  DrainEvents();
  QLineEdit* line = Combo->Editor()->EditWidget();
  QTest::keyClicks(line, "ch");
  EXPECT_EQ(Combo->Editor()->Text(), u"cherry");
  // The completed part stays selected, so the next key replaces it: X typed over "erry" leaves
  // "chx".
  EXPECT_EQ(Combo->Editor()->SelText(), u"erry");
  EXPECT_EQ(Combo->ItemIndex(), 4);
  EXPECT_EQ(Combo->Text(), u"cherry");
  EXPECT_GT(changes, 0);
  QTest::keyClick(line, Qt::Key_X);
  EXPECT_EQ(Combo->Editor()->Text(), u"chx");
  EXPECT_EQ(Combo->Text(), u"chx");
  EXPECT_EQ(Combo->ItemIndex(), -1);
}

TEST_F(ComboBoxTest, TheInnerEditTakesTheCharCaseAndOnlyDigitsWhenAsked) {
  Combo->SetCharCase(ecUpperCase);
  Combo->HandleNeeded();
  ASSERT_NE(Combo->Editor(), nullptr);
  Combo->SetFocus();
  DrainEvents();
  QLineEdit* line = Combo->Editor()->EditWidget();
  QTest::keyClicks(line, "ab1");
  EXPECT_EQ(Combo->Editor()->Text(), u"AB1");
  Combo->SetCharCase(ecLowerCase);
  // A new char case also rewrites the text already in the edit, not just what is typed later.
  EXPECT_EQ(Combo->Editor()->Text(), u"ab1");
  Combo->SetCharCase(ecNormal);
  line->clear();
  Combo->SetNumbersOnly(true);
  QTest::keyClicks(line, "4x2");
  EXPECT_EQ(Combo->Editor()->Text(), u"42");
  Combo->SetNumbersOnly(false);
  QTest::keyClicks(line, "x");
  EXPECT_EQ(Combo->Editor()->Text(), u"42x");
}

TEST_F(ComboBoxTest, NavigationKeysStayInsideTheItems) {
  MakeList();
  Combo->SetItemIndex(0);
  Key(platform::VK_UP);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  Combo->SetItemIndex(3);
  Key(platform::VK_PRIOR);
  // A page reaching past the first item stops at 0 instead of giving a negative index, which would
  // mean no selection.
  EXPECT_EQ(Combo->ItemIndex(), 0);
  Key(platform::VK_END);
  EXPECT_EQ(Combo->ItemIndex(), 4);
  Key(platform::VK_DOWN);
  EXPECT_EQ(Combo->ItemIndex(), 4);
  Key(platform::VK_HOME);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  Key(platform::VK_RIGHT);
  // In this style Right steps through the items just as Down does.
  EXPECT_EQ(Combo->ItemIndex(), 1);
  // A page up that lands exactly one before the first item still reaches it.
  Combo->SetDropDownCount(3);
  Combo->SetItemIndex(2);
  Key(platform::VK_PRIOR);
  EXPECT_EQ(Combo->ItemIndex(), 0);
}

TEST_F(ComboBoxTest, SelectEventIsClickAndSelectInsteadOfChange) {
  MakeList();
  int clicks = 0, selects = 0, changes = 0;
  Combo->OnChange = [&](ThxCustomCombo*) { ++changes; };
  Combo->OnClick = [&](ThxComboBox*) { ++clicks; };
  Combo->OnSelect = [&](ThxComboBox*) {
    // OnClick comes before OnSelect, so inside this handler clicks is one ahead.
    EXPECT_EQ(clicks, selects + 1);
    ++selects;
  };
  Key(platform::VK_DOWN);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(changes, 0);
  // With OnSelect set, OnChange stayed silent; without it, the same key raises OnChange.
  Combo->OnSelect = nullptr;
  Key(platform::VK_DOWN);
  EXPECT_EQ(changes, 1);
}

TEST_F(ComboBoxTest, StringsOutsideTheListAreEmpty) {
  Fill();
  // Count is one past the last index, so 5 here; reading there or at -1 gives an empty string and
  // does not throw.
  EXPECT_EQ(Combo->Items().Get(Combo->Items().Count()), u"");
  EXPECT_EQ(Combo->Items().Get(-1), u"");
  EXPECT_EQ(Combo->Items().GetObject(99), nullptr);
  // The search ignores case but needs the whole string, unlike type-to-select, which takes a
  // prefix.
  EXPECT_EQ(Combo->Items().IndexOf(u"BREAD"), 2);
  EXPECT_EQ(Combo->Items().IndexOf(u"bre"), -1);
}

TEST_F(ComboBoxTest, EnterInTheOpenListTakesItsItemAndReleasePicksTheRow) {
  MakeList();
  int at = -1;
  Soon([&] {
    ThxComboListBox* list = Combo->ListBox();
    ASSERT_NE(list, nullptr);
    list->SetItemIndex(3);
    // The key goes to the combo, not to the list. The combo takes over the list's row 3 and closes
    // it, which lets DropDown return.
    Combo->Perform(WM_KEYDOWN, platform::VK_RETURN, 1);
  });
  Combo->DropDown();
  EXPECT_EQ(Combo->ItemIndex(), 3);
  Soon([&] {
    ThxComboListBox* list = Combo->ListBox();
    ASSERT_NE(list, nullptr);
    const TRect r = list->ItemRect(1);
    // Moving over a row already selects it in the list; the combo takes it only when the button is
    // released. Two pixels below the row's top is inside row 1.
    list->Perform(WM_MOUSEMOVE, 0, MakeLParamPoint(5, r.Top + 2));
    at = list->ItemIndex();
    list->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(5, r.Top + 2));
  });
  Combo->DropDown();
  EXPECT_EQ(at, 1);
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_FALSE(Combo->DroppedDown());
}

TEST_F(ComboBoxTest, FaceShowsTheSelectedTextBesideTheButton) {
  MakeList();
  Combo->SetItemIndex(2);
  auto paint = [&] {
    QImage image(Combo->Width(), Combo->Height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    ThxCanvas canvas(image);
    Combo->PaintTo(canvas);
    return image;
  };
  const QImage bread = paint();
  Combo->SetItemIndex(4);
  const QImage cherry = paint();
  const int button = Combo->ButtonRect().Left;
  EXPECT_GT(button, Combo->Width() / 2);
  // The text differs, the button does not.
  EXPECT_NE(bread.copy(0, 0, button, Combo->Height()), cherry.copy(0, 0, button, Combo->Height()));
  // The texts may differ only left of the button, so everything right of its first column has to
  // be equal pixel for pixel.
  EXPECT_EQ(bread.copy(button + 1, 0, Combo->Width() - button - 1, Combo->Height()),
            cherry.copy(button + 1, 0, Combo->Width() - button - 1, Combo->Height()));
}

// Opens the window steps a style change runs.
class TRecreatedCombo : public ThxComboBox {
 public:
  using ThxComboBox::ThxComboBox;
  // Destroying the window takes the inner edit along, so the combo itself has to carry the
  // selection over to the new one.
  void Recreate() {
    DestroyWnd();
    CreateWnd();
  }
};

TEST_F(ComboBoxTest, RecreatingTheWindowKeepsTheSelectedItem) {
  auto* combo = new TRecreatedCombo(Form.get());
  combo->SetParent(Form.get());
  for (const char16_t* s : {u"one", u"two", u"three"}) combo->Items().Add(s);
  combo->HandleNeeded();
  combo->SetItemIndex(2);
  ASSERT_NE(combo->Editor(), nullptr);
  combo->Recreate();
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), u"three");
  // Editor is asked for again because the pointer from before Recreate may no longer be valid.
  ASSERT_NE(combo->Editor(), nullptr);
  EXPECT_EQ(combo->Editor()->Text(), u"three");
}

class TCountingCombo : public ThxComboBox {
 public:
  using ThxComboBox::ThxComboBox;
  // Counts the openings and passes on to the base, so the list still opens as usual.
  bool DoDropDown() override {
    ++Opened;
    return ThxComboBox::DoDropDown();
  }
  int Opened = 0;
};

TEST_F(ComboBoxTest, PressThatClosesTheListOverTheComboDoesNotOpenItAgain) {
  auto* combo = new TCountingCombo(Form.get());
  combo->SetParent(Form.get());
  combo->SetBounds(10, 60, 150, 23);
  combo->SetStyle(csDropDownList);
  combo->Items().Add(u"one");
  combo->Show();
  DrainEvents();
  const QPoint inside(combo->Width() - 5, combo->Height() / 2);
  // Sends real Qt mouse events with global positions, so that the open popup sees them before the
  // combo does; Perform would go straight to the combo. As in Qt, a release no longer lists its
  // own button as held.
  auto press = [&](QEvent::Type Type) {
    QMouseEvent event(Type, QPointF(inside), QPointF(combo->Widget()->mapToGlobal(inside)), Qt::LeftButton,
                      Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(combo->Widget(), &event);
  };
  int presses = 0;
  combo->OnMouseDown = [&](ThxControl*, TMouseButton, TShiftState, int, int) { ++presses; };
  Soon([&] {
    EXPECT_TRUE(combo->DroppedDown());
    press(QEvent::MouseButtonPress);
    press(QEvent::MouseButtonRelease);
  });
  // This press opens the list and blocks; the queued press and release run inside it and close it.
  // Events left over are drained before the counts are checked, so a late second opening would
  // show.
  combo->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(inside.x(), inside.y()));
  DrainEvents();
  EXPECT_EQ(combo->Opened, 1);
  EXPECT_EQ(presses, 1);  // the opening press only: the closing one never reached the combo
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_TRUE(ThxPopupContainer::OpenPopups().empty());
}

// A popup menu that records where it was shown and what the combo said then.
class TRecordingMenu : public IhxComboDropdownMenu {
 public:
  explicit TRecordingMenu(ThxCustomCombo* ACombo) : FCombo(ACombo) {}
  void Popup(int X, int Y) override {
    Shown = TPoint(X, Y);
    // Read during Popup, because the combo counts as dropped down only while the menu is being
    // shown.
    DroppedWhileShown = FCombo->DroppedDown();
  }
  TPoint Shown{-1, -1};
  bool DroppedWhileShown = false;

 private:
  ThxCustomCombo* FCombo;
};

TEST_F(ComboBoxTest, FrameDropsDownItsHandlerOrItsMenuBelowItself) {
  ThxCustomCombo frame(nullptr);
  frame.SetBounds(200, 300, 120, 23);
  int closed = 0, handled = 0;
  frame.OnCloseUp = [&](ThxCustomCombo*) { ++closed; };
  frame.DropDown();  // nothing to show
  // Without a handler or a menu nothing opens, so no close is reported either.
  EXPECT_EQ(closed, 0);
  TRecordingMenu menu(&frame);
  frame.SetDropdownMenu(&menu);
  frame.DropDown();
  EXPECT_EQ(menu.Shown.X, frame.ClientOrigin().X - 2);
  EXPECT_EQ(menu.Shown.Y, frame.ClientOrigin().Y - 2 + frame.Height());
  EXPECT_TRUE(menu.DroppedWhileShown);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(frame.DroppedDown());
  frame.OnDropDown = [&](ThxCustomCombo* c) {
    ++handled;
    EXPECT_TRUE(c->LockDropDown());
    // LockDropDown is set while the handler runs, so this nested call returns without calling the
    // handler again and handled stays at 1.
    c->DropDown();  // a second one while one runs opens nothing
  };
  frame.DropDown();
  EXPECT_EQ(handled, 1);
  EXPECT_FALSE(frame.LockDropDown());
}

TEST_F(ComboBoxTest, ComboFreedInItsOwnDropDownEndsTheLoop) {
  Fill();
  ThxComboBox* combo = Combo;
  // The queued action deletes the combo while its DropDown is still on the stack. The fixture's
  // pointer is cleared first so that nothing reaches the freed object through it.
  Combo = nullptr;
  Soon([&] { delete combo; });
  combo->DropDown();  // returns once the popup is gone; nothing freed is touched
  EXPECT_TRUE(ThxPopupContainer::OpenPopups().empty());
  // The freed combo has left its parent, so the form does not free it a second time in TearDown.
  EXPECT_EQ(Form->ControlCount(), 0);
}

}  // namespace
}  // namespace zv
