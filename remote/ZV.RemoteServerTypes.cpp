#include "ZV.RemoteServerTypes.h"

// The low-level SHA-1 calls skip the provider look-up (and its locks) that
// every one-shot digest call makes; the chains call it a hundred thousand
// times per schedule table.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "HX.Bitmap.h"
#include "HX.Digest.h"
#include "HX.GUID.h"
#include "HX.Streams.h"
#include "HX.Strings.h"
#include "ZV.ParallelFor.h"

namespace zv {

namespace {

using THex = std::array<char, 40>;

// The digest chains of a schedule of thousands of slides are rebuilt on
// every refresh, so each step hashes from and into stack buffers.
THex Sha1(const void* Data, size_t Size) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA_CTX context;
  SHA1_Init(&context);
  SHA1_Update(&context, Data, Size);
  SHA1_Final(digest, &context);
  static constexpr char kHex[] = "0123456789abcdef";
  THex out;
  for (int i = 0; i < SHA_DIGEST_LENGTH; ++i) {
    out[size_t(2 * i)] = kHex[digest[i] >> 4];
    out[size_t(2 * i + 1)] = kHex[digest[i] & 15];
  }
  return out;
}

std::string Text(const THex& Hex) { return std::string(Hex.data(), Hex.size()); }

// SHA-1 of (Prefix followed by the decimal Value).
THex ChainNumber(const THex& Prefix, int64_t Value) {
  char buffer[64];
  std::copy(Prefix.begin(), Prefix.end(), buffer);
  const auto end = std::to_chars(buffer + Prefix.size(), buffer + sizeof(buffer), Value).ptr;
  return Sha1(buffer, size_t(end - buffer));
}

THex ChainText(const THex& Prefix, const THex& Next) {
  char buffer[80];
  std::copy(Prefix.begin(), Prefix.end(), buffer);
  std::copy(Next.begin(), Next.end(), buffer + Prefix.size());
  return Sha1(buffer, sizeof(buffer));
}

const THex& RecTypeHash(ThxRSRecordType RecType) {
  static const THex kHashes[2] = {Sha1("0", 1), Sha1("1", 1)};
  return kHashes[RecType == rsrtLive ? 1 : 0];
}

// The hash of an empty list: every slide carries one, nearly always of revision 0.
THex EmptyListHash(ThxRSRecordType RecType, int64_t Revision) {
  static const THex kRevisionZero[2] = {ChainNumber(RecTypeHash(rsrtSchedule), 0),
                                        ChainNumber(RecTypeHash(rsrtLive), 0)};
  return Revision == 0 ? kRevisionZero[RecType == rsrtLive ? 1 : 0] : ChainNumber(RecTypeHash(RecType), Revision);
}

}  // namespace

// The hashes of a list and of every row below it, taken once per merge, so
// that a merge of thousands of slides hashes each of them once and
// recomputes only the chains whose revisions or rows changed. An item whose
// slide list is the older table's item's list unchanged takes the older
// list's stored hash and merges slide by slide (Reused), hashing nothing.
struct ThxRSHashTree {
  struct TRow;
  struct TList {
    THex Hash;
    int64_t Revision = 0;
    std::vector<TRow> Rows;  // a slide's empty list allocates nothing; empty when Reused
    bool Reused = false;
  };
  struct TRow {
    THex Hash;
    TList Slides;
  };

  static THex RowHash(const ThxRSClientRowItem& Row, const THex& SlideListHash) {
    THex h = ChainNumber(RecTypeHash(Row.RecType()), Row.FRowID);
    h = ChainNumber(h, Row.DataRevision());
    return ChainText(h, SlideListHash);
  }

  static THex ListHash(const ThxRSClientRowItems& List, const TList& Tree) {
    THex h = EmptyListHash(List.RecType(), List.FRevision);
    for (const TRow& row : Tree.Rows) h = ChainText(h, row.Hash);
    return h;
  }

  // The rows of the older list by id, the first row of an id first.
  using TOlderIndex = std::vector<std::pair<int64_t, size_t>>;
  static TOlderIndex IndexOf(const ThxRSClientRowItems& Older) {
    TOlderIndex older(Older.FItems.size());
    for (size_t i = 0; i < Older.FItems.size(); ++i) older[i] = {Older.FItems[i]->FRowID, i};
    std::sort(older.begin(), older.end());
    return older;
  }
  static const ThxRSClientRowItem* Find(const ThxRSClientRowItems& Older, const TOlderIndex& Index, int64_t RowID) {
    auto it = std::lower_bound(Index.begin(), Index.end(), RowID,
                               [](const auto& entry, int64_t id) { return entry.first < id; });
    return it == Index.end() || it->first != RowID ? nullptr : Older.FItems[it->second].get();
  }

