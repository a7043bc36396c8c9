/*
 * Two gates stand before an address leaves the program: the page gate tests the prefix and then
 * goes through the general one, which asks IsOpenableURL and passes the address to the registered
 * opener or else to OpenURL.
 */
#include "ZV.WebOpenURL.h"

#include "HX.InternetUtils.h"
#include "HX.LogList.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

TzvWebURLOpener& Opener() {
  static TzvWebURLOpener opener;
  return opener;
}

bool IsWebOrMailURL(const std::u16string& URL) {
  std::u16string head = URL.substr(0, 8);
  for (char16_t& c : head)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  return head.starts_with(u"http://") || head.starts_with(u"https://") || head.starts_with(u"mailto:");
}

}  // namespace

void SetWebURLOpener(TzvWebURLOpener Value) { Opener() = std::move(Value); }

bool OpenWebURLOutside(const std::u16string& URL) {
  if (!IsOpenableURL(URL)) {
    // OpenURL logs the refusal.
    OpenURL(URL);
    return false;
  }
  if (Opener()) {
    Opener()(URL);
    return true;
  }
  return OpenURL(URL) == 0;
}

bool OpenPageURLOutside(const std::u16string& URL) {
  if (!IsWebOrMailURL(URL)) {
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"A page asked to open \"" + Utf8ToUtf16(URLForLog(Utf16ToUtf8(URL))) +
                    u"\" outside: only http(s) and mailto addresses are opened"});
    return false;
  }
  return OpenWebURLOutside(URL);
}

}  // namespace zv
