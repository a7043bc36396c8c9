// Plays a DVD-Video disc or a copied VIDEO_TS folder through the FFmpeg
// player: the decoder owns the opened disc and one DVD virtual machine,
// and FFmpeg's "mpeg" demuxer reads the disc pack by pack through the
// custom I/O context of HX.FFmpeg.Decoder.Sectors, its reads answered by
// the machine. Everything the machine reports besides packs (a new program
// chain, a still, a wait, a stream change, a highlight, a colour table, a
// hop, a jump) becomes one pending state change that the player's decode
// thread collects (IhxDVDState), carries out and hands back; while it is
// pending the demuxer reads copies of the last NAV pack and ReadFrame
// withholds every packet (-999). Menus, chapters, streams, bookmarks, keys
// and the mouse reach the machine through IhxDVDPlayer and IhxDVDControl;
// IhxDVDInfo reports what the machine knows.
//
// Guarantees beyond the machine's own:
// - The machine's payloads are its typed records, never offsets into raw
//   bytes.
// - Opening (and every new program chain) probes the demuxer over the
//   chain's own blocks without moving the machine.
// - A chain search gives up after 10000 statuses without a playable chain.
// - A still cut short (a seek served, the still-timeout event) is reported
//   again with the time the player left, not restarted at full length.
// - The still-timeout event is reset when a still or a wait begins (the
//   read that meets it), not when it is reported, so a key that came
//   between the read and the decode thread's first look still ends it.
// - A sector that cannot be read is skipped: the read answers EAGAIN and
//   the next read goes on after it.
// - A new program chain reopens the demuxer in UpdateState, which frees
//   the old streams; the decode thread has taken the renderers off them
//   before it calls UpdateState, so no renderer thread reads a freed one.
// - A machine without a VOB set fails the open, and a failed reopen sets
//   the decoder's error, so the decode thread ends instead of reading a
//   dead context.
//
// Threads: the decode thread calls the I/O callbacks (inside FFmpeg),
// ReadFrame, SeekFile, CheckState and UpdateState; the main thread calls
// the player, control and info interfaces. Every access to the machine,
// the disc and the decoder's fields is inside FLock, which is re-entrant
// (UpdateState reopens the demuxer, which reads through the callbacks on
// the same thread). FLock is taken before any renderer or player lock and
// never inside one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.DVD.PlayerIntf.h"
#include "HX.DVD.VM.h"
#include "HX.FFmpeg.Decoder.Sectors.h"

