#include "HX.SpellConfigConnector.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "HX.IniFiles.h"
#include "HX.SysUtils.h"

namespace zv {

namespace fs = std::filesystem;

namespace {
constexpr const char* kSystemHunspellFolder = "/usr/share/hunspell";

std::vector<std::u16string> SplitList(const std::u16string& Text) {
  std::vector<std::u16string> out;
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find(u';', start);
    if (end == std::u16string::npos) end = Text.size();
    if (end > start) out.push_back(Text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::u16string JoinList(const std::vector<std::u16string>& List, size_t From) {
  std::u16string out;
  for (size_t i = From; i < List.size(); ++i) out += (out.empty() ? u"" : u";") + List[i];
  return out;
}
}

TaeSpellConfigConnector::TaeSpellConfigConnector(TaeSpellEngine& Engine) : FEngine(Engine) {
  if (!Engine.Language.empty()) MainDictionaries.push_back(Engine.Language);
  if (TaeCustomDictionary* custom = Engine.CustomDictionary()) {
    ActiveCustomDictionary = Utf8ToUtf16(fs::path(custom->FileName()).filename().string());
    CustomDictionaries.push_back(ActiveCustomDictionary);
  }
  Options = Engine.Options;
  if (!Engine.ConfigFileName.empty() && fs::exists(Engine.ConfigFileName)) {
    ThxMemIniFile ini(Engine.ConfigFileName);
    for (const auto& name : SplitList(ini.ReadString(u"Spelling", u"AdditionalDictionaries", u"")))
      if (std::find(MainDictionaries.begin(), MainDictionaries.end(), name) == MainDictionaries.end())
        MainDictionaries.push_back(name);
    for (const auto& name : SplitList(ini.ReadString(u"Spelling", u"AdditionalCustomDictionaries", u"")))
      if (!CustomDictionaryPath(name).empty() &&
          std::find(CustomDictionaries.begin(), CustomDictionaries.end(), name) == CustomDictionaries.end())
        CustomDictionaries.push_back(name);
  }
}

std::string TaeSpellConfigConnector::CustomDictionaryPath(const std::u16string& FileName) const {
  const std::u16string ext = u".adu";
  if (UserFolder().empty() || FileName.size() <= ext.size() ||
      FileName.compare(FileName.size() - ext.size(), ext.size(), ext) != 0 ||
      !ValidCustomDictionaryName(FileName.substr(0, FileName.size() - ext.size())))
    return std::string();
  return (fs::path(UserFolder()) / Utf16ToUtf8(FileName)).string();
}

std::unique_ptr<TaeSpellWordLists> TaeSpellConfigConnector::OpenCustomDictionary(const std::u16string& FileName) {
  const std::string path = CustomDictionaryPath(FileName);
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) return nullptr;
  auto lists = std::make_unique<TaeSpellWordLists>(path);
  lists->OnChanged = [this, path] {
    TaeCustomDictionary* own = FEngine.CustomDictionary();
    std::error_code e;
    if (!own || !fs::equivalent(own->FileName(), path, e)) return;
    const std::string name = own->FileName();  // the old object goes with the reload
    FEngine.SetCustomDictionary(name);
  };
  return lists;
}

bool TaeSpellConfigConnector::DeleteCustomDictionary(const std::u16string& FileName) {
  const std::string path = CustomDictionaryPath(FileName);
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) return false;
  TaeCustomDictionary* own = FEngine.CustomDictionary();
  const bool engines = own && fs::equivalent(own->FileName(), path, ec);
  if (!fs::remove(path, ec)) return false;
  if (engines) FEngine.SetCustomDictionary(std::string());
  return true;
}

bool TaeSpellConfigConnector::AddDictionaryFolder(const std::string& Folder) {
  std::error_code ec;
  if (Folder.empty() || !fs::is_directory(Folder, ec)) return false;
  for (const std::string& known : FEngine.DictionaryFolders)
    if (fs::equivalent(known, Folder, ec)) return false;
  if (fs::equivalent(Folder, kSystemHunspellFolder, ec)) return false;
  FEngine.DictionaryFolders.push_back(Folder);
  return true;
}

std::string TaeSpellConfigConnector::UserFolder() const {
  if (FEngine.ConfigFileName.empty()) return std::string();
  return fs::path(FEngine.ConfigFileName).parent_path().string();
}

std::vector<std::u16string> TaeSpellConfigConnector::AvailableMainDictionaries() const {
  std::set<std::u16string> names;
  std::vector<std::string> folders = FEngine.DictionaryFolders;
  folders.push_back(kSystemHunspellFolder);
  for (const std::string& folder : folders) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& p = it->path();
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
  if (Name.empty() || Name == u"." || Name == u"..") return false;
  if (Name.find(u"..") != std::u16string::npos) return false;
  return Name.find_first_of(u"/\\") == std::u16string::npos && Name.find(u'\0') == std::u16string::npos;
}

bool TaeSpellConfigConnector::NewCustomDictionary(const std::u16string& Name, std::u16string& FileName,
                                                  bool& Existed) {
  Existed = false;
  if (!ValidCustomDictionaryName(Name) || UserFolder().empty()) return false;
  FileName = Name + u".adu";
  const fs::path path = CustomDictionaryPath(FileName);
  if (path.empty()) return false;
  std::error_code ec;
  Existed = fs::exists(path, ec);
  if (!Existed) {
    fs::create_directories(UserFolder(), ec);
    std::ofstream made(path, std::ios::binary);
    if (!made) return false;
  }
  return true;
}

void TaeSpellConfigConnector::Save() {
  FEngine.Options = (Options & kSpellOptionsOffered) | (FEngine.Options & ~kSpellOptionsOffered);
  if (!MainDictionaries.empty() && MainDictionaries.front() != FEngine.Language)
    FEngine.OpenDictionary(MainDictionaries.front());
  if (MainDictionaries.empty()) FEngine.Language.clear();
  else FEngine.Language = MainDictionaries.front();
  if (ActiveCustomDictionary.empty()) FEngine.SetCustomDictionary(std::string());
  else FEngine.SetCustomDictionary((fs::path(UserFolder()) / Utf16ToUtf8(ActiveCustomDictionary)).string());
  FEngine.SaveConfig();
  if (FEngine.ConfigFileName.empty()) return;
  ThxMemIniFile ini(FEngine.ConfigFileName);
  ini.WriteString(u"Spelling", u"AdditionalDictionaries", JoinList(MainDictionaries, 1));
  std::vector<std::u16string> others;
  for (const auto& name : CustomDictionaries)
    if (name != ActiveCustomDictionary) others.push_back(name);
  ini.WriteString(u"Spelling", u"AdditionalCustomDictionaries", JoinList(others, 0));
  ini.UpdateFile();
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
  };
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
