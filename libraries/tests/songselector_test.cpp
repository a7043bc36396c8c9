// The song library list over a real profile's song databases made by
// zvprobe-storage: rows by title, the search, the quick locate, an in-place
// edit with its keys, revisions and history, and deleting songs.
#include <gtest/gtest.h>

#include <QTimer>

#include "../../controls/tests/test_app.h"
#include "../../foundation/tests/scripted_dialogs.h"
#include "../../storage/tests/loader_services.h"
#include "HX.Collections.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.HeaderControl.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXform.CollectionItemRemoveDlg.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZV.RemoveDlgAnswers.h"
#include "zv_test_support.h"

namespace zv {
namespace {

constexpr int32_t kAllFields = 1 | 2 | 4 | 8 | 64 | 128;

// Each test starts with its own data folder and the same three songs. Row ids follow the order of
// adding: 1 Come Thou Fount, 2 Amazing Grace, 3 Be Thou My Vision. The list's positions follow the
// title: Amazing Grace is 1, Be Thou My Vision 2, Come Thou Fount 3. Keep the two numberings apart
// when reading or changing a test.
class SongSelector : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    // A failed ASSERT here ends SetUp, and gtest then skips the test body, so no test runs on half
    // a profile.
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Data(), "en_US"}).exit_code, 0);
    int verse = 0;
    for (const char* title : {"Come Thou Fount", "Amazing Grace", "Be Thou My Vision"}) {
      // The verse number tells later which song a slide came from: 1 for Come Thou Fount, 2 for
      // Amazing Grace, 3 for Be Thou My Vision. "sweet" stands in the words of all three and in no
      // title, so a search for it matches the whole library. The one file can be rewritten on each
      // pass because the probe has exited by then.
      test::WriteFile(FDir.file("w.rtf"), "{\\rtf1 sweet sound verse " + std::to_string(++verse) + "}");
      ASSERT_EQ(test::RunProbe("zvprobe-storage", {"addsong", Data(), title, "Anon", FDir.file("w.rtf")}).exit_code, 0);
    }
    FSelector = std::make_unique<ThxSongSelector>(nullptr);
    FSelector->SetBounds(0, 0, 400, 300);
    FSelector->SetLibraryID(1);
    FSelector->HandleNeeded();
    // The data path comes after the library ID and the handle because this call makes the data
    // source and starts the list. Until it is given, DataSourceSong() is null.
    FSelector->SetDataPath(Data());
    // The list catches up with a change only while messages are handled, so the tests drain the
    // selector after a change and before they read its rows.
    test::DrainSelector(*FSelector);
  }
  void TearDown() override {
    // The selector goes first, while the database folder it works on still exists. The probe tests
    // have already reset it, and a second reset does nothing.
    FSelector.reset();
  }
  std::string Data() const { return FDir.file("data"); }
  // Each call opens a connection of its own. In a chained call such as Open(File)->ExecSQL(...) it
  // is a temporary that closes at the end of the statement, so the tests see what has reached the
  // database and not what the selector holds in memory.
  std::unique_ptr<ThxSQLDB> Open(int File) {
    return std::make_unique<ThxSQLDB>(FDir.file("data/" + DatabaseFileName(File)), u"");
  }
  // Reads the one integer a query gives, whatever it means: the tests use it for row ids, vendor
  // ids and revisions as well as for counts.
  int64_t Count(int File, const std::u16string& SQL) { return Open(File)->ExecSQLResultInt(SQL); }
  std::vector<std::u16string> Titles() {
    std::vector<std::u16string> titles;
    // Positions in the list start at 1, so the last row is Count() itself.
    for (int i = 1; i <= FSelector->Count(); ++i) {
      ThxDataSet data;
      // The second field name is no valid column name. It is asked for beside the title on
      // purpose: the row must still be prepared and give its title. A row that is refused is left
      // out, so the result can be shorter than Count().
      if (FSelector->DataSource()->PrepareRowData(i, {u"title", u"bad name;"}, data))
        titles.push_back(data.FieldByName(u"title")->AsString());
    }
    return titles;
  }
  // Gives the database row id and not the place in the list. The title must match exactly, and it
  // is no longer found once a test has renamed or deleted the song.
  int64_t RowOf(const std::u16string& Title) {
    return Count(ldbSongs, u"SELECT rowid FROM song WHERE title=" + SingleQuoted(Title));
  }
  void Select(const std::u16string& Title) {
    // Clearing first leaves this song as the only one selected, so that DeleteSelected() asks
    // about one song. GetIndex() then turns the row id into a position, which means the song has
    // to be in the list as it is shown at that moment.
    FSelector->ClearSelection();
    FSelector->SetSelectedIndex(FSelector->DataSource()->GetIndex(RowOf(Title)));
  }

  // Declared first and so destroyed last, after the members that may still use the folder.
  test::TempDir FDir;
  // Answers the remove dialog in the user's place and records each question and whether the box
  // was offered. A test that sets no Result gets the deletion confirmed.
  test::TRemoveDlgAnswers FRemove;
  std::unique_ptr<ThxSongSelector> FSelector;
};

