// The cloud helper against a loopback store: the product information, the
// pending-download row it adds to a media library, the Bible requests of a
// Bible product, and everything that must add nothing and ask nothing.
#include <gtest/gtest.h>

#include <memory>
#include <span>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "ZV.BibleDownloadHelper.h"
#include "ZV.CloudHelper.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.ProfileDB.h"
#include "zv_fake_helper.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::TzvLoopbackServer;
using test::TzvRoute;

TEST(CloudHelperText, FormatsNamesAndTags) {
  // A format is one to ten ASCII letters or digits: "abcdefghij" just fits and one letter more
  // does not. It goes into the request and the stored file name, so separators and escapes are
  // refused.
  for (const char16_t* ok : {u"mp4", u"MOV", u"h264", u"abcdefghij"}) EXPECT_TRUE(IsValidCloudFileFormat(ok));
  for (const char16_t* bad : {u"", u"mp4/../x", u"m p4", u"abcdefghijk", u".mp4", u"mp4%2f"})
    EXPECT_FALSE(IsValidCloudFileFormat(bad)) << Utf16ToUtf8(bad);
  EXPECT_EQ(CloudDownloadFileName(u""), u"untitled");
  EXPECT_EQ(CloudDownloadFileName(u"."), u"untitled");
  EXPECT_EQ(CloudDownloadFileName(u".."), u"untitled");
  EXPECT_EQ(CloudDownloadFileName(u"   "), u"untitled");
  EXPECT_EQ(CloudDownloadFileName(u"a/b:c"), u"a-b-c");
  EXPECT_EQ(CloudTagsText(u"a|b"), u"a,b");
  // A tag holding a comma or a quote is wrapped in quotes, with inner quotes doubled, so that the
  // commas between tags stay clear. The "|" at the end yields an empty last tag, hence the
  // trailing comma.
  EXPECT_EQ(CloudTagsText(u"a,b|c\"d|"), u"\"a,b\",\"c\"\"d\",");
  EXPECT_EQ(CloudTagsText(u""), u"");
  int64_t v = 0;
  // The lowest 64-bit value must parse although its positive counterpart does not fit. One above
  // the highest value is refused instead of wrapping round.
  EXPECT_TRUE(TryParseInt64(u"-9223372036854775808", v));
  EXPECT_EQ(v, INT64_MIN);
  EXPECT_FALSE(TryParseInt64(u"9223372036854775808", v));
  EXPECT_FALSE(TryParseInt64(u"12x", v));
  EXPECT_FALSE(TryParseInt64(u"", v));
}

class CloudHelperTest : public ::testing::Test {
 protected:
  // The folder must exist before the databases are created in it. The refresh function counts its
  // calls in this fixture, so TearDown has to unregister it before the fixture goes.
  void SetUp() override {
    RegisterConvertSettings([](TzvFileMgr&) {});
    ForceDirectories(Data());
    for (int db : {ldbMedia, ldbMediaKeys})
      ASSERT_TRUE(TzvDatabase::CreateDB(db, Data() + DatabaseFileName(db), u"en"));
    SetCloudEndpoints({Utf8ToUtf16(Store.URL("/store/")), u"", u""});
    RegisterCloudLibraryScanRefresh([this] { ++Refreshes; });
  }
  void TearDown() override {
    RegisterCloudLibraryScanRefresh(nullptr);
    SetCloudEndpoints({});
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }
  std::string Data() const { return Dir.path() + "/data/"; }
  void Reply(const std::string& Json) { Store.Route("/store/zvapi/getfileinfo", TzvRoute{200, "OK", {}, Json}); }
  // A new helper is built for each add, so nothing carries over between calls except what lies in
  // the files.
  int64_t Add(int64_t ID, const std::u16string& Format) {
    ThxCloudHelper helper(TzvCloudHelperTarget{Data(), Dir.file("bibledl"), u"Default"});
    return helper.AddDownloadItem(u"", ID, Format);
  }
  // The cast lets number columns be compared as text like the others. Name becomes part of the
  // SQL, so it must be a plain column name.
  std::u16string Column(int64_t Row, const char16_t* Name) {
    ThxSQLDB db(Data() + DatabaseFileName(ldbMedia), u"", true);
    return db.ExecSQLResultString(u"SELECT CAST(" + std::u16string(Name) + u" AS text) FROM media WHERE rowid=" +
                                  Utf8ToUtf16(std::to_string(Row)));
  }
  int64_t Rows() {
    ThxSQLDB db(Data() + DatabaseFileName(ldbMedia), u"", true);
    return db.ExecSQLResultInt(u"SELECT COUNT(*) FROM media");
  }
  test::TempDir Dir;
  TzvLoopbackServer Store;
  test::TzvFakeHelper Helper;
  int Refreshes = 0;
};

