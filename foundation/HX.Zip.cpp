/*
 * Reads and writes zip archives through libzip, either by file path or on a copy of a caller's
 * stream. Opening only checks the archive and keeps the stream; each extraction or compression
 * then opens its own libzip handle and gives it up at the end. Extraction first selects entries by
 * mask to learn the total size, then checks each name, writes the entry to a part file and renames
 * it into place. Compression works from two file lists filled beforehand, and libzip reads those
 * files only while it closes the archive. Both directions share the progress counters and the
 * abort flag, which the progress event can set.
 */
#include "HX.Zip.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <unicode/ustring.h>

#include "HX.Files.h"
#include "HX.Strings.h"

namespace zv {
namespace {

constexpr uint64_t kDefaultMaxExtractSize = uint64_t(16) << 30;  // 16 GiB

std::string Slashed(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// Lower-casing can lengthen a text, so the buffer has three units for each input unit. If ICU
// reports a failure the text comes back unchanged.
std::string LowerLocale(const std::string& text) {
  const std::u16string s = Utf8ToUtf16(text);
  std::u16string out(s.size() * 3 + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = u_strToLower(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                 reinterpret_cast<const UChar*>(s.data()), int32_t(s.size()), "", &status);
  if (U_FAILURE(status)) return text;
  out.resize(size_t(n));
  return Utf16ToUtf8(out);
}

// "*.*" is answered here because it must also match names without a dot, such as "readme". An
// empty name matches only an empty mask or one of these two.
bool PartMatches(const std::string& name, const std::string& mask) {
  if (mask == "*" || mask == "*.*") return true;
  if (name.empty()) return mask.empty();
  return MatchesWildcard(name, mask);
}

// Makes the folders of Relative (a safe entry path's folder part) below
// Base, one step at a time, refusing to pass through a symbolic link or a
// file, so that nothing is made or written outside Base.
bool MakeFoldersBelow(const std::string& base, const std::string& relative) {
  std::string path = ExcludeTrailingPathDelimiter(base);
  size_t start = 0;
  while (start < relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    start = end + 1;
    // Doubled slashes and "." steps add nothing to the path: "a//./b" makes "a" and then "a/b". A
    // ".." step is not handled here; IsSafeZipEntryName must have refused it before.
    if (part.empty() || part == ".") continue;
    path += "/" + part;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;  // a link or a file is in the way
      continue;
    }
    // EEXIST is accepted because another process may have made the folder since the lstat above.
    // The second lstat then makes sure that what stands there is a real folder and not a link or a
    // file.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }
  return true;
}

// Reads the whole stream from its start, whatever its position was, and leaves the position at the
// end.
std::vector<uint8_t> StreamBytes(TStream& stream) {
  std::vector<uint8_t> data(size_t(stream.Size()));
  stream.SetPosition(0);
  if (!data.empty()) stream.ReadBuffer(data.data(), int64_t(data.size()));
  return data;
}

std::string ZipErrorText(zip_error_t* error) { return zip_error_strerror(error); }

// What an extraction leaves free at least, and how often it looks again.
constexpr uint64_t kFreeSpaceReserve = uint64_t(64) << 20;
constexpr uint64_t kFreeSpaceCheckEvery = uint64_t(16) << 20;

uint64_t StatFreeSpace(const std::string& folder) {
  struct statvfs fs;
  if (::statvfs(folder.c_str(), &fs) != 0) return UINT64_MAX;  // unknown: not a reason to stop
  // f_bavail counts the blocks open to ordinary users, without those reserved for root, in units
  // of f_frsize.
  return uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
}

// libzip writes an archive file through "<archive>.XXXXXX" (six letters
// or digits) in the same folder and renames it over the archive at the end.
bool IsLibzipTemporaryOf(const std::string& archive_name, const std::string& name) {
  // Seven more characters are the dot and the six letters: for "a.zip" (5) a name such as
  // "a.zip.x1Y2z3" (12) fits, while "a.zip.bak" (9) does not.
  if (name.size() != archive_name.size() + 7 || name.compare(0, archive_name.size(), archive_name) != 0 ||
      name[archive_name.size()] != '.')
    return false;
  for (size_t i = archive_name.size() + 1; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Must run before libzip starts its own temporary for this archive, or that one would match too.
// Errors go into the error code and end the search at worst, so a folder that cannot be read does
// not stop the write.
void RemoveStaleTemporaries(const std::string& archive) {
  const std::filesystem::path path(archive);
  const std::string base = path.filename().string();
  std::error_code ec;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (IsLibzipTemporaryOf(base, it->path().filename().string())) std::filesystem::remove(it->path(), ec);
  }
}

// The libzip side of ThxZip. FUsable, set by OpenLow and dropped by CloseLow, gates extraction,
// compression and the making of folders; FPathMode decides whether libzip works on the file itself
// or on a copy of the stream's bytes.
class ThxZip2 : public ThxZip {
 public:
  std::vector<std::string> RefusedEntries() const override { return FRefused; }
  std::vector<std::string> ExtractedEntries() const override { return FExtracted; }
  void SetMaxExtractSize(uint64_t bytes) override { FMaxExtractSize = bytes; }
  void SetMaxEntrySize(const std::string& mask, uint64_t bytes) override {
    // Masks are compared here as plain text, so "*.jpg" and "*.JPG" make two separate rules. A
    // known mask keeps its place in the order, which matters because EntryCap takes the first
    // match.
    for (auto& rule : FEntryCaps)
      if (rule.first == mask) {
        rule.second = bytes;
        return;
      }
    FEntryCaps.push_back({mask, bytes});
  }
  void SetFreeSpaceQuery(std::function<uint64_t(const std::string&)> query) override {
    FFreeSpace = std::move(query);
  }

 protected:
  bool OpenLow(TStream* stream) override;
  void CloseLow() override;
  void ForceFolder(const std::string& folder) override;
  void ExtractLow(const ThxFileMaskList& masks) override;
  void AddSource(const std::string& file_mask, bool recursive, bool store_only) override;
  void CompressLow() override;
  bool IsValidZipFile(const std::string& file_name) override { return ThxZip::IsValid(file_name); }

 private:
  zip_t* OpenArchive(bool for_writing, zip_source_t** kept_source);
  void ProgressAt(uint64_t position_in_entry);
  void ExtractEntry(zip_t* za, zip_uint64_t index, const std::string& name, const zip_stat_t& st,
                    const std::string& base, uint64_t& written_total);

  bool FUsable = false;     // the archive object of the run-time library
  bool FPathMode = false;   // the archive is the file FFileName (else the stream's bytes)
  // Filled by AddSource and emptied only after a successful write, so a cancelled or failed
  // CompressFiles can be tried again.
  ThxFileList FFilesToAdd, FFilesToStore;
  bool FAbort = false;
  // FProgress is the byte count before the current entry, FLastProgress adds the position inside
  // it, and FMaxProgress is the total that stands for 100 percent.
  uint64_t FProgress = 0, FMaxProgress = 0, FLastProgress = 0;
  int FLastPercent = -1;
  uint64_t FMaxExtractSize = kDefaultMaxExtractSize;
  std::vector<std::string> FRefused, FExtracted;
  std::exception_ptr FEventError;  // raised by the progress event inside the library
  std::vector<std::pair<std::string, uint64_t>> FEntryCaps;
  std::function<uint64_t(const std::string&)> FFreeSpace;

  uint64_t EntryCap(const std::string& name) const;
  void CheckFreeSpace(const std::string& folder, uint64_t needed, const std::string& name) const;

};

}  // namespace

// ---- Masks and names ------------------------------------------------------------

ThxFileMaskList::ThxFileMaskList(const std::string& masks) {
  // " a.txt; *.PNG;;" gives the masks "a.txt" and "*.png": empty parts are dropped. A text without
  // any mask gives an empty list, which matches no entry.
  size_t start = 0;
  for (;;) {
    const size_t end = masks.find(';', start);
    // For the last part end is npos, so the count is far too large and substr cuts it at the end
    // of the text.
    const std::string part = Utf16ToUtf8(Trim(Utf8ToUtf16(masks.substr(start, end - start))));
    if (!part.empty()) FMasks.push_back(LowerLocale(part));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

bool ThxFileMaskList::Matches(const std::string& entry_name) const {
  for (const std::string& mask : FMasks)
    if (ZipMaskMatches(entry_name, mask)) return true;
  return false;
}

bool ZipMaskMatches(const std::string& entry_name, const std::string& mask_text) {
  std::string entry = Slashed(entry_name);
  const std::string mask = Slashed(mask_text);
  // Without its trailing slash the folder entry "media/" has the name "media" and can be matched
  // like a file.
  if (!entry.empty() && entry.back() == '/') entry.pop_back();
  const size_t ms = mask.find_last_of('/');
  const size_t es = entry.find_last_of('/');
  const std::string entry_folder = es == std::string::npos ? std::string() : entry.substr(0, es);
  const std::string entry_name_part = es == std::string::npos ? entry : entry.substr(es + 1);
  if (ms != std::string::npos) {
    const std::string mask_folder = mask.substr(0, ms);
    if (!(entry_folder.empty() ? mask_folder.empty() : MatchesWildcard(entry_folder, mask_folder))) return false;
    return PartMatches(entry_name_part, mask.substr(ms + 1));
  }
  return PartMatches(entry_name_part, mask);
}

// ExtractLow puts each selected name through this before any path is built from it. Backslashes
// are turned first, so "..\x" is caught like "../x".
bool IsSafeZipEntryName(const std::string& entry_name) {
  std::string name = Slashed(entry_name);
  if (name.empty() || name[0] == '/') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  for (unsigned char c : name)
    if (c < 0x20) return false;
  size_t start = 0;
  bool any = false;
  // The last round may start right at the end of the name and sees an empty part, which is
  // ignored; for "a/.." the parts are "a" and "..", and the second refuses the name.
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, end - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") any = true;
    start = end + 1;
  }
  // Names made only of "." steps and slashes, such as "./.", name nothing that could be written
  // and are refused.
  return any;
}

// ---- ThxZip --------------------------------------------------------------------

IhxZipPtr ThxZip::Create() { return std::make_shared<ThxZip2>(); }

// ZIP_CHECKCONS makes libzip run extra consistency checks while opening. The handle is discarded,
// not closed, so nothing is written.
bool ThxZip::IsValid(const std::string& file_name) {
  int error = 0;
  zip_t* za = zip_open(file_name.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!za) return false;
  zip_discard(za);
  return true;
}

// Close cannot be used here: it calls CloseLow, which is pure virtual again once the derived part
// is destroyed. Only an owned stream is deleted.
ThxZip::~ThxZip() {
  if (FOwnsStream) delete FStream;
  FStream = nullptr;
}

// The folder is made at once only when a usable archive is open; before that the name is just
// stored, and ExtractLow makes the folder later.
void ThxZip::SetBaseDir(const std::string& value) {
  FBaseDir = value;
  ForceFolder(value);
}

bool ThxZip::Open(const std::string& file_name, uint16_t mode) {
  FFileName = file_name;
  return Open(mode);
}

// Close runs first and also drops collected extract masks, so masks must be added after opening.
// The file name survives Close, which lets this reopen the same file. Exceptions from the stream
// or the check end as false with everything closed.
bool ThxZip::Open(uint16_t mode) {
  Close();
  try {
    FStream = new TFileStream(FFileName, mode);
    FOwnsStream = true;
    // Only the low four bits of the mode tell the access, so other bits do not matter; fmCreate is
    // ruled out by its full value.
    FReadOnly = (mode & 0x000F) == fmOpenRead && mode != fmCreate;
    return OpenLow(FStream);
  } catch (...) {
    Close();
    return false;
  }
}

bool ThxZip::Open(TStream* stream) {
  // An empty file name, together with FOwnsStream being false, keeps OpenLow out of path mode, and
  // Close will not delete the caller's stream.
  FFileName.clear();
  Close();
  try {
    FStream = stream;
    FOwnsStream = false;
    FReadOnly = false;
    return OpenLow(stream);
  } catch (...) {
    Close();
    return false;
  }
}

// Can be called repeatedly. The stream pointer is cleared even when the caller owns the stream,
// since GetActive goes by it. The file name and base folder stay.
void ThxZip::Close() {
  FExtractFileMask.clear();
  CloseLow();
  if (FOwnsStream) delete FStream;
  FStream = nullptr;
  FOwnsStream = false;
}

void ThxZip::AddExtractFileMask(const std::string& mask) {
  if (!FExtractFileMask.empty()) FExtractFileMask += ";";
  FExtractFileMask += mask;
}

void ThxZip::ExtractFiles() {
  // Collected masks serve one extraction: they are taken out before the work starts, so they are
  // gone even when it raises.
  const std::string masks = FExtractFileMask;
  FExtractFileMask.clear();
  ExtractFiles(masks);
}

void ThxZip::ExtractFiles(const std::string& file_masks) { ExtractLow(ThxFileMaskList(file_masks)); }

// ---- ThxZip2 -------------------------------------------------------------------

namespace {

bool ThxZip2::OpenLow(TStream* stream) {
  FUsable = false;
  FPathMode = FOwnsStream && !FFileName.empty();
  // A stream of size zero, as after creating a file, is a new archive still without entries. It is
  // accepted without asking libzip, which would find no zip structure in it.
  if (stream->Size() == 0) {
    FUsable = true;
    return true;
  }
  if (FPathMode) {
    FUsable = IsValidZipFile(FFileName);
    return FUsable;
  }
  zip_source_t* kept = nullptr;
  // A trial opening that only tells whether the bytes are a zip archive; later work opens its own
  // handle. For reading, a failure here is a null result and not an exception.
  zip_t* za = OpenArchive(false, &kept);
  if (za) zip_discard(za);
  FUsable = za != nullptr;
  return FUsable;
}

void ThxZip2::CloseLow() {
  FUsable = false;
  FPathMode = false;
}

void ThxZip2::ForceFolder(const std::string& folder) {
  if (FUsable && !folder.empty()) ForceDirectories(folder);
}

// Opens the archive for one piece of work. For a stream the archive works
// on a copy of its bytes; when writing, that copy is kept (KeptSource) so
// that it can be written back after the archive is closed.
zip_t* ThxZip2::OpenArchive(bool for_writing, zip_source_t** kept_source) {
  // In path mode a failure raises EZipError for reading and writing alike. Null is returned only
  // for a stream opened for reading that libzip does not accept, so callers that read must test
  // for it.
  zip_error_t error;
  zip_error_init(&error);
  if (FPathMode) {
    int code = 0;
    struct stat st;
    // An empty file is a new archive (libzip takes only a missing file for one).
    const bool empty = ::stat(FFileName.c_str(), &st) == 0 && st.st_size == 0;
    const int flags = for_writing ? (empty ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_CREATE) : ZIP_RDONLY;
    zip_t* za = zip_open(FFileName.c_str(), flags, &code);
    if (!za) {
      zip_error_init_with_code(&error, code);
      const std::string text = ZipErrorText(&error);
      zip_error_fini(&error);
      throw EZipError("Cannot open archive " + FFileName + ": " + text);
    }
    return za;
  }
  const std::vector<uint8_t> bytes = StreamBytes(*FStream);
  void* copy = nullptr;
  if (!bytes.empty()) {
    // The copy comes from malloc because the source is told (by the argument 1) to release it with
    // free. Once the source exists it owns the copy; if it cannot be made, the copy is still ours
    // to free.
    copy = std::malloc(bytes.size());
    if (!copy) throw EZipError("Out of memory");
    std::memcpy(copy, bytes.data(), bytes.size());
  }
  zip_source_t* src = zip_source_buffer_create(copy, bytes.size(), 1, &error);
  if (!src) {
    std::free(copy);
    throw EZipError("Cannot open archive: " + ZipErrorText(&error));
  }
  // The opened archive takes over one reference to the source, and this adds a second so that the
  // new bytes can still be read after zip_close. That is why a failed opening for writing below
  // frees it twice.
  if (for_writing) zip_source_keep(src);
  zip_t* za = zip_open_from_source(src, for_writing ? ZIP_CREATE : ZIP_RDONLY, &error);
  if (!za) {
    zip_source_free(src);
    if (for_writing) zip_source_free(src);
    if (!for_writing) return nullptr;
    throw EZipError("Cannot open archive: " + ZipErrorText(&error));
  }
  if (kept_source) *kept_source = for_writing ? src : nullptr;
  return za;
}

// With 300 bytes done before, 100 in this entry and a total of 800, the ratio is 0.5 and the event
// gets 50. It is called only when the whole percentage changes. A total of zero counts as 100
// percent.
void ThxZip2::ProgressAt(uint64_t position_in_entry) {
  FLastProgress = FProgress + position_in_entry;
  // Headers may claim less than an entry holds: the percentage stays in 0-100.
  const double ratio = FMaxProgress == 0 ? 1.0 : std::min(1.0, double(FLastProgress) / double(FMaxProgress));
  const int percent = int(Round(ratio * 100.0));
  if (percent == FLastPercent) return;
  FLastPercent = percent;
  if (FOnProgress) FOnProgress(this, percent, FAbort);
}

// Ends in one of three ways: the name goes into FExtracted, it goes into FRefused and the other
// entries continue, or an exception stops the whole extraction. The name must have passed
// IsSafeZipEntryName, so it is not empty, and base must end with a delimiter.
void ThxZip2::ExtractEntry(zip_t* za, zip_uint64_t index, const std::string& name, const zip_stat_t& st,
                           const std::string& base, uint64_t& written_total) {
  const std::string relative = Slashed(name);
  const std::string target = base + relative;
  const bool is_folder = relative.back() == '/';
  if (!MakeFoldersBelow(base, is_folder ? relative : ExtractFilePath(relative))) {
    FRefused.push_back(name);
    return;
  }
  if (is_folder) {
    FExtracted.push_back(name);
    return;
  }
  // A file entry whose name an earlier folder entry (or the disk) already
  // holds as a folder ("same" after "same/") cannot replace it.
  struct stat existing;
  if (::lstat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    FRefused.push_back(name);
    return;
  }
  const uint64_t cap = EntryCap(name);
  // A header without a size counts as zero here, so such an entry passes this test and is held to
  // its cap while it is read.
  const uint64_t claimed = (st.valid & ZIP_STAT_SIZE) ? uint64_t(st.size) : 0;
  if (claimed > cap) {
    FRefused.push_back(name);
    return;
  }
  const std::string folder = ExtractFilePath(target);
  CheckFreeSpace(folder, claimed, name);
  // The entry is written beside its target and renamed over it once whole:
  // a file (or a link) of that name is replaced, never written through, and
  // stays as it was when the entry turns out unreadable or too big.
  const std::string part = UniqueFileName(ExtractFilePath(target), ".zvx", ".part");
  // Whatever ends the entry early (a read or write error, the size cap, an
  // exception from the progress event) closes both files and removes the part.
  struct PartFile {
    // The path is held by reference, so part must be declared before this object; it then also
    // outlives the cleanup.
    const std::string& path;
    int fd = -1;
    zip_file_t* zf = nullptr;
    ~PartFile() {
      if (zf) zip_fclose(zf);
      if (fd >= 0) {
        ::close(fd);
        ::unlink(path.c_str());
      }
    }
  } out{part};
  // O_EXCL makes the open fail if the name has appeared meanwhile, so no existing file or link is
  // written through.
  out.fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (out.fd < 0) throw EFCreateError("Cannot create file " + target);
  // An entry the archive cannot deliver (data missing or cut short, a bad
  // checksum) is a fault of that entry alone: it is refused, its part file
  // goes, and the rest of the archive is still extracted.
  out.zf = zip_fopen_index(za, index, 0);
  if (!out.zf) {
    FRefused.push_back(name);
    return;
  }
  std::vector<char> buffer(64 * 1024);
  uint64_t position = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(out.zf, buffer.data(), buffer.size());
    if (n < 0) {
      FRefused.push_back(name);
      return;
    }
    if (n == 0) break;
    // The total runs over the whole extraction and includes bytes of entries refused later. Going
    // over it raises, whereas going over the entry's own cap below refuses just that entry.
    written_total += uint64_t(n);
    if (written_total > FMaxExtractSize)
      throw EZipError("Extraction stopped: the archive unpacks to more than " + std::to_string(FMaxExtractSize) +
                      " bytes");
    // An entry holding more than its header claims is measured as it comes.
    if (position + uint64_t(n) > cap) {
      FRefused.push_back(name);
      return;
    }
    // The quotient changes when a block reaches or passes a 16 MiB step: from 16711680 a block of
    // 65536 leads to 16777216, so it goes from 0 to 1 and the space is checked. Nothing more is
    // asked for, as written bytes already lower the free figure.
    if ((position + uint64_t(n)) / kFreeSpaceCheckEvery != position / kFreeSpaceCheckEvery)
      CheckFreeSpace(folder, 0, name);
    // A write may take only part of the block, so it is repeated for the rest; an interrupted call
    // is simply tried again.
    for (zip_int64_t done = 0; done < n;) {
      const ssize_t w = ::write(out.fd, buffer.data() + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) throw EZipError("Cannot write file " + target);
      done += w;
    }
    position += uint64_t(n);
    ProgressAt(position);
  }
  zip_fclose(out.zf);
  out.zf = nullptr;
  // Set after the last write, which would otherwise change the time again. UTIME_OMIT leaves the
  // access time alone.
  if (st.valid & ZIP_STAT_MTIME) {
    const timespec times[2] = {{0, UTIME_OMIT}, {st.mtime, 0}};
    ::futimens(out.fd, times);
  }
  // The descriptor is taken from the guard before closing, since it must not be closed a second
  // time even when close reports an error. From here on the part file has to be removed by hand.
  // Close is checked because a write error may show only then.
  const int fd = out.fd;
  out.fd = -1;
  if (::close(fd) != 0) {
    ::unlink(part.c_str());
    throw EZipError("Cannot write file " + target);
  }
  if (::rename(part.c_str(), target.c_str()) != 0) {
    // Saved first because unlink can overwrite errno.
    const int error = errno;
    ::unlink(part.c_str());
    // A name longer than the file system allows is the entry's own fault.
    if (error == ENAMETOOLONG) {
      FRefused.push_back(name);
      return;
    }
    throw EFCreateError("Cannot create file " + target);
  }
  FExtracted.push_back(name);
}

uint64_t ThxZip2::EntryCap(const std::string& name) const {
  for (const auto& [mask, bytes] : FEntryCaps)
    if (ZipMaskMatches(name, mask)) return bytes;
  // No rule matches: the entry has no cap of its own, and only the total limit holds.
  return UINT64_MAX;
}

void ThxZip2::CheckFreeSpace(const std::string& folder, uint64_t needed, const std::string& name) const {
  const uint64_t free = FFreeSpace ? FFreeSpace(folder) : StatFreeSpace(folder);
  // The first test keeps the unsigned subtraction from wrapping. With 100 MiB free and 64 MiB
  // reserved, 36 MiB may be used, so an entry that needs 40 MiB stops the extraction.
  if (free < kFreeSpaceReserve || free - kFreeSpaceReserve < needed)
    throw EZipError("Extraction stopped: not enough free space for " + name + " in " + folder);
}

void ThxZip2::ExtractLow(const ThxFileMaskList& masks) {
  // Cleared before the early returns, so the lists describe this call even when there is nothing
  // to extract.
  FRefused.clear();
  FExtracted.clear();
  if (!FUsable || !FStream || FStream->Size() == 0) return;
  zip_t* za = OpenArchive(false, nullptr);
  if (!za) return;
  // Discards the archive on each way out, exceptions included; the entry files are closed before
  // that by their own guard in ExtractEntry.
  struct Closer {
    zip_t* za;
    ~Closer() { zip_discard(za); }
  } closer{za};
  struct Selected {
    zip_uint64_t index;
    std::string name;
    zip_stat_t st;
  };
  // Entries are gathered before the first one is written, because the percentage needs the sum of
  // their claimed sizes.
  std::vector<Selected> selected;
  FMaxProgress = 0;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    const std::string name = st.name;
    if (!masks.Matches(name)) continue;
    selected.push_back({zip_uint64_t(i), name, st});
    if (st.valid & ZIP_STAT_SIZE) FMaxProgress += st.size;
  }
  FAbort = false;
  FProgress = 0;
  FLastPercent = -1;
  const std::string base = AddPathDelimiter(FBaseDir.empty() ? std::string(".") : FBaseDir);
  ForceDirectories(base);
  uint64_t written_total = 0;
  for (const Selected& entry : selected) {
    if (!IsSafeZipEntryName(entry.name)) {
      FRefused.push_back(entry.name);
      continue;
    }
    ExtractEntry(za, entry.index, entry.name, entry.st, base, written_total);
    // The next entry counts on from where this one stopped, even if it was refused halfway.
    FProgress = FLastProgress;
    // An abort takes effect between entries: the one in progress is still finished, and those
    // already written stay.
    if (FAbort) break;
  }
}

// Only notes the files; their contents are read in CompressLow. The mask is joined to the base
// folder as it is now, so that folder has to be set first.
void ThxZip2::AddSource(const std::string& file_mask, bool recursive, bool store_only) {
  (store_only ? FFilesToStore : FFilesToAdd).AddSource(AddPathDelimiter(FBaseDir) + file_mask, faAnyFile, recursive);
}

// Adds the listed files to the archive, lets zip_close write it, and for a stream copies the
// result back. In path mode kept stays null and libzip replaces the file itself.
void ThxZip2::CompressLow() {
  if (!FUsable || !FStream) return;
  if (FReadOnly) throw EZipError("The archive " + FFileName + " is open for reading only");
  if (FPathMode) RemoveStaleTemporaries(FFileName);
  zip_source_t* kept = nullptr;
  zip_t* za = OpenArchive(true, &kept);
  FMaxProgress = 0;
  for (ThxFileList* list : {&FFilesToAdd, &FFilesToStore})
    for (int i = 0; i < list->Count(); ++i) FMaxProgress += list->Items(i).SearchRec.Size;
  FAbort = false;
  // Starting at 0 means no event is sent for 0 percent, unlike in an extraction, which starts at
  // -1.
  FLastPercent = 0;
  FProgress = 0;
  // Does not return: it drops the archive unwritten, frees the extra source reference and raises.
  // Messages that use zip_strerror are built before the call, while the archive still exists.
  auto discard = [&](const std::string& message) {
    zip_discard(za);
    if (kept) zip_source_free(kept);
    throw EZipError(message);
  };
  const std::string base = AddPathDelimiter(FBaseDir);
  for (ThxFileList* list : {&FFilesToAdd, &FFilesToStore}) {
    const bool store = list == &FFilesToStore;
    for (int i = 0; i < list->Count(); ++i) {
      const ThxFileListObject& item = list->Items(i);
      // With the base "/data/set/" the file "/data/set/img/a.png" becomes the entry "img/a.png". A
      // file outside the base gets its path from the file list.
      const std::string name = item.FullName.compare(0, base.size(), base) == 0 ? item.FullName.substr(base.size())
                                                                                 : item.RelativePath();
      if (item.IsFolder()) {
        // A folder the archive already holds is no error, so an existing archive can be updated.
        if (zip_dir_add(za, name.c_str(), ZIP_FL_ENC_UTF_8) < 0 && zip_error_code_zip(zip_get_error(za)) != ZIP_ER_EXISTS)
          discard("Cannot add folder " + name + ": " + zip_strerror(za));
        continue;
      }
      // The source refers to the file and its data is read during zip_close, so the file must stay
      // in place until then.
      zip_source_t* src = zip_source_file_create(item.FullName.c_str(), 0, -1, nullptr);
      if (!src) discard("Cannot open file " + item.FullName);
      // An entry of the same name is replaced. On success the archive owns the source; on failure
      // it is still ours, hence the free below.
      const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
      if (index < 0) {
        zip_source_free(src);
        discard("Cannot add file " + name + ": " + zip_strerror(za));
      }
      zip_set_file_compression(za, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
  }
  zip_register_progress_callback_with_state(
      za, 0.001,
      [](zip_t*, double fraction, void* self) {
        // No exception may pass through the library: it is kept, the write
        // is cancelled, and the exception is raised again once closed.
        auto* z = static_cast<ThxZip2*>(self);
        try {
          // The fraction covers the whole write, so there is no earlier entry to add: 0.25 of 2000
          // bytes gives position 500 and 25 percent.
          z->FProgress = 0;
          z->ProgressAt(uint64_t(fraction * double(z->FMaxProgress)));
        } catch (...) {
          z->FEventError = std::current_exception();
          z->FAbort = true;
        }
      },
      nullptr, this);
  zip_register_cancel_callback_with_state(
      za, [](zip_t*, void* self) { return static_cast<ThxZip2*>(self)->FAbort ? 1 : 0; }, nullptr, this);
  FEventError = nullptr;
  // Compression and writing happen here, with the callbacks above running inside. If it fails the
  // handle stays valid and must be discarded.
  const int closed = zip_close(za);
  const std::exception_ptr event_error = std::exchange(FEventError, nullptr);
  if (closed != 0) {
    if (FAbort) {
      zip_discard(za);
      if (kept) zip_source_free(kept);
      if (event_error) std::rethrow_exception(event_error);
      return;  // cancelled: the archive is as it was, the lists are kept
    }
    discard("Cannot write archive: " + std::string(zip_strerror(za)));
  }
  FFilesToAdd.Clear();
  FFilesToStore.Clear();
  if (!kept) {
    // The event can raise on a late call, when the write is no longer cancelled. The archive is
    // then complete, and the exception is still passed on.
    if (event_error) std::rethrow_exception(event_error);
    return;
  }
  // Write the new bytes back into the caller's stream.
  std::vector<uint8_t> bytes;
  if (zip_source_open(kept) == 0) {
    char buffer[65536];
    for (zip_int64_t n; (n = zip_source_read(kept, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    zip_source_close(kept);
  }
  zip_source_free(kept);
  // Emptied first so that no tail of a longer old archive stays behind the new bytes.
  FStream->SetSize(0);
  FStream->SetPosition(0);
  if (!bytes.empty()) FStream->WriteBuffer(bytes.data(), int64_t(bytes.size()));
  if (event_error) std::rethrow_exception(event_error);
}

}  // namespace
}  // namespace zv
