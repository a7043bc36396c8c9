// Presentations through a presentation database and back: the reader and
// the writer with themes, changed theme slides, hidden slides, tokens and
// typed properties; the faults the writer and reader guard against; the
// connection updates and clean-ups; item hashes and revisions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "HX.DPIHelper.h"
#include "HX.DataSet.h"
#include "HX.Digest.h"
#include "HX.IntLists.h"
#include "HX.PropertySet.h"
#include "HX.SQLiteDB.h"
#include "HX.Streams.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementText.h"
#include "../tools/presentation_dump.h"
#include "storage_test_util.h"
#include "token_rows_double.h"

namespace zv {
namespace {

// Every test starts with a fresh database in its own temporary folder, while the model startup
// object is shared by the whole suite. FDir is declared first among the per-test members, so it is
// destroyed last, after the database and the presentations.
class PresLoaderRW : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterSingleMonitorPPI(96);
    FModel = new ThxModelStartup();
    RegisterColorResourceKind();
    ThxTextResource::RegisterResourceClass();
  }
  static void TearDownTestSuite() {
    delete FModel;
    FModel = nullptr;
  }
  // The registered lookup hands out a raw pointer to FBlank and ignores the type it is asked for,
  // so any request for a default theme gets the BLANK one. It captures this, so it must not
  // outlive the test; TearDown replaces it with an empty function.
  void SetUp() override {
    FBlank = std::make_unique<ThxPresentation>(ptPresentationTheme);
    FBlank->SetUID(u"BLANK");
    AddSlide(*FBlank, u"TITLE");
    RegisterDefaultThemeLookup([this](ThxPresentationType) { return FBlank.get(); });
    FDB = ThxPresentationFile::CreateDBLow(FDir.file("pkg/main.db"), true);
  }
  // The database is closed here, while its folder still exists. The lookup is cleared before
  // FBlank is destroyed with the other members.
  void TearDown() override {
    FDB.reset();
    RegisterDefaultThemeLookup({});
  }

  // The list owns the slide and the returned pointer is only borrowed. The temporary row ID is
  // negative, which marks a slide that has no row yet; writing the presentation replaces it with a
  // real one.
  static ThxSlide* AddSlide(ThxPresentation& P, const std::u16string& UID) {
    ThxSlide* slide = P.SlideList().Add(std::make_unique<ThxSlide>(&P.SlideList()));
    slide->SetUID(UID);
    slide->SetRowID(NextTempRowID());
    return slide;
  }
  // The four position values are sums of powers of two, so a float holds them exactly and a dump
  // before and after storage can be compared as text. The painter takes over the colour resource
  // through release().
  static ThxSlideElement* AddColor(ThxSlide& Slide, const std::u16string& UID, TColor Color) {
    ThxSlideElement* element = Slide.CreateElement(etShape, -1);
    element->SetUID(UID);
    element->SetPositionLow(0.25f, 0.5f, 0.125f, 0.75f);
    auto color = std::make_unique<ThxColorResource>(CreateUID());
    color->SetColor(Color);
    element->BackgroundPainter()->SetResource(color.release());
    return element;
  }
  // Puts one value of each listed type under the section Test, so a global set placed in P is
  // found in the dump as P.Test.int and so on. The key $volatile is there to be dropped: keys that
  // start with $ must not reach the database.
  static void AddTypedProperties(ThxPropertySet& Set) {
    ThxPropertySet* section = Set.Field(u"Test", true, dtPropSet)->GetPropSet();
    // The value is created with its type before fill runs, so the setters work on a typed value.
    // Ownership then moves into the section, and the reference given to fill must not be kept.
    auto put = [&](const std::u16string& key, ThxFieldType type, const std::function<void(ThxPropertyValue&)>& fill) {
      auto value = std::make_unique<ThxPropertyValue>(type);
      fill(*value);
      section->SetField(key, std::move(value));
    };
    put(u"int", dtInt, [](ThxPropertyValue& v) { v.SetAsInteger(-7); });
    put(u"int64", dtInt64, [](ThxPropertyValue& v) { v.SetAsInt64(1234567890123LL); });
    put(u"real", dtNumeric, [](ThxPropertyValue& v) { v.SetAsDouble(2.5); });
    put(u"text", dtStr, [](ThxPropertyValue& v) { v.SetAsString(u"caf\u00e9, \"quoted\""); });
    put(u"flag", dtBoolean, [](ThxPropertyValue& v) { v.SetAsBoolean(true); });
    put(u"byte", dtByte, [](ThxPropertyValue& v) { v.SetAsByte(200); });
    // SetData takes the address of the raw 64-bit value, so the date goes in without any
    // conversion from a calendar date.
    put(u"when", dtDateTime, [](ThxPropertyValue& v) {
      const int64_t stored = 132000000000000000LL;
      v.SetData(&stored);
    });
    put(u"rtf", dtRTF, [](ThxPropertyValue& v) { v.SetAsString(u"{\\rtf1 x}"); });
    put(u"blob", dtBlob, [](ThxPropertyValue& v) { v.GetBlobStream()->Write("abc", 3); });
    // Nothing is filled in, which covers a string property that exists but was never given a
    // value.
    put(u"empty", dtStr, [](ThxPropertyValue&) {});
    put(u"$volatile", dtInt, [](ThxPropertyValue& v) { v.SetAsInteger(1); });
  }

