// Video, DVD and audio resources, their live data with the deferred player
// release, and the poster-frame lookup of the library.
#include "ZV.SlideElementVideo.h"

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.Context.h"
#include "HX.DataSet.h"
#include "HX.OmniQueue.h"
#include "Platform.VirtualKeys.h"
#include "ZV.Presentations.h"
#include "ZV.SlideElementAudio.h"

namespace zv {
namespace {

using ThxResourceLock = ThxScopedModelLock<ThxShowResource>;
using ThxDataLock = ThxScopedModelLock<ThxShowResourceData>;

// The reason bits that really pause a player; others only mute it.
constexpr uint8_t kVideoPauseReasons = kPlayShow | kPlayInteractive | kPlayForced;

// Guards both backend pointers, so the layers above may register on one thread while model code
// looks a backend up on another.
std::mutex gServiceLock;
std::shared_ptr<IhxDVDBackend> gDVDBackend;
std::shared_ptr<IhxVideoBackend> gVideoBackend;

// Guards the gQueue pointer alone. The queue's own work runs without this lock.
std::mutex gQueueLock;
std::unique_ptr<ThxVideoResourceDataDelayedFRD> gQueue;

// The picture of a DVD item's "thumbnail" column (null for none).
ThxBitmap* ThumbnailOf(ThxDataSet& Row) {
  // Looks the column up by name, so a row without it and a field without a picture both end as
  // null.
  ThxField* field = Row.FieldByName(u"thumbnail");
  return field ? BitmapOfFieldImage(field->GetBitmap()) : nullptr;
}

// The packed alpha layouts carry colour and alpha in one frame.
int PackedWidth(int Width, ThxVideoAlphaChannelMode Mode) { return Mode == acmSideBySide ? Width / 2 : Width; }
// With acmTopToBottom a 1920 x 2160 frame shows 1920 x 1080; the other modes keep the full height.
// The division drops the odd row.
int PackedHeight(int Height, ThxVideoAlphaChannelMode Mode) { return Mode == acmTopToBottom ? Height / 2 : Height; }

}  // namespace

bool IsAnimatedImageCodec(int CodecID) {
  return CodecID == kCodecGIF || CodecID == kCodecAPNG || CodecID == kCodecAnimatedPNG;
}

void RegisterDVDBackend(std::shared_ptr<IhxDVDBackend> Backend) {
  std::lock_guard guard(gServiceLock);
  gDVDBackend = std::move(Backend);
}

// Hands out a copy of the shared pointer, so a caller keeps its backend alive even when another
// one is registered meanwhile.
std::shared_ptr<IhxDVDBackend> DVDBackend() {
  std::lock_guard guard(gServiceLock);
  return gDVDBackend;
}

void RegisterVideoBackend(std::shared_ptr<IhxVideoBackend> Backend) {
  std::lock_guard guard(gServiceLock);
  gVideoBackend = std::move(Backend);
}

IhxVideoBackend& VideoBackend() {
  std::lock_guard guard(gServiceLock);
  // A missing video backend raises here instead of giving null as DVDBackend does, because callers
  // use the reference without a test.
  if (!gVideoBackend)
    throw Exception(u"No video backend: the media layer registers one with RegisterVideoBackend");
  return *gVideoBackend;
}

void GetPosterFrameOrInfo(const std::u16string& FileName, const std::u16string& UID,
                          ThxVideoAlphaChannelMode AlphaChannelMode, ThxMediaDetailInfo& Info, bool InfoOnly,
                          bool FromPicture, int64_t StartPos) {
  // The loaders need a bitmap to fill. The picture is dropped on return; the caller gets only the
  // details in Info.
  ThxBitmap scratch;
  if (FromPicture)
    LoadMediaBitmap(FileName, scratch, &Info);
  else if (InfoOnly)
    VideoBackend().PosterFrames().GetMediaDetailInfo(FileName, Info, AlphaChannelMode, UID);
  else
    VideoBackend().PosterFrames().GetPosterFrame(FileName, UID, Info, AlphaChannelMode, scratch, StartPos);
}

// ---- Release queue ----------------------------------------------------------------

ThxVideoResourceDataDelayedFRD::ThxVideoResourceDataDelayedFRD() : FQueue(NewThread<ThxThreadQueue>()) {}

ThxVideoResourceDataDelayedFRD::~ThxVideoResourceDataDelayedFRD() = default;

// The queue and the caller share the handle, so whoever holds it can still run the release early
// or withdraw it.
std::shared_ptr<IhxThreadQueueHandle> ThxVideoResourceDataDelayedFRD::Add(std::function<void()> Release) {
  auto handle = std::make_shared<ThxThreadQueueHandle>(std::move(Release));
  if (!FQueue->Enqueue(TOmniMessage{1, TOmniValue::FromInterface<IhxThreadQueueHandle>(handle)})) {
    // A full queue must not lose the stop: it runs here.
    handle->Proc();
    // The caller keeps this handle as its pending release like a queued one, so it goes back
    // already run and disconnected.
    handle->Disconnect();
  }
  return handle;
}

ThxVideoResourceDataDelayedFRD& ThxVideoResourceDataDelayedFRD::Global() {
  std::lock_guard guard(gQueueLock);
  // Made under the lock, so two threads that release their first player together get the same
  // queue. A call after Shutdown makes a new one.
  if (!gQueue) gQueue = std::make_unique<ThxVideoResourceDataDelayedFRD>();
  return *gQueue;
}

void ThxVideoResourceDataDelayedFRD::Shutdown() {
  // The queue is moved into this local and destroyed after the inner block has freed gQueueLock.
  // Destroyed under the lock, it would hold up each caller of Global while the remaining stops
  // run.
  std::unique_ptr<ThxVideoResourceDataDelayedFRD> queue;
  {
    std::lock_guard guard(gQueueLock);
    queue = std::move(gQueue);
  }
}

// ---- Resource -------------------------------------------------------------------------

ThxVideoResource::ThxVideoResource(const std::u16string& UID, ThxShowResourceType Type)
    : ThxImageResource(UID, Type), FDVDPosterFrame(std::make_unique<ThxBitmap>()) {}

ThxVideoResource::~ThxVideoResource() = default;

// The play range and poster position decide what is opened or drawn, so a change drops the
// prepared state as well as both hashes.
void ThxVideoResource::PlayRangeChanged() {
  SetPrepared(false);
  ResourceHashChanged();
  DataHashChanged();
}

void ThxVideoResource::SetStartPos(int64_t Value) {
  // Setting the same value again must not cost a new preparation; the other two position setters
  // keep the same rule.
  if (Value == FStartPos) return;
  FStartPos = Value;
  PlayRangeChanged();
}

void ThxVideoResource::SetEndPos(int64_t Value) {
  if (Value == FEndPos) return;
  FEndPos = Value;
  PlayRangeChanged();
}

void ThxVideoResource::SetPosterFramePos(int64_t Value) {
  if (Value == FPosterFramePos) return;
  FPosterFramePos = Value;
  PlayRangeChanged();
}

// A value of -1 means not set. A range of 2000 to 5000 gives 3000; 2000 to -1 gives FDuration.
int64_t ThxVideoResource::Duration() const {
  return FStartPos != -1 && FEndPos != -1 ? FEndPos - FStartPos : FDuration;
}

void ThxVideoResource::SetAlphaChannelMode(ThxVideoAlphaChannelMode Value) {
  ThxResourceLock lock(this);
  if (Value == FAlphaChannelMode) return;
  FAlphaChannelMode = Value;
  ResourceHashChanged();
}

// The codec id alone is not enough: a GIF stored with duration 0 counts as a still picture.
bool ThxVideoResource::IsAnimatedType() const { return IsAnimatedImageCodec(vStreamType) && FDuration > 0; }

// Copies under the resource lock, so the caller works on its own bitmap while another thread may
// replace the stored one.
void ThxVideoResource::GetDVDPosterFrame(ThxBitmap& Bitmap) {
  ThxResourceLock lock(this);
  Bitmap.Assign(*FDVDPosterFrame);
}

void ThxVideoResource::SetDVDPosterFrame(const ThxBitmap& Bitmap) {
  ThxResourceLock lock(this);
  FDVDPosterFrame->Assign(Bitmap);
}

// Feeds the clip into both hashes; the flags pick what belongs to one of them only. The poster
// position goes into the resource hash and Interactive into the data hash. The order of the calls
// is part of the result: swapping two lines changes the hash of an unchanged clip.
void ThxVideoResource::HashClip(uint32_t& Hash, bool WithPosterFrame, bool WithInteractive) {
  HashBytes(&FStartPos, sizeof FStartPos, Hash);
  HashBytes(&FEndPos, sizeof FEndPos, Hash);
  if (WithPosterFrame) HashBytes(&FPosterFramePos, sizeof FPosterFramePos, Hash);
  HashByte(Repeating ? 1 : 0, Hash);
  if (WithInteractive) HashByte(Interactive ? 1 : 0, Hash);
  FDVDClipProps.UpdateHash(Hash);
  // The automatic mode adds nothing, so only a clip with a chosen layout gets a different hash
  // from this step.
  if (FAlphaChannelMode != acmAuto) HashByte(uint8_t(FAlphaChannelMode), Hash);
}

void ThxVideoResource::HashResource(uint32_t& Hash) {
  ThxImageResource::HashResource(Hash);
  HashClip(Hash, true, false);
}

void ThxVideoResource::HashData(uint32_t& Hash) {
  ThxImageResource::HashData(Hash);
  HashClip(Hash, false, true);
}

ThxPlayBackAttributes ThxVideoResource::GetPlayBackAttributes() {
  ThxPlayBackAttributes attributes = pbaSeeking | pbaProgress | pbaPlayPause | pbaRepeating | pbaAudio | pbaTime;
  // Goes by the disc id and not by the resource kind, so a DVD resource without a clip offers no
  // chapters or menu.
  if (!DVDClipDiskUID().empty()) attributes |= pbaChapters | pbaMenu;
  return attributes;
}

void ThxVideoResource::Assign(ThxShowResource* Src) {
  // Leaves before the locks are taken, as null has nothing to lock and a self-copy would lock the
  // same object as both sides.
  if (!Src || Src == this) return;
  ThxScopedBothLock<ThxShowResource> both(*this, *Src);
  ThxImageResource::Assign(Src);
  auto* src = dynamic_cast<ThxVideoResource*>(Src);
  // The picture part is already copied at this point. A source that is not a video resource leaves
  // the clip fields as they were.
  if (!src) return;
  FStartPos = src->FStartPos;
  FEndPos = src->FEndPos;
  FPosterFramePos = src->FPosterFramePos;
  FDuration = src->FDuration;
  Repeating = src->Repeating;
  Volume = src->Volume;
  Mute = src->Mute;
  RepeatingType = src->RepeatingType;
  vStreamCount = src->vStreamCount;
  aStreamCount = src->aStreamCount;
  vStreamType = src->vStreamType;
  aStreamType = src->aStreamType;
  aStreamProfile = src->aStreamProfile;
  FDVDClipProps.Assign(src->FDVDClipProps);
  FDVDPosterFrame->Assign(*src->FDVDPosterFrame);
  FAlphaChannelMode = src->FAlphaChannelMode;
  // Comes after the last field, so a hash taken from here on sees the whole copied clip.
  ResourceHashChanged();
  DataHashChanged();
}

void ThxVideoResource::Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData,
                              ThxSQLDB* DB, const std::u16string& MediaPath, const std::u16string& MediaPathAlt) {
  ThxResourceLock lock(this);
  ThxImageResource::Assign(FileMgr, Src, MediaData, DB, MediaPath, MediaPathAlt);
  // Media data is read from row 0, anything else from row 1. AssignTo picks its row the same way,
  // and the two must stay in step.
  ThxDataSet& row = ResourceRow(Src, MediaData ? 0 : 1);
  // Only media rows are read for the sound settings; otherwise Volume, Mute and RepeatingType keep
  // their present values.
  if (MediaData) {
    Volume = ResourceRowField(row, u"volume").AsInteger();
    Mute = ResourceRowField(row, u"mute").AsBoolean();
    RepeatingType = OrdinalToEnum<ThxTriState>(ResourceRowField(row, u"repeating_type").AsInteger(), 3);
  }
  FStartPos = ResourceRowField(row, u"start_pos").AsInt64();
  FEndPos = ResourceRowField(row, u"end_pos").AsInt64();
  FDuration = ResourceRowField(row, u"duration").AsInt64();
  // A DVD outside media data has its stream columns skipped, so the counts and types keep what
  // they held before.
  if (MediaData || ResourceType() != rtDVD) {
    vStreamCount = ResourceRowField(row, u"video_stream_count").AsInteger();
    aStreamCount = ResourceRowField(row, u"audio_stream_count").AsInteger();
    vStreamType = ResourceRowField(row, u"video_stream_type").AsInteger();
    aStreamType = ResourceRowField(row, u"audio_stream_type").AsInteger();
    aStreamProfile = ResourceRowField(row, u"audio_stream_profile").AsInteger();
  }
  if (ResourceType() != rtAudio) FPosterFramePos = ResourceRowField(row, u"poster_frame_pos").AsInt64();
  if (ResourceType() == rtDVD) {
    FDVDClipProps.Assign(Src);
    // The thumbnail comes from row 1 even when the other fields came from row 0. Without a picture
    // the old one is emptied, so a reused resource does not show the previous disc.
    if (ThxBitmap* thumbnail = ThumbnailOf(ResourceRow(Src, 1)))
      FDVDPosterFrame->Assign(*thumbnail);
    else
      FDVDPosterFrame->SetSize(0, 0);
  } else {
    FDVDPosterFrame->SetSize(0, 0);
  }
  // The column is touched for plain videos only, here and in AssignTo; DVD and audio keep the mode
  // they have.
  if (ResourceType() == rtVideo)
    FAlphaChannelMode = OrdinalToEnum<ThxVideoAlphaChannelMode>(
        ResourceRowField(row, u"alpha_channel_mode").AsInteger(), kVideoAlphaChannelModeCount);
  ResourceHashChanged();
  DataHashChanged();
}

