// The panels most own windows are built from: ThxCustomPanel (bevels,
// caption, themed border ring, nested paint locks, hover tracking for edit
// borders and tracking handlers), ThxPanel (its published form),
// ThxTabPanel (shows the children of one tab) and ThxPopupPanel (a panel
// that, shown on its own in a popup, keeps its own DPI state).
//
// Painting: the Qt backing store is the panel's buffer, so the window
// system's pass erases into it (both erase parameters the same canvas) and
// paints over that; outside such a pass the background is erased only
// before the form was first shown. Paint locks nest: the first switches the
// window's updates off, the unlock that ends the outermost lock switches
// them on (without repainting on its own); an unlock without its lock
// raises and leaves the count at 0. Hover tracking re-checks the cursor
// every 100 ms while it is over the panel, so leaving is noticed without a
// leave event. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.BorderColors.VCL.h"
#include "HX.Borders.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.Persistent.h"
#include "HXctrl.Controls.VCL.h"
#include "HXform.Base.VCL.h"

class QObject;

namespace zv {

enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

using ThxPaintEvent = std::function<void(ThxControl* Sender, bool& DefaultPaint)>;
using ThxTrackingEvent = std::function<void(ThxControl* Sender, const ThxThemeState& CurState)>;

class ThxCustomPanel : public ThxWinControl,
                       public IhxNonClientPainter,
                       public IhxFormPanel,
                       public IhxDoubleBuffered {
 public:
  explicit ThxCustomPanel(ThxComponent* AOwner);
  ~ThxCustomPanel() override;

  void WndProc(TMessage& Message) override;
  void Paint(ThxCanvas& Canvas) override;

  bool LockPaint() override;
  bool UnLockPaint() override;
  bool PaintLocked() const { return FLockPaintCount.Count() > 0; }
  int PaintLockedCount() const { return FLockPaintCount.Count(); }

  void DrawNonClient(ThxCanvas& DC);
  void DrawNonClient(ThxCanvas& DC, TRect& R) override;

  virtual void PaintBackground(ThxCanvas& DC);
  virtual void RedrawFrame();
  virtual uint16_t GetRedrawFlags();
  virtual bool IsEditBorder() { return FBorderStyleEx == sbsEdit; }
  virtual void BorderChanged();

  double ScaledPercent() const { return GetControlScaledPercent(Parent()); }
  const ThxThemeState& CurState() const { return FCurState; }
  uint16_t RedrawFlags() { return GetRedrawFlags(); }
  void SetRedrawFlags(uint16_t Value) { FRedrawFlags = Value; }
  bool PaintSiblings() const { return FPaintSiblings; }
  void SetPaintSiblings(bool Value) { FPaintSiblings = Value; }
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value);
  // ParentBackground was assigned (it is then stored).
  bool ParentBackgroundSet() const { return FParentBackgroundSet; }
  ThxBorderStyle BorderStyleEx() const { return FBorderStyleEx; }
  void SetBorderStyleEx(ThxBorderStyle Value);
  ThxBorderColors& BorderColors() { return *FBorderColors; }
  void SetBorderColors(const ThxBorderColors& Value) { FBorderColors->Assign(Value); }
  uint16_t MouseLeaveTimerHandle() const { return FMouseLeaveTimerHandle; }

  // The panel properties of the control library.
  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool Value) { FFullRepaint = Value; }
  bool Locked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }
  bool DoubleBuffered() const override { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) override { FDoubleBuffered = Value; }

  ThxPaintEvent OnPaint;
  ThxTrackingEvent OnTracking;

 protected:
  void CreateWnd() override;
  void CalcNonClient(TRect& Rect) override;
  void PaintNonClient(ThxCanvas& Canvas) override;
  void PaintWindow(ThxCanvas& Canvas) override;
  // The hover check of the edit border and the tracking handler.
  void UpdateTracking();
  void DrawBevels(ThxCanvas& Canvas, TRect& R);

  std::unique_ptr<ThxBorderColors> FBorderColors;
  ThxBorderStyle FBorderStyleEx = sbsNone;
  bool FParentBackgroundSet = false;
  uint16_t FRedrawFlags = 0;
  bool FPaintSiblings = false;
  ThxPaintLockCount FLockPaintCount;
  uint16_t FMouseLeaveTimerHandle = 0;
  ThxThemeState FCurState;

 private:
  void FocusChanged();
  bool IsWindowSystemPaint(ThxCanvas* Canvas) const;

  std::u16string FCaption;
  TAlignment FAlignment = taCenter;
  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  int FBevelWidth = 1;
  bool FFullRepaint = false;
  bool FLocked = false;
  bool FDoubleBuffered = true;
  bool FParentBackground = false;
  std::unique_ptr<QObject> FFocusWatch;
};

class ThxPanel : public ThxCustomPanel {
 public:
  using ThxCustomPanel::ThxCustomPanel;
};

class ThxTabPanel : public ThxPanel, public IhxMouseTransparent {
 public:
  explicit ThxTabPanel(ThxComponent* AOwner);
  int ActiveTab() const { return FActiveTab; }
  // Shows the windowed children whose Tag is Value; kept only when one has it.
  void SetActiveTab(int Value);
  ThxWinControl* ActiveControl() const { return FActiveControl; }
  void Notification(ThxComponent* AComponent, TOperation Operation) override;

 private:
  bool ActivateTab(int Tab);
  int FActiveTab = 0;
  ThxWinControl* FActiveControl = nullptr;
};

class ThxPopupPanel : public ThxPanel, public IhxDPIState {
 public:
  explicit ThxPopupPanel(ThxComponent* AOwner);
  // Shown on its own: takes the theme fonts and scales to PixelsPerInch.
  void DPIChanged(int PixelsPerInch);
  void ChangeScale(int M, int D) override;

  int PixelsPerInch() const override;
  double ScaledPercent() const override;
  bool StandAlone() const { return FStandAlone; }
  int TextHeight() const { return FTextHeight; }
  // Null until the panel first took the theme fonts on its own.
  const ThxDefaultColorList* DefaultColorList() const { return FDefaultColorList.get(); }

 private:
  double FScaledPercent = 1.0;
  int FPixelsPerInch = 96;
  int FLastPixelsPerInch = 96;
  int FTextHeight = 15;
  bool FStandAlone = false;
  bool FScaled = false;
  std::unique_ptr<ThxDefaultColorList> FDefaultColorList;
};

}  // namespace zv
