// The menus of the resource area: the item-action menus of the library
// lists, the collection menus of the trees, the schedule's context menu and
// the lists' view-size menus, each prepared from the selection before it
// opens, and the recent-schedules menus with their saved list.
#include "main.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include <algorithm>

#include "HX.Files.h"
#include "HXctrl.Button.VCL.h"
#include "HX.Strings.h"
#include "ZV.MainServices.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "ZV.PresentationsShared.h"
#include "ZVctrl.PresentationLibrary.VCL.h"
#include "ZV.Options.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.ScriptureLibrary.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"

namespace zv {

namespace {

// Entries that need exactly one selected item (tag 1) and entries that work
// on the schedule (tag 2).
bool IsSingleItemEntry(const QString& Name) {
  // Built once, on the first call, and matched by exact object name. Entries made by
  // NewCarrierEntry have names of their own that are not in this list, so their state is set by
  // the code that calls Carry.
  static const QStringList names = {
      QStringLiteral("Action_ResourceSongEdit"),         QStringLiteral("Action_ResourceVideoEdit"),
      QStringLiteral("Action_ResourceImageEdit"),        QStringLiteral("Action_ResourceAudioEdit"),
      QStringLiteral("Action_ResourceDVDEdit"),          QStringLiteral("Action_ResourceFeedEdit"),
      QStringLiteral("Action_ResourcePresentationEdit"), QStringLiteral("Action_ResourceMediaEdit")};
  return names.contains(Name);
}

// Goes by the suffix alone, so Action_ResourceSongUpdateSchedule,
// Action_ResourceMediaUpdateSchedule and Action_ResourcePresUpdateSchedule all match, and so does
// a new action that keeps the ending.
bool IsScheduleEntry(const QString& Name) { return Name.endsWith(QStringLiteral("UpdateSchedule")); }

// A menu entry of its own that carries one of the window's actions: it
// shows the carried action's caption and state and runs it.
constexpr const char* kCarriedProperty = "zvCarried";

// The new entry has no caption and carries nothing until Carry is called for it; triggered before
// that, it does nothing. Actions is held by reference and must outlive Menu.
QAction* NewCarrierEntry(QMenu* Menu, const QString& Name, ThxMainActions& Actions) {
  auto* entry = new QAction(Menu);
  entry->setObjectName(Name);
  // The carried name is read at the click and not when connecting, so Carry can point the entry at
  // another action without touching this connection.
  QObject::connect(entry, &QAction::triggered, Menu, [entry, &Actions] {
    const QString carried = entry->property(kCarriedProperty).toString();
    if (!carried.isEmpty()) Actions.Execute(carried.toStdU16String());
  });
  Menu->addAction(entry);
  return entry;
}

// Caption: the carrier's own caption, empty for the carried one's.
void Carry(QAction* Entry, QAction* Carried, const QString& Caption = {}) {
  // Takes a snapshot: a later change of the carried action reaches the entry only through another
  // Carry, so callers set the action's state first. With Carried null the entry loses its action
  // and ends up unchecked and disabled, keeping its old text unless a Caption is given.
  Entry->setProperty(kCarriedProperty, Carried ? Carried->objectName() : QString());
  Entry->setText(!Caption.isEmpty() ? Caption : Carried ? Carried->text() : Entry->text());
  // Checkable goes before checked, because a checked state only counts on a checkable action. A
  // click toggles the entry's own mark, and the next Carry overwrites that with the carried
  // action's.
  Entry->setCheckable(Carried && Carried->isCheckable());
  Entry->setChecked(Carried && Carried->isChecked());
  Entry->setEnabled(Carried && Carried->isEnabled());
}

// Owner becomes the Qt parent and deletes the menu with itself. The name matters beyond display:
// ItemMenu and PrepareItemPopup recognise menus by it.
QMenu* NewMenu(QWidget* Owner, const QString& Name) {
  auto* menu = new QMenu(Owner);
  menu->setObjectName(Name);
  return menu;
}

// The actions are shared, not copied: one action can sit in several menus, and a caption,
// visibility or enabled state set for one menu shows in the others too. That is why the Prepare
// methods set such states anew each time. The menu does not own them.
void AddActions(QMenu* Menu, ThxMainActions& Actions, std::initializer_list<const char16_t*> Names) {
  for (const char16_t* name : Names) {
    // An empty name in the list stands for a separator.
    if (!*name)
      Menu->addSeparator();
    else
      Menu->addAction(Actions[name]);
  }
}

// The row id and file type a global theme's section holds.
bool ChoiceIs(ThxPresentation* GlobalTheme, const std::u16string& Section, ThxPresentationType Type, int64_t Row) {
  // Row 0 is what SelectedRow returns for "nothing selected", so it must never match, not even a
  // stored choice whose ID is 0.
  if (!GlobalTheme || Row == 0) return false;
  const ThxLibraryChoice choice = ReadLibraryChoice(GlobalTheme, Section);
  // The id alone is not enough. With a stored choice of row 12 as an image, a selected video with
  // row 12 does not match.
  return choice.ID == Row && choice.FileType == Type;
}

int64_t SelectedRow(ThxBaseSelector* List) {
  // Index 0 counts as no selection, just like a negative one; rows are looked up from index 1 on.
  if (!List || List->SelectedIndex() <= 0 || !List->DataSource()) return 0;
  return List->DataSource()->GetRowID(List->SelectedIndex());
}

}  // namespace

// Qt takes a single ampersand in an action's text as the mark of a shortcut letter, so each one is
// doubled to be shown: "Praise & Prayer" becomes "Praise && Prayer".
std::u16string RecentScheduleCaption(const std::u16string& FileName) {
  std::u16string caption;
  for (char16_t c : FileName) {
    caption += c;
    if (c == u'&') caption += u'&';
  }
  return caption;
}

// The inverse of RecentScheduleCaption: each pair of ampersands becomes one. "A&&B" gives "A&B",
// and four in a row give two.
std::u16string RecentScheduleFileName(const std::u16string& Caption) {
  std::u16string name;
  for (size_t i = 0; i < Caption.size(); ++i) {
    name += Caption[i];
    // Skips the second half of a pair. A lone ampersand is kept as it is, also at the very end,
    // where the length test stops the look-ahead.
    if (Caption[i] == u'&' && i + 1 < Caption.size() && Caption[i + 1] == u'&') ++i;
  }
  return name;
}

bool TFormZevarinthalMain::IsEditableScheduleType(ThxPresentationType Type) {
  // Lists the types that cannot be edited; everything else falls to the default. A type added to
  // the enumeration is therefore editable in the schedule until it is named here.
  switch (Type) {
    case ptNone:
    case ptVideo:
    case ptImage:
    case ptDVD:
    case ptAudio:
    case ptWeb:
    case ptPowerPoint:
      return false;
    default:
      return true;
  }
}

// ---- Building ---------------------------------------------------------------------

void TFormZevarinthalMain::CreateResourceMenus() {
  // Builds every menu once; the Prepare methods later only change states. The FTabs entries must
  // exist by now, since their ViewsMenu is set below, and the schedule menu is attached only if
  // ScheduleSelector has been created.
  ThxMainActions& a = Actions();
  QWidget* owner = Widget();
  // Menus made through this helper go into FItemMenus, the list ItemMenu searches by name. A menu
  // made with NewMenu alone is not found there and needs a member of its own.
  auto item = [&](const char* Name, std::initializer_list<const char16_t*> Names) {
    QMenu* menu = NewMenu(owner, QString::fromUtf8(Name));
    AddActions(menu, a, Names);
    FItemMenus.push_back(menu);
    return menu;
  };
  // Appends the submenu at the current end of Menu, so the place of the call among the AddActions
  // calls decides its position. It is also recorded under its parent menu for the
  // Action_CopyToTheme handlers below.
  auto copyToTheme = [&](QMenu* Menu) {
    QMenu* sub = Menu->addMenu(a[u"Action_CopyToTheme"]->text());
    sub->setObjectName(QStringLiteral("MItem_CopyToTheme"));
    AddActions(sub, a, {u"Action_ResourceMediaSetAsSongBK", u"Action_ResourceMediaSetAsScriptureBK",
                        u"Action_ResourceMediaSetAsPresentationBK"});
    FCopyToThemeMenus[Menu] = sub;
    return sub;
  };
  item("PopupMenu_SongItemAction", {u"Action_ResourceSongAdd", u"Action_ResourceSongEdit", u"",
                                    u"Action_ResourceSongDelete", u"", u"Action_ResourceSongUpdateSchedule"});
  item("PopupMenu_ScriptureItemAction", {u"Action_ResourceScriptureDelete"});
  for (const auto& [name, add, edit] :
       {std::tuple{"PopupMenu_VideoMediaItemAction", u"Action_ResourceVideoAdd", u"Action_ResourceVideoEdit"},
        std::tuple{"PopupMenu_ImageMediaItemAction", u"Action_ResourceImageAdd", u"Action_ResourceImageEdit"},
        std::tuple{"PopupMenu_FeedMediaItemAction", u"Action_ResourceFeedAdd", u"Action_ResourceFeedEdit"}}) {
    // Built in two steps so that the submenu lands between the edit entry and the logo entry.
    QMenu* menu = item(name, {add, edit});
    copyToTheme(menu);
    AddActions(menu, a, {u"Action_ResourceMediaSetAsLogoBK", u"Action_ResourceMediaDelete",
                         u"Action_ResourceMediaUpdateSchedule"});
  }
  item("PopupMenu_AudioMediaItemAction", {u"Action_ResourceAudioAdd", u"Action_ResourceAudioEdit",
                                          u"Action_ResourceMediaDelete", u"Action_ResourceMediaUpdateSchedule"});
  item("PopupMenu_DVDMediaItemAction", {u"Action_ResourceDVDAdd", u"Action_ResourceDVDEdit",
                                        u"Action_ResourceMediaDelete", u"Action_ResourceMediaUpdateSchedule"});
  // "Copy to Theme" of the video, image and feed menus is the submenu of
  // Action_CopyToTheme: it follows the action's enabled state, and the
  // action opens the submenu of the menu last prepared.
  QAction* copy = a[u"Action_CopyToTheme"];
  // A submenu is shown through its own menuAction, which knows nothing of Action_CopyToTheme, so
  // the enabled state is passed on by hand. Only menus still in FCopyToThemeMenus are reached.
  QObject::connect(copy, &QAction::changed, copy, [this, copy] {
    for (const auto& [menu, sub] : FCopyToThemeMenus) sub->menuAction()->setEnabled(copy->isEnabled());
  });
  // Depends on PrepareItemPopup having stored the current menu in FPreparedItemMenu. If that is
  // null or a menu without a recorded submenu, such as the song menu, nothing opens.
  a.Bind(u"Action_CopyToTheme", [this] {
    if (const auto it = FCopyToThemeMenus.find(FPreparedItemMenu); it != FCopyToThemeMenus.end())
      it->second->popup(QCursor::pos());
  });
  // This list mixes media types, so the edit entry is a carrier: PrepareItemPopup points it at the
  // edit action that fits the selected item.
  QMenu* generic = item("PopupMenu_GenericMediaItemAction", {u"Action_ResourceMediaAdd"});
  NewCarrierEntry(generic, QStringLiteral("MenuItem_EditResourceItem"), a);
  // The generic menu's submenu has its own rule (one themable item).
  QMenu* genericCopy = copyToTheme(generic);
  // Without this the changed handler above would overwrite the enabled state that PrepareItemPopup
  // works out for this submenu.
  FCopyToThemeMenus.erase(generic);
  // PrepareItemPopup walks the menu's actions and finds the submenu by this name. It has to be on
  // the menuAction, because that is what the walk sees; the submenu object keeps the name given by
  // copyToTheme.
  genericCopy->menuAction()->setObjectName(QStringLiteral("MItem_GenericMediaSetAs"));
  AddActions(generic, a, {u"Action_ResourceMediaSetAsLogoBK", u"Action_ResourceMediaDelete",
                          u"Action_ResourceMediaUpdateSchedule"});
  item("PopupMenu_PresentationItemAction",
       {u"Action_ResourcePresentationNew", u"Action_ResourcePresentationEdit", u"",
        u"Action_ResourcePresentationImport", u"Action_ResourcePowerPointImport", u"Action_ResourcePresentationExport",
        u"", u"Action_ResourcePresentationSetAsLogoBK", u"", u"Action_ResourcePresentationDelete", u"",
        u"Action_ResourcePresUpdateSchedule"});
  // Starts empty because carriers and plain actions alternate and are appended in display order.
  // UpdateThemeItemMenu looks the four carriers up by their object names and uses the results
  // without a null test, so a renamed carrier has to be renamed there as well.
  QMenu* themes = item("PopupMenu_ThemeItemAction", {});
  NewCarrierEntry(themes, QStringLiteral("MenuItem_AddThemeItem"), a);
  NewCarrierEntry(themes, QStringLiteral("MenuItem_EditThemeItem"), a);
  AddActions(themes, a, {u"", u"Action_ResourceThemeImport", u"Action_ResourceThemeExport", u""});
  NewCarrierEntry(themes, QStringLiteral("MItem_ThemeSetAsDefault"), a);
  NewCarrierEntry(themes, QStringLiteral("MItem_ThemeSetAsAltDefault"), a)->setText(QStringLiteral("Set As Alt Theme"));
  AddActions(themes, a, {u"", u"Action_ResourceThemeDelete", u"", u"Action_ResourceThemeUpdateSchedule"});

  // The two collection menus stay out of FItemMenus; PrepareCollectionPopup chooses between them
  // through these members.
  PopupMenu_CollectionEdit = NewMenu(owner, QStringLiteral("PopupMenu_CollectionEdit"));
  AddActions(PopupMenu_CollectionEdit, a, {u"Action_CollectionNewFolder", u"Action_CollectionNewCollection", u"",
                                           u"Action_CollectionNewMyFolder", u"Action_CollectionNewMyCollection", u"",
                                           u"Action_CollectionRename", u"Action_CollectionDuplicate",
                                           u"Action_CollectionEdit", u"", u"Action_CollectionDelete"});
  // The same entries as the general collection menu plus Action_HideBible and Action_AddBibles.
  // UpdateCollectionActions shows either hiding or deleting, depending on the selected kind.
  PopupMenu_ScriptureCollectionEdit = NewMenu(owner, QStringLiteral("PopupMenu_ScriptureCollectionEdit"));
  AddActions(PopupMenu_ScriptureCollectionEdit, a,
             {u"Action_CollectionNewFolder", u"Action_CollectionNewCollection", u"", u"Action_CollectionNewMyFolder",
              u"Action_CollectionNewMyCollection", u"", u"Action_CollectionRename", u"Action_CollectionDuplicate",
              u"Action_CollectionEdit", u"", u"Action_HideBible", u"Action_CollectionDelete", u"",
              u"Action_AddBibles"});

  PopupMenu_Schedule = NewMenu(owner, QStringLiteral("PopupMenu_Schedule"));
  QMenu* add = PopupMenu_Schedule->addMenu(QStringLiteral("&Add Item"));
  AddActions(add, a, {u"Action_ScheduleImportFile", u"Action_ScheduleNewPresentation",
                      u"Action_ScheduleAddPresentation", u"Action_ScheduleAddPowerPoint", u"Action_ScheduleAddMedia"});
  AddActions(PopupMenu_Schedule, a,
             {u"Action_ScheduleEdit", u"Action_ScheduleTitleEdit", u"Action_ScheduleNoteEdit",
              u"Action_ScheduleMoveUp", u"Action_ScheduleMoveDown", u"Action_ScheduleDelete",
              u"Action_ScheduleDuplicate", u"Action_ScheduleExpandAllItems", u"Action_ScheduleCollapseAllItems",
              u"Action_CheckScheduleForChanges", u"Action_AutoExpandScheduleItemsOnDrag",
              u"Action_ScheduleRefreshThumbnails"});

  // The view-size menus of the lists.
  for (int tab = 1; tab < kResourceTabs; ++tab) {
    // The loop starts at 1, so tab 0 gets no view menu. Any tab past 3 is named as the theme tab.
    QMenu* menu = NewMenu(owner, QStringLiteral("PopupMenu_%1Views").arg(QString::fromStdU16String(
                                     tab == 1 ? u"Scripture" : tab == 2 ? u"Media" : tab == 3 ? u"Presentation" : u"Theme")));
    // The number beside each caption is handed to ResourceViewMenuClick and also kept as the
    // entry's data. Tab 1 has its own pair of views; the other tabs share one set.
    const std::vector<std::pair<const char*, int>> entries =
        tab == 1 ? std::vector<std::pair<const char*, int>>{{"Single Line View", 0}, {"Word Wrap View", 1}}
                 : std::vector<std::pair<const char*, int>>{{"Large Icons", 100}, {"Medium Icons", 63},
                                                            {"Small Icons", 26},  {"List", 1},
                                                            {"Details", -1},      {"Tiles", -2}};
    for (const auto& [caption, zoom] : entries) {
      QAction* entry = menu->addAction(QString::fromUtf8(caption));
      entry->setCheckable(true);
      entry->setData(zoom);
      // The tab and the number are captured by value since both change with each turn of the
      // loops. The "zoom = zoom" form is needed because a structured binding cannot be captured by
      // plain name in C++17.
      QObject::connect(entry, &QAction::triggered, menu, [this, tab, zoom = zoom] { ResourceViewMenuClick(tab, zoom); });
    }
    FTabs[tab]->ViewsMenu = menu;
  }
  PopupMenu_SongOnlineItemAction = NewMenu(owner, QStringLiteral("PopupMenu_SongOnlineItemAction"));
  PopupMenu_MediaOnlineItemAction = NewMenu(owner, QStringLiteral("PopupMenu_MediaOnlineItemAction"));
  for (const auto& [menu, names] :
       {std::pair{PopupMenu_SongOnlineItemAction,
                  std::vector<std::pair<const char*, const char*>>{{"MenuItem_SongOnlineImport", "&Import Song"},
                                                                   {"MenuItem_SongOnlineViewInLibrary", "View in &Library"},
                                                                   {"MenuItem_SongOnlineRefresh", "&Refresh"},
                                                                   {"MItem_SongsOnlineLogout", "&Logout"}}},
        std::pair{PopupMenu_MediaOnlineItemAction,
                  std::vector<std::pair<const char*, const char*>>{{"MenuItem_MediaOnlineImport", "&Import Media"},
                                                                   {"MenuItem_MediaOnlineViewInLibrary", "View in &Library"},
                                                                   {"MenuItem_MediaOnlineRefresh", "&Refresh"}}}}) {
    // The page number tells OnlinePageEvent which page the click belongs to: 0 for songs, 1 for
    // media.
    const int page = menu == PopupMenu_SongOnlineItemAction ? 0 : 1;
    for (const auto& [name, caption] : names) {
      QAction* entry = menu->addAction(QString::fromUtf8(caption));
      entry->setObjectName(QString::fromUtf8(name));
      // The entry's object name doubles as the event name sent to OnlinePageEvent, so renaming an
      // entry also changes the event.
      const std::u16string event = QString::fromUtf8(name).toStdU16String();
      QObject::connect(entry, &QAction::triggered, menu, [this, page, event] { OnlinePageEvent(page, event, {}); });
    }
    // The import and "View in Library" entries start disabled. They are addressed by position, so
    // they must stay the first two in both lists above.
    menu->actions()[0]->setEnabled(false);
    menu->actions()[1]->setEnabled(false);
  }
  // Logout is the fourth entry of the song menu and starts hidden. value() returns null when there
  // are fewer entries, which the test catches.
  if (QAction* logout = PopupMenu_SongOnlineItemAction->actions().value(3)) logout->setVisible(false);
  // The selector gets the menu itself, while the callback brings the entries up to date for the
  // current selection; the menu pointer PrepareSchedulePopup returns is not needed here.
  if (ScheduleSelector) ScheduleSelector->SetPopupMenu(PopupMenu_Schedule);
  if (ScheduleSelector)
    ScheduleSelector->OnContextPopup = [this](ThxBaseSelector*, TPoint, bool&) { PrepareSchedulePopup(); };
}

QMenu* TFormZevarinthalMain::ItemMenu(ThxResourceContext Kind) const {
  // The four theme kinds share one menu. The online menus are returned directly because they are
  // not in FItemMenus. Any kind not listed gives null, which callers have to expect.
  const char* name = nullptr;
  switch (Kind) {
    case rSong: name = "PopupMenu_SongItemAction"; break;
    case rScripture: name = "PopupMenu_ScriptureItemAction"; break;
    case rMedia: name = "PopupMenu_GenericMediaItemAction"; break;
    case rPresentation: name = "PopupMenu_PresentationItemAction"; break;
    case rTheme: case rSongTheme: case rScriptureTheme: case rPresentationTheme:
      name = "PopupMenu_ThemeItemAction";
      break;
    case rVideo: name = "PopupMenu_VideoMediaItemAction"; break;
    case rImage: name = "PopupMenu_ImageMediaItemAction"; break;
    case rAudio: name = "PopupMenu_AudioMediaItemAction"; break;
    case rFeed: name = "PopupMenu_FeedMediaItemAction"; break;
    case rDVD: name = "PopupMenu_DVDMediaItemAction"; break;
    case rSongOnline: return PopupMenu_SongOnlineItemAction;
    case rMediaOnline: return PopupMenu_MediaOnlineItemAction;
    default: return nullptr;
  }
  // Finds nothing until CreateResourceMenus has filled the list.
  for (QMenu* menu : FItemMenus)
    if (menu->objectName() == QLatin1String(name)) return menu;
  return nullptr;
}

// ---- Preparing --------------------------------------------------------------------

QMenu* TFormZevarinthalMain::PrepareSchedulePopup() {
  ThxMainActions& a = Actions();
  // Without a selector the count is 0, so the later tests for exactly one item fail before they
  // reach the pointer.
  const int count = ScheduleSelector ? ScheduleSelector->SelectedCount() : 0;
  // Title and note entries are hidden altogether outside this view type, and within it only
  // disabled when the selection does not fit.
  const bool titleView = ScheduleSelector && ScheduleSelector->ViewTypeForIndex(ScheduleSelector->SelectedIndex()) == vtPresentation;
  a[u"Action_ScheduleTitleEdit"]->setVisible(titleView);
  a[u"Action_ScheduleNoteEdit"]->setVisible(titleView);
  const bool holds = ScheduleSelector && ScheduleSelector->Active() && ScheduleSelector->PresentationCount() > 0;
  a[u"Action_ScheduleRefreshThumbnails"]->setEnabled(holds);
  a[u"Action_CheckScheduleForChanges"]->setEnabled(holds);
  // The type is asked for only when exactly one item is selected. A selected video, for example,
  // gives false from IsEditableScheduleType and leaves the entry disabled.
  a[u"Action_ScheduleEdit"]->setEnabled(
      count == 1 && IsEditableScheduleType(ScheduleSelector->GetPresentationType(ScheduleSelector->SelectedIndex())));
  a[u"Action_ScheduleTitleEdit"]->setEnabled(count == 1);
  a[u"Action_ScheduleNoteEdit"]->setEnabled(count == 1 && ScheduleSelector->UserZoom() >= 0);
  // These work on any number of selected items, so one is enough to enable them.
  for (const char16_t* name : {u"Action_ScheduleDelete", u"Action_ScheduleMoveUp", u"Action_ScheduleMoveDown",
                               u"Action_ScheduleCollapseAllItems", u"Action_ScheduleExpandAllItems"})
    a[name]->setEnabled(count != 0);
  if (ScheduleSelector) ScheduleSelector->AppendPopupMenuItems(PopupMenu_Schedule);
  return PopupMenu_Schedule;
}

QMenu* TFormZevarinthalMain::PrepareItemPopup(ThxBaseSelector* List) {
  ThxMainActions& a = Actions();
  // The kind comes from the window's current resource type and not from List, so the caller has to
  // pass the list that belongs to that type.
  const ThxResourceContext kind = LibraryResourceType();
  QMenu* menu = ItemMenu(kind);
  // Stays null for kinds without a delete action, such as the online lists; the whole delete block
  // is then skipped.
  const char16_t* deleteName = nullptr;
  switch (kind) {
    case rSong: deleteName = u"Action_ResourceSongDelete"; break;
    case rScripture: deleteName = u"Action_ResourceScriptureDelete"; break;
    case rPresentation: deleteName = u"Action_ResourcePresentationDelete"; break;
    case rTheme: case rSongTheme: case rScriptureTheme: case rPresentationTheme:
      deleteName = u"Action_ResourceThemeDelete";
      break;
    case rMedia: case rVideo: case rImage: case rAudio: case rFeed: case rDVD:
      deleteName = u"Action_ResourceMediaDelete";
      break;
    default: break;
  }
  const int count = List ? List->SelectedCount() : 0;
  // Remembered for the Action_CopyToTheme handler, which opens the submenu of this menu. It is
  // stored even when null, so an earlier menu does not linger.
  FPreparedItemMenu = menu;
  if (deleteName) {
    QAction* del = a[deleteName];
    // Shown again first, since an earlier call for a Bible translation may have hidden the shared
    // action.
    del->setVisible(true);
    del->setEnabled(count != 0);
    if (List && List == ScriptureSelector && List->LibraryID() != -1) {
      // A Bible translation's verses are not deleted from the list.
      del->setVisible(false);
    } else if (List && List->LibraryID() == -1) {
      // With library id -1 the entry takes items out of a collection, and the load context picks
      // the wording: 1 names the inclusions, 2 the exclusions, anything else gives plain "Remove".
      const int context = int(List->CollectionLoadCtx());
      del->setText(context == 1 ? QStringLiteral("Remove from Inclusions")
                   : context == 2 ? QStringLiteral("Remove from Exclusions")
                                  : QStringLiteral("Remove"));
    } else {
      // Puts the caption back, because a previous call may have left one of the "Remove" texts on
      // the shared action.
      del->setText(QStringLiteral("Delete"));
    }
  }
  if (menu && List) {
    const bool scheduleOpen = ScheduleSelector && ScheduleSelector->Active();
    // This general pass comes before the branches for single menus below, which may replace its
    // result; the presentation branch does so for its edit entry. Separators and submenus have
    // names that match neither test and are left alone.
    for (QAction* entry : menu->actions()) {
      const QString name = entry->objectName();
      if (IsSingleItemEntry(name))
        entry->setEnabled(count == 1 && a.HasHandler(entry));
      else if (IsScheduleEntry(name))
        entry->setEnabled(scheduleOpen && count != 0 && a.HasHandler(entry));
    }
  }
  // The menus' own states.
  if (menu && menu->objectName() == QLatin1String("PopupMenu_GenericMediaItemAction")) {
    // mtNone stands for "not exactly one item", which leaves editName null below and so the edit
    // entry disabled.
    const ThxMediaType media = count == 1 && MediaSelector ? MediaSelector->SelectedMediaType() : mtNone;
    // One selected video qualifies; one audio item does not, and neither do two videos.
    const bool themable = count == 1 && media != mtAudio && media != mtDVD;
    for (QAction* entry : menu->actions())
      if (entry->objectName() == QLatin1String("MItem_GenericMediaSetAs")) entry->setEnabled(themable);
    a[u"Action_ResourceMediaSetAsLogoBK"]->setEnabled(themable);
    QAction* edit = menu->findChild<QAction*>(QStringLiteral("MenuItem_EditResourceItem"));
    const char16_t* editName = media == mtVideo   ? u"Action_ResourceVideoEdit"
                               : media == mtImage ? u"Action_ResourceImageEdit"
                               : media == mtAudio ? u"Action_ResourceAudioEdit"
                               : media == mtFeed  ? u"Action_ResourceFeedEdit"
                               : media == mtDVD   ? u"Action_ResourceDVDEdit"
                                                  : nullptr;
    // With several items or none there is no action to carry, so the entry keeps a neutral caption
    // in place of the last item's.
    if (count != 1 || !editName) {
      Carry(edit, nullptr, QStringLiteral("&Edit..."));
      edit->setEnabled(false);
    } else {
      Carry(edit, a[editName]);
      // Replaces the enabled state Carry has just copied. The type's edit action is not part of
      // this menu, so the pass above has not refreshed it, and it may still hold the state from
      // another list.
      edit->setEnabled(a.HasHandler(editName));
    }
  } else if (menu && (kind == rVideo || kind == rImage || kind == rFeed)) {
    // Setting this also updates the submenus through the changed handler in CreateResourceMenus.
    // Copying to a theme accepts several items, whereas the logo takes exactly one.
    a[u"Action_CopyToTheme"]->setEnabled(count > 0);
    QAction* logo = a[u"Action_ResourceMediaSetAsLogoBK"];
    logo->setEnabled(count == 1);
    // The mark shows that the selected item is the logo stored in the live global theme. The count
    // is tested first, so type and row are read only for a single selection.
    logo->setChecked(count == 1 && ChoiceIs(FLiveGlobalTheme.get(), kLogoChoiceSection,
                                            MediaTypeToPresentationType(MediaSelector->SelectedMediaType()),
                                            SelectedRow(MediaSelector)));
  } else if (kind == rPresentation && PresentationSelector) {
    // Overrides the general pass: here CanEdit decides, not the item count. The logo entry needs a
    // real presentation on top of that, so other types in the list do not qualify.
    const bool editable = PresentationSelector->CanEdit();
    a[u"Action_ResourcePresentationEdit"]->setEnabled(editable);
    QAction* logo = a[u"Action_ResourcePresentationSetAsLogoBK"];
    logo->setEnabled(editable && PresentationSelector->SelectedPresentationType() == ptPresentation);
    logo->setChecked(ChoiceIs(FLiveGlobalTheme.get(), kLogoChoiceSection, ptPresentation,
                              SelectedRow(PresentationSelector)));
  } else if (menu && menu->objectName() == QLatin1String("PopupMenu_ThemeItemAction")) {
    UpdateThemeItemMenu();
  }
  // The list adds its own entries last, after the states of the fixed ones are settled.
  if (menu && List) List->AppendPopupMenuItems(menu);
  // Null when the current kind has no menu.
  return menu;
}

void TFormZevarinthalMain::UpdateThemeItemMenu() {
  // Any theme kind would do here, as ItemMenu returns the same menu for all four.
  QMenu* menu = ItemMenu(rTheme);
  if (!menu || !ThemeSelector) return;
  ThxMainActions& a = Actions();
  const bool editable = ThemeSelector->CanEdit();
  const int64_t row = SelectedRow(ThemeSelector);
  a[u"Action_ResourceThemeDelete"]->setEnabled(ThemeSelector->SelectedCount() > 0);
  // Several selected themes count as no type, so the branch without a kind applies even if they
  // are all of one kind.
  const ThxPresentationType type = ThemeSelector->SelectedCount() == 1 ? ThemeSelector->SelectedPresentationType() : ptNone;
  // One row per theme kind, naming the actions its carriers take on. A new kind needs a row here;
  // without one it gets the general edit and new actions and no default entries.
  struct TKind {
    ThxPresentationType Type;
    const char16_t *Edit, *SetAs, *SetAsAlt, *New;
  };
  static const TKind kinds[] = {
      {ptPresentationTheme, u"Action_ResourcePresentationThemeEdit", u"Action_ResourceThemeSetAsPresentationTheme",
       u"Action_ResourceThemeSetAsAltPresentationTheme", u"Action_ResourcePresentationThemeNew"},
      {ptSongTheme, u"Action_ResourceSongThemeEdit", u"Action_ResourceThemeSetAsSongTheme",
       u"Action_ResourceThemeSetAsAltSongTheme", u"Action_ResourceSongThemeNew"},
      {ptScriptureTheme, u"Action_ResourceScriptureThemeEdit", u"Action_ResourceThemeSetAsScriptureTheme",
       u"Action_ResourceThemeSetAsAltScriptureTheme", u"Action_ResourceScriptureThemeNew"}};
  const TKind* kind = nullptr;
  for (const TKind& k : kinds)
    if (k.Type == type) kind = &k;
  QAction* edit = menu->findChild<QAction*>(QStringLiteral("MenuItem_EditThemeItem"));
  QAction* setAs = menu->findChild<QAction*>(QStringLiteral("MItem_ThemeSetAsDefault"));
  QAction* setAsAlt = menu->findChild<QAction*>(QStringLiteral("MItem_ThemeSetAsAltDefault"));
  QAction* add = menu->findChild<QAction*>(QStringLiteral("MenuItem_AddThemeItem"));
  if (kind) {
    // The section depends on the kind, while the stored file type compared below is ptTheme for
    // all kinds. The same section is read from the live and the alternate global theme.
    const std::u16string section = DefaultChoiceSection(kind->Type);
    QAction* live = a[kind->SetAs];
    // The shared action is updated before Carry, which copies its enabled and checked state at
    // that moment. The alternate action below follows the same order.
    live->setEnabled(editable);
    live->setChecked(ChoiceIs(FLiveGlobalTheme.get(), section, ptTheme, row));
    Carry(setAs, live);
    Carry(edit, a[kind->Edit]);
    QAction* alt = a[kind->SetAsAlt];
    alt->setEnabled(editable);
    alt->setChecked(ChoiceIs(FAltGlobalTheme.get(), section, ptTheme, row));
    Carry(setAsAlt, alt, QStringLiteral("Set As Alt Theme"));
    // The alternate entry is offered only while FAltEnabled is set.
    setAsAlt->setVisible(FAltEnabled);
  } else {
    Carry(edit, a[u"Action_ResourceThemeEdit"]);
    Carry(setAs, a[u"Action_ResourceThemeSetAs"]);
    setAs->setEnabled(false);
    // No kind, no alternate default: the entry of an earlier kind must not
    // stay offered.
    Carry(setAsAlt, nullptr, QStringLiteral("Set As Alt Theme"));
    setAsAlt->setVisible(false);
  }
  // Never offered for an entry whose action has no handler.
  edit->setEnabled(editable && edit->isEnabled());
  // The new-theme action for the library's kind.
  const ThxPresentationType libraryKind = ThemeLibrary ? ThemeLibraryCtrl()->SelectedThemeType() : ptNone;
  // The new entry follows the kind chosen in the theme library, not the selected theme, so it fits
  // even when the list is empty. A library without a specific kind keeps the general action.
  const char16_t* newName = u"Action_ResourceThemeNew";
  for (const TKind& k : kinds)
    if (k.Type == libraryKind) newName = k.New;
  // Carry also takes over the caption, so the entry names the kind of theme it will create.
  Carry(add, a[newName]);
}

// The states come from FCollectionContext and not from List, so SetCollectionContext has to have
// named this list beforehand. List only contributes its own extra entries and may be null.
QMenu* TFormZevarinthalMain::PrepareCollectionPopup(ThxLibrarySelector* List) {
  QMenu* menu = LibraryResourceType() == rScripture ? PopupMenu_ScriptureCollectionEdit : PopupMenu_CollectionEdit;
  UpdateCollectionActions();
  if (List) List->AppendPopupMenuItems(menu);
  return menu;
}

// ---- Collections ------------------------------------------------------------------

void TFormZevarinthalMain::SetCollectionContext(ThxLibrarySelector* Value) {
  // Setting the same list again refreshes nothing; a changed selection within it needs its own
  // call of UpdateCollectionActions.
  if (FCollectionContext == Value) return;
  FCollectionContext = Value;
  UpdateCollectionActions();
}

void TFormZevarinthalMain::UpdateCollectionActions() {
  ThxMainActions& a = Actions();
  // Stays ltNone unless the context list has the focus and a selection above index 0, which
  // disables all the collection actions set from it below.
  ThxLibraryType kind = ltNone;
  if (FCollectionContext && FCollectionContext->Focused() && FCollectionContext->SelectedIndex() > 0)
    kind = FCollectionContext->SelectedType();
  for (const char16_t* name : {u"Action_CollectionNewFolder", u"Action_CollectionNewCollection",
                               u"Action_CollectionNewMyFolder", u"Action_CollectionNewMyCollection"})
    a[name]->setEnabled(kind != ltNone);
  // A selected library thus allows new folders and collections but no renaming, deleting,
  // duplicating or editing. A folder adds renaming and deleting, and a collection allows
  // everything.
  const bool folderOrCollection = kind == ltFolder || kind == ltCollection;
  a[u"Action_CollectionRename"]->setEnabled(folderOrCollection);
  a[u"Action_CollectionDelete"]->setEnabled(folderOrCollection);
  a[u"Action_CollectionDuplicate"]->setEnabled(kind == ltCollection);
  a[u"Action_CollectionEdit"]->setEnabled(kind == ltCollection);
  // Undoes the hiding done by the scripture branch below; otherwise the shared action would stay
  // hidden for the other resource types.
  a[u"Action_CollectionDelete"]->setVisible(true);
  // For scripture, hiding and deleting take turns: a library shows Action_HideBible, a folder or
  // collection shows the delete action, and with no kind both are hidden.
  if (LibraryResourceType() == rScripture && ScriptureLibrary) {
    a[u"Action_HideBible"]->setVisible(kind == ltLibrary);
    a[u"Action_CollectionDelete"]->setVisible(folderOrCollection);
    // While the entry with this tag is selected, neither hiding nor adding Bibles is available.
    const bool downloads = ScriptureLibrary->LibrarySelection() == kMoreAvailableTag;
    a[u"Action_HideBible"]->setEnabled(!downloads);
    a[u"Action_AddBibles"]->setEnabled(!downloads);
  }
}

// ---- Recent schedules -------------------------------------------------------------

void TFormZevarinthalMain::CreateReopenMenus() {
  // File > Reopen and the Open button's drop-down: one list shown in both.
  MItem_Reopen = NewMenu(Widget(), QStringLiteral("MItem_Reopen"));
  MItem_Reopen->setTitle(QStringLiteral("&Reopen"));
  // Hidden while empty; AddRecentSchedule shows it once there is an entry.
  MItem_Reopen->menuAction()->setVisible(false);
  PopupMenu_Reopen = NewMenu(Widget(), QStringLiteral("PopupMenu_Reopen"));
  // The browse entry and the separator after it take positions 0 and 1. AddRecentSchedule inserts
  // at position 2 in this menu and relies on exactly these two coming first.
  QAction* browse = PopupMenu_Reopen->addAction(QStringLiteral("Browse..."));
  QObject::connect(browse, &QAction::triggered, PopupMenu_Reopen, [this] { Actions().Execute(u"Action_ScheduleOpen"); });
  PopupMenu_Reopen->addSeparator();
}

void TFormZevarinthalMain::AddRecentSchedule(const std::u16string& FileName) {
  // Does nothing before CreateReopenMenus has run.
  if (FileName.empty() || !MItem_Reopen) return;
  const QString caption = QString::fromStdU16String(RecentScheduleCaption(FileName));
  const QString path = QString::fromStdU16String(FileName);
  // Each menu is paired with the position of its first recent entry. A QAction is made for each
  // menu, because every entry belongs to its own menu and is deleted with it.
  for (const auto& [menu, at] : {std::pair{MItem_Reopen, 0}, std::pair{PopupMenu_Reopen, 2}}) {
    auto* entry = new QAction(caption, menu);
    // The path is the entry's data; the caption only shows it.
    entry->setData(path);
    QObject::connect(entry, &QAction::triggered, menu, [this, FileName] { OpenScheduleFile(FileName); });
    const QList<QAction*> before = menu->actions();
    // Inserting before a null action appends, which covers a menu that has no recent entries yet.
    menu->insertAction(at < before.size() ? before[at] : nullptr, entry);
    const QList<QAction*> entries = menu->actions();
    // Counts the older entries that stay. The new one is not counted, so the limit is reached one
    // earlier: with a limit of 3, two older entries stay and the next is removed.
    int kept = 0;
    for (int i = at + 1; i < entries.size(); ++i) {
      // An older entry of the same path goes first and, because of the short circuit, does not
      // count towards the limit. Reopening a file therefore moves it to the top. Paths are
      // compared exactly, including case.
      if (entries[i]->data().toString() == path || ++kept >= kMaxRecentSchedules) {
        // The loop runs over a copy of the action list, so removing an entry does not shift the
        // indexes still to come.
        menu->removeAction(entries[i]);
        delete entries[i];
      }
    }
  }
  MItem_Reopen->menuAction()->setVisible(!MItem_Reopen->actions().isEmpty());
}

// Read from MItem_Reopen because it holds nothing but recent files, whereas the other menu also
// has the browse entry and the separator. The order is newest first.
std::vector<std::u16string> TFormZevarinthalMain::RecentSchedules() const {
  std::vector<std::u16string> files;
  if (MItem_Reopen)
    for (QAction* entry : MItem_Reopen->actions()) files.push_back(entry->data().toString().toStdU16String());
  return files;
}

// Needs both menus from CreateReopenMenus, as they are used below without a test.
void TFormZevarinthalMain::LoadRecentSchedules() {
  std::vector<std::u16string> files;
  try {
    // The fields are named by decimal index, "0" being the newest. A missing, empty or vanished
    // entry is passed over and the ones after it are still read.
    ThxPropertySet* schedules = GlobalOptions().Schedules();
    for (int i = 0; i < kMaxRecentSchedules; ++i)
      if (const ThxPropertyValue* value = schedules->Field(Utf8ToUtf16(std::to_string(i))))
        // A schedule gone since is not offered.
        if (!value->AsString().empty() && FileExists(Utf16ToUtf8(value->AsString())))
          files.push_back(value->AsString());
  } catch (const std::exception& e) {
    // Returns before the menus are touched, so a failed read leaves the present entries in place.
    LogOnce("main-recent-read", std::string("Main window: recent schedules not read: ") + e.what());
    return;
  }
  for (QMenu* menu : {MItem_Reopen, PopupMenu_Reopen}) {
    const QList<QAction*> entries = menu->actions();
    // Only entries with a path as data are removed; the browse entry and the separator carry none
    // and stay.
    for (QAction* entry : entries)
      if (entry->data().isValid() && !entry->data().toString().isEmpty()) {
        menu->removeAction(entry);
        delete entry;
      }
  }
  // Oldest first, so the newest ends at the top.
  for (auto it = files.rbegin(); it != files.rend(); ++it) AddRecentSchedule(*it);
}

void TFormZevarinthalMain::SaveRecentSchedules() {
  if (!MItem_Reopen) return;
  try {
    ThxPropertySet* schedules = GlobalOptions().Schedules();
    // Old fields go first, so a list that has become shorter leaves no outdated entries under the
    // higher indexes.
    schedules->Clear();
    const std::vector<std::u16string> files = RecentSchedules();
    for (size_t i = 0; i < files.size() && i < size_t(kMaxRecentSchedules); ++i)
      schedules->Field(Utf8ToUtf16(std::to_string(i)), true, dtStr)->SetAsString(files[i]);
    // The fields are filled in memory up to here; this call writes them out.
    GlobalOptions().WriteSchedules();
  } catch (const std::exception& e) {
    // A failure is logged and goes no further, so the caller carries on without the list being
    // saved.
    LogOnce("main-recent-save", std::string("Main window: recent schedules not saved: ") + e.what());
  }
}

}  // namespace zv
