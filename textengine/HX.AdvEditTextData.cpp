/*
 * Stores formatted text as a list of paragraphs, each with its characters, its runs of text
 * attributes and its paragraph attributes. Positions are 1-based and count the paragraph
 * separators; the position methods turn one into a paragraph index and a place inside it, and the
 * editing methods work from there. Inserting and deleting in a paragraph changes characters and
 * runs together and then restores the single separator at its end. A last paragraph may go without
 * one, so splitting and deleting note that state first. Pointers to runs hold only until the next
 * edit. In the examples | stands for the separator.
 */
#include "HX.AdvEditTextData.h"

#include <algorithm>

#include "HX.AdvEditRTF.h"
#include "HX.Hash.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// One tab becomes one space, so the length and with it the run offsets stay valid.
std::u16string TabsToSpaces(std::u16string text) {
  std::replace(text.begin(), text.end(), u'\t', u' ');
  return text;
}

bool IsTag(const TaeTextRunAttributes* run) {
  return run && run->ImmutableType == TaeTextRunImmutableType::itTagText;
}

// A plain run: not part of any immutable span.
void MakePlain(TaeTextRunAttributes& run) {
  run.ImmutableType = TaeTextRunImmutableType::itNone;
  run.ImmutableGUID = EmptyGUIDText();
  run.TagGUID.clear();
}

}  // namespace

// Makes a tag start and end with an object placeholder: Name becomes 6 characters, an empty
// caption just the two marks, and a wrapped one comes back unchanged. The size test catches a
// caption of a single placeholder, which would otherwise count as its own closing mark.
std::u16string WrapTagCaption(const std::u16string& Caption) {
  std::u16string t = Caption;
  if (t.empty() || t.front() != kObjectPlaceholder) t.insert(t.begin(), kObjectPlaceholder);
  if (t.size() < 2 || t.back() != kObjectPlaceholder) t.push_back(kObjectPlaceholder);
  return t;
}

// ===========================================================================
// TaeRawParagraph

TaeRawParagraph::TaeRawParagraph(const std::u16string& RawText, std::unique_ptr<TaeTextRunAttributeList> OwnRunList,
                                 const TaeParagraphAttributes* SourceParagraphAttributes) {
  FContent.RawText = TabsToSpaces(RawText);
  FContent.ParagraphAttributes = std::make_unique<TaeParagraphAttributes>();
  // The runs are taken over with their offsets, which must count from 1 in RawText. The paragraph
  // attributes are copied and stay the caller's.
  if (OwnRunList) FContent.Runs = std::move(*OwnRunList);
  if (SourceParagraphAttributes) SourceParagraphAttributes->AssignTo(*FContent.ParagraphAttributes);
  EnsureRun();
  FixParaSeparator();
}

// An empty paragraph is not an empty string: it has one run starting at 1 and the separator that
// run covers, so its text length is 1.
TaeRawParagraph::TaeRawParagraph(const TaeTextAttributes* SourceTextAttributes,
                                 const TaeParagraphAttributes* SourceParagraphAttributes) {
  FContent.ParagraphAttributes = std::make_unique<TaeParagraphAttributes>();
  if (SourceParagraphAttributes) SourceParagraphAttributes->AssignTo(*FContent.ParagraphAttributes);
  FContent.Runs.AddRunToEnd(1, SourceTextAttributes);
  FixParaSeparator();
}

// The copy ends with a separator even where the source has none; callers that must keep an
// unfinished paragraph, such as Assign, remove it again. A null source gives an empty paragraph
// with default attributes.
TaeRawParagraph::TaeRawParagraph(const TaeRawParagraph* CopySource, bool KeepSpellingAttributes) {
  FContent.ParagraphAttributes = std::make_unique<TaeParagraphAttributes>();
  if (CopySource) {
    const TContent& source = CopySource->FContent;
    source.ParagraphAttributes.Read().AssignTo(*FContent.ParagraphAttributes);
    FContent.RawText = source.RawText;
    FContent.Runs = TaeTextRunAttributeList(&source.Runs);
    FContent.AsNewline = source.AsNewline;
    FContent.WYSIWYGHidden = source.WYSIWYGHidden;
    if (!KeepSpellingAttributes) FContent.Runs.ClearMisspellings();
    EnsureRun();
    // The source holds no separator before its last character: a layout
    // copies the paragraph it lays out, and a long one is not scanned again.
    FixParaSeparatorFrom(FContent.RawText.empty() ? 0 : FContent.RawText.size() - 1);
    return;
  }
  FContent.Runs.AddRunToEnd(1, nullptr);
  EnsureRun();
  FixParaSeparator();
}

std::unique_ptr<TaeRawParagraph> TaeRawParagraph::Clone() const {
  return std::make_unique<TaeRawParagraph>(this, false);
}

// Keeps the rule that a paragraph has at least one run, so that code may ask for run 0 or the last
// run without a test.
void TaeRawParagraph::EnsureRun() {
  if (RunCount() == 0) Write().Runs.AddRunToEnd(1, nullptr);
}

// Drops the object placeholders alone: the separator stays. Since characters go missing, positions
// in the result do not match positions in the paragraph.
std::u16string TaeRawParagraph::TextNoObjs() const {
  std::u16string t;
  t.reserve(Text().size());
  for (char16_t c : Text())
    if (c != kObjectPlaceholder) t += c;
  return t;
}

bool TaeRawParagraph::EmptyParagraph() const {
  return std::all_of(Text().begin(), Text().end(),
                     [](char16_t c) { return c == kParaSeparator || c == kLineSeparator; });
}

bool TaeRawParagraph::EmptyParagraphOrOnlySpaces() const {
  return std::all_of(Text().begin(), Text().end(), [](char16_t c) {
    return c == u' ' || c == 0xA0 || c == kParaSeparator || c == kLineSeparator;
  });
}

// Index is 1-based and the range must lie inside the text; nothing is clamped here. The characters
// go first because the run list is given the length that is left: deleting 2 of 5 passes 3. The
// separator is not restored, so callers fix it afterwards where it is needed.
void TaeRawParagraph::DeleteRaw(int32_t Index, int32_t Count) {
  TContent& c = Write();
  c.RawText.erase(static_cast<size_t>(Index - 1), static_cast<size_t>(Count));
  c.Runs.Delete(Index, Count, TextLength());
}

void TaeRawParagraph::FixParaSeparator() { FixParaSeparatorFrom(0); }

// Brings the text to one separator, at its end. From is the 0-based place to start looking, and
// the caller vouches that no separator stands before it; one that did would stay inside the
// paragraph.
void TaeRawParagraph::FixParaSeparatorFrom(size_t From) {
  const std::u16string& text = Text();
  // With two at the end the later one goes, so the earlier keeps its attributes; the loop below
  // would drop the earlier.
  while (text.size() >= 2 && text.back() == kParaSeparator && text[text.size() - 2] == kParaSeparator)
    DeleteRaw(TextLength(), 1);
  // An inner separator is cut out and the search goes on from the same place, where the next
  // character now stands: a|b| becomes ab|.
  for (;;) {
    size_t i = text.find(kParaSeparator, From);
    if (i == std::u16string::npos || i + 1 == text.size()) break;
    DeleteRaw(static_cast<int32_t>(i) + 1, 1);
    From = i;
  }
  // AppendText comes back to this method, but by then the text ends with a separator, so it goes
  // no deeper. The separator takes the last run's attributes, in a plain run of its own when that
  // run is immutable.
  if (!EndsWithParaSeparator()) AppendText(std::u16string(1, kParaSeparator), nullptr, true);
}

// Returns the 0-based place from which the caller must look for separators: ab| with cd added
// gives 2, where the old separator now stands inside the text. The runs are not told, so a new run
// has to be added before this call, while TextLength() still gives the old end.
size_t TaeRawParagraph::AppendRaw(const std::u16string& Text) {
  std::u16string& text = Write().RawText;
  // Before the append the text's only separator is its last character.
  const size_t from = text.empty() ? 0 : text.size() - 1;
  text += Text;
  for (size_t i = text.size() - Text.size(); i < text.size(); ++i)
    if (text[i] == u'\t') text[i] = u' ';
  return from;
}

// The text joins the last run when its attributes fit; otherwise a run starting one past the
// current end is added for it first. With ForceNonImmutable, text after a tag gets a plain run
// even with equal or no attributes, so it does not become part of the tag. The old separator ends
// up inside and is removed by the fix: ab| and c give abc|.
void TaeRawParagraph::AppendText(const std::u16string& Text, const TaeTextAttributes* SourceAttributes,
                                 bool ForceNonImmutable) {
  TaeTextRunAttributeList& runs = Write().Runs;
  if (runs.RunCount() == 0) {
    runs.AddRunToEnd(1, SourceAttributes);
  } else {
    PaeTextRunAttributes last = runs.GetLastRun();
    bool lastImmutable = last->ImmutableType != TaeTextRunImmutableType::itNone;
    bool differs = SourceAttributes && !SourceAttributes->EqualTo(last->Attributes.Read());
    if (differs || (ForceNonImmutable && lastImmutable)) {
      if (ForceNonImmutable) {
        runs.AddRunToEnd(TextLength() + 1, SourceAttributes ? SourceAttributes : &last->Attributes.Read(),
                         TaeTextRunImmutableType::itNone, EmptyGUIDText(), u"");
      } else {
        runs.AddRunToEnd(TextLength() + 1, SourceAttributes);
      }
    }
  }
  FixParaSeparatorFrom(AppendRaw(Text));
}

