#include "ZV.SongLabels.h"

#include <algorithm>

#include "HX.HashedStringList.h"
#include "HX.Strings.h"

namespace zv {
namespace {

std::u16string UpperLabelName(const std::u16string& name) { return LocaleUpperCase(name); }

bool IsPseudoLabel(const std::u16string& name) { return !name.empty() && name[0] == u'<'; }

bool LessByName(const std::u16string& a, const std::u16string& b) {
  const std::u16string fa = FoldCase(a), fb = FoldCase(b);
  if (fa != fb) return fa < fb;
  return a < b;
}

TColor DarkChannels(TColor color) {
  if (color == clNone) return clNone;
  TColor result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int channel = static_cast<int>((color >> shift) & 0xFF);
    const int dark = 0x36 + 165 * (channel - 0x36) / 256;  // truncated towards zero
    result |= static_cast<TColor>(dark & 0xFF) << shift;
  }
  return result;
}

}  // namespace

TzvLabelInfo::TzvLabelInfo(const std::u16string& LabelName, TColor BKColor, TColor TXColor, TColor BKColorDK,
                           TColor TXColorDK, const std::u16string& ShortCut)
    : LabelName(LabelName), ShortCut(ShortCut), FBKColor{BKColor, BKColorDK}, FTXColor{TXColor, TXColorDK} {}

TzvLabelInfos::TzvLabelInfos() = default;
TzvLabelInfos::~TzvLabelInfos() = default;

TzvLabelInfos::TzvLabelInfoList& TzvLabelInfos::LockList() {
  FLock.lock();
  return FList;
}

void TzvLabelInfos::UnLockList() { FLock.unlock(); }

TShortCut TzvLabelInfos::Locked(const TShortCut& value) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return value;
}

void TzvLabelInfos::AddLabelInfo(const std::u16string& LabelName, TColor BKColor, TColor TXColor,
                                 TColor BKColorDK, TColor TXColorDK, const std::u16string& ShortCut) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  const std::u16string name = UpperLabelName(LabelName);
  auto& entry = FList[name];
  if (entry) {
    *entry = TzvLabelInfo(name, BKColor, TXColor, BKColorDK, TXColorDK, ShortCut);
  } else {
    entry = std::make_unique<TzvLabelInfo>(name, BKColor, TXColor, BKColorDK, TXColorDK, ShortCut);
  }
  const bool by_kind = LabelKindFunctionsRegistered();
  auto is_kind = [&](const std::u16string& english) {
    return by_kind ? CompareLabel(name, english) : name == english;
  };
  if (is_kind(u"CHORUS"))
    FChorusShortCut = FirstShortCut(ShortCut);
  else if (is_kind(u"VERSE"))
    FVerseShortCut = FirstShortCut(ShortCut);
  else if (is_kind(u"SLIDE"))
    FSlideShortCut = FirstShortCut(ShortCut);
}

std::unique_ptr<TzvLabelInfo> TzvLabelInfos::CreateLabelInfo(const std::u16string& LabelName) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  auto it = FList.find(UpperLabelName(LabelName));
  if (it == FList.end()) return nullptr;
  return std::make_unique<TzvLabelInfo>(*it->second);
}

void TzvLabelInfos::Assign(TzvLabelInfos& Src) {
  if (&Src == this) return;
  std::scoped_lock guard(FLock, Src.FLock);
  FList.clear();
  for (const auto& [name, info] : Src.FList) FList[name] = std::make_unique<TzvLabelInfo>(*info);
  FChorusShortCut = Src.FChorusShortCut;
  FVerseShortCut = Src.FVerseShortCut;
  FSlideShortCut = Src.FSlideShortCut;
}

void TzvLabelInfos::TakeList(TzvLabelInfos& Src) {
  if (&Src == this) return;
  std::scoped_lock guard(FLock, Src.FLock);
  FList = std::move(Src.FList);
  Src.FList = TzvLabelInfoList();
  FChorusShortCut = Src.FChorusShortCut;
  FVerseShortCut = Src.FVerseShortCut;
  FSlideShortCut = Src.FSlideShortCut;
}

std::vector<TzvLabelInfos::TzvLabelInfoPair> TzvLabelInfos::ToArray(TzvLabelInfoSortFlag SortFlag) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  std::vector<TzvLabelInfoPair> result;
  result.reserve(FList.size());
  for (const auto& [name, info] : FList) result.emplace_back(name, *info);
  if (SortFlag == lisfNone) return result;
  std::stable_sort(result.begin(), result.end(),
                   [SortFlag](const TzvLabelInfoPair& a, const TzvLabelInfoPair& b) {
                     const bool pa = IsPseudoLabel(a.first), pb = IsPseudoLabel(b.first);
                     if (pa != pb) return pb;
                     if (SortFlag == lisfLargestFirst && a.first.size() != b.first.size())
                       return a.first.size() > b.first.size();
                     return LessByName(a.first, b.first);
                   });
  return result;
}

size_t TzvLabelInfos::Count() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return FList.size();
}

TColor TzvLabelInfos::GetBKColorDK(TColor BKColor) { return DarkChannels(BKColor); }
TColor TzvLabelInfos::GetTXColorDK(TColor TXColor) { return DarkChannels(TXColor); }

TzvLabelInfos& LabelInfos() {
  static TzvLabelInfos table;
  return table;
}

TShortCut FirstShortCut(const std::u16string& ShortCut) {
  return TextToHotKey(ShortCut.substr(0, ShortCut.find(u',')));
}

std::vector<std::u16string> SplitStrictCommaList(const std::u16string& Text) {
  std::vector<std::u16string> items;
  if (Text.empty()) return items;
  size_t i = 0;
  for (;;) {
    std::u16string item;
    if (i < Text.size() && Text[i] == u'"') {
      ++i;
      while (i < Text.size()) {
        if (Text[i] == u'"') {
          if (i + 1 < Text.size() && Text[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += Text[i++];
      }
    }
    while (i < Text.size() && Text[i] != u',') item += Text[i++];
    items.push_back(std::move(item));
    if (i >= Text.size()) break;
    ++i;  // the comma; a trailing one leaves an empty last item
  }
  return items;
}

std::u16string JoinStrictCommaList(const std::vector<std::u16string>& Items) {
  std::u16string text;
  for (size_t n = 0; n < Items.size(); ++n) {
    if (n) text += u',';
    const std::u16string& item = Items[n];
    if (item.find_first_of(u",\"") == std::u16string::npos) {
      text += item;
      continue;
    }
    text += u'"';
    for (char16_t c : item) {
      if (c == u'"') text += u'"';
      text += c;
    }
    text += u'"';
  }
  return text;
}

}  // namespace zv
