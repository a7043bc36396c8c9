/*
 * Loads an INI file into an ordered list of sections with their entries, answers lookups through
 * case-folded name indexes, and writes everything back as one UTF-8 file. Changes stay in memory
 * until UpdateFile is called. Loading and saving are retried for about four seconds, and saving
 * renames a finished temporary file over the old one, so a reader sees either the old or the new
 * content. ThxIniFileLock is separate: neither loading nor saving takes it, so code that reads,
 * changes and saves must hold it throughout to keep another process's changes.
 */
#include "HX.IniFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

#include "HX.CodePages.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

constexpr int kRetryWindowMs = 4000;

void RandomRetryWait() {
  // One generator per thread, each seeded apart, so that processes or threads competing for a file
  // do not retry in step.
  thread_local std::mt19937 rng{std::random_device{}()};
  std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 499)(rng)));
}

// Runs fn; while it throws, waits a random 50..499 ms and tries again for up
// to the retry window; the last attempt's error reaches the caller.
template <typename Fn>
void WithRetries(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    try {
      // May run many times, so fn must start afresh on each call; SetText, for one, clears the old
      // content first.
      fn();
      return;
    } catch (const std::exception&) {
      const auto waited = std::chrono::steady_clock::now() - start;
      // Leaving the loop leads to one more call outside the try, whose exception goes to the
      // caller.
      if (waited >= std::chrono::milliseconds(kRetryWindowMs)) break;
      RandomRetryWait();
    }
  }
  fn();
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string TrimBlanks(std::u16string_view s, bool left, bool right) {
  size_t b = 0, e = s.size();
  if (left)
    while (b < e && IsBlank(s[b])) ++b;
  if (right)
    while (e > b && IsBlank(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

std::string Folder(const std::string& file_name) {
  auto slash = file_name.rfind('/');
  return slash == std::string::npos ? std::string(".") : file_name.substr(0, slash == 0 ? 1 : slash);
}

std::string BaseName(const std::string& file_name) {
  auto slash = file_name.rfind('/');
  return slash == std::string::npos ? file_name : file_name.substr(slash + 1);
}

[[noreturn]] void RaiseFileError(const std::string& what, const std::string& file_name) {
  throw Exception(what + " " + file_name + ": " + std::strerror(errno));
}

}  // namespace

ThxMemIniFile::ThxMemIniFile(const std::string& file_name, ThxIniEncoding encoding) : file_name_(file_name) {
  WithRetries([&] {
    std::ifstream in(file_name_, std::ios::binary);
    if (!in) {
      struct stat st;
      // Only a file that does not exist counts as empty. One that exists but cannot be opened
      // raises, or a later save would replace settings that were never read.
      if (::stat(file_name_.c_str(), &st) != 0 && errno == ENOENT) {
        Clear();
        return;  // a missing file reads as empty
      }
      RaiseFileError("Cannot open file", file_name_);
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) RaiseFileError("Cannot read file", file_name_);
    std::string bytes = ss.str();
    // A byte order mark decides for UTF-8 whatever encoding the caller named; it is removed so
    // that it does not become part of the first line.
    const bool bom = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (bom) bytes.erase(0, 3);
    SetText(bom || encoding == ThxIniEncoding::UTF8 ? Utf8ToUtf16(bytes) : AnsiToUtf16(bytes));
  });
}

void ThxMemIniFile::SetText(const std::u16string& text) {
  Clear();
  Section* current = nullptr;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find_first_of(u"\r\n", pos);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string line = TrimBlanks(std::u16string_view(text).substr(pos, end - pos), true, true);
    pos = end + 1;
    if (end < text.size() && text[end] == u'\r' && pos < text.size() && text[pos] == u'\n') ++pos;
    // Blank lines and comments are not kept, so a later save drops them from the file.
    if (line.empty() || line[0] == u';') {
      if (end == text.size()) break;
      continue;
    }
    // One character cannot be both brackets, so the line has at least two here and size() - 2 does
    // not wrap.
    if (line.front() == u'[' && line.back() == u']') {
      const std::u16string name = TrimBlanks(std::u16string_view(line).substr(1, line.size() - 2), true, true);
      // A repeated header goes on filling the first section of that name.
      current = FindSection(name);
      if (!current) current = &AddSection(name);
    } else if (current) {
      // The first "=" splits, so "path = a=b" gives the name "path" and the value "a=b". A line
      // without one becomes a name with an empty value. Lines before the first header belong to no
      // section and are dropped.
      const size_t eq = line.find(u'=');
      Entry entry;
      if (eq == std::u16string::npos) {
        entry.name = line;
      } else {
        entry.name = TrimBlanks(std::u16string_view(line).substr(0, eq), false, true);
        entry.value = TrimBlanks(std::u16string_view(line).substr(eq + 1), true, false);
      }
      current->Add(std::move(entry));
    }
    if (end == text.size()) break;
  }
}

const ThxMemIniFile::Entry* ThxMemIniFile::Section::Find(const std::u16string& entry_name) const {
  const auto it = index.find(FoldCase(entry_name));
  // Points into entries, so it holds only until an entry is added or removed.
  return it == index.end() ? nullptr : &entries[it->second];
}

ThxMemIniFile::Entry* ThxMemIniFile::Section::Find(const std::u16string& entry_name) {
  return const_cast<Entry*>(std::as_const(*this).Find(entry_name));
}

void ThxMemIniFile::Section::Add(Entry entry) {
  index.emplace(FoldCase(entry.name), entries.size());  // a repeated name keeps its first entry
  entries.push_back(std::move(entry));
}

void ThxMemIniFile::Section::Reindex() {
  index.clear();
  for (size_t i = 0; i < entries.size(); ++i) index.emplace(FoldCase(entries[i].name), i);
}

ThxMemIniFile::Section* ThxMemIniFile::FindSection(const std::u16string& name) {
  const auto it = section_index_.find(FoldCase(name));
  return it == section_index_.end() ? nullptr : &sections_[it->second];
}

const ThxMemIniFile::Section* ThxMemIniFile::FindSection(const std::u16string& name) const {
  return const_cast<ThxMemIniFile*>(this)->FindSection(name);
}

ThxMemIniFile::Section& ThxMemIniFile::AddSection(const std::u16string& name) {
  section_index_.emplace(FoldCase(name), sections_.size());
  sections_.push_back(Section{name, {}, {}});
  return sections_.back();
}

void ThxMemIniFile::ReindexSections() {
  section_index_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) section_index_.emplace(FoldCase(sections_[i].name), i);
}

