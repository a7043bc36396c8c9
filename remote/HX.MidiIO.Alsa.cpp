/*
 * Offers the ALSA sequencer's MIDI ports as inputs and outputs by name. One sequencer client with
 * a single port of its own subscribes to the ports that are opened, and handles sharing a device
 * share its subscription. A reader thread waits for events, turns them into short messages and
 * passes them to the sinks of the matching handles; the system's announcements reach it the same
 * way and report devices coming and going. FSinkLock guards the handles and FSeqLock the
 * sequencer; where both are held, FSinkLock is taken first.
 */
#include "HX.MidiIO.Alsa.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "HX.Strings.h"

namespace zv {

namespace {

std::u16string ErrorText(int Code) { return Utf8ToUtf16(snd_strerror(Code)); }

class ThxAlsaMidiBackend final : public IhxMidiBackend {
 public:
  ThxAlsaMidiBackend() {
    // Without a sequencer the object still works as an empty backend: FSeq stays null, the name
    // lists are empty and opening reports a missing device.
    if (!AlsaSequencerPresent()) return;
    if (snd_seq_open(&FSeq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
      FSeq = nullptr;
      return;
    }
    snd_seq_set_client_name(FSeq, "Zevarinthal");
    FClient = snd_seq_client_id(FSeq);
    FPort = snd_seq_create_simple_port(
        FSeq, "Zevarinthal", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // Subscribes to the system's announcements, from which Handle learns of ports and clients that
    // start or exit.
    snd_seq_connect_from(FSeq, FPort, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    snd_midi_event_new(256, &FDecoder);
    snd_midi_event_new(256, &FEncoder);
    snd_midi_event_no_status(FDecoder, 1);  // every message with its status byte
    if (::pipe(FWake) != 0) FWake[0] = FWake[1] = -1;
    FReader = std::thread([this] { Read(); });
  }

  ~ThxAlsaMidiBackend() override {
    // The flag is set before the byte is written, so the reader finds it when poll wakes. The
    // reader has to be joined before the pipe, the coders and the sequencer it uses are released.
    FStop = true;
    if (FWake[1] >= 0) {
      const char byte = 0;
      [[maybe_unused]] ssize_t n = ::write(FWake[1], &byte, 1);
    }
    if (FReader.joinable()) FReader.join();
    for (int fd : FWake)
      if (fd >= 0) ::close(fd);
    if (FDecoder) snd_midi_event_free(FDecoder);
    if (FEncoder) snd_midi_event_free(FEncoder);
    if (FSeq) snd_seq_close(FSeq);
  }

  std::vector<std::u16string> InputNames() override { return Names(true); }
  std::vector<std::u16string> OutputNames() override { return Names(false); }

  uint64_t OpenInput(const std::u16string& Name, ThxPortSink Sink, std::u16string& Error) override {
    return Open(Name, true, std::move(Sink), Error);
  }
  uint64_t OpenOutput(const std::u16string& Name, ThxPortSink Sink, std::u16string& Error) override {
    return Open(Name, false, std::move(Sink), Error);
  }

  void Close(uint64_t Handle) override {
    std::lock_guard<std::mutex> guard(FSinkLock);
    auto it = FHandles.find(Handle);
    if (it == FHandles.end()) return;
    const Port port = it->second;
    FHandles.erase(it);
    // The handle is already erased, so Used sees only the others. The subscription stays while
    // another handle has the same port open in the same direction.
    if (!Used(port.Addr, port.Input)) {
      std::lock_guard<std::mutex> seq(FSeqLock);
      if (port.Input)
        snd_seq_disconnect_from(FSeq, FPort, port.Addr.client, port.Addr.port);
      else
        snd_seq_disconnect_to(FSeq, FPort, port.Addr.client, port.Addr.port);
    }
  }

  bool Send(uint64_t Handle, uint32_t ShortMsg, std::u16string& Error) override {
    snd_seq_addr_t addr;
    {
      // The address is copied and FSinkLock released before sending, so a send does not hold up
      // delivery to the sinks.
      std::lock_guard<std::mutex> guard(FSinkLock);
      auto it = FHandles.find(Handle);
      if (it == FHandles.end()) {
        Error = u"Port closed.";
        return false;
      }
      addr = it->second.Addr;
    }
    // The status is in the lowest byte: 0x7F3C90 becomes 90 3C 7F. For a two-byte message the
    // encoder stops once the event is complete and leaves the third byte unused.
    const unsigned char bytes[3] = {uint8_t(ShortMsg), uint8_t(ShortMsg >> 8), uint8_t(ShortMsg >> 16)};
    std::lock_guard<std::mutex> seq(FSeqLock);
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    snd_midi_event_reset_encode(FEncoder);
    const long used = snd_midi_event_encode(FEncoder, bytes, 3, &ev);
    if (used <= 0 || ev.type == SND_SEQ_EVENT_NONE) {
      Error = u"Not a complete MIDI message.";
      return false;
    }
    snd_seq_ev_set_source(&ev, FPort);
    snd_seq_ev_set_dest(&ev, addr.client, addr.port);
    // Direct delivery bypasses the sequencer's queues, so the event goes out without scheduling.
    snd_seq_ev_set_direct(&ev);
    const int result = snd_seq_event_output_direct(FSeq, &ev);
    if (result < 0) {
      Error = ErrorText(result);
      return false;
    }
    return true;
  }

  std::u16string DeviceInfo(const std::u16string& Name, bool Input) override {
    snd_seq_addr_t addr;
    if (!Find(Name, Input, addr)) return {};
    return Utf8ToUtf16("Client: " + std::to_string(addr.client) + "; Port: " + std::to_string(addr.port));
  }

  void SetOnDevicesChanged(std::function<void()> Callback) override {
    std::lock_guard<std::mutex> guard(FSinkLock);
    FOnChanged = std::move(Callback);
  }

 private:
  struct Port {
    snd_seq_addr_t Addr;
    bool Input;
    ThxPortSink Sink;
  };

  std::vector<std::u16string> Names(bool Input) {
    std::vector<std::u16string> names;
    Enumerate(Input, [&](const std::u16string& Name, snd_seq_addr_t) {
      names.push_back(Name);
      return false;
    });
    return names;
  }

  // When several ports carry the same name, the first one enumerated wins.
  bool Find(const std::u16string& Name, bool Input, snd_seq_addr_t& Addr) {
    return Enumerate(Input, [&](const std::u16string& PortName, snd_seq_addr_t PortAddr) {
      if (PortName != Name) return false;
      Addr = PortAddr;
      return true;
    });
  }

  // Visit answers true to stop; Enumerate then answers true.
  template <class F>
  bool Enumerate(bool Input, F&& Visit) {
    if (!FSeq) return false;
    std::lock_guard<std::mutex> seq(FSeqLock);
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // Both queries look for the next number after the one given, so -1 starts each at the
    // beginning.
    snd_seq_client_info_set_client(client, -1);
    // An input is a port others may read from, an output one they may write to. The SUBS bit is
    // required as well, because opening works by subscribing.
    const unsigned wanted =
        Input ? SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ : SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    while (snd_seq_query_next_client(FSeq, client) >= 0) {
      const int id = snd_seq_client_info_get_client(client);
      if (id == SND_SEQ_CLIENT_SYSTEM || id == FClient) continue;
      snd_seq_port_info_set_client(port, id);
      snd_seq_port_info_set_port(port, -1);
      while (snd_seq_query_next_port(FSeq, port) >= 0) {
        if ((snd_seq_port_info_get_capability(port) & wanted) != wanted) continue;
        if (snd_seq_port_info_get_capability(port) & SND_SEQ_PORT_CAP_NO_EXPORT) continue;
        const std::u16string name = Utf8ToUtf16(std::string(snd_seq_client_info_get_name(client)) + ":" +
                                                snd_seq_port_info_get_name(port));
        if (Visit(name, *snd_seq_port_info_get_addr(port))) return true;
      }
    }
    return false;
  }

  bool Used(const snd_seq_addr_t& Addr, bool Input) const {  // under FSinkLock
    for (const auto& [id, port] : FHandles)
      if (port.Input == Input && port.Addr.client == Addr.client && port.Addr.port == Addr.port) return true;
    return false;
  }

  // Answers the new handle, or 0 with Error set; handles count from 1, so 0 is never a valid one.
  // Find takes and releases FSeqLock by itself, so it must run before the locks below.
  uint64_t Open(const std::u16string& Name, bool Input, ThxPortSink Sink, std::u16string& Error) {
    snd_seq_addr_t addr;
    if (!Find(Name, Input, addr)) {
      Error = u"Midi device not present.";
      return 0;
    }
    std::lock_guard<std::mutex> guard(FSinkLock);
    if (!Used(addr, Input)) {
      std::lock_guard<std::mutex> seq(FSeqLock);
      const int result = Input ? snd_seq_connect_from(FSeq, FPort, addr.client, addr.port)
                               : snd_seq_connect_to(FSeq, FPort, addr.client, addr.port);
      if (result < 0) {
        Error = ErrorText(result);
        return 0;
      }
    }
    const uint64_t id = FNextHandle++;
    FHandles[id] = {addr, Input, Sink};
    // The sink hears Opened before the caller has the handle. Sinks run under FSinkLock, which is
    // not recursive, so a sink must not call Open, Close or Send.
    Sink(ThxMidiPortEvent::Opened, 0);
    return id;
  }

  void Read() {
    std::vector<pollfd> fds(size_t(snd_seq_poll_descriptors_count(FSeq, POLLIN)));
    snd_seq_poll_descriptors(FSeq, fds.data(), unsigned(fds.size()), POLLIN);
    // The pipe's read end joins the sequencer's descriptors, so the destructor can end a wait that
    // has no timeout.
    fds.push_back({FWake[0], POLLIN, 0});
    while (!FStop) {
      if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0) continue;
      if (FStop) break;
      // Drains all waiting events: the sequencer is open in non-blocking mode, so an empty queue
      // gives a negative result. FSeqLock is taken per event and released before Handle, which
      // locks FSinkLock first.
      for (;;) {
        snd_seq_event_t* ev = nullptr;
        int result;
        {
          std::lock_guard<std::mutex> seq(FSeqLock);
          result = snd_seq_event_input(FSeq, &ev);
        }
        if (result < 0 || !ev) break;
        Handle(*ev);
      }
    }
  }

  void Handle(const snd_seq_event_t& Ev) {
    std::lock_guard<std::mutex> guard(FSinkLock);
    switch (Ev.type) {
      case SND_SEQ_EVENT_PORT_START:
      case SND_SEQ_EVENT_CLIENT_START:
        if (FOnChanged) FOnChanged();
        return;
      case SND_SEQ_EVENT_PORT_EXIT:
      case SND_SEQ_EVENT_CLIENT_EXIT: {
        const snd_seq_addr_t gone = Ev.data.addr;
        // A client's exit closes its ports in every handle, a port's exit just that port. The
        // entries stay in FHandles until Close is called for them.
        for (auto& [id, port] : FHandles)
          if (port.Addr.client == gone.client &&
              (Ev.type == SND_SEQ_EVENT_CLIENT_EXIT || port.Addr.port == gone.port))
            port.Sink(ThxMidiPortEvent::Closed, 0);
        if (FOnChanged) FOnChanged();
        return;
      }
      default:
        break;
    }
    // The remaining announcements, such as changes and subscriptions, are not MIDI data and must
    // not reach the decoder.
    if (Ev.type >= SND_SEQ_EVENT_CLIENT_START && Ev.type <= SND_SEQ_EVENT_PORT_UNSUBSCRIBED) return;
    unsigned char bytes[16];
    long count;
    {
      std::lock_guard<std::mutex> seq(FSeqLock);
      snd_midi_event_reset_decode(FDecoder);
      count = snd_midi_event_decode(FDecoder, bytes, sizeof bytes, &Ev);
    }
    if (count <= 0 || count > 3) return;  // system exclusive and the like are not short messages
    uint32_t msg = 0;
    // Packs the first byte lowest, the layout Send unpacks: 90 3C 7F becomes 0x7F3C90.
    for (long i = 0; i < count; ++i) msg |= uint32_t(bytes[i]) << (8 * i);
    for (auto& [id, port] : FHandles)
      if (port.Input && port.Addr.client == Ev.source.client && port.Addr.port == Ev.source.port)
        port.Sink(ThxMidiPortEvent::Data, msg);
  }

  snd_seq_t* FSeq = nullptr;
  int FClient = -1;
  int FPort = -1;
  snd_midi_event_t* FDecoder = nullptr;
  snd_midi_event_t* FEncoder = nullptr;
  int FWake[2] = {-1, -1};
  std::atomic<bool> FStop{false};
  std::thread FReader;
  std::mutex FSeqLock;   // the sequencer handle and the coders
  std::mutex FSinkLock;  // FHandles, FOnChanged
  std::map<uint64_t, Port> FHandles;
  std::function<void()> FOnChanged;
  uint64_t FNextHandle = 1;
};

}  // namespace

// Needs both read and write access to the device node; a node the user may not open counts as
// absent.
bool AlsaSequencerPresent() { return ::access("/dev/snd/seq", R_OK | W_OK) == 0; }

std::shared_ptr<IhxMidiBackend> NewAlsaMidiBackend() { return std::make_shared<ThxAlsaMidiBackend>(); }

}  // namespace zv
