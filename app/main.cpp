#include "main.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMetaObject>
#include <QMenu>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "HX.AdvEditFontFallback.h"
#include "HX.AutoPlayInhibitor.h"
#include "HX.DateTime.h"
#include "HX.GUID.h"
#include "HX.Controls.Widget.h"
#include "HX.FeedListBase.h"
#include "HX.Files.h"
#include "HX.FolderWatch.h"
#include "HX.HelperConnection.h"
#include "ZV.SlideElementFeed.h"
#include "ZVctrl.PresentationWinShared.VCL.h"
#include "HX.MessageDlg.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.Spacer.VCL.h"
#include "Platform.MainThread.h"
#include "Platform.Thread.h"
#include "Platform.VideoCaptureDevices.h"
#include "ZV.Clock.h"
#include "ZV.DownloadHelper.h"
#include "ZV.PresentationsClipbrd.h"
#include "ZV.DatabaseCheck.h"
#include "ZV.FileMgr.h"
#include "ZV.MainLink.h"
#include "ZV.OutputX11.h"
#include "ZV.PPHookConnection.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.WebBrowser.Cloud.Controller.h"
#include "ZV.MainServices.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.Options.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "ZVform.DemoData.VCL.h"
#include "ZVform.Splash7.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "Zevarinthal.h"

namespace zv {

using platform::ThxPipeFrame;

namespace {

// The AutoPlay inhibitor from the splash's close to the window's end (one
// main window per program).
std::unique_ptr<TAutoPlayInhibitor> gAutoPlayInhibitor;

ThxScheduleOpener& ScheduleOpener() {
  static ThxScheduleOpener opener;
  return opener;
}

constexpr int kLoadResultNoFolderRights = 5;

TzvProfile* ActiveProfileOrNull() {
  try {
    return FileMgr().ActiveProfile();
  } catch (const std::exception&) {
    return nullptr;
  }
}

// A borderless panel filling its parent, owned by the form.
ThxPanel* NewPanel(ThxForm& Owner, const std::u16string& Name, ThxWinControl* Parent) {
  auto* panel = new ThxPanel(&Owner);
  panel->SetName(Name);
  panel->SetParent(Parent);
  panel->SetBevelOuter(bvNone);
  panel->SetAlign(alClient);
  return panel;
}

}  // namespace

void RegisterScheduleOpener(ThxScheduleOpener Opener) { ScheduleOpener() = std::move(Opener); }

std::u16string MainWindowCaption(const std::u16string& ProfileName) {
  return ProfileName.empty() ? u"Zevarinthal" : u"Zevarinthal - " + ProfileName;
}

TFormZevarinthalMain::TFormZevarinthalMain(ThxComponent* AOwner) : TzvMain(AOwner, false) {
  SetName(u"FormZevarinthalMain");
  // The PowerPoint hook host knows this program by its single-instance
  // mutex while it keeps the hook loaded for it.
  SetHookppClientName(Utf8ToUtf16(kAppMutexName));
  FFirstShow = true;
  FGoLiveContext = glcResource;
  try {
    ThxPropertySet* user = GlobalOptions().UserSettings();
    const ThxPropertyValue* mode = user->Field(u"User_Settings", u"InterfaceMode");
    const ThxPropertyValue* contiguous = user->Field(u"User_Settings", u"ContiguousScheduleEnabled");
    FInterfaceMode = static_cast<ThxInterfaceMode>(std::clamp(mode ? int(mode->AsInteger()) : 0, 0, 3));
    FContiguousScheduleEnabled = contiguous ? contiguous->AsBoolean() : true;
  } catch (const std::exception& e) {
    // Settings that cannot be read leave the defaults; the store reports
    // its own errors when it is used again.
    LogOnce("main-settings", std::string("Main window: user settings not read: ") + e.what());
    FContiguousScheduleEnabled = true;
  }
  Panel_Form = NewPanel(*this, u"Panel_Form", this);
  Panel_Background = NewPanel(*this, u"Panel_Background", Panel_Form);
  Panel_Main = NewPanel(*this, u"Panel_Main", Panel_Form);
  Panel_Main->SetVisible(false);
  CreateMainActions();
  BuildMainMenu();
  SetCaption(MainWindowCaption({}));
  OnShow = [this](ThxForm*) { FormShow(); };
  InitTheme();
  FormCreate();
  FMsgHandle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) { HandleMessage(Msg); });
  ConnectHelperMessages(true);
  InstallApplicationHook();
  CreateScheduleSelector();
  CreateResourceArea();
  CreateWebPanel();
  CreateLivePreviewColumns();
  // The data check asks the main window for an update check and a repaint
  // while it converts a profile's data.
  SetMainWindowHandle(FMsgHandle);
  RegisterMainFormRepaint([this] { Repaint(); });
  // The window manager's close button and Close both ask here.
  OnCloseQuery = [this](ThxForm*, bool& CanClose) { FormCloseQuery(CanClose); };
}

void TFormZevarinthalMain::StartRequestLink() {
  FLink = std::make_unique<ThxMainWindowLink>(
      [this](const ThxPipeFrame& Request, ThxPipeFrame& Reply) { AnswerRequest(Request, Reply); });
  try {
    FLink->Start();
  } catch (const std::exception& e) {
    LogOnce("main-link", std::string("Main window: requests of other programs not served: ") + e.what());
    FLink.reset();
  }
}

