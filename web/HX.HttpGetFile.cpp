/*
 * Copies one web resource at a time with libcurl on a worker thread and hands the outcome back
 * through a state shared by worker and owner. StartCopy puts a snapshot of the parameters into a
 * fresh state; the worker runs HTTPCopyFile and stores its results there under the lock. After
 * that the done event is set and the done callback is queued to the owner's message handle. A
 * caller can rely on that callback or block in WaitForCopy, then read with GetResults. AbortCopy
 * marks the state and lets go of the worker, which may run on for a while with the old state.
 */
#include "HX.HttpGetFile.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "HX.InternetUtils.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HX.ThreadServices.h"
#include "ZV.FileMgr.h"

namespace zv {

constexpr long kConnectTimeoutMs = 5000;
constexpr long kStallSeconds = 15;
constexpr double kUnixEpoch = 25569.0;  // 1970-01-01 as TDateTime

// Lock guards Results, Aborted and OnProgressChanged. Params is filled before the worker starts
// and only read afterwards, so it is read without the lock.
struct ThxHttpGetFile::TzvTransferState {
  std::mutex Lock;
  ThxHttpGetFileParams Params;
  ThxHttpGetFileResults Results;
  bool Aborted = false;
  IhxEventObjPtr DoneEvent = ThxEventObj::Create(false);
  // Queues the progress event on the main thread; empty outside a copy.
  std::function<void()> OnProgressChanged;
};

namespace {

std::once_flag g_curl_init;

// Leaves the other fields as they are, so an HTTP status or date already read survives.
void SetError(ThxHttpGetFileResults& R, ThxHttpGetFileErrorType N) {
  R.Error = true;
  R.ErrorNo = N;
  R.ErrorMsg = ThxHttpGetFile::ErorrNoToStr(N);
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// The headers of the last response of an exchange (a redirect followed
// starts a new set).
struct TzvResponse {
  long Status = 0;
  std::string StatusText, Location, LastModified, UploadTimestamp;
};

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* r = static_cast<TzvResponse*>(user);
  const std::string line(data, size * n);
  // A status line opens each response, so the reset leaves just the last one's headers after
  // redirects. In "HTTP/1.1 404 Not Found" the spaces at 8 and 12 frame the code, and the rest is
  // the text; with no second space the text stays empty.
  if (line.rfind("HTTP/", 0) == 0) {
    *r = TzvResponse{};
    const size_t sp = line.find(' ');
    const size_t sp2 = sp == std::string::npos ? sp : line.find(' ', sp + 1);
    if (sp2 != std::string::npos) r->StatusText = Trimmed(line.substr(sp2 + 1));
    return size * n;
  }
  const size_t colon = line.find(':');
  // The blank line that ends the headers comes here too; any count other than the full size would
  // make curl abort.
  if (colon == std::string::npos) return size * n;
  std::string name = line.substr(0, colon);
  // Header names are case-insensitive, and HTTP/2 sends them in lower case.
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::string value = Trimmed(line.substr(colon + 1));
  if (name == "location") r->Location = value;
  else if (name == "last-modified") r->LastModified = value;
  else if (name == "x-bz-upload-timestamp") r->UploadTimestamp = value;
  return size * n;
}

// Where the body goes: a file or memory (capped).
struct TzvBodyTarget {
  // Opened and closed by HTTPCopyFile; this struct does not close it.
  FILE* File = nullptr;
  std::string Memory;
  // curl reports either refusal as a failed write, so these two flags keep the real cause for
  // HTTPCopyFile.
  bool OverLimit = false;
  bool WriteFailed = false;
};

size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<TzvBodyTarget*>(user);
  const size_t len = size * n;
  if (t->File) {
    if (std::fwrite(data, 1, len, t->File) != len) {
      t->WriteFailed = true;
      return 0;
    }
    return len;
  }
  // Tested before appending, so memory never grows past the limit; a body going to a file has no
  // such cap.
  if (t->Memory.size() + len > kHttpMemoryBodyLimit) {
    t->OverLimit = true;
    return 0;
  }
  t->Memory.append(data, len);
  return len;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* s = static_cast<ThxHttpGetFile::TzvTransferState*>(user);
  if (!s) return 0;
  std::function<void()> notify;
  {
    std::lock_guard guard(s->Lock);
    // A non-zero return makes curl end the transfer. curl calls this about once a second even when
    // no data flows, which is how AbortCopy reaches a running exchange.
    if (s->Aborted) return 1;
    ThxHttpGetFileResults& r = s->Results;
    r.TotalBytes = total > 0 ? uint32_t(std::min<curl_off_t>(total, UINT32_MAX)) : 0;
    r.BytesComplete = uint32_t(std::min<curl_off_t>(now, UINT32_MAX));
    if (r.TotalBytes != 0) {
      // Uses the full 64-bit counts, so the percentage holds even where the two byte fields are
      // capped at UINT32_MAX: 512 of 2048 bytes gives 25. With an unknown total, Progress keeps
      // its value.
      const uint32_t p = now <= 0 ? 0 : uint32_t(double(now) / double(total) * 100.0);
      if (p != r.Progress) {
        r.Progress = p;
        notify = s->OnProgressChanged;
      }
    }
  }
  // Called after the lock is released, since the mutex is not recursive and GetResults takes it as
  // well.
  if (notify) notify();
  return 0;
}

// A handle with the time-outs, TLS and redirect rules of every exchange.
CURL* NewHandle(const ThxHttpGetFileParams& P, TzvResponse& Response, ThxHttpGetFile::TzvTransferState* State) {
  CURL* c = curl_easy_init();
  if (!c) return nullptr;
  curl_easy_setopt(c, CURLOPT_URL, P.URL.c_str());
  // Keeps curl from using signals for its time-outs, which does not work well with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  // Gives up when less than 1 byte per second arrives for 15 seconds. There is no limit on the
  // whole transfer, so a large file may take as long as it keeps moving.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  const bool https = P.URL.rfind("https:", 0) == 0 || P.URL.rfind("HTTPS:", 0) == 0;
  // An exchange begun over https may not be redirected down to plain http.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, P.AllowRedirect ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string ca = P.CAFile.empty() ? WebCAFile() : P.CAFile;
  // With no file named, curl's built-in certificate location applies.
  if (!ca.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  // curl keeps only the pointers to Response and State, so both must outlive the exchange.
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &Response);
  // Progress is off by default in curl; without this OnProgress would not run, and neither aborts
  // nor percentages would work.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, State);
  if (!P.Agent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, P.Agent.c_str());
  return c;
}

// The request's extra lines (owned by the caller, freed after the exchange).
curl_slist* RequestHeaders(const ThxHttpGetFileParams& P, bool Post) {
  // Stays null when there is nothing to add, and the callers then leave the option unset. curl
  // does not copy the list, so it must live until the exchange is over.
  curl_slist* headers = nullptr;
  if (Post) headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
  for (const std::string& line : P.Headers)
    // A line break would start a request line of its own.
    if (line.find_first_of("\r\n") == std::string::npos) headers = curl_slist_append(headers, line.c_str());
  return headers;
}

struct TzvSlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using TzvSlistPtr = std::unique_ptr<curl_slist, TzvSlistDeleter>;

// Evaluates the last response; true on success.
bool Evaluate(CURL* c, const TzvResponse& Response, ThxHttpGetFileResults& R) {
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // Only 200 to 299 succeeds. A 302 that was not followed becomes hgfPageRedirected with its
  // target in R.URL; a 304 is no redirect here and ends as hgfError.
  R.Error = status < 200 || status > 299;
  R.ErrorNoEx = uint32_t(status);
  R.ErrorMsgEx = Response.StatusText;
  R.URL = Response.Location;
  if (ThxHttpGetFile::IsRedirect(uint32_t(status))) R.ErrorNo = hgfPageRedirected;
  else if (!R.Error) R.ErrorNo = hgfOK;
  else if (status == 404) R.ErrorNo = hgfUnableToLocateFile;
  else if (status == 408) R.ErrorNo = hgfTimeout;
  else R.ErrorNo = hgfError;
  R.ErrorMsg = ThxHttpGetFile::ErorrNoToStr(R.ErrorNo);
  return !R.Error;
}

struct TzvCurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using TzvCurlPtr = std::unique_ptr<CURL, TzvCurlDeleter>;

}  // namespace

