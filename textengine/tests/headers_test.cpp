// Every public header of the text engine, included together: names declared
// by two units (two events of the same name, say) fail to compile here. The
// test below keeps the list complete.
#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditBitmapCacheBase.h"
#include "HX.AdvEditCachedBitmap.h"
#include "HX.AdvEditClipboard.h"
#include "HX.AdvEditEditor.h"
#include "HX.AdvEditFont.h"
#include "HX.AdvEditFontFallback.h"
#include "HX.AdvEditFontSizeLimits.h"
#include "HX.AdvEditFormat.h"
#include "HX.AdvEditFormatBase.h"
#include "HX.AdvEditFormatTypes.h"
#include "HX.AdvEditFormattedItem.h"
#include "HX.AdvEditGlyphPathsAGG.h"
#include "HX.AdvEditInputManager.h"
#include "HX.AdvEditKeyBindingResponderIntf.h"
#include "HX.AdvEditRTF.h"
#include "HX.AdvEditRenderAgg.h"
#include "HX.AdvEditRenderAggElements.h"
#include "HX.AdvEditRenderAggJob.h"
#include "HX.AdvEditRenderBitmapCache.h"
#include "HX.AdvEditRenderBitmapCacheHeaders.h"
#include "HX.AdvEditScript.h"
#include "HX.AdvEditSelectionTypes.h"
#include "HX.AdvEditSpellEngine.h"
#include "HX.AdvEditStartup.h"
#include "HX.AdvEditSuperfontList.h"
#include "HX.AdvEditSpeller.h"
#include "HX.AdvEditSpellerIntf.h"
#include "HX.AdvEditTextBuilder.h"
#include "HX.AdvEditTextData.h"
#include "HX.AdvEditTextUtils.h"
#include "HX.AdvEditTrueTypeGlyphs.h"
#include "HX.DPIHelper.h"
#include "HX.WordWrapUtils.ICU.h"
#include "HX.WordWrapUtils.h"
#include "ZV.AdvEditRTFSong.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "zv_test_support.h"

namespace zv {
namespace {

// The check runs one way: a header directly in the textengine folder without an include line
// fails, while an included name that is not in the folder is ignored. The directory iterator does
// not descend, so headers in subfolders need no entry.
TEST(TextEngineHeaders, AllAreIncludedTogether) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(test::SourceRoot()) / "textengine";
  std::set<std::string> headers;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".h") headers.insert(entry.path().filename().string());
  // Without this stop a folder with no headers would pass, since the loop at the end would have
  // nothing to compare.
  ASSERT_FALSE(headers.empty()) << folder;

  // The source is read from the source tree at run time; if it cannot be opened, the set stays
  // empty and every header is reported.
  std::ifstream self(folder / "tests" / "headers_test.cpp");
  std::set<std::string> included;
  for (std::string line; std::getline(self, line);) {
    const std::string prefix = "#include \"";
    // The prefix has 10 characters and the extra 1 drops the closing quote: the 25-character line
    // for HX.DPIHelper.h gives substr(10, 14). The quote must end the line, as trailing text would
    // stay in the name and the header would count as missing.
    if (line.rfind(prefix, 0) == 0) included.insert(line.substr(prefix.size(), line.size() - prefix.size() - 1));
  }
  for (const auto& h : headers) EXPECT_TRUE(included.count(h)) << h << " is missing from headers_test.cpp";
}

}  // namespace
}  // namespace zv
