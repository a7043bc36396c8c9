/*
 * Checks how a paragraph of a song is recognised as a label and which table entry it gets. The
 * parser draws on two pieces of global state, the table behind LabelInfos() and the registered
 * kind functions, which tell it when words of different languages mean the same label. The fixture
 * installs both before each test and clears both afterwards. The last test runs without the
 * functions and checks the exception that asks for them.
 */
#include <gtest/gtest.h>

#include "HX.Strings.h"
#include "ZV.SongLabels.h"

namespace zv::test {
namespace {

// A small label-word table standing in for the libraries layer's: words of
// one kind per row, matched at the start or the end of a text.
const std::vector<std::vector<std::u16string>> kKinds = {{u"Chorus", u"Koor", u"Coro"},
                                                         {u"Pre-Chorus"},
                                                         {u"Verse", u"Vers"},
                                                         {u"Bridge"},
                                                         {u"Slide"},
                                                         {u"Interlude"}};

// Gives the row of the longest word found at either end of the text, or -1 with the word left
// untouched. Length decides because words contain each other: "Pre-Chorus" also ends in "Chorus",
// but its 10 characters beat 6, so it gets row 1 and not row 0.
int KindOf(const std::u16string& text, std::u16string* word) {
  size_t best = 0;
  int kind = -1;
  for (size_t k = 0; k < kKinds.size(); ++k)
    for (const std::u16string& w : kKinds[k]) {
      // The second condition also protects the subtraction below, which would wrap around for a
      // text shorter than the word.
      if (w.size() <= best || text.size() < w.size()) continue;
      if (FoldCase(text.substr(0, w.size())) == FoldCase(w) ||
          FoldCase(text.substr(text.size() - w.size())) == FoldCase(w)) {
        best = w.size();
        kind = static_cast<int>(k);
        if (word) *word = w;
      }
    }
  return kind;
}

class LabelParseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLabelKindFunctions({[](const std::u16string& a, const std::u16string& b) {
                                  const int ka = KindOf(a, nullptr);
                                  // Without the test for ka >= 0, two texts of no known kind would
                                  // both give -1 and pass as the same kind.
                                  return ka >= 0 && ka == KindOf(b, nullptr);
                                },
                                [](const std::u16string& a) {
                                  std::u16string word;
                                  KindOf(a, &word);
                                  return word;
                                }});
    // The colours differ from entry to entry, so a colour found in a result tells which entry it
    // came from.
    TzvLabelInfos table;
    table.AddLabelInfo(u"Verse", 10, 11, 12, 13, u"86");
    table.AddLabelInfo(u"Chorus", 20, 21, 22, 23, u"67");
    table.AddLabelInfo(u"Pre-Chorus", 30, 31, 32, 33, u"82");
    table.AddLabelInfo(u"<scripture>", 140, 1, 2, 3, u"83");
    table.AddLabelInfo(u"<other>", 40, 41, 42, 43, u"");
    table.AddLabelInfo(u"<empty>", clNone, 0, clNone, 0, u"");
    table.AddLabelInfo(u"slide", 50, 51, 52, 53, u"");
    // TakeList moves the entries into the global table and leaves the local one empty.
    LabelInfos().TakeList(table);
  }
  void TearDown() override {
    // Table and functions outlive the fixture. The test without registered functions depends on
    // their being cleared here.
    TzvLabelInfos empty;
    LabelInfos().TakeList(empty);
    RegisterLabelKindFunctions({});
  }
};

