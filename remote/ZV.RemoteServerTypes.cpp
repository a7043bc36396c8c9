#include "ZV.RemoteServerTypes.h"

#include <openssl/sha.h>

#include <charconv>

#include "HX.Bitmap.h"
#include "HX.Digest.h"
#include "HX.GUID.h"
#include "HX.Streams.h"
#include "HX.Strings.h"

namespace zv {

namespace {

// The digest chains of a schedule of thousands of slides are rebuilt on
// every refresh, so each step hashes into a stack buffer.
std::string Sha1HexOf(const void* Data, size_t Size) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(static_cast<const unsigned char*>(Data), Size, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(2 * SHA_DIGEST_LENGTH, '0');
  for (int i = 0; i < SHA_DIGEST_LENGTH; ++i) {
    out[size_t(2 * i)] = kHex[digest[i] >> 4];
    out[size_t(2 * i + 1)] = kHex[digest[i] & 15];
  }
  return out;
}

// SHA-1 of (Prefix followed by the decimal Value).
std::string ChainNumber(const std::string& Prefix, int64_t Value) {
  char buffer[64];
  const size_t n = Prefix.size();
  Prefix.copy(buffer, n);
  const auto end = std::to_chars(buffer + n, buffer + sizeof(buffer), Value).ptr;
  return Sha1HexOf(buffer, size_t(end - buffer));
}

std::string ChainText(const std::string& Prefix, const std::string& Text) {
  char buffer[96];
  Prefix.copy(buffer, Prefix.size());
  Text.copy(buffer + Prefix.size(), Text.size());
  return Sha1HexOf(buffer, Prefix.size() + Text.size());
}

const std::string& RecTypeHash(ThxRSRecordType RecType) {
  static const std::string kHashes[2] = {RSSha1Hex("0"), RSSha1Hex("1")};
  return kHashes[RecType == rsrtLive ? 1 : 0];
}

}  // namespace

std::string RSSha1Hex(std::string_view Text) { return Sha1HexOf(Text.data(), Text.size()); }

// ---------------------------------------------------------------------------
// Status

void ThxRSStatus::Merge(const ThxRSStatus& Src) {
  ScheduleRevision = Src.ScheduleRevision;
  LiveRevision = Src.LiveRevision;
  ImageHash = Src.ImageHash;
}

ThxRSStatusChanges ThxRSStatus::Changes(const ThxRSStatus& Src) const {
  ThxRSStatusChanges changes;
  if (LogoScreen != Src.LogoScreen || BlackScreen != Src.BlackScreen || ClearScreen != Src.ClearScreen)
    changes.Include(rscLBC);
  // Without both row ids the record is known only by its numbers.
  const bool sameRecord = PresRowID == 0 || SlideRowID == 0
                              ? PresNo == Src.PresNo && SlideNo == Src.SlideNo
                              : RecType == Src.RecType && PresRowID == Src.PresRowID && SlideRowID == Src.SlideRowID;
  if (!sameRecord) changes.Include(rscRecord);
  if (Permissions != Src.Permissions) changes.Include(rscPermissions);
  if (ScheduleRevision != Src.ScheduleRevision) changes.Include(rscScheduleRev);
  if (LiveRevision != Src.LiveRevision) changes.Include(rscLiveRev);
  if (ImageHash != Src.ImageHash) changes.Include(rscImageHash);
  return changes;
}

// ---------------------------------------------------------------------------
// Slide images

ThxRSSlideImage::ThxRSSlideImage() = default;

ThxRSSlideImage::ThxRSSlideImage(ThxRSRecordType ARecType, int64_t APresRowID, int64_t ASlideRowID,
                                 const ThxBitmap* AImage, const std::u16string& AImageHash) {
  RecType = ARecType;
  PresRowID = APresRowID;
  SlideRowID = ASlideRowID;
  if (AImage) {
    FImage = std::make_unique<ThxBitmap>();
    FImage->Assign(*AImage);
  }
  CalcImageHash(AImageHash);
}

ThxRSSlideImage::~ThxRSSlideImage() = default;

void ThxRSSlideImage::SetStream(std::unique_ptr<ThxMemoryStream> AStream) { FStream = std::move(AStream); }

void ThxRSSlideImage::CalcImageHash(const std::u16string& GivenHash) {
  if (!FStream && FImage && !FImage->IsEmpty()) {
    FStream = std::make_unique<ThxMemoryStream>();
    FImage->SaveToStream(*FStream, ".jpg");
  }
  if (!FStream) {
    Size = 0;
    ImageHash = GivenHash;
    return;
  }
  Size = int32_t(FStream->Size());
  ImageHash = !GivenHash.empty() ? GivenHash : HashBytes(hkSHA1, FStream->Memory(), size_t(FStream->Size()));
}

ThxRSImage::ThxRSImage() : FStream(std::make_unique<ThxMemoryStream>()) {}
ThxRSImage::ThxRSImage(std::unique_ptr<ThxMemoryStream> AStream)
    : FStream(AStream ? std::move(AStream) : std::make_unique<ThxMemoryStream>()) {}
ThxRSImage::~ThxRSImage() = default;

std::u16string ThxRSImage::Hash() {
  std::call_once(FHashOnce, [this] {
    FHash = HashBytes(hkSHA1, FStream->Memory(), size_t(FStream->Size()));
    FHashGood = true;
  });
  return FHash;
}

// ---------------------------------------------------------------------------
// Row data

std::shared_ptr<IhxRSClientRowItemData> ThxRSClientRowItemData::Clone() const {
  auto copy = std::make_shared<ThxRSClientRowItemData>(FRevision);
  copy->Assign(*this);
  return copy;
}

void ThxRSClientRowItemData::Assign(const IhxRSClientRowItemData& Src) {
  FRevision = Src.Revision();
  Merge(Src);
}

bool ThxRSClientRowItemData::Merge(const IhxRSClientRowItemData& Src) {
  FTitle = Src.Title();
  FContent = Src.Content();
  FLabelBKColor = Src.LabelBKColor();
  FLabelTXColor = Src.LabelTXColor();
  FLastRev = Src.LastRev();
  FLastImageRev = Src.LastImageRev();
  FImageHash = Src.ImageHash();
  return Src.Revision() != FRevision;
}

void ThxRSClientRowItemData::SetTexts(std::u16string ATitle, std::u16string AContent, int64_t ALastRev) {
  FTitle = std::move(ATitle);
  FContent = std::move(AContent);
  FLastRev = ALastRev;
}

void ThxRSClientRowItemData::SetLabelColors(int64_t BKColor, int64_t TXColor) {
  FLabelBKColor = BKColor;
  FLabelTXColor = TXColor;
}

void ThxRSClientRowItemData::SetImageHash(std::u16string Hash, int64_t ALastImageRev) {
  FImageHash = std::move(Hash);
  FLastImageRev = ALastImageRev;
}

// ---------------------------------------------------------------------------
// Rows

ThxRSClientRowItem::ThxRSClientRowItem(int64_t RowID, int64_t Revision)
    : FRowID(RowID),
      // Revision 0 until the builder gives the list its own: a slide's empty
      // list must hash the same in every build of the table.
      FSlideList(std::make_unique<ThxRSClientRowItems>()),
      FRowItemData(std::make_shared<ThxRSClientRowItemData>(Revision)) {
  FSlideList->FParent = this;
}

ThxRSClientRowItem::~ThxRSClientRowItem() = default;

ThxRSRecordType ThxRSClientRowItem::RecType() const { return FParent ? FParent->RecType() : rsrtSchedule; }

int64_t ThxRSClientRowItem::PresRowID() const {
  ThxRSClientRowItem* owner = FParent ? FParent->Parent() : nullptr;
  return owner ? owner->RowID() : FRowID;
}

int64_t ThxRSClientRowItem::SlideRowID() const { return FParent && FParent->Parent() ? FRowID : 0; }

std::unique_ptr<ThxRSClientRowItem> ThxRSClientRowItem::Clone() const {
  auto copy = std::make_unique<ThxRSClientRowItem>(FRowID, 0);
  copy->Assign(*this);
  return copy;
}

void ThxRSClientRowItem::Assign(const ThxRSClientRowItem& Src) {
  SetRowItemData(Src.RowItemData()->Clone());
  FRowID = Src.FRowID;
  FSlideList->Assign(*Src.FSlideList);
}

bool ThxRSClientRowItem::Merge(const ThxRSClientRowItem& Src) {
  const std::shared_ptr<IhxRSClientRowItemData> own = RowItemData();
  auto merged = std::make_shared<ThxRSClientRowItemData>(own->Revision());
  const bool dataChanged = merged->Merge(*Src.RowItemData());
  SetRowItemData(std::move(merged));
  const bool slidesChanged = FSlideList->Merge(*Src.FSlideList);
  return dataChanged || slidesChanged;
}

std::string ThxRSClientRowItem::CalcHash() const {
  std::string h = ChainNumber(RecTypeHash(RecType()), FRowID);
  h = ChainNumber(h, RowItemData()->Revision());
  return ChainText(h, FSlideList->CalcHash());
}

// ---------------------------------------------------------------------------
// Row lists

ThxRSClientRowItems::ThxRSClientRowItems() = default;

ThxRSClientRowItems::ThxRSClientRowItems(ThxRSRecordType RecType)
    : FRecType(RecType), FRevision(int64_t(GetGlobalGUID().GetSeq64Int())) {}

ThxRSClientRowItems::~ThxRSClientRowItems() = default;

ThxRSRecordType ThxRSClientRowItems::RecType() const { return FParent ? FParent->RecType() : FRecType; }

ThxRSClientRowItem* ThxRSClientRowItems::Add(std::unique_ptr<ThxRSClientRowItem> Item) {
  Item->FParent = this;
  FItems.push_back(std::move(Item));
  return FItems.back().get();
}

ThxRSClientRowItem* ThxRSClientRowItems::Add(int64_t RowID, int64_t Revision) {
  return Add(std::make_unique<ThxRSClientRowItem>(RowID, Revision));
}

int ThxRSClientRowItems::IndexOf(int64_t RowID) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->RowID() == RowID) return int(i);
  return -1;
}