void TaeRawParagraph::AppendText(const std::u16string& Text, const TaeTextAttributes* SourceAttributes,
                                 TaeTextRunImmutableType ImmutableType, const std::u16string& ImmutableGUID,
                                 const std::u16string& TagGUID) {
  TaeTextRunAttributeList& runs = Write().Runs;
  PaeTextRunAttributes last = RunCount() ? runs.GetLastRun() : nullptr;
  if (last && last->ImmutableGUID == ImmutableGUID && last->ImmutableType == ImmutableType) {
    // Continuing the span. Text of a tag stays in the tag even when its
    // attributes change, so only plain text forces a plain run.
    bool plain = ImmutableType == TaeTextRunImmutableType::itNone;
    int32_t runsBefore = RunCount();
    AppendText(Text, SourceAttributes, plain);
    // The inner call may have opened a run for changed attributes, which carries no span data yet.
    // The text ends one before the separator, so it starts at the length less its size: ab| and cd
    // give length 5 and start 3.
    if (!plain && RunCount() > runsBefore) {
      PaeTextRunAttributes added = runs.GetRunAtOffset(TextLength() - static_cast<int32_t>(Text.size()));
      if (added) {
        added->ImmutableType = ImmutableType;
        added->ImmutableGUID = ImmutableGUID;
        added->TagGUID = TagGUID;
      }
    }
    return;
  }
  // A different span opens its own run even when the attributes are equal. The separator that the
  // fix adds after an immutable run gets a plain one, so it stays outside the span.
  runs.AddRunToEnd(TextLength() + 1, SourceAttributes, ImmutableType, ImmutableGUID, TagGUID);
  FixParaSeparatorFrom(AppendRaw(Text));
}

void TaeRawParagraph::AppendTextFromParagraph(const TaeRawParagraph& Source) {
  if (Source.TextLength() == 0) return;
  // The joined paragraph ends with one separator: the source's, or else
  // this paragraph's own, moved to the end with its attributes; two without
  // one (a text's unfinished end and what goes into it) join without one.
  const bool unmarked = !EndsWithParaSeparator() && !Source.EndsWithParaSeparator();
  std::unique_ptr<TaeTextAttributes> ownMark;
  if (EndsWithParaSeparator()) {
    if (!Source.EndsWithParaSeparator())
      if (const TaeTextAttributes* mark = ReadAttributesAtPos(TextLength())) ownMark = mark->Clone();
    DeleteRaw(TextLength(), 1);
  }
  // Taken after the separator is gone, since the source's runs are moved on by it: ab| and cd|
  // give 2, and a source run at 1 then starts at 3.
  int32_t oldLength = TextLength();
  TContent& c = Write();
  c.RawText += Source.Text();
  c.Runs.AppendRunList(oldLength, Source.ReadRunAttributeList());
  if (ownMark) AppendText(std::u16string(1, kParaSeparator), ownMark.get(), true);
  c.Runs.CombineIdenticalAttribRuns();
  FixParaSeparator();
  // The fix above adds a separator where neither side had one, so it is taken away again last.
  if (unmarked) RemoveParaSeparator();
}

// The source's attribute object is moved, not copied, and a fresh default one takes its place, so
// the source stays usable until its caller deletes it.
void TaeRawParagraph::TakeParagraphPropertiesFrom(TaeRawParagraph& Source) {
  TContent& c = Write();
  TContent& source = Source.Write();
  c.ParagraphAttributes = std::move(source.ParagraphAttributes);
  source.ParagraphAttributes = std::make_unique<TaeParagraphAttributes>();
  c.AsNewline = source.AsNewline;
  c.OutlineHidden = source.OutlineHidden;
  c.WYSIWYGHidden = source.WYSIWYGHidden;
}

// Index is 1-based. Anything past the end is appended as plain text, whatever ForceNonImmutable
// says, and anything below 1 counts as 1.
void TaeRawParagraph::InsertText(const std::u16string& Text, int32_t Index, bool UseLeftAttribute,
                                 const TaeTextAttributes* SourceAttributes, bool ForceNonImmutable) {
  if (Text.empty()) return;
  if (Index > TextLength()) {
    AppendText(Text, SourceAttributes, true);
    return;
  }
  if (Index < 1) Index = 1;
  TContent& c = Write();
  const int32_t length = static_cast<int32_t>(Text.size());
  // An insert reported at Index pushes on a run that starts there, so the text joins the run on
  // its left. Reported at Index + 1, such a run keeps its start and takes the text in. Position 1
  // has nothing on its left, and the first run must go on starting at 1.
  if (UseLeftAttribute && Index != 1)
    c.Runs.Insert(Index, length);
  else
    c.Runs.Insert(Index + 1, length);
  c.RawText.insert(static_cast<size_t>(Index - 1), TabsToSpaces(Text));

  PaeTextRunAttributes run = c.Runs.GetRunAtOffset(Index);
  bool differs = SourceAttributes && run && !SourceAttributes->EqualTo(*run->Attributes);
  bool immutable = run && run->ImmutableType != TaeTextRunImmutableType::itNone;
  if (differs || (ForceNonImmutable && immutable)) {
    // The new text is cut out as a run of its own before anything is written to it, or its
    // neighbours would change too: 2 characters at 3 split at 3 and 5. The run is fetched again
    // because the splits change the list.
    c.Runs.Split(Index);
    if (Index + length <= TextLength()) c.Runs.Split(Index + length);
    run = c.Runs.GetRunAtOffset(Index);
    if (run->ImmutableType != TaeTextRunImmutableType::itNone) MakePlain(*run);
    if (SourceAttributes) SourceAttributes->AssignTo(*run->Attributes);
    c.Runs.CombineIdenticalAttribRuns();
  }
  // The text before the insert held no separator (its only one ends it):
  // typing into a long paragraph costs the piece after the caret.
  FixParaSeparatorFrom(static_cast<size_t>(Index - 1));
}

// The closing separator is not deleted: in abc| a call with 2 and 10 is clamped to 3 characters,
// shortened to 2, and leaves a|. A paragraph without a separator gains one from the fix once
// something was deleted; callers that must not have it remove it again.
void TaeRawParagraph::DeleteText(int32_t Index, int32_t Count) {
  if (Index < 1 || Index > TextLength()) return;
  Count = std::min(Count, TextLength() - Index + 1);
  if (Index + Count - 1 >= TextLength() && EndsWithParaSeparator()) --Count;
  if (Count <= 0) return;
  DeleteRaw(Index, Count);
  FixParaSeparatorFrom(static_cast<size_t>(Index - 1));
}

void TaeRawParagraph::RemoveText(const std::u16string& Value) {
  if (Value.empty()) return;
  size_t from = 0;
  for (;;) {
    size_t i = Text().find(Value, from);
    if (i == std::u16string::npos) break;
    if (i + Value.size() == Text().size()) break;  // the occurrence that ends the text stays
    DeleteRaw(static_cast<int32_t>(i) + 1, static_cast<int32_t>(Value.size()));
    // The search goes on where the cut was made, so a match formed by joining the two sides is not
    // taken: removing ab from aabb| leaves ab|.
    from = i;
  }
  FixParaSeparator();
}

// Leaves the paragraph unfinished. Later text edits add a separator again, so this comes after
// them. True means that the separator was the only character and the text is now empty.
bool TaeRawParagraph::RemoveParaSeparator() {
  if (!EndsWithParaSeparator()) return false;
  bool single = TextLength() == 1;
  DeleteRaw(TextLength(), 1);
  return single;
}

void TaeRawParagraph::RemoveParaLineSeparators() {
  // From the end down, so that a deletion does not move the characters still to be looked at.
  for (int32_t i = TextLength(); i >= 1; --i) {
    char16_t c = Text()[size_t(i - 1)];
    if (c == kParaSeparator || c == kLineSeparator) DeleteRaw(i, 1);
  }
  AppendText(std::u16string(1, kParaSeparator), nullptr, true);
}

// Index is the first character of the tail: abcd| split at 3 leaves ab| here and returns cd|. The
// returned paragraph is in no text yet; the caller inserts it.
std::unique_ptr<TaeRawParagraph> TaeRawParagraph::SplitParagraph(int32_t Index) {
  // The tail ends as the paragraph did: with its mark, or without one.
  const bool unmarked = !EndsWithParaSeparator();
  TContent& c = Write();
  // The cut makes a run start exactly at Index, so that the runs can be shared out between the two
  // paragraphs at a run border.
  c.Runs.Split(Index);
  std::u16string tail = c.RawText.substr(static_cast<size_t>(std::max(0, Index - 1)));
  int32_t runIndex = std::max(0, c.Runs.GetRunIndexAtOffset(Index));
  auto tailRuns = c.Runs.ExtractRight(runIndex);
  c.RawText.resize(static_cast<size_t>(std::max(0, Index - 1)));
  // A split at the very start can move all the runs away, and the head must have one again.
  EnsureRun();
  FixParaSeparator();
  auto attributes = ReadParagraphAttributes().Clone();
  // The tail copies the paragraph attributes except for an explicit list index, which stays with
  // the head.
  attributes->SetListIndexOverrideDefault();
  auto made = std::make_unique<TaeRawParagraph>(tail, std::move(tailRuns), attributes.get());
  if (unmarked) made->RemoveParaSeparator();
  return made;
}

// The distance to the next run's start, or to the end of the text for the last run: in a text of
// 10 with runs at 1 and 5 the lengths are 4 and 6.
int32_t TaeRawParagraph::GetRunLength(int32_t Index) const {
  if (Index + 1 < RunCount()) return GetRunOffset(Index + 1) - GetRunOffset(Index);
  return TextLength() - GetRunOffset(Index) + 1;
}

std::u16string TaeRawParagraph::GetRunText(int32_t Index) const {
  int32_t offset = GetRunOffset(Index);
  if (offset <= 0 || offset > TextLength()) return {};
  return Text().substr(static_cast<size_t>(offset - 1), static_cast<size_t>(std::max(0, GetRunLength(Index))));
}

// Scale, template style and auto-size factor are held both by the paragraph attributes and by the
// runs, so these methods write both; changing one side alone would leave the two out of step.
void TaeRawParagraph::SetScaleFactor(float Value) {
  TContent& c = Write();
  c.ParagraphAttributes->SetScaleFactor(Value);
  c.Runs.SetScaleFactor(Value);
}

void TaeRawParagraph::ReScale(float ScaleAdjustment) {
  TContent& c = Write();
  c.ParagraphAttributes->ReScale(ScaleAdjustment);
  c.Runs.ReScale(ScaleAdjustment);
}

void TaeRawParagraph::UnScale() {
  TContent& c = Write();
  c.ParagraphAttributes->UnScale();
  c.Runs.UnScale();
}

