// The song, presentation, media and theme library trees over a real
// "Collections.db": their fixed entries and titles, the online rows, the
// selected media and theme kinds, and which dragged files each offers a
// drop for.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include "HX.DataSet.h"
#include "HX.DragDrop.DataObject.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.SysUtils.h"
#include "ZV.DBSchemas.h"
#include "ZVctrl.MediaLibrary.VCL.h"
#include "ZVctrl.PresentationLibrary.VCL.h"
#include "ZVctrl.SongLibrary.VCL.h"
#include "ZVctrl.ThemeLibrary.VCL.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Each test gets its own folder with a fresh, empty database and makes its trees itself. Rows must
// be added before Start, which loads the tree from that folder.
class LibraryTrees : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    ASSERT_TRUE(TzvDatabase::CreateDB(ldbCollections, Dir.file(DatabaseFileName(ldbCollections)), u""));
  }
  // A collection "C" (row Row) under the tree's shared collections node.
  void AddCollection(const ThxLibrarySelector& Tree, int64_t Row) {
    // This connection closes on return, so the row is in the file before a tree loads it.
    ThxSQLDB db(Dir.file(DatabaseFileName(ldbCollections)), u"");
    db.ExecSQL(FormatSQL(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (%d, %d, 1, 'C')",
                         Row, Tree.RowIDConsts().RowIDCollections));
  }
  static void SelectCollection(ThxLibrarySelector& Tree, int64_t Row) {
    // GetIndex counts visible rows, so a row under a closed node has no index. Everything is
    // expanded, and the pending work drained, before the lookup.
    Tree.DataSource()->ExpandCollapseAllItems(false);
    test::DrainSelector(Tree);
    const int index = Tree.DataSource()->GetIndex(Row);
    ASSERT_GT(index, 0);
    Tree.SetSelectedIndex(index);
  }
  // Setting the data path comes last because it starts the load; the drain then waits until the
  // rows are there.
  void Start(ThxLibrarySelector& Tree) {
    Tree.SetBounds(0, 0, 200, 400);
    Tree.HandleNeeded();
    Tree.SetDataPath(Dir.path());
    test::DrainSelector(Tree);
  }
  // The visible rows' names, one a line.
  static std::string Rows(ThxLibrarySelector& Tree) {
    std::string text;
    // Row indexes run from 1 to Count(); 0 means no row, which is why lookups are checked with >
    // 0.
    for (int i = 1; i <= Tree.Count(); ++i) {
      ThxDataSet data;
      if (!Tree.DataSource()->PrepareRowData(i, {u"name"}, data)) continue;
      text += Utf16ToUtf8(data.FieldByName(u"name")->AsString()) + "\n";
    }
    return text;
  }
  static std::string Items(const ThxLibrarySelector& Tree) {
    std::string text;
    for (const ThxLibraryItem& item : Tree.LibraryItems())
      text += Utf16ToUtf8(item.Name) + "(" + Utf16ToUtf8(item.ImageName) + "," + std::to_string(item.Tag) + ") ";
    return text;
  }
  // The effect a drag of Files shows over the library item tagged Tag.
  static int32_t DragOver(ThxLibrarySelector& Tree, int32_t Tag, const std::vector<std::string>& Files,
                          int32_t KeyState = 0) {
    QMimeData mime;
    QList<QUrl> urls;
    // The helper creates none of these files, so a tree has just their names to judge by.
    for (const std::string& f : Files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString("/tmp/" + f)));
    mime.setUrls(urls);
    std::shared_ptr<IhxDataObject> data = CreateQtDataObject(&mime);
    int32_t effect = DropEffectCopy;
    bool allow = false;
    const TPoint origin = Tree.ClientOrigin();
    Tree.DoOleDragEnter(*data, KeyState, origin, effect, allow);
    // A library item's row ID is the first item's ID minus its tag, so Audio, tagged 5, is found
    // at RowIDFirstLibraryItem - 5.
    const int index = Tree.DataSource()->GetIndex(Tree.RowIDConsts().RowIDFirstLibraryItem - Tag);
    EXPECT_GT(index, 0) << Tag;
    const TRect r = Tree.GetItemRect(index);
    // The effect is both input and output. It is offered as a copy again, so that what comes back
    // is the answer to the move and not what the enter left there.
    effect = DropEffectCopy;
    // Drag points are relative to the screen, item rectangles to the tree, so the tree's origin is
    // added. The point lies at half the row's height, clear of its neighbours.
    Tree.DoOleDragOver(KeyState, TPoint(origin.X + r.Left + 40, origin.Y + (r.Top + r.Bottom) / 2), effect);
    Tree.DoOleDragLeave();
    return effect;
  }

  test::TempDir Dir;
};