TFormZevarinthalMain::~TFormZevarinthalMain() { FormDestroy(); }

void TFormZevarinthalMain::FormCreate() {
  platform::SetCurrentThreadName("main");
  SetMainWindowIntf(this);
  SetMainWindowRemoteIntf(this);
  RegisterFontSettingsHost(this);
  ThxForm::SetTopWindow(this);
  ThxForm::SetMainForm(this);
  SetApplicationMainForm(this);
  WatchCaptureDevices();
  // Where the web resources live now, then the offline help file: both on
  // worker threads, silent when offline.
  ThxDownloadHelper::DownloadFiles([this] { StartupDownloadsReady(); });
  FSlideThumbnailBuilder = std::make_unique<ThxSlideThumbnailBuilder>();
  FPresentationClipboard = std::make_unique<ThxPresentationClipboardAccess>();
  RegisterPresentationClipboard(FPresentationClipboard.get());
  BindFileBuilder();
  CreateMainShowController();
  CreateLiveSharedWindow();
  PublishBuiltInThemes(true);
}

void TFormZevarinthalMain::WatchCaptureDevices() {
  int fd = -1;
  try {
    fd = platform::GetVideoCaptureDeviceList()->ChangeFd();
  } catch (const std::exception& e) {
    LogOnce("main-capture-watch", std::string("Main window: capture devices are not watched: ") + e.what());
  }
  if (fd < 0) return;
  FCaptureDeviceWatch = new QSocketNotifier(fd, QSocketNotifier::Read, Widget());
  QObject::connect(FCaptureDeviceWatch.data(), &QSocketNotifier::activated,
                   [] { GlobalFeedList().TakeDeviceChanges(); });
}

void TFormZevarinthalMain::FormCloseQuery(bool& CanClose) {
  // A modified schedule the user keeps (or fails to save) keeps the window.
  if (ScheduleSelector) {
    ScheduleSelector->CloseSchedule();
    CanClose = !ScheduleSelector->Modified();
  }
  if (!CanClose) return;
  DeInitOutputs();
  // After the form is hidden; queued on the form, so a form freed meanwhile
  // takes the call with it.
  platform::QueueProc(
      [this] {
        FormClose();
        if (OnClosed) OnClosed();
      },
      this);
}

void TFormZevarinthalMain::FormClose() {
  if (ParamExists(u"closehelperonexit")) GetHelperConnection().CloseHelper();
}

void TFormZevarinthalMain::FormDestroy() {
  ConnectHelperMessages(false);
  FreeLiveSharedWindow();
  if (gAutoPlayInhibitor) {
    gAutoPlayInhibitor->Disconnect();
    gAutoPlayInhibitor.reset();
  }
  if (MainWindowIntf() == this) SetMainWindowIntf(nullptr);
  if (MainWindowRemoteIntf() == this) SetMainWindowRemoteIntf(nullptr);
  StopRemoteControl();
  RemoveApplicationHook();
  if (FontSettingsHost() == this) RegisterFontSettingsHost(nullptr);
  FreeLivePreviewColumns();
  FreeWebPanel();
  FreeResourceArea();
  FreeScheduleSelector();
  if (FProfileEventsBound) {
    TzvFileMgr& files = FileMgr();
    files.OnBeforeChange = nullptr;
    files.OnChange = nullptr;
    files.OnAfterChange = nullptr;
    FProfileEventsBound = false;
  }
  UnloadProfileData(false);
  UnbindFileBuilder();
  // The schedule list outlives the form's fields (its panel goes with the
  // window): its schedule closes now, giving the builder's handle back.
  if (ScheduleSelector && ScheduleSelector->DataSourceSchedule()) ScheduleSelector->DataSourceSchedule()->CloseDB();
  FSlideThumbnailBuilder.reset();
  RegisterPresentationClipboard(nullptr);
  FPresentationClipboard.reset();
  delete FCaptureDeviceWatch.data();
  ThxDownloadHelper::Abort();
  platform::RemoveQueuedProcs(this);
  if (FLink) FLink->Stop();
  FLink.reset();
  if (MainWindowHandle() == FMsgHandle) {
    SetMainWindowHandle(nullptr);
    RegisterMainFormRepaint(nullptr);
  }
  if (FMsgHandle) ThxMsgHandler::RemoveHandle(FMsgHandle);
  if (ThxForm::TopWindow() == this) ThxForm::SetTopWindow(nullptr);
  if (ThxForm::MainForm() == this) ThxForm::SetMainForm(nullptr);
  if (ApplicationMainForm() == this) SetApplicationMainForm(nullptr);
  // Last: the outputs' and the defaults' copies refer to these themes.
  FreeOutputs();
  PublishBuiltInThemes(false);
  FreeGlobalThemes();
}

void TFormZevarinthalMain::ShowMenuItemsByTag(int Mask) {
  for (TMenuItem& item : FMenus) {
    if (item.Tag == 1) continue;
    item.Menu->menuAction()->setVisible(Mask == 255 || (Mask & item.Tag) != 0);
  }
}

