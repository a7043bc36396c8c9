// Zip archives over libzip: package files, ".pptx" files and downloads are
// opened, extracted by file masks below a base folder, or built from the
// files below a base folder, with a percentage progress event that can
// abort.
//
// Extraction is guarded against hostile archives: an entry whose name is
// absolute, carries a drive, holds a ".." step or would otherwise land
// outside the base folder is refused (skipped and listed in
// RefusedEntries), as is an entry whose data the archive cannot deliver
// (missing, cut short, a bad checksum), a file entry whose name is
// already a folder and a name longer than the file system allows; the other
// entries are still extracted. The bytes written in one extraction are
// capped (MaxExtractSize; EZipError once exceeded, with the partial file
// removed). Entries can be capped by kind as well (SetMaxEntrySize: the
// first mask that matches an entry gives its cap): an entry that claims or
// turns out to hold more is refused, its partial file removed, and the rest
// is still extracted. Before each entry, and every 16 MiB written, the free
// space of the base folder's file system is checked: an entry that would
// leave less than 64 MiB free stops the extraction with EZipError.
//
// Writing an archive that is a file goes through libzip's temporary file
// beside it ("<archive>.XXXXXX", renamed over the archive once whole). One
// left by a write that was killed is removed by the next write of that
// archive, so that it does not stay there at full size for good.
// An abort during CompressFiles cancels the whole write: the archive stays
// as it was and every entry stays in its list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.FileList.h"
#include "HX.Streams.h"

namespace zv {

class EZipError : public Exception {
 public:
  using Exception::Exception;
};

class IhxZip;
// (sender, percent 0-100, in-out abort flag)
using ThxZipProgress = std::function<void(IhxZip* sender, int percent, bool& abort)>;

class IhxZip {
 public:
  virtual ~IhxZip() = default;
  virtual bool GetActive() const = 0;
  virtual std::string GetFileName() const = 0;
  virtual void SetFileName(const std::string& value) = 0;
  virtual std::string GetBaseDir() const = 0;
  virtual void SetBaseDir(const std::string& value) = 0;
  virtual ThxZipProgress GetOnProgress() const = 0;
  virtual void SetOnProgress(ThxZipProgress value) = 0;
  // Modes: fmOpenRead, fmOpenReadWrite or fmCreate.
  virtual bool Open(const std::string& file_name, uint16_t mode) = 0;
  // The stream stays the caller's.
  virtual bool Open(TStream* stream) = 0;
  virtual bool Open(uint16_t mode) = 0;
  virtual void Close() = 0;
  virtual void AddExtractFileMask(const std::string& mask) = 0;
  virtual void ExtractFiles() = 0;
  virtual void ExtractFiles(const std::string& file_masks) = 0;
  virtual void AddFiles(const std::string& file_mask, bool store_only) = 0;
  virtual void AddFilesRecursive(const std::string& file_mask, bool store_only) = 0;
  virtual void CompressFiles() = 0;
  // Entry names the last extraction refused as unsafe.
  virtual std::vector<std::string> RefusedEntries() const = 0;
  // Entry names the last extraction wrote.
  virtual std::vector<std::string> ExtractedEntries() const = 0;
  virtual void SetMaxExtractSize(uint64_t bytes) = 0;
  // Caps the entries matching mask (ZipMaskMatches); rules are tried in the
  // order they were first set, and setting a mask again changes its cap.
  virtual void SetMaxEntrySize(const std::string& mask, uint64_t bytes) = 0;
  // The free bytes of the file system holding a folder (statvfs by
  // default; tests and probes may replace it; null restores the default).
  virtual void SetFreeSpaceQuery(std::function<uint64_t(const std::string& folder)> query) = 0;
};
using IhxZipPtr = std::shared_ptr<IhxZip>;

// Split at ";", trimmed and lower-cased.
class ThxFileMaskList {
 public:
  explicit ThxFileMaskList(const std::string& masks);
  const std::vector<std::string>& Masks() const { return FMasks; }
  // True when the entry matches one of the masks.
  bool Matches(const std::string& entry_name) const;

 private:
  std::vector<std::string> FMasks;
};

// One mask against one entry name: "/" and "\" alike, a trailing delimiter
// of the entry dropped, letters A-Z without case; a mask's folder part must
// equal the entry's folder (by wildcards), "*" and "*.*" match any name.
bool ZipMaskMatches(const std::string& entry_name, const std::string& mask);

// True when an entry of that name may be extracted below a folder: not
// absolute, no drive, no ".." step, no empty or control-character name.
bool IsSafeZipEntryName(const std::string& entry_name);

class ThxZip : public IhxZip {
 public:
  static IhxZipPtr Create();
  // True when the file holds a valid zip archive.
  static bool IsValid(const std::string& file_name);

  ~ThxZip() override;
  bool GetActive() const override { return FStream != nullptr; }
  std::string GetFileName() const override { return FFileName; }
  void SetFileName(const std::string& value) override { FFileName = value; }
  std::string GetBaseDir() const override { return FBaseDir; }
  void SetBaseDir(const std::string& value) override;
  ThxZipProgress GetOnProgress() const override { return FOnProgress; }
  void SetOnProgress(ThxZipProgress value) override { FOnProgress = std::move(value); }
  bool Open(const std::string& file_name, uint16_t mode) override;
  bool Open(TStream* stream) override;
  bool Open(uint16_t mode) override;
  void Close() override;
  void AddExtractFileMask(const std::string& mask) override;
  void ExtractFiles() override;
  void ExtractFiles(const std::string& file_masks) override;
  void AddFiles(const std::string& file_mask, bool store_only) override { AddSource(file_mask, false, store_only); }
  void AddFilesRecursive(const std::string& file_mask, bool store_only) override {
    AddSource(file_mask, true, store_only);
  }
  void CompressFiles() override { CompressLow(); }

 protected:
  virtual bool OpenLow(TStream* stream) = 0;
  virtual void CloseLow() = 0;
  virtual void ForceFolder(const std::string& folder) = 0;
  virtual void ExtractLow(const ThxFileMaskList& masks) = 0;
  virtual void AddSource(const std::string& file_mask, bool recursive, bool store_only) = 0;
  virtual void CompressLow() = 0;
  virtual bool IsValidZipFile(const std::string& file_name) = 0;

  TStream* FStream = nullptr;
  bool FOwnsStream = false;
  bool FReadOnly = false;  // opened with fmOpenRead: CompressFiles refuses
  std::string FFileName;
  std::string FBaseDir;
  std::string FExtractFileMask;
  ThxZipProgress FOnProgress;
};

}  // namespace zv
