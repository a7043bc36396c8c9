// The model probe: "script FILE" runs lines of model operations on the
// program's show controller, in the program's start, and prints, after
// each line, the elements of the slide in hand, the revisions and the
// controller's notices: the render states the line cleared and the events
// the controller then delivered on the main thread. "links FILE" runs the
// same lines and prints, after each one, how every slide follows its
// theme: its theme, layout uid, master slide and level, and per element its
// master element, overrides and whether it came from the master. The style,
// hit and snap commands run there too.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.SysUtils.h"
#include "HX.Sync.h"
#include "HX.UndoStack.h"
#include "HX.AdvEditAttributes.h"
#include "HX.DPIHelper.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "HX.Context.h"
#include "HX.Thread.h"
#include "ZV.ShowController.Live.h"
#include "probe_lines.h"
#include "probe_program_show.h"
#include "probe_names.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

// Each of these tables serves both ways where a script reads and prints the same kind of word:
// EnumArg searches it for the word in a line, and printing indexes it by the enum's value. The
// order of its entries must therefore follow the enum.
const auto& kPresentationTypes = zv::probe::kPresentationTypeNames;
const auto& kElementTypes = zv::probe::kElementTypeNames;

using zv::probe::kOverrideNames;

const auto& kStyleTypes = zv::probe::kStyleTypeNames;

using zv::probe::EnumArg;

std::string U8(std::u16string_view text) { return zv::Utf16ToUtf8(text); }

// Lines act on a cursor: FTarget is the presentation or theme in hand, FSlide the slide in hand,
// and elements are named by their index on that slide. Run carries out one line and moves the
// cursor where the operation calls for it; Print then shows what lies under it. The derived
// scripts add operations by hiding Run and change the report by overriding Print.
template <class TController>
class ScriptOn {
 public:
  // The undo manager needs the registry to get from the id in a recorded step to a presentation of
  // this controller.
  ScriptOn() { FUndo.AddUndoObject(&FRegistry); }
  virtual ~ScriptOn() {
    // The steps go first and the registry after them, while the controller and its presentations
    // still exist; members are destroyed only once this body is done.
    FUndo.UndoStack()->Clear();
    FUndo.RemoveUndoObject(&FRegistry);
  }

