// Song data records, item hashes, copies of presentations and their row
// ids, the word index of library items, and the revision raisers.
#include "HX.AdvEditTextUtils.h"
#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "HX.Digest.h"
#include "HX.Files.h"
#include "HX.GUID.h"
#include "HX.IntLists.h"
#include "HX.SQLiteDB.h"
#include "HX.SearchUtils.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ShowController.h"

namespace zv {
namespace {

// Moves song data between database rows, a plain record and a presentation, and maintains what is
// derived from library items: hashes, search words and revision numbers. The column helpers accept
// absent columns, so the same readers and writers serve song rows with and without their words.
// Hashes are built from an item's uid and revisions, so giving it a new revision number is what
// makes a change show. Nothing here opens a transaction; a caller whose writes must hold together
// has to open one.
int64_t NextSeq() { return static_cast<int64_t>(GetGlobalGUID().GetSeq64Int()); }

std::u16string Decimal(int64_t Value) { return Utf8ToUtf16(std::to_string(Value)); }

// Items split at commas only; spaces belong to the items.
std::vector<std::u16string> SplitCommaList(const std::u16string& Text) {
  std::vector<std::u16string> items;
  // Empty text means no items at all, not one empty item, so a song without stored uids leaves the
  // slides' own uids alone.
  if (Text.empty()) return items;
  size_t start = 0;
  for (;;) {
    const size_t comma = Text.find(u',', start);
    // Empty items are kept: "A,,B" gives A, an empty item and B, and a trailing comma gives a
    // final empty item. Dropping them would shift later uids to the wrong slides.
    items.push_back(Text.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start));
    if (comma == std::u16string::npos) break;
    start = comma + 1;
  }
  return items;
}

// The helpers below take a null result to mean that the data set lacks the column.
ThxField* Column(ThxDataSet& DataSet, const std::u16string& Name) { return DataSet.FindField(Name); }

// A missing column and a NULL value both read as empty text; IntColumn gives 0 for the same cases.
std::u16string TextColumn(ThxDataSet& DataSet, const std::u16string& Name) {
  ThxField* f = Column(DataSet, Name);
  return f && !f->IsNull() ? f->AsString() : std::u16string();
}

int64_t IntColumn(ThxDataSet& DataSet, const std::u16string& Name) {
  ThxField* f = Column(DataSet, Name);
  return f && !f->IsNull() ? f->AsInt64() : 0;
}

// Returns a copy, so the result does not depend on the data set staying alive. A missing column, a
// NULL or an absent list gives an empty vector.
std::vector<uint64_t> ListColumn(ThxDataSet& DataSet, const std::u16string& Name) {
  ThxField* f = Column(DataSet, Name);
  if (!f || f->IsNull()) return {};
  ThxInt64List* list = f->GetInt64List();
  if (!list) return {};
  return std::vector<uint64_t>(list->Values().begin(), list->Values().end());
}

// A missing column is skipped silently. SongDataToSongDataSet relies on this when it offers the
// word columns to a row that has none.
void SetText(ThxDataSet& DataSet, const std::u16string& Name, const std::u16string& Value) {
  if (ThxField* f = Column(DataSet, Name)) f->SetAsString(Value);
}

void SetInt(ThxDataSet& DataSet, const std::u16string& Name, int64_t Value) {
  if (ThxField* f = Column(DataSet, Name)) f->SetAsInt64(Value);
}

void SetList(ThxDataSet& DataSet, const std::u16string& Name, const std::vector<uint64_t>& Values) {
  ThxField* f = Column(DataSet, Name);
  if (!f) return;
  ThxInt64List* list = f->GetInt64List();
  if (!list) return;
  // The field's own list is edited in place, so the old values have to go before the new ones are
  // added.
  list->Clear();
  for (uint64_t v : Values) list->Add(v);
  // Written even when only the list's content changed.
  f->SetModified(true);
}

// Presentation types whose hash includes the revision uid: their rows are
// rewritten as a whole, so the revision uid is what tells a change.
bool HashesRevisionUID(int64_t Type) {
  return Type == ptPresentation || Type == ptPowerPoint || Type == ptTheme || Type == ptPresentationTheme ||
         Type == ptSongTheme || Type == ptScriptureTheme;
}

// The query must select the uid, the layout revision and the revision in that order, because the
// fields are read by position. AB, 3 and 12 give "AB312", and a missing row gives empty text.
std::u16string RowHashText(ThxSQLDB& DB, const std::u16string& Query) {
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(Query);
  if (!row->First()) return u"";
  return row->GetField(0)->AsString() + Decimal(row->GetField(1)->AsInt64()) + Decimal(row->GetField(2)->AsInt64());
}

void AddFileNameWords(const std::u16string& FileName, TaeSortedStringList& Words) {
  if (FileName.empty()) return;
  const std::string path = Utf16ToUtf8(FileName);
  // File name and folder are indexed under separate flags, and the folder is reduced by the file
  // manager before its words are taken.
  AddWordsToStringList(Utf8ToUtf16(ExtractFileName(path)), wkfFileName, Words);
  AddWordsToStringList(Utf8ToUtf16(FileMgr().ExtractPathExcludingRelative(ExtractFilePath(path))), wkfFolder, Words);
}

void WriteFileWords(ThxSQLDB& DB, int64_t FileID, const TaeSortedStringList& Words) {
  // The new words replace the old ones, so an empty list simply clears the item's keys.
  DB.ExecSQL(FormatSQL(u"DELETE FROM word_key WHERE link_id=%d", FileID));
  AddWordKey(DB, Words, FileID);
}

}  // namespace

