// Picture resources: the default picture loader (EXIF orientation,
// transparency), file resolution from library rows, the change check on
// disk, hashes that share one live data, and preparing into a software
// context.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "HX.Context.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "ZV.TestResources.h"
#include "media_fixture.h"

namespace zv::test {
namespace {

// ---- Picture loader ------------------------------------------------------------

uint32_t PixelAt(ThxBitmap& Bitmap, int X, int Y) {
  // Finds the row through LineAddress, so a row may be longer than its pixels. A bitmap that
  // cannot be mapped reads as 0, which is neither Reddish nor Bluish and so fails the colour
  // checks instead of passing unseen.
  TBitmapData map;
  if (!Bitmap.Map(TMapAccess::Read, map)) return 0;
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(ThxBitmapData(map).LineAddress(Y))[X];
  Bitmap.Unmap(map);
  return pixel;
}

// Both tests leave a margin because JPEG is lossy and a pure colour does not come back exactly.
// Pixels are ARGB, so red sits in bits 16 to 23 and blue in the low byte.
bool Reddish(uint32_t Pixel) { return ((Pixel >> 16) & 0xFF) > 200 && (Pixel & 0xFF) < 60; }
bool Bluish(uint32_t Pixel) { return (Pixel & 0xFF) > 200 && ((Pixel >> 16) & 0xFF) < 60; }

TEST(PictureLoader, TurnsAnExifRotatedJpegUpright) {
  TempFolder temp;
  struct Case {
    uint16_t Orientation;
    int Width, Height;
    // Where the red half ends up.
    int RedX, RedY, BlueX, BlueY;
  };
  // The stored picture is 64 x 32 with red on the left. For orientation 6 a clockwise turn maps
  // (x, y) to (31 - y, x): the red sample (8, 16) lands at (15, 8) and the blue one (56, 16) at
  // (15, 56), next to the points checked here.
  const Case cases[] = {
      {1, 64, 32, 8, 16, 56, 16},  // as stored
      {3, 64, 32, 56, 16, 8, 16},  // upside down
      {6, 32, 64, 16, 8, 16, 56},  // turned clockwise: the left half goes up
      {8, 32, 64, 16, 56, 16, 8},  // turned anticlockwise: the left half goes down
  };
  for (const Case& c : cases) {
    const std::string file = temp.File("turned" + std::to_string(c.Orientation) + ".jpg");
    WriteTurnedJpeg(file, c.Orientation);
    // Checks the tag by itself first, so that a wrong tag in the test file is told apart from a
    // wrong turn in the loader.
    EXPECT_EQ(ReadExifOrientation(file), c.Orientation);
    ThxBitmap bitmap;
    ASSERT_TRUE(LoadMediaBitmap(Utf8ToUtf16(file), bitmap));
    EXPECT_EQ(bitmap.Width(), c.Width) << c.Orientation;
    EXPECT_EQ(bitmap.Height(), c.Height) << c.Orientation;
    EXPECT_TRUE(Reddish(PixelAt(bitmap, c.RedX, c.RedY))) << c.Orientation;
    EXPECT_TRUE(Bluish(PixelAt(bitmap, c.BlueX, c.BlueY))) << c.Orientation;
  }
}

TEST(PictureLoader, MirroredOrientationsFlipOneAxis) {
  ThxBitmap bitmap(2, 1);
  TBitmapData map;
  ASSERT_TRUE(bitmap.Map(TMapAccess::Write, map));
  // Two different values in one row are enough to see the direction of a flip, and with a single
  // row the pitch does not matter.
  reinterpret_cast<uint32_t*>(map.Data)[0] = 1;
  reinterpret_cast<uint32_t*>(map.Data)[1] = 2;
  bitmap.Unmap(map);
  // Orientation 2 mirrors left to right, so the row 1, 2 becomes 2, 1.
  ApplyExifOrientation(bitmap, 2);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 2u);
  // The next call works on the result of the last: transposing the row 2, 1 gives a column with 2
  // above 1, which is why the pixel at (0, 1) is 1.
  ApplyExifOrientation(bitmap, 5);  // transposed: one column
  ASSERT_EQ(bitmap.Width(), 1);
  EXPECT_EQ(PixelAt(bitmap, 0, 1), 1u);
  // An unknown value must leave the bitmap as it was, here still one pixel wide and two high.
  ApplyExifOrientation(bitmap, 9);  // no such orientation
  EXPECT_EQ(bitmap.Height(), 2);
}

TEST(PictureLoader, MissingUnreadableAndHugeFiles) {
  TempFolder temp;
  // Starts with 3 x 3 pixels so that the IsEmpty checks prove something: a failed load must clear
  // the caller's bitmap and not leave the old picture in it.
  ThxBitmap bitmap(3, 3);
  EXPECT_FALSE(LoadMediaBitmap(temp.File16("missing.png"), bitmap));
  EXPECT_TRUE(bitmap.IsEmpty());
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the loader opens the file.
  std::ofstream(temp.File("junk.png")) << "not a picture";
  EXPECT_FALSE(LoadMediaBitmap(temp.File16("junk.png"), bitmap));
  EXPECT_TRUE(bitmap.IsEmpty());
  WritePicture(temp.File("wide.png"), 3840, 1080, 0xFF00FF00u);
  ThxMediaDetailInfo info;
  ASSERT_TRUE(LoadMediaBitmap(temp.File16("wide.png"), bitmap, &info));
  // The width of 3840 is halved to 1920 and the height follows from 1080 to 540. The detail info
  // still reports the size in the file, not the size of the reduced bitmap.
  EXPECT_EQ(bitmap.Width(), 1920);
  EXPECT_EQ(bitmap.Height(), 540);
  EXPECT_EQ(info.Width, 3840);
}

TEST(MediaFileNamesService, UsingItUnregisteredNamesWhatToRegister) {
  // Registering null takes the service away. MediaFileNames must then raise an error whose message
  // names the function to call, rather than hand out a null service.
  RegisterMediaFileNames(nullptr);
  try {
    MediaFileNames();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(U8(e.Message()).find("RegisterMediaFileNames"), std::string::npos);
  }
}

// ---- Rows ----------------------------------------------------------------------

// The four row sets of a presentation's picture resource.
struct PresentationRows {
  // The resource reads these sets by position, so List must keep the order resource, kind, file,
  // library. Kind and File get their record here; Library stays without one, which stands for a
  // picture with no library entry, until Load adds it.
  PresentationRows() {
    AddResourceRow(Resource);
    for (const char16_t* name : {u"original_filename"}) Kind.AddField(name, dtStr);
    Kind.AddField(u"modified_date", dtDateTime);
    Kind.AddField(u"filesize", dtInt64);
    Kind.AddField(u"width", dtInt);
    Kind.AddField(u"height", dtInt);
    for (const char16_t* name : {u"filename", u"file_hash", u"shared_filename"}) File.AddField(name, dtStr);
    Library.AddField(u"rowid", dtInt64);
    Library.AddField(u"path", dtStr);
    Library.AddField(u"filename", dtStr);
    for (ThxDataSet* set : {&Kind, &File}) set->AddRecord();
  }
  std::vector<ThxDataSet*> List() { return {&Resource, &Kind, &File, &Library}; }
  ThxDataSet Resource, Kind, File, Library;
};

// The file name service is registered for the whole program, so the destructor takes it away
// again. Otherwise a later test would find a service that it did not register.
class ImageRowsTest : public ::testing::Test {
 protected:
  ImageRowsTest() { RegisterMediaFileNames(std::make_shared<ThxPlainMediaFileNames>()); }
  ~ImageRowsTest() override { RegisterMediaFileNames(nullptr); }