std::vector<std::u16string> TFormZevarinthalMain::VisibleMenuTitles() const {
  std::vector<std::u16string> titles;
  for (const TMenuItem& item : FMenus)
    if (item.Menu->menuAction()->isVisible()) titles.push_back(item.Menu->title().toStdU16String());
  return titles;
}

void TFormZevarinthalMain::SetCaption(const std::u16string& Value) {
  FCaption = Value;
  Widget()->setWindowTitle(QString::fromStdU16String(Value));
}

ThxInterfaceColorType TFormZevarinthalMain::InterfaceColorType() { return ThemeColors().InterfaceColor(); }

// ---- Messages ---------------------------------------------------------------------

void TFormZevarinthalMain::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case kMsgMainDeferredStart:
      DeferredStart();
      return;
    case kMsgMainOpenCommandLine:
      OpenCommandLineFile();
      return;
    case kMsgMainEditAlerts:
      FMainActions->Execute(u"Action_EditAlerts");
      return;
    case kMsgMainProfileManager:
      FMainActions->Execute(u"Action_ProfileMgr");
      return;
    case kMsgMainFindTopWindow: {
      TForm_Splash7* splash = Splash();
      Message.Result = static_cast<LRESULT>(splash && splash->Widget() ? splash->Widget()->winId()
                                                                        : Widget()->winId());
      return;
    }
    default:
      break;
  }
  TzvMain::WndProc(Message);
  if (Message.Msg == WM_NCACTIVATE && Message.WParam != 0) FormActivate();
}

void TFormZevarinthalMain::HandleMessage(const IhxMsgHandleMsgPtr& Msg) {
  if (Msg->GetMsg() == kMsgMainNotify) {
    MainNotify(Msg->GetwParam(), Msg->GetlParam());
    return;
  }
  if (Msg->GetMsg() == kMsgFeedNotify || Msg->GetMsg() == kMsgHelperMessage ||
      Msg->GetMsg() == kMsgMainUpdateCheckNow || Msg->GetMsg() == kMsgMainUpdateNotice) {
    UpdateMessage(Msg->GetMsg(), Msg->GetwParam(), Msg->GetlParam());
    return;
  }
  LogOnce("main-msg-" + std::to_string(Msg->GetMsg()), "Main window: message " + std::to_string(Msg->GetMsg()) +
                                                        " has no handler in this build; ignored");
}

void TFormZevarinthalMain::FormShow() {
  if (!FDeferredStartPosted) PostMessage(Handle(), kMsgMainDeferredStart, 0, 0);
  FDeferredStartPosted = true;
  LogOnce("fpu-precision", "FPU precision control: not needed on this platform");
}

void TFormZevarinthalMain::FormActivate() {
  if (!FInitialActivated) {
    // Closed from the loop, not inside the activation being handled: the
    // window system's change of the active window still reaches the splash
    // (the window active before), and a splash freed here was sent its
    // deactivation after it was gone.
    if (Splash()) platform::QueueProc([] { TForm_Splash7::CloseSplash(); }, this);
    if (!gAutoPlayInhibitor) gAutoPlayInhibitor = std::make_unique<TAutoPlayInhibitor>();
  }
  if (FBlockZOrderCheck) return;
  FInitialActivated = true;
  if (FLiveOutputOnTop) {
    FLiveOutputOnTop = false;
    UpdateLiveOutputZOrder();
  }
}

void TFormZevarinthalMain::DeferredStart() {
  if (FInitialShown) return;
  // The families chosen in the font fallbacks dialog, kept in the
  // computer's settings (a missing file leaves the defaults).
  if (ThxAdvFontFallback* fallbacks = ThxAdvFontFallback::Global())
    fallbacks->AddOrSetFallbacksFromTemplateFile(FileMgr().CustomFontFallbacksPath());
  // Before the profile: its remote-control settings switch the server on.
  StartRemoteControl();
  FLockUpdate = true;
  LoadProfileFromCommandLine();
  // The first profile is treated like any later change.
  ProfileChanged();
  ProfileAfterChange();
  FillProfilesMenu(MItem_Profiles(), [this](QAction* Item) { ProfileMenuClick(Item); });
  try {
    TzvFileMgr& files = FileMgr();
    files.OnBeforeChange = [this](TzvFileMgr&) { ProfileBeforeChange(); };
    files.OnChange = [this](TzvFileMgr&) { ProfileChanged(); };
    files.OnAfterChange = [this](TzvFileMgr&) { ProfileAfterChange(); };
    FProfileEventsBound = true;
  } catch (const std::exception& e) {
    LogOnce("main-profile-events", std::string("Main window: profile changes not followed: ") + e.what());
  }
  FInitialShown = true;
  Repaint();
  StartHelperProgram();
  // Songs are what the preview shows first; its theme drops were bound
  // when the resource area was made.
  if (Frame_ResourcePreview) {
    Frame_ResourcePreview->SetPreviewType(ptSong);
    Frame_ResourcePreview->WantPresentationWin();
  }
  OpenCommandLineFile();
  CheckOnboarding();
}

void TFormZevarinthalMain::LoadProfileFromCommandLine() {
  const std::u16string name = Trim(GetParamValue(u"ProfileName", u"="));
  try {
    TzvFileMgr& files = FileMgr();
    ProfileLoadResult(name.empty() ? files.LoadDefaultProfile() : files.LoadProfileByName(Utf16ToUtf8(name)));
  } catch (const EzvServiceMissing& e) {
    LogOnce("main-profile", std::string("Main window: no profile loaded: ") + e.what());
  } catch (const std::exception& e) {
    ThxMessageDlg::hxMessageDlg(Utf8ToUtf16(e.what()), mtError, {mbOK}, 0, mrOk);
  }
}

