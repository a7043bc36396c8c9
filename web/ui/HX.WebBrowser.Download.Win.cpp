/*
 * Runs one file download through the HTTP client it owns, turning the client's progress and end
 * into the caller's events. Starting creates the destination and takes a reference to itself; the
 * end judges the result, deletes a failed file, reports, and lets that reference go.
 */
#include "HX.WebBrowser.Download.Win.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "HX.HttpGetFile.h"
#include "HX.SysUtils.h"
#include "Platform.MainThread.h"

namespace zv {

ThxDownloadWin::ThxDownloadWin() : FHTTPClient(std::make_unique<ThxHttpGetFile>()) {
  FHTTPClient->SetOnProgress([this](ThxHttpGetFile*) { ReceiveData(); });
  FHTTPClient->SetOnDone([this] { DataComplete(); });
}

ThxDownloadWin::~ThxDownloadWin() = default;

bool ThxDownloadWin::GetRedirectFollowing() { return FHTTPClient->Params.AllowRedirect; }
void ThxDownloadWin::SetRedirectFollowing(bool Value) { FHTTPClient->Params.AllowRedirect = Value; }
std::u16string ThxDownloadWin::GetUserAgent() { return Utf8ToUtf16(FHTTPClient->Params.Agent); }
void ThxDownloadWin::SetUserAgent(const std::u16string& Value) { FHTTPClient->Params.Agent = Utf16ToUtf8(Value); }

void ThxDownloadWin::StartDownload() {
  ThxHttpGetFileParams& p = FHTTPClient->Params;
  // Cleared so that a second start does not send the first one's cookies or referer as well.
  p.Headers.clear();
  if (!FCookies.empty()) p.Headers.push_back("Cookie: " + Utf16ToUtf8(FCookies));
  if (!FReferer.empty()) p.Headers.push_back("Referer: " + Utf16ToUtf8(FReferer));
  const std::string file = Utf16ToUtf8(FFileName);
  // Created (or truncated) here, so that a destination that cannot be made
  // raises to the caller.
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) throw std::runtime_error("Cannot create file \"" + file + "\".");
  std::fclose(f);
  FDownloading = true;
  // Needs an object already owned by a shared_ptr; otherwise shared_from_this throws.
  FSelf = shared_from_this();
  try {
    FHTTPClient->CopyFile(Utf16ToUtf8(FURL), file);
  } catch (...) {
    // No end event will drop the reference after a failed start, and the object would keep itself
    // alive forever.
    FSelf.reset();
    throw;
  }
}

void ThxDownloadWin::Cancel() {
  // Never set back to zero, so a cancelled object reports failure from then on.
  ++FCancelFlag;
  FDownloading = false;
  // The transfer stops at its next chunk; its end still comes.
  FHTTPClient->AbortCopy();
}

void ThxDownloadWin::ReceiveData() {
  if (FCancelFlag != 0 || !FOnDownloadProgress) return;
  ThxHttpGetFileResults r;
  FHTTPClient->GetResults(r);
  FOnDownloadProgress(this, FURL, int64_t(r.BytesComplete), int64_t(r.TotalBytes));
}

void ThxDownloadWin::DataComplete() {
  ThxHttpGetFileResults r;
  FHTTPClient->GetResults(r);
  // Only 200 counts: a 204 or an unfollowed 302 is a failure too.
  const bool success = FCancelFlag == 0 && !r.Error && r.ErrorNoEx == 200;
  FDownloading = false;
  if (!success) {
    // The error_code form keeps a file that cannot be removed from throwing, so the completed
    // event still runs.
    std::error_code ec;
    std::filesystem::remove(Utf16ToUtf8(FFileName), ec);
  }
  // Dropped after this event: the transfer that called us is still on the stack.
  std::shared_ptr<ThxDownloadWin> self = std::move(FSelf);
  platform::QueueProc([self] {});
  if (FOnDownloadCompleted) FOnDownloadCompleted(this, FURL, FFileName, success);
}

}  // namespace zv
