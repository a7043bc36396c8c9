// The DeckLink driver: "libDeckLinkAPI.so" loaded by its documented name
// through the library loader, its iterator entry point bound by name, and
// our own declarations of the driver's interfaces that the live inputs use.
//
// The interfaces are reference-counted objects of the driver with a
// QueryInterface by interface id, as on every system the driver serves;
// ids are the sixteen bytes of the interface's GUID in text order. Only
// the operations the live inputs call are relied on, but each interface is
// declared whole up to its last used operation, in the driver's order, so
// the table of an object the driver hands out is read as it is laid out.
// Texts the driver hands out are malloc'ed UTF-8 that the caller frees
// (TDeckLinkText does).
//
// Without the driver, or when it lacks the iterator entry point,
// DeckLinkAvailable stays false, one log line names the library, and the
// program runs without DeckLink cards. Only the tests and the probe hand
// over another library path; the program never takes one from its
// environment. Load and unload happen on the main thread at start-up and
// exit; CreateDeckLinkIterator is safe from any thread in between.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace zv {

// ---- Basic types of the driver -------------------------------------------------------

using TDeckLinkResult = int32_t;  // below 0: failed
constexpr TDeckLinkResult kDeckLinkOK = 0;
constexpr TDeckLinkResult kDeckLinkFalse = 1;
constexpr TDeckLinkResult kDeckLinkNoInterface = int32_t(0x80000004u);
constexpr TDeckLinkResult kDeckLinkInvalidArg = int32_t(0x80000003u);
constexpr TDeckLinkResult kDeckLinkFail = int32_t(0x80000008u);
inline bool DeckLinkSucceeded(TDeckLinkResult R) { return R >= 0; }

struct TDeckLinkIID {
  uint8_t Bytes[16];
  bool operator==(const TDeckLinkIID&) const = default;
};

constexpr uint32_t DeckLinkCode(char A, char B, char C, char D) {
  return uint32_t(uint8_t(A)) << 24 | uint32_t(uint8_t(B)) << 16 | uint32_t(uint8_t(C)) << 8 |
         uint32_t(uint8_t(D));
}

// Interface ids.
constexpr TDeckLinkIID IID_IUnknown = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr TDeckLinkIID IID_IDeckLinkIterator = {
    {0x50, 0xFB, 0x36, 0xCD, 0x30, 0x63, 0x4B, 0x73, 0xBD, 0xBB, 0x95, 0x80, 0x87, 0xF2, 0xD8, 0xBA}};
constexpr TDeckLinkIID IID_IDeckLinkProfileAttributes = {
    {0x17, 0xD4, 0xBF, 0x8E, 0x49, 0x11, 0x47, 0x3A, 0x80, 0xA0, 0x73, 0x1C, 0xF6, 0xFF, 0x34, 0x5B}};
constexpr TDeckLinkIID IID_IDeckLinkHDMIInputEDID = {
    {0xAB, 0xBB, 0xAC, 0xBC, 0x45, 0xBC, 0x46, 0x65, 0x9D, 0x92, 0xAC, 0xE6, 0xE5, 0xA9, 0x79, 0x02}};
constexpr TDeckLinkIID IID_IDeckLinkConfiguration = {
    {0x91, 0x2F, 0x63, 0x4B, 0x2D, 0x4E, 0x40, 0xA4, 0x8A, 0xAB, 0x8D, 0x80, 0xB7, 0x3F, 0x12, 0x89}};
constexpr TDeckLinkIID IID_IDeckLinkInput = {
    {0xC2, 0x1C, 0xDB, 0x6E, 0xF4, 0x14, 0x46, 0xE4, 0xA6, 0x36, 0x80, 0xA5, 0x66, 0xE0, 0xED, 0x37}};

// Attribute, configuration and EDID items.
constexpr uint32_t kBMDAttrSupportsInputFormatDetection = DeckLinkCode('i', 'n', 'f', 'd');
constexpr uint32_t kBMDAttrVideoInputConnections = DeckLinkCode('v', 'i', 'c', 'n');
constexpr uint32_t kBMDAttrPersistentID = DeckLinkCode('p', 'e', 'i', 'd');
constexpr uint32_t kBMDConfigVideoInputConnection = DeckLinkCode('v', 'i', 'c', 'n');
constexpr uint32_t kBMDConfigAudioInputConnection = DeckLinkCode('a', 'i', 'c', 'n');
constexpr uint32_t kBMDEDIDDynamicRange = DeckLinkCode('H', 'I', 'D', 'y');
// The dynamic ranges an HDMI input announces: HDR static PQ and HLG.
constexpr int64_t kBMDDynamicRangeHDRStaticPQAndHLG = 0x60000000;

