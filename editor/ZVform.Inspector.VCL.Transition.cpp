// The inspector's transition parameter rows, the preview request timer and
// the preview exceptions.
#include <QWidget>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "HX.DXDFXFile.h"
#include "ZV.MainThreadTimer.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsTransition.h"
#include "ZV.ShowController.h"
#include "ZVctrl.PresentationPreview.VCL.h"
#include "ZVform.Inspector.VCL.h"
#include "ZVframe.PropertyEditor.VCL.h"

namespace zv {

namespace {

// The paint lock of the parameter rows, released also when a step raises.
struct TLockedEditor {
  TFrame_PropertyEditor& Frame;
  // Refers to the form's FLockTransitionEditor. While it is true, RefreshTransitionEditor and
  // TransitionEditorChange return at once, so filling the rows cannot come back as a user change.
  bool& Flag;
  TLockedEditor(TFrame_PropertyEditor& AFrame, bool& AFlag) : Frame(AFrame), Flag(AFlag) {
    Flag = true;
    Frame.Widget()->setUpdatesEnabled(false);
  }
  ~TLockedEditor() {
    // Updates must be on again before repaint, which Qt ignores while they are off. The flag falls
    // last, so the repaint still runs under the lock.
    Frame.Widget()->setUpdatesEnabled(true);
    Frame.Widget()->repaint();
    Flag = false;
  }
};

// Maps the field types of the transition file to property types; any type not listed is stored as
// text.
ThxFieldType FieldTypeOfTransitionField(int FieldType) {
  switch (FieldType) {
    case dxftInt: return dtInt;
    case dxftFloat: return dtNumeric;
    case dxftBool: return dtBoolean;
    default: return dtStr;
  }
}

}  // namespace

void TForm_Inspector::RefreshTransitionEditor(ThxPresentationsTransitionItem* Item) {
  if (FLockTransitionEditor) return;
  TLockedEditor lock(*Frame_TransitionEditor, FLockTransitionEditor);
  ThxSlide* slide = FShowController ? FShowController->GetCurrentSlide() : nullptr;
  if (!slide || !Item) {
    Frame_TransitionEditor->ClearProperties();
    return;
  }
  const int64_t revision = slide->LayoutRev();
  // Same slide and same layout revision: the rows are already current and are left alone.
  if (slide->UID() == FLastTranSlideUID && revision == FLastTranSlideRevision) return;
  // Must be worked out before the remembered UIDs are overwritten below. If only the revision
  // moved, say from 7 to 8, differs is false: the rows stay and just their values are updated.
  const bool differs = !(Item->UID == FLastTranUID && slide->UID() == FLastTranSlideUID);
  FLastTranUID = Item->UID;
  FLastTranSlideUID = slide->UID();
  FLastTranSlideRevision = revision;
  if (differs) Frame_TransitionEditor->ClearProperties();
  std::unique_ptr<ThxPresentationsTransitionHandle> handle = PresentationsTransition().CreateTransitionHandle(Item->UID);
  if (!handle) return;
  std::unique_ptr<ThxPropertySet> values = slide->CreateTransitionValues(u"TransitionIn");
  if (differs) Frame_TransitionEditor->AddPropertySet(handle->PropertySet());
  if (values) Frame_TransitionEditor->UpdateValues(*values);
}

void TForm_Inspector::TransitionEditorChange(const std::u16string& FieldName, int FieldType, const ThxVariant& Value) {
  if (FLockTransitionEditor) return;
  const std::u16string caption = u"Transition Property " + FieldName;
  RunChange(true, caption, caption, [&] {
    // The write below can trigger a refresh of this editor; the flag keeps the rows from being
    // rebuilt while one of them is being edited. TClear resets it even if the write throws.
    FLockTransitionEditor = true;
    struct TClear {
      bool& Flag;
      ~TClear() { Flag = false; }
    } clear{FLockTransitionEditor};
    // Parameters are stored with a prefix: field X goes to Value-X in the TransitionIn section.
    SetSlideSectionValue(u"TransitionIn", u"Value-" + FieldName, FieldTypeOfTransitionField(FieldType), Value);
  });
}

void TForm_Inspector::ImageButton_TransitionPreviewClick() {
  // Cancels a pending timed request, so that one click does not lead to two previews.
  Timer_PreviewTransition->SetEnabled(false);
  if (OnPreviewTransition) OnPreviewTransition(this);
}

void TForm_Inspector::Timer_PreviewTransitionTimer() {
  // Makes the timer fire once per request.
  Timer_PreviewTransition->SetEnabled(false);
  if (OnPreviewTransition) OnPreviewTransition(this);
}

void TForm_Inspector::FormActivate() {
  // Working on the transition here does not end a running preview.
  for (ThxWinControl* control : std::initializer_list<ThxWinControl*>{
           ComboBox_TransitionSelector, ImageButton_TransitionPreview, TimeEdit_TransitionDuration, TrackBar_Ramp,
           CheckBox_TransitionBKLock})
    ThxPresentationPreview::AddException(control);
}

}  // namespace zv