TEST_F(LibraryTrees, TheSongTreeOffersAllSongsAndSongSelect) {
  ThxSongLibrary tree(nullptr);
  EXPECT_EQ(tree.ResourceType(), lrtSongs);
  EXPECT_EQ(Items(tree), "All Songs(song,0) ");
  Start(tree);
  EXPECT_EQ(Rows(tree), "SONGS\nAll Songs\nONLINE\nSongSelect\nCOLLECTIONS\n");
  // Online entries are numbered down from RowIDMisc, so the first one is at RowIDMisc - 1.
  const int online = tree.DataSource()->GetIndex(tree.RowIDConsts().RowIDMisc - 1);
  ASSERT_GT(online, 0);
  EXPECT_EQ(tree.DataSource()->GetNodeAtIndex(online)->Options(), snoTight);
}

TEST_F(LibraryTrees, ThePresentationTreeShowsMoreAvailableOnlyWhenAsked) {
  ThxPresentationLibrary tree(nullptr);
  EXPECT_TRUE(tree.HideMoreAvailable());
  EXPECT_EQ(Items(tree), "All Presentations(presentation,8) ");
  // The setter rebuilds the item list at once, with no reload call. The added entry has an empty
  // image name and tag 256.
  tree.SetHideMoreAvailable(false);
  EXPECT_EQ(Items(tree), "All Presentations(presentation,8) More Available...(,256) ");
  tree.SetHideMoreAvailable(true);
  Start(tree);
  EXPECT_EQ(Rows(tree), "PRESENTATIONS\nAll Presentations\nCOLLECTIONS\n");
}

TEST_F(LibraryTrees, ThePresentationTreeTakesOnlyPresentationFiles) {
  ThxPresentationLibrary tree(nullptr);
  Start(tree);
  // One suitable file is enough: "a.zvtx" is refused alone but passes together with "b.zvpx".
  const std::pair<std::vector<std::string>, int32_t> cases[] = {
      {{"a.zvtx"}, DropEffectNone},
      {{"a.txt", "b.mp3"}, DropEffectNone},
      {{"a.pptx"}, DropEffectCopy},
      {{"a.zvtx", "b.zvpx"}, DropEffectCopy},
  };
  for (const auto& [files, effect] : cases) EXPECT_EQ(DragOver(tree, ptPresentation, files), effect) << files[0];
}

TEST_F(LibraryTrees, TheMediaTreeListsItsKindsAndPremiumMedia) {
  ThxMediaLibrary tree(nullptr);
  EXPECT_EQ(tree.ResourceType(), lrtMedia);
  EXPECT_EQ(Items(tree), "Videos(video,1) Images(image,2) Feeds(feed,3) DVD(dvd,4) Audio(audio,5) ");
  // Each of these loads replaces the item list instead of adding to it, so they can follow one
  // another on one tree.
  tree.LoadBackgroundMediaOnly();
  EXPECT_EQ(Items(tree), "Videos(video,1) Images(image,2) Feeds(feed,3) ");
  tree.LoadVideosOnly();
  EXPECT_EQ(Items(tree), "Videos(video,1) ");
  tree.LoadImagesOnly();
  EXPECT_EQ(Items(tree), "Images(image,2) ");
  tree.SetHideMoreAvailable(false);
  tree.LoadDefaults();
  EXPECT_EQ(tree.LibraryItems().back().Tag, kMoreAvailableTag);
  tree.SetHideMoreAvailable(true);
  tree.LoadDefaults();
  Start(tree);
  EXPECT_EQ(Rows(tree), "MEDIA\nVideos\nImages\nFeeds\nDVD\nAudio\nONLINE\nPremium Media\nCOLLECTIONS\n");
  tree.SetSelectedMediaType(mtFeed);
  EXPECT_EQ(tree.SelectedMediaType(), mtFeed);
}

