// The text form of a presentation as the loader built it, one fact a line,
// for the storage probe and the loader's tests: what is compared when a
// presentation goes through the database and back. Text resources show
// their kind only (a package write gives them new uids); the other
// resources their uid and content hash.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.Presentations.h"

namespace zv::dump {

// Line breaks inside a value are shown escaped, so that a fact stays on its line.
inline std::string U8(const std::u16string& Text) {
  std::string out;
  for (char c : Utf16ToUtf8(Text)) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

inline void Properties(std::string& Out, const std::string& Prefix, const ThxPropertySet& Set) {
  // Sorted by key: the stored rows come back in no fixed order.
  std::map<std::u16string, ThxPropertyValue*> sorted;
  for (const auto& [key, value] : Set.Values()) sorted[key] = value.get();
  for (const auto& [key, value] : sorted) {
    // "$" values are the model's working values, never stored.
    if (!key.empty() && key[0] == u'$') continue;
    if (value->FieldType() == dtPropSet) {
      Properties(Out, Prefix + U8(key) + ".", *value->GetPropSet());
      continue;
    }
    std::string text;
    if (value->IsNull())
      text = "(null)";
    else if (value->FieldType() == dtBlob)
      text = std::to_string(value->GetBlobStream() ? value->GetBlobStream()->Size() : 0) + " bytes";
    else
      text = U8(value->AsString());
    Out += Prefix + U8(key) + ": " + FieldTypeName(value->FieldType()) + " " + text + "\n";
  }
}

inline void Resource(std::string& Out, const std::string& Prefix, ThxElementPainter* Painter) {
  ThxShowResource* resource = Painter ? Painter->OwnResource() : nullptr;
  if (!resource) return;
  Out += Prefix + "type " + std::to_string(int(resource->ResourceType()));
  if (resource->ResourceType() != rtText)
    Out += " uid " + U8(resource->UID()) + " hash " + std::to_string(resource->ResourceHash());
  Out += "\n";
}

inline void Slide(std::string& Out, const std::string& Prefix, ThxSlide& S, bool RowIDs) {
  Out += Prefix + "uid: " + U8(S.UID()) + "\n";
  if (RowIDs) Out += Prefix + "rowid: " + std::to_string(S.RowID()) + "\n";
  Out += Prefix + "title: " + U8(S.Title()) + "\n";
  Out += Prefix + "hidden: " + (S.Hidden() ? "true" : "false") + "\n";
  Out += Prefix + "modified_theme: " + (S.IsModifiedTheme() ? "true" : "false") + "\n";
  Out += Prefix + "layout_flag: " + std::to_string(S.LayoutFlag()) + "\n";
  Out += Prefix + "theme: " + (S.Theme() ? U8(S.Theme()->UID()) : std::string("none")) + "\n";
  Out += Prefix + "theme_slide_uid: " + U8(S.ThemeSlideUID()) + "\n";
  Out += Prefix + "layout_rev: " + std::to_string(S.LayoutRev()) + "\n";
  Out += Prefix + "thumb_desired_rev: " + std::to_string(S.ThumbDesiredRev()) + "\n";
  Properties(Out, Prefix + "property ", S.StyleProperties());
  for (int e = 0; e < S.ElementCount(); ++e) {
    ThxSlideElement* element = S.Elements(e);
    const std::string p = Prefix + "element " + std::to_string(e) + " ";
    char dims[160];
    std::snprintf(dims, sizeof dims, "%g %g %g %g", double(element->X()), double(element->Y()),
                  double(element->Width()), double(element->Height()));
    Out += p + "uid: " + U8(element->UID()) + "\n";
    Out += p + "type: " + std::to_string(int(element->ElementType())) + " style " +
           std::to_string(int(element->StoredElementStyleType())) + "\n";
    Out += p + "dims: " + dims + "\n";
    Out += p + "mute: " + (element->InternalMute() ? "true" : "false") + " from_master " +
           (element->FromMaster() ? "true" : "false") + "\n";
    Resource(Out, p + "background: ", element->BackgroundPainter());
    Resource(Out, p + "foreground: ", element->ForegroundPainter());
    Resource(Out, p + "shape: ", element->ShapePainter());
    Properties(Out, p + "property ", element->StyleProperties());
  }
}

// With RowIDs the presentation's and its slides' row ids are shown.
inline std::string Presentation(ThxPresentation& P, bool RowIDs, const std::string& Prefix = "") {
  std::string out;
  auto line = [&](const char* key, const std::string& value) { out += Prefix + key + ": " + value + "\n"; };
  if (RowIDs) line("rowid", std::to_string(P.dbid()));
  line("uid", U8(P.UID()));
  line("rev_uid", U8(P.RevUID()));
  line("type", std::to_string(int(P.PresentationType())));
  line("title", U8(P.Title()));
  line("author", U8(P.Author()));
  line("copyright", U8(P.Copyright()));
  line("administrator", U8(P.Administrator()));
  line("reference_number", U8(P.ReferenceNumber()));
  line("description", U8(P.Description()));
  line("notes", U8(P.Notes()));
  line("tags", U8(P.Tags()));
  line("vendor_id", std::to_string(P.VendorID()));
  line("aspect_ratio", U8(P.AspectRatioStr()));
  line("looping", P.Looping() ? "true" : "false");
  line("auto_theme", P.AutoTheme() ? "true" : "false");
  line("layout_rev", std::to_string(P.LayoutRev()));
  line("thumb_desired_rev", std::to_string(P.ThumbDesiredRev()));
  line("ready", P.Ready() ? "true" : "false");
  line("error_no", std::to_string(P.ErrorNo()));
  Properties(out, Prefix + "global ", P.GlobalsPtr());
  line("themes", std::to_string(P.Themes().Count()));
  for (int t = 0; t < P.Themes().Count(); ++t) {
    ThxPresentation* theme = P.Themes().Items(t);
    const std::string p = Prefix + "theme " + std::to_string(t) + " ";
    out += p + "uid: " + U8(theme->UID()) + " rev " + U8(theme->RevUID()) + " type " +
           std::to_string(int(theme->PresentationType())) + "\n";
    for (int s = 0; s < theme->SlideList().Count(); ++s)
      Slide(out, p + "slide " + std::to_string(s) + " ", *theme->SlideList().Items(s), false);
  }
  line("slides", std::to_string(P.SlideList().Count()));
  for (int s = 0; s < P.SlideList().Count(); ++s)
    Slide(out, Prefix + "slide " + std::to_string(s) + " ", *P.SlideList().Items(s), RowIDs);
  return out;
}

}  // namespace zv::dump
