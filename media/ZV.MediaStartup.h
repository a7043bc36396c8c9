// The start-up of the media layer: the process-wide media services, made in
// one ordered list and freed in reverse. A program, probe or test makes one
// after its ThxShowStartup and frees it before that.
//
// The list (MediaStartupSteps names them in order): the check that the
// FFmpeg libraries the program runs with are those it was built against
// (a mismatch is logged once and start-up goes on, as the program always
// has: the players then refuse what the libraries cannot do), and the
// media background task queue, which is drained at the end so that every
// demuxer closed before then is really closed, and the NDI runtime (loaded
// by its documented name; absent, NDI is off and one log line says so),
// the DeckLink driver (the same: absent, no card is listed), the model's
// players (RegisterVideoBackend: player wrappers and the poster-frame
// store), its media loader (RegisterMediaBitmapLoader) and storage's
// poster-frame cache (RegisterPosterFrameCache), undone after the model's
// queued player releases have run (ThxVideoResourceDataDelayedFRD::Shutdown),
// the graph player (its filters in the global filter registry, the optional
// QuickTime and DScaler libraries from the program folder, the wrapper's
// second-player factory), the model's feed players (RegisterFeedBackend) with the capture
// devices' sound (RegisterFeedSoundSourceFinder), then the
// feed list of live inputs (made on first use; freed before the NDI
// runtime and the DeckLink driver go, so neither the NDI finder nor a
// card's driver objects outlive them).
// Later media services add their steps here, so the order stays in one
// place.
//
// One per program, on the main thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zv {

// The names of the start-up steps, in the order they run.
const std::vector<std::string>& MediaStartupSteps();

struct ThxMediaStartupOptions {
  // An absolute NDI runtime file in place of the documented name: only the
  // tests and the probe set it, the program never does.
  std::string NDILibrary;
  // The same for the DeckLink driver.
  std::string DeckLinkLibrary;
  // The folder of the optional filter libraries in place of the program
  // folder (tests and the probe only).
  std::string OptionalFiltersFolder;
};

class ThxMediaStartup {
 public:
  explicit ThxMediaStartup(const ThxMediaStartupOptions& Options = {});
  ~ThxMediaStartup();
  ThxMediaStartup(const ThxMediaStartup&) = delete;
  ThxMediaStartup& operator=(const ThxMediaStartup&) = delete;

  // What the library check answered.
  bool FFmpegLibrariesMatch() const { return FLibrariesMatch; }

 private:
  void Stop(size_t Count);
  size_t FStarted = 0;
  bool FLibrariesMatch = false;
};

}  // namespace zv
