// What the outline tests and the editor probe share: the program's
// services (the show start-up over a transitions folder of its own, the
// stand-in default themes, the storage tests' token store, the Qt
// application, the editor start-up), a package file's presentation, the
// fixture presentations, an outline bound to one on a real undo manager,
// the dump of paragraphs and element texts, and the script steps.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HX.AdvEditInputManager.h"
#include "HX.Files.h"
#include "HX.Messages.h"
#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.UndoStack.h"
#include "ZV.EditorStartup.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsFile.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ShowController.h"
#include "ZV.ShowStandIns.h"
#include "ZV.ShowStartup.h"
#include "ZV.SlideElementText.h"
#include "ZV.SongLabels.h"
#include "ZV.SongSelectParser2.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "test_app.h"
#include "../../storage/tests/token_rows_double.h"

namespace zv {
// The host sends key and mouse messages straight to Perform, so the modifiers have to be put in
// place by hand. TOutlineHost::Run sets them here before such a message and sets them back to 0
// after it.
void SetKeyboardShiftState(TShiftState State);
}

namespace zv::outlinetest {

// The members are built in the order they are declared: FTransitions must stay ahead of FStartup,
// whose initialiser reads it, and the constructor body with its registrations runs once all of
// them exist.
class TServices {
 public:
  static TServices& Get() {
    // Allocated once and not deleted, so no destructor of these services runs at exit. What has to
    // be tidied up then is registered with atexit instead.
    static TServices* services = new TServices;
    return *services;
  }

 private:
  TServices()
      : FTransitions(MakeTransitions()), FStartup({FTransitions, std::string(ZV_DEFAULT_PRESET_FILE)}) {
    test::EnsureApp();
    // English labels: a label's kind is its first word.
    auto kind = [](const std::u16string& Label) {
      // "Verse 2" is cut at its first space and gives VERSE; "Chorus" has no space, so the whole
      // word is taken and gives CHORUS. Only a to z are raised, and an empty label gives an empty
      // kind, equal to that of another empty label.
      std::u16string word = Label.substr(0, Label.find(u' '));
      for (char16_t& c : word)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      return word;
    };
    // Both functions hold kind by value, because they are called after the constructor and its
    // locals are gone.
    RegisterLabelKindFunctions(
        {[kind](const std::u16string& A, const std::u16string& B) { return kind(A) == kind(B); }, kind});
    TzvLabelInfos table;
    // Colours that read in the painted pictures: background, text, then
    // the dark interface's pair.
    table.AddLabelInfo(u"Verse", 0xF5E3C8, 0x602000, 0x604020, 0xF5E3C8, u"86");
    table.AddLabelInfo(u"Chorus", 0xC8E6FF, 0x004080, 0x204060, 0xC8E6FF, u"67");
    table.AddLabelInfo(u"Bridge", 0xD0F0D0, 0x205020, 0x306030, 0xD0F0D0, u"66");
    table.AddLabelInfo(u"Slide", 0xE0E0E0, 0x303030, 0x404040, 0xE0E0E0, u"");
    table.AddLabelInfo(u"<empty>", clNone, 0, clNone, 0, u"");
    LabelInfos().TakeList(table);
    RegisterRTFSongLabelTest(
        [](const std::u16string& Text, bool AllowGeneric) { return IsSongLabelText(Text, AllowGeneric); });
    // The song-service parser is looked for in a folder of this run only:
    // without one there, pasted lyrics are cut by blank lines.
    ThxSongSelectParserLib::SetExtensionsFolder(ExtensionsFolder());
    // Exit handlers run last registered first, so the parser is finalised before the folder
    // removals registered by the MakeTransitions calls made earlier in this constructor.
    std::atexit([] { FinalizeSongSelectParserLib(); });
  }

 public:
  // Where the tests put a parser library (empty unless a test does).
  static std::string ExtensionsFolder() {
    // The parent of the transitions folder is this run's own folder, so a pid of 42 gives
    // zv-outline-42/extensions under the temporary directory. It is removed at exit together with
    // the transitions.
    const std::string folder = std::filesystem::path(MakeTransitions()).parent_path().string() + "/extensions";
    std::filesystem::create_directories(folder);
    return folder;
  }

