// The model probe's undo command:
//   undo SCRIPT
//     Setup lines, run before "start" and logged nowhere:
//       presentation TYPE [foldback|alt]   a presentation of the controller
//                                          (P0, P1, ...; the first is the one
//                                          edited), on an output of that kind
//       theme TYPE UID                     a theme in P0's theme list
//       library NAME TYPE UID              a free-standing theme to re-theme with
//       in P0|Tn|NAME                      where "slide" and "element" go
//       set-theme SLIDE THEME              (as below)
//       fix                                every slide of P0 and of its
//                                          themes re-links, as after loading
//       slide UID [LAYOUT]                 a slide (with the layout it asks for)
//       element KIND UID                   an element of the last slide
//       start                              the editing begins on an empty stack
//     Editing lines (SLIDE is Sn of P0, Tn.Sm of a carried theme, with
//     "/INDEX" for an element of it; THEME is Tn or none):
//       set SLIDE SECTION FIELD TYPE VALUE | set-theme SLIDE THEME |
//       update-theme GLOBAL|- DEFAULT|- [reset] | create-slide |
//       delete-slide N | move-slide FROM TO | reset SLIDE | undo | redo |
//       undo-all | redo-all | undo-on Pn (hands the last action logged to
//       another presentation)
//   The controller is the program's, in the program's start.
//   After every line the dump: P0 in a canonical form (slides with uid, row
//   id, hidden mark, theme, layout and master; elements; the own style
//   values without "$" keys) and its theme list with the same for each
//   theme; then what the stack holds: the themes in limbo and the undo and
//   redo captions.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HX.SysUtils.h"
#include "HX.UndoStack.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.Live.h"
#include "probe_program_show.h"
#include "probe_names.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

using zv::probe::EnumArg;
// These tables serve both directions: EnumArg looks a script word up in them, and the dump indexes
// them by enum value. A name printed by the dump is therefore the one a script line accepts.
const auto& kPresentationTypes = zv::probe::kPresentationTypeNames;
const auto& kElementTypes = zv::probe::kElementTypeNames;

std::string U8(std::u16string_view text) { return zv::Utf16ToUtf8(text); }
std::u16string U16(const std::string& text) { return zv::Utf8ToUtf16(text); }

// Remembers the last action pushed, for "undo-on".
class ThxLastActionStack : public zv::ThxUndoStack {
 public:
  using ThxUndoStack::ThxUndoStack;
  void Push(const zv::IhxUndoActionPtr& Action) override {
    // Only a push changes Last. Undoing or clearing the stack leaves it alone, so "undo-on" works
    // with the newest pushed action even after that action was undone here.
    Last = Action;
    ThxUndoStack::Push(Action);
  }
  zv::IhxUndoActionPtr Last;
};

// Turns a script word into a variant of the field's type. FieldTypeArg yields just five types and
// four have their own case, so the default branch is reached for dtInt.
zv::ThxVariant ValueArg(zv::ThxFieldType Type, const std::string& Text) {
  switch (Type) {
    case zv::dtStr:
      return zv::ThxVariant::Text(U16(Text));
    case zv::dtBoolean:
      // The spelling is exact: "true" or "1" is an error rather than being read as False.
      if (Text != "True" && Text != "False") throw Error("a boolean is True or False: " + Text);
      return zv::ThxVariant::Bool(Text == "True");
    case zv::dtNumeric:
      return zv::ThxVariant::Double(zv::probe::ToDouble(Text, "value"));
    case zv::dtInt64:
      return zv::ThxVariant::Int64(zv::probe::ToInt(Text, "value"));
    default:
      return zv::ThxVariant::Int(zv::probe::ToInt<int32_t>(Text, "value"));
  }
}

zv::ThxFieldType FieldTypeArg(const std::string& Text) {
  static const std::pair<const char*, zv::ThxFieldType> kTypes[] = {
      {"dtInt", zv::dtInt}, {"dtInt64", zv::dtInt64}, {"dtNumeric", zv::dtNumeric},
      {"dtStr", zv::dtStr}, {"dtBoolean", zv::dtBoolean}};
  for (const auto& [name, type] : kTypes)
    if (Text == name) return type;
  throw Error("unknown field type: " + Text);
}

