// The main window's resource area: the five tabs with their library trees,
// item lists, status lines and view-size buttons, the resource preview,
// the tab switch, the trees' selection changes, the lists' events and the
// desktop drags that open a tab while they hover its button.
#include "main.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QUrl>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "HX.DataSet.h"
#include "HX.DragDrop.DataObject.h"
#include "HX.Files.h"
#include "HX.Strings.h"
#include "Platform.VirtualKeys.h"
#include "ZV.MainServices.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsShared.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.IconNames.h"
#include "ZV.MediaFileFilter.h"
#include "ZV.Options.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.MediaLibrary.VCL.h"
#include "ZVctrl.PresentationLibrary.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.ScriptureLibrary.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.SongLibrary.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZVctrl.ThemeLibrary.VCL.h"
#include "ZVframe.LoadingStatus.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "ZVframe.SearchLocationBar.VCL.h"

namespace zv {

namespace {

// The drag events of a tab button: entering or moving over it with files
// reports the hover, leaving or dropping ends it (the drop is refused).
class TTabDragHover : public QObject {
 public:
  // The button passed as Owner is the filter's Qt parent and deletes it, so nobody keeps a pointer
  // to it.
  TTabDragHover(QObject* Owner, std::function<void(bool Over)> Hover) : QObject(Owner), FHover(std::move(Hover)) {}

 protected:
  // Returning true ends the event here, and returning false lets the button handle it as usual.
  bool eventFilter(QObject*, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // A drag-enter event derives from the drag-move event in Qt, so one cast serves both
        // cases.
        auto* drag = static_cast<QDragMoveEvent*>(Event);
        // A drag without URLs, such as plain text, is left to the button and starts no hover.
        if (!drag->mimeData() || !drag->mimeData()->hasUrls()) return false;
        // Accepted, so that the moves keep coming; no drop action.
        drag->setDropAction(Qt::IgnoreAction);
        drag->accept();
        // Reported again with each move, not just on entry; ResourceOleDragOver has to cope with
        // the repeats.
        FHover(true);
        return true;
      }
      case QEvent::DragLeave:
        FHover(false);
        return false;
      case QEvent::Drop:
        static_cast<QDropEvent*>(Event)->ignore();
        // A drop ends the hover, so files let go before the wait is over do not open the tab.
        FHover(false);
        return true;
      default:
        return false;
    }
  }

 private:
  std::function<void(bool Over)> FHover;
};

// How long a drag must rest on a tab button before its tab opens.
constexpr int kOleHoverMs = 500;

// The tables here are indexed by the tab number, 0 for songs to 4 for themes. That order is also
// fixed in the switches over the tab, in PreviewLock and in the FTabs entries, so a new or moved
// tab has to change in all these places together.
const char16_t* const kTabCaptions[TFormZevarinthalMain::kResourceTabs] = {u"Songs", u"Scriptures", u"Media",
                                                                           u"Presentations", u"Themes"};
// Used to build component names: tab 3 gives PresentationLibrary and Panel_PresentationResources.
// The first entry is plural, so the song controls are called SongsLibrary and
// Panel_SongsResources, and the song list needs its own case where the lists are named.
const char16_t* const kTabNames[TFormZevarinthalMain::kResourceTabs] = {u"Songs", u"Scripture", u"Media",
                                                                        u"Presentation", u"Theme"};
// The search bars' names end in the singular.
const char16_t* const kSearchBarNames[TFormZevarinthalMain::kResourceTabs] = {u"Song", u"Scripture", u"Media",
                                                                              u"Presentation", u"Theme"};
// The resource kind of each tab's local list; TResourceListView chooses its answers by it.
constexpr ThxResourceContext kTabKinds[TFormZevarinthalMain::kResourceTabs] = {rSong, rScripture, rMedia,
                                                                               rPresentation, rTheme};

// Owner and Parent are separate: the form owns each button, while the parent is the bar it is
// shown and aligned in. An empty caption is valid, as for the view-size buttons, which show an
// icon instead.
ThxSpeedButton* NewResourceButton(ThxComponent* Owner, const std::u16string& Name, const std::u16string& Caption,
                                  ThxWinControl* Parent, TAlign Align, int Width) {
  auto* button = new ThxSpeedButton(Owner);
  button->SetName(Name);
  button->SetParent(Parent);
  button->SetCaption(Caption);
  button->SetAlign(Align);
  button->SetWidth(Width);
  return button;
}

// What the rules read of a library tree.
class TResourceTreeView : public IzvLibraryTreeView {
 public:
  // Holds a reference and owns nothing, so the tree has to outlive this view.
  explicit TResourceTreeView(ThxLibrarySelector& Tree) : FTree(Tree) {}
  // An index of 0 or less means that no node is selected; the tree's type is not asked for then.
  ThxLibraryType SelectedNodeKind() override { return FTree.SelectedIndex() > 0 ? FTree.SelectedType() : ltNone; }
  // The same class serves the five trees. The casts make the media question answer mtNone, and the
  // theme question ptNone, on a tree of another kind.
  ThxMediaType SelectedMediaType() override {
    auto* media = dynamic_cast<ThxMediaLibrary*>(&FTree);
    return media ? media->SelectedMediaType() : mtNone;
  }
  ThxPresentationType SelectedThemeType() override {
    auto* themes = dynamic_cast<ThxThemeLibrary*>(&FTree);
    return themes ? themes->SelectedThemeType() : ptNone;
  }
  void SelectFirstNode() override {
    // Row 2 is the one LoadResourceData selects too. The node is chosen by its tag, and a tree
    // with no such row keeps its selection.
    if (const ThxLibraryItem* first = FTree.LibraryItemAtIndex(2)) FTree.SetLibrarySelection(first->Tag);
  }
  void SelectMediaType(ThxMediaType Value) override {
    if (auto* media = dynamic_cast<ThxMediaLibrary*>(&FTree)) media->SetSelectedMediaType(Value);
  }

 private:
  ThxLibrarySelector& FTree;
};

// What the rules read of an item list.
class TResourceListView : public IzvItemListView {
 public:
  // Like the tree's view this only refers to its list. Kind is passed in because the presentation
  // and theme tabs use the same selector class, so the class alone does not tell the tab.
  TResourceListView(ThxBaseSelector& List, ThxResourceContext Kind) : FList(List), FKind(Kind) {}
  int SelectedCount() override { return FList.SelectedCount(); }
  int RecordCount() override { return FList.Count(); }
  ThxMediaType SelectedMediaType() override {
    auto* media = dynamic_cast<ThxFileSelector*>(&FList);
    // A kind is given for exactly one selected row; with none or several, which may differ in
    // kind, the answer is mtNone.
    return media && FList.SelectedCount() == 1 ? media->SelectedMediaType() : mtNone;
  }
  ThxPresentationType SelectedPresentationType() override {
    // As with the media kind, only a single selected row has a type. Songs and scriptures follow
    // from the tab, media from the row's kind, and presentations and themes are asked of their
    // selector.
    if (FList.SelectedCount() != 1) return ptNone;
    switch (FKind) {
      case rSong:
        return ptSong;
      case rScripture:
        return ptScripture;
      case rMedia:
        return MediaTypeToPresentationType(SelectedMediaType());
      default:
        if (auto* presentations = dynamic_cast<ThxPresentationSelector*>(&FList))
          return presentations->SelectedPresentationType();
        return ptNone;
    }
  }
  void SetRowIDToSelect(int64_t RowID) override { FList.SetNextRowID(RowID); }
  void ReloadData() override { FList.RefreshData(); }
  // The value -1 stands for none in both ids. ShowTreeSelection passes it as the library when a
  // folder or collection is shown.
  bool ShowsLibraryOrCollection() override { return FList.LibraryID() != -1 || FList.CollectionID() != -1; }
  ThxMediaType ShownMediaType() override {
    // The media list's library id is the media kind itself. It is converted only inside the range
    // from mtVideo to mtAudio, so the -1 of a folder or collection gives mtNone instead of an
    // invalid enum value.
    return FKind == rMedia && FList.LibraryID() >= mtVideo && FList.LibraryID() <= mtAudio
               ? ThxMediaType(FList.LibraryID())
               : mtNone;
  }
  ThxMediaType MediaTypeOfRow(int64_t RowID) override {
    auto* media = dynamic_cast<ThxFileSelector*>(&FList);
    // Asks the data by row id, so the row need not be selected. Before the data is open the answer
    // is mtNone.
    return media && media->DataSourceFiles() ? media->DataSourceFiles()->GetMediaTypeFromId(RowID) : mtNone;
  }
  ThxBaseSelector* AsBaseSelector() override { return &FList; }

