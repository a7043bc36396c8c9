// The token list over a real "Alerts.db": the store listed by name, Edit
// enabled only with a tag selected, adding and editing through the token
// editor (written to the templates' pool, only kept in memory for a
// presentation's store), deleting with the Delete key, the double click
// choosing, and a store replaced while the editor runs taking its answer.
#include <gtest/gtest.h>

#include <QTimer>

#include "HX.SQLiteDB.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "Platform.VirtualKeys.h"
#include "ZV.TokenData.h"
#include "ZVctrl.AlertEdit.VCL.h"
#include "ZVform.TokenEdit.VCL.h"
#include "ZVframe.PopupTokens.VCL.h"
#include "alerts_support.h"
#include "test_app.h"

namespace zv {
namespace {

// Shows a token store in the list and checks each action in three places: the list's captions, the
// store in memory and the database read again. SetUp writes three tokens and loads them into
// FStore; Load gives a fresh store from the file, which proves what was really written. The token
// editor is answered by a show hook that types a name and posts a click, so Button_AddClick and
// Button_EditClick run to their end without a user.
class PopupTokens : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    FDB = test::OpenDB(test::MakeProfileDB(FDir, 5));
    // Neither written in order nor alike in case: the expected clock, Name, Room needs a sort that
    // ignores case, as plain character order would put "clock" last.
    for (const char16_t* name : {u"Room", u"clock", u"Name"}) {
      ThxTokenItem token;
      token.UID = std::u16string(u"UID-") + name;
      token.Name = name;
      token.AlertType = ThxAlertType::atLive;
      ThxTokenData::AddUpdateTokenItemToDB(*FDB, token);
    }
    FStore = Load();
  }
  // The hook is global and may capture a test's locals, so it must not outlive the test.
  void TearDown() override { SetTokenEditShowHook(nullptr); }
  std::shared_ptr<ThxTokenData> Load() {
    auto store = std::make_shared<ThxTokenData>();
    store->LoadFromDB(*FDB, 0, ThxAlertType::atLive);
    return store;
  }
  static std::vector<std::u16string> Names(ThxAlertEdit& List) {
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < List.TagCount(); ++i) names.push_back(List.TagCaption(i));
    return names;
  }
  // The token editor answers OK with the name typed.
  static void AnswerName(const std::u16string& Name) {
    // The name is captured by value, because the hook runs after AnswerName has returned and its
    // argument may be gone.
    SetTokenEditShowHook([Name](TForm_TokenEdit& Form) {
      Form.Edit_Name->SetText(Name);
      // The click is posted rather than made inside OnShow, so it comes once the editor's event
      // loop runs.
      Form.OnShow = [&Form](ThxForm*) { QTimer::singleShot(0, [&Form] { Form.Button_OK->Click(); }); };
    });
  }
  // Declared before the database and so destroyed after it: the file is closed before its folder
  // goes.
  test::TempDir FDir;
  std::unique_ptr<ThxSQLDB> FDB;
  std::shared_ptr<ThxTokenData> FStore;
};

TEST_F(PopupTokens, ListsTheStoreByNameAndEditNeedsASelection) {
  TFrame_PopupTokens list(nullptr);
  list.Init(FDB.get(), ThxAlertType::atLive, FStore, 0);
  EXPECT_EQ(Names(*list.AlertEdit_Tokens), (std::vector<std::u16string>{u"clock", u"Name", u"Room"}));
  EXPECT_FALSE(list.Button_Edit->Enabled());
  list.AlertEdit_Tokens->SelectTag(u"UID-Room");
  list.AlertEdit_Tokens->OnCaretUpdated(list.AlertEdit_Tokens);
  EXPECT_TRUE(list.Button_Edit->Enabled());
  EXPECT_EQ(list.SelectedName(), u"Room");

  // Showing the store again keeps the selection.
  list.SetTokenData(Load());
  EXPECT_EQ(list.SelectedUID(), u"UID-Room");
  list.ChooseSelected();
  EXPECT_TRUE(list.WantSelected());
}

