// Slide pictures through LibreOffice Impress: a .pptx written by python's
// zipfile and a .ppt LibreOffice made of it, both of three slides of
// distinct colours and words, exported through the detection unit's entry;
// the cache of an unchanged file; hostile decks that end by the time limit
// with nothing left running; the stop of an export. Skipped where
// LibreOffice Impress is not installed. The decks are made once.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "HX.Bitmap.h"
#include "HX.Files.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.ImpressExport.h"
#include "ZV.PPDecks.h"
#include "ZV.PowerPointHelper.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The decks of every test here, made on first use.
struct TDecks {
  test::TempDir dir;
  std::string pptx, ppt, spin, bomb;

  TDecks() {
    pptx = dir.file("colours.pptx");
    test::WriteDeck("colours", pptx);
    test::WriteDeck("spin", spin = dir.file("spin.pptx"));
    test::WriteDeck("bomb", bomb = dir.file("bomb.pptx"));
    // LibreOffice writes the .ppt, in a profile of its own.
    test::ScopedEnv plugin("SAL_USE_VCLPLUGIN", "svp");
    const auto run = test::RunProcess({"/usr/bin/soffice", "-env:UserInstallation=file://" + dir.file("profile"),
                                       "--headless", "--norestore", "--convert-to", "ppt", "--outdir", dir.path(),
                                       pptx});
    ppt = dir.file("colours.ppt");
    if (!FileExists(ppt)) throw std::runtime_error("LibreOffice wrote no .ppt: " + run.out + run.err);
  }
  static TDecks& Get() {
    static TDecks decks;
    return decks;
  }
};

// Processes whose command line names a folder: what LibreOffice left
// running of a conversion in that folder.
int ProcessesNaming(const std::string& folder) {
  int count = 0;
  DIR* proc = ::opendir("/proc");
  while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::ifstream in(std::string("/proc/") + entry->d_name + "/cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (line.find(folder) != std::string::npos) ++count;
  }
  if (proc) ::closedir(proc);
  return count;
}

struct TRgb {
  int r = 0, g = 0, b = 0;
};

TRgb PixelAt(ThxBitmap& picture, int x, int y) {
  TBitmapData map;
  if (!picture.Map(TMapAccess::Read, map)) return {};
  const auto* row = static_cast<const uint8_t*>(map.Data) + int64_t(y) * map.Pitch;
  const TRgb rgb{row[x * 4 + 2], row[x * 4 + 1], row[x * 4]};
  picture.Unmap(map);
  return rgb;
}

bool Near(const TRgb& a, unsigned rgb) {
  const int r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
  return std::abs(a.r - r) < 32 && std::abs(a.g - g) < 32 && std::abs(a.b - b) < 32;
}

// The white pixels of a picture (the slide's words), as one bit each.
std::vector<bool> WhiteMask(ThxBitmap& picture) {
  std::vector<bool> mask;
  TBitmapData map;
  if (!picture.Map(TMapAccess::Read, map)) return mask;
  for (int y = 0; y < map.Height; ++y) {
    const auto* row = static_cast<const uint8_t*>(map.Data) + int64_t(y) * map.Pitch;
    for (int x = 0; x < map.Width; ++x) mask.push_back(row[x * 4] > 200 && row[x * 4 + 1] > 200 && row[x * 4 + 2] > 200);
  }
  picture.Unmap(map);
  return mask;
}

size_t Count(const std::vector<bool>& mask) { return size_t(std::count(mask.begin(), mask.end(), true)); }

size_t Differing(const std::vector<bool>& a, const std::vector<bool>& b) {
  size_t n = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
  return n;
}

class ImpressExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ThxLogLines report;
    if (!FindImpress(program, report)) GTEST_SKIP() << "LibreOffice Impress is not installed here";
    InitializeHXSync();
    InitializeHXLogList();
  }
  void TearDown() override {
    if (program.Soffice.empty()) return;
    FinalizeHXLogList();
    FinalizeHXSync();
  }
  int Export(const std::string& file, const std::string& out, int width, int& slides, std::u16string& error,
             const ThxPPExportProgress& progress = nullptr) {
    ThxPowerPointHelper helper;
    std::u16string title, author;
    return helper.ExtractThumbnails(0, width, Utf8ToUtf16(file), out, progress, title, author, aspect, slides, error);
  }
  test::IsolatedHome home;
  test::TempDir dir;
  ThxImpressProgram program;
  std::u16string aspect;
};

