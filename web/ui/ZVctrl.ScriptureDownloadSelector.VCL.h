// The library selector of the Bible translations the web offers next to the
// installed ones (resource type lrtScriptureDownloads): columns Visible,
// Translation, Abbreviation, Language and Available, the last being the
// row's action ("Free", "Download", "Update", "Downloading", an error with
// "Click to Retry", "Installed"). A click on an enabled action files a
// download request (ThxBibleDownloadHelper), which tells the helper
// program; the helper downloads the file and records the outcome in the
// request database, whose changes the data source watches. A click on the
// Visible cell of an installed translation toggles its visibility. The
// action is drawn as an image button; while the mouse is over an enabled
// one the cursor is the hand and a 500 ms tracking timer checks again (a
// leave can be missed while a button is drawn under the mouse). The
// selector owns its pop-up menu: Refresh (the web list) and Sort.
//
// The web list comes from "bibles.txt" below the Bible files base URL
// (LoadBiblesFromWeb, also the selector's Refresh); a failed fetch leaves an
// empty list. Its lines are checked as ZV.ScriptureDownloadList says.
//
// Threads and locks: the data source builds its rows on the selector's
// refresh thread from a copy of the web list taken under FLock, a copy of
// the installed list taken under that list's lock, and the requests read
// under the data source's FRequestLock (which also guards every write of a
// request). FLock and FRequestLock are leaves; neither is held while the
// other is taken.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HXctrl.BaseSelector.h"

class QMenu;
#include "ZV.ScriptureDownloadList.h"

namespace zv {

class ThxBibleDownloadHelper;
class ThxBibleTranslations;
class ThxHttpGetFile;
class ThxScriptureDownloadSelector;

// The rows of one buffer.
class ThxScriptureDownloadExData : public ThxObject {
 public:
  std::vector<TzvScriptureDownloadRow> Rows;
  std::map<int64_t, size_t> IndexOf;  // row id -> position in Rows
  const TzvScriptureDownloadRow* Find(int64_t RowID) const;
};

class ThxDataSourceScriptureDownload : public ThxDataSourceSelector {
 public:
  // BibleDownloadDBFileName: the file manager's Bible download database name.
  ThxDataSourceScriptureDownload(ThxScriptureDownloadSelector* ParentSelector,
                                 const std::string& BibleDownloadDBFileName);
  // Closes the folder watch and ends the refresh thread before the requests go.
  ~ThxDataSourceScriptureDownload() override;

  // Files a request (false for an invalid name or id).
  bool DownloadBible(const std::u16string& TranslationAbbr, int64_t TranslationID);
  const std::string& RequestFileName() const;
  // The shown row of the id, null when none.
  const TzvScriptureDownloadRow* ShownRow(int64_t RowID) const;

  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;

 protected:
  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;

 private:
  void RequestsChanged();

  ThxScriptureDownloadSelector* FScriptureDownloadSelector;
  mutable std::mutex FRequestLock;
  std::unique_ptr<ThxBibleDownloadHelper> FRequests;
  int FWatchHandle = 0;
};

class ThxScriptureDownloadSelector : public ThxBaseSelector {
 public:
  // Installed: the installed translations (the process-wide list when null).
  ThxScriptureDownloadSelector(ThxComponent* AOwner, const std::string& BibleDownloadDBFileName,
                               ThxBibleTranslations* Installed = nullptr);
  ~ThxScriptureDownloadSelector() override;

  ThxDataSourceScriptureDownload* DataSourceScriptureDownload() const { return FDataSourceScriptureDownload.get(); }
  ThxBibleTranslations* Installed() const { return FInstalled; }
  // The web list's address ("" for BiblesURL() + "bibles.txt").
  void SetBiblesListURL(const std::string& URL) { FBiblesListURL = URL; }
  // Fetches "bibles.txt"; the rows follow when it arrives.
  void LoadBiblesFromWeb();
  // Whether no fetch is running.
  bool WebListIdle() const { return !FFetching; }
  // A copy of the web list.
  std::shared_ptr<const TzvWebBibleList> WebBibleTranslations() const;
  // Replaces the web list (what a finished fetch does) and refreshes.
  void SetWebBibleTranslations(TzvWebBibleList List);
  // The installed translations as the rows need them.
  std::vector<TzvInstalledBible> InstalledCopy() const;

  // Clicks: the Visible cell and the action cell of a row.
  void ClickVisibleCell(int64_t RowID);
  void ClickActionCell(int64_t RowID);
  // Copies Bible files into the plug-in folder as ".new" files (installed
  // by the translation list).
  void AddBiblePlugins(const std::vector<std::string>& FileList);

  // The cell under a point of the window: the row id and the column's
  // field ("visible", "available", ...), 0 and "" over no row.
  int64_t CellAtPoint(int X, int Y, std::u16string& Field) const;

  void InitSelector() override;
  void RefreshMenuClick(ThxComponent* Sender) override;
  // The tracking timer (WM_TIMER kTrackingTimer) and the mouse leave check
  // the cursor again.
  void WndProc(TMessage& Message) override;
  void DataChanged(std::unique_ptr<ThxDataSourceData> NewData) override;

  // Cursor tracking: the hand over an enabled action cell, with the timer.
  bool HandCursor() const { return FHandCursor; }
  bool TrackingTimerRunning() const { return FTrackingTimer; }
  // Checks the tracking at a point of the window (X < 0: the mouse is out).
  void UpdateTracking(int X, int Y);
  // The window timer of the cursor tracking (the base selector's timers use
  // 1 and 2).
  static constexpr uintptr_t kTrackingTimer = 101;
  static constexpr unsigned kTrackingInterval = 500;

 protected:
  // A left press on the Visible or an enabled Available cell clicks it.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  // Where the mouse is now, in window coordinates (the window system's
  // cursor).
  virtual TPoint CursorPoint() const;

 private:
  void BiblesLoaded();
  void InstalledChanged(int Reason);
  // Checks the tracking where the mouse is now.
  void UpdateTrackingAtCursor();
  void StopTracking();

  mutable std::mutex FLock;
  std::shared_ptr<const TzvWebBibleList> FWebBibleTranslations;
  std::unique_ptr<ThxHttpGetFile> FHttpGetFile;
  std::unique_ptr<ThxDataSourceScriptureDownload> FDataSourceScriptureDownload;
  std::string FBibleDownloadDBFileName, FBiblesListURL;
  ThxBibleTranslations* FInstalled = nullptr;
  int FInstalledCallBack = 0;
  std::unique_ptr<QMenu> FPopupMenu;
  bool FVisibleChangeLock = false;
  bool FFetching = false;
  bool FHandCursor = false;
  bool FTrackingTimer = false;
};

}  // namespace zv
