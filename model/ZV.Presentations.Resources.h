// Show resources and what makes them visible on an output.
//
// A show resource (ThxShowResource) is the stored content of one layer of an
// element: it never draws. Its live counterpart for one show controller
// family is the resource data (ThxShowResourceData): textures, players,
// prepared and ready state, play count and change flags. Live data belongs
// to the controller's resource-data list (ThxShowResourceDataList), which a
// master hands to its children, and is shared by every painter whose data
// hash matches. An element painter (ThxElementPainter) joins one layer of an
// element, the resource it resolves (its own or its master element's) and
// the live data in use.
//
// Lock order: controller lock, resource-data list monitor, a data's own
// locks (data, change flags, acquire). A resource has its own re-entrant
// lock. Two resources or two data are locked together only through
// LockBoth. Live data that loses its last painter detaches itself and goes
// to the garbage collector; it is never freed under a model lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Colors.h"
#include "HX.ContextTypes.h"
#include "HX.Field.h"
#include "HX.Geometry.h"
#include "HX.Sync.h"
#include "HX.UndoObject.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class IhxContext;
class IhxMsgHandle;
class IhxRendererView;
class IhxTexture;
class ThxDataSet;
class ThxElementPainter;
class ThxPresentation;
class ThxShowController;
class ThxShowResourceData;
class ThxShowResourceDataList;
class ThxSlide;
class ThxSlideElement;
class ThxSlideElementBuffer;
class ThxSQLDB;
class TzvFileMgr;

using ThxPlayBackAttributes = uint32_t;
// The input the painters pass on: shift keys as the platform's virtual-key
// unit numbers them, the button (0 left, 1 right, 2 middle), the cursor,
// and the menu and drag data of the window layer, which the model only
// hands through.
using ThxShiftState = uint16_t;
using ThxMouseButton = uint8_t;
using ThxCursor = int16_t;
using ThxMenuRef = void*;
using ThxDragDataRef = void*;

// ---- Hashes ----------------------------------------------------------------

// 32-bit FNV-1a as every resource and data hash uses it: a string adds its
// UTF-16 code units little-endian, an empty string the bytes FF FF 1F 00
// instead. The resource hash is stored in library rows, so these rules are
// a stored format.
void HashString(std::u16string_view Text, uint32_t& Hash);
void HashByte(uint8_t Value, uint32_t& Hash);
void HashBytes(const void* Data, size_t Length, uint32_t& Hash);

// ---- Show resource -----------------------------------------------------------

class ThxShowResource : public ThxUndoObject {
 public:
  ThxShowResource();
  // Attached: first leaves the element, clearing every painter of it that
  // resolves to this resource (none of them frees it again).
  ~ThxShowResource() override;
  ThxShowResource(const ThxShowResource&) = delete;
  ThxShowResource& operator=(const ThxShowResource&) = delete;

  // Makes a resource of a kind (the library loader and the painters use
  // it); null for a kind no class is registered for.
  using Factory = std::function<std::unique_ptr<ThxShowResource>(const std::u16string& UID)>;
  static void RegisterClass(ThxShowResourceType Type, Factory Create);
  static void UnregisterClass(ThxShowResourceType Type);
  static std::unique_ptr<ThxShowResource> CreateResource(ThxShowResourceType Type, const std::u16string& UID);

  // The chain element, slide, presentation, controller, renderer, context;
  // null as soon as a link is missing.
  ThxSlideElement* Element() const { return FElement; }
  void SetElement(ThxSlideElement* Value);
  ThxPresentation* Presentation() const;
  ThxShowController* ShowController() const;
  IhxRendererView* Renderer() const;
  std::shared_ptr<IhxContext> Context() const;

  const std::u16string& UID() const { return Fuid; }
  const std::u16string& Title() const { return FTitle; }
  const std::u16string& Author() const { return FAuthor; }
  const std::u16string& Copyright() const { return FCopyright; }
  const std::u16string& Description() const { return FDescription; }
  const std::u16string& Tags() const { return FTags; }
  // Under the resource lock; a changed text spoils the resource hash only.
  void SetUID(const std::u16string& Value);
  void SetTitle(const std::u16string& Value);
  void SetAuthor(const std::u16string& Value);
  void SetCopyright(const std::u16string& Value);
  void SetDescription(const std::u16string& Value);
  void SetTags(const std::u16string& Value);

