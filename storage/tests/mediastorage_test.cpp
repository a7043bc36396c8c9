// The storage's services for the media resources: path forms over the file
// manager's tokens, the picture kinds' file fields as the resource rows
// store them, a painter's resource in the media library, and the probe's
// resource command.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "HX.Digest.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementImage.h"
#include "filemgr_fixture.h"
#include "storage_test_util.h"

namespace zv {
namespace {

// Checks how media resources reach a database: path forms with folder tokens, files copied or
// moved into a package's media folder, and pictures written to the media library. The base fixture
// registers the resource kinds and the media storage, and takes them through ResourceToDB;
// PainterMedia adds a media library and a slide whose painters go through PainterToMediaDB.
// ResourceProbe does the same from outside, one program run per step, so only the package on disk
// links its steps. Results are read with separate sqlite3 queries, not over the connection under
// test.
class MediaStorageTest : public test::FileMgrTest {
 protected:
  void SetUp() override {
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
    RegisterMediaResourceKinds();
    RegisterMediaStorage();
  }
  // The storage is unregistered before the process-wide file manager goes, the reverse of the
  // order in SetUp.
  void TearDown() override {
    UnregisterMediaStorage();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }
  std::string Sql(const std::string& db, const std::string& query) { return test::RunSqlite3(db, query).out; }

  // A picture as taken from disk, to be stored with its content hash.
  std::unique_ptr<ThxImageResource> Picture(const std::string& file, const std::u16string& uid) {
    // The size is fixed at 3 and not read from the disk, so callers must write three-byte files
    // such as "abc".
    auto image = std::make_unique<ThxImageResource>(uid);
    const std::u16string name = Utf8ToUtf16(file);
    std::u16string digest;
    EXPECT_TRUE(HashFile(hkSHA256, name, digest));
    image->SetFileName(name);
    image->SetOrgFileName(name);
    image->SetFileHash(digest);
    image->SetFileSize(3);
    image->SetModifiedDate(FileModifiedDate(file));
    return image;
  }

