// The one media player the presentation model sees (its IhxVideoPlayer): it
// owns at most one real player at a time, the FFmpeg player or the second
// player (the system's graph player, made by the factory its layer
// registers), keeps every setting itself so that whichever player is made
// receives them, forwards each operation to the player in use, and converts
// positions: the wrapper counts in 100-ns units, the FFmpeg player in
// microseconds (wrapper = FFmpeg x 10, FFmpeg = wrapper div 10; -1 stays -1).
// Without a suitable player every operation answers its neutral value.
//
// MIDI files go to the second player; so does a file FFmpeg refuses. With no
// second player registered such a file answers false (logged once per
// wrapper), and OpenDVD answers false.
//
// Threads: the operations run on the main thread or a show controller's
// prepare thread. The players sit under FLock; a forward takes a counted
// reference under it and calls outside it, so a player replaced by another
// thread is freed only after its last forward has returned.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "HX.FFmpeg.Player.h"
#include "ZV.SlideElementVideo.h"

namespace zv {

// What the graph-player layer registers: a second player (null: none).
using TSecondPlayerFactory = std::function<std::unique_ptr<IhxVideoPlayer>()>;
void RegisterSecondPlayerFactory(TSecondPlayerFactory Factory);

// FFmpeg microseconds and wrapper 100-ns units; -1 passes unchanged.
int64_t WrapperToFFmpegTime(int64_t Value);
int64_t FFmpegToWrapperTime(int64_t Value);

class ThxVideoPlayerWrapper : public IhxVideoPlayer {
 public:
  ThxVideoPlayerWrapper();
  ~ThxVideoPlayerWrapper() override;

  static constexpr float kSecondPlayerFramesPerSec = 16.666666f;

  bool OpenFile(const std::u16string& FileName) override;
  bool OpenDVD(const std::u16string& Drive) override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void PlayPrev() override;
  void PlayNext() override;
  void ProgressStart() override;
  void ProgressEnd() override;
  bool SeekStart(bool Rewinding, bool Grouped) override;
  void SeekEnd() override;
  void GotoStart() override;
  void DeviceLost() override;
  void DeviceChanged() override;
  bool KeyDown(uint16_t& Key, ThxShiftState Shift) override;
  bool MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) override;
  bool MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) override;
  bool MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) override;
  int State() override;
  int64_t Duration() override;
  int64_t FileDuration() override;
  int64_t Position() override;
  void SetPosition(int64_t Value) override;
  int MediaType() override;
  std::shared_ptr<std::vector<uint8_t>> GetDVDBookMark() override;
  bool SetDVDBookMark(const std::vector<uint8_t>& BookMark) override;
  // Kept, and given to the second player before it opens a DVD.
  void SetDVDClipProps(const ThxDVDClipProps& Clip) override;
  ThxDVDClipProps DVDClipProps();
  void SetContext(const std::shared_ptr<IhxContext>& Context) override;
  std::shared_ptr<IhxTexture> Texture() override;
  int VideoWidth() override;
  int VideoHeight() override;
  void SetUseAutomatic(bool Value) override;
  bool PreMultiplied() override;
  bool UsingAlpha() override;
  void SetAlphaChannelMode(ThxVideoAlphaChannelMode Value) override;
  void SetLockMute(bool Value) override;
  void SetVolume(int Value) override;

  float FramesPerSec();
  bool ValidPlayer();
  int TrySetPosition(int64_t Value);
  void StepToNextFrame();
  bool InSeek();
  void SetPlayClipMode(ThxVideoPlayerPlayClipMode Value);
  ThxVideoPlayerPlayClipMode PlayClipMode() const { return FPlayClipMode; }
  void SetPlayClip(bool Value);
  void SetStartPos(int64_t Value);
  void SetEndPos(int64_t Value);
  void SetRepeating(bool Value);
  int Volume() const { return FVolume; }

  // Which player is in use (tests and the properties dialog).
  std::shared_ptr<ThxFFmpegPlayer> FFmpegPlayer();
  std::shared_ptr<IhxVideoPlayer> SecondPlayer();

 private:
  void UseFFmpegPlayer();
  // False when no second player is registered.
  bool UseSecondPlayer();
  void FreePlayers();
  // The settings the model wrote into the public fields go to the players.
  void TakeFields();
  void GraphComplete(void* Sender, int64_t Duration, bool& DoDefault);

  std::mutex FLock;
  std::shared_ptr<ThxFFmpegPlayer> FFFmpeg;
  std::shared_ptr<IhxVideoPlayer> FSecond;
  std::shared_ptr<IhxContext> FContext;
  bool FUseAutomatic = false;
  ThxVideoAlphaChannelMode FAlphaChannelMode = acmAuto;
  ThxVideoPlayerPlayClipMode FPlayClipMode = ThxVideoPlayerPlayClipMode::Off;
  bool FLockMute = false;
  int FVolume = 100;
  bool FMissingLogged = false;
  ThxDVDClipProps FDVDClipProps;
};

}  // namespace zv
