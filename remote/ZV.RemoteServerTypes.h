// The shared vocabulary of remote control: device types, permissions,
// connection states and record types; the status record a client sees; the
// slide texts and pictures it asks for; the JPEG image with its hash; the
// two-level row tables (items with their slide lists) that describe the
// schedule and the live item, with their revisions and SHA-1 chains; and the
// two interfaces through which every remote client (network device, the
// server itself, a MIDI control) meets the one remote delegate.
//
// Threads: a published row-data record is never changed in place. A change
// is made on a fresh record that replaces the row's reference under the
// row's own small lock, so
// a connection thread holding its own reference reads a consistent record
// while the main thread publishes the next one. Tables are built and merged
// on one thread and then handed over whole (inside a holder); a table's
// Lock/UnLock guards readers that walk it while its owner may swap rows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.InterfaceObjectWrapper.h"
#include "HX.JSONUtils.h"
#include "HX.OmniQueue.h"

namespace zv {

class ThxBitmap;
class ThxMemoryStream;

enum ThxRSDeviceType : uint8_t {
  rsdtUnknown,
  rsdtWindowsPhone,
  rsdtApplePhone,
  rsdtAndriodPhone,
  rsdtMixer,
  rsdtMAC,
  rsdtWindows,
  rsdtStreamDeck,
  rsdtCompanion,
};
inline constexpr int kRSDeviceTypeCount = 9;

enum ThxRSDevicePermissions : uint8_t { rsdpViewOnly, rsdpRemote };
enum ThxRSConnectionStatus : uint8_t { rscsNotPaired, rscsNotConnected, rscsConnected, rscsUnPairing };
// Declared ahead in the main window's interfaces with the same base type.
enum ThxRSRecordType : uint8_t { rsrtSchedule = 0, rsrtLive = 1 };

enum ThxRSStatusChange : uint8_t { rscLBC, rscRecord, rscPermissions, rscScheduleRev, rscLiveRev, rscImageHash };
// A set of ThxRSStatusChange, one bit each.
class ThxRSStatusChanges {
 public:
  bool Contains(ThxRSStatusChange Change) const { return (FBits >> Change) & 1u; }
  void Include(ThxRSStatusChange Change) { FBits = uint8_t(FBits | (1u << Change)); }
  bool Empty() const { return FBits == 0; }
  bool operator==(const ThxRSStatusChanges&) const = default;

 private:
  uint8_t FBits = 0;
};

// What a device says of itself when it connects. UID is already the SHA-1
// digest of the uid the device sent: the raw uid never leaves the reader.
struct ThxRSConnectInfo {
  std::u16string UID;
  std::u16string DeviceName;
  ThxRSDeviceType DeviceType = rsdtUnknown;
  ThxRSDevicePermissions DevicePermissions = rsdpViewOnly;
};

// The live state as a remote client sees it.
class ThxRSStatus {
 public:
  bool LogoScreen = false;
  bool BlackScreen = false;
  bool ClearScreen = false;
  ThxRSRecordType RecType = rsrtSchedule;
  int64_t PresRowID = 0;
  int64_t SlideRowID = 0;  // 0: the item itself
  int32_t PresNo = 0;      // 1-based, 0 when not known
  int32_t SlideNo = 0;
  ThxRSDevicePermissions Permissions = rsdpViewOnly;
  int64_t ScheduleRevision = 0;
  int64_t LiveRevision = 0;
  std::u16string ImageHash;

  std::unique_ptr<ThxRSStatus> Clone() const { return std::make_unique<ThxRSStatus>(*this); }
  void Assign(const ThxRSStatus& Src) { *this = Src; }
  // Takes only what a client cannot change: the two revisions and the image hash.
  void Merge(const ThxRSStatus& Src);
  ThxRSStatusChanges Changes(const ThxRSStatus& Src) const;
  bool Changed(const ThxRSStatus& Src) const { return !Changes(Src).Empty(); }
};

// One row's or slide's texts, and the image request or answer about it.
class ThxRSSlideInfo {
 public:
  ThxRSSlideInfo() = default;
  ThxRSSlideInfo(const ThxRSSlideInfo&) = default;
  ThxRSSlideInfo& operator=(const ThxRSSlideInfo&) = default;
  virtual ~ThxRSSlideInfo() = default;