// ---- Song data ------------------------------------------------------------------

void ThxPresentationsLoader::SongDataToPresentation(const ThxSongData& SongData, ThxPresentation* Presentation) {
  if (!Presentation) return;
  ThxPresentation& p = *Presentation;
  p.SetUID(SongData.ItemUID);
  p.SetGlobalUID(SongData.GlobalUID);
  p.SetTitle(SongData.Title);
  p.SetAuthor(SongData.Author);
  p.SetCopyright(SongData.Copyright);
  p.SetAdministrator(SongData.Administrator);
  p.SetDescription(SongData.Description);
  p.SetTags(SongData.Tags);
  p.SetReferenceNumber(SongData.ReferenceNumber);
  p.SetVendorID(SongData.VendorID);
  // A song without a stored layout carries 0 here, which leaves the presentation without a
  // database id.
  p.Setdbid(SongData.PresentationID);
  p.SetLayoutRev(SongData.LayoutRev);
  p.SetThumbDesiredRev(SongData.Revision);
  {
    ThxScopedModelLock<ThxPresentation> lock(&p);
    ThxScopedLoad load(&p);
    // Matched to the slides by position, so the slides must already exist and be in their final
    // order when this is called.
    const std::vector<std::u16string> uids = SplitCommaList(SongData.SlideUIDs);
    for (int i = 0; i < p.SlideList().Count(); ++i) {
      ThxSlide* slide = p.SlideList().Items(i);
      // Slides beyond the stored uids keep their own uid, while the two revisions below are set on
      // every slide.
      if (i < static_cast<int>(uids.size())) slide->SetUID(uids[static_cast<size_t>(i)]);
      slide->SetLayoutRev(GetiListValue(SongData.SlideLayoutRevs, i));
      slide->SetThumbDesiredRev(GetiListValue(SongData.SlideRevisions, i));
    }
  }
}

// Gives a value for any slide. With the list 5, 7, index 1 gives 7 and index 4 also gives 7, since
// the last value stands for all later slides. An empty list gives 1.
int64_t ThxPresentationsLoader::GetiListValue(const std::vector<uint64_t>& List, int Index) {
  if (List.empty()) return 1;
  if (Index >= 0 && Index < static_cast<int>(List.size())) return static_cast<int64_t>(List[static_cast<size_t>(Index)]);
  return static_cast<int64_t>(List.back());
}

