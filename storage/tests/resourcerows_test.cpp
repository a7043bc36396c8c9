// Resource rows of a presentation database: the dataset-list layout, reading
// a resource back, and sharing rows only between equal resources.
#include <gtest/gtest.h>

#include <filesystem>

#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "ZV.DBSchemas.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "filemgr_fixture.h"
#include "storage_test_util.h"

namespace zv {
namespace {

// Colour and gradient kinds for the tests. ForcedHash, when not zero,
// replaces the content hash so that different resources collide.
uint32_t gForcedHash = 0;

// The smallest resource with a typed row: Src[0] is the common resource row and Src[1] the colour
// row. Assign and AssignTo must use the same position and column, or a colour would not survive
// being written and read back.
class TestColor : public ThxShowResource {
 public:
  explicit TestColor(const std::u16string& UID) {
    SetUID(UID);
    SetResourceType(rtColor);
  }
  int32_t Color = 0;
  void HashResource(uint32_t& Hash) override {
    ThxShowResource::HashResource(Hash);
    HashBytes(&Color, sizeof(Color), Hash);
    // The forced value replaces the finished hash, so colours that differ still get the same one.
    // The loader then has to compare the rows themselves to tell them apart.
    if (gForcedHash) Hash = gForcedHash;
  }
  void Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
              const std::u16string& MediaPath, const std::u16string& MediaPathAlt) override {
    ThxShowResource::Assign(FileMgr, Src, MediaData, DB, MediaPath, MediaPathAlt);
    Color = Src[1]->FindField(u"color")->AsInteger();
  }
  void AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                ThxElementPainter* Painter) override {
    ThxShowResource::AssignTo(Src, MediaData, DB, Painter);
    Src[1]->FindField(u"color")->SetAsInteger(Color);
  }
};

// A resource with a list below its typed row: Src[1] is the single gradient row and Src[2] holds
// one row per stop. It has no Assign of its own, as the tests check the stored rows by SQL and
// don't read it back.
class TestGradient : public ThxShowResource {
 public:
  explicit TestGradient(const std::u16string& UID) {
    SetUID(UID);
    SetResourceType(rtGradient);
  }
  std::vector<int32_t> Stops;
  void HashResource(uint32_t& Hash) override {
    ThxShowResource::HashResource(Hash);
    for (int32_t s : Stops) HashBytes(&s, sizeof(s), Hash);
    if (gForcedHash) Hash = gForcedHash;
  }
  void AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                ThxElementPainter* Painter) override {
    ThxShowResource::AssignTo(Src, MediaData, DB, Painter);
    // The angle is fixed, so two gradients of this class differ in their colour rows and not in
    // their gradient row.
    Src[1]->FindField(u"angle")->SetAsInteger(90);
    for (int32_t s : Stops) {
      // The template for this position starts with no rows, so a record is added for each stop and
      // no blank one is left over. The stops 1, 2, 3 become the pairs 1|2, 2|3 and 3|4.
      Src[2]->AddRecord();
      Src[2]->FindField(u"color_from")->SetAsInteger(s);
      Src[2]->FindField(u"color_to")->SetAsInteger(s + 1);
    }
  }
};

class TestImage : public ThxShowResource {
 public:
  explicit TestImage(const std::u16string& UID) {
    SetUID(UID);
    SetResourceType(rtImage);
  }
  ThxResourceFile File;
  // Of the file data, the two names and the file hash are mixed in. The copy, move and update
  // requests are not, so they don't make two images differ.
  void HashResource(uint32_t& Hash) override {
    ThxShowResource::HashResource(Hash);
    HashString(File.FileName, Hash);
    HashString(File.OrgFileName, Hash);
    HashString(File.FileHash, Hash);
  }
  void AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                ThxElementPainter* Painter) override {
    ThxShowResource::AssignTo(Src, MediaData, DB, Painter);
    // A media library list for an image has a single position, so Src[1] would lie outside it. The
    // typed columns exist in presentation databases only.
    if (MediaData) return;
    Src[1]->FindField(u"original_filename")->SetAsString(File.OrgFileName);
    Src[1]->FindField(u"width")->SetAsInteger(640);
  }
};