int TFormZevarinthalMain::ProfileLoadResult(int Result) {
  if (Result == kLoadResultNoFolderRights)
    ThxMessageDlg::hxMessageDlg(u"Failed to load profile due to insufficient folder rights.", mtWarning, {mbOK}, 0,
                                mrOk);
  // A damaged profile file loads nothing: the user is told which file, so
  // they can pick or make another profile in the Profiles Manager.
  const std::string damaged = Result == 3 || Result == 4 ? FileMgr().UnreadableProfileFile() : std::string();
  if (!damaged.empty()) {
    LogNotice("main-profile-damaged:" + damaged, "Main window: the profile file " + damaged +
                                                   " could not be read (it names no data folder or options); "
                                                   "no profile was loaded");
    ThxMessageDlg::hxMessageDlg(Utf8ToUtf16("Zevarinthal could not read the profile from\n" + damaged +
                                            "\n\nThe file is damaged. Choose or create a profile in the "
                                            "Profiles Manager."),
                                mtWarning, {mbOK}, 0, mrOk);
  }
  return Result;
}

void TFormZevarinthalMain::ProfileBeforeChange() {
  // The user kept the modified schedule: the old profile stays loaded.
  if (ScheduleSelector && !ScheduleSelector->CloseSchedule()) throw EAbort("profile change cancelled");
  FLockUpdate = true;
  UnloadProfileData(true);
}

void TFormZevarinthalMain::ProfileChanged() {
  ShowWorkingArea();
  if (ActiveProfileOrNull()) {
    ProfileSetup();
  } else {
    ShowMenuItemsByTag(2);
    // Without a profile the operator chooses or makes one.
    PostMessage(Handle(), kMsgMainProfileManager, 0, 0);
  }
}

void TFormZevarinthalMain::ProfileAfterChange() {
  LoadProfileData();
  FLockUpdate = false;
  if (FWantUpdate && FMsgHandle) FMsgHandle->PostMessage(kMsgMainUpdateNotice, 0, 0);
}

void TFormZevarinthalMain::ProfileSetup() {
  try {
    LoadGlobalThemes();
  } catch (const std::exception& e) {
    // A theme needs a later subsystem's services (the live output's token
    // stores): without the themes the outputs are not made, and the rest
    // of the profile loads.
    LogOnce("main-global-themes", std::string("Main window: output global themes not loaded: ") + e.what());
  }
  CopyCopyrightStyleToAlt();
  ShowMenuItemsByTag(255);
  RecordProfileUser();
  TellHelperOfProfile();
}

void TFormZevarinthalMain::RecordProfileUser() {
  // The login is kept in the profile's users database; the id generator
  // makes this user's ids from the row's sequence id and run count.
  const passwd* account = getpwuid(getuid());
  const std::u16string user = Utf8ToUtf16(account && account->pw_name ? account->pw_name : "");
  int32_t sequence = 0;
  int64_t runs = 0;
  try {
    FileMgr().GetUserInfo(user, NowSafe(), FUserID, sequence, runs);
  } catch (const std::exception& e) {
    LogOnce("main-user-info", std::string("Main window: the profile's user was not recorded: ") + e.what());
  }
  GetGlobalGUID().SetUserID(sequence);
  GetGlobalGUID().SetRunCount(runs);
  // The lists stamp the files they import with this user's row, and the
  // helper program copies a file in only for the user on whose computer
  // it lies: without it an import waits for good.
  for (ThxBaseSelector* list : {static_cast<ThxBaseSelector*>(MediaSelector),
                                static_cast<ThxBaseSelector*>(PresentationSelector),
                                static_cast<ThxBaseSelector*>(ThemeSelector)})
    if (list) list->SetUserID(FUserID);
}

void TFormZevarinthalMain::UnloadProfileData(bool Save) {
  // No folder change reaches the profile's users while it changes; the SQL
  // revision monitor, the lists, library trees and the thumbnail builder
  // that would be unloaded (and their settings saved) do not exist in this
  // build.
  GetGlobalFolderWatch().Pause();
  StopFileBuilder();
  UnloadResourceData();
  CloseSettingsWatch();
  GlobalClock().DisconnectFromServiceIntervals();
  if (FSlideThumbnailBuilder) FSlideThumbnailBuilder->DeInit();
  // The store pages' look-ups open the next profile's libraries afresh.
  TzvWebBrowserCloudController::CloseDB();
  FDataLoaded = false;
}

void TFormZevarinthalMain::LoadProfileData() {
  TzvProfile* profile = ActiveProfileOrNull();
  if (FDataLoaded || !profile) return;
  ConnectServiceIntervals();
  OpenSettingsWatch();
  InitSlideThumbnailBuilder();
  CreateOutputs();
  WatchLiveOutputType();
  // The black and logo screens and the default themes need the outputs.
  RefreshOutputDefaults(true);
  LoadRemoteControlState();
  FDataLoaded = true;
  ResetFileBuilder();
  LoadResourceData();
  SelectStartTabs();
  SetCaption(MainWindowCaption(Utf8ToUtf16(profile->CurrentProfile())));
  GetGlobalFolderWatch().Resume();
}

