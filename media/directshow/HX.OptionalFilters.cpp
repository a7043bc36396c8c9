/*
 * Loads the optional filter libraries, keeps their class factories in globals and makes filters
 * from them on request. Load opens a library, fetches its export and asks it for a factory; the
 * Open and Create functions then use that factory, and Close gives it up before the module. The
 * QuickTime state is shared under gQuickTimeLock, while the DScaler pair has no lock and relies on
 * loading and closing happening at start-up and exit. When a library is missing, callers get null
 * or false and can choose another filter.
 */
#include "HX.OptionalFilters.h"

#include <algorithm>
#include <mutex>

#include "HX.DirectShow.Graph.h"
#include "HX.LibLoader.h"
#include "HX.LogList.h"
#include "HX.Registry.h"
#include "HX.Strings.h"

namespace zv {

const TGUID CLSID_QuickTimeSource{0x7CE55CCC, 0x403E, 0x4A29, {0x82, 0x81, 0xBF, 0x85, 0x42, 0xA0, 0xC3, 0x7D}};
const TGUID CLSID_DScalerVideo{0xF8904F1F, 0x0371, 0x4471, {0x88, 0x66, 0x90, 0xE6, 0x28, 0x1A, 0xBD, 0xB6}};
const TGUID CLSID_DScalerAudio{0xD2CA75C2, 0x05A1, 0x4915, {0x88, 0xA8, 0xD4, 0x33, 0xF8, 0x76, 0xD1, 0x86}};
const char* const kQuickTimeLibrary = "QTSourcePXT.so";
const char* const kDScalerVideoLibrary = "DScaler5/MpegVideo.so";
const char* const kDScalerAudioLibrary = "DScaler5/MpegAudio.so";

namespace {

void LogOnce(const std::string& Text) {
  // Each call adds an entry; without a global log list the text is dropped.
  if (ThxLogList* log = GlobalLogList()) log->AddList({u"Optional filters", Utf8ToUtf16(Text)});
}

std::string InFolder(const std::string& Folder, const char* Name) {
  const std::string folder = Folder.empty() ? ThxLibLoader::ProgramFolder() : Folder;
  return ThxLibLoader::LibraryFileName(folder, Name);
}

// Guards gQuickTime and gQuickTimeInstalled.
std::mutex gQuickTimeLock;
ThxDLLInfo gQuickTime;
bool gQuickTimeInstalled = false;
ThxDLLInfo gDScalerVideo, gDScalerAudio;

const char16_t* const kQuickTimeExtensions[] = {u".3g2", u".3gp", u".3gp2", u".m2v", u".m4a", u".m4v",
                                                u".mov", u".mqv", u".mp4",  u".mv4", u".qt"};

}  // namespace

// Whatever this object held is closed first, so a failed load leaves it empty and not with the
// former library. Module and SourceFactory are both set only on success.
bool ThxDLLInfo::Load(const std::string& FileName, const TGUID& CLSID) {
  Close();
  std::vector<ThxModuleHandle> handles;
  std::string errors;
  TDllGetClassObject getClassObject = nullptr;
  const std::vector<ThxLibItem> items = {
      {FileName, [&](ThxModuleHandle m) { return ThxLibLoader::FixupStub(m, "DllGetClassObject", getClassObject); },
       [&] { getClassObject = nullptr; }, nullptr, nullptr}};
  // An absolute name: never the system's search.
  if (FileName.empty() || FileName.front() != '/') return false;
  if (!ThxLibLoader::Load(std::string(), handles, errors, items) || handles.empty() || !handles.front()) {
    // Reached with handles when the load failed part way; they are given back before the failure
    // is logged.
    if (!handles.empty()) ThxLibLoader::Unload(handles, items);
    LogOnce(FileName + " is not loaded: " + errors);
    return false;
  }
  Module = handles.front();
  IhxClassFactoryPtr factory;
  if (!getClassObject || !Succeeded(getClassObject(CLSID, &factory)) || !factory) {
    LogOnce(FileName + " gives no class factory; it is not used");
    // The factory's code lives in the library, so it must be released before the module is
    // unloaded.
    factory.reset();
    ThxLibLoader::Unload(handles, items);
    // Without this a later Close would unload the same module a second time.
    Module = nullptr;
    return false;
  }
  SourceFactory = std::move(factory);
  return true;
}

// Does nothing when no module is held, so repeated calls are harmless. The filter and the factory
// are released before the module because their destructors run code inside it.
void ThxDLLInfo::Close() {
  if (!Module) return;
  PreLoad.reset();
  SourceFactory.reset();
  std::vector<ThxModuleHandle> handles = {Module};
  ThxLibLoader::Unload(handles, {{std::string(), nullptr, nullptr, nullptr, nullptr}});
  Module = nullptr;
}

// Besides answering, this refreshes the flag that IsQuickTimeFile reads. A missing key or value,
// or a read that throws, counts as not installed. The limit itself fails: 0x6FFFFFF gives false
// and 0x7000000 gives true.
bool IsQuickTimeInstalled() {
  ThxRegistry registry(HKEY_LOCAL_MACHINE);
  bool installed = false;
  try {
    if (registry.OpenKeyReadOnly(u"\\SOFTWARE\\Apple Computer, Inc.\\QuickTime") && registry.ValueExists(u"Version"))
      installed = uint32_t(registry.ReadInteger(u"Version")) > 0x6FFFFFFu;
  } catch (const Exception&) {
    installed = false;
  }
  std::lock_guard guard(gQuickTimeLock);
  gQuickTimeInstalled = installed;
  return installed;
}

void LoadQuickTimeSource(const std::string& Folder) {
  if (!IsQuickTimeInstalled()) return;
  // The library is loaded into a local, so that the lock is held only for the assignment and not
  // during the load. A failed load stores an empty entry, and OpenQuickTimeSource then returns
  // null.
  ThxDLLInfo info;
  info.Load(InFolder(Folder, kQuickTimeLibrary), CLSID_QuickTimeSource);
  std::lock_guard guard(gQuickTimeLock);
  gQuickTime = info;
}

void UnloadQuickTimeSource() {
  std::lock_guard guard(gQuickTimeLock);
  gQuickTime.Close();
  gQuickTimeInstalled = false;
}

// Judges by installation and extension alone; it neither opens the file nor checks that the source
// library was loaded.
bool IsQuickTimeFile(const std::u16string& FileName) {
  {
    std::lock_guard guard(gQuickTimeLock);
    if (!gQuickTimeInstalled) return false;
  }
  const size_t dot = FileName.find_last_of(u'.');
  const size_t slash = FileName.find_last_of(u"/\\");
  // A dot before the last separator belongs to a folder: "a.mov/clip" has no extension, while
  // "a.b/CLIP.MOV" gives ".MOV", lowered to ".mov" below.
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return false;
  std::u16string ext = FileName.substr(dot);
  for (char16_t& c : ext)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return std::find(std::begin(kQuickTimeExtensions), std::end(kQuickTimeExtensions), ext) !=
         std::end(kQuickTimeExtensions);
}

IhxBaseFilterPtr OpenQuickTimeSource(const std::u16string& FileName) {
  IhxBaseFilterPtr filter;
  {
    // Only the instance creation is under the lock; loading the file, which may take long, runs
    // outside it.
    std::lock_guard guard(gQuickTimeLock);
    if (!gQuickTime.SourceFactory || !Succeeded(gQuickTime.SourceFactory->CreateInstance(filter))) return nullptr;
  }
  auto source = QueryGraph<IhxFileSourceFilter>(filter);
  // Success codes other than S_OK are refused too, and the filter is released on return.
  if (!source || source->Load(FileName, nullptr) != S_OK) return nullptr;
  return filter;
}

// Makes one instance and keeps it in PreLoad, where it stays until replaced or closed. The factory
// is copied out under the lock so that creation itself runs without it.
void CreateQuickTimeSourceFilter() {
  IhxClassFactoryPtr factory;
  {
    std::lock_guard guard(gQuickTimeLock);
    factory = gQuickTime.SourceFactory;
  }
  if (!factory) return;
  IhxBaseFilterPtr filter;
  factory->CreateInstance(filter);
  std::lock_guard guard(gQuickTimeLock);
  gQuickTime.PreLoad = filter;
}

void LoadDScalerFilters(const std::string& Folder) {
  // Both loads are tried even if the first fails, so that each missing library gets its own log
  // entry.
  const bool video = gDScalerVideo.Load(InFolder(Folder, kDScalerVideoLibrary), CLSID_DScalerVideo);
  const bool audio = gDScalerAudio.Load(InFolder(Folder, kDScalerAudioLibrary), CLSID_DScalerAudio);
  if (!video || !audio) CloseDScalerFilters();
}

void CloseDScalerFilters() {
  gDScalerVideo.Close();
  gDScalerAudio.Close();
}

bool DScalerFiltersLoaded() { return gDScalerVideo.SourceFactory && gDScalerAudio.SourceFactory; }

// Video and Audio are written only when both instances exist. If the audio filter fails, the video
// filter already made is released with its local and the caller's pointers stay as they were.
bool CreateDScalerFilters(IhxBaseFilterPtr& Video, IhxBaseFilterPtr& Audio) {
  if (!DScalerFiltersLoaded()) return false;
  IhxBaseFilterPtr video, audio;
  if (!Succeeded(gDScalerVideo.SourceFactory->CreateInstance(video)) ||
      !Succeeded(gDScalerAudio.SourceFactory->CreateInstance(audio)) || !video || !audio)
    return false;
  Video = std::move(video);
  Audio = std::move(audio);
  return true;
}

}  // namespace zv
