// The reader of the schedule files that the older program generation kept in
// one binary file (".zvs", format version 5). Each item record becomes a
// presentation of the current model: songs and scripture through the song
// builder, media, PowerPoint and web items through the media builders. Media
// embedded in the file are extracted into the "media" folder of a destination
// folder (the working folder of the new schedule package), where the package
// writer picks them up. The file is only ever read.
//
// Guarantees:
// - The file is untrusted. Every size it claims (item count, record size,
//   embedded file lengths, song word lengths, picture lengths, slide counts,
//   data offsets) is checked against the file's size before anything is
//   read or allocated; a claim that does not fit fails that item with an
//   EzvScheduleFileDamaged message (kept as LastItemError) and the next item
//   reads on. Records are read into a zero-filled buffer of 1816 bytes, so a
//   larger record size only moves the records apart. Compressed song words
//   inflate to at most kMaxDecodedStringSize bytes.
// - An embedded file used by several items is extracted once: the hash list
//   remembers each extracted name with its SHA-256. A failed extraction
//   leaves no partial file behind.
// - Not thread-safe: one owner reads one file at a time.
//
// Linux meanings: ANSI texts are decoded with the keyboard code page of the
// user's locale through ICU; the Windows paths in records are split at both
// "\" and "/"; a referenced file that is not at its recorded path is looked
// for by its exact name below the profile's resource folder of its kind; the
// exclusive open of the original is an ordinary read-only open.
//
// The words of songs and scripture are older rich text, rewritten by the
// legacy RTF conversion of foundation (ConvertLegacyRTF) in that code page.
// As for every loader builder, the default themes come from the main window
// (RegisterDefaultThemeLookup).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "HX.DateTime.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxBitmap;
class ThxPresentation;
class ThxSlideElement;
class ThxShowResource;
class TzvFileMgr;

// A claimed size or offset of a schedule file that the file cannot hold.
class EzvScheduleFileDamaged : public Exception {
 public:
  using Exception::Exception;
};

// ---- Compressed strings ---------------------------------------------------------

// The same form carries the book texts of the Bible files, whose reader can
// share this decoder.
// What a compressed string may inflate to before it counts as damaged.
constexpr size_t kMaxDecodedStringSize = size_t(64) << 20;
// A byte string that ends in the compression trailer (the last 2 bytes an
// unsigned 16-bit trailer length T, the T bytes before them beginning with
// the marker 51 4B 03 04 and the 32-bit uncompressed size) is inflated from
// its zlib stream in front of the trailer; any other string comes back
// unchanged. Raises EzvScheduleFileDamaged when the zlib stream is broken or
// would inflate beyond MaxSize.
std::string DecodeCompressedString(std::string_view Bytes, size_t MaxSize = kMaxDecodedStringSize);

// ---- Record values ----------------------------------------------------------------

// The file name of a path written on Windows or here (split at "\" and "/").
std::u16string LegacyPathFileName(const std::u16string& Path);
// A DOS date and time (local time); false for impossible components.
bool DosDateTimeToDateTime(uint32_t DosDateTime, TDateTime& Value);

// ---- The counting stream --------------------------------------------------------

// The schedule file opened for reading. It counts the bytes read and, with a
// progress callback, reports after each read (Sender null, the status text
// below, Total the file size, Written the bytes counted).
class TExposedFileStream : public TFileStream {
 public:
  static constexpr const char16_t* kStatusOpening = u"Opening 2009 schedule file. Please wait...";

  // Raises EFOpenError when the file cannot be opened.
  explicit TExposedFileStream(const std::string& FileName);

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Size() override { return FSize; }

  int64_t TotalRead() const { return FTotalRead; }
  void SetTotalRead(int64_t Value) { FTotalRead = Value; }
  const ThxPresentationFileProgressEvent& OnProgress() const { return FOnProgress; }
  void SetOnProgress(ThxPresentationFileProgressEvent Value) { FOnProgress = std::move(Value); }
  // Reports the count as it stands (the hashing of an extracted file keeps
  // the report going with it).
  void ReportProgress();

 private:
  int64_t FSize = 0;
  int64_t FTotalRead = 0;
  ThxPresentationFileProgressEvent FOnProgress;
};

// ---- The reader -------------------------------------------------------------------

class Tzv2009ScheduleFile {
 public:
  // Where a record's fields lie and how large a record is read.
  static constexpr int kRecordBufferSize = 1816;
  static constexpr int64_t kHeaderSize = 62;
  static constexpr const char16_t* kSaveFailed = u"Unable to save the file to your computer!";
  static constexpr const char16_t* kNotLoadedWarning =
      u"One or more schedule items could not be loaded in this version of Zevarinthal.";

  // The resource folders, the media library and the path tokens come from
  // FileMgr's active profile; null means the process-wide file manager.
  explicit Tzv2009ScheduleFile(TzvFileMgr* FileMgr = nullptr);
  ~Tzv2009ScheduleFile();
  Tzv2009ScheduleFile(const Tzv2009ScheduleFile&) = delete;
  Tzv2009ScheduleFile& operator=(const Tzv2009ScheduleFile&) = delete;

  // False when the file does not exist or cannot be opened; else keeps
  // DestDir (its "media/" receives the extracted files), opens the file,
  // starts an empty hash list and clears both not-loaded flags.
  bool OpenFile(const std::string& FileName, const std::string& DestDir);
  void CloseFile();

