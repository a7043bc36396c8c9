// Dragging rows: the picture of the pressed row, the drag from one selector
// to another of the same window (entering, moving, leaving, the drop and
// the source's end), cancelling, selectors freed during a drag, and the
// scrolling at the edges under a drag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "HX.Bitmap.VCL.h"
#include "HX.Messages.h"
#include "HX.SelectorTestControl.h"
#include "HX.SysUtils.h"
#include "HXctrl.SelectorLayout.h"
#include "Platform.VirtualKeys.h"
#include "test_app.h"

namespace zv {
namespace {

nlohmann::json NumberedRows(int Count) {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 1; i <= Count; ++i) rows.push_back({{"rowid", i}, {"title", "Row " + std::to_string(i)}});
  return rows;
}

// A selector that writes down the ends of its drags into the shared log.
class TDragSelector : public test::TTestSelector {
 public:
  TDragSelector(ThxComponent* AOwner, nlohmann::json Document, std::vector<std::string>& Log)
      : test::TTestSelector(AOwner, std::move(Document)), FLog(Log) {}
  void DoEndDrag(ThxComponent* Target, int X, int Y) override {
    const auto* control = dynamic_cast<ThxControl*>(Target);
    FLog.push_back(Utf16ToUtf8(Name()) + " end: " + (control ? Utf16ToUtf8(control->Name()) : "none"));
    test::TTestSelector::DoEndDrag(Target, X, Y);
  }

 private:
  std::vector<std::string>& FLog;
};

// Two selectors side by side on a shown window: A (rows 1 to 20, dragging
// allowed) on the left, B (rows 101 to 110) on the right.
class SelectorDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    Host = std::make_unique<ThxWinControl>(nullptr);
    Host->SetBounds(40, 30, 640, 260);
    A = Make(u"A", NumberedRows(20), TRect(10, 10, 310, 230));
    nlohmann::json other = nlohmann::json::array();
    for (int i = 101; i <= 110; ++i) other.push_back({{"rowid", i}, {"title", "Other " + std::to_string(i)}});
    B = Make(u"B", other, TRect(330, 10, 630, 230));
    A->SetCanDrag(true);
    Host->Show();
    test::DrainEvents();
  }
  void TearDown() override {
    if (ThxBaseSelector* source = ThxBaseSelector::DragSource()) source->EndDrag(false);
    Host.reset();
  }

  TDragSelector* Make(const char16_t* Name, nlohmann::json Rows, const TRect& Bounds) {
    auto* s = new TDragSelector(Host.get(), {{"collections", {{"1", std::move(Rows)}}}}, Log);
    s->SetName(Name);
    s->SetParent(Host.get());
    s->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    test::ShowTestCollection(*s, 1);
    return s;
  }
  // Writes down each drag-over and drop; Accepts says what the selector
  // allows (none: nothing).
  void Listen(TDragSelector& S, bool New, bool Over) {
    S.OnDragOverEx = [this, New, Over](ThxBaseSelector* Sender, ThxComponent* Source, int, int, int Index, int State,
                                       bool& AcceptNew, bool& AcceptOver, bool&) {
      Log.push_back(Utf16ToUtf8(Sender->Name()) + " over: state=" + std::to_string(State) + " index=" +
                    std::to_string(Index) + " from=" + Utf16ToUtf8(dynamic_cast<ThxControl*>(Source)->Name()));
      AcceptNew = New;
      AcceptOver = Over;
    };
    S.OnDragDrop = [this](ThxBaseSelector* Sender, ThxComponent* Source, int, int) {
      Log.push_back(Utf16ToUtf8(Sender->Name()) + " drop: from=" +
                    Utf16ToUtf8(dynamic_cast<ThxControl*>(Source)->Name()) + " index=" +
                    std::to_string(Sender->DragIndex()) + " over=" + std::to_string(Sender->DropOver()));
    };
  }

  // A point of item I of S (Down pixels below its top) in A's client
  // coordinates, where A's mouse messages are given.
  TPoint At(TDragSelector& S, int Index, int Down) const {
    const TRect r = S.GetItemRect(Index);
    return A->ScreenToClientPoint(S.ClientToScreenPoint(TPoint(r.Left + 40, r.Top + Down)));
  }
  void Press(TPoint P, uint32_t Keys = 0) { A->Perform(WM_LBUTTONDOWN, MK_LBUTTON | Keys, MakeLParamPoint(P.X, P.Y)); }
  void Move(TPoint P) { A->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(P.X, P.Y)); }
  void Release(TPoint P) { A->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(P.X, P.Y)); }
  void Click(int Index, uint32_t Keys = 0) {
    Press(At(*A, Index, 10), Keys);
    Release(At(*A, Index, 10));
  }
  // Presses item I of A and moves far enough for the drag to begin (it
  // waits there for the cursor to move on).
  void BeginDragAt(int Index) {
    Press(At(*A, Index, 10));
    Move(At(*A, Index, 10 + ThxBaseSelector::DragDistance() + 20));
    ASSERT_TRUE(A->Dragging());
  }
  std::string TakeLog() {
    std::string text;
    for (const std::string& line : Log) text += line + "\n";
    Log.clear();
    return text;
  }

  std::vector<std::string> Log;
  std::unique_ptr<ThxWinControl> Host;
  TDragSelector* A = nullptr;
  TDragSelector* B = nullptr;
};

