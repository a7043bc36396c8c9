#include "HX.PropertySet.h"

#include <sys/stat.h>

#include <algorithm>

#include "HX.DateFormat.h"
#include "HX.IniFiles.h"
#include "HX.IntLists.h"
#include "HX.Streams.h"

namespace zv {
namespace {

std::u16string BytesToHex(const uint8_t* data, size_t size) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  std::u16string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 0x0F];
  }
  return out;
}

bool HexToBytes(const std::u16string& text, std::vector<uint8_t>& bytes) {
  auto nibble = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return true;
}

// A text the type cannot hold (out of the 32-bit range for dtInt) fails, so
// the value keeps its default.
bool TryIniInteger(const std::u16string& text, int64_t& value, ThxFieldType type = dtInt64) {
  ThxPropertyValue probe(type == dtInt ? dtInt : dtInt64);
  try {
    probe.SetAsString(text);  // decimal, "$" or "0x" hexadecimal
  } catch (const EConvertError&) {
    return false;
  }
  value = probe.AsInt64();
  return true;
}

// Numbers: "." first (what we write), then the system's settings, then ",".
bool TryIniFloat(const std::u16string& text, double& value) {
  return TryTextToFloat(text, value, InvariantFormatSettings()) ||
         TryTextToFloat(text, value, SystemFormatSettings()) || TryTextToFloat(text, value, CommaFormatSettings());
}

// Date-times: the invariant form, else the system's short date and long time.
bool TryIniDateTime(const std::u16string& text, TDateTime& value) {
  return TryInvariantTextToDateTime(text, value) || TryTextToDateTime(text, value, SystemFormatSettings());
}

void WriteSetIntoIni(ThxPropertySet& set, ThxMemIniFile& ini, const std::u16string& section) {
  std::vector<std::u16string> names;
  for (const auto& [name, value] : set.Values()) names.push_back(name);
  std::sort(names.begin(), names.end());  // ordinal order
  for (const auto& name : names) {
    ThxPropertyValue* value = set.Field(name);
    if (value->FieldType() == dtPropSet) {
      ini.EraseSection(name);
      if (ThxPropertySet* nested = value->GetPropSet()) WriteSetIntoIni(*nested, ini, name);
      continue;
    }
    std::u16string text;
    if (PropertyValueToIniText(*value, text)) ini.WriteString(section, name, text);
  }
}

int64_t DosTime(const struct stat& st) { return static_cast<int64_t>(st.st_mtim.tv_sec) / 2; }

}  // namespace

// ---------------------------------------------------------------------------
// ThxPropertyValue

ThxPropertyValue::~ThxPropertyValue() { FreeObject(); }

void ThxPropertyValue::FreeObject() {
  if (FObject && FFreeData) FreeFieldObject(FFieldType, FObject);
  FObject = nullptr;
}

bool ThxPropertyValue::GetData(void* dest) const {
  if (FNull) {
    if (!dest || !FOwner || !FOwner->OnPropSetDefVal || IsBlobFieldType(FFieldType))
      return ThxBaseField::GetData(dest);
    ThxVariant v;
    FOwner->OnPropSetDefVal(*FOwner, const_cast<ThxPropertyValue&>(*this), v);
    if (v.IsNull()) return ThxBaseField::GetData(dest);
    try {
      switch (FFieldType) {
        case dtInt: *static_cast<int32_t*>(dest) = static_cast<int32_t>(v.ToInt64()); break;
        case dtInt64:
        case dtDateTime: *static_cast<int64_t*>(dest) = v.ToInt64(); break;
        case dtNumeric: *static_cast<double*>(dest) = v.ToDouble(); break;
        case dtStr:
        case dtRTF: *static_cast<std::string*>(dest) = Utf16ToUtf8(v.ToString()); break;
        case dtBoolean: *static_cast<uint8_t*>(dest) = v.ToBoolean() ? 1 : 0; break;
        case dtByte: *static_cast<uint8_t*>(dest) = static_cast<uint8_t>(v.ToInt64()); break;
        default: return ThxBaseField::GetData(dest);
      }
    } catch (const EConvertError&) {
      return ThxBaseField::GetData(dest);
    }
    return true;
  }
  if (!dest) return true;
  switch (FFieldType) {
    case dtInt: *static_cast<int32_t*>(dest) = static_cast<int32_t>(FInt); break;
    case dtInt64:
    case dtDateTime: *static_cast<int64_t*>(dest) = FInt; break;
    case dtNumeric: *static_cast<double*>(dest) = FDouble; break;
    case dtStr:
    case dtRTF: *static_cast<std::string*>(dest) = FText; break;
    case dtBoolean:
    case dtByte: *static_cast<uint8_t*>(dest) = static_cast<uint8_t>(FInt); break;
    case dtNull: return false;
    default: *static_cast<void**>(dest) = FObject; break;
  }
  return true;
}

