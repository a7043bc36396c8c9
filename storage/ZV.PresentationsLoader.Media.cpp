// The library storage's side of the media resources: their path forms over
// the file manager's path tokens, and the file fields the resource rows
// write for the picture-like kinds.
#include <memory>

#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementImage.h"

namespace zv {
namespace {

// A path without a token needs no file manager, so the process-wide one is
// reached only for paths that have one or that may gain one.
class ThxStorageMediaFileNames : public IhxMediaFileNames {
 public:
  std::u16string AbsolutePath(TzvFileMgr* Mgr, const std::u16string& Path) override {
    const std::string path = Utf16ToUtf8(Path);
    if (TzvFileMgr::GetRelativePathType(path) == rptNone) return Path;
    return Utf8ToUtf16(Manager(Mgr).RelativePathToAbsolutePath(path));
  }
  std::u16string RelativePath(TzvFileMgr* Mgr, const std::u16string& FileName) override {
    return Utf8ToUtf16(TzvFileMgr::ExtractRelativePath(TokenForm(Mgr, FileName)));
  }
  std::u16string RelativeFileName(TzvFileMgr* Mgr, const std::u16string& FileName) override {
    return Utf8ToUtf16(TzvFileMgr::ExtractRelativeFileName(TokenForm(Mgr, FileName)));
  }

 private:
  static TzvFileMgr& Manager(TzvFileMgr* Mgr) { return Mgr ? *Mgr : FileMgr(); }
  static std::string TokenForm(TzvFileMgr* Mgr, const std::u16string& FileName) {
    const std::string name = Utf16ToUtf8(FileName);
    if (name.empty() || TzvFileMgr::GetRelativePathType(name) != rptNone) return name;
    return Manager(Mgr).AbsolutePathToRelativePath(name);
  }
};

bool GetImageFile(ThxShowResource& Resource, ThxResourceFile& File) {
  auto* image = dynamic_cast<ThxImageResource*>(&Resource);
  if (!image) return false;
  File.FileName = image->FileName();
  File.OrgFileName = image->OrgFileName();
  File.FileHash = image->FileHash();
  File.FileSize = image->FileSize();
  File.ModifiedDate = image->ModifiedDate();
  File.CopyFile = image->CopyFile;
  File.MoveFile = image->MoveFile;
  File.UpdatePath = image->UpdatePath;
  return true;
}

void SetImageFile(ThxShowResource& Resource, const ThxResourceFile& File) {
  auto& image = dynamic_cast<ThxImageResource&>(Resource);
  image.SetFileName(File.FileName);
  image.SetOrgFileName(File.OrgFileName);
  image.SetFileHash(File.FileHash);
  image.SetFileSize(File.FileSize);
  image.SetModifiedDate(File.ModifiedDate);
  image.CopyFile = File.CopyFile;
  image.MoveFile = File.MoveFile;
  image.UpdatePath = File.UpdatePath;
  // Size and time stamp are hashed too; their setters do not say so.
  image.ResourceHashChanged();
}

}  // namespace

void RegisterMediaStorage() {
  RegisterMediaFileNames(std::make_shared<ThxStorageMediaFileNames>());
  RegisterResourceFileAccess({GetImageFile, SetImageFile});
}

void UnregisterMediaStorage() {
  RegisterMediaFileNames(nullptr);
  RegisterResourceFileAccess({});
}

}  // namespace zv
