// The transition library: the slide transitions the program knows, found
// in the transitions folder and in the default library beside the program,
// and the handles that run one transition between two render targets.
//
// Three kinds of file count:
// - an effect source (".fx"): a Direct3D 9 effect (HLSL) whose "///"
//   header comment names it and describes its parameters; RefreshFX
//   compiles it once into a ".dfx" file beside it (a source that does not
//   compile leaves its messages in the source's name + ".error.txt");
// - a compiled effect (".dfx"): a SQLite file with the program and its
//   parameter list (see HX.DXDFXFile.h);
// - a transition library (".so"), which lists its transitions and draws
//   them through the table of drawing calls of HX.DXDllTransition.h.
//
// Guarantees:
// - A ".dfx" is replaced only by a complete new one (written beside it and
//   renamed over it), so the list never reads a half-written file.
// - A library file that group or others may write, or that neither root nor
//   this user owns, is never loaded (logged); nor is one whose init answers
//   0 or that lacks one of the five exports.
// - Enumeration and lookups hand out copies taken under the list lock.
// - Refreshes run on the main thread (the folder watch calls back there).
//
// A compiled transition runs on either device (the software device draws
// its passes on an off-screen GL context); where it cannot be loaded its
// Init answers E_UNEXPECTED and the caller changes the slide at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Context.h"
#include "HX.DXDllTransition.h"
#include "HX.Field.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxDXDFXFile;
class ThxPropertySet;
class ThxTransitionLibraryModule;

enum ThxDXTransitionType : int32_t { dxt3D, dxt2D };
enum ThxDXTransitionLocation : int32_t { dxlDll, dxlFX };

class ThxPresentationsTransitionItem {
 public:
  std::u16string UID;
  std::u16string Name;
  ThxDXTransitionType TranType = dxt3D;
  std::string FileName;
  ThxDXTransitionLocation Location = dxlDll;

  void Assign(const ThxPresentationsTransitionItem& Src) { *this = Src; }
};

class ThxPresentationsTransitionList {
 public:
  std::mutex FLock;
  std::vector<std::unique_ptr<ThxPresentationsTransitionItem>> FItems;
  int32_t FEnumIndex = -1;
};

// Orders by name, case-insensitively.
bool ThxPresentationsTransitionItemCompare(const ThxPresentationsTransitionItem& A,
                                          const ThxPresentationsTransitionItem& B);

// The clock of a handle: milliseconds, wrapping at 32 bits.
using ThxTransitionTickSource = std::function<uint32_t()>;

class ThxPresentationsTransitionHandle {
 public:
  ThxPresentationsTransitionHandle();
  ~ThxPresentationsTransitionHandle();
  ThxPresentationsTransitionHandle(const ThxPresentationsTransitionHandle&) = delete;
  ThxPresentationsTransitionHandle& operator=(const ThxPresentationsTransitionHandle&) = delete;

  // 0 when the transition can run; otherwise the caller frees the handle.
  int32_t Init(const IhxContextPtr& Context, int32_t xOffset, int32_t yOffset, int32_t Width, int32_t Height,
               int32_t Duration, TdxTransitionRamp Ramp, const ThxPropertySet* ValuesPropertySet);
  // Draws one frame into the current render target: Src going out, Dst
  // coming in.
  void Step(const IhxTexturePtr& SrcTexture, const IhxTexturePtr& DstTexture, float Percent);
  // How far the run is (0 to 1, by the ramp); the first read after Init
  // starts the clock.
  float Percent();
  float LastPercent() const { return FLastPercent; }
  ThxPropertySet& PropertySet();
  void FreeData();

  int32_t TextureOffsetX() const { return FTextureOffsetX; }
  int32_t TextureOffsetY() const { return FTextureOffsetY; }
  int32_t TextureWidth() const { return FTextureWidth; }
  int32_t TextureHeight() const { return FTextureHeight; }
  const std::u16string& UID() const { return FUID; }
  ThxDXTransitionType TranType() const { return FTranType; }
  const std::string& FileName() const { return FFileName; }
  ThxDXTransitionLocation Location() const { return FLocation; }
  // Tests and benchmarks drive the clock; the default is the high-resolution tick.
  void SetTickSource(ThxTransitionTickSource Source) { FTickSource = std::move(Source); }

 private:
  friend class ThxPresentationsTransition;
  struct DrawHost;