std::u16string ThxMemIniFile::ReadString(const std::u16string& section, const std::u16string& name,
                                         const std::u16string& default_value) const {
  const Section* s = FindSection(section);
  const Entry* e = s ? s->Find(name) : nullptr;
  return e ? e->value : default_value;
}

void ThxMemIniFile::WriteString(const std::u16string& section, const std::u16string& name,
                                const std::u16string& value) {
  Section* s = FindSection(section);
  if (!s) s = &AddSection(section);
  if (Entry* e = s->Find(name))
    e->value = value;
  else
    s->Add(Entry{name, value});
}

bool ThxMemIniFile::SectionExists(const std::u16string& section) const { return FindSection(section) != nullptr; }

bool ThxMemIniFile::ValueExists(const std::u16string& section, const std::u16string& name) const {
  const Section* s = FindSection(section);
  return s && s->Find(name);
}

void ThxMemIniFile::DeleteKey(const std::u16string& section, const std::u16string& name) {
  Section* s = FindSection(section);
  const Entry* e = s ? s->Find(name) : nullptr;
  if (!e) return;
  // The pointer minus the start of the vector gives the entry's position. The entries after it
  // move down by one, so the index is rebuilt; a repeated name's second entry then becomes the one
  // found.
  s->entries.erase(s->entries.begin() + (e - s->entries.data()));
  s->Reindex();
}

void ThxMemIniFile::EraseSection(const std::u16string& section) {
  const Section* s = FindSection(section);
  if (!s) return;
  sections_.erase(sections_.begin() + (s - sections_.data()));
  // The sections behind the erased one have moved, so their stored positions must be made anew.
  ReindexSections();
}

