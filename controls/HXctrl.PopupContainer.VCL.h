// The window drop-down panels open in: a frameless top-level tool window
// that borrows the main panel of a popup frame or popup panel, places itself
// beside an anchor rectangle inside the anchor's work area, runs a nested
// loop until it closes and gives the panel back (with the size the user
// dragged it to). Popups nest: one opened from inside another stays open
// with it, and the inner one closes first.
//
// Closing rules, an application event filter installed while any popup is
// open: a press outside the newest popup cancels it and never reaches the
// window it was meant for (a press in a popup or form opened from inside
// counts as inside; a combo box's own list is not outside); with
// WantChildMsgs the popup below is tested too; Escape cancels the newest
// popup unless an open combo list takes it; application deactivation (on
// X11 also a click on another program's window) cancels them all; program
// termination ends every loop with 2. A popup freed while its loop runs
// ends that loop with 2 and nothing freed is touched afterwards.
//
// Without a compositor there is no system shadow: the popup border of the
// theme stands alone. Popups show at once (the platform's combo animation
// setting is off here). Main thread only; the open-popup stack is one per
// process. The unit also holds small window and control helpers used
// across the controls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "HXctrl.Panel.VCL.h"
#include "HXframe.BasePopup.VCL.h"

class QWidget;

namespace zv {

class ThxEdit;

enum ThxPopupContainerAlign : uint8_t { pcaNormal, pcaSide, pcaOnTop };

// Where a popup of that size goes beside Anchor inside WorkArea, and which
// edges are anchored (VertTop: it opens downward; HorzLeft: it extends to
// the right).
struct ThxPopupPlacement {
  TRect Bounds;
  bool VertTop = true;
  bool HorzLeft = true;
};
ThxPopupPlacement PlacePopupRect(const TRect& Anchor, const TRect& WorkArea, int Width, int Height,
                                 ThxPopupContainerAlign Align);

// The sizing edges under a client point of a popup (1 top, 2 bottom, 4 left,
// 8 right): only the far sides count, and a far vertical side only in the
// far corner unless the height is fixed.
int PopupSizerHitTest(int X, int Y, int Width, int Height, bool VertTop, bool HorzLeft,
                      const TSizeConstraints& Panel);
// The bounds (left, top, right, bottom) of a resize from Start by the mouse
// delta over the edges Flags, kept within the main panel's constraints.
TRect PopupResizeBounds(const TRect& Start, int DX, int DY, int Flags, const TSizeConstraints& Panel);

class ThxPopupContainer : public ThxPanel, public IhxPopupHolder, public IhxPaintLock {
 public:
  ThxPopupContainer(ThxComponent* AOwner, ThxPopupPanel* APanel, TFrame_BasePopup* AFrameControl,
                    ThxWinControl* AParent);
  ~ThxPopupContainer() override;

  void Notification(ThxComponent* AComponent, TOperation Operation) override;

  // Places, shows and runs the popup; answers the modal result.
  int Popup(const TRect& ParentRect);
  // Sizes and moves the container beside the anchor (the first part of Popup).
  void Place(const TRect& ParentRect);
  // The sizing edges a drag at the far corner takes (0 when it cannot size).
  int FarCornerEdges() const;
  void CloseUp() override;
  void Cancel();

