// The older generation's schedule file: the header and its tests, the item
// records, the variable data behind them (song words, pictures) and the
// media files a record names, embedded or referenced. The conversion of an
// item into a presentation is in ZV.ScheduleFile2009.Items.cpp.
#include "ZV.ScheduleFile2009.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.CodePages.h"
#include "HX.DataSetParadox.h"
#include "HX.DateTime.h"
#include "HX.Digest.h"
#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

// Compared without regard to letter case over exactly 34 bytes, so the terminating zero of the
// literal takes no part. The four version characters follow directly at byte 34 and must match
// exactly.
constexpr char kHeaderText[] = "Zevarinthal Schedule File Version ";  // 34 bytes
constexpr char kVersionText[] = "   5";
constexpr int kHeaderTextSize = 34;
constexpr int kCountOffset = 56;
constexpr int kRecordSizeOffset = 60;
// Unlike the two offsets above, this one counts from the start of an item record, not from the
// start of the file header.
constexpr int kDataPosOffset = 800;
constexpr int64_t kCopyBufferSize = 1048576;
constexpr uint32_t kCompressionMarker = 0x04034B51;

// Builds the value byte by byte, so it works at any alignment and on any host byte order: 01 02 00
// 00 gives 1 + 2 * 256 = 513. Each byte is widened before its shift, because shifting a high byte
// as a signed int could reach the sign bit.
uint32_t LE32(const uint8_t* P) {
  return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}
uint64_t LE64(const uint8_t* P) { return uint64_t(LE32(P)) | uint64_t(LE32(P + 4)) << 32; }

bool HeaderTextValid(const uint8_t* Header) {
  for (int i = 0; i < kHeaderTextSize; ++i) {
    // Folds only A to Z, so the result does not depend on the current locale.
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); };
    if (lower(Header[i]) != lower(static_cast<unsigned char>(kHeaderText[i]))) return false;
  }
  return true;
}

// The version is stored twice, as text at byte 34 and as a little-endian double at byte 40. Both
// must say 5.
bool HeaderVersionValid(const uint8_t* Header) {
  if (std::memcmp(Header + kHeaderTextSize, kVersionText, 4) != 0) return false;
  return std::bit_cast<double>(LE64(Header + 40)) == 5.0;
}

std::string Decimal64(int64_t Value) { return std::to_string(Value); }

// Puts the stream back where it was when the scope ends.
class TKeepPosition {
 public:
  // Holds a reference, so the stream must outlive this object. The position is also restored when
  // an exception unwinds the scope.
  explicit TKeepPosition(TStream& Stream) : FStream(Stream), FPosition(Stream.Position()) {}
  ~TKeepPosition() { FStream.SetPosition(FPosition); }
  TKeepPosition(const TKeepPosition&) = delete;
  TKeepPosition& operator=(const TKeepPosition&) = delete;

 private:
  TStream& FStream;
  int64_t FPosition;
};

}  // namespace

// ---- Compressed strings --------------------------------------------------------------

