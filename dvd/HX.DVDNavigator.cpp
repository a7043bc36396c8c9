/*
 * Reads a DVD through the decoder on one stream thread and hands video and audio packets to output
 * queues, restamped to the graph's stream time. Between reads the thread carries out the machine's
 * state changes: it waits for delivered samples to play, flushes on a hop and sits out stills.
 * Control calls and Stop reach the thread through FWake and FQuit, while FNavLock guards the
 * program times and the last reported values. A disc must be set before the first Pause, which
 * starts the thread. Bookmarks travel as state objects, bytes closed by a checksum.
 */
#include "HX.DVDNavigator.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "HX.DirectShow.FFmpegFilters.h"
#include "HX.DirectShow.Graph.h"
#include "HX.DVDUtils.h"
#include "HX.SysUtils.h"
#include "HX.VideoPlayer.h"
#include "Platform.Thread.h"

namespace zv {
namespace {

constexpr size_t kNavigatorQueueItems = 120;
// How far reading runs ahead of the picture shown: the machine (and so
// the location, bookmarks and menus) stays within it of what is seen.
constexpr int64_t kReadAhead = 5000000;
constexpr int32_t kDVDErrorUnexpected = 1;
// Length of the checksum that Encode appends and Decode strips; both must agree.
constexpr uint32_t kCRCSize = 4;

uint32_t CRCOf(const uint8_t* Data, size_t Size) {
  return static_cast<uint32_t>(crc32(0L, Data, static_cast<uInt>(Size)));
}

}  // namespace

ThxDVDDomain DirectShowDomainOf(ThxDVD_Domain Domain) {
  switch (Domain) {
    case dFirstPlay: return DVD_DOMAIN_FirstPlay;
    case dVMG: return DVD_DOMAIN_VideoManagerMenu;
    case dVTSM: return DVD_DOMAIN_VideoTitleSetMenu;
    case dVTS: return DVD_DOMAIN_Title;
    // No domain at all is reported as stopped.
    default: return DVD_DOMAIN_Stop;
  }
}

// ---- The state object -------------------------------------------------------------

ThxDVDStateObject::ThxDVDStateObject() : ThxBaseFilter(u"DVD State", CLSID_DVDState) {}

HRESULT ThxDVDStateObject::GetSizeMax(uint32_t& Size) {
  // The exact size of the bytes held, so 0 until something is loaded or set.
  Size = static_cast<uint32_t>(FBytes.size());
  return S_OK;
}

HRESULT ThxDVDStateObject::Save(std::vector<uint8_t>& Bytes) {
  // Copied before the test, so a failed Save leaves the caller's buffer empty.
  Bytes = FBytes;
  return FBytes.empty() ? E_FAIL : S_OK;
}

HRESULT ThxDVDStateObject::Load(const std::vector<uint8_t>& Bytes) {
  // Taken over unchecked, and an empty load clears what was held. Damage shows only later, when
  // Decode compares the checksum.
  FBytes = Bytes;
  return Bytes.empty() ? E_INVALIDARG : S_OK;
}

std::vector<uint8_t> ThxDVDStateObject::Encode(const ThxDVD_VM_Bookmark& Bookmark) {
  std::vector<uint8_t> bytes = DVDBookmarkToBytes(Bookmark);
  const uint32_t crc = CRCOf(bytes.data(), bytes.size());
  // The checksum follows lowest byte first, whatever the machine's byte order: 0x11223344 is
  // stored as 44 33 22 11.
  for (uint32_t i = 0; i < kCRCSize; ++i) bytes.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  return bytes;
}

bool ThxDVDStateObject::Decode(const std::vector<uint8_t>& Bytes, ThxDVD_VM_Bookmark& Bookmark) {
  // At least one byte must stand before the checksum, which also keeps the subtraction below from
  // wrapping.
  if (Bytes.size() <= kCRCSize) return false;
  const size_t size = Bytes.size() - kCRCSize;
  uint32_t stored = 0;
  for (uint32_t i = 0; i < kCRCSize; ++i) stored |= uint32_t(Bytes[size + i]) << (8 * i);
  // Tested before the bytes are parsed, so Bookmark is untouched when the checksum is wrong.
  if (stored != CRCOf(Bytes.data(), size)) return false;
  return DVDBookmarkFromBytes(std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + std::ptrdiff_t(size)), Bookmark);
}

// ---- The navigator: streaming -------------------------------------------------------

