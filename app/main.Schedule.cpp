// The main window's schedule list: the control in its panel, the answers to
// its events (keys, mouse, selection, double click, open and modified
// state, closing a modified schedule, drags and drops, the view size) and
// the drop rule that the schedule list, the slide lists and the strip share.
#include "main.h"

#include "ZV.SlideThumbnailBuilder.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <cctype>

#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.MainServices.h"
#include "ZV.Options.h"
#include "ZV.PresentationsShared.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {

namespace {

constexpr uint16_t kVKReturn = 13;

constexpr ThxPresentationTypes kThemeTypes =
    PresentationTypeBit(ptTheme) | PresentationTypeBit(ptPresentationTheme) |
    PresentationTypeBit(ptSongTheme) | PresentationTypeBit(ptScriptureTheme);

// Video, image, feed and audio: the media a drop may lay over an item (a
// DVD never).
bool IsOverlayMedia(ThxPresentationType Type) {
  return Type == ptVideo || Type == ptImage || Type == ptFeed || Type == ptAudio;
}

ThxPresentationType LowestType(ThxPresentationTypes Types) {
  for (int t = 0; t < kPresentationTypeCount; ++t)
    if (Types & PresentationTypeBit(ThxPresentationType(t))) return ThxPresentationType(t);
  return ptNone;
}

bool CtrlKeyHeld() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); }

// What the views that ask "the schedule list" see of it.
class TScheduleListView : public IzvItemListView {
 public:
  explicit TScheduleListView(ThxScheduleSelector& List) : FList(List) {}
  int SelectedCount() override { return FList.SelectedCount(); }
  int RecordCount() override { return FList.Count(); }
  ThxMediaType SelectedMediaType() override { return mtNone; }
  ThxPresentationType SelectedPresentationType() override {
    return FList.SelectedCount() == 1 ? FList.GetPresentationType(FList.SelectedIndex()) : ptNone;
  }
  void SetRowIDToSelect(int64_t RowID) override { FList.SetNextRowID(RowID); }
  void ReloadData() override { FList.RefreshData(); }
  bool ShowsLibraryOrCollection() override { return false; }
  ThxMediaType ShownMediaType() override { return mtNone; }
  ThxMediaType MediaTypeOfRow(int64_t) override { return mtNone; }
  ThxBaseSelector* AsBaseSelector() override { return &FList; }

 private:
  ThxScheduleSelector& FList;
};

// The list as the settings store keeps it: its zoom, under its name.
class TScheduleZoomSettings : public IzvZoomList {
 public:
  explicit TScheduleZoomSettings(ThxScheduleSelector& List) : FList(List) {}
  std::u16string GetName() const override { return FList.Name(); }
  int32_t GetUserZoom() const override { return FList.UserZoom(); }
  void SetUserZoom(int32_t Zoom) override { FList.SetUserZoom(Zoom); }

 private:
  ThxScheduleSelector& FList;
};

}  // namespace

// ---- The control ------------------------------------------------------------------

