// A stand-in for the DeckLink driver "libDeckLinkAPI.so", for tests and
// the probe.
//
// The cards come from the JSON file named by ZV_FAKE_DECKLINK_CARDS, read
// each time an iterator is made:
//   {"cards": [{"name": "DeckLink Duo", "persistent_id": 42, "connections": 3,
//               "detection": true, "edid": true, "lacks": ["input"],
//               "modes": [{"name": "1080i59.94", "code": "Hi59", "width": 1920,
//                          "height": 1080, "duration": 1001, "scale": 30000,
//                          "field": "uppr", "connections": 1}]}]}
// "connections" is the card's video input bits (0 or absent: output-only);
// a mode's "connections" the inputs it is supported on (absent: all);
// "lacks" names interfaces the card does not offer ("attributes", "input",
// "configuration"); without "persistent_id" the attribute cannot be read.
// What the tests read back: zv_fake_decklink_objects (driver objects alive)
// and zv_fake_decklink_edid (EDID writes of a card and the last range).
//
// Capture: a card may also say "current_input" (the configuration's video
// input before any is set; else its lowest connection), "busy" (another
// program holds it: EnableVideoInput is refused), "signal": false (frames
// flagged as having no input source) and "stream" (frames at the mode's
// rate while the streams run). StartStreams delivers one frame at once;
// the tests deliver more with zv_fake_decklink_frame and signal changes
// with zv_fake_decklink_change, each on a thread of the fake's (as the
// driver's thread), returning once the callback returned. The stream
// state, the enabled mode and the configuration are read back with
// zv_fake_decklink_state and zv_fake_decklink_config.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "HX.DeckLinkAPI.h"

using namespace zv;

namespace {

std::atomic<long> gObjects{0};
std::mutex gLock;
struct EDIDWrites {
  int Count = 0;
  int64_t Range = 0, Pending = 0;
};
std::map<std::string, EDIDWrites> gEDID;

char* Copy(const std::string& Text) { return strdup(Text.c_str()); }

uint32_t Code(const std::string& Text) {
  std::string t = Text;
  t.resize(4, ' ');
  return DeckLinkCode(t[0], t[1], t[2], t[3]);
}

// Reference counting and the interfaces an object answers to.
template <typename... Interfaces>
class Counted : public Interfaces... {
 public:
  Counted() { ++gObjects; }
  virtual ~Counted() { --gObjects; }
  uint32_t AddRef() override { return ++FRefs; }
  uint32_t Release() override {
    const uint32_t left = --FRefs;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Answers with Self when IID names it.
  template <typename I>
  bool Answer(const TDeckLinkIID& IID, const TDeckLinkIID& Want, I* Self, void** Out) {
    if (!(IID == Want)) return false;
    *Out = Self;
    AddRef();
    return true;
  }

 private:
  std::atomic<uint32_t> FRefs{1};
};

struct Mode {
  std::string Name;
  uint32_t Code = 0;
  long Width = 0, Height = 0;
  int64_t Duration = 0, Scale = 0;
  uint32_t Field = 0;
  int64_t Connections = -1;
};

class FakeMode : public Counted<IDeckLinkDisplayMode> {
 public:
  explicit FakeMode(Mode M) : FMode(std::move(M)) {}
  TDeckLinkResult QueryInterface(TDeckLinkIID IID, void** Out) override {
    *Out = nullptr;
    return Answer<IDeckLinkDisplayMode>(IID, IID_IUnknown, this, Out) ? kDeckLinkOK : kDeckLinkNoInterface;
  }
  TDeckLinkResult GetName(const char** Name) override {
    *Name = Copy(FMode.Name);
    return kDeckLinkOK;
  }
  uint32_t GetDisplayMode() override { return FMode.Code; }
  long GetWidth() override { return FMode.Width; }
  long GetHeight() override { return FMode.Height; }
  TDeckLinkResult GetFrameRate(int64_t* Duration, int64_t* Scale) override {
    *Duration = FMode.Duration;
    *Scale = FMode.Scale;
    return kDeckLinkOK;
  }
  uint32_t GetFieldDominance() override { return FMode.Field; }
  uint32_t GetFlags() override { return 0; }

