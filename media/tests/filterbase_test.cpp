// The filter framework: the wildcard match, type lists and enumerators
// with their versions, connecting and disconnecting pins, the passive
// sink's samples, and the filter's state under a held lock.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "HX.DirectShow.Filter.Base.h"

namespace zv {
namespace {

// These first three ids differ only in their first field, so a match or a mismatch between them
// rests on that one number.
const TGUID kVideo = {0x73646976, 0, 0x10, {0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71}};
const TGUID kAudio = {0x73647561, 0, 0x10, {0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71}};
const TGUID kYUY2 = {0x32595559, 0, 0x10, {0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71}};
const TGUID kInfo = {0x05589F80, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
// The source needs a class id other than the sink's GUID_NULL, because two filters with the same
// class id are refused as a circular graph.
const TGUID kSourceClass = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};

// Each type built here carries the same three-byte format block, which lets the enumerator test
// check that the block comes through with the type.
ThxAMMediaType Type(const TGUID& Major, const TGUID& Sub, const TGUID& Format) {
  ThxAMMediaType t;
  t.majortype = Major;
  t.subtype = Sub;
  t.formattype = Format;
  t.pbFormat = {1, 2, 3};
  return t;
}

// The buffer lives inside the object, so the pointer from GetPointer is good only as long as the
// sample itself.
class Sample : public IhxMediaSample {
 public:
  HRESULT GetPointer(uint8_t** Buffer) override {
    *Buffer = FData;
    return S_OK;
  }
  int32_t GetActualDataLength() override { return 4; }
  // The two outputs stay unwritten, so the error code is the only answer a caller may use.
  HRESULT GetTime(int64_t*, int64_t*) override { return VFW_E_SAMPLE_TIME_NOT_SET; }