// Writes back what the matching Assign reads. Each condition on kind and MediaData mirrors one
// there, so a column added to one method needs the same condition in the other.
void ThxVideoResource::AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                                ThxElementPainter* Painter) {
  ThxResourceLock lock(this);
  ThxImageResource::AssignTo(Src, MediaData, DB, Painter);
  ThxDataSet& row = ResourceRow(Src, MediaData ? 0 : 1);
  if (MediaData) {
    // A painter's own sound settings win over the stored ones: with a painter at volume 40 and a
    // resource at 100, the row gets 40. The resource itself stays unchanged.
    ResourceRowField(row, u"volume").SetAsInteger(Painter ? Painter->Volume() : Volume);
    ResourceRowField(row, u"mute").SetAsBoolean(Painter ? Painter->Mute() : Mute);
    ResourceRowField(row, u"repeating_type").SetAsInteger(int(Painter ? Painter->RepeatingType() : RepeatingType));
  }
  ResourceRowField(row, u"start_pos").SetAsInt64(FStartPos);
  ResourceRowField(row, u"end_pos").SetAsInt64(FEndPos);
  ResourceRowField(row, u"duration").SetAsInt64(FDuration);
  if (MediaData || ResourceType() != rtDVD) {
    ResourceRowField(row, u"video_stream_count").SetAsInteger(vStreamCount);
    ResourceRowField(row, u"audio_stream_count").SetAsInteger(aStreamCount);
    ResourceRowField(row, u"video_stream_type").SetAsInteger(vStreamType);
    ResourceRowField(row, u"audio_stream_type").SetAsInteger(aStreamType);
    ResourceRowField(row, u"audio_stream_profile").SetAsInteger(aStreamProfile);
  }
  if (ResourceType() != rtAudio) ResourceRowField(row, u"poster_frame_pos").SetAsInt64(FPosterFramePos);
  if (ResourceType() == rtDVD) {
    FDVDClipProps.AssignTo(Src);
    ThxField& thumbnail = ResourceRowField(ResourceRow(Src, 1), u"thumbnail");
    if (ThxBitmap* picture = BitmapOfFieldImage(thumbnail.GetBitmap())) picture->Assign(*FDVDPosterFrame);
    // Written even when only the picture changed.
    thumbnail.SetModified(true);
  }
  if (ResourceType() == rtVideo) ResourceRowField(row, u"alpha_channel_mode").SetAsInteger(FAlphaChannelMode);
}

