// The model probe's editor input:
//   input SCRIPT
//     Lines of the operator's mouse and keys on one slide of the
//     program's editor controller, in the program's start, on a 320 x 180
//     output made by its renderer factory (view pixels are slide pixels;
//     every element made carries the program's default rectangle), the
//     slide prepared after every line as the editor's frames prepare it.
//     The model's clock is the script's own (wait). Set-up lines:
//       box UID X Y W H [selected]     a picture element
//       text UID X Y W H [selected]    a text element that can take the focus
//       scale F                        the editor's scale factor
//     Input lines:
//       press X Y [shift|alt|ctrl]...  the left button goes down; the keys
//                                      stay held until the release
//       move X Y [shift|alt|ctrl]...   the mouse moves (with the held keys)
//       release X Y                    the button comes up
//       wait MS                        the model's clock runs on
//       key NAME [shift|alt|ctrl]...   a key goes down (and, for a modifier
//                                      named, stays down until keyup)
//       keyup NAME                     a key comes up
//       lose-mouse                     the view loses the mouse
//       kill-focus                     the view loses the keyboard
//       bounds                         asks for the slide bounds
//     NAME: left, right, up, down, escape, delete, backspace, shift, ctrl, alt.
//   After every line: the answer and cursor of the input, the selection,
//   the focused element, every element's rectangle (view pixels to five
//   digits), whether a drag and a change bracket are open, the undo groups
//   newest first and how often OnChange and OnSlideMinMaxChanged fired so
//   far.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HX.Context.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HX.UndoStack.h"
#include "Platform.VirtualKeys.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementText.h"
#include "probe_lines.h"
#include "probe_program_show.h"
#include "zvprobe.h"

namespace {

using zv::probe::Error;

const char* const kInputUsage = "input SCRIPT";
constexpr int kViewWidth = 320, kViewHeight = 180;

std::string U8(std::u16string_view text) { return zv::Utf16ToUtf8(text); }

float Number(const std::string& Text, const char* What) { return zv::probe::ToFloat(Text, What); }

uint16_t KeyCode(const std::string& Name) {
  static const std::map<std::string, uint16_t> kKeys = {
      {"left", zv::platform::VK_LEFT},      {"right", zv::platform::VK_RIGHT},
      {"up", zv::platform::VK_UP},          {"down", zv::platform::VK_DOWN},
      {"escape", zv::platform::VK_ESCAPE},  {"delete", zv::platform::VK_DELETE},
      {"backspace", zv::platform::VK_BACK}, {"shift", zv::platform::VK_SHIFT},
      {"ctrl", zv::platform::VK_CONTROL},   {"alt", zv::platform::VK_MENU}};
  const auto found = kKeys.find(Name);
  if (found == kKeys.end()) throw Error("unknown key " + Name);
  return found->second;
}

zv::ThxShiftState ModifierBit(const std::string& Name) {
  if (Name == "shift") return zv::platform::ssShift;
  if (Name == "alt") return zv::platform::ssAlt;
  if (Name == "ctrl") return zv::platform::ssCtrl;
  return 0;
}

// The shift bits the words from First on name.
zv::ThxShiftState Modifiers(const std::vector<std::string>& Words, size_t First) {
  zv::ThxShiftState shift = 0;
  for (size_t i = First; i < Words.size(); ++i) {
    const zv::ThxShiftState bit = ModifierBit(Words[i]);
    if (!bit) throw Error("unknown key " + Words[i] + " (shift, alt or ctrl)");
    shift |= bit;
  }
  return shift;
}

class InputScript {
 public:
  using Words = std::vector<std::string>;

