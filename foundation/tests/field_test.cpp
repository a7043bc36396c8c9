/*
 * Checks ThxPropertyValue, which has a fixed field type but can be read and written through
 * accessors of other types. Most tests create a value with Val, write it through one accessor and
 * read it through another, which pins what is cut, rounded, refused or replaced by a default.
 * Further cases cover comparing and hashing variants, and objects such as lists, streams and
 * bitmaps that a value holds.
 */
#include <gtest/gtest.h>


#include "HX.DateTime.h"
#include "HX.Hash.h"
#include "HX.IntLists.h"
#include "HX.IntLists.h"
#include "HX.PropertySet.h"
#include "HX.Streams.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using TzGuard = test::ScopedTimeZone;

std::unique_ptr<ThxPropertyValue> Val(ThxFieldType t) { return std::make_unique<ThxPropertyValue>(t); }

TEST(Field, IntegerWidthsAndTruncation) {
  auto i64 = Val(dtInt64);
  // Only the low 32 bits survive a narrow read: 2^32 + 5 gives 5. In the 32-bit field below, 2^40
  // has no low bits set and becomes 0.
  i64->SetAsInt64((int64_t(1) << 32) + 5);
  EXPECT_EQ(i64->AsInteger(), 5);
  auto i32 = Val(dtInt);
  i32->SetAsInt64(int64_t(1) << 40);
  EXPECT_EQ(i32->AsInteger(), 0);
  auto num = Val(dtNumeric);
  // Reading as integer cuts toward zero, while reading as byte rounds to the nearest, with halves
  // going to the even number, and keeps the low 8 bits. So 2.5 gives 2 and 3.5 gives 4, and -3.9
  // becomes -4, which is 252 as a byte.
  struct Case {
    double v;
    int integer;
    int byte;
  } cases[] = {{2.5, 2, 2}, {3.5, 3, 4}, {3.9, 3, 4}, {-3.9, -3, 252}};
  for (const auto& c : cases) {
    num->SetAsDouble(c.v);
    EXPECT_EQ(num->AsInteger(), c.integer) << c.v;
    EXPECT_EQ(num->AsByte(), c.byte) << c.v;
  }
}

TEST(Field, BooleansAndBytes) {
  auto b = Val(dtByte);
  b->SetAsByte(7);
  EXPECT_TRUE(b->AsBoolean());
  b->SetAsBoolean(true);
  EXPECT_EQ(b->AsByte(), 1);
  auto flag = Val(dtBoolean);
  // The low byte of 256 is zero, so a conversion that looked at one byte only would read False.
  flag->SetAsInteger(256);
  EXPECT_TRUE(flag->AsBoolean());
  EXPECT_EQ(flag->AsString(), u"True");
  auto text = Val(dtStr);
  text->SetAsBoolean(false);
  EXPECT_EQ(text->AsString(), u"False");
  text->SetAsString(u"true");
  EXPECT_TRUE(text->AsBoolean());
  // An unknown word reads as False and does not raise.
  text->SetAsString(u"yes");
  EXPECT_FALSE(text->AsBoolean());
}

