// Registry access with an open key over the platform's key store, and the
// reads with defaults the callers use. Values keep their registry types:
// integers (32-bit), texts (plain or expandable), 64-bit integers and binary
// data; Booleans are integers, currency values are 8 bytes of binary data
// (the amount times 10000 as a little-endian 64-bit integer).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HX.SysUtils.h"
#include "Platform.KeyStore.h"

namespace zv {

class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

using platform::ThxKeyHive;
inline constexpr ThxKeyHive HKEY_CURRENT_USER = ThxKeyHive::CurrentUser;
inline constexpr ThxKeyHive HKEY_LOCAL_MACHINE = ThxKeyHive::LocalMachine;
inline constexpr ThxKeyHive HKEY_CLASSES_ROOT = ThxKeyHive::ClassesRoot;

// A currency amount: fixed point with four decimals (amount × 10000).
using Currency = int64_t;

class ThxRegistry {
 public:
  explicit ThxRegistry(ThxKeyHive root = HKEY_CURRENT_USER);

  ThxKeyHive RootKey() const { return root_; }
  void SetRootKey(ThxKeyHive root);  // closes the open key

  // A key beginning with "\" is taken from the hive's root, any other below
  // the open key. OpenKey fails (false) for a missing key unless CanCreate.
  bool OpenKey(const std::u16string& key, bool can_create);
  bool OpenKeyReadOnly(const std::u16string& key);
  void CloseKey();  // back to the hive's root
  const std::u16string& CurrentPath() const { return path_; }

  bool KeyExists(const std::u16string& key) const;
  bool DeleteKey(const std::u16string& key);
  bool ValueExists(const std::u16string& name) const;
  bool DeleteValue(const std::u16string& name);
  std::vector<std::u16string> GetValueNames() const;
  std::vector<std::u16string> GetKeyNames() const;

  // Without a default a missing value raises "Failed to get data for '<name>'";
  // with one, a missing value answers the default. A value of another type
  // raises "Invalid data type for '<name>'" in both forms.
  bool ReadBool(const std::u16string& name) const;
  int32_t ReadInteger(const std::u16string& name) const;
  std::u16string ReadString(const std::u16string& name) const;
  Currency ReadCurrency(const std::u16string& name) const;
  bool ReadBool(const std::u16string& name, bool default_value) const;
  int32_t ReadInteger(const std::u16string& name, int32_t default_value) const;
  std::u16string ReadString(const std::u16string& name, const std::u16string& default_value) const;
  Currency ReadCurrency(const std::u16string& name, Currency default_value) const;

  // Writes into the open key; a key opened read-only, or one the user has no
  // right to write (the local machine's as a normal user), raises
  // "Failed to set data for '<name>'". Without that right OpenKey does not
  // create a missing key (false) and the deletes answer false.
  void WriteBool(const std::u16string& name, bool value);
  void WriteInteger(const std::u16string& name, int32_t value);
  void WriteString(const std::u16string& name, const std::u16string& value);
  void WriteExpandString(const std::u16string& name, const std::u16string& value);
  void WriteCurrency(const std::u16string& name, Currency value);

 private:
  std::string Resolve(const std::u16string& key) const;
  std::optional<platform::ThxKeyValue> Get(const std::u16string& name) const;
  platform::ThxKeyValue Need(const std::u16string& name) const;
  void Put(const std::u16string& name, const platform::ThxKeyValue& value);

  ThxKeyHive root_;
  platform::ThxKeyStore store_;
  std::u16string path_;  // the open key, "" for the root
  bool read_only_ = false;
};

}  // namespace zv
