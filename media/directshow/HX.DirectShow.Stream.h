// Streaming on the filter base: the sample the graph's filters pass, the
// filter that receives samples and stream events (end of stream, flushes,
// new segments) on its input pins and delivers them on its outputs, the
// renderers' wait for a sample's stream time on the graph clock, and the
// output queue with a thread of its own that a source puts in front of
// each output pin, so that a renderer that waits for its time does not
// hold up the other streams.
//
// Guarantees:
// - A flush (BeginFlush) or Stop ends every wait of WaitForStreamTime and
//   of an output queue's Push at once; the waits answer false.
// - An output queue's thread is joined by Stop and by the destructor.
// - Sample times are stream times: 0 is the start of the current segment.
//
// Locks: FStreamLock (state, run start, flushing, preroll) is innermost
// for the filter; it is never held while delivering downstream. A queue's
// lock is never held while it delivers.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "HX.DirectShow.Graph.h"

namespace zv {

class ThxGraphSample : public IhxMediaSample {
 public:
  HRESULT GetPointer(uint8_t** Buffer) override;
  int32_t GetActualDataLength() override { return int32_t(Data.size()); }
  HRESULT GetTime(int64_t* Start, int64_t* End) override;

  std::vector<uint8_t> Data;
  int64_t Start = 0;
  int64_t End = 0;
  bool TimeSet = false;
  bool Discontinuity = false;
  // What a compressed stream carries besides the bytes (an AVPacket).
  std::shared_ptr<void> Payload;
};
using ThxGraphSamplePtr = std::shared_ptr<ThxGraphSample>;

class ThxStreamFilter : public ThxBaseFilter {
 public:
  ThxStreamFilter(std::u16string Name, const TGUID& CLSID);

  // Stream events at an input pin (on the upstream filter's thread).
  virtual HRESULT StreamReceive(ThxBasePin& Pin, ThxGraphSample& Sample);
  virtual void StreamEndOfStream(ThxBasePin& Pin);
  virtual void StreamBeginFlush(ThxBasePin& Pin);
  virtual void StreamEndFlush(ThxBasePin& Pin);
  virtual void StreamNewSegment(ThxBasePin& Pin, int64_t Start, int64_t Stop);
  // The pin's type was agreed (input or output).
  virtual void PinConnected(ThxBasePin&) {}

  // Renderers count toward the graph's EC_COMPLETE.
  virtual bool IsRenderer() const { return false; }
  // True once a renderer holds what it shows while paused (its first
  // sample, or the end of its stream).
  virtual bool WaitPrerolled(uint32_t TimeOutMs);

  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(int64_t StartTime) override;

  // Delivery from one of this filter's output pins to its peer.
  static HRESULT Deliver(const IhxPinPtr& Out, ThxGraphSample& Sample);
  static void DeliverEndOfStream(const IhxPinPtr& Out);
  static void DeliverBeginFlush(const IhxPinPtr& Out);
  static void DeliverEndFlush(const IhxPinPtr& Out);
  static void DeliverNewSegment(const IhxPinPtr& Out, int64_t Start, int64_t Stop);

 protected:
  IhxPinPtr AddInputPin(const std::u16string& Name);
  IhxPinPtr AddOutputPin(const std::u16string& Name);
  void NotifyGraph(int32_t Code, intptr_t Param1, intptr_t Param2);
  // Blocks until the stream time reaches Time while running (paused: until
  // it runs); false on a flush or Stop.
  bool WaitForStreamTime(int64_t Time);
  // The stream time now; paused: where it stopped; stopped: 0.
  int64_t StreamTime();
  void SetPrerolled(bool Value);
  // A paused wait ends early (answering true) while this says so; read
  // under the stream lock, so it may only read atomics. WakeWaits makes
  // the waits ask again.
  virtual bool ReleasePausedWait() { return false; }
  void WakeWaits();
  bool Flushing();
  ThxDSFilterState StreamState();

 private:
  std::mutex FStreamLock;
  std::condition_variable FStreamChanged;
  ThxDSFilterState FStreamState = State_Stopped;
  int64_t FRunStart = 0;
  int64_t FPausedStreamTime = 0;
  bool FFlushing = false;
  bool FPrerolled = false;
};

// The seeking of a source filter: the duration, the segment start and the
// stop position under FSourceLock; a move stops streaming, lets the filter
// seek (SeekSource, under the lock) and starts streaming again.
// GetCurrentPosition answers the segment start (the graph adds its stream
// time).
class ThxSeekingSource : public ThxStreamFilter, public IhxMediaSeeking {
 public:
  using ThxStreamFilter::ThxStreamFilter;

  HRESULT SetTimeFormat(const TGUID& Format) override;
  HRESULT GetDuration(int64_t& Duration) override;
  HRESULT GetCurrentPosition(int64_t& Position) override;
  HRESULT GetStopPosition(int64_t& Position) override;
  HRESULT SetPositions(int64_t* Current, uint32_t CurrentFlags, int64_t* Stop, uint32_t StopFlags) override;

 protected:
  virtual void StartStreaming() = 0;
  virtual void StopStreaming() = 0;
  // Target lies within the duration; FSegmentStart is already set.
  virtual HRESULT SeekSource(int64_t Target) = 0;

  std::mutex FSourceLock;
  int64_t FDuration = 0;
  int64_t FSegmentStart = 0;
  int64_t FStopPosition = -1;
};

// A queue of stream items in front of an output pin, delivered by a thread
// of its own.
class ThxOutputQueue {
 public:
  ThxOutputQueue(IhxPinPtr Out, size_t MaxItems);
  ~ThxOutputQueue();

  void Start();
  // Ends the thread (the items left are dropped).
  void Stop();
  // Blocks while full; false when the queue was flushed or stopped meanwhile.
  bool Push(ThxGraphSamplePtr Sample);
  void PushEndOfStream();
  void PushNewSegment(int64_t Start, int64_t Stop);
  // Drops what waits and ends a blocked Push; Resume lets items in again.
  void Flush();
  void Resume();

 private:
  struct TItem {
    int Kind;  // 0 sample, 1 end of stream, 2 new segment
    ThxGraphSamplePtr Sample;
    int64_t Start = 0, Stop = 0;
  };
  bool PushItem(TItem Item);
  void Loop();

  IhxPinPtr FOut;
  size_t FMaxItems;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TItem> FItems;
  bool FFlushing = false;
  bool FQuit = false;
  bool FDelivering = false;
  std::thread FThread;
};

}  // namespace zv
