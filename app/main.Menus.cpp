// The main window's menus and the handlers of its actions that are small
// enough to live together: the main menu built from the action table, the
// Live button's blinking, the output chooser of the live panel's preview,
// the alerts popup, the Options action (with its reset to defaults), the
// report exports, Select All and Hide Bible.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "HX.Bibles.h"
#include "HX.Controls.Widget.h"
#include "HX.FileDialogs.h"
#include "HX.Files.h"
#include "HX.HelperConnection.h"
#include "HX.IniFiles.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Spacer.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.MainServices.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZV.ReportEngine.h"
#include "ZV.ReportExport.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.DemoData.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVform.Options.VCL.h"
#include "ZVform.ProfileMgr.VCL.h"
#include "ZVform.RebuildSearchKeys.VCL.h"
#include "ZVform.ScheduleCheck.VCL.h"
#include "ZVframe.AlertsList2.VCL.h"
#include "ZVframe.PopupMessageSelectorItem.VCL.h"
#include "ZVframe.PopupMessageSelector.VCL.h"
#include "ZVframe.NurseryListItem.VCL.h"
#include "ZVframe.NurseryList.VCL.h"
#include "ZVframe.MessageListItem.VCL.h"
#include "ZVframe.MessageList.VCL.h"
#include "ZVframe.Messages.VCL.h"
#include "ZV.NurseryAlerts.h"
#include "ZV.MessageAlerts.h"
#include "ZVframe.ServiceIntervals.VCL.h"
#include "ZVform.AlertMgr.VCL.h"
#include "ZVform.PowerPointTroubleshooting.VCL.h"
#include "ZVform.SongActivityReportOptions.VCL.h"
#include "ZVform.VideoCodecTroubleshooting.VCL.h"
#include "ZVreport.ScheduleDetails.h"
#include "ZVreport.ScheduleSummary.h"
#include "ZVreport.SongList.h"
#include "ZV.WindowPlacement.h"
#include "main.h"