// Works on rows read with or without the words; columns that were not selected leave their members
// empty or 0.
ThxSongData ThxPresentationsLoader::SongDataSetToSongData(ThxDataSet& DataSet) {
  ThxSongData data;
  data.RowID = IntColumn(DataSet, u"rowid");
  data.PresentationID = IntColumn(DataSet, u"presentation_id");
  data.ItemUID = TextColumn(DataSet, u"song_item_uid");
  data.GlobalUID = TextColumn(DataSet, u"song_uid");
  data.LayoutRev = IntColumn(DataSet, u"layout_revision");
  data.Revision = IntColumn(DataSet, u"revision");
  // The five fields from title to reference number are folded to a single line, while description
  // and tags keep their line breaks.
  data.Title = LinesToSingleLine(TextColumn(DataSet, u"title"));
  data.Author = LinesToSingleLine(TextColumn(DataSet, u"author"));
  data.Copyright = LinesToSingleLine(TextColumn(DataSet, u"copyright"));
  data.Administrator = LinesToSingleLine(TextColumn(DataSet, u"administrator"));
  data.ReferenceNumber = LinesToSingleLine(TextColumn(DataSet, u"reference_number"));
  data.Description = TextColumn(DataSet, u"description");
  data.Tags = TextColumn(DataSet, u"tags");
  data.VendorID = IntColumn(DataSet, u"vendor_id");
  data.Words = TextColumn(DataSet, u"words");
  data.SlideUIDs = TextColumn(DataSet, u"slide_uids");
  data.SlideLayoutRevs = ListColumn(DataSet, u"slide_layout_revisions");
  data.SlideRevisions = ListColumn(DataSet, u"slide_revisions");
  return data;
}

// The row id is not written here, so a caller that wants a particular one sets it itself, as
// PresentationToSongDB does.
void ThxPresentationsLoader::SongDataToSongDataSet(const ThxSongData& SongData, ThxDataSet& DataSet) {
  SetText(DataSet, u"song_item_uid", SongData.ItemUID);
  SetText(DataSet, u"song_uid", SongData.GlobalUID);
  SetText(DataSet, u"title", SongData.Title);
  SetText(DataSet, u"author", SongData.Author);
  SetText(DataSet, u"copyright", SongData.Copyright);
  SetText(DataSet, u"administrator", SongData.Administrator);
  SetText(DataSet, u"reference_number", SongData.ReferenceNumber);
  SetInt(DataSet, u"layout_revision", SongData.LayoutRev);
  SetInt(DataSet, u"revision", SongData.Revision);
  SetInt(DataSet, u"presentation_id", SongData.PresentationID);
  SetText(DataSet, u"description", SongData.Description);
  SetText(DataSet, u"tags", SongData.Tags);
  SetInt(DataSet, u"vendor_id", SongData.VendorID);
  // Takes effect only where the data set also has the word columns; otherwise each setter finds no
  // field and returns.
  SongDataToSongWordsDataSet(SongData, DataSet);
}

void ThxPresentationsLoader::SongDataToSongWordsDataSet(const ThxSongData& SongData, ThxDataSet& DataSet) {
  SetText(DataSet, u"words", SongData.Words);
  SetText(DataSet, u"slide_uids", SongData.SlideUIDs);
  SetList(DataSet, u"slide_layout_revisions", SongData.SlideLayoutRevs);
  SetList(DataSet, u"slide_revisions", SongData.SlideRevisions);
}

ThxSongData ThxPresentationsLoader::SongDBToSongData(ThxSQLDB& DB, int64_t RowID, bool WantWords) {
  // The left join keeps a song that has no words row, whose word columns then come back as NULL
  // and read as empty.
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(FormatSQL(
      u"SELECT song.rowid, song.song_item_uid, song.song_uid, song.title, song.author, song.copyright, "
      u"song.administrator, song.description, song.tags, song.reference_number, song.vendor_id, "
      u"song.presentation_id, song.layout_revision, song.revision %s FROM song %s WHERE song.rowid=%d LIMIT 1",
      WantWords ? u",word.words,word.slide_uids,word.slide_layout_revisions,word.slide_revisions" : u"",
      WantWords ? u"LEFT JOIN word ON song.rowid=word.song_id " : u"", RowID));
  // An unknown id gives a default record; SongToPresentationLow detects this by comparing the row
  // id.
  if (!row->First()) return {};
  return SongDataSetToSongData(*row);
}

