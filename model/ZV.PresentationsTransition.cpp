// The transition library: the list of known transitions, its refreshes,
// the transition libraries and the handles that run a transition.
#include "ZV.PresentationsTransition.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "HX.ContextVertex.h"
#include "HX.DXDFXFile.h"
#include "HX.Files.h"
#include "HX.FolderWatch.h"
#include "HX.LogList.h"
#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// Keeps a sorted list of the transitions found in a folder and in libraries, and makes the handles
// that run them. Effect sources are first compiled to .dfx files; the list is then rebuilt, under
// its lock, from the .dfx files and from what the libraries enumerate. Callers get copies of list
// items, and a handle is made from a UID. The handle expects Init, then Percent and Step for a
// frame, then FreeData; a library's drawing calls come back to the context through a table of
// functions.
void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({u"Transitions: " + Text});
}

std::u16string Wide(const std::string& Text) { return Utf8ToUtf16(Text); }

std::string LowerExtension(const std::string& FileName) {
  std::string ext = ExtractFileExt(FileName);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The regular files of the folder (not its sub-folders) with the extension,
// in name order.
std::vector<std::string> FilesOf(const std::string& Folder, const std::string& Extension) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().string();
    if (LowerExtension(name) == Extension) files.push_back(name);
  }
  // The file system gives no fixed order; sorted names make transitions with equal titles keep the
  // same order after a refresh.
  std::sort(files.begin(), files.end());
  return files;
}

// Only a file that nobody else may change is run as our code.
bool LibraryFileTrusted(const std::string& FileName, std::u16string& Reason) {
  struct stat st {};
  if (::stat(FileName.c_str(), &st) != 0) {
    Reason = u"cannot be read";
    return false;
  }
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    Reason = u"group or others may write it";
    return false;
  }
  if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
    Reason = u"owned by neither root nor this user";
    return false;
  }
  return true;
}

}  // namespace

// ---- Transition libraries ------------------------------------------------------------

// A loaded transition library with its five exports; unloaded with the object.
class ThxTransitionLibraryModule {
 public:
  // Null when the file may not be loaded, does not load, answers 0 to its
  // init or lacks an export.
  static std::unique_ptr<ThxTransitionLibraryModule> Load(const std::string& FileName);
  // The function pointers of this object lead into the module and are dead after this, so data
  // that the library made must go back through Free before.
  ~ThxTransitionLibraryModule() {
    if (FModule) ::dlclose(FModule);
  }
  ThxTransitionLibraryModule(const ThxTransitionLibraryModule&) = delete;
  ThxTransitionLibraryModule& operator=(const ThxTransitionLibraryModule&) = delete;

  hxDXDllTransitionEnumProc Enum = nullptr;
  hxDXDllTransitionInitProc Init = nullptr;
  hxDXDllTransitionStepProc Step = nullptr;
  hxDXDllTransitionFreeProc Free = nullptr;

 private:
  explicit ThxTransitionLibraryModule(void* Module) : FModule(Module) {}
  void* FModule;
};

// Tests the file's mode and owner before loading it, since loading already runs the library's
// initialisers. The log tells which step refused an existing file; a missing one gives null
// without an entry.
std::unique_ptr<ThxTransitionLibraryModule> ThxTransitionLibraryModule::Load(const std::string& FileName) {
  if (!FileExists(FileName)) return nullptr;
  const std::string path = std::filesystem::absolute(FileName).string();
  std::u16string reason;
  if (!LibraryFileTrusted(path, reason)) {
    Log(u"the library " + Wide(path) + u" is not loaded: " + reason);
    return nullptr;
  }
  void* module = LoadLibraryQuiet(path);
  if (!module) {
    const char* error = ::dlerror();
    Log(u"the library " + Wide(path) + u" does not load: " + Wide(error ? error : "unknown error"));
    return nullptr;
  }
  // From here the object owns the module, so the returns below unload it. The private constructor
  // rules out make_unique.
  std::unique_ptr<ThxTransitionLibraryModule> library(new ThxTransitionLibraryModule(module));
  auto init = reinterpret_cast<hxDXDllInitProc>(::dlsym(module, "hxDXDllInit"));
  // The init has to succeed before another export is used, and its answer 0 means refusal. The
  // pointer is not kept, as it is needed once per load.
  if (!init || init(HX_DXDLL_VERSION) == 0) {
    Log(u"the library " + Wide(path) + u" cannot be used (its init failed or is missing)");
    return nullptr;
  }
  library->Enum = reinterpret_cast<hxDXDllTransitionEnumProc>(::dlsym(module, "hxDXDllTransitionEnum"));
  library->Init = reinterpret_cast<hxDXDllTransitionInitProc>(::dlsym(module, "hxDXDllTransitionInit"));
  library->Step = reinterpret_cast<hxDXDllTransitionStepProc>(::dlsym(module, "hxDXDllTransitionStep"));
  library->Free = reinterpret_cast<hxDXDllTransitionFreeProc>(::dlsym(module, "hxDXDllTransitionFree"));
  if (!library->Enum || !library->Init || !library->Step || !library->Free) {
    Log(u"the library " + Wide(path) + u" lacks an export");
    return nullptr;
  }
  return library;
}

