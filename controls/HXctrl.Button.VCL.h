// The push-button family of the program's own controls: dialog buttons,
// flat tool buttons, drop-down buttons with a separate arrow part,
// selection-list and menu-like entries, auto-repeating buttons, and the
// buttons that draw state pictures, a rotary dial or a themed element.
//
// ThxCustomButtonBase owns everything that is not the background: the two
// theme states (button and drop-down part), selection with radio-like groups
// (message 0x9002 among the parent's controls), the drop-down menu (a
// QMenu), hot tracking re-checked by a 500 ms timer, auto-repeat (400 ms,
// then 100 ms), accelerators, default and cancel, auto-size, and the layout
// and drawing of icon, caption and combo arrow. Descendants paint only a
// background in PaintState / PaintStateDD.
//
// Guarantees: a button without group and not a check button never stays
// selected; a selected group member stays selected unless the group allows
// all unselected; OnSelect fires only on becoming selected. A button freed
// by an action of its own drop-down menu is not touched after the menu
// returns. Canvas font and state flags changed for a paint are restored
// whatever happens. Main thread only.
//
// On Linux the window-style bits of a default push button are only kept as
// the default flag, and the system's buffered cross-fade between states is
// replaced by painting the current state at once.
#pragma once

#include <QMenu>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "HX.MessageDlg.h"  // TModalResult
#include "HX.PictureHelper.h"
#include "HXctrl.Controls.VCL.h"

class QTimer;

namespace zv {

enum ThxButtonStyle : uint8_t {
  bsNormal,
  bsToolButton,
  bsDropDown,
  bsPlain,
  bsSelection,
  bsSelectionFlat,
  bsListBoxItem,
  bsMenuItem,
  bsCustom
};

class ThxCustomButtonBase;

using ThxButtonTrackingEvent =
    std::function<void(ThxCustomButtonBase* Sender, const ThxThemeState& CurState)>;
using ThxButtonBeforePaintEvent = std::function<void(ThxCustomButtonBase* Sender, ThxCanvas& Canvas,
                                                     const ThxThemeState& PaintState, intptr_t& Data)>;
using ThxButtonAfterPaintEvent =
    std::function<void(ThxCustomButtonBase* Sender, ThxCanvas& Canvas, intptr_t Data)>;
using ThxButtonDrawSelectionEvent =
    std::function<void(ThxCustomButtonBase* Sender, ThxCanvas& Canvas, const TRect& aRect,
                       const ThxThemeState& State, TColor& TextColor)>;

// The small action a button can be linked to (the VCL's custom action):
// checked state, enabled state and group, with its clients told of changes.
class ThxButtonActionLink;
class ThxButtonAction : public ThxComponent {
 public:
  explicit ThxButtonAction(ThxComponent* AOwner) : ThxComponent(AOwner) {}
  ~ThxButtonAction() override;
  bool Checked() const { return FChecked; }
  void SetChecked(bool V);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int V) { FGroupIndex = V; }
  // Fired by a linked button's click.
  ThxNotifyEvent OnExecute;
  bool Execute();

 private:
  friend class ThxButtonActionLink;
  bool FChecked = false;
  bool FEnabled = true;
  int FGroupIndex = 0;
  std::vector<ThxButtonActionLink*> FLinks;
};

// Ties an action to its client button: the action's checked and enabled
// states reach the button without firing OnSelect.
class ThxButtonActionLink {
 public:
  ThxButtonActionLink(ThxCustomButtonBase* Client, ThxButtonAction* Action);
  ~ThxButtonActionLink();
  ThxButtonAction* Action() const { return FAction; }
  bool IsCheckedLinked() const;
  void SetChecked(bool V);
  void SetEnabled(bool V);
  void ActionGone() { FAction = nullptr; }

 private:
  ThxCustomButtonBase* FClient;
  ThxButtonAction* FAction;
};

class ThxCustomButtonBase : public ThxCustomControl {
 public:
  explicit ThxCustomButtonBase(ThxComponent* AOwner);
  ~ThxCustomButtonBase() override;

  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void Notification(ThxComponent* AComponent, TOperation Operation) override;
  void ChangeScale(int M, int D) override;
  void Paint(ThxCanvas& Canvas) override;
  void PaintBackground(ThxCanvas& DC) override;

  // The click of a button: selection, the form's modal result, OnClick and
  // the action.
  virtual void Click();
  // Paints the button in its current state onto another canvas.
  void PaintToCanvas(ThxCanvas& Canvas);
  int GetDropDownArrowWidth() const;
  // The width of icon, caption and arrow for the current paint rectangle.
  int CalcContentLayout();
  bool CanAutoSize(int& NewWidth, int& NewHeight);
  void AdjustSize(bool ForceWidth);
  void UpdateHotState();

