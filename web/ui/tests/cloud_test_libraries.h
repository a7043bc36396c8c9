// Song and media libraries with a few store items, made with the storage
// layer's own schemas in a test's data folder: "Amazing" by "A | B" and
// "It's" by "C"; media 42 downloading, hash "h1" present, 43 in another state.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"

namespace zv::test {

inline void MakeCloudLibraries(const std::string& DataFolder) {
  const std::string data = AddPathDelimiter(DataFolder);
  ForceDirectories(data);
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbSongs, data + DatabaseFileName(ldbSongs), u"en"));
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbMedia, data + DatabaseFileName(ldbMedia), u"en"));
  const int songs[] = {ldbSongs}, media[] = {ldbMedia};
  auto s = TzvDatabase::OpenFileTypeDB(data, std::span<const int>(songs));
  s->ExecSQL(u"INSERT INTO song (title, author) VALUES ('Amazing', 'A | B')");
  s->ExecSQL(u"INSERT INTO song (title, author) VALUES ('It''s', 'C')");
  auto m = TzvDatabase::OpenFileTypeDB(data, std::span<const int>(media));
  m->ExecSQL(u"INSERT INTO media (title, source_productid, location_flag) VALUES ('dl', 42, 2)");
  m->ExecSQL(u"INSERT INTO media (title, file_hash, location_flag) VALUES ('have', 'h1', 1)");
  m->ExecSQL(u"INSERT INTO media (title, source_productid, location_flag) VALUES ('odd', 43, 0)");
}

}  // namespace zv::test