  ThxRSRecordType RecType = rsrtSchedule;
  int64_t PresRowID = 0;
  int64_t SlideRowID = 0;
  std::u16string Title;
  std::u16string Content;
  int64_t Revision = 0;
  std::u16string ImageHash;
  std::u16string ClientDataUID;
  int32_t Size = 0;
  int64_t LabelBKColor = 0;
  int64_t LabelTXColor = 0;

  std::unique_ptr<ThxRSSlideInfo> Clone() const { return std::make_unique<ThxRSSlideInfo>(*this); }
  void Assign(const ThxRSSlideInfo& Src) { *this = Src; }
};

// A rendered row or slide: the bitmap, its JPEG and the JPEG's digest.
class ThxRSSlideImage : public ThxRSSlideInfo {
 public:
  ThxRSSlideImage();
  // Copies the bitmap, then CalcImageHash(ImageHash).
  ThxRSSlideImage(ThxRSRecordType RecType, int64_t PresRowID, int64_t SlideRowID, const ThxBitmap* Image,
                  const std::u16string& ImageHash);
  ~ThxRSSlideImage() override;

  // With a stream: ImageHash the given hash or, when none is given, the
  // SHA-1 of the whole stream; Size its length. With only a bitmap, the
  // bitmap is first saved as JPEG into a new stream. With neither, Size 0.
  void CalcImageHash(const std::u16string& GivenHash);

  ThxBitmap* Image() const { return FImage.get(); }
  ThxMemoryStream* Stream() const { return FStream.get(); }
  void SetStream(std::unique_ptr<ThxMemoryStream> Stream);

 private:
  std::unique_ptr<ThxBitmap> FImage;
  std::unique_ptr<ThxMemoryStream> FStream;
};

// A JPEG shared between threads; its digest is taken once, on first ask,
// and the stream must not change after that.
class IhxRSImage {
 public:
  virtual ~IhxRSImage() = default;
  virtual std::u16string Hash() = 0;
  virtual ThxMemoryStream& Stream() = 0;
};

class ThxRSImage final : public IhxRSImage {
 public:
  ThxRSImage();
  explicit ThxRSImage(std::unique_ptr<ThxMemoryStream> Stream);
  ~ThxRSImage() override;
  std::u16string Hash() override;
  ThxMemoryStream& Stream() override { return *FStream; }

 private:
  std::unique_ptr<ThxMemoryStream> FStream;
  std::once_flag FHashOnce;
  std::u16string FHash;
};

// What the server knows of one row. Published records are read-only; the
// setters are for a fresh record before it is published.
class IhxRSClientRowItemData {
 public:
  virtual ~IhxRSClientRowItemData() = default;
  virtual std::u16string Title() const = 0;
  virtual std::u16string Content() const = 0;
  virtual int64_t LabelBKColor() const = 0;
  virtual int64_t LabelTXColor() const = 0;
  virtual int64_t Revision() const = 0;
  virtual int64_t LastRev() const = 0;
  virtual int64_t LastImageRev() const = 0;
  virtual std::u16string ImageHash() const = 0;
  virtual std::shared_ptr<IhxRSClientRowItemData> Clone() const = 0;
  virtual void Assign(const IhxRSClientRowItemData& Src) = 0;
  // Takes the texts, colours, last revisions and image hash; keeps the own
  // revision. True when Src's revision differs from this one's.
  virtual bool Merge(const IhxRSClientRowItemData& Src) = 0;
};

class ThxRSClientRowItemData final : public IhxRSClientRowItemData {
 public:
  explicit ThxRSClientRowItemData(int64_t Revision) : FRevision(Revision) {}
  std::u16string Title() const override { return FTitle; }
  std::u16string Content() const override { return FContent; }
  int64_t LabelBKColor() const override { return FLabelBKColor; }
  int64_t LabelTXColor() const override { return FLabelTXColor; }
  int64_t Revision() const override { return FRevision; }
  int64_t LastRev() const override { return FLastRev; }
  int64_t LastImageRev() const override { return FLastImageRev; }
  std::u16string ImageHash() const override { return FImageHash; }
  std::shared_ptr<IhxRSClientRowItemData> Clone() const override;
  void Assign(const IhxRSClientRowItemData& Src) override;
  bool Merge(const IhxRSClientRowItemData& Src) override;

