/*
 * Turns a presentation into numbered JPEG pictures in two steps: LibreOffice converts a private
 * copy to PDF, then pdftocairo renders the pages. FindImpress picks the first installation that
 * has all the parts needed and logs why others were skipped; Export needs the program it found.
 * Export tries a cache in the user's cache folder first, then takes a computer-wide mutex, tries
 * the cache again, and only then runs Convert and Render in a temporary folder. Progress goes
 * through Report, which also carries the request to stop. Results are 0 for done, 1 for stopped,
 * and 101, 105 or 106 with a message.
 */
#include "ZV.ImpressExport.h"

#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "HX.Digest.h"
#include "HX.Files.h"
#include "HX.Strings.h"
#include "Platform.KnownFolders.h"
#include "Platform.NamedMutex.h"
#include "Platform.Process.h"
#include "ZV.LimitedProcess.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

const std::u16string kStars(45, u'*');
constexpr char kConversionMutex[] = "ZevarinthalImpressConversion";
// Both limits hold for the conversion and for the rendering alike.
constexpr uint64_t kMemoryLimit = uint64_t(4) << 30;
constexpr uint64_t kFileSizeLimit = uint64_t(2) << 30;
constexpr uint32_t kVersionLimitMs = 15000;
constexpr int kMinWidth = 16;
constexpr int kMaxWidth = 4096;

// ---- Detection ----------------------------------------------------------------

std::vector<std::string> SofficeCandidates() {
  // ZV_SOFFICE replaces the whole search: a path becomes the only candidate, and a variable set
  // but empty means no candidate at all, so that Impress counts as not found.
  if (const char* forced = std::getenv("ZV_SOFFICE")) {
    if (!*forced) return {};
    return {forced};
  }
  std::vector<std::string> out = {"/usr/bin/soffice", "/usr/lib/libreoffice/program/soffice"};
  // LibreOffice's own packages, the newest first.
  glob_t found{};
  if (::glob("/opt/libreoffice*/program/soffice", 0, nullptr, &found) == 0) {
    std::vector<std::string> opt(found.gl_pathv, found.gl_pathv + found.gl_pathc);
    std::sort(opt.rbegin(), opt.rend());
    out.insert(out.end(), opt.begin(), opt.end());
  }
  ::globfree(&found);
  return out;
}

// Every pattern must take %.2f, %s, %d and %s in this order, since the arguments are fixed here.
// Text beyond the buffer is cut off.
std::u16string Line(const char* pattern, float version, const std::string& path, const std::string& tail) {
  char buffer[2048];
  std::snprintf(buffer, sizeof buffer, pattern, static_cast<double>(version), path.c_str(), 64, tail.c_str());
  return Utf8ToUtf16(buffer);
}

std::u16string Probe(bool found, const std::string& path) {
  return Utf8ToUtf16(std::string(found ? "FOUND          - " : "NOT FOUND - ") + path);
}

// stat follows links, so a link to a program counts; a folder, which may also carry the execute
// right, does not.
bool Executable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// "LibreOffice 7.4.7.2 40(Build:2)": the words before the first number are
// the product, the number its version; its major and minor part ("7.4",
// "24.04") make the version number.
bool ParseVersionAnswer(const std::string& answer, ThxImpressProgram& program) {
  std::istringstream words(answer);
  std::string name;
  for (std::string word; words >> word;) {
    if (!word.empty() && word[0] >= '0' && word[0] <= '9' && word.find('.') != std::string::npos) {
      const size_t minorEnd = word.find('.', word.find('.') + 1);
      const std::string majorMinor = word.substr(0, minorEnd);
      char* end = nullptr;
      const float version = std::strtof(majorMinor.c_str(), &end);
      // The number must use up the whole text, so "7.4b" is refused, and a version with no product
      // name before it is refused too.
      if (name.empty() || end != majorMinor.c_str() + majorMinor.size() || version <= 0) return false;
      program.ProductName = name;
      program.ProductVersion = word;
      program.Version = version;
      return true;
    }
    name += (name.empty() ? "" : " ") + word;
  }
  return false;
}

