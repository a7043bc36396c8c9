// The system's own minimal filter framework, shaped as DirectShow's: a
// filter with pins, the media-type list a pin accepts, and the two
// enumerators (pins of a filter, types of a pin), as reference-counted C++
// objects (shared_ptr). The V4L2 capture player builds its sink with it, a
// filter "Capture Renderer" with one input pin "In" that hands every
// received sample to the player's callback; its capture source is a filter
// of this framework too, and a graph player can build on it.
//
// Guarantees:
// - Only the DirectShow result codes below are returned.
// - A sink's filter is passive: it keeps a state and has no thread; samples
//   arrive on the upstream filter's thread and are only lent to the
//   callback for the call.
// - Types and connections carry versions; an enumerator made before a
//   change answers VFW_E_ENUM_OUT_OF_SYNC until it is reset.
// - After DisconnectCallBack returns no sample reaches the owner (a call in
//   progress is waited for).
//
// Locks: each filter has a re-entrant lock with a waiting time
// (ThxFilterMonitor: pins, state, name, graph; a pin takes it around
// connecting, disconnecting and reading the connection type), each pin a re-entrant lock (its types, version and
// flushing flag), and a pin's callback lock is innermost. Order: filter,
// then pin, then callback; a pin never takes its peer's locks while it
// holds its own filter's, except through the peer's ReceiveConnection,
// whose filter is another one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HX.Strings.h"

