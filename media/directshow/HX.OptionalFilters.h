// The optional filter libraries of the graph player: a QuickTime file
// source for QuickTime-family files (used when the key store says
// QuickTime 7 or later is installed) and the DScaler 5 MPEG-2 video and
// audio decoders, the preferred decoders of DVD graphs. Each library is a
// shared object loaded once at start-up, by absolute path in the program
// folder only (ThxLibLoader, never a search path), and exports
// DllGetClassObject, which gives the class factory its filters are made
// with. A library that is absent, lacks the export, or whose export fails
// is unloaded, logged once, and treated as absent: the player goes on to
// its next choice. Unloaded at program end.
//
// Threads: load and unload on the main thread at start-up and exit;
// OpenQuickTimeSource and CreateDScalerFilters from any thread (instance
// creation for files is serialised).
#pragma once

#include <memory>
#include <string>

#include "HX.DirectShow.Filter.Base.h"

namespace zv {

// What a library's DllGetClassObject hands out.
class IhxClassFactory {
 public:
  virtual ~IhxClassFactory() = default;
  virtual HRESULT CreateInstance(IhxBaseFilterPtr& Filter) = 0;
};
using IhxClassFactoryPtr = std::shared_ptr<IhxClassFactory>;
// The export's signature.
using TDllGetClassObject = HRESULT (*)(const TGUID& CLSID, IhxClassFactoryPtr* Factory);

extern const TGUID CLSID_QuickTimeSource;
extern const TGUID CLSID_DScalerVideo;
extern const TGUID CLSID_DScalerAudio;
// File names below the folder.
extern const char* const kQuickTimeLibrary;      // "QTSourcePXT.so"
extern const char* const kDScalerVideoLibrary;   // "DScaler5/MpegVideo.so"
extern const char* const kDScalerAudioLibrary;   // "DScaler5/MpegAudio.so"

// One loaded library and its factory.
struct ThxDLLInfo {
  void* Module = nullptr;
  IhxClassFactoryPtr SourceFactory;
  IhxBaseFilterPtr PreLoad;
  // Absolute file; false (and unloaded) when it or its factory is missing.
  bool Load(const std::string& FileName, const TGUID& CLSID);
  void Close();
};

// QuickTime: installed when the key store's
// "\SOFTWARE\Apple Computer, Inc.\QuickTime" value "Version" of the local
// machine is above 0x6FFFFFF.
bool IsQuickTimeInstalled();
// Folder: empty for the program folder.
void LoadQuickTimeSource(const std::string& Folder = std::string());
void UnloadQuickTimeSource();
bool IsQuickTimeFile(const std::u16string& FileName);
// A new source filter loaded with the file, or null.
IhxBaseFilterPtr OpenQuickTimeSource(const std::u16string& FileName);
void CreateQuickTimeSourceFilter();

// DScaler: both or neither.
void LoadDScalerFilters(const std::string& Folder = std::string());
void CloseDScalerFilters();
bool DScalerFiltersLoaded();
bool CreateDScalerFilters(IhxBaseFilterPtr& Video, IhxBaseFilterPtr& Audio);

}  // namespace zv
