// Probe subcommand of the scripture selector:
//   scripture FOLDER SCRIPT
// drives a scripture selector over the translation files of FOLDER (the
// first translation shown). SCRIPT has one command a line:
//   type CELL TEXT      the locator's look-up of a typed cell (1 book, 3
//                       chapter, 5 verse, 7 through-verse)
//   select [REF, ...]   without references the locator's position, else
//                       the rows "Book C:V" or "Book C:V-T", the first focused
//   switch N            shows translation N
//   copy                puts the selected passages on a clipboard and prints it
//   delete              deletes the selected rows (answering Yes)
//   search WORD         shows the verses the search finds
// After each command: focus, selection, locator position and row count.
// Numbers are checked like typed input: a cell other than 1, 3, 5 or 7, a
// translation beyond 127 or a verse beyond 255 is an error.
// The settings and the word-width cache stay in the probe; the clipboard is
// the program's own.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "HX.Bibles.h"
#include "HX.Bitmap.h"
#include "HX.Clipboard.h"
#include "HX.DataSet.h"
#include "HX.Messages.h"
#include "HX.SQLite3Lib.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HX.WordWrapUtils.ICU.h"
#include "HX.WordWrapUtils.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

using C = ThxBibleConnections;

std::string Trim(const std::string& S) {
  const size_t a = S.find_first_not_of(' '), b = S.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : S.substr(a, b - a + 1);
}

class TScriptureProbe {
 public:
  explicit TScriptureProbe(const std::string& Folder) : FScratch("zvprobe-scripture") {
    ThxSQLite3Dependecies::CheckForErrors();
    RegisterFontTextMeasurer();
    CreateBibleTranslations(Folder, FScratch.Make("settings") + "/BibleSettings.ini", FScratch.Make("local"), false);
    int first = -1;
    for (int t = 0; t < BibleTranslations()->Count() && first < 0; ++t)
      if (BibleTranslations()->Items(t)) first = t;
    if (first < 0) throw probe::Error("no translation in " + Folder);
    FSelector = std::make_unique<ThxScriptureSelector>(nullptr);
    FSelector->SetBounds(0, 0, 480, 600);
    FSelector->SetLibraryID(first);
    FSelector->OnConfirmRemove = [](const std::u16string&, const std::u16string& Text) {
      std::printf("asked: %s\n", Utf16ToUtf8(Text).c_str());
      return true;
    };
    FSelector->HandleNeeded();
    FSelector->SetDataPath(FScratch.Make("data"));
    Drain();
  }
  ~TScriptureProbe() {
    FSelector.reset();
    FreeBibleTranslations();
    RegisterTextMeasurer(nullptr);
  }

