/*
 * Checks the main window's decisions about interface mode, resource kinds and active controls
 * without building any window. TestMain supplies the controls that TzvMain asks for through its
 * virtual getters, and they are fakes whose fields a test sets before it asks the form a question.
 * Answers are computed from the current tab, the fake tree of that tab and the fake list beside
 * it, so the same call gives a new result as soon as a field changes. Calls that would alter a
 * control are recorded as text and compared in order.
 */
#include <gtest/gtest.h>

#include <map>

#include "HX.ThemeColorsBase.h"
#include "ZV.Main.h"
#include "app_env.h"

namespace zv {
namespace {

// Selection queries return whatever the test stored, while the two selecting calls only leave a
// line in Calls. They do not change Kind, Media or Theme, so a test that needs the tree to follow
// a selection has to set those fields itself.
class FakeTree : public IzvLibraryTreeView {
 public:
  ThxLibraryType Kind = ltLibrary;
  ThxMediaType Media = mtNone;
  ThxPresentationType Theme = ptNone;
  std::vector<std::string> Calls;
  ThxLibraryType SelectedNodeKind() override { return Kind; }
  ThxMediaType SelectedMediaType() override { return Media; }
  ThxPresentationType SelectedThemeType() override { return Theme; }
  void SelectFirstNode() override { Calls.push_back("first"); }
  void SelectMediaType(ThxMediaType Value) override { Calls.push_back("media " + std::to_string(Value)); }
};

// SelectedCount and RecordCount are independent fields here: a test may select an item while
// Records is still 0, which keeps the rules for the two apart.
class FakeList : public IzvItemListView {
 public:
  int Selected = 0, Records = 0;
  ThxMediaType Media = mtNone, Shown = mtNone;
  ThxPresentationType Type = ptNone;
  bool Library = true;
  std::map<int64_t, ThxMediaType> Rows;
  std::vector<std::string> Calls;
  int SelectedCount() override { return Selected; }
  int RecordCount() override { return Records; }
  ThxMediaType SelectedMediaType() override { return Media; }
  ThxPresentationType SelectedPresentationType() override { return Type; }
  void SetRowIDToSelect(int64_t RowID) override { Calls.push_back("row " + std::to_string(RowID)); }
  void ReloadData() override { Calls.push_back("reload"); }
  bool ShowsLibraryOrCollection() override { return Library; }
  ThxMediaType ShownMediaType() override { return Shown; }
  // Indexing the map inserts a missing row with a value-initialised type, so asking for an unknown
  // row neither fails nor throws.
  ThxMediaType MediaTypeOfRow(int64_t RowID) override { return Rows[RowID]; }
  ThxBaseSelector* AsBaseSelector() override { return nullptr; }
};

class FakePage : public IzvOnlinePageView {
 public:
  int Items = 0;
  int Count() override { return Items; }
};

// Trees and Lists are indexed by resource tab: 0 songs, 1 scripture, 2 media, 3 presentations, 4
// themes. The getters below must keep that order, because the tests set Form.Tab and then fill the
// element with the same number. The schedule, the scripture downloads and the online pages belong
// to no index and have their own fields.
class TestMain : public TzvMain {
 public:
  TestMain() : TzvMain(nullptr) {}
  int Tab = 0, ContextChanges = 0;
  FakeTree Trees[5];
  FakeList Schedule, Lists[5], Download;
  FakePage SongWeb, MediaWeb;
  int ResourceTab() override { return Tab; }
  void SetResourceTab(int Value) override { Tab = Value; }
  int SongSelectorTab() override { return 0; }
  void SetSongSelectorTab(int) override {}
  int ScriptureSelectorTab() override { return 0; }
  void SetScriptureSelectorTab(int) override {}
  int MediaSelectorTab() override { return 0; }
  void SetMediaSelectorTab(int) override {}
  IzvLibraryTreeView* SongLibraryCtrl() override { return &Trees[0]; }
  IzvLibraryTreeView* ScriptureLibraryCtrl() override { return &Trees[1]; }
  IzvLibraryTreeView* MediaLibraryCtrl() override { return &Trees[2]; }
  IzvLibraryTreeView* PresentationLibraryCtrl() override { return &Trees[3]; }
  IzvLibraryTreeView* ThemeLibraryCtrl() override { return &Trees[4]; }
  IzvItemListView* ScheduleSelectorCtrl() override { return &Schedule; }
  IzvItemListView* SongSelectorCtrl() override { return &Lists[0]; }
  IzvItemListView* ScriptureSelectorCtrl() override { return &Lists[1]; }
  IzvItemListView* ScriptureDownloadSelectorCtrl() override { return &Download; }
  IzvItemListView* MediaSelectorCtrl() override { return &Lists[2]; }
  IzvItemListView* PresentationSelectorCtrl() override { return &Lists[3]; }
  IzvItemListView* ThemeSelectorCtrl() override { return &Lists[4]; }
  IzvOnlinePageView* SongSelectorWebCtrl() override { return &SongWeb; }
  IzvOnlinePageView* MediaSelectorWebCtrl() override { return &MediaWeb; }
  ThxInterfaceColorType InterfaceColorType() override { return icLight; }
  // Counts notifications, which lets a test tell a real change of context from a repeated one.
  void GoLiveContextChanged() override { ++ContextChanges; }
};

class MainBase : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureAppTestQt(); }
  // A new form for each test, so the tab, the fakes and the context never carry over from another
  // test.
  TestMain Form;
};

