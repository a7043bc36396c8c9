// The presentation and theme library lists over a real profile made by
// zvprobe-storage, with library items written by the presentations loader:
// the thumbnail geometry, the rows by title, the search and the quick
// locate, in-place edits, CanEdit, the drop filter, exports beside existing
// files and removal from a collection; the thumbnail and error icon fields,
// the refresh that marks thumbnails out of date, and through the probe the
// thumbnails rendered on the software device against goldens and the
// selected items' slides inserted into a package.
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "../../controls/tests/test_app.h"
#include "../../foundation/tests/scripted_dialogs.h"
#include "../../storage/tests/loader_services.h"
#include "layout_cells.h"
#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.Collections.h"
#include "HX.DataSet.h"
#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "HX.XMLUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXform.CollectionItemRemoveDlg.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.ShowController.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.ProfileDB.h"
#include "ZV.PresentationTestItems.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZV.RemoveDlgAnswers.h"
#include "golden_pictures.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Checks the presentation and theme lists at three levels: free functions with fixed numbers, a
// real selector in this process, and the same list driven by scripts through zvprobe-libraries.
// The PresentationSelector fixture stores three items, loads the list and lets each test change
// the selection, the search or the database, then reads the outcome back through a fresh
// connection. The PresListProbe fixture starts from an empty library and compares the probe's
// whole printed output. Rows are named by database row id, while list positions count from 1 in
// title order. A change that reloads the list has to be drained before its rows are read.
TEST(PresentationThumbGeometry, Zoom26At96DpiWithAFourByThreeOutput) {
  const ThxPresentationThumbGeometry g = PresentationThumbGeometry(26, 1.0, 640, 480);
  EXPECT_EQ(g.Spacing, 8);
  EXPECT_EQ(g.P0, 1);
  EXPECT_EQ(g.P1, 2);
  EXPECT_EQ(g.E, 11);
  EXPECT_EQ(g.H, 46);
  // The width follows the height by the output's ratio and drops the fraction: 46 * 640 / 480 is
  // 61.3, so 61. The thumbnail keeps the full 48 and becomes 48 * 640 / 480 = 64 wide.
  EXPECT_EQ(g.W, 61);
  EXPECT_EQ(g.Render, 48);
  EXPECT_EQ(g.ThumbHeight, 48);
  EXPECT_EQ(g.ThumbWidth, 64);
}

// Either side being zero would make the ratio meaningless or divide by zero, so both cases must
// fall back to 4:3 and give the same 61 as a 640x480 output.
TEST(PresentationThumbGeometry, AnOutputWithoutWidthOrHeightKeepsFourByThree) {
  EXPECT_EQ(PresentationThumbGeometry(26, 1.0, 0, 480).W, 61);
  EXPECT_EQ(PresentationThumbGeometry(26, 1.0, 640, 0).W, 61);
}

TEST(PresentationThumbGeometry, TheZoomChoosesTheLayout) {
  // The pairs sit on the edges: negative zooms name a layout outright, 0 to 20 is List, and 21 is
  // the first zoom that gives Icon.
  const std::pair<int, const char16_t*> cases[] = {{-1, u"Details"}, {-2, u"Tiles"}, {0, u"List"},
                                                   {20, u"List"},    {21, u"Icon"},  {100, u"Icon"}};
  for (const auto& [zoom, layout] : cases) EXPECT_EQ(PresentationLayoutForZoom(zoom), layout) << zoom;
}

TEST(PresentationDropFiles, EachLibraryTakesItsOwnFiles) {
  const std::vector<std::string> files = {"/a/x.zvtx", "/a/y.ZVPX", "/a/z.pptx", "/a/w.txt"};
  // The extension is compared without regard to case, so y.ZVPX is taken, and the accepted paths
  // keep their order and spelling. A .pptx belongs to the presentation library only.
  EXPECT_EQ(PresentationDropFiles(ptPresentation, files), (std::vector<std::string>{"/a/y.ZVPX", "/a/z.pptx"}));
  EXPECT_EQ(PresentationDropFiles(ptTheme, files), (std::vector<std::string>{"/a/x.zvtx"}));
  EXPECT_TRUE(PresentationDropFiles(ptPresentation, {"/a/x.zvtx"}).empty());
}

