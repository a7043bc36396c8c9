// Spelling in the editor: the one speller, live checks of the outline and
// of the current slide's texts on their 250 ms timers, the word menu of a
// misspelt word in slide text, and the full check.
#include <QTimer>
#include <QWidget>

#include "HX.AdvEditSpeller.h"
#include "HX.Files.h"
#include "HX.LibLoader.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"

namespace zv {

// Runs after BuildControls because it wires OutlineEdit_Words. FPresentationSpeller may stay null,
// so the slide check, the word menu and both spelling actions test it before doing anything.
void TForm_PresentationEditor::BuildSpelling() {
  QWidget* form = Widget();
  // The timers are single shot and start() begins the 250 ms anew, so a burst of edits ends in one
  // check after the last edit. The form is parent and connection context, which ties timer and
  // callback to its lifetime.
  auto timer = [form](std::function<void()> Tick) {
    auto* t = new QTimer(form);
    t->setSingleShot(true);
    t->setInterval(250);
    QObject::connect(t, &QTimer::timeout, form, std::move(Tick));
    return t;
  };
  TimerOutlineLiveSpellUpdate = timer([this] { TimerOutlineLiveSpellUpdateTimer(); });
  TimerSlideTextLiveSpellUpdate = timer([this] { LiveSpellSlideText(FUpdateLiveSpellWYSIWYGState); });
  try {
    FPresentationSpeller = CreateSpeller(FileMgr().ComputerAddictDictPath(), FileMgr().LocalUserAddictPath(),
                                         AddPathDelimiter(ThxLibLoader::ProgramFolder()));
  } catch (const Exception&) {
    // No dictionary anywhere: the editor works without spelling.
    FPresentationSpeller = nullptr;
  }
  if (FPresentationSpeller) OutlineEdit_Words->SetLiveSpeller(FPresentationSpeller);
  OutlineEdit_Words->OnResetLiveSpellTimer = [this](ThxRichEdit*, bool TextChanged) {
    OutlineLiveSpellTimerReset(TextChanged);
  };
  const auto wordEvent = [this](ThxRichEdit*, const std::u16string&, int32_t) { OutlineSpellingChanged(); };
  OutlineEdit_Words->OnLiveSpellWordAdded = wordEvent;
  OutlineEdit_Words->OnLiveSpellWordIgnore = wordEvent;
  OutlineEdit_Words->OnLiveSpellWordIgnoreAll = wordEvent;
  OutlineEdit_Words->OnBeforeDeleteSlide = [this](ThxOutlineEdit*, bool&, const std::vector<std::u16string>&) {
    OutlineSpellingChanged();
  };
  FLiveSpellerPopupMenu = std::make_unique<TaeLiveSpellPopupMenu>();
  FLiveSpellerPopupMenu->OnBeforeSpellChange = [this] { BeforeSlideSpellChange(); };
  FLiveSpellerPopupMenu->OnAfterSpellChange = [this] { AfterSlideSpellChange(); };
}

void TForm_PresentationEditor::ConnectSpellingEvents(ThxLiveShowController& Controller) {
  Controller.OnLiveSpellUpdate = [this](ThxShowController&, ThxLiveSpellUpdateState State, bool TextChanged) {
    ResetSlideTextLiveSpell(State, TextChanged);
  };
  // The cast yields null for a resource that holds no text, and MisspelledWordRightClick returns
  // on null.
  Controller.OnMisspelledWordRightClick = [this](ThxShowController&, ThxShowResource* Resource,
                                                 const std::u16string&, int Index, void*) {
    MisspelledWordRightClick(dynamic_cast<ThxTextResource*>(Resource), Index);
  };
}

void TForm_PresentationEditor::TimerOutlineLiveSpellUpdateTimer() {
  TimerOutlineLiveSpellUpdate->stop();
  // A false result means the check is not finished, so it goes on in another 250 ms until
  // DoLiveSpellCheck returns true. With no live speller the timer stays stopped.
  if (OutlineEdit_Words->LiveSpeller() && !OutlineEdit_Words->DoLiveSpellCheck())
    TimerOutlineLiveSpellUpdate->start();
}

void TForm_PresentationEditor::OutlineLiveSpellTimerReset(bool TextChanged) {
  // Without a text change this postpones a pending check and starts none. A check started at 0 ms
  // is due at 250; a reset at 200 moves it to 450, while the same reset on an idle timer does
  // nothing.
  if (TextChanged || TimerOutlineLiveSpellUpdate->isActive()) TimerOutlineLiveSpellUpdate->start();
}

// The outline changed what the slides show: the title and the current
// slide's spelling follow at once.
void TForm_PresentationEditor::OutlineSpellingChanged() {
  ThxShowController* controller = ShowController();
  if (!controller || controller->PresentationCount() == 0) return;
  if (ThxPresentation* outline = OutlineEdit_Words->Presentation()) Edit_Title->SetTextNoChange(outline->Title());
  LiveSpellSlideText(lsusSlide);
}

// Records what the next check must cover; the timer passes it to LiveSpellSlideText. Once
// lsusSlide is recorded, a narrower request can't replace it, so a check of the whole slide is not
// lost to one of the focused text.
void TForm_PresentationEditor::ResetSlideTextLiveSpell(ThxLiveSpellUpdateState State, bool Restart) {
  // The widest pending request holds until the check runs.
  if (FUpdateLiveSpellWYSIWYGState != lsusSlide) FUpdateLiveSpellWYSIWYGState = State;
  if (Restart || TimerSlideTextLiveSpellUpdate->isActive()) TimerSlideTextLiveSpellUpdate->start();
}

void TForm_PresentationEditor::LiveSpellSlideText(ThxLiveSpellUpdateState State) {
  TimerSlideTextLiveSpellUpdate->stop();
  // Stored before the early returns, so that a retry by the timer still knows how much to check.
  FUpdateLiveSpellWYSIWYGState = State;
  if (!FPresentationSpeller) return;
  // The speller is shared with the outline and the dialog; while it is busy the request waits
  // another 250 ms.
  if (FPresentationSpeller->Checking()) {
    TimerSlideTextLiveSpellUpdate->start();
    return;
  }
  ThxSlide* slide = CurrentSlide();
  if (!slide) return;
  for (int i = 0; i < slide->ElementCount(); ++i) {
    ThxSlideElement* element = slide->Elements(i);
    if (!element->HasText()) continue;
    ThxTextResource* text = element->TextResource();
    // lsusSlide covers the slide's texts; with another state just the focused text is checked.
    if (text->Focused() || State == lsusSlide) text->DoLiveSpelling(FPresentationSpeller);
  }
  FUpdateLiveSpellWYSIWYGState = lsusUndefined;
}

void TForm_PresentationEditor::MisspelledWordRightClick(ThxTextResource* Resource, int WordIndex) {
  if (!Resource || !FPresentationSpeller) return;
  // BeforeSlideSpellChange and AfterSlideSpellChange find the text through TagObject, so it is set
  // before the menu is prepared.
  FLiveSpellerPopupMenu->TagObject = Resource;
  // The input manager is locked while the menu is built and must be released on the throwing path
  // too.
  TaeInputManager& input = Resource->LockInputManager();
  try {
    FLiveSpellerPopupMenu->InitSpellMenu(input, *FPresentationSpeller, WordIndex);
  } catch (...) {
    Resource->UnLockInputManager();
    throw;
  }
  Resource->UnLockInputManager();
}

// Locks from the outside in: controller, its update, then the text. AfterSlideSpellChange releases
// them in reverse, so the two must change together.
void TForm_PresentationEditor::BeforeSlideSpellChange() {
  ThxShowController* controller = ShowController();
  if (controller) {
    controller->Lock();
    controller->BeginUpdate();
  }
  if (auto* text = static_cast<ThxTextResource*>(FLiveSpellerPopupMenu->TagObject)) text->Lock();
}

void TForm_PresentationEditor::AfterSlideSpellChange() {
  ThxShowController* controller = ShowController();
  // The controller is released when the scope ends, after the text and even if unlocking the text
  // throws. The inner struct still unlocks it if EndUpdate throws, and noexcept(false) lets that
  // exception out instead of ending the program.
  struct TRelease {
    ThxShowController* Controller;
    ~TRelease() noexcept(false) {
      if (!Controller) return;
      struct TUnlock {
        ThxShowController* C;
        ~TUnlock() { C->UnLock(); }
      } unlock{Controller};
      Controller->EndUpdate();
    }
  } release{controller};
  if (auto* text = static_cast<ThxTextResource*>(FLiveSpellerPopupMenu->TagObject)) text->UnLock();
}

void TForm_PresentationEditor::ActionSpellcheckDialogExecute() {
  if (!FPresentationSpeller) return;
  RunUndoSequence(false, u"pe-spellcheck-dialog", true, u"Spell Check", [&] {
    if (OutlineActive()) {
      OutlineEdit_Words->DoFullSpellCheck(*FPresentationSpeller);
      return;
    }
    ThxPresentation* current = CurrentPresentation();
    if (!current) return;
    // A live check due now would use the speller in the middle of the full check.
    TimerSlideTextLiveSpellUpdate->stop();
    const int remembered = current->CurrentSlideNum();
    // While this is set, SlideChanged moves the slide list and the outline along with the slide
    // being checked.
    FSpellCheckingSlidesDialog = true;
    struct TEnd {
      TForm_PresentationEditor& E;
      ThxPresentation& P;
      int Slide;
      ~TEnd() {
        // Returns to the slide the user was on, if that number still exists. It runs on an
        // exception as well, and the flag falls last.
        if (Slide > 0 && Slide <= P.SlideCount()) P.SetCurrentSlideNumLow(Slide);
        E.FSpellCheckingSlidesDialog = false;
      }
    } end{*this, *current, remembered};
    // Each slide is shown while its texts are checked.
    for (int i = 0; i < current->SlideCount(); ++i) {
      // Slide numbers count from 1 and Slides() from 0, so Slides(0) is checked as slide 1.
      current->SetCurrentSlideNum(i + 1);
      current->Slides(i)->SpellCheckTextResources(FPresentationSpeller);
    }
  });
  // Reached after the outline's check as well, so the slide texts are marked afresh in both cases.
  ResetSlideTextLiveSpell(lsusSlide, true);
}

void TForm_PresentationEditor::ActionConfigSpellExecute() {
  if (!FPresentationSpeller) return;
  const bool live = FPresentationSpeller->WantLiveSpelling();
  FPresentationSpeller->ShowConfigDialog();
  // Recheck only if the dialog switched live spelling on or off.
  if (FPresentationSpeller->WantLiveSpelling() == live) return;
  ResetSlideTextLiveSpell(lsusSlide, true);
  TimerOutlineLiveSpellUpdate->start();
}

// Acts during the full check alone. The slide list takes the 1-based number and the outline a
// 0-based index: slide 3 selects entry 3 in the list and index 2 in the outline.
void TForm_PresentationEditor::SlideChanged() {
  if (!FSpellCheckingSlidesDialog) return;
  ThxPresentation* current = CurrentPresentation();
  if (!current) return;
  const int index = current->CurrentSlideNum();
  SlideSelector_Slides->SetSelectedIndexLow(index);
  SlideSelector_Slides->ScrollIntoViewTop(index);
  OutlineEdit_Words->SetActiveSlideIndexLow(index - 1);
}

}  // namespace zv