  // Expects at least one word, since words[0] is read unchecked. It is not virtual: a derived
  // script's Run hides this one and must call it by name for the operations it does not handle
  // itself.
  void Run(const std::vector<std::string>& words) {
    const std::string& op = words[0];
    // Indexes count the operation as word 0, so arg(1) is its first operand. A bare "element" line
    // asks for arg(1, "kind") and fails with "missing kind for element".
    auto arg = [&words](size_t i, const char* what) -> const std::string& {
      if (i >= words.size()) throw Error(std::string("missing ") + what + " for " + words[0]);
      return words[i];
    };
    auto num = [&](size_t i, const char* what) { return zv::probe::ToInt<int>(arg(i, what), what); };
    if (op == "presentation") {
      FTarget = FController.PresentationList().CreatePresentation(
          EnumArg<zv::ThxPresentationType>(kPresentationTypes, arg(1, "type"), "presentation type"));
      // Hands the new presentation the script's one stack, the same that the undo and redo lines
      // act on. The slide in hand is dropped because it belongs to another presentation; until
      // "slide" or "goto" picks one, NeedSlide throws.
      FTarget->InitUndoStackInfo(FUndo.UndoStack());
      FSlide = nullptr;
    } else if (op == "theme") {
      // The theme goes into the theme list of whatever is in hand and then becomes the target
      // itself. Two "theme" lines in a row therefore put the second inside the first, not beside
      // it; a "top" line in between goes back up.
      zv::ThxPresentation* owner = NeedTarget();
      FTarget = owner->Themes().CreatePresentation(
          EnumArg<zv::ThxPresentationType>(kPresentationTypes, arg(1, "type"), "presentation type"));
      FTarget->InitUndoStackInfo(FUndo.UndoStack());
      FSlide = nullptr;
    } else if (op == "slide") {
      zv::ThxPresentation* p = NeedTarget();
      // The list takes ownership of the slide and FSlide keeps only the pointer that Add returns.
      // The undo stack comes from the presentation, so it is the one set when that was made.
      FSlide = p->SlideList().Add(std::make_unique<zv::ThxSlide>(&p->SlideList()));
      FSlide->InitUndoStackInfo(p->UndoStack());
    } else if (op == "element") {
      const auto kind = EnumArg<zv::ThxSlideElementType>(kElementTypes, arg(1, "kind"), "element kind");
      NeedSlide()->CreateElement(kind, words.size() > 2 ? num(2, "index") : -1);
    } else if (op == "uid") {
      Element(num(1, "index"))->SetUID(zv::Utf8ToUtf16(arg(2, "uid")));
    } else if (op == "delete") {
      NeedSlide()->ElementList().DeleteElement(IndexArg(num(1, "index")));
    } else if (op == "move") {
      // Both indexes must name elements that exist now. With three elements "to" runs from 0 to 2,
      // and 3 is refused rather than taken as the end.
      NeedSlide()->ElementList().MoveElement(IndexArg(num(1, "from")), IndexArg(num(2, "to")));
    } else if (op == "begin") {
      // Passed straight on, as are end, load and endload. No count is kept here, so the script
      // itself has to pair them, and the lines in between show the state inside an open update.
      NeedTarget()->BeginUpdate();
    } else if (op == "end") {
      NeedTarget()->EndUpdate();
    } else if (op == "load") {
      NeedTarget()->BeginLoad();
    } else if (op == "endload") {
      NeedTarget()->EndLoad();
    } else if (op == "changed") {
      if (words.size() > 1)
        Element(num(1, "index"))->Changed();
      else
        NeedTarget()->Changed();
    } else if (op == "render-state") {
      RenderState(arg(1, "state"), arg(2, "slide"));
    } else if (op == "undo" || op == "redo") {
      // A stack with no step to give is not an error: the line prints "nothing" and the script
      // goes on.
      const bool done = op == "undo" ? FUndo.UndoStack()->Undo() : FUndo.UndoStack()->Redo();
      std::printf("%s: %s\n", op.c_str(), done ? "done" : "nothing");
    } else if (op == "nextuid") {
      std::printf("nextuid: %s\n", U8(NeedSlide()->NextUID(zv::Utf8ToUtf16(arg(1, "base")))).c_str());
    } else if (op == "mirror") {
      std::printf("mirror: %s\n", U8(NeedSlide()->NextUIDMirror(zv::Utf8ToUtf16(arg(1, "uid")))).c_str());
    } else if (op == "free") {
      Free();
    } else if (op == "presentationuid") {
      NeedTarget()->SetUID(zv::Utf8ToUtf16(arg(1, "uid")));
    } else if (op == "slideuid") {
      NeedSlide()->SetUID(zv::Utf8ToUtf16(arg(1, "uid")));
    } else if (op == "layout") {
      NeedSlide()->SetThemeSlideUID(zv::Utf8ToUtf16(arg(1, "layout uid")));
    } else if (op == "settheme") {
      NeedSlide()->SetTheme(ThemeArg(arg(1, "theme")));
    } else if (op == "master") {
      zv::ThxSlide* master = arg(1, "slide") == "none" ? nullptr : SlideArg(num(1, "slide"));
      NeedSlide()->SetMasterSlide(master);
      // The master is read back after the call, because a setter that kept the old one would
      // otherwise go unnoticed. A refusal is printed as a result and does not stop the script.
      if (NeedSlide()->MasterSlide() != master) std::printf("refused: master %s\n", arg(1, "slide").c_str());
    } else if (op == "fix") {
      NeedSlide()->FixThemeConnection(false);
    } else if (op == "fixall") {
      NeedTarget()->FixThemeConnection(false);
    } else if (op == "top") {
      // The slide in hand may belong to the theme being left, so it is dropped along with it.
      FTarget = NeedTarget()->TopPresentation();
      FSlide = nullptr;
    } else if (op == "intheme") {
      // "none" yields a null target here, after which each operation that needs a presentation
      // throws until a new one is made. "self" keeps the target and only drops the slide.
      FTarget = ThemeArg(arg(1, "theme"));
      FSlide = nullptr;
    } else if (op == "goto") {
      FSlide = SlideArg(num(1, "slide"));
    } else if (op == "override") {
      Element(num(1, "index"))->SetMasterOverrides(OverridesArg(arg(2, "overrides")));
    } else if (op == "slidemove") {
      // Asks the slide to move its element, where "move" goes directly to the slide's element
      // list.
      NeedSlide()->MoveElement(IndexArg(num(1, "from")), IndexArg(num(2, "to")));
    } else if (op == "style") {
      // style INDEX SECTION FIELD TYPE VALUE: an element's own style value.
      const std::string& type = arg(4, "field type");
      // The same type word is used twice: here to parse the value and below to name the field
      // type. StyleValueArg reads an integer for a type it does not know, so "dtFoo 5" passes this
      // line and is refused by FieldTypeArg.
      const zv::ThxVariant value = StyleValueArg(type, arg(5, "value"));
      const bool changed = Element(num(1, "index"))
                               ->SetStylePropertyValue(zv::Utf8ToUtf16(arg(2, "section")),
                                                       zv::Utf8ToUtf16(arg(3, "field")), FieldTypeArg(type), value);
      std::printf("style: %s\n", changed ? "stored" : "not stored");
    } else if (op == "styletype") {
      Element(num(1, "index"))
          ->SetElementStyleType(EnumArg<zv::ThxSlideElementStyleType>(kStyleTypes, arg(2, "style type"), "style type"));
    } else if (op == "elementmaster") {
      // elementmaster INDEX SLIDE ELEMENT: the element follows an element of
      // another slide of the presentation in hand.
      zv::ThxSlide* slide = SlideArg(num(2, "slide"));
      const int index = num(3, "element");
      // Checked by hand because IndexArg measures against the slide in hand, while this index
      // counts on the slide named in the line.
      if (index < 0 || index >= slide->ElementCount()) throw Error("no element at index " + arg(3, "element"));
      zv::ThxSlideElement* e = Element(num(1, "index"));
      zv::ThxSlideElement* master = slide->Elements(index);
      e->SetMasterElement(master);
      if (e->MasterElement() != master) std::printf("refused: element master %s/%d\n", arg(2, "slide").c_str(), index);
    } else if (op != "show") {
      // "show" is the one word that gets this far without an error. It changes nothing, so its
      // line gives just what Print reports.
      throw Error("unknown script operation: " + op);
    }
  }

  // Works with an empty cursor too: without a slide it says "elements: none", and without a
  // presentation the revision lines are left out.
  virtual void Print() {
    if (!FSlide) {
      std::printf("elements: none\n");
    } else {
      std::printf("elements: index uid kind object\n");
      for (int i = 0; i < FSlide->ElementCount(); ++i) {
        const zv::ThxSlideElement& e = *FSlide->Elements(i);
        // The e number follows the object, not its place. If two elements were first listed as e1
        // and e2, "move 0 1" makes the next list read e2, e1.
        std::printf("  %d %s %s e%d\n", i, U8(e.UID()).c_str(), kElementTypes[e.ElementType()], ObjectNumber(e));
      }
    }
    if (FTarget) {
      PrintRevisions("presentation", *FTarget);
      // For a theme the presentation above it is printed as well, which shows whether a change
      // inside the theme also moved the revisions at the top.
      if (FTarget->IsTheme()) PrintRevisions("top", *FTarget->TopPresentation());
    }
    if (FSlide)
      std::printf("revisions: slide layout=%lld thumb=%lld\n", (long long)FSlide->LayoutRev(),
                  (long long)FSlide->ThumbDesiredRev());
  }

 protected:
  // Declared before the registry, the undo manager and the cursor, so it is built first and
  // destroyed last. FRegistry keeps a reference to it.
  TController FController{zv::dmEdit};