std::string DecodeCompressedString(std::string_view Bytes, size_t MaxSize) {
  // Compressed text ends with a trailer and a two-byte trailer length. With 100 bytes ending in 10
  // 00, the trailer is 16 bytes long and starts at 100 - 2 - 16 = 82; it opens with the marker and
  // the stated size, hence the minimum of 8. Bytes that do not fit this pattern are taken as plain
  // text and returned unchanged.
  const size_t length = Bytes.size();
  if (length < 2) return std::string(Bytes);
  const auto* bytes = reinterpret_cast<const uint8_t*>(Bytes.data());
  const size_t trailer = size_t(bytes[length - 2]) | size_t(bytes[length - 1]) << 8;
  if (trailer < 8 || trailer > length - 2) return std::string(Bytes);
  const uint8_t* start = bytes + length - 2 - trailer;
  if (LE32(start) != kCompressionMarker) return std::string(Bytes);
  const uint32_t stated = LE32(start + 4);
  if (stated == 0) return std::string(Bytes);

  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EzvScheduleFileDamaged("The compressed text cannot be inflated.");
  std::string out;
  // The stated size is only an estimate: a hostile one must not make the
  // first allocation; zlib never inflates beyond about 1032 times its input.
  out.resize(std::min({size_t(stated), MaxSize, length * 1032 + 64}));
  // The input includes the trailer. That does no harm, since inflate stops at the end mark of the
  // zlib stream itself.
  z.next_in = const_cast<Bytef*>(bytes);
  z.avail_in = static_cast<uInt>(std::min<size_t>(length, UINT32_MAX));
  int rc = Z_OK;
  for (;;) {
    // Grows the buffer only when it is full. A stated size of 1000 for a text of 5000 bytes leads
    // to 1000, then 4096, then 8192 bytes, and the final resize cuts it to 5000.
    if (z.total_out == out.size()) {
      if (out.size() >= MaxSize) break;
      out.resize(std::min(MaxSize, std::max<size_t>(out.size() * 2, 4096)));
    }
    // Recomputed on each pass, because a resize may have moved the buffer.
    z.next_out = reinterpret_cast<Bytef*>(out.data()) + z.total_out;
    z.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - z.total_out, UINT32_MAX));
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK) break;
  }
  const size_t produced = z.total_out;
  inflateEnd(&z);
  // Only the break at the size limit leaves the loop with Z_OK. Input that ends too early makes
  // inflate return another code and is reported as damaged below.
  if (rc == Z_OK) {
    throw EzvScheduleFileDamaged("The compressed text inflates to more than " + std::to_string(MaxSize) +
                                 " bytes.");
  }
  if (rc != Z_STREAM_END) throw EzvScheduleFileDamaged("The compressed text is damaged.");
  out.resize(produced);
  return out;
}

// ---- The counting stream ---------------------------------------------------------------

TExposedFileStream::TExposedFileStream(const std::string& FileName)
    : TFileStream(FileName, fmOpenRead | fmShareExclusive) {
  // Taken once at opening and passed as the total in each progress report.
  FSize = TStream::Size();
}

int64_t TExposedFileStream::Read(void* Buffer, int64_t Count) {
  const int64_t done = TFileStream::Read(Buffer, Count);
  // An end of file or a failed read returns zero or less and must not lower the total. Progress is
  // reported even then.
  if (done > 0) FTotalRead += done;
  ReportProgress();
  return done;
}

void TExposedFileStream::ReportProgress() {
  if (FOnProgress) FOnProgress(nullptr, kStatusOpening, FSize, FTotalRead);
}

// ---- Records ------------------------------------------------------------------------------

uint32_t Tzv2009ScheduleFile::TRecord::UInt32(int Offset) const { return LE32(Bytes + Offset); }
int64_t Tzv2009ScheduleFile::TRecord::Int64(int Offset) const {
  return static_cast<int64_t>(LE64(Bytes + Offset));
}

// ---- Opening and the header -----------------------------------------------------------

Tzv2009ScheduleFile::Tzv2009ScheduleFile(TzvFileMgr* FileMgr) : FFileMgr(FileMgr) {}

Tzv2009ScheduleFile::~Tzv2009ScheduleFile() { CloseFile(); }

// The zv:: qualifier is needed: the member hides the free function of the same name, and an
// unqualified call would find this method again.
TzvFileMgr& Tzv2009ScheduleFile::FileMgr() const { return FFileMgr ? *FFileMgr : zv::FileMgr(); }