namespace zv {

namespace {

// One entry of a menu: an action of the table, a separator ("-"), or a
// submenu (a caption and its entries). A caption given with an action
// shows instead of the action's own.
struct TMenuEntry {
  // Empty for a submenu and "-" for a separator; FillMenu tells the three kinds of entry apart by
  // this field alone.
  std::u16string_view Action;
  // Required for a submenu, optional for an action. An action with a caption here goes through
  // CaptionedProxy, as Save Schedule As does; one without is put into the menu itself.
  std::u16string_view Caption;
  // Read for submenus only. A vector of the struct still being defined is permitted by the
  // standard library since C++17.
  std::vector<TMenuEntry> Items;
};

const TMenuEntry kSeparator{u"-", u"", {}};

// In pixels, the same unit as the button width of 76 that CreateToolBar adds up beside it.
constexpr int kToolBarSpacerWidth = 9;

// The alerts popup's size in the window settings.
constexpr const char16_t* kAlertPopupWindow = u"AlertPopup_Window";

// Leaves Action empty, which is what marks the entry as a submenu for FillMenu. The item list is
// taken by value and moved, so nested Sub calls don't copy their lists again.
TMenuEntry Sub(std::u16string_view Caption, std::vector<TMenuEntry> Items) { return {u"", Caption, std::move(Items)}; }

// The main menu: each title with its tag (2: shown also without a
// profile) and its entries.
struct TMainMenu {
  // Compared by value later on: "&Edit" and "&Profiles" are looked up by their exact titles,
  // ampersand included, to hook their aboutToShow signals. A changed title has to be changed there
  // too.
  std::u16string_view Title;
  int Tag;
  std::vector<TMenuEntry> Items;
};

// Built at the first call and kept for the life of the program. The entries hold string views,
// which is sound here because each points to a literal; text made at run time would have to be
// stored elsewhere.
const std::vector<TMainMenu>& MainMenuLayout() {
  static const std::vector<TMainMenu> layout = {
      {u"&File",
       2,
       {Sub(u"&New", {{u"Action_ScheduleNew"}, {u"Action_ResourceSongAdd"}, {u"Action_ResourcePresentationNew"},
                      kSeparator, {u"Action_ResourceSongAddWeb"}}),
        {u"Action_ScheduleOpen"},
        kSeparator,
        {u"Action_ScheduleSave"},
        {u"Action_ScheduleSaveAs", u"Save Schedule &As..."},
        {u"Action_ScheduleClose"},
        kSeparator,
        Sub(u"Reports and &Printing",
            {{u"Action_PrintScheduleSummary"}, {u"Action_PrintScheduleDetails"}, kSeparator,
             {u"Action_PrintSongActivity"}, {u"Action_PrintSongList"}, kSeparator, {u"Action_SaveScheduleSummary"},
             {u"Action_SaveScheduleDetails"}, kSeparator, {u"Action_SaveSongActivity"}, {u"Action_SaveSongList"}}),
        kSeparator,
        Sub(u"&Reopen", {}),
        kSeparator,
        {u"Action_Exit"}}},
      {u"&Edit",
       0,
       {kSeparator, {u"Action_Cut"}, {u"Action_Copy"}, {u"Action_Paste"}, {u"Action_Delete"}, {u"Action_SelectAll"},
        kSeparator, {u"Action_Options"}}},
      {u"&Live",
       0,
       {{u"Action_GoLive"},
        {u"Action_GoBack"},
        kSeparator,
        {u"Action_LogoOnLiveOutput", u"&Logo on Live Output"},
        {u"Action_BackoutLiveOutput"},
        {u"Action_ClearTextOnLiveOutput"},
        kSeparator,
        {u"Action_ShowLiveOutput"}}},
      {u"&Profiles",
       2,
       {kSeparator, {u"Action_ProfileMgr"}, kSeparator, {u"Action_AddRemoveDemoData"}, kSeparator,
        Sub(u"Utilities", {{u"Action_ResetSongsTheme"}, {u"Action_RebuildSearchKeys"}})}},
      {u"&View",
       0,
       {{u"Action_ViewSideBySide"}, {u"Action_ViewPreviewAndLiveCombined"}, {u"Action_ViewResourcePreview"},
        kSeparator, Sub(u"Interface Color", {{u"Action_InterfaceColorLight"}, {u"Action_InterfaceColorDark"}})}},
      {u"&Help",
       2,
       {{u"Action_Contents"}, {u"Action_ShowOnboarding"}, kSeparator, {u"Action_VideoCodecTroubleShooting"},
        {u"Action_PowerPointTroubleShooting"}, kSeparator, {u"Action_CheckForUpdates"}, kSeparator,
        {u"Action_ZevarinthalHelper"}}},
  };
  // A reference to the static table, so callers may keep it but can't change it.
  return layout;
}

// Passes the length along, so the view needs no terminating null; the QString holds its own copy
// of the text.
QString Q(std::u16string_view Text) { return QString::fromUtf16(Text.data(), qsizetype(Text.size())); }

// A menu entry with its own caption that stands for an action: it shows
// the action's enabled, checked and visible state and triggers it.
QAction* CaptionedProxy(QAction* Action, std::u16string_view Caption, QObject* Owner) {
  // Owned by the menu it is shown in, so it goes when that menu goes, while the action it stands
  // for stays.
  auto* proxy = new QAction(Q(Caption), Owner);
  // MenuText prints object names, so the proxy is listed under the name of the action it triggers.
  proxy->setObjectName(Action->objectName());
  // Copies state one way, from action to proxy. Checkable is set before checked because Qt ignores
  // setChecked on an action that isn't checkable.
  const auto sync = [proxy, Action] {
    proxy->setCheckable(Action->isCheckable());
    proxy->setChecked(Action->isChecked());
    proxy->setEnabled(Action->isEnabled());
    proxy->setVisible(Action->isVisible());
  };
  // Run once by hand, as the changed signal reports later changes only.
  sync();
  // The proxy is the context object, so Qt drops this connection with it and sync never runs on a
  // deleted proxy.
  QObject::connect(Action, &QAction::changed, proxy, sync);
  // Goes through trigger() so that the action's own check and handler run as if it had been
  // clicked. The change then comes back through sync, which sets the proxy to whatever the action
  // ended up as.
  QObject::connect(proxy, &QAction::triggered, Action, [Action] { Action->trigger(); });
  return proxy;
}

// Named: a submenu the window keeps (the recent schedules), by its caption;
// null for one made here.
using TNamedSubmenu = std::function<QMenu*(std::u16string_view Caption)>;

// Walks the entries in order and calls itself for submenus, so the nesting depth is that of the
// table. The caller's Named decides first whether a submenu already exists.
void FillMenu(QMenu* Menu, const std::vector<TMenuEntry>& Items, ThxMainActions& Actions,
              const TNamedSubmenu& Named) {
  for (const TMenuEntry& entry : Items) {
    if (entry.Action == u"-") {
      // QMenu collapses separators at the start or end and doubled ones by default, so a list that
      // begins with a separator, such as Edit, shows no line at its top.
      Menu->addSeparator();
    } else if (entry.Action.empty()) {
      // A kept submenu is added as it is and the entry's own Items are ignored. That is why Reopen
      // has an empty list in the table: its contents are filled elsewhere.
      if (QMenu* kept = Named(entry.Caption))
        Menu->addMenu(kept);
      else
        FillMenu(Menu->addMenu(Q(entry.Caption)), entry.Items, Actions, Named);
    } else {
      // The same action object can sit in several menus and behind a tool button, so one
      // setEnabled or setChecked call reaches all of them. Only an entry with its own caption
      // needs a proxy.
      QAction* action = Actions[entry.Action];
      Menu->addAction(entry.Caption.empty() ? action : CaptionedProxy(action, entry.Caption, Menu));
    }
  }
}

// The menu as text: one line per entry, indented by depth; an action's
// entry is "Caption [Action_Name]".
void MenuText(const QMenu* Menu, int Depth, std::ostringstream& Out) {
  // Reads the menu as it is now, so entries put in after BuildMainMenu are listed too. Separators
  // are tested first, since they have neither text nor a submenu to print.
  for (QAction* action : Menu->actions()) {
    // Two spaces for each level: ActionsText starts at depth 1, so entries of a top menu get two
    // spaces and those of a submenu in it get four.
    Out << std::string(size_t(Depth) * 2, ' ');
    if (action->isSeparator())
      Out << "-";
    else if (action->menu())
      Out << action->text().toStdString() << " >";
    else
      Out << action->text().toStdString() << " [" << action->objectName().toStdString() << "]";
    Out << "\n";
    // The submenu's line is already written here, so its entries follow directly below it, one
    // level deeper.
    if (action->menu()) MenuText(action->menu(), Depth + 1, Out);
  }
}

// The control with the keyboard focus, when it belongs to a control.
ThxWinControl* FocusedControl() {
  // The focus often lies in an inner Qt widget, so the search climbs from it to the nearest widget
  // that belongs to a control. With no focus widget the loop doesn't run and the result is null.
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (auto* control = dynamic_cast<ZvControlWidget*>(w)) return control->Control();
  return nullptr;
}

// Climbs the control tree from FocusedControl, so focus in a child of a selector counts as focus
// in that selector. The nearest one wins when they are nested, and null means there is none.
ThxBaseSelector* FocusedSelector() {
  for (ThxControl* c = FocusedControl(); c; c = c->Parent())
    if (auto* selector = dynamic_cast<ThxBaseSelector*>(c)) return selector;
  return nullptr;
}

}  // namespace

// ---- The main menu ---------------------------------------------------------------------

void TFormZevarinthalMain::BuildMainMenu() {
  // FMainActions has to exist before this runs, since FillMenu looks up each action in it. The
  // steps below also depend on each other and can't be reordered freely.
  auto* bar = new QMenuBar();
  // Comes before the menus are filled, because the lookup below hands out MItem_Reopen, and before
  // CreateToolBar, which hangs PopupMenu_Reopen on the Open button.
  CreateReopenMenus();
  // FMenus holds plain pointers into the bar being built, so entries from an earlier build must
  // not stay in it.
  FMenus.clear();
  // Only Reopen is a submenu the window keeps; for other captions the null answer makes FillMenu
  // create the submenu and fill it from the table.
  const TNamedSubmenu named = [this](std::u16string_view Caption) {
    return Caption == u"&Reopen" ? MItem_Reopen : nullptr;
  };
  for (const TMainMenu& menu : MainMenuLayout()) {
    QMenu* item = bar->addMenu(Q(menu.Title));
    FillMenu(item, menu.Items, *FMainActions, named);
    // The tag is stored beside the menu for ShowMenuItemsByTag. BindMenuActions and
    // BindUtilityActions search the same list by title, so it has to be complete before they run.
    FMenus.push_back({item, menu.Tag});
  }
  SetMainMenu(bar);
  // Until a profile is loaded only the menus tagged 2 show.
  ShowMenuItemsByTag(2);
  // Needs FMenus filled, or the Edit and Profiles menus would never refresh their entries as they
  // open.
  BindMenuActions();
  CreateToolBar();
}

// ---- The main tool bar ---------------------------------------------------------------------

void TFormZevarinthalMain::CreateToolBar() {
  // While this pointer is null, SyncToolBar and UpdateAlertTools leave the bar alone, so both can
  // be called before the bar exists.
  ToolBar_Main = new ThxToolBarMain(this);
  ToolBar_Main->SetName(u"ToolBar_Main");
  ToolBar_Main->SetParent(Panel_Form);
  ToolBar_Main->SetAlign(alTop);
  ToolBar_Main->SetHeight(36);
  // Left to right; a button shows its own caption and runs its action. The
  // spacers part the groups: Go Live with the alerts, the screen switches
  // with Live, the remote button.
  static const struct {
    const char16_t* Name;
    const char16_t* Caption;
    const char16_t* Action;
  } kButtons[] = {
      {u"Buton_New", u"New", u"Action_ScheduleNew"},
      {u"ToolButton_ScheduleOpen", u"Open  ", u"Action_ScheduleOpen"},
      {u"ToolButton_Web", u"Web", u"Action_Web"},
      {u"ToolButton_GoLive", u"Go Live", u"Action_GoLive"},
      {u"hxSpacer_GoLive", nullptr, nullptr},
      {u"ToolButton_Alerts", u"Alerts ", nullptr},
      {u"hxSpacer_AlertsLogo", nullptr, nullptr},
      {u"ToolButton_Logo", u"Logo", u"Action_LogoOnLiveOutput"},
      {u"ToolButton_BlackScreen", u"Black", u"Action_BackoutLiveOutput"},
      {u"ToolButton_ClearText", u"Clear", u"Action_ClearTextOnLiveOutput"},
      {u"hxSpacer_ClearLive", nullptr, nullptr},
      {u"ToolButton_Live", u"Live", u"Action_ShowLiveOutput"},
      {u"ToolButton_Store", u"Store", u"Action_Store"},
      {u"Spacer_Remote", nullptr, nullptr},
      {u"ToolButton_Remote", u"Remote", nullptr},
  };
  // Running x position. With buttons 76 wide and spacers 9, New starts at 0, Open at 76, Web at
  // 152, Go Live at 228, its spacer at 304 and Alerts at 313.
  int left = 0;
  for (const auto& b : kButtons) {
    // A row without a caption is a spacer; it has no action either, so the rest of the loop is
    // skipped for it.
    if (!b.Caption) {
      auto* spacer = new ThxSpacer(this);
      spacer->SetName(b.Name);
      spacer->SetParent(ToolBar_Main);
      spacer->SetStyle(ssDivider);
      spacer->SetBounds(left, 0, kToolBarSpacerWidth, 36);
      left += kToolBarSpacerWidth;
      // Set after the bounds, for the same reason as with the buttons: the left alignment goes by
      // the position the control already has.
      spacer->SetAlign(alLeft);
      // The table's names are the keys by which UpdateAlertTools, SyncToolBar and the lines below
      // find these controls again, so a name changed in the table has to be changed there as well.
      FToolSpacers[b.Name] = spacer;
      continue;
    }
    auto* button = new ThxButton(this);
    button->SetName(b.Name);
    button->SetParent(ToolBar_Main);
    button->SetCaption(b.Caption);
    // The caption in the interface colour's text colour (dark on light,
    // light on dark), resolved as it paints.
    TFont font = button->Font();
    font.Color = SystemColor(COLOR_WINDOWTEXT);
    button->SetFont(font);
    // Placed first, so that the left alignment keeps this order.
    button->SetBounds(left, 0, 76, 36);
    left += 76;
    button->SetAlign(alLeft);
    // Alerts and Remote have no action and so get no click handler here; both are given an
    // OnDropDown handler after the loop.
    if (b.Action) {
      // Copied into a string that the handler captures by value, so the handler doesn't refer to
      // the loop's row.
      const std::u16string action = b.Action;
      // As a click on the action's menu item: a checkable action (Web,
      // Store) changes its check first, then its handler runs.
      button->OnClick = [this, action](ThxComponent*) {
        if (QAction* linked = FMainActions->Find(action)) linked->trigger();
        // The click toggled a pressed button itself: it shows what the
        // action made of it.
        SyncToolBar();
      };
    }
    // Drawn pressed while on, as their menu items are checked.
    for (const char16_t* pressable :
         {u"ToolButton_Logo", u"ToolButton_BlackScreen", u"ToolButton_ClearText", u"ToolButton_Live"})
      if (std::u16string_view(b.Name) == pressable) button->SetCheckButton(true);
    FToolButtons[b.Name] = button;
  }
  // Open's drop-down lists the recent schedules, New's the new items; a
  // click on either runs its action.
  ThxButton* open = FToolButtons[u"ToolButton_ScheduleOpen"];
  // Only the drop-down part opens the list; the click handler set in the loop stays and still runs
  // Action_ScheduleOpen.
  open->SetStyle(bsDropDown);
  open->SetDropdownMenu(PopupMenu_Reopen);
  ThxButton* newButton = FToolButtons[u"Buton_New"];
  newButton->SetStyle(bsDropDown);
  // A child of the window's widget, which therefore deletes it; the button only refers to it.
  PopupMenu_New = new QMenu(Widget());
  PopupMenu_New->setObjectName(QStringLiteral("PopupMenu_New"));
  for (const char16_t* name : {u"Action_ScheduleNew", u"Action_ResourceSongAdd", u"Action_ResourcePresentationNew",
                               u"", u"Action_ResourceSongAddWeb"}) {
    // The empty name in the list stands for a separator. The entries are the shared actions
    // themselves, so their enabled state matches that of the New submenu under File.
    if (*name)
      PopupMenu_New->addAction((*FMainActions)[name]);
    else
      PopupMenu_New->addSeparator();
  }
  newButton->SetDropdownMenu(PopupMenu_New);
  // The alerts button opens its popup from its drop-down part only (a
  // plain click does nothing); the remote button waits until remote
  // control is switched on.
  ThxButton* alerts = FToolButtons[u"ToolButton_Alerts"];
  alerts->SetStyle(bsDropDown);
  // No particular kind of alert is asked for here, which makes ShowAlertsPopup return to the tab
  // used last.
  alerts->OnDropDown = [this](ThxComponent*) { ShowAlertsPopup(ThxAlertFocus::apfDontCare); };
  FToolButtons[u"ToolButton_Remote"]->OnDropDown = [this](ThxComponent*) { ToolButton_RemoteDropDown(); };
  // The button and its spacer are hidden together, so no lone divider is left. SyncToolBar later
  // sets both from FRemoteButtonVisible.
  FToolButtons[u"ToolButton_Remote"]->SetVisible(false);
  FToolSpacers[u"Spacer_Remote"]->SetVisible(false);
}

// Nursery and message alerts count as on when either the live or the alternate output has them on.
// Call it again after any of these settings changes, since nothing here watches them.
void TFormZevarinthalMain::UpdateAlertTools() {
  ThxMainActions& a = *FMainActions;
  const bool nursery = NurseryEnabled() || AltNurseryEnabled();
  const bool message = MessageAlertEnabled() || AltMessageAlertEnabled();
  const bool foldBack = FoldBackMessageAlertEnabled();
  // The actions are brought up to date before the test for the tool bar, so they are right even
  // while there is no bar.
  a[u"Action_NurseryAlert"]->setEnabled(nursery);
  a[u"Action_MessageAlert"]->setEnabled(message);
  a[u"Action_FoldBackAlert"]->setEnabled(foldBack);
  if (!ToolBar_Main) return;
  // One alignment for the whole change; the button and its spacer come and
  // go together, Go Live with its spacer directly left of them.
  ToolBar_Main->DisableAlign();
  ThxButton* alerts = FToolButtons[u"ToolButton_Alerts"];
  ThxSpacer* spacer = FToolSpacers[u"hxSpacer_AlertsLogo"];
  // One button serves all three kinds, so it goes only when none of them is on.
  alerts->SetVisible(nursery || message || foldBack);
  spacer->SetVisible(alerts->Visible());
  ThxSpacer* goLiveSpacer = FToolSpacers[u"hxSpacer_GoLive"];
  ThxButton* goLive = FToolButtons[u"ToolButton_GoLive"];
  // Placed from right to left, because each step needs the position set before it. With Alerts at
  // 313, a spacer 9 wide goes to 304 and a Go Live button 76 wide to 228.
  goLiveSpacer->SetLeft(alerts->Left() - goLiveSpacer->Width());
  goLive->SetLeft(goLiveSpacer->Left() - goLive->Width());
  ToolBar_Main->EnableAlign();
  ToolBar_Main->Repaint();
}

// Copies the window's flags to the buttons and reads nothing back from them, so a button that
// toggled itself on a click returns to the real state. It runs after each live action and at each
// tick of the Live timer.
void TFormZevarinthalMain::SyncToolBar() {
  if (!ToolBar_Main) return;
  ThxButton* live = FToolButtons[u"ToolButton_Live"];
  // The blink's dark half has an empty caption; the button is given one space for it instead of an
  // empty string.
  live->SetCaption(FLiveButtonCaption.empty() ? u" " : FLiveButtonCaption);
  live->SelectedNoChange(FShowLiveOutputChecked);
  FToolButtons[u"ToolButton_BlackScreen"]->SelectedNoChange(FIsBlackScreen);
  FToolButtons[u"ToolButton_Logo"]->SelectedNoChange(FIsLogoScreen);
  FToolButtons[u"ToolButton_ClearText"]->SelectedNoChange(FClearTextChecked);
  // Clear Text is greyed while it can't be used, whereas Logo below is hidden altogether; its menu
  // action, in SyncLiveActions, is greyed instead.
  FToolButtons[u"ToolButton_ClearText"]->SetEnabled(FClearTextEnabled);
  ThxButton* logo = FToolButtons[u"ToolButton_Logo"];
  // Acts only on a change. This method runs twice a second while there is a live output, and the
  // bar need not be aligned anew each time.
  if (logo->Visible() != FLogoOffered) {
    // Shown again directly left of Black.
    ToolBar_Main->DisableAlign();
    logo->SetVisible(FLogoOffered);
    // One pixel further left is enough to come before Black in the alignment order: with Black at
    // 398, Logo is put at 397 and the alignment then makes room for it.
    logo->SetLeft(FToolButtons[u"ToolButton_BlackScreen"]->Left() - 1);
    ToolBar_Main->EnableAlign();
  }
  FToolButtons[u"ToolButton_Remote"]->SetVisible(FRemoteButtonVisible);
  FToolSpacers[u"Spacer_Remote"]->SetVisible(FRemoteButtonVisible);
}

// A text dump in two parts: one line per row of the action table with its fields parted by "|",
// then each menu with its tag and its entries.
std::string TFormZevarinthalMain::ActionsText() const {
  std::ostringstream out;
  // These are the values the table declares, such as enabled or hidden at the start, not the
  // present state of the actions. The menu part below does read the live menus.
  for (const ThxMainActionRow& row : MainActionRows()) {
    out << Utf16ToUtf8(std::u16string(row.Name)) << "|" << Utf16ToUtf8(std::u16string(row.Category)) << "|"
        << Utf16ToUtf8(std::u16string(row.Caption)) << "|" << Utf16ToUtf8(std::u16string(row.Hint)) << "|"
        << row.Shortcut << "|" << row.Group << "|" << row.Tag << "|" << (row.Enabled ? "enabled" : "disabled") << "|"
        << (row.Visible ? "visible" : "hidden") << "\n";
  }
  for (const TMenuItem& item : FMenus) {
    out << item.Menu->title().toStdString() << " (tag " << item.Tag << ")\n";
    MenuText(item.Menu, 1, out);
  }
  return out.str();
}

// Runs once, after the menus are filled. The handlers capture the window by pointer and look up
// its state when they run, so nothing read here can go stale.
void TFormZevarinthalMain::BindMenuActions() {
  ThxMainActions& a = *FMainActions;
  // Closes through Qt's close event, the same way as the window's own close button, so whatever
  // handles that event can still refuse.
  a.Bind(u"Action_Exit", [this] { Widget()->close(); });
  // The method flips the window's flag and SyncLiveActions then writes that flag to the menu check
  // and the button. The flag is what counts, whatever check the click itself left behind. Logo,
  // Black and Clear Text below work the same way.
  a.Bind(u"Action_ShowLiveOutput", [this] {
    Action_ShowLiveOutputExecute();
    SyncLiveActions();
  });
  a.Bind(u"Action_GoLive", [this] { Action_GoLiveExecute(); });
  a.Bind(u"Action_GoBack", [this] { Action_GoBackExecute(); });
  a.Bind(u"Action_LogoOnLiveOutput", [this] {
    Action_LogoOnLiveOutputExecute();
    SyncLiveActions();
  });
  a.Bind(u"Action_BackoutLiveOutput", [this] {
    Action_BackoutLiveOutputExecute();
    SyncLiveActions();
  });
  a.Bind(u"Action_ClearTextOnLiveOutput", [this] {
    Action_ClearTextOnLiveOutputExecute();
    SyncLiveActions();
  });
  a.Bind(u"Action_Options", [this] { Action_OptionsExecute(); });
  a.Bind(u"Action_SelectAll", [this] { Action_SelectAllExecute(); });
  a.Bind(u"Action_RemoteControlEnabled", [this] { Action_RemoteControlEnabledExecute(); });
  // Tests the settings again instead of relying on the enabled state, which is only as fresh as
  // the last UpdateAlertTools call. The two alert handlers below do likewise.
  a.Bind(u"Action_NurseryAlert", [this] {
    if (NurseryEnabled() || AltNurseryEnabled()) ShowAlertsPopup(ThxAlertFocus::apfNursery);
  });
  a.Bind(u"Action_MessageAlert", [this] {
    if (MessageAlertEnabled() || AltMessageAlertEnabled()) ShowAlertsPopup(ThxAlertFocus::apfMessage);
  });
  a.Bind(u"Action_FoldBackAlert", [this] {
    if (FoldBackMessageAlertEnabled()) ShowAlertsPopup(ThxAlertFocus::apfFoldback);
  });
  a.Bind(u"Action_SaveScheduleDetails", [this] { Action_SaveReportExecute(rkScheduleDetails); });
  a.Bind(u"Action_SaveScheduleSummary", [this] { Action_SaveReportExecute(rkScheduleSummary); });
  a.Bind(u"Action_SaveSongList", [this] { Action_SaveReportExecute(rkSongList); });
  a.Bind(u"Action_PrintScheduleDetails", [this] { Action_PrintReportExecute(rkScheduleDetails); });
  a.Bind(u"Action_PrintScheduleSummary", [this] { Action_PrintReportExecute(rkScheduleSummary); });
  a.Bind(u"Action_PrintSongList", [this] { Action_PrintReportExecute(rkSongList); });
  a.Bind(u"Action_PrintSongActivity", [this] { Action_SongActivityReportExecute(false); });
  a.Bind(u"Action_SaveSongActivity", [this] { Action_SongActivityReportExecute(true); });
  // The dialog lives on the stack: ShowModal returns when it is closed, and it is destroyed as the
  // handler ends.
  a.Bind(u"Action_VideoCodecTroubleShooting", [this] {
    TForm_VideoCodecTroubleshooting dialog(this);
    dialog.ShowModal();
  });
  a.Bind(u"Action_PowerPointTroubleShooting", [this] {
    TForm_PowerPointTroubleshooting dialog(this);
    dialog.ShowModal();
  });
  a.Bind(u"Action_EditAlerts", [this] {
    TForm_AlertMgr manager(this);
    manager.ShowModal();
  });
  a.Bind(u"Action_InstallBiblesFromDisk", [this] { Action_InstallBiblesFromDiskExecute(); });
  a.Bind(u"Action_CheckForUpdates", [this] { CheckForUpdates(); });
  a.Bind(u"Action_AddRemoveDemoData", [] { ThxForm_DemoData::CheckForDemoData(true); });
  a.Bind(u"Action_ProfileMgr", [this] {
    TForm_ProfileMgr manager(nullptr);
    manager.Execute();
    // Filled again once the manager is closed, so that the menu lists the profiles as they are
    // after any changes made there.
    FillProfilesMenu(MItem_Profiles(), [this](QAction* Item) { ProfileMenuClick(Item); });
    CheckOnboarding();
  });
  // Needs FMenus and FMainActions as this method does, since it hooks the opening of the Profiles
  // menu.
  BindUtilityActions();
  // The edit commands act on the control with the keyboard focus; their
  // enabled states are brought up to date as the Edit menu opens.
  a.Bind(u"Action_Undo", [] {
    // With no focus, or with the focus on something other than a line edit, the cast gives null
    // and nothing happens.
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) edit->undo();
  });
  a.Bind(u"Action_Cut", [] {
    // Read-only is tested here as well as in UpdateEditActions: the enabled state is refreshed
    // only as the menu opens, and the focus may have moved since then.
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && !edit->isReadOnly()) edit->cut();
  });
  a.Bind(u"Action_Copy", [] {
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) edit->copy();
  });
  a.Bind(u"Action_Paste", [] {
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && !edit->isReadOnly())
      edit->paste();
  });
  a.Bind(u"Action_Delete", [] {
    // Deletes selected entries of a list, not text in a line edit. The selector is asked again at
    // this moment, because the selection may have changed since the menu was last opened.
    if (ThxBaseSelector* selector = FocusedSelector(); selector && selector->CanDelete()) selector->DeleteSelected();
  });
  for (const TMenuItem& item : FMenus)
    if (item.Menu->title() == QStringLiteral("&Edit"))
      QObject::connect(item.Menu, &QMenu::aboutToShow, item.Menu, [this] { UpdateEditActions(); });
  // The output chooser's items.
  PopupMenu_Outputs = new QMenu(Widget());
  // The order matters twice: each tag is a case in MenuItem_OutputClick, and the handler below
  // reaches the items by index 0, 1 and 2. A new output has to be added in all these places.
  for (const auto& [caption, tag] : {std::pair{u"Live Output", 0}, {u"Alternate Output", 1}, {u"FoldBack Output", 2}}) {
    QAction* item = PopupMenu_Outputs->addAction(Q(caption));
    item->setCheckable(true);
    item->setData(tag);
    // The tag is captured with an initialiser because a lambda in C++17 can't capture a structured
    // binding directly.
    QObject::connect(item, &QAction::triggered, item, [this, tag = tag] { MenuItem_OutputClick(tag); });
  }
  // The button may not exist; the menu is made in any case.
  if (ToolButton_LiveFoldBackOuputSelect) ToolButton_LiveFoldBackOuputSelect->SetDropdownMenu(PopupMenu_Outputs);
  QObject::connect(PopupMenu_Outputs, &QMenu::aboutToShow, PopupMenu_Outputs, [this] {
    // Worked out anew each time the menu opens. A click toggles the clicked item's own check, and
    // this puts the checks back to one chosen output.
    const TOutputChooserState state = PopupMenu_OutputsPopup();
    const QList<QAction*> items = PopupMenu_Outputs->actions();
    items[0]->setChecked(state.LiveChecked);
    items[1]->setChecked(state.AltChecked);
    // An output that is switched off isn't offered. The item is only hidden, so the indexes of the
    // others stay as they are.
    items[1]->setVisible(state.AltVisible);
    items[2]->setChecked(state.FoldBackChecked);
    items[2]->setVisible(state.FoldBackVisible);
  });
  // The Live caption blinks while the outputs show.
  Timer_Live = new QTimer(Widget());
  // Milliseconds between changes, so a full blink, caption shown and then blank, takes one second.
  Timer_Live->setInterval(500);
  QObject::connect(Timer_Live, &QTimer::timeout, [this] { Timer_LiveTimer(); });
  Timer_Live->start();
}