void TFormZevarinthalMain::ConnectServiceIntervals() {
  try {
    GlobalClock().ConnectToServiceIntervals(FileMgr().SharedDataOptionsProfileDataPath() + "ServiceIntervals.db");
  } catch (const std::exception& e) {
    // The clock then counts towards no service; the rest of the profile loads.
    LogNotice("main-service-intervals", std::string("Main window: service intervals not loaded: ") + e.what());
  }
}

void TFormZevarinthalMain::InitSlideThumbnailBuilder() {
  if (!FSlideThumbnailBuilder) return;
  try {
    FSlideThumbnailBuilder->Init();
  } catch (const std::exception& e) {
    // The lists then show their rows without pictures.
    LogNotice("main-thumbnails", std::string("Main window: slide thumbnails are not cached: ") + e.what());
  }
}

void TFormZevarinthalMain::SelectStartTabs() {
  SetResourceTab(0);
  if (FMsgHandle) FMsgHandle->PostMessage(kMsgMainNotify, kMainNotifyDemoDataCheck, 0);
  FGoLiveContext = glcResource;
  GoLiveContextChanged();
}

bool TFormZevarinthalMain::WorkingAreaShown() const { return Panel_Main->Visible(); }

void TFormZevarinthalMain::ShowWorkingArea() {
  if (ActiveProfileOrNull()) {
    if (Panel_Main->Visible()) return;
    if (FFirstShow) {
      // The stored splitter shares, the slide lists' views (of songs) and
      // the schedule list's and the strip's settings.
      for (ThxSplitterPanel* splitter : {SplitterPanel_Top, SplitterPanel_Live, SplitterPanel_Preview,
                                         SplitterPanel_LiveAndPreview, SplitterPanel_LiveOutputAndSchedule})
        if (splitter) LoadSplitterSize(splitter, -1);
      LoadSlideListView(true, ptSong);
      LoadSlideListView(false, ptSong);
      LoadScheduleSelectorSettings();
      if (ContiguousSelector) {
        try {
          GlobalOptions().LoadContiguousSelectorSettings(*ContiguousSelector);
        } catch (const std::exception& e) {
          LogOnce("main-strip-settings", std::string("Main window: the strip's settings were not read: ") + e.what());
        }
      }
      FFirstShow = false;
    }
    Panel_Main->SetVisible(true);
    Panel_Background->SetVisible(false);
    Repaint();
  } else if (!Panel_Background->Visible() || Panel_Main->Visible()) {
    Panel_Background->SetVisible(true);
    Panel_Main->SetVisible(false);
  }
}

void TFormZevarinthalMain::OpenCommandLineFile() { OpenCommandLineFile({}); }

void TFormZevarinthalMain::OpenCommandLineFile(const std::u16string& HandedOver) {
  std::u16string name = HandedOver;
  if (name.empty()) name = TakeHandedOverPath();
  if (name.empty()) name = FirstExistingFileParam();
  if (name.empty() || !FileExists(Utf16ToUtf8(name))) return;
  FLastCommandLineFile = name;
  if (ScheduleOpener() && ScheduleOpener()(name)) return;
  ThxMessageDlg::hxMessageDlg(u"Unable to open " + name + u": opening files is not available in this build.",
                              mtWarning, {mbOK}, 0, mrOk);
}

void TFormZevarinthalMain::ActivateFromRequest() {
  QWidget* window = Widget();
  if (window->isMinimized()) window->showNormal();
  QWidget* popup = QApplication::activeModalWidget();
  QWidget* target = popup ? popup : window;
  target->raise();
  target->activateWindow();
}

void TFormZevarinthalMain::AnswerRequest(const ThxPipeFrame& Request, ThxPipeFrame& Reply) {
  Reply.ID = Request.ID;
  if (Request.ID == "37073") {
    ActivateFromRequest();
    const std::u16string path = Utf8ToUtf16(PipeText(Request, "Path"));
    AddPipeBoolean(Reply, "Handled", true);
    // Opened after the reply: a box it shows must not keep the second start
    // waiting.
    if (!path.empty())
      platform::QueueProc([this, path] { OpenCommandLineFile(path); }, this);
  } else if (Request.ID == "37068") {
    TMessage message{kMsgMainFindTopWindow, 0, 0};
    WndProc(message);
    AddPipeInt64(Reply, "Window", static_cast<int64_t>(message.Result));
  } else if (Request.ID == kMainLinkStatusRequest) {
    AddPipeText(Reply, "Status", StatusText());
  } else {
    AddPipeText(Reply, "Error", "unknown request " + Request.ID);
  }
}

