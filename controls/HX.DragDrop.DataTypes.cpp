/*
 * Gives named formats their numbers and ties each data type to a MIME name and a text encoding,
 * which the decoder and encoder then follow. The four named types are variables that
 * RegisterDataTypes overwrites, and every lookup compares with their current values. A number
 * copied from them before that call therefore no longer matches afterwards.
 */
#include "HX.DragDrop.DataTypes.h"

#include <map>
#include <mutex>

#include "HX.CodePages.h"

namespace zv {

// Placeholders until RegisterDataTypes runs.
ThxDataType DataTypeRTF = 0xBFFC;
ThxDataType DataTypeShellIDList = 0xBFFD;
ThxDataType DataTypePresentationData = 0xBFFE;
ThxDataType DataTypeSourceID = 0xBFFF;

namespace {

// Guards the map in Formats, which RegisterClipboardFormat both searches and extends; the search
// and the insertion must happen under one lock, or two threads could number the same name twice.
std::mutex g_lock;
std::map<std::u16string, ThxDataType>& Formats() {
  static std::map<std::u16string, ThxDataType> formats;
  return formats;
}

}  // namespace

ThxDataType RegisterClipboardFormat(const std::u16string& Name) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto& formats = Formats();
  auto it = formats.find(Name);
  if (it != formats.end()) return it->second;
  // The count of known names is the next free offset: the first name gets 0xC000, the second
  // 0xC001. This stays unique because names are never removed.
  const auto type = static_cast<ThxDataType>(0xC000 + formats.size());
  formats.emplace(Name, type);
  return type;
}

// The numbers depend on what was registered earlier. On an empty map these four get 0xC000 to
// 0xC003 in this order.
void RegisterDataTypes() {
  DataTypeRTF = RegisterClipboardFormat(u"Rich Text Format");
  DataTypeShellIDList = RegisterClipboardFormat(u"Shell IDList Array");
  DataTypePresentationData = RegisterClipboardFormat(u"Zevarinthal Presentation Data");
  DataTypeSourceID = RegisterClipboardFormat(u"Zevarinthal Clipboard Source ID");
}

// A chain of comparisons rather than a switch, since the named types are variables and cannot be
// case labels.
QString MimeTypeOfDataType(ThxDataType Type) {
  // Qt and X offer UTF-8 text as plain text (UTF8_STRING); the 8-bit text
  // says its code page.
  if (Type == DataTypeUnicodeText) return QStringLiteral("text/plain");
  if (Type == DataTypeText) return QStringLiteral("text/plain;charset=windows-1252");
  if (Type == DataTypeRTF) return QStringLiteral("text/rtf");
  if (Type == DataTypeShellIDList) return QStringLiteral("text/uri-list");
  // Other programs ask for the copy id by the format's registered name.
  if (Type == DataTypePresentationData) return QStringLiteral("Zevarinthal Presentation Data");
  if (Type == DataTypeSourceID) return QStringLiteral("application/x-zevarinthal-source-id");
  return {};
}

// The name must match exactly: "text/plain" gives DataTypeUnicodeText, but
// "text/plain;charset=utf-8" gives 0.
ThxDataType DataTypeOfMimeType(const QString& Mime) {
  for (ThxDataType type : {DataTypeText, DataTypeUnicodeText, DataTypeRTF, DataTypeShellIDList,
                           DataTypePresentationData, DataTypeSourceID})
    if (MimeTypeOfDataType(type) == Mime) return type;
  return 0;
}

ThxTextEncoding EncodingOfDataType(ThxDataType Type) {
  if (Type == DataTypeText || Type == DataTypeRTF) return ThxTextEncoding::teAnsi;
  if (Type == DataTypeUnicodeText) return ThxTextEncoding::teUtf8;
  if (Type == DataTypePresentationData || Type == DataTypeSourceID) return ThxTextEncoding::teUtf16;
  if (Type == DataTypeShellIDList) return ThxTextEncoding::teUriList;
  return ThxTextEncoding::teNone;
}

namespace {
std::string_view UpToZeroByte(const QByteArray& Bytes) {
  std::string_view view(Bytes.constData(), static_cast<size_t>(Bytes.size()));
  // Without a zero byte find answers npos, and substr then keeps the whole view. The view points
  // into Bytes, which must outlive it.
  return view.substr(0, view.find('\0'));
}
}  // namespace

std::u16string DecodeDataTypeText(ThxDataType Type, const QByteArray& Bytes) {
  switch (EncodingOfDataType(Type)) {
    case ThxTextEncoding::teAnsi: return AnsiToUtf16(UpToZeroByte(Bytes));
    case ThxTextEncoding::teUtf8: {
      const std::string_view bytes = UpToZeroByte(Bytes);
      return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdU16String();
    }
    case ThxTextEncoding::teUtf16: {
      // Whole code units only, up to the first zero unit (little-endian).
      std::u16string text;
      // An odd last byte is ignored: 41 00 42 gives just "A". The casts to uint8_t keep a byte
      // above 0x7F from being sign-extended into the other half of the unit.
      for (qsizetype i = 0; i + 1 < Bytes.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(Bytes[i]) |
                                                    (static_cast<uint8_t>(Bytes[i + 1]) << 8));
        if (unit == 0) break;
        text.push_back(unit);
      }
      return text;
    }
    default: return {};
  }
}

QByteArray EncodeDataTypeText(ThxDataType Type, const std::u16string& Text) {
  switch (EncodingOfDataType(Type)) {
    case ThxTextEncoding::teAnsi: {
      const std::string bytes = Utf16ToAnsi(Text);
      return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    case ThxTextEncoding::teUtf8: return QString::fromStdU16String(Text).toUtf8();
    case ThxTextEncoding::teUtf16: {
      QByteArray bytes;
      bytes.reserve(static_cast<qsizetype>(Text.size() * 2));
      for (char16_t unit : Text) {
        // Low byte first, as the decoder expects, whatever the byte order of the machine: 0x20AC
        // becomes AC 20.
        bytes.append(static_cast<char>(unit & 0xFF));
        bytes.append(static_cast<char>(unit >> 8));
      }
      return bytes;
    }
    default: return {};
  }
}

}  // namespace zv
