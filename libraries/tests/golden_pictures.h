// The golden pictures of the library tests: each made picture matches its
// golden in tests/data (ZV_UPDATE_GOLDEN=1 writes them afresh).
//
// The same picture file's thumbnail, decoded by the media layer's frame
// grab, came out a few levels apart from run to run under load (9 at most
// in a channel, spread over the picture, as a colour conversion's rounding
// would): a channel may differ from the golden's by up to kGoldenTolerance;
// a wrong, moved or missing picture differs by far more.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.BitmapTypes.h"
#include "zv_test_support.h"

namespace zv::test {

constexpr int kGoldenTolerance = 12;

// Made's pixels match Golden's: the same size, each channel within the
// tolerance.
inline ::testing::AssertionResult MatchesGolden(const std::string& Made, const std::string& Golden) {
  RegisterPixelCodecs();
  ThxBitmap made, golden;
  if (!made.LoadFromFile(Made)) return ::testing::AssertionFailure() << "cannot read " << Made;
  if (!golden.LoadFromFile(Golden)) return ::testing::AssertionFailure() << "cannot read " << Golden;
  if (made.Width() != golden.Width() || made.Height() != golden.Height())
    return ::testing::AssertionFailure() << Made << " is " << made.Width() << "x" << made.Height() << ", "
                                         << Golden << " " << golden.Width() << "x" << golden.Height();
  TBitmapData a, b;
  if (!made.Map(TMapAccess::Read, a)) return ::testing::AssertionFailure() << "cannot map " << Made;
  if (!golden.Map(TMapAccess::Read, b)) {
    made.Unmap(a);
    return ::testing::AssertionFailure() << "cannot map " << Golden;
  }
  int worst = 0, worst_x = 0, worst_y = 0;
  for (int y = 0; y < made.Height(); ++y) {
    const uint8_t* pa = static_cast<const uint8_t*>(a.Data) + y * a.Pitch;
    const uint8_t* pb = static_cast<const uint8_t*>(b.Data) + y * b.Pitch;
    for (int x = 0; x < made.Width() * 4; ++x)
      if (const int d = std::abs(int(pa[x]) - int(pb[x])); d > worst) {
        worst = d;
        worst_x = x / 4;
        worst_y = y;
      }
  }
  made.Unmap(a);
  golden.Unmap(b);
  if (worst <= kGoldenTolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Made << " differs from " << Golden << " by " << worst << " at "
                                       << worst_x << "," << worst_y;
}

inline void ExpectGoldenPictures(const std::string& Folder, const std::string& GoldenFolder,
                                 const std::vector<std::string>& Names) {
  for (const std::string& name : Names) {
    const std::string made = Folder + "/" + name;
    const std::string golden = TestData(GoldenFolder + "/" + name);
    if (std::getenv("ZV_UPDATE_GOLDEN")) {
      std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
      std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_TRUE(MatchesGolden(made, golden)) << name;
  }
}

}  // namespace zv::test
