/*
 * Tells whether the machine has a network, opens addresses through xdg-open, and takes addresses
 * apart or edits their query parameters. The network state comes from a source set by the program
 * or, without one, from a watch whose worker thread follows NetworkManager over D-Bus; callers
 * share its last answer under FLock and block only until the first one. OpenURL lets an address
 * through IsOpenableURL before it starts a process. ParseURL leaves the splitting to libcurl,
 * while parameter changes cut the text themselves, so the parts they don't touch keep their
 * spelling.
 */
#include "HX.InternetUtils.h"

#include <curl/curl.h>
#include <dbus/dbus.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "HX.Files.h"
#include "HX.LogList.h"
#include "HX.SysUtils.h"
#include "Platform.Process.h"
#include "Platform.Thread.h"


namespace zv {
namespace {

constexpr int kNMStateAsleep = 10;
constexpr int kNMStateDisconnected = 20;

// Guards g_state_source, which can be replaced while other threads ask for the state.
std::mutex g_state_lock;
TzvNetworkStateSource g_state_source;

void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({u"InternetUtils: " + Text});
}

// The address the system bus has for this program: DBUS_SYSTEM_BUS_ADDRESS
// as the program started, else the standard socket. Read while the program
// loads, before any thread runs: the first check runs on a worker thread,
// and the web engine sets variables on the main thread when it starts (the
// process environment must not be read while another thread changes it).
std::string SystemBusAddress() {
  const char* given = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  return std::string(given && *given ? given : "unix:path=/var/run/dbus/system_bus_socket");
}
const std::string gSystemBusAddress = SystemBusAddress();

// NetworkManager's state, asked once and then followed. A worker thread
// holds a private connection to the system bus: it asks "State" when it
// connects and whenever NetworkManager appears on the bus, and takes every
// "StateChanged" signal; a caller reads the last state and waits only for
// the first answer. Every transfer checks the state first: asking the bus
// each time ran a helper program per transfer.
class TzvNetworkStateWatch {
 public:
  ~TzvNetworkStateWatch() { Stop(); }

  // The state, or -1 when there is no bus, no NetworkManager or no answer.
  int State() {
    std::unique_lock guard(FLock);
    // A worker that has ended but was not joined still counts as joinable, so a failed connection
    // is not retried on each call; only Restart leads to a new attempt.
    if (!FThread.joinable()) Start();
    FAnswered.wait(guard, [this] { return FHasAnswer; });
    return FState;
  }

  // Ends the watch; the next State starts one on Address (empty: the system bus).
  void Restart(std::string Address) {
    Stop();
    std::lock_guard guard(FLock);
    FAddress = std::move(Address);
  }

 private:
  // Under FLock.
  void Start() {
    // An answer left by an earlier worker must not satisfy the wait in State, so it is dropped
    // before the new thread starts.
    FHasAnswer = false;
    FState = -1;
    FStopFd = ::eventfd(0, EFD_CLOEXEC);
    const std::string address = FAddress.empty() ? gSystemBusAddress : FAddress;
    // The worker gets its own copies of the address and the descriptor, so it never reads FAddress
    // or FStopFd, which belong to the lock.
    FThread = std::thread([this, address, stopFd = FStopFd] { Run(address, stopFd); });
  }

  void Stop() {
    std::thread thread;
    int stopFd = -1;
    {
      // Thread and descriptor are taken out under the lock but joined outside it: the worker needs
      // FLock in Publish, so joining under the lock could wait for ever. The emptied FThread makes
      // the next State start a new worker.
      std::lock_guard guard(FLock);
      thread = std::move(FThread);
      stopFd = std::exchange(FStopFd, -1);
    }
    if (stopFd >= 0) {
      // An eventfd takes an 8-byte count; a count above zero makes it readable, which wakes the
      // poll in Follow.
      const uint64_t one = 1;
      (void)!::write(stopFd, &one, sizeof one);
    }
    if (thread.joinable()) thread.join();
    // Closed only after the join, because the worker polls this descriptor until it ends.
    if (stopFd >= 0) ::close(stopFd);
  }

  void Publish(int State) {
    {
      std::lock_guard guard(FLock);
      FState = State;
      FHasAnswer = true;
    }
    FAnswered.notify_all();
  }

