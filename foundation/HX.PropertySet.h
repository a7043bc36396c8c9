// Property sets: dictionaries of named typed values whose nested sets are
// sections, stored as UTF-8 INI files. The carrier of settings and of slide
// and element properties. A set has no lock: one thread uses it at a time.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "HX.Field.h"

namespace zv {

class ThxPropertySet;

class ThxPropertyValue : public ThxBaseField {
 public:
  ThxPropertyValue() = default;
  explicit ThxPropertyValue(ThxFieldType type) : ThxBaseField(type) {}
  ~ThxPropertyValue() override;
  ThxPropertyValue(const ThxPropertyValue&) = delete;
  ThxPropertyValue& operator=(const ThxPropertyValue&) = delete;

  bool GetData(void* dest) const override;
  bool SetData(const void* source) override;

  ThxPropertySet* Owner() const { return FOwner; }
  void SetOwner(ThxPropertySet* owner) { FOwner = owner; }
  // The nested set of a dtPropSet value, made on first use; nullptr otherwise.
  ThxPropertySet* GetPropSet();
  // Copies type, null flag and value (deep for nested sets and objects).
  void Assign(const ThxPropertyValue& other);

 private:
  void FreeObject();
  ThxPropertySet* FOwner = nullptr;
  bool FNull = true;
  int64_t FInt = 0;  // dtInt, dtInt64, dtDateTime, dtBoolean, dtByte
  double FDouble = 0;
  std::string FText;  // dtStr, dtRTF (UTF-8)
  void* FObject = nullptr;
};

class ThxPropertySet : public ThxObject {
 public:
  using Dictionary = std::unordered_map<std::u16string, std::unique_ptr<ThxPropertyValue>>;
  using SetEvent = std::function<void(ThxPropertySet& set)>;
  using DefValEvent = std::function<void(ThxPropertySet& set, ThxPropertyValue& value, ThxVariant& result)>;

  ThxPropertySet() = default;
  explicit ThxPropertySet(bool ordered) : FOrdered(ordered) {}
  ~ThxPropertySet() override = default;
  ThxPropertySet(const ThxPropertySet&) = delete;
  ThxPropertySet& operator=(const ThxPropertySet&) = delete;

  const Dictionary& Values() const { return FDictionary; }
  bool IsOrderedList() const { return FOrdered; }
  const std::vector<std::u16string>& OrderedList() const { return FOrderedList; }

  // Takes ownership; replaces (and frees) a value already under the name.
  ThxPropertyValue* SetField(const std::u16string& name, std::unique_ptr<ThxPropertyValue> value);
  ThxPropertyValue* Field(const std::u16string& name) const;
  ThxPropertyValue* Field(const std::u16string& section, const std::u16string& name) const;
  ThxPropertyValue* Field(const std::u16string& name, bool create, ThxFieldType type);
  ThxPropertyValue* Field(const std::u16string& section, const std::u16string& name, ThxFieldType type,
                          bool create);
  bool Contains(const std::u16string& name) const;
  bool Contains(const std::u16string& section, const std::u16string& name) const;
  void Remove(const std::u16string& name);
  void Remove(const std::u16string& section, const std::u16string& name);
  void RemoveRecursive(const std::u16string& name);
  void Clear();

  void Assign(const ThxPropertySet* other);
  void Merge(const ThxPropertySet& other, bool can_override);
  void AssignSection(const ThxPropertySet& other, const std::u16string& section);
  void AssignPropertySetToSection(const ThxPropertySet& other, const std::u16string& section);

  ThxVariant GetPropertyValue(const std::u16string& section, const std::u16string& name,
                              const ThxVariant& default_value) const;
  ThxVariant GetPropertyValue(const std::u16string& name, const ThxVariant& default_value) const;
  bool SetPropertyValue(const std::u16string& name, ThxFieldType type, const ThxVariant& value);

  // The INI file: UTF-8 with BOM, CR LF, "[name]" sections, top-level values
  // in the section "[]". Numbers and date-times are written in an invariant
  // form and read tolerantly, so a file survives a change of locale.
  void ReadFile(const std::string& file_name);
  void WriteFile(const std::string& file_name);
  void WriteFileSection(const std::string& file_name, const std::u16string& section);
  bool IsUpToDate() const;

  SetEvent OnPropSetRead;
  SetEvent OnPropSetWrite;
  DefValEvent OnPropSetDefVal;

 private:
  void RememberFile(const std::string& file_name);
  void NoteInserted(const std::u16string& name);
  void NoteRemoved(const std::u16string& name);

  Dictionary FDictionary;
  bool FOrdered = false;
  std::vector<std::u16string> FOrderedList;
  std::string FFileName;
  int64_t FFileDosTime = 0;
  ino_t FFileInode = 0;
};

// The INI text of a value, and reading one back into a value (unparseable
// text leaves the value unchanged). Other subsystems store single values
// the same way.
bool PropertyValueToIniText(ThxPropertyValue& value, std::u16string& text);
void IniTextToPropertyValue(const std::u16string& text, ThxPropertyValue& value);

}  // namespace zv
