// The text cell's in-place editor, driven as a user would: each time the
// popup edit opens, the test reads what it shows, types and presses Enter or
// Escape from inside the edit's own loop.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "../../controls/tests/test_app.h"
#include "HX.DataSet.h"
#include "HX.SelectorTestControl.h"
#include "HX.SysUtils.h"
#include "HXctrl.PopupEdit.VCL.h"
#include "HXctrl.SelectorLayout.h"

namespace zv {
namespace {

struct TEditStep {
  std::u16string Type;  // typed over the selected text; empty: nothing
  bool Cancel = false;  // Escape instead of Enter
};

// Plays the steps at the popup edits that open while it lives, one step an
// opening; an opening with no step left is cancelled.
class TEditUser {
 public:
  explicit TEditUser(std::vector<TEditStep> Steps) : FSteps(std::move(Steps)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
    FTimer.start(0);
  }
  std::vector<std::u16string> Shown;  // the text of each opening
  std::vector<bool> WholeTextSelected;
  std::vector<bool> SelectorInPopupEdit;
  ThxBaseSelector* Selector = nullptr;

 private:
  void Tick() {
    ThxPopupEdit* edit = ThxPopupEdit::ShownPopupEdit();
    // Waits for a showing edit that has no answer yet (a reopening starts
    // without one).
    if (!edit || !edit->Showing() || edit->ModalResult() != mrNone) return;
    if (FNext >= FSteps.size()) {
      edit->SetModalResult(mrCancel);
      return;
    }
    const TEditStep& step = FSteps[FNext++];
    Shown.push_back(edit->Text());
    WholeTextSelected.push_back(edit->SelLength() == int(edit->Text().size()));
    SelectorInPopupEdit.push_back(Selector && Selector->InPopupEdit());
    QLineEdit* widget = edit->EditWidget();
    for (char16_t c : step.Type) {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
      QCoreApplication::sendEvent(widget, &key);
    }
    QKeyEvent done(QEvent::KeyPress, step.Cancel ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &done);
  }

  std::vector<TEditStep> FSteps;
  size_t FNext = 0;
  QTimer FTimer;
};

class SelectorEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    nlohmann::json rows =
        nlohmann::json::array({{{"rowid", 11}, {"title", "Row 1"}}, {{"rowid", 12}, {"title", "Row 2"}}});
    Selector = std::make_unique<test::TTestSelector>(nullptr, nlohmann::json{{"collections", {{"1", rows}}}});
    Selector->SetBounds(0, 0, 300, 200);
    test::ShowTestCollection(*Selector, 1);
    Cell = dynamic_cast<ThxSelectorTextCell*>(Selector->ActiveLayout()->Views(0)->GetItemByName(u"title"));
    ASSERT_NE(Cell, nullptr);
    Cell->SetOptions(scoEditable);
  }
  void TearDown() override { Selector.reset(); }

  // Edits item 1 with the steps.
  bool Edit(TEditUser& User) {
    User.Selector = Selector.get();
    const bool saved = Cell->EditData(1);
    EXPECT_FALSE(Selector->InPopupEdit());
    EXPECT_FALSE(Selector->InEditData());
    test::DrainSelector(*Selector);
    return saved;
  }
  std::vector<std::string> Saves() const {
    std::vector<std::string> out;
    for (const std::string& e : Selector->Events)
      if (e.rfind("save:", 0) == 0) out.push_back(e);
    return out;
  }
  std::u16string Title() { return Selector->RowField(1, u"title")->AsString(); }

  std::unique_ptr<test::TTestSelector> Selector;
  ThxSelectorTextCell* Cell = nullptr;
};

TEST_F(SelectorEditTest, TypedTextIsSavedRightTrimmedAndTheRowReloads) {
  TEditUser user({{u"New title  "}});
  EXPECT_TRUE(Edit(user));
  EXPECT_EQ(user.Shown, std::vector<std::u16string>{u"Row 1"});
  EXPECT_EQ(user.WholeTextSelected, std::vector<bool>{true});
  EXPECT_EQ(user.SelectorInPopupEdit, std::vector<bool>{true});
  EXPECT_EQ(Saves(), std::vector<std::string>{"save: rowid=11 title=New title ok"});
  EXPECT_EQ(Title(), u"New title");
}

TEST_F(SelectorEditTest, EscapeSavesNothing) {
  TEditUser user({{u"Changed", true}});
  EXPECT_FALSE(Edit(user));
  EXPECT_TRUE(Saves().empty());
  EXPECT_EQ(Title(), u"Row 1");
}

TEST_F(SelectorEditTest, ARequiredFieldLeftEmptyIsNotSaved) {
  Cell->Required = true;
  TEditUser user({{u"   "}});
  EXPECT_FALSE(Edit(user));
  EXPECT_TRUE(Saves().empty());
  EXPECT_EQ(Title(), u"Row 1");
}

TEST_F(SelectorEditTest, AFailedSaveReopensWithWhatTheUserTyped) {
  Selector->Source()->FailSaves = 1;
  TEditUser user({{u"Typed"}, {u""}});
  EXPECT_TRUE(Edit(user));
  EXPECT_EQ(user.Shown, (std::vector<std::u16string>{u"Row 1", u"Typed"}));
  EXPECT_EQ(Saves(),
            (std::vector<std::string>{"save: rowid=11 title=Typed failed", "save: rowid=11 title=Typed ok"}));
  EXPECT_EQ(Title(), u"Typed");
}

TEST_F(SelectorEditTest, AFailedSaveThenEscapeKeepsTheRow) {
  Selector->Source()->FailSaves = 1;
  TEditUser user({{u"Typed"}, {u"", true}});
  EXPECT_FALSE(Edit(user));
  EXPECT_EQ(user.Shown, (std::vector<std::u16string>{u"Row 1", u"Typed"}));
  EXPECT_EQ(Saves(), std::vector<std::string>{"save: rowid=11 title=Typed failed"});
  EXPECT_EQ(Title(), u"Row 1");
}

TEST_F(SelectorEditTest, AnUnreadableRowOpensNoEditAndReloads) {
  Selector->Source()->SetUnreadable(11, true);
  TEditUser user({{u"Typed"}});
  EXPECT_FALSE(Edit(user));
  EXPECT_TRUE(user.Shown.empty());
  EXPECT_NE(std::find(Selector->Events.begin(), Selector->Events.end(), "request: data sync=0"),
            Selector->Events.end());
}

}  // namespace
}  // namespace zv