// Gives the painter the stored sound settings to start from; the data set version of AssignTo
// later reads them back from the painter.
void ThxVideoResource::AssignTo(ThxElementPainter* Painter) {
  ThxImageResource::AssignTo(Painter);
  if (!Painter) return;
  Painter->SetMute(Mute);
  Painter->SetVolume(Volume);
  Painter->SetRepeatingType(RepeatingType);
}

// Extends the picture's hash by the painter type, so the same clip painted as background and as
// foreground gives two different values. Without a painter a zero byte goes in.
uint32_t ThxVideoResource::PainterDataHash(ThxElementPainter* ElementPainter) {
  uint32_t hash = ThxImageResource::PainterDataHash(ElementPainter);
  // The background and the foreground of one element never share a player.
  HashByte(ElementPainter ? uint8_t(ElementPainter->PainterType()) : 0, hash);
  return hash;
}

ThxShowResourceData* ThxVideoResource::CreateResourceData(uint32_t DataHash) {
  ThxShowResourceData* data = MakeResourceData<ThxVideoResourceData>(DataHash);
  // Fills in the range, streams and disc clip before the caller gets the data, since the player's
  // own fields are what it later opens and plays with.
  if (data) data->Assign(static_cast<ThxShowResource*>(this));
  return data;
}

