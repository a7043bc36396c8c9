// Path tokens ("<videos>clip.mp4") over the active profile's resource
// folders, and web tokens ("[zvn]page") over the maker's base addresses. The
// rest of a token path is kept with "\" delimiters and read with either.
#include <algorithm>

#include "HX.AdvEditTextUtils.h"
#include "HX.Files.h"
#include "ZV.FileMgr.h"

namespace zv {
namespace {

using FolderOf = const std::string& (TzvProfile::*)() const;

// Two spellings of one folder share Folder and Canonical, so a path read with an older name is
// written back with the current one.
struct PathToken {
  const char* Name;       // as matched, case-insensitive
  const char* Canonical;  // as written
  FolderOf Folder;
  bool Old;               // a delimiter belongs to the token
};

// The order in which tokens are tried on a path.
const PathToken kTokens[] = {
    {"<videos>", "<videos>", &TzvProfile::ResVideoPath, false},
    {"<images>", "<images>", &TzvProfile::ResImagePath, false},
    {"<audio>", "<audio>", &TzvProfile::ResAudioPath, false},
    {"<presentations>", "<presentations>", &TzvProfile::ResPresentationPath, false},
    {"<themes>", "<themes>", &TzvProfile::ResThemePath, false},
    {"<schedules>", "<schedules>", &TzvProfile::ResSchedulePath, false},
    {"<media>", "<media>", &TzvProfile::MediaDataPath, false},
    {"<VideoResourcesDir>", "<videos>", &TzvProfile::ResVideoPath, true},
    {"<ImageResourcesDir>", "<images>", &TzvProfile::ResImagePath, true},
    {"<AudioResourcesDir>", "<audio>", &TzvProfile::ResAudioPath, true},
};
// Only the first seven rows are tried when a path is written; the three older spellings after them
// are read but not produced. A new written token must go before them and raise this count.
constexpr size_t kWrittenTokens = 7;

bool IsDelimiter(char c) { return c == '/' || c == '\\'; }

std::u16string Folded(const std::string& text) { return LowerCaseInvariant(Utf8ToUtf16(text)); }

bool StartsWithFolded(const std::string& text, const std::string& prefix) {
  const std::u16string t = Folded(text), p = Folded(prefix);
  return t.size() >= p.size() && t.compare(0, p.size(), p) == 0;
}

// The rest of Path after the prefix whose folded length is PrefixLength
// UTF-16 units (invariant folding keeps lengths).
std::string RestAfter(const std::string& path, size_t prefix_length) {
  // Cut from the unfolded text so that the rest keeps its letter case. substr throws when
  // prefix_length lies past the end, so callers match the prefix first.
  return Utf16ToUtf8(Utf8ToUtf16(path).substr(prefix_length));
}

// The token beginning Path, with the rest of the path after it; null when none.
const PathToken* MatchToken(const std::string& path, std::string& rest) {
  const std::u16string folded = Folded(path);
  for (const PathToken& token : kTokens) {
    const std::u16string name = Folded(token.Name);
    // compare stops at the end of the path, so a path shorter than the name is simply unequal.
    if (folded.compare(0, name.size(), name) != 0) continue;
    size_t length = name.size();
    if (token.Old) {
      // "<VideoResourcesDir>\clip.mp4" gives the rest "clip.mp4": the name takes 19 units and its
      // delimiter one more. Without that delimiter an older name does not match at all.
      if (folded.size() == length || (folded[length] != u'/' && folded[length] != u'\\')) continue;
      ++length;
    }
    rest = RestAfter(path, length);
    return &token;
  }
  return nullptr;
}

std::string WithDelimiter(std::string text, char delimiter) {
  std::replace_if(text.begin(), text.end(), IsDelimiter, delimiter);
  return text;
}

// Up to and including the last delimiter; "" when none.
std::string FolderPart(const std::string& text) {
  const size_t last = text.find_last_of("/\\");
  return last == std::string::npos ? "" : text.substr(0, last + 1);
}

std::string FileNamePart(const std::string& text) {
  const size_t last = text.find_last_of("/\\");
  return last == std::string::npos ? text : text.substr(last + 1);
}

std::string WithoutTrailingDelimiter(std::string text) {
  // Removes one delimiter at most, so "/" alone becomes empty.
  if (!text.empty() && IsDelimiter(text.back())) text.pop_back();
  return text;
}

}  // namespace

// ---- Profile side ---------------------------------------------------------------

std::string TzvProfile::AbsolutePathToRelativePath(const std::string& Path) const {
  const std::u16string path = Folded(Path);
  for (size_t i = 0; i < kWrittenTokens; ++i) {
    const std::string& folder = (this->*kTokens[i].Folder)();
    // An empty folder is a prefix of every path; without this skip any path would receive this
    // token.
    if (folder.empty()) continue;
    const std::u16string prefix = Folded(folder);
    // The folder's trailing delimiter is part of the prefix, so "/res/Videos2/a.mp4" does not
    // match "/res/Videos/", while "/res/Videos/x/a.mp4" becomes "<videos>x\a.mp4". The first match
    // wins, so the order of kTokens decides when one resource folder lies inside another.
    if (path.compare(0, prefix.size(), prefix) == 0)
      return kTokens[i].Canonical + WithDelimiter(RestAfter(Path, prefix.size()), '\\');
  }
  return Path;
}

std::string TzvProfile::RelativePathToAbsolutePath(const std::string& Path) const {
  std::string rest;
  const PathToken* token = MatchToken(Path, rest);
  if (!token) return Path;
  const std::string& folder = (this->*token->Folder)();
  // With the folder unset the token stays in the path, so the result still shows what it was
  // relative to.
  if (folder.empty()) return Path;
  return folder + WithDelimiter(rest, '/');
}

// ---- File manager side --------------------------------------------------------------

ThxRelativePathType TzvFileMgr::GetRelativePathType(const std::string& Path) {
  // "<schedules>" and the older spellings are not listed and give rptNone, although MatchToken
  // accepts them. So rptNone does not prove that a path has no token.
  static const std::pair<const char*, ThxRelativePathType> kTypes[] = {
      {"<videos>", rptVideos},  {"<images>", rptImages}, {"<audio>", rptAudio},
      {"<presentations>", rptPresentations}, {"<themes>", rptThemes}, {"<media>", rptMedia}};
  for (const auto& [token, type] : kTypes)
    if (StartsWithFolded(Path, token)) return type;
  return rptNone;
}

std::string TzvFileMgr::AbsolutePathToRelativePath(const std::string& Path) const {
  return FActiveProfile ? FActiveProfile->AbsolutePathToRelativePath(Path) : Path;
}

std::string TzvFileMgr::RelativePathToAbsolutePath(const std::string& Path) const {
  return FActiveProfile ? FActiveProfile->RelativePathToAbsolutePath(Path) : Path;
}

std::string TzvFileMgr::ExtractRelativePath(const std::string& Path) {
  std::string rest;
  // Works on the text alone, without a profile: "<VideoResourcesDir>\a\b.mp4" gives "<videos>a\".
  if (const PathToken* token = MatchToken(Path, rest)) return token->Canonical + WithDelimiter(FolderPart(rest), '\\');
  return ExtractFilePath(Path);
}

std::string TzvFileMgr::ExtractRelativeFileName(const std::string& Path) {
  std::string rest;
  // The token has to go first: "<videos>clip.mp4" holds no delimiter, so the token would otherwise
  // count as part of the file name.
  if (MatchToken(Path, rest)) return FileNamePart(rest);
  return ExtractFileName(Path);
}

std::string TzvFileMgr::ExtractPathExcludingRelative(const std::string& Path) const {
  // Taking the token form first makes the resource folder itself drop out: with videos in
  // "/res/Videos/", "/res/Videos/a/b.mp4" becomes "<videos>a\b.mp4" and then "a". A path outside
  // the resource folders keeps its whole folder part, less drive and last delimiter.
  const std::string relative = AbsolutePathToRelativePath(Path);
  std::string rest;
  if (MatchToken(relative, rest)) return WithoutTrailingDelimiter(RemoveFileDrive(FolderPart(rest)));
  return WithoutTrailingDelimiter(RemoveFileDrive(ExtractFilePath(Path)));
}

namespace {

const char kIntegratedToken[] = "[integrated]";
const char kMakerToken[] = "[zvn]";

}  // namespace

std::string TzvFileMgr::AbsoluteWebPathToRelativeWebPath(const std::string& WebPath) {
  // The base includes its final "/", so the maker's base followed by "page" becomes "[zvn]page".
  // Unlike file paths, the rest keeps its delimiters as they are.
  for (const auto& [base, token] : {std::pair{IntegratedStoreURL(), kIntegratedToken}, {MakerSiteURL(), kMakerToken}})
    if (StartsWithFolded(WebPath, base)) return token + RestAfter(WebPath, Folded(base).size());
  return WebPath;
}

std::string TzvFileMgr::RelativeWebPathToAbsoluteWebPath(const std::string& WebPath) {
  // The token is matched in any letter case; an address with neither token comes back unchanged,
  // so an absolute address may be passed too.
  for (const auto& [base, token] : {std::pair{IntegratedStoreURL(), kIntegratedToken}, {MakerSiteURL(), kMakerToken}})
    if (StartsWithFolded(WebPath, token)) return base + RestAfter(WebPath, Folded(token).size());
  return WebPath;
}

}  // namespace zv