  // Loads a resource whose media copy is "copy.png", shared copy Shared and
  // original file Original, stored with the size and time of Stamp.
  std::unique_ptr<ThxImageResource> Load(const std::u16string& Shared, const std::u16string& Original,
                                         int64_t Size, TDateTime Stamp,
                                         const std::u16string& LibraryFile = u"") {
    // The rows last only as long as this call, while the tests go on using the resource. They also
    // give it a width of 4 and a height of 3, which differ from the 2 x 2 files, so a test can
    // tell a stored size from one read off disk.
    PresentationRows rows;
    rows.Kind.FieldByName(u"original_filename")->SetAsString(Original);
    rows.Kind.FieldByName(u"filesize")->SetAsInt64(Size);
    rows.Kind.FieldByName(u"modified_date")->SetAsDateTime(Stamp);
    rows.Kind.FieldByName(u"width")->SetAsInteger(4);
    rows.Kind.FieldByName(u"height")->SetAsInteger(3);
    rows.File.FieldByName(u"filename")->SetAsString(u"copy.png");
    rows.File.FieldByName(u"file_hash")->SetAsString(u"h");
    rows.File.FieldByName(u"shared_filename")->SetAsString(Shared);
    if (!LibraryFile.empty()) {
      rows.Library.AddRecord();
      rows.Library.FieldByName(u"rowid")->SetAsInt64(7);
      rows.Library.FieldByName(u"path")->SetAsString(Temp.Folder16());
      rows.Library.FieldByName(u"filename")->SetAsString(LibraryFile);
    }
    auto resource = std::make_unique<ThxImageResource>(u"uid");
    // The media folder is named here but not created, so copy.png is missing unless a test makes
    // the folder and writes the file.
    resource->Assign(nullptr, rows.List(), false, nullptr, Temp.Folder16() + u"media/", u"");
    return resource;
  }