  void SetTexts(std::u16string Title, std::u16string Content, int64_t LastRev);
  void SetLabelColors(int64_t BKColor, int64_t TXColor);
  void SetImageHash(std::u16string Hash, int64_t LastImageRev);

 private:
  std::u16string FTitle;
  std::u16string FContent;
  int64_t FLabelBKColor = 0;
  int64_t FLabelTXColor = 0;
  int64_t FRevision;
  int64_t FLastRev = 0;
  int64_t FLastImageRev = 0;
  std::u16string FImageHash;
};

class ThxRSClientRowItems;

// One row: an item of a table (with the list of its slides) or a slide of
// an item's list (whose own list stays empty).
class ThxRSClientRowItem {
 public:
  ThxRSClientRowItem(int64_t RowID, int64_t Revision);
  ~ThxRSClientRowItem();
  ThxRSClientRowItem(const ThxRSClientRowItem&) = delete;
  ThxRSClientRowItem& operator=(const ThxRSClientRowItem&) = delete;

  ThxRSClientRowItems* Parent() const { return FParent; }
  int64_t RowID() const { return FRowID; }
  ThxRSClientRowItems& SlideList() const { return *FSlideList; }
  // The caller's own counted reference, never torn by a concurrent swap.
  std::shared_ptr<IhxRSClientRowItemData> RowItemData() const {
    std::lock_guard<std::mutex> guard(FDataLock);
    return FRowItemData;
  }
  // The record's revision, read without taking a reference to the record.
  int64_t DataRevision() const {
    std::lock_guard<std::mutex> guard(FDataLock);
    return FRowItemData->Revision();
  }
  // The old record is released after the swap, outside the lock.
  void SetRowItemData(std::shared_ptr<IhxRSClientRowItemData> Data) {
    {
      std::lock_guard<std::mutex> guard(FDataLock);
      FRowItemData.swap(Data);
    }
  }

  ThxRSRecordType RecType() const;
  int64_t PresRowID() const;   // the parent row's id for a slide, the own for an item
  int64_t SlideRowID() const;  // the own id for a slide, 0 for an item

  std::unique_ptr<ThxRSClientRowItem> Clone() const;
  void Assign(const ThxRSClientRowItem& Src);
  // A new record of the own revision takes Src's learnt data (Src's own
  // record is shared when the revisions are equal: published records never
  // change); the slide lists merge. True when either merge reported a change.
  bool Merge(const ThxRSClientRowItem& Src);
  // Lower-case hex SHA-1 chain of record type, row id, revision and the slide list's hash.
  std::string CalcHash() const;

 private:
  friend class ThxRSClientRowItems;
  friend struct ThxRSHashTree;
  ThxRSClientRowItems* FParent = nullptr;
  int64_t FRowID;
  std::unique_ptr<ThxRSClientRowItems> FSlideList;
  // A small lock of its own rather than std::atomic<std::shared_ptr>, whose
  // lock bit ThreadSanitizer cannot see; taken only to copy or swap.
  mutable std::mutex FDataLock;
  std::shared_ptr<IhxRSClientRowItemData> FRowItemData;
};

// An owning list of rows: a table (no parent) or an item's slide list.
class ThxRSClientRowItems {
 public:
  // The empty table a holder makes: record type schedule, revision 0, no hash.
  ThxRSClientRowItems();
  // A new table of that record type, with a new sequence number as revision.
  explicit ThxRSClientRowItems(ThxRSRecordType RecType);
  ~ThxRSClientRowItems();
  ThxRSClientRowItems(const ThxRSClientRowItems&) = delete;
  ThxRSClientRowItems& operator=(const ThxRSClientRowItems&) = delete;