 private:
  Mode FMode;
};

class FakeModeIterator : public Counted<IDeckLinkDisplayModeIterator> {
 public:
  explicit FakeModeIterator(std::vector<Mode> Modes) : FModes(std::move(Modes)) {}
  TDeckLinkResult QueryInterface(TDeckLinkIID, void** Out) override {
    *Out = nullptr;
    return kDeckLinkNoInterface;
  }
  TDeckLinkResult Next(IDeckLinkDisplayMode** Out) override {
    *Out = nullptr;
    if (FAt >= FModes.size()) return kDeckLinkFalse;
    *Out = new FakeMode(FModes[FAt++]);
    return kDeckLinkOK;
  }

 private:
  std::vector<Mode> FModes;
  size_t FAt = 0;
};

struct Card {
  std::string Name;
  bool HasPersistentID = false;
  int64_t PersistentID = 0;
  int64_t Connections = 0;
  int64_t CurrentInput = 0;
  bool Detection = false, EDID = false;
  bool Attributes = true, Input = true, Configuration = true;
  bool Busy = false, Signal = true, Stream = false;
  std::vector<Mode> Modes;
};

class FakeVideoFrame : public Counted<IDeckLinkVideoFrame> {
 public:
  FakeVideoFrame(long W, long H, uint32_t PixelFormat, uint32_t Flags) : FW(W), FH(H), FPF(PixelFormat), FFlags(Flags) {
    FRow = PixelFormat == kBMDFormat8BitARGB ? W * 4 : PixelFormat == kBMDFormat10BitYUV ? (W + 47) / 48 * 128 : W * 2;
    FBytes.resize(size_t(FRow * H));
    for (size_t i = 0; i < FBytes.size(); ++i) FBytes[i] = (i & 1) ? 0xB4 : 0x80;
  }
  TDeckLinkResult QueryInterface(TDeckLinkIID, void** Out) override {
    *Out = nullptr;
    return kDeckLinkNoInterface;
  }
  long GetWidth() override { return FW; }
  long GetHeight() override { return FH; }
  long GetRowBytes() override { return FRow; }
  uint32_t GetPixelFormat() override { return FPF; }
  uint32_t GetFlags() override { return FFlags; }
  TDeckLinkResult GetBytes(void** Buffer) override {
    *Buffer = FBytes.data();
    return kDeckLinkOK;
  }

 private:
  long FW, FH, FRow;
  uint32_t FPF, FFlags;
  std::vector<uint8_t> FBytes;
};

class FakeAudioPacket : public Counted<IDeckLinkAudioInputPacket> {
 public:
  FakeAudioPacket() : FSamples(1600 * 2) {
    for (size_t i = 0; i < FSamples.size(); ++i) FSamples[i] = int16_t((i / 2 / 24) % 2 ? 8000 : -8000);
  }
  TDeckLinkResult QueryInterface(TDeckLinkIID, void** Out) override {
    *Out = nullptr;
    return kDeckLinkNoInterface;
  }
  long GetSampleFrameCount() override { return long(FSamples.size() / 2); }
  TDeckLinkResult GetBytes(void** Buffer) override {
    *Buffer = FSamples.data();
    return kDeckLinkOK;
  }

 private:
  std::vector<int16_t> FSamples;
};

class FakeCard;
std::map<std::string, FakeCard*> gLive;  // cards with a callback, under gLock

class FakeCard : public Counted<IDeckLink, IDeckLinkProfileAttributes, IDeckLinkInput, IDeckLinkHDMIInputEDID> {
 public:
  explicit FakeCard(Card C) : FCard(std::move(C)), FConfig(this) {}
  ~FakeCard() override {
    StopStreaming();
    std::lock_guard guard(gLock);
    if (gLive.count(FCard.Name) && gLive[FCard.Name] == this) gLive.erase(FCard.Name);
    if (FCallback) FCallback->Release();
  }