TDateTime ParseHTTPDate(const std::string& Text) {
  // Noon on 1 January 1970 GMT is 43200 seconds, or 25569.5. Text that does not parse gives 0, the
  // mark for "no date".
  const time_t t = curl_getdate(Text.c_str(), nullptr);
  if (t == time_t(-1)) return 0;
  return kUnixEpoch + double(t) / 86400.0;
}

TDateTime ParseUploadTimestamp(const std::string& Text) {
  // 18 digits stay below the int64_t maximum of about 9.2e18, so the loop cannot overflow.
  // "86400999" is 86400 whole seconds and gives 25570.
  if (Text.empty() || Text.size() > 18) return 0;
  int64_t ms = 0;
  for (char c : Text) {
    if (c < '0' || c > '9') return 0;
    ms = ms * 10 + (c - '0');
  }
  // Whole seconds: file dates are compared to the second.
  return kUnixEpoch + double(ms / 1000) / 86400.0;
}

std::string ThxHttpGetFile::ErorrNoToStr(uint32_t ErrorNo) {
  switch (ErrorNo) {
    case hgfOK: return "OK";
    case hgfUnableToConnect: return "Unable to connect to the Internet.";
    case hgfUnableToConnectTo: return "Unable to connect to server.";
    case hgfPageRedirected: return "Page Redirected: Unable to locate file for download.";
    case hgfUnableToLocateFile: return "Unable to locate file for download.";
    case hgfUnableToCreateFile: return "Unable to create local file.";
    case hgfError: return "Error occurred while downloading file.";
    case hgfTimeout: return "Server timed out.";
    case hgfUnableToConnectToURL: return "Unable to connect to web page.";
    default: return "Web Error(" + std::to_string(ErrorNo) + ")";
  }
}

