// Live-feed resources, their live data, and the process-wide arbitration
// of devices between the outputs.
#include "ZV.SlideElementFeed.h"

#include <algorithm>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.DataSet.h"
#include "HX.Hash.h"
#include "HX.SysUtils.h"
#include "Platform.VirtualKeys.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

using ThxResourceLock = ThxScopedModelLock<ThxShowResource>;
using ThxDataLock = ThxScopedModelLock<ThxShowResourceData>;

// Shows capture devices on slide elements and lets several outputs share them. A resource holds
// the device id and settings; the live data made from it owns the player, and Prepare either
// starts that player or draws a still with an icon. Before connecting, AcquireFeedDevice settles
// the claim against the other data in the process-wide FeedList, by priority and then by arrival,
// and tells those who lose through Notify. StopFeed gives the device back and tells the newest
// claimant left. The feed lock has to be taken before a data lock.
constexpr int kLivePriority = 2;
constexpr uint8_t kPlaceholderGrey = 0x25;
constexpr int kIconMargin = 12;
constexpr float kHiddenIconOpacity = 0.75f;
constexpr int kFirstTextureSide = 5;
// The reason bits that really pause a feed; others only mute it.
constexpr uint8_t kFeedPauseReasons = kPlayInteractive | kPlayForced;

std::mutex gServiceLock;
std::shared_ptr<IhxFeedBackend> gBackend;
ThxFeedTypeBitmapSource gIconSource;
IhxMsgHandlePtr gMessageHandle;

// The arbitration: the feed data that asked for a device, in order of
// arrival, and the lock guarding the list, every Active flag and every
// listener list. Taken before any data lock.
std::recursive_mutex& FeedLock() {
  // Recursive because the calls nest: StartFeed holds it while AcquireFeedDevice and Notify take
  // it again, and StopFeed does the same with ReleaseFeedDevice.
  static std::recursive_mutex lock;
  return lock;
}
std::vector<ThxFeedResourceData*>& FeedList() {
  // Plain pointers, not owned. The destructor of the data takes its entry out through StopFeed, so
  // an entry stays valid while the feed lock is held.
  static std::vector<ThxFeedResourceData*> list;
  return list;
}

using ThxFeedLock = std::lock_guard<std::recursive_mutex>;

// The settings of the backend, or a raise naming what to register.
std::unique_ptr<IhxFeedProps> NewFeedProps() { return FeedBackend().CreateFeedProps(); }

IhxMsgHandlePtr MessageHandle() {
  std::lock_guard guard(gServiceLock);
  return gMessageHandle;
}

std::unique_ptr<ThxBitmap> FeedIcon(int FeedType, int Width, int Height) {
  ThxFeedTypeBitmapSource source;
  {
    std::lock_guard guard(gServiceLock);
    // Copied under the lock and called after it is released: the mutex is not recursive, so a
    // source that came back to a function using it would deadlock.
    source = gIconSource;
  }
  if (!source)
    throw Exception(u"No feed icon source: the libraries layer registers one with RegisterFeedTypeBitmap");
  return source(FeedType, Width, Height, false);
}

void HashFeed(const std::u16string& CaptureID, const IhxFeedProps& Props, uint32_t& Hash) {
  HashString(CaptureID, Hash);
  Props.UpdateHash(Hash);
}

