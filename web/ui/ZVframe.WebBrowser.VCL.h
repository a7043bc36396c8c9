// The web tab of the main window: one cloud browser under the web bar,
// whose buttons, drop-down menus, colours and target addresses come from
// "attribs.xml" in the local web folder (kept current from the extensions
// address by the set-up action "WebBrowserInit"). The tab switches between
// the store's home page, the media store, the song-service site, the open
// web and support (ThxWebContext, read from each address the browser
// goes to); it imports the song shown on a song-service page by
// downloading its lyrics, turns any other page into a web presentation
// from a snapshot that goes live or into the schedule, and offers the
// store login, logout and account pages.
//
// Guarantees:
// - The web bar stays hidden until a complete "attribs.xml" was loaded
//   (root "attribs" with "toolbar" and "menus"); a broken file leaves the
//   default home page and no bar, and nothing raises.
// - A lyrics download is made only for an https address on the host of the
//   song-service prefix (the page's script makes the address); a file over
//   1 MiB is not read (the download is cancelled there) and every
//   downloaded file is deleted once read.
// - A snapshot request ends within SnapshotTimeoutMs: a page that cannot be
//   taken (not loaded), a snapshot dropped by the engine or one that never
//   comes clears the pending request, so "Go Live" works again.
// - A video page asks whether to show the video full screen; a closed box
//   (neither Yes nor No) makes nothing. Video ids go into an embed address
//   only as the web-page element allows them (VideoIDParam).
// - The account hook (AccountChanged) reads the session under its lock and
//   never holds it across a navigation.
//
// Main thread only; the set-up's worker only downloads files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HX.Sync.h"
#include "ZV.Main.Import.h"
#include "ZVframe.WebBrowserStore.VCL.h"

class QMenu;
class QAction;
class QTimer;

namespace zv {

class ThxAnimatedPicture;
class ThxPanel;
class ThxSpacer;
class ThxSpeedButton;
class ThxThreadAction;
class ThxWebBar;
class TFrame_WebURL;

enum ThxWebContext : uint8_t { wcNone = 0, wcHome = 1, wcMedia = 2, wcSongSelect = 3, wcWeb = 4, wcSupport = 5 };
enum TWBCreatePresentationContext : uint8_t { pcUndefined = 0, pcSchedule = 1, pcLive = 2 };

// Button and menu-item ids with their absolute addresses, in the order
// "attribs.xml" gives them (a repeated id keeps its place, the last address).
using ThxWebURLDictionary = std::vector<std::pair<std::u16string, std::u16string>>;

// The context an address belongs to (wcNone: keep the current one): the
// song-service prefix first, then every dictionary entry the address
// begins with (the last one met decides), then the home page itself and
// its host.
ThxWebContext WebContextOfURL(const ThxWebURLDictionary& URLs, const std::u16string& CCLIPage,
                              const std::u16string& HomePage, const std::u16string& URL);

// The address a snapshot presentation shows when the user wants the video
// full screen: YouTube's embed address for a watch page with a usable "v",
// Vimeo's player address for a page whose last segment is a video id; ""
// when the page is neither.
std::u16string WebVideoEmbedURL(const std::u16string& URL);

// Whether URL may be fetched as a song's lyrics: https, on the host of the
// song-service prefix.
bool IsLyricsDownloadURL(const std::u16string& URL, const std::u16string& CCLIPage);

// The largest lyrics file that is read.
inline constexpr int64_t kMaxLyricsFileSize = 1024 * 1024;

class TFrame_WebBrowser : public TFrame_WebBrowserStore {
 public:
  explicit TFrame_WebBrowser(ThxComponent* AOwner);
  ~TFrame_WebBrowser() override;

  void Init();
  void ThreadAbort();
  // The last set-up's done step has run (whether the file could be used or not).
  bool SetUpEnded() const { return FSetUpEnded; }
  void Show();
  void Hide();
  void NavigateWebContext(ThxWebContext Context);
  void SetWebContext(ThxWebContext Context);
  void GoLive();
  void AccountChanged();
  ThxWebContext ContextFromURL(const std::u16string& URL, bool UpdateButtons);
  void CreatePresentationFromWebPage(TWBCreatePresentationContext Context);
  // Answers whether the tab could be set up from the web folder's file.
  bool LoadAttribs();
  // The pending snapshot request has waited too long (its timer, or a test).
  void SnapshotTimedOut();
  // The wait before a snapshot request is given up (10 s).
  int SnapshotTimeoutMs() const { return FSnapshotTimeoutMs; }
  void SetSnapshotTimeoutMs(int Value) { FSnapshotTimeoutMs = Value; }
  // Clicks of the bar (as the buttons and menu items do).
  void ButtonClick(const std::u16string& ID);
  void MenuItemClick(const std::u16string& ID);

