#include "HX.FileList.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "HX.Files.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

std::u16string Fold(const std::string& text) { return FoldCase(Utf8ToUtf16(text)); }

bool Match(const char16_t* n, const char16_t* ne, const char16_t* m, const char16_t* me) {
  // Iterative "*" matching with one back-track point.
  const char16_t* star = nullptr;
  const char16_t* resume = nullptr;
  while (n < ne) {
    if (m < me && (*m == u'?' || *m == *n) && *m != u'*') {
      ++n;
      ++m;
    } else if (m < me && *m == u'*') {
      star = m++;
      resume = n;
    } else if (star) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < me && *m == u'*') ++m;
  return m == me;
}

bool HasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

bool FillSearchRec(const std::string& folder, const std::string& name, ThxSearchRec& rec) {
  const std::string full = folder + name;
  const int32_t attr = GetFileAttr(full);
  if (attr < 0) return false;
  struct stat st;
  if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) return false;
  rec.Name = name;
  rec.Attr = uint32_t(attr);
  rec.Size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
  const int64_t ticks = kUnixEpochFileTime + int64_t(st.st_mtim.tv_sec) * kFileTimeTicksPerSecond +
                        st.st_mtim.tv_nsec / 100;
  const TFileTime ft = Int64ToFileTime(ticks);
  rec.TimeStampUTC = FileTimeToDateTimeSafe(ft);
  rec.TimeStamp = FileTimeToLocalDateTime(ft);
  return true;
}

bool PassesAttrTest(uint32_t e, uint32_t m) {
  if ((m & faAnyFile) == faAnyFile) return true;
  if (e & m) return true;
  return (m & faNormal) && !(e & (faReadOnly | faHidden | faSysFile | faDirectory | faArchive));
}

}  // namespace

bool MatchesWildcard(const std::string& name, const std::string& mask) {
  std::string m = mask;
  ReplaceAll(m, "*.*", "*");
  const std::u16string n16 = Fold(name), m16 = Fold(m);
  return Match(n16.data(), n16.data() + n16.size(), m16.data(), m16.data() + m16.size());
}

// ---- ThxFileSearch ----------------------------------------------------------

ThxFileSearch::ThxFileSearch(const std::string& wildcard_path, uint32_t attr_mask) {
  std::string path = wildcard_path;
  ReplaceAll(path, "*.*", "*");
  FFolder = ExtractFilePath(path);
  FMask = ExtractFileName(path);
  FExcludeAttr = ~attr_mask & (faHidden | faSysFile | faVolumeID | faDirectory);
  const std::string dir = FFolder.empty() ? "." : FFolder;
  if (!HasWildcards(FMask)) {
    // One named entry, matched exactly: on a file system that tells letter
    // case apart, another entry that differs only in case is another file.
    if (!FMask.empty() && GetFileAttr(FFolder + FMask) >= 0) FNames.push_back(FMask);
  } else if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (MatchesWildcard(e->d_name, FMask)) FNames.push_back(e->d_name);
    ::closedir(d);
    // Directory order is arbitrary; a fixed order keeps results repeatable.
    std::sort(FNames.begin(), FNames.end());
  }
  FFound = Next();
}

bool ThxFileSearch::Next() {
  while (FIndex < FNames.size()) {
    ThxSearchRec rec;
    const std::string& name = FNames[FIndex++];
    if (!FillSearchRec(FFolder, name, rec)) continue;
    if (rec.Attr & FExcludeAttr) continue;
    FSearchRec = rec;
    return true;
  }
  FSearchRec = ThxSearchRec();
  return false;
}

bool ThxFileSearch::FindNext() {
  FFound = Next();
  return FFound;
}

void ThxFileSearch::FindClose() {
  FNames.clear();
  FIndex = 0;
}

// ---- ThxFileList --------------------------------------------------------------

bool ThxFileListObject::IsFolder() const { return (SearchRec.Attr & faDirectory) != 0; }