// Premultiplied Src over Dst at (Left, Top) with an opacity.
void DrawOver(ThxBitmap& Dst, ThxBitmap& Src, int Left, int Top, float Opacity) {
  TBitmapData dstMap, srcMap;
  if (!Dst.Map(TMapAccess::ReadWrite, dstMap)) return;
  if (!Src.Map(TMapAccess::Read, srcMap)) {
    Dst.Unmap(dstMap);
    return;
  }
  const ThxBitmapData dst(dstMap), src(srcMap);
  // Opacity as a fraction of 256, so 1.0 gives 256 and the shift by 8 leaves the source bytes
  // unchanged, while 0.75 gives 192.
  const int scale = int(Round(Opacity * 256));
  for (int y = 0; y < src.Height; ++y) {
    const int dy = Top + y;
    // Rows and columns outside the target are skipped, so an icon larger than the still, or one at
    // a negative offset, is clipped.
    if (dy < 0 || dy >= dst.Height) continue;
    const uint8_t* in = src.LineAddress(y);
    uint8_t* out = dst.LineAddress(dy);
    for (int x = 0; x < src.Width; ++x) {
      const int dx = Left + x;
      if (dx < 0 || dx >= dst.Width) continue;
      const uint8_t* s = in + x * 4;
      uint8_t* d = out + dx * 4;
      const int alpha = s[3] * scale >> 8;
      // At scale 192 an opaque source byte of 200 becomes 150 and alpha becomes 191, so a target
      // byte of 37 adds 37 * 64 / 255 = 9, giving 159. As premultiplied colour never exceeds its
      // alpha, the sum stays within 255.
      for (int c = 0; c < 4; ++c) d[c] = uint8_t((s[c] * scale >> 8) + d[c] * (255 - alpha) / 255);
    }
  }
  Src.Unmap(srcMap);
  Dst.Unmap(dstMap);
}

}  // namespace

// The kind follows from the id's prefix alone, compared with case. Ids with neither prefix, the
// empty one included, count as capture devices; substr from 0 simply returns less when the id is
// shorter.
ThxFeedPlayerKind FeedPlayerKindOfID(std::u16string_view DeviceID) {
  if (DeviceID.substr(0, 9) == u"qvMID:BM@") return fpkDeckLink;
  if (DeviceID.substr(0, 10) == u"qvMID:NDI@") return fpkNDI;
  return fpkCapture;
}

void RegisterFeedBackend(std::shared_ptr<IhxFeedBackend> Backend) {
  std::lock_guard guard(gServiceLock);
  gBackend = std::move(Backend);
}

IhxFeedBackend& FeedBackend() {
  std::lock_guard guard(gServiceLock);
  if (!gBackend) throw Exception(u"No feed backend: the media layer registers one with RegisterFeedBackend");
  return *gBackend;
}

void RegisterFeedTypeBitmap(ThxFeedTypeBitmapSource Source) {
  std::lock_guard guard(gServiceLock);
  gIconSource = std::move(Source);
}

void SetFeedMessageHandle(const IhxMsgHandlePtr& Handle) {
  std::lock_guard guard(gServiceLock);
  gMessageHandle = Handle;
}

// ---- Resource -----------------------------------------------------------------------

ThxFeedResource::ThxFeedResource(const std::u16string& UID) : FFeedProps(NewFeedProps()) {
  SetResourceType(rtFeed);
  SetUID(UID);
  // Any change the settings report counts as a change of the resource. The callback holds a plain
  // this, which is why the destructor takes it off.
  FFeedProps->OnChange = [this] { FeedChanged(); };
}

ThxFeedResource::~ThxFeedResource() {
  if (FFeedProps) FFeedProps->OnChange = nullptr;
}

// Common end of every change to the device or its settings: the resource has to be prepared again
// and both hashes are out of date.
void ThxFeedResource::FeedChanged() {
  SetPrepared(false);
  ResourceHashChanged();
  DataHashChanged();
}

std::u16string ThxFeedResource::CaptureID() {
  ThxResourceLock lock(this);
  return FCaptureID;
}

void ThxFeedResource::SetCaptureID(const std::u16string& Value) {
  ThxResourceLock lock(this);
  if (FCaptureID == Value) return;
  FCaptureID = Value;
  FeedChanged();
}

std::u16string ThxFeedResource::DeviceName() {
  ThxResourceLock lock(this);
  return FDeviceName;
}

void ThxFeedResource::SetDeviceName(const std::u16string& Value) {
  ThxResourceLock lock(this);
  if (FDeviceName == Value) return;
  FDeviceName = Value;
  FeedChanged();
}

