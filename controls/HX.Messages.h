// Window messages: the Windows message numbers that the controls and their
// callers exchange, the message record, and the handle table through which
// messages reach a windowed control.
//
// On Linux a "window handle" is an integer that names one windowed control
// for its lifetime; numbers are never reused within a run, so a message
// posted to a control that has gone meanwhile is dropped instead of reaching
// a newer one. Sent messages are delivered at once on the main thread;
// posted messages go through the Qt event loop in the order they were
// posted. Timers are Qt timers that arrive as WM_TIMER with their id.
// The handle table is not locked: all of these, PostMessage included, are
// for the main thread only (a worker thread posts through ThxMsgHandler).
#pragma once

#include <cstdint>
#include <functional>

namespace zv {

using HWND = uintptr_t;  // 0 = no window
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
// COM-style result codes (negative: failure), shared by the drop target and
// the shell procedures.
using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT HRESULT_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002);
constexpr bool SUCCEEDED(HRESULT Result) { return Result >= 0; }
constexpr bool FAILED(HRESULT Result) { return Result < 0; }

struct TMessage {
  uint32_t Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// System messages.
enum : uint32_t {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_ENABLE = 0x000A,
  WM_SETREDRAW = 0x000B,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_ERASEBKGND = 0x0014,
  WM_ACTIVATEAPP = 0x001C,
  WM_CANCELMODE = 0x001F,
  WM_GETMINMAXINFO = 0x0024,
  WM_WINDOWPOSCHANGED = 0x0047,
  WM_NCCALCSIZE = 0x0083,
  WM_NCHITTEST = 0x0084,
  WM_NCPAINT = 0x0085,
  WM_NCACTIVATE = 0x0086,
  WM_NCMOUSEMOVE = 0x00A0,
  WM_NCLBUTTONDOWN = 0x00A1,
  WM_NCLBUTTONUP = 0x00A2,
  WM_NCLBUTTONDBLCLK = 0x00A3,
  WM_NCRBUTTONDOWN = 0x00A4,
  WM_NCRBUTTONUP = 0x00A5,
  WM_NCRBUTTONDBLCLK = 0x00A6,
  WM_NCMBUTTONDOWN = 0x00A7,
  WM_NCMBUTTONUP = 0x00A8,
  WM_NCMBUTTONDBLCLK = 0x00A9,
  WM_GETDLGCODE = 0x0087,
  WM_CONTEXTMENU = 0x007B,  // lParam the screen point, (-1, -1) from the keyboard
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_DEADCHAR = 0x0103,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  WM_SYSDEADCHAR = 0x0107,
  WM_SYSCOMMAND = 0x0112,
  WM_TIMER = 0x0113,
  WM_HSCROLL = 0x0114,
  WM_VSCROLL = 0x0115,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MBUTTONDBLCLK = 0x0209,
  WM_MOUSEWHEEL = 0x020A,
  WM_MOUSEHWHEEL = 0x020E,
  WM_CAPTURECHANGED = 0x0215,
  WM_ENTERSIZEMOVE = 0x0231,
  WM_EXITSIZEMOVE = 0x0232,
  WM_DPICHANGED = 0x02E0,
  WM_PRINT = 0x0317,
  WM_PRINTCLIENT = 0x0318,
  WM_THEMECHANGED = 0x031A,
  WM_CUT = 0x0300,
  WM_COPY = 0x0301,
  WM_PASTE = 0x0302,
  WM_CLEAR = 0x0303,
  WM_UNDO = 0x0304,
  EM_SETSEL = 0x00B1,
  WM_USER = 0x0400,
};

// Messages of the control library (the VCL's numbers).
enum : uint32_t {
  CM_BASE = 0xB000,
  CM_ACTIVATE = CM_BASE + 0,
  CM_DEACTIVATE = CM_BASE + 1,
  CM_GOTFOCUS = CM_BASE + 2,
  CM_LOSTFOCUS = CM_BASE + 3,
  CM_CANCELMODE = CM_BASE + 4,
  CM_DIALOGKEY = CM_BASE + 5,
  CM_DIALOGCHAR = CM_BASE + 6,
  CM_FOCUSCHANGED = CM_BASE + 7,
  CM_PARENTFONTCHANGED = CM_BASE + 8,
  CM_PARENTCOLORCHANGED = CM_BASE + 9,
  CM_HITTEST = CM_BASE + 10,
  CM_VISIBLECHANGED = CM_BASE + 11,
  CM_ENABLEDCHANGED = CM_BASE + 12,
  CM_COLORCHANGED = CM_BASE + 13,
  CM_FONTCHANGED = CM_BASE + 14,
  CM_CURSORCHANGED = CM_BASE + 15,
  CM_TEXTCHANGED = CM_BASE + 18,
  CM_MOUSEENTER = CM_BASE + 19,
  CM_MOUSELEAVE = CM_BASE + 20,
  CM_WANTSPECIALKEY = CM_BASE + 30,  // wParam the key; non-zero keeps it from the dialog keys
  CM_CHANGED = CM_BASE + 55,  // lParam the control whose value changed
};

// What a control's WM_GETDLGCODE answers: the keys it keeps from the form's
// dialog handling (Enter and Escape go to the default and cancel buttons,
// plain letters to the accelerators, unless the focused control wants them).
enum : uint32_t {
  DLGC_WANTARROWS = 0x0001,
  DLGC_WANTTAB = 0x0002,
  DLGC_WANTALLKEYS = 0x0004,
  DLGC_WANTCHARS = 0x0080,
};

// The program's own messages.
enum : uint32_t {
  WM_HX_THEMEREFRESH = 0x9001,    // theme or pixels per inch changed: re-apply fonts and colours
  WM_HX_BUTTONGROUP = 0x9002,     // wParam group index, lParam the sender button
  WM_HX_POPUP = 0x900F,           // a popup's deferred opening
  WM_HX_FORMDEFERRED = 0x9015,    // a form's deferred message
  WM_HX_REDRAWSUSPEND = 0x9030,   // wParam 0 redrawing suspended, 1 resumed
  WM_HX_LAST = 0x9030,
};

// Key state flags of mouse messages (wParam).
enum : uint32_t {
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
  MK_MBUTTON = 0x0010,
};

// Scroll codes (low word of WM_HSCROLL / WM_VSCROLL wParam; the position
// in the high word).
enum : uint16_t {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};

// WM_PRINT flags (lParam).
enum : uint32_t {
  PRF_CHECKVISIBLE = 0x0001,
  PRF_NONCLIENT = 0x0002,
  PRF_CLIENT = 0x0004,
  PRF_ERASEBKGND = 0x0008,
  PRF_CHILDREN = 0x0010,
};

// The record WM_GETMINMAXINFO points at (lParam).
struct TMinMaxPoint {
  int32_t X = 0, Y = 0;
};
struct MINMAXINFO {
  TMinMaxPoint ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};

// A client point packed as the mouse messages carry it: x in the low 16
// bits, y in the next 16, both signed.
constexpr LPARAM MakeLParamPoint(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(x))) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
constexpr int LParamX(LPARAM l) { return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFF); }
constexpr int LParamY(LPARAM l) { return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFF); }