// The base knows the packed frame, callers want the visible picture: a side-by-side frame 3840
// wide reports 1920.
int ThxVideoResource::GetWidth() { return PackedWidth(ThxImageResource::GetWidth(), FAlphaChannelMode); }

int ThxVideoResource::GetHeight() { return PackedHeight(ThxImageResource::GetHeight(), FAlphaChannelMode); }

void RegisterVideoResourceKinds() {
  for (ThxShowResourceType type : {rtVideo, rtDVD})
    ThxShowResource::RegisterClass(type, [type](const std::u16string& UID) -> std::unique_ptr<ThxShowResource> {
      // The kind is captured by value, so each factory keeps its own after the loop variable is
      // gone.
      return std::make_unique<ThxVideoResource>(UID, type);
    });
}

// ---- Live data ------------------------------------------------------------------------------

ThxVideoResourceData::ThxVideoResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner)
    : ThxImageResourceData(aOwner), FPlayer(VideoBackend().CreatePlayer()) {
  // The other methods use FPlayer without a null test, so an object without a player must not come
  // into being.
  if (!FPlayer) throw Exception(u"The video backend made no player");
}

// The order matters. The queued release and the completion callback both hold a bare this, so the
// first is withdrawn and the second cleared while the object is whole. DeviceLost comes last and
// still needs the player.
ThxVideoResourceData::~ThxVideoResourceData() {
  CancelPendingRelease();
  FPlayer->OnGraphComplete = nullptr;
  DeviceLost();
}