  // Where the last content layout put things (client coordinates), for
  // probes and tests.
  struct TContentLayout {
    int ContentWidth = 0;
    TRect IconRect;
    TRect TextRect;
    TRect ArrowRect;
  };
  const TContentLayout& LastLayout() const { return FLastLayout; }

  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& V);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V) { SetAndRepaint(FAlignment, V); }
  bool Animate() const { return FAnimate; }
  void SetAnimate(bool V) { FAnimate = V; }
  bool AllowAllUnSelected() const { return FAllowAllUnSelected; }
  void SetAllowAllUnSelected(bool V);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool V) { FCancel = V; }
  bool CaptionVisible() const { return FCaptionVisible; }
  void SetCaptionVisible(bool V) { SetAndRepaint(FCaptionVisible, V); }
  bool CaptionAlignBottom() const { return FCaptionAlignBottom; }
  void SetCaptionAlignBottom(bool V) { SetAndRepaint(FCaptionAlignBottom, V); }
  bool CaptionDisabledEtched() const { return FCaptionDisabledEtched; }
  void SetCaptionDisabledEtched(bool V) { SetAndRepaint(FCaptionDisabledEtched, V); }
  bool CheckButton() const { return FCheckButton; }
  void SetCheckButton(bool V) { FCheckButton = V; }
  bool ComboArrowRight() const { return FComboArrowRight; }
  void SetComboArrowRight(bool V);
  bool Default() const { return FDefault; }
  void SetDefault(bool V);
  bool DrawComboArrow() const { return FDrawComboArrow; }
  void SetDrawComboArrow(bool V);
  int DownIndent() const { return FDownIndent; }
  void SetDownIndent(int V) { FDownIndent = V; }
  int IconSpacing() const { return FIconSpacing; }
  void SetIconSpacing(int V) { SetAndRepaint(FIconSpacing, V); }
  int MaxBorder() const { return FMaxBorder; }
  void SetMaxBorder(int V);
  int MinBorder() const { return FMinBorder; }
  void SetMinBorder(int V) { SetAndRepaint(FMinBorder, V); }
  int TextIndentX() const { return FTextIndentX; }
  void SetTextIndentX(int V) { SetAndRepaint(FTextIndentX, V); }
  int TextIndentY() const { return FTextIndentY; }
  void SetTextIndentY(int V) { SetAndRepaint(FTextIndentY, V); }
  int AnimationSpeed() const { return FAnimationSpeed; }
  void SetAnimationSpeed(int V) { FAnimationSpeed = V; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult V) { FModalResult = V; }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int V);
  bool HighlightOnMouseOver() const { return FHighlightOnMouseOver; }
  void SetHighlightOnMouseOver(bool V) { SetAndRepaint(FHighlightOnMouseOver, V); }
  ThxPictureHelperBD& Icon() { return *FIcon; }
  void SetIcon(const ThxPictureHelperBD& V) { FIcon->Assign(V); }
  bool Repeating() const { return FRepeating; }
  void SetRepeating(bool V) { FRepeating = V; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool V);
  // Selected without OnSelect.
  void SelectedNoChange(bool V) { SetSelectedState(V); }
  bool SelectOnMouseDown() const { return FSelectOnMouseDown; }
  void SetSelectOnMouseDown(bool V) { FSelectOnMouseDown = V; }
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool V) { SetAndRepaint(FShowFocusRect, V); }
  bool WantFocus() const { return FWantFocus; }
  void SetWantFocus(bool V);
  bool UnderlineOnMouseOver() const { return FUnderlineOnMouseOver; }
  void SetUnderlineOnMouseOver(bool V) { SetAndRepaint(FUnderlineOnMouseOver, V); }
  bool PaintSiblings() const { return FPaintSiblings; }
  void SetPaintSiblings(bool V) { FPaintSiblings = V; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  ThxButtonStyle Style() const { return FStyle; }
  void SetStyle(ThxButtonStyle V) { SetAndRepaint(FStyle, V); }
  QMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(QMenu* V) { FDropdownMenu = V; }
  bool Transparent() const { return GetTransparent(); }
  bool Active() const { return FActive; }

  const ThxThemeState& CurState() const { return FCurState; }
  const ThxThemeState& CurStateDD() const { return FCurStateDD; }
  const ThxThemeState& LastState() const { return FLastState; }

  ThxButtonAction* Action() const { return FActionLink ? FActionLink->Action() : nullptr; }
  void SetAction(ThxButtonAction* V);
  // The action's state reached the button (CheckDefaults: only what the
  // button still has at its defaults).
  virtual void ActionChange(ThxButtonAction* Sender, bool CheckDefaults);

  ThxNotifyEvent OnClick;
  ThxNotifyEvent OnDropDown;
  ThxNotifyEvent OnSelect;
  ThxButtonTrackingEvent OnTracking;
  ThxButtonBeforePaintEvent OnBeforePaint;
  ThxButtonAfterPaintEvent OnAfterPaint;

  virtual void UpdateWindowStyle(bool IsDefault) {}
  virtual void PaintState(const ThxThemeState& State, bool BackgroundOnly);
  virtual void PaintStateDD(const ThxThemeState& State, const ThxThemeState& DDState, bool BackgroundOnly);
  virtual TAlignment GetAlignment() const { return FAlignment; }
  virtual bool GetTransparent() const { return FTransparent; }
  virtual void SetTransparent(bool V);
  virtual void DoBeforePaint(ThxCanvas& Canvas, const ThxThemeState& State, intptr_t& Data);
  virtual void DoAfterPaint(ThxCanvas& Canvas, intptr_t Data);
  virtual void DoTracking(const ThxThemeState& State);
  virtual int GetThemePartId() const { return 1; }

 protected:
  friend class ThxButtonActionLink;
  void CreateWnd() override;
  void DestroyWnd() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Runs the selection rules; true when the button became selected.
  bool SetSelectedState(bool V);
  void PaintContent(const ThxThemeState& State, bool BackgroundOnly);
  void PaintStateTo(ThxCanvas& DC, const ThxThemeState& State, bool BackgroundOnly = false);
  // The canvas of the running paint pass (null outside one).
  ThxCanvas* PaintCanvas() const { return FCanvas; }
  bool InLinePaint() const { return FInLinePaint; }
  bool& ClicksDisabled() { return FClicksDisabled; }
  template <typename T>
  void SetAndRepaint(T& Field, T V) {
    if (Field == V) return;
    Field = V;
    Invalidate();
  }
  void RepaintNow();

  bool FActive = false;
  TAlignment FAlignment = taCenter;
  bool FAllowAllUnSelected = false;
  bool FAnimate = true;
  bool FCancel = false;
  bool FCaptionVisible = true;
  bool FCaptionAlignBottom = false;
  bool FCaptionDisabledEtched = false;
  bool FCheckButton = false;
  bool FComboArrowRight = false;
  bool FDefault = false;
  bool FDrawComboArrow = false;
  bool FRepeating = false;
  bool FSelected = false;
  bool FSelectOnMouseDown = false;
  bool FHighlightOnMouseOver = false;
  bool FUnderlineOnMouseOver = false;
  bool FShowFocusRect = false;
  bool FWantFocus = false;
  bool FPaintSiblings = false;
  bool FAutoSize = false;
  int FDownIndent = 0;
  int FIconSpacing = 4;
  int FMaxBorder = 0;
  int FMinBorder = 4;
  int FTextIndentX = 0;
  int FTextIndentY = 0;
  int FDropDownWidth = 0;
  int FAnimationSpeed = -1;
  TModalResult FModalResult = 0;
  int FGroupIndex = 0;
  QTimer* FRepeatTimer = nullptr;
  std::unique_ptr<ThxPictureHelperBD> FIcon;
  QPointer<QMenu> FDropdownMenu;
  bool FPainted = false;
  bool FLockDropDown = false;
  bool FInLinePaint = false;
  bool FTextEnabledColorSet = false;
  bool FClicksDisabled = false;
  bool FClickPending = false;
  TRect FPaintRect;
  uint16_t FMouseLeaveTimerHandle = 0;
  ThxThemeState FCurState, FLastState, FCurStateDD, FLastStateDD;
  bool FTransparent = false;
  ThxButtonStyle FStyle = bsNormal;
  std::u16string FCaption;

 private:
  void WMGroup(TMessage& Message);
  void TellGroup();
  bool DialogChar(char16_t Key);
  bool DialogKey(uint16_t Key);
  void PopDropDown(bool DropDownPart);
  void RepeatTick();
  void DrawCaption(ThxCanvas& Canvas, const ThxThemeState& State, TRect TextRect);
  void DrawInlineArrow(ThxCanvas& Canvas, const TRect& R, bool Enabled);

  ThxCanvas* FCanvas = nullptr;
  std::unique_ptr<ThxButtonActionLink> FActionLink;
  TContentLayout FLastLayout;
  // Layout results shared by CalcContentLayout and PaintContent.
  struct TLayoutPass {
    TRect R;
    int CW = 0, BH = 0, AG = 0, AW = 0, IG = 0, IconTop = 0;
    TVCLBitmap* Icon = nullptr;
    int Start = 0;
  } FPass;
  // Cleared by the destructor so a drop-down that outlives the button knows.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class ThxCustomButton : public ThxCustomButtonBase {
 public:
  using ThxCustomButtonBase::ThxCustomButtonBase;
};

