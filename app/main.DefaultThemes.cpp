/*
 * Decides which theme each output uses by default for songs, scriptures and presentations, and
 * which library item backs the logo screen. A choice is an ID and a file type kept in an output's
 * global theme; ResolveDefaultTheme turns it into a presentation held by that output's slot, or
 * falls back to the built-in theme. SetDefaultChoice brings a new choice, while ReResolveSlot has
 * the stored one read again. Choices change in memory first and reach disk through
 * SaveGlobalThemes, outside any library transaction.
 */
#include "main.h"

#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.MainServices.h"
#include "ZV.Presentations.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {

// ---- Default-theme slots ----------------------------------------------------------

ThxDefaultThemeSlot::ThxDefaultThemeSlot() = default;
ThxDefaultThemeSlot::~ThxDefaultThemeSlot() = default;

// Points the slot at a theme that someone else keeps alive. The early return matters when the slot
// itself owns Theme: resetting FOwned would free the very object FTheme is then set to.
void ThxDefaultThemeSlot::Borrow(ThxPresentation* Theme) {
  if (Theme == FTheme) return;
  FOwned.reset();
  FTheme = Theme;
}

// The theme the slot owned before is freed here, so raw pointers taken from Get() earlier may
// dangle afterwards. A null Theme leaves the slot empty.
void ThxDefaultThemeSlot::Take(std::unique_ptr<ThxPresentation> Theme) {
  FOwned = std::move(Theme);
  FTheme = FOwned.get();
}

void ThxDefaultThemeSlot::Clear() {
  FOwned.reset();
  FTheme = nullptr;
}

// ---- Stored choices ---------------------------------------------------------------

const std::u16string kDefaultChoiceGroup = u"P";
const std::u16string kLogoChoiceSection = u"Default_Logo_BK";

// Expects a theme type, not a content type: ptSongTheme gives Default_Song_BK, but ptSong falls to
// the default branch and gives Default_Presentation_BK. The names are keys in saved settings, so a
// renamed one no longer finds choices stored under the old name.
std::u16string DefaultChoiceSection(ThxPresentationType KindType) {
  switch (KindType) {
    case ptSongTheme:
      return u"Default_Song_BK";
    case ptScriptureTheme:
      return u"Default_Scripture_BK";
    default:
      return u"Default_Presentation_BK";
  }
}

ThxLibraryChoice ReadLibraryChoice(ThxPresentation* GlobalTheme, const std::u16string& Section) {
  ThxLibraryChoice choice;
  if (!GlobalTheme) return choice;
  choice.ID = GlobalTheme->GetGlobalStylePropertyValue(kDefaultChoiceGroup, Section, u"ID").ToInt64();
  const int64_t type = GlobalTheme->GetGlobalStylePropertyValue(kDefaultChoiceGroup, Section, u"FileType").ToInt64();
  // The stored number is checked before the cast, so 0, a negative value or one at or beyond
  // kPresentationTypeCount becomes ptNone. The ID is kept as read even then.
  choice.FileType = type > 0 && type < kPresentationTypeCount ? static_cast<ThxPresentationType>(type) : ptNone;
  return choice;
}

void WriteLibraryChoice(ThxPresentation* GlobalTheme, const std::u16string& Section, const ThxLibraryChoice& Choice) {
  if (!GlobalTheme) return;
  GlobalTheme->SetGlobalStylePropertyValue(kDefaultChoiceGroup, Section, u"ID", dtInt64, ThxVariant::Int64(Choice.ID));
  GlobalTheme->SetGlobalStylePropertyValue(kDefaultChoiceGroup, Section, u"FileType", dtByte,
                                           ThxVariant::Byte(static_cast<uint8_t>(Choice.FileType)));
}

namespace {

// Relies on the enum keeping the media types together from ptVideo to ptAudio. ResolveDefaultTheme
// likewise looks up values above ptAudio as library presentations.
bool IsMediaFileType(ThxPresentationType FileType) { return FileType >= ptVideo && FileType <= ptAudio; }

}  // namespace

