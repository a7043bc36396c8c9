// zvprobe-web-ui bibles HOME --list URL [--click ID]... [--helper-error ID N]:
// the scripture download selector over the Bible files in HOME/plugins
// (installed), the web list at URL and the request database HOME/bibledl.
// --helper-error files a request for ID and records error N as the helper
// program does after a failed download. Each --click clicks the row's
// action cell. Printed: the rows after the load and after each click, then
// the request rows.
#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "HX.Bibles.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.HelperConnection.h"
#include "HX.Messages.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HXform.Base.VCL.h"
#include "ZV.BibleDownloadHelper.h"
#include "ZV.FileMgr.h"
#include "ZVctrl.ScriptureDownloadSelector.VCL.h"
#include "zvprobe.h"
#include "zvprobe_web_ui.h"

namespace zv::probe {
namespace {

std::string U8(const std::u16string& S) { return Utf16ToUtf8(S); }

void Drain(ThxScriptureDownloadSelector& Selector) {
  for (int quiet = 0; quiet < 3;) {
    if (Selector.DataSource()) Selector.DataSource()->WaitRefreshIdle();
    bool busy = ThxThread::CheckSynchronize(10);
    busy = busy || PendingPostedMessages() > 0 || !Selector.WebListIdle();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    quiet = busy ? 0 : quiet + 1;
  }
}

void PrintRows(ThxScriptureDownloadSelector& Selector) {
  std::printf("rowid\tvisible\tname\tabbreviation\tlanguage\tavailable\tenabled\n");
  ThxDataSourceScriptureDownload* source = Selector.DataSourceScriptureDownload();
  for (int i = 1; i <= Selector.Count(); ++i) {
    const TzvScriptureDownloadRow* r = source->ShownRow(source->GetRowID(i));
    if (!r) continue;
    std::printf("%lld\t%s\t%s\t%s\t%s\t%s\t%s\n", static_cast<long long>(r->RowID), U8(r->Visible).c_str(),
                U8(r->Name).c_str(), U8(r->Abbreviation).c_str(), U8(r->Language).c_str(), U8(r->Available).c_str(),
                r->AvailableEnabled ? "yes" : "no");
  }
}

int Bibles(const Args& In) {
  Args a = In;
  const char* usage = "bibles HOME --list URL [--click ID]... [--helper-error ID N]";
  std::string list;
  std::vector<int64_t> clicks;
  int64_t error_id = 0;
  int32_t error_no = 0;
  Args rest;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == "--list" && i + 1 < a.size()) {
      list = a[++i];
    } else if (a[i] == "--click" && i + 1 < a.size()) {
      clicks.push_back(std::atoll(a[++i].c_str()));
    } else if (a[i] == "--helper-error" && i + 2 < a.size()) {
      error_id = std::atoll(a[++i].c_str());
      error_no = std::atoi(a[++i].c_str());
    } else {
      rest.push_back(a[i]);
    }
  }
  NeedArgs(rest, 1, usage);
  if (list.empty()) throw Error(std::string("--list URL is needed: ") + usage);
  const std::string home = AddPathDelimiter(rest[0]);
  ForceDirectories(home + "plugins");
  TWebProbeApp app;
  RegisterConvertSettings([](TzvFileMgr&) {});
  CreateBibleTranslations(home + "plugins", home + "Bible.ini", home + "local", false);
  const std::string requests = home + "bibledl";
  if (error_id != 0) {
    ThxBibleDownloadHelper helper(requests);
    helper.RequestDownload(u"ERR" + Utf8ToUtf16(std::to_string(error_id)), error_id);
    helper.SetDownloadStatus(error_no, error_id);
  }
  int rc = 0;
  {
    ThxForm form(nullptr);
    form.SetBounds(0, 0, 640, 400);
    auto* selector = new ThxScriptureDownloadSelector(&form, requests);
    selector->SetParent(&form);
    selector->SetAlign(alClient);
    selector->SetBiblesListURL(list);
    selector->HandleNeeded();
    Drain(*selector);
    selector->LoadBiblesFromWeb();
    Drain(*selector);
    PrintRows(*selector);
    for (int64_t id : clicks) {
      std::printf("click: %lld\n", static_cast<long long>(id));
      selector->ClickActionCell(id);
      Drain(*selector);
      PrintRows(*selector);
    }
    ThxBibleDownloadHelper helper(requests);
    std::unique_ptr<ThxDataSet> rows = helper.CreateStatusDataSet();
    for (bool more = rows->First(); more && !rows->Eof(); more = rows->Next())
      std::printf("request: %lld %d\n", static_cast<long long>(rows->FieldByName(u"translation_id")->AsInt64()),
                  rows->FieldByName(u"error_no")->AsInteger());
  }
  FreeBibleTranslations();
  FreeHelperConnection();
  FinalizeFileMgr();
  RegisterConvertSettings(nullptr);
  return rc;
}

ZV_PROBE_COMMAND("bibles", "bibles HOME --list URL [--click ID]... [--helper-error ID N]", Bibles);

}  // namespace
}  // namespace zv::probe