TEST_F(SongSelector, ListsTheSongsByTitleAndNarrowsThemByTheSearch) {
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Amazing Grace", u"Be Thou My Vision", u"Come Thou Fount"}));
  FSelector->SetSearchText(u"thou", kAllFields);
  test::DrainSelector(*FSelector);
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Be Thou My Vision", u"Come Thou Fount"}));
  // Search and order change together before one drain. Both must take effect: three titles show
  // that the search is gone, and their reversed order shows the new sorting.
  FSelector->SetSearchText(u"", kAllFields);
  FSelector->DataSource()->SetSortOrder(soDescending);
  FSelector->RefreshSort();
  test::DrainSelector(*FSelector);
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Come Thou Fount", u"Be Thou My Vision", u"Amazing Grace"}));
}

// The list's header row shows its columns' captions (the two hidden ones
// take no place) and a click on the Title caption turns the sort round.
TEST_F(SongSelector, TheHeaderShowsTheCaptionsAndAClickOnTitleTurnsTheOrder) {
  ThxHeaderControl* header = FSelector->ActiveLayout()->HeaderView();
  ASSERT_NE(header, nullptr) << "a header control shows the columns";
  EXPECT_TRUE(header->Visible());
  EXPECT_EQ(header->Top(), 0);
  EXPECT_EQ(header->Height(), FSelector->ActiveLayout()->HeaderSize());
  std::vector<std::u16string> shown;
  for (int i = 0; i < header->Columns().Count(); ++i)
    if (!header->Columns().Items(i)->Has(hcoHidden)) shown.push_back(header->Columns().Items(i)->Text());
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"Title", u"Author", u"Copyright"}));
  // The caption is painted: text-coloured pixels within the Title column.
  const QImage picture = header->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int titleWidth = header->Columns().Items(0)->Width();
  int dark = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < std::min(titleWidth, picture.width()); ++x)
      if (qGray(picture.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 20) << "the Title caption's letters";
  // A click on Title sorts by it (the caption takes the arrow); the next
  // one turns the order round.
  const auto clickTitle = [&] {
    // The Title column starts at the header's left edge, so half its width is a point inside it
    // and away from the border where a column would be resized.
    const int x = titleWidth / 2, y = header->Height() / 2;
    // A click takes both messages. The button flag is set on the press and is gone on the release,
    // as the button is up by then.
    header->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(x, y));
    header->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(x, y));
    test::DrainSelector(*FSelector);
  };
  // If the list is not yet sorted by Title, this click selects the column, so the click after it
  // is the one that turns the order round.
  if (header->SelectedColumn() != 0) clickTitle();
  ASSERT_EQ(header->SelectedColumn(), 0);
  std::vector<std::u16string> reversed = Titles();
  std::reverse(reversed.begin(), reversed.end());
  clickTitle();
  EXPECT_EQ(Titles(), reversed);
  // The comparison above only shows that the order was turned. This one fixes the direction: it
  // was ascending before the click and is descending now.
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Come Thou Fount", u"Be Thou My Vision", u"Amazing Grace"}));
}