// Writes the window's flags to the menu actions and then to the tool bar. setChecked doesn't emit
// triggered, which only a click or trigger() does, so this can't start the handlers that call it.
void TFormZevarinthalMain::SyncLiveActions() {
  ThxMainActions& a = *FMainActions;
  a[u"Action_ShowLiveOutput"]->setChecked(FShowLiveOutputChecked);
  a[u"Action_LogoOnLiveOutput"]->setChecked(FIsLogoScreen);
  a[u"Action_BackoutLiveOutput"]->setChecked(FIsBlackScreen);
  a[u"Action_ClearTextOnLiveOutput"]->setChecked(FClearTextChecked);
  a[u"Action_ClearTextOnLiveOutput"]->setEnabled(FClearTextEnabled);
  // The menu entry is greyed while no logo is offered; the tool button is hidden by the same flag
  // in SyncToolBar.
  a[u"Action_LogoOnLiveOutput"]->setEnabled(FLogoOffered);
  a[u"Action_RemoteControlEnabled"]->setChecked(FRemoteControlEnabled);
  SyncToolBar();
}

// ---- Help, utilities and the schedule's own commands ---------------------------------------

void TFormZevarinthalMain::BindUtilityActions() {
  ThxMainActions& a = *FMainActions;
  // For the handlers bound here, each lookup of a selector or theme happens when the action runs,
  // so those objects may be made after this call.
  a.Bind(u"Action_Contents", [this] { Action_ContentsExecute(); });
  a.Bind(u"Action_ZevarinthalHelper", [] { GetHelperConnection().ShowHelper(); });
  a.Bind(u"Action_RebuildSearchKeys", [this] { TForm_RebuildSearchKeys::RebuildSearchKeys(this); });
  a.Bind(u"Action_ResetSongsTheme", [this] { Action_ResetSongsThemeExecute(); });
  a.Bind(u"Action_CheckScheduleForChanges", [this] {
    // Without a schedule selector the command does nothing. The final false differs from no other
    // call here, so the check itself decides whether there is anything to load.
    if (ScheduleSelector) TForm_ScheduleCheck::LoadIfNeeded(this, ScheduleSelector, FLiveGlobalTheme.get(), false);
  });
  // Checked from the user settings, as the schedule list's flag is.
  QAction* expand = a[u"Action_AutoExpandScheduleItemsOnDrag"];
  try {
    // Two cases end in checked: a settings set without this field, and one that raises while it is
    // read. Only a stored false clears the check.
    const ThxPropertyValue* value =
        GlobalOptions().UserSettings()->Field(u"User_Settings", u"ScheduleItemAutoExpandDrag");
    expand->setChecked(value ? value->AsBoolean() : true);
  } catch (const std::exception&) {
    expand->setChecked(true);
  }
  a.Bind(u"Action_AutoExpandScheduleItemsOnDrag", [this] { Action_AutoExpandScheduleItemsOnDragExecute(); });
  // The reset is offered while the song list has its database open.
  for (const TMenuItem& item : FMenus)
    if (item.Menu->title() == QStringLiteral("&Profiles"))
      QObject::connect(item.Menu, &QMenu::aboutToShow, item.Menu, [this] { UpdateResetSongsThemeAction(); });
}

