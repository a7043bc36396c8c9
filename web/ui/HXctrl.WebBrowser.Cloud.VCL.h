// The browser control of every cloud page (the web tab, the web selectors
// of the libraries, the store popups): a ThxWebBrowser that speaks the page
// protocol. It receives the page's web messages and acts on them, keeps the
// page's browser variables, runs page functions, tracks which store item
// the page shows and whether that item is in the local library, and
// registers itself by online name with the cloud controller so that pages
// can address it.
//
// Guarantees:
// - Only a page of our own (IsCloudOrigin: the store, the account service,
//   a file of the local web folder) is obeyed: a web message from any
//   other page is dropped and logged, and page functions run only into our
//   own pages, so a foreign page in a cloud browser cannot set variables,
//   open popups, import or run the store's snippets.
// - Web messages are handled later on the main thread (through the
//   browser's message handle), never inside the engine's notification, so
//   their handling may open modal popups. After a popup returns, the
//   sending browser is looked at again through its life token: when it
//   went meanwhile, the redirect and close steps are skipped.
// - A page function runs only when the page registered it with a non-empty
//   value; its result is never awaited.
// - The browser unregisters itself before it goes.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.WebBrowser.Cloud.Shared.h"
#include "HXctrl.WebBrowser.Cloud.Intf.h"
#include "HXctrl.WebBrowser.VCL.h"

namespace zv {

class IhxMsgHandle;

class ThxWebBrowserCloud;
using ThxwbcLoginStatusEvent = std::function<void(ThxWebBrowserCloud* Sender, ThxwbcLoginStatus Status)>;
// The size in pixels.
using ThxwbcPreferredSizeEvent =
    std::function<void(ThxWebBrowserCloud* Sender, int32_t Width, int32_t Height)>;
using ThxwbcRecordChangedEvent =
    std::function<void(ThxWebBrowserCloud* Sender, int32_t Index, int32_t Count, const std::u16string& MediaType,
                       const std::u16string& ID, const std::u16string& Key)>;
using ThxwbcRighClickEvent = std::function<void(ThxWebBrowserCloud* Sender, TPoint Position)>;
using ThxwbcStatusChanged = std::function<void(ThxWebBrowserCloud* Sender, const std::u16string& MediaType,
                                               int64_t RowID, ThxwbcAvailabilityStatus Status)>;

class ThxWebBrowserCloud : public ThxWebBrowser, public IhxWebBrowserCloud {
 public:
  explicit ThxWebBrowserCloud(ThxComponent* AOwner);
  ~ThxWebBrowserCloud() override;

  // IhxWebBrowserCloud
  std::u16string GetURL() override { return URL(); }
  void SetURL(const std::u16string& Value) override { ThxWebBrowser::SetURL(Value); }
  void SetPostVarURL(const std::u16string& Value) override;
  std::u16string GetOnlineName() override { return FOnlineName; }
  void SetOnlineName(const std::u16string& Value) override;
  std::u16string GetOwnerName() override { return FOwnerName; }
  void SetOwnerName(const std::u16string& Value) override { FOwnerName = Value; }
  std::u16string GetParentName() override { return FParentName; }
  void SetParentName(const std::u16string& Value) override { FParentName = Value; }
  std::u16string GetSearchText() override { return FSearchText; }
  void SetSearchText(const std::u16string& Value) override;
  bool GetInPreCheck() override { return FInPreCheck; }
  void SetInPreCheck(bool Value) override { FInPreCheck = Value; }
  std::u16string GetOnCloseURL() override { return FOnCloseURL; }
  void SetOnCloseURL(const std::u16string& Value) override { FOnCloseURL = Value; }
  std::u16string GetOnCloseJS() override { return FOnCloseJS; }
  void SetOnCloseJS(const std::u16string& Value) override { FOnCloseJS = Value; }
  bool ProcessKeyDown(uint16_t& Key, platform::TShiftState Shift) override;
  bool ProcessKeyUp(uint16_t& Key, platform::TShiftState Shift) override;
  void EvaluateJavaScript(const std::u16string& Script, bool WantResult) override {
    ThxWebBrowser::EvaluateJavaScript(Script, WantResult);
  }
  void EvaluateJavaScriptWithCallback(const std::u16string& Script,
                                      std::function<void(const std::u16string& Result)> Callback) override {
    ThxWebBrowser::EvaluateJavaScriptWithCallback(Script, std::move(Callback));
  }
  // Own list first (unknown names stay), then the global list (unknown
  // names go).
  std::u16string ReplaceVariables(const std::u16string& Text) override;
  void RefreshStatus(const std::u16string& MediaType) override;

