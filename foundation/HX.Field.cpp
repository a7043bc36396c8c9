/*
 * Gives a database field one set of typed accessors over whatever type it stores. A getter reads
 * the stored form through Scalar or GetData and converts it; a setter converts to the stored form,
 * passes it to Store and marks the field modified. Lists, blobs, property sets and images are held
 * as object pointers, which are created on first request and freed by type. Variants carry values
 * between fields with stricter conversions that raise on unreadable text, where the plain getters
 * fall back to zero or false. Image creation goes through a process-wide factory guarded by a
 * mutex.
 */
#include "HX.Field.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "HX.CodePages.h"
#include "HX.DateFormat.h"
#include "HX.DateTime.h"
#include "HX.Hash.h"
#include "HX.IntLists.h"
#include "HX.PropertySet.h"
#include "HX.Streams.h"

namespace zv {
namespace {

// A picture that keeps the bytes it was loaded from, used until the pixel
// layer registers its codecs.
class ThxEncodedImage : public IhxFieldImage {
 public:
  bool LoadFromBytes(const uint8_t* data, size_t size) override {
    // The format is told by the leading bytes, not by a file name. Data of an unknown format is
    // refused and the bytes held before are kept.
    const char* ext = DetectExtension(data, size);
    if (!ext) return false;
    bytes_.assign(data, data + size);
    extension_ = Utf8ToUtf16(ext);
    return true;
  }
  std::vector<uint8_t> SaveToBytes(const std::u16string& extension) override {
    // Nothing is re-encoded, so the bytes can go out again solely under the extension they were
    // recognised as; asking for ".png" after loading a JPEG raises.
    if (!bytes_.empty() && extension == extension_) return bytes_;
    throw Exception("Saving bitmap failed.");
  }
  // Without decoding, only PNG can carry transparency.
  bool HasAlpha() override { return extension_ == u".png"; }
  bool IsEmpty() const override { return bytes_.empty(); }
  void Assign(const IhxFieldImage& other) override {
    // Copies between images of this class alone; another implementation has no encoded bytes to
    // take.
    if (auto* o = dynamic_cast<const ThxEncodedImage*>(&other)) {
      bytes_ = o->bytes_;
      extension_ = o->extension_;
    }
  }

