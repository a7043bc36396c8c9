// The alerts popup and its parts over the global queues and a real
// "Alerts.db": the template drop-down lists the type's templates by name,
// follows another connection's writes and sends a clicked template; a
// simple message goes to live and alternate under one ID for three passes
// (nothing for a blank answer or a frame gone first); the popup shows only
// the parts enabled, adds nursery numbers to both outputs and opens the last
// page used when asked for a disabled part.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "HX.AdvEditTextData.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.HeaderControl.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.Spacer.VCL.h"
#include "HXctrl.SplitterPanel.VCL.h"
#include "Platform.MainThread.h"
#include "Platform.VirtualKeys.h"
#include "ZV.Alerts.h"
#include "ZV.MessageAlerts.h"
#include "ZV.NurseryAlerts.h"
#include "ZVframe.AlertsList2.VCL.h"
#include "ZVframe.MessageList.VCL.h"
#include "ZVframe.Messages.VCL.h"
#include "ZVframe.NurseryList.VCL.h"
#include "ZVframe.PopupMessageSelector.VCL.h"
#include "ZVframe.PopupMessageSelectorItem.VCL.h"
#include "alerts_support.h"
#include "queues_support.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Gives each test its own "Alerts.db" for templates, while messages and nursery numbers go to
// queues shared by the whole process. Questions for a simple message are answered through a hook
// that each test sets itself.
class AlertsList : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    FDB = test::OpenDB(test::MakeProfileDB(FDir, 5));
    // Cleared at the start as well as at the end, so that counts begin at zero whatever ran
    // before.
    Clear();
  }
  // The hook's lambda refers to locals of the finished test, so it must not outlast it.
  void TearDown() override {
    SetSimpleMessageAskHook(nullptr);
    Clear();
  }
  static void Clear() { test::ClearAlertQueues(); }
  // Takes the connection as a parameter, so that the same helper can write as this program or as
  // another one.
  int64_t Store(ThxSQLBase& DB, const std::u16string& Name, ThxAlertType Type) {
    ThxAlert alert;
    alert.Name = Name;
    alert.AlertType = Type;
    TaeTextData text;
    text.AppendText(Name + u" text", nullptr);
    alert.RTF = text.RTF();
    EXPECT_TRUE(ThxAlert::UpdateAlertTemplateInDB(DB, alert, nullptr));
    return alert.RowId;
  }
  // The captions in the order of the items, which makes sorting and filtering visible in one
  // comparison.
  static std::vector<std::u16string> Captions(const TFrame_PopupMessageSelector& Selector) {
    std::vector<std::u16string> captions;
    for (TFrame_PopupMessageSelectorItem* item : Selector.Items()) captions.push_back(item->Caption());
    return captions;
  }
  static ThxMessageAlertsPtr Queue(ThxAlertType T) { return GetMessageAlerts(T); }
  test::TempDir FDir;
  std::unique_ptr<ThxSQLDB> FDB;
};

// "Band" belongs to foldback and must not appear. The two live templates are stored in name order
// reversed, so the list has to sort them.
TEST_F(AlertsList, TheDropDownListsTheTypesTemplatesAndFollowsAnotherConnection) {
  Store(*FDB, u"Parking", ThxAlertType::atLive);
  Store(*FDB, u"Nursery", ThxAlertType::atLive);
  Store(*FDB, u"Band", ThxAlertType::atFoldBack);
  TFrame_PopupMessageSelector selector(nullptr);
  selector.SetOptionsPath(FDir.path());
  selector.SetAlertType(ThxAlertType::atLive);
  EXPECT_EQ(Captions(selector), (std::vector<std::u16string>{u"Nursery", u"Parking"}));

  // The alert editor of another process saves a template.
  auto other = test::OpenDB(FDir.file("Alerts.db"));
  // Without this the insert below would leave the live alerts' revision as it was, and the
  // drop-down would have no sign of a change.
  other->AddRevisionTableToUpdate(u"alert", 0);
  Store(*other, u"Coffee", ThxAlertType::atLive);
  ASSERT_TRUE(test::DrainUntil([&] { return selector.Items().size() == 3; }));
  EXPECT_EQ(Captions(selector), (std::vector<std::u16string>{u"Coffee", u"Nursery", u"Parking"}));
  // The drop-down has to remember the very revision that the other connection's write left, which
  // shows that it has caught up.
  EXPECT_EQ(selector.LastRevision(), other->GetRevision(u"alert", 0));
}

