// The DeckLink capture player: opening the input, frames, signal changes.
#include "HX.FeedBlackMagicPlayer.h"

#include "HX.FeedListBase.h"

namespace zv {

// Forwards the driver's calls to the player; counted as the driver wants.
class ThxBlackMagicCallBack : public IDeckLinkInputCallback {
 public:
  // The player is not owned. DisconnectFeedLow therefore stops the streams and takes the callback
  // away from the driver before it gives up its own reference.
  explicit ThxBlackMagicCallBack(ThxFeedBlackMagicPlayer* Player) : FFeedPlayer(Player) {}
  TDeckLinkResult QueryInterface(TDeckLinkIID, void** Out) override {
    *Out = nullptr;
    return kDeckLinkNoInterface;
  }
  uint32_t AddRef() override { return ++FRefs; }
  uint32_t Release() override {
    // The new count is kept in a local because another thread may release, and delete the object,
    // right after the decrement; reading FRefs again could touch freed memory.
    const uint32_t left = --FRefs;
    if (left == 0) delete this;
    return left;
  }
  TDeckLinkResult VideoInputFormatChanged(uint32_t Events, IDeckLinkDisplayMode* Mode, uint32_t Flags) override {
    return FFeedPlayer->InputFormatChanged(Events, Mode, Flags);
  }
  TDeckLinkResult VideoInputFrameArrived(IDeckLinkVideoFrame* Video, IDeckLinkAudioInputPacket* Audio) override {
    return FFeedPlayer->InputFrameArrived(Video, Audio);
  }

