#include "ZV.PowerPointHelper.h"

#include <dlfcn.h>

#include <charconv>
#include <cstdio>

#include "HX.Files.h"
#include "HX.PptFileTypes.h"
#include "HX.Registry.h"
#include "HX.Strings.h"
#include "ZV.ImpressExport.h"
#include "ZV.PPTReader.h"
#include "ZV.PPTXReader.h"
#include "ZV.PPTPlayer.h"
#include "ZV.PPVPlayer.h"

namespace zv {
namespace {

const std::u16string kStars(45, u'*');
const std::u16string kOfficeKey = u"Software\\Microsoft\\Office\\";

// The last part of a ProgID or a key name as a version number: "." as the
// decimal separator, then (the same here) the system's, then ",".
bool ParseVersion(const std::u16string& text, float& version) {
  std::string s = Utf16ToUtf8(text);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1) {
      for (char& c : s) c = c == ',' ? '.' : c == '.' ? ',' : c;
    }
    float value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (!s.empty() && error == std::errc() && end == s.data() + s.size()) {
      version = value;
      return true;
    }
  }
  return false;
}

std::u16string Line(const char* pattern, float version, const std::string& path, int bits) {
  char buffer[2048];
  std::snprintf(buffer, sizeof buffer, pattern, static_cast<double>(version), path.c_str(), bits);
  return Utf8ToUtf16(buffer);
}

const char16_t* RootName(ThxKeyHive hive) {
  switch (hive) {
    case HKEY_CLASSES_ROOT:
      return u"HKCR";
    case HKEY_CURRENT_USER:
      return u"HKCU";
    default:
      return u"HKLM";
  }
}

// Key and value probes that leave their "FOUND" / "NOT FOUND" lines.
class Probe {
 public:
  Probe(ThxKeyHive hive, ThxLogLines& report) : FRegistry(hive), FReport(report) {}
  bool Open(const std::u16string& key) {
    const bool found = FRegistry.OpenKeyReadOnly(u"\\" + key);
    Note(found, key);
    if (found) FKey = key;
    return found;
  }
  bool Value(const std::u16string& name, std::u16string& value) {
    bool found = false;
    try {
      found = FRegistry.ValueExists(name);
      if (found) value = FRegistry.ReadString(name);
    } catch (const std::exception&) {
      found = false;
    }
    Note(found, FKey + u"\\" + (name.empty() ? u"Default" : name));
    return found;
  }
  std::vector<std::u16string> KeyNames() const { return FRegistry.GetKeyNames(); }

 private:
  void Note(bool found, const std::u16string& what) {
    FReport.push_back(std::u16string(found ? u"FOUND          - " : u"NOT FOUND - ") + RootName(FRegistry.RootKey()) +
                      u"\\" + what);
  }
  ThxRegistry FRegistry;
  ThxLogLines& FReport;
  std::u16string FKey;
};

std::u16string JoinWords(ThxPPReader& reader) {
  std::u16string words;
  for (int i = 0; i < reader.SlideCount(); ++i) words += reader.Slides(i)->Text + u"\r\n\r\n";
  return Trim(words);
}

std::u16string AspectText(int64_t width, int64_t height) {
  return Utf8ToUtf16(std::to_string(width) + ":" + std::to_string(height));
}

// The .pptx-family reader for document, presentation and slides, or the
// .ppt reader; null when neither opens the file.
std::unique_ptr<ThxPPReader> OpenReader(const std::u16string& FileName) {
  const std::string file = Utf16ToUtf8(FileName);
  if (ThxPowerPointHelper::IsPowerPointFileXML(FileName)) {
    auto xml = std::make_unique<ThxPPTXReader>();
    if (xml->OpenFile(file, ThxPPTXReaderFileTypes::All())) return xml;
    return nullptr;
  }
  auto binary = std::make_unique<ThxPPTReader>();
  if (binary->OpenFile(file)) return binary;
  return nullptr;
}

}  // namespace

ThxPowerPointHelper::ThxPowerPointHelper() { UpdateInstalledVersions(); }

bool ThxPowerPointHelper::HasPath(const std::string& Path, bool FullVersion) const {
  for (const auto& v : FPowerPointVersions)
    if (v->FullVersion == FullVersion && v->ExePath == Path) return true;
  return false;
}

void ThxPowerPointHelper::Add(float Version, const std::string& Path, bool FullVersion, int Bits) {
  auto version = std::make_unique<ThxPowerPointVersion>();
  version->Version = Version;
  version->ExePath = Path;
  version->FullVersion = FullVersion;
  version->OSBitCount = Bits;
  FPowerPointVersions.push_back(std::move(version));
}

