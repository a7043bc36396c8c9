// Scripture passages gathered from the selector's verses, their titles,
// and the names of DVD disks.
#include <memory>

#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.PresentationsLoader.h"

namespace zv {

std::vector<ThxGatheredScripture> ThxPresentationsLoader::GatherScripture(IhxScriptureVerses& Verses) {
  std::vector<ThxGatheredScripture> groups;
  int counted = 0;
  int index = 1;
  while (index <= Verses.Count() && counted <= kMaxGatheredVerses) {
    if (!Verses.Selected(index)) {
      ++index;
      continue;
    }
    const ThxScriptureRun run = Verses.RunAt(index);
    ThxGatheredScripture group;
    if (!Verses.TranslationAbbreviation(run.Translation, group.Translation)) {
      ++index;
      continue;
    }
    group.BookName = Verses.BookName(run, false);
    group.AbbrevName = Verses.BookName(run, true);
    group.ChapterNo = run.Chapter;
    group.VerseNo = run.Verse;
    group.HasThruVerse = run.ThruVerse != 0;
    group.ThruVerse = group.HasThruVerse ? run.ThruVerse : run.Verse;
    group.Run = run;
    const int length = std::max(1, group.ThruVerse - group.VerseNo + 1);
    for (int i = 0; i < length && index <= Verses.Count(); ++i) {
      group.Verses.push_back(Verses.VerseText(index));
      ++counted;
      ++index;
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

std::u16string ThxPresentationsLoader::ScriptureTitle(const std::vector<ThxGatheredScripture>& Groups) {
  std::u16string title;
  for (const ThxGatheredScripture& g : Groups) {
    if (!title.empty()) title += u", ";
    if (g.HasThruVerse)
      title += FormatSQL(u"%s %d:%d-%d (%s)", g.BookName, g.ChapterNo, g.VerseNo, g.ThruVerse, g.Translation);
    else
      title += FormatSQL(u"%s %d:%d (%s)", g.BookName, g.ChapterNo, g.VerseNo, g.Translation);
  }
  return title;
}

int64_t ThxPresentationsLoader::AddDVDDisk(const std::string& DBFileName, const std::u16string& SerialNumber,
                                           const std::u16string& NewName) {
  ThxSQLDB db(DBFileName, u"", false);
  const int64_t row = db.ExecSQLResultInt(
      FormatSQL(u"SELECT rowid FROM dvd_disk WHERE disk_uid=%s LIMIT 1", SingleQuoted(SerialNumber)));
  if (row == 0)
    db.ExecSQL(FormatSQL(u"INSERT INTO dvd_disk (disk_uid, disk_name) VALUES (%s, %s)",
                         SingleQuoted(SerialNumber), SingleQuoted(NewName)));
  else
    db.ExecSQL(FormatSQL(u"UPDATE dvd_disk SET disk_name=%s WHERE rowid=%d", SingleQuoted(NewName), row));
  return db.GetLastInsertRowID();
}

std::u16string ThxPresentationsLoader::GetDVDDiskName(const std::string& DBFileName,
                                                      const std::u16string& SerialNumber) {
  ThxSQLDB db(DBFileName, u"", true);
  return db.ExecSQLResultString(
      FormatSQL(u"SELECT disk_name FROM dvd_disk WHERE disk_uid=%s LIMIT 1", SingleQuoted(SerialNumber)));
}

}  // namespace zv
