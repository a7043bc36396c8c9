// The resource preview of the main window: the preview-changed routines of
// the five library lists, each deferred by its own lock while a key is held
// in the list, the view-size icons and menus of the lists, the Scriptures
// tab and the lists' settings saved when the window closes.
#include "main.h"

#include <QAction>
#include <QMenu>

#include "HX.HelperConnection.h"
#include "HX.Strings.h"
#include "Platform.VirtualKeys.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.IconNames.h"
#include "ZV.PresentationsShared.h"
#include "ZV.MainServices.h"
#include "ZV.Options.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"

namespace zv {

// ---- The lock ---------------------------------------------------------------------

void ThxPreviewLock::Release() {
  // The lock opens before FUpdate runs, because the update routine asks Begin again; still locked,
  // Begin would refuse it and mark it pending once more. Without a refused load nothing is owed,
  // so an unmatched Release does nothing further.
  FLocked = false;
  if (!FPending) return;
  FPending = false;
  if (FUpdate) FUpdate();
}

// Tells a preview routine whether it may load now. While the lock is held it only notes that a
// load is owed, so ten refused calls during a held arrow key end in one load at Release. A granted
// call clears the note, as its own load covers it.
bool ThxPreviewLock::Begin() {
  if (FLocked) {
    FPending = true;
    return false;
  }
  FPending = false;
  return true;
}

// False for the modifier keys between VK_SHIFT and VK_MENU and for Delete: ResourceListKeyDown
// then takes no lock, and a selection change made with them is previewed at once.
bool KeyHoldsPreview(uint16_t Key) {
  return !(Key >= platform::VK_SHIFT && Key <= platform::VK_MENU) && Key != platform::VK_DELETE;
}

// A tab number outside 0 to 3 gets the themes' lock, so callers have a valid lock in each case.
ThxPreviewLock& TFormZevarinthalMain::PreviewLock(int Tab) {
  switch (Tab) {
    case 0:
      return FSongPreview;
    case 1:
      return FScripturePreview;
    case 2:
      return FMediaPreview;
    case 3:
      return FPresentationPreview;
    default:
      return FThemePreview;
  }
}

// ---- The five routines ------------------------------------------------------------

void TFormZevarinthalMain::ResourcePreviewChanged(int Tab) {
  // Unlike PreviewLock, an unknown tab is ignored here instead of counting as the themes' tab.
  switch (Tab) {
    case 0:
      SongPreviewChanged();
      break;
    case 1:
      ScripturePreviewChanged();
      break;
    case 2:
      MediaPreviewChanged();
      break;
    case 3:
      PresentationPreviewChanged();
      break;
    case 4:
      ThemePreviewChanged();
      break;
    default:
      break;
  }
}

namespace {

// Rows count from 1, so an index of 0 or less means no selection. The result is then 0, which
// NotifyHelperDataChanged takes as no row.
int64_t SelectedRowOf(ThxBaseSelector* List) {
  if (!List || List->SelectedIndex() <= 0 || !List->DataSource()) return 0;
  return List->DataSource()->GetRowID(List->SelectedIndex());
}

}  // namespace

void TFormZevarinthalMain::SongPreviewChanged() {
  // Tested before Begin, so a list whose kind is not the previewed one leaves no pending load
  // behind in its lock.
  if ((ComponentState() & csDestroying) || PreviewItemResourceType() != rSong) return;
  // Begin stands first in the condition so that a locked call is noted for Release even while
  // there is no preview frame.
  if (!FSongPreview.Begin() || !Frame_ResourcePreview) return;
  Frame_ResourcePreview->LoadSong(SongSelector, FLiveGlobalTheme.get(), GetDefaultTheme(ptSong));
  // The new value is built from the old Loads before it is assigned: a reload of the same row
  // still raises the count, say from 4 to 5, which tells two loads of one row apart.
  FResourcePreviewInfo = {rSong, SelectedRowOf(SongSelector), FResourcePreviewInfo.Loads + 1};
}

void TFormZevarinthalMain::ScripturePreviewChanged() {
  if ((ComponentState() & csDestroying) || PreviewItemResourceType() != rScripture) return;
  if (!FScripturePreview.Begin() || !Frame_ResourcePreview) return;
  if (ThxDataSourceScripture* verses = ScriptureSelector->DataSourceScripture())
    Frame_ResourcePreview->LoadScripture(*verses, ScriptureSelector->SelectedCount() > 0, FLiveGlobalTheme.get(),
                                         GetDefaultTheme(ptScripture));
  FResourcePreviewInfo = {rScripture, SelectedRowOf(ScriptureSelector), FResourcePreviewInfo.Loads + 1};
  // The shown Bible is now the previewed one, so a double-click in the tree goes live at once
  // instead of waiting for a load.
  FScriptureChanged = false;
}

void TFormZevarinthalMain::MediaPreviewChanged() {
  if ((ComponentState() & csDestroying) || PreviewItemResourceType() != rMedia) return;
  if (!FMediaPreview.Begin()) return;
  const int64_t row = SelectedRowOf(MediaSelector);
  // Kind and row are noted before the checks below can return. RefreshFeedPreview compares against
  // them, also for a feed whose load was held back by its open editor.
  FLastPrevResourceType = SelectedItemResourceType();
  FLastPrevResourceRowID = row;
  if (!Frame_ResourcePreview || !MediaSelector->DataSourceFiles() || !MediaSelector->DataSourceFiles()->DB()) return;
  // A live feed open in its editor keeps its device to the editor.
  if (FLastPrevResourceType == rFeed && FFeedEditorOpen) return;
  // The default theme follows the kind of the selected media, so the kind is translated to its
  // presentation type first.
  const ThxPresentationType type = MediaTypeToPresentationType(MediaSelector->SelectedMediaType());
  Frame_ResourcePreview->LoadMedia(*MediaSelector->DataSourceFiles()->DB(), row, FLiveGlobalTheme.get(),
                                   GetDefaultTheme(type));
  FResourcePreviewInfo = {rMedia, row, FResourcePreviewInfo.Loads + 1};
}

// A feed that reported a change, or whose editor closed without a save,
// is shown anew, but only while the list still has the previewed feed
// selected and no editor holds its device.
void TFormZevarinthalMain::RefreshFeedPreview() {
  if (SelectedItemResourceType() != rFeed || FLastPrevResourceType != rFeed || FFeedEditorOpen) return;
  if (!MediaSelector || !MediaSelector->DataSourceFiles()) return;
  if (SelectedRowOf(MediaSelector) != FLastPrevResourceRowID) return;
  FLastPrevHash.clear();
  // Going through the usual routine keeps its checks and the lock: with a key held in the list the
  // refresh waits for the release too.
  MediaPreviewChanged();
}

void TFormZevarinthalMain::PresentationPreviewChanged() {
  if ((ComponentState() & csDestroying) || PreviewItemResourceType() != rPresentation) return;
  if (!FPresentationPreview.Begin() || !Frame_ResourcePreview) return;
  const int64_t row = SelectedRowOf(PresentationSelector);
  Frame_ResourcePreview->LoadPresentationFromSelector(PresentationSelector, FLiveGlobalTheme.get(),
                                                      GetDefaultTheme(ptPresentation));
  FResourcePreviewInfo = {rPresentation, row, FResourcePreviewInfo.Loads + 1};
  // Sent after the load, with the row read before it, so the notice names the same row as
  // FResourcePreviewInfo.
  NotifyHelperDataChanged(ptPresentation, row);
}

void TFormZevarinthalMain::ThemePreviewChanged() {
  // A theme is previewed by itself only on its own tab and in the resource preview mode; otherwise
  // the frame keeps what it shows.
  if (ResourceTab() != 4 || InterfaceMode() != imResourcePreview) return;
  if (!FThemePreview.Begin() || !Frame_ResourcePreview) return;
  const int64_t row = SelectedRowOf(ThemeSelector);
  Frame_ResourcePreview->LoadThemeFromSelector(ThemeSelector);
  FResourcePreviewInfo = {rTheme, row, FResourcePreviewInfo.Loads + 1};
  NotifyHelperDataChanged(ptTheme, row);
  UpdateThemeItemMenu();
}

void TFormZevarinthalMain::NotifyHelperDataChanged(ThxPresentationType Type, int64_t RowID) {
  TzvProfile* profile = FileMgr().ActiveProfile();
  if (!profile || RowID == 0) return;
  GetHelperConnection().DataChanged(Utf8ToUtf16(profile->CurrentProfile()), int32_t(Type), RowID);
}

// ---- View sizes -------------------------------------------------------------------

std::u16string ListViewSizerIcon(int Zoom) {
  // The two negative values are modes, not sizes, and must be tested before the ranges, since they
  // would also pass the test for 20 or less. Of the sizes, 1 gives icon 3, 33 gives icon 2, 66
  // gives icon 1 and 100 gives icon 0.
  if (Zoom == -1) return GetViewIconName(4);
  if (Zoom == -2) return GetViewIconName(5);
  if (Zoom <= 20) return GetViewIconName(3);
  if (Zoom <= 45) return GetViewIconName(2);
  if (Zoom > 80) return GetViewIconName(0);
  return GetViewIconName(1);
}

// Has no list or details mode: 25 gives icon 2, 26 to 75 icon 1, and 76 upwards icon 0.
std::u16string OnlineViewSizerIcon(int Zoom) {
  if (Zoom <= 25) return GetViewIconName(2);
  if (Zoom > 75) return GetViewIconName(0);
  return GetViewIconName(1);
}

// The shown icon decides the next step of the view-size button: 66, 33, 1, then -1 and -2. Any
// other name, an empty one included, starts again at 100.
int NextListZoom(const std::u16string& Icon) {
  if (Icon == u"view_large") return 66;
  if (Icon == u"view_medium") return 33;
  if (Icon == u"view_small") return 1;
  if (Icon == u"view_list") return -1;
  if (Icon == u"view_details") return -2;
  return 100;
}

namespace {

// Lists without a zoom of their own, and a null list, report 0.
int ListZoom(ThxBaseSelector* List) {
  if (auto* media = dynamic_cast<ThxFileSelector*>(List)) return media->UserZoom();
  if (auto* presentations = dynamic_cast<ThxPresentationSelector*>(List)) return presentations->UserZoom();
  return 0;
}

void SetListZoom(ThxBaseSelector* List, int Zoom) {
  if (auto* media = dynamic_cast<ThxFileSelector*>(List))
    media->SetUserZoom(Zoom);
  else if (auto* presentations = dynamic_cast<ThxPresentationSelector*>(List))
    presentations->SetUserZoom(Zoom);
}

}  // namespace

std::u16string TFormZevarinthalMain::ResourceViewSizerIcon(int Tab) const {
  return Tab >= 0 && Tab < int(FTabs.size()) ? FTabs[Tab]->ViewSizerIcon : std::u16string();
}

void TFormZevarinthalMain::UpdateResourceViewSizerIcon(int Tab) {
  ThxSpeedButton* sizer = ResourceViewSizer(Tab);
  if (!sizer || Tab == 0) return;
  // Holds the zoom, or 1 and 0 for word wrap on the Scriptures tab. The menu entries carry the
  // same numbers as their data, so one comparison below checks the right entry on each tab.
  int checked = 0;
  std::u16string icon;
  if (Tab == 1) {
    checked = ScriptureSelector->WordWrap() ? 1 : 0;
    icon = GetViewIconName(checked ? 5 : 4);
  } else {
    checked = ListZoom(ResourceSelector(Tab));
    icon = ListViewSizerIcon(checked);
  }
  FTabs[Tab]->ViewSizerIcon = icon;
  if (QMenu* menu = ResourceViewsMenu(Tab))
    for (QAction* item : menu->actions()) item->setChecked(item->data().toInt() == checked);
}

void TFormZevarinthalMain::ResourceViewMenuClick(int Tab, int Zoom) {
  if (Tab == 1) {
    ScriptureSelector->SetWordWrap(Zoom == 1);
  } else if (ThxBaseSelector* list = ResourceSelector(Tab)) {
    SetListZoom(list, Zoom);
    list->Invalidate();
  }
  // Reads the state back from the list instead of using Zoom, so icon and check marks show what
  // the list really took.
  UpdateResourceViewSizerIcon(Tab);
}

void TFormZevarinthalMain::ResourceViewSizerClick(int Tab) {
  // The stored icon serves as the button's state. Scriptures toggle between two states, and tab 0
  // has no sizes to step through.
  const std::u16string icon = ResourceViewSizerIcon(Tab);
  if (Tab == 1)
    ResourceViewMenuClick(1, icon == u"view_details" ? 1 : 0);
  else if (Tab > 1)
    ResourceViewMenuClick(Tab, NextListZoom(icon));
}

// ---- Scriptures tab and settings --------------------------------------------------

void TFormZevarinthalMain::UpdateScripturesTab() {
  // A missing setting or a failed read leaves the tab enabled.
  bool enabled = true;
  try {
    if (const ThxPropertyValue* value = GlobalOptions().UserSettings()->Field(u"User_Settings", u"Scriptures_Enabled"))
      enabled = value->AsBoolean();
  } catch (const std::exception& e) {
    LogOnce("main-scriptures-tab", std::string("Main window: the Scriptures tab setting was not read: ") + e.what());
  }
  if (!ImageButton_Scriptures || ImageButton_Scriptures->Visible() == enabled) return;
  if (enabled) {
    // Placed 5 pixels right of the Songs button before it is shown: with Songs at 0 and 110 wide
    // it goes to 115. The position decides its place when the bar is realigned.
    ImageButton_Scriptures->SetLeft(ImageButton_Songs->Left() + ImageButton_Songs->Width() + 5);
  } else if (ResourceTab() == 1) {
    // The tab about to be hidden is the open one, so Songs is selected first; otherwise its page
    // would stay open without a button.
    ImageButton_Songs->SetSelected(true);
  }
  ImageButton_Scriptures->SetVisible(enabled);
  ToolBar_ResourceTabs->Realign();
}

void TFormZevarinthalMain::SaveResourceSettings() {
  for (int tab = 0; tab < kResourceTabs; ++tab)
    if (ThxBaseSelector* list = ResourceSelector(tab)) {
      // Caught for each list, so one that cannot save does not keep the others or the recent
      // schedules from being saved.
      try {
        list->SaveSettings(nullptr);
      } catch (const std::exception& e) {
        LogOnce("main-list-settings-save", std::string("Main window: list settings not saved: ") + e.what());
      }
    }
  SaveRecentSchedules();
}

}  // namespace zv
