#include "ZVframe.BaseInspectorSelector.VCL.h"

#include "HXctrl.Button.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.MainThreadTimer.h"

namespace zv {

namespace {

// Only image and highlight buttons are id buttons.
ThxCustomButton* IDButton(ThxComponent* Sender) {
  if (auto* b = dynamic_cast<ThxHighlightButton*>(Sender)) return b;
  if (auto* b = dynamic_cast<ThxImageButton*>(Sender)) return b;
  return nullptr;
}

}  // namespace

TFrame_BaseInspectorSelector::TFrame_BaseInspectorSelector(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetAlign(alClient);
  Timer_ResetTracking = CreateMainThreadTimer();
  Timer_ResetTracking->SetEnabled(false);
  Timer_ResetTracking->SetInterval(1000);
  Timer_ResetTracking->SetOnTimer([this] { Timer_ResetTrackingTimer(); });
  SetPopupPanel(Panel_Main);
}

TFrame_BaseInspectorSelector::~TFrame_BaseInspectorSelector() {
  if (Timer_ResetTracking) Timer_ResetTracking->SetEnabled(false);
}

void TFrame_BaseInspectorSelector::HookIDButton(ThxCustomButton* Button) {
  Button->OnClick = [this](ThxComponent* Sender) { ButtonSelect(Sender); };
  Button->OnTracking = [this](ThxCustomButtonBase* Sender, const ThxThemeState&) {
    ButtonTracking(Sender, Sender->MouseInControl());
  };
}

namespace {

constexpr int kSampleWidth = 72;
constexpr int kSampleMargin = 3;  // the image panel inside its button
constexpr int kSamplesPerRow = 3;

}  // namespace

ThxHighlightButton* TFrame_BaseInspectorSelector::AddSampleButton(int ID, const std::u16string& Sample) {
  auto* button = new ThxHighlightButton(this);
  button->SetParent(Panel_Main);
  button->SetHighlightOnMouseOver(true);
  button->Tag = ID;
  HookIDButton(button);
  auto* image = new ThxImagePanel(this);
  image->SetParent(button);
  image->SetBevelOuter(bvNone);
  image->SetParentColor(true);
  image->SetAlign(alClient);
  image->SetAlignWithMargins(true);
  image->Margins().SetBounds(kSampleMargin, kSampleMargin, kSampleMargin, kSampleMargin);
  auto* label = new ThxLabel(this);
  label->SetParent(image);
  label->SetTransparent(true);
  label->SetCaption(Sample);
  label->SetAlign(alClient);
  FSamples.push_back(button);
  return button;
}

ThxHighlightButton* TFrame_BaseInspectorSelector::SampleButton(int ID) const {
  for (ThxHighlightButton* b : FSamples)
    if (b->Tag == ID) return b;
  return nullptr;
}

void TFrame_BaseInspectorSelector::LayoutSamples() {
  const int rowHeight = 3 * TextHeight() + 2 * kSampleMargin + 4;
  int index = 0;
  for (ThxHighlightButton* b : FSamples) {
    if (b->Tag == 0) {
      b->SetVisible(false);
      continue;
    }
    b->SetBounds(kSampleMargin + (index % kSamplesPerRow) * kSampleWidth, kSampleMargin + (index / kSamplesPerRow) * rowHeight,
                 kSampleWidth, rowHeight);
    ++index;
  }
  const int rows = (index + kSamplesPerRow - 1) / kSamplesPerRow;
  const int width = 2 * kSampleMargin + kSamplesPerRow * kSampleWidth;
  const int height = 2 * kSampleMargin + rows * rowHeight;
  SetBounds(Left(), Top(), width, height);
  Panel_Main->SetBounds(0, 0, width, height);
}

void TFrame_BaseInspectorSelector::DoSelect(int ID) {
  if (OnSelect) OnSelect(this, ID);
}

void TFrame_BaseInspectorSelector::DoPreview(int ID) {
  if (OnPreview) OnPreview(this, ID);
}

void TFrame_BaseInspectorSelector::ButtonSelect(ThxComponent* Sender) {
  ThxCustomButton* button = IDButton(Sender);
  if (!button) return;
  Timer_ResetTracking->SetEnabled(false);
  DoSelect(static_cast<int>(button->Tag));
  ThxPopupContainer::ClosePopup(Panel_Main);
}

void TFrame_BaseInspectorSelector::ButtonTracking(ThxCustomButtonBase* Sender, bool Hot) {
  ThxCustomButton* button = IDButton(Sender);
  if (!button) return;
  const int id = static_cast<int>(button->Tag);
  if (Hot) {
    Timer_ResetTracking->SetEnabled(false);
    FLastIDSelected = id;
    DoPreview(id);
  } else if (id == FLastIDSelected) {
    Timer_ResetTracking->SetEnabled(true);
  }
}

void TFrame_BaseInspectorSelector::Timer_ResetTrackingTimer() {
  Timer_ResetTracking->SetEnabled(false);
  DoPreview(-1);
}

}  // namespace zv