// Follows one video through the whole add: one request to the store, one row, one notice to the
// helper program and one library refresh. FileSize arrives as text and still fills the size
// column.
TEST_F(CloudHelperTest, AVideoBecomesAPendingDownloadRow) {
  Reply(R"({"Error":false,"Title":"Sunrise","ProductType":1,"ProducerName":"P","Tags":"a|b","FileName":"sun rise",)"
        R"("FileSize":"1234","FileHashes":"h","ThumbnailUrl":"https://t/x.jpg","Description":"d","Copyright":"c"})");
  const int64_t row = Add(77, u"mp4");
  ASSERT_GT(row, 0);
  EXPECT_EQ(Column(row, u"location_flag"), u"2");
  EXPECT_EQ(Column(row, u"ready"), u"0");
  EXPECT_EQ(Column(row, u"source_filename"), u"77|sun rise|mp4");
  EXPECT_EQ(Column(row, u"tags"), u"a,b");
  EXPECT_EQ(Column(row, u"author"), u"P");
  EXPECT_EQ(Column(row, u"filesize"), u"1234");
  EXPECT_EQ(Column(row, u"source_productid"), u"77");
  EXPECT_EQ(Column(row, u"media_type"), u"1");
  EXPECT_EQ(Helper.DataChanged(), std::vector<std::string>{"Default|0|0"});
  EXPECT_EQ(Refreshes, 1);
  const std::vector<std::string> heads = Store.Heads();
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(heads[0].rfind("POST /store/zvapi/getfileinfo?detailid=77&fileformat=mp4 ", 0), 0u);
}

// Without a file name the title is used, with "/" turned into "-". A file name of ".." is no
// usable name, and with an empty or null title the result is "untitled".
TEST_F(CloudHelperTest, TheNameFallsBackToTheTitleThenUntitled) {
  Reply(R"({"Error":false,"Title":"A/B","ProductType":2})");
  EXPECT_EQ(Column(Add(5, u"jpg"), u"source_filename"), u"5|A-B|jpg");
  Reply(R"({"Error":false,"Title":"","ProductType":2,"FileName":".."})");
  EXPECT_EQ(Column(Add(6, u"jpg"), u"source_filename"), u"6|untitled|jpg");
  Reply(R"({"Error":false,"Title":null,"ProductType":2})");
  EXPECT_EQ(Column(Add(7, u"jpg"), u"source_filename"), u"7|untitled|jpg");
}

// Asked tells the two kinds of refusal apart: a bad format is caught before the store is
// contacted, while a wrong product type, a reported error, a missing Error field or a malformed
// answer is seen only afterwards.
TEST_F(CloudHelperTest, AnswersThatAddNothing) {
  const struct {
    const char* Json;
    const char16_t* Format;
    bool Asked;
  } cases[] = {
      {R"({"Error":false,"Title":"x","ProductType":5})", u"mp4", true},
      {R"({"Error":true,"Title":"x","ProductType":1})", u"mp4", true},
      {R"({"Title":"x","ProductType":1})", u"mp4", true},
      {R"(["Error"])", u"mp4", true},
      {"not json", u"mp4", true},
      {R"({"Error":false,"Title":"x","ProductType":1})", u"mp4/../x", false},
      {R"({"Error":false,"Title":"x","ProductType":1})", u"", false},
      {R"({"Error":false,"Title":"x","ProductType":0})", u"mp4", true},
  };
  for (const auto& c : cases) {
    // The log is emptied for each case, so its size counts that case's requests alone.
    Store.ClearLog();
    Reply(c.Json);
    EXPECT_EQ(Add(9, c.Format), 0) << c.Json;
    EXPECT_EQ(Store.Log().size(), c.Asked ? 1u : 0u) << c.Json;
  }
  // Checked once after the loop: had a single case added a row, sent a notice or refreshed the
  // library, it would show here.
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(Helper.DataChanged().empty());
  EXPECT_EQ(Refreshes, 0);
}

// Only 12 and 15 pass. The blank before KJV is trimmed, while id 0, the id "x", the abbreviation
// "A,B" and "../x" are each skipped without stopping the rest. The result is 15, the id of the
// last request filed, and no media row is made.
TEST_F(CloudHelperTest, ABibleProductRequestsItsValidTranslations) {
  Reply(R"({"Error":false,"Title":"Bibles","ProductType":3,)"
        R"("TranslationData":"12, KJV|0,NIV|x,ESV|13,A,B|14,../x|15,NASB"})");
  EXPECT_EQ(Add(3, u"zvb"), 15);
  ThxBibleDownloadHelper requests(Dir.file("bibledl"));
  EXPECT_EQ(requests.GetDownloadStatus(12), 0);
  EXPECT_EQ(requests.GetDownloadStatus(15), 0);
  EXPECT_EQ(requests.CreateStatusDataSet()->RecordCount(), 2);
  EXPECT_EQ(Rows(), 0);
}

// The answer would add a row if the refresh function were registered, so its absence alone causes
// the exception, and the media table must stay empty.
TEST_F(CloudHelperTest, AMediaAddWithoutTheScanRefreshIsRefusedBeforeAsking) {
  RegisterCloudLibraryScanRefresh(nullptr);
  Reply(R"({"Error":false,"Title":"x","ProductType":1})");
  EXPECT_THROW(Add(9, u"mp4"), EzvServiceMissing);
  EXPECT_EQ(Rows(), 0);
}

}  // namespace
}  // namespace zv
