// The Software Update form: the modal dialogue through which the update
// check offers a new release. In download mode it shows the release notes
// page in an embedded browser and offers to download (sizeable, at least
// 500 x 275 at 100 %); in install mode it is a small fixed box (500 x 125)
// that offers to run the installer already downloaded, and loads no page.
// It answers the user's choice as a ThxAppUpdateHelperFlag (auNone when
// the window is closed without a button).
//
// Once the notes page has loaded, every navigation it starts (a clicked
// link) is cancelled and the address opened outside through
// OpenPageURLOutside (web and mail addresses only), so the notes stay;
// "Learn More..." opens its page through OpenWebURLOutside and the form
// stays open. Closing stops the browser and blanks
// it. RegisterDownloaderForm hands the form to the update helper
// (RegisterSoftwareUpdateForm). Main thread only.
#pragma once

#include <functional>
#include <string>

#include "HX.AppUpdateHelper.h"
#include "ZVform.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxButtonBarChild;
class ThxLabel;
class ThxPanel;
class ThxWebBrowser;

class TForm_Downloader : public TForm_Base {
 public:
  explicit TForm_Downloader(ThxComponent* AOwner);

  void FormShow();
  void FormCloseQuery(bool& CanClose);
  void Button_InstallClick();
  void Button_SkipClick();
  void Button_RemindClick();
  void Button_LearnClick();

  // Set before showing.
  bool FIsDownload = true;
  std::u16string FTitle, FMessage, FNotesURL, FMoreInfoURL;
  ThxAppUpdateHelperFlag FUpdateOption = auNone;

  ThxPanel* Panel_Main = nullptr;
  ThxPanel* Panel_Message = nullptr;
  ThxPanel* hxPanel_Title = nullptr;
  ThxLabel* Label_Title = nullptr;
  ThxLabel* Label_Msg = nullptr;
  ThxPanel* hxPanel_Msg = nullptr;
  ThxWebBrowser* hxWebBrowser = nullptr;
  ThxButtonBarChild* hxButtonBarChild = nullptr;
  ThxButton* Button_Skip = nullptr;
  ThxButton* Button_Install = nullptr;
  ThxButton* Button_Remind = nullptr;
  ThxButton* Button_Learn = nullptr;

  // Once the notes have loaded, page navigations go outside.
  bool ForceLinksExternal() const { return FForceLinksExternal; }

  // Shows the form modally for the update helper and answers the choice.
  // OnShown (tests, probes) runs once the form is on screen.
  static ThxAppUpdateHelperFlag Execute(const TzvSoftwareUpdateFormParams& Params,
                                        const std::function<void(TForm_Downloader&)>& OnShown = nullptr);

 private:
  int Scaled(int Pixels) const;
  void CloseWith(ThxAppUpdateHelperFlag Option);
  bool FForceLinksExternal = false;
};

// RegisterSoftwareUpdateForm(TForm_Downloader::Execute).
void RegisterDownloaderForm();

}  // namespace zv