  // Publishes at least once on each path, so a caller waiting in State is released even when there
  // is no bus.
  void Run(const std::string& Address, int StopFd) {
    platform::SetCurrentThreadName("NetworkState");
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_connection_open_private(Address.c_str(), &error);
    // A private connection has to register before it can use the bus, and has to be closed before
    // its last reference is dropped.
    if (bus && !dbus_bus_register(bus, &error)) {
      dbus_connection_close(bus);
      dbus_connection_unref(bus);
      bus = nullptr;
    }
    if (!bus) {
      // The message text belongs to error, so it is logged before the error is freed.
      Log(u"no system bus (" + Utf8ToUtf16(error.message ? error.message : "") + u"); counted as connected");
      dbus_error_free(&error);
      Publish(-1);
      return;
    }
    // Losing the bus must not end the program; Follow reports it as -1 instead.
    dbus_connection_set_exit_on_disconnect(bus, false);
    // Both matches go out before the state is asked, so a change that happens around the question
    // still arrives as a signal.
    dbus_bus_add_match(bus,
                       "type='signal',interface='org.freedesktop.NetworkManager',member='StateChanged',"
                       "path='/org/freedesktop/NetworkManager'",
                       nullptr);
    dbus_bus_add_match(bus,
                       "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                       "member='NameOwnerChanged',arg0='org.freedesktop.NetworkManager'",
                       nullptr);
    Publish(AskState(bus));
    Follow(bus, StopFd);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
  }

  // NetworkManager's "State" property, or -1.
  static int AskState(DBusConnection* Bus) {
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.NetworkManager", "/org/freedesktop/NetworkManager",
                                                     "org.freedesktop.DBus.Properties", "Get");
    if (!call) return -1;
    const char* interface = "org.freedesktop.NetworkManager";
    const char* property = "State";
    dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    // Waits at most 1000 ms. Signals that arrive meanwhile stay queued on the connection for
    // Follow.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(Bus, call, 1000, &error);
    dbus_message_unref(call);
    dbus_error_free(&error);
    if (!reply) return -1;
    int state = -1;
    DBusMessageIter args, variant;
    // Properties.Get wraps its result in a variant, so the number lies one level down; a reply of
    // another shape leaves -1.
    if (dbus_message_iter_init(reply, &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_VARIANT) {
      dbus_message_iter_recurse(&args, &variant);
      if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_UINT32) {
        dbus_uint32_t value = 0;
        dbus_message_iter_get_basic(&variant, &value);
        state = value > uint32_t(INT32_MAX) ? -1 : int(value);
      }
    }
    dbus_message_unref(reply);
    return state;
  }

  // Takes the signals until the watch stops or the bus goes.
  void Follow(DBusConnection* Bus, int StopFd) {
    int busFd = -1;
    if (!dbus_connection_get_unix_fd(Bus, &busFd)) return;
    for (;;) {
      // The queue is emptied before polling: messages already read from the socket, for instance
      // while AskState waited, would not make the descriptor readable again.
      while (DBusMessage* message = dbus_connection_pop_message(Bus)) {
        Take(Bus, message);
        dbus_message_unref(message);
      }
      if (!dbus_connection_get_is_connected(Bus)) {
        Publish(-1);
        return;
      }
      pollfd fds[2] = {{busFd, POLLIN, 0}, {StopFd, POLLIN, 0}};
      // An interrupted poll leaves both revents at 0, so the loop simply goes round again.
      if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
      if (fds[1].revents) return;
      // Timeout 0, since poll has done the waiting; this only moves data between the socket and
      // the queues.
      dbus_connection_read_write(Bus, 0);
    }
  }

  // Runs on the worker thread, so the question asked when NetworkManager appears delays later
  // signals, not callers that already have an answer.
  void Take(DBusConnection* Bus, DBusMessage* Message) {
    if (dbus_message_is_signal(Message, "org.freedesktop.NetworkManager", "StateChanged")) {
      dbus_uint32_t state = 0;
      if (dbus_message_get_args(Message, nullptr, DBUS_TYPE_UINT32, &state, DBUS_TYPE_INVALID))
        Publish(state > uint32_t(INT32_MAX) ? -1 : int(state));
    } else if (dbus_message_is_signal(Message, "org.freedesktop.DBus", "NameOwnerChanged")) {
      const char* name = nullptr;
      const char* before = nullptr;
      const char* after = nullptr;
      if (!dbus_message_get_args(Message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &before,
                                 DBUS_TYPE_STRING, &after, DBUS_TYPE_INVALID))
        return;
      // NetworkManager started (ask it) or ended (no answer).
      Publish(after && *after ? AskState(Bus) : -1);
    }
  }

