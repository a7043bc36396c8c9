// The Paradox table reader over tables from the test writer, and over
// damaged bytes that must make the open fail or the value read empty.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "HX.DataSetParadox.h"
#include "HX.DateTime.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"
#include "support/paradox_writer.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::BlobDescriptor;
using test::ParadoxNumber;
using test::ParadoxWriter;
using test::PutU16;
using test::PutU32;
using test::TempDir;
using test::WriteBytes;

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

std::string Str(ThxField* f) {
  std::string s;
  f->GetData(&s);
  return s;
}

std::string Blob(ThxField* f) {
  ThxMemoryStream* m = nullptr;
  if (!f->GetData(&m) || !m) return "<none>";
  return {reinterpret_cast<const char*>(m->Memory()), static_cast<size_t>(m->Size())};
}

class ParadoxTest : public ::testing::Test {
 protected:
  std::string db() const { return dir.file("Songs.DB"); }
  std::u16string db16() const { return Utf8ToUtf16(db()); }
  TempDir dir;
};

TEST_F(ParadoxTest, RecordsAcrossBlocksAndNumberForms) {
  ParadoxWriter w({{1, 20, "Title"}, {3, 2, "Num"}, {4, 4, "Id"}, {6, 8, "Value"}, {9, 1, "Flag"}});
  for (int i = 1; i <= 8; ++i)
    w.AddRecord({Text("Song " + std::to_string(i)), ParadoxNumber<int16_t>(static_cast<int16_t>(i)),
                 ParadoxNumber<int32_t>(i * 1000), ParadoxNumber<double>(i + 0.5), {0x81}});
  WriteBytes(db(), w.Bytes());

  ThxDataSetParadox ds(db16());
  ASSERT_TRUE(ds.OpenTable());
  EXPECT_EQ(ds.RecordCount(), 8);
  ASSERT_EQ(ds.FieldCount(), 5);
  EXPECT_EQ(ds.GetField(0)->FieldName(), u"Title");
  EXPECT_EQ(ds.GetField(1)->FieldType(), dtInt);
  EXPECT_EQ(ds.GetField(2)->FieldType(), dtInt64);
  EXPECT_EQ(ds.GetField(3)->FieldType(), dtNumeric);
  EXPECT_EQ(ds.GetField(4)->FieldType(), dtBoolean);
  // Record 7 is the first record of the third block.
  ds.SetRecNo(7);
  EXPECT_EQ(Str(ds.GetField(0)), "Song 7");
  int32_t num = 0;
  int64_t id = 0;
  double value = 0;
  uint8_t flag = 0;
  EXPECT_TRUE(ds.GetField(1)->GetData(&num));
  EXPECT_TRUE(ds.GetField(2)->GetData(&id));
  EXPECT_TRUE(ds.GetField(3)->GetData(&value));
  EXPECT_TRUE(ds.GetField(4)->GetData(&flag));
  EXPECT_EQ(num, 7);
  EXPECT_EQ(id, 7000);
  EXPECT_EQ(value, 7.5);
  EXPECT_EQ(flag, 1);
  // Going back reads from the start again.
  ds.SetRecNo(2);
  EXPECT_EQ(Str(ds.GetField(0)), "Song 2");
  EXPECT_FALSE(ds.SetData(*ds.GetField(0), nullptr));
  ds.CloseTable();
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.FieldCount(), 0);
  EXPECT_EQ(ds.RecordCount(), 0);
}

TEST_F(ParadoxTest, StoredBytesDecode) {
  struct Case {
    uint8_t type, size;
    std::vector<uint8_t> bytes;
    int64_t expect;
  } cases[] = {
      {9, 1, {0x81}, 1}, {9, 1, {0x80}, 0}, {9, 1, {0x00}, 0},
      {3, 2, {0x80, 0x05}, 5}, {3, 2, {0x7F, 0xFB}, -5}, {3, 2, {0, 0}, 0},
      {4, 4, {0x80, 0, 0x30, 0x39}, 12345},
  };
  for (const auto& c : cases) {
    ParadoxWriter w({{c.type, c.size, "F"}});
    w.AddRecord({c.bytes});
    WriteBytes(db(), w.Bytes());
    ThxDataSetParadox ds(db16());
    ASSERT_TRUE(ds.OpenTable());
    EXPECT_EQ(ds.GetField(0)->AsInt64(), c.expect) << int(c.type) << " " << int(c.bytes[0]);
  }
}