// Interprets the script one line at a time. Until "start", Run hands each line to RunSetup;
// afterwards the same object edits P0 through the controller while the stack records the actions.
// Print writes the state reached so far. FTarget and FSlide carry the place where setup lines add
// things from one line to the next.
class UndoScript {
 public:
  // Logging is blocked from the beginning so that setup leaves nothing to undo. The block is
  // lifted once, either by "start" or by the destructor.
  UndoScript() : FStack(std::make_shared<ThxLastActionStack>(&FObjects)) { FStack->BeginBlockNewActions(); }
  ~UndoScript() {
    // A script that ends or throws before "start" still has the block open, so it is closed here
    // to keep the pair balanced.
    if (!FStarted) FStack->EndBlockNewActions();
    // The stack is emptied while the controller and its presentations still exist, since its
    // actions work on those objects. Resetting the controller explicitly also makes it go before
    // the library themes, which member order alone would destroy first.
    FStack->Clear();
    FController.reset();
  }

  // Expects at least one word, because the operation is read without a check. "set-theme" exists
  // in both phases: before "start" RunSetup takes it, afterwards the branch below does.
  void Run(const std::vector<std::string>& words) {
    const std::string& op = words[0];
    if (!FStarted && RunSetup(words)) return;
    // Before "start" this also answers for misspelled operations, because RunSetup returns false
    // for every word it does not know.
    if (!FStarted) throw Error("\"" + op + "\" is an editing line: put it after \"start\"");
    if (op == "set") {
      const zv::ThxFieldType type = FieldTypeArg(Arg(words, 4, "field type"));
      const zv::ThxVariant value = ValueArg(type, Arg(words, 5, "value"));
      const std::u16string section = U16(Arg(words, 2, "section")), field = U16(Arg(words, 3, "field"));
      // Stays null unless the reference has an "/INDEX" part, and that is what decides between the
      // element and the slide below.
      zv::ThxSlideElement* element = nullptr;
      zv::ThxSlide* slide = SlideRef(Arg(words, 1, "slide"), &element);
      if (element)
        element->SetStylePropertyValue(section, field, type, value);
      else
        slide->SetStylePropertyValue(section, field, type, value);
    } else if (op == "set-theme") {
      // SlideRef gets no element pointer here, so "S0/1" is refused. The theme "none" arrives as a
      // null pointer.
      SlideRef(Arg(words, 1, "slide"))->SetTheme(ThemeRef(Arg(words, 2, "theme")));
    } else if (op == "update-theme") {
      const bool reset = words.size() > 3 && words[3] == "reset";
      // A "-" becomes a null theme for that argument. Both words are required, so leaving one out
      // is an error rather than a "-".
      Main()->UpdateTheme(Library(Arg(words, 1, "global theme")), Library(Arg(words, 2, "default theme")), reset);
    } else if (op == "create-slide") {
      Main()->CreateSlide();
    } else if (op == "delete-slide") {
      Main()->DeleteSlide(SlideIndex(Arg(words, 1, "slide")));
    } else if (op == "move-slide") {
      // Both positions are checked against the current count. With three slides FROM and TO may be
      // 0 to 2, so 2 is the way to name the end.
      Main()->MoveSlide(SlideIndex(Arg(words, 1, "from")), SlideIndex(Arg(words, 2, "to")));
    } else if (op == "reset") {
      SlideRef(Arg(words, 1, "slide"))->RestoreThemeIfNeeded();
    } else if (op == "undo" || op == "redo") {
      const bool done = op == "undo" ? FStack->Undo() : FStack->Redo();
      std::printf("%s: %s\n", op.c_str(), done ? "done" : "nothing");
    } else if (op == "undo-all" || op == "redo-all") {
      // Steps until the stack reports nothing left. The count covers successful steps only, so an
      // empty stack prints "0 steps".
      int steps = 0;
      while (op == "undo-all" ? FStack->Undo() : FStack->Redo()) ++steps;
      std::printf("%s: %d steps\n", op.c_str(), steps);
    } else if (op == "undo-on") {
      if (!FStack->Last) throw Error("nothing was logged yet");
      // The order in which arguments are evaluated is not fixed, so words[1] is guarded here even
      // though Arg throws for a missing word. The "?" therefore never reaches the output.
      std::printf("undo-on %s: %s\n", words.size() > 1 ? words[1].c_str() : "?",
                  PresentationRef(Arg(words, 1, "presentation"))->UndoAction(FStack->Last) ? "done" : "nothing");
    } else {
      throw Error("unknown undo script operation: " + op);
    }
  }

