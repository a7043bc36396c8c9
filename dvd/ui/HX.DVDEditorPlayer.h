// What the DVD clip editor asks of the DVD player behind its preview's
// player wrapper: the location, title, chapter, streams and frame-rate flag
// of what plays, the segment's duration and position, seeking, navigator
// states (bookmarks) taken and restored, the result of the last open, the
// prohibited user operations and the three events (position reports,
// prohibited operations, domain changes).
//
// DVDEditorPlayerOf finds it on the wrapper's second player: the graph
// player answers through an adapter kept with the wrapper's data; a second
// player that implements this interface itself (the tests' scripted
// player) answers directly. Null when the wrapper plays no DVD through a
// second player. Main thread only; the events are raised there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "HX.DVDUtils.h"

namespace zv {

class ThxBitmap;
class ThxVideoPlayerWrapper;

// DirectShow's VFW_E_DVD_DECNOTENOUGH: no decoder set could be built.
constexpr int32_t kDVDDecoderNotEnough = int32_t(0x8004027B);

class IhxDVDEditorPlayer {
 public:
  virtual ~IhxDVDEditorPlayer() = default;
  virtual bool ValidPlayer() = 0;
  virtual int32_t LastResult() = 0;
  virtual int64_t Duration() = 0;
  virtual int64_t Position() = 0;
  virtual bool InSeek() = 0;
  virtual void SeekEnd() = 0;
  // The player's result code (0: done).
  virtual int32_t TrySetPosition(int64_t Value) = 0;
  virtual bool DVDGetLocation(ThxDVDPlaybackLocation2& Location) = 0;
  virtual uint32_t DVDTitle() = 0;
  virtual uint32_t DVDChapter() = 0;
  virtual uint32_t DVDAngle() = 0;
  virtual uint32_t DVDAudio() = 0;
  virtual uint32_t DVDSubPicture() = 0;
  virtual uint32_t DVDFPSFlag() = 0;
  // Null when no state can be taken.
  virtual std::shared_ptr<std::vector<uint8_t>> GetDVDBookMark() = 0;
  // The player's result code (0: restored).
  virtual int32_t SetDVDBookMark(const std::vector<uint8_t>& Stream, bool SetClipProps) = 0;
  virtual bool GetCurrentBitmap(ThxBitmap& Bitmap) = 0;

  std::function<void(IhxDVDEditorPlayer*)> OnPositionChanged;
  std::function<void(IhxDVDEditorPlayer*, const ThxDVDUOPS&)> OnDVDUOPSChange;
  std::function<void(IhxDVDEditorPlayer*)> OnDomainChanged;
};

// The DVD side of the wrapper's second player; the adapter of a graph
// player lives as long as Holder (the caller keeps it with the wrapper).
IhxDVDEditorPlayer* DVDEditorPlayerOf(ThxVideoPlayerWrapper& Wrapper, std::shared_ptr<IhxDVDEditorPlayer>& Holder);

}  // namespace zv
