// Walking the entries of one folder that match a wildcard (ThxFileSearch),
// and lists of the files (and folders) below a wildcard path with their
// paths relative to the searched root, in natural order, that can be
// copied, moved, renamed or deleted as a whole (ThxFileList).
//
// Wildcards are "*" and "?", matched without regard to letter case as the
// callers expect of Windows; "*.*" means "*". A name without wildcards is
// matched exactly, so it never stands for another file whose name differs
// only in case. Attribute bits: HX.Files.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.DateTime.h"

namespace zv {

struct ThxSearchRec {
  uint64_t Size = 0;
  uint32_t Attr = 0;
  std::string Name;          // without path
  TDateTime TimeStamp = 0;   // last write, local time
  TDateTime TimeStampUTC = 0;
};

// True when Name matches the wildcard Mask ("*", "?"), ignoring case.
bool MatchesWildcard(const std::string& name, const std::string& mask);

class ThxFileSearch {
 public:
  // Finds the first match at once. Entries pass when their hidden, system,
  // volume-id and folder bits are all in the mask (0x1FF passes everything,
  // "." and ".." too). A name part without wildcards finds that one entry,
  // spelt exactly so.
  ThxFileSearch(const std::string& wildcard_path, uint32_t attr_mask);
  ~ThxFileSearch() { FindClose(); }
  ThxFileSearch(const ThxFileSearch&) = delete;
  ThxFileSearch& operator=(const ThxFileSearch&) = delete;

  bool FindNext();
  void FindClose();

  bool Found() const { return FFound; }
  uint64_t Size() const { return FSearchRec.Size; }
  uint32_t Attr() const { return FSearchRec.Attr; }
  const std::string& Name() const { return FSearchRec.Name; }
  uint32_t ExcludeAttr() const { return FExcludeAttr; }
  TDateTime TimeStamp() const { return FSearchRec.TimeStamp; }
  TDateTime TimeStampUTC() const { return FSearchRec.TimeStampUTC; }
  const ThxSearchRec& SearchRec() const { return FSearchRec; }

 private:
  bool Next();

  std::vector<std::string> FNames;  // the folder's candidate names
  size_t FIndex = 0;
  std::string FFolder;  // with trailing "/"
  std::string FMask;
  uint32_t FExcludeAttr = 0;
  ThxSearchRec FSearchRec;
  bool FFound = false;
};

struct ThxFileListObject {
  std::string FullName;
  ThxSearchRec SearchRec;
  size_t RootPathLen = 0;  // bytes of the searched root folder with its "/"
  std::string Hash;
  std::string RelativePath() const { return RootPathLen < FullName.size() ? FullName.substr(RootPathLen) : ""; }
  bool IsFolder() const;
};

using ThxFileListProgressEvent =
    std::function<void(const std::string& file_name, const std::string& alt_text, int progress)>;

class ThxFileList {
 public:
  ThxFileList() = default;
  ThxFileList(const ThxFileList&) = delete;
  ThxFileList& operator=(const ThxFileList&) = delete;

  // Gathers the entries matching the wildcard path; returns how many were added.
  int AddSource(const std::string& wildcard_path, uint32_t attr_mask, bool recursive);
  // Index of the first entry whose bare name equals Name ignoring case; -1 when none.
  int IndexOfFile(const std::string& name) const;
  void Delete(int index);
  void Clear() { FFileList.clear(); }
  // Natural order of the full names.
  void Sort();
  void CopyFilesTo(const std::string& destination_folder);
  void MoveFilesTo(const std::string& destination_folder);
  // NewExtension includes its ".".
  void RenameFilesTo(const std::string& new_extension);
  void DeleteAllFiles();

  // Raises EArgumentOutOfRangeException for an invalid index.
  ThxFileListObject& Items(int index);
  const ThxFileListObject& Items(int index) const;
  void SetItems(int index, std::unique_ptr<ThxFileListObject> item);
  int Count() const { return int(FFileList.size()); }
  int Limit() const { return FLimit; }
  void SetLimit(int limit) { FLimit = limit; }
  const std::string& ProgressFileName() const { return FProgressFileName; }
  void SetProgressFileName(const std::string& value);
  const std::string& ProgressAltText() const { return FProgressAltText; }
  void SetProgressAltText(const std::string& value);
  int Progress() const { return FProgress; }
  void SetProgress(int value);
  bool Cancelled() const { return FCancelled.load(); }
  void SetCancelled(bool value) { FCancelled.store(value); }
  void SetOnProgressChanged(ThxFileListProgressEvent handler) { FOnProgressChanged = std::move(handler); }

 private:
  int Gather(const std::string& path, uint32_t mask, bool recursive, size_t root_len);
  bool LimitReached() const { return FLimit != -1 && Count() >= FLimit; }
  void Add(const std::string& folder, const ThxSearchRec& rec, size_t root_len);
  void ClearProgressTexts();
  void NotifyProgress();
  template <class Op>
  void TransferFiles(const std::string& destination_folder, Op op);

  std::vector<std::unique_ptr<ThxFileListObject>> FFileList;
  std::atomic<bool> FCancelled{false};
  int FLimit = -1;
  std::string FProgressFileName;
  std::string FProgressAltText;
  int FProgress = 0;
  ThxFileListProgressEvent FOnProgressChanged;
};

// The size the file search reports; 0 when not found.
uint64_t GetFileSize64(const std::string& file_name);
// True when the folder holds no file and no sub-folder.
bool IsFolderEmpty(const std::string& folder);
// Deletes what matches the path's name part below its folder, recursively;
// with RemoveFolder the folder is then removed (when empty). Nothing happens
// for a path without folder part.
void DeleteFolderFiles(const std::string& wildcard_path, bool remove_folder);

}  // namespace zv