// Video connections (bits) and audio connections.
constexpr int64_t kBMDVideoConnectionSDI = 1, kBMDVideoConnectionHDMI = 2, kBMDVideoConnectionOpticalSDI = 4,
                  kBMDVideoConnectionComponent = 8, kBMDVideoConnectionComposite = 16,
                  kBMDVideoConnectionSVideo = 32;
constexpr int64_t kBMDAudioConnectionEmbedded = 1, kBMDAudioConnectionAnalogRCA = 16;

// Pixel formats and field dominance.
constexpr uint32_t kBMDPixelFormatAny = 0;
constexpr uint32_t kBMDFormat8BitARGB = 32;
constexpr uint32_t kBMDFormat8BitYUV = DeckLinkCode('2', 'v', 'u', 'y');
constexpr uint32_t kBMDFormat10BitYUV = DeckLinkCode('v', '2', '1', '0');
constexpr uint32_t kBMDUnknownFieldDominance = 0;
constexpr uint32_t kBMDLowerFieldFirst = DeckLinkCode('l', 'o', 'w', 'r');
constexpr uint32_t kBMDUpperFieldFirst = DeckLinkCode('u', 'p', 'p', 'r');
constexpr uint32_t kBMDProgressiveFrame = DeckLinkCode('p', 'r', 'o', 'g');
constexpr uint32_t kBMDProgressiveSegmentedFrame = DeckLinkCode('p', 's', 'f', ' ');

constexpr uint32_t kBMDNoVideoInputConversion = DeckLinkCode('n', 'o', 'n', 'e');
constexpr uint32_t kBMDSupportedVideoModeDefault = 0;
constexpr uint32_t kBMDVideoInputFlagDefault = 0, kBMDVideoInputEnableFormatDetection = 1;
constexpr uint32_t kBMDAudioSampleRate48kHz = 48000, kBMDAudioSampleType16bitInteger = 16;
// A captured frame's flags.
constexpr uint32_t kBMDFrameHasNoInputSource = 0x80000000u;
// What a format change notification says changed, and what was detected.
constexpr uint32_t kBMDVideoInputDisplayModeChanged = 1, kBMDVideoInputFieldDominanceChanged = 2,
                   kBMDVideoInputColorspaceChanged = 4;
constexpr uint32_t kBMDDetectedVideoInputYCbCr422 = 1, kBMDDetectedVideoInputRGB444 = 2,
                   kBMDDetectedVideoInput8BitDepth = 0x10000, kBMDDetectedVideoInput10BitDepth = 0x8000,
                   kBMDDetectedVideoInput12BitDepth = 0x4000;
// The driver's answer when another program holds the input.
constexpr TDeckLinkResult kDeckLinkAccessDenied = int32_t(0x80070005u);

// ---- Interfaces ----------------------------------------------------------------------

class IDeckLinkUnknown {
 public:
  virtual TDeckLinkResult QueryInterface(TDeckLinkIID IID, void** Out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IDeckLinkUnknown() = default;
};

class IDeckLinkDisplayMode : public IDeckLinkUnknown {
 public:
  virtual TDeckLinkResult GetName(const char** Name) = 0;
  virtual uint32_t GetDisplayMode() = 0;
  virtual long GetWidth() = 0;
  virtual long GetHeight() = 0;
  virtual TDeckLinkResult GetFrameRate(int64_t* FrameDuration, int64_t* TimeScale) = 0;
  virtual uint32_t GetFieldDominance() = 0;
  virtual uint32_t GetFlags() = 0;

 protected:
  ~IDeckLinkDisplayMode() = default;
};

class IDeckLinkDisplayModeIterator : public IDeckLinkUnknown {
 public:
  virtual TDeckLinkResult Next(IDeckLinkDisplayMode** Mode) = 0;