 private:
  ThxBaseSelector& FList;
  ThxResourceContext FKind;
};

}  // namespace


// ---- Controls ---------------------------------------------------------------------

void TFormZevarinthalMain::CreateResourceArea() {
  // The resource panel takes a fixed 340 from the bottom of the main panel, and the preview fills
  // what is left above it.
  Panel_Resources = NewFormPanel(this, u"Panel_Resources", Panel_Main, alBottom);
  Panel_Resources->SetHeight(340);
  auto* previewPanel = NewFormPanel(this, u"Panel_ResourcePreview", Panel_Main, alClient);
  Frame_ResourcePreview = new TFrame_PresentationPreview(this);
  Frame_ResourcePreview->SetName(u"Frame_ResourcePreview");
  Frame_ResourcePreview->SetParent(previewPanel);
  Frame_ResourcePreview->SetAlign(alClient);
  BindResourcePreviewDrops();

  // The tab buttons sit side by side on a plain bar: the buttons paint
  // their own faces over it.
  ToolBar_ResourceTabs = NewFormPanel(this, u"ToolBar_ResourceTabs", Panel_Resources, alTop);
  ToolBar_ResourceTabs->SetHeight(30);
  ToolButton_ResourceAddToSchedule = NewResourceButton(this, u"ToolButton_ResourceAddToSchedule",
                                                       u"Add to Schedule", ToolBar_ResourceTabs, alRight, 120);
  ToolButton_ResourceAddToSchedule->OnClick = [this](ThxComponent*) { ToolButton_ResourceAddToScheduleClick(); };
  ToolButton_ResourceGoLive =
      NewResourceButton(this, u"ToolButton_ResourceGoLive", u"Go Live", ToolBar_ResourceTabs, alRight, 80);
  ToolButton_ResourceGoLive->OnClick = [this](ThxComponent*) { ToolButton_ResourceGoLiveClick(); };

  // Each pass builds one tab completely and adds it at the end, so the position in FTabs equals
  // the tab number. The handlers capture that number by value, and the rest of the form finds a
  // tab's controls by it.
  for (int tab = 0; tab < kResourceTabs; ++tab) {
    auto entry = std::make_unique<TResourceTab>();
    const std::u16string name = kTabNames[tab];
    entry->Button = NewResourceButton(this, u"ImageButton_" + std::u16string(kTabCaptions[tab]), kTabCaptions[tab],
                                      ToolBar_ResourceTabs, alLeft, 110);
    // The five buttons share one group. Code that opens a tab selects its button and leaves it to
    // the group to let go of the earlier one.
    entry->Button->SetGroupIndex(1);
    // Distinct positions of 0, 110, 220, 330 and 440 give the left-aligned buttons their order
    // from Songs to Themes.
    entry->Button->SetLeft(tab * 110);
    entry->Button->OnSelect = [this, tab](ThxComponent*) { hxImageButton_ResourceSelect(tab); };
    entry->Page = NewFormPanel(this, u"Panel_" + name + u"Resources", Panel_Resources, alClient);
    // Only the song page starts visible, to match the song button selected further down.
    entry->Page->SetVisible(tab == 0);
    switch (tab) {
      // Each case sets the typed member and the tab's general pointer to the same object. Shared
      // code works through the tab entry, and code for one kind uses the member.
      case 0:
        entry->Tree = SongLibrary = new ThxSongLibrary(this);
        entry->List = SongSelector = new ThxSongSelector(this);
        break;
      case 1:
        entry->Tree = ScriptureLibrary = new ThxScriptureLibrary(this);
        entry->List = ScriptureSelector = new ThxScriptureSelector(this);
        break;
      case 2:
        entry->Tree = MediaLibrary = new ThxMediaLibrary(this);
        entry->List = MediaSelector = new ThxFileSelector(this);
        break;
      case 3:
        entry->Tree = PresentationLibrary = new ThxPresentationLibrary(this);
        entry->List = PresentationSelector = new ThxPresentationSelector(this);
        break;
      // Themes reuse the presentation selector; Init in LoadResourceData tells the two lists apart
      // by their library type.
      default:
        entry->Tree = ThemeLibrary = new ThxThemeLibrary(this);
        entry->List = ThemeSelector = new ThxPresentationSelector(this);
        break;
    }
    entry->Tree->SetName(name + u"Library");
    entry->Tree->SetParent(entry->Page);
    entry->Tree->SetAlign(alLeft);
    entry->Tree->SetWidth(220);
    auto* right = NewFormPanel(this, u"Panel_" + name + u"Items", entry->Page, alClient);
    auto* bar = NewFormPanel(this, u"Panel_" + name + u"Status", right, alTop);
    bar->SetHeight(24);
    entry->Status = new TFrame_LoadingStatus(this);
    entry->Status->SetName(u"Frame_LoadingStatus" + name);
    entry->Status->SetParent(bar);
    entry->Status->SetAlign(alClient);
    entry->SearchBar = new TFrame_SearchLocateBar(this);
    entry->SearchBar->SetName(u"Frame_SearchLocateBar" + std::u16string(kSearchBarNames[tab]));
    entry->SearchBar->SetParent(bar);
    entry->SearchBar->SetAlign(alLeft);
    entry->SearchBar->SetWidth(240);
    entry->ViewSizer = NewResourceButton(this, u"SpeedButton_" + name + u"ViewSizer", {}, bar, alRight, 28);
    // The song tab's button is made for the same layout but gets no click handler, as songs have
    // no view sizes here.
    if (tab != 0) entry->ViewSizer->OnClick = [this, tab](ThxComponent*) { ResourceViewSizerClick(tab); };
    // The plain rule would name the song list SongsSelector because of the plural in kTabNames, so
    // that tab is handled apart.
    entry->List->SetName(tab == 2 ? u"MediaSelector" : name == u"Songs" ? u"SongSelector" : name + u"Selector");
    entry->List->SetParent(right);
    entry->List->SetAlign(alClient);
    entry->TreeView = std::make_unique<TResourceTreeView>(*entry->Tree);
    // Stands until LoadResourceData reads the list's real size. On the song tab it stays, because
    // UpdateResourceViewSizerIcon skips tab 0.
    entry->ViewSizerIcon = GetViewIconName(0);
    entry->ListView = std::make_unique<TResourceListView>(*entry->List, kTabKinds[tab]);
    FTabs.push_back(std::move(entry));
  }
  // The libraries keep their files' folders as the profile's tags
  // ("<images>" and the like): the lists' thumbnails and file paths read
  // them through the file manager, as the pop-up lists do.
  MediaSelector->OnRelativePathToAbsolutePath = [](const std::string& Path) {
    return FileMgr().RelativePathToAbsolutePath(Path);
  };
  for (ThxPresentationSelector* list : {PresentationSelector, ThemeSelector})
    list->OnRelativePathToAbsolutePath = [](const std::string& Path) {
      return FileMgr().RelativePathToAbsolutePath(Path);
    };
  SongSelector->SetName(u"SongSelector");
  ScriptureSelector->SetName(u"ScriptureSelector");
  PresentationSelector->SetName(u"PresentationSelector");
  ThemeSelector->SetName(u"ThemeSelector");
  Frame_SearchLocateBarSong = FTabs[0]->SearchBar;
  Frame_SearchLocateBarScripture = FTabs[1]->SearchBar;
  Frame_SearchLocateBarMedia = FTabs[2]->SearchBar;
  Frame_SearchLocateBarPresentation = FTabs[3]->SearchBar;
  Frame_SearchLocateBarTheme = FTabs[4]->SearchBar;
  // The song and scripture bars locate: what is typed into the list (or
  // its locator) goes to the title, or to the book, chapter and verse
  // cells. The others search their lists by the field chosen in the bar.
  Frame_SearchLocateBarSong->SetSelector(SongSelector, SongSelector->GetWordKeyFlagsArray());
  Frame_SearchLocateBarSong->SetMode(slmLocate);
  Frame_SearchLocateBarScripture->SetSelector(ScriptureSelector);
  Frame_SearchLocateBarScripture->SetMode(slmLocate);
  Frame_SearchLocateBarMedia->SetSelector(MediaSelector, MediaSelector->GetWordKeyFlagsArray());
  Frame_SearchLocateBarPresentation->SetSelector(PresentationSelector,
                                                 PresentationSelector->GetWordKeyFlagsArray());
  Frame_SearchLocateBarTheme->SetSelector(ThemeSelector, ThemeSelector->GetWordKeyFlagsArray());
  Frame_SearchLocateBarScripture->ButtonSync()->OnClick = [this](ThxComponent*) {
    Frame_SearchLocateBarScriptureButton_SyncClick();
  };
  // Shortcuts to the buttons made in the loop; the pointers refer to the same controls as the
  // FTabs entries.
  ImageButton_Songs = FTabs[0]->Button;
  ImageButton_Scriptures = FTabs[1]->Button;
  ImageButton_Media = FTabs[2]->Button;
  ImageButton_Presentations = FTabs[3]->Button;
  ImageButton_Themes = FTabs[4]->Button;
  // Sets the pressed look without running OnSelect. A real selection would start a tab switch
  // while the menus, handlers and timer below are not yet made.
  ImageButton_Songs->SelectedNoChange(true);
  SongSelector->SetThumbnailBuilder(FSlideThumbnailBuilder.get());
  MediaSelector->SetThumbnailBuilder(FSlideThumbnailBuilder.get());
  // Comes before the lists are bound, because BindResourceList hands a list its views menu only if
  // the tab already has one.
  CreateResourceMenus();
  BindResourceActions();
  for (int tab = 0; tab < kResourceTabs; ++tab) {
    BindResourceList(tab);
    BindSearchBar(tab);
  }

  Timer_OleSelectionChange = new QTimer(Widget());
  // A single shot, so that one hover opens a tab once; ResourceOleDragOver starts it anew for the
  // next.
  Timer_OleSelectionChange->setSingleShot(true);
  Timer_OleSelectionChange->setInterval(kOleHoverMs);
  QObject::connect(Timer_OleSelectionChange, &QTimer::timeout, Widget(), [this] { Timer_OleSelectionChangeTimer(); });
  // A desktop drag held over a tab button opens that tab; the button
  // itself takes no drop.
  for (int tab = 0; tab < kResourceTabs; ++tab) {
    QWidget* button = FTabs[tab]->Button->Widget();
    // Qt sends drag events only to widgets that accept drops, so this is needed although the
    // filter refuses the drop itself.
    button->setAcceptDrops(true);
    // Leaving the button is reported as a null control. The timer exists by now, which matters
    // because ResourceOleDragOver uses it without a check.
    button->installEventFilter(new TTabDragHover(button, [this, tab](bool Over) {
      ResourceOleDragOver(Over ? FTabs[tab]->Button : nullptr);
    }));
  }
}

