// The filter framework: media types, pins, filters and enumerators.
#include "HX.DirectShow.Filter.Base.h"

#include <chrono>
#include <new>

namespace zv {
namespace {

constexpr size_t kMaxName = 127;

// Names in the info structures are limited to 127 UTF-16 units; FindPin and QueryId use the full
// name.
std::u16string Cut(const std::u16string& Name) { return Name.substr(0, kMaxName); }

// Format blocks are not compared, so two types that differ only in pbFormat count as one entry in
// a type list.
bool SameType(const ThxAMMediaType& A, const ThxAMMediaType& B) {
  return A.majortype == B.majortype && A.subtype == B.subtype && A.formattype == B.formattype;
}

// A missing type or any GUID_NULL makes Connect search through the pins' type lists instead of
// trying the type as given.
bool Partial(const ThxAMMediaType* Type) {
  return !Type || Type->majortype == GUID_NULL || Type->subtype == GUID_NULL || Type->formattype == GUID_NULL;
}

using FilterGuard = std::lock_guard<ThxFilterMonitor>;

}  // namespace

// ---- Media types ----------------------------------------------------------

void FreeMediaType(ThxAMMediaType& Type) {
  // clear() alone would keep the buffer's capacity; the GUIDs and other fields are left as they
  // are.
  Type.pbFormat.clear();
  Type.pbFormat.shrink_to_fit();
  Type.pUnk.reset();
}

HRESULT CopyMediaType(ThxAMMediaType& Dst, const ThxAMMediaType& Src) {
  // Copying onto itself must stop here, since freeing Dst would empty Src too.
  if (&Dst == &Src) return S_OK;
  FreeMediaType(Dst);
  try {
    Dst = Src;
  } catch (const std::bad_alloc&) {
    // A failed copy leaves no half-filled format block behind.
    FreeMediaType(Dst);
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

ThxAMMediaTypePtr CreateMediaType(const ThxAMMediaType& Src) {
  auto type = std::make_unique<ThxAMMediaType>();
  if (CopyMediaType(*type, Src) != S_OK) return nullptr;
  return type;
}

HRESULT MatchMediaTypes(const ThxAMMediaType& A, const ThxAMMediaType& B) {
  // GUID_NULL on either side matches anything, unlike SameType, which wants equal GUIDs. A video
  // type with a null subtype therefore matches a video type of any subtype, if the formats match
  // too.
  auto match = [](const TGUID& X, const TGUID& Y) { return X == Y || X == GUID_NULL || Y == GUID_NULL; };
  return match(A.majortype, B.majortype) && match(A.subtype, B.subtype) && match(A.formattype, B.formattype)
             ? S_OK
             : VFW_E_TYPE_NOT_ACCEPTED;
}

void ThxMediaTypeList::Add(const ThxAMMediaType& Type) {
  if (ThxAMMediaTypePtr copy = CreateMediaType(Type)) FItems.push_back(std::move(copy));
}

int ThxMediaTypeList::IndexOf(const ThxAMMediaType& Type) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameType(*FItems[i], Type)) return int(i);
  return -1;
}

bool ThxMediaTypeList::Remove(const ThxAMMediaType& Type) {
  const int index = IndexOf(Type);
  if (index < 0) return false;
  FItems.erase(FItems.begin() + index);
  return true;
}

// ---- Pins -----------------------------------------------------------------

ThxBasePin::ThxBasePin(ThxBaseFilter* Filter, std::u16string PinName, ThxPinDirection Dir, ThxReceiveCallBack CallBack)
    : FFilter(Filter), FPinName(std::move(PinName)), FPinDirection(Dir), FReceieveCallBack(std::move(CallBack)) {}

// The pin is added only once a shared pointer owns it, because the filter stores that pointer. The
// filter keeps its pins alive, while a pin knows its filter by a plain pointer that FilterGone
// clears.
IhxPinPtr ThxBasePin::Create(ThxBaseFilter* Filter, const std::u16string& PinName, ThxPinDirection Dir,
                             ThxReceiveCallBack ReceiveCallBack) {
  auto pin = std::make_shared<ThxBasePin>(Filter, PinName, Dir, std::move(ReceiveCallBack));
  if (Filter) Filter->AddPin(pin);
  return pin;
}

HRESULT ThxBasePin::AddMediaType(const ThxAMMediaType& Type) {
  std::lock_guard guard(FLock);
  // A duplicate leaves the version alone, so running enumerators stay valid; a real change puts
  // them out of sync.
  if (FMediaTypes.Contains(Type)) return S_FALSE;
  FMediaTypes.Add(Type);
  ++FMediaTypeVersion;
  return S_OK;
}

HRESULT ThxBasePin::RemMediaType(const ThxAMMediaType& Type) {
  std::lock_guard guard(FLock);
  if (!FMediaTypes.Remove(Type)) return S_FALSE;
  ++FMediaTypeVersion;
  return S_OK;
}

void ThxBasePin::DisconnectCallBack() {
  // Receive holds this lock while it runs the callback, so this waits for a call in progress on
  // another thread, and no call follows once it returns.
  std::lock_guard guard(FReceiveCallBackLock);
  FReceieveCallBack = nullptr;
}

int64_t ThxBasePin::MediaTypeVersion() {
  std::lock_guard guard(FLock);
  return FMediaTypeVersion;
}

std::vector<ThxAMMediaTypePtr> ThxBasePin::MediaTypesForEnum() {
  std::vector<ThxAMMediaTypePtr> types;
  std::lock_guard guard(FLock);
  // A connected pin offers just the type of its connection; the full list is offered only while it
  // is unconnected. Callers get copies, so they can use them without the lock.
  if (FPinMediaType) {
    if (ThxAMMediaTypePtr t = CreateMediaType(*FPinMediaType)) types.push_back(std::move(t));
    return types;
  }
  for (size_t i = 0; i < FMediaTypes.Count(); ++i)
    if (ThxAMMediaTypePtr t = CreateMediaType(FMediaTypes[i])) types.push_back(std::move(t));
  return types;
}

HRESULT ThxBasePin::CheckMediaType(const ThxAMMediaType* Type) {
  if (!Type) return VFW_E_TYPE_NOT_ACCEPTED;
  std::lock_guard guard(FLock);
  // Entries with GUID_NULL act as wildcards here, and a pin with an empty list accepts nothing.
  for (size_t i = 0; i < FMediaTypes.Count(); ++i)
    if (MatchMediaTypes(*Type, FMediaTypes[i]) == S_OK) return S_OK;
  return VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT ThxBasePin::CircularCheck(const IhxPinPtr& Other) {
  ThxPinInfo info;
  // When either side has no filter there is nothing to compare, and the check passes.
  if (!Other || Other->QueryPinInfo(info) != S_OK || !info.pFilter || !FFilter) return S_OK;
  TGUID theirs, ours;
  info.pFilter->GetClassID(theirs);
  FFilter->GetClassID(ours);
  // Filters are compared by class id, not by object.
  return theirs == ours ? VFW_E_CIRCULAR_GRAPH : S_OK;
}

// Clears this pin's side only. The version moves only when a type was set, since that is when
// MediaTypesForEnum changes its answer.
void ThxBasePin::BreakConnection() {
  std::lock_guard guard(FLock);
  FConnectedPin.reset();
  if (FPinMediaType) {
    FPinMediaType.reset();
    ++FMediaTypeVersion;
  }
}

void ThxBasePin::ReleasePeer(const ThxBasePin* Peer) {
  std::lock_guard guard(FLock);
  // Only a connection to the pin that is going away is dropped; one made to another pin meanwhile
  // stays.
  if (FConnectedPin.get() != Peer) return;
  FConnectedPin.reset();
  if (FPinMediaType) {
    FPinMediaType.reset();
    ++FMediaTypeVersion;
  }
}

void ThxBasePin::FilterGone() {
  IhxPinPtr peer;
  {
    std::lock_guard guard(FLock);
    // The peer is copied out and called after the lock is released, so the locks of two connected
    // pins are never nested here. Both sides are cleared because connected pins own each other
    // through shared pointers and would otherwise keep each other alive.
    peer = FConnectedPin;
    FFilter = nullptr;
  }
  if (peer) peer->ReleasePeer(this);
  BreakConnection();
}

// Connects with one concrete type: this pin records its side first, then asks the other, and takes
// its own side back if the other refuses.
HRESULT ThxBasePin::AttemptConnection(const IhxPinPtr& ReceivePin, const ThxAMMediaType& Type) {
  ThxPinDirection theirs = PINDIR_INPUT;
  ReceivePin->QueryDirection(theirs);
  if (theirs == FPinDirection) return VFW_E_INVALID_DIRECTION;
  HRESULT hr = CheckMediaType(&Type);
  if (hr != S_OK) {
    BreakConnection();
    return hr;
  }
  {
    std::lock_guard guard(FLock);
    FConnectedPin = ReceivePin;
    FPinMediaType = CreateMediaType(Type);
    ++FMediaTypeVersion;
  }
  // FLock is free by now, so the two pin locks are not held together. shared_from_this needs the
  // pin to be owned by a shared pointer, as Create arranges.
  hr = ReceivePin->ReceiveConnection(shared_from_this(), Type);
  if (hr != S_OK) BreakConnection();
  return hr;
}

HRESULT ThxBasePin::TryTypes(const IhxPinPtr& ReceivePin, const ThxAMMediaType* Type,
                             const std::vector<ThxAMMediaTypePtr>& Types) {
  // A null Type lets every entry be tried. A refused attempt has already been undone by
  // AttemptConnection, so the next entry starts from an unconnected pin.
  for (const ThxAMMediaTypePtr& t : Types)
    if (!Type || MatchMediaTypes(*t, *Type) == S_OK)
      if (AttemptConnection(ReceivePin, *t) == S_OK) return S_OK;
  return VFW_E_NO_ACCEPTABLE_TYPES;
}

// Runs on the output pin and drives both sides; the input pin takes part through
// ReceiveConnection.
HRESULT ThxBasePin::Connect(const IhxPinPtr& ReceivePin, const ThxAMMediaType* Type) {
  if (FPinDirection == PINDIR_INPUT) return E_UNEXPECTED;
  if (!ReceivePin || !FFilter) return E_POINTER;
  if (CircularCheck(ReceivePin) != S_OK) return VFW_E_CIRCULAR_GRAPH;
  // The filter's lock comes before the pin's lock, and it is held through the whole attempt so the
  // state cannot change midway. State() takes it again on the same thread, which the monitor
  // allows.
  FilterGuard guard(FFilter->FilterLock());
  if (FFilter->State() == State_Running) return VFW_E_NOT_STOPPED;
  {
    std::lock_guard pin(FLock);
    if (FConnectedPin) return VFW_E_ALREADY_CONNECTED;
  }
  HRESULT hr;
  if (Partial(Type)) {
    hr = VFW_E_NO_ACCEPTABLE_TYPES;
    std::shared_ptr<ThxBaseEnumMediaTypes> theirs;
    // The receiving pin's types are tried before this pin's own, so its order of preference
    // decides.
    if (ReceivePin->EnumMediaTypes(theirs) == S_OK) hr = TryTypes(ReceivePin, Type, ReceivePin->MediaTypesForEnum());
    if (hr != S_OK) hr = TryTypes(ReceivePin, Type, MediaTypesForEnum());
  } else {
    hr = AttemptConnection(ReceivePin, *Type);
  }
  // Refusals of a full type are reported as one code; others, such as VFW_E_INVALID_DIRECTION,
  // pass through unchanged.
  if (hr == E_FAIL || hr == VFW_E_TYPE_NOT_ACCEPTED || hr == E_INVALIDARG) hr = VFW_E_NO_ACCEPTABLE_TYPES;
  return hr;
}

// The input pin's half of a connection, called from AttemptConnection. It checks and records only
// its own side; the caller has already recorded the other.
HRESULT ThxBasePin::ReceiveConnection(const IhxPinPtr& Connector, const ThxAMMediaType& Type) {
  if (FPinDirection == PINDIR_OUTPUT) return E_UNEXPECTED;
  if (!Connector || !FFilter) return E_POINTER;
  if (CircularCheck(Connector) != S_OK) return VFW_E_CIRCULAR_GRAPH;
  FilterGuard guard(FFilter->FilterLock());
  if (FFilter->State() == State_Running) return VFW_E_NOT_STOPPED;
  {
    std::lock_guard pin(FLock);
    if (FConnectedPin) return VFW_E_ALREADY_CONNECTED;
  }
  ThxPinDirection theirs = PINDIR_INPUT;
  Connector->QueryDirection(theirs);
  if (theirs == FPinDirection) return VFW_E_INVALID_DIRECTION;
  const HRESULT hr = CheckMediaType(&Type);
  if (hr != S_OK) {
    BreakConnection();
    return hr;
  }
  std::lock_guard pin(FLock);
  FConnectedPin = Connector;
  FPinMediaType = CreateMediaType(Type);
  ++FMediaTypeVersion;
  return S_OK;
}

HRESULT ThxBasePin::Disconnect() {
  if (!FFilter) return E_POINTER;
  FilterGuard guard(FFilter->FilterLock());
  if (FFilter->State() == State_Running) return VFW_E_NOT_STOPPED;
  {
    std::lock_guard pin(FLock);
    if (!FConnectedPin) return S_FALSE;
  }
  // Only this pin lets go; the other one keeps its connection until Disconnect is called on it as
  // well.
  BreakConnection();
  return S_OK;
}

HRESULT ThxBasePin::ConnectedTo(IhxPinPtr& Pin) {
  std::lock_guard guard(FLock);
  Pin = FConnectedPin;
  return Pin ? S_OK : VFW_E_NOT_CONNECTED;
}

HRESULT ThxBasePin::ConnectionMediaType(ThxAMMediaType& Type) {
  // Stays empty when the filter is gone; otherwise the filter is locked before the pin, in the
  // same order as in Connect.
  std::unique_lock<ThxFilterMonitor> filter;
  if (FFilter) filter = std::unique_lock(FFilter->FilterLock());
  std::lock_guard guard(FLock);
  if (!FPinMediaType) {
    FreeMediaType(Type);
    // A caller that ignores the error sees a default type rather than its old GUIDs.
    Type = ThxAMMediaType();
    return VFW_E_NOT_CONNECTED;
  }
  return CopyMediaType(Type, *FPinMediaType);
}

HRESULT ThxBasePin::QueryPinInfo(ThxPinInfo& Info) {
  // The caller gets a shared pointer that keeps the filter alive while the info is held.
  Info.pFilter = FFilter ? FFilter->shared_from_this() : nullptr;
  Info.dir = FPinDirection;
  Info.achName = Cut(FPinName);
  return S_OK;
}

HRESULT ThxBasePin::QueryDirection(ThxPinDirection& Dir) {
  Dir = FPinDirection;
  return S_OK;
}

HRESULT ThxBasePin::QueryId(std::u16string* Id) {
  if (!Id) return E_POINTER;
  *Id = FPinName;
  return S_OK;
}

HRESULT ThxBasePin::QueryAccept(const ThxAMMediaType& Type) {
  // Any refusal becomes S_FALSE, an answer rather than an error.
  return CheckMediaType(&Type) == S_OK ? S_OK : S_FALSE;
}

HRESULT ThxBasePin::EnumMediaTypes(std::shared_ptr<ThxBaseEnumMediaTypes>& Out) {
  // The enumerator keeps the pin alive and remembers the version it started from; a later type
  // change or connection puts it out of sync.
  Out = std::make_shared<ThxBaseEnumMediaTypes>(shared_from_this(), MediaTypeVersion());
  return S_OK;
}

HRESULT ThxBasePin::QueryInternalConnections(std::vector<IhxPinPtr>& Pins) {
  Pins.clear();
  return E_NOTIMPL;
}

HRESULT ThxBasePin::BeginFlush() {
  std::lock_guard guard(FLock);
  // From here until EndFlush, Receive turns samples away with S_FALSE; a callback already running
  // is not waited for.
  FFlushing = true;
  return S_OK;
}

HRESULT ThxBasePin::EndFlush() {
  std::lock_guard guard(FLock);
  FFlushing = false;
  return S_OK;
}

HRESULT ThxBasePin::GetAllocator(std::shared_ptr<void>& Allocator) {
  Allocator.reset();
  return VFW_E_NO_ALLOCATOR;
}

HRESULT ThxBasePin::Receive(IhxMediaSample* Sample) {
  {
    // The flush flag is read under FLock, which is released before the callback, so the callback
    // may use pin methods that take FLock.
    std::lock_guard guard(FLock);
    if (FFlushing) return S_FALSE;
  }
  if (!Sample) return S_OK;
  std::lock_guard guard(FReceiveCallBackLock);
  if (FReceieveCallBack) FReceieveCallBack(*Sample);
  return S_OK;
}

HRESULT ThxBasePin::ReceiveMultiple(IhxMediaSample* const* Samples, int32_t Count, int32_t* Processed) {
  HRESULT hr = S_OK;
  int32_t done = 0;
  for (int32_t i = 0; i < Count && Samples; ++i) {
    hr = Receive(Samples[i]);
    // Stops at the first sample not taken: if a flush begins after two of five, Processed is 2 and
    // the result S_FALSE.
    if (hr != S_OK) break;
    ++done;
  }
  if (Processed) *Processed = done;
  return hr;
}

// ---- Filters --------------------------------------------------------------

void ThxFilterMonitor::lock() {
  std::unique_lock guard(FLock);
  const std::thread::id self = std::this_thread::get_id();
  // The owning thread passes at once, so locks nest; others wait for depth 0. FLock guards only
  // the owner and depth and is not held while the monitor is owned.
  FFree.wait(guard, [&] { return FDepth == 0 || FOwner == self; });
  FOwner = self;
  ++FDepth;
}

void ThxFilterMonitor::unlock() {
  std::lock_guard guard(FLock);
  // Only the outermost unlock frees the monitor: after two locks by one thread, the first unlock
  // leaves the depth at 1. Each lock needs its own unlock.
  if (--FDepth == 0) {
    FOwner = std::thread::id();
    FFree.notify_one();
  }
}

bool ThxFilterMonitor::TryLockFor(uint32_t TimeOutMs) {
  std::unique_lock guard(FLock);
  const std::thread::id self = std::this_thread::get_id();
  // On a timeout nothing is taken, so the caller must not unlock; a timeout of 0 still succeeds
  // when the monitor is free.
  if (!FFree.wait_for(guard, std::chrono::milliseconds(TimeOutMs), [&] { return FDepth == 0 || FOwner == self; }))
    return false;
  FOwner = self;
  ++FDepth;
  return true;
}

ThxBaseFilter::ThxBaseFilter(std::u16string Name, const TGUID& CLSID) : FCLSID(CLSID), FFilterName(std::move(Name)) {}

ThxBaseFilter::~ThxBaseFilter() {
  // Pins can outlive the filter when others hold them, so each must drop its plain pointer to it
  // and its connection.
  for (const IhxPinPtr& pin : FPins) pin->FilterGone();
}

IhxPinPtr ThxBaseFilter::AddPin(const std::u16string& PinName, ThxPinDirection Dir, ThxReceiveCallBack CallBack) {
  return ThxBasePin::Create(this, PinName, Dir, std::move(CallBack));
}

void ThxBaseFilter::AddPin(const IhxPinPtr& Pin) {
  FilterGuard guard(FLock);
  FPins.push_back(Pin);
  // Pin enumerators made earlier compare this number and report that they are out of sync.
  ++FPinVersion;
}

HRESULT ThxBaseFilter::GetClassID(TGUID& ClassID) const {
  ClassID = FCLSID;
  return S_OK;
}

// A state change is complete as soon as the value is stored; Stop, Pause and Run go through here.
void ThxBaseFilter::SetState(ThxDSFilterState Value) {
  FilterGuard guard(FLock);
  FState = Value;
}

HRESULT ThxBaseFilter::Stop() {
  SetState(State_Stopped);
  return S_OK;
}

HRESULT ThxBaseFilter::Pause() {
  SetState(State_Paused);
  return S_OK;
}

// The start time is not used.
HRESULT ThxBaseFilter::Run(int64_t) {
  SetState(State_Running);
  return S_OK;
}

HRESULT ThxBaseFilter::GetState(uint32_t TimeOutMs, ThxDSFilterState& State) {
  // When another thread holds the filter past the timeout, State is left untouched.
  if (!FLock.TryLockFor(TimeOutMs)) return VFW_S_STATE_INTERMEDIATE;
  // TryLockFor already took the lock, so the guard adopts it and only releases it.
  std::lock_guard guard(FLock, std::adopt_lock);
  State = FState;
  return S_OK;
}

ThxDSFilterState ThxBaseFilter::State() {
  FilterGuard guard(FLock);
  return FState;
}

HRESULT ThxBaseFilter::SetSyncSource(const IhxReferenceClockPtr& Clock) {
  FilterGuard guard(FLock);
  FClock = Clock;
  return S_OK;
}

HRESULT ThxBaseFilter::GetSyncSource(IhxReferenceClockPtr& Clock) {
  FilterGuard guard(FLock);
  Clock = FClock;
  return S_OK;
}

HRESULT ThxBaseFilter::EnumPins(std::shared_ptr<ThxBaseEnumPins>& Out) {
  Out = std::make_shared<ThxBaseEnumPins>(shared_from_this(), PinVersion());
  return S_OK;
}

HRESULT ThxBaseFilter::FindPin(const std::u16string& Id, IhxPinPtr& Pin) {
  FilterGuard guard(FLock);
  // The id is the pin's full name, as QueryId returns it; with equal names the pin added first is
  // found.
  for (const IhxPinPtr& p : FPins)
    if (p->PinName() == Id) {
      Pin = p;
      return S_OK;
    }
  Pin.reset();
  return VFW_E_NOT_FOUND;
}

HRESULT ThxBaseFilter::QueryFilterInfo(ThxFilterInfo& Info) {
  FilterGuard guard(FLock);
  Info.achName = Cut(FFilterName);
  Info.pGraph = FGraph;
  return S_OK;
}

HRESULT ThxBaseFilter::JoinFilterGraph(IhxFilterGraph* Graph, const std::u16string* Name) {
  FilterGuard guard(FLock);
  FGraph = Graph;
  // A null Name clears the filter's name, including the one given at construction.
  FFilterName = Name ? *Name : u"";
  return S_OK;
}

int64_t ThxBaseFilter::PinVersion() {
  FilterGuard guard(FLock);
  return FPinVersion;
}

std::vector<IhxPinPtr> ThxBaseFilter::Pins() {
  FilterGuard guard(FLock);
  // Returns a copy, so callers can walk the pins without holding the filter's lock.
  return FPins;
}

// ---- Enumerators ----------------------------------------------------------

ThxBaseEnumMediaTypes::ThxBaseEnumMediaTypes(IhxPinPtr Pin, int64_t Version, size_t Position)
    : FPosition(Position), FPin(std::move(Pin)), FVersion(Version) {}

// Next, Skip and Clone refuse to work once the pin's version has moved, because FPosition would
// point into a different list.
bool ThxBaseEnumMediaTypes::InSync() const { return FPin && FPin->MediaTypeVersion() == FVersion; }

HRESULT ThxBaseEnumMediaTypes::Next(uint32_t Count, ThxAMMediaTypePtr* Out, uint32_t* Fetched) {
  if (!InSync()) return VFW_E_ENUM_OUT_OF_SYNC;
  // A caller asking for more than one must take the count, or it could not tell how many came.
  if (!Fetched && Count > 1) return E_INVALIDARG;
  if (!Out && Count > 0) return E_POINTER;
  // The list is built anew for each call, so its entries can be moved out to the caller. With
  // three types and Count 2, the first call gives two and S_OK, the second one and S_FALSE.
  std::vector<ThxAMMediaTypePtr> types = FPin->MediaTypesForEnum();
  uint32_t done = 0;
  while (done < Count && FPosition < types.size()) Out[done++] = std::move(types[FPosition++]);
  if (Fetched) *Fetched = done;
  return done == Count ? S_OK : S_FALSE;
}

HRESULT ThxBaseEnumMediaTypes::Skip(uint32_t Count) {
  if (!InSync()) return VFW_E_ENUM_OUT_OF_SYNC;
  if (Count == 0) return S_OK;
  // The position may pass the end: skipping 5 of 3 gives S_FALSE, and Next then returns nothing
  // until Reset.
  FPosition += Count;
  return FPosition <= FPin->MediaTypesForEnum().size() ? S_OK : S_FALSE;
}

HRESULT ThxBaseEnumMediaTypes::Reset() {
  FPosition = 0;
  // Taking the current version is what makes an out-of-sync enumerator usable again.
  if (FPin) FVersion = FPin->MediaTypeVersion();
  return S_OK;
}

HRESULT ThxBaseEnumMediaTypes::Clone(std::shared_ptr<ThxBaseEnumMediaTypes>& Out) {
  if (!InSync()) return VFW_E_ENUM_OUT_OF_SYNC;
  // The copy continues from the same position, and the two then move independently.
  Out = std::make_shared<ThxBaseEnumMediaTypes>(FPin, FVersion, FPosition);
  return S_OK;
}

ThxBaseEnumPins::ThxBaseEnumPins(IhxBaseFilterPtr Filter, int64_t Version, size_t Position)
    : FPosition(Position), FFilter(std::move(Filter)), FVersion(Version) {}

// The same version rule as for media types, here against the filter's pin list.
bool ThxBaseEnumPins::InSync() const { return FFilter && FFilter->PinVersion() == FVersion; }

HRESULT ThxBaseEnumPins::Next(uint32_t Count, IhxPinPtr* Out, uint32_t* Fetched) {
  if (!InSync()) return VFW_E_ENUM_OUT_OF_SYNC;
  if (!Fetched && Count > 1) return E_INVALIDARG;
  if (!Out && Count > 0) return E_POINTER;
  // Works on a snapshot of the pins; the caller receives shared pointers to the pins themselves,
  // not copies of them.
  const std::vector<IhxPinPtr> pins = FFilter->Pins();
  uint32_t done = 0;
  while (done < Count && FPosition < pins.size()) Out[done++] = pins[FPosition++];
  if (Fetched) *Fetched = done;
  return done == Count ? S_OK : S_FALSE;
}

HRESULT ThxBaseEnumPins::Skip(uint32_t Count) {
  if (!InSync()) return VFW_E_ENUM_OUT_OF_SYNC;
  if (Count == 0) return S_OK;
  FPosition += Count;
  // Landing exactly on the end is still S_OK; only going past it gives S_FALSE.
  return FPosition <= FFilter->Pins().size() ? S_OK : S_FALSE;
}

HRESULT ThxBaseEnumPins::Reset() {
  FPosition = 0;
  // Accepts the pins added since the enumerator was made and starts again from the first.
  if (FFilter) FVersion = FFilter->PinVersion();
  return S_OK;
}

HRESULT ThxBaseEnumPins::Clone(std::shared_ptr<ThxBaseEnumPins>& Out) {
  if (!InSync()) return VFW_E_ENUM_OUT_OF_SYNC;
  Out = std::make_shared<ThxBaseEnumPins>(FFilter, FVersion, FPosition);
  return S_OK;
}

}  // namespace zv