// Gives the loader a way to read and replace the file data of a TestImage without knowing the
// class. The getter returns false for other resources. The setter casts without a check, so it may
// be called only for a resource the getter accepted.
void RegisterTestImageFiles() {
  RegisterResourceFileAccess(
      {[](ThxShowResource& r, ThxResourceFile& f) {
         auto* image = dynamic_cast<TestImage*>(&r);
         if (image) f = image->File;
         return image != nullptr;
       },
       [](ThxShowResource& r, const ThxResourceFile& f) {
         static_cast<TestImage&>(r).File = f;
         // The file strings feed HashResource, so the resource has to be told that a hash worked
         // out earlier no longer fits.
         r.ResourceHashChanged();
       }});
}

// Each test has an empty presentation database in pkg, with pkg/media as the folder for stored
// files. The source photo lies outside pkg, so copied, moved and merely named files can be told
// apart.
class ResourceRows : public ::testing::Test {
 protected:
  void SetUp() override {
    // gForcedHash is global and would otherwise carry over from one test to the next.
    gForcedHash = 0;
    ThxShowResource::RegisterClass(rtColor, [](const std::u16string& uid) { return std::make_unique<TestColor>(uid); });
    FDB = ThxPresentationFile::CreateDBLow(FDir.file("pkg/main.db"), true);
    RegisterTestImageFiles();
    test::WriteFile(FDir.file("photo.jpg"), "jpeg bytes");
  }
  // The file access and the colour class are registered for the whole process, so they are taken
  // back for the tests that follow.
  void TearDown() override {
    RegisterResourceFileAccess({});
    gForcedHash = 0;
    ThxShowResource::UnregisterClass(rtColor);
  }
  // The query opens the file by its path and not through FDB, so it sees committed data only.
  // Columns are separated by "|" and each row ends with a newline.
  std::string Sql(const std::string& query) { return test::RunSqlite3(FDir.file("pkg/main.db"), query).out; }
  // Every call builds a new object, so when two calls return the same row id, the match was made
  // in the database and not remembered by the object.
  int64_t WriteColor(const std::u16string& uid, int32_t color) {
    TestColor c(uid);
    c.Color = color;
    return ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, &c, true);
  }

  // Two calls with the same flags give equal images, with the same uid, names and file hash. The
  // flags ask the loader to copy the file, to move it, and to put the stored path back into the
  // resource.
  std::unique_ptr<TestImage> Image(bool copy, bool move, bool update) {
    auto image = std::make_unique<TestImage>(u"{I}");
    image->File.FileName = Utf8ToUtf16(FDir.file("photo.jpg"));
    image->File.OrgFileName = image->File.FileName;
    image->File.FileHash = u"ab12";
    image->File.CopyFile = copy;
    image->File.MoveFile = move;
    image->File.UpdatePath = update;
    return image;
  }
  std::vector<std::string> MediaFiles() {
    std::vector<std::string> names;
    // The media folder may not exist until a file is stored, and directory_iterator would throw on
    // a missing folder.
    if (!std::filesystem::exists(FDir.file("pkg/media"))) return names;
    for (const auto& e : std::filesystem::directory_iterator(FDir.file("pkg/media")))
      names.push_back(e.path().filename().string());
    return names;
  }

  // The folder is declared first and so destroyed last, after the connection to the database
  // inside it has closed.
  test::TempDir FDir;
  std::unique_ptr<ThxSQLDB> FDB;
};