bool Tzv2009ScheduleFile::OpenFile(const std::string& FileName, const std::string& DestDir) {
  // Closing first means that a failed open leaves the object closed and not still on the previous
  // file. A true result says only that the file could be opened; its header text and version are
  // tested by IsValidFile and IsValidVersion, and a file too short for a header opens with no
  // items.
  CloseFile();
  if (!FileExists(FileName)) return false;
  try {
    FFileStream = std::make_unique<TExposedFileStream>(FileName);
  } catch (const EStreamError&) {
    return false;
  }
  FDestDir = AddPathDelimiter(DestDir);
  FFileHashList.clear();
  FFeedNotLoaded = false;
  FDVDNotLoaded = false;
  // Fixed at opening; RecordText and ReadWords decode the legacy text of this file with it.
  FCodePage = TaeRTFSong::GetKeyboardCodePage();

  uint8_t header[kHeaderSize];
  if (ReadHeader(*FFileStream, header)) {
    const int32_t count = static_cast<int32_t>(LE32(header + kCountOffset));
    FRecordSize = static_cast<uint16_t>(header[kRecordSizeOffset] | header[kRecordSizeOffset + 1] << 8);
    // Only records that begin inside the file can be read, so a count the
    // file cannot hold never makes the caller walk billions of empty items.
    const int64_t room = FFileStream->Size() - kHeaderSize;
    // Rounds up, so a last record that is cut short still counts. With 2500 bytes after the header
    // and records of 1000, this gives (2500 + 999) / 1000 = 3. The zero test also prevents a
    // division by zero.
    const int64_t fit = FRecordSize == 0 || room <= 0 ? 0 : (room + FRecordSize - 1) / FRecordSize;
    FItemCount = count <= 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(count, fit));
  }
  FFileStream->SetPosition(0);
  return true;
}

void Tzv2009ScheduleFile::CloseFile() {
  FFileStream.reset();
  FFileHashList.clear();
  FItemCount = 0;
  FRecordSize = 0;
}

bool Tzv2009ScheduleFile::ReadHeader(TStream& Stream, uint8_t (&Header)[kHeaderSize]) {
  // Moves the shared stream, so code that reads afterwards must set its own position, as the
  // record and data readers do.
  Stream.SetPosition(0);
  return Stream.Read(Header, kHeaderSize) == kHeaderSize;
}

bool Tzv2009ScheduleFile::IsValidFile(const std::string& FileName) {
  // The temporary object closes the file again on return. A file that cannot be opened counts as
  // not valid.
  Tzv2009ScheduleFile file;
  return file.OpenFile(FileName, "") && file.IsValidFile();
}

bool Tzv2009ScheduleFile::IsValidVersion(const std::string& FileName) {
  Tzv2009ScheduleFile file;
  return file.OpenFile(FileName, "") && file.IsValidVersion();
}

bool Tzv2009ScheduleFile::IsValidFile() {
  uint8_t header[kHeaderSize];
  return FFileStream && ReadHeader(*FFileStream, header) && HeaderTextValid(header);
}

bool Tzv2009ScheduleFile::IsValidVersion() {
  uint8_t header[kHeaderSize];
  return FFileStream && ReadHeader(*FFileStream, header) && HeaderVersionValid(header);
}

int32_t Tzv2009ScheduleFile::ItemCount() { return FFileStream ? FItemCount : 0; }
uint16_t Tzv2009ScheduleFile::RecordSize() { return FFileStream ? FRecordSize : 0; }
int64_t Tzv2009ScheduleFile::FileSize() { return FFileStream ? FFileStream->Size() : 0; }

const ThxPresentationFileProgressEvent& Tzv2009ScheduleFile::OnProgress() const {
  // Static, so the returned reference stays valid after the call when no file is open.
  static const ThxPresentationFileProgressEvent kNone;
  return FFileStream ? FFileStream->OnProgress() : kNone;
}

void Tzv2009ScheduleFile::SetOnProgress(ThxPresentationFileProgressEvent Value) {
  // The handler lives in the stream, which OpenFile creates anew, so it has to be set after each
  // opening. Without an open file the value is dropped.
  if (!FFileStream) return;
  FFileStream->SetOnProgress(std::move(Value));
  // Restarts the count at the current position, so bytes read earlier, such as the header, do not
  // distort the progress.
  FFileStream->SetTotalRead(FFileStream->Position());
}

