/*
 * Turns program values into text that pages can run or load, reads back what pages send, and
 * decides which pages are obeyed. Substitution finds names by prefix and picks URL encoding or
 * JavaScript escaping by the kind of text. The address checks take a fresh copy from
 * CloudEndpoints, so an override set by SetCloudEndpoints takes effect with the next call. That
 * override, behind its lock, is the one piece of changeable state these functions share. Malformed
 * page messages and script results end in false, zero or empty values.
 */
#include "HX.WebBrowser.Cloud.Shared.h"

#include <curl/curl.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "HX.InternetUtils.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.FileMgr.h"

namespace zv {

namespace {

constexpr const char16_t* kPrefixes[] = {kwbcComputerPrefix, kwbcUserPrefix, kwbcGlobalPrefix, kwbcFunctionPrefix,
                                         kwbcBrowserPrefix};

// Characters that may touch a variable name on either side. The single quote is not among them, so
// a name directly inside single quotes is left alone, while one in double quotes is replaced.
bool IsDelimiter(char16_t C) {
  switch (C) {
    case u' ': case u'"': case u'&': case u'(': case u')': case u',': case u'=': case u'?': case u'@':
      return true;
    default:
      return false;
  }
}

// The end of the name that starts at From: letters, digits and "_".
size_t NameEnd(const std::u16string& Text, size_t From) {
  size_t i = From;
  while (i < Text.size()) {
    // Reads a whole code point, so a letter stored as a surrogate pair is accepted or refused as
    // one. i moves on only after acceptance and so never ends up inside a pair.
    size_t next = i;
    UChar32 c;
    U16_NEXT(Text.data(), next, Text.size(), c);
    if (c != u'_' && !u_isalpha(c) && !u_isdigit(c)) break;
    i = next;
  }
  return i;
}

struct TEndpointsState {
  std::mutex Lock;
  TzvCloudEndpoints Override;
};

// The state is allocated once and never destroyed, so calls made while the program shuts down
// still find a valid lock.
TEndpointsState& EndpointsState() {
  static TEndpointsState* state = new TEndpointsState;
  return *state;
}

struct TOrigin {
  std::u16string Scheme, Host, Port;
  bool operator==(const TOrigin&) const = default;
};

std::u16string DefaultPort(const std::u16string& Scheme) {
  if (Scheme == u"https") return u"443";
  if (Scheme == u"http") return u"80";
  return u"";
}

TOrigin OriginOf(const std::u16string& URL) {
  const TURI uri = ParseURL(URL);
  TOrigin o{CloudLowerCase(uri.Scheme), CloudLowerCase(uri.Host), uri.Port};
  if (o.Port.empty()) o.Port = DefaultPort(o.Scheme);
  return o;
}

bool IsFileInWebFolder(const std::u16string& PageURL, const std::u16string& WebPath) {
  if (WebPath.empty()) return false;
  const TURI uri = ParseURL(PageURL);
  if (CloudLowerCase(uri.Scheme) != u"file" || !uri.Host.empty()) return false;
  // Decoding comes before the checks, so "%2e%2e" is seen as "..".
  const std::u16string path = URLDecode(uri.Path);
  // ".." would climb out of the folder.
  if (path.find(u"/../") != std::u16string::npos) return false;
  // The closing slash keeps a folder "/web" from matching "/webother/a.html". The comparison is
  // case-sensitive, and the path must be longer than the folder, so the folder itself does not
  // count.
  const std::u16string folder = IncludeTrailingURLSlash(WebPath);
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

}  // namespace

// ---- ThxwbcVariableList ---------------------------------------------------------

void ThxwbcVariableList::SetVariable(const std::u16string& Name, const std::u16string& Value) {
  SetPropertyValue(Name, dtStr, ThxVariant::Text(Value));
}

std::u16string ThxwbcVariableList::GetVariable(const std::u16string& Name) const {
  if (!Contains(Name)) return u"";
  return GetPropertyValue(Name, ThxVariant::Text(u"")).ToString();
}

std::vector<std::u16string> ThxwbcVariableList::Names() const {
  std::vector<std::u16string> names;
  for (const auto& [name, value] : Values()) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// Makes one pass over the text for each prefix. In the script "f(hxpb_a)" the name starts at 2 and
// ends at 8, both neighbours are delimiters, and the escaped value takes its place. The start and
// end of the text count as delimiters too.
std::u16string ThxwbcVariableList::ReplaceVariables(const std::u16string& Source, bool WantClear) const {
  std::u16string text = Source;
  // Decided once from the source, so a "/" brought in by a value cannot switch the encoding
  // halfway.
  const bool encode = IsURL(Source);
  for (const char16_t* prefix : kPrefixes) {
    const std::u16string_view p(prefix);
    size_t pos = 0;
    for (;;) {
      const size_t at = text.find(p, pos);
      if (at == std::u16string::npos) break;
      // The prefix sits inside a longer word here, so the search resumes behind it.
      if (at > 0 && !IsDelimiter(text[at - 1])) {
        pos = at + p.size();
        continue;
      }
      const size_t end = NameEnd(text, at + p.size());
      if (end < text.size() && !IsDelimiter(text[end])) {
        pos = end;
        continue;
      }
      const std::u16string name = text.substr(at, end - at);
      if (Contains(name)) {
        std::u16string value = GetVariable(name);
        value = encode ? URLEncode(value) : JavaScriptStringText(value);
        text.replace(at, name.size(), value);
        // Continues behind the inserted value. This pass therefore never expands a name found in
        // its own output, and a value holding its own name cannot loop forever.
        pos = at + value.size();
      } else if (WantClear) {
        text.erase(at, name.size());
        pos = at;
      } else {
        pos = end;
      }
    }
  }
  return text;
}

// ---- Names -----------------------------------------------------------------------

std::u16string CloudLowerCase(const std::u16string& Text) {
  icu::UnicodeString s(reinterpret_cast<const UChar*>(Text.data()), static_cast<int32_t>(Text.size()));
  s.toLower();
  return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<size_t>(s.length()));
}

bool StartsWithText(const std::u16string& Text, const std::u16string& Prefix) {
  return Text.size() >= Prefix.size() && Text.compare(0, Prefix.size(), Prefix) == 0;
}

// Prefix matching is exact, so the name is lower-cased first: "HXPB_Size" counts as a browser
// name.
bool IsBrowserVariableName(const std::u16string& Name) {
  const std::u16string lower = CloudLowerCase(Name);
  return StartsWithText(lower, kwbcBrowserPrefix) || StartsWithText(lower, kwbcFunctionPrefix);
}

// ---- Web message fields ------------------------------------------------------------

std::u16string WebMsgText(const ThxJSONObject& Msg, std::u16string_view Name) {
  return JSONGetString(Msg, Name);
}

int32_t WebMsgInt(const ThxJSONObject& Msg, std::u16string_view Name) { return JSONGetInteger(Msg, Name); }

// The text "true", null and a missing field all give false.
bool WebMsgBool(const ThxJSONObject& Msg, std::u16string_view Name) {
  if (!Msg.is_object()) return false;
  const auto it = Msg.find(Utf16ToUtf8(std::u16string(Name)));
  if (it == Msg.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  return false;
}

// Strings are unwrapped because dump would put JSON quotes around them; a number 5 becomes "5".
std::u16string WebMsgValueText(const ThxJSONObject& Value) {
  if (Value.is_string()) return Utf8ToUtf16(Value.get<std::string>());
  return Utf8ToUtf16(Value.dump());
}

// Parsing runs with exceptions off, so broken text gives a discarded value and false. Msg is
// overwritten even then. Valid JSON that is an array or a plain value is false as well.
bool ParseWebMsg(const std::u16string& Text, ThxJSONObject& Msg) {
  Msg = ThxJSONObject::parse(Utf16ToUtf8(Text), nullptr, false);
  return Msg.is_object();
}

// ---- Scripts -----------------------------------------------------------------------

const char16_t kPreferredSizeScript[] =
    u"JSON.stringify({\"pw\": document.body.getAttribute(\"data-zvprefwidth\"),\"ph\": "
    u"document.body.getAttribute(\"data-zvprefheight\"),\"sw\": document.body.scrollWidth,\"sh\": "
    u"document.body.scrollHeight,});";

namespace {

// "pw" as a number; else as text turned into an integer; else "sw".
int32_t PreferredSide(const ThxJSONObject& Obj, std::u16string_view Preferred, std::u16string_view Scroll) {
  // Zero means "not given" throughout: a preferred size of 0 falls through to the scroll size.
  int32_t value = WebMsgInt(Obj, Preferred);
  if (value == 0) {
    const std::u16string text = Trim(WebMsgText(Obj, Preferred));
    try {
      size_t used = 0;
      const long long v = std::stoll(Utf16ToUtf8(text), &used);
      // The whole text must be a number within 32 bits. "800" gives 800, but "800px" stops after 3
      // of 5 characters and leaves 0. Empty text makes stoll throw, which also ends in 0.
      if (used == text.size() && v >= INT32_MIN && v <= INT32_MAX) value = static_cast<int32_t>(v);
    } catch (const std::exception&) {
      value = 0;
    }
  }
  if (value == 0) value = WebMsgInt(Obj, Scroll);
  return value;
}

}  // namespace

// Anything that is not an object after unwrapping returns 0 by 0 with IsObject false, which lets
// the caller tell a failed script from a page without sizes.
TwbcPreferredSize ParsePreferredSize(const std::u16string& ScriptResult) {
  TwbcPreferredSize size;
  ThxJSONObject obj = ThxJSONObject::parse(Utf16ToUtf8(ScriptResult), nullptr, false);
  // The engine hands the stringified result back as a JSON string.
  if (obj.is_string()) obj = ThxJSONObject::parse(obj.get<std::string>(), nullptr, false);
  if (!obj.is_object()) return size;
  size.IsObject = true;
  size.Width = PreferredSide(obj, u"pw", u"sw");
  size.Height = PreferredSide(obj, u"ph", u"sh");
  return size;
}

std::u16string JavaScriptStringText(const std::u16string& Text) {
  std::u16string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    const char16_t c = Text[i];
    switch (c) {
      case u'\\': out += u"\\\\"; break;
      case u'\'': out += u"\\'"; break;
      case u'"': out += u"\\\""; break;
      case u'\n': out += u"\\n"; break;
      case u'\r': out += u"\\r"; break;
      // These two separators count as line ends in older JavaScript and would break a string
      // literal there.
      case u'\u2028': out += u"\\u2028"; break;
      case u'\u2029': out += u"\\u2029"; break;
      // Only "<" before "/" is changed, so the text cannot close a script element it is embedded
      // in.
      case u'<': out += (i + 1 < Text.size() && Text[i + 1] == u'/') ? u"\\x3c" : u"<"; break;
      default:
        if (c < 0x20) {
          // Holds the four characters of an escape such as \x09 for a tab, plus the closing null.
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
          out += Utf8ToUtf16(buf);
        } else {
          out += c;
        }
    }
  }
  return out;
}

// ---- Addresses -----------------------------------------------------------------------

TzvCloudEndpoints CloudEndpoints() {
  TEndpointsState& state = EndpointsState();
  {
    std::lock_guard guard(state.Lock);
    if (!state.Override.StoreBaseURL.empty() || !state.Override.AccountURL.empty() ||
        !state.Override.WebPath.empty())
      return state.Override;
  }
  TzvCloudEndpoints e;
  e.StoreBaseURL = IncludeTrailingURLSlash(Utf8ToUtf16(IntegratedStoreURL()));
  e.AccountURL = Utf8ToUtf16(AccountServiceURL());
  try {
    e.WebPath = Utf8ToUtf16(FileMgr().WebPath());
  } catch (const std::exception&) {
    e.WebPath.clear();  // no file manager: no local pages count as ours
  }
  return e;
}

void SetCloudEndpoints(const TzvCloudEndpoints& Endpoints) {
  TEndpointsState& state = EndpointsState();
  std::lock_guard guard(state.Lock);
  state.Override = Endpoints;
  // Empty fields get no slash, since "/" would count as set and keep the defaults from coming
  // back.
  if (!state.Override.StoreBaseURL.empty())
    state.Override.StoreBaseURL = IncludeTrailingURLSlash(state.Override.StoreBaseURL);
  if (!state.Override.WebPath.empty()) state.Override.WebPath = IncludeTrailingURLSlash(state.Override.WebPath);
}

std::u16string StoreRootURL() { return ExcludeTrailingURLSlash(CloudEndpoints().StoreBaseURL); }

std::u16string PreCheckPagePath() {
  const std::u16string web = CloudEndpoints().WebPath;
  return web.empty() ? u"" : IncludeTrailingURLSlash(web) + u"precheck.html";
}

bool IsCloudOrigin(const std::u16string& PageURL) {
  const TzvCloudEndpoints e = CloudEndpoints();
  const TOrigin page = OriginOf(PageURL);
  if (page.Scheme == u"http" || page.Scheme == u"https") {
    // A page without a host is refused before it could equal the empty origin of an unset store
    // address.
    if (page.Host.empty()) return false;
    return page == OriginOf(e.StoreBaseURL) || (!e.AccountURL.empty() && page == OriginOf(e.AccountURL));
  }
  return IsFileInWebFolder(PageURL, e.WebPath);
}

std::u16string ResolvePageURL(const std::u16string& BaseURL, const std::u16string& URL) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
  if (!handle) return u"";
  const std::string base = Utf16ToUtf8(BaseURL), url = Utf16ToUtf8(URL);
  const bool haveBase = !base.empty() && curl_url_set(handle.get(), CURLUPART_URL, base.c_str(), 0) == CURLUE_OK;
  const unsigned flags = haveBase ? 0u : static_cast<unsigned>(CURLU_NON_SUPPORT_SCHEME);
  if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), flags | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return u"";
  char* out = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_URL, &out, 0) != CURLUE_OK || !out) return u"";
  std::u16string result = Utf8ToUtf16(out);
  // The text from curl_url_get belongs to the caller and is released with curl_free once copied.
  curl_free(out);
  return result;
}