  ThxShowResourceType ResourceType() const { return FResourceType; }
  int64_t VendorID() const { return FVendorID; }
  void SetVendorID(int64_t Value) { FVendorID = Value; }
  int64_t LayoutRev() const { return FLayoutRev; }
  void SetLayoutRev(int64_t Value) { FLayoutRev = Value; }
  int64_t Revision() const { return FRevision; }
  void SetRevision(int64_t Value) { FRevision = Value; }
  // Read by a renderer's prepare pass while the main thread marks the
  // resource changed (a text edit): atomic, so neither needs the lock.
  bool Prepared() const { return FPrepared.load(); }
  void SetPrepared(bool Value) { FPrepared.store(Value); }
  bool NeedsRefresh() const { return FNeedsRefresh; }
  void SetNeedsRefresh(bool Value) { FNeedsRefresh = Value; }
  int64_t RowID() const { return FRowID; }
  void SetRowID(int64_t Value) { FRowID = Value; }
  bool OwnedByUndoAction() const { return FOwnedByUndoAction; }
  void SetOwnedByUndoAction(bool Value) { FOwnedByUndoAction = Value; }
  // Told with message 36890 when live data of the resource is prepared;
  // held weakly.
  std::shared_ptr<IhxMsgHandle> PrepareNotifyHandle() const { return FPrepareNotifyHandle.lock(); }
  void SetPrepareNotifyHandle(const std::shared_ptr<IhxMsgHandle>& Value) { FPrepareNotifyHandle = Value; }
  uint32_t PrepareNotifyFlag() const { return FPrepareNotifyFlag; }
  void SetPrepareNotifyFlag(uint32_t Value) { FPrepareNotifyFlag = Value; }

  // Cached under the resource lock; recomputed from the offset basis after
  // a change.
  uint32_t ResourceHash();
  uint32_t DataHash();
  void ResourceHashChanged();
  void DataHashChanged();
  ThxPlayBackAttributes PlayBackAttributes() { return GetPlayBackAttributes(); }

  // Virtual operations, in their slot order after the undo operations.
  virtual void ElementChanged() {}
  virtual void HashResource(uint32_t& Hash);
  virtual void HashData(uint32_t& /*Hash*/) {}
  virtual void CheckPrepared() {}
  virtual ThxPlayBackAttributes GetPlayBackAttributes() { return 0; }
  virtual void BeginDrag() {}
  virtual void FontFallbacksChanged() {}
  virtual bool TryLock();
  virtual void Lock();
  virtual void UnLock();
  // Copies Prepared, the catalogue texts, VendorID, LayoutRev and Revision
  // (not the uid or the kind) under both locks; nil changes nothing.
  virtual void Assign(ThxShowResource* Src);
  // Loads the catalogue fields from the current row of the first dataset;
  // an empty list raises EArgumentOutOfRangeException before any change.
  virtual void Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                      const std::u16string& MediaPath, const std::u16string& MediaPathAlt);
  // Writes the common fields into the current row of the first dataset.
  virtual void AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                        ThxElementPainter* Painter);
  virtual void AssignTo(ThxElementPainter* /*Painter*/) {}
  virtual void AssignNoData(ThxShowResource* /*Src*/) {}
  // The hash under which a painter looks for live data.
  virtual uint32_t PainterDataHash(ThxElementPainter* /*ElementPainter*/) { return DataHash(); }
  // The live data of this resource for the element's controller (owned by
  // its resource-data list), with DataHash and the resource assigned.
  virtual ThxShowResourceData* CreateResourceData(uint32_t /*DataHash*/) { return nullptr; }
  virtual bool HasAudio() { return false; }

 protected:
  // For the concrete kinds.
  void SetResourceType(ThxShowResourceType Value) { FResourceType = Value; }
  // A new live data of class T owned by the element's resource-data list,
  // with the hash and this resource assigned; null without a list.
  template <class T>
  ThxShowResourceData* MakeResourceData(uint32_t Hash);
  std::shared_ptr<ThxShowResourceDataList> OwnerDataList() const;

 private:
  bool FOwnedByUndoAction = false;
  ThxSlideElement* FElement = nullptr;
  std::u16string Fuid;
  int64_t FLayoutRev = 0;
  int64_t FRevision = 0;
  ThxShowResourceType FResourceType = rtNone;
  uint32_t FResourceHash = 0;
  uint32_t FDataHash = 0;
  std::atomic<bool> FPrepared{false};
  std::u16string FTitle, FAuthor, FCopyright, FDescription, FTags;
  int64_t FVendorID = 0;
  std::unique_ptr<ThxCriticalSection> FLock;
  bool FResourceHashValid = false;
  bool FDataHashValid = false;
  std::weak_ptr<IhxMsgHandle> FPrepareNotifyHandle;
  uint32_t FPrepareNotifyFlag = 0;
  bool FNeedsRefresh = false;
  int64_t FRowID = 0;
};

