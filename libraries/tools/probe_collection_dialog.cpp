// Probe subcommand of the smart collection dialogs.
//
// collection-dialog DATADIR KIND ID SCRIPT: the dialog of the library KIND
// (songs, scripture, media, presentations, themes) for collection ID of
// the profile data folder DATADIR, loaded as on show and driven by a
// script, one command a line, each echoed ("> line") before its effect:
//   rule F C V1 [V2]   fills the first empty rule row, or a new last one:
//                      field name F, condition code C, the values
//   remove N           the remove button of rule row N (from 1)
//   match on|off       the "Match" check box
//   any | all          the All/Any choice
//   name TEXT          the collection's name
//   types all|1,5      the media types menu: "all", or a click on each
//                      type of the list not yet checked
//   translations ABBR,... | all
//                      the translations menu, the same way
//   rows               the rule rows
//   insert N           the insert button of rule row N
//   show               shows the dialog (not modally) and prints each
//                      row's place: "layout: N top=T height=H field=L+W
//                      condition=L+W edit1=L+W[ edit2=L+W]"
//   ok                 OK: "saved: yes|no" (a failure prints its message),
//                      then the stored rows
// The dialog's rows are printed once after loading: "title:", "match:",
// "name:", "rule: FIELD CONDITION V1 V2" (the texts in double quotes) and
// "extra:" for the scripture and media restriction; stored rows as
// "stored: FIELD CONDITION V1 V2" (CONDITION "null" for none).
#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZVform.BaseCollections.VCL.h"
#include "probe_listscript.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

std::string Quoted(const std::u16string& Text) { return "\"" + Utf16ToUtf8(Text) + "\""; }

ThxLibraryResourceType KindOf(const std::string& Kind) {
  if (Kind == "songs") return lrtSongs;
  if (Kind == "scripture") return lrtScriptures;
  if (Kind == "media") return lrtMedia;
  if (Kind == "presentations") return lrtPresentations;
  if (Kind == "themes") return lrtThemes;
  throw probe::Error("unknown kind: " + Kind + " (songs, scripture, media, presentations, themes)");
}

void PrintRows(TForm_BaseCollections& Form) {
  for (ThxConditionPanel* panel : Form.ConditionPanels()) {
    ThxStoredCondition stored;
    const bool kept = panel->StoredValues(stored);
    const ThxCollectionFieldItem* field = panel->Field();
    std::printf("rule: %s %d %s %s%s\n", field ? Utf16ToUtf8(field->FieldName).c_str() : "-",
                panel->ConditionCode(), Quoted(panel->Edit1->Text()).c_str(),
                Quoted(panel->Edit2->Text()).c_str(), kept ? "" : " (empty)");
  }
  if (auto* media = dynamic_cast<TForm_MediaCollection*>(&Form))
    std::printf("extra: %s %s\n", Quoted(media->MediaTypes()).c_str(),
                Quoted(media->MediaTypesText()).c_str());
  if (auto* scripture = dynamic_cast<TForm_ScriptureCollection*>(&Form))
    std::printf("extra: %s\n", Quoted(scripture->TranslationsText()).c_str());
}

std::string Place(ThxControl* Control) {
  return std::to_string(Control->Left()) + "+" + std::to_string(Control->Width());
}

void PrintLayout(TForm_BaseCollections& Form) {
  int n = 0;
  for (ThxConditionPanel* panel : Form.ConditionPanels()) {
    std::printf("layout: %d top=%d height=%d field=%s condition=%s edit1=%s%s\n", ++n, panel->Top(),
                panel->Height(), Place(panel->ComboBoxFlds).c_str(), Place(panel->ComboBoxCond).c_str(),
                Place(panel->Edit1).c_str(),
                panel->Edit2->Visible() ? (" edit2=" + Place(panel->Edit2)).c_str() : "");
  }
}

