// Window procedures over the control tree: messages sent down the tree,
// the Qt loop run without user input, the monitor of a rectangle and the
// place of a drop-down window, outer sizes with margins, menu helpers over
// QMenu, and the paint-lock flag of the window that holds a control.
#pragma once

#include <QRegion>

#include <string>

#include "HX.Canvas.h"
#include "HX.Controls.h"

class QMenu;
class QWidget;

namespace zv {

// Implemented by the windows that can hold their painting back (forms,
// popup containers); the flag of the nearest one up the parent chain counts.
class IhxPaintLock {
 public:
  virtual ~IhxPaintLock() = default;
  virtual bool InLockPaint() const = 0;
  virtual void SetInLockPaint(bool Value) = 0;
};

// Visible parts of a control over the control tree. A control is covered by
// the windowed siblings above it (every windowed sibling covers a control
// without a window of its own), clipped by each parent's client area, and
// hidden with any hidden parent. The windowed children count as opaque: each
// paints its whole rectangle.
//
// The part of the control that shows: the client area in client coordinates,
// or with NonClient the ring between window and client rectangle in window
// coordinates. Empty for a hidden control.
QRegion GetVisibleRegion(ThxControl* Control, bool NonClient);
QRegion GetVisibleClientRegion(ThxControl* Control);
QRegion GetVisibleNonClientRegion(ThxControl* Control);
void GetVisibleRegionBox(ThxControl* Control, bool NonClient, TRect& Rect);
void GetVisibleClientBox(ThxControl* Control, TRect& Rect);
// Bounding box of Rect (client coordinates) less the bounds of every visible
// opaque child.
void GetOpaqueFreeRect(ThxWinControl* Control, const TRect& Rect, TRect& Result);
void GetClientOpaqueFreeRect(ThxWinControl* Control, TRect& Result);
// Bounding box of Rect (the parent's client coordinates) less the bounds of
// each visible sibling above the control.
void SubtractSiblingsAbove(ThxWinControl* Parent, ThxControl* Control, const TRect& Rect, TRect& Result);
// Rect (the control's client coordinates) clipped by every parent's client
// area and the siblings above, up the chain; empty when a parent is hidden.
void ClipThroughParents(ThxControl* Control, const TRect& Rect, TRect& Result);
// A visible panel's client rectangle clipped through its parents; empty for a hidden one.
void GetUnobscuredClientRect(ThxWinControl* Panel, TRect& Rect);
// Takes the bounds of every visible opaque child out of the canvas's clip.
void ExcludeOpaqueChildren(ThxWinControl* Control, ThxCanvas& Canvas);

// Invalidates the control (ring and client) when it has a window, then every
// windowed descendant.
void RepaintControlTree(ThxControl* Control);
// Paints now what waits to be painted in every visible top-level window of
// our controls.
void UpdateAllForms();
// Delivers the enabled-state messages posted and waiting, then every paint
// that waits: our visible top-level windows are painted now.
void FlushPaintMessages();
// What an activated form must show at once: the posted form-deferred,
// enabled-state and ring-paint messages that wait are delivered, waiting
// background erasures dropped (the paint erases), then the windows painted.
void FlushActivationMessages();
// True when nothing of the window shows: hidden itself or through a parent,
// or covered by the windows above it and clipped away by its parents.
bool IsWindowObscured(ThxWinControl* Window);

bool IsFormInLockPaint(ThxControl* Control);
void SetFormInLockPaint(ThxControl* Control, bool Value);

// Runs what is waiting on the Qt loop except user input (posted messages,
// paints, timers), only what was queued when called: a message that posts
// itself again waits for the next call. An exception of a posted message
// goes to the queue's exception handler. True when anything was waiting.
bool ProcessNonInputMessage();
void ProcessNonInputMessages();

// Every descendant, depth first and children before their parent; not the control itself.
void SendToAllChildren(ThxControl* Control, uint32_t Msg, WPARAM WParam, LPARAM LParam);
// Every windowed descendant with a handle, then the control; true when any
// answered 1. False at once (nothing sent) when the control has no handle.
bool BroadcastToWinControls(ThxWinControl* Control, uint32_t Msg, WPARAM WParam, LPARAM LParam);

bool IsControlShowing(ThxControl* Control);

// The accelerator of a caption: the character after a single "&" ("&&" is
// an ampersand); 0 without one. IsAccel: Key is it, ASCII letters in
// either case.
char16_t AcceleratorOf(const std::u16string& Caption);
bool IsAccel(char16_t Key, const std::u16string& Caption);
int ControlOuterWidth(ThxControl* Control);
int ControlOuterHeight(ThxControl* Control);
int ControlOuterRight(ThxControl* Control);
// A visible control whose right edge (margin included) passes the parent's
// width less its right padding.
bool ControlOverflowsParent(ThxControl* Control);
bool AnyChildOverflowsParent(ThxWinControl* Parent);
// Directly left of Other, margins included.
void PlaceControlLeftOf(ThxControl* Control, ThxControl* Other);
// Every descendant takes the control's drag-over and drag-drop handlers
// (also when they are empty).
void PropagateDragEvents(ThxControl* Control);

// The parent paints its client background and content (not its children)
// into the control's canvas, as if the control were not there.
void PaintParentInto(ThxControl* Control, ThxWinControl* Parent, ThxCanvas& Canvas);
// True when the widget is the parent or one of its descendants.
bool IsWindowInside(const QWidget* Window, const QWidget* Parent);

// The first monitor whose bounds hold the rectangle's top-left point; 0 when none does.
int MonitorIndexOfRect(const TRect& Rect);
// Screen rectangle of a FormWidth x FormHeight drop-down beside the button
// rectangle (screen coordinates). Mode 0 opens below the button, others
// over it; mode 1 aligns at the button's right edge, others at its left.
// Centres the window on the work area of the monitor of the rectangle.
void CenterFormOnMonitorOfRect(ThxWinControl* Form, const TRect& Rect);
void GetDropDownFormRect(const TRect& Button, int FormWidth, int FormHeight, int Mode, TRect& Rect, bool& Below,
                         bool& LeftAligned);

// Width of a button's caption in the button's font on the screen.
int ButtonTextWidth(const ThxControl* Button, const std::u16string& Caption);

// The edit border ring of our style (enabled, normal) in the rectangle,
// its inside (inset 2) untouched; the rectangle shrinks to that inside.
void DrawThemedEditEdge(ThxCanvas& Canvas, TRect& Rect);
// The window edge of the control's styles in Rect, which shrinks inside it:
// WS_EX_CLIENTEDGE a sunken edge (the themed edit edge with visual themes
// on, else the classic two-line sunken edge), otherwise WS_BORDER a flat
// 1-pixel edge in the window-frame colour, otherwise nothing.
void DrawControlEdge(ThxCanvas& Canvas, ThxWinControl* Control, TRect& Rect);

// The main window keeps its rectangle here; other forms centre on its monitor.
void SaveMainWindowRect(const TRect& Rect);
void CenterFormOnMainMonitor(ThxWinControl* Form);
// The parent's background behind the control painted into the canvas. Our
// style paints no background of its own, so both ways are PaintParentInto.
void PaintParentBackground(ThxControl* Control, ThxCanvas& Canvas, bool UseStyle);
// The class name of the control behind a handle (its C++ class without the
// namespace), at most 256 characters;
// empty for a handle not in use.
std::string GetWindowClassName(HWND Window);
// The top-level window that holds the control (itself when it is one);
// null for a control placed in no window.
ThxWinControl* GetOwnerForm(ThxControl* Control);

// Menus: an action's tag is its data() as an integer.
// Tag 1 is left alone; mask 255 shows every other item, else an item is
// visible when mask and tag share a bit. Sub-menus recursively.
void ShowMenuItemsByTag(QMenu* Menu, int Mask);
// Appends copies of Source's items (sub-menus recursively); a copy's
// trigger triggers its source item.
void CopyMenuItems(QMenu* Target, QMenu* Source);
// Copies of Other's items after a separator (none when Menu is empty);
// nothing when Other is missing or empty.
void AppendPopupMenu(QMenu* Menu, QMenu* Other);

}  // namespace zv