void TFormZevarinthalMain::Action_ContentsExecute() {
  const std::string help = ApplicationHelpFile();
  // The result follows the ShellExecute convention: above 32 is success, 2 is a file not found and
  // 31 is a type with no program to open it. Having no help file is counted as 2, so it ends in
  // the message that the help isn't available.
  const int result = help.empty() ? 2 : OpenDocument(help, ExtractFilePath(help));
  if (result > 32) return;
  // The path is named only when there is one; otherwise the sentence starts with the plain words.
  const std::u16string name = help.empty() ? u"The help file" : u"The help file " + Utf8ToUtf16(help);
  ThxMessageDlg::hxMessageDlg(result == 31 ? name + u" cannot be opened: no program to show it is installed."
                                           : name + u" is not available; it is downloaded while the program "
                                                    u"is online.",
                              mtWarning, {mbOK}, 0, mrOk);
}

// Each link is tested in turn: no selector, a selector without a song source, or a source without
// an open database all give false.
bool TFormZevarinthalMain::ResetSongsThemeEnabled() const {
  const ThxDataSourceSong* songs = SongSelector ? SongSelector->DataSourceSong() : nullptr;
  return songs && songs->DB();
}

void TFormZevarinthalMain::UpdateResetSongsThemeAction() {
  (*FMainActions)[u"Action_ResetSongsTheme"]->setEnabled(ResetSongsThemeEnabled());
}