bool ThxPropertyValue::SetData(const void* source) {
  if (!source) {
    FreeObject();
    FInt = 0;
    FDouble = 0;
    FText.clear();
    FNull = true;
    return true;
  }
  switch (FFieldType) {
    case dtInt: FInt = *static_cast<const int32_t*>(source); break;
    case dtInt64:
    case dtDateTime: FInt = *static_cast<const int64_t*>(source); break;
    case dtNumeric: FDouble = *static_cast<const double*>(source); break;
    case dtStr:
    case dtRTF: FText = *static_cast<const std::string*>(source); break;
    case dtBoolean: FInt = *static_cast<const uint8_t*>(source) ? 1 : 0; break;
    case dtByte: FInt = *static_cast<const uint8_t*>(source); break;
    case dtNull: return false;
    default: {
      void* object = *static_cast<void* const*>(source);
      if (object != FObject) {
        FreeObject();
        FObject = object;
        FFreeData = true;
      }
      if (!FObject) {
        FNull = true;
        return true;
      }
      break;
    }
  }
  FNull = false;
  return true;
}

ThxPropertySet* ThxPropertyValue::GetPropSet() {
  if (FFieldType != dtPropSet) return nullptr;
  if (!FNull && FObject) return static_cast<ThxPropertySet*>(FObject);
  auto* set = new ThxPropertySet();
  SetData(&set);
  return set;
}