// ---- The drawing table of a library's run ------------------------------------------

struct ThxPresentationsTransitionHandle::DrawHost {
  IhxContextPtr Context;
  hxTransitionDrawTable Table{};

  // Host is the DrawHost whose address Init stored in Table.Host; this is how the static functions
  // find the context. The object must therefore keep its address while the library may draw.
  static IhxContext& ContextOf(void* Host) { return *static_cast<DrawHost*>(Host)->Context; }
  static ThxVectorRectF Paint(IhxContext& Context, float X, float Y, float W, float H) {
    return Context.GetDims()->ScreenToWorldPaint(ThxVectorRectF::Create({X, Y}, W, H));
  }

  // The calls run inside the library's code: nothing may be thrown back
  // through it, so a failed draw is logged and leaves the frame as it is.
  static void Guarded(const char16_t* What, const std::function<void()>& Work) {
    try {
      Work();
    } catch (const std::exception& e) {
      Log(std::u16string(What) + u" failed: " + Wide(e.what()));
    } catch (...) {
      Log(std::u16string(What) + u" failed");
    }
  }

  static void FillRect(void* Host, float X, float Y, float W, float H, uint32_t Color) {
    Guarded(u"a transition's fill", [&] {
      ContextOf(Host).FillRect(TAlphaColor(Color), ThxVectorRectF::Create({X, Y}, W, H));
      ContextOf(Host).ResetStates();
    });
  }
  static void Clear(void* Host, uint32_t Color) {
    const hxTransitionDrawTable& table = static_cast<DrawHost*>(Host)->Table;
    FillRect(Host, 0, 0, float(table.Width), float(table.Height), Color);
  }
  static void DrawTexture(void* Host, hxTransitionTexture* Texture, float X, float Y, float W, float H, float U0,
                          float V0, float U1, float V1, int32_t Alpha) {
    DrawOrAdd(Host, Texture, X, Y, W, H, U0, V0, U1, V1, Alpha, false);
  }
  static void AddTexture(void* Host, hxTransitionTexture* Texture, float X, float Y, float W, float H, float U0,
                         float V0, float U1, float V1, int32_t Alpha) {
    DrawOrAdd(Host, Texture, X, Y, W, H, U0, V0, U1, V1, Alpha, true);
  }
  static void DrawOrAdd(void* Host, hxTransitionTexture* Texture, float X, float Y, float W, float H, float U0,
                        float V0, float U1, float V1, int32_t Alpha, bool Add) {
    // Texture is the address of a texture pointer that Step passed as an opaque handle; the cast
    // undoes that. A null handle, an empty texture or an alpha of 0 or less draws nothing.
    const auto* texture = reinterpret_cast<const IhxTexturePtr*>(Texture);
    if (!texture || !*texture || Alpha <= 0) return;
    Guarded(u"a transition's texture",
            [&] { Draw(ContextOf(Host), *texture, X, Y, W, H, U0, V0, U1, V1, Alpha, Add); });
  }
  static void Draw(IhxContext& context, const IhxTexturePtr& Texture, float X, float Y, float W, float H, float U0,
                   float V0, float U1, float V1, int32_t Alpha, bool Add) {
    const ThxVertexBuffer quad = ThxVertexBuffer::Create3D(Paint(context, X, Y, W, H), {U0, V0}, {U1, V1});
    // The quad is already in world coordinates, so a world matrix left from earlier drawing would
    // move it a second time.
    context.ResetWorldMatrix();
    context.ResetStates();
    // With One as the destination factor the frame keeps its full value and the texture is added
    // to it. This must follow ResetStates, which would undo it.
    if (Add) context.SetRenderState(rsDstBlend, rsvBlendOne);
    if (Alpha < 255) {
      // Texture times the factor's alpha in every channel: premultiplied
      // colour at that opacity.
      constexpr uint32_t kModulate = 2, kTexture = 16, kFactor = 8, kReplicateAlpha = 32;
      context.SetTextureStageState(tssColorOp, kModulate);
      context.SetTextureStageState(tssColorArg1, kTexture);
      context.SetTextureStageState(tssColorArg2, kFactor + kReplicateAlpha);
      context.SetTextureStageState(tssAlphaOp, kModulate);
      context.SetTextureStageState(tssAlphaArg1, kTexture);
      context.SetTextureStageState(tssAlphaArg2, kFactor);
      // Alpha 128 gives 0x80FFFFFF, so a colour value of 200 comes out as 200 * 128 / 255, about
      // 100.
      context.SetTFactorColor(TAlphaColor((uint32_t(Alpha) << 24) | 0x00FFFFFF));
    }
    const ThxSamplerStateValue previous = context.SetFilterState(tsampv_Linear);
    // The filter is put back on both ways out; the exception itself travels on to Guarded, which
    // logs it.
    try {
      context.RenderTexture(Texture, quad, tsampv_Linear);
    } catch (...) {
      context.SetFilterState(previous);
      context.ResetStates();
      throw;
    }
    context.SetFilterState(previous);
    context.ResetStates();
  }
};

