// The selector's context menu (the standard items added once, the sort
// items and their clicks) and drops from other programs (the drag's local
// files kept from its entry to its leave or drop).
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <stdexcept>

#include "HX.DragDrop.DataObject.h"
#include "HX.DragDrop.Target.h"
#include "HX.Messages.h"
#include "HX.SelectorTestControl.h"
#include "HXctrl.SelectorLayout.h"
#include "probe_song_library.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Checks the selector's context menu and its handling of drags by calling the control directly,
// with neither a real mouse nor a second program for most steps of a drag. Start builds the
// control over JSON rows and shows collection 1; a test then attaches the fixture's menu, and
// Popup asks for the context menu and returns the menu's outline as text to compare. The drag
// tests call enter, over, leave and drop themselves, passing a data object made from Qt mime data.
// The probe test at the end runs a separate program over a song library and searches its output.
nlohmann::json Rows(int Count) {
  // Starting from an explicit array makes a Count of 0 give an empty list rather than a JSON null.
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 1; i <= Count; ++i)
    rows.push_back({{"rowid", i}, {"title", "Row " + std::to_string(i)}, {"author", "A" + std::to_string(i)}});
  return rows;
}

// Title and author sortable, a third column not.
void AddSortableLayout(test::TTestSelector& Selector) {
  ThxSelectorLayout* layout = ThxSelectorLayout::Create(&Selector, sltList, u"details");
  auto* view = new ThxSelectorView(layout, u"row");
  view->SetMinHeight(20);
  new ThxSelectorColumn(layout, hcoResizable | hcoSortable, 100, 0, u"Title", u"title");
  // Without hcoSortable this column must stay out of the Sort by submenu, which is why the
  // outlines below list Title and Author but no Size.
  new ThxSelectorColumn(layout, hcoResizable, 60, 0, u"Size", u"size");
  new ThxSelectorColumn(layout, hcoResizable | hcoSortable, 80, 0, u"Author", u"author");
  new ThxSelectorTextCell(view, u"title");
}

class SelectorMenuDropTest : public ::testing::Test {
 protected:
  // The menu below is a widget: the application comes first.
  static void SetUpTestSuite() { test::EnsureApp(); }
  // WithLayout false leaves the control without a layout, so it has no columns to sort by and
  // nothing to drag over. The layout hook is set before the collection is shown.
  void Start(bool WithLayout = true, int RowCount = 5) {
    test::EnsureApp();
    Selector = std::make_unique<test::TTestSelector>(nullptr, nlohmann::json{{"collections", {{"1", Rows(RowCount)}}}});
    // The empty lambda captures nothing, so it converts to the same function pointer type as
    // AddSortableLayout and both arms of the conditional agree.
    Selector->OnAddLayouts = WithLayout ? AddSortableLayout : [](test::TTestSelector&) {};
    Selector->SetBounds(0, 0, 300, 200);
    test::ShowTestCollection(*Selector, 1);
  }
  // Destroys the selector while Menu still exists; Menu goes later, with the fixture itself.
  void TearDown() override { Selector.reset(); }

  // Compares the whole text, mnemonic mark included: "&View" is found, "View" is not. It looks at
  // one menu level, so an item of a submenu takes a second call on that submenu. The result is
  // null when nothing matches.
  static QAction* Item(QMenu* Menu, const QString& Text) {
    for (QAction* a : Menu->actions())
      if (a->text() == Text) return a;
    return nullptr;
  }
  // Reads the fixture's Menu, so a test has to attach it with SetPopupMenu first. The handled flag
  // is not returned; what a handler did shows in the outline.
  std::string Popup() {
    bool handled = false;
    Selector->DoContextPopup(TPoint(10, 10), handled);
    return test::MenuOutline(Menu);
  }

  QMenu Menu;
  std::unique_ptr<test::TTestSelector> Selector;
};