void Tzv2009ScheduleFile::ReadRecord(int32_t Index, TRecord& Record) {
  // Clearing first matters for records shorter than the buffer too: fields beyond FRecordSize read
  // as zero instead of keeping data from the previous item.
  std::memset(Record.Bytes, 0, sizeof Record.Bytes);
  FFileStream->SetPosition(kHeaderSize + int64_t(Index) * FRecordSize);
  const int64_t wanted = std::min<int64_t>(FRecordSize, kRecordBufferSize);
  // A last record cut short by the end of the file reads as zeros there.
  for (int64_t got = 0; got < wanted;) {
    const int64_t n = FFileStream->Read(Record.Bytes + got, wanted - got);
    if (n <= 0) break;
    got += n;
  }
  // From here on DataPos is a cursor. The Read and Skip methods advance it past each piece of
  // variable data, so they must be called in the order in which the pieces are stored.
  Record.DataPos = Record.Int64(kDataPosOffset);
}

std::u16string Tzv2009ScheduleFile::RecordText(const TRecord& Record, int Offset, int End) const {
  const auto* begin = reinterpret_cast<const char*>(Record.Bytes + Offset);
  // The field runs from Offset up to but not including End. Text that fills it completely has no
  // terminating zero, and the bound keeps the scan from running into the next field.
  const size_t length = strnlen(begin, size_t(End - Offset));
  return CodePageToUtf16(std::string_view(begin, length), FCodePage);
}

// ---- Variable data -------------------------------------------------------------------------

void Tzv2009ScheduleFile::NeedData(const TRecord& Record, int64_t Count, const char* What) {
  // DataPos is checked before Count, so the subtraction below cannot go negative or overflow. In a
  // file of 10000 bytes with DataPos 9990, a count of 10 passes and 11 throws.
  const int64_t size = FFileStream->Size();
  if (Record.DataPos < 0 || Record.DataPos > size)
    throw EzvScheduleFileDamaged("The schedule file is damaged: the data of an item at offset " +
                                 Decimal64(Record.DataPos) + " lies outside the file.");
  if (Count < 0 || Count > size - Record.DataPos)
    throw EzvScheduleFileDamaged(std::string("The schedule file is damaged: ") + What + " of " + Decimal64(Count) +
                                 " bytes at offset " + Decimal64(Record.DataPos) + " runs past its end.");
}

int32_t Tzv2009ScheduleFile::ReadLength(TRecord& Record, const char* What) {
  // Checks twice: first that the four-byte prefix fits, then that the data it announces does,
  // which also rejects a negative length. With DataPos 5000 and a stored 300, it returns 300 and
  // leaves both DataPos and the stream at 5004.
  NeedData(Record, 4, What);
  FFileStream->SetPosition(Record.DataPos);
  uint8_t prefix[4];
  FFileStream->ReadBuffer(prefix, 4);
  Record.DataPos += 4;
  const int32_t length = static_cast<int32_t>(LE32(prefix));
  NeedData(Record, length, What);
  return length;
}

std::u16string Tzv2009ScheduleFile::ReadWords(TRecord& Record) {
  const int32_t length = ReadLength(Record, "the song words");
  std::string bytes(size_t(length), '\0');
  // No seek is needed, as ReadLength leaves the stream on the first data byte.
  FFileStream->ReadBuffer(bytes.data(), length);
  Record.DataPos += length;

  const std::string text = DecodeCompressedString(bytes);
  return Utf8ToUtf16(ConvertLegacyRTF(text, FCodePage));
}

// Relies on the right side being evaluated first, which C++17 guarantees for compound assignment:
// ReadLength moves DataPos past the prefix, then the length is added. From 5000 with a length of
// 300 this ends at 5304.
void Tzv2009ScheduleFile::SkipBitmap(TRecord& Record) { Record.DataPos += ReadLength(Record, "a picture"); }