 private:
  uint8_t FData[4] = {1, 2, 3, 4};
};

// A sink and a source that can connect, since each pin lists the same single type. The sink's
// callback captures this, so a Graph has to stay where it was built; a copy would still count into
// the first one.
struct Graph {
  Graph() {
    SinkPin = Sink->AddPin(u"In", PINDIR_INPUT, [this](IhxMediaSample&) { ++Received; });
    SourcePin = Source->AddPin(u"Capture", PINDIR_OUTPUT, nullptr);
    SinkPin->AddMediaType(Type(kVideo, kYUY2, kInfo));
    SourcePin->AddMediaType(Type(kVideo, kYUY2, kInfo));
  }
  // The member initialisers run before the constructor's body, so both filters exist by the time
  // AddPin is called on them.
  std::shared_ptr<ThxBaseFilter> Sink = std::make_shared<ThxBaseFilter>(u"", GUID_NULL);
  std::shared_ptr<ThxBaseFilter> Source = std::make_shared<ThxBaseFilter>(u"Video Capture", kSourceClass);
  IhxPinPtr SinkPin, SourcePin;
  int Received = 0;
};

TEST(FilterBase, TheWildcardMatchTakesGUIDNullOnEitherSide) {
  const struct {
    ThxAMMediaType A, B;
    HRESULT Result;
  } cases[] = {
      {Type(kVideo, kYUY2, kInfo), Type(kVideo, kYUY2, kInfo), S_OK},
      {Type(kVideo, GUID_NULL, kInfo), Type(kVideo, kYUY2, kInfo), S_OK},
      {Type(GUID_NULL, kYUY2, kInfo), Type(kAudio, kYUY2, kInfo), S_OK},
      {Type(kVideo, kYUY2, kInfo), Type(kAudio, kYUY2, kInfo), VFW_E_TYPE_NOT_ACCEPTED},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchMediaTypes(c.A, c.B), c.Result);
}

TEST(FilterBase, QueryAcceptUsesTheListAndAnEmptyListAcceptsNothing) {
  Graph g;
  EXPECT_EQ(g.SinkPin->QueryAccept(Type(kVideo, GUID_NULL, kInfo)), S_OK);
  EXPECT_EQ(g.SinkPin->QueryAccept(Type(kAudio, kYUY2, kInfo)), S_FALSE);
  auto filter = std::make_shared<ThxBaseFilter>(u"x", GUID_NULL);
  IhxPinPtr empty = filter->AddPin(u"In", PINDIR_INPUT, nullptr);
  EXPECT_EQ(empty->QueryAccept(Type(kVideo, kYUY2, kInfo)), S_FALSE);
  // The null major type now stands in the pin's list rather than in the query, and it lets the
  // audio type in.
  empty->AddMediaType(Type(GUID_NULL, kYUY2, kInfo));
  EXPECT_EQ(empty->QueryAccept(Type(kAudio, kYUY2, kInfo)), S_OK);
}

TEST(FilterBase, TheTypeListKeepsOneOfEachAndDeletesWhatItRemoves) {
  ThxMediaTypeList list;
  list.Add(Type(kVideo, kYUY2, kInfo));
  ThxAMMediaType other = Type(kVideo, kYUY2, kInfo);
  other.pbFormat = {9};  // the block is not part of the identity
  EXPECT_TRUE(list.Contains(other));
  EXPECT_EQ(list.IndexOf(Type(kAudio, kYUY2, kInfo)), -1);
  // The entry goes although its block is {1, 2, 3} and the one passed in is {9}: removal finds it
  // by identity, as Contains does.
  EXPECT_TRUE(list.Remove(other));
  EXPECT_EQ(list.Count(), 0u);
}

TEST(FilterBase, EnumeratorsCheckTheirCountAndFallOutOfSyncUntilReset) {
  Graph g;
  std::shared_ptr<ThxBaseEnumMediaTypes> types;
  ASSERT_EQ(g.SinkPin->EnumMediaTypes(types), S_OK);
  ThxAMMediaTypePtr out[2];
  // Asking for more than one item without a place for the fetched count is an error, and it must
  // not move the position: the next call still returns the first type.
  EXPECT_EQ(types->Next(2, out, nullptr), E_INVALIDARG);
  EXPECT_EQ(types->Next(1, out, nullptr), S_OK);
  EXPECT_EQ(out[0]->subtype, kYUY2);
  EXPECT_EQ(out[0]->pbFormat, (std::vector<uint8_t>{1, 2, 3}));
  // Changing the pin's list makes the open enumerator stale, and Next refuses until Reset takes up
  // the new list. Then both types come in one call, and a further call returns S_FALSE with a
  // count of 0.
  g.SinkPin->AddMediaType(Type(kAudio, kYUY2, kInfo));
  uint32_t fetched = 9;
  EXPECT_EQ(types->Next(1, out, &fetched), VFW_E_ENUM_OUT_OF_SYNC);
  EXPECT_EQ(types->Reset(), S_OK);
  EXPECT_EQ(types->Next(2, out, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(types->Next(1, out, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(types->Skip(0), S_OK);

  std::shared_ptr<ThxBaseEnumPins> pins;
  ASSERT_EQ(g.Sink->EnumPins(pins), S_OK);
  std::shared_ptr<ThxBaseEnumPins> clone;
  EXPECT_EQ(pins->Clone(clone), S_OK);
  g.Sink->AddPin(u"Second", PINDIR_INPUT, nullptr);
  IhxPinPtr pin;
  // The clone was made while the sink had one pin, so the second pin puts it out of sync too.
  // After Reset, Skip(2) uses up both pins and one more step finds nothing.
  EXPECT_EQ(clone->Next(1, &pin, nullptr), VFW_E_ENUM_OUT_OF_SYNC);
  clone->Reset();
  EXPECT_EQ(clone->Skip(2), S_OK);
  EXPECT_EQ(clone->Skip(1), S_FALSE);
}

TEST(FilterBase, PinsConnectByTypeAndDisconnectOnlyWhenStopped) {
  Graph g;
  IhxPinPtr none;
  EXPECT_EQ(g.SinkPin->Disconnect(), S_FALSE);
  EXPECT_EQ(g.SinkPin->ConnectedTo(none), VFW_E_NOT_CONNECTED);
  // Connecting starts from the output pin; the input pin refuses to begin it.
  EXPECT_EQ(g.SinkPin->Connect(g.SourcePin, nullptr), E_UNEXPECTED);
  ThxAMMediaType audio = Type(kAudio, kYUY2, kInfo);
  EXPECT_EQ(g.SourcePin->Connect(g.SinkPin, &audio), VFW_E_NO_ACCEPTABLE_TYPES);
  ASSERT_EQ(g.SourcePin->Connect(g.SinkPin, nullptr), S_OK);  // partial: the sink's own type
  IhxPinPtr peer;
  EXPECT_EQ(g.SinkPin->ConnectedTo(peer), S_OK);
  EXPECT_EQ(peer, g.SourcePin);
  ThxAMMediaType connection;
  EXPECT_EQ(g.SinkPin->ConnectionMediaType(connection), S_OK);
  EXPECT_EQ(connection.subtype, kYUY2);
  EXPECT_EQ(g.SourcePin->Connect(g.SinkPin, nullptr), VFW_E_ALREADY_CONNECTED);
  // Running the sink alone is enough to block the disconnect, as the source is never started here.
  g.Sink->Run(0);
  EXPECT_EQ(g.SinkPin->Disconnect(), VFW_E_NOT_STOPPED);
  g.Sink->Stop();
  EXPECT_EQ(g.SinkPin->Disconnect(), S_OK);
  EXPECT_EQ(g.SinkPin->ConnectionMediaType(connection), VFW_E_NOT_CONNECTED);
  // Two filters of one class make a circle.
  auto twin = std::make_shared<ThxBaseFilter>(u"", GUID_NULL);
  // The twin and the sink both have GUID_NULL as class id. The sink pin is free again at this
  // point, so the refusal can't come from an existing connection.
  IhxPinPtr out = twin->AddPin(u"Out", PINDIR_OUTPUT, nullptr);
  EXPECT_EQ(out->Connect(g.SinkPin, nullptr), VFW_E_CIRCULAR_GRAPH);
}

// Connected pins hold each other: a filter freed while connected (no graph
// took them apart) leaves neither pin in a cycle, and a pin still held
// past its filter no longer reaches it.
TEST(FilterBase, AFilterFreedWhileConnectedLetsGoOfBothEnds) {
  for (const bool freeSink : {true, false}) {
    SCOPED_TRACE(freeSink ? "sink freed" : "source freed");
    Graph g;
    ASSERT_EQ(g.SourcePin->Connect(g.SinkPin, nullptr), S_OK);
    // Weak pointers watch the pins without keeping them alive, so they can show at the end whether
    // the freed filter's pin was really destroyed.
    std::weak_ptr<ThxBasePin> sinkPin = g.SinkPin, sourcePin = g.SourcePin;
    IhxPinPtr gone = freeSink ? g.SinkPin : g.SourcePin, kept = freeSink ? g.SourcePin : g.SinkPin;
    // The fixture's own references have to go, or the use count of 1 checked below could not be
    // reached.
    g.SinkPin.reset();
    g.SourcePin.reset();
    (freeSink ? g.Sink : g.Source).reset();
    IhxPinPtr peer;
    ASSERT_EQ(kept->ConnectedTo(peer), VFW_E_NOT_CONNECTED);
    ThxAMMediaType type;
    EXPECT_EQ(kept->ConnectionMediaType(type), VFW_E_NOT_CONNECTED);
    ThxPinInfo info;
    // The pin still answers after its filter is gone, but with a null filter instead of a dangling
    // one.
    ASSERT_EQ(gone->QueryPinInfo(info), S_OK);
    EXPECT_EQ(info.pFilter, nullptr);
    EXPECT_EQ(gone->ConnectedTo(peer), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(gone.use_count(), 1);  // only this test holds the freed filter's pin
    gone.reset();
    // The other pin is still held here, so a reference left in it would keep this one alive and
    // fail the check.
    EXPECT_TRUE((freeSink ? sinkPin : sourcePin).expired());
  }
}

TEST(FilterBase, SamplesReachTheCallbackUnlessFlushingOrDisconnected) {
  Graph g;
  Sample sample;
  IhxMediaSample* both[2] = {&sample, &sample};
  int32_t processed = 0;
  EXPECT_EQ(g.SinkPin->ReceiveMultiple(both, 2, &processed), S_OK);
  EXPECT_EQ(processed, 2);
  g.SinkPin->BeginFlush();
  EXPECT_EQ(g.SinkPin->Receive(&sample), S_FALSE);
  g.SinkPin->EndFlush();
  g.SinkPin->DisconnectCallBack();
  EXPECT_EQ(g.SinkPin->Receive(&sample), S_OK);
  // Only the two samples of ReceiveMultiple were counted. The one sent during the flush was turned
  // away with S_FALSE, and the one sent after DisconnectCallBack was accepted with S_OK but went
  // nowhere.
  EXPECT_EQ(g.Received, 2);
  std::shared_ptr<void> allocator;
  EXPECT_EQ(g.SinkPin->GetAllocator(allocator), VFW_E_NO_ALLOCATOR);
  EXPECT_EQ(g.SinkPin->ReceiveCanBlock(), S_FALSE);
}

TEST(FilterBase, NamesAreCutAndPinsFoundByExactName) {
  Graph g;
  const std::u16string name = u"Capture Renderer";
  g.Sink->JoinFilterGraph(nullptr, &name);
  ThxFilterInfo info;
  g.Sink->QueryFilterInfo(info);
  EXPECT_EQ(info.achName, name);
  const std::u16string longName(200, u'x');
  g.Sink->JoinFilterGraph(nullptr, &longName);
  g.Sink->QueryFilterInfo(info);
  // The 200 characters are cut to 127.
  EXPECT_EQ(info.achName.size(), 127u);
  IhxPinPtr pin;
  EXPECT_EQ(g.Sink->FindPin(u"In", pin), S_OK);
  EXPECT_EQ(g.Sink->FindPin(u"in", pin), VFW_E_NOT_FOUND);
  // The lookup before this one left a pin in the variable, so a failed search has to clear it.
  EXPECT_EQ(pin, nullptr);
}

TEST(FilterBase, GetStateWithAHeldLockIsIntermediate) {
  Graph g;
  g.Sink->Pause();
  // The first promise reports that the lock is taken, the second lets the holder give it up.
  std::promise<void> held, release;
  std::thread holder([&] {
    std::lock_guard guard(g.Sink->FilterLock());
    held.set_value();
    release.get_future().wait();
  });
  // Without this wait GetState could run before the other thread has the lock, and would then not
  // find it held.
  held.get_future().wait();
  // Starting from a state the filter is not in shows that State_Paused was written by GetState.
  ThxDSFilterState state = State_Running;
  EXPECT_EQ(g.Sink->GetState(0, state), VFW_S_STATE_INTERMEDIATE);
  // The release must come before the join, or the holder would wait forever and the join with it.
  release.set_value();
  holder.join();
  EXPECT_EQ(g.Sink->GetState(0, state), S_OK);
  EXPECT_EQ(state, State_Paused);
}

}  // namespace
}  // namespace zv