  ThxWebContext WebContext() const { return FWebContext; }
  TWBCreatePresentationContext SnapshotContext() const { return FSnapshotContext; }
  TzvImportAction DownloadContext() const { return FDownloadContext; }
  ThxParsedSongDataPtr CurrentSongData() const { return FCurrentSongData; }
  const std::u16string& HomePage() const { return FHomePage; }
  const std::u16string& CCLIPage() const { return FCCLIPage; }
  const std::u16string& LastWebPage() const { return FLastWebPage; }
  const std::u16string& LastStorePage() const { return FLastStorePage; }
  const ThxWebURLDictionary& URLS() const { return FURLS; }
  // The description's buttons (fixed ones included), last made first.
  const std::vector<ThxSpeedButton*>& Buttons() const { return FButtons; }
  const std::vector<std::unique_ptr<QMenu>>& Menus() const { return FMenus; }
  TColor MenuColor() const { return FMenuColor; }
  TColor MenuSelColor() const { return FMenuSelColor; }
  TColor MenuFontColor() const { return FMenuFontColor; }
  TColor MenuSelFontColor() const { return FMenuSelFontColor; }
  QAction* MItemAccount() const { return FMItemAccount; }
  QAction* MItemLogin() const { return FMItemLogin; }
  QAction* MItemLogout() const { return FMItemLogout; }
  // The web folder's "progress.gif" as it was loaded (empty without one).
  const std::vector<uint8_t>& ProgressImage() const;
  // The progress picture is shown and moving (exactly while a page loads).
  bool ProgressAnimating() const;
  // The button of an id (fixed or made), null when there is none.
  ThxSpeedButton* ButtonOf(const std::u16string& ID) const;

  // The main window's "Close" handler.
  ThxNotifyEvent OnClose;

  ThxWebBar* WebBar = nullptr;
  ThxSpacer* Spacer1 = nullptr;
  TFrame_WebURL* Frame_WebURL = nullptr;
  ThxPanel* Panel_Progress = nullptr;
  ThxAnimatedPicture* Image_Progress = nullptr;
  ThxSpeedButton *Button_Home = nullptr, *Button_Web = nullptr, *Button_Close = nullptr,
                 *Button_Forward = nullptr, *Button_Back = nullptr, *Button_Import = nullptr,
                 *Button_Schedule = nullptr, *Button_Logout = nullptr, *Button_Login = nullptr,
                 *Button_Account = nullptr, *Button_Support = nullptr;

 protected:
  void DoStateChange() override;
  void DoActiveURLChanged() override;
  void DoSongSelectParsed(ThxParsedSongDataPtr ParsedSongData) override;
  void DoSnapshotCompleted(const std::u16string& URL, std::vector<uint8_t>& ImageStream, bool& FreeStream) override;
  void DoDownloadCompleted(const std::u16string& URL, const std::u16string& FileName, bool Success) override;
  void DoNavigate(const std::u16string& URL) override;
  void SetNavigating(bool Value) override;

 private:
  ThxSpeedButton* MakeFixedButton(const char16_t* Name, const char16_t* Caption, TAlign Align);
  void InitDone();
  void BeforeNavigation(std::u16string& URL, bool& Cancel);
  void RememberPage(const std::u16string& URL);
  void NavigateTo(const std::u16string& URL);
  void NavigateToID(const std::u16string& ID);
  std::u16string URLOf(const std::u16string& ID) const;
  void SetURLOf(const std::u16string& ID, const std::u16string& URL);
  void DownloadLyrics(TzvImportAction Action);
  void DownloadProgress(int64_t CompletedBytes);
  void ClearSnapshot();
  void LoginClick();
  void LogoutClick();
  void ButtonMouseDown(ThxSpeedButton* Button, int X, bool& Handled);
  void LineUpButtons();
  void UpdateProgressImage();
  void ClearDescription();
  bool IsFixedButton(const ThxSpeedButton* Button) const;

  std::unique_ptr<ThxThreadAction> FThreadInit;
  IhxEventObjPtr FInitAbort;
  std::u16string FHomePage;
  std::u16string FCCLIPage;
  std::vector<ThxSpeedButton*> FButtons;
  std::vector<std::unique_ptr<QMenu>> FMenus;
  TColor FMenuColor = 0x454545;
  TColor FMenuSelColor = 0xD0D0D0;
  TColor FMenuFontColor = 0xD0D0D0;
  TColor FMenuSelFontColor = 0x454545;
  ThxWebURLDictionary FURLS;
  std::u16string FLastWebPage, FLastStorePage;
  // The last address navigated to by the tab itself.
  std::u16string FLastNavigatedURL;
  ThxWebContext FWebContext = wcNone;
  QAction *FMItemAccount = nullptr, *FMItemLogin = nullptr, *FMItemLogout = nullptr;
  bool FHasBeenShown = false;
  TWBCreatePresentationContext FSnapshotContext = pcUndefined;
  TzvImportAction FDownloadContext = iaNone;
  ThxParsedSongDataPtr FCurrentSongData;
  std::string FDownloadFile;
  bool FDownloadCancelled = false;
  bool FDestroying = false;
  bool FSetUpEnded = false;
  ThxSpeedButton* FSuppressClick = nullptr;
  int FSnapshotTimeoutMs = 10000;
  // Each request's number: a late timer of an earlier request does nothing.
  int FSnapshotRequest = 0;
  std::unique_ptr<QTimer> FSnapshotTimer;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace zv
