// The suggested label names popup: its items, the selection by name, hover
// and click, and Popup shown offscreen and closed by a click on an item.
#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "HXctrl.ListBox.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZVframe.PopupLabelInfoNames.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// The zero delay does not run Action here but queues it for the next event loop that runs. That is
// how a test acts inside a popup call that blocks: it queues the action first, then opens the
// popup. The application object has to exist by then, as it is the timer's context.
void Soon(std::function<void()> Action) { QTimer::singleShot(0, qApp, std::move(Action)); }

TEST(LabelNamesPopup, ListsTheSuggestedNamesThenTheSpecialOnesAllAtOnce) {
  TFrame_PopupLabelInfoNames f(nullptr);
  const std::vector<std::u16string> expected{u"BRIDGE", u"CHORUS", u"END", u"ENDING", u"INTERLUDE", u"INTRO",
                                             u"INTRODUCTION", u"MISC", u"PRE-CHORUS", u"SLIDE", u"TAG", u"VAMP",
                                             u"VERSE", u"<SCRIPTURE>", u"<OTHER>", u"<EMPTY>"};
  EXPECT_EQ(f.ListBox_LabelNames->Items(), expected);
  // Thirteen suggested names and three special ones make 16 rows, so the list needs no scrolling.
  EXPECT_EQ(f.ListBox_LabelNames->ClientHeight(), 16 * f.ListBox_LabelNames->ItemHeight());
  EXPECT_EQ(f.ListBox_LabelNames->ItemIndex(), -1);
}

TEST(LabelNamesPopup, SelectsByNameIgnoringCaseAndAClickChoosesTheHoveredItem) {
  struct Case {
    std::u16string name;
    int selected;
  };
  // The index is the place in the list above, from 0: CHORUS is 1 and <OTHER> is 14. "Verse 2"
  // shows that the whole name must match, not just its start, and a name that selects nothing is
  // still returned as it was given.
  for (const Case& c : {Case{u"chorus", 1}, Case{u"<other>", 14}, Case{u"Verse 2", -1}, Case{u"", -1}}) {
    TFrame_PopupLabelInfoNames f(nullptr);
    f.SelectName(c.name);
    EXPECT_EQ(f.ListBox_LabelNames->ItemIndex(), c.selected) << c.selected;
    EXPECT_EQ(f.LabelName(), c.name);
  }
  TFrame_PopupLabelInfoNames f(nullptr);
  f.SelectName(u"Tag");
  // Outside the items nothing is selected, and a click then chooses nothing.
  f.HoverItem(-1);
  f.ClickItem();
  EXPECT_EQ(f.LabelName(), u"Tag");
  // Index 12 is VERSE, the last name before the special ones.
  f.HoverItem(12);
  f.ClickItem();
  EXPECT_EQ(f.LabelName(), u"VERSE");
}

TEST(LabelNamesPopup, PopupAnswersWhetherTheClickedNameDiffersCaseSensitively) {
  test::EnsureApp();
  ThxPanel anchor(nullptr);
  anchor.SetBounds(100, 100, 150, 22);
  const auto clickInOpenPopup = [](int Item) {
    Soon([Item] {
      const auto open = ThxPopupContainer::OpenPopups();
      // A failed ASSERT leaves only this lambda, not the test around it.
      ASSERT_EQ(open.size(), 1u);
      auto* frame = dynamic_cast<TFrame_PopupLabelInfoNames*>(open.back()->MainPanel()->Owner());
      EXPECT_NE(frame, nullptr);
      if (frame) {
        frame->HoverItem(Item);
        frame->ClickItem();
      }
      // A click that failed to close must not leave the test waiting.
      EXPECT_TRUE(ThxPopupContainer::OpenPopups().empty());
      if (!ThxPopupContainer::OpenPopups().empty()) open.back()->CloseUp();
    });
  };
  std::u16string name = u"chorus";
  // Queued before the call, because Popup returns only once the popup has closed.
  clickInOpenPopup(1);
  EXPECT_TRUE(TFrame_PopupLabelInfoNames::Popup(&anchor, &anchor, name));
  EXPECT_EQ(name, u"CHORUS");
  // The name is now CHORUS, so the same click changes nothing and Popup returns false. The first
  // call returned true although "chorus" and "CHORUS" differ only in case.
  clickInOpenPopup(1);
  EXPECT_FALSE(TFrame_PopupLabelInfoNames::Popup(&anchor, &anchor, name));
  EXPECT_EQ(name, u"CHORUS");
  EXPECT_TRUE(ThxPopupContainer::OpenPopups().empty());
}

}  // namespace
}  // namespace zv
