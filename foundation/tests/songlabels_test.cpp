// Song-section label words of every language and the JSON value readers.
#include <gtest/gtest.h>

#include "HX.WebBrowser.SongSelect.DLLFuncs.h"

namespace zv {
namespace {

using SongSelectFuncs::FindLabelKind;
using SongSelectFuncs::TryGetJSONBool;
using SongSelectFuncs::TryGetJSONString;
namespace ss = SongSelectFuncs;

// Several words can match one text, and the longest wins: Introduction gives 0 where Intro alone
// gives 7, and Ending gives 4 where End gives 9. Pre-Chorus gives 1 although it also ends in
// Chorus, which is 2. A word in the middle does not count, and a text without a match gives -1.
TEST(SongLabelKinds, TheLongestWordAtEitherEndDecidesTheKind) {
  const std::pair<std::u16string, int> cases[] = {
      {u"Verse 1", 5},         {u"2 Verse", 5},        {u"CHORUS", 2},          {u"chorus 3", 2},
      {u"Pre-Chorus 2", 1},    {u"Ending", 4},         {u"End", 9},             {u"Intro", 7},
      {u"Introduction 1", 0},  {u"Introducation", 0},  {u"Koor", 2},            {u"Refræn 2", 2},
      {u"Coro", 2},            {u"합창 1", 2},          {u"Säkeistö 3", 5},      {u"SÄKEISTÖ 3", 5},
      {u"the chorus again", -1}, {u"", -1},            {u"Amazing grace", -1},  {u"Bro til refræn", 1},
  };
  for (const auto& [text, kind] : cases) EXPECT_EQ(FindLabelKind(text), kind) << std::string(text.begin(), text.end());
}

TEST(SongLabelKinds, CompareNeedsAKindOnBothSides) {
  // Koor and Chorus are words of different languages but both of kind 2, so they are equal; the
  // number is ignored.
  EXPECT_TRUE(ss::CompareLabel(u"Koor 1", u"Chorus"));
  EXPECT_TRUE(ss::CompareLabel(u"Refræn", u"Coro 2"));
  EXPECT_FALSE(ss::CompareLabel(u"Chorus", u"Pre-Chorus"));
  EXPECT_FALSE(ss::CompareLabel(u"Amen", u"Amen")) << "two texts without a kind";
}

TEST(SongLabelKinds, GetLabelAnswersTheWordAsStored) {
  // The number is dropped and the capitals come from the stored word, not from the text passed in.
  EXPECT_EQ(ss::GetLabel(u"Pre-Chorus 2"), u"Pre-Chorus");
  EXPECT_EQ(ss::GetLabel(u"verse 3"), u"Verse");
  EXPECT_EQ(ss::GetLabel(u"1 BRIDGE"), u"Bridge");
  EXPECT_EQ(ss::GetLabel(u"Amazing grace"), u"");
}

TEST(SongLabelKinds, TheMisspelledIntroductionIsMatchedAsWritten) {
  EXPECT_EQ(FindLabelKind(u"introducation 2"), 0);
  EXPECT_EQ(ss::GetLabel(u"introducation 2"), u"Introducation");
  EXPECT_EQ(ss::GetLabel(u"Introduction"), u"Introduction");
}

TEST(SongSelectJSON, ValuesByPathOfTheirOwnTypeOnly) {
  const std::string json = R"({"song":{"title":"Be thou my vision","public":true,"ccli":30639,"tags":["a","b"]}})";
  bool flag = false;
  EXPECT_TRUE(TryGetJSONBool(json, "song.public", flag));
  // The flag started as false, so true must have come from the JSON.
  EXPECT_TRUE(flag);
  EXPECT_FALSE(TryGetJSONBool(json, "song.ccli", flag)) << "a number is no Boolean";
  EXPECT_FALSE(TryGetJSONBool(json, "song.missing", flag));
  std::u16string text = u"old";
  EXPECT_TRUE(TryGetJSONString(json, "song.title", text));
  EXPECT_EQ(text, u"Be thou my vision");
  // Unlike the Boolean reader, the string reader also accepts a number and gives its digits.
  EXPECT_TRUE(TryGetJSONString(json, "song.ccli", text));
  EXPECT_EQ(text, u"30639");
  // A number in the path picks an array item, counted from 0.
  EXPECT_TRUE(TryGetJSONString(json, "song.tags.1", text));
  EXPECT_EQ(text, u"b");
  text = u"old";
  // The array has two items, so index 2 is past its end.
  EXPECT_FALSE(TryGetJSONString(json, "song.tags.2", text));
  EXPECT_EQ(text, u"") << "emptied first";
  EXPECT_FALSE(TryGetJSONString(json, "song", text)) << "an object is no text";
  EXPECT_FALSE(TryGetJSONString("not json", "song", text));
  EXPECT_FALSE(TryGetJSONString("[1,2]", "0", text)) << "only an object is read";
  // In the raw string the backslash and x reach the parser as they stand, and JSON has no such
  // escape.
  EXPECT_FALSE(TryGetJSONString(R"({"a":"\xff"})", "a", text)) << "broken JSON is no value";
}

TEST(SongSelectJSON, ArrayItemsByIndexInThePath) {
  const std::string json = R"({"items":[{"title":"Amazing Grace","n":2.5},{"title":"Holy"}],"count":2})";
  std::u16string text;
  EXPECT_TRUE(TryGetJSONString(json, "items.0.title", text));
  EXPECT_EQ(text, u"Amazing Grace");
  EXPECT_TRUE(TryGetJSONString(json, "items.1.title", text));
  EXPECT_EQ(text, u"Holy");
  EXPECT_TRUE(TryGetJSONString(json, "items.0.n", text));
  EXPECT_EQ(text, u"2.5");
  // Inside an array a path part must be a valid index, so neither a letter nor a negative number
  // finds an item.
  EXPECT_FALSE(TryGetJSONString(json, "items.x.title", text));
  EXPECT_FALSE(TryGetJSONString(json, "items.-1.title", text));
  EXPECT_FALSE(TryGetJSONString(json, "count.0", text)) << "a number has no items";
  // The flag starts as true here so that a reader which reset it on failure would be noticed. The
  // string reader behaves differently and empties its result.
  bool flag = true;
  EXPECT_FALSE(TryGetJSONBool(json, "count", flag));
  EXPECT_TRUE(flag) << "left as it was";
}

}  // namespace
}  // namespace zv
