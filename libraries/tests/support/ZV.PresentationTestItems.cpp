/*
 * Both functions pass their arguments on unchanged and return the probe helper's result, so how an
 * item is stored is decided in one place for tests and probes alike.
 */
#include "ZV.PresentationTestItems.h"

#include "../../tools/probe_library_items.h"

namespace zv::test {

// The probes store their library items the same way.
std::unique_ptr<ThxSQLDB> OpenPresentationLibrary(const std::string& DataPath, ThxPresentationType FolderType) {
  return probe::OpenPresentationLibrary(DataPath, FolderType);
}

int64_t StoreLibraryPresentation(const std::string& DataPath, ThxPresentationType FolderType,
                                 const std::u16string& Title, bool Ready, TColor Shape) {
  return probe::StoreLibraryPresentation(DataPath, FolderType, Title, Ready, Shape);
}

}  // namespace zv::test