// The name is chosen by looking at what is on disk, so each file written here moves the next
// answer on by one. A title that leaves no usable name, empty or "..", becomes Presentation and is
// numbered from 0 even though nothing is taken.
TEST(FreeExportFileName, NumbersTakenNamesAndKeepsNamesInsideTheFolder) {
  test::TempDir dir;
  const std::string folder = dir.path();
  test::WriteFile(dir.file("Easter.zvpx"), "x");
  EXPECT_EQ(FreeExportFileName(folder, u"Easter", ".zvpx"), dir.file("Easter(1).zvpx"));
  test::WriteFile(dir.file("Easter(1).zvpx"), "x");
  EXPECT_EQ(FreeExportFileName(folder, u"Easter", ".zvpx"), dir.file("Easter(2).zvpx"));
  EXPECT_EQ(FreeExportFileName(folder, u"", ".zvpx"), dir.file("Presentation(0).zvpx"));
  EXPECT_EQ(FreeExportFileName(folder, u"..", ".zvpx"), dir.file("Presentation(0).zvpx"));
  // A title with slashes must not lead out of the folder. Both sides go through ExtractFilePath so
  // that they compare in the same form, and the name that remains may hold no slash.
  const std::string escaped = FreeExportFileName(folder, u"../../etc/x", ".zvpx");
  EXPECT_EQ(ExtractFilePath(escaped), ExtractFilePath(dir.file("a")));
  EXPECT_EQ(ExtractFileName(escaped).find('/'), std::string::npos);
}


// Keeps a presentation selector over its own temporary profile. FRows holds row ids in the order
// stored, Easter, Christmas, Easter, while the list sorts by title. FRows[1] is therefore the
// first row on screen, and FRows[0] and FRows[2] are the two that share a title.
class PresentationSelector : public ::testing::Test {
 protected:
  // The order matters: the database must exist before items are stored, and the items must be
  // stored before Init so that the first load finds them. A failed createdb ends the set-up with a
  // fatal failure, and googletest then skips the test body, so tests can use FSelector without
  // checking it.
  void SetUp() override {
    test::EnsureApp();
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Data(), "en_US"}).exit_code, 0);
    FServices.emplace(ptTheme, false);
    for (const char16_t* title : {u"Easter", u"Christmas", u"Easter"}) FRows.push_back(Store(title));
    FSelector = std::make_unique<ThxPresentationSelector>(nullptr);
    FSelector->SetBounds(0, 0, 400, 300);
    FSelector->SetLibraryID(8);
    FSelector->HandleNeeded();
    FSelector->Init(lrtPresentations, ptNone, Data());
    // Without this the tests could read the list before its first load has been applied.
    test::DrainSelector(*FSelector);
  }
  // The selector goes first because it was built while the services existed and may use them until
  // it is gone. Both resets do nothing if the set-up stopped early.
  void TearDown() override {
    FSelector.reset();
    FServices.reset();
  }
  std::string Data() const { return FDir.file("data"); }
  // Opens a new connection on each call. Used as a temporary it closes at the end of the
  // statement, so a query reads what is stored at that moment and no connection stays open beside
  // the selector's.
  std::unique_ptr<ThxSQLDB> Library() { return test::OpenPresentationLibrary(Data(), ptPresentation); }
  int64_t Store(const std::u16string& Title) { return test::StoreLibraryPresentation(Data(), ptPresentation, Title); }
  std::vector<std::u16string> Titles() {
    std::vector<std::u16string> titles;
    for (int i = 1; i <= FSelector->Count(); ++i) {
      ThxDataSet data;
      // The second name is no valid column and is asked for on purpose: it must not make the row
      // fail. A row that does fail is left out, so it shows up as a missing title in the
      // comparison.
      if (FSelector->DataSource()->PrepareRowData(i, {u"title", u"bad name;"}, data))
        titles.push_back(data.FieldByName(u"title")->AsString());
    }
    return titles;
  }
  // Takes row ids, not positions, and turns each into its current index. SetSelected adds to the
  // selection, hence the clearing first. The ids must be in the list as it is loaded now.
  void Select(const std::vector<int64_t>& Rows) {
    FSelector->ClearSelection();
    for (int64_t row : Rows) FSelector->SetSelected(FSelector->DataSource()->GetIndex(row), true);
  }

  // Declared first and so destroyed last, after the members that work with the files in this
  // folder.
  test::TempDir FDir;
  std::optional<test::TLoaderServices> FServices;
  std::vector<int64_t> FRows;
  // Answers the removal question in place of a user and records it: Result is the button pressed,
  // Questions the texts shown, and Offered whether the box for deleting from the library was
  // there.
  test::TRemoveDlgAnswers FRemove;
  std::unique_ptr<ThxPresentationSelector> FSelector;
};

