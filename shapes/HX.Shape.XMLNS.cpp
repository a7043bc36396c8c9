/*
 * Loads, queries, extends and writes namespaced XML held in pugixml trees. pugixml keeps names as
 * plain text, so namespaces are worked out here by walking up the ancestors to the nearest
 * declaration. Loading narrows from file to stream to text, where the size is checked before
 * parsing and the nesting depth after it. Writing works on a scratch copy, to which the
 * declarations that the written part takes from outside itself are added; the caller's tree stays
 * unchanged.
 */
#include "HX.Shape.XMLNS.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "HX.SysUtils.h"

namespace zv {

namespace {

// No colon gives an empty prefix, which stands for the default namespace: "a:t" gives "a", "t"
// gives "".
std::string_view PrefixOf(std::string_view qualified_name) {
  size_t colon = qualified_name.find(':');
  return colon == std::string_view::npos ? std::string_view() : qualified_name.substr(0, colon);
}

std::string DeclarationName(std::string_view prefix) {
  return prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
}

// Walks from node up to (and including) stop, or to the top when stop is empty.
bool FindPrefixBinding(pugi::xml_node node, std::string_view prefix, pugi::xml_node stop,
                       std::string& uri) {
  // The nearest declaration wins, so an inner one hides an outer one. The walk ends at the
  // document node, which is not an element. When nothing is found uri keeps its old value, which
  // XMLLookupPrefix relies on.
  const std::string attribute_name = DeclarationName(prefix);
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
    if (pugi::xml_attribute a = n.attribute(attribute_name.c_str())) {
      uri = a.value();
      return true;
    }
    if (n == stop) break;
  }
  return false;
}

const char* KnownPrefixURI(std::string_view prefix) {
  if (prefix == "a") return kDrawingMLNamespace;
  if (prefix == "p") return kPresentationMLNamespace;
  return nullptr;
}

// The deepest element nesting below the document, counted without recursion.
size_t XMLDepth(const pugi::xml_node& document) {
  // depth counts the ancestors below the document, so an element adds one: in <a><b/></a>, a is
  // seen at depth 0 and b at depth 1, which returns 2. Text nodes are walked but not counted.
  size_t depth = 0, deepest = 0;
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.type() == pugi::node_element) deepest = std::max(deepest, depth + 1);
    if (node.first_child()) {
      node = node.first_child();
      ++depth;
      continue;
    }
    // Climbs until some ancestor has a next sibling; reaching the document means the whole tree
    // was visited.
    while (node && !node.next_sibling()) {
      node = node.parent();
      if (node == document) return deepest;
      --depth;
    }
    if (node) node = node.next_sibling();
  }
  return deepest;
}

void CheckSize(size_t bytes) {
  if (bytes > kMaxXMLTextBytes)
    throw Exception("XML text too large: " + std::to_string(bytes) + " bytes (at most " +
                    std::to_string(kMaxXMLTextBytes) + ")");
}

void CheckParseResult(pugi::xml_document& document, const pugi::xml_parse_result& result, bool allow_empty) {
  if (result) {
    // The tree already exists here, so one that is too deep is emptied before the exception
    // leaves. Exactly kMaxXMLDepth levels still pass.
    if (XMLDepth(document) <= kMaxXMLDepth) return;
    document.reset();
    throw Exception("XML elements nested deeper than " + std::to_string(kMaxXMLDepth) + " levels");
  }
  // Text without a root element, such as an empty string, is a parse error to pugixml; with
  // allow_empty it yields an empty document instead.
  if (allow_empty && result.status == pugi::status_no_document_element) {
    document.reset();
    return;
  }
  throw Exception(std::string("XML parse error: ") + result.description() + " at offset " +
                  std::to_string(result.offset));
}

// Default parse options: no DOCTYPE node, no processing instructions, no
// comments; entities other than the five predefined ones are never expanded.
constexpr unsigned kParseOptions = pugi::parse_default;

}  // namespace