void ThxPresentationsLoader::SongDataToPresentationDB(ThxSQLDB& DB, const ThxSongData& SongData) {
  // Without a stored layout there is no presentation row to bring in line.
  if (SongData.PresentationID <= 0) return;
  // Copies the song's texts and revisions to its layout row. Each call also writes a fresh
  // revision uid, even if the texts are the same as before.
  DB.ExecSQL(FormatSQL(
      u"UPDATE presentation SET presentation_rev_uid=%s, layout_revision=%d, thumbnail_desired_rev=%d, title=%s, "
      u"author=%s, copyright=%s, description=%s, tags=%s, vendor_id=%d WHERE rowid=%d",
      SingleQuoted(CreateUID()), SongData.LayoutRev, SongData.Revision, SingleQuoted(SongData.Title),
      SingleQuoted(SongData.Author), SingleQuoted(SongData.Copyright), SingleQuoted(SongData.Description),
      SingleQuoted(SongData.Tags), SongData.VendorID, SongData.PresentationID));
}

// ---- Item hashes ------------------------------------------------------------------

std::u16string ThxPresentationsLoader::SongDBHashText(ThxSQLDB& DB, int64_t RowID) {
  // The song's texts are not part of the hash, so an edit shows only if the revision or layout
  // revision was changed along with it.
  return RowHashText(
      DB, FormatSQL(u"SELECT song_item_uid, layout_revision, revision FROM song WHERE rowid=%d LIMIT 1", RowID));
}

std::u16string ThxPresentationsLoader::MediaDBHashText(ThxSQLDB& DB, int64_t RowID) {
  return RowHashText(
      DB, FormatSQL(u"SELECT media_uid, layout_revision, revision FROM media WHERE rowid=%d LIMIT 1", RowID));
}

std::u16string ThxPresentationsLoader::PresDBHashText(ThxSQLDB& DB, int64_t RowID) {
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(
      FormatSQL(u"SELECT presentation_type, presentation_uid, presentation_rev_uid, layout_revision, "
                u"thumbnail_desired_rev FROM presentation WHERE rowid=%d LIMIT 1",
                RowID));
  if (!row->First()) return u"";
  // The fields are joined in the same order as in PresentationHashText, uid, layout revision,
  // thumbnail revision, then the revision uid for some types. The two must change together, or a
  // stored presentation and the same one in memory would stop matching.
  std::u16string text =
      row->GetField(1)->AsString() + Decimal(row->GetField(3)->AsInt64()) + Decimal(row->GetField(4)->AsInt64());
  if (HashesRevisionUID(row->GetField(0)->AsInt64())) text += row->GetField(2)->AsString();
  return text;
}

std::u16string ThxPresentationsLoader::PresentationHashText(ThxPresentation* Presentation) {
  if (!Presentation) return u"";
  std::u16string text =
      Presentation->UID() + Decimal(Presentation->LayoutRev()) + Decimal(Presentation->ThumbDesiredRev());
  if (HashesRevisionUID(Presentation->PresentationType())) text += Presentation->RevUID();
  return text;
}

std::u16string ThxPresentationsLoader::SongDBToHash(ThxSQLDB& DB, int64_t RowID) {
  // A missing row is hashed as empty text, so the caller still gets a hash. PresentationToHash
  // differs: null gives it an empty result.
  return HashText(hkSHA1, SongDBHashText(DB, RowID));
}

std::u16string ThxPresentationsLoader::MediaDBToHash(ThxSQLDB& DB, int64_t RowID) {
  return HashText(hkSHA1, MediaDBHashText(DB, RowID));
}

std::u16string ThxPresentationsLoader::PresDBToHash(ThxSQLDB& DB, int64_t RowID) {
  return HashText(hkSHA1, PresDBHashText(DB, RowID));
}

std::u16string ThxPresentationsLoader::PresentationToHash(ThxPresentation* Presentation) {
  if (!Presentation) return u"";
  return HashText(hkSHA1, PresentationHashText(Presentation));
}

// ---- Copies and row ids -----------------------------------------------------------

std::unique_ptr<ThxPresentation> ThxPresentationsLoader::CopyPresentation(ThxPresentation* Presentation,
                                                                         int SlideNum) {
  if (!Presentation) return nullptr;
  // Held during the copy, so that the source is read under its model lock. The caller owns the
  // returned copy.
  ThxScopedModelLock<ThxPresentation> lock(Presentation);
  auto copy = std::make_unique<ThxPresentation>(Presentation->PresentationType());
  copy->Assign(Presentation, true, false);
  copy->SetCurrentSlideNumLow(SlideNum);
  return copy;
}

