// Presentations built from media on disk: the exported slide images of a
// PowerPoint file, shown one image a slide behind the hidden PowerPoint
// element that plays the file itself, and a web page shown as its snapshot
// behind the hidden element that shows the page itself.
#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <memory>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.DateTime.h"
#include "HX.Digest.h"
#include "HX.Files.h"
#include "HX.GUID.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementWeb.h"

namespace zv {
namespace {

// Builds presentations in memory from files on disk and, for the PowerPoint kind, can also write
// the result to the database. Small helpers turn a picture file into a record of path, digest,
// size and date, others create a resource of a given kind and check its class, and AddSlideImage
// joins the two on a slide. Both builders follow the same order on each slide: the hidden playing
// element first, then the visible picture. Resources are held by a unique_ptr until a painter
// takes them over, so an exception before that point frees them.
struct ThxListedFile {
  std::string Path;
  std::string Name;
  std::u16string Hash;
  int64_t Size = 0;
  double ModifiedDate = 0;
};

std::string Lower(std::string Text) {
  std::transform(Text.begin(), Text.end(), Text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return Text;
}

// Does not throw for a size that can't be read: the size becomes 0, the same as for an empty file.
// The UTC date passes through a file time because the conversion to local time starts from one.
void ReadFileStamp(const std::string& Path, int64_t& Size, double& ModifiedDate) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(Path, ec);
  Size = ec ? 0 : static_cast<int64_t>(size);
  TFileTime stamp{};
  DateTimeToFileTimeSafe(stamp, GetFileDateUTC(Path));
  ModifiedDate = FileTimeToLocalDateTime(stamp);
}

// A file with its digest and stamp.
ThxListedFile ListedFile(const std::string& Path) {
  ThxListedFile file;
  file.Path = Path;
  file.Name = ExtractFileName(Path);
  HashFile(hkSHA256, Utf8ToUtf16(Path), file.Hash);
  ReadFileStamp(Path, file.Size, file.ModifiedDate);
  return file;
}

// The JPEG files of a folder, by name, each with its digest and stamp.
std::vector<ThxListedFile> ListJPEGs(const std::string& Folder) {
  std::vector<ThxListedFile> files;
  std::error_code ec;
  // The error_code overloads make a missing or unreadable folder end the loop instead of throwing,
  // so the caller gets an empty or shorter list.
  for (std::filesystem::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // Case is ignored, so "A.JPG" is taken, but "a.jpeg" is not.
    if (Lower(ExtractFileExt(it->path().filename().string())) != ".jpg") continue;
    files.push_back(ListedFile(it->path().string()));
  }
  // Directory order is unspecified, and the caller takes the name stem from the first entry. The
  // order is by character, not by number: "Slide10.jpg" comes before "Slide2.jpg".
  std::sort(files.begin(), files.end(),
            [](const ThxListedFile& a, const ThxListedFile& b) { return a.Name < b.Name; });
  return files;
}

// The run of digits just before the extension: its start in Stem.
size_t TrailingDigitsStart(const std::string& Stem) {
  // "Slide12" gives 5. A stem without trailing digits gives its own size, which callers can use as
  // "no number" and which makes an erase from there a no-op.
  size_t start = Stem.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(Stem[start - 1]))) --start;
  return start;
}

// The number before the extension; 1 for a name without one.
int64_t SlideNumber(const std::string& Name) {
  const std::string stem = FileNameNoExt(Name);
  const size_t start = TrailingDigitsStart(stem);
  if (start == stem.size()) return 1;
  // At most nine digits are read, so stoll can't overflow; "Slide007" gives 7.
  const std::string digits = stem.substr(start, 9);
  return std::stoll(digits);
}

// Throws when the class registered for the kind doesn't derive from ThxImageResource. PowerPoint
// resources pass through here too, so their class must derive from it as well.
ThxImageResource& ImageOf(ThxShowResource& Resource) {
  auto* image = dynamic_cast<ThxImageResource*>(&Resource);
  if (!image)
    throw Exception("The resource of kind " + std::to_string(int(Resource.ResourceType())) +
                    " holds no file");
  return *image;
}

// Turns a null from CreateResource into an exception, so callers can use the result unchecked.
std::unique_ptr<ThxShowResource> NewResource(ThxShowResourceType Type, const std::u16string& UID) {
  std::unique_ptr<ThxShowResource> resource = ThxPresentationsLoader::CreateResource(Type, UID);
  if (!resource) throw Exception("No resource class is registered for kind " + std::to_string(int(Type)));
  return resource;
}