// Like the test before it, but the write comes from a real second process, so nothing held in this
// program's memory can carry the news.
TEST_F(AlertsList, ATemplateSavedByAnotherProcessRefreshesTheOpenDropDown) {
  Store(*FDB, u"Parking", ThxAlertType::atLive);
  TFrame_PopupMessageSelector selector(nullptr);
  selector.SetOptionsPath(FDir.path());
  selector.SetAlertType(ThxAlertType::atLive);
  ASSERT_EQ(selector.Items().size(), 1u);
  const test::ProcessResult other =
      test::RunProbe("zvprobe-output-panes", {"alerts", FDir.path(), "template Coffee \"Coffee is served\""});
  // A probe that failed is reported with its own error here, and not later as a refresh that never
  // came.
  ASSERT_EQ(other.exit_code, 0) << other.err;
  ASSERT_TRUE(test::DrainUntil([&] { return selector.Items().size() == 2; }));
  EXPECT_EQ(Captions(selector), (std::vector<std::u16string>{u"Coffee", u"Parking"}));
}

// Each entry leaves its own PopupResult for whoever opened the drop-down. Only the template's
// click sends something itself; the other two just say what was chosen.
TEST_F(AlertsList, AClickedTemplateIsSentAndTheMenuEntriesAnswerTheirResults) {
  Store(*FDB, u"Parking", ThxAlertType::atLive);
  TFrame_PopupMessageSelector selector(nullptr);
  selector.SetOptionsPath(FDir.path());
  selector.SetAlertType(ThxAlertType::atLive);
  ASSERT_EQ(selector.Items().size(), 1u);
  selector.Items()[0]->Button_ItemClick();
  EXPECT_EQ(selector.PopupResult(), kPopupTemplateSent);
  ASSERT_EQ(Queue(ThxAlertType::atLive)->Count(), 1);
  // The live and the alternate copy share one ID, which is what lets them be treated as one
  // message later.
  EXPECT_EQ(Queue(ThxAlertType::atAlt)->GetMessageAlertItem(0)->ID(),
            Queue(ThxAlertType::atLive)->GetMessageAlertItem(0)->ID());
  selector.Button_AddSimpleMessageClick();
  EXPECT_EQ(selector.PopupResult(), kPopupAddSimpleMessage);
  selector.Button_CreateEditMessageClick();
  EXPECT_EQ(selector.PopupResult(), kPopupCreateEditMessage);
}

// The drop-down's entries show the list under them until highlighted: their
// faces are not left black, and their captions can be read.
TEST_F(AlertsList, TheDropDownsEntriesAreDrawnOnTheListsBackground) {
  Store(*FDB, u"Parking", ThxAlertType::atLive);
  TFrame_PopupMessageSelector selector(nullptr);
  selector.SetOptionsPath(FDir.path());
  selector.SetAlertType(ThxAlertType::atLive);
  selector.SetBounds(0, 0, 260, 300);
  selector.Widget()->show();
  // The picture is taken only once the widget is visible, so that it shows a laid-out drop-down.
  ASSERT_TRUE(test::DrainUntil([&] { return selector.Widget()->isVisible(); }));
  const QImage shown = selector.Widget()->grab().toImage();
  ASSERT_FALSE(shown.isNull());
  for (ThxControl* entry : std::initializer_list<ThxControl*>{selector.Items()[0]->Button_Item,
                                                              selector.Button_AddSimpleMessage,
                                                              selector.Button_CreateEditMessage,
                                                              selector.Button_SizerBar}) {
    SCOPED_TRACE(Utf16ToUtf8(entry->Name()));
    // The difference of the two origins gives the entry's place in the grabbed picture: an entry
    // at 110, 240 in a frame at 100, 200 starts at pixel 10, 40.
    const TPoint origin = entry->ClientOrigin(), frame = selector.ClientOrigin();
    const TPoint at(origin.X - frame.X, origin.Y - frame.Y);
    int black = 0, all = 0;
    // The loops also stop at the picture's right and bottom edges, so an entry reaching past them
    // is counted only as far as it can be seen.
    for (int y = at.Y; y < at.Y + entry->Height() && y < shown.height(); ++y)
      for (int x = at.X; x < at.X + entry->Width() && x < shown.width(); ++x, ++all)
        black += (shown.pixel(x, y) & 0xFFFFFF) == 0;
    // An entry with no pixel in the picture ends the test here, as there is nothing to judge.
    ASSERT_GT(all, 0);
    // Less than half may be black, which leaves room for a dark caption. Of 5200 pixels 2599 black
    // ones pass and 2600 do not.
    EXPECT_LT(black * 2, all) << "its face is the list's, not black";
  }
}

