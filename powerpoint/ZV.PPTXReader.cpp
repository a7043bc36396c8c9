#include "ZV.PPTXReader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "HX.Files.h"
#include "HX.Streams.h"
#include "HX.Strings.h"

namespace zv {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string LowerCopy(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// The next place from From at which Pattern (lower case) starts in Text,
// letters compared without case, the match ending by Limit; npos when there
// is none. Nothing is copied: each scan costs the distance it walks.
size_t FindNoCase(const std::string& Text, const std::string& Pattern, size_t From,
                  size_t Limit = std::string::npos) {
  Limit = std::min(Limit, Text.size());
  if (Pattern.empty()) return From <= Limit ? From : std::string::npos;
  const char first = Pattern[0];
  const char upper = first >= 'a' && first <= 'z' ? static_cast<char>(first - 32) : first;
  const char both[] = {first, upper, 0};
  for (size_t at = From; at < Limit && Pattern.size() <= Limit - at;) {
    at = first == upper ? Text.find(first, at) : Text.find_first_of(both, at, 2);
    if (at == std::string::npos || Pattern.size() > Limit - at) return std::string::npos;
    size_t i = 1;
    while (i < Pattern.size() && LowerAscii(Text[at + i]) == Pattern[i]) ++i;
    if (i == Pattern.size()) return at;
    ++at;
  }
  return std::string::npos;
}

bool IsTagEnd(const std::string& text, size_t at) {
  if (at >= text.size()) return false;
  const char c = text[at];
  return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The next "<" + tag (the tag in lower case) followed by a tag end.
size_t FindTag(const std::string& text, const std::string& start, size_t from) {
  for (size_t at = FindNoCase(text, start, from); at != std::string::npos; at = FindNoCase(text, start, at + 1))
    if (IsTagEnd(text, at + start.size())) return at;
  return std::string::npos;
}

std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

// The five named entities and numeric references of XML text.
std::u16string DecodeXMLText(const std::string& text) {
  std::u16string out;
  std::string plain;
  auto flush = [&] {
    out += Utf8ToUtf16(plain);
    plain.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      plain += text[i];
      continue;
    }
    const size_t semi = text.find(';', i);
    if (semi == std::string::npos || semi - i > 10) {
      plain += text[i];
      continue;
    }
    const std::string name = text.substr(i + 1, semi - i - 1);
    char32_t code = 0;
    if (name == "amp") code = '&';
    else if (name == "lt") code = '<';
    else if (name == "gt") code = '>';
    else if (name == "quot") code = '"';
    else if (name == "apos") code = '\'';
    else if (name.size() > 1 && name[0] == '#') {
      try {
        code = static_cast<char32_t>(name[1] == 'x' || name[1] == 'X' ? std::stoul(name.substr(2), nullptr, 16)
                                                                       : std::stoul(name.substr(1)));
      } catch (...) {
        code = 0;
      }
    }
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      plain += text[i];
      continue;
    }
    flush();
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i = semi;
  }
  flush();
  return out;
}

const char kPresentationPart[] = "ppt/presentation.xml";
const char kPresentationRels[] = "ppt/_rels/presentation.xml.rels";
const char kCorePart[] = "docProps/core.xml";

}  // namespace

bool XMLTagAttribute(const std::string& TagStart, const std::string& AttrName, const std::string& Text, size_t& Pos,
                     std::string& Value) {
  const std::string tag = LowerCopy(TagStart);
  const std::string pattern = " " + LowerCopy(AttrName) + "=\"";
  while (Pos < Text.size()) {
    const size_t start = FindNoCase(Text, tag, Pos);
    if (start == std::string::npos) {
      Pos = Text.size();
      return false;
    }
    // The attribute is looked for inside this tag only.
    const size_t close = Text.find('>', start);
    const size_t attr = FindNoCase(Text, pattern, start, close);
    if (attr != std::string::npos) {
      const size_t valueStart = attr + pattern.size();
      const size_t valueEnd = Text.find('"', valueStart);
      if (valueEnd == std::string::npos) {
        Pos = Text.size();
        return false;
      }
      Value = Text.substr(valueStart, valueEnd - valueStart);
      Pos = valueEnd + 1;
      return true;
    }
    Pos = close == std::string::npos ? Text.size() : close + 1;
  }
  return false;
}

namespace {

// The next tag at or after a place, found once and kept until a later
// place passes it.
struct TNextTag {
  const std::string& Text;
  const std::string& Tag;
  size_t At = 0, From = 0;
  bool Known = false;
  size_t operator()(size_t from) {
    if (!Known || from < From || (At != std::string::npos && At < from)) {
      At = FindTag(Text, Tag, from);
      From = from;
      Known = true;
    }
    return At;
  }
};

}  // namespace

