// Building and loading XML documents (pugixml). Document type declarations
// are skipped, never processed: documents that carry one load, but no
// entity they declare is expanded and nothing they name is fetched.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace zv {

// The parse options of every document: pugixml's defaults, which leave the
// document type declaration out (no parse_doctype) and know only the five
// predefined entities.
inline constexpr unsigned kXMLParseOptions = pugi::parse_default;

class ThxXMLDocument {
 public:
  pugi::xml_document& Document() { return doc_; }
  const pugi::xml_document& Document() const { return doc_; }
  pugi::xml_node DocumentElement() const { return doc_.document_element(); }

  // Replace the content; false (and an empty document) when it is not
  // well-formed.
  bool LoadFromString(std::string_view utf8);
  bool LoadFromFile(const std::string& file_name);
  // UTF-8 with the XML declaration, indented with two spaces.
  std::string SaveToString() const;
  bool SaveToFile(const std::string& file_name) const;

  // A new element with the text (when not empty), appended to Parent's children.
  static pugi::xml_node AddElement(pugi::xml_node parent, std::u16string_view name, std::u16string_view value);
  // A new attribute with the value, appended to Node's attributes.
  static pugi::xml_attribute AddAttribute(pugi::xml_node node, std::u16string_view name, std::u16string_view value);

 private:
  pugi::xml_document doc_;
};

}  // namespace zv
