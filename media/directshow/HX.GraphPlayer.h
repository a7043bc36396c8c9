// The graph player as the model's player (IhxVideoPlayer), the one the
// player wrapper makes as its second player, and the start-up of the graph
// layer: RegisterGraphPlayer puts the graph's filters into the global
// filter registry (the FFmpeg source and decoders, the async source and
// splitter, the MIDI source, the video and audio renderers), loads the
// optional filter libraries, and fills the wrapper's second-player factory;
// UnregisterGraphPlayer undoes it in reverse.
#pragma once

#include <memory>
#include <string>

#include "HX.VideoPlayer.h"
#include "ZV.SlideElementVideo.h"

namespace zv {

class ThxGraphVideoPlayer : public IhxVideoPlayer {
 public:
  ThxGraphVideoPlayer();
  ~ThxGraphVideoPlayer() override;

  bool OpenFile(const std::u16string& FileName) override;
  bool OpenDVD(const std::u16string& Drive) override;
  void Play() override { FPlayer->Play(); }
  void Pause() override { FPlayer->Pause(); }
  void Stop() override { FPlayer->Stop(); }
  void PlayPrev() override { FPlayer->PlayPrev(); }
  void PlayNext() override { FPlayer->PlayNext(); }
  void ProgressStart() override { FPlayer->ProgressStart(); }
  void ProgressEnd() override { FPlayer->ProgressEnd(); }
  bool SeekStart(bool Rewinding, bool Grouped) override { return FPlayer->SeekStart(Rewinding, Grouped); }
  void SeekEnd() override { FPlayer->SeekEnd(); }
  void GotoStart() override { FPlayer->GotoStart(); }
  void DeviceLost() override { FPlayer->DeviceLost(); }
  void DeviceChanged() override { FPlayer->DeviceChanged(); }
  bool KeyDown(uint16_t& Key, ThxShiftState Shift) override;
  bool MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) override;
  bool MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) override;
  bool MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) override;
  int State() override { return int(FPlayer->State()); }
  int64_t Duration() override { return FPlayer->Duration(); }
  int64_t FileDuration() override { return FPlayer->FileDuration(); }
  int64_t Position() override { return FPlayer->Position(); }
  void SetPosition(int64_t Value) override { FPlayer->TrySetPosition(Value); }
  int MediaType() override { return int(FPlayer->MediaType()); }
  std::shared_ptr<std::vector<uint8_t>> GetDVDBookMark() override { return FPlayer->GetDVDBookMark(); }
  bool SetDVDBookMark(const std::vector<uint8_t>& BookMark) override;
  void SetDVDClipProps(const ThxDVDClipProps& Clip) override { FPlayer->DVDClipProps().Assign(Clip); }
  void SetContext(const std::shared_ptr<IhxContext>& Context) override { FPlayer->SetContext(Context); }
  std::shared_ptr<IhxTexture> Texture() override { return FPlayer->Texture(); }
  int VideoWidth() override { return FPlayer->VideoWidth(); }
  int VideoHeight() override { return FPlayer->VideoHeight(); }
  void SetUseAutomatic(bool Value) override { FPlayer->SetUseAutomatic(Value); }
  bool PreMultiplied() override { return true; }
  bool UsingAlpha() override { return false; }
  void SetAlphaChannelMode(ThxVideoAlphaChannelMode Value) override { FPlayer->SetAlphaChannelMode(int(Value)); }
  void SetLockMute(bool Value) override { FPlayer->SetLockMute(Value); }
  void SetVolume(int Value) override { FPlayer->SetVolume(Value); }

  ThxVideoPlayer& Player() { return *FPlayer; }

 private:
  // The model's play values go to the player before each open.
  void TakeFields();
  std::unique_ptr<ThxVideoPlayer> FPlayer;
};

struct ThxGraphPlayerOptions {
  // Where the optional libraries are looked for: empty for the program
  // folder (tests and the probe only set it).
  std::string OptionalFiltersFolder;
};

void RegisterGraphFilters(ThxFilterRegistry& Registry);
void RegisterGraphPlayer(const ThxGraphPlayerOptions& Options = {});
void UnregisterGraphPlayer();

}  // namespace zv