std::unique_ptr<ThxShowResource> PowerPointResource(TzvFileMgr* FileMgr, const std::u16string& FileName,
                                                    const std::u16string& UID) {
  std::unique_ptr<ThxShowResource> resource = NewResource(rtPowerPoint, UID);
  ThxImageResource& file = ImageOf(*resource);
  const std::string path = Utf16ToUtf8(FileName);
  // The origin is stored in the file manager's relative form, or unchanged without a manager,
  // while the file name stays as the caller gave it.
  file.SetOrgFileName(Utf8ToUtf16(FileMgr ? FileMgr->AbsolutePathToRelativePath(path) : path));
  file.SetFileName(FileName);
  std::u16string hash;
  HashFile(hkSHA256, FileName, hash);
  file.SetFileHash(hash);
  int64_t size = 0;
  double stamp = 0;
  ReadFileStamp(path, size, stamp);
  file.SetFileSize(size);
  file.SetModifiedDate(stamp);
  return resource;
}

// What becomes of a slide's picture file when the presentation is written.
enum class ThxSlideImageFile {
  // Exported for this presentation: moved into the media folder.
  Moved,
  // A snapshot that stays where it is and is its own origin.
  Kept,
};

// File may be null, and is only read during the call. The bars are created before that check, so
// they exist either way.
void AddSlideImage(ThxSlide& Slide, const ThxListedFile* File, ThxSlideImageFile Kind) {
  ThxSlideElement* image = Slide.CreateElement(etImage, -1);
  image->SetPositionLow(0, 0, 1, 1);
  CreateBlackBars(image, rtImage);
  // A missing image leaves the slide its black bars.
  if (!File) return;
  std::unique_ptr<ThxShowResource> resource = NewResource(rtImage, CreateUID());
  ThxImageResource& picture = ImageOf(*resource);
  picture.SetFileName(Utf8ToUtf16(File->Path));
  picture.SetFileHash(File->Hash);
  picture.SetFileSize(File->Size);
  picture.SetModifiedDate(File->ModifiedDate);
  if (Kind == ThxSlideImageFile::Moved) {
    picture.MoveFile = true;
    picture.UpdatePath = true;
  } else {
    picture.SetOrgFileName(Utf8ToUtf16(File->Path));
  }
  // Has to follow the last field set above, since size and date count in the hash.
  picture.ResourceHashChanged();
  image->ForegroundPainter()->SetResource(resource.release());
  image->ForegroundPainter()->SetAspectRatio(arMaintain);
  // Adds the flag to those the element already has.
  image->SetMasterOverridesLow(image->MasterOverrides() | mofForeground);
}

}  // namespace

// With a controller, the presentation is created by it and the returned pointer is only a
// reference to it. Without one, the caller owns the result and must delete it; until then a local
// unique_ptr guards it against exceptions.
ThxPresentation* ThxPresentationsLoader::PowerPointFilesToPresentationLow(
    TzvFileMgr* FileMgr, ThxShowController* ShowController, const std::u16string& FileName,
    const std::u16string& MediaPath, const std::u16string& UID, const std::u16string& Title,
    const std::u16string& Author, const std::u16string& AspectRatioStr, int SlideCount) {
  ThxScopedModelLock<ThxShowController> lock(ShowController);
  // Declared after the lock, so the update ends while the model is still locked.
  ThxScopedUpdate update(ShowController);
  std::unique_ptr<ThxPresentation> owned;
  ThxPresentation* p = nullptr;
  if (ShowController) {
    p = ShowController->CreatePresentation(ptPowerPoint);
  } else {
    owned = std::make_unique<ThxPresentation>(ptPowerPoint);
    p = owned.get();
  }
  p->SetTitle(Title);
  p->SetAuthor(Author);
  p->SetAspectRatioStr(AspectRatioStr);
  p->SetUID(UID);

  const std::vector<ThxListedFile> files = ListJPEGs(Utf16ToUtf8(MediaPath));
  // Without pictures the result has its title and other properties but no slides, whatever
  // SlideCount says.
  if (files.empty()) {
    owned.release();
    return p;
  }
  std::string stem = FileNameNoExt(files.front().Name);
  stem.erase(TrailingDigitsStart(stem));
  int64_t first = INT64_MAX;
  // Numbering starts at the lowest number found: for "Slide3.jpg" and "Slide4.jpg" the first slide
  // looks for number 3.
  for (const ThxListedFile& f : files) first = std::min(first, SlideNumber(f.Name));

  // Declared after the owning pointer, so on an exception the load ends before the presentation is
  // destroyed.
  ThxScopedLoad load(p);
  ThxShowResource* first_resource = nullptr;
  for (int k = 0; k < SlideCount; ++k) {
    ThxSlide* slide = p->CreateSlide();
    ThxScopedUpdate slide_update(slide);
    ThxSlideElement* show = slide->CreateElement(etPowerPoint, -1);
    show->SetUID(u"POWERPOINT");
    show->SetPositionLow(0, 0, 1, 1);
    show->SetHidden(true);
    show->SetMasterOverridesLow(mofForeground);
    // A resource belongs to one element: later slides take their own
    // duplicate of the first slide's.
    std::unique_ptr<ThxShowResource> resource;
    if (!first_resource) {
      resource = PowerPointResource(FileMgr, FileName, UID);
      // Stays usable after the release below, because the first slide's painter then holds the
      // resource. The file is hashed only for this one.
      first_resource = resource.get();
    } else {
      resource = NewResource(rtPowerPoint, CreateUID());
      resource->Assign(first_resource);
      // Set after Assign so the duplicate ends up with its own UID, whatever Assign copied.
      resource->SetUID(CreateUID());
    }
    show->ForegroundPainter()->SetResource(resource.release());

    // With stem "Slide", first 1 and k 2 this is "slide3.jpg". A gap in the numbers leaves file
    // null and affects that slide only.
    const std::string wanted = Lower(stem + std::to_string(first + k) + ".jpg");
    const ThxListedFile* file = nullptr;
    for (const ThxListedFile& f : files)
      if (Lower(f.Name) == wanted) file = &f;
    AddSlideImage(*slide, file, ThxSlideImageFile::Moved);
  }
  owned.release();
  return p;
}

