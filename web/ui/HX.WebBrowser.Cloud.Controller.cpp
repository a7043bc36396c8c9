/*
 * Keeps one global controller behind static calls: each call fetches the instance and falls back
 * to an empty answer or nothing when there is none. Changed page variables go into a list and
 * restart a timer, whose end splits the list by name prefix over two files. A page's request to
 * open a browser is resolved by name to a registered or newly created browser, then passes through
 * one navigation routine that decides between script and address. Files, windows and library work
 * come from virtual hooks, so a derived controller must be installed for those to have effect.
 */
#include "HX.WebBrowser.Cloud.Controller.h"

#include <QTimer>

#include "HX.InternetUtils.h"
#include "HX.SysUtils.h"
#include "HXctrl.WebBrowser.Cloud.Intf.h"
#include "HXctrl.WebBrowser.VCL.h"

namespace zv {

namespace {

constexpr int kSaveDelayMs = 2000;

// Function-local static, so the slot exists from its first use. An instance still in it at process
// exit is destroyed only then, together with its QTimer, which is why Finalize belongs before the
// Qt application ends.
std::unique_ptr<ThxWebBrowserCloudController>& Global() {
  static std::unique_ptr<ThxWebBrowserCloudController> instance;
  return instance;
}

// A cross-cast from the component to its cloud interface; null in gives null out, so callers test
// only the result.
IhxWebBrowserCloud* CloudOf(ThxComponent* Browser) { return dynamic_cast<IhxWebBrowserCloud*>(Browser); }

}  // namespace

// The timer's handler captures this without a context object. That holds because the timer is
// owned here and, declared last, is destroyed before the variable list the handler reads.
ThxWebBrowserCloudController::ThxWebBrowserCloudController()
    : FVarList(std::make_unique<ThxwbcVariableList>()), FSaveTimer(std::make_unique<QTimer>()) {
  FSaveTimer->setInterval(kSaveDelayMs);
  FSaveTimer->setSingleShot(true);
  QObject::connect(FSaveTimer.get(), &QTimer::timeout, [this] { SaveVariables(); });
}

ThxWebBrowserCloudController::~ThxWebBrowserCloudController() {
  if (FSaveTimer->isActive()) SaveVariables();
}

void ThxWebBrowserCloudController::Init() {
  // Emptied before the new instance loads, not merely at the swap below: LoadVariables has to read
  // files the old instance no longer writes.
  SetInstance(nullptr);
  auto c = std::make_unique<ThxWebBrowserCloudController>();
  c->LoadVariables();
  SetInstance(std::move(c));
}

void ThxWebBrowserCloudController::Finalize() { SetInstance(nullptr); }

ThxWebBrowserCloudController* ThxWebBrowserCloudController::Instance() { return Global().get(); }

void ThxWebBrowserCloudController::SetInstance(std::unique_ptr<ThxWebBrowserCloudController> Instance) {
  // The old instance goes first, so its pending save lands before a new one
  // reads the files.
  Global().reset();
  Global() = std::move(Instance);
}

// ---- Variables ------------------------------------------------------------------

void ThxWebBrowserCloudController::LoadVariables() {
  // File 0 decides for both: without it file 1 is neither read here nor written by SaveVariables.
  if (GetVariablesFile(0).empty()) return;
  // One set for both files, as the files have always been merged.
  ThxPropertySet read;
  for (int index = 0; index <= 1; ++index) {
    const std::string file = GetVariablesFile(index);
    if (file.empty()) continue;
    try {
      read.ReadFile(file);
    } catch (const std::exception& e) {
      LogCloud(u"Cloud variables: cannot read " + Utf8ToUtf16(file) + u": " + Utf8ToUtf16(e.what()));
      continue;
    }
    // The set keeps the entries of file 0 when file 1 is read into it, so the second merge passes
    // both. A file that fails to read skips its merge, but the loop goes on to the other.
    FVarList->Merge(read, true);
  }
}

void ThxWebBrowserCloudController::SaveVariables() {
  // A direct call also cancels the pending delay, so the same changes are not written a second
  // time by the timer.
  FSaveTimer->stop();
  if (GetVariablesFile(0).empty()) return;
  ThxPropertySet sets[2];
  for (const std::u16string& name : FVarList->Names()) {
    // The prefix picks the file: computer variables go to set 0, user variables to set 1. A name
    // with neither prefix gets -1 and lives only in memory.
    const int index = StartsWithText(name, kwbcComputerPrefix) ? 0 : StartsWithText(name, kwbcUserPrefix) ? 1 : -1;
    if (index < 0) continue;
    sets[index].SetPropertyValue(name, dtStr, ThxVariant::Text(FVarList->GetVariable(name)));
  }
  for (int index = 0; index <= 1; ++index) {
    const std::string file = GetVariablesFile(index);
    if (file.empty()) continue;
    try {
      // Written even when the set is empty, so that variables gone from the list go from the file
      // too. A failure is logged and leaves the other file's write unaffected.
      sets[index].WriteFile(file);
    } catch (const std::exception& e) {
      LogCloud(u"Cloud variables: cannot write " + Utf8ToUtf16(file) + u": " + Utf8ToUtf16(e.what()));
    }
  }
}

// Each change starts the delay afresh, so a burst ends in one save: with changes at 0 and 1500 ms
// the files are written at about 3500 ms.
void ThxWebBrowserCloudController::RestartSaveTimer() {
  FSaveTimer->stop();
  FSaveTimer->start();
}

bool ThxWebBrowserCloudController::SaveTimerActive() const { return FSaveTimer->isActive(); }
int ThxWebBrowserCloudController::SaveTimerInterval() const { return FSaveTimer->interval(); }

void ThxWebBrowserCloudController::UpdateVariable(const std::u16string& Param, const std::u16string& Value) {
  ThxWebBrowserCloudController* c = Instance();
  if (!c) return;
  c->FVarList->SetVariable(Param, Value);
  c->RestartSaveTimer();
}

std::u16string ThxWebBrowserCloudController::ReplaceVariables(const std::u16string& Value) {
  ThxWebBrowserCloudController* c = Instance();
  return c ? c->FVarList->ReplaceVariables(Value, true) : Value;
}

std::u16string ThxWebBrowserCloudController::GetVariable(const std::u16string& Variable) {
  ThxWebBrowserCloudController* c = Instance();
  return c ? c->FVarList->GetVariable(Variable) : u"";
}

// ---- Registry ------------------------------------------------------------------------

bool ThxWebBrowserCloudController::AddBrowser(ThxComponent* Browser, const std::u16string& OnlineName) {
  ThxWebBrowserCloudController* c = Instance();
  if (!c || !Browser || OnlineName.empty()) return false;
  // emplace keeps an existing entry, and the answer is inverted: false for a new entry, true for a
  // taken name. False also comes back for a missing controller, a null browser or an empty name,
  // so it alone does not prove registration.
  return !c->FBrowserList.emplace(OnlineName, Browser).second;
}

void ThxWebBrowserCloudController::RemoveBrowser(ThxComponent* Browser) {
  ThxWebBrowserCloudController* c = Instance();
  IhxWebBrowserCloud* cloud = CloudOf(Browser);
  if (!c || !cloud) return;
  // The entry is looked up by the name the browser reports now, so that must still be the name it
  // was registered under.
  const std::u16string name = cloud->GetOnlineName();
  if (name.empty()) return;
  // A second browser of the same name was never registered: the entry
  // stays with the first.
  const auto it = c->FBrowserList.find(name);
  if (it != c->FBrowserList.end() && it->second == Browser) c->FBrowserList.erase(it);
}

ThxComponent* ThxWebBrowserCloudController::FindBrowser(const std::u16string& OnlineName) {
  ThxWebBrowserCloudController* c = Instance();
  if (!c) return nullptr;
  const auto it = c->FBrowserList.find(OnlineName);
  return it == c->FBrowserList.end() ? nullptr : it->second;
}

// The pointers are borrowed and come in the order of the online names; they hold only as long as
// their browsers do.
std::vector<IhxWebBrowserCloud*> ThxWebBrowserCloudController::Browsers() {
  std::vector<IhxWebBrowserCloud*> out;
  if (ThxWebBrowserCloudController* c = Instance())
    for (const auto& [name, browser] : c->FBrowserList)
      if (IhxWebBrowserCloud* cloud = CloudOf(browser)) out.push_back(cloud);
  return out;
}

void ThxWebBrowserCloudController::RefreshAll() {
  ThxWebBrowserCloudController* c = Instance();
  if (!c) return;
  // Walks the live registry, so a Reload must not unregister the browser being visited.
  for (const auto& [name, browser] : c->FBrowserList)
    if (auto* web = dynamic_cast<ThxWebBrowser*>(browser)) web->Reload();
}

// ---- Opening and navigating ---------------------------------------------------------------

bool ThxWebBrowserCloudController::OpenBrowser(const ThxJSONObject& Msg, ThxComponent* ParentBrowser,
                                               const std::u16string& PageURL) {
  ThxWebBrowserCloudController* c = Instance();
  return c && c->OpenBrowserLow(Msg, ParentBrowser, PageURL);
}

bool ThxWebBrowserCloudController::OpenBrowserLow(const ThxJSONObject& Msg, ThxComponent* ParentBrowser,
                                                  const std::u16string& PageURL) {
  const std::u16string title = WebMsgText(Msg, u"title"), name = WebMsgText(Msg, u"name"),
                       url = WebMsgText(Msg, u"url"), js = WebMsgText(Msg, u"js"),
                       style = WebMsgText(Msg, u"style"), onCloseURL = WebMsgText(Msg, u"oncloseurl"),
                       onCloseJS = WebMsgText(Msg, u"onclosejs");
  if (name.empty()) return false;
  IhxWebBrowserCloud* parent = CloudOf(ParentBrowser);
  if (!parent) return false;
  // The parent is showing the pre-check page, and this request is its answer: the flag is cleared
  // and the parent itself goes to the address, with no second browser made.
  if (parent->GetInPreCheck()) {
    parent->SetInPreCheck(false);
    BrowserNavigate(ParentBrowser, PageURL, url, js);
    return true;
  }
  const std::u16string lower = CloudLowerCase(name);
  const bool alias = lower == u"owner" || lower == u"parent";
  // "owner" and "parent" stand for names the sending browser carries. If browser A, owned by Main,
  // opened B, then in B "parent" means A and "owner" means Main.
  const std::u16string resolved =
      lower == u"owner" ? parent->GetOwnerName() : lower == u"parent" ? parent->GetParentName() : name;
  const bool floating = CloudLowerCase(style) == u"floating";
  const TPoint position(Msg.contains("xpos") ? WebMsgInt(Msg, u"xpos") : -9999,
                        Msg.contains("ypos") ? WebMsgInt(Msg, u"ypos") : -9999);
  if (ThxComponent* known = FindBrowser(resolved)) {
    BrowserNavigate(known, PageURL, url, js);
    return CloudOf(known) != nullptr;
  }
  // An alias can only reach a browser that is registered; it never creates one.
  if (alias) return false;
  ThxComponent* made = nullptr;
  CreateBrowser(title, resolved, made, position, floating);
  IhxWebBrowserCloud* cloud = CloudOf(made);
  if (!cloud) return false;
  cloud->SetOnlineName(resolved);
  // The owner is passed down unchanged from the opener, while the parent is the opener itself.
  // Both are set before navigation, so the first page can already use the aliases.
  cloud->SetOwnerName(parent->GetOwnerName());
  cloud->SetOnCloseURL(onCloseURL);
  cloud->SetOnCloseJS(onCloseJS);
  cloud->SetParentName(parent->GetOnlineName());
  // The script of the request is dropped: the new browser has no page yet.
  std::u16string target = url;
  const std::u16string precheck = PreCheckPagePath();
  if (!precheck.empty()) {
    // The pre-check page loads first and carries the wanted address, already resolved against the
    // sending page, as a parameter. The flag must be set before navigating, or the page's own
    // request would be treated as an ordinary open.
    target = FileNameToURL(precheck);
    SetURLParameter(target, u"featureText", u"");
    SetURLParameter(target, u"featureUrl", ResolvePageURL(PageURL, url));
    cloud->SetInPreCheck(true);
  }
  BrowserNavigate(made, PageURL, target, u"");
  ShowBrowser(title, resolved, made, position, floating);
  return true;
}

void ThxWebBrowserCloudController::BrowserNavigate(ThxComponent* Browser, const std::u16string& PageURL,
                                                   const std::u16string& URL, const std::u16string& Script) {
  IhxWebBrowserCloud* cloud = CloudOf(Browser);
  if (!cloud) return;
  // A script takes precedence: when both are given the address is ignored, even if the script is
  // dropped.
  if (!Script.empty()) {
    // A page may script only pages of our own.
    if (!IsCloudOrigin(cloud->GetURL())) {
      LogCloud(u"Cloud page script dropped: the target shows " + Utf8ToUtf16(URLForLog(Utf16ToUtf8(cloud->GetURL()))));
      return;
    }
    cloud->EvaluateJavaScript(cloud->ReplaceVariables(Script), false);
    return;
  }
  if (URL.empty()) return;
  const std::u16string url = cloud->ReplaceVariables(URL);
  const std::u16string precheck = PreCheckPagePath();
  // Compared by prefix because the pre-check address carries parameters. It is a complete local
  // address, so it skips the resolving against the page that other addresses go through.
  if (!precheck.empty() && StartsWithText(url, FileNameToURL(precheck))) {
    cloud->SetURL(url);
    return;
  }
  const std::u16string resolved = ResolvePageURL(PageURL, url);
  if (resolved.empty()) {
    LogCloud(u"Cloud page address dropped: it does not resolve");
    return;
  }
  cloud->SetPostVarURL(resolved);
}

// ---- Library steps ---------------------------------------------------------------------------

int64_t ThxWebBrowserCloudController::Import(const ThxJSONObject& Msg) {
  ThxWebBrowserCloudController* c = Instance();
  return c ? c->ImportItem(Msg) : 0;
}

// RowID and Status are left untouched when there is no controller or the base lookup answers, so
// they may be read only after true.
bool ThxWebBrowserCloudController::GetRecordRowIDStatus(const std::u16string& MediaType,
                                                        const std::u16string& OnlineID, const std::u16string& Key,
                                                        int64_t& RowID, ThxwbcAvailabilityStatus& Status) {
  ThxWebBrowserCloudController* c = Instance();
  return c && c->GetRowIDStatus(MediaType, OnlineID, Key, RowID, Status);
}

void ThxWebBrowserCloudController::ViewInLibrary(const ThxJSONObject& Msg) {
  if (ThxWebBrowserCloudController* c = Instance()) c->ShowInLibrary(Msg);
}

}  // namespace zv