void TFormZevarinthalMain::BindResourceList(int Tab) {
  TResourceTab& t = *FTabs[Tab];
  ThxBaseSelector* list = t.List;
  // Its rows are dragged onto the schedule, the strip, the ledgers and the
  // library trees.
  list->SetCanDrag(true);
  // The list handlers only pass on the tab number, so one set of routines serves the five lists.
  // They capture the form, and FreeResourceArea has to clear them before it goes; a handler added
  // here needs its line there.
  list->OnKeyDown = [this, Tab](ThxWinControl*, uint16_t& Key, TShiftState) { ResourceListKeyDown(Tab, Key); };
  list->OnKeyUp = [this, Tab](ThxWinControl*, uint16_t&, TShiftState) { ResourceListKeyUp(Tab); };
  list->OnMouseUp = [this, Tab](ThxControl*, TMouseButton, TShiftState, int, int) { ResourceListMouseUp(Tab); };
  list->OnExit = [this, Tab](ThxWinControl*) { ResourceListExit(Tab); };
  list->OnSelChange = [this, Tab](ThxComponent*) { ResourceListSelChange(Tab); };
  list->OnBeforeDataChange = [this, Tab](ThxComponent*) { ResourceListBeforeDataChange(Tab); };
  list->OnDataChange = [this, Tab](ThxComponent*) { ResourceListDataChange(Tab); };
  list->OnDBLClick = [this, Tab](ThxComponent*) { ResourceListDBLClick(Tab); };
  // The menu is prepared on each request, just before it shows, so its entries fit the selection
  // of that moment.
  list->OnContextPopup = [this](ThxBaseSelector* Sender, TPoint, bool&) { Sender->SetPopupMenu(PrepareItemPopup(Sender)); };
  if (t.ViewsMenu) list->SetViewPopupMenu(t.ViewsMenu);
  // Zoom and word wrap can also change inside the control, without the button or menu. These
  // events keep the icon and the check marks in step.
  if (MediaSelector == list) MediaSelector->OnZoomChange = [this](void*) { ResourceListZoomChange(2); };
  if (ScriptureSelector == list)
    ScriptureSelector->OnWordWrapChange = [this](ThxComponent*) { ResourceListZoomChange(1); };
  // Matches tabs 3 and 4, which both use this class; the captured number keeps them apart.
  if (auto* presentations = dynamic_cast<ThxPresentationSelector*>(list))
    presentations->OnZoomChange = [this, Tab](void*) { ResourceListZoomChange(Tab); };

  ThxLibrarySelector* tree = t.Tree;
  tree->OnSelChange = [this, Tab](ThxComponent*) { LibrarySelChange(Tab); };
  // The collection actions work on the tree that has the focus, so entering a tree makes it their
  // context.
  tree->OnEnter = [this, tree](ThxWinControl*) { SetCollectionContext(tree); };
  tree->OnExit = [this, tree](ThxWinControl*) {
    // The tree's own menu takes the focus while it shows: the tree stays
    // the context of its entries (let go, they were all disabled as the
    // menu opened).
    if (QApplication::activePopupWidget()) return;
    // Cleared only while this tree is still the context: if another tree has already taken over,
    // its entry must not be undone by this late exit.
    if (FCollectionContext == tree) SetCollectionContext(nullptr);
  };
  tree->OnContextPopup = [this](ThxBaseSelector* Sender, TPoint, bool&) {
    Sender->SetPopupMenu(PrepareCollectionPopup(dynamic_cast<ThxLibrarySelector*>(Sender)));
  };
  tree->OnDragOverEx = [this, tree](ThxBaseSelector*, ThxComponent* Source, int, int, int Index, int, bool& AcceptNew,
                                    bool& AcceptOver, bool& AcceptNode) {
    // Items can be dropped onto a node, never between nodes or on free space. LibraryDragOver
    // decides whether this source fits the node at Index.
    AcceptNew = AcceptOver = false;
    AcceptNode = LibraryDragOver(tree, Source, Index);
  };
  tree->OnDragDrop = [this, tree](ThxBaseSelector*, ThxComponent* Source, int, int) {
    // Index and node are read from the tree at the drop itself, so they describe where the item
    // was let go and not an earlier hover.
    LibraryDragDrop(tree, Source, tree->DragIndex(), tree->DropNode());
  };
  if (Tab == 1) {
    // The press is looked at before the double-click arrives: it notes whether the click picks
    // another Bible, and ScriptureLibraryDBLClick acts on that note.
    tree->OnMouseDown = [this](ThxControl*, TMouseButton Button, TShiftState, int X, int Y) {
      if (Button == mbLeft) ScriptureLibraryMouseDown(X, Y);
    };
    tree->OnDBLClick = [this](ThxComponent*) { ScriptureLibraryDBLClick(); };
  } else {
    // On these trees a double-click edits a collection and does nothing on other nodes; going live
    // from the tree is for Bibles only.
    tree->OnDBLClick = [this, tree](ThxComponent*) {
      if (tree->SelectedType() == ltCollection) Actions().Execute(u"Action_CollectionEdit");
    };
  }
  // Of the five trees only the media tree takes files from the desktop.
  if (Tab == 2)
    tree->OnOleDragDrop = [this](ThxBaseSelector* Sender, IhxDataObject& Data, int32_t KeyState, const TPoint&,
                                 int32_t&) {
      // The shell item list travels as "text/uri-list".
      std::unique_ptr<std::vector<std::u16string>> uris = Data.GetAsStringList(DataTypeShellIDList);
      // The effect reported back is 1 when files were taken and 0 otherwise, also when the drag
      // carries no file list.
      return uris && MediaLibraryOleDragDrop(*uris, KeyState) ? 1 : 0;
    };
}