TEST_F(SelectorMenuDropTest, TheStandardItemsAreAddedOnceHoweverOftenTheMenuPopsUp) {
  Start();
  Menu.addAction("Open");
  QMenu views;
  QAction* icons = views.addAction("Icons");
  icons->setCheckable(true);
  icons->setChecked(true);
  icons->setData(7);
  views.addAction("Details");
  Selector->SetPopupMenu(&Menu);
  Selector->SetViewPopupMenu(&views);
  // Sorting by author, descending, before the first pop-up makes both check marks visible in the
  // outline: one on Author and one on &Descending.
  Selector->Source()->SetSort(u"author", soDescending);

  // In the outline a dash is a separator, brackets hold a submenu's items and a star marks a
  // checked item.
  const std::string expected =
      "Open - &View[Icons* Details] &Sort by[Title Author* - &Ascending &Descending*] &Refresh";
  EXPECT_EQ(Popup(), expected);
  EXPECT_EQ(Popup(), expected);
  // The copy of a view item stands for it.
  bool triggered = false;
  // The handler hangs on the original action, while the click below goes to the copy, so the flag
  // turns true only if the copy passes its click on.
  QObject::connect(icons, &QAction::triggered, [&] { triggered = true; });
  QAction* copy = Item(Item(&Menu, "&View")->menu(), "Icons");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->data().toInt(), 7);
  copy->trigger();
  EXPECT_TRUE(triggered);
}

TEST_F(SelectorMenuDropTest, OnlyTheChosenItemsAreAddedAndNoneWithoutOptions) {
  Start();
  Selector->SetPopupMenu(&Menu);
  // With no option set even the separator is left out, so an empty menu stays empty.
  Selector->SetPopupMenuOptions(0);
  EXPECT_EQ(Popup(), "");
  Selector->SetPopupMenuOptions(spmiRefresh);
  // The separator comes before the added items even when the menu has no items of its own above
  // it.
  EXPECT_EQ(Popup(), "- &Refresh");
  // A handler that handles the pop-up itself leaves the menu alone.
  Selector->SetPopupMenuOptions(spmiRefresh | spmiView | spmiSort);
  // The options now ask for View and Sort too, so an unchanged outline shows that adding was
  // skipped. The &Refresh still listed is left from the pop-up before.
  Selector->OnContextPopup = [](ThxBaseSelector*, TPoint, bool& Handled) { Handled = true; };
  EXPECT_EQ(Popup(), "- &Refresh");
}

TEST_F(SelectorMenuDropTest, WithoutSortableColumnsSortByIsEmpty) {
  Start(false);
  Selector->SetPopupMenu(&Menu);
  Selector->SetPopupMenuOptions(spmiSort);
  // The submenu is still added, with nothing in its brackets, when there are no columns to offer.
  EXPECT_EQ(Popup(), "- &Sort by[]");
}

TEST_F(SelectorMenuDropTest, RefreshReloadsTheData) {
  Start();
  Selector->SetPopupMenu(&Menu);
  // The pop-up puts &Refresh into the menu; before it the lookup below would return null.
  Popup();
  // Drops the events of the first load, so that the front event is the first one the click caused.
  Selector->Events.clear();
  Item(&Menu, "&Refresh")->trigger();
  ASSERT_FALSE(Selector->Events.empty());
  // Searching backwards from position 0 can match at the very start alone, which makes this a test
  // for a prefix.
  EXPECT_EQ(Selector->Events.front().rfind("request: data", 0), 0u) << Selector->Events.front();
}

// One click and the sort expected after it. The cases build on each other: each starts from the
// sort the previous one left.
struct TSortClick {
  const char* Item;
  const char16_t* Field;
  ThxSortOrder Order;
};