// Either Known is true and Program is filled, or Error says why not. Stamp is the program file's
// modification time when it was asked.
struct TVersionAnswer {
  int64_t Stamp = 0;
  bool Known = false;
  ThxImpressProgram Program;
  std::string Error;
};

// Nanoseconds since the epoch, or 0 if the file can't be read. Export builds its stamp the same
// way.
int64_t ModifiedStamp(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// soffice --version, asked once per program file and modification time.
TVersionAnswer AskVersion(const std::string& soffice) {
  // Failures are remembered as well: a program that gave no usable answer is not asked again by
  // this process until its file changes.
  static std::mutex lock;
  static std::map<std::string, TVersionAnswer> answers;
  const int64_t stamp = ModifiedStamp(soffice);
  {
    // The lock covers the lookup only, not the run of soffice, which may take up to 15 s. Two
    // threads may therefore both ask, and the later answer replaces the earlier one.
    std::lock_guard guard(lock);
    auto found = answers.find(soffice);
    if (found != answers.end() && found->second.Stamp == stamp) return found->second;
  }
  TVersionAnswer answer;
  answer.Stamp = stamp;
  try {
    const std::string work = CreateTempFolder("impress");
    ThxLimitedRun run;
    run.Argv = {soffice, "--version"};
    run.SetEnv = {"SAL_USE_VCLPLUGIN=svp"};
    run.OutputFile = AddPathDelimiter(work) + "version.txt";
    run.TimeLimitMs = kVersionLimitMs;
    const ThxRunResult result = RunLimited(run);
    std::ifstream in(run.OutputFile);
    std::string first;
    std::getline(in, first);
    in.close();
    std::error_code ignored;
    fs::remove_all(work, ignored);
    // The text decides, not the exit code: any run that started and did not time out is judged by
    // its first line of output.
    if (result.End == ThxRunEnd::reNotStarted)
      answer.Error = result.Error;
    else if (result.End == ThxRunEnd::reTimedOut)
      answer.Error = "soffice --version gave no answer within " + std::to_string(kVersionLimitMs / 1000) + " s";
    else if (!(answer.Known = ParseVersionAnswer(first, answer.Program)))
      answer.Error = "soffice --version answered \"" + first + "\"";
  } catch (const std::exception& e) {
    answer.Error = e.what();
  }
  std::lock_guard guard(lock);
  answers[soffice] = answer;
  return answer;
}

// ---- Files and folders ----------------------------------------------------------

// A file URL of an absolute path, every byte outside the unreserved set and
// "/" written as %XX.
std::string FileUrl(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // The bytes must be unsigned, as the upper half of each is an index into hex. A space (0x20)
  // becomes "%20", and a UTF-8 "ä" becomes "%C3%A4", byte by byte.
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += char(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

// The conversion's own profile: macros of a document never run, its VBA
// code is not even loaded.
const char kProfileSettings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"MacroSecurityLevel\" "
    "oor:op=\"fuse\"><value>3</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"DisableMacrosExecution\" "
    "oor:op=\"fuse\"><value>true</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Impress/Filter/Import/VBA\"><prop oor:name=\"Load\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n"
    "</oor:items>\n";

// Hidden slides are exported too, so that picture n is slide n; notes
// pages are not.
const char kPdfFilter[] =
    "pdf:impress_pdf_Export:{\"ExportHiddenSlides\":{\"type\":\"boolean\",\"value\":\"true\"},"
    "\"ExportNotesPages\":{\"type\":\"boolean\",\"value\":\"false\"}}";

bool WriteText(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so a full disk may show only here; the state is therefore read
  // afterwards.
  out.close();
  return bool(out);
}

// The pictures of a folder ("Slide1.jpg" ...), in slide order; stops at the
// first number missing.
int CountPictures(const std::string& folder) {
  int n = 0;
  while (FileExists(AddPathDelimiter(folder) + "Slide" + std::to_string(n + 1) + ".jpg")) ++n;
  return n;
}

// Stops at the first failure and leaves what was already copied. Pictures in the target with
// numbers above count are not removed.
bool CopyPictures(const std::string& from, const std::string& to, int count) {
  ForceDirectories(to);
  for (int i = 1; i <= count; ++i) {
    const std::string name = "Slide" + std::to_string(i) + ".jpg";
    if (!CopyFileProgress(AddPathDelimiter(from) + name, AddPathDelimiter(to) + name)) return false;
  }
  return true;
}

// Owns a temporary folder and deletes it with its contents on every way out of the scope, returns
// and exceptions included. The path is kept with its final delimiter, so + can append a name
// directly.
class TWorkFolder {
 public:
  explicit TWorkFolder(std::string path) : FPath(AddPathDelimiter(std::move(path))) {}
  ~TWorkFolder() {
    std::error_code ignored;
    fs::remove_all(FPath, ignored);
  }
  std::string operator+(const std::string& name) const { return FPath + name; }

 private:
  std::string FPath;
};

// ---- The cache ----------------------------------------------------------------

std::string CacheKey(const std::string& file, uint64_t size, int64_t stamp, int width) {
  // A change of path, size, modification time or width gives another key, so an edited
  // presentation never meets its old pictures; those entries just age out. The path is normalised
  // as text, so "a/../b.pptx" and "b.pptx" share an entry.
  std::error_code ec;
  const std::string absolute = fs::absolute(file, ec).lexically_normal().string();
  return Utf16ToUtf8(HashText(hkSHA256, Utf8ToUtf16(absolute + "\n" + std::to_string(size) + "\n" +
                                                    std::to_string(stamp) + "\n" + std::to_string(width))));
}

// A cached entry is whole once its count file is written, which is last.
int CachedCount(const std::string& entry) {
  // 0 means a miss: no count file, a count that isn't positive, or fewer pictures than it
  // promises.
  std::ifstream in(AddPathDelimiter(entry) + "count");
  int count = 0;
  if (!(in >> count) || count <= 0 || CountPictures(entry) < count) return 0;
  return count;
}

// Null times mean now. The folder's modification time serves as its time of last use, which
// EvictOldEntries sorts by.
void TouchFolder(const std::string& folder) { ::utimensat(AT_FDCWD, folder.c_str(), nullptr, 0); }

// The least recently used entries beyond the count go, and so do staging
// folders an export that was killed left (an hour old).
void EvictOldEntries(const std::string& cache) {
  std::vector<std::pair<fs::file_time_type, fs::path>> entries;
  std::error_code ec;
  const auto stale = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& entry : fs::directory_iterator(cache, ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory(ec)) continue;
    const auto written = entry.last_write_time(ec);
    // Finished entries are told by their name, a SHA-256 as 64 hex digits. Staging folders younger
    // than an hour stay, as another program may still be filling them.
    if (name.size() == 64)
      entries.emplace_back(written, entry.path());
    else if (name.rfind(".staging-", 0) == 0 && written < stale)
      fs::remove_all(entry.path(), ec);
  }
  if (int(entries.size()) <= ThxImpressExport::kCachedFiles) return;
  // Newest first, so everything from index kCachedFiles on is the least recently used part.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = ThxImpressExport::kCachedFiles; i < entries.size(); ++i) fs::remove_all(entries[i].second, ec);
}

// Copied in under a name of its own, then renamed into place whole: another
// program that exports the same file meanwhile finds it whole or not at all.
void StoreInCache(const std::string& cache, const std::string& key, const std::string& pictures, int count) {
  if (cache.empty() || !ForceDirectories(cache)) return;
  const std::string entry = cache + key;
  try {
    // The staging folder lies inside the cache itself, so the rename stays within one file system
    // and happens in one step.
    const std::string staging = CreateUniqueFolder(cache, ".staging-");
    // Pictures first, then the count, then the rename. If another program has stored the same key
    // meanwhile, the rename onto its filled folder fails; that entry stays and the staging copy is
    // removed.
    const bool stored = CopyPictures(pictures, staging, count) &&
                        WriteText(AddPathDelimiter(staging) + "count", std::to_string(count)) &&
                        ::rename(staging.c_str(), entry.c_str()) == 0;
    std::error_code ignored;
    if (!stored) fs::remove_all(staging, ignored);
  } catch (const std::exception&) {
  }
  EvictOldEntries(cache);
}

std::u16string U(const std::string& text) { return Utf8ToUtf16(text); }

}  // namespace

// Goes through the candidates in order and stops at the first that passes every check. Program is
// written only then, so on false it keeps what the caller had in it.
bool FindImpress(ThxImpressProgram& Program, ThxLogLines& Report) {
  Report.push_back(u"");
  Report.push_back(kStars);
  Report.push_back(u"** LibreOffice Impress Info **");
  bool found = false;
  for (const std::string& soffice : SofficeCandidates()) {
    const bool present = Executable(soffice);
    Report.push_back(Probe(present, soffice));
    if (!present) continue;
    // The Impress module beside the real program, wherever the link points.
    std::error_code ec;
    // If /usr/bin/soffice is a link to /usr/lib/libreoffice/program/soffice, the module is looked
    // for in /usr/lib/libreoffice/program/, not in /usr/bin/.
    const std::string folder = AddPathDelimiter(fs::canonical(soffice, ec).parent_path().string());
    const bool module = FileExists(folder + "libsdlo.so");
    Report.push_back(Probe(module, folder + "libsdlo.so"));
    if (!module) {
      Report.push_back(Line("! LibreOffice Impress Skipped (%.2f, %s, %d) - %s", 0, soffice,
                            "The Impress module is not installed."));
      continue;
    }
    // Comes after the plain file checks because it may have to start the program.
    const TVersionAnswer answer = AskVersion(soffice);
    if (!answer.Known) {
      Report.push_back(Line("! LibreOffice Impress Skipped (%.2f, %s, %d) - %s", 0, soffice, answer.Error + "."));
      continue;
    }
    const std::string pdftocairo = platform::SystemProgram("pdftocairo");
    Report.push_back(Probe(!pdftocairo.empty(), pdftocairo.empty() ? "/usr/bin/pdftocairo" : pdftocairo));
    if (pdftocairo.empty()) {
      Report.push_back(Line("! LibreOffice Impress Skipped (%.2f, %s, %d) - %s", answer.Program.Version, soffice,
                            "poppler's pdftocairo, which renders the slides, is not installed."));
      continue;
    }
    Program = answer.Program;
    Program.Soffice = soffice;
    Report.push_back(Line("> LibreOffice Impress Added (%.2f, %s, %d) - %s", Program.Version, soffice,
                          Program.ProductName + " " + Program.ProductVersion));
    found = true;
    break;
  }
  Report.push_back(kStars);
  return found;
}

// Empty if the user has no cache folder; Export then works without a cache. Callers append the key
// directly, so the final "/" is needed.
std::string ThxImpressExport::CacheFolder() {
  const std::string cache = platform::KnownFolderPath(platform::KnownFolder::UserCache);
  return cache.empty() ? std::string() : cache + "zevarinthal/impress-slides/";
}

// A limit set on the object comes first, then ZV_IMPRESS_TIME_LIMIT in seconds, at most an hour;
// text that gives no positive number is passed over. Convert and Render each get the full limit.
uint32_t ThxImpressExport::TimeLimitFor(uint64_t FileSize) const {
  if (FTimeLimitMs > 0) return FTimeLimitMs;
  if (const char* text = std::getenv("ZV_IMPRESS_TIME_LIMIT")) {
    const long seconds = std::strtol(text, nullptr, 10);
    if (seconds > 0) return uint32_t(std::min<long>(seconds, 3600) * 1000);
  }
  // One minute plus 2 s for each whole MiB, at most ten minutes: 25 MiB gives 60000 + 50000 =
  // 110000 ms, and the cap is reached at 270 MiB.
  const uint64_t mib = FileSize >> 20;
  return uint32_t(std::min<uint64_t>(60000 + 2000 * mib, 600000));
}

// False means stop. Once FStopped is set the callback is not called again, and every later Report
// gives false until the next Export clears it.
bool ThxImpressExport::Report(int Percent) {
  if (FOnProgress && !FStopped) FOnProgress(Percent, FStopped);
  return !FStopped;
}

// Pictures is the number of slides written into Folder, from Slide1.jpg on. A stop returns 1 and
// leaves ErrorMsg empty.
int ThxImpressExport::Export(const std::string& FileName, int Width, const std::string& Folder, int& Pictures,
                             std::u16string& ErrorMsg) {
  Pictures = 0;
  ErrorMsg.clear();
  FStopped = false;
  const std::string name = ExtractFileName(FileName);
  if (FProgram.Soffice.empty()) {
    ErrorMsg = u"LibreOffice Impress was not found to export the slides of " + U(name) + u".";
    return 101;
  }
  struct stat st;
  if (::stat(FileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    ErrorMsg = u"The presentation " + U(FileName) + u" was not found.";
    return 105;
  }
  // Clamped before the key is made, so widths of 4096 and 5000 share one cache entry.
  Width = std::clamp(Width, kMinWidth, kMaxWidth);
  const int64_t stamp = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  const std::string cache = CacheFolder();
  const std::string key = CacheKey(FileName, uint64_t(st.st_size), stamp, Width);
  // A copy that fails halfway, for instance because another program evicts the entry, counts as a
  // miss, and the export then writes the pictures anew. The entry is touched only after a full
  // copy.
  auto fromCache = [&]() {
    if (cache.empty()) return false;
    const int count = CachedCount(cache + key);
    if (count == 0 || !CopyPictures(cache + key, Folder, count)) return false;
    TouchFolder(cache + key);
    Pictures = count;
    return true;
  };
  // A stop at this last report gives 1 although the pictures are already in Folder and Pictures is
  // set.
  if (fromCache()) return Report(100) ? 0 : 1;
  if (!Report(0)) return 1;

  const uint32_t limit = TimeLimitFor(uint64_t(st.st_size));
  // One conversion at a time on the computer; a conversion already running
  // ends within its own limit.
  std::unique_ptr<platform::NamedMutex> mutex = platform::NamedMutex::Create(kConversionMutex);
  bool locked = false;
  // Waits in steps of 200 ms so that a stop is noticed in between, for about the limit plus 5 s.
  // Without a mutex the loop is skipped and the export ends as not locked.
  for (uint32_t waited = 0; mutex && waited <= limit + 5000; waited += 200) {
    if ((locked = mutex->Acquire(200))) break;
    if (!Report(0)) return 1;
  }
  if (!locked) {
    ErrorMsg = u"The slides of " + U(name) + u" were not exported: another presentation was being converted.";
    return 105;
  }
  // Declared after the mutex pointer, so it is destroyed first and releases a mutex that still
  // exists. It covers every return below, and the work folder is gone before the release.
  struct TRelease {
    platform::NamedMutex* Mutex;
    ~TRelease() { Mutex->Release(); }
  } release{mutex.get()};
  // Another program may have exported the same file meanwhile.
  if (fromCache()) return Report(100) ? 0 : 1;

  try {
    const TWorkFolder work(CreateTempFolder("impress"));
    std::string pdf;
    // Adding an empty name gives the folder with its final delimiter, which Convert needs to
    // append its own names.
    int result = Convert(FileName, work + "", limit, pdf, ErrorMsg);
    if (result != 0) return result;
    if (!Report(70)) return 1;
    int count = 0;
    result = Render(FileName, pdf, Width, work + "pictures", limit, count, ErrorMsg);
    if (result != 0) return result;
    if (!CopyPictures(work + "pictures", Folder, count)) {
      ErrorMsg = u"The slide pictures of " + U(name) + u" could not be written into " + U(Folder) + u".";
      return 106;
    }
    // Comes after the user's folder has been filled: a cache that can't be written doesn't change
    // the result.
    StoreInCache(cache, key, work + "pictures", count);
    Pictures = count;
  } catch (const std::exception& e) {
    ErrorMsg = u"The slides of " + U(name) + u" were not exported: " + U(e.what());
    return 105;
  }
  return Report(100) ? 0 : 1;
}

int ThxImpressExport::Convert(const std::string& FileName, const std::string& Work, uint32_t LimitMs,
                              std::string& Pdf, std::u16string& ErrorMsg) {
  const std::string name = ExtractFileName(FileName);
  const std::string profile = Work + "profile/";
  // The file is read from a copy of our own: LibreOffice leaves nothing
  // (no lock file) beside the user's file.
  std::string extension = ExtractFileExt(FileName);
  // The copy has a fixed name and only the extension is kept, in lower case: "My Talk.PPTX"
  // becomes "in/presentation.pptx". So the result is known to be "out/presentation.pdf", whatever
  // the user's file is called.
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::string input = Work + "in/presentation" + extension;
  // The order matters: the folders must exist before the profile settings and the copy are written
  // into them.
  if (!ForceDirectories(profile + "user") || !ForceDirectories(Work + "in") || !ForceDirectories(Work + "out") ||
      !ForceDirectories(Work + "tmp") || !WriteText(profile + "user/registrymodifications.xcu", kProfileSettings) ||
      !CopyFileProgress(FileName, input)) {
    ErrorMsg = u"The slides of " + U(name) + u" were not exported: no room for the conversion in " + U(Work) + u".";
    return 105;
  }
  ThxLimitedRun run;
  // A profile of its own keeps the run apart from a LibreOffice the user has open, which would
  // otherwise take over the request, and brings in the macro settings above.
  run.Argv = {FProgram.Soffice, "-env:UserInstallation=" + FileUrl(ExcludeTrailingPathDelimiter(profile)),
              "--headless", "--invisible", "--nodefault", "--nofirststartwizard", "--nolockcheck", "--nologo",
              "--norestore", "--convert-to", kPdfFilter, "--outdir", Work + "out", input};
  // The svp plugin draws without a display. TMPDIR puts temporary files into the work folder, so
  // they are deleted with it.
  run.SetEnv = {"SAL_USE_VCLPLUGIN=svp", "TMPDIR=" + Work + "tmp"};
  run.OutputFile = Work + "soffice.log";
  run.TimeLimitMs = LimitMs;
  run.MemoryLimit = kMemoryLimit;
  run.FileSizeLimit = kFileSizeLimit;
  // Each call reports 10 % again and so gives the caller a chance to stop the conversion.
  run.Stop = [this] { return !Report(10); };
  const ThxRunResult result = RunLimited(run);
  switch (result.End) {
    case ThxRunEnd::reNotStarted:
      ErrorMsg = u"LibreOffice Impress could not be started: " + U(result.Error);
      return 101;
    case ThxRunEnd::reStopped:
      return 1;
    case ThxRunEnd::reTimedOut:
      ErrorMsg = u"LibreOffice Impress did not finish converting " + U(name) + u" within " +
                 U(std::to_string(LimitMs / 1000)) + u" s; the conversion was stopped.";
      return 105;
    case ThxRunEnd::reExited:
      break;
  }
  Pdf = Work + "out/presentation.pdf";
  std::error_code ec;
  // Checked before the PDF, as a killed program may leave a partial one. The code is 128 plus the
  // signal: 134 is reported as signal 6.
  if (result.ExitCode > 128) {
    // Killed by a signal: most often the memory a conversion may use ran
    // out (the program aborts), else it crashed.
    ErrorMsg = u"LibreOffice Impress ended while converting " + U(name) + u" (signal " +
               U(std::to_string(result.ExitCode - 128)) + u"): the presentation needs more than the " +
               U(std::to_string(kMemoryLimit >> 30)) + u" GiB of memory a conversion may use, or LibreOffice crashed.";
    return 105;
  }
  // From here the PDF decides, not the exit code: exit 0 without a PDF, or with an empty one, is a
  // failure, and the last line of the log goes into the message.
  if (!FileExists(Pdf) || fs::file_size(Pdf, ec) == 0) {
    std::string said = LastOutputLine(run.OutputFile);
    ErrorMsg = u"LibreOffice Impress could not convert " + U(name) + u" (exit code " +
               U(std::to_string(result.ExitCode)) + u")" + (said.empty() ? u"" : u": " + U(said));
    return 105;
  }
  return 0;
}

int ThxImpressExport::Render(const std::string& FileName, const std::string& Pdf, int Width,
                             const std::string& Pictures, uint32_t LimitMs, int& Count, std::u16string& ErrorMsg) {
  const std::string name = ExtractFileName(FileName);
  // Beside the PDF in the work folder, so the raw pages are deleted with it.
  const std::string pages = ExtractFilePath(Pdf) + "pages/";
  const std::string pdftocairo = platform::SystemProgram("pdftocairo");
  if (pdftocairo.empty()) {
    ErrorMsg = u"poppler's pdftocairo, which renders the slides, is not installed.";
    return 101;
  }
  ForceDirectories(pages);
  ForceDirectories(Pictures);
  ThxLimitedRun run;
  // The width is fixed and a height of -1 keeps the proportions of the slide.
  run.Argv = {pdftocairo, "-jpeg", "-jpegopt", "quality=90", "-scale-to-x", std::to_string(Width), "-scale-to-y",
              "-1", Pdf, pages + "page"};
  run.OutputFile = ExtractFilePath(Pdf) + "pdftocairo.log";
  run.TimeLimitMs = LimitMs;
  run.MemoryLimit = kMemoryLimit;
  run.FileSizeLimit = kFileSizeLimit;
  run.Stop = [this] { return !Report(80); };
  const ThxRunResult result = RunLimited(run);
  if (result.End == ThxRunEnd::reStopped) return 1;
  // Stricter than Convert: any exit code but 0 fails, even if some pages were already rendered.
  if (result.End != ThxRunEnd::reExited || result.ExitCode != 0) {
    const std::string said = result.End == ThxRunEnd::reTimedOut ? "it did not finish within " +
                                                                         std::to_string(LimitMs / 1000) + " s"
                                                                   : LastOutputLine(run.OutputFile);
    ErrorMsg = u"The slides of " + U(name) + u" could not be rendered" + (said.empty() ? u"." : u": " + U(said));
    return 106;
  }
  // "page-1.jpg" or "page-01.jpg" (as many digits as the last page has):
  // renamed to the slide numbers.
  std::map<int, std::string> numbered;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(pages, ec)) {
    const std::string file = entry.path().filename().string();
    int n = 0;
    char tail[8] = {};
    // "page-08.jpg" gives n = 8 and tail "jpg". Both must match, so other files are passed over;
    // %7s leaves room for the final zero in tail.
    if (std::sscanf(file.c_str(), "page-%d.%7s", &n, tail) == 2 && std::string(tail) == "jpg" && n > 0)
      numbered[n] = entry.path().string();
  }
  Count = 0;
  // The map goes by number, so 10 follows 9 whatever order the folder was read in. A gap or a
  // failed move ends the count: pages 1, 2 and 4 give Count = 2, and no picture gets another
  // slide's number.
  for (const auto& [n, file] : numbered) {
    if (n != Count + 1) break;
    if (!MoveFileReplace(file, AddPathDelimiter(Pictures) + "Slide" + std::to_string(n) + ".jpg")) break;
    ++Count;
  }
  if (Count == 0) {
    ErrorMsg = u"LibreOffice Impress gave no slides for " + U(name) + u".";
    return 106;
  }
  return 0;
}

}  // namespace zv