  // Two themes (A with a changed MASTER slide), a hidden slide, a text
  // element, tokens and properties of every stored type.
  ThxPresentation& Fixture() {
    // The presentation is kept in FPres, so the returned reference is good until the test ends or
    // Fixture is called again, which destroys the earlier object.
    FPres = std::make_unique<ThxPresentation>(ptPresentation);
    ThxPresentation& p = *FPres;
    p.SetUID(u"{P}");
    p.SetRevUID(u"{PR}");
    p.SetTitle(u"Sunday");
    p.SetAuthor(u"Choir");
    p.SetNotes(u"line one\r\nline two");
    p.SetTags(u"morning");
    p.SetVendorID(42);
    p.SetAspectRatioStr(u"16:9");
    p.SetLayoutRev(11);
    p.SetThumbDesiredRev(12);
    p.SetAutoThemeLow(false);
    AddTypedProperties(*p.GlobalsPtr().Field(u"P", true, dtPropSet)->GetPropSet());
    // The order of the pairs fixes the theme indexes: {TA} is item 0 and {TB} is item 1, with
    // revision UIDs such as {TA}-rev. Other tests look the themes up by both index and UID.
    for (const auto& [uid, color] : {std::pair{u"{TA}", TColor(0x0000FF)}, std::pair{u"{TB}", TColor(0x00FF00)}}) {
      ThxPresentation* theme = p.Themes().CreatePresentation(ptPresentationTheme);
      theme->SetUID(uid);
      theme->SetRevUID(std::u16string(uid) + u"-rev");
      theme->SetLayoutRev(3);
      ThxSlide* master = AddSlide(*theme, u"MASTER");
      master->SetTitle(u"theme master");
      AddColor(*master, u"THEME_BOX", color);
    }
    ThxPresentation* a = p.Themes().Items(0);
    ThxSlide* master = a->FindSlideByUID(u"MASTER");
    // The order of these steps matters. The hidden $MASTER copy is taken while MASTER still has
    // its first title, so it keeps "theme master"; only then is MASTER flagged as modified and
    // renamed to "changed master".
    ThxSlide* saved = AddSlide(*a, u"$MASTER");
    saved->Assign(master, 0, u"$MASTER", patWantTheme);
    saved->SetHidden(true);
    master->SetIsModifiedTheme(true);
    master->SetTitle(u"changed master");

    // Slides S0 and S2 use {TA}, S1 and S3 use {TB}. With S2 hidden, the slides that get stored
    // use {TA}, {TB}, {TB} in that order.
    const std::u16string themes[] = {u"{TA}", u"{TB}", u"{TA}", u"{TB}"};
    for (int i = 0; i < 4; ++i) {
      ThxSlide* slide = AddSlide(p, u"S" + Utf8ToUtf16(std::to_string(i)));
      slide->SetTitle(u"slide " + Utf8ToUtf16(std::to_string(i)));
      slide->SetTheme(p.Themes().FindPresentationByUID(themes[i], u""));
      slide->SetThemeSlideUID(u"MASTER");
      // Each slide gets its own revisions and colour, for example 102 and 202 for S2, so values
      // swapped between slides would show up in a dump.
      slide->SetLayoutRev(100 + i);
      slide->SetThumbDesiredRev(200 + i);
      AddColor(*slide, u"BOX", TColor(0x102030 + i));
      ThxSlideElement* text = slide->CreateElement(etText, -1);
      text->SetUID(u"CONTENT");
      ThxPresentation::CreateTextResource(text, CreateUID());
      // The typed properties go on a slide in one case and on an element in the other, because
      // both have a property set of their own that must survive storage.
      if (i == 0) AddTypedProperties(slide->StyleProperties());
      if (i == 1) AddTypedProperties(text->StyleProperties());
    }
    // S2 is never written, so a presentation built with four slides comes back with three. Tests
    // that index the slides they read must allow for this: item 2 is then S3.
    p.SlideList().Items(2)->SetHidden(true);
    // Tokens are held by the test double under the address of the presentation, so the rows of a
    // presentation that was read back are found under that new object and can be compared with
    // these.
    FTokens.Of(&p) = {{u"{T1}", u"Clock", u"hh:nn", u"", 1}, {u"{T2}", u"Name", u"", u"Anna", 2}};
    return p;
  }

  // The caller owns the result, since no list is passed to hold it. A null DB means the test's own
  // database, and the result is null when the row does not exist.
  std::unique_ptr<ThxPresentation> Read(int64_t RowID, ThxSQLDB* DB = nullptr) {
    return std::unique_ptr<ThxPresentation>(ThxPresentationsLoader::DBToPresentation(
        nullptr, nullptr, DB ? DB : FDB.get(), "", nullptr, nullptr, u"", u"", RowID, false, true));
  }
  // Serves any query that yields a single integer, not only counts; several tests fetch a revision
  // or an ID with it.
  int64_t Count(const std::u16string& Query) { return FDB->ExecSQLResultInt(Query); }

  static ThxModelStartup* FModel;
  test::TempDir FDir;
  test::TokenRowsDouble FTokens;
  std::unique_ptr<ThxPresentation> FBlank;
  std::unique_ptr<ThxSQLDB> FDB;
  std::unique_ptr<ThxPresentation> FPres;
};
ThxModelStartup* PresLoaderRW::FModel = nullptr;