  void Run(const std::string& Line) {
    std::istringstream in(Line);
    std::string command;
    in >> command;
    std::string rest;
    std::getline(in, rest);
    rest = Trim(rest);
    ThxDataSourceScripture& source = *FSelector->DataSourceScripture();
    if (command == "type") {
      const size_t space = rest.find(' ');
      const int cell = probe::ToIntIn(rest.substr(0, space), "cell", 1, 7);
      if (cell % 2 == 0)
        throw probe::Error("cell " + std::to_string(cell) + " is a separator (cells are 1, 3, 5, 7)");
      std::u16string text = Utf8ToUtf16(space == std::string::npos ? "" : rest.substr(space + 1));
      int caret = int(text.size());
      const bool found = source.LookUpValue(cell, text, caret);
      std::printf("found: %d\ntext: %s\ncaret: %d\n", found ? 1 : 0, Utf16ToUtf8(text).c_str(), caret);
    } else if (command == "select") {
      if (rest.empty()) {
        source.SelectBibleIDRec(source.LookupBibleIDRec());
      } else {
        FSelector->ClearSelection();
        bool first = true;
        std::istringstream refs(rest);
        for (std::string ref; std::getline(refs, ref, ',');) SelectReference(Trim(ref), first);
      }
    } else if (command == "switch") {
      FSelector->SetLibraryID(probe::ToIntIn(rest, "translation", 0, 127));
      FSelector->RefreshData();
    } else if (command == "copy") {
      FSelector->CopyScriptureToClipboard();
      // Read back from the program's clipboard (Qt's, on X the server's),
      // as a paste elsewhere reads it.
      std::string text = Utf16ToUtf8(ThxClipboard::Create()->GetAsString(DataTypeText));
      for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "|");
      std::printf("clipboard: %s\n", text.c_str());
    } else if (command == "delete") {
      const int before = FSelector->Count();
      std::printf("can delete: %d\n", FSelector->CanDelete() ? 1 : 0);
      FSelector->DeleteSelected();
      Drain();
      std::printf("deleted: %d\n", before - FSelector->Count());
    } else if (command == "search") {
      FSelector->SetSearchText(Utf8ToUtf16(rest), 0);
      FSelector->RefreshSearch();
      Drain();
      std::printf("hits: %d\n", FSelector->Count());
      for (int i = 1; i <= FSelector->Count(); ++i) std::printf("  hit: %s\n", Row(i).c_str());
    } else {
      throw probe::Error("unknown command: " + command);
    }
    Drain();
    Print();
  }

 private:
  void Drain() { probe::DrainSelector(*FSelector); }
  std::string Field(int Index, const std::u16string& Name) {
    ThxDataSet data;
    if (!FSelector->DataSource()->PrepareRowData(Index, {Name}, data)) return "?";
    return Utf16ToUtf8(data.FieldByName(Name)->AsString());
  }
  std::string Row(int Index) { return Field(Index, u"translation") + " " + Field(Index, u"reference"); }
  int Find(const std::string& Reference) {
    for (int i = 1; i <= FSelector->Count(); ++i)
      if (Field(i, u"reference") == Reference) return i;
    throw probe::Error("no row " + Reference);
  }
  void SelectReference(const std::string& Ref, bool& First) {
    const size_t colon = Ref.rfind(':'), dash = Ref.find('-', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos) throw probe::Error("REF is \"Book C:V[-T]\"");
    const std::string head = Ref.substr(0, colon + 1);
    const int from = probe::ToIntIn(Ref.substr(colon + 1, dash - colon - 1), "verse", 1, 255);
    const int to = dash == std::string::npos ? from : probe::ToIntIn(Ref.substr(dash + 1), "through-verse", from, 255);
    for (int v = from; v <= to; ++v) {
      const int index = Find(head + std::to_string(v));
      if (First) FSelector->SetSelectedIndex(index);
      FSelector->SetSelected(index, true);
      First = false;
    }
  }
  void Print() {
    const int focus = FSelector->ItemIndex();
    std::printf("focus: %s\n", focus > 0 ? Row(focus).c_str() : "-");
    std::string selection;
    for (int i = 1; i <= FSelector->Count(); ++i)
      if (FSelector->GetSelected(i)) selection += (selection.empty() ? "" : ", ") + Row(i);
    std::printf("selection: %s\n", selection.c_str());
    const ThxBibleIDRec& r = FSelector->DataSourceScripture()->LookupBibleIDRec();
    std::printf("locator: translation %d book %d chapter %d verse %d thru %d\n", int(r.Translation), int(r.BookNo),
                int(r.ChapterNo), int(r.VerseNo), int(r.ThruVerse));
    std::printf("overflow: %zu\ncount: %d\n", FSelector->OverflowSelections().size(), FSelector->Count());
  }

  probe::ScratchFolder FScratch;
  std::unique_ptr<ThxScriptureSelector> FSelector;
};

int ScriptureCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "scripture FOLDER SCRIPT");
  std::ifstream script(args[1]);
  if (!script) throw probe::Error("cannot read " + args[1]);
  probe::TProgram program;
  TScriptureProbe probe(args[0]);
  for (std::string line; std::getline(script, line);) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    probe.Run(line);
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("scripture", "FOLDER SCRIPT (type CELL TEXT, select [REF, ...], switch N, copy, delete, search WORD)",
                 ScriptureCommand);

}  // namespace zv