void ThxFeedResource::HashResource(uint32_t& Hash) {
  ThxShowResource::HashResource(Hash);
  HashString(FCaptureID, Hash);
  HashBytes(&FFeedType, sizeof FFeedType, Hash);
  FFeedProps->UpdateHash(Hash);
}

void ThxFeedResource::HashData(uint32_t& Hash) {
  // One device with one setting is one live data, whatever else differs.
  Hash = kFNV1aOffsetBasis;
  // Restarting from the offset basis drops whatever the caller had hashed. GetHotDataHash starts
  // from the same basis and uses the same HashFeed, so equal id and settings give equal values on
  // both sides.
  HashFeed(FCaptureID, *FFeedProps, Hash);
}

void ThxFeedResource::Assign(ThxShowResource* Src) {
  if (!Src || Src == this) return;
  ThxScopedBothLock<ThxShowResource> both(*this, *Src);
  ThxShowResource::Assign(Src);
  auto* src = dynamic_cast<ThxFeedResource*>(Src);
  if (!src) return;
  // The setters lock this resource again under the lock on both, which relies on the model lock
  // being re-entrant.
  SetCaptureID(src->FCaptureID);
  SetDeviceName(src->FDeviceName);
  FPriority = src->FPriority;
  FModifiedDate = src->FModifiedDate;
  FVolume = src->FVolume;
  FMute = src->FMute;
  FAspectRatio = src->FAspectRatio;
  FFeedType = src->FFeedType;
  FFeedProps->Assign(*src->FFeedProps, true);
}

void ThxFeedResource::Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData,
                             ThxSQLDB* DB, const std::u16string& MediaPath, const std::u16string& MediaPathAlt) {
  ThxResourceLock lock(this);
  ThxShowResource::Assign(FileMgr, Src, MediaData, DB, MediaPath, MediaPathAlt);
  if (MediaData) {
    ThxDataSet& media = ResourceRow(Src, 0);
    FVolume = ResourceRowField(media, u"volume").AsInteger();
    FMute = ResourceRowField(media, u"mute").AsBoolean();
    FAspectRatio = OrdinalToEnum<TAspectRatio>(ResourceRowField(media, u"aspect_type").AsInteger(), 4);
  }
  // Row 0 is the media row, row 1 the row of the resource itself and row 2 the device. The date is
  // read from whichever of the first two is being loaded.
  FModifiedDate = ResourceRowField(ResourceRow(Src, MediaData ? 0 : 1), u"modified_date").AsDateTime();
  ThxDataSet& device = ResourceRow(Src, 2);
  FCaptureID = ResourceRowField(device, u"device_uid").AsString();
  FDeviceName = ResourceRowField(device, u"device_name").AsString();
  FFeedType = ResourceRowField(ResourceRow(Src, 1), u"feed_type").AsInteger();
  FFeedProps->Assign(Src, MediaData);
  // The fields above were written directly instead of through their setters, so this one call
  // reports them all.
  FeedChanged();
}

void ThxFeedResource::AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                               ThxElementPainter* Painter) {
  ThxResourceLock lock(this);
  ThxShowResource::AssignTo(Src, MediaData, DB, Painter);
  if (MediaData) {
    ThxDataSet& media = ResourceRow(Src, 0);
    // Each save to the media rows gets a new revision number.
    ResourceRowField(media, u"revision").SetAsInt64(NewRevisionNumber());
    // With a painter given, its current volume, mute and aspect ratio are saved in place of the
    // resource's own; without one the stored values are written back.
    ResourceRowField(media, u"volume").SetAsInteger(Painter ? Painter->Volume() : FVolume);
    ResourceRowField(media, u"mute").SetAsBoolean(Painter ? Painter->Mute() : FMute);
    ResourceRowField(media, u"aspect_type").SetAsInteger(Painter ? Painter->AspectRatio() : FAspectRatio);
  }
  ResourceRowField(ResourceRow(Src, MediaData ? 0 : 1), u"modified_date").SetAsDateTime(FModifiedDate);
  ThxDataSet& device = ResourceRow(Src, 2);
  ResourceRowField(device, u"device_uid").SetAsString(FCaptureID);
  ResourceRowField(device, u"device_name").SetAsString(FDeviceName);
  FFeedProps->AssignTo(Src, MediaData);
  ResourceRowField(ResourceRow(Src, 1), u"feed_type").SetAsInteger(FFeedType);
}

