// Legacy library data: the Paradox tables of the older program generation
// and the rich text it kept in them and in its schedule files.
//
// ThxDataSetParadox reads a ".DB" table (with its ".MB" memo file) as a
// read-only dataset, straight from the files. It never trusts them: a
// header, field table, block or blob descriptor that does not fit the sizes
// of the header and the files makes the open fail or the value read empty,
// never a read outside what was read from disk. A table that names two
// fields alike (as the dataset compares names) does not open.
//
// The rich text that the older program generation kept
// in its tables and schedule files. That text wrote every non-ASCII character
// as an escape of a byte in the table's code page (\'e9), carried paragraph
// alignments that the current program sets itself, and repeated one font
// size that the current themes supply. ConvertLegacyRTF rewrites such text so
// that it no longer depends on a code page: each code-page escape becomes a
// Unicode escape (\u233?), alignment words are dropped, and a font size is
// dropped when the text uses only one.
//
// Guarantees:
// - In the double-byte code pages (932, 936, 949, 950) a lead-byte escape
//   directly followed by a trail-byte escape is one character, written as
//   one Unicode escape; a byte that starts no character there is converted
//   alone.
// - A dropped word takes one following blank with it, except right after
//   another control word, which keeps the blank as its delimiter
//   ("\pard\qc Amen" becomes "\pard Amen", not "\pardAmen").
// - A byte the code page does not map becomes the substitution character
//   ICU decodes it to (U+FFFD, written \u-3?, or U+001A in code page 932).
// - A text without escapes, size or alignment words comes back unchanged,
//   whatever the code page; otherwise an unknown code page raises Exception.
// - Safe to call from any thread: nothing is shared between calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "HX.DataSet.h"

namespace zv {

class TStream;
class TFileStream;
class ThxMemoryStream;

class ThxParadoxField : public ThxField {
 public:
  ThxParadoxField(ThxBaseDataSet* dataset, const std::u16string& name, ThxFieldType type);
  ~ThxParadoxField() override;

  // The memo or blob of the current record; reused for every record.
  ThxMemoryStream& BlobStream() const { return *FBlobStream; }
  // Set by the caller: the field's text is legacy rich text.
  bool RichTextFormat = false;

 private:
  friend class ThxDataSetParadox;
  std::unique_ptr<ThxMemoryStream> FBlobStream;
  uint8_t FParadoxType = 0;
  int FParadoxSize = 0;  // bytes in the record
  int FOffset = 0;       // from the record's start
};

class ThxDataSetParadox : public ThxBaseDataSet {
 public:
  explicit ThxDataSetParadox(const std::u16string& table_name = u"");
  ~ThxDataSetParadox() override;

  // True when open (or already open); false, closed, on any failure. Never raises.
  bool OpenTable();
  void CloseTable();
  bool Active() const { return FDB != nullptr && !FHeader.empty(); }
  void SetActive(bool value);
  const std::u16string& TableName() const { return FTableName; }
  void SetTableName(const std::u16string& name);
  // The code page of the table's text; 0 = the system's ANSI code page.
  int32_t AnsiCodePage = 0;

  int GetRecordCount() const override;
  bool GetData(const ThxField& field, void* dest) const override;
  bool SetData(ThxField&, const void*) override { return false; }
  std::unique_ptr<ThxField> CreateField(const std::u16string& name, ThxFieldType type) override;

 private:
  bool ReadHeader();
  // The index of the block holding record n (1-based), or -1.
  int FindBlock(int n) const;
  bool LoadBlock(int index) const;
  bool ReadBlob(const ThxParadoxField& field, const uint8_t* data) const;
  int32_t CodePage() const;

  std::u16string FTableName;
  std::unique_ptr<TFileStream> FDB;
  std::unique_ptr<TFileStream> FMB;
  int64_t FDBSize = 0;
  int64_t FMBSize = 0;
  std::vector<uint8_t> FHeader;
  int FRecordSize = 0;
  int FHeaderSize = 0;
  int FBlockSize = 0;
  int FBlockLimit = 0;  // blocks that both the header counts and the file holds
  int FHeaderRecords = 0;
  mutable std::vector<uint8_t> FBlock;
  mutable int FBlockIndex = -1;
  mutable std::vector<int> FRunningCounts;  // records in blocks 0..i
};

// Converts legacy rich text in CodePage (0: the system's ANSI code page);
// everything between the rewritten control words is copied unchanged.
std::string ConvertLegacyRTF(std::string_view Text, int32_t CodePage);
// Reads the whole stream from its start, converts it, and replaces the
// stream's content with the result, leaving the position at its start.
void ConvertLegacyRTF(TStream& Stream, int32_t CodePage);

}  // namespace zv