ThxDVDNavigatorFilter::ThxDVDNavigatorFilter()
    : ThxStreamFilter(u"DVD Navigator", CLSID_DVDNavigator), FWake(ThxEventObj::Create(false)) {}

ThxDVDNavigatorFilter::~ThxDVDNavigatorFilter() {
  // The thread uses the decoder and both queues, so it must end before they are taken down.
  StopThread();
  if (FVideo.Queue) FVideo.Queue->Stop();
  if (FAudio.Queue) FAudio.Queue->Stop();
  // The decoder was given the address of FQuit, a member of this object, and must not keep it
  // while the members are destroyed.
  if (FDecoder) FDecoder->SetInterruptFlag(nullptr);
}

// Refused while the stream thread exists, since that thread uses FDecoder without FNavLock. The
// new decoder is opened and checked first, so a failure leaves the previous one in place.
HRESULT ThxDVDNavigatorFilter::SetDVDDirectory(const std::u16string& Path) {
  if (FThread.joinable()) return VFW_E_WRONG_STATE;
  const std::u16string ifo = FindVideoTSIfo(Path);
  if (ifo.empty()) return E_INVALIDARG;
  std::unique_ptr<ThxFFmpegDVDDecoder> decoder = ThxFFmpegDVDDecoder::Open(Utf16ToUtf8(ifo));
  if (!decoder) return E_FAIL;
  AVStream* video = decoder->ActiveVideoStream();
  if (!video) return E_FAIL;
  {
    std::lock_guard guard(FNavLock);
    FDecoder = std::move(decoder);
    // Setting FQuit thus also interrupts the decoder, not only the loops here.
    FDecoder->SetInterruptFlag(&FQuit);
    const AVRational rate = video->avg_frame_rate;
    // Integer division sorts the rates: 25/1 gives 25, while 30000/1001 gives 29 and takes the 30
    // flag, as does an unknown rate of 0/0.
    FTimeCodeFlags = rate.num != 0 && rate.den != 0 && rate.num / rate.den == 25 ? kDVDFPSFlag25 : kDVDFPSFlag30;
  }
  // Pins are added once and kept when a directory is set again, so existing connections hold.
  if (!FVideo.Pin) {
    FVideo.Pin = AddOutputPin(u"Video");
    FVideo.Pin->AddMediaType(FFmpegStreamMediaType(*video));
    FVideo.Queue = std::make_unique<ThxOutputQueue>(FVideo.Pin, kNavigatorQueueItems);
  }
  // Without an active audio stream there is no audio pin or queue, which is why the loops below
  // test Queue.
  if (AVStream* audio = FDecoder->ActiveAudioStream(); audio && !FAudio.Pin) {
    FAudio.Pin = AddOutputPin(u"Audio");
    FAudio.Pin->AddMediaType(FFmpegStreamMediaType(*audio));
    FAudio.Queue = std::make_unique<ThxOutputQueue>(FAudio.Pin, kNavigatorQueueItems);
  }
  return S_OK;
}

HRESULT ThxDVDNavigatorFilter::Pause() {
  // Read before the base class changes it. Only leaving Stopped starts the thread; pausing from
  // Running leaves it alive.
  const bool starting = State() == State_Stopped;
  ThxStreamFilter::Pause();
  if (starting) StartThread();
  return S_OK;
}

HRESULT ThxDVDNavigatorFilter::Stop() {
  // Stopped before the base class changes state, so no packet is read or delivered in the stopped
  // state.
  StopThread();
  return ThxStreamFilter::Stop();
}

void ThxDVDNavigatorFilter::StartThread() {
  if (!FDecoder || FThread.joinable()) return;
  // Cleared before the thread starts, or Loop would end at once after an earlier Stop.
  FQuit = false;
  for (TPinStream* s : {&FVideo, &FAudio})
    if (s->Queue) {
      s->Queue->Start();
      // The first packet of the new run sets its own base.
      s->Based = false;
    }
  FThread = std::thread([this] {
    platform::SetCurrentThreadName("DVDNavigator");
    Loop();
  });
}

