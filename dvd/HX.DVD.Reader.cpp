/*
 * Bounds-checked stream reads, a memory limit for parsed tables, and file lookup that ignores
 * letter case. An information file is copied whole into memory by DVDLoadInfoFile, and table
 * readers then seek and read in that copy through DVDSeek and DVDReadBuffer, which raise EDVDError
 * instead of returning a short result.
 */
#include "HX.DVD.Reader.h"

#include <dirent.h>

#include <cctype>
#include <memory>

#include "HX.Files.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

void RaiseDVDEndOfStream() { throw EDVDError("Unexpected end of stream"); }
void RaiseDVDInvalidHeader() { throw EDVDError("Invalid header"); }

void ThxDVDReadBudget::Spend(int64_t Bytes) {
  // A negative amount counts as zero, so no call can win budget back. A 1000-byte file starts with
  // 4 * 1000 + 1048576 = 1052576 bytes; spending exactly that passes, one byte more throws.
  FLeft -= std::max<int64_t>(Bytes, 0);
  if (FLeft < 0) throw EDVDError("Information tables too large for their file");
}

void DVDLogLine(const std::string& Text) {
  if (ThxLogList* Log = GlobalLogList()) Log->AddList({Utf8ToUtf16("DVD: " + Text)});
}

void DVDReadBuffer(TStream& Stream, void* Buffer, int64_t Count) {
  if (Count < 0) RaiseDVDEndOfStream();
  if (Count == 0) return;
  if (Stream.Read(Buffer, Count) != Count) RaiseDVDEndOfStream();
}

void DVDSeek(TStream& Stream, int64_t Position) {
  // The end itself is a valid position: an empty read there succeeds, a longer one raises.
  if (Position < 0 || Position > Stream.Size()) RaiseDVDEndOfStream();
  Stream.SetPosition(Position);
}

void DVDLoadInfoFile(const std::string& FileName, int64_t MinSize, TMemoryStream& Stream) {
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  const int64_t Size = File.Size();
  if (Size > DVDMaxInfoFileSize) throw EDVDError(Format("File too large: %s", FileName));
  if (Size < MinSize) RaiseDVDEndOfStream();
  Stream.Clear();
  Stream.SetSize(Size);
  File.SetPosition(0);
  DVDReadBuffer(File, Stream.Memory(), Size);
  Stream.SetPosition(0);
}

bool DVDSameTextNoCase(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  // The cast matters: std::tolower is undefined for negative char values other than EOF.
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return true;
}

bool DVDEndsWithNoCase(const std::string& Text, const std::string& Suffix) {
  return Text.size() >= Suffix.size() && DVDSameTextNoCase(Text.substr(Text.size() - Suffix.size()), Suffix);
}

std::string DVDFindNameNoCase(const std::string& Folder, const std::string& Name) {
  const std::string Base = AddPathDelimiter(Folder.empty() ? std::string(".") : Folder);
  if (FileOrFolderExists(Base + Name)) return Base + Name;
  std::unique_ptr<DIR, int (*)(DIR*)> Dir(::opendir(Base.c_str()), ::closedir);
  if (!Dir) return "";
  while (const dirent* Entry = ::readdir(Dir.get()))
    if (DVDSameTextNoCase(Entry->d_name, Name)) return Base + Entry->d_name;
  return "";
}

std::string DVDResolvePath(const std::string& Path) {
  if (FileOrFolderExists(Path)) return Path;
  // Only the last path component is matched without case; the folder part must exist as spelled.
  const std::string Found = DVDFindNameNoCase(ExtractFilePath(Path), ExtractFileName(Path));
  return Found.empty() ? Path : Found;
}

bool DVDParseVTSName(const std::string& FileName, int& TitleSet, int& Segment) {
  const std::string Name = ExtractFileName(FileName);
  auto Digits = [&Name](size_t& At, int& Value) {
    const size_t Start = At;
    Value = 0;
    // Nine digits at most keep Value within int.
    while (At < Name.size() && std::isdigit(static_cast<unsigned char>(Name[At])) && At - Start < 9)
      Value = Value * 10 + (Name[At++] - '0');
    return At > Start;
  };
  for (size_t I = 0; I + 4 <= Name.size(); ++I) {
    if (!DVDSameTextNoCase(Name.substr(I, 4), "vts_")) continue;
    size_t At = I + 4;
    int Set = 0, SegmentNumber = 0;
    if (!Digits(At, Set) || At >= Name.size() || Name[At] != '_') continue;
    ++At;
    if (!Digits(At, SegmentNumber)) continue;
    // The outputs are written only on a full match: "VTS_02_1.VOB" gives title set 2, segment 1,
    // and a failed parse leaves both untouched.
    TitleSet = Set;
    Segment = SegmentNumber;
    return true;
  }
  return false;
}

}  // namespace zv
