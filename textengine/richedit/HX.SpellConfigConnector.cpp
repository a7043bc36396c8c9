/*
 * Holds the spelling settings as a working copy that the options dialog edits, so leaving without
 * Save drops the edits to the public lists and options. The constructor fills the lists from the
 * engine, the dialog changes them, and Save hands them back in a fixed order before the engine
 * stores its configuration. Custom dictionary names pass through one check that turns a bare file
 * name into a path in the user folder, and opening, deleting and creating rely on it. Deleting,
 * creating and opening custom dictionaries work on the disk or the engine at once and do not wait
 * for Save.
 */
#include "HX.SpellConfigConnector.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "HX.SysUtils.h"

namespace zv {

namespace fs = std::filesystem;

// Copies the engine's state in the form Save expects: the language goes in first because Save
// takes the front of MainDictionaries as the language, and a name already in the list is not added
// twice.
TaeSpellConfigConnector::TaeSpellConfigConnector(TaeSpellEngine& Engine) : FEngine(Engine) {
  if (!Engine.Language.empty()) MainDictionaries.push_back(Engine.Language);
  for (const auto& name : Engine.AdditionalDictionaries())
    if (std::find(MainDictionaries.begin(), MainDictionaries.end(), name) == MainDictionaries.end())
      MainDictionaries.push_back(name);
  // A file of the user folder by its name; any other is kept aside.
  auto userName = [this](const std::string& File) {
    // The parent folders are compared by file identity, so another spelling of the same folder
    // still counts as the user folder. If the comparison fails, for example because a folder is
    // missing, the result is an empty name and the file is treated as lying elsewhere.
    const fs::path path(File);
    const std::u16string name = Utf8ToUtf16(path.filename().string());
    std::error_code ec;
    return !CustomDictionaryPath(name).empty() && fs::equivalent(path.parent_path(), UserFolder(), ec)
               ? name
               : std::u16string();
  };
  // The active dictionary is listed by its bare name even when it lies outside the user folder.
  // FEngineActive keeps that name with its real path, so that OpenCustomDictionary and Save reach
  // the same file again instead of one of that name in the user folder.
  if (TaeCustomDictionary* custom = Engine.CustomDictionary()) {
    ActiveCustomDictionary = Utf8ToUtf16(fs::path(custom->FileName()).filename().string());
    CustomDictionaries.push_back(ActiveCustomDictionary);
    FEngineActive = {ActiveCustomDictionary, custom->FileName()};
  }
  for (const auto& custom : Engine.AdditionalCustomDictionaries()) {
    const std::u16string name = userName(custom->FileName());
    // These paths stay out of the dialog's lists, and Save appends them again unchanged. Dropping
    // them here would remove them from the engine at the next Save.
    if (name.empty()) FForeignCustom.push_back(custom->FileName());
    else if (std::find(CustomDictionaries.begin(), CustomDictionaries.end(), name) == CustomDictionaries.end())
      CustomDictionaries.push_back(name);
  }
  AddedDictionaryFolders = Engine.AddedDictionaryFolders;
  Options = Engine.Options;
}

// The extension test respects case and needs at least one character before it, so "notes.adu"
// gives a path while ".adu", "notes.txt" and "../notes.adu" give an empty string. Callers use the
// empty string as the refusal, which also covers an engine without a configuration file.
std::string TaeSpellConfigConnector::CustomDictionaryPath(const std::u16string& FileName) const {
  const std::u16string ext = u".adu";
  if (UserFolder().empty() || FileName.size() <= ext.size() ||
      FileName.compare(FileName.size() - ext.size(), ext.size(), ext) != 0 ||
      !ValidCustomDictionaryName(FileName.substr(0, FileName.size() - ext.size())))
    return std::string();
  return (fs::path(UserFolder()) / Utf16ToUtf8(FileName)).string();
}

// Looks in three steps: the engine's active dictionary by its remembered path, then an engine
// object for the file in the user folder, then a new object of its own. The first step must come
// before CustomDictionaryPath, which would point to the user folder even for an active file that
// lies elsewhere.
std::shared_ptr<TaeCustomDictionary> TaeSpellConfigConnector::OpenCustomDictionary(const std::u16string& FileName) {
  if (!FileName.empty() && FileName == FEngineActive.first)
    if (auto own = FEngine.FindCustomDictionary(FEngineActive.second)) return own;
  const std::string path = CustomDictionaryPath(FileName);
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) return nullptr;
  if (auto own = FEngine.FindCustomDictionary(path)) return own;
  return std::make_shared<TaeCustomDictionary>(path);
}