namespace zv {

class ThxFFmpegDVDDecoder : public ThxFFmpegSectorStreamDecoder,
                            public IhxDVDState,
                            public IhxDVDInfo,
                            public IhxDVDControl,
                            public IhxDVDPlayer {
 public:
  ThxFFmpegDVDDecoder();
  ~ThxFFmpegDVDDecoder() override;

  // Null when Value (an ".ifo" path) does not open as a disc with a
  // playable program chain.
  static std::unique_ptr<ThxFFmpegDVDDecoder> Open(const std::string& Value);

  static int64_t FrameTimeToPTS(int64_t FrameTime) { return FrameTime * 90000 / 1000000; }
  static int64_t PTSToFrameTime(int64_t PTS) { return PTS * 1000000 / 90000; }

  // Statuses a chain search takes at most.
  static constexpr int kPlayableSearchLimit = 10000;

  // Told each change once, when CheckState first reports it: the probe's
  // transcript. Called on the decode thread inside FLock.
  using TOnStateChange = std::function<void(const ThxFFmpegDecoderStateChangeInfo& Reported)>;
  void SetOnStateChange(TOnStateChange Value);
  bool InMenu();
  // The current menu's button rectangles (storage resolution).
  std::vector<TRect> ButtonRects();
  ThxDVD_VM* VM() const { return FVM.get(); }

  // IhxDVDState
  bool CheckState(ThxFFmpegDecoderStateChangeInfo& Info) override;
  void UpdateState(ThxFFmpegDecoderStateChangeInfo& Info, const ThxDVDStateChangedCallBack& StateChanged,
                   const ThxDVDStreamChangedCallBack& StreamChanged) override;

  // IhxDVDInfo
  bool GetCurrentUOPS(ThxDVD_UOPS& ProhibitedUOPs) override;
  bool GetCurrentTitleInfo(int32_t& TitleNum, int32_t& ChapterNum) override;
  bool GetTitleChapterCount(int32_t TitleNum, int32_t& ChapterCount) override;
  ThxDVD_VM_AudioTracks GetCurrentAudioInfo() override;
  ThxDVD_VM_SubpicTracksInfo GetCurrentSubpicInfo() override;
  TPoint GetCurrentStorageResolution() override;
  ThxDVD_VM_Position GetCurrentPos() override;

  // IhxDVDControl
  bool SelectRelativeButton(TDVDRelativeButton ButtonDir) override;
  bool ActivateButton() override;
  bool ActivateAtPosition(TPoint Point) override;
  bool SelectAtPosition(TPoint Point) override;

  // IhxDVDPlayer
  void Lock() override { FLock.lock(); }
  void Unlock() override { FLock.unlock(); }
  void PopupMenuPos_Reset() override;
  bool PopupMenuPos_Valid() override;
  std::string GetDiscID() override;
  bool CanGetBookmark() override;
  bool GetBookmark(ThxDVD_VM_Bookmark& Bookmark) override;
  bool SetBookmark(const ThxDVD_VM_Bookmark& Bookmark) override;
  void ResetPlayer() override;
  bool DVDShowMenu(ThxDVD_VM_MenuID Menu) override;
  bool DVDSetChapter(int32_t Chapter) override;
  bool SetDVDAudio(int32_t Stream) override;
  bool SetDVDSubpicture(int32_t Stream) override;
  bool SetDVDSubpictureForcedOnly(bool Value) override;
  bool KeyDown(uint16_t Key, ThxDVDShiftState Shift) override;
  bool MouseDown(ThxDVDMouseButton Button, ThxDVDShiftState Shift, TPoint Pt, bool& Cursor) override;
  bool MouseMove(ThxDVDShiftState Shift, TPoint Pt, bool& Cursor) override;
  bool MouseUp(ThxDVDMouseButton Button, ThxDVDShiftState Shift, TPoint Pt, bool& Cursor) override;

 protected:
  bool DoSeekFile(bool Force, int64_t Pos) override;
  int DoReadFrame(AVPacket* pkt) override;
  int64_t DoGetDuration() override;
  AVStream* DoGetActiveAudioStream() override;
  AVStream* DoGetActiveSubTitleStream() override;
  bool DoGetActiveSubTitleForcedOnly() override;
  bool GetPersistVideoProperties() override { return true; }
  bool OpenFile(const std::string& FileName) override;
  bool OpenFormat(const std::string& FileName) override;
  void InitStreams() override;
  int ReadPack(uint8_t* Pack) override;
  int64_t SeekPack(int64_t Offset, int Whence) override;

 private:
  void CloseDisc();
  // The pending change as CheckState reports it; false for none.
  bool Describe(ThxFFmpegDecoderStateChangeInfo& Info) const;
  // False when the search gave up or the machine stopped.
  bool AdvanceToPlayablePGC();
  // Takes over the machine's program chain (without the state change).
  void TakeOverPGC(const ThxDVD_VM_PGCChange& Change);
  // The demuxer over the first file of the machine's VOB set.
  bool OpenCurrentVOB();
  int ReplayMarker(uint8_t* Pack);
  // Menu input: a machine, not probing, in a menu.
  bool MenuInput() const;
  void StillTimeout() { ThxEventObj::SetEvent(FWantStillTimeoutEvent); }
  // The still or wait is pending from now (inside FLock).
  void BeginWait(ThxFFmpegDVDDecoderStateChangeType Wait);
  AVStream* StreamWithID(AVMediaType Type, int ID);

  std::string FOpenedFilename;
  std::recursive_mutex FLock;
  std::unique_ptr<ThxDVDVideo> FDVD;
  std::unique_ptr<ThxDVD_VM> FVM;
  int32_t FDVDAudioID = 0;
  int32_t FDVDSubPicID = 0;
  bool FDVDSubPicForcedOnly = false;
  TPoint FCurStorageRes;
  bool FInMenu = false;
  // Microseconds; during a still its length (0: infinite).
  int64_t FDVDDuration = 0;
  // 90 kHz ticks.
  int64_t FFramePTSOffset = 0;
  int64_t FJumpedTime = 0;
  int64_t FPGCDuration = 0;
  bool FProbing = false;
  int64_t FProbeBlock = 0;
  ThxDVD_VM_PGC_Blocks_Layout FProbeLayout;
  ThxFFmpegDVDDecoderStateChangeType FStateChangeFlag = ThxFFmpegDVDDecoderStateChangeType::None;
  ThxDVD_PGC_ColorTableRGB FStateChangeCLUT = {};
  ThxDVD_VM_HilightState FStateChangeBtn;
  ThxDVD_VM_Position FPopupMenuPos;
  // The time left of a still the player cut short (ms; -1: none).
  int64_t FStillLeftMS = -1;
  TOnStateChange FOnStateChange;
  bool FChangeTold = false;
};

}  // namespace zv
