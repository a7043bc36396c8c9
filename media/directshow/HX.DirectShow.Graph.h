// The filter graph of the graph player, shaped as DirectShow's: filters of
// the filter base joined by their pins, built by rendering a pin with the
// filters of a registry tried by merit, and driven through the usual
// control interfaces: media control (states 0/1/2, S_FALSE while a change
// is still pending), seeking in 100-ns units, basic audio and video, frame
// step, and an event queue (EC_* codes) that posts a message to the
// owner's message handle, delivered on the main thread.
//
// A graph object offers its interfaces by inheritance: callers ask with
// QueryGraph<T> (a dynamic cast), as they would QueryInterface, so a
// scripted graph of the tests offers only what it implements.
//
// Guarantees:
// - Filter names are unique in a graph: a repeated name gets " 0001",
//   " 0002" ... appended and AddFilter answers VFW_S_DUPLICATE_NAME.
// - Render tries the unconnected input pins of the graph's own filters
//   first, then the registry's filters in descending merit; a filter added
//   for a connection that then fails is removed again.
// - One EC_COMPLETE is queued when every renderer has reached its end.
// - A state change runs from the renderers upstream, the source last; Stop
//   returns once every streaming thread has ended.
//
// Locks: FLock (filters, state, clock) is taken before any filter's lock;
// FEventLock (the event queue and its notify target) is innermost and is
// taken by filters on their streaming threads. The graph never holds FLock
// while it waits for a streaming thread that could need it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.DirectShow.Filter.Base.h"
#include "HX.MsgHandler.h"

