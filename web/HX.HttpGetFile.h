// The one object through which the system fetches anything over HTTP
// outside the embedded browser: update files, files the file updater keeps
// current, file dates on the resource host, account and store requests.
// One object runs one transfer at a time on a worker thread of its own
// ("httpGetFile:" + the address); the caller waits for it with a time limit
// and an abort event, or is told on the main thread when it is done and
// whenever the whole-percent progress changes. Every outcome ends in a
// result record with an error number from one table; nothing is raised.
//
// The transfer is libcurl's: connect time-out 5000 ms, and the response
// time-out is 15 s without a byte (libcurl's low-speed limit). TLS is always
// verified, against the endpoint table's CA file when one is set (Params'
// CAFile first). Redirects, when followed, stay on http(s) and never go
// from https to http. A GET asks with HEAD first; its answer decides
// failures and the file's date (Last-Modified, else
// "X-Bz-Upload-Timestamp" in milliseconds since 1970). Memory bodies are
// capped at 64 MiB (error 6). Logs never carry an address's query.
//
// Dates here are UTC (days since 1899-12-30, TDateTime), as file dates
// are compared in UTC to the second.
//
// Lifetime: the worker's state (parameters, results, abort flag) is shared
// by the object and the worker, so a worker left running after AbortCopy's
// 2000 ms wait writes only into state it keeps alive. Done and progress
// events reach the main thread through the object's message handle, which
// the destructor disconnects first, so no event runs on a freed object.
//
// Lock: the state's lock is innermost; events run without it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.DateTime.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"

namespace zv {

class ThxThreadMsg;

enum ThxHttpGetFileErrorType : uint32_t {
  hgfOK,
  hgfUnableToConnect,
  hgfUnableToConnectTo,
  hgfPageRedirected,
  hgfUnableToLocateFile,
  hgfUnableToCreateFile,
  hgfError,
  hgfTimeout,
  hgfUnableToConnectToURL
};

enum ThxHttpGetFileVerb : uint32_t { hgfvGet, hgfvPost };

enum ThxHttpGetFileCopyType : uint32_t { hgfctFile, hgfctData, hgfctStream, hgfctDateOnly, hgfctBytes, hgfctByteString };

struct ThxHttpGetFileParams {
  std::string Agent;
  std::string URL;
  std::string DstFile;
  ThxHttpGetFileCopyType CopyType = hgfctFile;
  std::string LoginName;
  std::string LoginPassword;
  bool UseCache = false;
  bool AllowRedirect = false;
  ThxHttpGetFileVerb Verb = hgfvGet;
  // Our own: a CA bundle for this transfer; "" for the endpoint table's.
  std::string CAFile;
  // Our own: extra request lines ("Cookie: a=1", "Referer: ..."), sent with
  // the HEAD and the transfer. Agent, when set, is the user agent.
  std::vector<std::string> Headers;
};

struct ThxHttpGetFileResults {
  bool Error = false;
  ThxHttpGetFileErrorType ErrorNo = hgfOK;
  uint32_t ErrorNoEx = 0;
  std::string ErrorMsg;
  std::string ErrorMsgEx;
  TDateTime ModifiedDate = 0;  // UTC; 0 when unknown
  std::u16string Data;
  std::vector<uint8_t> Bytes;
  std::string ByteString;
  // The body of hgfctStream (our streams are memory: the bytes themselves).
  std::shared_ptr<std::string> Stream;
  uint32_t Progress = 0;
  uint32_t TotalBytes = 0;
  uint32_t BytesComplete = 0;
  std::string URL;
};

// The cap on a body kept in memory.
inline constexpr uint64_t kHttpMemoryBodyLimit = 64ull << 20;

class ThxHttpGetFile {
 public:
  ThxHttpGetFile();
  ~ThxHttpGetFile();
  ThxHttpGetFile(const ThxHttpGetFile&) = delete;
  ThxHttpGetFile& operator=(const ThxHttpGetFile&) = delete;

  ThxHttpGetFileParams Params;

  void SetOnDone(std::function<void()> Handler) { FOnDone = std::move(Handler); }
  void SetOnProgress(std::function<void(ThxHttpGetFile* Sender)> Handler) { FOnProgress = std::move(Handler); }

  void CopyFile(const std::string& URL, const std::string& DstFile);
  void CopyData(const std::string& URL);
  void CopyStream(const std::string& URL);
  void CopyFileDate(const std::string& URL);
  void CopyBytes(const std::string& URL);
  void CopyByteString(const std::string& URL);

  // TimeToWait 0: no limit. True when the transfer finished its work.
  bool WaitForCopy(uint32_t TimeToWait, const IhxEventObjPtr& AbortHandle);
  void GetResults(ThxHttpGetFileResults& Results);
  void AbortCopy();

  // The exchange itself (run on the worker; public for the probes' date
  // and error tables). Aborted is polled by the transfer.
  struct TzvTransferState;
  static void HTTPCopyFile(const ThxHttpGetFileParams& Params, ThxHttpGetFileResults& Results,
                           TzvTransferState* Progress = nullptr);
  static bool IsRedirect(uint32_t AStatusCode);
  static std::string ErorrNoToStr(uint32_t ErrorNo);

 private:
  void StartCopy(const std::string& URL, const std::string& DstFile, ThxHttpGetFileCopyType CopyType);
  void FireProgress();

  std::function<void()> FOnDone;
  std::function<void(ThxHttpGetFile*)> FOnProgress;
  ThxThreadMsg* FCopyThread = nullptr;
  std::shared_ptr<TzvTransferState> FState;
  IhxMsgHandlePtr FMsgHandle;
};

// Parses the three HTTP date forms; 0 when none matches. UTC.
TDateTime ParseHTTPDate(const std::string& Text);
// "X-Bz-Upload-Timestamp": whole milliseconds since 1970; 0 when not a
// whole number. UTC.
TDateTime ParseUploadTimestamp(const std::string& Text);

}  // namespace zv