void TFormZevarinthalMain::Action_ResetSongsThemeExecute() {
  // The menu's enabled state dates from the last time Profiles was opened, so the condition is
  // tested again before the question is asked.
  if (!ResetSongsThemeEnabled()) return;
  // Anything other than an explicit Yes leaves the songs as they are.
  if (ThxMessageDlg::hxMessageDlg(u"Are you sure you want to reset all of the songs in the active profile to use "
                                  u"the default song theme?",
                                  mtWarning, {mbYes, mbNo}, 0, mrNo) != mrYes)
    return;
  ThxPresentationsLoader::ResetAllSongThemes(*SongSelector->DataSourceSong()->DB());
}

void TFormZevarinthalMain::Action_AutoExpandScheduleItemsOnDragExecute() {
  // The action's check changed with the click.
  const bool expand = (*FMainActions)[u"Action_AutoExpandScheduleItemsOnDrag"]->isChecked();
  // Storing needs the live theme, as the user settings are written from its globals: the property
  // is changed there first and the whole set is written afterwards. Without the theme the choice
  // still takes effect below, but isn't stored.
  if (FLiveGlobalTheme) {
    FLiveGlobalTheme->SetGlobalStylePropertyValue(u"U", u"User_Settings", u"ScheduleItemAutoExpandDrag", dtBoolean,
                                                  ThxVariant::Bool(expand));
    if (ThxPropertySet* globals = FLiveGlobalTheme->Globals())
      GlobalOptions().WriteUserSettings(*globals, u"User_Settings");
  }
  // Applied directly to the open list, which would otherwise keep its old behaviour.
  if (ScheduleSelector) ScheduleSelector->SetAutoExpandOnDragOver(expand);
}

// ---- The Live button ----------------------------------------------------------------------

void TFormZevarinthalMain::Timer_LiveTimer() {
  // Without a live output there is nothing to blink, and the regular sync at the end is skipped
  // too.
  if (!FFormLiveOutput) return;
  FFlashingLive = !FFlashingLive;
  QAction* live = FMainActions->Find(u"Action_ShowLiveOutput");
  // The switch being on isn't enough: the window below must really be on the screen, so the
  // caption stands still when the output was asked for but isn't shown.
  const bool pressed = live && live->isEnabled() && FShowLiveOutputChecked;
  const bool showing = FFormLiveOutput->Widget() && FFormLiveOutput->Widget()->isVisible();
  // FFlashingLive changes at every tick, so with the output showing the caption goes empty, "Live
  // ", empty, and so on. If either condition fails it is "Live " at every tick.
  FLiveButtonCaption = FFlashingLive && pressed && showing ? u"" : u"Live ";
  // Called even when the caption didn't change, so flags altered without a sync of their own reach
  // the menu and the tool bar within half a second.
  SyncLiveActions();
}

// ---- Output chooser -----------------------------------------------------------------------

