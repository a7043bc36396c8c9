#include "ZVform.WebBrowserPopup.VCL.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "HX.InternetUtils.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.WinUtils.VCL.h"
#include "ZVctrl.WebBrowser.Cloud.VCL.h"
#include "ZVframe.WebBrowserStore.VCL.h"

namespace zv {

namespace {

constexpr int kSizeWaitMs = 2000;

// The monitor the popup is sized for: the one under the window that owns it.
void MonitorSize(ThxComponent* Owner, int& Width, int& Height) {
  const std::vector<ThxScreen> screens = ThxScreens::Screens();
  Width = 1024;
  Height = 768;
  if (screens.empty()) return;
  TRect rect;
  for (ThxComponent* c = Owner; c; c = c->Owner())
    if (auto* form = dynamic_cast<ThxForm*>(c)) {
      rect = form->BoundsRect();
      break;
    }
  const size_t index = std::min(screens.size() - 1, static_cast<size_t>(MonitorIndexOfRect(rect)));
  Width = screens[index].Info.Width;
  Height = screens[index].Info.Height;
}

}  // namespace

TzvPopupSize PopupWindowSize(int PageWidth, int PageHeight, int MonitorWidth, int MonitorHeight, int PPI) {
  const int limitW = static_cast<int>(Round(MonitorWidth * 0.8));
  const int limitH = static_cast<int>(Round(MonitorHeight * 0.8));
  const int w = std::min(limitW, PageWidth), h = std::min(limitH, PageHeight);
  const int minW = MulDivRound(300, PPI, 96), minH = MulDivRound(400, PPI, 96);
  return {std::min(limitW, std::max(minW, w)), std::min(limitH, std::max(minH, h))};
}

TForm_WebBrowserPopup::TForm_WebBrowserPopup(ThxComponent* AOwner)
    : ThxForm(AOwner), FPropertySet(std::make_unique<ThxPropertySet>()) {
  SetName(u"Form_WebBrowserPopup");
  SetBounds(0, 0, 480, 560);
  FFrame = new TFrame_WebBrowserStore(this);
  FFrame->SetParent(this);
  FFrame->SetAlign(alClient);
  TzvWebBrowserCloud* web = Browser();
  FFrame->OnDocumentComplete = [this](ThxComponent*) {
    if (!Browser()->URL().empty()) Browser()->SetDefaultBackgroundIsTransparent(false);
  };
  FFrame->OnLoginCanceled = [this](TFrame_WebBrowserStore*, const std::u16string&) { SetResult(mrCancel); };
  web->SetDefaultBackgroundIsTransparent(true);
  web->SetContextMenuEnabled(false);
  web->SetStatusBarEnabled(false);
  web->SetOnlineName(u"WebBrowserPopup__" + Utf8ToUtf16(std::to_string(reinterpret_cast<uintptr_t>(this))));
  // The frame's own step first, then the popup's.
  auto frameStep = web->OnBeforeNavigation;
  web->OnBeforeNavigation = [this, frameStep](ThxComponent* Sender, std::u16string& URL, bool& Cancel) {
    if (frameStep) frameStep(Sender, URL, Cancel);
    if (!Cancel) BeforeNavigation(URL, Cancel);
  };
  web->SetOnPreferredSize([this](ThxWebBrowserCloud*, int32_t Width, int32_t Height) { ApplyPageSize(Width, Height); });
  web->OnWantClose = [this](ThxComponent*) { SetResult(mrCancel); };
}

TForm_WebBrowserPopup::~TForm_WebBrowserPopup() {
  EndWait();
  TzvWebBrowserCloud* web = Browser();
  web->SetOnlineName(u"");
  web->OnBeforeNavigation = nullptr;
  web->SetOnPreferredSize(nullptr);
  web->OnWantClose = nullptr;
}

TzvWebBrowserCloud* TForm_WebBrowserPopup::Browser() const { return FFrame->hxWebBrowser_Web(); }

void TForm_WebBrowserPopup::WebNavigate(const std::u16string& URL) {
  const std::u16string precheck = PreCheckPagePath();
  if (precheck.empty()) {
    Browser()->SetURL(URL);
    return;
  }
  std::u16string target = FileNameToURL(precheck);
  SetURLParameter(target, u"featureText", u"");
  SetURLParameter(target, u"featureUrl", URL);
  Browser()->SetURL(target);
}

void TForm_WebBrowserPopup::SetResult(TModalResult Value) {
  SetModalResult(Value);
  EndWait();
}

void TForm_WebBrowserPopup::EndWait() {
  if (FWaitLoop) FWaitLoop->quit();
}

void TForm_WebBrowserPopup::BeforeNavigation(std::u16string& URL, bool& Cancel) {
  if (!TzvWebBrowserCloud::IsZVNHost(URL)) return;
  SetURLParameter(URL, u"modal", u"true");
  if (!IsStoreGuiURL(URL)) return;
  Cancel = true;
  // Only a page of ours may end the popup with a result.
  if (!IsCloudOrigin(Browser()->URL())) {
    LogCloud(u"Cloud popup result dropped: it came from " + Utf8ToUtf16(URLForLog(Utf16ToUtf8(Browser()->URL()))));
    return;
  }
  FPropertySet->Clear();
  for (const auto& [name, value] : SplitGuiParams(URL))
    FPropertySet->SetPropertyValue(name, dtStr, ThxVariant::Text(value));
  auto text = [this](const char16_t* Name) {
    return FPropertySet->GetPropertyValue(Name, ThxVariant::Text(u"")).ToString();
  };
  if (text(u"action") == u"cancel")
    SetResult(mrCancel);
  else if (text(u"result") == u"success")
    SetResult(mrOk);
}

void TForm_WebBrowserPopup::ApplyPageSize(int Width, int Height) {
  int monitorW = 0, monitorH = 0;
  MonitorSize(Owner(), monitorW, monitorH);
  const TzvPopupSize size = PopupWindowSize(Width, Height, monitorW, monitorH, PixelsPerInch());
  if (Visible()) {
    SetBounds(Left() - (size.Width - this->Width()) / 2, Top() - (size.Height - this->Height()) / 2, size.Width,
              size.Height);
  } else {
    SetClientSize(size.Width, size.Height);
  }
  FLoaded = true;
  EndWait();
}

void TForm_WebBrowserPopup::hxShow() {
  if (!FLoaded && ModalResult() == mrNone) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(kSizeWaitMs);
    FWaitLoop = &loop;
    loop.exec();
    FWaitLoop = nullptr;
  }
  if (ModalResult() == mrNone) ThxForm::hxShow();
}

}  // namespace zv