void TaeRawParagraph::SetTemplateStyleNo(int32_t TemplateStyleNo) {
  TContent& c = Write();
  c.ParagraphAttributes->SetTemplateStyle(TemplateStyleNo);
  c.Runs.SetTemplateStyleNo(TemplateStyleNo);
}

void TaeRawParagraph::SetAutoSizeFactor(float AutoSizeFactor, float BaseLine, int32_t TextStyle) {
  TContent& c = Write();
  c.ParagraphAttributes->SetAutoSizeFactor(AutoSizeFactor, BaseLine, TextStyle);
  c.Runs.SetAutoSizeFactor(AutoSizeFactor);
}

void TaeRawParagraph::ClearAutoSizeFactor() {
  TContent& c = Write();
  c.ParagraphAttributes->ClearAutoSizeFactor();
  c.Runs.ClearAutoSizeFactor();
}

bool TaeRawParagraph::ClearMisspellings() {
  // The spelling check clears every paragraph's marks over and over: one
  // without any keeps its change mark.
  const TaeTextRunAttributeList& runs = ReadRunAttributeList();
  bool any = false;
  // A run carries a spelling mark when Misspelled() is 0 or more; the first one found is enough.
  for (int32_t r = 0; r < runs.RunCount() && !any; ++r) any = runs.ReadRunAttributes(r).Misspelled() >= 0;
  return any && Write().Runs.ClearMisspellings();
}

void TaeRawParagraph::ValidateImmutableTagSpans() {
  const std::u16string mark(1, kObjectPlaceholder);
  // Right to left, because an inserted mark moves the characters after it, while the runs still to
  // be visited stay where they are.
  for (int32_t i = RunCount() - 1; i >= 0; --i) {
    const TaeTextRunAttributes* run = ReadRunPtr(i);
    const TaeTextRunAttributes* right = i + 1 < RunCount() ? ReadRunPtr(i + 1) : nullptr;
    if (IsTag(run)) {
      if (!IsTag(right) || right->ImmutableGUID != run->ImmutableGUID) {
        int32_t at = right ? right->StartOffset : (EndsWithParaSeparator() ? TextLength() : TextLength() + 1);
        InsertText(mark, at, true, nullptr, false);
      }
      if (i == 0) InsertText(mark, run->StartOffset, false, nullptr, false);
    } else if (IsTag(right)) {
      InsertText(mark, right->StartOffset, false, nullptr, false);
    }
  }
}

// A character goes in low byte first whatever the machine's byte order: A adds 41 and then 00 hex.
// An empty text adds a marker instead of nothing, so that it still changes the hash.
void TaeRawParagraph::UpdateFNVHash(uint32_t& Hash) const {
  if (Text().empty()) {
    FNV1aUpdate(FNV1aNullMarker, 4, Hash);
  } else {
    for (char16_t c : Text()) {
      uint8_t b[2] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)};
      FNV1aUpdate(b, 2, Hash);
    }
  }
  ReadRunAttributeList().UpdateFNVHash(Hash);
}

// The text is looked up by run index at the moment of the call, so a detail kept across a change
// to the paragraph may give another text than the one it was made for.
std::u16string TaeTextDataRunDetail::RunText() const {
  return RawParagraph ? RawParagraph->GetRunText(ParagraphRunIndex) : std::u16string();
}

// ===========================================================================
// TaeTextData

TaeTextData::TaeTextData() = default;

// The flag and the version change together: an external source gives version 0, otherwise it is 2.
// Assign copies both as they are.
void TaeTextData::SetExternalFormattedTextSource(bool Value) {
  FExternalFormattedTextSource = Value;
  FVersion = Value ? 0 : 2;
}

// Goes back to no paragraphs at all, not to one empty paragraph, which is why the position methods
// test for an empty list.
void TaeTextData::Clear() {
  FParagraphs.clear();
  SetExternalFormattedTextSource(false);
  FSpellIgnoreAllWords.Clear();
}

// Self-assignment has to stop at once, as clearing the list would destroy the source. Handlers
// such as OnCombineUIDs are not copied, so a clone reports nothing until its owner sets them.
void TaeTextData::Assign(const TaeTextData& Source, bool KeepSpellingAttributes) {
  if (&Source == this) return;
  FExternalFormattedTextSource = Source.FExternalFormattedTextSource;
  FVersion = Source.FVersion;
  FSpellIgnoreAllWords = Source.FSpellIgnoreAllWords;
  FParagraphs.clear();
  for (const auto& p : Source.FParagraphs) {
    auto copy = std::make_unique<TaeRawParagraph>(p.get(), KeepSpellingAttributes);
    // The copying constructor added a separator, so an unfinished paragraph has to lose it again
    // to be an exact copy.
    if (!p->EndsWithParaSeparator()) copy->RemoveParaSeparator();
    FParagraphs.push_back(std::move(copy));
  }
}

std::unique_ptr<TaeTextData> TaeTextData::Clone() const {
  auto copy = std::make_unique<TaeTextData>();
  copy->Assign(*this, true);
  return copy;
}

TaeRawParagraph& TaeTextData::Paragraph(int32_t Index) const {
  if (Index < 0 || Index >= ParagraphCount()) throw EArgumentOutOfRangeException();
  return *FParagraphs[Index];
}

std::u16string TaeTextData::RTF() const {
  TaeRTFParser parser;
  return parser.TextDataToRTF(*this);
}

void TaeTextData::SetRTF(const std::u16string& Value) {
  TaeRTFParser parser;
  if (!parser.RTFToTextData(Value, this, nullptr, nullptr)) Clear();
}

// Each paragraph, the last included, is followed by CR LF. Placeholders are left out, so positions
// in this string differ from those in the text data.
std::u16string TaeTextData::Text() const {
  std::u16string t;
  for (const auto& p : FParagraphs) t += p->TextNoObjs() + u"\r\n";
  return t;
}

// Clear comes first because it also resets the external source flag that is set after it. An empty
// value still gives one paragraph, which the OnNewDefaultParagraph handler may set up.
void TaeTextData::SetText(const std::u16string& Value) {
  Clear();
  SetExternalFormattedTextSource(true);
  if (Value.empty()) {
    NewParagraph(-1, TaeNewParagraphUseAttribute::paNew);
    return;
  }
  InsertText(Value, 1, false, nullptr);
}

std::u16string TaeTextData::TextPlain() const {
  std::u16string t = TextToPlainText(Text());
  size_t e = t.size();
  while (e > 0 && IsWhiteSpace(t[e - 1])) --e;
  t.resize(e);
  return t;
}

int32_t TaeTextData::TextLength() const {
  int32_t n = 0;
  for (const auto& p : FParagraphs) n += p->TextLength();
  return n;
}

int32_t TaeTextData::TextDataLength() const {
  int32_t n = 0;
  for (const auto& p : FParagraphs) n += static_cast<int32_t>(p->Text().size());
  return n;
}

// Two empty paragraphs are not an empty text, since the break between them counts.
bool TaeTextData::IsEmptyText() const {
  return FParagraphs.empty() || (FParagraphs.size() == 1 && FParagraphs[0]->EmptyParagraph());
}

bool TaeTextData::StartsWithParaSeparator() const {
  return !FParagraphs.empty() && FParagraphs.front()->StartsWithParaSeparator();
}
bool TaeTextData::EndsWithParaSeparator() const {
  return !FParagraphs.empty() && FParagraphs.back()->EndsWithParaSeparator();
}
bool TaeTextData::ContainsParaSeparator() const {
  return std::any_of(FParagraphs.begin(), FParagraphs.end(), [](const auto& p) { return p->ContainsParaSeparator(); });
}

// --- positions

int32_t TaeTextData::GetParagraphAtCharIndex(int32_t Index) const {
  // With lengths 4 and 3 the positions 1 to 4 give 0, and 5 onward gives 1. The last paragraph is
  // not measured: anything beyond the text falls to it, and a position below 1 falls to the first.
  // An empty list also gives 0, so callers test for that before using the index.
  int32_t total = 0;
  for (int32_t i = 0; i + 1 < ParagraphCount(); ++i) {
    total += FParagraphs[i]->TextLength();
    if (total >= Index) return i;
  }
  return std::max(0, ParagraphCount() - 1);
}

// The place after the last paragraph has a start too: lengths 4 and 3 give 1, 5 and 8.
int32_t TaeTextData::GetCharIndexForParagraph(int32_t Index) const {
  int32_t pos = 1;
  for (int32_t i = 0; i < Index && i < ParagraphCount(); ++i) pos += FParagraphs[i]->TextLength();
  return pos;
}

// With lengths 4 and 3, position 6 lies in paragraph 1, which starts at 5, and gives 6 - 5 + 1 =
// 2. Past the end of the text the result grows beyond the last paragraph's length, which callers
// use to detect such positions.
int32_t TaeTextData::GetIndexInParagraph(int32_t Pos) const {
  return Pos - GetCharIndexForParagraph(GetParagraphAtCharIndex(Pos)) + 1;
}

// The way back from the two lookups above. The place is clamped to one past the paragraph, which
// is the start of the next: with a first length of 4, place 9 in paragraph 0 gives 5.
int32_t TaeTextData::GetCharIndex(int32_t ParagraphIndex, int32_t CharPosInParagraph) const {
  if (ParagraphIndex >= ParagraphCount()) return TextLength() + 1;
  int32_t length = Paragraph(ParagraphIndex).TextLength();  // a negative index raises
  if (CharPosInParagraph > length) CharPosInParagraph = length + 1;
  return GetCharIndexForParagraph(ParagraphIndex) + CharPosInParagraph - 1;
}

// Gives 0 for a position outside the text instead of raising, so a loop over a range needs no
// bounds test.
char16_t TaeTextData::GetCharAtIndex(int32_t Pos) const {
  if (FParagraphs.empty()) return 0;
  const auto& p = *FParagraphs[GetParagraphAtCharIndex(Pos)];
  int32_t k = GetIndexInParagraph(Pos);
  if (k < 1 || k > p.TextLength()) return 0;
  return p.Text()[k - 1];
}

