// The one process-wide cloud controller: it keeps the global page variables
// (the "hxpc_" ones saved per computer, the "hxpu_" ones per user, 2000 ms
// after the last change), the registry of cloud browsers by online name,
// and the steps a page asks for beyond its own browser: opening or reusing
// another browser ("openbrowser"), navigating a browser by address or
// script, importing an item, finding an item in the local libraries and
// showing it there, reloading every browser.
//
// Guarantees:
// - The public operations are class operations on the global instance; they
//   do nothing (or answer empty, false or 0) while none exists.
// - The registry never owns a browser; a browser registers itself under its
//   online name and unregisters before it goes. RemoveBrowser removes an
//   entry only when it maps to that very browser.
// - A page's relative address is resolved against the sending page's own
//   address, and a script is run only into a browser that shows one of our
//   own pages (IsCloudOrigin); others are dropped and logged.
// - Both variables files are rewritten whole on every save; a file that
//   cannot be read adds nothing.
//
// Main thread only (the save delay is a Qt timer of the main thread).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HX.Geometry.h"
#include "HX.WebBrowser.Cloud.Shared.h"

class QTimer;

namespace zv {

class ThxComponent;
class IhxWebBrowserCloud;

class ThxWebBrowserCloudController {
 public:
  ThxWebBrowserCloudController();
  virtual ~ThxWebBrowserCloudController();
  ThxWebBrowserCloudController(const ThxWebBrowserCloudController&) = delete;
  ThxWebBrowserCloudController& operator=(const ThxWebBrowserCloudController&) = delete;

  // Makes the global instance (replacing one that exists).
  static void Init();
  // Frees the global instance (which saves pending variables).
  static void Finalize();
  static ThxWebBrowserCloudController* Instance();

  static void UpdateVariable(const std::u16string& Param, const std::u16string& Value);
  static std::u16string ReplaceVariables(const std::u16string& Value);
  static std::u16string GetVariable(const std::u16string& Variable);
  // PageURL: the address of the page that sent the request.
  static bool OpenBrowser(const ThxJSONObject& Msg, ThxComponent* ParentBrowser, const std::u16string& PageURL);
  // True when the name was already registered (then nothing changes).
  static bool AddBrowser(ThxComponent* Browser, const std::u16string& OnlineName);
  static void RemoveBrowser(ThxComponent* Browser);
  static void BrowserNavigate(ThxComponent* Browser, const std::u16string& PageURL, const std::u16string& URL,
                              const std::u16string& Script);
  static int64_t Import(const ThxJSONObject& Msg);
  static bool GetRecordRowIDStatus(const std::u16string& MediaType, const std::u16string& OnlineID,
                                   const std::u16string& Key, int64_t& RowID, ThxwbcAvailabilityStatus& Status);
  static void ViewInLibrary(const ThxJSONObject& Msg);
  static void RefreshAll();
  // The registered browsers that offer the cloud interface.
  static std::vector<IhxWebBrowserCloud*> Browsers();
  static ThxComponent* FindBrowser(const std::u16string& OnlineName);

  // The save delay (tests look at it and fire it).
  bool SaveTimerActive() const;
  int SaveTimerInterval() const;
  // What the delay's end does.
  void SaveVariables();
  ThxwbcVariableList& VarList() { return *FVarList; }

 protected:
  // The derived controller's Init installs its instance.
  static void SetInstance(std::unique_ptr<ThxWebBrowserCloudController> Instance);
  // Called by the derived constructor's end (C++ reaches no override from
  // the base constructor).
  void LoadVariables();

  virtual std::string GetVariablesFile(int Index) { return ""; }
  virtual int64_t ImportItem(const ThxJSONObject& Msg) { return DoImport(Msg); }
  virtual bool GetRowIDStatus(const std::u16string& MediaType, const std::u16string& OnlineID,
                              const std::u16string& Key, int64_t& RowID, ThxwbcAvailabilityStatus& Status) {
    return false;
  }
  virtual void ShowInLibrary(const ThxJSONObject& Msg) { DoViewInLibrary(Msg); }
  virtual void CreateBrowser(const std::u16string& Title, const std::u16string& Name, ThxComponent*& Browser,
                             TPoint Position, bool Floating) {}
  virtual void ShowBrowser(const std::u16string& Title, const std::u16string& Name, ThxComponent* Browser,
                           TPoint Position, bool Floating) {}
  virtual int64_t DoImport(const ThxJSONObject& Msg) { return 0; }
  virtual void DoViewInLibrary(const ThxJSONObject& Msg) {}

 private:
  bool OpenBrowserLow(const ThxJSONObject& Msg, ThxComponent* ParentBrowser, const std::u16string& PageURL);
  void RestartSaveTimer();

  std::map<std::u16string, ThxComponent*> FBrowserList;
  std::unique_ptr<ThxwbcVariableList> FVarList;
  std::unique_ptr<QTimer> FSaveTimer;
};

}  // namespace zv
