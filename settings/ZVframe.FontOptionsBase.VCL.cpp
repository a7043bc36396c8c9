/*
 * Holds the elements being edited and gives derived pages their reads, locked writes, unit
 * conversions and paired controls. Reads come from the first element, writes go to the whole list.
 * A write locks the elements, changes them and requests a refresh; while FLockCount is above zero
 * UpdateUI merely sets FWantUIUpdate, and the last unlock runs it. InitElements has to come first
 * and must not run between a lock and its unlock, because both walk FElements.
 */
#include "ZVframe.FontOptionsBase.VCL.h"

#include <cmath>

#include "HX.DPIHelper.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ShowController.h"

namespace zv {

TFrame_FontOptionsBase::TFrame_FontOptionsBase(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetTextStyle(0);
}

// Null entries are dropped. The target sizes are cleared before they are read from the controller,
// so without one the point conversions see a height of 0 and give up.
void TFrame_FontOptionsBase::InitElements(const ThxSlideElements& Elements) {
  FElements.clear();
  for (ThxSlideElement* e : Elements)
    if (e) FElements.push_back(e);
  FElement = FElements.empty() ? nullptr : FElements.front();
  FTargetRect = TRect();
  FTargetHeight = FTargetWidth = FTargetArea = 0;
  if (ThxShowController* c = Controller()) {
    FTargetRect = c->TargetSize();
    FTargetHeight = FTargetRect.Height();
    FTargetWidth = FTargetRect.Width();
    FTargetArea = c->TargetArea();
  }
}

ThxShowController* TFrame_FontOptionsBase::Controller() const {
  ThxPresentation* p = FElement ? FElement->Presentation() : nullptr;
  return p ? p->ShowController() : nullptr;
}

void TFrame_FontOptionsBase::SetTextStyle(int Value) {
  FTextStyle = Value;
  FTextSection = TextStyleName(Value);
}

void TFrame_FontOptionsBase::UpdateUI() {
  if (FLockCount > 0) {
    FWantUIUpdate = true;
    return;
  }
  FWantUIUpdate = false;
  if (FElement) UpdateControls();
}

void TFrame_FontOptionsBase::DoChange() {
  if (OnChange) OnChange(this);
}

void TFrame_FontOptionsBase::ElementChanged(ThxSlideElement* Element) {
  Element->Changed();
  Element->InvalidateTextStyles();
}

void TFrame_FontOptionsBase::ApplyStyleValue(const std::u16string& Section, const std::u16string& FieldName,
                                             ThxFieldType FieldType, const ThxVariant& Value) {
  // The local copy keeps the value steady should the caller's reference lead into data that the
  // writes change.
  const ThxVariant value = Value;
  UnderOneLock([&] {
    for (ThxSlideElement* e : FElements) {
      e->SetStylePropertyValue(Section, FieldName, FieldType, value);
      ElementChanged(e);
    }
    DoChange();
    UpdateUI();
  });
}

void TFrame_FontOptionsBase::ApplyGlobalStyleValue(const std::u16string& Group, const std::u16string& Section,
                                                   const std::u16string& FieldName, ThxFieldType FieldType,
                                                   const ThxVariant& Value) {
  const ThxVariant value = Value;
  // The presentations' globals are read by their renderers as the styles
  // are: the same locks as every other edit.
  LockElements();
  try {
    for (ThxSlideElement* e : FElements) {
      if (ThxPresentation* p = e->Presentation()) p->SetGlobalStylePropertyValue(Group, Section, FieldName, FieldType, value);
      ElementChanged(e);
    }
  } catch (...) {
    // No refresh: the memo being typed in keeps its text.
    FWantUIUpdate = false;
    UnlockElements();
    throw;
  }
  // Cleared before the unlock, since UnlockElement would otherwise start a refresh for a request
  // made during the writes. OnChange is called after these locks are released, unlike in
  // ApplyStyleValue.
  FWantUIUpdate = false;
  UnlockElements();
  DoChange();
}

// Calls nest, since ApplyStyleValue uses this too. With two elements the outer lock raises
// FLockCount to 2, an inner write takes it to 4 and back to 2, and the final unlock reaches 0 and
// refreshes once. An exception releases the locks and goes on to the caller.
void TFrame_FontOptionsBase::UnderOneLock(const std::function<void()>& Writes) {
  LockElements();
  try {
    Writes();
  } catch (...) {
    UnlockElements();
    throw;
  }
  UnlockElements();
}

void TFrame_FontOptionsBase::LockElements() {
  for (ThxSlideElement* e : FElements) LockElement(e);
}

void TFrame_FontOptionsBase::UnlockElements() {
  for (auto it = FElements.rbegin(); it != FElements.rend(); ++it) UnlockElement(*it);
}

void TFrame_FontOptionsBase::LockElement(ThxSlideElement* Element) {
  if (!Element) return;
  // Counted before the presentation is looked at, because UnlockElement lowers the count for
  // elements without one as well. Elements that share a presentation lock it once per element, so
  // its calls must nest.
  ++FLockCount;
  ThxPresentation* p = Element->Presentation();
  if (!p) return;
  p->Lock();
  if (ThxShowController* c = p->ShowController()) c->BeginUpdate();
  p->BeginUpdate();
}

void TFrame_FontOptionsBase::UnlockElement(ThxSlideElement* Element) {
  if (!Element) return;
  if (ThxPresentation* p = Element->Presentation()) {
    p->EndUpdate();
    if (ThxShowController* c = p->ShowController()) c->EndUpdate();
    p->UnLock();
  }
  // Comes after the presentation is released, so the refresh runs with the locks taken here gone.
  if (--FLockCount == 0 && FWantUIUpdate) UpdateUI();
}

// Calls ChangeBegin once per element, even on a shared controller; EndLiveChange has to follow
// with the same elements to keep the counts equal.
void TFrame_FontOptionsBase::BeginLiveChange() {
  for (ThxSlideElement* e : FElements)
    if (ThxPresentation* p = e->Presentation())
      if (ThxShowController* c = p->ShowController()) c->ChangeBegin();
}

void TFrame_FontOptionsBase::EndLiveChange() {
  for (ThxSlideElement* e : FElements)
    if (ThxPresentation* p = e->Presentation())
      if (ThxShowController* c = p->ShowController()) c->ChangeEnd();
}

ThxVariant TFrame_FontOptionsBase::TextValue(const std::u16string& FieldName) const {
  return FElement ? FElement->GetTextStylePropertyValue(FTextSection, FieldName) : ThxVariant();
}

ThxVariant TFrame_FontOptionsBase::SectionValue(const std::u16string& Section, const std::u16string& FieldName) const {
  return FElement ? FElement->GetStylePropertyValue(Section, FieldName) : ThxVariant();
}

int TFrame_FontOptionsBase::FontSizeToPoints(double Value) const {
  ThxShowController* c = Controller();
  if (!c || !c->DPIHelper() || FTargetHeight <= 0) return 0;
  return static_cast<int>(Round(c->DPIHelper()->PercentToPoint(FTargetRect, Value)));
}

// Value may already be overwritten when this returns false for a non-finite result, so callers
// should use it only on true.
bool TFrame_FontOptionsBase::PointsToFontSize(int Points, double& Value) const {
  ThxShowController* c = Controller();
  if (!c || !c->DPIHelper() || FTargetHeight <= 0) return false;
  Value = c->DPIHelper()->PointToPercent(FTargetRect, Points);
  return std::isfinite(Value);
}

int TFrame_FontOptionsBase::RatioToPixels(int Reference, double Value) {
  return static_cast<int>(Round(TargetRatioToValue(Reference, Value)));
}

bool TFrame_FontOptionsBase::PixelsToRatio(int Reference, int Pixels, double& Value) {
  if (Reference <= 0) return false;
  Value = ValueToTargetRatio(Reference, Pixels);
  return true;
}

void TFrame_FontOptionsBase::MakeSliderPair(ThxFrameLayout& Layout, const char16_t* TrackName,
                                            const char16_t* SpinName, int Top, int Max, ThxTrackBar*& Track,
                                            ThxSpinEdit*& Spin, std::function<void(int)> Write) {
  Track = Layout.Add<ThxTrackBar>(TrackName, 100, Top - 2, 160, 26);
  Track->SetMin(0);
  Track->SetMax(Max);
  Spin = Layout.Add<ThxSpinEdit>(SpinName, 264, Top, 64);
  Spin->SetMinValue(0);
  Spin->SetMaxValue(Max);
  // The handlers outlive this call, so they capture copies of the pointers rather than the
  // reference parameters.
  ThxTrackBar* track = Track;
  ThxSpinEdit* spin = Spin;
  Track->OnChange = [track, Write](ThxControl*) { Write(track->Position()); };
  Spin->OnChange = [spin, Write](ThxComponent*) {
    // Blank text, as ClearSliderPair leaves it, writes nothing.
    if (!Trim(spin->Text()).empty()) Write(spin->Value());
  };
}

void TFrame_FontOptionsBase::LoadSliderPair(ThxTrackBar* Track, ThxSpinEdit* Spin, int Value) {
  Track->SetPositionNoChange(Value);
  // Read back from the track, so both controls show the same number whatever the track made of
  // Value.
  Spin->SetValueNoChange(Track->Position());
}

void TFrame_FontOptionsBase::ClearSliderPair(ThxTrackBar* Track, ThxSpinEdit* Spin) {
  Track->SetPositionNoChange(0);
  Spin->SetTextNoChange(u"");
}

ThxLabel* TFrame_FontOptionsBase::MakeCaption(ThxFrameLayout& Layout, const char16_t* Name, const char16_t* Caption,
                                              int Left, int Top) {
  auto* label = Layout.Add<ThxLabel>(Name, Left, Top, 90, 18);
  label->SetCaption(Caption);
  return label;
}

// The order of Items matters, because callers derive the stored value from the item index.
ThxComboBox* TFrame_FontOptionsBase::MakeList(ThxFrameLayout& Layout, const char16_t* Name, int Left, int Top,
                                              int Width, std::initializer_list<const char16_t*> Items) {
  auto* combo = Layout.Add<ThxComboBox>(Name, Left, Top, Width);
  combo->SetStyle(csDropDownList);
  for (const char16_t* item : Items) combo->Items().Add(item);
  return combo;
}

}  // namespace zv