void TFormZevarinthalMain::BindSearchBar(int Tab) {
  TResourceTab& t = *FTabs[Tab];
  TFrame_SearchLocateBar* bar = t.SearchBar;
  bar->SetRounded(false);
  // The list is tied to the bar's locator; FreeResourceArea unties them again.
  t.List->SetLocator(bar->Locator());
  // A click in the bar ends a held preview as one in the list does.
  auto mouseUp = [this, Tab](ThxControl*, TMouseButton, TShiftState, int, int) { ResourceListMouseUp(Tab); };
  // The bar shows either the search edit or the locator, depending on its mode, so both get the
  // handler.
  bar->Search()->OnMouseUp = mouseUp;
  bar->Locator()->IncEdit()->OnMouseUp = mouseUp;
}

void TFormZevarinthalMain::FreeResourceArea() {
  // Stopped first, so that a hover still being timed cannot open a tab while the controls are
  // being let go. The test covers a form whose resource area was never made.
  if (Timer_OleSelectionChange) Timer_OleSelectionChange->stop();
  // The controls outlive the form's own fields: nothing they report may
  // reach the form any more.
  for (std::unique_ptr<TResourceTab>& t : FTabs) {
    // Tree and list share a base class, so one pass clears both. Events that only one of them had
    // bound are simply empty already.
    for (ThxBaseSelector* control : {static_cast<ThxBaseSelector*>(t->Tree), t->List}) {
      control->OnKeyDown = nullptr;
      control->OnKeyUp = nullptr;
      control->OnMouseUp = nullptr;
      control->OnMouseDown = nullptr;
      control->OnEnter = nullptr;
      control->OnExit = nullptr;
      control->OnSelChange = nullptr;
      control->OnBeforeDataChange = nullptr;
      control->OnDataChange = nullptr;
      control->OnDBLClick = nullptr;
      control->OnContextPopup = nullptr;
      control->OnDragOverEx = nullptr;
      control->OnDragDrop = nullptr;
      control->OnOleDragDrop = nullptr;
      // The menus are detached too, so a control that lives on does not refer to one that may be
      // gone.
      control->SetPopupMenu(nullptr);
      control->SetViewPopupMenu(nullptr);
    }
    t->Button->OnSelect = nullptr;
    t->ViewSizer->OnClick = nullptr;
    // Undoes BindSearchBar, so that the list no longer refers to the bar's locator.
    t->List->SetLocator(nullptr);
    t->SearchBar->Search()->OnMouseUp = nullptr;
    t->SearchBar->Locator()->IncEdit()->OnMouseUp = nullptr;
  }
  // These events belong to the concrete classes and cannot be cleared through the base class in
  // the loop. The pointers are tested because they are null if the area was never made.
  if (MediaSelector) MediaSelector->OnZoomChange = nullptr;
  if (ScriptureSelector) ScriptureSelector->OnWordWrapChange = nullptr;
  if (PresentationSelector) PresentationSelector->OnZoomChange = nullptr;
  if (ThemeSelector) ThemeSelector->OnZoomChange = nullptr;
  FCollectionContext = nullptr;
}

// Like the accessors below, gives null for a tab number out of range. That includes each number
// before CreateResourceArea has filled FTabs, so callers test the result instead of the number.
ThxSpeedButton* TFormZevarinthalMain::ResourceTabButton(int Tab) const {
  return Tab >= 0 && Tab < int(FTabs.size()) ? FTabs[Tab]->Button : nullptr;
}
ThxLibrarySelector* TFormZevarinthalMain::ResourceLibrary(int Tab) const {
  return Tab >= 0 && Tab < int(FTabs.size()) ? FTabs[Tab]->Tree : nullptr;
}
ThxBaseSelector* TFormZevarinthalMain::ResourceSelector(int Tab) const {
  return Tab >= 0 && Tab < int(FTabs.size()) ? FTabs[Tab]->List : nullptr;
}
TFrame_LoadingStatus* TFormZevarinthalMain::ResourceStatus(int Tab) const {
  return Tab >= 0 && Tab < int(FTabs.size()) ? FTabs[Tab]->Status : nullptr;
}
ThxSpeedButton* TFormZevarinthalMain::ResourceViewSizer(int Tab) const {
  return Tab >= 0 && Tab < int(FTabs.size()) ? FTabs[Tab]->ViewSizer : nullptr;
}
IzvLibraryTreeView* TFormZevarinthalMain::ResourceTree(int Tab) const {
  return Tab >= 0 && Tab < int(FTabs.size()) ? FTabs[Tab]->TreeView.get() : nullptr;
}
IzvItemListView* TFormZevarinthalMain::ResourceList(int Tab) const {
  return Tab >= 0 && Tab < int(FTabs.size()) ? FTabs[Tab]->ListView.get() : nullptr;
}
QMenu* TFormZevarinthalMain::ResourceViewsMenu(int Tab) const {
  return Tab >= 0 && Tab < int(FTabs.size()) ? FTabs[Tab]->ViewsMenu : nullptr;
}

// Finds the tab by either its tree or its list. A null control, or one from elsewhere in the
// window, gives -1.
int TFormZevarinthalMain::ResourceTabOf(const ThxComponent* Control) const {
  for (int tab = 0; tab < int(FTabs.size()); ++tab)
    if (Control && (Control == FTabs[tab]->Tree || Control == FTabs[tab]->List)) return tab;
  return -1;
}

// ---- Profile data -----------------------------------------------------------------

void TFormZevarinthalMain::LoadResourceData() {
  // Runs once for each opened profile: UnloadResourceData clears the flag again. Without tabs
  // there is nothing to load into, and the flag stays clear so that a later call can do the work.
  if (FResourceDataLoaded || FTabs.empty()) return;
  const std::string data = FileMgr().DataPath();
  const int64_t user = 0;
  // The controls initialise on their data once their windows exist, also
  // on a page that is not shown yet.
  for (std::unique_ptr<TResourceTab>& t : FTabs) {
    t->Tree->HandleNeeded();
    t->List->HandleNeeded();
  }
  // Runs the steps of one library together. An exception ends that library's remaining steps: if
  // the song tree fails at its data path, the song list gets no path either, and the scripture
  // library is tried next.
  auto open = [&](const char* What, const std::function<void()>& Step) {
    try {
      Step();
    } catch (const std::exception& e) {
      // A library that cannot be opened stays empty; the others load.
      LogNotice(std::string("main-resources-") + What,
                std::string("Main window: the ") + What + " library did not open: " + e.what());
    }
  };
  open("song", [&] {
    SongLibrary->LoadDefaults();
    SongLibrary->SetUserID(user);
    SongLibrary->SetDataPath(data);
    // Library 0 is the whole song library, the same id SongLibrarySelChange passes for the library
    // node.
    SongSelector->SetLibraryID(0);
    SongSelector->SetDataPath(data);
  });
  open("scripture", [&] {
    ScriptureLibrary->SetUserID(user);
    ScriptureLibrary->SetDataPath(data);
    ScriptureSelector->SetDataPath(data);
  });
  open("media", [&] {
    MediaLibrary->SetHideMoreAvailable(true);
    MediaLibrary->LoadDefaults();
    MediaLibrary->SetUserID(user);
    MediaLibrary->SetDataPath(data);
    // The listed kinds are those the media list may hold; their values double as its library ids
    // when a kind is picked in the tree.
    MediaSelector->Init(FileMgr().MediaDataPath(), data, {mtVideo, mtImage, mtFeed, mtDVD, mtAudio},
                        FileMgr().DataCacheTempPath());
  });
  open("presentation", [&] {
    PresentationLibrary->LoadDefaults();
    PresentationLibrary->SetUserID(user);
    PresentationLibrary->SetDataPath(data);
    // The library type given here separates this list from the theme list, which is the same class
    // opened with lrtThemes.
    PresentationSelector->Init(lrtPresentations, ptNone, data);
  });
  open("theme", [&] {
    ThemeLibrary->LoadDefaults();
    ThemeLibrary->SetUserID(user);
    ThemeLibrary->SetDataPath(data);
    ThemeSelector->Init(lrtThemes, ptNone, data);
  });
  for (int tab = 0; tab < kResourceTabs; ++tab) {
    // Done after the data is open, because a tree has its rows only then. The tree's OnSelChange
    // is what points the list beside it at a library.
    FTabs[tab]->Tree->SetSelectedIndex(2);
    UpdateResourceViewSizerIcon(tab);
    UpdateResourceStatus(tab);
  }
  LoadRecentSchedules();
  UpdateScripturesTab();
  FResourceDataLoaded = true;
  // The tree selections above came while loading was still under way, so pages and buttons are
  // settled once more at the end.
  ArrangeResourceArea();
  UpdateResourceButtons();
}

