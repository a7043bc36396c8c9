// The smart collection dialogs over a profile made by zvprobe-storage: what
// a save stores (the media types list, the translations, rules with empty
// values left out), what a failed save leaves (nothing changed, the
// dialog open with the reason shown), stored rules this version does not
// know written back, values bound so no typed text steers SQL, the rule
// rows' remove, match and field behaviour, and the probe with the media
// list showing the saved collection.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <memory>
#include <string>

#include "../../controls/tests/test_app.h"
#include "../../controls/tests/xvfb.h"
#include "../../foundation/tests/scripted_dialogs.h"
#include "HX.DataSet.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZVform.BaseCollections.VCL.h"
#include "zv_test_support.h"

namespace zv {
namespace {

bool Has(const std::string& Out, const std::string& Text) { return Out.find(Text) != std::string::npos; }

// Each test runs on a new fixture object, so it has its own temporary directory and profile and
// sees nothing another test wrote. The helpers open their own ThxSQLDB for every call instead of
// asking the dialog, so what they return is what reached the file.
class CollectionDialog : public ::testing::Test {
 protected:
  // Collections 5, 6 and 7 serve the media, song and scripture tests. All three carry the same
  // collection_type, because the kind of dialog comes from the type passed to Open, not from this
  // row. If the probe fails, the ASSERT ends the setup and the test body is not run.
  void SetUp() override {
    test::EnsureApp();
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Data(), "en_US"}).exit_code, 0);
    Exec(
        u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (5, 0, 1, 'Clips'), "
        u"(6, 0, 1, 'Hymns'), (7, 0, 1, 'Verses')");
  }
  std::string Data() const { return FDir.file("data"); }
  std::string DBFile() const { return Data() + "/" + DatabaseFileName(ldbCollections); }
  void Exec(const std::u16string& SQL) {
    ThxSQLDB db(DBFile(), u"");
    db.ExecSQL(SQL);
  }
  // "field condition value1 value2" per stored row of the collection.
  std::string Stored(int64_t Collection) {
    ThxSQLDB db(DBFile(), u"");
    // The order by rowid is the order in which a save inserted the rows, so the expected strings
    // below also fix the writing order. A collection without a detail row gives an empty string.
    auto rows = db.ExecSQLResultTable(
        u"SELECT field, condition, value1, value2 FROM condition JOIN detail ON detail.rowid=detail_id WHERE "
        u"collection_id=" +
        Utf8ToUtf16(std::to_string(Collection)) + u" ORDER BY condition.rowid");
    std::string text;
    for (bool more = rows->First(); more; more = rows->Next()) {
      // A null condition is printed as a word because 0 is a real condition code: a rule with ccIs
      // reads "title 0 ...", while a row that is no visible rule reads "media_types null ...".
      ThxField* condition = rows->FieldByName(u"condition");
      text += Utf16ToUtf8(rows->FieldByName(u"field")->AsString()) + " " +
              (condition->IsNull() ? std::string("null") : Utf16ToUtf8(condition->AsString())) + " " +
              Utf16ToUtf8(rows->FieldByName(u"value1")->AsString()) + "|" +
              Utf16ToUtf8(rows->FieldByName(u"value2")->AsString()) + "\n";
    }
    return text;
  }
  std::string Name(int64_t Collection) {
    ThxSQLDB db(DBFile(), u"");
    return Utf16ToUtf8(db.ExecSQLResultString(u"SELECT name FROM collection WHERE rowid=" +
                                              Utf8ToUtf16(std::to_string(Collection))));
  }
  // The factory only builds the dialog; its rows appear once LoadCollection has run. Pass only
  // types that have a dialog, since the factory returns null for others and the result is used
  // unchecked.
  std::unique_ptr<TForm_BaseCollections> Open(ThxLibraryResourceType Type, int64_t Collection) {
    auto form = CreateCollectionDialog(nullptr, Data(), Type, Collection);
    form->LoadCollection();
    return form;
  }
  static void SetRule(ThxConditionPanel& Row, const std::u16string& Field, int32_t Condition,
                      const std::u16string& Value1, const std::u16string& Value2 = u"") {
    // The order matters. Choosing a field loads that field's default values, so the texts must be
    // set last or they would be overwritten. The condition is looked up by its text in the combo
    // box, after the field is chosen, because its position there is not its code.
    Row.ChooseField(Row.FFormBaseCollections->CollectionData().IndexOfField(Field));
    Row.ChooseCondition(Row.ComboBoxCond->Items().IndexOf(ThxCollectionRules::ConditionToString(Condition)));
    Row.Edit1->SetText(Value1);
    Row.Edit2->SetText(Value2);
  }

  test::TempDir FDir;
};