  // Whether the slide list hashes as the older one's stored hash says and
  // merges slide for slide: the same revision, the same slides in the same
  // order (ids, revisions, no slides of their own), every id once, and
  // every list of the older one hashed.
  static bool SameSlides(const ThxRSClientRowItems& List, const ThxRSClientRowItems& Older) {
    if (!Older.FHasHash || List.FRevision != Older.FRevision || List.FItems.size() != Older.FItems.size())
      return false;
    std::vector<int64_t> ids(List.FItems.size());
    for (size_t i = 0; i < List.FItems.size(); ++i) {
      const ThxRSClientRowItem& mine = *List.FItems[i];
      const ThxRSClientRowItem& theirs = *Older.FItems[i];
      const ThxRSClientRowItems& myList = *mine.FSlideList;
      const ThxRSClientRowItems& theirList = *theirs.FSlideList;
      // The own record is read without the row's lock: only the merging
      // thread changes it.
      if (mine.FRowID != theirs.FRowID || !myList.FItems.empty() || !theirList.FItems.empty() ||
          myList.FRevision != theirList.FRevision || !theirList.FHasHash ||
          mine.FRowItemData->Revision() != theirs.DataRevision())
        return false;
      ids[i] = mine.FRowID;
    }
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
  }

  // The tree of List; with Older (the older table), an item's slide list
  // that is its older item's unchanged is not hashed again.
  static TList OfList(const ThxRSClientRowItems& List, const ThxRSClientRowItems* Older = nullptr) {
    TList tree;
    tree.Revision = List.FRevision;
    tree.Rows.resize(List.FItems.size());
    const bool reuse = Older && !Older->FItems.empty() && Older->RecType() == List.RecType();
    const TOlderIndex older = reuse ? IndexOf(*Older) : TOlderIndex();
    auto hashRow = [&](size_t i) {
      const ThxRSClientRowItem& row = *List.FItems[i];
      const ThxRSClientRowItem* before = reuse ? Find(*Older, older, row.FRowID) : nullptr;
      TList& slides = tree.Rows[i].Slides;
      if (before && SameSlides(*row.FSlideList, *before->FSlideList)) {
        slides.Hash = before->FSlideList->FHash;
        slides.Revision = row.FSlideList->FRevision;
        slides.Reused = true;
      } else {
        slides = OfList(*row.FSlideList);
      }
      tree.Rows[i].Hash = RowHash(row, slides.Hash);
    };
    // A schedule's items hash independently; a table of hundreds of items
    // with their slides is spread over a few pool threads (steps of a few
    // items each, so a late thread holds the table up little).
    constexpr size_t kItemsPerStep = 16;
    if (!List.FParent && List.FItems.size() >= 2 * kItemsPerStep) {
      const size_t steps = (List.FItems.size() + kItemsPerStep - 1) / kItemsPerStep;
      ParallelFor(steps, [&](size_t step) {
        const size_t end = std::min(List.FItems.size(), (step + 1) * kItemsPerStep);
        for (size_t i = step * kItemsPerStep; i < end; ++i) hashRow(i);
      });
    } else {
      for (size_t i = 0; i < List.FItems.size(); ++i) hashRow(i);
    }
    tree.Hash = ListHash(List, tree);
    return tree;
  }

  // Stores the tree's hashes in the list and its slide lists, as published.
  static void SetHash(ThxRSClientRowItems& List, const THex& Hash) {
    List.FHash = Hash;
    List.FHasHash = true;
  }

  static void Store(ThxRSClientRowItems& List, const TList& Tree) {
    SetHash(List, Tree.Hash);
    for (size_t i = 0; i < List.FItems.size(); ++i) Store(*List.FItems[i]->FSlideList, Tree.Rows[i].Slides);
  }

  // The own record takes Src's learnt data; of the same revision, Src's
  // record itself (a published record never changes). True when the
  // revisions differ.
  static bool MergeData(ThxRSClientRowItem& Row, const ThxRSClientRowItem& Src) {
    std::shared_ptr<IhxRSClientRowItemData> theirs = Src.RowItemData();
    // Read without the row's lock: only the merging thread changes it.
    const int64_t revision = Row.FRowItemData->Revision();
    if (theirs->Revision() == revision) {
      Row.SetRowItemData(std::move(theirs));
      return false;
    }
    auto merged = std::make_shared<ThxRSClientRowItemData>(revision);
    const bool changed = merged->Merge(*theirs);
    Row.SetRowItemData(std::move(merged));
    return changed;
  }

