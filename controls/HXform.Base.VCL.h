// The base form of every window of the program: a top-level windowed
// control with its own DPI state, theme application, its own modal loop
// and a non-blocking modal state, and the process-wide top window.
//
// DPI: the form keeps its pixels per inch, the text height at that value
// and two factors (pixels per inch / 96 for fonts, text height / 15 for
// lengths). A change of the monitor under the window (a move by the program
// or by the window manager) arrives as WM_DPICHANGED and rescales the whole
// tree by the ratio of text heights; the theme refresh 0x9001 then goes down
// the tree. Qt's own high-DPI scaling stays off.
//
// Modal states: hxShowModal runs a nested Qt loop with every other window
// disabled; a result set while the form is being shown ends it at once, and
// program termination (ApplicationTerminate) ends it with 2. Popup/CloseUp
// give the same state without a loop of its own. Whatever leaves the loop
// (a result, termination, an exception, the form being freed) the form is
// hidden and cursor, windows, focus and top window are restored.
//
// Keys: before the focused control sees a key press, Enter and Escape go to
// the form's controls as CM_DIALOGKEY (the focused one first, so the default
// and cancel buttons answer) and letters as CM_DIALOGCHAR (accelerators; with
// Alt always, plain only when the focused control types no text), unless the
// focused control keeps them through WM_GETDLGCODE or CM_WANTSPECIALKEY.
//
// On X11 the caption and frame belong to the window manager: the rule that
// keeps the caption active while a popup of the form has the focus feeds
// only what the form paints itself (CaptionActive). Our window manager
// scales no non-client area, so FMenuScaled is always false; a main menu is
// a QMenuBar drawn by the application style at the top of the window.
//
// Main thread only; TopWindow and the menu form are plain process-wide
// values that a form clears when it goes.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "HX.Controls.h"
#include "HX.Cursor.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.ThemeColors.VCL.h"
#include "HX.MessageDlg.h"  // TModalResult
#include "HX.WinUtils.VCL.h"

class QKeyEvent;
class QMenuBar;
class QWidget;

namespace zv {

class ThxPopupContainer;

// The system command of an interactive resize (WM_SYSCOMMAND).
constexpr WPARAM SC_SIZE = 0xF000;

// Where a form opens; the centring ones keep the centre when it rescales.
enum TPosition : uint8_t {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter,
};

// Implemented by the panel class: a visible form that rescales holds the
// painting of its first control when that is a panel.
class IhxFormPanel {
 public:
  virtual ~IhxFormPanel() = default;
  virtual bool LockPaint() = 0;
  virtual bool UnLockPaint() = 0;
};

// The application font every form and frame themes its fonts from: the
// system font at 96 pixels per inch (ThxThemes::InitSystemFont).
TFont ApplicationDefaultFont();

// Program termination for the nested loops (modal forms, popups): once
// called, every such loop ends with mrCancel. Tests reset it.
void ApplicationTerminate();
bool ApplicationTerminated();
void ResetApplicationTermination();
// Modal states open now (modal loops and popups).
int ApplicationModalLevel();

class ThxForm : public ThxWinControl, public IhxDPIState, public IhxPaintLock {
 public:
  // Starts at 96 dpi (the state a form file is made in) and, with Themed,
  // runs InitTheme at once. A derived form that builds its controls (or
  // overrides InitTheme) passes false and calls InitTheme at the end of its
  // own constructor: C++ reaches neither from the base constructor.
  explicit ThxForm(ThxComponent* AOwner, bool Themed = true);
  ~ThxForm() override;

  void WndProc(TMessage& Message) override;

  // IhxDPIState
  int PixelsPerInch() const override { return FPixelsPerInch; }
  double ScaledPercent() const override { return FScaledPercent; }
  // IhxPaintLock
  bool InLockPaint() const override { return FInLockPaint; }
  void SetInLockPaint(bool Value) override;

  bool hxScaled() const { return FhxScaled; }
  void SethxScaled(bool Value) { FhxScaled = Value; }
  bool InSize() { return GetInSize(); }
  int DefaultEditSize() const { return FDefaultEditSize; }
  int TextHeight() const { return FTextHeight; }
  double FontScaledPercent() const { return FFontScaledPercent; }
  int LastPixelsPerInch() const { return FLastPixelsPerInch; }
  bool WantCentered() const { return FWantCentered; }
  void SetWantCentered(bool Value) { FWantCentered = Value; }
  bool VisibleReady() const { return FVisibleReady; }
  bool InPopup() const { return FInPopup; }
  bool Modal() const { return FModal; }
  ThxPopupContainer* ActivePopupContainer() const { return FActivePopupContainer; }
  void SetActivePopupContainer(ThxPopupContainer* Value) { FActivePopupContainer = Value; }
  bool MenuScaled() const { return FMenuScaled; }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  // The caption look after the activation rule (true: active).
  bool CaptionActive() const { return FCaptionActive; }

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Asked when a modal result ends the loop; setting CanClose false keeps it.
  std::function<void(ThxForm*, bool& CanClose)> OnCloseQuery;
  std::function<void(ThxForm*)> OnShow;
  // Closes the form: a modal form ends its loop with mrCancel, another is hidden.
  void Close();
  // A form is a window of its own: made visible without a parent, its
  // window shows, as Show does.
  void SetVisible(bool Value) override;