std::string RemoveXMLElements(const std::string& Tag, const std::string& Text, bool RemoveOnly) {
  const std::string open = "<" + LowerCopy(Tag);
  const std::string closeTag = "</" + LowerCopy(Tag);
  const std::string replacement = RemoveOnly ? std::string() : "<" + Tag + "/>";
  std::string out;
  out.reserve(Text.size());
  size_t copied = 0;
  // Each finder keeps its last find, so that a long part is walked once.
  TNextTag nextOpen{Text, open}, nextClose{Text, closeTag};
  for (size_t start = nextOpen(0); start != std::string::npos;) {
    const size_t gt = Text.find('>', start);
    if (gt == std::string::npos) break;
    size_t end = std::string::npos;
    if (Text[gt - 1] == '/') {
      end = gt + 1;
    } else {
      int depth = 1;
      for (size_t q = gt + 1; depth > 0;) {
        const size_t closeAtQ = nextClose(q);
        if (closeAtQ == std::string::npos) break;
        const size_t openAtQ = nextOpen(q);
        const size_t at = std::min(openAtQ, closeAtQ);
        const size_t atEnd = Text.find('>', at);
        if (atEnd == std::string::npos) break;
        if (at == closeAtQ) {
          --depth;
        } else if (Text[atEnd - 1] != '/') {
          ++depth;
        }
        q = atEnd + 1;
        if (depth == 0) end = q;
      }
    }
    if (end == std::string::npos) break;
    out.append(Text, copied, start - copied);
    out += replacement;
    copied = end;
    start = nextOpen(end);
  }
  out.append(Text, copied, std::string::npos);
  return out;
}

bool XMLElementText(const std::string& Tag, const std::string& Text, std::string& Value, size_t& Pos) {
  const std::string open = "<" + LowerCopy(Tag) + ">";
  const std::string close = "</" + LowerCopy(Tag) + ">";
  const size_t from = Pos == 0 ? 0 : Pos - 1;
  const size_t start = FindNoCase(Text, open, from);
  if (start == std::string::npos) return false;
  const size_t end = FindNoCase(Text, close, start + open.size());
  if (end == std::string::npos) return false;
  Value = Text.substr(start + open.size(), end - start - open.size());
  Pos = end + 1;
  return true;
}

std::string ResolvePackageTarget(const std::string& Folder, const std::string& Target) {
  std::string path = Target;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path.find(':') != std::string::npos) return {};
  if (path[0] != '/') path = Folder + path;
  std::vector<std::string> parts;
  std::istringstream steps(path);
  for (std::string step; std::getline(steps, step, '/');) {
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      if (parts.empty()) return {};
      parts.pop_back();
    } else {
      parts.push_back(step);
    }
  }
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

ThxPPTXReader::~ThxPPTXReader() { CloseFile(); }

bool ThxPPTXReader::Active() const {
  return FZipFile && !FZipFile->GetFileName().empty() && !FZipFile->GetBaseDir().empty();
}

namespace {

// The relationships of a part: lower-cased id to target. The first
// relationship of an id counts; its "Target" is looked for inside its own
// tag, wherever the attribute stands.
std::unordered_map<std::string, std::string> RelationshipTargets(const std::string& Rels) {
  std::unordered_map<std::string, std::string> targets;
  const std::string marker = "relationship id=\"";
  for (size_t at = FindNoCase(Rels, marker, 0); at != std::string::npos; at = FindNoCase(Rels, marker, at + 1)) {
    const size_t idStart = at + marker.size();
    const size_t idEnd = Rels.find('"', idStart);
    if (idEnd == std::string::npos) break;
    const std::string id = LowerCopy(Rels.substr(idStart, idEnd - idStart));
    if (targets.count(id)) continue;
    const size_t tagStart = Rels.rfind('<', at);
    const size_t close = Rels.find('>', at);
    size_t pos = tagStart == std::string::npos ? at : tagStart;
    std::string target;
    if (XMLTagAttribute("<", "Target", Rels, pos, target) && (close == std::string::npos || pos <= close))
      targets.emplace(id, target);
  }
  return targets;
}

uint64_t FileBytes(const std::string& File) {
  std::error_code error;
  const auto size = std::filesystem::file_size(File, error);
  return error ? 0 : uint64_t(size);
}

}  // namespace

ThxPPTXReader::ThxExtractCaps ThxPPTXReader::ExtractCaps(uint64_t PackageSize) {
  ThxExtractCaps caps;
  caps.Entry = std::max<uint64_t>(PackageSize, kMinEntryCap);
  caps.Total = kTotalCapBase + 4 * PackageSize;
  return caps;
}