// Follows one message from the question to its removal. Posting only schedules the question, so
// each CheckSynchronize below moves the work one step on.
TEST_F(AlertsList, ASimpleLiveMessageGoesToLiveAndAlternateForThreePassesAndRemovingTakesBoth) {
  std::u16string asked;
  // Answers as a user who typed text with blanks around it and pressed OK. The title is kept to
  // show which output the question was for.
  SetSimpleMessageAskHook([&](const std::u16string& Title, std::u16string& Text) {
    asked = Title;
    Text = u"  Car lights are on  ";
    return true;
  });
  TFrame_Messages frame(nullptr);
  frame.SetAlertType(ThxAlertType::atLive);
  frame.PostNewSimpleTextMessage();
  EXPECT_EQ(Queue(ThxAlertType::atLive)->Count(), 0) << "asked after the current event";
  platform::CheckSynchronize();
  EXPECT_EQ(asked, u"New simple message alert (Live)");
  ASSERT_EQ(Queue(ThxAlertType::atLive)->Count(), 1);
  ASSERT_EQ(Queue(ThxAlertType::atAlt)->Count(), 1);
  ThxMessageAlertItemPtr live = Queue(ThxAlertType::atLive)->GetMessageAlertItem(0);
  EXPECT_EQ(Queue(ThxAlertType::atAlt)->GetMessageAlertItem(0)->ID(), live->ID());
  // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
  EXPECT_EQ(live->ID().size(), 38u) << "a GUID in braces";
  EXPECT_EQ(live->RepeatCount(), 3);
  EXPECT_EQ(live->ExpirationType, ThxAlertEndType::etDuration);
  EXPECT_NE(live->RTF().find(u"Car lights are on"), std::u16string::npos);
  // The second round lets the message list take over what the queue received; only then does it
  // have a row to select.
  platform::CheckSynchronize();
  ASSERT_EQ(frame.Frame_MessageList->Count(), 1);
  EXPECT_EQ(frame.Frame_MessageList->SelectedIndex(), 0);
  // Removed through the live list alone. The alternate copy goes too, because both carry the same
  // ID.
  frame.Frame_MessageList->RemMessageID(frame.Frame_MessageList->Items()[0]);
  platform::CheckSynchronize();
  EXPECT_EQ(Queue(ThxAlertType::atLive)->Count(), 0);
  EXPECT_EQ(Queue(ThxAlertType::atAlt)->Count(), 0);
}

// Three ways of sending nothing are tried in turn: a blank answer, a good answer that is
// cancelled, and a question posted by a frame that is destroyed before it can run.
TEST_F(AlertsList, ABlankAnswerACancelOrAFrameGoneFirstQueueNothingAndFoldBackStaysOnFoldBack) {
  std::u16string answer = u" \t ";
  bool ok = true;
  int asked = 0;
  SetSimpleMessageAskHook([&](const std::u16string&, std::u16string& Text) {
    ++asked;
    Text = answer;
    return ok;
  });
  {
    TFrame_Messages frame(nullptr);
    frame.SetAlertType(ThxAlertType::atLive);
    frame.AskSimpleMessage();
    answer = u"Hello";
    ok = false;
    frame.AskSimpleMessage();
    ok = true;
    // The frame leaves its scope right after posting, so the question is still waiting when its
    // owner is gone.
    frame.PostNewSimpleTextMessage();
  }
  platform::CheckSynchronize();
  // Only the two direct calls asked. A third would mean that the posted question ran for a
  // destroyed frame.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Queue(ThxAlertType::atLive)->Count(), 0);

  // The answer is now "Hello" with OK, so this frame does send. Foldback has no alternate copy,
  // and the two other queues stay empty.
  TFrame_Messages foldback(nullptr);
  foldback.SetAlertType(ThxAlertType::atFoldBack);
  EXPECT_EQ(foldback.SimpleMessageTitle(), u"New simple message alert (Foldback)");
  foldback.AskSimpleMessage();
  EXPECT_EQ(Queue(ThxAlertType::atFoldBack)->Count(), 1);
  EXPECT_EQ(Queue(ThxAlertType::atLive)->Count(), 0);
  EXPECT_EQ(Queue(ThxAlertType::atAlt)->Count(), 0);
}