  void Print() {
    // Main is asked not to throw, so a dump taken before any presentation exists prints "none"
    // instead of ending the script.
    zv::ThxPresentation* main = FController ? Main(false) : nullptr;
    if (!main) {
      std::printf("dump: none\n");
      return;
    }
    std::printf("dump:\n");
    PrintPresentation(*main, "P0", "  ");
    // The labels count from zero in list order, just as ThemeRef reads them, so a "T1" seen in the
    // dump can be used in the next script line as long as the list is unchanged.
    for (int t = 0; t < main->Themes().Count(); ++t)
      PrintPresentation(*main->Themes().Items(t), "T" + std::to_string(t), "  ");
    // Held by the stack, not part of the presentation's state: the themes
    // its actions keep for redo, and the captions.
    std::printf("limbo:");
    for (zv::ThxPresentation* theme : main->UndoLimboList()) std::printf(" %s", U8(theme->UID()).c_str());
    // The leading line break finishes the "limbo:" line, which is written piece by piece above.
    std::printf("\nundo: %s\nredo: %s\n", U8(FStack->UndoCaption()).c_str(), U8(FStack->RedoCaption()).c_str());
  }

 private:
  // Index 0 is the operation itself, so operands start at 1. The result refers into words and
  // lives no longer than that vector.
  static const std::string& Arg(const std::vector<std::string>& words, size_t i, const char* what) {
    if (i >= words.size()) throw Error(std::string("missing ") + what + " for " + words[0]);
    return words[i];
  }