 private:
  // Finds the presentations of the controller's list for the undo stack.
  class Registry : public zv::IhxUndoAwareObject {
   public:
    explicit Registry(zv::ThxShowController& Controller) : FController(Controller) {}
    zv::TGUID UndoObjectID() const override { return FID; }
    zv::IhxUndoStackPtr UndoStack() const override { return nullptr; }
    // Holds no objects of its own: the search goes on to the controller's list, so it sees the
    // presentations that are there at the time of the call.
    bool FindUndoObject(const zv::TGUID& id, zv::IhxUndoAwareObject*& found) override {
      return FController.PresentationList().FindUndoObject(id, found);
    }
    // No step is ever recorded against the registry, so it has none to carry out and reports false
    // for both directions. It likewise has no stack and ignores one given to it.
    bool UndoAction(const zv::IhxUndoActionPtr&) override { return false; }
    bool RedoAction(const zv::IhxUndoActionPtr&) override { return false; }
    void InitUndoStackInfo(const zv::IhxUndoStackPtr&) override {}
    void InitUndoStackInfo(const zv::IhxUndoStackPtr&, const zv::TGUID&) override {}

   private:
    zv::ThxShowController& FController;
    zv::TGUID FID = zv::NewGUID();
  };

 protected:
  zv::ThxPresentation* NeedTarget() {
    if (!FTarget) throw Error("no presentation: start the script with \"presentation TYPE\"");
    return FTarget;
  }
  zv::ThxSlide* NeedSlide() {
    if (!FSlide) throw Error("no slide: add one with \"slide\"");
    return FSlide;
  }
  // Returns the index it was given so that the check can sit inside a call. With three elements 0
  // to 2 pass, while -1 and 3 throw; without a slide in hand NeedSlide throws first.
  int IndexArg(int index) {
    if (index < 0 || index >= NeedSlide()->ElementCount())
      throw Error("no element at index " + std::to_string(index));
    return index;
  }
  zv::ThxSlideElement* Element(int index) { return NeedSlide()->Elements(IndexArg(index)); }
  // Counts in the presentation in hand. After a "theme" or "intheme" line that is the theme, so
  // index 0 means the theme's first slide.
  zv::ThxSlide* SlideArg(int index) {
    zv::ThxPresentation* p = NeedTarget();
    if (index < 0 || index >= p->SlideList().Count()) throw Error("no slide at index " + std::to_string(index));
    return p->SlideList().Items(index);
  }
  // "none", "self" (the slide's own presentation) or the index of a theme
  // in the theme list of the presentation in hand.
  zv::ThxPresentation* ThemeArg(const std::string& text) {
    // Answered before NeedTarget, so "none" does not depend on a presentation being in hand.
    if (text == "none") return nullptr;
    zv::ThxPresentation* p = NeedTarget();
    if (text == "self") return p;
    const int index = zv::probe::ToInt<int>(text, "theme");
    if (index < 0 || index >= p->Themes().Count()) throw Error("no theme at index " + text);
    return p->Themes().Items(index);
  }
  static zv::ThxFieldType FieldTypeArg(const std::string& text) {
    static const std::pair<const char*, zv::ThxFieldType> kTypes[] = {
        {"dtInt", zv::dtInt},         {"dtInt64", zv::dtInt64}, {"dtNumeric", zv::dtNumeric},
        {"dtStr", zv::dtStr},         {"dtBoolean", zv::dtBoolean}, {"dtByte", zv::dtByte}};
    for (const auto& [name, type] : kTypes)
      if (text == name) return type;
    throw Error("unknown field type: " + text);
  }
  static zv::ThxVariant StyleValueArg(const std::string& type, const std::string& text) {
    if (type == "dtStr") return zv::ThxVariant::Text(zv::Utf8ToUtf16(text));
    if (type == "dtBoolean") {
      // Takes exactly the two spellings that ValueText prints; "true" or "1" is refused rather
      // than read as false.
      if (text != "True" && text != "False") throw Error("a boolean is True or False: " + text);
      return zv::ThxVariant::Bool(text == "True");
    }
    if (type == "dtNumeric") {
      char* end = nullptr;
      const double value = std::strtod(text.c_str(), &end);
      // strtod leaves end at the first character it could not use, so "1.5x" stops at the x and is
      // refused. Empty text needs its own test: end then points at the terminator, which looks
      // like a complete number.
      if (text.empty() || *end) throw Error("not a number: " + text);
      return zv::ThxVariant::Double(value);
    }
    const int64_t value = zv::probe::ToInt(text, "value");
    if (type == "dtInt64") return zv::ThxVariant::Int64(value);
    // The cast keeps the low eight bits, so 300 becomes 44 and -1 becomes 255.
    if (type == "dtByte") return zv::ThxVariant::Byte(uint8_t(value));
    return zv::ThxVariant::Int(int32_t(value));
  }
  // Builds the whole set of flags for the element, not a change to the present one. "none" adds no
  // bit, so alone it gives 0. A trailing comma yields no further name, but an empty name between
  // two commas is refused as unknown.
  static zv::ThxMasterOverrideFlags OverridesArg(const std::string& text) {
    zv::ThxMasterOverrideFlags flags = 0;
    std::istringstream split(text);
    for (std::string name; std::getline(split, name, ',');) {
      bool known = false;
      for (const auto& [flag, flagName] : kOverrideNames)
        if (name == flagName) {
          flags |= flag;
          known = true;
        }
      if (!known && name != "none") throw Error("unknown override: " + name);
    }
    return flags;
  }

  // "none" clears the state and needs no presentation. Otherwise the slide is an index in the
  // presentation in hand, counted from 0, while the current slide number set at the end counts
  // from 1: index 0 becomes number 1.
  void RenderState(const std::string& name, const std::string& slideArg) {
    const auto kind = EnumArg<zv::ThxRenderStateKind>(zv::probe::kRenderStateNames, name, "render state");
    if (slideArg == "none") {
      FController.ClearRenderState(kind);
      return;
    }
    zv::ThxPresentation* p = NeedTarget();
    const int index = zv::probe::ToInt<int>(slideArg, "slide");
    if (index < 0 || index >= p->SlideCount()) throw Error("no slide at index " + slideArg);
    FController.SetRenderStateSlide(kind, p->Slides(index));
    // Going live with a slide makes it its presentation's current one.
    if (kind == zv::rskCurrent) p->SetCurrentSlideNumLow(index + 1);
  }