TEST_F(CollectionDialog, MediaStoresItsTypesAsAListAndSkipsRulesWithoutValues) {
  auto form = Open(lrtMedia, 5);
  auto& media = dynamic_cast<TForm_MediaCollection&>(*form);
  EXPECT_EQ(media.MediaTypesText(), u"All Media Types");
  media.MediaTypeClick(1);
  // A click adds a type to those already chosen, so the two clicks give "(1,5)" and not just the
  // last one.
  media.MediaTypeClick(5);
  EXPECT_EQ(media.MediaTypes(), u"(1,5)");
  EXPECT_EQ(media.MediaTypesText(), u"Videos, Audio");
  std::vector<ThxCollectionMenuItem> menu = media.MediaTypeMenu();
  ASSERT_EQ(menu.size(), 7u);
  // Entry 0 is "All Media Types" and entry 1 the separator, so type n sits at index n + 1: Videos
  // (1) at 2, Audio (5) at 6. Five types and these two entries make the 7 expected above.
  EXPECT_FALSE(menu[0].Checked);
  EXPECT_TRUE(menu[2].Checked && menu[6].Checked && !menu[3].Checked);
  // The spaces around the value are there to be trimmed: the stored text is "Al". The tags rule
  // below holds nothing but spaces, so it counts as empty and gets no row.
  SetRule(*form->ConditionPanels()[0], u"title", ccStartsWith, u"  Al  ");
  ThxConditionPanel* empty = form->AddConditionPanel(form->ConditionPanels()[0]);
  SetRule(*empty, u"tags", ccContains, u"   ");
  form->CheckBox_Match->SetChecked(true);
  std::u16string error;
  ASSERT_TRUE(form->SaveCollection(error)) << Utf16ToUtf8(error);
  // The hidden media_types row follows the visible rules and has no condition code. 11 is the code
  // of ccStartsWith.
  EXPECT_EQ(Stored(5), "title 11 Al|\nmedia_types null (1,5)|\n");
  // "All Media Types" empties the list; the row is still written.
  media.MediaTypeClick(255);
  EXPECT_EQ(media.MediaTypes(), u"");
  // The second save on the same dialog replaces the rows of the first. If it added to them, the
  // title rule would be listed twice.
  ASSERT_TRUE(form->SaveCollection(error));
  EXPECT_EQ(Stored(5), "title 11 Al|\nmedia_types null |\n");
}

// The drop-down's own menu: its items as the user sees them, and a click
// on one of them.
TEST_F(CollectionDialog, TheMediaTypesDropDownOpensItsMenuAndAClickChoosesAType) {
  auto form = Open(lrtMedia, 5);
  auto& media = dynamic_cast<TForm_MediaCollection&>(*form);
  form->Show();
  test::DrainEvents();
  QStringList shown;
  // The timer has to be queued before the click, because Click does not come back until the menu
  // is closed. The lambda runs while the menu is open and fills the local variables it holds by
  // reference.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Without a popup the list stays empty, and the comparison after the click reports it.
    if (!menu) return;
    for (QAction* action : menu->actions())
      shown << (action->isSeparator() ? QStringLiteral("-")
                                      : action->text() + (action->isChecked() ? "*" : ""));
    // A second loop, so that the texts and check marks above are all taken before the choice
    // changes them; the star is therefore still on "All Media Types".
    for (QAction* action : menu->actions())
      if (action->text() == QStringLiteral("Audio")) action->trigger();
    // Triggering an action from code does not close its menu, so it is closed here to let Click
    // return.
    menu->close();
  });
  media.DropDown_MediaTypes->Click();
  EXPECT_EQ(shown.join(QStringLiteral("|")).toStdString(),
            "All Media Types*|-|Videos|Images|Feeds|DVD|Audio");
  EXPECT_EQ(media.MediaTypes(), u"(5)");
  EXPECT_EQ(media.DropDown_MediaTypes->Caption(), u"Audio");
}

