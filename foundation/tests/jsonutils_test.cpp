/*
 * Checks the JSON helpers for reading typed values, replacing a string and joining an array. The
 * readers share one constant sample, so those tests don't depend on their order; the test that
 * writes builds its own objects. A wrong type or an absent key is expected to give an empty text,
 * 0, false or a null pointer, not an exception.
 */
#include <gtest/gtest.h>

#include "HX.JSONUtils.h"

namespace zv {
namespace {

// "big" is 2^32 + 7, so its low 32 bits are 7; "b256" is 0x100, whose low byte is 0.
const ThxJSONObject kSample = ThxJSONObject::parse(R"({
  "title": "Amazing Grace", "count": 7, "big": 4294967303, "frac": -2.9, "obj": {"a": 1, "b": "x"},
  "b1": 1, "b256": 256, "yes": true, "no": false, "names": ["a", "b", "c", "d", "e"], "mixed": ["a", 2, true],
  "nothing": null
})");

TEST(JSON, StringsAndObjectTexts) {
  EXPECT_EQ(JSONGetString(kSample, u"title"), u"Amazing Grace");
  EXPECT_EQ(JSONGetString(kSample, u"obj"), u"{\"a\":1,\"b\":\"x\"}");
  // A number, an array, an absent key and a null all read as empty text; an object reads as its
  // compact JSON.
  for (const char16_t* name : {u"count", u"names", u"missing", u"nothing"}) EXPECT_EQ(JSONGetString(kSample, name), u"");
  EXPECT_EQ(JSONGetString(ThxJSONObject::array(), u"title"), u"");
}

TEST(JSON, SetStringReplacesAndMovesThePairToTheEnd) {
  ThxJSONObject obj = ThxJSONObject::parse(R"({"a": 1, "b": 2})");
  JSONSetString(obj, u"a", u"\u00FC");
  EXPECT_EQ(obj.dump(), "{\"b\":2,\"a\":\"\u00FC\"}");
  // A default-constructed value holds no object yet, and setting a pair turns it into one.
  ThxJSONObject empty;
  JSONSetString(empty, u"k", u"v");
  EXPECT_EQ(empty.dump(), "{\"k\":\"v\"}");
}

TEST(JSON, IntegersAndBooleans) {
  EXPECT_EQ(JSONGetInteger(kSample, u"count"), 7);
  EXPECT_EQ(JSONGetInteger(kSample, u"big"), 7);  // low 32 bits
  EXPECT_EQ(JSONGetInteger(kSample, u"frac"), -2);
  EXPECT_EQ(JSONGetInteger(kSample, u"title"), 0);
  EXPECT_EQ(JSONGetInteger(kSample, u"missing"), 0);
  EXPECT_TRUE(JSONGetBoolean(kSample, u"b1"));
  EXPECT_FALSE(JSONGetBoolean(kSample, u"b256"));
  EXPECT_TRUE(JSONGetBoolean(kSample, u"yes"));
  EXPECT_FALSE(JSONGetBoolean(kSample, u"no"));
  EXPECT_FALSE(JSONGetBoolean(kSample, u"title"));
  EXPECT_FALSE(JSONGetBoolean(kSample, u"missing"));
}

TEST(JSON, ArraysAndJoins) {
  ASSERT_NE(JSONGetArray(kSample, u"names"), nullptr);
  EXPECT_EQ(JSONGetArray(kSample, u"names")->size(), 5u);
  EXPECT_EQ(JSONGetArray(kSample, u"title"), nullptr);
  EXPECT_EQ(JSONJoinArray(kSample, u"names", u", ", 2), u"a, b");
  // A limit of 0 or below means no limit, and one beyond the five elements stops at the end.
  EXPECT_EQ(JSONJoinArray(kSample, u"names", u"/", 0), u"a/b/c/d/e");
  EXPECT_EQ(JSONJoinArray(kSample, u"names", u"/", -1), u"a/b/c/d/e");
  EXPECT_EQ(JSONJoinArray(kSample, u"names", u"/", 9), u"a/b/c/d/e");
  EXPECT_EQ(JSONJoinArray(kSample, u"mixed", u" ", 0), u"a 2 true");
  EXPECT_EQ(JSONJoinArray(kSample, u"missing", u" ", 0), u"");
}

}  // namespace
}  // namespace zv
