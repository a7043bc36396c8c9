// Library items for the presentation list's tests and probe: a presentation
// of one empty slide written by the presentations loader into the
// presentation or theme library of a data folder, with its file item row
// marked ready (or not yet imported) and carrying a store vendor id, so that
// edits can be seen clearing it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxSQLDB;

namespace test {

// The presentation or theme library of DataPath with its keys, layouts and
// media, its item table's writes bumping the revision the list watches;
// none when missing.
std::unique_ptr<ThxSQLDB> OpenPresentationLibrary(const std::string& DataPath, ThxPresentationType FolderType);
// The file item's row id; the loader services must be registered.
int64_t StoreLibraryPresentation(const std::string& DataPath, ThxPresentationType FolderType,
                                 const std::u16string& Title, bool Ready = true);

}  // namespace test
}  // namespace zv
