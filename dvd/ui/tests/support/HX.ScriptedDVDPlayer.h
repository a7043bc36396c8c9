// A scripted DVD player for the editor's tests and probe: the wrapper's
// second player (registered as the second-player factory) that is also the
// editor's DVD player. It opens any drive the test names (others fail with
// the scripted LastResult), plays titles of scripted durations, reports
// positions, domain changes and prohibited operations when told, and
// answers navigator states made of the title and the position
// ("state:T:P"), so a test can tell which state was stored where.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HX.DVDEditorPlayer.h"
#include "ZV.SlideElementVideo.h"

namespace zv::test {

struct TScriptedTitle {
  int64_t Duration = 0;
  uint32_t Chapter = 1;
};

struct TScriptedDVD {
  // The drives whose discs open.
  std::vector<std::u16string> Drives;
  std::map<uint32_t, TScriptedTitle> Titles;
  uint32_t FPSFlag = kDVDFPSFlag25;
  uint32_t Angle = 1, Audio = 0, SubPicture = 0;
  int32_t FailResult = int32_t(0x80004005);
  uint32_t Width = 720, Height = 576;
  // The state requests that fail after a domain change (a navigator whose
  // reading has not entered the new title yet).
  int StatesRefusedAfterDomainChange = 0;
};

class ThxScriptedDVDPlayer : public IhxVideoPlayer, public IhxDVDEditorPlayer {
 public:
  explicit ThxScriptedDVDPlayer(std::shared_ptr<TScriptedDVD> Script);
  ~ThxScriptedDVDPlayer() override;
  // The player the wrapper made last (null when none lives).
  static ThxScriptedDVDPlayer* Current();
  static std::vector<uint8_t> StateBytes(uint32_t Title, int64_t Position);

  // Script steps.
  void EnterTitle(uint32_t Title);   // a domain change into the title at 0
  void ReportPositions(int Count);   // position reports, 0.1 s apart
  void SetUOPS(uint32_t Value);
  int OpenCount() const { return FOpenCount; }
  const std::vector<std::vector<uint8_t>>& Restored() const { return FRestored; }

  // IhxVideoPlayer.
  bool OpenFile(const std::u16string&) override { return false; }
  bool OpenDVD(const std::u16string& Drive) override;
  void Play() override { FState = 2; }
  void Pause() override { FState = 1; }
  void Stop() override { FState = 0; }
  void PlayPrev() override {}
  void PlayNext() override {}
  void ProgressStart() override {}
  void ProgressEnd() override {}
  bool SeekStart(bool, bool) override { return false; }
  void SeekEnd() override {}
  void GotoStart() override { FPosition = 0; }
  void DeviceLost() override {}
  void DeviceChanged() override {}
  bool KeyDown(uint16_t&, ThxShiftState) override { return false; }
  bool MouseDown(ThxMouseButton, ThxShiftState, ThxCursor&, const TPointF&) override { return false; }
  bool MouseMove(ThxShiftState, const TPointF&, ThxCursor&) override { return false; }
  bool MouseUp(ThxMouseButton, ThxShiftState, ThxCursor&, const TPointF&) override { return false; }
  int State() override { return FState; }
  int64_t Duration() override;
  int64_t FileDuration() override { return Duration(); }
  int64_t Position() override { return FPosition; }
  void SetPosition(int64_t Value) override { TrySetPosition(Value); }
  int MediaType() override { return FOpen ? pmtDVD : pmtNone; }
  std::shared_ptr<std::vector<uint8_t>> GetDVDBookMark() override;
  bool SetDVDBookMark(const std::vector<uint8_t>& BookMark) override { return SetDVDBookMark(BookMark, false) == 0; }
  void SetDVDClipProps(const ThxDVDClipProps& Clip) override { FClip = Clip; }
  void SetContext(const std::shared_ptr<IhxContext>&) override {}
  std::shared_ptr<IhxTexture> Texture() override { return nullptr; }
  int VideoWidth() override { return FOpen ? int(FScript->Width) : 0; }
  int VideoHeight() override { return FOpen ? int(FScript->Height) : 0; }
  void SetUseAutomatic(bool) override {}
  bool PreMultiplied() override { return true; }
  bool UsingAlpha() override { return false; }
  void SetAlphaChannelMode(ThxVideoAlphaChannelMode) override {}
  void SetLockMute(bool) override {}
  void SetVolume(int) override {}

  // IhxDVDEditorPlayer.
  bool ValidPlayer() override { return FOpen; }
  int32_t LastResult() override { return FLastResult; }
  bool InSeek() override { return false; }
  int32_t TrySetPosition(int64_t Value) override;
  bool DVDGetLocation(ThxDVDPlaybackLocation2& Location) override;
  uint32_t DVDTitle() override { return FTitle; }
  uint32_t DVDChapter() override;
  uint32_t DVDAngle() override { return FScript->Angle; }
  uint32_t DVDAudio() override { return FScript->Audio; }
  uint32_t DVDSubPicture() override { return FScript->SubPicture; }
  uint32_t DVDFPSFlag() override { return FScript->FPSFlag; }
  int32_t SetDVDBookMark(const std::vector<uint8_t>& Stream, bool SetClipProps) override;
  bool GetCurrentBitmap(ThxBitmap& Bitmap) override;

 private:
  std::shared_ptr<TScriptedDVD> FScript;
  ThxDVDClipProps FClip;
  bool FOpen = false;
  int FState = 0;
  int FOpenCount = 0;
  int FStatesRefused = 0;
  int32_t FLastResult = 0;
  uint32_t FTitle = 0;
  int64_t FPosition = 0;
  std::vector<std::vector<uint8_t>> FRestored;
};

// Makes every new wrapper's second player a scripted one over Script (null
// removes the factory).
void RegisterScriptedDVDPlayer(std::shared_ptr<TScriptedDVD> Script);

}  // namespace zv::test