void ThxDVDNavigatorFilter::StopThread() {
  // Set before the wake, so a woken wait finds it and leaves.
  FQuit = true;
  ThxEventObj::SetEvent(FWake);
  // Downstream flushes first: a paused renderer holds the sample it was
  // given until its time comes, and the queue delivering it would wait for
  // it for ever (the graph stops its sources before its renderers).
  for (TPinStream* s : {&FVideo, &FAudio})
    if (s->Queue) {
      DeliverBeginFlush(s->Pin);
      s->Queue->Flush();
    }
  // The flush is ended only after the join, so the thread can't push old packets into streams that
  // are open again. On a second call there is nothing to join.
  if (FThread.joinable()) FThread.join();
  for (TPinStream* s : {&FVideo, &FAudio})
    if (s->Queue) {
      s->Queue->Stop();
      s->Queue->Resume();
      DeliverEndFlush(s->Pin);
    }
}

// Runs on the stream thread when the machine hops. Each stream drops its queued samples and is
// opened again at once, since the same thread goes on to fill it.
void ThxDVDNavigatorFilter::Flush() {
  for (TPinStream* s : {&FVideo, &FAudio}) {
    if (!s->Queue) continue;
    DeliverBeginFlush(s->Pin);
    s->Queue->Flush();
    s->Queue->Resume();
    DeliverEndFlush(s->Pin);
    s->Based = false;
  }
  // The dropped samples won't play, so WaitPlayedOut must not wait for their end.
  FDeliveredUntil = 0;
  std::lock_guard guard(FNavLock);
  FProgramTimes.clear();
}

void ThxDVDNavigatorFilter::Loop() {
  AVPacket* packet = av_packet_alloc();
  int failures = 0;
  while (!FQuit) {
    ThxFFmpegDecoderStateChangeInfo info;
    // State changes come before reading: the next packet may belong to the place the machine hops
    // to.
    if (FDecoder->CheckState(info)) {
      CarryOut(info);
      ReportChanges();
      continue;
    }
    const int result = FDecoder->ReadFrame(packet);
    // Not counted as a failure; the next round asks CheckState first.
    if (result == -999) continue;
    if (result == AVERROR_EOF) {
      for (TPinStream* s : {&FVideo, &FAudio})
        if (s->Queue) s->Queue->PushEndOfStream();
      break;
    }
    if (result < 0) {
      if (FQuit) break;
      // Failed reads are passed over while they come singly: 100 in a row are tolerated and the
      // 101st ends the loop, as does an error the decoder reports. A good read resets the count.
      if (FDecoder->Error() != 0 || ++failures > 100) {
        if (!FErrorReported) NotifyGraph(EC_DVD_ERROR, kDVDErrorUnexpected, 0);
        FErrorReported = true;
        break;
      }
      continue;
    }
    failures = 0;
    DeliverPacket(packet);
    // The packet is reused for the next read; the sample keeps a clone of its own.
    av_packet_unref(packet);
    ReportChanges();
  }
  av_packet_free(&packet);
}

// The order matters: waiting after the flush would be pointless, and the machine may go on only
// when the still is over.
void ThxDVDNavigatorFilter::CarryOut(ThxFFmpegDecoderStateChangeInfo& Info) {
  using T = ThxFFmpegDVDDecoderStateChangeType;
  // What was delivered plays out before the machine goes on; a hop then
  // drops what is still queued.
  if (Info.WaitSync) WaitPlayedOut();
  if (Info.HopFlush) Flush();
  if (Info.State == T::StillWait && Info.StillTimeMS != 0) {
    // A still lasts its time, or until a control call or Stop ends it.
    ThxEventObj::ResetEvent(FWake);
    // Either event ends the still early: FWake from a control call or Stop, the other from the
    // decoder.
    IhxEventObjPtr events[2] = {FWake, FDecoder->WantStillTimeoutEvent()};
    const uint32_t wait = Info.StillTimeMS == kDVDStillInfinite ? INFINITE : Info.StillTimeMS;
    ThxEventObj::WaitForMultipleObjects(2, events, false, wait);
    ThxEventObj::ResetEvent(events[1]);
    // UpdateState is handed a still with no time left, so it isn't waited for again.
    Info.StillTimeMS = 0;
  }
  FDecoder->UpdateState(Info, [] { return true; }, [](bool, bool) {});
}