namespace zv {

// ---- Types and codes -----------------------------------------------------------

// Major types, subtypes and format types of the graph's media types.
extern const TGUID MEDIATYPE_Video;
extern const TGUID MEDIATYPE_Audio;
extern const TGUID MEDIATYPE_Stream;
extern const TGUID MEDIATYPE_AUXLine21Data;
// Compressed streams of the FFmpeg filters: the owning object of the type is
// the stream's AVCodecParameters (see HX.DirectShow.FFmpegFilters.h).
extern const TGUID MEDIASUBTYPE_FFmpegStream;
extern const TGUID MEDIASUBTYPE_RGB32;
extern const TGUID MEDIASUBTYPE_PCM;
extern const TGUID FORMAT_VideoInfo;
extern const TGUID FORMAT_WaveFormatEx;
extern const TGUID TIME_FORMAT_MEDIA_TIME;

// The format block of FORMAT_VideoInfo: the frame size and its duration.
struct ThxVideoInfo {
  int32_t Width = 0;
  int32_t Height = 0;
  int64_t AvgTimePerFrame = 0;
};
// The format block of FORMAT_WaveFormatEx: 16-bit interleaved PCM.
struct ThxWaveFormat {
  uint32_t SamplesPerSec = 0;
  uint16_t Channels = 0;
  uint16_t BitsPerSample = 16;
};
ThxAMMediaType VideoRGB32Type(int32_t Width, int32_t Height, int64_t AvgTimePerFrame);
ThxAMMediaType AudioPCMType(uint32_t SamplesPerSec, uint16_t Channels);
bool ReadVideoInfo(const ThxAMMediaType& Type, ThxVideoInfo& Info);
bool ReadWaveFormat(const ThxAMMediaType& Type, ThxWaveFormat& Format);

// Event codes.
constexpr int32_t EC_COMPLETE = 0x01;
constexpr int32_t EC_USERABORT = 0x02;
constexpr int32_t EC_ERRORABORT = 0x03;
constexpr int32_t EC_VIDEO_SIZE_CHANGED = 0x0A;
constexpr int32_t EC_PAUSED = 0x0E;
constexpr int32_t EC_DISPLAY_CHANGED = 0x16;
constexpr int32_t EC_STEP_COMPLETE = 0x24;
constexpr int32_t EC_VMR_RENDERDEVICE_SET = 0x53;
constexpr int32_t EC_DVD_DOMAIN_CHANGE = 0x101;
constexpr int32_t EC_DVD_VALID_UOPS_CHANGE = 0x108;
constexpr int32_t EC_DVD_ERROR = 0x10C;
constexpr int32_t EC_DVD_CURRENT_HMSF_TIME = 0x11A;

// Seeking flags.
constexpr uint32_t AM_SEEKING_NoPositioning = 0;
constexpr uint32_t AM_SEEKING_AbsolutePositioning = 1;

// Merits of the registry.
constexpr uint32_t MERIT_PREFERRED = 0x800000;
constexpr uint32_t MERIT_NORMAL = 0x600000;
constexpr uint32_t MERIT_UNLIKELY = 0x400000;
constexpr uint32_t MERIT_DO_NOT_USE = 0x200000;

// ---- Interfaces ------------------------------------------------------------------

template <class T, class From>
std::shared_ptr<T> QueryGraph(const std::shared_ptr<From>& Object) {
  return std::dynamic_pointer_cast<T>(Object);
}

class IhxFileSourceFilter {
 public:
  virtual ~IhxFileSourceFilter() = default;
  // Type may be null.
  virtual HRESULT Load(const std::u16string& FileName, const ThxAMMediaType* Type) = 0;
};

class IhxMediaControl {
 public:
  virtual ~IhxMediaControl() = default;
  virtual HRESULT Run() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;
  // VFW_S_STATE_INTERMEDIATE when the change has not finished in TimeOutMs.
  virtual HRESULT GetState(uint32_t TimeOutMs, int32_t& State) = 0;
};

class IhxMediaSeeking {
 public:
  virtual ~IhxMediaSeeking() = default;
  virtual HRESULT SetTimeFormat(const TGUID& Format) = 0;
  virtual HRESULT GetDuration(int64_t& Duration) = 0;
  virtual HRESULT GetCurrentPosition(int64_t& Position) = 0;
  virtual HRESULT GetStopPosition(int64_t& Position) = 0;
  // Either pointer may be null (with its flags NoPositioning).
  virtual HRESULT SetPositions(int64_t* Current, uint32_t CurrentFlags, int64_t* Stop, uint32_t StopFlags) = 0;
};

class IhxBasicAudio {
 public:
  virtual ~IhxBasicAudio() = default;
  // Hundredths of a decibel, -10000..0.
  virtual HRESULT put_Volume(int32_t Volume) = 0;
  virtual HRESULT get_Volume(int32_t& Volume) = 0;
};

class IhxBasicVideo2 {
 public:
  virtual ~IhxBasicVideo2() = default;
  virtual HRESULT GetVideoSize(int32_t& Width, int32_t& Height) = 0;
};

class IhxVideoWindow {
 public:
  virtual ~IhxVideoWindow() = default;
  virtual HRESULT put_Visible(bool Visible) = 0;
};

class IhxVideoFrameStep {
 public:
  virtual ~IhxVideoFrameStep() = default;
  virtual HRESULT Step(uint32_t Frames) = 0;
  virtual HRESULT CanStep() = 0;
  virtual HRESULT CancelStep() = 0;
};

class IhxMediaEventEx {
 public:
  virtual ~IhxMediaEventEx() = default;
  // E_ABORT when no event came in TimeOutMs.
  virtual HRESULT GetEvent(int32_t& Code, intptr_t& Param1, intptr_t& Param2, uint32_t TimeOutMs) = 0;
  virtual HRESULT FreeEventParams(int32_t Code, intptr_t Param1, intptr_t Param2) = 0;
  // Each queued event posts Msg (wParam 0, lParam Param) to Handle while the
  // notify flags are 0.
  virtual HRESULT SetNotifyWindow(IhxMsgHandlePtr Handle, int64_t Msg, int64_t Param) = 0;
  // 1: no notifications.
  virtual HRESULT SetNotifyFlags(int32_t Flags) = 0;
};

// How a filter hands an event to its graph (from any thread).
class IhxMediaEventSink {
 public:
  virtual ~IhxMediaEventSink() = default;
  virtual HRESULT Notify(int32_t Code, intptr_t Param1, intptr_t Param2) = 0;
};

class IhxGraphBuilder : public IhxFilterGraph {
 public:
  virtual HRESULT AddFilter(const IhxBaseFilterPtr& Filter, const std::u16string& Name) = 0;
  virtual HRESULT RemoveFilter(const IhxBaseFilterPtr& Filter) = 0;
  // In the order they were added.
  virtual std::vector<IhxBaseFilterPtr> EnumFilters() = 0;
  virtual HRESULT FindFilterByName(const std::u16string& Name, IhxBaseFilterPtr& Filter) = 0;
  // A source filter for the file, from the registry's sources by merit,
  // added under Name.
  virtual HRESULT AddSourceFilter(const std::u16string& FileName, const std::u16string& Name,
                                  IhxBaseFilterPtr& Filter) = 0;
  virtual HRESULT Connect(const IhxPinPtr& Out, const IhxPinPtr& In) = 0;
  virtual HRESULT Render(const IhxPinPtr& Out) = 0;
  // A filter of the registry by class id, not yet in a graph.
  virtual HRESULT CreateFilter(const TGUID& CLSID, IhxBaseFilterPtr& Filter) = 0;
};
using IhxGraphBuilderPtr = std::shared_ptr<IhxGraphBuilder>;

// ---- Registry --------------------------------------------------------------------

// One filter kind the graph can make: sources answer whether they read a
// file; the others are tried by connecting.
struct ThxFilterRegistration {
  std::u16string Name;
  TGUID CLSID;
  uint32_t Merit = MERIT_NORMAL;
  std::function<IhxBaseFilterPtr()> Create;
  // Sources only: true when the filter reads the file.
  std::function<bool(const std::u16string& FileName)> ReadsFile;
};

class ThxFilterRegistry {
 public:
  void Register(ThxFilterRegistration Entry);
  void Unregister(const TGUID& CLSID);
  // Non-source entries by descending merit (MERIT_DO_NOT_USE and below
  // left out), in registration order within one merit.
  std::vector<ThxFilterRegistration> Transforms() const;
  std::vector<ThxFilterRegistration> Sources() const;
  bool Find(const TGUID& CLSID, ThxFilterRegistration& Entry) const;