namespace zv {

using HRESULT = int32_t;

// The result codes.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = int32_t(0x80004001u);
constexpr HRESULT E_NOINTERFACE = int32_t(0x80004002u);
constexpr HRESULT E_POINTER = int32_t(0x80004003u);
constexpr HRESULT E_ABORT = int32_t(0x80004004u);
constexpr HRESULT E_FAIL = int32_t(0x80004005u);
constexpr HRESULT E_UNEXPECTED = int32_t(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = int32_t(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = int32_t(0x80070057u);
constexpr HRESULT VFW_S_STATE_INTERMEDIATE = 0x00040237;
constexpr HRESULT VFW_S_NOPREVIEWPIN = 0x0004027E;
constexpr HRESULT VFW_S_DUPLICATE_NAME = 0x0004022D;
constexpr HRESULT VFW_S_PARTIAL_RENDER = 0x00040242;
constexpr HRESULT VFW_S_VIDEO_NOT_RENDERED = 0x00040257;
constexpr HRESULT VFW_S_AUDIO_NOT_RENDERED = 0x00040258;
constexpr HRESULT VFW_E_CANNOT_RENDER = int32_t(0x80040218u);
constexpr HRESULT VFW_E_WRONG_STATE = int32_t(0x80040227u);
constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = int32_t(0x80040240u);
constexpr HRESULT VFW_E_DVD_GRAPHNOTREADY = int32_t(0x80040279u);
constexpr HRESULT VFW_E_ENUM_OUT_OF_SYNC = int32_t(0x80040203u);
constexpr HRESULT VFW_E_ALREADY_CONNECTED = int32_t(0x80040204u);
constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = int32_t(0x80040207u);
constexpr HRESULT VFW_E_INVALID_DIRECTION = int32_t(0x80040208u);
constexpr HRESULT VFW_E_NOT_CONNECTED = int32_t(0x80040209u);
constexpr HRESULT VFW_E_NO_ALLOCATOR = int32_t(0x8004020Au);
constexpr HRESULT VFW_E_NOT_FOUND = int32_t(0x80040216u);
constexpr HRESULT VFW_E_CANNOT_CONNECT = int32_t(0x80040217u);
constexpr HRESULT VFW_E_NOT_STOPPED = int32_t(0x80040224u);
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = int32_t(0x8004022Au);
constexpr HRESULT VFW_E_CIRCULAR_GRAPH = int32_t(0x80040231u);
constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = int32_t(0x80040249u);
inline bool Succeeded(HRESULT R) { return R >= 0; }

constexpr TGUID GUID_NULL{};

// A media type: major type, subtype, format type and the format block
// (its size is the block's); the owning object is shared.
struct ThxAMMediaType {
  TGUID majortype;
  TGUID subtype;
  bool bFixedSizeSamples = false;
  bool bTemporalCompression = false;
  uint32_t lSampleSize = 0;
  TGUID formattype;
  std::shared_ptr<void> pUnk;
  std::vector<uint8_t> pbFormat;
};
using ThxAMMediaTypePtr = std::unique_ptr<ThxAMMediaType>;

// Frees the format block and lets go of the owning object.
void FreeMediaType(ThxAMMediaType& Type);
// Frees Dst's contents and copies Src in; E_OUTOFMEMORY when the block
// cannot be copied.
HRESULT CopyMediaType(ThxAMMediaType& Dst, const ThxAMMediaType& Src);
// A new record holding a copy; null when it cannot be made.
ThxAMMediaTypePtr CreateMediaType(const ThxAMMediaType& Src);
// Equal or GUID_NULL on either side, for the major, sub and format type:
// S_OK, else VFW_E_TYPE_NOT_ACCEPTED.
HRESULT MatchMediaTypes(const ThxAMMediaType& A, const ThxAMMediaType& B);

// Owns its records; identity is the three type GUIDs.
class ThxMediaTypeList {
 public:
  size_t Count() const { return FItems.size(); }
  const ThxAMMediaType& operator[](size_t Index) const { return *FItems.at(Index); }
  // Stores a copy.
  void Add(const ThxAMMediaType& Type);
  int IndexOf(const ThxAMMediaType& Type) const;
  bool Contains(const ThxAMMediaType& Type) const { return IndexOf(Type) >= 0; }
  bool Remove(const ThxAMMediaType& Type);
  void Clear() { FItems.clear(); }

 private:
  std::vector<ThxAMMediaTypePtr> FItems;
};

// One buffer of samples lent to a pin.
class IhxMediaSample {
 public:
  virtual ~IhxMediaSample() = default;
  virtual HRESULT GetPointer(uint8_t** Buffer) = 0;
  virtual int32_t GetActualDataLength() = 0;
  // Start and stop in 100-ns units; VFW_E_SAMPLE_TIME_NOT_SET without one.
  virtual HRESULT GetTime(int64_t* Start, int64_t* End) = 0;
};

class IhxFilterGraph {
 public:
  virtual ~IhxFilterGraph() = default;
};

class IhxReferenceClock {
 public:
  virtual ~IhxReferenceClock() = default;
};
using IhxReferenceClockPtr = std::shared_ptr<IhxReferenceClock>;

enum ThxPinDirection : int32_t { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum ThxDSFilterState : int32_t { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

class ThxBaseFilter;
class ThxBasePin;
using IhxBaseFilterPtr = std::shared_ptr<ThxBaseFilter>;
using IhxPinPtr = std::shared_ptr<ThxBasePin>;

struct ThxPinInfo {
  IhxBaseFilterPtr pFilter;
  ThxPinDirection dir = PINDIR_INPUT;
  std::u16string achName;  // at most 127 characters
};

struct ThxFilterInfo {
  std::u16string achName;  // at most 127 characters
  IhxFilterGraph* pGraph = nullptr;
};

using ThxReceiveCallBack = std::function<void(IhxMediaSample& Sample)>;

class ThxBaseEnumMediaTypes {
 public:
  ThxBaseEnumMediaTypes(IhxPinPtr Pin, int64_t Version, size_t Position = 0);
  // Fetched may be null only for a Count of 1.
  HRESULT Next(uint32_t Count, ThxAMMediaTypePtr* Out, uint32_t* Fetched);
  HRESULT Skip(uint32_t Count);
  HRESULT Reset();
  HRESULT Clone(std::shared_ptr<ThxBaseEnumMediaTypes>& Out);

 private:
  bool InSync() const;
  size_t FPosition;
  IhxPinPtr FPin;
  int64_t FVersion;
};

class ThxBaseEnumPins {
 public:
  ThxBaseEnumPins(IhxBaseFilterPtr Filter, int64_t Version, size_t Position = 0);
  HRESULT Next(uint32_t Count, IhxPinPtr* Out, uint32_t* Fetched);
  HRESULT Skip(uint32_t Count);
  HRESULT Reset();
  HRESULT Clone(std::shared_ptr<ThxBaseEnumPins>& Out);

 private:
  bool InSync() const;
  size_t FPosition;
  IhxBaseFilterPtr FFilter;
  int64_t FVersion;
};

class ThxBasePin : public std::enable_shared_from_this<ThxBasePin> {
 public:
  // Registers itself with the filter.
  static IhxPinPtr Create(ThxBaseFilter* Filter, const std::u16string& PinName, ThxPinDirection Dir,
                          ThxReceiveCallBack ReceiveCallBack);
  ThxBasePin(ThxBaseFilter* Filter, std::u16string PinName, ThxPinDirection Dir, ThxReceiveCallBack CallBack);
  virtual ~ThxBasePin() = default;

  HRESULT AddMediaType(const ThxAMMediaType& Type);
  HRESULT RemMediaType(const ThxAMMediaType& Type);
  void DisconnectCallBack();
  int64_t MediaTypeVersion();
  // The list as enumerated: the connection type alone while connected.
  std::vector<ThxAMMediaTypePtr> MediaTypesForEnum();

  // IPin.
  HRESULT Connect(const IhxPinPtr& ReceivePin, const ThxAMMediaType* Type);
  HRESULT ReceiveConnection(const IhxPinPtr& Connector, const ThxAMMediaType& Type);
  HRESULT Disconnect();
  HRESULT ConnectedTo(IhxPinPtr& Pin);
  HRESULT ConnectionMediaType(ThxAMMediaType& Type);
  HRESULT QueryPinInfo(ThxPinInfo& Info);
  HRESULT QueryDirection(ThxPinDirection& Dir);
  HRESULT QueryId(std::u16string* Id);
  HRESULT QueryAccept(const ThxAMMediaType& Type);
  HRESULT EnumMediaTypes(std::shared_ptr<ThxBaseEnumMediaTypes>& Out);
  HRESULT QueryInternalConnections(std::vector<IhxPinPtr>& Pins);
  HRESULT EndOfStream() { return S_OK; }
  HRESULT NewSegment(int64_t, int64_t, double) { return S_OK; }
  HRESULT BeginFlush();
  HRESULT EndFlush();

  // IMemInputPin.
  HRESULT GetAllocator(std::shared_ptr<void>& Allocator);
  HRESULT NotifyAllocator(const std::shared_ptr<void>&, bool) { return S_OK; }
  HRESULT GetAllocatorRequirements() { return E_NOTIMPL; }
  HRESULT Receive(IhxMediaSample* Sample);
  HRESULT ReceiveMultiple(IhxMediaSample* const* Samples, int32_t Count, int32_t* Processed);
  HRESULT ReceiveCanBlock() { return S_FALSE; }

  ThxBaseFilter* Filter() const { return FFilter; }
  const std::u16string& PinName() const { return FPinName; }
  ThxPinDirection Direction() const { return FPinDirection; }

 private:
  HRESULT CheckMediaType(const ThxAMMediaType* Type);
  HRESULT CircularCheck(const IhxPinPtr& Other);
  HRESULT AttemptConnection(const IhxPinPtr& ReceivePin, const ThxAMMediaType& Type);
  HRESULT TryTypes(const IhxPinPtr& ReceivePin, const ThxAMMediaType* Partial,
                   const std::vector<ThxAMMediaTypePtr>& Types);
  void BreakConnection();
  // The peer lets go of this pin when its own filter goes.
  void ReleasePeer(const ThxBasePin* Peer);
  // Called by the filter's destructor: both ends of the connection let go
  // and the pin no longer reaches the filter.
  void FilterGone();
  friend class ThxBaseFilter;

  ThxBaseFilter* FFilter;
  ThxMediaTypeList FMediaTypes;
  std::u16string FPinName;
  ThxPinDirection FPinDirection;
  IhxPinPtr FConnectedPin;
  ThxAMMediaTypePtr FPinMediaType;
  int64_t FMediaTypeVersion = 0;
  bool FFlushing = false;
  std::recursive_mutex FLock;
  ThxReceiveCallBack FReceieveCallBack;
  std::mutex FReceiveCallBackLock;
};

// The filter's re-entrant lock with a waiting time: a mutex and a condition
// (the standard timed mutexes wait through calls the thread checkers do
// not follow). Lockable, for the standard guards.
class ThxFilterMonitor {
 public:
  void lock();
  void unlock();
  // False when another thread still holds it after TimeOutMs.
  bool TryLockFor(uint32_t TimeOutMs);

 private:
  std::mutex FLock;
  std::condition_variable FFree;
  std::thread::id FOwner;
  int FDepth = 0;
};

class ThxBaseFilter : public std::enable_shared_from_this<ThxBaseFilter> {
 public:
  ThxBaseFilter(std::u16string Name, const TGUID& CLSID);
  // Connected pins hold each other: a filter freed with its pins still
  // connected takes the connections apart, so neither pin is left in a
  // cycle and a peer no longer reaches this filter through them.
  virtual ~ThxBaseFilter();

  IhxPinPtr AddPin(const std::u16string& PinName, ThxPinDirection Dir, ThxReceiveCallBack ReceiveCallBack);
  void AddPin(const IhxPinPtr& Pin);

  HRESULT GetClassID(TGUID& ClassID) const;
  virtual HRESULT Stop();
  virtual HRESULT Pause();
  virtual HRESULT Run(int64_t StartTime);
  HRESULT GetState(uint32_t TimeOutMs, ThxDSFilterState& State);
  HRESULT SetSyncSource(const IhxReferenceClockPtr& Clock);
  HRESULT GetSyncSource(IhxReferenceClockPtr& Clock);
  HRESULT EnumPins(std::shared_ptr<ThxBaseEnumPins>& Out);
  HRESULT FindPin(const std::u16string& Id, IhxPinPtr& Pin);
  HRESULT QueryFilterInfo(ThxFilterInfo& Info);
  HRESULT JoinFilterGraph(IhxFilterGraph* Graph, const std::u16string* Name);
  HRESULT QueryVendorInfo(std::u16string*) { return E_NOTIMPL; }

  int64_t PinVersion();
  std::vector<IhxPinPtr> Pins();
  ThxDSFilterState State();
  ThxFilterMonitor& FilterLock() { return FLock; }

 protected:
  void SetState(ThxDSFilterState Value);

 private:
  ThxFilterMonitor FLock;
  IhxFilterGraph* FGraph = nullptr;
  TGUID FCLSID;
  std::u16string FFilterName;
  ThxDSFilterState FState = State_Stopped;
  std::vector<IhxPinPtr> FPins;
  int64_t FPinVersion = 0;
  IhxReferenceClockPtr FClock;
};

}  // namespace zv
