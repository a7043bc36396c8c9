// Typed values: the 17 stored value types and the field object that reaches
// its storage through GetData/SetData and converts its value to and from
// every scalar form. Property values, dataset fields and legacy table fields
// all share these conversions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Base.h"
#include "HX.Strings.h"

namespace zv {

class ThxMemoryStream;
class ThxInt32List;
class ThxInt64List;
class ThxPropertySet;

// Stored and compared by ordinal: never reorder.
enum ThxFieldType : uint8_t {
  dtInt = 0,
  dtInt64 = 1,
  dtNumeric = 2,
  dtStr = 3,
  dtNull = 4,
  dtBoolean = 5,
  dtByte = 6,
  dtDateTime = 7,
  dtBlob = 8,
  dtInt32a = 9,
  dtInt64a = 10,
  dtJPEG = 11,
  dtBMP = 12,
  dtPNG = 13,
  dtPropSet = 14,
  dtRTF = 15,
  dtIMG = 16,
};

bool IsImageFieldType(ThxFieldType type);
bool IsBlobFieldType(ThxFieldType type);
const char* FieldTypeName(ThxFieldType type);  // "dtInt" ...

// The picture held by an image-typed value. Foundation knows pictures only
// through this interface; the pixel layer registers its bitmap codecs at
// start-up (RegisterFieldImageFactory). Until then a picture keeps the bytes
// it was loaded from.
class IhxFieldImage {
 public:
  virtual ~IhxFieldImage() = default;
  // Detects the image type from the leading bytes and decodes; false (and
  // unchanged) when the type is not known.
  virtual bool LoadFromBytes(const uint8_t* data, size_t size) = 0;
  // Encodes with the codec of the extension (".jpg", ".bmp", ".png");
  // raises "Saving bitmap failed." when that cannot be done.
  virtual std::vector<uint8_t> SaveToBytes(const std::u16string& extension) = 0;
  // True when any pixel is not fully opaque.
  virtual bool HasAlpha() = 0;
  virtual bool IsEmpty() const = 0;
  virtual void Assign(const IhxFieldImage& other) = 0;
};
using ThxFieldImageFactory = std::function<std::unique_ptr<IhxFieldImage>()>;
void RegisterFieldImageFactory(ThxFieldImageFactory factory);
std::unique_ptr<IhxFieldImage> CreateFieldImage();

// The run-time library's variant as far as typed values use it.
struct ThxVariant {
  enum Type : uint8_t { varEmpty, varNull, varInteger, varInt64, varDouble, varString, varBoolean, varByte, varDate };
  Type type = varEmpty;
  int64_t i = 0;
  double d = 0;  // doubles and dates
  std::u16string s;

  ThxVariant() = default;
  static ThxVariant Null() { return Make(varNull); }
  static ThxVariant Int(int32_t v) { ThxVariant x = Make(varInteger); x.i = v; return x; }
  static ThxVariant Int64(int64_t v) { ThxVariant x = Make(varInt64); x.i = v; return x; }
  static ThxVariant Double(double v) { ThxVariant x = Make(varDouble); x.d = v; return x; }
  static ThxVariant Text(std::u16string v) { ThxVariant x = Make(varString); x.s = std::move(v); return x; }
  static ThxVariant Bool(bool v) { ThxVariant x = Make(varBoolean); x.i = v ? 1 : 0; return x; }
  static ThxVariant Byte(uint8_t v) { ThxVariant x = Make(varByte); x.i = v; return x; }
  static ThxVariant Date(double v) { ThxVariant x = Make(varDate); x.d = v; return x; }

  bool IsEmpty() const { return type == varEmpty; }
  bool IsNull() const { return type == varNull; }
  bool IsNumeric() const { return type == varInteger || type == varInt64 || type == varByte || type == varBoolean; }
  // Conversions by the variant rules; text that is no number raises EConvertError.
  int64_t ToInt64() const;
  double ToDouble() const;
  bool ToBoolean() const;
  std::u16string ToString() const;
  // Variant comparison: equal values of compatible types.
  bool operator==(const ThxVariant& other) const;

 private:
  static ThxVariant Make(Type t) {
    ThxVariant x;
    x.type = t;
    return x;
  }
};

// FNV-1a over a tagged value: a null value or an empty text adds the null
// marker, anything else its text as UTF-16 little-endian bytes.
void FNV1aVariant(const ThxVariant& value, uint32_t& hash);

class ThxBaseField : public ThxObject {
 public:
  ThxBaseField() = default;
  explicit ThxBaseField(ThxFieldType type) : FFieldType(type) {}

  // Storage forms: dtInt int32_t; dtInt64 and dtDateTime int64_t (stored
  // time); dtNumeric double; dtStr and dtRTF std::string (UTF-8); dtBoolean
  // and dtByte uint8_t; dtBlob ThxMemoryStream*; dtInt32a ThxInt32List*;
  // dtInt64a ThxInt64List*; image types IhxFieldImage*; dtPropSet
  // ThxPropertySet*. GetData with no destination only reports presence.
  virtual bool GetData(void* dest) const;
  virtual bool SetData(const void* source);
  virtual void SetModified(bool value) { FModified = value; }

  ThxFieldType FieldType() const { return FFieldType; }
  bool Modified() const { return FModified; }
  bool FreeData() const { return FFreeData; }
  void SetFreeData(bool value) { FFreeData = value; }
  bool IsNull() const { return !GetData(nullptr); }
  bool IsBlobType() const { return IsBlobFieldType(FFieldType); }
  std::u16string ImageExtension();
  static std::u16string GetImageExtension(IhxFieldImage* image, ThxFieldType type);

  int32_t AsInteger() const;
  void SetAsInteger(int32_t value);
  int64_t AsInt64() const;
  void SetAsInt64(int64_t value);
  double AsDouble() const;
  void SetAsDouble(double value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  uint8_t AsByte() const;
  void SetAsByte(uint8_t value);
  std::u16string AsString() const;
  void SetAsString(const std::u16string& value);  // may raise EConvertError
  std::string AsUTF8String() const;
  void SetAsUTF8String(const std::string& value);
  std::u16string AsDBString() const;
  double AsDateTime() const;
  void SetAsDateTime(double value);
  double AsDateTimeUTC() const;
  void SetAsDateTimeUTC(double value);
  int64_t AsSQLTime() const;
  void SetAsSQLTime(int64_t value);
  ThxVariant AsVariant() const;
  void SetAsVariant(const ThxVariant& value);

  void Clear();
  void ClearLow();
  ThxInt32List* GetInt32List();
  ThxInt64List* GetInt64List();
  ThxMemoryStream* GetBlobStream();
  IhxFieldImage* GetBitmap();
  void TakeData(ThxBaseField& other);
  ThxStringList CreateStringList() const;
  void SetUsingStringList(const ThxStringList& list);

 protected:
  ThxFieldType FFieldType = dtNull;
  bool FModified = false;
  bool FFreeData = true;

 private:
  template <typename T>
  T Scalar() const {
    T v{};
    GetData(&v);
    return v;
  }
  std::string Utf8() const;
  template <typename T>
  void Store(const T& v) {
    SetData(&v);
  }
  void StoreText(const std::u16string& text);
  template <typename T, typename Make>
  T* GetOrCreateObject(ThxFieldType type, Make make);
};

// Deletes a blob-typed storage object of the given type.
void FreeFieldObject(ThxFieldType type, void* object);

}  // namespace zv