  test::TempDir FDir;
};

TEST_F(MediaStorageTest, PathsRoundTripThroughTheTokensOfTheManagerPassed) {
  std::unique_ptr<TzvFileMgr> mgr = QuietMgr();
  MakeProfile(*mgr, "P");
  ASSERT_EQ(mgr->LoadProfileByName("P"), 0);
  // With an empty media path the file below would lie under no token folder, and the check would
  // say nothing.
  ASSERT_FALSE(mgr->MediaDataPath().empty());
  IhxMediaFileNames& names = MediaFileNames();
  const std::u16string file = Utf8ToUtf16(AddPathDelimiter(mgr->MediaDataPath()) + "sub/a.png");
  const std::u16string folder = names.RelativePath(mgr.get(), file);
  // rfind with position 0 is a test for "starts with". The folder form keeps its closing
  // delimiter, which is why the file name can be appended directly below.
  EXPECT_EQ(folder.rfind(u"<media>", 0), 0u) << Utf16ToUtf8(folder);
  EXPECT_EQ(names.RelativeFileName(mgr.get(), file), u"a.png");
  EXPECT_EQ(names.AbsolutePath(mgr.get(), folder + u"a.png"), file);
}

TEST_F(MediaStorageTest, APathWithoutTokenNeedsNoManager) {
  // No process-wide manager can be built here: reaching it would raise.
  EXPECT_EQ(MediaFileNames().AbsolutePath(nullptr, u"/pictures/a.png"), u"/pictures/a.png");
  // Backslashes separate folders here too, and cutting off the file name does not need the token
  // resolved.
  EXPECT_EQ(MediaFileNames().RelativeFileName(nullptr, u"<images>\\sub\\b.png"), u"b.png");
  // Resolving the token does need a manager. With none passed and none to be built, the call
  // throws instead of returning a half-resolved path.
  EXPECT_THROW(MediaFileNames().AbsolutePath(nullptr, u"<images>\\b.png"), EzvServiceMissing);
}

TEST_F(MediaStorageTest, ACopiedPictureIsStoredBesideThePackageAndEqualPicturesShareTheirRows) {
  test::WriteFile(FDir.file("photo.png"), "abc");
  std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(FDir.file("pkg/main.db"), true);
  auto first = Picture(FDir.file("photo.png"), u"{P}");
  // Two requests: copy the file into the package, and set the resource's file name to the copy.
  first->CopyFile = first->UpdatePath = true;
  const int64_t id = ThxPresentationsLoader::ResourceToDB(nullptr, *db, first.get(), true);
  ASSERT_GT(id, 0);
  const std::string stored = Sql(FDir.file("pkg/main.db"), "SELECT filename FROM file");
  ASSERT_FALSE(stored.empty());
  // Drops the line break that ends the sqlite3 output. The assertion above keeps size() - 1 from
  // wrapping around on an empty string.
  const std::string name = stored.substr(0, stored.size() - 1);
  EXPECT_EQ(first->FileName(), Utf8ToUtf16(FDir.file("pkg/media/" + name)));
  EXPECT_FALSE(first->CopyFile || first->UpdatePath) << "the requests are one-shot";
  EXPECT_TRUE(FileExists(FDir.file("pkg/media/" + name)));
  EXPECT_TRUE(FileExists(FDir.file("photo.png")));

  // A new object is needed, because the first one now names the copy in the package and has used
  // up its requests.
  auto second = Picture(FDir.file("photo.png"), u"{P}");
  second->CopyFile = second->UpdatePath = true;
  EXPECT_EQ(ThxPresentationsLoader::ResourceToDB(nullptr, *db, second.get(), true), id);
  // Three queries give three lines: resource, image and file each still have one row after the
  // second store.
  EXPECT_EQ(Sql(FDir.file("pkg/main.db"),
                "SELECT count(*) FROM resource; SELECT count(*) FROM resource_image; "
                "SELECT count(*) FROM file"),
            "1\n1\n1\n");
  // Sharing a row must not skip the path update: the second picture also ends up naming the stored
  // file.
  EXPECT_EQ(second->FileName(), first->FileName());
}

TEST_F(MediaStorageTest, AMovedPictureLeavesItsSourceForThePackage) {
  test::WriteFile(FDir.file("photo.png"), "abc");
  std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(FDir.file("pkg/main.db"), true);
  auto image = Picture(FDir.file("photo.png"), u"{M}");
  image->MoveFile = image->UpdatePath = true;
  ASSERT_GT(ThxPresentationsLoader::ResourceToDB(nullptr, *db, image.get(), true), 0);
  // Unlike a copy, a move leaves nothing at the source; the file is then found only under the name
  // written back to the image.
  EXPECT_FALSE(FileExists(FDir.file("photo.png")));
  EXPECT_TRUE(FileExists(Utf16ToUtf8(image->FileName())));
}

class PainterMedia : public MediaStorageTest {
 protected:
  void SetUp() override {
    MediaStorageTest::SetUp();
    // Replaces the nullptr registered by the base SetUp, so it has to come after that call; with a
    // conversion registered, the process-wide manager can be built.
    RegisterConvertSettings([](TzvFileMgr&) {});
    ASSERT_TRUE(TzvDatabase::CreateDB(ldbMedia, FDir.file("Media.db"), u""));
    FDB = std::make_unique<ThxSQLDB>(FDir.file("Media.db"), u"", false);
    FPresentation = std::make_unique<ThxPresentation>(ptPresentation);
    FSlide = FPresentation->SlideList().Add(std::make_unique<ThxSlide>(&FPresentation->SlideList()));
  }
  // The presentation with its slides and painters, then the connection, are released while the
  // media storage is still registered.
  void TearDown() override {
    FPresentation.reset();
    FDB.reset();
    MediaStorageTest::TearDown();
  }
  // Takes over the resource, so callers pass a released or newly made pointer. The painter
  // returned belongs to the slide's element and lives as long as the presentation.
  ThxElementPainter* Painter(ThxShowResource* Resource) {
    ThxSlideElement* element = FSlide->CreateElement(etImage, -1);
    element->ForegroundPainter()->SetResource(Resource);
    return element->ForegroundPainter();
  }
  std::string Media(const std::string& query) { return Sql(FDir.file("Media.db"), query); }