TaeTextAttributes* TaeTextData::GetAttributesAtPos(int32_t Pos) const {
  PaeTextRunAttributes run = GetRunAtPos(Pos);
  return run ? run->Attributes.get() : nullptr;
}

PaeTextRunAttributes TaeTextData::GetRunAtPos(int32_t Pos) const {
  int32_t p, r;
  return GetRunAtPos2(Pos, p, r);
}

// Both indexes are -1 when there are no paragraphs. The paragraph index is set even when no run is
// found, so a caller can tell the two cases apart.
PaeTextRunAttributes TaeTextData::GetRunAtPos2(int32_t Pos, int32_t& ParagraphIndex,
                                               int32_t& ParagraphInternalRunIndex) const {
  ParagraphIndex = -1;
  ParagraphInternalRunIndex = -1;
  if (FParagraphs.empty()) return nullptr;
  ParagraphIndex = GetParagraphAtCharIndex(Pos);
  const auto& p = *FParagraphs[ParagraphIndex];
  ParagraphInternalRunIndex = p.GetRunIndexAtPos(GetIndexInParagraph(Pos));
  return ParagraphInternalRunIndex < 0 ? nullptr : p.GetRunPtr(ParagraphInternalRunIndex);
}

// True only beyond the position just after the last character: a text of 7 gives false for 8 and
// true for 9. Inside the text it is false, as the lookup finds the paragraph that holds the
// position.
bool TaeTextData::IsCharIndexPastParagraphDelimiterStart(int32_t Index) const {
  if (FParagraphs.empty()) return Index > 1;
  int32_t p = GetParagraphAtCharIndex(Index);
  return GetIndexInParagraph(Index) > FParagraphs[p]->TextLength() + 1;
}

// Holds for a range in one paragraph that starts after the first character and reaches the last
// one before the separator: in abcd| that is 3 to 4, but not 1 to 4 or 2 to 3.
bool TaeTextData::IsPartialParagraph(int32_t CharPosFirst, int32_t CharPosLast) const {
  if (FParagraphs.empty()) return false;
  int32_t p = GetParagraphAtCharIndex(CharPosFirst);
  if (p != GetParagraphAtCharIndex(CharPosLast)) return false;
  const auto& para = *FParagraphs[p];
  int32_t end = para.EndsWithParaSeparator() ? para.TextLength() - 1 : para.TextLength();
  return GetIndexInParagraph(CharPosFirst) > 1 && GetIndexInParagraph(CharPosLast) >= end;
}

// Both ends are included. Each position is looked up from the start of the text, so the cost grows
// with the range and with the number of paragraphs.
bool TaeTextData::IsParaSeparatorInSelection(int32_t SelTextStart, int32_t SelTextEnd) const {
  for (int32_t pos = SelTextStart; pos <= SelTextEnd; ++pos)
    if (GetCharAtIndex(pos) == kParaSeparator) return true;
  return false;
}

// --- editing

void TaeTextData::InsertText(const std::u16string& Text, int32_t Index, bool UseLeftAttribute,
                             const TaeTextAttributes* SourceAttributes) {
  if (Text.empty()) return;
  // A position before the text is its start, as in the paragraph: the
  // positions that follow each piece count from where it really went.
  if (Index < 1) Index = 1;
  // The position only moves on, and every change falls in the paragraph it
  // points into or after it: the paragraphs before a remembered one keep
  // their lengths, so lookups walk on from there and the total length is
  // kept by differences. A text of many lines costs one pass, not one pass
  // a line.
  int32_t hint = 0, before_hint = 0;  // paragraphs [0, hint) hold before_hint characters
  // Kept up to date from the paragraphs' real lengths: in an empty text a first piece of 2
  // characters adds 3, as its paragraph brings a separator.
  int32_t total = TextLength();
  auto length_of = [this](int32_t p) { return FParagraphs[size_t(p)]->TextLength(); };
  // The paragraph the position falls in (GetParagraphAtCharIndex).
  auto paragraph_at = [&](int32_t pos) {
    const int32_t count = ParagraphCount();
    while (hint + 1 < count && before_hint + length_of(hint) < pos) before_hint += length_of(hint++);
    return hint;
  };
  // The position of the first character of paragraph p >= hint.
  auto start_of = [&](int32_t p) {
    int32_t start = before_hint + 1;
    for (int32_t i = hint; i < p; ++i) start += length_of(i);
    return start;
  };
  size_t i = 0;
  const size_t n = Text.size();
  // One round per line: the piece up to the next break goes in, then the break splits. For ab, a
  // line feed and cd in an empty text, ab| leaves the position at 3, the split gives ab| and |
  // with the position at 4, and cd goes in there.
  while (i <= n) {
    size_t j = i;
    while (j < n && Text[j] != u'\r' && Text[j] != u'\n' && Text[j] != kParaSeparator) ++j;
    std::u16string piece = Text.substr(i, j - i);
    if (!piece.empty()) {
      // Inside the text the paragraph takes the piece at its own place; past the end it is
      // appended. Both ways force a plain run, so text put into a tag does not become part of it.
      if (Index <= total && total != 0) {
        const int32_t p = paragraph_at(Index);
        const int32_t was = length_of(p);
        FParagraphs[size_t(p)]->InsertText(piece, Index - start_of(p) + 1, UseLeftAttribute, SourceAttributes, true);
        // The difference and not the size of the piece, because the paragraph may also have gained
        // a separator.
        total += length_of(p) - was;
      } else {
        const int32_t was = FParagraphs.empty() ? 0 : length_of(ParagraphCount() - 1);
        AppendTextNoLineParse(piece, SourceAttributes);
        total += length_of(ParagraphCount() - 1) - was;
      }
      Index += static_cast<int32_t>(piece.size());
    }
    if (j >= n) break;
    // CR LF is one break; a lone CR, a lone LF and a separator character are one each.
    size_t breakLength = (Text[j] == u'\r' && j + 1 < n && Text[j + 1] == u'\n') ? 2 : 1;
    // A break before any text ends an empty first line: that paragraph must
    // exist before the split, or the line is lost.
    if (FParagraphs.empty()) {
      NewParagraph(-1, TaeNewParagraphUseAttribute::paNew, nullptr, SourceAttributes);
      total = length_of(0);
    }
    // The split of SplitParagraphAtCharIndex, on the remembered lengths.
    TaeRawParagraph* created;
    // At the very end there is nothing to divide: a paragraph with the attributes of the last one
    // is added, and the position is now its first character.
    if (Index == total + 1) {
      created = NewParagraph(-1, TaeNewParagraphUseAttribute::paPrior);
      const int32_t added = length_of(ParagraphCount() - 1);
      Index = total + 1;
      total += added;
    } else {
      const int32_t p = paragraph_at(Index);
      const int32_t k = Index - start_of(p) + 1;
      const int32_t was = length_of(p);
      // At a paragraph's start the empty line goes before it and takes its attributes; the
      // position then moves to the old paragraph, now p + 1.
      if (k <= 1) {
        created = NewParagraph(p, TaeNewParagraphUseAttribute::paNext);
      } else if (k > was) {
        // Reached when the given position lay beyond the end of the text; the position is set
        // right below, to the start of the new paragraph.
        created = NewParagraph(p + 1, TaeNewParagraphUseAttribute::paPrior);
      } else {
        auto tail = FParagraphs[size_t(p)]->SplitParagraph(k);
        tail->ClearMisspellings();
        created = tail.get();
        FParagraphs.insert(FParagraphs.begin() + p + 1, std::move(tail));
      }
      // Whichever way the split went, p and p + 1 now hold what p held and the new characters:
      // abcd| split at 3 gives 3 + 3 - 5, one more.
      total += length_of(p) + length_of(p + 1) - was;
      Index = start_of(p + 1);
    }
    created->SetAsNewline(false);
    i = j + breakLength;
    if (i == n) break;
  }
}

void TaeTextData::AppendText(const std::u16string& Text, const TaeTextAttributes* SourceAttributes) {
  InsertText(Text, TextLength() + 1, true, SourceAttributes);
}

// Takes the text as one piece: line breaks in it open no paragraph. The first paragraph is made
// here when there is none, so that the text has a place to go.
void TaeTextData::AppendTextNoLineParse(const std::u16string& Text, const TaeTextAttributes* SourceAttributes) {
  if (FParagraphs.empty()) FParagraphs.push_back(std::make_unique<TaeRawParagraph>(SourceAttributes, nullptr));
  FParagraphs.back()->AppendText(Text, SourceAttributes, true);
}

void TaeTextData::DeleteText(int32_t Index, int32_t Count, bool KeepEndOfParagraph) {
  if (Count <= 0 || FParagraphs.empty()) return;
  // The start is pulled back to the end of the text and Count grows with it, so the range still
  // ends where it was asked to; the next loop cuts off what lies beyond the text.
  while (Index > 1 && IsCharIndexPastParagraphDelimiterStart(Index)) {
    --Index;
    ++Count;
  }
  while (Count > 0 && IsCharIndexPastParagraphDelimiterStart(Index + Count - 1)) --Count;
  if (Count <= 0) return;
  // A deletion takes out exactly the characters asked for, so that putting
  // them back gives the text again. The paragraphs it shortens or joins fix
  // their marks, which a text whose last paragraph has none (an outline's)
  // must not gain.
  const bool unmarkedEnd = !FParagraphs.back()->EndsWithParaSeparator();
  // Worked out before the deletion: one character more than this, with a separator at the end,
  // means that the fixing added that separator.
  const int32_t expected = TextLength() - Count;
  DeleteTextLow(Index, Count, KeepEndOfParagraph);
  if (unmarkedEnd && TextLength() == expected + 1 && FParagraphs.back()->EndsWithParaSeparator())
    FParagraphs.back()->RemoveParaSeparator();
}

