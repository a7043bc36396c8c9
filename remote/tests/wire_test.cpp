// The line reader's drops and closes, the lenient readers, the writers' key
// orders and the row-id table's bytes.
#include <gtest/gtest.h>

#include <cstdio>

#include "HX.Streams.h"
#include "HX.SysUtils.h"
#include "HX.TCPUtils.h"
#include "ZV.RemoteServerData.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Hands out one chunk per read, then closes or stays silent while the
// clock steps by each read's wait.
class TChunkSource final : public IhxByteSource {
 public:
  TChunkSource(std::vector<std::string> Chunks, bool StayOpen) : FChunks(std::move(Chunks)), FStayOpen(StayOpen) {}
  // Each chunk comes at the clock's present value. Once the chunks are used up, a read adds its
  // own timeout to the clock, so the reader's time limits run out without any real waiting. False
  // tells the reader that the peer has closed.
  bool Receive(std::string& Buffer, int TimeoutMs) override {
    if (FNext < FChunks.size()) {
      Buffer += FChunks[FNext++];
      return true;
    }
    Clock += uint64_t(TimeoutMs);
    return FStayOpen;
  }
  uint64_t Clock = 0;

 private:
  std::vector<std::string> FChunks;
  size_t FNext = 0;
  bool FStayOpen;
};

struct TRead {
  std::vector<std::string> actions;  // the messages' actions, "drop:REASON" for drops
  ThxRSCloseReason closed = ThxRSCloseReason::None;
};

// Reads until the reader closes. The guard of 1000 reads ends the loop for a source that stays
// open with nothing to say. A result with neither JSON nor a drop reason adds nothing to the
// actions.
TRead ReadAll(std::vector<std::string> Chunks, bool StayOpen = false) {
  TChunkSource source(std::move(Chunks), StayOpen);
  ThxJSONLineReader reader(source, [&source] { return source.Clock; });
  TRead read;
  for (int guard = 0; guard < 1000 && !reader.Closed(); ++guard) {
    ThxRSLineResult line = reader.ReadJSONLine();
    if (line.JSON) read.actions.push_back(Utf16ToUtf8(RSReadText(*line.JSON, u"action")));
    else if (line.Dropped != ThxRSLineDrop::None) read.actions.push_back(std::string("drop:") + RSLineDropText(line.Dropped));
  }
  read.closed = reader.CloseReason();
  return read;
}

std::string Nested(int Depth) { return std::string(size_t(Depth - 1), '[') + "{\"action\":\"x\"}" + std::string(size_t(Depth - 1), ']'); }

TEST(RemoteLineReader, DropsOnlyTheBadLineAndReadsTheNext) {
  // The text around the a's takes 13 bytes, 11 before and 2 after, so this line passes the limit
  // by 13 without its line feed.
  const std::string longLine = "{\"action\":\"" + std::string(kRSMaxLineBytes, 'a') + "\"}\n";
  // The outer object counts as a level: 15 arrays inside it make 16, which is kept, and 16 arrays
  // make 17, which is dropped.
  const std::string deep = "{\"a\":" + std::string(15, '[') + "1" + std::string(15, ']') + ",\"action\":\"deep16\"}\n";
  const std::string tooDeep = "{\"a\":" + std::string(16, '[') + "1" + std::string(16, ']') + ",\"action\":\"deep17\"}\n";
  // The long line is cut at 600,000 bytes, so neither piece holds a whole line and the limit must
  // hold for the sum over reads. Its tail shares a chunk with the next message, so the reader must
  // skip to the line feed and not throw the buffer away. The case at the limit uses
  // kRSMaxLineBytes - 13 letters plus the 13 bytes around them, which shows that the line feed is
  // not counted.
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> actions;
  } cases[] = {
      {"two lines, CR LF and LF", {"{\"action\":\"a\"}\r\n{\"action\":\"b\"}\n"}, {"a", "b"}},
      {"a line in pieces", {"{\"act", "ion\":\"a\"", "}\n"}, {"a"}},
      {"over 1,024,000 bytes, in pieces", {longLine.substr(0, 600000), longLine.substr(600000) + "{\"action\":\"next\"}\n"},
       {"drop:too long", "next"}},
      {"exactly the limit is kept", {"{\"action\":\"" + std::string(kRSMaxLineBytes - 13, 'a') + "\"}\n"},
       {std::string(kRSMaxLineBytes - 13, 'a')}},
      {"not JSON", {"hello\n{\"action\":\"b\"}\n"}, {"drop:not JSON", "b"}},
      {"not an object", {"[1,2]\n\"x\"\n{\"action\":\"b\"}\n"}, {"drop:not an object", "drop:not an object", "b"}},
      {"16 levels kept, 17 dropped", {deep + tooDeep + "{\"action\":\"b\"}\n"}, {"deep16", "drop:nested too deep", "b"}},
      {"invalid UTF-8 replaced, not dropped", {"{\"action\":\"a\xff\"}\n"}, {"a\xef\xbf\xbd"}},
  };
  for (const Case& c : cases) {
    const TRead read = ReadAll(c.chunks);
    EXPECT_EQ(read.actions, c.actions) << c.name;
    // The source ends by closing in each case, so this reason also shows that no dropped line
    // closed the connection by itself.
    EXPECT_EQ(read.closed, ThxRSCloseReason::PeerClosed) << c.name;
  }
}

