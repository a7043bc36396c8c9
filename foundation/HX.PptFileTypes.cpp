#include "HX.PptFileTypes.h"

namespace zv {
namespace {

// From the last "." of the name part, lower-cased (ASCII is all the
// extensions tested here hold).
std::u16string LowerExtension(const std::u16string& file_name) {
  size_t dot = file_name.find_last_of(u'.');
  size_t sep = file_name.find_last_of(u"/\\");
  if (dot == std::u16string::npos || (sep != std::u16string::npos && dot < sep)) return u"";
  std::u16string ext = file_name.substr(dot);
  for (char16_t& c : ext)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  return ext;
}

}  // namespace

bool IsPptxFile(const std::u16string& file_name) {
  const std::u16string ext = LowerExtension(file_name);
  return ext == u".pptx" || ext == u".pptm" || ext == u".ppsx" || ext == u".ppsm";
}

bool IsPptFile(const std::u16string& file_name) {
  const std::u16string ext = LowerExtension(file_name);
  return ext == u".ppt" || ext == u".pps" || IsPptxFile(file_name);
}

}  // namespace zv
