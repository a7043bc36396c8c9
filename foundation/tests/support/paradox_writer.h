// Writes small Paradox tables (".DB" and ".MB" bytes) for the reader's tests:
// a version 4 header with its field table and names, data blocks back to back
// in file order, and the stored forms of numbers. The bytes stay editable
// so that a test can damage exactly one thing.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace zv::test {

// The type and size bytes go into the header as given. The size is also the field's width in a
// record, except for type 23, which takes 17 bytes whatever its size says.
struct ParadoxFieldSpec {
  uint8_t type;
  uint8_t size;
  std::string name;
};

// Least significant byte first. The buffer does not grow, so at + 1 must already lie inside it.
inline void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Most significant byte first, top bit inverted.
template <typename T>
std::vector<uint8_t> ParadoxNumber(T value) {
  // The reversal counts on a little-endian host. An int16_t 5 is 05 00 in memory, becomes 00 05
  // and is stored as 80 05; -1 becomes 7F FF, so stored integers sort bytewise in numeric order.
  std::array<uint8_t, sizeof(T)> raw{};
  std::memcpy(raw.data(), &value, sizeof(T));
  std::vector<uint8_t> out(sizeof(T));
  for (size_t i = 0; i < sizeof(T); ++i) out[i] = raw[sizeof(T) - 1 - i];
  out[0] ^= 0x80;
  return out;
}

class ParadoxWriter {
 public:
  // per_block must be at least 1, because Bytes divides by it, and 6 + per_block * RecordSize()
  // must fit in block_kib * 1024 bytes.
  ParadoxWriter(std::vector<ParadoxFieldSpec> fields, int block_kib = 1, int per_block = 3)
      : fields_(std::move(fields)), block_kib_(block_kib), per_block_(per_block) {
    for (const auto& f : fields_) record_size_ += f.type == 23 ? 17 : f.size;
  }

  int RecordSize() const { return record_size_; }
  // One record's bytes, each field's given bytes padded with zeros.
  void AddRecord(const std::vector<std::vector<uint8_t>>& values) {
    std::vector<uint8_t> rec;
    for (size_t i = 0; i < fields_.size(); ++i) {
      const size_t width = fields_[i].type == 23 ? 17 : fields_[i].size;
      // Missing trailing values become all zeros; values beyond the last field are ignored.
      std::vector<uint8_t> v = i < values.size() ? values[i] : std::vector<uint8_t>{};
      // Also cuts a value that is too long, so that every record is exactly record_size_ bytes,
      // which the copy in Bytes relies on.
      v.resize(width, 0);
      rec.insert(rec.end(), v.begin(), v.end());
    }
    records_.push_back(rec);
  }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> names;
    for (const auto& f : fields_) {
      names.insert(names.end(), f.name.begin(), f.name.end());
      names.push_back(0);
    }
    const size_t name_at = 385 + 6 * fields_.size();
    // The header grows past 2048 bytes only when the names need it. Two fields put the names at
    // 385 + 12 = 397.
    const size_t header_size = std::max<size_t>(2048, name_at + names.size());
    const size_t block_size = static_cast<size_t>(block_kib_) * 1024;
    // Rounds up: 7 records at 3 per block give 9 / 3 = 3 blocks. No records give 2 / 3 = 0,
    // leaving the header alone.
    const size_t blocks = (records_.size() + static_cast<size_t>(per_block_) - 1) / static_cast<size_t>(per_block_);
    std::vector<uint8_t> b(header_size + blocks * block_size, 0);
    PutU16(b, 0, static_cast<uint16_t>(record_size_));
    PutU16(b, 2, static_cast<uint16_t>(header_size));
    b[4] = 0;
    b[5] = static_cast<uint8_t>(block_kib_);
    PutU32(b, 6, static_cast<uint32_t>(records_.size()));
    PutU16(b, 12, static_cast<uint16_t>(blocks));
    PutU16(b, 33, static_cast<uint16_t>(fields_.size()));
    b[57] = 4;
    for (size_t i = 0; i < fields_.size(); ++i) {
      b[88 + 2 * i] = fields_[i].type;
      b[88 + 2 * i + 1] = fields_[i].size;
    }
    std::memcpy(b.data() + name_at, names.data(), names.size());
    for (size_t blk = 0; blk < blocks; ++blk) {
      const size_t at = header_size + blk * block_size;
      const size_t first = blk * static_cast<size_t>(per_block_);
      // The last block takes the rest: of 7 records, block 2 starts at 6 and holds 1. The count
      // cannot be 0, so count - 1 below does not wrap.
      const size_t count = std::min(records_.size() - first, static_cast<size_t>(per_block_));
      // Links count blocks from 1 and 0 ends the chain: three blocks carry next 2, 3, 0 and
      // previous 0, 1, 2.
      PutU16(b, at, static_cast<uint16_t>(blk + 2 <= blocks ? blk + 2 : 0));
      PutU16(b, at + 2, static_cast<uint16_t>(blk));
      // Offset of the last record from the first, not the bytes used: three records of 10 bytes
      // give 20, a single one gives 0.
      PutU16(b, at + 4, static_cast<uint16_t>((count - 1) * static_cast<size_t>(record_size_)));
      for (size_t r = 0; r < count; ++r)
        std::memcpy(b.data() + at + 6 + r * static_cast<size_t>(record_size_), records_[first + r].data(),
                    static_cast<size_t>(record_size_));
    }
    return b;
  }

 private:
  std::vector<ParadoxFieldSpec> fields_;
  int block_kib_;
  int per_block_;
  int record_size_ = 0;
  std::vector<std::vector<uint8_t>> records_;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A memo field's trailing descriptor: offset (with index byte), length, modification number.
inline std::vector<uint8_t> BlobDescriptor(size_t field_size, std::vector<uint8_t> lead, uint32_t offset,
                                           uint32_t length) {
  // The descriptor fills the last 10 bytes, so field_size must be at least 10. With 20, the offset
  // lands at 10 to 13 and the length at 14 to 17, over any lead bytes there; a short lead leaves
  // the final two zero.
  lead.resize(field_size, 0);
  PutU32(lead, field_size - 10, offset);
  PutU32(lead, field_size - 6, length);
  return lead;
}

}  // namespace zv::test