  std::unique_ptr<ThxTransitionLibraryModule> FDllHandle;
  void* FDataObject = nullptr;  // the library's run state (dxlDll)
  std::unique_ptr<ThxDXDFXFile> FDFXFile;  // the run state of a compiled transition (dxlFX)
  std::u16string FUID;
  ThxDXTransitionType FTranType = dxt3D;
  std::string FFileName;
  ThxDXTransitionLocation FLocation = dxlDll;
  int32_t FTextureOffsetX = 0, FTextureOffsetY = 0, FTextureWidth = 0, FTextureHeight = 0;
  std::unique_ptr<ThxPropertySet> FPropertySet;
  float FLastPercent = 0;
  bool FReset = false;
  uint32_t FStartTime = 0;
  int32_t FDuration = 0;
  TdxTransitionRamp FRamp = trLinear;
  ThxTransitionTickSource FTickSource;
  std::unique_ptr<DrawHost> FDrawHost;  // the drawing table of a library's run
};

// The name of a transition parameter's nested set: "Param00", "Param01" ...
std::u16string TransitionParamName(int32_t Index);

// The ramp's curve at x (0 to 1 of the duration); 1 past the end or for a
// value that is not a number.
float TransitionRampValue(double x, TdxTransitionRamp Ramp);

class ThxPresentationsTransition {
 public:
  // TransitionsFolder: the computer's transitions folder; DefaultLibrary:
  // the full name of the default library. Refreshes both at once and, with
  // WatchFolder, again whenever the folder's transition files change.
  ThxPresentationsTransition(std::string TransitionsFolder, std::string DefaultLibrary, bool WatchFolder = true);
  ~ThxPresentationsTransition();
  ThxPresentationsTransition(const ThxPresentationsTransition&) = delete;
  ThxPresentationsTransition& operator=(const ThxPresentationsTransition&) = delete;

  // Compiles new or changed ".fx" files into ".dfx" files.
  void RefreshFX();
  // Rebuilds the list from the ".dfx" files, the libraries and the default library.
  void RefreshData();

  std::unique_ptr<ThxPresentationsTransitionItem> EnumFirstItem();
  std::unique_ptr<ThxPresentationsTransitionItem> EnumNextItem();
  std::unique_ptr<ThxPresentationsTransitionItem> CreateTranItemByUID(const std::u16string& UID);
  // Null when the uid is unknown or its library cannot be loaded.
  std::unique_ptr<ThxPresentationsTransitionHandle> CreateTransitionHandle(const std::u16string& UID);

  const std::string& TransitionsFolder() const { return FTransitionsFolder; }

  // Null when the file is missing or has no info row.
  static std::unique_ptr<ThxPropertySet> CreatePropertySetFromDFXFile(const std::string& FileName, bool HeaderOnly);
  // Null when the file is missing.
  static std::unique_ptr<ThxPropertySet> CreatePropertySetFromFXFile(const std::string& FileName, bool HeaderOnly);
  static ThxFieldType TranFieldTypeToFieldType(int32_t Value);
  // The entry of the parameter's values list that an integer Value indexes;
  // Value itself when the parameter has no list or Value is no integer in
  // range; an empty text for an unknown parameter.
  static ThxVariant GetTransitionValue(const std::u16string& FieldName, const ThxPropertySet& PropertySet,
                                       const ThxVariant& Value);
  static std::vector<std::u16string> PropertySetValuesToStringList(const ThxPropertySet& PropertySet);

 private:
  void AddDFXFile(const std::string& FileName);
  void AddLibrary(const std::string& FileName);
  void RefreshOneFX(const std::string& SourceFile);
  static void EnumCallback(const char16_t* UID, const char16_t* Name, int32_t TranType, void* UserData);

  std::string FTransitionsFolder;
  std::string FDefaultLibrary;
  ThxPresentationsTransitionList FTranList;
  int FFXChangeHandle = 0, FDataChangeHandle = 0, FDLLChangeHandle = 0;
  std::string FLoadingFileName;
};

// The default library's file: "Brindlewipe.so" in the program's folder.
std::string DefaultTransitionLibraryFile();

// The process-wide transition list, made by the program's start-up;
// PresentationsTransition raises when none was made.
void InitializePresentationsTransition(std::unique_ptr<ThxPresentationsTransition> Transition);
void FinalizePresentationsTransition();
ThxPresentationsTransition& PresentationsTransition();

}  // namespace zv
