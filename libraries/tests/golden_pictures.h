// The golden pictures of the library tests: each made picture equals its
// golden in tests/data (ZV_UPDATE_GOLDEN=1 writes them afresh).
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {

inline void ExpectGoldenPictures(const std::string& Folder, const std::string& GoldenFolder,
                                 const std::vector<std::string>& Names) {
  for (const std::string& name : Names) {
    const std::string made = Folder + "/" + name;
    const std::string golden = TestData(GoldenFolder + "/" + name);
    if (std::getenv("ZV_UPDATE_GOLDEN")) {
      std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
      std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
    }
    const QImage got(QString::fromStdString(made));
    const QImage want(QString::fromStdString(golden));
    ASSERT_FALSE(got.isNull()) << made;
    ASSERT_FALSE(want.isNull()) << golden;
    EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32), want.convertToFormat(QImage::Format_ARGB32)) << name;
  }
}

}  // namespace zv::test
