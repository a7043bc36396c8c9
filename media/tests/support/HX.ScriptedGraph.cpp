/*
 * A filter graph for tests that plays no media: a shared script decides whether sources load, pins
 * render and Run succeeds at once. Callers add or create filters, render their pins and drive the
 * state as with a real graph, while seeks and volumes are recorded for the test to check. Events
 * come only from Post, which queues them for GetEvent. ScriptedGraphFactory builds the graphs and
 * keeps each one reachable for the test.
 */
#include "HX.ScriptedGraph.h"

#include <algorithm>

#include "HX.DirectShow.FFmpegFilters.h"
#include "HX.LogList.h"

namespace zv::test {

namespace {

// The number goes into both the first field and the last byte. Render recognises the merit source
// by number 1; the fallback reader has 2 and MakeScriptFilter uses 9.
TGUID ScriptCLSID(uint8_t N) { return TGUID{0x7E570000u + N, 0x1, 0x2, {0, 0, 0, 0, 0, 0, 0, N}}; }

class TScriptFilter : public ThxBaseFilter, public IhxFileSourceFilter {
 public:
  TScriptFilter(std::u16string Name, uint8_t Id, bool Loads) : ThxBaseFilter(std::move(Name), ScriptCLSID(Id)), FLoads(Loads) {}
  HRESULT Load(const std::u16string&, const ThxAMMediaType*) override { return FLoads ? S_OK : E_FAIL; }
  bool FLoads;
};

// Gives the filter a single output pin offering one media type. Only the major type varies; the
// subtype is RGB32 even for a stream pin.
IhxBaseFilterPtr WithPin(std::shared_ptr<TScriptFilter> Filter, const TGUID& Major) {
  IhxPinPtr pin = Filter->AddPin(u"Out", PINDIR_OUTPUT, nullptr);
  ThxAMMediaType type;
  type.majortype = Major;
  type.subtype = MEDIASUBTYPE_RGB32;
  pin->AddMediaType(type);
  return Filter;
}

}  // namespace

IhxBaseFilterPtr MakeScriptFilter(const std::u16string& Name, const TGUID& Major) {
  return WithPin(std::make_shared<TScriptFilter>(Name, 9, true), Major);
}

TScriptedGraph::TScriptedGraph(std::shared_ptr<TGraphScript> Script)
    : FScript(std::move(Script)), FRunFalseLeft(FScript->RunFalseCount) {}

HRESULT TScriptedGraph::AddFilter(const IhxBaseFilterPtr& Filter, const std::u16string& Name) {
  std::u16string name = Name;
  Filter->JoinFilterGraph(this, &name);
  FFilters.push_back(Filter);
  return S_OK;
}

HRESULT TScriptedGraph::RemoveFilter(const IhxBaseFilterPtr& Filter) {
  // Matches the same object, not the name. The filter leaves the graph before it is dropped from
  // the list.
  auto it = std::find(FFilters.begin(), FFilters.end(), Filter);
  if (it == FFilters.end()) return VFW_E_NOT_FOUND;
  Filter->JoinFilterGraph(nullptr, nullptr);
  FFilters.erase(it);
  return S_OK;
}

std::vector<IhxBaseFilterPtr> TScriptedGraph::EnumFilters() { return FFilters; }

HRESULT TScriptedGraph::FindFilterByName(const std::u16string& Name, IhxBaseFilterPtr& Filter) {
  for (const IhxBaseFilterPtr& f : FFilters) {
    ThxFilterInfo info;
    f->QueryFilterInfo(info);
    if (info.achName == Name) {
      Filter = f;
      return S_OK;
    }
  }
  return VFW_E_NOT_FOUND;
}

HRESULT TScriptedGraph::AddSourceFilter(const std::u16string&, const std::u16string& Name, IhxBaseFilterPtr& Filter) {
  if (!FScript->MeritReads) return VFW_E_UNKNOWN_FILE_TYPE;
  Filter = WithPin(std::make_shared<TScriptFilter>(u"merit", 1, true), MEDIATYPE_Video);
  return AddFilter(Filter, Name);
}

// Refuses every pair of pins, so a caller can only get a success from Render.
HRESULT TScriptedGraph::Connect(const IhxPinPtr&, const IhxPinPtr&) { return VFW_E_CANNOT_CONNECT; }

HRESULT TScriptedGraph::Render(const IhxPinPtr& Out) {
  TGUID id;
  Out->Filter()->GetClassID(id);
  // The result depends on which filter owns the pin: the merit source has its own outcomes, any
  // other filter gets FallbackRender.
  if (id == ScriptCLSID(1)) {
    if (FScript->MeritFallsBackToVideoRenderer) {
      // Reports success but leaves a filter named "Video Renderer" in the graph, which a caller
      // can find by that name.
      AddFilter(MakeScriptFilter(u"old", MEDIATYPE_Video), u"Video Renderer");
      return S_OK;
    }
    return FScript->MeritRender;
  }
  return FScript->FallbackRender;
}

HRESULT TScriptedGraph::CreateFilter(const TGUID& CLSID, IhxBaseFilterPtr& Filter) {
  // The two built-in classes are matched first, so a registry entry with the same CLSID is not
  // consulted.
  if (CLSID == CLSID_VideoMixingRenderer9) {
    Filter = std::make_shared<ThxVideoMixingRenderer9>();
    return S_OK;
  }
  if (CLSID == CLSID_AsyncReader) {
    Filter = WithPin(std::make_shared<TScriptFilter>(u"async", 2, FScript->FallbackLoads), MEDIATYPE_Stream);
    return S_OK;
  }
  ThxFilterRegistration entry;
  if (FScript->Registry && FScript->Registry->Find(CLSID, entry) && entry.Create) {
    Filter = entry.Create();
    return Filter ? S_OK : E_FAIL;
  }
  return E_NOINTERFACE;
}

HRESULT TScriptedGraph::Run() {
  // The state becomes 2 (running) even when S_FALSE is returned. With RunFalseCount 2 the first
  // two calls give S_FALSE and the third S_OK.
  State = 2;
  if (FRunFalseLeft > 0) {
    --FRunFalseLeft;
    return S_FALSE;
  }
  return S_OK;
}

HRESULT TScriptedGraph::Pause() {
  State = 1;
  return S_OK;
}

HRESULT TScriptedGraph::Stop() {
  State = 0;
  return S_OK;
}

HRESULT TScriptedGraph::GetState(uint32_t, int32_t& State_) {
  State_ = State;
  // Stays intermediate until enough Run calls have been made; asking for the state does not count
  // down.
  return FRunFalseLeft > 0 ? VFW_S_STATE_INTERMEDIATE : S_OK;
}

HRESULT TScriptedGraph::GetDuration(int64_t& Duration) {
  Duration = FScript->Duration;
  return S_OK;
}

HRESULT TScriptedGraph::GetCurrentPosition(int64_t& Position_) {
  Position_ = Position;
  return S_OK;
}

HRESULT TScriptedGraph::GetStopPosition(int64_t& Position_) {
  Position_ = FScript->Duration;
  return S_OK;
}

HRESULT TScriptedGraph::SetPositions(int64_t* Current, uint32_t CurrentFlags, int64_t*, uint32_t) {
  // Only a current position with the absolute bit set is recorded; other requests, and the stop
  // position, are accepted without effect.
  if (Current && (CurrentFlags & AM_SEEKING_AbsolutePositioning)) {
    Seeks.push_back(*Current);
    Position = *Current;
  }
  return S_OK;
}

HRESULT TScriptedGraph::put_Volume(int32_t Volume) {
  Volumes.push_back(Volume);
  return S_OK;
}

HRESULT TScriptedGraph::get_Volume(int32_t& Volume) {
  // Gives the last volume set, or 0 before any was set.
  Volume = Volumes.empty() ? 0 : Volumes.back();
  return S_OK;
}

HRESULT TScriptedGraph::GetVideoSize(int32_t& Width, int32_t& Height) {
  Width = 320;
  Height = 240;
  return S_OK;
}

HRESULT TScriptedGraph::GetEvent(int32_t& Code, intptr_t& Param1, intptr_t& Param2, uint32_t) {
  // Ignores the timeout and returns at once when the queue is empty.
  if (FEvents.empty()) return E_ABORT;
  Code = FEvents.front();
  FEvents.pop_front();
  Param1 = Param2 = 0;
  return S_OK;
}

HRESULT TScriptedGraph::SetNotifyWindow(IhxMsgHandlePtr Handle, int64_t Msg, int64_t) {
  FHandle = std::move(Handle);
  FMsg = Msg;
  return S_OK;
}

HRESULT TScriptedGraph::SetNotifyFlags(int32_t Flags) {
  FFlags = Flags;
  return S_OK;
}

void TScriptedGraph::Post(int32_t Code) {
  // Queued before the message is posted, so whoever handles the message finds the event. With
  // non-zero flags the event is still queued but no message goes out.
  FEvents.push_back(Code);
  if (FHandle && FFlags == 0) ThxMsgHandler::PostMessage(FHandle, FMsg, 0, 0);
}

std::function<IhxGraphBuilderPtr()> ScriptedGraphFactory(std::shared_ptr<TScriptedGraphs> Graphs) {
  return [Graphs]() -> IhxGraphBuilderPtr {
    // The script is read at each call, so replacing it in Graphs affects the graphs made
    // afterwards.
    auto graph = std::make_shared<TScriptedGraph>(Graphs->Script);
    Graphs->Made.push_back(graph);
    return graph;
  };
}

// Splits the newest log entry, the text between the first separator and the second or the end,
// into its lines.
std::vector<std::u16string> NewestLogLines() {
  std::vector<std::u16string> lines;
  const std::u16string text = GlobalLogList()->GetText();
  // Entries are newest first, each after the separator line.
  const size_t first = text.find(ThxLogList::Separator);
  if (first == std::u16string::npos) return lines;
  const size_t start = first + std::u16string(ThxLogList::Separator).size();
  const size_t next = text.find(ThxLogList::Separator, start);
  const std::u16string log = text.substr(start, next == std::u16string::npos ? std::u16string::npos : next - start);
  for (size_t at = 0; at < log.size();) {
    size_t end = log.find(u"\r\n", at);
    if (end == std::u16string::npos) end = log.size();
    // Blank lines are skipped: "A\r\n\r\nB" gives A and B. A last line without a line break ends
    // at the text's length, and the step of 2 then ends the loop.
    if (end > at) lines.push_back(log.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace zv::test
