// The small namespace layer the shape code needs over pugixml, which keeps
// qualified names as written and knows nothing of namespaces. Elements are
// recognised by local name only; elements we create are written with the
// prefixes "a" (DrawingML main) and "p" (PresentationML main), and a subtree
// written out on its own gets the declarations of the prefixes it uses.
// Documents are parsed without any DTD processing: pugixml never reads
// external entities and we do not ask it to keep a DOCTYPE.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace zv {

inline constexpr const char* kDrawingMLNamespace =
    "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* kPresentationMLNamespace =
    "http://schemas.openxmlformats.org/presentationml/2006/main";
// The namespace of our shape XML's shape elements.
inline constexpr const char* kShapesNamespace = "http://schemas.zevarinthal.org/2014/presentation/shapes";

// The part of a qualified name after its prefix.
std::string_view XMLLocalName(std::string_view qualified_name);
inline std::string_view XMLLocalName(pugi::xml_node node) { return XMLLocalName(node.name()); }
// An element whose local name is exactly local_name.
bool IsXMLElement(pugi::xml_node node, std::string_view local_name);
// The first child element with that local name, or an empty node.
pugi::xml_node FindXMLChild(pugi::xml_node parent, std::string_view local_name);
// The element children of parent, in document order.
std::vector<pugi::xml_node> XMLElementChildren(pugi::xml_node parent);
// True for "xmlns" and "xmlns:..." attributes.
bool IsXMLNamespaceDeclaration(std::string_view attribute_name);

// The namespace URI an element's prefix (or the default namespace) is bound
// to where the element stands; empty when unbound.
std::string XMLNamespaceOf(pugi::xml_node element);
// The URI bound to a prefix ("" for the default namespace) in scope at node.
std::string XMLLookupPrefix(pugi::xml_node node, std::string_view prefix);
// Declares prefix for uri on element unless it is already bound so in scope.
void DeclareXMLPrefix(pugi::xml_node element, std::string_view prefix, std::string_view uri);

// The name under which an element of uri is written: "a:" for DrawingML,
// "p:" for PresentationML, the bare local name otherwise.
std::string XMLCanonicalName(std::string_view uri, std::string_view local_name);
// Adds a DrawingML element to parent (first or last child). It takes the
// parent's prefix when the parent is itself DrawingML, otherwise "a", which
// is then declared on the parent when it is not in scope.
pugi::xml_node AddDrawingMLChild(pugi::xml_node parent, std::string_view local_name, bool first = false);

// Parsing: a malformed text raises zv::Exception with the parser's message.
// With allow_empty a text without any element leaves the document empty
// instead, for callers that report an empty document themselves.
// Shape XML comes from packages and libraries of unknown origin, so every
// load is bounded: a text longer than kMaxXMLTextBytes, or elements nested
// deeper than kMaxXMLDepth, raise zv::Exception and leave the document
// empty. Below those limits every walk over a loaded document is cheap
// whatever the shape of the tree.
inline constexpr size_t kMaxXMLDepth = 256;
inline constexpr size_t kMaxXMLTextBytes = size_t(64) << 20;
void LoadXMLText(pugi::xml_document& document, std::string_view text, bool allow_empty = false);
void LoadXMLStream(pugi::xml_document& document, std::istream& stream, bool allow_empty = false);
void LoadXMLFile(pugi::xml_document& document, const std::string& file_name, bool allow_empty = false);
// Starts an empty document with the declaration version "1.0".
void InitXMLDocument(pugi::xml_document& document);

// The text of a whole document, indented by two spaces.
std::string WriteXMLDocument(const pugi::xml_document& document);
// The text of one element written on its own: the prefixes its subtree uses
// but does not declare are declared on the element in the text.
std::string WriteXMLNode(pugi::xml_node node);

}  // namespace zv
