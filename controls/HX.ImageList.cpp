/*
 * Holds named collections of pictures, each an SVG, a bitmap or a shape, and tells registered
 * links when a collection under their name changes. An edit climbs from image to item to item
 * list, which either holds it during an update or passes it to the global list, and that calls the
 * links. Collections enter the global list when constructed and leave it when destroyed, so
 * InitializeImageCollectionList has to run before they are made for lookups by name to find them.
 * At the end, folders of picture files are loaded as collections and offered to the theme code
 * through a lookup callback.
 */
#include "HX.ImageList.h"

#include <algorithm>
#include <filesystem>

#include "HX.SVGImage.h"
#include "HX.Shape.BitmapFactory.h"
#include "HX.Shape.Intf.h"
#include "HX.Shape.Factories.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.VCL.h"

namespace zv {

namespace {

// Null before InitializeImageCollectionList and after FinalizeImageCollectionList, which is why
// the code here tests the pointer before each use.
std::unique_ptr<ThxImageCollectionList> g_collectionList;

}  // namespace

bool SameImageName(const std::u16string& A, const std::u16string& B) {
  // Names are nearly always ASCII: compare those without folding, since a
  // name is matched on every draw of every picture that refers to it.
  if (A.size() == B.size()) {
    bool ascii = true;
    for (size_t i = 0; i < A.size() && ascii; ++i) {
      char16_t a = A[i], b = B[i];
      if (a >= 0x80 || b >= 0x80) {
        ascii = false;
        break;
      }
      if (a >= 'A' && a <= 'Z') a = char16_t(a + 32);
      if (b >= 'A' && b <= 'Z') b = char16_t(b + 32);
      if (a != b) return false;
    }
    // Equal after lowering A to Z, as with "Save" and "SAVE". Names with other characters, or of
    // different lengths, are left to FoldCase.
    if (ascii) return true;
  }
  return FoldCase(A) == FoldCase(B);
}

ThxImageCollectionList* ImageCollectionList() { return g_collectionList.get(); }

void InitializeImageCollectionList() {
  // A repeated call keeps the existing list with its collections and links.
  if (!g_collectionList) g_collectionList = std::make_unique<ThxImageCollectionList>();
}

void FinalizeImageCollectionList() { g_collectionList.reset(); }

// ---------------------------------------------------------------------------
// Change links and the global list

ThxImageCollectionChangeLink::~ThxImageCollectionChangeLink() {
  // A link may outlive the global list, and then there is nothing to leave.
  if (ThxImageCollectionList* list = ImageCollectionList()) list->UnRegisterChanges(this);
}

void ThxImageCollectionChangeLink::Change() {
  if (OnChange) OnChange(Sender);
}

ThxImageCollectionList::~ThxImageCollectionList() = default;

void ThxImageCollectionList::RegisterChanges(const std::u16string& aName, ThxImageCollectionChangeLink* Link) {
  if (!Link) return;
  // A link has at most one registration, so registering again moves it to the new name. OnChange
  // must be set beforehand: a link without a handler is taken out and not put back.
  UnRegisterChanges(Link);
  if (Link->OnChange) FClients.push_back({aName, Link});
}

void ThxImageCollectionList::UnRegisterChanges(ThxImageCollectionChangeLink* Link) {
  auto it = std::find_if(FClients.begin(), FClients.end(), [&](const TClient& c) { return c.Link == Link; });
  if (it != FClients.end()) FClients.erase(it);
}

void ThxImageCollectionList::Changed(ThxImageCollection* Sender, const std::u16string& aName) {
  // A handler may free or register links: walk a snapshot and tell only
  // links that are still registered under the name when their turn comes.
  const std::vector<TClient> snapshot = FClients;
  for (const TClient& client : snapshot) {
    if (!SameImageName(client.Name, aName)) continue;
    // The link in the snapshot may already be freed, so only its address is compared until it is
    // found among the live registrations.
    const bool stillThere = std::any_of(FClients.begin(), FClients.end(), [&](const TClient& c) {
      return c.Link == client.Link && SameImageName(c.Name, aName);
    });
    if (!stillThere) continue;
    client.Link->Sender = Sender;
    client.Link->Change();
  }
}

ThxImageCollection* ThxImageCollectionList::FindImageCollection(const std::u16string& CollectionName) const {
  // An exact, case-sensitive match, unlike the comparison of link names in Changed.
  for (ThxImageCollection* c : FList)
    if (c->Name() == CollectionName) return c;
  return nullptr;
}

void ThxImageCollectionList::GetImageCollectionNames(std::vector<std::u16string>& aList) const {
  aList.clear();
  for (ThxImageCollection* c : FList) aList.push_back(c->Name());
}

// Only checks and stores nothing: true when the name is free or already belongs to this
// collection. The collection sets its own name afterwards.
bool ThxImageCollectionList::SetImageCollectionName(ThxImageCollection* Collection,
                                                    const std::u16string& NewName) const {
  ThxImageCollection* other = FindImageCollection(NewName);
  return other == nullptr || other == Collection;
}

void ThxImageCollectionList::Add(ThxImageCollection* Collection) {
  if (std::find(FList.begin(), FList.end(), Collection) != FList.end()) return;
  FList.push_back(Collection);
  // Links can be registered before their collection exists; this is where they receive it as
  // Sender.
  Changed(Collection, Collection->Name());
}

void ThxImageCollectionList::Remove(ThxImageCollection* Collection) {
  auto it = std::find(FList.begin(), FList.end(), Collection);
  if (it == FList.end()) return;
  // Taken out before the report, so a handler that looks up the name no longer finds the dying
  // collection; its Sender is null.
  FList.erase(it);
  Changed(nullptr, Collection->Name());
}

// ---------------------------------------------------------------------------
// Images

ThxImageCollectionImage::ThxImageCollectionImage(ThxImageCollectionItem* AItem) : FItem(AItem) {}

ThxImageCollectionImage::~ThxImageCollectionImage() { Clear(); }

void ThxImageCollectionImage::Assign(const ThxPersistent& Source) {
  auto* src = dynamic_cast<const ThxImageCollectionImage*>(&Source);
  if (!src) {
    ThxPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  // Each of the three setters notifies, so one Assign calls OnChanged three times.
  SetSVGImage(src->FSVGImage.get());
  SetBitmap(src->FBitmap.get());
  SetShape(src->FShape);
}

void ThxImageCollectionImage::SetBitmap(const ThxBitmap* V) {
  FBitmap.reset();
  if (V) {
    FBitmap = std::make_unique<ThxBitmap>();
    FBitmap->Assign(*V);
  }
  NotifyChanged();
}

void ThxImageCollectionImage::SetSVGImage(const ThxSVGImage* V) {
  FSVGImage.reset();
  if (V) {
    FSVGImage = std::make_unique<ThxSVGImage>();
    FSVGImage->Assign(*V);
  }
  NotifyChanged();
}

void ThxImageCollectionImage::SetShape(const IhxShapePtr& V) {
  // Taken before releasing: V may be our own shape.
  IhxShapePtr copy;
  if (V) {
    // The trip through XML gives the image a shape of its own, so later edits of V do not reach
    // it. A null result leaves the image without a shape.
    copy = ShapeFromXML(ShapeToXML(V));
    // Our shape XML carries no size; the copy keeps the source's.
    if (copy) {
      copy->SetWidth(V->GetWidth());
      copy->SetHeight(V->GetHeight());
    }
  }
  FShape = std::move(copy);
  NotifyChanged();
}

// Sends no notification, which lets the destructor use it while the owning item is going away.
void ThxImageCollectionImage::Clear() {
  FBitmap.reset();
  FSVGImage.reset();
  FShape.reset();
}

void ThxImageCollectionImage::NotifyChanged() {
  // The item route leads to the links of the whole collection; OnChanged below serves a listener
  // on this one image.
  if (FItem) FItem->Changed(false);
  if (OnChanged) OnChanged(this);
}

// An empty bitmap counts as absent, as do an empty SVG and an empty shape in the next two getters,
// so callers fall through to the next kind. The image keeps ownership of the returned pointer.
ThxBitmap* ThxImageCollectionImage::GetBitmap() const {
  return FBitmap && !FBitmap->IsEmpty() ? FBitmap.get() : nullptr;
}

ThxSVGImage* ThxImageCollectionImage::GetSVG() const {
  return FSVGImage && !FSVGImage->Empty() ? FSVGImage.get() : nullptr;
}

IhxShapePtr ThxImageCollectionImage::GetShape() const {
  return FShape && !FShape->IsEmpty() ? FShape : nullptr;
}

bool ThxImageCollectionImage::GetValid() const { return GetSVG() || GetBitmap() || GetShape(); }

// Takes the first kind present in the order SVG, bitmap, shape, the same order as RenderToBitmap,
// so the ratio belongs to the picture that is drawn. A 32 x 16 bitmap gives 2.0; an image without
// content gives 1.0.
double ThxImageCollectionImage::GetAspectRatio() const {
  if (ThxSVGImage* svg = GetSVG()) return svg->AspectRatio();
  // Without the cast a 16 x 32 bitmap would give 0 by integer division instead of 0.5.
  if (ThxBitmap* bitmap = GetBitmap()) return double(bitmap->Width()) / bitmap->Height();
  if (IhxShapePtr shape = GetShape()) {
    const float w = shape->GetWidth();
    const float h = shape->GetHeight();
    if (w == 0 || h == 0) return 1.0;
    return float(w / h);
  }
  return 1.0;
}

// Without content the target is left as it was, including its size, so check GetValid first if
// that matters.
void ThxImageCollectionImage::RenderToBitmap(ThxBitmap& Bitmap, int Width, int Height) const {
  if (ThxSVGImage* svg = GetSVG()) {
    svg->RenderToBitmap(Bitmap, Width, Height, true);
  } else if (ThxBitmap* bitmap = GetBitmap()) {
    Bitmap.Assign(*bitmap);
    Bitmap.Resize(Width, Height);
  } else if (IhxShapePtr shape = GetShape()) {
    Bitmap.SetSize(Width, Height);
    Bitmap.ClearColor(0);
    ThxShapeBitmapFactory::RenderShapeFit(shape, Bitmap, true);
  }
}

namespace {

std::vector<uint8_t> StreamBytes(TMemoryStream& Stream) {
  return std::vector<uint8_t>(Stream.Memory(), Stream.Memory() + Stream.Size());
}

}  // namespace

// The kinds are independent: an image holding several writes one entry for each. The entry names
// have to match those tested in ReadProperty.
void ThxImageCollectionImage::DefineProperties(
    std::vector<std::pair<std::string, std::vector<uint8_t>>>& Properties) const {
  if (ThxSVGImage* svg = GetSVG()) {
    TMemoryStream stream;
    svg->SaveToStream(stream);
    Properties.emplace_back("SVG", StreamBytes(stream));
  }
  if (ThxBitmap* bitmap = GetBitmap()) {
    TMemoryStream stream;
    bitmap->SaveToStream(stream);
    Properties.emplace_back("Bitmap", StreamBytes(stream));
  }
  if (IhxShapePtr shape = GetShape()) {
    const std::string xml = ShapeToXML(shape);
    Properties.emplace_back("Shape", std::vector<uint8_t>(xml.begin(), xml.end()));
  }
}

void ThxImageCollectionImage::ReadProperty(const std::string& Name, TStream& Stream) {
  if (Name == "SVG") {
    auto svg = std::make_unique<ThxSVGImage>();
    // Loaded into a new object first, so an exception here leaves the present SVG in place.
    svg->LoadFromStream(Stream);
    FSVGImage = std::move(svg);
  } else if (Name == "Bitmap") {
    auto bitmap = std::make_unique<ThxBitmap>();
    // A failed load keeps the earlier bitmap.
    if (bitmap->LoadFromStream(Stream)) FBitmap = std::move(bitmap);
  } else if (Name == "Shape") {
    // The XML has no length field: it is taken to run from the current position to the end, so a
    // stream of 120 bytes at position 20 yields 100.
    std::string xml(static_cast<size_t>(Stream.Size() - Stream.Position()), '\0');
    Stream.ReadBuffer(xml.data(), static_cast<int64_t>(xml.size()));
    FShape = ShapeFromXML(xml);
  } else {
    return;
  }
  NotifyChanged();
}

// ---------------------------------------------------------------------------
// Items

namespace {

std::u16string DefaultItemName(ThxImageCollectionItems* Collection) {
  // Counted before the new item joins, so the third item becomes "Image2". After deletions a name
  // can repeat.
  return Utf8ToUtf16("Image" + std::to_string(Collection ? Collection->Count() : 0));
}

}  // namespace

ThxImageCollectionItem::ThxImageCollectionItem(ThxImageCollectionItems* ACollection)
    : FCollection(ACollection),
      FName(DefaultItemName(ACollection)),
      FImage(std::make_unique<ThxImageCollectionImage>(this)) {}

// Delegating first makes FImage exist before it is filled. The notification that follows goes no
// further than the item, which is not in the list yet.
ThxImageCollectionItem::ThxImageCollectionItem(ThxImageCollectionItems* ACollection, const ThxSVGImage& SVG)
    : ThxImageCollectionItem(ACollection) {
  FImage->SetSVGImage(&SVG);
}

ThxImageCollectionItem::ThxImageCollectionItem(ThxImageCollectionItems* ACollection, const ThxBitmap& Bitmap)
    : ThxImageCollectionItem(ACollection) {
  FImage->SetBitmap(&Bitmap);
}

ThxImageCollectionItem::ThxImageCollectionItem(ThxImageCollectionItems* ACollection, const IhxShapePtr& Shape)
    : ThxImageCollectionItem(ACollection) {
  FImage->SetShape(Shape);
}

void ThxImageCollectionItem::Assign(const ThxImageCollectionItem& Source) {
  if (&Source == this) return;
  FImage->Assign(*Source.FImage);
  // Reports again only if the name differs.
  SetName(Source.FName);
}

std::u16string ThxImageCollectionItem::GetDisplayName() const {
  if (!FName.empty()) return FName;
  return u"ThxImageCollectionItem";
}

void ThxImageCollectionItem::RenderToBitmap(ThxBitmap& Bitmap, int Width, int Height) const {
  FImage->RenderToBitmap(Bitmap, Width, Height);
}

void ThxImageCollectionItem::Changed(bool AllItems) {
  // Still being made: the collection reports the new item itself.
  if (FCollection && FCollection->IndexOf(this) >= 0) FCollection->Update(AllItems ? nullptr : this);
}

void ThxImageCollectionItem::SetName(const std::u16string& Value) {
  if (FName == Value) return;
  FName = Value;
  Changed(false);
}

int ThxImageCollectionItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

// ---------------------------------------------------------------------------
// The item list

ThxImageCollectionItem* ThxImageCollectionItems::Items(int Index) const {
  // A bad index gives null instead of an exception, and SetItems relies on that to ignore it.
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)].get();
}