  static bool MergeRow(ThxRSClientRowItem& Row, const ThxRSClientRowItem& Src, TRow& Tree) {
    const bool dataChanged = MergeData(Row, Src);
    const THex before = Tree.Slides.Hash;
    const bool slidesChanged = Tree.Slides.Reused ? MergeSameSlides(*Row.FSlideList, *Src.FSlideList)
                                                  : MergeList(*Row.FSlideList, *Src.FSlideList, Tree.Slides);
    if (Tree.Slides.Hash != before) Tree.Hash = RowHash(Row, Tree.Slides.Hash);
    return dataChanged || slidesChanged;
  }

  // A slide list SameSlides found unchanged: slide by slide it keeps the
  // older data, lists, revisions and hashes; nothing changed.
  static bool MergeSameSlides(ThxRSClientRowItems& List, const ThxRSClientRowItems& Src) {
    for (size_t i = 0; i < List.FItems.size(); ++i) {
      ThxRSClientRowItem& slide = *List.FItems[i];
      const ThxRSClientRowItem& theirs = *Src.FItems[i];
      MergeData(slide, theirs);
      ThxRSClientRowItems& own = *slide.FSlideList;
      own.FRevision = theirs.FSlideList->FRevision;
      SetHash(own, theirs.FSlideList->FHash);
    }
    List.FRevision = Src.FRevision;
    SetHash(List, Src.FHash);
    return false;
  }

  static bool MergeList(ThxRSClientRowItems& List, const ThxRSClientRowItems& Src, TList& Tree) {
    bool changed = !Src.FHasHash || Tree.Hash != Src.FHash;
    bool rowHashChanged = false;
    if (!List.FItems.empty() && !Src.FItems.empty()) {
      // Rows are found by id in the older list once, not by a scan per row.
      // Equal ids keep their order, so the first row of an id is found.
      const TOlderIndex older = IndexOf(Src);
      for (size_t i = 0; i < List.FItems.size(); ++i) {
        ThxRSClientRowItem& row = *List.FItems[i];
        const ThxRSClientRowItem* before = Find(Src, older, row.FRowID);
        if (!before) {
          // A row the older list lacks still leaves its slide list's hash,
          // so the next identical table does not look changed because of it.
          Store(*row.FSlideList, Tree.Rows[i].Slides);
          continue;
        }
        const THex hashBefore = Tree.Rows[i].Hash;
        changed = MergeRow(row, *before, Tree.Rows[i]) || changed;
        rowHashChanged = rowHashChanged || Tree.Rows[i].Hash != hashBefore;
      }
    } else {
      for (size_t i = 0; i < List.FItems.size(); ++i) Store(*List.FItems[i]->FSlideList, Tree.Rows[i].Slides);
    }
    List.FRevision = changed ? int64_t(GetGlobalGUID().GetSeq64Int()) : Src.FRevision;
    if (rowHashChanged || List.FRevision != Tree.Revision) {
      Tree.Revision = List.FRevision;
      Tree.Hash = ListHash(List, Tree);
    }
    SetHash(List, Tree.Hash);
    return changed;
  }
};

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
  ThxRSHashTree::TRow tree;
  tree.Slides = ThxRSHashTree::OfList(*FSlideList);
  tree.Hash = ThxRSHashTree::RowHash(*this, tree.Slides.Hash);
  return ThxRSHashTree::MergeRow(*this, Src, tree);
}

std::string ThxRSClientRowItem::CalcHash() const {
  return Text(ThxRSHashTree::RowHash(*this, ThxRSHashTree::OfList(*FSlideList).Hash));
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
  FHasHash = Src.FHasHash;
  if (!FParent) FRecType = Src.RecType();
  for (const auto& row : Src.FItems) Add(row->Clone());
}

std::u16string ThxRSClientRowItems::Hash() const {
  return FHasHash ? std::u16string(FHash.begin(), FHash.end()) : std::u16string();
}

std::string ThxRSClientRowItems::CalcHash() const { return Text(ThxRSHashTree::OfList(*this).Hash); }

void ThxRSClientRowItems::RefreshHash() { ThxRSHashTree::Store(*this, ThxRSHashTree::OfList(*this)); }

bool ThxRSClientRowItems::Merge(const ThxRSClientRowItems& Src) {
  ThxRSHashTree::TList tree = ThxRSHashTree::OfList(*this, &Src);
  return ThxRSHashTree::MergeList(*this, Src, tree);
}

}  // namespace zv