 private:
  // Private, so the object cannot live on the stack or be deleted from outside; Release is the way
  // to end it.
  ~ThxBlackMagicCallBack() = default;
  ThxFeedBlackMagicPlayer* FFeedPlayer;
  // Starts at 1 for the player that creates it, and DisconnectFeedLow gives that reference back.
  std::atomic<uint32_t> FRefs{1};
};

namespace {

constexpr uint32_t kFirstFrameWaitMs = 2000;

bool AnalogVideo(int64_t Connection) {
  return Connection == kBMDVideoConnectionComponent || Connection == kBMDVideoConnectionComposite ||
         Connection == kBMDVideoConnectionSVideo;
}

TGUID HDYC() { return FourCCSubType(MakeFourCC('H', 'D', 'Y', 'C')); }

}  // namespace

ThxFeedBlackMagicPlayer::ThxFeedBlackMagicPlayer(IhxContextPtr Context) : ThxFeedBasePlayerAudio(std::move(Context)) {}

// Disconnecting has to happen here, while this class's overrides are still in place; from a base
// destructor virtual calls would no longer reach them.
ThxFeedBlackMagicPlayer::~ThxFeedBlackMagicPlayer() { DisconnectFeed(); }

// Returns false so that a failing step of ConnectFeedLow can undo and leave in one statement.
bool ThxFeedBlackMagicPlayer::FailConnect() {
  DisconnectFeed();
  FFormats->Clear();
  return false;
}

// Opens the card in a fixed order: find the device, settle the input, pick a mode of that input,
// open the sound, enable the capture, then run it until a first picture is there. Each later step
// uses what the earlier one settled. The feed ends up paused.
bool ThxFeedBlackMagicPlayer::ConnectFeedLow() {
  DisconnectFeed();
  FVideoFrameBuilder = std::make_shared<ThxFFmpegFrameVideo>();
  std::shared_ptr<ThxFeedBlackMagic> feeds = GlobalFeedList().Enumerator<ThxFeedBlackMagic>();
  if (feeds) FFeedDevice = feeds->CreateDevice(FCaptureID);
  if (FFeedDevice) FDeckLinkDevice = std::dynamic_pointer_cast<IhxDeckLinkDevice>(FFeedDevice->InterfacePtr);
  if (!FDeckLinkDevice || !FDeckLinkDevice->DeckLinkInput() || !FDeckLinkDevice->DeckLinkConfiguration())
    return FailConnect();
  IDeckLinkInput* input = FDeckLinkDevice->DeckLinkInput();
  IDeckLinkConfiguration* config = FDeckLinkDevice->DeckLinkConfiguration();
  FSupportsFormatDetection = FDeckLinkDevice->SupportsFormatDetection();
  FCrossBarOptions = FDeckLinkDevice->InputList().size() > 1;
  if (FCrossBarOptions) FCrossBarList = FDeckLinkDevice->InputList();
  const int32_t connection = FFeedProps.CaptureInputIndex();
  // A chosen input is written to the card together with the matching sound source: composite takes
  // the analog RCA sound, HDMI the embedded one. With -1 the card keeps its current input, and the
  // settings take over that value if it can be read.
  if (connection != -1) {
    config->SetInt(kBMDConfigVideoInputConnection, connection);
    config->SetInt(kBMDConfigAudioInputConnection,
                   AnalogVideo(connection) ? kBMDAudioConnectionAnalogRCA : kBMDAudioConnectionEmbedded);
  } else {
    int64_t current = 0;
    if (DeckLinkSucceeded(config->GetInt(kBMDConfigVideoInputConnection, &current)))
      FFeedProps.SetCaptureInputIndex(int32_t(current));
  }
  // Comes after the input is settled because the list depends on the connection. feeds cannot be
  // null here, since without it no device was found and the connect has already failed.
  FFormats = feeds->CreateFormatList(FCaptureID, FFeedProps.CaptureInputIndex());
  DefaultFeedProps();
  IhxFeedFormatDataPtr exData;
  FFormats->FixFormat(FFeedProps, exData);
  auto* mode = dynamic_cast<ThxDeckLinkModeData*>(exData.get());
  // Without the driver's mode object there is nothing to pass to EnableVideoInput.
  if (!mode || !mode->Mode()) return FailConnect();
  // Copies of the size for InputFrameArrived, which uses them when a frame arrives without a
  // signal; ApplyFormatChange keeps them up to date.
  FPropsWidth = FFeedProps.CaptureWidth();
  FPropsHeight = FFeedProps.CaptureHeight();
  // The sound is opened before the streams start, so the first audio packets already find an
  // output if there is one.
  ThxFeedBasePlayerAudio::ConnectFeedLow();
  DeviceFound = true;
  TGUID subType = HDYC();
  TextToGUID(FFeedProps.CaptureSubType(), subType);
  // Current and new values start equal, so ApplyFormatChange sees a difference only after
  // InputFormatChanged has stored one.
  FPixelFormat = FNewPixelFormat = ThxFeedBlackMagic::SubTypeToBMPixelFormat(subType);
  FBMDDisplayMode = FNewBMDDisplayMode = mode->Mode()->GetDisplayMode();
  FBlackMagicCallBack = new ThxBlackMagicCallBack(this);
  input->SetCallback(FBlackMagicCallBack);
  // Reset before the streams start; otherwise a signal left from an earlier picture could end the
  // wait below at once.
  ResetShownEvent();
  const uint32_t flags = FSupportsFormatDetection ? kBMDVideoInputEnableFormatDetection : kBMDVideoInputFlagDefault;
  if (!DeckLinkSucceeded(input->EnableVideoInput(FBMDDisplayMode, FPixelFormat, flags))) {
    DeviceInUse = true;
    input->SetCallback(nullptr);
    // Dropping the device first makes the DisconnectFeedLow run by FailConnect skip its driver
    // calls on an input that was never enabled.
    FDeckLinkDevice.reset();
    return FailConnect();
  }
  // Two 16-bit channels make 4 bytes per sample frame, the factor InputFrameArrived counts with,
  // and rate and channels match the output opened above. The result is not checked, so a refusal
  // leaves a feed without sound.
  input->EnableAudioInput(kBMDAudioSampleRate48kHz, kBMDAudioSampleType16bitInteger, 2);
  FState = pbsPaused;
  // Streams run just long enough for a first picture, at most two seconds, so that a paused feed
  // has something to show. A timeout or a failed start does not fail the connect.
  if (DeckLinkSucceeded(input->StartStreams())) {
    WaitForShownTexture(kFirstFrameWaitMs);
    input->PauseStreams();
  }
  FValidFeed = true;
  return true;
}

void ThxFeedBlackMagicPlayer::DisconnectFeedLow() {
  ThxFeedBasePlayerAudio::DisconnectFeedLow();
  std::lock_guard guard(FLock);
  FNewDisplayMode = TDeckLinkPtr<IDeckLinkDisplayMode>();
  if (FDeckLinkDevice && FDeckLinkDevice->DeckLinkInput()) {
    IDeckLinkInput* input = FDeckLinkDevice->DeckLinkInput();
    // The streams stop before the callback is removed, and both come before the release below and
    // before the objects used by the frame handler are reset.
    input->StopStreams();
    input->SetCallback(nullptr);
    input->DisableVideoInput();
    input->DisableAudioInput();
  }
  // Gives back the reference from construction; the object goes when the driver has dropped its
  // own as well.
  if (FBlackMagicCallBack) FBlackMagicCallBack->Release();
  FBlackMagicCallBack = nullptr;
  FDeckLinkDevice.reset();
  FVideoFrameBuilder.reset();
  FFeedDevice.reset();
  FValidFeed = false;
  FState = pbsStopped;
}

// Called by the driver through the callback object. Describes the frame in FDecodeData, decodes it
// into a texture and shows that, then queues the sound; picture and sound are handled
// independently, as either pointer may be null.
TDeckLinkResult ThxFeedBlackMagicPlayer::InputFrameArrived(IDeckLinkVideoFrame* VideoFrame,
                                                           IDeckLinkAudioInputPacket* AudioPacket) {
  if (VideoFrame && FContext && FVideoFrameBuilder) {
    ThxFPVRDecodeData& d = FDecodeData;
    const uint8_t* bytes = nullptr;
    int64_t size = 0;
    TGUID subType = HDYC();
    // Without a signal the frame's content is not used: bytes stays null, and the picture keeps
    // the size of the current settings.
    if (VideoFrame->GetFlags() & kBMDFrameHasNoInputSource) {
      d.Width = FPropsWidth;
      d.Height = FPropsHeight;
    } else {
      d.Width = int32_t(VideoFrame->GetWidth());
      d.Height = int32_t(VideoFrame->GetHeight());
      void* buffer = nullptr;
      if (DeckLinkSucceeded(VideoFrame->GetBytes(&buffer)) && buffer) {
        bytes = static_cast<const uint8_t*>(buffer);
        // Counts whole rows as the driver lays them out, padding included. Rows of 3840 bytes and
        // a height of 1080 give 4147200 bytes; the product is taken in 64 bits so it cannot wrap
        // before the range check below.
        size = int64_t(VideoFrame->GetRowBytes()) * d.Height;
      }
      ThxFeedBlackMagic::BMPixelFormatToSubType(VideoFrame->GetPixelFormat(), subType);
    }
    d.DisplayWidth = d.Width;
    d.DisplayHeight = d.Height;
    d.MediaSubType = subType;
    d.VideoFormat = ThxFeedFormats::SubTypeToVideoFormat(subType);
    d.PixelFormat = AVPixelFormat(ThxFeedFormats::VideoFormatToAVFormat(d.VideoFormat));
    IhxTexturePtr texture = GetTexture();
    FVideoFrameBuilder->DecodeFeedBuffer(bytes, size > INT32_MAX || size < 0 ? 0 : int32_t(size), FContext, d,
                                         texture);
    SetShownTexture(texture);
    CountFrame();
  }
  if (AudioPacket) {
    void* samples = nullptr;
    const long frames = AudioPacket->GetSampleFrameCount();
    // The packet counts sample frames, not bytes: 1920 frames are 7680 bytes.
    if (frames > 0 && DeckLinkSucceeded(AudioPacket->GetBytes(&samples)) && samples)
      QueueAudio(static_cast<const uint8_t*>(samples), uint32_t(frames) * 4);
  }
  return kDeckLinkOK;
}

// First half of a signal change, run from the driver's callback. It notes the new mode and pixel
// format, enables the input with them and posts the rest; ApplyFormatChange then updates the
// settings and starts the streams.
TDeckLinkResult ThxFeedBlackMagicPlayer::InputFormatChanged(uint32_t NotificationEvents,
                                                            IDeckLinkDisplayMode* NewDisplayMode,
                                                            uint32_t DetectedSignalFlags) {
  std::lock_guard guard(FLock);
  if (!FDeckLinkDevice || !FDeckLinkDevice->DeckLinkInput()) return kDeckLinkOK;
  // Starts from the current values, so an event that reports one kind of change leaves the other
  // as it is.
  uint32_t mode = FBMDDisplayMode, pixelFormat = FPixelFormat;
  if (NotificationEvents & kBMDVideoInputColorspaceChanged) {
    const bool depth8 = DetectedSignalFlags & kBMDDetectedVideoInput8BitDepth,
               depth10 = DetectedSignalFlags & kBMDDetectedVideoInput10BitDepth,
               depth12 = DetectedSignalFlags & kBMDDetectedVideoInput12BitDepth;
    // RGB is captured as 8-bit ARGB at any of the three depths, while YCbCr 4:2:2 maps by depth. A
    // combination without a match, such as 12-bit YCbCr, returns before anything is stored or
    // stopped, so the running capture stays as it was.
    if ((DetectedSignalFlags & kBMDDetectedVideoInputRGB444) && (depth8 || depth10 || depth12))
      pixelFormat = kBMDFormat8BitARGB;
    else if ((DetectedSignalFlags & kBMDDetectedVideoInputYCbCr422) && depth8)
      pixelFormat = kBMDFormat8BitYUV;
    else if ((DetectedSignalFlags & kBMDDetectedVideoInputYCbCr422) && depth10)
      pixelFormat = kBMDFormat10BitYUV;
    else
      return kDeckLinkInvalidArg;
  }
  if ((NotificationEvents & (kBMDVideoInputDisplayModeChanged | kBMDVideoInputFieldDominanceChanged)) &&
      NewDisplayMode) {
    mode = NewDisplayMode->GetDisplayMode();
    // The mode is kept beyond this call, so it needs a reference of its own, which the smart
    // pointer releases later.
    NewDisplayMode->AddRef();
    FNewDisplayMode = TDeckLinkPtr<IDeckLinkDisplayMode>(NewDisplayMode);
  } else {
    FNewDisplayMode = TDeckLinkPtr<IDeckLinkDisplayMode>();
  }
  FNewBMDDisplayMode = mode;
  FNewPixelFormat = pixelFormat;
  IDeckLinkInput* input = FDeckLinkDevice->DeckLinkInput();
  // The streams stay stopped after this handler; ApplyFormatChange starts them again.
  input->StopStreams();
  input->EnableVideoInput(mode, pixelFormat,
                          FSupportsFormatDetection ? kBMDVideoInputEnableFormatDetection : kBMDVideoInputFlagDefault);
  FWantDisplayModeChanged = true;
  PostFormatChanged();
  return kDeckLinkOK;
}

void ThxFeedBlackMagicPlayer::ApplyFormatChange() {
  std::lock_guard guard(FLock);
  // If several changes were posted before the first is applied, that run takes the latest values
  // and the later ones return here.
  if (!FWantDisplayModeChanged) return;
  FWantDisplayModeChanged = false;
  const uint32_t newMode = FNewBMDDisplayMode, newPixelFormat = FNewPixelFormat;
  TDeckLinkPtr<IDeckLinkDisplayMode> mode = std::move(FNewDisplayMode);
  FNewDisplayMode = TDeckLinkPtr<IDeckLinkDisplayMode>();
  ThxFeedBaseProps props;
  // Works on a copy without listeners, so the setters below raise no events; the single Assign to
  // FFeedProps reports all changes together.
  props.AssignNoChange(FFeedProps);
  bool changed = false;
  // FBMDDisplayMode still holds the old mode at this point, and it moves on only together with the
  // settings taken from the new one.
  if (mode && newMode != FBMDDisplayMode) {
    int64_t duration = 0, scale = 0;
    mode->GetFrameRate(&duration, &scale);
    props.SetCaptureWidth(int32_t(mode->GetWidth()));
    props.SetCaptureHeight(int32_t(mode->GetHeight()));
    props.SetCaptureFrameRate(ThxFeedBlackMagic::FrameDurationOf(duration, scale));
    props.SetCaptureFieldDominance(ThxFeedBlackMagic::BMFieldDomianceToFieldDomiance(mode->GetFieldDominance()));
    FBMDDisplayMode = newMode;
    changed = true;
  }
  if (newPixelFormat != FPixelFormat) {
    TGUID subType = HDYC();
    ThxFeedBlackMagic::BMPixelFormatToSubType(newPixelFormat, subType);
    props.SetCaptureSubType(GUIDToText(subType));
    FPixelFormat = newPixelFormat;
    changed = true;
  }
  if (changed) {
    FPropsWidth = props.CaptureWidth();
    FPropsHeight = props.CaptureHeight();
    FFeedProps.Assign(props);
    DoDelayedFeedPropsChanged();
  }
  if (!FDeckLinkDevice || !FDeckLinkDevice->DeckLinkInput()) return;
  IDeckLinkInput* input = FDeckLinkDevice->DeckLinkInput();
  // Needed even when nothing differs, because InputFormatChanged stopped the streams. The player's
  // state then decides whether they run on, pause or stop again.
  input->StartStreams();
  if (FState == pbsPaused)
    input->PauseStreams();
  else if (FState == pbsStopped)
    input->StopStreams();
}

void ThxFeedBlackMagicPlayer::DoDeviceLost() {
  ThxFeedBasePlayerAudio::DoDeviceLost();
  if (FVideoFrameBuilder) FVideoFrameBuilder->DeviceLost();
  // The picture on show is let go as well; the next frame to arrive sets a new one.
  SetShownTexture(nullptr);
}

bool ThxFeedBlackMagicPlayer::PlayLow() {
  const bool result = ThxFeedBasePlayerAudio::PlayLow();
  if (!FDeckLinkDevice || !FDeckLinkDevice->DeckLinkInput()) return result;
  const TDeckLinkResult r = FDeckLinkDevice->DeckLinkInput()->StartStreams();
  // The driver answers access denied when the streams are already running, which is just what Play
  // wants, so it counts as success.
  if (!DeckLinkSucceeded(r) && r != kDeckLinkAccessDenied) return false;
  // The state moves after the driver has agreed, here and in StopLow and PauseLow, because
  // ApplyFormatChange restores the streams according to it.
  FState = pbsPlaying;
  return true;
}

bool ThxFeedBlackMagicPlayer::StopLow() {
  const bool result = ThxFeedBasePlayerAudio::StopLow();
  // Without an open card the result of the base class stands and FState is left alone.
  if (!FDeckLinkDevice || !FDeckLinkDevice->DeckLinkInput()) return result;
  if (!DeckLinkSucceeded(FDeckLinkDevice->DeckLinkInput()->StopStreams())) return false;
  FState = pbsStopped;
  return true;
}

bool ThxFeedBlackMagicPlayer::PauseLow() {
  const bool result = ThxFeedBasePlayerAudio::PauseLow();
  if (!FDeckLinkDevice || !FDeckLinkDevice->DeckLinkInput()) return result;
  // When the driver refuses, false is returned and FState keeps its old value, although the sound
  // has been paused already.
  if (!DeckLinkSucceeded(FDeckLinkDevice->DeckLinkInput()->PauseStreams())) return false;
  FState = pbsPaused;
  return true;
}

}  // namespace zv
