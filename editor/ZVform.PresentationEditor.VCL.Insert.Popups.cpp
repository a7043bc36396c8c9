// The library popups of the main tool bar (media, scripture, themes), the
// scripture insertion with its placeholder, the theme picks, and library
// items dropped onto the designer.
#include "HX.Strings.h"
#include "ZV.WindowPlacement.h"
#include "ZV.EditorSelections.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationListSelector.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"
#include "ZVframe.PopupScriptureSelector.VCL.h"
#include "ZVframe.PopupSelectors.VCL.h"
#include "ZVframe.PopupThemeList.VCL.h"

namespace zv {

namespace {

// OpenPopup loads and saves the popup sizes under these names, so a renamed key no longer finds a
// size stored under the old one.
constexpr char16_t kMediaPopupWindow[] = u"Editor_MediaPopup_Window";
constexpr char16_t kScripturePopupWindow[] = u"Editor_ScripturePopup_Window";

}  // namespace

// Creates the three frames hidden and leaves their Init to EnsureLibraryPopups. It has to run
// before the accessors below, which dereference the frames. The theme frame gets no OnSelect here,
// because ToolButtonThemeDropDown hands it to the theme list and handles its picks there.
void TForm_PresentationEditor::CreateLibraryPopups() {
  FPopupMediaSelector = std::make_unique<TFrame_PopupMediaSelector>(nullptr);
  FPopupMediaSelector->SetVisible(false);
  FPopupMediaSelector->OnSelect = [this](ThxComponent*, ThxBaseSelector*) {
    if (ThxFileSelector* media = FPopupMediaSelector->MediaSelector()) RunAddMedia(*media);
  };
  FPopupScriptureSelector = std::make_unique<TFrame_PopupScriptureSelector>(nullptr);
  FPopupScriptureSelector->SetVisible(false);
  FPopupScriptureSelector->OnSelect = [this](ThxComponent*, ThxBaseSelector*) {
    // A pick has no drop position, so the point is a plain 0, 0 with Centered true;
    // DesignerDragDrop passes the real point and false.
    if (ThxScriptureSelector* scripture = FPopupScriptureSelector->ScriptureSelector())
      AddScripture(*scripture, TPoint(0, 0), true);
  };
  FPopupThemeSelector = std::make_unique<TFrame_PopupThemeSelector>(nullptr);
  FPopupThemeSelector->SetVisible(false);
}

// Only stores the paths. They are read once, by the first EnsureLibraryPopups, so they have to be
// set before any popup is fetched. The flag and not the content of the strings selects the longer
// Init calls, so empty paths are passed on as well.
void TForm_PresentationEditor::SetLibraryPaths(const std::string& ResourcePath, const std::string& DataPath,
                                               const std::string& LocalDataCache) {
  FLibraryResourcePath = ResourcePath;
  FLibraryDataPath = DataPath;
  FLibraryDataCache = LocalDataCache;
  FLibraryPathsSet = true;
}

// Initialises the frames at first use and returns at the flag from then on. Output size, user ID
// and paths are therefore the ones in force at that first call.
void TForm_PresentationEditor::EnsureLibraryPopups() {
  if (FLibraryPopupsInited) return;
  FLibraryPopupsInited = true;
  ThxShowController* controller = ShowController();
  // Without a controller, the size recorded by the load operations is used.
  const TRect output = controller ? controller->OutputSize() : FOutputSize;
  if (FLibraryPathsSet) {
    FPopupMediaSelector->Init(false, output, FUserID, FLibraryResourcePath, FLibraryDataPath, FLibraryDataCache);
    FPopupScriptureSelector->Init(FUserID, FLibraryDataPath);
    FPopupThemeSelector->Init(ptNone, output, FUserID, FLibraryDataPath);
  } else {
    FPopupMediaSelector->Init(false, output, FUserID);
    FPopupScriptureSelector->Init(FUserID);
    FPopupThemeSelector->Init(ptNone, output, FUserID);
  }
}

// This accessor and its two siblings are the way to a frame that is ready for use. DesignerAccepts
// reads the fields directly and so does not set off the initialisation.
TFrame_PopupMediaSelector* TForm_PresentationEditor::PopupMediaSelector() {
  EnsureLibraryPopups();
  return FPopupMediaSelector.get();
}

TFrame_PopupScriptureSelector* TForm_PresentationEditor::PopupScriptureSelector() {
  EnsureLibraryPopups();
  return FPopupScriptureSelector.get();
}

TFrame_PopupThemeSelector* TForm_PresentationEditor::PopupThemeSelector() {
  EnsureLibraryPopups();
  return FPopupThemeSelector.get();
}

// Shows Frame under the given control, through the OnPopupFrame handler if one is set. A null
// SizeSetting means the size is neither loaded nor saved. Callers undo their preparations as soon
// as this returns, so a handler must not return while the popup still needs them.
void TForm_PresentationEditor::OpenPopup(TFrame_BasePopup* Frame, ThxControl* Under, const char16_t* SizeSetting) {
  TzvFramePlacement placement(*Frame);
  if (SizeSetting) GlobalOptions().LoadWinSize(SizeSetting, placement);
  // The size is saved also when the popup raises.
  struct TSave {
    const char16_t* Setting;
    TzvFramePlacement& Placement;
    ~TSave() {
      // The guard is declared after placement and so is destroyed before it, which keeps the
      // reference valid here.
      if (Setting) GlobalOptions().SaveWinSize(Setting, Placement);
    }
  } save{SizeSetting, placement};
  if (OnPopupFrame) OnPopupFrame(Frame, Under);
  else PopupFrame(this, Frame, Under, false, true);
}

void TForm_PresentationEditor::ToolButtonMediaDropDown() {
  OpenPopup(PopupMediaSelector(), ToolButton_Media, kMediaPopupWindow);
}

void TForm_PresentationEditor::ToolButtonScriptureDropDown() {
  OpenPopup(PopupScriptureSelector(), ToolButton_Scripture, kScripturePopupWindow);
}

// ---- Scripture ---------------------------------------------------------------------------

ThxSlideElement* TForm_PresentationEditor::AddScripture(ThxScriptureSelector& Scripture, const TPoint& DropPoint,
                                                        bool Centered) {
  // Inserts the selected scripture, into FScriptureElement where there is one, and returns the
  // resulting element or null. EditElement may have set that field beforehand; otherwise the
  // search below tries to fill it.
  ThxShowController* controller = ShowController();
  if (!FPresentationWin || !controller || !Scripture.DataSourceScripture()) return nullptr;
  ThxSlideElement* added = nullptr;
  controller->Lock();
  controller->BeginUpdate();
  // Whatever happens, the placeholder is let go and the brackets close.
  struct TEnd {
    TForm_PresentationEditor& E;
    ThxShowController& C;
    bool Updating = false;
    ~TEnd() {
      // Updating is true only once BeginUpdate has gone through, so a failure before that closes
      // nothing that was not opened. The field is then cleared so that the next insertion does not
      // fill the same element, and the controller's brackets close in the reverse of the order
      // they were opened.
      if (Updating && E.FScriptureElement) E.FScriptureElement->EndUpdate();
      E.FScriptureElement = nullptr;
      C.EndUpdate();
      C.UnLock();
    }
  } end{*this, *controller};
  // The lambda fills added by reference, so the return value relies on the sequence having run it
  // before coming back.
  RunUndoSequence(false, u"pe-add-scripture-from-selector", false, u"Add Scripture", [&] {
    ThxSlide* slide = CurrentSlide();
    ThxPresentation* current = CurrentPresentation();
    // An element preset by EditElement wins. Otherwise the slide's CONTENT_SCRIPTURE element is
    // taken only while it uses its hint or is hidden; a visible one with other text is left alone
    // and the insertion gets a null placeholder. Slides of a theme are not searched.
    if (!FScriptureElement && slide && current && !current->IsTheme()) {
      ThxSlideElement* placeholder = slide->FindElementByUID(u"CONTENT_SCRIPTURE");
      if (placeholder && placeholder->HasText() &&
          (placeholder->TextResource()->UsingHint() || placeholder->Hidden()))
        FScriptureElement = placeholder;
    }
    if (FScriptureElement) {
      FScriptureElement->BeginUpdate();
      end.Updating = true;
      FScriptureElement->SetHidden(false);
    }
    // Four fifths of the output width, rounded: 1920 gives 1536, and 1366 gives 1092.8 and so
    // 1093.
    const float width = float(RoundSafe(0.8L * FPresentationWin->OutputSize().Width()));
    added = FPresentationWin->AddScripture(*Scripture.DataSourceScripture(), DropPoint, width, 100, Centered,
                                           FScriptureElement);
    if (added) added->SetHidden(false);
    // The current slide is asked for again in case the insertion changed it.
    if (ThxSlide* now = CurrentSlide()) now->FixThemeElements();
    FPresentationWin->SetFocus();
    if (added) added->Changed();
    SelectionChanged();
  });
  return added;
}

// Returns true only if it opened the scripture popup for the element. That takes a scripture
// element still using its hint, on a slide outside a theme; for anything else the result is false
// and nothing has been touched.
bool TForm_PresentationEditor::EditElement(ThxSlideElement* Element) {
  if (!Element || !Element->Slide()) return false;
  ThxPresentation* owner = Element->Slide()->Presentation();
  if (!owner || owner->IsTheme()) return false;
  if (Element->ElementStyleType() != estScripture || !Element->HasText() || !Element->TextResource()->UsingHint())
    return false;
  // Has to be set before the popup opens: a pick runs AddScripture through OnSelect, which then
  // fills this element and does not search the slide.
  FScriptureElement = Element;
  ToolButtonScriptureDropDown();
  // A popup closed without a pick leaves the placeholder as it was.
  FScriptureElement = nullptr;
  return true;
}

// ---- Themes ------------------------------------------------------------------------------

void TForm_PresentationEditor::ToolButtonThemeDropDown() {
  // Borrows the shared theme list for the tool bar: loads it with the themes of presentation 0,
  // installs handlers for its picks and opens it. The guard is declared before OpenPopup so that
  // the list is given back even when the popup raises.
  ThxShowController* controller = ShowController();
  if (!controller || controller->PresentationCount() == 0) return;
  ThxPresentation* p0 = controller->GetPresentation(0);
  if (p0->Themes().Count() == 0) return;
  ThxSlide* slide = CurrentSlide();
  TFrame_PopupThemeList& popup = *FPopupThemeListSelector;
  popup.PresentationListSelector()->SetThumbnailBuilderOwner(FThumbnailBuilder);
  // Fetched through the accessor, so the library's theme frame is initialised by the time the list
  // can open it.
  popup.SetFramePopupThemeSelector(PopupThemeSelector());
  popup.SetMoreThemesVisible(true);
  popup.LoadFromPresentationList(&p0->Themes(), slide ? slide->Theme() : nullptr, true, slide);
  popup.SetWidth(popup.PanelMain()->Constraints().MinWidth());
  // The pick-list serves the master tab's combo too: its picks go back to
  // that combo's handling afterwards, and the list lets go of p0's themes.
  popup.OnSelect = [this](ThxComponent*, ThxSlide* Picked) { ThemeListSelect(Picked); };
  popup.OnSelectThemeSelector = [this](ThxComponent*, ThxBaseSelector* Selector) {
    if (auto* themes = dynamic_cast<ThxPresentationSelector*>(Selector)) ThemeSelectorSelect(*themes);
  };
  struct TRestore {
    TForm_PresentationEditor& E;
    ~TRestore() {
      TFrame_PopupThemeList& p = *E.FPopupThemeListSelector;
      p.DisconnectFromPresentationList();
      p.SetMoreThemesVisible(false);
      p.SetFramePopupThemeSelector(nullptr);
      p.OnSelectThemeSelector = nullptr;
      // The capture binds to the form and not to the guard's member, so this handler can outlive
      // the guard.
      p.OnSelect = [&E = E](ThxComponent*, ThxSlide* Slide) {
        if (Slide) E.SelectMasterTheme(Slide->Presentation());
      };
    }
  } restore{*this};
  OpenPopup(&popup, ToolButton_Theme, nullptr);
}

// Finds the picked slide's counterpart in presentation 0: first the theme by UID and RevUID
// together, then the slide by UID within it. A theme with the same UID but another RevUID does not
// match. If either is missing, the call ends before an undo sequence is opened.
void TForm_PresentationEditor::ThemeListSelect(ThxSlide* Picked) {
  ThxShowController* controller = ShowController();
  if (!Picked || !Picked->Presentation() || !FPresentationWin || !controller || controller->PresentationCount() == 0)
    return;
  ThxPresentation* p0 = controller->GetPresentation(0);
  ThxPresentation* theme = p0->Themes().FindPresentationByUID(Picked->Presentation()->UID(),
                                                              Picked->Presentation()->RevUID());
  ThxSlide* themeSlide = theme ? theme->SlideList().FindSlideByUID(Picked->UID()) : nullptr;
  if (!themeSlide) return;
  RunUndoSequence(false, u"pe-theme-select", false, u"Theme", [&] {
    FPresentationWin->AddTheme(themeSlide, false);
    FPresentationWin->SetFocus();
    SelectionChanged();
  });
}

// Handles picks from the library's theme selector. The selection is handed over as a whole, with
// no lookup among the presentation's own themes as in ThemeListSelect.
void TForm_PresentationEditor::ThemeSelectorSelect(ThxPresentationSelector& Themes) {
  if (!FPresentationWin || !CurrentPresentation()) return;
  RunUndoSequence(false, u"pe-theme-select", false, u"Theme", [&] {
    TzvPresentationSelection selection(Themes);
    FPresentationWin->AddTheme(selection, true);
    FPresentationWin->SetFocus();
    SelectionChanged();
  });
}

// ---- Drops onto the designer ----------------------------------------------------------------

bool TForm_PresentationEditor::DesignerAccepts(ThxComponent* Source) {
  // Compares Source with the selectors of the editor's own popups by identity, where the list and
  // outline handlers test only its class. A selector of the same class elsewhere is therefore
  // refused.
  ThxShowController* controller = ShowController();
  ThxPresentation* current = CurrentPresentation();
  if (!Source || !controller || controller->PresentationCount() == 0 || !current || current->SlideCount() == 0)
    return false;
  // CreateLibraryPopups makes all three frames together, so testing this one covers the others.
  // Source is known not to be null here, so a frame without a selector cannot match it.
  if (!FPopupMediaSelector) return false;
  return Source == FPopupMediaSelector->MediaSelector() || Source == FPopupThemeSelector->ThemeSelector() ||
         Source == FPopupScriptureSelector->ScriptureSelector();
}

void TForm_PresentationEditor::DesignerDragDrop(ThxComponent* Source, int X, int Y) {
  // With this test passed, a source that is neither the media nor the theme selector must be the
  // scripture selector, which is what the last branch relies on.
  if (!DesignerAccepts(Source)) return;
  const TPoint at(X, Y);
  if (Source == FPopupMediaSelector->MediaSelector()) {
    RunUndoSequence(false, u"pe-dragdrop-media", false, u"Add Media", [&] {
      TzvFileSelection selection(*FPopupMediaSelector->MediaSelector());
      FPresentationWin->AddMedia(selection, at, false);
      SelectionChanged();
      FPresentationWin->SetFocus();
    });
  } else if (Source == FPopupThemeSelector->ThemeSelector()) {
    RunUndoSequence(false, u"pe-dragdrop-theme", false, u"Add Theme", [&] {
      TzvPresentationSelection selection(*FPopupThemeSelector->ThemeSelector());
      FPresentationWin->AddTheme(selection, false);
      SelectionChanged();
      FPresentationWin->SetFocus();
    });
  } else {
    // Not wrapped like the other branches, because AddScripture opens its own undo sequence.
    AddScripture(*FPopupScriptureSelector->ScriptureSelector(), at, false);
  }
}

}  // namespace zv
