// An operator's first service in the program as a user starts it: the real
// program on a home it has never seen, default settings, two monitors, no
// fixture; everything done with keys and clicks and judged by the pixels
// on the screen. Each test walks one stretch of the road:
// 1. a song typed in the Song Editor is stored and the schedule's slide
//    rows show its words;
// 2. sent live it shows its words on the second monitor, the next-slide
//    key, the previous-slide key and a click on the output step it, Black,
//    Clear and Logo take the words away and give them back: in each mode the
//    View menu offers, with the output shown from the start or only after
//    the first go-live (the Live button);
// 3. the resource preview, the live picture, both slide lists and the
//    contiguous strip show the slides' pictures with their words;
// 4. a schedule saved with Save Schedule As..., the program closed and
//    started again, File -> Reopen: the same item goes live with the same
//    picture.
//
// What the editor's canvas shows while the words are typed is the Song
// Editor's own business and is not looked at here.
#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>

#include <chrono>
#include <string>
#include <vector>

#include "test_app.h"
#include "user_session.h"

namespace zv {
namespace {

using test::ParsePoints;
using test::ParseScreenRects;
using test::StatusValue;
using test::TScreenRect;
using test::TUserSession;
using test::WordPixels;
namespace road = test::road;

const std::string kTitle = "Morning Light";
const std::vector<test::TSongSection> kSong = {
    {"Verse 1", {"Morning has broken", "like the first morning"}},
    {"Chorus", {"Praise for the singing", "praise for the morning"}}};

// Light pixels that tell words: on a whole output, in the panels' pictures
// and in a thumbnail.
constexpr int kOutputWords = 1000;
constexpr int kPictureWords = 100;
constexpr int kThumbnailWords = 5;
// How long a picture may take on a machine busy with other tests; what a
// user sees within a second is measured, not asserted.
constexpr int kPictureSeconds = 20;

bool ShowsWords(const QImage& Picture, int AtLeast) { return WordPixels(Picture) >= AtLeast; }

// The live line of the status names the song at slide Number.
auto LiveAt(int Number) {
  return [Number](const std::string& s) {
    return StatusValue(s, "live").find(" \"" + kTitle + "\" " + std::to_string(Number) + " ") != std::string::npos;
  };
}

// Waits until every rectangle the status line Key lists, at least Count of
// them, shows words; false (with the numbers) after kPictureSeconds.
::testing::AssertionResult ThumbnailsShowWords(TUserSession& S, const std::string& Key, size_t Count,
                                               int AtLeast = kThumbnailWords) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPictureSeconds);
  std::string seen;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<TScreenRect> rects = ParseScreenRects(StatusValue(S.Status(), Key));
    seen = Key + ": " + std::to_string(rects.size()) + " pictures, words";
    bool all = rects.size() >= Count;
    for (const TScreenRect& r : rects) {
      const int words = WordPixels(S.Shot(r));
      seen += " " + std::to_string(words);
      all = all && words >= AtLeast;
    }
    if (all) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << seen;
}

// Waits until the picture the status line Key names shows words and stands
// still (two shots a moment apart alike); false after kPictureSeconds.
::testing::AssertionResult PictureSettles(TUserSession& S, const std::string& Key) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPictureSeconds);
  QImage last;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<TScreenRect> rects = ParseScreenRects(StatusValue(S.Status(), Key));
    if (rects.empty()) continue;
    const QImage now = S.Shot(rects.front());
    if (ShowsWords(now, kPictureWords) && test::LargestChannelDifference(now, last) <= 2)
      return ::testing::AssertionSuccess();
    last = now;
  }
  return ::testing::AssertionFailure() << Key << " does not settle with words";
}