TEST(RemoteLineReader, AnUnfinishedLineClosesAfterSixSeconds) {
  TChunkSource source({"{\"action\":\"a\"}\n{\"action\":"}, true);
  ThxJSONLineReader reader(source, [&source] { return source.Clock; });
  ThxRSLineResult first = reader.ReadJSONLine();
  ASSERT_TRUE(first.JSON);
  EXPECT_FALSE(reader.Closed());
  // One call sits through the whole wait. The second line's beginning came with the first chunk at
  // clock 0, so the clock now equals the time the reader allowed it.
  reader.ReadJSONLine();
  EXPECT_EQ(reader.CloseReason(), ThxRSCloseReason::UnfinishedLine);
  EXPECT_GE(source.Clock, kRSUnfinishedLineMs);
  // The reader may overshoot the limit by part of one read's wait, but by less than 200 ms.
  EXPECT_LT(source.Clock, kRSUnfinishedLineMs + 200);

  // A quiet connection with nothing begun stays open.
  TChunkSource quiet({}, true);
  ThxJSONLineReader idle(quiet, [&quiet] { return quiet.Clock; });
  for (int i = 0; i < 100; ++i) idle.ReadJSONLine();
  EXPECT_FALSE(idle.Closed());
}

ThxJSONObject Parse(const std::string& Text) { return ThxJSONObject::parse(Text); }

TEST(RemoteReaders, AreLenientAndFollowTheBooleanRule) {
  // The values are picked so that a shortcut in the reader would show. Cut to a byte, 256 would be
  // 0 and so false; cut to an integer, 0.5 would be 0 as well. The text "yes" is no number and
  // reads false. 4294967299 is 2^32 + 3, so its low 32 bits give 3.
  std::unique_ptr<ThxRSStatus> status = ThxRemoteServerData::ReadStatus(
      Parse(R"({"action":"status","pres_rowid":12,"slide_rowid":"34","black":256,"logo":"yes","clear":0.5,)"
            R"("pres_no":"4294967299","rectype":1,"permissions":7})"));
  EXPECT_EQ(status->PresRowID, 0) << "a row id sent as a number reads 0";
  EXPECT_EQ(status->SlideRowID, 34);
  EXPECT_TRUE(status->BlackScreen) << "any non-zero number is true";
  EXPECT_FALSE(status->LogoScreen);
  EXPECT_TRUE(status->ClearScreen);
  EXPECT_EQ(status->PresNo, 3) << "truncated to 32 bits";
  EXPECT_EQ(status->RecType, rsrtLive);
  EXPECT_EQ(status->Permissions, rsdpViewOnly) << "an unknown permission grants nothing";

  // A negative row id in text is kept, while text that is no number reads 0. 536870911 is
  // 0x1FFFFFFF, so the colour comes through with all its bits.
  std::unique_ptr<ThxRSSlideInfo> info = ThxRemoteServerData::ReadSlideInfo(
      Parse(R"({"rectype":0,"pres_rowid":"-5","slide_rowid":"x1","title":{"a":1},"label_bkcolor":"536870911"})"));
  EXPECT_EQ(info->PresRowID, -5);
  EXPECT_EQ(info->SlideRowID, 0);
  EXPECT_EQ(info->Title, u"{\"a\":1}") << "an object reads as its JSON text";
  EXPECT_EQ(info->LabelBKColor, 0x1FFFFFFF);
}