TEST_F(MainBase, ContiguousModeOnlyWhileTheScheduleIsTheContextAndNotEmpty) {
  Form.SetStoredInterfaceMode(imStackedContiguous);
  Form.SetContiguousScheduleEnabled(false);
  // A stored contiguous mode is reported as plain stacked while the contiguous schedule is
  // disabled.
  EXPECT_EQ(Form.InterfaceMode(), imStacked);

  Form.SetStoredInterfaceMode(imStacked);
  Form.SetContiguousScheduleEnabled(true);
  Form.SetGoLiveContext(glcSchedule);
  // Enabled and in the schedule context, but Records is still 0, so the mode stays stacked.
  EXPECT_EQ(Form.InterfaceMode(), imStacked);
  // Asked with true, the same empty schedule does count as shown, so this answer is not simply
  // derived from InterfaceMode.
  EXPECT_TRUE(Form.ContiguousScheduleShown(true));
  Form.Schedule.Records = 1;
  // The stored mode is still imStacked; the enabled flag, the context and one record together
  // raise it to contiguous.
  EXPECT_EQ(Form.InterfaceMode(), imStackedContiguous);
  Form.SetGoLiveContext(glcResource);
  EXPECT_EQ(Form.InterfaceMode(), imStacked);
  Form.SetStoredInterfaceMode(imSideBySide);
  EXPECT_EQ(Form.InterfaceMode(), imSideBySide);
}

TEST_F(MainBase, SettingTheSameContextOnlyClearsTheWaitingChange) {
  Form.SetGoLiveContext(glcResource);
  EXPECT_EQ(Form.ContextChanges, 1);
  Form.SetGoLiveContext(glcResource);
  EXPECT_EQ(Form.ContextChanges, 1);
  // No change may be left pending once the requested context is already the current one.
  EXPECT_FALSE(Form.WantNewGoLiveContext());
}

TEST_F(MainBase, LibraryKindsFollowTabAndNode) {
  struct Case {
    int Tab;
    ThxLibraryType Kind;
    ThxResourceContext Expected;
  } cases[] = {
      {0, ltLibrary, rSong},       {0, ltOnline, rSongOnline},    {1, ltOnline, rScriptureOnline},
      {1, ltNone, rNone},          {1, ltCollection, rScripture}, {2, ltOnline, rMediaOnline},
      {2, ltFolder, rMedia},       {3, ltLibrary, rPresentation}, {4, ltLibrary, rTheme},
      {7, ltLibrary, ThxResourceContext(7)},
  };
  // Folder and collection nodes count as the tab's own kind, online nodes have a separate one, and
  // a node of no kind gives rNone. Tab 7 has no kind of its own, and its number comes back
  // unchanged as the context.
  for (const Case& c : cases) {
    Form.Tab = c.Tab;
    // Trees has five elements, so tab 7 must not be used as an index.
    if (c.Tab < 5) Form.Trees[c.Tab].Kind = c.Kind;
    EXPECT_EQ(Form.LibraryResourceSelectorType(), c.Expected) << c.Tab << " " << int(c.Kind);
  }
}

