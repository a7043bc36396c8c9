// Helpers shared by the DrawingML units: their exception classes, the node
// copy, number text in the C locale, and the cache of presets expanded into
// custom-geometry shape XML.
#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "HX.SysUtils.h"

namespace zv {

// Document, geometry and handle errors.
class EhxDrawingMLException : public Exception {
 public:
  using Exception::Exception;
};
// Formula syntax errors.
class EhxDrawingMLFmlaException : public Exception {
 public:
  using Exception::Exception;
};
// Name resolution errors.
class EhxDrawingMLValException : public Exception {
 public:
  using Exception::Exception;
};

// Deep copy by local names. An element named "xml" merges into Dest; any
// other becomes a new child of Dest. Attributes go over under their local
// names (namespace declarations are not copied; writing the text declares
// what is used), and only element children are followed. Elements of the
// DrawingML and PresentationML namespaces are written with our prefixes
// "a" and "p"; elements of other namespaces under their bare local name.
void CopyXMLNode(pugi::xml_node Dest, pugi::xml_node Source);

// A decimal number in the C locale: optional sign, digits with an optional
// point, optional exponent. No spaces, no "inf" or "nan", no hex.
bool TryParseNumber(std::string_view text, double& value);
// The text a Single is written as in attributes and probe output: whole
// values as integers, others in the shortest plain decimal that reads back.
std::string FormatSingle(float value);

// The custom-geometry shape XML of a preset, made once per name (thread-safe).
std::string GetPresetShapeXMLCached(const std::string& PresetName);
// Depth first over the children of Parent (a document gives its top-level
// nodes) and their descendants: the "prst" of the first "prstGeom" that has
// one; empty when none.
std::string FindPresetGeomName(pugi::xml_node Parent);
// Shape XML that names a preset becomes that preset's cached custom-geometry
// XML; anything else (or any failure) comes back unchanged.
std::string ExpandPresetShapeXML(const std::string& XML);
// Forgets every cached expansion (the preset collection was replaced).
void ClearPresetShapeXMLCache();

}  // namespace zv