TEST_F(PresentationSelector, ListsTheItemsByTitleAndNarrowsThemByTheSearch) {
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Christmas", u"Easter", u"Easter"}));
  // The 2 is a search field flag, the first one in the array that the next test checks.
  FSelector->SetSearchText(u"christ", 2);
  test::DrainSelector(*FSelector);
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Christmas"}));
}

TEST_F(PresentationSelector, TheSearchFieldsAreTheEightLibraryFields) {
  std::vector<int32_t> flags;
  for (const ThxWordKeyFlags& f : FSelector->GetWordKeyFlagsArray()) flags.push_back(f.Flag);
  // The order is part of the check: flag 1 comes seventh, between 64 and 128, so sorting the array
  // by value would fail here.
  EXPECT_EQ(flags, (std::vector<int32_t>{2, 4, 8, 16, 32, 64, 1, 128}));
}

TEST_F(PresentationSelector, TheQuickLocateSelectsTheFirstMatch) {
  std::u16string text = u"ea";
  // The text goes in as typed and comes back completed to the title found, "ea" to "Easter". The
  // match also becomes the selection, at index 2 because Christmas is row 1.
  ASSERT_TRUE(FSelector->DataSourcePresentation()->LocateValue(text));
  EXPECT_EQ(text, u"Easter");
  EXPECT_EQ(FSelector->SelectedIndex(), 2);
  text = u"zz";
  EXPECT_FALSE(FSelector->DataSourcePresentation()->LocateValue(text));
}

TEST_F(PresentationSelector, TheOutputSizeAndZoomSetTheThumbnailSize) {
  EXPECT_EQ(FSelector->ThumbHeight(), 48);
  EXPECT_EQ(FSelector->ThumbWidth(), 64);
  // A height of 0 gives no ratio, so the 4:3 width of 64 stays. With 1080 it becomes 48 * 1920 /
  // 1080 = 85.3, cut to 85.
  FSelector->SetOutputSize(TRect{0, 0, 1920, 0});
  EXPECT_EQ(FSelector->ThumbWidth(), 64);
  FSelector->SetOutputSize(TRect{0, 0, 1920, 1080});
  EXPECT_EQ(FSelector->ThumbWidth(), 85);
  FSelector->SetUserZoom(-1);
  ASSERT_NE(FSelector->ActiveLayout(), nullptr);
  EXPECT_EQ(FSelector->ActiveLayout()->Name(), u"Details");
  FSelector->SetUserZoom(20);
  EXPECT_EQ(FSelector->ActiveLayout()->Name(), u"List");
}

TEST_F(PresentationSelector, AnEditRenewsThePresentationRowAndClearsTheVendor) {
  ThxDataSet data;
  data.AddField(u"title", dtStr);
  data.AddRecord();
  data.FieldByName(u"title")->SetAsString(u"Advent");
  const int64_t row = FRows[1];
  std::unique_ptr<ThxSQLDB> db = Library();
  // Read before the save, since the edit replaces it. The title and the revision live in the
  // presentation row, which is reached through the file_item's presentation_id; SaveEditedRow
  // itself is given the file_item row id.
  const std::u16string old_rev = db->ExecSQLResultString(FormatSQL(
      u"SELECT presentation_rev_uid FROM presentation WHERE rowid=(SELECT presentation_id FROM file_item WHERE "
      u"rowid=%d)",
      row));
  ASSERT_TRUE(FSelector->DataSourcePresentation()->SaveEditedRow(data, row));
  // An edited item no longer counts as the vendor's. Stored items start with vendor 7, as the
  // failed edit below shows.
  EXPECT_EQ(db->ExecSQLResultInt(FormatSQL(u"SELECT vendor_id FROM file_item WHERE rowid=%d", row)), 0);
  EXPECT_EQ(db->ExecSQLResultString(FormatSQL(u"SELECT title FROM presentation WHERE rowid=(SELECT presentation_id "
                                                u"FROM file_item WHERE rowid=%d)",
                                                row)),
            u"Advent");
  EXPECT_NE(db->ExecSQLResultString(FormatSQL(
                u"SELECT presentation_rev_uid FROM presentation WHERE rowid=(SELECT presentation_id FROM file_item "
                u"WHERE rowid=%d)",
                row)),
            old_rev);
}

