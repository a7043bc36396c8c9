// The main window's one action table: every command of the window is a row
// here (name, menu category, caption, hint, shortcut, exclusive group, tag,
// start state), made once into a QAction the menus, tool buttons and key
// routing share. A row's handler is bound by the part of the window that
// implements it; a row without one stays in the table, counts as having no
// handler and is held disabled whatever enables it (so no menu entry or
// button offers a command that does nothing), until a handler is bound.
#include "main.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QWidget>

#include "HX.Strings.h"

namespace zv {

namespace {

// clang-format off
const std::vector<ThxMainActionRow> kMainActionRows = {
    {u"Action_ViewSideBySide", u"View", u"Preview and Live", u"", "", 3, 0, true, true, true},
    {u"Action_ViewResourcePreview", u"View", u"Live with Resource Preview", u"", "", 3, 1, true, true, true},
    {u"Action_ViewPreviewAndLiveCombined", u"View", u"Preview and Live Combined", u"", "", 3, 2, true, true, true},
    {u"Action_ViewLivePreviewLeft", u"View", u"Left", u"", "", 2, 0, true, false, true},
    {u"Action_ViewLivePreviewRight", u"View", u"Right", u"", "", 2, 1, true, false, true},
    {u"Action_RemoteControlEnabled", u"View", u"Remote Control", u"", "", 0, 0, true, false, true},
    {u"Action_RemoteControlActive", u"View", u"", u"", "", 0, 0, true, true, false},
    {u"Action_InterfaceColorLight", u"View", u"Light", u"", "", 4, 0, true, true, true},
    {u"Action_InterfaceColorDark", u"View", u"Dark", u"", "", 4, 1, true, true, true},
    {u"Action_ScheduleCollapseAllItems", u"Edit", u"&Collapse All Items", u"", "", 0, 0, true, true, false},
    {u"Action_ScheduleExpandAllItems", u"Edit", u"&Expand All Items", u"", "", 0, 0, true, true, false},
    {u"Action_ScheduleImportFile", u"Edit", u"Import Schedule File...", u"", "", 0, 0, true, true, false},
    {u"Action_ScheduleNewPresentation", u"Edit", u"New Blank Presentation...", u"", "", 0, 0, true, true, false},
    {u"Action_ScheduleAddPresentation", u"Edit", u"Browse For Presentation File...", u"", "", 0, 0, true, true, false},
    {u"Action_ScheduleAddPowerPoint", u"Edit", u"Browse For PowerPoint File...", u"", "", 0, 0, true, true, false},
    {u"Action_ScheduleAddMedia", u"Edit", u"Browse For Media File...", u"", "", 0, 0, true, true, false},
    {u"Action_ScheduleTitleEdit", u"Edit", u"Edit &Title...", u"", "", 0, 0, true, true, false},
    {u"Action_ScheduleEdit", u"Edit", u"&Edit Item...", u"Edit the currently selected song in my schedule.", "", 0, 0, true, true, false},
    {u"Action_ScheduleNoteEdit", u"Edit", u"Edit &Note...", u"", "", 0, 0, true, true, false},
    {u"Action_ScheduleDelete", u"Edit", u"&Remove from Schedule", u"Remove currently selected item from my schedule", "", 0, 0, true, true, false},
    {u"Action_ScheduleMoveUp", u"Edit", u"Move Item &Up", u"Move the currently selected item up in priority", "", 0, 0, true, true, false},
    {u"Action_ScheduleMoveDown", u"Edit", u"Move Item &Down", u"Move the currently selected item down in priority", "", 0, 0, true, true, false},
    {u"Action_ScheduleRefreshThumbnails", u"Edit", u"Refresh Thumbnails", u"", "", 0, 0, true, true, false},
    {u"Action_ScheduleDuplicate", u"Edit", u"Duplicate Slide", u"", "", 0, 0, true, true, false},
    {u"Action_CollectionNewFolder", u"Edit", u"New Folder", u"", "", 0, 0, true, true, false},
    {u"Action_CollectionNewMyFolder", u"Edit", u"New My Folder", u"", "", 0, 0, true, true, false},
    {u"Action_CollectionNewCollection", u"Edit", u"New Collection", u"", "", 0, 0, true, true, false},
    {u"Action_CollectionNewMyCollection", u"Edit", u"New My Collection", u"", "", 0, 0, true, true, false},
    {u"Action_CollectionEdit", u"Edit", u"Edit...", u"", "", 0, 0, true, true, false},
    {u"Action_CollectionRename", u"Edit", u"Rename", u"", "", 0, 0, true, true, false},
    {u"Action_CollectionDuplicate", u"Edit", u"Duplicate", u"", "", 0, 0, true, true, false},
    {u"Action_CollectionDelete", u"Edit", u"Delete", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceSongAdd", u"Edit", u"New &Song...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceSongAddWeb", u"Edit", u"New Song &from SongSelect...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceSongEdit", u"Edit", u"&Edit Song...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceSongDelete", u"Edit", u"&Delete", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceScriptureDelete", u"Edit", u"&Delete", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceMediaAdd", u"Edit", u"&Add Media Resource Item...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceMediaEdit", u"Edit", u"&Edit Media Resource Item...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceMediaDelete", u"Edit", u"&Delete", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceVideoAdd", u"Edit", u"&Import New Video File...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceVideoEdit", u"Edit", u"&Edit Video Properties...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceImageAdd", u"Edit", u"&Import New Image File...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceImageEdit", u"Edit", u"&Edit Image Properties...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceAudioAdd", u"Edit", u"&Import New Audio File...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceAudioEdit", u"Edit", u"&Edit Audio Properties...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceDVDAdd", u"Edit", u"&Add New DVD Clip...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceDVDEdit", u"Edit", u"&Edit DVD Clip...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceFeedAdd", u"Edit", u"&Add New Feed...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceFeedEdit", u"Edit", u"&Edit Feed...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourcePresentationNew", u"Edit", u"New &Presentation...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourcePresentationImport", u"Edit", u"Import Presentation File...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourcePresentationExport", u"Edit", u"Export Presentation File...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourcePowerPointImport", u"Edit", u"Import PowerPoint File...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourcePresentationEdit", u"Edit", u"&Edit Presentation...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourcePresentationDelete", u"Edit", u"&Delete", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceThemeNew", u"Edit", u"&New Theme...", u"", "", 0, 0, false, true, false},
    {u"Action_ResourceThemeImport", u"Edit", u"Import Theme File...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceThemeExport", u"Edit", u"Export Theme File...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceThemeEdit", u"Edit", u"&Edit Theme...", u"", "", 0, 0, false, true, false},
    {u"Action_ResourceThemeDelete", u"Edit", u"&Delete", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceSongThemeNew", u"Edit", u"&New Song Theme...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceSongThemeEdit", u"Edit", u"&Edit Song Theme...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceScriptureThemeNew", u"Edit", u"&New Scripture Theme...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceScriptureThemeEdit", u"Edit", u"&Edit Scripture Theme...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourcePresentationThemeNew", u"Edit", u"&New Presentation Theme...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourcePresentationThemeEdit", u"Edit", u"&Edit Presentation Theme...", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceMediaSetAsSongBK", u"Edit", u"Song Theme", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceMediaSetAsScriptureBK", u"Edit", u"Scripture Theme", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceMediaSetAsPresentationBK", u"Edit", u"Presentation Theme", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceMediaSetAsLogoBK", u"Edit", u"Use As Logo Background", u"", "", 0, 0, true, true, true},
    {u"Action_ResourcePresentationSetAsLogoBK", u"Edit", u"Use As Logo Background", u"", "", 0, 0, true, true, true},
    {u"Action_ResourceThemeSetAsSongTheme", u"Edit", u"Set As Default Song Theme", u"", "", 0, 0, true, true, true},
    {u"Action_ResourceThemeSetAsScriptureTheme", u"Edit", u"Set As Default Scripture Theme", u"", "", 0, 0, true, true, true},
    {u"Action_ResourceThemeSetAsPresentationTheme", u"Edit", u"Set As Default Presentation Theme", u"", "", 0, 0, true, true, true},
    {u"Action_ResourceThemeSetAsAltSongTheme", u"Edit", u"Set As Default Alt Song Theme", u"", "", 0, 0, true, true, true},
    {u"Action_ResourceThemeSetAsAltScriptureTheme", u"Edit", u"Set As Default Alt Scripture Theme", u"", "", 0, 0, true, true, true},
    {u"Action_ResourceThemeSetAsAltPresentationTheme", u"Edit", u"Set As Default Alt Presentation Theme", u"", "", 0, 0, true, true, true},
    {u"Action_ResourceThemeSetAs", u"Edit", u"Set As Theme", u"", "", 0, 0, true, true, false},
    {u"Action_CopyToTheme", u"Edit", u"Copy to Theme", u"", "", 0, 0, true, true, false},
    {u"Action_Undo", u"Edit", u"&Undo", u"", "Ctrl+Z", 0, 0, true, true, false},
    {u"Action_Redo", u"Edit", u"&Redo", u"", "Ctrl+Shift+Z", 0, 0, true, true, false},
    {u"Action_Cut", u"Edit", u"Cu&t", u"", "Ctrl+X", 0, 0, true, true, false},
    {u"Action_Copy", u"Edit", u"&Copy", u"", "Ctrl+C", 0, 0, true, true, false},
    {u"Action_Paste", u"Edit", u"&Paste", u"", "Ctrl+V", 0, 0, true, true, false},
    {u"Action_Delete", u"Edit", u"&Delete", u"", "Ctrl+Del", 0, 0, true, true, false},
    {u"Action_SelectAll", u"Edit", u"Se&lect All", u"", "Ctrl+A", 0, 0, true, true, false},
    {u"Action_Options", u"Edit", u"&Options...", u"Change the display and output options for the program", "", 0, 0, true, true, false},
    {u"Action_InstallBiblesFromDisk", u"Edit", u"Install From Disk...", u"", "", 0, 0, true, true, false},
    {u"Action_AddBibles", u"Edit", u"Add Bibles...", u"", "", 0, 0, true, true, false},
    {u"Action_HideBible", u"Edit", u"Hide Bible", u"", "", 0, 0, true, true, false},
    {u"Action_AutoExpandScheduleItemsOnDrag", u"Edit", u"Auto-Expand Items When Dragging", u"", "", 0, 0, true, true, true},
    {u"Action_CheckScheduleForChanges", u"Edit", u"Check Schedule for changes...", u"", "", 0, 0, true, true, false},
    {u"Action_ScheduleNew", u"File", u"&New Schedule", u"Create a new schedule", "", 0, 0, true, true, false},
    {u"Action_ScheduleOpen", u"File", u"&Open Schedule", u"Open an existing schedule", "Ctrl+O", 0, 0, true, true, false},
    {u"Action_ScheduleSave", u"File", u"&Save Schedule", u"Save the current schedule", "Ctrl+S", 0, 0, true, true, false},
    {u"Action_ScheduleSaveAs", u"File", u"Save Schedule &As", u"Save the current schedule using a different name", "", 0, 0, true, true, false},
    {u"Action_ScheduleClose", u"File", u"&Close Schedule", u"Close the current schedule", "", 0, 0, true, true, false},
    {u"Action_Exit", u"File", u"E&xit", u"Exit Zevarinthal and return to Windows", "", 0, 0, true, true, false},
    {u"Action_PrintSongActivity", u"File", u"Print Song &Activity Report...", u"", "", 0, 0, true, true, false},
    {u"Action_PrintSongList", u"File", u"Print Song &List Report...", u"", "", 0, 0, true, true, false},
    {u"Action_PrintScheduleDetails", u"File", u"&Print Schedule Report (Details)...", u"", "", 0, 0, false, true, false},
    {u"Action_PrintScheduleSummary", u"File", u"Print Schedule Report (&Summary)...", u"", "", 0, 0, false, true, false},
    {u"Action_SaveSongActivity", u"File", u"Save Song Activity Report...", u"", "", 0, 0, true, true, false},
    {u"Action_SaveSongList", u"File", u"Save Song List Report...", u"", "", 0, 0, true, true, false},
    {u"Action_SaveScheduleSummary", u"File", u"Save Schedule Report (Summary)...", u"", "", 0, 0, true, true, false},
    {u"Action_SaveScheduleDetails", u"File", u"Save Schedule Report (Details)...", u"", "", 0, 0, true, true, false},
    {u"Action_GoLive", u"Live", u"&Go Live", u"", "", 0, 0, true, true, false},
    {u"Action_GoBack", u"Live", u"Go Back", u"", "", 0, 0, true, true, false},
    {u"Action_LogoOnLiveOutput", u"Live", u"Show &Logo on Live Output", u"", "", 1, 0, true, true, true},
    {u"Action_BackoutLiveOutput", u"Live", u"&Black on Live Output", u"", "", 1, 0, true, true, true},
    {u"Action_ClearTextOnLiveOutput", u"Live", u"&Clear Text on Live Output", u"", "", 0, 0, true, true, true},
    {u"Action_ShowLiveOutput", u"Live", u"Show Li&ve Output", u"", "", 0, 0, true, true, true},
    {u"Action_ProfileMgr", u"Profiles", u"Profiles &Manager...", u"", "", 0, 0, true, true, false},
    {u"Action_AddRemoveDemoData", u"Profiles", u"Add/Remove Demo Data...", u"", "", 0, 0, true, true, false},
    {u"Action_ResetSongsTheme", u"Profiles", u"Reset Songs to Default Theme", u"", "", 0, 0, true, true, false},
    {u"Action_Contents", u"Help", u"Zevarinthal &Help", u"", "", 0, 0, true, true, false},
    {u"Action_ZevarinthalHelper", u"Help", u"&Background Helper", u"", "", 0, 0, true, true, false},
    {u"Action_VideoCodecTroubleShooting", u"Help", u"&Video Codec Troubleshooting", u"", "", 0, 0, true, true, false},
    {u"Action_PowerPointTroubleShooting", u"Help", u"&PowerPoint Troubleshooting", u"", "", 0, 0, true, true, false},
    {u"Action_CheckForUpdates", u"Help", u"Check for &Updates...", u"", "", 0, 0, true, true, false},
    {u"Action_ShowOnboarding", u"Help", u"Show Getting Started...", u"", "", 0, 0, true, true, false},
    {u"Action_RebuildSearchKeys", u"Support", u"Rebuild Search Keys", u"", "", 0, 0, true, true, false},
    {u"Action_FoldBackAlert", u"Alerts", u"&FoldBack Alert", u"Send Message to FoldBacks", "Ctrl+F", 0, 0, true, true, false},
    {u"Action_NurseryAlert", u"Alerts", u"&Nursery Alert", u"Nursery Alert", "Ctrl+N", 0, 0, true, true, false},
    {u"Action_MessageAlert", u"Alerts", u"&Message Alert", u"Alerts", "Ctrl+M", 0, 0, true, true, false},
    {u"Action_EditAlerts", u"", u"Edit Alerts", u"", "", 0, 0, true, true, false},
    {u"Action_Web", u"", u"Web", u"", "", 0, 0, true, true, true},
    {u"Action_Store", u"", u"Store", u"", "", 0, 0, true, true, true},
    {u"Action_ShowHidePreview", u"", u"", u"", "", 0, 0, true, false, false},
    {u"Action_ResourceSongUpdateSchedule", u"", u"&Update items in Schedule", u"", "", 0, 0, true, true, false},
    {u"Action_ResourcePresUpdateSchedule", u"", u"&Update items in Schedule", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceMediaUpdateSchedule", u"", u"&Update items in Schedule", u"", "", 0, 0, true, true, false},
    {u"Action_ResourceThemeUpdateSchedule", u"", u"&Update Themes in Schedule", u"", "", 0, 0, true, true, false},
    {u"Action_InstallPowerPointSupport", u"Help", u"Install &PowerPoint Support", u"", "", 0, 0, true, false, false},
};
// clang-format on

}  // namespace

// The table sits in this file as a vector filled during start-up, so it must not be read from
// another file's static initialiser, which may run first and find it empty. Afterwards it is
// constant, and references and pointers to its rows stay valid until the program exits.
const std::vector<ThxMainActionRow>& MainActionRows() { return kMainActionRows; }

// Looks a row up by its exact name, case included, and works without any ThxMainActions object.
// The pointer leads into the constant table, so callers neither free it nor need a copy; they must
// test it for null, as an unknown name is not an error here.
const ThxMainActionRow* FindMainActionRow(std::u16string_view Name) {
  // A plain scan is enough for a table of this size. The first match wins, so a second row with
  // the same name could not be reached through this function.
  for (const ThxMainActionRow& row : kMainActionRows)
    if (row.Name == Name) return &row;
  return nullptr;
}

// Walks the table once and builds one action per row. Actions and groups become children of Owner,
// which deletes them. The signal handlers connected here keep this object's address, so it must
// stay in place for as long as the actions can still send signals. No handler exists yet, so each
// row that starts enabled ends up held until Bind is called for it.
ThxMainActions::ThxMainActions(QObject* Owner) {
  // Needed only while building: it maps a row's group number to the group made for it. Afterwards
  // the groups live on as children of Owner and can be reached through their actions.
  std::map<int, QActionGroup*> groups;
  for (const ThxMainActionRow& row : kMainActionRows) {
    // Text is passed with its length, so nothing depends on a terminating zero. An ampersand in a
    // caption marks the mnemonic letter: "&Go Live" underlines the G in a menu.
    auto* action = new QAction(QString::fromUtf16(row.Caption.data(), qsizetype(row.Caption.size())), Owner);
    // The object name is the way back from a QAction to its row: HasHandler(const QAction*) looks
    // the entry up by it. Renaming an action later would make it count as having no handler.
    action->setObjectName(QString::fromUtf16(row.Name.data(), qsizetype(row.Name.size())));
    // Without a hint the tooltip is left unset, and Qt then derives one from the caption. Setting
    // an empty hint explicitly would gain nothing.
    if (!row.Hint.empty()) {
      const QString hint = QString::fromUtf16(row.Hint.data(), qsizetype(row.Hint.size()));
      action->setToolTip(hint);
      action->setStatusTip(hint);
    }
    // Rows with no shortcut skip the context setting below as well and keep Qt's default, a
    // shortcut for the whole window. Code that gives such an action a shortcut later must also set
    // Qt::WidgetShortcut, or Qt may fire it without asking key routing.
    if (!row.Shortcut.empty()) {
      action->setShortcut(QKeySequence(QString::fromUtf8(row.Shortcut.data(), qsizetype(row.Shortcut.size()))));
      // Key routing decides where a shortcut goes; the action never takes
      // keys by itself.
      action->setShortcutContext(Qt::WidgetShortcut);
    }
    // The tag tells the members of a group apart where a handler needs a number: the three rows of
    // group 3 carry 0, 1 and 2, the same values as imSideBySide, imResourcePreview and imStacked.
    // In group 1 both rows carry 0, so there only the name distinguishes them.
    action->setData(row.Tag);
    // Exclusive groups act only on checkable actions, so a row with a group number must be
    // checkable too. No action is checked in this constructor; even a group that must hold one
    // choice starts with none until other code checks a member.
    action->setCheckable(row.Checkable);
    action->setEnabled(row.Enabled);
    action->setVisible(row.Visible);
    // Group 0 means the row stands alone. Numbers above 0 need no registration: a new number in
    // the table creates a new group with the strict exclusive policy.
    if (row.Group > 0) {
      // A reference to the map's slot: the first row of a group finds a null pointer there, and
      // the assignment below stores the new group for the rows that follow. With a plain pointer
      // copy, each row would get a group of its own and nothing would be exclusive.
      QActionGroup*& group = groups[row.Group];
      if (!group) {
        group = new QActionGroup(Owner);
        // Black and Logo may both be off; the view and colour choices
        // always hold one.
        group->setExclusionPolicy(row.Group == 1 ? QActionGroup::ExclusionPolicy::ExclusiveOptional
                                                 : QActionGroup::ExclusionPolicy::Exclusive);
      }
      group->addAction(action);
    }
    // A click, a menu choice and QAction::trigger all end in Execute, so they are counted and
    // checked like a direct call. The lambda owns a copy of the name. Qt has already toggled a
    // checkable action when this signal arrives, so its handler sees the new state; calling
    // Execute directly toggles nothing.
    QObject::connect(action, &QAction::triggered, action, [this, name = std::u16string(row.Name)] { Execute(name); });
    // The reference is captured by the lambda below, so FActions must be a container whose
    // elements stay put when others are added, and entries must not be erased while their actions
    // live. Names must be unique: for a duplicate, emplace keeps the earlier entry, and this
    // reference would then point to the other row's action.
    TEntry& entry = FActions.emplace(std::u16string(row.Name), TEntry{action, {}}).first->second;
    // Done once by hand because the changed signal is not connected yet and the enabling above
    // went unnoticed. Action_GoLive, for example, starts enabled, is switched off here with
    // WantEnabled set, and comes on when Bind gives it a handler.
    HoldWithoutHandler(entry);
    // Catches code elsewhere that enables an action directly. The signal also comes for changes of
    // text, icon or check state, so the function it calls must be cheap and do nothing when there
    // is nothing to hold.
    QObject::connect(action, &QAction::changed, action, [this, &entry] { HoldWithoutHandler(entry); });
  }
}

// Keeps the rule that an action without a handler is never left enabled, and remembers in
// WantEnabled that someone wanted it on. It is called at construction, on every change of the
// action, and by Bind when a handler is taken away.
void ThxMainActions::HoldWithoutHandler(TEntry& Entry) {
  // An action that is already off leaves WantEnabled as it was. This test also ends the recursion:
  // switching the action off below sends changed again, and that nested call returns here.
  if (Entry.Handler || !Entry.Action->isEnabled()) return;
  // Enabled when its handler comes.
  Entry.WantEnabled = true;
  // Comes after WantEnabled is set, because this call sends the changed signal at once and
  // listeners should find the entry complete.
  Entry.Action->setEnabled(false);
}

// The lenient lookup, for callers that can do without the action: an unknown name gives null. The
// action stays owned by the object passed to the constructor.
QAction* ThxMainActions::Find(std::u16string_view Name) const {
  auto it = FActions.find(std::u16string(Name));
  return it == FActions.end() ? nullptr : it->second.Action;
}

// The strict lookup, for names written in the code: a misspelt one throws std::logic_error with
// the name in its text instead of handing out a null pointer that fails somewhere else.
QAction* ThxMainActions::operator[](std::u16string_view Name) const {
  QAction* action = Find(Name);
  if (!action) throw std::logic_error("main window: no action " + Utf16ToUtf8(std::u16string(Name)));
  return action;
}

// Gives a row its handler, replaces it, or removes it when Handler is empty. An unknown name
// throws, so a typing mistake shows as soon as the window binds its commands. A row that was
// disabled without being held stays disabled: binding alone does not turn it on.
void ThxMainActions::Bind(std::u16string_view Name, std::function<void()> Handler) {
  auto it = FActions.find(std::u16string(Name));
  if (it == FActions.end()) throw std::logic_error("main window: no action " + Utf16ToUtf8(std::u16string(Name)));
  TEntry& entry = it->second;
  // Must come before the enabling below. setEnabled(true) sends changed, which runs
  // HoldWithoutHandler at once; if the handler were not stored yet, the action would be switched
  // straight off again.
  entry.Handler = std::move(Handler);
  if (!entry.Handler) {
    // Taking a handler away from an enabled action switches it off but records the wish, so a
    // later Bind with a real handler brings it back on.
    HoldWithoutHandler(entry);
  } else if (entry.WantEnabled) {
    // The wish is used up here. Left set, it would make a later Bind enable the action even if
    // other code had since disabled it on purpose.
    entry.WantEnabled = false;
    entry.Action->setEnabled(true);
  }
}

// Tells only whether a handler is bound; the action may still be disabled, in which case Execute
// refuses to run it. An unknown name gives false and does not throw.
bool ThxMainActions::HasHandler(std::u16string_view Name) const {
  auto it = FActions.find(std::u16string(Name));
  return it != FActions.end() && it->second.Handler != nullptr;
}

bool ThxMainActions::HasHandler(const QAction* Action) const {
  // A null action gives false, and so does one whose object name is not in the table, so callers
  // can pass any action found in a menu.
  return Action && HasHandler(Action->objectName().toStdU16String());
}

// The one place where handlers run. The result says whether the handler was run, not whether the
// command achieved anything; unknown, unbound and disabled rows all give false without throwing,
// so key routing or a caller can try something else.
bool ThxMainActions::Execute(std::u16string_view Name) {
  auto it = FActions.find(std::u16string(Name));
  if (it == FActions.end() || !it->second.Handler || !it->second.Action->isEnabled()) return false;
  // A copy: the handler may rebind its own row.
  std::function<void()> handler = it->second.Handler;
  // The count and the last name are set before the handler starts, so they cover a command that is
  // still running or that throws. With nested commands the inner one is set last: if A executes B,
  // the count rises by 2 and FLastRun still says B after A has returned.
  ++FRuns;
  FLastRun = it->first;
  // Counts handlers in progress by scope, so the number goes down again even when a handler
  // throws. A handler that executes another command takes it from 1 to 2 and back; it reaches 0
  // when the outermost one ends.
  struct TRunning {
    int& Count;
    explicit TRunning(int& C) : Count(C) { ++Count; }
    ~TRunning() { --Count; }
  } running(FRunning);
  // The handler may open a dialog with its own event loop and so lead to further calls of Execute.
  // Nothing after this line uses the entry or Name, so changes made meanwhile do no harm here.
  handler();
  return true;
}

// Needs the window's widget to exist, as that becomes the owner of the actions, and must run
// before any part of the window binds handlers or puts actions into menus. It is meant for one
// call per window: actions of an earlier call would remain children of the widget while their
// table object is replaced.
void TFormZevarinthalMain::CreateMainActions() {
  FMainActions = std::make_unique<ThxMainActions>(Widget());
}

}  // namespace zv