// 304 is left out because it sends the client to its own cached copy, not to another address.
bool ThxHttpGetFile::IsRedirect(uint32_t S) { return S == 300 || S == 301 || S == 302 || S == 303 || S == 307 || S == 308; }

// Runs the exchange on the calling thread; State may be null, which means no progress and no
// abort. A GET asks for the headers first and opens DstFile only if they succeed, so a 404 there
// leaves an existing file untouched.
void ThxHttpGetFile::HTTPCopyFile(const ThxHttpGetFileParams& P, ThxHttpGetFileResults& R, TzvTransferState* State) {
  // curl's global set-up must come before any handle and run once, though workers may arrive here
  // together.
  std::call_once(g_curl_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  R = ThxHttpGetFileResults{};
  R.URL = P.URL;
  // The date is read in the GET branch below, so a POST for the date alone has no way to answer.
  if (P.CopyType == hgfctDateOnly && P.Verb == hgfvPost) return SetError(R, hgfError);

  if (P.Verb == hgfvGet) {
    // Declared before the handle so that it is destroyed after it, as curl holds its address.
    TzvResponse head;
    TzvCurlPtr c(NewHandle(P, head, State));
    if (!c) return SetError(R, hgfUnableToConnectTo);
    TzvSlistPtr headHeaders(RequestHeaders(P, false));
    if (headHeaders) curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headHeaders.get());
    // Turns the request into a HEAD: headers only, no body.
    curl_easy_setopt(c.get(), CURLOPT_NOBODY, 1L);
    if (curl_easy_perform(c.get()) != CURLE_OK) return SetError(R, hgfUnableToConnectTo);
    if (!Evaluate(c.get(), head, R)) return;
    R.ModifiedDate =
        !head.LastModified.empty() ? ParseHTTPDate(head.LastModified) : ParseUploadTimestamp(head.UploadTimestamp);
    if (P.CopyType == hgfctDateOnly) {
      // Makes a missing date a failure, so a date-only copy that succeeds never reports 0.
      if (R.ModifiedDate == 0) SetError(R, hgfUnableToLocateFile);
      return;
    }
  }

  TzvBodyTarget body;
  if (P.CopyType == hgfctFile && !P.DstFile.empty()) {
    body.File = std::fopen(P.DstFile.c_str(), "wb");
    if (!body.File) return SetError(R, hgfUnableToCreateFile);
  }
  TzvResponse response;
  TzvCurlPtr c(NewHandle(P, response, State));
  if (!c) {
    if (body.File) std::fclose(body.File);
    return SetError(R, hgfUnableToLocateFile);
  }
  curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &body);
  if (P.Verb == hgfvPost) {
    // The parameters of a POST travel in the address's query; the body is empty.
    curl_easy_setopt(c.get(), CURLOPT_POST, 1L);
    // Without a body set here, curl would ask its read callback for one, which reads standard
    // input by default.
    curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE, 0L);
  }
  TzvSlistPtr headers(RequestHeaders(P, P.Verb == hgfvPost));
  if (headers) curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headers.get());
  const CURLcode rc = curl_easy_perform(c.get());
  headers.reset();
  // Closing flushes the last buffered bytes, so a full disk may show up only now. It also comes
  // before every return below, so the file does not stay open.
  if (body.File && std::fclose(body.File) != 0) body.WriteFailed = true;
  // These two come before rc, because curl also fails the exchange when OnBody refuses data, and
  // the cause would be reported as a connection error.
  if (body.OverLimit) return SetError(R, hgfError);
  if (body.WriteFailed) return SetError(R, hgfUnableToCreateFile);
  if (rc != CURLE_OK) return SetError(R, hgfUnableToConnectTo);
  // The progress fields belong to the transfer state while it runs.
  if (State) {
    // R was reset at the start and will replace the state's results as a whole, so without this
    // copy the final progress would fall back to 0.
    std::lock_guard guard(State->Lock);
    R.Progress = State->Results.Progress;
    R.TotalBytes = State->Results.TotalBytes;
    R.BytesComplete = State->Results.BytesComplete;
  }
  // The second response is judged by itself, as it can differ from the HEAD. On an error status
  // DstFile already holds what the server sent, and removing it is left to the caller.
  if (!Evaluate(c.get(), response, R)) return;
  switch (P.CopyType) {
    case hgfctStream: R.Stream = std::make_shared<std::string>(std::move(body.Memory)); break;
    case hgfctBytes: R.Bytes.assign(body.Memory.begin(), body.Memory.end()); break;
    case hgfctByteString: R.ByteString = std::move(body.Memory); break;
    // Bodies are UTF-8 (UTF-7 would garble every "+").
    case hgfctData: R.Data = Utf8ToUtf16(body.Memory); break;
    default: break;
  }
}

