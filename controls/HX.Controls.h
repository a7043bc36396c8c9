// The window class of the program: ThxComponent (ownership, names, state,
// free notification), ThxControl (a rectangle painted by its parent) and
// ThxWinControl (a control with a window of its own: one QWidget).
//
// Geometry is in pixels, relative to the parent's client area. A windowed
// control may keep a non-client ring: WM_NCCALCSIZE shrinks the window
// rectangle to the client rectangle and WM_NCPAINT paints the ring.
// Alignment follows the VCL: alTop, then alBottom, alLeft, alRight,
// alClient and alCustom, each group in position order, inside the client
// rectangle less the padding, every control less its margins when
// AlignWithMargins is on; controls with alNone follow their anchors when the
// parent is resized. Constraints bound every size a control takes.
//
// Every message reaches a control through Perform (WndProc), so a derived
// class handles a message by overriding WndProc and passing the rest on.
// Qt's input arrives as the Windows messages: keys as WM_KEYDOWN/WM_KEYUP
// with virtual-key numbers, mouse buttons as WM_*BUTTON* with client
// points, mouse tracking as CM_MOUSEENTER/CM_MOUSELEAVE.
//
// Ownership: an owner frees the components it owns (newest first) when it
// is freed, and, as in the VCL, a windowed control frees its child controls
// first (so controls always live on the heap). Everything runs on the main
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HX.Canvas.h"
#include "HX.Messages.h"
#include "Platform.VirtualKeys.h"

class QWidget;
class QTimer;

namespace zv {

using platform::TShiftState;

enum TComponentStateFlag : uint32_t { csLoading = 1, csDesigning = 2, csDestroying = 4 };
enum TOperation : uint8_t { opInsert, opRemove };

class ThxComponent;
// The plain event of a component: who raised it, nothing more.
using ThxNotifyEvent = std::function<void(ThxComponent* Sender)>;

class ThxComponent {
 public:
  explicit ThxComponent(ThxComponent* AOwner);
  virtual ~ThxComponent();
  ThxComponent(const ThxComponent&) = delete;
  ThxComponent& operator=(const ThxComponent&) = delete;

  ThxComponent* Owner() const { return FOwner; }
  const std::u16string& Name() const { return FName; }
  virtual void SetName(const std::u16string& Value) { FName = Value; }
  intptr_t Tag = 0;
  uint32_t ComponentState() const { return FComponentState; }
  bool InState(TComponentStateFlag Flag) const { return (FComponentState & Flag) != 0; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  ThxComponent* Components(int Index) const { return FComponents.at(Index); }
  ThxComponent* FindComponent(const std::u16string& AName) const;

  // AComponent tells this one when it is freed (both ways, as the VCL).
  void FreeNotification(ThxComponent* AComponent);
  void RemoveFreeNotification(ThxComponent* AComponent);
  // Called for components inserted into or removed from the owner, and for
  // free-notified components that go.
  virtual void Notification(ThxComponent* AComponent, TOperation Operation) {}

  // Streaming frame: BeginLoading sets csLoading on this component and those
  // it owns; Loaded (called on every one after the whole tree is read)
  // clears it.
  void BeginLoading();
  virtual void Loaded();
  void SetDesigning(bool Value);

 protected:
  // Marks csDestroying; derived destructors call it first.
  void Destroying() { FComponentState |= csDestroying; }

 private:
  void InsertComponent(ThxComponent* AComponent);
  void RemoveComponent(ThxComponent* AComponent);

  ThxComponent* FOwner = nullptr;
  std::u16string FName;
  uint32_t FComponentState = 0;
  std::vector<ThxComponent*> FComponents;
  std::vector<ThxComponent*> FFreeNotifies;
};

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
// Text alignment within a control, as the control library names it.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t;
constexpr TAnchors DefaultAnchors = akLeft | akTop;

// Four edge lengths with a change event (margins default to 3, padding to 0).
class TMargins {
 public:
  explicit TMargins(int Default = 3) : FLeft(Default), FTop(Default), FRight(Default), FBottom(Default) {}
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Right() const { return FRight; }
  int Bottom() const { return FBottom; }
  void SetLeft(int V) { Set(FLeft, V); }
  void SetTop(int V) { Set(FTop, V); }
  void SetRight(int V) { Set(FRight, V); }
  void SetBottom(int V) { Set(FBottom, V); }
  void SetBounds(int L, int T, int R, int B);
  void ChangeScale(int M, int D);
  std::function<void()> OnChange;

