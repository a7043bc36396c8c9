// One file that a web page offers, fetched outside the view so that the
// program decides where it goes and can watch it: the browser binding makes
// one per DownloadURL with the cookies a browser would send to that
// address, a referer, a user agent and the redirect switch. The transfer is
// the HTTP layer's (ThxHttpGetFile: a worker thread, TLS verified); every
// event runs on the main thread.
//
// Success is a 200 answer that was not cancelled; anything else (another
// status, a redirect while redirects are off, a network error, a cancel)
// ends as a failure whose partial file is deleted. A destination that
// cannot be created raises from StartDownload.
//
// Lifetime: a running download keeps itself alive (shared ownership) until
// its completed event has run; Cancel makes the transfer stop at its next
// chunk, and the end still reports failure. Main thread only but for the
// cancel counter, which the transfer reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zv {

class ThxHttpGetFile;
class IhxDownloadWin;

using ThxDownloadWinFileDownloadProgressEvent =
    std::function<void(IhxDownloadWin* Sender, const std::u16string& URL, int64_t CompletedBytes, int64_t ExpectedBytes)>;
using ThxDownloadWinFileDownloadCompleteEvent = std::function<void(
    IhxDownloadWin* Sender, const std::u16string& URL, const std::u16string& FileName, bool Success)>;

class IhxDownloadWin {
 public:
  virtual ~IhxDownloadWin() = default;
  virtual bool GetDownloading() = 0;
  virtual std::u16string GetFileName() = 0;
  virtual void SetFileName(const std::u16string& Value) = 0;
  virtual void SetURL(const std::u16string& Value) = 0;
  virtual std::u16string GetURL() = 0;
  virtual bool GetRedirectFollowing() = 0;
  virtual void SetRedirectFollowing(bool Value) = 0;
  virtual std::u16string GetUserAgent() = 0;
  virtual void SetUserAgent(const std::u16string& Value) = 0;
  virtual std::u16string GetReferer() = 0;
  virtual void SetReferer(const std::u16string& Value) = 0;
  virtual void SetCompletedEvent(ThxDownloadWinFileDownloadCompleteEvent Value) = 0;
  virtual ThxDownloadWinFileDownloadCompleteEvent GetCompletedEvent() = 0;
  virtual void SetProgressEvent(ThxDownloadWinFileDownloadProgressEvent Value) = 0;
  virtual ThxDownloadWinFileDownloadProgressEvent GetProgressEvent() = 0;
  // The value of a "Cookie" header.
  virtual void SetCookies(const std::u16string& Cookies) = 0;
  virtual void StartDownload() = 0;
  virtual void Cancel() = 0;
};
using IhxDownloadWinPtr = std::shared_ptr<IhxDownloadWin>;

class ThxDownloadWin : public IhxDownloadWin, public std::enable_shared_from_this<ThxDownloadWin> {
 public:
  ThxDownloadWin();
  ~ThxDownloadWin() override;

  bool GetDownloading() override { return FDownloading; }
  std::u16string GetFileName() override { return FFileName; }
  void SetFileName(const std::u16string& Value) override { FFileName = Value; }
  void SetURL(const std::u16string& Value) override { FURL = Value; }
  std::u16string GetURL() override { return FURL; }
  bool GetRedirectFollowing() override;
  void SetRedirectFollowing(bool Value) override;
  std::u16string GetUserAgent() override;
  void SetUserAgent(const std::u16string& Value) override;
  std::u16string GetReferer() override { return FReferer; }
  void SetReferer(const std::u16string& Value) override { FReferer = Value; }
  void SetCompletedEvent(ThxDownloadWinFileDownloadCompleteEvent Value) override {
    FOnDownloadCompleted = std::move(Value);
  }
  ThxDownloadWinFileDownloadCompleteEvent GetCompletedEvent() override { return FOnDownloadCompleted; }
  void SetProgressEvent(ThxDownloadWinFileDownloadProgressEvent Value) override {
    FOnDownloadProgress = std::move(Value);
  }
  ThxDownloadWinFileDownloadProgressEvent GetProgressEvent() override { return FOnDownloadProgress; }
  void SetCookies(const std::u16string& Cookies) override { FCookies = Cookies; }
  void StartDownload() override;
  void Cancel() override;

 private:
  void ReceiveData();
  void DataComplete();

  std::unique_ptr<ThxHttpGetFile> FHTTPClient;
  std::u16string FReferer;
  bool FDownloading = false;
  std::u16string FURL;
  std::u16string FFileName;
  std::u16string FCookies;
  std::atomic<int64_t> FCancelFlag{0};
  ThxDownloadWinFileDownloadCompleteEvent FOnDownloadCompleted;
  ThxDownloadWinFileDownloadProgressEvent FOnDownloadProgress;
  // Held while the transfer runs.
  std::shared_ptr<ThxDownloadWin> FSelf;
};

}  // namespace zv