void TFormZevarinthalMain::CreateScheduleSelector() {
  Panel_Schedule = new ThxPanel(this);
  Panel_Schedule->SetName(u"Panel_Schedule");
  Panel_Schedule->SetParent(Panel_Main);
  Panel_Schedule->SetBevelOuter(bvNone);
  Panel_Schedule->SetAlign(alLeft);
  Panel_Schedule->SetWidth(360);
  Label_Schedule = new ThxLabel(this);
  Label_Schedule->SetName(u"Label_Schedule");
  Label_Schedule->SetParent(Panel_Schedule);
  Label_Schedule->SetAlign(alTop);
  ScheduleSelector = new ThxScheduleSelector(this);
  ScheduleSelector->SetName(u"ScheduleSelector");
  ScheduleSelector->SetParent(Panel_Schedule);
  ScheduleSelector->SetAlign(alClient);
  ScheduleSelector->SetUpdateHandle(FMsgHandle);
  ScheduleSelector->SetThumbnailBuilderOwner(FSlideThumbnailBuilder.get());
  FScheduleListView = std::make_unique<TScheduleListView>(*ScheduleSelector);

  bool expandOnDrag = true;
  try {
    const ThxPropertyValue* value =
        GlobalOptions().UserSettings()->Field(u"User_Settings", u"ScheduleItemAutoExpandDrag");
    if (value) expandOnDrag = value->AsBoolean();
  } catch (const std::exception& e) {
    LogOnce("main-schedule-settings", std::string("Main window: schedule settings not read: ") + e.what());
  }
  ScheduleSelector->SetAutoExpandOnDragOver(expandOnDrag);

  PopupMenu_ScheduleViews = new QMenu(Widget());
  for (const auto& [caption, tag] : {std::pair{"Large Icons", 100}, std::pair{"Medium Icons", 50},
                                     std::pair{"Small Icons", 0}, std::pair{"Summary View", -1}}) {
    QAction* item = PopupMenu_ScheduleViews->addAction(QString::fromUtf8(caption));
    item->setCheckable(true);
    item->setData(tag);
    QObject::connect(item, &QAction::triggered, PopupMenu_ScheduleViews,
                     [this, tag] { ScheduleViewMenuClick(tag); });
  }
  ScheduleSelector->SetViewPopupMenu(PopupMenu_ScheduleViews);

  ScheduleSelector->OnKeyDown = [this](ThxWinControl*, uint16_t& Key, TShiftState Shift) {
    ScheduleSelectorKeyDown(Key, Shift);
  };
  ScheduleSelector->OnKeyUp = [this](ThxWinControl*, uint16_t& Key, TShiftState Shift) {
    ScheduleSelectorKeyUp(Key, Shift);
  };
  ScheduleSelector->OnMouseUp = [this](ThxControl*, TMouseButton, TShiftState, int, int) {
    ScheduleSelectorMouseUp();
  };
  // Leaving the list releases a held key's lock as its release would.
  ScheduleSelector->OnExit = [this](ThxWinControl*) { FSchedulePreview.Release(); };
  ScheduleSelector->OnSelChange = [this](ThxComponent*) { ScheduleSelectorSelChange(); };
  ScheduleSelector->OnDBLClick = [this](ThxComponent*) { ScheduleSelectorDBLClick(); };
  ScheduleSelector->OnModifiedChange = [this](ThxComponent*) { ScheduleSelectorModifiedChange(); };
  ScheduleSelector->OnActiveChange = [this](ThxComponent*) { ScheduleSelectorActiveChange(); };
  ScheduleSelector->OnFileNameChanged = [this](ThxComponent*) { ScheduleSelectorFileNameChanged(); };
  ScheduleSelector->OnZoomChange = [this](ThxComponent*) { ScheduleSelectorZoomChange(); };
  ScheduleSelector->OnCloseSchedule = [this](ThxScheduleSelector*, bool& CanClose) {
    ScheduleSelectorCloseSchedule(CanClose);
  };
  ScheduleSelector->OnDragOverEx = [this](ThxBaseSelector*, ThxComponent* Source, int, int, int Index, int,
                                          bool& AcceptNew, bool& AcceptOver, bool& AcceptNode) {
    ScheduleSelectorDragOverEx(Source, Index, AcceptNew, AcceptOver, AcceptNode);
  };
  ScheduleSelector->OnDragDrop = [this](ThxBaseSelector*, ThxComponent* Source, int, int) {
    ScheduleSelectorDragDrop(Source);
  };
  RegisterScheduleOpener([this](const std::u16string& FileName) { return OpenScheduleFile(FileName); });
  Label_Schedule->SetCaption(ScheduleCaption());
  UpdateScheduleViewSizerIcon();
  BindScheduleFileActions();
}

void TFormZevarinthalMain::LoadScheduleSelectorSettings() {
  TScheduleZoomSettings settings(*ScheduleSelector);
  try {
    GlobalOptions().LoadScheduleSelectorSettings(settings);
  } catch (const std::exception& e) {
    LogOnce("main-schedule-settings", std::string("Main window: schedule settings not read: ") + e.what());
  }
}

void TFormZevarinthalMain::SaveScheduleSelectorSettings() {
  TScheduleZoomSettings settings(*ScheduleSelector);
  try {
    GlobalOptions().SaveScheduleSelectorSettings(settings);
  } catch (const std::exception& e) {
    LogOnce("main-schedule-settings-save",
            std::string("Main window: schedule settings not saved: ") + e.what());
  }
}