// Holds two resource locks taken through LockBoth (target first, each by
// its own TryLock), released in reverse.
class ThxBothResourcesLock {
 public:
  ThxBothResourcesLock(ThxShowResource& A, ThxShowResource& B);
  ~ThxBothResourcesLock();
  ThxBothResourcesLock(const ThxBothResourcesLock&) = delete;
  ThxBothResourcesLock& operator=(const ThxBothResourcesLock&) = delete;

 private:
  ThxShowResource& FA;
  ThxShowResource& FB;
};

// ---- Live resource data ------------------------------------------------------

enum ThxShowResourceChangeFlag : uint8_t { cfInvalidate = 0x01, cfChanged = 0x02, cfDimsChanged = 0x04 };
using ThxShowResourceChangeFlags = uint8_t;

// Update flag of live data: a change waits for delivery.
constexpr uint32_t kResourceDataChanged = 0x01;

class ThxShowResourceData : public ThxBeginEndUndoObject {
 public:
  explicit ThxShowResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner);
  // Detach, then frees the textures and the locks.
  ~ThxShowResourceData() override;
  ThxShowResourceData(const ThxShowResourceData&) = delete;
  ThxShowResourceData& operator=(const ThxShowResourceData&) = delete;

  // Stops the animation and, with an owner: under the list's lock clears
  // AutoDestroy, lets every painter go (last first), leaves the list and
  // forgets the owner.
  void Detach();

  const std::shared_ptr<ThxShowResourceDataList>& Owner() const { return FOwner; }
  ThxShowController* ShowController() const;
  IhxRendererView* Renderer() const;
  std::shared_ptr<IhxContext> Context() const;

  // The data lock with an update around it: change notices raised while it
  // is held are delivered once, when the last UnLock ends the update.
  void Lock();
  void UnLock();
  bool TryLock();

  // Called by the painter's ResourceData setter; the new painter count (0
  // without owner). The last painter leaving AutoDestroy data detaches it
  // and hands it to the garbage collector.
  int AddPainter(ThxElementPainter* Painter);
  int RemovePainter(ThxElementPainter* Painter);
  std::vector<ThxElementPainter*> ElementPainters() const;
  int PainterCount() const;

  // Counted by the painters; the release that brings the count to 0
  // unprepares the data. The count never goes below 0.
  void Acquire();
  void Release();
  int AquireCount() const;

  void SetReady(bool Value);
  bool Ready() const { return FReady; }
  bool Prepared() { return GetPrepared(); }
  void SetPreparedLow(bool Value) { FPrepared = Value; }
  bool AutoDestroy() const { return FAutoDestroy; }
  void SetAutoDestroy(bool Value) { FAutoDestroy = Value; }
  uint32_t DataHash() const { return FDataHash; }
  void SetDataHash(uint32_t Value) { FDataHash = Value; }
  uint32_t HotDataHash() { return GetHotDataHash(); }
  bool Interactive() const { return FInteractive; }
  void SetInteractive(bool Value) { FInteractive = Value; }
  int64_t MatchedUID() const { return FMatchedUID; }
  void SetMatchedUID(int64_t Value) { FMatchedUID = Value; }
  ThxShowResourceType ResourceType() const { return FResourceType; }
  bool PreMultiplied() const { return FPreMultiplied; }
  void SetPreMultiplied(bool Value) { FPreMultiplied = Value; }
  bool UsePosterFrame() const { return FUsePosterFrame; }
  void SetUsePosterFrame(bool Value) { FUsePosterFrame = Value; }
  int Width() { return GetWidth(); }
  void SetWidth(int Value) { FWidth = Value; }
  int Height() { return GetHeight(); }
  void SetHeight(int Value) { FHeight = Value; }
  int64_t Duration() { return GetDuration(); }
  void SetDuration(int64_t Value) { FDuration = Value; }
  int PlayCount() const { return FPlayCount.load(); }
  bool Playing() const { return FPlayCount.load() > 0; }
  bool AnimationStarted() const { return FAnimationStarted; }
  // A painter works on the data with the controller unlocked; the data is
  // freed only once no painter does (WaitUntilIdle runs before the delete,
  // while every part of the data still exists).
  void BeginBusy() { ++FBusy; }
  void EndBusy() {
    if (--FBusy == 0) FBusy.notify_all();
  }
  void WaitUntilIdle();
  // Which of the controllers sharing the data drives its playback.
  bool IsMasterController(ThxShowController* aShowController);
  // The sum of the volumes the owning controller's presentations give it.
  int VolumeMix();

  std::shared_ptr<IhxTexture> Texture();
  void SetTextureValue(const std::shared_ptr<IhxTexture>& Value) { SetTexture(Value); }
  std::shared_ptr<IhxTexture> PosterFrameTexture();
  void ClearPosterFrame();

  // Change flags: added under their own lock by any thread, delivered by
  // the controller that holds its lock (or later on the main thread).
  void NotifyChange(ThxShowResourceChangeFlags Flags);
  void AddResFlags(ThxShowResourceChangeFlags Flags);
  void RemoveResFlags(ThxShowResourceChangeFlags Flags);
  ThxShowResourceChangeFlags ResFlags();
  // Reads and clears the flags; non-empty ones go to the owning controller,
  // which passes them to every painter of the data.
  ThxShowResourceChangeFlags TakeResFlags();
  void ResourceChanged();

  // What the painter calls: reason 2 counts plays; a pause with reason 2
  // acts only when no other shown slide still plays the data.
  void DoStop() { Stop(); }
  void DoPlay(uint8_t Reasons);
  void DoPause(uint8_t Reasons);
  void StartAnimation();
  void StopAnimation();

  // Virtual operations in slot order.
  virtual void DeviceLost();
  virtual void DeviceChanged() {}
  virtual bool GetPrepared() { return FPrepared; }
  virtual void GetMinMaxDims(const ThxVectorRectF& ScreenDims, ThxVectorRectF& MinMaxDims);
  virtual void GetMinMaxDimsReal(const ThxVectorRectF& ScreenDims, ThxVectorRectF& MinMaxDims);
  virtual void GetTexture(std::shared_ptr<IhxTexture>& Texture);
  virtual void SetTexture(const std::shared_ptr<IhxTexture>& Texture);
  virtual void GetPosterFrameTexture(std::shared_ptr<IhxTexture>& Texture);
  virtual void SetPosterFrameTexture(const std::shared_ptr<IhxTexture>& Texture);
  virtual bool GetSupportsResize() { return true; }
  virtual bool Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource);
  virtual void UnPrepare();
  virtual void GetScreenRect(ThxSlideElement* Element, ThxVectorRectF& Rect);
  virtual int GetWidth() { return FWidth; }
  virtual int GetHeight() { return FHeight; }
  virtual bool GetTransparent() { return true; }
  virtual void DimsChanged() { NotifyChange(cfDimsChanged); }
  virtual void Invalidate() { NotifyChange(cfInvalidate); }
  virtual uint32_t GetHotDataHash() { return FDataHash; }
  virtual ThxPlayBackAttributes GetPlayBackAttributes() { return 0; }
  virtual void ProgressStart() {}
  virtual void ProgressEnd() {}
  virtual void Stop() {}
  virtual void Play(uint8_t /*Reasons*/) {}
  virtual void Pause(uint8_t /*Reasons*/) {}
  virtual void PlayPrev() {}
  virtual void PlayNext() {}
  virtual bool SeekStart(bool /*Rewinding*/) { return false; }
  virtual void SeekEnd() {}
  virtual int64_t GetProgress() { return 0; }
  virtual void SetProgress(int64_t /*Value*/) {}
  virtual int64_t GetDuration() { return FDuration; }
  // With the owning controller playing and at its end: Complete := the
  // controller's GraphComplete.
  virtual void CheckGraphComplete(void* Sender, bool& Complete, int64_t Position);
  virtual bool GetCaretDims(bool /*DropPoint*/, ThxVectorRectF& /*Dims*/) { return false; }
  virtual bool GetCanFocus() { return false; }
  virtual bool GetWantDBLClick() { return false; }
  virtual void SetSelected(bool /*Value*/) {}
  virtual void SetFocused(bool /*Value*/) {}
  virtual void ElementHidden() {}
  virtual void ElementShown() {}
  virtual bool InsertText(const std::u16string& /*Text*/) { return false; }
  // Input in the data's own pixels; true when handled.
  virtual bool KeyDown(uint16_t& /*Key*/, ThxShiftState /*Shift*/) { return false; }
  virtual bool ContextMenu(const TPointF& /*Point*/, ThxMenuRef /*Menu*/) { return false; }
  virtual bool MouseDown(ThxMouseButton /*Button*/, ThxShiftState /*Shift*/, ThxCursor& /*Cursor*/,
                         const TPointF& /*Point*/) {
    return false;
  }
  virtual bool MouseMove(ThxShiftState /*Shift*/, const TPointF& /*Point*/, ThxCursor& /*Cursor*/) { return false; }
  virtual bool MouseUp(ThxMouseButton /*Button*/, ThxShiftState /*Shift*/, ThxCursor& /*Cursor*/,
                       const TPointF& /*Point*/) {
    return false;
  }
  virtual ThxSlideElementSizer GetSizerAtPoint(const TPointF& /*Point*/) { return esNone; }
  virtual bool DragOver(ThxDragDataRef /*Data*/, int32_t& /*Effect*/, const TPointF& /*Point*/) { return false; }
  virtual bool DragLeave() { return false; }
  virtual bool DragDrop(ThxDragDataRef /*Data*/, int32_t& /*Effect*/, const TPointF& /*Point*/) { return false; }
  virtual void Changed() { NotifyChange(cfChanged); }
  // Whether a painter whose hash matches may use this data as well.
  virtual bool SharesWith(const ThxElementPainter& /*Painter*/) { return true; }
  // Thumbnail data of two thumbnail controllers shares the prepared state
  // and size; PreMultiplied always.
  virtual void Assign(ThxShowResourceData* Src);
  // Takes the kind of the resource.
  virtual void Assign(ThxShowResource* Src);
  virtual void VolumeChanged() {}
  virtual bool CanCopy() { return false; }
  virtual bool CanCut() { return false; }
  virtual bool CanPaste() { return false; }
  virtual bool CanSelectAll() { return false; }
  virtual void Copy() {}
  virtual void Cut() {}
  virtual void Paste(bool /*ForcePlain*/) {}
  virtual void SelectAll() {}
  virtual void GotoStart() {}

 protected:
  void DoUpdate(uint32_t Flags) override;

 private:
  std::shared_ptr<ThxShowResourceDataList> FOwner;
  // Guards FOwner where threads other than the owner's meet: its release
  // and ShowController (asked by paint-buffer threads).
  mutable std::mutex FOwnerLock;
  bool FAutoDestroy = true;
  std::vector<ThxElementPainter*> FElementPainterList;
  ThxShowResourceType FResourceType = rtNone;
  // Asked without the data's lock by the prepare threads of every
  // controller that shows the data (a theme's overlay on two outputs).
  std::atomic<bool> FPrepared{false};
  std::shared_ptr<IhxTexture> FTexture;
  std::shared_ptr<IhxTexture> FPosterFrameTexture;
  bool FInteractive = false;
  int64_t FMatchedUID = 0;
  int FWidth = 1, FHeight = 1;
  int64_t FDuration = 0;
  std::unique_ptr<ThxCriticalSection> FResourceLock;
  std::unique_ptr<ThxCriticalSection> FAquireLock;
  int FAquireCount = 0;
  std::atomic<int> FPlayCount{0};
  bool FAnimationStarted = false;
  uint32_t FDataHash = 0;
  bool FUsePosterFrame = false;
  std::atomic<bool> FReady{true};
  std::unique_ptr<ThxCriticalSection> FResFlagLock;
  ThxShowResourceChangeFlags FResFlags = 0;
  bool FPreMultiplied = true;
  std::atomic<int> FBusy{0};
};