TEST_F(SelectorDragTest, TheSelectorUnderTheCursorIsFound) {
  const TRect r = B->GetItemRect(3);
  const TPoint screen = B->ClientToScreenPoint(TPoint(r.Left + 40, r.Top + 10));
  QWidget* under = QApplication::widgetAt(QPoint(screen.X, screen.Y));
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under, B->Widget());
}

// Rows dragged from A and dropped onto the middle of B's item 3: B hears
// the drag enter and move, leave at the release and the drop from A; A
// hears the end with B as the target.
TEST_F(SelectorDragTest, RowsDraggedOntoAnotherSelectorAreDroppedThere) {
  Listen(*A, false, false);
  Listen(*B, true, true);
  BeginDragAt(2);
  EXPECT_EQ(TakeLog(), "") << "no target hears a drag before it has moved on";
  Move(At(*B, 3, 10));
  EXPECT_EQ(ThxBaseSelector::DragSource(), A);
  EXPECT_EQ(ThxBaseSelector::DragTarget(), B);
  Move(At(*B, 3, 11));
  EXPECT_EQ(TakeLog(),
            "B over: state=0 index=3 from=A\nB over: state=2 index=3 from=A\nB over: state=2 index=3 from=A\n");
  EXPECT_EQ(B->DragLineCode(), 2);
  Release(At(*B, 3, 11));
  EXPECT_EQ(TakeLog(), "B over: state=1 index=3 from=A\nB drop: from=A index=3 over=1\nA end: B\n");
  EXPECT_FALSE(A->Dragging());
  EXPECT_EQ(ThxBaseSelector::DragSource(), nullptr);
}

// Back over its own rows the source is the target, and the one it left
// hears the drag leave.
TEST_F(SelectorDragTest, MovingBetweenSelectorsLeavesOneAndEntersTheOther) {
  Listen(*A, true, false);
  Listen(*B, true, true);
  BeginDragAt(2);
  Move(At(*B, 3, 10));
  TakeLog();
  Move(At(*A, 6, 2));
  // B hears the leave where the cursor went, its nearest row there.
  EXPECT_EQ(TakeLog(), "B over: state=1 index=6 from=A\nA over: state=0 index=6 from=A\nA over: state=2 index=6 from=A\n");
  EXPECT_EQ(ThxBaseSelector::DragTarget(), A);
  Release(At(*A, 6, 2));
  EXPECT_EQ(TakeLog(), "A over: state=1 index=6 from=A\nA drop: from=A index=6 over=0\nA end: A\n");
}

TEST_F(SelectorDragTest, ARefusedDropDropsNothingAndTheSourceHearsNoTarget) {
  Listen(*B, false, false);
  BeginDragAt(2);
  Move(At(*B, 3, 10));
  Release(At(*B, 3, 10));
  EXPECT_EQ(TakeLog(), "B over: state=0 index=3 from=A\nB over: state=2 index=3 from=A\n"
                       "B over: state=1 index=3 from=A\nA end: none\n");
}