// The drop-downs' rows stand in the order they are made, one under the
// other without overlapping: the templates, the two entries, the grip at
// the bottom (it stood between the templates and the entries); the alerts
// popup's tabs, pages and grip, with the grip at the top when it opens
// above its button.
TEST_F(AlertsList, TheDropDownsRowsStandInTheirOrderWithoutOverlapping) {
  // Checks neighbours in pairs: the bottom of each row must equal the top of the next, which rules
  // out gaps as well as overlaps. Writing i + 1 < size keeps the unsigned index right for an empty
  // list.
  const auto stacked = [](const std::vector<ThxControl*>& Rows) {
    for (size_t i = 0; i + 1 < Rows.size(); ++i) {
      SCOPED_TRACE(Utf16ToUtf8(Rows[i]->Name()) + " above " + Utf16ToUtf8(Rows[i + 1]->Name()));
      // A row of height 0 would meet its neighbour without being seen, so it must not pass.
      EXPECT_GT(Rows[i]->Height(), 0);
      EXPECT_EQ(Rows[i]->Top() + Rows[i]->Height(), Rows[i + 1]->Top());
    }
  };
  TFrame_PopupMessageSelector selector(nullptr);
  selector.SetBounds(0, 0, 260, 300);
  stacked({selector.Panel_Top, selector.Panel_MenuItems, selector.Panel_SizerBar});
  // The last row has to end exactly at the panel's lower edge, so the three rows together fill it.
  EXPECT_EQ(selector.Panel_SizerBar->Top() + selector.Panel_SizerBar->Height(), selector.Panel_Main->ClientHeight());
  stacked({selector.Button_CreateEditMessage, selector.Button_AddSimpleMessage});
  EXPECT_EQ(selector.Button_CreateEditMessage->Top(), 0);

  TFrame_AlertsList2 popup(nullptr, true, true, true, ThxAlertFocus::apfDontCare);
  popup.SetBounds(0, 0, popup.Width(), 420);
  stacked({popup.Panel_OptionsSelector, popup.TabPanel_Main, popup.Panel_SizerBar});
  EXPECT_EQ(popup.Panel_OptionsSelector->Top(), 0);
  // Aligned this way the popup opens above its button, and the grip has to move to the side away
  // from the button.
  popup.DoOnAlign(paBotLeft);
  stacked({popup.Panel_SizerBar, popup.Panel_OptionsSelector, popup.TabPanel_Main});
  EXPECT_EQ(popup.Panel_SizerBar->Top(), 0);
  EXPECT_EQ(popup.TabPanel_Main->Top() + popup.TabPanel_Main->Height(), popup.Panel_Main->ClientHeight());
}

// Runs both ways of adding, the button and the Enter key. A blank edit adds nothing, while "14"
// goes to the live and the alternate numbers.
TEST_F(AlertsList, ThePopupAddsNurseryNumbersToBothOutputsAndEmptiesTheEdit) {
  TFrame_AlertsList2 popup(nullptr, true, true, true, ThxAlertFocus::apfDontCare);
  popup.Edit_LiveNursery->SetText(u"  ");
  popup.SpeedButton_NurseryAddClick();
  EXPECT_EQ(LiveNurseryAlerts().Count(), 0);
  popup.Edit_LiveNursery->SetText(u"14");
  uint16_t key = platform::VK_RETURN;
  // The key is passed by reference, and the handler sets it to 0 so that nothing after it acts on
  // Enter again.
  popup.Edit_LiveNursery->OnKeyDown(popup.Edit_LiveNursery, key, {});
  EXPECT_EQ(key, 0) << "Enter is swallowed";
  EXPECT_EQ(popup.Edit_LiveNursery->Text(), u"");
  EXPECT_EQ(LiveNurseryAlerts().NurseryText(), u"14");
  EXPECT_EQ(AltNurseryAlerts().NurseryText(), u"14");
  ASSERT_EQ(popup.Frame_NurseryList->Items().size(), 1u);
  // Removing the entry from the popup's one list has to clear the number from both outputs.
  popup.Frame_NurseryList->RemNurseryID(popup.Frame_NurseryList->Items()[0]);
  platform::CheckSynchronize();
  EXPECT_EQ(LiveNurseryAlerts().Count(), 0);
  EXPECT_EQ(AltNurseryAlerts().Count(), 0);
  EXPECT_EQ(popup.Frame_MessagesLive->AlertType(), ThxAlertType::atLive);
  EXPECT_EQ(popup.Frame_MessagesFoldBack->AlertType(), ThxAlertType::atFoldBack);
  EXPECT_EQ(popup.Frame_MessagesLive->Frame_MessageList->HeaderControl->Columns().Items(2)->Width(), 300);
}