// The live data of one show controller family. It does not own the data:
// data leaves it through Detach.
class ThxShowResourceDataList {
 public:
  explicit ThxShowResourceDataList(ThxShowController* aShowController) : FShowController(aShowController) {}
  ThxShowResourceDataList(const ThxShowResourceDataList&) = delete;
  ThxShowResourceDataList& operator=(const ThxShowResourceDataList&) = delete;

  ThxShowController* ShowController() const { return FShowController.load(); }
  // Cleared by the controller that made the list when it goes while
  // children still hold the list.
  void SetShowController(ThxShowController* Value) { FShowController = Value; }
  IhxRendererView* Renderer() const;
  std::shared_ptr<IhxContext> Context() const;

  // The monitor (re-entrant).
  void Lock() { FMonitor.lock(); }
  void UnLock() { FMonitor.unlock(); }

  void DeviceLost();
  void DeviceChanged();
  void Add(ThxShowResourceData* Resource);
  void RemoveResource(ThxShowResourceData* Resource);
  int Count();
  // Raises EArgumentOutOfRangeException outside 0..Count-1.
  ThxShowResourceData* Items(int Index);
  int IndexOf(ThxShowResourceData* Resource);
  // Attaches shareable data to the painter; false when there is none.
  bool SetResourceData(ThxElementPainter* ElementPainter, uint32_t DataHash);
  ThxShowResourceData* GetResourceDataFromType(ThxShowResourceType ResourceType);
  // Takes every data's flags in order; the union with Flags.
  ThxShowResourceChangeFlags ResourceChangedDelay(ThxShowResourceChangeFlags Flags);