TEST_F(SongSelector, TheSearchFieldsAreTheSixSongFieldsWithTheirCaptions) {
  const ThxWordKeyFlagsArray fields = FSelector->GetWordKeyFlagsArray();
  std::string text;
  // Each field becomes one line, so a single comparison covers flags, names, captions and their
  // order. Flag 1 on word.words gives "1 word.words Words rtf join": the words are RTF and lie
  // outside the song table, so that field alone carries a join.
  for (const ThxWordKeyFlags& f : fields)
    text += std::to_string(f.Flag) + " " + Utf16ToUtf8(f.Field) + " " + Utf16ToUtf8(f.Caption) + (f.RTF ? " rtf" : "") +
            (f.Join.empty() ? "" : " join") + "\n";
  EXPECT_EQ(text,
            "2 song.title Title\n4 song.author Author\n8 song.copyright Copyright\n"
            "64 song.administrator Administrator\n128 song.reference_number Song Number\n"
            "1 word.words Words rtf join\n");
}

// In the whole library only the first song in sort order may answer: one
// hidden by the search is not passed over for a later one.
TEST_F(SongSelector, TheQuickLocateInTheLibraryTakesOnlyTheFirstMatch) {
  auto* source = FSelector->DataSourceSong();
  // LocateValue() takes the text by reference and completes it: "b" goes in and the full title
  // comes out, so the text has to be set anew before the next call.
  std::u16string text = u"b";
  ASSERT_TRUE(source->LocateValue(text));
  EXPECT_EQ(text, u"Be Thou My Vision");
  // The locate also moves the selection. Be Thou My Vision is second by title, after Amazing
  // Grace.
  EXPECT_EQ(FSelector->SelectedIndex(), 2);
  // The quote must be taken as part of the text. If it ended the SQL literal, OR 1=1 would match
  // every song and the locate would answer true.
  text = u"x' OR 1=1 --";
  EXPECT_FALSE(source->LocateValue(text));

  ThxSQLDB* db = source->DB();
  db->ExecSQL(u"UPDATE song SET title='Be Still' WHERE title='Come Thou Fount'");
  // This search leaves only Be Thou My Vision in the list. It also begins with "be", so a locate
  // that skipped hidden songs would find it and answer true.
  FSelector->SetSearchText(u"vision", kAllFields);
  test::DrainSelector(*FSelector);
  // "Be Still" sorts first and is hidden by the search.
  text = u"be";
  EXPECT_FALSE(source->LocateValue(text));
}

