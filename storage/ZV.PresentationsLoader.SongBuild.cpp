// Songs as presentations: a song row with its words (and its layout
// presentation) becomes a presentation, and a presentation goes back into
// the song library as song row, words row, search keys and layout.
#include <memory>

#include "HX.DataSet.h"
#include "HX.GUID.h"
#include "HX.SQLiteDB.h"
#include "HX.SearchUtils.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementText.h"

namespace zv {
namespace {

// Frees a presentation that was built for a caller who will not get it.
void FreeBuilt(ThxPresentationList* List, ThxPresentation* Presentation) {
  if (!Presentation) return;
  // A listed presentation is taken out of its list and an unowned one is deleted. One that belongs
  // to some other owner is left alone.
  if (List && List->IndexOf(Presentation) >= 0)
    List->Extract(Presentation);
  else if (!Presentation->Owner())
    delete Presentation;
}

// One song slide as a presentation slide: the lyrics element and, for
// songs, the copyright line.
void AddSongSlide(ThxPresentation& Presentation, const TaeRTFSong& Song, int SongSlide,
                  ThxPresentation* Theme) {
  const bool scripture = Presentation.PresentationType() == ptScripture;
  ThxSlide* slide = Presentation.CreateSlide();
  {
    // The block closes this update before the theme is linked below.
    ThxScopedUpdate update(slide);
    ThxSlideElement* content = slide->CreateElement(etText, -1);
    content->SetUID(scripture ? u"CONTENT_SCRIPTURE" : u"CONTENT_SONG");
    content->SetElementStyleType(scripture ? estScripture : estSong);
    content->SetPositionLow(0, 0, 1, 1);
    // Adds the text flag to the overrides already set instead of replacing them.
    content->SetMasterOverridesLow(content->MasterOverrides() | mofText);
    auto text = std::make_unique<ThxTextResource>(CreateUID());
    // Writes the words of this one song slide only; the index counts from 0, as in the loop of
    // FillSongPresentation.
    text->RTFSongToResource(Song, SongSlide);
    // Passes ownership to the painter. A throw while the words are being converted still frees the
    // resource.
    content->ForegroundPainter()->SetResource(text.release());
    if (!scripture) {
      ThxSlideElement* copyright = ThxPresentationsLoader::CreateTextElement(slide, u"COPYRIGHT");
      copyright->SetElementStyleType(estCopyright);
      copyright->SetMasterOverridesLow(copyright->MasterOverrides() | mofText);
    }
  }
  // Linked after the elements exist, so that the master's elements match
  // them instead of arriving as second copies.
  if (Theme) slide->SetTheme(Theme);
  if (!scripture) {
    if (ThxSlideElement* copyright = slide->FindElementByUID(u"COPYRIGHT")) copyright->UpdateCopyrightInfo();
  }
}

// The words' search key fields with their column names, as the song
// table names them, for the shared song keying.
std::unique_ptr<ThxDataSet> SongKeyFields(const ThxSongData& SongData) {
  auto row = std::make_unique<ThxDataSet>();
  // Pairs a column name with a pointer into SongData, so the texts are not copied before they
  // reach the record.
  struct Column {
    const char16_t* name;
    const std::u16string* value;
  };
  const Column columns[] = {{u"title", &SongData.Title},
                            {u"author", &SongData.Author},
                            {u"copyright", &SongData.Copyright},
                            {u"administrator", &SongData.Administrator},
                            {u"reference_number", &SongData.ReferenceNumber},
                            {u"description", &SongData.Description},
                            {u"tags", &SongData.Tags}};
  ThxField* words = row->AddField(u"words", dtRTF);
  // Kept in the order of the columns table, because the last loop matches field i with column i.
  std::vector<ThxField*> fields;
  for (const Column& c : columns) fields.push_back(row->AddField(c.name, dtStr));
  // All fields are added before the record, and the values are then set in that record.
  row->AddRecord();
  // Plain-text words are keyed as they are; the RTF reader takes plain text
  // as text too.
  words->SetAsString(SongData.Words);
  for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsString(*columns[i].value);
  return row;
}

}  // namespace

// The song's missing slides and its data onto a presentation; a new one
// first gets the theme copies.
static void FillSongPresentation(ThxPresentation& p, bool is_new, ThxPresentation* GlobalTheme,
                                 ThxPresentation* DefaultTheme, const ThxSongData& SongData,
                                 ThxPresentationType PresentationType);

// ---- Song to presentation ------------------------------------------------------

ThxPresentation* ThxPresentationsLoader::SongToPresentation(TzvFileMgr* FileMgr,
                                                            ThxPresentationList* PresentationList,
                                                            const std::string& DataPath, int64_t RowID,
                                                            ThxPresentation* GlobalTheme,
                                                            ThxPresentation* DefaultTheme) {
  ThxPresentationsLoader loader;
  loader.InitSongLoading(DataPath, false, false);
  // Opening may end without a song database, which is turned into an exception before anything
  // dereferences it.
  if (!loader.SongDB()) throw Exception("No song library in " + DataPath);
  return SongToPresentationLow(FileMgr, PresentationList, *loader.SongDB(), RowID, GlobalTheme, DefaultTheme);
}

ThxPresentation* ThxPresentationsLoader::SongToPresentationLow(TzvFileMgr* FileMgr,
                                                               ThxPresentationList* PresentationList,
                                                               ThxSQLDB& SongDB, int64_t RowID,
                                                               ThxPresentation* GlobalTheme,
                                                               ThxPresentation* DefaultTheme) {
  ThxScopedControllerUpdate controller(PresentationList);
  // An immediate transaction keeps other writers out from the start, so the song row, its words
  // and its layout are all read from the same state of the library.
  SongDB.BeginTransactionImmediate();
  ThxPresentation* presentation = nullptr;
  try {
    const ThxSongData song = SongDBToSongData(SongDB, RowID, true);
    // A missing song comes back as an empty record, whose id does not match. Testing for 0 as well
    // keeps that empty record from passing as song 0. Either way the result is null.
    if (song.RowID == RowID && RowID != 0) {
      // Only a song with a stored layout is loaded here. For the others the pointer stays null,
      // which tells CreateUpdateSongPresentation to make a new presentation.
      if (song.PresentationID > 0) {
        ThxPresentationsLoader loader;
        const std::u16string media = FileMgr ? Utf8ToUtf16(FileMgr->MediaDataPath()) : std::u16string();
        // Reads through the same database object, and so inside the transaction opened above.
        presentation =
            loader.DBToPresentationLow(FileMgr, PresentationList, &SongDB, std::string(), GlobalTheme,
                                       DefaultTheme, media, u"", song.PresentationID, false, false);
      }
      // Noted before the call below, because that call can set the pointer itself. If creating a
      // new presentation fails, the callee removes it and resets the pointer, so only a layout
      // loaded here needs freeing.
      const bool read_layout = presentation != nullptr;
      try {
        CreateUpdateSongPresentation(PresentationList, presentation, GlobalTheme, DefaultTheme, song, ptSong);
      } catch (...) {
        // The layout read here is not handed out half topped up.
        if (read_layout) FreeBuilt(PresentationList, presentation);
        throw;
      }
    }
  } catch (...) {
    // Ends the transaction before the exception goes on, so the database is not left locked.
    SongDB.Rollback();
    throw;
  }
  // The read changes nothing that stays.
  SongDB.Rollback();
  return presentation;
}

void ThxPresentationsLoader::CreateUpdateSongPresentation(
    ThxPresentationList* PresentationList, ThxPresentation*& Presentation, ThxPresentation* GlobalTheme,
    ThxPresentation* DefaultTheme, const ThxSongData& SongData, ThxPresentationType PresentationType) {
  ThxScopedControllerUpdate controller(PresentationList);
  // A null pointer asks for a new presentation, which is handed back through the same reference.
  // Otherwise the caller's presentation is topped up in place.
  const bool is_new = Presentation == nullptr;
  std::unique_ptr<ThxPresentation> free_standing;
  if (is_new) {
    if (PresentationList) {
      Presentation = PresentationList->CreatePresentation(PresentationType);
    } else {
      free_standing = std::make_unique<ThxPresentation>(PresentationType);
      // The caller's pointer already refers to the new object, but free_standing stays its owner
      // until the filling has succeeded.
      Presentation = free_standing.get();
    }
  }
  try {
    FillSongPresentation(*Presentation, is_new, GlobalTheme, DefaultTheme, SongData, PresentationType);
  } catch (...) {
    // A presentation made here goes again; the caller's stays the caller's.
    if (is_new) {
      // A listed presentation is extracted here and a free-standing one dies with its unique_ptr.
      // Clearing the pointer in both cases keeps the caller from holding a dead object.
      if (!free_standing) PresentationList->Extract(Presentation);
      Presentation = nullptr;
    }
    throw;
  }
  // Success hands a free-standing presentation to the caller. For a listed or passed-in one the
  // pointer is empty and this does nothing.
  free_standing.release();
}

static void FillSongPresentation(ThxPresentation& p, bool is_new, ThxPresentation* GlobalTheme,
                                 ThxPresentation* DefaultTheme, const ThxSongData& SongData,
                                 ThxPresentationType PresentationType) {
  TaeRTFSong song;
  // Set before the words are loaded, in the same order as in PresentationToRTF.
  song.SetPresentationType(PresentationType);
  if (SongData.PlainText)
    song.SetText(SongData.Words);
  else
    song.SetRTF(SongData.Words);

  // An existing presentation may already hold its copy of the default theme, matched by both uid
  // and revision uid. If it has only another revision, theme stays null and the new slides are
  // linked by FixThemeConnection below.
  ThxPresentation* theme =
      DefaultTheme ? p.Themes().FindPresentationByUID(DefaultTheme->UID(), DefaultTheme->RevUID()) : nullptr;
  {
    ThxScopedLoad load(&p);
    if (is_new) {
      // The global copy comes first and the default copy overwrites the variable, so slides link
      // to the default theme if both were given and to the global theme if it came alone.
      if (GlobalTheme) theme = DeepCopyInto(p.Themes(), GlobalTheme);
      if (DefaultTheme) {
        theme = DeepCopyInto(p.Themes(), DefaultTheme);
        theme->FixThemeConnection(false);
      }
    }
    // Only slides the presentation lacks are added. With 3 slides in the layout and words for 5,
    // song slides 3 and 4 are built; with more slides than words nothing is added or removed.
    const int first = is_new ? 0 : p.SlideList().Count();
    const int count = song.SlideCount();
    for (int i = first; i < count; ++i) AddSongSlide(p, song, i, theme);
    // Words without a slide still give a new song its one slide.
    if (first == 0 && count == 0) AddSongSlide(p, song, 0, theme);
    // Without a theme to link to directly, the links are settled once all slides are there.
    if (!theme) p.FixThemeConnection(true);
    // Has to follow the slide loop: it hands out slide uids and revisions by position, and slides
    // added later would go without them.
    ThxPresentationsLoader::SongDataToPresentation(SongData, &p);
  }
}

void ThxPresentationsLoader::SongToDBLow(TzvFileMgr* FileMgr, ThxSQLDB& DB, int64_t RowID, int OrderIndex,
                                         ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme,
                                         bool ForceNew, bool StandAloneDB) {
  // Needs both the song database and the show controller that an earlier opening of song loading
  // leaves in this object.
  if (!FSongDB || !FShowController) throw Exception("Song loading is not open with a show controller");
  // The song passes through the controller's own list on its way to the other database and is
  // taken out again on success and on failure.
  ThxPresentationList* list = &FShowController->PresentationList();
  ThxPresentation* presentation =
      SongToPresentationLow(FileMgr, list, *FSongDB, RowID, GlobalTheme, DefaultTheme);
  // An unknown song is skipped without an error, and nothing is written.
  if (!presentation) return;
  try {
    PresentationToDBLow(FileMgr, DB, presentation, 0, OrderIndex, ForceNew, StandAloneDB);
  } catch (...) {
    FreeBuilt(list, presentation);
    throw;
  }
  FreeBuilt(list, presentation);
}

// ---- Presentation to song ----------------------------------------------------------

int64_t ThxPresentationsLoader::PresentationToSong(TzvFileMgr* FileMgr, ThxPresentation* Presentation,
                                                   const std::string& DataPath, int64_t SongID) {
  ThxPresentationsLoader loader;
  loader.InitSongLoading(DataPath, false, true);
  if (!loader.SongDB()) throw Exception("No song library in " + DataPath);
  return loader.PresentationToSongLow(FileMgr, Presentation, SongID, false);
}

int64_t ThxPresentationsLoader::PresentationToSongLow(TzvFileMgr* FileMgr, ThxPresentation* Presentation,
                                                      int64_t SongID, bool HandleExceptions) {
  if (!FSongDB) throw Exception("Song loading is not open");
  return PresentationToSongDB(FileMgr, Presentation, *FSongDB, SongID, HandleExceptions);
}

int64_t ThxPresentationsLoader::PresentationToSongDB(TzvFileMgr* FileMgr, ThxPresentation* Presentation,
                                                     ThxSQLDB& SongDB, int64_t SongID,
                                                     bool HandleExceptions) {
  if (!Presentation) throw Exception("No presentation to store as a song");
  ThxPresentation& p = *Presentation;
  ThxScopedControllerUpdate controller(p.ShowController());
  // Search keys and words are addressed through database aliases, so these prefixes go in front of
  // their table names in the SQL below.
  const std::u16string keys = SongDB.SQLDBPrefix(DatabaseAliasName(ldbSongKeys));
  const std::u16string words = SongDB.SQLDBPrefix(DatabaseAliasName(ldbSongWords));

  auto write_song = [&]() -> int64_t {
    // Read afresh in each attempt, so that a retry picks up the new uid set after the first
    // failure.
    const ThxSongData data = PresentationToSongData(&p);
    // LIMIT 0 yields the table's columns without rows, which gives an empty record shaped like the
    // table itself.
    std::unique_ptr<ThxDataSet> song = SongDB.ExecSQLResultTable(u"SELECT * FROM song LIMIT 0");
    song->AddRecord();
    SongDataToSongDataSet(data, *song);
    // A replacement takes over the row id of the song it replaces, so references to that id keep
    // pointing at the song.
    if (SongID > 0) song->FindField(u"rowid")->SetAsInt64(SongID);
    SongDB.Insert(*song, u"song", u"rowid");
    // Fetched at once, because the insert into the word table below changes what the connection
    // reports as its last row id.
    const int64_t song_row = SongDB.GetLastInsertRowID();
    std::unique_ptr<ThxDataSet> word =
        SongDB.ExecSQLResultTable(FormatSQL(u"SELECT * FROM %s.word LIMIT 0", words));
    word->AddRecord();
    SongDataToSongWordsDataSet(data, *word);
    word->FindField(u"song_id")->SetAsInt64(song_row);
    SongDB.Insert(*word, words + u".word", u"rowid");
    AddSongDataToDB(SongDB, data, song_row);
    return song_row;
  };
  // One attempt of the write, undone alone when it fails, so that a retry
  // never meets the rows of a half-done first attempt.
  auto attempt = [&]() -> int64_t {
    // The outer transaction is already open when this runs, so the method relies on ThxSQLDB
    // nesting transactions; nothing is final before the outer Commit.
    SongDB.BeginTransactionImmediate();
    try {
      const int64_t row = write_song();
      SongDB.Commit();
      return row;
    } catch (...) {
      SongDB.Rollback();
      throw;
    }
  };

  // The old song goes only together with its replacement: a failed write
  // leaves it, its words and its keys as they were.
  SongDB.BeginTransactionImmediate();
  try {
    // A song with the default layout needs no presentation row. Any old row is deleted, and the
    // cleanups run after that so they work on what is left.
    if (p.IsSongDefault()) {
      if (p.dbid() > 0) {
        SongDB.ExecSQL(FormatSQL(u"DELETE FROM presentation WHERE rowid = %d", p.dbid()));
        CleanupResources(SongDB);
        CleanupFileHash(SongDB);
        CleanupThemeConnections(SongDB);
      }
      // Must come before write_song, which copies this id into the song record.
      // SongToPresentationLow reads 0 as having no stored layout.
      p.Setdbid(0);
    } else {
      // The layout is stored before the song record is built, as that record takes its
      // presentation id from the presentation.
      PresentationToDBLow(FileMgr, SongDB, &p, 0, 0, false, false);
    }
    // Clearing the old rows before the insert frees their row id and item uid for the replacement.
    // A SongID of 0 or less means a new song with nothing to clear.
    if (SongID > 0)
      SongDB.ExecSQL(
          FormatSQL(u"DELETE FROM song WHERE rowid = %d;\nDELETE FROM %s.word_key WHERE link_id = %d;\n"
                    u"DELETE FROM %s.word WHERE song_id = %d;",
                    SongID, keys, SongID, words, SongID));
    int64_t row = 0;
    try {
      row = attempt();
    } catch (...) {
      // The retry happens once and only on request. If it fails too, the outer catch rolls back
      // everything, including the deletion of the old song.
      if (!HandleExceptions) throw;
      // The usual cause is an item uid another song holds.
      p.SetUID(CreateUID());
      row = attempt();
    }
    SongDB.Commit();
    return row;
  } catch (...) {
    SongDB.Rollback();
    throw;
  }
}

void ThxPresentationsLoader::AddSongDataToDB(ThxSQLDB& SongDB, const ThxSongData& SongData, int64_t RowID) {
  // Old keys go first, so that words no longer in the song stop finding it.
  SongDB.ExecSQL(FormatSQL(u"DELETE FROM word_key WHERE link_id=%d", RowID));
  std::unique_ptr<ThxDataSet> fields = SongKeyFields(SongData);
  TzvDatabase::AddSongWords(SongDB, *fields, RowID);
}

std::u16string ThxPresentationsLoader::PresentationToRTF(ThxPresentation* Presentation) {
  TaeRTFSong song;
  // No presentation gives the RTF of an empty song, the same form any other result has.
  if (!Presentation) return song.RTF();
  ThxScopedModelLock<ThxPresentation> lock(Presentation);
  song.SetPresentationType(Presentation->PresentationType());
  ThxSlideList& slides = Presentation->SlideList();
  // Slides are visited in order and each matching element adds to the same song, so the slide
  // order becomes the order of the words.
  for (int s = 0; s < slides.Count(); ++s) {
    ThxSlide* slide = slides.Items(s);
    for (int e = 0; e < slide->ElementCount(); ++e) {
      ThxSlideElement* element = slide->Elements(e);
      ThxTextResource* text = element->TextResource();
      if (text && element->UID() == u"CONTENT_SONG") text->ResourceToRTFSong(song);
    }
  }
  return song.RTF();
}

ThxSongData ThxPresentationsLoader::PresentationToSongData(ThxPresentation* Presentation) {
  ThxSongData data;
  if (!Presentation) return data;
  ThxPresentation& p = *Presentation;
  // The reverse of SongDataToPresentation: the desired thumbnail revision travels as Revision and
  // the database id as PresentationID. RowID is not filled, since the presentation does not know
  // its song row.
  data.ItemUID = p.UID();
  data.GlobalUID = p.GlobalUID();
  data.Title = p.Title();
  data.Author = p.Author();
  data.Copyright = p.Copyright();
  data.Administrator = p.Administrator();
  data.Description = p.Description();
  data.Tags = p.Tags();
  data.ReferenceNumber = p.ReferenceNumber();
  data.VendorID = p.VendorID();
  data.LayoutRev = p.LayoutRev();
  data.Revision = p.ThumbDesiredRev();
  data.PresentationID = p.dbid();
  data.Words = PresentationToRTF(&p);
  ThxScopedModelLock<ThxPresentation> lock(&p);
  ThxScopedLoad load(&p);
  ThxSlideList& slides = p.SlideList();
  for (int i = 0; i < slides.Count(); ++i) {
    ThxSlide* slide = slides.Items(i);
    // The comma depends on the position and not on the uid, so uids A, empty and C give "A,,C".
    // SplitCommaList turns that back into three items, and the uids stay level with the two
    // revision lists.
    if (i > 0) data.SlideUIDs += u",";
    data.SlideUIDs += slide->UID();
    data.SlideLayoutRevs.push_back(static_cast<uint64_t>(slide->LayoutRev()));
    data.SlideRevisions.push_back(static_cast<uint64_t>(slide->ThumbDesiredRev()));
  }
  return data;
}

}  // namespace zv