  std::mutex FLock;
  std::condition_variable FAnswered;
  std::thread FThread;
  int FStopFd = -1;
  bool FHasAnswer = false;
  int FState = -1;
  std::string FAddress;
};

// Built on first use and destroyed at program end, which stops and joins the worker.
TzvNetworkStateWatch& NetworkStateWatch() {
  static TzvNetworkStateWatch watch;
  return watch;
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// "/" passes as well, so an encoded path keeps its separators.
bool IsUnreserved(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-' ||
         c == u'.' || c == u'/' || c == u'_';
}

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = s[i];
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
    // byte such as 0xA9 gives 0 and fails.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += len;
  }
  return true;
}

// A run of escaped bytes as text: UTF-8 when it is, else one character a byte.
std::u16string DecodeBytes(const std::string& bytes) {
  // The bytes C3 A9 are valid UTF-8 and become one "é"; a lone E9 is not, and becomes U+00E9, the
  // same letter.
  if (ValidUtf8(bytes)) return Utf8ToUtf16(bytes);
  std::u16string out;
  for (unsigned char b : bytes) out += char16_t(b);
  return out;
}

// An address cut at its first "?" and its first "#" after that.
struct TzvURLSplit {
  std::u16string Base, Query, Fragment;
  bool HasQuery = false;
  // "/p?a=1#f" gives Base "/p", Query "a=1" and Fragment "#f". The fragment keeps its "#" while
  // the query loses its "?", so HasQuery is what tells an empty query from none.
  explicit TzvURLSplit(const std::u16string& URL) {
    const size_t q = URL.find(u'?');
    const size_t hash = URL.find(u'#', q == std::u16string::npos ? 0 : q);
    const size_t base_end = std::min(q, hash);
    Base = URL.substr(0, base_end);
    if (hash != std::u16string::npos) Fragment = URL.substr(hash);
    if (q != std::u16string::npos && q < hash) {
      HasQuery = true;
      Query = URL.substr(q + 1, hash == std::u16string::npos ? std::u16string::npos : hash - q - 1);
    }
  }
};

std::vector<std::u16string> SplitParams(const std::u16string& Query) {
  std::vector<std::u16string> out;
  size_t start = 0;
  // Empty pieces are dropped: "a=1&&b" gives "a=1" and "b".
  while (start <= Query.size()) {
    const size_t amp = Query.find(u'&', start);
    const std::u16string part = Query.substr(start, amp == std::u16string::npos ? std::u16string::npos : amp - start);
    if (!part.empty()) out.push_back(part);
    if (amp == std::u16string::npos) break;
    start = amp + 1;
  }
  return out;
}

std::u16string LocaleLower(const std::u16string& Text) {
  if (Text.empty()) return Text;
  // Lower-casing can lengthen text, hence the spare room. If the conversion fails, the text comes
  // back unchanged.
  std::u16string out(Text.size() * 2 + 4, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = u_strToLower(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                 reinterpret_cast<const UChar*>(Text.data()), int32_t(Text.size()), "", &status);
  if (U_FAILURE(status)) return Text;
  out.resize(size_t(n));
  return out;
}

std::u16string CurlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  // A part the address doesn't have is reported as an error code and read as empty. With flags 0
  // the text stays percent-encoded and no default port is filled in.
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return u"";
  std::u16string out = Utf8ToUtf16(text);
  curl_free(text);
  return out;
}

}  // namespace

void SetNetworkStateSource(TzvNetworkStateSource Source) {
  std::lock_guard guard(g_state_lock);
  g_state_source = std::move(Source);
}

void SetNetworkManagerBus(std::string Address) { NetworkStateWatch().Restart(std::move(Address)); }

bool IsInternetConnected() {
  TzvNetworkStateSource source;
  {
    // The source is copied under the lock and called outside it, so a slow source doesn't hold up
    // others and may itself call SetNetworkStateSource.
    std::lock_guard guard(g_state_lock);
    source = g_state_source;
  }
  const int state = source ? source() : NetworkStateWatch().State();
  // Only these two states count as offline. Any other value, -1 for no answer included, counts as
  // connected, so a machine without NetworkManager is not taken for offline.
  return state != kNMStateAsleep && state != kNMStateDisconnected;
}