// Kept is the focus left after construction, which falls back to apfDontCare if its part is
// disabled. Tab is the page expected once the handle exists, and Splitter tells whether the live
// page's splitter is visible.
TEST_F(AlertsList, OnlyTheEnabledPartsShowAndAFocusOnADisabledPartOpensTheLastPage) {
  struct Case {
    bool Nursery, Message, FoldBack;
    ThxAlertFocus Focus;
    int LastTab;
    ThxAlertFocus Kept;
    int Tab;
    bool Splitter;
  };
  // Page 0 holds nursery and messages, page 1 foldback. A last page whose parts are all disabled
  // gives way to the other: 1 becomes 0 without foldback, and 0 becomes 1 with foldback alone. In
  // the last case the valid focus wins over last page 0. The splitter is hidden when just one of
  // nursery and messages is enabled.
  for (const Case& c : {
           Case{true, true, true, ThxAlertFocus::apfDontCare, 1, ThxAlertFocus::apfDontCare, 1, true},
           Case{false, true, true, ThxAlertFocus::apfNursery, 0, ThxAlertFocus::apfDontCare, 0, false},
           Case{true, false, true, ThxAlertFocus::apfMessage, 1, ThxAlertFocus::apfDontCare, 1, false},
           Case{false, false, true, ThxAlertFocus::apfDontCare, 0, ThxAlertFocus::apfDontCare, 1, true},
           Case{true, true, false, ThxAlertFocus::apfFoldback, 1, ThxAlertFocus::apfDontCare, 0, true},
           Case{true, true, true, ThxAlertFocus::apfFoldback, 0, ThxAlertFocus::apfFoldback, 1, true},
       }) {
    TFrame_AlertsList2 popup(nullptr, c.Nursery, c.Message, c.FoldBack, c.Focus);
    EXPECT_EQ(popup.AlertFocus(), c.Kept);
    // Set before HandleNeeded, because the page to open is settled when the handle is made.
    popup.SetLastAlertTab(c.LastTab);
    popup.HandleNeeded();
    EXPECT_EQ(popup.LastAlertTab(), c.Tab) << c.Nursery << c.Message << c.FoldBack;
    EXPECT_EQ(popup.TabPanel_Main->ActiveTab(), c.Tab);
    EXPECT_EQ(popup.Label_Live->Visible(), c.Nursery || c.Message);
    EXPECT_EQ(popup.Label_FoldBack->Visible(), c.FoldBack);
    // The spacer parts the two labels, so it shows only when both do.
    EXPECT_EQ(popup.Spacer->Visible(), (c.Nursery || c.Message) && c.FoldBack);
    EXPECT_EQ(popup.SplitterPanel_Live->Visible(), c.Splitter);
    // With a single live part the splitter is hidden, so that part has to be moved out of it onto
    // the page itself, or it would vanish with it. The nursery panel below follows the same rule.
    if (!c.Nursery && c.Message) {
      EXPECT_EQ(popup.Frame_MessagesLive->Parent(), popup.Panel_Live);
    }
    if (c.Nursery && !c.Message) {
      EXPECT_EQ(popup.Panel_LiveNursery->Parent(), popup.Panel_Live);
    }
    // Without the live label the foldback label moves up to the left edge.
    if (!(c.Nursery || c.Message)) {
      EXPECT_EQ(popup.Label_FoldBack->Left(), 0);
    }
    // Runs what the popup has posted while the popup is still alive.
    platform::CheckSynchronize();
  }
}

// A focus on foldback messages does more than open page 1: it also asks for the new message
// straight away, and the answer lands in the foldback queue.
TEST_F(AlertsList, OpeningOnTheFoldBackMessageAsksForAFoldBackSimpleMessage) {
  std::u16string asked;
  SetSimpleMessageAskHook([&](const std::u16string& Title, std::u16string& Text) {
    asked = Title;
    Text = u"Monitor check";
    return true;
  });
  TFrame_AlertsList2 popup(nullptr, true, true, true, ThxAlertFocus::apfFoldback);
  popup.HandleNeeded();
  EXPECT_EQ(popup.LastAlertTab(), 1);
  // The focus step, then the question it posts.
  platform::CheckSynchronize();
  platform::CheckSynchronize();
  EXPECT_EQ(asked, u"New simple message alert (Foldback)");
  EXPECT_EQ(Queue(ThxAlertType::atFoldBack)->Count(), 1);
}

}  // namespace
}  // namespace zv
