// Going live from the main window: an item previewed or sent to the
// outputs, a slide moved on all outputs together, the schedule's and the
// library's items, the remote-control go-lives, the fold-back "next item"
// line and the handlers that follow the live output's slide.
//
// Every output receives its own themed copy (AddPresentationQuick); the
// caller keeps what it passed. What this build does not hold (the online
// pages, the library locators, the go-back tool bar and the output chooser
// button, the remote delegate, the song activity, the scripture range)
// counts as not visible: its steps are skipped and said once in the log.
#include "main.h"

#include "ZVframe.PresentationPreview.VCL.h"

#include <memory>

#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.MainServices.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HX.WinUtils.VCL.h"
#include <QAction>
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVframe.OutlineView.VCL.h"
#include "HX.Bibles.h"
#include "ZV.RemoteServerTypes.h"
#include "ZV.SongActivity.h"
#include "ZVctrl.ScriptureLibrary.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVframe.SearchLocationBar.VCL.h"

namespace zv {

namespace {

ThxPresentationWin* DisplayOf(TForm_LiveOutput* Output) {
  return Output && Output->Frame_LiveOutput ? Output->Frame_LiveOutput->PresentationWin() : nullptr;
}

ThxPaintedShowController* ControllerOf(TForm_LiveOutput* Output) {
  ThxPresentationWin* display = DisplayOf(Output);
  return display ? display->ShowController() : nullptr;
}

ThxPresentationsRenderer* RendererOf(TForm_LiveOutput* Output) {
  ThxPresentationWin* display = DisplayOf(Output);
  return display ? display->Renderer() : nullptr;
}

// Raises the live-list lock for a scope; lowered also when a step raises.
class TLiveSelChangeLock {
 public:
  explicit TLiveSelChangeLock(int& Counter) : FCounter(Counter) { ++FCounter; }
  ~TLiveSelChangeLock() { Release(); }
  // Lowers the lock before the scope ends (once).
  void Release() {
    if (FHeld) --FCounter;
    FHeld = false;
  }
  TLiveSelChangeLock(const TLiveSelChangeLock&) = delete;
  TLiveSelChangeLock& operator=(const TLiveSelChangeLock&) = delete;

