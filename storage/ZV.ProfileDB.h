// The databases of a data profile beside its library files (output theme
// settings, alerts, service intervals), the opening of library databases by
// item kind with their neighbours attached, the data folder's locale file,
// and the rebinding of the collation indexes after a locale change.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "HX.SQLiteDB.h"
#include "ZV.DBSchemas.h"

namespace zv {

// Profile databases by their profile index (the conversion's numbering).
enum TzvProfileDBIndex : int {
  pdbLiveSettings = 0,
  pdbLiveMessageSettings = 1,
  pdbLiveNurserySettings = 2,
  pdbFoldbackSettings = 3,
  pdbFoldbackMessageSettings = 4,
  pdbAlerts = 5,
  pdbServiceIntervals = 6,
};
constexpr int kProfileDBCount = 7;

// "Live.Settings.db" ... "ServiceIntervals.db"; empty outside 0-6.
std::string ProfileDBFileName(int ProfileIndex);
// The previous data version's names of the first four ("LiveSettings.db"
// ...), kept directly in the profile's options folder; empty for the others.
std::string OldProfileDBFileName(int ProfileIndex);

inline constexpr char kLocaleFileName[] = "locale.dat";

// The folders the database operations work in. The file manager supplies
// them for the active profile; TzvFolderLibraryFiles roots both at one folder.
class IzvLibraryFiles {
 public:
  virtual ~IzvLibraryFiles() = default;
  // The library data folder, ending with "/".
  virtual std::string GetDataPath() const = 0;
  // The profile's options data folder (its settings, alerts and service
  // intervals), ending with "/".
  virtual std::string GetProfileDataPath() const = 0;
};

class TzvFolderLibraryFiles : public IzvLibraryFiles {
 public:
  explicit TzvFolderLibraryFiles(const std::string& Folder);
  std::string GetDataPath() const override { return FFolder; }
  std::string GetProfileDataPath() const override { return FFolder; }

 private:
  std::string FFolder;
};

namespace TzvDatabase {

// Opens the database set of an item kind (a ThxPresentationType ordinal)
// from DataPath, registers its items table for revision bumps and returns
// the items table (with its schema prefix) and its unique-id column. None
// when no file of the set exists.
std::unique_ptr<ThxSQLDB> OpenFileTypeDB(const std::string& DataPath, int32_t FileType, bool WantExtras,
                                         std::u16string& TableName, std::u16string& FieldName);
// Opens the lowest-numbered existing file of the set and attaches the other
// existing ones under their aliases; missing files are skipped, never made.
// None when no file of the set exists.
std::unique_ptr<ThxSQLDB> OpenFileTypeDB(const std::string& DataPath, std::span<const int> FileTypes);
// A layouts file or a package's database with the default collation, with
// "Media.db" and "Presentations.db" of DataPath attached when they exist.
std::unique_ptr<ThxSQLDB> OpenPresentationLayout(const std::string& FileName, const std::string& DataPath);

std::u16string GetLocaleName(const std::string& DataPath);
// Defaults: empty name and the display name "root"; false when the file is
// missing or cannot be parsed.
bool ReadLocaleFile(const std::string& DataPath, std::u16string& LocaleName, std::u16string& LocaleDisplayName);
void WriteLocaleFile(const std::string& DataPath, const std::u16string& LocaleName,
                     const std::u16string& LocaleDisplayName);
// Every library file of the folder rebound to the folder's locale, its
// collated indexes rebuilt. A failing file ends the operation with its error.
void ResetCustomCollationIndexes(const std::string& DataPath);

// Creates "Alerts.db" (5) or "ServiceIntervals.db" (6) as FileName; any
// other index gives an empty database. False on any failure.
bool CreateProfileDB(int DBIndex, const std::string& FileName);

}  // namespace TzvDatabase
}  // namespace zv