 private:
  std::atomic<ThxShowController*> FShowController;
  std::recursive_mutex FMonitor;
  std::vector<ThxShowResourceData*> FList;
};

template <class T>
ThxShowResourceData* ThxShowResource::MakeResourceData(uint32_t Hash) {
  std::shared_ptr<ThxShowResourceDataList> list = OwnerDataList();
  if (!list) return nullptr;
  auto* data = new T(list);
  data->SetDataHash(Hash);
  data->ThxShowResourceData::Assign(static_cast<ThxShowResource*>(this));
  return data;
}

// ---- Element painter -----------------------------------------------------------

class ThxElementPainter : public ThxObject {
 public:
  explicit ThxElementPainter(ThxSlideElement* Parent);
  // Lets the live data go; frees its own resource while it belongs to
  // this element.
  ~ThxElementPainter() override;
  ThxElementPainter(const ThxElementPainter&) = delete;
  ThxElementPainter& operator=(const ThxElementPainter&) = delete;

  ThxSlideElement* Element() const { return FElement; }
  ThxSlide* Slide() const;
  ThxPresentation* Presentation() const;
  ThxShowController* ShowController() const;
  IhxRendererView* Renderer() const;
  std::shared_ptr<IhxContext> Context() const;
  ThxElementPainterType PainterType() const { return FPainterType; }
  void SetPainterType(ThxElementPainterType Value) { FPainterType = Value; }
  // "Background", "Foreground" or "Shape".
  std::u16string SectionName() const;
  int64_t MatchedUID() const { return FMatchedUID; }
  // An element copy takes its source's number, so that both match the
  // same live data.
  void SetMatchedUID(int64_t Value) { FMatchedUID = Value; }
  bool InteractivePreview() const { return FInteractivePreview; }
  void SetInteractivePreview(bool Value) { FInteractivePreview = Value; }
  bool FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& Object);

  // The resolved resource: the own one, or the master element's painter of
  // the same layer when the element follows its master there.
  ThxShowResource* Resource() const;
  ThxShowResource* OwnResource() const { return FResource; }
  void SetResource(ThxShowResource* Value);
  void AssignResource(ThxShowResource* Value, ThxPresentationAssignFlags Flags);
  void MergeResource(ThxShowResource* Value);
  ThxMasterOverrideFlag MasterOverrideFlag(ThxShowResource* aResource) const;
  bool ResourceOverriden() const { return Resource() == FResource; }

  ThxShowResourceData* ResourceData() const { return FResourceData; }
  void SetResourceData(ThxShowResourceData* Value);
  void UpdateResourceData();
  void Acquire();
  void Release();
  int AquireCount() const;
  void ResourceDataChanged(ThxShowResourceData* Data, ThxShowResourceChangeFlags Flags);
  void CheckPrepared();
  void RepeatingChanged();
  bool UpdateRepeating();
  int GetVolumeMix(ThxShowResourceData* Data);
  void VolumeChanged();

  // Layer style values in the element's section of this layer.
  TAspectRatio AspectRatio() const;
  void SetAspectRatio(TAspectRatio Value);
  bool Interactive() const;
  void SetInteractive(bool Value);
  bool Mute() const;
  void SetMute(bool Value);
  int Volume() const;
  void SetVolume(int Value);
  ThxTriState RepeatingType() const;
  void SetRepeatingType(ThxTriState Value);
  int Rotation() const;
  void SetRotation(int Value);
  int Opacity() const;
  void SetOpacity(int Value);
  bool Repeating() const;
  bool IsAnimatedType() const;
  int PaintRotation() const { return FPainterType == eptShape ? 0 : Rotation(); }
  TAspectRatio TrueAspectRatio() const;
  bool Transparent() const;
  bool CanFocus() const;
  bool WantDBLClick() const;

  // Virtual operations in slot order.
  virtual bool GetPrepared();
  virtual void DeviceLost() {}
  virtual void DeviceChanged() {}
  // Attaches and prepares the live data; InThread (the prepare thread,
  // holding the controller lock) unlocks the controller around the data's
  // own step.
  virtual bool Prepare(bool InThread);
  bool Prepared() { return GetPrepared(); }

  // Forwarding to the live data.
  void SetSelected(bool Value);
  void SetFocused(bool Value);
  void ElementHidden();
  void ElementShown();
  void ProgressStart();
  void ProgressEnd();
  void Stop();
  void Play(uint8_t Reasons);
  void Pause(uint8_t Reasons);
  void PlayPrev();
  void PlayNext();
  void SeekEnd();
  bool SeekStart(bool Rewinding);
  int64_t GetDuration();
  int64_t GetProgress();
  void SetProgress(int64_t Value);
  void GotoStart();

  // Input, with points converted into the data's pixels; false (esNone)
  // without live data.
  bool KeyDown(uint16_t& Key, ThxShiftState Shift);
  bool ContextMenu(TPointF& Point, ThxMenuRef Menu);
  bool MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point);
  bool MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor);
  bool MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point);
  ThxSlideElementSizer GetSizerAtPoint(const TPointF& Point);
  bool DragOver(ThxDragDataRef Data, int32_t& Effect, const TPointF& Point);
  bool DragLeave();
  bool DragDrop(ThxDragDataRef Data, int32_t& Effect, const TPointF& Point);
  bool GetCaretDims(bool DropPoint, ThxVectorRectF& Dims);
  // The data's extents for the element's screen dimensions; empty without
  // data.
  ThxVectorRectF MinMaxDims();
  ThxVectorRectF MinMaxDimsReal();

  // Where text data stands in the element (screen pixels, whole): its left
  // and top margins, moved down by the vertical alignment, never above the
  // top margin. (0, 0) for other data and for text wrapped around a shape.
  TPointF GetTextOffset();

  // Two steps of painting the layer, run by Paint with the live data locked,
  // in this order, before the rectangle goes into world space
  // (ZV.Presentations.ElementScroll.cpp). The message alert slides in and
  // out: Rect and ScreenDims move down by its offset (nothing for other
  // elements). Text data then moves by its scroll (the scroll phases move
  // on), or by its text offset when it does not scroll; other data stays.
  void PaintMessageSlide(ThxVectorRectF& Rect, ThxVectorRectF& ScreenDims);
  void PaintTextScrolling(ThxVectorRectF& Rect);

  // Draws the layer's texture into the current render target of the
  // controller's context (into Buffer while the element paints through
  // one): turned by the paint rotation, at the element's and the layer's
  // opacity, fitted by the aspect ratio, cut to the shape's mask when the
  // element has one and a buffer. Nothing without live data or renderer.
  // (ZV.Presentations.PainterPaint.cpp)
  void Paint(ThxSlideElementBuffer* Buffer);

  // Points between element screen space and the data's pixels.
  TRect GetContentRect();
  void ScreenToResource(TPointF& Point);
  void ResourceToScreen(TPointF& Point);

 private:
  bool IsInteractiveNow() const { return Interactive() || FInteractivePreview; }
  bool IsMaster() const;
  ThxVariant StyleValue(const std::u16string& Key, const ThxVariant& Default) const;
  void SetStyleValue(const std::u16string& Key, ThxFieldType Type, const ThxVariant& Value);
  // The resource the painter frees: its own while it belongs to this element.
  void FreeOwnResource();

  ThxSlideElement* FElement;
  ThxShowResource* FResource = nullptr;
  ThxShowResourceData* FResourceData = nullptr;
  ThxElementPainterType FPainterType = eptBackground;
  bool FInteractivePreview = false;
  int64_t FMatchedUID;
  std::unique_ptr<ThxCriticalSection> FAquireLock;
  int FAquireCount = 0;
};

}  // namespace zv