// A collection holding two of the three songs: the search narrows within
// it, and the locate takes the first match that is shown.
TEST_F(SongSelector, ACollectionShowsItsSongsThroughTheSearchAndItsLocateFindsTheFirstShownMatch) {
  {
    // The block closes this connection before the loader and the selector turn to the collection.
    // The row id 5 is set by hand because the calls below name the collection by it.
    ThxSQLDB collections(FDir.file("data/" + DatabaseFileName(ldbCollections)), u"");
    collections.ExecSQL(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (5, 0, 1, 'c')");
  }
  // Amazing Grace is left out of the collection. Its absence from the list is what the checks
  // below rely on.
  ThxInt64List two;
  two.Add(uint64_t(RowOf(u"Be Thou My Vision")));
  two.Add(uint64_t(RowOf(u"Come Thou Fount")));
  ThxCollectionLoader::IncludeCollectionIds(two, nullptr, lrtSongs, Data(), 5);
  // Going from library to collection takes three steps: the library ID leaves 1, the collection is
  // named, and the refresh loads its songs.
  FSelector->SetLibraryID(-1);
  FSelector->SetCollectionID(5);
  FSelector->RefreshCollection();
  test::DrainSelector(*FSelector);
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Be Thou My Vision", u"Come Thou Fount"}));
  // All three songs have "sweet" in their words. Two rows therefore show that the search stays
  // within the collection, since a search of the library would bring Amazing Grace as well.
  FSelector->SetSearchText(u"sweet", kAllFields);
  test::DrainSelector(*FSelector);
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Be Thou My Vision", u"Come Thou Fount"}));
  FSelector->SetSearchText(u"fount", kAllFields);
  test::DrainSelector(*FSelector);
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Come Thou Fount"}));

  FSelector->SetSearchText(u"", kAllFields);
  test::DrainSelector(*FSelector);
  // The renamed song sorts before Be Thou My Vision and also begins with "be", but it is not in
  // the collection. Here, unlike in the library, the locate has to pass over it.
  Open(ldbSongs)->ExecSQL(u"UPDATE song SET title='Be Still' WHERE title='Amazing Grace'");
  std::u16string text = u"be";
  ASSERT_TRUE(FSelector->DataSourceSong()->LocateValue(text));
  EXPECT_EQ(text, u"Be Thou My Vision");
}

TEST_F(SongSelector, AnEditStoresKeysClearsTheVendorRenewsRevisionsAndReachesTheHistory) {
  const int64_t row = RowOf(u"Amazing Grace");
  // The vendor id gives the edit something to clear, and the song_uid ties the song to the history
  // record inserted next.
  Open(ldbSongs)->ExecSQL(FormatSQL(u"UPDATE song SET vendor_id=77, song_uid='G1' WHERE rowid=%d", row));
  Open(ldbSongHistory)->ExecSQL(u"INSERT INTO song (song_uid, title) VALUES ('G1', 'Amazing Grace')");
  ThxDataSet data;
  // The edited row carries the title alone. Fields are added before the record, and the record
  // before its values.
  data.AddField(u"title", dtStr);
  data.AddRecord();
  data.FieldByName(u"title")->SetAsString(u"Wondrous Grace");
  ASSERT_TRUE(FSelector->DataSourceSong()->SaveEditedRow(data, row));
  EXPECT_EQ(Count(ldbSongs, FormatSQL(u"SELECT vendor_id FROM song WHERE rowid=%d", row)), 0);
  EXPECT_GT(Count(ldbSongs, FormatSQL(u"SELECT revision FROM song WHERE rowid=%d", row)), 1);
  EXPECT_GT(Count(ldbSongs, FormatSQL(u"SELECT layout_revision FROM song WHERE rowid=%d", row)), 1);
  // The two revisions must also differ from each other, so one new number written to both columns
  // would fail here.
  EXPECT_NE(Count(ldbSongs, FormatSQL(u"SELECT revision FROM song WHERE rowid=%d", row)),
            Count(ldbSongs, FormatSQL(u"SELECT layout_revision FROM song WHERE rowid=%d", row)));
  // The history record was inserted under the old title, so the new one can only have come through
  // the edit.
  EXPECT_EQ(Open(ldbSongHistory)->ExecSQLResultString(u"SELECT title FROM song"), u"Wondrous Grace");
  EXPECT_EQ(Count(ldbSongHistory, u"SELECT COUNT(*) FROM action"), 0);
  test::DrainSelector(*FSelector);
  // The search goes by stored keys. The new word must find the song, and the old one below must
  // not, because its key has to go when the title changes. The song's words do not contain
  // "amazing", so nothing else could match it.
  FSelector->SetSearchText(u"wondrous", kAllFields);
  test::DrainSelector(*FSelector);
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Wondrous Grace"}));
  FSelector->SetSearchText(u"amazing", kAllFields);
  test::DrainSelector(*FSelector);
  EXPECT_TRUE(Titles().empty());
}

TEST_F(SongSelector, AFailedEditRollsBackAndRaises) {
  const int64_t row = RowOf(u"Amazing Grace");
  ThxDataSet data;
  data.AddField(u"title", dtStr);
  // A column the table lacks makes the save fail while a valid title is part of the same edit.
  data.AddField(u"no_such_column", dtStr);
  data.AddRecord();
  data.FieldByName(u"title")->SetAsString(u"Lost");
  data.FieldByName(u"no_such_column")->SetAsString(u"x");
  // Strings together each key's word and field, for example 12:2 for word 12 in the title (flag
  // 2). Comparing the text before and after shows an added, lost or changed pair, which a mere
  // count could miss.
  const std::u16string keys = u"SELECT group_concat(word_list_id || ':' || field_flag) FROM word_key";
  const std::u16string before = Open(ldbSongKeys)->ExecSQLResultString(keys);
  EXPECT_ANY_THROW(FSelector->DataSourceSong()->SaveEditedRow(data, row));
  EXPECT_EQ(Count(ldbSongs, u"SELECT COUNT(*) FROM song WHERE title='Amazing Grace'"), 1);
  // The keys lie in a different database file from the songs, so both are checked: neither may
  // keep a part of the failed edit.
  EXPECT_EQ(Open(ldbSongKeys)->ExecSQLResultString(keys), before);
}

TEST_F(SongSelector, APermanentDeleteRemovesTheSongItsKeysWordsAndLayout) {
  // The row id is taken now because the title no longer leads to it after the deletion.
  const int64_t row = RowOf(u"Amazing Grace");
  {
    auto layouts = Open(ldbPresentationLayouts);
    // The layout is a row in yet another database file, tied to the song only by presentation_id,
    // so the delete has to follow that link.
    layouts->ExecSQL(u"INSERT INTO presentation (rowid) VALUES (41)");
    Open(ldbSongs)->ExecSQL(FormatSQL(u"UPDATE song SET presentation_id=41 WHERE rowid=%d", row));
  }
  // Without keys to begin with, the zero count after the deletion would prove nothing.
  ASSERT_GT(Count(ldbSongKeys, FormatSQL(u"SELECT COUNT(*) FROM word_key WHERE link_id=%d", row)), 0);
  Select(u"Amazing Grace");
  FSelector->DeleteSelected();
  test::DrainSelector(*FSelector);
  // An ASSERT, because the lines below read element 0 and must not run on an empty list.
  ASSERT_EQ(FRemove.Questions.size(), 1u);
  EXPECT_EQ(FRemove.Questions[0], u"Are you sure you want to permanently delete this song?");
  // In the library no box is offered, since the deletion is permanent anyway. The box belongs to a
  // collection's results.
  EXPECT_FALSE(FRemove.Offered[0]);
  EXPECT_EQ(Count(ldbSongs, u"SELECT COUNT(*) FROM song"), 2);
  EXPECT_EQ(Count(ldbSongKeys, FormatSQL(u"SELECT COUNT(*) FROM word_key WHERE link_id=%d", row)), 0);
  EXPECT_EQ(Count(ldbSongWords, FormatSQL(u"SELECT COUNT(*) FROM word WHERE song_id=%d", row)), 0);
  EXPECT_EQ(Count(ldbPresentationLayouts, u"SELECT COUNT(*) FROM presentation WHERE rowid=41"), 0);
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Be Thou My Vision", u"Come Thou Fount"}));
}

TEST_F(SongSelector, ADeleteThatCannotBeWrittenSaysWhyAnswersFalseAndRemovesNothing) {
  // The trigger is stored in the database, so it also stops the selector's own connection.
  // RAISE(ABORT) makes the DELETE fail with the given text, which the message must then pass on.
  Open(ldbSongs)->ExecSQL(u"CREATE TRIGGER keep BEFORE DELETE ON song BEGIN SELECT RAISE(ABORT, 'read-only'); END;");
  auto messages = test::ScriptedMessageDlg::Register();
  const int64_t keys = Count(ldbSongKeys, u"SELECT COUNT(*) FROM word_key");
  // Called directly, so no question is asked. Two songs are passed, which makes the message speak
  // of "songs".
  EXPECT_FALSE(FSelector->DeletePermanently({RowOf(u"Amazing Grace"), RowOf(u"Be Thou My Vision")}));
  ASSERT_EQ(messages->Shown.size(), 1u);
  // rfind with start 0 can only match at the very beginning, so this tests how the message starts.
  EXPECT_EQ(messages->Shown[0].Msg.rfind(u"The selected songs could not be deleted.", 0), 0u)
      << Utf16ToUtf8(messages->Shown[0].Msg);
  EXPECT_NE(messages->Shown[0].Msg.find(u"read-only"), std::u16string::npos);
  EXPECT_EQ(Count(ldbSongs, u"SELECT COUNT(*) FROM song"), 3);
  EXPECT_EQ(Count(ldbSongKeys, u"SELECT COUNT(*) FROM word_key"), keys);
}

TEST_F(SongSelector, NoAnswersFalseAndKeepsTheSongs) {
  // Set before DeleteSelected(), because the dialog is answered within that call.
  FRemove.Result = mrNo;
  Select(u"Come Thou Fount");
  FSelector->DeleteSelected();
  test::DrainSelector(*FSelector);
  EXPECT_EQ(FRemove.Questions.size(), 1u);
  EXPECT_EQ(Count(ldbSongs, u"SELECT COUNT(*) FROM song"), 3);
}

TEST_F(SongSelector, TheListFollowsAnotherConnectionsWrites) {
  auto other = Open(ldbSongs);
  // Comes before the insert: this connection has to know the song table as one whose revision it
  // updates when it writes.
  other->AddRevisionTableToUpdate(u"main.song", 0);
  other->ExecSQL(u"INSERT INTO song (title) VALUES ('All Creatures')");
  // The monitor's message arrives on the main thread's queue.
  for (int i = 0; i < 50 && Titles().size() != 4; ++i) test::DrainSelector(*FSelector);
  // The loop gives up after 50 drains, so a message that does not arrive fails here and does not
  // hang the test.
  ASSERT_EQ(Titles().size(), 4u);
  EXPECT_EQ(Titles().front(), u"All Creatures");
}

TEST_F(SongSelector, OnlyTheFirstDataPathInitialisesUntilDeInit) {
  auto* first = FSelector->DataSourceSong();
  ASSERT_NE(first, nullptr);
  // A second path is ignored while the selector is initialised: the same source object stays, with
  // its old path.
  FSelector->SetDataPath(FDir.file("elsewhere"));
  EXPECT_EQ(FSelector->DataSourceSong(), first);
  EXPECT_EQ(FSelector->DataSourceSong()->DataPath(), Data());
  // DeInit drops the data source, so the pointer in first must not be used from here on.
  FSelector->DeInit();
  EXPECT_EQ(FSelector->DataSourceSong(), nullptr);
  EXPECT_EQ(FSelector->Count(), 0);
  FSelector->SetDataPath(Data());
  test::DrainSelector(*FSelector);
  EXPECT_EQ(Titles().size(), 3u);
}

// Songs of the list inserted into another presentation: in display order,
// one after the other from the index on, the index advanced past them.
TEST_F(SongSelector, ThreeSongsAddedAtIndexFiveKeepTheirDisplayOrder) {
  test::TLoaderServices services(ptSongTheme, true);
  RegisterLoaderModelServices();
  // A guard object, so that the services are unregistered even when an ASSERT leaves the test
  // early. It is declared after services and so runs before services is destroyed.
  struct Unregister {
    ~Unregister() { UnregisterLoaderModelServices(); }
  } unregister;
  ThxPresentation destination(ptPresentation);
  std::vector<ThxSlide*> originals;
  // The slide list owns the slides. The plain pointers are kept only to recognise the six
  // originals after the insertion.
  for (int i = 0; i < 6; ++i)
    originals.push_back(destination.SlideList().Add(std::make_unique<ThxSlide>(&destination.SlideList())));
  // Selected last to first: the order is the list's, not the clicks'.
  FSelector->ClearSelection();
  for (int index : {3, 1, 2}) FSelector->SetSelected(index, true);
  // Passed by reference: three songs of one slide each take it from 5 to 8, and the list grows
  // from 6 slides to 9.
  int index = 5;
  FSelector->AddSelectedToPresentationAtIndex(&destination, index);
  ASSERT_EQ(index, 8);
  ASSERT_EQ(destination.SlideList().Count(), 9);
  std::vector<std::u16string> texts;
  for (int i = 0; i < destination.SlideList().Count(); ++i) {
    ThxSlide* slide = destination.SlideList().Items(i);
    // The empty original slides have no such element and are noted as "-", which sets them apart
    // from the songs.
    ThxSlideElement* content = slide->FindElementByUID(u"CONTENT_SONG");
    texts.push_back(content && content->TextResource() ? content->TextResource()->PlainText() : u"-");
  }
  const std::u16string none = u"-";
  // Verse numbers follow the order of adding, so 2, 3, 1 is Amazing Grace, Be Thou My Vision, Come
  // Thou Fount: the list's order by title.
  EXPECT_EQ(texts, (std::vector<std::u16string>{none, none, none, none, none, u"sweet sound verse 2",
                                                 u"sweet sound verse 3", u"sweet sound verse 1", none}));
  // The slide that stood at 5 has moved behind the three new ones, while the one at 4 has kept its
  // place.
  EXPECT_EQ(destination.SlideList().Items(8), originals[5]);
  EXPECT_EQ(destination.SlideList().Items(4), originals[4]);
}

// Runs the script in a separate process and returns what it printed. A bad exit code is recorded
// as a failure but the output is still returned, so the caller's comparison shows how far the
// script got.
std::string SongsProbe(const test::TempDir& Dir, const std::string& Data, const std::string& Script) {
  test::WriteFile(Dir.file("script.txt"), Script);
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"songs", Data, Dir.file("script.txt")});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  return r.out;
}

