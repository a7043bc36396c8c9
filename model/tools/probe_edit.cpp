// The model probe's editing commands:
//   edit SCRIPT
//     Lines of the editor's mouse and command work on one slide of a
//     presentation shown in a 1920 x 1080 edit view (screen pixels are
//     target pixels), on the program's editor controller in the program's
//     start (its clipboard and fill edits), on an output made by its
//     renderer factory. Set-up lines:
//       presentation TYPE                       the presentation edited
//       slide [UID]                             a slide of it, the one edited
//       element KIND UID X Y W H [--rotation N] [--constrain] [--hidden]
//                                               an element, in screen pixels
//       start                                   the editing begins on an
//                                               empty undo stack
//     Editing lines (see kCommands for each one's words):
//       select UID... | press X Y | release | move DX DY [--nosnap] |
//       size HANDLE DX DY [--shift] [--alt] [--ctrl] |
//       rotate DX DY [--ctrl] | band X1 Y1 X2 Y2 | undo | undo-all
//     and the lines of the tables other files register (probe_edit.h).
//   After every line the selected elements, top layer last: uid, screen
//   rectangle, rotation and master overrides; then the undo caption.
//   sizer HANDLE ROTATION
//     The handle a frame handle becomes on an element turned by ROTATION.
// HANDLE is a sizer name with or without its "es": TopLeft, esRightCenter.
#include "probe_edit.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HX.Context.h"
#include "HX.DPIHelper.h"
#include "HX.SysUtils.h"
#include "HX.UndoStack.h"
#include "Platform.VirtualKeys.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.Live.h"
#include "probe_program_show.h"
#include "probe_names.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::EnumArg;
using zv::probe::Error;

std::string U8(std::u16string_view text) { return zv::Utf16ToUtf8(text); }
std::u16string U16(const std::string& text) { return zv::Utf8ToUtf16(text); }

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

zv::ThxSlideElementSizer SizerArg(const std::string& Text) {
  return EnumArg<zv::ThxSlideElementSizer>(zv::probe::kSizerNames,
                                           Text.rfind("es", 0) == 0 ? Text : "es" + Text, "sizer");
}
// The sizer's name without its "es".
const char* SizerName(zv::ThxSlideElementSizer Sizer) { return zv::probe::kSizerNames[Sizer] + 2; }

class EditScript {
 public:
  using Words = std::vector<std::string>;
  using Handler = void (EditScript::*)(const Words&);
  struct TCommand {
    const char* Name;
    const char* Usage;
    Handler Run;
  };
  static const TCommand kCommands[];

  EditScript() {
    const zv::TRect output(0, 0, kViewWidth, kViewHeight);
    FController.SetTargetSize(output);
    zv::probe::MakeWindowlessRenderer(FController, output, true, 0, 0);
  }
  ~EditScript() {
    if (FStack) FStack->Clear();
    FController.AbortThreads();
    FController.ClearPresentations();
    FController.SetRenderer(nullptr);
  }

  void Run(const Words& words);

  void Print() {
    std::printf("selected:");
    bool any = false;
    if (FSlide)
      for (int i = 0; i < FSlide->ElementCount(); ++i) {
        zv::ThxSlideElement* e = FSlide->Elements(i);
        if (!e->Selected()) continue;
        const zv::ThxVectorRectF r = e->ScreenDims();
        std::printf("\n  %s rect=%.2f,%.2f,%.2f,%.2f rotation=%d overrides=%s", U8(e->UID()).c_str(),
                    double(r.Left), double(r.Top), double(r.Width), double(r.Height), e->Rotation(),
                    zv::probe::OverrideNames(e->MasterOverrides()).c_str());
        any = true;
      }
    std::printf("%s\n", any ? "" : " none");
    if (FStack) std::printf("undo: %s\n", U8(FStack->UndoCaption()).c_str());
  }

