// The main window's schedule list: the control in its panel, the answers to
// its events (keys, mouse, selection, double click, drags and drops, the
// view size), the drop rule that the schedule list, the strip, the slide
// lists and the ledgers share with each drag source's arguments, the
// strip's and the ledgers' drag handlers, the ledgers' own events and the
// theme dropped on the resource preview. Opening, saving and closing are
// in main.ScheduleFile.cpp.
#include "main.h"

#include "ZV.SlideThumbnailBuilder.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cctype>

#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.MainServices.h"
#include "ZV.Options.h"
#include "ZV.PresentationsShared.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.SlideGutter.VCL.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "ZVframe.SizerCheckButton.VCL.h"
#include "ZVframe.SlideViewSizer.VCL.h"

namespace zv {

namespace {

constexpr uint16_t kVKReturn = 13;

// The drop rule ands a drag's carried set with this mask, so a mixed selection holding a single
// theme already counts as a theme drag and cannot become a new item.
constexpr ThxPresentationTypes kThemeTypes =
    PresentationTypeBit(ptTheme) | PresentationTypeBit(ptPresentationTheme) |
    PresentationTypeBit(ptSongTheme) | PresentationTypeBit(ptScriptureTheme);

// Video, image, feed and audio: the media a drop may lay over an item (a
// DVD never).
bool IsOverlayMedia(ThxPresentationType Type) {
  return Type == ptVideo || Type == ptImage || Type == ptFeed || Type == ptAudio;
}

// Lets one type stand for a whole carried set: the one with the lowest enum value, so the enum's
// order decides in a mixed set. An empty set gives ptNone, which MediaCanDropOver refuses for each
// target.
ThxPresentationType LowestType(ThxPresentationTypes Types) {
  for (int t = 0; t < kPresentationTypeCount; ++t)
    if (Types & PresentationTypeBit(ThxPresentationType(t))) return ThxPresentationType(t);
  return ptNone;
}

// Asks the system for the keys as they are at this moment. The modifiers Qt remembers from its
// last input event can be out of date while a drag is running.
bool CtrlKeyHeld() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); }