 private:
  void Set(int& Field, int Value);
  int FLeft, FTop, FRight, FBottom;
};

// Size limits; 0 means no limit.
class TSizeConstraints {
 public:
  int MaxHeight() const { return FMaxHeight; }
  int MaxWidth() const { return FMaxWidth; }
  int MinHeight() const { return FMinHeight; }
  int MinWidth() const { return FMinWidth; }
  void SetMaxHeight(int V) { Set(FMaxHeight, V); }
  void SetMaxWidth(int V) { Set(FMaxWidth, V); }
  void SetMinHeight(int V) { Set(FMinHeight, V); }
  void SetMinWidth(int V) { Set(FMinWidth, V); }
  void ChangeScale(int M, int D);
  // The size bounded by the limits (a minimum wins over a smaller maximum).
  void Constrain(int& Width, int& Height) const;
  std::function<void()> OnChange;

 private:
  void Set(int& Field, int Value);
  int FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

class ThxWinControl;

// The edge styles of a window: each keeps a ring in the non-client area.
enum : uint32_t {
  WS_BORDER = 0x00800000,        // a flat 1-pixel outer edge
  WS_EX_CLIENTEDGE = 0x00000200,  // a sunken 2-pixel edge
};

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
// Reading order and alignment of text for right-to-left scripts.
enum TBiDiMode : uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

class ThxControl : public ThxComponent {
 public:
  explicit ThxControl(ThxComponent* AOwner);
  ~ThxControl() override;

  // Sends a message to this control and answers its result.
  LRESULT Perform(uint32_t Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  virtual void WndProc(TMessage& Message);

  ThxWinControl* Parent() const { return FParent; }
  virtual void SetParent(ThxWinControl* AParent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int V) { SetBounds(V, FTop, FWidth, FHeight); }
  void SetTop(int V) { SetBounds(FLeft, V, FWidth, FHeight); }
  void SetWidth(int V) { SetBounds(FLeft, FTop, V, FHeight); }
  void SetHeight(int V) { SetBounds(FLeft, FTop, FWidth, V); }
  TRect BoundsRect() const { return TRect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  // Takes the rectangle (bounded by the constraints), re-aligns the parent's
  // controls and this control's own.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  virtual TRect ClientRect() const { return TRect(0, 0, FWidth, FHeight); }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientSize(int W, int H);
  // The client (0, 0) in screen coordinates (a top-level window's Left and
  // Top are its place on the screen).
  virtual TPoint ClientOrigin() const;
  TPoint ClientToParent(const TPoint& P, const ThxWinControl* AParent) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TMargins& Margins() { return FMargins; }
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool Value);
  TSizeConstraints& Constraints() { return FConstraints; }

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  // Last in the parent's list: above its siblings (a window above every
  // sibling window).
  void BringToFront();
  // Visible and every parent visible.
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  // A windowed control's window follows, so that a disabled control and
  // every window inside it take no mouse, keys or focus.
  virtual void SetEnabled(bool Value);

  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  // The parent's mode while ParentBiDiMode is on (the default); setting a
  // mode switches ParentBiDiMode off.
  TBiDiMode BiDiMode() const;
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool UseRightToLeftReading() const { return BiDiMode() != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return BiDiMode() == bdRightToLeft; }
  // DrawText flags mirrored for the mode: right-to-left alignment swaps left
  // and right (centred text stays), right-to-left reading adds DT_RTLREADING.
  uint32_t DrawTextBiDiModeFlags(uint32_t Flags) const;

  // Scales position, size, margins, constraints and font by M / D; with D = 0
  // nothing changes.
  virtual void ChangeScale(int M, int D);
  void Loaded() override;

  virtual void Invalidate();
  virtual void Repaint();
  // Paints the control onto a canvas whose origin is its top-left.
  virtual void Paint(ThxCanvas& Canvas) {}
  virtual bool IsWindowed() const { return false; }

  // Mouse and key events of the control.
  std::function<void(ThxControl*, TMouseButton, TShiftState, int, int)> OnMouseDown, OnMouseUp;
  std::function<void(ThxControl*, TShiftState, int, int)> OnMouseMove;
  std::function<void(ThxControl*)> OnMouseEnter, OnMouseLeave;
  std::function<void(ThxControl*)> OnResize;
  // The alCustom placement: receives the rectangle left over and may move it.
  std::function<void(ThxControl*, TRect&)> OnAlignPosition;
  // Dragging of the control library over and onto the control: State 0
  // entering, 1 leaving, 2 moving; Accept says whether a drop is taken.
  std::function<void(ThxControl* Sender, ThxComponent* Source, int X, int Y, int State, bool& Accept)> OnDragOver;
  std::function<void(ThxControl* Sender, ThxComponent* Source, int X, int Y)> OnDragDrop;
  // The control library's drag (HX.ControlDrag.h) reaches a target through
  // these: a control takes drag-overs when it has OnDragOver or overrides
  // them; points are in the control's client pixels.
  virtual bool TakesDragOver() const { return static_cast<bool>(OnDragOver); }
  virtual void DragOver(ThxComponent* Source, int X, int Y, int State, bool& Accept) {
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
  }
  virtual void DragDrop(ThxComponent* Source, int X, int Y) {
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
  }
  virtual TPoint DragScreenToClient(const TPoint& ScreenPoint) const;

  bool MouseInControl() const { return FMouseInControl; }
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

 protected:
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void Resize();
  // Moves the control's own window (nothing for parent-painted controls).
  virtual void UpdateBoundsLow() {}
  void RequestAlign();
  // Remembers the bounds and parent size the anchors measure from.
  void UpdateAnchorRules();

 private:
  friend class ThxWinControl;
  void HandleMouse(TMessage& Message);

  ThxWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors = DefaultAnchors;
  TMargins FMargins{3};
  bool FAlignWithMargins = false;
  TSizeConstraints FConstraints;
  bool FVisible = true;
  bool FEnabled = true;
  TFont FFont;
  bool FParentFont = true;
  TColor FColor = 0x80000000 | 15;  // clBtnFace
  bool FParentColor = false;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  bool FMouseInControl = false;
  // Anchor rules: the bounds and the parent client size they were set at.
  TRect FAnchorBounds;
  int FAnchorParentWidth = -1, FAnchorParentHeight = -1;
};

class ThxWinControl : public ThxControl {
 public:
  explicit ThxWinControl(ThxComponent* AOwner);
  ~ThxWinControl() override;