// a and b are the paragraphs of the range's first and last character, s and e the places in them,
// all worked out before anything changes. With abc|, de| and fgh| and the range 2 to 8, fgh| loses
// 1 character, de| goes, abc| becomes a|, and the join gives agh|.
void TaeTextData::DeleteTextLow(int32_t Index, int32_t Count, bool KeepEndOfParagraph) {
  const int32_t E = Index + Count - 1;
  int32_t a = GetParagraphAtCharIndex(Index), b = GetParagraphAtCharIndex(E);
  int32_t s = GetIndexInParagraph(Index), e = GetIndexInParagraph(E);
  const int32_t last = ParagraphCount() - 1;

  // Deleting everything keeps the first paragraph with its attributes and its separator, so the
  // text does not end up without a paragraph.
  if (a == 0 && s == 1 && b == last && e >= FParagraphs[b]->TextLength()) {
    FParagraphs.erase(FParagraphs.begin() + 1, FParagraphs.end());
    FParagraphs[0]->DeleteText(1, Count);
    return;
  }
  // Paragraphs join when the range reaches the separator of a: in abc| 1 character from 4 gives 4
  // < 5. With KeepEndOfParagraph a range that holds a separator joins nothing.
  bool join = !(KeepEndOfParagraph && IsParaSeparatorInSelection(Index, E)) &&
              FParagraphs[a]->TextLength() < s + Count;
  if (a == b) {
    // A whole paragraph goes together with its separator, so its neighbours stay apart and there
    // is nothing to join. A text's sole paragraph is emptied instead.
    if (ParagraphCount() >= 2 && Count >= FParagraphs[a]->TextLength()) {
      DeleteParagraph(a);
      join = false;
    } else if (s <= FParagraphs[a]->TextLength()) {
      FParagraphs[a]->DeleteText(s, Count);
    }
  } else {
    auto& pb = *FParagraphs[b];
    // From the back to the front: changing b first leaves the index a valid, and the paragraphs
    // between are those from a + 1 up to b whether or not b itself has gone.
    if (e >= pb.TextLength())
      DeleteParagraph(b);
    else if (pb.TextLength() > 0)
      pb.DeleteText(1, e);
    FParagraphs.erase(FParagraphs.begin() + a + 1, FParagraphs.begin() + b);
    // Deleted from its first character, a has nothing left to join. Otherwise it keeps its
    // separator until the join takes it out.
    if (s == 1) {
      DeleteParagraph(a);
      join = false;
    } else {
      auto& pa = *FParagraphs[a];
      pa.DeleteText(s, pa.TextLength() - s + 1);
    }
  }
  if (join) ConcatenateFollowingParagraph(a, false);
}

// Returns the position of the first character after the break: abcd| split at 3 gives 4, as ab|
// takes up 1 to 3. At a paragraph's start the empty paragraph goes before it, and the result is
// the new start of the old one.
int32_t TaeTextData::SplitParagraphAtCharIndex(int32_t CharIndex, bool NewParagraphAsNewLine) {
  if (CharIndex == TextLength() + 1 || FParagraphs.empty()) {
    NewParagraph(-1, TaeNewParagraphUseAttribute::paPrior)->SetAsNewline(NewParagraphAsNewLine);
    return GetCharIndexForParagraph(ParagraphCount() - 1);
  }
  int32_t p = GetParagraphAtCharIndex(CharIndex);
  int32_t k = GetIndexInParagraph(CharIndex);
  TaeRawParagraph* created;
  if (k <= 1) {
    created = NewParagraph(p, TaeNewParagraphUseAttribute::paNext);
  } else if (k > FParagraphs[p]->TextLength()) {
    created = NewParagraph(p + 1, TaeNewParagraphUseAttribute::paPrior);
  } else {
    auto tail = FParagraphs[p]->SplitParagraph(k);
    // The split may have cut through a word, so the spelling marks of the tail are dropped.
    tail->ClearMisspellings();
    created = tail.get();
    FParagraphs.insert(FParagraphs.begin() + p + 1, std::move(tail));
  }
  created->SetAsNewline(NewParagraphAsNewLine);
  return GetCharIndexForParagraph(p + 1);
}

// An index without a following paragraph is ignored. The paragraph that stays is the first, with
// its own attributes. Both UIDs are read before the join because the second paragraph is
// destroyed; the handler gets the first one's UID first.
void TaeTextData::ConcatenateFollowingParagraph(int32_t ParagraphIndex, bool EndOfParagraph) {
  if (ParagraphIndex < 0 || ParagraphIndex >= ParagraphCount() - 1) return;
  auto& here = *FParagraphs[ParagraphIndex];
  auto& next = *FParagraphs[ParagraphIndex + 1];
  const std::u16string uid1 = here.UID(), uid2 = next.UID();
  if (EndOfParagraph && next.TextLength() > 0 && IsWhiteSpace(next.Text().back()))
    next.DeleteText(next.TextLength(), 1);
  here.AppendTextFromParagraph(next);
  DeleteParagraph(ParagraphIndex + 1);
  if (OnCombineUIDs) OnCombineUIDs(*this, uid1, uid2);
}

// Joins the same two texts, but the result carries the following paragraph's attributes and flags.
// The object that stays is still the first one, so it takes those over, and the handler gets the
// two UIDs the other way round.
void TaeTextData::ConcatenateIntoFollowingParagraph(int32_t ParagraphIndex) {
  if (ParagraphIndex < 0 || ParagraphIndex >= ParagraphCount() - 1) return;
  auto& here = *FParagraphs[ParagraphIndex];
  auto& next = *FParagraphs[ParagraphIndex + 1];
  const std::u16string uid1 = here.UID(), uid2 = next.UID();
  here.AppendTextFromParagraph(next);
  here.TakeParagraphPropertiesFrom(next);
  DeleteParagraph(ParagraphIndex + 1);
  if (OnCombineUIDs) OnCombineUIDs(*this, uid2, uid1);
}

// Each round removes one paragraph, so the loop ends. The space goes in before the join and keeps
// the words of two lines apart: a| and b| give a b|.
void TaeTextData::MergeAllParagraphsToSingleLine() {
  while (ParagraphCount() > 1) {
    FParagraphs[0]->AppendText(u" ", nullptr, true);
    ConcatenateFollowingParagraph(0, true);
  }
}

// Any index outside the list means the end, so -1 appends. The source of the attributes is moved
// to the side that exists: prior at index 0 becomes next, next at the end becomes prior, and an
// empty text uses neither.
TaeRawParagraph* TaeTextData::NewParagraph(int32_t InsertIndex, TaeNewParagraphUseAttribute UseAttributes,
                                           const TaeParagraphAttributes* SourceAttributesParagraph,
                                           const TaeTextAttributes* SourceAttributesText) {
  using UA = TaeNewParagraphUseAttribute;
  const int32_t count = ParagraphCount();
  if (InsertIndex < 0 || InsertIndex > count) InsertIndex = count;
  if (count == 0)
    UseAttributes = UA::paNew;
  else if (InsertIndex == 0 && UseAttributes == UA::paPrior)
    UseAttributes = UA::paNext;
  else if (InsertIndex == count && UseAttributes == UA::paNext)
    UseAttributes = UA::paPrior;
  // Noted before the sources are filled in below, since the default handler runs only for a
  // paragraph that was asked for without any.
  const bool noSources = !SourceAttributesParagraph && !SourceAttributesText;
  if (UseAttributes == UA::paPrior) {
    const auto& prior = *FParagraphs[InsertIndex - 1];
    if (!SourceAttributesParagraph) SourceAttributesParagraph = &prior.ReadParagraphAttributes();
    // The adjoining run counts: the last one of the paragraph before, or the first one of the
    // paragraph after. Sources given by the caller win.
    if (!SourceAttributesText) SourceAttributesText = &prior.RunAttributeList().ReadRunAttributes(prior.RunCount() - 1);
  } else if (UseAttributes == UA::paNext) {
    const auto& following = *FParagraphs[InsertIndex];
    if (!SourceAttributesParagraph) SourceAttributesParagraph = &following.ReadParagraphAttributes();
    if (!SourceAttributesText) SourceAttributesText = &following.RunAttributeList().ReadRunAttributes(0);
  }
  auto paragraph = std::make_unique<TaeRawParagraph>(SourceAttributesText, SourceAttributesParagraph);
  // Attributes copied from a neighbour can bring a spelling mark and an explicit list index with
  // them, and neither belongs to an empty new paragraph.
  paragraph->ClearMisspellings();
  paragraph->SetAsNewline(false);
  paragraph->ParagraphAttributes().SetListIndexOverrideDefault();
  if (UseAttributes == UA::paNew && noSources && OnNewDefaultParagraph) OnNewDefaultParagraph(*this, paragraph);
  // Read after the handler has run, as that is given the owning pointer.
  TaeRawParagraph* result = paragraph.get();
  FParagraphs.insert(FParagraphs.begin() + InsertIndex, std::move(paragraph));
  return result;
}

// The text takes ownership. An index equal to the count appends, and one outside the list raises,
// unlike in NewParagraph. Apart from the spelling marks the paragraph stays as it came.
void TaeTextData::InsertParagraph(int32_t InsertIndex, std::unique_ptr<TaeRawParagraph> Paragraph) {
  if (InsertIndex < 0 || InsertIndex > ParagraphCount()) throw EArgumentOutOfRangeException();
  Paragraph->ClearMisspellings();
  FParagraphs.insert(FParagraphs.begin() + InsertIndex, std::move(Paragraph));
}

void TaeTextData::DeleteParagraph(int32_t Index) {
  if (Index < 0 || Index >= ParagraphCount()) throw EArgumentOutOfRangeException();
  FParagraphs.erase(FParagraphs.begin() + Index);
}

void TaeTextData::AppendCopyOfParagraph(const TaeRawParagraph& SourceParagraph) {
  FParagraphs.push_back(std::make_unique<TaeRawParagraph>(&SourceParagraph, false));
}

void TaeTextData::AppendParagraphCopies(const TaeTextData& SourceTextData) {
  for (const auto& p : SourceTextData.FParagraphs) AppendCopyOfParagraph(*p);
}