void TFormZevarinthalMain::UnloadResourceData() {
  if (!FResourceDataLoaded) return;
  // Saved first, while the lists still have their data and view state.
  SaveResourceSettings();
  // The preview shows an item from one of the lists, so it is emptied before their data is closed.
  if (Frame_ResourcePreview) Frame_ResourcePreview->Clear();
  FResourcePreviewInfo = {};
  SongSelector->DeInit();
  MediaSelector->DeInit();
  PresentationSelector->DeInit();
  ThemeSelector->DeInit();
  // The trees follow the lists. Afterwards the flag is cleared, and LoadResourceData may open
  // another profile in the same controls.
  for (std::unique_ptr<TResourceTab>& t : FTabs) t->Tree->DeInit();
  FResourceDataLoaded = false;
}

// ---- Tabs -------------------------------------------------------------------------

void TFormZevarinthalMain::hxImageButton_ResourceSelect(int Tab) {
  if (Tab < 0 || Tab >= kResourceTabs) return;
  // Begin tells whether it stopped the drawing; the answer goes to the matching End, which must
  // not switch on what was never switched off.
  const bool begun = BeginResourceTabSwitch();
  // A counter and not a flag, so that nested switches do not end each other's request early. It
  // has to be lowered again on the way out.
  ++FForceProportionalSize;
  // A Bible double-clicked on the tab left goes live no more.
  FWantScriptureGoLive = 0;
  // This routine is itself the button's OnSelect handler, so selecting the button in the reporting
  // way would call it again.
  FTabs[Tab]->Button->SelectedNoChange(true);
  // Must come before UpdateResourceView, which reads the new tab through ResourceTab().
  SetResourceTab(Tab);
  UpdateResourceView();
  --FForceProportionalSize;
  EndResourceTabSwitch(begun);
}

bool TFormZevarinthalMain::BeginResourceTabSwitch() {
  // Before the window's first show, or without a native handle, there is no drawing to hold back.
  if (!FInitialShown || !Panel_Resources || !Panel_Resources->HandleAllocated()) return false;
  if (FLastLibraryResourceSelectorType == rSongOnline || FLastLibraryResourceSelectorType == rMediaOnline)
    LogOnce("main-tab-switch-freeze",
            "Main window: no online browser is registered; a tab switch freezes no page's drawing");
  // Qt paints nothing in the panel until EndResourceTabSwitch, so the user sees the finished page
  // and not the steps of the change.
  Panel_Resources->Widget()->setUpdatesEnabled(false);
  return true;
}

void TFormZevarinthalMain::EndResourceTabSwitch(bool Begun) {
  if (!Begun) return;
  Panel_Resources->Widget()->setUpdatesEnabled(true);
  Panel_Resources->Widget()->update();
}

void TFormZevarinthalMain::UpdateResourceView() {
  // The page is made visible first: the focus call at the end needs a list that can take it.
  ArrangeResourceArea();
  UpdateResourceButtons();
  const int tab = ResourceTab();
  if (tab == 4) {
    // The theme kind that fits what the preview shows.
    ThxPresentationType shown = Frame_ResourcePreview && Frame_ResourcePreview->CurrentPresentation()
                                    ? Frame_ResourcePreview->CurrentPresentation()->PresentationType()
                                    : ptNone;
    // A shown scripture picks the scripture themes and a shown presentation the presentation
    // themes. Anything else, such as a song, media or an empty preview, ends at the song themes.
    const ThxPresentationType kind = shown == ptScripture      ? ptScriptureTheme
                                     : shown == ptPresentation ? ptPresentationTheme
                                                               : ptSongTheme;
    // The theme kinds serve as the library ids of the theme tree, hence the cast. Without open
    // data the tree has no such node to select.
    if (ThemeLibrary && ThemeLibrary->DataSource()) ThemeLibrary->SetLibrarySelection(int32_t(kind));
    // In this mode the theme tab may stand without a chosen theme, which UpdateResourceButtons
    // tells the list through SetNoSelectionValid.
    if (InterfaceMode() == imResourcePreview && ThemeSelector) ThemeSelector->ClearSelectedItems();
  } else {
    ResourcePreviewChanged(tab);
  }
  // Puts the locator back to its first cell, but only on tabs whose bar shows the locator rather
  // than the search edit.
  if (TFrame_SearchLocateBar* bar = tab >= 0 && tab < int(FTabs.size()) ? FTabs[tab]->SearchBar : nullptr;
      bar && bar->Locator()->Visible() && bar->Locator()->IncEdit()->Visible())
    bar->Locator()->IncEdit()->SetCurrentCell(1);
  FocusResourceList();
}

void TFormZevarinthalMain::FocusResourceList() {
  ThxBaseSelector* list = ResourceSelector(ResourceTab());
  // A list that is hidden or disabled cannot take the focus and is skipped.
  if (list && list->CanFocus()) list->SetFocus();
}

bool TFormZevarinthalMain::FocusResourceLocator() {
  const int tab = ResourceTab();
  if (tab < 0 || tab >= int(FTabs.size())) return false;
  ThxCustomIncEdit* edit = FTabs[tab]->SearchBar->Locator()->IncEdit();
  if (edit->Visible() && edit->CanFocus()) edit->SetFocus();
  // True means that a tab is open, not that the focus moved: with a hidden locator the focus stays
  // where it was.
  return true;
}

void TFormZevarinthalMain::ArrangeResourceArea() {
  const int active = ResourceTab();
  for (int tab = 0; tab < int(FTabs.size()); ++tab) {
    FTabs[tab]->Page->SetVisible(tab == active);
    // Brings the button in line when the tab was changed without a click, and without reporting a
    // new selection.
    if (tab == active && !FTabs[tab]->Button->Selected()) FTabs[tab]->Button->SelectedNoChange(true);
  }
  // Kept for the next switch: BeginResourceTabSwitch reads it as the kind of page that is being
  // left.
  FLastLibraryResourceSelectorType = LibraryResourceSelectorType();
}

void TFormZevarinthalMain::UpdateResourceButtons() {
  const ThxResourceContext type = LibraryResourceSelectorType();
  bool enabled = FResourceGoLiveEnabled;
  switch (type) {
    case rSong:
    case rScripture:
    case rMedia:
    case rPresentation:
    case rTheme:
      // Side by side, the preview is not tied to the open list, so its focused control is left
      // alone.
      if (InterfaceMode() != imSideBySide && Frame_ResourcePreview)
        Frame_ResourcePreview->SetFocusedControl(ResourceSelector(ResourceTab()));
      if (type == rTheme && ThemeSelector) ThemeSelector->SetNoSelectionValid(InterfaceMode() == imResourcePreview);
      // Four of the five local kinds can go live in any mode. A theme can only in the resource
      // preview mode, where it is previewed as an item of its own.
      enabled = type != rTheme || InterfaceMode() == imResourcePreview;
      break;
    case rSongOnline:
      // The local item shown before does not belong to the online page, so the preview is reset.
      if (Frame_ResourcePreview) Frame_ResourcePreview->Reset();
      enabled = true;
      break;
    case rScriptureOnline:
      enabled = false;
      break;
    case rMediaOnline:
      if (Frame_ResourcePreview) Frame_ResourcePreview->Reset();
      enabled = false;
      break;
    default:
      // An unknown kind leaves the flags and both buttons as they were.
      return;
  }
  // The flags are kept beside the buttons because the click routines test them, so a call that
  // does not come from an enabled button is refused as well.
  FResourceGoLiveEnabled = FResourceAddEnabled = enabled;
  if (ToolButton_ResourceGoLive) ToolButton_ResourceGoLive->SetEnabled(enabled);
  if (ToolButton_ResourceAddToSchedule) ToolButton_ResourceAddToSchedule->SetEnabled(enabled);
}

// ---- Library trees ----------------------------------------------------------------

void TFormZevarinthalMain::LibrarySelChange(int Tab) {
  switch (Tab) {
    case 0:
      SongLibrarySelChange();
      break;
    case 1:
      ScriptureLibrarySelChange();
      break;
    case 2:
      MediaLibrarySelChange();
      break;
    case 3:
      PresentationLibrarySelChange();
      break;
    default:
      ThemeLibrarySelChange();
      break;
  }
}