void ThxPowerPointHelper::ComScan(int Bits, bool& FoundFull) {
  FReport.push_back(u"");
  FReport.push_back(kStars);
  FReport.push_back(Bits == 32 ? u"** ComObject32 Info **" : u"** ComObject64 Info **");
  Probe probe(HKEY_CLASSES_ROOT, FReport);
  const std::u16string clsid = std::u16string(u"CLSID\\") + kPowerPointClsid;
  std::u16string progId, server;
  if (!probe.Open(clsid + u"\\ProgID") || !probe.Value(u"", progId)) return;
  const size_t dot = progId.rfind(u'.');
  float version = 0;
  if (!ParseVersion(dot == std::u16string::npos ? progId : progId.substr(dot + 1), version)) {
    FReport.push_back(u"Version not found in name - (" + progId + u")");
    return;
  }
  if (!probe.Open(clsid + u"\\LocalServer32") || !probe.Value(u"", server)) return;
  std::u16string path;
  for (char16_t c : server)
    if (c != u'"') path += c;
  if (const size_t cut = path.find(u" /"); cut != std::u16string::npos) path.resize(cut);
  const std::string exe = Utf16ToUtf8(path);
  if (HasPath(exe, true)) {
    FReport.push_back(Line("! Full Version Skipped (%.2f, %s, %d) - Already added.", version, exe, Bits));
    FoundFull = true;
  } else if (FileExists(exe)) {
    Add(version, exe, true, Bits);
    FReport.push_back(Line("> Full Version Added (%.2f, %s, %d)", version, exe, Bits));
    FoundFull = true;
  } else {
    FReport.push_back(Line("! Full Version Skipped (%.2f, %s, %d) - File missing.", version, exe, Bits));
  }
  FReport.push_back(kStars);
}

void ThxPowerPointHelper::RegistryScan(int Bits, bool FoundFull) {
  FReport.push_back(u"");
  FReport.push_back(kStars);
  FReport.push_back(Bits == 32 ? u"** Registry32 Info **" : u"** Registry64 Info **");
  std::vector<std::u16string> names;
  {
    Probe probe(HKEY_LOCAL_MACHINE, FReport);
    if (probe.Open(kOfficeKey)) names = probe.KeyNames();
  }
  for (const auto& name : names) {
    float version = 0;
    if (!ParseVersion(name, version)) continue;
    bool fullAdded = false, viewerAdded = false;
    for (const char16_t* tail : {u"\\ClickToRunStore\\Applications", u"\\Common\\InstallRoot", u"\\PowerPoint\\InstallRoot"}) {
      Probe probe(HKEY_LOCAL_MACHINE, FReport);
      if (!probe.Open(kOfficeKey + name + tail)) continue;
      std::u16string value;
      std::string full, viewer;
      if (probe.Value(u"PowerPoint", value)) {
        full = Utf16ToUtf8(value);
      } else if (probe.Value(u"Path", value)) {
        const std::string folder = AddPathDelimiter(Utf16ToUtf8(value));
        full = folder + "POWERPNT.EXE";
        viewer = folder + "PPTVIEW.EXE";
      } else {
        continue;
      }
      if (!full.empty()) {
        if (!FileExists(full)) {
          FReport.push_back(Line("! Full Version Skipped (%.2f, %s, %d) - File missing.", version, full, Bits));
        } else if (FoundFull || fullAdded || HasPath(full, true)) {
          FReport.push_back(Line("! Full Version Skipped (%.2f, %s, %d) - Already added.", version, full, Bits));
        } else {
          Add(version, full, true, Bits);
          fullAdded = true;
          FReport.push_back(Line("> Full Version Added (%.2f, %s, %d)", version, full, Bits));
        }
      }
      if (!viewer.empty()) {
        if (!FileExists(viewer)) {
          FReport.push_back(Line("! Viewer Skipped (%.2f, %s, %d) - File missing.", version, viewer, Bits));
        } else if (viewerAdded || HasPath(viewer, false)) {
          FReport.push_back(Line("! Viewer Skipped (%.2f, %s, %d) - Already added.", version, viewer, Bits));
        } else {
          Add(version, viewer, false, Bits);
          viewerAdded = true;
          FReport.push_back(Line("> Viewer Added (%.2f, %s, %d)", version, viewer, Bits));
        }
      }
    }
  }
  Probe probe(HKEY_LOCAL_MACHINE, FReport);
  std::u16string path;
  if (probe.Open(kOfficeKey + u"8.0\\PowerPoint\\Viewer\\8.0") && probe.Value(u"Path", path)) {
    const std::string exe = Utf16ToUtf8(path);
    if (FileExists(exe) && !HasPath(exe, false)) {
      Add(8, exe, false, Bits);
      FReport.push_back(Line("> Viewer Added (%.2f, %s, %d) - Fallback 97 Viewer", 8, exe, Bits));
    }
  }
  FReport.push_back(kStars);
}

