// The online pages of the song and media tabs and the web panel of the main
// window: the state of the pages' item menus, the pages' events, the Web
// and Store buttons, the web tab (TFrame_WebBrowser) over the preview area
// with its account hook, the Getting Started window, and the web look the
// live output takes over. The online pages are the web subsystem's
// browsers; until it registers them the form shows none, says so once in
// the log, and the menus keep their start state. The update check at
// start waits for the resource host's answer, as the update address
// derives from it.
#include "main.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "HX.AppUpdateHelper.h"
#include "HX.Strings.h"
#include "HX.VersionInfo.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZV.DownloadHelper.h"
#include "ZV.FileMgr.h"
#include "ZV.MainServices.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVctrl.WebBrowser.Cloud.VCL.h"
#include "ZVform.Login.VCL.h"
#include "ZVform.Onboarding.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVframe.WebBrowser.VCL.h"

namespace zv {

ThxOnlineItemMenuState OnlineItemMenuState(int RecordCount, const std::u16string& Type, int Status) {
  ThxOnlineItemMenuState state;
  const bool imported = Status == 1 || Status == 2;
  state.ImportEnabled = RecordCount > 0;
  state.ViewInLibraryEnabled = RecordCount > 0 && Status != 0;
  if (Type == u"media")
    state.ImportCaption = imported ? u"Re&import Media" : u"&Import Media";
  else
    state.ImportCaption = imported ? u"Re&import Song" : u"&Import Song";
  return state;
}

void TFormZevarinthalMain::UpdateOnlineItemMenu(int Page) {
  QMenu* menu = Page == 0 ? PopupMenu_SongOnlineItemAction : PopupMenu_MediaOnlineItemAction;
  if (!menu) return;
  IzvOnlinePageView* page = Page == 0 ? SongSelectorWebCtrl() : MediaSelectorWebCtrl();
  // Without a page there are no records.
  const ThxOnlineItemMenuState state =
      OnlineItemMenuState(page ? page->Count() : 0, Page == 0 ? u"song" : u"media", 0);
  const QList<QAction*> entries = menu->actions();
  entries[0]->setText(QString::fromStdU16String(state.ImportCaption));
  entries[0]->setEnabled(state.ImportEnabled);
  entries[1]->setEnabled(state.ViewInLibraryEnabled);
}

void TFormZevarinthalMain::OnlinePageEvent(int Page, const std::u16string& Event,
                                           const std::vector<std::u16string>& Args) {
  (void)Args;
  if (!(Page == 0 ? SongSelectorWebCtrl() : MediaSelectorWebCtrl())) {
    LogOnce("main-online-page-" + std::to_string(Page),
            "Main window: no online page is registered; its menu and events do nothing");
    return;
  }
  UpdateOnlineItemMenu(Page);
  (void)Event;
}

void TFormZevarinthalMain::ShowWebPanel() {
  const bool web = Actions()[u"Action_Web"]->isChecked();
  const bool store = Actions()[u"Action_Store"]->isChecked();
  if (web || store) {
    WebFrame()->NavigateWebContext(web ? wcNone : wcMedia);
    Frame_WebBrowser->Show();
    Panel_WebBrowser->SetVisible(true);
    Panel_WebBrowser->BringToFront();
    Frame_WebBrowser->hxWebBrowser_Web()->SetFocus();
    // The live output's preview would stand over the page: it gives way
    // while the panel shows and comes back as it was.
    if (Frame_LiveOutput && !FWebHidLivePreview) {
      FWebHidLivePreview = true;
      FLivePreviewBeforeWeb = Frame_LiveOutput->PreviewVisible();
      Frame_LiveOutput->SetPreviewVisible(false);
    }
  } else if (Frame_WebBrowser) {
    Frame_WebBrowser->Hide();
    Panel_WebBrowser->SetVisible(false);
    if (Frame_LiveOutput && FWebHidLivePreview) Frame_LiveOutput->SetPreviewVisible(FLivePreviewBeforeWeb);
    FWebHidLivePreview = false;
  }
}

TFrame_WebBrowser* TFormZevarinthalMain::WebFrame() {
  if (Frame_WebBrowser) return Frame_WebBrowser;
  Frame_WebBrowser = new TFrame_WebBrowser(this);
  Frame_WebBrowser->SetParent(Panel_WebBrowser);
  Frame_WebBrowser->SetAlign(alClient);
  Frame_WebBrowser->OnClose = [this](ThxComponent*) {
    Actions()[u"Action_Web"]->setChecked(false);
    Actions()[u"Action_Store"]->setChecked(false);
    ShowWebPanel();
  };
  return Frame_WebBrowser;
}

void TFormZevarinthalMain::CreateWebPanel() {
  Panel_WebBrowser = new ThxPanel(this);
  Panel_WebBrowser->SetName(u"Panel_WebBrowser");
  // In the columns' panel once the columns are made.
  Panel_WebBrowser->SetParent(Panel_Main);
  Panel_WebBrowser->SetBevelOuter(bvNone);
  Panel_WebBrowser->SetAlign(alClient);
  Panel_WebBrowser->SetVisible(false);
  // "Web" unchecks "Store" and the other way round; each toggles itself.
  FMainActions->Bind(u"Action_Web", [this] {
    Actions()[u"Action_Store"]->setChecked(false);
    ShowWebPanel();
  });
  FMainActions->Bind(u"Action_Store", [this] {
    Actions()[u"Action_Web"]->setChecked(false);
    ShowWebPanel();
  });
  RegisterStoreAccountChanged([this] {
    if (Frame_WebBrowser) Frame_WebBrowser->AccountChanged();
  });
  try {
    InitializeOnboarding();
  } catch (const std::exception& e) {
    LogOnce("main-onboarding", std::string("Main window: the Getting Started settings are not read: ") + e.what());
  }
  FMainActions->Bind(u"Action_ShowOnboarding", [this] { ThxOnboardingFormController::ShowOnboarding(this, true); });
}

void TFormZevarinthalMain::FreeWebPanel() {
  RegisterStoreAccountChanged(nullptr);
  FinalizeOnboarding();
  if (Frame_WebBrowser) {
    Frame_WebBrowser->ThreadAbort();
    Frame_WebBrowser->OnClose = nullptr;
  }
}

void TFormZevarinthalMain::StartupDownloadsReady() {
  // Offline the downloads end at once, and their end can be served while
  // the window is still being made (a wait in its making serves the main
  // thread's queue): the rest waits for the web panel, or the web tab would
  // be made without a parent and never show in it.
  if (!Panel_WebBrowser) {
    QTimer::singleShot(0, Widget(), [this] { StartupDownloadsReady(); });
    return;
  }
  StartUpdateCheck(ThxDownloadHelper::ResourceHostKnown());
  ThxOnboardingFormController::Init([this] { CheckOnboarding(); });
  WebFrame()->Init();
}

void TFormZevarinthalMain::CheckOnboarding() {
  if (!FWantOnboarding || UpdateNoticeWaits() || !FInitialShown ||
      !ThxOnboardingFormController::WelcomePageRefreshed())
    return;
  try {
    if (!FileMgr().ActiveProfile()) return;
  } catch (const std::exception&) {
    return;  // no profile yet
  }
  FWantOnboarding = false;
  if (!ThxOnboardingFormController::GetDontShowOnStartup()) ThxOnboardingFormController::ShowOnboarding(this, false);
}

void TFormZevarinthalMain::StartUpdateCheck(bool HostKnown) {
  // Without the host's answer the update address is only the built-in
  // guess: the check waits for the next start (or the menu command).
  if (!HostKnown || FIAppUpdateHelperInterface) return;
  FUpdatePartialSilence = true;
  try {
    SetPendingUpdateCheck(ThxAppUpdateHelper::CreateVersionInfoNoWait(
        FileMgr().UpdatesPath(), VersionInfo().FileVersion, GetUpdatesURL(false), FMsgHandle));
  } catch (const std::exception& e) {
    LogOnce("main-update-check", std::string("Main window: no update check at start: ") + e.what());
  }
}

void TFormZevarinthalMain::WebReady() {
  // The live output takes the web tab's bar look once both exist, so that a
  // page sent live shows the same bar; the output's creation asks again.
  FWantWebReady = FFormLiveOutput == nullptr;
  if (FWantWebReady || !Frame_WebBrowser) return;
  TFrame_LiveOutput* live = FFormLiveOutput->Frame_LiveOutput;
  live->SetWebToolBarHeight(Frame_WebBrowser->WebBar->Height());
  live->SetWebToolBarGradient(Frame_WebBrowser->WebBar->Gradient());
  live->SetWebProgressImage(Frame_WebBrowser->ProgressImage());
}

}  // namespace zv
