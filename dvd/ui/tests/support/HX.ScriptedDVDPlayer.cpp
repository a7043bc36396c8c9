/*
 * Plays no video: a shared script supplies the drives, titles and failure code, while a few fields
 * hold the open flag, title and position. A successful OpenDVD has to come first, since until then
 * seeks, locations and states are refused. The stepping methods change the fields before they fire
 * an event, so a handler already reads the new title or position.
 */
#include "HX.ScriptedDVDPlayer.h"

#include <atomic>
#include <string>

#include "HX.Bitmap.h"
#include "HX.VideoPlayerWrapper.h"

namespace zv::test {

namespace {
// Players are made on a paint thread and freed on the garbage collector's.
std::atomic<ThxScriptedDVDPlayer*> gCurrent{nullptr};
}

ThxScriptedDVDPlayer::ThxScriptedDVDPlayer(std::shared_ptr<TScriptedDVD> Script) : FScript(std::move(Script)) {
  gCurrent = this;
}

ThxScriptedDVDPlayer::~ThxScriptedDVDPlayer() {
  ThxScriptedDVDPlayer* self = this;
  // Clears the pointer only while it still names this player, so a newer one made before this is
  // freed stays current.
  gCurrent.compare_exchange_strong(self, nullptr);
}

ThxScriptedDVDPlayer* ThxScriptedDVDPlayer::Current() { return gCurrent.load(); }

// Title 2 at 5000000 gives "state:2:5000000"; SetDVDBookMark parses this same form, so the two
// must change together.
std::vector<uint8_t> ThxScriptedDVDPlayer::StateBytes(uint32_t Title, int64_t Position) {
  const std::string text = "state:" + std::to_string(Title) + ":" + std::to_string(Position);
  return {text.begin(), text.end()};
}

bool ThxScriptedDVDPlayer::OpenDVD(const std::u16string& Drive) {
  ++FOpenCount;
  FOpen = false;
  // The match is exact, and an empty name opens nothing.
  for (const std::u16string& d : FScript->Drives) FOpen = FOpen || (!Drive.empty() && d == Drive);
  FLastResult = FOpen ? 0 : FScript->FailResult;
  // A clip opens at its title; a disc at its first title.
  FTitle = FOpen ? (FClip.DVDClipTitle() > 0 ? uint32_t(FClip.DVDClipTitle()) : 1) : 0;
  FPosition = 0;
  if (FOpen) FState = 1;
  return FOpen;
}

int64_t ThxScriptedDVDPlayer::Duration() {
  auto it = FScript->Titles.find(FTitle);
  return FOpen && it != FScript->Titles.end() ? it->second.Duration : 0;
}

uint32_t ThxScriptedDVDPlayer::DVDChapter() {
  auto it = FScript->Titles.find(FTitle);
  return it != FScript->Titles.end() ? it->second.Chapter : 0;
}

void ThxScriptedDVDPlayer::EnterTitle(uint32_t Title) {
  FTitle = Title;
  FPosition = 0;
  // Set before the event, so requests made inside the handler are refused too. With 2, two
  // GetDVDBookMark calls return null and the third answers.
  FStatesRefused = FScript->StatesRefusedAfterDomainChange;
  if (OnDomainChanged) OnDomainChanged(this);
}

void ThxScriptedDVDPlayer::ReportPositions(int Count) {
  for (int i = 0; i < Count; ++i) {
    FPosition += 1000000;
    if (OnPositionChanged) OnPositionChanged(this);
  }
}

void ThxScriptedDVDPlayer::SetUOPS(uint32_t Value) {
  ThxDVDUOPS uops;
  uops.FUOPValue = Value;
  if (OnDVDUOPSChange) OnDVDUOPSChange(this, uops);
}

std::shared_ptr<std::vector<uint8_t>> ThxScriptedDVDPlayer::GetDVDBookMark() {
  if (!FOpen) return nullptr;
  if (FStatesRefused > 0) {
    --FStatesRefused;
    return nullptr;
  }
  return std::make_shared<std::vector<uint8_t>>(StateBytes(FTitle, FPosition));
}

int32_t ThxScriptedDVDPlayer::TrySetPosition(int64_t Value) {
  // Both 0 and the full duration are accepted; a refused value leaves the position as it was.
  if (!FOpen || Value < 0 || Value > Duration()) return int32_t(0x80070057);
  FPosition = Value;
  return 0;
}

bool ThxScriptedDVDPlayer::DVDGetLocation(ThxDVDPlaybackLocation2& Location) {
  if (!FOpen) return false;
  Location.TitleNum = FTitle;
  Location.ChapterNum = DVDChapter();
  Location.TimeCode = TimeToDVDTimeCode(FScript->FPSFlag, FPosition);
  Location.TimeCodeFlags = FScript->FPSFlag;
  return true;
}

int32_t ThxScriptedDVDPlayer::SetDVDBookMark(const std::vector<uint8_t>& Stream, bool) {
  // Recorded before the checks, so refused states are listed too.
  FRestored.push_back(Stream);
  const std::string text(Stream.begin(), Stream.end());
  if (!FOpen || text.rfind("state:", 0) != 0) return int32_t(0x80004005);
  // The search starts after the six characters of "state:"; in "state:2:5000000" it finds index 7,
  // leaving "2" as the title.
  const size_t colon = text.find(':', 6);
  if (colon == std::string::npos) return int32_t(0x80004005);
  FTitle = uint32_t(std::stoul(text.substr(6, colon - 6)));
  FPosition = std::stoll(text.substr(colon + 1));
  return 0;
}

bool ThxScriptedDVDPlayer::GetCurrentBitmap(ThxBitmap& Bitmap) {
  if (!FOpen) return false;
  Bitmap.SetSize(72, 48);
  return true;
}

void RegisterScriptedDVDPlayer(std::shared_ptr<TScriptedDVD> Script) {
  if (!Script) {
    RegisterSecondPlayerFactory(nullptr);
    return;
  }
  // The lambda holds a share of the script, so it outlives the caller's pointer and serves every
  // player made.
  RegisterSecondPlayerFactory([Script] { return std::make_unique<ThxScriptedDVDPlayer>(Script); });
}

}  // namespace zv::test
