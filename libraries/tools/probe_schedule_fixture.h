// A schedule written by the program's package writer with the items the
// schedule list must tell apart (for the schedule-fixture probe command and
// the tests): a song of four slides (the fourth without text), a video of
// three, a presentation whose every slide carries a modified theme (it has
// no slides of its own to show), a PowerPoint item of two and a picture of
// one with a resource row of its uid. The model's services must stand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"

namespace zv::probe {

// The row ids of the fixture's items, in schedule order.
struct TScheduleFixture {
  int64_t Song = 0;
  int64_t Video = 0;
  int64_t ThemeOnly = 0;
  int64_t PowerPoint = 0;
  int64_t Image = 0;
};

// One more item of the type with SlideCount slides at OrderIndex.
inline int64_t WriteScheduleItem(ThxSQLDB& DB, ThxPresentationType Type, const std::u16string& Title,
                                 int SlideCount, int OrderIndex) {
  ThxPresentation presentation(Type);
  presentation.SetUID(CreateUID());
  presentation.SetRevUID(CreateUID());
  presentation.SetTitle(Title);
  for (int i = 0; i < SlideCount; ++i) {
    ThxSlide* slide = presentation.SlideList().Add(std::make_unique<ThxSlide>(&presentation.SlideList()));
    slide->SetUID(CreateUID());
    slide->SetRowID(NextTempRowID());
  }
  return ThxPresentationsLoader::PresentationToDB(nullptr, DB, &presentation, 0, OrderIndex, true, true);
}

// Writes the schedule as FileName (a new package database); raises on
// failure.
inline TScheduleFixture WriteScheduleFixture(const std::string& FileName) {
  std::filesystem::create_directories(std::filesystem::path(FileName).parent_path());
  std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(FileName, true);
  TScheduleFixture f;
  f.Song = WriteScheduleItem(*db, ptSong, u"Amazing Grace", 4, 0);
  f.Video = WriteScheduleItem(*db, ptVideo, u"Welcome video", 3, 1);
  f.ThemeOnly = WriteScheduleItem(*db, ptPresentation, u"Theme slides", 2, 2);
  f.PowerPoint = WriteScheduleItem(*db, ptPowerPoint, u"Sermon slides", 2, 3);
  f.Image = WriteScheduleItem(*db, ptImage, u"Announcements", 1, 4);
  db->ExecSQL(
      FormatSQL(u"UPDATE slide SET modified_theme_id=%d WHERE presentation_id=%d", f.Song, f.ThemeOnly));
  db->ExecSQL(u"UPDATE presentation SET ready=1 WHERE group_level=0");
  // The image's resource carries the title a media item shows in libraries.
  const std::u16string uid = db->ExecSQLResultString(
      FormatSQL(u"SELECT presentation_uid FROM presentation WHERE rowid=%d", f.Image));
  if (db->ExecSQLResultInt(
          FormatSQL(u"SELECT count(*) FROM resource WHERE resource_uid=%s", SingleQuoted(uid))) == 0)
    db->ExecSQL(FormatSQL(u"INSERT INTO resource (resource_uid, title) VALUES (%s, %s)", SingleQuoted(uid),
                          SingleQuoted(u"Announcements")));
  return f;
}

}  // namespace zv::probe
