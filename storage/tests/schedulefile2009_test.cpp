// The older generation's schedule files: the header tests, item kinds made
// presentations (songs with their numbered or hashed uid, scripture with its
// reference, media, feeds, PowerPoint shows and web pages), embedded files
// extracted once with their SHA-256, referenced files found again below the
// resource folders, the not-loaded flags, and files whose claimed sizes do
// not fit them loading what they can.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.CodePages.h"
#include "HX.DPIHelper.h"
#include "HX.DataSetParadox.h"
#include "HX.Digest.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ScheduleFile2009.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementFeed.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"
#include "ZV.SlideElementVideo.h"
#include "ZV.SlideElementWeb.h"
#include "ZV.TestMedia.h"
#include "filemgr_fixture.h"
#include "powerpoint_resource_double.h"
#include "support/schedule2009_writer.h"

namespace zv {
namespace {

using test::ReadFile;
using test::T2009ScheduleWriter;
using test::WriteFile;
namespace zvs = test::zvs;

std::string U8(const std::u16string& Text) { return Utf16ToUtf8(Text); }

// A picture of the size, PNG encoded.
std::string PictureBytes(int Width, int Height) {
  // One opaque colour fills the picture. The tests tell pictures apart by their size, so callers
  // that store two choose different widths.
  ThxBitmap picture(Width, Height);
  picture.ClearColor(0xFF336699);
  TMemoryStream stream;
  picture.SaveToStream(stream, ".png");
  return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

// An empty line ends each slide, so the number of strings given is the number of slides the reader
// should produce: {"One", "Two", "Three"} must come back as three.
std::string LyricsRTF(const std::vector<std::u16string>& Slides) {
  std::u16string text;
  for (const std::u16string& slide : Slides) text += slide + u"\r\n\r\n";
  TaeRTFSong song;
  song.SetText(text);
  return U8(song.RTF());
}

// Each test builds a file with the writer, opens it through Open and converts single items through
// Item. What is registered for the whole suite is set up once, while the file manager, the default
// themes and the reader are made anew for each test.
class ScheduleFile2009 : public test::FileMgrTest {
 protected:
  static void SetUpTestSuite() {
    RegisterSingleMonitorPPI(96);
    FModel = new ThxModelStartup();
    RegisterMediaResourceKinds();
    RegisterWebResourceKind();
    ThxTextResource::RegisterResourceClass();
    RegisterPixelCodecs();
    // The registered test answers false for every text, so no words in these tests are treated as
    // a label.
    RegisterRTFSongLabelTest([](const std::u16string&, bool) { return false; });
    FPowerPoint = new test::ScopedPowerPointResource();
  }
  static void TearDownTestSuite() {
    // Taken down in the reverse order of building: the PowerPoint double goes while the model
    // still exists.
    delete FPowerPoint;
    FPowerPoint = nullptr;
    RegisterRTFSongLabelTest({});
    delete FModel;
    FModel = nullptr;
  }
  // The order matters: the profile has to be loaded before the manager is asked for its data,
  // video and audio paths, and the reader is made last because it takes the manager.
  void SetUp() override {
    FinalizeFileMgr();
    RegisterConvertSettings([](TzvFileMgr&) {});
    RegisterMediaStorage();
    mgr = QuietMgr();
    MakeProfile(*mgr, "P");
    ASSERT_EQ(mgr->LoadProfileByName("P"), 0);
    for (const std::string& folder : {mgr->DataPath(), mgr->ResVideoPath(), mgr->ResAudioPath()})
      ForceDirectories(folder);
    FSongTheme = std::make_unique<TzvSongTheme>(nullptr);
    FScriptureTheme = std::make_unique<TzvScriptureTheme>(nullptr);
    FPresentationTheme = std::make_unique<TzvPresentationTheme>(nullptr);
    // The lookup hands out bare pointers to themes the fixture owns. Songs and scripture have
    // their own theme and every other type falls back to the presentation theme.
    RegisterDefaultThemeLookup([this](ThxPresentationType Type) -> ThxPresentation* {
      if (Type == ptSong || Type == ptSongTheme) return FSongTheme.get();
      if (Type == ptScripture || Type == ptScriptureTheme) return FScriptureTheme.get();
      return FPresentationTheme.get();
    });
    // The closing slash is needed, since the tests append "media/" directly to this path.
    dest = home.path() + "/work/";
    FReader = std::make_unique<Tzv2009ScheduleFile>(mgr.get());
  }
  void TearDown() override {
    // The reader was given a bare pointer to the manager, so it goes first. The lookup is cleared
    // before the themes it returns are released.
    FReader.reset();
    RegisterDefaultThemeLookup({});
    FSongTheme.reset();
    FScriptureTheme.reset();
    FPresentationTheme.reset();
    UnregisterMediaStorage();
    mgr.reset();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }

  // The name is the same for each call, so a later file of the same test replaces the earlier one.
  std::string Save(const T2009ScheduleWriter& Writer) {
    const std::string file = home.path() + "/old.zvs";
    Writer.Save(file);
    return file;
  }
  // A failed ASSERT leaves this helper but not the test that called it; the test still ends up
  // marked as failed.
  void Open(const T2009ScheduleWriter& Writer) { ASSERT_TRUE(FReader->OpenFile(Save(Writer), dest)); }
  // Conversion happens here and not on opening, which is why the not-loaded flags, the hash list
  // and the last error change with each call.
  std::unique_ptr<ThxPresentation> Item(int Index) { return FReader->FileItemToPresentation(Index); }

  // A media library with one live feed of the name.
  void AddFeed(const std::u16string& Name) {
    // The library is created empty inside the data folder, where the reader looks for feeds by
    // title. The list read from it still offers a first row to fill in, and the same list is
    // written back.
    const std::string file = mgr->DataPath() + DatabaseFileName(ldbMedia);
    ASSERT_TRUE(TzvDatabase::CreateDB(ldbMedia, file, u""));
    ThxSQLDB db(file, u"", false);
    ThxDataSetList list = ThxPresentationsLoader::MediaDBToResourceDataSetList(db, 0, mtFeed);
    list[0]->FindField(u"media_uid")->SetAsString(u"FEED-UID");
    list[0]->FindField(u"title")->SetAsString(Name);
    list[0]->FindField(u"media_type")->SetAsInteger(mtFeed);
    ASSERT_GT(ThxPresentationsLoader::DataSetListToMediaDB(db, list, 0, mtFeed), 0);
  }

  // Looks on the first slide only. A presentation without slides gives null, which FileOf passes
  // on, so a missing element shows up as a failed check on the resource.
  static ThxSlideElement* Element(ThxPresentation& P, const std::u16string& UID) {
    return P.SlideList().Count() ? P.SlideList().Items(0)->FindElementByUID(UID) : nullptr;
  }
  // Audio and video files are held by the same resource class as pictures, so this serves all
  // three. Null also comes back when the foreground holds another kind of resource, or none.
  static ThxImageResource* FileOf(ThxSlideElement* E) {
    return E ? dynamic_cast<ThxImageResource*>(E->ForegroundPainter()->Resource()) : nullptr;
  }
  // The song's master slide on its copy of the default theme.
  static ThxSlide* Master(ThxPresentation& P, ThxPresentation& DefaultTheme) {
    // The song carries its own copy of the theme under the uid and revision uid of the default
    // one. Settings from the file are looked for on that copy.
    ThxPresentation* theme = P.Themes().FindPresentationByUID(DefaultTheme.UID(), DefaultTheme.RevUID());
    return theme ? theme->SlideList().FindSlideByUID(u"MASTER") : nullptr;
  }
  std::string Sha256Sum(const std::string& File) {
    // The system tool gives a digest that does not depend on the code under test. Its output
    // starts with the 64 hex digits, followed by the file name, which is cut off.
    const test::ProcessResult result = test::RunProcess({"/usr/bin/sha256sum", File});
    return result.out.substr(0, 64);
  }

  static ThxModelStartup* FModel;
  static test::ScopedPowerPointResource* FPowerPoint;
  std::unique_ptr<TzvFileMgr> mgr;
  std::unique_ptr<ThxPresentation> FSongTheme, FScriptureTheme, FPresentationTheme;
  std::string dest;
  std::unique_ptr<Tzv2009ScheduleFile> FReader;
};
ThxModelStartup* ScheduleFile2009::FModel = nullptr;
test::ScopedPowerPointResource* ScheduleFile2009::FPowerPoint = nullptr;

// ---- Header --------------------------------------------------------------------------

struct HeaderCase {
  // The header states its version twice, as four characters of text and as a floating point
  // number. Each case can vary one of them while the other stays good.
  const char* name;
  std::string text;
  std::string version_text;
  double version;
  bool valid_file;
  bool valid_version;
};

// The two tests are independent: a wrong text fails IsValidFile but leaves IsValidVersion true.
// The version needs both of its forms to be right, so "   5" with 4.0 fails, and so does "5   "
// with 5.0.
TEST_F(ScheduleFile2009, HeaderTextAnyCaseVersionTextExactAndVersionExactlyFive) {
  const HeaderCase cases[] = {
      {"as written", "Zevarinthal Schedule File Version ", "   5", 5.0, true, true},
      {"capitals", "ZEVARINTHAL SCHEDULE FILE VERSION ", "   5", 5.0, true, true},
      {"other text", "Zevarinthal Playlist File Version ", "   5", 5.0, false, true},
      {"digit first", "Zevarinthal Schedule File Version ", "5   ", 5.0, true, false},
      {"digit third", "Zevarinthal Schedule File Version ", "  5 ", 5.0, true, false},
      {"version 4.0", "Zevarinthal Schedule File Version ", "   5", 4.0, true, false},
      {"version 5.5", "Zevarinthal Schedule File Version ", "   5", 5.5, true, false},
  };
  for (const HeaderCase& c : cases) {
    T2009ScheduleWriter writer(0);
    writer.SetHeaderText(c.text);
    writer.SetVersionText(c.version_text);
    writer.SetVersion(c.version);
    const std::string file = Save(writer);
    EXPECT_EQ(Tzv2009ScheduleFile::IsValidFile(file), c.valid_file) << c.name;
    EXPECT_EQ(Tzv2009ScheduleFile::IsValidVersion(file), c.valid_version) << c.name;
  }
}

// A missing file fails to open, while a file that is too short opens and then fails both header
// tests. In either case the reader must answer with no items and must not read past the end.
TEST_F(ScheduleFile2009, MissingShortAndUnopenedFiles) {
  EXPECT_FALSE(FReader->OpenFile(home.path() + "/none.zvs", dest));
  EXPECT_EQ(FReader->ItemCount(), 0);
  EXPECT_FALSE(FReader->IsValidFile());
  EXPECT_FALSE(FReader->IsValidVersion());
  EXPECT_EQ(FReader->FileItemToPresentation(0), nullptr);

  // The 34 characters of text and the 4 of the version make 38 bytes, so the file stops right
  // after the version text. The text alone would be valid, yet it is not enough.
  WriteFile(home.path() + "/short.zvs", "Zevarinthal Schedule File Version    5");
  EXPECT_FALSE(Tzv2009ScheduleFile::IsValidVersion(home.path() + "/short.zvs"));
  ASSERT_TRUE(FReader->OpenFile(home.path() + "/short.zvs", dest));
  EXPECT_FALSE(FReader->IsValidFile()) << "shorter than the header";
  EXPECT_FALSE(FReader->IsValidVersion());
  EXPECT_EQ(FReader->ItemCount(), 0);
}

// ---- The mixed fixture: songs, media, feeds and discs -------------------------------------------------

TEST_F(ScheduleFile2009, NumberedSongSharedEmbeddedFileDVDAndUnknownFeed) {
  T2009ScheduleWriter writer(5);
  const std::string clip = "not really a video, but bytes all the same";
  // Items 0 and 1 both point at this offset, which lets the test show that shared bytes are
  // extracted once.
  const int64_t embedded = writer.AddEmbedded(clip);
  // The date is packed as a DOS date and time: 46 years after 1980 is 2026, then month 3, day 14,
  // hour 9 and minute 30, with the seconds left at 0. The check on ModifiedDate below expects just
  // that moment.
  writer.Item(0)
      .Type(zvs::Song)
      .Text(zvs::Title, "Amazing Grace")
      .Text(zvs::Author, "John Newton")
      .Text(zvs::ReferenceNumber, "12345")
      .Text(zvs::Notes, "sing twice")
      .Byte(zvs::BackgroundKind, 4)
      .Text(zvs::BackgroundPath, "C:\\Videos\\waves.mp4")
      .Byte(zvs::Embedded, 1)
      .I64(zvs::MediaOffset, embedded)
      .U32(zvs::MediaDate, (46u << 25) | (3u << 21) | (14u << 16) | (9u << 11) | (30u << 5))
      .Data(writer.AddPrefixed(LyricsRTF({u"Amazing grace", u"How sweet the sound"})));
  writer.Item(1)
      .Type(zvs::Video)
      .Text(zvs::Title, "Waves")
      .Text(zvs::MediaPath, "C:\\Videos\\waves.mp4")
      .Byte(zvs::Embedded, 1)
      .I64(zvs::MediaOffset, embedded)
      .I64(zvs::MediaSize, int64_t(clip.size()));
  writer.Item(2).Type(zvs::DVD).Text(zvs::Title, "Film");
  writer.Item(3).Type(zvs::Feed).Text(zvs::Title, "Camera 9");
  // No item kind has this number. It must give no presentation, and the items before it must still
  // load.
  writer.Item(4).Type(77).Text(zvs::Title, "from the future");
  Open(writer);
  ASSERT_TRUE(FReader->IsValidFile());
  ASSERT_TRUE(FReader->IsValidVersion());
  ASSERT_EQ(FReader->ItemCount(), 5);

  std::unique_ptr<ThxPresentation> song = Item(0);
  ASSERT_TRUE(song) << U8(FReader->LastItemError());
  EXPECT_EQ(song->PresentationType(), ptSong);
  // A song with a reference number takes its uid from that number, so the same song is recognised
  // again whatever its words are.
  EXPECT_EQ(song->UID(), u"CCLI-12345");
  EXPECT_EQ(song->GlobalUID(), u"CCLI-12345");
  EXPECT_EQ(song->Title(), u"Amazing Grace");
  EXPECT_EQ(song->Notes(), u"sing twice");
  EXPECT_EQ(song->SlideList().Count(), 2);
  std::unique_ptr<ThxPresentation> video = Item(1);
  ASSERT_TRUE(video) << U8(FReader->LastItemError());
  EXPECT_EQ(video->PresentationType(), ptVideo);

  // The file is named after its offset and the last part of its Windows path. The offset keeps two
  // embedded files of the same name apart.
  const std::string extracted = dest + "media/" + std::to_string(embedded) + ".waves.mp4";
  EXPECT_EQ(ReadFile(extracted), clip);
  // Both the song and the video have been converted by now, so a second extraction would have had
  // its chance to add an entry.
  ASSERT_EQ(FReader->FileHashList().size(), 1u) << "one file, extracted once";
  EXPECT_EQ(U8(FReader->FileHashList().begin()->second), Sha256Sum(extracted));

  ThxImageResource* file = FileOf(Element(*video, u"BACKGROUND"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->ResourceType(), rtVideo);
  EXPECT_EQ(U8(file->FileName()), extracted);
  EXPECT_EQ(U8(file->FileHash()), Sha256Sum(extracted));
  // The resource is titled after the file without its extension, and not after the item, whose
  // title is "Waves" with a capital.
  EXPECT_EQ(file->Title(), u"waves");
  // These two are set because the file was really extracted. Referenced files and embedded files
  // without bytes keep them false.
  EXPECT_TRUE(file->MoveFile);
  EXPECT_TRUE(file->UpdatePath);
  EXPECT_EQ(file->FileSize(), int64_t(clip.size()));
  // The background of a song belongs to the master slide of its theme copy and not to the song's
  // own slides.
  ThxSlide* master = Master(*song, *FSongTheme);
  ASSERT_TRUE(master);
  ThxImageResource* background = FileOf(master->FindElementByUID(u"BACKGROUND"));
  ASSERT_TRUE(background);
  EXPECT_EQ(background->FileHash(), file->FileHash());
  EXPECT_EQ(background->ModifiedDate(), EncodeDateSafe(2026, 3, 14) + EncodeTimeSafe(9, 30, 0, 0));

  // Opening the file sets no flag; the DVD item has to be asked for first.
  EXPECT_FALSE(FReader->DVDNotLoaded());
  EXPECT_EQ(Item(2), nullptr);
  EXPECT_TRUE(FReader->DVDNotLoaded());
  // A disc that is not loaded counts as skipped and not as failed, so null comes back without an
  // error text.
  EXPECT_TRUE(FReader->LastItemError().empty());
  EXPECT_FALSE(FReader->FeedNotLoaded());
  // This test made no media library, so no feed has the name "Camera 9".
  EXPECT_EQ(Item(3), nullptr);
  EXPECT_TRUE(FReader->FeedNotLoaded());
  EXPECT_EQ(Item(4), nullptr);
  // The file has items 0 to 4, so 5 is the first index past the end. Both this and a negative
  // index give null.
  EXPECT_EQ(Item(5), nullptr);
  EXPECT_EQ(Item(-1), nullptr);

  // A new opening starts with clear flags and an empty hash list.
  Open(writer);
  EXPECT_FALSE(FReader->DVDNotLoaded());
  EXPECT_FALSE(FReader->FeedNotLoaded());
  EXPECT_TRUE(FReader->FileHashList().empty());
}

TEST_F(ScheduleFile2009, UnnumberedSongsGetTheHashOfTheirTextsAsUid) {
  T2009ScheduleWriter writer(3);
  const std::string words = LyricsRTF({u"Be thou my vision"});
  // The first two songs are equal in every field. The third differs in a single word, which must
  // be enough to change its uid.
  for (int i = 0; i < 3; ++i)
    writer.Item(i)
        .Type(zvs::Song)
        .Text(zvs::Title, "Vision")
        .Text(zvs::Author, "trad.")
        .Text(zvs::Copyright, "public domain")
        .Text(zvs::Administrator, "none")
        .Data(writer.AddPrefixed(i < 2 ? words : LyricsRTF({u"Be thou my wisdom"})));
  Open(writer);
  std::unique_ptr<ThxPresentation> first = Item(0), second = Item(1), third = Item(2);
  ASSERT_TRUE(first && second && third) << U8(FReader->LastItemError());
  // The hash covers the words as converted (their single font size dropped).
  const std::string joined =
      "Visiontrad.public domainnone0" + ConvertLegacyRTF(words, TaeRTFSong::GetKeyboardCodePage());
  EXPECT_EQ(U8(first->UID()), "PCI-" + U8(HashBytes(hkSHA1, joined.data(), joined.size())));
  EXPECT_EQ(first->UID(), second->UID());
  EXPECT_NE(first->UID(), third->UID());
  EXPECT_EQ(first->GlobalUID(), first->UID());
}

TEST_F(ScheduleFile2009, CompressedWordsAreInflatedFirst) {
  // The length prefix counts the packed bytes. The slide count of three comes out right only if
  // the words are unpacked before they are split.
  T2009ScheduleWriter writer(1);
  writer.Item(0)
      .Type(zvs::Song)
      .Text(zvs::Title, "Packed")
      .Data(writer.AddPrefixed(T2009ScheduleWriter::Compressed(LyricsRTF({u"One", u"Two", u"Three"}))));
  Open(writer);
  std::unique_ptr<ThxPresentation> song = Item(0);
  ASSERT_TRUE(song) << U8(FReader->LastItemError());
  EXPECT_EQ(song->SlideList().Count(), 3);
}

TEST_F(ScheduleFile2009, ScriptureTakesItsTitleAsReferenceOnEverySlide) {
  T2009ScheduleWriter writer(2);
  // Two identical items on purpose: their uids are compared at the end.
  for (int i = 0; i < 2; ++i)
    writer.Item(i)
        .Type(zvs::Scripture)
        .Text(zvs::Title, "John 3:16-17")
        .Text(zvs::Author, "passage")
        .Data(writer.AddPrefixed(LyricsRTF({u"For God so loved", u"For God sent not"})));
  Open(writer);
  std::unique_ptr<ThxPresentation> p = Item(0), other = Item(1);
  ASSERT_TRUE(p && other) << U8(FReader->LastItemError());
  EXPECT_EQ(p->PresentationType(), ptScripture);
  // The title replaces the author stored in the file, which was "passage".
  EXPECT_EQ(p->Author(), u"John 3:16-17");
  ASSERT_EQ(p->SlideList().Count(), 2);
  for (int s = 0; s < 2; ++s) {
    ThxSlideElement* content = p->SlideList().Items(s)->FindElementByUID(u"CONTENT_SCRIPTURE");
    ASSERT_TRUE(content && content->TextResource()) << s;
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with the reference.
    EXPECT_EQ(content->TextResource()->PlainText().rfind(u"John 3:16-17", 0), 0u) << s;
  }
  EXPECT_FALSE(p->UID().empty());
  // Songs with equal contents share a uid, but scripture does not.
  EXPECT_NE(p->UID(), other->UID()) << "two scripture items are two items";
}

TEST_F(ScheduleFile2009, SongTextSettingsAndGradientGoOntoTheThemeMaster) {
  T2009ScheduleWriter writer(1);
  // Colours are stored with red in the lowest byte, so colour 1 is red and colour 2 is blue. The
  // fields with Unset in their names work the other way round from the rest: 0 says that the
  // stored font name and margins apply.
  writer.Item(0)
      .Type(zvs::Song)
      .Text(zvs::Title, "Styled")
      .Byte(zvs::BackgroundKind, 1)
      .U32(zvs::GradientColor1, 0x0000FF)
      .U32(zvs::GradientColor2, 0xFF0000)
      .Byte(zvs::GradientDirection, 2)
      .Byte(zvs::GradientStyle, 3)
      .Byte(zvs::TextSettings, 1)
      .Byte(zvs::FontNameUnset, 0)
      .Text(zvs::FontName, "Tahoma")
      .Byte(zvs::Bold, 1)
      .Byte(zvs::TextAlignment, 2)
      .Byte(zvs::TextPositionUnset, 0)
      .U32(zvs::LeftMargin, 10)
      .U32(zvs::TopMargin, 20)
      .U32(zvs::RightMargin, 10)
      .U32(zvs::BottomMargin, 5)
      .Data(writer.AddPrefixed(LyricsRTF({u"Styled words"})));
  Open(writer);
  std::unique_ptr<ThxPresentation> song = Item(0);
  ASSERT_TRUE(song) << U8(FReader->LastItemError());
  ThxSlide* master = Master(*song, *FSongTheme);
  ASSERT_TRUE(master);
  ThxSlideElement* content = master->FindElementByUID(u"CONTENT_SONG");
  ASSERT_TRUE(content);
  // Margins are percentages of the slide. Left 10 and right 10 leave a width of 1 - 0.1 - 0.1 =
  // 0.8, and top 20 and bottom 5 leave a height of 1 - 0.2 - 0.05 = 0.75.
  EXPECT_NEAR(content->X(), 0.1, 1e-6);
  EXPECT_NEAR(content->Y(), 0.2, 1e-6);
  EXPECT_NEAR(content->Width(), 0.8, 1e-6);
  EXPECT_NEAR(content->Height(), 0.75, 1e-6);
  // The position must be marked as the element's own on top of being set.
  EXPECT_TRUE(content->IsMasterOverride(mofDims));
  // Font settings go into both style sections, unlike the alignment checked below.
  for (const char16_t* section : {u"Text_Style_101", u"Text_Style_102"}) {
    EXPECT_EQ(content->GetStylePropertyValue(section, u"Font_Name").ToString(), u"Tahoma") << U8(section);
    EXPECT_TRUE(content->GetStylePropertyValue(section, u"Font_Bold").ToBoolean()) << U8(section);
  }
  EXPECT_EQ(content->GetStylePropertyValue(u"Text_Style_101", u"Text_Alignment").ToInt64(), 2);
  EXPECT_NE(content->GetStylePropertyValue(u"Text_Style_102", u"Text_Alignment").ToInt64(), 2)
      << "alignments go to the first style only";
  auto* gradient =
      dynamic_cast<ThxGradientResource*>(master->FindElementByUID(u"BACKGROUND")->ForegroundPainter()->Resource());
  ASSERT_TRUE(gradient);
  EXPECT_EQ(gradient->Angle(), 315) << "direction 2";
  ThxGradientColors colors;
  gradient->GetGradientColors(colors);
  ASSERT_EQ(colors.Count(), 2) << "style 3 is mirrored";
  // The gradient holds alpha, red, green and blue from the top byte down. Stored 0xFF0000 has its
  // blue byte on top, so it turns into 0xFF0000FF with full alpha.
  EXPECT_EQ(colors.GetItems(0).ColorFrom, 0xFF0000FFu) << "style 3 runs from colour 2 (blue) to colour 1 (red)";
  EXPECT_EQ(colors.GetItems(0).ColorTo, 0xFFFF0000u);
}

// ---- Media items ---------------------------------------------------------------------------

TEST_F(ScheduleFile2009, AnEmbeddedFileOfNoBytesIsNotWrittenAndKeepsOnlyItsName) {
  T2009ScheduleWriter writer(1);
  // The offset is valid and the stored length is 0, so this is not damage and the item must still
  // load.
  const int64_t empty = writer.AddEmbedded("");
  writer.Item(0)
      .Type(zvs::Audio)
      .Text(zvs::MediaPath, "D:\\Music\\hymn.mp3")
      .Byte(zvs::Embedded, 1)
      .I64(zvs::MediaOffset, empty);
  Open(writer);
  std::unique_ptr<ThxPresentation> audio = Item(0);
  ASSERT_TRUE(audio) << U8(FReader->LastItemError());
  ThxImageResource* file = FileOf(Element(*audio, u"AUDIO"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->ResourceType(), rtAudio);
  const std::string name = dest + "media/" + std::to_string(empty) + ".hymn.mp3";
  // The resource names the file that would have been extracted, although none is written. The
  // missing hash tells it apart from an extracted one.
  EXPECT_EQ(U8(file->FileName()), name);
  EXPECT_FALSE(FileExists(name));
  EXPECT_TRUE(file->FileHash().empty());
  EXPECT_FALSE(file->MoveFile);
  EXPECT_FALSE(file->UpdatePath);
}

// Records the messages shown.
class RecordingMessageDlg : public IhxMessageDlg {
 public:
  // Only a reference is kept, so the list has to outlive every dialog made with it.
  explicit RecordingMessageDlg(std::vector<std::u16string>& Shown) : FShown(Shown) {}
  // Answers at once with the default result, so the code that shows the message carries on without
  // anybody at the screen.
  TModalResult hxMessageDlgEx(const std::u16string&, const std::u16string& Msg, TMsgDlgType, const ThxDlgButtons&,
                              const ThxDlgButtons&, int32_t, TModalResult DefaultResult) override {
    FShown.push_back(Msg);
    return DefaultResult;
  }

 private:
  std::vector<std::u16string>& FShown;
};

TEST_F(ScheduleFile2009, AnEmbeddedFileThatCannotBeWrittenWarnsAndFailsItsItem) {
  T2009ScheduleWriter writer(2);
  // Both items share this file. The second one can therefore retry the extraction that failed for
  // the first, under the same target name.
  const int64_t clip = writer.AddEmbedded("clip");
  for (int i = 0; i < 2; ++i)
    writer.Item(i).Type(zvs::Video).Text(zvs::MediaPath, "C:\\v\\clip.mp4").Byte(zvs::Embedded, 1)
        .I64(zvs::MediaOffset, clip);
  Open(writer);
  // A folder where the file should go: it cannot be created.
  const std::string target = dest + "media/" + std::to_string(clip) + ".clip.mp4";
  // The closing slash makes the target itself a folder and not just its parents.
  ForceDirectories(target + "/");
  std::vector<std::u16string> shown;
  // The dialog maker refers to the local list, so it is withdrawn straight after the one
  // conversion that needs it.
  ThxMessageDlg::RegisterDefaultCreateMethod([&] { return std::make_shared<RecordingMessageDlg>(shown); });
  EXPECT_EQ(Item(0), nullptr);
  ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
  EXPECT_EQ(shown, std::vector<std::u16string>{u"Unable to save the file to your computer!"});
  EXPECT_FALSE(FReader->LastItemError().empty());
  EXPECT_TRUE(FReader->FileHashList().empty()) << "a failed file is not remembered";

  // The folder is empty, so it can be removed, which frees the name for the retry. That succeeds
  // only because the failure left no entry in the hash list.
  std::filesystem::remove(target);
  std::unique_ptr<ThxPresentation> retried = Item(1);
  ASSERT_TRUE(retried) << U8(FReader->LastItemError());
  EXPECT_EQ(ReadFile(target), "clip");
}

TEST_F(ScheduleFile2009, AReferencedVideoThatMovedIsFoundByNameBelowTheVideoFolder) {
  // Two levels down, so that the search has to go below the direct subfolders as well.
  ForceDirectories(mgr->ResVideoPath() + "2009/easter/");
  WriteFile(mgr->ResVideoPath() + "2009/easter/sunrise.mp4", "video");
  // This one lies nearer to the top of the search, so a comparison that ignores case could pick it
  // first.
  WriteFile(mgr->ResVideoPath() + "Sunrise.mp4", "another file: names are matched exactly");
  T2009ScheduleWriter writer(2);
  // Without the embedded byte the path is just a reference to a file on the computer where the
  // schedule was made.
  writer.Item(0).Type(zvs::Video).Text(zvs::MediaPath, "C:\\Old Videos\\sunrise.mp4");
  writer.Item(1).Type(zvs::Video).Text(zvs::Title, "gone").Text(zvs::MediaPath, "C:\\Old Videos\\gone.mp4");
  Open(writer);
  std::unique_ptr<ThxPresentation> found = Item(0), gone = Item(1);
  ASSERT_TRUE(found && gone) << U8(FReader->LastItemError());
  ThxImageResource* file = FileOf(Element(*found, u"BACKGROUND"));
  ASSERT_TRUE(file);
  EXPECT_EQ(U8(file->FileName()), mgr->ResVideoPath() + "2009/easter/sunrise.mp4");
  // The path from the schedule is kept next to the one that was found.
  EXPECT_EQ(U8(file->OrgFileName()), "C:\\Old Videos\\sunrise.mp4");
  // A referenced file stays where it is: it is neither hashed nor marked to be moved.
  EXPECT_TRUE(file->FileHash().empty());
  EXPECT_FALSE(file->MoveFile);
  EXPECT_EQ(gone->Title(), u"gone");
  EXPECT_EQ(FileOf(Element(*gone, u"BACKGROUND")), nullptr) << "a file found nowhere leaves the item empty";
}

TEST_F(ScheduleFile2009, ImageItemsSaveThePictureAfterTheThumbnail) {
  T2009ScheduleWriter writer(1);
  // The item's data position points at the thumbnail, and the picture itself is the block right
  // after it. The two must therefore be added in this order with nothing between them.
  const int64_t data = writer.AddPrefixed(PictureBytes(2, 2));
  writer.AddPrefixed(PictureBytes(8, 6));
  writer.Item(0).Type(zvs::Image).Text(zvs::MediaPath, "C:\\Pictures\\cross.png").Data(data);
  Open(writer);
  std::unique_ptr<ThxPresentation> image = Item(0);
  ASSERT_TRUE(image) << U8(FReader->LastItemError());
  EXPECT_EQ(image->PresentationType(), ptImage);
  ThxImageResource* file = FileOf(Element(*image, u"BACKGROUND"));
  ASSERT_TRUE(file);
  // The test does not fix the generated name, just its folder and extension. The hash is then
  // checked against whatever file was written.
  EXPECT_EQ(ExtractFileExt(U8(file->FileName())), ".png");
  EXPECT_EQ(ExtractFilePath(U8(file->FileName())), dest + "media/");
  std::unique_ptr<ThxBitmap> saved = ThxBitmap::CreateFromFile(U8(file->FileName()));
  ASSERT_TRUE(saved);
  // The thumbnail is 2 wide and the picture 8, so the width proves which of the two blocks was
  // saved.
  EXPECT_EQ(saved->Width(), 8);
  EXPECT_EQ(U8(file->FileHash()), Sha256Sum(U8(file->FileName())));
  EXPECT_EQ(file->Title(), u"cross");
}

TEST_F(ScheduleFile2009, AKnownLiveFeedBecomesAFeedPresentation) {
  // The destructor registers the feed kind again however the test ends, including after a failed
  // ASSERT. Its body runs before the setup member is destroyed, and the presentation made later in
  // the test is gone by then.
  struct Feeds {
    ThxTestFeedSetup setup;
    ~Feeds() { RegisterFeedResourceKind(); }
  } feeds;
  // The library has to hold the feed before the item is converted. The item's title is what links
  // the two.
  AddFeed(u"Camera 1");
  T2009ScheduleWriter writer(1);
  writer.Item(0).Type(zvs::Feed).Text(zvs::Title, "Camera 1").Data(writer.AddPrefixed(PictureBytes(2, 2)));
  Open(writer);
  std::unique_ptr<ThxPresentation> feed = Item(0);
  ASSERT_TRUE(feed) << U8(FReader->LastItemError());
  EXPECT_EQ(feed->PresentationType(), ptFeed);
  EXPECT_FALSE(FReader->FeedNotLoaded());
  ThxSlideElement* element = Element(*feed, u"BACKGROUND");
  ASSERT_TRUE(element && element->ForegroundPainter()->Resource());
  EXPECT_EQ(element->ForegroundPainter()->Resource()->ResourceType(), rtFeed);
}

TEST_F(ScheduleFile2009, WebItemsKeepTheirAddressAndPageImage) {
  T2009ScheduleWriter writer(1);
  // Same layout as for image items: the data position names the first picture, and the page image
  // follows directly after it.
  const int64_t data = writer.AddPrefixed(PictureBytes(2, 2));
  writer.AddPrefixed(PictureBytes(16, 9));
  writer.Item(0)
      .Type(zvs::Web)
      .Text(zvs::Title, "Church site")
      .Text(zvs::MediaPath, "https://example.org/")
      .Byte(zvs::RemoveScrollBars, 1)
      .Data(data);
  Open(writer);
  std::unique_ptr<ThxPresentation> web = Item(0);
  ASSERT_TRUE(web) << U8(FReader->LastItemError());
  EXPECT_EQ(web->PresentationType(), ptWeb);
  auto* page = dynamic_cast<ThxWebResource*>(Element(*web, u"WEB")->ForegroundPainter()->Resource());
  ASSERT_TRUE(page);
  // For web items the media path holds the address, which must come through unchanged and not be
  // treated as a file name.
  EXPECT_EQ(page->URL, u"https://example.org/");
  EXPECT_TRUE(page->RemoveScrollBars);
}

// The slide table of a PowerPoint item at DataPos + MediaSize: 8 bytes,
// 4 bytes, 48 bytes with the count at 40, then the entries.
std::string SlideTable(T2009ScheduleWriter& Writer, int64_t TableAt, const std::vector<int>& Present,
                       int32_t Count) {
  // The leading 8 and 4 bytes are left zero, and so is the rest of the block apart from the count.
  std::string table = std::string(12, '\0');
  std::string block(48, '\0');
  // Writes the count with its lowest byte first: 3 becomes 3, 0, 0, 0 at positions 40 to 43 of the
  // block. It is taken as given and not compared with the number of entries.
  for (int i = 0; i < 4; ++i) block[size_t(40 + i)] = char(uint32_t(Count) >> (8 * i));
  table += block;
  std::string entries, images;
  // Offsets in the entries count from 8 bytes into the table, not from the start of the file.
  // Hence the table's position has to be known before it is built.
  const int64_t anchor = TableAt + 8;
  // The images start after 60 leading bytes and 16 per entry. For three slides that is 60 + 48 =
  // 108 from the table, so the first entry stores 108 - 8 = 100.
  const int64_t images_at = TableAt + 60 + int64_t(Present.size()) * 16;
  for (size_t i = 0; i < Present.size(); ++i) {
    // Must come before the image is appended, because the present length of images is where this
    // slide's image will begin.
    entries += T2009ScheduleWriter::LE64(uint64_t(images_at + int64_t(images.size()) - anchor)) + std::string(8, '\0');
    // A slide with an image has a byte of 1, a 4 byte length and the picture. One without has a
    // single 0 byte, and its entry still points there.
    if (Present[i]) {
      const std::string picture = PictureBytes(16, 9);
      images += std::string(1, '\1') + T2009ScheduleWriter::LE32(uint32_t(picture.size())) + picture;
    } else {
      images += std::string(1, '\0');
    }
  }
  (void)Writer;
  return table + entries + images;
}

TEST_F(ScheduleFile2009, PowerPointItemsExtractTheShowAndItsSlideImages) {
  T2009ScheduleWriter writer(1);
  const int64_t show = writer.AddEmbedded("pptx bytes");
  // The embedded show takes 8 bytes of length and 10 of contents, which makes 18. Changing the
  // contents means changing this number, or the table's offsets no longer fit.
  const int64_t table_at = writer.DataStart() + 18;  // right after the embedded show
  writer.Add(SlideTable(writer, table_at, {1, 0, 1}, 3));
  // The table is looked for at the data position plus the media size. With the size at 0 the data
  // position is the table itself. No embedded byte is set, and the show is extracted all the same.
  writer.Item(0)
      .Type(zvs::PowerPoint)
      .Text(zvs::Title, "Announcements")
      .Text(zvs::MediaPath, "C:\\Shows\\news.pptx")
      .I64(zvs::MediaOffset, show)
      .Data(table_at)
      .I64(zvs::MediaSize, 0);
  Open(writer);
  std::unique_ptr<ThxPresentation> p = Item(0);
  ASSERT_TRUE(p) << U8(FReader->LastItemError());
  EXPECT_EQ(p->PresentationType(), ptPowerPoint);
  EXPECT_EQ(p->Title(), u"Announcements");
  // The slide without an image still counts as a slide.
  EXPECT_EQ(p->SlideList().Count(), 3);
  const std::string thumbs = dest + "media/" + std::to_string(show) + ".news/thumbs/";
  // Image files are numbered from 1 in slide order and are written as .jpg, although the table
  // holds PNG pictures. A missing image leaves a gap and does not shift the later numbers.
  EXPECT_TRUE(FileExists(thumbs + "slide1.jpg"));
  EXPECT_FALSE(FileExists(thumbs + "slide2.jpg"));
  EXPECT_TRUE(FileExists(thumbs + "slide3.jpg"));
  EXPECT_EQ(ReadFile(dest + "media/" + std::to_string(show) + ".news.pptx"), "pptx bytes");
}

// ---- Files whose claims do not fit them -------------------------------------------------------

TEST_F(ScheduleFile2009, RecordSizesAndCountsAreTakenOnlyAsFarAsTheFileHoldsThem) {
  struct Case {
    const char* name;
    // The file states the size of its own records, and the reader has to step by it: the second
    // title is found only if the step is right.
    uint16_t record_size;
    int32_t count;
    int expected;
  };
  // Two items are written in each case. A claim of 1000000 is cut down to the 2 that are there,
  // while a negative count or a record size of 0 gives no items, and opening still succeeds.
  const Case cases[] = {
      {"records of 4000 bytes", 4000, 2, 2},
      {"short records", 900, 2, 2},
      {"count past the file", 1816, 1000000, 2},
      {"negative count", 1816, -5, 0},
      {"record size 0", 0, 2, 0},
  };
  for (const Case& c : cases) {
    T2009ScheduleWriter writer(2, c.record_size);
    writer.SetCount(c.count);
    writer.Item(0).Type(zvs::Video).Text(zvs::Title, "first");
    writer.Item(1).Type(zvs::Video).Text(zvs::Title, "second");
    Open(writer);
    ASSERT_EQ(FReader->ItemCount(), c.expected) << c.name;
    for (int i = 0; i < c.expected; ++i) {
      std::unique_ptr<ThxPresentation> p = Item(i);
      ASSERT_TRUE(p) << c.name << " " << i << " " << U8(FReader->LastItemError());
      EXPECT_EQ(p->Title(), i == 0 ? u"first" : u"second") << c.name;
    }
    // The first index past the accepted count must be refused, whatever count the file claimed.
    EXPECT_EQ(Item(c.expected), nullptr) << c.name;
  }
}

TEST_F(ScheduleFile2009, ClaimsPastTheEndFailTheirItemWithAClearErrorAndTheNextItemLoads) {
  struct Case {
    const char* name;
    // Gets the writer too, since most damage needs data in the file as well as fields in the item.
    std::function<void(T2009ScheduleWriter&, test::T2009Item&)> damage;
  };
  const Case cases[] = {
      {"embedded count past the end",
       [](T2009ScheduleWriter& w, test::T2009Item& item) {
         // Three bytes are stored under a claimed length of 2 to the power of 40, so the length
         // must be checked against the file before anything is copied or allocated.
         item.Type(zvs::Video).Byte(zvs::Embedded, 1).I64(zvs::MediaOffset, w.AddEmbedded("abc", 1LL << 40));
       }},
      {"embedded offset past the end",
       [](T2009ScheduleWriter&, test::T2009Item& item) {
         item.Type(zvs::Video).Byte(zvs::Embedded, 1).I64(zvs::MediaOffset, 1LL << 50);
       }},
      {"negative embedded offset",
       [](T2009ScheduleWriter&, test::T2009Item& item) {
         // Minus 8 lies before the start of the file, so a check against the end alone would let
         // it through.
         item.Type(zvs::Audio).Byte(zvs::Embedded, 1).I64(zvs::MediaOffset, -8);
       }},
      {"words longer than the file",
       [](T2009ScheduleWriter& w, test::T2009Item& item) {
         // The second argument replaces the true length in the prefix, here with a value just
         // below 2 GiB.
         item.Type(zvs::Song).Data(w.AddPrefixed("{\\rtf1 x}", 0x7FFFFFF0));
       }},
      {"negative word length",
       [](T2009ScheduleWriter& w, test::T2009Item& item) { item.Type(zvs::Song).Data(w.AddPrefixed("x", -2)); }},
      {"data position past the end",
       [](T2009ScheduleWriter&, test::T2009Item& item) { item.Type(zvs::Song).Data(1LL << 40); }},
      {"picture longer than the file",
       [](T2009ScheduleWriter& w, test::T2009Item& item) {
         // The damaged block is the thumbnail, which has to be stepped over to reach the picture.
         item.Type(zvs::Image).Data(w.AddPrefixed(PictureBytes(2, 2), 0x40000000));
       }},
      {"slide count past the end",
       [](T2009ScheduleWriter& w, test::T2009Item& item) {
         const int64_t show = w.AddEmbedded("pptx");
         // The 12 leading bytes and 40 of the block make 52, which puts the claimed count in its
         // proper place. The last 4 bytes complete the 60, and no entry follows.
         const int64_t table = w.Add(std::string(52, '\0') + T2009ScheduleWriter::LE32(0x7FFFFFFF) +
                                     std::string(4, '\0'));
         item.Type(zvs::PowerPoint).I64(zvs::MediaOffset, show).Data(table);
       }},
      {"slide table beyond every offset",
       [](T2009ScheduleWriter& w, test::T2009Item& item) {
         // The data position is above zero, so adding the largest 64-bit number would overflow.
         // The item has to fail with an error and not wrap round to a position inside the file.
         item.Type(zvs::PowerPoint).I64(zvs::MediaOffset, w.AddEmbedded("pptx")).Data(w.DataStart())
             .I64(zvs::MediaSize, INT64_MAX);
       }},
      {"slide image beyond every offset",
       [](T2009ScheduleWriter& w, test::T2009Item& item) {
         const int64_t show = w.AddEmbedded("pptx");
         // One complete entry whose offset is the largest 64-bit number. The table itself is
         // sound, and the sum overflows only when the image position is worked out.
         const int64_t table = w.Add(std::string(52, '\0') + T2009ScheduleWriter::LE32(1) + std::string(4, '\0') +
                                     T2009ScheduleWriter::LE64(uint64_t(INT64_MAX)) + std::string(8, '\0'));
         item.Type(zvs::PowerPoint).I64(zvs::MediaOffset, show).Data(table);
       }},
  };
  for (const Case& c : cases) {
    T2009ScheduleWriter writer(2);
    // The damage goes in first and the title and path after it. The title is what the error text
    // is searched for below, and the path gives the embedded cases a file name.
    c.damage(writer, writer.Item(0));
    writer.Item(0).Text(zvs::Title, "damaged").Text(zvs::MediaPath, "C:\\x\\clip.mp4");
    writer.Item(1).Type(zvs::Video).Text(zvs::Title, "whole");
    Open(writer);
    EXPECT_EQ(Item(0), nullptr) << c.name;
    EXPECT_NE(U8(FReader->LastItemError()).find("damaged"), std::string::npos)
        << c.name << ": " << U8(FReader->LastItemError());
    // Each item is read from its own record, so damage in the first must not disturb the second.
    std::unique_ptr<ThxPresentation> next = Item(1);
    ASSERT_TRUE(next) << c.name;
    EXPECT_EQ(next->Title(), u"whole");
    // A successful conversion clears the error left behind by the item before it.
    EXPECT_TRUE(FReader->LastItemError().empty());
  }
}

TEST(ScheduleCompressedString, TrailerRulesAndTheInflationCap) {
  const std::string text(100000, 'a');
  // A packed string ends in a trailer with a marker and the stated size. Input whose trailer does
  // not pass is taken as plain text and returned unchanged, while an exception is kept for packed
  // data that cannot be unpacked.
  const std::string packed = T2009ScheduleWriter::Compressed(text);
  EXPECT_EQ(DecodeCompressedString(packed), text);
  EXPECT_EQ(DecodeCompressedString(T2009ScheduleWriter::Compressed(text, 10)), text)
      << "the stated size is only the first estimate";
  // The cap limits the real output and not the stated size: 100000 characters do not fit into
  // 4096, so unpacking is given up with an exception.
  EXPECT_THROW(DecodeCompressedString(packed, 4096), EzvScheduleFileDamaged);
  std::string wrong_marker = packed;
  // The tenth byte from the end lies in the marker, so changing it makes the whole string count as
  // plain text.
  wrong_marker[wrong_marker.size() - 10] = 'X';
  EXPECT_EQ(DecodeCompressedString(wrong_marker), wrong_marker);
  std::string short_trailer = packed;
  short_trailer[short_trailer.size() - 2] = 7;
  EXPECT_EQ(DecodeCompressedString(short_trailer), short_trailer);
  std::string long_trailer = packed;
  long_trailer[long_trailer.size() - 1] = char(0x7F);
  EXPECT_EQ(DecodeCompressedString(long_trailer), long_trailer);
  // A stated size of 0 also means that the string is not packed, so trailer and all come back.
  EXPECT_EQ(DecodeCompressedString(T2009ScheduleWriter::Compressed(text, 0)), T2009ScheduleWriter::Compressed(text, 0));
  EXPECT_EQ(DecodeCompressedString("x"), "x");
  std::string broken = packed;
  // The trailer is untouched, so the string still counts as packed. The damage is met while
  // inflating and must throw instead of giving back half a text.
  broken[4] = char(~broken[4]);
  EXPECT_THROW(DecodeCompressedString(broken), EzvScheduleFileDamaged);
}

TEST_F(ScheduleFile2009, CodePageEscapesOfTheWordsReadAsTheirLetters) {
  // The older program wrote letters outside ASCII as escapes of bytes in the
  // keyboard's code page.
  std::string words = LyricsRTF({u"For God so loved"});
  const size_t loved = words.find("loved");
  ASSERT_NE(loved, std::string::npos);
  // The "e" of the plain word gives way to an escape for byte E9. The words are changed in the
  // finished RTF, because text passed through LyricsRTF would have its backslash treated as a
  // character.
  words.replace(loved, 5, "lov\\'e9d");
  T2009ScheduleWriter writer(1);
  writer.Item(0).Type(zvs::Scripture).Text(zvs::Title, "John 3:16").Data(writer.AddPrefixed(words));
  Open(writer);
  std::unique_ptr<ThxPresentation> p = Item(0);
  ASSERT_TRUE(p) << U8(FReader->LastItemError());
  ThxSlideElement* content = p->SlideList().Items(0)->FindElementByUID(u"CONTENT_SCRIPTURE");
  ASSERT_TRUE(content && content->TextResource());
  // The expected letter comes from the same code page the reader uses, since one byte stands for
  // different letters in different code pages. In the Western European page 1252, E9 is an e with
  // an acute accent.
  const std::u16string letter = CodePageToUtf16("\xe9", TaeRTFSong::GetKeyboardCodePage());
  EXPECT_NE(content->TextResource()->PlainText().find(u"lov" + letter + u"d"), std::u16string::npos)
      << U8(content->TextResource()->PlainText());
}

TEST_F(ScheduleFile2009, ProgressCountsFromWhereItWasSetUpToTheFileSize) {
  T2009ScheduleWriter writer(1);
  writer.Item(0).Type(zvs::Song).Data(writer.AddPrefixed(LyricsRTF({u"counted"})));
  Open(writer);
  std::vector<int64_t> written;
  // Set after opening, so the calls recorded here come from converting the item.
  FReader->SetOnProgress([&](ThxPresentationFile* Sender, const std::u16string& Status, int64_t Total,
                           int64_t Written) {
    EXPECT_EQ(Sender, nullptr);
    EXPECT_EQ(Status, u"Opening 2009 schedule file. Please wait...");
    EXPECT_EQ(Total, FReader->FileSize());
    written.push_back(Written);
    return false;
  });
  ASSERT_TRUE(Item(0)) << U8(FReader->LastItemError());
  ASSERT_FALSE(written.empty());
  // Progress may repeat a value but must not go back, even though the reader jumps between the
  // record and its data.
  EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
  EXPECT_LE(written.back(), FReader->FileSize());
  // 1816 is the record size used in the count cases above, so the progress must cover at least one
  // whole record.
  EXPECT_GE(written.back(), 1816);
}

// ---- Probe --------------------------------------------------------------------------------------

class ScheduleProbe : public test::FileMgrTest {};

// Runs the separate probe program on a file with one good item, one disc and one broken item, and
// checks the lines it prints. It needs no reader or themes of its own, so it uses the plainer
// fixture.
TEST_F(ScheduleProbe, LegacyScheduleListsItemsFilesAndFlags) {
  test::TempDir dir;
  T2009ScheduleWriter writer(3);
  const int64_t clip = writer.AddEmbedded("clip bytes");
  writer.Item(0).Type(zvs::Video).Text(zvs::Title, "Clip").Text(zvs::MediaPath, "C:\\v\\clip.mp4")
      .Byte(zvs::Embedded, 1).I64(zvs::MediaOffset, clip);
  writer.Item(1).Type(zvs::DVD).Text(zvs::Title, "Film");
  // The offset lies far past the end, which gives an item that fails beside two that do not.
  writer.Item(2).Type(zvs::Video).Text(zvs::Title, "Broken").Byte(zvs::Embedded, 1).I64(zvs::MediaOffset, 1LL << 40);
  writer.Save(dir.file("old.zvs"));
  const test::ProcessResult run =
      test::RunProbe("zvprobe-storage", {"legacy-schedule", dir.file("old.zvs"), dir.file("dest")});
  // A broken item is reported in the output and does not make the whole run fail.
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string extracted = dir.file("dest") + "/media/" + std::to_string(clip) + ".clip.mp4";
  const std::string hash = test::RunProcess({"/usr/bin/sha256sum", extracted}).out.substr(0, 64);
  EXPECT_NE(run.out.find("items: 3\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("item 0 type 1 title: Clip\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("item 0 file: " + std::to_string(clip) + ".clip.mp4 sha256: " + hash + "\n"),
            std::string::npos)
      << run.out;
  // A skipped item prints "none" and a failed one prints its error, which mirrors null with and
  // without a last error text.
  EXPECT_NE(run.out.find("item 1 none\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("item 2 error: The schedule file is damaged"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("dvd_not_loaded: 1\nfeed_not_loaded: 0\n"), std::string::npos) << run.out;

  // A schedule that cannot be opened is the case that changes the exit code.
  EXPECT_EQ(test::RunProbe("zvprobe-storage", {"legacy-schedule", dir.file("none.zvs"), dir.file("d")}).exit_code, 1);
}

}  // namespace
}  // namespace zv
