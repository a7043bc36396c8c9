/*
 * Turns what a cloud page or pasted lyrics deliver into a song or a media download. ImportJSON
 * sorts messages by media type; songs from there and from ImportLyrics become a ThxSongData, which
 * ImportSong makes into a temporary presentation for ApplyAction to store, show live or schedule.
 * Only storing a song or queuing a media item can give a non-zero result. Going live and
 * scheduling return 0 even when they work, so a caller cannot take 0 as failure.
 */
#include "ZV.Main.Import.h"

#include <memory>

#include "HX.Collections.h"
#include "HX.IntLists.h"
#include "HX.LibraryConsts.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "ZV.CloudHelper.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.SongActivity.h"
#include "ZV.SongSelectParser2.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "mainIntf.h"

namespace zv {

namespace {

// The first entry of an array of texts ("" when there is none).
std::u16string FirstText(const ThxJSONObject& Msg, const char* Name) {
  const auto it = Msg.find(Name);
  // A missing name, a value that is not an array, an empty array and a first entry that is not a
  // text all give "". Later entries are not tried.
  if (it == Msg.end() || !it->is_array() || it->empty() || !(*it)[0].is_string()) return u"";
  return Utf8ToUtf16((*it)[0].get<std::string>());
}

std::u16string JoinedTexts(const ThxJSONObject& Msg, const char* Name, const char16_t* Separator) {
  const auto it = Msg.find(Name);
  std::u16string joined;
  if (it == Msg.end() || !it->is_array()) return joined;
  bool first = true;
  for (const ThxJSONObject& item : *it) {
    if (!item.is_string()) continue;
    // The flag, not the length of the result, decides on the separator. With " | ", the entries
    // "A", 5, "B" give "A | B", while an empty first text followed by "B" gives " | B".
    if (!first) joined += Separator;
    first = false;
    joined += Utf8ToUtf16(item.get<std::string>());
  }
  return joined;
}

// A text as it is; a whole number in decimal (pages send ids either way).
std::u16string IdText(const ThxJSONObject& Msg, const char* Name) {
  const auto it = Msg.find(Name);
  if (it == Msg.end()) return u"";
  // The number 42 and the text "42" both give "42", so the same id leads to the same GlobalUID in
  // either form.
  if (it->is_number_integer()) return Utf8ToUtf16(std::to_string(it->get<int64_t>()));
  return WebMsgText(Msg, Utf8ToUtf16(Name));
}

void RecordSongUse(ThxPresentation* Presentation) {
  ThxSongActivity().AddAction(ThxPresentationsLoader::PresentationToSongData(Presentation), saCopy);
}

}  // namespace

TzvImportAction ImportActionFromText(const std::u16string& Text) {
  // Lower-casing first lets "GoLive" and "golive" both match; a text that matches nothing gives
  // iaNone, which callers treat as a refusal.
  const std::u16string lower = CloudLowerCase(Text);
  if (lower == u"import") return iaImport;
  if (lower == u"golive") return iaGoLive;
  if (lower == u"addtoschedule") return iaAddToSchedule;
  return iaNone;
}

ThxSongData TzvMainImport::NewSongData(const std::u16string& Source, const std::u16string& ID) {
  ThxSongData song;
  song.Revision = 1;
  song.ItemUID = CreateUID();
  song.VendorID = 0;
  song.PlainText = true;
  song.ReferenceNumber = ID;
  // Source "abc" with ID "42" gives "abc-42", so importing that song again yields the same
  // GlobalUID, while ItemUID is new each time. If either part is empty, a fresh UID avoids giving
  // unrelated songs the same one.
  song.GlobalUID = ID.empty() || Source.empty() ? CreateUID() : Source + u"-" + ID;
  return song;
}

bool TzvMainImport::SongDataFromJSON(const ThxJSONObject& Msg, ThxSongData& Song, TzvImportAction& Action) {
  Action = ImportActionFromText(WebMsgText(Msg, u"action"));
  // The action is tested before Song is written, so a refused message leaves the caller's song
  // untouched.
  if (Action == iaNone) return false;
  Song = NewSongData(WebMsgText(Msg, u"source"), IdText(Msg, "id"));
  Song.Title = WebMsgText(Msg, u"title");
  Song.Author = JoinedTexts(Msg, "authors", u" | ");
  Song.Copyright = FirstText(Msg, "copyrights");
  Song.Administrator = FirstText(Msg, "administrators");
  Song.Words = WebMsgText(Msg, u"lyrics");
  return true;
}

int64_t TzvMainImport::ImportJSON(const ThxJSONObject& Msg) {
  if (!Msg.is_object() || WebMsgText(Msg, u"result") != u"success") return 0;
  const std::u16string type = WebMsgText(Msg, u"mediatype");
  if (type == u"song") {
    ThxSongData song;
    TzvImportAction action = iaNone;
    if (!SongDataFromJSON(Msg, song, action)) return 0;
    return ImportSong(song, action);
  }
  if (type == u"media") return ImportMedia(Msg);
  return 0;
}

int64_t TzvMainImport::ImportMedia(const ThxJSONObject& Msg) {
  // The action only has to be a known one; each of the three leads to the same download.
  if (ImportActionFromText(WebMsgText(Msg, u"action")) == iaNone) return 0;
  int64_t id = 0;
  const std::u16string format = WebMsgText(Msg, u"format");
  // A text id is accepted if it parses as a whole number, as the download is queued by number.
  if (!TryParseInt64(IdText(Msg, "id"), id) || format.empty()) return 0;
  return ThxCloudHelper::AddDownloadItem(FileMgr(), u"", id, format);
}

int64_t TzvMainImport::ImportLyrics(const std::u16string& Lyrics, const std::u16string& Source,
                                    TzvImportAction Action) {
  if (Action == iaNone) return 0;
  const ThxParsedLyricsDataPtr parsed = ThxSongSelectParserLib::ParseLyrics(Lyrics);
  if (!parsed) return 0;
  // The parser's fields are plain pointers that may be null, and building a string from a null
  // pointer is undefined, so null becomes an empty text.
  auto text = [](const char16_t* Value) { return Value ? std::u16string(Value) : std::u16string(); };
  ThxSongData song = NewSongData(Source, text(parsed->GetSongNumber()));
  song.Title = text(parsed->GetTitle());
  song.Author = text(parsed->GetAuthor());
  song.Copyright = text(parsed->GetCopyright());
  song.Administrator = text(parsed->GetAdmin());
  song.Words = text(parsed->GetWords());
  return ImportSong(song, Action);
}

int64_t TzvMainImport::ImportSong(const ThxSongData& Song, TzvImportAction Action) {
  IhxMain* main = MainWindowIntf();
  if (!main) return 0;
  ThxPresentation* presentation = nullptr;
  ThxPresentationsLoader::CreateUpdateSongPresentation(nullptr, presentation, main->GetLiveGlobalTheme(),
                                                       main->GetSongTheme(), Song, ptSong);
  // Takes over the presentation made by the loader and destroys it when this function returns,
  // also if ApplyAction throws. ApplyAction and the methods below it receive a plain pointer they
  // do not own.
  std::unique_ptr<ThxPresentation> owned(presentation);
  return ApplyAction(owned.get(), Action);
}

int64_t TzvMainImport::ApplyAction(ThxPresentation* Presentation, TzvImportAction Action) {
  if (!Presentation) return 0;
  switch (Action) {
    case iaImport: return Presentation->PresentationType() == ptSong ? AddPresentationToSong(Presentation) : 0;
    case iaGoLive:
      if (IhxMain* main = MainWindowIntf()) main->GoLivePresentation(Presentation, false, true, false);
      return 0;
    case iaAddToSchedule: AddPresentationToSchedule(Presentation); return 0;
    default: return 0;
  }
}

int64_t TzvMainImport::AddPresentationToSong(ThxPresentation* Presentation) {
  IhxMain* main = MainWindowIntf();
  ThxSongSelector* songs = main ? main->GetSongSelectorCtrl() : nullptr;
  if (!songs) return 0;
  const std::string data_path = songs->DataPath();
  int64_t row_id = 0;
  {
    // The inner block ends the loader's life before the collection and the library view are dealt
    // with.
    ThxPresentationsLoader loader;
    loader.InitSongLoading(data_path, false, true);
    ThxSQLDB& db = *loader.SongDB();
    // SQLite takes the write lock at once in an immediate transaction, so a competing writer shows
    // up here and not halfway through the song.
    db.BeginTransactionImmediate();
    try {
      row_id = loader.PresentationToSongLow(&FileMgr(), Presentation, 0, false);
      db.Commit();
    } catch (...) {
      db.Rollback();
      // The error goes on to the caller after the rollback, so the collection, the activity record
      // and the library view are not touched for a song that was not stored.
      throw;
    }
  }
  // The song joins a collection only when the library is showing songs and one with a positive ID
  // is selected; otherwise it is just stored.
  if (main->GetLibraryResourceType() == rSong && songs->CollectionID() > 0) {
    ThxInt64List ids;
    ids.Add(uint64_t(row_id));
    ThxCollectionLoader::IncludeCollectionIds(ids, nullptr, lrtSongs, data_path, songs->CollectionID());
  }
  RecordSongUse(Presentation);
  main->ViewInSongLibrary(false, row_id);
  return row_id;
}

void TzvMainImport::AddPresentationToSchedule(ThxPresentation* Presentation) {
  IhxMain* main = MainWindowIntf();
  ThxScheduleSelector* schedule = main ? main->GetScheduleSelectorCtrl() : nullptr;
  if (!schedule) return;
  // With no active schedule a new one is created; if that does not succeed, nothing is added or
  // recorded.
  if (!schedule->Active() && !schedule->CreateNewSchedule()) return;
  ThxSelectorPaintLock lock(*schedule);
  // Always as new items after the last one, whatever the last drag-over left.
  ThxScheduleDropTarget target;
  schedule->ResolveDropTarget(ThxScheduleDropKind::sdkNew, 0, 0, target);
  // The position is one past the current count: with 3 items the new one is given 4.
  schedule->AddPresentation(Presentation, target, schedule->Count() + 1);
  if (Presentation->PresentationType() == ptSong) RecordSongUse(Presentation);
}

}  // namespace zv
