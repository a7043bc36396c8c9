// The NDI runtime binding against the test tree's stand-in libraries: the
// whole runtime, one that lacks an entry point, one whose initialise fails,
// and the absent documented library of this machine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "HX.LibLoader.h"
#include "HX.LogList.h"
#include "HX.NewTekNDI.h"
#include "HX.Strings.h"

namespace zv {
namespace {

std::string Fake(const std::string& Variant) {
  const char* bin = std::getenv("ZV_BIN_DIR");
  return std::string(bin ? bin : ".") + "/fakes/" + Variant + "/libndi.so.5";
}

// Leaves the runtime as the test environment's start-up left it: unloaded,
// since the documented library is absent here.
class NewTekNDI : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves a test early, so the binding, which is static, does not carry
  // over into the next test.
  ~NewTekNDI() override { ThxNewTekNDIDependecies::StopNDIRuntime(); }
};

TEST_F(NewTekNDI, TheWholeRuntimeBindsAndInitialises) {
  ASSERT_TRUE(ThxNewTekNDIDependecies::StartNDIRuntime(Fake("ndi"))) << ThxNewTekNDIDependecies::Errors();
  EXPECT_TRUE(ThxNewTekNDIDependecies::NDIAvailable());
  EXPECT_NO_THROW(ThxNewTekNDIDependecies::CheckForErrors());
  const ThxNDILib& lib = ThxNewTekNDIDependecies::Lib();
  ASSERT_NE(lib.version, nullptr);
  EXPECT_STREQ(lib.version(), "fake 5");
  EXPECT_NE(lib.send_send_audio_v2, nullptr);
  ThxNewTekNDIDependecies::StopNDIRuntime();
  // Stopping must clear the entry points as well as the flag; Lib() is asked again because a
  // caller tests its pointers for null.
  EXPECT_FALSE(ThxNewTekNDIDependecies::NDIAvailable());
  EXPECT_EQ(ThxNewTekNDIDependecies::Lib().version, nullptr);
}

TEST_F(NewTekNDI, WhatLeavesNDIUnavailableNamesTheLibrary) {
  struct Case {
    std::string path, named;
  };
  const Case cases[] = {
      {Fake("ndi-lacking"), "NDIlib_recv_ptz_zoom"},
      {Fake("ndi-noinit"), "NDIlib_initialize"},
      {Fake("none"), "none/libndi.so.5"},
      {"", "libndi.so.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(ThxNewTekNDIDependecies::StartNDIRuntime(c.path));
    EXPECT_FALSE(ThxNewTekNDIDependecies::NDIAvailable());
    const std::string errors = ThxNewTekNDIDependecies::Errors();
    // An empty path is found in any string, so that case looks for the library's own name instead.
    EXPECT_NE(errors.find(c.path.empty() ? c.named : c.path), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
    EXPECT_THROW(ThxNewTekNDIDependecies::CheckForErrors(), LibraryLoadException);
    // Each case starts from a stopped runtime, so the errors read belong to its own start.
    ThxNewTekNDIDependecies::StopNDIRuntime();
  }
}

TEST_F(NewTekNDI, AFailedStartIsOneLogLineNamingTheLibrary) {
  InitializeHXLogList();
  ASSERT_NE(GlobalLogList(), nullptr);
  const std::string line =
      "NDI: unavailable, the runtime " + Fake("ndi-lacking") + " (lacks NDIlib_recv_ptz_zoom) did not load";
  // Counts occurrences in the whole log text, moving on one character after each hit.
  auto count = [&] {
    const std::string text = Utf16ToUtf8(GlobalLogList()->GetText());
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  };
  // The rise is tested, not the total: an earlier start with the same library, as in the test
  // above, could have logged the same line.
  const size_t before = count();
  EXPECT_FALSE(ThxNewTekNDIDependecies::StartNDIRuntime(Fake("ndi-lacking")));
  EXPECT_EQ(count(), before + 1) << Utf16ToUtf8(GlobalLogList()->GetText());
  FinalizeHXLogList();
}

}  // namespace
}  // namespace zv