// Finds a library item that is ready and has no error; nullopt covers a deleted item and, through
// the inner join, one without a presentation row. FileTable goes into the FROM clause while the
// other clauses say file_item, so it must be that table or alias to that name.
std::optional<ThxLibraryPresentationRow> ReadyLibraryPresentationRow(ThxSQLDB& DB, const std::u16string& FileTable,
                                                                     int64_t FileItemID) {
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(FormatSQL(
      u"SELECT presentation.rowid, presentation.presentation_type, presentation.presentation_uid, "
      u"presentation.presentation_rev_uid FROM %s INNER JOIN presentation ON "
      u"presentation.rowid=file_item.presentation_id WHERE file_item.rowid=%d AND file_item.error_no=0 AND "
      u"file_item.ready=1 LIMIT 1",
      FileTable, FileItemID));
  if (!row->First()) return std::nullopt;
  ThxLibraryPresentationRow result;
  result.PresentationID = row->GetField(0)->AsInt64();
  result.Type = static_cast<ThxPresentationType>(row->GetField(1)->AsInt64());
  result.UID = row->GetField(2)->AsString();
  result.RevUID = row->GetField(3)->AsString();
  return result;
}

// ---- Resolving a default ----------------------------------------------------------

ThxPresentation* TFormZevarinthalMain::GetDefaultTheme(ThxPresentationType PresentationType) const {
  // Takes content types such as ptSong, unlike DefaultSlot, which takes ptSongTheme. A type with
  // no case of its own uses the presentation theme.
  switch (PresentationType) {
    case ptSong:
      return FLiveSongTheme.Get();
    case ptScripture:
      return FLiveScriptureTheme.Get();
    default:
      return FLivePresentationTheme.Get();
  }
}

ThxPresentation* TFormZevarinthalMain::GetDefaultAltTheme(ThxPresentationType PresentationType) const {
  switch (PresentationType) {
    case ptSong:
      return FAltSongTheme.Get();
    case ptScripture:
      return FAltScriptureTheme.Get();
    // These two types get no alternate default, so callers must expect null here, whereas
    // GetDefaultTheme hands them the live presentation theme.
    case ptWeb:
    case ptPowerPoint:
      return nullptr;
    default:
      return FAltPresentationTheme.Get();
  }
}