TEST_F(PopupTokens, TheDeleteKeyRemovesTheTokenFromListStoreAndThePoolOnly) {
  // The order matters: the pass with 0 deletes the token from the pool, so the presentation's
  // pass, which expects it to stay there, has to come first.
  for (int64_t presentation : {int64_t{7}, int64_t{0}}) {
    SCOPED_TRACE(presentation);
    std::shared_ptr<ThxTokenData> store = Load();
    TFrame_PopupTokens list(nullptr);
    list.Init(FDB.get(), ThxAlertType::atLive, store, presentation);
    list.AlertEdit_Tokens->SelectTag(u"UID-Name");
    // Passed by reference; the handler sets it to 0 to show that it took the key.
    uint16_t key = platform::VK_DELETE;
    list.AlertEdit_Tokens->OnKeyDown(list.AlertEdit_Tokens, key, 0);
    EXPECT_EQ(key, 0) << "consumed";
    EXPECT_EQ(Names(*list.AlertEdit_Tokens), (std::vector<std::u16string>{u"clock", u"Room"}));
    EXPECT_FALSE(store->ValueExists(u"UID-Name"));
    EXPECT_EQ(Load()->ValueExists(u"UID-Name"), presentation != 0) << "a presentation's list leaves the pool alone";
  }
}

TEST_F(PopupTokens, AddAndEditGoThroughTheTokenEditor) {
  TFrame_PopupTokens list(nullptr);
  list.Init(FDB.get(), ThxAlertType::atLive, FStore, 0);
  AnswerName(u"Alpha");
  list.Button_AddClick();
  EXPECT_EQ(Names(*list.AlertEdit_Tokens), (std::vector<std::u16string>{u"Alpha", u"clock", u"Name", u"Room"}));
  // The added token is selected straight away, which is how the test learns its new UID.
  const std::u16string uid = list.SelectedUID();
  ASSERT_FALSE(uid.empty());
  ASSERT_TRUE(FStore->ValueExists(uid));
  EXPECT_EQ(FStore->FindToken(uid)->RowID, 0) << "the store keeps no row id until the pool is reloaded";
  ASSERT_TRUE(Load()->ValueExists(uid)) << "written to the pool";

  list.AlertEdit_Tokens->SelectTag(u"UID-clock");
  AnswerName(u"Zulu");
  list.Button_EditClick();
  // The new name moves the tag from second place to last, while the selection stays with its UID.
  EXPECT_EQ(Names(*list.AlertEdit_Tokens), (std::vector<std::u16string>{u"Alpha", u"Name", u"Room", u"Zulu"}));
  EXPECT_EQ(list.SelectedUID(), u"UID-clock");
  EXPECT_EQ(FStore->FindToken(u"UID-clock")->Name, u"Zulu");
  EXPECT_EQ(Load()->FindToken(u"UID-clock")->Name, u"Zulu");
  // Three tokens from SetUp and Alpha; an edit that inserted a row would give 5.
  EXPECT_EQ(Load()->Count(), 4) << "the edit updated its row";

  // Cancel changes nothing.
  SetTokenEditShowHook([](TForm_TokenEdit& Form) {
    Form.Edit_Name->SetText(u"Never");
    Form.OnShow = [&Form](ThxForm*) { QTimer::singleShot(0, [&Form] { Form.Button_Close->Click(); }); };
  });
  // "UID-clock" is still selected from the edit before, so this opens the same token.
  list.Button_EditClick();
  EXPECT_EQ(FStore->FindToken(u"UID-clock")->Name, u"Zulu");
}

TEST_F(PopupTokens, AStoreReplacedWhileTheEditorRunsTakesTheAnswer) {
  TFrame_PopupTokens list(nullptr);
  list.Init(FDB.get(), ThxAlertType::atLive, FStore, 0);
  // A weak pointer, so that the test itself does not keep the old store alive.
  std::weak_ptr<ThxTokenData> old = FStore;
  list.AlertEdit_Tokens->SelectTag(u"UID-Room");
  SetTokenEditShowHook([&](TForm_TokenEdit& Form) {
    Form.Edit_Name->SetText(u"Hall");
    Form.OnShow = [&](ThxForm*) {
      // Fires while Button_EditClick is still waiting for the editor, so the store changes under a
      // running edit.
      QTimer::singleShot(0, [&] {
        // The owner reloads its pool and drops the old store.
        FStore = Load();
        list.SetTokenData(FStore);
        Form.Button_OK->Click();
      });
    };
  });
  list.Button_EditClick();
  // With the fixture's and the list's references replaced, a store still alive here would mean
  // that the edit had held on to it.
  EXPECT_TRUE(old.expired()) << "nothing kept the replaced store";
  EXPECT_EQ(FStore->FindToken(u"UID-Room")->Name, u"Hall") << "the answer reaches the store shown";
  EXPECT_EQ(Load()->FindToken(u"UID-Room")->Name, u"Hall");
}

}  // namespace
}  // namespace zv