bool IsOpenableURL(const std::u16string& URL) {
  const std::u16string head = LocaleLower(URL.substr(0, 8));
  if (head.starts_with(u"http://") || head.starts_with(u"https://") || head.starts_with(u"mailto:")) return true;
  std::string path = Utf16ToUtf8(URL);
  // ParseURL leaves the path percent-encoded, so it is decoded before the disk is asked: "%20" has
  // to become a space.
  if (head.starts_with(u"file://")) path = Utf16ToUtf8(URLDecode(ParseURL(URL).Path));
  // What is left must be an absolute path to something that exists; relative paths and other
  // schemes end here as false.
  return !path.empty() && path[0] == '/' && FileOrFolderExists(path);
}

int OpenURL(const std::u16string& URL) {
  if (!IsOpenableURL(URL)) {
    // URLForLog cuts the address at its query or fragment, so parameter values don't reach the
    // log.
    Log(u"refused to open \"" + Utf8ToUtf16(URLForLog(Utf16ToUtf8(URL))) +
        u"\": only http(s), mailto and existing files are opened");
    return -1;
  }
  const std::string xdg_open = platform::SystemProgram("xdg-open");
  if (xdg_open.empty()) {
    Log(u"xdg-open is not installed; nothing opened");
    return -1;
  }
  std::string error;
  const pid_t pid = platform::SpawnProcess({xdg_open, Utf16ToUtf8(URL)}, {}, error);
  if (pid < 0) {
    Log(u"xdg-open did not start: " + Utf8ToUtf16(error));
    return -1;
  }
  // The result 0 means that xdg-open was started, not that it managed to open the address.
  platform::ReleaseProcess(pid);
  return 0;
}

bool IsURL(const std::u16string& Text) { return Text.find(u'/') != std::u16string::npos; }

TURI ParseURL(const std::u16string& Text) {
  TURI uri;
  // Text without a slash, a mailto address for example, gives an empty result, as does text that
  // libcurl can't parse.
  if (!IsURL(Text)) return uri;
  CURLU* url = curl_url();
  if (!url) return uri;
  const std::string utf8 = Utf16ToUtf8(Text);
  // The flags let through schemes libcurl has no support for, and spaces, which it would otherwise
  // reject.
  if (curl_url_set(url, CURLUPART_URL, utf8.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) == CURLUE_OK) {
    uri.Scheme = CurlPart(url, CURLUPART_SCHEME);
    uri.Username = CurlPart(url, CURLUPART_USER);
    uri.Password = CurlPart(url, CURLUPART_PASSWORD);
    uri.Host = CurlPart(url, CURLUPART_HOST);
    uri.Port = CurlPart(url, CURLUPART_PORT);
    uri.Path = CurlPart(url, CURLUPART_PATH);
    uri.Query = CurlPart(url, CURLUPART_QUERY);
    uri.Bookmark = CurlPart(url, CURLUPART_FRAGMENT);
    uri.Params = SplitParams(uri.Query);
  }
  curl_url_cleanup(url);
  return uri;
}

// "a b/é" becomes "a%20b/%C3%A9". A percent sign is escaped too, so encoding text twice changes it
// twice.
std::u16string URLEncode(const std::u16string& Text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::u16string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (IsUnreserved(Text[i])) {
      out += Text[i];
      continue;
    }
    // A surrogate pair is one character: its UTF-8 bytes together.
    const size_t len = U16_IS_LEAD(Text[i]) && i + 1 < Text.size() && U16_IS_TRAIL(Text[i + 1]) ? 2 : 1;
    for (unsigned char b : Utf16ToUtf8(std::u16string_view(Text).substr(i, len))) {
      out += u'%';
      out += char16_t(kHex[b >> 4]);
      out += char16_t(kHex[b & 15]);
    }
    // Skips the second half of a surrogate pair, which was encoded along with the first.
    i += len - 1;
  }
  return out;
}

// Neighbouring escapes are gathered in bytes and decoded together, because one character may span
// several: "%C3%A9x" becomes "éx". A "%" without two hex digits behind it stays as it is, and so
// does "+".
std::u16string URLDecode(const std::u16string& Text) {
  std::u16string out;
  std::string bytes;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'%' && i + 2 < Text.size() && HexValue(Text[i + 1]) >= 0 && HexValue(Text[i + 2]) >= 0) {
      bytes += char(HexValue(Text[i + 1]) * 16 + HexValue(Text[i + 2]));
      i += 2;
      continue;
    }
    if (!bytes.empty()) {
      out += DecodeBytes(bytes);
      bytes.clear();
    }
    out += Text[i];
  }
  if (!bytes.empty()) out += DecodeBytes(bytes);
  return out;
}