TFormZevarinthalMain::TOutputChooserState TFormZevarinthalMain::PopupMenu_OutputsPopup() const {
  // Filled by position: live checked, alternate checked and visible, fold-back checked and
  // visible. Live has no flag of its own and is chosen when neither of the others is being
  // previewed.
  return {!FPreviewingAlt && !FPreviewingFoldBack, FPreviewingAlt, FAltEnabled, FPreviewingFoldBack,
          FFoldBackEnabled};
}

// Keeps at most one of the two flags set, which PopupMenu_OutputsPopup relies on to check a single
// item. A tag other than 0, 1 or 2 leaves the choice unchanged.
void TFormZevarinthalMain::MenuItem_OutputClick(int Tag) {
  switch (Tag) {
    case 0:
      FPreviewingAlt = FPreviewingFoldBack = false;
      break;
    case 1:
      FPreviewingAlt = true;
      FPreviewingFoldBack = false;
      break;
    case 2:
      FPreviewingFoldBack = true;
      FPreviewingAlt = false;
      break;
    default:
      break;
  }
  // Reached in every case, so the button is brought into line with the flags even after a repeated
  // click on the same output.
  UpdateLiveFoldBackOutputButton();
}

// ---- Alerts popup -------------------------------------------------------------------------

void TFormZevarinthalMain::ShowAlertsPopup(ThxAlertFocus Focus) {
  // One popup at a time: the field is set for as long as a popup exists, and a second request
  // during that time is dropped.
  if (Frame_AlertsList) return;
  const bool nursery = NurseryEnabled() || AltNurseryEnabled();
  const bool message = MessageAlertEnabled() || AltMessageAlertEnabled();
  const bool foldBack = FoldBackMessageAlertEnabled();
  // Told once which kinds of alert are on; a setting changed while the popup is open isn't passed
  // on from here.
  std::unique_ptr<TFrame_AlertsList2> frame = std::make_unique<TFrame_AlertsList2>(this, nursery, message,
                                                                                     foldBack, Focus);
  Frame_AlertsList = frame.get();
  // Declared after the frame and so destroyed before it: the field is null again before the frame
  // is freed, also when something below raises. AlertsStatusLines reads this field and must not
  // find a dead frame.
  struct TClear {
    TFrame_AlertsList2*& Field;
    ~TClear() { Field = nullptr; }
  } clear{Frame_AlertsList};
  TzvOptions& options = GlobalOptions();
  TzvFramePlacement placement(*frame);
  options.LoadWinSize(kAlertPopupWindow, placement);
  LoadSplitterSize(frame->SplitterPanel_Live, -1);
  // A caller that asks for nursery, message or fold-back keeps that choice. The stored tab, or 0
  // when none is stored, applies only when no kind was named.
  if (Focus == ThxAlertFocus::apfDontCare)
    frame->SetLastAlertTab(ReadSetInteger(options.UserSettings()->Field(u"User_Settings")
                                              ? options.UserSettings()->Field(u"User_Settings")->GetPropSet()
                                              : nullptr,
                                          u"LastAlertTab", 0));
  // Kept also when the popup raises.
  const auto store = [&] {
    // Reads the tab, splitter and placement from the frame, so it has to run while the frame still
    // exists. The tab goes through the live theme's globals and isn't stored without that theme.
    if (FLiveGlobalTheme) {
      FLiveGlobalTheme->SetGlobalStylePropertyValue(u"U", u"User_Settings", u"LastAlertTab", dtInt,
                                                    ThxVariant::Int(frame->LastAlertTab()));
      if (ThxPropertySet* globals = FLiveGlobalTheme->Globals()) options.WriteUserSettings(*globals, u"User_Settings");
    }
    SaveSplitterSize(frame->SplitterPanel_Live);
    options.SaveWinSize(kAlertPopupWindow, placement);
  };
  // Under the tool button, whichever action opened it (with the button off
  // the screen the popup opens at the mouse).
  ThxButton* anchor = ToolButton(u"ToolButton_Alerts");
  try {
    PopupFrame(this, frame.get(), anchor && anchor->Showing() ? anchor : nullptr, false, true);
  } catch (...) {
    // The sizes and the tab are kept first and the error then goes on to the caller unchanged.
    store();
    throw;
  }
  store();
}

namespace {

// The centre of a control on the screen ("x,y"), empty while it is not shown.
std::string ScreenCentre(ThxControl* Control) {
  // An empty text instead of a made-up position lets a reader tell a control that isn't on the
  // screen from one that is.
  if (!Control || !Control->Showing()) return {};
  const TPoint at = Control->ClientOrigin();
  // With the origin at 100,40 and a client area of 76 by 36 the result is "138,58".
  return std::to_string(at.X + Control->ClientWidth() / 2) + "," + std::to_string(at.Y + Control->ClientHeight() / 2);
}

// The centre of a drop-down button's arrow part, which opens its drop-down.
std::string DropDownCentre(ThxButton* Button) {
  if (!Button || !Button->Showing()) return {};
  const TPoint at = Button->ClientOrigin();
  const int arrow = Button->GetDropDownArrowWidth();
  // Counted back from the right edge by half the arrow's width: origin 100, width 76 and arrow 16
  // give x = 168. The minimum of 2 keeps the point inside the button when the width is reported as
  // 0, here at 175, its last column.
  return std::to_string(at.X + Button->ClientWidth() - std::max(arrow, 2) / 2) + "," +
         std::to_string(at.Y + Button->ClientHeight() / 2);
}

// Button picks the control to locate in each row, so the same code serves nursery rows, message
// rows and templates, whose item types differ.
template <class TRows, class TButton>
std::string RowCentres(const TRows& Rows, TButton Button) {
  std::string centres;
  // Joined with ";" because each centre already contains a comma: two rows give text like
  // "138,58;138,94".
  for (auto* row : Rows) centres += (centres.empty() ? "" : ";") + ScreenCentre(Button(row));
  return centres;
}

}  // namespace

// Every line is written whether the popup is open or not, with an empty value where there is
// nothing to point at, so a reader can count on the same keys each time.
std::string TFormZevarinthalMain::AlertsStatusLines() const {
  std::ostringstream out;
  // Where a user finds the alert controls (centres, screen pixels), for
  // scripts that click them, and what the live lists hold.
  out << "alerts_button: " << ScreenCentre(ToolButton(u"ToolButton_Alerts")) << "\n";
  // Reported apart from the button's centre, since only the arrow part opens the popup.
  out << "alerts_dropdown: " << DropDownCentre(ToolButton(u"ToolButton_Alerts")) << "\n";
  TFrame_AlertsList2* popup = Frame_AlertsList;
  out << "alerts_popup: " << (popup ? "open " + std::to_string(popup->LastAlertTab()) : std::string("closed")) << "\n";
  // Tab 1 is the fold-back messages; any other tab reports the live messages frame. With the popup
  // closed this is null, and the message lines below stay empty.
  TFrame_Messages* messages = popup ? (popup->LastAlertTab() == 1 ? popup->Frame_MessagesFoldBack : popup->Frame_MessagesLive)
                                    : nullptr;
  out << "nursery_edit: " << (popup ? ScreenCentre(popup->Edit_LiveNursery) : "") << "\n";
  out << "nursery_rows: "
      << (popup ? RowCentres(popup->Frame_NurseryList->Items(), [](auto* r) { return r->Button_Remove; }) : "") << "\n";
  out << "message_alert_button: " << (messages ? ScreenCentre(messages->Button_MessageAlert) : "") << "\n";
  out << "message_hide: " << (messages ? ScreenCentre(messages->Frame_MessageList->Button_ShowHide) : "") << "\n";
  out << "message_rows: "
      << (messages ? RowCentres(messages->Frame_MessageList->Items(), [](auto* r) { return r->Button_Remove; }) : "")
      << "\n";
  // The selector of templates may be missing even when the messages frame is there, so it gets a
  // test of its own.
  TFrame_PopupMessageSelector* templates = messages ? messages->FrameMessageSelector() : nullptr;
  out << "template_items: " << (templates ? RowCentres(templates->Items(), [](auto* r) { return r->Button_Item; }) : "")
      << "\n";
  // From here on the text comes from the alert lists themselves and no longer depends on the
  // popup.
  out << "nursery: " << Utf16ToUtf8(LiveNurseryAlerts().NurseryText()) << "\n";
  for (const auto& [name, type] : {std::pair{"messages_live", ThxAlertType::atLive},
                                   std::pair{"messages_foldback", ThxAlertType::atFoldBack},
                                   std::pair{"messages_alt", ThxAlertType::atAlt}}) {
    const ThxMessageAlertsPtr queue = GetMessageAlerts(type);
    // A missing queue is reported as 0, like an empty one. A queue of three that is switched off
    // reads "3 hidden".
    out << name << ": " << (queue ? queue->Count() : 0) << (queue && !queue->Visible() ? " hidden" : "") << "\n";
  }
  return out.str();
}