TEST_F(ResourceRows, EqualImagesShareOneResourceRowAndOneFileRow) {
  auto first = Image(true, false, true);
  const int64_t a = ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, first.get(), true);
  ASSERT_EQ(MediaFiles().size(), 1u);
  const std::string stored = MediaFiles()[0];
  EXPECT_EQ(stored.substr(stored.size() - 4), ".jpg");
  // With UpdatePath set, the resource now names the stored copy, and the requests are cleared so
  // that writing it again does not ask for another copy.
  EXPECT_EQ(first->File.FileName, Utf8ToUtf16(FDir.file("pkg/media/" + stored)));
  EXPECT_FALSE(first->File.CopyFile || first->File.UpdatePath);
  EXPECT_TRUE(std::filesystem::exists(FDir.file("photo.jpg")));

  auto second = Image(true, false, true);
  // The second image still names the original photo and asks for a copy, yet it gets the first
  // one's row, and the media folder still has one file at the end.
  EXPECT_EQ(ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, second.get(), true), a);
  EXPECT_EQ(Sql("SELECT count(*) FROM resource; SELECT count(*) FROM resource_image"), "1\n1\n");
  // The trailing "|" is an empty shared_filename: a file kept in the media folder is recorded by
  // its plain name in filename, and the shared path stays unset.
  EXPECT_EQ(Sql("SELECT rowid, file_hash, filename, shared_filename FROM file"), "1|ab12|" + stored + "|\n");
  EXPECT_EQ(Sql("SELECT file_id, width FROM resource_image"), "1|640\n");
  EXPECT_EQ(MediaFiles().size(), 1u);
}

TEST_F(ResourceRows, FileRowNamesThatAreNoPlainNameCountAsMissing) {
  test::WriteFile(FDir.file("x"), "outside");
  for (const char* name : {"../x", "..", ".", "", "sub/x", "..\\x"}) {
    SCOPED_TRACE(name);
    // All three tables are emptied in each round, so the file row planted next is the only one the
    // image can match.
    FDB->ExecSQL(u"DELETE FROM file; DELETE FROM resource; DELETE FROM resource_image");
    // The planted row has the same file hash as the image, so it is found as the image's file, but
    // its name must not be used as a path.
    FDB->ExecSQL(u"INSERT INTO file (rowid, file_hash, filename) VALUES (5, 'ab12', " +
                 SingleQuoted(Utf8ToUtf16(name)) + u")");
    auto image = Image(true, false, true);
    ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, image.get(), true);
    const std::string row = Sql("SELECT rowid, filename FROM file");
    // The row is kept, with its id 5, and is given a new name instead of being replaced by a
    // second row.
    ASSERT_EQ(row.substr(0, 2), "5|");
    // Cuts the id and the final newline: "5|a.jpg\n" has 8 characters, and the 5 from position 2
    // on are "a.jpg".
    const std::string stored = row.substr(2, row.size() - 3);
    EXPECT_TRUE(stored.find('/') == std::string::npos && stored.find("..") == std::string::npos) << stored;
    EXPECT_TRUE(std::filesystem::exists(FDir.file("pkg/media/" + stored)));
    EXPECT_EQ(image->File.FileName, Utf8ToUtf16(FDir.file("pkg/media/" + stored)));
    // The file outside the media folder must keep its content whichever name was planted.
    EXPECT_EQ(test::ReadFile(FDir.file("x")), "outside");
  }
}

TEST_F(ResourceRows, DeletedStoredFileIsCopiedAgainUnderANewName) {
  auto first = Image(true, false, false);
  ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, first.get(), true);
  EXPECT_TRUE(first->File.CopyFile);  // without UpdatePath the requests stay
  const std::string old_name = MediaFiles().at(0);
  std::filesystem::remove(FDir.file("pkg/media/" + old_name));
  auto again = Image(true, false, false);
  // The file row still matches by its hash, but the file it names is gone. The loader has to look
  // on disk, copy the photo again and update the row, not add a second one.
  ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, again.get(), true);
  ASSERT_EQ(MediaFiles().size(), 1u);
  EXPECT_EQ(Sql("SELECT count(*), filename FROM file"), "1|" + MediaFiles()[0] + "\n");
}