void ThxFeedResource::AssignTo(ThxElementPainter* Painter) {
  ThxShowResource::AssignTo(Painter);
  if (!Painter) return;
  Painter->SetAspectRatio(FAspectRatio);
  Painter->SetMute(FMute);
  Painter->SetVolume(FVolume);
}

ThxShowResourceData* ThxFeedResource::CreateResourceData(uint32_t DataHash) {
  ThxShowResourceData* data = MakeResourceData<ThxFeedResourceData>(DataHash);
  if (data) data->Assign(static_cast<ThxShowResource*>(this));
  return data;
}

void RegisterFeedResourceKind() {
  ThxShowResource::RegisterClass(rtFeed, [](const std::u16string& UID) -> std::unique_ptr<ThxShowResource> {
    return std::make_unique<ThxFeedResource>(UID);
  });
}

// ---- Live data: life and listeners ---------------------------------------------------

ThxFeedResourceData::ThxFeedResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner)
    : ThxShowResourceData(aOwner), FFeedProps(NewFeedProps()) {
  // Our settings go to the player quietly: they are what we asked for.
  FFeedProps->OnChange = [this] {
    if (FFeedPlayer) FFeedPlayer->FeedProps().Assign(*FFeedProps, false);
  };
  // The handle set by SetFeedMessageHandle is read once, here. Data made earlier does not pick up
  // a handle set later.
  if (IhxMsgHandlePtr handle = MessageHandle()) AddNotifyHandle(handle);
}

ThxFeedResourceData::~ThxFeedResourceData() {
  {
    ThxFeedLock feed(FeedLock());
    // Has to come first: it takes this data off the shared list and wakes the next claimant while
    // the player still exists and no other output can reach for the entry.
    StopFeed();
    FNotifyHandles.clear();
  }
  if (FFeedPlayer) {
    // The callback captures this, so it goes before the player is told to let go of its device
    // resources.
    FFeedPlayer->OnDelayedFeedPropsChanged = nullptr;
    FFeedPlayer->DeviceLost();
  }
  FFeedProps->OnChange = nullptr;
}

void ThxFeedResourceData::AddNotifyHandle(const IhxMsgHandlePtr& Handle) {
  if (!Handle) return;
  ThxFeedLock feed(FeedLock());
  // A handle is kept once, so adding it again does not double its messages, and a single
  // RemoveNotifyHandle is enough to end them.
  if (std::find(FNotifyHandles.begin(), FNotifyHandles.end(), Handle) == FNotifyHandles.end())
    FNotifyHandles.push_back(Handle);
}

void ThxFeedResourceData::RemoveNotifyHandle(const IhxMsgHandlePtr& Handle) {
  ThxFeedLock feed(FeedLock());
  FNotifyHandles.erase(std::remove(FNotifyHandles.begin(), FNotifyHandles.end(), Handle), FNotifyHandles.end());
}

// Holds the feed lock while it goes through the listeners, as adding and removing them do.
// Priority travels with the message beside the flag.
void ThxFeedResourceData::Notify(int64_t Flag, int Priority) {
  ThxFeedLock feed(FeedLock());
  for (const IhxMsgHandlePtr& handle : FNotifyHandles)
    ThxMsgHandler::PostMessage(handle, kMsgFeedNotify, Priority, Flag);
}

// ---- Live data: the device ---------------------------------------------------------------

bool ThxFeedResourceData::Active() {
  // The flag is also cleared by other data when they take the device over, so it is read under the
  // feed lock and not the data lock.
  ThxFeedLock feed(FeedLock());
  return FActive;
}

bool ThxFeedResourceData::ValidFeed() { return FFeedPlayer && FFeedPlayer->ValidFeed(); }

