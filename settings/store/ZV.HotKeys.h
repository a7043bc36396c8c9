// The live output's hot keys: their defaults, matching a pressed key
// against an action's stored list, and the song-section jumps of the slide
// lists (V 2 Enter to the second verse, 0 Enter to the chorus, 1 2 Enter to
// slide 12). Plain routines, below every window: the settings store fills
// the hot-key scope with the defaults, the slide lists, the outline editor
// and the main window's key handling ask the rest.
//
// The stored texts are those of HX.HotKeys ("C-66" is Ctrl+B); a list of
// shortcuts separates them by ",". The lists are read from
// GlobalOptions().HotKeySettings(), set "HotKeys"; like the settings store
// itself, the routines that read it are for the main thread.
//
// Jumps: FindLabelSlide takes the presentation's lock, and inside it each
// slide's text lock; ProcessLabelJumpKey takes the label table's lock
// (LabelInfos) before and apart from those. A slide number handed out is
// always one of the presentation's slides (1-based) or -1.
#pragma once

#include <cstdint>
#include <string>

#include "HX.HotKeys.h"  // the shortcut value and its stored text

namespace zv {

class ThxPropertySet;
class ThxPresentation;

// Writes the default shortcut lists (texts) into the set "HotKeys" and the
// two navigation switches (Booleans, true) into the set "Settings" of a
// hot-key scope, creating both sets as needed.
void SetDefaultHotKeys(ThxPropertySet& Settings);

// Whether the key with its modifiers is one of the shortcuts stored under
// SettingName in the set "HotKeys" of the hot-key scope.
bool IsHotKey(uint16_t Key, platform::TShiftState Shift, const std::u16string& SettingName);
// Whether the stored text of ShortCut is one whole item of List.
bool HotKeyMatches(TShortCut ShortCut, const std::u16string& List);

bool IsSlideNextKey(uint16_t Key, platform::TShiftState Shift);
bool IsSlidePrevKey(uint16_t Key, platform::TShiftState Shift);
bool IsSlideFirstKey(uint16_t Key, platform::TShiftState Shift);
bool IsSlideLastKey(uint16_t Key, platform::TShiftState Shift);
bool IsScheduleNextKey(uint16_t Key, platform::TShiftState Shift);
bool IsSchedulePrevKey(uint16_t Key, platform::TShiftState Shift);
bool IsGoLiveNextKey(uint16_t Key, platform::TShiftState Shift);
bool IsBlackScreenKey(uint16_t Key, platform::TShiftState Shift);
bool IsClearScreenKey(uint16_t Key, platform::TShiftState Shift);
bool IsLogoScreenKey(uint16_t Key, platform::TShiftState Shift);

// Left without modifiers steps back and Right without modifiers steps on.
bool ArrowKeysNavigateSlides();

// What a slide list remembers between the keys of one jump.
struct TzvLabelKeyDownData {
  TShortCut TypedSlideShortCut = 0;  // the song-label key pressed; 0 none
  std::u16string TypedSlideNo;       // the digits typed so far
  uint64_t TypedSlideTick = 0;       // monotonic ms of the last label key or digit
};

// Digits typed within this many ms of the one before extend the number.
inline constexpr uint64_t kLabelJumpDigitMs = 6000;

// The 1-based number of the first slide whose title (the text of style 102
// of its content text) is a song label carrying ShortCut, with the number
// LabelNumber (letter case ignored) unless AnyNumber; -1 when none or
// without a presentation.
int FindLabelSlide(TShortCut ShortCut, const std::u16string& LabelNumber, bool AnyNumber,
                   ThxPresentation* Presentation);
// One key of a jump: a song-label key starts one, digits build its number
// (or a slide number), Enter ends it with SlideNumber set, -1 when nothing
// is to move. True when the key was taken (Enter then becomes 0). NowMs is
// the monotonic clock in ms; the first form reads the real one.
bool ProcessLabelJumpKey(uint16_t& Key, platform::TShiftState Shift, ThxPresentation* Presentation,
                         int& SlideNumber, TzvLabelKeyDownData& Data);
bool ProcessLabelJumpKey(uint16_t& Key, platform::TShiftState Shift, ThxPresentation* Presentation,
                         int& SlideNumber, TzvLabelKeyDownData& Data, uint64_t NowMs);

class TaeTextData;

// The plain text of a rich text as the slide lists show a slide's main
// text: each paragraph taken (TemplateStyle -1: all; otherwise those of that
// template style, or with Exclude all the others) without its embedded
// objects, its separators as CR LF and other control characters as blanks,
// trimmed and followed by CR LF; the whole trimmed.
std::u16string TextDataToPlainText(const TaeTextData& TextData, int TemplateStyle, bool Exclude);

}  // namespace zv