  // The configuration as an object of its own: its video input item is the
  // current input, the attributes' the card's connections.
  class Config : public IDeckLinkConfiguration {
   public:
    explicit Config(FakeCard* Owner) : FOwner(Owner) {}
    TDeckLinkResult QueryInterface(TDeckLinkIID IID, void** Out) override { return FOwner->QueryInterface(IID, Out); }
    uint32_t AddRef() override { return FOwner->AddRef(); }
    uint32_t Release() override { return FOwner->Release(); }
    TDeckLinkResult SetFlag(uint32_t, bool) override { return kDeckLinkInvalidArg; }
    TDeckLinkResult SetInt(uint32_t ID, int64_t Value) override {
      std::lock_guard guard(FOwner->FStateLock);
      FOwner->FConfigured[ID] = Value;
      return kDeckLinkOK;
    }
    TDeckLinkResult SetFloat(uint32_t, double) override { return kDeckLinkInvalidArg; }
    TDeckLinkResult SetString(uint32_t, const char*) override { return kDeckLinkInvalidArg; }
    TDeckLinkResult GetFlag(uint32_t, bool*) override { return kDeckLinkInvalidArg; }
    TDeckLinkResult GetInt(uint32_t ID, int64_t* Value) override {
      std::lock_guard guard(FOwner->FStateLock);
      if (FOwner->FConfigured.count(ID)) {
        *Value = FOwner->FConfigured[ID];
        return kDeckLinkOK;
      }
      if (ID != kBMDConfigVideoInputConnection) return kDeckLinkInvalidArg;
      const int64_t c = FOwner->FCard.Connections;
      *Value = FOwner->FCard.CurrentInput ? FOwner->FCard.CurrentInput : (c & -c);
      return kDeckLinkOK;
    }
    TDeckLinkResult GetFloat(uint32_t, double*) override { return kDeckLinkInvalidArg; }
    TDeckLinkResult GetString(uint32_t, const char**) override { return kDeckLinkInvalidArg; }
    TDeckLinkResult WriteConfigurationToPreferences() override { return kDeckLinkOK; }

   private:
    FakeCard* FOwner;
  };

  // The tests' calls (a thread of their own).
  bool Deliver(uint32_t Flags) {
    IDeckLinkInputCallback* callback = TakeCallback();
    if (!callback) return false;
    uint32_t mode, pixelFormat;
    bool signal;
    {
      std::lock_guard guard(FStateLock);
      mode = FMode;
      pixelFormat = FPixelFormat;
      signal = FCard.Signal;
    }
    const Mode* m = Find(mode);
    auto* frame = new FakeVideoFrame(m ? m->Width : 0, m ? m->Height : 0, pixelFormat,
                                     Flags | (signal ? 0 : kBMDFrameHasNoInputSource));
    auto* audio = new FakeAudioPacket;
    callback->VideoInputFrameArrived(frame, audio);
    frame->Release();
    audio->Release();
    callback->Release();
    return true;
  }
  bool Change(uint32_t ModeCode, uint32_t Events, uint32_t Signal) {
    IDeckLinkInputCallback* callback = TakeCallback();
    if (!callback) return false;
    const Mode* m = Find(ModeCode);
    FakeMode* mode = m ? new FakeMode(*m) : nullptr;
    callback->VideoInputFormatChanged(Events, mode, Signal);
    if (mode) mode->Release();
    callback->Release();
    return true;
  }
  int State() {
    std::lock_guard guard(FStateLock);
    return FState;
  }
  int64_t Configured(uint32_t ID) {
    std::lock_guard guard(FStateLock);
    return FConfigured.count(ID) ? FConfigured[ID] : -1;
  }
  uint32_t EnabledMode() {
    std::lock_guard guard(FStateLock);
    return FEnabled ? FMode : 0;
  }

  TDeckLinkResult QueryInterface(TDeckLinkIID IID, void** Out) override {
    *Out = nullptr;
    if (Answer<IDeckLink>(IID, IID_IUnknown, this, Out)) return kDeckLinkOK;
    if (FCard.Attributes &&
        Answer<IDeckLinkProfileAttributes>(IID, IID_IDeckLinkProfileAttributes, this, Out))
      return kDeckLinkOK;
    if (FCard.Configuration && IID == IID_IDeckLinkConfiguration) {
      *Out = static_cast<IDeckLinkConfiguration*>(&FConfig);
      AddRef();
      return kDeckLinkOK;
    }
    if (FCard.Input && Answer<IDeckLinkInput>(IID, IID_IDeckLinkInput, this, Out)) return kDeckLinkOK;
    if (FCard.EDID && Answer<IDeckLinkHDMIInputEDID>(IID, IID_IDeckLinkHDMIInputEDID, this, Out))
      return kDeckLinkOK;
    return kDeckLinkNoInterface;
  }

