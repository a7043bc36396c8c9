/*
 * Keeps a tree of keys and typed values for each hive in a JSON file, shared between processes. A
 * ThxKeyStore holds no tree in memory: each call goes through Read or Modify, which lock the hive,
 * load the whole file, run a small function on the tree and, if Modify's function reports a
 * change, write the file back. Save replaces the file by renaming a finished temporary one, so the
 * lock lives in a separate file. Names match without regard to ASCII case. Failures surface as
 * EKeyStoreError, or as EKeyStoreAccessDenied when a write lacks the right.
 */
#include "Platform.KeyStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "Platform.KnownFolders.h"
#include "Platform.RuntimeDir.h"

namespace zv::platform {
namespace {

using Json = nlohmann::ordered_json;

// Values and sub-keys are vectors, so they keep the order in which they were added, and a pointer
// into them is good only until that vector changes.
struct Node {
  std::string name;
  std::vector<std::pair<std::string, ThxKeyValue>> values;
  std::vector<Node> keys;
};

[[noreturn]] void Fail(const std::string& what) { throw EKeyStoreError(what); }

std::string ErrnoText() { return std::strerror(errno); }

bool IsAccessError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// A failure to write: the access error when errno says the user lacks the right.
[[noreturn]] void FailWrite(const std::string& what) {
  // Saved first, because building the text may itself change errno.
  const int error = errno;
  const std::string text = what + ": " + std::strerror(error);
  if (IsAccessError(error)) throw EKeyStoreAccessDenied(text);
  throw EKeyStoreError(text);
}

// Folds A to Z only: "Color" equals "COLOR", but bytes outside ASCII must match exactly, so
// accented letters keep their case.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Empty parts are dropped: "\Software\\App\" gives "Software" and "App", and an empty key gives no
// parts, which Find takes as the root.
std::vector<std::string> SplitKey(const std::string& key) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : key) {
    if (c == '\\') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

Node* Child(Node& node, const std::string& name) {
  for (Node& k : node.keys)
    if (SameName(k.name, name)) return &k;
  return nullptr;
}

// Walks down one part at a time. With create set, each missing level is added under the spelling
// given; otherwise the first missing level ends the search with null.
Node* Find(Node& root, const std::string& key, bool create) {
  Node* node = &root;
  for (const std::string& part : SplitKey(key)) {
    Node* next = Child(*node, part);
    if (!next) {
      if (!create) return nullptr;
      node->keys.push_back(Node{part, {}, {}});
      // Taken after the push_back, which may have moved the vector's elements. The walk goes only
      // downwards, so no pointer to an older sibling is in use.
      next = &node->keys.back();
    }
    node = next;
  }
  return node;
}

ThxKeyValue* FindValue(Node& node, const std::string& name) {
  for (auto& [n, v] : node.values)
    if (SameName(n, name)) return &v;
  return nullptr;
}

// --- file form --------------------------------------------------------------

const char* TypeName(ThxKeyValueType t) {
  switch (t) {
    case ThxKeyValueType::String: return "string";
    case ThxKeyValueType::ExpandString: return "expand-string";
    case ThxKeyValueType::Integer: return "integer";
    case ThxKeyValueType::Int64: return "int64";
    case ThxKeyValueType::Binary: return "binary";
  }
  return "string";
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    // The high half comes first: 0xAF gives 10 and 15, written as "AF".
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

Json ValueToJson(const std::string& name, const ThxKeyValue& v) {
  Json j = {{"name", name}, {"type", TypeName(v.Type)}};
  switch (v.Type) {
    case ThxKeyValueType::String:
    case ThxKeyValueType::ExpandString: j["data"] = v.Text; break;
    case ThxKeyValueType::Integer:
    case ThxKeyValueType::Int64: j["data"] = v.Number; break;
    case ThxKeyValueType::Binary: j["data"] = ToHex(v.Bytes); break;
  }
  return j;
}

// Throws on a missing field, an unknown type or malformed data; Load turns this into its "damaged"
// error, so one bad value makes the whole hive unreadable.
ThxKeyValue ValueFromJson(const Json& j) {
  const std::string type = j.at("type").get<std::string>();
  const Json& data = j.at("data");
  ThxKeyValue v;
  if (type == "string" || type == "expand-string") {
    v.Type = type == "string" ? ThxKeyValueType::String : ThxKeyValueType::ExpandString;
    v.Text = data.get<std::string>();
  } else if (type == "integer" || type == "int64") {
    v.Type = type == "integer" ? ThxKeyValueType::Integer : ThxKeyValueType::Int64;
    v.Number = data.get<int64_t>();
    // An "integer" must fit 32 bits: 2147483648 is refused here but accepted as "int64".
    if (v.Type == ThxKeyValueType::Integer && (v.Number < INT32_MIN || v.Number > INT32_MAX))
      throw std::invalid_argument("integer out of range");
  } else if (type == "binary") {
    v.Type = ThxKeyValueType::Binary;
    std::string hex = data.get<std::string>();
    if (hex.size() % 2) throw std::invalid_argument("odd hexadecimal text");
    for (size_t i = 0; i < hex.size(); i += 2) {
      int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) throw std::invalid_argument("bad hexadecimal text");
      // "1F" gives hi 1 and lo 15, hence 31.
      v.Bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
  } else {
    throw std::invalid_argument("unknown value type " + type);
  }
  return v;
}

Json NodeToJson(const Node& node) {
  Json values = Json::array(), keys = Json::array();
  for (const auto& [n, v] : node.values) values.push_back(ValueToJson(n, v));
  for (const Node& k : node.keys) {
    Json jk = NodeToJson(k);
    // The parent adds the name, so the root is written without one and Load gives it an empty
    // name.
    jk["name"] = k.name;
    keys.push_back(std::move(jk));
  }
  return Json{{"values", std::move(values)}, {"keys", std::move(keys)}};
}

Node NodeFromJson(const Json& j, std::string name) {
  Node node{std::move(name), {}, {}};
  // Both lists must be present, even if empty, as at() throws on a missing one.
  for (const Json& v : j.at("values")) node.values.emplace_back(v.at("name").get<std::string>(), ValueFromJson(v));
  for (const Json& k : j.at("keys")) node.keys.push_back(NodeFromJson(k, k.at("name").get<std::string>()));
  return node;
}

// --- files and locking ------------------------------------------------------

std::string ConfigDir() {
  std::string config = KnownFolderPath(KnownFolder::UserConfig);
  if (config.empty()) Fail("no config folder for the key store (no home folder)");
  config.pop_back();  // the trailing "/"
  return config;
}

// Needs a path with a slash, which each path from HiveFileName has.
std::string FolderOf(const std::string& file) { return file.substr(0, file.rfind('/')); }

// The machine-wide hive's folders, made where missing readable by everyone
// (0755 whatever the umask); only a user who may write there gets past this.
void EnsureSharedDir(const std::string& path) {
  // Tries each prefix in turn: "/var/lib/x" gives "/var", "/var/lib" and "/var/lib/x". Starting at
  // 1 skips the leading slash.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), 0755) == 0) {
      ::chmod(part.c_str(), 0755);
    } else if (errno != EEXIST) {
      FailWrite("cannot create the key store folder " + part);
    }
  }
  if (::access(path.c_str(), W_OK) != 0) FailWrite("cannot write the key store folder " + path);
}

Node Load(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A hive that was never written reads as an empty tree; any other failure to open is an error,
    // so it cannot pass for an empty hive and be overwritten.
    if (errno == ENOENT) return Node{};
    Fail("cannot read the key store " + file + ": " + ErrnoText());
  }
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      Fail("cannot read the key store " + file + ": " + ErrnoText());
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  try {
    // An empty file is no valid JSON and so counts as damaged, not as an empty hive.
    return NodeFromJson(Json::parse(text), "");
  } catch (const std::exception& e) {
    Fail("the key store " + file + " is damaged (" + e.what() + ")");
  }
}

