// Writes the older generation's library tables ("Songs.db", "SongHistory.DB",
// "Backgrounds.db", with their ".MB" memo files) for the import's tests:
// records are given by field name, every other field keeps the value the old
// program wrote for "use the default" (flags true, tri-states 2, alignments
// 3), and memos and blobs go into single-blob blocks of the memo file.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../../../foundation/tests/support/paradox_writer.h"

namespace zv::test {

// One record: the stored bytes of each named field.
class OldRecord {
 public:
  OldRecord& Text(const std::string& Name, const std::string& Value) {
    FValues[Name] = {Value.begin(), Value.end()};
    return *this;
  }
  OldRecord& Short(const std::string& Name, int16_t Value) {
    FValues[Name] = ParadoxNumber<int16_t>(Value);
    return *this;
  }
  OldRecord& Long(const std::string& Name, int32_t Value) {
    FValues[Name] = ParadoxNumber<int32_t>(Value);
    return *this;
  }
  OldRecord& Flag(const std::string& Name, bool Value) {
    FValues[Name] = {static_cast<uint8_t>(Value ? 0x81 : 0x80)};
    return *this;
  }
  // A timestamp from a date-time value (days since 1899-12-30).
  OldRecord& Stamp(const std::string& Name, double DateTime) {
    FValues[Name] = ParadoxNumber<double>((DateTime + 693594.0) * 86400000.0);
    return *this;
  }
  // A memo or blob, stored in the memo file.
  OldRecord& Blob(const std::string& Name, const std::string& Bytes) {
    FBlobs[Name] = Bytes;
    return *this;
  }
  const std::map<std::string, std::vector<uint8_t>>& Values() const { return FValues; }
  const std::map<std::string, std::string>& Blobs() const { return FBlobs; }

 private:
  std::map<std::string, std::vector<uint8_t>> FValues;
  std::map<std::string, std::string> FBlobs;
};

// The background and text fields that songs and backgrounds share.
inline std::vector<ParadoxFieldSpec> OldBackgroundFields() {
  return {{3, 2, "BK Type"},
          {4, 4, "BK Color"},
          {3, 2, "BK Gradient Variant"},
          {4, 4, "BK Gradient Color1"},
          {4, 4, "BK Gradient Color2"},
          {3, 2, "BK Gradient Shading"},
          {1, 80, "BK Bitmap Name"},
          {13, 10, "BK Bitmap"},
          {3, 2, "BK AspectRatio"},
          {9, 1, "Text Percent Rect Default"},
          {3, 2, "Text Percentage Left"},
          {3, 2, "Text Percentage Top"},
          {3, 2, "Text Percentage Right"},
          {3, 2, "Text Percentage Bottom"},
          {9, 1, "Font Name Default"},
          {1, 40, "Font Name"},
          {9, 1, "Text Color Default"},
          {4, 4, "Text Color"},
          {3, 2, "Shadow Text"},
          {9, 1, "Shadow Color Default"},
          {4, 4, "Shadow Color"},
          {3, 2, "Outline Text"},
          {9, 1, "Outline Color Default"},
          {4, 4, "Outline Color"},
          {3, 2, "Bold Text"},
          {3, 2, "Italic Text"},
          {3, 2, "Text Alignment"},
          {3, 2, "Vert Alignment"}};
}

inline std::vector<ParadoxFieldSpec> OldSongFields() {
  std::vector<ParadoxFieldSpec> fields = {{4, 4, "RecID"},         {1, 60, "title"},
                                          {1, 60, "author"},       {1, 60, "copyright"},
                                          {1, 60, "administrator"}, {1, 20, "Song Number"},
                                          {4, 4, "Vendor ID"},     {12, 20, "words"},
                                          {9, 1, "Default Background"}, {9, 1, "Override Enabled"}};
  for (const ParadoxFieldSpec& f : OldBackgroundFields()) fields.push_back(f);
  return fields;
}

inline std::vector<ParadoxFieldSpec> OldBackgroundTableFields(bool WithDefaultBackground) {
  std::vector<ParadoxFieldSpec> fields = {{4, 4, "Vendor ID"}};
  if (WithDefaultBackground) fields.push_back({9, 1, "Default Background"});
  fields.push_back({9, 1, "Override Enabled"});
  for (const ParadoxFieldSpec& f : OldBackgroundFields()) fields.push_back(f);
  return fields;
}

inline std::vector<ParadoxFieldSpec> OldHistoryFields() { return {{4, 4, "SongID"}, {21, 8, "Date"}, {3, 2, "Action"}}; }

// What the old program stored for a field it left at its default.
inline std::vector<uint8_t> OldDefault(const std::string& Name) {
  static const std::map<std::string, std::vector<uint8_t>> kDefaults = {
      {"Default Background", {0x81}},    {"Text Percent Rect Default", {0x81}}, {"Font Name Default", {0x81}},
      {"Text Color Default", {0x81}},    {"Shadow Color Default", {0x81}},      {"Outline Color Default", {0x81}},
      {"Shadow Text", ParadoxNumber<int16_t>(2)}, {"Outline Text", ParadoxNumber<int16_t>(2)},
      {"Bold Text", ParadoxNumber<int16_t>(2)},   {"Italic Text", ParadoxNumber<int16_t>(2)},
      {"Text Alignment", ParadoxNumber<int16_t>(3)}, {"Vert Alignment", ParadoxNumber<int16_t>(3)},
      {"Override Enabled", {0x80}}};
  const auto it = kDefaults.find(Name);
  return it == kDefaults.end() ? std::vector<uint8_t>{} : it->second;
}

// Writes Folder + Name (".DB" part) and, when any record has a memo or blob,
// the ".MB" file beside it (same stem, extension ".MB").
inline void WriteOldTable(const std::string& Folder, const std::string& Name,
                          const std::vector<ParadoxFieldSpec>& Fields, const std::vector<OldRecord>& Records) {
  constexpr size_t kMemoBlock = 4096;
  std::vector<uint8_t> mb(kMemoBlock, 0);  // block 0 is the memo file's header
  ParadoxWriter writer(Fields, 4, 3);
  for (const OldRecord& record : Records) {
    std::vector<std::vector<uint8_t>> values;
    for (const ParadoxFieldSpec& field : Fields) {
      const auto blob = record.Blobs().find(field.name);
      if (blob != record.Blobs().end()) {
        const size_t at = mb.size();
        const size_t blocks = (9 + blob->second.size() + kMemoBlock - 1) / kMemoBlock;
        mb.resize(at + blocks * kMemoBlock, 0);
        mb[at] = 2;
        PutU32(mb, at + 3, static_cast<uint32_t>(blob->second.size()));
        std::memcpy(mb.data() + at + 9, blob->second.data(), blob->second.size());
        values.push_back(BlobDescriptor(field.size, {}, static_cast<uint32_t>(at) | 0xFF,
                                        static_cast<uint32_t>(blob->second.size())));
        continue;
      }
      const auto value = record.Values().find(field.name);
      values.push_back(value != record.Values().end() ? value->second : OldDefault(field.name));
    }
    writer.AddRecord(values);
  }
  WriteBytes(Folder + Name, writer.Bytes());
  if (mb.size() > kMemoBlock) {
    const std::string stem = Name.substr(0, Name.find_last_of('.'));
    WriteBytes(Folder + stem + ".MB", mb);
  }
}

}  // namespace zv::test