  // The card.
  TDeckLinkResult GetModelName(const char** Name) override {
    *Name = Copy(FCard.Name);
    return kDeckLinkOK;
  }
  TDeckLinkResult GetDisplayName(const char** Name) override {
    *Name = Copy(FCard.Name);
    return kDeckLinkOK;
  }

  // Attributes and configuration share GetFlag/GetInt/... names: one
  // answer serves both.
  TDeckLinkResult GetFlag(uint32_t ID, bool* Value) override {
    if (ID != kBMDAttrSupportsInputFormatDetection) return kDeckLinkInvalidArg;
    *Value = FCard.Detection;
    return kDeckLinkOK;
  }
  TDeckLinkResult GetInt(uint32_t ID, int64_t* Value) override {
    if (ID == kBMDAttrVideoInputConnections) {
      *Value = FCard.Connections;
      return kDeckLinkOK;
    }
    if (ID == kBMDAttrPersistentID && FCard.HasPersistentID) {
      *Value = FCard.PersistentID;
      return kDeckLinkOK;
    }
    return kDeckLinkInvalidArg;
  }
  TDeckLinkResult GetFloat(uint32_t, double*) override { return kDeckLinkInvalidArg; }
  TDeckLinkResult GetString(uint32_t, const char**) override { return kDeckLinkInvalidArg; }
  // The EDID's.
  TDeckLinkResult SetInt(uint32_t ID, int64_t Value) override {
    if (ID != kBMDEDIDDynamicRange) return kDeckLinkInvalidArg;
    std::lock_guard guard(gLock);
    gEDID[FCard.Name].Pending = Value;
    return kDeckLinkOK;
  }

  // The EDID.
  TDeckLinkResult WriteToEDID() override {
    std::lock_guard guard(gLock);
    EDIDWrites& w = gEDID[FCard.Name];
    ++w.Count;
    w.Range = w.Pending;
    return kDeckLinkOK;
  }

  // The input: only what the enumeration asks answers.
  TDeckLinkResult DoesSupportVideoMode(uint32_t Connection, uint32_t RequestedMode, uint32_t, uint32_t,
                                       uint32_t, uint32_t* Actual, bool* Supported) override {
    *Supported = false;
    for (const Mode& m : FCard.Modes)
      if (m.Code == RequestedMode) {
        *Supported = m.Connections < 0 || Connection == 0 || (m.Connections & Connection) != 0;
        if (Actual) *Actual = m.Code;
      }
    return kDeckLinkOK;
  }
  TDeckLinkResult GetDisplayMode(uint32_t Code, IDeckLinkDisplayMode** Out) override {
    const Mode* m = Find(Code);
    *Out = m ? new FakeMode(*m) : nullptr;
    return m ? kDeckLinkOK : kDeckLinkFail;
  }
  TDeckLinkResult GetDisplayModeIterator(IDeckLinkDisplayModeIterator** Iterator) override {
    *Iterator = new FakeModeIterator(FCard.Modes);
    return kDeckLinkOK;
  }
  TDeckLinkResult SetScreenPreviewCallback(IDeckLinkUnknown*) override { return kDeckLinkFail; }
  TDeckLinkResult EnableVideoInput(uint32_t ModeCode, uint32_t PixelFormat, uint32_t) override {
    std::lock_guard guard(FStateLock);
    if (FCard.Busy) return kDeckLinkAccessDenied;
    if (!Find(ModeCode)) return kDeckLinkInvalidArg;
    FEnabled = true;
    FMode = ModeCode;
    FPixelFormat = PixelFormat;
    return kDeckLinkOK;
  }
  TDeckLinkResult DisableVideoInput() override {
    std::lock_guard guard(FStateLock);
    FEnabled = false;
    return kDeckLinkOK;
  }
  TDeckLinkResult GetAvailableVideoFrameCount(uint32_t* Count) override {
    *Count = 0;
    return kDeckLinkOK;
  }
  TDeckLinkResult SetVideoInputFrameMemoryAllocator(IDeckLinkUnknown*) override { return kDeckLinkFail; }
  TDeckLinkResult EnableAudioInput(uint32_t, uint32_t, uint32_t) override { return kDeckLinkOK; }
  TDeckLinkResult DisableAudioInput() override { return kDeckLinkOK; }
  TDeckLinkResult GetAvailableAudioSampleFrameCount(uint32_t* Count) override {
    *Count = 0;
    return kDeckLinkOK;
  }
  TDeckLinkResult StartStreams() override {
    {
      std::lock_guard guard(FStateLock);
      if (!FEnabled) return kDeckLinkFail;
      if (FState == 2) return kDeckLinkOK;
      FState = 2;
    }
    std::thread([this] { Deliver(0); }).join();
    if (FCard.Stream) {
      std::lock_guard guard(FStreamLock);
      FStreamStop = false;
      FStreamer = std::thread([this] { StreamLoop(); });
    }
    return kDeckLinkOK;
  }
  TDeckLinkResult StopStreams() override {
    StopStreaming();
    std::lock_guard guard(FStateLock);
    FState = 0;
    return kDeckLinkOK;
  }
  TDeckLinkResult PauseStreams() override {
    StopStreaming();
    std::lock_guard guard(FStateLock);
    if (FState == 2) FState = 1;
    return kDeckLinkOK;
  }
  TDeckLinkResult FlushStreams() override { return kDeckLinkOK; }
  TDeckLinkResult SetCallback(IDeckLinkInputCallback* Callback) override {
    if (Callback) Callback->AddRef();
    IDeckLinkInputCallback* old;
    {
      std::lock_guard guard(FStateLock);
      old = FCallback;
      FCallback = Callback;
    }
    if (old) old->Release();
    std::lock_guard guard(gLock);
    if (Callback)
      gLive[FCard.Name] = this;
    else if (gLive.count(FCard.Name) && gLive[FCard.Name] == this)
      gLive.erase(FCard.Name);
    return kDeckLinkOK;
  }