void TFormZevarinthalMain::FreeScheduleSelector() {
  if (!ScheduleSelector) return;
  // Only a window that showed its working area read the settings it would
  // write back.
  if (!FFirstShow) SaveScheduleSelectorSettings();
  RegisterScheduleOpener(nullptr);
  // The list outlives the form's own fields: nothing it reports may reach
  // the form any more.
  for (ThxNotifyEvent* event : {&ScheduleSelector->OnSelChange, &ScheduleSelector->OnDBLClick,
                                &ScheduleSelector->OnModifiedChange, &ScheduleSelector->OnActiveChange,
                                &ScheduleSelector->OnFileNameChanged, &ScheduleSelector->OnZoomChange})
    *event = nullptr;
  ScheduleSelector->OnKeyDown = nullptr;
  ScheduleSelector->OnKeyUp = nullptr;
  ScheduleSelector->OnMouseUp = nullptr;
  ScheduleSelector->OnExit = nullptr;
  ScheduleSelector->OnCloseSchedule = nullptr;
  ScheduleSelector->OnDragOverEx = nullptr;
  ScheduleSelector->OnDragDrop = nullptr;
  ScheduleSelector->SetViewPopupMenu(nullptr);
  FScheduleListView.reset();
}

// ---- The drop rule ----------------------------------------------------------------

void TFormZevarinthalMain::GetDropAcceptance(ThxPresentationType TargetType, bool TargetInteractive,
                                             bool& AcceptNode, bool& AcceptOver, bool& AcceptNew,
                                             ThxMediaUsageType Usage, bool NeedKeyValidation,
                                             bool CanDropNode, bool WantOver, ThxPresentationTypes Carried) {
  AcceptNew = (Carried & kThemeTypes) == 0;
  if (TargetType == ptNone) return;
  const bool allow = !(NeedKeyValidation && !CtrlKeyHeld());
  AcceptNode = CanDropNode && PresentationTypesAccepted(TargetType, Carried, allow);
  if (!WantOver || Carried == 0) return;
  AcceptOver = MediaCanDropOver(LowestType(Carried), TargetType, TargetInteractive, Usage);
}

void TFormZevarinthalMain::GetSlideListDropAcceptance(ThxPresentationType TargetType, bool TargetInteractive,
                                                      bool& AcceptOver, bool& AcceptNew,
                                                      ThxMediaUsageType Usage, bool WantOver,
                                                      ThxPresentationTypes Carried) {
  bool node = AcceptNew, ruleNew = false;
  GetDropAcceptance(TargetType, TargetInteractive, node, AcceptOver, ruleNew, Usage, false, true, WantOver,
                    Carried);
  AcceptNew = node;
}

bool TFormZevarinthalMain::MediaCanDropOver(ThxPresentationType First, ThxPresentationType TargetType,
                                            bool TargetInteractive, ThxMediaUsageType Usage) {
  const bool media = IsOverlayMedia(First) && !(Usage == mutBackground && TargetInteractive) &&
                     !(Usage == mutForeground && !TargetInteractive);
  switch (TargetType) {
    case ptVideo:
    case ptImage:
    case ptFeed:
    case ptAudio:
      return media;
    case ptSong:
      return media || First == ptSongTheme;
    case ptScripture:
      return media || First == ptScriptureTheme;
    case ptPresentation:
      return media || First == ptPresentationTheme;
    default:
      return false;
  }
}

bool TFormZevarinthalMain::ThemeFitsPresentationType(ThxPresentationType TargetType,
                                                     ThxPresentationType ThemeType) {
  if (TargetType != ptSong && TargetType != ptScripture && TargetType != ptPresentation) return false;
  if (IsOverlayMedia(ThemeType)) return true;
  return (ThemeType == ptSongTheme && TargetType == ptSong) ||
         (ThemeType == ptScriptureTheme && TargetType == ptScripture) ||
         (ThemeType == ptPresentationTheme && TargetType == ptPresentation);
}

// ---- Drags and drops --------------------------------------------------------------

void TFormZevarinthalMain::ScheduleSelectorDragOverEx(ThxComponent* Source, int Index, bool& AcceptNew,
                                                      bool& AcceptOver, bool& AcceptNode) {
  AcceptNew = AcceptOver = AcceptNode = false;
  // A shown presentation is only ever added as a new item.
  if (dynamic_cast<ThxPresentationWin*>(Source)) {
    AcceptNew = true;
    return;
  }
  // The library lists, the theme popup and the strip are not held by the
  // form, and the list's own rows need its selected-types query, which the
  // list does not have: every such drag is refused.
  LogOnce("main-schedule-drag",
          "Main window: dragging into the schedule list is only offered from a presentation "
          "view in this build; other sources are refused");
}

