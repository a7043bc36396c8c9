/*
 * Keeps each filter's stream state and passes samples and stream events from an output pin to the
 * filter behind the connected pin. Renderers block in WaitForStreamTime, which state changes and
 * flushes wake through one condition variable. The seeking base stops a source's streaming, moves
 * it and starts it again. The output queue puts a thread between a producer and its pin, so Push
 * returns once there is room, without waiting for the delivery.
 */
#include "HX.DirectShow.Stream.h"

#include <algorithm>
#include <chrono>

#include "Platform.Thread.h"

namespace zv {

HRESULT ThxGraphSample::GetPointer(uint8_t** Buffer) {
  if (!Buffer) return E_POINTER;
  *Buffer = Data.empty() ? nullptr : Data.data();
  return S_OK;
}

// Either pointer may be null when the caller wants only one of the times.
HRESULT ThxGraphSample::GetTime(int64_t* Start_, int64_t* End_) {
  if (!TimeSet) return VFW_E_SAMPLE_TIME_NOT_SET;
  if (Start_) *Start_ = Start;
  if (End_) *End_ = End;
  return S_OK;
}

// ---- The streaming filter ---------------------------------------------------------

ThxStreamFilter::ThxStreamFilter(std::u16string Name, const TGUID& CLSID) : ThxBaseFilter(std::move(Name), CLSID) {}

HRESULT ThxStreamFilter::StreamReceive(ThxBasePin&, ThxGraphSample&) { return S_OK; }
void ThxStreamFilter::StreamEndOfStream(ThxBasePin&) {}
void ThxStreamFilter::StreamNewSegment(ThxBasePin&, int64_t, int64_t) {}

void ThxStreamFilter::StreamBeginFlush(ThxBasePin&) {
  {
    std::lock_guard guard(FStreamLock);
    FFlushing = true;
    // What was shown belongs to the old position, so WaitPrerolled has to wait for a new sample.
    FPrerolled = false;
  }
  FStreamChanged.notify_all();
}

void ThxStreamFilter::StreamEndFlush(ThxBasePin&) {
  std::lock_guard guard(FStreamLock);
  FFlushing = false;
}

// Answers true for a stopped filter too, so a caller does not sit out the timeout on a filter that
// will get no sample. False means only that the time ran out.
bool ThxStreamFilter::WaitPrerolled(uint32_t TimeOutMs) {
  std::unique_lock lock(FStreamLock);
  return FStreamChanged.wait_for(lock, std::chrono::milliseconds(TimeOutMs),
                                 [this] { return FPrerolled || FStreamState == State_Stopped; });
}

void ThxStreamFilter::SetPrerolled(bool Value) {
  {
    std::lock_guard guard(FStreamLock);
    FPrerolled = Value;
  }
  FStreamChanged.notify_all();
}

// ReleasePausedWait depends on values changed outside the lock. Passing through the lock makes
// sure a waiter that has just checked them is really asleep before the notification; otherwise it
// could miss the wake-up and sleep on.
void ThxStreamFilter::WakeWaits() {
  { std::lock_guard guard(FStreamLock); }
  FStreamChanged.notify_all();
}

bool ThxStreamFilter::Flushing() {
  std::lock_guard guard(FStreamLock);
  return FFlushing;
}

ThxDSFilterState ThxStreamFilter::StreamState() {
  std::lock_guard guard(FStreamLock);
  return FStreamState;
}

HRESULT ThxStreamFilter::Stop() {
  {
    std::lock_guard guard(FStreamLock);
    FStreamState = State_Stopped;
    FPrerolled = false;
  }
  // Waiters are woken before the base class stops, with the lock already released so they can take
  // it.
  FStreamChanged.notify_all();
  return ThxBaseFilter::Stop();
}

HRESULT ThxStreamFilter::Pause() {
  {
    std::lock_guard guard(FStreamLock);
    // Preroll is forgotten only when starting from stopped; a running renderer that pauses still
    // holds its picture.
    if (FStreamState == State_Stopped) FPrerolled = false;
    // Freezes the stream time: a run start of 5000000 and a clock at 25000000 give 20000000.
    FPausedStreamTime = FStreamState == State_Running ? ThxGraphClock().Now() - FRunStart : 0;
    FStreamState = State_Paused;
  }
  FStreamChanged.notify_all();
  return ThxBaseFilter::Pause();
}

HRESULT ThxStreamFilter::Run(int64_t StartTime) {
  {
    std::lock_guard guard(FStreamLock);
    FStreamState = State_Running;
    // Stream time is the clock minus this value. To go on from a paused time of 20000000 with the
    // clock at 30000000, the caller has to pass 10000000.
    FRunStart = StartTime;
  }
  FStreamChanged.notify_all();
  return ThxBaseFilter::Run(StartTime);
}

int64_t ThxStreamFilter::StreamTime() {
  std::lock_guard guard(FStreamLock);
  if (FStreamState == State_Paused) return FPausedStreamTime;
  if (FStreamState != State_Running) return 0;
  return ThxGraphClock().Now() - FRunStart;
}

// Checks everything again after each wake-up, so spurious wakes and changes of state or run start
// do no harm.
bool ThxStreamFilter::WaitForStreamTime(int64_t Time) {
  std::unique_lock lock(FStreamLock);
  for (;;) {
    if (FFlushing || FStreamState == State_Stopped) return false;
    if (FStreamState == State_Paused) {
      if (ReleasePausedWait()) return true;
      FStreamChanged.wait(lock);
      continue;
    }
    const int64_t now = ThxGraphClock().Now() - FRunStart;
    if (now >= Time) return true;
    // Clock units are 100 ns, so dividing by 10 gives microseconds. The division rounds down, and
    // the loop waits again if it wakes a little early.
    FStreamChanged.wait_for(lock, std::chrono::microseconds((Time - now) / 10));
  }
}

IhxPinPtr ThxStreamFilter::AddInputPin(const std::u16string& Name) {
  // The callback names the pin it belongs to; the pin is made first.
  auto self = std::make_shared<ThxBasePin*>(nullptr);
  // The callback must exist before the pin does, so it reads the pin's address from a shared slot
  // filled in afterwards. The slot holds a plain pointer, as an owning one would make the pin keep
  // itself alive. Samples of another class are ignored.
  auto pin = std::make_shared<ThxBasePin>(this, Name, PINDIR_INPUT, [this, self](IhxMediaSample& Sample) {
    auto* sample = dynamic_cast<ThxGraphSample*>(&Sample);
    if (sample && *self) StreamReceive(**self, *sample);
  });
  *self = pin.get();
  AddPin(pin);
  return pin;
}

IhxPinPtr ThxStreamFilter::AddOutputPin(const std::u16string& Name) {
  return ThxBaseFilter::AddPin(Name, PINDIR_OUTPUT, nullptr);
}

void ThxStreamFilter::NotifyGraph(int32_t Code, intptr_t Param1, intptr_t Param2) {
  if (auto* sink = dynamic_cast<IhxMediaEventSink*>(FilterGraphOf(*this))) sink->Notify(Code, Param1, Param2);
}

namespace {

// Also hands back the peer pin, which the caller needs as the event's argument and which stays
// alive through that reference. Null when unconnected or when the peer's filter is not a stream
// filter; the event is then dropped.
ThxStreamFilter* PeerFilter(const IhxPinPtr& Out, IhxPinPtr& Peer) {
  if (!Out || Out->ConnectedTo(Peer) != S_OK || !Peer) return nullptr;
  return dynamic_cast<ThxStreamFilter*>(Peer->Filter());
}

}  // namespace

HRESULT ThxStreamFilter::Deliver(const IhxPinPtr& Out, ThxGraphSample& Sample) {
  IhxPinPtr peer;
  if (!Out || Out->ConnectedTo(peer) != S_OK || !peer) return VFW_E_NOT_CONNECTED;
  return peer->Receive(&Sample);
}

void ThxStreamFilter::DeliverEndOfStream(const IhxPinPtr& Out) {
  IhxPinPtr peer;
  if (ThxStreamFilter* filter = PeerFilter(Out, peer)) filter->StreamEndOfStream(*peer);
}

void ThxStreamFilter::DeliverBeginFlush(const IhxPinPtr& Out) {
  IhxPinPtr peer;
  if (ThxStreamFilter* filter = PeerFilter(Out, peer)) {
    peer->BeginFlush();
    filter->StreamBeginFlush(*peer);
  }
}

void ThxStreamFilter::DeliverEndFlush(const IhxPinPtr& Out) {
  IhxPinPtr peer;
  if (ThxStreamFilter* filter = PeerFilter(Out, peer)) {
    // The reverse of DeliverBeginFlush: the filter leaves its flushing state before its pin does,
    // so it is ready when the pin finishes.
    filter->StreamEndFlush(*peer);
    peer->EndFlush();
  }
}

void ThxStreamFilter::DeliverNewSegment(const IhxPinPtr& Out, int64_t Start, int64_t Stop) {
  IhxPinPtr peer;
  if (ThxStreamFilter* filter = PeerFilter(Out, peer)) filter->StreamNewSegment(*peer, Start, Stop);
}

// ---- Seeking sources -----------------------------------------------------------------

HRESULT ThxSeekingSource::SetTimeFormat(const TGUID& Format) {
  return Format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_NOTIMPL;
}

HRESULT ThxSeekingSource::GetDuration(int64_t& Duration) {
  std::lock_guard guard(FSourceLock);
  Duration = FDuration;
  return S_OK;
}

HRESULT ThxSeekingSource::GetCurrentPosition(int64_t& Position) {
  std::lock_guard guard(FSourceLock);
  Position = FSegmentStart;
  return S_OK;
}

HRESULT ThxSeekingSource::GetStopPosition(int64_t& Position) {
  std::lock_guard guard(FSourceLock);
  Position = FStopPosition >= 0 ? FStopPosition : FDuration;
  return S_OK;
}

// Only absolute positions are acted on. A new stop position alone does not interrupt streaming; a
// new current position does.
HRESULT ThxSeekingSource::SetPositions(int64_t* Current, uint32_t CurrentFlags, int64_t* Stop_, uint32_t StopFlags) {
  if (Stop_ && (StopFlags & AM_SEEKING_AbsolutePositioning)) {
    std::lock_guard guard(FSourceLock);
    // A stop at or past the end is kept as -1, which GetStopPosition reports as the duration.
    FStopPosition = *Stop_ >= FDuration ? -1 : *Stop_;
  }
  if (!Current || !(CurrentFlags & AM_SEEKING_AbsolutePositioning)) return S_OK;
  const bool streaming = State() != State_Stopped;
  // Must come before FSourceLock is taken: stopping joins a streaming thread that may itself need
  // that lock.
  if (streaming) StopStreaming();
  HRESULT hr;
  {
    std::lock_guard guard(FSourceLock);
    // With a duration of 600000000, a request for 700000000 becomes 600000000 and one for -5
    // becomes 0.
    FSegmentStart = std::clamp<int64_t>(*Current, 0, FDuration);
    hr = SeekSource(FSegmentStart);
  }
  // Streaming resumes even when the seek failed; the caller still gets the seek's result.
  if (streaming) StartStreaming();
  return hr;
}

// ---- Output queue -------------------------------------------------------------------

ThxOutputQueue::ThxOutputQueue(IhxPinPtr Out, size_t MaxItems) : FOut(std::move(Out)), FMaxItems(MaxItems) {}

ThxOutputQueue::~ThxOutputQueue() { Stop(); }

void ThxOutputQueue::Start() {
  std::lock_guard guard(FLock);
  if (FThread.joinable()) return;
  FQuit = false;
  FFlushing = false;
  FThread = std::thread([this] {
    platform::SetCurrentThreadName("GraphOutQueue");
    Loop();
  });
}

void ThxOutputQueue::Stop() {
  std::thread thread;
  {
    std::lock_guard guard(FLock);
    FQuit = true;
    FItems.clear();
    // The thread is moved out under the lock and joined outside it, because Loop needs the lock to
    // see FQuit. A second Stop finds nothing to join. The join lasts until the delivery in
    // progress returns.
    thread = std::move(FThread);
  }
  FChanged.notify_all();
  if (thread.joinable()) thread.join();
}

bool ThxOutputQueue::PushItem(TItem Item) {
  std::unique_lock lock(FLock);
  FChanged.wait(lock, [this] { return FQuit || FFlushing || FItems.size() < FMaxItems; });
  if (FQuit || FFlushing) return false;
  FItems.push_back(std::move(Item));
  // Producers, the loop and Flush all wait on one condition variable, so waking a single waiter
  // could pick the wrong one.
  FChanged.notify_all();
  return true;
}

bool ThxOutputQueue::Push(ThxGraphSamplePtr Sample) { return PushItem({0, std::move(Sample)}); }
void ThxOutputQueue::PushEndOfStream() { PushItem({1, nullptr}); }
void ThxOutputQueue::PushNewSegment(int64_t Start, int64_t Stop) { PushItem({2, nullptr, Start, Stop}); }

// Returns only when no delivery is under way, so nothing queued earlier reaches the pin
// afterwards. It must not be called from the queue's own thread, which would wait for itself.
// Pushes keep failing until Resume.
void ThxOutputQueue::Flush() {
  std::unique_lock lock(FLock);
  FFlushing = true;
  FItems.clear();
  FChanged.notify_all();
  FChanged.wait(lock, [this] { return !FDelivering; });
}

void ThxOutputQueue::Resume() {
  std::lock_guard guard(FLock);
  FFlushing = false;
}

void ThxOutputQueue::Loop() {
  for (;;) {
    TItem item;
    {
      std::unique_lock lock(FLock);
      FChanged.wait(lock, [this] { return FQuit || !FItems.empty(); });
      if (FQuit) return;
      item = std::move(FItems.front());
      FItems.pop_front();
      // Set under the same lock that removes the item; otherwise Flush could find the queue empty
      // and return while this item was still on its way.
      FDelivering = true;
    }
    // Tells blocked pushes that a place is free; the notification after delivery is the one Flush
    // waits for.
    FChanged.notify_all();
    if (item.Kind == 0)
      ThxStreamFilter::Deliver(FOut, *item.Sample);
    else if (item.Kind == 1)
      ThxStreamFilter::DeliverEndOfStream(FOut);
    else
      ThxStreamFilter::DeliverNewSegment(FOut, item.Start, item.Stop);
    {
      std::lock_guard guard(FLock);
      FDelivering = false;
    }
    FChanged.notify_all();
  }
}

}  // namespace zv
