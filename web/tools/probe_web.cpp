// zvprobe-web: HTTP transfers, file updates and the update check on real
// servers (the tests use a loopback one).
#include <cstdio>

#include "HX.DateTime.h"
#include "HX.HttpGetFile.h"
#include "HX.InternetUtils.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "zvprobe.h"
#include "zvprobe_web.h"

namespace zv::probe {

// Construct one before using the web classes and keep it alive longer than they live; the
// destructor takes the three parts down in reverse order.
TWebServices::TWebServices() {
  InitializeHXSync();
  InitializeHXMsgHandler();
  InitializeHXLogList();
}

TWebServices::~TWebServices() {
  FinalizeHXLogList();
  FinalizeHXMsgHandler();
  FinalizeHXSync();
}

// A zero date prints as "0". Half a millisecond is added because a time held as a fraction of a
// day can fall just below its second: 12:00:01 might otherwise decode as 12:00:00.999 and print as
// 12:00:00.
std::string UTCText(TDateTime Value) {
  if (Value == 0) return "0";
  int y, mo, d, h, mi, s, ms;
  DecodeDateTimeSafe(Value + 0.5 / 86400000.0, y, mo, d, h, mi, s, ms);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  return buf;
}

// Removes the first match only; a repeated flag stays among the arguments.
bool TakeFlag(Args& A, const std::string& Flag) {
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i] == Flag) {
      A.erase(A.begin() + std::ptrdiff_t(i));
      return true;
    }
  return false;
}

// Removes the option and the word after it. An option in last place has no value: it stays in A,
// and the result is "", the same as when it is absent.
std::string TakeOption(Args& A, const std::string& Option) {
  for (size_t i = 0; i + 1 < A.size(); ++i)
    if (A[i] == Option) {
      std::string v = A[i + 1];
      A.erase(A.begin() + std::ptrdiff_t(i), A.begin() + std::ptrdiff_t(i) + 2);
      return v;
    }
  return "";
}

namespace {

int Get(const Args& In) {
  Args a = In;
  const char* usage = "get URL [--date|--post|--file OUT] [--redirect] [--ca FILE] [--offline]";
  TWebServices services;
  const bool date = TakeFlag(a, "--date"), post = TakeFlag(a, "--post"), redirect = TakeFlag(a, "--redirect");
  const bool offline = TakeFlag(a, "--offline");
  const std::string out = TakeOption(a, "--file"), ca = TakeOption(a, "--ca");
  NeedArgs(a, 1, usage);
  if (offline) SetNetworkStateSource([] { return 20; });
  // Declared before the transfer object, whose callback refers to it, so it is destroyed later.
  int progress_events = 0;
  ThxHttpGetFile get;
  get.Params.AllowRedirect = redirect;
  get.Params.CAFile = ca;
  if (post) get.Params.Verb = hgfvPost;
  get.SetOnProgress([&progress_events](ThxHttpGetFile*) { ++progress_events; });
  // --date wins over --file; with neither, the content is kept in memory.
  if (date) get.CopyFileDate(a[0]);
  else if (!out.empty()) get.CopyFile(a[0], out);
  else get.CopyByteString(a[0]);
  get.WaitForCopy(0, nullptr);
  ThxThread::CheckSynchronize();
  ThxHttpGetFileResults r;
  get.GetResults(r);
  std::printf("error_no: %u\n", unsigned(r.ErrorNo));
  std::printf("error_msg: %s\n", r.ErrorMsg.c_str());
  std::printf("status: %u\n", r.ErrorNoEx);
  std::printf("url: %s\n", r.URL.c_str());
  std::printf("modified: %s\n", UTCText(r.ModifiedDate).c_str());
  // With --file the content is not in ByteString, so the transfer's own count is shown.
  std::printf("bytes: %llu\n", (unsigned long long)(out.empty() ? r.ByteString.size() : r.BytesComplete));
  std::printf("progress_events: %d\n", progress_events);
  // A failed transfer also returns 0; callers must read error_no.
  return 0;
}

ZV_PROBE_COMMAND("get", "get URL [--date|--post|--file OUT] [--redirect] [--ca FILE] [--offline]", Get);

}  // namespace
}  // namespace zv::probe