// Without a player no device has been looked for yet, and that counts as found.
bool ThxFeedResourceData::DeviceFound() { return !FFeedPlayer || FFeedPlayer->DeviceFound; }

bool ThxFeedResourceData::DeviceInUse() { return FFeedPlayer && FFeedPlayer->DeviceInUse; }

std::u16string ThxFeedResourceData::CaptureID() {
  ThxDataLock lock(this);
  return FCaptureID;
}

std::u16string ThxFeedResourceData::DeviceName() {
  ThxDataLock lock(this);
  return FDeviceName;
}

// Moves the data to another device. The old one is released first, then the player is kept if it
// suits the new id's kind or replaced if not, and finally it gets the id and the settings. This
// does not connect; StartFeed does.
void ThxFeedResourceData::SetCaptureID(const std::u16string& Value) {
  ThxFeedLock feed(FeedLock());
  if (Value == FCaptureID) return;
  // Leaving the old device tells its newest waiter that it is free, as a
  // stop does.
  if (FFeedPlayer && !FFeedPlayer->CaptureID().empty()) StopFeed();
  ThxDataLock lock(this);
  // Only after the stop above, because StopFeed finds the waiters by comparing their id with the
  // old FCaptureID.
  FCaptureID = Value;
  if (!FFeedPlayer || FFeedPlayer->Kind() != FeedPlayerKindOfID(Value)) {
    // The old player is destroyed before its successor is created, so the two do not exist side by
    // side.
    FFeedPlayer.reset();
    FFeedPlayer = FeedBackend().CreateFeedPlayer(Value, Context());
    if (FFeedPlayer) FFeedPlayer->OnDelayedFeedPropsChanged = [this] { FeedPropsFromDevice(); };
  }
  if (!FFeedPlayer) return;
  FFeedPlayer->SetCaptureID(Value);
  FFeedPlayer->FeedProps().Assign(*FFeedProps, false);
}

void ThxFeedResourceData::FeedPropsFromDevice() {
  {
    // Under the data lock, as every other writer of the properties.
    ThxDataLock lock(this);
    if (!FFeedPlayer) return;
    // The quiet form of the copy, as in the constructor's callback: these values come from the
    // player and need not be sent back to it.
    FFeedProps->Assign(FFeedPlayer->FeedProps(), false);
  }
  // After the data lock has gone, since Notify takes the feed lock and that one comes first.
  Notify(kFeedPropsChanged, FPriority);
}

// Cuts the player off and drops the picture, but leaves the list entry and FActive to the caller.
// AcquireFeedDevice relies on this: a data that loses its device stays listed as a waiter.
void ThxFeedResourceData::DisconnectFeed() {
  if (FFeedPlayer) FFeedPlayer->DisconnectFeedLow();
  SetTexture(nullptr);
  StopAnimation();
  FPlaying = false;
}

// Claims the device and returns whether the player connected. The list is searched from the newest
// entry back for claims on the same id. Say A holds a device with priority 0 and B asks with 2: A
// is disconnected, marked in use and notified, and B connects. Had B asked with a lower priority
// than A's, B would be refused and would wait in the list.
bool ThxFeedResourceData::AcquireFeedDevice() {
  ThxFeedLock feed(FeedLock());
  std::vector<ThxFeedResourceData*>& list = FeedList();
  // A data asks again after a change of its id: it is listed once.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    ThxFeedResourceData* entry = *it;
    if (entry->FCaptureID != FCaptureID) continue;
    // Only a strictly lower priority is refused; between equals the newcomer takes the device.
    if (FPriority < entry->FPriority) {
      FActive = false;
      if (FFeedPlayer) FFeedPlayer->DeviceInUse = true;
      // The refused data is listed too, so that StopFeed can find it and report the device free.
      list.push_back(this);
      Notify(kFeedTaken, FPriority);
      return false;
    }
    if (entry->FActive) {
      entry->DisconnectFeed();
      entry->FActive = false;
      if (entry->FFeedPlayer) entry->FFeedPlayer->DeviceInUse = true;
      entry->Notify(kFeedTaken, FPriority);
    }
  }
  // Connected only after the loop has disconnected the previous holder, since both claim the same
  // device.
  const bool playing = FFeedPlayer && FFeedPlayer->ConnectFeed();
  if (FFeedPlayer) FFeedPlayer->DeviceInUse = false;
  // Marks the claim, not the result of the connection, which only the return value tells.
  FActive = true;
  list.push_back(this);
  return playing;
}