  void WndProc(TMessage& Message) override;
  bool IsWindowed() const override { return true; }
  void SetParent(ThxWinControl* AParent) override;

  // The control's window; made on first use (CreateWnd) and numbered.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != 0; }
  void HandleNeeded() { Handle(); }
  QWidget* Widget() const { return FWidget; }

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  ThxControl* Controls(int Index) const { return FControls.at(Index); }
  // The topmost visible control at a client point, or null.
  ThxControl* ControlAtPos(const TPoint& P, bool AllowDisabled = false, bool AllowWinControls = false) const;

  TMargins& Padding() { return FPadding; }
  void DisableAlign() { ++FAlignLevel; }
  // Re-aligns when the outermost level ends.
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  void Realign();
  virtual void AlignControls(ThxControl* AControl, TRect& Rect);
  // The rectangle alignment fills: the client rectangle less the padding.
  virtual void AdjustClientRect(TRect& Rect) const;
  // The alCustom children: whether C1 goes before C2 (the base keeps the
  // child order), and where one goes in the rectangle left over, which the
  // placement may take from (the base asks the child's OnAlignPosition).
  // The new bounds include the child's margins when it aligns with them.
  virtual bool CustomAlignInsertBefore(ThxControl* C1, ThxControl* C2) { return false; }
  virtual void CustomAlignPosition(ThxControl* Control, int& NewLeft, int& NewTop, int& NewWidth, int& NewHeight,
                                   TRect& AlignRect);

  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  // Through the window when it has one.
  TPoint DragScreenToClient(const TPoint& ScreenPoint) const override;
  // The client rectangle inside the window rectangle (the non-client ring).
  TRect ClientInset() const { return FClientInset; }
  void ChangeScale(int M, int D) override;
  // Aligns the children held back while loading.
  void Loaded() override;

  int TabOrder() const;
  void SetTabOrder(int Value);
  bool TabStop() const { return FTabStop; }
  // Only a tab stop takes the focus from a click, as in the VCL (a control
  // that wants it otherwise takes it itself on the press): a click on a
  // container, or on a disabled child, which Qt hands to its nearest
  // enabled parent, leaves the focus where it was.
  void SetTabStop(bool Value);
  bool CanFocus() const;
  bool Focused() const;
  void SetFocus();
  // The next (or previous) tab stop after CurControl among the descendants.
  ThxWinControl* FindNextControl(ThxWinControl* CurControl, bool GoForward, bool CheckTabStop) const;
  void SelectNext(ThxWinControl* CurControl, bool GoForward, bool CheckTabStop);