TEST_F(ResourceRows, MovedOrMerelyNamedFiles) {
  auto moved = Image(false, true, true);
  ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, moved.get(), true);
  // A move takes the source away, where a copy leaves it in place. The rest of this test therefore
  // names a photo that no longer exists, which is fine as long as nothing asks for it to be
  // copied.
  EXPECT_FALSE(std::filesystem::exists(FDir.file("photo.jpg")));
  ASSERT_EQ(MediaFiles().size(), 1u);

  FDB->ExecSQL(u"DELETE FROM file");
  auto named = Image(false, false, false);
  named->File.FileHash = u"cd34";
  ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, named.get(), true);
  // A file that is neither copied nor moved is recorded by its full path in shared_filename.
  // quote() shows that filename is an empty string and not NULL.
  EXPECT_EQ(Sql("SELECT file_hash, quote(filename), shared_filename FROM file"),
            "cd34|''|" + FDir.file("photo.jpg") + "\n");
  // A colliding image of other rows gets typed rows of its own, whole.
  gForcedHash = 5;
  auto a = Image(false, false, false);
  auto b = Image(false, false, false);
  // The other original name gives this image a resource row of its own, but its file hash is still
  // ab12. Both images therefore use file row 2, as row 1 belongs to cd34.
  b->File.OrgFileName = u"elsewhere.jpg";
  const int64_t ra = ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, a.get(), true);
  const int64_t rb = ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, b.get(), true);
  EXPECT_NE(ra, rb);
  EXPECT_EQ(Sql("SELECT original_filename, width, file_id FROM resource_image WHERE resource_id=" + std::to_string(rb)),
            "elsewhere.jpg|640|2\n");
  // Equal typed rows under another title: compared, not shared, still whole.
  auto titled = Image(false, false, false);
  titled->SetTitle(u"Other");
  const int64_t rt = ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, titled.get(), true);
  EXPECT_EQ(Sql("SELECT original_filename, width, file_id FROM resource_image WHERE resource_id=" + std::to_string(rt)),
            FDir.file("photo.jpg") + "|640|2\n");
}

// Row id 0 asks for a template, a list with the right positions and blank rows to fill in. The
// AssignTo methods address positions by number, so their order is fixed for each type. Gradient
// colours start with no row because their number varies.
TEST_F(ResourceRows, TemplateListsHaveTheirPositionsWithOneBlankRow) {
  struct Case {
    ThxShowResourceType type;
    std::vector<const char16_t*> first_fields;  // first column of each position
    std::vector<int> rows;
  };
  const Case cases[] = {
      {rtColor, {u"rowid", u"rowid"}, {1, 1}},
      {rtImage, {u"rowid", u"rowid", u"rowid"}, {1, 1, 1}},
      {rtFeed, {u"rowid", u"rowid", u"rowid"}, {1, 1, 1}},
      {rtDVD, {u"rowid", u"rowid", u"rowid", u"rowid"}, {1, 1, 1, 1}},
      {rtGradient, {u"rowid", u"rowid", u"rowid"}, {1, 1, 0}},
      {rtNone, {u"rowid"}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    ThxDataSetList list = ThxPresentationsLoader::DBToResourceDataSetList(nullptr, *FDB, 0, c.type);
    // An ASSERT, because the loop below uses the list's index on the expected rows and names.
    ASSERT_EQ(list.size(), c.rows.size());
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i]->RecordCount(), c.rows[i]) << i;
      EXPECT_EQ(list[i]->GetField(0)->FieldName(), c.first_fields[i]);
    }
  }
  // All positions begin with rowid, so the first column can't tell them apart. These two columns
  // show that the typed row is at 1 and the file row at 2.
  ThxDataSetList image = ThxPresentationsLoader::DBToResourceDataSetList(nullptr, *FDB, 0, rtImage);
  EXPECT_NE(image[1]->FindField(u"original_filename"), nullptr);
  EXPECT_NE(image[2]->FindField(u"shared_filename"), nullptr);
}

TEST_F(ResourceRows, EqualResourcesShareTheirRows) {
  const int64_t first = WriteColor(u"{C}", 0xFF0000);
  const int64_t second = WriteColor(u"{C}", 0xFF0000);
  EXPECT_GT(first, 0);
  EXPECT_EQ(second, first);
  EXPECT_EQ(Sql("SELECT count(*) FROM resource; SELECT count(*) FROM resource_color"), "1\n1\n");
  std::unique_ptr<ThxShowResource> back = ThxPresentationsLoader::DBToResource(nullptr, *FDB, first, u"", u"");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->RowID(), first);
  EXPECT_EQ(back->UID(), u"{C}");
  EXPECT_EQ(static_cast<TestColor*>(back.get())->Color, 0xFF0000);
  // An unknown row id gives null, not an empty resource.
  EXPECT_EQ(ThxPresentationsLoader::DBToResource(nullptr, *FDB, first + 10, u"", u""), nullptr);
}