ThxHttpGetFile::ThxHttpGetFile()
    : FState(std::make_shared<TzvTransferState>()), FMsgHandle(ThxMsgHandler::CreateMethodHandle()) {}

ThxHttpGetFile::~ThxHttpGetFile() {
  // Disconnecting the handle first drops events already queued, which hold a pointer to this
  // object; only then are the callbacks cleared and the transfer aborted.
  ThxMsgHandler::RemoveHandle(FMsgHandle);
  FOnDone = nullptr;
  FOnProgress = nullptr;
  AbortCopy();
}

void ThxHttpGetFile::CopyFile(const std::string& URL, const std::string& DstFile) { StartCopy(URL, DstFile, hgfctFile); }
void ThxHttpGetFile::CopyData(const std::string& URL) { StartCopy(URL, "", hgfctData); }
void ThxHttpGetFile::CopyStream(const std::string& URL) { StartCopy(URL, "", hgfctStream); }
void ThxHttpGetFile::CopyFileDate(const std::string& URL) { StartCopy(URL, "", hgfctDateOnly); }
void ThxHttpGetFile::CopyBytes(const std::string& URL) { StartCopy(URL, "", hgfctBytes); }
void ThxHttpGetFile::CopyByteString(const std::string& URL) { StartCopy(URL, "", hgfctByteString); }

void ThxHttpGetFile::FireProgress() {
  if (FOnProgress) FOnProgress(this);
}

void ThxHttpGetFile::StartCopy(const std::string& URL, const std::string& DstFile, ThxHttpGetFileCopyType CopyType) {
  AbortCopy();
  // Each transfer has its own state: a worker abandoned by AbortCopy keeps
  // the old one.
  FState = std::make_shared<TzvTransferState>();
  if (!IsInternetConnected()) {
    {
      std::lock_guard guard(FState->Lock);
      FState->Results.URL = URL;
      SetError(FState->Results, hgfUnableToConnect);
    }
    // Here the done callback runs directly, before StartCopy returns, and not through the queue.
    // The lock is released first, so the callback may call GetResults.
    if (FOnDone) FOnDone();
    return;
  }
  Params.CopyType = CopyType;
  Params.URL = URL;
  Params.DstFile = DstFile;
  std::shared_ptr<TzvTransferState> state = FState;
  // The worker reads this snapshot, so changing Params later affects only the next transfer.
  state->Params = Params;
  IhxMsgHandlePtr handle = FMsgHandle;
  if (FOnProgress && handle) {
    state->OnProgressChanged = [handle, this] { ThxMsgHandler::Queue(handle, TMethod([this] { FireProgress(); })); };
  }
  // The end of a transfer comes once, however its run ends: done, aborted
  // before the worker took it up (the worker then drops it unrun), or
  // dropped with the worker. It goes with the last copy of the run.
  struct TzvTransferEnd {
    std::shared_ptr<TzvTransferState> State;
    IhxMsgHandlePtr Handle;
    ThxHttpGetFile* Owner;
    bool NotifyDone;
    ~TzvTransferEnd() {
      {
        // No progress event is queued once this is cleared, so none can follow the done event.
        std::lock_guard guard(State->Lock);
        State->OnProgressChanged = nullptr;
      }
      // The run has stored its results by now, so a waiter woken by this event finds them
      // complete.
      State->DoneEvent->SetEvent();
      // Dropped once the object disconnected its handle (freed meanwhile).
      if (NotifyDone && Handle)
        ThxMsgHandler::Queue(Handle, TMethod([owner = Owner, state = State] {
          // If another copy was started before this message was handled, the states differ and the
          // old transfer's done event is ignored.
          if (state == owner->FState && owner->FOnDone) owner->FOnDone();
        }));
    }
  };
  // Made in place: a temporary copy would end the transfer as it goes.
  std::shared_ptr<TzvTransferEnd> end(new TzvTransferEnd{state, handle, this, bool(FOnDone)});
  ThxThreadMsg* worker = NewThread<ThxThreadMsg>().release();
  worker->SetName("httpGetFile:" + URLForLog(URL));
  FCopyThread = worker;
  worker->RunNoWait(ThxProc([state, end, this] {
    {
      std::lock_guard guard(state->Lock);
      // Returning early still signals the end, because the run holds a reference to it.
      if (state->Aborted) return;
    }
    ThxHttpGetFileResults results;
    // Runs without the lock: OnProgress takes it on this same thread and would otherwise deadlock.
    HTTPCopyFile(state->Params, results, state.get());
    // Released when the run returns, before its captures are destroyed, so the destructor of
    // TzvTransferEnd can take the lock again.
    std::lock_guard guard(state->Lock);
    if (!state->Aborted) state->Results = std::move(results);
  }));
}