// Puts the resolved theme in Slot and returns whether the slot's theme changed. ptNone with ID 0
// resolves the stored choice; anything else is a new choice and is stored first. Kind is the
// built-in fallback and also selects the settings section.
bool TFormZevarinthalMain::ResolveDefaultTheme(TForm_LiveOutput* Output, ThxPresentation* GlobalTheme,
                                               bool UpdateConnections, bool Reload, ThxPresentationType FileType,
                                               int64_t ID, ThxPresentation* Kind, ThxDefaultThemeSlot& Slot) {
  if (!Output || !GlobalTheme || !Kind) return false;
  const ThxPresentationType kindType = Kind->PresentationType();
  const std::u16string section = DefaultChoiceSection(kindType);
  ThxLibraryChoice choice{ID, FileType};
  bool entryChanged = false;
  if (FileType != ptNone || ID != 0) {
    // The current default chosen again clears the choice.
    const ThxLibraryChoice stored = ReadLibraryChoice(GlobalTheme, section);
    // With {42, ptTheme} stored, choosing theme 42 again empties the choice, and the library
    // lookup below is skipped.
    if (stored.ID == ID && stored.FileType == ptTheme) choice = {};
    WriteLibraryChoice(GlobalTheme, section, choice);
    entryChanged = true;
  } else {
    choice = ReadLibraryChoice(GlobalTheme, section);
  }

  // The global themes are saved only once the library's transaction has
  // ended: the profile lock's wait and its box must not hold the library.
  bool saveWanted = false;
  std::unique_ptr<ThxPresentation> loaded;
  ThxPresentation* resolved = nullptr;
  if (choice.ID != 0) {
    TzvFileMgr& files = FileMgr();
    std::u16string fileTable, uidField;
    std::unique_ptr<ThxSQLDB> db =
        TzvDatabase::OpenFileTypeDB(files.DataPath(), choice.FileType, true, fileTable, uidField);
    if (db && choice.FileType > ptAudio) {
      db->BeginTransactionImmediate();
      try {
        std::optional<ThxLibraryPresentationRow> row = ReadyLibraryPresentationRow(*db, fileTable, choice.ID);
        if (row && row->Type == kindType) {
          if (row->PresentationID != 0) {
            ThxPresentation* current = Slot.Get();
            // The same UID and revision mean the slot already holds this content, so the object is
            // kept and pointers to it stay good. Reload skips this test.
            if (!Reload && current && current->UID() == row->UID && current->RevUID() == row->RevUID) {
              resolved = current;
            } else {
              loaded.reset(ThxPresentationsLoader::DBToPresentation(
                  &files, nullptr, db.get(), {}, GlobalTheme, nullptr, Utf8ToUtf16(files.MediaDataPath()), {},
                  row->PresentationID, false, false));
              resolved = loaded.get();
            }
          }
        } else {
          // Deleted, not ready, in error or now of another kind: forgotten.
          choice = {};
          WriteLibraryChoice(GlobalTheme, section, choice);
          entryChanged = true;
        }
        if (UpdateConnections || entryChanged)
          ThxPresentationsLoader::UpdateThemeConnections(*db, 0, kindType, utaUpdate);
        db->Commit();
      } catch (...) {
        db->Rollback();
        throw;
      }
      saveWanted = entryChanged;
    } else if (db && IsMediaFileType(choice.FileType)) {
      std::unique_ptr<ThxShowResource> resource;
      db->BeginTransactionImmediate();
      try {
        resource = ThxPresentationsLoader::MediaDBToResource(&files, *db, choice.ID);
        db->Commit();
      } catch (...) {
        db->Rollback();
        throw;
      }
      if (resource) {
        loaded.reset(ThxPresentationsLoader::CreateThemeFromResource(nullptr, resource.release(), Kind));
        if (loaded) {
          loaded->SetUID(CreateUID());
          db->BeginTransactionImmediate();
          int64_t fileItemID = 0;
          try {
            ThxPresentationsLoader::PresentationToDB(&files, *db, loaded.get(), 0, 0, false, false);
            fileItemID = ThxFileBuilder6::UpdatePresentationInfo(&files, *db, loaded.get(), {}, 0, false);
            db->Commit();
          } catch (...) {
            db->Rollback();
            throw;
          }
          // The media choice is replaced by the theme made from it: {7, ptVideo} might become {31,
          // ptTheme}. The next resolve then takes the library branch above and makes no second
          // theme.
          choice = {fileItemID, ptTheme};
          WriteLibraryChoice(GlobalTheme, section, choice);
          entryChanged = true;
          saveWanted = true;
          resolved = loaded.get();
        }
      }
    }
  }
  if (saveWanted) SaveGlobalThemes();

  // Reached with nothing chosen, or with a choice that gave no theme, for example because the
  // database did not open. A blank theme already in the slot stays; otherwise the built-in one is
  // used.
  if (choice.ID == 0 || !resolved) {
    ThxPresentation* current = Slot.Get();
    resolved = current && current->IsBlankTheme() ? current : Kind;
  }
  bool changed = false;
  if (resolved != Slot.Get()) {
    if (loaded && resolved == loaded.get())
      Slot.Take(std::move(loaded));
    else
      Slot.Borrow(resolved);
    resolved->ThemeContextChanged();
    changed = true;
  }
  // A cleared choice is saved if that has not happened yet, then resolved once more from the empty
  // entry. That inner call passes ptNone and 0 and finds ID 0, so it changes no entry and the
  // recursion stops after one level.
  if (entryChanged && choice.ID == 0 && choice.FileType == ptNone) {
    if (!saveWanted) SaveGlobalThemes();
    changed = ResolveDefaultTheme(Output, GlobalTheme, UpdateConnections, Reload, ptNone, 0, Kind, Slot) || changed;
  }
  return changed;
}

// ---- Setting a default --------------------------------------------------------------

ThxDefaultThemeSlot& TFormZevarinthalMain::DefaultSlot(bool Alt, ThxPresentationType KindType) {
  switch (KindType) {
    case ptSongTheme:
      return Alt ? FAltSongTheme : FLiveSongTheme;
    case ptScriptureTheme:
      return Alt ? FAltScriptureTheme : FLiveScriptureTheme;
    default:
      return Alt ? FAltPresentationTheme : FLivePresentationTheme;
  }
}

ThxPresentation* TFormZevarinthalMain::BuiltInThemeOf(ThxPresentationType KindType) const {
  switch (KindType) {
    case ptSongTheme:
      return BuiltInSongTheme();
    case ptScriptureTheme:
      return BuiltInScriptureTheme();
    default:
      return BuiltInPresentationTheme();
  }
}

void TFormZevarinthalMain::PublishBuiltInThemes(bool Publish) {
  if (!Publish) {
    RegisterDefaultThemeLookup(nullptr);
    return;
  }
  // The lookup captures this window, so PublishBuiltInThemes(false) has to run before the window
  // goes.
  RegisterDefaultThemeLookup([this](ThxPresentationType ThemeType) { return BuiltInThemeOf(ThemeType); });
}