TEST_F(LabelParseTest, ParagraphsThatAreLabels) {
  struct Case {
    const char16_t* text;
    const char16_t* label;  // nullptr: no label
    const char16_t* number;
  };
  // The name comes back in capitals when the table has the word itself, but "Koor" keeps its own
  // spelling because it is found through its kind. "Verse 2a" fails since what follows the word is
  // no number, whereas a bracketed remark is ignored.
  const Case cases[] = {
      {u"Verse 2", u"VERSE", u"2"},
      {u"verse 2 (x2)", u"VERSE", u"2"},
      {u"Chorus [repeat]", u"CHORUS", u""},
      {u"  Chorus\u2029", u"CHORUS", u""},
      {u"Pre-Chorus 1", u"PRE-CHORUS", u"1"},
      {u"2 Verse", u"VERSE", u"2"},
      {u"Verse 2a", nullptr, u""},
      {u"Verse\u00a0\u0663", u"VERSE", u"\u0663"},  // an Arabic-Indic three after a no-break space
      {u"Koor 3", u"Koor", u"3"},                   // another language: the entry of the same kind
      {u"Amazing grace", nullptr, u""},
      {u"", nullptr, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    std::u16string shortcut, number;
    auto info = ParseSongLabel(c.text, 0, shortcut, false, false, number);
    if (!c.label) {
      // For a paragraph that is no label, the shortcut and the number are empty as well.
      EXPECT_FALSE(info);
      EXPECT_EQ(shortcut, u"");
      EXPECT_EQ(number, u"");
      continue;
    }
    ASSERT_TRUE(info);
    EXPECT_EQ(info->LabelName, c.label);
    EXPECT_EQ(number, c.number);
  }
}

TEST_F(LabelParseTest, AnotherLanguageTakesTheColoursOfItsKind) {
  // "Coro" has no entry of its own. It shares a row with "Chorus", so it takes that entry's colour
  // 20 and shortcut 67 under its own name.
  auto info = FindSongLabelInfo(u"Coro", false);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->LabelName, u"Coro");
  EXPECT_EQ(info->FBKColor[0], 20u);
  EXPECT_EQ(info->ShortCut, u"67");
}

TEST_F(LabelParseTest, GenericWordsGetWhiteTextOnNoColour) {
  // "Interlude" is a known word, but no table entry is of its kind. The last argument decides
  // between no result and a generic entry made on the spot.
  EXPECT_FALSE(FindSongLabelInfo(u"Interlude", false));
  auto info = FindSongLabelInfo(u"Interlude", true);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->LabelName, u"Interlude");
  EXPECT_EQ(info->FBKColor[0], clNone);
  EXPECT_EQ(info->FTXColor[0], 0xFFFFFFu);
  EXPECT_EQ(info->FTXColor[1], TzvLabelInfos::GetTXColorDK(0xFFFFFF));
}

TEST_F(LabelParseTest, ScriptureStyleOtherEmptyAndSlide) {
  // The style settles this one: "John 3:16" begins and ends with no label word.
  auto scripture = GetSongLabelInfo(u"John 3:16", kScriptureReferenceTextStyle, false);
  ASSERT_TRUE(scripture);
  EXPECT_EQ(scripture->LabelName, u"<SCRIPTURE>");
  // Ordinary text gets the <other> entry here, while FindSongLabelInfo and ParseSongLabel would
  // return nothing for such text.
  auto other = GetSongLabelInfo(u"Amazing grace", 0, false);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->LabelName, u"<OTHER>");
  EXPECT_EQ(GetEmptyLabelInfo()->LabelName, u"<EMPTY>");
  EXPECT_EQ(GetSlideLabelInfo()->LabelName, u"SLIDE");
  EXPECT_TRUE(IsSongLabelText(u"Chorus 1", false));
  // Starting with a label word is not enough; the words after it make this ordinary text.
  EXPECT_FALSE(IsSongLabelText(u"Chorus of angels", false));
}

TEST_F(LabelParseTest, LookupsHandOutCopies) {
  auto info = FindSongLabelInfo(u"Verse", false);
  // A change to the result must not reach the shared table, so the stored shortcut is still 86.
  info->ShortCut = u"changed";
  EXPECT_EQ(LabelInfos().CreateLabelInfo(u"Verse")->ShortCut, u"86");
}

TEST(LabelKindsTest, ParsingWithoutRegisteredFunctionsSaysWhatToRegister) {
  TzvLabelInfos table;
  table.AddLabelInfo(u"Verse", 1, 2, 3, 4, u"86");  // by the English name without them
  LabelInfos().TakeList(table);
  try {
    // "Refrain" is not in the table by name, so the lookup has to ask for its kind and finds no
    // function to call.
    FindSongLabelInfo(u"Refrain", false);
    FAIL() << "no exception";
  } catch (const EzvLabelKindsMissing& e) {
    EXPECT_NE(std::string(e.what()).find("RegisterLabelKindFunctions"), std::string::npos);
  }
  // Finding the verse shortcut goes by the English name and works without the functions.
  EXPECT_EQ(LabelInfos().VerseShortCut(), 86);
  TzvLabelInfos empty;
  LabelInfos().TakeList(empty);
}

}  // namespace
}  // namespace zv::test
