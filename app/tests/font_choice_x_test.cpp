// A font family chosen for an output in the program itself, as a user
// starts it on a new home (default settings, two monitors): a song typed in
// the Song Editor is live on the second monitor in the song theme's face;
// then Edit -> Options..., the Main Output's Song page, its Song Font
// button, "DejaVu Serif" picked in the popup's Font Name list, OK. The live
// slide shows its words in the new face at once, and the song sent live
// after a restart shows them in it too (other pixels, as many words).
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "user_session.h"

namespace zv {
namespace {

using test::NamedPoint;
using test::StatusValue;
using test::TUserSession;
using test::WordPixels;
namespace road = test::road;

const std::string kTitle = "Harbour Lights";
const std::vector<test::TSongSection> kSong = {{"Verse 1", {"Lanterns are lit on the harbour", "boats coming home"}}};
constexpr int kOutputWords = 1000;
constexpr int kPictureSeconds = 20;

class FontChoiceX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!S.Ok()) GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick";
    ASSERT_TRUE(S.Start()) << S.ProgramLog();
    road::DismissDemoOffer(S);
    ASSERT_TRUE(road::MakeSong(S, kTitle, kSong)) << S.ProgramLog();
  }
  // Clicks the named control of the window on top (or of its popup) once
  // the status lists it.
  ::testing::AssertionResult ClickControl(const std::string& Name) {
    const std::string s = S.StatusWhen(
        [&](const std::string& s) { return NamedPoint(StatusValue(s, "window_controls"), Name).first >= 0; }, 30);
    if (s.empty()) {
      return ::testing::AssertionFailure() << Name << " is not shown (" << S.ProgramState() << "):\n"
                                           << S.Status() << S.ProgramLog();
    }
    S.Click(NamedPoint(StatusValue(s, "window_controls"), Name));
    return ::testing::AssertionSuccess();
  }
  // The song on the schedule's first row live; its settled picture.
  QImage SongLive() {
    if (!road::AddSongToSchedule(S, 1) || !road::SelectScheduleRow(S, 1, kTitle) || !road::GoLiveWithReturn(S, kTitle))
      return {};
    return S.SecondMonitorSettled([](const QImage& p) { return WordPixels(p) >= kOutputWords; }, kPictureSeconds);
  }
  // Edit -> Options..., the Main Output's Song page, Song Font, Family
  // typed into the open Font Name list (its own search picks the row,
  // Return takes it and closes the popup), OK.
  ::testing::AssertionResult ChooseSongFont(const std::string& Family) {
    S.FocusMain();
    S.Key("alt+e");
    S.Key("o");
    for (const char* name : {"Label_Live_Song", "Button_LiveSongFont", "ComboBox_TextFontName"})
      if (auto clicked = ClickControl(name); !clicked) return clicked;
    S.Type(Family);
    S.Key("Return");
    if (S.StatusWhen([](const std::string& s) {
           return NamedPoint(StatusValue(s, "window_controls"), "ComboBox_TextFontName").first < 0;
         }).empty())
      return ::testing::AssertionFailure() << "Return closes the font popup\n" << S.Status();
    // The first click after a popup may only give the window back its focus.
    for (int i = 0; i < 3 && Shown("Button_OK"); ++i) {
      if (auto clicked = ClickControl("Button_OK"); !clicked) return clicked;
      S.StatusWhen([this](const std::string&) { return !Shown("Button_OK"); }, 3);
    }
    if (Shown("Button_OK")) return ::testing::AssertionFailure() << "OK closes the options window\n" << S.Status();
    return ::testing::AssertionSuccess();
  }
  bool Shown(const std::string& Name) {
    return NamedPoint(StatusValue(S.Status(), "window_controls"), Name).first >= 0;
  }
  TUserSession S;
};

// The face chosen is kept: the next start shows the song in it.
TEST_F(FontChoiceX, DejaVuSerifChosenForTheSongFontIsTheFaceOfTheSongAfterARestart) {
  const QImage before = SongLive();
  ASSERT_GE(WordPixels(before), kOutputWords) << "the song's words are live in its theme's face";
  ASSERT_TRUE(ChooseSongFont("DejaVu Serif"));
  ASSERT_TRUE(S.Start()) << S.ProgramLog();
  const QImage after = SongLive();
  EXPECT_GE(WordPixels(after), kOutputWords) << "the words are there";
  EXPECT_GT(test::LargestChannelDifference(after, before), 64) << "the words are drawn in another face";
}

// The live words take the new face at once (the shown slide's copy of
// the global theme follows the options window's OK).
TEST_F(FontChoiceX, DejaVuSerifChosenForTheSongFontChangesTheFaceOfTheLiveWordsAtOnce) {
  const QImage before = SongLive();
  ASSERT_GE(WordPixels(before), kOutputWords) << "the song's words are live in its theme's face";
  ASSERT_TRUE(ChooseSongFont("DejaVu Serif"));
  const QImage after = S.SecondMonitorSettled(
      [&](const QImage& p) { return WordPixels(p) >= kOutputWords && test::LargestChannelDifference(p, before) > 64; },
      kPictureSeconds);
  EXPECT_GT(test::LargestChannelDifference(after, before), 64) << "the words are drawn in another face";
  EXPECT_GE(WordPixels(after), kOutputWords) << "the words are still there";
  EXPECT_NE(StatusValue(S.Status(), "live").find(" \"" + kTitle + "\" 1 "), std::string::npos)
      << "the same slide stays live\n" << S.Status();
}


}  // namespace
}  // namespace zv
