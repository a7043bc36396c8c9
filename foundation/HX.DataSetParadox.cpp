#include "HX.DataSetParadox.h"

#include <array>
#include <optional>

#include "HX.CodePages.h"
#include "HX.Streams.h"

namespace zv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDoubleByteCodePage(int32_t CodePage) {
  return CodePage == 932 || CodePage == 936 || CodePage == 949 || CodePage == 950;
}

// The byte of a code-page escape (\'hh) at Pos, if one starts there.
std::optional<uint8_t> EscapeAt(std::string_view Text, size_t Pos) {
  if (Pos + 4 > Text.size() || Text[Pos] != '\\' || Text[Pos + 1] != '\'') return std::nullopt;
  const int high = HexValue(Text[Pos + 2]);
  const int low = HexValue(Text[Pos + 3]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<uint8_t>(high * 16 + low);
}

// The length of a font-size word (\fs and digits) at Pos, or 0.
size_t FontSizeAt(std::string_view Text, size_t Pos) {
  if (Text.compare(Pos, 3, "\\fs") != 0) return 0;
  size_t end = Pos + 3;
  while (end < Text.size() && IsDigit(Text[end])) ++end;
  return end > Pos + 3 ? end - Pos : 0;
}

// The length of a paragraph alignment word (\ql, \qr, \qc, \qj, digits, one
// optional blank) at Pos, or 0.
size_t AlignmentAt(std::string_view Text, size_t Pos) {
  if (Pos + 3 > Text.size() || Text[Pos] != '\\' || Text[Pos + 1] != 'q') return 0;
  const char kind = Text[Pos + 2];
  if (kind != 'l' && kind != 'r' && kind != 'c' && kind != 'j') return 0;
  size_t end = Pos + 3;
  while (end < Text.size() && IsDigit(Text[end])) ++end;
  if (end < Text.size() && Text[end] == ' ') ++end;
  return end - Pos;
}

// The digits of a size word without leading zeros, so that \fs024 and \fs24
// count as the same size.
std::string_view SizeDigits(std::string_view Word) {
  std::string_view digits = Word.substr(3);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

bool HasSingleFontSize(std::string_view Text) {
  std::optional<std::string_view> first;
  for (size_t pos = Text.find('\\'); pos != std::string_view::npos; pos = Text.find('\\', pos + 1)) {
    const size_t length = FontSizeAt(Text, pos);
    if (length == 0) continue;
    const std::string_view digits = SizeDigits(Text.substr(pos, length));
    if (!first)
      first = digits;
    else if (*first != digits)
      return false;
    pos += length - 1;
  }
  return true;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// True when Text ends in a control word (\par, \f0, \li-20), which a blank
// or another non-letter must end.
bool EndsInControlWord(std::string_view Text) {
  size_t pos = Text.size();
  while (pos > 0 && IsDigit(Text[pos - 1])) --pos;
  if (pos > 0 && pos < Text.size() && Text[pos - 1] == '-') --pos;
  const size_t lettersEnd = pos;
  while (pos > 0 && IsLetter(Text[pos - 1])) --pos;
  if (pos == lettersEnd || pos == 0 || Text[pos - 1] != '\\') return false;
  // An escaped backslash (\\par) starts no control word.
  size_t backslashes = 0;
  while (pos > 0 && Text[pos - 1] == '\\') --pos, ++backslashes;
  return backslashes % 2 == 1;
}

// Drops a control word from Out's copy of the text. Its blank goes with it,
// unless a control word stands right before it: that one needs the blank as
// its delimiter, or it would run into the following text.
size_t DropControlWord(std::string& Out, std::string_view Text, size_t Copied, size_t Pos, size_t End,
                       bool HasBlank) {
  Out.append(Text.substr(Copied, Pos - Copied));
  if (HasBlank && EndsInControlWord(Out)) --End;
  return End;
}

void AppendUnicodeEscapes(std::string& Out, std::u16string_view Chars) {
  for (const char16_t c : Chars) {
    Out += "\\u";
    Out += std::to_string(static_cast<int16_t>(c));
    Out += '?';
  }
}

// Decodes escaped bytes, opening the code page once per text and only when
// an escape needs it.
class TEscapeDecoder {
 public:
  explicit TEscapeDecoder(int32_t CodePage) : FCodePage(CodePage == 0 ? kSystemAnsiCodePage : CodePage) {}

  std::u16string Single(uint8_t Byte) {
    std::u16string& cached = FSingles[Byte];
    if (!FKnown[Byte]) {
      cached = CodePageToUtf16(std::string(1, static_cast<char>(Byte)), FCodePage);
      FKnown[Byte] = true;
    }
    return cached;
  }

  // The character that Lead and Trail make together, or empty when they are
  // not one character of a double-byte code page.
  std::u16string Pair(uint8_t Lead, uint8_t Trail) {
    if (!IsDoubleByteCodePage(FCodePage)) return {};
    const char bytes[2] = {static_cast<char>(Lead), static_cast<char>(Trail)};
    std::u16string chars = CodePageToUtf16(std::string_view(bytes, 2), FCodePage);
    const bool one = chars.size() == 1 || (chars.size() == 2 && chars[0] >= 0xD800 && chars[0] <= 0xDBFF);
    // ICU substitutes a byte sequence the code page does not map.
    if (!one || chars[0] == 0xFFFD || chars[0] == 0x1A) return {};
    return chars;
  }

 private:
  int32_t FCodePage;
  std::array<bool, 256> FKnown{};
  std::array<std::u16string, 256> FSingles;
};

}  // namespace

std::string ConvertLegacyRTF(std::string_view Text, int32_t CodePage) {
  const bool singleSize = HasSingleFontSize(Text);
  TEscapeDecoder decoder(CodePage);
  std::string out;
  out.reserve(Text.size());
  size_t copied = 0;
  size_t pos = Text.find('\\');
  while (pos != std::string_view::npos) {
    size_t end = pos;
    if (const auto byte = EscapeAt(Text, pos)) {
      end = pos + 4;
      std::u16string chars;
      if (const auto trail = EscapeAt(Text, end)) {
        chars = decoder.Pair(*byte, *trail);
        if (!chars.empty()) end += 4;
      }
      if (chars.empty()) chars = decoder.Single(*byte);
      out.append(Text.substr(copied, pos - copied));
      AppendUnicodeEscapes(out, chars);
      copied = end;
    } else if (const size_t size = FontSizeAt(Text, pos)) {
      end = pos + size;
      if (singleSize) {
        const bool blank = end < Text.size() && Text[end] == ' ';
        if (blank) ++end;
        copied = DropControlWord(out, Text, copied, pos, end, blank);
      }
    } else if (const size_t alignment = AlignmentAt(Text, pos)) {
      end = pos + alignment;
      copied = DropControlWord(out, Text, copied, pos, end, Text[end - 1] == ' ');
    } else {
      end = pos + 1;
    }
    pos = Text.find('\\', end);
  }
  if (copied == 0) return std::string(Text);  // nothing was rewritten
  out.append(Text.substr(copied));
  return out;
}

void ConvertLegacyRTF(TStream& Stream, int32_t CodePage) {
  std::string text(static_cast<size_t>(Stream.Size()), '\0');
  Stream.SetPosition(0);
  Stream.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
  const std::string converted = ConvertLegacyRTF(text, CodePage);
  Stream.SetPosition(0);
  Stream.SetSize(0);
  Stream.WriteBuffer(converted.data(), static_cast<int64_t>(converted.size()));
  Stream.SetPosition(0);
}

}  // namespace zv