class ThxSpeedButton : public ThxCustomButton {
 public:
  explicit ThxSpeedButton(ThxComponent* AOwner);
  void PaintStateDD(const ThxThemeState& State, const ThxThemeState& DDState, bool BackgroundOnly) override;
  ThxButtonDrawSelectionEvent OnDrawSelection;
};

// Makes the button paint its pressed, hot and selected states as the style's
// button background in the dark interface colours, whatever the active
// theme is (the custom style with its selection drawn so): for bars with a
// dark face of their own, as the web bar's is. The caption keeps its colour.
void SetDarkSelection(ThxSpeedButton* Button);

// The dialog button: takes the focus and paints its own face.
class ThxButton : public ThxSpeedButton {
 public:
  explicit ThxButton(ThxComponent* AOwner);
};

class ThxRepeatingSpeedButton : public ThxSpeedButton {
 public:
  explicit ThxRepeatingSpeedButton(ThxComponent* AOwner);
};

// The seven state pictures of an image button; a change of any of them is
// reported through OnChange.
class ThxButtonPictures : public ThxPictureSet<ThxPictureHelperTC, 7> {
 public:
  const char* ClassName() const override { return "ThxButtonPictures"; }

  ThxPictureHelperTC& Disabled() { return *FPictures[0]; }
  ThxPictureHelperTC& Down() { return *FPictures[1]; }
  ThxPictureHelperTC& Normal() { return *FPictures[2]; }
  ThxPictureHelperTC& NormalOver() { return *FPictures[3]; }
  ThxPictureHelperTC& Selected() { return *FPictures[4]; }
  ThxPictureHelperTC& SelectedDown() { return *FPictures[5]; }
  ThxPictureHelperTC& SelectedOver() { return *FPictures[6]; }

