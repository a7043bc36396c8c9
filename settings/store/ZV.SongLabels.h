// The table of song-section labels (Verse, Chorus, Bridge and the others the
// operator may use): each label's colours for the light and the dark
// interface and its jump shortcuts. One process-wide table, LabelInfos(),
// filled from the user settings by the settings store and read by the slide
// lists, the live hot keys and the editor. Plain data, below every window.
//
// Guarantees: every access goes through the table's lock, which the same
// thread may take again; lookups hand out copies, never the shared entries.
//
// The parsing functions decide whether a paragraph or slide title is a
// section label and which label info, shortcut and section number belong
// to it. Telling label kinds apart across languages (CompareLabel, GetLabel)
// belongs to the label-word functions of the libraries layer, which register
// them here at start-up; parsing with nothing registered raises
// EzvLabelKindsMissing naming what to register.
//
// Also here: the strict comma lists the label lines are stored in (an item
// holding a comma or a double quote is quoted, quotes doubled inside).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "HX.Colors.h"
#include "HX.SysUtils.h"
#include "ZV.HotKeys.h"

namespace zv {

// Index of the interface colour: 0 the light interface, 1 the dark one.
inline constexpr int kLightInterface = 0;
inline constexpr int kDarkInterface = 1;

class TzvLabelInfo {
 public:
  TzvLabelInfo(const std::u16string& LabelName, TColor BKColor, TColor TXColor, TColor BKColorDK,
               TColor TXColorDK, const std::u16string& ShortCut);

  std::u16string LabelName;
  std::u16string ShortCut;  // stored shortcut texts separated by ","
  TColor FBKColor[2];       // by interface colour
  TColor FTXColor[2];

  // The colours of the interface colour given (the window layer passes the
  // theme's current one).
  TColor BKColor(int InterfaceColor) const { return FBKColor[InterfaceColor == kDarkInterface ? 1 : 0]; }
  TColor TXColor(int InterfaceColor) const { return FTXColor[InterfaceColor == kDarkInterface ? 1 : 0]; }
};

enum TzvLabelInfoSortFlag { lisfNone, lisfSorted, lisfLargestFirst };

class TzvLabelInfos {
 public:
  using TzvLabelInfoList = std::unordered_map<std::u16string, std::unique_ptr<TzvLabelInfo>>;
  using TzvLabelInfoPair = std::pair<std::u16string, TzvLabelInfo>;

  TzvLabelInfos();
  ~TzvLabelInfos();
  TzvLabelInfos(const TzvLabelInfos&) = delete;
  TzvLabelInfos& operator=(const TzvLabelInfos&) = delete;

  TzvLabelInfoList& LockList();
  void UnLockList();

  // Adds the label under its upper-cased name, or gives an existing entry
  // the new colours and shortcut; a chorus, verse or slide label sets the
  // matching jump shortcut from its first shortcut (its kind by CompareLabel
  // when registered, else by the English name).
  void AddLabelInfo(const std::u16string& LabelName, TColor BKColor, TColor TXColor, TColor BKColorDK,
                    TColor TXColorDK, const std::u16string& ShortCut);
  // A copy of the entry of the (upper-cased) name; null when absent.
  std::unique_ptr<TzvLabelInfo> CreateLabelInfo(const std::u16string& LabelName);
  // Replaces all entries by copies of Src's (both tables locked).
  void Assign(TzvLabelInfos& Src);
  // Takes Src's entries and shortcuts; Src is left empty.
  void TakeList(TzvLabelInfos& Src);
  // Copies of the entries: in table order, by name (names beginning with
  // "<" last), or longest name first (names beginning with "<" last).
  std::vector<TzvLabelInfoPair> ToArray(TzvLabelInfoSortFlag SortFlag);
  size_t Count();

  TShortCut ChorusShortCut() { return Locked(FChorusShortCut); }
  TShortCut VerseShortCut() { return Locked(FVerseShortCut); }
  TShortCut SlideShortCut() { return Locked(FSlideShortCut); }

  // The dark-interface colour made from a light one: each channel becomes
  // 0x36 + 165 * (channel - 0x36) div 256; no colour stays no colour.
  static TColor GetBKColorDK(TColor BKColor);
  static TColor GetTXColorDK(TColor TXColor);
  static TColor GetBKColor(TColor BKColorDK) { return BKColorDK; }
  static TColor GetTXColor(TColor TXColorDK) { return TXColorDK; }

 private:
  TShortCut Locked(const TShortCut& value);

  std::recursive_mutex FLock;
  TzvLabelInfoList FList;
  TShortCut FChorusShortCut = 0;
  TShortCut FVerseShortCut = 0;
  TShortCut FSlideShortCut = 0;
};

// The process-wide label table, made on first use.
TzvLabelInfos& LabelInfos();

// ---- Label kinds (registered by the libraries layer)

class EzvLabelKindsMissing : public Exception {
 public:
  using Exception::Exception;
};

struct TzvLabelKindFunctions {
  // Both texts carry a label word of the same kind.
  std::function<bool(const std::u16string& Label1, const std::u16string& Label2)> CompareLabel;
  // The label word a text carries, as the label-word table stores it; "" when none.
  std::function<std::u16string(const std::u16string& Label)> GetLabel;
};
// Registers (or, with empty functions, removes) the label-kind functions.
void RegisterLabelKindFunctions(TzvLabelKindFunctions Functions);
bool LabelKindFunctionsRegistered();
// The registered functions; raise EzvLabelKindsMissing when none are.
bool CompareLabel(const std::u16string& Label1, const std::u16string& Label2);
std::u16string GetLabel(const std::u16string& Label);

// ---- Label parsing (every label info returned is a new copy)

// The scripture reference text style: titles in it are scripture labels.
inline constexpr int kScriptureReferenceTextStyle = 202;

std::unique_ptr<TzvLabelInfo> FindSongLabelInfo(const std::u16string& Text, bool AllowGeneric);
std::unique_ptr<TzvLabelInfo> ParseSongLabel(const std::u16string& Text, int TextStyle,
                                             std::u16string& ShortCut, bool AllowOther, bool AllowGeneric,
                                             std::u16string& Number);
std::unique_ptr<TzvLabelInfo> GetSongLabelInfo(const std::u16string& Text, int TextStyle, bool AllowGeneric);
bool ParseSongLabelText(const std::u16string& Text, std::u16string& ShortCut, std::u16string& Number,
                        bool AllowGeneric);
bool IsSongLabelText(const std::u16string& Text, bool AllowGeneric);
std::unique_ptr<TzvLabelInfo> GetEmptyLabelInfo();
std::unique_ptr<TzvLabelInfo> GetSlideLabelInfo();

// The first shortcut of a shortcut list (the text before its first ",").
TShortCut FirstShortCut(const std::u16string& ShortCut);

// Strict comma lists: only commas separate; an item in double quotes may
// hold commas and doubled quotes.
std::vector<std::u16string> SplitStrictCommaList(const std::u16string& Text);
std::u16string JoinStrictCommaList(const std::vector<std::u16string>& Items);

}  // namespace zv