ThxShowResource* ThxPresentationsLoader::GetPowerPointResource(ThxPresentation* Presentation) {
  // Anything but a PowerPoint presentation with at least one slide gives null, which also protects
  // the access to slide 0 below.
  if (!Presentation || Presentation->PresentationType() != ptPowerPoint || Presentation->SlideList().Count() == 0)
    return nullptr;
  ThxSlide* first = Presentation->SlideList().Items(0);
  for (int e = 0; e < first->ElementCount(); ++e) {
    ThxSlideElement* element = first->Elements(e);
    // The first PowerPoint element with a foreground painter on the first slide decides; later
    // slides are not searched. The resource still belongs to the painter.
    if (element->ElementType() == etPowerPoint && element->ForegroundPainter())
      return element->ForegroundPainter()->Resource();
  }
  return nullptr;
}

void ThxPresentationsLoader::AssignRowIDs(ThxPresentation* NewPresentation, ThxPresentation* OldPresentation) {
  if (!NewPresentation || !OldPresentation) return;
  NewPresentation->Setdbid(OldPresentation->dbid());
  ThxSlideList& fresh = NewPresentation->SlideList();
  ThxSlideList& old = OldPresentation->SlideList();
  // Slides are paired by position, not by uid. With 2 old slides and 3 new ones, the first two
  // take over the old row ids and the third gets a temporary one.
  for (int i = 0; i < fresh.Count(); ++i)
    fresh.Items(i)->SetRowID(i < old.Count() ? old.Items(i)->RowID() : NextTempRowID());
}

void ThxPresentationsLoader::CleanRowIDs(ThxPresentation* Presentation) {
  if (!Presentation) return;
  // Cuts the tie to the stored rows: the presentation id becomes 0 and each slide gets a temporary
  // row id of its own.
  Presentation->Setdbid(0);
  for (int i = 0; i < Presentation->SlideList().Count(); ++i) Presentation->SlideList().Items(i)->SetRowID(NextTempRowID());
}

// ---- Word index -------------------------------------------------------------------

void ThxPresentationsLoader::AddFileWords(ThxSQLDB& DB, ThxShowResource* Resource, int64_t FileID,
                                          const std::u16string& Words) {
  TaeSortedStringList words;
  // The resource may be null, in which case only the passed words are indexed.
  if (Resource) {
    AddWordsToStringList(Resource->Title(), wkfTitle, words);
    AddWordsToStringList(Resource->Author(), wkfAuthor, words);
    AddWordsToStringList(Resource->Copyright(), wkfCopyright, words);
    AddWordsToStringList(Resource->Description(), wkfDescription, words);
    AddWordsToStringList(Resource->Tags(), wkfTags, words);
  }
  AddWordsToStringList(Words, wkfWords, words);
  ThxResourceFile file;
  // The file is indexed only if the resource can supply its file fields; otherwise the text fields
  // stand alone.
  if (Resource && GetResourceFileFields(*Resource, file)) AddFileNameWords(file.FileName, words);
  WriteFileWords(DB, FileID, words);
}

void ThxPresentationsLoader::AddFileWords(ThxSQLDB& DB, ThxDataSetList& DataSetList, int64_t FileID,
                                          const std::u16string& Words) {
  TaeSortedStringList words;
  // Only the first data set of the list describes the item. An empty list still indexes the passed
  // words and replaces the old keys.
  if (!DataSetList.empty()) {
    ThxDataSet& first = *DataSetList[0];
    AddWordsToStringList(TextColumn(first, u"title"), wkfTitle, words);
    AddWordsToStringList(TextColumn(first, u"author"), wkfAuthor, words);
    AddWordsToStringList(TextColumn(first, u"copyright"), wkfCopyright, words);
    AddWordsToStringList(TextColumn(first, u"description"), wkfDescription, words);
    AddWordsToStringList(TextColumn(first, u"tags"), wkfTags, words);
    AddWordsToStringList(Words, wkfWords, words);
    if (Column(first, u"resource_filename")) AddFileNameWords(TextColumn(first, u"resource_filename"), words);
  } else {
    AddWordsToStringList(Words, wkfWords, words);
  }
  WriteFileWords(DB, FileID, words);
}