bool ThxHttpGetFile::WaitForCopy(uint32_t TimeToWait, const IhxEventObjPtr& AbortHandle) {
  // Keeps this transfer's state alive even if a callback handled during the wait starts another
  // copy.
  const std::shared_ptr<TzvTransferState> state = FState;
  if (!FCopyThread) {
    // A start that found no connection keeps its own reason.
    std::lock_guard guard(state->Lock);
    if (!state->Results.Error) SetError(state->Results, hgfError);
    return false;
  }
  const uint64_t start = (GetHighResTickCountUS() / 1000);
  while (!state->DoneEvent->IsSet()) {
    if (AbortHandle && AbortHandle->IsSet()) break;
    // Each round waits just for what is left: with 500 ms allowed and 120 spent, the slice is 380.
    // A TimeToWait of 0 waits without limit.
    uint32_t slice = INFINITE;
    if (TimeToWait != 0) {
      const uint64_t spent = (GetHighResTickCountUS() / 1000) - start;
      if (spent >= TimeToWait) break;
      slice = uint32_t(TimeToWait - spent);
    }
    IhxEventObjPtr events[2] = {state->DoneEvent, AbortHandle};
    const int count = AbortHandle ? 2 : 1;
    // The main thread must go on handling queued calls while it waits, or progress events would
    // pile up until the transfer ended.
    if (ThxThread::IsMainThread()) {
      if (ThxEventObj::MsgWaitForMultipleObjects(count, events, false, slice, QS_ALLINPUT) == WAIT_OBJECT_0 + count)
        ThxThread::CheckSynchronize();
    } else {
      ThxEventObj::WaitForMultipleObjects(count, events, false, slice);
    }
  }
  // True means the transfer ended, not that it succeeded; the results tell that. A finished
  // transfer wins over an abort that came at the same moment.
  if (state->DoneEvent->IsSet()) return true;
  std::lock_guard guard(state->Lock);
  // Time-out and abort both report hgfTimeout. The worker is not stopped here, so it runs on until
  // AbortCopy and may still replace this error with its own results.
  SetError(state->Results, hgfTimeout);
  return false;
}

void ThxHttpGetFile::GetResults(ThxHttpGetFileResults& Results) {
  const std::shared_ptr<TzvTransferState> state = FState;
  std::lock_guard guard(state->Lock);
  // May be called at any time; during a transfer only the progress fields carry news.
  Results = state->Results;
}

void ThxHttpGetFile::AbortCopy() {
  {
    std::lock_guard guard(FState->Lock);
    // The worker looks at this mark before it starts, during the exchange and before storing its
    // results, so an aborted copy leaves none behind.
    FState->Aborted = true;
  }
  if (ThxThreadMsg* t = FCopyThread) {
    // Cleared first, so that a later AbortCopy or WaitForCopy does not touch a worker already
    // given up.
    FCopyThread = nullptr;
    t->SetAbortThread(true);
    t->DestroyNoWait(2000);
  }
}

}  // namespace zv