int ThxFileList::AddSource(const std::string& wildcard_path, uint32_t attr_mask, bool recursive) {
  const size_t root_len = wildcard_path.size() - ExtractFileName(wildcard_path).size();
  return Gather(wildcard_path, attr_mask, recursive, root_len);
}

void ThxFileList::Add(const std::string& folder, const ThxSearchRec& rec, size_t root_len) {
  auto item = std::make_unique<ThxFileListObject>();
  item->FullName = folder + rec.Name;
  item->SearchRec = rec;
  item->RootPathLen = root_len;
  FFileList.push_back(std::move(item));
}

int ThxFileList::Gather(const std::string& path, uint32_t mask, bool recursive, size_t root_len) {
  const std::string name_part = ExtractFileName(path);
  const std::string search_path = name_part.empty() ? ExcludeTrailingPathDelimiter(path) : path;
  const std::string folder = ExtractFilePath(search_path);
  int added = 0;
  if (recursive || name_part.empty()) {
    // Sub-folders are walked under every name, so that the files below all
    // of them are found; the name part chooses which folders are listed.
    const std::string folder_search = name_part.empty() ? search_path : folder + "*";
    for (ThxFileSearch s(folder_search, mask | faDirectory); s.Found() && !LimitReached(); s.FindNext()) {
      const ThxSearchRec& rec = s.SearchRec();
      if (rec.Name == "." || rec.Name == ".." || !(rec.Attr & faDirectory)) continue;
      if (PassesAttrTest(rec.Attr, mask) && (name_part.empty() || MatchesWildcard(rec.Name, name_part))) {
        Add(folder, rec, root_len);
        ++added;
      }
      if (recursive && !name_part.empty() && !(rec.Attr & faReparsePoint))
        added += Gather(folder + rec.Name + "/" + name_part, mask, recursive, root_len);
    }
  }
  for (ThxFileSearch s(search_path, mask | faArchive | faNormal); s.Found() && !LimitReached(); s.FindNext()) {
    const ThxSearchRec& rec = s.SearchRec();
    if (rec.Name == "." || rec.Name == ".." || (rec.Attr & faDirectory)) continue;
    if (!PassesAttrTest(rec.Attr, mask)) continue;
    Add(folder, rec, root_len);
    ++added;
  }
  return added;
}

int ThxFileList::IndexOfFile(const std::string& name) const {
  const std::u16string wanted = Fold(name);
  for (size_t i = 0; i < FFileList.size(); ++i)
    if (Fold(FFileList[i]->SearchRec.Name) == wanted) return int(i);
  return -1;
}

ThxFileListObject& ThxFileList::Items(int index) {
  if (index < 0 || index >= Count()) throw EArgumentOutOfRangeException();
  return *FFileList[size_t(index)];
}

const ThxFileListObject& ThxFileList::Items(int index) const {
  if (index < 0 || index >= Count()) throw EArgumentOutOfRangeException();
  return *FFileList[size_t(index)];
}

void ThxFileList::SetItems(int index, std::unique_ptr<ThxFileListObject> item) {
  if (index < 0 || index >= Count()) throw EArgumentOutOfRangeException();
  FFileList[size_t(index)] = std::move(item);
}

void ThxFileList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EArgumentOutOfRangeException();
  FFileList.erase(FFileList.begin() + index);
}

void ThxFileList::Sort() {
  std::stable_sort(FFileList.begin(), FFileList.end(), [](const auto& a, const auto& b) {
    return CompareLogical(Utf8ToUtf16(a->FullName), Utf8ToUtf16(b->FullName)) < 0;
  });
}

void ThxFileList::NotifyProgress() {
  if (FOnProgressChanged) FOnProgressChanged(FProgressFileName, FProgressAltText, FProgress);
}

void ThxFileList::SetProgressFileName(const std::string& value) {
  if (value == FProgressFileName) return;
  FProgressFileName = value;
  NotifyProgress();
}

