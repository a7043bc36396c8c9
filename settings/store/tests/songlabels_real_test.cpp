// Song-section labels over the real label-word table and the built-in
// labels: the label probe as the operator's titles meet it, and song
// lyrics indexed with the label test the program registers.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HX.WebBrowser.SongSelect.DLLFuncs.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.SlideElementText.h"
#include "ZV.SongLabels.h"
#include "store_fixture.h"
#include "zv_test_support.h"

namespace zv::test {
namespace {

// Runs the probe's "label" command and splits each line at its first ": " into key and value. A
// line ending in a bare colon is kept as an empty value, which tells it apart from a key that was
// not printed. The exit code is checked with EXPECT because the fatal ASSERT macros cannot be used
// in a function that returns a value.
std::map<std::string, std::string> Label(const std::vector<std::string>& Args) {
  std::vector<std::string> args{"label"};
  args.insert(args.end(), Args.begin(), Args.end());
  const ProcessResult r = RunProbe("zvprobe-settings-store", args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::map<std::string, std::string> values;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) values[line.substr(0, colon)] = line.substr(colon + 2);
    else if (!line.empty() && line.back() == ':') values[line.substr(0, line.size() - 1)] = "";
  }
  return values;
}

class LabelProbe : public ::testing::Test {
 protected:
  IsolatedHome Home;
};

TEST_F(LabelProbe, KindsWordsAndLabelInfosOverTheBuiltInLabels) {
  struct Case {
    std::vector<std::string> Args;
    std::map<std::string, std::string> Expected;
  };
  // Each case lists only the keys it is about; other printed keys are not compared. "Verse 2b" has
  // a kind but no label info, as the two come from separate lookups, and --other turns that miss
  // into <OTHER>. "Improviso" has kind 12, but with Vamp taken out it finds no label; --generic
  // then gives it an info named after the title, without a shortcut.
  const Case cases[] = {
      {{"Verse 2"}, {{"kind", "5"}, {"info", "VERSE"}, {"number", "2"}, {"shortcut", "86"}}},
      {{"2 chorus"}, {{"kind", "2"}, {"word", "Chorus"}, {"info", "CHORUS"}, {"number", "2"}}},
      {{"Koor", "Refræn"}, {{"same", "1"}, {"info", "Koor"}, {"shortcut", "67"}}},
      {{"Koor", "Verse"}, {{"same", "0"}}},
      {{"pre-chorus 3"}, {{"kind", "1"}, {"word", "Pre-Chorus"}, {"info", "PRE-CHORUS"}}},
      {{"Ending"}, {{"kind", "4"}, {"info", "ENDING"}}},
      {{"my verse here"}, {{"kind", "-1"}, {"info", "-"}}},
      {{"Verse 2 (x2)"}, {{"info", "VERSE"}, {"number", "2"}}},
      {{"Verse 2b"}, {{"kind", "5"}, {"info", "-"}, {"number", ""}}},
      {{"Verse 2b", "--other"}, {{"info", "<OTHER>"}}},
      {{"Psalm 23", "--style", "202"}, {{"info", "<SCRIPTURE>"}}},
      {{"Improviso", "--without", "Vamp", "--generic"},
       {{"kind", "12"}, {"info", "Improviso"}, {"shortcut", ""}, {"colors", "none 0xFFFFFF none 0xB7B7B7"}}},
      {{"Improviso", "--without", "Vamp"}, {{"info", "-"}}},
      {{"Verse"}, {{"colors", "0xFF6633 0xFFFFFF 0xB75435 0xB7B7B7"}}},
  };
  for (const Case& c : cases) {
    const std::map<std::string, std::string> values = Label(c.Args);
    for (const auto& [key, value] : c.Expected) {
      const auto found = values.find(key);
      // Has to end the test on a missing key, because the next check dereferences the iterator.
      ASSERT_NE(found, values.end()) << c.Args[0] << ": no " << key;
      EXPECT_EQ(found->second, value) << c.Args[0] << " " << key;
    }
  }
}

// Lyrics indexed as the program's song reader does: the foundation's label
// words, the built-in labels and the model's template styles.
class RealTableSong : public StoreTest {
 protected:
  // The kind functions are in place before the store loads the built-in labels, and the label test
  // is registered once that table is filled.
  void SetUp() override {
    RegisterLabelKindFunctions(
        {[](const std::u16string& a, const std::u16string& b) { return SongSelectFuncs::CompareLabel(a, b); },
         [](const std::u16string& a) { return SongSelectFuncs::GetLabel(a); }});
    Store = std::make_unique<TzvOptionsBase>(*mgr);  // loads the built-in labels
    RegisterSongTemplateStyles();
    RegisterRTFSongLabelTest(
        [](const std::u16string& Text, bool AllowGeneric) { return IsSongLabelText(Text, AllowGeneric); });
  }
  // What SetUp registers outlives the fixture, so it is taken back here: empty functions replace
  // the registered ones and an empty list replaces the built-in labels. Otherwise later tests in
  // the same program would run with them.
  void TearDown() override {
    RegisterRTFSongLabelTest({});
    RegisterRTFSongTemplateStyleFlags({});
    Store.reset();
    TzvLabelInfos empty;
    LabelInfos().TakeList(empty);
    RegisterLabelKindFunctions({});
  }
  std::unique_ptr<TzvOptionsBase> Store;
};

TEST_F(RealTableSong, AFirstLineThatIsALabelTakesTheTitleStyle) {
  TaeRTFSong song;
  song.SetRTF(
      u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Chorus 1\\par Holy, holy\\par \\par "
      u"Koor 2\\par Heilig\\par \\par Amazing grace\\par how sweet\\par}");
  // Paragraphs are counted over the whole text, blank ones included: 0 and 1 form the first slide,
  // 3 and 4 the second, 6 and 7 the third, with 2 and 5 blank between them. The indexes below rest
  // on this split, so it is asserted first.
  ASSERT_EQ(song.SlideCount(), 3);
  auto style = [&](int32_t p) { return song.TextData().Paragraph(p).ReadParagraphAttributes().TemplateStyle(); };
  EXPECT_EQ(style(0), 102) << "Chorus 1";
  EXPECT_EQ(style(1), 101);
  EXPECT_EQ(style(3), 102) << "Koor 2: another language, the same kind";
  EXPECT_EQ(style(6), 101) << "no label";
}

}  // namespace
}  // namespace zv::test