  static ThxForm* TopWindow();
  static void SetTopWindow(ThxForm* Value);
  // The program's main form (its main window): dialogs placed by their
  // Position centre over it or on its monitor. Null clears it.
  static ThxForm* MainForm();
  static void SetMainForm(ThxForm* Value);
  // The bounds Position gives this form when it shows (its own bounds for
  // poDesigned and the default positions): over the main form
  // (poMainFormCenter), over the owner's form (poOwnerFormCenter, the main
  // form when the owner has none shown), else centred on the main form's
  // monitor; always within that monitor's work area.
  TRect PositionedBounds() const;
  // Moves the form there: a modal run and a popup do so as they show; a
  // form shown without either calls it itself.
  void PlaceByPosition();
  // Brings the activation back to the window the user was in: Window's
  // top-level window becomes the active one (on X without a window
  // manager nobody else gives it the input focus, and the next click on
  // it would only activate it). Nothing for a hidden or disabled window.
  static void HandBackActivation(QWidget* Window);
  // The last shown or created form with a main menu.
  static ThxForm* MenuForm();

  TModalResult hxShowModal();
  TModalResult ShowModal();
  bool CanShowModal() const;
  void Popup();
  void CloseUp();
  void CheckFitInMonitorWorkArea();
  // Scales form and controls by M / D; ScaledRect (may be null) is the
  // window rectangle proposed for the new DPI.
  void ScaleBy(int M, int D, const TRect* ScaledRect);
  void ChangeScale(int M, int D) override;

  // The menu bar at the top of the window (owned; null removes it). The
  // client area starts below it.
  void SetMainMenu(QMenuBar* Menu);
  QMenuBar* MainMenu() const { return FMainMenu; }
  // The menu bar's rectangle in window coordinates (empty without a menu).
  TRect MenuBarRect();

  virtual void InitTheme();
  virtual bool DPIChanged(int APixelsPerInch, const TRect* ScaledRect);

 protected:
  virtual void InLockPaintChanged() {}
  virtual bool GetInSize() { return FInSize; }
  virtual void hxShow();
  virtual void DoShow();
  void CreateWnd() override;
  void DestroyWnd() override;
  void CalcNonClient(TRect& Rect) override;
  void UpdateBoundsLow() override;
  // The modal result was set: CloseQuery may take it back.
  void CloseModal();

 private:
  class TWatcher;
  friend class TWatcher;
  struct TModalState;

  void DoScale(int M, int D, const TRect* ScaledRect);
  void CheckMonitorDPI();
  void EnterModalState(TModalState& State);
  void LeaveModalState(TModalState& State);
  TModalResult RunModal(bool UsehxShow);
  void PlaceMainMenu();
  void ApplyTrackingSize();
  void HandleNCActivate(TMessage& Message);
  // CM_DIALOGKEY/CM_DIALOGCHAR: the focused control, then every control of
  // the tree, until one takes it.
  LRESULT OfferDialogMessage(const TMessage& Message);
  // A key press in this window: true when a dialog key or accelerator took it.
  bool RouteDialogKey(QWidget* Receiver, QKeyEvent* Event);

  bool FInSize = false;
  bool FInLockPaint = false;
  int FDefaultEditSize = 21;
  double FFontScaledPercent = 1.0;
  double FScaledPercent = 1.0;
  int FPixelsPerInch = 96;
  int FLastPixelsPerInch = 96;
  int FTextHeight = 15;
  bool FWantCentered = false;
  bool FhxScaled = true;
  bool FVisibleReady = false;
  bool FInPopup = false;
  std::unique_ptr<TModalState> FPopupState;
  ThxForm* FSavPopup = nullptr;
  ThxPopupContainer* FActivePopupContainer = nullptr;
  bool FMenuScaled = false;
  std::unique_ptr<ThxDefaultColorList> FDefaultColorList;

  bool FModal = false;
  TModalResult FModalResult = mrNone;
  TPosition FPosition = poDesigned;
  bool FCaptionActive = false;
  bool FInDPIChange = false;
  bool FThemed = false;  // the first InitTheme decided the DPI
  QMenuBar* FMainMenu = nullptr;
  std::unique_ptr<TWatcher> FWatcher;
  // Cleared by the destructor, so a loop that outlives its form knows.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace zv