namespace {

// The list shows the tree's selected collection, or the library of that id.
void ShowTreeSelection(ThxLibrarySelector& Tree, ThxBaseSelector& List, int32_t LibraryID) {
  // Both ids are set before the refresh, so it loads a matching pair. A LibraryID of -1 means that
  // the collection alone decides what is shown.
  List.SetLibraryID(LibraryID);
  List.SetCollectionID(Tree.SelectedCollection());
  List.RefreshCollection();
}

void EnableAction(ThxMainActions& Actions, std::u16string_view Name, bool Enabled) {
  // Find gives null for an action that is not registered; the request is then dropped.
  if (QAction* action = Actions.Find(Name)) action->setEnabled(Enabled);
}

}  // namespace

void TFormZevarinthalMain::SongLibrarySelChange() {
  UpdateCollectionActions();
  // As in the other trees' routines below, the type counts only when a node is selected; otherwise
  // ltNone leads to the branch that shows nothing new.
  const ThxLibraryType kind = SongLibrary->SelectedIndex() > 0 ? SongLibrary->SelectedType() : ltNone;
  ThxSpeedButton* sizer = ResourceViewSizer(0);
  if (kind == ltFolder || kind == ltCollection || kind == ltLibrary) {
    // The library node shows the whole library as id 0; a folder or collection passes -1 and is
    // found by its collection id.
    ShowTreeSelection(*SongLibrary, *SongSelector, kind == ltLibrary ? 0 : -1);
    UpdateResourceStatus(0);
    EnableAction(Actions(), u"Action_ResourceSongAdd", true);
    sizer->SetEnabled(kind != ltLibrary);
  } else if (kind == ltOnline) {
    EnableAction(Actions(), u"Action_ResourceSongAdd", false);
    sizer->SetEnabled(false);
    LogOnce("main-song-online", "Main window: no online song page is registered; the online entry shows nothing");
  } else {
    sizer->SetEnabled(false);
  }
  // Pages are settled before the buttons, as another node can change the kind of page shown, and
  // both read that kind.
  ArrangeResourceArea();
  UpdateResourceButtons();
}

void TFormZevarinthalMain::ScriptureLibrarySelChange() {
  UpdateCollectionActions();
  const ThxLibraryType kind = ScriptureLibrary->SelectedIndex() > 0 ? ScriptureLibrary->SelectedType() : ltNone;
  if (kind == ltFolder || kind == ltCollection) {
    ResourceViewSizer(1)->SetEnabled(true);
    ShowTreeSelection(*ScriptureLibrary, *ScriptureSelector, -1);
    UpdateResourceStatus(1);
  } else if (kind == ltLibrary) {
    // This entry has the type of a library but stands for no Bible, so it must be caught before
    // its tag is used as one.
    if (ScriptureLibrary->LibrarySelection() == kMoreAvailableTag) {
      ResourceViewSizer(1)->SetEnabled(false);
      LogOnce("main-bible-downloads",
              "Main window: the Bible download list comes with the web store; the download entry shows nothing");
    } else {
      const int bible = ScriptureLibrary->Translation();
      ResourceViewSizer(1)->SetEnabled(true);
      ScriptureSelector->SetLibraryID(bible);
      ScriptureSelector->SetCollectionID(ScriptureLibrary->SelectedCollection());
      // Another Bible means other verses, so the data itself is reloaded. The end of the load
      // arrives in ResourceListDataChange, where a waiting go-live is carried out.
      ScriptureSelector->RefreshData();
      UpdateResourceStatus(1);
    }
  }
  // Another Bible shown: a go-live asked for with an earlier one lapses
  // unless it is this one.
  if (FWantScriptureGoLive != 0 && ScriptureSelector->LibraryID() != FWantScriptureGoLive) FWantScriptureGoLive = 0;
  ArrangeResourceArea();
  UpdateResourceButtons();
}

void TFormZevarinthalMain::ScriptureLibraryMouseDown(int X, int Y) {
  const int32_t clicked = ScriptureLibrary->GetLibrarySelectionFromPos(X, Y);
  // Compares the clicked node with the Bible the list still shows. With Bible 3 in the list, a
  // click on 5 sets the flag and a click on 3 clears it. Positions without a library and the
  // download entry count as no change.
  FScriptureChanged = clicked > 0 && clicked != kMoreAvailableTag && clicked != ScriptureSelector->LibraryID();
}

void TFormZevarinthalMain::ScriptureLibraryDBLClick() {
  const ThxLibraryType kind = ScriptureLibrary->SelectedType();
  if (kind == ltCollection) {
    Actions().Execute(u"Action_CollectionEdit");
    return;
  }
  if (kind != ltLibrary || ScriptureLibrary->LibrarySelection() == kMoreAvailableTag) return;
  // With the flag set, the clicked Bible has not reached the preview yet, and going live now would
  // send a passage of the earlier one. Its id is kept instead, and ResourceListDataChange goes
  // live when that Bible has loaded.
  if (FScriptureChanged)
    FWantScriptureGoLive = ScriptureLibrary->LibrarySelection();
  else
    GoLiveLibrary(false);
}

void TFormZevarinthalMain::MediaLibrarySelChange() {
  UpdateCollectionActions();
  const ThxLibraryType kind = MediaLibrary->SelectedIndex() > 0 ? MediaLibrary->SelectedType() : ltNone;
  if (kind == ltFolder || kind == ltCollection || kind == ltLibrary) {
    // For a library node the tag is the media kind, which the list uses as its library id.
    ShowTreeSelection(*MediaLibrary, *MediaSelector, kind == ltLibrary ? MediaLibrary->LibrarySelection() : -1);
    UpdateResourceStatus(2);
    // New media needs a kind to be added to, so the action is enabled on a library node only;
    // songs can be added from folders and collections too.
    EnableAction(Actions(), u"Action_ResourceMediaAdd", kind == ltLibrary);
  } else {
    EnableAction(Actions(), u"Action_ResourceMediaAdd", false);
    if (kind == ltOnline)
      LogOnce("main-media-online", "Main window: no online media page is registered; the online entry shows nothing");
  }
  UpdateResourceViewSizerIcon(2);
  ArrangeResourceArea();
  UpdateResourceButtons();
}

void TFormZevarinthalMain::PresentationLibrarySelChange() {
  UpdateCollectionActions();
  const ThxLibraryType kind = PresentationLibrary->SelectedIndex() > 0 ? PresentationLibrary->SelectedType() : ltNone;
  // Other nodes, or none, leave the list with what it showed before.
  if (kind == ltFolder || kind == ltCollection || kind == ltLibrary)
    ShowTreeSelection(*PresentationLibrary, *PresentationSelector,
                      kind == ltLibrary ? PresentationLibrary->LibrarySelection() : -1);
  ArrangeResourceArea();
  UpdateResourceButtons();
}

void TFormZevarinthalMain::ThemeLibrarySelChange() {
  UpdateCollectionActions();
  const ThxLibraryType kind = ThemeLibrary->SelectedIndex() > 0 ? ThemeLibrary->SelectedType() : ltNone;
  // UpdateResourceView selects a theme kind in this tree when the tab opens, and the kind's tag is
  // the library id passed on here.
  if (kind == ltFolder || kind == ltCollection || kind == ltLibrary)
    ShowTreeSelection(*ThemeLibrary, *ThemeSelector, kind == ltLibrary ? ThemeLibrary->LibrarySelection() : -1);
  ArrangeResourceArea();
  UpdateResourceButtons();
}

// ---- Item lists -------------------------------------------------------------------

void TFormZevarinthalMain::ResourceListKeyDown(int Tab, uint16_t& Key) {
  // Keys that do not hold the preview leave without a lock, so the selection change they cause is
  // shown at once.
  if (!KeyHoldsPreview(Key)) return;
  if (Key == platform::VK_RETURN) {
    ActivateLibraryItem();
    // Setting the key to 0 marks it as used, so the list does not act on Enter a second time. No
    // lock is taken on this path.
    Key = 0;
    return;
  }
  // From here on selection changes are only noted. Moving through twenty songs with a held arrow
  // key loads one preview, at the release, not twenty.
  PreviewLock(Tab).Lock();
}

void TFormZevarinthalMain::ResourceListKeyUp(int Tab) { PreviewLock(Tab).Release(); }