void ThxFileList::SetProgressAltText(const std::string& value) {
  if (value == FProgressAltText) return;
  FProgressAltText = value;
  NotifyProgress();
}

void ThxFileList::SetProgress(int value) {
  if (value == FProgress) return;
  FProgress = value;
  NotifyProgress();
}

void ThxFileList::ClearProgressTexts() {
  FProgressFileName.clear();
  FProgressAltText.clear();
}

template <class Op>
void ThxFileList::TransferFiles(const std::string& destination_folder, Op op) {
  const std::string destination = AddPathDelimiter(destination_folder);
  ClearProgressTexts();
  SetProgress(0);
  struct Finish {
    ThxFileList* list;
    ~Finish() { list->SetProgress(100); }
  } finish{this};
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    const ThxFileListObject& item = *FFileList[size_t(i)];
    if (!item.IsFolder()) {
      SetProgressFileName(item.FullName);
      const std::string target = destination + item.RelativePath();
      ForceDirectories(ExtractFilePath(target));
      op(item.FullName, target);
    }
    SetProgress(int(int64_t(i + 1) * 100 / count));
  }
}

namespace {
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}
}  // namespace

void ThxFileList::CopyFilesTo(const std::string& destination_folder) {
  TransferFiles(destination_folder, [](const std::string& source, const std::string& target) {
    // Deleting the target would delete the source when both are one file.
    if (SameFile(source, target)) return;
    if (FileOrFolderExists(target)) {
      SetFileAttr(target, faNormal);
      DeleteFileName(target);
    }
    CopyFileProgress(source, target);
  });
}

void ThxFileList::MoveFilesTo(const std::string& destination_folder) {
  TransferFiles(destination_folder,
                [](const std::string& source, const std::string& target) { MoveFileReplace(source, target); });
  Clear();
}

void ThxFileList::RenameFilesTo(const std::string& new_extension) {
  for (const auto& item : FFileList)
    if (!item->IsFolder()) MoveFileReplace(item->FullName, RemoveFileExt(item->FullName) + new_extension);
  Clear();
}

void ThxFileList::DeleteAllFiles() {
  Sort();
  ClearProgressTexts();
  SetProgress(0);
  const int n = Count();
  for (int i = n - 1; i >= 0 && !Cancelled(); --i) {
    const ThxFileListObject& item = *FFileList[size_t(i)];
    SetProgressFileName(item.FullName);
    if (item.IsFolder()) {
      if (::rmdir(item.FullName.c_str()) == 0) Delete(i);
    } else {
      if (item.SearchRec.Attr & faReadOnly) SetFileAttr(item.FullName, faNormal);
      if (DeleteFileName(item.FullName)) Delete(i);
    }
    SetProgress(int((1.0 - double(i + 1) / n) * 100));
  }
  SetProgress(100);
}

// ---- Free functions ---------------------------------------------------------

uint64_t GetFileSize64(const std::string& file_name) {
  ThxFileSearch s(file_name, faAnyFile);
  return s.Found() ? s.Size() : 0;
}

bool IsFolderEmpty(const std::string& folder) {
  ThxFileList list;
  list.SetLimit(1);
  // The folder pass (which sees sub-folders) runs only for a recursive gather;
  // the limit of 1 stops it at the first entry either way.
  list.AddSource(AddPathDelimiter(folder) + "*.*", faAnyFile, true);
  return list.Count() == 0;
}

void DeleteFolderFiles(const std::string& wildcard_path, bool remove_folder) {
  const std::string folder = ExtractFilePath(wildcard_path);
  if (folder.empty()) return;
  ThxFileList list;
  list.AddSource(wildcard_path, faAnyFile, true);
  list.DeleteAllFiles();
  if (remove_folder) ::rmdir(ExcludeTrailingPathDelimiter(folder).c_str());
}

}  // namespace zv