TEST_F(ResourceRows, CollidingResourcesKeepTheirOwnRows) {
  // As an unsigned number this is 2309737967, beyond the signed 32-bit maximum of 2147483647. It
  // is stored as -1985229329, and the lookup has to use that same signed form to find the row
  // again.
  gForcedHash = 0x89ABCDEF;  // above the signed range, too
  const int64_t red = WriteColor(u"{R}", 0xFF0000);
  const int64_t blue = WriteColor(u"{B}", 0x0000FF);
  EXPECT_NE(red, blue);
  // DISTINCT gives a single line, which proves that both rows carry the same hash and really do
  // collide.
  EXPECT_EQ(Sql("SELECT DISTINCT resource_hash FROM resource"), std::to_string(int32_t(0x89ABCDEF)) + "\n");
  EXPECT_EQ(Sql("SELECT resource_id, color FROM resource_color ORDER BY resource_id"),
            std::to_string(red) + "|16711680\n" + std::to_string(blue) + "|255\n");
  // Returns -1 when the row can't be read, a value neither of the two colours has.
  auto color_of = [&](int64_t id) {
    std::unique_ptr<ThxShowResource> r = ThxPresentationsLoader::DBToResource(nullptr, *FDB, id, u"", u"");
    return r ? static_cast<TestColor*>(r.get())->Color : -1;
  };
  EXPECT_EQ(color_of(red), 0xFF0000);
  EXPECT_EQ(color_of(blue), 0x0000FF);
  // The equal one still finds its row among the colliding ones.
  EXPECT_EQ(WriteColor(u"{B}", 0x0000FF), blue);
}

TEST_F(ResourceRows, GradientColourRowsAreRewrittenInFull) {
  TestGradient g(u"{G}");
  g.Stops = {1, 2, 3};
  const int64_t id = ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, &g, true);
  // Writing the same gradient twice must not add its colours twice: the query below expects three
  // rows, not six.
  EXPECT_EQ(ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, &g, true), id);
  EXPECT_EQ(Sql("SELECT resource_id, color_from, color_to FROM resource_gradient_color ORDER BY rowid"),
            std::to_string(id) + "|1|2\n" + std::to_string(id) + "|2|3\n" + std::to_string(id) + "|3|4\n");
  // A different gradient under a colliding hash gets rows of its own.
  gForcedHash = 77;
  const int64_t a = ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, &g, true);
  TestGradient other(u"{G}");
  other.Stops = {9};
  const int64_t b = ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, &other, true);
  EXPECT_NE(a, b);
  // The first gradient's stops must still be complete and in order after the second one was
  // written.
  EXPECT_EQ(Sql("SELECT color_from FROM resource_gradient_color WHERE resource_id=" + std::to_string(a) +
                " ORDER BY rowid"),
            "1\n2\n3\n");
  EXPECT_EQ(Sql("SELECT color_from FROM resource_gradient_color WHERE resource_id=" + std::to_string(b)), "9\n");
  // There is one gradient row for id and one for b. None was added for a, so writing g again led
  // back to its first row.
  EXPECT_EQ(Sql("SELECT resource_id, angle FROM resource_gradient ORDER BY rowid"),
            std::to_string(id) + "|90\n" + std::to_string(b) + "|90\n");
}