std::string TFormZevarinthalMain::StatusText() {
  std::ostringstream out;
  out << "pid: " << getpid() << "\n";
  out << "caption: " << Utf16ToUtf8(FCaption) << "\n";
  out << "splash_ms: " << SplashShownMs() << "\n";
  out << "splash_open: " << (Splash() ? "true" : "false") << "\n";
  out << "working_area: " << (WorkingAreaShown() ? "true" : "false") << "\n";
  std::string menus;
  for (const std::u16string& title : VisibleMenuTitles()) {
    std::u16string plain;
    for (char16_t c : title)
      if (c != u'&') plain += c;
    menus += (menus.empty() ? "" : ",") + Utf16ToUtf8(plain);
  }
  out << "menus: " << menus << "\n";
  // The visible menus the bar itself shows (none moved into its overflow button).
  std::string inBar;
  if (QMenuBar* bar = MainMenu())
    for (const TMenuItem& item : FMenus) {
      const QRect place = bar->actionGeometry(item.Menu->menuAction());
      if (!item.Menu->menuAction()->isVisible() || place.isEmpty() || !bar->rect().contains(place)) continue;
      std::u16string plain;
      for (char16_t c : item.Menu->title().toStdU16String())
        if (c != u'&') plain += c;
      inBar += (inBar.empty() ? "" : ",") + Utf16ToUtf8(plain);
    }
  out << "menus_in_bar: " << inBar << "\n";
  // Where a user finds the tool bar's Live button (its centre, screen
  // pixels), and whether it is pressed.
  std::string liveButton;
  if (ThxButton* live = ToolButton(u"ToolButton_Live"); live && live->Widget()->isVisible()) {
    const QPoint at = live->Widget()->mapToGlobal(QPoint(live->Width() / 2, live->Height() / 2));
    liveButton = std::to_string(at.x()) + "," + std::to_string(at.y()) + (FShowLiveOutputChecked ? " down" : " up");
  }
  out << "live_button: " << liveButton << "\n";
  // The tool bar's shown buttons by name, at their centres.
  std::string toolBar;
  for (const auto& [name, button] : FToolButtons) {
    if (!button->Widget()->isVisible()) continue;
    const QPoint at = button->Widget()->mapToGlobal(QPoint(button->Width() / 2, button->Height() / 2));
    toolBar += (toolBar.empty() ? "" : ";") + Utf16ToUtf8(name) + "=" + std::to_string(at.x()) + "," +
               std::to_string(at.y());
  }
  out << "tool_buttons: " << toolBar << "\n";
  out << "command_line_file: " << Utf16ToUtf8(FLastCommandLineFile) << "\n";
  out << "schedule: " << (ScheduleSelector ? ScheduleSelector->FileName() : std::string()) << "\n";
  out << "items: " << (ScheduleSelector && ScheduleSelector->Active() ? ScheduleSelector->PresentationCount() : 0)
      << "\n";
  const ThxDataSourceSchedule* rows = ScheduleSelector ? ScheduleSelector->DataSourceSchedule() : nullptr;
  out << "thumbnail_renders: " << (rows ? rows->ThumbCounts().Renders : 0) << "\n";
  out << OutputsStatusText();
  out << "focus: " << FocusedControlName() << "\n";
  out << "window_controls: " << ActiveWindowControls() << "\n";
  out << MenusStatusLines();
  out << "theme_areas: " << ThemeAreasText() << "\n";
  out << "live: " << OutputShowText(FFormLiveOutput) << "\n";
  out << "live_failed: " << FLiveFailure << "\n";
  out << ResourceStatusLines();
  out << AlertsStatusLines();
  out << SlideListStatusLines();
  out << RemoteStatusLines();
  return out.str();
}

namespace {

// A shown control's rectangle on the screen as "x,y WxH"; empty when hidden.
std::string ScreenRectOf(ThxControl* Control) {
  if (!Control || !Control->Visible()) return {};
  QWidget* widget = nullptr;
  QPoint at;
  if (auto* win = dynamic_cast<ThxWinControl*>(Control)) {
    widget = win->Widget();
  } else if (Control->Parent()) {
    widget = Control->Parent()->Widget();
    at = QPoint(Control->Left(), Control->Top());
  }
  if (!widget || !widget->isVisible()) return {};
  const QPoint p = widget->mapToGlobal(at);
  return std::to_string(p.x()) + "," + std::to_string(p.y()) + " " + std::to_string(Control->Width()) + "x" +
         std::to_string(Control->Height());
}

// A caption as the status lists it: without its accelerator marks, and
// without the list's own separators.
std::string StatusCaption(const QString& Caption) {
  QString plain;
  for (qsizetype i = 0; i < Caption.size(); ++i) {
    QChar c = Caption[i];
    if (c == QLatin1Char('&') && i + 1 < Caption.size()) c = Caption[++i];
    plain += (c == QLatin1Char(';') || c == QLatin1Char('=')) ? QLatin1Char(' ') : c;
  }
  return plain.toStdString();
}

std::string ScreenPoint(const QWidget* Widget, const QPoint& At) {
  const QPoint p = Widget->mapToGlobal(At);
  return std::to_string(p.x()) + "," + std::to_string(p.y());
}

// The control (or other widget) a click at the pointer reaches.
std::string PointerTarget() {
  const QWidget* at = QApplication::widgetAt(QCursor::pos());
  if (!at) return "none";
  for (const QWidget* w = at; w; w = w->parentWidget())
    if (const auto* control = dynamic_cast<const ZvControlWidget*>(w); control && control->Control())
      return Utf16ToUtf8(control->Control()->Name()) + (w == at ? "" : " (" + std::string(at->metaObject()->className()) + ")");
  return at->metaObject()->className();
}

}  // namespace

