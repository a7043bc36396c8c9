// Image collections: named lists of pictures (SVG, bitmap or vector shape)
// that any control can draw by the pair (collection name, image name),
// without a reference to the form that holds the collection.
//
// Every collection is registered under its component name in one
// process-wide list from its construction to its destruction. Clients
// listen through change links registered under a collection name; a link
// hears (case-insensitively) about the collection under that name being
// created, renamed to it, edited or destroyed, so a client made before its
// collection picks it up when it appears. Collection lookup by name is
// exact (case-sensitive), image lookup inside a collection is not.
//
// Notifying walks a snapshot of the links and skips links removed while it
// runs, so a handler may free or register links. Unknown names yield none,
// never an error. Main thread only; no locks.
//
// On Linux the collections of the program are loaded from folders of SVG
// files (one folder a collection, the file stem the image name).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Controls.h"
#include "HX.Persistent.h"
#include "HX.Streams.h"

namespace zv {

// Declared here without the shape headers, whose cursor numbers clash with
// the window cursors of the controls.
class ThxSVGImage;
class IhxShape;
using IhxShapePtr = std::shared_ptr<IhxShape>;

class ThxImageCollection;
class ThxImageCollectionItem;
class ThxImageCollectionItems;

using ThxImageNotifyEvent = std::function<void(void* Sender)>;

// A client's ear on one collection name. Destroying the link removes it
// from the global list (when the list still exists).
class ThxImageCollectionChangeLink {
 public:
  ThxImageCollectionChangeLink() = default;
  virtual ~ThxImageCollectionChangeLink();
  ThxImageCollectionChangeLink(const ThxImageCollectionChangeLink&) = delete;
  ThxImageCollectionChangeLink& operator=(const ThxImageCollectionChangeLink&) = delete;

  // Fires OnChange with Sender.
  void Change();

  ThxImageCollection* Sender = nullptr;
  ThxImageNotifyEvent OnChange;
  ThxImageNotifyEvent OnDestroy;
};

class ThxImageCollectionList {
 public:
  ThxImageCollectionList() = default;
  ~ThxImageCollectionList();
  ThxImageCollectionList(const ThxImageCollectionList&) = delete;
  ThxImageCollectionList& operator=(const ThxImageCollectionList&) = delete;

  // Removes Link when registered, then adds it under aName; a link without
  // OnChange is not registered.
  void RegisterChanges(const std::u16string& aName, ThxImageCollectionChangeLink* Link);
  void UnRegisterChanges(ThxImageCollectionChangeLink* Link);
  // Every link registered under aName (any capitals) is told, with Sender
  // (none when the collection went away).
  void Changed(ThxImageCollection* Sender, const std::u16string& aName);
  ThxImageCollection* FindImageCollection(const std::u16string& CollectionName) const;
  void GetImageCollectionNames(std::vector<std::u16string>& aList) const;
  // False when another registered collection already has NewName.
  bool SetImageCollectionName(ThxImageCollection* Collection, const std::u16string& NewName) const;
  int Count() const { return static_cast<int>(FList.size()); }

  void Add(ThxImageCollection* Collection);
  void Remove(ThxImageCollection* Collection);

 private:
  struct TClient {
    std::u16string Name;
    ThxImageCollectionChangeLink* Link;
  };
  std::vector<ThxImageCollection*> FList;
  std::vector<TClient> FClients;
};

// The process-wide list; none before InitializeImageCollectionList and
// after FinalizeImageCollectionList.
ThxImageCollectionList* ImageCollectionList();
void InitializeImageCollectionList();
void FinalizeImageCollectionList();

// One picture: an SVG, a bitmap and/or a shape. Readers prefer the SVG,
// then the bitmap, then the shape. "Present" means assigned and not empty.
class ThxImageCollectionImage : public ThxPersistent {
 public:
  explicit ThxImageCollectionImage(ThxImageCollectionItem* AItem = nullptr);
  ~ThxImageCollectionImage() override;
  const char* ClassName() const override { return "ThxImageCollectionImage"; }
  void Assign(const ThxPersistent& Source) override;

  // Setters copy V (none clears that kind) and notify.
  void SetBitmap(const ThxBitmap* V);
  void SetSVGImage(const ThxSVGImage* V);
  // The copy is written to shape XML and read back, with the source's size.
  void SetShape(const IhxShapePtr& V);
  // Frees every content without notification.
  void Clear();

  // The content when present, else none.
  ThxBitmap* GetBitmap() const;
  ThxSVGImage* GetSVG() const;
  IhxShapePtr GetShape() const;
  bool GetValid() const;
  bool Valid() const { return GetValid(); }
  double GetAspectRatio() const;
  double AspectRatio() const { return GetAspectRatio(); }
  // SVG keeping its aspect ratio, else the bitmap resized, else the shape
  // fitted into a transparent Width x Height; nothing without content.
  void RenderToBitmap(ThxBitmap& Bitmap, int Width, int Height) const;

  // The form-file properties "SVG", "Bitmap" and "Shape", each written
  // only when that content is present.
  void DefineProperties(std::vector<std::pair<std::string, std::vector<uint8_t>>>& Properties) const;
  void ReadProperty(const std::string& Name, TStream& Stream);

  ThxImageNotifyEvent OnChanged;

 private:
  void NotifyChanged();