class FirstService : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!S.Ok()) GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick";
    ASSERT_TRUE(S.Start()) << S.ProgramLog();
    road::DismissDemoOffer(S);
    ASSERT_TRUE(road::MakeSong(S, kTitle, kSong)) << S.ProgramLog();
  }
  // The live column takes the keyboard, as after a go-live: its first slide
  // (the one live) clicked in its list or in the strip.
  void FocusLiveColumn() {
    const std::string status = S.StatusWhen([](const std::string& s) {
      return !ParsePoints(StatusValue(s, "live_rows")).empty() || !ParseScreenRects(StatusValue(s, "strip_thumbs")).empty();
    });
    ASSERT_FALSE(status.empty()) << S.Status();
    S.FocusMain();
    const auto rows = ParsePoints(StatusValue(status, "live_rows"));
    if (!rows.empty()) {
      S.Click(rows.front());
    } else {
      const TScreenRect first = ParseScreenRects(StatusValue(status, "strip_thumbs")).front();
      S.Click(first.CentreX(), first.CentreY());
    }
    ASSERT_FALSE(S.StatusWhen(LiveAt(1)).empty()) << "the slide clicked is the one live\n" << S.Status();
  }
  TUserSession S;
};

// Step 1: the song typed into the outline is in the library, previewed
// with its two sections, and its slide rows in the schedule show its words;
// the item's own row shows its theme's background without text.
TEST_F(FirstService, ANewSongIsStoredAndItsSlideRowsInTheScheduleShowItsWords) {
  ASSERT_TRUE(road::AddSongToSchedule(S, 1));
  ASSERT_TRUE(road::SelectScheduleRow(S, 1, kTitle));
  EXPECT_EQ(StatusValue(S.Status(), "preview").rfind("2 \"" + kTitle + "\"", 0), 0u)
      << "two slides, one per section:\n" << S.Status();
  // The arrow left of the item's thumbnail opens its slide rows.
  const std::vector<TScreenRect> item = ParseScreenRects(StatusValue(S.Status(), "schedule_thumbs"));
  ASSERT_EQ(item.size(), 1u) << S.Status();
  S.Click(item.front().X - 9, item.front().CentreY());
  const std::string expanded = S.StatusWhen(
      [](const std::string& s) { return ParseScreenRects(StatusValue(s, "schedule_thumbs")).size() == 3; });
  ASSERT_FALSE(expanded.empty()) << "the item shows its two slide rows\n" << S.Status();
  const std::vector<TScreenRect> rows = ParseScreenRects(StatusValue(expanded, "schedule_thumbs"));
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPictureSeconds);
    int words = 0;
    while ((words = WordPixels(S.Shot(rows[i]))) < kThumbnailWords && std::chrono::steady_clock::now() < deadline) {
    }
    EXPECT_GE(words, kThumbnailWords) << "slide row " << i << " shows its words";
  }
  EXPECT_EQ(WordPixels(S.Shot(rows.front())), 0) << "the item's row shows the song theme's background";
}

// Step 2, in each mode the View menu offers, with the output shown from the
// start (a new profile's setting) or first hidden and shown again with the
// Live button after the first go-live.
struct TGoLiveCase {
  int Mode;
  bool ShownLater;
};

class FirstServiceGoLive : public FirstService, public ::testing::WithParamInterface<TGoLiveCase> {};

