// The window calls of the PowerPoint link: posting and sending messages to
// the slide-show window, re-parenting it, finding its "Slide Show" child,
// asking which process owns a window and copying a window's pixels.
//
// The show window lives inside a Windows PowerPoint process. No such
// process runs on Linux, so the table in use by default has no windows:
// every call has no effect (sends, parents and children answer 0, a
// snapshot copies nothing) and the first call leaves one line in the log.
// A table registered with RegisterPPWindows (tests register a recording
// one) replaces it for the whole process. Calls may come from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.Geometry.h"

namespace zv {

class ThxBitmap;

using ThxPPWindow = uint64_t;

// The window messages the link sends, with their Windows numbers.
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_SETREDRAW = 0x000B;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_COMMAND = 0x0111;

class IhxPPWindows {
 public:
  virtual ~IhxPPWindows() = default;
  virtual void PostMessage(ThxPPWindow Window, uint32_t Msg, uint64_t WParam, int64_t LParam) = 0;
  // Sent with a time-out that gives up on a hung window.
  virtual void SendMessageTimeout(ThxPPWindow Window, uint32_t Msg, uint64_t WParam, int64_t LParam,
                                  uint32_t TimeOutMs) = 0;
  virtual bool IsWindowVisible(ThxPPWindow Window) = 0;
  virtual ThxPPWindow GetParent(ThxPPWindow Window) = 0;
  // The former parent, 0 when the call failed.
  virtual ThxPPWindow SetParent(ThxPPWindow Window, ThxPPWindow NewParent) = 0;
  // The first direct child of that class and caption; 0 when none.
  virtual ThxPPWindow FindChild(ThxPPWindow Parent, const std::u16string& ClassName,
                                const std::u16string& Caption) = 0;
  // The process owning the window; 0 when unknown.
  virtual int64_t WindowProcess(ThxPPWindow Window) = 0;
  // Copies the window's pixels of Rect (its client coordinates) into Bitmap,
  // which already has the rectangle's size; false when nothing was copied.
  virtual bool Snapshot(ThxPPWindow Window, const TRect& Rect, ThxBitmap& Bitmap) = 0;
};
using IhxPPWindowsPtr = std::shared_ptr<IhxPPWindows>;

// Null restores the table without windows.
void RegisterPPWindows(IhxPPWindowsPtr Windows);
IhxPPWindowsPtr PPWindows();

}  // namespace zv