// Notes which program time belongs to which stream time, so that PresentedProgramTime can tell
// what is on screen while reading runs ahead.
void ThxDVDNavigatorFilter::NoteProgramTime(int64_t StreamStart, int64_t ProgramTime) {
  std::lock_guard guard(FNavLock);
  // Pictures arrive in decoding order: a slightly earlier stamp is a
  // reordered picture, not a new run.
  if (!FProgramTimes.empty() && StreamStart <= FProgramTimes.back().StreamStart) {
    // More than a second back means a new run, and the old entries would give wrong times;
    // anything nearer, or equal, is skipped to keep the list in ascending order.
    if (StreamStart < FProgramTimes.back().StreamStart - kDVDSecond) FProgramTimes.clear();
    else return;
  }
  // The trimming that follows drops the front only once its successor is due, so the entry for the
  // current picture stays.
  FProgramTimes.push_back({StreamStart, ProgramTime});
  while (FProgramTimes.size() > 2 && FProgramTimes[1].StreamStart <= StreamTime()) FProgramTimes.pop_front();
}

// Takes the last entry already due and adds the time since: an entry at 20,000,000 with program
// time 620,000,000 gives 620,300,000 when the stream time is 20,300,000. False if none is due yet.
bool ThxDVDNavigatorFilter::PresentedProgramTime(int64_t& Time) {
  const int64_t now = StreamTime();
  std::lock_guard guard(FNavLock);
  const TProgramTime* shown = nullptr;
  for (const TProgramTime& entry : FProgramTimes)
    if (entry.StreamStart <= now) shown = &entry;
  if (!shown) return false;
  Time = shown->ProgramTime + std::max<int64_t>(0, now - shown->StreamStart);
  return true;
}

void ThxDVDNavigatorFilter::PaceTo(int64_t StreamStart) {
  while (!FQuit) {
    // For a sample at 30,000,000 and a stream time of 20,000,000, 5,000,000 is left beyond the
    // read-ahead, a wait of 501 ms. Any wake just leads to measuring again.
    const int64_t ahead = StreamStart - StreamTime() - kReadAhead;
    if (ahead <= 0) return;
    IhxEventObjPtr events[1] = {FWake};
    // Paused, the stream time stands: the wait ends with Run (it wakes us).
    const uint32_t wait = StreamState() == State_Running ? uint32_t(ahead / 10000 + 1) : INFINITE;
    ThxEventObj::WaitForMultipleObjects(1, events, false, wait);
    ThxEventObj::ResetEvent(FWake);
  }
}

HRESULT ThxDVDNavigatorFilter::Run(int64_t StartTime) {
  const HRESULT hr = ThxStreamFilter::Run(StartTime);
  // After the base call, so a PaceTo that slept without limit while paused now sees the running
  // state and sets a timed wait.
  ThxEventObj::SetEvent(FWake);
  return hr;
}

void ThxDVDNavigatorFilter::WaitPlayedOut() {
  // What was delivered plays out on the graph's clock first: the machine's
  // next step belongs after it.
  ThxEventObj::ResetEvent(FWake);
  while (!FQuit) {
    // FDeliveredUntil is the latest end over both streams. A graph that isn't running ends the
    // wait at once, as its stream time wouldn't advance.
    const int64_t left = FDeliveredUntil - StreamTime();
    if (left <= 0 || StreamState() != State_Running) return;
    IhxEventObjPtr events[1] = {FWake};
    // A wake ends the wait for good, while a timeout measures again. The added millisecond keeps a
    // rest below 1 ms from becoming a wait of zero.
    if (ThxEventObj::WaitForMultipleObjects(1, events, false, uint32_t(left / 10000 + 1)) == WAIT_OBJECT_0) return;
  }
}

