// The import of an older generation's output options into the built-in
// global themes: the scroll speed and shadow scaling rules, an empty old
// file's defaults, the fold-back and alert parts, the text margins of the old
// computer settings, the ANSI code page, the clamped delay, a theme missing
// what the import writes, and the probe's listing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "HX.Files.h"
#include "HX.Screens.h"
#include "HX.SysUtils.h"
#include "ZV.FileMgr.h"
#include "ZV.OldOptionsImport.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZVform.Options.VCL.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(OldOptionsRules, ScrollSpeedToPercent) {
  // Speeds run from 0 to 10, and a higher one gives a lower percentage. A value outside that range
  // falls back to 69, the result for speed 4, and is not clamped to the nearest end.
  const std::pair<int, int> cases[] = {{0, 86}, {4, 69}, {5, 64}, {10, 43}, {11, 69}, {-1, 69}};
  for (const auto& [speed, percent] : cases) EXPECT_EQ(OldScrollSpeedToPercent(speed), percent) << speed;
}

TEST(OldOptionsRules, ShadowAndOutlineScaleWithTheFontHeight) {
  struct Case {
    int Pixels, ShadowWeight, OutlineWeight;
    bool OutlineText;
    int Shadow, Outline;
  } cases[] = {
      {108, 0, 0, true, 8, 3},   // a 0.1 font on a 1080 output
      {108, 0, 0, false, 6, 3},  // without outline the shadow is not pushed out
      {10, 0, 0, false, 1, 1},   // never below one pixel
      {108, 2, 2, true, 13, 5},  // the outline's scale stops at 1, the shadow's does not
  };
  for (const Case& c : cases) {
    int shadow = 0, outline = 0;
    // Shadow and outline are results; the weights and the outline switch are inputs. With 108
    // pixels and weights of 0 the outline is 3 in both cases, but the shadow is 8 with the outline
    // on and 6 with it off.
    ScaleOldShadowOutline(c.Pixels, shadow, outline, c.ShadowWeight, c.OutlineWeight, c.OutlineText);
    EXPECT_EQ(shadow, c.Shadow) << c.Pixels << " " << c.ShadowWeight;
    EXPECT_EQ(outline, c.Outline) << c.Pixels << " " << c.OutlineWeight;
  }
}

TEST(OldOptionsRules, IndexesMapToTheOutputsConversions) {
  const ThxOptionsConvertType expected[] = {octLive, octLiveMessage, octLiveNursery, octFoldBack, octFoldBackMessage};
  for (int i = 0; i < 5; ++i) {
    ThxOptionsConvertType t;
    ASSERT_TRUE(OptionsConvertTypeOfIndex(i, t));
    EXPECT_EQ(t, expected[i]);
  }
  ThxOptionsConvertType t;
  // An index outside 0 to 4 is refused through the return value, so callers must test that before
  // they use t.
  EXPECT_FALSE(OptionsConvertTypeOfIndex(5, t));
  EXPECT_FALSE(OptionsConvertTypeOfIndex(-1, t));
}

// Writes old option files into a temporary folder and runs the import on a theme held in memory.
// The screen is fixed, so that sizes turned from pixels into fractions do not depend on the
// machine.
class OldOptionsImport : public ::testing::Test {
 protected:
  // Bytes go to the file as they are, with no conversion, so a test can write text in the old ANSI
  // code page.
  std::string Ini(const std::string& Name, const std::string& Bytes) {
    const std::string file = FDir.path() + "/" + Name;
    test::WriteFile(file, Bytes);
    return file;
  }
  // The theme with the old options copied in over one 1920 x 1080 screen.
  void Convert(ThxPresentation* Theme, ThxOptionsConvertType Type, const std::string& Options,
               const std::string& Computer = "") {
    // Counts the writes of one conversion only. A failed ASSERT below ends just this helper, and
    // the test itself goes on.
    FWrites = 0;
    ASSERT_TRUE(TForm_Options::CopyOldZevarinthalOptions(
        Theme, Type, Options, Computer,
        [this](ThxSlideElement*, const std::u16string&, const std::u16string&, ThxFieldType, const ThxVariant&) {
          ++FWrites;
        }));
  }
  // The theme owns the element, so the pointer is good only while the theme lives. The slide must
  // exist in the theme.
  static ThxSlideElement* Element(ThxPresentation* Theme, const std::u16string& Slide, const std::u16string& UID) {
    ThxSlideElement* e = Theme->FindSlideByUID(Slide)->FindElementByUID(UID);
    EXPECT_NE(e, nullptr);
    return e;
  }
  // Builds the property group's name from the number: 101 is read from Text_Style_101.
  static ThxVariant Style(ThxSlideElement* E, int StyleNo, const std::u16string& Key) {
    return E->GetStylePropertyValue(TextStyleName(StyleNo), Key);
  }