 private:
  const Mode* Find(uint32_t Code) const {
    for (const Mode& m : FCard.Modes)
      if (m.Code == Code) return &m;
    return nullptr;
  }
  IDeckLinkInputCallback* TakeCallback() {
    std::lock_guard guard(FStateLock);
    if (FCallback) FCallback->AddRef();
    return FCallback;
  }
  void StopStreaming() {
    std::thread streamer;
    {
      std::lock_guard guard(FStreamLock);
      FStreamStop = true;
      if (FStreamer.joinable() && FStreamer.get_id() != std::this_thread::get_id()) streamer = std::move(FStreamer);
    }
    FStreamWake.notify_all();
    if (streamer.joinable()) streamer.join();
  }
  // Frames at the mode's rate until stopped.
  void StreamLoop() {
    auto next = std::chrono::steady_clock::now();
    for (;;) {
      const Mode* m;
      {
        std::lock_guard guard(FStateLock);
        m = Find(FMode);
      }
      const int64_t us = m && m->Scale > 0 ? m->Duration * 1000000 / m->Scale : 33333;
      next += std::chrono::microseconds(us);
      {
        std::unique_lock guard(FStreamLock);
        if (FStreamWake.wait_until(guard, next, [this] { return FStreamStop; })) return;
      }
      Deliver(0);
    }
  }

  Card FCard;
  Config FConfig;
  std::mutex FStateLock;  // the stream state, mode, callback and configuration
  std::map<uint32_t, int64_t> FConfigured;
  IDeckLinkInputCallback* FCallback = nullptr;
  bool FEnabled = false;
  uint32_t FMode = 0, FPixelFormat = 0;
  int FState = 0;
  std::mutex FStreamLock;
  std::condition_variable FStreamWake;
  std::thread FStreamer;
  bool FStreamStop = false;
};

class FakeIterator : public Counted<IDeckLinkIterator> {
 public:
  explicit FakeIterator(std::vector<Card> Cards) : FCards(std::move(Cards)) {}
  TDeckLinkResult QueryInterface(TDeckLinkIID IID, void** Out) override {
    *Out = nullptr;
    return Answer<IDeckLinkIterator>(IID, IID_IDeckLinkIterator, this, Out) ? kDeckLinkOK
                                                                            : kDeckLinkNoInterface;
  }
  TDeckLinkResult Next(IDeckLink** Out) override {
    *Out = nullptr;
    if (FAt >= FCards.size()) return kDeckLinkFalse;
    *Out = new FakeCard(FCards[FAt++]);
    return kDeckLinkOK;
  }

