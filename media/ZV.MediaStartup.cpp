/*
 * Runs the start and stop actions of the media services from one static table: the constructor
 * walks it forwards and counts the steps that finished, and the destructor walks that count
 * backwards. Most steps connect to the rest of the program through register calls, which the start
 * makes and the stop undoes. The place of an entry in the table therefore decides both when it
 * starts and what is still there when it stops.
 */
#include "ZV.MediaStartup.h"

#include <functional>

#include "HX.DeckLinkAPI.h"
#include "HX.FFmpeg.Decoder.h"
#include "HX.FFmpeg.Log.h"
#include "HX.FeedBasePlayer.h"
#include "HX.FeedCaptureSoundPulse.h"
#include "HX.FeedListBase.h"
#include "HX.GraphPlayer.h"
#include "HX.MediaTasks.h"
#include "HX.NDISoundPulse.h"
#include "HX.NewTekNDI.h"
#include "HX.NewTekNDISend.h"
#include "HX.PosterFrames.h"
#include "HX.VideoPlayerWrapper.h"
#include "ZV.FileBuilder6.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementVideo.h"
#include "ZV.PresentationsRenderer.h"

namespace zv {

namespace {

// Starts alone receive this, and it refers to the constructor's argument and to a field, so a
// start must not keep it for later. What a stop has to know must be kept elsewhere, as
// gAirSendRegistered is.
struct TMediaStepContext {
  bool& LibrariesMatch;
  const ThxMediaStartupOptions& Options;
};

struct TMediaStep {
  const char* Name;
  std::function<void(TMediaStepContext& Context)> Start;
  std::function<void()> Stop;
};

// Fills the stop of a step that has nothing to undo: calling an empty std::function would throw
// std::bad_function_call during the shutdown.
void Nothing() {}

// The model's players and poster frames: wrappers over the FFmpeg player
// and the global poster-frame store.
class ThxMediaVideoBackend : public IhxVideoBackend {
 public:
  std::unique_ptr<IhxVideoPlayer> CreatePlayer() override { return std::make_unique<ThxVideoPlayerWrapper>(); }
  IhxPosterFrames& PosterFrames() override { return GlobalPosterFrames(); }
};

// The renderer's NDI sender factory and the sender's sound are ours only
// while the runtime loaded.
bool gAirSendRegistered = false;

const std::vector<TMediaStep>& Steps() {
  static const std::vector<TMediaStep> steps = {
      {"HX.FFmpeg.Decoder (library check)",
       [](TMediaStepContext& C) { C.LibrariesMatch = ThxFFmpegDependecies::LoadFFmpegLibraries(); }, Nothing},
      {"HX.FFmpeg.Log (FFmpeg's messages in the log list)", [](TMediaStepContext&) { InstallFFmpegLogRoute(); },
       [] { RemoveFFmpegLogRoute(); }},
      {"HX.MediaTasks (background task queue)", [](TMediaStepContext&) { StartMediaTasks(); },
       [] { StopMediaTasks(); }},
      {"HX.NewTekNDI (NDI runtime)",
       [](TMediaStepContext& C) {
         gAirSendRegistered = ThxNewTekNDIDependecies::StartNDIRuntime(C.Options.NDILibrary);
         if (!gAirSendRegistered) return;
         ThxPresentationsRenderer::RegisterAirSendFactory(CreateNewTekAirSend);
         RegisterNDISoundSource(CreatePulseSoundSource);
       },
       [] {
         // With the runtime absent this step registered nothing, so a factory or sound source set
         // by other code is left alone. StopNDIRuntime runs in either case, after both
         // registrations are undone.
         if (gAirSendRegistered) {
           ThxPresentationsRenderer::RegisterAirSendFactory(nullptr);
           RegisterNDISoundSource(nullptr);
         }
         gAirSendRegistered = false;
         ThxNewTekNDIDependecies::StopNDIRuntime();
       }},
      {"HX.DeckLinkAPI (DeckLink driver)",
       [](TMediaStepContext& C) { ThxDeckLinkAPI::StartDeckLinkAPI(C.Options.DeckLinkLibrary); },
       [] { ThxDeckLinkAPI::StopDeckLinkAPI(); }},
      {"HX.VideoPlayerWrapper and HX.PosterFrames (players, media loader, poster-frame cache)",
       [](TMediaStepContext&) {
         RegisterVideoBackend(std::make_shared<ThxMediaVideoBackend>());
         RegisterMediaBitmapLoader(std::make_shared<ThxMediaBitmapLoader>());
         RegisterPosterFrameCache(GlobalPosterFramesPtr());
       },
       [] {
         // The queued player releases run before the players' services go.
         ThxVideoResourceDataDelayedFRD::Shutdown();
         RegisterPosterFrameCache(nullptr);
         RegisterMediaBitmapLoader(nullptr);
         RegisterVideoBackend(nullptr);
       }},
      {"HX.GraphPlayer (graph filters, optional filter libraries, the wrapper's second player)",
       [](TMediaStepContext& C) { RegisterGraphPlayer({C.Options.OptionalFiltersFolder}); },
       [] { UnregisterGraphPlayer(); }},
      {"HX.FeedBasePlayer (feed backend: live-feed players)",
       [](TMediaStepContext&) {
         RegisterFeedBackend(std::make_shared<ThxFeedPlayerBackend>());
         RegisterFeedSoundSourceFinder(FindPulseCaptureSound);
       },
       [] {
         RegisterFeedSoundSourceFinder(nullptr);
         RegisterFeedBackend(nullptr);
       }},
      {"HX.FeedListBase (feed list, made on first use)", [](TMediaStepContext&) {},
       [] { FreeGlobalFeedList(); }},
  };
  return steps;
}

}  // namespace

const std::vector<std::string>& MediaStartupSteps() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const TMediaStep& step : Steps()) list.push_back(step.Name);
    return list;
  }();
  return names;
}

ThxMediaStartup::ThxMediaStartup(const ThxMediaStartupOptions& Options) {
  const std::vector<TMediaStep>& steps = Steps();
  TMediaStepContext context{FLibrariesMatch, Options};
  try {
    // FStarted grows only after a step's start has returned, so it counts finished steps. If the
    // fourth step throws, FStarted is 3 and the stops of the third, second and first run in that
    // order; the fourth gets no stop and must clean up after itself.
    for (; FStarted < steps.size(); ++FStarted) steps[FStarted].Start(context);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the finished steps are undone here.
    Stop(FStarted);
    throw;
  }
}

ThxMediaStartup::~ThxMediaStartup() { Stop(FStarted); }

void ThxMediaStartup::Stop(size_t Count) {
  const std::vector<TMediaStep>& steps = Steps();
  while (Count > 0) steps[--Count].Stop();
  FStarted = 0;
}

}  // namespace zv