TEST_F(ImpressExport, PicturesShowEachSlidesColourAndWords) {
  for (const std::string& deck : {TDecks::Get().pptx, TDecks::Get().ppt}) {
    SCOPED_TRACE(deck);
    const std::string out = dir.file(ExtractFileExt(deck).substr(1));
    int slides = 0;
    std::u16string error;
    ASSERT_EQ(Export(deck, out, 640, slides, error), ppExportOK) << Utf16ToUtf8(error);
    EXPECT_EQ(slides, 3);
    std::vector<std::vector<bool>> words;
    for (int i = 0; i < 3; ++i) {
      ThxBitmap picture;
      ASSERT_TRUE(picture.LoadFromFile(out + "/Slide" + std::to_string(i + 1) + ".jpg")) << i;
      EXPECT_EQ(picture.Width(), 640);
      EXPECT_EQ(picture.Height(), 480);
      EXPECT_TRUE(Near(PixelAt(picture, 8, 8), test::kDeckColours[i])) << i;
      EXPECT_TRUE(Near(PixelAt(picture, 631, 471), test::kDeckColours[i])) << i;
      words.push_back(WhiteMask(picture));
      // White words cover a part of the slide, not all of it.
      EXPECT_GT(Count(words.back()), words.back().size() / 400) << i;
      EXPECT_LT(Count(words.back()), words.back().size() / 10) << i;
    }
    // Each slide carries words of its own.
    EXPECT_GT(Differing(words[0], words[1]), words[0].size() / 400);
    EXPECT_GT(Differing(words[1], words[2]), words[0].size() / 400);
    EXPECT_FALSE(FileExists(out + "/Slide4.jpg"));
  }
  EXPECT_EQ(aspect, u"5760:4320");
}

// A second export of an unchanged file is a copy from the cache (it works
// without a LibreOffice to run); a changed file is converted again.
TEST_F(ImpressExport, AnUnchangedFileComesFromTheCache) {
  const std::string deck = dir.file("deck.pptx");
  ASSERT_TRUE(CopyFileProgress(TDecks::Get().pptx, deck));
  ThxImpressExport real(program);
  int pictures = 0;
  std::u16string error;
  ASSERT_EQ(real.Export(deck, 320, dir.file("first"), pictures, error), ppExportOK) << Utf16ToUtf8(error);
  ThxImpressProgram missing = program;
  missing.Soffice = dir.file("no-soffice");
  ThxImpressExport cached(missing);
  ASSERT_EQ(cached.Export(deck, 320, dir.file("second"), pictures, error), ppExportOK) << Utf16ToUtf8(error);
  EXPECT_EQ(pictures, 3);
  EXPECT_EQ(test::ReadFile(dir.file("second/Slide2.jpg")), test::ReadFile(dir.file("first/Slide2.jpg")));
  // Another width, or the file changed, needs LibreOffice again.
  EXPECT_EQ(cached.Export(deck, 480, dir.file("third"), pictures, error), ppExportNoProgram);
  std::filesystem::last_write_time(deck, std::filesystem::last_write_time(deck) + std::chrono::seconds(5));
  EXPECT_EQ(cached.Export(deck, 320, dir.file("fourth"), pictures, error), ppExportNoProgram);
  EXPECT_NE(Utf16ToUtf8(error).find("could not be started"), std::string::npos) << Utf16ToUtf8(error);
}

// A slide that keeps LibreOffice busy ends at the time limit, a zip bomb is
// refused; both with their reason, and no program of the conversion is
// left running.
TEST_F(ImpressExport, HostileDecksEndByTheTimeLimitWithAClearError) {
  test::ScopedEnv limit("ZV_IMPRESS_TIME_LIMIT", "4");
  // The busy slide's table grows LibreOffice past the memory a conversion
  // may use after some seconds, unless the time limit comes first.
  struct Case {
    std::string deck;
    const char* says;
    const char* orSays;
  } cases[] = {{TDecks::Get().spin, "did not finish converting spin.pptx within 4 s", "ended while converting spin.pptx"},
               {TDecks::Get().bomb, "could not convert bomb.pptx", "could not convert bomb.pptx"}};
  for (const auto& c : cases) {
    int slides = -1;
    std::u16string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Export(c.deck, dir.file("out"), 640, slides, error), ppExportCannotOpen) << c.deck;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << c.deck;
    const std::string said = Utf16ToUtf8(error);
    EXPECT_TRUE(said.find(c.says) != std::string::npos || said.find(c.orSays) != std::string::npos) << said;
    EXPECT_EQ(slides, 0);
    EXPECT_EQ(ProcessesNaming(home.path()), 0) << c.deck;
    EXPECT_FALSE(FileExists(dir.file("out/Slide1.jpg")));
  }
}

TEST_F(ImpressExport, AStopEndsTheConversionWith1) {
  test::ScopedEnv limit("ZV_IMPRESS_TIME_LIMIT", "60");
  int calls = 0;
  auto progress = [&](int, bool& Stop) { Stop = ++calls > 5; };
  int slides = -1;
  std::u16string error;
  EXPECT_EQ(Export(TDecks::Get().spin, dir.file("out"), 640, slides, error, progress), ppExportStopped);
  EXPECT_EQ(ProcessesNaming(home.path()), 0);
}

TEST(ImpressMissing, WithoutLibreOfficeTheExportAnswers101WithTheReason) {
  test::IsolatedHome home;
  test::TempDir dir;
  test::ScopedEnv none("ZV_SOFFICE", "");
  ThxPowerPointHelper helper;
  std::u16string title, author, aspect, error;
  int slides = -1;
  EXPECT_EQ(helper.ExtractThumbnails(0, 640, u"/nonexistent/deck.pptx", dir.path(), nullptr, title, author, aspect,
                                     slides, error),
            ppExportNoProgram);
  EXPECT_NE(Utf16ToUtf8(error).find("LibreOffice Impress is not installed"), std::string::npos) << Utf16ToUtf8(error);
}

}  // namespace
}  // namespace zv