TEST_F(SongSelector, ProbeSearchesLocatesEditsAndDeletes) {
  // The selector is closed first, so the probe works on the databases without a second list open
  // on them.
  FSelector.reset();
  // The numbers after edit and delete are row ids and not positions: 2 is Amazing Grace, 1 Come
  // Thou Fount, 3 Be Thou My Vision. The 2 that ends the locate's answer is a position.
  const std::string out = SongsProbe(FDir, Data(),
                                     "search thou\nsearch\nlocate b\nedit 2 title Wondrous Grace\n"
                                     "delete 1 no\ndelete 1,3 yes\n");
  EXPECT_EQ(out,
            "> search thou\nrows: 3 Be Thou My Vision, 1 Come Thou Fount\n"
            "> search\nrows: 2 Amazing Grace, 3 Be Thou My Vision, 1 Come Thou Fount\n"
            "> locate b\nlocate: true Be Thou My Vision 2\n"
            "> edit 2 title Wondrous Grace\nedit: saved\n"
            "> delete 1 no\nquestion: Are you sure you want to permanently delete this song?\noffered: no\n"
            "count: 3 -> 3\nrows: 3 Be Thou My Vision, 1 Come Thou Fount, 2 Wondrous Grace\n"
            "> delete 1,3 yes\nquestion: Are you sure you want to permanently delete the 2 selected songs?\n"
            "offered: no\ncount: 3 -> 1\nrows: 2 Wondrous Grace\n");
  // Read again from the file by this process, so the result does not rest on the probe's own
  // count.
  EXPECT_EQ(Count(ldbSongs, u"SELECT COUNT(*) FROM song"), 1);
}