std::string TFormZevarinthalMain::MenusStatusLines() const {
  // The menus as an operator finds them on the screen: the bar's titles at
  // their centres; the menu open on top (a submenu over its parent, a
  // button's drop-down) with its entries at their centres, each marked when
  // disabled, a submenu or checkable; the commands run so far; and the
  // program's other windows shown (outputs, dialogs, popups) by X window.
  std::ostringstream out;
  std::string bar;
  if (const QMenuBar* menuBar = MainMenu())
    for (QAction* title : menuBar->actions()) {
      const QRect place = menuBar->actionGeometry(title);
      if (!title->isVisible() || place.isEmpty() || !menuBar->rect().contains(place)) continue;
      bar += (bar.empty() ? "" : ";") + StatusCaption(title->text()) + "=" + ScreenPoint(menuBar, place.center());
    }
  out << "menu_bar: " << bar << "\n";
  std::string open, entries;
  if (const auto* menu = qobject_cast<const QMenu*>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
    open = menu->title().isEmpty() ? menu->objectName().toStdString() : StatusCaption(menu->title());
    for (QAction* entry : menu->actions()) {
      if (entry->isSeparator() || !entry->isVisible()) continue;
      entries += (entries.empty() ? "" : ";") + StatusCaption(entry->text()) + "=" +
                 ScreenPoint(menu, menu->actionGeometry(entry).center());
      if (!entry->isEnabled()) entries += " off";
      if (entry->menu()) entries += " sub";
      if (entry->isCheckable()) entries += entry->isChecked() ? " checked" : " unchecked";
    }
  }
  out << "menu_open: " << open << "\n";
  out << "menu_entries: " << entries << "\n";
  // The tool bar's shown buttons at the centres of their main parts (marked
  // when a click there runs nothing but a drop-down part's), and the
  // drop-down part of those that have one.
  std::string buttons;
  for (const auto& [name, button] : FToolButtons) {
    if (!button->Widget()->isVisible()) continue;
    const bool dropDown = button->DropdownMenu() || button->OnDropDown;
    const int arrow = button->Style() == bsDropDown ? button->GetDropDownArrowWidth() : 0;
    buttons += (buttons.empty() ? "" : ";") + Utf16ToUtf8(name) + "=" +
               ScreenPoint(button->Widget(), QPoint((button->Width() - arrow) / 2, button->Height() / 2));
    if (!button->Enabled()) buttons += " off";
    // A button without a drop-down part drops its menu from a plain click.
    if (!button->OnClick && (arrow > 0 || !dropDown)) buttons += " nocommand";
    if (arrow > 0 && dropDown)
      buttons += " drop " + ScreenPoint(button->Widget(), QPoint(button->Width() - arrow / 2 - 1, button->Height() / 2));
  }
  out << "tool_bar: " << buttons << "\n";
  out << "actions_run: " << FMainActions->Runs() << " " << FMainActions->Running() << " "
      << Utf16ToUtf8(FMainActions->LastRun()) << "\n";
  std::string windows;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w == Widget() || !w->isVisible() || qobject_cast<const QMenu*>(w) || w->windowType() == Qt::ToolTip)
      continue;
    char id[32];
    std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(w->internalWinId()));
    // An untitled one (a popup) by the name of its control.
    std::string title = StatusCaption(w->windowTitle());
    for (ThxPopupContainer* popup : ThxPopupContainer::OpenPopups())
      if (title.empty() && popup && (popup->Widget() == w || popup->Widget()->window() == w))
        title = Utf16ToUtf8(popup->Name());
    windows += (windows.empty() ? "" : ";") + std::string(id) + " " +
               (title.empty() ? std::string(w->metaObject()->className()) : title);
  }
  out << "windows: " << windows << "\n";
  // Which of the program's windows takes the keys and which holds the mouse
  // (a modal window, a popup): where an operator's key or click goes.
  const auto nameOf = [](const QObject* O) {
    return O ? std::string(O->metaObject()->className()) + " " + O->objectName().toStdString() : std::string("none");
  };
  const QWindow* focusWindow = QGuiApplication::focusWindow();
  out << "input: keys=" << (focusWindow ? StatusCaption(focusWindow->title()) : std::string("none"))
      << "; modal=" << nameOf(QApplication::activeModalWidget()) << "; popup=" << nameOf(QApplication::activePopupWidget())
      << "; grab=" << nameOf(QWidget::mouseGrabber()) << "; focus=" << nameOf(QApplication::focusWidget())
      << "; pointer=" << PointerTarget() << "; popups=";
  // The popup frames open (a hidden one still takes the next click).
  std::string popups;
  for (ThxPopupContainer* popup : ThxPopupContainer::OpenPopups())
    if (popup)
      popups += (popups.empty() ? "" : ",") + Utf16ToUtf8(popup->Name()) + (popup->Widget()->isVisible() ? "" : " hidden");
  out << (popups.empty() ? "none" : popups) << "\n";
  // The web page panel in the window (the web and store pages, SongSelect).
  out << "web_panel: " << (Panel_WebBrowser && Panel_WebBrowser->Visible() ? "shown" : "hidden") << "\n";
  return out.str();
}

