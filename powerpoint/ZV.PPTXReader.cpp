#include "ZV.PPTXReader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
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

bool IsTagEnd(const std::string& text, size_t at) {
  if (at >= text.size()) return false;
  const char c = text[at];
  return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The next "<" + tag (lower-cased text and tag) followed by a tag end.
size_t FindTag(const std::string& lower, const std::string& start, size_t from) {
  for (size_t at = lower.find(start, from); at != std::string::npos; at = lower.find(start, at + 1))
    if (IsTagEnd(lower, at + start.size())) return at;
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
  const std::string lower = LowerCopy(Text);
  const std::string tag = LowerCopy(TagStart);
  const std::string pattern = " " + LowerCopy(AttrName) + "=\"";
  while (Pos < Text.size()) {
    const size_t start = lower.find(tag, Pos);
    if (start == std::string::npos) {
      Pos = Text.size();
      return false;
    }
    const size_t close = lower.find('>', start);
    const size_t attr = lower.find(pattern, start);
    if (attr != std::string::npos && (close == std::string::npos || attr < close)) {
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

std::string RemoveXMLElements(const std::string& Tag, const std::string& Text, bool RemoveOnly) {
  const std::string lower = LowerCopy(Text);
  const std::string open = "<" + LowerCopy(Tag);
  const std::string closeTag = "</" + LowerCopy(Tag);
  const std::string replacement = RemoveOnly ? std::string() : "<" + Tag + "/>";
  std::string out;
  out.reserve(Text.size());
  size_t copied = 0;
  for (size_t start = FindTag(lower, open, 0); start != std::string::npos;) {
    const size_t gt = lower.find('>', start);
    if (gt == std::string::npos) break;
    size_t end = std::string::npos;
    if (lower[gt - 1] == '/') {
      end = gt + 1;
    } else {
      int depth = 1;
      for (size_t q = gt + 1; depth > 0;) {
        const size_t nextOpen = FindTag(lower, open, q);
        const size_t nextClose = FindTag(lower, closeTag, q);
        if (nextClose == std::string::npos) break;
        const size_t at = std::min(nextOpen, nextClose);
        const size_t atEnd = lower.find('>', at);
        if (atEnd == std::string::npos) break;
        if (at == nextClose) {
          --depth;
        } else if (lower[atEnd - 1] != '/') {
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
    start = FindTag(lower, open, end);
  }
  out.append(Text, copied, std::string::npos);
  return out;
}

bool XMLElementText(const std::string& Tag, const std::string& Text, std::string& Value, size_t& Pos) {
  const std::string lower = LowerCopy(Text);
  const std::string open = "<" + LowerCopy(Tag) + ">";
  const std::string close = "</" + LowerCopy(Tag) + ">";
  const size_t from = Pos == 0 ? 0 : Pos - 1;
  const size_t start = lower.find(open, from);
  if (start == std::string::npos) return false;
  const size_t end = lower.find(close, start + open.size());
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

bool ThxPPTXReader::OpenFile(const std::string& XMLPackagedName, ThxPPTXReaderFileTypes FileTypes) {
  CloseFile();
  FSlidesLoaded = FSlideTextLoaded = false;
  FTitle = PPTitleFromFileName(XMLPackagedName);
  FAuthor.clear();
  bool opened = false;
  try {
    FZipFile = ThxZip::Create();
    FZipFile->SetFileName(XMLPackagedName);
    FZipFile->SetBaseDir(CreateTempFolder("pptx"));
    std::error_code error;
    const auto size = std::filesystem::file_size(XMLPackagedName, error);
    const uint64_t cap = std::max<uint64_t>(error ? 0 : size, 1u << 20);
    FZipFile->SetMaxEntrySize("*", cap);
    if (FZipFile->Open(XMLPackagedName, fmOpenRead)) {
      std::string masks;
      if (FileTypes.Empty()) {
        masks = "*.*";
      } else {
        // The presentation part tells a package from any other zip archive.
        masks = std::string(kCorePart) + ";" + kPresentationPart;
        if (FileTypes.Slides) masks += std::string(";") + kPresentationRels + ";ppt/slides/slide*.xml";
      }
      FZipFile->ExtractFiles(masks);
      opened = FileExists(AddPathDelimiter(FZipFile->GetBaseDir()) + kPresentationPart);
    }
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

std::string ThxPPTXReader::SlidePartFile(const std::string& Rels, const ThxPPSlide& Slide) const {
  const std::string lower = LowerCopy(Rels);
  const size_t at = lower.find(LowerCopy("Relationship Id=\"" + Utf16ToUtf8(Slide.RID) + "\""));
  if (at == std::string::npos) return {};
  size_t pos = lower.rfind('<', at);
  if (pos == std::string::npos) pos = at;
  const size_t close = lower.find('>', at);
  std::string target;
  if (!XMLTagAttribute("<", "Target", Rels, pos, target) || (close != std::string::npos && pos > close)) return {};
  const std::string part = ResolvePackageTarget("ppt/", target);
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
  for (auto& slide : FSlides) {
    slide->Text.clear();
    const std::string file = SlidePartFile(rels, *slide);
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
  const std::string rels = ReadBytes(AddPathDelimiter(FZipFile->GetBaseDir()) + kPresentationRels);
  bool ok = true;
  for (auto& slide : FSlides) {
    const std::string file = SlidePartFile(rels, *slide);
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

bool ThxPPTXReader::SaveFileTo(const std::string& OutputXMLPackageName) {
  if (!Active()) return false;
  const std::string temporary = OutputXMLPackageName + ".tmp";
  try {
    DeleteFileName(temporary);
    IhxZipPtr zip = ThxZip::Create();
    zip->SetFileName(temporary);
    zip->SetBaseDir(FZipFile->GetBaseDir());
    if (!zip->Open(temporary, fmCreate)) return false;
    zip->AddFilesRecursive("*", false);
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