  ThxRSClientRowItem* Parent() const { return FParent; }
  ThxRSRecordType RecType() const;
  int64_t Revision() const { return FRevision; }
  void SetRevision(int64_t Value) { FRevision = Value; }
  std::u16string Hash() const;
  void Lock() { FLock.lock(); }
  void UnLock() { FLock.unlock(); }

  int Count() const { return int(FItems.size()); }
  ThxRSClientRowItem* Items(int Index) const { return FItems[size_t(Index)].get(); }
  // The list becomes the row's parent.
  ThxRSClientRowItem* Add(std::unique_ptr<ThxRSClientRowItem> Item);
  ThxRSClientRowItem* Add(int64_t RowID, int64_t Revision);
  void Clear() { FItems.clear(); }

  int IndexOf(int64_t RowID) const;
  ThxRSClientRowItem* GetRowItem(int64_t RowID) const;
  // The item row; with a SlideRowID other than 0, that slide of its list
  // (null when the item has no such slide).
  ThxRSClientRowItem* GetRowItem(int64_t PresRowID, int64_t SlideRowID) const;

  void Assign(const ThxRSClientRowItems& Src);
  std::string CalcHash() const;
  // Hash (and each slide list's) takes the current structure's hash, as a
  // published table holds it.
  void RefreshHash();
  // This is the newer list, Src the older: the rows both hold keep what Src
  // learnt of them, and the older revision stays only when the revision,
  // structure and every shared row are unchanged. An item whose slide list
  // is the older item's (the same revisions and slides, hashed) takes that
  // list's hash instead of hashing every slide again.
  bool Merge(const ThxRSClientRowItems& Src);