std::string_view XMLLocalName(std::string_view qualified_name) {
  size_t colon = qualified_name.find(':');
  return colon == std::string_view::npos ? qualified_name : qualified_name.substr(colon + 1);
}

bool IsXMLElement(pugi::xml_node node, std::string_view local_name) {
  // The namespace is ignored: both "a:t" and "p:t" match "t".
  return node.type() == pugi::node_element && XMLLocalName(node.name()) == local_name;
}

pugi::xml_node FindXMLChild(pugi::xml_node parent, std::string_view local_name) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    if (IsXMLElement(child, local_name)) return child;
  return pugi::xml_node();
}

std::vector<pugi::xml_node> XMLElementChildren(pugi::xml_node parent) {
  std::vector<pugi::xml_node> children;
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element) children.push_back(child);
  return children;
}

bool IsXMLNamespaceDeclaration(std::string_view attribute_name) {
  return attribute_name == "xmlns" || attribute_name.rfind("xmlns:", 0) == 0;
}

std::string XMLLookupPrefix(pugi::xml_node node, std::string_view prefix) {
  std::string uri;
  // The prefix "xml" is bound by the XML standard itself and needs no declaration. For other
  // prefixes an empty result means either unbound or bound to an empty URI.
  if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  FindPrefixBinding(node, prefix, pugi::xml_node(), uri);
  return uri;
}

std::string XMLNamespaceOf(pugi::xml_node element) {
  return XMLLookupPrefix(element, PrefixOf(element.name()));
}

void DeclareXMLPrefix(pugi::xml_node element, std::string_view prefix, std::string_view uri) {
  std::string bound;
  // An inherited binding to the same URI is enough. Otherwise the declaration goes on this
  // element, reusing an attribute already there, since a repeated attribute would not be
  // well-formed.
  if (FindPrefixBinding(element, prefix, pugi::xml_node(), bound) && bound == uri) return;
  const std::string attribute_name = DeclarationName(prefix);
  pugi::xml_attribute a = element.attribute(attribute_name.c_str());
  if (!a) a = element.append_attribute(attribute_name.c_str());
  a.set_value(std::string(uri).c_str());
}

std::string XMLCanonicalName(std::string_view uri, std::string_view local_name) {
  if (uri == kDrawingMLNamespace) return "a:" + std::string(local_name);
  if (uri == kPresentationMLNamespace) return "p:" + std::string(local_name);
  // Names from other namespaces lose their prefix, so equal local names from two such namespaces
  // become the same.
  return std::string(local_name);
}

pugi::xml_node AddDrawingMLChild(pugi::xml_node parent, std::string_view local_name, bool first) {
  std::string name;
  // A DrawingML parent passes on its own prefix: under "a:p" the child "r" becomes "a:r", under an
  // unprefixed parent it stays "r". Any other element first gets "a" declared if needed. A
  // document node cannot carry attributes, so there the declaration is left to the writer.
  if (parent.type() == pugi::node_element && XMLNamespaceOf(parent) == kDrawingMLNamespace) {
    std::string_view prefix = PrefixOf(parent.name());
    name = prefix.empty() ? std::string(local_name) : std::string(prefix) + ":" + std::string(local_name);
  } else {
    if (parent.type() == pugi::node_element) DeclareXMLPrefix(parent, "a", kDrawingMLNamespace);
    name = "a:" + std::string(local_name);
  }
  return first ? parent.prepend_child(name.c_str()) : parent.append_child(name.c_str());
}

void LoadXMLText(pugi::xml_document& document, std::string_view text, bool allow_empty) {
  CheckSize(text.size());
  pugi::xml_parse_result result = document.load_buffer(text.data(), text.size(), kParseOptions,
                                                       pugi::encoding_auto);
  CheckParseResult(document, result, allow_empty);
}

