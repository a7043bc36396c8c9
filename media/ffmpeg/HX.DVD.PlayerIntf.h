// What a DVD demuxer offers the FFmpeg player besides packets: the state
// changes its navigator asks the decode thread to carry out (menus, stills,
// jumps, colour tables, button highlights), what the player may ask about
// the disc, the menu buttons, and the input and bookmarks of the viewer.
//
// The media layer declares these; the DVD layer's demuxers (derived from
// ThxFFmpegFileStreamDecoder) implement them. The player finds them on its
// demuxer by a cast each time it needs one and never owns them: they live
// exactly as long as the demuxer. The records they carry are the DVD
// layer's own (dvd/clip). IhxDVDState is used by the decode thread only;
// the others by the player's callers, inside Lock and Unlock where a
// method says so. All positions are microseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HX.DVD.VMRecords.h"
#include "HX.DVD.VMTypes.h"
#include "HX.Geometry.h"

namespace zv {

enum class ThxFFmpegDVDDecoderStateChangeType : uint8_t {
  None,
  StateChanged,
  Hop,
  AudioChanged,
  StillWait,
  NavWait,
  Jump,
  CellChange,
  SubTitleChanged,
  CLUTChanged,
  ButtonChanged
};

// The still time that never ends.
constexpr uint32_t kDVDStillInfinite = 0xFFFFFFFF;

// One pending change of the disc's state, handed from the demuxer to the
// decode thread and back.
struct ThxFFmpegDecoderStateChangeInfo {
  ThxFFmpegDVDDecoderStateChangeType State = ThxFFmpegDVDDecoderStateChangeType::None;
  // Everything queued must play out before the change is handed back.
  bool WaitSync = false;
  // The packet queues, the codecs and the subpicture are flushed.
  bool HopFlush = false;
  bool SetProgress = false;
  int64_t SetProgressValue = 0;
  // Milliseconds; kDVDStillInfinite. The player writes back what is left.
  uint32_t StillTimeMS = 0;
  bool SetCLUT = false;
  ThxDVD_PGC_ColorTableRGB SetCLUTValue = {};
  bool SetButton = false;
  ThxDVD_VM_HilightState SetButtonValue;
  // Written by the player: the user cut the wait short.
  bool NavWaitAborted = false;
  bool InMenu = false;
};

// Re-attaches the demuxer after a title change; false when it has no stream.
using ThxDVDStateChangedCallBack = std::function<bool()>;
using ThxDVDStreamChangedCallBack = std::function<void(bool AudioChanged, bool SubTitleChanged)>;

class IhxDVDState {
 public:
  virtual ~IhxDVDState() = default;
  // True when a change is pending; Info says what the player must do.
  virtual bool CheckState(ThxFFmpegDecoderStateChangeInfo& Info) = 0;
  // Carries out the demuxer's part of the change and clears it. A
  // StateChanged change reopens the demuxer, freeing its streams before
  // StateChanged re-attaches: the caller takes every renderer off them
  // first (ThxFFmpegFileHandle::DetachDecoder).
  virtual void UpdateState(ThxFFmpegDecoderStateChangeInfo& Info, const ThxDVDStateChangedCallBack& StateChanged,
                           const ThxDVDStreamChangedCallBack& StreamChanged) = 0;
};

class IhxDVDInfo {
 public:
  virtual ~IhxDVDInfo() = default;
  virtual bool GetCurrentUOPS(ThxDVD_UOPS& ProhibitedUOPs) = 0;
  virtual bool GetCurrentTitleInfo(int32_t& TitleNum, int32_t& ChapterNum) = 0;
  virtual bool GetTitleChapterCount(int32_t TitleNum, int32_t& ChapterCount) = 0;
  virtual ThxDVD_VM_AudioTracks GetCurrentAudioInfo() = 0;
  virtual ThxDVD_VM_SubpicTracksInfo GetCurrentSubpicInfo() = 0;
  // The size of the disc's picture in pixels (X width, Y height).
  virtual TPoint GetCurrentStorageResolution() = 0;
  virtual ThxDVD_VM_Position GetCurrentPos() = 0;
};

enum TDVDRelativeButton : uint8_t {
  DVD_Relative_INVALID_0,
  DVD_Relative_Upper,
  DVD_Relative_Lower,
  DVD_Relative_Left,
  DVD_Relative_Right
};

class IhxDVDControl {
 public:
  virtual ~IhxDVDControl() = default;
  // Points are in the storage resolution of the picture.
  virtual bool SelectRelativeButton(TDVDRelativeButton ButtonDir) = 0;
  virtual bool ActivateButton() = 0;
  virtual bool ActivateAtPosition(TPoint Point) = 0;
  virtual bool SelectAtPosition(TPoint Point) = 0;
};

// The mouse buttons and shift keys of the viewer's input.
enum class ThxDVDMouseButton : uint8_t { Left, Right, Middle };
using ThxDVDShiftState = uint32_t;

class IhxDVDPlayer {
 public:
  virtual ~IhxDVDPlayer() = default;
  // Brackets the input calls (re-entrant).
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual void PopupMenuPos_Reset() = 0;
  virtual bool PopupMenuPos_Valid() = 0;
  virtual std::string GetDiscID() = 0;
  virtual bool CanGetBookmark() = 0;
  virtual bool GetBookmark(ThxDVD_VM_Bookmark& Bookmark) = 0;
  virtual bool SetBookmark(const ThxDVD_VM_Bookmark& Bookmark) = 0;
  virtual void ResetPlayer() = 0;
  virtual bool DVDShowMenu(ThxDVD_VM_MenuID Menu) = 0;
  virtual bool DVDSetChapter(int32_t Chapter) = 0;
  virtual bool SetDVDAudio(int32_t Stream) = 0;
  virtual bool SetDVDSubpicture(int32_t Stream) = 0;
  virtual bool SetDVDSubpictureForcedOnly(bool Value) = 0;
  // True when the disc handled the input; points in the storage resolution.
  virtual bool KeyDown(uint16_t Key, ThxDVDShiftState Shift) = 0;
  virtual bool MouseDown(ThxDVDMouseButton Button, ThxDVDShiftState Shift, TPoint Pt, bool& Cursor) = 0;
  virtual bool MouseMove(ThxDVDShiftState Shift, TPoint Pt, bool& Cursor) = 0;
  virtual bool MouseUp(ThxDVDMouseButton Button, ThxDVDShiftState Shift, TPoint Pt, bool& Cursor) = 0;
};

}  // namespace zv