// Released before the cursor moved the drag distance on from where the
// drag was begun, nothing is dropped and no target heard of it.
TEST_F(SelectorDragTest, ADragReleasedBeforeItMovedOnEndsWithNothingDropped) {
  Listen(*A, true, true);
  BeginDragAt(2);
  const TPoint begun = At(*A, 2, 10 + ThxBaseSelector::DragDistance() + 20);
  Move(TPoint(begun.X + 1, begun.Y + 1));
  EXPECT_EQ(ThxBaseSelector::DragImageWindow(), nullptr);
  Release(TPoint(begun.X + 1, begun.Y + 1));
  EXPECT_EQ(TakeLog(), "A end: none\n");
}

TEST_F(SelectorDragTest, EscapeAndTheRightButtonCancel) {
  Listen(*B, true, true);
  BeginDragAt(2);
  Move(At(*B, 3, 10));
  TakeLog();
  A->PressKey(platform::VK_ESCAPE, 0);
  EXPECT_EQ(TakeLog(), "B over: state=1 index=3 from=A\nA end: none\n");
  EXPECT_EQ(ThxBaseSelector::DragSource(), nullptr);

  BeginDragAt(2);
  Move(At(*B, 4, 10));
  TakeLog();
  const TPoint p = At(*B, 4, 10);
  A->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MakeLParamPoint(p.X, p.Y));
  EXPECT_EQ(TakeLog(), "B over: state=1 index=4 from=A\nA end: none\n");
}

TEST_F(SelectorDragTest, ATargetFreedDuringTheDragIsLeftOut) {
  Listen(*B, true, true);
  BeginDragAt(2);
  Move(At(*B, 3, 10));
  const TPoint there = At(*B, 3, 10);
  delete B;
  B = nullptr;
  EXPECT_EQ(ThxBaseSelector::DragTarget(), nullptr);
  Log.clear();
  Release(there);
  EXPECT_EQ(TakeLog(), "A end: none\n");
}

TEST_F(SelectorDragTest, AFreedSourceEndsTheDragWithoutAWord) {
  Listen(*B, true, true);
  BeginDragAt(2);
  Move(At(*B, 3, 10));
  ASSERT_NE(ThxBaseSelector::DragImageWindow(), nullptr);
  Log.clear();
  delete A;
  A = nullptr;
  EXPECT_EQ(ThxBaseSelector::DragSource(), nullptr);
  EXPECT_EQ(ThxBaseSelector::DragImageWindow(), nullptr);
  EXPECT_EQ(TakeLog(), "");
}