std::string TFormZevarinthalMain::ThemeAreasText() {
  // Where the interface colour shows: the column headers, the live output
  // panel and the tool bar's spacers.
  std::vector<std::pair<std::u16string, ThxControl*>> areas = {
      {u"Label_Schedule", Label_Schedule}, {u"Label_Preview", Label_Preview}, {u"Label_Live", Label_Live},
      {u"Panel_LiveOutput", Panel_LiveOutput}};
  for (const auto& [name, spacer] : FToolSpacers) areas.emplace_back(name, spacer);
  std::string text;
  for (const auto& [name, control] : areas)
    if (const std::string rect = ScreenRectOf(control); !rect.empty())
      text += (text.empty() ? "" : ";") + Utf16ToUtf8(name) + "=" + rect;
  return text;
}

std::string TFormZevarinthalMain::ActiveWindowControls() const {
  // The named controls shown in the form on top of this one (the dialog the
  // operator works in: the Song Editor, a message box) and in the popups
  // open over it (a font options popup), at their centres on the screen.
  ThxForm* top = ThxForm::TopWindow();
  std::vector<const QWidget*> windows;
  if (top && top != this && top->Widget() && top->Widget()->isVisible()) windows.push_back(top->Widget());
  for (ThxPopupContainer* popup : ThxPopupContainer::OpenPopups())
    if (popup && popup->Widget()->isVisible()) windows.push_back(popup->Widget());
  std::string text;
  std::set<const ZvControlWidget*> listed;  // a popup may be a child of the form
  for (const QWidget* window : windows) {
    // The control widget has no meta-object of its own: findChildren of it
    // would hand over every widget (a combo box's list, a web view's parts).
    for (const QWidget* child : window->findChildren<const QWidget*>()) {
      const auto* w = dynamic_cast<const ZvControlWidget*>(child);
      if (!w || !w->isVisible() || !w->Control() || w->Control()->Name().empty() || !listed.insert(w).second)
        continue;
      const QPoint at = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
      text += (text.empty() ? "" : ";") + Utf16ToUtf8(w->Control()->Name()) + "=" + std::to_string(at.x()) + "," +
              std::to_string(at.y());
      // Its painted controls without a window of their own (a page's link).
      auto* parent = dynamic_cast<const ThxWinControl*>(w->Control());
      for (int i = 0; parent && i < parent->ControlCount(); ++i) {
        const ThxControl* c = parent->Controls(i);
        if (dynamic_cast<const ThxWinControl*>(c) || !c->Visible() || c->Name().empty()) continue;
        const QPoint mid = w->mapToGlobal(QPoint(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2));
        text += ";" + Utf16ToUtf8(c->Name()) + "=" + std::to_string(mid.x()) + "," + std::to_string(mid.y());
      }
    }
  }
  return text;
}

std::string TFormZevarinthalMain::FocusedControlName() {
  // A control's inner editor (an edit box's line) answers for its control.
  const ZvControlWidget* widget = nullptr;
  for (const QWidget* w = QApplication::focusWidget(); w && !widget; w = w->parentWidget())
    widget = dynamic_cast<const ZvControlWidget*>(w);
  if (!widget) return QApplication::focusWidget() ? "(other)" : "";
  if (!widget->Control()) return "(gone)";
  return Utf16ToUtf8(widget->Control()->Name());
}

// ---- Output stacking --------------------------------------------------------------

void TFormZevarinthalMain::UpdateLiveOutputZOrder() {
  ThxStackingWindows windows;
  windows.Main = static_cast<uintptr_t>(Widget()->winId());
  FillOutputStackingWindows(windows);
  ThxForm* top = ThxForm::TopWindow();
  if (top && top != this && top->Widget()) windows.TopWindow = static_cast<uintptr_t>(top->Widget()->winId());
  const std::vector<uintptr_t> order = LiveOutputStackingOrder(windows, FLiveOutputOnTop);
  // The first keeps its place; each further one goes directly below the one
  // before, without moving, sizing or activating.
  for (size_t i = 1; i < order.size(); ++i) RestackBelow(order[i], order[i - 1]);
}

// ---- Placement ------------------------------------------------------------------

TRect TFormZevarinthalMain::GetNormalRect() const { return FNormalRect; }

void TFormZevarinthalMain::SetNormalRect(const TRect& Rect) {
  FNormalRect = Rect;
  if (!Widget()->isMaximized()) ThxWinControl::SetBoundsRect(Rect);
}

TWindowState TFormZevarinthalMain::GetWindowState() const {
  if (Widget()->isMaximized()) return wsMaximized;
  if (Widget()->isMinimized()) return wsMinimized;
  return wsNormal;
}

void TFormZevarinthalMain::SetWindowState(TWindowState State) {
  if (State == wsMaximized) {
    // Without a window manager nothing maximises the window: it takes the
    // whole monitor of its normal rectangle itself.
    ThxWinControl::SetBoundsRect(ThxScreens::NearestToRect(FNormalRect).Bounds());
    SetVisible(true);
    Widget()->showMaximized();
  } else if (State == wsMinimized) {
    Widget()->showMinimized();
  } else {
    Show();
    Widget()->showNormal();
    ThxWinControl::SetBoundsRect(FNormalRect);
  }
}

void TFormZevarinthalMain::BringToTop() {
  Widget()->raise();
  Widget()->activateWindow();
  if (QWindow* window = Widget()->windowHandle()) window->requestActivate();
}

}  // namespace zv