TEST(RemoteReaders, TheUidIsHashedAtOnceAndNamesAreCleaned) {
  // The doubled backslashes leave the escapes to the JSON parser, so the control character and the
  // line feed exist only in the parsed name. Cleaning takes both out and joins what stood around
  // them, then the 111 characters left are cut to kRSDeviceNameMax.
  std::unique_ptr<ThxRSConnectInfo> info = ThxRemoteServerData::ReadConnectMsg(
      Parse("{\"action\":\"connect\",\"uid\":\"secret\",\"device_type\":3,\"device_name\":\"Ann\\u0007's\\nphone " +
            std::string(100, 'x') + "\"}"));
  ASSERT_TRUE(info);
  // The record carries a digest of forty lower-case hexadecimal digits and never the uid's own
  // text.
  EXPECT_EQ(info->UID, u"e5e9fa1ba31ecd1ae84f75caaa474f3a663f05f4");
  EXPECT_EQ(info->DeviceType, rsdtAndriodPhone);
  EXPECT_EQ(info->DeviceName.size(), kRSDeviceNameMax);
  EXPECT_TRUE(info->DeviceName.starts_with(u"Ann'sphone x"));
  // An empty uid and an absent one both give null, so a caller has to test the result before using
  // it. An unknown device type is no reason to refuse: it reads as rsdtUnknown.
  EXPECT_EQ(ThxRemoteServerData::ReadConnectMsg(Parse(R"({"action":"connect","uid":""})")), nullptr);
  EXPECT_EQ(ThxRemoteServerData::ReadConnectMsg(Parse(R"({"action":"connect"})")), nullptr);
  EXPECT_EQ(ThxRemoteServerData::ReadConnectMsg(Parse(R"({"uid":"a","device_type":40})"))->DeviceType, rsdtUnknown);
}

TEST(RemoteReaders, NamesLoseTheBidiControlsThatWouldTurnTheTextAroundThem) {
  // With the override in front, "gnp.exe" would be displayed as "exe.png". The embeddings,
  // overrides and isolates are taken out together with the characters that end them.
  const std::u16string name = u"\u202Egnp.exe\u202C Ann \u2066x\u2069\u202A\u202B\u202D\u2067\u2068\u200F!";
  // The right-to-left mark is a letter-like mark, not an embedding: it stays.
  EXPECT_EQ(RSCleanDeviceName(name), u"gnp.exe Ann x\u200F!");
}

TEST(RemoteReaders, DigestsCompare) {
  const std::u16string a = u"e5e9fa1ba31ecd1ae84f75caaa474f3a663f05f4";
  // The copies differ in the first and in the last character only, so a comparison that skips
  // either end fails here. The 39-character prefix must not match either, while two empty texts
  // count as equal.
  std::u16string first = a, last = a;
  first[0] = u'f';
  last.back() = u'5';
  EXPECT_TRUE(RSSameDigest(a, std::u16string(a)));
  EXPECT_FALSE(RSSameDigest(a, first));
  EXPECT_FALSE(RSSameDigest(a, last));
  EXPECT_FALSE(RSSameDigest(a, a.substr(0, 39)));
  EXPECT_TRUE(RSSameDigest(u"", u""));
}

TEST(RemoteReaders, GotoNumbers) {
  // The number is the first run of digits after the name, with a space allowed before it:
  // "gotoSchedule12x4" stops at the x and gives 12. Leading zeros are decimal, so 007 is 7. A
  // number beyond 32 bits gives no value at all, not a clamped one.
  struct Case {
    const char16_t* action;
    std::optional<int32_t> number;
  } cases[] = {{u"gotoSlide3", 3}, {u"gotoSlide 3", 3}, {u"gotoSlide", std::nullopt},
               {u"gotoSchedule12x4", 12}, {u"gotoSlide99999999999", std::nullopt}, {u"gotoSlide007", 7}};
  for (const Case& c : cases) EXPECT_EQ(RSActionNumber(c.action), c.number) << Utf16ToUtf8(c.action);
}

