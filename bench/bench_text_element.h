// A slide's text element given new text the way an edit gives it: the
// text data replaced under its lock, the formatting dropped and the
// element told it changed.
#pragma once

#include <string>

#include "ZV.Presentations.h"
#include "ZV.SlideElementText.h"

namespace zv::bench {

inline void SetElementText(ThxSlideElement* Element, const std::u16string& Text) {
  ThxTextResource* resource = Element->TextResource();
  resource->LockTextData().SetText(Text);
  resource->UnLockTextData();
  resource->InvalidateFormatting();
  Element->Changed();
}

}  // namespace zv::bench