void Tzv2009ScheduleFile::ReadBitmap(TRecord& Record, ThxBitmap& Bitmap) {
  // The length is checked first, so the picture never reads into what
  // follows it or past the end.
  TRecord probe;
  probe.DataPos = Record.DataPos;
  SkipBitmap(probe);
  // Goes back to the length prefix, which the probe has already passed, so ReadData starts there.
  // The record itself moves on by the stated length, however much ReadData consumes.
  FFileStream->SetPosition(Record.DataPos);
  Record.DataPos = probe.DataPos;
  Bitmap.ReadData(*FFileStream);
}

std::unique_ptr<ThxShowResource> Tzv2009ScheduleFile::PictureResource(TRecord& Record, const std::u16string& Path,
                                                                     uint32_t DosDate) {
  ThxBitmap picture;
  ReadBitmap(Record, picture);
  const std::string folder = MediaFolder();
  ForceDirectories(folder);
  const std::string name = UniqueFileName(folder, "", ExtractFileExt(Utf16ToUtf8(LegacyPathFileName(Path))));
  picture.SaveToFile(name);
  std::u16string hash;
  // Hash and size describe the picture just saved, while Path and DosDate are handed on as the
  // record gave them.
  if (!HashFile(hkSHA256, Utf8ToUtf16(name), hash)) throw Exception("Cannot read the saved picture " + name);
  return MakeMediaResource(Utf8ToUtf16(name), Path, hash, DosDate, int64_t(GetFileSize64(name)), rtImage);
}

// ---- Media files -------------------------------------------------------------------------

std::u16string LegacyPathFileName(const std::u16string& Path) {
  // Accepts both separators on any platform, since the stored paths may use backslashes. A path
  // ending in a separator gives an empty name.
  const size_t slash = Path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? Path : Path.substr(slash + 1);
}

bool DosDateTimeToDateTime(uint32_t DosDateTime, TDateTime& Value) {
  // Date in the high 16 bits, time in the low 16, seconds in steps of two. 0x5A216000 gives 45 +
  // 1980 = 2025, month 1, day 1 and 12:00:00. Value is left untouched when either half is not a
  // real date or time.
  const int year = int(DosDateTime >> 25) + 1980, month = int(DosDateTime >> 21 & 0xF),
            day = int(DosDateTime >> 16 & 0x1F), hour = int(DosDateTime >> 11 & 0x1F),
            minute = int(DosDateTime >> 5 & 0x3F), second = int(DosDateTime & 0x1F) * 2;
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, time)) return false;
  Value = date + time;
  return true;
}

Tzv2009ScheduleFile::TMediaFile Tzv2009ScheduleFile::ResolveMediaFile(const std::u16string& Path,
                                                                       const std::string& Folder,
                                                                       uint32_t DosDate, bool Embedded,
                                                                       int64_t Offset) {
  TMediaFile file;
  if (!Embedded) {
    // A referenced file gets no hash here, and its name is empty when it was not found.
    file.FileName = FindReferenced(Path, Folder);
    return file;
  }
  // The offset keeps embedded files of the same name apart: song.mp3 at offset 91234 becomes
  // 91234.song.mp3. Items that share both offset and name share one copy, extracted once while the
  // schedule file stays open.
  file.FileName = Utf8ToUtf16(MediaFolder() + Decimal64(Offset) + ".") + LegacyPathFileName(Path);
  const auto known = FFileHashList.find(file.FileName);
  file.Hash = known != FFileHashList.end() ? known->second : ExtractEmbedded(Offset, file.FileName, DosDate);
  return file;
}

