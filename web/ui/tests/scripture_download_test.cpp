// The scripture download selector in the program: the rows follow the
// request database when the helper program changes it (folder watch), and
// a click files one request; the action is an image button with the hand
// and the tracking timer over it; the pop-up menu refreshes and sorts.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "HX.Bibles.h"
#include "HX.HelperConnection.h"
#include "HX.HttpGetFile.h"
#include "HX.Strings.h"
#include "HX.Messages.h"
#include "HX.Thread.h"
#include "ZV.BibleDownloadHelper.h"
#include "ZV.FileMgr.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZVctrl.ScriptureDownloadSelector.VCL.h"
#include "web_ui_test_env.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class ScriptureDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers a settings conversion that does nothing; TearDown takes it out again so that it
    // does not outlast the test.
    RegisterConvertSettings([](TzvFileMgr&) {});
    Form = std::make_unique<ThxForm>(nullptr);
    Form->SetBounds(0, 0, 600, 300);
    Selector = new ThxScriptureDownloadSelector(Form.get(), Dir.file("bibledl"));
    Selector->SetParent(Form.get());
    Selector->SetAlign(alClient);
    // Creates the control's window although the form is never shown.
    Selector->HandleNeeded();
    // Each line starts with the ID, followed by a flag, the name and the abbreviation. From these
    // two lines Alpha's row reads "Free" and Beta's "Download", so Beta is the one the tests can
    // request.
    Selector->SetWebBibleTranslations(ParseBiblesList(u"1,0,Alpha,A1,en,1,0,false\n2,1,Beta,B2,en,1,0,true\n"));
  }
  // The form goes first and takes the selector with it, so no control is left using the helper
  // connection or the file manager when these are ended.
  void TearDown() override {
    Form.reset();
    FreeHelperConnection();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }
  // Looks a row up by its ID. "-" stands for no data source or no such row yet, which lets WaitFor
  // go on polling instead of failing on a null pointer.
  std::u16string Available(int64_t ID) {
    ThxDataSourceScriptureDownload* source = Selector->DataSourceScriptureDownload();
    const TzvScriptureDownloadRow* row = source ? source->ShownRow(ID) : nullptr;
    return row ? row->Available : u"-";
  }
  // Each round first runs the work other threads have queued for this one, then compares the text.
  // The result is false if the text has not appeared by the time RunUntil gives up.
  bool WaitFor(int64_t ID, const std::u16string& Text) {
    return test::RunUntil([&] {
      ThxThread::CheckSynchronize(0);
      return Available(ID) == Text;
    });
  }
  test::TempDir Dir;
  std::unique_ptr<ThxForm> Form;
  // Owned by Form, so it is never deleted here and is invalid once Form is reset.
  ThxScriptureDownloadSelector* Selector = nullptr;
};

TEST_F(ScriptureDownloadTest, RowsFollowTheHelpersWritesAndAClickFilesOneRequest) {
  ASSERT_TRUE(WaitFor(1, u"Free"));
  // A press finds its row and column (rows sorted by name: Alpha, Beta).
  const TRect second = Selector->GetItemRect(2);
  const ThxSelectorColumn* available = Selector->ActiveLayout()->FindColumnByName(u"available");
  ASSERT_TRUE(available);
  std::u16string field;
  // The column's Left counts from the row's left edge, so the row's Left is added, and 3 more
  // pixels land inside the cell. The row comes back as the result and the column's name in
  // "field".
  EXPECT_EQ(Selector->CellAtPoint(second.Left + available->Left() + 3, (second.Top + second.Bottom) / 2, field), 2);
  EXPECT_EQ(field, u"available");
  EXPECT_EQ(Selector->CellAtPoint(second.Left + 3, (second.Top + second.Bottom) / 2, field), 2);
  EXPECT_EQ(field, u"visible");
  EXPECT_EQ(Available(2), u"Download");
  // For Beta the ID and the position in the sorted list are both 2, so the same number serves
  // Available, which takes an ID, and GetItemRect, which takes a position.
  Selector->ClickActionCell(2);
  ASSERT_TRUE(WaitFor(2, u"Downloading"));
  Selector->ClickActionCell(2);  // disabled now: nothing more is filed
  // Opens the same folder as the selector, in the helper program's place. One record after two
  // clicks shows that the second click filed nothing.
  ThxBibleDownloadHelper helper(Dir.file("bibledl"));
  EXPECT_EQ(helper.CreateStatusDataSet()->RecordCount(), 1);
  // The helper program records a failure: the watch brings it in.
  helper.SetDownloadStatus(7, 2);
  // SetDownloadStatus takes the error number first and the ID second. The row then shows the text
  // for error 7 with the invitation to retry added.
  ASSERT_TRUE(WaitFor(2, Utf8ToUtf16(ThxHttpGetFile::ErorrNoToStr(7)) + u" Click to Retry"));
  // And its success removes the request.
  helper.SetDownloadStatus(0, 2);
  ASSERT_TRUE(WaitFor(2, u"Download"));
}

