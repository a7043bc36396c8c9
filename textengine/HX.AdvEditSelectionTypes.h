// Caret positions and selections: in the laid-out text (a formatted item
// and a character count inside it) and in the text data (a character
// position with a side). Plain values used on the thread that owns the
// layout whose items they name.
#pragma once

#include <cstdint>

#include "HX.AdvEditFormattedItem.h"

namespace zv {

struct TaeSelectionPoint {
  // An item of the current layout, not kept alive by the point; null for no point.
  IaeFormattedItem* Item = nullptr;
  int32_t AfterCharPos = 0;

  bool operator==(const TaeSelectionPoint& Other) const;
  bool operator!=(const TaeSelectionPoint& Other) const { return !(*this == Other); }
  bool Equivalent(const TaeSelectionPoint& Other) const { return Equivalent(Other.Item, Other.AfterCharPos); }
  // Same text place, also across the boundary of two neighbouring visible items.
  bool Equivalent(const IaeFormattedItem* Item2, int32_t AfterCharPos2) const;
  // The point must have an item.
  int32_t TextOffset() const;
};

struct TaeSelectionInfo {
  TaeSelectionPoint SelectAnchor;
  TaeSelectionPoint CaretPos;

  void Deselect() { SelectAnchor = CaretPos; }
  bool Selecting() const { return !SelectAnchor.Equivalent(CaretPos); }
  bool operator==(const TaeSelectionInfo& Other) const {
    return SelectAnchor == Other.SelectAnchor && CaretPos == Other.CaretPos;
  }
  bool operator!=(const TaeSelectionInfo& Other) const { return !(*this == Other); }
};
using PaeSelectionInfo = TaeSelectionInfo*;

// Both need two points with items.
TaeSelectionPoint& GetSelectionFirstPoint(TaeSelectionInfo& Info);
TaeSelectionPoint& GetSelectionLastPoint(TaeSelectionInfo& Info);

bool IsSelectionAtParagraphStart(const TaeSelectionPoint& Point);
bool IsSelectionAtLineBreak(const TaeSelectionPoint& Point);

struct TaeSelectionPos {
  int32_t TextPos = -1;  // negative for none
  bool AfterChar = false;

  int32_t TextDataCharIndex() const { return TextPos < 0 ? 0 : (AfterChar ? TextPos + 1 : TextPos); }
  bool operator==(const TaeSelectionPos&) const = default;
};

struct TaeSavedSelectionPos {
  TaeSelectionPos Caret;
  TaeSelectionPos Anchor;
  bool Valid = false;
  bool Selecting = false;
};

}  // namespace zv
