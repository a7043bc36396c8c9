// The song list the selector probes drive, and "songs-fixture": many songs
// added at once to a library zvprobe-storage made, for the cases that need
// more rows than a song at a time gives quickly.
#include "probe_song_list.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdio>

#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.SearchUtils.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"

namespace zv::probe {

namespace {

std::string IdList(const std::vector<int64_t>& Ids) {
  std::string text;
  for (int64_t id : Ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

constexpr int32_t kSongKind = 6;  // ptSong

// songs-fixture DIR N: songs "Row 001" … of author "Anon", each with the
// plain words of their title, in one transaction, their search keys as the
// library writes them. At most 999, so that title order is row id order.
int SongsFixtureCommand(const Args& args) {
  NeedArgs(args, 2, "songs-fixture DIR N");
  const int count = int(ToIntIn(args[1], "song count", 1, 999));
  std::u16string table, uidField;
  const TzvFolderLibraryFiles files(args[0]);
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(files.GetDataPath(), kSongKind, false, table, uidField);
  if (!db) throw Error("no song library in " + args[0]);
  db->BeginTransactionImmediate();
  try {
    for (int i = 1; i <= count; ++i) {
      char title[16];
      std::snprintf(title, sizeof title, "Row %03d", i);
      const std::string rtf = std::string("{\\rtf1 ") + title + "}";
      ThxDataSet song;
      song.AddField(u"rowid", dtInt64);
      song.AddField(uidField, dtStr);
      song.AddField(u"title", dtStr);
      song.AddField(u"author", dtStr);
      song.AddRecord();
      song.FindField(uidField)->SetAsString(CreateUID());
      song.FindField(u"title")->SetAsString(Utf8ToUtf16(title));
      song.FindField(u"author")->SetAsString(u"Anon");
      db->Insert(song, table, u"rowid");
      const int64_t id = song.FindField(u"rowid")->AsInt64();
      ThxDataSet word;
      word.AddField(u"rowid", dtInt64);
      word.AddField(u"song_id", dtInt64);
      word.AddField(u"words", dtRTF);
      word.AddRecord();
      word.FindField(u"song_id")->SetAsInt64(id);
      word.FindField(u"words")->SetAsUTF8String(rtf);
      db->Insert(word, db->SQLDBPrefix(DatabaseAliasName(ldbSongWords)) + u".word", u"rowid");
      song.AddField(u"words", dtRTF)->SetAsUTF8String(rtf);
      TzvDatabase::AddSongWords(*db, song, id);
    }
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
  std::printf("songs: %d\n", count);
  return 0;
}

}  // namespace

TProbeSongList::TProbeSongList(ThxComponent* AOwner) : ThxSongSelector(AOwner) {
  OnSelChange = [this](ThxComponent*) { Events.push_back("selchange: " + SelectionText(*this)); };
  OnDataChange = [this](ThxComponent*) { NoteData(); };
  OnPaintNotice = [this](TPaintNotice Notice) {
    switch (Notice) {
      case TPaintNotice::pnRepaint: Events.push_back("repaint"); break;
      case TPaintNotice::pnItemRepaint: ++ItemRepaints; break;
      case TPaintNotice::pnOverlay: Events.push_back("overlay"); break;
    }
  };
}

void TProbeSongList::Open(const std::string& DataDir) {
  SetLibraryID(1);
  HandleNeeded();
  SetDataPath(DataDir);
  if (!DataSourceSong()) throw Error("no song library in " + DataDir);
  DrainSelector(*this);
  Events.clear();
  ItemRepaints = 0;
}

// The data change notice comes for a new buffer and for the shown one
// applied again; only a new one is written down.
void TProbeSongList::NoteData() {
  const ThxDataSourceData* data = DataSource() ? DataSource()->Data() : nullptr;
  if (!data || (data == FShownData && data->Serial() == FShownSerial)) return;
  FShownData = data;
  FShownSerial = data->Serial();
  std::vector<int64_t> ids;
  for (int i = 0; i < data->VisibleIDs()->Count(); ++i) ids.push_back(int64_t(data->VisibleIDs()->Items(i)));
  Events.push_back("applied: collection=" + std::to_string(data->CollectionID) + " ids=" + IdList(ids));
}

void TProbeSongList::PressKey(int QtKey, TShiftState Shift) {
  HandleNeeded();
  Qt::KeyboardModifiers modifiers;
  if (Shift & platform::ssShift) modifiers |= Qt::ShiftModifier;
  if (Shift & platform::ssCtrl) modifiers |= Qt::ControlModifier;
  if (Shift & platform::ssAlt) modifiers |= Qt::AltModifier;
  QKeyEvent press(QEvent::KeyPress, QtKey, modifiers);
  QCoreApplication::sendEvent(Widget(), &press);
  QKeyEvent release(QEvent::KeyRelease, QtKey, modifiers);
  QCoreApplication::sendEvent(Widget(), &release);
}

void TProbeSongList::TypeChar(char16_t Key) {
  HandleNeeded();
  const QString text(QChar(static_cast<char16_t>(Key)));
  const int key = QChar(Key).isLetterOrNumber() ? QChar(Key).toUpper().unicode() : Qt::Key_unknown;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(Widget(), &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(Widget(), &release);
}

void TProbeSongList::NoteDeleteAsked() { Events.push_back("delete: ids=" + IdList(SelectedRowIDs())); }

ZV_PROBE_COMMAND("songs-fixture", "DIR N: N songs \"Row 001\" … added to the library zvprobe-storage made in DIR",
                 SongsFixtureCommand);

}  // namespace zv::probe