TEST(Field, TextConversions) {
  auto i = Val(dtInt);
  i->SetAsInteger(42);
  EXPECT_THROW(i->SetAsString(u"abc"), EConvertError);
  EXPECT_EQ(i->AsInteger(), 42) << "a failed parse leaves the value";
  i->SetAsString(u"0x1F");
  EXPECT_EQ(i->AsInteger(), 31);
  // Texts out of the 32-bit range are refused, not cut to their low half.
  for (const char16_t* big : {u"4294967296", u"2147483648", u"-2147483649", u"$100000000"}) {
    EXPECT_THROW(i->SetAsString(big), EConvertError) << Utf16ToUtf8(big);
    // The variant route must refuse the same texts as the direct one.
    EXPECT_THROW(i->SetAsVariant(ThxVariant::Text(big)), EConvertError) << Utf16ToUtf8(big);
  }
  EXPECT_EQ(i->AsInteger(), 31);
  struct Edge {
    const char16_t* text;
    int32_t value;
  } edges[] = {{u"2147483647", 2147483647}, {u"-2147483648", -2147483647 - 1}, {u"$FFFFFFFF", -1}};
  // Hex texts give a bit pattern: $FFFFFFFF fits in 32 bits and means -1, whereas $100000000 above
  // needs 33 bits and is refused.
  for (const Edge& e : edges) {
    i->SetAsString(e.text);
    EXPECT_EQ(i->AsInteger(), e.value) << Utf16ToUtf8(e.text);
  }
  auto big_text = Val(dtStr);
  big_text->SetAsString(u"4294967297");
  // The text is 2^32 + 1, so cutting it to the low half would have given 1.
  EXPECT_EQ(big_text->AsInteger(), 0) << "no 32-bit number";
  EXPECT_EQ(big_text->AsInt64(), 4294967297);
  auto s = Val(dtStr);
  s->SetAsString(u"1,5");
  EXPECT_DOUBLE_EQ(s->AsDouble(), 1.5) << "the comma fallback";
  s->SetAsString(u"2.25");
  EXPECT_DOUBLE_EQ(s->AsDouble(), 2.25);
  s->SetAsString(u"nonsense");
  // A text field accepts anything and reads as 0 when it holds no number; the numeric field below
  // refuses such a text when it is written.
  EXPECT_DOUBLE_EQ(s->AsDouble(), 0);
  auto n = Val(dtNumeric);
  n->SetAsString(u"0.1");
  EXPECT_EQ(n->AsString(), u"0.1");
  EXPECT_THROW(n->SetAsString(u"x"), EConvertError);
}

TEST(Field, BlobAsText) {
  auto blob = Val(dtBlob);
  ThxMemoryStream* s = blob->GetBlobStream();
  ASSERT_NE(s, nullptr);
  s->WriteBuffer("ab\0cd", 5);
  // Five bytes are stored, but the text ends at the zero byte.
  EXPECT_EQ(blob->AsString(), u"ab");
  s->SetSize(0);
  s->WriteBuffer("\xE9", 1);  // é in Windows-1252, not UTF-8
  EXPECT_EQ(blob->AsString(), u"\u00e9");
  EXPECT_EQ(blob->GetBlobStream(), s);
  // Writing one byte had moved the position to 1; by now it is back at the start.
  EXPECT_EQ(s->Position(), 0);
  blob->SetAsString(u"\u00e9");
  // The letter takes two bytes in UTF-8. A byte-order mark would add three and make the size 5.
  EXPECT_EQ(s->Size(), 2) << "UTF-8, no byte-order mark";
}

TEST(Field, DBStringLiterals) {
  auto s = Val(dtStr);
  // A value that was never set gives the bare word null, without quotes.
  EXPECT_EQ(s->AsDBString(), u"null");
  s->SetAsString(u"O'Brien");
  // The quote inside the text is doubled, so it does not end the literal.
  EXPECT_EQ(s->AsDBString(), u"'O''Brien'");
  auto b = Val(dtBoolean);
  b->SetAsBoolean(true);
  EXPECT_EQ(b->AsDBString(), u"'1'");
  auto dt = Val(dtDateTime);
  dt->SetAsSQLTime(133000000000000000);
  // A time is written as its tick count and not as a readable date.
  EXPECT_EQ(dt->AsDBString(), u"'133000000000000000'");
}

