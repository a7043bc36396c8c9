// ThxShowResource: the catalogue fields common to every kind, the resource
// lock, the two cached hashes, the kind registry, and library rows in and
// out.
#include <map>
#include <mutex>

#include "HX.DataSet.h"
#include "HX.Hash.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"
#include "ZV.Presentations.Resources.h"

namespace zv {

// The two locks are taken by trying. LockBoth gets a way to give A back, so a thread that holds A
// while B is busy need not wait with A in hand. Two threads assigning A to B and B to A would
// otherwise each hold one lock and wait for the other. On return both are held, and the destructor
// releases both.
ThxBothResourcesLock::ThxBothResourcesLock(ThxShowResource& A, ThxShowResource& B) : FA(A), FB(B) {
  LockBoth([&A] { return A.TryLock(); }, [&A] { A.UnLock(); }, [&B] { return B.TryLock(); });
}

ThxBothResourcesLock::~ThxBothResourcesLock() {
  FB.UnLock();
  FA.UnLock();
}

void HashBytes(const void* Data, size_t Length, uint32_t& Hash) { FNV1aUpdate(Data, Length, Hash); }

void HashByte(uint8_t Value, uint32_t& Hash) { FNV1aUpdate(&Value, 1, Hash); }

void HashString(std::u16string_view Text, uint32_t& Hash) {
  // An empty text feeds a marker instead of nothing, so its place in the sequence still counts.
  // Title "x" with no author feeds text then marker, while no title with author "x" feeds marker
  // then text; without the marker both would feed the same bytes.
  if (Text.empty())
    FNV1aUpdate(FNV1aNullMarker, sizeof FNV1aNullMarker, Hash);
  else
    FNV1aUpdateUTF16(Text, Hash);
}

namespace {

std::mutex gFactoryLock;

// The map is built on first use, so a kind can be registered from a static initialiser in another
// unit, whatever the initialisation order. Callers hold gFactoryLock while they use the reference.
std::map<ThxShowResourceType, ThxShowResource::Factory>& Factories() {
  static std::map<ThxShowResourceType, ThxShowResource::Factory> factories;
  return factories;
}

using ThxResourceLock = ThxScopedModelLock<ThxShowResource>;

// Turns a missing column into an exception that names it, so callers can use the result without a
// null test.
ThxField& NeedField(ThxDataSet& Row, const std::u16string& Name) {
  ThxField* field = Row.FieldByName(Name);
  if (!field) throw Exception(u"Field '" + Name + u"' not found");
  return *field;
}

}  // namespace

void ThxShowResource::RegisterClass(ThxShowResourceType Type, Factory Create) {
  std::lock_guard guard(gFactoryLock);
  // Registering a type again replaces its earlier factory.
  Factories()[Type] = std::move(Create);
}

void ThxShowResource::UnregisterClass(ThxShowResourceType Type) {
  std::lock_guard guard(gFactoryLock);
  Factories().erase(Type);
}

std::unique_ptr<ThxShowResource> ThxShowResource::CreateResource(ThxShowResourceType Type,
                                                                 const std::u16string& UID) {
  // The factory is copied out and run after the lock is released. gFactoryLock is not recursive,
  // so a factory that registered or created another kind under it would deadlock. An unregistered
  // type gives a null pointer, not an exception.
  Factory create;
  {
    std::lock_guard guard(gFactoryLock);
    const auto it = Factories().find(Type);
    if (it == Factories().end()) return nullptr;
    create = it->second;
  }
  return create(UID);
}

// Every object gets an undo id of its own, and Assign does not copy it.
ThxShowResource::ThxShowResource() : FLock(std::make_unique<ThxCriticalSection>()) { FUndoObjectID = NewGUID(); }

ThxShowResource::~ThxShowResource() {
  if (ThxSlideElement* element = FElement) {
    // The field is cleared directly and not through SetElement, so ElementChanged does not run on
    // an object that is being destroyed. Only painters that still show this resource are reset;
    // one that has moved on to another keeps it.
    FElement = nullptr;
    for (ThxElementPainter* painter : element->Painters())
      if (painter && painter->Resource() == this) painter->SetResource(nullptr);
  }
  FLock.reset();
}

void ThxShowResource::SetElement(ThxSlideElement* Value) {
  if (Value == FElement) return;
  // The new element is stored before the two calls below, so ElementChanged already sees it.
  // Setting the same element again returns early and triggers neither.
  FElement = Value;
  InitUndoStackInfo(FElement ? FElement->UndoStack() : nullptr);
  ElementChanged();
}

ThxPresentation* ThxShowResource::Presentation() const { return FElement ? FElement->Presentation() : nullptr; }

// The controller is reached through the element, so a resource on no element has none, and
// OwnerDataList then returns null.
ThxShowController* ThxShowResource::ShowController() const {
  return FElement ? FElement->ShowController() : nullptr;
}

IhxRendererView* ThxShowResource::Renderer() const { return ThxShowController::RendererOf(ShowController()); }

std::shared_ptr<IhxContext> ThxShowResource::Context() const {
  return ThxShowController::ContextOf(ShowController());
}

std::shared_ptr<ThxShowResourceDataList> ThxShowResource::OwnerDataList() const {
  ThxShowController* controller = ShowController();
  return controller ? controller->ResourceDataList() : nullptr;
}

// ---- Catalogue texts -----------------------------------------------------

namespace {

void SetText(ThxShowResource& Resource, std::u16string& Field, const std::u16string& Value) {
  ThxResourceLock lock(&Resource);
  // An equal value keeps the cached hash valid. A real change drops only the resource hash: a new
  // title leaves DataHash as it was.
  if (Field == Value) return;
  Field = Value;
  Resource.ResourceHashChanged();
}

}  // namespace

void ThxShowResource::SetUID(const std::u16string& Value) { SetText(*this, Fuid, Value); }
void ThxShowResource::SetTitle(const std::u16string& Value) { SetText(*this, FTitle, Value); }
void ThxShowResource::SetAuthor(const std::u16string& Value) { SetText(*this, FAuthor, Value); }
void ThxShowResource::SetCopyright(const std::u16string& Value) { SetText(*this, FCopyright, Value); }
void ThxShowResource::SetDescription(const std::u16string& Value) { SetText(*this, FDescription, Value); }
void ThxShowResource::SetTags(const std::u16string& Value) { SetText(*this, FTags, Value); }

// ---- Hashes and lock -------------------------------------------------------

void ThxShowResource::ResourceHashChanged() { FResourceHashValid = false; }

void ThxShowResource::DataHashChanged() { FDataHashValid = false; }

// The hash is computed on demand and kept until a setter or Assign clears the flag. The lock must
// be re-entrant, because AssignTo calls this while already holding it.
uint32_t ThxShowResource::ResourceHash() {
  ThxResourceLock lock(this);
  if (!FResourceHashValid) {
    FResourceHash = kFNV1aOffsetBasis;
    HashResource(FResourceHash);
    FResourceHashValid = true;
  }
  return FResourceHash;
}

uint32_t ThxShowResource::DataHash() {
  ThxResourceLock lock(this);
  if (!FDataHashValid) {
    FDataHash = kFNV1aOffsetBasis;
    HashData(FDataHash);
    FDataHashValid = true;
  }
  return FDataHash;
}

// The order of the parts decides the result, and AssignTo stores that result in library rows, so
// reordering them would make stored hashes differ from fresh ones. Vendor, layout revision and
// revision are not included.
void ThxShowResource::HashResource(uint32_t& Hash) {
  HashString(Fuid, Hash);
  HashByte(uint8_t(FResourceType), Hash);
  for (const std::u16string* text : {&FTitle, &FAuthor, &FCopyright, &FDescription, &FTags}) HashString(*text, Hash);
}

bool ThxShowResource::TryLock() { return FLock->TryEnter(); }

void ThxShowResource::Lock() { FLock->Acquire(); }

void ThxShowResource::UnLock() {
  // The destructor drops FLock, so a release may find none; Lock and TryLock have no such test and
  // need a live object.
  if (FLock) FLock->Release();
}

// ---- Assign ------------------------------------------------------------------

void ThxShowResource::Assign(ThxShowResource* Src) {
  if (!Src || Src == this) return;
  // Fuid and FResourceType are not copied: the target keeps its own identity, so its ResourceHash
  // can differ from the source's even when all the texts agree.
  ThxBothResourcesLock lock(*this, *Src);
  FPrepared = Src->FPrepared.load();
  FTitle = Src->FTitle;
  FAuthor = Src->FAuthor;
  FCopyright = Src->FCopyright;
  FDescription = Src->FDescription;
  FTags = Src->FTags;
  FVendorID = Src->FVendorID;
  FLayoutRev = Src->FLayoutRev;
  FRevision = Src->FRevision;
  FResourceHashValid = FDataHashValid = false;
}

void ThxShowResource::Assign(TzvFileMgr* /*FileMgr*/, const std::vector<ThxDataSet*>& Src, bool MediaData,
                             ThxSQLDB* /*DB*/, const std::u16string& /*MediaPath*/,
                             const std::u16string& /*MediaPathAlt*/) {
  ThxResourceLock lock(this);
  // Only the first data set is read; it must exist and not be null.
  if (Src.empty() || !Src[0]) throw EArgumentOutOfRangeException();
  ThxDataSet& row = *Src[0];
  // Read everything first, so that a missing field changes nothing.
  std::u16string texts[5];
  const std::u16string names[5] = {u"title", u"author", u"copyright", u"description", u"tags"};
  for (int i = 0; i < 5; ++i) texts[i] = NeedField(row, names[i]).AsString();
  // These start from the present values, so without MediaData the assignments below write back
  // what was already there and the three columns are not needed in the row.
  int64_t vendor = FVendorID, layout = FLayoutRev, revision = FRevision;
  if (MediaData) {
    vendor = NeedField(row, u"vendor_id").AsInt64();
    layout = NeedField(row, u"layout_revision").AsInt64();
    revision = NeedField(row, u"revision").AsInt64();
  }
  FTitle = texts[0];
  FAuthor = texts[1];
  FCopyright = texts[2];
  FDescription = texts[3];
  FTags = texts[4];
  FVendorID = vendor;
  FLayoutRev = layout;
  FRevision = revision;
  FResourceHashValid = FDataHashValid = false;
  // New catalogue data means the resource must be prepared again, whereas copying from another
  // resource takes over that one's prepared state.
  FPrepared = false;
}

void ThxShowResource::AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* /*DB*/,
                               ThxElementPainter* /*Painter*/) {
  ThxResourceLock lock(this);
  if (Src.empty() || !Src[0]) throw EArgumentOutOfRangeException();
  ThxDataSet& row = *Src[0];
  if (MediaData) {
    NeedField(row, u"media_uid").SetAsString(Fuid);
    NeedField(row, u"layout_revision").SetAsInt64(FLayoutRev);
    NeedField(row, u"revision").SetAsInt64(FRevision);
    NeedField(row, u"media_type").SetAsInteger(ResourceTypeToMediaType(FResourceType));
    NeedField(row, u"vendor_id").SetAsInt64(FVendorID);
    // A media row carries the resource's own key and kind too.
    if (!row.FieldByName(u"resource_uid")) row.AddDefaultField(u"resource_uid", dtStr, true);
    if (!row.FieldByName(u"resource_type")) row.AddDefaultField(u"resource_type", dtInt, true);
  } else {
    // Only rows that are not media rows store the hash. It is an unsigned 32-bit value written as
    // 64 bits, so 0xFFFFFFFF is stored as 4294967295 and not as -1.
    NeedField(row, u"resource_hash").SetAsInt64(ResourceHash());
  }
  NeedField(row, u"resource_uid").SetAsString(Fuid);
  NeedField(row, u"resource_type").SetAsInteger(FResourceType);
  NeedField(row, u"title").SetAsString(FTitle);
  NeedField(row, u"author").SetAsString(FAuthor);
  NeedField(row, u"copyright").SetAsString(FCopyright);
  NeedField(row, u"description").SetAsString(FDescription);
  NeedField(row, u"tags").SetAsString(FTags);
}

}  // namespace zv