// Returns whether the slot's theme changed, so false can also follow a choice that was stored but
// resolved to the theme already in the slot.
bool TFormZevarinthalMain::SetDefaultChoice(bool Alt, ThxPresentationType KindType, ThxPresentationType FileType,
                                            int64_t ID) {
  TForm_LiveOutput* output = Alt ? FormAltOutput() : FormLiveOutput();
  ThxPresentation* globalTheme = Alt ? AltGlobalTheme() : LiveGlobalTheme();
  ThxPresentation* kind = BuiltInThemeOf(KindType);
  if (!ResolveDefaultTheme(output, globalTheme, true, false, FileType, ID, kind, DefaultSlot(Alt, KindType)))
    return false;
  if (!Alt) {
    UpdateSelectorGlobals();
    if (kind == BuiltInPresentationTheme()) UpdateKindPreview(kind);
  }
  return true;
}

void TFormZevarinthalMain::Action_ResourceThemeSetAsSongTheme(int64_t ThemeRowID) {
  SetDefaultChoice(false, ptSongTheme, ptTheme, ThemeRowID);
}

void TFormZevarinthalMain::Action_ResourceThemeSetAsScriptureTheme(int64_t ThemeRowID) {
  SetDefaultChoice(false, ptScriptureTheme, ptTheme, ThemeRowID);
}

void TFormZevarinthalMain::Action_ResourceThemeSetAsPresentationTheme(int64_t ThemeRowID) {
  SetDefaultChoice(false, ptPresentationTheme, ptTheme, ThemeRowID);
}

void TFormZevarinthalMain::Action_ResourceThemeSetAsAltSongTheme(int64_t ThemeRowID) {
  SetDefaultChoice(true, ptSongTheme, ptTheme, ThemeRowID);
}

void TFormZevarinthalMain::Action_ResourceThemeSetAsAltScriptureTheme(int64_t ThemeRowID) {
  SetDefaultChoice(true, ptScriptureTheme, ptTheme, ThemeRowID);
}

void TFormZevarinthalMain::Action_ResourceThemeSetAsAltPresentationTheme(int64_t ThemeRowID) {
  SetDefaultChoice(true, ptPresentationTheme, ptTheme, ThemeRowID);
}

// Passes ptNone and 0 so that the stored choice is read, not replaced. Slot and Kind must belong
// together, because the settings section comes from Kind alone.
bool TFormZevarinthalMain::ReResolveSlot(bool Alt, ThxDefaultThemeSlot& Slot, ThxPresentation* Kind, bool Reload,
                                         bool UpdateConnections) {
  TForm_LiveOutput* output = Alt ? FormAltOutput() : FormLiveOutput();
  ThxPresentation* globalTheme = Alt ? AltGlobalTheme() : LiveGlobalTheme();
  const bool changed =
      ResolveDefaultTheme(output, globalTheme, UpdateConnections, Reload, ptNone, 0, Kind, Slot);
  if (changed && !Alt) UpdateKindPreview(Kind);
  return changed;
}

void TFormZevarinthalMain::UpdateKindPreview(ThxPresentation* Kind) {
  // The preview of the kind's list shows its items with the new default.
  if (!Kind) return;
  FLastPrevHash.clear();
  // Compared by address: only the three built-in theme objects count, and another theme of the
  // same type refreshes nothing.
  if (Kind == BuiltInSongTheme())
    SongPreviewChanged();
  else if (Kind == BuiltInScriptureTheme())
    ScripturePreviewChanged();
  else if (Kind == BuiltInPresentationTheme())
    PresentationPreviewChanged();
}

// ---- Logo background ------------------------------------------------------------

void TFormZevarinthalMain::SetLogoBackground(ThxPresentationType FileType, int64_t ID) {
  ThxPresentation* globalTheme = LiveGlobalTheme();
  if (!globalTheme) return;
  // Both the ID and the type must match for the choice to be cleared: item 5 as ptVideo and item 5
  // as ptImage are different choices.
  const ThxLibraryChoice stored = ReadLibraryChoice(globalTheme, kLogoChoiceSection);
  // The item that already is the logo background clears it.
  const ThxLibraryChoice choice =
      stored.ID == ID && stored.FileType == FileType ? ThxLibraryChoice{} : ThxLibraryChoice{ID, FileType};
  WriteLibraryChoice(globalTheme, kLogoChoiceSection, choice);
  SaveGlobalThemes();
  UpdateLogoPresentations();
}

void TFormZevarinthalMain::Action_ResourceMediaSetAsLogoBK(ThxPresentationType MediaFileType, int64_t MediaRowID) {
  if (!IsMediaFileType(MediaFileType) || MediaRowID == 0) return;
  SetLogoBackground(MediaFileType, MediaRowID);
}

void TFormZevarinthalMain::Action_ResourcePresentationSetAsLogoBK(int64_t PresentationRowID) {
  if (PresentationRowID == 0) return;
  SetLogoBackground(ptPresentation, PresentationRowID);
}

}  // namespace zv
