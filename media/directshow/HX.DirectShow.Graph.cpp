/*
 * Builds a graph of filters, moves it between stopped, paused and running, and hands its events to
 * the player. Building goes from an output pin: RenderPin finds a filter that accepts the pin,
 * RenderOutputs does the same for that filter's outputs, and the two call each other until the
 * streams end in renderers. ChangeState carries out the state changes and keeps the stream time,
 * which is the clock minus FStartTime while running. FLock guards the filter list and the state.
 * Events have a lock of their own, so a filter's thread can report while a control call holds
 * FLock and waits for that thread.
 */
#include "HX.DirectShow.Graph.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "HX.DirectShow.Stream.h"

namespace zv {

const TGUID MEDIATYPE_Video{0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const TGUID MEDIATYPE_Audio{0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const TGUID MEDIATYPE_Stream{0xE436EB83, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const TGUID MEDIATYPE_AUXLine21Data{0x670AEA80, 0x3A82, 0x11D0, {0xB7, 0x9B, 0x00, 0xAA, 0x00, 0x37, 0x67, 0xA7}};
const TGUID MEDIASUBTYPE_FFmpegStream{0x5A564646, 0x4D50, 0x4547, {0x53, 0x54, 0x52, 0x45, 0x41, 0x4D, 0x00, 0x01}};
const TGUID MEDIASUBTYPE_RGB32{0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const TGUID MEDIASUBTYPE_PCM{0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const TGUID FORMAT_VideoInfo{0x05589F80, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
const TGUID FORMAT_WaveFormatEx{0x05589F81, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
const TGUID TIME_FORMAT_MEDIA_TIME{0x7B785574, 0x8C82, 0x11CF, {0xBC, 0x0C, 0x00, 0xAA, 0x00, 0xAC, 0x74, 0xF6}};

namespace {

// A plain byte copy, so T must be trivially copyable; ReadBlock copies it back the same way.
template <class T>
std::vector<uint8_t> Block(const T& Value) {
  std::vector<uint8_t> bytes(sizeof(T));
  std::memcpy(bytes.data(), &Value, sizeof(T));
  return bytes;
}

// Leaves Value untouched when the format id differs or the block is too short; a longer block is
// accepted and its rest ignored.
template <class T>
bool ReadBlock(const ThxAMMediaType& Type, const TGUID& Format, T& Value) {
  if (!(Type.formattype == Format) || Type.pbFormat.size() < sizeof(T)) return false;
  std::memcpy(&Value, Type.pbFormat.data(), sizeof(T));
  return true;
}

bool IsOutput(const IhxPinPtr& Pin) { return Pin && Pin->Direction() == PINDIR_OUTPUT; }

bool Connected(const IhxPinPtr& Pin) {
  IhxPinPtr peer;
  return Pin->ConnectedTo(peer) == S_OK;
}

// A renderer that a stream reaches: only those preroll and end.
ThxStreamFilter* ActiveRenderer(const IhxBaseFilterPtr& Filter) {
  auto* stream = dynamic_cast<ThxStreamFilter*>(Filter.get());
  if (!stream || !stream->IsRenderer()) return nullptr;
  for (const IhxPinPtr& pin : Filter->Pins())
    if (!IsOutput(pin) && Connected(pin)) return stream;
  return nullptr;
}

// The first type offered stands for the pin, which is enough to tell whether audio or video failed
// to render.
TGUID MajorTypeOf(const IhxPinPtr& Pin) {
  std::vector<ThxAMMediaTypePtr> types = Pin->MediaTypesForEnum();
  return types.empty() ? GUID_NULL : types.front()->majortype;
}

}  // namespace

ThxAMMediaType VideoRGB32Type(int32_t Width, int32_t Height, int64_t AvgTimePerFrame) {
  ThxAMMediaType type;
  type.majortype = MEDIATYPE_Video;
  type.subtype = MEDIASUBTYPE_RGB32;
  type.formattype = FORMAT_VideoInfo;
  type.bFixedSizeSamples = true;
  // Four bytes a pixel with no row padding, as the video decoder fills its samples: 640 x 480
  // gives 1228800.
  type.lSampleSize = uint32_t(Width) * uint32_t(Height) * 4;
  type.pbFormat = Block(ThxVideoInfo{Width, Height, AvgTimePerFrame});
  return type;
}

ThxAMMediaType AudioPCMType(uint32_t SamplesPerSec, uint16_t Channels) {
  ThxAMMediaType type;
  type.majortype = MEDIATYPE_Audio;
  type.subtype = MEDIASUBTYPE_PCM;
  type.formattype = FORMAT_WaveFormatEx;
  type.bFixedSizeSamples = true;
  // One 16-bit value for each channel, so 4 bytes for stereo.
  type.lSampleSize = 2u * Channels;
  type.pbFormat = Block(ThxWaveFormat{SamplesPerSec, Channels, 16});
  return type;
}

bool ReadVideoInfo(const ThxAMMediaType& Type, ThxVideoInfo& Info) { return ReadBlock(Type, FORMAT_VideoInfo, Info); }
bool ReadWaveFormat(const ThxAMMediaType& Type, ThxWaveFormat& Format) {
  return ReadBlock(Type, FORMAT_WaveFormatEx, Format);
}

IhxFilterGraph* FilterGraphOf(ThxBaseFilter& Filter) {
  ThxFilterInfo info;
  Filter.QueryFilterInfo(info);
  return info.pGraph;
}

// ---- Registry ------------------------------------------------------------------------

void ThxFilterRegistry::Register(ThxFilterRegistration Entry) {
  std::lock_guard guard(FLock);
  // The class id is the key. A second registration replaces the first in its old place, and the
  // place matters between entries of equal merit.
  for (ThxFilterRegistration& e : FEntries)
    if (e.CLSID == Entry.CLSID) {
      e = std::move(Entry);
      return;
    }
  FEntries.push_back(std::move(Entry));
}

void ThxFilterRegistry::Unregister(const TGUID& CLSID) {
  std::lock_guard guard(FLock);
  std::erase_if(FEntries, [&](const ThxFilterRegistration& e) { return e.CLSID == CLSID; });
}

namespace {

// Entries at or below MERIT_DO_NOT_USE are left out. The sort is stable, so entries of equal merit
// are tried in the order they were registered.
std::vector<ThxFilterRegistration> ByMerit(std::vector<ThxFilterRegistration> Entries) {
  std::erase_if(Entries, [](const ThxFilterRegistration& e) { return e.Merit <= MERIT_DO_NOT_USE; });
  std::stable_sort(Entries.begin(), Entries.end(),
                   [](const ThxFilterRegistration& a, const ThxFilterRegistration& b) { return a.Merit > b.Merit; });
  return Entries;
}

}  // namespace

// Hands out copies, so filters are created and connected without the registry's lock. Whatever has
// no ReadsFile is listed, renderers too.
std::vector<ThxFilterRegistration> ThxFilterRegistry::Transforms() const {
  std::lock_guard guard(FLock);
  std::vector<ThxFilterRegistration> list;
  for (const ThxFilterRegistration& e : FEntries)
    if (!e.ReadsFile) list.push_back(e);
  return ByMerit(std::move(list));
}

std::vector<ThxFilterRegistration> ThxFilterRegistry::Sources() const {
  std::lock_guard guard(FLock);
  std::vector<ThxFilterRegistration> list;
  for (const ThxFilterRegistration& e : FEntries)
    if (e.ReadsFile) list.push_back(e);
  return ByMerit(std::move(list));
}

// Ignores merit: an entry marked MERIT_DO_NOT_USE, such as the async file source, can still be
// made by its class id.
bool ThxFilterRegistry::Find(const TGUID& CLSID, ThxFilterRegistration& Entry) const {
  std::lock_guard guard(FLock);
  for (const ThxFilterRegistration& e : FEntries)
    if (e.CLSID == CLSID) {
      Entry = e;
      return true;
    }
  return false;
}

ThxFilterRegistryPtr GlobalFilterRegistry() {
  static const ThxFilterRegistryPtr registry = std::make_shared<ThxFilterRegistry>();
  return registry;
}

// A steady clock in 100-ns units with an arbitrary zero; only differences between two readings
// mean anything.
int64_t ThxGraphClock::Now() const {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() / 100;
}

// ---- Building -----------------------------------------------------------------------

ThxFilterGraph::ThxFilterGraph(ThxFilterRegistryPtr Registry)
    : FRegistry(Registry ? std::move(Registry) : GlobalFilterRegistry()), FClock(std::make_shared<ThxGraphClock>()) {}

namespace {
// Both ends of every connection of the filter let go. A pin knows its
// filter by a plain pointer: a connection left in place lets a filter that
// outlives its peer (its last reference dropped later, on another thread)
// reach a freed filter through the peer pin, as a source's flush on its
// way out does.
void DisconnectPins(ThxBaseFilter& Filter) {
  for (const IhxPinPtr& pin : Filter.Pins()) {
    IhxPinPtr peer;
    // The peer is fetched before either side lets go, since a disconnected pin can no longer name
    // it.
    if (pin->ConnectedTo(peer) == S_OK) {
      peer->Disconnect();
      pin->Disconnect();
    }
  }
}
}  // namespace

// Stopping comes first, so that no filter thread is delivering while the connections are taken
// apart.
ThxFilterGraph::~ThxFilterGraph() {
  Stop();
  std::lock_guard guard(FLock);
  // As a removal does: once the graph goes, its filters are freed in no
  // particular order (the player's own references go on other threads).
  for (const IhxBaseFilterPtr& f : FFilters) DisconnectPins(*f);
  // The filters were given a plain pointer to this graph; one that outlives the graph must not
  // keep it.
  for (const IhxBaseFilterPtr& f : FFilters) f->JoinFilterGraph(nullptr, nullptr);
}

// Refuses a filter that is already in the graph. A name already taken is changed and reported as
// VFW_S_DUPLICATE_NAME, which is a success code, so callers test with Succeeded and not against
// S_OK.
HRESULT ThxFilterGraph::AddFilter(const IhxBaseFilterPtr& Filter, const std::u16string& Name) {
  if (!Filter) return E_POINTER;
  std::lock_guard guard(FLock);
  if (HasFilter(Filter)) return E_INVALIDARG;
  std::u16string name = Name;
  HRESULT hr = S_OK;
  IhxBaseFilterPtr same;
  // Tries the plain name, then "Name 0001", "Name 0002" and so on until one is free. The digits
  // are filled in from the right: 12 becomes 0012.
  for (int n = 1; FindFilterByName(name, same) == S_OK; ++n) {
    char16_t suffix[8];
    for (int i = 0, v = n; i < 4; ++i, v /= 10) suffix[3 - i] = char16_t(u'0' + v % 10);
    name = Name + u" " + std::u16string(suffix, 4);
    hr = VFW_S_DUPLICATE_NAME;
  }
  Filter->JoinFilterGraph(this, &name);
  Filter->SetSyncSource(FClock);
  FFilters.push_back(Filter);
  return hr;
}

// The filter stops before its pins are disconnected, so its threads do not deliver through a link
// that is being cut. It forgets the graph before it leaves the list.
HRESULT ThxFilterGraph::RemoveFilter(const IhxBaseFilterPtr& Filter) {
  std::lock_guard guard(FLock);
  auto it = std::find(FFilters.begin(), FFilters.end(), Filter);
  if (it == FFilters.end()) return VFW_E_NOT_FOUND;
  Filter->Stop();
  DisconnectPins(*Filter);
  Filter->JoinFilterGraph(nullptr, nullptr);
  FFilters.erase(it);
  return S_OK;
}

std::vector<IhxBaseFilterPtr> ThxFilterGraph::EnumFilters() {
  std::lock_guard guard(FLock);
  return FFilters;
}

// Takes no lock; the caller holds FLock.
bool ThxFilterGraph::HasFilter(const IhxBaseFilterPtr& Filter) {
  return std::find(FFilters.begin(), FFilters.end(), Filter) != FFilters.end();
}

HRESULT ThxFilterGraph::FindFilterByName(const std::u16string& Name, IhxBaseFilterPtr& Filter) {
  // AddFilter gets here with FLock already held, so the mutex has to be a recursive one.
  std::lock_guard guard(FLock);
  for (const IhxBaseFilterPtr& f : FFilters) {
    ThxFilterInfo info;
    f->QueryFilterInfo(info);
    if (info.achName == Name) {
      Filter = f;
      return S_OK;
    }
  }
  Filter.reset();
  return VFW_E_NOT_FOUND;
}

// Only makes the filter; adding it to the graph is left to the caller.
HRESULT ThxFilterGraph::CreateFilter(const TGUID& CLSID, IhxBaseFilterPtr& Filter) {
  ThxFilterRegistration entry;
  Filter.reset();
  if (!FRegistry->Find(CLSID, entry) || !entry.Create) return E_NOINTERFACE;
  Filter = entry.Create();
  return Filter ? S_OK : E_FAIL;
}

HRESULT ThxFilterGraph::AddSourceFilter(const std::u16string& FileName, const std::u16string& Name,
                                        IhxBaseFilterPtr& Filter) {
  Filter.reset();
  // ReadsFile screens the candidates and Load decides: a source that fails to load is dropped and
  // the next by merit is tried. FLock is not held while files are probed, only inside AddFilter.
  for (const ThxFilterRegistration& entry : FRegistry->Sources()) {
    if (!entry.ReadsFile(FileName) || !entry.Create) continue;
    IhxBaseFilterPtr filter = entry.Create();
    auto source = QueryGraph<IhxFileSourceFilter>(filter);
    if (!source || source->Load(FileName, nullptr) != S_OK) continue;
    const HRESULT hr = AddFilter(filter, Name);
    if (!Succeeded(hr)) return hr;
    Filter = filter;
    // A changed name is not passed on: VFW_S_DUPLICATE_NAME from AddFilter also ends as S_OK.
    return S_OK;
  }
  return VFW_E_UNKNOWN_FILE_TYPE;
}

// Offers the output's types in their order and keeps the first one accepted; if all are refused
// the last error is returned. An output that lists no types is connected with a null type.
HRESULT ThxFilterGraph::ConnectDirect(const IhxPinPtr& Out, const IhxPinPtr& In) {
  HRESULT hr = VFW_E_NO_ACCEPTABLE_TYPES;
  std::vector<ThxAMMediaTypePtr> types = Out->MediaTypesForEnum();
  for (const ThxAMMediaTypePtr& type : types)
    if ((hr = Out->Connect(In, type.get())) == S_OK) break;
  if (types.empty()) hr = Out->Connect(In, nullptr);
  if (hr != S_OK) return hr;
  // Told only after the pins are joined, the output's side first. The input's filter may add
  // output pins or types in this call, as the splitter and the decoders do, so its pins are read
  // afterwards.
  if (auto* f = dynamic_cast<ThxStreamFilter*>(Out->Filter())) f->PinConnected(*Out);
  if (auto* f = dynamic_cast<ThxStreamFilter*>(In->Filter())) f->PinConnected(*In);
  return S_OK;
}

// Joins exactly these two pins; no filter is put in between.
HRESULT ThxFilterGraph::Connect(const IhxPinPtr& Out, const IhxPinPtr& In) {
  if (!Out || !In) return E_POINTER;
  std::lock_guard guard(FLock);
  return ConnectDirect(Out, In);
}

HRESULT ThxFilterGraph::Render(const IhxPinPtr& Out) {
  if (!IsOutput(Out)) return E_INVALIDARG;
  std::lock_guard guard(FLock);
  if (Connected(Out)) return VFW_E_ALREADY_CONNECTED;
  return RenderPin(Out, 0);
}

// Grades the result. With video rendered and audio failed, done and failed are both 1 and the
// answer is VFW_S_AUDIO_NOT_RENDERED, a success. Only when nothing at all could be rendered is it
// an error. A renderer has no outputs, so nothing fails and the chain ends here with S_OK.
HRESULT ThxFilterGraph::RenderOutputs(const IhxBaseFilterPtr& Filter, int Depth) {
  int done = 0, failed = 0, outputs = 0;
  bool audioFailed = false, videoFailed = false;
  for (const IhxPinPtr& pin : Filter->Pins()) outputs += IsOutput(pin);
  // A stream ends in a renderer: a filter of ours without outputs that is
  // none (a splitter that could not read its input) renders nothing.
  auto* stream = dynamic_cast<ThxStreamFilter*>(Filter.get());
  if (outputs == 0 && stream && !stream->IsRenderer()) return VFW_E_CANNOT_RENDER;
  for (const IhxPinPtr& pin : Filter->Pins()) {
    // Pins that are already connected count neither as done nor as failed.
    if (!IsOutput(pin) || Connected(pin)) continue;
    if (Succeeded(RenderPin(pin, Depth + 1))) {
      ++done;
    } else {
      ++failed;
      const TGUID major = MajorTypeOf(pin);
      audioFailed |= major == MEDIATYPE_Audio;
      videoFailed |= major == MEDIATYPE_Video;
    }
  }
  if (failed == 0) return S_OK;
  if (done == 0) return VFW_E_CANNOT_RENDER;
  if (audioFailed && !videoFailed) return VFW_S_AUDIO_NOT_RENDERED;
  if (videoFailed && !audioFailed) return VFW_S_VIDEO_NOT_RENDERED;
  // Reached when both kinds failed while another pin worked, or when the failed pins were neither
  // audio nor video.
  return VFW_S_PARTIAL_RENDER;
}

HRESULT ThxFilterGraph::RenderPin(const IhxPinPtr& Out, int Depth) {
  // Filters can feed one another without end, for instance when an output suits the input of
  // another filter of the same kind. Render starts at 0, so nine levels are possible.
  if (Depth > 8) return VFW_E_CANNOT_RENDER;
  // The graph's own filters first.
  for (const IhxBaseFilterPtr& filter : std::vector<IhxBaseFilterPtr>(FFilters)) {
    if (filter.get() == Out->Filter()) continue;
    for (const IhxPinPtr& in : filter->Pins()) {
      if (IsOutput(in) || Connected(in)) continue;
      if (ConnectDirect(Out, in) != S_OK) continue;
      const HRESULT hr = RenderOutputs(filter, Depth);
      // A partial result counts as success and ends the search; no other filter is tried for a
      // fuller one.
      if (Succeeded(hr)) return hr;
      // Both ends let go, so the output is free for the next candidate.
      in->Disconnect();
      Out->Disconnect();
    }
  }
  // Then the registry's, by merit.
  for (const ThxFilterRegistration& entry : FRegistry->Transforms()) {
    if (!entry.Create) continue;
    // A new instance for each attempt. It joins the graph before it is connected, and leaves it
    // again below if the attempt fails.
    IhxBaseFilterPtr filter = entry.Create();
    if (!filter || !Succeeded(AddFilter(filter, entry.Name))) continue;
    for (const IhxPinPtr& in : filter->Pins()) {
      if (IsOutput(in) || Connected(in)) continue;
      if (ConnectDirect(Out, in) != S_OK) continue;
      const HRESULT hr = RenderOutputs(filter, Depth);
      if (Succeeded(hr)) return hr;
      // An error from RenderOutputs means that nothing below was rendered, and the deeper levels
      // have removed their own failed filters. Only this one is left, and RemoveFilter also cuts
      // its link to Out.
      break;
    }
    RemoveFilter(filter);
  }
  return VFW_E_CANNOT_RENDER;
}

// ---- Control ------------------------------------------------------------------------

std::vector<IhxBaseFilterPtr> ThxFilterGraph::RenderersFirst() {
  // Filters are sorted from the end of the stream to its start, so that on a start the receivers
  // are ready before a source begins to push. Within each group they keep the order they were
  // added in.
  std::vector<IhxBaseFilterPtr> renderers, others, sources;
  for (const IhxBaseFilterPtr& f : FFilters) {
    auto* stream = dynamic_cast<ThxStreamFilter*>(f.get());
    bool hasInput = false;
    for (const IhxPinPtr& pin : f->Pins()) hasInput |= !IsOutput(pin);
    if (stream && stream->IsRenderer())
      renderers.push_back(f);
    else if (!hasInput)
      sources.push_back(f);
    else
      others.push_back(f);
  }
  renderers.insert(renderers.end(), others.begin(), others.end());
  renderers.insert(renderers.end(), sources.begin(), sources.end());
  return renderers;
}

int ThxFilterGraph::RendererCount() {
  int count = 0;
  // Renderers without a connected input are left out, because no stream would ever end in them and
  // the graph's completion would wait for them.
  for (const IhxBaseFilterPtr& f : FFilters)
    if (ActiveRenderer(f)) ++count;
  return count;
}

// Needs FLock held. A start from stopped goes through paused: the filters are paused first, and
// then the part for running follows in the same call.
HRESULT ThxFilterGraph::ChangeState(ThxDSFilterState Target) {
  std::vector<IhxBaseFilterPtr> order = RenderersFirst();
  HRESULT result = S_OK;
  if (Target == State_Stopped) {
    // Sources first: their threads end before the renderers let go.
    std::reverse(order.begin(), order.end());
    for (const IhxBaseFilterPtr& f : order) f->Stop();
    FState = State_Stopped;
    FStreamTime = 0;
    return S_OK;
  }
  // The completion count and FRenderers are set before a filter is paused, because from then on a
  // streaming thread may call Notify, which uses both.
  if (FState == State_Stopped) {
    {
      std::lock_guard events(FEventLock);
      FCompleteCount = 0;
      FCompleteSent = false;
    }
    FRenderers = std::max(1, RendererCount());
    for (const IhxBaseFilterPtr& f : order)
      if (!Succeeded(f->Pause())) result = E_FAIL;
    FState = State_Paused;
  }
  if (Target == State_Paused) {
    // After a start from stopped FState is already paused, so the filters are not paused twice.
    // From running, the stream time is frozen here: clock 900 and start 850 leave 50.
    if (FState == State_Running) {
      for (const IhxBaseFilterPtr& f : order) f->Pause();
      FStreamTime = FClock->Now() - FStartTime;
    }
    FState = State_Paused;
  } else if (FState != State_Running) {
    // The clock starts once the renderers hold their first samples (up to a
    // quarter second), so a start does not begin with late frames.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    for (const IhxBaseFilterPtr& f : order)
      if (ThxStreamFilter* renderer = ActiveRenderer(f)) {
        // All the renderers share one deadline; once it has passed, the rest are only asked and
        // not waited for.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        renderer->WaitPrerolled(uint32_t(std::max<int64_t>(0, left.count())));
      }
    // Set back by the time already played, so the stream time continues where it stopped. Paused
    // at 50000000 with the clock now at 900000000, the start becomes 850000000.
    FStartTime = FClock->Now() - FStreamTime;
    for (const IhxBaseFilterPtr& f : order)
      if (!Succeeded(f->Run(FStartTime))) result = E_FAIL;
    FState = State_Running;
  }
  // A filter that failed did not keep the others from changing state, and FState has moved on as
  // well; the error is only reported.
  if (!Succeeded(result)) return result;
  // S_FALSE says that the change was made but a renderer has no first sample yet; GetState can
  // wait for it.
  for (const IhxBaseFilterPtr& f : order)
    if (ThxStreamFilter* renderer = ActiveRenderer(f); renderer && !renderer->WaitPrerolled(0)) return S_FALSE;
  return S_OK;
}

HRESULT ThxFilterGraph::Run() {
  std::lock_guard guard(FLock);
  return ChangeState(State_Running);
}

HRESULT ThxFilterGraph::Pause() {
  std::lock_guard guard(FLock);
  const ThxDSFilterState before = FState;
  const HRESULT hr = ChangeState(State_Paused);
  // Sent only when playback was really running, not for a pause from stopped or a repeated one.
  if (before == State_Running && Succeeded(hr)) QueueEvent(EC_PAUSED, S_OK, 0);
  return hr;
}

HRESULT ThxFilterGraph::Stop() {
  std::lock_guard guard(FLock);
  return ChangeState(State_Stopped);
}

// FLock is released before the wait, so other calls are not held up; the copied list keeps the
// filters alive meanwhile. State is filled in even when the answer is VFW_S_STATE_INTERMEDIATE.
HRESULT ThxFilterGraph::GetState(uint32_t TimeOutMs, int32_t& State) {
  std::vector<IhxBaseFilterPtr> filters;
  {
    std::lock_guard guard(FLock);
    State = FState;
    if (FState == State_Stopped) return S_OK;
    filters = FFilters;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeOutMs);
  for (const IhxBaseFilterPtr& f : filters) {
    ThxStreamFilter* stream = ActiveRenderer(f);
    if (!stream) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!stream->WaitPrerolled(uint32_t(std::max<int64_t>(0, left.count())))) return VFW_S_STATE_INTERMEDIATE;
  }
  return S_OK;
}

// ---- Seeking ------------------------------------------------------------------------

std::shared_ptr<IhxMediaSeeking> ThxFilterGraph::SeekingFilter() {
  // The first filter added that offers seeking speaks for the whole graph.
  for (const IhxBaseFilterPtr& f : FFilters)
    if (auto seeking = QueryGraph<IhxMediaSeeking>(f)) return seeking;
  return nullptr;
}

HRESULT ThxFilterGraph::SetTimeFormat(const TGUID& Format) {
  return Format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_NOTIMPL;
}

HRESULT ThxFilterGraph::GetDuration(int64_t& Duration) {
  std::lock_guard guard(FLock);
  Duration = 0;
  auto seeking = SeekingFilter();
  return seeking ? seeking->GetDuration(Duration) : E_NOTIMPL;
}

HRESULT ThxFilterGraph::GetStopPosition(int64_t& Position) {
  std::lock_guard guard(FLock);
  Position = 0;
  auto seeking = SeekingFilter();
  return seeking ? seeking->GetStopPosition(Position) : E_NOTIMPL;
}

// The seeking filter knows only where its segment starts, so the stream time is added. After a
// seek to 600000000 and 5 s of play this gives 650000000; with a stop at 620000000 the answer is
// held at that.
HRESULT ThxFilterGraph::GetCurrentPosition(int64_t& Position) {
  std::lock_guard guard(FLock);
  auto seeking = SeekingFilter();
  Position = 0;
  if (!seeking) return E_NOTIMPL;
  int64_t start = 0, stop = 0;
  seeking->GetCurrentPosition(start);
  seeking->GetStopPosition(stop);
  const int64_t streamTime = FState == State_Running ? FClock->Now() - FStartTime : FStreamTime;
  Position = std::clamp<int64_t>(start + streamTime, 0, std::max<int64_t>(stop, 0));
  return S_OK;
}

// A running graph is paused around the seek and then run again with a new start time. FState stays
// as it was and no EC_PAUSED is sent, so the player does not see the pause.
HRESULT ThxFilterGraph::SetPositions(int64_t* Current, uint32_t CurrentFlags, int64_t* Stop, uint32_t StopFlags) {
  std::lock_guard guard(FLock);
  auto seeking = SeekingFilter();
  if (!seeking) return E_NOTIMPL;
  // Only an absolute new position restarts the stream time; changing just the stop position leaves
  // the clock alone.
  const bool moves = Current && (CurrentFlags & AM_SEEKING_AbsolutePositioning);
  const ThxDSFilterState state = FState;
  std::vector<IhxBaseFilterPtr> order = RenderersFirst();
  if (moves && state == State_Running)
    for (const IhxBaseFilterPtr& f : order) f->Pause();
  const HRESULT hr = seeking->SetPositions(Current, CurrentFlags, Stop, StopFlags);
  if (moves) {
    {
      // A graph that had played to its end can complete again after the seek.
      std::lock_guard events(FEventLock);
      FCompleteCount = 0;
      FCompleteSent = false;
    }
    // Samples after a seek are timed from the new segment's start, so the stream time starts at
    // zero too.
    FStreamTime = 0;
    if (state == State_Running) {
      FStartTime = FClock->Now();
      for (const IhxBaseFilterPtr& f : order) f->Run(FStartTime);
    }
  }
  return hr;
}

// ---- Audio and video ------------------------------------------------------------------

HRESULT ThxFilterGraph::put_Volume(int32_t Volume) {
  std::lock_guard guard(FLock);
  // Goes to each filter with an audio interface, and the last one's result is returned; get_Volume
  // asks only the first.
  HRESULT hr = E_NOTIMPL;
  for (const IhxBaseFilterPtr& f : FFilters)
    if (auto audio = QueryGraph<IhxBasicAudio>(f)) hr = audio->put_Volume(Volume);
  return hr;
}

HRESULT ThxFilterGraph::get_Volume(int32_t& Volume) {
  std::lock_guard guard(FLock);
  for (const IhxBaseFilterPtr& f : FFilters)
    if (auto audio = QueryGraph<IhxBasicAudio>(f)) return audio->get_Volume(Volume);
  return E_NOTIMPL;
}

HRESULT ThxFilterGraph::GetVideoSize(int32_t& Width, int32_t& Height) {
  std::lock_guard guard(FLock);
  Width = Height = 0;
  for (const IhxBaseFilterPtr& f : FFilters)
    if (auto video = QueryGraph<IhxBasicVideo2>(f)) return video->GetVideoSize(Width, Height);
  return E_NOTIMPL;
}

HRESULT ThxFilterGraph::Step(uint32_t Frames) {
  std::lock_guard guard(FLock);
  for (const IhxBaseFilterPtr& f : FFilters)
    if (auto step = QueryGraph<IhxVideoFrameStep>(f)) return step->Step(Frames);
  return E_NOTIMPL;
}

HRESULT ThxFilterGraph::CanStep() {
  std::lock_guard guard(FLock);
  for (const IhxBaseFilterPtr& f : FFilters)
    if (auto step = QueryGraph<IhxVideoFrameStep>(f)) return step->CanStep();
  // Without a filter that steps, the answer is a plain no and not an error.
  return S_FALSE;
}

HRESULT ThxFilterGraph::CancelStep() {
  std::lock_guard guard(FLock);
  for (const IhxBaseFilterPtr& f : FFilters)
    if (auto step = QueryGraph<IhxVideoFrameStep>(f)) return step->CancelStep();
  return S_OK;
}

// ---- Events -------------------------------------------------------------------------

HRESULT ThxFilterGraph::Notify(int32_t Code, intptr_t Param1, intptr_t Param2) {
  // Runs on the filters' threads and must not take FLock: Stop holds it while it waits for those
  // threads to end.
  if (Code != EC_COMPLETE) {
    QueueEvent(Code, Param1, Param2);
    return S_OK;
  }
  const int renderers = FRenderers.load();
  bool send = false;
  {
    std::lock_guard events(FEventLock);
    // With two active renderers the first report only raises the count to 1, and the second sends
    // the event. FCompleteSent keeps further reports quiet until a new start or a seek.
    ++FCompleteCount;
    if (!FCompleteSent && FCompleteCount >= renderers) send = FCompleteSent = true;
  }
  if (send) QueueEvent(EC_COMPLETE, S_OK, 0);
  return S_OK;
}

// The event is queued in any case; nonzero notify flags only suppress the message. Handle and
// values are copied under the lock and the message is posted after it, so the receiver can call
// GetEvent without running into this lock.
void ThxFilterGraph::QueueEvent(int32_t Code, intptr_t Param1, intptr_t Param2) {
  IhxMsgHandlePtr handle;
  int64_t msg = 0, param = 0;
  {
    std::lock_guard events(FEventLock);
    FEvents.push_back({Code, Param1, Param2});
    if (FNotifyFlags == 0) {
      handle = FNotifyHandle;
      msg = FNotifyMsg;
      param = FNotifyParam;
    }
  }
  FEventAdded.notify_all();
  if (handle) ThxMsgHandler::PostMessage(handle, msg, 0, param);
}

// Waits up to TimeOutMs, and 0 just looks. On a timeout it returns E_ABORT and leaves the three
// results unchanged. The lock is released during the wait, so filters can go on queueing events.
HRESULT ThxFilterGraph::GetEvent(int32_t& Code, intptr_t& Param1, intptr_t& Param2, uint32_t TimeOutMs) {
  std::unique_lock events(FEventLock);
  if (!FEventAdded.wait_for(events, std::chrono::milliseconds(TimeOutMs), [this] { return !FEvents.empty(); }))
    return E_ABORT;
  const TEvent e = FEvents.front();
  FEvents.pop_front();
  Code = e.Code;
  Param1 = e.Param1;
  Param2 = e.Param2;
  return S_OK;
}

// A null handle turns the messages off. Events queued before this call are not announced again.
HRESULT ThxFilterGraph::SetNotifyWindow(IhxMsgHandlePtr Handle, int64_t Msg, int64_t Param) {
  std::lock_guard events(FEventLock);
  FNotifyHandle = std::move(Handle);
  FNotifyMsg = Msg;
  FNotifyParam = Param;
  return S_OK;
}

HRESULT ThxFilterGraph::SetNotifyFlags(int32_t Flags) {
  std::lock_guard events(FEventLock);
  FNotifyFlags = Flags;
  return S_OK;
}

}  // namespace zv