void TFormZevarinthalMain::ScheduleSelectorDragDrop(ThxComponent* Source) {
  if (!ScheduleSelector->Active() && !ScheduleSelector->CreateNewSchedule()) return;
  if (dynamic_cast<ThxPresentationWin*>(Source) && ScheduleSelector->DropNew())
    LogOnce("main-schedule-add-presentation",
            "Main window: adding a shown presentation to the schedule is not part of this build; skipped");
  if (ScheduleSelector->CanFocus()) ScheduleSelector->SetFocus();
}

// ---- Keys, mouse and selection ----------------------------------------------------

void TFormZevarinthalMain::ScheduleSelectorKeyDown(uint16_t& Key, TShiftState) {
  if (!KeyHoldsPreview(Key)) return;
  if (Key == kVKReturn) {
    GoLiveSchedule(false);
    Key = 0;
    return;
  }
  FSchedulePreview.Lock();
}

void TFormZevarinthalMain::ScheduleSelectorKeyUp(uint16_t&, TShiftState) {
  FSchedulePreview.Release();
}

void TFormZevarinthalMain::ScheduleSelectorMouseUp() { FSchedulePreview.Release(); }

void TFormZevarinthalMain::ScheduleSelectorSelChange() { SchedulePreviewChanged(); }

void TFormZevarinthalMain::ScheduleSelectorDBLClick() { GoLiveSchedule(false); }

void TFormZevarinthalMain::SchedulePreviewChanged() {
  if (!FSchedulePreview.Begin()) return;
  if (ScheduleSelector && ScheduleSelector->Focused()) {
    const bool hasItems = ScheduleSelector->Count() > 0;
    if (hasItems && FGoLiveContext != glcSchedule) {
      SetGoLiveContext(glcSchedule);
      return;
    }
    if (!hasItems && ContiguousScheduleShown(true) && FGoLiveContext == glcSchedule) {
      SetGoLiveContext(glcResource);
      return;
    }
  }
  FLastSchedulePreview = {ScheduleSelector ? ScheduleSelector->ItemIndex() : 0, FLastSchedulePreview.Count + 1};
  GoLiveSchedule(true);
}

void TFormZevarinthalMain::GoLiveContextChanged() {
  if (FGoLiveContext == glcSchedule)
    GoLiveSchedule(true);
  else if (FGoLiveContext == glcResource)
    GoLiveLibrary(true);
}

// ---- State of the schedule --------------------------------------------------------

void TFormZevarinthalMain::ScheduleSelectorFileNameChanged() {
  Label_Schedule->SetCaption(ScheduleCaption());
}

std::u16string TFormZevarinthalMain::ScheduleCaption() const {
  std::u16string caption = u"Schedule";
  if (!ScheduleSelector) return caption;
  if (!ScheduleSelector->FileName().empty())
    caption += u" - " + Utf8ToUtf16(ExtractFileName(ScheduleSelector->FileName()));
  else if (ScheduleSelector->Active())
    caption += u" - UNTITLED";
  return caption;
}

std::string TFormZevarinthalMain::ScheduleFileName() { return ScheduleSelector ? ScheduleSelector->FileName() : ""; }

void TFormZevarinthalMain::SetSchedulePackFiles(bool Value) {
  if (ScheduleSelector) ScheduleSelector->SetPackFiles(Value);
}

// ---- View size --------------------------------------------------------------------

void TFormZevarinthalMain::UpdateScheduleViewSizerIcon() {
  const int zoom = ScheduleSelector->UserZoom();
  if (zoom == -1)
    FScheduleViewSizerIcon = u"view_details";
  else if (zoom <= 33)
    FScheduleViewSizerIcon = u"view_small";
  else if (zoom > 66)
    FScheduleViewSizerIcon = u"view_large";
  else
    FScheduleViewSizerIcon = u"view_medium";
  for (QAction* item : PopupMenu_ScheduleViews->actions()) item->setChecked(item->data().toInt() == zoom);
}

void TFormZevarinthalMain::ScheduleViewMenuClick(int Tag) {
  ScheduleSelector->SetUserZoom(Tag);
  ScheduleSelector->Invalidate();
}

void TFormZevarinthalMain::ScheduleViewSizerClick() {
  int zoom = 100;
  if (FScheduleViewSizerIcon == u"view_large")
    zoom = 50;
  else if (FScheduleViewSizerIcon == u"view_medium")
    zoom = 0;
  else if (FScheduleViewSizerIcon == u"view_small")
    zoom = -1;
  ScheduleViewMenuClick(zoom);
}

}  // namespace zv