bool GetURLParameter(const std::u16string& URL, const std::u16string& Name, std::u16string& Value) {
  if (ParseURL(URL).Empty()) return false;
  for (const std::u16string& param : SplitParams(TzvURLSplit(URL).Query)) {
    const size_t eq = param.find(u'=');
    // Names are compared decoded and with case, and the first match wins. Value is left alone when
    // nothing matches.
    if (URLDecode(param.substr(0, eq)) != Name) continue;
    Value = eq == std::u16string::npos ? std::u16string() : URLDecode(param.substr(eq + 1));
    return true;
  }
  return false;
}

void SetURLParameter(std::u16string& URL, const std::u16string& Name, const std::u16string& Value) {
  std::u16string current;
  if (GetURLParameter(URL, Name, current)) {
    // An equal value returns early, so the parameter keeps its place. A changed one moves to the
    // end: a=1&b=2 with a set to 3 becomes b=2&a=3, in front of any fragment.
    if (current == Value) return;
    RemoveURLParameter(URL, Name);
  }
  // Split only now, because RemoveURLParameter may have changed the address and even taken away
  // its last parameter.
  const TzvURLSplit split(URL);
  std::u16string out = split.Base;
  if (split.HasQuery) out += u'?' + split.Query + u'&';
  else out += u'?';
  URL = out + URLEncode(Name) + u'=' + URLEncode(Value) + split.Fragment;
}

bool RemoveURLParameter(std::u16string& URL, const std::u16string& Name) {
  const TzvURLSplit split(URL);
  if (!split.HasQuery) return false;
  std::vector<std::u16string> params = SplitParams(split.Query);
  // Here, unlike in GetURLParameter, names are compared in encoded form and without regard to
  // case.
  const std::u16string key = LocaleLower(URLEncode(Name));
  bool removed = false;
  // Runs backwards so that an erase doesn't shift entries still to be visited. All matches go, not
  // just the first.
  for (size_t i = params.size(); i-- > 0;) {
    const std::u16string lower = LocaleLower(params[i]);
    // The name must fill the whole parameter or be followed by "=", so removing "a" leaves "ab=1"
    // in place.
    if (lower == key || (lower.size() > key.size() && lower.compare(0, key.size(), key) == 0 &&
                         lower[key.size()] == u'=')) {
      params.erase(params.begin() + std::ptrdiff_t(i));
      removed = true;
    }
  }
  if (!removed) return false;
  std::u16string out = split.Base;
  // The first parameter left brings the "?" back; when none is left, the address ends without one.
  for (size_t i = 0; i < params.size(); ++i) out += (i == 0 ? u"?" : u"&") + params[i];
  URL = out + split.Fragment;
  return true;
}

std::u16string URLHost(const std::u16string& URL) { return ParseURL(URL).Host; }

// Port, user, query and fragment are left out, and one trailing slash is dropped, so addresses
// that differ only in these give the same text.
std::u16string URLHostAndPath(const std::u16string& URL) {
  const TURI uri = ParseURL(URL);
  return ExcludeTrailingURLSlash(uri.Host + uri.Path);
}

std::u16string ExcludeTrailingURLSlash(const std::u16string& Text) {
  if (!Text.empty() && Text.back() == u'/') return Text.substr(0, Text.size() - 1);
  return Text;
}

std::u16string IncludeTrailingURLSlash(const std::u16string& Text) {
  if (!Text.empty() && Text.back() == u'/') return Text;
  return Text + u'/';
}

std::u16string FileNameToURL(const std::u16string& Path) {
  std::u16string path = Path;
  for (char16_t& c : path)
    if (c == u'\\') c = u'/';
  // An absolute path already starts with the third "/".
  if (!path.empty() && path[0] == u'/') path.erase(0, 1);
  return u"file:///" + path;
}

std::string URLForLog(const std::string& URL) {
  const size_t cut = URL.find_first_of("?#");
  return cut == std::string::npos ? URL : URL.substr(0, cut);
}

}  // namespace zv