// The named container of a view, depth first.
const ThxSelectorContainer* FindContainer(const ThxSelectorContainer& Parent, const std::u16string& Name) {
  // A child is compared before its own children are searched, and Parent itself is never compared.
  // The result belongs to the view and is null when nothing has the name.
  for (int i = 0; i < Parent.ChildCount(); ++i) {
    const ThxSelectorContainer* child = Parent.Children(i);
    if (child->Name() == Name) return child;
    if (const ThxSelectorContainer* found = FindContainer(*child, Name)) return found;
  }
  return nullptr;
}

TEST_F(ScriptureDownloadTest, TheActionIsAButtonWithTheHandAndTheTrackingTimerOverIt) {
  ASSERT_TRUE(WaitFor(2, u"Download"));
  const ThxSelectorView* view = Selector->ActiveLayout()->Views(0);
  ASSERT_TRUE(view);
  const ThxSelectorContainer* holder = FindContainer(*view, u"ButtonHolder");
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->ColumnName(), u"available");
  // The search starts at the holder, whose column is also "available", and finds the container of
  // that name inside it. The cast gives null both for a missing container and for one of another
  // kind, so one check covers both.
  const auto* button = dynamic_cast<const ThxSelectorImageButton*>(FindContainer(*holder, u"available"));
  ASSERT_TRUE(button) << "the Available cell is an image button";
  EXPECT_GE(button->MinHeight(), 22);

  const TRect second = Selector->GetItemRect(2);
  const ThxSelectorColumn* available = Selector->ActiveLayout()->FindColumnByName(u"available");
  const int y = (second.Top + second.Bottom) / 2;
  const int overAction = second.Left + available->Left() + 3;
  // The position is passed in directly, so no real mouse is needed. The hand, the timer and the Qt
  // widget's cursor must all change with this one call.
  Selector->UpdateTracking(overAction, y);
  EXPECT_TRUE(Selector->HandCursor());
  EXPECT_TRUE(Selector->TrackingTimerRunning());
  EXPECT_EQ(Selector->Widget()->cursor().shape(), Qt::PointingHandCursor);
  // Over the name: the default cursor, no timer.
  Selector->UpdateTracking(second.Left + 60, y);
  EXPECT_FALSE(Selector->HandCursor());
  EXPECT_FALSE(Selector->TrackingTimerRunning());
  EXPECT_NE(Selector->Widget()->cursor().shape(), Qt::PointingHandCursor);
  // The mouse leaving ends the tracking.
  Selector->UpdateTracking(overAction, y);
  ASSERT_TRUE(Selector->HandCursor());
  Selector->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(Selector->HandCursor());
  EXPECT_FALSE(Selector->TrackingTimerRunning());
  // A disabled action ("Downloading") shows no hand.
  Selector->ClickActionCell(2);
  ASSERT_TRUE(WaitFor(2, u"Downloading"));
  Selector->UpdateTracking(overAction, y);
  EXPECT_FALSE(Selector->HandCursor());
}

