// A song of a stored library (zvprobe-storage createdb and addsong) loaded
// with the song theme the way the loader themes it, where the theme's song
// placeholder holds no sample text (the built-in theme before its texts are
// filled, as the data conversion uses it): a new slide made from the
// outline gets its lyrics, and undo takes the edit back.
#include <gtest/gtest.h>

#include "outline_song_library.h"
#include "outline_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using outlinetest::TOutlineHost;

// Every outline paragraph with text is in the CONTENT_SONG text of its
// slide; every slide's song element holds text. Empty when all holds.
std::string LostLyrics(ThxOutlineEdit& Edit) {
  ThxPresentation* p = Edit.Presentation();
  const TaeTextData& data = Edit.TextData();
  std::string lost;
  if (p->SlideList().Count() != Edit.SlideCount()) lost += "slide counts differ\n";
  for (int s = 0; s < p->SlideList().Count(); ++s) {
    ThxSlide* slide = p->SlideList().Items(s);
    std::vector<std::string> texts;
    int songs = 0;
    for (int e = 0; e < slide->ElementCount(); ++e) {
      ThxSlideElement* element = slide->Elements(e);
      if (element->UID() != u"CONTENT_SONG") continue;
      ++songs;
      ThxTextResource* resource = element->TextResource();
      if (!resource) {
        lost += "slide " + std::to_string(s) + ": a song element without text\n";
        continue;
      }
      TaeTextData& text = resource->LockTextData();
      for (int i = 0; i < text.ParagraphCount(); ++i) texts.push_back(outlinetest::ParagraphText(text.Paragraph(i)));
      resource->UnLockTextData();
    }
    if (songs != 1) lost += "slide " + std::to_string(s) + ": " + std::to_string(songs) + " song elements\n";
    for (int i = 0; i < data.ParagraphCount(); ++i) {
      if (data.Paragraph(i).UID() != slide->UID()) continue;
      const std::string line = outlinetest::ParagraphText(data.Paragraph(i));
      if (!line.empty() && std::find(texts.begin(), texts.end(), line) == texts.end())
        lost += "slide " + std::to_string(s) + " lacks \"" + line + "\"\n";
    }
  }
  return lost;
}

struct TNewSlideCase {
  const char* Name;
  std::vector<std::string> Script;
  int Slides;
};

class OutlineStoredSong : public ::testing::TestWithParam<TNewSlideCase> {
 protected:
  static void SetUpTestSuite() {
    Library = new test::TempDir;
    outlinetest::MakeSongLibrary(*Library, {outlinetest::kFourSlideSongRTF});
  }
  static void TearDownTestSuite() {
    delete Library;
    Library = nullptr;
  }
  static test::TempDir* Library;
};

test::TempDir* OutlineStoredSong::Library = nullptr;

TEST_P(OutlineStoredSong, ANewSlideKeepsItsLyricsAndUndoesCleanly) {
  const TNewSlideCase& c = GetParam();
  ThxShowController owner;
  TOutlineHost host(false);
  host.Bind(outlinetest::LoadFixture(owner.PresentationList(), "song", "1", Library->file("data")));
  const std::string before = outlinetest::Dump(*host.Edit);
  for (const std::string& line : c.Script) host.Run(line);
  EXPECT_EQ(LostLyrics(*host.Edit), "") << outlinetest::Dump(*host.Edit);
  EXPECT_EQ(host.Edit->Presentation()->SlideList().Count(), c.Slides) << outlinetest::Dump(*host.Edit);
  std::shared_ptr<IhxUndoStack> stack = host.Manager.UndoStack();
  while (stack->CanUndo()) ASSERT_NO_THROW(stack->Undo()) << outlinetest::Dump(*host.Edit);
  EXPECT_EQ(LostLyrics(*host.Edit), "") << outlinetest::Dump(*host.Edit);
  EXPECT_EQ(host.Edit->Presentation()->SlideList().Count(), 4) << outlinetest::Dump(*host.Edit);
}

// The four-slide song: Verse 1 (two lines), Chorus, a slide without a
// label (paragraphs 5 to 7) and Bridge; paragraph 4 is the chorus line.
INSTANTIATE_TEST_SUITE_P(
    Edits, OutlineStoredSong,
    ::testing::Values(TNewSlideCase{"ShiftTabPromotesALyricLine", {"caret 4:0", "key shift+tab"}, 5},
                      TNewSlideCase{"DownOnTheLastLineAppendsASlide", {"caret 8:3", "key end", "key down"}, 5},
                      TNewSlideCase{"CtrlEnterSplitsTheChorus", {"caret 4:5", "key ctrl+enter"}, 5}),
    [](const ::testing::TestParamInfo<TNewSlideCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace zv
