// Registration of the label-kind functions and the parsing of paragraph and
// slide titles into label infos.
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "HX.Strings.h"
#include "ZV.SongLabels.h"

namespace zv {
namespace {

TzvLabelKindFunctions& Registered() {
  static TzvLabelKindFunctions functions;
  return functions;
}

bool SameText(std::u16string_view a, std::u16string_view b) { return FoldCase(a) == FoldCase(b); }

bool IsSeparator(UChar32 c) {
  const int8_t type = u_charType(c);
  return c == 0xA0 || type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// White space and paragraph and line separators off both ends.
std::u16string TrimLabelText(const std::u16string& text) {
  auto trimmed = [](char16_t c) { return c <= 0x20 || c == 0x2028 || c == 0x2029 || c == 0xA0 || c == 0x85; };
  size_t start = 0, end = text.size();
  while (start < end && trimmed(text[start])) ++start;
  while (end > start && trimmed(text[end - 1])) --end;
  return text.substr(start, end - start);
}

// The first bracketed part replaced by one space: the first closer that
// matches the opener seen last ends it.
std::u16string RemoveFirstBracketed(const std::u16string& text) {
  size_t open = std::u16string::npos;
  char16_t closer = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'(' || c == u'{' || c == u'[') {
      open = i;
      closer = c == u'(' ? u')' : c == u'{' ? u'}' : u']';
    } else if (open != std::u16string::npos && c == closer) {
      return text.substr(0, open) + u" " + text.substr(i + 1);
    }
  }
  return text;
}

void SkipSeparators(const std::u16string& text, int32_t& i) {
  while (i < static_cast<int32_t>(text.size())) {
    int32_t next = i;
    UChar32 c;
    U16_NEXT(text.data(), next, static_cast<int32_t>(text.size()), c);
    if (!IsSeparator(c)) return;
    i = next;
  }
}

}  // namespace

void RegisterLabelKindFunctions(TzvLabelKindFunctions Functions) { Registered() = std::move(Functions); }

bool LabelKindFunctionsRegistered() { return Registered().CompareLabel && Registered().GetLabel; }

bool CompareLabel(const std::u16string& Label1, const std::u16string& Label2) {
  if (!LabelKindFunctionsRegistered())
    throw EzvLabelKindsMissing(
        "no label-kind functions registered: register them with zv::RegisterLabelKindFunctions");
  return Registered().CompareLabel(Label1, Label2);
}

std::u16string GetLabel(const std::u16string& Label) {
  if (!LabelKindFunctionsRegistered())
    throw EzvLabelKindsMissing(
        "no label-kind functions registered: register them with zv::RegisterLabelKindFunctions");
  return Registered().GetLabel(Label);
}

std::unique_ptr<TzvLabelInfo> FindSongLabelInfo(const std::u16string& Text, bool AllowGeneric) {
  TzvLabelInfos& table = LabelInfos();
  table.LockList();
  struct Unlock {
    TzvLabelInfos& T;
    ~Unlock() { T.UnLockList(); }
  } unlock{table};
  const auto entries = table.ToArray(lisfLargestFirst);
  for (const auto& [name, info] : entries) {
    const size_t length = name.size();
    if (Text.size() < length) continue;
    if (SameText(std::u16string_view(Text).substr(0, length), name) ||
        SameText(std::u16string_view(Text).substr(Text.size() - length), name)) {
      auto copy = std::make_unique<TzvLabelInfo>(info);
      copy->LabelName = name;
      return copy;
    }
  }
  for (const auto& [name, info] : entries) {
    if (!CompareLabel(name, Text)) continue;
    auto copy = std::make_unique<TzvLabelInfo>(info);
    copy->LabelName = GetLabel(Text);
    return copy;
  }
  if (AllowGeneric) {
    const std::u16string word = GetLabel(Text);
    if (!word.empty())
      return std::make_unique<TzvLabelInfo>(word, clNone, 0xFFFFFF, clNone,
                                            TzvLabelInfos::GetTXColorDK(0xFFFFFF), u"");
  }
  return nullptr;
}

std::unique_ptr<TzvLabelInfo> ParseSongLabel(const std::u16string& Text, int TextStyle,
                                             std::u16string& ShortCut, bool AllowOther, bool AllowGeneric,
                                             std::u16string& Number) {
  ShortCut.clear();
  Number.clear();
  const std::u16string t = TrimLabelText(Text);
  if (TextStyle == kScriptureReferenceTextStyle) return FindSongLabelInfo(u"<SCRIPTURE>", AllowGeneric);
  if (t.empty()) return nullptr;
  auto no_label = [&]() -> std::unique_ptr<TzvLabelInfo> {
    ShortCut.clear();
    Number.clear();
    return AllowOther ? FindSongLabelInfo(u"<OTHER>", AllowGeneric) : nullptr;
  };
  std::unique_ptr<TzvLabelInfo> info = FindSongLabelInfo(t, AllowGeneric);
  if (!info) return no_label();

  ShortCut = info->ShortCut;
  const size_t length = std::min(info->LabelName.size(), t.size());
  const std::u16string rest = SameText(std::u16string_view(t).substr(0, length), info->LabelName)
                                  ? t.substr(length)
                                  : t.substr(0, t.size() - length);
  const std::u16string r = RemoveFirstBracketed(rest);
  int32_t i = 0;
  const int32_t size = static_cast<int32_t>(r.size());
  SkipSeparators(r, i);
  while (i < size) {
    int32_t next = i;
    UChar32 c;
    U16_NEXT(r.data(), next, size, c);
    if (!u_isdigit(c)) break;
    Number.append(r, static_cast<size_t>(i), static_cast<size_t>(next - i));
    i = next;
  }
  SkipSeparators(r, i);
  if (i < size) return no_label();
  return info;
}

std::unique_ptr<TzvLabelInfo> GetSongLabelInfo(const std::u16string& Text, int TextStyle, bool AllowGeneric) {
  std::u16string shortcut, number;
  return ParseSongLabel(Text, TextStyle, shortcut, true, AllowGeneric, number);
}

bool ParseSongLabelText(const std::u16string& Text, std::u16string& ShortCut, std::u16string& Number,
                        bool AllowGeneric) {
  return ParseSongLabel(Text, 0, ShortCut, false, AllowGeneric, Number) != nullptr;
}

bool IsSongLabelText(const std::u16string& Text, bool AllowGeneric) {
  std::u16string shortcut, number;
  return ParseSongLabelText(Text, shortcut, number, AllowGeneric);
}

std::unique_ptr<TzvLabelInfo> GetEmptyLabelInfo() { return FindSongLabelInfo(u"<EMPTY>", false); }
std::unique_ptr<TzvLabelInfo> GetSlideLabelInfo() { return FindSongLabelInfo(u"Slide", false); }

}  // namespace zv