// Drops the release instead of running it, which suits a caller that opens the player again or
// queues a newer stop. The handle is moved out under the lock, so one caller gets it, and the wait
// happens outside, so nobody else blocks on FReleaseLock meanwhile.
void ThxVideoResourceData::CancelPendingRelease() {
  std::shared_ptr<IhxThreadQueueHandle> handle;
  {
    std::lock_guard guard(FReleaseLock);
    handle = std::move(FReleaseHandle);
  }
  // Disconnecting waits for a release that already runs.
  if (handle) handle->Disconnect();
}

bool ThxVideoResourceData::InEditor() { return InPlainEditor(ShowController()); }

// In the editor the answer follows the player's state: it turns true once a double click has
// started the clip and false again after Stop, which switches size, texture and device handling
// between player and still.
bool ThxVideoResourceData::UsesLivePlayer() {
  ThxShowController* controller = ShowController();
  return ShowsMediaLive(controller) || (controller && controller->DisplayMode() == dmEdit && PlayerActive());
}

// Unlike CancelPendingRelease this carries the stop out, as the callers do not open the player
// again and the stop would otherwise be lost.
void ThxVideoResourceData::FinishPendingRelease() {
  std::shared_ptr<IhxThreadQueueHandle> handle;
  {
    std::lock_guard guard(FReleaseLock);
    handle = std::move(FReleaseHandle);
  }
  if (!handle) return;
  // Runs it here when it has not run (once: it remembers), or waits for it
  // when it runs on the release thread; then the queue drops it.
  handle->Proc();
  handle->Disconnect();
}

void ThxVideoResourceData::DeviceLost() {
  if (UsesLivePlayer()) {
    FinishPendingRelease();
    FPlayer->DeviceLost();
  } else {
    ThxImageResourceData::DeviceLost();
  }
}

void ThxVideoResourceData::DeviceChanged() {
  if (UsesLivePlayer()) {
    FinishPendingRelease();
    FPlayer->DeviceChanged();
  } else
    ThxImageResourceData::DeviceChanged();
}

void ThxVideoResourceData::GetTexture(std::shared_ptr<IhxTexture>& Texture) {
  // Asks whether the player runs, not whether it should: a stopped player falls back to the still
  // even on the live output.
  if (PlayerActive()) {
    ThxDataLock lock(this);
    Texture = FPlayer->Texture();
    return;
  }
  ThxImageResourceData::GetTexture(Texture);
}

int ThxVideoResourceData::GetWidth() {
  // Until the player knows its media its size means nothing, so the stored size stands in. The
  // packed layout is halved afterwards in both cases.
  const int width = UsesLivePlayer() && FPlayer->MediaType() != 0 ? FPlayer->VideoWidth()
                                                                 : ThxImageResourceData::GetWidth();
  return PackedWidth(width, FAlphaChannelMode);
}

int ThxVideoResourceData::GetHeight() {
  const int height = UsesLivePlayer() && FPlayer->MediaType() != 0 ? FPlayer->VideoHeight()
                                                                  : ThxImageResourceData::GetHeight();
  return PackedHeight(height, FAlphaChannelMode);
}

