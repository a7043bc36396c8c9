/*
 * Works out which kind of library item the main window is on, from the open tab, the tree's node
 * and the selection counts, and keeps the interface mode and go-live context. The tab and node
 * give a selector kind; the questions about the selected item, the preview and the active list or
 * page go on from it. The kind is read from the controls afresh on each call, while mode, context
 * and last preview kind are stored. The two view calls work the other way and drive tab, tree and
 * list to show one row.
 */
#include "ZV.Main.h"

namespace zv {

namespace {

// A missing control counts as 0, so after a test for exactly 1 the pointer is known to be
// non-null.
int CountOf(IzvItemListView* List) { return List ? List->SelectedCount() : 0; }
int CountOf(IzvOnlinePageView* Page) { return Page ? Page->Count() : 0; }

// NoneKind answers for no type and Other for a type without a case. The library passes rMedia for
// both, while the selected item passes rNone first, so an untyped item reads as nothing selected.
ThxResourceContext MediaKindOf(ThxMediaType Type, ThxResourceContext NoneKind, ThxResourceContext Other) {
  switch (Type) {
    case mtNone: return NoneKind;
    case mtVideo: return rVideo;
    case mtImage: return rImage;
    case mtFeed: return rFeed;
    case mtDVD: return rDVD;
    case mtAudio: return rAudio;
  }
  return Other;
}

ThxResourceContext ThemeKindOf(ThxPresentationType Type, ThxResourceContext NoneKind, ThxResourceContext Other) {
  switch (Type) {
    case ptNone: return NoneKind;
    case ptPresentationTheme: return rPresentationTheme;
    case ptSongTheme: return rSongTheme;
    case ptScriptureTheme: return rScriptureTheme;
    default: return Other;
  }
}

// Zero and below give rNone, 1 gives One, 2 upwards gives Many: 3 selected songs give
// rMultipleSong.
ThxResourceContext Several(int Count, ThxResourceContext One, ThxResourceContext Many) {
  return Count <= 0 ? rNone : Count == 1 ? One : Many;
}

}  // namespace

TzvMain::TzvMain(ThxComponent* AOwner, bool Themed) : ThxForm(AOwner, Themed) {}

bool TzvMain::ContiguousScheduleShown(bool IgnoreCount) {
  // Tests the stored field, not InterfaceMode(), which calls this method and would recurse without
  // end.
  if (!FContiguousScheduleEnabled || FInterfaceMode != imStacked || FGoLiveContext != glcSchedule) return false;
  if (IgnoreCount) return true;
  IzvItemListView* schedule = ScheduleSelectorCtrl();
  return schedule && schedule->RecordCount() > 0;
}

ThxInterfaceMode TzvMain::InterfaceMode() {
  const ThxInterfaceMode mode = FInterfaceMode == imStackedContiguous ? imStacked : FInterfaceMode;
  // With imStacked stored, the strip switched on and the schedule as context, 3 schedule records
  // give imStackedContiguous and 0 records give imStacked.
  return mode == imStacked && ContiguousScheduleShown(false) ? imStackedContiguous : mode;
}

void TzvMain::SetGoLiveContext(ThxGoLiveContext Value) {
  if (Value != FGoLiveContext) {
    // Stored before the hook runs, so GoLiveContextChanged reads the new value.
    FGoLiveContext = Value;
    GoLiveContextChanged();
  }
  // Cleared on both paths, and only after the hook, which therefore still sees the old flag.
  FWantNewGoLiveContext = false;
}

IzvLibraryTreeView* TzvMain::ActiveLibraryCtrl() {
  switch (ResourceTab()) {
    case 0: return SongLibraryCtrl();
    case 1: return ScriptureLibraryCtrl();
    case 2: return MediaLibraryCtrl();
    case 3: return PresentationLibraryCtrl();
    case 4: return ThemeLibraryCtrl();
    default: return nullptr;
  }
}

ThxResourceContext TzvMain::LibraryResourceSelectorType() {
  const int tab = ResourceTab();
  // No tree or no selected node gives ltNone. Songs and media then still answer with their local
  // kind, but scripture answers rNone.
  auto kind = [](IzvLibraryTreeView* Tree) { return Tree ? Tree->SelectedNodeKind() : ltNone; };
  switch (tab) {
    case 0: return kind(SongLibraryCtrl()) == ltOnline ? rSongOnline : rSong;
    case 1: {
      const ThxLibraryType node = kind(ScriptureLibraryCtrl());
      return node == ltOnline ? rScriptureOnline : node == ltNone ? rNone : rScripture;
    }
    case 2: return kind(MediaLibraryCtrl()) == ltOnline ? rMediaOnline : rMedia;
    // The tab number becomes the enum value, so tabs 3 and 4 have to keep the numbers of
    // rPresentation and rTheme.
    default: return static_cast<ThxResourceContext>(tab);
  }
}

// Narrows only media and themes by the tree's selected type: a video node turns rMedia into
// rVideo. To find a list, use the kind before narrowing, since ItemListOfKind has no case for
// rVideo.
ThxResourceContext TzvMain::LibraryResourceType() {
  const ThxResourceContext kind = LibraryResourceSelectorType();
  if (kind == rMedia) {
    IzvLibraryTreeView* media = MediaLibraryCtrl();
    return MediaKindOf(media ? media->SelectedMediaType() : mtNone, rMedia, rMedia);
  }
  if (kind == rTheme) {
    IzvLibraryTreeView* themes = ThemeLibraryCtrl();
    return ThemeKindOf(themes ? themes->SelectedThemeType() : ptNone, rTheme, rTheme);
  }
  return kind;
}

ThxResourceContext TzvMain::SelectedItemResourceType() {
  const ThxResourceContext kind = LibraryResourceSelectorType();
  switch (kind) {
    case rSong: return Several(CountOf(SongSelectorCtrl()), rSong, rMultipleSong);
    case rScripture: return Several(CountOf(ScriptureSelectorCtrl()), rScripture, rMultipleScripture);
    case rMedia: {
      IzvItemListView* media = MediaSelectorCtrl();
      const int count = CountOf(media);
      if (count != 1) return Several(count, rMedia, rMultipleMedia);
      return MediaKindOf(media->SelectedMediaType(), rNone, rMedia);
    }
    case rPresentation:
      return CountOf(PresentationSelectorCtrl()) < 2 ? rPresentation : rMultiplePresentation;
    case rTheme: {
      IzvItemListView* themes = ThemeSelectorCtrl();
      const int count = CountOf(themes);
      if (count != 1) return Several(count, rTheme, rMultipleTheme);
      return ThemeKindOf(themes->SelectedPresentationType(), rNone, rTheme);
    }
    case rScriptureOnline: return rNone;
    case rSongOnline: return CountOf(SongSelectorWebCtrl()) != 0 ? rSongOnline : rNone;
    case rMediaOnline: return CountOf(MediaSelectorWebCtrl()) != 0 ? rMediaOnline : rNone;
    default: return kind;
  }
}

// Online songs and media have pages rather than lists and come out null, as do the narrowed and
// multiple kinds.
IzvItemListView* TzvMain::ItemListOfKind(ThxResourceContext Kind) {
  switch (Kind) {
    case rSong: return SongSelectorCtrl();
    case rScripture: return ScriptureSelectorCtrl();
    case rMedia: return MediaSelectorCtrl();
    case rPresentation: return PresentationSelectorCtrl();
    case rTheme: return ThemeSelectorCtrl();
    case rScriptureOnline: return ScriptureDownloadSelectorCtrl();
    default: return nullptr;
  }
}

ThxResourceContext TzvMain::PreviewItemResourceType() {
  ThxResourceContext kind = rNone;
  if (FInterfaceMode == imResourcePreview) {
    kind = LibraryResourceSelectorType();
  } else if (FGoLiveContext == glcResource) {
    kind = LibraryResourceSelectorType();
    // On the theme tab the last previewed kind stands in, and the switch below asks that kind's
    // list: with rSong it counts the selected songs although the theme tab is open.
    if (kind == rTheme) kind = FLastPreviewItemResourceType;
  }
  switch (kind) {
    case rSong: case rScripture: case rMedia: case rPresentation: case rTheme:
      return CountOf(ItemListOfKind(kind)) > 0 ? kind : rNone;
    case rSongOnline: return CountOf(SongSelectorWebCtrl()) != 0 ? kind : rNone;
    case rMediaOnline: return CountOf(MediaSelectorWebCtrl()) != 0 ? kind : rNone;
    default: return rNone;
  }
}

IzvItemListView* TzvMain::ActiveItemControl() { return ItemListOfKind(LibraryResourceSelectorType()); }

IzvOnlinePageView* TzvMain::ActiveOnlinePage() {
  switch (LibraryResourceSelectorType()) {
    case rSongOnline: return SongSelectorWebCtrl();
    case rMediaOnline: return MediaSelectorWebCtrl();
    default: return nullptr;
  }
}

ThxBaseSelector* TzvMain::ActiveItemSelector() {
  IzvItemListView* list = ActiveItemControl();
  return list ? list->AsBaseSelector() : nullptr;
}

void TzvMain::ViewInSongLibrary(bool SwitchTo, int64_t RowID) {
  IzvItemListView* songs = SongSelectorCtrl();
  if (!songs) return;
  // The list applies the row at its next load, so it has to be set before ReloadData. Without a
  // switch, a list that shows something else keeps it for a later load.
  songs->SetRowIDToSelect(RowID);
  if (SwitchTo) {
    SetResourceTab(0);
    if (IzvLibraryTreeView* library = SongLibraryCtrl()) library->SelectFirstNode();
    songs->ReloadData();
  } else if (songs->ShowsLibraryOrCollection()) {
    songs->ReloadData();
  }
}

void TzvMain::ViewInMediaLibrary(bool SwitchTo, int64_t RowID) {
  IzvItemListView* media = MediaSelectorCtrl();
  if (!media) return;
  // Asked before the tree selection and the reload can change the data source that the answer
  // comes from.
  const ThxMediaType type = media->MediaTypeOfRow(RowID);
  if (SwitchTo) {
    SetResourceTab(2);
    media->SetRowIDToSelect(RowID);
    if (IzvLibraryTreeView* library = MediaLibraryCtrl()) library->SelectMediaType(type);
    media->ReloadData();
  } else if (media->ShownMediaType() == type) {
    media->SetRowIDToSelect(RowID);
    media->ReloadData();
  }
}

std::u16string TzvMain::DefaultFontFamilyName() {
  // No platform system-font service exists on this platform.
  return u"Tahoma";
}

}  // namespace zv