// Puts copies of the source's paragraphs in and joins the outer ones to the text around them; the
// source is not changed. The steps depend on where Index falls: at a paragraph's start, inside it,
// or at its separator.
void TaeTextData::InsertTextData(const TaeTextData& Source, int32_t Index, bool /*KeepLastParagraph*/,
                                 bool ModifyInsertedAttributes, const TaeTextAttributes* AttributesAtInsertPoint,
                                 bool KeepParagraphWithSeparator) {
  if (Source.FParagraphs.empty()) return;
  auto copyOf = [](const TaeRawParagraph& src, float scale) {
    auto copy = std::make_unique<TaeRawParagraph>(&src, false);
    if (!src.EndsWithParaSeparator()) copy->RemoveParaSeparator();
    // The source's own scale is taken out before the scale at the insert point goes on, so that
    // the two do not multiply.
    copy->UnScale();
    copy->ReScale(scale);
    return copy;
  };
  if (FParagraphs.empty()) {
    for (const auto& p : Source.FParagraphs) FParagraphs.push_back(copyOf(*p, 1.0f));
    return;
  }
  // A copy, because the run found may be changed or freed by the insert. It stays null when the
  // caller gives the attributes, and the defaults of the copies are then left alone.
  std::unique_ptr<TaeTextAttributes> atIndex;
  float scale;
  if (AttributesAtInsertPoint) {
    scale = AttributesAtInsertPoint->ScaleFactor();
  } else {
    TaeTextAttributes* found = GetAttributesAtPos(Index);
    if (found) atIndex = found->Clone();
    scale = atIndex ? atIndex->ScaleFactor() : 1.0f;
  }
  const int32_t p = GetParagraphAtCharIndex(Index);
  const int32_t k = GetIndexInParagraph(Index);
  const int32_t sourceCount = Source.ParagraphCount();
  const bool lastHasSeparator = Source.FParagraphs.back()->EndsWithParaSeparator();
  auto insertCopies = [&](int32_t at) {
    for (int32_t i = 0; i < sourceCount; ++i) {
      auto copy = copyOf(*Source.FParagraphs[i], scale);
      if (ModifyInsertedAttributes) {
        if (AttributesAtInsertPoint) copy->AssignTextAttributesForPaste(*AttributesAtInsertPoint);
        if (atIndex) copy->CopyDefaultTextAttributesFromDefaults(*atIndex);
      }
      FParagraphs.insert(FParagraphs.begin() + at + i, std::move(copy));
    }
  };
  // Wherever the source goes, the paragraph it goes into keeps what it was
  // (attributes, flags, the separator's attributes), and the source's
  // paragraphs keep theirs: deleting exactly what went in then gives the
  // document back as it was, and undoing a deletion gives back what it took.
  if (k <= 1) {
    // At a paragraph's start: the source's paragraphs go before it, and
    // an unfinished last one runs on into it.
    insertCopies(p);
    // The copies took p to p + sourceCount - 1, so the old paragraph directly follows the last of
    // them.
    if (!lastHasSeparator) ConcatenateIntoFollowingParagraph(p + sourceCount - 1);
    return;
  }
  const TaeRawParagraph& target = *FParagraphs[size_t(p)];
  // Kept with their separators, the source's paragraphs go in before the
  // paragraph's own separator as they are: its separator ends a paragraph
  // of its own after them when the source's last paragraph is complete.
  if (k < target.TextLength() || (KeepParagraphWithSeparator && k == target.TextLength())) {
    // Inside a paragraph: its head takes the source's first paragraph, and
    // the source's unfinished last one takes the tail.
    SplitParagraphAtCharIndex(Index, false);
    // The head stays at p and the tail moves behind the copies. The first join lowers the later
    // indexes by one: with p = 0 and 2 source paragraphs the last copy is then 1 and the tail 2.
    insertCopies(p + 1);
    // The head's separator, made by the split, gives way to the source's.
    FParagraphs[size_t(p)]->RemoveParaSeparator();
    ConcatenateFollowingParagraph(p, false);
    if (!lastHasSeparator) ConcatenateFollowingParagraph(p + sourceCount - 1, false);
    return;
  }
  // At a paragraph's end (its separator): the source's first paragraph
  // joins it, nothing of it trimmed, and the separator moves on to the end
  // of what went in, the source's last separator taking its attributes.
  const int32_t markAt = std::max(1, target.TextLength());
  // Cloned before the copies go in, because the join removes the old separator.
  std::unique_ptr<TaeTextAttributes> markAttributes;
  if (const TaeTextAttributes* mark = target.GetAttributesAtPos(markAt)) markAttributes = mark->Clone();
  insertCopies(p + 1);
  ConcatenateFollowingParagraph(p, false);
  TaeRawParagraph& last = *FParagraphs[size_t(p + sourceCount - 1)];
  last.FixParaSeparator();
  if (markAttributes) {
    // The separator is the paragraph's last character, at its start plus its length less 1. Asking
    // for a range of 1 gives it a run of its own, so the attributes do not spread to the text
    // before it.
    const int32_t lastMark = GetCharIndexForParagraph(p + sourceCount - 1) + last.TextLength() - 1;
    for (TaeTextAttributes* run : AttributeModificationRunArray(lastMark, 1)) run->Assign(*markAttributes);
    last.CombineIdenticalAttribRuns();
  }
}

bool TaeTextData::AddWYSIWYGParagraphIfNeeded() {
  // all_of also holds for an empty list, so a text without paragraphs gets one here too.
  bool allHidden = std::all_of(FParagraphs.begin(), FParagraphs.end(), [](const auto& p) { return p->WYSIWYGHidden(); });
  if (!allHidden) return false;
  NewParagraph(ParagraphCount(), TaeNewParagraphUseAttribute::paNew);
  return true;
}

// Pos must lie after the paragraph's first character and before its last, so that t[k] exists. A
// space at Pos or on either side of it stops the insert: ab| at 2 becomes a b|.
bool TaeTextData::ForceSpaced(int32_t Pos) {
  if (FParagraphs.empty()) return false;
  auto& p = *FParagraphs[GetParagraphAtCharIndex(Pos)];
  int32_t k = GetIndexInParagraph(Pos);
  if (k <= 1 || k >= p.TextLength()) return false;
  const auto& t = p.Text();
  if (t[k - 1] == u' ' || t[k - 2] == u' ' || t[k] == u' ') return false;
  p.InsertText(u" ", k, false, nullptr, true);
  return true;
}

// --- copies and texts

void TaeTextData::CopySection(int32_t TextPosFirst, int32_t TextPosLast, TaeTextData& Target, bool ForDragDrop) const {
  if (FParagraphs.empty()) return;
  // The copies are added to Target without clearing it. Positions are measured in this text and
  // not in the copies, which shrink.
  const int32_t pa = GetParagraphAtCharIndex(TextPosFirst), pb = GetParagraphAtCharIndex(TextPosLast);
  const bool partial = ForDragDrop && IsPartialParagraph(TextPosFirst, TextPosLast);
  for (int32_t i = pa; i <= pb; ++i) {
    auto copy = std::make_unique<TaeRawParagraph>(FParagraphs[i].get(), false);
    bool cut = false;
    // The end is cut before the start, since cutting the start would move the places behind it. A
    // copy cut at its end also loses its separator and so is an unfinished paragraph.
    if (i == pb) {
      int32_t k = GetIndexInParagraph(TextPosLast);
      if (k < copy->TextLength()) {
        copy->DeleteText(k + 1, copy->TextLength() - k);
        cut = true;
      }
    }
    if (i == pa) {
      int32_t k = GetIndexInParagraph(TextPosFirst);
      if (k > 1) copy->DeleteText(1, k - 1);
    }
    // Part of a paragraph that is dragged ends with a space instead of a separator: 5 to 7 of one
    // two| gives two and a space.
    if (partial) copy->AppendText(u" ", nullptr, false);
    if (partial || cut) copy->RemoveParaSeparator();
    Target.FParagraphs.push_back(std::move(copy));
  }
}

std::unique_ptr<TaeTextData> TaeTextData::NewTextDataFromSection(int32_t TextPosFirst, int32_t TextPosLast,
                                                                 bool ForDragDrop) const {
  auto data = std::make_unique<TaeTextData>();
  CopySection(TextPosFirst, TextPosLast, *data, ForDragDrop);
  return data;
}

// Works on the raw characters, so separators and placeholders are included. The start is clamped
// to 1 and the end to the text by substr; the drag form ends with a space as in CopySection.
std::u16string TaeTextData::TextSpan(int32_t CharPosFirst, int32_t CharPosLast, bool ForDragDrop) const {
  std::u16string all;
  for (const auto& p : FParagraphs) all += p->Text();
  if (CharPosFirst < 1) CharPosFirst = 1;
  if (CharPosLast < CharPosFirst || CharPosFirst > static_cast<int32_t>(all.size())) return {};
  std::u16string span = all.substr(static_cast<size_t>(CharPosFirst - 1), static_cast<size_t>(CharPosLast - CharPosFirst + 1));
  if (ForDragDrop && IsPartialParagraph(CharPosFirst, CharPosLast)) {
    if (!span.empty() && span.back() == kParaSeparator) span.pop_back();
    span += u' ';
  }
  return span;
}

std::u16string TaeTextData::TextSpanPlain(int32_t CharPosFirst, int32_t CharPosLast, bool ForDragDrop) const {
  return TextToPlainText(TextSpan(CharPosFirst, CharPosLast, ForDragDrop));
}

void TaeTextData::SaveToStringList(std::vector<std::u16string>& StringList) const {
  StringList.clear();
  for (const auto& p : FParagraphs) StringList.push_back(p->TextNoObjs());
}

void TaeTextData::AddParsedWordListToStringList(TaeSortedStringList& Dest, int32_t OrData, bool /*LowerCase*/) const {
  // The word splitter always lower-cases.
  for (const auto& p : FParagraphs) AddWordsToStringList(p->Text(), OrData, Dest);
}

// --- runs