// ---- Handles -------------------------------------------------------------------------

float TransitionRampValue(double x, TdxTransitionRamp Ramp) {
  if (!(x <= 1)) return 1;  // past the end, or not a number
  constexpr double kHalfPi = 1.5707963267948966;
  const auto easeOut = [&](double v) { return 1 - std::sin((1 - v) * kHalfPi); };
  // At x = 0.5 the ramps give 0.707 for trEaseIn, 0.896 for trEaseInMore, 0.293 for trEaseOut and
  // 0.104 for trEaseOutMore: the More ramps apply their curve twice.
  switch (Ramp) {
    case trEaseIn:
      return float(std::sin(x * kHalfPi));
    case trEaseInMore:
      return float(std::sin(std::sin(x * kHalfPi) * kHalfPi));
    case trEaseOut:
      return float(easeOut(x));
    case trEaseOutMore:
      return float(easeOut(easeOut(x)));
    case trLinear:
    default:
      return float(x);
  }
}

ThxPresentationsTransitionHandle::ThxPresentationsTransitionHandle() = default;

ThxPresentationsTransitionHandle::~ThxPresentationsTransitionHandle() {
  // Free runs the library's code on the data object, so it must come before the module is
  // unloaded.
  FreeData();
  FDllHandle.reset();
}

