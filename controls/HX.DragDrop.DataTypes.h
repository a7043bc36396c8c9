// The data types that the clipboard and drag and drop share: numbers
// (1 and 13 as the Windows formats, the others registered at start-up)
// and the MIME type each one travels under, with its text encoding.
//
// Received bytes are never trusted to be terminated: a text is read up to
// the bytes present and the first zero character.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

namespace zv {

using ThxDataType = uint16_t;

constexpr ThxDataType DataTypeText = 1;          // Windows-1252 text
constexpr ThxDataType DataTypeUnicodeText = 13;  // UTF-8 text
extern ThxDataType DataTypeRTF;                  // "Rich Text Format"
extern ThxDataType DataTypeShellIDList;          // "Shell IDList Array": a list of URIs
extern ThxDataType DataTypePresentationData;     // "Zevarinthal Presentation Data"
extern ThxDataType DataTypeSourceID;             // "Zevarinthal Clipboard Source ID"

enum ThxDropEffect : int32_t { DropEffectNone = 0, DropEffectCopy = 1, DropEffectMove = 2 };

// A number for the format name, the same for the same name (from 0xC000).
ThxDataType RegisterClipboardFormat(const std::u16string& Name);
// Registers the four named data types; again does nothing.
void RegisterDataTypes();

enum class ThxTextEncoding { teNone, teAnsi, teUtf8, teUtf16, teUriList };
// Empty for a type without a MIME type.
QString MimeTypeOfDataType(ThxDataType Type);
// 0 for a MIME type no data type travels under.
ThxDataType DataTypeOfMimeType(const QString& Mime);
ThxTextEncoding EncodingOfDataType(ThxDataType Type);

// The text of the bytes in the type's encoding (up to the first zero
// character); empty for a type that carries no text.
std::u16string DecodeDataTypeText(ThxDataType Type, const QByteArray& Bytes);
// The bytes of the text (without a terminating zero); empty for a type
// that carries no text.
QByteArray EncodeDataTypeText(ThxDataType Type, const std::u16string& Text);

}  // namespace zv