void ThxImageCollectionItems::SetItems(int Index, const ThxImageCollectionItem& Value) {
  if (ThxImageCollectionItem* item = Items(Index)) item->Assign(Value);
}

int ThxImageCollectionItems::IndexOf(const ThxImageCollectionItem* Item) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].get() == Item) return i;
  return -1;
}

ThxImageCollectionItem* ThxImageCollectionItems::Add() {
  FItems.push_back(std::make_unique<ThxImageCollectionItem>(this));
  Changed();
  return FItems.back().get();
}

template <typename Content>
ThxImageCollectionItem* ThxImageCollectionItems::AddContent(const Content& C) {
  // The item is built outside the list and then appended, so filling it sends nothing and clients
  // hear of it once, with its content in place.
  BeginUpdate();
  auto item = std::make_unique<ThxImageCollectionItem>(this, C);
  ThxImageCollectionItem* result = item.get();
  FItems.push_back(std::move(item));
  Changed();
  EndUpdate();
  return result;
}

ThxImageCollectionItem* ThxImageCollectionItems::Add(const ThxSVGImage& SVGImage) { return AddContent(SVGImage); }
ThxImageCollectionItem* ThxImageCollectionItems::Add(const ThxBitmap& Bitmap) { return AddContent(Bitmap); }
ThxImageCollectionItem* ThxImageCollectionItems::Add(const IhxShapePtr& Shape) { return AddContent(Shape); }

