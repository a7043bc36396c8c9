// The normal forms of a search text and the in-memory matching.
#include <gtest/gtest.h>

#include <atomic>

#include "HX.SearchUtils.h"
#include "HX.Thread.h"

namespace zv {
namespace {

std::vector<std::u16string> Patterns(const std::u16string& text) {
  ThxSearchData search(text, 255);
  return search.SearchList ? *search.SearchList : std::vector<std::u16string>{u"<none>"};
}

// Flattens the phrases of all quoted groups into one list, so the group borders are lost here; the
// Prev links that hold them have their own test.
std::vector<std::u16string> PhraseWords(const std::u16string& text) {
  ThxSearchData search(text, 255);
  std::vector<std::u16string> words;
  for (const auto& p : search.Phrases) words.push_back(p->Word);
  return words;
}

using Texts = std::vector<std::u16string>;

TEST(SearchData, PlainPaddedText) {
  // Each punctuation mark becomes one space and runs are not collapsed: the two inner spaces stay,
  // and the end has two, one from "!" and one from the padding.
  EXPECT_EQ(ThxSearchData::TextToPlainPaddedText(u"Amazing  Grace!"), u" Amazing  Grace  ");
  // Apostrophes are dropped, not turned into spaces, so "Don't" stays one word; the next line
  // holds the same for U+2019 and U+02BC.
  EXPECT_EQ(ThxSearchData::TextToPlainPaddedText(u"Don't stop"), u" Dont stop ");
  EXPECT_EQ(ThxSearchData::TextToPlainPaddedText(u"It\u2019s \u00c9t\u00e9\u02bc 42"), u" Its \u00c9t\u00e9 42 ");
  EXPECT_EQ(ThxSearchData::TextToPlainPaddedText(u""), u"  ");
  EXPECT_EQ(ThxSearchData::TextToPlainPaddedText(u"a\r\nb"), u" a  b ");
}

// The last word may still be in typing, so it gets a trailing % unless a space, comma or closing
// quote ends it. A * counts only at the edge of a word; inside, as in "gr*ce", it stays literal.
// Equal patterns are kept once, but "grace, grace" gives two, since the open one differs.
TEST(SearchData, LikePatterns) {
  struct Case {
    const char16_t* text;
    Texts patterns;
  };
  const Case cases[] = {
      {u"amazing grac", {u"amazing", u"grac%"}},
      {u"Amazing Grace ", {u"amazing", u"grace"}},
      {u"*race", {u"%race%"}},
      {u"gr*ce", {u"gr*ce%"}},
      {u"50%off", {u"50\\%off%"}},
      {u"grac* amaz", {u"grac%", u"amaz%"}},
      {u"grac*", {u"grac%"}},
      {u"don't", {u"dont%"}},
      {u"don\u2019t stop", {u"dont", u"stop%"}},
      {u"grace grace grace ", {u"grace"}},
      {u"grace, grace", {u"grace", u"grace%"}},
      {u"\"amazing grace\"", {u"amazing", u"grace"}},
      {u"*", {}},
      {u"  ,, ", {}},
      {u"", {u"<none>"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Patterns(c.text), c.patterns) << Utf16ToUtf8(c.text);
}

// The spaces in a phrase word are its word borders: a * removes the one on its side, and a quote
// left open leaves the last word without its closing space. Words outside quotes give no phrase.
TEST(SearchData, PaddedPhrases) {
  struct Case {
    const char16_t* text;
    Texts phrases;
  };
  const Case cases[] = {
      {u"amazing grace", {}},
      {u"\"Amazing Grace\"", {u" amazing ", u" grace "}},
      {u"\"amazing gr", {u" amazing ", u" gr"}},
      {u"\"*race\"", {u"race "}},
      {u"\"gra* a\"", {u" gra", u" a "}},
      {u"\"*ace*\"", {u"ace"}},
      {u"\"gr*ce\"", {u" gr*ce "}},
      {u"\"don't\"", {u" dont "}},
      {u"x \"a b\" y \"c\"", {u" a ", u" b ", u" c "}},
      {u"\"\"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PhraseWords(c.text), c.phrases) << Utf16ToUtf8(c.text);
}

TEST(SearchData, PhrasesOfAGroupArePrevLinked) {
  ThxSearchData search(u"\"a b\" \"c\"", 255);
  ASSERT_EQ(search.Phrases.size(), 3u);
  EXPECT_EQ(search.Phrases[0]->Prev, nullptr);
  // Only a word inside the same quotes links back, so "b" points to "a" while "c" starts a new
  // group with null.
  EXPECT_EQ(search.Phrases[1]->Prev, search.Phrases[0].get());
  EXPECT_EQ(search.Phrases[2]->Prev, nullptr);
  for (const auto& p : search.Phrases) EXPECT_TRUE(p->Valid);
  EXPECT_EQ(search.SearchText, u"\"a b\" \"c\"");
  EXPECT_EQ(search.SearchFlag, 255);
}

// Words of one group must follow each other directly, while separate groups may occur in any
// order. Without quotes there is no phrase to refuse the text, so "grace" matches "anything".
TEST(SearchData, PhraseMatching) {
  struct Case {
    const char16_t* search;
    const char16_t* text;
    bool match;
  };
  const Case cases[] = {
      {u"\"amazing grace\"", u"Amazing grace, how sweet", true},
      {u"\"amazing grace\"", u"Amazing, grace!", true},
      {u"\"grace amazing\"", u"amazing grace", false},
      {u"\"amazing grace\"", u"amazing wonderful grace", false},
      {u"\"amazing grace\"", u"amazingly graceful", false},
      {u"\"amazing gr", u"amazing grace", true},
      {u"\"amazing gr", u"amazing agrace", false},
      {u"\"amaz* grace\"", u"amazingly grace", true},
      {u"\"amazing *race\"", u"amazing grace", true},
      {u"\"amazing *race\"", u"amazing grace race", true},
      {u"\"sweet\" \"amazing\"", u"amazing grace how sweet", true},
      {u"\"sweet the\"", u"how sweet the sound", true},
      {u"\"don't\"", u"I don\u2019t know", true},
      {u"\"grace\"", u"", false},
      // The group's first word also occurs earlier without the rest after it.
      {u"\"amazing grace\"", u"How amazing, amazing grace", true},
      {u"\"amazing grace\"", u"amazing x grace amazing grace", true},
      {u"\"a b c\"", u"a b x a b c", true},
      {u"\"amazing grace\"", u"amazing x grace amazing", false},
      {u"\"sweet\" \"amazing gr", u"amazing love amazing grace how sweet", true},
      {u"grace", u"anything", true},
  };
  for (const Case& c : cases) {
    ThxSearchData search(c.search, 255);
    EXPECT_EQ(TextMatchesSearch(c.text, search, nullptr), c.match)
        << Utf16ToUtf8(c.search) << " in " << Utf16ToUtf8(c.text);
  }
}

// Patterns must be found in their order. After a refused hit the scan must not skip the whole hit:
// in "banana split" the first "ana" starts at 1 and is followed by "n", the accepted one starts at
// 3, inside it.
TEST(SearchData, PatternMatchingInMemory) {
  struct Case {
    const char16_t* search;
    const char16_t* text;
    bool match;
  };
  const Case cases[] = {
      {u"amazing grace", u"amazing grace", true},
      {u"amazing grace", u"grace amazing", false},
      {u"amazing", u"oh amazing", true},  // a whole word whose hit ends the text
      {u"amazing ", u"amazingly", false},
      {u"gra", u"amazing grace", true},
      {u"gra", u"agrace", false},
      {u"*race", u"agraceful", true},
      {u"*race ", u"agrace x", true},
      {u"*race ", u"aracex", false},
      {u"grace ", u"x grace", true},
      {u"grace ", u"x graces grace", true},
      // A hit that is refused may overlap the one that is accepted.
      {u"*ana split", u"banana split", true},
      {u"*aa ", u"aaa", true},
      {u"*ana split", u"bananas split", false},
      // A literal "%" (kept escaped for LIKE) is a literal here too.
      {u"50%off", u"save 50%off now", true},
      {u"50%off", u"save 50xoff now", false},
      {u"50%, x", u"only 50% x", true},
  };
  for (const Case& c : cases) {
    ThxSearchData search(c.search, 255);
    EXPECT_EQ(search.SearchListExists(c.text, nullptr), c.match)
        << Utf16ToUtf8(c.search) << " in " << Utf16ToUtf8(c.text);
  }
}

class IdleThread : public ThxThread {
 public:
  IdleThread() : ThxThread(true) {}
  void Execute() override {}
};

TEST(SearchData, AnAbortingThreadStopsTheMatching) {
  auto* thread = new IdleThread;
  ThxSearchData search(u"\"amazing\" grace", 255);
  EXPECT_TRUE(search.SearchListExists(u"amazing grace", thread));
  // PhrasesExists takes text that is already padded, while TextMatchesSearch takes it raw.
  EXPECT_TRUE(search.PhrasesExists(u" amazing grace ", thread));
  thread->SetAbortThread(true);
  // The same calls succeeded above, so false comes from the flag alone; a caller cannot tell an
  // abort from a miss by the result.
  EXPECT_FALSE(search.SearchListExists(u"amazing grace", thread));
  EXPECT_FALSE(search.PhrasesExists(u" amazing grace ", thread));
  EXPECT_FALSE(TextMatchesSearch(u"amazing grace", search, thread));
  thread->Destroy();
}

TEST(SearchData, TableFieldNames) {
  EXPECT_EQ(SplitTableField(u"song.title"), u"title");
  EXPECT_EQ(SplitTableField(u"title"), u"title");
  // Only the part between the first two dots counts.
  EXPECT_EQ(SplitTableField(u"a.b.c"), u"b");
  // The result is an ordering of the field names alone, without regard to case or table.
  EXPECT_EQ(SameTableName(u"song.title", u"SONG.TITLE"), 0);
  EXPECT_EQ(SameTableName(u"song.title", u"media.Title"), 0);
  EXPECT_EQ(SameTableName(u"song.title", u"title"), 0);
  EXPECT_LT(SameTableName(u"song.author", u"song.title"), 0);
  EXPECT_GT(SameTableName(u"title", u"author"), 0);
}

TEST(SearchData, MediaTypeLists) {
  using List = std::vector<int64_t>;
  EXPECT_EQ(ParseMediaTypeList(u"(1,2,5)"), (List{1, 2, 5}));
  EXPECT_EQ(ParseMediaTypeList(u" ( 1 , 2 ) "), (List{1, 2}));
  EXPECT_EQ(ParseMediaTypeList(u"3"), (List{3}));
  EXPECT_EQ(ParseMediaTypeList(u"()"), List{});
  EXPECT_EQ(ParseMediaTypeList(u"(-1)"), (List{-1}));
  // Bad input throws instead of giving the part read so far; the last text has twenty digits, too
  // many for int64_t.
  for (const char16_t* bad : {u"(1", u"1)", u"1;2", u"(1,)", u"(,1)", u"1 2", u"(1) OR 1=1", u"abc", u"(1,2)) --",
                              u"0x10", u"1e3", u"(99999999999999999999)"})
    EXPECT_THROW(ParseMediaTypeList(bad), EInvalidMediaTypeList) << Utf16ToUtf8(bad);
}

}  // namespace
}  // namespace zv