TEST_F(ParadoxTest, TextInTheTablesCodePage) {
  ParadoxWriter w({{1, 10, "T"}});
  w.AddRecord({{'c', 'a', 'f', 0xE9}});
  WriteBytes(db(), w.Bytes());
  ThxDataSetParadox ds(db16());
  ds.AnsiCodePage = 1252;
  ASSERT_TRUE(ds.OpenTable());
  EXPECT_EQ(Str(ds.GetField(0)), "caf\xC3\xA9");
}

TEST_F(ParadoxTest, RichTextFieldsAreConverted) {
  ParadoxWriter w({{1, 30, "T"}});
  w.AddRecord({Text("{\\fs24 caf\\'e9}")});
  WriteBytes(db(), w.Bytes());
  ThxDataSetParadox ds(db16());
  ds.AnsiCodePage = 1252;
  ASSERT_TRUE(ds.OpenTable());
  static_cast<ThxParadoxField*>(ds.GetField(0))->RichTextFormat = true;
  EXPECT_EQ(Str(ds.GetField(0)), "{caf\\u233?}");
}

TEST_F(ParadoxTest, TimeStamps) {
  const double ms = (693594.0 + 45000.0) * 86400000.0 + 3600000.0;  // 2023-03-15 01:00 local
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ParadoxWriter w({{21, 8, "When"}});
  for (double v : {ms, 0.0, inf, nan, -ms, 1e300}) w.AddRecord({ParadoxNumber<double>(v)});
  WriteBytes(db(), w.Bytes());
  ThxDataSetParadox ds(db16());
  ASSERT_TRUE(ds.OpenTable());
  TFileTime expect{};
  TimeStampMsToSQLTime64(expect, ms);
  int64_t t = -1;
  ds.SetRecNo(1);
  ASSERT_TRUE(ds.GetField(0)->GetData(&t));
  EXPECT_EQ(t, FileTimeToInt64(expect));
  EXPECT_NE(t, 0);
  for (int rec = 2; rec <= 6; ++rec) {
    ds.SetRecNo(rec);
    t = -1;
    EXPECT_TRUE(ds.GetField(0)->GetData(&t));
    EXPECT_EQ(t, 0) << rec;
  }
}

