#include "HX.WebBrowser.SongSelect.DLLFuncs.h"

#include <array>
#include <nlohmann/json.hpp>
#include <vector>

#include "HX.Strings.h"

namespace zv::SongSelectFuncs {

namespace {

// Rows: one language each (rows 0 to 3 are the same); columns: the kinds
// introduction, pre-chorus, chorus, bridge, ending, verse, slide, intro,
// tag, end, misc, interlude, vamp.
constexpr std::array<std::array<std::u16string_view, kSongLabelKindCount>, 13> kLabelWords{{
    {u"Introduction", u"Pre-Chorus", u"Chorus", u"Bridge", u"Ending", u"Verse", u"Slide", u"Intro", u"Tag", u"End", u"Misc", u"Interlude", u"Vamp"},
    {u"Introduction", u"Pre-Chorus", u"Chorus", u"Bridge", u"Ending", u"Verse", u"Slide", u"Intro", u"Tag", u"End", u"Misc", u"Interlude", u"Vamp"},
    {u"Introduction", u"Pre-Chorus", u"Chorus", u"Bridge", u"Ending", u"Verse", u"Slide", u"Intro", u"Tag", u"End", u"Misc", u"Interlude", u"Vamp"},
    {u"Introduction", u"Pre-Chorus", u"Chorus", u"Bridge", u"Ending", u"Verse", u"Slide", u"Intro", u"Tag", u"End", u"Misc", u"Interlude", u"Vamp"},
    {u"Inleiding", u"Pre-Koor", u"Koor", u"Bridge", u"Einde", u"Vers", u"Skyfie", u"Intro", u"Tag", u"End", u"Misc", u"Tussenspel", u"Geïmproviseerde begeleiding"},
    {u"Introduktion", u"Bro til refræn", u"Refræn", u"Bridge", u"Slutning", u"Vers", u"Glide", u"Intro", u"Tag", u"Ende", u"Diverse", u"Mellemspil", u"Vamp"},
    {u"Invoering", u"Pre-Chorus", u"Chorus", u"Bridge", u"Schluss", u"Vers", u"Slide", u"Intro", u"Tag", u"End", u"Misc", u"Zwischenspiel", u"Vamp"},
    {u"Introduktion", u"Pre-Chorus", u"Kertosäe", u"Bridge", u"Lopetus", u"Säkeistö", u"Slide", u"Intro", u"Tag", u"End", u"Misc", u"Välisoitto", u"Sointukierto"},
    {u"소개", u"사전 코러스", u"합창", u"다리", u"종결", u"절", u"Slide", u"Intro", u"Tag", u"End", u"Misc", u"막간", u"간주"},
    {u"Introduksjon", u"Bro til refreng", u"Refreng", u"Bridge", u"Avslutning", u"Vers", u"Slide", u"Intro", u"Tag", u"End", u"Misc", u"Mellomspill", u"Vamp"},
    {u"Introducation", u"Inleiding refrein", u"Refrein", u"Brug", u"beëindigen", u"Couplet", u"Slide", u"Intro", u"Tag", u"End", u"Misc", u"Intermezzo", u"Vamp"},
    {u"Introducation", u"Pré-Coro", u"Coro", u"Ponte", u"Final", u"Verso", u"Slide", u"Intro", u"Tag", u"End", u"Misc", u"Interlúdio", u"Improviso"},
    {u"Introducation", u"Brygga till refrängen", u"Refräng", u"Stick", u"Slut", u"Vers", u"Slide", u"Intro", u"Tag", u"End", u"Misc", u"Mellanspel", u"Vamp"},
}};

// The folded words, made once: folding can change a word's length, so a
// text is folded by the same rule before it is compared.
struct FoldedWord {
  std::u16string Folded;
  size_t Length;  // of the word as stored
  int Kind;
  std::u16string_view Word;
};

const std::vector<FoldedWord>& FoldedWords() {
  static const std::vector<FoldedWord> words = [] {
    std::vector<FoldedWord> out;
    for (const auto& row : kLabelWords)
      for (int kind = 0; kind < kSongLabelKindCount; ++kind)
        out.push_back({FoldCase(row[size_t(kind)]), row[size_t(kind)].size(), kind, row[size_t(kind)]});
    return out;
  }();
  return words;
}

// Full case folding works character by character, so the folded text
// starts (or ends) with a folded word exactly when the text starts (or
// ends) with that word in some letter case: the text is folded once.
const FoldedWord* FindLabelWord(std::u16string_view Text) {
  const std::u16string text = FoldCase(Text);
  const std::u16string_view folded = text;
  const FoldedWord* best = nullptr;
  for (const FoldedWord& word : FoldedWords()) {
    if (best && word.Length <= best->Length) continue;
    const size_t n = word.Folded.size();
    if (folded.size() >= n && (folded.substr(0, n) == word.Folded || folded.substr(folded.size() - n) == word.Folded))
      best = &word;
  }
  return best;
}

using Json = nlohmann::json;

bool IsIndex(const std::string& key) {
  if (key.empty() || key.size() > 9) return false;
  for (char c : key)
    if (c < '0' || c > '9') return false;
  return true;
}

// The value at Path inside the object JSON holds; null when there is none
// (or the text is no JSON object). Document keeps the parsed text alive.
const Json* ValueAt(const std::string& JSON, const std::string& Path, Json& Document) {
  Document = Json::parse(JSON, nullptr, false);
  if (Document.is_discarded() || !Document.is_object()) return nullptr;
  const Json* value = &Document;
  size_t start = 0;
  for (;;) {
    const size_t dot = Path.find('.', start);
    const std::string key = Path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (value->is_object()) {
      const auto found = value->find(key);
      if (found == value->end()) return nullptr;
      value = &*found;
    } else if (value->is_array()) {
      if (!IsIndex(key) || std::stoul(key) >= value->size()) return nullptr;
      value = &(*value)[std::stoul(key)];
    } else {
      return nullptr;
    }
    if (dot == std::string::npos) return value;
    start = dot + 1;
  }
}

}  // namespace

int FindLabelKind(std::u16string_view Text) {
  const FoldedWord* word = FindLabelWord(Text);
  return word ? word->Kind : -1;
}

bool CompareLabel(std::u16string_view Label1, std::u16string_view Label2) {
  const int kind = FindLabelKind(Label1);
  return kind != -1 && kind == FindLabelKind(Label2);
}

std::u16string GetLabel(std::u16string_view Label) {
  const FoldedWord* word = FindLabelWord(Label);
  return word ? std::u16string(word->Word) : std::u16string();
}

bool TryGetJSONBool(const std::string& JSON, const std::string& Path, bool& Value) {
  Json document;
  const Json* value = ValueAt(JSON, Path, document);
  if (!value || !value->is_boolean()) return false;
  Value = value->get<bool>();
  return true;
}

bool TryGetJSONString(const std::string& JSON, const std::string& Path, std::u16string& Value) {
  Value.clear();
  Json document;
  const Json* value = ValueAt(JSON, Path, document);
  if (!value) return false;
  if (value->is_string())
    Value = Utf8ToUtf16(value->get<std::string>());
  else if (value->is_boolean() || value->is_number())
    Value = Utf8ToUtf16(value->dump());
  else
    return false;
  return true;
}

}  // namespace zv::SongSelectFuncs
