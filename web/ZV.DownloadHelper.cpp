#include "ZV.DownloadHelper.h"

#include <atomic>

#include "HX.Downloader.h"
#include "HX.HttpGetFile.h"
#include "HX.InternetUtils.h"
#include "HX.SysUtils.h"
#include "HX.ThreadServices.h"
#include "ZV.FileMgr.h"

namespace zv {
namespace {

std::unique_ptr<ThxDownloadHelper> g_helper;
// Written on the worker, read on the main thread after its done step.
std::atomic<bool> g_host_known{false};

}  // namespace

std::string ResourceBaseFromLocation(const std::string& Location, const std::string& Default) {
  const TURI uri = ParseURL(Utf8ToUtf16(Location));
  // "https://" and then the host itself, not a path that curl would take for one.
  if (Location.rfind("https://", 0) != 0 || Location.size() <= 8 || Location[8] == '/') return Default;
  if (uri.Scheme != u"https" || uri.Host.empty()) return Default;
  return Location;
}

bool TakeResourceBase(const std::string& HostURL, const IhxEventObjPtr& AbortEvent) {
  ThxHttpGetFile get;
  get.Params.AllowRedirect = false;
  get.CopyFileDate(HostURL);
  get.WaitForCopy(0, AbortEvent);
  if (AbortEvent && AbortEvent->IsSet()) return false;
  ThxHttpGetFileResults r;
  get.GetResults(r);
  // A failed transfer reports the address it asked for, not a location.
  if (r.ErrorNo != hgfPageRedirected) return false;
  const std::string base = ResourceBaseFromLocation(r.URL, "");
  if (base.empty()) return false;
  SetWebResourceBaseURL(base);
  return true;
}

void ThxDownloadHelper::DownloadFiles(TReadyEvent OnReady, const std::string& HelpFile) {
  if (g_helper) return;
  g_helper = std::make_unique<ThxDownloadHelper>(std::move(OnReady), HelpFile);
  g_helper->StartInit();
}

void ThxDownloadHelper::Abort() { g_helper.reset(); }

bool ThxDownloadHelper::Running() { return bool(g_helper); }

bool ThxDownloadHelper::ResourceHostKnown() { return g_host_known.load(); }

ThxDownloadHelper::ThxDownloadHelper(TReadyEvent OnReady, std::string HelpFile)
    : FOnReady(std::move(OnReady)), FHelpFile(std::move(HelpFile)), FAborted(ThxEventObj::Create(false)) {}

ThxDownloadHelper::~ThxDownloadHelper() {
  FAborted->SetEvent();
  FAction.reset();
}

void ThxDownloadHelper::StartInit() {
  const std::string host = ResourceHostURL();
  IhxEventObjPtr aborted = FAborted;
  FAction = std::make_unique<ThxThreadAction>(
      "zvDownloaderInit",
      [host, aborted] {
        if (TakeResourceBase(host, aborted)) g_host_known = true;
      },
      [this] { InitDone(); });
}

void ThxDownloadHelper::InitDone() {
  // The running done step keeps the action's state alive while it is freed.
  FAction.reset();
  if (FOnReady) FOnReady();
  StartHelpFile();
}

void ThxDownloadHelper::StartHelpFile() {
  const std::string local = FHelpFile.empty() ? FileMgr().WebPath() + kHelpFileName : FHelpFile;
  const std::string remote = ExtensionsURL() + kHelpFileName;
  IhxEventObjPtr aborted = FAborted;
  FAction = std::make_unique<ThxThreadAction>(
      "zvDownloaderHelpFile",
      [local, remote, aborted] { ThxFileUpdater::UpdateFile(local, remote, false, false, nullptr, aborted); },
      [] { g_helper.reset(); });
}

}  // namespace zv
