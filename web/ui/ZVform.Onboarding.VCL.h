// The Getting Started window: a small stay-on-top window showing the local
// welcome page ("welcome.html" in the web folder), which a background
// refresh ("OnboardingFileUpdate") keeps equal to the one under the
// extensions address. ThxOnboardingFormController runs it over process-wide
// state: the settings file "Onboarding.ini" (group "Onboarding", one key
// per major and minor version: "DontShowOnboarding_" + the first
// "\d+\.\d+" of the product build, 1 = not at start), the refreshed flag,
// the running refresh and the open window's controller.
//
// The page reports the user's choice as a web message {"show": bool} and
// its wanted size; the window opens at that size times its scale factor,
// clamped as popups are (at most 80 % of its monitor, at least 300 x 400
// scaled), since a page could ask for any size. A window opened at start
// shows only once the page reported a size; one the user opened shows the
// same way. Opening it again while it is open brings it to the front.
//
// InitializeOnboarding / FinalizeOnboarding are the unit's start and end
// (the program's start-up object calls them; probes and tests pass their
// own file and build). Main thread only; the refresh's worker only
// downloads the page.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HXform.Base.VCL.h"
#include "ZVform.WebBrowserPopup.VCL.h"

namespace zv {

class ThxThreadAction;
class ThxWebBrowserCloud;

// "DontShowOnboarding_" + the first "\d+\.\d+" of ProductBuild ("" after
// the prefix when it has none).
std::u16string OnboardingKeyName(const std::u16string& ProductBuild);
// The welcome page with its query: "show" false when the user opted out,
// "noprompt" true when the user opened the window.
std::u16string OnboardingPageURL(const std::string& WelcomeFile, bool DontShow, bool UserInitiated);
// The client size for a page's wanted size at a scale factor on a monitor.
TzvPopupSize OnboardingWindowSize(int PageWidth, int PageHeight, double Scale, int MonitorWidth,
                                  int MonitorHeight, int PPI);

// Starts the unit: the settings file (read now) and the product build of
// the key. Empty arguments take the file manager's local user settings
// folder and the program's version.
void InitializeOnboarding(const std::string& SettingsFile = "", const std::u16string& ProductBuild = u"");
void FinalizeOnboarding();

class ThxButton;
class ThxPanel;

class TForm_Onboarding : public ThxForm {
 public:
  explicit TForm_Onboarding(ThxComponent* AOwner);
  ~TForm_Onboarding() override;
  ThxWebBrowserCloud* WebBrowser = nullptr;
  // The window's own Close, under its note while the welcome page is not
  // downloaded (without a window manager the window has no frame to close
  // it by, and only the page has a close of its own).
  ThxPanel* Panel_Buttons = nullptr;
  ThxButton* Button_Close = nullptr;
  void SetVisible(bool Value) override;
  // The window was closed (hidden by the user or the page).
  std::function<void(TForm_Onboarding*)> OnClosed;
  // The window is being destroyed (also by its owner).
  std::function<void(TForm_Onboarding*)> OnDestroyed;

 private:
  bool FDestroying = false;
};

class ThxOnboardingFileUpdate {
 public:
  explicit ThxOnboardingFileUpdate(std::function<void()> OnDone);
  ~ThxOnboardingFileUpdate();

 private:
  std::function<void()> FOnDone;
  IhxEventObjPtr FAbort;
  std::unique_ptr<ThxThreadAction> FThread;
};

class ThxOnboardingFormController {
 public:
  ThxOnboardingFormController(ThxComponent* Owner, bool SkipPrompt, bool ShowOnDOMParse, bool FreeOnFormClose);
  ~ThxOnboardingFormController();
  ThxOnboardingFormController(const ThxOnboardingFormController&) = delete;
  ThxOnboardingFormController& operator=(const ThxOnboardingFormController&) = delete;

  static void Init(std::function<void()> OnFileUpdateDone);
  static void ThreadAbort();
  static bool GetDontShowOnStartup();
  static void SetDontShowOnStartup(bool Value);
  static void ShowOnboarding(ThxComponent* Owner, bool UserInitiated);
  // Whether this run's page refresh has ended.
  static bool WelcomePageRefreshed();
  // The open window's controller (null when none).
  static ThxOnboardingFormController* Open();
  static const std::u16string& KeyName();

  void ShowForm();
  TForm_Onboarding* Form() const { return FForm; }
  bool ShowOnDOMParse() const { return FShowOnDOMParse; }
  // The page's reports (the browser's events call them).
  void WebMessage(const std::u16string& Text);
  void PreferredSize(int Width, int Height);

 private:
  void FormClosed();
  void FormDestroyed();

  TForm_Onboarding* FForm = nullptr;
  bool FShowOnDOMParse = false;
  bool FFreeOnFormClose = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace zv