// What the views that ask "the schedule list" see of it.
class TScheduleListView : public IzvItemListView {
 public:
  // Keeps a plain reference, so the list must live longer than this view; FreeScheduleSelector
  // drops the view for that reason.
  explicit TScheduleListView(ThxScheduleSelector& List) : FList(List) {}
  int SelectedCount() override { return FList.SelectedCount(); }
  int RecordCount() override { return FList.Count(); }
  ThxMediaType SelectedMediaType() override { return mtNone; }
  ThxPresentationType SelectedPresentationType() override {
    // With no item or several items selected there is no single type to report, so the answer is
    // ptNone, the same as for nothing.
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
  // The header: the title, and the view-size button on its right, as high
  // as the title line alone was (the rows keep their places).
  Panel_ScheduleHeader = new ThxPanel(this);
  Panel_ScheduleHeader->SetName(u"Panel_ScheduleHeader");
  Panel_ScheduleHeader->SetParent(Panel_Schedule);
  Panel_ScheduleHeader->SetBevelOuter(bvNone);
  Panel_ScheduleHeader->SetAlign(alTop);
  Panel_ScheduleHeader->SetHeight(17);
  ToolButton_ScheduleSelectorViewSizer = new ThxSpeedButton(this);
  ToolButton_ScheduleSelectorViewSizer->SetName(u"ToolButton_ScheduleSelectorViewSizer");
  ToolButton_ScheduleSelectorViewSizer->SetParent(Panel_ScheduleHeader);
  ToolButton_ScheduleSelectorViewSizer->SetAlign(alRight);
  ToolButton_ScheduleSelectorViewSizer->SetWidth(40);
  // The button has two halves with separate handlers: a click on its face steps to the next view
  // size, while its arrow opens the sizer popup.
  ToolButton_ScheduleSelectorViewSizer->SetStyle(bsDropDown);
  ToolButton_ScheduleSelectorViewSizer->Icon().SetImageCollectionName(u"svg_buttons_small");
  ToolButton_ScheduleSelectorViewSizer->OnClick = [this](ThxComponent*) { ScheduleViewSizerClick(); };
  ToolButton_ScheduleSelectorViewSizer->OnDropDown = [this](ThxComponent*) { ScheduleViewSizerDropDown(); };
  Label_Schedule = new ThxLabel(this);
  Label_Schedule->SetName(u"Label_Schedule");
  Label_Schedule->SetParent(Panel_ScheduleHeader);
  Label_Schedule->SetAlign(alClient);
  ScheduleSelector = new ThxScheduleSelector(this);
  ScheduleSelector->SetName(u"ScheduleSelector");
  ScheduleSelector->SetParent(Panel_Schedule);
  ScheduleSelector->SetAlign(alClient);
  // Its items are dragged to move them, onto the strip and the ledgers.
  ScheduleSelector->SetCanDrag(true);
  // The handle and the builder are passed as they stand now, the builder as a plain pointer. Both
  // members have to be set up before this method runs; one assigned later would not reach the list
  // through these calls.
  ScheduleSelector->SetUpdateHandle(FMsgHandle);
  ScheduleSelector->SetThumbnailBuilderOwner(FSlideThumbnailBuilder.get());
  FScheduleListView = std::make_unique<TScheduleListView>(*ScheduleSelector);

  // A missing setting and a failed read both leave this default standing, so items expand under a
  // drag unless the stored value says otherwise.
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
  // Each tag is the zoom itself, with -1 for the summary view. ScheduleViewMenuClick hands it to
  // the list unchanged, and UpdateScheduleViewSizerIcon finds the item to check by comparing it
  // with the current zoom, so a new entry needs nothing but a caption and its zoom.
  for (const auto& [caption, tag] : {std::pair{"Large Icons", 100}, std::pair{"Medium Icons", 50},
                                     std::pair{"Small Icons", 0}, std::pair{"Summary View", -1}}) {
    QAction* item = PopupMenu_ScheduleViews->addAction(QString::fromUtf8(caption));
    item->setCheckable(true);
    item->setData(tag);
    // The menu is the connection's context object and also owns its actions, so the connections
    // end with the menu.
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
  // The three answers go back through references in the order new, over, node. GetDropAcceptance
  // takes them in the reverse order, and since all are plain bools a mix-up would compile.
  ScheduleSelector->OnDragOverEx = [this](ThxBaseSelector*, ThxComponent* Source, int, int, int Index, int,
                                          bool& AcceptNew, bool& AcceptOver, bool& AcceptNode) {
    ScheduleSelectorDragOverEx(Source, Index, AcceptNew, AcceptOver, AcceptNode);
  };
  ScheduleSelector->OnDragDrop = [this](ThxBaseSelector*, ThxComponent* Source, int, int) {
    ScheduleSelectorDragDrop(Source);
  };
  // Files from the desktop travel as a URI list (handed over as paths).
  ScheduleSelector->OnOleDragEnter = [this](ThxBaseSelector*, IhxDataObject& Data, int32_t, const TPoint&,
                                            int32_t& Effect, bool& AllowDrop) {
    // A null list stops at the first test. Passing false makes ScheduleSelectorFileDrop only judge
    // the files, so nothing is opened or added while the drag is still moving.
    std::unique_ptr<std::vector<std::u16string>> uris = Data.GetAsStringList(DataTypeShellIDList);
    AllowDrop = uris && ScheduleSelectorFileDrop(*uris, false);
    Effect = AllowDrop ? DropEffectCopy : DropEffectNone;
    return 1;
  };
  // The files were judged when the drag entered, so each move just repeats the copy effect and
  // does not look at the data again.
  ScheduleSelector->OnOleDragOver = [](ThxBaseSelector*, int32_t, const TPoint&, int32_t& Effect) {
    Effect = DropEffectCopy;
    return 1;
  };
  ScheduleSelector->OnOleDragDrop = [this](ThxBaseSelector*, IhxDataObject& Data, int32_t, const TPoint&,
                                           int32_t& Effect) {
    // The files as the drag's enter listed them: the source may hand over
    // nothing more once its button is released.
    std::unique_ptr<std::vector<std::u16string>> uris = Data.GetAsStringList(DataTypeShellIDList);
    const std::vector<std::u16string> files =
        uris && !uris->empty() ? *uris : ScheduleSelector->CurDragDropFileList();
    const bool dropped = ScheduleSelectorFileDrop(files, true);
    Effect = dropped ? DropEffectCopy : DropEffectNone;
    return dropped ? 1 : 0;
  };
  // The list's window serves the desktop's drops from the start, before a
  // schedule was opened or made.
  ScheduleSelector->HandleNeeded();
  // The opener captures this form, so the registration must be undone before the form goes;
  // FreeScheduleSelector does so by registering null.
  RegisterScheduleOpener([this](const std::u16string& FileName) { return OpenScheduleFile(FileName); });
  Label_Schedule->SetCaption(ScheduleCaption());
  // Has to come after the menu, the list and the button are made: it uses the first two without a
  // null check.
  UpdateScheduleViewSizerIcon();
  BindScheduleFileActions();
}

void TFormZevarinthalMain::LoadScheduleSelectorSettings() {
  TScheduleZoomSettings settings(*ScheduleSelector);
  // A store that cannot be read or written must not stop the window from opening or closing, so
  // failures here and in the save end in the log.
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
  // Makes the call harmless for a form that never created its list; the lines below use the list
  // without a further check.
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
  // These events have signatures of their own and cannot join the loop above. Loop and lines
  // together mirror the handlers bound in CreateScheduleSelector: one added there must be cleared
  // here too, or the list could call into a form that is being destroyed.
  ScheduleSelector->OnKeyDown = nullptr;
  ScheduleSelector->OnKeyUp = nullptr;
  ScheduleSelector->OnMouseUp = nullptr;
  ScheduleSelector->OnExit = nullptr;
  ScheduleSelector->OnCloseSchedule = nullptr;
  ScheduleSelector->OnDragOverEx = nullptr;
  ScheduleSelector->OnDragDrop = nullptr;
  ScheduleSelector->OnOleDragEnter = nullptr;
  ScheduleSelector->OnOleDragOver = nullptr;
  ScheduleSelector->OnOleDragDrop = nullptr;
  // The menu is a Qt child of the form's widget and is deleted with it, so the list must not keep
  // the pointer.
  ScheduleSelector->SetViewPopupMenu(nullptr);
  FScheduleListView.reset();
}

// ---- The drop rule ----------------------------------------------------------------

void TFormZevarinthalMain::GetDropAcceptance(ThxPresentationType TargetType, bool TargetInteractive,
                                             bool& AcceptNode, bool& AcceptOver, bool& AcceptNew,
                                             ThxMediaUsageType Usage, bool NeedKeyValidation,
                                             bool CanDropNode, bool WantOver, ThxPresentationTypes Carried) {
  // Reads the Ctrl key at the time of the call. The overload below takes its state as an argument
  // instead, so that its answer does not depend on the keyboard.
  GetDropAcceptance(TargetType, TargetInteractive, AcceptNode, AcceptOver, AcceptNew, Usage, NeedKeyValidation,
                    CanDropNode, WantOver, Carried, CtrlKeyHeld());
}

void TFormZevarinthalMain::GetDropAcceptance(ThxPresentationType TargetType, bool TargetInteractive,
                                             bool& AcceptNode, bool& AcceptOver, bool& AcceptNew,
                                             ThxMediaUsageType Usage, bool NeedKeyValidation, bool CanDropNode,
                                             bool WantOver, ThxPresentationTypes Carried, bool CtrlHeld) {
  // The flags are in and out. This one is written on each call, but the returns below leave
  // AcceptNode, AcceptOver or both as the caller passed them, so a caller must start them at the
  // answer it wants for "not decided". An empty carried set holds no theme and therefore still
  // accepts a new item.
  AcceptNew = (Carried & kThemeTypes) == 0;
  if (TargetType == ptNone) return;
  // False only when the source asks for key validation and Ctrl is up. A song drag, which asks for
  // it, gives false without Ctrl and true with it; a media drag does not ask and gives true either
  // way.
  const bool allow = !(NeedKeyValidation && !CtrlHeld);
  AcceptNode = CanDropNode && PresentationTypesAccepted(TargetType, Carried, allow);
  // Without this return an empty set would go on as ptNone, and a source that does not want to be
  // laid over an item would still get an answer.
  if (!WantOver || Carried == 0) return;
  AcceptOver = MediaCanDropOver(LowestType(Carried), TargetType, TargetInteractive, Usage);
}

void TFormZevarinthalMain::GetSlideListDropAcceptance(ThxPresentationType TargetType, bool TargetInteractive,
                                                      bool& AcceptOver, bool& AcceptNew,
                                                      ThxMediaUsageType Usage, bool WantOver,
                                                      ThxPresentationTypes Carried) {
  // The slide lists have no separate node answer: what the rule finds for the node becomes their
  // new acceptance, and the rule's own new answer is thrown away. Starting node from AcceptNew
  // keeps the caller's value when the target is ptNone, since the rule then returns before writing
  // it.
  bool node = AcceptNew, ruleNew = false;
  GetDropAcceptance(TargetType, TargetInteractive, node, AcceptOver, ruleNew, Usage, false, true, WantOver,
                    Carried);
  AcceptNew = node;
}

namespace {

// The rule's arguments for one source: usage, key validation, node,
// over, carried types.
struct TDropArgs {
  // DropArgsOf fills this by position. Swapping two of the three flags would still compile and
  // would quietly change the drop rules, so the order here and in its braces must stay the same.
  ThxMediaUsageType Usage;
  bool NeedKeyValidation, CanDropNode, WantOver;
  ThxPresentationTypes Carried;
};

// The arguments each list passes; false for a source the target does not
// take through the rule.
bool DropArgsOf(const ThxDropSource& Source, ThxDropTarget Target, TDropArgs& Args) {
  switch (Source.Kind) {
    case dskMedia:
      // Media can be laid over an item only when exactly one is selected; with two selected they
      // can still go in as new items or nodes, but the over answer is left alone.
      Args = {Source.Usage, false, true, Source.OneSelected, Source.Types};
      return true;
    case dskSong:
      // The carried type is fixed by the kind of source. DropSourceOf sets just the kind for songs
      // and scriptures, so Source.Types must not be used in these two cases.
      Args = {mutAutomatic, true, true, false, PresentationTypeBit(ptSong)};
      return true;
    case dskScripture:
      Args = {mutAutomatic, true, true, false, PresentationTypeBit(ptScripture)};
      return true;
    case dskPresentation:
      Args = {mutAutomatic, true, true, false, Source.Types};
      return true;
    case dskTheme:
      // With the node flag off, a theme on the schedule or the strip can only be laid over an
      // item, and only a single one. The slide lists and ledgers put their own node flag in place
      // of this one, so there a theme may also be accepted as new.
      Args = {mutAutomatic, false, false, Source.OneSelected, Source.Types};
      return true;
    case dskSchedule:
      // Schedule rows go through the rule for the schedule alone, and the strip's slides for the
      // strip alone. Their node and key flags depend on the selection and the target, so they are
      // taken from the source, where GetSelectedTypes worked them out.
      if (Target != dtSchedule) return false;
      Args = {mutAutomatic, Source.NeedKeyValidation, Source.CanDropNode, false, Source.Types};
      return true;
    case dskStrip:
      if (Target != dtStrip) return false;
      Args = {mutAutomatic, Source.NeedKeyValidation, Source.CanDropNode, false, Source.Types};
      return true;
    default:
      return false;
  }
}

}  // namespace

ThxDropAnswer TFormZevarinthalMain::DropAcceptance(const ThxDropSource& Source, ThxDropTarget Target,
                                                   ThxPresentationType TargetType, bool TargetInteractive,
                                                   bool CtrlHeld) {
  // Every return below hands this back, so whatever a branch does not set keeps the default of
  // ThxDropAnswer.
  ThxDropAnswer answer;
  // A shown presentation is only ever added as a new item; a display
  // control that shows none (its empty black screen) has nothing to add. A ledger's own rows move
  // within it.
  if (Source.Kind == dskDisplay) {
    answer.New = Source.HasPresentation;
    return answer;
  }
  if (Source.Kind == dskLedger) {
    answer.New = Target == dtLedger;
    return answer;
  }
  TDropArgs args{};
  if (!DropArgsOf(Source, Target, args)) return answer;
  if (Target == dtSlideList || Target == dtLedger) {
    // The slide lists' rule: the node answer is their new acceptance.
    bool ruleNew = false;
    // The first flag of the rule is the node, and answer.New is passed in its place on purpose.
    // Key validation is off and the node is allowed whatever the source's own arguments say, so a
    // song needs no Ctrl here although it does on the schedule.
    GetDropAcceptance(TargetType, TargetInteractive, answer.New, answer.Over, ruleNew, args.Usage, false, true,
                      args.WantOver, args.Carried, CtrlHeld);
    return answer;
  }
  GetDropAcceptance(TargetType, TargetInteractive, answer.Node, answer.Over, answer.New, args.Usage,
                    args.NeedKeyValidation, args.CanDropNode, args.WantOver, args.Carried, CtrlHeld);
  return answer;
}

bool TFormZevarinthalMain::MediaCanDropOver(ThxPresentationType First, ThxPresentationType TargetType,
                                            bool TargetInteractive, ThxMediaUsageType Usage) {
  // Usage must suit the target: background media is refused by an interactive target and
  // foreground media by one that is not, while automatic usage passes both tests. An image used as
  // background on an interactive song gives !(true && true), so it is refused; with automatic
  // usage the same image is accepted.
  const bool media = IsOverlayMedia(First) && !(Usage == mutBackground && TargetInteractive) &&
                     !(Usage == mutForeground && !TargetInteractive);
  // Media items take other media but no theme. Songs, scriptures and presentations take media and
  // the theme of their own kind; a plain ptTheme matches none of the cases, and any other target
  // refuses everything.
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
  // Looser than MediaCanDropOver, as neither usage nor interactivity counts here: any overlay
  // media fits a song, a scripture or a presentation. A true theme must be of the target's own
  // kind, so a song theme fits a song and not a scripture.
  if (TargetType != ptSong && TargetType != ptScripture && TargetType != ptPresentation) return false;
  if (IsOverlayMedia(ThemeType)) return true;
  return (ThemeType == ptSongTheme && TargetType == ptSong) ||
         (ThemeType == ptScriptureTheme && TargetType == ptScripture) ||
         (ThemeType == ptPresentationTheme && TargetType == ptPresentation);
}

// ---- Drags and drops --------------------------------------------------------------

namespace {

// The editor and its gutter paint nothing while a drop changes the text;
// both are repainted once at the end.
class TOutlinePaintLock {
 public:
  // A ledger without a gutter, or a control that has no widget yet, is passed over.
  explicit TOutlinePaintLock(ThxOutlineEdit& Edit) {
    for (ThxWinControl* control : {static_cast<ThxWinControl*>(&Edit), static_cast<ThxWinControl*>(Edit.Gutter())})
      if (QWidget* widget = control ? control->Widget() : nullptr)
        if (widget->updatesEnabled()) {
          // Only a widget that was still painting is stopped and remembered. One already switched
          // off by somebody else stays off when this lock ends, which also lets locks nest.
          widget->setUpdatesEnabled(false);
          FHeld.emplace_back(widget);
        }
  }
  ~TOutlinePaintLock() {
    for (const QPointer<QWidget>& widget : FHeld)
      if (widget) {
        widget->setUpdatesEnabled(true);
        widget->update();
      }
  }

 private:
  // Guarded pointers, because the drop may destroy a widget while the lock is held; such an entry
  // turns null and the destructor skips it.
  std::vector<QPointer<QWidget>> FHeld;
};

// Repeated types fall together into one bit, and an empty list gives 0, which the drop rule reads
// as "nothing to lay over".
ThxPresentationTypes TypeBits(const std::vector<ThxPresentationType>& Types) {
  ThxPresentationTypes bits = 0;
  for (ThxPresentationType t : Types) bits |= PresentationTypeBit(t);
  return bits;
}

}  // namespace

// Turns the dragged component into the plain facts the drop rule needs. DstPresRowID, the item
// under the mouse, matters only for the schedule's own rows. A null source, or one that matches no
// branch, comes back as a default ThxDropSource.
ThxDropSource TFormZevarinthalMain::DropSourceOf(ThxComponent* Source, int64_t DstPresRowID) {
  ThxDropSource source;
  if (!Source) return source;
  // Displays are recognised by their class. The sources below are the form's own controls and are
  // recognised by address, so another selector of the same class does not match.
  if (auto* display = dynamic_cast<ThxPresentationWin*>(Source)) {
    source.Kind = dskDisplay;
    if (ThxPaintedShowController* controller = display->ShowController()) {
      // The output's threads work on the shown presentation, so both fetching it and testing it
      // stay inside the lock.
      ThxScopedModelLock<ThxShowController> lock(controller);
      source.HasPresentation = !IsEmptyBlackPresentation(controller->GetCurrentPresentation());
    }
  } else if (Source == MediaSelector && MediaSelector) {
    // Filled by position: kind, usage, whether exactly one is selected, types. The fields after
    // these keep their defaults.
    source = {dskMedia, MediaSelector->DragUsageType(), MediaSelector->SelectedCount() == 1,
              TypeBits(MediaSelector->SelectedTypes())};
  } else if (Source == SongSelector && SongSelector) {
    source.Kind = dskSong;
  } else if (Source == ScriptureSelector && ScriptureSelector) {
    source.Kind = dskScripture;
  } else if (Source == PresentationSelector && PresentationSelector) {
    source = {dskPresentation, mutAutomatic, PresentationSelector->SelectedCount() == 1,
              TypeBits(PresentationSelector->SelectedTypes())};
  } else if ((Source == ThemeSelector && ThemeSelector) || (Source == FPopupThemeSelector && FPopupThemeSelector)) {
    // The cast rests on the address test just made: both theme selectors are presentation
    // selectors, so one branch serves the docked list and the popup.
    auto* themes = static_cast<ThxPresentationSelector*>(Source);
    source = {dskTheme, mutAutomatic, themes->SelectedCount() == 1, TypeBits(themes->SelectedTypes())};
  } else if (Source == ScheduleSelector && ScheduleSelector) {
    source.Kind = dskSchedule;
    // One call gives three results: the types are returned, and the node and key flags are written
    // through references. They are worked out against the target item, so they have to be asked
    // for again when the mouse moves to another one.
    source.Types = ScheduleSelector->GetSelectedTypes(DstPresRowID, source.CanDropNode, source.NeedKeyValidation);
  }
  return source;
}

void TFormZevarinthalMain::ScheduleSelectorDragOverEx(ThxComponent* Source, int Index, bool& AcceptNew,
                                                      bool& AcceptOver, bool& AcceptNode) {
  // These starting values describe a target that is no item. With ptNone the rule decides only the
  // new answer, so over an empty schedule a song can be added, while a theme gets no acceptance at
  // all.
  ThxPresentationType type = ptNone;
  bool interactive = true;
  int64_t presRowID = 0, slideRowID = 0;
  const ThxDataSourceSchedule* rows = ScheduleSelector->DataSourceSchedule();
  if (rows && rows->Active() && ScheduleSelector->Count() > 0 &&
      !ScheduleSelector->GetScheduleInfo(Index, type, presRowID, slideRowID, interactive)) {
    // A failed lookup may have written some of its outputs, so they go back to "no item" before
    // the rule sees them.
    type = ptNone;
    interactive = true;
    presRowID = 0;
  }
  const ThxDropAnswer answer =
      DropAcceptance(DropSourceOf(Source, presRowID), dtSchedule, type, interactive, CtrlKeyHeld());
  AcceptNew = answer.New;
  AcceptOver = answer.Over;
  AcceptNode = answer.Node;
}

void TFormZevarinthalMain::ScheduleSelectorDragDrop(ThxComponent* Source) {
  // A drop on a window without a schedule starts a new one first. If none is made, the drop ends
  // here with nothing added.
  if (!ScheduleSelector->Active() && !ScheduleSelector->CreateNewSchedule()) return;
  // Where and how the drop lands comes from what the list recorded during the drag. The position
  // is read after a new schedule may have been made and before anything is added.
  const int index = ScheduleSelector->DragIndex();
  const bool newOrNode = ScheduleSelector->DropNew() || ScheduleSelector->DropNode();
  if (auto* display = dynamic_cast<ThxPresentationWin*>(Source)) {
    // The shown presentation is read under its controller's lock: the
    // output's threads work on it.
    if (ThxPaintedShowController* controller = display->ShowController(); controller && ScheduleSelector->DropNew()) {
      ThxScopedModelLock<ThxShowController> lock(controller);
      if (ThxPresentation* shown = controller->GetCurrentPresentation(); !IsEmptyBlackPresentation(shown))
        ScheduleSelector->AddPresentation(shown, index);
    }
  } else if (Source == ScheduleSelector) {
    // The schedule's own rows are moved and not copied, and any of the three drop modes will do.
    if (newOrNode || ScheduleSelector->DropOver()) ScheduleSelector->MoveSelectedItems(index);
  } else if (Source == MediaSelector) {
    // Media is handed on in every drop mode. The library lists below need new or node, and themes
    // need over, in step with what the drag-over accepted for them.
    AddListToSchedule(Source, index);
  } else if (Source == SongSelector || Source == ScriptureSelector || Source == PresentationSelector) {
    if (newOrNode) AddListToSchedule(Source, index);
  } else if (Source == ThemeSelector || (FPopupThemeSelector && Source == FPopupThemeSelector)) {
    // The theme goes to the item under the mouse.
    if (ScheduleSelector->DropOver()) AddListToSchedule(Source, index);
  }
  // SchedulePreviewChanged switches the go-live context to the schedule only while the list has
  // the focus, so taking it here makes later selection changes count.
  if (ScheduleSelector->CanFocus()) ScheduleSelector->SetFocus();
}

// Serves both halves of a desktop drag. With Drop false it says whether the files would be taken
// and changes nothing; with Drop true it also acts on them. The same FileDropAction decides in
// both cases, so the two cannot disagree about the same files.
bool TFormZevarinthalMain::ScheduleSelectorFileDrop(const std::vector<std::u16string>& Uris, bool Drop) {
  const std::vector<std::u16string> files = DroppedLocalFiles(Uris);
  const ThxScheduleFileDrop action = ScheduleSelector->FileDropAction(files);
  if (!Drop || action == ThxScheduleFileDrop::sfdNone) return action != ThxScheduleFileDrop::sfdNone;
  if (action == ThxScheduleFileDrop::sfdOpenSchedule) {
    // Only the first file is opened. The method answers true whatever the opening reports: the
    // answer tells that the files were taken on, not how it ended.
    OpenScheduleFile(files.front());
  } else {
    ScheduleSelector->AddFilesFromList(files);
  }
  if (ScheduleSelector->CanFocus()) ScheduleSelector->SetFocus();
  return true;
}

// ---- The strip ----------------------------------------------------------------------

void TFormZevarinthalMain::ContiguousSelectorDragOverEx(TFrame_ContiguousSelector& Strip, ThxBaseSelector* Sender,
                                                        ThxComponent* Source, int Index, bool& AcceptNew,
                                                        bool& AcceptOver, bool& AcceptNode) {
  const ThxDataSourceSchedule* rows = ScheduleSelector->DataSourceSchedule();
  // This return and the next one leave the three flags as the caller set them.
  if (!rows || !rows->Active() || ScheduleSelector->Count() == 0) return;
  auto* list = dynamic_cast<ThxSlideSelectorSchedule*>(Sender);
  // A null Sender is allowed and stands for no particular item, with row 0 below. A sender of some
  // other class is not one of the strip's lists and gets no answer.
  if (Sender && !list) return;
  const int64_t presRowID = list ? list->PresRowID() : 0;
  ThxPresentationType type = ptNone;
  bool interactive = true;
  int64_t slideRowID = 0;
  // Index counts within the item named by presRowID, unlike the schedule's own handler, which
  // looks up a row of the whole list. A failed lookup falls back to "no item", where only a new
  // item can be accepted.
  if (!ScheduleSelector->GetScheduleInfo(presRowID, Index, type, slideRowID, interactive)) {
    type = ptNone;
    interactive = true;
  }
  ThxDropSource source;
  if (auto* dragged = dynamic_cast<ThxSlideSelectorSchedule*>(Source)) {
    // One list of the strip dragged onto another counts as the strip itself, so it skips
    // DropSourceOf. The strip works out the node and key flags for the item under the mouse.
    source.Kind = dskStrip;
    source.Types = Strip.GetSelectedTypes(dragged, source.CanDropNode, source.NeedKeyValidation, presRowID);
  } else {
    source = DropSourceOf(Source, presRowID);
  }
  const ThxDropAnswer answer = DropAcceptance(source, dtStrip, type, interactive, CtrlKeyHeld());
  AcceptNew = answer.New;
  AcceptOver = answer.Over;
  AcceptNode = answer.Node;
}

void TFormZevarinthalMain::ContiguousSelectorDragDrop() {
  if (FGoLiveContext == glcSchedule && FWantGoLiveContext != glcSchedule) FWantGoLiveContext = glcSchedule;
}

void TFormZevarinthalMain::ContiguousSelectorExit(TFrame_ContiguousSelector& Strip) {
  Strip.SetNextIndicator(niNone);
  Strip.SetSoftAdvance(0);
}

// ---- The ledgers ------------------------------------------------------------------

void TFormZevarinthalMain::Frame_OutlineViewOutlineEditDragOverEx(ThxOutlineEdit* Sender, bool Live,
                                                                  ThxComponent* Source, int Index, bool& AcceptNew,
                                                                  bool& AcceptOver) {
  // Both start as refused, so each early return below is a refusal and no answer from an earlier
  // mouse position is left behind.
  AcceptNew = AcceptOver = false;
  if (!Sender || (Live && InterfaceMode() != imStacked)) return;
  ThxPresentation* shown = Sender->Presentation();
  const ThxPresentationType type = shown ? shown->PresentationType() : ptNone;
  // Beyond the last slide, or with nothing shown, the target counts as not interactive, the
  // opposite of the schedule's default. Foreground media is then refused as an overlay, while
  // background media may still be accepted.
  bool interactive = false;
  if (shown && Index >= 0 && Index < shown->SlideCount())
    if (ThxSlide* slide = shown->Slides(Index)) interactive = slide->Interactive();
  ThxDropSource source;
  // The gutter belongs to its ledger, so rows dragged from either one count as the ledger's own
  // and are accepted for a move.
  if (Source == Sender || (Sender->Gutter() && Source == Sender->Gutter()))
    source.Kind = dskLedger;
  else
    source = DropSourceOf(Source, 0);
  // The libraries' own items go into a ledger only while it shows a
  // schedule item.
  const bool library = source.Kind == dskSong || source.Kind == dskScripture || source.Kind == dskPresentation;
  if (source.Kind == dskSchedule || (library && FGoLiveContext != glcSchedule)) return;
  // The node answer is not passed on: for a ledger DropAcceptance puts that result into New.
  const ThxDropAnswer answer = DropAcceptance(source, dtLedger, type, interactive, CtrlKeyHeld());
  AcceptNew = answer.New;
  AcceptOver = answer.Over;
}

void TFormZevarinthalMain::Frame_OutlineViewOutlineEditDragDrop(ThxOutlineEdit* Sender, bool Live,
                                                                ThxComponent* Source) {
  if (!Sender || (Live && InterfaceMode() != imStacked)) return;
  {
    // The braces end this lock before the drag marks are cleared and the focus moves, so both
    // controls paint again by then.
    TOutlinePaintLock paintLock(*Sender);
    // The position and the mode are read once, before the first edit changes the text and before
    // ClearDragStuff clears the drag's state.
    const int index = Sender->DragIndex();
    const bool dropNew = Sender->DropNew();
    // Media and themes are passed on in any drop mode, since both can also be laid over a slide.
    // The other sources have to be dropped as new.
    if (Source == MediaSelector && MediaSelector)
      Sender->AddMedia(MediaSelector, index);
    else if ((Source == ThemeSelector && ThemeSelector) || (FPopupThemeSelector && Source == FPopupThemeSelector))
      Sender->AddTheme(static_cast<ThxPresentationSelector*>(Source), index);
    else if (Source == Sender && dropNew)
      Sender->MoveSelectedItems(index);
    else if (dropNew && Source == SongSelector && SongSelector)
      Sender->AddSongsFromSelector(SongSelector, index);
    else if (dropNew && Source == ScriptureSelector && ScriptureSelector)
      Sender->AddScripture(ScriptureSelector, index, FLiveGlobalTheme.get());
    else if (dropNew && Source == PresentationSelector && PresentationSelector)
      Sender->AddPresentationFromSelector(PresentationSelector, index);
  }
  Sender->ClearDragStuff();
  if (Sender->CanFocus()) Sender->SetFocus();
  if (FGoLiveContext == glcSchedule) FWantGoLiveContext = glcSchedule;
}

// The ledgers' own events: the live ledger moves the live slide (or
// previews its item when more than one slide is selected), the preview
// ledger moves the resource preview's slide; an edit in either goes back
// to the schedule while the schedule is the go-live context.
void TFormZevarinthalMain::Frame_LiveOutlineViewOutlineEditActiveSlideChange(ThxOutlineEdit& Ledger) {
  // Two guards keep this from answering changes the program made itself: the counter is above 0
  // while the live selection is locked, and without the focus the change did not come from someone
  // working in the ledger.
  if (FLockSlideSelector_LiveSelChange > 0 || !Ledger.Focused()) return;
  ThxPresentation* shown = Ledger.Presentation();
  if (!shown) return;
  // Not exactly one: an empty selection comes here as well as several slides.
  if (Ledger.SelectedCount() != 1) {
    GoLivePresentation(shown, false, false, true);
    return;
  }
  ThxSlide* slide = nullptr;
  bool same = false;
  if (ThxPaintedShowController* live = LiveController()) {
    ThxScopedModelLock<ThxShowController> lock(live);
    // The ledger may show a different object than the live one, even with the same content, so the
    // two are matched by hash and not by address.
    ThxPresentation* livePres = live->GetCurrentPresentation();
    same = livePres && ThxPresentationsLoader::PresentationToHash(livePres) ==
                           ThxPresentationsLoader::PresentationToHash(shown);
    // The slide is taken from the live presentation at the ledger's index, not from the ledger's
    // own copy. The bounds are tested against the live count, because the index belongs to the
    // ledger.
    const int index = Ledger.ActiveSlideIndex();
    if (same && index >= 0 && index < livePres->SlideCount()) slide = livePres->Slides(index);
  }
  // A different presentation goes live as a whole; the same one just moves to the slide. If it is
  // the same but the index names no live slide, nothing happens.
  if (!same)
    GoLivePresentation(shown, false, false, false);
  else if (slide)
    GoLiveSlide(slide);
}

void TFormZevarinthalMain::Frame_LiveOutlineViewOutlineEditDBLClick(ThxOutlineEdit& Ledger) {
  if (Ledger.SelectedCount() > 0) ClearLiveSwitches();
}

void TFormZevarinthalMain::Frame_LiveOutlineViewOutlineEditKeyDown(uint16_t& Key, TShiftState Shift) {
  // Setting the key to 0 marks it as used, so the editor does not also act on it.
  if (LiveSlideKeyDown(Key, Shift)) Key = 0;
}

void TFormZevarinthalMain::Frame_LiveOutlineViewOutlineEditShowChanged(ThxOutlineEdit& Ledger) {
  // Only an edit made with the focus in the ledger is written back, and only while the stacked
  // layout shows a schedule item; a text loaded by the program leaves the schedule alone.
  if (!Ledger.Focused() || FGoLiveContext != glcSchedule || InterfaceMode() != imStacked) return;
  if (ThxPresentation* edited = Ledger.Presentation()) ScheduleSelector->UpdatePresentationSelected(edited);
}

void TFormZevarinthalMain::Frame_PrevOutlineViewOutlineEditActiveSlideChange(ThxOutlineEdit& Ledger) {
  if (!Ledger.Focused() || !Frame_ResourcePreview) return;
  ThxPresentation* shown = Frame_ResourcePreview->CurrentPresentation();
  // The index comes from the ledger but the slide from the preview's presentation, hence the test
  // against that one's count. With 5 slides in the preview, index 5 is already ignored.
  const int index = Ledger.ActiveSlideIndex();
  if (!shown || index < 0 || index >= shown->SlideCount()) return;
  if (ThxSlide* slide = shown->Slides(index); slide && Frame_ResourcePreview->CurrentSlide() != slide)
    Frame_ResourcePreview->SetCurrentSlide(slide);
}

void TFormZevarinthalMain::Frame_PrevOutlineViewOutlineEditShowChanged(ThxOutlineEdit& Ledger) {
  ThxPresentation* edited = Ledger.Presentation();
  if (!Ledger.Focused() || !edited) return;
  // The schedule is touched only when the edited item came from it. The side-by-side preview below
  // is reloaded in every context, as it shows the same text.
  if (FGoLiveContext == glcSchedule) {
    ScheduleSelector->UpdatePresentationSelected(edited);
    ScheduleSelector->SetModified(true);
  }
  if (InterfaceMode() == imSideBySide && Frame_ResourcePreview) Frame_ResourcePreview->LoadPresentation(edited);
}

void TFormZevarinthalMain::Frame_SearchLocateBarScriptureButton_SyncClick() {
  SyncScriptureToRange(FLiveScriptureRangeID);
}

void TFormZevarinthalMain::Frame_WebBrowserButton_CloseClick() {
  Actions()[u"Action_Store"]->setChecked(false);
  Actions()[u"Action_Web"]->setChecked(false);
  ShowWebPanel();
}

// ---- Themes dropped on the resource preview ---------------------------------------

bool TFormZevarinthalMain::PreviewThemeFits(ThxComponent* Source) {
  auto* themes = dynamic_cast<ThxPresentationSelector*>(Source);
  // The cast turns a null source into null, which is refused here before it could equal a popup
  // selector that does not exist.
  if (!themes || !Frame_ResourcePreview || (themes != ThemeSelector && themes != FPopupThemeSelector)) return false;
  ThxPresentation* shown = Frame_ResourcePreview->CurrentPresentation();
  // The test for an empty selection is what allows front() below. With several themes selected,
  // the first alone decides whether the drag fits.
  if (!shown || themes->SelectedTypes().empty()) return false;
  return ThemeFitsPresentationType(shown->PresentationType(), themes->SelectedTypes().front());
}

void TFormZevarinthalMain::PreviewThemeDragOver(ThxComponent* Source, bool& Accept) {
  // A true answer implies that the preview frame exists, so only the refusing branch has to test
  // for it.
  Accept = PreviewThemeFits(Source);
  if (Accept)
    Frame_ResourcePreview->ShowDragHighlight();
  else if (Frame_ResourcePreview)
    Frame_ResourcePreview->HideDragHighlight();
}

void TFormZevarinthalMain::PreviewThemeDrop(ThxComponent* Source) {
  if (!Frame_ResourcePreview) return;
  // The highlight goes first, so that a refused drop does not leave it on the screen.
  Frame_ResourcePreview->HideDragHighlight();
  // Checked again at the drop, because the preview may have changed since the last move; it also
  // proves that the source is a theme selector, which the cast below depends on.
  if (!PreviewThemeFits(Source)) return;
  if (!OnPreviewThemeDrop || !OnPreviewThemeDrop(static_cast<ThxPresentationSelector*>(Source)))
    LogOnce("main-preview-theme-drop",
            "Main window: a theme dropped on the resource preview needs the preview slide list or ledger; "
            "none is shown, and the theme was not added");
}

void TFormZevarinthalMain::BindResourcePreviewDrops() {
  if (!Frame_ResourcePreview) return;
  std::vector<ThxControl*> targets{Frame_ResourcePreview};
  // The frame's direct children lie on top of it and receive the mouse themselves, so each gets
  // the same two handlers. Controls added to the frame after this call are not covered, nor are
  // those nested deeper.
  for (int i = 0; i < Frame_ResourcePreview->ControlCount(); ++i) targets.push_back(Frame_ResourcePreview->Controls(i));
  for (ThxControl* target : targets) {
    target->OnDragOver = [this](ThxControl*, ThxComponent* Source, int, int, int, bool& Accept) {
      PreviewThemeDragOver(Source, Accept);
    };
    target->OnDragDrop = [this](ThxControl*, ThxComponent* Source, int, int) { PreviewThemeDrop(Source); };
  }
}

// ---- Keys, mouse and selection ----------------------------------------------------

void TFormZevarinthalMain::ScheduleSelectorKeyDown(uint16_t& Key, TShiftState) {
  // Return reaches the branch below only because this test lets it through; a key it refuses is
  // left to the list unchanged.
  if (!KeyHoldsPreview(Key)) return;
  if (Key == kVKReturn) {
    GoLiveSchedule(false);
    // Cleared so that the list does not handle Return a second time. This path takes no lock, so
    // it needs no release.
    Key = 0;
    return;
  }
  // Holds the preview back while the key is down. Key up, mouse up and leaving the list all
  // release it; without the last of these, a key let go in another control would leave the lock in
  // place.
  FSchedulePreview.Lock();
}

void TFormZevarinthalMain::ScheduleSelectorKeyUp(uint16_t&, TShiftState) {
  FSchedulePreview.Release();
}

void TFormZevarinthalMain::ScheduleSelectorMouseUp() { FSchedulePreview.Release(); }

void TFormZevarinthalMain::ScheduleSelectorSelChange() {
  if (!FScheduleFollowsStrip) SchedulePreviewChanged();
}

void TFormZevarinthalMain::ScheduleSelectorDBLClick() { GoLiveSchedule(false); }

void TFormZevarinthalMain::SchedulePreviewChanged() {
  // The same object that the key handlers lock decides whether a preview may run now; if not, this
  // change is dropped here.
  if (!FSchedulePreview.Begin()) return;
  if (ScheduleSelector && ScheduleSelector->Focused()) {
    // The context follows the focus: working in a schedule with items makes it the go-live
    // context. Changes that arrive while the focus is elsewhere skip this and go straight to the
    // preview below.
    const bool hasItems = ScheduleSelector->Count() > 0;
    if (hasItems && FGoLiveContext != glcSchedule) {
      SetGoLiveContext(glcSchedule);
      // GoLiveContextChanged answers the schedule context with the same GoLiveSchedule(true), so
      // going on from here could show the item twice.
      return;
    }
    // An emptied schedule has nothing to show in the strip, so the context goes back to the
    // resource.
    if (!hasItems && ContiguousScheduleShown(true) && FGoLiveContext == glcSchedule) {
      SetGoLiveContext(glcResource);
      return;
    }
  }
  // Records the item and counts the previews that got this far; the returns above do not add to
  // the count.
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

// Gives "Schedule" alone while nothing is open, "Schedule - UNTITLED" for an open schedule without
// a file, and otherwise the file's name without its folder after the dash.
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
  // The -1 of the summary view has to be tested first, since it would also pass the test for 33 or
  // less. After that 33 is small, 34 to 66 are medium and 67 upwards is large.
  if (zoom == -1)
    FScheduleViewSizerIcon = u"view_details";
  else if (zoom <= 33)
    FScheduleViewSizerIcon = u"view_small";
  else if (zoom > 66)
    FScheduleViewSizerIcon = u"view_large";
  else
    FScheduleViewSizerIcon = u"view_medium";
  // The marks need an exact match while the icon covers a range: a zoom of 75 set in the sizer
  // shows the large icon and checks no menu item.
  for (QAction* item : PopupMenu_ScheduleViews->actions()) item->setChecked(item->data().toInt() == zoom);
  if (ToolButton_ScheduleSelectorViewSizer)
    ToolButton_ScheduleSelectorViewSizer->Icon().SetImageName(FScheduleViewSizerIcon);
}

void TFormZevarinthalMain::ScheduleViewMenuClick(int Tag) {
  ScheduleSelector->SetUserZoom(Tag);
  ScheduleSelector->Invalidate();
}

void TFormZevarinthalMain::ScheduleViewSizerClick() {
  // Each click steps on from the icon shown, not from the exact zoom: large to 50, medium to 0,
  // small to -1, and the summary view falls through to 100. From 80, shown as large, the next
  // click gives 50.
  int zoom = 100;
  if (FScheduleViewSizerIcon == u"view_large")
    zoom = 50;
  else if (FScheduleViewSizerIcon == u"view_medium")
    zoom = 0;
  else if (FScheduleViewSizerIcon == u"view_small")
    zoom = -1;
  ScheduleViewMenuClick(zoom);
}

std::unique_ptr<TFrame_SlideViewSizer> TFormZevarinthalMain::NewScheduleViewSizer() {
  auto sizer = std::make_unique<TFrame_SlideViewSizer>(this);
  sizer->SetExtraItem(u"Summary View");
  sizer->SetPosition(ScheduleSelector->UserZoom());
  sizer->CheckButtonFrame()->SetCaption(u"Contiguous");
  sizer->SetCheckBoxSelected(ContiguousScheduleEnabled());
  // Follows the same stored mode that ScheduleViewSizerChange tests, so the option is offered only
  // where changing it has an effect.
  sizer->SetShowCheckOption(StoredInterfaceMode() == imStacked);
  TFrame_SlideViewSizer* raw = sizer.get();
  // Bound last, after the position and the check box are set, so filling the frame cannot reach
  // ScheduleViewSizerChange. The plain pointer is valid because the handler belongs to the frame
  // it points to.
  sizer->OnChange = [this, raw](ThxComponent*) {
    ScheduleViewSizerChange(raw->Position(), raw->GetCheckBoxSelected());
  };
  return sizer;
}

void TFormZevarinthalMain::ScheduleViewSizerDropDown() {
  // The frame belongs to this method and is destroyed when it returns. PopupFrame gets a plain
  // pointer, so the popup must be finished by the time that call comes back.
  std::unique_ptr<TFrame_SlideViewSizer> sizer = NewScheduleViewSizer();
  PopupFrame(this, sizer.get(), ToolButton_ScheduleSelectorViewSizer, false, true);
}

void TFormZevarinthalMain::ScheduleViewSizerChange(int Position, bool Contiguous) {
  ScheduleViewMenuClick(Position);
  // The sizer reports both values on each change. Moving just the size ends here, which spares the
  // live column a new layout for every step.
  if (StoredInterfaceMode() != imStacked || Contiguous == ContiguousScheduleEnabled()) return;
  // The strip replaces the single live list (or gives way to it): the
  // effective mode changes, and with it the live column's layout.
  SetContiguousScheduleEnabled(Contiguous);
  ApplyInterfaceMode(false);
  ApplyContiguousSetting(true);
  // Comes last, so that the selected item is shown again in the layout just applied.
  GoLiveSchedule(true);
}

}  // namespace zv