TEST_F(MainBase, LibraryResourceTypeRefinesMediaAndThemes) {
  Form.Tab = 2;
  const std::pair<ThxMediaType, ThxResourceContext> media[] = {
      {mtNone, rMedia}, {mtVideo, rVideo}, {mtImage, rImage}, {mtFeed, rFeed}, {mtDVD, rDVD}, {mtAudio, rAudio}};
  // A node without a media type keeps the general rMedia; the others narrow it, for example
  // mtVideo to rVideo.
  for (auto [type, expected] : media) {
    Form.Trees[2].Media = type;
    EXPECT_EQ(Form.LibraryResourceType(), expected);
  }
  Form.Tab = 4;
  const std::pair<ThxPresentationType, ThxResourceContext> themes[] = {{ptNone, rTheme},
                                                                       {ptSongTheme, rSongTheme},
                                                                       {ptScriptureTheme, rScriptureTheme},
                                                                       {ptPresentationTheme, rPresentationTheme},
                                                                       {ptSong, rTheme}};
  // ptSong is a presentation type but not a theme type, so it falls back to the general rTheme
  // just as ptNone does.
  for (auto [type, expected] : themes) {
    Form.Trees[4].Theme = type;
    EXPECT_EQ(Form.LibraryResourceType(), expected);
  }
}

TEST_F(MainBase, SelectedItemKindsByCount) {
  Form.Tab = 0;
  Form.Lists[0].Selected = 2;
  EXPECT_EQ(Form.SelectedItemResourceType(), rMultipleSong);
  Form.Lists[0].Selected = 1;
  EXPECT_EQ(Form.SelectedItemResourceType(), rSong);
  Form.Lists[0].Selected = 0;
  EXPECT_EQ(Form.SelectedItemResourceType(), rNone);
  Form.Tab = 3;
  // Nothing is selected in Lists[3], yet the presentation tab still answers rPresentation, unlike
  // the song tab above with its rNone.
  EXPECT_EQ(Form.SelectedItemResourceType(), rPresentation);
  Form.Lists[3].Selected = 2;
  EXPECT_EQ(Form.SelectedItemResourceType(), rMultiplePresentation);
  Form.Tab = 2;
  Form.Lists[2].Selected = 1;
  Form.Lists[2].Media = mtDVD;
  EXPECT_EQ(Form.SelectedItemResourceType(), rDVD);
  Form.Lists[2].Media = mtNone;
  // One selected medium of unknown type gives rNone, whereas a selected theme of unexpected type
  // further down still gives rTheme.
  EXPECT_EQ(Form.SelectedItemResourceType(), rNone);
  Form.Lists[2].Selected = 3;
  EXPECT_EQ(Form.SelectedItemResourceType(), rMultipleMedia);
  Form.Tab = 4;
  Form.Lists[4].Selected = 1;
  Form.Lists[4].Type = ptScriptureTheme;
  EXPECT_EQ(Form.SelectedItemResourceType(), rScriptureTheme);
  Form.Lists[4].Type = ptSong;
  EXPECT_EQ(Form.SelectedItemResourceType(), rTheme);
  Form.Tab = 0;
  Form.Trees[0].Kind = ltOnline;
  // On an online node the page's item count decides: 0 items give rNone, 4 give rSongOnline.
  EXPECT_EQ(Form.SelectedItemResourceType(), rNone);
  Form.SongWeb.Items = 4;
  EXPECT_EQ(Form.SelectedItemResourceType(), rSongOnline);
  Form.Tab = 1;
  Form.Trees[1].Kind = ltOnline;
  EXPECT_EQ(Form.SelectedItemResourceType(), rNone);
}