// Appends and then moves, so outside an update clients are told twice unless the item stays last.
// Move clamps Index: a negative one means the front, one past the end means the end.
ThxImageCollectionItem* ThxImageCollectionItems::Insert(const ThxSVGImage& SVGImage, int Index) {
  ThxImageCollectionItem* item = Add(SVGImage);
  Move(Count() - 1, Index);
  return item;
}

ThxImageCollectionItem* ThxImageCollectionItems::Insert(const ThxBitmap& Bitmap, int Index) {
  ThxImageCollectionItem* item = Add(Bitmap);
  Move(Count() - 1, Index);
  return item;
}

ThxImageCollectionItem* ThxImageCollectionItems::Insert(const IhxShapePtr& Shape, int Index) {
  ThxImageCollectionItem* item = Add(Shape);
  Move(Count() - 1, Index);
  return item;
}

void ThxImageCollectionItems::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void ThxImageCollectionItems::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

// ToIndex is the position in the finished list: with A, B, C, D, Move(0, 2) removes A and inserts
// it at 2 of B, C, D, giving B, C, A, D. The item object itself stays at its address.
void ThxImageCollectionItems::Move(int FromIndex, int ToIndex) {
  if (FromIndex < 0 || FromIndex >= Count()) return;
  ToIndex = std::clamp(ToIndex, 0, Count() - 1);
  if (FromIndex == ToIndex) return;
  auto item = std::move(FItems[static_cast<size_t>(FromIndex)]);
  FItems.erase(FItems.begin() + FromIndex);
  FItems.insert(FItems.begin() + ToIndex, std::move(item));
  Changed();
}

