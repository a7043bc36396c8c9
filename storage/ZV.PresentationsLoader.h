// The converter between the database rows of presentations and the
// presentation model, shared by every database that stores presentations
// (the presentation, theme and song-layout libraries, schedules and the
// "main.db" of a package); the version check of such a database; the typed
// key/value rows that slide, element and presentation properties live in.
#pragma once

#include <cstdint>
#include <string>

#include "ZV.PresentationsFileConvert.h"

namespace zv {

class ThxSQLDB;

// The format version of a presentation database and what it needs.
class ThxPresentationInfo {
 public:
  // Read from the file FileName when it is not empty (opened for the read
  // only), else from DB. A missing file is not valid; a database without a
  // readable info row is valid and must be converted.
  ThxPresentationInfo(ThxSQLDB* DB, const std::string& FileName);
  void Clear();

  bool Valid = false;
  std::u16string Version = u"6.A.0";
  std::u16string VersionMin = u"6.A.0";
  TzvDatabaseConvertType ConvertType = ctNone;

 private:
  void Read(ThxSQLDB& DB);
};

// What a connection update does with the rows that refer to a theme or a
// media file.
enum ThxUpdateAction : int {
  utaUpdate = 0,  // refresh: spoil thumbnails and bump revisions
  utaDelete = 1,  // the referenced thing is gone
  utaCheck = 2,   // only answer whether any reference exists
  utaAdd = 3,     // a file appeared: relink references that lack their file
};

}  // namespace zv