ThxRSClientRowItem* ThxRSClientRowItems::GetRowItem(int64_t RowID) const {
  const int index = IndexOf(RowID);
  return index < 0 ? nullptr : Items(index);
}

ThxRSClientRowItem* ThxRSClientRowItems::GetRowItem(int64_t PresRowID, int64_t SlideRowID) const {
  ThxRSClientRowItem* item = GetRowItem(PresRowID);
  if (!item || SlideRowID == 0) return item;
  return item->SlideList().GetRowItem(SlideRowID);
}

void ThxRSClientRowItems::Assign(const ThxRSClientRowItems& Src) {
  Clear();
  FRevision = Src.FRevision;
  FHash = Src.FHash;
  if (!FParent) FRecType = Src.RecType();
  for (const auto& row : Src.FItems) Add(row->Clone());
}

std::string ThxRSClientRowItems::CalcHash() const {
  std::string h = ChainNumber(RecTypeHash(RecType()), FRevision);
  for (const auto& row : FItems) h = ChainText(h, row->CalcHash());
  return h;
}

void ThxRSClientRowItems::RefreshHash() {
  for (const auto& row : FItems) row->FSlideList->RefreshHash();
  FHash = Utf8ToUtf16(CalcHash());
}

bool ThxRSClientRowItems::Merge(const ThxRSClientRowItems& Src) {
  const std::u16string hash = Utf8ToUtf16(CalcHash());
  bool changed = hash != Src.FHash;
  FHash = changed ? hash : Src.FHash;
  // Rows are found by id in the older list once, not by a scan per row.
  std::vector<std::pair<int64_t, const ThxRSClientRowItem*>> older;
  older.reserve(Src.FItems.size());
  for (const auto& row : Src.FItems) older.emplace_back(row->RowID(), row.get());
  std::stable_sort(older.begin(), older.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& row : FItems) {
    auto it = std::lower_bound(older.begin(), older.end(), row->RowID(),
                               [](const auto& entry, int64_t id) { return entry.first < id; });
    if (it != older.end() && it->first == row->RowID()) changed = row->Merge(*it->second) || changed;
    // A row the older list lacks still leaves its slide list's hash, so the
    // next identical table does not look changed because of it.
    else row->FSlideList->RefreshHash();
  }
  FRevision = changed ? int64_t(GetGlobalGUID().GetSeq64Int()) : Src.FRevision;
  FHash = Utf8ToUtf16(CalcHash());
  return changed;
}

}  // namespace zv