void ThxImageCollectionItems::Assign(const ThxImageCollectionItems& Source) {
  if (&Source == this) return;
  BeginUpdate();
  FItems.clear();
  for (const auto& src : Source.FItems) {
    auto item = std::make_unique<ThxImageCollectionItem>(this);
    // Filled before it joins the list, so its changes are not reported one by one.
    item->Assign(*src);
    FItems.push_back(std::move(item));
  }
  // Reports the removal even if Source has no items.
  Changed();
  EndUpdate();
}

void ThxImageCollectionItems::BeginUpdate() { ++FUpdateCount; }

void ThxImageCollectionItems::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FChangedInUpdate) {
    // Cleared before the report, so a handler that opens and closes an update of its own does not
    // trigger the same report again.
    FChangedInUpdate = false;
    Update(nullptr);
  }
}

void ThxImageCollectionItems::Changed() {
  if (FUpdateCount > 0)
    FChangedInUpdate = true;
  else
    Update(nullptr);
}

// Item does not narrow the report, since links are registered by collection name. Items call this
// directly, so the update count has to be tested here as well as in Changed.
void ThxImageCollectionItems::Update(ThxImageCollectionItem* Item) {
  if (FUpdateCount > 0) {
    FChangedInUpdate = true;
    return;
  }
  if (FOwner)
    if (ThxImageCollectionList* list = ImageCollectionList()) list->Changed(FOwner, FOwner->Name());
}