  void Free() {
    zv::ThxPresentation* p = NeedTarget();
    // The owner and the next target are fetched before the removal, since p must not be read once
    // its list has let it go.
    zv::ThxPresentationList* owner = p->Owner();
    // A freed theme hands the cursor back to the presentation whose list held it. A freed top
    // presentation leaves null, and the last one remaining is then taken: with two presentations,
    // freeing the second puts the first in hand. If none remain, the target stays null.
    FTarget = p->IsTheme() ? owner->Presentation() : nullptr;
    FSlide = nullptr;
    owner->RemoveByUID(p->UID(), p->RevUID());
    if (!FTarget && FController.PresentationList().Count() > 0)
      FTarget = FController.PresentationList().Items(FController.PresentationList().Count() - 1);
  }

  void PrintRevisions(const char* what, zv::ThxPresentation& p) {
    std::printf("revisions: %s layout=%lld thumb=%lld modified=%d\n", what, (long long)p.LayoutRev(),
                (long long)p.ThumbDesiredRev(), p.Modified() ? 1 : 0);
  }

  // Objects are numbered by their undo object id, which no other object
  // ever takes, so a number that comes back is the same object.
  int ObjectNumber(const zv::ThxSlideElement& e) {
    const std::string key = U8(zv::GUIDToUID(e.UndoObjectID()));
    // emplace leaves a known key's number as it is, and the new number counts only if the key is
    // added. With three objects known, the next new one gets 4. Entries are never removed, even
    // when an element is deleted, so no number is given out twice.
    auto [it, added] = FObjects.emplace(key, int(FObjects.size()) + 1);
    return it->second;
  }

  // Must stay after FController, which it refers to, and before FUndo, which holds its address:
  // members are destroyed in reverse order, so the manager goes before the registry.
  Registry FRegistry{FController};
  zv::ThxUndoManager FUndo;
  // Neither cursor pointer owns what it points to; the controller's lists do. An operation that
  // frees the target or moves to another one has to reset FSlide as well.
  zv::ThxPresentation* FTarget = nullptr;
  zv::ThxSlide* FSlide = nullptr;
  std::map<std::string, int> FObjects;
};

// The program's own controller, as the editor has it.
using ProgramScript = ScriptOn<zv::ThxLiveShowController>;

// The lines with the controller's notices after each: "clear <state>" for
// each render state (in their order) that showed a slide before the line
// and shows none after it, then the events the controller delivered once
// the main thread's queue is served, as the program's windows hear them.
class Script : public ProgramScript {
 public:
  Script() {
    // Makes one handler for each event. The handler copies this and the pointer to a string
    // literal, so it stays valid after note itself is gone.
    auto note = [this](const char* Event) {
      return [this, Event](zv::ThxShowController&) { FNotices.emplace_back(Event); };
    };
    FController.OnChange = note("OnChange");
    FController.OnSlideChange = note("OnSlideChange");
    FController.OnSelectionChange = note("OnSelectionChange");
    FController.OnShowEnd = note("OnShowEnd");
    FController.OnSlideMinMaxChanged = note("OnSlideMinMaxChanged");
  }
  ~Script() override {
    // FNotices is destroyed before the base class takes down the undo stack and the controller. A
    // handler still attached then would write to a list that no longer exists.
    FController.OnChange = FController.OnSlideChange = FController.OnSelectionChange = FController.OnShowEnd =
        FController.OnSlideMinMaxChanged = nullptr;
  }

  void Run(const std::vector<std::string>& words) {
    // The states are noted before the line because a clearing can only be seen by comparing the
    // two sides. A line that throws is compared too, as it may have cleared a state before
    // failing, and the exception then goes on unchanged.
    bool shown[zv::kRenderStateCount];
    for (int k = 0; k < zv::kRenderStateCount; ++k) shown[k] = Showing(zv::ThxRenderStateKind(k));
    try {
      ProgramScript::Run(words);
    } catch (...) {
      NoteCleared(shown);
      throw;
    }
    NoteCleared(shown);
  }

  void Print() override {
    ProgramScript::Print();
    // Events wait in the main thread's queue, so it is served until nothing is left before the
    // notices are read. The elements and revisions above were printed before that, as the line
    // itself left them.
    while (zv::ThxThread::CheckSynchronize()) {
    }
    std::printf("notices:");
    for (const std::string& notice : FCleared) std::printf(" [%s]", notice.c_str());
    for (const std::string& notice : FNotices) std::printf(" [%s]", notice.c_str());
    std::printf("\n");
    // Emptied after each print, so that a notice is reported once, with the line that caused it.
    FCleared.clear();
    FNotices.clear();
  }

 private:
  bool Showing(zv::ThxRenderStateKind Kind) {
    // The state is read under the controller's model lock, and only the yes or no leaves it, never
    // the slide pointer.
    zv::ThxScopedModelLock<zv::ThxShowController> lock(&FController);
    return FController.RenderStateSlide(Kind) != nullptr;
  }
  // Notes a state only if it went from a slide to none. One that changed from one slide to
  // another, or was empty before, adds nothing.
  void NoteCleared(const bool (&Shown)[zv::kRenderStateCount]) {
    for (int k = 0; k < zv::kRenderStateCount; ++k)
      if (Shown[k] && !Showing(zv::ThxRenderStateKind(k)))
        FCleared.push_back(std::string("clear ") + zv::probe::kRenderStateNames[k]);
  }

  std::vector<std::string> FCleared, FNotices;
};

// Replaces the report of the base rather than adding to it, and walks all presentations of the
// controller instead of the cursor. The names it builds, such as P0.T1:S2/3, are the paths that
// ElementAt reads.
class LinksScript : public ProgramScript {
 public:
  void Print() override {
    std::printf("links:\n");
    for (int i = 0; i < FController.PresentationList().Count(); ++i) {
      zv::ThxPresentation* p = FController.PresentationList().Items(i);
      const std::string name = "P" + std::to_string(i);
      PrintPresentation(*p, name);
      // Goes one level down: a theme held by another theme is not listed, and PresentationName
      // calls such a one "other".
      for (int t = 0; t < p->Themes().Count(); ++t)
        PrintPresentation(*p->Themes().Items(t), name + ".T" + std::to_string(t));
    }
  }