void ThxPowerPointHelper::ImpressScan() {
  ThxImpressProgram impress;
  if (!FindImpress(impress, FReport)) return;
  Add(impress.Version, impress.Soffice, true, 64);
  FPowerPointVersions.back()->Impress = true;
  FPowerPointVersions.back()->ProductVersion = impress.ProductVersion;
}

void ThxPowerPointHelper::UpdateInstalledVersions() {
  FPowerPointVersions.clear();
  FReport = {u"INSTALLED VERSION INFORMATION"};
  bool foundFull = false;
  try {
    // Both bitnesses: this is a 64-bit system; the two views are one.
    ComScan(32, foundFull);
    if (FReport.back() == kStars) ComScan(64, foundFull);
    RegistryScan(32, foundFull);
    RegistryScan(64, foundFull);
  } catch (const std::exception& e) {
    FReport.push_back(u"! Key store not readable - " + Utf8ToUtf16(e.what()));
  }
  ImpressScan();
  if (ThxLogList* log = GlobalLogList()) log->AddList(FReport);
}

int ThxPowerPointHelper::IndexOfVersion(float Version, bool FullVersion, int OSBitCount) const {
  for (size_t i = 0; i < FPowerPointVersions.size(); ++i) {
    const auto& v = *FPowerPointVersions[i];
    if (v.Version == Version && v.FullVersion == FullVersion && v.OSBitCount == OSBitCount) return static_cast<int>(i);
  }
  return -1;
}

std::unique_ptr<ThxPowerPointVersion> ThxPowerPointHelper::CreateVersionInfo(float Version, bool FullVersion) const {
  int index = IndexOfVersion(Version, FullVersion, 64);
  if (index < 0) index = IndexOfVersion(Version, FullVersion, 32);
  if (index < 0) return nullptr;
  return std::make_unique<ThxPowerPointVersion>(*FPowerPointVersions[index]);
}

std::unique_ptr<ThxPowerPointVersion> ThxPowerPointHelper::CreateLatestVersionInfo(bool FullVersion) const {
  const ThxPowerPointVersion* taken = nullptr;
  float version = 0;
  int bits = 0;
  for (const auto& v : FPowerPointVersions) {
    if (v->FullVersion != FullVersion || v->Version < version || v->OSBitCount < bits) continue;
    taken = v.get();
    version = v->Version;
    bits = v->OSBitCount;
  }
  return taken ? std::make_unique<ThxPowerPointVersion>(*taken) : nullptr;
}

bool ThxPowerPointHelper::IsVersionInstalled(float Version, bool FullVersion) const {
  return IndexOfVersion(Version, FullVersion, 64) >= 0 || IndexOfVersion(Version, FullVersion, 32) >= 0;
}

bool ThxPowerPointHelper::IsPowerPointFile(const std::u16string& FileName) { return IsPptFile(FileName); }

bool ThxPowerPointHelper::IsPowerPointFileXML(const std::u16string& FileName) { return IsPptxFile(FileName); }

bool ThxPowerPointHelper::GetPowerPointInfo(const std::u16string& FileName, std::u16string& Title,
                                            std::u16string& Author, std::u16string& Words,
                                            std::u16string& AspectRatioStr) {
  if (!IsPowerPointFile(FileName)) return false;
  std::unique_ptr<ThxPPReader> reader = OpenReader(FileName);
  if (!reader) return false;
  reader->LoadSlideText();
  Title = reader->Title();
  Author = reader->Author();
  AspectRatioStr = AspectText(reader->Width(), reader->Height());
  Words = JoinWords(*reader);
  return true;
}

