/*
 * Registers makers for the still and the timed resource, and gives both kinds their hashes and
 * their data objects. A file name set on a resource enters its data hash, and CreateResourceData
 * makes data for such a hash. Prepare on that data does its work once unless forced and gives it a
 * fixed size. Still data is finished at that point, while timed data stays not ready until a test
 * calls FinishLoading.
 */
#include "ZV.TestResources.h"

#include "ZV.Presentations.h"

namespace zv {

void RegisterTestResourceKinds() {
  ThxShowResource::RegisterClass(rtImage, [](const std::u16string& UID) {
    return std::make_unique<ThxTestStillResource>(UID);
  });
  ThxShowResource::RegisterClass(rtVideo, [](const std::u16string& UID) {
    return std::make_unique<ThxTestTimedResource>(UID);
  });
}

// ---- Still -------------------------------------------------------------------

ThxTestStillResource::ThxTestStillResource(const std::u16string& UID) : ThxTestStillResource(UID, rtImage) {}

ThxTestStillResource::ThxTestStillResource(const std::u16string& UID, ThxShowResourceType Type) {
  SetResourceType(Type);
  SetUID(UID);
}

void ThxTestStillResource::SetFileName(const std::u16string& Value) {
  Lock();
  FFileName = Value;
  ResourceHashChanged();
  DataHashChanged();
  UnLock();
}

void ThxTestStillResource::HashData(uint32_t& Hash) { HashString(FFileName, Hash); }

void ThxTestStillResource::Assign(ThxShowResource* Src) {
  ThxShowResource::Assign(Src);
  // A source of another kind leaves the file name alone. Going through SetFileName marks both
  // hashes as changed.
  if (auto* still = dynamic_cast<ThxTestStillResource*>(Src)) SetFileName(still->FFileName);
}

ThxShowResourceData* ThxTestStillResource::CreateResourceData(uint32_t DataHash) {
  return MakeResourceData<ThxTestStillData>(DataHash);
}

bool ThxTestStillData::Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) {
  if (GetPrepared() && !Force) return false;
  ++PrepareCount;
  // The hook runs ahead of the base Prepare, so on a first preparation a test can act while the
  // data still counts as unprepared.
  if (DuringPrepare) DuringPrepare();
  ThxShowResourceData::Prepare(Force, Element, Resource);
  SetWidth(640);
  SetHeight(480);
  return true;
}

ThxTestStillData::~ThxTestStillData() {
  // The thread is stored before OnFree runs, so OnFree can already read it. The slot must outlive
  // the data.
  if (FreedOn) FreedOn->store(std::this_thread::get_id());
  if (OnFree) OnFree();
}

// ---- Timed -------------------------------------------------------------------

ThxTestTimedResource::ThxTestTimedResource(const std::u16string& UID) : ThxTestStillResource(UID, rtVideo) {}

// A missing painter hashes like a foreground painter, so both get the same value.
uint32_t ThxTestTimedResource::PainterDataHash(ThxElementPainter* ElementPainter) {
  uint32_t hash = DataHash();
  HashByte(uint8_t(ElementPainter ? ElementPainter->PainterType() : eptForeground), hash);
  return hash;
}

ThxShowResourceData* ThxTestTimedResource::CreateResourceData(uint32_t DataHash) {
  return MakeResourceData<ThxTestTimedData>(DataHash);
}

ThxTestTimedData::~ThxTestTimedData() = default;

// This replaces the still kind's Prepare without calling it, so DuringPrepare does not run for
// timed data.
bool ThxTestTimedData::Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) {
  if (GetPrepared() && !Force) return false;
  ++PrepareCount;
  SetPreparedLow(true);
  SetWidth(1920);
  SetHeight(1080);
  // A clip is 10 s long unless it was given a length of its own.
  if (Duration() == 0) SetDuration(100000000);
  // The player opens its media in the background.
  SetReady(false);
  return true;
}

void ThxTestTimedData::Play(uint8_t) {
  ++PlayCalls;
  PlayerRunning = true;
  StartAnimation();
}

void ThxTestTimedData::Pause(uint8_t) {
  ++PauseCalls;
  PlayerRunning = false;
  StopAnimation();
}

void ThxTestTimedData::FinishLoading() {
  std::thread player([this] {
    ReadyThread = std::this_thread::get_id();
    SetReady(true);
  });
  // After the join the caller can read ReadyThread, a plain field, without a lock.
  player.join();
}

}  // namespace zv