TEST_F(PresLoaderRW, WrittenReadAndWrittenAgainDumpsIdenticallyWithItsRowIDs) {
  ThxPresentation& p = Fixture();
  // The second last argument asks for new rows even if the object has been stored before, and the
  // last one marks a package write as opposed to a library write. The call returns the row ID and
  // also leaves it in the object, as the next checks show.
  const int64_t id = ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, &p, 0, 0, false, true);
  ASSERT_GT(id, 0);
  EXPECT_EQ(p.dbid(), id);
  // The rows are S0, S1, S3 and the changed MASTER of {TA}. That theme slide is stored under the
  // row of the presentation itself and is told apart by modified_theme_id; the hidden S2 and
  // $MASTER do not count.
  EXPECT_EQ(Count(u"SELECT count(*) FROM slide WHERE presentation_id=" + Utf8ToUtf16(std::to_string(id))), 4)
      << "three visible slides and the changed theme slide";
  EXPECT_EQ(Count(u"SELECT count(*) FROM slide WHERE modified_theme_id IS NOT NULL"), 1);
  // Themes are rows of the same table as presentations: group_level is 1 for a theme and 0 for the
  // presentation that uses it.
  EXPECT_EQ(Count(u"SELECT count(*) FROM presentation WHERE group_level=1"), 2);

  std::unique_ptr<ThxPresentation> first = Read(id);
  ASSERT_TRUE(first);
  // The second argument puts row IDs into the dump, so the comparison at the end of this test also
  // proves that the IDs are stable. The test that forces new rows passes false, as its IDs have to
  // differ.
  const std::string dump = dump::Presentation(*first, true);
  EXPECT_NE(dump.find("title: Sunday"), std::string::npos);
  EXPECT_EQ(first->SlideList().Count(), 3);
  EXPECT_EQ(FTokens.Of(first.get()), FTokens.Of(&p));
  EXPECT_EQ(dump.find("$volatile"), std::string::npos) << "keys beginning with $ are never stored";
  for (const char* fact : {"global P.Test.int: dtInt -7", "global P.Test.int64: dtInt64 1234567890123",
                           "global P.Test.real: dtNumeric 2.5", "global P.Test.flag: dtBoolean",
                           "global P.Test.byte: dtByte 200", "global P.Test.blob: dtBlob 3 bytes",
                           "slide 1 element 4 property Test.text: dtStr caf\xc3\xa9, \"quoted\""})
    EXPECT_NE(dump.find(fact), std::string::npos) << fact << "\n" << dump;

  // The theme holds the changed slide and a hidden copy of its own version.
  ThxPresentation* a = first->Themes().FindPresentationByUID(u"{TA}", u"{TA}-rev");
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->FindSlideByUID(u"MASTER"));
  EXPECT_TRUE(a->FindSlideByUID(u"MASTER")->IsModifiedTheme());
  EXPECT_EQ(a->FindSlideByUID(u"MASTER")->Title(), u"changed master");
  ASSERT_TRUE(a->FindSlideByUID(u"$MASTER"));
  EXPECT_TRUE(a->FindSlideByUID(u"$MASTER")->Hidden());
  // The two titles show that both versions were restored: the stored change under MASTER and the
  // theme's own slide under $MASTER.
  EXPECT_EQ(a->FindSlideByUID(u"$MASTER")->Title(), u"theme master");

  // The IDs are noted before the second write because writing may assign new ones. An ordinary
  // write of a presentation that was read must update its rows in place, so each slide has to keep
  // the ID noted here.
  std::vector<int64_t> slide_ids;
  for (int i = 0; i < first->SlideList().Count(); ++i) slide_ids.push_back(first->SlideList().Items(i)->RowID());
  EXPECT_EQ(ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, first.get(), 0, 0, false, true), id);
  for (int i = 0; i < first->SlideList().Count(); ++i) EXPECT_EQ(first->SlideList().Items(i)->RowID(), slide_ids[i]);
  std::unique_ptr<ThxPresentation> second = Read(id);
  ASSERT_TRUE(second);
  EXPECT_EQ(dump::Presentation(*second, true), dump);
  EXPECT_EQ(Count(u"SELECT count(*) FROM presentation WHERE group_level=1"), 2) << "themes found, not copied";
}

TEST_F(PresLoaderRW, ForceNewGivesNewRowsAndTheObjectKeepsItsIDs) {
  ThxPresentation& p = Fixture();
  const int64_t id = ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, &p, 0, 0, false, true);
  std::unique_ptr<ThxPresentation> read = Read(id);
  const int64_t slide_id = read->SlideList().Items(0)->RowID();
  // Asking for new rows makes a second presentation row, but read keeps pointing at the rows it
  // came from. The object therefore still stands for the first presentation, not for the copy.
  const int64_t copy = ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, read.get(), 0, 0, true, true);
  EXPECT_NE(copy, id);
  EXPECT_EQ(read->dbid(), id);
  EXPECT_EQ(read->SlideList().Items(0)->RowID(), slide_id);
  EXPECT_EQ(Count(u"SELECT count(*) FROM presentation WHERE group_level=0"), 2);
  // Both sides are dumped without row IDs, so only the content is compared.
  EXPECT_EQ(dump::Presentation(*Read(copy), false), dump::Presentation(*read, false));
}

TEST_F(PresLoaderRW, AKeptSlideIDHeldByAnotherPresentationIsNotReplaced) {
  ThxPresentation& p = Fixture();
  const int64_t id = ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, &p, 0, 0, false, true);
  std::unique_ptr<ThxPresentation> other = std::make_unique<ThxPresentation>(ptPresentation);
  other->SetUID(u"{O}");
  ThxSlide* stolen = AddSlide(*other, u"O1");
  // This write replaces the temporary ID of O1 with a real one, which is what makes it possible to
  // claim that row below.
  const int64_t other_id = ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, other.get(), 0, 1, false, true);
  // A slide that claims the row of the other presentation's slide.
  ThxSlide* first = p.SlideList().Items(1);
  // S1 now carries a row ID that exists but belongs to {O}. The writer may reuse an ID only if the
  // row belongs to the presentation being written; otherwise the slide must get a new one, and the
  // row of {O} must stay as it is.
  first->SetRowID(stolen->RowID());
  ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, &p, 0, 0, false, true);
  EXPECT_NE(first->RowID(), stolen->RowID());
  EXPECT_EQ(Count(u"SELECT presentation_id FROM slide WHERE rowid=" + Utf8ToUtf16(std::to_string(stolen->RowID()))),
            other_id);
  EXPECT_NE(id, other_id);
}

TEST_F(PresLoaderRW, AWriterFailingInsideACommittedOuterTransactionLeavesNoRows) {
  ThxPresentation& p = Fixture();
  const int64_t before = Count(u"SELECT count(*) FROM slide");
  // The token rows fail after the presentation row and before the slides.
  RegisterPresentationTokenRows({[](ThxSQLDB&, int64_t, ThxPresentation&) {},
                                 [](ThxSQLDB&, int64_t, ThxPresentation&) { throw Exception("token store down"); }});
  // The caller opens the transaction, catches the failure and still commits. The outer transaction
  // therefore does not remove the partial rows: the writer must take back its own work before the
  // exception leaves it, or the presentation row would be committed.
  FDB->BeginTransactionImmediate();
  EXPECT_THROW(ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, &p, 0, 0, false, true), Exception);
  FDB->Commit();
  EXPECT_EQ(Count(u"SELECT count(*) FROM presentation"), 0);
  EXPECT_EQ(Count(u"SELECT count(*) FROM slide"), before);
  EXPECT_EQ(Count(u"SELECT count(*) FROM resource"), 0);
}