bool IsStoreGuiURL(const std::u16string& URL) {
  const std::u16string lower = CloudLowerCase(URL);
  const std::u16string base = CloudLowerCase(CloudEndpoints().StoreBaseURL);
  return StartsWithText(lower, base + u"gui?") || StartsWithText(lower, base + u"gui2?");
}

// Splitting comes before decoding, so an encoded "&" or "=" stays inside its value.
// "gui?a=1&&b&c=x=y" gives a with "1", b with "" and c with "x=y"; empty pieces are dropped, and
// repeated names are kept in order.
std::vector<std::pair<std::u16string, std::u16string>> SplitGuiParams(const std::u16string& URL) {
  std::vector<std::pair<std::u16string, std::u16string>> params;
  const size_t q = URL.find(u'?');
  if (q == std::u16string::npos) return params;
  const std::u16string query = URL.substr(q + 1);
  size_t start = 0;
  while (start <= query.size()) {
    size_t amp = query.find(u'&', start);
    if (amp == std::u16string::npos) amp = query.size();
    const std::u16string pair = query.substr(start, amp - start);
    if (!pair.empty()) {
      const size_t eq = pair.find(u'=');
      params.emplace_back(URLDecode(pair.substr(0, eq)),
                          eq == std::u16string::npos ? u"" : URLDecode(pair.substr(eq + 1)));
    }
    start = amp + 1;
  }
  return params;
}

// Zoom 100 at scale 1.5 gives 72 + 144 = 216; zoom 0 at scale 1 gives the base size of 48.
int32_t CloudImageSize(int32_t UserZoom, float ScaledPercent) {
  const float zoom = static_cast<float>(UserZoom) / 100.0f;
  const float zoomed = zoom * ScaledPercent;
  return static_cast<int32_t>(Round(48.0f * ScaledPercent + 96.0f * zoomed));
}

// Without a global log list the line is dropped.
void LogCloud(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

}  // namespace zv