// A row id finds the presentation directly, with -1 for the group level. With row id 0 the group
// level decides, so level 1 finds row 3. The result is the row id found, or 0 when there is none.
TEST_F(ResourceRows, PresentationDataByRowOrGroupLevel) {
  FDB->ExecSQL(u"INSERT INTO presentation (rowid, presentation_uid, presentation_rev_uid, group_level) "
               u"VALUES (3, '{P}', '{R}', 1), (8, '{Q}', '{S}', 0)");
  std::u16string uid, rev;
  EXPECT_EQ(ThxPresentationsLoader::DBToPresentationData(*FDB, 8, -1, uid, rev), 8);
  EXPECT_EQ(uid, u"{Q}");
  EXPECT_EQ(rev, u"{S}");
  EXPECT_EQ(ThxPresentationsLoader::DBToPresentationData(*FDB, 0, 1, uid, rev), 3);
  EXPECT_EQ(uid, u"{P}");
  EXPECT_EQ(ThxPresentationsLoader::DBToPresentationData(*FDB, 99, -1, uid, rev), 0);
}


// Works on a media library instead of a presentation database. Here the image class is registered,
// because reading a media item back has to create a resource of that type.
class MediaRows : public ::testing::Test {
 protected:
  void SetUp() override {
    ThxShowResource::RegisterClass(rtImage, [](const std::u16string& uid) { return std::make_unique<TestImage>(uid); });
    ASSERT_TRUE(TzvDatabase::CreateDB(ldbMedia, FDir.file("Media.db"), u""));
    FDB = std::make_unique<ThxSQLDB>(FDir.file("Media.db"), u"", false);
  }
  void TearDown() override { ThxShowResource::UnregisterClass(rtImage); }
  std::string Sql(const std::string& query) { return test::RunSqlite3(FDir.file("Media.db"), query).out; }

  test::TempDir FDir;
  std::unique_ptr<ThxSQLDB> FDB;
};

TEST_F(MediaRows, MediaFileBecomesANewResource) {
  RegisterTestImageFiles();
  // The name has two dots on purpose: only the last extension is dropped for the title, which
  // leaves "Sunrise.photo".
  test::WriteFile(FDir.file("Sunrise.photo.jpg"), "12345");
  std::unique_ptr<ThxShowResource> r = ThxPresentationsLoader::MediaFileToResource(
      nullptr, nullptr, Utf8ToUtf16(FDir.file("Sunrise.photo.jpg")), mtImage);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ResourceType(), rtImage);
  EXPECT_EQ(r->Title(), u"Sunrise.photo");
  EXPECT_EQ(r->UID().size(), 38u);
  EXPECT_NE(r->LayoutRev(), 0);
  EXPECT_GT(r->Revision(), r->LayoutRev());
  const ThxResourceFile& file = static_cast<TestImage*>(r.get())->File;
  EXPECT_EQ(file.OrgFileName, Utf8ToUtf16(FDir.file("Sunrise.photo.jpg")));
  EXPECT_EQ(file.FileSize, 5);
  EXPECT_GT(file.ModifiedDate, 40000.0);
  // A file that does not exist gives null instead of a resource without content.
  EXPECT_EQ(ThxPresentationsLoader::MediaFileToResource(nullptr, nullptr, Utf8ToUtf16(FDir.file("none.jpg")), mtImage),
            nullptr);
  // TearDown of this fixture removes the image class only, so the file access registered at the
  // start of the test is dropped here.
  RegisterResourceFileAccess({});
}