int ThxPowerPointHelper::ExtractThumbnails(uint64_t ParentHandle, int Width, const std::u16string& FileName,
                                           const std::string& Path, const ThxPPExportProgress& OnProgress,
                                           std::u16string& Title, std::u16string& Author,
                                           std::u16string& AspectRatioStr, int& SlideCount, std::u16string& ErrorMsg) {
  ErrorMsg.clear();
  Title.clear();
  Author.clear();
  SlideCount = 0;
  // Windows "Vista or later" holds for the Viewer choice.
  std::unique_ptr<ThxPowerPointVersion> program;
  if (FUseViewerForThumbnails) program = CreateVersionInfo(14, false);
  if (!program) program = CreateLatestVersionInfo(true);
  if (!program && !FUseViewerForThumbnails) program = CreateVersionInfo(14, false);
  if (!program) {
    ErrorMsg = u"No presentation program was found to export the slides: LibreOffice Impress is not installed.";
    return ppExportNoProgram;
  }
  if (program->Impress) {
    return ExtractWithImpress(*program, Width, FileName, Path, OnProgress, Title, Author, AspectRatioStr, SlideCount,
                              ErrorMsg);
  }
  bool stop = false;
  std::shared_ptr<ThxPPPlayer> player;
  if (program->FullVersion) {
    // PowerPoint writes all its pictures at once: one report at the end.
    auto automation = std::make_shared<ThxPPTPlayer>(program->OSBitCount);
    if (OnProgress)
      automation->SetOnProgressEvent([&OnProgress, &stop](int32_t Position, int32_t Count) {
        OnProgress(Count > 0 ? Position * 100 / Count : 0, stop);
      });
    player = automation;
  } else {
    auto viewer = std::make_shared<ThxPPVPlayer>(program->OSBitCount);
    if (OnProgress) {
      ThxPPVPlayer* raw = viewer.get();
      viewer->SetOnProgressEvent([&OnProgress, &stop, raw](int32_t Position, int32_t Count) {
        OnProgress(Count > 0 ? Position * 100 / Count : 0, stop);
        if (stop) raw->Stop();
      });
    }
    player = viewer;
  }
  player->SetParentHandle(ParentHandle);
  player->SetHiddenHandle(ParentHandle);
  int result = player->LoadPowerPoint(FileName, 1, ptThumbs, false);
  if (result == PP_OK) {
    int32_t count = 0;
    result = player->ExtractThumbnails(Width, Utf8ToUtf16(Path), count);
    SlideCount = count;
  }
  ErrorMsg = player->ErrorMsg();
  Title = player->Title();
  Author = player->Author();
  AspectRatioStr = AspectText(player->Width(), player->Height());
  return result;
}

// Pictures from LibreOffice; the slide count, title, author and size from
// the file readers, or the pictures alone where no reader opens the file.
int ThxPowerPointHelper::ExtractWithImpress(const ThxPowerPointVersion& Program, int Width,
                                            const std::u16string& FileName, const std::string& Path,
                                            const ThxPPExportProgress& OnProgress, std::u16string& Title,
                                            std::u16string& Author, std::u16string& AspectRatioStr, int& SlideCount,
                                            std::u16string& ErrorMsg) {
  const std::string file = Utf16ToUtf8(FileName);
  ThxImpressProgram impress;
  impress.Soffice = Program.ExePath;
  impress.ProductVersion = Program.ProductVersion;
  impress.Version = Program.Version;
  ThxImpressExport exporter(impress);
  if (OnProgress) exporter.SetOnProgress(OnProgress);
  int pictures = 0;
  const int result = exporter.Export(file, Width, Path, pictures, ErrorMsg);
  Title = PPTitleFromFileName(file);
  AspectRatioStr = AspectText(0, 0);
  std::unique_ptr<ThxPPReader> reader = OpenReader(FileName);
  if (reader) {
    Title = reader->Title();
    Author = reader->Author();
    AspectRatioStr = AspectText(reader->Width(), reader->Height());
  }
  if (result != ppExportOK) return result;
  SlideCount = reader && reader->SlideCount() > 0 ? reader->SlideCount() : pictures;
  return result;
}

bool ThxPowerPointInfoReader::GetPowerPointInfo(const std::u16string& FileName, std::u16string& Title,
                                                std::u16string& AspectRatio, std::u16string& Words,
                                                std::u16string& Author) {
  return ThxPowerPointHelper::GetPowerPointInfo(FileName, Title, Author, Words, AspectRatio);
}

bool ThxHookppDLL::LoadDLL(const std::string& DLLFileName) {
  CloseDLL();
  FLibHandle = dlopen(DLLFileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!FLibHandle) return false;
  FLoadPowerPointHook = reinterpret_cast<ThxLoadPowerPointHookFunc>(dlsym(FLibHandle, "LoadPowerPointHook"));
  FUnLoadPowerPointHook = reinterpret_cast<ThxUnLoadPowerPointHookFunc>(dlsym(FLibHandle, "UnLoadPowerPointHook"));
  if (!FLoadPowerPointHook || !FUnLoadPowerPointHook) {
    CloseDLL();
    return false;
  }
  return true;
}

void ThxHookppDLL::CloseDLL() {
  if (FLibHandle) dlclose(FLibHandle);
  FLibHandle = nullptr;
  FLoadPowerPointHook = nullptr;
  FUnLoadPowerPointHook = nullptr;
}

ThxHookppDLL& HookppDLL() {
  static ThxHookppDLL binding;
  return binding;
}

}  // namespace zv