void Save(const std::string& file, const Node& root, bool shared) {
  // Built before the temporary file is made, so an exception while serialising leaves nothing
  // behind.
  std::string text = NodeToJson(root).dump(1, '\t') + "\n";
  // Placed beside the hive file because rename replaces a file in one step only within one file
  // system. Readers see the old content or the new, not a mixture.
  std::string tmp = file + ".XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) FailWrite("cannot write the key store " + file);
  ::fchmod(fd, shared ? 0644 : 0600);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    done += static_cast<size_t>(n);
  }
  // Synced before the rename, so that the hive's name is not given to data still waiting to be
  // written.
  bool ok = done == text.size() && ::fsync(fd) == 0;
  // close comes first in the expression so that it runs even when ok is already false.
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
    // unlink may change errno, which FailWrite reads for its text and its choice of exception.
    const int error = errno;
    ::unlink(tmp.c_str());
    errno = error;
    FailWrite("cannot write the key store " + file);
  }
}

// Holds an flock on the hive's lock file (the hive file itself is replaced
// on every write, so it cannot carry the lock).
class HiveLock {
 public:
  HiveLock(const std::string& file, bool exclusive, bool shared) {
    if (exclusive && shared)
      EnsureSharedDir(FolderOf(file));
    else if (exclusive)
      EnsurePrivateDir(FolderOf(file));
    std::string name = file + ".lock";
    // A reader does not create the lock file, so reading needs no write access to the folder.
    fd_ = ::open(name.c_str(), (exclusive ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC, shared ? 0644 : 0600);
    if (fd_ < 0) {
      if (!exclusive && errno == ENOENT) return;  // nothing written yet: nothing to guard
      if (exclusive) FailWrite("cannot lock the key store " + file);
      Fail("cannot lock the key store " + file + ": " + ErrnoText());
    }
    if (exclusive && shared) ::fchmod(fd_, 0644);  // readers of every user take the shared lock
    // The lock belongs to this open descriptor, so two threads of one process exclude each other
    // just as two processes do. Closing the descriptor releases it.
    while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
      if (errno == EINTR) continue;
      ::close(fd_);
      // The destructor does not run for a constructor that throws, so the descriptor is closed by
      // hand before this.
      Fail("cannot lock the key store " + file + ": " + ErrnoText());
    }
  }
  ~HiveLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;