// The name stays in CustomDictionaries and ActiveCustomDictionary, which belong to the dialog;
// unless the caller takes it out of them, Save passes its path to the engine again.
bool TaeSpellConfigConnector::DeleteCustomDictionary(const std::u16string& FileName) {
  const std::string path = CustomDictionaryPath(FileName);
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) return false;
  // Looked up before the file goes, and held by a shared pointer so that the comparisons below
  // still have a live object. The engine is changed only after the removal succeeded, so a failed
  // delete leaves it as it was.
  const std::shared_ptr<TaeCustomDictionary> own = FEngine.FindCustomDictionary(path);
  if (!fs::remove(path, ec)) return false;
  if (own && own.get() == FEngine.CustomDictionary()) {
    FEngine.SetCustomDictionary(std::string());
  } else if (own) {
    // The engine takes the further dictionaries as one whole list, so the list is rebuilt without
    // the deleted one.
    std::vector<std::string> rest;
    for (const auto& c : FEngine.AdditionalCustomDictionaries())
      if (c != own) rest.push_back(c->FileName());
    FEngine.SetAdditionalCustomDictionaries(rest);
  }
  return true;
}

bool TaeSpellConfigConnector::AddDictionaryFolder(const std::string& Folder) {
  std::error_code ec;
  if (Folder.empty() || !fs::is_directory(Folder, ec)) return false;
  // Both the engine's folders and those added since the connector was made are compared, by
  // identity rather than by text, so the same folder reached through a link is refused too.
  std::vector<std::string> known = FEngine.SearchFolders();
  known.insert(known.end(), AddedDictionaryFolders.begin(), AddedDictionaryFolders.end());
  for (const std::string& k : known)
    if (fs::equivalent(k, Folder, ec)) return false;
  // Stored absolute and normalized, so that the entry does not depend on the current directory:
  // "/srv/dicts/../hun" is kept as "/srv/hun".
  AddedDictionaryFolders.push_back(fs::absolute(Folder, ec).lexically_normal().string());
  return true;
}

// Empty when the engine has no configuration file name; the methods that need the folder treat
// that as having no user folder.
std::string TaeSpellConfigConnector::UserFolder() const {
  if (FEngine.ConfigFileName.empty()) return std::string();
  return fs::path(FEngine.ConfigFileName).parent_path().string();
}

// The set sorts the names and merges a dictionary found in several folders. Folders added but not
// yet saved are searched as well, so their dictionaries can be chosen at once. A folder that
// cannot be read is skipped, because the error code ends its loop without an exception.
std::vector<std::u16string> TaeSpellConfigConnector::AvailableMainDictionaries() const {
  std::set<std::u16string> names;
  std::vector<std::string> folders = FEngine.SearchFolders();
  folders.insert(folders.end(), AddedDictionaryFolders.begin(), AddedDictionaryFolders.end());
  for (const std::string& folder : folders) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& p = it->path();
      // An affix file counts only with its word list beside it: "en_US.aff" and "en_US.dic"
      // together give the name "en_US".
      if (p.extension() != ".aff") continue;
      fs::path dic = p;
      dic.replace_extension(".dic");
      if (fs::is_regular_file(dic, ec)) names.insert(Utf8ToUtf16(p.stem().string()));
    }
  }
  return {names.begin(), names.end()};
}

std::vector<std::u16string> TaeSpellConfigConnector::AvailableCustomDictionaries() const {
  std::set<std::u16string> names;
  const std::string folder = UserFolder();
  std::error_code ec;
  if (!folder.empty())
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".adu") names.insert(Utf8ToUtf16(it->path().filename().string()));
  return {names.begin(), names.end()};
}