TEST_F(PresLoaderRW, ASlideNamingItsOwnPresentationAsThemeLoadsWithoutRecursion) {
  // Row 5 is both the presentation and, through theme_id, the theme of its own slide. Loading the
  // theme by simply reading row 5 again would never end, so the reader must notice this and use a
  // copy of the default theme.
  FDB->ExecSQL(u"INSERT INTO presentation (rowid, presentation_uid, presentation_type, group_level) VALUES (5, "
               u"'{SELF}', 8, 0)");
  FDB->ExecSQL(u"INSERT INTO slide (presentation_id, slide_uid, order_index, theme_id) VALUES (5, 'S', 0, 5)");
  std::unique_ptr<ThxPresentation> read = Read(5);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->SlideList().Count(), 1);
  ASSERT_TRUE(read->SlideList().Items(0)->Theme());
  EXPECT_EQ(read->SlideList().Items(0)->Theme()->UID(), u"BLANK") << "the default theme copy";
  // The copy of the default theme is held in the presentation's own theme list, so the list has
  // one entry and not none.
  EXPECT_EQ(read->Themes().Count(), 1);
}

TEST_F(PresLoaderRW, ReadingRowsAndMissingRows) {
  struct Case {
    const char* name;
    const char16_t* sql;
    bool raises;
  } cases[] = {
      {"presentation type out of range", u"INSERT INTO presentation (rowid, presentation_type) VALUES (1, 99)", true},
      {"element type out of range",
       u"INSERT INTO presentation (rowid, presentation_type) VALUES (1, 8); INSERT INTO slide (rowid, "
       u"presentation_id) VALUES (1, 1); INSERT INTO element (slide_id, element_type) VALUES (1, 77)",
       true},
  };
  for (const Case& c : cases) {
    // Both cases insert the presentation with rowid 1, so the row of the case before has to go
    // first.
    FDB->ExecSQL(u"DELETE FROM presentation");
    std::u16string sql = c.sql;
    // Runs the statements one at a time by cutting at each "; ". The loop leaves the last
    // statement, which has no separator after it: of the three in the second case, two run here
    // and the element insert runs below.
    for (size_t end; (end = sql.find(u"; ")) != std::u16string::npos; sql.erase(0, end + 2))
      FDB->ExecSQL(sql.substr(0, end));
    FDB->ExecSQL(sql);
    // The list is new for each case, so a count of 0 after the exception can only mean that the
    // failed presentation was taken out again or never added.
    ThxPresentationList list(nullptr);
    EXPECT_THROW(ThxPresentationsLoader::DBToPresentation(nullptr, &list, FDB.get(), "", nullptr, nullptr, u"", u"", 1,
                                                          false, true),
                 EConvertError)
        << c.name;
    EXPECT_EQ(list.Count(), 0) << c.name << ": the half-built presentation is not left in the list";
  }
  // A missing row gives a null result and no exception, unlike a row with values out of range.
  EXPECT_FALSE(Read(12345)) << "a row id with no row";
  FDB->ExecSQL(u"DELETE FROM presentation");
  FDB->ExecSQL(u"INSERT INTO presentation (rowid, presentation_uid, presentation_type) VALUES (9, '{FIRST}', 8)");
  // The only row has ID 9, so getting a presentation for 0 shows that 0 means the first row and is
  // not looked up as an ID.
  ASSERT_TRUE(Read(0));
  EXPECT_EQ(Read(0)->UID(), u"{FIRST}") << "row id 0 reads the first row";
}

TEST_F(PresLoaderRW, ThemeConnectionsAndCleanups) {
  ThxPresentation& p = Fixture();
  ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, &p, 0, 0, false, true);
  const int64_t theme_a = p.Themes().Items(0)->dbid();
  ASSERT_GT(theme_a, 0);
  // utaCheck asks whether any slide is connected to the theme: {TA} has some, while 9999 belongs
  // to no theme.
  EXPECT_TRUE(ThxPresentationsLoader::UpdateThemeConnections(*FDB, theme_a, ptNone, utaCheck));
  EXPECT_FALSE(ThxPresentationsLoader::UpdateThemeConnections(*FDB, 9999, ptNone, utaCheck));

  FDB->ExecSQL(u"DELETE FROM presentation WHERE rowid=" + Utf8ToUtf16(std::to_string(theme_a)));
  // Slides refer to a theme through theme_id and, for a changed theme slide, modified_theme_id.
  // Once the theme row is gone the clean-up must leave no reference in either column.
  ThxPresentationsLoader::CleanupThemeConnections(*FDB);
  EXPECT_EQ(Count(u"SELECT count(*) FROM slide WHERE theme_id=" + Utf8ToUtf16(std::to_string(theme_a))), 0);
  EXPECT_EQ(Count(u"SELECT count(*) FROM slide WHERE modified_theme_id IS NOT NULL"), 0);
  EXPECT_TRUE(ThxPresentationsLoader::UpdateThemeConnections(*FDB, 0, ptNone, utaCheck))
      << "theme id 0 matches slides without a theme";
}

