/*
 * Decides whether Qt WebEngine can run in this process and supplies what its views share. The
 * state check goes through application object, root sandbox, helper program and Chromium version,
 * and the first failure gives the error text; the answer is kept for the process unless an
 * override is set. The shared profile is built on first use and feeds its cookie changes into a
 * mirror, from which a Cookie header can be made without asking the engine.
 */
#include "HX.WebBrowser.Lib.Win.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <unistd.h>

#include "HX.SysUtils.h"
#include "Platform.KnownFolders.h"

namespace zv {
namespace {

constexpr char16_t kRootSandboxText[] =
    u"Qt WebEngine does not run as root with its sandbox on: set QTWEBENGINE_DISABLE_SANDBOX=1, or run the "
    u"program as an ordinary user.";

// Reads the leading digits only: "118.0.1" gives 118, while "" or "v118" gives -1, which fails a
// positive minimum. The bound stops the loop after at most six significant digits, so the int
// cannot overflow.
int MajorOf(const std::string& Version) {
  int major = 0;
  size_t i = 0;
  for (; i < Version.size() && Version[i] >= '0' && Version[i] <= '9' && major < 100000; ++i)
    major = major * 10 + (Version[i] - '0');
  return i == 0 ? -1 : major;
}

}  // namespace

// Only root is restricted. "0" in the disable variable counts as not set, any other non-empty text
// as set; failing that, the switch may stand anywhere in the Chromium flags.
bool ThxWebView2Library::SandboxAllowsStart(bool Root, const std::string& DisableSandbox,
                                            const std::string& ChromiumFlags) {
  if (!Root) return true;
  if (!DisableSandbox.empty() && DisableSandbox != "0") return true;
  return ChromiumFlags.find("--no-sandbox") != std::string::npos;
}

// Must run before the application object is constructed, since Qt reads the context sharing
// attribute there, and before the first Quick window, which fixes the graphics interface.
void ThxWebView2Library::PrepareQtApplication() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The view shows the page through a Quick widget. Drawn through OpenGL,
  // that widget turns the raster window it joins into an OpenGL one, and Qt
  // makes that window (and every native window in it) again: an output's
  // present panel then loses the X window its context draws into, and a
  // native panel below alien parents is left with a freed window (a crash
  // on the next create). Drawn by the software scene graph the widget
  // paints through the backing store and the window stays as it was; the
  // engine composites in software already (no GPU process).
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

TzvWebView2LibraryState ThxWebView2Library::StateFor(const std::string& HelperProgram,
                                                     const std::string& ChromiumVersion) {
  // A file that exists but is not executable counts as missing. The version is still filled in, so
  // the caller can show it beside the error.
  if (!QFileInfo(QString::fromStdString(HelperProgram)).isExecutable()) {
    TzvWebView2LibraryState s;
    s.EngineVersion = ChromiumVersion;
    s.ErrorText = u"Qt WebEngine cannot start: its helper program is missing (install the Debian package "
                  u"libqt6webenginecore6-bin).";
    return s;
  }
  return StateForVersion(ChromiumVersion);
}

TzvWebView2LibraryState ThxWebView2Library::StateForVersion(const std::string& ChromiumVersion) {
  TzvWebView2LibraryState state;
  state.EngineVersion = ChromiumVersion;
  if (MajorOf(ChromiumVersion) < kMinimumChromiumMajor) {
    state.ErrorText = u"Qt WebEngine with Chromium " + Utf8ToUtf16(std::to_string(kMinimumChromiumMajor)) +
                      u" or later required: install the Debian package libqt6webenginecore6.";
    return state;
  }
  state.Available = true;
  return state;
}

namespace {
std::optional<TzvWebView2LibraryState>& StateOverride() {
  static std::optional<TzvWebView2LibraryState> state;
  return state;
}
}  // namespace

// Copies the given state; null removes the override, and the detected answer counts again.
void ThxWebView2Library::OverrideState(const TzvWebView2LibraryState* State) {
  if (State) StateOverride() = *State;
  else StateOverride().reset();
}

TzvWebView2LibraryState ThxWebView2Library::GetWebView2LibraryState() {
  // Tested ahead of the cached state, so an override works before and after detection and never
  // alters what was detected.
  if (StateOverride()) return *StateOverride();
  // Evaluated once, on the first call without an override. That call has to come after the
  // application object exists, because a failure is kept as well, and later changes to the
  // environment are not seen.
  static const TzvWebView2LibraryState state = [] {
    if (!QCoreApplication::instance()) {
      TzvWebView2LibraryState s;
      s.ErrorText = u"Qt WebEngine cannot start before the application object.";
      return s;
    }
    // The engine runs its pages in a helper program of its package.
    const QByteArray own = qgetenv("QTWEBENGINEPROCESS_PATH");
    // A path from the environment wins over the directory of the Qt installation.
    const QString helper = own.isEmpty() ? QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
                                               QStringLiteral("/QtWebEngineProcess")
                                         : QString::fromLocal8Bit(own);
    if (!SandboxAllowsStart(geteuid() == 0, qgetenv("QTWEBENGINE_DISABLE_SANDBOX").toStdString(),
                            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").toStdString())) {
      TzvWebView2LibraryState s;
      s.ErrorText = kRootSandboxText;
      return s;
    }
    const char* version = qWebEngineChromiumVersion();
    // A null version becomes "", which reads as major -1 and ends as the "later required" error
    // rather than a string built from null.
    return StateFor(helper.toStdString(), version ? version : "");
  }();
  return state;
}

// Ends in a slash, which Profile relies on when it appends its subfolder names.
std::string ThxWebView2Library::UserDataFolder() {
  return platform::KnownFolderPath(platform::KnownFolder::UserAppData) + "Halvex/WebView2/";
}

QWebEngineProfile* ThxWebView2Library::Profile() {
  // Made once and then handed out as a borrowed pointer. The application object must exist at the
  // first call to become the parent, and the pointer must not be used after that object is gone.
  static QWebEngineProfile* profile = [] {
    const QString folder = QString::fromStdString(UserDataFolder());
    QDir().mkpath(folder);
    // Parented to the application, so it goes before the engine shuts down.
    auto* p = new QWebEngineProfile(QStringLiteral("Zevarinthal"), QCoreApplication::instance());
    p->setPersistentStoragePath(folder + QStringLiteral("Storage"));
    p->setCachePath(folder + QStringLiteral("Cache"));
    p->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    p->setDownloadPath(folder + QStringLiteral("Downloads"));
    // Lets pages start sound and video without a click.
    p->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    QWebEngineCookieStore* store = p->cookieStore();
    ThxWebCookieMirror& mirror = ThxWebCookieMirror::Instance();
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, p,
                     [](const QNetworkCookie& c) { ThxWebCookieMirror::Instance().Add(c); });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, p,
                     [](const QNetworkCookie& c) { ThxWebCookieMirror::Instance().Remove(c); });
    (void)mirror;
    // Comes after the connections because the stored cookies arrive through cookieAdded; loaded
    // earlier, they could be missing from the mirror.
    store->loadAllCookies();
    return p;
  }();
  return profile;
}