TEST_F(LibraryTrees, ACollectionHasNoMediaOrThemeKind) {
  ThxMediaLibrary media(nullptr);
  AddCollection(media, 1);
  Start(media);
  SelectCollection(media, 1);
  EXPECT_EQ(media.SelectedType(), ltCollection);
  EXPECT_EQ(media.SelectedMediaType(), mtNone);
  ThxThemeLibrary themes(nullptr);
  // Both trees read the same table, where the media collection already holds row 1, so this one
  // takes row 2.
  AddCollection(themes, 2);
  Start(themes);
  SelectCollection(themes, 2);
  EXPECT_EQ(themes.SelectedType(), ltCollection);
  EXPECT_EQ(themes.SelectedThemeType(), ptNone);
}

TEST_F(LibraryTrees, AnAudioFileIsCopiedOrLinkedOverAudioAndRefusedOverFeeds) {
  ThxMediaLibrary tree(nullptr);
  Start(tree);
  // This is the Alt bit of the key state; with it held the effect becomes 4, a link, instead of a
  // copy.
  const int32_t alt = 0x20;
  EXPECT_EQ(DragOver(tree, mtAudio, {"a.mp3"}), DropEffectCopy);
  EXPECT_EQ(DragOver(tree, mtAudio, {"a.mp3"}, alt), 4);
  EXPECT_EQ(DragOver(tree, mtFeed, {"a.mp3"}), DropEffectNone);
  EXPECT_EQ(DragOver(tree, mtDVD, {"a.mp3"}), DropEffectNone);
  EXPECT_EQ(DragOver(tree, mtVideo, {"a.mp3"}), DropEffectNone);
  // The text file does not spoil the drop, since the video beside it fits the entry.
  EXPECT_EQ(DragOver(tree, mtVideo, {"a.txt", "b.mp4"}), DropEffectCopy);
}

TEST_F(LibraryTrees, TheThemeTreeOffersTheKindsOfItsThemeType) {
  ThxThemeLibrary tree(nullptr);
  EXPECT_EQ(tree.ResourceType(), lrtThemes);
  // The tag is the theme kind itself. ptNone offers the same three entries as ptTheme, and their
  // order is fixed, not sorted by tag: 13, 14, 12.
  const std::pair<ThxPresentationType, std::string> cases[] = {
      {ptTheme, "Song(song,13) Scripture(scripture,14) Presentation(presentation,12) "},
      {ptNone, "Song(song,13) Scripture(scripture,14) Presentation(presentation,12) "},
      {ptPresentationTheme, "Presentation(presentation,12) "},
      {ptSongTheme, "Song(song,13) "},
      {ptScriptureTheme, "Scripture(scripture,14) "},
  };
  for (const auto& [type, items] : cases) {
    tree.LoadThemeType(type);
    EXPECT_EQ(Items(tree), items) << int(type);
  }
  tree.LoadDefaults();
  Start(tree);
  EXPECT_EQ(Rows(tree), "THEMES\nSong\nScripture\nPresentation\nCOLLECTIONS\n");
  // The selection is set by tag, and as the tag is the kind, SelectedThemeType returns the same
  // value.
  tree.SetLibrarySelection(ptScriptureTheme);
  EXPECT_EQ(tree.SelectedThemeType(), ptScriptureTheme);
}

}  // namespace
}  // namespace zv