 private:
  int& FCounter;
  bool FHeld = true;
};

std::u16string HashOf(ThxPresentation* Presentation) {
  return Presentation ? ThxPresentationsLoader::PresentationToHash(Presentation) : std::u16string();
}

// The slide at a 1-based number, null outside the presentation.
ThxSlide* SlideAt(ThxPresentation* Presentation, int SlideNo) {
  if (!Presentation || SlideNo < 1 || SlideNo > Presentation->SlideCount()) return nullptr;
  return Presentation->Slides(SlideNo - 1);
}

}  // namespace

// The no-break space of the fold-back prefixes.
static constexpr char16_t kNbsp = u'\u00A0';

ThxPaintedShowController* TFormZevarinthalMain::LiveController() const {
  return ControllerOf(FFormLiveOutput);
}
ThxPaintedShowController* TFormZevarinthalMain::AltController() const { return ControllerOf(FFormAltOutput); }
ThxPaintedShowController* TFormZevarinthalMain::FoldBackController() const {
  return ControllerOf(FFormFoldBackOutput);
}

std::u16string TFormZevarinthalMain::FoldBackNextItemLine(ThxPresentation* Presentation) {
  if (!Presentation) return {};
  std::u16string word;
  switch (Presentation->PresentationType()) {
    case ptVideo:
      word = u"VIDEO";
      break;
    case ptImage:
      word = u"IMAGE";
      break;
    case ptFeed:
      word = u"FEED";
      break;
    case ptDVD:
      word = u"DVD";
      break;
    case ptAudio:
      word = u"AUDIO";
      break;
    case ptSong:
      word = u"SONG";
      break;
    case ptScripture:
      word = u"SCRIPTURE";
      break;
    case ptPresentation:
    case ptPowerPoint:
      word = u"PRES";
      break;
    case ptWeb:
      word = u"WEB";
      break;
    default:
      break;
  }
  std::u16string prefix;
  if (!word.empty()) {
    prefix = u"NEXT" + std::u16string(1, kNbsp) + word + u":" + std::u16string(1, kNbsp);
    ThxPresentation* theme = FFoldBackGlobalTheme.get();
    if (theme &&
        theme->GetGlobalStylePropertyValue(u"P", u"NextLine_Attributes", u"Line_Count").ToInt64() > 1)
      prefix += u"\r\n";
  }
  return prefix + Presentation->Title();
}

// ---- The central go-live ------------------------------------------------------------

void TFormZevarinthalMain::GoLivePresentation(ThxPresentation* Presentation, bool IsResource, bool FromRemote,
                                              bool WantPrev) {
  bool updateLists = !FromRemote;
  const ThxInterfaceMode mode = InterfaceMode();
  if (WantPrev) {
    FLastPreviewItemResourceType = PreviewItemResourceType();
    UpdateFoldBackNextItem(FoldBackNextItemLine(Presentation));
  }
  if (!Presentation) return;
  if (!WantPrev) FLiveFailure.clear();

  const bool stacked = mode == imStacked || mode == imStackedContiguous;
  if (!WantPrev || stacked) {
    // A remote command in the stacked mode continues the item shown only
    // when the live list shows what the clients were told about last.
    if (FromRemote)
      updateLists =
          mode != imStacked || (LiveListPresentation() && HashOf(LiveListPresentation()) == FLastLiveHash);
  }
  if (!WantPrev || stacked) {
    if (!WantPrev && Frame_LiveOutput) Frame_LiveOutput->SetTitle(Presentation->Title());
    if (updateLists) {
      if (Label_Live) Label_Live->SetCaption(u"Live - " + Presentation->Title());
      LoadSlideListView(false, Presentation->PresentationType());
    }
  } else {
    if (Label_Preview) Label_Preview->SetCaption(u"Preview - " + Presentation->Title());
    LoadSlideListView(true, Presentation->PresentationType());
  }

  TLiveSelChangeLock selLock(FLockSlideSelector_LiveSelChange);
  if (WantPrev) {
    if (mode == imStacked) {
      if (SlideSelector_Live && SlideSelector_Live->Visible()) ShowInSlideList(SlideSelector_Live, Presentation, false);
      if (Frame_LiveOutlineView && Frame_LiveOutlineView->Visible())
        LoadLedger(Frame_LiveOutlineView, Presentation, false);
    }
    if (stacked) SyncLiveSelection();
    if (mode == imSideBySide) {
      if (SlideSelector_Prev && SlideSelector_Prev->Visible()) ShowInSlideList(SlideSelector_Prev, Presentation, true);
      if (Frame_PrevOutlineView && Frame_PrevOutlineView->Visible())
        LoadLedger(Frame_PrevOutlineView, Presentation, true);
    }
    if (Frame_ResourcePreview && (mode == imSideBySide || (IsResource && mode == imResourcePreview)))
      Frame_ResourcePreview->LoadPresentation(Presentation);
    return;
  }

  ThxPaintedShowController* live = LiveController();
  if (!live) {
    LogOnce("golive-no-output", "Main window: no live output exists yet; the item was not sent live");
    return;
  }
  const int curNum = Presentation->CurrentSlideNum();
  ThxGoLiveState liveState = lsNone;
  ThxPresentation* livePres = nullptr;
  {
    ThxScopedModelLock<ThxShowController> lock(live);
    if (live->BookMarkActive() && live->BookMarkPresentation() == Presentation) {
      liveState = lsRestoreBookMark;
      livePres = Presentation;
    }
  }
  if (!livePres) {
    livePres = live->AddPresentationQuick(Presentation, nullptr, nullptr);
    livePres->SetCurrentSlideNumLow(curNum);
  }
  FLiveSentCopy = livePres;
  FLiveSentHash = HashOf(Presentation);
  // A video previewed up to some point goes on from there.
  if ((IsResource && mode == imResourcePreview) || mode == imSideBySide) {
    ThxSlide* previewed = Frame_ResourcePreview ? Frame_ResourcePreview->CurrentSlide() : nullptr;
    if (ThxSlide* slide = livePres->CurrentSlide(); slide && previewed) slide->SetStartPlayBackBookMarks(previewed);
  }

  ThxSlide* foldSlide = nullptr;
  ThxSlide* altSlide = nullptr;
  if (FFoldBackEnabled) {
    if (ThxPaintedShowController* fold = FoldBackController()) {
      ThxPresentation* foldPres =
          fold->AddPresentationQuick(Presentation, FFoldBackGlobalTheme.get(), nullptr);
      foldPres->SetCurrentSlideNumLow(curNum);
      foldSlide = foldPres->CurrentSlide();
      fold->UpdateFoldBackNextItem(FFoldBackNextItem);
    }
  }
  if (FAltEnabled) {
    if (ThxPaintedShowController* alt = AltController()) {
      ThxPresentation* altPres = alt->AddPresentationQuick(
          Presentation, FAltGlobalTheme.get(), GetDefaultAltTheme(Presentation->PresentationType()));
      altPres->SetCurrentSlideNumLow(curNum);
      altSlide = altPres->CurrentSlide();
    }
  }
  if (liveState == lsNone)
    liveState = livePres->PresentationType() == ptScripture ? lsNextPresSaveBookMark : lsNextPresentation;
  FLastGoLiveRecType = GoLiveContext() == glcSchedule ? kRSRecordSchedule : kRSRecordLive;
  if (!FromRemote) FRemoteLastGoLiveRecType = FLastGoLiveRecType;

  ThxSlide* liveSlide = livePres->CurrentSlide();
  GoLiveSlide(liveState, altSlide ? liveState : lsNone, foldSlide, altSlide, liveSlide,
              foldSlide ? liveState : lsNone);
  FLastGoLiveRequested = std::chrono::steady_clock::now();

  if (updateLists) {
    if (mode == imStackedContiguous && ContiguousSelector && ContiguousSelector->Visible()) {
      ContiguousSelector->SelectLiveIndex(FLiveSentHash, livePres->CurrentSlideNum(), true, livePres->dbid());
    } else {
      if (SlideSelector_Live && SlideSelector_Live->Visible()) ShowInSlideList(SlideSelector_Live, livePres, true);
      if (Frame_LiveOutlineView && Frame_LiveOutlineView->Visible())
        LoadLedger(Frame_LiveOutlineView, livePres, true);
    }
  }
  if (updateLists && FLastGoLiveRecType == kRSRecordSchedule && stacked) {
    ThxScheduleSelector* schedule = GetScheduleSelectorCtrl();
    if (schedule && schedule->SelectedPresHash() != FLiveSentHash) schedule->UpdateSelected(livePres);
  }
  QueueLiveSharedWindowUpdate();
  Repaint();
  UpdateLiveFoldBackOutputButton();
  // Projected songs count in the song activity report (a song without a
  // global uid is never recorded: its words are not converted for it).
  if (livePres->PresentationType() == ptSong && !livePres->GlobalUID().empty())
    GetSongActivity().AddAction(ThxPresentationsLoader::PresentationToSongData(livePres), saProject);
  selLock.Release();
  FocusLiveList();
}

void TFormZevarinthalMain::GoLiveSlide(ThxGoLiveState LiveState, ThxGoLiveState AltState,
                                       ThxSlide* FoldBackSlide, ThxSlide* AltSlide, ThxSlide* Slide,
                                       ThxGoLiveState FoldBackState) {
  ThxPaintedShowController* live = LiveController();
  if (!live) return;
  ThxPaintedShowController* alt = AltState != lsNone ? AltController() : nullptr;
  ThxPaintedShowController* fold = FoldBackState != lsNone ? FoldBackController() : nullptr;
  {
    // The alternate and fold-back controllers follow the live one and
    // answer with its lock. Held across the requests, it keeps every frame
    // from painting any of the three between the first request and the
    // last; a frame holds it only while it paints one of them, not for the
    // whole frame as it does the render lock. The outputs that follow hold
    // their frames until the live output has its new slide, so all show the
    // change in the same frame, and forget a slide number the live output
    // announced before these requests.
    ThxScopedModelLock<ThxShowController> lock(live);
    auto holdFrames = [](TForm_LiveOutput* Output) {
      if (ThxPresentationsRenderer* r = RendererOf(Output)) {
        r->SetLockOutput(true);
        r->DropSlideAnnouncement();
      }
    };
    if (alt) holdFrames(FFormAltOutput);
    if (fold) holdFrames(FFormFoldBackOutput);
    live->GoLive(LiveState, Slide, true, false);
    if (alt) alt->GoLive(AltState, AltSlide, true, false);
    if (fold) fold->GoLiveLow(FoldBackState, FoldBackSlide, true, false, false);
  }
  live->GoLivePrepare(LiveState, false);
}

void TFormZevarinthalMain::GoLiveSlide(ThxSlide* Slide) {
  ThxPaintedShowController* live = LiveController();
  if (!live || !Slide) return;
  const int slideNo = Slide->SlideNo();
  auto sameNumberOn = [slideNo](bool Enabled, ThxPaintedShowController* Controller) -> ThxSlide* {
    if (!Enabled || !Controller) return nullptr;
    ThxScopedModelLock<ThxShowController> lock(Controller);
    return SlideAt(Controller->GetCurrentPresentation(), slideNo);
  };
  ThxSlide* altSlide = sameNumberOn(FAltEnabled, AltController());
  ThxSlide* foldSlide = sameNumberOn(FFoldBackEnabled, FoldBackController());
  GoLiveSlide(lsSlide, altSlide ? lsSlide : lsNone, foldSlide, altSlide, Slide, foldSlide ? lsSlide : lsNone);
}

// ---- Schedule and library ---------------------------------------------------------

void TFormZevarinthalMain::GoLiveSchedule(bool WantPrev) {
  if (ComponentState() & csDestroying) return;
  ThxScheduleSelector* schedule = GetScheduleSelectorCtrl();
  // The remote cursor counts items, not the list's rows.
  FRemoteScheduleIndex = SelectedScheduleItemNo();
  const ThxInterfaceMode mode = InterfaceMode();
  ThxDataSourceSchedule* source = schedule ? schedule->DataSourceSchedule() : nullptr;
  if (!source || !source->Active() || source->RecordCount() == 0) {
    // An emptied schedule: the strip drops its items and gives way to the
    // single live list.
    if (ContiguousScheduleShown(true)) {
      if (ContiguousSelector) ContiguousSelector->UpdateList();
      ApplyContiguousSetting(false);
    }
    if (WantPrev || mode != imSideBySide) return;
  }
  if (WantPrev && mode != imResourcePreview && GoLiveContext() != glcSchedule) return;

  int64_t presID = 0;
  int slideNum = 1;
  if (source) source->GetPresIDAndSlideNumFromIndex(schedule->ItemIndex(), presID, slideNum);
  TFrame_ContiguousSelector* strip = mode == imStackedContiguous ? ContiguousSelector : nullptr;
  // Whether the strip marks the item as the next one: for a preview of an
  // item other than the one the strip stands on.
  bool stripSelect = false;
  if (strip) {
    std::u16string stripHash;
    int64_t stripID = 0;
    int stripSlide = 0;
    if (strip->GetCurrentPresIDAndSlideNum(stripHash, stripID, stripSlide) && stripSlide >= 1 && stripID == presID) {
      // The strip's own slide of the item wins while the strip has the focus.
      if (strip->Focused()) slideNum = stripSlide;
    } else {
      stripSelect = WantPrev;
    }
  }
  // A preview changes the strip in several steps: it paints once, at the end.
  struct TStripPaintLock {
    TFrame_ContiguousSelector* Strip = nullptr;
    ~TStripPaintLock() {
      if (Strip) Strip->UnLockPaint();
    }
  } stripPaintLock;
  if (WantPrev && strip) {
    strip->HandleNeeded();
    if (strip->Visible()) {
      strip->LockPaint();
      stripPaintLock.Strip = strip;
    }
  }

  std::unique_ptr<ThxPresentation> item;
  if (WantPrev) {
    if (presID != 0) item = schedule->LoadFromSchedule(presID, slideNum);
    FLastPrevHash = HashOf(item.get());
    if (ContiguousScheduleShown(false) && ContiguousSelector) ContiguousSelector->UpdateList();
    if (ThxSlide* slide = SlideAt(item.get(), slideNum)) SyncScriptureToRange(slide->GetScriptureRangeID());
  } else if (mode != imSideBySide) {
    if (presID != 0) item = schedule->LoadFromSchedule(presID, slideNum);
    if (item) item->SetCurrentSlideNumLow(slideNum);
  } else {
    // Side by side sends what the preview shows, from its selected slide.
    ThxPresentation* shown = nullptr;
    int from = 1;
    if (Frame_PrevOutlineView && Frame_PrevOutlineView->Visible()) {
      shown = Frame_PrevOutlineView->OutlineEdit->Presentation();
      from = Frame_PrevOutlineView->OutlineEdit->ActiveSlideIndex() + 1;
    } else if (SlideSelector_Prev) {
      shown = SlideSelector_Prev->CurrentPresentation();
      from = SlideSelector_Prev->SelectedIndex();
    }
    if (shown) item = ThxPresentationsLoader::CopyPresentation(shown, std::max(1, from));
    // Nothing previewed yet: the selected entry itself.
    if (!item && presID != 0) item = schedule->LoadFromSchedule(presID, slideNum);
  }
  if (item && mode == imStackedContiguous && FWantLastSlide) {
    slideNum = item->VisibleSlideCount();
    item->SetCurrentSlideNumLow(slideNum);
    FWantLastSlide = false;
  }
  // A schedule item that cannot be loaded is skipped.
  if (item) GoLivePresentation(item.get(), false, false, WantPrev);
  // The strip scrolls to the item and marks it (before it is freed).
  if (strip) strip->SelectNextPresentation(item.get(), slideNum, stripSelect);
  item.reset();
  // The strip shows while the stacked mode has the schedule, with items,
  // as its context: a preview brings it (the first item added, a schedule
  // opened) or takes it away.
  if (WantPrev) ApplyContiguousSetting(false);

  if (!WantPrev && (mode == imSideBySide || mode == imResourcePreview) && schedule) {
    ThxPresentation* theme = FLiveGlobalTheme.get();
    if (theme && theme->GetGlobalStylePropertyValue(u"U", u"User_Settings", u"Advance_Schedule_Automatically")
                     .ToBoolean())
      schedule->Next();
  }
}

void TFormZevarinthalMain::GoLiveLibrary(bool WantPrev) {
  const ThxResourceContext kind = PreviewItemResourceType();
  // The online pages send nothing live themselves (the kinds arise only
  // while such a page lists items).
  if (kind == rSongOnline || kind == rMediaOnline) return;
  if (!WantPrev) {
    const ThxInterfaceMode mode = InterfaceMode();
    ThxPresentation* presentation =
        mode == imStacked || mode == imStackedContiguous ? LiveListPresentation() : PreviewPresentation();
    if (presentation) {
      std::unique_ptr<ThxPresentation> copy =
          ThxPresentationsLoader::CopyPresentation(presentation, presentation->CurrentSlideNum());
      if (copy) GoLivePresentation(copy.get(), true, false, false);
    }
    return;
  }
  if (InterfaceMode() != imResourcePreview && GoLiveContext() != glcResource) return;
  ResourcePreviewChanged(ResourceTab());
}

bool TFormZevarinthalMain::GoLiveScheduleItemAtSlideID(int64_t SlideRowID, int64_t PresID) {
  ThxScheduleSelector* schedule = GetScheduleSelectorCtrl();
  // The item is freed on every way out.
  std::unique_ptr<ThxPresentation> item = schedule ? schedule->LoadFromSchedule(PresID, 1) : nullptr;
  if (!item) return true;
  if (SlideRowID != 0) {
    const int index = item->IndexOfSlideByID(SlideRowID);
    if (index < 0) return false;
    item->SetCurrentSlideNumLow(index + 1);
  }
  GoLivePresentation(item.get(), false, true, false);
  return true;
}

bool TFormZevarinthalMain::GoLiveScheduleItemAtSlideNo(int Index, int SlideNo) {
  ThxScheduleSelector* schedule = GetScheduleSelectorCtrl();
  if (!schedule) return true;
  const int64_t presID = schedule->GetPresentationRowID(Index);
  if (ThxPaintedShowController* live = LiveController()) {
    ThxSlide* slide = nullptr;
    bool isLive = false;
    {
      ThxScopedModelLock<ThxShowController> lock(live);
      ThxPresentation* current = live->GetCurrentPresentation();
      isLive = current && current->dbid() == presID;
      if (isLive) slide = SlideAt(current, SlideNo);
    }
    if (isLive) {
      // All outputs move to the slide together, as with any other slide
      // of the live item.
      if (slide) GoLiveSlide(slide);
      return true;
    }
  }
  std::unique_ptr<ThxPresentation> item = schedule->LoadFromSchedule(presID, SlideNo);
  if (item) {
    item->SetCurrentSlideNumLow(SlideNo);
    GoLivePresentation(item.get(), false, true, false);
  }
  return true;
}

void TFormZevarinthalMain::ActivateLibraryItem() {
  if (ComponentState() & csDestroying) return;
  if (FShowLiveOutputChecked)
    GoLiveLibrary(false);
  else
    AddSelectedToSchedule();
  FocusResourceLocator();
}


// ---- Fold-back line, nursery, output button -----------------------------------------

void TFormZevarinthalMain::UpdateFoldBackNextItem(const std::u16string& NextItem) {
  FFoldBackNextItem = NextItem;
  if (!FFoldBackEnabled) return;
  ThxPaintedShowController* fold = FoldBackController();
  if (!fold) return;
  ThxScopedUpdate update(fold);
  ThxScopedModelLock<ThxShowController> lock(fold);
  fold->UpdateFoldBackNextItem(NextItem);
}

void TFormZevarinthalMain::UpdateNurseryAlert(const std::u16string& AlertText) {
  ThxPresentationWin* display = DisplayOf(FFormLiveOutput);
  if (ThxPaintedShowController* nursery = display ? display->ShowControllerNursery() : nullptr)
    nursery->UpdateNurseryAlert(AlertText);
}

void TFormZevarinthalMain::UpdateLiveFoldBackOutputButton() {
  ThxPaintedShowController* live = LiveController();
  {
    ThxScopedModelLock<ThxShowController> lock(live);
    FGoBackEnabled = live && live->BookMarkActive();
  }
  if (QAction* goBack = FMainActions ? FMainActions->Find(u"Action_GoBack") : nullptr)
    goBack->setEnabled(FGoBackEnabled);
  if (ToolBar_GoBackLeft) {
    ToolBar_GoBackLeft->SetVisible(FGoBackEnabled);
    if (FGoBackEnabled) ToolBar_GoBackLeft->SetLeft(0);
  }
  if (!FFoldBackEnabled) FPreviewingFoldBack = false;
  if (!FAltEnabled) FPreviewingAlt = false;
  const bool chooser = FFoldBackEnabled || FAltEnabled;
  if (ToolButton_LiveFoldBackOuputSelect) ToolButton_LiveFoldBackOuputSelect->SetVisible(chooser);
  if (Label_LiveOutput) Label_LiveOutput->SetVisible(!chooser);
  if (!Frame_LiveOutput) return;
  // The live panel's picture is the chosen output's; its transport bar and
  // its clicks drive the live output.
  if (ThxPresentationWin* display = DisplayOf(FFormLiveOutput)) Frame_LiveOutput->SetPresentationWinControls(display);
  TForm_LiveOutput* shown = FFormLiveOutput;
  std::u16string caption = u"Live Output";
  if (FPreviewingFoldBack && FFormFoldBackOutput) {
    shown = FFormFoldBackOutput;
    caption = u"Foldback Output";
  } else if (FPreviewingAlt && FFormAltOutput) {
    shown = FFormAltOutput;
    caption = u"Alternate Output";
  }
  if (ThxButton* button = ToolButton_LiveFoldBackOuputSelect) {
    button->SetCaption(caption);
    button->SetWidth(button->GetDropDownArrowWidth() + ButtonTextWidth(button, caption) +
                     int(PixelsPerInch() / 96.0 * 10));
  }
  if (shown) {
    Frame_LiveOutput->SetOutputSize(shown->OutputSize());
    Frame_LiveOutput->SetFrameLiveOutput(shown->Frame_LiveOutput);
  }
  Frame_LiveOutput->SetPreviewVisible(true);
}

// ---- Following the live output ------------------------------------------------------

void TFormZevarinthalMain::LiveSlideChanged() {
  ThxPaintedShowController* live = LiveController();
  if (!live) return;
  ThxPresentation* livePres = nullptr;
  int64_t presRowID = 0, slideRowID = 0;
  bool powerPoint = false;
  std::unique_ptr<ThxRSClientRowItems> rows;
  std::u16string hash;
  {
    ThxScopedModelLock<ThxShowController> lock(live);
    ThxSlide* slide = live->GetCurrentSlide();
    if (!slide) return;
    livePres = live->GetCurrentPresentation();
    hash = HashOf(livePres);
    presRowID = livePres ? livePres->dbid() : 0;
    slideRowID = slide->RowID();
    powerPoint = livePres && livePres->PresentationType() == ptPowerPoint;
    // The clients' live table: the item with its shown slides (the black
    // item has none to offer).
    if (livePres && hash != FLastLiveHash) {
      rows = std::make_unique<ThxRSClientRowItems>(rsrtLive);
      ThxRSClientRowItem* row = rows->Add(livePres->dbid(), livePres->ThumbDesiredRev());
      if (livePres->UID() != u"EMPTYBLACK")
        for (int i = 0; i < livePres->SlideCount(); ++i) {
          ThxSlide* s = livePres->Slides(i);
          if (!s->Hidden()) row->SlideList().Add(s->RowID(), s->ThumbDesiredRev());
        }
    }
  }
  TLiveSelChangeLock selLock(FLockSlideSelector_LiveSelChange);
  // The delegate is told outside the model's lock: it takes its own.
  std::shared_ptr<IhxRemoteDelegate> delegate = RemoteDelegate();
  if (delegate) delegate->SlideChanged(FRemoteLastGoLiveRecType, presRowID, slideRowID);
  if (hash != FLastLiveHash) {
    if (delegate && rows) delegate->UpdateDataRowIDs(std::move(rows), true);
    FLastLiveHash = hash;
  }
  if (delegate) delegate->SetLivePreview(powerPoint);
  if (ThxPresentationsRenderer* renderer = RendererOf(FFormLiveOutput))
    renderer->SetEnableRemoteStream(RemoteStreamWanted());
  // The picture is made and compressed here, on the main thread: only
  // while remote control is on (switching it on sends the current one).
  if (delegate && delegate->Active())
    RemoteGetSlideImageByRowID(FRemoteLastGoLiveRecType, 0, 0, slideRowID, presRowID);
  SyncLiveSelection();
}

void TFormZevarinthalMain::PreviewSlideChanged() {
  if (InterfaceMode() != imSideBySide || !Frame_ResourcePreview) return;
  ThxSlide* slide = Frame_ResourcePreview->CurrentSlide();
  ThxPresentation* shown = Frame_ResourcePreview->CurrentPresentation();
  if (!slide || !shown) return;
  const int slideNo = slide->SlideNo();
  ThxPresentation* listed = SlideSelector_Prev ? SlideSelector_Prev->CurrentPresentation() : nullptr;
  if (listed && listed->UID() == shown->UID() && SlideSelector_Prev->SelectedIndex() != slideNo) {
    SlideSelector_Prev->SetSelectedIndex(slideNo);
    SlideSelector_Prev->Invalidate();
  }
  if (Frame_PrevOutlineView && Frame_PrevOutlineView->Visible() &&
      Frame_PrevOutlineView->OutlineEdit->ActiveSlideIndex() + 1 != slideNo)
    Frame_PrevOutlineView->OutlineEdit->SetActiveSlideIndex(slideNo - 1);
}

std::u16string TFormZevarinthalMain::LiveItemHash(ThxPresentation* LivePresentation) const {
  if (LivePresentation && LivePresentation == FLiveSentCopy) return FLiveSentHash;
  return HashOf(LivePresentation);
}

void TFormZevarinthalMain::SyncLiveSelection() {
  ThxPaintedShowController* live = LiveController();
  if (!live) return;
  int64_t range = 0;
  int slideNo = 0;
  std::u16string hash, stripHash;
  int64_t liveRowID = 0;
  std::u16string liveUID;
  {
    ThxScopedModelLock<ThxShowController> lock(live);
    ThxSlide* slide = live->GetCurrentSlide();
    if (!slide) return;
    range = slide->GetScriptureRangeID();
    slideNo = slide->SlideNo();
    hash = HashOf(live->GetCurrentPresentation());
    stripHash = LiveItemHash(live->GetCurrentPresentation());
    if (ThxPresentation* p = live->GetCurrentPresentation()) {
      liveRowID = p->dbid();
      liveUID = p->UID();
    }
  }
  TLiveSelChangeLock selLock(FLockSlideSelector_LiveSelChange);
  if (InterfaceMode() == imStackedContiguous && ContiguousSelector)
    ContiguousSelector->SelectLiveIndex(stripHash, slideNo, IsLiveSameAsSchedule(), liveRowID);
  if (SlideSelector_Live && SlideSelector_Live->CurrentPresentation() && SlideSelector_Live->SelectedCount() <= 1 &&
      (HashOf(SlideSelector_Live->CurrentPresentation()) == hash || SlideSelector_Live->CurrentPresentation()->UID() == liveUID)) {
    SlideSelector_Live->SetSelectedIndex(slideNo);
    SlideSelector_Live->Invalidate();
  }
  if (Frame_LiveOutlineView && Frame_LiveOutlineView->Visible()) {
    ThxOutlineEdit* edit = Frame_LiveOutlineView->OutlineEdit;
    if (edit->SelectedCount() <= 1 && HashOf(edit->Presentation()) == hash && edit->ActiveSlideIndex() + 1 != slideNo)
      edit->SetActiveSlideIndex(slideNo - 1);
  }
  SetLiveScriptureRange(range);
}

void TFormZevarinthalMain::SendLiveSlideImage() {
  ThxPaintedShowController* live = LiveController();
  if (!live) return;
  int64_t presRowID = 0, slideRowID = 0;
  {
    ThxScopedModelLock<ThxShowController> lock(live);
    ThxSlide* slide = live->GetCurrentSlide();
    if (!slide) return;
    ThxPresentation* livePres = live->GetCurrentPresentation();
    presRowID = livePres ? livePres->dbid() : 0;
    slideRowID = slide->RowID();
  }
  TLiveSelChangeLock selLock(FLockSlideSelector_LiveSelChange);
  RemoteGetSlideImageByRowID(FRemoteLastGoLiveRecType, 0, 0, slideRowID, presRowID);
}

bool TFormZevarinthalMain::IsLiveSameAsSelector() {
  ThxPaintedShowController* live = LiveController();
  if (!live) return false;
  ThxPresentation* livePres = nullptr;
  {
    ThxScopedModelLock<ThxShowController> lock(live);
    if (!live->GetCurrentSlide()) return false;
    livePres = live->GetCurrentPresentation();
  }
  if (!livePres) return false;
  const std::u16string hash = HashOf(livePres);
  auto same = [&](ThxPresentation* Shown) { return Shown && HashOf(Shown) == hash && Shown->dbid() == livePres->dbid(); };
  if (InterfaceMode() == imStackedContiguous && ContiguousSelector) {
    std::u16string stripHash;
    int64_t presID = 0;
    int slideNum = 0;
    return ContiguousSelector->GetCurrentPresIDAndSlideNum(stripHash, presID, slideNum) &&
           stripHash == LiveItemHash(livePres) && presID == livePres->dbid();
  }
  if (Frame_LiveOutlineView && Frame_LiveOutlineView->Visible()) return same(Frame_LiveOutlineView->OutlineEdit->Presentation());
  if (SlideSelector_Live && SlideSelector_Live->Visible()) return same(SlideSelector_Live->CurrentPresentation());
  return false;
}

void TFormZevarinthalMain::FocusLiveList() {
  // Only a control that can take the focus now gets it (a window not yet
  // shown keeps the focus where it is).
  auto focus = [](ThxWinControl* Control) {
    if (Control->HandleAllocated() && Control->CanFocus()) Control->SetFocus();
  };
  if (ContiguousSelector && ContiguousSelector->Visible())
    focus(ContiguousSelector);
  else if (Frame_LiveOutlineView && Frame_LiveOutlineView->Visible())
    focus(Frame_LiveOutlineView->OutlineEdit);
  else if (SlideSelector_Live && SlideSelector_Live->Visible())
    focus(SlideSelector_Live);
}

bool TFormZevarinthalMain::IsLiveSameAsSchedule() {
  ThxPaintedShowController* live = LiveController();
  ThxScheduleSelector* schedule = GetScheduleSelectorCtrl();
  if (!live || !schedule || !schedule->Active()) return false;
  ThxDataSourceSchedule* source = schedule->DataSourceSchedule();
  if (!source || source->RecordCount() == 0) return false;
  ThxPresentation* livePres = nullptr;
  {
    ThxScopedModelLock<ThxShowController> lock(live);
    if (!live->GetCurrentSlide()) return false;
    livePres = live->GetCurrentPresentation();
  }
  int64_t presID = 0;
  int slideNum = 0;
  source->GetPresIDAndSlideNumFromIndex(schedule->ItemIndex(), presID, slideNum);
  return livePres && schedule->SelectedPresHash() == LiveItemHash(livePres) && presID == livePres->dbid();
}

bool TFormZevarinthalMain::RemoteStreamWanted() {
  std::shared_ptr<IhxRemoteDelegate> delegate = RemoteDelegate();
  return delegate && delegate->Active() && delegate->LivePreview() && !FIsBlackScreen && !FIsLogoScreen;
}

ThxPresentation* TFormZevarinthalMain::PreviewPresentation() {
  const ThxInterfaceMode mode = InterfaceMode();
  if (mode == imStacked || mode == imStackedContiguous) return LiveListPresentation();
  return Frame_ResourcePreview ? Frame_ResourcePreview->CurrentPresentation() : nullptr;
}

ThxPresentation* TFormZevarinthalMain::LiveListPresentation() {
  if (SlideSelector_Live && SlideSelector_Live->Visible()) return SlideSelector_Live->CurrentPresentation();
  if (Frame_LiveOutlineView && Frame_LiveOutlineView->Visible()) return Frame_LiveOutlineView->OutlineEdit->Presentation();
  return nullptr;
}

ThxPresentationType TFormZevarinthalMain::LivePresentationType() {
  ThxPresentation* presentation = InterfaceMode() == imStackedContiguous ? nullptr : LiveListPresentation();
  return presentation ? presentation->PresentationType() : ptNone;
}

ThxPresentationType TFormZevarinthalMain::PrevPresentationType() {
  const ThxInterfaceMode mode = InterfaceMode();
  if (mode == imStacked || mode == imStackedContiguous) return LivePresentationType();
  ThxPresentation* presentation = PreviewPresentation();
  return presentation ? presentation->PresentationType() : ptNone;
}

namespace {

// The translation a range is of, when it is installed; -1 otherwise.
int InstalledTranslationOf(int64_t BibleIDRange) {
  if (BibleIDRange == 0) return -1;
  const ThxBibleIDRec rec = ThxBibleConnections::ParseBibleIDRange(static_cast<uint64_t>(BibleIDRange));
  ThxBibleTranslations* list = BibleTranslations();
  return list && list->Items(rec.Translation) ? rec.Translation : -1;
}

}  // namespace

void TFormZevarinthalMain::SetLiveScriptureRange(int64_t BibleIDRange) {
  FLiveScriptureRangeID = BibleIDRange;
  if (!Frame_SearchLocateBarScripture) return;
  bool installed = false;
  try {
    installed = InstalledTranslationOf(BibleIDRange) >= 0;
  } catch (const std::exception& e) {
    LogOnce("scripture-sync", std::string("Main window: the live passage's translation not read: ") + e.what());
  }
  Frame_SearchLocateBarScripture->ButtonSync()->SetEnabled(installed);
}

void TFormZevarinthalMain::SyncScriptureToRange(int64_t BibleIDRange) {
  const int translation = InstalledTranslationOf(BibleIDRange);
  if (translation < 0 || !ScriptureSelector) return;
  ScriptureSelector->SetScriptureRangeID(static_cast<uint64_t>(BibleIDRange));
  if (ScriptureLibrary) ScriptureLibrary->SetTranslation(translation);
}

}  // namespace zv