// The picture: three stacked copies of the pressed row 3 pixels apart for a
// selection of three or more, white around them, the mask black under
// each copy; the hot spot where the press lay in the row; it follows the
// cursor with the hot spot under it.
TEST_F(SelectorDragTest, ThePictureStacksCopiesOfThePressedRowUnderTheCursor) {
  Click(3);
  Click(6, MK_SHIFT);
  ASSERT_EQ(A->SelectedCount(), 4);
  const TRect r = A->GetItemRect(4);
  Press(At(*A, 4, 10));
  Move(At(*A, 4, 10 + ThxBaseSelector::DragDistance() + 20));
  const ThxSelectorDragImages* images = A->GetDragImages();
  ASSERT_NE(images, nullptr);
  ASSERT_TRUE(images->Image && images->Mask);
  EXPECT_EQ(images->Image->Width(), r.Width() + 6);
  EXPECT_EQ(images->Image->Height(), r.Height() + 6);
  EXPECT_EQ(images->HotSpot.X, 40);
  EXPECT_EQ(images->HotSpot.Y, 10);
  const QImage mask = images->Mask->Image().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(mask.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(mask.pixel(r.Width() + 5, r.Height() + 5), qRgb(0, 0, 0)) << "the last copy's corner";
  EXPECT_EQ(mask.pixel(r.Width() + 5, 0), qRgb(255, 255, 255)) << "beside the copies";
  // The front copy is the row as the selector paints it.
  QImage shown(A->Width(), A->Height(), QImage::Format_ARGB32_Premultiplied);
  {
    ThxCanvas canvas(shown);
    A->Paint(canvas);
  }
  const QImage picture = images->Image->Image().convertToFormat(QImage::Format_RGB32);
  const QImage row = shown.copy(r.Left, r.Top, r.Width(), r.Height()).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(picture.copy(0, 0, r.Width(), r.Height()), row);

  const TPoint cursor = At(*B, 3, 10);
  Move(cursor);
  QWidget* window = ThxBaseSelector::DragImageWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  const TPoint screen = A->ClientToScreenPoint(cursor);
  EXPECT_EQ(window->pos(), QPoint(screen.X - 40, screen.Y - 10));
  EXPECT_EQ(ThxBaseSelector::DragTarget(), B) << "the picture under the cursor is looked through";
  Release(cursor);
  EXPECT_EQ(ThxBaseSelector::DragImageWindow(), nullptr);
}

TEST_F(SelectorDragTest, ThePictureOfOneRowIsOneCopyAtMost600PixelsWide) {
  A->SetBounds(10, 10, 800, 230);
  Click(2);
  const TRect r = A->GetItemRect(2);
  ASSERT_GT(r.Width(), 600);
  Press(At(*A, 2, 10));
  Move(At(*A, 2, 10 + ThxBaseSelector::DragDistance() + 20));
  const ThxSelectorDragImages* images = A->GetDragImages();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->Image->Width(), 600);
  EXPECT_EQ(images->Image->Height(), r.Height());
}

// A row that cannot be read gives no picture: no drag starts and the data
// is reloaded.
TEST_F(SelectorDragTest, AnUnreadableRowStartsNoDragAndReloads) {
  Click(2);
  A->Source()->SetUnreadable(2, true);
  A->Events.clear();
  Press(At(*A, 2, 10));
  Move(At(*A, 2, 10 + ThxBaseSelector::DragDistance() + 20));
  EXPECT_FALSE(A->Dragging());
  EXPECT_EQ(A->GetDragImages(), nullptr);
  Release(At(*A, 2, 10));
  test::DrainSelector(*A);
  EXPECT_NE(std::find(A->Events.begin(), A->Events.end(), "request: data sync=0"), A->Events.end())
      << ::testing::PrintToString(A->Events);
}

// ---------------------------------------------------------------------------
// Under a drag: scrolling at the edges and expanding a hovered folder

// One title column far wider than the control: the horizontal bar shows.
void AddWideLayout(test::TTestSelector& Selector) {
  ThxSelectorLayout* layout = ThxSelectorLayout::Create(&Selector, sltList, u"wide");
  auto* view = new ThxSelectorView(layout, u"row");
  view->SetMinHeight(20);
  new ThxSelectorColumn(layout, hcoResizable, 900, 0, u"title", u"title");
  new ThxSelectorTextCell(view, u"title");
}

class SelectorDragScrollTest : public ::testing::Test {
 protected:
  void Start(nlohmann::json Document, std::function<void(test::TTestSelector&)> Layouts) {
    test::EnsureApp();
    Selector = std::make_unique<test::TTestSelector>(nullptr, std::move(Document));
    Selector->OnAddLayouts = std::move(Layouts);
    Selector->SetBounds(0, 0, 300, 200);
    test::ShowTestCollection(*Selector, 1);
    Selector->OnDragOverEx = [](ThxBaseSelector*, ThxComponent*, int, int, int, int, bool& New, bool& Over, bool&) {
      New = true;
      Over = true;
    };
  }
  void TearDown() override { Selector.reset(); }
  void DragOver(int X, int Y, int State = 2) {
    bool accept = false;
    Selector->DragOver(Selector.get(), X, Y, State, accept);
  }
  std::unique_ptr<test::TTestSelector> Selector;
};