TEST_P(FirstServiceGoLive, TheOutputShowsTheWordsAndFollowsTheKeysTheMouseAndTheSwitches) {
  const TGoLiveCase c = GetParam();
  if (c.Mode != 0) {
    ASSERT_TRUE(road::ChooseInterfaceMode(S, c.Mode));
  }
  ASSERT_TRUE(road::AddSongToSchedule(S, 1));
  const std::string shown = S.StatusWhen(
      [](const std::string& s) { return StatusValue(s, "output_live") == "1920x1080+1920+0 shown"; });
  ASSERT_FALSE(shown.empty()) << "a new profile shows the live output on the second monitor\n" << S.Status();
  const auto liveButton = ParsePoints(StatusValue(shown, "live_button"));
  ASSERT_FALSE(liveButton.empty());
  if (c.ShownLater) {
    S.FocusMain();
    S.Click(liveButton.front());
    ASSERT_FALSE(S.StatusWhen([](const std::string& s) {
                    return StatusValue(s, "output_live").find(" hidden") != std::string::npos;
                  }).empty())
        << "the Live button hides the output\n" << S.Status();
  }
  ASSERT_TRUE(road::SelectScheduleRow(S, 1, kTitle));
  ASSERT_TRUE(road::GoLiveWithReturn(S, kTitle));
  if (c.ShownLater) {
    // Shown only once the slide is painted and its transition has ended
    // (the live panel's picture stands still): the output must paint it
    // again when it is mapped, not show a frame that happened to come.
    ASSERT_TRUE(PictureSettles(S, "live_picture"));
    S.FocusMain();
    S.Click(liveButton.front());
    ASSERT_FALSE(S.StatusWhen([](const std::string& s) {
                    return StatusValue(s, "output_live") == "1920x1080+1920+0 shown";
                  }).empty())
        << "the Live button shows the output again\n" << S.Status();
  }
  long long ms = -1;
  S.SecondMonitorWhen([](const QImage& p) { return ShowsWords(p, kOutputWords); }, kPictureSeconds, &ms);
  RecordProperty("ms_to_words", std::to_string(ms));
  const QImage first = S.SecondMonitorSettled([](const QImage& p) { return ShowsWords(p, kOutputWords); },
                                              kPictureSeconds);
  ASSERT_GE(WordPixels(first), kOutputWords) << "the second monitor shows the first slide's words";

  FocusLiveColumn();
  // The next-slide key (Space), the previous-slide key (Left), a click.
  S.Key("space");
  ASSERT_FALSE(S.StatusWhen(LiveAt(2)).empty()) << "Space shows the next slide\n" << S.Status();
  const QImage second = S.SecondMonitorSettled(
      [&first](const QImage& p) {
        return ShowsWords(p, kOutputWords) && test::LargestChannelDifference(p, first) > 64;
      },
      kPictureSeconds);
  ASSERT_GT(test::LargestChannelDifference(second, first), 64) << "the second slide's words replace the first's";
  ASSERT_GE(WordPixels(second), kOutputWords);
  const auto showsAgain = [this](const QImage& Expected) {
    const QImage now = S.SecondMonitorWhen(
        [&Expected](const QImage& p) { return test::LargestChannelDifference(p, Expected) <= 2; }, kPictureSeconds);
    return test::LargestChannelDifference(now, Expected);
  };
  S.Key("Left");
  ASSERT_FALSE(S.StatusWhen(LiveAt(1)).empty()) << "Left shows the previous slide\n" << S.Status();
  EXPECT_LE(showsAgain(first), 2);
  S.Click(2880, 540);
  ASSERT_FALSE(S.StatusWhen(LiveAt(2)).empty()) << "a click on the output shows the next slide\n" << S.Status();
  EXPECT_LE(showsAgain(second), 2);

  // Black, Clear and Logo each take the words away; pressed again, the
  // slide comes back.
  for (const char* button : {"ToolButton_BlackScreen", "ToolButton_ClearText", "ToolButton_Logo"}) {
    ASSERT_TRUE(road::ClickToolButton(S, button));
    const QImage off =
        S.SecondMonitorWhen([](const QImage& p) { return WordPixels(p) == 0; }, kPictureSeconds);
    EXPECT_EQ(WordPixels(off), 0) << button << " takes the words off the output";
    const std::string state = StatusValue(S.Status(), "live");
    if (std::string(button) == "ToolButton_BlackScreen") {
      EXPECT_NE(state.find(" black"), std::string::npos) << state;
    } else if (std::string(button) == "ToolButton_Logo") {
      EXPECT_NE(state.find(" logo"), std::string::npos) << state;
    }
    ASSERT_TRUE(road::ClickToolButton(S, button));
    EXPECT_LE(showsAgain(second), 2) << button << " pressed again shows the slide";
  }
}

std::string GoLiveCaseName(const ::testing::TestParamInfo<TGoLiveCase>& Info) {
  static const char* const names[] = {"SideBySide", "ResourcePreview", "Combined"};
  return std::string(names[Info.param.Mode]) +
         (Info.param.ShownLater ? "ShownAfterTheFirstGoLive" : "ShownFromTheStart");
}

INSTANTIATE_TEST_SUITE_P(EachMode, FirstServiceGoLive,
                         ::testing::Values(TGoLiveCase{0, false}, TGoLiveCase{0, true}, TGoLiveCase{1, false},
                                           TGoLiveCase{1, true}, TGoLiveCase{2, false}, TGoLiveCase{2, true}),
                         GoLiveCaseName);