bool ThxPPTXReader::OpenFile(const std::string& XMLPackagedName, ThxPPTXReaderFileTypes FileTypes) {
  CloseFile();
  FSlidesLoaded = FSlideTextLoaded = false;
  FTitle = PPTitleFromFileName(XMLPackagedName);
  FAuthor.clear();
  FErrorMsg.clear();
  FEntries.clear();
  bool opened = false;
  try {
    FZipFile = ThxZip::Create();
    FZipFile->SetFileName(XMLPackagedName);
    FZipFile->SetBaseDir(CreateTempFolder("pptx"));
    const ThxExtractCaps caps = ExtractCaps(FileBytes(XMLPackagedName));
    FZipFile->SetMaxEntrySize("*", caps.Entry);
    if (FZipFile->Open(XMLPackagedName, fmOpenRead)) {
      if (FileTypes.Empty()) {
        FZipFile->SetMaxExtractSize(caps.Total);
        FZipFile->ExtractFiles("*.*");
        FEntries = FZipFile->ExtractedEntries();
      } else {
        ExtractNamedParts(FileTypes, caps.Total);
      }
      opened = FileExists(AddPathDelimiter(FZipFile->GetBaseDir()) + kPresentationPart);
    }
  } catch (const EZipError& E) {
    FErrorMsg = u"The PowerPoint package " + Utf8ToUtf16(XMLPackagedName) + u" was not read: " + Utf8ToUtf16(E.what());
    opened = false;
  } catch (const std::exception&) {
    opened = false;
  }
  if (!opened) {
    CloseFile();
    return false;
  }
  std::string creator;
  size_t pos = 1;
  if (XMLElementText("dc:creator", ReadBytes(AddPathDelimiter(FZipFile->GetBaseDir()) + kCorePart), creator, pos))
    FAuthor = DecodeXMLText(creator);
  return true;
}

// The document parts first; then, for the slides, only the parts the slide
// list's relationships name, so that entries nothing refers to are never
// written. Both steps together stay within the total cap.
void ThxPPTXReader::ExtractNamedParts(ThxPPTXReaderFileTypes FileTypes, uint64_t TotalCap) {
  const std::string base = AddPathDelimiter(FZipFile->GetBaseDir());
  // The presentation part tells a package from any other zip archive.
  std::string masks = std::string(kCorePart) + ";" + kPresentationPart;
  if (FileTypes.Slides) masks += std::string(";") + kPresentationRels;
  FZipFile->SetMaxExtractSize(TotalCap);
  FZipFile->ExtractFiles(masks);
  if (!FileTypes.Slides || !FileExists(base + kPresentationPart)) return;
  uint64_t written = 0;
  for (const std::string& entry : FZipFile->ExtractedEntries()) written += FileBytes(base + entry);
  LoadSlides();
  const auto targets = RelationshipTargets(ReadBytes(base + kPresentationRels));
  std::set<std::string> parts;
  for (const auto& slide : FSlides) {
    const auto found = targets.find(LowerCopy(Utf16ToUtf8(slide->RID)));
    if (found == targets.end()) continue;
    const std::string part = ResolvePackageTarget("ppt/", found->second);
    // A name the mask list would split is no part name of a package.
    if (!part.empty() && part.find(';') == std::string::npos) parts.insert(part);
  }
  if (parts.empty()) return;
  std::string named;
  for (const std::string& part : parts) named += (named.empty() ? "" : ";") + part;
  if (written >= TotalCap) throw EZipError("Extraction stopped: the archive unpacks to more than " +
                                           std::to_string(TotalCap) + " bytes");
  FZipFile->SetMaxExtractSize(TotalCap - written);
  FZipFile->ExtractFiles(named);
}

void ThxPPTXReader::CloseFile() {
  if (FZipFile) {
    const std::string base = FZipFile->GetBaseDir();
    try {
      FZipFile->Close();
    } catch (const std::exception&) {
    }
    FZipFile->SetFileName({});
    const std::string temp = AddPathDelimiter(GetTempFolder());
    if (!base.empty() && AddPathDelimiter(base).rfind(temp, 0) == 0 && AddPathDelimiter(base) != temp) {
      std::error_code ignored;
      std::filesystem::remove_all(base, ignored);
    }
    FZipFile.reset();
  }
  FSlides.clear();
  FEntries.clear();
  FWidth = FHeight = 0;
  FSlidesLoaded = FSlideTextLoaded = true;
}

