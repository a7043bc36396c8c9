// Song-section jumps of the slide lists: a label key, digits and Enter.
#include <cstdint>
#include <exception>

#include "HX.AdvEditTextData.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.HotKeys.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementText.h"
#include "ZV.SongLabels.h"

namespace zv {
namespace {

// The title style of song texts: a slide's section label is written in it.
constexpr int kSongTitleTextStyle = 102;

// The typed digits as a slide number; -1 when they are not a 32-bit
// integer (too many digits).
int64_t TypedNumber(const std::u16string& Digits) {
  if (Digits.empty() || Digits.size() > 10) return -1;
  int64_t value = 0;
  for (char16_t c : Digits) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value <= INT32_MAX ? value : -1;
}

std::u16string SlideTitle(ThxTextResource& Resource) {
  TaeTextData& data = Resource.LockTextData();
  struct Unlock {
    ThxTextResource& R;
    ~Unlock() { R.UnLockTextData(); }
  } unlock{Resource};
  return TextDataToPlainText(data, kSongTitleTextStyle, false);
}

// Whether some label of the table carries the shortcut; the chorus
// shortcut is read under the same lock.
bool IsLabelShortCut(TShortCut ShortCut, TShortCut& ChorusShortCut) {
  TzvLabelInfos& table = LabelInfos();
  const TzvLabelInfos::TzvLabelInfoList& list = table.LockList();
  struct Unlock {
    TzvLabelInfos& T;
    ~Unlock() { T.UnLockList(); }
  } unlock{table};
  ChorusShortCut = table.ChorusShortCut();
  for (const auto& [name, info] : list)
    if (HotKeyMatches(ShortCut, info->ShortCut)) return true;
  return false;
}

bool IsDigitKey(uint16_t& Key) {
  if (Key >= platform::VK_NUMPAD0 && Key <= platform::VK_NUMPAD0 + 9) Key = uint16_t(u'0' + Key - platform::VK_NUMPAD0);
  return Key >= u'0' && Key <= u'9';
}

// The slide Enter jumps to; -1 when none of the presentation's slides.
int JumpTarget(ThxPresentation* Presentation, const TzvLabelKeyDownData& Data, TShortCut ChorusShortCut) {
  if (Data.TypedSlideShortCut != 0) {
    const int slide = FindLabelSlide(Data.TypedSlideShortCut, Data.TypedSlideNo, false, Presentation);
    return slide != -1 ? slide : FindLabelSlide(Data.TypedSlideShortCut, u"", true, Presentation);
  }
  if (Data.TypedSlideNo == u"0") {
    const int chorus = FindLabelSlide(ChorusShortCut, u"", true, Presentation);
    if (chorus != -1) return chorus;
  }
  // The callers index their slides with the number: one outside the song
  // (0 without a chorus, 99 on a five-slide song) moves nothing.
  const int64_t number = TypedNumber(Data.TypedSlideNo);
  if (!Presentation || number < 1 || number > Presentation->SlideCount()) return -1;
  return static_cast<int>(number);
}

}  // namespace

int FindLabelSlide(TShortCut ShortCut, const std::u16string& LabelNumber, bool AnyNumber,
                   ThxPresentation* Presentation) {
  if (!Presentation) return -1;
  ThxScopedModelLock<ThxPresentation> locked(Presentation);
  const std::u16string content = Presentation->ContentUID();
  const int count = Presentation->SlideCount();
  for (int i = 0; i < count; ++i) {
    ThxTextResource* resource = Presentation->Slides(i)->GetTextResource(content);
    if (!resource) continue;
    std::u16string shortcut, number;
    if (!ParseSongLabelText(SlideTitle(*resource), shortcut, number, false)) continue;
    if (!HotKeyMatches(ShortCut, shortcut)) continue;
    if (AnyNumber || FoldCase(number) == FoldCase(LabelNumber)) return i + 1;
  }
  return -1;
}

bool ProcessLabelJumpKey(uint16_t& Key, platform::TShiftState Shift, ThxPresentation* Presentation,
                         int& SlideNumber, TzvLabelKeyDownData& Data) {
  return ProcessLabelJumpKey(Key, Shift, Presentation, SlideNumber, Data, GetHighResTickCountUS() / 1000);
}

bool ProcessLabelJumpKey(uint16_t& Key, platform::TShiftState Shift, ThxPresentation* Presentation,
                         int& SlideNumber, TzvLabelKeyDownData& Data, uint64_t NowMs) {
  SlideNumber = -1;
  const TShortCut shortcut = KeyToShortCut(Key, Shift);
  TShortCut chorus = 0;
  if (shortcut != 0 && IsLabelShortCut(shortcut, chorus)) {
    Data.TypedSlideShortCut = shortcut;
    Data.TypedSlideNo.clear();
    Data.TypedSlideTick = NowMs;
    return true;
  }
  if (IsDigitKey(Key)) {
    const bool extends = NowMs - Data.TypedSlideTick <= kLabelJumpDigitMs;
    const std::u16string typed = (extends ? Data.TypedSlideNo : std::u16string()) + char16_t(Key);
    Data.TypedSlideTick = NowMs;
    if (TypedNumber(typed) >= 0) Data.TypedSlideNo = typed;
    return true;
  }
  if (Key != platform::VK_RETURN) return false;
  if (Data.TypedSlideShortCut == 0 && Data.TypedSlideNo.empty()) return false;
  try {
    SlideNumber = JumpTarget(Presentation, Data, chorus);
  } catch (const std::exception&) {
    SlideNumber = -1;  // the key stays taken: the jump is over either way
  }
  Data.TypedSlideShortCut = 0;
  Data.TypedSlideNo.clear();
  Key = 0;
  return true;
}

}  // namespace zv