 private:
  int fd_ = -1;
};

template <typename Fn>
auto Read(const std::string& file, bool shared, Fn fn) {
  // The tree dies on return, so fn must hand back copies and no pointer into it.
  HiveLock lock(file, false, shared);
  Node root = Load(file);
  return fn(root);
}

// Fn answers whether it changed the tree; only then is the file replaced.
template <typename Fn>
bool Modify(const std::string& file, bool shared, Fn fn) {
  // Taken before the load, so that no other writer's change falls between reading and saving. Even
  // a call that changes nothing needs the right to write here. Fn must not use the same hive
  // again: its second lock would wait for this one without end.
  HiveLock lock(file, true, shared);
  Node root = Load(file);
  bool changed = fn(root);
  if (changed) Save(file, root, shared);
  return changed;
}

}  // namespace

ThxKeyValue ThxKeyValue::FromString(std::string text) {
  ThxKeyValue v;
  v.Type = ThxKeyValueType::String;
  v.Text = std::move(text);
  return v;
}

ThxKeyValue ThxKeyValue::FromInteger(int32_t value) {
  ThxKeyValue v;
  v.Type = ThxKeyValueType::Integer;
  v.Number = value;
  return v;
}

ThxKeyValue ThxKeyValue::FromInt64(int64_t value) {
  ThxKeyValue v;
  v.Type = ThxKeyValueType::Int64;
  v.Number = value;
  return v;
}

ThxKeyValue ThxKeyValue::FromBinary(std::vector<uint8_t> bytes) {
  ThxKeyValue v;
  v.Type = ThxKeyValueType::Binary;
  v.Bytes = std::move(bytes);
  return v;
}

ThxKeyStore::ThxKeyStore(ThxKeyHive hive) : file_name_(HiveFileName(hive)), shared_(IsSharedHive(hive)) {}

std::string ThxKeyStore::HiveFileName(ThxKeyHive hive) {
  const char* name = hive == ThxKeyHive::CurrentUser    ? "HKEY_CURRENT_USER"
                     : hive == ThxKeyHive::LocalMachine ? "HKEY_LOCAL_MACHINE"
                                                        : "HKEY_CLASSES_ROOT";
  // The common folder always has a value (it falls back to /var/lib).
  const std::string folder = IsSharedHive(hive) ? KnownFolderPath(KnownFolder::MachineAppData) : ConfigDir() + "/";
  return folder + "zevarinthal/registry/" + name + ".json";
}