  ThxImageCollectionItem* FItem;
  std::unique_ptr<ThxBitmap> FBitmap;
  std::unique_ptr<ThxSVGImage> FSVGImage;
  IhxShapePtr FShape;
};

class ThxImageCollectionItem {
 public:
  // Named "Image%d" with its index at creation.
  explicit ThxImageCollectionItem(ThxImageCollectionItems* ACollection);
  ThxImageCollectionItem(ThxImageCollectionItems* ACollection, const ThxSVGImage& SVG);
  ThxImageCollectionItem(ThxImageCollectionItems* ACollection, const ThxBitmap& Bitmap);
  ThxImageCollectionItem(ThxImageCollectionItems* ACollection, const IhxShapePtr& Shape);
  virtual ~ThxImageCollectionItem() = default;
  ThxImageCollectionItem(const ThxImageCollectionItem&) = delete;
  ThxImageCollectionItem& operator=(const ThxImageCollectionItem&) = delete;

  // Copies the image and the name.
  void Assign(const ThxImageCollectionItem& Source);
  void AssignTo(ThxImageCollectionItem& Dest) const { Dest.Assign(*this); }
  std::u16string GetDisplayName() const;
  void RenderToBitmap(ThxBitmap& Bitmap, int Width, int Height) const;
  // Tells the collection (which tells the global list).
  void Changed(bool AllItems);

  const std::u16string& Name() const { return FName; }
  void SetName(const std::u16string& Value);
  ThxImageCollectionImage& Image() { return *FImage; }
  const ThxImageCollectionImage& Image() const { return *FImage; }
  void SetImage(const ThxImageCollectionImage& Value) { FImage->Assign(Value); }
  double AspectRatio() const { return FImage->GetAspectRatio(); }
  int Index() const;
  ThxImageCollectionItems* Collection() const { return FCollection; }

 private:
  ThxImageCollectionItems* FCollection;
  std::u16string FName;
  std::unique_ptr<ThxImageCollectionImage> FImage;
};

class ThxImageCollectionItems {
 public:
  explicit ThxImageCollectionItems(ThxImageCollection* AOwner) : FOwner(AOwner) {}
  ThxImageCollectionItems(const ThxImageCollectionItems&) = delete;
  ThxImageCollectionItems& operator=(const ThxImageCollectionItems&) = delete;

  ThxImageCollection* GetOwner() const { return FOwner; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // None for an index out of range.
  ThxImageCollectionItem* Items(int Index) const;
  // Ignored for an index out of range.
  void SetItems(int Index, const ThxImageCollectionItem& Value);
  int IndexOf(const ThxImageCollectionItem* Item) const;

  ThxImageCollectionItem* Add();
  ThxImageCollectionItem* Add(const ThxSVGImage& SVGImage);
  ThxImageCollectionItem* Add(const ThxBitmap& Bitmap);
  ThxImageCollectionItem* Add(const IhxShapePtr& Shape);
  ThxImageCollectionItem* Insert(const ThxSVGImage& SVGImage, int Index);
  ThxImageCollectionItem* Insert(const ThxBitmap& Bitmap, int Index);
  ThxImageCollectionItem* Insert(const IhxShapePtr& Shape, int Index);
  void Delete(int Index);
  void Clear();
  void Move(int FromIndex, int ToIndex);
  void Assign(const ThxImageCollectionItems& Source);

  // Changes inside the brackets are reported once, at the outermost end.
  void BeginUpdate();
  void EndUpdate();
  // Reports to the global list under the owner's name.
  void Update(ThxImageCollectionItem* Item);

 private:
  template <typename Content>
  ThxImageCollectionItem* AddContent(const Content& C);
  void Changed();

  ThxImageCollection* FOwner;
  std::vector<std::unique_ptr<ThxImageCollectionItem>> FItems;
  int FUpdateCount = 0;
  bool FChangedInUpdate = false;
};

class ThxImageCollection : public ThxComponent {
 public:
  explicit ThxImageCollection(ThxComponent* AOwner);
  ~ThxImageCollection() override;

  // Raises "Name must be unique across all Image Collections" when another
  // registered collection has Value (the name stays).
  void SetName(const std::u16string& Value) override;

  // Among the items named Name (any capitals), the first with that kind of
  // content present; none otherwise.
  ThxSVGImage* GetSVG(const std::u16string& Name) const;
  ThxBitmap* GetBitmap(const std::u16string& Name) const;
  IhxShapePtr GetShape(const std::u16string& Name) const;

  ThxImageCollectionItems& Items() { return *FItems; }
  const ThxImageCollectionItems& Items() const { return *FItems; }

 private:
  std::unique_ptr<ThxImageCollectionItems> FItems;
};

// Case-insensitive equality of two names (Unicode simple case folding).
bool SameImageName(const std::u16string& A, const std::u16string& B);

// A collection named after Folder's last component, holding one item per
// "*.svg" (an SVG) or "*.png" (a bitmap) file in name order, the stem the
// item's name. Raises EFOpenError when the folder cannot be read.
std::unique_ptr<ThxImageCollection> LoadImageCollectionFolder(ThxComponent* AOwner, const std::string& Folder);

// The collections of the program: every sub-folder of Root that holds SVG
// files, plus the theme colours' image lookup answered from them. The
// lookup is withdrawn again when the object goes.
class ThxProgramImageCollections {
 public:
  explicit ThxProgramImageCollections(const std::string& Root);
  ~ThxProgramImageCollections();
  ThxProgramImageCollections(const ThxProgramImageCollections&) = delete;
  ThxProgramImageCollections& operator=(const ThxProgramImageCollections&) = delete;
  const std::vector<std::unique_ptr<ThxImageCollection>>& Collections() const { return FCollections; }

 private:
  std::vector<std::unique_ptr<ThxImageCollection>> FCollections;
};

}  // namespace zv
