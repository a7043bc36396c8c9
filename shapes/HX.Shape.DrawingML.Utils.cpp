#include "HX.Shape.DrawingML.Utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "HX.Shape.DrawingML.PresetGeom.h"
#include "HX.Shape.XMLNS.h"

namespace zv {

namespace {

pugi::xml_node AppendCopiedElement(pugi::xml_node dest, pugi::xml_node source) {
  pugi::xml_node target = dest;
  if (XMLLocalName(source) != "xml") {
    const std::string name = XMLCanonicalName(XMLNamespaceOf(source), XMLLocalName(source));
    target = dest.append_child(name.c_str());
  }
  for (pugi::xml_attribute a : source.attributes()) {
    if (IsXMLNamespaceDeclaration(a.name())) continue;
    const std::string local(XMLLocalName(a.name()));
    pugi::xml_attribute existing = target.attribute(local.c_str());
    if (!existing) existing = target.append_attribute(local.c_str());
    existing.set_value(a.value());
  }
  return target;
}

// Roughly the power of ten of a well-formed decimal text: positive for
// values of at least 1, negative for tiny ones.
long long DecimalMagnitude(std::string_view text) {
  size_t i = (text.front() == '-' || text.front() == '+') ? 1 : 0;
  long long magnitude = 0;
  bool significant = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (text[i] != '0') significant = true;
    if (significant) ++magnitude;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (significant) break;
      if (text[i] != '0') break;
      --magnitude;
    }
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    long long exponent = 0;
    std::string_view digits = text.substr(i + 1);
    bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    for (char c : digits) exponent = std::min<long long>(exponent * 10 + (c - '0'), 1000000000LL);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

struct PresetXMLCache {
  std::mutex lock;
  std::unordered_map<std::string, std::string> texts;
};
PresetXMLCache& ThePresetXMLCache() {
  static PresetXMLCache cache;
  return cache;
}

}  // namespace

void CopyXMLNode(pugi::xml_node Dest, pugi::xml_node Source) {
  if (!Dest || Source.type() != pugi::node_element) return;
  // Iterative, so that a deeply nested document cannot exhaust the stack.
  std::vector<std::pair<pugi::xml_node, pugi::xml_node>> pending{{Source, Dest}};
  while (!pending.empty()) {
    auto [source, dest] = pending.back();
    pending.pop_back();
    pugi::xml_node target = AppendCopiedElement(dest, source);
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling())
      if (child.type() == pugi::node_element) children.push_back(child);
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.emplace_back(*it, target);
  }
}

bool TryParseNumber(std::string_view text, double& value) {
  size_t i = 0;
  const size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  if (i != n) return false;
  std::string_view body = text;
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  double parsed = 0;
  auto result = std::from_chars(body.data(), body.data() + body.size(), parsed);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars reports overflow and underflow alike: tell them apart by
    // the decimal magnitude, overflow reading as infinity and underflow as 0.
    parsed = DecimalMagnitude(body) > 0 ? HUGE_VAL : 0.0;
    if (body.front() == '-') parsed = -parsed;
  } else if (result.ec != std::errc() || result.ptr != body.data() + body.size()) {
    return false;
  }
  value = parsed;
  return true;
}

std::string FormatSingle(float value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15f) {
    return std::to_string(static_cast<long long>(value));
  }
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
  if (result.ec != std::errc()) result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

std::string GetPresetShapeXMLCached(const std::string& PresetName) {
  PresetXMLCache& cache = ThePresetXMLCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  auto it = cache.texts.find(PresetName);
  if (it != cache.texts.end()) return it->second;
  std::string text = PresetShapeXML(PresetName);
  cache.texts.emplace(PresetName, text);
  return text;
}

void ClearPresetShapeXMLCache() {
  PresetXMLCache& cache = ThePresetXMLCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  cache.texts.clear();
}

std::string FindPresetGeomName(pugi::xml_node Parent) {
  // Pre-order walk over the descendants of Parent without recursion.
  pugi::xml_node node = Parent.first_child();
  while (node) {
    if (IsXMLElement(node, "prstGeom")) {
      if (pugi::xml_attribute prst = node.attribute("prst")) return prst.value();
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != Parent && !node.next_sibling()) node = node.parent();
    if (!node || node == Parent) break;
    node = node.next_sibling();
  }
  return std::string();
}

std::string ExpandPresetShapeXML(const std::string& XML) {
  try {
    pugi::xml_document document;
    LoadXMLText(document, XML);
    const std::string name = FindPresetGeomName(document);
    if (name.empty()) return XML;
    return GetPresetShapeXMLCached(name);
  } catch (...) {
    return XML;
  }
}

}  // namespace zv