TEST_F(SelectorMenuDropTest, SortClicksChooseTheColumnAndOrderAndTheSameColumnAgainReverses) {
  Start();
  Selector->SetPopupMenu(&Menu);
  Selector->Source()->SetSort(u"title", soAscending);
  // From title ascending, Author changes the column and keeps the order, and Author again reverses
  // it. Title then takes over the descending order. &Ascending sets its order outright, so a
  // second click on it changes nothing, unlike a second click on a column.
  const TSortClick clicks[] = {
      {"Author", u"author", soAscending},   {"Author", u"author", soDescending}, {"Title", u"title", soDescending},
      {"&Ascending", u"title", soAscending}, {"&Ascending", u"title", soAscending},
      {"&Descending", u"title", soDescending},
  };
  for (const TSortClick& c : clicks) {
    Popup();
    // The action is looked up after the pop-up of this round, so none is held over from an earlier
    // round.
    QAction* item = Item(Item(&Menu, "&Sort by")->menu(), c.Item);
    ASSERT_NE(item, nullptr) << c.Item;
    item->trigger();
    EXPECT_EQ(Utf16ToUtf8(Selector->Source()->SortField()), Utf16ToUtf8(c.Field)) << c.Item;
    EXPECT_EQ(Selector->Source()->SortOrder(), c.Order) << c.Item;
    // The header shows the sort column.
    const int column = Selector->ActiveLayout()->IndexOfColumnName(c.Field);
    EXPECT_EQ(Selector->ActiveLayout()->HeaderControl()->SortColumnID(),
              Selector->ActiveLayout()->Columns(column)->HeaderColumn()->ID)
        << c.Item;
  }
}

// A drop's data as another program sends it: file URIs of this machine and
// one that is not a file.
class OleDrop {
 public:
  // Three addresses go in and two are local files, so the file lists below are expected to hold 2
  // entries, in this order. The space in the first name shows that paths arrive decoded.
  OleDrop() {
    Mime.setUrls({QUrl::fromLocalFile("/tmp/a song.txt"), QUrl("https://example.org/b"),
                  QUrl::fromLocalFile("/tmp/c.png")});
    Data = CreateQtDataObject(&Mime);
  }
  // Data is made from a pointer to Mime. Members are destroyed in reverse order, so declaring Mime
  // first makes it outlive this object's hold on Data.
  QMimeData Mime;
  std::shared_ptr<IhxDataObject> Data;
};

TEST_F(SelectorMenuDropTest, TheDragsLocalFilesAreKnownFromItsEntryUntilItLeaves) {
  Start();
  OleDrop drop;
  std::vector<std::u16string> seen;
  // The list is copied inside the handler, which proves that the files are known before the owner
  // is asked. The results 1 here and 3 for the leave differ, so the checks show that each
  // handler's own result comes back.
  Selector->OnOleDragEnter = [&](ThxBaseSelector* S, IhxDataObject&, int32_t, const TPoint&, int32_t&, bool&) {
    seen = S->CurDragDropFileList();
    return 1;
  };
  Selector->OnOleDragLeave = [](ThxBaseSelector*) { return 3; };
  int32_t effect = DropEffectCopy;
  bool allow = true;
  // The drag calls take screen points, so the client's origin is added: the drag enters at client
  // point (20, 30).
  const TPoint origin = Selector->ClientOrigin();
  EXPECT_EQ(Selector->DoOleDragEnter(*drop.Data, 0, TPoint(origin.X + 20, origin.Y + 30), effect, allow), 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(Utf16ToUtf8(seen[0]), "/tmp/a song.txt");
  EXPECT_EQ(Utf16ToUtf8(seen[1]), "/tmp/c.png");
  EXPECT_TRUE(Selector->InOleDrag());
  EXPECT_EQ(Selector->DoOleDragLeave(), 3);
  EXPECT_TRUE(Selector->CurDragDropFileList().empty());
  EXPECT_FALSE(Selector->InOleDrag());
}

TEST_F(SelectorMenuDropTest, TheFilesAreForgottenAfterADropEvenWhenTheOwnerRaises) {
  Start();
  OleDrop drop;
  int32_t effect = DropEffectCopy;
  bool allow = true;
  Selector->DoOleDragEnter(*drop.Data, 0, TPoint(0, 0), effect, allow);
  ASSERT_EQ(Selector->CurDragDropFileList().size(), 2u);
  // The body returns nothing, so without the written int the lambda's type would be void and would
  // not fit the handler.
  Selector->OnOleDragDrop = [](ThxBaseSelector* S, IhxDataObject&, int32_t, const TPoint&, int32_t&) -> int {
    EXPECT_EQ(S->CurDragDropFileList().size(), 2u);
    throw std::runtime_error("refused");
  };
  // The exception has to reach the caller, yet the file list and the drag state must be cleared on
  // the way out.
  EXPECT_THROW(Selector->DoOleDragDrop(*drop.Data, 0, TPoint(0, 0), effect), std::runtime_error);
  EXPECT_TRUE(Selector->CurDragDropFileList().empty());
  EXPECT_FALSE(Selector->InOleDrag());
}

TEST_F(SelectorMenuDropTest, WithoutALayoutADragFromAnotherProgramIsNotHandled) {
  Start(false);
  OleDrop drop;
  bool called = false;
  // Returns 1 while 0 is expected below, so a call to this handler would show in the result as
  // well as in the flag.
  Selector->OnOleDragEnter = [&](ThxBaseSelector*, IhxDataObject&, int32_t, const TPoint&, int32_t&, bool&) {
    called = true;
    return 1;
  };
  int32_t effect = DropEffectCopy;
  bool allow = true;
  EXPECT_EQ(Selector->DoOleDragEnter(*drop.Data, 0, TPoint(0, 0), effect, allow), 0);
  EXPECT_FALSE(called);
  EXPECT_TRUE(Selector->CurDragDropFileList().empty());
  EXPECT_FALSE(Selector->InOleDrag());
}

TEST_F(SelectorMenuDropTest, ARightButtonReleasePopsUpTheMenuWithTheStandardItems) {
  Start();
  Selector->SetPopupMenu(&Menu);
  Selector->SetPopupMenuOptions(spmiRefresh);
  Selector->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MakeLParamPoint(20, 10));
  // The button is already up at this message, so no button flag is passed with it.
  Selector->Perform(WM_RBUTTONUP, 0, MakeLParamPoint(20, 10));
  EXPECT_EQ(test::MenuOutline(Menu), "- &Refresh");
  EXPECT_TRUE(Menu.isVisible());
  // The menu is still open at this point and would otherwise stay so into the teardown.
  Menu.close();
}