TEST_F(CollectionDialog, ASongCollectionStoresNoHiddenRowAndItsRulesAreShownAgain) {
  {
    // The inner block destroys this dialog before the next one opens, so the values checked at the
    // end can only have come from the database.
    auto form = Open(lrtSongs, 6);
    EXPECT_EQ(form->Label_Title->Caption(), u"Song Collection");
    EXPECT_EQ(form->Widget()->windowTitle().toStdU16String(), u"Edit Song Collection");
    SetRule(*form->ConditionPanels()[0], u"author", ccIsNot, u"Watts");
    // The argument is the row after which the new one is placed.
    ThxConditionPanel* second = form->AddConditionPanel(form->ConditionPanels()[0]);
    SetRule(*second, u"words", ccDoesNotContain, u"grace");
    form->ComboBox_AllAny->SetItemIndex(1);
    std::u16string error;
    ASSERT_TRUE(form->SaveCollection(error));
  }
  EXPECT_EQ(Stored(6), "author 1 Watts|\nwords 10 grace|\n");
  auto again = Open(lrtSongs, 6);
  ASSERT_EQ(again->ConditionPanels().size(), 2u);
  EXPECT_EQ(again->ConditionPanels()[1]->Field()->FieldName, u"words");
  EXPECT_EQ(again->ConditionPanels()[1]->ConditionCode(), ccDoesNotContain);
  EXPECT_EQ(again->ComboBox_AllAny->ItemIndex(), 1);
  // Saved with "Match" off: the rules stay, shown disabled.
  EXPECT_FALSE(again->CheckBox_Match->Checked());
  EXPECT_FALSE(again->ConditionPanels()[0]->Enabled());
  EXPECT_FALSE(again->ConditionPanels()[0]->Edit1->Enabled());
}

TEST_F(CollectionDialog, StoredRulesThisVersionDoesNotKnowAreWrittenBack) {
  // Of the three rules below, 'rating' is not a field of the song rules and 77 is not a known
  // condition code. Only the title rule can become a row; the other two are kept aside in
  // UnknownConditions.
  Exec(u"INSERT INTO detail (rowid, collection_id, use_rules, match_type) VALUES (60, 6, 1, 0)");
  Exec(
      u"INSERT INTO condition (detail_id, field, condition, value1, value2) VALUES (60, 'rating', 0, '5', "
      u"''), "
      u"(60, 'title', 9, 'Lord', ''), (60, 'author', 77, 'x', 'y')");
  auto form = Open(lrtSongs, 6);
  ASSERT_EQ(form->ConditionPanels().size(), 1u);
  EXPECT_EQ(form->UnknownConditions().size(), 2u);
  form->ConditionPanels()[0]->Edit1->SetText(u"King");
  std::u16string error;
  ASSERT_TRUE(form->SaveCollection(error));
  // The visible rules are written first and the kept ones after them in their stored order, so
  // 'rating' moves from first to second place. Its values, and code 77 with both of its values,
  // come back unaltered.
  EXPECT_EQ(Stored(6), "title 9 King|\nrating 0 5|\nauthor 77 x|y\n");
}