  InputScript() {
    zv::RegisterModelTickSource([this] { return FNow; });
    const zv::TRect output(0, 0, kViewWidth, kViewHeight);
    FController = std::make_unique<zv::ThxLiveShowController>(zv::dmEdit);
    FController->SetTargetSize(output);
    zv::probe::MakeWindowlessRenderer(*FController, output, true, kViewWidth, kViewHeight);
    FController->OnChange = [this](zv::ThxShowController&) { ++FChanges; };
    FController->OnSlideMinMaxChanged = [this](zv::ThxShowController&) { ++FBoundsTold; };
    FPresentation = FController->PresentationList().CreatePresentation(zv::ptPresentation);
    FSlide = FPresentation->SlideList().Add(std::make_unique<zv::ThxSlide>(&FPresentation->SlideList()));
    FStack = zv::ThxUndoStack::Create(FPresentation);
    FPresentation->InitUndoStackInfo(FStack);
    FController->SetRenderStateSlide(zv::rskCurrent, FSlide);
    FPresentation->SetCurrentSlideNumLow(1);
  }
  ~InputScript() {
    Drain();
    FStack->Clear();
    FController->AbortThreads();
    FController->ClearRenderState(zv::rskCurrent);
    FController->ClearPresentations();
    zv::ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
    FController->SetRenderer(nullptr);
    FController.reset();
    Drain();
    zv::RegisterModelTickSource(nullptr);
  }
  InputScript(const InputScript&) = delete;
  InputScript& operator=(const InputScript&) = delete;

  void Run(const Words& W) {
    FAnswer.clear();
    const std::string& verb = W[0];
    if (verb == "box" || verb == "text") {
      Need(W, 6, "box|text UID X Y W H [selected]");
      AddElement(W, verb == "text");
    } else if (verb == "scale") {
      Need(W, 2, "scale F");
      const float scale = Number(W[1], "scale");
      if (!(scale > 0 && scale <= 10)) throw Error("the scale must be above 0 and at most 10");
      FController->SetScaledFactor(scale);
    } else if (verb == "press") {
      Need(W, 3, "press X Y [shift|alt|ctrl]...");
      FHeld = Modifiers(W, 3);
      zv::ThxCursor cursor = 0;
      Answer(FController->MouseDown(0, FHeld, Point(W), cursor), cursor);
    } else if (verb == "move") {
      Need(W, 3, "move X Y [shift|alt|ctrl]...");
      zv::ThxCursor cursor = 0;
      Answer(FController->MouseMove(FHeld | FKeys | Modifiers(W, 3), Point(W), cursor), cursor);
    } else if (verb == "release") {
      Need(W, 3, "release X Y");
      zv::ThxCursor cursor = 0;
      Answer(FController->MouseUp(0, FHeld | FKeys, Point(W), cursor), cursor);
      FHeld = 0;
    } else if (verb == "wait") {
      Need(W, 2, "wait MS");
      FNow += zv::probe::ToInt<uint32_t>(W[1], "milliseconds");
    } else if (verb == "key") {
      Need(W, 2, "key NAME [shift|alt|ctrl]...");
      uint16_t key = KeyCode(W[1]);
      FKeys |= ModifierBit(W[1]);
      Answer(FController->KeyDown(key, FHeld | FKeys | Modifiers(W, 2)), 0);
    } else if (verb == "keyup") {
      Need(W, 2, "keyup NAME");
      uint16_t key = KeyCode(W[1]);
      FKeys &= zv::ThxShiftState(~ModifierBit(W[1]));
      Answer(FController->KeyUp(key, FHeld | FKeys), 0);
    } else if (verb == "lose-mouse") {
      FController->LoseMouse();
      FHeld = 0;
    } else if (verb == "kill-focus") {
      FController->KillFocus();
      FHeld = 0;
    } else if (verb == "bounds") {
      FController->SlideMinMaxChanged(false);
    } else {
      throw Error("unknown line " + verb);
    }
    Drain();
    PrepareFrame();
  }

