/*
 * Shows the local welcome page in a window of its own, remembers whether the user wants it at
 * start, and refreshes the page in the background. State() holds what the parts share: settings,
 * key name, running refresh and open controller. InitializeOnboarding has to come before the
 * choice is read or written, because without settings reads give false and writes are dropped.
 * ShowOnboarding creates a controller that builds the window hidden, loads the page and shows the
 * window when the browser reports a size. Closing or destroying the window leads back to the
 * controller, which then frees itself if it was created to do so.
 */
#include "ZVform.Onboarding.VCL.h"

#include <QCoreApplication>
#include <QWidget>
#include <cmath>
#include <utility>

#include "HX.Downloader.h"
#include "HX.IniFiles.h"
#include "HX.InternetUtils.h"
#include "HX.JSONUtils.h"
#include "HX.Screens.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.ThreadServices.h"
#include "HX.VersionInfo.h"
#include "HX.Files.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.WebBrowser.Cloud.VCL.h"
#include "ZV.FileMgr.h"

namespace zv {
namespace {

constexpr char16_t kGroup[] = u"Onboarding";

// Update is owned here and replaced or dropped by Init and ThreadAbort. Open is a plain pointer:
// its controller normally deletes itself and clears the entry, and FinalizeOnboarding deletes one
// that is left.
struct TOnboardingState {
  std::unique_ptr<ThxMemIniFile> Settings;
  std::u16string KeyName;
  bool Refreshed = false;
  std::unique_ptr<ThxOnboardingFileUpdate> Update;
  ThxOnboardingFormController* Open = nullptr;
};

TOnboardingState& State() {
  static TOnboardingState state;
  return state;
}

bool IsDigit(char16_t C) { return C >= u'0' && C <= u'9'; }

// With an empty web path this is just "welcome.html", a value the refresh tests for.
std::string WelcomePagePath() { return Utf16ToUtf8(CloudEndpoints().WebPath) + "welcome.html"; }

// Shown while the welcome page has not been downloaded yet (the browser
// showed its file-not-found error page).
constexpr char16_t kNoWelcomePage[] =
    u"<html><body style=\"font-family:sans-serif;margin:24px;background:#ffffff;color:#202020\"><h2>Getting Started with Zevarinthal</h2>"
    u"<p>The Getting Started page is downloaded while the program is online; it is not here yet.</p>"
    u"</body></html>";

}  // namespace

// For "7-12.34.5" the run "7" is followed by "-" and is passed over; "12" is followed by a dot and
// a digit, so the key is "DontShowOnboarding_12.34". The third number is left out, so builds that
// differ only there share one choice.
std::u16string OnboardingKeyName(const std::u16string& ProductBuild) {
  // The leftmost "\d+\.\d+": a run of digits, a dot, at least one digit.
  const std::u16string& s = ProductBuild;
  for (size_t p = 0; p < s.size();) {
    if (!IsDigit(s[p])) {
      ++p;
      continue;
    }
    size_t q = p;
    while (q < s.size() && IsDigit(s[q])) ++q;
    // The bound on q + 1 covers both characters read after it, so a text ending in "12." or "12"
    // is not read past its end.
    if (q + 1 < s.size() && s[q] == u'.' && IsDigit(s[q + 1])) {
      size_t r = q + 1;
      while (r < s.size() && IsDigit(s[r])) ++r;
      return u"DontShowOnboarding_" + s.substr(p, r - p);
    }
    // The whole run is skipped: any later start inside it would end at the same q and fail the
    // same way.
    p = q;
  }
  return u"DontShowOnboarding_";
}

std::u16string OnboardingPageURL(const std::string& WelcomeFile, bool DontShow, bool UserInitiated) {
  std::u16string url = FileNameToURL(Utf8ToUtf16(WelcomeFile));
  SetURLParameter(url, u"show", DontShow ? u"false" : u"true");
  SetURLParameter(url, u"noprompt", UserInitiated ? u"true" : u"false");
  return url;
}

TzvPopupSize OnboardingWindowSize(int PageWidth, int PageHeight, double Scale, int MonitorWidth,
                                  int MonitorHeight, int PPI) {
  // The product is taken in 64 bits: a page may ask for any size.
  const auto scaled = [Scale](int V) {
    // At scale 1.5 a width of 640 becomes 960. A width of 2000000000 would become 3000000000,
    // which does not fit an int, and is held at 2147483647; negative sizes become 0.
    const int64_t r = Round(double(V) * Scale);
    return int(std::clamp<int64_t>(r, 0, INT32_MAX));
  };
  return PopupWindowSize(scaled(PageWidth), scaled(PageHeight), MonitorWidth, MonitorHeight, PPI);
}

// May be called again with another file or build: key, flag and settings are all replaced. The
// refresh is not started here but by Init.
void InitializeOnboarding(const std::string& SettingsFile, const std::u16string& ProductBuild) {
  TOnboardingState& s = State();
  const std::string file = SettingsFile.empty() ? FileMgr().LocalUserSettingsPath() + "Onboarding.ini" : SettingsFile;
  s.KeyName = OnboardingKeyName(ProductBuild.empty() ? VersionInfo().ProductBuild : ProductBuild);
  s.Refreshed = false;
  s.Settings = std::make_unique<ThxMemIniFile>(file);
}

void FinalizeOnboarding() {
  // The refresh goes first, as its done step writes to the shared state. The settings go last,
  // after the window whose page messages can still write to them. Deleting a null Open does
  // nothing.
  ThxOnboardingFormController::ThreadAbort();
  TOnboardingState& s = State();
  delete s.Open;
  s.Open = nullptr;
  s.Settings.reset();
}

// ---- Window -------------------------------------------------------------------

TForm_Onboarding::TForm_Onboarding(ThxComponent* AOwner) : ThxForm(AOwner) {
  SetName(u"Form_Onboarding");
  Widget()->setWindowTitle(QStringLiteral("Getting Started"));
  SetBounds(0, 0, 640, 480);
  // Over the main window, not at the desktop's corner.
  SetPosition(poMainFormCenter);
  WebBrowser = new ThxWebBrowserCloud(this);
  WebBrowser->SetName(u"WebBrowser");
  WebBrowser->SetParent(this);
  WebBrowser->SetAlign(alClient);
  Panel_Buttons = new ThxPanel(this);
  Panel_Buttons->SetName(u"Panel_Buttons");
  Panel_Buttons->SetParent(this);
  Panel_Buttons->SetBevelOuter(bvNone);
  Panel_Buttons->SetAlign(alBottom);
  Panel_Buttons->SetHeight(40);
  Button_Close = new ThxButton(this);
  Button_Close->SetName(u"Button_Close");
  Button_Close->SetParent(Panel_Buttons);
  Button_Close->SetCaption(u"Close");
  Button_Close->SetCancel(true);
  // Left edge 542 plus width 90 ends at 632, which leaves a margin of 8 in the 640 wide window;
  // the right anchor keeps that margin when the width changes.
  Button_Close->SetBounds(640 - 98, 8, 90, 25);
  Button_Close->SetAnchors(akRight | akTop);
  Button_Close->OnClick = [this](ThxComponent*) { Close(); };
}

TForm_Onboarding::~TForm_Onboarding() {
  // Set before the handler runs, so that hiding the window from there is not reported as a close
  // as well.
  FDestroying = true;
  // The handler is moved out of the member before the call. It can run only once, and the
  // controller may delete itself inside it.
  if (OnDestroyed) std::exchange(OnDestroyed, nullptr)(this);
}

void TForm_Onboarding::SetVisible(bool Value) {
  // Worked out before the base call changes the visibility. Only a step from visible to hidden
  // counts, so hiding a hidden window reports nothing.
  const bool closing = Visible() && !Value;
  ThxForm::SetVisible(Value);
  if (closing && !FDestroying && OnClosed) OnClosed(this);
}

// ---- Page refresh -------------------------------------------------------------

ThxOnboardingFileUpdate::ThxOnboardingFileUpdate(std::function<void()> OnDone)
    : FOnDone(std::move(OnDone)), FAbort(ThxEventObj::Create(false)) {
  const std::string local = WelcomePagePath();
  const std::string host = ExtensionsURL();
  // The worker gets copies of the paths and its own reference to the event, and so never touches
  // this object or the shared state.
  IhxEventObjPtr abort = FAbort;
  FThread = std::make_unique<ThxThreadAction>(
      "OnboardingFileUpdate",
      [local, host, abort] {
        // Without a host or a web folder nothing is downloaded, but the done step still follows.
        if (!host.empty() && local != "welcome.html")
          ThxFileUpdater::UpdateFile(local, host + "welcome.html", false, false, nullptr, abort);
      },
      [this] {
        // Refreshed therefore says that the refresh has ended, not that a new page arrived.
        TOnboardingState& s = State();
        s.Refreshed = true;
        // Copied because the callback may call Init, which frees this object and the member with
        // it.
        const std::function<void()> done = FOnDone;
        // Freed after its own done step (the action is still on the stack).
        if (s.Update.get() == this)
          QMetaObject::invokeMethod(
              qApp,
              [this] {
                // Compared again because Init or ThreadAbort may have run in between. Only the
                // address is used, so a freed object is not read.
                if (State().Update.get() == this) State().Update.reset();
              },
              Qt::QueuedConnection);
        if (done) done();
      });
}

ThxOnboardingFileUpdate::~ThxOnboardingFileUpdate() {
  // The abort is signalled before the thread object is released, so a download still running has
  // been told to stop by then.
  ThxEventObj::SetEvent(FAbort);
  FThread.reset();
}

// ---- Controller ---------------------------------------------------------------

void ThxOnboardingFormController::Init(std::function<void()> OnFileUpdateDone) {
  // Dropped before the new one is built. The assignment alone would create the new refresh first,
  // and two of them could then write the same page.
  State().Update.reset();
  State().Update = std::make_unique<ThxOnboardingFileUpdate>(std::move(OnFileUpdateDone));
}

void ThxOnboardingFormController::ThreadAbort() { State().Update.reset(); }

bool ThxOnboardingFormController::WelcomePageRefreshed() { return State().Refreshed; }

ThxOnboardingFormController* ThxOnboardingFormController::Open() { return State().Open; }

const std::u16string& ThxOnboardingFormController::KeyName() { return State().KeyName; }

bool ThxOnboardingFormController::GetDontShowOnStartup() {
  const TOnboardingState& s = State();
  return s.Settings && s.Settings->ReadString(kGroup, s.KeyName, u"") == u"1";
}

void ThxOnboardingFormController::SetDontShowOnStartup(bool Value) {
  TOnboardingState& s = State();
  // An unchanged choice does not rewrite the file. A missing key reads as false, so setting false
  // on a new version writes nothing.
  if (!s.Settings || Value == GetDontShowOnStartup()) return;
  s.Settings->WriteString(kGroup, s.KeyName, Value ? u"1" : u"0");
  s.Settings->UpdateFile();
}

void ThxOnboardingFormController::ShowOnboarding(ThxComponent* Owner, bool UserInitiated) {
  // One window at a time. If the open one is still waiting for its page's size, it is shown now at
  // its present size, and the size report adjusts it later.
  if (ThxOnboardingFormController* open = State().Open) {
    open->ShowForm();
    return;
  }
  State().Open = new ThxOnboardingFormController(Owner, UserInitiated, true, true);
}

ThxOnboardingFormController::ThxOnboardingFormController(ThxComponent* Owner, bool SkipPrompt, bool ShowOnDOMParse,
                                                         bool FreeOnFormClose)
    : FShowOnDOMParse(ShowOnDOMParse), FFreeOnFormClose(FreeOnFormClose) {
  FForm = new TForm_Onboarding(Owner);
  FForm->Widget()->setWindowTitle(QStringLiteral("Getting Started with Zevarinthal"));
  // Set before the window is first shown, because Qt hides a visible widget when its window flags
  // change.
  FForm->Widget()->setWindowFlag(Qt::WindowStaysOnTopHint);
  ThxWebBrowserCloud* web = FForm->WebBrowser;
  web->SetDefaultBackgroundIsTransparent(true);
  web->SetContextMenuEnabled(false);
  web->SetStatusBarEnabled(false);
  web->OnWebMessageReceived = [this](ThxComponent*, const std::u16string& Msg) { WebMessage(Msg); };
  web->SetOnPreferredSize([this](ThxWebBrowserCloud*, int32_t W, int32_t H) { PreferredSize(W, H); });
  web->OnWantClose = [this](ThxComponent*) { FForm->Close(); };
  FForm->OnClosed = [this](TForm_Onboarding*) { FormClosed(); };
  FForm->OnDestroyed = [this](TForm_Onboarding*) { FormDestroyed(); };
  // The welcome page closes the window itself; the window's own note has
  // the Close bar under it.
  const bool downloaded = FileExists(WelcomePagePath());
  FForm->Panel_Buttons->SetVisible(!downloaded);
  if (downloaded)
    web->SetURL(OnboardingPageURL(WelcomePagePath(), GetDontShowOnStartup(), SkipPrompt));
  else
    web->SetHTML(kNoWelcomePage);
}

ThxOnboardingFormController::~ThxOnboardingFormController() {
  *FAlive = false;
  if (State().Open == this) State().Open = nullptr;
  // FForm is already null when the window went first. Otherwise the handlers are cut before the
  // delete; FormDestroyed would else run from the window's destructor and delete this controller a
  // second time.
  if (FForm) {
    FForm->OnClosed = nullptr;
    FForm->OnDestroyed = nullptr;
    ThxWebBrowserCloud* web = FForm->WebBrowser;
    web->OnWebMessageReceived = nullptr;
    web->SetOnPreferredSize(nullptr);
    web->OnWantClose = nullptr;
    delete FForm;
    FForm = nullptr;
  }
}

void ThxOnboardingFormController::ShowForm() {
  if (!FForm) return;
  // At its size over the main window (a window shown without a dialog's
  // loop is not placed by its position).
  if (!FForm->Visible()) FForm->PlaceByPosition();
  FForm->Show();
  FForm->Widget()->raise();
  FForm->Widget()->activateWindow();
  FForm->WebBrowser->SetFocus();
}

void ThxOnboardingFormController::WebMessage(const std::u16string& Text) {
  ThxJSONObject msg;
  try {
    // Text that is not JSON is dropped, as is anything without a boolean "show". The stored value
    // is the opposite of the page's: {"show": false} is saved as 1.
    msg = ThxJSONObject::parse(Utf16ToUtf8(Text));
  } catch (const std::exception&) {
    return;
  }
  if (msg.is_object() && msg.contains("show") && msg["show"].is_boolean())
    SetDontShowOnStartup(!msg["show"].get<bool>());
}

void ThxOnboardingFormController::PreferredSize(int Width, int Height) {
  if (!FShowOnDOMParse || !FForm) return;
  // Only the first report sizes and shows the window; later ones leave it alone, including a size
  // the user has given it.
  FShowOnDOMParse = false;
  try {
    const ThxScreen screen = ThxScreens::NearestToRect(FForm->BoundsRect());
    // The page's size and the Close bar under it, within the monitor.
    const double scale = FForm->ScaledPercent() > 0 ? FForm->ScaledPercent() : 1.0;
    // The bar's height is divided by the scale because OnboardingWindowSize multiplies the sum
    // again. At scale 1.5 a bar of 60 counts as 40; with a page height of 400 that gives 440,
    // scaled to 660.
    const int bar =
        FForm->Panel_Buttons->Visible() ? static_cast<int>(std::lround(FForm->Panel_Buttons->Height() / scale)) : 0;
    const TzvPopupSize size = OnboardingWindowSize(Width, Height + bar, FForm->ScaledPercent(), screen.Info.Width,
                                                   screen.Info.Height, FForm->PixelsPerInch());
    FForm->SetClientSize(size.Width, size.Height);
  } catch (const std::exception&) {
    // Shown at its present size.
  }
  ShowForm();
}

void ThxOnboardingFormController::FormDestroyed() {
  // Freed by its owner: the controller forgets it, and with free-on-close
  // goes with it.
  FForm = nullptr;
  if (State().Open == this) State().Open = nullptr;
  if (FFreeOnFormClose) delete this;
}

void ThxOnboardingFormController::FormClosed() {
  if (!FFreeOnFormClose) return;
  // Cleared at once, not with the later delete, so that ShowOnboarding called in between builds a
  // new window and does not revive this one.
  if (State().Open == this) State().Open = nullptr;
  // Freed after the close step that called us has returned.
  std::weak_ptr<bool> alive = FAlive;
  // The window's owner may destroy it before this runs, and FormDestroyed then deletes the
  // controller. The weak pointer has expired in that case and the queued step does nothing.
  QMetaObject::invokeMethod(
      qApp,
      [this, alive] {
        if (!alive.expired()) delete this;
      },
      Qt::QueuedConnection);
}

}  // namespace zv
