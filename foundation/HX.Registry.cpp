#include "HX.Registry.h"

namespace zv {
namespace {

using platform::ThxKeyValue;
using platform::ThxKeyValueType;

[[noreturn]] void GetFailed(const std::u16string& name) {
  throw ERegistryException(u"Failed to get data for '" + name + u"'");
}
[[noreturn]] void InvalidType(const std::u16string& name) {
  throw ERegistryException(u"Invalid data type for '" + name + u"'");
}
[[noreturn]] void SetFailed(const std::u16string& name) {
  throw ERegistryException(u"Failed to set data for '" + name + u"'");
}

// The key store's own failures (an unreadable or damaged hive) keep their
// reason but reach the callers as registry errors.
template <typename Fn>
auto Guard(Fn fn) {
  try {
    return fn();
  } catch (const platform::EKeyStoreError& e) {
    throw ERegistryException(std::string(e.what()));
  }
}

// A change the user has no right to (the machine-wide hive as a normal user)
// answers false, as the registry's calls do without the rights.
template <typename Fn>
bool FalseWithoutRights(Fn fn) {
  try {
    return fn();
  } catch (const platform::EKeyStoreAccessDenied&) {
    return false;
  }
}

int32_t AsInteger(const std::u16string& name, const ThxKeyValue& v) {
  if (v.Type != ThxKeyValueType::Integer) InvalidType(name);
  return static_cast<int32_t>(v.Number);
}

std::u16string AsString(const std::u16string& name, const ThxKeyValue& v) {
  if (v.Type != ThxKeyValueType::String && v.Type != ThxKeyValueType::ExpandString) InvalidType(name);
  return Utf8ToUtf16(v.Text);
}

Currency AsCurrency(const std::u16string& name, const ThxKeyValue& v) {
  if (v.Type != ThxKeyValueType::Binary || v.Bytes.size() != 8) InvalidType(name);
  uint64_t n = 0;
  for (int i = 7; i >= 0; --i) n = (n << 8) | v.Bytes[i];
  return static_cast<Currency>(n);
}

// Joins key paths with single separators, dropping empty names.
std::u16string Join(const std::u16string& base, const std::u16string& key) {
  std::u16string out = base;
  std::u16string part;
  auto flush = [&] {
    if (part.empty()) return;
    if (!out.empty()) out += u'\\';
    out += part;
    part.clear();
  };
  for (char16_t c : key) {
    if (c == u'\\')
      flush();
    else
      part += c;
  }
  flush();
  return out;
}

}  // namespace

ThxRegistry::ThxRegistry(ThxKeyHive root) : root_(root), store_(root) {}

void ThxRegistry::SetRootKey(ThxKeyHive root) {
  CloseKey();
  root_ = root;
  store_ = platform::ThxKeyStore(root);
}

std::string ThxRegistry::Resolve(const std::u16string& key) const {
  bool absolute = !key.empty() && key[0] == u'\\';
  return Utf16ToUtf8(Join(absolute ? u"" : path_, key));
}

bool ThxRegistry::OpenKey(const std::u16string& key, bool can_create) {
  const std::string full = Resolve(key);
  return Guard([&] {
    if (!store_.KeyExists(full)) {
      if (!can_create) return false;
      if (!FalseWithoutRights([&] {
            store_.CreateKey(full);
            return true;
          }))
        return false;
    }
    path_ = Utf8ToUtf16(full);
    read_only_ = false;
    return true;
  });
}

bool ThxRegistry::OpenKeyReadOnly(const std::u16string& key) {
  const std::string full = Resolve(key);
  return Guard([&] {
    if (!store_.KeyExists(full)) return false;
    path_ = Utf8ToUtf16(full);
    read_only_ = true;
    return true;
  });
}

void ThxRegistry::CloseKey() {
  path_.clear();
  read_only_ = false;
}

bool ThxRegistry::KeyExists(const std::u16string& key) const {
  return Guard([&] { return store_.KeyExists(Resolve(key)); });
}

bool ThxRegistry::DeleteKey(const std::u16string& key) {
  return Guard([&] { return FalseWithoutRights([&] { return store_.DeleteKey(Resolve(key)); }); });
}

bool ThxRegistry::ValueExists(const std::u16string& name) const { return Get(name).has_value(); }

bool ThxRegistry::DeleteValue(const std::u16string& name) {
  if (read_only_) return false;
  return Guard(
      [&] { return FalseWithoutRights([&] { return store_.DeleteValue(Utf16ToUtf8(path_), Utf16ToUtf8(name)); }); });
}

std::vector<std::u16string> ThxRegistry::GetValueNames() const {
  std::vector<std::u16string> names;
  for (const auto& n : Guard([&] { return store_.ValueNames(Utf16ToUtf8(path_)); })) names.push_back(Utf8ToUtf16(n));
  return names;
}

std::vector<std::u16string> ThxRegistry::GetKeyNames() const {
  std::vector<std::u16string> names;
  for (const auto& n : Guard([&] { return store_.SubKeyNames(Utf16ToUtf8(path_)); })) names.push_back(Utf8ToUtf16(n));
  return names;
}

std::optional<ThxKeyValue> ThxRegistry::Get(const std::u16string& name) const {
  return Guard([&] { return store_.ReadValue(Utf16ToUtf8(path_), Utf16ToUtf8(name)); });
}

ThxKeyValue ThxRegistry::Need(const std::u16string& name) const {
  auto v = Get(name);
  if (!v) GetFailed(name);
  return *v;
}

void ThxRegistry::Put(const std::u16string& name, const ThxKeyValue& value) {
  if (read_only_) SetFailed(name);
  // Without the right to write (the machine-wide hive as a normal user) the
  // write fails as a read-only key's does.
  Guard([&] {
    if (!FalseWithoutRights([&] {
          store_.WriteValue(Utf16ToUtf8(path_), Utf16ToUtf8(name), value);
          return true;
        }))
      SetFailed(name);
    return 0;
  });
}

bool ThxRegistry::ReadBool(const std::u16string& name) const { return ReadInteger(name) != 0; }
int32_t ThxRegistry::ReadInteger(const std::u16string& name) const { return AsInteger(name, Need(name)); }
std::u16string ThxRegistry::ReadString(const std::u16string& name) const { return AsString(name, Need(name)); }
Currency ThxRegistry::ReadCurrency(const std::u16string& name) const { return AsCurrency(name, Need(name)); }

bool ThxRegistry::ReadBool(const std::u16string& name, bool default_value) const {
  auto v = Get(name);
  return v ? AsInteger(name, *v) != 0 : default_value;
}

int32_t ThxRegistry::ReadInteger(const std::u16string& name, int32_t default_value) const {
  auto v = Get(name);
  return v ? AsInteger(name, *v) : default_value;
}

std::u16string ThxRegistry::ReadString(const std::u16string& name, const std::u16string& default_value) const {
  auto v = Get(name);
  return v ? AsString(name, *v) : default_value;
}

Currency ThxRegistry::ReadCurrency(const std::u16string& name, Currency default_value) const {
  auto v = Get(name);
  return v ? AsCurrency(name, *v) : default_value;
}

void ThxRegistry::WriteBool(const std::u16string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void ThxRegistry::WriteInteger(const std::u16string& name, int32_t value) {
  Put(name, ThxKeyValue::FromInteger(value));
}

void ThxRegistry::WriteString(const std::u16string& name, const std::u16string& value) {
  Put(name, ThxKeyValue::FromString(Utf16ToUtf8(value)));
}

void ThxRegistry::WriteExpandString(const std::u16string& name, const std::u16string& value) {
  ThxKeyValue v = ThxKeyValue::FromString(Utf16ToUtf8(value));
  v.Type = ThxKeyValueType::ExpandString;
  Put(name, v);
}

void ThxRegistry::WriteCurrency(const std::u16string& name, Currency value) {
  std::vector<uint8_t> bytes(8);
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
  Put(name, ThxKeyValue::FromBinary(std::move(bytes)));
}

}  // namespace zv