// WM_MOUSEMOVE and the client button messages (not the wheel).
constexpr bool IsClientMouseMessage(uint32_t Msg) { return Msg >= WM_MOUSEMOVE && Msg <= WM_MBUTTONDBLCLK; }

class ThxWinControl;

// Sends a message to the control that owns the handle at once; 0 for a
// handle that is not (or no longer) in use.
LRESULT SendMessage(HWND Handle, uint32_t Msg, WPARAM WParam, LPARAM LParam);
// Queues the message on the Qt loop; false for an unknown handle. A message
// whose control is freed before delivery is dropped; an exception of its
// handling goes to the queue's exception handler.
bool PostMessage(HWND Handle, uint32_t Msg, WPARAM WParam, LPARAM LParam);
// Posted messages not yet delivered.
int PendingPostedMessages();
// Delivers now, in the order they were posted, the posted messages waiting
// at the call that the filter accepts (what their handlers post waits for
// the loop); an exception of one goes to the queue's exception handler and
// the others are still delivered. Answers how many were taken.
int DispatchPostedMessages(const std::function<bool(const TMessage&)>& Filter);
// Drops the waiting posted messages that the filter accepts, undelivered.
int RemovePostedMessages(const std::function<bool(const TMessage&)>& Filter);
// A WM_TIMER with the id every Elapse milliseconds until KillTimer; a
// repeated id restarts it. Returns the id, 0 for an unknown handle.
uintptr_t SetTimer(HWND Handle, uintptr_t IDEvent, uint32_t Elapse);
bool KillTimer(HWND Handle, uintptr_t IDEvent);
// The control behind a handle, or null.
ThxWinControl* FindControl(HWND Handle);

// The X bell. Tests read how often it rang.
void MessageBeep(uint32_t Type = 0);
int MessageBeepCount();

}  // namespace zv
