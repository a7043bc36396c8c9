/*
 * Runs a web view on behalf of the program and turns the engine's reports into events. Commands
 * fetch the binding through Browser() and do nothing when it is null. Addresses written by the
 * program go through NavigateChecked, and those started by the page arrive through the responder
 * interface; both meet in DoBeforeNavigationEvent, which asks the handler and remembers the
 * approved address in FLastURL. FURL holds the address shown to callers and follows the engine's
 * reports of a change. Song parsing is split: the binding holds the script, this object holds the
 * parser, and DoAutoScriptResult brings them together.
 */
#include "HXctrl.WebBrowser.VCL.h"

#include "HX.FileDialogs.h"
#include "Platform.KnownFolders.h"
#include "HX.SysUtils.h"
#include "ZV.WebOpenURL.h"

namespace zv {

ThxWebBrowser::ThxWebBrowser(ThxComponent* AOwner) : ThxWebBrowser_Base_VCL(AOwner) {
  CreateBrowser();
  // FDefaultBackgroundIsTransparent already starts as false, so this call returns at its equality
  // test and sends nothing to the binding. The next line is the one that gives a new engine its
  // -1.
  SetDefaultBackgroundIsTransparent(false);
  if (IhxOSBrowser* b = Browser()) b->SetDefaultBackgroundColor(-1);
}

// The base destructor calls BeforeDestruction too, but by then the events and strings of this
// class are gone. Dropping the binding here means a late report still finds them; the second call
// only resets a pointer that is already null.
ThxWebBrowser::~ThxWebBrowser() {
  Destroying();
  // The binding reports to this object: it goes first.
  BeforeDestruction();
}

bool ThxWebBrowser::WantSongSelectParsing() {
  IhxOSBrowser* b = Browser();
  return b && b->GetWantAutoEvaluateJavaScript();
}

void ThxWebBrowser::SetWantSongSelectParsing(bool Value) {
  if (IhxOSBrowser* b = Browser()) b->SetWantAutoEvaluateJavaScript(Value);
}

void ThxWebBrowser::SetURL(const std::u16string& Value) { NavigateChecked(Value, false); }
void ThxWebBrowser::SetPostURL(const std::u16string& Value) { NavigateChecked(Value, true); }

void ThxWebBrowser::NavigateChecked(const std::u16string& Value, bool Post) {
  IhxOSBrowser* b = Browser();
  if (!b) return;
  FLastURL.clear();
  std::u16string url = Value;
  bool cancel = false;
  DoBeforeNavigationEvent(url, cancel);
  // A refused write leaves FURL and the page in view as they were. FLastURL stays empty, so the
  // next navigation to a non-empty address is put to the handler whatever it is.
  if (cancel) return;
  // Takes the address as the handler left it, not as it was written. If the handler turns A into
  // B, FLastURL and FURL both hold B, and the engine's own report of B passes without a second
  // question.
  FURL = url;
  if (Post) b->SetPostURL(url);
  else b->SetURL(url);
  b->Navigate();
}

std::u16string ThxWebBrowser::Title() { return Browser() ? Browser()->GetTitle() : u""; }
bool ThxWebBrowser::CanGoBack() { return Browser() && Browser()->GetCanGoBack(); }
bool ThxWebBrowser::CanGoForward() { return Browser() && Browser()->GetCanGoForward(); }
bool ThxWebBrowser::IsLoaded() { return Browser() && Browser()->GetLoaded(); }
bool ThxWebBrowser::ContextMenuEnabled() { return !Browser() || Browser()->GetContextMenuEnabled(); }
bool ThxWebBrowser::StatusBarEnabled() { return !Browser() || Browser()->GetStatusBarEnabled(); }

void ThxWebBrowser::SetContextMenuEnabled(bool Value) {
  if (IhxOSBrowser* b = Browser()) b->SetContextMenuEnabled(Value);
}

void ThxWebBrowser::SetStatusBarEnabled(bool Value) {
  if (IhxOSBrowser* b = Browser()) b->SetStatusBarEnabled(Value);
}

void ThxWebBrowser::SetDefaultBackgroundIsTransparent(bool Value) {
  if (Value == FDefaultBackgroundIsTransparent) return;
  // The flag is kept even when there is no binding, so the getter gives back what was last set.
  FDefaultBackgroundIsTransparent = Value;
  if (IhxOSBrowser* b = Browser()) b->SetDefaultBackgroundColor(Value ? 0 : -1);
}

void ThxWebBrowser::GoBack() {
  if (IhxOSBrowser* b = Browser()) b->GoBack();
}
void ThxWebBrowser::GoForward() {
  if (IhxOSBrowser* b = Browser()) b->GoForward();
}
void ThxWebBrowser::Stop() {
  if (IhxOSBrowser* b = Browser()) b->Stop();
}
void ThxWebBrowser::Reload() {
  if (IhxOSBrowser* b = Browser()) b->Reload();
}
void ThxWebBrowser::SetHTML(const std::u16string& HTML) {
  if (IhxOSBrowser* b = Browser()) b->SetHTML(HTML);
}
void ThxWebBrowser::EvaluateJavaScript(const std::u16string& JavaScript, bool WantResult) {
  if (IhxOSBrowser* b = Browser()) b->EvaluateJavaScript(JavaScript, WantResult);
}
void ThxWebBrowser::EvaluateJavaScriptWithCallback(const std::u16string& JavaScript,
                                                   ThxOSBrowserJSResultCallback Callback) {
  if (IhxOSBrowser* b = Browser()) b->EvaluateJavaScriptWithCallback(JavaScript, std::move(Callback));
}
void ThxWebBrowser::DownloadURL(const std::u16string& URL, const std::u16string& DestFileName, bool AllowRedirect,
                                const std::u16string& UserAgentOverride, const std::u16string& Referer) {
  if (IhxOSBrowser* b = Browser()) b->DownloadURL(URL, DestFileName, AllowRedirect, UserAgentOverride, Referer);
}
void ThxWebBrowser::DeleteCookiesFromDomain(const std::u16string& URL) {
  if (IhxOSBrowser* b = Browser()) b->DeleteCookiesFromDomain(URL);
}
void ThxWebBrowser::DeleteAllCookies() {
  if (IhxOSBrowser* b = Browser()) b->DeleteAllCookies();
}
void ThxWebBrowser::TakeSnapshot(int AWidth, int AHeight) {
  if (IhxOSBrowser* b = Browser()) b->TakeSnapshot(AWidth, AHeight);
}

void ThxWebBrowser::InitSongSelectParsing(const std::u16string& JavaScript, ThxSongSelectResultParser ResultParser) {
  // The parser is stored with or without a binding. This call does not touch the switch behind
  // SetWantSongSelectParsing, which is set separately.
  FSongSelectResultParser = std::move(ResultParser);
  if (IhxOSBrowser* b = Browser()) b->SetAutoEvaluateJavaScript(JavaScript);
}

void ThxWebBrowser::DoBeforeNavigationEvent(std::u16string& URL, bool& Cancel) {
  // Returning here leaves Cancel as the caller set it. The comparison is exact, so the same page
  // spelt differently is put to the handler again.
  if (URL == FLastURL) return;
  BeforeNavigation(URL, Cancel);
  // Only an approved address is remembered; a cancelled one is asked about again at the next
  // attempt.
  if (!Cancel) FLastURL = URL;
}

void ThxWebBrowser::BeforeNavigation(std::u16string& URL, bool& Cancel) {
  if (OnBeforeNavigation) OnBeforeNavigation(this, URL, Cancel);
}

// ---- Reports of the binding ----------------------------------------------------

void ThxWebBrowser::DoStartedLoading() {
  if (OnStartedLoading) OnStartedLoading(this);
}
void ThxWebBrowser::DoFinishedLoading() {
  if (OnFinishedLoading) OnFinishedLoading(this);
}
void ThxWebBrowser::DoDOMLoadedEvent() {
  if (OnDOMLoaded) OnDOMLoaded(this);
}

void ThxWebBrowser::DoURLChanged() {
  // Redirects and followed links reach URL() here, before the event fires, so a handler that reads
  // URL() sees the new address. FLastURL is left alone, as it belongs to the navigation check.
  if (IhxOSBrowser* b = Browser()) FURL = b->GetURL();
  if (OnURLChanged) OnURLChanged(this);
}

void ThxWebBrowser::DoNewWindowRequested(const std::u16string& URL, bool& Allow) {
  Allow = false;
  // The page asks, not the user: web and mail addresses only.
  OpenPageURLOutside(URL);
}

void ThxWebBrowser::DoScriptResult(const std::u16string& Result) {
  if (OnScriptResult) OnScriptResult(this, Result);
}

void ThxWebBrowser::DoAutoScriptResult(const std::u16string& Result) {
  // Without a listener the parser is not run at all. A null answer from the parser means no song
  // was found, and no event fires for it.
  if (!FSongSelectResultParser || !OnSongSelectParsed) return;
  if (ThxParsedSongDataPtr data = FSongSelectResultParser(Result)) OnSongSelectParsed(this, data);
}

void ThxWebBrowser::GetSaveFileName(const std::u16string& SuggestedName, std::u16string& Path, bool& Accepted) {
  const std::string folder = platform::KnownFolderPath(platform::KnownFolder::UserLocalAppData);
  std::u16string name = SuggestedName;
  // Only the file-name part: a page never picks the folder.
  const size_t slash = name.find_last_of(u"/\\");
  // The last separator of either kind counts: in "docs/a\b.pdf" it is at index 6, so "b.pdf"
  // remains. A name that ends in a separator becomes empty.
  if (slash != std::u16string::npos) name = name.substr(slash + 1);
  Path = Utf8ToUtf16(folder) + name;
  // Path already holds the suggestion at this point and keeps it when the user cancels, so the
  // caller must go by Accepted and not by Path. Accepted turns true only when the dialog succeeds
  // and returns a name.
  Accepted = false;
  ThxFileDialogRequest request;
  request.Title = u"Save File As";
  request.InitialDir = folder;
  request.OverwritePrompt = true;
  ThxFileDialogAnswer answer;
  answer.FileName = Utf16ToUtf8(Path);
  if (FileDialogs().Save(request, answer) && !answer.FileName.empty()) {
    Path = Utf8ToUtf16(answer.FileName);
    Accepted = true;
  }
}

void ThxWebBrowser::DoDownloadCompleted(const std::u16string& URL, const std::u16string& FileName, bool Success) {
  if (OnDownloadCompleted) OnDownloadCompleted(this, URL, FileName, Success);
}

void ThxWebBrowser::DoDownloadProgress(const std::u16string& URL, int64_t CompletedBytes, int64_t ExpectedBytes) {
  if (OnDownloadProgress) OnDownloadProgress(this, URL, CompletedBytes, ExpectedBytes);
}

void ThxWebBrowser::DoSnapshotCompleted(const std::u16string& URL, std::vector<uint8_t>& Image, bool& FreeStream) {
  // The default is set before the event, so the image is given up when there is no handler or when
  // the handler leaves the flag alone.
  FreeStream = true;
  if (OnSnapshotCompleted) OnSnapshotCompleted(this, URL, Image, FreeStream);
}

void ThxWebBrowser::DoWebMessage(const std::u16string& WebMsg) {
  if (OnWebMessageReceived) OnWebMessageReceived(this, WebMsg);
}

}  // namespace zv