 private:
  friend class ThxRSClientRowItem;
  friend struct ThxRSHashTree;
  ThxRSClientRowItem* FParent = nullptr;
  ThxRSRecordType FRecType = rsrtSchedule;
  int64_t FRevision = 0;
  // 40 hex characters once merged or refreshed; empty before.
  std::array<char, 40> FHash{};
  bool FHasHash = false;
  std::mutex FLock;
  std::vector<std::unique_ptr<ThxRSClientRowItem>> FItems;
};

using IhxRSRowItemsWrapper = IhxInterfaceObjectWrapper<ThxRSClientRowItems>;
using IhxRSSlideInfoWrapper = IhxInterfaceObjectWrapper<ThxRSSlideInfo>;
using IhxRSSlideImageWrapper = IhxInterfaceObjectWrapper<ThxRSSlideImage>;

// Every remote client: a connected device, the server itself, a MIDI control.
class IhxRemoteClient {
 public:
  virtual ~IhxRemoteClient() = default;
  virtual bool GetActive() = 0;
  virtual void SetActive(bool Value) = 0;
  virtual bool GetLivePreview() = 0;
  virtual void SetLivePreview(bool Value) = 0;
  // Network clients: the digest of their uid; empty for the server.
  virtual std::u16string GetUID() = 0;
  // Status is the delegate's record: copy it, do not keep it.
  virtual void StatusChanged(const ThxRSStatus& Status) = 0;
  virtual void CurrentImageChanged() = 0;
  virtual void UpdateSlideImage(std::shared_ptr<IhxRSSlideImageWrapper> SlideImage,
                                const std::u16string& RequestedHash) = 0;
  virtual void UpdateSlideInfo(std::shared_ptr<IhxRSSlideInfoWrapper> SlideInfo) = 0;
};

using ThxRemoteClientList = std::vector<std::shared_ptr<IhxRemoteClient>>;

// The one remote delegate: carries every client's request to the main
// thread and the main window's changes back to the clients.
class IhxRemoteDelegate {
 public:
  virtual ~IhxRemoteDelegate() = default;
  virtual bool Active() = 0;
  virtual void SetActive(bool Value) = 0;
  virtual bool LivePreview() = 0;
  virtual void SetLivePreview(bool Value) = 0;
  virtual std::shared_ptr<IhxRSRowItemsWrapper> ScheduleRowIDs() = 0;
  virtual void SetScheduleRowIDs(std::shared_ptr<IhxRSRowItemsWrapper> Value) = 0;
  virtual std::shared_ptr<IhxRSRowItemsWrapper> LiveRowIDs() = 0;
  virtual void SetLiveRowIDs(std::shared_ptr<IhxRSRowItemsWrapper> Value) = 0;
  virtual bool LogoScreen() = 0;
  virtual void SetLogoScreen(bool Value) = 0;
  virtual bool BlackScreen() = 0;
  virtual void SetBlackScreen(bool Value) = 0;
  virtual bool ClearScreen() = 0;
  virtual void SetClearScreen(bool Value) = 0;
  virtual ThxRSRecordType RecType() = 0;
  virtual int64_t PresRowID() = 0;
  virtual int64_t SlideRowID() = 0;
  virtual std::shared_ptr<IhxRSImage> CurrentImage() = 0;
  virtual void SetCurrentImage(std::shared_ptr<IhxRSImage> Value) = 0;
  virtual void AddClient(std::shared_ptr<IhxRemoteClient> Client) = 0;
  virtual void RemClient(const std::shared_ptr<IhxRemoteClient>& Client) = 0;
  // The client list, locked until UnLockClientList; null once the delegate is gone.
  virtual ThxRemoteClientList* LockClientList() = 0;
  virtual void UnLockClientList() = 0;
  virtual void Enqueue(TOmniMessage Msg) = 0;
  virtual void EnqueueStatus(const ThxRSStatus& Status) = 0;
  virtual void EnqueueJSON(std::unique_ptr<ThxJSONObject> JSON) = 0;
  virtual void StatusChanged(const ThxRSStatus& Status) = 0;
  virtual void LogoChange(bool Value) = 0;
  virtual void BlackChange(bool Value) = 0;
  virtual void ClearChange(bool Value) = 0;
  virtual void PrevSchedule() = 0;
  virtual void NextSchedule() = 0;
  virtual void PrevBuild() = 0;
  virtual void NextBuild() = 0;
  virtual void GotoStartOfPres() = 0;
  virtual void GotoStartOfSlide() = 0;
  virtual void PlayPauseToggle() = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void GotoScheduleNo(int32_t Value) = 0;
  virtual void GotoSlideNo(int32_t Value) = 0;
  virtual void GetSlideInfo(const ThxRSSlideInfo& SlideInfo) = 0;
  virtual void GetSlideImage(const ThxRSSlideInfo& SlideInfo) = 0;
  virtual void SlideChanged(ThxRSRecordType RecType, int64_t PresRowID, int64_t SlideRowID) = 0;
  // Takes the table (null: no schedule open, or no live item).
  virtual void UpdateDataRowIDs(std::unique_ptr<ThxRSClientRowItems> NewRowIDs, bool Live) = 0;
  virtual void UpdateSlideImage(ThxRSRecordType RecType, int64_t PresRowID, int64_t SlideRowID, int Width,
                                int Height, const ThxBitmap& Bitmap) = 0;
  virtual void UpdateSlideInfo(const ThxRSSlideInfo& SlideInfo) = 0;
  virtual void SlideInfoError(const ThxRSSlideInfo& SlideInfo) = 0;
  virtual void TakeCurrentImageStream(std::unique_ptr<ThxMemoryStream> Stream) = 0;
};

}  // namespace zv