TEST(Field, DateTimeZones) {
  TzGuard tz("Europe/Berlin");
  const TDateTime summer = EncodeDateSafe(2026, 7, 1) + EncodeTimeSafe(12, 0, 0, 0);
  auto dt = Val(dtDateTime);
  dt->SetAsDateTime(summer);
  EXPECT_NEAR(dt->AsDateTime(), summer, 1e-9);
  EXPECT_NEAR((summer - dt->AsDateTimeUTC()) * 24, 2.0, 1e-6) << "CEST is UTC+2";
  auto raw = Val(dtInt64);
  raw->SetAsDateTime(summer);
  // An integer field has no zone shift, so its local and UTC readings agree.
  EXPECT_NEAR(raw->AsDateTime(), raw->AsDateTimeUTC(), 1e-9);
  auto other = Val(dtStr);
  other->SetAsDateTime(summer);
  EXPECT_FALSE(other->Modified()) << "date setters leave other types unmarked";
  other->SetAsInteger(1);
  EXPECT_TRUE(other->Modified());
}

TEST(Field, ObjectsAreMadeOnceAndOnlyForTheirType) {
  auto list = Val(dtInt32a);
  ThxInt32List* l = list->GetInt32List();
  ASSERT_NE(l, nullptr);
  // The same pointer comes back, so what was put into the list earlier is still there.
  EXPECT_EQ(list->GetInt32List(), l);
  // The wrong field type gives null and does not raise, so callers have to test the result.
  EXPECT_EQ(Val(dtStr)->GetInt32List(), nullptr);
  EXPECT_EQ(Val(dtStr)->GetBlobStream(), nullptr);
  EXPECT_EQ(Val(dtInt)->GetBitmap(), nullptr);
}

TEST(Field, StringLists) {
  auto s = Val(dtStr);
  s->SetAsString(u"a,\"b,c\",d e");
  // The quoted part keeps its comma and the space in the last one does not split it, which leaves
  // three entries.
  EXPECT_EQ(s->CreateStringList(), (ThxStringList{u"a", u"b,c", u"d e"}));
  s->SetUsingStringList({u"x", u"y"});
  // Writing a list is not the reverse of reading one: entries become lines, each ending in CR LF,
  // the last one included.
  EXPECT_EQ(s->AsString(), u"x\r\ny\r\n");
}

TEST(Field, VariantsCompareAndConvert) {
  EXPECT_TRUE(ThxVariant::Int(5) == ThxVariant::Double(5.0));
  EXPECT_TRUE(ThxVariant::Text(u"5") == ThxVariant::Int(5));
  EXPECT_FALSE(ThxVariant::Text(u"x") == ThxVariant::Int(5));
  // Null is not taken for zero when variants are compared.
  EXPECT_FALSE(ThxVariant::Null() == ThxVariant::Int(0));
  auto v = Val(dtInt);
  v->SetAsVariant(ThxVariant::Text(u"12"));
  EXPECT_EQ(v->AsInteger(), 12);
  v->SetAsVariant(ThxVariant::Null());
  EXPECT_TRUE(v->IsNull());
  uint32_t a = FNV1aInit(), b = FNV1aInit();
  FNV1aVariant(ThxVariant::Null(), a);
  FNV1aVariant(ThxVariant::Text(u""), b);
  // Null and the empty text hash alike, so the hash cannot tell these two apart.
  EXPECT_EQ(a, b);
}

TEST(Field, ImagesKeepTheirBytesUntilCodecsAreRegistered) {
  auto img = Val(dtPNG);
  const uint8_t png_sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0};
  ASSERT_TRUE(img->GetBitmap()->LoadFromBytes(png_sig, sizeof png_sig));
  EXPECT_EQ(img->ImageExtension(), u".png");
  // The ten bytes come back in the same number under their own extension. Another format would
  // need converting, so it raises.
  EXPECT_EQ(img->GetBitmap()->SaveToBytes(u".png").size(), sizeof png_sig);
  EXPECT_THROW(img->GetBitmap()->SaveToBytes(u".jpg"), Exception);
  const uint8_t junk[] = {1, 2, 3};
  EXPECT_FALSE(Val(dtJPEG)->GetBitmap()->LoadFromBytes(junk, 3));
}

}  // namespace
}  // namespace zv