TEST_F(PresLoaderRW, ResourceConnectionsFindTheResourcesMadeFromAFile) {
  // The file manager is finalised before the settings callback is set and again before it is
  // cleared at the end, so no manager lives across a change of callback.
  FinalizeFileMgr();
  RegisterConvertSettings([](TzvFileMgr&) {});
  RegisterMediaResourceKinds();
  RegisterMediaStorage();
  // These rows form the chain the update has to follow: the file name in resource_image leads to
  // resource 1, the element uses that resource as its background, and the element leads to slide
  // 1.
  FDB->ExecSQL(u"INSERT INTO resource (rowid, resource_uid, resource_type) VALUES (1, 'old', 2)");
  FDB->ExecSQL(u"INSERT INTO file (rowid, file_hash, filename) VALUES (1, 'h', '')");
  FDB->ExecSQL(u"INSERT INTO resource_image (resource_id, file_id, original_filename) VALUES (1, 1, "
               u"'<images>/a.png')");
  FDB->ExecSQL(u"INSERT INTO presentation (rowid, presentation_type) VALUES (1, 8)");
  FDB->ExecSQL(u"INSERT INTO slide (rowid, presentation_id, thumbnail_desired_rev) VALUES (1, 1, 5)");
  FDB->ExecSQL(u"INSERT INTO element (slide_id, background_resource_id) VALUES (1, 1)");
  EXPECT_TRUE(ThxPresentationsLoader::UpdateResourceConnections(nullptr, *FDB, u"new-uid", u"<images>/a.png",
                                                                utaAdd, false));
  EXPECT_EQ(FDB->ExecSQLResultString(u"SELECT resource_uid FROM resource WHERE rowid=1"), u"new-uid");
  // Only a change from the starting value 5 is checked, not a particular number. The new revision
  // tells that the slide's thumbnail has to be made again with the replaced resource.
  EXPECT_NE(Count(u"SELECT thumbnail_desired_rev FROM slide WHERE rowid=1"), 5);
  EXPECT_FALSE(ThxPresentationsLoader::UpdateResourceConnections(nullptr, *FDB, u"x", u"/elsewhere/a.png", utaAdd,
                                                                 false))
      << "a file outside the media folders";
  UnregisterMediaStorage();
  FinalizeFileMgr();
  RegisterConvertSettings(nullptr);
}

TEST_F(PresLoaderRW, FileNamesAreClearedOnlyForAnExistingReadableEmptyFolder) {
  FDB->ExecSQL(u"INSERT INTO file (rowid, file_hash, filename) VALUES (1, 'h', 'keep.png')");
  // A null name is turned into the text (null), so a cleared name can be told from one that is
  // merely empty.
  auto name = [&] { return FDB->ExecSQLResultString(u"SELECT ifnull(filename, '(null)') FROM file WHERE rowid=1"); };
  ThxPresentationsLoader::CleanupFileFileNames(*FDB, FDir.file("missing"));
  EXPECT_EQ(name(), u"keep.png") << "a missing folder lists nothing but is not empty";
  std::filesystem::create_directories(FDir.file("locked"));
  // Without permissions the folder exists but cannot be listed. That must not be mistaken for an
  // empty folder, as all stored names would then be lost. The permissions are given back right
  // after the call so that later steps and the removal of the folder work.
  std::filesystem::permissions(FDir.file("locked"), std::filesystem::perms::none);
  ThxPresentationsLoader::CleanupFileFileNames(*FDB, FDir.file("locked"));
  std::filesystem::permissions(FDir.file("locked"), std::filesystem::perms::owner_all);
  // Root can list the folder in spite of its permissions and finds it empty, so the check makes
  // sense only for other users.
  if (geteuid() != 0) EXPECT_EQ(name(), u"keep.png") << "an unreadable folder";
  // Puts the name back in case the step above cleared it, as it may when run by root, so the next
  // checks start from the same state.
  FDB->ExecSQL(u"UPDATE file SET filename='keep.png'");
  std::filesystem::create_directories(FDir.file("media"));
  test::WriteFile(FDir.file("media/keep.png"), "x");
  ThxPresentationsLoader::CleanupFileFileNames(*FDB, FDir.file("media"));
  EXPECT_EQ(name(), u"keep.png");
  std::filesystem::remove(FDir.file("media/keep.png"));
  ThxPresentationsLoader::CleanupFileFileNames(*FDB, FDir.file("media"));
  EXPECT_EQ(name(), u"(null)") << "an empty folder clears every stored name";
}

TEST_F(PresLoaderRW, SongHashesOfTheRowAndThePresentationAgreeAndFollowTheRevision) {
  std::filesystem::create_directories(FDir.file("data"));
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbSongs, FDir.file("data/Songs.db"), u""));
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbSongWords, FDir.file("data/SongWords.db"), u""));
  std::unique_ptr<ThxSQLDB> songs = ThxPresentationsLoader::OpenSongDB(FDir.file("data/"), false, false);
  ASSERT_TRUE(songs);
  songs->ExecSQL(u"INSERT INTO song (rowid, song_item_uid, title, layout_revision, revision) VALUES (3, '{S}', "
                 u"'Grace', 7, 8)");
  songs->ExecSQL(u"INSERT INTO word (song_id, words) VALUES (3, 'x')");
  // Reads the song again on every call, so the hash follows the database and not an object built
  // earlier. This is what lets the same lambda be used before and after the revision changes.
  auto presentation_hash = [&] {
    ThxPresentation song(ptSong);
    ThxPresentationsLoader::SongDataToPresentation(ThxPresentationsLoader::SongDBToSongData(*songs, 3, true), &song);
    return ThxPresentationsLoader::PresentationToHash(&song);
  };
  // The text is the item UID followed by layout_revision and revision without separators: {S}, 7
  // and 8 give {S}78. The hash is the SHA-1 of that text.
  EXPECT_EQ(ThxPresentationsLoader::SongDBHashText(*songs, 3), u"{S}78");
  EXPECT_EQ(ThxPresentationsLoader::SongDBToHash(*songs, 3), HashText(hkSHA1, u"{S}78"));
  EXPECT_EQ(presentation_hash(), ThxPresentationsLoader::SongDBToHash(*songs, 3));
  const std::u16string before = presentation_hash();
  ThxInt64List list;
  list.Add(3);
  // The result is the number of songs updated. The row's hash and the presentation's hash must
  // both change and still agree, or a song would look different from its own stored copy.
  EXPECT_EQ(ThxPresentationsLoader::UpdateSongRevisionsFromList(*songs, list), 1);
  EXPECT_NE(ThxPresentationsLoader::SongDBToHash(*songs, 3), before);
  EXPECT_EQ(presentation_hash(), ThxPresentationsLoader::SongDBToHash(*songs, 3));
  const ThxSongData data = ThxPresentationsLoader::SongDBToSongData(*songs, 3, true);
  ASSERT_EQ(data.SlideRevisions.size(), 1u) << "one revision for all slides";
  EXPECT_TRUE(ThxPresentationsLoader::SongDBToSongData(*songs, 3, false).SlideUIDs.empty());
}

