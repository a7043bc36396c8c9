// The web engine's state for the browser controls and the pieces every
// binding shares: whether Qt WebEngine can be used (its helper program is
// there, so it starts, and its Chromium is at least version 97), the one persistent profile of the
// program with its folder "Halvex/WebView2/" under the XDG data home (media
// may play without a user gesture), the rule that turns a script's result
// into text, and the cookie mirror that answers which of the profile's
// cookies a browser would send to an address.
//
// The state is read once per process; an engine installed meanwhile is
// seen at the next start. Qt WebEngine needs Qt::AA_ShareOpenGLContexts
// set before the application object is made: the program, the probe and
// the tests set it. Main thread only.
#pragma once

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>
#include <QVariant>
#include <optional>
#include <string>

class QWebEngineProfile;

namespace zv {

inline constexpr int kMinimumChromiumMajor = 97;

struct TzvWebView2LibraryState {
  bool Available = false;
  std::u16string ErrorText;
  // A download link for a missing engine; empty here (the engine comes
  // from a Debian package).
  std::u16string LinkText, LinkURL;
  std::string EngineVersion;  // Chromium's version ("102.0.5005.177")
};

class ThxWebView2Library {
 public:
  // Before the application object: Qt WebEngine shares OpenGL contexts
  // (Qt::AA_ShareOpenGLContexts), and the views draw with the software
  // scene graph, so a view leaves the native windows of the window it
  // joins as they are.
  static void PrepareQtApplication();
  static TzvWebView2LibraryState GetWebView2LibraryState();
  // Replaces the state the controls see (tests of a machine without the
  // engine); null goes back to the engine's own.
  static void OverrideState(const TzvWebView2LibraryState* State);
  // The state of an engine with this helper program and Chromium version.
  static TzvWebView2LibraryState StateFor(const std::string& HelperProgram, const std::string& ChromiumVersion);
  // The state a Chromium version gives (the version check alone).
  static TzvWebView2LibraryState StateForVersion(const std::string& ChromiumVersion);
  // Chromium ends the whole process when it starts as root with its
  // sandbox on, so then the engine counts as unusable (the views stay
  // away) unless QTWEBENGINE_DISABLE_SANDBOX or "--no-sandbox" in
  // QTWEBENGINE_CHROMIUM_FLAGS switched the sandbox off.
  static bool SandboxAllowsStart(bool Root, const std::string& DisableSandbox, const std::string& ChromiumFlags);
  // The XDG data home followed by "Halvex/WebView2/".
  static std::string UserDataFolder();
  // The program's profile (made on first use, kept for the process).
  static QWebEngineProfile* Profile();
};

// The result of a script as text: a string gives its content, a number its
// shortest text, anything else (booleans, objects, arrays, null, nothing)
// empty text.
std::u16string ScriptResultText(const QVariant& Result);

// The profile's cookies as the cookie store reports them, kept in step by
// its added and removed signals.
class ThxWebCookieMirror : public QNetworkCookieJar {
 public:
  static ThxWebCookieMirror& Instance();
  // The "Cookie" header a browser sends to URL: domain and path match,
  // secure cookies only over https, expired ones never ("" when none).
  std::string CookieHeaderFor(const QUrl& URL) const;
  QList<QNetworkCookie> CookiesFor(const QUrl& URL) const { return cookiesForUrl(URL); }
  int Count() const { return int(allCookies().size()); }
  void Add(const QNetworkCookie& Cookie);
  void Remove(const QNetworkCookie& Cookie);
};

}  // namespace zv