void ThxPresentationsLoader::AddFileWords(ThxSQLDB& DB, ThxDataSet& DataSet, int64_t FileID,
                                          const std::u16string& Words) {
  TaeSortedStringList words;
  AddWordsToStringList(TextColumn(DataSet, u"title"), wkfTitle, words);
  AddWordsToStringList(TextColumn(DataSet, u"author"), wkfAuthor, words);
  AddWordsToStringList(TextColumn(DataSet, u"copyright"), wkfCopyright, words);
  // This row has separate columns for file name and folder, so both are indexed as stored and not
  // split from a path as in AddFileNameWords.
  AddWordsToStringList(TextColumn(DataSet, u"filename"), wkfFileName, words);
  AddWordsToStringList(TextColumn(DataSet, u"description"), wkfDescription, words);
  AddWordsToStringList(TextColumn(DataSet, u"tags"), wkfTags, words);
  AddWordsToStringList(TextColumn(DataSet, u"folder"), wkfFolder, words);
  AddWordsToStringList(Words, wkfWords, words);
  WriteFileWords(DB, FileID, words);
}

// ---- Revisions ----------------------------------------------------------------------

int ThxPresentationsLoader::UpdateSongRevisionsFromList(ThxSQLDB& DB, const ThxInt64List& SongList) {
  const std::u16string songs = DB.SQLDBPrefix(DatabaseAliasName(ldbSongs));
  const std::u16string words = DB.SQLDBPrefix(DatabaseAliasName(ldbSongWords));
  int affected = 0;
  for (int i = 0; i < SongList.Count(); ++i) {
    const int64_t id = static_cast<int64_t>(SongList[i]);
    // Only these song updates are counted in the result, so an id without a song adds nothing to
    // it.
    affected += DB.ExecSQL(FormatSQL(u"UPDATE %s.song SET revision=%d WHERE rowid=%d;", songs, NextSeq(), id));
    ThxInt64List revisions;
    // A single number replaces the whole list of slide revisions. GetiListValue repeats the last
    // value, so a list holding just 900 gives 900 to slides 0, 1, 2 and onwards, and all of them
    // count as changed.
    revisions.Add(static_cast<uint64_t>(NextSeq()));
    ThxBlobList blobs;
    // The blob list is given the address of revisions, which therefore has to live until the
    // statement below has run.
    blobs.AddBlob(&revisions, dtInt64a);
    DB.ExecSQLBlob(FormatSQL(u"UPDATE %s.word SET slide_revisions=? WHERE song_id=%d;", words, id), &blobs);
  }
  return affected;
}

void ThxPresentationsLoader::UpdatePresentationRevisionsFromList(ThxSQLDB& DB, const ThxInt64List& PresList) {
  for (int i = 0; i < PresList.Count(); ++i)
    UpdatePresentationRevisionsFromRowID(DB, static_cast<int64_t>(PresList[i]));
}

void ThxPresentationsLoader::UpdatePresentationRevisionsFromRowID(ThxSQLDB& DB, int64_t RowID) {
  // Raises only the thumbnail revision; the layout revision stays as it is. PresDBHashText
  // includes this number, so the presentation's hash changes too.
  DB.ExecSQL(FormatSQL(u"UPDATE presentation SET thumbnail_desired_rev=%d WHERE rowid=%d;", NextSeq(), RowID));
  std::unique_ptr<ThxDataSet> slides =
      DB.ExecSQLResultTable(FormatSQL(u"SELECT rowid FROM slide WHERE presentation_id=%d;", RowID));
  // The slides are updated one at a time so that each gets its own sequence number; a single
  // UPDATE over the presentation would write the same number to all. A presentation without slides
  // skips the loop.
  for (bool r = slides->First(); r; r = slides->Next())
    DB.ExecSQL(FormatSQL(u"UPDATE slide SET thumbnail_desired_rev=%d WHERE rowid=%d;", NextSeq(),
                         slides->GetField(0)->AsInt64()));
}

}  // namespace zv