TEST_F(PresLoaderRW, PresentationRowHashesTakeTheRevisionUIDOnlyForRewrittenTypes) {
  // The two rows differ only in their type. UID u, layout revision 2 and thumbnail revision 3 give
  // u23, and type 12 also appends the revision UID r, giving u23r.
  FDB->ExecSQL(u"INSERT INTO presentation (rowid, presentation_uid, presentation_rev_uid, presentation_type, "
               u"layout_revision, thumbnail_desired_rev) VALUES (1, 'u', 'r', 6, 2, 3), (2, 'u', 'r', 12, 2, 3)");
  EXPECT_EQ(ThxPresentationsLoader::PresDBHashText(*FDB, 1), u"u23") << "a song layout";
  EXPECT_EQ(ThxPresentationsLoader::PresDBHashText(*FDB, 2), u"u23r") << "a theme";
  std::unique_ptr<ThxPresentation> theme = Read(2);
  EXPECT_EQ(ThxPresentationsLoader::PresentationToHash(theme.get()), ThxPresentationsLoader::PresDBToHash(*FDB, 2));
  // A null presentation is allowed and gives an empty hash.
  EXPECT_EQ(ThxPresentationsLoader::PresentationToHash(nullptr), u"");
}

TEST_F(PresLoaderRW, ListValuesAndRowIDs) {
  const std::vector<uint64_t> list = {5, 7};
  // An index past the end takes the last value, so indexes 2 and 3 both give 7. An empty list
  // gives 1 for index 0.
  const int64_t expected[] = {5, 7, 7, 7};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ThxPresentationsLoader::GetiListValue(list, i), expected[i]);
  EXPECT_EQ(ThxPresentationsLoader::GetiListValue({}, 0), 1);

  ThxPresentation old_one(ptPresentation), new_one(ptPresentation);
  old_one.Setdbid(4);
  // IDs are handed over by position, not by UID: the slides here are all called o and those of the
  // new presentation n. The first three take 10, 11 and 12, and the two without a counterpart keep
  // their negative temporary IDs.
  for (int i = 0; i < 3; ++i) AddSlide(old_one, u"o")->SetRowID(10 + i);
  for (int i = 0; i < 5; ++i) AddSlide(new_one, u"n");
  ThxPresentationsLoader::AssignRowIDs(&new_one, &old_one);
  EXPECT_EQ(new_one.dbid(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(new_one.SlideList().Items(i)->RowID(), 10 + i);
  EXPECT_LT(new_one.SlideList().Items(3)->RowID(), 0);
  EXPECT_LT(new_one.SlideList().Items(4)->RowID(), 0);
  // Cleaning makes the presentation look as if it was never stored: its own ID becomes 0 and the
  // slides return to negative IDs.
  ThxPresentationsLoader::CleanRowIDs(&new_one);
  EXPECT_EQ(new_one.dbid(), 0);
  EXPECT_LT(new_one.SlideList().Items(0)->RowID(), 0);
}

TEST_F(PresLoaderRW, FileWordsCarryTheFlagsOfEveryFieldTheyAppearIn) {
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbMediaKeys, FDir.file("keys.db"), u""));
  ThxSQLDB keys(FDir.file("keys.db"), u"", false);
  ThxDataSet row;
  row.AddField(u"title", dtStr);
  row.AddField(u"tags", dtStr);
  row.AddRecord();
  // The word light occurs in both fields with different capitals. It must end up as one entry,
  // with the flags of both fields combined into 34, which is 32 + 2.
  row.FindField(u"title")->SetAsString(u"Morning light");
  row.FindField(u"tags")->SetAsString(u"Light");
  ThxPresentationsLoader::AddFileWords(keys, row, 9, u"");
  EXPECT_EQ(keys.ExecSQLResultInt(u"SELECT field_flag FROM word_key k JOIN word_list w ON w.rowid=k.word_list_id "
                                  u"WHERE w.word='light' AND k.link_id=9"),
            34);
  // One row each for morning and light; a second row for light would make it three.
  EXPECT_EQ(keys.ExecSQLResultInt(u"SELECT count(*) FROM word_key WHERE link_id=9"), 2);
}

TEST_F(PresLoaderRW, SlidesInsertedAtAnIndexPastTheEndAppendUnderNewUIDsWhereTaken) {
  RegisterLoaderModelServices();
  ThxPresentation src(ptPresentation), dst(ptPresentation);
  // The source has the visible slides A and B around the hidden H, and the target already holds an
  // A. The insert therefore has to skip one slide, rename one and leave the UID of B alone.
  AddSlide(src, u"A")->SetRowID(51);
  AddSlide(src, u"H")->SetHidden(true);
  AddSlide(src, u"B")->SetRowID(52);
  AddSlide(dst, u"A");
  int index = 7;
  // Index 7 is brought down to 1, the end of the target, and the variable is moved on past the two
  // inserted slides, to 3. The last argument keeps the row IDs of the source, 51 for the first
  // slide.
  dst.AddPresentationAtIndex(&src, index, true);
  ASSERT_EQ(dst.SlideList().Count(), 3);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(dst.SlideList().Items(0)->UID(), u"A");
  EXPECT_NE(dst.SlideList().Items(1)->UID(), u"A") << "the taken uid is not used twice";
  EXPECT_EQ(dst.SlideList().Items(1)->RowID(), 51);
  EXPECT_EQ(dst.SlideList().Items(2)->UID(), u"B");
  index = 0;
  // Without keeping row IDs the inserted slides get temporary negative ones, so writing the target
  // later cannot touch the rows of the source.
  dst.AddPresentationAtIndex(&src, index, false);
  EXPECT_EQ(index, 2);
  EXPECT_LT(dst.SlideList().Items(0)->RowID(), 0);
  UnregisterLoaderModelServices();
}