 private:
  std::vector<Card> FCards;
  size_t FAt = 0;
};

// The cards of the control file; none when it is absent or unreadable.
std::vector<Card> ReadCards() {
  std::vector<Card> cards;
  const char* file = std::getenv("ZV_FAKE_DECKLINK_CARDS");
  if (!file) return cards;
  std::ifstream in(file);
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object() || !doc.contains("cards") || !doc["cards"].is_array()) return cards;
  for (const nlohmann::json& c : doc["cards"]) {
    Card card;
    card.Name = c.value("name", "");
    card.HasPersistentID = c.contains("persistent_id");
    card.PersistentID = c.value("persistent_id", int64_t(0));
    card.Connections = c.value("connections", int64_t(0));
    card.Detection = c.value("detection", false);
    card.EDID = c.value("edid", false);
    card.CurrentInput = c.value("current_input", int64_t(0));
    card.Busy = c.value("busy", false);
    card.Signal = c.value("signal", true);
    card.Stream = c.value("stream", false);
    for (const nlohmann::json& l : c.value("lacks", nlohmann::json::array())) {
      const std::string what = l.get<std::string>();
      if (what == "attributes") card.Attributes = false;
      if (what == "input") card.Input = false;
      if (what == "configuration") card.Configuration = false;
    }
    for (const nlohmann::json& m : c.value("modes", nlohmann::json::array())) {
      Mode mode;
      mode.Name = m.value("name", "");
      mode.Code = Code(m.value("code", ""));
      mode.Width = m.value("width", 0L);
      mode.Height = m.value("height", 0L);
      mode.Duration = m.value("duration", int64_t(0));
      mode.Scale = m.value("scale", int64_t(0));
      mode.Field = m.contains("field") ? Code(m.value("field", "")) : 0;
      mode.Connections = m.value("connections", int64_t(-1));
      card.Modes.push_back(mode);
    }
    cards.push_back(card);
  }
  return cards;
}

}  // namespace

namespace {

// Runs Call on a card that has a callback, on a thread of the fake's.
template <typename F>
int OnLiveCard(const char* Name, F Call) {
  FakeCard* card = nullptr;
  {
    std::lock_guard guard(gLock);
    auto it = gLive.find(Name ? Name : "");
    if (it == gLive.end()) return 0;
    card = it->second;
    card->AddRef();
  }
  int result = 0;
  std::thread([&] { result = Call(*card); }).join();
  card->Release();
  return result;
}
}  // namespace

extern "C" {

IDeckLinkIterator* CreateDeckLinkIteratorInstance_0004() { return new FakeIterator(ReadCards()); }

long zv_fake_decklink_objects() { return gObjects.load(); }


// One frame (Flags added to the frame's own); 0 when no input of that card
// has a callback.
int zv_fake_decklink_frame(const char* Card, uint32_t Flags) {
  return OnLiveCard(Card, [&](FakeCard& C) { return C.Deliver(Flags) ? 1 : 0; });
}

// A detected signal change to the mode of that four-letter code.
int zv_fake_decklink_change(const char* Card, const char* ModeCode, uint32_t Events, uint32_t Signal) {
  const uint32_t code = Code(ModeCode ? ModeCode : "");
  return OnLiveCard(Card, [&](FakeCard& C) { return C.Change(code, Events, Signal) ? 1 : 0; });
}

// The stream state (0 stopped, 1 paused, 2 running; 0 also for no live card);
// Mode gets the enabled mode's code (0 when disabled).
int zv_fake_decklink_state(const char* Card, uint32_t* Mode) {
  return OnLiveCard(Card, [&](FakeCard& C) {
    if (Mode) *Mode = C.EnabledMode();
    return C.State();
  }) ;
}

// A configuration item as set (-1 when never set).
int64_t zv_fake_decklink_config(const char* Card, uint32_t ID) {
  int64_t value = -1;
  OnLiveCard(Card, [&](FakeCard& C) {
    value = C.Configured(ID);
    return 1;
  });
  return value;
}

// The EDID writes of a card; Range gets the last dynamic range written.
int zv_fake_decklink_edid(const char* Card, int64_t* Range) {
  std::lock_guard guard(gLock);
  const EDIDWrites& w = gEDID[Card ? Card : ""];
  if (Range) *Range = w.Range;
  return w.Count;
}
}