int64_t ThxPresentationsLoader::PowerPointFilesToDB(TzvFileMgr* FileMgr, ThxSQLDB& DB,
                                                    const std::u16string& FileName,
                                                    const std::u16string& MediaPath,
                                                    const std::u16string& UID, const std::u16string& Title,
                                                    const std::u16string& Author,
                                                    const std::u16string& AspectRatioStr, int OrderIndex,
                                                    int SlideCount, bool StandAloneDB, int64_t OrgPresID) {
  ThxPresentationsLoader loader;
  loader.SetImporting(false);
  // No controller is passed, so the result belongs to this function.
  std::unique_ptr<ThxPresentation> presentation(PowerPointFilesToPresentationLow(
      FileMgr, nullptr, FileName, MediaPath, UID, Title, Author, AspectRatioStr, SlideCount));
  bool force_new = true;
  // A nonzero OrgPresID names a stored presentation, whose row IDs are handed to the new one
  // before it is written without forcing new rows.
  if (OrgPresID != 0) {
    const std::u16string media = FileMgr ? Utf8ToUtf16(FileMgr->MediaDataPath()) : std::u16string();
    std::unique_ptr<ThxPresentation> original(loader.DBToPresentationLow(
        FileMgr, nullptr, &DB, std::string(), nullptr, nullptr, media, u"", OrgPresID, false, false));
    if (original) AssignRowIDs(presentation.get(), original.get());
    force_new = false;
  }
  return loader.PresentationToDBLow(FileMgr, DB, presentation.get(), 0, OrderIndex, force_new, StandAloneDB);
}

std::unique_ptr<ThxPresentation> ThxPresentationsLoader::CreateWebPresentation(TzvFileMgr* FileMgr,
                                                                               const std::u16string& Title,
                                                                               const std::u16string& URL,
                                                                               bool RemoveScrollBars,
                                                                               const ThxBitmap& Image) {
  std::unique_ptr<ThxShowResource> page = NewResource(rtWeb, u"WEB");
  auto* web_page = dynamic_cast<ThxWebResource*>(page.get());
  // The cast fails when another class is registered for the web kind; checking here stops before a
  // snapshot file is written.
  if (!web_page) throw Exception("The web kind's resource class holds no page (RegisterWebResourceKind)");
  web_page->URL = URL;
  web_page->RemoveScrollBars = RemoveScrollBars;
  // The parameter hides the function of the same name, hence the zv:: prefix for the process-wide
  // manager.
  const std::string folder = (FileMgr ? *FileMgr : zv::FileMgr()).TempPath();
  const std::string snapshot = UniqueFileName(folder, "", ".jpg");
  ThxBitmap copy;
  copy.Assign(Image);
  copy.SaveToFile(snapshot);

  auto p = std::make_unique<ThxPresentation>(ptWeb);
  // Holds the raw pointer, which stays valid at return because only ownership moves to the caller.
  ThxScopedLoad load(p.get());
  p->SetTitle(Title);
  ThxSlide* slide = p->CreateSlide();
  ThxScopedUpdate update(slide);
  ThxSlideElement* web = slide->CreateElement(etWeb, -1);
  web->SetUID(u"WEB");
  web->SetPositionLow(0, 0, 1, 1);
  web->SetHidden(true);
  web->SetMasterOverridesLow(mofForeground);
  web->ForegroundPainter()->SetResource(page.release());
  // Reads digest, size and date from disk, so the snapshot must be saved by now.
  const ThxListedFile file = ListedFile(snapshot);
  AddSlideImage(*slide, &file, ThxSlideImageFile::Kept);
  return p;
}

}  // namespace zv