 protected:
  ~IDeckLinkDisplayModeIterator() = default;
};

class IDeckLink : public IDeckLinkUnknown {
 public:
  virtual TDeckLinkResult GetModelName(const char** Name) = 0;
  virtual TDeckLinkResult GetDisplayName(const char** Name) = 0;

 protected:
  ~IDeckLink() = default;
};

class IDeckLinkIterator : public IDeckLinkUnknown {
 public:
  // kDeckLinkFalse and no card at the end.
  virtual TDeckLinkResult Next(IDeckLink** Card) = 0;

 protected:
  ~IDeckLinkIterator() = default;
};

class IDeckLinkProfileAttributes : public IDeckLinkUnknown {
 public:
  virtual TDeckLinkResult GetFlag(uint32_t ID, bool* Value) = 0;
  virtual TDeckLinkResult GetInt(uint32_t ID, int64_t* Value) = 0;
  virtual TDeckLinkResult GetFloat(uint32_t ID, double* Value) = 0;
  virtual TDeckLinkResult GetString(uint32_t ID, const char** Value) = 0;

 protected:
  ~IDeckLinkProfileAttributes() = default;
};

class IDeckLinkHDMIInputEDID : public IDeckLinkUnknown {
 public:
  virtual TDeckLinkResult SetInt(uint32_t ID, int64_t Value) = 0;
  virtual TDeckLinkResult GetInt(uint32_t ID, int64_t* Value) = 0;
  virtual TDeckLinkResult WriteToEDID() = 0;

 protected:
  ~IDeckLinkHDMIInputEDID() = default;
};

class IDeckLinkConfiguration : public IDeckLinkUnknown {
 public:
  virtual TDeckLinkResult SetFlag(uint32_t ID, bool Value) = 0;
  virtual TDeckLinkResult SetInt(uint32_t ID, int64_t Value) = 0;
  virtual TDeckLinkResult SetFloat(uint32_t ID, double Value) = 0;
  virtual TDeckLinkResult SetString(uint32_t ID, const char* Value) = 0;
  virtual TDeckLinkResult GetFlag(uint32_t ID, bool* Value) = 0;
  virtual TDeckLinkResult GetInt(uint32_t ID, int64_t* Value) = 0;
  virtual TDeckLinkResult GetFloat(uint32_t ID, double* Value) = 0;
  virtual TDeckLinkResult GetString(uint32_t ID, const char** Value) = 0;
  virtual TDeckLinkResult WriteConfigurationToPreferences() = 0;

 protected:
  ~IDeckLinkConfiguration() = default;
};

class IDeckLinkVideoFrame : public IDeckLinkUnknown {
 public:
  virtual long GetWidth() = 0;
  virtual long GetHeight() = 0;
  virtual long GetRowBytes() = 0;
  virtual uint32_t GetPixelFormat() = 0;
  virtual uint32_t GetFlags() = 0;
  virtual TDeckLinkResult GetBytes(void** Buffer) = 0;

 protected:
  ~IDeckLinkVideoFrame() = default;
};

class IDeckLinkAudioInputPacket : public IDeckLinkUnknown {
 public:
  virtual long GetSampleFrameCount() = 0;
  virtual TDeckLinkResult GetBytes(void** Buffer) = 0;

 protected:
  ~IDeckLinkAudioInputPacket() = default;
};

class IDeckLinkInputCallback : public IDeckLinkUnknown {
 public:
  virtual TDeckLinkResult VideoInputFormatChanged(uint32_t NotificationEvents,
                                                  IDeckLinkDisplayMode* NewDisplayMode,
                                                  uint32_t DetectedSignalFlags) = 0;
  virtual TDeckLinkResult VideoInputFrameArrived(IDeckLinkVideoFrame* VideoFrame,
                                                 IDeckLinkAudioInputPacket* AudioPacket) = 0;