  // Built before SetUp runs and destroyed after TearDown, so the model outlasts the presentation.
  ThxModelStartup FModel;
  std::unique_ptr<ThxSQLDB> FDB;
  std::unique_ptr<ThxPresentation> FPresentation;
  // Not owned: the slide list holds it, and the pointer is dead once TearDown has reset
  // FPresentation.
  ThxSlide* FSlide = nullptr;
};

TEST_F(PainterMedia, APictureWritesOneRowThatASecondCallUpdates) {
  test::WriteFile(FDir.file("photo.png"), "abc");
  ThxElementPainter* painter = Painter(Picture(FDir.file("photo.png"), u"{PIC}").release());
  painter->Resource()->SetTitle(u"First");
  const int64_t id = ThxPresentationsLoader::PainterToMediaDB(*FDB, painter);
  // The row has the file name without its folder, and the resource's uid as the media uid.
  ASSERT_GT(id, 0);
  EXPECT_EQ(Media("SELECT media_type, media_uid, title, filename FROM media"),
            std::to_string(int(mtImage)) + "|{PIC}|First|photo.png\n");
  painter->Resource()->SetTitle(u"Second");
  EXPECT_EQ(ThxPresentationsLoader::PainterToMediaDB(*FDB, painter), id);
  EXPECT_EQ(Media("SELECT count(*), title FROM media"), "1|Second\n");
}

TEST_F(PainterMedia, AColourIsNoMediaAndWritesNothing) {
  auto* color = new ThxColorResource(u"COLOR");
  color->SetColor(0x00FF00);
  // 0 means nothing was written. A null painter is accepted and gives the same answer.
  EXPECT_EQ(ThxPresentationsLoader::PainterToMediaDB(*FDB, Painter(color)), 0);
  EXPECT_EQ(ThxPresentationsLoader::PainterToMediaDB(*FDB, nullptr), 0);
  EXPECT_EQ(Media("SELECT count(*) FROM media"), "0\n");
}

class ResourceProbe : public test::FileMgrTest {
 protected:
  std::string Probe(std::vector<std::string> args, int exit_code = 0) {
    // Puts the command and the package in front, so {"color", "green"} runs as: resource, package
    // path, color, green.
    args.insert(args.begin(), {"resource", Pkg()});
    const test::ProcessResult r = test::RunProbe("zvprobe-storage", args);
    EXPECT_EQ(r.exit_code, exit_code) << r.err;
    return r.out;
  }
  std::string Pkg() const { return FDir.file("pkg/main.db"); }
  std::string Sql(const std::string& query) { return test::RunSqlite3(Pkg(), query).out; }
  test::TempDir FDir;
};

TEST_F(ResourceProbe, ColoursOfOneUidShareARowAndGradientsKeepTheirColourRows) {
  std::filesystem::create_directories(FDir.file("pkg"));
  const std::string a = Probe({"color", "0x00FF00", "--uid", "{C}"});
  const std::string b = Probe({"color", "0x00FF00", "--uid", "{C}"});
  EXPECT_EQ(test::ProbeValue(a, "resource_id"), test::ProbeValue(b, "resource_id"));
  EXPECT_EQ(test::ProbeValue(a, "resource_hash"), test::ProbeValue(b, "resource_hash"));
  // Same uid, other colour: a row of its own. Sharing therefore takes an equal uid and an equal
  // colour.
  EXPECT_NE(test::ProbeValue(Probe({"color", "0x0000FF", "--uid", "{C}"}), "resource_id"),
            test::ProbeValue(a, "resource_id"));
  const std::string g = Probe({"gradient", "90", "0xFF000000:0xFFFFFFFF", "0xFF00FF00:0xFF0000FF"});
  // Two colour pairs follow the angle, and each has its own colour row.
  EXPECT_EQ(test::ProbeValue(g, "color_rows"), "2");
  EXPECT_EQ(
      Sql("SELECT angle FROM resource_gradient WHERE resource_id=" + test::ProbeValue(g, "resource_id")),
      "90\n");
}

TEST_F(ResourceProbe, AStandalonePictureIsCopiedOrMovedIntoThePackage) {
  std::filesystem::create_directories(FDir.file("pkg"));
  test::WriteFile(FDir.file("a.png"), "abc");
  // Other bytes than a.png, so that the two pictures cannot share a file row and the row ids below
  // must differ.
  test::WriteFile(FDir.file("b.png"), "xyz");
  const std::string copied = Probe({"image", FDir.file("a.png"), "--copy", "--standalone"});
  const std::string name = test::ProbeValue(copied, "file.filename");
  EXPECT_EQ(test::ProbeValue(copied, "media"), FDir.file("pkg/media/" + name));
  EXPECT_EQ(test::ProbeValue(copied, "source_exists"), "true");
  // 64 characters is the length of a SHA-256 digest in hex: 32 bytes, two digits each.
  EXPECT_EQ(test::ProbeValue(copied, "file.file_hash").size(), 64u);
  const std::string moved = Probe({"image", FDir.file("b.png"), "--move", "--standalone"});
  EXPECT_EQ(test::ProbeValue(moved, "source_exists"), "false");
  EXPECT_TRUE(FileExists(test::ProbeValue(moved, "media")));
  EXPECT_NE(test::ProbeValue(moved, "file.rowid"), test::ProbeValue(copied, "file.rowid"));
}

// Probe itself checks the exit code, here 1 for an absent picture, a colour given as a word, an
// unknown kind, and copy and move asked for together.
TEST_F(ResourceProbe, BadArgumentsAreErrors) {
  Probe({"image", FDir.file("none.png")}, 1);
  Probe({"color", "green"}, 1);
  Probe({"shape", "x"}, 1);
  Probe({"image", FDir.file("none.png"), "--copy", "--move"}, 1);
}

}  // namespace
}  // namespace zv