uint32_t ThxVideoResourceData::GetHotDataHash() {
  uint32_t hash = ThxImageResourceData::GetHotDataHash();
  const int64_t position = FPlayer->Position();
  // Position 0 adds nothing, so a clip at its start hashes like its plain picture, and each new
  // position gives a new input.
  if (position != 0) HashBytes(&position, sizeof position, hash);
  return hash;
}

ThxPlayBackAttributes ThxVideoResourceData::GetPlayBackAttributes() {
  return FPlayer->Duration() > 0 && PlayerActive() ? ThxPlayBackAttributes(pbaProgressEnabled) : 0;
}

void ThxVideoResourceData::ProgressStart() {
  if (PlayerActive()) FPlayer->ProgressStart();
}

void ThxVideoResourceData::ProgressEnd() {
  if (PlayerActive()) FPlayer->ProgressEnd();
}

// Stops on the calling thread, unlike UnPrepare. Clearing the prepared state lets the next Prepare
// build the still again, and the repaint is asked for last, once the state is settled.
void ThxVideoResourceData::Stop() {
  StopAnimation();
  FPlayer->Stop();
  SetPreparedLow(false);
  FOpen = false;
  Invalidate();
}

bool ThxVideoResourceData::Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) {
  // Being prepared counts only with something to show. Data whose poster frame came back empty has
  // no texture and tries again on the next call, even without Force.
  if (Prepared() && !Force && (UsesLivePlayer() || PosterFrameTexture())) return false;
  if (UsesLivePlayer()) {
    if (ThxPresentation* presentation = Element ? Element->Presentation() : nullptr)
      FPlayer->SetUseAutomatic(
          presentation->GetGlobalStylePropertyValue(u"C", u"Computer_Settings", u"Use_Automatic_DVD_Codecs")
              .ToBoolean());
    ClearPosterFrame();
    ThxShowController* controller = ShowController();
    // Only the live output opens with PlayClip set here. In preview mode Play opens an inactive
    // player again with it set.
    OpenPlayer(controller && controller->DisplayMode() == dmLive);
  } else {
    PrepareStill(Element, Resource);
  }
  SetPreparedLow(true);
  return true;
}

void ThxVideoResourceData::PrepareStill(ThxSlideElement* Element, ThxShowResource* Resource) {
  SetUsePosterFrame(true);
  ThxShowController* controller = ShowController();
  std::shared_ptr<IhxContext> context = Context();
  auto* video = dynamic_cast<ThxVideoResource*>(Resource);
  // No texture can be made without a context, and the icon and mode tests need the controller.
  if (!controller || !context) return;
  if (video && !video->DVDClipDiskUID().empty()) {
    ThxBitmap thumbnail;
    video->GetDVDPosterFrame(thumbnail);
    if (thumbnail.IsEmpty()) return;
    IhxTexturePtr texture = context->CreateTexture(thumbnail, {rtTexture}, nullptr);
    // The lock covers just the publishing, so texture and size change together for a reader that
    // holds it, while the texture itself is made outside.
    ThxDataLock lock(this);
    SetPosterFrameTexture(texture);
    SetWidth(thumbnail.Width());
    SetHeight(thumbnail.Height());
    return;
  }
  // Checked before the poster-frame store is asked. A null icon is still published and clears an
  // older still, but leaves the size alone.
  if (Element && Element->ElementType() == etAudio && controller->DisplayMode() == dmEdit) {
    IhxTexturePtr icon = controller->AudioTexture();
    ThxDataLock lock(this);
    SetPosterFrameTexture(icon);
    if (icon) {
      SetWidth(int(icon->GetWidth()));
      SetHeight(int(icon->GetHeight()));
    }
    return;
  }
  // Fetched outside the data lock (the store may decode a frame), published
  // under it.
  ThxBitmap frame;
  ThxMediaDetailInfo details;
  const std::u16string file = FileName();
  VideoBackend().PosterFrames().GetPosterFrame(file, Resource ? Resource->UID() : u"", details,
                                               video ? video->AlphaChannelMode() : acmAuto, frame,
                                               FPlayer->StartPos);
  // An empty frame gives a null texture and size 0 x 0, yet the duration and stream details below
  // are still taken over.
  IhxTexturePtr texture = frame.IsEmpty() ? nullptr : context->CreateTexture(frame, {rtTexture}, nullptr);
  ThxDataLock lock(this);
  SetDuration(details.Duration);
  FPlayer->vStreamType = details.vStreamType;
  FPlayer->aStreamType = details.aStreamType;
  FPlayer->aStreamProfile = details.aStreamProfile;
  SetPosterFrameTexture(texture);
  SetWidth(frame.Width());
  SetHeight(frame.Height());
}