// One letter from a to z is enough to keep the name as it is: "CUSTOM.ADU" is shown as
// "custom.adu", but "Custom.ADU" is unchanged. The result is for display; the file is still
// addressed by its original name.
std::u16string TaeSpellConfigConnector::CustomDisplayName(const std::u16string& FileName) {
  bool anyLower = false;
  for (char16_t c : FileName) anyLower = anyLower || (c >= u'a' && c <= u'z');
  if (anyLower) return FileName;
  std::u16string lower = FileName;
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower;
}

bool TaeSpellConfigConnector::ValidCustomDictionaryName(const std::u16string& Name) {
  if (Name.empty() || Name == u"." || Name.find(u"..") != std::u16string::npos) return false;
  // A path, a byte the file system refuses, or what would break the
  // configuration's lines and ";" lists.
  return std::none_of(Name.begin(), Name.end(),
                      [](char16_t c) { return c < 32 || c == 127 || c == u'/' || c == u'\\' || c == u';'; });
}

bool TaeSpellConfigConnector::NewCustomDictionary(const std::u16string& Name, std::u16string& FileName,
                                                  bool& Existed) {
  Existed = false;
  // Typed with its extension or with spaces around, it is the same name.
  std::u16string name = Name;
  while (!name.empty() && name.back() == u' ') name.pop_back();
  // A name of blanks alone is already empty after the loop above, so the size branch erases
  // nothing and the check below refuses it.
  name.erase(0, name.find_first_not_of(u' ') == std::u16string::npos ? name.size() : name.find_first_not_of(u' '));
  // The length test leaves a bare ".adu" alone, since stripping it would leave no name. Typed as "
  // notes.adu ", the name becomes "notes" here and "notes.adu" in FileName.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, u".adu") == 0) name.resize(name.size() - 4);
  if (!ValidCustomDictionaryName(name) || UserFolder().empty()) return false;
  FileName = name + u".adu";
  const fs::path path = CustomDictionaryPath(FileName);
  if (path.empty()) return false;
  std::error_code ec;
  // An existing file is reported through Existed and left untouched, because opening it for
  // writing below would empty it. A new dictionary starts as a file without content.
  Existed = fs::exists(path, ec);
  if (!Existed) {
    fs::create_directories(UserFolder(), ec);
    std::ofstream made(path, std::ios::binary);
    if (!made) return false;
  }
  return true;
}

void TaeSpellConfigConnector::Save() {
  // Only the bits the dialog offers are replaced; the engine's other bits survive. If the offered
  // bits were 0x0F, a dialog value of 0x05 over an engine value of 0x32 would give 0x35.
  FEngine.Options = (Options & kSpellOptionsOffered) | (FEngine.Options & ~kSpellOptionsOffered);
  // Set before the dictionaries are opened, so that a language found in a newly added folder can
  // be opened in the same Save.
  FEngine.AddedDictionaryFolders = AddedDictionaryFolders;
  const std::u16string language = MainDictionaries.empty() ? std::u16string() : MainDictionaries.front();
  if (language != FEngine.Language || !FEngine.HasDictionary()) FEngine.OpenDictionary(language);
  // The choice is kept even when its files are missing now.
  FEngine.Language = language;
  FEngine.SetAdditionalDictionaries(
      MainDictionaries.empty() ? std::vector<std::u16string>()
                               : std::vector<std::u16string>(MainDictionaries.begin() + 1, MainDictionaries.end()));
  // The engine's own active dictionary keeps its place, wherever it is.
  auto pathOf = [this](const std::u16string& Name) {
    return Name == FEngineActive.first ? FEngineActive.second : CustomDictionaryPath(Name);
  };
  FEngine.SetCustomDictionary(ActiveCustomDictionary.empty() ? std::string() : pathOf(ActiveCustomDictionary));
  std::vector<std::string> others;
  // A name whose path is refused is left out, and the active dictionary is skipped because it was
  // set just above.
  for (const auto& name : CustomDictionaries)
    if (name != ActiveCustomDictionary && !pathOf(name).empty()) others.push_back(pathOf(name));
  others.insert(others.end(), FForeignCustom.begin(), FForeignCustom.end());
  FEngine.SetAdditionalCustomDictionaries(others);
  FEngine.SaveConfig();
}