// A DVD item is spread over four positions, while images and videos need just the media row. As in
// a presentation database, row id 0 gives blank rows to fill in.
TEST_F(MediaRows, TemplateListsByMediaType) {
  struct Case {
    ThxMediaType type;
    size_t count;
  };
  for (const Case& c : {Case{mtDVD, 4}, Case{mtFeed, 3}, Case{mtImage, 1}, Case{mtVideo, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    ThxDataSetList list = ThxPresentationsLoader::MediaDBToResourceDataSetList(*FDB, 0, c.type);
    ASSERT_EQ(list.size(), c.count);
    for (const auto& ds : list) EXPECT_EQ(ds->RecordCount(), 1);
  }
  EXPECT_EQ(ThxPresentationsLoader::MediaDBToDataSet(*FDB, 0)->FieldCount(), 34);
  // The 27 characters end just after the first letter of the third column, which is enough to pin
  // the order of the first two.
  EXPECT_EQ(ThxPresentationsLoader::GetMediaSQL().substr(0, 27), u"SELECT rowid, media_type, m");
}

TEST_F(MediaRows, MediaItemsAreWrittenAndReadBack) {
  TestImage image(u"{M}");
  image.SetTitle(u"Sunrise");
  ThxDataSetList list = ThxPresentationsLoader::MediaDBToResourceDataSetList(*FDB, 0, mtImage);
  // MediaData is true because this list has the media row alone; TestImage then stops before it
  // touches Src[1].
  image.AssignTo(DataSetPointers(list), true, FDB.get(), nullptr);
  // Row id 0 inserts a new item, and the id it was given is returned.
  const int64_t id = ThxPresentationsLoader::DataSetListToMediaDB(*FDB, list, 0, mtImage);
  EXPECT_GT(id, 0);
  EXPECT_EQ(Sql("SELECT media_uid, media_type, title FROM media"), "{M}|2|Sunrise\n");
  std::unique_ptr<ThxShowResource> back = ThxPresentationsLoader::MediaDBToResource(nullptr, *FDB, id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->UID(), u"{M}");
  EXPECT_EQ(back->ResourceType(), rtImage);
  EXPECT_EQ(back->Title(), u"Sunrise");
  EXPECT_EQ(ThxPresentationsLoader::MediaDBToResource(nullptr, *FDB, id + 1), nullptr);

  // With mtNone the caller leaves the type open and names an existing row. The changed list is
  // then written under the same id, which updates that row: the count stays 1 and the title
  // becomes Sunset.
  ThxDataSetList again = ThxPresentationsLoader::MediaDBToResourceDataSetList(*FDB, id, mtNone);
  again[0]->FindField(u"title")->SetAsString(u"Sunset");
  EXPECT_EQ(ThxPresentationsLoader::DataSetListToMediaDB(*FDB, again, id, mtImage), id);
  EXPECT_EQ(Sql("SELECT count(*), title FROM media"), "1|Sunset\n");
}

TEST_F(MediaRows, DvdItemsShareTheirDiskAndKeepOneBookmark) {
  // Fills the positions of a DVD list: 0 is the media row, 1 the title to play and 2 the disk.
  // Position 3 is left as the template made it. The disk uid is the same in every call, so the
  // items written here belong to one disk.
  auto write_dvd = [&](int64_t row_id, const std::u16string& uid) {
    ThxDataSetList list = ThxPresentationsLoader::MediaDBToResourceDataSetList(*FDB, row_id, mtDVD);
    list[0]->FindField(u"media_uid")->SetAsString(uid);
    list[0]->FindField(u"title")->SetAsString(u"Film");
    list[0]->FindField(u"media_type")->SetAsInteger(mtDVD);
    list[1]->FindField(u"clip_title")->SetAsInteger(2);
    list[2]->FindField(u"disk_uid")->SetAsString(u"DISK-1");
    list[2]->FindField(u"disk_name")->SetAsString(u"Feature");
    return ThxPresentationsLoader::DataSetListToMediaDB(*FDB, list, row_id, mtDVD);
  };
  const int64_t a = write_dvd(0, u"{A}");
  const int64_t b = write_dvd(0, u"{B}");
  EXPECT_NE(a, b);
  // Two items on one disk: the disk row is shared, while each item has its own media_dvd row and
  // its own dvd_pc row.
  EXPECT_EQ(Sql("SELECT count(*) FROM dvd_disk; SELECT count(*) FROM media_dvd; SELECT count(*) FROM dvd_pc"),
            "1\n2\n2\n");
  // Writing an item again under its own id replaces its rows. Two media_dvd rows remain in all,
  // and one dvd_pc row for this item.
  EXPECT_EQ(write_dvd(a, u"{A}"), a);
  EXPECT_EQ(Sql("SELECT count(*) FROM media_dvd; SELECT count(*) FROM dvd_pc WHERE media_id=" + std::to_string(a)),
            "2\n1\n");
  // The type is not given, yet all four positions come back, so it has to be taken from the
  // media_type stored with the row.
  ThxDataSetList back = ThxPresentationsLoader::MediaDBToResourceDataSetList(*FDB, a, mtNone);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[1]->FindField(u"clip_title")->AsInteger(), 2);
  EXPECT_EQ(back[2]->FindField(u"disk_name")->AsString(), u"Feature");
  EXPECT_EQ(back[3]->FindField(u"media_id")->AsInt64(), a);
}

class LibraryRow : public test::FileMgrTest {};

TEST_F(LibraryRow, StoredFileKindsCarryTheLibraryRowOfTheirUid) {
  std::unique_ptr<TzvFileMgr> mgr = QuietMgr();
  MakeProfile(*mgr, "P");
  ASSERT_EQ(mgr->LoadProfileByName("P"), 0);
  const std::string media = AddPathDelimiter(mgr->GetDataPath()) + "Media.db";
  ForceDirectories(ExtractFilePath(media));
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbMedia, media, u""));
  {
    ThxSQLDB library(media, u"", false);
    library.ExecSQL(u"INSERT INTO media (media_uid, title, path, filename) VALUES ('{I}', 'Photo', 'p/', 'f.jpg')");
  }
  test::TempDir dir;
  std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(dir.file("main.db"), true);
  // The uid is the one thing this image shares with the media row, and so the only link by which
  // that row can be found.
  TestImage image(u"{I}");
  const int64_t id = ThxPresentationsLoader::ResourceToDB(nullptr, *db, &image, true);

  // A stored image read with a file manager has a fourth position for its library row. The size is
  // tested again in the return because EXPECT_EQ does not stop the lambda, and list[3] would be
  // out of range in a shorter list.
  auto library_row = [&](ThxSQLDB& on) {
    ThxDataSetList list = ThxPresentationsLoader::DBToResourceDataSetList(mgr.get(), on, id, rtImage);
    EXPECT_EQ(list.size(), 4u);
    return list.size() == 4 && list[3]->RecordCount() == 1 ? list[3]->FindField(u"filename")->AsUTF8String()
                                                            : std::string("none");
  };
  EXPECT_EQ(library_row(*db), "f.jpg");
  // The library may already be attached to the connection that is reading. The answer must be the
  // same as before, when it was not attached.
  db->ExecSQL(u"ATTACH " + SingleQuoted(Utf8ToUtf16(media)) + u" AS media");
  EXPECT_EQ(library_row(*db), "f.jpg");
  // No row of that uid: the position stays empty; a template has none.
  db->ExecSQL(u"UPDATE resource SET resource_uid='{J}'");
  EXPECT_EQ(library_row(*db), "none");
  EXPECT_EQ(ThxPresentationsLoader::DBToResourceDataSetList(mgr.get(), *db, 0, rtImage).size(), 3u);
}