 protected:
  void PrintPresentation(zv::ThxPresentation& p, const std::string& name) {
    std::printf("  %s %s\n", name.c_str(), kPresentationTypes[p.PresentationType()]);
    for (int s = 0; s < p.SlideList().Count(); ++s) {
      zv::ThxSlide* slide = p.SlideList().Items(s);
      std::printf("    S%d uid=%s theme=%s layout=%s master=%s level=%d\n", s, U8(slide->UID()).c_str(),
                  PresentationName(slide->Theme()).c_str(), Text(slide->ThemeSlideUID()).c_str(),
                  SlideName(slide->MasterSlide()).c_str(), slide->Level());
      for (int e = 0; e < slide->ElementCount(); ++e) {
        zv::ThxSlideElement* element = slide->Elements(e);
        std::printf("      %d %s master=%s overrides=%s frommaster=%d\n", e, U8(element->UID()).c_str(),
                    ElementName(element->MasterElement()).c_str(), Overrides(element->MasterOverrides()).c_str(),
                    element->FromMaster() ? 1 : 0);
      }
    }
  }
  static std::string Text(const std::u16string& value) { return value.empty() ? "-" : U8(value); }
  // Finds the name by searching, top presentations first and then each one's themes. The second
  // theme of the first presentation is P0.T1.
  std::string PresentationName(zv::ThxPresentation* p) {
    if (!p) return "none";
    zv::ThxPresentationList& top = FController.PresentationList();
    for (int i = 0; i < top.Count(); ++i) {
      zv::ThxPresentation* owner = top.Items(i);
      if (owner == p) return "P" + std::to_string(i);
      const int t = owner->Themes().IndexOf(p);
      if (t >= 0) return "P" + std::to_string(i) + ".T" + std::to_string(t);
    }
    return "other";
  }
  std::string SlideName(zv::ThxSlide* slide) {
    if (!slide) return "none";
    zv::ThxPresentation* p = slide->Presentation();
    // A slide without a presentation comes out as "none:S-1", so a broken link still prints in the
    // usual form.
    return PresentationName(p) + ":S" + std::to_string(p ? p->SlideList().IndexOf(slide) : -1);
  }
  std::string ElementName(zv::ThxSlideElement* element) {
    if (!element) return "none";
    zv::ThxSlide* slide = element->Slide();
    return SlideName(slide) + "/" + std::to_string(slide ? slide->ElementList().IndexOf(element) : -1);
  }
  static std::string Overrides(zv::ThxMasterOverrideFlags flags) { return zv::probe::OverrideNames(flags); }
};

// What the style commands ask once the script has run.
struct TStyleQuery {
  std::string Path;
  std::vector<std::string> Names;
  int TextStyle = 0;
};
// Set by the command before the script runs and read in Finish. It is global because the runner is
// given only the script's type and file name, which leaves no way to pass a query to the script
// object.
TStyleQuery gStyleQuery;

// The same lines, printing nothing on the way; at the end the element at
// PATH ("P<i>[.T<t>]:S<s>/<e>") answers the query.
class StyleScriptBase : public LinksScript {
 public:
  // Silences the report after each line. What an operation prints from within Run, such as the
  // result of "undo" or "style", still appears.
  void Print() override {}

 protected:
  zv::ThxSlideElement* ElementAt(const std::string& path) {
    // "P0.T1:S2/3" gives 0, 1, 2 and 3 in m[1] to m[4]. The pattern must fit the whole path and
    // admits digits alone, so the indexes cannot be negative and only their upper bounds are
    // checked below.
    static const std::regex kPath(R"(P(\d+)(?:\.T(\d+))?:S(\d+)/(\d+))");
    std::smatch m;
    if (!std::regex_match(path, m, kPath)) throw Error("a path is P<i>[.T<t>]:S<s>/<e>: " + path);
    zv::ThxPresentationList& list = FController.PresentationList();
    const int p = std::stoi(m[1]);
    if (p >= list.Count()) throw Error("no presentation " + path);
    zv::ThxPresentation* presentation = list.Items(p);
    // Whether the theme part was there is asked of the match itself, since T0 is a valid theme and
    // cannot stand for "no theme".
    if (m[2].matched) {
      const int t = std::stoi(m[2]);
      if (t >= presentation->Themes().Count()) throw Error("no theme " + path);
      presentation = presentation->Themes().Items(t);
    }
    const int s = std::stoi(m[3]), e = std::stoi(m[4]);
    if (s >= presentation->SlideList().Count()) throw Error("no slide " + path);
    zv::ThxSlide* slide = presentation->SlideList().Items(s);
    if (e >= slide->ElementCount()) throw Error("no element " + path);
    return slide->Elements(e);
  }
  static std::string ValueText(const zv::ThxVariant& value) {
    // Tested first so that a value never assigned differs in the output from one that is assigned
    // but empty.
    if (value.IsEmpty()) return "unassigned";
    if (value.type == zv::ThxVariant::varBoolean) return value.ToBoolean() ? "True" : "False";
    return U8(value.ToString());
  }
};

// Each NAME (SECTION/FIELD or a property) with its value, the stage that
// gave it and the section's revision.
class StylesScript : public StyleScriptBase {
 public:
  // A name with a slash is cut at the first one and used as it stands; any other is looked up in
  // the property table for its section and field. "Border/Size" and "BorderSize" thus ask for the
  // same style value, but the second also prints what the element's getter returns.
  void Finish() {
    zv::ThxSlideElement* e = ElementAt(gStyleQuery.Path);
    std::printf("styles: %s uid=%s\n", gStyleQuery.Path.c_str(), U8(e->UID()).c_str());
    for (const std::string& name : gStyleQuery.Names) {
      const size_t slash = name.find('/');
      std::string section, field, shown;
      if (slash != std::string::npos) {
        section = name.substr(0, slash);
        field = name.substr(slash + 1);
      } else {
        const TProperty* property = FindProperty(name);
        if (!property) throw Error("unknown style property: " + name);
        section = property->Section;
        field = property->Field;
        shown = property->Read(*e);
      }
      zv::ThxStyleOrigin origin;
      const zv::ThxVariant value = e->GetStylePropertyValue(zv::Utf8ToUtf16(section), zv::Utf8ToUtf16(field), &origin);
      const long long revision = e->GetStylePropertyValue(zv::Utf8ToUtf16(section), u"$revision$").ToInt64();
      std::printf("  %s", name.c_str());
      // The getters' texts are never empty, so an empty one means the name was given as
      // SECTION/FIELD. Printing the getter's value beside the stored one shows any difference
      // between them.
      if (!shown.empty()) std::printf(" = %s (%s/%s)", shown.c_str(), section.c_str(), field.c_str());
      std::printf(": %s stage=%s revision=%lld\n", ValueText(value).c_str(), Stage(origin).c_str(), revision);
    }
  }