  // Returns true when the line was a setup operation and false when the word is unknown, leaving
  // the error to Run. Bad operands throw from here.
  bool RunSetup(const std::vector<std::string>& words) {
    const std::string& op = words[0];
    if (op == "presentation") {
      // The controller is made by the first "presentation" line, so the output kind counts only
      // there. Later lines add P1, P2 and so on to the same controller.
      if (!FController) {
        const std::string kind = words.size() > 2 ? words[2] : "main";
        const zv::ThxPresentationDisplayType display =
            kind == "foldback" ? zv::dtFoldBack : kind == "alt" ? zv::dtAltOutput : zv::dtMain;
        FController = std::make_unique<zv::ThxLiveShowController>(zv::dmEdit);
        FController->SetDisplayType(display);
        // From here on the stack's owner can look up objects, because its search goes through this
        // controller.
        FObjects.Controller = FController.get();
      }
      // The new presentation becomes the target, so the slides that follow go into it, while Main
      // keeps returning the first one.
      FTarget = FController->PresentationList().CreatePresentation(
          EnumArg<zv::ThxPresentationType>(kPresentationTypes, Arg(words, 1, "type"), "presentation type"));
      FTarget->InitUndoStackInfo(FStack);
    } else if (op == "theme") {
      // Themes are always added to P0, even when P1 was the last presentation made.
      FTarget = Main()->Themes().CreatePresentation(
          EnumArg<zv::ThxPresentationType>(kPresentationTypes, Arg(words, 1, "type"), "presentation type"));
      FTarget->SetUID(U16(Arg(words, 2, "uid")));
      FTarget->InitUndoStackInfo(FStack);
    } else if (op == "library") {
      auto theme = std::make_unique<zv::ThxPresentation>(
          EnumArg<zv::ThxPresentationType>(kPresentationTypes, Arg(words, 2, "type"), "presentation type"));
      theme->SetUID(U16(Arg(words, 3, "uid")));
      // The revision id is derived from the uid: "blue" gets "blue-rev".
      theme->SetRevUID(U16(Arg(words, 3, "uid") + "-rev"));
      // The raw pointer is taken before ownership moves into the map. The theme itself stays where
      // it is on the heap, so FTarget remains valid.
      FTarget = theme.get();
      FLibrary[Arg(words, 1, "name")] = std::move(theme);
    } else if (op == "in") {
      const std::string& name = Arg(words, 1, "target");
      // Library names are tried first, so a library theme called "T0" hides the theme at that
      // index. The count check keeps the lookup from adding an empty entry for an unknown name.
      FTarget = FLibrary.count(name) ? FLibrary[name].get() : name == "P0" ? Main() : ThemeRef(name);
      // Reached with "in none", for which ThemeRef returns null instead of throwing.
      if (!FTarget) throw Error("no target " + name);
    } else if (op == "slide") {
      if (!FTarget) throw Error("no presentation: start with \"presentation TYPE\"");
      FSlide = FTarget->SlideList().Add(std::make_unique<zv::ThxSlide>(&FTarget->SlideList()));
      // The stack comes from the target rather than from FStack. Library themes are not given
      // FStack by their setup line, unlike presentations and carried themes.
      FSlide->InitUndoStackInfo(FTarget->UndoStack());
      FSlide->SetUID(U16(Arg(words, 1, "uid")));
      if (words.size() > 2) FSlide->SetThemeSlideUID(U16(words[2]));
    } else if (op == "element") {
      // FSlide changes only on a "slide" line. An "in" or "theme" line in between does not
      // redirect elements, which still go to the slide added last.
      if (!FSlide) throw Error("no slide: add one with \"slide UID\"");
      FSlide->CreateElement(EnumArg<zv::ThxSlideElementType>(kElementTypes, Arg(words, 1, "kind"), "element kind"),
                            -1)
          ->SetUID(U16(Arg(words, 2, "uid")));
    } else if (op == "set-theme") {
      SlideRef(Arg(words, 1, "slide"))->SetTheme(ThemeRef(Arg(words, 2, "theme")));
    } else if (op == "fix") {
      Main()->FixThemeConnection(false);
    } else if (op == "start") {
      FStack->EndBlockNewActions();
      // Clearing after the block is lifted gives the editing lines an empty stack. FStarted then
      // shuts setup off for the rest of the script.
      FStack->Clear();
      FStarted = true;
    } else {
      return false;
    }
    return true;
  }

  // P0 is the first presentation in the controller's list. With Need set, the result is never null
  // and callers use it unchecked; Print passes false to handle the empty case itself.
  zv::ThxPresentation* Main(bool Need = true) {
    if (FController && FController->PresentationList().Count() > 0) return FController->PresentationList().Items(0);
    if (Need) throw Error("no presentation: start with \"presentation TYPE\"");
    return nullptr;
  }
  zv::ThxPresentation* PresentationRef(const std::string& Text) {
    if (Text.size() < 2 || Text[0] != 'P') throw Error("a presentation is Pn: " + Text);
    const int index = zv::probe::ToInt<int>(Text.substr(1), "presentation");
    if (index < 0 || index >= FController->PresentationList().Count()) throw Error("no presentation " + Text);
    return FController->PresentationList().Items(index);
  }
  zv::ThxPresentation* ThemeRef(const std::string& Text) {
    // Null is a valid answer here, meaning no theme, and differs from an index out of range, which
    // throws.
    if (Text == "none") return nullptr;
    if (Text.size() < 2 || Text[0] != 'T') throw Error("a theme is Tn or none: " + Text);
    const int index = zv::probe::ToInt<int>(Text.substr(1), "theme");
    if (index < 0 || index >= Main()->Themes().Count()) throw Error("no theme " + Text);
    return Main()->Themes().Items(index);
  }
  zv::ThxPresentation* Library(const std::string& Name) {
    if (Name == "-") return nullptr;
    auto found = FLibrary.find(Name);
    // Uses find instead of the index operator so that a mistyped name throws and adds nothing to
    // the map.
    if (found == FLibrary.end()) throw Error("no library theme " + Name);
    return found->second.get();
  }
  int SlideIndex(const std::string& Text) {
    const int index = zv::probe::ToInt<int>(Text, "slide");
    if (index < 0 || index >= Main()->SlideList().Count()) throw Error("no slide at index " + Text);
    return index;
  }
  // Sn, Tn.Sm, each with an optional "/INDEX" of an element.
  zv::ThxSlide* SlideRef(const std::string& Text, zv::ThxSlideElement** Element = nullptr) {
    // The text is cut from the outside in. For "T1.S2/0" the slash leaves element "0" and "T1.S2",
    // the dot then picks theme 1 as owner, and "S2" is the slide at index 2 of that theme. Without
    // a dot the owner is P0.
    std::string path = Text, elementPart;
    if (const size_t slash = path.find('/'); slash != std::string::npos) {
      elementPart = path.substr(slash + 1);
      path.resize(slash);
    }
    zv::ThxPresentation* owner = Main();
    if (const size_t dot = path.find('.'); dot != std::string::npos) {
      owner = ThemeRef(path.substr(0, dot));
      path = path.substr(dot + 1);
    }
    if (path.size() < 2 || path[0] != 'S') throw Error("a slide is Sn or Tn.Sm: " + Text);
    const int index = zv::probe::ToInt<int>(path.substr(1), "slide");
    if (index < 0 || index >= owner->SlideList().Count()) throw Error("no slide " + Text);
    zv::ThxSlide* slide = owner->SlideList().Items(index);
    if (elementPart.empty()) return slide;
    // A caller that passes no Element accepts slides only, so an element index is reported instead
    // of being dropped.
    if (!Element) throw Error("a slide, not an element, for " + Text);
    const int e = zv::probe::ToInt<int>(elementPart, "element");
    if (e < 0 || e >= slide->ElementCount()) throw Error("no element " + Text);
    *Element = slide->Elements(e);
    return slide;
  }