void ThxVideoResourceData::OpenPlayer(bool PlayClip) {
  // Must come before the open: a stop still waiting in the queue would otherwise close the clip
  // opened below.
  CancelPendingRelease();
  // Sound has no picture of its own, so audio keeps its still while the player runs.
  SetUsePosterFrame(ResourceType() == rtAudio);
  FPlayer->SetContext(Context());
  FPlayer->PlayClip = PlayClip;
  FPlayer->OnGraphComplete = [this](void* Sender, bool& Complete, int64_t Position) {
    CheckGraphComplete(Sender, Complete, Position);
  };
  const std::u16string disc = FDVDClipProps.DVDClipDiskUID();
  // A disc id takes precedence over the file name. No registered DVD backend and no drive with the
  // disc end the same way, with nothing opened.
  if (!disc.empty()) {
    std::shared_ptr<IhxDVDBackend> dvd = DVDBackend();
    const std::u16string drive = dvd ? dvd->GetDrive(disc) : u"";
    if (drive.empty()) return;
    FPlayer->SetDVDClipProps(FDVDClipProps);
    FOpen = FPlayer->OpenDVD(drive);
  } else {
    const std::u16string file = FileName();
    if (file.empty()) return;
    FOpen = FPlayer->OpenFile(file);
  }
  SetPreMultiplied(FPlayer->PreMultiplied());
  // Opened while nobody counts as playing it, the clip waits paused; Play and the double click in
  // MouseDown start it themselves afterwards.
  if (PlayCount() == 0) FPlayer->Pause();
}

void ThxVideoResourceData::UnPrepare() {
  {
    ThxDataLock lock(this);
    ThxImageResourceData::UnPrepare();
  }
  // Read before the stop is queued, because the release thread may close the file at any moment
  // after that.
  FSavPosition = FPlayer->Position();
  // Withdraws an older release, so FReleaseHandle stands for the one stop that is pending.
  CancelPendingRelease();
  // Run by the release thread or, first, by a device notice on the caller's
  // thread (FinishPendingRelease); the handle lets one run at a time.
  std::shared_ptr<IhxThreadQueueHandle> handle =
      ThxVideoResourceDataDelayedFRD::Global().Add([this, ran = std::make_shared<bool>(false)] {
        // The flag is shared by all copies of this function object, so a second run through any of
        // them does nothing.
        if (*ran) return;
        *ran = true;
        FPlayer->Stop();
        FOpen = false;
      });
  // Taken only to store the handle, not around Add, which may run the whole stop on this thread
  // when the queue is full.
  std::lock_guard guard(FReleaseLock);
  FReleaseHandle = std::move(handle);
}

void ThxVideoResourceData::Play(uint8_t /*Reasons*/) {
  if (!UsesLivePlayer() || !Prepared()) return;
  ThxShowController* controller = ShowController();
  // A preview's player was prepared without PlayClip, so an inactive one is opened again with it
  // set before it plays.
  if (controller && controller->PreviewMode() && !PlayerActive()) OpenPlayer(true);
  // Volume is set and the mute from an earlier Pause lifted before Play, so the sound starts at
  // the right level.
  VolumeChanged();
  FPlayer->SetLockMute(false);
  FPlayer->Play();
  StartAnimation();
}

// In the editor a pause closes the player and brings the still back. Elsewhere a reason such as
// kPlayShow pauses the clip, while a value with none of the kVideoPauseReasons bits leaves it
// running silently.
void ThxVideoResourceData::Pause(uint8_t Reasons) {
  if (!PlayerActive() || !Prepared()) return;
  if (InEditor()) {
    Stop();
  } else if (Reasons & kVideoPauseReasons) {
    FPlayer->Pause();
    StopAnimation();
  } else {
    FPlayer->SetLockMute(true);
  }
}

void ThxVideoResourceData::PlayPrev() {
  if (PlayerActive() && UsesLivePlayer() && Prepared()) FPlayer->PlayPrev();
}

void ThxVideoResourceData::PlayNext() {
  if (PlayerActive() && Prepared()) FPlayer->PlayNext();
}

bool ThxVideoResourceData::SeekStart(bool Rewinding) {
  // With no running player the picture's own handling answers the seek.
  return PlayerActive() ? FPlayer->SeekStart(Rewinding, true) : ThxImageResourceData::SeekStart(Rewinding);
}

