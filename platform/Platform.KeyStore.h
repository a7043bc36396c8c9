// The key store that plays the registry: one file per hive holding a tree of
// keys with typed named values. The current user's and the classes-root hive
// live in the user's config folder, private to the user. The local-machine
// hive is machine-wide: in the common application data folder, readable by
// every user and written only by an administrator (whoever may write its
// folder: root once installed); another user's write raises
// EKeyStoreAccessDenied and changes nothing. Every change reads the file, applies
// itself and replaces the file atomically, all under an exclusive lock, so
// processes sharing a hive never lose each other's writes. There is one view:
// the 32- and 64-bit registry views are the same keys here.
//
// Key paths use "\" between names; key and value names compare without
// regard to ASCII case, as the registry does; the empty value name is the
// key's default value. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zv::platform {

class EKeyStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A write the user has no right to (the machine-wide hive as a normal user).
class EKeyStoreAccessDenied : public EKeyStoreError {
 public:
  using EKeyStoreError::EKeyStoreError;
};

enum class ThxKeyHive { CurrentUser, LocalMachine, ClassesRoot };

enum class ThxKeyValueType { String, ExpandString, Integer, Int64, Binary };

struct ThxKeyValue {
  ThxKeyValueType Type = ThxKeyValueType::String;
  std::string Text;            // String, ExpandString
  int64_t Number = 0;          // Integer (32-bit range), Int64
  std::vector<uint8_t> Bytes;  // Binary

  static ThxKeyValue FromString(std::string text);
  static ThxKeyValue FromInteger(int32_t value);
  static ThxKeyValue FromInt64(int64_t value);
  static ThxKeyValue FromBinary(std::vector<uint8_t> bytes);
  bool operator==(const ThxKeyValue&) const = default;
};

class ThxKeyStore {
 public:
  explicit ThxKeyStore(ThxKeyHive hive);

  // "<folder>/zevarinthal/registry/<HIVE NAME>.json". The folder is the
  // config folder ($XDG_CONFIG_HOME, else ~/.config), made private (0700) on
  // first write with hive files 0600; for the local machine it is the common
  // application data folder ($ZV_COMMON_APPDATA, else /var/lib), with the
  // registry folder 0755 and hive files 0644.
  static std::string HiveFileName(ThxKeyHive hive);
  // True for the machine-wide hive.
  static bool IsSharedHive(ThxKeyHive hive) { return hive == ThxKeyHive::LocalMachine; }
  const std::string& FileName() const { return file_name_; }

  bool KeyExists(const std::string& key) const;
  // Creates the key and its missing parents.
  void CreateKey(const std::string& key);
  // Removes the key with everything below it; false when it did not exist.
  // The hive's root itself cannot be removed.
  bool DeleteKey(const std::string& key);

  std::optional<ThxKeyValue> ReadValue(const std::string& key, const std::string& name) const;
  // Creates the key when needed.
  void WriteValue(const std::string& key, const std::string& name, const ThxKeyValue& value);
  bool DeleteValue(const std::string& key, const std::string& name);

  // Names in the order they were first written; empty for a missing key.
  std::vector<std::string> ValueNames(const std::string& key) const;
  std::vector<std::string> SubKeyNames(const std::string& key) const;

  // Failures of the file (unreadable, damaged, not writable) raise
  // EKeyStoreError (EKeyStoreAccessDenied when the user may not write it);
  // a damaged hive is never overwritten.

 private:
  std::string file_name_;
  bool shared_ = false;
};

}  // namespace zv::platform
