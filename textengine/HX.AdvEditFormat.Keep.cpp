// Width formats that keep what did not change: the paragraphs before the
// first changed one keep their items and lines, the changed ones are
// measured and laid out, and the lines after them are laid out again only
// until a paragraph starts as it did in the last layout; from there the
// last layout's lines, wrap rows and items move as a block. A paragraph
// that kept its change mark and its attributes' stamp is unchanged without
// a comparison; the others are compared with what the last format made
// them from. Whatever the kept layout cannot follow answers false, and the
// caller formats in full.
#include <algorithm>
#include <cstring>
#include <map>

#include "HX.AdvEditFormat.h"

namespace zv {

namespace {

void MoveRect(ThxRectF& R, float Dy) {
  R.Top += Dy;
  R.Bottom += Dy;
}

}  // namespace

TaeTextFormatterWin::TaeLayoutSettings TaeTextFormatterWin::CurrentLayoutSettings(float Width) const {
  TaeLayoutSettings settings;
  settings.Width = Width;
  settings.WordWrap = FWordWrap;
  settings.FixedLineHeight = FFixedLineHeight;
  settings.AutoListLevelIndent = FAutoListLevelIndent;
  settings.AutoListLevelMargin = FAutoListLevelMargin;
  settings.OptimalVisualWrapping = FOptimalVisualWrapping;
  settings.IgnoreAlignment = FIgnoreAlignment;
  return settings;
}

int32_t TaeTextFormatterWin::KeepableItems(const TaeParagraphRecord& Record, TaeRawParagraph& Paragraph,
                                           int32_t ParaIndex, int32_t ItemBegin, int32_t ParaStart, int32_t& From) {
  From = 0;
  // Only text of one script, without tags or transforms: there the items
  // before a space two words ahead of the edit cannot change.
  if (Record.Hidden || Record.ScriptItems != 1 || Record.ItemCount < 2 || !Record.Paragraph ||
      FTransforms != TaeFormatTransforms{} || !FCapWords.Empty())
    return 0;
  const TaeFormattingBullet& bullet = FFormattingBulletList[size_t(ParaIndex)];
  const TaeParagraphAttributes& attributes = *GetRenderParagraphAttributes(Paragraph);
  if (ParagraphHidden(Paragraph, attributes) || !Record.Attributes->SameState(attributes) ||
      Record.ValidBullet != bullet.ValidBullet || Record.VisibleBullet != bullet.VisibleBullet ||
      Record.BulletLevel != bullet.Level || Record.BulletText != bullet.Text)
    return 0;
  const TaeTextRunAttributeList& runs = Paragraph.ReadRunAttributeList();
  const TaeTextRunAttributeList& wasRuns = Record.Paragraph->ReadRunAttributeList();
  for (int32_t r = 0; r < runs.RunCount(); ++r)
    if (runs.GetRunPtr(r)->ImmutableType != TaeTextRunImmutableType::itNone) return 0;
  const std::u16string& was = Record.Paragraph->Text();
  const std::u16string& now = Paragraph.Text();
  // Block by block first: typing at the end of a long paragraph compares it whole.
  constexpr size_t kBlock = 256;
  size_t block = 0;
  const size_t shorter = std::min(was.size(), now.size());
  while (block + kBlock <= shorter &&
         std::memcmp(was.data() + block, now.data() + block, kBlock * sizeof(char16_t)) == 0)
    block += kBlock;
  const auto differ = std::mismatch(was.begin() + ptrdiff_t(block), was.end(), now.begin() + ptrdiff_t(block), now.end());
  const int32_t same = static_cast<int32_t>(differ.first - was.begin());
  // The first item at or after the first changed character, then back over two spaces.
  const int32_t end = ItemBegin + Record.ItemCount;
  int32_t i = static_cast<int32_t>(
      std::partition_point(FMeasuredItems.begin() + ItemBegin, FMeasuredItems.begin() + end,
                           [&](const IaeFormattedItemWinPtr& item) {
                             return item->GetOffsetInText() - ParaStart < same;
                           }) -
      FMeasuredItems.begin());
  int32_t spaces = 0, found = -1;
  for (int32_t steps = 0; --i > ItemBegin && steps < 64; ++steps) {
    const TaeFormatterItemData& d = *FMeasuredItems[size_t(i)]->Data();
    if (d.Text == u" " && d.OffsetInText - ParaStart + 2 <= same && ++spaces == 2) {
      found = i;
      break;
    }
  }
  if (found < 0) return 0;
  const int32_t at = FMeasuredItems[size_t(found)]->GetOffsetInText() - ParaStart;
  // The runs up to there are the same.
  int32_t r = 0;
  for (; r < runs.RunCount() && runs.GetRunOffset(r) - 1 <= at; ++r) {
    if (r >= wasRuns.RunCount()) return 0;
    const TaeTextRunAttributes& x = *runs.GetRunPtr(r);
    const TaeTextRunAttributes& y = *wasRuns.GetRunPtr(r);
    if (x.StartOffset != y.StartOffset || x.WYSIWYGHidden != y.WYSIWYGHidden ||
        !x.Attributes.Read().SameState(y.Attributes.Read()))
      return 0;
  }
  if (r < wasRuns.RunCount() && wasRuns.GetRunOffset(r) - 1 <= at) return 0;
  From = at;
  return found - ItemBegin;
}

void TaeTextFormatterWin::RebuildBulletParagraphIndex() {
  FMeasureBulletParagraphIndex.clear();
  FMeasureBulletParagraphIndex.reserve(FParagraphRecords.size());
  int32_t at = 0;
  for (const TaeParagraphRecord& record : FParagraphRecords) {
    FMeasureBulletParagraphIndex.push_back(at);
    at += record.BulletCount;
  }
}

bool TaeTextFormatterWin::FormatKeepingParagraphs(TaeTextData& TextData, float Width) {
  if (!FFormatted || !FParagraphRecordsValid || !FLineStartsValid || FFormatPolygonWrap || !MeasuresReusable() ||
      FMeasuredItems.empty())
    return false;
  if (CurrentLayoutSettings(Width) != FLineStartsSettings || Width != FFormatWidth) return false;
  const int32_t N = TextData.ParagraphCount();
  const int32_t M = static_cast<int32_t>(FParagraphRecords.size());
  // Each format adds the changed paragraphs' attribute copies; a full
  // format now and then lets the old ones go.
  if (N == 0 || FParagraphAttributeCopies.size() > 2 * static_cast<size_t>(N) + 64) return false;
  IhxDPIHelperPtr lastHelper = FDPIHelperFormat;
  FDPIHelperFormat = FDPIHelper->Clone();
  if (CurrentMeasureSettings() != FParagraphMeasureSettings) {
    FDPIHelperFormat = lastHelper;
    return false;
  }
  std::vector<TaeFormattingBullet> lastBullets = std::move(FFormattingBulletList);
  ResetForKeepingFormat();

  // The unchanged paragraphs at the start and at the end: most answer by
  // their change marks alone.
  const std::vector<std::unique_ptr<TaeRawParagraph>>& paragraphs = TextData.Paragraphs();
  auto holds = [&](int32_t Record, int32_t Para) {
    TaeParagraphRecord& record = FParagraphRecords[size_t(Record)];
    TaeRawParagraph& para = *paragraphs[size_t(Para)];
    return (record.Mark == para.ChangeMark() &&
            record.AttributesStamp == para.ReadParagraphAttributes().ChangeStamp() && record.Paragraph) ||
           ParagraphHolds(record, para);
  };
  int32_t a = 0;
  while (a < N && a < M && holds(a, a)) ++a;
  int32_t s = 0;
  while (s < N - a && s < M - a && holds(M - 1 - s, N - 1 - s)) ++s;
  // Their bullets are the last format's unless the numbering changed.
  std::vector<bool> reused;
  BuildListBulletsKeeping(TextData, lastBullets, a, s, reused);
  auto bulletHolds = [&](int32_t Record, int32_t Para) {
    return reused[size_t(Para)] || BulletHolds(FParagraphRecords[size_t(Record)], Para);
  };
  int32_t held = 0;
  while (held < a && bulletHolds(held, held)) ++held;
  a = held;
  held = 0;
  while (held < s && bulletHolds(M - 1 - held, N - 1 - held)) ++held;
  s = held;
  if (a == N && N == M) {
    // Nothing changed: the layout stands.
    RebuildBulletParagraphIndex();
    FParagraphsReused += N;
    FParagraphsKept += N;
    FFormatted = true;
    return true;
  }
  int32_t itemBegin = 0, bulletBegin = 0, textStart = 1;
  for (int32_t p = 0; p < a; ++p) {
    itemBegin += FParagraphRecords[size_t(p)].ItemCount;
    bulletBegin += FParagraphRecords[size_t(p)].BulletCount;
    textStart += FParagraphRecords[size_t(p)].TextLength;
  }
  int32_t itemEnd = itemBegin, bulletEnd = bulletBegin, oldText = 0;
  for (int32_t p = a; p < M - s; ++p) {
    itemEnd += FParagraphRecords[size_t(p)].ItemCount;
    bulletEnd += FParagraphRecords[size_t(p)].BulletCount;
    oldText += FParagraphRecords[size_t(p)].TextLength;
  }
  // A tag's padding depends on its neighbours.
  auto isTag = [&](int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(FMeasuredItems.size()) &&
           FMeasuredItems[size_t(i)]->GetImmutableType() != TaeTextRunImmutableType::itNone;
  };
  if (isTag(itemBegin - 1) || isTag(itemEnd)) return false;
  auto byItem = [](const TaeLineStart& L, int32_t Item) { return L.Item < Item; };
  auto at = std::lower_bound(FLineStarts.begin(), FLineStarts.end(), itemBegin, byItem);
  auto tail = std::lower_bound(at, FLineStarts.end(), itemEnd, byItem);
  if (at == FLineStarts.end() || at->Item != itemBegin || tail == FLineStarts.end() || tail->Item != itemEnd)
    return false;
  const TaeLineStart start = *at;
  const TaeLineStart tailStart = *tail;
  const size_t startIndex = size_t(at - FLineStarts.begin()), tailIndex = size_t(tail - FLineStarts.begin());
  // One paragraph edited in place keeps its items before the edit, and its
  // lines up to the one before the line of the first new item.
  int32_t keep = 0, from = 0;
  TScriptAnalysis expected{};
  if (N - s - a == 1 && M - s - a == 1)
    keep = KeepableItems(FParagraphRecords[size_t(a)], TextData.Paragraph(a), a, itemBegin, textStart, from);
  int32_t resumeLine = start.Line;
  bool balanced = false;
  if (keep > 0) {
    const TaeFormatterItemData& first = *FMeasuredItems[size_t(itemBegin + keep)]->Data();
    expected = first.ScriptAnalysis;
    // Balanced lines are not where the layout broke them: a centred
    // paragraph resumes at a line that starts where the layout broke it,
    // the balancing having moved nothing into it, so that the line before
    // stands as the balancing of the lines before it left it, and the
    // balancing goes on from that line.
    const TaeParagraphAttributes* pa = FMeasuredItems[size_t(itemBegin)]->Data()->ParagraphAttributes;
    balanced = !FIgnoreAlignment && WordWrap() && FOptimalVisualWrapping && pa &&
               pa->Alignment() == TaeParagraphAlignment::aepaCenter;
    int32_t line = first.LineIndex - 1;
    if (balanced)
      while (line > start.Line && FLogicalLines[size_t(line)].BalancedStart) --line;
    // Inside the paragraph the overflow is the one at its start only when
    // no line of it overflowed.
    if (line > start.Line && line < tailStart.Line && !FLogicalLines[size_t(line)].SoftLineBreak &&
        FLogicalLines[size_t(line)].LogicalColumn == 0 && start.SameOverflow(tailStart))
      resumeLine = line;
  }
  // The line before the resumed one takes part in the balancing again.
  const bool rebalance = balanced && resumeLine > start.Line;
  // The changed paragraphs' items that nothing else holds make the new
  // ones, as in a full format.
  for (int32_t l = resumeLine; l < tailStart.Line; ++l) FFormattedLogicalLines[size_t(l)].clear();
  // The attribute copies of the items that go go with them, once the new
  // ones are in: typing does not pile them up (and full formats to let
  // them go). Those of items someone else still holds, and the copy the
  // kept items share, stay.
  std::vector<const TaeParagraphAttributes*> goes, stays;
  if (keep > 0) stays.push_back(FMeasuredItems[size_t(itemBegin)]->Data()->ParagraphAttributes);
  auto noteCopies = [&](const IaeFormattedItemWinPtr& Item) {
    const TaeFormatterItemData& d = *Item->Data();
    std::vector<const TaeParagraphAttributes*>& list = Item.use_count() == 1 ? goes : stays;
    for (const TaeParagraphAttributes* copy : {d.ParagraphAttributes, d.RenderParagraphAttributes})
      if (copy && std::find(list.begin(), list.end(), copy) == list.end()) list.push_back(copy);
  };
  for (int32_t i = itemBegin + keep; i < itemEnd; ++i) noteCopies(FMeasuredItems[size_t(i)]);
  if (keep == 0)
    for (int32_t i = bulletBegin; i < bulletEnd; ++i) noteCopies(FMeasuredBulletItems[size_t(i)]);
  FSpareItems.clear();
  for (int32_t i = itemBegin + keep; i < itemEnd; ++i)
    if (FMeasuredItems[size_t(i)].use_count() == 1) FSpareItems.push_back(std::move(FMeasuredItems[size_t(i)]));

  // Measure the changed paragraphs.
  TaeFormattedItemList items, bullets;
  std::vector<TaeParagraphRecord> made(static_cast<size_t>(N - s - a));
  int32_t newText = 0;
  for (int32_t p = a; p < N - s; ++p) {
    TaeRawParagraph& para = TextData.Paragraph(p);
    TaeParagraphAttributes* A = GetRenderParagraphAttributes(para);
    const TaeFormattingBullet& bullet = FFormattingBulletList[size_t(p)];
    const bool hidden = ParagraphHidden(para, *A), skipped = ParagraphSkipped(para, *A);
    TaeParagraphRecord& record = made[size_t(p - a)];
    FillParagraphRecord(record, para, *A, bullet, skipped);
    const int32_t paraStart = textStart + newText;
    newText += para.TextLength();
    if (skipped) continue;
    if (keep > 0) {
      const TaeParagraphRecord& was = FParagraphRecords[size_t(a)];
      record.BulletCount = was.BulletCount;
      record.BulletWidth = was.BulletWidth;
      const size_t copies = FParagraphAttributeCopies.size();
      if (!CreateItemsForText(para, para.Text(), false, false, true, true, items, p, paraStart,
                              para.ReadRunAttributeList(), A, from, &expected))
        return false;
      // The paragraph's attributes are as they were: the new items share
      // the kept items' copy, so that typing into one paragraph does not
      // pile up copies (and full formats to let them go).
      TaeFormatterItemData& keptData = *FMeasuredItems[size_t(itemBegin)]->Data();
      TaeParagraphAttributes* kept = keptData.ParagraphAttributes;
      if (FParagraphAttributeCopies.size() == copies + 1 && kept && keptData.RenderParagraphAttributes == kept) {
        const TaeParagraphAttributes* made = FParagraphAttributeCopies.back().get();
        for (const IaeFormattedItemWinPtr& item : items) {
          TaeFormatterItemData& d = *item->Data();
          if (d.ParagraphAttributes == made) d.ParagraphAttributes = kept;
          if (d.RenderParagraphAttributes == made) d.RenderParagraphAttributes = kept;
        }
        FParagraphAttributeCopies.pop_back();
      }
      record.ItemCount = keep + static_cast<int32_t>(items.size());
      record.ScriptItems = FLastScriptItemCount;
      continue;
    }
    if (bullet.ValidBullet) {
      const size_t begin = bullets.size();
      CreateItemsForText(para, bullet.Text, false, true, bullet.VisibleBullet && !hidden, false, bullets, p,
                         paraStart, *bullet.RunAttributeList, A);
      record.BulletCount = static_cast<int32_t>(bullets.size() - begin);
      for (size_t i = begin; i < bullets.size(); ++i) record.BulletWidth += bullets[i]->PaddedWidth();
    }
    const size_t begin = items.size();
    CreateItemsForText(para, para.Text(), false, false, !hidden, true, items, p, paraStart,
                       para.ReadRunAttributeList(), A);
    record.ItemCount = static_cast<int32_t>(items.size() - begin);
    record.ScriptItems = FLastScriptItemCount;
  }
  FSpareItems.clear();

  // Every list level's widest bullet indents all its paragraphs.
  std::map<int32_t, float> widths;
  // Neighbouring paragraphs are mostly of one list level.
  float* width = nullptr;
  int32_t widthLevel = 0;
  auto widen = [&](const TaeParagraphRecord& r) {
    if (r.Hidden) return;
    if (!width || widthLevel != r.BulletLevel)
      width = &widths.try_emplace(widthLevel = r.BulletLevel, 0.0f).first->second;
    if (r.ValidBullet) *width = std::max(*width, r.BulletWidth);
  };
  for (int32_t p = 0; p < a; ++p) widen(FParagraphRecords[size_t(p)]);
  for (const TaeParagraphRecord& r : made) widen(r);
  for (int32_t p = M - s; p < M; ++p) widen(FParagraphRecords[size_t(p)]);
  if (widths != FMaxBulletWidths) return false;

  // Splice the new items in; the items after them move in the text.
  const int32_t dp = N - M, dt = newText - oldText;
  const int32_t dItems = static_cast<int32_t>(items.size()) - (itemEnd - itemBegin - keep);
  if (keep > 0) bulletBegin = bulletEnd;  // the bullet stays
  if (dp != 0 || dt != 0) {
    for (size_t i = size_t(itemEnd); i < FMeasuredItems.size(); ++i) {
      TaeFormatterItemData& d = *FMeasuredItems[i]->Data();
      d.ParagraphIndex += dp;
      d.OffsetInText += dt;
    }
    for (size_t i = size_t(bulletEnd); i < FMeasuredBulletItems.size(); ++i) {
      TaeFormatterItemData& d = *FMeasuredBulletItems[i]->Data();
      d.ParagraphIndex += dp;
      d.OffsetInText += dt;
    }
  }
  const int32_t madeItems = static_cast<int32_t>(items.size());
  FMeasuredItems.erase(FMeasuredItems.begin() + itemBegin + keep, FMeasuredItems.begin() + itemEnd);
  FMeasuredItems.insert(FMeasuredItems.begin() + itemBegin + keep, std::make_move_iterator(items.begin()),
                        std::make_move_iterator(items.end()));
  FMeasuredBulletItems.erase(FMeasuredBulletItems.begin() + bulletBegin, FMeasuredBulletItems.begin() + bulletEnd);
  FMeasuredBulletItems.insert(FMeasuredBulletItems.begin() + bulletBegin, std::make_move_iterator(bullets.begin()),
                              std::make_move_iterator(bullets.end()));
  FParagraphRecords.erase(FParagraphRecords.begin() + a, FParagraphRecords.begin() + (M - s));
  FParagraphRecords.insert(FParagraphRecords.begin() + a, std::make_move_iterator(made.begin()),
                           std::make_move_iterator(made.end()));
  RebuildBulletParagraphIndex();
  if (FMeasuredItems.empty()) return false;
  const int32_t i0 = itemBegin + keep, i1 = i0 + madeItems;
  ApplyTagPadding(size_t(i0), size_t(i1));
  FParagraphsReused += a + s;
  FParagraphsKept += a + s;
  FItemsKept += keep;

  // Lay out from the first changed item, which starts a paragraph.
  std::vector<TaeLineStart> old = std::move(FLineStarts);
  at = old.begin() + ptrdiff_t(startIndex);
  tail = old.begin() + ptrdiff_t(tailIndex);
  std::vector<TaeFormattedLineInfo> tailLines(FLogicalLines.begin() + tailStart.Line, FLogicalLines.end());
  std::vector<TaeFormatWrapRow> tailRows(std::make_move_iterator(FFormatWrapRows.begin() + tailStart.Row),
                                         std::make_move_iterator(FFormatWrapRows.end()));
  std::vector<std::vector<IaeFormattedItemWinPtr>> tailFormatted(
      std::make_move_iterator(FFormattedLogicalLines.begin() + tailStart.Line),
      std::make_move_iterator(FFormattedLogicalLines.end()));
  TaeLineFlow flow;
  int32_t resumeItem = itemBegin;
  if (resumeLine == start.Line) {
    FLogicalLines.resize(size_t(start.Line));
    FFormatWrapRows.resize(size_t(start.Row));
    FLineStarts.assign(old.begin(), at);
    flow.PendingBottom = start.PendingBottom;
    flow.AnyLine = start.AnyLine;
    flow.LineHeightSet = start.AnyLine;
    flow.FirstRow = start.FirstRow;
    flow.AfterSeparator = start.AfterSeparator;
  } else {
    // Inside the paragraph, after a wrap: its bottom margin is pending.
    const TaeFormattedLineInfo resume = FLogicalLines[size_t(resumeLine)];
    resumeItem = resume.FirstItem;
    FLogicalLines.resize(size_t(resumeLine));
    FFormatWrapRows.resize(size_t(resume.LogicalRow));
    FLineStarts.assign(old.begin(), at + 1);
    const TaeParagraphAttributes* pa = FMeasuredItems[size_t(itemBegin)]->Data()->RenderParagraphAttributes;
    flow.PendingBottom = !pa ? start.PendingBottom
                             : (FFormatMode == TaeFormatMode::fmWYSIWYG ? pa->MarginBottomScaled() : pa->MarginBottom());
    flow.AnyLine = flow.LineHeightSet = flow.ForceWrap = true;
    flow.FirstRow = false;
  }
  FFormattedLogicalLines.resize(size_t(resumeLine));
  // The overflow as the lines before the resumed one left it; the lines
  // after a resync overflow as they did.
  const bool lastWrapOverflowed = FWrapOverflowed, lastOverflowed = FOverflowed;
  const int32_t lastOverflowedAmount = FOverflowedAmount;
  FWrapOverflowed = start.WrapOverflowed;
  FOverflowed = start.Overflowed;
  FOverflowedAmount = start.OverflowedAmount + (start.Overflowed ? resumeItem - itemBegin : 0);
  const TaeLineStart* resync = nullptr;
  const int32_t end = FlowLines(resumeItem, flow, i1, [&](const TaeLineStart& Now) {
    auto o = std::lower_bound(tail, old.end(), Now.Item - dItems, byItem);
    if (o == old.end() || o->Item != Now.Item - dItems || !o->SameFlow(Now)) return false;
    resync = &*o;
    return true;
  });
  const int32_t lineEnd = static_cast<int32_t>(FLogicalLines.size());
  for (int32_t l = resumeLine; l < lineEnd; ++l) {
    TaeFormattedLineInfo& line = FLogicalLines[size_t(l)];
    line.Bounds = GetWrapCellBounds(WrapRowOfCellIndex(line.LogicalCellIndex), line.LogicalColumn);
  }
  // The first line placed again: the one before the resumed one when the
  // balancing moved its end.
  int32_t placeLine = resumeLine;
  if (!FIgnoreAlignment && WordWrap() && FOptimalVisualWrapping) {
    const int32_t lastBefore = rebalance ? FLogicalLines[size_t(resumeLine - 1)].LastItem : 0;
    BalanceCentredLines(rebalance ? resumeLine - 1 : resumeLine, lineEnd);
    if (rebalance && FLogicalLines[size_t(resumeLine - 1)].LastItem != lastBefore) {
      placeLine = resumeLine - 1;
      const TaeFormattedLineInfo& line = FLogicalLines[size_t(placeLine)];
      for (int32_t i = line.FirstItem; i <= line.LastItem; ++i) {
        TaeFormatterItemData& d = *FMeasuredItems[size_t(i)]->Data();
        d.StartsDrawLineStyle = d.EndsDrawLineStyle = false;
      }
      resumeItem = line.FirstItem;
    }
  }
  FFormattedLogicalLines.resize(size_t(lineEnd));
  OrderLinesVisually(placeLine, lineEnd);
  PlaceItemsVertically(placeLine, lineEnd);
  if (!FIgnoreAlignment) AlignLines(placeLine, lineEnd);
  MarkDrawLineRuns(placeLine, lineEnd);

  if (resync) {
    // The rest is the last layout's, moved.
    const TaeLineStart now = FLineStarts.back();
    FLineStarts.pop_back();
    const int32_t dAmount = now.OverflowedAmount - resync->OverflowedAmount;
    FWrapOverflowed = lastWrapOverflowed;
    FOverflowed = lastOverflowed;
    FOverflowedAmount = lastOverflowedAmount + dAmount;
    const float dy = now.Bottom - resync->Bottom;
    const int32_t dl = now.Line - resync->Line, dr = now.Row - resync->Row;
    const size_t firstRow = size_t(resync->Row - tailStart.Row);
    const int32_t nextCell = FFormatWrapRows.empty() ? 0 : FFormatWrapRows.back().Cells.back().CellIndex + 1;
    const int32_t dc = firstRow < tailRows.size() && !tailRows[firstRow].Cells.empty()
                           ? nextCell - tailRows[firstRow].Cells.front().CellIndex
                           : 0;
    for (size_t r = firstRow; r < tailRows.size(); ++r) {
      TaeFormatWrapRow& row = tailRows[r];
      MoveRect(row.Bounds, dy);
      row.Row += dr;
      for (TaeFormatWrapCell& cell : row.Cells) {
        MoveRect(cell.Bounds, dy);
        cell.Row += dr;
        cell.CellIndex += dc;
      }
      FFormatWrapRows.push_back(std::move(row));
    }
    for (size_t l = size_t(resync->Line - tailStart.Line); l < tailLines.size(); ++l) {
      TaeFormattedLineInfo& line = tailLines[l];
      line.FirstItem += dItems;
      line.LastItem += dItems;
      line.ParagraphIndex += dp;
      MoveRect(line.Bounds, dy);
      line.PixelTop += dy;
      line.LogicalRow += dr;
      line.LogicalCellIndex += dc;
      FLogicalLines.push_back(line);
      FFormattedLogicalLines.push_back(std::move(tailFormatted[l]));
    }
    for (auto o = old.begin() + (resync - old.data()); o != old.end(); ++o) {
      TaeLineStart moved = *o;
      moved.Item += dItems;
      moved.Line += dl;
      moved.Row += dr;
      moved.Bottom += dy;
      moved.OverflowedAmount += dAmount;
      FLineStarts.push_back(moved);
    }
    auto move = [&](TaeFormatterItemData& d) {
      d.LineIndex += dl;
      d.LineTop += dy;
      d.Top = (d.VerticalCenter || FFixedLineHeight != 0) ? d.LineTop + d.LinePixelHeight / 2 - d.Height / 2
                                                          : d.LineTop + d.LineTopOffset;
    };
    for (size_t i = size_t(end); i < FMeasuredItems.size(); ++i) {
      TaeFormatterItemData& d = *FMeasuredItems[i]->Data();
      d.ItemOrder = static_cast<int32_t>(i);
      if (dl != 0 || dy != 0) move(d);
    }
    const int32_t para = FMeasuredItems[size_t(end)]->GetParagraphIndex();
    if (dl != 0 || dy != 0)
      for (size_t i = size_t(FMeasureBulletParagraphIndex[size_t(para)]); i < FMeasuredBulletItems.size(); ++i)
        move(*FMeasuredBulletItems[i]->Data());
  }
  LinkItems(resumeItem, end);
  FVisibleLines = false;
  for (const auto& item : FMeasuredItems)
    if (!item->Data()->Invisible && !item->Data()->EmptyParagraph) {
      FVisibleLines = true;
      break;
    }
  FMaxLineWidth = 0;
  // Neighbouring lines are mostly of one list level.
  int32_t lastLevel = -2;
  float bulletWidth = 0;
  // A line's list level is its paragraph's, as its bullet read it: the
  // bullets lie together, the lines' attribute copies do not.
  const int32_t bulletCount = static_cast<int32_t>(FFormattingBulletList.size());
  for (const TaeFormattedLineInfo& l : FLogicalLines) {
    const int32_t level = !l.RenderParagraphAttributes ? -1
                          : l.ParagraphIndex >= 0 && l.ParagraphIndex < bulletCount
                              ? FFormattingBulletList[size_t(l.ParagraphIndex)].ListLevel
                              : l.RenderParagraphAttributes->ListLevel();
    if (level != lastLevel) bulletWidth = GetMaxBulletWidth(lastLevel = level);
    FMaxLineWidth = std::max(FMaxLineWidth, bulletWidth + l.HorizontalPixelsUsed);
  }
  MeasureTextExtent();
  DropOnRequestLists();
  std::erase_if(FParagraphAttributeCopies, [&](const std::unique_ptr<TaeParagraphAttributes>& Copy) {
    return std::find(goes.begin(), goes.end(), Copy.get()) != goes.end() &&
           std::find(stays.begin(), stays.end(), Copy.get()) == stays.end();
  });
  FFormatted = true;
  return true;
}

}  // namespace zv