 private:
  mutable std::mutex FLock;
  std::vector<ThxFilterRegistration> FEntries;
};
using ThxFilterRegistryPtr = std::shared_ptr<ThxFilterRegistry>;

// The process's registry: the media start-up fills it with the FFmpeg and
// MIDI filters; the DVD layer adds its navigator and state object.
ThxFilterRegistryPtr GlobalFilterRegistry();

// ---- The graph -------------------------------------------------------------------

// The stream clock of a graph, in 100-ns units of the steady clock.
class ThxGraphClock : public IhxReferenceClock {
 public:
  int64_t Now() const;
};
using ThxGraphClockPtr = std::shared_ptr<ThxGraphClock>;

class ThxFilterGraph : public IhxGraphBuilder,
                       public IhxMediaControl,
                       public IhxMediaSeeking,
                       public IhxBasicAudio,
                       public IhxBasicVideo2,
                       public IhxVideoFrameStep,
                       public IhxMediaEventEx,
                       public IhxMediaEventSink,
                       public std::enable_shared_from_this<ThxFilterGraph> {
 public:
  explicit ThxFilterGraph(ThxFilterRegistryPtr Registry = GlobalFilterRegistry());
  ~ThxFilterGraph() override;

  // IhxGraphBuilder.
  HRESULT AddFilter(const IhxBaseFilterPtr& Filter, const std::u16string& Name) override;
  HRESULT RemoveFilter(const IhxBaseFilterPtr& Filter) override;
  std::vector<IhxBaseFilterPtr> EnumFilters() override;
  HRESULT FindFilterByName(const std::u16string& Name, IhxBaseFilterPtr& Filter) override;
  HRESULT AddSourceFilter(const std::u16string& FileName, const std::u16string& Name,
                          IhxBaseFilterPtr& Filter) override;
  HRESULT Connect(const IhxPinPtr& Out, const IhxPinPtr& In) override;
  HRESULT Render(const IhxPinPtr& Out) override;
  HRESULT CreateFilter(const TGUID& CLSID, IhxBaseFilterPtr& Filter) override;

  // IhxMediaControl.
  HRESULT Run() override;
  HRESULT Pause() override;
  HRESULT Stop() override;
  HRESULT GetState(uint32_t TimeOutMs, int32_t& State) override;

  // IhxMediaSeeking.
  HRESULT SetTimeFormat(const TGUID& Format) override;
  HRESULT GetDuration(int64_t& Duration) override;
  HRESULT GetCurrentPosition(int64_t& Position) override;
  HRESULT GetStopPosition(int64_t& Position) override;
  HRESULT SetPositions(int64_t* Current, uint32_t CurrentFlags, int64_t* Stop, uint32_t StopFlags) override;

  // IhxBasicAudio (the audio renderers'), IhxBasicVideo2 (the video
  // renderer's).
  HRESULT put_Volume(int32_t Volume) override;
  HRESULT get_Volume(int32_t& Volume) override;
  HRESULT GetVideoSize(int32_t& Width, int32_t& Height) override;

  // IhxVideoFrameStep.
  HRESULT Step(uint32_t Frames) override;
  HRESULT CanStep() override;
  HRESULT CancelStep() override;

  // IhxMediaEventEx.
  HRESULT GetEvent(int32_t& Code, intptr_t& Param1, intptr_t& Param2, uint32_t TimeOutMs) override;
  HRESULT FreeEventParams(int32_t, intptr_t, intptr_t) override { return S_OK; }
  HRESULT SetNotifyWindow(IhxMsgHandlePtr Handle, int64_t Msg, int64_t Param) override;
  HRESULT SetNotifyFlags(int32_t Flags) override;

  // IhxMediaEventSink: EC_COMPLETE of a renderer is counted, the graph's
  // own goes out when every renderer has sent one.
  HRESULT Notify(int32_t Code, intptr_t Param1, intptr_t Param2) override;

  const ThxGraphClockPtr& Clock() const { return FClock; }

 private:
  HRESULT ConnectDirect(const IhxPinPtr& Out, const IhxPinPtr& In);
  // Renders the new filter's unconnected outputs; S_OK, a partial code or
  // a failure.
  HRESULT RenderOutputs(const IhxBaseFilterPtr& Filter, int Depth);
  HRESULT RenderPin(const IhxPinPtr& Out, int Depth);
  bool HasFilter(const IhxBaseFilterPtr& Filter);
  std::vector<IhxBaseFilterPtr> RenderersFirst();
  std::shared_ptr<IhxMediaSeeking> SeekingFilter();
  int RendererCount();
  HRESULT ChangeState(ThxDSFilterState Target);
  void QueueEvent(int32_t Code, intptr_t Param1, intptr_t Param2);

  ThxFilterRegistryPtr FRegistry;
  ThxGraphClockPtr FClock;
  std::recursive_mutex FLock;
  std::vector<IhxBaseFilterPtr> FFilters;
  ThxDSFilterState FState = State_Stopped;
  // Stream time while paused or stopped, and the clock time of stream time
  // 0 while running.
  int64_t FStreamTime = 0;
  int64_t FStartTime = 0;
  // Renderers with a connected input, counted when the graph leaves Stopped
  // (streaming threads read it for EC_COMPLETE without the graph lock).
  std::atomic<int> FRenderers{1};
  int FCompleteCount = 0;
  bool FCompleteSent = false;

  std::mutex FEventLock;
  std::condition_variable FEventAdded;
  struct TEvent {
    int32_t Code;
    intptr_t Param1, Param2;
  };
  std::deque<TEvent> FEvents;
  IhxMsgHandlePtr FNotifyHandle;
  int64_t FNotifyMsg = 0;
  int64_t FNotifyParam = 0;
  int32_t FNotifyFlags = 0;
};
using ThxFilterGraphPtr = std::shared_ptr<ThxFilterGraph>;

// The graph of a filter (null outside a graph).
IhxFilterGraph* FilterGraphOf(ThxBaseFilter& Filter);

}  // namespace zv