void TFormZevarinthalMain::ResourceListMouseUp(int Tab) { PreviewLock(Tab).Release(); }

// When the focus leaves with a key still down, the release goes to another control. Without this
// the lock would stay closed and the list would load no more previews.
void TFormZevarinthalMain::ResourceListExit(int Tab) { PreviewLock(Tab).Release(); }

void TFormZevarinthalMain::ResourceListSelChange(int Tab) {
  // Songs and media report only while their local page shows.
  const ThxResourceContext type = LibraryResourceSelectorType();
  if ((Tab == 0 && type != rSong) || (Tab == 2 && type != rMedia)) return;
  // The status line follows each change at once, while the preview below may be put off by the
  // lock.
  UpdateResourceStatus(Tab);
  ResourcePreviewChanged(Tab);
}

void TFormZevarinthalMain::ResourceListBeforeDataChange(int Tab) {
  const ThxResourceContext type = LibraryResourceSelectorType();
  if ((Tab == 0 && type != rSong) || (Tab == 2 && type != rMedia)) return;
  // Announces the coming load to the status line; UpdateResourceStatus gives the new counts when
  // it has ended.
  FTabs[Tab]->Status->BeforeDataChanged();
}

void TFormZevarinthalMain::ResourceListDataChange(int Tab) {
  // Comes before the test of the shown page, because the start-up time counts the song data even
  // while another tab is open.
  if (Tab == 0) NoteSongListReady();
  const ThxResourceContext type = LibraryResourceSelectorType();
  if ((Tab == 0 && type != rSong) || (Tab == 2 && type != rMedia)) return;
  UpdateResourceStatus(Tab);
  if (Tab == 1) {
    // The load of the Bible asked for ended: it goes live once, with the
    // passage it shows, and the request ends either way.
    const int wanted = FWantScriptureGoLive;
    // Cleared before going live, so that a further data change caused by that cannot send the
    // passage twice.
    FWantScriptureGoLive = 0;
    // Needs the very Bible asked for and a selected verse; a load that ends without a selection
    // drops the request.
    if (wanted != 0 && ScriptureSelector->LibraryID() == wanted && ScriptureSelector->SelectedCount() > 0) {
      // The preview is brought up to the newly loaded verses before the passage goes live.
      ScripturePreviewChanged();
      GoLiveLibrary(false);
    }
  } else if (Tab == 3 && ScheduleSelector) {
    ScheduleSelector->UpdatePowerPointReadyStatus();
  } else if (Tab == 4) {
    RefreshOutputDefaults(false);
  }
}

void TFormZevarinthalMain::ResourceListDBLClick(int Tab) {
  // Themes go on to ActivateLibraryItem only in the resource preview mode; the other tabs do so in
  // each mode.
  if (Tab == 4 && InterfaceMode() != imResourcePreview) {
    LogOnce("main-theme-apply", "Main window: applying a theme to the shown item needs the preview slide list; skipped");
    return;
  }
  ActivateLibraryItem();
}

void TFormZevarinthalMain::ResourceListZoomChange(int Tab) {
  if (Tab == 2 && LibraryResourceSelectorType() != rMedia) return;
  UpdateResourceViewSizerIcon(Tab);
}

void TFormZevarinthalMain::UpdateResourceStatus(int Tab) {
  ThxBaseSelector* list = ResourceSelector(Tab);
  if (!list) return;
  // Takes selected and total counts straight from the list, together with its load context.
  FTabs[Tab]->Status->DataChanged(list->SelectedCount(), list->Count(), list->CollectionLoadCtx());
}

std::u16string TFormZevarinthalMain::ResourceStatusText(int Tab) const {
  TFrame_LoadingStatus* status = ResourceStatus(Tab);
  return status ? status->Text() : std::u16string();
}

// ---- Start-up time --------------------------------------------------------------

namespace {

// Milliseconds since this process started, from the kernel's start time of
// the process on the boot-time clock; -1 when it cannot be read.
int64_t MsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold spaces: the fields after it are counted
  // from its closing parenthesis.
  const size_t close = text.rfind(')');
  // If the file could not be read the text is empty, no parenthesis is found, and the time is
  // reported as unknown.
  if (close == std::string::npos) return -1;
  // Skips the parenthesis and the space after it, so the first word read is field 3.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // Process id and name are fields 1 and 2, and counting goes on from 3. Field 22 is the start
  // time in clock ticks since boot.
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) {
      // Ticks become seconds through the system's tick rate: at 100 ticks a second, 12345 is
      // 123.45 s. If the clock below then reads 125.95 s, the result is 2500 ms.
      const double startSeconds = std::stod(field) / double(sysconf(_SC_CLK_TCK));
      timespec now{};
      // This clock counts time spent in suspend, as the kernel's start time does, so the
      // difference holds on a machine that has slept.
      clock_gettime(CLOCK_BOOTTIME, &now);
      return int64_t((double(now.tv_sec) + now.tv_nsec / 1e9 - startSeconds) * 1000.0);
    }
  return -1;
}

}  // namespace

void TFormZevarinthalMain::NoteSongListReady() {
  // Taken at the first call that finds songs and then kept. A negative value means not measured,
  // so a failed reading is tried again at the next call.
  if (FSongsDataMs < 0 && SongSelector && SongSelector->Count() > 0) FSongsDataMs = MsSinceProcessStart();
  // Ready means songs in the list and the working area on the screen. Whichever comes last has to
  // call this again, and FReadyPending keeps a second call from starting another timer in between.
  if (FReadyMs >= 0 || FReadyPending || !SongSelector || SongSelector->Count() == 0 || !WorkingAreaShown()) return;
  FReadyPending = true;
  SongSelector->Repaint();
  // Measured once the loop painted what is pending.
  QTimer::singleShot(0, Widget(), [this] {
    FReadyMs = MsSinceProcessStart();
    FReadyPending = false;
  });
}

namespace {

// The title of the row the list stands on; empty without one.
std::string FocusedTitle(ThxBaseSelector* List) {
  const int index = List ? List->ItemIndex() : 0;
  ThxDataSet row;
  // Asks the data for the title column alone. The order of the tests matters: a null list has
  // index 0 and leaves before it is used.
  if (index <= 0 || !List->DataSource() || !List->DataSource()->PrepareRowData(index, {u"title"}, row))
    return {};
  ThxField* title = row.FieldByName(u"title");
  return title ? Utf16ToUtf8(title->AsString()) : std::string();
}

// A search bar as its user sees it: its mode, the text of its shown field
// (the search edit or the locator), where that field is and whether it
// has the focus; then whether a search waits for its timer and the search
// its list has.
std::string SearchBarStatus(TFrame_SearchLocateBar* Bar) {
  if (!Bar) return {};
  const bool locate = Bar->Mode() == slmLocate;
  // Only one of the two fields is visible to the user, and the mode tells which; text, size, place
  // and focus are read from that one.
  ThxWinControl* field = locate ? static_cast<ThxWinControl*>(Bar->Locator()->IncEdit()) : Bar->Search();
  const std::u16string text = locate ? Bar->Locator()->IncEdit()->Text() : Bar->SearchText();
  QWidget* w = field->Widget();
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  // A locate bar may read: locate "Am" 240x22+100+500 shown focused. The numbers are width, height
  // and the top left corner in screen pixels.
  return std::string(locate ? "locate" : "search") + " \"" + Utf16ToUtf8(text) + "\" " +
         std::to_string(w->width()) + "x" + std::to_string(w->height()) + "+" + std::to_string(at.x()) + "+" +
         std::to_string(at.y()) + (w->isVisible() ? " shown" : " hidden") +
         (field->Focused() ? " focused" : "") + (Bar->SearchTimerActive() ? " pending" : "") +
         (Bar->Selector() ? " list=\"" + Utf16ToUtf8(Bar->Selector()->SearchText()) + "\"" : std::string());
}

}  // namespace