 private:
  // Ties a property name to the section and field it is stored under and to the getter that reads
  // it. An entry whose field and getter do not belong together would print two unrelated values on
  // one line.
  struct TProperty {
    const char* Name;
    const char* Section;
    const char* Field;
    std::function<std::string(const zv::ThxSlideElement&)> Read;
  };
  static std::string B(bool v) { return v ? "True" : "False"; }
  static std::string I(long long v) { return std::to_string(v); }
  static const TProperty* FindProperty(const std::string& name) {
    using E = const zv::ThxSlideElement&;
    static const TProperty kProperties[] = {
        {"Hidden", "Element", "Hidden", [](E e) { return B(e.Hidden()); }},
        {"Rotation", "Element", "Rotation", [](E e) { return I(e.Rotation()); }},
        {"Opacity", "Element", "Opacity", [](E e) { return I(e.Opacity()); }},
        {"ConstrainDims", "Element", "ConstrainDims", [](E e) { return B(e.ConstrainDims()); }},
        {"StaticElement", "Element", "Static", [](E e) { return B(e.StaticElement()); }},
        {"Border", "Border", "Style", [](E e) { return I(e.Border()); }},
        {"BorderColor", "Border", "Color", [](E e) { return I(e.BorderColor()); }},
        {"BorderSize", "Border", "Size", [](E e) { return I(e.BorderSize()); }},
        {"BorderJoin", "Border", "Join", [](E e) { return I(e.BorderJoin()); }},
        {"BorderPosition", "Border", "Position", [](E e) { return I(e.BorderPosition()); }},
        {"BorderOpacity", "Border", "Opacity", [](E e) { return I(e.BorderOpacity()); }},
        {"Shadow", "Shadow", "Enabled", [](E e) { return B(e.Shadow()); }},
        {"ShadowColor", "Shadow", "Color", [](E e) { return I(e.ShadowColor()); }},
        {"ShadowRadius", "Shadow", "Radius", [](E e) { return I(e.ShadowRadius()); }},
        {"ShadowOpacity", "Shadow", "Opacity", [](E e) { return I(e.ShadowOpacity()); }},
        {"ShadowOffset", "Shadow", "Offset", [](E e) { return I(e.ShadowOffset()); }},
        {"ShadowAngle", "Shadow", "Angle", [](E e) { return I(e.ShadowAngle()); }},
        {"Reflection", "Reflection", "Enabled", [](E e) { return B(e.Reflection()); }},
        {"ReflectionDistance", "Reflection", "Distance", [](E e) { return I(e.ReflectionDistance()); }},
        {"ReflectionBlur", "Reflection", "Blur", [](E e) { return I(e.ReflectionBlur()); }},
        {"ReflectionSize", "Reflection", "Size", [](E e) { return I(e.ReflectionSize()); }},
        {"ReflectionOpacity", "Reflection", "Opacity", [](E e) { return I(e.ReflectionOpacity()); }},
        {"TextAutoSize", "Text_Format", "Auto_Size", [](E e) { return I(e.TextAutoSize()); }},
        {"NormalizeText", "Text_Format", "Normalize_Text", [](E e) { return B(e.NormalizeText()); }},
        {"TextScrolling", "Text_Format", "Scrolling", [](E e) { return I(int(e.TextScrolling())); }},
        {"WordWrapping", "Text_Format", "Word_Wrapping", [](E e) { return B(e.WordWrapping()); }},
        {"ScrollSpeed", "Text_Format", "ScrollSpeed", [](E e) { return I(e.ScrollSpeed()); }},
        {"VertTextAlignment", "Text_Layout", "Vertical_Alignment", [](E e) { return I(e.VertTextAlignment()); }},
    };
    for (const TProperty& property : kProperties)
      if (name == property.Name) return &property;
    return nullptr;
  }
  std::string Stage(const zv::ThxStyleOrigin& origin) {
    std::string text;
    // ElementName takes a non-const pointer though it only looks the element up; nothing is
    // changed through it.
    auto* element = const_cast<zv::ThxSlideElement*>(origin.Element);
    switch (origin.Stage) {
      case zv::ThxStyleStage::ssNone: text = "none"; break;
      case zv::ThxStyleStage::ssOwn: text = "own"; break;
      case zv::ThxStyleStage::ssMaster: text = "master:" + ElementName(element); break;
      case zv::ThxStyleStage::ssTypeDefault: text = "type-default"; break;
      case zv::ThxStyleStage::ssGlobalTheme: text = "global-theme:" + ElementName(element); break;
      case zv::ThxStyleStage::ssDefaults: text = "defaults"; break;
    }
    return origin.FromRootStyle ? text + " via=Text_Style_0" : text;
  }
};

