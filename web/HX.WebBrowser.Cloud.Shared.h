// What the program and its cloud pages (the store, song-service, account
// and support pages shown in the embedded browsers) share: the page
// variables and their substitution into scripts and addresses, the numbers
// the pages send and read, the reading rules of the fields of a page's web
// message, the preferred-size script and its result, the store's "gui?"
// addresses, and which pages may speak the protocol at all.
//
// Guarantees:
// - ReplaceVariables replaces a variable's name only where it stands alone
//   (between delimiters); a text with a "/" is taken for an address and
//   gets its values URL-encoded, any other text is a script and gets them
//   escaped for a JavaScript string (JavaScriptStringText), so a quote in a
//   search text cannot end the page function's literal.
// - IsCloudOrigin is the one gate of the protocol: only pages whose origin
//   (scheme, host and port) is that of the store or the account service,
//   or a file inside the local web folder, may have their web messages,
//   page functions, scripts and "gui?" actions obeyed. Any other page in a
//   cloud browser is an ordinary web page.
// - ResolvePageURL resolves a page's relative address against the page's
//   own address (scheme included), never against a bare host.
// - The endpoints are read under a lock; tests and probes point them at a
//   loopback server with SetCloudEndpoints.
//
// A variable list, like every property set, has no lock: the cloud
// browsers and their controller use theirs on the main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "HX.JSONUtils.h"
#include "HX.PropertySet.h"

namespace zv {

enum ThxwbcLoginStatus : uint8_t { wbclsNone = 0, wbclsLoggedIn = 1, wbclsLoggedOut = 2 };
enum ThxwbcAvailabilityStatus : uint8_t { csDoesNotExist = 0, csDownloading = 1, csDoesExist = 2 };

// The five name prefixes, in the order the substitution handles them.
inline constexpr char16_t kwbcComputerPrefix[] = u"hxpc_";
inline constexpr char16_t kwbcUserPrefix[] = u"hxpu_";
inline constexpr char16_t kwbcGlobalPrefix[] = u"hxpg_";
inline constexpr char16_t kwbcFunctionPrefix[] = u"hxpf_";
inline constexpr char16_t kwbcBrowserPrefix[] = u"hxpb_";

class ThxwbcVariableList : public ThxPropertySet {
 public:
  // Stored as text under the name exactly as written.
  void SetVariable(const std::u16string& Name, const std::u16string& Value);
  // Empty text when absent.
  std::u16string GetVariable(const std::u16string& Name) const;
  bool HasVariable(const std::u16string& Name) const { return Contains(Name); }
  // The sorted names.
  std::vector<std::u16string> Names() const;
  // Names known to the list are replaced by their values; with WantClear
  // an unknown name (of one of the five prefixes) is removed.
  std::u16string ReplaceVariables(const std::u16string& Source, bool WantClear) const;
};

// Lower-casing of the user's locale (names are routed by their lower-cased
// form).
std::u16string CloudLowerCase(const std::u16string& Text);
// True for names that live in a browser's own list ("hxpb_", "hxpf_" after
// lower-casing); every other name is global.
bool IsBrowserVariableName(const std::u16string& Name);
bool StartsWithText(const std::u16string& Text, const std::u16string& Prefix);

// ---- Web message fields -------------------------------------------------------

// A string as it is, an object as its JSON text, anything else "".
std::u16string WebMsgText(const ThxJSONObject& Msg, std::u16string_view Name);
// A number as a 32-bit integer, anything else 0.
int32_t WebMsgInt(const ThxJSONObject& Msg, std::u16string_view Name);
// JSON true, or a number that is not 0.
bool WebMsgBool(const ThxJSONObject& Msg, std::u16string_view Name);
// A JSON value as a variable's text: strings as they are, the rest as written.
std::u16string WebMsgValueText(const ThxJSONObject& Value);
// The object a page's message text holds; false when it is no JSON object.
bool ParseWebMsg(const std::u16string& Text, ThxJSONObject& Msg);

// ---- Scripts -------------------------------------------------------------------

// Run with a result when a host wants the page's preferred size.
extern const char16_t kPreferredSizeScript[];
struct TwbcPreferredSize {
  int32_t Width = 0, Height = 0;
  bool IsObject = false;  // the result was a JSON object
};
TwbcPreferredSize ParsePreferredSize(const std::u16string& ScriptResult);
// The text escaped for the inside of a JavaScript string literal in single
// or double quotes (backslash, quotes, line breaks, "</" and controls).
std::u16string JavaScriptStringText(const std::u16string& Text);

// ---- Addresses ------------------------------------------------------------------

struct TzvCloudEndpoints {
  std::u16string StoreBaseURL;    // ends with "/"
  std::u16string AccountURL;      // the account service
  std::u16string WebPath;         // the local web folder, with its closing "/"
};
// The store base and account service of the endpoint table and the file
// manager's web folder, unless SetCloudEndpoints replaced them.
TzvCloudEndpoints CloudEndpoints();
// Replaces the endpoints (tests and probes); every field empty restores the
// defaults.
void SetCloudEndpoints(const TzvCloudEndpoints& Endpoints);
// The store base URL without its closing "/".
std::u16string StoreRootURL();
// "precheck.html" in the local web folder ("" without a web folder).
std::u16string PreCheckPagePath();

// Whether the page at PageURL may speak the protocol (see above).
bool IsCloudOrigin(const std::u16string& PageURL);
// URL resolved against BaseURL ("" when neither parses); an absolute URL
// comes back as it is.
std::u16string ResolvePageURL(const std::u16string& BaseURL, const std::u16string& URL);
// The URL begins (without regard to case) with the store's "gui?" or "gui2?".
bool IsStoreGuiURL(const std::u16string& URL);
// The text after the first "?" split strictly at "&" into URL-decoded
// name=value pairs (a pair without "=" has an empty value).
std::vector<std::pair<std::u16string, std::u16string>> SplitGuiParams(const std::u16string& URL);

// The thumbnail size in pixels for a user zoom in percent and the control's
// scale factor: round(48 x scale + 96 x zoom / 100 x scale).
int32_t CloudImageSize(int32_t UserZoom, float ScaledPercent);

// Writes a line to the program log.
void LogCloud(const std::u16string& Text);

}  // namespace zv