TEST_F(PresentationSelector, AFailedEditRollsBackAndAnswersFalse) {
  ThxDataSet data;
  data.AddField(u"title", dtStr);
  // A field name that is not a plain column name makes the save fail although the title beside it
  // is fine. The vendor is still 7 afterwards, so the part of the edit that clears it was undone
  // or never done.
  data.AddField(u"title; DROP TABLE file_item", dtStr);
  data.AddRecord();
  data.FieldByName(u"title")->SetAsString(u"x");
  EXPECT_FALSE(FSelector->DataSourcePresentation()->SaveEditedRow(data, FRows[1]));
  std::unique_ptr<ThxSQLDB> db = Library();
  EXPECT_EQ(db->ExecSQLResultInt(FormatSQL(u"SELECT vendor_id FROM file_item WHERE rowid=%d", FRows[1])), 7);
}

TEST_F(PresentationSelector, CanEditOnlyOneReadyItemWithItsPresentation) {
  Select({FRows[0]});
  EXPECT_TRUE(FSelector->CanEdit());
  Select({FRows[0], FRows[1]});
  EXPECT_FALSE(FSelector->CanEdit());
  // The row is changed behind the selector's back and the list is not reloaded, so CanEdit has to
  // consult the database and not what was listed at set-up.
  Library()->ExecSQL(FormatSQL(u"UPDATE file_item SET ready=0 WHERE rowid=%d", FRows[1]));
  Select({FRows[1]});
  EXPECT_FALSE(FSelector->CanEdit());
  // Turns the item into one kept as a file, at a path where no file was made. The row is still
  // ready, but there is no presentation to open.
  Library()->ExecSQL(FormatSQL(u"UPDATE file_item SET file_based=1, path=%s, filename='gone.zvpx' WHERE rowid=%d",
                               SingleQuoted(Utf8ToUtf16(FDir.path())), FRows[0]));
  Select({FRows[0]});
  EXPECT_FALSE(FSelector->CanEdit());
}

// Both items want the name Easter, which is taken. The first gets (1), and because it is written
// before the second name is chosen, the second gets (2). The 8 bytes of "not mine" show that the
// file already there was not overwritten.
TEST_F(PresentationSelector, TwoEasterItemsExportedBesideEasterGetNumberedNames) {
  const std::string out = FDir.file("out");
  ASSERT_TRUE(ForceDirectories(out));
  test::WriteFile(out + "/Easter.zvpx", "not mine");
  Select({FRows[0], FRows[2]});
  const std::vector<std::string> written = FSelector->ExportSelectedPresentations(out);
  EXPECT_EQ(written, (std::vector<std::string>{out + "/Easter(1).zvpx", out + "/Easter(2).zvpx"}));
  EXPECT_EQ(GetFileSize64(out + "/Easter.zvpx"), 8u);
  for (const std::string& file : written) EXPECT_TRUE(ThxPresentationFile::IsPresentationFile(file)) << file;
}