std::u16string TaeSpellConfigConnector::String(const char* Key) {
  static const std::map<std::string, std::u16string> strings = {
      {"lsSpellingOptions", u"Spelling Options"},
      {"lsConfigSpellingOptions", u"Spelling"},
      {"lsConfigLanguageOptions", u"Language"},
      {"lsConfigCustomDictionaryOptions", u"Custom Dictionary"},
      {"lsDlgHelp", u"Help"},
      {"lsDlgCancel", u"Cancel"},
      {"lsDlgOK", u"OK"},
      {"lsDlgEdit", u"Edit..."},
      {"lsDlgBrowseForMainButton", u"Locate Dictionaries..."},
      {"lsDlgAdd", u"Add"},
      {"lsDlgDelete", u"Delete"},
      {"lsConfigGeneralOptions", u"General options"},
      {"lsConfigIgnoreOptions", u"Ignore"},
      {"lsConfigLanguageSettings", u"Language settings"},
      {"lsConfigChooseLanguage", u"Choose the language:"},
      {"lsConfigAdditionalDictionaries", u"Additional dictionaries"},
      {"lsConfigChooseAdditional", u"Choose additional dictionaries:"},
      {"lsEditCustomDictionaryLabel", u"Custom dictionary"},
      {"lsConfigChooseCustomDictionary", u"Add new words to:"},
      {"lsConfigNewCustomDictionary", u"New..."},
      {"lsConfigModifyCustomDictionaryLabel", u"Modify the custom dictionary:"},
      {"lsDlgAddedWords", u"Added Words"},
      {"lsDlgAddedWordsExplanation", u"These words are always accepted."},
      {"lsDlgIgnoreThisWord", u"Accept this word:"},
      {"lsDlgAutoCorrectPairs", u"Auto-Correct"},
      {"lsDlgAutoCorrectPairsExplanation", u"These words are corrected as you type."},
      {"lsDlgReplace", u"Replace:"},
      {"lsDlgWith", u"With:"},
      {"lsDlgExcludedWords", u"Excluded Words"},
      {"lsDlgExcludedWordsExplanation", u"These words are always treated as misspelled."},
      {"lsDlgExcludeThisWord", u"Exclude this word:"},
      {"lsConfigIgnoreUppercase", u"Words in UPPERCASE"},
      {"lsConfigIgnoreNumbers", u"Words containing numbers"},
      {"lsConfigIgnoreHTML", u"HTML tags"},
      {"lsConfigIgnoreInternet", u"Internet and e-mail addresses"},
      {"lsConfigIgnoreAbbreviations", u"Abbreviations"},
      {"lsConfigIgnoreQuoted", u"Quoted lines"},
      {"lsConfigSpellingErrorsEdit", u"Sample: this sentance has a mistake."},
      {"lsConfigLanguageDictionary", u"Language dictionary"},
      {"lsConfigCustomDictionary", u"Custom dictionary"},
      {"lsConfigMSWordCustomDictionary", u"Word custom dictionary"},
      {"lsConfigBadCustomDictionaryName", u"This name cannot be used for a custom dictionary."},
      {"lsDlgNewCustomDictionaryTitle", u"New Custom Dictionary"},
      {"lsDlgNewCustomDictionaryPrompt", u"Name of the new custom dictionary:"},
  };
  // An unknown key comes back as its own text, so a missing entry shows up in the dialog as the
  // key instead of a blank.
  auto it = strings.find(Key);
  return it == strings.end() ? Utf8ToUtf16(Key) : it->second;
}

std::u16string TaeSpellConfigConnector::OptionText(TaeSpellOption Option) {
  switch (Option) {
    case soLiveSpelling: return u"Check spelling as you type";
    case soLiveCorrect: return u"Correct errors as you type";
    case soRepeated: return u"Report doubled words";
    case soDUalCaps: return u"Correct DOuble CApitals";
    default: return u"";
  }
}

}  // namespace zv