// The 31 fields of a template style's resolved set and the attributes it
// gives at a 1920x1080 target.
class TextStyleScript : public StyleScriptBase {
 public:
  void Finish() {
    zv::ThxSlideElement* e = ElementAt(gStyleQuery.Path);
    const int style = gStyleQuery.TextStyle;
    if (!zv::ThxSlideElement::DoesTextStyleExist(style)) throw Error("no template style " + std::to_string(style));
    FController.SetTargetSize(zv::TRect{0, 0, 1920, 1080});
    const std::u16string section = zv::TextStyleName(style);
    // Read once and passed to both calls below, so that the fields and the attributes are asked
    // for at the same revision.
    const int64_t revision = e->GetTextStylePropertyValue(section, u"$revision$").ToInt64();
    const zv::ThxTextDefaultPropertySetPtr set = e->FixTextStyles(section, style, revision);
    std::printf("textstyle: %s uid=%s style=%d revision=%lld hash=%08X\n", gStyleQuery.Path.c_str(),
                U8(e->UID()).c_str(), style, (long long)revision, set->Hash());
    for (int i = 0; i < zv::kTextDefaultPropertyCount; ++i) {
      const zv::TTextDefaultProperty& field = zv::TextDefaultProperty(i);
      const zv::ThxPropertyValue* value = set->Field(field.Name);
      // "-" means the set has no such field, whereas "unassigned" from ValueText means the field
      // is there with an empty value.
      std::printf("  %d %s = %s\n", i, U8(field.Name).c_str(), value ? ValueText(value->AsVariant()).c_str() : "-");
    }
    // Filled by GetTextStyleDefaults and owned here. They are read only after it has returned
    // true.
    std::unique_ptr<zv::TaeTextAttributes> text;
    std::unique_ptr<zv::TaeParagraphAttributes> para;
    if (!e->GetTextStyleDefaults(style, text, para, revision)) throw Error("no attributes for the style");
    std::printf("attributes: font=%s size=%g color=%06X alpha=%d bold=%d italic=%d underline=%d strike=%d "
                "super=%d sub=%d\n",
                U8(text->Font()).c_str(), double(text->Size()), unsigned(text->Color()), int(text->Alpha()),
                text->IsBold(), text->IsItalic(), text->IsUnderline(), text->IsStrikethrough(), text->IsSuperscript(),
                text->IsSubscript());
    std::printf("shadow: on=%d color=%06X angle=%d offsetfactor=%g radiusfactor=%g alpha=%d\n", text->IsShadowed(),
                unsigned(text->ShadowColor()), int(text->ShadowAngle()), double(text->ShadowOffsetFactor()),
                double(text->ShadowRadiusFactor()), int(text->ShadowAlpha()));
    std::printf("stroke: on=%d color=%06X join=%d position=%d widthfactor=%g alpha=%d\n", text->IsStroked(),
                unsigned(text->StrokeColor()), int(text->StrokeJoin()), int(text->StrokePosition()),
                double(text->StrokeWidthFactor()), int(text->StrokeAlpha()));
    std::printf("paragraph: alignment=%d level=%d bullet=%d bullettext=%s margins=%g,%g,%g,%g\n",
                int(para->Alignment()), int(para->ListLevel()), int(para->ListBulletType()),
                U8(para->BulletText()).c_str(), double(para->MarginLeft()), double(para->MarginTop()),
                double(para->MarginRight()), double(para->MarginBottom()));
  }
};

// "hit SCRIPT SLIDE X Y": the lines run on an off-screen 1920x1080 output
// (with "position INDEX X Y W H", "rotate INDEX DEGREES" and "scale
// FACTOR" for the editor's scale), quietly; then every element of the
// slide says whether the pixel at (X, Y) touches it and which handle of
// it lies there.
struct THitQuery {
  int Slide = 0;
  float X = 0, Y = 0;
};
// Passed to the script in the same way as gStyleQuery: RunHit fills it first, and Finish reads it
// after the lines have run.
THitQuery gHitQuery;

using zv::probe::kSizerNames;

class HitScript : public ProgramScript {
 public:
  HitScript() {
    const zv::TRect output(0, 0, 1920, 1080);
    // The controller gets its target size first, then a renderer of the same size without a
    // window. The positions and the pixel asked about all refer to this output.
    FController.SetTargetSize(output);
    zv::probe::MakeWindowlessRenderer(FController, output, true, 1920, 1080);
  }
  ~HitScript() override {
    // The controller's threads are stopped while the renderer is still attached, and only then is
    // it taken away. The base class goes on with the undo stack and the controller afterwards.
    FController.AbortThreads();
    FController.SetRenderer(nullptr);
  }

  // Handles its three operations and leaves the rest to the base. One parser reads all the numbers
  // as doubles, and those that are indexes or degrees are cut to whole numbers.
  void Run(const std::vector<std::string>& words) {
    auto num = [&words](size_t i, const char* what) {
      if (i >= words.size()) throw Error(std::string("missing ") + what + " for " + words[0]);
      return zv::probe::ToDouble(words[i], what);
    };
    if (words[0] == "position") {
      Element(int(num(1, "index")))
          ->SetPositionLow(float(num(2, "x")), float(num(3, "y")), float(num(4, "width")), float(num(5, "height")));
    } else if (words[0] == "rotate") {
      Element(int(num(1, "index")))->SetRotationLow(int(num(2, "degrees")));
    } else if (words[0] == "scale") {
      FController.SetScaledFactor(num(1, "factor"));
    } else {
      ProgramScript::Run(words);
    }
  }
  void Print() override {}
  void Finish() {
    // The slide is counted in the presentation in hand when the script ends, so a script that
    // finishes inside a theme is asked about the theme's slides.
    zv::ThxSlide* slide = SlideArg(gHitQuery.Slide);
    // The pixel is a square one unit wide: for X 10 and Y 20 it runs from (10, 20) to (11, 21).
    // The handle is looked for at its top left corner alone.
    const zv::TRectF pixel(gHitQuery.X, gHitQuery.Y, gHitQuery.X + 1, gHitQuery.Y + 1);
    std::printf("hit: slide=%d x=%g y=%g\n", gHitQuery.Slide, double(gHitQuery.X), double(gHitQuery.Y));
    std::printf("elements: index uid intersects sizer\n");
    for (int i = 0; i < slide->ElementCount(); ++i) {
      zv::ThxSlideElement* e = slide->Elements(i);
      const bool hit = e->IntersectsWith(pixel);
      const zv::ThxSlideElementSizer sizer = e->GetSizerAtPoint(zv::TPointF(gHitQuery.X, gHitQuery.Y));
      std::printf("  %d %s %s %s\n", i, U8(e->UID()).c_str(), hit ? "yes" : "no", kSizerNames[sizer]);
    }
  }

};

// "snap SCRIPT SLIDE DX DY [--sizer NAME]": the hit script's lines, with
// "select INDEX" marking the selection; the selection is then moved by
// (DX, DY) screen pixels (sized by the sizer's edges), dragged with the
// sizer (esMove by default, the first selected element under the mouse)
// and the snap offset is printed.
struct TSnapQuery {
  int Slide = 0;
  float DX = 0, DY = 0;
  zv::ThxSlideElementSizer Sizer = zv::esMove;
};
TSnapQuery gSnapQuery;

