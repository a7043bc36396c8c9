// The flow of verses into slide texts (see ZV.PresentationsScripture.h).
#include "ZV.PresentationsScripture.h"

#include <algorithm>
#include <limits>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditFormat.h"
#include "HX.AdvEditTextData.h"
#include "HX.DPIHelper.h"
#include "HX.Strings.h"
#include "ZV.SlideElementText.h"

namespace zv {

// ShowEntireReference changes only the book name; chapter, verses and translation are printed
// either way. With A and B both 16 the range part is left out, so a single verse never reads as
// "16-16".
std::u16string ScriptureCaption(const ThxScriptureGroup& Group, int A, int B, bool ShowEntireReference) {
  const std::u16string& name = ShowEntireReference ? Group.BookName : Group.AbbrevName;
  std::u16string caption = A == B ? Format(u"%s %d:%d", name, Group.ChapterNo, A)
                                  : Format(u"%s %d:%d-%d", name, Group.ChapterNo, A, B);
  return caption + Format(u" (%s)", Group.Translation);
}

// Gives one group for each gathered passage, in the same order. Groups without verses are passed
// on too and are skipped later, when the texts are built.
ThxScriptureGroupList ScriptureGroupsOf(const std::vector<ThxGatheredScripture>& Gathered) {
  ThxScriptureGroupList groups;
  for (const ThxGatheredScripture& g : Gathered) {
    ThxScriptureGroup group;
    group.Translation = g.Translation;
    group.BookName = g.BookName;
    group.AbbrevName = g.AbbrevName;
    group.ChapterNo = g.ChapterNo;
    group.VerseNo = g.VerseNo;
    // A passage without a through-verse becomes the range VerseNo..VerseNo, so verse 16 alone
    // gives 16..16 and still passes the ThruVerse >= VerseNo test that marks a group with verses.
    group.ThruVerse = g.HasThruVerse ? g.ThruVerse : g.VerseNo;
    group.Scripture = g.Verses;
    // The clamps keep large numbers from wrapping when they are narrowed to a byte: chapter 300
    // becomes 255, where a plain cast would give 44. The caption is unaffected, because it prints
    // the unclamped group.ChapterNo.
    group.BibleIDRec.Translation = uint8_t(std::clamp(g.Run.Translation, 0, 127));
    group.BibleIDRec.BookNo = uint8_t(std::clamp(g.Run.Book, 0, 127));
    group.BibleIDRec.ChapterNo = uint8_t(std::clamp(g.ChapterNo, 0, 255));
    groups.push_back(std::move(group));
  }
  return groups;
}

namespace {

// Ties a piece of text to its verse. Runs carry the index of a TTag as their tag. Group points
// into the caller's list, which must therefore stay in place for the whole flow.
struct TTag {
  const ThxScriptureGroup* Group;
  int Verse;
};

// Builds a private copy, so the tags and size changes made during the flow never reach the
// caller's default attributes. Without a default, newly made attributes are used.
std::unique_ptr<TaeTextAttributes> WorkingText(const TaeTextAttributes* Default) {
  auto a = std::make_unique<TaeTextAttributes>();
  if (Default) {
    a->AssignAsDefaults(*Default);
    a->SetTemplateStyle(Default->TemplateStyle());
  }
  a->SetMisspelled(-2);
  return a;
}

std::unique_ptr<TaeParagraphAttributes> WorkingPara(const TaeParagraphAttributes* Default) {
  auto a = std::make_unique<TaeParagraphAttributes>();
  if (Default) {
    a->AssignAsDefaults(*Default);
    a->SetTemplateStyle(Default->TemplateStyle());
  }
  return a;
}

// Appends to the last paragraph, so Text must already have one; header and passages get theirs
// from NewParagraph first. An empty string adds no run.
void Append(TaeTextData& Text, const std::u16string& S, const TaeTextAttributes& Attributes) {
  if (S.empty()) return;
  Text.Paragraph(Text.ParagraphCount() - 1).AppendText(S, &Attributes, false);
}

// The Tag of the text's first (Last false) or last character; -1 when the
// text is empty.
int TagAt(const TaeTextData& Text, bool Last) {
  const int n = Text.ParagraphCount();
  for (int k = 0; k < n; ++k) {
    const TaeRawParagraph& p = Text.Paragraph(Last ? n - 1 - k : k);
    if (p.TextLength() == 0) continue;
    // Positions count from 1, so the first character is at 1 and the last at TextLength(). Empty
    // paragraphs, and those whose run has no attributes, are passed over for the next one inwards.
    PaeTextRunAttributes run = p.GetRunAtPos(Last ? p.TextLength() : 1);
    if (run && run->Attributes.get()) return run->Attributes->Tag();
  }
  return -1;
}

}  // namespace

// Each verse is written with its own tag, the passages are fitted together with a header standing
// in for the reference, and those too tall are divided. The tags then tell which verses landed on
// each slide, which yields its caption and id range. A last fit runs once the reference paragraphs
// are in, because they change the height of the texts.
std::vector<ThxFlowedScripture> NewFlowedScriptureTextList(IhxDPIHelper& DPIHelper,
                                                           const ThxScriptureGroupList& Groups,
                                                           const ThxScriptureFlowArgs& Args,
                                                           ThxSlideElement* Element) {
  std::vector<ThxFlowedScripture> items;
  // 1. The reference mode.
  const int mode = !Args.ShowReference ? 0 : Args.ReferenceLocation == srfGroup ? 2 : 3;
  // 2. The formatter, on the caller's helper for the length of the call.
  TaeTextFormatterWin formatter(IhxDPIHelperPtr(&DPIHelper, [](IhxDPIHelper*) {}));
  formatter.SetIgnoreAlignment(true);
  ThxFormatElementTargetDims dims = Args.TargetDims;
  // Without an element the formatter keeps the transforms it was created with.
  if (Element) ThxTextResource::UpdateFormatterTransforms(formatter, Element);
  // 3. Working attributes.
  auto refText = WorkingText(Args.DefaultRefTextAttribs);
  auto refPara = WorkingPara(Args.DefaultRefParaAttribs);
  auto scriptureText = WorkingText(Args.DefaultScriptureTextAttribs);
  auto scripturePara = WorkingPara(Args.DefaultScriptureParaAttribs);
  std::unique_ptr<TaeTextAttributes> verseNoText;
  if (Args.DefaultVerseNoTextAttribs) {
    verseNoText = WorkingText(Args.DefaultVerseNoTextAttribs);
  } else {
    // With no style of its own the verse number takes the scripture style, raised to superscript.
    // A style given by the caller is used as it is, with no superscript added.
    verseNoText = WorkingText(scriptureText.get());
    verseNoText->SetSuperscriptOn();
  }
  // The first group with verses names the whole passage in the header.
  const auto hasVerses = [](const ThxScriptureGroup& g) { return g.ThruVerse >= g.VerseNo; };
  const auto first = std::find_if(Groups.begin(), Groups.end(), hasVerses);
  // With no verses in any group there is nothing to fit, and the empty list goes back before any
  // text is made.
  if (first == Groups.end()) return items;
  // 4. The header stands in for the reference while fitting and dividing.
  TaeTextData header;
  header.NewParagraph(0, TaeNewParagraphUseAttribute::paNew, refPara.get(), refText.get());
  // Only the first group with verses is named here, however many follow. This text is measured but
  // never returned.
  Append(header, ScriptureCaption(*first, first->VerseNo, first->ThruVerse, Args.ShowEntireReference), *refText);
  // 5. The verse texts; a tag per verse traces any piece back to its verse.
  std::vector<TTag> tags;
  std::vector<std::unique_ptr<TaeTextData>> passages;
  for (const ThxScriptureGroup& g : Groups) {
    if (!hasVerses(g)) continue;
    // Tells whether the current text already has a verse, so the separating space goes between
    // verses and never at the start of a text.
    bool holdsVerse = false;
    const auto begin = [&] {
      passages.push_back(std::make_unique<TaeTextData>());
      passages.back()->NewParagraph(0, TaeNewParagraphUseAttribute::paNew, scripturePara.get(), scriptureText.get());
      holdsVerse = false;
    };
    begin();
    for (int v = g.VerseNo; v <= g.ThruVerse; ++v) {
      TaeTextData& text = *passages.back();
      // This space is written before the tag moves on, so it belongs to the preceding verse.
      if (holdsVerse) Append(text, u" ", *scriptureText);
      tags.push_back({&g, v});
      const int tag = int(tags.size() - 1);
      // Both styles take the same tag, so a slide that starts or ends on a verse number is traced
      // to the same verse as one that starts or ends in its words.
      scriptureText->SetTag(tag);
      verseNoText->SetTag(tag);
      // The no-break space keeps the number on the same line as the verse's first word.
      Append(text, Format(u"%d%s", v, std::u16string(1, u'\u00A0')), *verseNoText);
      // In a group starting at verse 16, verse 18 reads item 2. Past the end of the list only the
      // verse number is shown.
      const size_t k = size_t(v - g.VerseNo);
      Append(text, k < g.Scripture.size() ? g.Scripture[k] : std::u16string(), *scriptureText);
      holdsVerse = true;
      // The last verse starts no new text, as that would leave an empty slide behind it.
      if (Args.VersePerSlide && v < g.ThruVerse) begin();
    }
  }
  std::vector<TaeTextData*> passageList;
  for (auto& p : passages) passageList.push_back(p.get());
  // 6. First fit, with the header.
  const float maxPt = float(Args.MaxFontPt);
  // The lower bound never exceeds the upper one: a minimum of 40 with a maximum of 32 fits at 32.
  const float minPt = float(std::min(Args.MinFontPt, Args.MaxFontPt));
  const float factor = formatter.CalcOptimalFillFontMultipleWithHeader(maxPt, minPt, dims, true, passageList, &header);
  // The reference paragraphs added later use this same refText, so they start from the fitted size
  // as well.
  if (factor > 0) refText->SetSizeScaled(refText->SizeScaled() * factor);
  // 7. Dividing by the height left under the header. The fit left the
  // texts at their fitted size and the formatter at scale 1; the margins
  // grow with the fitted size as they did in the fit's trials.
  const bool fitted = factor > 0 && factor < std::numeric_limits<float>::max();
  ThxFormatElementTargetDims headerDims;
  headerDims.RecalculateAutosizedFormatFrom(dims, fitted ? factor : 1);
  formatter.Format(header, headerDims);
  // FormatHeight() refers to the text formatted last, so it is read here, before the passages are
  // formatted. A height of 400 with a header of 50 leaves 350.
  const float available = headerDims.Size.cy - formatter.FormatHeight();
  std::vector<std::unique_ptr<TaeTextData>> slides;
  std::vector<bool> lastOfPassage;
  for (auto& passage : passages) {
    formatter.Format(*passage, headerDims);
    // Without AllowReflow a passage stays whole even when it is too tall, and the second fit has
    // to shrink it.
    if (Args.AllowReflow && formatter.FormatHeight() > available) {
      TaeTextDataArray pieces = formatter.DivideTextData(*passage, available);
      for (auto& piece : pieces) {
        slides.push_back(std::move(piece));
        lastOfPassage.push_back(false);
      }
    } else {
      slides.push_back(std::move(passage));
      lastOfPassage.push_back(false);
    }
    // Marks the final slide of the passage: three pieces give false, false, true. The group
    // reference mode shows its caption on that slide only.
    if (!lastOfPassage.empty()) lastOfPassage.back() = true;
  }
  // 8, 9. The items with their ranges, captions and reference paragraphs.
  for (size_t i = 0; i < slides.size(); ++i) {
    ThxFlowedScripture item;
    item.TextData = std::move(slides[i]);
    // Both tags are read before the reference paragraph goes in, since that paragraph would
    // otherwise be the first or last text found.
    const int firstTag = TagAt(*item.TextData, false), lastTag = TagAt(*item.TextData, true);
    // A text without a known tag is still returned, but with no range, caption or reference
    // paragraph.
    if (firstTag >= 0 && firstTag < int(tags.size()) && lastTag >= 0 && lastTag < int(tags.size())) {
      const TTag& a = tags[size_t(firstTag)];
      const TTag& b = tags[size_t(lastTag)];
      // Both tags lead to the same group, because each passage is begun for one group only; its id
      // record therefore serves both ends.
      ThxBibleIDRec range = a.Group->BibleIDRec;
      range.VerseNo = uint8_t(a.Verse);
      // A through-verse of 0 stands for a single verse: 16 to 18 is stored as 16 and 18, verse 16
      // alone as 16 and 0.
      range.ThruVerse = uint8_t(a.Verse == b.Verse ? 0 : b.Verse);
      item.RangeID = int64_t(ThxBibleConnections::ParseBibleIDRangeRec(range));
      item.Reference = ScriptureCaption(*a.Group, a.Verse, b.Verse, Args.ShowEntireReference);
      // The paragraph may name the whole passage while item.Reference names only this slide's
      // verses: slide two of 3:16-20 can show 3:16-20 and still report 3:19-20.
      const std::u16string refText_ =
          Args.ShowReference && (Args.ShowCompletePassage || mode == 2)
              ? ScriptureCaption(*a.Group, a.Group->VerseNo, a.Group->ThruVerse, Args.ShowEntireReference)
              : item.Reference;
      const bool visible = mode == 3 || (mode == 2 && lastOfPassage[i]);
      const bool before = Args.ReferenceLocation == srfBeforeSlide;
      TaeRawParagraph* p = item.TextData->NewParagraph(before ? 0 : item.TextData->ParagraphCount(),
                                                       TaeNewParagraphUseAttribute::paNew, refPara.get(),
                                                       refText.get());
      p->AppendText(refText_, refText.get(), false);
      // The paragraph is added even when no reference is to be shown, and is then only hidden.
      p->SetWYSIWYGHidden(!visible);
    }
    items.push_back(std::move(item));
  }
  // 10. Second fit over every slide text.
  std::vector<TaeTextData*> all;
  for (auto& item : items) all.push_back(item.TextData.get());
  // The lower bound is 1 here, not minPt, so texts that are still too tall may shrink below the
  // configured minimum.
  if (!all.empty()) formatter.CalcOptimalFillFontMultiple(maxPt, 1, dims, true, all);
  // 11. The working objects go with this scope.
  return items;
}

std::vector<ThxFlowedScripture> ThxScriptureFlow::Flow(IhxDPIHelper& DPIHelper,
                                                       const std::vector<ThxGatheredScripture>& Groups,
                                                       const ThxScriptureFlowSettings& Settings,
                                                       ThxSlideElement& Element, const ThxScriptureStyles& Styles) {
  ThxScriptureFlowArgs args;
  args.DefaultRefTextAttribs = Styles.ReferenceText.get();
  args.DefaultRefParaAttribs = Styles.ReferencePara.get();
  args.DefaultScriptureTextAttribs = Styles.ScriptureText.get();
  args.DefaultScriptureParaAttribs = Styles.ScripturePara.get();
  args.DefaultVerseNoTextAttribs = Styles.VerseNumberText.get();
  args.MaxFontPt = Settings.MaxFontPt;
  // A negative minimum counts as unset and becomes 1; zero is passed on unchanged.
  args.MinFontPt = Settings.MinFontPt < 0 ? 1 : Settings.MinFontPt;
  args.TargetDims = Settings.TargetDims;
  args.VersePerSlide = Settings.OneVersePerSlide;
  args.ShowEntireReference = Settings.ShowEntireReference;
  args.ShowReference = Settings.ShowReference;
  args.ReferenceLocation = Settings.ReferenceLocation;
  args.ShowCompletePassage = Settings.ShowCompletePassage;
  args.AllowReflow = Settings.EnableFlow;
  // The temporary group list lives until the call returns, which keeps the tags' group pointers
  // valid throughout the flow.
  return NewFlowedScriptureTextList(DPIHelper, ScriptureGroupsOf(Groups), args, &Element);
}

}  // namespace zv