void PrintStored(const std::string& DataPath, int64_t CollectionID) {
  ThxSQLDB db(AddPathDelimiter(DataPath) + DatabaseFileName(ldbCollections), u"");
  const std::u16string id = Utf8ToUtf16(std::to_string(CollectionID));
  std::unique_ptr<ThxDataSet> main = db.ExecSQLResultTable(
      u"SELECT collection.name, detail.use_rules, detail.match_type FROM collection LEFT JOIN detail ON "
      u"collection_id=collection.rowid WHERE collection.rowid=" +
      id);
  if (main && main->First())
    std::printf("stored_collection: %s use_rules=%s match_type=%s\n",
                Quoted(main->FieldByName(u"name")->AsString()).c_str(),
                Utf16ToUtf8(main->FieldByName(u"use_rules")->AsString()).c_str(),
                Utf16ToUtf8(main->FieldByName(u"match_type")->AsString()).c_str());
  std::unique_ptr<ThxDataSet> rows = db.ExecSQLResultTable(
      u"SELECT field, condition, value1, value2 FROM condition JOIN detail ON "
      u"detail.rowid=condition.detail_id "
      u"WHERE detail.collection_id=" +
      id + u" ORDER BY condition.rowid");
  for (bool more = rows && rows->First(); more; more = rows->Next()) {
    ThxField* condition = rows->FieldByName(u"condition");
    std::printf("stored: %s %s %s %s\n", Utf16ToUtf8(rows->FieldByName(u"field")->AsString()).c_str(),
                condition->IsNull() ? "null" : Utf16ToUtf8(condition->AsString()).c_str(),
                Quoted(rows->FieldByName(u"value1")->AsString()).c_str(),
                Quoted(rows->FieldByName(u"value2")->AsString()).c_str());
  }
}

ThxConditionPanel* FreeRow(TForm_BaseCollections& Form) {
  for (ThxConditionPanel* panel : Form.ConditionPanels()) {
    ThxStoredCondition stored;
    if (!panel->StoredValues(stored)) return panel;
  }
  return Form.AddConditionPanel(Form.ConditionPanels().empty() ? nullptr : Form.ConditionPanels().back());
}

void Rule(TForm_BaseCollections& Form, std::istringstream& Words) {
  std::string field, condition, value1, value2;
  if (!(Words >> field >> condition >> value1)) throw probe::Error("rule F C V1 [V2]");
  Words >> value2;
  const int index = Form.CollectionData().IndexOfField(Utf8ToUtf16(field));
  if (index < 0) throw probe::Error("no rule field " + field);
  ThxConditionPanel* row = FreeRow(Form);
  row->ChooseField(index);
  const int code = probe::ToInt<int>(condition, "condition");
  const int at = row->ComboBoxCond->Items().IndexOf(ThxCollectionRules::ConditionToString(code));
  if (at < 0) throw probe::Error("condition " + condition + " is not offered for " + field);
  row->ChooseCondition(at);
  row->Edit1->SetText(Utf8ToUtf16(value1));
  row->Edit2->SetText(Utf8ToUtf16(value2));
}

// Clicks each listed item of a menu that is not checked yet; "all" the
// first item.
template <typename Menu, typename Click>
void ClickMenu(const std::string& List, Menu menu, Click click, bool ByCaption) {
  const auto items = menu();
  if (List == "all") {
    if (!items[0].Checked) click(items[0].Tag);
    return;
  }
  std::istringstream in(List);
  for (std::string part; std::getline(in, part, ',');) {
    bool found = false;
    for (const ThxCollectionMenuItem& item : menu()) {
      const std::u16string key = ByCaption ? item.Caption.substr(0, item.Caption.find(u'\t'))
                                           : Utf8ToUtf16(std::to_string(item.Tag));
      if (item.Tag < 0 || item.Tag == 255 || key != Utf8ToUtf16(part)) continue;
      if (!item.Checked) click(item.Tag);
      found = true;
      break;
    }
    if (!found) throw probe::Error("no menu item " + part);
  }
}

