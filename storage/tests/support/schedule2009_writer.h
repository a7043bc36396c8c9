// A writer of the older generation's schedule files, for the reader's tests,
// its probe test and its benchmark: the header, fixed-layout item records
// and the variable data behind them (embedded files, length-prefixed
// pictures and song words, compressed strings), with every size field
// settable to a value the file cannot hold.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zv::test {

// Field offsets of an item record.
namespace zvs {
constexpr int Title = 0, MediaPath = 51, Author = 307, Copyright = 358, Administrator = 459, NoBackground = 511,
              BackgroundKind = 512, BackgroundColor = 516, GradientColor1 = 520, GradientColor2 = 524,
              GradientDirection = 528, GradientStyle = 529, BackgroundPath = 536, DataPos = 800, ItemType = 820,
              PowerPointDate = 824, PowerPointSize = 828, TextSettings = 844, FontNameUnset = 852, FontName = 853,
              FontColorUnset = 1108, FontColor = 1112, ShadowColorUnset = 1116, ShadowColor = 1120,
              OutlineColorUnset = 1124, OutlineColor = 1128, ShadowOn = 1132, OutlineOn = 1133, Bold = 1134,
              Italic = 1135, TextAlignment = 1136, VerticalAlignment = 1137, TextPositionUnset = 1138,
              LeftMargin = 1139, TopMargin = 1143, RightMargin = 1147, BottomMargin = 1151, Notes = 1155,
              ReferenceNumber = 1410, Embedded = 1422, MediaSize = 1480, MediaDate = 1488, MediaOffset = 1496,
              AspectRatio = 1520, AudioPath = 1528, AudioSize = 1784, AudioDate = 1792, AudioOffset = 1800,
              RemoveScrollBars = 1808;
constexpr int RecordBytes = 1816;
// Item kinds.
constexpr uint8_t Song = 1, Scripture = 2, PowerPoint = 3, Video = 4, Feed = 5, DVD = 6, Image = 7, Audio = 8,
                  Web = 9;
}  // namespace zvs

// One item record.
class T2009Item {
 public:
  T2009Item() : FBytes(zvs::RecordBytes, 0) {
    // Unset markers, as the older program wrote them for an item without
    // own text settings.
    for (int at : {zvs::ShadowOn, zvs::OutlineOn, zvs::Bold, zvs::Italic}) Byte(at, 2);
    for (int at : {zvs::TextAlignment, zvs::VerticalAlignment}) Byte(at, 3);
    for (int at : {zvs::FontNameUnset, zvs::FontColorUnset, zvs::ShadowColorUnset, zvs::OutlineColorUnset,
                   zvs::TextPositionUnset})
      Byte(at, 1);
  }
  T2009Item& Text(int At, const std::string& Value) {
    std::memcpy(FBytes.data() + At, Value.data(), Value.size());
    FBytes[size_t(At) + Value.size()] = 0;
    return *this;
  }
  T2009Item& Byte(int At, uint8_t Value) {
    FBytes[size_t(At)] = Value;
    return *this;
  }
  T2009Item& U32(int At, uint32_t Value) {
    for (int i = 0; i < 4; ++i) FBytes[size_t(At + i)] = uint8_t(Value >> (8 * i));
    return *this;
  }
  T2009Item& I64(int At, int64_t Value) {
    for (int i = 0; i < 8; ++i) FBytes[size_t(At + i)] = uint8_t(uint64_t(Value) >> (8 * i));
    return *this;
  }
  T2009Item& Type(uint8_t Kind) { return Byte(zvs::ItemType, Kind); }
  T2009Item& Data(int64_t Offset) { return I64(zvs::DataPos, Offset); }
  const std::vector<uint8_t>& Bytes() const { return FBytes; }

 private:
  std::vector<uint8_t> FBytes;
};

// The whole file: ItemCount records of RecordSize bytes after the header,
// then the variable data, whose offsets the Add functions answer.
class T2009ScheduleWriter {
 public:
  // A claimed length that is the real one.
  static constexpr int64_t kActual = INT64_MIN;
  explicit T2009ScheduleWriter(int ItemCount, uint16_t RecordSize = zvs::RecordBytes)
      : FItems(size_t(ItemCount)), FRecordSize(RecordSize), FCount(ItemCount) {}

  T2009Item& Item(int Index) { return FItems.at(size_t(Index)); }
  // The header's claims, each settable to a value the file cannot hold.
  void SetCount(int32_t Count) { FCount = Count; }
  void SetHeaderText(const std::string& Text) { FHeaderText = Text; }
  void SetVersionText(const std::string& Text) { FVersionText = Text; }
  void SetVersion(double Version) { FVersion = Version; }

  int64_t DataStart() const { return 62 + int64_t(FItems.size()) * FRecordSize; }
  // Raw bytes; their absolute offset.
  int64_t Add(const std::string& Bytes) {
    const int64_t at = DataStart() + int64_t(FData.size());
    FData += Bytes;
    return at;
  }
  static std::string LE32(uint32_t Value) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[size_t(i)] = char(Value >> (8 * i));
    return out;
  }
  static std::string LE64(uint64_t Value) { return LE32(uint32_t(Value)) + LE32(uint32_t(Value >> 32)); }
  // An embedded file: its 64-bit length (Claimed unless kActual), then the bytes.
  int64_t AddEmbedded(const std::string& Content, int64_t Claimed = kActual) {
    return Add(LE64(uint64_t(Claimed == kActual ? int64_t(Content.size()) : Claimed)) + Content);
  }
  // A picture or song words: the 32-bit length, then the bytes.
  int64_t AddPrefixed(const std::string& Bytes, int64_t Claimed = kActual) {
    return Add(LE32(uint32_t(Claimed == kActual ? int64_t(Bytes.size()) : Claimed)) + Bytes);
  }
  // The bytes as a compressed string: zlib stream, trailer (marker and the
  // stated size), trailer length.
  static std::string Compressed(const std::string& Bytes, int64_t StatedSize = -1) {
    uLongf length = compressBound(uLong(Bytes.size()));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(Bytes.data()),
                  uLong(Bytes.size()), 9) != Z_OK)
      throw std::runtime_error("compress failed");
    out.resize(length);
    out += LE32(0x04034B51) + LE32(uint32_t(StatedSize < 0 ? int64_t(Bytes.size()) : StatedSize));
    out += std::string{char(8), char(0)};
    return out;
  }

  std::string Bytes() const {
    std::string out = FHeaderText + FVersionText + std::string(2, '\0');
    uint64_t bits = 0;
    std::memcpy(&bits, &FVersion, 8);
    out += LE64(bits) + LE64(0) + LE32(uint32_t(FCount));
    out += std::string{char(FRecordSize & 0xFF), char(FRecordSize >> 8)};
    for (const T2009Item& item : FItems) {
      std::string record(FRecordSize, '\0');
      std::memcpy(record.data(), item.Bytes().data(), std::min<size_t>(FRecordSize, item.Bytes().size()));
      out += record;
    }
    return out + FData;
  }
  void Save(const std::string& FileName) const {
    std::ofstream(FileName, std::ios::binary) << Bytes();
  }

 private:
  std::vector<T2009Item> FItems;
  uint16_t FRecordSize;
  int32_t FCount;
  std::string FHeaderText = "Zevarinthal Schedule File Version ";
  std::string FVersionText = "   5";
  double FVersion = 5.0;
  std::string FData;
};

}  // namespace zv::test
