// A string list with a hashed IndexOf: the hash of lines to indexes is made
// on the first lookup after a change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class ThxStringHash {
 public:
  explicit ThxStringHash(uint32_t bucket_count = 256);
  virtual ~ThxStringHash();
  ThxStringHash(const ThxStringHash&) = delete;
  ThxStringHash& operator=(const ThxStringHash&) = delete;

  // Puts a new item at the front of the key's chain (duplicates allowed).
  void Add(const std::u16string& key, int32_t value);
  // Unlinks the first item of the key's chain whose key is equal.
  void Remove(const std::u16string& key);
  void Clear();
  // The value of the first item whose key is equal (case-sensitive); -1 when none.
  int32_t ValueOf(const std::u16string& key) const;
  // h = (h rotated left by 2) xor code unit, over the UTF-16 code units.
  virtual uint32_t HashOf(std::u16string_view key) const;

 private:
  struct Item {
    std::u16string Key;
    int32_t Value;
    std::unique_ptr<Item> Next;
  };
  std::unique_ptr<Item>& Bucket(std::u16string_view key);
  std::vector<std::unique_ptr<Item>> Buckets;
};

class ThxHashedStringList {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  // Index errors raise EListError "List index out of bounds (<index>)".
  const std::u16string& operator[](int index) const;
  void Put(int index, const std::u16string& text);
  int Add(const std::u16string& text);
  void Insert(int index, const std::u16string& text);
  void Delete(int index);
  void Clear();
  void Assign(const std::vector<std::u16string>& lines);
  // Ordinal order of the code units (of the upper-cased lines unless case-sensitive).
  void Sort();
  const std::vector<std::u16string>& Lines() const { return lines_; }

  bool CaseSensitive() const { return case_sensitive_; }
  void SetCaseSensitive(bool value);

  // The index of a line equal to Text (upper-cased by the user's locale
  // unless case-sensitive); of several equal lines, the last one; -1 when none.
  int IndexOf(const std::u16string& text) const;

 private:
  void Changed() { hash_valid_ = false; }
  std::u16string Key(const std::u16string& text) const;
  void CheckIndex(int index, bool allow_end) const;

  std::vector<std::u16string> lines_;
  bool case_sensitive_ = false;
  mutable std::unique_ptr<ThxStringHash> hash_;
  mutable bool hash_valid_ = false;
};

// Upper case by the rules of the user's locale (ICU's default locale).
std::u16string LocaleUpperCase(std::u16string_view text);

}  // namespace zv
