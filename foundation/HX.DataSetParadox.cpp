#include "HX.DataSetParadox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "HX.CodePages.h"
#include "HX.DateTime.h"
#include "HX.Files.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"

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

// ---------------------------------------------------------------------------
// ThxDataSetParadox

namespace zv {
namespace {

constexpr int kHeaderRead = 630;
constexpr int kBlockHeader = 6;
constexpr int kBlobDescriptor = 10;
constexpr int kBcdWidth = 17;
// Time stamps count milliseconds from 0001-01-01 as day 1; beyond 9999-12-31
// no date can be made of them.
constexpr double kMsPerDay = 86400000.0;
constexpr double kLastTimeStampMs = 3652060.0 * kMsPerDay;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The type that keeps field types 0, 2, 3 and 5 of the newer files apart.
bool HasNewerLayout(uint8_t file_type, uint8_t version) {
  return version >= 5 && (file_type == 0 || file_type == 2 || file_type == 3 || file_type == 5);
}

ThxFieldType DataSetType(uint8_t paradox_type) {
  switch (paradox_type) {
    case 1: return dtStr;
    case 2:
    case 20:
    case 21: return dtDateTime;
    case 3: return dtInt;
    case 4:
    case 22: return dtInt64;
    case 5:
    case 6:
    case 23: return dtNumeric;
    case 9: return dtBoolean;
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 24: return dtBlob;
    default: return dtStr;
  }
}

// Numbers are stored most significant byte first with the top bit inverted;
// all zero bytes mean zero.
template <size_t N>
std::array<uint8_t, N> NumberBytes(const uint8_t* data) {
  std::array<uint8_t, N> out{};
  bool any = false;
  for (size_t i = 0; i < N; ++i) any = any || data[i] != 0;
  if (!any) return out;
  for (size_t i = 0; i < N; ++i) out[i] = data[N - 1 - i];
  out[N - 1] ^= 0x80;
  return out;
}

std::string TextOf(std::string_view bytes, int32_t code_page, bool rich) {
  if (rich) return ConvertLegacyRTF(bytes, code_page);
  return Utf16ToUtf8(CodePageToUtf16(bytes, code_page));
}

bool ReadAt(TStream& stream, int64_t offset, void* buffer, int64_t count) {
  if (stream.Seek(offset, soBeginning) != offset) return false;
  return stream.Read(buffer, count) == count;
}

}  // namespace

ThxParadoxField::ThxParadoxField(ThxBaseDataSet* dataset, const std::u16string& name, ThxFieldType type)
    : ThxField(dataset, name, type), FBlobStream(std::make_unique<ThxMemoryStream>()) {}

ThxParadoxField::~ThxParadoxField() = default;

ThxDataSetParadox::ThxDataSetParadox(const std::u16string& table_name) : FTableName(table_name) {}

ThxDataSetParadox::~ThxDataSetParadox() { CloseTable(); }

void ThxDataSetParadox::SetActive(bool value) {
  if (value)
    OpenTable();
  else
    CloseTable();
}

void ThxDataSetParadox::SetTableName(const std::u16string& name) {
  if (name == FTableName) return;
  CloseTable();
  FTableName = name;
}

int ThxDataSetParadox::GetRecordCount() const { return Active() ? FHeaderRecords : 0; }

int32_t ThxDataSetParadox::CodePage() const { return AnsiCodePage == 0 ? kSystemAnsiCodePage : AnsiCodePage; }

std::unique_ptr<ThxField> ThxDataSetParadox::CreateField(const std::u16string& name, ThxFieldType type) {
  return std::make_unique<ThxParadoxField>(this, name, type);
}

bool ThxDataSetParadox::OpenTable() {
  if (Active()) return true;
  if (FTableName.empty()) return false;
  try {
    const std::string db_name = Utf16ToUtf8(FTableName);
    FDB = std::make_unique<TFileStream>(db_name, fmOpenRead | fmShareDenyWrite);
    FDBSize = FDB->Size();
    const size_t dot = db_name.find_last_of('.');
    const size_t slash = db_name.find_last_of('/');
    const std::string stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? db_name.substr(0, dot) : db_name;
    for (const char* ext : {".MB", ".mb"}) {
      if (FileExists(stem + ext)) {
        FMB = std::make_unique<TFileStream>(stem + ext, fmOpenRead | fmShareDenyWrite);
        FMBSize = FMB->Size();
        break;
      }
    }
    if (!ReadHeader()) {
      CloseTable();
      return false;
    }
    First();
    return true;
  } catch (...) {
    CloseTable();
    return false;
  }
}

bool ThxDataSetParadox::ReadHeader() {
  std::vector<uint8_t> head(kHeaderRead);
  if (FDBSize < kHeaderRead || !ReadAt(*FDB, 0, head.data(), kHeaderRead)) return false;
  const uint8_t* h = head.data();
  const int record_size = U16(h + 0);
  const int header_size = U16(h + 2);
  const uint8_t file_type = h[4];
  const int block_kib = h[5];
  const uint8_t version = h[57];
  const int field_count = U16(h + 33);
  if (block_kib < 1 || block_kib > 4) return false;
  const bool newer = HasNewerLayout(file_type, version);
  if ((version > 4 && newer ? U32(h + 92) : U32(h + 37)) != 0) return false;
  // A record of no bytes would leave every block holding a division by zero.
  if (record_size == 0) return false;
  // The field table must lie within the header the file declares and holds.
  const int64_t descriptors = (newer ? 120 : 88) + 2LL * field_count;
  const int64_t names = 385 + 6LL * field_count;
  if (descriptors > header_size || names >= header_size || header_size > FDBSize) return false;
  FHeader.assign(static_cast<size_t>(header_size), 0);
  if (!ReadAt(*FDB, 0, FHeader.data(), header_size)) return false;
  h = FHeader.data();

  FRecordSize = record_size;
  FHeaderSize = header_size;
  FBlockSize = block_kib * 1024;
  if (record_size > FBlockSize - kBlockHeader) return false;
  const int64_t blocks_in_file = (FDBSize - header_size) / FBlockSize;
  FBlockLimit = static_cast<int>(std::min<int64_t>(U16(h + 12), blocks_in_file));
  FHeaderRecords = static_cast<int>(std::min<uint32_t>(U32(h + 6), 0x7FFFFFFF));

  size_t name_pos = static_cast<size_t>(names);
  int offset = 0;
  const uint8_t* desc = h + (newer ? 120 : 88);
  for (int i = 0; i < field_count; ++i) {
    const uint8_t type = desc[2 * i];
    const int size = desc[2 * i + 1];
    const int width = type == 23 ? kBcdWidth : size;
    const auto* begin = reinterpret_cast<const char*>(h + name_pos);
    const void* nul = std::memchr(begin, 0, FHeader.size() - name_pos);
    if (!nul) return false;  // a name running past the header
    const std::string_view name(begin, static_cast<const char*>(nul) - begin);
    name_pos += name.size() + 1;
    // Fields wider than the record would read into the next record or past the block.
    if (offset + width > record_size) return false;
    // A repeated name would give the earlier field a second Paradox type
    // and size, and its value would be read with the wrong width.
    const std::u16string field_name = CodePageToUtf16(name, CodePage());
    if (FindField(field_name)) return false;
    auto* field = static_cast<ThxParadoxField*>(AddDefaultField(field_name, DataSetType(type), false));
    field->FParadoxType = type;
    field->FParadoxSize = width;
    field->FOffset = offset;
    offset += width;
  }
  return true;
}

void ThxDataSetParadox::CloseTable() {
  FRecNo = 0;
  FHeader.clear();
  FBlock.clear();
  FBlockIndex = -1;
  FRunningCounts.clear();
  FDB.reset();
  FMB.reset();
  FDBSize = FMBSize = 0;
  FFields.clear();
  FLastFieldNo = 0;
  FNextSlot = 0;
}

int ThxDataSetParadox::FindBlock(int n) const {
  while ((FRunningCounts.empty() || FRunningCounts.back() < n) &&
         static_cast<int>(FRunningCounts.size()) < FBlockLimit) {
    const int i = static_cast<int>(FRunningCounts.size());
    uint8_t head[kBlockHeader];
    if (!ReadAt(*FDB, FHeaderSize + static_cast<int64_t>(i) * FBlockSize, head, kBlockHeader)) break;
    const int added = static_cast<int16_t>(U16(head + 4));
    // A block holds no more records than fit in it.
    const int fit = (FBlockSize - kBlockHeader) / FRecordSize;
    const int records = std::clamp(added / FRecordSize + 1, 0, fit);
    FRunningCounts.push_back((FRunningCounts.empty() ? 0 : FRunningCounts.back()) + records);
  }
  const int start = FBlockIndex >= 0 && FBlockIndex < static_cast<int>(FRunningCounts.size()) &&
                            n > (FBlockIndex > 0 ? FRunningCounts[static_cast<size_t>(FBlockIndex) - 1] : 0)
                        ? FBlockIndex
                        : 0;
  for (int i = start; i < static_cast<int>(FRunningCounts.size()); ++i)
    if (FRunningCounts[static_cast<size_t>(i)] >= n) return i;
  return -1;
}

bool ThxDataSetParadox::LoadBlock(int index) const {
  if (index == FBlockIndex) return true;
  FBlock.assign(static_cast<size_t>(FBlockSize), 0);
  if (!ReadAt(*FDB, FHeaderSize + static_cast<int64_t>(index) * FBlockSize, FBlock.data(), FBlockSize)) {
    FBlockIndex = -1;
    return false;
  }
  FBlockIndex = index;
  return true;
}

bool ThxDataSetParadox::ReadBlob(const ThxParadoxField& field, const uint8_t* data) const {
  ThxMemoryStream& blob = field.BlobStream();
  blob.Clear();
  const int lead = field.FParadoxSize - kBlobDescriptor;
  if (lead < 0) return true;  // no room for a descriptor: empty
  const uint8_t* d = data + lead;
  const uint32_t raw = U32(d);
  const uint32_t length = U32(d + 4);
  std::vector<uint8_t> bytes;
  if (raw == 0) {
    // The whole blob sits in the field's leading part; the descriptor's
    // length says how much of it is the blob (the rest is padding, which
    // read as text put NULs into an empty memo). A length the part cannot
    // hold takes the part whole.
    const size_t n = length <= uint32_t(lead) ? size_t(length) : size_t(lead);
    bytes.assign(data, data + n);
  } else if (FMB) {
    const uint8_t index = raw & 0xFF;
    const int64_t block = raw & 0xFFFFFF00u;
    if (index == 255) {
      uint8_t head[9];
      if (block + 9 + static_cast<int64_t>(length) <= FMBSize && ReadAt(*FMB, block, head, 9) && head[0] == 2 &&
          U32(head + 3) == length) {
        bytes.resize(length);
        if (!ReadAt(*FMB, block + 9, bytes.data(), length)) bytes.clear();
      }
    } else {
      uint8_t head[12];
      uint8_t entry[5];
      if (ReadAt(*FMB, block, head, 12) && head[0] == 3 && ReadAt(*FMB, block + 12 + 5LL * index, entry, 5) &&
          entry[1] * 16LL + entry[4] - 16 == static_cast<int64_t>(length)) {
        const int64_t start = block + entry[0] * 16LL;
        if (start + static_cast<int64_t>(length) <= FMBSize) {
          bytes.resize(length);
          if (!ReadAt(*FMB, start, bytes.data(), length)) bytes.clear();
        }
      }
    }
  }
  if (field.FParadoxType == 12 && !bytes.empty()) {
    const std::string text = TextOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                    CodePage(), field.RichTextFormat);
    blob.Write(text.data(), static_cast<int64_t>(text.size()));
  } else if (!bytes.empty()) {
    blob.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  blob.SetPosition(0);
  return true;
}

bool ThxDataSetParadox::GetData(const ThxField& field, void* dest) const {
  const auto* pf = dynamic_cast<const ThxParadoxField*>(&field);
  if (!Active() || BOF() || Eof() || !pf || pf->FParadoxSize == 0) return ThxBaseDataSet::GetData(field, dest);
  const int n = FRecNo;
  const int block = FindBlock(n);
  if (block < 0 || !LoadBlock(block)) return ThxBaseDataSet::GetData(field, dest);
  const int before = block > 0 ? FRunningCounts[static_cast<size_t>(block) - 1] : 0;
  const int64_t record = kBlockHeader + static_cast<int64_t>(n - before - 1) * FRecordSize;
  if (record + FRecordSize > FBlockSize) return ThxBaseDataSet::GetData(field, dest);
  const uint8_t* data = FBlock.data() + record + pf->FOffset;
  const int size = pf->FParadoxSize;
  switch (pf->FParadoxType) {
    case 1: {
      const auto* text = reinterpret_cast<const char*>(data);
      const void* nul = std::memchr(text, 0, static_cast<size_t>(size));
      const size_t len = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : static_cast<size_t>(size);
      if (dest) *static_cast<std::string*>(dest) = TextOf(std::string_view(text, len), CodePage(), pf->RichTextFormat);
      return true;
    }
    case 3: {
      if (size < 2) break;
      const auto b = NumberBytes<2>(data);
      if (dest) *static_cast<int32_t*>(dest) = static_cast<int16_t>(U16(b.data()));
      return true;
    }
    case 4:
    case 22: {
      if (size < 4) break;
      const auto b = NumberBytes<4>(data);
      if (dest) *static_cast<int64_t*>(dest) = static_cast<int32_t>(U32(b.data()));
      return true;
    }
    case 5:
    case 6:
    case 21: {
      if (size < 8) break;
      const auto b = NumberBytes<8>(data);
      double value;
      std::memcpy(&value, b.data(), 8);
      if (pf->FParadoxType != 21) {
        if (dest) *static_cast<double*>(dest) = value;
        return true;
      }
      TFileTime ft{};
      // A time stamp that is no finite number, or lies outside the years
      // 1 to 9999, is no time.
      if (std::isfinite(value) && value >= kMsPerDay && value < kLastTimeStampMs) TimeStampMsToSQLTime64(ft, value);
      if (dest) *static_cast<int64_t*>(dest) = FileTimeToInt64(ft);
      return true;
    }
    case 9: {
      const auto b = NumberBytes<1>(data);
      if (dest) *static_cast<uint8_t*>(dest) = b[0] != 0 ? 1 : 0;
      return true;
    }
    case 12:
    case 13: {
      ReadBlob(*pf, data);
      if (dest) *static_cast<ThxMemoryStream**>(dest) = &pf->BlobStream();
      return true;
    }
    default: break;
  }
  return ThxBaseDataSet::GetData(field, dest);
}

}  // namespace zv