// Returns the answer of the library or of the effect file, or 1 when there is nothing to run; the
// effect branch treats 0 as success. A library also needs a context, because its table draws
// through it.
int32_t ThxPresentationsTransitionHandle::Init(const IhxContextPtr& Context, int32_t xOffset, int32_t yOffset,
                                               int32_t Width, int32_t Height, int32_t Duration,
                                               TdxTransitionRamp Ramp, const ThxPropertySet* ValuesPropertySet) {
  // Makes the next Percent take its own time as the start, so time spent between Init and the
  // first frame does not count.
  FReset = true;
  FTextureOffsetX = xOffset;
  FTextureOffsetY = yOffset;
  FTextureWidth = Width;
  FTextureHeight = Height;
  FDuration = Duration;
  FRamp = Ramp;
  if (FLocation == dxlDll && FDllHandle && Context) {
    // Lives on the heap until FreeData, so the addresses of table and host given to the library
    // stay valid for its run.
    FDrawHost = std::make_unique<DrawHost>();
    FDrawHost->Context = Context;
    hxTransitionDrawTable& table = FDrawHost->Table;
    table.Size = sizeof(hxTransitionDrawTable);
    table.Host = FDrawHost.get();
    table.Width = Width;
    table.Height = Height;
    table.Clear = &DrawHost::Clear;
    table.DrawTexture = &DrawHost::DrawTexture;
    table.FillRect = &DrawHost::FillRect;
    table.AddTexture = &DrawHost::AddTexture;
    return FDllHandle->Init(HX_DXDLL_VERSION, FUID.c_str(), &table, Width, Height, &FDataObject);
  }
  if (FLocation == dxlFX && FDFXFile) {
    const int32_t result = FDFXFile->Init(Context, Width, Height);
    if (result == 0) FDFXFile->SetValues(ValuesPropertySet);
    return result;
  }
  return 1;
}

void ThxPresentationsTransitionHandle::Step(const IhxTexturePtr& SrcTexture, const IhxTexturePtr& DstTexture,
                                            float Percent) {
  if (FLocation == dxlDll) {
    if (!FDataObject || !FDllHandle) return;
    // The handles are the two texture pointers, valid for this call.
    auto* src = reinterpret_cast<hxTransitionTexture*>(const_cast<IhxTexturePtr*>(&SrcTexture));
    auto* dst = reinterpret_cast<hxTransitionTexture*>(const_cast<IhxTexturePtr*>(&DstTexture));
    FDllHandle->Step(HX_DXDLL_VERSION, FDataObject, Percent, src, dst);
  } else if (FDFXFile) {
    FDFXFile->Step(Percent, SrcTexture, DstTexture);
  }
}

// Returns a fraction that ends at 1, not a number up to 100. The first call after Init starts the
// clock and, with a positive duration, gives 0.
float ThxPresentationsTransitionHandle::Percent() {
  const uint32_t now = FTickSource ? FTickSource() : GetHighResTickCount();
  if (FReset) {
    FStartTime = now;
    FReset = false;
  }
  // Unsigned: a clock that wraps meanwhile still gives the time gone by.
  const uint32_t elapsed = now - FStartTime;
  // With start 4294967000 and now 200, elapsed is 496. A duration of 0 gives not-a-number or
  // infinity here, which TransitionRampValue turns into 1.
  const double x = double(elapsed) / double(FDuration);
  FLastPercent = TransitionRampValue(x, FRamp);
  return FLastPercent;
}

// Built at the first call and kept, so later calls return the same set. A library, or an effect
// file that cannot be read, gives an empty set.
ThxPropertySet& ThxPresentationsTransitionHandle::PropertySet() {
  if (!FPropertySet) {
    if (FLocation == dxlFX) FPropertySet = ThxPresentationsTransition::CreatePropertySetFromDFXFile(FFileName, false);
    if (!FPropertySet) FPropertySet = std::make_unique<ThxPropertySet>();
  }
  return *FPropertySet;
}

// May run twice, as the destructor calls it again: the pointers are cleared. A library handle
// keeps its module and can go through Init again; an effect handle loses its file, and Init then
// returns 1.
void ThxPresentationsTransitionHandle::FreeData() {
  if (FLocation == dxlDll) {
    if (FDataObject && FDllHandle) FDllHandle->Free(HX_DXDLL_VERSION, FDataObject);
    FDataObject = nullptr;
    // The draw host goes after Free, as the library may still hold the table's address while it
    // cleans up.
    FDrawHost.reset();
  } else {
    FDFXFile.reset();
  }
}

// ---- The list ------------------------------------------------------------------------

bool ThxPresentationsTransitionItemCompare(const ThxPresentationsTransitionItem& A,
                                          const ThxPresentationsTransitionItem& B) {
  // Names that differ in case alone, such as Fade and fade, are ordered by their exact text, so
  // they do not count as equal.
  const std::u16string a = FoldCase(A.Name), b = FoldCase(B.Name);
  if (a != b) return a < b;
  return A.Name < B.Name;
}

