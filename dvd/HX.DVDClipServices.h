// The DVD clip services the lower layers declare and this layer fills, in
// one start-up step: the model's DVD backend (which drive holds a disc, by
// GlobalDVDList) and the loader's bookmark filter (the condition on
// bookmark_os_ver and the version code new bookmarks are stored with).
//
// RegisterDVDClipServices makes GlobalDVDList, so it runs on the main
// thread, after the media start-up; UnregisterDVDClipServices takes both
// registrations back and frees the list (before the media layer goes).
#pragma once

#include <string>

namespace zv {

void RegisterDVDClipServices();
void UnregisterDVDClipServices();

// The loader's filter: the strict condition, or the lenient one when Wide.
std::u16string DVDBookmarkCondition(bool Wide);

}  // namespace zv