void TaeTextData::GetAllRunDetails(TaeTextDataRunDetails& List) const {
  List.clear();
  // Run offsets count inside their paragraph, and adding the paragraph's start less 1 gives the
  // text position: a run at 3 in a paragraph that starts at 5 is at 7.
  int32_t paragraphStart = 1;
  for (int32_t i = 0; i < ParagraphCount(); ++i) {
    auto& p = *FParagraphs[i];
    for (int32_t r = 0; r < p.RunCount(); ++r) {
      TaeTextDataRunDetail d;
      d.RunAttribPtr = p.GetRunPtr(r);
      d.RawParagraph = &p;
      d.ParagraphIndex = i;
      d.RunTextLength = p.GetRunLength(r);
      d.ParagraphRunIndex = r;
      d.OffsetInParagraph = d.RunAttribPtr->StartOffset;
      d.OffsetInTextData = paragraphStart + d.OffsetInParagraph - 1;
      List.push_back(d);
    }
    paragraphStart += p.TextLength();
  }
}

// Splits runs so that the result covers the range exactly and a change through it touches nothing
// else: 3 to 5 of a 10-character run gives runs at 1, 3 and 6, and the middle one is returned. The
// details are collected after both splits, because a split can move the records.
TaeTextDataRunDetails TaeTextData::DetailedModificationRunArray(int32_t StartCharPos, int32_t Count) {
  TaeTextDataRunDetails result;
  if (Count <= 0 || FParagraphs.empty()) return result;
  const int32_t lastPos = StartCharPos + Count - 1;
  FParagraphs[GetParagraphAtCharIndex(StartCharPos)]->SplitRun(GetIndexInParagraph(StartCharPos));
  {
    auto& p = *FParagraphs[GetParagraphAtCharIndex(lastPos)];
    int32_t k = GetIndexInParagraph(lastPos);
    if (k + 1 <= p.TextLength()) p.SplitRun(k + 1);
  }
  TaeTextDataRunDetails all;
  GetAllRunDetails(all);
  for (const auto& d : all) {
    int32_t first = d.OffsetInTextData, last = d.OffsetInTextData + d.RunTextLength - 1;
    if (last < StartCharPos || first > lastPos) continue;
    if (!result.empty() && result.back().RunAttribPtr == d.RunAttribPtr) continue;
    result.push_back(d);
  }
  return result;
}

// The pointers write straight into the text. CombineIdenticalAttribRuns belongs after the change,
// or the runs cut here stay apart even when they are equal.
TaeTextAttributesArray TaeTextData::AttributeModificationRunArray(int32_t StartCharPos, int32_t Count) {
  TaeTextAttributesArray result;
  for (const auto& d : DetailedModificationRunArray(StartCharPos, Count)) {
    TaeTextAttributes* a = d.RunAttribPtr->Attributes.get();
    if (result.empty() || result.back() != a) result.push_back(a);
  }
  return result;
}

void TaeTextData::CombineIdenticalAttribRuns() {
  for (auto& p : FParagraphs) p->CombineIdenticalAttribRuns();
}

bool TaeTextData::ClearMisspellings() {
  bool any = false;
  // The call stands on the left of the or, so that it runs for each paragraph; the other way round
  // the first success would skip the rest.
  for (auto& p : FParagraphs) any = p->ClearMisspellings() || any;
  return any;
}

void TaeTextData::UpdateFNVHash(uint32_t& Hash) const {
  for (const auto& p : FParagraphs) p->UpdateFNVHash(Hash);
}

// --- scaling

void TaeTextData::ReScale(float ScaleAdjustment) {
  for (auto& p : FParagraphs) p->ReScale(ScaleAdjustment);
}

void TaeTextData::UnScale() {
  for (auto& p : FParagraphs) p->UnScale();
}

// The first paragraph's factor is taken for the whole text and written to its paragraphs and runs.
void TaeTextData::FixScaleFactor() {
  if (FParagraphs.empty()) return;
  float scale = FParagraphs[0]->ParagraphAttributes().ScaleFactor();
  for (auto& p : FParagraphs) p->SetScaleFactor(scale);
}

void TaeTextData::GetScaleMinMax(float& MinScale, float& MaxScale) const {
  // The first paragraph gives both starting values; a text without paragraphs raises here.
  Paragraph(0).RunAttributeList().GetScaleMinMax(MinScale, MaxScale);
  for (const auto& p : FParagraphs) {
    float lo, hi;
    p->RunAttributeList().GetScaleMinMax(lo, hi);
    MinScale = std::min(MinScale, lo);
    MaxScale = std::max(MaxScale, hi);
  }
}

// 0 stands for a mix of scales, so the result is not to be used as a factor without a test.
float TaeTextData::GetConsistentScaleFactor() const {
  float lo, hi;
  GetScaleMinMax(lo, hi);
  return lo == hi ? lo : 0.0f;
}

namespace {

// Smallest and largest over the shown paragraphs (0 and 0 when none).
template <typename T>
void ShownParagraphsMinMax(const std::vector<std::unique_ptr<TaeRawParagraph>>& paragraphs, T& Min, T& Max,
                           void (TaeTextRunAttributeList::*minMax)(T&, T&) const) {
  // The first shown paragraph sets both values; comparing with the starting 0 would make 0 the
  // minimum. The member pointer lets whole-number and float sizes share the loop.
  bool any = false;
  Min = Max = 0;
  for (const auto& p : paragraphs) {
    if (p->WYSIWYGHidden() || p->RunCount() == 0) continue;
    T lo, hi;
    (p->RunAttributeList().*minMax)(lo, hi);
    Min = any ? std::min(Min, lo) : lo;
    Max = any ? std::max(Max, hi) : hi;
    any = true;
  }
}

}  // namespace

void TaeTextData::GetFontSizeDoubleMinMax(float& MinSize, float& MaxSize) const {
  ShownParagraphsMinMax(FParagraphs, MinSize, MaxSize, &TaeTextRunAttributeList::GetFontSizeDoubleMinMax);
}

void TaeTextData::GetFontSizeIntMinMax(int32_t& Min, int32_t& Max) const {
  ShownParagraphsMinMax(FParagraphs, Min, Max, &TaeTextRunAttributeList::GetFontSizeIntMinMax);
}

float TaeTextData::GetMaxRealFontSize() const {
  // Hidden paragraphs count here, unlike in the two size ranges above, and a text without
  // paragraphs raises.
  float m = Paragraph(0).RunAttributeList().GetMaxRealFontSize();
  for (const auto& p : FParagraphs) m = std::max(m, p->RunAttributeList().GetMaxRealFontSize());
  return m;
}

// --- auto-size

void TaeTextData::SetAutoSizeFactor(float AutoSizeFactor, float BaseLine, int32_t TextStyle) {
  for (auto& p : FParagraphs) p->SetAutoSizeFactor(AutoSizeFactor, BaseLine, TextStyle);
}

void TaeTextData::ClearAutoSizeFactor() {
  for (auto& p : FParagraphs) p->ClearAutoSizeFactor();
}

bool TaeTextData::CanReAutoSize(int32_t TemplateStyle) const {
  // One variable goes through the paragraphs in turn, and the first refusal settles the answer.
  float size = 0;
  for (const auto& p : FParagraphs)
    if (!p->RunAttributeList().CanReAutoSize(size, TemplateStyle)) return false;
  return true;
}

bool TaeTextData::FontSizeBaseLineExists(float BaseLine, int32_t TemplateStyle) const {
  for (const auto& p : FParagraphs)
    if (p->RunAttributeList().FontSizeBaseLineExists(BaseLine, TemplateStyle)) return true;
  return false;
}

void TaeTextData::GetFontSizeBaseLine(int32_t TextStyle, float& BaseLine, float& AutoAdjustFactor) const {
  // Reset here, while AutoAdjustFactor keeps the caller's value when there is no paragraph. The
  // loop stops at the first paragraph that reports false.
  BaseLine = 0;
  for (const auto& p : FParagraphs)
    if (!p->RunAttributeList().GetFontSizeBaseLine(TextStyle, BaseLine, AutoAdjustFactor)) break;
}

bool TaeTextData::AutoSizeFactorExists(float& AutoSizeFactor, float& BaseLine, int32_t& TextStyle) const {
  for (const auto& p : FParagraphs) {
    // The first paragraph with a factor decides. The answer is false when the text can be
    // auto-sized again and the base line is not found in it.
    if (p->AutoSizeFactorExists(AutoSizeFactor, BaseLine, TextStyle))
      return !CanReAutoSize(TextStyle) || FontSizeBaseLineExists(BaseLine, TextStyle);
  }
  return false;
}

// --- template styles

int32_t TaeTextData::Resolve(int32_t listLevel, int32_t paraStyle, int32_t templateStyle, void* data) {
  // Without a handler a style stands for itself, and the level and the paragraph's style play no
  // part.
  return OnResolveTemplateStyle ? OnResolveTemplateStyle(*this, listLevel, paraStyle, templateStyle, data)
                                : templateStyle;
}

std::vector<int32_t> TaeTextData::GetAttributesDefaultTemplateList() {
  std::vector<int32_t> styles;
  // A style is added once, in the order of first appearance.
  auto add = [&](int32_t s) {
    if (std::find(styles.begin(), styles.end(), s) == styles.end()) styles.push_back(s);
  };
  for (auto& p : FParagraphs) {
    const auto& pa = p->ParagraphAttributes();
    add(Resolve(pa.ListLevel(), pa.TemplateStyle(), pa.TemplateStyle(), nullptr));
    for (int32_t r = 0; r < p->RunCount(); ++r)
      add(Resolve(pa.ListLevel(), pa.TemplateStyle(), p->GetRunAttributes(r)->TemplateStyle(), nullptr));
  }
  return styles;
}

void TaeTextData::SetDefaultParaAttributes(const TaeParagraphAttributes& Source, int32_t TemplateStyle, void* Data) {
  for (auto& p : FParagraphs) {
    auto& pa = p->ParagraphAttributes();
    bool match = TemplateStyle == -1;
    if (!match) {
      int32_t style = pa.TemplateStyle();
      if (OnResolveTemplateStyle) {
        // A paragraph that names the wanted style outright is resolved at the list level of the
        // source attributes, another one at its own level.
        int32_t level = style == TemplateStyle ? Source.ListLevel() : pa.ListLevel();
        style = Resolve(level, pa.TemplateStyle(), pa.TemplateStyle(), Data);
      }
      match = style == TemplateStyle;
    }
    if (match) pa.AssignAsDefaults(Source);
  }
}