 private:
  static std::string MakeTransitions() {
    // The process id keeps test programs that run at the same time out of each other's folders.
    // The string is built before the handler below is registered, so at exit the handler still
    // finds it alive.
    static std::string dir =
        (std::filesystem::temp_directory_path() / ("zv-outline-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir + "/transitions");
    // The services live to the end of the program; their folder goes then.
    std::atexit([] {
      // With an error_code the removal reports failure through the variable and not by raising,
      // which an exit handler must not do. A folder that is already gone counts as nothing to
      // remove.
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
    return dir + "/transitions";
  }
  std::string FTransitions;
  ThxShowStartup FStartup;
  test::ThxShowStandIns FStandIns;
  // Package presentations read and write their tokens through it.
  test::TokenRowsDouble FTokens;
  ThxEditorStartup FEditor;
};

inline void SetElementText(ThxSlideElement* Element, const std::u16string& Text) {
  // The text is replaced under its lock and the formatting is invalidated after the lock is
  // released. The element is not told of the change: for an element an outline already shows, the
  // caller also calls Changed() before it refreshes.
  ThxTextResource* resource = Element->TextResource();
  if (!resource) throw std::runtime_error("element without text");
  TaeTextData& data = resource->LockTextData();
  data.SetText(Text);
  resource->UnLockTextData();
  resource->InvalidateFormatting();
}

inline ThxSlideElement* AddTextElement(ThxSlide* Slide, const std::u16string& UID,
                                       const std::u16string& Text) {
  ThxSlideElement* element = Slide->CreateElement(etText, -1);
  element->SetUID(UID);
  // The text resource has to be on the foreground painter before SetElementText runs, since that
  // raises for an element without one.
  element->ForegroundPainter()->SetResource(new ThxTextResource(CreateUID()));
  SetElementText(element, Text);
  return element;
}

// Slide 1: TITLE, SUBTITLE and CONTENT_PRESENTATION; slide 2: TITLE only.
inline void FillDemoPresentation(ThxPresentation& P) {
  // In an outline in edit mode this gives paragraphs 0 to 3 for the first slide, as the line break
  // in the content makes two of them, and paragraph 4 for the second. The tests' paragraph numbers
  // rest on this layout.
  ThxSlide* first = P.CreateSlide();
  AddTextElement(first, u"TITLE", u"Welcome");
  AddTextElement(first, u"SUBTITLE", u"Morning service");
  AddTextElement(first, u"CONTENT_PRESENTATION", u"Notices\r\nCoffee after");
  ThxSlide* second = P.CreateSlide();
  AddTextElement(second, u"TITLE", u"Only a title");
}

// The presentation an outline script starts from: "song ROWID" of a data
// folder, "demo pres" or "demo empty".
inline ThxPresentation* LoadFixture(ThxPresentationList& List, const std::string& Source,
                                    const std::string& Arg, const std::string& DataDir) {
  // A source other than "song" gives a new presentation, and an argument other than "pres" leaves
  // it without slides. For a song, std::stoll raises when the row id is no number. List receives
  // the result in both cases.
  if (Source == "song") {
    ThxPresentation* theme = GetDefaultThemeForType(ptSong);
    ThxPresentation* song =
        ThxPresentationsLoader::SongToPresentation(nullptr, &List, DataDir, std::stoll(Arg), nullptr, theme);
    if (!song) throw std::runtime_error("no song with row id " + Arg);
    return song;
  }
  ThxPresentation* p = List.CreatePresentation(ptPresentation);
  if (Arg == "pres") FillDemoPresentation(*p);
  return p;
}

// The presentation of a package file (".zvpx"), read through a working
// folder of the package that lives, and is removed, with this object.
class TPackageSource {
 public:
  TPackageSource() : FFileMgr(TzvFileMgr::CreateQuick(7)) {
    FFileMgr->SetSilentMode(true);
    FFileMgr->SetIgnoreDBVer(true);
    FPackage.SetCleanUpOnClose(true);
  }
  // The body closes the package while the file manager still exists. The members go after it in
  // reverse order, the package before the manager, so FFileMgr should stay declared first.
  ~TPackageSource() { FPackage.Close(); }
  TPackageSource(const TPackageSource&) = delete;
  TPackageSource& operator=(const TPackageSource&) = delete;

  // Owned by List; raises for a file that is no package or holds no
  // presentation this program may open.
  ThxPresentation* Load(ThxPresentationList& List, const std::string& FileName) {
    // This check comes before Open so that a file with the right ending but other content gets a
    // message of its own, which the packaging test looks for in the probe's error output.
    if (!ThxPresentationFile::IsValidFile(FileName, ".zvpx"))
      throw std::runtime_error("not a presentation package: " + FileName);
    // The package is opened into a new folder of the file manager. An opened package without its
    // database file is refused with the same message as one that does not open.
    if (!FPackage.Open(FileName, FFileMgr->GetNewPresentationDir()) || !FileExists(FPackage.DBFileName()))
      throw std::runtime_error("cannot open " + FileName);
    // No separator is put between the location and "media/", so Location() has to end with one.
    ThxPresentation* p = ThxPresentationsLoader::DBFileToPresentation(
        FFileMgr.get(), FPackage.DBFileName(), &List, nullptr, nullptr,
        Utf8ToUtf16(FPackage.Location() + "media/"), u"", 0, false);
    if (!p) throw std::runtime_error("no presentation in " + FileName);
    return p;
  }

  TzvFileMgr& FileMgr() { return *FFileMgr; }

 private:
  std::unique_ptr<TzvFileMgr> FFileMgr;
  ThxPresentationFile FPackage;
};

// Keeps a text on one line of the dump: a paragraph separator or a line feed becomes a backslash
// and an n, and a carriage return is dropped, so a CR LF pair gives one mark and not two. Quotes
// and backslashes stay as they are.
inline std::string Escape(const std::u16string& Text) {
  std::string out;
  for (char16_t c : Text) {
    if (c == 0x2029 || c == u'\n')
      out += "\\n";
    else if (c == u'\r')
      continue;
    else
      out += Utf16ToUtf8(std::u16string(1, c));
  }
  return out;
}

// Breaks at the end are removed, so a paragraph with its separator compares equal to a last one
// without it, and a paragraph of only a separator gives an empty string. Breaks inside the text
// stay visible through Escape.
inline std::string ParagraphText(const TaeRawParagraph& P) {
  std::u16string text = P.Text();
  while (!text.empty() && (text.back() == 0x2029 || text.back() == u'\n' || text.back() == u'\r'))
    text.pop_back();
  return Escape(text);
}

// The paragraph table, the slides and every element's text.
inline std::string Dump(ThxOutlineEdit& Edit) {
  // Tests compare whole dumps and search them for pieces such as TITLE: [300] "Only a title", and
  // the packaging test sets the probe's output against this one. A change of spacing or order here
  // changes what those tests must expect.
  std::ostringstream out;
  const TaeTextData& data = Edit.TextData();
  out << "paragraphs: " << data.ParagraphCount() << " slides: " << Edit.SlideCount()
      << " caret: " << Edit.ActiveParaIndex() << "\n";
  for (int i = 0; i < data.ParagraphCount(); ++i) {
    const TaeRawParagraph& p = data.Paragraph(i);
    const TaeParagraphAttributes& a = p.ReadParagraphAttributes();
    out << i << " uid=" << Utf16ToUtf8(p.UID()) << " uid2=" << Utf16ToUtf8(p.UID2())
        << " style=" << a.TemplateStyle() << " level=" << a.ListLevel()
        << " title=" << (p.TitleFlag() ? 1 : 0) << " ohidden=" << (p.OutlineHidden() ? 1 : 0)
        << " whidden=" << (p.WYSIWYGHidden() ? 1 : 0) << " rev=" << p.Rev() << " text=\"" << ParagraphText(p)
        << "\"\n";
  }
  out << "slides:\n";
  // Without a presentation the dump ends after the "slides:" line.
  if (ThxPresentation* pres = Edit.Presentation()) {
    out << "active: " << Edit.ActiveSlideIndex() << " current: " << pres->CurrentSlideNum() << " selected:";
    for (int s = 0; s < pres->SlideList().Count(); ++s)
      if (pres->SlideList().Items(s)->Selected()) out << " " << s;
    out << "\n";
    ThxSlideList& slides = pres->SlideList();
    for (int s = 0; s < slides.Count(); ++s) {
      ThxSlide* slide = slides.Items(s);
      out << "slide " << s << " uid=" << Utf16ToUtf8(slide->UID()) << "\n";
      for (int e = 0; e < slide->ElementCount(); ++e) {
        ThxSlideElement* element = slide->Elements(e);
        // Elements without text are left out of the dump, so a missing line can mean either no
        // such element or one that holds no text.
        ThxTextResource* resource = element->HasText() ? element->TextResource() : nullptr;
        if (!resource) continue;
        // The element's styles take the presentation's lock, which comes
        // before the text's.
        const bool hidden = element->Hidden();
        TaeTextData& text = resource->LockTextData();
        out << "  " << Utf16ToUtf8(element->UID()) << (hidden ? " (hidden)" : "") << ":";
        for (int i = 0; i < text.ParagraphCount(); ++i)
          out << " [" << text.Paragraph(i).ReadParagraphAttributes().TemplateStyle() << "] \""
              << ParagraphText(text.Paragraph(i)) << "\"";
        resource->UnLockTextData();
        out << "\n";
      }
    }
  }
  return out.str();
}

// An outline bound to a presentation, both on one undo manager.
class TOutlineHost {
 public:
  TOutlineHost(bool Selector) {
    // The services come first, before the control is created and before a presentation is loaded
    // by a caller that builds its host first.
    TServices::Get();
    Edit = std::make_unique<ThxOutlineEdit>(nullptr);
    TFont font;
    font.Name = u"Liberation Sans";
    font.Height = -13;
    Edit->SetFont(font);
    Edit->SetBounds(0, 0, 400, 600);
    // The mode has to be set before Bind, which chooses by it between a copy of the source and the
    // source itself.
    Edit->SetSelectorMode(Selector);
    Edit->HandleNeeded();
    // The size message is sent by hand, after HandleNeeded, with the client size the bounds gave,
    // so that the outline has a width to lay out its text in.
    Edit->Perform(WM_SIZE, 0, MakeLParamPoint(Edit->ClientWidth(), Edit->ClientHeight()));
    Manager.AddUndoObject(Edit.get());
  }
  ~TOutlineHost() {
    // Both objects leave the manager while they still exist. In selector mode Bound is the copy
    // the outline made for itself, so it has to be removed before Edit is reset.
    Manager.RemoveUndoObject(Edit.get());
    if (Bound) Manager.RemoveUndoObject(Bound);
    // As the editor does when it closes (ClearAndKill): the stack's actions
    // hold slides and texts that hold the stack, a cycle only clearing it
    // breaks.
    Manager.UndoStack()->Clear();
    Edit.reset();
  }

  // In selector mode Bound is the copy that LoadFromPresentation returns, in edit mode it is
  // Source. Tests that look at what the outline shows therefore go through Bound or
  // Edit->Presentation(). A test that loads a second time exchanges Bound on the manager itself.
  void Bind(ThxPresentation* Source) {
    if (Edit->SelectorMode()) {
      Bound = Edit->LoadFromPresentation(Source, true);
    } else {
      Bound = Source;
      Edit->SetPresentation(Source);
    }
    Manager.AddUndoObject(Bound);
  }

  // The first paragraph of slide S's run, hidden ones included.
  int SlideRunStart(int S) {
    // The index of a slide may lie behind hidden paragraphs of the same slide, so the search walks
    // back while the slide UID stays the same. For demo slide 1 it starts at 4, finds another UID
    // at 3 and stays at 4.
    int start = Edit->GetSlideParaIndex(S);
    if (start < 0) throw std::runtime_error("no slide " + std::to_string(S));
    const TaeTextData& data = Edit->TextData();
    while (start > 0 && data.Paragraph(start - 1).UID() == data.Paragraph(start).UID()) --start;
    return start;
  }

  // One script step; what it prints besides the table.
  std::string Run(const std::string& Line) {
    // The first word chooses the step and the rest are its arguments; a number left out counts as
    // 0. Most steps return an empty string, undo, redo and undo-foreign can return a message, and
    // an unknown step raises.
    std::istringstream in(Line);
    std::string cmd;
    in >> cmd;
    std::shared_ptr<IhxUndoStack> stack = Manager.UndoStack();
    // Runs an edit inside one undo sequence, a new one or the last one continued. The sequence is
    // closed when the work raises too, or later steps would fall into it; the reformat follows
    // only when the work succeeded. Code, caption and kind are the same for each step that uses
    // it.
    auto sequence = [&](bool Join, const std::function<void()>& Work) {
      if (Join)
        Edit->JoinLastSequence();
      else
        Edit->BeginOutlineSequence(false, u"oe-linefeed", u"Typing");
      try {
        Work();
      } catch (...) {
        Edit->EndOutlineSequence();
        throw;
      }
      Edit->EndOutlineSequence();
      Edit->Reformat(true);
    };
    if (cmd == "caret" || cmd == "select") {
      std::string where;
      in >> where;
      auto pos = [&](const std::string& PC) {
        // "4:5" means character 5 of paragraph 4, and "4" alone means its start. The offset is
        // added to the paragraph's first character index without a check against its length.
        const size_t colon = PC.find(':');
        const int p = std::stoi(PC.substr(0, colon));
        const int c = colon == std::string::npos ? 0 : std::stoi(PC.substr(colon + 1));
        return TaeSelectionPos{Edit->TextData().GetCharIndexForParagraph(p) + c, false};
      };
      TaeSavedSelectionPos sel;
      sel.Valid = true;
      if (cmd == "caret") {
        sel.Caret = sel.Anchor = pos(where);
      } else {
        // "1:0-2:3" puts the anchor at 1:0 and the caret at 2:3. Without a dash npos + 1 wraps to
        // 0, so both ends read the whole word and the selection is empty.
        const size_t dash = where.find('-');
        sel.Anchor = pos(where.substr(0, dash));
        sel.Caret = pos(where.substr(dash + 1));
        sel.Selecting = true;
      }
      Edit->InputManager().LoadSelectionPos(sel);
    } else if (cmd == "key") {
      std::string name;
      in >> name;
      TShiftState shift = 0;
      // Each turn takes one modifier off the front: "ctrl+shift+end" sets two flags and leaves
      // "end". A modifier that is not one of the three is dropped without an error.
      for (size_t plus; (plus = name.find('+')) != std::string::npos; name.erase(0, plus + 1)) {
        const std::string mod = name.substr(0, plus);
        if (mod == "ctrl") shift |= platform::ssCtrl;
        if (mod == "shift") shift |= platform::ssShift;
        if (mod == "alt") shift |= platform::ssAlt;
      }
      static const std::vector<std::pair<std::string, uint16_t>> keys = {
          {"enter", 13}, {"tab", 9}, {"backspace", 8}, {"delete", 46}, {"down", 40}, {"up", 38},
          {"left", 37},  {"right", 39}, {"home", 36}, {"end", 35}};
      uint16_t vk = 0;
      for (const auto& [n, k] : keys)
        if (n == name) vk = k;
      // For letters and digits the Windows virtual key code is the upper-case character code, so
      // "a" gives 65. Names in the table were looked up first.
      if (vk == 0 && name.size() == 1) vk = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(name[0])));
      if (vk == 0) throw std::runtime_error("unknown key " + name);
      SetKeyboardShiftState(shift);
      Edit->Perform(WM_KEYDOWN, vk, 1);
      SetKeyboardShiftState(0);
      Settle();
    } else if (cmd == "type") {
      std::string rest;
      std::getline(in, rest);
      // Only the one space that divides the command from its text is dropped, so further leading
      // spaces are typed as part of the text.
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      Edit->CommitText(Utf8ToUtf16(rest));
      Settle();
    } else if (cmd == "paste-text") {
      std::string file;
      in >> file;
      std::ifstream f(file, std::ios::binary);
      if (!f) throw std::runtime_error("cannot read " + file);
      std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      Edit->InputManager().PasteText(false, Utf8ToUtf16(bytes), false);
      Settle();
    } else if (cmd == "click") {
      int slide = 0;
      std::string mod;
      in >> slide >> mod;
      WPARAM keys = MK_LBUTTON;
      TShiftState shift = 0;
      // The modifier goes in twice, in the message's key flags and in the keyboard state, so the
      // click reads the same to code that asks either.
      if (mod == "shift") keys |= MK_SHIFT, shift |= platform::ssShift;
      if (mod == "ctrl") keys |= MK_CONTROL, shift |= platform::ssCtrl;
      // Turns the slide's position in the text into a window position, two pixels inside its first
      // line. A slide at 120 with a margin of 4 and a scroll position of 50 is clicked at y 76.
      const int y = Edit->GetSlideYPos(slide) + Edit->MarginY() - Edit->VPos() + 2;
      const LPARAM at = MakeLParamPoint(Edit->MarginX() + 4, y);
      SetKeyboardShiftState(shift);
      Edit->Perform(WM_LBUTTONDOWN, keys, at);
      Edit->Perform(WM_LBUTTONUP, keys & ~static_cast<WPARAM>(MK_LBUTTON), at);
      SetKeyboardShiftState(0);
      Settle();
    } else if (cmd == "set-text") {
      int p = 0;
      in >> p;
      std::string rest;
      std::getline(in, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      sequence(false, [&] {
        // The state is logged before the text changes, since undo has to bring back the old text.
        Edit->LogParagraphState(p);
        TaeRawParagraph& para = Edit->TextData().Paragraph(p);
        // Read before the deletion, which takes the separator with the text. It is put back only
        // where there was one, so a last paragraph without a separator stays without.
        const bool sep = para.EndsWithParaSeparator();
        para.DeleteText(1, para.TextLength());
        para.AppendText(Utf8ToUtf16(rest) + (sep ? std::u16string(1, kParaSeparator) : u""),
                        para.GetFirstRunAttribute(), false);
      });
    } else if (cmd == "insert") {
      int p = 0;
      in >> p;
      sequence(false, [&] {
        const TaeTextData& data = Edit->TextData();
        // The new paragraph joins the slide of the paragraph above it, or that of paragraph 0 when
        // inserted at the top. The UID is copied before the insertion moves the paragraphs:
        // "insert 5" in the demo takes it from paragraph 4.
        const std::u16string uid = data.Paragraph(p > 0 ? p - 1 : 0).UID();
        TaeRawParagraph& made = Edit->LogInsertParagraph(p, nullptr, 0);
        made.AppendText(std::u16string(1, kParaSeparator), made.GetFirstRunAttribute(), false);
        made.ParagraphAttributes().SetUID(uid);
      });
    } else if (cmd == "delete") {
      int p = 0;
      in >> p;
      sequence(false, [&] { Edit->LogDeleteParagraph(p); });
    } else if (cmd == "write-slide") {
      int s = 0;
      in >> s;
      ThxSlide* slide = Edit->Presentation()->SlideList().FindSlideByUID(Edit->GetSlideUID(s));
      if (!slide) throw std::runtime_error("no slide " + std::to_string(s));
      // As the synchronisation does, the write joins the edit before it.
      ThxUndoSequenceInfo info;
      // False on an empty stack, where there is nothing to join and the write opens a sequence of
      // its own.
      const bool join = stack->GetUndoSeqInfo(info);
      sequence(join, [&] {
        const int start = SlideRunStart(s);
        int active = 0;
        Edit->CopySlideToParagraphIndex(slide, start, false, active);
        Edit->CopyParagraphIndexToSlide(start, slide, active);
      });
    } else if (cmd == "refresh") {
      Edit->RefreshData(false);
    } else if (cmd == "move-slide") {
      int a = 0, b = 0;
      in >> a >> b;
      Edit->Presentation()->MoveSlide(a, b);
      Edit->RefreshData(false);
    } else if (cmd == "snapshot") {
      Edit->CheckUndoSaveState();
    } else if (cmd == "undo") {
      // The outline settles after undo and redo as it does after an input, before the result is
      // returned, so that a dump taken next shows the finished state.
      const bool done = stack->Undo();
      Settle();
      return done ? "" : "nothing to undo\n";
    } else if (cmd == "redo") {
      const bool done = stack->Redo();
      Settle();
      return done ? "" : "nothing to redo\n";
    } else if (cmd == "undo-foreign") {
      try {
        // The action carries a new id that belongs to no object here, so the outline is expected
        // to raise, and the text of the exception becomes the result.
        Edit->UndoAction(NewUndoActionPropSet(NewGUID(), u"foreign"));
        return "accepted\n";
      } catch (const std::exception& e) {
        return std::string(e.what()) + "\n";
      }
    } else if (cmd == "drop-element") {
      int s = 0;
      std::string uid;
      in >> s >> uid;
      ThxSlide* slide = Edit->Presentation()->SlideList().Items(s);
      const int index = slide->IndexOfElementByUID(Utf8ToUtf16(uid));
      if (index < 0) throw std::runtime_error("no element " + uid);
      // Logging is off during the deletion, so it leaves no action on the stack and a later undo
      // takes back only what followed. The outline is not refreshed either; it still holds the
      // paragraphs of the removed element.
      Edit->Presentation()->UndoLogState().DisableUndoLog();
      slide->ElementList().DeleteElement(index);
      Edit->Presentation()->UndoLogState().EnableUndoLog();
    } else {
      throw std::runtime_error("unknown script line: " + Line);
    }
    return "";
  }

  // What the loop would do after an input: the owed change notification
  // and the posted show change.
  void Settle() {
    // No message loop runs between script steps, so both are delivered here. The filter lets a
    // single message number through and leaves other posted messages where they are.
    if (Edit->NeedChanged()) Edit->Changed();
    DispatchPostedMessages([](const TMessage& M) { return M.Msg == 0x9010; });
  }

  // The last sequence's caption, and whether it ends with a forced
  // reformat of the outline.
  std::string UndoState() {
    std::shared_ptr<IhxUndoStack> stack = Manager.UndoStack();
    ThxUndoSequenceInfo info;
    if (!stack->GetUndoSeqInfo(info)) return "undo: - force_reformat: no\n";
    bool force = false;
    // An empty stack has returned by now. A last action of another class, or one without the
    // property, counts as "no", since the default is an empty text.
    if (auto last = std::dynamic_pointer_cast<IhxUndoActionPropSet>(info.LastInSequence))
      force = last->PropSet().GetPropertyValue(u"oe-undo-action", ThxVariant::Text(u"")).ToString() ==
              u"oe-force-reformat";
    return "undo: " + Utf16ToUtf8(stack->UndoCaption()) + " force_reformat: " + (force ? "yes" : "no") + "\n";
  }

  ThxUndoManager Manager;
  std::unique_ptr<ThxOutlineEdit> Edit;
  // Not owned by the host. The list that owns a bound source has to outlive the host, so tests
  // declare the show controller before it.
  ThxPresentation* Bound = nullptr;
};

}  // namespace zv::outlinetest