TEST_F(PresentationSelector, TheThemeLibraryTakesOnlyThemeFilesAndLinksWithAlt) {
  // The effects are 0 for none, 1 for copy and 4 for link. The 0x20 further down is the key state
  // with Alt held, which turns a copy into a link.
  EXPECT_EQ(FSelector->DropEffect({"/x/a.zvtx"}, 0), 0);
  EXPECT_EQ(FSelector->DropEffect({"/x/a.zvpx"}, 0), 1);
  ThxPresentationSelector themes(nullptr);
  themes.SetBounds(0, 0, 200, 200);
  themes.HandleNeeded();
  themes.Init(lrtThemes, ptNone, Data());
  EXPECT_EQ(themes.DropEffect({"/x/a.zvtx"}, 0), 1);
  EXPECT_EQ(themes.DropEffect({"/x/a.zvtx"}, 0x20), 4);
  EXPECT_EQ(themes.DropEffect({"/x/a.zvpx"}, 0), 0);
}

TEST_F(PresentationSelector, NoKeepsTheItemsAndTheQuestionNamesThem) {
  Select({FRows[0], FRows[1]});
  FRemove.Result = mrNo;
  FSelector->DeleteSelected();
  ASSERT_EQ(FRemove.Questions.size(), 1u);
  EXPECT_EQ(FRemove.Questions[0], u"Are you sure you want to permanently delete the 2 selected items?");
  // The list shows the library itself, so there is no collection to remove from and the box is not
  // offered. After a No the three rows must still be there.
  EXPECT_FALSE(FRemove.Offered[0]);
  EXPECT_EQ(Library()->ExecSQLResultInt(u"SELECT count(*) FROM file_item"), 3);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Runs the list in the probe's own process. The profile lives as long as the test, so a second Run
// finds the items that an earlier one stored.
class PresListProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", FDir.file("data"), "en_US"}).exit_code, 0);
  }
  // Overwrites the one script file on each call. A bad exit code is a non-fatal failure, so the
  // output is still returned and the comparison shows how far the script got.
  std::string Run(const std::string& Library, const std::string& Script) {
    test::WriteFile(FDir.file("script.txt"), Script);
    const test::ProcessResult r =
        test::RunProbe("zvprobe-libraries", {"pres-list", FDir.file("data"), Library, FDir.file("script.txt")});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return r.out;
  }
  test::TempDir FDir;
};

// Each command is echoed after "> " and its results follow. The Icon layout takes 2 off the height
// for its picture (46 by 61), while Tiles uses the full 48 by 64 at the same spacing.
TEST_F(PresListProbe, PrintsTheGeometryOfZoom26AtAFourByThreeOutput) {
  EXPECT_EQ(Run("presentations", "output 640 480\nzoom 26\nzoom -2\n"),
            "> output 640 480\noutput: 640x480\nthumb: 64x48\n"
            "> zoom 26\nspacing: 8\np0: 1\np1: 2\ne: 11\nh: 46\nw: 61\nrender: 48\nlayout: Icon\n"
            "> zoom -2\nspacing: 8\np0: 1\np1: 2\ne: 11\nh: 48\nw: 64\nrender: 48\nlayout: Tiles\n");
}

// The new lines number the items by row id, and the rows lines print id and title in title order.
// That is why locate finds Easter, id 1, at position 2. Lent was stored as not ready, so it is
// listed but cannot be edited, and an empty search brings every row back.
TEST_F(PresListProbe, SearchesLocatesEditsAndTellsWhatCanBeEdited) {
  EXPECT_EQ(Run("presentations",
                "new Easter\nnew Christmas\nnew Lent notready\nsearch christ\nsearch\nlocate e\n"
                "canedit 1\ncanedit 1,2\ncanedit 3\nedit 2 title Advent\nrows\n"),
            "> new Easter\nnew: 1\n> new Christmas\nnew: 2\n> new Lent notready\nnew: 3\n"
            "> search christ\nrows: 2 Christmas\n> search\nrows: 2 Christmas, 1 Easter, 3 Lent\n"
            "> locate e\nlocate: true Easter 2\n"
            "> canedit 1\ncanedit: true\n> canedit 1,2\ncanedit: false\n> canedit 3\ncanedit: false\n"
            "> edit 2 title Advent\nedit: saved\n> rows\nrows: 2 Advent, 1 Easter, 3 Lent\n");
}

