// The profile manager and its edit dialog, run from a script.
//
//   profiles HOME SCRIPT
//       the manager over the profiles of the file manager under HOME; each
//       line of SCRIPT ("#" starts a comment) is echoed as "> line", then
//       what it showed ("warning: ..." for every box, one line) and the
//       list ("row: NAME LOCATION OPTIONS", " *" on the active row). Lines:
//         new NAME LOCATION new|existing   New, the dialog filled and OK
//         edit NAME NEWNAME [OPTIONS]      Edit... on NAME, the dialog
//                                          filled and OK
//         rename OLD NEW                   the name edited in the list
//         delete NAME                      the minus button, answered Yes
//         switch NAME                      Switch To on NAME
//         close                            the manager closes: "load: NAME
//                                          result N" or "load: none", then
//                                          the profiles menu ("menu: NAME",
//                                          " *" on the checked item)
//       A dialog whose OK is refused is cancelled. The manager and its
//       dialogs are the program's, on the program's start-up with HOME as
//       its home; each box is the program's message box, clicked Yes where
//       it has a Yes button, else its default button.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.DataSet.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.Edit.VCL.h"
#include "ZV.FileMgr.h"
#include "ZVctrl.ProfileSelector.VCL.h"
#include "ZVform.ProfileEdit.VCL.h"
#include "ZVform.ProfileMgr.VCL.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"
#include "zvprobe_lists.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

using probe::Args;
using probe::Error;

std::string OneLine(const std::u16string& Text) {
  std::string out;
  for (char c : Utf16ToUtf8(Text)) out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string() : std::string(1, c);
  return out;
}

std::vector<std::string> Words(const std::string& Line) {
  std::istringstream in(Line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

void PrintRows(TForm_ProfileMgr& Mgr) {
  probe::DrainSelector(*Mgr.ProfileSelector);
  TzvProfileRows* rows = Mgr.ProfileSelector->DataSourceProfiles()->Rows();
  if (!rows) return;
  for (const TzvProfileRow& row : rows->Rows)
    std::printf("row: %s %s %s%s\n", row.Rec.Name.c_str(), row.Rec.DataInstPath.c_str(), row.Rec.Options.c_str(),
                row.Active ? " *" : "");
}

bool Select(TForm_ProfileMgr& Mgr, const std::string& Name) {
  probe::DrainSelector(*Mgr.ProfileSelector);
  TzvProfileRows* rows = Mgr.ProfileSelector->DataSourceProfiles()->Rows();
  for (size_t i = 0; rows && i < rows->Rows.size(); ++i)
    if (rows->Rows[i].Rec.Name == Name) {
      Mgr.ProfileSelector->ClearSelection();
      Mgr.ProfileSelector->SetSelectedIndex(int(i) + 1);
      Mgr.ProfileSelectorSelChange();
      return true;
    }
  std::printf("error: no profile %s in the list\n", Name.c_str());
  return false;
}

// The next edit dialog gets Fill, then OK (Cancel when OK is refused).
void AnswerEdit(std::function<void(TForm_ProfileEdit&)> Fill) {
  TForm_ProfileEdit::SetShownHook([Fill](TForm_ProfileEdit& Dialog) {
    Fill(Dialog);
    if (!Dialog.Button_OKClick()) Dialog.SetModalResult(mrCancel);
  });
}

void PrintMenu(TzvFileMgr& Files) {
  const std::string active = Utf16ToUtf8(FoldCase(Utf8ToUtf16(Files.ActiveProfileName())));
  for (const std::string& name : TzvProfilesMgr(&Files).GetProfilesList())
    std::printf("menu: %s%s\n", name.c_str(), Utf16ToUtf8(FoldCase(Utf8ToUtf16(name))) == active ? " *" : "");
}

int ProfilesCommand(const Args& args) {
  probe::NeedArgs(args, 2, "profiles HOME SCRIPT");
  std::ifstream script(args[1]);
  if (!script) throw Error("cannot read " + args[1]);
  probe::TProgram program({.Home = args[0]});
  // Every box written down on one line; a question is answered Yes.
  probe::TMessageBoxes boxes;
  boxes.OnShown = [](const probe::TShownBox& Box) { std::printf("warning: %s\n", OneLine(Box.Msg).c_str()); };
  struct Unregister {
    ~Unregister() { TForm_ProfileEdit::SetShownHook(nullptr); }
  } unregister;

  TzvFileMgr& files = FileMgr();
  std::printf("active: %s\n", files.ActiveProfileName().c_str());
  auto mgr = std::make_unique<TForm_ProfileMgr>(nullptr);
  PrintRows(*mgr);
  for (std::string line; std::getline(script, line);) {
    const std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    boxes.Answers.assign(16, mrYes);
    if (w[0] == "new" && w.size() == 4) {
      AnswerEdit([w](TForm_ProfileEdit& D) {
        D.Edit_Name->SetText(Utf8ToUtf16(w[1]));
        D.SetType(w[3] == "existing" ? TForm_ProfileEdit::ptExisting : TForm_ProfileEdit::ptNew);
        D.SetLocation(w[2]);
      });
      mgr->EditProfile(true);
    } else if (w[0] == "edit" && (w.size() == 3 || w.size() == 4)) {
      if (!Select(*mgr, w[1])) continue;
      AnswerEdit([w](TForm_ProfileEdit& D) {
        D.Edit_Name->SetText(Utf8ToUtf16(w[2]));
        if (w.size() == 4) D.SetOptionsName(w[3]);
      });
      mgr->EditProfile(false);
    } else if (w[0] == "rename" && w.size() == 3) {
      if (!Select(*mgr, w[1])) continue;
      ThxDataSet data;
      data.AddField(u"name", dtStr);
      data.AddRecord();
      data.FieldByName(u"name")->SetAsString(Utf8ToUtf16(w[2]));
      const int64_t row = mgr->ProfileSelector->SelectedRows().at(0).RowID;
      std::printf("renamed: %s\n", mgr->ProfileSelector->DataSourceProfiles()->SaveEditedRow(data, row) ? "true" : "false");
      mgr->ProfileSelector->RefreshData();
    } else if (w[0] == "delete" && w.size() == 2) {
      if (!Select(*mgr, w[1])) continue;
      mgr->SpeedButton_DeleteProfileClick();
    } else if (w[0] == "switch" && w.size() == 2) {
      if (!Select(*mgr, w[1])) continue;
      mgr->Button_SwitchToClick();
    } else if (w[0] == "close" && w.size() == 1) {
      const std::string wanted = mgr->ProfileSelector->ActiveProfile();
      const int result = mgr->FormClose();
      if (result < 0)
        std::printf("load: none\n");
      else
        std::printf("load: %s result %d\n", wanted.c_str(), result);
      std::printf("active: %s\n", files.ActiveProfileName().c_str());
      PrintMenu(files);
      mgr = std::make_unique<TForm_ProfileMgr>(nullptr);
      continue;
    } else {
      throw Error("bad script line: " + line);
    }
    PrintRows(*mgr);
  }
  mgr.reset();
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("profiles", "HOME SCRIPT", ProfilesCommand);

}  // namespace zv