bool ThxKeyStore::KeyExists(const std::string& key) const {
  // An empty key names the root, which exists even before the hive file does.
  return Read(file_name_, shared_, [&](Node& root) { return Find(root, key, false) != nullptr; });
}

void ThxKeyStore::CreateKey(const std::string& key) {
  Modify(file_name_, shared_, [&](Node& root) {
    // Missing parents are made along with the key; an existing key reports no change, and the file
    // is left alone.
    if (Find(root, key, false)) return false;
    Find(root, key, true);
    return true;
  });
}

bool ThxKeyStore::DeleteKey(const std::string& key) {
  std::vector<std::string> parts = SplitKey(key);
  // The root itself cannot be deleted.
  if (parts.empty()) return false;
  std::string leaf = parts.back();
  parts.pop_back();
  std::string parent;
  // For "Software\App\Ui" the leaf is "Ui" and the parent "Software\App\"; SplitKey ignores the
  // trailing backslash. A single-part key leaves an empty parent, the root.
  for (const auto& p : parts) parent += p + "\\";
  return Modify(file_name_, shared_, [&](Node& root) {
    Node* node = Find(root, parent, false);
    if (!node) return false;
    for (auto it = node->keys.begin(); it != node->keys.end(); ++it) {
      if (SameName(it->name, leaf)) {
        // Takes the key's values and its whole sub-tree with it.
        node->keys.erase(it);
        return true;
      }
    }
    return false;
  });
}

std::optional<ThxKeyValue> ThxKeyStore::ReadValue(const std::string& key, const std::string& name) const {
  return Read(file_name_, shared_, [&](Node& root) -> std::optional<ThxKeyValue> {
    Node* node = Find(root, key, false);
    if (!node) return std::nullopt;
    // Returns a copy, as the tree goes when Read ends. A missing key and a missing value give the
    // same empty answer.
    if (ThxKeyValue* v = FindValue(*node, name)) return *v;
    return std::nullopt;
  });
}

void ThxKeyStore::WriteValue(const std::string& key, const std::string& name, const ThxKeyValue& value) {
  // Checked before saving because ValueFromJson refuses such a number, and the whole hive would
  // then fail to load.
  if (value.Type == ThxKeyValueType::Integer && (value.Number < INT32_MIN || value.Number > INT32_MAX))
    Fail("integer value \"" + name + "\" out of range");
  Modify(file_name_, shared_, [&](Node& root) {
    Node* node = Find(root, key, true);
    if (ThxKeyValue* v = FindValue(*node, name)) {
      // Writing an equal value skips the file replacement. A key newly made by Find holds no
      // values, so its creation is still saved through the other branch.
      if (*v == value) return false;
      *v = value;
    } else {
      node->values.emplace_back(name, value);
    }
    return true;
  });
}

bool ThxKeyStore::DeleteValue(const std::string& key, const std::string& name) {
  return Modify(file_name_, shared_, [&](Node& root) {
    Node* node = Find(root, key, false);
    if (!node) return false;
    for (auto it = node->values.begin(); it != node->values.end(); ++it) {
      if (SameName(it->first, name)) {
        // The key stays, even when this was its last value.
        node->values.erase(it);
        return true;
      }
    }
    return false;
  });
}

std::vector<std::string> ThxKeyStore::ValueNames(const std::string& key) const {
  return Read(file_name_, shared_, [&](Node& root) {
    std::vector<std::string> names;
    // A missing key gives an empty list, the same as a key without values.
    if (Node* node = Find(root, key, false))
      for (const auto& v : node->values) names.push_back(v.first);
    return names;
  });
}

std::vector<std::string> ThxKeyStore::SubKeyNames(const std::string& key) const {
  return Read(file_name_, shared_, [&](Node& root) {
    std::vector<std::string> names;
    // Lists direct children only, in stored order and with their stored spelling.
    if (Node* node = Find(root, key, false))
      for (const auto& k : node->keys) names.push_back(k.name);
    return names;
  });
}

}  // namespace zv::platform