bool ThxFeedResourceData::ReleaseFeedDevice() {
  ThxFeedLock feed(FeedLock());
  // Read before it is cleared: StopFeed needs to know whether a device was really given up.
  const bool wasActive = FActive;
  DisconnectFeed();
  std::vector<ThxFeedResourceData*>& list = FeedList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  FActive = false;
  return wasActive;
}

void ThxFeedResourceData::StopFeed() {
  ThxFeedLock feed(FeedLock());
  // A data that was only waiting frees nothing, so nobody is notified when it leaves.
  if (!ReleaseFeedDevice()) return;
  std::vector<ThxFeedResourceData*>& list = FeedList();
  // From the newest claim back, and only the first match is told. It has to ask again itself; the
  // device is not handed over here.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->FCaptureID == FCaptureID) {
      (*it)->Notify(kFeedFree, FPriority);
      return;
    }
}

void ThxFeedResourceData::StartFeed() {
  if (!FFeedPlayer) return;
  ThxFeedLock feed(FeedLock());
  {
    ThxDataLock lock(this);
    SetUsePosterFrame(false);
    FFeedPlayer->SetCaptureID(FCaptureID);
    FFeedPlayer->FeedProps().Assign(*FFeedProps, false);
    if (!FCaptureID.empty()) {
      // On a live output the priority is raised before the claim is made, so that it beats data
      // asking with less than 2.
      if (ThxShowController* controller = ShowController())
        if (controller->DisplayMode() == dmLive) FPriority = kLivePriority;
      AcquireFeedDevice();
    }
  }
  // Both flags are set even with an empty id or a refused claim: GetTexture then supplies black
  // for the missing picture, and FPlaying makes UsesLiveFeed true in the editor.
  FNeedFirstTexture = true;
  FPlaying = true;
}

// ---- Live data: showing ----------------------------------------------------------------

bool ThxFeedResourceData::InEditor() { return InPlainEditor(ShowController()); }

// In the editor a feed counts as live only once it runs, which a double click brings about in
// MouseDown. Until then Prepare draws the still.
bool ThxFeedResourceData::UsesLiveFeed() {
  ThxShowController* controller = ShowController();
  return ShowsMediaLive(controller) ||
         (controller && controller->DisplayMode() == dmEdit && (ValidFeed() || FPlaying));
}

void ThxFeedResourceData::DeviceLost() {
  if (FFeedPlayer) FFeedPlayer->DeviceLost();
  ThxShowResourceData::DeviceLost();
}

void ThxFeedResourceData::DeviceChanged() {
  if (FFeedPlayer) FFeedPlayer->DeviceChanged();
  ThxShowResourceData::DeviceChanged();
}

void ThxFeedResourceData::GetTexture(std::shared_ptr<IhxTexture>& Texture) {
  if (ValidFeed()) {
    // Fetched from the player at each call while the feed is valid, so the element follows its
    // current frame.
    SetTexture(FFeedPlayer->Texture());
  } else if (FFeedPlayer && FNeedFirstTexture) {
    // Cleared at once, so the black texture is made one time per StartFeed. Later calls without a
    // valid feed keep the texture already set.
    FNeedFirstTexture = false;
    // Black until the first frame arrives.
    if (std::shared_ptr<IhxContext> context = Context()) {
      ThxBitmap black(kFirstTextureSide, kFirstTextureSide);
      black.ClearColor(0xFF000000u);
      SetTexture(context->CreateTexture(black, {rtTexture}, nullptr));
    }
  }
  ThxShowResourceData::GetTexture(Texture);
}

