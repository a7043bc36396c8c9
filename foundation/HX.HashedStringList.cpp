/*
 * Keeps a list of UTF-16 lines and finds a line's index through a chained hash table instead of a
 * scan. Edits to the lines just mark the hash as stale; the next IndexOf rebuilds it from all the
 * lines, so a run of edits costs one rebuild. Lines are stored as given, and only the keys used
 * for hashing and sorting are upper-cased.
 */
#include "HX.HashedStringList.h"

#include <unicode/ustring.h>

#include <algorithm>

#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

ThxStringHash::ThxStringHash(uint32_t bucket_count) : Buckets(std::max<uint32_t>(bucket_count, 1)) {}

ThxStringHash::~ThxStringHash() { Clear(); }

uint32_t ThxStringHash::HashOf(std::u16string_view key) const {
  uint32_t h = 0;
  // Both Bucket and ValueOf reduce this hash by the bucket count, so an override must give equal
  // keys equal results. For "AB": 65 after the first unit, then 65 * 4 = 260, and 260 xor 66 =
  // 326.
  for (char16_t c : key) h = ((h << 2) | (h >> 30)) ^ c;
  return h;
}

std::unique_ptr<ThxStringHash::Item>& ThxStringHash::Bucket(std::u16string_view key) {
  return Buckets[HashOf(key) % Buckets.size()];
}

void ThxStringHash::Add(const std::u16string& key, int32_t value) {
  std::unique_ptr<Item>& head = Bucket(key);
  // The old chain moves into the new item before head is overwritten, so no item is lost.
  head = std::unique_ptr<Item>(new Item{key, value, std::move(head)});
}

void ThxStringHash::Remove(const std::u16string& key) {
  for (std::unique_ptr<Item>* link = &Bucket(key); *link; link = &(*link)->Next) {
    if ((*link)->Key == key) {
      *link = std::move((*link)->Next);
      return;
    }
  }
}

void ThxStringHash::Clear() {
  // Unlinked one by one: a long chain of duplicates must not recurse.
  for (auto& head : Buckets)
    while (head) head = std::move(head->Next);
}

int32_t ThxStringHash::ValueOf(const std::u16string& key) const {
  for (const Item* item = Buckets[HashOf(key) % Buckets.size()].get(); item; item = item->Next.get())
    if (item->Key == key) return item->Value;
  return -1;
}

std::u16string LocaleUpperCase(std::u16string_view text) {
  if (text.empty()) return {};
  std::u16string out(text.size() + 8, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Reset for each attempt, since ICU functions do nothing when handed a failure code.
    UErrorCode err = U_ZERO_ERROR;
    // nullptr is ICU's default locale (the user's); "" would be the root.
    int32_t n = u_strToUpper(out.data(), static_cast<int32_t>(out.size()), text.data(),
                             static_cast<int32_t>(text.size()), nullptr, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow n is the full length needed, so the second attempt fits; upper case can be
      // longer than its source, as with "ß" to "SS".
      out.assign(static_cast<size_t>(n), u'\0');
      continue;
    }
    if (U_FAILURE(err)) return std::u16string(text);
    out.resize(static_cast<size_t>(n));
    return out;
  }
  return std::u16string(text);
}

void ThxHashedStringList::CheckIndex(int index, bool allow_end) const {
  if (index < 0 || index > Count() || (index == Count() && !allow_end))
    throw EListError(Format("List index out of bounds (%d)", index));
}

const std::u16string& ThxHashedStringList::operator[](int index) const {
  CheckIndex(index, false);
  return lines_[index];
}

void ThxHashedStringList::Put(int index, const std::u16string& text) {
  CheckIndex(index, false);
  lines_[index] = text;
  Changed();
}

int ThxHashedStringList::Add(const std::u16string& text) {
  lines_.push_back(text);
  Changed();
  return Count() - 1;
}

void ThxHashedStringList::Insert(int index, const std::u16string& text) {
  CheckIndex(index, true);
  lines_.insert(lines_.begin() + index, text);
  Changed();
}

void ThxHashedStringList::Delete(int index) {
  CheckIndex(index, false);
  lines_.erase(lines_.begin() + index);
  Changed();
}

void ThxHashedStringList::Clear() {
  lines_.clear();
  Changed();
}

void ThxHashedStringList::Assign(const std::vector<std::u16string>& lines) {
  lines_ = lines;
  Changed();
}

void ThxHashedStringList::Sort() {
  // Stable, so lines whose keys are equal, such as "a" and "A" without case sensitivity, keep
  // their order.
  std::stable_sort(lines_.begin(), lines_.end(),
                   [this](const std::u16string& a, const std::u16string& b) { return Key(a) < Key(b); });
  Changed();
}

void ThxHashedStringList::SetCaseSensitive(bool value) {
  if (value == case_sensitive_) return;
  case_sensitive_ = value;
  Changed();
}

std::u16string ThxHashedStringList::Key(const std::u16string& text) const {
  return case_sensitive_ ? text : LocaleUpperCase(text);
}

int ThxHashedStringList::IndexOf(const std::u16string& text) const {
  if (!hash_valid_ || !hash_) {
    auto hash = std::make_unique<ThxStringHash>(std::max(1, Count() / 4));
    // Indexes go in ascending and Add puts each at the front of its chain, so the last of several
    // equal lines is found first.
    for (int i = 0; i < Count(); ++i) hash->Add(Key(lines_[i]), i);
    hash_ = std::move(hash);
    hash_valid_ = true;
  }
  return hash_->ValueOf(Key(text));
}

}  // namespace zv