void ThxPropertyValue::Assign(const ThxPropertyValue& other) {
  ClearLow();
  FFieldType = other.FFieldType;
  if (other.IsNull()) return;
  switch (FFieldType) {
    case dtPropSet:
      GetPropSet()->Assign(static_cast<const ThxPropertySet*>(other.FObject));
      break;
    case dtBlob: {
      auto* src = static_cast<ThxMemoryStream*>(other.FObject);
      ThxMemoryStream* dst = GetBlobStream();
      if (src && dst) {
        dst->SetSize(0);
        dst->WriteBuffer(src->Memory(), src->Size());
        dst->SetPosition(0);
      }
      break;
    }
    case dtInt32a:
      if (other.FObject) GetInt32List()->Assign(*static_cast<ThxInt32List*>(other.FObject));
      break;
    case dtInt64a:
      if (other.FObject) GetInt64List()->Assign(*static_cast<ThxInt64List*>(other.FObject));
      break;
    case dtJPEG:
    case dtBMP:
    case dtPNG:
    case dtIMG:
      if (other.FObject) GetBitmap()->Assign(*static_cast<IhxFieldImage*>(other.FObject));
      break;
    case dtNull: break;
    default: {
      // Scalars: the value itself, not what a defaults event would answer.
      FInt = other.FInt;
      FDouble = other.FDouble;
      FText = other.FText;
      FNull = false;
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// INI texts of single values

bool PropertyValueToIniText(ThxPropertyValue& value, std::u16string& text) {
  text.clear();
  switch (value.FieldType()) {
    case dtInt:
    case dtInt64:
    case dtByte: text = Utf8ToUtf16(std::to_string(value.AsInt64())); return true;
    case dtNumeric: text = FloatToTextG(value.AsDouble()); return true;
    case dtStr: text = value.AsString(); return true;
    case dtBoolean: text = value.AsBoolean() ? u"1" : u"0"; return true;
    case dtDateTime: text = value.IsNull() ? u"" : DateTimeToInvariantText(value.AsDateTime()); return true;
    case dtBlob: {
      ThxMemoryStream* s = value.GetBlobStream();
      if (s) text = BytesToHex(s->Memory(), static_cast<size_t>(s->Size()));
      return true;
    }
    case dtInt32a:
    case dtInt64a: {
      ThxMemoryStream s;
      if (value.FieldType() == dtInt32a)
        value.GetInt32List()->SaveToStream(s);
      else
        value.GetInt64List()->SaveToStream(s);
      text = BytesToHex(s.Memory(), static_cast<size_t>(s.Size()));
      return true;
    }
    case dtJPEG:
    case dtBMP:
    case dtPNG:
    case dtIMG: {
      IhxFieldImage* image = value.GetBitmap();
      if (image && !image->IsEmpty()) {
        const std::vector<uint8_t> bytes = image->SaveToBytes(value.ImageExtension());
        text = BytesToHex(bytes.data(), bytes.size());
      }
      return true;
    }
    default: return false;  // dtNull, dtRTF and nested sets have no entry
  }
}

void IniTextToPropertyValue(const std::u16string& text, ThxPropertyValue& value) {
  switch (value.FieldType()) {
    case dtInt:
    case dtInt64:
    case dtByte: {
      int64_t v;
      if (TryIniInteger(text, v, value.FieldType())) value.SetAsInt64(v);
      break;
    }
    case dtNumeric: {
      double d;
      if (TryIniFloat(text, d)) value.SetAsDouble(d);
      break;
    }
    case dtStr: value.SetAsString(text); break;
    case dtBoolean: {
      int64_t v;
      if (TryIniInteger(text, v)) value.SetAsBoolean(v != 0);
      break;
    }
    case dtDateTime: {
      TDateTime dt;
      if (TryIniDateTime(text, dt)) value.SetAsDateTime(dt);
      break;
    }
    case dtBlob:
    case dtInt32a:
    case dtInt64a:
    case dtJPEG:
    case dtBMP:
    case dtPNG:
    case dtIMG: {
      std::vector<uint8_t> bytes;
      if (!HexToBytes(text, bytes)) break;
      if (bytes.empty()) {
        value.Clear();
        break;
      }
      if (value.FieldType() == dtBlob) {
        ThxMemoryStream* s = value.GetBlobStream();
        s->SetSize(0);
        s->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        s->SetPosition(0);
      } else if (value.FieldType() == dtInt32a || value.FieldType() == dtInt64a) {
        ThxMemoryStream s;
        s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        s.SetPosition(0);
        if (value.FieldType() == dtInt32a)
          value.GetInt32List()->LoadFromStream(s, false, slaCopy);
        else
          value.GetInt64List()->LoadFromStream(s, false, slaCopy);
      } else {
        value.GetBitmap()->LoadFromBytes(bytes.data(), bytes.size());
      }
      value.SetModified(true);
      break;
    }
    default: break;  // nested sets, rich text and null values are left alone
  }
}

// ---------------------------------------------------------------------------
// ThxPropertySet

// Only for a name new to the dictionary, so it is not in the list yet.
void ThxPropertySet::NoteInserted(const std::u16string& name) {
  if (FOrdered) FOrderedList.push_back(name);
}

void ThxPropertySet::NoteRemoved(const std::u16string& name) {
  if (FOrdered) FOrderedList.erase(std::remove(FOrderedList.begin(), FOrderedList.end(), name), FOrderedList.end());
}

ThxPropertyValue* ThxPropertySet::SetField(const std::u16string& name, std::unique_ptr<ThxPropertyValue> value) {
  ThxPropertyValue* raw = value.get();
  raw->SetOwner(this);
  auto [it, inserted] = FDictionary.try_emplace(name);
  it->second = std::move(value);
  // A replaced value keeps its place in the order; looking that up in the
  // list would make reading an ordered set quadratic.
  if (inserted) NoteInserted(name);
  return raw;
}

ThxPropertyValue* ThxPropertySet::Field(const std::u16string& name) const {
  auto it = FDictionary.find(name);
  return it == FDictionary.end() ? nullptr : it->second.get();
}

ThxPropertyValue* ThxPropertySet::Field(const std::u16string& section, const std::u16string& name) const {
  ThxPropertyValue* s = Field(section);
  if (!s || s->FieldType() != dtPropSet) return nullptr;
  return s->GetPropSet()->Field(name);
}

ThxPropertyValue* ThxPropertySet::Field(const std::u16string& name, bool create, ThxFieldType type) {
  if (ThxPropertyValue* v = Field(name)) return v;
  if (!create) return nullptr;
  return SetField(name, std::make_unique<ThxPropertyValue>(type));
}

ThxPropertyValue* ThxPropertySet::Field(const std::u16string& section, const std::u16string& name,
                                        ThxFieldType type, bool create) {
  ThxPropertyValue* s = Field(section, create, dtPropSet);
  if (!s || s->FieldType() != dtPropSet) return nullptr;
  return s->GetPropSet()->Field(name, create, type);
}

bool ThxPropertySet::Contains(const std::u16string& name) const { return FDictionary.count(name) > 0; }

bool ThxPropertySet::Contains(const std::u16string& section, const std::u16string& name) const {
  return Field(section, name) != nullptr;
}

void ThxPropertySet::Remove(const std::u16string& name) {
  if (FDictionary.erase(name)) NoteRemoved(name);
}

void ThxPropertySet::Remove(const std::u16string& section, const std::u16string& name) {
  ThxPropertyValue* s = Field(section);
  if (s && s->FieldType() == dtPropSet) s->GetPropSet()->Remove(name);
}

void ThxPropertySet::RemoveRecursive(const std::u16string& name) {
  Remove(name);
  for (auto& [key, value] : FDictionary)
    if (value->FieldType() == dtPropSet && !value->IsNull()) value->GetPropSet()->RemoveRecursive(name);
}

void ThxPropertySet::Clear() {
  FDictionary.clear();
  FOrderedList.clear();
}

void ThxPropertySet::Assign(const ThxPropertySet* other) {
  if (other == this) return;
  Clear();
  if (!other) return;
  for (const auto& [name, value] : other->FDictionary) {
    auto copy = std::make_unique<ThxPropertyValue>();
    copy->SetOwner(this);
    copy->Assign(*value);
    SetField(name, std::move(copy));
  }
}

void ThxPropertySet::Merge(const ThxPropertySet& other, bool can_override) {
  for (const auto& [name, theirs] : other.FDictionary) {
    if (can_override) Remove(name);
    ThxPropertyValue* mine = Field(name);
    if (!mine) {
      auto copy = std::make_unique<ThxPropertyValue>();
      copy->SetOwner(this);
      copy->Assign(*theirs);
      SetField(name, std::move(copy));
    } else if (mine->FieldType() == dtPropSet && theirs->FieldType() == dtPropSet && !theirs->IsNull()) {
      mine->GetPropSet()->Merge(*const_cast<ThxPropertyValue&>(*theirs).GetPropSet(), can_override);
    }
  }
}

void ThxPropertySet::AssignSection(const ThxPropertySet& other, const std::u16string& section) {
  Remove(section);
  ThxPropertyValue* theirs = other.Field(section);
  if (!theirs || theirs->FieldType() != dtPropSet) return;
  Field(section, true, dtPropSet)->GetPropSet()->Assign(theirs->GetPropSet());
}

void ThxPropertySet::AssignPropertySetToSection(const ThxPropertySet& other, const std::u16string& section) {
  Remove(section);
  Field(section, true, dtPropSet)->GetPropSet()->Assign(&other);
}

ThxVariant ThxPropertySet::GetPropertyValue(const std::u16string& section, const std::u16string& name,
                                            const ThxVariant& default_value) const {
  ThxPropertyValue* s = Field(section);
  if (!s || s->FieldType() != dtPropSet || s->IsNull()) return default_value;
  return s->GetPropSet()->GetPropertyValue(name, default_value);
}

ThxVariant ThxPropertySet::GetPropertyValue(const std::u16string& name, const ThxVariant& default_value) const {
  ThxPropertyValue* v = Field(name);
  if (!v || v->IsNull()) return default_value;
  return v->AsVariant();
}

bool ThxPropertySet::SetPropertyValue(const std::u16string& name, ThxFieldType type, const ThxVariant& value) {
  ThxPropertyValue* v = Field(name);
  if (!v) {
    v = Field(name, true, type);
    v->SetAsVariant(value);
    return true;
  }
  if (!v->IsNull() && v->AsVariant() == value) return false;
  v->SetAsVariant(value);
  return true;
}

void ThxPropertySet::ReadFile(const std::string& file_name) {
  ThxMemIniFile ini(file_name, ThxIniEncoding::UTF8);
  for (const auto& section : ini.ReadSections()) {
    for (const auto& [name, text] : ini.ReadSectionValues(section)) {
      ThxPropertyValue* value = nullptr;
      ThxPropertySet* target = this;
      if (section.empty()) {
        value = Field(name);
      } else {
        ThxPropertyValue* s = Field(section);
        if (s && s->FieldType() != dtPropSet) continue;  // a plain value holds that name: skip
        target = Field(section, true, dtPropSet)->GetPropSet();
        value = target->Field(name);
      }
      if (value) {
        IniTextToPropertyValue(text, *value);
      } else {
        target->Field(name, true, dtStr)->SetAsString(text);
      }
    }
  }
  RememberFile(file_name);
  if (OnPropSetRead) OnPropSetRead(*this);
}

void ThxPropertySet::WriteFile(const std::string& file_name) { WriteFileSection(file_name, u""); }

void ThxPropertySet::WriteFileSection(const std::string& file_name, const std::u16string& section) {
  {
    ThxIniFileLock lock(file_name);  // no other writer between our read and our write
    ThxMemIniFile ini(file_name, ThxIniEncoding::UTF8);
    if (section.empty())
      ini.Clear();
    else
      ini.EraseSection(section);
    WriteSetIntoIni(*this, ini, section);
    ini.UpdateFile();
  }
  RememberFile(file_name);
  if (OnPropSetWrite) OnPropSetWrite(*this);
}

void ThxPropertySet::RememberFile(const std::string& file_name) {
  FFileName = file_name;
  struct stat st;
  if (::stat(file_name.c_str(), &st) == 0) {
    FFileDosTime = DosTime(st);
    FFileInode = st.st_ino;
  }
}

bool ThxPropertySet::IsUpToDate() const {
  if (FFileName.empty()) return true;
  struct stat st;
  if (::stat(FFileName.c_str(), &st) != 0) return true;
  // Saving replaces the file, so another writer shows as a new inode even
  // within the two-second resolution of the date.
  return DosTime(st) == FFileDosTime && st.st_ino == FFileInode;
}

}  // namespace zv
