// The three download jobs of the helper program: a bought store file for a
// library row (group pgCloud, chosen by TzvhProcessFile), a requested Bible
// translation (pgBibles) and a new program version (pgUpdates); the last
// two have factories of their own. Every download goes through the file
// updater with the job thread's abort event, so a stop ends a stalled
// transfer.
//
// Guarantees:
// - The store download's query values are URL-encoded, and its URL is never
//   logged with its query (it carries the account's user id).
// - A store file whose SHA-256 is not one of the store's hashes for the row
//   is deleted and the row ends with error 6 (hgfError); the row's
//   file_hash is the computed digest.
// - A Bible abbreviation that is no plain file name is never downloaded.
// - A downloaded installer is kept only when its SHA-256 equals the one the
//   update state keeps for its version; else it is deleted and the update
//   state records error 6.
// - The program-update job sends notice 3 for every new percent and one
//   notice 4 with its error number at the end, also on failure, through the
//   link's sender thread.
// - A stopped download gets no Done: row, request and update state stay.
#pragma once

#include <string>
#include <vector>

#include "HX.LockFile.h"
#include "zvhProcessFile.h"

namespace zv {

class TzvhProcessDownloadFile : public TzvhProcessFile {
 public:
  // Hashes: the store's hashes for the file, the first one first.
  TzvhProcessDownloadFile(ThxPresentationType RecType, int64_t RowID, int ProductID, std::u16string Title,
                          std::string Path, std::u16string FileName, std::u16string FileFormat,
                          std::vector<std::u16string> Hashes);
  std::string KindName() const override { return "download"; }
  std::string Fields() const override;
  bool WantsOptions() const override { return false; }
  // The download address; its query is never logged.
  std::string DownloadURL(const std::u16string& LoginHash) const;

 protected:
  void Execute() override;

 private:
  int FProductID;
  std::u16string FTitle;
  std::string FPath;
  std::u16string FFileName, FFileFormat;
  std::vector<std::u16string> FHashes;
  int FErrorNo = 0;
};

class TzvhProcessBibles : public TzvhBaseProcess {
 public:
  TzvhProcessBibles(int64_t TranslationID, std::u16string TranslationAbbrv, ThxLockFileInfo Lock);
  // The first pending request whose lock could be taken, or null.
  static TzvhProcessPtr CreateNewProcess(TzvFileMgr& FileMgr);
  std::string KindName() const override { return "bible"; }
  bool WantsOptions() const override { return false; }
  int64_t RowID() const override { return FTranslationID; }

 protected:
  void Execute() override;
  void Done() override;

 private:
  int64_t FTranslationID;
  std::u16string FTranslationAbbrv;
  int FErrorNo = 0;
};

class TzvhProcessUpdates : public TzvhBaseProcess {
 public:
  TzvhProcessUpdates(std::u16string Version, std::u16string FileName, std::u16string HostURL);
  // A job when the update state asks for a download without error, or null.
  static TzvhProcessPtr CreateNewProcess(TzvFileMgr& FileMgr);
  std::string KindName() const override { return "update"; }
  bool WantsOptions() const override { return false; }

 protected:
  void Execute() override;
  void Done() override;

 private:
  std::u16string FVersion, FFileName, FHostURL;
  int FErrorNo = 0;
};

// The helper program's own version, as the update state compares it.
std::u16string HelperFileVersion();

}  // namespace zv