void ThxDVDNavigatorFilter::DeliverPacket(AVPacket* Packet) {
  AVStream* stream = FDecoder->Stream(Packet->stream_index);
  if (!stream) return;
  TPinStream* target = nullptr;
  // Compared for each packet, so a change of the active audio stream takes effect with the next
  // one; packets of other streams are dropped.
  if (stream == FDecoder->ActiveVideoStream())
    target = &FVideo;
  else if (stream == FDecoder->ActiveAudioStream())
    target = &FAudio;
  if (!target || !target->Queue) return;
  auto sample = std::make_shared<ThxGraphSample>();
  // Without either stamp the sample goes out untimed and unpaced.
  const int64_t ts = Packet->pts != AV_NOPTS_VALUE ? Packet->pts : Packet->dts;
  if (ts != AV_NOPTS_VALUE) {
    const int64_t time = av_rescale_q(ts, stream->time_base, AVRational{1, 10000000});
    // A new run of time stamps starts at the graph's stream time now; a
    // jump backwards or of more than five seconds starts one too.
    const int64_t start = time - target->Base;
    // Up to one second behind the stream time is still taken as the same run, which leaves room
    // for reordered pictures.
    if (!target->Based || start < StreamTime() - 10000000 || start > StreamTime() + 50000000) {
      // With a stamp of 620,000,000 at stream time 20,000,000 the base becomes 600,000,000, so the
      // sample starts now. Each stream keeps its own base.
      target->Base = time - StreamTime();
      target->Based = true;
    }
    sample->Start = time - target->Base;
    sample->End = sample->Start + av_rescale_q(Packet->duration, stream->time_base, AVRational{1, 10000000});
    sample->TimeSet = true;
    FDeliveredUntil = std::max(FDeliveredUntil, sample->End);
    if (target == &FVideo) NoteProgramTime(sample->Start, time);
  }
  sample->Payload = FFmpegPacketPayload(av_packet_clone(Packet));
  // Only video is paced, but audio is read by the same thread and so is held back with it. The
  // wait comes before the push, so the queue isn't filled too far ahead.
  if (sample->TimeSet && target == &FVideo) PaceTo(sample->Start);
  target->Queue->Push(std::move(sample));
}

// Reads the machine under the decoder's lock, compares under FNavLock and notifies with neither
// held, so whoever handles the event can call back into the navigator.
void ThxDVDNavigatorFilter::ReportChanges() {
  int32_t domain = DVD_DOMAIN_Stop, title = 0;
  uint32_t uops = 0;
  int64_t second = -1;
  {
    FDecoder->Lock();
    ThxDVD_VM* vm = FDecoder->VM();
    ThxDVD_Domain d = dNone;
    if (vm && vm->NavGetDomain(d)) domain = DirectShowDomainOf(d);
    int t = 0, c = 0;
    if (vm && vm->NavGetCurrentTitleInfo(t, c)) title = t;
    if (vm) uops = vm->NavGetProhibitedUOPS().Value();
    FDecoder->Unlock();
  }
  int64_t shown = 0;
  // Stays -1 outside a title or before a picture is due, and then no time event is sent.
  if (domain == DVD_DOMAIN_Title && PresentedProgramTime(shown)) second = shown / kDVDSecond;
  bool domainChanged = false, uopsChanged = false, timeChanged = false;
  {
    std::lock_guard guard(FNavLock);
    domainChanged = domain != FReportedDomain || title != FReportedTitle;
    FReportedDomain = domain;
    FReportedTitle = title;
    uopsChanged = uops != FReportedUOPS;
    FReportedUOPS = uops;
    // Tested before the second is stored. It is stored even when events are off, so switching them
    // on reports from the next change.
    timeChanged = second >= 0 && second != FReportedSecond && FTimeEvents;
    FReportedSecond = second;
  }
  if (domainChanged) NotifyGraph(EC_DVD_DOMAIN_CHANGE, domain, 0);
  if (uopsChanged) NotifyGraph(EC_DVD_VALID_UOPS_CHANGE, intptr_t(uops), 0);
  if (timeChanged) {
    const ThxDVDHMSFTimeCode code = TimeToDVDTimeCode(TimeCodeFlags(), second * kDVDSecond);
    NotifyGraph(EC_DVD_CURRENT_HMSF_TIME, intptr_t(DVDTimeCodeValue(code)), intptr_t(TimeCodeFlags()));
  }
}

// ---- Registration -----------------------------------------------------------------

void RegisterDVDNavigator() {
  ThxFilterRegistration navigator;
  navigator.Name = u"DVD Navigator";
  navigator.CLSID = CLSID_DVDNavigator;
  // This merit keeps the filter out of automatic graph building; it has to be created by its
  // CLSID.
  navigator.Merit = MERIT_DO_NOT_USE;
  navigator.Create = [] { return std::make_shared<ThxDVDNavigatorFilter>(); };
  GlobalFilterRegistry()->Register(std::move(navigator));
  ThxFilterRegistration state;
  state.Name = u"DVD State";
  state.CLSID = CLSID_DVDState;
  state.Merit = MERIT_DO_NOT_USE;
  state.Create = [] { return std::make_shared<ThxDVDStateObject>(); };
  GlobalFilterRegistry()->Register(std::move(state));
}

void UnregisterDVDNavigator() {
  GlobalFilterRegistry()->Unregister(CLSID_DVDState);
  GlobalFilterRegistry()->Unregister(CLSID_DVDNavigator);
}

}  // namespace zv