  // Names for the dump: a presentation of the controller or a theme of P0,
  // a slide by its owner and index.
  std::string Name(zv::ThxPresentation* P) {
    if (!P) return "none";
    // The lists are searched in a fixed order: controller, then P0's themes, then the themes in
    // limbo. The last have no index to show, so their uid is printed; a presentation found in none
    // of them is "other".
    zv::ThxPresentationList& list = FController->PresentationList();
    if (const int i = list.IndexOf(P); i >= 0) return "P" + std::to_string(i);
    if (const int t = Main()->Themes().IndexOf(P); t >= 0) return "T" + std::to_string(t);
    for (zv::ThxPresentation* theme : Main()->UndoLimboList())
      if (theme == P) return "limbo:" + U8(P->UID());
    return "other";
  }
  std::string Name(zv::ThxSlide* Slide) {
    if (!Slide) return "none";
    zv::ThxPresentation* p = Slide->Presentation();
    // A slide without a presentation prints as "none.S-1", because the index falls back to -1.
    return Name(p) + ".S" + std::to_string(p ? p->SlideList().IndexOf(Slide) : -1);
  }

  static void PrintStyles(const zv::ThxPropertySet& Set, const std::string& Path, const std::string& Indent) {
    std::vector<std::u16string> names;
    // Names beginning with "$" are left out at every nesting level, since nested sets pass through
    // this same filter. The emptiness test must come first because the next one reads the first
    // character.
    for (const auto& entry : Set.Values())
      if (!entry.first.empty() && entry.first[0] != u'$') names.push_back(entry.first);
    // Sorting makes the dump independent of the order in which the set stores its values, so equal
    // states print equal text. The order is by code unit, which puts "B" before "a".
    std::sort(names.begin(), names.end());
    for (const std::u16string& name : names) {
      const zv::ThxPropertyValue& value = *Set.Values().at(name);
      // Nested sets are flattened into dotted paths: a field "Size" inside "Font" prints as
      // "Font.Size=12". The indent stays the same at each depth.
      const std::string path = Path.empty() ? U8(name) : Path + "." + U8(name);
      if (value.FieldType() == zv::dtPropSet) {
        // A null nested set prints no line at all. The cast is there because Set is const while
        // GetPropSet is called on a non-const value; the set is only read.
        if (!value.IsNull()) PrintStyles(*const_cast<zv::ThxPropertyValue&>(value).GetPropSet(), path, Indent);
      } else {
        std::printf("%s%s=%s\n", Indent.c_str(), path.c_str(), U8(value.AsVariant().ToString()).c_str());
      }
    }
  }