ThxPresentationsTransition::ThxPresentationsTransition(std::string TransitionsFolder, std::string DefaultLibrary,
                                                       bool WatchFolder)
    : FTransitionsFolder(AddPathDelimiter(std::move(TransitionsFolder))), FDefaultLibrary(std::move(DefaultLibrary)) {
  // Compiles first, because RefreshData reads .dfx files and not sources.
  RefreshFX();
  RefreshData();
  if (!WatchFolder) return;
  const ThxFolderWatchFlags flags{fwFileName, fwLastWrite, fwCreate};
  ThxFolderWatch& watch = GetGlobalFolderWatch();
  // A change to a source just recompiles it. The list follows through the next watch, which looks
  // at the .dfx files that RefreshOneFX puts in place.
  FFXChangeHandle = watch.AquireFileItem(FTransitionsFolder, "*.fx", 0, flags, false,
                                         ThxFolderWatchNotify::Of(this, &ThxPresentationsTransition::RefreshFX));
  FDataChangeHandle = watch.AquireFileItem(FTransitionsFolder, "*.dfx", 0, flags, false,
                                           ThxFolderWatchNotify::Of(this, &ThxPresentationsTransition::RefreshData));
  FDLLChangeHandle = watch.AquireFileItem(FTransitionsFolder, "*.so", 0, flags, false,
                                          ThxFolderWatchNotify::Of(this, &ThxPresentationsTransition::RefreshData));
}

ThxPresentationsTransition::~ThxPresentationsTransition() {
  // The notifications are bound to this object, so the watches must close before it goes. A list
  // made without watching leaves the global watch untouched.
  if (FFXChangeHandle || FDataChangeHandle || FDLLChangeHandle) {
    ThxFolderWatch& watch = GetGlobalFolderWatch();
    for (int handle : {FFXChangeHandle, FDataChangeHandle, FDLLChangeHandle})
      if (handle) watch.CloseHandle(handle);
  }
}

void ThxPresentationsTransition::RefreshFX() {
  for (const std::string& source : FilesOf(FTransitionsFolder, ".fx")) {
    try {
      RefreshOneFX(source);
    } catch (const std::exception& e) {
      Log(u"compiling " + Wide(source) + u" failed: " + Wide(e.what()));
    }
  }
}

// Brings the .dfx of one source up to date: it stays when current, is replaced after a good
// compile, and is deleted when the source lacks uid, title or trantype or does not compile.
void ThxPresentationsTransition::RefreshOneFX(const std::string& SourceFile) {
  const std::string dfx = FTransitionsFolder + FileNameNoExt(SourceFile) + ".dfx";
  // The last extension is .tmp, so RefreshData does not list a half-written file.
  const std::string temporary = dfx + ".tmp";
  const std::string errorFile = SourceFile + ".error.txt";
  if (FileExists(dfx)) {
    bool current = false;
    try {
      current = DFXFileIsCurrent(dfx, SourceFile);
    } catch (const std::exception&) {
      current = false;  // an unreadable file is made again
    }
    if (current) return;
  }
  DeleteFileName(temporary);
  // A source that can no longer give a transition leaves none behind.
  std::unique_ptr<ThxPropertySet> set = CreatePropertySetFromFXFile(SourceFile, false);
  if (!set || !set->Contains(u"uid") || !set->Contains(u"title") || !set->Contains(u"trantype")) {
    DeleteFileName(dfx);
    return;
  }
  std::string messages;
  std::vector<uint8_t> program = CompileEffectFile(SourceFile, messages);
  // The text file remains just when there is no program; if the compiler gives messages and a
  // program together, it is deleted again further down.
  if (!messages.empty()) {
    std::ofstream(errorFile, std::ios::binary) << messages;
  }
  if (program.empty()) {
    DeleteFileName(dfx);
    return;
  }
  DeleteFileName(errorFile);

  ThxDFXInfo info;
  info.Uid = Utf16ToUtf8(set->GetPropertyValue(u"uid", ThxVariant()).ToString());
  info.Title = Utf16ToUtf8(set->GetPropertyValue(u"title", ThxVariant()).ToString());
  info.FxType = int32_t(set->GetPropertyValue(u"trantype", ThxVariant::Int(0)).ToInt64());
  info.ModifiedDate = FileTimeOf(SourceFile);
  info.Data = std::move(program);
  // Stops at the first number without a nested set, so parameters behind a gap would be lost; the
  // scanner leaves none.
  for (int32_t n = 0;; ++n) {
    ThxPropertyValue* field = set->Field(TransitionParamName(n));
    if (!field || field->FieldType() != dtPropSet) break;
    const ThxPropertySet& param = *field->GetPropSet();
    auto text = [&](const char16_t* Name) { return Utf16ToUtf8(param.GetPropertyValue(Name, ThxVariant()).ToString()); };
    ThxDFXParameter p;
    p.FieldName = text(u"fieldname");
    p.FieldType = int32_t(param.GetPropertyValue(u"fieldtype", ThxVariant::Int(0)).ToInt64());
    p.DisplayName = text(u"displayname");
    p.DefaultValue = text(u"defaultvalue");
    p.Values = text(u"values");
    p.MinValue = text(u"minvalue");
    p.MaxValue = text(u"maxvalue");
    info.Parameters.push_back(std::move(p));
  }
  // Written beside the old file and renamed over it: the old one stays
  // whole until the new one is complete.
  try {
    WriteDFXFile(temporary, info);
  } catch (...) {
    DeleteFileName(temporary);
    throw;
  }
  if (!MoveFileReplace(temporary, dfx)) {
    DeleteFileName(temporary);
    Log(u"cannot replace " + Wide(dfx));
  }
}

