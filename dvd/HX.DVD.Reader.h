// Reading DVD files: bounded reading of information tables from a stream,
// the loading of a whole information file, and finding a disc's files by
// name. Every table reader of the DVD layer goes through these, so that a
// short or inconsistent file ends in one of two messages,
// "Unexpected end of stream" or "Invalid header", never in a read past the
// data or a count that allocates without bound.
//
// On Linux a disc's names come in the letter case of its file system (a
// UDF or ISO volume mounted with lower-case names, a copied folder): a name
// is looked up exactly first, then without letter case in its folder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "HX.Streams.h"

namespace zv {

// A table or pack that is cut short or contradicts itself.
class EDVDError : public Exception {
 public:
  using Exception::Exception;
};

[[noreturn]] void RaiseDVDEndOfStream();
[[noreturn]] void RaiseDVDInvalidHeader();

// Exactly Count bytes at the stream's position, else "Unexpected end of stream".
void DVDReadBuffer(TStream& Stream, void* Buffer, int64_t Count);
// Count records of Size bytes, checked against the rest of the stream before
// anything is allocated.
template <typename T>
std::vector<T> DVDReadArray(TStream& Stream, int64_t Count) {
  std::vector<T> Result;
  if (Count <= 0) return Result;
  if (Count > (Stream.Size() - Stream.Position()) / static_cast<int64_t>(sizeof(T))) RaiseDVDEndOfStream();
  Result.resize(static_cast<size_t>(Count));
  DVDReadBuffer(Stream, Result.data(), Count * static_cast<int64_t>(sizeof(T)));
  return Result;
}
// Moves to an absolute position that must lie within the stream.
void DVDSeek(TStream& Stream, int64_t Position);

// What the tables of one information file may cost in memory as they are
// read. Units and rows of a table may all name the same bytes (a PGC shared
// by every row is parsed once, but each row still costs its reference), so
// a small hostile file could otherwise ask for gigabytes and seconds; the
// cost of what is made is counted against a limit that grows with the
// file's size, well above what an authored disc needs, and reading past it
// fails with "Information tables too large for their file".
class ThxDVDReadBudget {
 public:
  static constexpr int64_t PerFileByte = 4;
  static constexpr int64_t Allowance = 1024 * 1024;
  // The limit for a file of FileSize bytes.
  explicit ThxDVDReadBudget(int64_t FileSize) : FLeft(PerFileByte * std::max<int64_t>(FileSize, 0) + Allowance) {}
  void Spend(int64_t Bytes);

 private:
  int64_t FLeft;
};

// A line in the program's log for what the DVD layer did about a disc it
// could not follow or read. Any thread.
void DVDLogLine(const std::string& Text);

// Information files are a few hundred KiB at most; anything larger is
// refused rather than loaded whole.
constexpr int64_t DVDMaxInfoFileSize = 16 * 1024 * 1024;
// Loads the whole file into Stream (positioned at 0). Raises the file
// exception when it cannot be opened, "File too large: %s" above the
// limit, and "Unexpected end of stream" when fewer than MinSize bytes are there.
void DVDLoadInfoFile(const std::string& FileName, int64_t MinSize, TMemoryStream& Stream);

// The path of the file or folder Name inside Folder (with or without a
// trailing "/"): the exact name when it exists, else the first entry whose
// name matches without letter case; "" when neither exists.
std::string DVDFindNameNoCase(const std::string& Folder, const std::string& Name);
// DVDFindNameNoCase for a full path; the path unchanged when nothing matches,
// so that a later open names the file that was expected.
std::string DVDResolvePath(const std::string& Path);
// Letter-case-blind comparisons of ASCII names.
bool DVDSameTextNoCase(const std::string& A, const std::string& B);
bool DVDEndsWithNoCase(const std::string& Text, const std::string& Suffix);
// The first "vts_<title set>_<segment>" in a file name, without letter
// case; false when the name holds none.
bool DVDParseVTSName(const std::string& FileName, int& TitleSet, int& Segment);

}  // namespace zv
