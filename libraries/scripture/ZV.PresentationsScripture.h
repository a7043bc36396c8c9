// The flow of gathered verses into the scripture text element of slides:
// the rich text of every verse with its number, a font size fitted between
// the element's minimum and maximum, passages too tall for one slide divided
// over several, and for every slide text its reference caption ("John
// 3:16-18 (ABC)") and the Bible id range of the verses on it.
//
// Each call is self-contained: its working objects live only during the
// call and only the returned texts survive. Groups without verses add no
// text; a missing verse text counts as empty. Text engine errors pass to the
// caller. ThxScriptureFlow is the IhxScriptureFlow the program registers
// with RegisterScriptureFlow.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.Bibles.h"
#include "ZV.PresentationsLoader.h"

namespace zv {

class IhxDPIHelper;
class ThxSlideElement;
class TaeTextAttributes;
class TaeParagraphAttributes;

// One passage: the verses VerseNo..ThruVerse of one chapter.
struct ThxScriptureGroup {
  std::u16string Translation;  // the abbreviation shown in the caption
  std::u16string BookName, AbbrevName;
  int ChapterNo = 0, VerseNo = 0, ThruVerse = 0;
  std::vector<std::u16string> Scripture;  // item k: verse VerseNo + k
  ThxBibleIDRec BibleIDRec;                // translation, book and chapter
};
using ThxScriptureGroupList = std::vector<ThxScriptureGroup>;

// The caption of verses A..B of a group ("%s %d:%d" or "%s %d:%d-%d", then
// " (%s)" with the translation).
std::u16string ScriptureCaption(const ThxScriptureGroup& Group, int A, int B, bool ShowEntireReference);

struct ThxScriptureFlowArgs {
  const TaeTextAttributes* DefaultRefTextAttribs = nullptr;
  const TaeParagraphAttributes* DefaultRefParaAttribs = nullptr;
  const TaeTextAttributes* DefaultScriptureTextAttribs = nullptr;
  const TaeParagraphAttributes* DefaultScriptureParaAttribs = nullptr;
  const TaeTextAttributes* DefaultVerseNoTextAttribs = nullptr;
  int MaxFontPt = 0, MinFontPt = 0;
  ThxFormatElementTargetDims TargetDims;
  bool VersePerSlide = false;
  bool ShowEntireReference = true;
  bool ShowReference = false;
  ThxScriptureReferenceLocation ReferenceLocation = srfBeforeSlide;
  bool ShowCompletePassage = false;
  bool AllowReflow = false;
};

// The slide texts of the groups, in slide order.
std::vector<ThxFlowedScripture> NewFlowedScriptureTextList(IhxDPIHelper& DPIHelper,
                                                           const ThxScriptureGroupList& Groups,
                                                           const ThxScriptureFlowArgs& Args,
                                                           ThxSlideElement* Element);

// The groups of the builders' gathered verses.
ThxScriptureGroupList ScriptureGroupsOf(const std::vector<ThxGatheredScripture>& Gathered);

class ThxScriptureFlow : public IhxScriptureFlow {
 public:
  std::vector<ThxFlowedScripture> Flow(IhxDPIHelper& DPIHelper, const std::vector<ThxGatheredScripture>& Groups,
                                       const ThxScriptureFlowSettings& Settings, ThxSlideElement& Element,
                                       const ThxScriptureStyles& Styles) override;
};

}  // namespace zv
