// The main window as remote-control clients and MIDI controls drive it:
// the commands the remote delegate queues to the main thread, the slide
// texts and pictures it asks for, and the remote-control state (enabled,
// active, display name) with its tool-bar icon and stored settings.
#include <algorithm>
#include <sstream>

#include <QWidget>

#include "HX.Bitmap.h"
#include "HX.Colors.h"
#include "HXctrl.Button.VCL.h"
#include "HX.MessageDlg.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "ZV.FileMgr.h"
#include "ZV.MainServices.h"
#include "ZV.Options.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.Presentations.h"
#include "ZV.RemoteServer.h"
#include "ZV.RemoteServerHelper.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.SongLabels.h"
#include "ZVctrl.PresentationWinShared.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.InstallBonjour.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.RemotePopup.VCL.h"
#include "main.h"

namespace zv {

namespace {

// The live presentation and its current slide number (0 without one),
// read under the controller's lock.
struct TLiveSlide {
  // Copied out from under the lock, so it may be stale by the time it is used. LiveSlideAt
  // compares it with the current presentation before following it.
  ThxPresentation* Presentation = nullptr;
  int SlideNo = 0;
  // Read under the same lock as SlideNo, so the two belong to the same moment.
  int SlideCount = 0;
};

// A null controller gives the empty struct, so callers test Presentation alone. What comes back is
// a snapshot: the lock ends with the return, and the live output can move on afterwards.
TLiveSlide LiveSlideOf(ThxPaintedShowController* Live) {
  TLiveSlide out;
  if (!Live) return out;
  ThxScopedModelLock<ThxShowController> lock(Live);
  out.Presentation = Live->GetCurrentPresentation();
  if (out.Presentation) {
    out.SlideNo = out.Presentation->CurrentSlideNum();
    out.SlideCount = out.Presentation->SlideCount();
  }
  return out;
}

// The slide numbered SlideNo (1-based) of the live presentation; null when
// out of range.
ThxSlide* LiveSlideAt(ThxPaintedShowController* Live, ThxPresentation* Presentation, int SlideNo) {
  // Live is not tested here. Callers come with a Presentation taken from LiveSlideOf, which is
  // non-null only when the controller was too.
  ThxScopedModelLock<ThxShowController> lock(Live);
  // The lock was let go since LiveSlideOf ran, so another presentation may be live by now. Only
  // the addresses are compared, so a pointer that is no longer current is not followed.
  if (Live->GetCurrentPresentation() != Presentation) return nullptr;
  // Numbers count from 1 and Slides() from 0: of 5 slides, number 5 is Slides(4), while 0 and 6
  // give null. That null is what stops RemotePrevSlide on the first slide and RemoteNextSlide on
  // the last.
  if (SlideNo < 1 || SlideNo > Presentation->SlideCount()) return nullptr;
  return Presentation->Slides(SlideNo - 1);
}

// The delegate the program registered; without one, remote control stays
// off (said once in the log).
std::shared_ptr<IhxRemoteDelegate> RegisteredRemoteDelegate() {
  std::shared_ptr<IhxRemoteDelegate> delegate = RemoteDelegate();
  if (!delegate) LogOnce("main-remote-delegate", "Main window: no remote delegate registered; remote control stays off");
  return delegate;
}

}  // namespace

// Each side is limited on its own, so the proportions are not kept. For an output of 1920 x 1080,
// a request of 0 x 0 gives 1920 x 1080, and 4000 x 300 gives 1920 x 300.
TPoint TFormZevarinthalMain::ClampRemoteImageSize(int Width, int Height, int OutputWidth, int OutputHeight) {
  // Raised to 1 so the result is at least 1 x 1, even when a caller without a live controller
  // passes an output of 0 x 0.
  const int maxW = std::max(OutputWidth, 1), maxH = std::max(OutputHeight, 1);
  const int w = Width <= 0 ? maxW : std::min(Width, maxW);
  const int h = Height <= 0 ? maxH : std::min(Height, maxH);
  return TPoint(w, h);
}

// Turns the selected row of the schedule list into the 1-based number of its presentation. 0 means
// no active schedule, no data source or no match, and the schedule cursor reads 0 as "not set".
int TFormZevarinthalMain::SelectedScheduleItemNo() {
  ThxScheduleSelector* schedule = GetScheduleSelectorCtrl();
  if (!schedule || !schedule->Active()) return 0;
  ThxDataSourceSchedule* source = schedule->DataSourceSchedule();
  if (!source) return 0;
  int64_t presID = 0;
  int slideNum = 0;
  source->GetPresIDAndSlideNumFromIndex(schedule->ItemIndex(), presID, slideNum);
  // Should two entries return the same row ID, the lower number wins.
  for (int i = 1; i <= schedule->PresentationCount(); ++i)
    if (schedule->GetPresentationRowID(i) == presID) return i;
  return 0;
}

// ---- Switches -----------------------------------------------------------------------

void TFormZevarinthalMain::RemoteLogoChange(bool) { SetIsLogoScreen(!FIsLogoScreen); }

// The argument is not read: each command asks for the opposite of the current state, unlike
// RemoteClearChange, which takes over the value it is given.
void TFormZevarinthalMain::RemoteBlackChange(bool) { SetIsBlackScreen(!FIsBlackScreen); }

void TFormZevarinthalMain::RemoteClearChange(bool Value) {
  // Leaves before anything changes, so the check state, the delegate and both outputs stay in step
  // while clearing is disabled.
  if (!FClearTextEnabled) return;
  FClearTextChecked = Value;
  if (std::shared_ptr<IhxRemoteDelegate> delegate = RemoteDelegate()) delegate->SetClearScreen(Value);
  if (ThxPaintedShowController* live = LiveController()) live->SetClearScreen(Value);
  // The alternate output takes it whether or not it is switched on, so
  // that switching it on later shows the same.
  if (ThxPaintedShowController* alt = AltController()) alt->SetClearScreen(Value);
}

// ---- Schedule cursor ----------------------------------------------------------------

void TFormZevarinthalMain::RemotePrevSchedule() {
  ThxScheduleSelector* schedule = GetScheduleSelectorCtrl();
  if (!schedule || !schedule->Active()) return;
  // 0 means the cursor is not set, and stepping then begins at the selected item. With item 3
  // selected, the first step back lands on 2. Only the cursor moves here; the output changes once
  // RemoteGotoStartOfPres or RemoteGotoSlideNo uses it.
  if (FRemoteScheduleIndex <= 0) FRemoteScheduleIndex = SelectedScheduleItemNo();
  // Stepping back from 1 gives 0, which unsets the cursor, so the next step starts from the
  // selection again.
  FRemoteScheduleIndex = std::max(FRemoteScheduleIndex - 1, 0);
}

void TFormZevarinthalMain::RemoteNextSchedule() {
  ThxScheduleSelector* schedule = GetScheduleSelectorCtrl();
  if (!schedule || !schedule->Active()) return;
  const int count = schedule->PresentationCount();
  // With nothing selected this stays 0, and the step below then lands on item 1 of a schedule that
  // has any.
  if (FRemoteScheduleIndex <= 0) FRemoteScheduleIndex = SelectedScheduleItemNo();
  if (FRemoteScheduleIndex < count) ++FRemoteScheduleIndex;
  // Pulls the cursor back when the schedule has become shorter: a cursor of 5 with 3 items left
  // becomes 3, and an empty schedule unsets it.
  FRemoteScheduleIndex = std::min(FRemoteScheduleIndex, count);
}

// Moves the cursor without going live. A number outside the schedule leaves the cursor where it
// was.
void TFormZevarinthalMain::RemoteGotoScheduleNo(int Value) {
  ThxScheduleSelector* schedule = GetScheduleSelectorCtrl();
  if (!schedule || !schedule->Active()) return;
  if (Value >= 1 && Value <= schedule->PresentationCount()) FRemoteScheduleIndex = Value;
}

// ---- Slides and builds ----------------------------------------------------------------

void TFormZevarinthalMain::RemotePrevSlide() {
  // Works in two short locks, one for the position and one for the neighbouring slide. Both are
  // released before GoLiveSlide is called.
  ThxPaintedShowController* live = LiveController();
  const TLiveSlide current = LiveSlideOf(live);
  if (!current.Presentation) return;
  if (ThxSlide* slide = LiveSlideAt(live, current.Presentation, current.SlideNo - 1)) GoLiveSlide(slide);
}

void TFormZevarinthalMain::RemoteNextSlide() {
  ThxPaintedShowController* live = LiveController();
  const TLiveSlide current = LiveSlideOf(live);
  if (!current.Presentation) return;
  // On the last slide the lookup gives null and nothing happens; the command does not run on into
  // the next schedule item.
  if (ThxSlide* slide = LiveSlideAt(live, current.Presentation, current.SlideNo + 1)) GoLiveSlide(slide);
}

void TFormZevarinthalMain::RemotePrevBuild() {
  ThxPaintedShowController* live = LiveController();
  if (!live) return;
  // The build step is made on the presentation itself, so the lock is held until it is done and
  // the presentation cannot be exchanged halfway.
  ThxScopedModelLock<ThxShowController> lock(live);
  if (ThxPresentation* presentation = live->GetCurrentPresentation()) presentation->PrevBuild();
}

void TFormZevarinthalMain::RemoteNextBuild() {
  ThxPaintedShowController* live = LiveController();
  if (!live) return;
  ThxScopedModelLock<ThxShowController> lock(live);
  if (ThxPresentation* presentation = live->GetCurrentPresentation()) presentation->NextBuild();
}

void TFormZevarinthalMain::RemoteGotoStartOfPres() {
  // A set cursor goes before the live presentation: with the cursor on 2, item 2 goes live at its
  // first slide, whatever is showing now.
  if (FRemoteScheduleIndex > 0) {
    GoLiveScheduleItemAtSlideNo(FRemoteScheduleIndex, 1);
    return;
  }
  ThxPaintedShowController* live = LiveController();
  const TLiveSlide current = LiveSlideOf(live);
  if (!current.Presentation) return;
  if (ThxSlide* slide = LiveSlideAt(live, current.Presentation, 1)) GoLiveSlide(slide);
}

// Puts the current slide back to its beginning without choosing another one. The slide is used
// directly, hence under the lock.
void TFormZevarinthalMain::RemoteGotoStartOfSlide() {
  ThxPaintedShowController* live = LiveController();
  if (!live) return;
  ThxScopedModelLock<ThxShowController> lock(live);
  if (ThxSlide* slide = live->GetCurrentSlide()) slide->ResetSlideToStart();
}

void TFormZevarinthalMain::RemoteGotoSlideNo(int Value) {
  if (Value < 1) return;
  // With a cursor the number is meant for that schedule item, so the live slide count is not
  // consulted. The upper limit is checked here only for the live presentation.
  if (FRemoteScheduleIndex != 0) {
    GoLiveScheduleItemAtSlideNo(FRemoteScheduleIndex, Value);
    return;
  }
  ThxPaintedShowController* live = LiveController();
  const TLiveSlide current = LiveSlideOf(live);
  if (!current.Presentation || Value > current.SlideCount) return;
  if (ThxSlide* slide = LiveSlideAt(live, current.Presentation, Value)) GoLiveSlide(slide);
}

// Looks in the live presentation first and turns to the schedule only when another presentation,
// or none, is live.
void TFormZevarinthalMain::RemoteGotoSlideRowID(ThxRSRecordType RecType, int64_t SlideRowID, int64_t PresRowID) {
  // Noted before the search, so it holds the type of the last request even when no slide was found
  // for it.
  FRemoteLastGoLiveRecType = RecType;
  ThxPaintedShowController* live = LiveController();
  if (live) {
    ThxSlide* slide = nullptr;
    bool isLive = false;
    {
      ThxScopedModelLock<ThxShowController> lock(live);
      ThxPresentation* current = live->GetCurrentPresentation();
      // Kept apart from the slide pointer, because "this presentation is live but has no such
      // slide" must end the request below and not fall through to the schedule.
      isLive = current && current->dbid() == PresRowID;
      if (isLive) slide = current->FindSlideByID(SlideRowID);
    }
    if (isLive) {
      // Called after the block above has closed, so the controller's lock taken there is no longer
      // held.
      if (slide) GoLiveSlide(slide);
      return;
    }
  }
  // For other record types a presentation that is not live is left alone.
  if (RecType == rsrtSchedule) GoLiveScheduleItemAtSlideID(SlideRowID, PresRowID);
}

// ---- Play-back ------------------------------------------------------------------------

void TFormZevarinthalMain::RemotePlayPauseToggle() {
  ThxPaintedShowController* live = LiveController();
  // Without a live presentation there is nothing to toggle, so the play state is not touched.
  if (!live || !LiveSlideOf(live).Presentation) return;
  // In preview display mode the toggle goes through SetPreviewMode in place of Play and Pause, in
  // both directions.
  const bool preview = live->DisplayMode() == dmPreview;
  if (live->PlayState() == pbsPlaying) {
    if (preview)
      live->SetPreviewMode(false);
    else
      live->Pause();
  } else {
    if (preview)
      live->SetPreviewMode(true);
    else
      live->Play();
  }
}

void TFormZevarinthalMain::RemotePlay() {
  ThxPaintedShowController* live = LiveController();
  // Asking for a state that already holds does nothing, so a client may repeat the command, which
  // it cannot do with the toggle.
  if (live && live->PlayState() != pbsPlaying) live->Play();
}

void TFormZevarinthalMain::RemotePause() {
  ThxPaintedShowController* live = LiveController();
  if (live && live->PlayState() == pbsPlaying) live->Pause();
}

// ---- Slide texts and pictures -----------------------------------------------------------

bool TFormZevarinthalMain::RemoteGetSlideInfo(ThxRSSlideInfo& SlideInfo) {
  int textStyle = 300;
  // Set beforehand, so an answer without a label, or one whose label lookup failed, does not carry
  // colours left over from the request.
  SlideInfo.LabelBKColor = clNone;
  SlideInfo.LabelTXColor = 0;
  bool ok = false;
  if (SlideInfo.RecType == rsrtLive) {
    // Neither the contiguous strip nor the live slide list is part of this
    // build: the live output's presentation answers.
    ThxPaintedShowController* live = LiveController();
    if (live) {
      ThxScopedModelLock<ThxShowController> lock(live);
      ThxPresentation* presentation = live->GetCurrentPresentation();
      // A client may still ask for a presentation that has left the live output. ok then stays
      // false and the delegate gets SlideInfoError.
      if (presentation && presentation->dbid() == SlideInfo.PresRowID) {
        // A slide ID of 0 asks about the presentation as a whole: it is answered with the title
        // and empty content, and the label lookup further down is skipped.
        if (SlideInfo.SlideRowID != 0) {
          if (ThxSlide* slide = presentation->FindSlideByID(SlideInfo.SlideRowID))
            slide->GetMainText(SlideInfo.Title, SlideInfo.Content, textStyle);
        } else {
          SlideInfo.Title = presentation->Title();
          SlideInfo.Content.clear();
        }
        ok = true;
      }
    }
  } else if (ThxScheduleSelector* schedule = GetScheduleSelectorCtrl()) {
    ok = schedule->GetScheduleInfo(SlideInfo.PresRowID, SlideInfo.SlideRowID, SlideInfo.Title, SlideInfo.Content,
                                   textStyle);
  }
  if (ok && SlideInfo.SlideRowID != 0) {
    std::unique_ptr<TzvLabelInfo> label;
    try {
      // A slide without a title gets the label for empty ones. A failure here costs only the
      // colours: the texts are still sent with the values set at the top.
      label = SlideInfo.Title.empty() ? GetEmptyLabelInfo() : GetSongLabelInfo(SlideInfo.Title, textStyle, false);
    } catch (const std::exception& e) {
      LogOnce("remote-labels", std::string("Remote control: slide labels not read: ") + e.what());
    }
    if (label) {
      const int color = InterfaceColorType();
      SlideInfo.LabelBKColor = ColorToRGB(label->BKColor(color));
      SlideInfo.LabelTXColor = ColorToRGB(label->TXColor(color));
    }
  }
  // The answer goes out through the delegate, success or error, while the return value tells the
  // direct caller the same.
  if (std::shared_ptr<IhxRemoteDelegate> delegate = RemoteDelegate()) {
    if (ok)
      delegate->UpdateSlideInfo(SlideInfo);
    else
      delegate->SlideInfoError(SlideInfo);
  }
  return ok;
}

// Passes 0 x 0, which ClampRemoteImageSize turns into the full size of the live output.
void TFormZevarinthalMain::RemoteGetSlideImage(ThxRSSlideInfo& SlideInfo) {
  RemoteGetSlideImageByRowID(SlideInfo.RecType, 0, 0, SlideInfo.SlideRowID, SlideInfo.PresRowID);
}

void TFormZevarinthalMain::RemoteGetSlideImageByRowID(int RecType, int Width, int Height, int64_t SlideRowID,
                                                      int64_t PresRowID) {
  ThxPaintedShowController* live = LiveController();
  const TPoint size = ClampRemoteImageSize(Width, Height, live ? live->OutputWidth() : 0,
                                           live ? live->OutputHeight() : 0);
  std::unique_ptr<ThxBitmap> bitmap;
  if (RecType == rsrtLive) {
    // Answered from what the shared window has; a picture not made yet is
    // queued and sent through OnLiveSharedThreadNewImage.
    FlushLiveSharedWindow();
    if (FPresWinLiveShared) bitmap = FPresWinLiveShared->RequestRemoteThumbnail(PresRowID, SlideRowID);
  } else if (ThxScheduleSelector* schedule = GetScheduleSelectorCtrl()) {
    bitmap = schedule->RequestRemoteThumbnail(PresRowID, SlideRowID, size.X, size.Y);
  }
  // No picture at hand means no reply from this call. For the live type it can follow later
  // through OnLiveSharedThreadNewImage.
  if (!bitmap) return;
  if (std::shared_ptr<IhxRemoteDelegate> delegate = RemoteDelegate())
    delegate->UpdateSlideImage(static_cast<ThxRSRecordType>(RecType), PresRowID, SlideRowID, size.X, size.Y,
                               *bitmap);
}

// ---- The shared live window ---------------------------------------------------------------

void TFormZevarinthalMain::CreateLiveSharedWindow() {
  // A second call keeps the existing window.
  if (FPresWinLiveShared) return;
  auto window = std::make_unique<ThxPresentationWinShared>(this, FSlideThumbnailBuilder.get());
  window->SetParent(this);
  // Out of sight: it paints only into the thumbnails it is asked for.
  window->SetBounds(-192, -192, 192, 192);
  window->SetOutputSize(TRect(0, 0, 192, 192));
  window->SetDisplayMode(dmThumbs);
  window->Init(dtMain, nullptr);
  // The handler holds this form's pointer, so the window must be freed, by FreeLiveSharedWindow,
  // while the form still exists.
  window->OnThreadNewImage = [this](ThxPresentationWinShared* Sender, ThxSlideThumbnailInfo& Info) {
    OnLiveSharedThreadNewImage(Sender, Info);
  };
  // Stored only once it is fully set up, so the other methods, which test this pointer, do not
  // meet a half-prepared window.
  FPresWinLiveShared = std::move(window);
}

void TFormZevarinthalMain::FreeLiveSharedWindow() {
  // Freeing the window stops its builder thread first, so no picture is
  // handed on once the delegate may be gone.
  FPresWinLiveShared.reset();
}

// A null presentation is allowed and leaves the window as it is; FlushLiveSharedWindow passes one
// when the item sent last is gone.
void TFormZevarinthalMain::UpdateLiveSharedWindow(ThxPresentation* Presentation) {
  if (FPresWinLiveShared && Presentation) FPresWinLiveShared->UpdatePresentation(Presentation);
}

void TFormZevarinthalMain::QueueLiveSharedWindowUpdate() {
  if (!FPresWinLiveShared) return;
  // Without a message handle nothing could run the update later, so it is made at once. The flag
  // has to be raised first, since FlushLiveSharedWindow returns without it.
  if (!FMsgHandle) {
    FLiveSharedWindowPending = true;
    FlushLiveSharedWindow();
    return;
  }
  // Several go-lives before the queue runs make one update, with the last.
  if (FLiveSharedWindowPending) return;
  FLiveSharedWindowPending = true;
  FMsgHandle->PostMessage(kMsgMainNotify, kMainNotifyLiveSharedWindow, 0);
}

// Also called ahead of the queue by RemoteGetSlideImageByRowID, so a request is answered from the
// newest item. A later call finds the flag down and does nothing.
void TFormZevarinthalMain::FlushLiveSharedWindow() {
  if (!FLiveSharedWindowPending) return;
  // Lowered before the work, so a go-live arriving from here on can queue an update of its own.
  FLiveSharedWindowPending = false;
  ThxPaintedShowController* live = LiveController();
  if (!live || !FLiveSentCopy) return;
  // The item sent last, while the live output still holds it; one that is
  // gone has nothing to show the clients any more.
  ThxPresentation* held = nullptr;
  {
    // FLiveSentCopy is only compared by address until it turns up in the controller's list, so a
    // copy already let go of is not followed.
    ThxScopedModelLock<ThxShowController> lock(live);
    for (int i = 0; i < live->PresentationCount() && !held; ++i)
      if (live->GetPresentation(i) == FLiveSentCopy) held = live->GetPresentation(i);
  }
  UpdateLiveSharedWindow(held);
}

void TFormZevarinthalMain::OnLiveSharedThreadNewImage(ThxPresentationWinShared*, ThxSlideThumbnailInfo& Info) {
  // A shared reference taken under the registry's lock: the delegate stays
  // alive for this call even when the program lets go of it meanwhile.
  std::shared_ptr<IhxRemoteDelegate> delegate = RemoteDelegate();
  if (!delegate || !Info.HasImage()) return;
  delegate->UpdateSlideImage(rsrtLive, Info.PresRowID, Info.SlideRowID, 0, 0, Info.Image());
}

// ---- State ------------------------------------------------------------------------------

bool TFormZevarinthalMain::GetRemoteControlActive() {
  // Asks the delegate for the real state. FRemoteControlActive holds the wish, which
  // UpdateRemoteControl takes back when it cannot be met.
  std::shared_ptr<IhxRemoteDelegate> delegate = RemoteDelegate();
  return delegate && delegate->Active();
}

void TFormZevarinthalMain::SetRemoteControlActive(bool Value) {
  if (FRemoteControlActive == Value) return;
  FRemoteControlActive = Value;
  UpdateRemoteControl(true);
  // Asked again after the update, because switching on can fail. When it worked, the current slide
  // is sent straight away and need not wait for the next change.
  if (GetRemoteControlActive()) SendLiveSlideImage();
}

void TFormZevarinthalMain::SetRemoteControlEnabled(bool Value) {
  if (FRemoteControlEnabled == Value) return;
  FRemoteControlEnabled = Value;
  UpdateRemoteControl(true);
  if (GetRemoteControlActive()) SendLiveSlideImage();
}

void TFormZevarinthalMain::SetRemoteControlDisplayName(const std::u16string& Value) {
  if (FRemoteControlDisplayName == Value) return;
  FRemoteControlDisplayName = Value;
  UpdateRemoteControl(true);
}

// Brings server, icon, log, renderer and button in line with the three state fields, and stores
// these when Save is set. Without a delegate it leaves early and stores nothing.
void TFormZevarinthalMain::UpdateRemoteControl(bool Save) {
  std::shared_ptr<IhxRemoteDelegate> delegate = RegisteredRemoteDelegate();
  if (!delegate) return;
  std::shared_ptr<ThxRemoteServer> server = GlobalRemoteServer();
  // Given before switching on, so a server that starts below already has the name.
  server->SetDisplayName(FRemoteControlDisplayName);
  // Both are needed: Enabled offers the feature and its button, Active switches the server on.
  const bool wanted = FRemoteControlEnabled && FRemoteControlActive;
  // Applied (and the install prompt shown, when the daemon is missing)
  // before the server's lock is taken: the modal prompt runs the event
  // loop, and a client change arriving meanwhile takes that lock itself.
  const bool active = ApplyRemoteControlActive(*delegate, wanted) && delegate->Active();
  {
    server->Lock();
    if (active) {
      const int connected = server->ConnectedCount();
      // Example: two connected clients plus an unpaired device not yet seen give
      // remote_connected_available; with no client connected it would be remote_on_available.
      std::u16string icon = connected > 0 ? u"remote_connected" : u"remote_on";
      // The suffix shows while the unpaired list has a revision other than the one noted when the
      // popup last closed. A tag of 1 means the popup is open, and the hint is held back.
      if (server->NonPairedCount() > 0 && server->NonPairedRev() != FRSLastNonPairedRev && FRemoteButtonTag != 1)
        icon += u"_available";
      FRemoteIcon = icon;
    } else {
      FRemoteIcon = u"remote_off";
    }
    // Lock and UnLock are paired by hand, so a return added between them would leave the server
    // locked.
    server->UnLock();
  }
  // Takes the wish back when the server is not running, after a failed start as well as after
  // disabling. Enabling again therefore does not restart it; Active must be set anew.
  if (!active) FRemoteControlActive = false;
  LogRemoteControlState(active);
  if (FFormLiveOutput && FFormLiveOutput->Frame_LiveOutput)
    if (ThxPresentationWin* display = FFormLiveOutput->Frame_LiveOutput->PresentationWin())
      if (ThxPresentationsRenderer* renderer = display->Renderer())
        renderer->SetEnableRemoteStream(RemoteStreamWanted());
  // Follows Enabled and not the running state, so the button stays there for switching on.
  FRemoteButtonVisible = FRemoteControlEnabled;
  // Loading, client changes and the popup pass false, as they change no setting. Changes made
  // before the window was first shown are applied but not stored.
  if (!Save || !FInitialShown) return;
  ThxPropertySet& settings = *GlobalOptions().RemoteControlSettings();
  settings.Field(u"Settings", u"Display_Name", dtStr, true)->SetAsString(FRemoteControlDisplayName);
  settings.Field(u"Settings", u"Enabled", dtBoolean, true)->SetAsBoolean(FRemoteControlEnabled);
  settings.Field(u"Settings", u"Active", dtBoolean, true)->SetAsBoolean(FRemoteControlActive);
  // The fields above are set in any case, but they are saved only when the live global theme has
  // its globals.
  if (FLiveGlobalTheme && FLiveGlobalTheme->Globals())
    GlobalOptions().SaveRemoteControlSettings(*FLiveGlobalTheme->Globals());
}

void TFormZevarinthalMain::LoadRemoteControlState() {
  ThxPresentation* theme = FLiveGlobalTheme.get();
  if (!theme) return;
  // The fields are set directly and not through the setters, which would each run an update, and
  // with saving. One update follows when all three are in place.
  FRemoteControlEnabled = theme->GetGlobalStylePropertyValue(u"RC", u"Settings", u"Enabled").ToBoolean();
  FRemoteControlActive = theme->GetGlobalStylePropertyValue(u"RC", u"Settings", u"Active").ToBoolean();
  FRemoteControlDisplayName = theme->GetGlobalStylePropertyValue(u"RC", u"Settings", u"Display_Name").ToString();
  // Without saving: if the server cannot start now, Active drops to false in memory while the
  // stored wish stays for the next load.
  UpdateRemoteControl(false);
}

void TFormZevarinthalMain::RemoteClientsChanged() {
  std::shared_ptr<ThxRemoteServer> server = GlobalRemoteServer();
  server->Lock();
  FRSLastChangedRev = server->ChangeRev();
  // Released before the update, which may show a modal prompt before it takes this lock itself.
  server->UnLock();
  UpdateRemoteControl(false);
}

void TFormZevarinthalMain::StartRemoteControl() {
  std::shared_ptr<IhxRemoteDelegate> delegate = RegisteredRemoteDelegate();
  if (!delegate) return;
  std::shared_ptr<ThxRemoteServer> server = GlobalRemoteServer();
  server->SetDelegate(delegate);
  // The server's client-list changes reach RemoteClientsChanged.
  if (FMsgHandle) server->AddChangeHandle(FMsgHandle);
  // Marks remote control as started. StopRemoteControl works from this field and does nothing if
  // it was not set.
  FRemoteServer = server;
  try {
    // Comes last, so a failure to read leaves the server set up and usable.
    ThxRemoteServerHelper(FileMgr().ComputerSettingsPath()).LoadClients(*server);
  } catch (const std::exception& e) {
    // The devices paired before must be paired again; the program goes on.
    LogNotice("main-remote-clients", std::string("Remote control: the paired devices were not read: ") + e.what());
  }
}

void TFormZevarinthalMain::StopRemoteControl() {
  // Emptying the field first makes a second call harmless, and the local reference keeps the
  // server alive to the end of this method.
  std::shared_ptr<ThxRemoteServer> server = std::exchange(FRemoteServer, nullptr);
  if (!server) return;
  // Switching off closes every connection (their threads are joined) before
  // the server lets go of the delegate.
  if (std::shared_ptr<IhxRemoteDelegate> delegate = server->Delegate()) delegate->SetActive(false);
  if (FMsgHandle) server->DelChangeHandle(FMsgHandle);
  server->SetDelegate(nullptr);
}

void TFormZevarinthalMain::LogRemoteControlState(bool Active) {
  // UpdateRemoteControl runs on each client change and popup opening, so only a change of state is
  // logged.
  if (Active == FRemoteLoggedActive) return;
  FRemoteLoggedActive = Active;
  std::shared_ptr<ThxRemoteServer> server = GlobalRemoteServer();
  if (!Active) {
    LogLine("Remote control: off");
    return;
  }
  LogLine("Remote control: listening on port " + std::to_string(server->Port()) +
          (server->Announced() ? "" : " (not announced: no DNS-SD daemon answered)"));
}

std::string TFormZevarinthalMain::RemoteStatusLines() const {
  std::ostringstream out;
  out << "remote_icon: " << Utf16ToUtf8(FRemoteIcon) << "\n";
  std::string button;
  // A hidden or absent button leaves the value empty, but the line itself is still written.
  if (ThxButton* remote = ToolButton(u"ToolButton_Remote"); remote && remote->Widget()->isVisible()) {
    // The centre in screen coordinates: a 40 x 24 button whose corner is at 100,50 gives 120,62.
    const QPoint at = remote->Widget()->mapToGlobal(QPoint(remote->Width() / 2, remote->Height() / 2));
    button = std::to_string(at.x()) + "," + std::to_string(at.y());
  }
  out << "remote_button: " << button << "\n";
  // A server that is set up but not active reports port 0, the same as no server.
  const bool active = FRemoteServer && FRemoteServer->GetActive();
  out << "remote_port: " << (active ? FRemoteServer->Port() : 0) << "\n";
  out << "remote_paired: " << (FRemoteServer ? FRemoteServer->CreateClientList(false).size() : 0) << "\n";
  if (TFrame_RemotePopup* popup = TFrame_RemotePopup::Shown()) out << popup->PlacesText();
  return out.str();
}

void TFormZevarinthalMain::ToolButton_RemoteDropDown() {
  // Tells UpdateRemoteControl that the popup is open, so the call below already drops the
  // "_available" suffix from the icon.
  FRemoteButtonTag = 1;
  UpdateRemoteControl(false);
  std::shared_ptr<ThxRemoteServer> server = GlobalRemoteServer();
  // The paired clients are kept beside the computer's settings; a failed
  // save is shown, and the next change tries again.
  if (TFrame_RemotePopup::Popup(this, ToolButton(u"ToolButton_Remote"))) {
    try {
      ThxRemoteServerHelper(FileMgr().ComputerSettingsPath()).SaveClients(*server);
    } catch (const std::exception& e) {
      ThxMessageDlg::hxMessageDlg(u"The paired devices could not be saved: " + Utf8ToUtf16(e.what()), mtError,
                                  {mbOK}, 0, mrOk);
    }
  }
  FRemoteButtonTag = 0;
  server->Lock();
  // Read after the popup has closed, so devices that turned up while it was open count as seen.
  // Only a later change of the unpaired list brings the suffix back.
  FRSLastNonPairedRev = server->NonPairedRev();
  server->UnLock();
}

}  // namespace zv
