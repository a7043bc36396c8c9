// The two converters of a profile's data: TzvConvertMain for the library
// data folder (the fourteen library files) and TzvConvertProfile for the
// profile's options data folder (the five output settings files, alerts and
// service intervals). Both take their folders from the profile and run
// through the framework of TzvConvertBase.
//
// The library's in-place upgrade steps run by data version after the copy
// into fresh databases; a failing step fails the whole upgrade before the
// live folder is touched. The demo-content fixes of very old songs come
// from a higher layer through the registration below; with nothing
// registered that step fails with a message naming it.
//
// The import of the older generation reads its Paradox tables (songs, song
// history, backgrounds; found in its data folder whatever their letter
// case) into the fresh databases of the temporary folder: every background
// becomes a song theme and a scripture theme, every old song a song (with a
// layout of its own when it had its own background or text settings), and
// the history follows the songs it names. A song's ids come from its
// number or from a digest of its texts, so importing the same data twice
// gives the same ids. A theme that fails leaves no rows behind; a missing
// table fails the whole import, and the temporary folder goes with it. The
// content packages the imported items came from are recorded through the
// same demo-content helper. The import reads song words, so the song
// reader's template-style and section-label tests must be registered
// (ZV.AdvEditRTFSong.h), as must the default-theme lookup and the token rows
// the presentation writer uses.
//
// Creating the settings files of an older generation's import needs the
// default themes and the options window's copy of the old options, which
// live in higher layers: they register TzvOldOptionsImportMethod; an import
// with nothing registered raises EzvServiceMissing naming what to register.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "HX.Colors.h"
#include "ZV.PresentationsFileConvert.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class TzvFileMgr;
class TzvProfile;
class ThxDataSet;
class ThxBaseDataSet;
class ThxSQLDB;
class ThxPresentation;
class ThxSlideElement;
class ThxDataSetParadox;

// The demo-content helper's part in upgrading songs older than 6.2.2.0.
class IzvDemoContentFixes {
 public:
  virtual ~IzvDemoContentFixes() = default;
  // Mends an old demo song in place (its song and words rows) and adds the
  // numbers of the content packages it belongs to; true when it changed.
  virtual bool FixOldSongs(ThxDataSet& Song, ThxDataSet& Words, std::vector<int64_t>& Packages) = 0;
  // Records content package Number as installed in DataPath at When.
  virtual void SetInstalled(const std::string& DataPath, int64_t Number, double When) = 0;
};
void RegisterDemoContentFixes(std::shared_ptr<IzvDemoContentFixes> Fixes);

// Writes the settings file of profile index 0-4 as FileName: the default
// theme of that output, with the older generation's options of the profile
// copied into it. True on success.
using TzvOldOptionsImportMethod =
    std::function<bool(TzvFileMgr* FileMgr, TzvProfile& Profile, int Index, const std::string& FileName)>;
void RegisterOldOptionsImport(TzvOldOptionsImportMethod Method);

// The text settings the older generation kept with a song, a background or
// a schedule item. Its tri-state flags hold 0 (off), 1 (on) or 2 (the
// default); its alignments 3 for the default. A setting left at its default
// is not written.
struct TzvLegacyTextSettings {
  bool FontNameSet = false;
  std::u16string FontName;
  bool FontColorSet = false;
  TColor FontColor = 0;
  uint8_t Shadow = 2;
  bool ShadowColorSet = false;
  TColor ShadowColor = 0;
  uint8_t Outline = 2;
  bool OutlineColorSet = false;
  TColor OutlineColor = 0;
  uint8_t Bold = 2;
  uint8_t Italic = 2;
  uint8_t TextAlignment = 3;
  uint8_t VertAlignment = 3;
};
// Writes the settings into the song text styles of Content (101 with the
// alignments, then 102), or with Scripture into the scripture styles (201
// with the alignments, then 202 and 203). The vertical alignment goes into
// "Text_Layout".
void ApplyLegacyTextSettings(ThxSlideElement& Content, const TzvLegacyTextSettings& Settings, bool Scripture);
// The older generation's gradient on Background: variants 1 and 3 run from
// the second colour to the first, variants 2 and above are mirrored, and the
// shading gives the angle (0: 270, 2: 315, 3: 45, any other: 0).
void SetLegacyGradient(ThxSlideElement* Background, int Variant, int Shading, TColor Color1, TColor Color2);