void TaeTextData::SetDefaultTextAttributes(const TaeTextAttributes& Source, int32_t TemplateStyle, void* Data) {
  for (auto& p : FParagraphs) {
    const auto& pa = p->ParagraphAttributes();
    for (int32_t r = 0; r < p->RunCount(); ++r) {
      auto* a = p->GetRunAttributes(r);
      bool match = TemplateStyle == -1;
      if (!match) {
        int32_t style = a->TemplateStyle();
        // The run's own style is resolved, with the level and the style of its paragraph as
        // context. Without a handler the two numbers are compared directly.
        if (OnResolveTemplateStyle) style = Resolve(pa.ListLevel(), pa.TemplateStyle(), style, Data);
        match = style == TemplateStyle;
      }
      if (match) a->AssignAsDefaults(Source);
    }
  }
}

void TaeTextData::SetDefaultAttributesForParagraph(TaeRawParagraph& Paragraph, const TaeParagraphAttributes& ParaAttributes,
                                                   const TaeTextAttributes& TextAttributes, int32_t TemplateStyle,
                                                   void* Data) {
  auto& pa = Paragraph.ParagraphAttributes();
  const bool all = TemplateStyle == -1 || !OnResolveTemplateStyle;
  bool paraMatches = TemplateStyle == -1;
  if (!all) {
    int32_t resolved = Resolve(pa.ListLevel(), pa.TemplateStyle(), pa.TemplateStyle(), Data);
    // The resolved style is written into the paragraph, so the runs below are resolved against it
    // and not against the style it had. For -1, or without a handler, this step is left out and
    // the styles stay as they are.
    pa.SetTemplateStyle(resolved);
    paraMatches = resolved == TemplateStyle;
  } else if (!paraMatches) {
    paraMatches = pa.TemplateStyle() == TemplateStyle;
  }
  if (paraMatches) pa.AssignAsDefaults(ParaAttributes);
  for (int32_t r = 0; r < Paragraph.RunCount(); ++r) {
    auto* a = Paragraph.GetRunAttributes(r);
    int32_t style = all ? a->TemplateStyle() : Resolve(pa.ListLevel(), pa.TemplateStyle(), a->TemplateStyle(), Data);
    if (TemplateStyle == -1 || style == TemplateStyle) a->AssignAsDefaults(TextAttributes);
  }
}

// --- tags and tokens

void TaeTextData::SetSpanImmutable(int32_t CharPosFirst, int32_t Count, TaeTextRunImmutableType ImmutableType,
                                   const std::u16string& TagGUID) {
  if (Count <= 0) return;
  // Made once, outside the loop: the runs of one span may differ in attributes, and the shared
  // GUID is what holds them together.
  const std::u16string guid = GUIDText(ImmutableType != TaeTextRunImmutableType::itNone);
  for (const auto& d : DetailedModificationRunArray(CharPosFirst, Count)) {
    d.RunAttribPtr->ImmutableType = ImmutableType;
    d.RunAttribPtr->ImmutableGUID = guid;
    d.RunAttribPtr->TagGUID = TagGUID;
  }
}

void TaeTextData::InsertImmutable(TaeTextRunImmutableType ImmutableType, const std::u16string& TagCaption,
                                  const std::u16string& TagGUID, int32_t Index, int32_t& InsertLength,
                                  bool UseLeftAttribute, const TaeTextAttributes* TextAttributes) {
  // InsertLength reports the wrapped caption, so Name counts 6. The caption goes in as plain text
  // first and is marked as a span after that.
  const std::u16string caption = WrapTagCaption(TagCaption);
  const int32_t length = TextLength();
  if (Index > length) Index = length + 1;
  if (Index < 1) Index = 1;
  InsertLength = static_cast<int32_t>(caption.size());
  if (Index <= length && length != 0) {
    auto& p = *FParagraphs[GetParagraphAtCharIndex(Index)];
    p.InsertText(caption, GetIndexInParagraph(Index), UseLeftAttribute, TextAttributes, true);
  } else {
    AppendTextNoLineParse(caption, TextAttributes);
  }
  SetSpanImmutable(Index, InsertLength, ImmutableType, TagGUID);
}

void TaeTextData::AppendImmutable(TaeTextRunImmutableType ImmutableType, const std::u16string& TagCaption,
                                  const std::u16string& TagGUID, const TaeTextAttributes* TextAttributes) {
  int32_t inserted;
  // In a text that ends with its separator, TextLength() is the separator's position: in ab| the
  // caption starts at 3 and the separator ends up after it.
  InsertImmutable(ImmutableType, TagCaption, TagGUID, TextLength(), inserted, true, TextAttributes);
}

void TaeTextData::ValidateImmutableTagSpans() {
  for (auto& p : FParagraphs) p->ValidateImmutableTagSpans();
}

bool TaeTextData::PopulateTokenGUIDs(const std::u16string& ResourceID, const TaeOnTokenAdd& AddTokenDataCallBack) {
  TaeTextDataRunDetails runs;
  GetAllRunDetails(runs);
  bool result = false;
  size_t i = 0;
  while (i < runs.size()) {
    // Neighbouring runs with the same type and GUID are one tag, so their text is gathered and the
    // callback is asked once for them. Tags without a TagGUID are passed over.
    const auto* first = runs[i].RunAttribPtr;
    if (!IsTag(first) || first->TagGUID.empty()) {
      ++i;
      continue;
    }
    std::u16string text;
    size_t j = i;
    while (j < runs.size() && runs[j].RunAttribPtr->ImmutableType == first->ImmutableType &&
           runs[j].RunAttribPtr->ImmutableGUID == first->ImmutableGUID)
      text += runs[j++].RunText();
    if (AddTokenDataCallBack && AddTokenDataCallBack(*this, ResourceID, first->TagGUID, text)) result = true;
    i = j;
  }
  return result;
}

// A tag span lies inside one paragraph, and replacing it must leave that
// paragraph in place: deleting the whole text of a final paragraph without
// separator through DeleteText would remove the paragraph, and the new text
// would then land in the paragraph before.
namespace {

void DeleteSpanInParagraph(TaeTextData& data, int32_t Start, int32_t Length) {
  const int32_t p = data.GetParagraphAtCharIndex(Start);
  if (p != data.GetParagraphAtCharIndex(Start + Length - 1)) return data.DeleteText(Start, Length, false);
  data.Paragraph(p).DeleteText(data.GetIndexInParagraph(Start), Length);
}

}  // namespace

bool TaeTextData::MergeTokens(const std::u16string& ResourceID, ThxTokenEditMode EditMode,
                              const TaeOnTokenMerge& TokenMergeCallBack) {
  // A snapshot: replacing a span may free run records, so only values are kept.
  struct RunInfo {
    TaeTextRunImmutableType type;
    std::u16string guid, tagGUID;
    int32_t offset, length;
  };
  std::vector<RunInfo> runs;
  {
    TaeTextDataRunDetails details;
    GetAllRunDetails(details);
    for (const auto& d : details)
      runs.push_back({d.RunAttribPtr->ImmutableType, d.RunAttribPtr->ImmutableGUID, d.RunAttribPtr->TagGUID,
                      d.OffsetInTextData, d.RunTextLength});
  }
  bool result = false;
  // Last span first: replacing one moves only the text after it, so the offsets noted for the
  // spans before it stay true.
  for (int32_t i = static_cast<int32_t>(runs.size()) - 1; i >= 0;) {
    const RunInfo& r = runs[i];
    if (r.type != TaeTextRunImmutableType::itTagText) {
      --i;
      continue;
    }
    int32_t j = i;
    while (j > 0 && runs[j - 1].type == r.type && runs[j - 1].guid == r.guid) --j;
    const int32_t start = runs[j].offset;
    // From the first run's start to the last run's end: runs at 5 with 3 characters and at 8 with
    // 4 give 12 - 5 = 7.
    const int32_t length = r.offset + r.length - start;
    const std::u16string current = TextSpan(start, start + length - 1, false);
    // A tag without a TagGUID has nothing to be asked for and becomes plain text as it stands.
    if (r.tagGUID.empty()) {
      SetSpanImmutable(start, length, TaeTextRunImmutableType::itNone, u"");
      result = true;
    } else {
      std::u16string name, value;
      if (!TokenMergeCallBack || !TokenMergeCallBack(*this, ResourceID, r.tagGUID, EditMode, name, value)) {
        // A refused call counts as having neither name nor value, whatever it wrote: editing then
        // shows the two bare placeholders, and display a no-break space.
        name.clear();
        value.clear();
      }
      std::u16string text;
      bool staysTag = true;
      switch (EditMode) {
        case ThxTokenEditMode::temEdit: text = WrapTagCaption(name); break;
        case ThxTokenEditMode::temDisplay: text = value; break;
        // A token with a value becomes plain text here; one without stays a tag that shows its
        // name.
        case ThxTokenEditMode::temHybrid:
          if (value.empty()) {
            text = WrapTagCaption(name);
          } else {
            text = value;
            staysTag = false;
          }
          break;
      }
      // A span without characters could not carry its tag, so a no-break space stands in its
      // place.
      if (text.empty()) text = u"\u00A0";
      bool replaced = false;
      int32_t newLength = length;
      if (text != current) {
        // Cloned before the deletion, which can free the run the attributes belong to.
        TaeTextAttributes* at = GetAttributesAtPos(start);
        std::unique_ptr<TaeTextAttributes> attributes = at ? at->Clone() : nullptr;
        DeleteSpanInParagraph(*this, start, length);
        InsertText(text, start, true, attributes.get());
        newLength = static_cast<int32_t>(text.size());
        replaced = true;
        result = true;
      }
      // InsertText brings the text in as a plain run, so a tag has to be marked again. The other
      // branch is for a value equal to the text already there: nothing was replaced, but the span
      // must still stop being a tag.
      if (replaced && staysTag) {
        SetSpanImmutable(start, newLength, TaeTextRunImmutableType::itTagText, r.tagGUID);
      } else if (!replaced && !staysTag) {
        SetSpanImmutable(start, newLength, TaeTextRunImmutableType::itNone, u"");
        result = true;
      }
    }
    i = j - 1;
  }
  return result;
}

}  // namespace zv