TEST_F(CollectionDialog, TypedTextIsStoredAsTextAndSteersNoStatement) {
  auto form = Open(lrtSongs, 6);
  // Pasted into a statement, this text would close the string and the value list and then delete
  // every collection. The name of collection 5 is read afterwards to show that the other rows are
  // still there.
  const std::u16string hostile = u"x', 'y'); DELETE FROM collection; --";
  form->Edit_Name->SetText(u"O'Brien \"quoted\"");
  SetRule(*form->ConditionPanels()[0], u"title", ccIs, hostile);
  std::u16string error;
  ASSERT_TRUE(form->SaveCollection(error)) << Utf16ToUtf8(error);
  EXPECT_EQ(Name(6), "O'Brien \"quoted\"");
  EXPECT_EQ(Name(5), "Clips");
  EXPECT_EQ(Stored(6), "title 0 " + Utf16ToUtf8(hostile) + "|\n");
}

TEST_F(CollectionDialog, AFailedSaveChangesNothingShowsWhyAndKeepsTheDialogOpen) {
  Exec(u"INSERT INTO detail (rowid, collection_id, use_rules, match_type) VALUES (60, 6, 1, 0)");
  Exec(u"INSERT INTO condition (detail_id, field, condition, value1) VALUES (60, 'title', 9, 'Lord')");
  // Only inserts into condition are refused. Whatever a save has already done by then, such as
  // storing the new name or removing the old rule, has to be rolled back for the file comparison
  // below to hold.
  Exec(u"CREATE TRIGGER refuse BEFORE INSERT ON condition BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // Taken after the trigger is created and before the dialog opens, so the comparison covers
  // loading as well as the failed save.
  const std::string before = test::ReadFile(DBFile());
  // Must be in place before OK is clicked, so that the error message is recorded in Shown for the
  // checks below.
  auto messages = test::ScriptedMessageDlg::Register();
  auto form = Open(lrtSongs, 6);
  form->Edit_Name->SetText(u"Renamed");
  form->ConditionPanels()[0]->Edit1->SetText(u"King");
  bool open_after_ok = false;
  // ShowModal blocks in its own event loop, so the clicks are queued beforehand and run inside it.
  QTimer::singleShot(0, [&] {
    form->Button_OK->Click();
    // Looks at the dialog in a later turn of the loop, when a close caused by OK would have taken
    // effect. Cancel then ends ShowModal; had OK closed the dialog, the result would not be
    // mrCancel.
    QTimer::singleShot(0, [&] {
      open_after_ok = form->Visible() && !messages->Shown.empty();
      form->Button_Cancel->Click();
    });
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_TRUE(open_after_ok);
  ASSERT_EQ(messages->Shown.size(), 1u);
  EXPECT_TRUE(Has(Utf16ToUtf8(messages->Shown[0].Msg), "refused")) << Utf16ToUtf8(messages->Shown[0].Msg);
  EXPECT_EQ(test::ReadFile(DBFile()), before);
  EXPECT_EQ(Name(6), "Hymns");
}

TEST_F(CollectionDialog, ALockedFileChangesNothingAndTheSaveCanBeRetried) {
  const std::string before = test::ReadFile(DBFile());
  sqlite3* other = nullptr;
  ASSERT_EQ(SQLite3().sqlite3_open_v2(DBFile().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once but still lets others read. The dialog can
  // therefore load the collection, and only its save runs into the lock.
  ASSERT_EQ(SQLite3().sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto form = Open(lrtMedia, 5);
  // Shortens the wait for the lock so that the save gives up after about 50 ms.
  form->SetBusyTimeoutMs(50);
  form->Edit_Name->SetText(u"Renamed");
  std::u16string error;
  EXPECT_FALSE(form->SaveCollection(error));
  EXPECT_FALSE(error.empty());
  SQLite3().sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  SQLite3().sqlite3_close(other);
  EXPECT_EQ(test::ReadFile(DBFile()), before);
  EXPECT_EQ(Name(5), "Clips");
  // The same dialog saves again without anything being retyped, so the failed attempt must have
  // kept the edited name.
  ASSERT_TRUE(form->SaveCollection(error)) << Utf16ToUtf8(error);
  EXPECT_EQ(Name(5), "Renamed");
}

TEST_F(CollectionDialog, RemovingTheLastRowEmptiesItAndSwitchesMatchOff) {
  auto form = Open(lrtSongs, 6);
  // No stored rows: one empty row with the first field and its first condition.
  ASSERT_EQ(form->ConditionPanels().size(), 1u);
  // This pointer is used to the end of the test. That works because the last remaining row is
  // emptied on removal and not destroyed.
  ThxConditionPanel* row = form->ConditionPanels()[0];
  EXPECT_EQ(row->Field()->FieldName, u"title");
  EXPECT_EQ(row->ConditionCode(), ccContains);
  form->CheckBox_Match->SetChecked(true);
  form->MatchClick();
  row->Edit1->SetText(u"Lord");
  // InsertClick puts the new row below the one clicked, so row stays at index 0 and the new row is
  // index 1.
  row->InsertClick();
  ASSERT_EQ(form->ConditionPanels().size(), 2u);
  EXPECT_EQ(form->ConditionPanels()[0], row);
  form->ConditionPanels()[1]->RemoveClick();
  // Pending events are handled before the rows are counted again. The removal below needs no such
  // step, as it leaves the row in place.
  test::DrainEvents();
  ASSERT_EQ(form->ConditionPanels().size(), 1u);
  row->RemoveClick();
  ASSERT_EQ(form->ConditionPanels().size(), 1u);
  EXPECT_EQ(row->Edit1->Text(), u"");
  EXPECT_FALSE(form->CheckBox_Match->Checked());
  EXPECT_FALSE(row->Enabled());
  std::u16string error;
  ASSERT_TRUE(form->SaveCollection(error));
  EXPECT_EQ(Stored(6), "");
}

TEST_F(CollectionDialog, ANumberBetweenShowsTwoValuesAndAFieldChangeLoadsDefaults) {
  // A small rule set with a number field that has two default values, handed to the dialog
  // directly instead of going through the factory. The dialog takes ownership of it.
  class TNumberRules : public ThxCollectionRules {
   public:
    TNumberRules() {
      AddFieldItem(u"title", u"Title", u"", u"", cftText, -1);
      AddFieldItem(u"year", u"Year", u"1990", u"2000", cftNumber, -1);
    }
  };
  TForm_BaseCollections form(nullptr, lrtSongs, 6, Data(), std::make_unique<TNumberRules>());
  form.LoadCollection();
  ThxConditionPanel& row = *form.ConditionPanels()[0];
  EXPECT_TRUE(row.Edit1->Visible());
  EXPECT_FALSE(row.Edit2->Visible());
  // Changing the field replaces the value text with the field's first default, 1990.
  row.ChooseField(1);
  EXPECT_EQ(row.Edit1->Text(), u"1990");
  row.ChooseCondition(row.ComboBoxCond->Items().IndexOf(u"is between"));
  EXPECT_TRUE(row.Edit2->Visible());
  EXPECT_TRUE(row.AndLabel->Visible());
  row.Edit2->SetText(u"2005");
  ThxStoredCondition stored;
  ASSERT_TRUE(row.StoredValues(stored));
  EXPECT_EQ(stored.Value1, u"1990");
  EXPECT_EQ(stored.Value2, u"2005");
  // Any other condition stores no second value.
  row.ChooseCondition(0);
  ASSERT_TRUE(row.StoredValues(stored));
  EXPECT_EQ(stored.Value2, u"");
}

TEST_F(CollectionDialog, ScriptureStoresTranslationsOnlyWhenChosenAndAllClearsThem) {
  auto form = Open(lrtScriptures, 7);
  auto& scripture = dynamic_cast<TForm_ScriptureCollection&>(*form);
  SetRule(*form->ConditionPanels()[0], u"ScriptureText", ccContains, u"light");
  std::u16string error;
  ASSERT_TRUE(form->SaveCollection(error));
  // Unlike the media types, an empty choice of translations writes no row at all.
  EXPECT_EQ(Stored(7), "ScriptureText 9 light|\n");
  // A stored choice is offered even without the Bible installed.
  Exec(
      u"INSERT INTO condition (detail_id, field, value1) SELECT rowid, 'translation', "
      u"'\"KJV\",\"King James\",3' || char(13) || char(10) || '\"ASV\",\"American\",4' FROM detail "
      u"WHERE collection_id=7");
  // A new dialog is needed because the first one loaded before the translation row was added. That
  // row holds one translation per line: quoted short name, quoted title, number.
  auto again = Open(lrtScriptures, 7);
  auto& chosen = dynamic_cast<TForm_ScriptureCollection&>(*again);
  EXPECT_EQ(chosen.TranslationsText(), u"KJV, ASV");
  std::vector<ThxCollectionMenuItem> menu = chosen.TranslationMenu();
  ASSERT_EQ(menu.size(), 4u);
  // The menu has ASV before KJV although KJV is stored first, while TranslationsText keeps the
  // stored order. The click below therefore passes the Tag of the entry, not its position.
  EXPECT_EQ(menu[2].Caption, u"ASV\tAmerican");
  EXPECT_TRUE(menu[2].Checked && menu[3].Checked && !menu[0].Checked);
  chosen.TranslationClick(menu[3].Tag);
  EXPECT_EQ(chosen.TranslationsText(), u"ASV");
  ASSERT_TRUE(again->SaveCollection(error));
  EXPECT_EQ(Stored(7), "ScriptureText 9 light|\ntranslation null \"ASV\",\"American\",4|\n");
  // -1 stands for the "all" entry: it clears the choice, and the next save removes the stored
  // translation row.
  chosen.TranslationClick(-1);
  EXPECT_TRUE(chosen.Translations().empty());
  EXPECT_EQ(chosen.TranslationsText(), u"All Visible Bibles");
  ASSERT_TRUE(again->SaveCollection(error));
  EXPECT_EQ(Stored(7), "ScriptureText 9 light|\n");
}

TEST_F(CollectionDialog, PresentationAndThemeDialogsAreTitledByTheirLibrary) {
  // LoadCollection is not called here, so the titles and the field count must be set when the
  // dialog is built. Collection 5 serves both types.
  auto presentations = CreateCollectionDialog(nullptr, Data(), lrtPresentations, 5);
  auto themes = CreateCollectionDialog(nullptr, Data(), lrtThemes, 5);
  EXPECT_EQ(presentations->Label_Title->Caption(), u"Presentation Collection");
  EXPECT_EQ(themes->Widget()->windowTitle().toStdU16String(), u"Edit Theme Collection");
  EXPECT_EQ(themes->Label_SubTitle->Caption(), u"Edit collection rules");
  EXPECT_EQ(presentations->CollectionData().FieldCount(), 7);
  // A type that has no collection dialog yields null, which callers of the factory have to check.
  EXPECT_EQ(CreateCollectionDialog(nullptr, Data(), lrtScriptureDownloads, 5), nullptr);
}

TEST_F(CollectionDialog, TheRuleRowsFollowTheScale) {
  auto form = Open(lrtSongs, 6);
  form->ConditionPanels()[0]->InsertClick();
  EXPECT_EQ(form->PanelSize(), 27);
  form->SethxScaled(true);
  // 192 is twice the standard 96 dpi, so a row grows from 27 to 54 pixels and the second row
  // starts at 54. A row added afterwards must take the scaled height as well.
  ASSERT_TRUE(form->DPIChanged(192, nullptr));
  EXPECT_EQ(form->PanelSize(), 54);
  ASSERT_EQ(form->ConditionPanels().size(), 2u);
  EXPECT_EQ(form->ConditionPanels()[1]->Height(), 54);
  EXPECT_EQ(form->ConditionPanels()[1]->Top(), 54);
  ThxConditionPanel* added = form->AddConditionPanel(form->ConditionPanels()[1]);
  EXPECT_EQ(added->Height(), 54);
}

TEST_F(CollectionDialog, AMissingCollectionLeavesTheDialogEmptyAndSavesNothing) {
  // No collection 99 exists. Not even the usual single empty row is made, so code that takes
  // ConditionPanels()[0] has to check Loaded first.
  auto form = Open(lrtSongs, 99);
  EXPECT_FALSE(form->Loaded());
  EXPECT_TRUE(form->ConditionPanels().empty());
  std::u16string error;
  EXPECT_FALSE(form->SaveCollection(error));
}

// What a user sees: the probe saves Videos and Audio, the media list then
// shows only the clips and songs of the collection's types.
TEST_F(CollectionDialog, ProbeSavesVideosAndAudioAndTheMediaListShowsTheCollection) {
  const std::string media = FDir.file("media.txt");
  test::WriteFile(
      media,
      "sql INSERT INTO media (rowid, media_uid, media_type, title, filename, path, folder, ready) VALUES "
      "(1,'u1',2,'Picture','p.png','/m','m',1), (2,'u2',5,'Hymn','h.mp3','/m','m',1), "
      "(5,'u5',1,'Clip','c.mp4','/m','m',1)\n");
  ASSERT_EQ(test::RunProbe("zvprobe-libraries", {"media-list", Data(), media}).exit_code, 0);
  const std::string script = FDir.file("dialog.txt");
  test::WriteFile(script, "types 1,5\nmatch on\nok\n");
  test::ProcessResult r =
      test::RunProbe("zvprobe-libraries", {"collection-dialog", Data(), "media", "5", script});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "saved: yes\n"));
  EXPECT_TRUE(Has(r.out, "stored: media_types null \"(1,5)\" \"\"\n")) << r.out;
  // As any SQLite client reads it: a text row.
  test::ProcessResult cli =
      test::RunProcess({"/usr/bin/env", "sqlite3", DBFile(),
                        "SELECT typeof(value1) || ' ' || value1 FROM condition WHERE field='media_types'"});
  EXPECT_EQ(cli.out, "text (1,5)\n") << cli.err;
  // Overwrites the script with the inserts, so the media rows are not inserted a second time. Of
  // the three, types 1 and 5 are in the collection and the picture, type 2, is left out.
  test::WriteFile(media, "show collection 5 all\n");
  r = test::RunProbe("zvprobe-libraries", {"media-list", Data(), media});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "row: 5 Clip"));
  EXPECT_TRUE(Has(r.out, "row: 2 Hymn"));
  EXPECT_FALSE(Has(r.out, "row: 1 Picture")) << r.out;
}

// On a real X display: rows inserted in the middle stack in list order,
// each row's controls in their order from the left, and a removed row
// leaves no gap.
TEST_F(CollectionDialog, XRowsStackInListOrderOnARealDisplay) {
  test::XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  // Must stay alive while the probe runs, as it directs the probe to the Xvfb display.
  test::XcbProbeEnv env(x.Display());
  const std::string script = FDir.file("rows.txt");
  // The second "insert 1" puts an empty row at place 2 and pushes the author rule to place 3.
  // Removing row 2 takes out the empty one, and the author rule moves from top 54 back to 27.
  test::WriteFile(script, "rule title 9 A\ninsert 1\nrule author 0 B\ninsert 1\nshow\nremove 2\nshow\nok\n");
  test::ProcessResult r =
      test::RunProbe("zvprobe-libraries", {"collection-dialog", Data(), "songs", "6", script});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The probe echoes its commands, so the output is split at the removal to tell the two layouts
  // apart.
  const size_t second = r.out.find("> remove 2");
  ASSERT_NE(second, std::string::npos) << r.out;
  const std::string before = r.out.substr(0, second), after = r.out.substr(second);
  for (const char* row : {"layout: 1 top=0 ", "layout: 2 top=27 ", "layout: 3 top=54 "})
    EXPECT_TRUE(Has(before, row)) << row << "\n" << r.out;
  EXPECT_TRUE(Has(after, "layout: 2 top=27 ")) << r.out;
  EXPECT_FALSE(Has(after, "layout: 3 ")) << r.out;
  EXPECT_TRUE(Has(r.out, "field=4+120 condition=128+120")) << r.out;
  // An empty row would not be stored even if it were still there, so this line proves only the
  // order of the rules; the removal itself is proved by the layout checks above.
  EXPECT_TRUE(Has(r.out, "stored: title 9 \"A\" \"\"\nstored: author 0 \"B\" \"\"\n")) << r.out;
}

}  // namespace
}  // namespace zv