TEST_F(SongSelector, ProbeDeleteOfAFileThatRefusesWritesIsReportedAndKeepsEverything) {
  FSelector.reset();
  Open(ldbSongs)->ExecSQL(
      u"CREATE TRIGGER keep BEFORE DELETE ON song BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); "
      u"END;");
  const std::string out = SongsProbe(FDir, Data(), "delete 2 yes\n");
  // One song, so the message is in the singular, unlike the one for two songs above.
  EXPECT_NE(out.find("message: The selected song could not be deleted."), std::string::npos) << out;
  EXPECT_NE(out.find("count: 3 -> 3\n"), std::string::npos) << out;
  EXPECT_EQ(Count(ldbSongs, u"SELECT COUNT(*) FROM song"), 3);
}

// From a collection's results the songs leave the collection, unless the
// offered box asks for the library; from its inclusions list they leave
// only that list, whatever is answered.
TEST_F(SongSelector, ProbeRemovingFromACollectionDeletesOnlyWhenTheOfferedBoxIsTicked) {
  FSelector.reset();
  {
    ThxSQLDB collections(FDir.file("data/" + DatabaseFileName(ldbCollections)), u"");
    collections.ExecSQL(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (5, 0, 1, 'c')");
  }
  ThxInt64List all;
  // Row ids 1 to 3 are the three songs from SetUp, so the whole library is in the collection.
  for (int64_t id : {1, 2, 3}) all.Add(uint64_t(id));
  ThxCollectionLoader::IncludeCollectionIds(all, nullptr, lrtSongs, Data(), 5);
  // Three cases in one script: song 1 is removed without the tick, song 2 with it, and song 3 with
  // it from the inclusions list, where no box is offered and the tick has no effect.
  const std::string out = SongsProbe(FDir, Data(),
                                     "collection 5\ndelete 1 yes\ndelete 2 tick yes\n"
                                     "collection 5 inc\ndelete 3 tick yes\n");
  EXPECT_NE(out.find("> delete 1 yes\nquestion: Are you sure you want to remove this song from the collection?\n"
                     "offered: yes\ncount: 3 -> 2\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("> delete 2 tick yes\nquestion: Are you sure you want to remove this song from the collection?\n"
                     "offered: yes\ncount: 2 -> 1\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("> delete 3 tick yes\nquestion: Are you sure you want to remove this song from the inclusions "
                     "list for the collection?\noffered: no\n"),
            std::string::npos)
      << out;
  // group_concat promises no order of its own, so the inner query sorts the ids. Song 1 left only
  // the collection and song 3 only the list, so both stay in the library, while the ticked box
  // deleted song 2.
  EXPECT_EQ(Open(ldbSongs)->ExecSQLResultString(u"SELECT group_concat(rowid) FROM (SELECT rowid FROM song ORDER BY rowid)"),
            u"1,3");
}

}  // namespace
}  // namespace zv