  void Print() const {
    if (!FAnswer.empty()) std::printf("%s\n", FAnswer.c_str());
    std::string selected, focused = "-";
    for (int i = 0; i < FSlide->ElementCount(); ++i) {
      const zv::ThxSlideElement* e = FSlide->Elements(i);
      if (e->Selected()) selected += " " + U8(e->UID());
      if (e->Focused()) focused = U8(e->UID());
    }
    std::printf("selected:%s\nfocused: %s\n", selected.empty() ? " -" : selected.c_str(), focused.c_str());
    for (int i = 0; i < FSlide->ElementCount(); ++i) {
      const zv::ThxSlideElement* e = FSlide->Elements(i);
      const zv::ThxVectorRectF r = e->ScreenDims();
      std::printf("  %s: %.5g,%.5g %.5gx%.5g\n", U8(e->UID()).c_str(), double(r.Left), double(r.Top),
                  double(r.Width), double(r.Height));
    }
    std::printf("drag: %s, change bracket: %s\n", FController->MouseDragging() ? "yes" : "no",
                FController->OnChangeLockCount() > 0 ? "open" : "closed");
    std::string groups;
    for (const zv::ThxUndoSequenceInfo& info : FStack->GetAllUndoSeqInfosFromBookmarkDown())
      groups += " " + U8(info.Tag);
    std::printf("undo:%s\n", groups.empty() ? " -" : groups.c_str());
    std::printf("OnChange: %d, OnSlideMinMaxChanged: %d\n", FChanges, FBoundsTold);
  }

 private:
  static void Need(const Words& W, size_t Count, const char* Usage) {
    if (W.size() < Count) throw Error(std::string("usage: ") + Usage);
  }
  static zv::TPointF Point(const Words& W) { return zv::TPointF(Number(W[1], "X"), Number(W[2], "Y")); }
  static void Drain() {
    while (zv::ThxThread::CheckSynchronize()) {
    }
  }
  // The editor's next frame: every element of the slide prepared, as the
  // renderer's frame prepares them (its render lock, then the
  // controller's), so the next input meets what the operator sees.
  void PrepareFrame() {
    zv::probe::TRenderLock renderLock(*FController->Renderer());
    zv::ThxScopedModelLock<zv::ThxShowController> lock(FController.get());
    for (int i = 0; i < FSlide->ElementCount(); ++i) {
      zv::ThxSlideElement* e = FSlide->Elements(i);
      e->PrepareShape(false);
      e->PrepareLayers(false);
    }
  }
  void Answer(bool Handled, zv::ThxCursor Cursor) {
    FAnswer = std::string("handled: ") + (Handled ? "yes" : "no") + ", cursor: " + std::to_string(Cursor);
  }
  void AddElement(const Words& W, bool Text) {
    zv::ThxSlideElement* element = FSlide->CreateElement(Text ? zv::etText : zv::etImage, -1);
    element->SetUID(zv::Utf8ToUtf16(W[1]));
    if (Text) element->ForegroundPainter()->SetResource(new zv::ThxTextResource(zv::Utf8ToUtf16(W[1])));
    element->SetPositionLow(Number(W[2], "X") / kViewWidth, Number(W[3], "Y") / kViewHeight,
                            Number(W[4], "W") / kViewWidth, Number(W[5], "H") / kViewHeight);
    if (W.size() > 6) {
      if (W[6] != "selected") throw Error("unknown option " + W[6]);
      element->SetSelectedLow(true);
    }
    element->AttachResourceData();
  }

  uint32_t FNow = 10000;
  std::unique_ptr<zv::ThxLiveShowController> FController;
  zv::ThxPresentation* FPresentation = nullptr;
  zv::ThxSlide* FSlide = nullptr;
  std::shared_ptr<zv::ThxUndoStack> FStack;
  zv::ThxShiftState FHeld = 0, FKeys = 0;
  std::string FAnswer;
  int FChanges = 0, FBoundsTold = 0;
};

int RunInput(const zv::probe::Args& args) {
  zv::probe::NeedArgs(args, 1, kInputUsage);
  return zv::probe::RunProgramScriptFile<InputScript>(args[0]);
}

}  // namespace

ZV_PROBE_COMMAND("input", kInputUsage, RunInput);