  test::TempDir FDir;
  // One screen of 1920 x 1080 at 96 dpi, in force as long as the fixture lives. Its height of 1080
  // is the divisor in the shadow and outline checks.
  ThxScreensOverride FScreens{{MakeScreen(1920, 1080, 96)}};
  int FWrites = 0;
};

TEST_F(OldOptionsImport, AnEmptyOldFileGivesTheOldProgramsDefaults) {
  TzvLiveGlobalTheme theme(nullptr);
  // The section is there but has no keys, so every value checked below is a default.
  Convert(&theme, octLive, Ini("Options.ini", "[Options]\r\n"));
  ThxSlideElement* song = Element(&theme, u"SONG", u"CONTENT_SONG");
  ThxSlideElement* title = Element(&theme, u"PRESENTATION", u"TITLE");
  ThxSlideElement* scripture = Element(&theme, u"SCRIPTURE", u"CONTENT_SCRIPTURE");
  ThxSlideElement* copyright = Element(&theme, u"SONG", u"COPYRIGHT");
  for (auto [element, style] : {std::pair{song, 101}, std::pair{title, 300}}) {
    EXPECT_EQ(Style(element, style, u"Font_Name").ToString(), u"Tahoma") << style;
    // 16777215 is 0xFFFFFF, white.
    EXPECT_EQ(Style(element, style, u"Font_Color").ToInt64(), 16777215) << style;
    EXPECT_TRUE(Style(element, style, u"Font_Bold").ToBoolean()) << style;
    EXPECT_FALSE(Style(element, style, u"Font_Italic").ToBoolean()) << style;
    // Font sizes are fractions of the output height: 0.112 is about 121 pixels on 1080.
    EXPECT_NEAR(Style(element, style, u"Font_Size").ToDouble(), 0.112, 1e-9) << style;
  }
  EXPECT_NEAR(Style(song, 102, u"Font_Size").ToDouble(), 0.112, 1e-9);
  // Compared with style 201 of the same element and not with a fixed number: 202 is 0.02 smaller,
  // whatever size 201 gets.
  EXPECT_NEAR(Style(scripture, 202, u"Font_Size").ToDouble(), Style(scripture, 201, u"Font_Size").ToDouble() - 0.02,
              1e-9);
  EXPECT_NEAR(Style(copyright, 103, u"Font_Size").ToDouble(), 0.03, 1e-9);
  EXPECT_NEAR(song->Dims().Top + song->Dims().Height, 0.94, 1e-5);
  EXPECT_NEAR(copyright->Dims().Top, 0.94, 1e-5);
  EXPECT_NEAR(copyright->Dims().Height, 0.06, 1e-5);
  EXPECT_TRUE(Style(song, 102, u"Hidden").ToBoolean());  // verse labels were off by default
  EXPECT_EQ(theme.GetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Reference_Location").ToInt64(), 1);
}

TEST_F(OldOptionsImport, ShadowAndOutlineAreFractionsOfTheOutputHeight) {
  TzvLiveGlobalTheme theme(nullptr);
  // A copyright of 20 % gives a 0.1 font: 108 pixels on 1080.
  Convert(&theme, octLive, Ini("Options.ini", "[Options]\r\nCopyright Height=20\r\n"));
  ThxSlideElement* copyright = Element(&theme, u"SONG", u"COPYRIGHT");
  // The strip is 0.2 high, its font half of that, so 0.1 x 1080 = 108 pixels. The scaling rule
  // turns this into a shadow of 8 and an outline of 3 pixels, which are stored divided by 1080.
  EXPECT_NEAR(Style(copyright, 103, u"Shadow_Offset").ToDouble(), 8.0 / 1080, 1e-9);
  EXPECT_NEAR(Style(copyright, 103, u"Outline_Size").ToDouble(), 3.0 / 1080, 1e-9);
}

TEST_F(OldOptionsImport, FontStyleTextsAndTheAnsiCodePage) {
  // An empty style is not the same as a missing one: the key with no text turns bold off, while a
  // file without the key gives the bold default.
  struct Case {
    std::string Style;
    bool Bold, Italic;
  } cases[] = {{"Bold Italic", true, true}, {"", false, false}, {"Italic", false, true}};
  for (const Case& c : cases) {
    TzvLiveGlobalTheme theme(nullptr);
    Convert(&theme, octLive,
            Ini("Options.ini", "[Fonts]\r\nDefault Font=Caf\xe9 Sans\r\nDefault Font Style=" + c.Style + "\r\n"));
    ThxSlideElement* song = Element(&theme, u"SONG", u"CONTENT_SONG");
    // The style text is searched for both words, so "Bold Italic" sets the two flags and "Italic"
    // sets only the second.
    EXPECT_EQ(Style(song, 101, u"Font_Bold").ToBoolean(), c.Bold) << c.Style;
    EXPECT_EQ(Style(song, 101, u"Font_Italic").ToBoolean(), c.Italic) << c.Style;
    // The byte 0xE9 in the file is é in the Western ANSI code page. Read as UTF-8 it would be
    // invalid, so this shows which decoding the import uses.
    EXPECT_EQ(Style(song, 101, u"Font_Name").ToString(), u"Caf\u00e9 Sans");
  }
}

TEST_F(OldOptionsImport, TextMarginsComeFromTheOldComputerSettingsWhenThereAreAny) {
  const std::string options = Ini("Options.ini", "[Options]\r\n");
  TzvLiveGlobalTheme without(nullptr);
  ThxSlideElement* song = Element(&without, u"SONG", u"CONTENT_SONG");
  // Read before the conversion, so the theme's own margin is the expected value and no number is
  // fixed here.
  const double before = song->GetStylePropertyValue(u"Text_Margins", u"Left").ToDouble();
  // A computer settings file that does not exist is no error: the conversion succeeds and leaves
  // the margins alone.
  Convert(&without, octLive, options, FDir.path() + "/missing.ini");
  EXPECT_DOUBLE_EQ(song->GetStylePropertyValue(u"Text_Margins", u"Left").ToDouble(), before);

  TzvLiveGlobalTheme with(nullptr);
  Convert(&with, octLive, options, Ini("ComputerSettings.ini", "[Output]\r\nText Left Margin %=7\r\n"));
  song = Element(&with, u"SONG", u"CONTENT_SONG");
  // The old value is a percentage and the new one a fraction: 7 becomes 0.07.
  EXPECT_NEAR(song->GetStylePropertyValue(u"Text_Margins", u"Left").ToDouble(), 0.07, 1e-9);
}

TEST_F(OldOptionsImport, FoldBackPlacesTheFirstLineAndTheClock) {
  TzvFoldBackGlobalTheme theme(nullptr);
  // A first line height of 10 percent splits the screen at 0.9: the content ends there, and the
  // next slide's line takes the last 0.1.
  Convert(&theme, octFoldBack,
          Ini("Options.ini", "[FoldBack Options]\r\nFirst Line Height=10\r\nDisplay First Line=0\r\n"
                             "[FoldBack Clock]\r\nEnabled=0\r\nLocation=2\r\n"));
  ThxSlideElement* content = Element(&theme, u"MASTER", u"CONTENT");
  ThxSlideElement* next = Element(&theme, u"MASTER", u"NEXT_SLIDE");
  ThxSlideElement* clock = Element(&theme, u"MASTER", u"FOLDBACK_CLOCK");
  EXPECT_NEAR(content->Dims().Top + content->Dims().Height, 0.9, 1e-5);
  EXPECT_NEAR(next->Dims().Top, 0.9, 1e-5);
  EXPECT_NEAR(next->Dims().Height, 0.1, 1e-5);
  // Switching the first line off only hides its element. Its strip stays reserved, and the content
  // does not grow into it.
  EXPECT_TRUE(next->Hidden());
  EXPECT_TRUE(clock->Hidden());
  // The location is kept even though the clock is hidden, and the number is taken over unchanged.
  EXPECT_EQ(theme.GetGlobalStylePropertyValue(u"P", u"FoldBack_Attributes", u"Clock_Location").ToInt64(), 2);
}

TEST_F(OldOptionsImport, AlertLayers) {
  TzvNurseryGlobalTheme nursery(nullptr);
  Convert(&nursery, octLiveNursery, Ini("Options.ini", "[NurseryAlert]\r\nDelay=30\r\nEnabled=0\r\n"));
  // The old file holds seconds and the theme milliseconds, so 30 becomes 30000.
  EXPECT_EQ(nursery.GetGlobalStylePropertyValue(u"P", u"Nursery_Attributes", u"Delay").ToInt64(), 30000);
  EXPECT_TRUE(Element(&nursery, u"MASTER", u"NURSERY_ALERT")->Hidden());

  // A delay past the time edit's day is clamped, not wrapped to a negative.
  TzvNurseryGlobalTheme huge(nullptr);
  Convert(&huge, octLiveNursery, Ini("Options.ini", "[NurseryAlert]\r\nDelay=99999999999\r\n"));
  // One day is 24 x 3600 x 1000 = 86400000 milliseconds, and the limit is one less. The number in
  // the file is already too big for 32 bits before it is multiplied by 1000.
  EXPECT_EQ(huge.GetGlobalStylePropertyValue(u"P", u"Nursery_Attributes", u"Delay").ToInt64(), 86399999);

  TzvMessageGlobalTheme message(nullptr);
  Convert(&message, octLiveMessage, Ini("Options.ini", "[MessageAlert]\r\nSpeed=5\r\n"));
  // Speed 5 gives 64 by the same table that the scroll speed rule is tested with.
  EXPECT_EQ(message.MessageScrollSpeed(), 64);

  TzvMessageGlobalTheme foldBack(nullptr);
  Convert(&foldBack, octFoldBackMessage, Ini("Options.ini", "[MessageAlert]\r\nSpeed=0\r\nEnabled=0\r\n"));
  // The fold-back message takes nothing from the old file. The conversion still succeeds, but
  // Enabled=0 has no effect and the alert stays visible.
  EXPECT_EQ(FWrites, 0);
  EXPECT_FALSE(Element(&foldBack, u"MASTER", u"MESSAGE_ALERT")->Hidden());
}

TEST_F(OldOptionsImport, AThemeWithoutTheElementsRaisesAMessageNamingThem) {
  TzvNurseryGlobalTheme wrong(nullptr);
  try {
    // A nursery theme is converted as if it were the live one, so it lacks the slides that this
    // conversion writes to.
    Convert(&wrong, octLive, Ini("Options.ini", "[Options]\r\n"));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The message must hold the missing slide's name in quotes; the rest of its wording is left
    // open.
    EXPECT_NE(std::string(e.what()).find("\"PRESENTATION\""), std::string::npos) << e.what();
  }
}

TEST_F(OldOptionsImport, AnOutputWithoutHeightCountsAs1024By768) {
  TzvLiveGlobalTheme theme(nullptr);
  // With the fixture's screen the real height is used.
  EXPECT_EQ(GetOldOutputRect(&theme).Height(), 1080);
  // Replaces the fixture's screen with an empty list until the end of the test, so there is no
  // height to divide by and the fixed rectangle is used.
  ThxScreensOverride none({});
  EXPECT_EQ(GetOldOutputRect(&theme), TRect(0, 0, 1024, 768));
}

TEST(OldOptionsProbe, ListsEveryValueWrittenAndTheRectangles) {
  test::TempDir dir;
  test::WriteFile(dir.path() + "/Options.ini", "[Options]\r\n");
  // The output size is passed as an argument, so the probe does not depend on the screens of the
  // machine.
  const test::ProcessResult r =
      test::RunProbe("zvprobe-settings", {"import-old", dir.path() + "/Options.ini", "--type", "live", "--output",
                                          "1920x1080"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const char* line : {"output: 1920x1080\n", "SONG/CONTENT_SONG/Text_Style_101/Font_Name: Str \"Tahoma\"\n",
                           "SONG/COPYRIGHT/Text_Style_103/Font_Size: Numeric 0.03\n",
                           "rect SONG/CONTENT_SONG: 0 0 1 0.94\n", "rect SONG/COPYRIGHT: 0 0.94 1 0.06\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  // The same file without the type and output arguments must fail with exit code 1.
  const test::ProcessResult bad = test::RunProbe("zvprobe-settings", {"import-old", dir.path() + "/Options.ini"});
  EXPECT_EQ(bad.exit_code, 1);
  // rfind with position 0 can match only at the start, so this checks that the text begins with
  // "error:".
  EXPECT_EQ(bad.err.rfind("error:", 0), 0u) << bad.err;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// An older-layout profile: its old options file and no settings databases.
TEST(OldOptionsProbe, AProfileConversionWritesTheFiveSettingsFilesFromTheOldOptions) {
  // Profiles and settings go to a temporary home, so the user's own are not touched.
  test::IsolatedHome home;
  {
    // Where the program started on this home looks for its profiles.
    const test::ScopedEnv config("XDG_CONFIG_HOME", home.path() + "/.config"),
        data("XDG_DATA_HOME", home.path() + "/.local/share"), cache("XDG_CACHE_HOME", home.path() + "/.cache"),
        state("XDG_STATE_HOME", home.path() + "/.local/state");
    // The manager lives only in this block. It is gone, and the XDG variables are restored, before
    // the probe starts on the same home.
    std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
    ASSERT_TRUE(
        TzvProfilesMgr(mgr.get()).CreateNewProfile("Old", home.path() + "/loc/old/", "Main", kNoLocaleSelected, true));
    TzvProfile profile(mgr.get());
    ASSERT_EQ(profile.LoadByName("Old"), 0);
    // A newly created profile has the current layout. Its options folder is removed and an old
    // options file written in its place, so the conversion finds old data only.
    std::filesystem::remove_all(profile.SharedDataOptionsProfileDataPath());
    ForceDirectories(ExtractFilePath(profile.OldDataOptionsFile()));
    test::WriteFile(profile.OldDataOptionsFile(), "[Fonts]\r\nDefault Font=Verdana\r\n");
  }
  const test::ProcessResult r = test::RunProbe("zvprobe-settings", {"profile-convert", home.path(), "Old"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The probe must recognise the old layout by itself; nothing on its command line says so.
  EXPECT_EQ(test::ProbeValue(r.out, "kind"), "ctConvertOldData") << r.out;
  EXPECT_EQ(test::ProbeValue(r.out, "result"), "true");
  size_t files = 0;
  // Each written file is listed under a "file: " heading. Searching on from at + 1 finds the next
  // heading and not the same one again.
  for (size_t at = r.out.find("file: "); at != std::string::npos; at = r.out.find("file: ", at + 1)) ++files;
  EXPECT_EQ(files, 5u) << r.out;
  const size_t live = r.out.find("file: Live.Settings.db\n");
  ASSERT_NE(live, std::string::npos) << r.out;
  // The next heading ends the live file's part of the listing. If there is none, npos is the
  // largest value, so the comparison below still holds.
  const size_t next = r.out.find("file: ", live + 1);
  // The font from the old file must appear inside the live part. The same line under another
  // file's heading would not count.
  const size_t font = r.out.find("SONG/CONTENT_SONG/Text_Style_101/Font_Name: Str \"Verdana\"\n", live);
  EXPECT_TRUE(font != std::string::npos && font < next) << r.out;
}

}  // namespace
}  // namespace zv