// ---------------------------------------------------------------------------
// Collections

ThxImageCollection::ThxImageCollection(ThxComponent* AOwner)
    : ThxComponent(AOwner), FItems(std::make_unique<ThxImageCollectionItems>(this)) {
  // FItems is already built at this point, because handlers called from Add may read the
  // collection.
  if (ThxImageCollectionList* list = ImageCollectionList()) list->Add(this);
}

ThxImageCollection::~ThxImageCollection() {
  Destroying();
  // Links are told while the items still exist, so a handler can let go of pictures it took from
  // here before they are freed.
  if (ThxImageCollectionList* list = ImageCollectionList()) list->Remove(this);
  FItems.reset();
}

void ThxImageCollection::SetName(const std::u16string& Value) {
  ThxImageCollectionList* list = ImageCollectionList();
  // Checked before the name is stored, so a refused rename leaves the old one. Without a global
  // list, uniqueness is not checked.
  if (list && !list->SetImageCollectionName(this, Value))
    throw Exception("Name must be unique across all Image Collections");
  ThxComponent::SetName(Value);
  if (list) list->Changed(this, Value);
}

namespace {

template <typename Getter>
auto FirstContent(const ThxImageCollectionItems& Items, const std::u16string& Name, Getter Get)
    -> decltype(Get(Items.Items(0)->Image())) {
  for (int i = 0; i < Items.Count(); ++i) {
    const ThxImageCollectionItem* item = Items.Items(i);
    if (!SameImageName(item->Name(), Name)) continue;
    // A matching name without the wanted kind does not end the search: if the first "save" holds a
    // bitmap and the second an SVG, GetSVG returns the second.
    if (auto content = Get(item->Image())) return content;
  }
  return nullptr;
}

}  // namespace