TEST_F(MainBase, PreviewKindNeedsTheResourceContextOrPreviewMode) {
  Form.Tab = 0;
  Form.Lists[0].Selected = 1;
  Form.SetGoLiveContext(glcSchedule);
  // A song is selected, but in the schedule context the resource selection is not what gets
  // previewed.
  EXPECT_EQ(Form.PreviewItemResourceType(), rNone);
  Form.SetGoLiveContext(glcResource);
  EXPECT_EQ(Form.PreviewItemResourceType(), rSong);
  Form.Lists[0].Selected = 0;
  EXPECT_EQ(Form.PreviewItemResourceType(), rNone);
  // A theme tab previews what was previewed last.
  Form.Tab = 4;
  Form.Lists[2].Selected = 1;
  // The selected medium has no media type. A remembered rMedia still matches it, while a
  // remembered rVideo ends in rNone.
  Form.SetLastPreviewItemResourceType(rMedia);
  EXPECT_EQ(Form.PreviewItemResourceType(), rMedia);
  Form.SetLastPreviewItemResourceType(rVideo);
  EXPECT_EQ(Form.PreviewItemResourceType(), rNone);
  Form.SetGoLiveContext(glcSchedule);
  // Preview mode lifts the need for the resource context, and the theme tab then previews its own
  // selected theme instead of the remembered kind.
  Form.SetStoredInterfaceMode(imResourcePreview);
  Form.Lists[4].Selected = 1;
  EXPECT_EQ(Form.PreviewItemResourceType(), rTheme);
}

TEST_F(MainBase, ActiveItemControlByKind) {
  Form.Tab = 1;
  Form.Trees[1].Kind = ltOnline;
  EXPECT_EQ(Form.ActiveItemControl(), &Form.Download);
  Form.Tab = 2;
  Form.Trees[2].Kind = ltOnline;
  // Online media are shown by a page and not by an item list, so the page has to be asked for
  // separately.
  EXPECT_EQ(Form.ActiveItemControl(), nullptr);
  EXPECT_EQ(Form.ActiveOnlinePage(), &Form.MediaWeb);
  Form.Tab = 3;
  EXPECT_EQ(Form.ActiveItemControl(), &Form.Lists[3]);
  EXPECT_EQ(Form.ActiveLibraryCtrl(), &Form.Trees[3]);
  Form.Tab = 6;
  EXPECT_EQ(Form.ActiveLibraryCtrl(), nullptr);
}

TEST_F(MainBase, ViewInSongLibrary) {
  Form.Tab = 3;
  Form.ViewInSongLibrary(true, 42);
  EXPECT_EQ(Form.Tab, 0);
  EXPECT_EQ(Form.Trees[0].Calls, (std::vector<std::string>{"first"}));
  // The row must be set before the reload, since the reload is what picks it up; the comparison
  // fixes this order.
  EXPECT_EQ(Form.Lists[0].Calls, (std::vector<std::string>{"row 42", "reload"}));
  Form.Lists[0].Calls.clear();
  // With neither library nor collection shown, the row is still noted but the list is not
  // reloaded.
  Form.Lists[0].Library = false;
  Form.ViewInSongLibrary(false, 7);
  EXPECT_EQ(Form.Lists[0].Calls, (std::vector<std::string>{"row 7"}));
}

TEST_F(MainBase, ViewInMediaLibraryWithoutSwitchingNeedsTheShownType) {
  FakeList& media = Form.Lists[2];
  media.Rows[5] = mtVideo;
  media.Shown = mtImage;
  Form.ViewInMediaLibrary(false, 5);
  // Row 5 is a video and the list shows images; without permission to switch, nothing may be
  // touched.
  EXPECT_TRUE(media.Calls.empty());
  media.Shown = mtVideo;
  Form.ViewInMediaLibrary(false, 5);
  EXPECT_EQ(media.Calls, (std::vector<std::string>{"row 5", "reload"}));
  media.Calls.clear();
  Form.ViewInMediaLibrary(true, 5);
  EXPECT_EQ(Form.Tab, 2);
  // The fake writes the enum's number, and mtVideo is 1. Selecting the type in the tree is what
  // makes the switch work whatever the list showed before.
  EXPECT_EQ(Form.Trees[2].Calls, (std::vector<std::string>{"media 1"}));
  EXPECT_EQ(media.Calls, (std::vector<std::string>{"row 5", "reload"}));
}

TEST_F(MainBase, DefaultFontWithoutASystemFontService) { EXPECT_EQ(Form.DefaultFontFamilyName(), u"Tahoma"); }

}  // namespace
}  // namespace zv
