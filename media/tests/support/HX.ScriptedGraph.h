// A scripted filter graph for the graph player's tests: its sources read
// or refuse a file as told, rendering a pin answers the scripted code (or
// falls back to an old "Video Renderer"), the media control answers S_FALSE
// a number of times before it runs, and seeking, volume and events are
// recorded. The video renderer it makes is the real one, so the player's
// presenter is advised as in a real graph.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.DirectShow.Graph.h"
#include "HX.DirectShow.VMR9.h"

namespace zv::test {

struct TGraphScript {
  bool MeritReads = true;
  bool FallbackLoads = true;
  // What Render answers for a pin of each source.
  HRESULT MeritRender = S_OK;
  HRESULT FallbackRender = S_OK;
  // The merit source's render adds the old renderer (and answers S_OK).
  bool MeritFallsBackToVideoRenderer = false;
  int RunFalseCount = 0;
  int64_t Duration = 100000000;
  // Filters the registry makes by class id besides the renderer.
  std::shared_ptr<ThxFilterRegistry> Registry;
};

class TScriptedGraph : public IhxGraphBuilder,
                       public IhxMediaControl,
                       public IhxMediaSeeking,
                       public IhxBasicAudio,
                       public IhxBasicVideo2,
                       public IhxMediaEventEx {
 public:
  explicit TScriptedGraph(std::shared_ptr<TGraphScript> Script);

  HRESULT AddFilter(const IhxBaseFilterPtr& Filter, const std::u16string& Name) override;
  HRESULT RemoveFilter(const IhxBaseFilterPtr& Filter) override;
  std::vector<IhxBaseFilterPtr> EnumFilters() override;
  HRESULT FindFilterByName(const std::u16string& Name, IhxBaseFilterPtr& Filter) override;
  HRESULT AddSourceFilter(const std::u16string& FileName, const std::u16string& Name,
                          IhxBaseFilterPtr& Filter) override;
  HRESULT Connect(const IhxPinPtr& Out, const IhxPinPtr& In) override;
  HRESULT Render(const IhxPinPtr& Out) override;
  HRESULT CreateFilter(const TGUID& CLSID, IhxBaseFilterPtr& Filter) override;

  HRESULT Run() override;
  HRESULT Pause() override;
  HRESULT Stop() override;
  HRESULT GetState(uint32_t TimeOutMs, int32_t& State) override;

  HRESULT SetTimeFormat(const TGUID&) override { return S_OK; }
  HRESULT GetDuration(int64_t& Duration) override;
  HRESULT GetCurrentPosition(int64_t& Position) override;
  HRESULT GetStopPosition(int64_t& Position) override;
  HRESULT SetPositions(int64_t* Current, uint32_t CurrentFlags, int64_t* Stop, uint32_t StopFlags) override;

  HRESULT put_Volume(int32_t Volume) override;
  HRESULT get_Volume(int32_t& Volume) override;
  HRESULT GetVideoSize(int32_t& Width, int32_t& Height) override;

  HRESULT GetEvent(int32_t& Code, intptr_t& Param1, intptr_t& Param2, uint32_t TimeOutMs) override;
  HRESULT FreeEventParams(int32_t, intptr_t, intptr_t) override { return S_OK; }
  HRESULT SetNotifyWindow(IhxMsgHandlePtr Handle, int64_t Msg, int64_t Param) override;
  HRESULT SetNotifyFlags(int32_t Flags) override;

  // Queues an event and posts the notification.
  void Post(int32_t Code);

  std::vector<int64_t> Seeks;
  std::vector<int32_t> Volumes;
  int32_t State = 0;
  int64_t Position = 0;

 private:
  std::shared_ptr<TGraphScript> FScript;
  std::vector<IhxBaseFilterPtr> FFilters;
  int FRunFalseLeft;
  std::deque<int32_t> FEvents;
  IhxMsgHandlePtr FHandle;
  int64_t FMsg = 0;
  int32_t FFlags = 0;
};

// The graphs a factory made, newest last.
struct TScriptedGraphs {
  std::shared_ptr<TGraphScript> Script = std::make_shared<TGraphScript>();
  std::vector<std::shared_ptr<TScriptedGraph>> Made;
};
std::function<IhxGraphBuilderPtr()> ScriptedGraphFactory(std::shared_ptr<TScriptedGraphs> Graphs);

// A filter of the test's own with one output pin of Major type.
IhxBaseFilterPtr MakeScriptFilter(const std::u16string& Name, const TGUID& Major);

// The lines of the global log list's newest entry.
std::vector<std::u16string> NewestLogLines();

}  // namespace zv::test