  TempFolder Temp;
};

TEST_F(ImageRowsTest, AMissingMediaCopyFallsBackToTheSharedCopyThenTheLibraryThenTheOriginal) {
  WritePicture(Temp.File("shared.png"), 2, 2, 0xFF000000u);
  WritePicture(Temp.File("library.png"), 2, 2, 0xFF000000u);
  // With shared.png and library.png both on disk, each Load differs in what its rows point to,
  // which decides how far the search goes.
  auto shared = Load(Temp.File16("shared.png"), Temp.File16("gone.png"), 0, 0);
  EXPECT_EQ(shared->FileName(), Temp.File16("shared.png"));
  // A hit on the shared copy keeps the stored copy's name, while a hit in the library, below,
  // clears both that name and the file hash.
  EXPECT_EQ(shared->DBFileName(), u"copy.png");

  auto library = Load(Temp.File16("nowhere.png"), Temp.File16("gone.png"), 0, 0, u"library.png");
  EXPECT_EQ(library->FileName(), Temp.File16("library.png"));
  EXPECT_EQ(library->DBFileName(), u"");
  EXPECT_EQ(library->FileHash(), u"");

  // Nothing found: the original name, even though it does not exist.
  auto original = Load(u"", Temp.File16("gone.png"), 0, 0);
  EXPECT_EQ(original->FileName(), Temp.File16("gone.png"));
  EXPECT_EQ(original->Title(), u"gone");
  // The file does not exist, so the width can come from nowhere but the stored row.
  EXPECT_EQ(original->Width(), 4);
}

TEST_F(ImageRowsTest, TheMediaFolderCopyComesFirst) {
  // Creating the folder makes the first place in the search succeed. The shared copy is written
  // too, so the result shows which of two existing files wins.
  std::filesystem::create_directories(Temp.File("media"));
  WritePicture(Temp.File("media/copy.png"), 2, 2, 0xFF000000u);
  WritePicture(Temp.File("shared.png"), 2, 2, 0xFF000000u);
  auto resource = Load(Temp.File16("shared.png"), u"", 0, 0);
  EXPECT_EQ(resource->FileName(), Temp.File16("media/copy.png"));
}

TEST_F(ImageRowsTest, AFileChangedOnDiskIsFlaggedForRefreshButNotWithinTheTwoSecondGrain) {
  const std::string file = Temp.File("pic.png");
  WritePicture(file, 2, 2, 0xFF000000u);
  const int64_t size = int64_t(std::filesystem::file_size(file));
  // Puts the file's time on the 2-second steps of DOS time. The offsets below then count from the
  // start of such a step, and the result does not depend on the moment at which the test runs.
  SetFileDateUTC(file, DateTimeToDosPrecision(GetFileDateUTC(file)));
  const TDateTime stamp = FileModifiedDate(file);
  // A TDateTime counts days, so one second is 1 / 86400.
  const double second = 1.0 / 86400;
  struct Case {
    int64_t StoredSize;
    TDateTime StoredStamp;
    bool Refresh;
  };
  // One second later is within the grain and three seconds are past it. In the last case the time
  // agrees, but a single byte of difference in size is enough to ask for a refresh.
  const Case cases[] = {{size, stamp, false},
                        {size, stamp + second, false},
                        {size, stamp + 3 * second, true},
                        {size + 1, stamp, true}};
  for (const Case& c : cases) {
    auto resource = Load(u"", Utf8ToUtf16(file), c.StoredSize, c.StoredStamp);
    EXPECT_EQ(resource->NeedsRefresh(), c.Refresh) << c.StoredSize << " " << c.StoredStamp;
    if (c.Refresh) {
      // When a refresh is due, the resource already holds the size and date found on disk, not the
      // stored ones.
      EXPECT_EQ(resource->FileSize(), size);
      EXPECT_EQ(CompareFileDates(resource->ModifiedDate(), stamp), 0);
    }
  }
}

TEST_F(ImageRowsTest, WritingAndReadingPresentationRowsKeepsTheFileIdentity) {
  // Neither the media copy nor the original exists, so the search ends at the original name, while
  // the stored size of 12 is kept and written back.
  auto resource = Load(u"", Temp.File16("orig.png"), 12, 45000.5);
  PresentationRows rows;
  resource->AssignTo(rows.List(), false, nullptr, nullptr);
  EXPECT_EQ(rows.Resource.FieldByName(u"resource_filename")->AsString(), Temp.File16("orig.png"));
  EXPECT_EQ(rows.Kind.FieldByName(u"filesize")->AsInt64(), 12);
  // Ending at the original cleared the name of the media copy, so an empty name is written and not
  // the copy.png that was read.
  EXPECT_EQ(rows.File.FieldByName(u"filename")->AsString(), u"");
  EXPECT_EQ(rows.Kind.FieldByName(u"width")->AsInteger(), 4);
}

TEST_F(ImageRowsTest, MediaRowsJoinThePathAndReadStrangeOrdinalsAsTheFirstMember) {
  ThxDataSet media;
  for (const char16_t* name :
       {u"title", u"author", u"copyright", u"description", u"tags", u"path", u"filename", u"file_hash"})
    media.AddField(name, dtStr);
  for (const char16_t* name : {u"vendor_id", u"layout_revision", u"revision", u"filesize"})
    media.AddField(name, dtInt64);
  media.AddField(u"modified_date", dtDateTime);
  for (const char16_t* name : {u"usage_type", u"aspect_type", u"width", u"height"})
    media.AddField(name, dtInt);
  media.AddRecord();
  media.FieldByName(u"path")->SetAsString(u"/pics");
  media.FieldByName(u"filename")->SetAsString(u"a.png");
  // The value 9 is no usage type and reads as mutAutomatic, whereas the 2 in the aspect column is
  // a member and reads as arStretch.
  media.FieldByName(u"usage_type")->SetAsInteger(9);
  media.FieldByName(u"aspect_type")->SetAsInteger(2);
  ThxImageResource resource(u"uid");
  // With true, one joined media set is enough, where the presentation layout used by Load has
  // four.
  resource.Assign(nullptr, {&media}, true, nullptr, u"", u"");
  EXPECT_EQ(resource.OrgFileName(), u"/pics/a.png");
  EXPECT_EQ(resource.FileName(), u"/pics/a.png");
  EXPECT_EQ(resource.UsageType(), mutAutomatic);
  EXPECT_EQ(resource.AspectRatio(), arStretch);
  // JoinMediaPath adds a slash only where the path lacks an ending of its own: a closing angle
  // bracket, a slash and a backslash each count as one, so just the last case, /x, gets a
  // delimiter.
  EXPECT_EQ(JoinMediaPath(u"<videos>", u"b.mp4"), u"<videos>b.mp4");
  EXPECT_EQ(JoinMediaPath(u"/x/", u"b.mp4"), u"/x/b.mp4");
  EXPECT_EQ(JoinMediaPath(u"<media>sub\\", u"a.png"), u"<media>sub\\a.png")
      << "a folder stored with a Windows delimiter";
  EXPECT_EQ(JoinMediaPath(u"/x", u"b.mp4"), u"/x/b.mp4");
}

// ---- Hashes and live data ------------------------------------------------------------

TEST(ImageHashes, OneFileWithOneSizeAndDateHasOneDataHash) {
  ThxImageResource a(u"a"), b(u"b");
  for (ThxImageResource* r : {&a, &b}) {
    r->SetFileName(u"/x/p.png");
    r->SetFileSize(10);
    r->SetModifiedDate(45000.0);
  }
  // The data hash is built from what identifies the file and leaves the uid out, which is what
  // lets two resources share one live data. The resource hash still tells them apart.
  EXPECT_EQ(a.DataHash(), b.DataHash());
  EXPECT_NE(a.ResourceHash(), b.ResourceHash());  // the uids differ
  // One second inside the 2-second grain changes nothing; a new name does.
  b.SetModifiedDate(45000.0 + 1.0 / 86400);
  // Announces the changed date before the hash is read again. The new file name further down shows
  // in the hash without this call.
  b.DataHashChanged();
  EXPECT_EQ(a.DataHash(), b.DataHash());
  b.SetFileName(u"/x/q.png");
  EXPECT_NE(a.DataHash(), b.DataHash());
}

class ImageLiveTest : public MediaTest {};

TEST_F(ImageLiveTest, TwoElementsOfOneFileShareOneTexture) {
  WritePicture(Temp.File("p.png"), 8, 6, 0xFF102030u);
  auto make = [&] {
    auto* resource = new ThxImageResource(CreateUID());
    resource->SetFileName(Temp.File16("p.png"));
    return resource;
  };
  ThxSlideElement* a = Show(make());
  ThxSlideElement* b = Show(make());
  ASSERT_NE(DataOf(a), nullptr);
  // The pointers are compared, so this is one object serving both elements and not two with equal
  // content.
  EXPECT_EQ(DataOf(a), DataOf(b));
  // The first call loads the picture and returns true. The second finds nothing left to do and
  // returns false.
  EXPECT_TRUE(DataOf(a)->Prepare(false, a, a->ForegroundPainter()->Resource()));
  EXPECT_FALSE(DataOf(a)->Prepare(false, a, a->ForegroundPainter()->Resource()));
  ASSERT_NE(DataOf(a)->Texture(), nullptr);
  EXPECT_EQ(DataOf(a)->Texture()->GetWidth(), 8u);
  EXPECT_EQ(DataOf(a)->Width(), 8);
  EXPECT_EQ(DataOf(a)->Height(), 6);
  EXPECT_FALSE(DataOf(a)->GetTransparent());
}

TEST_F(ImageLiveTest, OneTranslucentPixelMakesThePictureTransparent) {
  ThxBitmap bitmap(4, 4);
  bitmap.ClearColor(0xFF000000u);
  TBitmapData map;
  ASSERT_TRUE(bitmap.Map(TMapAccess::Write, map));
  // One black pixel at half alpha among fifteen opaque ones. PNG keeps alpha, so the pixel
  // survives the file and must turn the flag on.
  reinterpret_cast<uint32_t*>(map.Data)[5] = 0x80000000u;
  bitmap.Unmap(map);
  bitmap.SaveToFile(Temp.File("t.png"));
  auto* resource = new ThxImageResource(CreateUID());
  resource->SetFileName(Temp.File16("t.png"));
  ThxSlideElement* element = Show(resource);
  ASSERT_TRUE(DataOf(element)->Prepare(false, element, resource));
  EXPECT_TRUE(DataOf(element)->GetTransparent());
}

TEST_F(ImageLiveTest, AnInternalBitmapPreparesWithoutTheFile) {
  auto* resource = new ThxImageResource(CreateUID());
  // No file of this name is ever written, so the texture and its width of 3 can come only from the
  // internal bitmap.
  resource->SetFileName(Temp.File16("never-written.png"));
  ThxBitmap inner(3, 2);
  inner.ClearColor(0xFFFFFFFFu);
  resource->SetInternalBitmap(&inner);
  ThxSlideElement* element = Show(resource);
  ASSERT_TRUE(DataOf(element)->Prepare(false, element, resource));
  ASSERT_NE(DataOf(element)->Texture(), nullptr);
  EXPECT_EQ(DataOf(element)->Width(), 3);
}

TEST_F(ImageLiveTest, AMissingFilePreparesWithNoTextureAndAudioIsAlwaysTransparent) {
  auto* resource = new ThxImageResource(CreateUID());
  resource->SetFileName(Temp.File16("missing.png"));
  ThxSlideElement* element = Show(resource);
  // A missing file counts as prepared, with true returned and no texture. Whoever draws must
  // therefore test Texture for null and not rely on Prepared.
  ASSERT_TRUE(DataOf(element)->Prepare(false, element, resource));
  EXPECT_TRUE(DataOf(element)->Prepared());
  EXPECT_EQ(DataOf(element)->Texture(), nullptr);

  ThxImageResourceData audio(Live.ResourceDataList());
  // The qualified name runs the base class step alone, which leaves the transparency flag off. The
  // plain Assign further down, given a resource of type rtAudio, turns it on without a picture
  // being loaded.
  audio.ThxShowResourceData::Assign(static_cast<ThxShowResource*>(resource));
  EXPECT_FALSE(audio.GetTransparent());
  struct AudioKind : ThxImageResource {
    AudioKind() : ThxImageResource(u"a", rtAudio) {}
  } kind;
  audio.Assign(static_cast<ThxShowResource*>(&kind));
  EXPECT_TRUE(audio.GetTransparent());
  // The audio resource is declared after the live data and so is destroyed before it. Detaching
  // here ends the link while both still exist.
  audio.Detach();
}

TEST_F(ImageLiveTest, WithoutARenderContextTheDataStaysUnprepared) {
  WritePicture(Temp.File("p.png"), 2, 2, 0xFF000000u);
  auto* resource = new ThxImageResource(CreateUID());
  resource->SetFileName(Temp.File16("p.png"));
  ThxSlideElement* element = Show(resource);
  // This view has no render context, so Prepare returns false and leaves the data unprepared. That
  // state is not final: once the usual view is back, the same call succeeds.
  ThxTestRendererView noContext;
  Live.SetRenderer(&noContext);
  EXPECT_FALSE(DataOf(element)->Prepare(false, element, resource));
  EXPECT_FALSE(DataOf(element)->Prepared());
  // The other view is a local of this test, so the renderer must point back to View before that
  // local goes away.
  Live.SetRenderer(&View);
  EXPECT_TRUE(DataOf(element)->Prepare(false, element, resource));
}

}  // namespace
}  // namespace zv::test