TEST_F(ParadoxTest, MemosFromTheFieldAndTheMemoFile) {
  const size_t size = 20;
  // The ".MB" file: a single-blob block at 4096, a sub-allocated block at 8192.
  std::vector<uint8_t> mb(3 * 4096, 0);
  const std::string single = "a whole memo";
  mb[4096] = 2;
  PutU32(mb, 4096 + 3, static_cast<uint32_t>(single.size()));
  std::memcpy(mb.data() + 4096 + 9, single.data(), single.size());
  const std::string sub = "sub memo";  // 8 bytes: one 16-byte unit
  mb[8192] = 3;
  const size_t entry = 8192 + 12 + 5 * 1;
  mb[entry] = 4;  // data at 4 * 16
  mb[entry + 1] = 1;
  mb[entry + 4] = static_cast<uint8_t>(sub.size());  // 1 * 16 + 8 - 16 = 8
  std::memcpy(mb.data() + 8192 + 64, sub.data(), sub.size());
  WriteBytes(dir.file("Songs.MB"), mb);

  ParadoxWriter w({{12, size, "Memo"}, {13, size, "Bin"}});
  w.AddRecord({BlobDescriptor(size, Text("lead"), 0, 4), {}});
  w.AddRecord({BlobDescriptor(size, {}, 4096 | 0xFF, static_cast<uint32_t>(single.size())), {}});
  w.AddRecord({BlobDescriptor(size, {}, 8192 | 1, static_cast<uint32_t>(sub.size())), {}});
  w.AddRecord({BlobDescriptor(size, {}, 8192 | 1, 9), {}});  // entry length disagrees
  w.AddRecord({BlobDescriptor(size, {}, 4096 | 0xFF, 11), {}});  // block length disagrees
  w.AddRecord({{}, BlobDescriptor(size, {}, 4096 | 0xFF, static_cast<uint32_t>(single.size()))});
  w.AddRecord({BlobDescriptor(size, Text("leadpart"), 0, 500), {}});  // longer than the part: the part
  WriteBytes(db(), w.Bytes());

  ThxDataSetParadox ds(db16());
  ASSERT_TRUE(ds.OpenTable());
  ThxField* memo = ds.GetField(0);
  // A blob in the field's leading part is as long as its descriptor says,
  // without the padding; the last record's descriptor is all zero: empty.
  const std::string expect[] = {"lead", single, sub, "", "", "", "leadpart" + std::string(size - 10 - 8, '\0')};
  for (int rec = 1; rec <= 7; ++rec) {
    ds.SetRecNo(rec);
    EXPECT_EQ(Blob(memo), expect[rec - 1]) << rec;
  }
  ds.SetRecNo(6);
  EXPECT_EQ(Blob(ds.GetField(1)), single);
}

// Each case damages one thing of a sound table; the open must fail.
TEST_F(ParadoxTest, DamagedHeadersDoNotOpen) {
  ParadoxWriter w({{1, 10, "A"}, {3, 2, "B"}});
  w.AddRecord({Text("x"), ParadoxNumber<int16_t>(1)});
  const std::vector<uint8_t> sound = w.Bytes();
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"sound", [](std::vector<uint8_t>&) {}},
      {"record size 0", [](std::vector<uint8_t>& b) { PutU16(b, 0, 0); }},
      {"fields wider than the record", [](std::vector<uint8_t>& b) { PutU16(b, 0, 11); }},
      {"field wider than the block", [](std::vector<uint8_t>& b) { b[89] = 255; PutU16(b, 0, 2000); }},
      {"header shorter than its field table", [](std::vector<uint8_t>& b) { PutU16(b, 2, 390); }},
      {"header longer than the file", [](std::vector<uint8_t>& b) { PutU16(b, 2, 60000); }},
      {"field count beyond the header", [](std::vector<uint8_t>& b) { PutU16(b, 33, 400); }},
      {"name without its end", [](std::vector<uint8_t>& b) {
         for (size_t i = 397; i < 2048; ++i) b[i] = 'n';
       }},
      {"16 KiB blocks", [](std::vector<uint8_t>& b) { b[5] = 16; }},
      {"no block size", [](std::vector<uint8_t>& b) { b[5] = 0; }},
      {"encrypted", [](std::vector<uint8_t>& b) { PutU32(b, 37, 0x1234); }},
      {"encrypted newer file", [](std::vector<uint8_t>& b) {
         b[57] = 5;
         for (int i = 0; i < 4; ++i) b[120 + i] = b[88 + i];
         PutU32(b, 92, 1);
       }},
      {"short file", [](std::vector<uint8_t>& b) { b.resize(600); }},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> b = sound;
    c.damage(b);
    WriteBytes(db(), b);
    ThxDataSetParadox ds(db16());
    EXPECT_EQ(ds.OpenTable(), std::string(c.what) == "sound") << c.what;
    if (!ds.Active()) EXPECT_EQ(ds.FieldCount(), 0) << c.what;
  }
  ThxDataSetParadox missing(Utf8ToUtf16(dir.file("none.DB")));
  EXPECT_FALSE(missing.OpenTable());
}