TEST_F(LibraryRow, FilesInTheProfilesResourceFoldersAreNotCopied) {
  std::unique_ptr<TzvFileMgr> mgr = QuietMgr();
  MakeProfile(*mgr, "P");
  ASSERT_EQ(mgr->LoadProfileByName("P"), 0);
  RegisterTestImageFiles();
  // The source lies in the profile's own image folder. Such a file is already where it belongs, so
  // the copy request set below must have no effect.
  const std::string source = AddPathDelimiter(mgr->ResImagePath()) + "shared.jpg";
  ForceDirectories(ExtractFilePath(source));
  test::WriteFile(source, "jpeg");
  test::TempDir dir;
  std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(dir.file("main.db"), true);
  TestImage image(u"{S}");
  image.File.FileName = Utf8ToUtf16(source);
  image.File.FileHash = u"ee";
  image.File.CopyFile = true;
  ThxPresentationsLoader::ResourceToDB(mgr.get(), *db, &image, true);
  // No media folder appears beside the database, no file row is written, and the resource goes on
  // naming the source file.
  EXPECT_FALSE(std::filesystem::exists(dir.file("media")));
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM file"), 0);
  EXPECT_EQ(image.File.FileName, Utf8ToUtf16(source));
  RegisterResourceFileAccess({});
}

}  // namespace
}  // namespace zv