void ThxPresentationsTransition::RefreshData() {
  std::vector<std::string> files = FilesOf(FTransitionsFolder, ".dfx");
  for (const std::string& library : FilesOf(FTransitionsFolder, ".so")) files.push_back(library);
  // Added last, so with equal names its transitions stand behind those of the folder.
  if (!FDefaultLibrary.empty()) files.push_back(FDefaultLibrary);
  // Held over the whole rebuild, library calls included, so a reader waits and does not see a part
  // of the list. AddDFXFile, AddLibrary and EnumCallback rely on this lock and must not take it
  // again, as std::mutex is not recursive.
  std::lock_guard<std::mutex> lock(FTranList.FLock);
  FTranList.FItems.clear();
  for (const std::string& file : files) {
    try {
      if (LowerExtension(file) == ".dfx")
        AddDFXFile(file);
      else
        AddLibrary(file);
    } catch (const std::exception& e) {
      Log(u"reading " + Wide(file) + u" failed: " + Wide(e.what()));
    }
  }
  std::stable_sort(FTranList.FItems.begin(), FTranList.FItems.end(),
                   [](const auto& a, const auto& b) { return ThxPresentationsTransitionItemCompare(*a, *b); });
}

void ThxPresentationsTransition::AddDFXFile(const std::string& FileName) {
  ThxDFXInfo info;
  if (!ReadDFXFile(FileName, info)) return;
  auto item = std::make_unique<ThxPresentationsTransitionItem>();
  item->UID = Wide(info.Uid);
  item->Name = Wide(info.Title);
  item->TranType = ThxDXTransitionType(info.FxType);
  item->FileName = FileName;
  item->Location = dxlFX;
  FTranList.FItems.push_back(std::move(item));
}

void ThxPresentationsTransition::EnumCallback(const char16_t* UID, const char16_t* Name, int32_t TranType,
                                              void* UserData) {
  // Called from the library: nothing may be thrown back through it.
  try {
    auto* self = static_cast<ThxPresentationsTransition*>(UserData);
    auto item = std::make_unique<ThxPresentationsTransitionItem>();
    item->UID = UID ? UID : u"";
    item->Name = Name ? Name : u"";
    item->TranType = TranType == dxt2D ? dxt2D : dxt3D;
    // The callback carries no file name, so AddLibrary keeps it in this field during the Enum
    // call.
    item->FileName = self->FLoadingFileName;
    item->Location = dxlDll;
    self->FTranList.FItems.push_back(std::move(item));
  } catch (...) {
  }
}

