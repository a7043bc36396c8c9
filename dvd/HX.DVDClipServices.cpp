#include "HX.DVDClipServices.h"

#include <memory>

#include "HX.DVDList.h"
#include "HX.DVDUtils.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementVideo.h"

namespace zv {
namespace {

// Asked from prepare threads: answers "" before the list exists rather than
// making it off the main thread.
class ThxDVDListBackend : public IhxDVDBackend {
 public:
  std::u16string GetDrive(const std::u16string& DiscUID) override {
    ThxDVDListBase* list = GlobalDVDListIfMade();
    return list ? list->GetDrive(DiscUID) : u"";
  }
};

}  // namespace

std::u16string DVDBookmarkCondition(bool Wide) { return BookmarkOSVerFilter(!Wide); }

void RegisterDVDClipServices() {
  GlobalDVDList();
  RegisterDVDBackend(std::make_shared<ThxDVDListBackend>());
  RegisterDVDBookmarkFilter({DVDBookmarkCondition, WindowsVersionNumber()});
}

void UnregisterDVDClipServices() {
  RegisterDVDBookmarkFilter({});
  RegisterDVDBackend(nullptr);
  FreeGlobalDVDList();
}

}  // namespace zv