std::string TFormZevarinthalMain::ResourceStatusLines() const {
  std::ostringstream out;
  // One "name: value" line for each fact. Controls that do not exist yet count as 0 or give an
  // empty value, so the text can be asked for during the start too.
  out << "tab: " << FResourceTab << "\n";
  out << "songs: " << (SongSelector ? SongSelector->Count() : 0) << "\n";
  out << "song_focused: " << FocusedTitle(SongSelector) << "\n";
  out << "media: " << (MediaSelector ? MediaSelector->Count() : 0) << "\n";
  out << "media_focused: " << FocusedTitle(MediaSelector) << "\n";
  // The media tree's rows (the kinds: videos, pictures, ...) for clicks.
  out << "media_library_rows: " << SelectorRowCentres(MediaLibrary, 8) << "\n";
  out << "presentations: " << (PresentationSelector ? PresentationSelector->Count() : 0) << "\n";
  out << "themes: " << (ThemeSelector ? ThemeSelector->Count() : 0) << "\n";
  // Each tab's search bar, by the bar's name.
  for (int tab = 0; tab < int(FTabs.size()); ++tab)
    out << "search_bar_" << Utf16ToUtf8(AsciiLower(kSearchBarNames[tab])) << ": "
        << SearchBarStatus(FTabs[tab]->SearchBar) << "\n";
  // Both times are negative as long as they have not been measured.
  out << "songs_data_ms: " << FSongsDataMs << "\n";
  out << "ready_ms: " << FReadyMs << "\n";
  // Where a user finds the song rows and the add button on the screen
  // (centres, screen pixels), for scripts that click them.
  out << "song_rows: " << SelectorRowCentres(SongSelector, 5) << "\n";
  std::string button;
  // A hidden button gives an empty value, so a script cannot click where nothing is shown.
  if (ToolButton_ResourceAddToSchedule && ToolButton_ResourceAddToSchedule->Widget()->isVisible()) {
    QWidget* w = ToolButton_ResourceAddToSchedule->Widget();
    // The centre is worked out inside the button and then mapped: 120 by 30 at screen position
    // 1000, 600 gives 1060,615.
    const QPoint at = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
    button = std::to_string(at.x()) + "," + std::to_string(at.y());
  }
  out << "add_button: " << button << "\n";
  // The tab buttons' centres, and whether a drag's hover is being timed.
  std::string tabs;
  // The centres are joined with semicolons in tab order, so the third pair is the media tab.
  for (const std::unique_ptr<TResourceTab>& t : FTabs) {
    QWidget* w = t->Button->Widget();
    const QPoint at = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
    tabs += (tabs.empty() ? "" : ";") + std::to_string(at.x()) + "," + std::to_string(at.y());
  }
  out << "tab_buttons: " << tabs << "\n";
  out << "hover_timer: " << (Timer_OleSelectionChange && Timer_OleSelectionChange->isActive() ? "running" : "idle")
      << "\n";
  out << ScriptureStatusLines();
  return out.str();
}

// The verse list's rows and the row it stands on, and the locator: its
// text, whether it has the focus and where a user sees it.
std::string TFormZevarinthalMain::ScriptureStatusLines() const {
  std::ostringstream out;
  std::string focused;
  const int index = ScriptureSelector ? ScriptureSelector->ItemIndex() : 0;
  ThxDataSet row;
  // An index above 0 implies that the list exists, as a missing one was given 0 above; the pointer
  // can be used without another test.
  if (index > 0 && ScriptureSelector->DataSource() &&
      ScriptureSelector->DataSource()->PrepareRowData(index, {u"translation", u"reference"}, row))
    focused = Utf16ToUtf8(row.FieldByName(u"translation")->AsString() + u" " +
                          row.FieldByName(u"reference")->AsString());
  out << "verses: " << (ScriptureSelector ? ScriptureSelector->Count() : 0) << "\n";
  out << "verse_focused: " << focused << "\n";
  out << "verses_selected: " << (ScriptureSelector ? ScriptureSelector->SelectedCount() : 0) << "\n";
  out << "verse_rows: " << SelectorRowCentres(ScriptureSelector, 5) << "\n";
  // This is whatever the shared preview holds at the moment, a song or media as well as a passage.
  ThxPresentation* previewed = Frame_ResourcePreview ? Frame_ResourcePreview->CurrentPresentation() : nullptr;
  out << "resource_preview: "
      << (previewed ? std::to_string(previewed->SlideCount()) + " \"" + Utf16ToUtf8(previewed->Title()) + "\""
                    : std::string("none"))
      << "\n";
  std::string locator;
  if (Frame_SearchLocateBarScripture) {
    // The locator is reported by its top left corner and size, unlike the rows and buttons, which
    // are given by their centres.
    ThxCustomIncEdit* edit = Frame_SearchLocateBarScripture->Locator()->IncEdit();
    QWidget* w = edit->Widget();
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    locator = "\"" + Utf16ToUtf8(edit->Text()) + "\" " + std::to_string(w->width()) + "x" +
              std::to_string(w->height()) + "+" + std::to_string(at.x()) + "+" + std::to_string(at.y()) +
              (w->isVisible() ? " shown" : " hidden") + (edit->Focused() ? " focused" : "");
  }
  out << "scripture_locator: " << locator << "\n";
  return out.str();
}

// ---- Buttons ----------------------------------------------------------------------

void TFormZevarinthalMain::ToolButton_ResourceAddToScheduleClick() {
  if (!FResourceAddEnabled) return;
  AddSelectedToSchedule();
  // The click took the focus to the button; it returns to the list so that the keyboard goes on
  // working there.
  FocusResourceList();
  SetGoLiveContext(glcResource);
}

void TFormZevarinthalMain::ToolButton_ResourceGoLiveClick() {
  if (!FResourceGoLiveEnabled) return;
  // The focus moves back to the list before going live, so the list and not the button is the
  // active control by then.
  FocusResourceList();
  GoLiveLibrary(false);
}

// ---- Desktop drags ----------------------------------------------------------------

void TFormZevarinthalMain::ResourceOleDragOver(ThxWinControl* Under) {
  // Null when the drag has left the button. Controls are compared by their widgets, the same
  // pointers the timer routine looks for.
  QObject* under = Under ? Under->Widget() : nullptr;
  // Moving to another button or leaving ends the running wait, so the time spent on one tab does
  // not count for the next.
  if (under != FOleLastControl.data()) Timer_OleSelectionChange->stop();
  // A drag sends moves all the time. Restarting the timer on each would put off its end for as
  // long as the mouse stirs, so a wait under way on the same button is left alone.
  if (under == FOleLastControl.data() && Timer_OleSelectionChange->isActive()) return;
  FOleLastControl = under;
  if (under) Timer_OleSelectionChange->start();
}

void TFormZevarinthalMain::Timer_OleSelectionChangeTimer() {
  Timer_OleSelectionChange->stop();
  QObject* held = FOleLastControl.data();
  // Forgotten before the tab is opened, so the next move over a button begins a new wait.
  FOleLastControl.clear();
  if (!held) return;
  for (int tab = 0; tab < int(FTabs.size()); ++tab)
    if (FTabs[tab]->Button->Widget() == held) {
      // Selected in the reporting way on purpose: OnSelect then runs the whole tab switch, just as
      // a click does.
      FTabs[tab]->Button->SetSelected(true);
      return;
    }
}

std::vector<std::u16string> TFormZevarinthalMain::DroppedLocalFiles(const std::vector<std::u16string>& Uris) {
  std::vector<std::u16string> files;
  for (const std::u16string& uri : Uris) {
    // The data object hands over the list's local paths already; a URI is
    // still taken as one.
    std::string path = Utf16ToUtf8(uri);
    if (!path.starts_with('/')) {
      const QUrl url(QString::fromStdU16String(uri));
      if (!url.isLocalFile() || !url.host().isEmpty()) continue;
      path = url.toLocalFile().toStdString();
    }
    // With the error code the test throws nothing. A missing or unreadable path counts as no
    // regular file and is left out, as are folders; the others keep their order.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    files.push_back(Utf8ToUtf16(path));
  }
  return files;
}

bool TFormZevarinthalMain::MediaLibraryOleDragDrop(const std::vector<std::u16string>& Uris, int32_t KeyState) {
  // Before the media data is open there is no library to add to, and the drop is refused.
  if (!MediaSelector || !MediaSelector->DataSourceFiles()) return false;
  // Only local files that exist: another host's or a missing file is no
  // library item.
  std::vector<std::u16string> files = DroppedLocalFiles(Uris);
  // The filter is given the kind the list shows now as its library id; when it refuses, nothing is
  // added.
  if (!FilterFilesByMediaKind(files, true, MediaSelector->LibraryID())) return false;
  // The state of the keys during the drop is passed on with the files, so the selector can take it
  // into account.
  MediaSelector->AddFilesFromList(files, KeyState);
  return true;
}

}  // namespace zv