  // The header text ("Zevarinthal Schedule File Version ", any letter
  // case) and the version ("   5" and the double 5.0), of a file or of the
  // open one; false for a file that cannot be read.
  static bool IsValidFile(const std::string& FileName);
  static bool IsValidVersion(const std::string& FileName);
  bool IsValidFile();
  bool IsValidVersion();

  // The items whose records begin inside the file (0 without an open file,
  // for a negative count and for a record size of 0).
  int32_t ItemCount();
  uint16_t RecordSize();
  int64_t FileSize();

  const ThxPresentationFileProgressEvent& OnProgress() const;
  // Also starts the count at the stream's position.
  void SetOnProgress(ThxPresentationFileProgressEvent Value);

  // Item Index as a presentation the caller owns; null for an index outside
  // the items, an unknown item kind, a DVD item, a live feed the media
  // library lacks, and any failure (LastItemError then says why).
  std::unique_ptr<ThxPresentation> FileItemToPresentation(int32_t Index);

  bool FeedNotLoaded() const { return FFeedNotLoaded; }
  bool DVDNotLoaded() const { return FDVDNotLoaded; }
  // Why the last FileItemToPresentation failed; empty after a success and
  // for the items that are not loaded by design.
  const std::u16string& LastItemError() const { return FLastItemError; }
  // The extracted files (full name) with their SHA-256.
  const std::map<std::u16string, std::u16string>& FileHashList() const { return FFileHashList; }

 private:
  // One item record, zero-filled past what the file holds, with the
  // position of its variable data.
  class TRecord {
   public:
    uint8_t Bytes[kRecordBufferSize] = {};
    int64_t DataPos = 0;
    uint8_t Byte(int Offset) const { return Bytes[Offset]; }
    uint32_t UInt32(int Offset) const;
    int32_t Int32(int Offset) const { return static_cast<int32_t>(UInt32(Offset)); }
    int64_t Int64(int Offset) const;
  };
  // A record's media file: the file to use (possibly not on disk) and, for
  // an extracted one, its SHA-256.
  struct TMediaFile {
    std::u16string FileName;
    std::u16string Hash;
  };

  TzvFileMgr& FileMgr() const;
  // False when the file is shorter than the header.
  static bool ReadHeader(TStream& Stream, uint8_t (&Header)[kHeaderSize]);
  void ReadRecord(int32_t Index, TRecord& Record);
  std::string MediaFolder() const { return FDestDir + "media/"; }
  std::u16string RecordText(const TRecord& Record, int Offset, int End) const;

  // Variable data at the record's data position, which each read advances.
  // The words as rich text of the current RTF form.
  std::u16string ReadWords(TRecord& Record);
  // Checks that Count bytes lie at the data position.
  void NeedData(const TRecord& Record, int64_t Count, const char* What);
  void SkipBitmap(TRecord& Record);
  void ReadBitmap(TRecord& Record, ThxBitmap& Bitmap);
  // A 32-bit length at the data position, checked to fit the file.
  int32_t ReadLength(TRecord& Record, const char* What);
  // The next picture saved into the media folder (named with the extension
  // of Path) and hashed, as an image resource.
  std::unique_ptr<ThxShowResource> PictureResource(TRecord& Record, const std::u16string& Path, uint32_t DosDate);

  // The file of a record's media: embedded (extracted once) or referenced.
  TMediaFile ResolveMediaFile(const std::u16string& Path, const std::string& Folder, uint32_t DosDate,
                              bool Embedded, int64_t Offset);
  std::u16string ExtractEmbedded(int64_t Offset, const std::u16string& Target, uint32_t DosDate);
  std::u16string FindReferenced(const std::u16string& Path, const std::string& Folder);
  std::unique_ptr<ThxShowResource> MakeMediaResource(const std::u16string& File, const std::u16string& Path,
                                                     const std::u16string& Hash, uint32_t DosDate, int64_t Size,
                                                     ThxShowResourceType Type);
  // The media library row of a live feed's name; 0 when there is none.
  int64_t FindFeedRow(const std::u16string& Name);
  std::unique_ptr<ThxShowResource> FeedResource(int64_t Row);

  std::unique_ptr<ThxPresentation> ItemToPresentation(TRecord& Record);
  std::unique_ptr<ThxPresentation> SongItem(TRecord& Record, ThxPresentationType Type);
  std::unique_ptr<ThxPresentation> MediaItem(TRecord& Record, ThxPresentationType Type, int64_t FeedRow);
  std::unique_ptr<ThxPresentation> PowerPointItem(TRecord& Record);
  std::unique_ptr<ThxPresentation> WebItem(TRecord& Record);
  // The parts of a song item on its theme's master slide.
  bool SongBackground(TRecord& Record, ThxSlideElement* Background);
  void SongAudio(TRecord& Record, ThxSlideElement* Audio, ThxSlideElement* Background, bool BackgroundIsVideo);
  void SongTextSettings(const TRecord& Record, ThxSlideElement* Content, ThxPresentationType Type);

  std::string FDestDir;
  std::unique_ptr<TExposedFileStream> FFileStream;
  std::map<std::u16string, std::u16string> FFileHashList;
  bool FFeedNotLoaded = false;
  bool FDVDNotLoaded = false;
  TzvFileMgr* FFileMgr;
  int32_t FCodePage = 0;
  int32_t FItemCount = 0;  // as far as the file holds records
  uint16_t FRecordSize = 0;
  std::u16string FLastItemError;
};

}  // namespace zv
