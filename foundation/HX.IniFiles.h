// The in-memory INI file behind settings files: read whole, changed in
// memory, written back whole. Sections and names are found through hashes
// of their case-folded names, so reading a file of many sections or names
// takes time in proportion to its size. Saving replaces the file atomically (a
// temporary file in the same folder, flushed, renamed over the old one), so
// a crash never leaves a torn file, and ThxIniFileLock keeps two processes
// from interleaving a read-modify-write of the same file.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace zv {

enum class ThxIniEncoding {
  FromBOM,  // UTF-8 with a byte-order mark, else the system's ANSI code page
  UTF8,
};

class ThxMemIniFile {
 public:
  // Reads the file (a missing file reads as empty). While the file cannot be
  // read the read is repeated after random waits of 50 to 499 ms for up to
  // 4000 ms; the last failure reaches the caller.
  explicit ThxMemIniFile(const std::string& file_name, ThxIniEncoding encoding = ThxIniEncoding::FromBOM);

  const std::string& FileName() const { return file_name_; }

  std::u16string ReadString(const std::u16string& section, const std::u16string& name,
                            const std::u16string& default_value) const;
  void WriteString(const std::u16string& section, const std::u16string& name, const std::u16string& value);
  bool SectionExists(const std::u16string& section) const;
  bool ValueExists(const std::u16string& section, const std::u16string& name) const;
  void DeleteKey(const std::u16string& section, const std::u16string& name);
  void EraseSection(const std::u16string& section);
  void Clear();
  std::vector<std::u16string> ReadSections() const;
  // The entry names of a section, in file order.
  std::vector<std::u16string> ReadSection(const std::u16string& section) const;
  // Entries of a section as name/value pairs, in file order.
  std::vector<std::pair<std::u16string, std::u16string>> ReadSectionValues(const std::u16string& section) const;

  // The whole text as written: UTF-8 with BOM, CR LF lines, an empty line
  // after each section.
  std::string Serialize() const;
  // Writes the file (with the same retry window as reading).
  void UpdateFile() const;

  // Parses INI text (without BOM) into sections.
  void SetText(const std::u16string& text);

 private:
  struct Entry {
    std::u16string name;
    std::u16string value;
  };
  // Folded name -> index of the first entry (or section) of that name.
  using Index = std::unordered_map<std::u16string, size_t>;
  struct Section {
    std::u16string name;
    std::vector<Entry> entries;
    Index index;
    const Entry* Find(const std::u16string& entry_name) const;
    Entry* Find(const std::u16string& entry_name);
    void Add(Entry entry);
    void Reindex();
  };
  Section* FindSection(const std::u16string& name);
  const Section* FindSection(const std::u16string& name) const;
  Section& AddSection(const std::u16string& name);
  void ReindexSections();

  std::string file_name_;
  std::vector<Section> sections_;
  Index section_index_;
};

// An exclusive advisory lock on a settings file (on a hidden lock file
// beside it), held for a read-modify-write. Waits up to 4000 ms, then raises.
class ThxIniFileLock {
 public:
  explicit ThxIniFileLock(const std::string& file_name);
  ~ThxIniFileLock();
  ThxIniFileLock(const ThxIniFileLock&) = delete;
  ThxIniFileLock& operator=(const ThxIniFileLock&) = delete;

 private:
  int fd_ = -1;
};

// Replaces a file's content atomically: temporary file in the same folder,
// flushed, renamed over the target, folder flushed. Raises on failure.
void WriteFileAtomically(const std::string& file_name, const std::string& bytes);

}  // namespace zv