 private:
  static const char* DetectExtension(const uint8_t* p, size_t n) {
    // Each test checks the length first, so short data is never read past its end.
    if (n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) return ".png";
    if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return ".jpg";
    if (n >= 2 && p[0] == 'B' && p[1] == 'M') return ".bmp";
    return nullptr;
  }
  std::vector<uint8_t> bytes_;
  std::u16string extension_;
};

std::mutex gImageFactoryLock;
// Empty until a factory is registered; CreateFieldImage then falls back to ThxEncodedImage.
ThxFieldImageFactory gImageFactory;

// The stored time of a date-time, with or without the local-zone step.
int64_t LocalDateTimeToSQLTime(double local) { return DateTimeToSQLTime64(true, local); }
int64_t DateTimeToSQLTimeNoZone(double value) { return DateTimeToSQLTime64(false, value); }
double SQLTimeToLocalDateTime(int64_t stored) { return SQLTime64ToDateTime(stored, true); }
double SQLTimeToDateTimeNoZone(int64_t stored) { return SQLTime64ToDateTime(stored, false); }

// Delphi's truncation of a double into an integer range, without undefined
// behaviour on values the range cannot hold.
int64_t TruncToInt64(double v) {
  if (!std::isfinite(v)) return 0;
  // The bound is 2 to the 63rd as a double. Casting a value at or above it would be undefined, so
  // the result is clamped; NaN and infinity have already become 0.
  if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}
// Keeps the low 32 bits without clamping: 4294967295 becomes -1.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
// Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
uint8_t Low8(int64_t v) { return static_cast<uint8_t>(v); }

// StrToInt64 of the run-time library: optional sign, decimal or "$"/"0x" hex
// (told through Hex when asked).
bool TryTextToInt64(std::u16string_view text, int64_t& value, bool* hex = nullptr) {
  // Surrounding blanks are accepted, inner ones are not. The output is written at the very end, so
  // a failed call leaves it as it was.
  std::u16string t = Trim(text);
  if (t.empty()) return false;
  size_t i = 0;
  bool neg = false;
  // The character is compared and stepped over in one expression; "+" is consumed and leaves neg
  // false.
  if (t[i] == u'+' || t[i] == u'-') neg = t[i++] == u'-';
  int base = 10;
  if (i < t.size() && t[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // A sign or a prefix with no digit after it, such as "-" or "0x", is not a number.
  if (i >= t.size()) return false;
  uint64_t acc = 0;
  for (; i < t.size(); ++i) {
    int digit;
    char16_t c = t[i];
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      return false;
    // Checks for overflow before multiplying, since an unsigned product would wrap silently and
    // pass as a smaller number.
    if (acc > (std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base))
      return false;
    acc = acc * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  // Decimal texts must fit the signed range, which reaches one further on the negative side.
  // Hexadecimal may use all 64 bits, so "$FFFFFFFFFFFFFFFF" is -1.
  if (base == 10 && acc > (neg ? 9223372036854775808ull : 9223372036854775807ull)) return false;
  // Negating in unsigned arithmetic also works for the smallest value, whose positive counterpart
  // does not fit int64_t.
  value = neg ? static_cast<int64_t>(0 - acc) : static_cast<int64_t>(acc);
  if (hex) *hex = base == 16;
  return true;
}

int64_t TextToInt64OrRaise(const std::u16string& text) {
  int64_t v = 0;
  if (!TryTextToInt64(text, v)) throw EConvertError(u"'" + text + u"' is not a valid integer value");
  return v;
}

// StrToInt of the run-time library: a decimal text must fit 32 bits; a
// hexadecimal one may use all 32 bits ("$FFFFFFFF" is -1) but no more.
bool TryTextToInt32(std::u16string_view text, int32_t& value) {
  int64_t v = 0;
  bool hex = false;
  if (!TryTextToInt64(text, v, &hex)) return false;
  // The upper limit depends on the notation: "$80000000" passes and becomes -2147483648, while the
  // decimal "2147483648" is refused.
  const int64_t high = hex ? int64_t(0xFFFFFFFF) : int64_t(std::numeric_limits<int32_t>::max());
  if (v < std::numeric_limits<int32_t>::min() || v > high) return false;
  value = Low32(v);
  return true;
}

int32_t TextToInt32OrRaise(const std::u16string& text) {
  int32_t v = 0;
  if (!TryTextToInt32(text, v)) throw EConvertError(u"'" + text + u"' is not a valid integer value");
  return v;
}

// StrToBoolDef: "True"/"False" in any case, numbers 0 false and others true.
bool TryTextToBool(const std::u16string& text, bool& value) {
  const std::u16string t = Trim(text);
  std::u16string lower;
  for (char16_t c : t) lower += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  // The comma expression stores the value and returns true for success, so the flag returned is
  // not the boolean that was read.
  if (lower == u"true") return value = true, true;
  if (lower == u"false") return value = false, true;
  double d;
  // Any non-zero number counts as true, fractions included: "0.5" is true here, while a numeric
  // field holding 0.5 reads as false.
  if (TryTextToFloat(t, d, DotFormatSettings())) return value = d != 0, true;
  return false;
}

double TextToDoubleFallback(const std::u16string& text) {
  double d = 0;
  // The first format that can read the text wins, so the dot form has priority whatever the system
  // settings are. A text none of them can read gives 0.
  if (TryTextToFloat(text, d, DotFormatSettings())) return d;
  if (TryTextToFloat(text, d, SystemFormatSettings())) return d;
  if (TryTextToFloat(text, d, CommaFormatSettings())) return d;
  return 0;
}

std::u16string BytesAsText(const uint8_t* data, size_t size) {
  size_t n = 0;
  while (n < size && data[n] != 0) ++n;
  std::string bytes(reinterpret_cast<const char*>(data), n);
  // Valid UTF-8 is taken as such and other bytes go through the ANSI conversion. The text ends at
  // the first zero byte, even if more data follows.
  return IsValidUtf8(bytes) ? Utf8ToUtf16(bytes) : AnsiToUtf16(bytes);
}

}  // namespace

bool IsImageFieldType(ThxFieldType t) { return t == dtJPEG || t == dtBMP || t == dtPNG || t == dtIMG; }
// Depends on the enum's order: the types from dtBlob to dtPropSet must stay together, while dtIMG
// is tested apart.
bool IsBlobFieldType(ThxFieldType t) { return (t >= dtBlob && t <= dtPropSet) || t == dtIMG; }

const char* FieldTypeName(ThxFieldType type) {
  // Indexed by the enum value, so a new type needs its name at the matching place, and the bound
  // below must move with the last type.
  static const char* const names[] = {"dtInt",  "dtInt64",  "dtNumeric", "dtStr",  "dtNull",    "dtBoolean",
                                      "dtByte", "dtDateTime", "dtBlob",  "dtInt32a", "dtInt64a", "dtJPEG",
                                      "dtBMP",  "dtPNG",    "dtPropSet", "dtRTF",  "dtIMG"};
  return type <= dtIMG ? names[type] : "dtUnknown";
}

// Affects later calls of CreateFieldImage; images that already exist keep their class.
void RegisterFieldImageFactory(ThxFieldImageFactory factory) {
  std::lock_guard<std::mutex> guard(gImageFactoryLock);
  gImageFactory = std::move(factory);
}

std::unique_ptr<IhxFieldImage> CreateFieldImage() {
  std::lock_guard<std::mutex> guard(gImageFactoryLock);
  // The factory runs while the lock is held, so it must not call CreateFieldImage or
  // RegisterFieldImageFactory itself.
  if (gImageFactory) return gImageFactory();
  return std::make_unique<ThxEncodedImage>();
}

// The pointer is untyped, so the type passed must be the one the object was stored under; it picks
// the class whose destructor runs. Types that hold no object are ignored.
void FreeFieldObject(ThxFieldType type, void* object) {
  if (!object) return;
  switch (type) {
    case dtBlob: delete static_cast<ThxMemoryStream*>(object); break;
    case dtInt32a: delete static_cast<ThxInt32List*>(object); break;
    case dtInt64a: delete static_cast<ThxInt64List*>(object); break;
    case dtPropSet: delete static_cast<ThxPropertySet*>(object); break;
    case dtJPEG:
    case dtBMP:
    case dtPNG:
    // Images are stored as interface pointers and must be cast back to exactly that type.
    case dtIMG: delete static_cast<IhxFieldImage*>(object); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// ThxVariant

int64_t ThxVariant::ToInt64() const {
  switch (type) {
    case varEmpty:
    case varNull: return 0;
    case varInteger:
    case varInt64:
    case varBoolean:
    // A true boolean converts to -1, the usual variant convention, and so equals the integer -1
    // and not 1 in operator==.
    case varByte: return type == varBoolean ? (i ? -1 : 0) : i;
    case varDouble:
    case varDate: return Round(d);
    case varString: {
      int64_t v;
      // The integer reading comes first, so large whole numbers keep all their digits; a double is
      // exact only up to 2 to the 53rd. A text like "2.0" goes the second way and is rounded.
      if (TryTextToInt64(s, v)) return v;
      double dv;
      if (!VarStrToDouble(s, dv)) throw EConvertError(u"Could not convert variant of type (String) into type (Int64)");
      return Round(dv);
    }
  }
  return 0;
}

double ThxVariant::ToDouble() const {
  switch (type) {
    case varDouble:
    case varDate: return d;
    case varString: {
      double dv;
      if (!VarStrToDouble(s, dv)) throw EConvertError(u"Could not convert variant of type (String) into type (Double)");
      return dv;
    }
    // Goes through ToInt64, so null and empty give 0 and a true boolean gives -1.
    default: return static_cast<double>(ToInt64());
  }
}

bool ThxVariant::ToBoolean() const {
  switch (type) {
    case varString: {
      bool b;
      // Unlike AsBoolean of a text field, an unreadable text is an error here.
      if (!TryTextToBool(s, b)) throw EConvertError(u"Could not convert variant of type (String) into type (Boolean)");
      return b;
    }
    case varDouble:
    case varDate: return d != 0;
    default: return i != 0;
  }
}

// FNV1aVariant hashes this text, so changing the form of a type here changes its hashes too.
std::u16string ThxVariant::ToString() const {
  switch (type) {
    case varEmpty:
    case varNull: return u"";
    case varString: return s;
    case varBoolean: return i ? u"True" : u"False";
    case varDouble: return FloatToTextG(d);
    case varDate: return DateTimeToText(d, SystemFormatSettings());
    default: return Utf8ToUtf16(std::to_string(i));
  }
}

bool ThxVariant::operator==(const ThxVariant& o) const {
  // Null and empty each equal their own kind alone, so null is not equal to empty, to 0 or to a
  // blank text.
  if (type == varEmpty || o.type == varEmpty || type == varNull || o.type == varNull) return type == o.type;
  // Two texts are compared as written: "1" and "1.0" differ, although each equals the number 1 by
  // the comparison below.
  if (type == varString && o.type == varString) return s == o.s;
  try {
    // As soon as a text, a double or a date takes part, both sides are compared as doubles. A text
    // that is no number makes them unequal instead of raising, through the catch below.
    if ((type == varDouble || type == varDate || o.type == varDouble || o.type == varDate || type == varString ||
         o.type == varString))
      return ToDouble() == o.ToDouble();
    return ToInt64() == o.ToInt64();
  } catch (const EConvertError&) {
    return false;
  }
}

void FNV1aVariant(const ThxVariant& value, uint32_t& hash) {
  const std::u16string text = value.ToString();
  // Null, empty and a blank text share one marker, so they hash alike but still change the running
  // hash.
  if (value.IsNull() || value.IsEmpty() || text.empty()) {
    FNV1aUpdate(FNV1aNullMarker, sizeof FNV1aNullMarker, hash);
    return;
  }
  for (char16_t c : text) {
    // The low byte goes first by explicit shifts, so the hash is the same on machines of either
    // byte order.
    const uint8_t le[2] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)};
    FNV1aUpdate(le, 2, hash);
  }
}

// ---------------------------------------------------------------------------
// ThxBaseField

bool ThxBaseField::GetData(void* dest) const {
  // This base form holds no data: it writes the zero of the field's type and returns false for "no
  // value". The destination must point to a variable of just that stored type, such as int32_t for
  // dtInt, std::string for dtStr or an object pointer for dtBlob.
  if (!dest) return false;
  switch (FFieldType) {
    case dtInt: *static_cast<int32_t*>(dest) = 0; break;
    case dtInt64:
    case dtDateTime: *static_cast<int64_t*>(dest) = 0; break;
    case dtNumeric: *static_cast<double*>(dest) = 0; break;
    case dtStr:
    case dtRTF: static_cast<std::string*>(dest)->clear(); break;
    case dtBoolean:
    case dtByte: *static_cast<uint8_t*>(dest) = 0; break;
    case dtNull: break;
    default: *static_cast<void**>(dest) = nullptr; break;
  }
  return false;
}

// Refuses the data, and callers that hand over an object must then free it themselves. A null
// argument is how Clear and ClearLow ask for the value to be removed.
bool ThxBaseField::SetData(const void*) { return false; }

std::string ThxBaseField::Utf8() const { return Scalar<std::string>(); }

void ThxBaseField::StoreText(const std::u16string& text) { Store(Utf16ToUtf8(text)); }

// The 32-bit forms are the 64-bit ones narrowed: every type's 32-bit reading
// is the low half of its 64-bit reading, and a 32-bit value stores as its
// sign-extension.
int32_t ThxBaseField::AsInteger() const {
  if (FFieldType == dtStr || FFieldType == dtRTF) {
    // A text that does not fit 32 bits reads as no number, not its low half.
    int32_t v = 0;
    // The text "4294967295" reads as 0 here, while a dtInt64 field with the same number reads as
    // -1.
    return TryTextToInt32(Utf8ToUtf16(Utf8()), v) ? v : 0;
  }
  return Low32(AsInt64());
}

// Widening keeps the sign, so -1 stays -1 in a 64-bit field.
void ThxBaseField::SetAsInteger(int32_t v) { SetAsInt64(v); }

int64_t ThxBaseField::AsInt64() const {
  switch (FFieldType) {
    case dtInt: return Scalar<int32_t>();
    case dtInt64:
    // A date-time gives its stored tick count, not a date-time double; AsDateTime is the one that
    // converts.
    case dtDateTime: return Scalar<int64_t>();
    case dtNumeric: return TruncToInt64(Scalar<double>());
    case dtStr:
    case dtRTF: {
      int64_t v = 0;
      // Unreadable text counts as 0, with no exception.
      return TryTextToInt64(Utf8ToUtf16(Utf8()), v) ? v : 0;
    }
    case dtBoolean: return Scalar<uint8_t>() ? 1 : 0;
    case dtByte: return Scalar<uint8_t>();
    default: return 0;
  }
}

void ThxBaseField::SetAsInt64(int64_t v) {
  switch (FFieldType) {
    // The casts choose the type handed to Store, which has to match the storage GetData describes
    // for that field type.
    case dtInt: Store(Low32(v)); break;
    case dtInt64:
    case dtDateTime: Store(v); break;
    case dtNumeric: Store(static_cast<double>(v)); break;
    case dtStr:
    case dtRTF: Store(std::to_string(v)); break;
    case dtBoolean: Store(static_cast<uint8_t>(v != 0)); break;
    case dtByte: Store(Low8(v)); break;
    default: break;
  }
  // Runs for the object types too, although their content was not touched above.
  SetModified(true);
}

double ThxBaseField::AsDouble() const {
  switch (FFieldType) {
    case dtInt: return Scalar<int32_t>();
    case dtInt64:
    case dtDateTime: return static_cast<double>(Scalar<int64_t>());
    case dtNumeric: return Scalar<double>();
    case dtStr:
    case dtRTF: return TextToDoubleFallback(Utf8ToUtf16(Utf8()));
    case dtBoolean: return Scalar<uint8_t>() ? 1 : 0;
    case dtByte: return Scalar<uint8_t>();
    default: return 0;
  }
}

void ThxBaseField::SetAsDouble(double v) {
  switch (FFieldType) {
    // The fraction is cut off, not rounded, and then the low 32 bits are kept: 3.9 stores 3 and
    // 4294967297.0 stores 1.
    case dtInt: Store(Low32(TruncToInt64(v))); break;
    case dtInt64:
    case dtDateTime: Store(TruncToInt64(v)); break;
    case dtNumeric: Store(v); break;
    case dtStr:
    case dtRTF: StoreText(FloatToTextG(v)); break;
    // Truncated first, so 0.5 stores false, in line with how AsBoolean reads a numeric field.
    case dtBoolean: Store(static_cast<uint8_t>(TruncToInt64(v) != 0)); break;
    case dtByte: Store(Low8(TruncToInt64(v))); break;
    default: break;
  }
  SetModified(true);
}

bool ThxBaseField::AsBoolean() const {
  switch (FFieldType) {
    case dtInt: return Scalar<int32_t>() != 0;
    case dtInt64:
    case dtDateTime: return Scalar<int64_t>() != 0;
    case dtNumeric: return TruncToInt64(Scalar<double>()) != 0;
    case dtStr:
    case dtRTF: {
      bool b = false;
      // The second operand returns the value that was read; a text that cannot be read gives
      // false.
      return TryTextToBool(Utf8ToUtf16(Utf8()), b) && b;
    }
    case dtBoolean:
    case dtByte: return Scalar<uint8_t>() != 0;
    default: return false;
  }
}

void ThxBaseField::SetAsBoolean(bool v) {
  switch (FFieldType) {
    case dtInt: Store(static_cast<int32_t>(v)); break;
    case dtInt64:
    case dtDateTime: Store(static_cast<int64_t>(v)); break;
    case dtNumeric: Store(v ? 1.0 : 0.0); break;
    case dtStr:
    // Written as words that TryTextToBool accepts again, where SetAsInt64 would write digits.
    case dtRTF: Store(std::string(v ? "True" : "False")); break;
    case dtBoolean:
    case dtByte: Store(static_cast<uint8_t>(v)); break;
    default: break;
  }
  SetModified(true);
}

uint8_t ThxBaseField::AsByte() const {
  switch (FFieldType) {
    case dtInt: return Low8(Scalar<int32_t>());
    case dtInt64: return Low8(Scalar<int64_t>());
    // Rounds, while AsInt64 truncates the same value: 2.7 gives 3 here and 2 there.
    case dtNumeric: return Low8(Round(Scalar<double>()));
    case dtStr: {
      int64_t v = 0;
      // The number is read with 64 bits and then cut, so the text "300" gives 44.
      return TryTextToInt64(Utf8ToUtf16(Utf8()), v) ? Low8(v) : 0;
    }
    case dtBoolean: return Scalar<uint8_t>() ? 1 : 0;
    case dtByte: return Scalar<uint8_t>();
    default: return 0;
  }
}

void ThxBaseField::SetAsByte(uint8_t v) {
  switch (FFieldType) {
    case dtInt: Store(static_cast<int32_t>(v)); break;
    case dtInt64: Store(static_cast<int64_t>(v)); break;
    case dtNumeric: Store(static_cast<double>(v)); break;
    case dtStr: Store(std::to_string(v)); break;
    case dtBoolean: Store(static_cast<uint8_t>(v != 0)); break;
    case dtByte: Store(v); break;
    default: break;
  }
  SetModified(true);
}

std::u16string ThxBaseField::AsString() const {
  switch (FFieldType) {
    case dtInt:
    case dtInt64:
    case dtByte: return Utf8ToUtf16(std::to_string(AsInt64()));
    case dtNumeric: return FloatToTextG(Scalar<double>());
    case dtBoolean: return Scalar<uint8_t>() ? u"True" : u"False";
    case dtDateTime: {
      // Checked before converting, because a missing value would otherwise be shown as a date at
      // the start of the file-time epoch.
      if (IsNull()) return u"";
      const TFormatSettings fs = SystemFormatSettings();
      const double local = AsDateTime();
      // The time is written before the date, in local time and in the system's formats, so this
      // text suits display and not storage.
      return FormatDateTimeText(fs.LongTimeFormat, local, fs) + u", " + FormatDateTimeText(fs.ShortDateFormat, local, fs);
    }
    case dtStr:
    case dtRTF: return Utf8ToUtf16(Utf8());
    case dtBlob: {
      ThxMemoryStream* stream = nullptr;
      if (!GetData(&stream) || !stream) return u"";
      // Reads the stream's memory from its start without using or moving the position.
      return BytesAsText(stream->Memory(), static_cast<size_t>(stream->Size()));
    }
    default: return u"";
  }
}

// Texts that cannot be read as numbers raise before anything is stored or marked modified.
void ThxBaseField::SetAsString(const std::u16string& v) {
  switch (FFieldType) {
    // Must fit 32 bits, unlike the byte case below, which reads 64 bits and keeps the low 8.
    case dtInt: Store(TextToInt32OrRaise(v)); break;
    case dtByte: Store(Low8(TextToInt64OrRaise(v))); break;
    case dtInt64:
    // A date-time field expects its stored tick count as digits here, not the date text that
    // AsString writes.
    case dtDateTime: Store(TextToInt64OrRaise(v)); break;
    case dtNumeric: {
      double d;
      // The dot form is tried first and then the system's. There is no third attempt and no
      // fallback to 0 as in TextToDoubleFallback.
      if (!TryTextToFloat(v, d, DotFormatSettings()) && !TryTextToFloat(v, d, SystemFormatSettings()))
        throw EConvertError(u"'" + v + u"' is not a valid floating point value");
      Store(d);
      break;
    }
    case dtBoolean: {
      bool b = false;
      // An unreadable text stores false and does not raise.
      if (!TryTextToBool(v, b)) b = false;
      Store(static_cast<uint8_t>(b));
      break;
    }
    case dtStr:
    case dtRTF: StoreText(v); break;
    case dtBlob: {
      ThxMemoryStream* stream = nullptr;
      if (GetData(&stream) && stream) {
        const std::string bytes = Utf16ToUtf8(v);
        // Emptied first, so that a shorter text leaves no tail of the old content.
        stream->SetSize(0);
        stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        // Rewound so that the next reader starts at the first byte and not after what was just
        // written.
        stream->SetPosition(0);
      }
      break;
    }
    default: break;
  }
  SetModified(true);
}

std::string ThxBaseField::AsUTF8String() const {
  switch (FFieldType) {
    case dtStr:
    // Text fields already hold UTF-8, so their bytes are returned without a detour through UTF-16.
    // The other listed types convert the text of AsString.
    case dtRTF: return Utf8();
    case dtInt:
    case dtInt64:
    case dtNumeric:
    case dtBoolean:
    case dtBlob: return Utf16ToUtf8(AsString());
    default: return {};
  }
}

void ThxBaseField::SetAsUTF8String(const std::string& v) {
  switch (FFieldType) {
    case dtStr:
    case dtRTF: Store(v); SetModified(true); break;
    case dtInt:
    case dtInt64:
    case dtNumeric:
    case dtBoolean:
    // SetAsString marks the field modified itself, which is why these cases do not.
    case dtBlob: SetAsString(Utf8ToUtf16(v)); break;
    default: SetModified(true); break;
  }
}

std::u16string ThxBaseField::AsDBString() const {
  // Null is written as a bare word; every other value is passed through SingleQuoted, numbers
  // included.
  if (IsNull()) return u"null";
  std::u16string text;
  if (FFieldType == dtBoolean)
    text = AsBoolean() ? u"1" : u"0";
  else if (FFieldType == dtDateTime)
    text = Utf8ToUtf16(std::to_string(Scalar<int64_t>()));
  else
    text = AsString();
  return SingleQuoted(text);
}

int64_t ThxBaseField::AsSQLTime() const {
  if (FFieldType != dtDateTime && FFieldType != dtInt64) return 0;
  const int64_t stored = Scalar<int64_t>();
  // Zero stands for no value. The current moment is returned without being stored, so two reads of
  // such a field may differ.
  if (stored != 0) return stored;
  // No value reads as the current moment in the field's own form.
  return FFieldType == dtDateTime ? LocalDateTimeToSQLTime(NowSafe()) : DateTimeToSQLTimeNoZone(NowSafe());
}

void ThxBaseField::SetAsSQLTime(int64_t v) {
  // Other types are left alone and are not marked modified either.
  if (FFieldType != dtDateTime && FFieldType != dtInt64) return;
  Store(v);
  SetModified(true);
}

double ThxBaseField::AsDateTime() const {
  // The two types differ in zone: dtDateTime stores UTC and is shown as local time, while dtInt64
  // stores and returns the reading unchanged.
  if (FFieldType == dtDateTime) return SQLTimeToLocalDateTime(Scalar<int64_t>());
  if (FFieldType == dtInt64) return SQLTimeToDateTimeNoZone(Scalar<int64_t>());
  return SQLTimeToLocalDateTime(0);
}

void ThxBaseField::SetAsDateTime(double v) {
  // Mirrors AsDateTime: the local zone step for dtDateTime, none for dtInt64. Both directions must
  // change together or values shift by the zone offset.
  if (FFieldType == dtDateTime)
    Store(LocalDateTimeToSQLTime(v));
  else if (FFieldType == dtInt64)
    Store(DateTimeToSQLTimeNoZone(v));
  else
    return;
  SetModified(true);
}

double ThxBaseField::AsDateTimeUTC() const {
  // Skipping the zone step hands out the stored time as it is, which for dtDateTime is UTC.
  if (FFieldType == dtDateTime || FFieldType == dtInt64) return SQLTimeToDateTimeNoZone(Scalar<int64_t>());
  return SQLTimeToDateTimeNoZone(0);
}

void ThxBaseField::SetAsDateTimeUTC(double v) {
  if (FFieldType != dtDateTime && FFieldType != dtInt64) return;
  Store(DateTimeToSQLTimeNoZone(v));
  SetModified(true);
}

ThxVariant ThxBaseField::AsVariant() const {
  switch (FFieldType) {
    case dtInt: return ThxVariant::Int(AsInteger());
    case dtInt64: return ThxVariant::Int64(AsInt64());
    case dtNumeric: return ThxVariant::Double(AsDouble());
    case dtStr:
    case dtRTF: return ThxVariant::Text(AsString());
    case dtBoolean: return ThxVariant::Bool(AsBoolean());
    case dtByte: return ThxVariant::Byte(AsByte());
    case dtDateTime: return ThxVariant::Date(AsDateTime());
    // Lists, blobs, images and property sets have no variant form and give a default-constructed
    // one.
    default: return ThxVariant{};
  }
}

void ThxBaseField::SetAsVariant(const ThxVariant& v) {
  // Null removes the value instead of converting it to the zero or blank of the field's type.
  if (v.IsNull()) {
    Clear();
    return;
  }
  switch (FFieldType) {
    case dtInt: {
      const int64_t n = v.ToInt64();
      int32_t text_value = 0;
      // A text out of the 32-bit range is an error, as StrToInt's is.
      if (v.type == ThxVariant::varString && (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())) {
        // Decides by notation: "$FFFFFFFF" converts to 4294967295 and is accepted as -1, while the
        // same number in decimal raises. Values that are not text go to the other branch, which
        // keeps their low 32 bits.
        if (!TryTextToInt32(v.s, text_value))
          throw EConvertError(u"Could not convert variant of type (String) into type (Integer)");
        SetAsInteger(text_value);
      } else {
        SetAsInteger(Low32(n));
      }
      break;
    }
    case dtInt64: SetAsInt64(v.ToInt64()); break;
    case dtNumeric: SetAsDouble(v.ToDouble()); break;
    case dtStr:
    case dtRTF: SetAsString(v.ToString()); break;
    case dtBoolean: SetAsBoolean(v.ToBoolean()); break;
    // Cut to 8 bits without a range check, so 256 stores 0.
    case dtByte: SetAsByte(Low8(v.ToInt64())); break;
    case dtDateTime: SetAsDateTime(v.ToDouble()); break;
    default: SetModified(true); break;
  }
}

void ThxBaseField::Clear() {
  // A null pointer asks the storage to drop its value.
  SetData(nullptr);
  SetModified(true);
}

// Same as Clear, but leaves the modified mark as it was.
void ThxBaseField::ClearLow() { SetData(nullptr); }

// Returns the stored object, or creates one and hands it to the field. After SetData accepts it,
// the field holds the object and the caller merely borrows the pointer. A field of another type
// gives null.
template <typename T, typename Make>
T* ThxBaseField::GetOrCreateObject(ThxFieldType type, Make make) {
  if (FFieldType != type) return nullptr;
  T* object = nullptr;
  if (GetData(&object) && object) return object;
  T* created = make();
  // SetData takes the address of the pointer, as GetData does. If it refuses, nobody else holds
  // the new object, so it is deleted here.
  if (!SetData(&created)) {
    delete created;
    return nullptr;
  }
  return created;
}

ThxInt32List* ThxBaseField::GetInt32List() {
  return GetOrCreateObject<ThxInt32List>(dtInt32a, [] { return new ThxInt32List(); });
}

ThxInt64List* ThxBaseField::GetInt64List() {
  return GetOrCreateObject<ThxInt64List>(dtInt64a, [] { return new ThxInt64List(); });
}

ThxMemoryStream* ThxBaseField::GetBlobStream() {
  ThxMemoryStream* s = GetOrCreateObject<ThxMemoryStream>(dtBlob, [] { return new ThxMemoryStream(); });
  // The same stream is handed to each caller, so it is rewound for them; a position kept from an
  // earlier call is lost.
  if (s) s->SetPosition(0);
  return s;
}

// Follows the pattern of GetOrCreateObject, which accepts one exact type, whereas an image field
// may have any of four.
IhxFieldImage* ThxBaseField::GetBitmap() {
  if (!IsImageFieldType(FFieldType)) return nullptr;
  IhxFieldImage* image = nullptr;
  if (GetData(&image) && image) return image;
  // Released from the smart pointer because the field takes over a raw one; until SetData succeeds
  // this method has to delete it.
  IhxFieldImage* created = CreateFieldImage().release();
  if (!SetData(&created)) {
    delete created;
    return nullptr;
  }
  return created;
}

void ThxBaseField::TakeData(ThxBaseField& other) {
  // Both fields must be images of the same type, since the type later decides how the object is
  // freed.
  if (!IsImageFieldType(FFieldType) || other.FFieldType != FFieldType) return;
  IhxFieldImage* image = nullptr;
  if (!other.GetData(&image) || !image) return;
  // Moves the image without copying it. The other field gives up freeing it only once this one has
  // accepted the pointer, so the object has one owner on either outcome.
  if (SetData(&image)) other.FFreeData = false;
}

std::u16string ThxBaseField::GetImageExtension(IhxFieldImage* image, ThxFieldType type) {
  switch (type) {
    case dtJPEG: return u".jpg";
    case dtBMP: return u".bmp";
    case dtPNG: return u".png";
    // A general image needs PNG to keep its transparency; without alpha, or without an image, it
    // is ".jpg".
    case dtIMG: return image && image->HasAlpha() ? u".png" : u".jpg";
    default: return u"";
  }
}

std::u16string ThxBaseField::ImageExtension() {
  // May create an image in a field that has none, because GetBitmap does, so this cannot be a
  // const method.
  if (FFieldType == dtIMG) return GetImageExtension(GetBitmap(), FFieldType);
  return GetImageExtension(nullptr, FFieldType);
}

ThxStringList ThxBaseField::CreateStringList() const {
  // Comma-delimited, strictly (spaces do not split); "..." may hold commas.
  ThxStringList list;
  const std::u16string text = AsString();
  // An empty text means no items, not one empty item.
  if (text.empty()) return list;
  size_t i = 0;
  for (;;) {
    std::u16string item;
    // A quote opens a quoted item only as its first character; further in, it is ordinary text.
    if (i < text.size() && text[i] == u'"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == u'"') {
          // A doubled quote inside quotes stands for one quote and does not end the item.
          if (i + 1 < text.size() && text[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          // Steps over the closing quote. Anything between it and the next comma is still added,
          // so "a"b gives the item ab.
          ++i;
          break;
        }
        item += text[i++];
      }
      while (i < text.size() && text[i] != u',') item += text[i++];
    } else {
      while (i < text.size() && text[i] != u',') item += text[i++];
    }
    list.push_back(std::move(item));
    if (i >= text.size()) break;
    ++i;  // the comma
    // A comma at the very end announces one more, empty item: "a," gives two items. Without this
    // the loop would end without it.
    if (i == text.size()) {
      list.emplace_back();
      break;
    }
  }
  return list;
}

void ThxBaseField::SetUsingStringList(const ThxStringList& list) {
  std::u16string text;
  // Each item ends with CR LF, the last one too, so items a and b give two complete lines; an
  // empty list stores an empty text.
  for (const auto& item : list) text += item + u"\r\n";
  SetAsString(text);
}

}  // namespace zv
