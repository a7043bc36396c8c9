// The import of the older generation's library: its Paradox tables of songs,
// song history and backgrounds, made by the test writer, become songs (with
// ids from their number or a digest of their texts), song history linked to
// those songs, and a song and a scripture theme per background; the
// background conversion itself (colours, gradients, pictures taken out of
// the record, missing media) and the text settings it puts on the theme.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.BitmapGradient.h"
#include "HX.DPIHelper.h"
#include "HX.DataSetParadox.h"
#include "HX.Digest.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.ConvertData.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"
#include "ZV.SlideElementVideo.h"
#include "filemgr_fixture.h"
#include "storage_test_util.h"
#include "support/old_library_writer.h"
#include "token_rows_double.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::OldRecord;
using test::WriteOldTable;

std::string U8(const std::u16string& Text) { return Utf16ToUtf8(Text); }

// An 8 by 6 PNG in one opaque colour, held as raw bytes for a blob field. The width of 8 is what
// the picture test later finds in the converted file.
std::string PictureBytes() {
  ThxBitmap picture(8, 6);
  picture.ClearColor(0xFF336699);
  TMemoryStream stream;
  picture.SaveToStream(stream, ".png");
  return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

// Only the package calls matter for an import. FixOldSongs answers false and changes nothing, so
// the songs keep what the conversion gave them.
class RecordingPackages : public IzvDemoContentFixes {
 public:
  bool FixOldSongs(ThxDataSet&, ThxDataSet&, std::vector<int64_t>&) override { return false; }
  void SetInstalled(const std::string& DataPath, int64_t Number, double) override {
    installed.emplace_back(DataPath, Number);
  }
  std::vector<std::pair<std::string, int64_t>> installed;
};

// Resource kinds, codecs and the startup model are set up once for the suite, while the manager,
// profile, themes and lookups are new for each test. Import and ImportError then run the
// conversion on the old tables a test has written.
class OldDataImport : public test::FileMgrTest {
 protected:
  static void SetUpTestSuite() {
    RegisterSingleMonitorPPI(96);
    FModel = new ThxModelStartup();
    RegisterMediaResourceKinds();
    RegisterColorResourceKind();
    RegisterGradientResourceKind();
    ThxTextResource::RegisterResourceClass();
    RegisterPixelCodecs();
    RegisterRTFSongLabelTest([](const std::u16string&, bool) { return false; });
  }
  // The label test and the model are shared by the whole suite, so they go only after its last
  // test. The pointer is cleared so that nothing is left pointing at the deleted model.
  static void TearDownTestSuite() {
    RegisterRTFSongLabelTest({});
    delete FModel;
    FModel = nullptr;
  }
  // Leaves a profile with no data folder and with an older folder marked 5.0. That is the state in
  // which ConvertType is expected to answer ctConvertOldData, and both import helpers check this
  // before converting.
  void SetUp() override {
    FinalizeFileMgr();
    RegisterConvertSettings([](TzvFileMgr&) {});
    RegisterMediaStorage();
    mgr = QuietMgr();
    MakeProfile(*mgr, "P");
    ASSERT_EQ(mgr->LoadProfileByName("P"), 0);
    // A bare pointer that the fixture does not delete. It must not be used once TearDown has reset
    // the manager.
    profile = mgr->ActiveProfile();
    fs::remove_all(profile->DataPath());
    ASSERT_TRUE(ForceDirectories(Old()));
    std::ofstream(Old() + "version.dat") << "5.0\r\n5.0\r\n";
    FSongTheme = std::make_unique<TzvSongTheme>(nullptr);
    FScriptureTheme = std::make_unique<TzvScriptureTheme>(nullptr);
    FPresentationTheme = std::make_unique<TzvPresentationTheme>(nullptr);
    // Songs and song themes share one default, as do scriptures and scripture themes, and every
    // other type gets the presentation theme. The lambda captures the fixture, so TearDown has to
    // empty the lookup before the themes are destroyed.
    RegisterDefaultThemeLookup([this](ThxPresentationType Type) -> ThxPresentation* {
      if (Type == ptSong || Type == ptSongTheme) return FSongTheme.get();
      if (Type == ptScripture || Type == ptScriptureTheme) return FScriptureTheme.get();
      return FPresentationTheme.get();
    });
    packages = std::make_shared<RecordingPackages>();
    RegisterDemoContentFixes(packages);
  }
  // Lookups and services are withdrawn while the objects they refer to still exist. The manager
  // goes after them, and FinalizeFileMgr runs once it has been released.
  void TearDown() override {
    RegisterDemoContentFixes(nullptr);
    RegisterDefaultThemeLookup({});
    UnregisterMediaStorage();
    mgr.reset();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }

  std::string Old() const { return profile->OldDataPath(); }
  std::string Data() const { return profile->DataPath(); }

  // The words hold an accented letter as \'e9 and an empty paragraph between two texts, which
  // gives two slides. Without a Number the song is one whose id must come from the digest.
  static OldRecord Song(int32_t RecID, const std::string& Title, const std::string& Number = "") {
    return OldRecord()
        .Long("RecID", RecID)
        .Text("title", Title)
        .Text("author", "Newton")
        .Text("copyright", "Public Domain")
        .Text("Song Number", Number)
        .Blob("words", "{\\rtf1 " + Title + " caf\\'e9\\par\\par second slide\\par}");
  }
  void WriteSongs(const std::vector<OldRecord>& Records, const std::string& Name = "Songs.db") {
    WriteOldTable(Old(), Name, test::OldSongFields(), Records);
  }
  void WriteHistory(const std::vector<OldRecord>& Records, const std::string& Name = "SongHistory.DB") {
    WriteOldTable(Old(), Name, test::OldHistoryFields(), Records);
  }
  // A background record shows its own background unless it says otherwise.
  void WriteBackgrounds(std::vector<OldRecord> Records, bool WithDefaultBackground = true) {
    // The records are taken by value, so the flag is added to copies. A record that already sets
    // it keeps its own value.
    for (OldRecord& record : Records)
      if (!record.Values().count("Default Background")) record.Flag("Default Background", false);
    WriteOldTable(Old(), "Backgrounds.db", test::OldBackgroundTableFields(WithDefaultBackground), Records);
  }

  // The checks here do not stop the test, so callers wrap the call in ASSERT_TRUE. The temporary
  // path is kept because the converter is gone when a test wants to compare it.
  bool Import() {
    TzvConvertMain convert(mgr.get(), profile);
    EXPECT_EQ(convert.ConvertType(), ctConvertOldData);
    const bool ok = convert.Convert(ctConvertOldData);
    EXPECT_TRUE(ok) << U8(convert.ErrorResult());
    temp_path = convert.TempPath();
    return ok;
  }
  // The message of an import that must fail; empty when it did not raise.
  std::string ImportError() {
    TzvConvertMain convert(mgr.get(), profile);
    EXPECT_EQ(convert.ConvertType(), ctConvertOldData);
    // Read before Convert, because the expected exception would skip anything placed after it.
    temp_path = convert.TempPath();
    try {
      convert.Convert(ctConvertOldData);
    } catch (const Exception& error) {
      return error.what();
    }
    ADD_FAILURE() << "the import reported success";
    return {};
  }
  // Reads the result with the sqlite3 tool instead of the library's own database code. Columns
  // come joined by "|" and each row ends in a newline, which is why the expected texts end in \n.
  std::string Sql(const std::string& File, const std::string& Query) {
    const test::ProcessResult result = test::RunSqlite3(Data() + File, Query);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }

  static ThxModelStartup* FModel;
  std::unique_ptr<TzvFileMgr> mgr;
  TzvProfile* profile = nullptr;
  std::unique_ptr<ThxPresentation> FSongTheme, FScriptureTheme, FPresentationTheme;
  test::TokenRowsDouble FTokens;
  std::shared_ptr<RecordingPackages> packages;
  // Set by Import and ImportError to the folder the last conversion worked in.
  std::string temp_path;
};
ThxModelStartup* OldDataImport::FModel = nullptr;

TEST_F(OldDataImport, SongsGetIdsFromTheirNumberOrADigestAndTheirHistoryFollowsThem) {
  // One song has a number and a vendor, one has neither, and the third has no history, so it must
  // appear in the library but not among the history songs.
  WriteSongs({Song(1, "Amazing Grace", "12345").Long("Vendor ID", 77), Song(2, "Unnumbered"), Song(3, "Unsung")});
  // Song 1 appears twice to show that it is stored once with two actions. SongID 99 matches no
  // song.
  WriteHistory({OldRecord().Long("SongID", 1).Stamp("Date", 39600.5).Short("Action", 1),
                OldRecord().Long("SongID", 2).Stamp("Date", 39601.25).Short("Action", 2),
                OldRecord().Long("SongID", 1).Stamp("Date", 39602.0).Short("Action", 3),
                OldRecord().Long("SongID", 99).Stamp("Date", 39603.0).Short("Action", 1)});
  WriteBackgrounds({});
  ASSERT_TRUE(Import());

  // The comparison of the two ids yields 1 when they are equal, which holds for songs whose id is
  // not yet taken. A record without a vendor ends up with 0.
  EXPECT_EQ(Sql("Songs.db", "SELECT title, song_uid = song_item_uid, vendor_id FROM song ORDER BY rowid"),
            "Amazing Grace|1|77\nUnnumbered|1|0\nUnsung|1|0\n");
  EXPECT_EQ(Sql("Songs.db", "SELECT song_uid FROM song WHERE rowid = 1"), "CCLI-12345\n");
  // The text keeps the tool's closing newline, so the pattern includes it and the history check
  // below cuts it off. Forty hex digits are the length of a SHA-1 digest.
  const std::string hashed = Sql("Songs.db", "SELECT song_uid FROM song WHERE rowid = 2");
  EXPECT_TRUE(std::regex_match(hashed, std::regex("PCI-[0-9a-f]{40}\n"))) << hashed;
  // The digest covers the texts, the empty number, the vendor id and the
  // converted words.
  std::u16string words;
  {
    // Read through the database class to get the words as UTF-16 text, which the digest below is
    // computed from. The block closes the connection again before the tool reads the file.
    ThxSQLDB db(Data() + "SongWords.db", u"", false);
    words = db.ExecSQLResultString(u"SELECT words FROM word WHERE song_id = 2");
  }
  EXPECT_NE(words.find(u"caf\\u233?"), std::u16string::npos) << U8(words);
  // The parts are joined without separators: "Unnumbered", "Newton", "Public Domain", nothing for
  // the empty number, "0" for the vendor, then the words. Changing this order or the conversion of
  // the words would give the same song a new id on a later import.
  EXPECT_EQ(hashed, "PCI-" + U8(HashText(hkSHA1, u"UnnumberedNewtonPublic Domain0" + words)) + "\n");

  // Each slide of the words has its id, and the songs are keyed.
  EXPECT_EQ(Sql("SongWords.db", "SELECT length(slide_uids) - length(replace(slide_uids, ',', '')) FROM word "
                                "ORDER BY song_id"),
            "1\n1\n1\n");
  // Three different links mean that each of the three songs has at least one key.
  EXPECT_EQ(Sql("SongKeys.db", "SELECT count(DISTINCT link_id) FROM word_key"), "3\n");

  // History songs once each, actions linked to them; the action of a song
  // the table does not hold stays out.
  EXPECT_EQ(Sql("SongHistory.db", "SELECT song_uid, title FROM song ORDER BY rowid"),
            "CCLI-12345|Amazing Grace\n" + hashed.substr(0, hashed.size() - 1) + "|Unnumbered\n");
  // Three of the four actions remain and they keep the order of the old table, so the second
  // action of the first song comes last.
  EXPECT_EQ(Sql("SongHistory.db",
                "SELECT s.title, a.action_type FROM action a JOIN song s ON s.rowid = a.song_id ORDER BY a.rowid"),
            "Amazing Grace|1\nUnnumbered|2\nAmazing Grace|3\n");
  {
    ThxSQLDB db(Data() + "SongHistory.db", u"", false);
    std::unique_ptr<ThxDataSet> dates = db.ExecSQLResultTable(u"SELECT date FROM action ORDER BY rowid");
    ASSERT_TRUE(dates->First());
    // Half a day in the fraction is noon, so a conversion that kept only the date would fail here.
    EXPECT_DOUBLE_EQ(dates->GetField(0)->AsDateTime(), 39600.5);
  }

  // The vendor's package is recorded in the temporary folder before it
  // became the data folder.
  ASSERT_EQ(packages->installed.size(), 1u);
  EXPECT_EQ(packages->installed[0], std::make_pair(temp_path, int64_t(77)));
  EXPECT_FALSE(fs::exists(temp_path));
}

// Ids have to come from the content alone, with nothing random or time based in them.
TEST_F(OldDataImport, TheSameDataImportedTwiceGivesTheSameIds) {
  WriteSongs({Song(1, "Amazing Grace", "12345"), Song(2, "Unnumbered"), Song(3, "Other words")});
  WriteHistory({});
  WriteBackgrounds({});
  ASSERT_TRUE(Import());
  const std::string first = Sql("Songs.db", "SELECT song_uid, song_item_uid FROM song ORDER BY rowid");
  // Removing the new data makes ConvertType choose the import again. The second run reads the same
  // old tables, so the first one must have left them in place.
  fs::remove_all(Data());
  ASSERT_TRUE(Import());
  EXPECT_EQ(Sql("Songs.db", "SELECT song_uid, song_item_uid FROM song ORDER BY rowid"), first);
}

// The number decides song_uid, so both songs share CCLI-500. The item id has to tell them apart:
// the first song keeps CCLI-500 for it and the second gets another.
TEST_F(OldDataImport, ASecondSongOfTheSameNumberGetsANewItemId) {
  WriteSongs({Song(1, "First", "500"), Song(2, "Second", "500")});
  WriteHistory({});
  WriteBackgrounds({});
  ASSERT_TRUE(Import());
  EXPECT_EQ(Sql("Songs.db", "SELECT title, song_uid, song_item_uid = 'CCLI-500' FROM song ORDER BY rowid"),
            "First|CCLI-500|1\nSecond|CCLI-500|0\n");
}

TEST_F(OldDataImport, TablesAreFoundWhateverTheirLetterCase) {
  // These names differ in case from the ones the helpers use by default, which matters on file
  // systems that tell the cases apart.
  WriteSongs({Song(1, "Grace")}, "SONGS.DB");
  WriteHistory({}, "songhistory.db");
  WriteBackgrounds({});
  ASSERT_TRUE(Import());
  EXPECT_EQ(Sql("Songs.db", "SELECT title FROM song"), "Grace\n");
}

// The history table is the one left out. The error must name it, and neither the data folder nor
// the temporary folder may keep a half-made library.
TEST_F(OldDataImport, AMissingTableEndsTheImportAndLeavesNothingBehind) {
  WriteSongs({Song(1, "Grace")});
  WriteBackgrounds({});
  const std::string error = ImportError();
  EXPECT_NE(error.find("SongHistory.DB"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(Data() + "Songs.db"));
  EXPECT_FALSE(fs::exists(temp_path));
}

TEST_F(OldDataImport, EachBackgroundBecomesASongAndAScriptureTheme) {
  const std::string video = home.path() + "/clip.mp4";
  // The content is no video at all. The import needs only a file that exists at this path.
  std::ofstream(video) << "not really a video";
  WriteSongs({});
  WriteHistory({});
  // A colour, a gradient, a picture with neither file nor blob, a video on disk, and a picture
  // whose file is missing but whose bytes are in the record. Four of the five can be shown, and
  // with two themes each that makes eight.
  WriteBackgrounds({
      OldRecord().Short("BK Type", 0).Long("BK Color", 0x00FF00).Long("Vendor ID", 5),
      OldRecord().Short("BK Type", 1).Long("BK Gradient Color1", 0xFF).Long("BK Gradient Color2", 0xFF0000),
      OldRecord().Short("BK Type", 3).Text("BK Bitmap Name", "C:\\Pictures\\gone.jpg"),  // nothing to show
      OldRecord().Short("BK Type", 4).Text("BK Bitmap Name", video),
      OldRecord().Short("BK Type", 3).Text("BK Bitmap Name", "C:\\Pictures\\Sunrise.bmp").Blob("BK Bitmap",
                                                                                             PictureBytes()),
  });
  ASSERT_TRUE(Import());
  // The background without a picture makes no theme at all.
  EXPECT_EQ(Sql("Themes.db", "SELECT presentation_type, title, vendor_id FROM file_item ORDER BY rowid"),
            "13|Color|5\n14|Color|5\n13|Gradient|0\n14|Gradient|0\n13|Video|0\n14|Video|0\n13|Image|0\n14|Image|0\n");
  EXPECT_EQ(Sql("PresentationLayouts.db", "SELECT count(*) FROM presentation WHERE presentation_type IN (13, 14)"),
            "8\n");
  // The picture taken out of the record went into the media store under its digest.
  EXPECT_EQ(Sql("PresentationLayouts.db", "SELECT count(*) FROM file"), "1\n");
  // The tool's newline is cut off before the name is joined to the media folder.
  const std::string stored = Sql("PresentationLayouts.db", "SELECT filename FROM file");
  EXPECT_TRUE(fs::exists(profile->MediaDataPath() + stored.substr(0, stored.size() - 1))) << stored;
  // Both themes made from the colour background carry vendor 5, yet the package is recorded once.
  ASSERT_EQ(packages->installed.size(), 1u);
  EXPECT_EQ(packages->installed[0].second, 5);
}

// A background that cannot be converted costs the song only its layout. Its title and words are
// still stored, as the three word rows show.
TEST_F(OldDataImport, ASongKeepsItsWordsWhenItsBackgroundCannotBeShown) {
  // The first two songs set "Default Background" to false and so bring their own background. The
  // third does not set it and needs no layout.
  WriteSongs({Song(1, "Own colour").Flag("Default Background", false).Short("BK Type", 0).Long("BK Color", 0xFF),
              Song(2, "Lost picture").Flag("Default Background", false).Short("BK Type", 3).Text(
                  "BK Bitmap Name", "C:\\gone.jpg"),
              Song(3, "Plain")});
  WriteHistory({});
  WriteBackgrounds({});
  ASSERT_TRUE(Import());
  // Songs with their own background are stored with a layout; the plain one without.
  EXPECT_EQ(Sql("Songs.db", "SELECT title, presentation_id > 0 FROM song ORDER BY rowid"),
            "Own colour|1\nLost picture|0\nPlain|0\n");
  EXPECT_EQ(Sql("SongWords.db", "SELECT count(*) FROM word"), "3\n");
}

// A writer service that nobody registered is no failure of one theme:
// swallowing it would drop every theme and report the import a success.
TEST_F(OldDataImport, WithoutTheTokenRowsTheImportFailsInsteadOfDroppingEveryTheme) {
  WriteSongs({Song(1, "Plain")});
  WriteHistory({});
  WriteBackgrounds({OldRecord().Short("BK Type", 0).Long("BK Color", 0x00FF00)});
  // Registering an empty set takes the service away before the import starts. The colour
  // background would convert without trouble, so the missing service is the only thing that can
  // fail.
  RegisterPresentationTokenRows({});
  const std::string error = ImportError();
  EXPECT_NE(error.find("RegisterPresentationTokenRows"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(Data() + "Themes.db"));
}

// The first theme's library entry fails after its presentation rows were
// written (a trigger made while they are written refuses the entry): its
// savepoint takes the rows with it, and the scripture theme of the same
// background is still converted.
TEST_F(OldDataImport, AThemeWhoseLibraryEntryFailsLeavesNoRows) {
  WriteSongs({});
  WriteHistory({});
  WriteBackgrounds({OldRecord().Short("BK Type", 0).Long("BK Color", 0x00FF00)});
  // Counts the calls of the second callback, which runs while a theme's presentation rows are
  // being written.
  int written = 0;
  RegisterPresentationTokenRows({[](ThxSQLDB&, int64_t, ThxPresentation&) {},
                                 [&written](ThxSQLDB& DB, int64_t, ThxPresentation&) {
                                   // Only the first call sees 0 and makes the trigger. ABORT
                                   // undoes just the refused insert, so the rows written before it
                                   // need the savepoint to remove them. Rolling back also removes
                                   // the trigger, because it was created inside the same
                                   // savepoint, and the second theme's entry can then go in.
                                   if (written++ == 0)
                                     DB.ExecSQL(u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON file_item "
                                                u"BEGIN SELECT RAISE(ABORT, 'refused'); END");
                                 }});
  ASSERT_TRUE(Import());
  // Two calls prove that the scripture theme was still tried after the song theme failed. The
  // single row of type 14 in both databases shows that the failed theme left nothing in either.
  EXPECT_EQ(written, 2);
  EXPECT_EQ(Sql("Themes.db", "SELECT presentation_type FROM file_item"), "14\n");
  EXPECT_EQ(Sql("PresentationLayouts.db", "SELECT presentation_type FROM presentation"), "14\n");
}

// The data check of the probe finds the older data and imports it when the
// box is answered with its import button.
TEST_F(OldDataImport, TheProbesDataCheckImportsTheOlderData) {
  WriteSongs({Song(1, "Amazing Grace", "12345")});
  WriteHistory({OldRecord().Long("SongID", 1).Stamp("Date", 39600.5).Short("Action", 1)});
  WriteBackgrounds({OldRecord().Short("BK Type", 0).Long("BK Color", 0xFF)});
  // The probe runs as a process of its own, so this one gives up its lock on the profile first.
  profile->UnLockDB();
  const test::ProcessResult run = test::RunProbe("zvprobe-storage", {"convert-check", "P", "--answer", "1"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The box and the step are checked apart from the result, so a run that succeeds without asking,
  // or through another kind of conversion, still fails.
  EXPECT_NE(run.out.find("box: Import Data: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("step: library ctConvertOldData\n"), std::string::npos) << run.out;
  EXPECT_EQ(test::ProbeValue(run.out, "result"), "true") << run.out;
  EXPECT_EQ(Sql("Songs.db", "SELECT song_uid FROM song"), "CCLI-12345\n");
  EXPECT_EQ(Sql("SongHistory.db", "SELECT count(*) FROM action"), "1\n");
  // One background gives a song theme and a scripture theme, hence two entries.
  EXPECT_EQ(Sql("Themes.db", "SELECT count(*) FROM file_item"), "2\n");
}

// ---- The background conversion on a theme

class ConvertBackgroundTest : public OldDataImport {
 protected:
  // Record 1 of a backgrounds table holding Record.
  ThxDataSetParadox& Table(const OldRecord& Record, bool WithDefaultBackground = true) {
    // The reader of an earlier call is closed before its file is written again. The returned
    // reference points into this member, so it is valid only until the next call.
    table.reset();
    WriteBackgrounds({Record}, WithDefaultBackground);
    table = std::make_unique<ThxDataSetParadox>(Utf8ToUtf16(Old() + "Backgrounds.db"));
    EXPECT_TRUE(table->OpenTable());
    return *table;
  }
  // Gives each test its own copy to convert, so the converter's default theme is not changed under
  // the other checks.
  static std::unique_ptr<ThxPresentation> Theme(ThxPresentation* Template) {
    auto theme = std::make_unique<ThxPresentation>(Template->PresentationType());
    theme->Assign(Template, true, false);
    return theme;
  }
  // Looks on the master slide only and gives null when the slide is missing.
  static ThxSlideElement* Element(ThxPresentation& Theme, const char16_t* UID) {
    ThxSlide* master = Theme.SlideList().FindSlideByUID(u"MASTER");
    return master ? master->FindElementByUID(UID) : nullptr;
  }
  std::unique_ptr<ThxDataSetParadox> table;
};

TEST_F(ConvertBackgroundTest, GradientVariantsChooseTheColourOrderAndTheMirror) {
  // Old colours keep red in the lowest byte, so 0x0000FF becomes the opaque red 0xFFFF0000.
  // Variants 1 and 3 start from colour 2, and variants 2 and 3 are mirrored. The shading alone
  // sets the angle: 0 gives 270, 1 gives 0, 2 gives 315 and 3 gives 45.
  struct Case {
    int16_t variant, shading;
    bool mirrored;
    uint32_t from, to;
    int angle;
  } cases[] = {
      {0, 0, false, 0xFFFF0000, 0xFF0000FF, 270},  // colour 1 (red) to colour 2 (blue)
      {1, 2, false, 0xFF0000FF, 0xFFFF0000, 315},  // from colour 2
      {2, 3, true, 0xFFFF0000, 0xFF0000FF, 45},
      {3, 1, true, 0xFF0000FF, 0xFFFF0000, 0},     // from colour 2, mirrored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    TzvConvertMain convert(mgr.get(), profile);
    ThxDataSetParadox& t = Table(OldRecord()
                                     .Short("BK Type", 1)
                                     .Short("BK Gradient Variant", c.variant)
                                     .Short("BK Gradient Shading", c.shading)
                                     .Long("BK Gradient Color1", 0x0000FF)
                                     .Long("BK Gradient Color2", 0xFF0000));
    std::unique_ptr<ThxPresentation> theme = Theme(convert.DefaultSongTheme());
    convert.ConvertBackground(theme.get(), t, ptSongTheme);
    EXPECT_EQ(theme->Title(), u"Gradient");
    // The cast gives null for any other kind of resource, so the following check also proves that
    // a gradient was put on the background.
    auto* gradient = dynamic_cast<ThxGradientResource*>(Element(*theme, u"BACKGROUND")->ForegroundPainter()->Resource());
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->Angle(), c.angle);
    ThxGradientColors colors;
    gradient->GetGradientColors(colors);
    // A mirrored gradient is stored as two colour spans and a plain one as a single span. The
    // checks below compare the first span.
    ASSERT_EQ(colors.Count(), c.mirrored ? 2 : 1);
    EXPECT_EQ(colors.GetItems(0).ColorFrom, c.from);
    EXPECT_EQ(colors.GetItems(0).ColorTo, c.to);
  }
}

// The named file does not exist, so the picture must come from the blob. That blob holds PNG data
// under a .bmp name, and the result must still be written as a JPG.
TEST_F(ConvertBackgroundTest, AMissingPictureFileIsTakenFromTheRecordAsAJPEG) {
  TzvConvertMain convert(mgr.get(), profile);
  ThxDataSetParadox& t =
      Table(OldRecord().Short("BK Type", 3).Short("BK AspectRatio", 2).Text("BK Bitmap Name", "D:\\old\\Dawn.bmp").Blob(
          "BK Bitmap", PictureBytes()));
  std::unique_ptr<ThxPresentation> theme = Theme(convert.DefaultScriptureTheme());
  convert.ConvertBackground(theme.get(), t, ptScriptureTheme);
  auto* image = dynamic_cast<ThxImageResource*>(Element(*theme, u"BACKGROUND")->ForegroundPainter()->Resource());
  ASSERT_TRUE(image);
  const std::string file = U8(image->FileName());
  EXPECT_EQ(ExtractFileName(file), "Dawn.JPG");
  // The start of the path is compared, because the folder name goes on after "pcMedia." with a
  // part the test does not know.
  EXPECT_EQ(ExtractFilePath(file).rfind(profile->DataCacheTempPath() + "pcMedia.", 0), 0u) << file;
  EXPECT_EQ(image->Title(), u"Dawn");
  std::u16string digest;
  // Hashing the written file again shows that the stored hash belongs to the JPG and not to the
  // bytes in the record.
  ASSERT_TRUE(HashFile(hkSHA256, image->FileName(), digest));
  EXPECT_EQ(image->FileHash(), digest);
  EXPECT_TRUE(image->MoveFile);
  EXPECT_TRUE(image->UpdatePath);
  // The value 2 in "BK AspectRatio" stands for stretching.
  EXPECT_EQ(Element(*theme, u"BACKGROUND")->ForegroundPainter()->AspectRatio(), arStretch);
  // Loading the file back proves that it is a readable picture. JPEG may alter the colours, so
  // only the width is compared.
  ThxBitmap saved;
  saved.LoadFromFile(file);
  EXPECT_EQ(saved.Width(), 8);

  // A second picture of the same name is numbered.
  std::unique_ptr<ThxPresentation> again = Theme(convert.DefaultScriptureTheme());
  // The same converter is used again, so the second picture goes where Dawn.JPG is already taken
  // and becomes Dawn(1).JPG.
  convert.ConvertBackground(again.get(), t, ptScriptureTheme);
  auto* second = dynamic_cast<ThxImageResource*>(Element(*again, u"BACKGROUND")->ForegroundPainter()->Resource());
  ASSERT_TRUE(second);
  EXPECT_EQ(ExtractFileName(U8(second->FileName())), "Dawn(1).JPG");
}

TEST_F(ConvertBackgroundTest, AnExistingMediaFileIsUsedWhereItIsAndAMissingOneStops) {
  const std::string video = home.path() + "/clip.mp4";
  std::ofstream(video) << "x";
  {
    TzvConvertMain convert(mgr.get(), profile);
    ThxDataSetParadox& t = Table(OldRecord().Short("BK Type", 4).Text("BK Bitmap Name", video));
    std::unique_ptr<ThxPresentation> theme = Theme(convert.DefaultSongTheme());
    convert.ConvertBackground(theme.get(), t, ptSongTheme);
    auto* clip = dynamic_cast<ThxVideoResource*>(Element(*theme, u"BACKGROUND")->ForegroundPainter()->Resource());
    ASSERT_TRUE(clip);
    // The path is the original one, so the file was not copied. The title is the file name without
    // its extension.
    EXPECT_EQ(U8(clip->FileName()), video);
    EXPECT_EQ(clip->Title(), u"clip");
    // The old record has no start, end or poster position, and each is left at -1. The hash stays
    // empty for a file used where it lies.
    EXPECT_EQ(clip->StartPos(), -1);
    EXPECT_EQ(clip->EndPos(), -1);
    EXPECT_EQ(clip->PosterFramePos(), -1);
    EXPECT_TRUE(clip->FileHash().empty());
  }
  // Neither kind has a file or a blob here, so there is nothing to show. EAbort tells the caller
  // to give up this background only, as the import does when it skips the lost picture and goes on
  // with the rest.
  for (const int16_t kind : {3, 4}) {
    TzvConvertMain convert(mgr.get(), profile);
    ThxDataSetParadox& t = Table(OldRecord().Short("BK Type", kind).Text("BK Bitmap Name", "C:\\gone.avi"));
    std::unique_ptr<ThxPresentation> theme = Theme(convert.DefaultSongTheme());
    EXPECT_THROW(convert.ConvertBackground(theme.get(), t, ptSongTheme), EAbort) << kind;
  }
}

TEST_F(ConvertBackgroundTest, OverriddenTextGoesIntoTheThemesTextStyles) {
  TzvConvertMain convert(mgr.get(), profile);
  // The record keeps the theme's background but overrides its text. The colour is set all the
  // same, to show that it is ignored while "Default Background" is true.
  ThxDataSetParadox& t = Table(OldRecord()
                                   .Flag("Default Background", true)
                                   .Short("BK Type", 0)
                                   .Long("BK Color", 0xFF)
                                   .Flag("Override Enabled", true)
                                   .Flag("Text Percent Rect Default", false)
                                   .Short("Text Percentage Left", 10)
                                   .Short("Text Percentage Top", 20)
                                   .Short("Text Percentage Right", 90)
                                   .Short("Text Percentage Bottom", 95)
                                   .Flag("Font Name Default", false)
                                   .Text("Font Name", "Tahoma")
                                   .Short("Bold Text", 1)
                                   .Short("Italic Text", 0)
                                   .Short("Text Alignment", 0)
                                   .Short("Vert Alignment", 1));
  std::unique_ptr<ThxPresentation> theme = Theme(convert.DefaultScriptureTheme());
  convert.ConvertBackground(theme.get(), t, ptScriptureTheme);
  // "Default Background" keeps the theme's own background.
  EXPECT_EQ(Element(*theme, u"BACKGROUND")->ForegroundPainter()->Resource(), nullptr);
  // The title "Color" would mean that the background had been converted after all.
  EXPECT_NE(theme->Title(), u"Color");
  ThxSlideElement* content = Element(*theme, u"CONTENT_SCRIPTURE");
  ASSERT_TRUE(content);
  // The old record holds edges in percent, while the element holds a position and a size in
  // fractions. Left 10 and right 90 give X 0.1 and width 0.8, and top 20 and bottom 95 give Y 0.2
  // and height 0.75.
  EXPECT_NEAR(content->X(), 0.1, 1e-6);
  EXPECT_NEAR(content->Y(), 0.2, 1e-6);
  EXPECT_NEAR(content->Width(), 0.8, 1e-6);
  EXPECT_NEAR(content->Height(), 0.75, 1e-6);
  // The changed placement must be marked as the element's own.
  EXPECT_TRUE(content->IsMasterOverride(mofDims));
  // The font goes into all three text styles. Bold 1 must read as true and italic 0 as false.
  for (const char16_t* section : {u"Text_Style_201", u"Text_Style_202", u"Text_Style_203"}) {
    SCOPED_TRACE(U8(section));
    EXPECT_EQ(content->GetStylePropertyValue(section, u"Font_Name").ToString(), u"Tahoma");
    EXPECT_TRUE(content->GetStylePropertyValue(section, u"Font_Bold").ToBoolean());
    EXPECT_FALSE(content->GetStylePropertyValue(section, u"Font_Italic").ToBoolean());
  }
  // The value 0 alone could just as well be inherited. The origin tells which element supplied it,
  // so the check proves that the alignment was written on this one.
  ThxStyleOrigin origin;
  EXPECT_EQ(content->GetStylePropertyValue(u"Text_Style_201", u"Text_Alignment", &origin).ToInt64(), 0);
  EXPECT_EQ(origin.Element, content);
  for (const char16_t* section : {u"Text_Style_202", u"Text_Style_203"}) {
    content->GetStylePropertyValue(section, u"Text_Alignment", &origin);
    EXPECT_NE(origin.Element, content) << U8(section) << ": alignments go into the main text style only";
  }
  // The vertical alignment belongs to the layout of the whole text and not to a single text style.
  EXPECT_EQ(content->GetStylePropertyValue(u"Text_Layout", u"Vertical_Alignment").ToInt64(), 1);
}

TEST_F(ConvertBackgroundTest, ASongsBackgroundGoesOntoItsCopyOfTheDefaultSongTheme) {
  TzvConvertMain convert(mgr.get(), profile);
  // This table is made without the "Default Background" field, and the colour must be applied all
  // the same.
  ThxDataSetParadox& t = Table(OldRecord().Short("BK Type", 0).Long("BK Color", 0x123456), false);
  ThxSongData data;
  data.ItemUID = u"CCLI-1";
  data.Title = u"Song";
  // The loader hands the new presentation back through this pointer, and the unique_ptr below
  // takes it over before anything else can fail.
  ThxPresentation* built = nullptr;
  ThxPresentationsLoader::CreateUpdateSongPresentation(nullptr, built, nullptr, convert.DefaultSongTheme(), data,
                                                       ptSong);
  std::unique_ptr<ThxPresentation> song(built);
  convert.ConvertBackground(song.get(), t, ptSong);
  EXPECT_EQ(song->Title(), u"Song") << "a song keeps its title";
  // The song carries its own copy of the default theme under the same UID and revision. The
  // converted colour has to land there, since a change to the shared default would show in every
  // song that uses it.
  ThxPresentation* copy = song->Themes().FindPresentationByUID(convert.DefaultSongTheme()->UID(),
                                                               convert.DefaultSongTheme()->RevUID());
  ASSERT_TRUE(copy);
  auto* color = dynamic_cast<ThxColorResource*>(Element(*copy, u"BACKGROUND")->ForegroundPainter()->Resource());
  ASSERT_TRUE(color);
  EXPECT_EQ(color->Color(), TColor(0x123456));
  EXPECT_EQ(Element(*convert.DefaultSongTheme(), u"BACKGROUND")->ForegroundPainter()->Resource(), nullptr)
      << "the default theme itself stays as it was";
}

}  // namespace
}  // namespace zv