// A valid feed gives its own picture size, otherwise the output's size stands in. With neither at
// hand the width stored last is returned; GetHeight works the same way.
int ThxFeedResourceData::GetWidth() {
  if (ValidFeed())
    SetWidth(FFeedPlayer->VideoWidth());
  else if (ThxShowController* controller = ShowController())
    SetWidth(controller->OutputWidth());
  return ThxShowResourceData::GetWidth();
}

int ThxFeedResourceData::GetHeight() {
  if (ValidFeed())
    SetHeight(FFeedPlayer->VideoHeight());
  else if (ThxShowController* controller = ShowController())
    SetHeight(controller->OutputHeight());
  return ThxShowResourceData::GetHeight();
}

uint32_t ThxFeedResourceData::GetHotDataHash() {
  uint32_t hash = kFNV1aOffsetBasis;
  ThxDataLock lock(this);
  // Hashes the present settings, which FeedPropsFromDevice may have changed since this data was
  // created.
  HashFeed(FCaptureID, *FFeedProps, hash);
  return hash;
}

bool ThxFeedResourceData::Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* /*Resource*/) {
  // Already prepared is enough only if there is something to show, either the live feed or a
  // finished still. Otherwise the work is done again, even without Force.
  if (Prepared() && !Force && (UsesLiveFeed() || PosterFrameTexture())) return false;
  if (UsesLiveFeed()) {
    ClearPosterFrame();
    StartFeed();
  } else {
    ThxShowController* controller = ShowController();
    ThxPresentation* presentation = Element ? Element->Presentation() : nullptr;
    const bool feedItem = presentation && presentation->PresentationType() == ptFeed;
    // A feed item in preview gets no still, but is marked as prepared all the same.
    if (!(controller && controller->DisplayMode() == dmPreview && feedItem)) PrepareStill(Element);
  }
  SetPreparedLow(true);
  return true;
}

void ThxFeedResourceData::PrepareStill(ThxSlideElement* Element) {
  ThxShowController* controller = ShowController();
  std::shared_ptr<IhxContext> context = Context();
  if (!controller || !context) return;
  ThxPresentation* presentation = Element ? Element->Presentation() : nullptr;
  const bool feedItem = presentation && presentation->PresentationType() == ptFeed;
  int width, height, feedType;
  {
    // Held only for reading the settings and storing the size. The icon, the bitmap and the
    // texture are made without it, and it is taken again to store the result.
    ThxDataLock lock(this);
    SetUsePosterFrame(true);
    width = FFeedProps->CaptureWidth();
    height = FFeedProps->CaptureHeight();
    // Settings without a capture size fall back to the size of the output.
    if (width == 0 || height == 0) {
      width = controller->OutputWidth();
      height = controller->OutputHeight();
    }
    SetWidth(width);
    SetHeight(height);
    feedType = FFeedType;
  }
  // A feed item fills the still with its icon; other elements get a small
  // icon in the top-right corner.
  std::unique_ptr<ThxBitmap> icon = feedItem ? FeedIcon(feedType, width, height) : FeedIcon(feedType, 0, height / 4);
  ThxBitmap still(width, height);
  still.ClearColor(0xFF000000u | kPlaceholderGrey << 16 | kPlaceholderGrey << 8 | kPlaceholderGrey);
  if (icon && !icon->IsEmpty()) {
    const float opacity = controller->HideFeedIcon ? kHiddenIconOpacity : 1.0f;
    if (feedItem)
      DrawOver(still, *icon, (width - icon->Width()) / 2, (height - icon->Height()) / 2, opacity);
    else
      DrawOver(still, *icon, width - kIconMargin - icon->Width(), kIconMargin, opacity);
  }
  IhxTexturePtr texture = context->CreateTexture(still, {rtTexture}, nullptr);
  ThxDataLock lock(this);
  SetPosterFrameTexture(texture);
  SetTexture(texture);
}

void ThxFeedResourceData::UnPrepare() {
  {
    ThxDataLock lock(this);
    ThxShowResourceData::UnPrepare();
  }
  // Outside the data lock: the feed lock comes first.
  StopFeed();
}