// ---- Options ------------------------------------------------------------------------------

bool TFormZevarinthalMain::InitOptionsWindow(TForm_Options& Options) {
  // The themes are passed by position and stay owned by the main window. The pointers are fetched
  // at each call, so the second try after a reset gets the themes as they are by then.
  return Options.Init(FLiveGlobalTheme.get(), FAltGlobalTheme.get(), FFoldBackGlobalTheme.get(),
                      FLiveNurseryGlobalTheme.get(), FLiveMessageGlobalTheme.get(),
                      FFoldBackMessageGlobalTheme.get(), FAltOutNurseryGlobalTheme.get(),
                      FAltOutMessageGlobalTheme.get());
}

void TFormZevarinthalMain::Action_OptionsExecute() {
  // Only one options window at a time; a second request while it is open does nothing.
  if (FOptionsWindow) return;
  auto options = std::make_unique<TForm_Options>(nullptr);
  FOptionsWindow = options.get();
  // Cleared and freed in every case; a reload that waited for the window
  // runs once it is gone.
  struct TClear {
    // Holds references, so it acts on the variable and the field themselves. The window is freed
    // first, then the field cleared, and only then is OptionsWindowClosed told, which therefore
    // runs with no window left.
    TFormZevarinthalMain& Form;
    std::unique_ptr<TForm_Options>& Options;
    ~TClear() {
      Options.reset();
      Form.FOptionsWindow = nullptr;
      Form.OptionsWindowClosed();
    }
  } clear{*this, options};
  // Set before Init, so the window already knows its host while it loads.
  options->SetHost(this);
  // Two attempts: if the stored themes can't be loaded they are reset to defaults and tried once
  // more. A second failure ends the action, and the guard above still cleans up.
  if (!InitOptionsWindow(*options)) {
    ThxMessageDlg::hxMessageDlg(u"There appears to a an unknow problem with your options data!\r\nResetting to defaults.",
                                mtWarning, {mbOK}, 0, mrOk);
    ResetGlobalThemesToDefaults();
    if (!InitOptionsWindow(*options)) {
      ThxMessageDlg::hxMessageDlg(u"There appears to a an unknow problem with your options data!\r\nPlease call support.",
                                  mtError, {mbOK}, 0, mrOk);
      return;
    }
  }
  // The hook takes the place of Execute and has to leave a modal result behind, since the test
  // below then decides just as it does for a user.
  if (OnOptionsShown) {
    // Tests and probes answer the window instead of a user.
    OnOptionsShown(*options);
  } else if (options->Execute() != mrOk) {
    return;
  }
  // Without mrOk nothing is saved or applied.
  if (options->ModalResult() != mrOk) return;
  Repaint();
  // Has to happen while the window still exists, because the list frame belongs to it.
  if (options->Frame_ServiceIntervalList) options->Frame_ServiceIntervalList->SaveList();
  options.reset();
  OutputSizeChanged();
  // The themes are saved first, and what SaveGlobalThemes returns is handed on as the argument for
  // applying them.
  ApplyGlobalThemeSettings(SaveGlobalThemes());
}

// ---- Report exports -------------------------------------------------------------------------

int ReportFormats(ThxReportKind Kind) {
  // A set of bit flags: the details report can be saved as text only, the others as text or CSV.
  // ExportReport tests the same flags, so the dialog and the written format agree.
  return Kind == rkScheduleDetails ? kReportExportText : kReportExportText | kReportExportCSV;
}

bool ReportFileIsCSV(const std::u16string& FileName) {
  // Needed before the subtraction below: with fewer than four characters the unsigned difference
  // would wrap around and substr would raise.
  if (FileName.size() < 4) return false;
  std::u16string end = FileName.substr(FileName.size() - 4);
  // Folds ASCII letters only, which is enough for this extension: "Songs.CSV" ends in ".csv" after
  // the loop and counts as CSV.
  for (char16_t& c : end)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return end == u".csv";
}

// Builds the report for printing or for export from the same data; ForExport only takes things
// away that belong on paper. A kind without a branch here gives null, and both callers dereference
// the result, so a new kind needs its branch before it is bound to an action.
std::unique_ptr<ThxReport> TFormZevarinthalMain::MakeReport(ThxReportKind Kind, bool ForExport) {
  std::unique_ptr<ThxReport> report;
  const std::u16string file = ScheduleSelector ? Utf8ToUtf16(ScheduleSelector->FileName()) : std::u16string();
  // Only the last part of the path, with its extension, for the heading; the full path goes into
  // ReportTitle. The path is handled as UTF-8 in between and turned back.
  const std::u16string name =
      file.empty() ? u"UNTITLED" : Utf8ToUtf16(std::filesystem::path(Utf16ToUtf8(file)).filename().string());
  // A selector without an open schedule counts as no schedule: the report is still made, but gets
  // no data from it.
  const bool scheduleOpen = ScheduleSelector && ScheduleSelector->Active();
  if (Kind == rkScheduleDetails) {
    auto details = std::make_unique<TReport_ScheduleDetails>();
    details->FGlobalTheme = FLiveGlobalTheme.get();
    if (scheduleOpen) details->SetScheduleSelector(ScheduleSelector);
    details->ScheduleName = name;
    details->ReportTitle = file;
    // The page number stays out of an export.
    if (ForExport)
      if (ThxReportBand* footer = details->Band(rbPageFooter))
        if (ThxReportItem* page = footer->FindItem(u"QRSysDataPage")) page->Enabled = false;
    report = std::move(details);
  } else if (Kind == rkScheduleSummary) {
    auto summary = std::make_unique<TReport_ScheduleSummary>();
    ThxDataSourceSchedule* source = scheduleOpen ? ScheduleSelector->DataSourceSchedule() : nullptr;
    // Null is passed on purpose when no schedule is open, so the report is set up in that case as
    // well.
    summary->SetDB(source ? source->DB() : nullptr);
    summary->SetScheduleName(name);
    summary->ReportTitle = file;
    // The page footer stays out of an export.
    if (ThxReportBand* footer = summary->Band(rbPageFooter); footer && ForExport) footer->Enabled = false;
    report = std::move(summary);
  } else if (Kind == rkSongList) {
    auto songs = std::make_unique<TReport_SongList>();
    if (ThxReportBand* footer = songs->Band(rbPageFooter); footer && ForExport) footer->Enabled = false;
    report = std::move(songs);
  }
  // Done once the report is complete, and for exports only.
  if (report && ForExport) report->EnableAutoSizeLabels();
  return report;
}

void TFormZevarinthalMain::Action_PrintReportExecute(ThxReportKind Kind) {
  std::unique_ptr<ThxReport> report;
  try {
    // Only the making is guarded here; an error raised by the preview itself goes on to the
    // caller.
    report = MakeReport(Kind, false);
  } catch (const std::exception& e) {
    ThxMessageDlg::hxMessageDlg(u"Unable to make the report: " + Utf8ToUtf16(e.what()), mtWarning, {mbOK}, 0,
                                mrOk);
    return;
  }
  // The song list goes to the printer setup at once; the schedule reports
  // open in the preview first.
  PreviewReport(*report, Widget(), Kind == rkSongList);
}

