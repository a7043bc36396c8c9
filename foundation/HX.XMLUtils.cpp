/*
 * Thin wrappers over pugixml: documents go in and out as UTF-8, while the element and attribute
 * helpers take UTF-16 and convert it before it enters the tree.
 */
#include "HX.XMLUtils.h"

#include <sstream>

#include "HX.SysUtils.h"

namespace zv {

bool ThxXMLDocument::LoadFromString(std::string_view utf8) {
  pugi::xml_parse_result r = doc_.load_buffer(utf8.data(), utf8.size(), kXMLParseOptions, pugi::encoding_utf8);
  // A parse error can leave the nodes read before it in place, so a failed load is reset to an
  // empty document.
  if (!r) doc_.reset();
  return static_cast<bool>(r);
}

bool ThxXMLDocument::LoadFromFile(const std::string& file_name) {
  pugi::xml_parse_result r = doc_.load_file(file_name.c_str(), kXMLParseOptions);
  if (!r) doc_.reset();
  return static_cast<bool>(r);
}

std::string ThxXMLDocument::SaveToString() const {
  std::ostringstream out;
  doc_.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

bool ThxXMLDocument::SaveToFile(const std::string& file_name) const {
  return doc_.save_file(file_name.c_str(), "  ", pugi::format_default, pugi::encoding_utf8);
}

pugi::xml_node ThxXMLDocument::AddElement(pugi::xml_node parent, std::u16string_view name, std::u16string_view value) {
  pugi::xml_node node = parent.append_child(Utf16ToUtf8(name).c_str());
  // A parent that cannot take children gives a null node, which is returned as it is, without
  // text.
  if (node && !value.empty()) node.text().set(Utf16ToUtf8(value).c_str());
  return node;
}

pugi::xml_attribute ThxXMLDocument::AddAttribute(pugi::xml_node node, std::u16string_view name,
                                                 std::u16string_view value) {
  pugi::xml_attribute attr = node.append_attribute(Utf16ToUtf8(name).c_str());
  if (attr) attr.set_value(Utf16ToUtf8(value).c_str());
  return attr;
}

}  // namespace zv
