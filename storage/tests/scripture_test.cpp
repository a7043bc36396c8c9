// Gathering the selected scripture verses into runs (the verse cap, runs
// that advance however the source reports them, translations not loaded),
// the passage titles, and DVD disk names.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.PresentationsLoader.h"
#include "scripture_verses_double.h"
#include "storage_test_util.h"

namespace zv {
namespace {

using test::VerseTable;

int CountVerses(const std::vector<ThxGatheredScripture>& Groups) {
  int n = 0;
  for (const auto& g : Groups) n += int(g.Verses.size());
  return n;
}

TEST(Scripture, TwoHundredSelectedVersesStopAfterTheRunHoldingThe177th) {
  VerseTable table;
  table.Chapters(200, 10);
  const auto groups = ThxPresentationsLoader::GatherScripture(table);
  // The cap is applied between runs and never splits one. Seventeen runs of ten give 170, still
  // short of 177, so the eighteenth is taken whole and ends at 180; the other twenty verses are
  // dropped.
  EXPECT_EQ(groups.size(), 18u);
  EXPECT_EQ(CountVerses(groups), 180);
  EXPECT_EQ(groups.back().Verses.back(), u"verse 180");
}

TEST(Scripture, JohnThreeSixteenAloneTitlesWithItsTranslationAndRunsJoin) {
  VerseTable table;
  table.verses.push_back({true, {0, 43, 3, 16, 0}});
  auto groups = ThxPresentationsLoader::GatherScripture(table);
  ASSERT_EQ(groups.size(), 1u);
  // The table gave 0 as the last verse, which stands for a single verse, so the run ends where it
  // starts.
  EXPECT_EQ(groups[0].ThruVerse, 16);
  EXPECT_EQ(groups[0].AbbrevName, u"Jn");
  EXPECT_EQ(ThxPresentationsLoader::ScriptureTitle(groups), u"John 3:16 (ABC)");

  // The unselected verse 17 keeps 16 and 18 in separate runs. The two entries that follow both
  // report 18-19 and must join into one run.
  table.verses.push_back({false, {0, 43, 3, 17, 0}});
  table.verses.push_back({true, {0, 43, 3, 18, 19}});
  table.verses.push_back({true, {0, 43, 3, 18, 19}});
  groups = ThxPresentationsLoader::GatherScripture(table);
  EXPECT_EQ(ThxPresentationsLoader::ScriptureTitle(groups), u"John 3:16 (ABC), John 3:18-19 (ABC)");
  // The double numbers its texts by table position, counting the unselected entry, so the second
  // run holds the third and fourth.
  EXPECT_EQ(groups[1].Verses, (std::vector<std::u16string>{u"verse 3", u"verse 4"}));
}

TEST(Scripture, RunsReportedEmptyOrReversedStillAdvanceAndUnloadedTranslationsAreSkipped) {
  VerseTable table;
  table.verses.push_back({true, {0, 43, 3, 16, 14}});  // ends before it starts
  table.verses.push_back({true, {7, 43, 3, 17, 0}});   // translation not loaded
  table.verses.push_back({true, {0, 43, 3, 18, 0}});
  const auto groups = ThxPresentationsLoader::GatherScripture(table);
  // The reversed run still yields its first verse and moves on by one entry. The entry with
  // translation 7 is dropped without ending the gathering, so verse 3 is reached.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].Verses, (std::vector<std::u16string>{u"verse 1"}));
  EXPECT_EQ(groups[1].Verses, (std::vector<std::u16string>{u"verse 3"}));
}

TEST(DVDDisks, ANewSerialIsAddedAKnownOneRenamedAndAnUnknownOneHasNoName) {
  test::TempDir dir;
  const std::string db = dir.file("Media.db");
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbMedia, db, u""));
  // The apostrophes in the name check that it is quoted properly on its way into the SQL and comes
  // back unchanged.
  const int64_t row = ThxPresentationsLoader::AddDVDDisk(db, u"SER-1", u"Christmas 'live'");
  EXPECT_GT(row, 0);
  EXPECT_EQ(ThxPresentationsLoader::GetDVDDiskName(db, u"SER-1"), u"Christmas 'live'");
  // For a serial already stored, 0 means the disk was renamed and no row was added, not that the
  // call failed.
  EXPECT_EQ(ThxPresentationsLoader::AddDVDDisk(db, u"SER-1", u"Easter"), 0);
  EXPECT_EQ(ThxPresentationsLoader::GetDVDDiskName(db, u"SER-1"), u"Easter");
  EXPECT_EQ(ThxPresentationsLoader::GetDVDDiskName(db, u"SER-2"), u"");
}

}  // namespace
}  // namespace zv
