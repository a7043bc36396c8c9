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
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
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
  bool Detection = false, EDID = false;
  bool Attributes = true, Input = true, Configuration = true;
  std::vector<Mode> Modes;
};

class FakeCard : public Counted<IDeckLink, IDeckLinkProfileAttributes, IDeckLinkConfiguration, IDeckLinkInput,
                                IDeckLinkHDMIInputEDID> {
 public:
  explicit FakeCard(Card C) : FCard(std::move(C)) {}

  TDeckLinkResult QueryInterface(TDeckLinkIID IID, void** Out) override {
    *Out = nullptr;
    if (Answer<IDeckLink>(IID, IID_IUnknown, this, Out)) return kDeckLinkOK;
    if (FCard.Attributes &&
        Answer<IDeckLinkProfileAttributes>(IID, IID_IDeckLinkProfileAttributes, this, Out))
      return kDeckLinkOK;
    if (FCard.Configuration && Answer<IDeckLinkConfiguration>(IID, IID_IDeckLinkConfiguration, this, Out))
      return kDeckLinkOK;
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
    if (ID == kBMDAttrVideoInputConnections) {  // also the configuration's current input
      *Value = FConfigured.count(ID) ? FConfigured[ID] : FCard.Connections;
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
  TDeckLinkResult SetFlag(uint32_t, bool) override { return kDeckLinkInvalidArg; }
  TDeckLinkResult SetInt(uint32_t ID, int64_t Value) override {
    if (ID == kBMDEDIDDynamicRange) {
      std::lock_guard guard(gLock);
      gEDID[FCard.Name].Pending = Value;
      return kDeckLinkOK;
    }
    FConfigured[ID] = Value;
    return kDeckLinkOK;
  }
  TDeckLinkResult SetFloat(uint32_t, double) override { return kDeckLinkInvalidArg; }
  TDeckLinkResult SetString(uint32_t, const char*) override { return kDeckLinkInvalidArg; }
  TDeckLinkResult WriteConfigurationToPreferences() override { return kDeckLinkOK; }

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
  TDeckLinkResult GetDisplayMode(uint32_t, IDeckLinkDisplayMode** Mode) override {
    *Mode = nullptr;
    return kDeckLinkFail;
  }
  TDeckLinkResult GetDisplayModeIterator(IDeckLinkDisplayModeIterator** Iterator) override {
    *Iterator = new FakeModeIterator(FCard.Modes);
    return kDeckLinkOK;
  }
  TDeckLinkResult SetScreenPreviewCallback(IDeckLinkUnknown*) override { return kDeckLinkFail; }
  TDeckLinkResult EnableVideoInput(uint32_t, uint32_t, uint32_t) override { return kDeckLinkFail; }
  TDeckLinkResult DisableVideoInput() override { return kDeckLinkOK; }
  TDeckLinkResult GetAvailableVideoFrameCount(uint32_t* Count) override {
    *Count = 0;
    return kDeckLinkOK;
  }
  TDeckLinkResult SetVideoInputFrameMemoryAllocator(IDeckLinkUnknown*) override { return kDeckLinkFail; }
  TDeckLinkResult EnableAudioInput(uint32_t, uint32_t, uint32_t) override { return kDeckLinkFail; }
  TDeckLinkResult DisableAudioInput() override { return kDeckLinkOK; }
  TDeckLinkResult GetAvailableAudioSampleFrameCount(uint32_t* Count) override {
    *Count = 0;
    return kDeckLinkOK;
  }
  TDeckLinkResult StartStreams() override { return kDeckLinkFail; }
  TDeckLinkResult StopStreams() override { return kDeckLinkOK; }
  TDeckLinkResult PauseStreams() override { return kDeckLinkOK; }
  TDeckLinkResult FlushStreams() override { return kDeckLinkOK; }
  TDeckLinkResult SetCallback(IDeckLinkInputCallback*) override { return kDeckLinkOK; }

 private:
  Card FCard;
  std::map<uint32_t, int64_t> FConfigured;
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

extern "C" {

IDeckLinkIterator* CreateDeckLinkIteratorInstance_0004() { return new FakeIterator(ReadCards()); }

long zv_fake_decklink_objects() { return gObjects.load(); }

// The EDID writes of a card; Range gets the last dynamic range written.
int zv_fake_decklink_edid(const char* Card, int64_t* Range) {
  std::lock_guard guard(gLock);
  const EDIDWrites& w = gEDID[Card ? Card : ""];
  if (Range) *Range = w.Range;
  return w.Count;
}
}