void ThxPPTXReader::LoadSlides() {
  if (FSlidesLoaded || !Active()) return;
  FSlidesLoaded = true;
  FSlides.clear();
  const std::string text = ReadBytes(AddPathDelimiter(FZipFile->GetBaseDir()) + kPresentationPart);
  std::string value;
  size_t pos = 0;
  auto toInt = [](const std::string& v, int64_t& out) {
    try {
      size_t used = 0;
      const long long n = std::stoll(v, &used);
      if (used == v.size()) out = n;
    } catch (...) {
    }
  };
  if (XMLTagAttribute("<p:sldSz", "cx", text, pos, value)) toInt(value, FWidth);
  pos = 0;
  if (XMLTagAttribute("<p:sldSz", "cy", text, pos, value)) toInt(value, FHeight);
  std::vector<std::string> ids, rids;
  for (pos = 0; XMLTagAttribute("<p:sldId", "id", text, pos, value);) ids.push_back(value);
  for (pos = 0; XMLTagAttribute("<p:sldId", "r:id", text, pos, value);) rids.push_back(value);
  if (ids.size() != rids.size()) return;
  for (size_t i = 0; i < ids.size(); ++i) {
    auto slide = std::make_unique<ThxPPSlide>();
    int64_t id = 0;
    toInt(ids[i], id);
    slide->ID = static_cast<int32_t>(id);
    slide->RID = Utf8ToUtf16(rids[i]);
    FSlides.push_back(std::move(slide));
  }
}

std::string ThxPPTXReader::SlidePartFile(const std::unordered_map<std::string, std::string>& Targets,
                                         const ThxPPSlide& Slide) const {
  const auto found = Targets.find(LowerCopy(Utf16ToUtf8(Slide.RID)));
  if (found == Targets.end()) return {};
  const std::string part = ResolvePackageTarget("ppt/", found->second);
  if (part.empty()) return {};
  return AddPathDelimiter(FZipFile->GetBaseDir()) + part;
}

void ThxPPTXReader::LoadSlideText() {
  if (FSlideTextLoaded) return;
  LoadSlides();
  if (!Active()) return;
  FSlideTextLoaded = true;
  const std::string rels = ReadBytes(AddPathDelimiter(FZipFile->GetBaseDir()) + kPresentationRels);
  if (rels.empty()) return;
  const auto targets = RelationshipTargets(rels);
  for (auto& slide : FSlides) {
    slide->Text.clear();
    const std::string file = SlidePartFile(targets, *slide);
    if (file.empty()) continue;
    const std::string part = ReadBytes(file);
    std::u16string text;
    std::string value;
    for (size_t pos = 1; XMLElementText("a:t", part, value, pos);) text += DecodeXMLText(value) + u"\r\n";
    slide->Text = Trim(text);
  }
}

bool ThxPPTXReader::StripAnimations(const std::string& OutputFileName) {
  LoadSlides();
  if (!Active()) return false;
  const auto targets = RelationshipTargets(ReadBytes(AddPathDelimiter(FZipFile->GetBaseDir()) + kPresentationRels));
  bool ok = true;
  for (auto& slide : FSlides) {
    const std::string file = SlidePartFile(targets, *slide);
    if (file.empty() || !FileExists(file)) continue;
    const std::string part = ReadBytes(file);
    std::string stripped = RemoveXMLElements("p:transition", part, false);
    stripped = RemoveXMLElements("p:childTnLst", stripped, true);
    stripped = RemoveXMLElements("p:bldLst", stripped, true);
    if (stripped != part) ok = WriteBytes(file, stripped) && ok;
  }
  if (ok && !OutputFileName.empty()) ok = SaveFileTo(OutputFileName);
  return ok;
}

// The copy holds the source's entries in the source's order (the content
// types first, as a package has them), folder entries only where the source
// had them; entries the extraction refused are left out.
bool ThxPPTXReader::SaveFileTo(const std::string& OutputXMLPackageName) {
  if (!Active()) return false;
  const std::string temporary = OutputXMLPackageName + ".tmp";
  try {
    DeleteFileName(temporary);
    IhxZipPtr zip = ThxZip::Create();
    zip->SetFileName(temporary);
    zip->SetBaseDir(FZipFile->GetBaseDir());
    if (!zip->Open(temporary, fmCreate)) return false;
    const std::string base = AddPathDelimiter(FZipFile->GetBaseDir());
    for (std::string entry : FEntries) {
      std::replace(entry.begin(), entry.end(), '\\', '/');
      const bool folder = !entry.empty() && entry.back() == '/';
      if (entry.empty() || (folder ? !DirectoryExists(base + entry) : !FileExists(base + entry))) continue;
      zip->AddFiles(entry, false);
    }
    zip->CompressFiles();
    zip->Close();
  } catch (const std::exception&) {
    DeleteFileName(temporary);
    return false;
  }
  DeleteFileName(OutputXMLPackageName);
  return MoveFileReplace(temporary, OutputXMLPackageName);
}

}  // namespace zv
