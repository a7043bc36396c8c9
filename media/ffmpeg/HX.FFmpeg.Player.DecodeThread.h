// The decode thread of an FFmpeg player ("FFmpegPlayer.Decode"): reads the
// demuxer's packets and hands each to the renderer of its stream through
// that renderer's bounded queue, holds back while the queues are full,
// carries out the seeks and resynchronisations the player and the renderers
// ask for, drains the renderers at the end of the input, announces the end
// of playback (OnGraphComplete) and restarts repeating files; on a DVD it
// also applies the disc's state changes (menus, stills, jumps, colour
// tables, highlights) that the demuxer's IhxDVDState reports.
//
// One pass runs from the player's StartDecoding until its StopDecoding sets
// the abort flag; every wait of the pass includes the abort event, and the
// demuxer's reads give up on the same flag, so a stop ends the pass
// promptly. A pass ends by itself on an I/O error (the player then stays
// silent until a new pass) and after an exception. At the end of input a
// file is drained; 100 failed reads in a row without an I/O error count as
// the end of input too, and so does, in a clip mode, every renderer having
// shown the clip's end (what follows in the file is never needed). The end
// is announced once the sound still queued in the output has been heard
// (at most kMaxSoundTail later).
//
// Threads: the thread takes a renderer's FLock only while it delivers to
// that renderer during frame stepping (and processes the renderer's
// messages itself then); it locks the queues only through the player's
// FlushQueues (video, audio, subpicture). It never takes the player's
// FPlayLock while holding a renderer lock.
#pragma once

#include <cstdint>

#include <initializer_list>

#include "HX.DVD.PlayerIntf.h"
#include "HX.FFmpeg.Renderer.Base.h"
#include "HX.Thread.h"

namespace zv {

class ThxFFmpegPlayer;

class ThxFFmpegPlayerDecodeThread : public ThxThreadLoop {
 public:
  // Made suspended; the player starts each pass.
  explicit ThxFFmpegPlayerDecodeThread(ThxFFmpegPlayer* Player);

  // Failed reads in a row (no I/O error) that count as the end of input.
  static constexpr int kFailedReadsAsEnd = 100;
  // The longest wait for the queued sound at the end, microseconds.
  static constexpr int64_t kMaxSoundTail = 1000000;
  // How far before its stated duration a file's data must end to count as
  // cut short, microseconds.
  static constexpr int64_t kShortFileMargin = 500000;

 protected:
  void Loop() override;

 private:
  // One message a renderer could not take yet.
  struct TPending {
    bool Valid = false;
    TOmniMessage Msg;
  };
  enum class TSendResult { Delivered, Pending, Dropped };

  void DecodePass(AVPacket* Packet);
  // Carries out a due seek (a restart after the end with AfterEnd).
  void HandleSeek(bool AfterEnd, bool& EndWanted);
  // At the end of input: drain, then wait for the renderers' ends, the
  // clip's end or a seek; with the end wanted, complete the graph and wait
  // for a seek, a resynchronisation or a Play.
  void HandleEOFOrEnd(bool EndWanted);
  // In a clip mode, every valid renderer has shown the clip's end.
  bool ClipEndReached() const;
  // Until the sound handed to the output has been heard (or a seek).
  void WaitForSound();
  // At the end of a whole file whose data ended early: its duration becomes
  // where the data ended.
  void KeepReadableEnd();
  // True when every pending message went in.
  bool ResendPending(bool EndWanted);
  void DropPending();
  TSendResult Send(ThxFFmpegPlayerBaseRenderer* Renderer, TOmniMessage Msg, bool EndWanted, TPending& Pending);
  void Dispatch(AVPacket* Packet, bool EndWanted);
  // The DVD step; true when the iteration is over (go back to the top).
  bool DVDStep();
  void StillWait(ThxFFmpegDecoderStateChangeInfo& Info);
  // Waits for the abort event or one of Events (null ones never come); the
  // index counts the abort event as 0.
  uint32_t WaitFor(std::initializer_list<IhxEventObjPtr> Events, uint32_t Timeout);
  bool Aborted() const { return GetAbortThread(); }
  // The player's renderers that are valid, else null.
  ThxFFmpegPlayerBaseRenderer* Video() const;
  ThxFFmpegPlayerBaseRenderer* Audio() const;
  ThxFFmpegPlayerBaseRenderer* Subpic() const;

  ThxFFmpegPlayer* FPlayer;
  TPending FPendingVideo, FPendingAudio, FPendingSubpic;
  int FStreamCount = 0;
  int FFailedReads = 0;
  // A drain went out since the end of input was reached.
  bool FDrainSent = false;
  IhxEventObjPtr FNever;
};

}  // namespace zv
