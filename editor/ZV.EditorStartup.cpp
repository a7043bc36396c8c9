#include "ZV.EditorStartup.h"

#include "HX.SysUtils.h"

namespace zv {

namespace {
ThxAdvSuperfontList* GSuperfonts = nullptr;
}

ThxEditorStartup::ThxEditorStartup() {
  if (GSuperfonts) throw Exception("The editor start-up is already made");
  FSuperfonts = std::make_unique<ThxAdvSuperfontList>();
  GSuperfonts = FSuperfonts.get();
}

ThxEditorStartup::~ThxEditorStartup() { GSuperfonts = nullptr; }

ThxAdvSuperfontList& GlobalSuperfontList() {
  if (!GSuperfonts) throw Exception("The editor start-up is not made");
  return *GSuperfonts;
}

}  // namespace zv