TEST_F(ScriptureDownloadTest, ThePopupMenuRefreshesAndSorts) {
  ASSERT_TRUE(WaitFor(1, u"Free"));
  bool handled = false;
  Selector->DoContextPopup(TPoint(10, 10), handled);
  QMenu* menu = Selector->PopupMenu();
  ASSERT_TRUE(menu);
  QMenu* sort = nullptr;
  QAction* refresh = nullptr;
  std::vector<std::string> texts;
  for (QAction* a : menu->actions()) {
    // Separators are skipped so that the list of texts holds just the real entries. The "&" marks
    // the shortcut letter and is part of the text Qt returns, so it belongs in the comparisons.
    if (a->isSeparator()) continue;
    texts.push_back(a->text().toStdString());
    if (a->menu()) sort = a->menu();
    if (a->text() == "&Refresh") refresh = a;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"&Sort by", "&Refresh"})) << "no View menu";
  ASSERT_TRUE(sort && refresh);
  QAction* byAbbreviation = nullptr;
  for (QAction* a : sort->actions())
    if (a->text() == "Abbreviation") byAbbreviation = a;
  ASSERT_TRUE(byAbbreviation);
  byAbbreviation->trigger();
  EXPECT_EQ(Selector->DataSourceScriptureDownload()->SortField(), u"abbreviation");
  // Refresh fetches the web list again.
  test::TzvLoopbackServer server;
  // The served list holds only ID 3, which the fixture's list lacks. Its row can therefore appear
  // only if Refresh really fetched this address.
  server.Route("/bibles.txt", test::TzvRoute{200, "OK", {}, "3,0,Gamma,G3,de,1,0,false\n"});
  Selector->SetBiblesListURL(server.URL("/bibles.txt"));
  refresh->trigger();
  EXPECT_TRUE(WaitFor(3, u"Free"));
}

// The mouse where the test puts it.
class TTrackedSelector : public ThxScriptureDownloadSelector {
 public:
  using ThxScriptureDownloadSelector::ThxScriptureDownloadSelector;
  // Starts outside the control, so the mouse is over no row until a test moves it.
  TPoint Mouse{-1, -1};

 protected:
  // The timer's handler gets the mouse position from here, which keeps the test independent of the
  // real pointer.
  TPoint CursorPoint() const override { return Mouse; }
};

TEST_F(ScriptureDownloadTest, TheTrackingTimerFindsTheMouseGoneWithoutALeave) {
  // Uses a folder of its own, so its requests stay apart from those of the fixture's selector.
  // Both selectors belong to Form.
  auto* tracked = new TTrackedSelector(Form.get(), Dir.file("bibledl2"));
  tracked->SetParent(Form.get());
  tracked->SetBounds(0, 0, 600, 300);
  tracked->HandleNeeded();
  tracked->SetWebBibleTranslations(ParseBiblesList(u"2,1,Beta,B2,en,1,0,true\n"));
  ASSERT_TRUE(test::RunUntil([&] {
    ThxThread::CheckSynchronize(0);
    // The data source may not exist yet in the first rounds, so it is checked before the row is
    // asked for.
    const TzvScriptureDownloadRow* row =
        tracked->DataSourceScriptureDownload() ? tracked->DataSourceScriptureDownload()->ShownRow(2) : nullptr;
    return row && row->Available == u"Download";
  }));
  // Beta is the only row in this selector: its position is 1 although its ID is still 2.
  const TRect first = tracked->GetItemRect(1);
  const ThxSelectorColumn* available = tracked->ActiveLayout()->FindColumnByName(u"available");
  tracked->Mouse = TPoint(first.Left + available->Left() + 3, (first.Top + first.Bottom) / 2);
  // The mouse is already over the action, yet a timer message alone must not start tracking. Only
  // UpdateTracking does that.
  tracked->Perform(WM_TIMER, ThxScriptureDownloadSelector::kTrackingTimer, 0);
  EXPECT_FALSE(tracked->HandCursor()) << "the timer runs only while tracking";
  tracked->UpdateTracking(tracked->Mouse.X, tracked->Mouse.Y);
  ASSERT_TRUE(tracked->TrackingTimerRunning());
  tracked->Perform(WM_TIMER, ThxScriptureDownloadSelector::kTrackingTimer, 0);
  EXPECT_TRUE(tracked->HandCursor()) << "still over the action";
  // Five pixels left of the control, with no leave message sent. The next timer message has to
  // notice this itself, take the hand away and stop the timer.
  tracked->Mouse = TPoint(-5, 10);
  tracked->Perform(WM_TIMER, ThxScriptureDownloadSelector::kTrackingTimer, 0);
  EXPECT_FALSE(tracked->HandCursor());
  EXPECT_FALSE(tracked->TrackingTimerRunning());
}

}  // namespace
}  // namespace zv