// Step 3: every picture of the slides holds their words: the resource
// preview, both slide lists in their thumbnail view, the live picture under
// the live list, and the contiguous strip of the combined mode.
TEST_F(FirstService, ThePreviewsTheSlideListsAndTheStripShowTheSlidesWords) {
  ASSERT_TRUE(road::AddSongToSchedule(S, 1));
  ASSERT_TRUE(road::SelectScheduleRow(S, 1, kTitle));
  EXPECT_TRUE(ThumbnailsShowWords(S, "resource_picture", 1, kPictureWords));
  // The view-size button turns a song's ledger view into thumbnails.
  S.FocusMain();
  S.Click(ParsePoints(StatusValue(S.Status(), "preview_sizer")).at(0));
  EXPECT_TRUE(ThumbnailsShowWords(S, "preview_thumbs", 2));
  ASSERT_TRUE(road::SelectScheduleRow(S, 1, kTitle));
  ASSERT_TRUE(road::GoLiveWithReturn(S, kTitle));
  EXPECT_TRUE(ThumbnailsShowWords(S, "live_picture", 1, kPictureWords));
  S.FocusMain();
  S.Click(ParsePoints(StatusValue(S.Status(), "live_sizer")).at(0));
  EXPECT_TRUE(ThumbnailsShowWords(S, "live_thumbs", 2));
  ASSERT_TRUE(road::ChooseInterfaceMode(S, 2));
  EXPECT_TRUE(ThumbnailsShowWords(S, "strip_thumbs", 2));
  EXPECT_TRUE(ThumbnailsShowWords(S, "live_picture", 1, kPictureWords));
}

// A double click on the song in the Songs list sends it live while the
// output shows; with the output hidden it goes into the schedule instead.
TEST_F(FirstService, ADoubleClickOnALibrarySongSendsItLiveOrSchedulesIt) {
  const std::string ready = S.StatusWhen([](const std::string& s) {
    return !ParsePoints(StatusValue(s, "song_rows")).empty() &&
           StatusValue(s, "output_live") == "1920x1080+1920+0 shown";
  });
  ASSERT_FALSE(ready.empty()) << S.Status();
  const auto row = ParsePoints(StatusValue(ready, "song_rows")).front();
  const auto doubleClick = [&] {
    S.FocusMain();
    test::RunProcess({"/usr/bin/xdotool", "mousemove", std::to_string(row.first), std::to_string(row.second),
                      "click", "--repeat", "2", "--delay", "80", "1"});
  };
  doubleClick();
  ASSERT_FALSE(S.StatusWhen(LiveAt(1)).empty()) << "the song goes live\n" << S.Status();
  EXPECT_GE(WordPixels(S.SecondMonitorWhen([](const QImage& p) { return ShowsWords(p, kOutputWords); },
                                           kPictureSeconds)),
            kOutputWords);
  EXPECT_EQ(StatusValue(S.Status(), "items"), "0");
  ASSERT_TRUE(road::ClickToolButton(S, "ToolButton_Live"));
  ASSERT_FALSE(S.StatusWhen([](const std::string& s) {
                  return StatusValue(s, "output_live").find(" hidden") != std::string::npos;
                }).empty());
  S.Hover(row.first + 40, row.second + 80);
  doubleClick();
  EXPECT_FALSE(S.StatusWhen([](const std::string& s) { return StatusValue(s, "items") == "1"; }).empty())
      << "the song goes into the schedule\n" << S.Status();
}