void LoadXMLStream(pugi::xml_document& document, std::istream& stream, bool allow_empty) {
  // Read in pieces up to one byte past the limit, so that a long stream is
  // refused without being held whole.
  std::string text;
  char piece[65536];
  // Each pass adds at most 65536 bytes, so the text can pass the limit by no more than one piece,
  // and LoadXMLText then refuses it.
  while (stream && text.size() <= kMaxXMLTextBytes) {
    stream.read(piece, sizeof piece);
    // The last read usually falls short and fails the stream, yet its gcount bytes still belong to
    // the text.
    text.append(piece, size_t(stream.gcount()));
  }
  LoadXMLText(document, text, allow_empty);
}

void LoadXMLFile(pugi::xml_document& document, const std::string& file_name, bool allow_empty) {
  std::ifstream in(file_name, std::ios::binary);
  if (!in) throw Exception("Cannot open file \"" + file_name + "\".");
  LoadXMLStream(document, in, allow_empty);
}

void InitXMLDocument(pugi::xml_document& document) { document.reset(); }

namespace {

// Declares on target every prefix the subtree of source uses whose binding
// lies outside that subtree: with the binding found above source, or the
// known URI for "a" and "p". Prefixes bound nowhere and unknown stay as they are.
void DeclareOutsidePrefixes(pugi::xml_node source, pugi::xml_node target) {
  std::set<std::string> declared;
  std::vector<pugi::xml_node> stack{source};
  while (!stack.empty()) {
    pugi::xml_node element = stack.back();
    stack.pop_back();
    // The element's own prefix counts even when empty, but unprefixed attributes are skipped
    // below, because a default namespace does not apply to attributes.
    std::vector<std::string> prefixes{std::string(PrefixOf(element.name()))};
    for (pugi::xml_attribute a : element.attributes()) {
      std::string_view name = a.name();
      if (IsXMLNamespaceDeclaration(name)) continue;
      std::string_view prefix = PrefixOf(name);
      if (!prefix.empty() && prefix != "xml") prefixes.emplace_back(prefix);
    }
    for (const std::string& prefix : prefixes) {
      if (declared.count(prefix)) continue;
      std::string uri;
      // A binding inside the subtree is copied along with it. The test runs for each element,
      // since one branch may declare a prefix that its sibling takes from outside.
      if (FindPrefixBinding(element, prefix, source, uri)) continue;
      if (!FindPrefixBinding(source.parent(), prefix, pugi::xml_node(), uri)) {
        const char* known = KnownPrefixURI(prefix);
        if (!known) continue;
        uri = known;
      }
      // An empty default namespace equals having none, so nothing needs declaring.
      if (prefix.empty() && uri.empty()) continue;
      declared.insert(prefix);
      target.append_attribute(DeclarationName(prefix).c_str()).set_value(uri.c_str());
    }
    // Pushing the last child first makes the stack pop in document order, so declarations are
    // appended in order of first use.
    for (pugi::xml_node child = element.last_child(); child; child = child.previous_sibling())
      if (child.type() == pugi::node_element) stack.push_back(child);
  }
}

}  // namespace

std::string WriteXMLDocument(const pugi::xml_document& document) {
  pugi::xml_document scratch;
  scratch.reset(document);
  // Nothing above the root element can hold a declaration, so only the known "a" and "p" can be
  // added here.
  if (pugi::xml_node top = document.document_element())
    DeclareOutsidePrefixes(top, scratch.document_element());
  std::ostringstream out;
  scratch.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

std::string WriteXMLNode(pugi::xml_node node) {
  if (!node) return std::string();
  pugi::xml_document scratch;
  pugi::xml_node copy = scratch.append_copy(node);
  if (node.type() == pugi::node_element) DeclareOutsidePrefixes(node, copy);
  std::ostringstream out;
  // Printing a node writes no XML declaration, whereas saving a document adds one if it is absent.
  copy.print(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

}  // namespace zv