 private:
  // ---- Set-up ----
  void Presentation(const Words& words) {
    FPresentation = FController.PresentationList().CreatePresentation(EnumArg<zv::ThxPresentationType>(
        zv::probe::kPresentationTypeNames, Arg(words, 1, "type"), "presentation type"));
    FStack = zv::ThxUndoStack::Create(FPresentation);
    FPresentation->InitUndoStackInfo(FStack);
    FSlide = nullptr;
  }
  void Slide(const Words& words) {
    if (!FPresentation) throw Error("no presentation: start with \"presentation TYPE\"");
    FSlide = FPresentation->SlideList().Add(std::make_unique<zv::ThxSlide>(&FPresentation->SlideList()));
    FSlide->InitUndoStackInfo(FPresentation->UndoStack());
    if (words.size() > 1) FSlide->SetUID(U16(words[1]));
  }
  void Element(const Words& words) {
    zv::ThxSlideElement* e = NeedSlide()->CreateElement(
        EnumArg<zv::ThxSlideElementType>(zv::probe::kElementTypeNames, Arg(words, 1, "kind"), "element kind"),
        -1);
    e->SetUID(U16(Arg(words, 2, "uid")));
    e->SetPositionLow(Num(words, 3, "x") / kViewWidth, Num(words, 4, "y") / kViewHeight,
                      Num(words, 5, "width") / kViewWidth, Num(words, 6, "height") / kViewHeight);
    for (size_t i = 7; i < words.size(); ++i) {
      if (words[i] == "--rotation")
        e->SetRotationLow(int(Num(words, ++i, "rotation")));
      else if (words[i] == "--constrain")
        e->SetConstrainDims(true);
      else if (words[i] == "--hidden")
        e->SetHidden(true);
      else
        throw Error("unknown element option: " + words[i]);
    }
  }
  void Start(const Words&) {
    if (!FStack) throw Error("no presentation: start with \"presentation TYPE\"");
    FStack->Clear();
  }

  // ---- The editor's mouse ----
  void Select(const Words& words) {
    zv::ThxSlide* slide = NeedSlide();
    slide->SelectSingleElement(ElementArg(Arg(words, 1, "uid")));
    for (size_t i = 2; i < words.size(); ++i) ElementArg(words[i])->SetSelected(true);
  }
  // What the editor does at a press: every element bookmarks its state,
  // and the drag starts on the handle or element under the mouse.
  void Press(const Words& words) {
    zv::ThxSlide* slide = NeedSlide();
    const zv::TPointF at(Num(words, 1, "x"), Num(words, 2, "y"));
    slide->SetBookMarks();
    zv::ThxSlideElement* element = nullptr;
    zv::ThxSlideElementSizer sizer = slide->GetSizerAtPoint(at, element);
    if (!element) {
      element = slide->GetElementAtPoint(at);
      sizer = element ? zv::esMove : zv::esNone;
    }
    FController.MouseDownPos = at;
    FController.SetMouseDownElement(element);
    FController.SetMouseSizer(sizer);
    FController.SetMouseDragging(true);
    std::printf("press: %s %s\n", element ? U8(element->UID()).c_str() : "none", SizerName(sizer));
  }
  void Release(const Words&) {
    FController.SetMouseDragging(false);
    FController.SetMouseDownElement(nullptr);
    FController.SetMouseSizer(zv::esNone);
    FController.SetShiftState(0);
  }
  void Move(const Words& words) {
    const bool snap = !(words.size() > 3 && words[3] == "--nosnap");
    NeedSlide()->MoveSelectedElements(zv::TPointF(Num(words, 1, "dx"), Num(words, 2, "dy")), snap);
  }
  void Size(const Words& words) {
    const zv::ThxSlideElementSizer sizer = SizerArg(Arg(words, 1, "handle"));
    const zv::ThxShiftState shift = ShiftArg(words, 4);
    FController.SetMouseSizer(sizer);
    FController.SetShiftState(shift);
    NeedSlide()->SizeSelectedElements(zv::TPointF(Num(words, 2, "dx"), Num(words, 3, "dy")), sizer, shift);
  }
  void Rotate(const Words& words) {
    const zv::ThxShiftState shift = ShiftArg(words, 3);
    FController.SetMouseSizer(zv::esRotate);
    FController.SetShiftState(shift);
    NeedSlide()->RotateSelectedElements(zv::TPointF(Num(words, 1, "dx"), Num(words, 2, "dy")), zv::esRotate,
                                        shift);
  }
  void Band(const Words& words) {
    NeedSlide()->SelectElementsInRange(zv::TPointF(Num(words, 1, "x1"), Num(words, 2, "y1")),
                                       zv::TPointF(Num(words, 3, "x2"), Num(words, 4, "y2")));
  }
  void Undo(const Words&) { std::printf("undo: %s\n", NeedStack()->Undo() ? "done" : "nothing"); }
  void UndoAll(const Words&) {
    int steps = 0;
    while (NeedStack()->Undo()) ++steps;
    std::printf("undo-all: %d steps\n", steps);
  }