std::u16string Tzv2009ScheduleFile::ExtractEmbedded(int64_t Offset, const std::u16string& Target,
                                                    uint32_t DosDate) {
  const int64_t size = FFileStream->Size();
  // Leaves room for the eight-byte length. For a file shorter than that the limit is negative, so
  // every offset is refused.
  if (Offset < 0 || Offset > size - 8)
    throw EzvScheduleFileDamaged("The schedule file is damaged: an embedded file at offset " + Decimal64(Offset) +
                                 " lies outside the file.");
  TKeepPosition keep(*FFileStream);
  const std::string target = Utf16ToUtf8(Target);
  // A copy left from before may be read-only, which would keep fmCreate from replacing it.
  if (FileOrFolderExists(target)) SetFileAttr(target, faNormal);
  FFileStream->SetPosition(Offset);
  uint8_t prefix[8];
  FFileStream->ReadBuffer(prefix, 8);
  const uint64_t count = LE64(prefix);
  // Compared as unsigned, so a huge stored length cannot turn into a negative number and pass. The
  // check above ensures that the subtraction is not negative.
  if (count > uint64_t(size - Offset - 8))
    throw EzvScheduleFileDamaged("The schedule file is damaged: an embedded file of " + std::to_string(count) +
                                 " bytes at offset " + Decimal64(Offset) + " runs past its end.");
  if (count == 0) return u"";

  std::u16string hash;
  try {
    ForceDirectories(ExtractFilePath(target));
    {
      // The inner scope closes the output before its date is set and its content is hashed. A file
      // of 2500000 bytes is copied in pieces of 1048576, 1048576 and 402848.
      TFileStream out(target, fmCreate);
      std::vector<uint8_t> buffer(size_t(std::min<uint64_t>(count, kCopyBufferSize)));
      for (uint64_t left = count; left > 0;) {
        const int64_t n = int64_t(std::min<uint64_t>(left, buffer.size()));
        FFileStream->ReadBuffer(buffer.data(), n);
        out.WriteBuffer(buffer.data(), n);
        left -= uint64_t(n);
      }
    }
    TDateTime local = 0;
    // The stored time is local and is converted to UTC for the file system. An impossible date is
    // no error; the copy then keeps the time of its writing.
    if (DosDateTimeToDateTime(DosDate, local)) {
      TFileTime stamp{};
      LocalDateTimeToFileTime(stamp, local);
      SetFileDateUTC(target, FileTimeToDateTimeSafe(stamp));
    }
    // Hashing reads the extracted copy and not the schedule file, so the total read stands still
    // and these reports repeat the last figures.
    const auto progress = [this](int64_t, int64_t) {
      FFileStream->ReportProgress();
      return false;
    };
    if (!HashFileProgress(hkSHA256, Target, hash, progress)) throw Exception("Cannot hash " + target);
  } catch (...) {
    // Removes the partial copy so that it cannot be taken for a complete one, then warns the user
    // and passes the exception on.
    DeleteFileName(target);
    ThxMessageDlg::hxMessageDlg(kSaveFailed, mtWarning, {mbOK}, 0, mrOk);
    throw;
  }
  // Reached only after copying and hashing succeeded, so a failed extraction is tried again at the
  // next request.
  FFileHashList[Target] = hash;
  return hash;
}

std::u16string Tzv2009ScheduleFile::FindReferenced(const std::u16string& Path, const std::string& Folder) {
  const std::string path = Utf16ToUtf8(Path);
  // The stored path wins if it still exists; only otherwise is the bare file name looked for in
  // Folder. An empty result means not found.
  if (!path.empty() && FileExists(path)) return Path;
  const std::string name = Utf16ToUtf8(LegacyPathFileName(Path));
  // The name is looked for as it is: never as a wildcard.
  if (name.empty() || Folder.empty() || name.find_first_of("*?") != std::string::npos) return u"";
  ThxFileList found;
  // One match is enough, so the search need not collect more.
  found.SetLimit(1);
  found.AddSource(AddPathDelimiter(Folder) + name, faReadOnly | faHidden | faArchive | faNormal, true);
  return found.Count() > 0 ? Utf8ToUtf16(found.Items(0).FullName) : u"";
}

}  // namespace zv