  ThxPopupContainerAlign PopupAlign() const { return FAlign; }
  void SetPopupAlign(ThxPopupContainerAlign Value) { FAlign = Value; }
  bool AllowSizing() const { return FAllowSizing; }
  void SetAllowSizing(bool Value) { FAllowSizing = Value; }
  ThxPopupAnchor Anchor() const;
  bool DragDrop() const { return FDragDrop; }
  // A hosted frame's drag left the popup: it hides until the next release.
  void SetDragDrop(bool Value);
  bool InSize() const { return FInSize; }
  bool InLockPaint() const override { return FInLockPaint; }
  void SetInLockPaint(bool Value) override { FInLockPaint = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  // A non-zero result ends the popup.
  void SetModalResult(TModalResult Value);
  const TRect& ParentRect() const { return FParentRect; }
  bool WantChildMsgs() const { return FWantChildMsgs; }
  void SetWantChildMsgs(bool Value) { FWantChildMsgs = Value; }
  // The focus is inside the popup.
  bool RestoreFocus() const;
  ThxWinControl* SavedActiveControl() const { return FSaveActiveControl; }
  ThxPanel* MainPanel() const { return FMainPanel; }
  ThxWinControl* PopupParent() const { return FPopupParent; }
  const TRect& WindowRect() const { return FWindowRect; }
  // Cleared when the container goes (a loop that outlives it knows).
  std::shared_ptr<bool> Alive() const { return FAlive; }
  // The resize drag under way.
  bool Dragging() const { return FDragging; }

  std::function<void(ThxPopupContainer*)> OnAfterCloseUp;

  // The container Control sits in (or whose window is Control's first
  // windowed child); null when none.
  static ThxPopupContainer* GetPopup(ThxControl* Control);
  static ThxWinControl* GetPopupParent(ThxControl* Control);
  static ThxPopupAnchor GetPopupAnchor(ThxControl* Control);
  // Closes the container Control sits in; false when there is none.
  static bool ClosePopup(ThxControl* Control);
  // The open popups, the newest last.
  static std::vector<ThxPopupContainer*> OpenPopups();
  // A widget counts as inside this popup (its window or one opened from it).
  bool IsInside(QWidget* Widget) const;

 private:
  class TFilter;
  friend class TFilter;

  void GiveBackMainPanel();
  void RemoveFromStack();
  void EndSizing();
  // The sizing step of a mouse event (screen point); true when it took it.
  bool HandleSizing(int Type, const TPoint& Global, bool LeftDown);
  void ApplySizing(const TPoint& Global);
  void SetSizeCursor(int Flags);

  ThxPopupContainerAlign FAlign = pcaNormal;
  ThxPanel* FMainPanel = nullptr;
  TModalResult FModalResult = mrNone;
  TFrame_BasePopup* FFrameControl = nullptr;
  ThxPopupPanel* FPanelControl = nullptr;
  bool FAllowSizing = false;
  bool FDragDrop = false;
  // Closed because the program lost the activation to another one.
  bool FLeftForOtherProgram = false;
  bool FInSize = false;
  bool FInLockPaint = false;
  bool FVertTop = true;
  bool FHorzLeft = true;
  bool FDragging = false;
  int FSizerFlag = 0;
  TRect FMouseRect;
  TRect FWindowRect;
  bool FWantChildMsgs = false;
  ThxForm* FParentForm = nullptr;
  ThxWinControl* FSaveActiveControl = nullptr;
  ThxPopupContainer* FSaveActivePopupContainer = nullptr;
  TRect FParentRect;
  ThxWinControl* FPopupParent = nullptr;
  TPoint FDragStart;
  bool FOnStack = false;
  bool FCursorSet = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// Opens Frame in a popup beside Control (its client rectangle on the screen,
// widened by half its ring; the mouse when Control is null) or beside Rect; the container goes again
// afterwards, also when the popup raises.
TModalResult PopupFrame(ThxWinControl* AOwner, TFrame_BasePopup* Frame, ThxControl* Control,
                        bool WantChildMsgs = false, bool AllowSizing = false,
                        ThxPopupContainerAlign Align = pcaNormal);
TModalResult PopupFrameRect(ThxWinControl* AOwner, TFrame_BasePopup* Frame, const TRect& Rect,
                            bool WantChildMsgs = false, bool AllowSizing = false,
                            ThxPopupContainerAlign Align = pcaNormal);
TModalResult PopupPanel(ThxWinControl* AOwner, ThxPopupPanel* Panel, ThxControl* Control,
                        bool WantChildMsgs = false, bool AllowSizing = false,
                        ThxPopupContainerAlign Align = pcaNormal);
TModalResult PopupPanelRect(ThxWinControl* AOwner, ThxPopupPanel* Panel, const TRect& Rect,
                            bool WantChildMsgs = false, bool AllowSizing = false,
                            ThxPopupContainerAlign Align = pcaNormal);
// The anchor PopupFrame and PopupPanel use for Control; without a control,
// the point under the mouse.
TRect PopupAnchorOf(ThxControl* Control);

// Window and control helpers.
void SetControlsEnabled(ThxWinControl* Control, bool Enabled);
// The first visible, enabled window of ours other than Except, not
// stay-on-top first; 0 when none.
HWND FindWindowToActivate(HWND Except);
int GetCaretCharPos(ThxEdit* Edit);
bool ControlContainsFocus(ThxWinControl* Control);
bool ControlContainsWindow(ThxWinControl* Control, HWND Wnd);
void HandleNeededAll(ThxWinControl* Control);
// 21/15 of the font's height on the screen, plus two border lines when
// both flags are set.
int GetEditHeightForFont(const TFont& Font, bool A, bool B);
int FontHeightToPoints(const TFont& Font, int Height);
// The control whose window holds a Qt widget (its nearest one up), or null.
ThxWinControl* ControlOfQtWidget(QWidget* Widget);
// The outermost form up the parents, or null.
ThxForm* TopFormOf(ThxControl* Control);
// The first form or popup container up the parents; the topmost parent
// when there is none.
ThxControl* GetParentFormOrPopup(ThxControl* Control);

}  // namespace zv