  // ---- Arguments ----
  static const std::string& Arg(const Words& words, size_t i, const char* what) {
    if (i >= words.size()) throw Error(std::string("missing ") + what + " for " + words[0]);
    return words[i];
  }
  static float Num(const Words& words, size_t i, const char* what) {
    return zv::probe::ToFloat(Arg(words, i, what), what);
  }
  // The key options from word From on.
  static zv::ThxShiftState ShiftArg(const Words& words, size_t From) {
    zv::ThxShiftState shift = 0;
    for (size_t i = From; i < words.size(); ++i) {
      if (words[i] == "--shift")
        shift |= zv::platform::ssShift;
      else if (words[i] == "--alt")
        shift |= zv::platform::ssAlt;
      else if (words[i] == "--ctrl")
        shift |= zv::platform::ssCtrl;
      else
        throw Error("unknown key option: " + words[i]);
    }
    return shift;
  }
  zv::ThxSlide* NeedSlide() {
    if (!FSlide) throw Error("no slide: add one with \"slide\"");
    return FSlide;
  }
  zv::ThxUndoStack* NeedStack() {
    if (!FStack) throw Error("no presentation: start with \"presentation TYPE\"");
    return FStack.get();
  }
  zv::ThxSlideElement* ElementArg(const std::string& uid) {
    zv::ThxSlideElement* e = NeedSlide()->FindElementByUID(U16(uid));
    if (!e) throw Error("no element " + uid);
    return e;
  }

  zv::ThxLiveShowController FController{zv::dmEdit};
  std::shared_ptr<zv::ThxUndoStack> FStack;
  zv::ThxPresentation* FPresentation = nullptr;
  zv::ThxSlide* FSlide = nullptr;
};

const EditScript::TCommand EditScript::kCommands[] = {
    {"presentation", "TYPE", &EditScript::Presentation},
    {"slide", "[UID]", &EditScript::Slide},
    {"element", "KIND UID X Y W H [--rotation N] [--constrain] [--hidden]", &EditScript::Element},
    {"start", "", &EditScript::Start},
    {"select", "UID...", &EditScript::Select},
    {"press", "X Y", &EditScript::Press},
    {"release", "", &EditScript::Release},
    {"move", "DX DY [--nosnap]", &EditScript::Move},
    {"size", "HANDLE DX DY [--shift] [--alt] [--ctrl]", &EditScript::Size},
    {"rotate", "DX DY [--ctrl]", &EditScript::Rotate},
    {"band", "X1 Y1 X2 Y2", &EditScript::Band},
    {"undo", "", &EditScript::Undo},
    {"undo-all", "", &EditScript::UndoAll},
};

void EditScript::Run(const Words& words) {
  for (const TCommand& command : kCommands)
    if (words[0] == command.Name) return (this->*command.Run)(words);
  if (const zv::probe::TEditCommand* command = zv::probe::FindEditCommand(words[0])) {
    zv::probe::TEditState state{FController, FPresentation, FSlide, FStack};
    return command->Run(state, words);
  }
  throw Error("unknown edit line: " + words[0]);
}

}  // namespace

namespace zv::probe {

namespace {
std::vector<TEditCommandTable>& Tables() {
  static std::vector<TEditCommandTable> tables;
  return tables;
}
}  // namespace

TEditCommandsRegistrar::TEditCommandsRegistrar(const TEditCommand* Commands, size_t Count) {
  Tables().push_back({Commands, Count});
}

const TEditCommand* FindEditCommand(const std::string& Name) {
  for (const TEditCommandTable& table : Tables())
    for (size_t i = 0; i < table.Count; ++i)
      if (Name == table.Commands[i].Name) return &table.Commands[i];
  return nullptr;
}

}  // namespace zv::probe

namespace {

constexpr const char* kEditUsage = "SCRIPT";
constexpr const char* kSizerUsage = "HANDLE ROTATION";

int RunEdit(const Args& args) {
  zv::probe::NeedArgs(args, 1, kEditUsage);
  // The main window registers the clipboard the copy, cut and paste lines
  // go through.
  return zv::probe::RunProgramScriptFile<EditScript>(args[0], true);
}

int RunSizer(const Args& args) {
  zv::probe::NeedArgs(args, 2, kSizerUsage);
  const zv::ThxSlideElementSizer sizer = SizerArg(args[0]);
  const int rotation = zv::probe::ToInt<int>(args[1], "rotation");
  std::printf("sizer: %s\n", SizerName(zv::ThxSlide::RotateSizer(sizer, rotation)));
  return 0;
}

ZV_PROBE_COMMAND("edit", kEditUsage, RunEdit);
ZV_PROBE_COMMAND("sizer", kSizerUsage, RunSizer);

}  // namespace
