#include "ZV.DownloadHelper.h"

#include "HX.Downloader.h"
#include "HX.HttpGetFile.h"
#include "HX.InternetUtils.h"
#include "HX.SysUtils.h"
#include "HX.ThreadServices.h"
#include "ZV.FileMgr.h"

namespace zv {
namespace {

std::unique_ptr<ThxDownloadHelper> g_helper;

}  // namespace

std::string ResourceBaseFromLocation(const std::string& Location, const std::string& Default) {
  const TURI uri = ParseURL(Utf8ToUtf16(Location));
  // "https://" and then the host itself, not a path that curl would take for one.
  if (Location.rfind("https://", 0) != 0 || Location.size() <= 8 || Location[8] == '/') return Default;
  if (uri.Scheme != u"https" || uri.Host.empty()) return Default;
  return Location;
}

void TakeResourceBase(const std::string& HostURL, const IhxEventObjPtr& AbortEvent) {
  ThxHttpGetFile get;
  get.Params.AllowRedirect = false;
  get.CopyFileDate(HostURL);
  get.WaitForCopy(0, AbortEvent);
  if (AbortEvent && AbortEvent->IsSet()) return;
  ThxHttpGetFileResults r;
  get.GetResults(r);
  SetWebResourceBaseURL(ResourceBaseFromLocation(r.URL, GetWebResourceBaseURL()));
}

void ThxDownloadHelper::DownloadFiles(TReadyEvent OnReady, const std::string& HelpFile) {
  if (g_helper) return;
  g_helper = std::make_unique<ThxDownloadHelper>(std::move(OnReady), HelpFile);
  g_helper->StartInit();
}

void ThxDownloadHelper::Abort() { g_helper.reset(); }

bool ThxDownloadHelper::Running() { return bool(g_helper); }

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
      [host, aborted] { TakeResourceBase(host, aborted); },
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