// Blocks and blob descriptors that point past the files read empty.
TEST_F(ParadoxTest, DamagedBlocksAndBlobsReadEmpty) {
  const size_t size = 20;
  std::vector<uint8_t> mb(3900, 0);
  mb[0] = 3;
  mb[12 + 5 * 2] = 250;  // data offset beyond the file
  mb[12 + 5 * 2 + 1] = 1;
  mb[12 + 5 * 2 + 4] = 4;
  WriteBytes(dir.file("Songs.MB"), mb);
  ParadoxWriter w({{1, 4, "T"}, {12, size, "M"}});
  w.AddRecord({Text("ok"), BlobDescriptor(size, {}, 0x7FFFFF00u | 0xFF, 100)});  // single block past the end
  w.AddRecord({Text("ok"), BlobDescriptor(size, {}, 0x100000u | 3, 4)});          // sub block past the end
  w.AddRecord({Text("ok"), BlobDescriptor(size, {}, 0 | 2, 4)});                   // entry data past the end
  w.AddRecord({Text("ok"), BlobDescriptor(size, {}, 0xFF, 0xFFFFFFF0u)});          // length past the end
  std::vector<uint8_t> b = w.Bytes();
  const size_t header = 2048;
  // The second block's added size claims far more records than the block
  // holds: it counts as full (42 records).
  PutU16(b, header + 1024 + 4, 0x7FFF);
  // Two more blocks counted by the header than the file holds.
  PutU16(b, 12, 4);
  PutU32(b, 6, 100);
  WriteBytes(db(), b);

  ThxDataSetParadox ds(db16());
  ASSERT_TRUE(ds.OpenTable());
  for (int rec = 1; rec <= 3; ++rec) {
    ds.SetRecNo(rec);
    EXPECT_EQ(Str(ds.GetField(0)), "ok");
    EXPECT_EQ(Blob(ds.GetField(1)), "") << rec;
  }
  ds.SetRecNo(4);
  EXPECT_EQ(Blob(ds.GetField(1)), "");
  // Records past the last block the file holds have no value.
  for (int rec : {46, 100}) {
    ds.SetRecNo(rec);
    EXPECT_TRUE(ds.GetField(0)->IsNull()) << rec;
  }
}

TEST_F(ParadoxTest, ChangingTheTableNameCloses) {
  ParadoxWriter w({{1, 4, "T"}});
  w.AddRecord({Text("a")});
  WriteBytes(db(), w.Bytes());
  ThxDataSetParadox ds;
  EXPECT_FALSE(ds.OpenTable());
  ds.SetTableName(db16());
  ds.SetActive(true);
  EXPECT_TRUE(ds.Active());
  EXPECT_EQ(ds.RecNo(), 1);
  ds.SetTableName(u"other.DB");
  EXPECT_FALSE(ds.Active());
}

// A table naming one field twice ("Id" as a long integer, "ID" as a number,
// as older libraries hold it): the second type once overwrote the first
// field's, and reading it wrote 8 bytes into a 4-byte value. It does not open.
TEST_F(ParadoxTest, ATableWithARepeatedFieldNameDoesNotOpen) {
  ThxDataSetParadox ds(Utf8ToUtf16(test::TestData("duplicate-field-names.DB")));
  EXPECT_FALSE(ds.OpenTable());
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.FieldCount(), 0);

  // The same table with distinct names opens and reads both values.
  ParadoxWriter w({{4, 4, "Id"}, {6, 8, "Value"}});
  w.AddRecord({ParadoxNumber<int32_t>(7), ParadoxNumber<double>(7.0)});
  WriteBytes(db(), w.Bytes());
  ThxDataSetParadox distinct(db16());
  ASSERT_TRUE(distinct.OpenTable());
  int64_t id = 0;
  double value = 0;
  EXPECT_TRUE(distinct.GetField(0)->GetData(&id));
  EXPECT_TRUE(distinct.GetField(1)->GetData(&value));
  EXPECT_EQ(id, 7);
  EXPECT_EQ(value, 7.0);
}

}  // namespace
}  // namespace zv
