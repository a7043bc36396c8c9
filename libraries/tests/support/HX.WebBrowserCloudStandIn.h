// A cloud page for the search bar's tests and probe: it keeps what it is
// given (address, names, search text) and takes the keys in Takes. Searches
// and key-downs are written to Log.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "HX.SysUtils.h"
#include "HXctrl.WebBrowser.Cloud.Intf.h"

namespace zv::test {

// Stands in for a cloud page by storing what the search bar sets and returning it unchanged, with
// no browser behind it. A test fills Takes with the key codes the page should consume, drives the
// search bar, then reads Log and the public fields. Scripts are not run, and key-ups are answered
// like key-downs but not logged.
class TWebBrowserCloudStandIn : public IhxWebBrowserCloud {
 public:
  std::u16string GetURL() override { return URL; }
  void SetURL(const std::u16string& Value) override { URL = Value; }
  // Shares URL with SetURL, so the later of the two calls wins and GetURL cannot tell which was
  // used.
  void SetPostVarURL(const std::u16string& Value) override { URL = Value; }
  std::u16string GetOnlineName() override { return OnlineName; }
  void SetOnlineName(const std::u16string& Value) override { OnlineName = Value; }
  std::u16string GetOwnerName() override { return OwnerName; }
  void SetOwnerName(const std::u16string& Value) override { OwnerName = Value; }
  std::u16string GetParentName() override { return ParentName; }
  void SetParentName(const std::u16string& Value) override { ParentName = Value; }
  std::u16string GetSearchText() override { return SearchText; }
  void SetSearchText(const std::u16string& Value) override {
    SearchText = Value;
    // Every call is logged, even when the text is unchanged.
    Log.push_back("search: " + Utf16ToUtf8(Value));
  }
  bool GetInPreCheck() override { return InPreCheck; }
  void SetInPreCheck(bool Value) override { InPreCheck = Value; }
  std::u16string GetOnCloseURL() override { return OnCloseURL; }
  void SetOnCloseURL(const std::u16string& Value) override { OnCloseURL = Value; }
  std::u16string GetOnCloseJS() override { return OnCloseJS; }
  void SetOnCloseJS(const std::u16string& Value) override { OnCloseJS = Value; }
  bool ProcessKeyDown(uint16_t& Key, platform::TShiftState) override {
    // Logged before Take, which may set the key to 0.
    Log.push_back("keydown: " + std::to_string(Key));
    return Take(Key);
  }
  bool ProcessKeyUp(uint16_t& Key, platform::TShiftState) override { return Take(Key); }
  void EvaluateJavaScript(const std::u16string&, bool) override {}
  void EvaluateJavaScriptWithCallback(const std::u16string&,
                                      std::function<void(const std::u16string&)> Callback) override {
    // Answers with an empty result before returning, so callers must cope with the callback
    // running inside their own call.
    if (Callback) Callback(u"");
  }
  std::u16string ReplaceVariables(const std::u16string& Text) override { return Text; }
  void RefreshStatus(const std::u16string&) override {}

  std::u16string URL, OnlineName, OwnerName, ParentName, SearchText, OnCloseURL, OnCloseJS;
  bool InPreCheck = false;
  std::vector<std::string> Log;
  std::set<uint16_t> Takes;

 private:
  // Zeroing the key marks it as used. With 13 in Takes, 13 becomes 0 and the result is true; 9
  // stays 9 and gives false.
  bool Take(uint16_t& Key) {
    if (!Takes.count(Key)) return false;
    Key = 0;
    return true;
  }
};

}  // namespace zv::test
