// The services every media test runs under, as the program has them: the
// show start-up over an empty transitions folder, then the media start-up.
// Sound goes to the silent output: a test never reaches the user's sound
// server (the tests that want an output of their own put theirs in).
#include <gtest/gtest.h>

#include <memory>

#include "HX.AudioOutput.Silent.h"
#include "ZV.MediaStartup.h"
#include "ZV.ShowStartup.h"
#include "zv_test_support.h"

namespace {

class MediaEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    Transitions = std::make_unique<zv::test::TempDir>();
    Show = std::make_unique<zv::ThxShowStartup>(zv::ThxShowStartupOptions{Transitions->path(), std::string()});
    Media = std::make_unique<zv::ThxMediaStartup>();
    zv::SetAudioOutputFactory([] { return std::make_unique<zv::ThxAudioOutputSilent>(); });
  }
  void TearDown() override {
    zv::SetAudioOutputFactory(nullptr);
    Media.reset();
    Show.reset();
    Transitions.reset();
  }
  std::unique_ptr<zv::test::TempDir> Transitions;
  std::unique_ptr<zv::ThxShowStartup> Show;
  std::unique_ptr<zv::ThxMediaStartup> Media;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MediaEnvironment);

}  // namespace