// Strings and numbers become text; everything else, including booleans, null, lists and objects,
// becomes "", so a script has to return its own text for those.
std::u16string ScriptResultText(const QVariant& Result) {
  switch (Result.typeId()) {
    case QMetaType::QString:
      return Result.toString().toStdU16String();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return Result.toString().toStdU16String();
    case QMetaType::Double:
    case QMetaType::Float:
      // The shortest digits that read back as the same number: 0.1 gives "0.1" and 3.0 gives "3".
      return QString::number(Result.toDouble(), 'g', QLocale::FloatingPointShortest).toStdU16String();
    default:
      return u"";
  }
}

ThxWebCookieMirror& ThxWebCookieMirror::Instance() {
  // Never deleted, so cookie signals that arrive during shutdown still find it.
  static ThxWebCookieMirror* mirror = new ThxWebCookieMirror;
  return *mirror;
}

// The jar selects the cookies that match the address, and they are joined as "a=1; b=2". The
// result is the header's value without its name, or "" when nothing matches.
std::string ThxWebCookieMirror::CookieHeaderFor(const QUrl& URL) const {
  std::string header;
  for (const QNetworkCookie& c : cookiesForUrl(URL)) {
    if (!header.empty()) header += "; ";
    header += c.toRawForm(QNetworkCookie::NameAndValueOnly).toStdString();
  }
  return header;
}

void ThxWebCookieMirror::Add(const QNetworkCookie& Cookie) {
  QNetworkCookie c = Cookie;
  // The jar identifies a cookie by name, domain and path. Remove fills in the same "/" for an
  // empty path, otherwise it would not find what was added here.
  if (c.path().isEmpty()) c.setPath(QStringLiteral("/"));
  insertCookie(c);
}

void ThxWebCookieMirror::Remove(const QNetworkCookie& Cookie) {
  QNetworkCookie c = Cookie;
  if (c.path().isEmpty()) c.setPath(QStringLiteral("/"));
  deleteCookie(c);
}

}  // namespace zv
