// The frame that holds one cloud browser (TzvWebBrowserCloud) filling it and
// turns the browser's reports into overridable steps: URL changed, loading
// started and finished, document loaded, downloads, song-service pages and
// snapshots. It remembers the URL shown before the last navigation began,
// the last URL a navigation was started to and the current URL, and keeps
// the browser's default background transparent while a page loads (so the
// frame's own colour shows instead of a white flash) and opaque otherwise.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HX.Controls.h"
#include "ZV.SongSelectParser2.h"

namespace zv {

class TzvWebBrowserCloud;

class TFrame_WebBrowserBase : public ThxWinControl {
 public:
  explicit TFrame_WebBrowserBase(ThxComponent* AOwner);
  ~TFrame_WebBrowserBase() override;

  TzvWebBrowserCloud* hxWebBrowser_Web() const { return FWeb; }
  bool Navigating() const { return FNavigating; }
  const std::u16string& SavURL() const { return FSavURL; }
  const std::u16string& NavURL() const { return FNavURL; }
  const std::u16string& WebURL() const { return FWebURL; }
  std::u16string GetActiveURL() const;
  void Reload();
  void Stop();
  // Navigates through DoNavigate.
  void WebNavigate(const std::u16string& URL);

  ThxNotifyEvent OnDocumentComplete;
  std::function<void(TFrame_WebBrowserBase* Sender)> OnStateChange, OnActiveURLChanged;

 protected:
  virtual void DoFinishedLoading() {}
  virtual void DoStateChange();
  virtual void DoActiveURLChanged();
  virtual void DoDOMLoaded() {}
  virtual void DoSongSelectParsed(ThxParsedSongDataPtr ParsedSongData) {}
  virtual void DoSnapshotCompleted(const std::u16string& URL, std::vector<uint8_t>& ImageStream, bool& FreeStream) {}
  virtual void DoDownloadCompleted(const std::u16string& URL, const std::u16string& FileName, bool Success) {}
  virtual void DoNavigate(const std::u16string& URL);
  virtual void SetNavigating(bool Value);

 private:
  TzvWebBrowserCloud* FWeb = nullptr;
  bool FNavigating = false;
  std::u16string FSavURL, FNavURL, FWebURL;
};

}  // namespace zv
