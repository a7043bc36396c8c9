#include "HX.WebBrowser.SongSelect.DLLFuncs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <array>

#include "HX.Strings.h"
#include "ZV.SongLabels.h"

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

bool ValueAt(const std::string& JSON, const std::string& Path, QJsonValue& Value) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(JSON), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
  QJsonValue value = document.object();
  size_t start = 0;
  while (start <= Path.size()) {
    const size_t dot = Path.find('.', start);
    const std::string key = Path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (value.isObject()) {
      const QJsonObject object = value.toObject();
      const auto found = object.find(QString::fromStdString(key));
      if (found == object.end()) return false;
      value = *found;
    } else if (value.isArray()) {
      const QJsonArray array = value.toArray();
      bool number = !key.empty() && key.size() < 10;
      for (char c : key) number = number && c >= '0' && c <= '9';
      if (!number || std::stoul(key) >= size_t(array.size())) return false;
      value = array.at(qsizetype(std::stoul(key)));
    } else {
      return false;
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (value.isUndefined()) return false;
  Value = value;
  return true;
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
  QJsonValue value;
  if (!ValueAt(JSON, Path, value) || !value.isBool()) return false;
  Value = value.toBool();
  return true;
}

bool TryGetJSONString(const std::string& JSON, const std::string& Path, std::u16string& Value) {
  Value.clear();
  QJsonValue value;
  if (!ValueAt(JSON, Path, value)) return false;
  QString text;
  if (value.isString())
    text = value.toString();
  else if (value.isBool())
    text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  else if (value.isDouble())
    text = QString::number(value.toDouble(), 'g', 17);
  else
    return false;
  Value.assign(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
  return true;
}

}  // namespace zv::SongSelectFuncs

namespace zv {

void RegisterSongLabelKinds() {
  RegisterLabelKindFunctions(
      {[](const std::u16string& a, const std::u16string& b) { return SongSelectFuncs::CompareLabel(a, b); },
       [](const std::u16string& a) { return SongSelectFuncs::GetLabel(a); }});
}

}  // namespace zv