int CollectionDialogCommand(const probe::Args& args) {
  probe::NeedArgs(args, 4, "DATADIR KIND ID SCRIPT");
  const ThxLibraryResourceType kind = KindOf(args[1]);
  const int64_t id = probe::ToInt(args[2], "collection id");
  std::ifstream script(args[3]);
  if (!script) throw probe::Error("cannot read " + args[3]);
  probe::TProgram program;
  probe::TListBoxes boxes;
  std::unique_ptr<TForm_BaseCollections> form = CreateCollectionDialog(nullptr, args[0], kind, id);
  form->SetBusyTimeoutMs(200);
  form->LoadCollection();
  std::printf("title: %s\ncaption: %s\nfound: %s\nname: %s\nmatch: %s %s\n",
              Utf16ToUtf8(form->Label_Title->Caption()).c_str(),
              form->Widget()->windowTitle().toStdString().c_str(), form->Loaded() ? "yes" : "no",
              Quoted(form->Edit_Name->Text()).c_str(), form->CheckBox_Match->Checked() ? "on" : "off",
              form->ComboBox_AllAny->ItemIndex() > 0 ? "any" : "all");
  PrintRows(*form);
  for (std::string line; std::getline(script, line);) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command) || command[0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    if (command == "rule") {
      Rule(*form, words);
    } else if (command == "remove") {
      std::string n;
      words >> n;
      const int64_t row = probe::ToInt(n, "row");
      if (row < 1 || row > int64_t(form->ConditionPanels().size())) throw probe::Error("no rule row " + n);
      form->ConditionPanels()[size_t(row - 1)]->RemoveClick();
      QCoreApplication::processEvents();
    } else if (command == "match") {
      std::string on;
      words >> on;
      form->CheckBox_Match->SetChecked(on == "on");
      form->MatchClick();
    } else if (command == "any" || command == "all") {
      form->ComboBox_AllAny->SetItemIndex(command == "any" ? 1 : 0);
    } else if (command == "name") {
      form->Edit_Name->SetText(Utf8ToUtf16(probe::Rest(words)));
    } else if (command == "types") {
      auto* media = dynamic_cast<TForm_MediaCollection*>(form.get());
      if (!media) throw probe::Error("types: not a media collection");
      std::string list;
      words >> list;
      ClickMenu(
          list, [media] { return media->MediaTypeMenu(); }, [media](int32_t t) { media->MediaTypeClick(t); },
          false);
    } else if (command == "translations") {
      auto* scripture = dynamic_cast<TForm_ScriptureCollection*>(form.get());
      if (!scripture) throw probe::Error("translations: not a scripture collection");
      std::string list;
      words >> list;
      ClickMenu(
          list, [scripture] { return scripture->TranslationMenu(); },
          [scripture](int32_t t) { scripture->TranslationClick(t); }, true);
    } else if (command == "insert") {
      std::string n;
      words >> n;
      const int64_t row = probe::ToInt(n, "row");
      if (row < 1 || row > int64_t(form->ConditionPanels().size())) throw probe::Error("no rule row " + n);
      form->ConditionPanels()[size_t(row - 1)]->InsertButton->Click();
      QCoreApplication::processEvents();
    } else if (command == "show") {
      form->Show();
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      PrintLayout(*form);
    } else if (command == "rows") {
      PrintRows(*form);
    } else if (command == "ok") {
      std::printf("saved: %s\n", form->OKClick() ? "yes" : "no");
      PrintStored(args[0], id);
    } else {
      throw probe::Error("unknown command: " + command);
    }
  }
  return 0;
}

ZV_PROBE_COMMAND("collection-dialog",
                 "DATADIR KIND ID SCRIPT (rule F C V1 [V2], remove N, match on|off, any|all, name TEXT, "
                 "types all|1,5, translations all|ABBR,..., rows, insert N, show, ok)",
                 CollectionDialogCommand);

}  // namespace
}  // namespace zv