 protected:
  ~IDeckLinkInputCallback() = default;
};

class IDeckLinkInput : public IDeckLinkUnknown {
 public:
  virtual TDeckLinkResult DoesSupportVideoMode(uint32_t Connection, uint32_t RequestedMode,
                                               uint32_t RequestedPixelFormat, uint32_t ConversionMode,
                                               uint32_t Flags, uint32_t* ActualMode, bool* Supported) = 0;
  virtual TDeckLinkResult GetDisplayMode(uint32_t DisplayMode, IDeckLinkDisplayMode** Mode) = 0;
  virtual TDeckLinkResult GetDisplayModeIterator(IDeckLinkDisplayModeIterator** Iterator) = 0;
  virtual TDeckLinkResult SetScreenPreviewCallback(IDeckLinkUnknown* Callback) = 0;
  virtual TDeckLinkResult EnableVideoInput(uint32_t DisplayMode, uint32_t PixelFormat, uint32_t Flags) = 0;
  virtual TDeckLinkResult DisableVideoInput() = 0;
  virtual TDeckLinkResult GetAvailableVideoFrameCount(uint32_t* Count) = 0;
  virtual TDeckLinkResult SetVideoInputFrameMemoryAllocator(IDeckLinkUnknown* Allocator) = 0;
  virtual TDeckLinkResult EnableAudioInput(uint32_t SampleRate, uint32_t SampleType, uint32_t Channels) = 0;
  virtual TDeckLinkResult DisableAudioInput() = 0;
  virtual TDeckLinkResult GetAvailableAudioSampleFrameCount(uint32_t* Count) = 0;
  virtual TDeckLinkResult StartStreams() = 0;
  virtual TDeckLinkResult StopStreams() = 0;
  virtual TDeckLinkResult PauseStreams() = 0;
  virtual TDeckLinkResult FlushStreams() = 0;
  virtual TDeckLinkResult SetCallback(IDeckLinkInputCallback* Callback) = 0;

 protected:
  ~IDeckLinkInput() = default;
};

// ---- Holding driver objects ----------------------------------------------------------

// One reference to a driver object, released when it goes.
template <typename T>
class TDeckLinkPtr {
 public:
  TDeckLinkPtr() = default;
  // Takes over a reference the driver handed out.
  explicit TDeckLinkPtr(T* Adopted) : FPtr(Adopted) {}
  TDeckLinkPtr(const TDeckLinkPtr& Other) : FPtr(Other.FPtr) {
    if (FPtr) FPtr->AddRef();
  }
  TDeckLinkPtr(TDeckLinkPtr&& Other) noexcept : FPtr(std::exchange(Other.FPtr, nullptr)) {}
  TDeckLinkPtr& operator=(TDeckLinkPtr Other) noexcept {
    std::swap(FPtr, Other.FPtr);
    return *this;
  }
  ~TDeckLinkPtr() {
    if (FPtr) FPtr->Release();
  }
  T* get() const { return FPtr; }
  T* operator->() const { return FPtr; }
  explicit operator bool() const { return FPtr != nullptr; }
  // For an out parameter: drops the current reference first.
  T** Receive() {
    *this = TDeckLinkPtr();
    return &FPtr;
  }
  // Another interface of the same object; empty when it has none.
  template <typename U>
  TDeckLinkPtr<U> Query(const TDeckLinkIID& IID) const {
    TDeckLinkPtr<U> result;
    void* out = nullptr;
    if (FPtr && DeckLinkSucceeded(FPtr->QueryInterface(IID, &out)) && out)
      result = TDeckLinkPtr<U>(static_cast<U*>(out));
    return result;
  }

 private:
  T* FPtr = nullptr;
};

// A text the driver handed out, freed when it goes; "" for none.
class TDeckLinkText {
 public:
  TDeckLinkText() = default;
  TDeckLinkText(const TDeckLinkText&) = delete;
  TDeckLinkText& operator=(const TDeckLinkText&) = delete;
  ~TDeckLinkText() { std::free(const_cast<char*>(FText)); }
  const char** Receive() { return &FText; }
  std::string Text() const { return FText ? FText : ""; }

 private:
  const char* FText = nullptr;
};

// ---- The driver ----------------------------------------------------------------------

class ThxDeckLinkAPI {
 public:
  static constexpr const char* kLibraryName = "libDeckLinkAPI.so";

  // Loads the driver (Path: an absolute library file from the tests or the
  // probe; empty for the documented name). A failure is one log line.
  static bool StartDeckLinkAPI(const std::string& Path = "");
  static void StopDeckLinkAPI();
  static bool DeckLinkAvailable();
  // What failed, naming the library; empty while loaded.
  static std::string Errors();
  // A new iterator over the cards; empty without the driver or when it
  // makes none.
  static TDeckLinkPtr<IDeckLinkIterator> CreateDeckLinkIterator();
};

}  // namespace zv