TEST_F(PresLoaderRW, AMediaItemTakingSlidesBecomesAPresentation) {
  RegisterLoaderModelServices();
  ThxPresentation src(ptPresentation), dst(ptVideo);
  AddSlide(src, u"A");
  int index = 0;
  // The target starts as a video. Taking slides from a presentation changes its type, while the
  // slide itself is added as usual.
  dst.AddPresentationAtIndex(&src, index, false);
  EXPECT_EQ(dst.PresentationType(), ptPresentation);
  EXPECT_EQ(dst.SlideList().Count(), 1);
  UnregisterLoaderModelServices();
}

TEST_F(PresLoaderRW, PackageFilesAreWrittenWholeAndReadBackAfterTheirVersionCheck) {
  FinalizeFileMgr();
  RegisterConvertSettings([](TzvFileMgr&) {});
  ThxPresentation& p = Fixture();
  const std::string file = FDir.file("out/Sunday.zvp.db");
  ThxPresentationsLoader::PresentationToDBFile(&FileMgr(), file, &p, 0, 0, true, true);
  ASSERT_TRUE(std::filesystem::exists(file));
  ThxPresentationList list(nullptr);
  ThxPresentation* read = ThxPresentationsLoader::DBFileToPresentation(nullptr, file, &list, nullptr, nullptr, u"",
                                                                       u"", 0, false);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Title(), u"Sunday");
  EXPECT_EQ(read->SlideList().Count(), 3);
  // Added to the existing file in one transaction.
  ThxPresentationsLoader::PresentationToDBFile(&FileMgr(), file, &p, 0, 1, true, false);
  // The count is taken by a separate sqlite3 run, so it sees what was committed to the file and
  // not the state of an open connection.
  EXPECT_EQ(test::RunSqlite3(file, "SELECT count(*) FROM presentation WHERE group_level=0").out, "2\n");
  {
    // The inner block closes this connection before the file is read again.
    ThxSQLDB db(file, u"", false);
    db.ExecSQL(u"UPDATE info SET version_min='99.0.0.0'");
  }
  // A version that is too new and a missing file both give a null result, not an exception, so
  // callers have to check the pointer.
  EXPECT_FALSE(ThxPresentationsLoader::DBFileToPresentation(nullptr, file, &list, nullptr, nullptr, u"", u"", 0,
                                                            false))
      << "a file that needs a newer program";
  EXPECT_FALSE(ThxPresentationsLoader::DBFileToPresentation(nullptr, FDir.file("none.db"), &list, nullptr, nullptr,
                                                            u"", u"", 0, false));
  FinalizeFileMgr();
  RegisterConvertSettings(nullptr);
}

TEST_F(PresLoaderRW, RemovingTheAudioUnmutesTheBackgroundItHadMuted) {
  ThxShowController controller;
  ThxPresentation* video = controller.PresentationList().CreatePresentation(ptVideo);
  ThxSlide* slide = AddSlide(*video, u"V");
  // The test creates no elements itself: BACKGROUND and AUDIO come with a new slide of a video.
  // The mute set here is the internal one, which must be lifted once the audio that caused it is
  // gone.
  slide->FindElementByUID(u"BACKGROUND")->SetInternalMuteLow(true);
  ThxPresentation* result = ThxPresentationsLoader::RemoveElements(&controller, video, false, true, false, nullptr);
  // The change is made on a copy, which is put in the controller's list right after the source.
  // The audio element stays in that copy and is only hidden.
  ASSERT_NE(result, video);
  EXPECT_EQ(controller.PresentationList().IndexOf(result), 1);
  ThxSlide* copy = result->SlideList().Items(0);
  EXPECT_FALSE(copy->FindElementByUID(u"BACKGROUND")->InternalMute());
  EXPECT_FALSE(copy->FindElementByUID(u"BACKGROUND")->Hidden());
  EXPECT_TRUE(copy->FindElementByUID(u"AUDIO")->Hidden());
  EXPECT_TRUE(slide->FindElementByUID(u"BACKGROUND")->InternalMute()) << "the source is left as it was";
}

TEST_F(PresLoaderRW, MergingAThemeMakesItTheThemeOfEverySlideOfACopy) {
  ThxPresentation& p = Fixture();
  ThxPresentation theme(ptPresentationTheme);
  theme.SetUID(u"{NEW}");
  AddSlide(theme, u"MASTER");
  ThxPresentationList list(nullptr);
  ThxPresentation* merged = ThxPresentationsLoader::MergePresentations(&list, &p, &theme, false);
  ASSERT_TRUE(merged);
  EXPECT_EQ(list.IndexOf(merged), 0);
  ASSERT_TRUE(merged->Themes().FindPresentationByUID(u"{NEW}", u""));
  // Pointers are compared, not UIDs: each slide must use the theme object held by the merged
  // presentation. A pointer to the local theme object would dangle as soon as that object is gone.
  for (int i = 0; i < merged->SlideList().Count(); ++i)
    EXPECT_EQ(merged->SlideList().Items(i)->Theme(), merged->Themes().FindPresentationByUID(u"{NEW}", u""));
  EXPECT_EQ(merged->Themes().Count(), 1) << "the other non-global themes went";
}