void ThxVideoResourceData::SeekEnd() {
  if (PlayerActive() && Prepared()) FPlayer->SeekEnd();
}

int64_t ThxVideoResourceData::GetProgress() {
  // The upper bound is raised to at least 0 because std::clamp needs its bounds in order. With
  // duration 5000 a position of 5200 gives 5000; with duration -1 the result is 0.
  return std::clamp<int64_t>(FPlayer->Position(), 0, std::max<int64_t>(GetDuration(), 0));
}

// The open player knows best. Otherwise a full range counts, 2000 to 5000 giving 3000, and last
// the stored duration.
int64_t ThxVideoResourceData::GetDuration() {
  if (FOpen) return FPlayer->Duration();
  if (FPlayer->StartPos != -1 && FPlayer->EndPos != -1) return FPlayer->EndPos - FPlayer->StartPos;
  return ThxImageResourceData::GetDuration();
}

void ThxVideoResourceData::ElementHidden() {
  // Limited to the editor: a clip on the live output is not stopped by this notice.
  if (InEditor() && PlayerActive()) Stop();
}

bool ThxVideoResourceData::MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor,
                                     const TPointF& Point) {
  ThxShowController* controller = ShowController();
  if (controller && controller->DisplayMode() != dmEdit) return FPlayer->MouseDown(Button, Shift, Cursor, Point);
  // Outside a double click the editor's press is reported as not handled.
  if (!(Shift & platform::ssDouble)) return false;
  // Starts the player directly, because Play returns at once while UsesLivePlayer is false, which
  // in the editor it is until the player runs.
  OpenPlayer(true);
  VolumeChanged();
  FPlayer->Play();
  StartAnimation();
  return true;
}

// Both Assign methods end up here. The player's fields are the only store for range, looping and
// streams; the alpha mode goes through its setter so that data and player agree.
void ThxVideoResourceData::CopyClip(int64_t AStartPos, int64_t AEndPos, bool ARepeating,
                                    ThxVideoAlphaChannelMode Mode, int V, int A, int Profile,
                                    const ThxDVDClipProps& Clip) {
  FPlayer->StartPos = AStartPos;
  FPlayer->EndPos = AEndPos;
  FPlayer->Repeating = ARepeating;
  SetAlphaChannelMode(Mode);
  FPlayer->vStreamType = V;
  FPlayer->aStreamType = A;
  FPlayer->aStreamProfile = Profile;
  FDVDClipProps.Assign(Clip);
}

void ThxVideoResourceData::Assign(ThxShowResourceData* Src) {
  if (!Src || Src == this) return;
  ThxScopedBothLock<ThxShowResourceData> both(*this, *Src);
  ThxImageResourceData::Assign(Src);
  auto* src = dynamic_cast<ThxVideoResourceData*>(Src);
  if (!src) return;
  FPosterFramePos = src->FPosterFramePos;
  // The range and streams are read from the other data's player, where CopyClip put them.
  CopyClip(src->FPlayer->StartPos, src->FPlayer->EndPos, src->FPlayer->Repeating, src->FAlphaChannelMode,
           src->FPlayer->vStreamType, src->FPlayer->aStreamType, src->FPlayer->aStreamProfile,
           src->FDVDClipProps);
  // Runs after the copy, so it stores the length of the new range when one is set.
  SetDuration(GetDuration());
}

void ThxVideoResourceData::Assign(ThxShowResource* Src) {
  if (!Src) return;
  ThxImageResourceData::Assign(Src);
  auto* src = dynamic_cast<ThxVideoResource*>(Src);
  if (!src) return;
  // Resource first, then data. Code that needs both locks must keep this order, or two threads
  // could wait on each other.
  ThxResourceLock resourceLock(src);
  ThxDataLock lock(this);
  FPosterFramePos = src->PosterFramePos();
  CopyClip(src->StartPos(), src->EndPos(), src->Repeating, src->AlphaChannelMode(), src->vStreamType,
           src->aStreamType, src->aStreamProfile, src->DVDClipProps());
  SetDuration(src->Duration());
}

// The field halves the reported size and the player gets the same mode for its frames; set apart,
// picture and size would disagree.
void ThxVideoResourceData::SetAlphaChannelMode(ThxVideoAlphaChannelMode Value) {
  FAlphaChannelMode = Value;
  FPlayer->SetAlphaChannelMode(Value);
}

// Pushes the mixed volume to the player, and is also called just before playing, so changes made
// while it was stopped take effect.
void ThxVideoResourceData::VolumeChanged() { FPlayer->SetVolume(VolumeMix()); }

}  // namespace zv