  // Routed by the name's prefix (browser kinds here, the rest global).
  void SetVariable(const std::u16string& Name, const std::u16string& Value);
  std::u16string GetVariable(const std::u16string& Name);
  ThxwbcVariableList& VarList() { return *FVarList; }

  void SetImageSize(int32_t Size, double OutputAspectRatio);
  int32_t ImageSize() const { return FImageSize; }
  void Import(const std::u16string& Type, const std::u16string& Action);
  void Import(const std::u16string& ID, const std::u16string& Type, const std::u16string& Action);
  void Logout();
  void SetColorTheme(const std::u16string& Value);
  void SetFont(const std::u16string& Value);
  // The cloud popup's window is closing.
  void FormClosing();
  void LoadPreferredSize();

  ThxwbcLoginStatus LoginStatus() const { return FLoginStatus; }
  bool CloseRequested() const { return FCloseRequested; }
  bool Loaded() const { return FLoaded; }
  int32_t Count() const { return FCount; }
  const std::u16string& LastMediaType() const { return FLastMediaType; }
  const std::u16string& LastOnlineID() const { return FLastOnlineID; }
  int64_t LastRowID() const { return FLastRowID; }
  ThxwbcAvailabilityStatus AvalStatus() const { return FAvalStatus; }
  int64_t AvalRowID() const { return FAvalRowID; }
  void SetOnPreferredSize(ThxwbcPreferredSizeEvent Value);
  // Expires when the browser goes (the guard over modal steps).
  std::weak_ptr<void> LifeToken() const { return FLifeToken; }

  ThxwbcLoginStatusEvent OnLoginStatus;
  ThxwbcRecordChangedEvent OnRecordChanged;
  ThxwbcRighClickEvent OnRightClick;
  ThxNotifyEvent OnSearchChanged;
  ThxwbcStatusChanged OnStatusChanged;
  ThxNotifyEvent OnWantClose;

 protected:
  virtual void DoWebMessage(const std::u16string& Type, const ThxJSONObject& Msg, const std::u16string& PageURL);
  virtual void DoRecordChanged(int32_t Index, int32_t Count, const std::u16string& MediaType,
                               const std::u16string& ID, const std::u16string& Key);
  virtual bool DoGetRecordRowIDStatus(const std::u16string& MediaType, const std::u16string& OnlineID,
                                      const std::u16string& Key, int64_t& RowID, ThxwbcAvailabilityStatus& Status);
  virtual void DoStatusChanged(const std::u16string& MediaType, ThxwbcAvailabilityStatus Status, int64_t RowID);
  void DoWebMessage(const std::u16string& WebMsg) override;
  void DoDOMLoadedEvent() override;
  void SizeChanged();
  void SearchChanged();
  void SetLastRecord(const std::u16string& MediaType, const std::u16string& ID, int64_t RowID);
  // Runs the page function when the page registered it; true when it ran.
  bool RunPageFunction(const std::u16string& Name, bool NeedsURL);

 private:
  void HandleDeferredMessage(const std::u16string& Text, const std::u16string& PageURL);
  void OpenBrowserMessage(const ThxJSONObject& Msg, const std::u16string& PageURL);
  void RecordChanged(const ThxJSONObject& Msg);
  void MouseEnter(const ThxJSONObject& Msg);
  void SendStatusToPage(const std::u16string& MediaType, const std::u16string& ID, ThxwbcAvailabilityStatus Status);

  std::u16string FOnlineName, FOwnerName, FParentName;
  std::unique_ptr<ThxwbcVariableList> FVarList;
  bool FWantPreferredSize = false;
  bool FLoaded = false;
  std::u16string FSearchText;
  bool FInPreCheck = false;
  int32_t FImageSize = 0;
  double FOutputAspectRatio = 0;
  int32_t FCount = 0;
  std::u16string FOnCloseURL, FOnCloseJS;
  ThxwbcPreferredSizeEvent FOnPreferredSize;
  std::shared_ptr<IhxMsgHandle> FMsgHandle;
  bool FCloseRequested = false;
  ThxwbcLoginStatus FLoginStatus = wbclsNone;
  std::u16string FAvalType;
  int64_t FAvalRowID = 0;
  ThxwbcAvailabilityStatus FAvalStatus = csDoesNotExist;
  std::u16string FLastMediaType, FLastOnlineID;
  int64_t FLastRowID = 0;
  std::u16string FLastMediaTypeME, FLastOnlineIDME;
  int64_t FLastRowIDME = 0;
  std::shared_ptr<int> FLifeToken = std::make_shared<int>(0);
};

}  // namespace zv
