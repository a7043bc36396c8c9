// Library items for the presentation list's tests and probe: a presentation
// of one empty slide written by the presentations loader into the
// presentation or theme library of a data folder, with its file item row
// marked ready (or not yet imported) and carrying a store vendor id, so that
// edits can be seen clearing it; optionally with a coloured shape on the
// slide.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.Colors.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxSQLDB;

namespace test {

// The presentation or theme library of DataPath with its keys, layouts and
// media, its item table's writes bumping the revision the list watches;
// none when missing.
std::unique_ptr<ThxSQLDB> OpenPresentationLibrary(const std::string& DataPath, ThxPresentationType FolderType);
// The file item's row id; the loader services must be registered. With a
// Shape colour (not clNone) the slide holds a shape of that colour over its
// middle, so that its thumbnail shows something.
int64_t StoreLibraryPresentation(const std::string& DataPath, ThxPresentationType FolderType,
                                 const std::u16string& Title, bool Ready = true, TColor Shape = clNone);

}  // namespace test
}  // namespace zv