void ThxFeedResourceData::Play(uint8_t /*Reasons*/) {
  if (!UsesLiveFeed() || !FFeedPlayer || !Prepared()) return;
  ThxShowController* controller = ShowController();
  // In preview the player may still be set to another id than the data; starting again moves it to
  // the current one.
  if (controller && controller->PreviewMode() && FFeedPlayer->CaptureID() != CaptureID()) StartFeed();
  // The volume is set before playback begins, and the mute left by a light pause is lifted after
  // it. Play thus undoes both forms of Pause.
  VolumeChanged();
  FFeedPlayer->Play();
  FFeedPlayer->SetPauseMute(false);
  StartAnimation();
}

void ThxFeedResourceData::Pause(uint8_t Reasons) {
  if (!UsesLiveFeed() || !FFeedPlayer || !Prepared()) return;
  // One pausing bit among the reasons is enough to stop the player and the animation. With other
  // reasons alone the feed runs on without sound.
  if (Reasons & kFeedPauseReasons) {
    FFeedPlayer->Pause();
    StopAnimation();
  } else {
    FFeedPlayer->SetPauseMute(true);
  }
}

void ThxFeedResourceData::ElementHidden() {
  if (!InEditor() || !(ValidFeed() || FPlaying)) return;
  StopAnimation();
  StopFeed();
  // Without this the next Prepare could return early; now it runs again and chooses between still
  // and live feed afresh.
  SetPreparedLow(false);
  Invalidate();
}

bool ThxFeedResourceData::MouseDown(ThxMouseButton /*Button*/, ThxShiftState Shift, ThxCursor& /*Cursor*/,
                                    const TPointF& /*Point*/) {
  ThxShowController* controller = ShowController();
  if (!controller || controller->DisplayMode() != dmEdit || !FFeedPlayer || !(Shift & platform::ssDouble)) return false;
  // Has to come before VolumeChanged: it sets FPlaying, and without that UsesLiveFeed could still
  // be false here and the volume would not reach the player.
  StartFeed();
  VolumeChanged();
  FFeedPlayer->Play();
  StartAnimation();
  return true;
}

void ThxFeedResourceData::VolumeChanged() {
  if (UsesLiveFeed() && FFeedPlayer) FFeedPlayer->SetVolume(VolumeMix());
}

void ThxFeedResourceData::Assign(ThxShowResourceData* Src) {
  auto* src = dynamic_cast<ThxFeedResourceData*>(Src);
  if (!Src || Src == this) return;
  std::u16string captureID;
  {
    ThxScopedBothLock<ThxShowResourceData> both(*this, *Src);
    ThxShowResourceData::Assign(Src);
    // Data of another kind hands over only what the base class copies.
    if (!src) return;
    captureID = src->FCaptureID;
    FDeviceName = src->FDeviceName;
    FPriority = src->FPriority;
    FModifiedDate = src->FModifiedDate;
    FFeedType = src->FFeedType;
    FFeedProps->Assign(*src->FFeedProps, true);
  }
  // The id changes outside the data locks: it may take the feed lock.
  SetCaptureID(captureID);
}

void ThxFeedResourceData::Assign(ThxShowResource* Src) {
  if (!Src) return;
  ThxShowResourceData::Assign(Src);
  auto* src = dynamic_cast<ThxFeedResource*>(Src);
  if (!src) return;
  std::u16string captureID;
  {
    ThxResourceLock resourceLock(src);
    ThxDataLock lock(this);
    FDeviceName = src->DeviceName();
    FPriority = src->Priority();
    FModifiedDate = src->ModifiedDate();
    FFeedType = src->FeedType();
    captureID = src->CaptureID();
  }
  // Called with both locks released, as the change of id takes the feed lock. An unchanged id
  // returns early there and keeps the player.
  SetCaptureID(captureID);
  ThxResourceLock resourceLock(src);
  FFeedProps->Assign(src->FeedProps(), true);
}

}  // namespace zv