ThxSVGImage* ThxImageCollection::GetSVG(const std::u16string& Name) const {
  return FirstContent(*FItems, Name, [](const ThxImageCollectionImage& I) { return I.GetSVG(); });
}

ThxBitmap* ThxImageCollection::GetBitmap(const std::u16string& Name) const {
  return FirstContent(*FItems, Name, [](const ThxImageCollectionImage& I) { return I.GetBitmap(); });
}

IhxShapePtr ThxImageCollection::GetShape(const std::u16string& Name) const {
  return FirstContent(*FItems, Name, [](const ThxImageCollectionImage& I) { return I.GetShape(); });
}

// ---------------------------------------------------------------------------
// The program's collections from folders of SVG files

std::unique_ptr<ThxImageCollection> LoadImageCollectionFolder(ThxComponent* AOwner, const std::string& Folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(Folder, ec);
  // The error code keeps the iterator's constructor from throwing, so callers get EFOpenError
  // instead.
  if (ec) throw EFOpenError("Cannot open folder " + Folder);
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : it)
    if (entry.is_regular_file() && (entry.path().extension() == ".svg" || entry.path().extension() == ".png"))
      files.push_back(entry.path());
  // Directory order is unspecified; sorting makes item indexes repeatable.
  std::sort(files.begin(), files.end());

  auto collection = std::make_unique<ThxImageCollection>(AOwner);
  ThxImageCollectionItems& items = collection->Items();
  // Keeps each added and renamed item from being reported separately.
  items.BeginUpdate();
  for (const fs::path& file : files) {
    ThxImageCollectionItem* item;
    if (file.extension() == ".svg") {
      ThxSVGImage svg;
      svg.LoadFromFile(file.string());
      item = items.Add(svg);
    } else {
      item = items.Add(*ThxBitmap::CreateFromFile(file.string()));
    }
    // "save.svg" becomes "save". A "save.png" beside it gets the same name, and each is still
    // found through the getter for its kind.
    item->SetName(Utf8ToUtf16(file.stem().string()));
  }
  items.EndUpdate();
  // Named last, so links waiting for this name are told when the items are complete.
  // "assets/icons" gives "icons"; a name already in use throws.
  collection->SetName(Utf8ToUtf16(fs::path(Folder).filename().string()));
  return collection;
}

ThxProgramImageCollections::ThxProgramImageCollections(const std::string& Root) {
  namespace fs = std::filesystem;
  std::vector<fs::path> folders;
  std::error_code ec;
  // If Root cannot be opened, the error code turns the loop into an empty one and no collections
  // are loaded.
  for (const fs::directory_entry& entry : fs::directory_iterator(Root, ec))
    if (entry.is_directory()) folders.push_back(entry.path());
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) FCollections.push_back(LoadImageCollectionFolder(nullptr, folder.string()));

  // The callback captures nothing and looks up the global list on each call, so a missing list,
  // collection or SVG returns false with Out untouched.
  RegisterThemeImageLookup([](const std::u16string& SetName, const std::u16string& ImageName, TVCLBitmap& Out) {
    ThxImageCollectionList* list = ImageCollectionList();
    ThxImageCollection* collection = list ? list->FindImageCollection(SetName) : nullptr;
    ThxSVGImage* svg = collection ? collection->GetSVG(ImageName) : nullptr;
    if (!svg) return false;
    ThxBitmap bitmap;
    // Out sets the size; the SVG is drawn into a ThxBitmap and then transferred.
    svg->RenderToBitmap(bitmap, Out.Width(), Out.Height(), false);
    SaveToVCLBitmap(bitmap, Out);
    return true;
  });
}

// Withdrawn before the members are destroyed, so the theme code stops asking while the collections
// still exist.
ThxProgramImageCollections::~ThxProgramImageCollections() { RegisterThemeImageLookup(nullptr); }

}  // namespace zv