// Step 4: saved, closed, started again and reopened from File -> Reopen,
// the schedule's item goes live with the same picture.
TEST_F(FirstService, AScheduleSavedAndReopenedAfterARestartGoesLiveWithTheSameWords) {
  ASSERT_TRUE(road::AddSongToSchedule(S, 1));
  ASSERT_TRUE(road::SelectScheduleRow(S, 1, kTitle));
  ASSERT_TRUE(road::GoLiveWithReturn(S, kTitle));
  const QImage before =
      S.SecondMonitorSettled([](const QImage& p) { return ShowsWords(p, kOutputWords); }, kPictureSeconds);
  ASSERT_GE(WordPixels(before), kOutputWords);

  S.FocusMain();
  S.Key("alt+f");
  S.Key("a");  // Save Schedule As...
  const std::string dialog = S.Window("^Save Zevarinthal Schedule$");
  ASSERT_FALSE(dialog.empty()) << S.Status();
  // Typed once the dialog has the keyboard: on a slow machine it shows a
  // while before that, and the first letters went to the main window.
  ASSERT_FALSE(S.StatusWhen([](const std::string& s) {
                  return StatusValue(s, "input").rfind("keys=Save Zevarinthal Schedule;", 0) == 0;
                }).empty())
      << "the save dialog has the keyboard\n" << S.Status();
  S.Type("Sunday");
  S.Key("Return");
  const std::string saved = S.StatusWhen([](const std::string& s) {
    const std::string file = StatusValue(s, "schedule");
    return file.size() > 12 && file.substr(file.size() - 12) == "/Sunday.zvsx";
  });
  ASSERT_FALSE(saved.empty()) << "the schedule is saved as Sunday\n" << S.Status();
  const std::string file = StatusValue(saved, "schedule");

  S.FocusMain();
  S.Key("alt+f");
  S.Key("x");  // Exit
  ASSERT_EQ(S.WaitForExit(60000), 0) << "File -> Exit ends the program\n" << S.ProgramLog();

  ASSERT_TRUE(S.Start()) << S.ProgramLog();
  road::DismissDemoOffer(S, 10);
  ASSERT_FALSE(S.StatusWhen([](const std::string& s) { return StatusValue(s, "items") == "0"; }).empty());
  S.FocusMain();
  S.Key("alt+f");
  S.Key("r");       // Reopen
  S.Key("Return");  // its newest entry
  ASSERT_FALSE(S.StatusWhen([&file](const std::string& s) {
                  return StatusValue(s, "schedule") == file && StatusValue(s, "items") == "1";
                }).empty())
      << "File -> Reopen opens the saved schedule with its item\n" << S.Status();
  ASSERT_TRUE(road::SelectScheduleRow(S, 1, kTitle));
  ASSERT_TRUE(road::GoLiveWithReturn(S, kTitle));
  const QImage after = S.SecondMonitorWhen(
      [&before](const QImage& p) { return test::LargestChannelDifference(p, before) <= 2; }, kPictureSeconds);
  EXPECT_LE(test::LargestChannelDifference(after, before), 2) << "the same words as before the restart";
}

// The pixel check itself: a thumbnail of only its background (in its frame
// on the row), a black or a white picture count no words; white words on
// black count, also in a frame.
TEST(FirstServiceWords, AnAllBackgroundPictureCountsNoWordsAndWordsOnBlackCount) {
  test::EnsureApp();
  const auto framed = [](int W, int H, bool Words) {
    QImage row(W + 40, H + 20, QImage::Format_RGB32);
    row.fill(QColor(250, 250, 250));
    QPainter painter(&row);
    painter.fillRect(20, 10, W, H, QColor(90, 90, 90));
    painter.fillRect(21, 11, W - 2, H - 2, Qt::black);
    if (Words) {
      painter.setPen(Qt::white);
      QFont font;
      font.setPixelSize(H / 4);
      painter.setFont(font);
      painter.drawText(QRect(21, 11, W - 2, H - 2), Qt::AlignCenter, QStringLiteral("Morning has broken"));
    }
    painter.end();
    return row;
  };
  EXPECT_EQ(WordPixels(framed(79, 46, false)), 0);
  EXPECT_GT(WordPixels(framed(79, 46, true)), 0);
  EXPECT_GT(WordPixels(framed(1920, 1080, true)), kOutputWords);
  for (const QColor colour : {QColor(Qt::black), QColor(Qt::white), QColor(128, 128, 128)}) {
    QImage plain(320, 180, QImage::Format_RGB32);
    plain.fill(colour);
    EXPECT_EQ(WordPixels(plain), 0) << colour.name().toStdString();
  }
}

}  // namespace
}  // namespace zv
