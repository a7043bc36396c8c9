// The dialogs of each library: their rules, titles, the scripture
// translations and media types restrictions, and the show functions.
#include <QWidget>
#include <algorithm>

#include "HX.Bibles.h"
#include "HX.SQLiteDB.h"
#include "HX.SearchUtils.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "ZV.BoundSQL.h"
#include "ZV.CollectionRules.h"
#include "ZV.MediaFileFilter.h"
#include "ZVform.BaseCollections.VCL.h"

namespace zv {
namespace {

// The window title gets the prefix and the label doesn't: "Edit Song Collection" above, "Song
// Collection" inside.
void SetTitles(TForm_BaseCollections& Form, const std::u16string& Title) {
  Form.Widget()->setWindowTitle(QString::fromStdU16String(u"Edit " + Title));
  Form.Label_Title->SetCaption(Title);
}

struct TMediaTypeName {
  int32_t Type;
  const char16_t* Name;
};
// Type is used both as the menu tag and as the number stored in the condition, so renumbering an
// entry would change what saved collections mean. The order here is the order in the menu and the
// caption.
constexpr TMediaTypeName kMediaTypes[] = {
    {1, u"Videos"}, {2, u"Images"}, {3, u"Feeds"}, {4, u"DVD"}, {5, u"Audio"}};
// Both tags lie outside the type numbers 1 to 5, so a tag alone tells which kind of entry was
// clicked.
constexpr int32_t kAllTag = 255;
constexpr int32_t kSeparatorTag = -99;

// The type numbers of a stored list; none for an empty or malformed one.
std::vector<int64_t> MediaTypeNumbers(const std::u16string& Types) {
  if (Trim(Types).empty()) return {};
  try {
    return ParseMediaTypeList(Types);
  } catch (const EInvalidMediaTypeList&) {
    return {};
  }
}

// Ignores case; used for condition field names and translation abbreviations.
bool SameText(const std::u16string& A, const std::u16string& B) { return FoldCase(A) == FoldCase(B); }

}  // namespace

// Builds the form in which a translation is kept in memory and stored: field 0 is the
// abbreviation, field 1 the name, field 2 the number. TranslationMenu and
// TranslationLineAbbreviation read the fields by these positions.
std::u16string TranslationLine(const std::u16string& Abbreviation, const std::u16string& Name, int Index) {
  return DoubleQuoteEscaped(Abbreviation) + u"," + DoubleQuoteEscaped(Name) + u"," +
         Utf8ToUtf16(std::to_string(Index));
}

std::u16string TranslationLineAbbreviation(const std::u16string& Line) {
  return GetDelimitedField(Line, 0, u',');
}

// ---------------------------------------------------------------------------

TForm_SongCollection::TForm_SongCollection(ThxComponent* AOwner, ThxLibraryResourceType ResourceType,
                                           int64_t CollectionID, const std::string& DataPath)
    : TForm_BaseCollections(AOwner, ResourceType, CollectionID, DataPath,
                            std::make_unique<ThxSongCollectionRules>()) {
  SetName(u"Form_SongCollection");
  SetTitles(*this, u"Song Collection");
}

TForm_PresentationCollection::TForm_PresentationCollection(ThxComponent* AOwner,
                                                           ThxLibraryResourceType ResourceType,
                                                           int64_t CollectionID, const std::string& DataPath)
    : TForm_BaseCollections(AOwner, ResourceType, CollectionID, DataPath,
                            std::make_unique<ThxPresentationCollectionRules>()) {
  SetName(u"Form_PresentationCollection");
  // CreateCollectionDialog sends only presentations and themes here, so whatever isn't
  // lrtPresentations is titled as a theme.
  SetTitles(*this, ResourceType == lrtPresentations ? u"Presentation Collection" : u"Theme Collection");
}

// ---------------------------------------------------------------------------
// Media

TForm_MediaCollection::TForm_MediaCollection(ThxComponent* AOwner, ThxLibraryResourceType ResourceType,
                                             int64_t CollectionID, const std::string& DataPath)
    : TForm_BaseCollections(AOwner, ResourceType, CollectionID, DataPath,
                            std::make_unique<ThxMediaCollectionRules>()) {
  SetName(u"Form_MediaCollection");
  SetTitles(*this, u"Media Collection");
  DropDown_MediaTypes = MakeDropDown(u"MediaTypes", u"In these media types", Label_MediaTypes);
  // The menu is built afresh on each click, so its check marks follow FMediaTypes as it is then.
  DropDown_MediaTypes->OnClick = [this](ThxComponent*) {
    PopupDropDown(DropDown_MediaTypes, MediaTypeMenu(), [this](int32_t Tag) { MediaTypeClick(Tag); });
  };
  UpdateDropDown();
}

// FMediaTypes is the only record of the choice, and blank means all types. The "All" entry must
// stay first, because MediaTypeClick reaches it as items[0].
std::vector<ThxCollectionMenuItem> TForm_MediaCollection::MediaTypeMenu() const {
  const std::vector<int64_t> chosen = MediaTypeNumbers(FMediaTypes);
  std::vector<ThxCollectionMenuItem> items{{u"All Media Types", kAllTag, Trim(FMediaTypes).empty()},
                                           {u"-", kSeparatorTag, false}};
  for (const TMediaTypeName& type : kMediaTypes)
    items.push_back(
        {type.Name, type.Type, std::find(chosen.begin(), chosen.end(), type.Type) != chosen.end()});
  return items;
}

// Applies the click to a fresh copy of the menu, then rebuilds FMediaTypes from the check marks.
// From "All", clicking Images (2) checks it, clears "All" and leaves the list {2}. Clicking Images
// again leaves nothing checked, which becomes blank. Clicking "All" while types are checked also
// gives blank, whatever else is still marked.
void TForm_MediaCollection::MediaTypeClick(int32_t Tag) {
  if (Tag == kSeparatorTag) return;
  std::vector<ThxCollectionMenuItem> items = MediaTypeMenu();
  for (ThxCollectionMenuItem& item : items)
    if (item.Tag == Tag) item.Checked = !item.Checked;
  // Choosing a single type ends "All"; without this the test below would still see it checked and
  // drop the type.
  if (Tag != kAllTag) items[0].Checked = false;
  std::vector<int> types;
  for (const ThxCollectionMenuItem& item : items)
    if (item.Checked && item.Tag != kAllTag && item.Tag != kSeparatorTag) types.push_back(item.Tag);
  // With nothing left checked the collection shows every type, as "All".
  FMediaTypes = items[0].Checked || types.empty() ? std::u16string() : MediaTypeSQLList(types);
  UpdateDropDown();
}

// Names the checked types in menu order, such as "Videos, Audio".
std::u16string TForm_MediaCollection::MediaTypesText() const {
  std::u16string text;
  for (const ThxCollectionMenuItem& item : MediaTypeMenu())
    if (item.Checked && item.Tag != kAllTag) text += (text.empty() ? u"" : u", ") + item.Caption;
  return text.empty() ? u"All Media Types" : text;
}

void TForm_MediaCollection::UpdateDropDown() { DropDown_MediaTypes->SetCaption(MediaTypesText()); }

// Returns false for the condition this dialog shows in its own drop-down, after taking its value
// over, and true for those it leaves to the caller.
bool TForm_MediaCollection::AcceptCondition(const ThxStoredCondition& Condition) {
  if (!SameText(Condition.Field, u"media_types")) return true;
  FMediaTypes = Condition.Value1;
  UpdateDropDown();
  return false;
}

void TForm_MediaCollection::SaveExtraConditions(ThxSQLDB& DB, int64_t DetailID) {
  // The row is written even when all types are allowed; its empty value reads back as "All". The
  // translation condition differs here: it is left out when empty.
  ExecSQLBound(DB, u"INSERT INTO condition (detail_id, field, value1) VALUES (?, 'media_types', ?)",
               {DetailID, FMediaTypes});
}

// Only the controls are switched; the chosen types stay and are still there when matching is
// enabled again.
void TForm_MediaCollection::MatchEnabledChanged(bool Enabled) {
  Label_MediaTypes->SetEnabled(Enabled);
  DropDown_MediaTypes->SetEnabled(Enabled);
}

// ---------------------------------------------------------------------------
// Scripture

TForm_ScriptureCollection::TForm_ScriptureCollection(ThxComponent* AOwner,
                                                     ThxLibraryResourceType ResourceType,
                                                     int64_t CollectionID, const std::string& DataPath)
    : TForm_BaseCollections(AOwner, ResourceType, CollectionID, DataPath,
                            std::make_unique<ThxScriptureCollectionRules>()) {
  SetName(u"Form_ScriptureCollection");
  SetTitles(*this, u"Scripture Collection");
  DropDown_Translations = MakeDropDown(u"Translations", u"In these translations", Label_Translations);
  DropDown_Translations->OnClick = [this](ThxComponent*) {
    PopupDropDown(DropDown_Translations, TranslationMenu(), [this](int32_t Tag) { TranslationClick(Tag); });
  };
  UpdateDropDown();
}

// Rebuilds FSortedBibles and FMenu together. An entry's tag is its index in FSortedBibles, so
// neither list may be changed without the other.
std::vector<ThxCollectionMenuItem> TForm_ScriptureCollection::TranslationMenu() {
  FSortedBibles.clear();
  // Without a translation list the menu still offers the lines already chosen.
  if (ThxBibleTranslations* list = BibleTranslations())
    for (int i = 0; i < list->Count(); ++i)
      if (ThxBibleTranslationPtr entry = list->Items(i); entry && entry->Visible())
        FSortedBibles.push_back(TranslationLine(entry->AbbrevName, entry->Name, entry->Translation));
  // A chosen translation that is now hidden or gone is added back, so it stays in the menu and
  // survives a click on another entry.
  for (const std::u16string& chosen : FTranslations)
    if (std::find(FSortedBibles.begin(), FSortedBibles.end(), chosen) == FSortedBibles.end())
      FSortedBibles.push_back(chosen);
  // Sorting has to come before the loop below hands out the indexes as tags.
  std::sort(FSortedBibles.begin(), FSortedBibles.end());
  FMenu = {{u"All\tAll Visible Bibles", -1, FTranslations.empty()}, {u"-", kSeparatorTag, false}};
  for (size_t i = 0; i < FSortedBibles.size(); ++i) {
    const std::u16string abbreviation = TranslationLineAbbreviation(FSortedBibles[i]);
    bool checked = false;
    // Compares abbreviations only, so a stored line whose name or number differs from the current
    // list still checks the entry with that abbreviation.
    for (const std::u16string& chosen : FTranslations)
      checked = checked || SameText(TranslationLineAbbreviation(chosen), abbreviation);
    FMenu.push_back(
        {abbreviation + u"\t" + GetDelimitedField(FSortedBibles[i], 1, u','), int32_t(i), checked});
  }
  return FMenu;
}

// Toggles the entry in the menu last built, then collects FTranslations from the check marks. From
// "All", clicking tag 4 checks it, clears "All" and leaves one line, FSortedBibles[4]. Clicking it
// again empties the list, and "All" is checked once more.
void TForm_ScriptureCollection::TranslationClick(int32_t Tag) {
  if (Tag == kSeparatorTag) return;
  // FMenu is empty until the menu is first built and after AcceptCondition; the tag would then
  // match nothing.
  if (FMenu.empty()) TranslationMenu();
  for (ThxCollectionMenuItem& item : FMenu)
    if (item.Tag == Tag) item.Checked = !item.Checked;
  if (Tag != -1) FMenu[0].Checked = false;
  FTranslations.clear();
  // With "All" checked the list stays empty, which stands for every visible translation. Otherwise
  // the test for Tag >= 0 leaves out "All" (-1) and the separator (-99).
  if (!FMenu[0].Checked)
    for (const ThxCollectionMenuItem& item : FMenu)
      if (item.Checked && item.Tag >= 0 && size_t(item.Tag) < FSortedBibles.size())
        FTranslations.push_back(FSortedBibles[size_t(item.Tag)]);
  // Keeps FMenu in step with the empty list, since a later click may work on this same menu.
  if (FTranslations.empty()) FMenu[0].Checked = true;
  UpdateDropDown();
}

std::u16string TForm_ScriptureCollection::TranslationsText() const {
  std::u16string text;
  for (const std::u16string& line : FTranslations)
    text += (text.empty() ? u"" : u", ") + TranslationLineAbbreviation(line);
  return text.empty() ? u"All Visible Bibles" : text;
}

void TForm_ScriptureCollection::UpdateDropDown() { DropDown_Translations->SetCaption(TranslationsText()); }

// Replaces the current choice with the stored lines, one translation each, and returns false
// because the condition is dealt with here.
bool TForm_ScriptureCollection::AcceptCondition(const ThxStoredCondition& Condition) {
  if (!SameText(Condition.Field, u"translation")) return true;
  FTranslations.clear();
  size_t start = 0;
  // Splits at either line-end character. In "A\r\nB" the first piece is "A"; the next search stops
  // at once on the line feed, and that empty piece is skipped; then "B" runs to the end of the
  // text.
  while (start < Condition.Value1.size()) {
    size_t end = Condition.Value1.find_first_of(u"\r\n", start);
    if (end == std::u16string::npos) end = Condition.Value1.size();
    if (end > start) FTranslations.push_back(Condition.Value1.substr(start, end - start));
    start = end + 1;
  }
  // The old menu's check marks belong to the previous choice. Emptying it makes TranslationClick
  // build a new one.
  FMenu.clear();
  UpdateDropDown();
  return false;
}

void TForm_ScriptureCollection::SaveExtraConditions(ThxSQLDB& DB, int64_t DetailID) {
  // No row at all means every visible translation, matching the empty list a new dialog starts
  // with.
  if (FTranslations.empty()) return;
  std::u16string lines;
  // Joined with the line ends that AcceptCondition splits at, with none after the last line.
  for (const std::u16string& line : FTranslations) lines += (lines.empty() ? u"" : u"\r\n") + line;
  ExecSQLBound(DB, u"INSERT INTO condition (detail_id, field, value1) VALUES (?, 'translation', ?)",
               {DetailID, lines});
}

void TForm_ScriptureCollection::MatchEnabledChanged(bool Enabled) {
  Label_Translations->SetEnabled(Enabled);
  DropDown_Translations->SetEnabled(Enabled);
}

// ---------------------------------------------------------------------------
// Show functions

std::unique_ptr<TForm_BaseCollections> CreateCollectionDialog(ThxComponent* Owner,
                                                              const std::string& DataPath,
                                                              ThxLibraryResourceType ResourceType,
                                                              int64_t CollectionID) {
  // A resource type without a collection dialog gives null, which RunDialog turns into mrNone.
  switch (ResourceType) {
    case lrtSongs:
      return std::make_unique<TForm_SongCollection>(Owner, ResourceType, CollectionID, DataPath);
    case lrtScriptures:
      return std::make_unique<TForm_ScriptureCollection>(Owner, ResourceType, CollectionID, DataPath);
    case lrtMedia:
      return std::make_unique<TForm_MediaCollection>(Owner, ResourceType, CollectionID, DataPath);
    case lrtPresentations:
    case lrtThemes:
      return std::make_unique<TForm_PresentationCollection>(Owner, ResourceType, CollectionID, DataPath);
    default:
      return nullptr;
  }
}

namespace {

// Takes the dialog over, so it is destroyed when the modal loop has ended and only the result
// remains.
TModalResult RunDialog(std::unique_ptr<TForm_BaseCollections> Dialog) {
  return Dialog ? Dialog->ShowModal() : mrNone;
}

}  // namespace

TModalResult EditCollection(ThxComponent* Owner, const std::string& DataPath,
                            ThxLibraryResourceType ResourceType, int64_t CollectionID) {
  return RunDialog(CreateCollectionDialog(Owner, DataPath, ResourceType, CollectionID));
}

// This function and the ones below fix the dialog class themselves; ResourceType is only handed on
// to the dialog and doesn't choose it, as it does in EditCollection.
TModalResult EditScriptureCollection(ThxComponent* Owner, const std::string& DataPath,
                                     ThxLibraryResourceType ResourceType, int64_t CollectionID) {
  return RunDialog(std::make_unique<TForm_ScriptureCollection>(Owner, ResourceType, CollectionID, DataPath));
}

TModalResult EditSongCollection(ThxComponent* Owner, const std::string& DataPath,
                                ThxLibraryResourceType ResourceType, int64_t CollectionID) {
  return RunDialog(std::make_unique<TForm_SongCollection>(Owner, ResourceType, CollectionID, DataPath));
}

TModalResult EditMediaCollection(ThxComponent* Owner, const std::string& DataPath,
                                 ThxLibraryResourceType ResourceType, int64_t CollectionID) {
  return RunDialog(std::make_unique<TForm_MediaCollection>(Owner, ResourceType, CollectionID, DataPath));
}

// Serves themes as well: the ResourceType passed in decides which of the two titles the dialog
// shows.
TModalResult EditPresentationCollection(ThxComponent* Owner, const std::string& DataPath,
                                        ThxLibraryResourceType ResourceType, int64_t CollectionID) {
  return RunDialog(
      std::make_unique<TForm_PresentationCollection>(Owner, ResourceType, CollectionID, DataPath));
}

}  // namespace zv