  // P0 and its carried themes go through this same routine, so their slides, elements and own
  // styles can be compared line by line.
  void PrintPresentation(zv::ThxPresentation& P, const std::string& Label, const std::string& Indent) {
    std::printf("%s%s %s uid=%s autotheme=%d current=%d\n", Indent.c_str(), Label.c_str(),
                kPresentationTypes[P.PresentationType()], U8(P.UID()).c_str(), P.AutoTheme() ? 1 : 0,
                P.CurrentSlideNum());
    for (int s = 0; s < P.SlideList().Count(); ++s) {
      zv::ThxSlide* slide = P.SlideList().Items(s);
      // Theme and master are printed through Name as positions, such as "T0" or "T0.S1", so the
      // dump shows which object a slide is linked to without printing pointers.
      std::printf("%s  S%d uid=%s row=%lld hidden=%d theme=%s layout=%s master=%s modified-theme=%d\n",
                  Indent.c_str(), s, U8(slide->UID()).c_str(), (long long)slide->RowID(), slide->Hidden() ? 1 : 0,
                  Name(slide->Theme()).c_str(), slide->ThemeSlideUID().empty() ? "-" : U8(slide->ThemeSlideUID()).c_str(),
                  Name(slide->MasterSlide()).c_str(), slide->IsModifiedTheme() ? 1 : 0);
      PrintStyles(slide->StyleProperties(), "", Indent + "      ");
      for (int e = 0; e < slide->ElementCount(); ++e) {
        zv::ThxSlideElement* element = slide->Elements(e);
        std::printf("%s    %d %s %s hidden=%d\n", Indent.c_str(), e, U8(element->UID()).c_str(),
                    kElementTypes[element->ElementType()], element->Hidden() ? 1 : 0);
        PrintStyles(element->StyleProperties(), "", Indent + "      ");
      }
    }
  }

  // The stack's owner answers for whichever controller the script makes.
  struct ThxObjects : zv::IhxUndoAwareObject {
    zv::ThxShowController* Controller = nullptr;
    // Created once with the object, so the owner keeps the same id for as long as the script runs.
    zv::TGUID ID = zv::NewGUID();
    zv::TGUID UndoObjectID() const override { return ID; }
    zv::IhxUndoStackPtr UndoStack() const override { return nullptr; }
    bool FindUndoObject(const zv::TGUID& id, zv::IhxUndoAwareObject*& found) override {
      // Without a controller the search reports nothing found. That covers the time before the
      // first "presentation" line.
      return Controller && Controller->PresentationList().FindUndoObject(id, found);
    }
    bool UndoAction(const zv::IhxUndoActionPtr&) override { return false; }
    bool RedoAction(const zv::IhxUndoActionPtr&) override { return false; }
    void InitUndoStackInfo(const zv::IhxUndoStackPtr&) override {}
    void InitUndoStackInfo(const zv::IhxUndoStackPtr&, const zv::TGUID&) override {}
  };

  // Declared before FStack because the stack is constructed with its address. Members are
  // destroyed in reverse order, so the owner outlives this object's hold on the stack.
  ThxObjects FObjects;
  std::shared_ptr<ThxLastActionStack> FStack;
  std::unique_ptr<zv::ThxLiveShowController> FController;
  std::map<std::string, std::unique_ptr<zv::ThxPresentation>> FLibrary;
  // FTarget and FSlide own nothing. They point at objects held by the controller's lists or by
  // FLibrary.
  zv::ThxPresentation* FTarget = nullptr;
  zv::ThxSlide* FSlide = nullptr;
  bool FStarted = false;
};

constexpr const char* kUndoUsage = "SCRIPT";

int RunUndo(const Args& args) {
  zv::probe::NeedArgs(args, 1, kUndoUsage);
  return zv::probe::RunProgramScriptFile<UndoScript>(args[0]);
}

ZV_PROBE_COMMAND("undo", kUndoUsage, RunUndo);

}  // namespace