TEST_F(PresLoaderRW, LibraryItemsAreReadByTheirFileItemAndRefreshedInPlace) {
  ThxPresentation& p = Fixture();
  const int64_t id = ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, &p, 0, 0, false, true);
  // The table is made by hand with just the columns this test needs. The selector is given the row
  // ID of the file item, here 1, and finds the presentation through presentation_id.
  FDB->ExecSQL(u"CREATE TABLE file_item (presentation_id integer, error_no integer DEFAULT 0, ready boolean DEFAULT 1)");
  FDB->ExecSQL(u"INSERT INTO file_item (rowid, presentation_id, ready) VALUES (1, " + Utf8ToUtf16(std::to_string(id)) +
               u", 0)");
  ThxPresentationList list(nullptr);
  auto select = [&](bool MustBeReady, bool ReApply) {
    return ThxPresentationsLoader::PresentationSelectorToPresentation(nullptr, &list, *FDB, ptPresentation, 1, nullptr,
                                                                      nullptr, MustBeReady, false, ReApply);
  };
  EXPECT_FALSE(select(true, false)) << "not ready";
  ThxPresentation* first = select(false, false);
  ASSERT_TRUE(first);
  EXPECT_EQ(list.Count(), 1);
  first->SetTitle(u"edited in memory");
  // Applying again reads the rows anew and moves the content into the object already in the list.
  // Pointers held elsewhere stay valid, but changes that were not saved are lost, as the title
  // shows.
  EXPECT_EQ(select(false, true), first) << "the same object";
  EXPECT_EQ(list.Count(), 1) << "the fresh copy does not stay";
  EXPECT_EQ(first->Title(), u"Sunday");
}

TEST_F(PresLoaderRW, AThemeIsPutOnOneStoredSlide) {
  ThxPresentation& p = Fixture();
  const int64_t id = ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, &p, 0, 0, false, true);
  ThxPresentation theme(ptPresentationTheme);
  theme.SetUID(u"{NEW}");
  theme.SetRevUID(u"{NEW}-rev");
  AddSlide(theme, u"MASTER");
  // S1 is chosen because it had {TB} until now. After the call it must have {NEW}, while S0 still
  // has {TA}, so the change is limited to the slide whose ID is passed.
  const int64_t slide_id = p.SlideList().Items(1)->RowID();
  ThxPresentationsLoader::ThemeToDB(nullptr, *FDB, nullptr, nullptr, &theme, u"", u"", id, slide_id, 1, 0, true,
                                    false);
  std::unique_ptr<ThxPresentation> read = Read(id);
  ASSERT_TRUE(read->SlideList().Items(1)->Theme());
  EXPECT_EQ(read->SlideList().Items(1)->Theme()->UID(), u"{NEW}");
  EXPECT_EQ(read->SlideList().Items(0)->Theme()->UID(), u"{TA}");
  // There is no presentation with row ID 999, and the call must fail instead of storing a theme
  // that nothing uses.
  EXPECT_THROW(ThxPresentationsLoader::ThemeToDB(nullptr, *FDB, nullptr, nullptr, &theme, u"", u"", 999, 0, 0, 0,
                                                 true, false),
               Exception);
}

TEST_F(PresLoaderRW, APackageWriteGivesTextResourcesNewUIDsALibraryWriteKeepsThem) {
  ThxPresentation& p = Fixture();
  // Fetches the UID from the object on each call, since the writer changes the resource in memory
  // as well as in the database.
  auto text_uid = [&] {
    return p.SlideList().Items(0)->FindElementByUID(u"CONTENT")->ForegroundPainter()->Resource()->UID();
  };
  const std::u16string before = text_uid();
  ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, &p, 0, 0, false, false);
  EXPECT_EQ(text_uid(), before);
  ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, &p, 0, 0, false, true);
  EXPECT_NE(text_uid(), before);
  // The new UID is stored exactly once, so the object and its row agree after the package write.
  EXPECT_EQ(Count(u"SELECT count(*) FROM resource WHERE resource_uid=" + SingleQuoted(text_uid())), 1);
}

TEST_F(PresLoaderRW, APictureChangedOnDiskIsRefreshedInItsRowsWhenRead) {
  FinalizeFileMgr();
  RegisterConvertSettings([](TzvFileMgr&) {});
  RegisterMediaResourceKinds();
  RegisterMediaStorage();
  const std::string file = FDir.file("photo.png");
  test::WriteFile(file, "abc");
  ThxPresentation p(ptPresentation);
  p.SetUID(u"{PIC}");
  ThxSlide* slide = AddSlide(p, u"S");
  ThxSlideElement* element = slide->CreateElement(etImage, -1);
  element->SetUID(u"PICTURE");
  std::unique_ptr<ThxShowResource> resource =
      ThxPresentationsLoader::MediaFileToResource(nullptr, nullptr, Utf8ToUtf16(file), mtImage);
  ASSERT_TRUE(resource);
  element->ForegroundPainter()->SetResource(resource.release());
  const int64_t id = ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, &p, 0, 0, false, true);
  const int64_t rev = Count(u"SELECT thumbnail_desired_rev FROM slide");
  // The file grows from 3 to 6 bytes under the same name, so the size in the row is out of date
  // until the presentation is read.
  test::WriteFile(file, "abcdef");
  // Reading also writes here: it updates the stored file size and gives the slide a new thumbnail
  // revision. The object returned must carry the same revisions as the rows, or the next
  // comparison would see a change that did not happen.
  std::unique_ptr<ThxPresentation> read = Read(id);
  ASSERT_TRUE(read);
  EXPECT_EQ(Count(u"SELECT filesize FROM resource_image"), 6);
  EXPECT_NE(Count(u"SELECT thumbnail_desired_rev FROM slide"), rev);
  EXPECT_EQ(Count(u"SELECT thumbnail_desired_rev FROM slide"), read->SlideList().Items(0)->ThumbDesiredRev());
  EXPECT_EQ(Count(u"SELECT thumbnail_desired_rev FROM presentation"), read->ThumbDesiredRev());
  UnregisterMediaStorage();
  FinalizeFileMgr();
  RegisterConvertSettings(nullptr);
}

}  // namespace
}  // namespace zv
