// The base of the font options frames: the slide elements one frame edits
// together (the options window's working element and its on-screen copy),
// the numbered text style it edits, the conversions between stored
// fractions and the pixels or points the controls show, and the one way
// every edit is written.
//
// Guarantees:
// - Every frame shows the values of the first element and writes each edit
//   into all of them, each element's write under its presentation's lock
//   and the update counts of its show controller and presentation, taken
//   for all elements before the first write and released in reverse after
//   the last, also when a write raises (so a preview renderer never reads a
//   half-written style and nothing stays locked).
// - A refresh asked for while the lock is held runs once, when the last
//   lock goes; loading the controls fires no handler.
// - Over a target with a side or area of 0 the conversions that divide by
//   it write nothing.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "HX.Field.h"
#include "HX.Geometry.h"
#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxComboBox;
class ThxLabel;
class ThxSlideElement;
class ThxShowController;
class ThxSpinEdit;
class ThxTrackBar;

using ThxSlideElements = std::vector<ThxSlideElement*>;

// Places controls of one owner in a parent, left to right and top to bottom.
class ThxFrameLayout {
 public:
  ThxFrameLayout(ThxComponent* Owner, ThxWinControl* Parent) : FOwner(Owner), FParent(Parent) {}
  template <class T>
  T* Add(const char16_t* Name, int Left, int Top, int Width, int Height = 22) {
    T* control = new T(FOwner);
    control->SetName(Name);
    control->SetParent(FParent);
    control->SetBounds(Left, Top, Width, Height);
    return control;
  }

 private:
  ThxComponent* FOwner;
  ThxWinControl* FParent;
};

class TFrame_FontOptionsBase : public TFrame_BasePopup {
 public:
  explicit TFrame_FontOptionsBase(ThxComponent* AOwner);

  // The non-nil entries of Elements, in their order; the first one's show
  // controller gives the target. The controls are not refreshed.
  void InitElements(const ThxSlideElements& Elements);
  ThxSlideElement* Elements(int Index) const { return FElements.at(Index); }
  int ElementCount() const { return static_cast<int>(FElements.size()); }
  ThxSlideElement* Element() const { return FElement; }
  int TextStyle() const { return FTextStyle; }
  void SetTextStyle(int Value);
  const std::u16string& TextSection() const { return FTextSection; }
  ThxNotifyEvent OnChange;

  // Loads the controls from the first element (none in the base).
  virtual void UpdateControls() {}
  // The refresh, deferred while the lock is held.
  void UpdateUI();
  void DoChange();
  static void ElementChanged(ThxSlideElement* Element);
  void ApplyStyleValue(const std::u16string& Section, const std::u16string& FieldName, ThxFieldType FieldType,
                       const ThxVariant& Value);
  void ApplyGlobalStyleValue(const std::u16string& Group, const std::u16string& Section,
                             const std::u16string& FieldName, ThxFieldType FieldType, const ThxVariant& Value);
  void LockElements();
  void UnlockElements();
  void LockElement(ThxSlideElement* Element);
  void UnlockElement(ThxSlideElement* Element);
  // Brackets a slider drag: the outputs hear of it once, at the end.
  void BeginLiveChange();
  void EndLiveChange();
  int LockCount() const { return FLockCount; }

  // The stored value of the edited text style (or another section) of the
  // first element.
  ThxVariant TextValue(const std::u16string& FieldName) const;
  ThxVariant SectionValue(const std::u16string& Section, const std::u16string& FieldName) const;

  // Conversions through the first element's show controller.
  int FontSizeToPoints(double Value) const;
  // False when the target has no height (nothing to write).
  bool PointsToFontSize(int Points, double& Value) const;
  static int RatioToPixels(int Reference, double Value);
  static bool PixelsToRatio(int Reference, int Pixels, double& Value);
  int TargetWidth() const { return FTargetWidth; }
  int TargetHeight() const { return FTargetHeight; }
  int TargetArea() const { return FTargetArea; }
  const TRect& TargetRect() const { return FTargetRect; }

 protected:
  // A slider and a box of 0..Max side by side at Top, both writing through
  // Write; the reload after each write keeps them equal.
  void MakeSliderPair(ThxFrameLayout& Layout, const char16_t* TrackName, const char16_t* SpinName, int Top, int Max,
                      ThxTrackBar*& Track, ThxSpinEdit*& Spin, std::function<void(int)> Write);
  // The slider, then the box from the slider's clamped position.
  static void LoadSliderPair(ThxTrackBar* Track, ThxSpinEdit* Spin, int Value);
  // Both at 0, the box empty.
  static void ClearSliderPair(ThxTrackBar* Track, ThxSpinEdit* Spin);
  static ThxLabel* MakeCaption(ThxFrameLayout& Layout, const char16_t* Name, const char16_t* Caption, int Left,
                               int Top);
  static ThxComboBox* MakeList(ThxFrameLayout& Layout, const char16_t* Name, int Left, int Top, int Width,
                               std::initializer_list<const char16_t*> Items);
  // Runs Writes under one more lock of all elements, so the controls are
  // reloaded once at the end.
  void UnderOneLock(const std::function<void()>& Writes);
  ThxShowController* Controller() const;

  ThxSlideElement* FElement = nullptr;
  ThxSlideElements FElements;
  TRect FTargetRect;
  int FTargetHeight = 0, FTargetWidth = 0, FTargetArea = 0;
  std::u16string FTextSection;
  int FTextStyle = 0;
  int FLockCount = 0;
  bool FWantUIUpdate = false;
};

}  // namespace zv