  static bool ValidPictureHelper(const ThxPictureHelper* P) { return P && P->Valid(); }
  ThxPictureHelperTC* GetPictureHelper(const ThxThemeState& State);
};

class ThxImageButton : public ThxCustomButton {
 public:
  explicit ThxImageButton(ThxComponent* AOwner);
  ThxButtonPictures& Pictures() { return *FPictures; }
  void SetPictures(const ThxButtonPictures& V) { FPictures->Assign(V); }
  bool GetTransparent() const override { return true; }
  void PaintState(const ThxThemeState& State, bool BackgroundOnly) override;

 protected:
  std::unique_ptr<ThxButtonPictures> FPictures;
};

class ThxSpinDial : public ThxImageButton {
 public:
  explicit ThxSpinDial(ThxComponent* AOwner);
  int Angle() const;
  void SetAngle(int V);
  double Radians() const { return FRadians; }
  int RadiusMargin() const { return FRadiusMargin; }
  void SetRadiusMargin(int V) { SetAndRepaint(FRadiusMargin, V); }
  ThxPictureHelperBD& Indicator() { return *FIndicator; }
  void SetIndicator(const ThxPictureHelperBD& V) { FIndicator->Assign(V); }
  ThxNotifyEvent OnChange;
  void PaintState(const ThxThemeState& State, bool BackgroundOnly) override;

  // The angle a press at (X, Y) turns the dial to, snapped unless Ctrl is
  // held; the dial's own size gives the centre.
  static double AngleAt(int Width, int Height, int X, int Y, bool Ctrl);

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

 private:
  void TurnTo(TShiftState Shift, int X, int Y);
  std::unique_ptr<ThxPictureHelperBD> FIndicator;
  int FRadiusMargin = 0;
  double FRadians = 0;
};

// The elements of the active style a theme button can draw, and their parts.
enum TThemedElement : uint8_t { teButton };
enum : int { BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3 };

// Draws one element of the application style (a push button, radio button
// or check box face) as its background. Stretched, the element fills the
// button; otherwise it keeps its own size (ours at 96 dpi, scaled for the
// window), centred when it fits and from the top-left corner when not.
class ThxThemeButton : public ThxCustomButton {
 public:
  explicit ThxThemeButton(ThxComponent* AOwner);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool V) { SetAndRepaint(FStretch, V); }
  int ThemePart() const { return FThemePart; }
  void SetThemePart(int V) { SetAndRepaint(FThemePart, V); }
  TThemedElement ThemedElement() const { return FThemedElement; }
  void SetThemedElement(TThemedElement V) { SetAndRepaint(FThemedElement, V); }
  void PaintState(const ThxThemeState& State, bool BackgroundOnly) override;
  // The element's own size (X wide, Y high) at 96 dpi; 0 x 0 for a part that has none (it
  // always fills the button).
  static TPoint ElementSize(TThemedElement Element, int Part);
  // Where the last paint put the element.
  const TRect& ElementRect() const { return FElementRect; }

 private:
  bool FStretch = true;
  int FThemePart = BP_PUSHBUTTON;
  TThemedElement FThemedElement = teButton;
  TRect FElementRect;
};

}  // namespace zv