class TzvConvertMain : public TzvConvertBase {
 public:
  TzvConvertMain(TzvFileMgr* FileMgr, TzvProfile* Profile);
  ~TzvConvertMain() override;

  // Puts the background and text settings of the current record of an
  // older-generation table onto Presentation: for ptSong onto its copy of
  // the default song theme, for ptSongTheme and ptScriptureTheme onto the
  // theme itself; any other kind changes nothing. A picture or video whose
  // file cannot be found (nor, for a picture, be taken from the record)
  // stops the conversion with EAbort; what was changed before stays.
  void ConvertBackground(ThxPresentation* Presentation, ThxBaseDataSet& Table, ThxPresentationType Kind);
  // The built-in themes every imported song and theme starts from.
  ThxPresentation* DefaultSongTheme();
  ThxPresentation* DefaultScriptureTheme();

 protected:
  std::string GetItems(int Index) const override;
  int GetItemCount() const override;
  bool HasOldData() const override;
  bool CreateNewDB(int Index, const std::string& FileName, TzvDatabaseConvertType ConvertType) override;
  bool UpdateData() override;
  bool ConvertData() override;

 private:
  // The given library files of DataPath with journal and synchronous
  // writes off, as every conversion step writes into a throw-away copy.
  // Where a step rolls back part of its work and goes on (Undoable), the
  // journal is kept in memory instead: without one SQLite cannot roll back.
  static std::unique_ptr<ThxSQLDB> OpenFastDB(const std::string& DataPath, std::initializer_list<int> FileTypes,
                                              bool Undoable = false);
  // Each step answers false on failure, its reason in FErrorResult.
  bool UpdateSongSlideUIDs(uint64_t DataVersion);
  bool PurgeOrphanPresentations();
  bool RebuildSearchKeys();
  bool RequestMediaInfo();
  // Counts every changed row of DB into the progress.
  void CountRowsAsProgress(ThxSQLDB& DB);

  // The import's steps, in their order.
  void ImportOldData();
  std::unique_ptr<ThxDataSetParadox> OpenOldTable(const std::string& FileName) const;
  void ImportThemes(ThxDataSetParadox& Backgrounds, std::vector<int64_t>& Packages);
  void ImportSongsAndHistory(ThxDataSetParadox& Songs, ThxDataSetParadox& History, std::vector<int64_t>& Packages);
  // Where pictures taken out of the old records are saved, made on first use.
  std::string MediaWorkFolder();
  std::string ExpandOldPath(const std::u16string& Path) const;
  void SetPictureBackground(ThxSlideElement* Background, ThxBaseDataSet& Table);
  void SetVideoBackground(ThxSlideElement* Background, ThxBaseDataSet& Table);

  std::string FMediaWorkFolder;
  std::unique_ptr<ThxPresentation> FSongTheme;
  std::unique_ptr<ThxPresentation> FScriptureTheme;
};

class TzvConvertProfile : public TzvConvertBase {
 public:
  TzvConvertProfile(TzvFileMgr* FileMgr, TzvProfile* Profile);
  // The kind determined before the older-data adjustment.
  TzvDatabaseConvertType PureConvertType() const { return FPureConvertType; }

 protected:
  std::string GetItems(int Index) const override;
  int GetItemCount() const override;
  bool HasOldData() const override;
  TzvDatabaseConvertType DetermineConvertType() override;
  bool CreateNewDB(int Index, const std::string& FileName, TzvDatabaseConvertType ConvertType) override;
  bool UpdateData() override;
  bool ConvertDatabases(TzvDatabaseConvertType ConvertType) override;

 private:
  std::string OptionsPath() const;
  TzvDatabaseConvertType FPureConvertType = ctNone;
};

}  // namespace zv