void TFormZevarinthalMain::Action_SongActivityReportExecute(bool SaveToFile) {
  TForm_SongActivityReportOptions options(this);
  // Has to be set before ShowModal, since the dialog does the rest of the work, printing or
  // saving, by itself.
  options.FSaveToFile = SaveToFile;
  options.ShowModal();
}

// Returns true only after the file has been written. Both failures it catches are shown to the
// user here, so callers needn't show them again.
bool TFormZevarinthalMain::ExportReport(ThxReportKind Kind, const std::u16string& FileName) {
  std::unique_ptr<ThxReport> report;
  try {
    report = MakeReport(Kind, true);
  } catch (const std::exception& e) {
    ThxMessageDlg::hxMessageDlg(u"Unable to make the report: " + Utf8ToUtf16(e.what()), mtWarning, {mbOK}, 0,
                                mrOk);
    return false;
  }
  // Both conditions are needed: a details report named "plan.csv" is still written as text,
  // because that kind has no CSV form, and a song list named "songs.txt" is text because of its
  // name.
  const bool csv = (ReportFormats(Kind) & kReportExportCSV) != 0 && ReportFileIsCSV(FileName);
  const ThxReportDocument document = report->Prepare(true);
  const std::string bytes =
      csv ? ThxReportCSVFilter::DocumentText(document) : ThxReportTextFilter::DocumentText(document);
  try {
    // Beside the file and renamed over it: a full disk or a folder without
    // rights leaves nothing behind, and an older file stays whole.
    WriteFileAtomically(Utf16ToUtf8(FileName), bytes);
  } catch (const std::exception& e) {
    ThxMessageDlg::hxMessageDlg(u"Unable to save the report to " + FileName + u": " + Utf8ToUtf16(e.what()),
                                mtWarning, {mbOK}, 0, mrOk);
    return false;
  }
  return true;
}

void TFormZevarinthalMain::Action_SaveReportExecute(ThxReportKind Kind) {
  // Indexed by the kind further down, so the rows have to stay in the order of the enumeration's
  // values: details, summary, song list. The keys name the remembered path for each report.
  static const struct {
    const char16_t* Title;
    const char16_t* Key;
  } kReports[] = {{u"Save Schedule Details Report", u"save_schedule_details_report_path"},
                  {u"Save Schedule Summary Report", u"save_schedule_summary_report_path"},
                  {u"Save Song List Report", u"save_song_list_report_path"}};
  std::unique_ptr<IhxReportExportFilter> filter =
      CreateReportExportFilter(kReports[Kind].Title, kReports[Kind].Key, ReportFormats(Kind), this);
  // With no filter there is no file name, so nothing is made or written.
  if (!filter) return;
  // The result isn't needed, as ExportReport has already told the user about a failure it caught.
  ExportReport(Kind, Utf8ToUtf16(filter->FileName()));
}

void TFormZevarinthalMain::UpdateEditActions() {
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  // A focused line edit takes precedence even when it lies inside a selector, so Delete isn't
  // offered for the list's entries while text is being edited in it.
  ThxBaseSelector* selector = edit ? nullptr : FocusedSelector();
  ThxMainActions& a = *FMainActions;
  a[u"Action_Undo"]->setEnabled(edit && edit->isUndoAvailable());
  a[u"Action_Cut"]->setEnabled(edit && !edit->isReadOnly());
  a[u"Action_Paste"]->setEnabled(edit && !edit->isReadOnly());
  a[u"Action_Copy"]->setEnabled(edit != nullptr);
  // Needs a list that permits deleting and at least one selected entry; no line edit enables it.
  a[u"Action_Delete"]->setEnabled(selector && selector->AllowsDelete() && selector->SelectedCount() > 0);
  a[u"Action_SelectAll"]->setEnabled(SelectAllEnabled());
}

// ---- Select All and Hide Bible ----------------------------------------------------------------

bool TFormZevarinthalMain::SelectAllEnabled() {
  // Asks in the same order as Action_SelectAllExecute: Qt line edit, then edit control, then
  // selector. Keep the two in step, or the action would be enabled for something it doesn't
  // handle.
  if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) return true;
  if (dynamic_cast<ThxEdit*>(FocusedControl())) return true;
  ThxBaseSelector* selector = FocusedSelector();
  // A list that takes a single selection has nothing to select all of, so the action is off there.
  return selector && selector->MultiSelect();
}

void TFormZevarinthalMain::Action_SelectAllExecute() {
  // The first match wins, so with the focus in an edit inside a list the text is selected and not
  // the list's entries.
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
    edit->selectAll();
  } else if (auto* edit = dynamic_cast<ThxEdit*>(FocusedControl())) {
    edit->SelectAll();
  } else if (ThxBaseSelector* selector = FocusedSelector()) {
    selector->SelectAll();
  }
}

void TFormZevarinthalMain::Action_InstallBiblesFromDiskExecute() {
  ThxBibleTranslations* bibles = BibleTranslations();
  if (!bibles) return;
  ThxFileDialogRequest request;
  request.Title = u"Install Bible Plugin(s)";
  request.Filter = u"Zevarinthal Bible Plugin (*.zvb)|*.zvb";
  // The dialog opens an existing file, so a question about overwriting would make no sense.
  request.OverwritePrompt = false;
  TzvOptions& options = GlobalOptions();
  try {
    request.InitialDir = options.LoadPath(u"last_bible_path");
  } catch (const std::exception&) {
    // No remembered folder: the dialog starts where it likes.
  }
  ThxFileDialogAnswer answer;
  // Cancelling and an empty name are treated alike: nothing is changed.
  if (!FileDialogs().Open(request, answer) || answer.FileName.empty()) return;
  const std::filesystem::path chosen(answer.FileName);
  std::error_code ec;
  // The form with an error code returns false instead of raising when the path can't be read, and
  // folders are turned away here too.
  if (!std::filesystem::is_regular_file(chosen, ec)) return;
  try {
    // Remembering the folder is only a convenience: if it fails, that is logged and the
    // installation goes on.
    options.SavePath(u"last_bible_path", chosen.parent_path().string());
  } catch (const std::exception& e) {
    LogOnce("main-last-bible-path", std::string("Main window: the Bible folder is not remembered: ") + e.what());
  }
  // Copied in beside as ".tmp" and renamed to ".new": the translation list
  // installs a ".new" file only once it is whole.
  const std::filesystem::path target = std::filesystem::path(bibles->PluginPath()) / chosen.filename();
  // For a chosen "Sample.zvb" the copy is written as "Sample.tmp" in the plugin folder and then
  // becomes "Sample.new". Both names are in the same folder, so the rename doesn't have to copy
  // the data again.
  const std::filesystem::path temporary = std::filesystem::path(target).replace_extension(".tmp");
  // The chosen file is the installed one itself, so there is nothing to do. If the target doesn't
  // exist yet the call gives false and the copy goes ahead.
  if (std::filesystem::equivalent(chosen, target, ec)) return;
  // A failed copy skips the rename, as || stops there. The rename returns nothing, so the comma
  // puts ec after it as the value to test.
  if (!std::filesystem::copy_file(chosen, temporary, std::filesystem::copy_options::overwrite_existing, ec) ||
      (std::filesystem::rename(temporary, std::filesystem::path(target).replace_extension(".new"), ec), ec)) {
    // Clears away a partial copy. The error code keeps a missing file from raising here, and its
    // value isn't used afterwards.
    std::filesystem::remove(temporary, ec);
    ThxMessageDlg::hxMessageDlg(u"Unable to install the Bible " + Utf8ToUtf16(chosen.filename().string()) + u".",
                                mtWarning, {mbOK}, 0, mrOk);
    return;
  }
  // Makes the list look at its folder again, so the new file is taken up now.
  bibles->Refresh();
}

void TFormZevarinthalMain::Action_HideBibleExecute(int Slot) {
  // Only a translation that is installed: a slot past the list or an
  // empty one names none.
  ThxBibleTranslations* bibles = BibleTranslations();
  // Negative slots are turned away before the list is asked; the test of the returned pointer
  // below covers the rest.
  if (!bibles || Slot < 0) return;
  if (ThxBibleTranslationPtr bible = bibles->Items(Slot)) bible->SetVisible(false);
}

}  // namespace zv
