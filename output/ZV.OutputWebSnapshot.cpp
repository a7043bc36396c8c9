/*
 * Passes a page picture from the main thread to a waiting render thread as encoded bytes, guarded
 * by one mutex and one condition variable. Request numbers itself, queues AskBrowser and sleeps;
 * AskBrowser starts the snapshot, and SnapshotCompleted or Detach wakes the sleeper. The bytes are
 * decoded on the asking thread, after the lock is released.
 */
#include "ZV.OutputWebSnapshot.h"

#include <chrono>

#include "HX.Bitmap.h"
#include "HX.Streams.h"
#include "HX.Thread.h"

namespace zv {

std::shared_ptr<ThxWebSnapshotHandOver> ThxWebSnapshotHandOver::Create(ThxTakeSnapshotEvent TakeSnapshot) {
  return std::shared_ptr<ThxWebSnapshotHandOver>(new ThxWebSnapshotHandOver(std::move(TakeSnapshot)));
}

ThxWebSnapshotHandOver::ThxWebSnapshotHandOver(ThxTakeSnapshotEvent TakeSnapshot)
    : FTakeSnapshot(std::move(TakeSnapshot)) {}

ThxWebSnapshotHandOver::~ThxWebSnapshotHandOver() = default;

namespace {

std::unique_ptr<ThxBitmap> DecodePicture(const std::vector<uint8_t>& Image) {
  if (Image.empty()) return nullptr;
  ThxMemoryStream stream;
  stream.SetPointer(Image.data(), int64_t(Image.size()));
  auto picture = std::make_unique<ThxBitmap>();
  try {
    if (!picture->LoadFromStream(stream) || picture->IsEmpty()) return nullptr;
  } catch (const std::exception&) {
    // A snapshot that cannot be read gives no picture.
    return nullptr;
  }
  return picture;
}

}  // namespace

std::unique_ptr<ThxBitmap> ThxWebSnapshotHandOver::Request(uint32_t TimeOut) {
  if (ThxThread::IsMainThread()) return nullptr;
  // Kept alive until the wait ends, whatever the window does meanwhile.
  const std::shared_ptr<ThxWebSnapshotHandOver> self = shared_from_this();
  uint64_t request = 0;
  {
    std::lock_guard<std::mutex> guard(FLock);
    if (FDetached) return nullptr;
    request = ++FLastRequest;
    FWaiting = request;
    FReady = false;
    FImage.clear();
  }
  const std::weak_ptr<ThxWebSnapshotHandOver> weak = self;
  ThxThread::Queue(nullptr, [weak, request] {
    if (const std::shared_ptr<ThxWebSnapshotHandOver> alive = weak.lock()) alive->AskBrowser(request);
  });
  std::vector<uint8_t> image;
  {
    std::unique_lock<std::mutex> guard(FLock);
    // The predicate also covers an answer or a Detach that came before the wait began, so no
    // wake-up is lost.
    FAnswered.wait_for(guard, std::chrono::milliseconds(TimeOut), [&] { return FReady || FDetached; });
    if (FReady) image = std::move(FImage);
    FImage.clear();
    FReady = false;
    FWaiting = 0;
  }
  return DecodePicture(image);
}

void ThxWebSnapshotHandOver::AskBrowser(uint64_t Request) {
  {
    std::lock_guard<std::mutex> guard(FLock);
    // A request given up on (or a window gone) asks nothing.
    if (FDetached || FWaiting != Request) return;
    // Counted before the browser is called, and with the lock released, so an answer arriving
    // inside the call finds its ask counted and can take FLock.
    ++FAsked;
    FAskedFor = Request;
  }
  if (FTakeSnapshot && FTakeSnapshot()) return;
  std::lock_guard<std::mutex> guard(FLock);
  --FAsked;
  // No browser: the waiting request ends now, with nothing.
  if (FWaiting == Request) {
    FReady = true;
    FAnswered.notify_all();
  }
}

void ThxWebSnapshotHandOver::SnapshotCompleted(std::vector<uint8_t> Image) {
  std::lock_guard<std::mutex> guard(FLock);
  // Say request 1 timed out after its ask and request 2 was asked too: FAsked is 2. The first
  // answer lowers it to 1 and is dropped; the second lowers it to 0 and is taken.
  if (FAsked > 0) --FAsked;
  if (FDetached || FAsked > 0 || FWaiting == 0 || FAskedFor != FWaiting) {
    ++FDropped;
    return;
  }
  FImage = std::move(Image);
  FReady = true;
  FAnswered.notify_all();
}

void ThxWebSnapshotHandOver::Detach() {
  std::lock_guard<std::mutex> guard(FLock);
  FDetached = true;
  FTakeSnapshot = nullptr;
  FAnswered.notify_all();
}

int ThxWebSnapshotHandOver::Dropped() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FDropped;
}

}  // namespace zv