void ThxPresentationsTransition::AddLibrary(const std::string& FileName) {
  // Loaded for the enumeration alone: the module is unloaded on return, and the items live on
  // because they hold copies of the texts. CreateTransitionHandle loads the file again.
  std::unique_ptr<ThxTransitionLibraryModule> library = ThxTransitionLibraryModule::Load(FileName);
  if (!library) return;
  FLoadingFileName = FileName;
  library->Enum(HX_DXDLL_VERSION, &ThxPresentationsTransition::EnumCallback, this);
  FLoadingFileName.clear();
}

// Hands out a copy, so the caller may keep it over a refresh. The position is stored in the list
// and not with the caller, so one enumeration at a time can run.
std::unique_ptr<ThxPresentationsTransitionItem> ThxPresentationsTransition::EnumFirstItem() {
  std::lock_guard<std::mutex> lock(FTranList.FLock);
  FTranList.FEnumIndex = 0;
  if (FTranList.FItems.empty()) return nullptr;
  return std::make_unique<ThxPresentationsTransitionItem>(*FTranList.FItems.front());
}

std::unique_ptr<ThxPresentationsTransitionItem> ThxPresentationsTransition::EnumNextItem() {
  std::lock_guard<std::mutex> lock(FTranList.FLock);
  // With three items the calls give index 1, then 2, then null; the index stays at 2, so further
  // calls give null too. The test also covers an empty list and one that a refresh has shortened.
  if (FTranList.FEnumIndex + 1 >= int32_t(FTranList.FItems.size())) return nullptr;
  ++FTranList.FEnumIndex;
  return std::make_unique<ThxPresentationsTransitionItem>(*FTranList.FItems[size_t(FTranList.FEnumIndex)]);
}

// Compares the UID exactly; of several equal ones the first in sorted order wins.
std::unique_ptr<ThxPresentationsTransitionItem> ThxPresentationsTransition::CreateTranItemByUID(
    const std::u16string& UID) {
  std::lock_guard<std::mutex> lock(FTranList.FLock);
  for (const auto& item : FTranList.FItems)
    if (item->UID == UID) return std::make_unique<ThxPresentationsTransitionItem>(*item);
  return nullptr;
}

std::unique_ptr<ThxPresentationsTransitionHandle> ThxPresentationsTransition::CreateTransitionHandle(
    const std::u16string& UID) {
  // Works on a copy, so the list's lock is free again while the library or effect file is opened.
  std::unique_ptr<ThxPresentationsTransitionItem> item = CreateTranItemByUID(UID);
  if (!item) return nullptr;
  auto handle = std::make_unique<ThxPresentationsTransitionHandle>();
  if (item->Location == dxlDll) {
    // The handle gets a module object of its own, which keeps the library loaded as long as the
    // handle lives.
    handle->FDllHandle = ThxTransitionLibraryModule::Load(item->FileName);
    if (!handle->FDllHandle) return nullptr;
  } else {
    handle->FDFXFile = std::make_unique<ThxDXDFXFile>(item->FileName);
  }
  handle->FUID = item->UID;
  handle->FTranType = item->TranType;
  handle->FFileName = item->FileName;
  handle->FLocation = item->Location;
  return handle;
}

// ---- The process-wide list -------------------------------------------------------------

std::string DefaultTransitionLibraryFile() {
  return ExtractFilePath(Utf16ToUtf8(ExeFileName())) + "Brindlewipe.so";
}

namespace {
std::unique_ptr<ThxPresentationsTransition>& GlobalTransition() {
  static std::unique_ptr<ThxPresentationsTransition> transition;
  return transition;
}
}  // namespace

void InitializePresentationsTransition(std::unique_ptr<ThxPresentationsTransition> Transition) {
  // Takes ownership; a list set before is destroyed here, and references to it die with it.
  GlobalTransition() = std::move(Transition);
}

void FinalizePresentationsTransition() { GlobalTransition().reset(); }

// The reference holds until FinalizePresentationsTransition or another
// InitializePresentationsTransition. The pointer has no lock, so both belong outside the time in
// which other threads use the list.
ThxPresentationsTransition& PresentationsTransition() {
  if (!GlobalTransition())
    throw Exception("no transition list: make one with zv::InitializePresentationsTransition at start-up");
  return *GlobalTransition();
}

}  // namespace zv
