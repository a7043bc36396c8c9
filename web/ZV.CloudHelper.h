// Turns a store item (its store detail id and a file format) into library
// data: asks the store for the item's product information, then adds a
// pending-download row to the media library of a data folder (videos and
// images; the helper program downloads the file later) or, for a Bible
// product, files download requests for the translations it holds. Callers
// are the store's "gui?" download action and the import of a store media
// item; a helper lives for one call.
//
// Safety, since the helper program writes the file under what the row
// says:
// - The file format becomes the downloaded file's extension: it must be 1
//   to 10 ASCII letters or digits, else nothing is asked and nothing added.
//   It is URL-encoded in the query all the same.
// - "source_filename" is "<id>|<name>|<format>" where the name is the
//   product's file name (or title) made valid for a file system; "." and
//   ".." and a name of blanks become "untitled", so it never names a folder
//   step.
// - Bible translations with a name that is no plain file name, or an id
//   that is not a positive number, are skipped.
//
// The row is added in an immediate transaction that rolls back on any
// error (which then propagates). After the commit the helper program is
// told that the profile's data changed and the library scanner restarts
// its scan (through RegisterCloudLibraryScanRefresh, which the program's
// start-up registers; an add with nothing registered raises
// EzvServiceMissing before anything is asked).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ZV.PresentationsTypes.h"

namespace zv {

class TzvFileMgr;

enum ThxCloudProductType : uint8_t { cptNone = 0, cptVideo = 1, cptImage = 2, cptBible = 3 };

struct ThxCloudProductInfo {
  std::u16string Title, Author, Copyright, Description, Tags;
  ThxCloudProductType ProductType = cptNone;
  std::u16string ThumbnailUrl, Filename, FileHash;
  int64_t FileSize = 0, Duration = 0;
  std::u16string TranslationData;
};

// Where a helper adds: the data folder of the media library, the Bible
// download database name, and the profile the helper program is told of.
struct TzvCloudHelperTarget {
  std::string DataPath;
  std::string BibleDownloadDBFileName;
  std::u16string ProfileName;
  // The file manager's active profile.
  static TzvCloudHelperTarget FromFileMgr(const TzvFileMgr& FileMgr);
};

// 1 to 10 ASCII letters or digits.
bool IsValidCloudFileFormat(const std::u16string& FileFormat);
// Decimal with an optional sign, nothing else; false when out of range.
bool TryParseInt64(const std::u16string& Text, int64_t& Value);
// MakeValidFileName, and "untitled" for "", ".", ".." and blanks.
std::u16string CloudDownloadFileName(const std::u16string& Name);
// "a|b" -> "a,b" (an entry holding "," or a double quote is quoted).
std::u16string CloudTagsText(const std::u16string& StoreTags);

// The library scanner's restart after a row was added.
void RegisterCloudLibraryScanRefresh(std::function<void()> Refresh);

class ThxCloudHelper {
 public:
  explicit ThxCloudHelper(TzvCloudHelperTarget Target);
  explicit ThxCloudHelper(TzvFileMgr& FileMgr);
  ThxCloudHelper(const ThxCloudHelper&) = delete;
  ThxCloudHelper& operator=(const ThxCloudHelper&) = delete;

  static ThxPresentationType ProductTypeToFileType(ThxCloudProductType Type);
  // False (the record cleared) without a valid answer of the store.
  bool GetProductInfo(const std::u16string& UID, int64_t ProductID, const std::u16string& FileFormat,
                      ThxCloudProductInfo& Info);
  // The new row id (for a Bible product the last translation id
  // requested); 0 when nothing was added.
  int64_t AddDownloadItem(const std::u16string& UID, int64_t ProductID, const std::u16string& FileFormat);
  static int64_t AddDownloadItem(TzvFileMgr& FileMgr, const std::u16string& UID, int64_t ProductID,
                                 const std::u16string& FileFormat);

 private:
  int64_t AddMediaRow(const ThxCloudProductInfo& Info, ThxPresentationType FileType, int64_t ProductID,
                      const std::u16string& FileFormat);
  int64_t RequestBibles(const ThxCloudProductInfo& Info);

  TzvCloudHelperTarget FTarget;
};

}  // namespace zv
