// The five jobs on one library row, chosen and locked by TzvhProcessFile:
// copying a source file into the library, importing a presentation or theme
// package, importing a PowerPoint file, computing the file's SHA-256 and
// reading its media details.
//
// Guarantees:
// - A stopped job leaves its row untouched (result 1).
// - Rows are written inside immediate transactions; a failure rolls back.
// - The copy ends the row as copied only when the file arrived: a copy that
//   fails for another reason than a stop leaves the row pending and logs.
// - Text values enter SQL only as quoted literals (the error message of an
//   import is written as '' when empty: double quotes name a column here).
#pragma once

#include <string>

#include "HX.Context.h"
#include "zvhProcessFile.h"

namespace zv {

class TzvhProcessCopyFile : public TzvhProcessFile {
 public:
  TzvhProcessCopyFile(ThxPresentationType RecType, int64_t RowID, std::string SrcFileName, std::string DstFileName);
  std::string KindName() const override { return "copy"; }
  std::string Fields() const override;

 protected:
  void Execute() override;

 private:
  std::string FSrcFileName, FDstFileName;
};

class TzvhProcessImportPres : public TzvhProcessFile {
 public:
  TzvhProcessImportPres(ThxPresentationType RecType, int64_t RowID, std::string FileName, std::u16string UID,
                        int64_t PresID);
  std::string KindName() const override { return "import"; }
  std::string Fields() const override;

 protected:
  void Execute() override;
  void Done() override;

 private:
  std::string FFileName;
  std::u16string FUID;
  int64_t FPresID;
};

class TzvhProcessPowerPoint : public TzvhProcessFile {
 public:
  TzvhProcessPowerPoint(ThxPresentationType RecType, int64_t RowID, std::string FileName, std::u16string UID,
                        int64_t PresID);
  std::string KindName() const override { return "powerpoint"; }
  std::string Fields() const override;

 protected:
  void Execute() override;

 private:
  std::string FFileName;
  std::u16string FUID;
  int64_t FPresID;
};

class TzvhProcessHash : public TzvhProcessFile {
 public:
  TzvhProcessHash(ThxPresentationType RecType, int64_t RowID, std::string FileName);
  std::string KindName() const override { return "hash"; }
  std::string Fields() const override;
  bool WantsOptions() const override { return false; }

 protected:
  void Execute() override;
  void Done() override;

 private:
  std::string FFileName;
  std::u16string FSHA256Hash;
};

class TzvhProcessMediaDetailInfo : public TzvhProcessFile {
 public:
  TzvhProcessMediaDetailInfo(ThxPresentationType RecType, int64_t RowID, std::string FileName,
                             ThxVideoAlphaChannelMode AlphaChannelMode, std::u16string UID);
  std::string KindName() const override { return "mediainfo"; }
  std::string Fields() const override;
  bool WantsOptions() const override { return false; }

 protected:
  void Execute() override;

 private:
  std::string FFileName;
  ThxVideoAlphaChannelMode FAlphaChannelMode;
  std::u16string FUID;
};

// The PowerPoint import's body: exports the slide pictures into a new work
// folder below "pcPPT" of the data-cache temp folder and writes the
// presentation and the row. 0 on success, 1 when stopped, else the error.
int ImportPowerPointFile(TzvFileMgr& FileMgr, TzvOptionsBase* Options, ThxThread* Thread,
                         const std::function<bool(int Done, int Total)>& Progress, const std::string& TempFolder,
                         int64_t PresID, const std::u16string& UID, int64_t RowID, const std::string& FileName);

}  // namespace zv
