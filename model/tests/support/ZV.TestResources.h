// Two resource kinds for the tests and the model probe, standing in for the
// product's media kinds: a still picture and a timed one. Both hash their
// file name into the data hash. The timed kind, like video, makes its data
// per layer (the painter type joins the hash), keeps a hot hash apart from
// the data hash, and has a fake player that counts play, pause and stop
// calls and loads asynchronously: preparing leaves it not ready until
// FinishLoading turns it ready on a thread of its own.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "ZV.RendererView.h"
#include "ZV.Presentations.Resources.h"

namespace zv {

// Registers both kinds (rtImage and rtVideo) with the resource factory.
void RegisterTestResourceKinds();

class ThxTestStillResource : public ThxShowResource {
 public:
  explicit ThxTestStillResource(const std::u16string& UID);
  const std::u16string& FileName() const { return FFileName; }
  void SetFileName(const std::u16string& Value);
  void SetResourceTypeForTest(ThxShowResourceType Value) { SetResourceType(Value); ResourceHashChanged(); }
  void HashData(uint32_t& Hash) override;
  void Assign(ThxShowResource* Src) override;
  using ThxShowResource::Assign;
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override;

 protected:
  ThxTestStillResource(const std::u16string& UID, ThxShowResourceType Type);

 private:
  std::u16string FFileName;
};

class ThxTestStillData : public ThxShowResourceData {
 public:
  using ThxShowResourceData::ThxShowResourceData;
  bool Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) override;
  bool GetTransparent() override { return false; }
  // The thread the data was freed on, recorded by the destructor into the
  // slot the test gives (may be null).
  ~ThxTestStillData() override;
  std::atomic<std::thread::id>* FreedOn = nullptr;
  // Runs in the destructor, on the freeing thread.
  std::function<void()> OnFree;
  int PrepareCount = 0;
  // Runs inside Prepare, before the content loads.
  std::function<void()> DuringPrepare;
};

class ThxTestTimedResource : public ThxTestStillResource {
 public:
  explicit ThxTestTimedResource(const std::u16string& UID);
  uint32_t PainterDataHash(ThxElementPainter* ElementPainter) override;
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override;
  bool HasAudio() override { return true; }
};

class ThxTestTimedData : public ThxTestStillData {
 public:
  using ThxTestStillData::ThxTestStillData;
  ~ThxTestTimedData() override;
  bool Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) override;
  uint32_t GetHotDataHash() override { return DataHash() ^ 0x5A5A5A5Au; }
  void Play(uint8_t Reasons) override;
  void Pause(uint8_t Reasons) override;
  void Stop() override { ++StopCalls; }
  void VolumeChanged() override { ++VolumeChanges; }
  // Where the clip is: set from outside (or by the slide), never moved by a
  // clock.
  int64_t GetProgress() override { return Position; }
  void SetProgress(int64_t Value) override { Position = Value; }
  void GotoStart() override {
    Position = 0;
    ++GotoStartCalls;
  }
  std::atomic<int64_t> Position{0};
  std::atomic<int> GotoStartCalls{0};
  // Ends the asynchronous load: SetReady(true) on a thread of its own,
  // waited for.
  void FinishLoading();
  std::atomic<int> PlayCalls{0};
  std::atomic<int> PauseCalls{0};
  std::atomic<int> StopCalls{0};
  std::atomic<int> VolumeChanges{0};
  std::atomic<bool> PlayerRunning{false};
  std::thread::id ReadyThread;
};

}  // namespace zv

namespace zv {

// A renderer view without context, so that controllers count as having a
// renderer; it counts how often its output lock was cleared.
class ThxTestRendererView : public IhxRendererView {
 public:
  std::shared_ptr<IhxContext> Context() const override { return nullptr; }
  void SetLockOutput(bool Value) override {
    if (!Value) ++OutputUnlocks;
  }
  int OutputUnlocks = 0;
};

}  // namespace zv
