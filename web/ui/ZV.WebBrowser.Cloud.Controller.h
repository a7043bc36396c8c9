// The program's cloud controller, the one the program makes at start-up
// (Init before the main window, DeInit at exit). Over the base controller
// it keeps the variables in the computer's and the user's "webvars.ini",
// opens a page's new browsers as modal cloud popups owned by the main
// window, imports through the store account subsystem's step, matches
// store items against the song and media libraries of the active profile
// (GetRowIDStatus, on every mouse-over of an item, so its statements are
// single indexed look-ups), watches those libraries' revisions so pages
// show fresh availability, and refreshes the pre-check page in the
// background.
//
// Guarantees:
// - The libraries open on the first look-up of their kind and stay open
//   with their revision monitors until CloseDB (the main window calls it
//   when the profile changes); the next look-up opens them again.
// - Every text enters the statements as a quoted SQL literal.
// - A revision change is read in a deferred (read) transaction, so the main
//   thread never takes the cross-process write lock for it.
// - The pre-check download touches only its own file; DeInit aborts it.
//
// Main thread only; the revision monitor thread only posts to the
// controller's message handle.
#pragma once

#include <memory>
#include <string>

#include "HX.WebBrowser.Cloud.Controller.h"

namespace zv {

class IhxMsgHandle;
class IhxMsgHandleMsg;
class ThxSQLDB;
class ThxThreadAction;

class TzvWebBrowserCloudController : public ThxWebBrowserCloudController {
 public:
  TzvWebBrowserCloudController();
  ~TzvWebBrowserCloudController() override;

  // Makes the global instance and starts the pre-check download.
  static void Init();
  // Closes the libraries and aborts the download; the instance stays until
  // Finalize (its pending variables are then saved).
  static void DeInit();
  static void CloseDB();
  // The data folder the look-ups read ("" gives the file manager's);
  // probes and tests point it at their own libraries.
  static void SetLibraryDataPath(const std::string& Path);
  // The variables files ("" gives the file manager's).
  static void SetVariablesFiles(const std::string& ComputerFile, const std::string& UserFile);
  static TzvWebBrowserCloudController* ZvInstance();

  bool GetRowIDStatus(const std::u16string& MediaType, const std::u16string& OnlineID, const std::u16string& Key,
                      int64_t& RowID, ThxwbcAvailabilityStatus& Status) override;

 protected:
  std::string GetVariablesFile(int Index) override;
  void CreateBrowser(const std::u16string& Title, const std::u16string& Name, ThxComponent*& Browser, TPoint Position,
                     bool Floating) override;
  void ShowBrowser(const std::u16string& Title, const std::u16string& Name, ThxComponent* Browser, TPoint Position,
                   bool Floating) override;
  int64_t DoImport(const ThxJSONObject& Msg) override;
  void DoViewInLibrary(const ThxJSONObject& Msg) override;
  virtual void DoRevisionMessage(const IhxMsgHandleMsg& Msg);

 private:
  bool SongStatus(const ThxJSONObject& Key, bool KeyIsObject, int64_t& RowID, ThxwbcAvailabilityStatus& Status);
  bool MediaStatus(const std::u16string& OnlineID, const ThxJSONObject& Key, bool KeyIsObject, int64_t& RowID,
                   ThxwbcAvailabilityStatus& Status);
  ThxSQLDB* OpenLibrary(std::unique_ptr<ThxSQLDB>& DB, int FileIndex, const char16_t* Table, int64_t Data,
                        int32_t& Revision);
  void RefreshBrowsers(const char16_t* MediaType);

  std::shared_ptr<IhxMsgHandle> FMsgHandle;
  std::unique_ptr<ThxSQLDB> FSongDB, FMediaDB;
  int32_t FLastSongRevision = 0, FLastMediaRevision = 0;
};

}  // namespace zv