TEST_F(PresListProbe, TwoEasterItemsExportedBesideEasterAreNumberedPackages) {
  const std::string out = FDir.file("out");
  ASSERT_TRUE(ForceDirectories(out));
  test::WriteFile(out + "/Easter.zvpx", "not mine");
  EXPECT_EQ(Run("presentations", "new Easter\nnew Easter\nexport 1,2 " + out + "\n"),
            "> new Easter\nnew: 1\n> new Easter\nnew: 2\n> export 1,2 " + out +
                "\nexport: Easter(1).zvpx, Easter(2).zvpx\n");
  EXPECT_EQ(GetFileSize64(out + "/Easter.zvpx"), 8u);
  // Lists the second package with a separate zip tool, so the check does not rest on the program's
  // own reader.
  const test::ProcessResult listing = test::RunProcess({"/usr/bin/unzip", "-l", out + "/Easter(2).zvpx"});
  EXPECT_NE(listing.out.find("main.db"), std::string::npos) << listing.out;
}

TEST_F(PresListProbe, ThemeFilesDropOnlyOnTheThemeLibrary) {
  // The same script runs on both libraries. Alt only changes the effect of a file that is
  // accepted: the presentation library still answers none for a theme file.
  const std::string script = "drop /x/a.zvtx\ndrop alt /x/a.zvtx\ndrop /x/a.zvpx\n";
  EXPECT_EQ(Run("presentations", script),
            "> drop /x/a.zvtx\ndrop: none\n> drop alt /x/a.zvtx\ndrop: none\n> drop /x/a.zvpx\ndrop: copy\n");
  EXPECT_EQ(Run("themes", script),
            "> drop /x/a.zvtx\ndrop: copy\n> drop alt /x/a.zvtx\ndrop: link\n> drop /x/a.zvpx\ndrop: none\n");
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// From a collection's results an item leaves the collection only: the
// box is offered, left unticked, and the library keeps its row.
TEST_F(PresentationSelector, RemovingFromACollectionKeepsTheLibraryRow) {
  {
    // The block closes this connection before the loader and the selector open the same file.
    ThxSQLDB collections(FDir.file("data/" + DatabaseFileName(ldbCollections)), u"");
    collections.ExecSQL(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (5, 0, 1, 'c')");
  }
  ThxInt64List two;
  two.Add(uint64_t(FRows[0]));
  two.Add(uint64_t(FRows[1]));
  // Puts Easter and Christmas into collection 5. The second Easter stays out, so a list that still
  // showed the library would have three titles and fail the check below.
  ThxCollectionLoader::IncludeCollectionIds(two, nullptr, lrtPresentations, Data(), 5);
  // The set-up chose library 8. It has to be taken away and the collection named before the
  // refresh, since that is what switches the list, and the removal question, to the collection.
  FSelector->SetLibraryID(-1);
  FSelector->SetCollectionID(5);
  FSelector->RefreshCollection();
  test::DrainSelector(*FSelector);
  ASSERT_EQ(Titles(), (std::vector<std::u16string>{u"Christmas", u"Easter"}));
  Select({FRows[0]});
  FRemove.Result = mrYes;
  FSelector->DeleteSelected();
  test::DrainSelector(*FSelector);
  ASSERT_EQ(FRemove.Questions.size(), 1u);
  EXPECT_EQ(FRemove.Questions[0], u"Are you sure you want to remove this item from the collection?");
  EXPECT_TRUE(FRemove.Offered[0]);
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Christmas"}));
  EXPECT_EQ(Library()->ExecSQLResultInt(u"SELECT count(*) FROM file_item"), 3);
}

// The slides of the selected items go in display order at the index, which
// comes back past them.
TEST_F(PresentationSelector, SelectedItemsAddTheirSlidesInDisplayOrder) {
  RegisterLoaderModelServices();
  // Undoes the registration however the test ends, so later tests do not inherit it. It is
  // declared before the destination and so runs after the destination's slides are destroyed.
  struct Unregister {
    ~Unregister() { UnregisterLoaderModelServices(); }
  } unregister;
  ThxPresentation destination(ptPresentation);
  // Three slides leave index 2 in the middle, before the last one. The two items bring one slide
  // each, so the count goes to 5 and the index, passed by reference, to 4.
  for (int i = 0; i < 3; ++i) destination.SlideList().Add(std::make_unique<ThxSlide>(&destination.SlideList()));
  FSelector->ClearSelection();
  for (int index : {3, 1}) FSelector->SetSelected(index, true);
  int index = 2;
  FSelector->AddSelectedToPresentationAtIndex(&destination, index);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(destination.SlideList().Count(), 5);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(PresentationSelector, TheLayoutSettingsCarryTheZoom) {
  FSelector->SetUserZoom(40);
  ThxXMLDocument doc;
  pugi::xml_node root = doc.Document().append_child("settings");
  FSelector->WriteExtraLayoutSettings(doc, root);
  EXPECT_STREQ(root.child("userzoom").text().get(), "40");
  // Moves the zoom away from the written value first, so that the 40 found afterwards can only
  // come from the document.
  FSelector->SetUserZoom(26);
  FSelector->ReadExtraLayoutSettings(doc, root);
  EXPECT_EQ(FSelector->UserZoom(), 40);
  // Text that is not wholly a number is ignored. Reading just its leading digit would set the zoom
  // to 4.
  root.child("userzoom").text().set("4x");
  FSelector->ReadExtraLayoutSettings(doc, root);
  EXPECT_EQ(FSelector->UserZoom(), 40);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Each layout's cells fetch the row by their own names (the picture cell's
// "Thumbnail" went into the query as a column, which failed the whole row).
TEST_F(PresentationSelector, EveryLayoutsCellsFetchTheirRow) { test::ExpectEveryLayoutsCellsFetchRow(*FSelector, 1); }

// The popup menu's refresh gives the item's presentation a new desired
// thumbnail revision (its cached picture no longer matches) and tells the
// list's owner.
TEST_F(PresentationSelector, TheRefreshMarksTheThumbnailsOutOfDateAndTellsTheOwner) {
  // Opens the library anew on each call, so the second value is what the refresh stored. The first
  // must be taken before RefreshSelected.
  auto desired = [this] {
    return Library()->ExecSQLResultInt(FormatSQL(
        u"SELECT thumbnail_desired_rev FROM presentation WHERE rowid=(SELECT presentation_id FROM file_item WHERE "
        u"rowid=%d)",
        FRows[1]));
  };
  const int64_t before = desired();
  int told = 0;
  FSelector->OnRefreshThumbnails = [&told](void*) { ++told; };
  Select({FRows[1]});
  FSelector->RefreshSelected();
  EXPECT_NE(desired(), before);
  EXPECT_EQ(told, 1);
}

// Without a builder the row still gets an empty picture of the thumbnail
// size, not marked as cached; an item with an error gets no icon while no
// image collection is named.
TEST_F(PresentationSelector, TheThumbnailAndErrorIconFieldsWithoutABuilder) {
  // Pictures of the row data are the pixel layer's, as in the program.
  RegisterPixelCodecs();
  // Set before the row is fetched. PrepareRowData is then asked for the row directly, without
  // reloading the list.
  Library()->ExecSQL(FormatSQL(u"UPDATE file_item SET error_no=5 WHERE rowid=%d", FRows[1]));
  ThxDataSet data;
  const int index = FSelector->DataSource()->GetIndex(FRows[1]);
  ASSERT_TRUE(FSelector->DataSource()->PrepareRowData(index, {u"title", u"thumbnail", u"error_icon"}, data));
  ThxBitmap* picture = BitmapOfFieldImage(data.FieldByName(u"thumbnail")->GetBitmap());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), FSelector->ThumbWidth());
  EXPECT_EQ(picture->Height(), FSelector->ThumbHeight());
  // The $ fields come along without being asked for. A cached revision of 0 means that no finished
  // picture is stored, so the empty one is not mistaken for it.
  EXPECT_EQ(data.FieldByName(u"$cache_rev_thumbnail")->AsInt64(), 0);
  EXPECT_FALSE(data.FieldByName(u"$enabled")->AsBoolean());
  ThxBitmap* icon = BitmapOfFieldImage(data.FieldByName(u"error_icon")->GetBitmap());
  EXPECT_TRUE(!icon || icon->IsEmpty());
}

// The shared render step: a good picture ends it at once; a bad one
// without a render device to reset is given up (no second render).
TEST(RenderThumbnailWithReset, AGoodPictureEndsItAndABadOneWithoutADeviceIsGivenUp) {
  test::EnsureApp();
  test::TLoaderServices services(ptPresentation, false);
  ThxShowController controller;
  struct Case {
    bool Paints, Good, Result;
    int Calls;
  };
  // Paints is what the render function returns, Good what it reports through its reference. Only
  // both together succeed, and each case must call the function exactly once.
  for (const Case& c : {Case{true, true, true, 1}, Case{true, false, false, 1}, Case{false, false, false, 1}}) {
    int calls = 0;
    const bool result = RenderThumbnailWithReset(&controller, [&](bool& Good) {
      ++calls;
      Good = c.Good;
      return c.Paints;
    });
    EXPECT_EQ(result, c.Result) << c.Paints << c.Good;
    EXPECT_EQ(calls, c.Calls) << c.Paints << c.Good;
  }
  // Without a controller the answer is false even though the function would report that it
  // painted.
  EXPECT_FALSE(RenderThumbnailWithReset(nullptr, [](bool&) { return true; }));
}


TEST_F(PresListProbe, ThumbnailsRenderedOnTheSoftwareDeviceEqualTheGoldens) {
  const std::string four = FDir.file("thumbs-4x3");
  // The item that is not ready still gets a picture of the full size. No output size is set, so
  // 4:3 applies and gives 64x48.
  EXPECT_EQ(Run("presentations", "new Easter shaped\nnew Lent notready\nthumbs " + four + "\n"),
            "> new Easter shaped\nnew: 1\n> new Lent notready\nnew: 2\n> thumbs " + four +
                "\nthumb: 1 made 64x48\nthumb: 2 made 64x48\n");
  test::ExpectGoldenPictures(four, "pres-thumbs", {"1.png", "2.png"});
  // In one run: a refreshed item's cached picture is out of date (its
  // desired revision moved on) and is rendered anew.
  const std::string first = FDir.file("thumbs-first");
  const std::string again = FDir.file("thumbs-again");
  // Item 1 is still in the profile from the run above. The first thumbs makes sure that a picture
  // is there before the refresh puts it out of date.
  const std::string refreshed =
      Run("presentations", "thumbs " + first + "\nrefresh 1\nthumbs " + again + "\n");
  EXPECT_NE(refreshed.find("refreshed: 1\n> thumbs " + again + "\nthumb: 1 made 64x48\n"), std::string::npos)
      << refreshed;
  test::ExpectGoldenPictures(again, "pres-thumbs", {"1.png"});
  const std::string wide = FDir.file("thumbs-16x9");
  // The theme library numbers its own items from 1. A 16:9 output gives 48 * 1280 / 720 = 85.3,
  // cut to 85.
  const std::string themes = Run("themes", "new Blue shaped\noutput 1280 720\nthumbs " + wide + "\n");
  EXPECT_NE(themes.find("thumb: 1 made 85x48\n"), std::string::npos) << themes;
  test::ExpectGoldenPictures(wide, "pres-thumbs/themes", {"1.png"});
}

// The selected items' slides go into a package's presentation at the
// index and the package is saved: a second insertion finds the first.
TEST_F(PresListProbe, AddToInsertsTheSelectedSlidesIntoAPackage) {
  const std::string out = FDir.file("out");
  ASSERT_TRUE(ForceDirectories(out));
  const std::string package = out + "/Easter.zvpx";
  // The add-to line names only the package and the index. It inserts the current selection, which
  // canedit 2 has just set to Christmas. The exported package starts with one slide, so index 1
  // appends and index 0 then inserts at the front.
  EXPECT_EQ(Run("presentations", "new Easter\nnew Christmas\nexport 1 " + out + "\ncanedit 2\nadd-to " + package +
                                     " 1\nadd-to " + package + " 0\n"),
            "> new Easter\nnew: 1\n> new Christmas\nnew: 2\n> export 1 " + out +
                "\nexport: Easter.zvpx\n> canedit 2\ncanedit: true\n> add-to " + package +
                " 1\nadd-to: slides 1 -> 2, index 1 -> 2, saved\n> add-to " + package +
                " 0\nadd-to: slides 2 -> 3, index 0 -> 1, saved\n");
}

}  // namespace
}  // namespace zv