// Near the bottom of the items a drag from another program scrolls the
// list down; once it left, the timer scrolls no more.
TEST_F(SelectorMenuDropTest, ADragFromAnotherProgramScrollsAtTheBottomEdgeUntilItLeaves) {
  // Forty rows of at least 20 pixels need 800 or more, against a control 200 high, so there is
  // something to scroll.
  Start(true, 40);
  ASSERT_TRUE(Selector->VertScrollBar()->Visible());
  OleDrop drop;
  int32_t effect = DropEffectCopy;
  bool allow = true;
  const TPoint origin = Selector->ClientOrigin();
  const TRect items = Selector->ItemClientRect();
  // Three pixels above the lower edge of the item area, again as a screen point.
  const TPoint nearBottom(origin.X + 30, origin.Y + items.Bottom - 3);
  Selector->DoOleDragEnter(*drop.Data, 0, nearBottom, effect, allow);
  Selector->DoOleDragOver(0, nearBottom, effect);
  // Calling the timer's handler directly replaces waiting for it and gives the same count of ticks
  // in each run.
  Selector->DragScrollTimerFired();
  const int scrolled = Selector->VertScrollBar()->Position();
  EXPECT_GT(scrolled, 0);
  Selector->DoOleDragLeave();
  Selector->DragScrollTimerFired();
  EXPECT_EQ(Selector->VertScrollBar()->Position(), scrolled);
}

TEST_F(SelectorMenuDropTest, TheWindowHasADropTargetOnItsWidget) {
  Start();
  ASSERT_NE(Selector->OleDropTarget(), nullptr);
  EXPECT_EQ(Selector->OleDropTarget()->TargetHandle(), Selector->Widget());
}

// The probe's menu step over the song list: the same menu pops up twice
// with the list's standard items once (its one layout offers no View
// choice, its columns are sortable already).
TEST(SelectorMenuProbe, TheMenuStepPrintsTheStandardItemsOnce) {
  test::TempDir dir;
  const std::string lib = test::MakeSongLibrary(dir, 5);
  test::WriteFile(dir.file("s.txt"), "menu\nmenu sortable\n");
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"select", lib, dir.file("s.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string menu =
      "menu: Open - &Sort by[Title* Author Copyright Administrator Song Number - &Ascending* &Descending] &Refresh\n";
  // The line break after "menu" keeps this search from matching the echo of the "menu sortable"
  // step.
  EXPECT_NE(r.out.find("> menu\n" + menu), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("> menu sortable\n" + menu), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zv
