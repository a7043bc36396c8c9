// The rows of the scripture download selector: the web list's lines, the
// action cell of each kind of row, sorting and the search.
#include <gtest/gtest.h>

#include "HX.HttpGetFile.h"
#include "HX.Strings.h"
#include "ZV.ScriptureDownloadList.h"

namespace zv {
namespace {

// Of the nine lines that are not blank, two survive. Refused are an id of 2147483647 (the largest
// 32-bit integer), of zero, below zero or not numeric, an abbreviation that holds a path, and a
// line with too few fields. A refused line does not stop the ones after it.
TEST(BiblesList, LinesBecomeEntriesByIdAndUnsafeOnesAreSkipped) {
  const TzvWebBibleList list = ParseBiblesList(
      u"1,0,King James,KJV,en,3,0,false\n"
      u"2,1,New Version,NV,en,2,9.99,true,NV 2011\n"
      u"\n"
      u"2147483647,0,Huge,HUGE,en,1,0,false\n"
      u"0,0,Zero,ZERO,en,1,0,false\n"
      u"-4,0,Negative,NEG,en,1,0,false\n"
      u"5,0,Escape,../x,en,1,0,false\n"
      u"6,0,Short,SH,en\n"
      u"x,0,NaN,NAN,en,1,0,false\n");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.at(1).DisplayAbbreviation, u"KJV");
  EXPECT_EQ(list.at(1).FreeFlag, 0);
  EXPECT_FALSE(list.at(1).Purchasable);
  // The optional ninth field replaces only the displayed abbreviation; the plain one stays "NV".
  // Entry 1 lacks the field and shows its plain abbreviation.
  EXPECT_EQ(list.at(2).DisplayAbbreviation, u"NV 2011");
  EXPECT_EQ(list.at(2).Abbreviation, u"NV");
  EXPECT_EQ(list.at(2).Version, 2);
  EXPECT_TRUE(list.at(2).Purchasable);
}

TEST(ScriptureDownloadRows, EachKindOfRowHasItsActionCell) {
  const TzvWebBibleList web = ParseBiblesList(
      u"1,0,Alpha,A1,en,3,0,false\n2,1,Beta,B2,en,2,0,true\n3,0,Gamma,G3,de,5,0,false,GAM\n"
      u"4,0,Delta,D4,en,1,0,false\n5,1,Eps,E5,en,1,0,false\n6,1,Zeta,Z6,en,1,0,false\n");
  // The second number is the installed version. Gamma has 4 against 5 on the web and so offers
  // "Update"; Delta has 1 on both sides and is "Installed". Id 9 is not in the web list but must
  // still get a row. The last field decides the check mark.
  const std::vector<TzvInstalledBible> installed = {{3, 4, u"Gamma", u"G3", u"de", true},
                                                    {4, 1, u"Delta", u"D4", u"en", false},
                                                    {9, 1, u"Own", u"OWN", u"fr", true}};
  // State 0 is a download under way; any other value is an error number, here 1, whose text
  // appears in the cell with the offer to retry.
  const TzvBibleRequestStates requests = {{5, 0}, {6, 1}};
  const std::vector<TzvScriptureDownloadRow> rows = BuildScriptureDownloadRows(web, installed, requests, {});
  struct Want {
    int64_t ID;
    const char16_t* Visible;
    const char16_t* Abbreviation;
    std::u16string Available;
    bool Enabled;
  };
  // The rows are expected in alphabetical order, not by id, so id 3 (Gamma) comes after 5 (Eps).
  const Want want[] = {
      {1, u"", u"A1", u"Free", true},
      {2, u"", u"B2", u"Download", true},
      {4, u"", u"D4", u"Installed", false},
      {5, u"", u"E5", u"Downloading", false},
      {3, u"\u2714", u"GAM", u"Update", true},
      {9, u"\u2714", u"OWN", u"Installed", false},
      {6, u"", u"Z6", Utf8ToUtf16(ThxHttpGetFile::ErorrNoToStr(1)) + u" Click to Retry", true},
  };
  // Must stop the test on a mismatch, because the loop below indexes want by the row number.
  ASSERT_EQ(rows.size(), std::size(want));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].RowID, want[i].ID);
    EXPECT_EQ(rows[i].Visible, want[i].Visible);
    EXPECT_EQ(rows[i].Abbreviation, want[i].Abbreviation);
    EXPECT_EQ(rows[i].Available, want[i].Available);
    EXPECT_EQ(rows[i].AvailableEnabled, want[i].Enabled);
  }
}

TEST(ScriptureDownloadRows, SortAndSearch) {
  const TzvWebBibleList web =
      ParseBiblesList(u"1,0,Beta Bible,BB,en,1,0,false\n2,0,Alpha Bible,ZZ,de,1,0,false\n3,0,Gamma,AA,de,1,0,false\n");
  TzvScriptureDownloadQuery q;
  q.SortField = u"language";
  // Both "de" rows tie on language and are then ordered by name. Their abbreviations, ZZ and AA,
  // would give the opposite order.
  std::vector<TzvScriptureDownloadRow> rows = BuildScriptureDownloadRows(web, {}, {}, q);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].RowID, 2);  // de: Alpha before Gamma
  EXPECT_EQ(rows[1].RowID, 3);
  q.Ascending = false;
  q.SortField = u"name";
  // Names descending run Gamma, Beta Bible, Alpha Bible.
  EXPECT_EQ(BuildScriptureDownloadRows(web, {}, {}, q).front().RowID, 3);
  q.SearchText = u"bible";
  // Flag 1 searches the names without regard to case, so "bible" finds two of the three.
  q.SearchFlag = 1;
  EXPECT_EQ(BuildScriptureDownloadRows(web, {}, {}, q).size(), 2u);
  q.SearchText = u"aa";
  // "aa" is the abbreviation of row 3 and occurs in no name: no hit under flag 1, one under flag
  // 2.
  EXPECT_EQ(BuildScriptureDownloadRows(web, {}, {}, q).size(), 0u);
  q.SearchFlag = 2;
  EXPECT_EQ(BuildScriptureDownloadRows(web, {}, {}, q).size(), 1u);
}

}  // namespace
}  // namespace zv
