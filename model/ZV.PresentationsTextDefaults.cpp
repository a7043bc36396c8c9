/*
 * Lets text styles with equal default properties share one property set. A set is hashed over a
 * fixed list of defining properties, and the hash table keeps weak references under that hash,
 * guarded by its lock. Registering a set may replace the caller's pointer with an equal set that
 * is already held. The items, one per text style, hold the strong references that keep the sets
 * alive, and they give them up through the table when replaced or destroyed.
 */
#include "ZV.PresentationsTextDefaults.h"

#include <array>

#include "HX.Hash.h"

namespace zv {
namespace {

// Only these properties decide hash and equality. Sets that differ in some other property are
// merged into one, so whatever must keep two sets apart has to be listed here.
const std::array<TTextDefaultProperty, kTextDefaultPropertyCount> kDefiningProperties = {{
    {u"Font_Name", dtStr},          {u"Font_Size", dtNumeric},        {u"Font_Color", dtInt},
    {u"Font_Opacity", dtByte},      {u"Font_Bold", dtBoolean},        {u"Font_Italic", dtBoolean},
    {u"Font_StrikeThrough", dtBoolean}, {u"Font_Underline", dtBoolean}, {u"Font_Superscript", dtBoolean},
    {u"Font_Subscript", dtBoolean}, {u"Text_Alignment", dtByte},      {u"Outline_Enabled", dtBoolean},
    {u"Outline_Color", dtInt},      {u"Outline_Size", dtNumeric},     {u"Outline_Join", dtByte},
    {u"Outline_Position", dtByte},  {u"Outline_Opacity", dtByte},     {u"Shadow_Enabled", dtBoolean},
    {u"Shadow_Color", dtInt},       {u"Shadow_Angle", dtInt},         {u"Shadow_Offset", dtNumeric},
    {u"Shadow_Blur", dtNumeric},    {u"Shadow_Opacity", dtByte},      {u"Text_Alignment", dtByte},
    {u"Indent_Level", dtInt},       {u"Bullet_Type", dtByte},         {u"Bullet_Text", dtStr},
    {u"Left_Margin", dtNumeric},    {u"Right_Margin", dtNumeric},     {u"Top_Margin", dtNumeric},
    {u"Bottom_Margin", dtNumeric},
}};

}  // namespace

const TTextDefaultProperty& TextDefaultProperty(int Index) { return kDefiningProperties.at(size_t(Index)); }

// Walks the same list as DefiningValuesEqual, so equal sets get equal hashes. The result is a
// snapshot: a value changed later shows in FHash only when this runs again.
void ThxTextDefaultPropertySet::BuildHash() {
  uint32_t hash = FNV1aInit();
  for (const TTextDefaultProperty& p : kDefiningProperties) FNV1aVariant(GetPropertyValue(p.Name, ThxVariant()), hash);
  FHash = hash;
}

bool ThxTextDefaultPropertySet::DefiningValuesEqual(const ThxTextDefaultPropertySet& Other) const {
  for (const TTextDefaultProperty& p : kDefiningProperties) {
    const ThxVariant mine = GetPropertyValue(p.Name, ThxVariant());
    const ThxVariant theirs = Other.GetPropertyValue(p.Name, ThxVariant());
    // A property missing on both sides counts as equal, one missing on a single side as different.
    if (mine.IsEmpty() != theirs.IsEmpty() || !(mine.IsEmpty() || mine == theirs)) return false;
  }
  return true;
}

// The caller must hold FLock. Only entries under this hash are pruned; dead ones elsewhere wait
// until their own hash comes up, which is why Count skips them.
void ThxTextDefaultHashTable::DropExpired(uint32_t Hash) {
  auto [first, last] = FTable.equal_range(Hash);
  while (first != last) first = first->second.expired() ? FTable.erase(first) : std::next(first);
}

void ThxTextDefaultHashTable::SetPropSet(ThxTextDefaultPropertySetPtr& PropertySet) {
  if (!PropertySet) return;
  std::lock_guard guard(FLock);
  const uint32_t hash = PropertySet->Hash();
  DropExpired(hash);
  auto [first, last] = FTable.equal_range(hash);
  for (; first != last; ++first) {
    // The strong pointer keeps the set alive during the comparison. It can be null even after the
    // pruning, because owners release their sets without the lock.
    ThxTextDefaultPropertySetPtr held = first->second.lock();
    // The same set is already registered, and a second entry would count it twice.
    if (held == PropertySet) return;
    // Different values can share a hash, so the values themselves decide.
    if (held && held->DefiningValuesEqual(*PropertySet)) {
      PropertySet = std::move(held);
      return;
    }
  }
  FTable.emplace(hash, PropertySet);
}

void ThxTextDefaultHashTable::ClearPropSet(ThxTextDefaultPropertySetPtr& PropertySet) {
  if (!PropertySet) return;
  // Must be read before the reset, which may free the set.
  const uint32_t hash = PropertySet->Hash();
  // The set may be freed here, outside the lock; the table's reference is
  // weak, so freeing needs nothing from the table.
  PropertySet.reset();
  std::lock_guard guard(FLock);
  DropExpired(hash);
}

size_t ThxTextDefaultHashTable::Count() {
  std::lock_guard guard(FLock);
  size_t count = 0;
  for (const auto& entry : FTable) count += entry.second.expired() ? 0 : 1;
  return count;
}

ThxTextDefaultItem::~ThxTextDefaultItem() {
  // Reads the owner and its table, so both must outlive the item.
  if (FOwner->HashTable()) FOwner->HashTable()->ClearPropSet(PropertySet);
}

ThxTextDefaultPropertySetPtr ThxTextDefaultItems::CreatePropSet() {
  return std::make_shared<ThxTextDefaultPropertySet>();
}

int64_t ThxTextDefaultItems::GetRevision(int TextStyle) const {
  const auto it = FItems.find(TextStyle);
  // An unknown style gives 0, the same as a stored revision of 0.
  return it == FItems.end() ? 0 : it->second->Revision;
}

ThxTextDefaultPropertySetPtr ThxTextDefaultItems::GetPropSet(int TextStyle) const {
  const auto it = FItems.find(TextStyle);
  return it == FItems.end() ? nullptr : it->second->PropertySet;
}

void ThxTextDefaultItems::AddPropSet(ThxTextDefaultPropertySetPtr& PropertySet, int TextStyle, int64_t Revision) {
  std::unique_ptr<ThxTextDefaultItem>& item = FItems[TextStyle];
  if (!item) item = std::make_unique<ThxTextDefaultItem>(this);
  if (FHashTable) {
    // Releases the item's former set; on a new item there is none and the call does nothing.
    FHashTable->ClearPropSet(item->PropertySet);
    FHashTable->SetPropSet(PropertySet);
  }
  item->Revision = Revision;
  // Must follow SetPropSet, which may have redirected the pointer to a shared set; the caller's
  // pointer then leads to that set as well.
  item->PropertySet = PropertySet;
}

}  // namespace zv
