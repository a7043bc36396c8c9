// The hand-over of a web page's picture from an output's browser to the
// renderer's thread: what an output window does when the renderer asks for
// the page as a picture and the screen cannot give it (the window is parked
// or hidden). The request is queued to the main thread, which asks the
// browser for a snapshot; the asking thread waits for the answer at most its
// time-out.
//
// Guarantees:
// - The queued request reaches the browser only while the window exists:
//   the window detaches the hand-over before it goes, and a request queued
//   earlier then does nothing (a waiting thread is let go at once).
// - The snapshot's bytes are handed over under the lock the waiting thread
//   reads them under.
// - A snapshot arriving when nobody waits for it (after the wait ran out)
//   is dropped, and one answering an older request is never taken for a
//   newer one (the browser answers its requests in order): a request is
//   answered only by the answer to the last request made.
// - On the main thread a request never waits: it answers nothing at once.
// An answer that does not decode to a picture answers nothing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zv {

class ThxBitmap;

class ThxWebSnapshotHandOver : public std::enable_shared_from_this<ThxWebSnapshotHandOver> {
 public:
  // Main thread: asks the browser for a snapshot, which comes back through
  // SnapshotCompleted; false when there is no browser to ask.
  using ThxTakeSnapshotEvent = std::function<bool()>;
  static constexpr uint32_t DefaultTimeOut = 1000;

  static std::shared_ptr<ThxWebSnapshotHandOver> Create(ThxTakeSnapshotEvent TakeSnapshot);
  ~ThxWebSnapshotHandOver();
  ThxWebSnapshotHandOver(const ThxWebSnapshotHandOver&) = delete;
  ThxWebSnapshotHandOver& operator=(const ThxWebSnapshotHandOver&) = delete;

  // Any thread: the page's picture, owned by the caller; null on the main
  // thread, when detached, on time-out or for bytes that are no picture.
  std::unique_ptr<ThxBitmap> Request(uint32_t TimeOut = DefaultTimeOut);
  // Main thread: the browser's answer (encoded image bytes).
  void SnapshotCompleted(std::vector<uint8_t> Image);
  // Main thread, before the window goes: nothing reaches the browser any
  // more and a waiting request ends with nothing.
  void Detach();

  // Snapshots dropped because nobody waited for them.
  int Dropped() const;

 private:
  explicit ThxWebSnapshotHandOver(ThxTakeSnapshotEvent TakeSnapshot);
  // The queued part, on the main thread.
  void AskBrowser(uint64_t Request);

  ThxTakeSnapshotEvent FTakeSnapshot;
  mutable std::mutex FLock;
  std::condition_variable FAnswered;
  bool FDetached = false;
  // The request being waited for (0: none), the last one made, the
  // browser's answers still to come and the request the last ask was for.
  uint64_t FWaiting = 0;
  uint64_t FLastRequest = 0;
  int FAsked = 0;
  uint64_t FAskedFor = 0;
  bool FReady = false;
  std::vector<uint8_t> FImage;
  int FDropped = 0;
};

}  // namespace zv