  // Paints the whole control (ring, client, children) into a canvas whose
  // origin is the window's top-left: what WM_PRINT does.
  void PaintTo(ThxCanvas& Canvas, uint32_t Flags = PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
  void Repaint() override;
  void Invalidate() override;
  void SetVisible(bool Value) override;
  // Shows a top-level window (a child follows Visible).
  void Show();
  // Invalidates a rectangle of the client area.
  void InvalidateChildArea(const TRect& R);
  // A canvas on the window outside a paint pass: what is drawn on it is not
  // kept, the window is invalidated instead and repaints itself.
  std::unique_ptr<ThxCanvas> GetWindowCanvas();
  bool InPaintPass() const { return FPaintCanvas != nullptr; }
  // XOR drag feedback (a splitter's line): the rectangle is inverted over
  // the client area by an overlay child; inverting it again takes it away.
  void InvertDragRect(const TRect& R);
  const std::vector<TRect>& DragRects() const { return FDragRects; }

  std::function<void(ThxWinControl*, uint16_t&, TShiftState)> OnKeyDown, OnKeyUp;
  std::function<void(ThxWinControl*, char16_t&)> OnKeyPress;
  std::function<void(ThxWinControl*)> OnEnter, OnExit;

  // Qt events arrive here (the widget forwards them).
  void DeliverPaint(QPainter& Painter, const QRect& Area);

 protected:
  virtual void CreateWnd();
  virtual void DestroyWnd();
  // Clears the window rectangle to the client rectangle (WM_NCCALCSIZE); the
  // base keeps no ring unless BorderWidth is set.
  virtual void CalcNonClient(TRect& Rect);
  // Paints the ring between window and client rectangle (WM_NCPAINT).
  virtual void PaintNonClient(ThxCanvas& Canvas);
  // Paints the client background and the control's own content.
  virtual void PaintWindow(ThxCanvas& Canvas);
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char16_t& Key);
  void UpdateBoundsLow() override;
  void Resize() override;
  // The ring width the base ring draws (in Color, darkened); 0 for none.
  int FBorderWidth = 0;

 public:
  void SetBorderWidth(int Value);
  int BorderWidth() const { return FBorderWidth; }
  // WS_BORDER and WS_EX_CLIENTEDGE; the edge lies outside the BorderWidth ring.
  uint32_t WindowStyle() const { return FWindowStyle; }
  void SetWindowStyle(uint32_t Value);
  uint32_t ExStyle() const { return FExStyle; }
  void SetExStyle(uint32_t Value);

 private:
  friend class ThxControl;
  void InsertControl(ThxControl* AControl);
  void RemoveControl(ThxControl* AControl);
  void PaintControls(ThxCanvas& Canvas, uint32_t Flags);
  void RecalcNonClient();
  // The ring changed: the client area, the children's places and the paint follow.
  void NonClientChanged();
  void DoAlignGroup(TAlign AAlign, ThxControl* AControl, TRect& Rect);
  void ApplyAnchors();
  void PaintClient(ThxCanvas& Canvas, uint32_t Flags);

  QWidget* FWidget = nullptr;
  HWND FHandle = 0;
  uint32_t FWindowStyle = 0;
  uint32_t FExStyle = 0;
  std::vector<ThxControl*> FControls;  // z-order, first at the bottom
  std::vector<ThxWinControl*> FTabList;
  TMargins FPadding{0};
  int FAlignLevel = 0;
  bool FAlignPending = false;
  bool FAligning = false;
  TRect FClientInset;  // client rectangle in window coordinates
  bool FTabStop = false;
  ThxCanvas* FPaintCanvas = nullptr;
  std::vector<TRect> FDragRects;
  QWidget* FDragOverlay = nullptr;
  std::map<uintptr_t, QTimer*> FTimers;
  ThxControl* FMouseControl = nullptr;  // the child the mouse is over
  ThxControl* FCaptureControl = nullptr;

  friend uintptr_t SetTimer(HWND, uintptr_t, uint32_t);
  friend bool KillTimer(HWND, uintptr_t);
  friend class ZvControlWidget;
};

// Controls that let the mouse through to what lies under them when the
// splitter's mouse routing looks for a bar (no capture, clicks or double
// clicks of their own): frames and the tab panel.
class IhxMouseTransparent {
 public:
  virtual ~IhxMouseTransparent() = default;
};

// The Qt key of an event as a virtual-key number; 0 when it has none. With
// Qt's keypad modifier, digits and operators are the number-pad keys.
uint16_t QtKeyToVK(int QtKey, int Modifiers = 0);
TShiftState QtModifiersToShift(int Modifiers);

}  // namespace zv