// Takes the output, the renderer and the quiet printing from HitScript, and adds a selection and a
// simulated drag. The query holds the drag, the script's lines only the scene before it.
class SnapScript : public HitScript {
 public:
  void Run(const std::vector<std::string>& words) {
    if (words[0] == "select") {
      if (words.size() < 2) throw Error("missing index for select");
      // Adds to the selection, so several "select" lines select several elements.
      Element(zv::probe::ToInt<int>(words[1], "index"))->SetSelectedLow(true);
    } else {
      HitScript::Run(words);
    }
  }
  void Finish() {
    zv::ThxSlide* slide = SlideArg(gSnapQuery.Slide);
    zv::ThxSlideElement* down = nullptr;
    const zv::TPointF size = slide->ElementToTargetVal(zv::TPointF(1, 1));
    // One full unit of element coordinates is size pixels on the target, so dividing turns pixels
    // into element units. With size.X at 1920, a DX of 96 becomes 0.05.
    const float dx = gSnapQuery.DX / size.X, dy = gSnapQuery.DY / size.Y;
    for (int i = 0; i < slide->ElementCount(); ++i) {
      zv::ThxSlideElement* e = slide->Elements(i);
      if (!e->Selected()) continue;
      // The first in the slide's order, not in the order of the "select" lines: after "select 3"
      // and "select 1" it is element 1. With nothing selected it stays null.
      if (!down) down = e;
      e->SetPositionLow(e->X() + dx, e->Y() + dy, e->Width(), e->Height());
    }
    // SnapSelection is given neither a sizer nor an element, so the controller's mouse state is
    // what describes the drag to it. It has to be set after the move and before the call.
    FController.SetMouseDragging(true);
    FController.SetMouseSizer(gSnapQuery.Sizer);
    FController.SetMouseDownElement(down);
    zv::TPointF offset;
    slide->SnapSelection(false, offset);
    std::printf("snap: slide=%d dx=%g dy=%g sizer=%s\n", gSnapQuery.Slide, double(gSnapQuery.DX),
                double(gSnapQuery.DY), kSizerNames[gSnapQuery.Sizer]);
    std::printf("offset: %.2f %.2f\n", double(offset.X), double(offset.Y));
    // Ends the drag, so that the controller is not torn down while still pointing at an element
    // under the mouse.
    FController.SetMouseDragging(false);
    FController.SetMouseDownElement(nullptr);
  }
};

// Each usage text is used both for the check of the arguments and for registering the command, so
// the two cannot drift apart.
constexpr const char* kScriptUsage = "FILE";
constexpr const char* kStylesUsage = "SCRIPT PATH NAME...";
constexpr const char* kTextStyleUsage = "SCRIPT PATH STYLE";
constexpr const char* kHitUsage = "SCRIPT SLIDE X Y";

int RunScript(const Args& args) {
  zv::probe::NeedArgs(args, 1, kScriptUsage);
  return zv::probe::RunProgramScriptFile<Script>(args[0]);
}

int RunLinks(const Args& args) {
  zv::probe::NeedArgs(args, 1, kScriptUsage);
  return zv::probe::RunProgramScriptFile<LinksScript>(args[0]);
}

int RunStyles(const Args& args) {
  zv::probe::NeedArgs(args, 3, kStylesUsage);
  gStyleQuery.Path = args[1];
  // The names start after the script and the path. Asking for three arguments above makes sure
  // there is at least one.
  gStyleQuery.Names.assign(args.begin() + 2, args.end());
  return zv::probe::RunProgramScriptFile<StylesScript>(args[0]);
}

int RunTextStyle(const Args& args) {
  zv::probe::NeedArgs(args, 3, kTextStyleUsage);
  gStyleQuery.Path = args[1];
  gStyleQuery.TextStyle = zv::probe::ToInt<int>(args[2], "style");
  return zv::probe::RunProgramScriptFile<TextStyleScript>(args[0]);
}

constexpr const char* kSnapUsage = "SCRIPT SLIDE DX DY [--sizer NAME]";

int RunSnap(const Args& args) {
  zv::probe::NeedArgs(args, 4, kSnapUsage);
  gSnapQuery.Slide = zv::probe::ToInt<int>(args[1], "slide");
  gSnapQuery.DX = zv::probe::ToFloat(args[2], "dx");
  gSnapQuery.DY = zv::probe::ToFloat(args[3], "dy");
  for (size_t i = 4; i < args.size(); ++i) {
    // The name must follow its option, and that is checked before ++i steps onto it. In "--sizer
    // NAME" at positions 4 and 5, i goes from 4 to 5 here and the loop ends at 6. If the option is
    // repeated, the last one counts.
    if (args[i] != "--sizer" || i + 1 >= args.size()) throw Error("unknown option: " + args[i]);
    gSnapQuery.Sizer = EnumArg<zv::ThxSlideElementSizer>(kSizerNames, args[++i], "sizer");
  }
  return zv::probe::RunProgramScriptFile<SnapScript>(args[0]);
}

int RunHit(const Args& args) {
  zv::probe::NeedArgs(args, 4, kHitUsage);
  // Only parsed here. Whether the slide exists is known once the lines have run, so SlideArg
  // checks it in Finish.
  gHitQuery.Slide = zv::probe::ToInt<int>(args[1], "slide");
  gHitQuery.X = zv::probe::ToFloat(args[2], "x");
  gHitQuery.Y = zv::probe::ToFloat(args[3], "y");
  return zv::probe::RunProgramScriptFile<HitScript>(args[0]);
}

ZV_PROBE_COMMAND("script", kScriptUsage, RunScript);
ZV_PROBE_COMMAND("styles", kStylesUsage, RunStyles);
ZV_PROBE_COMMAND("textstyle", kTextStyleUsage, RunTextStyle);
ZV_PROBE_COMMAND("links", kScriptUsage, RunLinks);
ZV_PROBE_COMMAND("hit", kHitUsage, RunHit);
ZV_PROBE_COMMAND("snap", kSnapUsage, RunSnap);

}  // namespace
