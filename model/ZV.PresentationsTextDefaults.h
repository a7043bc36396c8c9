// Shared text defaults: every text element keeps, per text template style,
// a property set of text defaults (font, colours, outline, shadow,
// alignment, list, margins). Equal sets are stored once: a set is hashed
// over its 31 defining properties and interned in a hash table that the
// show controller or the presentation owns; each element keeps a dictionary
// from style number to its set and the style revision it was built for.
//
// The table holds weak references only: a set lives as long as some
// element holds it, and the table forgets it when the last holder lets go.
// Sets whose hashes collide are compared value by value, so a collision
// keeps its own set. Each element's dictionary keeps the table alive, so no
// element ever reaches a freed table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "HX.Field.h"
#include "HX.PropertySet.h"

namespace zv {

struct TTextDefaultProperty {
  const char16_t* Name;
  ThxFieldType Type;
};
constexpr int kTextDefaultPropertyCount = 31;
// The defining properties in hashing order ("Text_Alignment" stands twice).
const TTextDefaultProperty& TextDefaultProperty(int Index);

class ThxTextDefaultPropertySet : public ThxPropertySet {
 public:
  // FNV-1a over the text of each defining property, in table order; an
  // absent or empty value adds the null marker.
  void BuildHash();
  uint32_t Hash() const { return FHash; }
  // The defining properties hold equal values in both sets.
  bool DefiningValuesEqual(const ThxTextDefaultPropertySet& Other) const;

 private:
  uint32_t FHash = 0;
};
using ThxTextDefaultPropertySetPtr = std::shared_ptr<ThxTextDefaultPropertySet>;

class ThxTextDefaultHashTable {
 public:
  // When the table holds a set equal to PropertySet (same hash and the same
  // defining values), PropertySet becomes that set; otherwise PropertySet
  // is entered. BuildHash must have run.
  void SetPropSet(ThxTextDefaultPropertySetPtr& PropertySet);
  // The caller lets PropertySet go (it becomes null); the table forgets the
  // set once no one holds it any more.
  void ClearPropSet(ThxTextDefaultPropertySetPtr& PropertySet);
  // The sets still held by someone.
  size_t Count();

 private:
  void DropExpired(uint32_t Hash);

  std::mutex FLock;
  std::unordered_multimap<uint32_t, std::weak_ptr<ThxTextDefaultPropertySet>> FTable;
};
using ThxTextDefaultHashTablePtr = std::shared_ptr<ThxTextDefaultHashTable>;

class ThxTextDefaultItems;

class ThxTextDefaultItem {
 public:
  explicit ThxTextDefaultItem(ThxTextDefaultItems* Owner) : FOwner(Owner) {}
  // Releases its set from the owner's table.
  ~ThxTextDefaultItem();
  ThxTextDefaultItem(const ThxTextDefaultItem&) = delete;
  ThxTextDefaultItem& operator=(const ThxTextDefaultItem&) = delete;

  ThxTextDefaultItems* Owner() const { return FOwner; }
  int64_t Revision = 0;
  ThxTextDefaultPropertySetPtr PropertySet;

 private:
  ThxTextDefaultItems* FOwner;
};

// One per text element, used under the model's lock.
class ThxTextDefaultItems {
 public:
  explicit ThxTextDefaultItems(ThxTextDefaultHashTablePtr HashTable) : FHashTable(std::move(HashTable)) {}

  static ThxTextDefaultPropertySetPtr CreatePropSet();
  // 0 when the style has no entry.
  int64_t GetRevision(int TextStyle) const;
  // Null when the style has no entry.
  ThxTextDefaultPropertySetPtr GetPropSet(int TextStyle) const;
  // The style's entry (made when missing) releases the set it held, interns
  // PropertySet (which may become an equal set already in the table) and
  // takes it with Revision.
  void AddPropSet(ThxTextDefaultPropertySetPtr& PropertySet, int TextStyle, int64_t Revision);
  const ThxTextDefaultHashTablePtr& HashTable() const { return FHashTable; }

 private:
  ThxTextDefaultHashTablePtr FHashTable;
  std::map<int, std::unique_ptr<ThxTextDefaultItem>> FItems;
};

}  // namespace zv
