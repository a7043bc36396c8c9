// IhxWebBrowserCloud: a cloud browser (a browser showing the store,
// song-service, account or support pages) as the rest of the program
// reaches it without linking the web windows. The cloud controller drives
// the browsers it knows by name only through it (addresses, names of the
// popup chain, scripts, the page's variables, availability refreshes); the
// search bar hands it the search text and the keys of its search box.
//
// The web windows implement it (ThxWebBrowserCloud); a control that shows
// no cloud page simply does not offer it. Every method is called on the
// main thread. The interface's number, kept from the store's page
// contract: {338A6B6F-C058-400E-874A-E4C28D3B088E}.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Platform.VirtualKeys.h"

namespace zv {

class IhxWebBrowserCloud {
 public:
  virtual ~IhxWebBrowserCloud() = default;
  virtual std::u16string GetURL() = 0;
  virtual void SetURL(const std::u16string& Value) = 0;
  // The address with its variables substituted, posted (the text after the
  // first "?" is the form body).
  virtual void SetPostVarURL(const std::u16string& Value) = 0;
  virtual std::u16string GetOnlineName() = 0;
  // Registers the browser under the name with the cloud controller (an
  // empty name unregisters it).
  virtual void SetOnlineName(const std::u16string& Value) = 0;
  virtual std::u16string GetOwnerName() = 0;
  virtual void SetOwnerName(const std::u16string& Value) = 0;
  virtual std::u16string GetParentName() = 0;
  virtual void SetParentName(const std::u16string& Value) = 0;
  virtual std::u16string GetSearchText() = 0;
  virtual void SetSearchText(const std::u16string& Value) = 0;
  virtual bool GetInPreCheck() = 0;
  virtual void SetInPreCheck(bool Value) = 0;
  virtual std::u16string GetOnCloseURL() = 0;
  virtual void SetOnCloseURL(const std::u16string& Value) = 0;
  virtual std::u16string GetOnCloseJS() = 0;
  virtual void SetOnCloseJS(const std::u16string& Value) = 0;
  // True (and Key 0) when the page took the key.
  virtual bool ProcessKeyDown(uint16_t& Key, platform::TShiftState Shift) = 0;
  virtual bool ProcessKeyUp(uint16_t& Key, platform::TShiftState Shift) = 0;
  virtual void EvaluateJavaScript(const std::u16string& Script, bool WantResult) = 0;
  virtual void EvaluateJavaScriptWithCallback(const std::u16string& Script,
                                              std::function<void(const std::u16string& Result)> Callback) = 0;
  virtual std::u16string ReplaceVariables(const std::u16string& Text) = 0;
  // Looks up the availability of the page's items of that media type again.
  virtual void RefreshStatus(const std::u16string& MediaType) = 0;
};

}  // namespace zv