// Near the right edge of the items the contents move right, the header
// with them; near the left edge back. The step is 1 pixel plus half the
// depth into the 10-pixel band (at 100 %).
TEST_F(SelectorDragScrollTest, ADragNearTheLeftOrRightEdgeScrollsSideways) {
  Start({{"collections", {{"1", NumberedRows(5)}}}}, AddWideLayout);
  ASSERT_TRUE(Selector->HorzScrollBar()->Visible());
  ASSERT_FALSE(Selector->VertScrollBar()->Visible());
  const int right = Selector->ClientWidth();
  // A drag of another selector's rows: the timer runs while one is under way.
  std::vector<std::string> log;
  TDragSelector source(nullptr, {{"collections", {{"1", NumberedRows(3)}}}}, log);
  source.SetBounds(0, 0, 200, 100);
  test::ShowTestCollection(source, 1);
  source.BeginDrag(false);
  ASSERT_EQ(ThxBaseSelector::DragSource(), &source);

  DragOver(right - 4, 30);  // 6 pixels into the band
  Selector->DragScrollTimerFired();
  EXPECT_EQ(Selector->HorzScrollBar()->Position(), 1 + 6 / 2);
  EXPECT_EQ(Selector->LastHScrollPos(), 4);
  EXPECT_EQ(Selector->ActiveLayout()->HeaderControl()->Left(), -4);
  DragOver(150, 30);  // the middle: no scrolling
  Selector->DragScrollTimerFired();
  EXPECT_EQ(Selector->HorzScrollBar()->Position(), 4);
  DragOver(2, 30);  // 2 pixels from the left edge
  Selector->DragScrollTimerFired();
  EXPECT_EQ(Selector->HorzScrollBar()->Position(), 4 - (1 + 2 / 2));

  source.EndDrag(false);
  EXPECT_EQ(log, std::vector<std::string>{"TestSelector end: none"});
  // With no drag under way the timer scrolls no more and stops.
  DragOver(right - 4, 30);
  Selector->DragScrollTimerFired();
  EXPECT_EQ(Selector->HorzScrollBar()->Position(), 2);
}

TEST_F(SelectorDragScrollTest, TheHorizontalPositionStaysWithinTheBar) {
  Start({{"collections", {{"1", NumberedRows(5)}}}}, AddWideLayout);
  ThxScrollBar* bar = Selector->HorzScrollBar();
  Selector->SetHorzScrollPos(100000);
  EXPECT_EQ(Selector->LastHScrollPos(), bar->Position());
  EXPECT_LE(bar->Position(), bar->Max() - bar->PageSize() + 1);
  EXPECT_GT(bar->Position(), 0);
  Selector->SetHorzScrollPos(-5);
  EXPECT_EQ(Selector->LastHScrollPos(), 0);
  EXPECT_EQ(Selector->ActiveLayout()->HeaderControl()->Left(), 0);
}

// A folder offered for expanding stays shut when the timer finds the
// cursor gone from it.
TEST_F(SelectorDragScrollTest, AHoveredFolderLeftBeforeTheTimerStaysShut) {
  nlohmann::json rows = {{{"rowid", 1}, {"title", "Folder"}},
                         {{"rowid", 2}, {"title", "Inside"}, {"$parent", 1}},
                         {{"rowid", 3}, {"title", "Other"}}};
  Start({{"outline", true}, {"collections", {{"1", rows}}}}, [](test::TTestSelector& S) {
    ThxSelectorLayout* layout = ThxSelectorLayout::Create(&S, sltOutline, u"tree");
    (new ThxSelectorView(layout, u"row"))->SetMinHeight(20);
  });
  ASSERT_EQ(Selector->Count(), 2);
  const TRect folder = Selector->GetItemRect(1);
  DragOver(60, folder.Top + 10);
  ASSERT_EQ(Selector->DragOverIndex(), 1);
  // The drag leaves the control above the folder, which stays its nearest.
  DragOver(60, -30, 1);
  ASSERT_EQ(Selector->DragOverIndex(), 1);
  Selector->DragOverTimerFired();
  EXPECT_EQ(Selector->Count(), 2);
  // Held over it, it opens.
  DragOver(60, folder.Top + 10);
  DragOver(61, folder.Top + 10);
  ASSERT_EQ(Selector->DragOverIndex(), 1);
  Selector->DragOverTimerFired();
  EXPECT_EQ(Selector->Count(), 3);
}

}  // namespace
}  // namespace zv
