// The V4L2 capture player: the capture graph of source and sink, format,
// inputs and standard, samples into textures, and the device's sound.
#include "HX.FeedDirectShowPlayer.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <numeric>
#include <set>

#include "HX.FeedCaptureSound.h"
#include "HX.FeedDirectShow.h"
#include "HX.FeedListBase.h"
#include "HX.LogList.h"

namespace zv {
namespace {

constexpr uint32_t kFirstFrameWaitMs = 2000;
constexpr int kSoundSamples = 1024;

const TGUID kMediaTypeVideo = FourCCSubType(MakeFourCC('v', 'i', 'd', 's'));
constexpr TGUID kFormatVideoInfo = {0x05589F80, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};

// The V4L2 code of a sub-type: the enumeration's renamings undone, HDYC
// (UYVY in BT.709) as UYVY.
uint32_t V4L2Code(const TGUID& SubType) {
  switch (SubType.D1) {
    case MakeFourCC('Y', 'U', 'Y', '2'):
      return V4L2_PIX_FMT_YUYV;
    case MakeFourCC('I', '4', '2', '0'):
      return V4L2_PIX_FMT_YUV420;
    case MakeFourCC('Y', '8', '0', '0'):
      return V4L2_PIX_FMT_GREY;
    case MakeFourCC('H', 'D', 'Y', 'C'):
      return V4L2_PIX_FMT_UYVY;
    default:
      return SubType.D1;
  }
}

// The picture description of a V4L2 format; RGB is top-down here.
void DescribePicture(const TGUID& SubType, ThxFPVRDecodeData& D) {
  D.MediaSubType = SubType;
  D.VideoFormat = ThxFeedFormats::SubTypeToVideoFormat(SubType);
  D.PixelFormat = AVPixelFormat(ThxFeedFormats::VideoFormatToAVFormat(D.VideoFormat));
  if (SubType.D1 == V4L2_PIX_FMT_RGB24 || SubType.D1 == V4L2_PIX_FMT_BGR24) {
    D.VideoFormat = ThxVideoFormat::vfRGB24;
    D.PixelFormat = SubType.D1 == V4L2_PIX_FMT_RGB24 ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_BGR24;
  }
  D.DesiredFlip = true;  // never bottom-up
}

void LogOnce(const std::u16string& DeviceID, const std::string& Why) {
  static std::mutex lock;
  static std::set<std::u16string> logged;
  {
    std::lock_guard guard(lock);
    if (!logged.insert(DeviceID).second) return;
  }
  if (ThxLogList* log = GlobalLogList())
    log->AddList({u"FEED - " + DeviceID + u" plays without sound: " + Utf8ToUtf16(Why)});
}

}  // namespace

ThxFeedDirectShowPlayer::ThxFeedDirectShowPlayer(IhxContextPtr Context) : ThxFeedBasePlayerAudio(std::move(Context)) {}

ThxFeedDirectShowPlayer::~ThxFeedDirectShowPlayer() { DisconnectFeed(); }

void ThxFeedDirectShowPlayer::MakeCrossBarList(const std::vector<std::u16string>& Names,
                                               std::vector<std::u16string>& List) {
  std::map<std::u16string, int> counts, seen;
  for (const std::u16string& n : Names) ++counts[n];
  List.clear();
  for (size_t i = 0; i < Names.size(); ++i) {
    std::u16string name = Names[i];
    if (counts[name] > 1) name += u"-" + Utf8ToUtf16(std::to_string(++seen[Names[i]]));
    List.push_back(name + u";" + Utf8ToUtf16(std::to_string(i)));
  }
  std::sort(List.begin(), List.end());
}

bool ThxFeedDirectShowPlayer::FailConnect() {
  DisconnectFeed();
  FFormats->Clear();
  return false;
}

bool ThxFeedDirectShowPlayer::SelectInput(int Fd) {
  IhxV4L2Backend& v4l2 = *V4L2Backend();
  std::vector<std::u16string> names;
  v4l2_input input{};
  for (input.index = 0; v4l2.Ioctl(Fd, VIDIOC_ENUMINPUT, &input) >= 0; ++input.index)
    names.push_back(Utf8ToUtf16(std::string(reinterpret_cast<const char*>(input.name),
                                            strnlen(reinterpret_cast<const char*>(input.name), sizeof input.name))));
  if (names.empty()) return false;
  MakeCrossBarList(names, FCrossBarList);
  int index = FFeedProps.CaptureInputIndex();
  if (index == -1 || v4l2.Ioctl(Fd, VIDIOC_S_INPUT, &index) < 0) {
    int current = 0;
    if (v4l2.Ioctl(Fd, VIDIOC_G_INPUT, &current) >= 0) FFeedProps.SetCaptureInputIndex(current);
  }
  return true;
}

bool ThxFeedDirectShowPlayer::SetTVFormat(int Fd) {
  IhxV4L2Backend& v4l2 = *V4L2Backend();
  v4l2_std_id current = 0;
  if (v4l2.Ioctl(Fd, VIDIOC_G_STD, &current) < 0) return false;
  if (FFeedProps.CaptureTVFormat() != 0) {
    v4l2_std_id wanted = ThxFeedFormats::VideoStandardToV4L2(uint32_t(FFeedProps.CaptureTVFormat()));
    return v4l2.Ioctl(Fd, VIDIOC_S_STD, &wanted) >= 0;
  }
  FFeedProps.SetCaptureTVFormat(
      int32_t(ThxFeedFormats::GetFirstVideoStandard(ThxFeedFormats::V4L2ToVideoStandard(current))));
  return true;
}

bool ThxFeedDirectShowPlayer::ChooseCaptureFormat(int Fd, uint32_t& PixelFormat, uint32_t& ImageSize) {
  IhxV4L2Backend& v4l2 = *V4L2Backend();
  std::shared_ptr<ThxFeedDirectShow> feeds = GlobalFeedList().Enumerator<ThxFeedDirectShow>();
  if (feeds) FFormats = feeds->CreateFormatList(FCaptureID, -1);
  DefaultFeedProps();
  IhxFeedFormatDataPtr exData;
  if (FFormats->FixFormat(FFeedProps, exData) == -1) return false;  // the device's own format stays
  TGUID subType;
  TextToGUID(FFeedProps.CaptureSubType(), subType);
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.width = uint32_t(FFeedProps.CaptureWidth());
  format.fmt.pix.height = uint32_t(FFeedProps.CaptureHeight());
  format.fmt.pix.pixelformat = V4L2Code(subType);
  format.fmt.pix.field = V4L2_FIELD_ANY;
  if (v4l2.Ioctl(Fd, VIDIOC_S_FMT, &format) < 0) {
    if (errno == EBUSY) DeviceInUse = true;
    return false;
  }
  if (FFeedProps.CaptureFrameRate() > 0) {
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    const int64_t n = FFeedProps.CaptureFrameRate(), d = 10000000, g = std::gcd(n, d);
    parm.parm.capture.timeperframe = {uint32_t(n / g), uint32_t(d / g)};
    if (v4l2.Ioctl(Fd, VIDIOC_S_PARM, &parm) < 0 && errno == EBUSY) {
      DeviceInUse = true;
      return false;
    }
  }
  // The driver may have moved the size: the props follow what it set.
  FFeedProps.SetCaptureWidth(int32_t(format.fmt.pix.width));
  FFeedProps.SetCaptureHeight(int32_t(format.fmt.pix.height));
  PixelFormat = format.fmt.pix.pixelformat;
  ImageSize = format.fmt.pix.sizeimage;
  return true;
}

bool ThxFeedDirectShowPlayer::ConnectFeedLow() {
  DisconnectFeed();
  std::shared_ptr<ThxFeedDirectShow> feeds = GlobalFeedList().Enumerator<ThxFeedDirectShow>();
  if (!feeds) return FailConnect();
  const int fd = feeds->BuildGraph(FCaptureID);
  if (fd < 0) return FailConnect();
  DeviceFound = true;
  FDeviceNode = feeds->GetDeviceNode(FCaptureID);
  auto source = std::make_shared<ThxV4L2CaptureSource>(V4L2Backend(), fd);
  FVideoFrameBuilder = std::make_shared<ThxFFmpegFrameVideo>();
  FCrossBarOptions = SelectInput(fd);
  uint32_t pixelFormat = 0, imageSize = 0;
  FVideoConfigOptions = ChooseCaptureFormat(fd, pixelFormat, imageSize);
  if (DeviceInUse) return FailConnect();
  if (!FVideoConfigOptions) {
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (V4L2Backend()->Ioctl(fd, VIDIOC_G_FMT, &format) < 0) return FailConnect();
    FFeedProps.SetCaptureWidth(int32_t(format.fmt.pix.width));
    FFeedProps.SetCaptureHeight(int32_t(format.fmt.pix.height));
    pixelFormat = format.fmt.pix.pixelformat;
    imageSize = format.fmt.pix.sizeimage;
  }
  FTVFormatOptions = SetTVFormat(fd);
  source->SetImageSize(imageSize, V4L2CompressedFormat(pixelFormat));
  TGUID subType;
  if (!TextToGUID(FFeedProps.CaptureSubType(), subType) || V4L2Code(subType) != pixelFormat)
    subType = FourCCSubType(pixelFormat);
  FCaptureRenderer = std::make_shared<ThxBaseFilter>(u"", GUID_NULL);
  FPin = FCaptureRenderer->AddPin(u"In", PINDIR_INPUT, [this](IhxMediaSample& Sample) { SampleHandler(Sample); });
  ThxAMMediaType type;
  type.majortype = kMediaTypeVideo;
  type.subtype = subType;
  type.formattype = kFormatVideoInfo;
  type.bFixedSizeSamples = true;
  type.lSampleSize = imageSize;
  FPin->AddMediaType(type);
  const std::u16string name = u"Capture Renderer";
  FCaptureRenderer->JoinFilterGraph(nullptr, &name);
  ThxFPVRDecodeData d;
  d.Width = d.DisplayWidth = FFeedProps.CaptureWidth();
  d.Height = d.DisplayHeight = FFeedProps.CaptureHeight();
  DescribePicture(subType, d);
  FDecodeData = d;
  FShownWidth = d.DisplayWidth;
  FShownHeight = d.DisplayHeight;
  if (source->OutputPin()->Connect(FPin, &type) != S_OK) return FailConnect();
  FCaptureSource = source;
  FSourceValid.store(true, std::memory_order_release);
  StartSound();
  SetActualVolume(FActualVolume);
  const bool mute = FMute;
  SetMute(true);
  ResetShownEvent();
  FPlaying = true;  // so that the sound output starts with the stream
  if (PlayLow()) {
    WaitForShownTexture(kFirstFrameWaitMs);
  } else if (FCaptureSource->Busy()) {
    DeviceInUse = true;
    return FailConnect();
  }
  SetMute(mute);  // the actual volume again, not the muted start's
  return true;
}

void ThxFeedDirectShowPlayer::DisconnectFeedLow() {
  if (!ValidFeed()) {
    ThxFeedBasePlayerAudio::DisconnectFeedLow();
    return;
  }
  if (FPin) FPin->DisconnectCallBack();
  StopSound();
  ThxFeedBasePlayerAudio::DisconnectFeedLow();
  FCaptureSource->Stop();
  // The graph taken apart: connected pins hold each other.
  if (FPin) FPin->Disconnect();
  FCaptureSource->OutputPin()->Disconnect();
  FSourceValid.store(false, std::memory_order_release);
  FCaptureSource.reset();
  FPin.reset();
  FCaptureRenderer.reset();
  FVideoFrameBuilder.reset();
  FPlaying = false;
}

void ThxFeedDirectShowPlayer::SampleHandler(IhxMediaSample& Sample) {
  if (!FContext || !FVideoFrameBuilder) return;
  ThxFPVRDecodeData d = FDecodeData;
  int32_t length = Sample.GetActualDataLength();
  uint8_t* buffer = nullptr;
  if (length > 0 && Sample.GetPointer(&buffer) != S_OK) length = 0;
  int64_t start = 0;
  if (length > 0 && Sample.GetTime(&start, nullptr) == S_OK) d.pts = start * 100;
  IhxTexturePtr texture = GetTexture();
  FVideoFrameBuilder->DecodeFeedBuffer(buffer, length, FContext, d, texture);
  SetShownTexture(texture);
  CountFrame();
}

void ThxFeedDirectShowPlayer::StartSound() {
  std::string why;
  FSound = FindFeedSoundSource(FDeviceNode, why);
  if (FSound && !FSound->Start(2, 48000)) {
    why = "its sound source did not start";
    FSound.reset();
  }
  if (!FSound) {
    LogOnce(FCaptureID, why);
    return;
  }
  InitAudio(48000, 2);
  FSoundStop = false;
  FSoundThread = std::thread([this] {
    std::vector<float> samples(size_t(kSoundSamples) * 2);
    float* planes[2] = {samples.data(), samples.data() + kSoundSamples};
    while (!FSoundStop && FSound->Read(planes, kSoundSamples)) {
      ThxFFmpegAudioData data = ThxFFmpegAudioData::Create(AV_SAMPLE_FMT_FLTP, 48000, kSoundSamples * 4,
                                                           reinterpret_cast<uint8_t*>(samples.data()), 2);
      RenderAudio(data, kSoundSamples);
    }
  });
}

void ThxFeedDirectShowPlayer::StopSound() {
  FSoundStop = true;
  if (FSoundThread.joinable()) FSoundThread.join();
  FSound.reset();
  DeInitAudio();
}

ThxPlayBackState ThxFeedDirectShowPlayer::GetPlayBackState() {
  return FCaptureSource && FCaptureSource->State() == State_Running ? pbsPlaying : pbsStopped;
}

void ThxFeedDirectShowPlayer::DoDeviceLost() {
  ThxFeedBasePlayerAudio::DoDeviceLost();
  if (FVideoFrameBuilder) FVideoFrameBuilder->DeviceLost();
  SetShownTexture(nullptr);
}

bool ThxFeedDirectShowPlayer::PlayLow() {
  ThxFeedBasePlayerAudio::PlayLow();
  if (!FCaptureSource) return false;
  const bool started = FCaptureSource->Run(0) == S_OK;
  if (!started && FCaptureSource->Busy()) DeviceInUse = true;
  return started;
}

bool ThxFeedDirectShowPlayer::StopLow() {
  ThxFeedBasePlayerAudio::StopLow();
  return FCaptureSource && FCaptureSource->Stop() == S_OK;
}

bool ThxFeedDirectShowPlayer::PauseLow() {
  ThxFeedBasePlayerAudio::PauseLow();
  return FCaptureSource && FCaptureSource->Pause() == S_OK;
}

}  // namespace zv