TEST(RemoteWriters, KeyOrdersAndRawUtf8) {
  ThxRSStatus status;
  status.PresRowID = 12;
  status.ImageHash = u"h";
  // The whole text is compared, so a key that moves fails the test. Row ids, numbers and revisions
  // go out as text, as ReadStatus expects its row ids, while rectype and permissions go out as
  // numbers.
  EXPECT_EQ(RSJSONText(ThxRemoteServerData::WriteStatus(status)),
            R"({"action":"status","logo":false,"black":false,"clear":false,"rectype":0,"pres_rowid":"12",)"
            R"("slide_rowid":"0","pres_no":"0","slide_no":"0","schedulerev":"0","liverev":"0","imagehash":"h",)"
            R"("permissions":0})");
  ThxRSSlideInfo info;
  info.Title = u"Gr\u00fc\u00dfe \xD800";  // a lone surrogate is replaced, not refused
  // Neither reply below shows this 99: slideInfo has no size key, and the image reply carries 0.
  info.Size = 99;
  // The title's literal is split after \x9f because the following "e" is a hexadecimal digit and
  // would be taken into the escape. The lone surrogate comes out as U+FFFD, the three bytes EF BF
  // BD.
  EXPECT_EQ(RSJSONText(ThxRemoteServerData::WriteSlideInfo(info)),
            "{\"action\":\"slideInfo\",\"rectype\":0,\"pres_rowid\":\"0\",\"slide_rowid\":\"0\","
            "\"title\":\"Gr\xc3\xbc\xc3\x9f" "e \xef\xbf\xbd\",\"content\":\"\",\"revision\":\"0\","
            "\"label_bkcolor\":\"0\",\"label_txcolor\":\"0\"}");
  // Here the action is the last key, unlike in the other replies.
  EXPECT_EQ(RSJSONText(ThxRemoteServerData::WriteSlideInfoImageOK(info)),
            R"({"rectype":0,"pres_rowid":"0","slide_rowid":"0","revision":"0","imagehash":"","size":0,)"
            R"("action":"slideImageOK"})");
  std::unique_ptr<ThxMemoryStream> reply =
      ThxRemoteServerData::CreateReplyStream(ThxRemoteServerData::WriteCurrentSlideInfoImageOK(u"ab"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply->Memory()), size_t(reply->Size())),
            "{\"action\":\"currentImageOK\",\"imagehash\":\"ab\"}\r\n");
  // The stream is left at its end, so whoever reads it by position must rewind it first.
  EXPECT_EQ(reply->Position(), reply->Size());
}

// Copies from the start of the memory whatever the stream's position is, which matters because a
// reply stream is left at its end.
std::string Bytes(ThxMemoryStream& Stream) {
  return std::string(reinterpret_cast<const char*>(Stream.Memory()), size_t(Stream.Size()));
}

TEST(RemoteWriters, TheRowIdTableMatchesItsGoldenBytes) {
  ThxRSClientRowItems empty;
  std::unique_ptr<ThxMemoryStream> emptyReply = ThxRemoteServerData::WriteDataStream(empty);
  // The size in the JSON line counts only the bytes after its CR LF: 12 for a table without rows.
  EXPECT_EQ(Bytes(*emptyReply), std::string("{\"action\":\"ScheduleData\",\"size\":12}\r\n") + std::string(12, '\0'));

  auto live = std::make_unique<ThxRSClientRowItems>(rsrtLive);
  // Eight different bytes, so a wrong byte order or a cut revision changes the output. The slide
  // revision of -2 below does the same for the sign.
  live->SetRevision(0x0102030405060708);
  ThxRSClientRowItem* item = live->Add(10, 5);
  item->SlideList().SetRevision(9);
  item->SlideList().Add(100, 1);
  item->SlideList().Add(101, -2);
  live->Add(11, 3);
  // The table itself takes 12 bytes, a row 28 and a slide 16. Row 10 has two slides and takes 28 +
  // 32, row 11 has none and takes 28, which makes 100 in all.
  EXPECT_EQ(ThxRemoteServerData::RowIDTableSize(*live), 12 + (28 + 32) + 28);
  std::unique_ptr<ThxMemoryStream> reply = ThxRemoteServerData::WriteDataStream(*live);
  EXPECT_EQ(Bytes(*reply), test::ReadFile(test::TestData("live-table.bin")));
}

}  // namespace
}  // namespace zv