void ThxMemIniFile::Clear() {
  sections_.clear();
  section_index_.clear();
}

std::vector<std::u16string> ThxMemIniFile::ReadSections() const {
  std::vector<std::u16string> names;
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::u16string> ThxMemIniFile::ReadSection(const std::u16string& section) const {
  std::vector<std::u16string> names;
  if (const Section* s = FindSection(section))
    for (const auto& e : s->entries) names.push_back(e.name);
  return names;
}

std::vector<std::pair<std::u16string, std::u16string>> ThxMemIniFile::ReadSectionValues(
    const std::u16string& section) const {
  std::vector<std::pair<std::u16string, std::u16string>> values;
  if (const Section* s = FindSection(section))
    for (const auto& e : s->entries) values.emplace_back(e.name, e.value);
  return values;
}

std::string ThxMemIniFile::Serialize() const {
  std::u16string text;
  for (const auto& s : sections_) {
    text += u"[" + s.name + u"]\r\n";
    for (const auto& e : s.entries) text += e.name + u"=" + e.value + u"\r\n";
    text += u"\r\n";
  }
  // The mark is written even for a file that was read as ANSI, so the next load decodes it as
  // UTF-8.
  return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
}

void ThxMemIniFile::UpdateFile() const {
  const std::string bytes = Serialize();
  WithRetries([&] { WriteFileAtomically(file_name_, bytes); });
}

namespace {

// A new file beside Target under a name of its own, made with 0666 so that
// the kernel applies the process's umask to it as to any new file (the
// umask is never read by changing it: another thread creating a file
// meanwhile would get world-writable modes). Its name is in Made.
int CreateSiblingFile(const std::string& Target, std::string& Made) {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    // In the target's own folder, as rename replaces a file atomically only within one file
    // system.
    Made = Folder(Target) + "/." + BaseName(Target) + ".";
    for (int i = 0; i < 6; ++i) Made += kLetters[rng() % (sizeof(kLetters) - 1)];
    // O_EXCL refuses a name that is taken, so no other writer's file is opened; just that error
    // leads to another name.
    const int fd = ::open(Made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void WriteFileAtomically(const std::string& file_name, const std::string& bytes) {
  const std::string folder = Folder(file_name);
  std::string tmpl;
  int fd = CreateSiblingFile(file_name, tmpl);
  if (fd < 0) RaiseFileError("Cannot create file", file_name);
  // Keep the old file's permissions; a new file keeps the 0666 less umask
  // it was made with.
  struct stat st;
  if (::stat(file_name.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked for, so the loop goes on from done.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close and unlink may change errno, and the message needs the write's own error.
      const int saved = errno;
      ::close(fd);
      ::unlink(tmpl.c_str());
      errno = saved;
      RaiseFileError("Cannot write file", file_name);
    }
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int saved = errno;
    ::unlink(tmpl.c_str());
    errno = saved;
    RaiseFileError("Cannot write file", file_name);
  }
  if (::rename(tmpl.c_str(), file_name.c_str()) != 0) {
    const int saved = errno;
    ::unlink(tmpl.c_str());
    errno = saved;
    RaiseFileError("Cannot write file", file_name);
  }
  // Syncs the folder so that the rename itself outlasts a crash. Failure is ignored, since the new
  // file is already in place.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

ThxIniFileLock::ThxIniFileLock(const std::string& file_name) {
  // A file of its own is locked because each save puts a new file under the INI name: a lock on
  // the old one would no longer keep out those who open the new one.
  const std::string lock_name = Folder(file_name) + "/." + BaseName(file_name) + ".lck";
  fd_ = ::open(lock_name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) RaiseFileError("Cannot create file", lock_name);
  const auto start = std::chrono::steady_clock::now();
  // Tried without blocking and repeated every 20 ms, so the wait can end after the retry window.
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // A constructor that throws gets no destructor call, so the descriptor is closed here.
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kRetryWindowMs)) {
      ::close(fd_);
      fd_ = -1;
      throw Exception("Timed out waiting for the lock on " + file_name);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ThxIniFileLock::~ThxIniFileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace zv
