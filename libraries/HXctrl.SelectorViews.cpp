/*
 * Builds the tree of containers that forms an item view, and measures, places, paints and searches
 * it. CalcSize works from the children up to find the size needed, SetBounds then hands out the
 * space from the top down, and Paint and GetClientRect derive actual rectangles from those bounds.
 * One tree serves every row, so PrepareItem must fit it to a row before row-dependent bounds are
 * used. Parents own their children and the layout owns its views, each object registering itself
 * in its constructor. Layout and selector are found by walking up to the root view, and code that
 * needs them copes with their absence.
 */
#include "HXctrl.SelectorViews.h"

#include <algorithm>
#include <cmath>

#include "HX.DataSet.h"
#include "HX.SysUtils.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.SelectorLayout.h"

namespace zv {

namespace {

// Scales with halves rounded away from zero, alike for both signs: 5 from 96 to 144 is (720 + 48)
// / 96 = 8, and -5 gives -8. A zero divisor returns the value unchanged.
int MulDivScale(int Value, int M, int D) {
  if (D == 0) return Value;
  const int64_t p = int64_t(Value) * M;
  const int64_t half = D / 2;
  return int(p >= 0 ? (p + half) / D : (p - half) / D);
}

// Rectangles that merely touch don't intersect: one spanning 0 to 10 and one spanning 10 to 20
// share no pixel.
bool Intersects(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Centred placement, division toward zero.
void CentreIn(const TRect& Area, int W, int H, int& X, int& Y) {
  // Something larger than the area hangs over on both sides: a width of 10 and a W of 13 give -3 /
  // 2 = -1, so it starts one pixel to the left.
  X = Area.Left + (Area.Width() - W) / 2;
  Y = Area.Top + (Area.Height() - H) / 2;
}

}  // namespace

// ---------------------------------------------------------------------------
// Containers

ThxSelectorContainer::ThxSelectorContainer(ThxSelectorContainer* Parent, const std::u16string& Name)
    : FName(Name), FParent(Parent) {
  FMargins.OnChange = [this](ThxPersistent*) { ReAlignLayout(); };
  FPadding.OnChange = [this](ThxPersistent*) { ReAlignLayout(); };
  // The parent takes ownership of the object while it is still being constructed, so a container
  // with a parent must be created with new and must not be owned by anyone else.
  if (FParent) FParent->AddChild(std::unique_ptr<ThxSelectorContainer>(this));
}

ThxSelectorContainer::~ThxSelectorContainer() {
  FRemoving = true;
  // Children first, each taking itself out of the list.
  DeleteChildren();
  // The object is already being destroyed, so the pointer handed back is released, not deleted a
  // second time. A parent that is itself clearing its children has already dropped this entry and
  // is left alone.
  if (FParent && !FParent->FRemoving) (void)FParent->RemoveChild(this).release();
}

// Deletes from the back. Each child is released and its slot removed before the delete, so the
// list holds no half-destroyed child, and FRemoving keeps the child's destructor from searching
// it.
void ThxSelectorContainer::DeleteChildren() {
  FRemoving = true;
  while (!FChildren.empty()) {
    ThxSelectorContainer* c = FChildren.back().release();
    FChildren.pop_back();
    delete c;
  }
}

void ThxSelectorContainer::AddChild(std::unique_ptr<ThxSelectorContainer> Child) {
  FChildren.push_back(std::move(Child));
  ReAlignLayout();
}

// Hands ownership to the caller; dropping the result deletes the child. Only direct children are
// found, others give null. The pointer is moved out before the erase, which would otherwise
// destroy the child.
std::unique_ptr<ThxSelectorContainer> ThxSelectorContainer::RemoveChild(ThxSelectorContainer* Child) {
  for (auto it = FChildren.begin(); it != FChildren.end(); ++it)
    if (it->get() == Child) {
      auto taken = std::move(*it);
      FChildren.erase(it);
      if (!FRemoving) ReAlignLayout();
      return taken;
    }
  return nullptr;
}

// The root of the tree is the view. A tree whose root is something else yields null here, and with
// it no layout and no selector.
ThxSelectorView* ThxSelectorContainer::View() const {
  const ThxSelectorContainer* c = this;
  while (c->FParent) c = c->FParent;
  return dynamic_cast<ThxSelectorView*>(const_cast<ThxSelectorContainer*>(c));
}

ThxSelectorLayout* ThxSelectorContainer::Layout() const {
  ThxSelectorView* v = View();
  return v ? v->OwnerLayout() : nullptr;
}

ThxBaseSelector* ThxSelectorContainer::Selector() const {
  ThxSelectorLayout* l = Layout();
  return l ? l->Selector() : nullptr;
}

void ThxSelectorContainer::ReAlignLayout() {
  if (ThxSelectorLayout* l = Layout()) l->ReAlign();
}

void ThxSelectorContainer::Invalidate() {
  if (ThxBaseSelector* s = Selector()) s->Invalidate();
}

void ThxSelectorContainer::SetAlign(TAlign Value) {
  // The root has no parent to align in, so the call does nothing there.
  if (Value == FAlign || !FParent) return;
  ThxSelectorLayout* l = Layout();
  // Outside the icon layout a child bound to a column gets its place from the column, so docking
  // to an edge is silently refused; filling or centring remains possible.
  if (!FColumnName.empty() && l && l->LayoutType() != sltIcon && Value != alNone && Value != alClient) return;
  FAlign = Value;
  ReAlignLayout();
}

// Vertical alignment affects how content is drawn and not how much room it needs, so a repaint is
// enough.
void ThxSelectorContainer::SetAlignVert(TVerticalAlignment Value) {
  FAlignVert = Value;
  Invalidate();
}

// Setters for properties that influence measuring or placing: a real change realigns the whole
// layout, an equal value costs nothing.
#define HX_REALIGN_SETTER(Name, Type)                          \
  void ThxSelectorContainer::Set##Name(Type Value) {           \
    if (F##Name == Value) return;                              \
    F##Name = Value;                                           \
    ReAlignLayout();                                           \
  }
HX_REALIGN_SETTER(MinWidth, int)
HX_REALIGN_SETTER(MinHeight, int)
HX_REALIGN_SETTER(Options, ThxSelectorContainerOptions)
HX_REALIGN_SETTER(Visible, bool)
#undef HX_REALIGN_SETTER

TRect ThxSelectorContainer::ClientMargins() const { return FMargins.Borders(); }
TRect ThxSelectorContainer::ClientPadding() const { return FPadding.Borders(); }

bool ThxSelectorContainer::IsShowing() const {
  if (!FVisible) return false;
  // Column visibility matters just for direct children of the view; deeper containers follow their
  // parents. A column name the layout doesn't know counts as showing.
  if (FColumnName.empty() || !FParent || !dynamic_cast<const ThxSelectorView*>(FParent)) return true;
  ThxSelectorLayout* l = Layout();
  ThxSelectorColumn* c = l ? l->FindColumnByName(FColumnName) : nullptr;
  return !c || c->Visible();
}

// Scales the minimum sizes and all four margins and paddings, then the whole subtree. The minimum
// sizes are written past their setters, which would realign for each of them.
void ThxSelectorContainer::ChangeScale(int M, int D) {
  FMinWidth = MulDivScale(FMinWidth, M, D);
  FMinHeight = MulDivScale(FMinHeight, M, D);
  for (int i = 0; i < 4; ++i) {
    FMargins.SetBorder(i, MulDivScale(FMargins.GetBorder(i), M, D));
    FPadding.SetBorder(i, MulDivScale(FPadding.GetBorder(i), M, D));
  }
  for (auto& c : FChildren) c->ChangeScale(M, D);
}

// Passes the notice down the tree, which is how an image button learns that its control has been
// destroyed.
void ThxSelectorContainer::Notification(ThxComponent* AComponent, TOperation Operation) {
  for (auto& c : FChildren) c->Notification(AComponent, Operation);
}

// Tells whether a child is placed by a column and not by its alignment: it must sit directly in a
// view, name a column, and the layout must have columns at all.
bool ThxSelectorContainer::IsColumnChild(const ThxSelectorContainer& Child) const {
  if (!dynamic_cast<const ThxSelectorView*>(this) || Child.FColumnName.empty()) return false;
  ThxSelectorLayout* l = Layout();
  return l && l->ColumnCount() > 0;
}

// Measures the subtree and leaves the result in FCalcWidth and FCalcHeight for SetBounds. Own
// minimum, variable size and margins set a floor, which the children can raise.
void ThxSelectorContainer::CalcSize() {
  // A hidden container measures zero, margins included, which lets SetBounds pass over it without
  // using up room.
  if (!FVisible) {
    FCalcWidth = FCalcHeight = 0;
    return;
  }
  const TRect m = ClientMargins(), p = ClientPadding();
  FCalcWidth = std::max(FMinWidth, VarWidth) + m.Left + m.Right;
  FCalcHeight = std::max(FMinHeight, VarHeight) + m.Top + m.Bottom;
  if (ThxSelectorLayout* l = Layout()) {
    if (FOptions & scoZoomX) FCalcWidth = int(std::trunc(FCalcWidth * double(l->ZoomSingle())));
    if (FOptions & scoZoomY) FCalcHeight = int(std::trunc(FCalcHeight * double(l->ZoomSingle())));
  }
  // Docked children are added up in list order: ws is the width used at the sides, hs the height
  // used above and below. A left child of 30x50 followed by a top child of 100x20 gives ws 30, hw
  // 130, hs 20 and vh 50.
  int hw = 0, hs = 0, ws = 0, vh = 0;
  for (auto& c : FChildren) {
    if (c->FAlign == alTop || c->FAlign == alBottom) {
      c->CalcSize();
      hw = std::max(hw, c->FCalcWidth + ws);
      hs += c->FCalcHeight;
    } else if (c->FAlign == alLeft || c->FAlign == alRight) {
      c->CalcSize();
      ws += c->FCalcWidth;
      vh = std::max(vh, c->FCalcHeight + hs);
    }
  }
  // Children sharing the remaining area count by their largest size, not their sum. Column
  // children keep their height apart in colH because they don't sit below the docked ones.
  int cw = 0, ch = 0, colH = 0;
  for (auto& c : FChildren) {
    if (IsColumnChild(*c)) {
      c->CalcSize();
      cw = std::max(cw, c->FCalcWidth);
      colH = std::max(colH, c->FCalcHeight);
    } else if (c->FAlign == alClient || c->FAlign == alNone) {
      c->CalcSize();
      cw = std::max(cw, c->FCalcWidth);
      ch = std::max(ch, c->FCalcHeight);
    }
  }
  const int pw = p.Left + p.Right, q = p.Top + p.Bottom;
  // Continuing the example with a client child of 80x10 and no padding: the width is the larger of
  // 130 and 30 + 80, so 130, and the height the larger of 20 + 10 and 50, so 50.
  FCalcWidth = std::max({FCalcWidth, pw + std::max(cw, hw), ws + cw + pw});
  FCalcHeight = std::max({hs + ch + q, q + std::max(ch, vh), FCalcHeight, q + colH});
}

// Places the container inside its parent and shares its area among the children; coordinates are
// relative to the container. CalcSize must have run, since the docked children take their
// thickness from it.
void ThxSelectorContainer::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  const TRect p = ClientPadding();
  int l = p.Left, t = p.Top, r = AWidth - p.Right, b = AHeight - p.Bottom;
  ThxSelectorLayout* layout = Layout();
  ThxBaseSelector* selector = Selector();
  const int outlineWidth = selector ? selector->OutlineWidth() : 0;
  const ThxSelectorView* asView = dynamic_cast<const ThxSelectorView*>(this);
  const bool outline = layout && layout->LayoutType() == sltOutline;
  // In an outline the content moves right by one step more than the item's depth: depth 1 with
  // steps of 16 indents by 32.
  if (asView && outline) l += (asView->OutlineDepth + 1) * outlineWidth;
  // Each docked child cuts its strip from the free area l, t, r, b, so list order decides who gets
  // the corners. With l at 5, a left child measured at 50 with margins of 2 sits at 7, is 46 wide
  // and moves l to 55.
  for (auto& c : FChildren) {
    const TRect m = c->ClientMargins();
    const int mh = m.Left + m.Right, mv = m.Top + m.Bottom;
    const int w = c->FCalcWidth - mh, h = c->FCalcHeight - mv;
    switch (c->FAlign) {
      case alTop:
        c->SetBounds(m.Left + l, m.Top + t, r - l - mh, h);
        t += h + mv;
        break;
      case alBottom: {
        const int y = b - h - m.Bottom;
        c->SetBounds(m.Left + l, y, r - l - mh, h);
        b = y - m.Top;
        break;
      }
      case alLeft:
        c->SetBounds(m.Left + l, m.Top + t, w, b - t - mv);
        l += w + mh;
        break;
      case alRight: {
        const int x = r - w - m.Right;
        c->SetBounds(x, m.Top + t, w, b - t - mv);
        r = x - m.Left;
        break;
      }
      default:
        break;
    }
  }
  // A second loop, because filling and centred children need the area left after all docked ones,
  // wherever they stand in the list.
  for (auto& c : FChildren) {
    const TRect m = c->ClientMargins();
    const int mh = m.Left + m.Right, mv = m.Top + m.Bottom;
    const int w = c->FCalcWidth - mh, h = c->FCalcHeight - mv;
    if (IsColumnChild(*c)) {
      ThxSelectorColumn* col = layout->FindColumnByName(c->FColumnName);
      if (!col) {
        // A child naming a column that doesn't exist collapses to nothing.
        c->SetBounds(0, 0, 0, 0);
      } else if (outline && layout->Columns(0) == col) {
        c->SetBounds(m.Left + col->Left() + (asView->OutlineDepth + 1) * outlineWidth, m.Top, col->Width() - mh,
                     AHeight - mv);
      } else if (c->FAlign != alNone) {
        // Column children take the column's position and the full height of the view; padding and
        // docked siblings don't narrow them.
        c->SetBounds(m.Left + col->Left(), m.Top, col->Width() - mh, AHeight - mv);
      } else {
        int x, y;
        CentreIn(TRect(m.Left + col->Left(), m.Top, col->Left() + col->Width() - mh, AHeight - mv), col->Width() - mh,
                 h, x, y);
        c->SetBounds(x, y, col->Width() - mh, h);
      }
      continue;
    }
    if (c->FAlign == alClient) {
      // The free area isn't reduced here, so several filling children lie on top of each other.
      c->SetBounds(m.Left + l, m.Top + t, r - l - mh, b - t - mv);
    } else if (c->FAlign == alNone) {
      int x, y;
      CentreIn(TRect(m.Left + l, m.Top + t, r - mh, b - mv), w, h, x, y);
      c->SetBounds(x, y, w, h);
    }
  }
}

void ThxSelectorContainer::PaintSelf(ThxCanvas& Canvas, int Index, const TRect& Rect, bool Highlighted,
                                     bool Focused, int Pass) {
  if (Pass != 1) return;
  ThxSelectorLayout* l = Layout();
  const TColor back = l ? l->BKDstColor() : TColor(0xFFFFFF);
  if (BorderColor == clNone && FillColor == clNone) return;
  const TPen savedPen = Canvas.Pen;
  const TBrush savedBrush = Canvas.Brush;
  if (BorderColor != clNone) {
    // Opacity is a percentage turned into the 0 to 255 range of the blend, 20 becoming 51. The
    // colour is mixed with the layout's background colour, not with the pixels already on the
    // canvas.
    Canvas.Pen.Color = BlendColors(back, BorderColor, int(Round(BorderOpacity / 100.0 * 255)));
    Canvas.Pen.Width = BorderSize;
    Canvas.Pen.Style = psSolid;
  } else {
    Canvas.Pen.Width = 0;
  }
  if (FillColor != clNone) {
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = BlendColors(back, FillColor, int(Round(FillOpacity / 100.0 * 255)));
  } else {
    Canvas.Brush.Style = bsClear;
  }
  if (BorderColor != clNone)
    Canvas.Rectangle(Rect);
  else
    Canvas.FillRect(Rect);
  Canvas.Pen = savedPen;
  Canvas.Brush = savedBrush;
}

// A container outside the clip region is skipped with its whole subtree, so children reaching
// beyond its rectangle aren't drawn either.
void ThxSelectorContainer::PaintChildren(ThxCanvas& Canvas, int Index, const TRect& Rect, bool Highlighted,
                                         bool Focused, int Pass) {
  if (!Intersects(Rect, Canvas.ClipRect())) return;
  ThxBaseSelector* s = Selector();
  for (auto& c : FChildren) {
    if (!c->IsShowing()) continue;
    // Each child starts from the selector's font, whatever its sibling left on the canvas.
    if (s) Canvas.Font = s->Font();
    c->Paint(Canvas, Index, Rect, Highlighted, Focused, Pass);
  }
}

void ThxSelectorContainer::Paint(ThxCanvas& Canvas, int Index, const TRect& ParentRect, bool Highlighted,
                                 bool Focused, int Pass) {
  if (!IsShowing()) return;
  // The row's rectangle is narrowed step by step on the way down. The container paints itself
  // before its children, so they appear on top of its fill.
  const TRect r = RectIn(ParentRect);
  PaintSelf(Canvas, Index, r, Highlighted, Focused, Pass);
  PaintChildren(Canvas, Index, r, Highlighted, Focused, Pass);
}

// Searches depth first: a child, then everything below it, then the next sibling. With duplicate
// names the first in this order wins, and the container itself is not considered.
ThxSelectorContainer* ThxSelectorContainer::GetItemByName(const std::u16string& AName) const {
  for (auto& c : FChildren) {
    if (SameFieldName(c->FName, AName)) return c.get();
    if (ThxSelectorContainer* found = c->GetItemByName(AName)) return found;
  }
  return nullptr;
}

// Climbs to the root, which starts from the item's rectangle in the selector, and applies each
// level's bounds on the way back. The bounds are those of the last layout, so PrepareItem for the
// same row should come first.
TRect ThxSelectorContainer::GetClientRect(int Index) const {
  TRect parent;
  if (FParent) {
    parent = FParent->GetClientRect(Index);
    return RectIn(parent);
  }
  ThxBaseSelector* s = Selector();
  parent = s ? s->GetItemRect(Index) : TRect();
  return RectIn(parent);
}

// Guards DoEditData: the container must be editable, and a second edit can't start while one is
// running. The flag is cleared on an exception as well, or no later edit could begin.
bool ThxSelectorContainer::EditData(int Index) {
  ThxBaseSelector* s = Selector();
  if (!(FOptions & scoEditable) || !s || s->InEditData()) return false;
  s->SetInEditData(true);
  bool result = false;
  try {
    result = DoEditData(Index);
  } catch (...) {
    s->SetInEditData(false);
    throw;
  }
  s->SetInEditData(false);
  // Refreshes asked for while editing were only recorded; an empty update
  // bracket runs them.
  if (!result) {
    s->BeginUpdate();
    s->EndUpdate();
  }
  return result;
}

// ---------------------------------------------------------------------------
// Views

ThxSelectorView::ThxSelectorView(ThxSelectorLayout* ALayout, const std::u16string& Name)
    : ThxSelectorContainer(nullptr, Name), FLayout(ALayout) {
  // The layout becomes the owner from here on, so a view has to be created with new.
  FLayout->AddView(std::unique_ptr<ThxSelectorView>(this));
}

ThxSelectorView::~ThxSelectorView() {
  FRemoving = true;
  // Children go here and not in the base destructor: there the object is no longer a
  // ThxSelectorView, and View() called from a child would return null.
  DeleteChildren();
  if (FLayout) (void)FLayout->RemoveView(this).release();
}

namespace {

// Gathers field names down the tree. Hidden branches are skipped whole, and cells with static text
// are left out because they read no field. With a canvas, branches outside its clip are skipped
// too; without one the rectangles play no part. A field shown twice is listed twice.
void CollectFields(const ThxSelectorContainer& C, bool VarOnly, const ThxCanvas* Canvas, const TRect& Rect,
                   std::vector<std::u16string>& Out) {
  for (int i = 0; i < C.ChildCount(); ++i) {
    const ThxSelectorContainer* child = C.Children(i);
    if (!child->IsShowing()) continue;
    const TRect r = child->RectIn(Rect);
    if (Canvas && !Intersects(r, const_cast<ThxCanvas*>(Canvas)->ClipRect())) continue;
    if (auto* cell = dynamic_cast<const ThxSelectorCell*>(child)) {
      auto* text = dynamic_cast<const ThxSelectorTextCell*>(child);
      const bool varSize = child->UseVarHeight() || child->UseVarWidth();
      if (!(text && !text->StaticText.empty()) && (!VarOnly || varSize)) Out.push_back(cell->FieldName());
    }
    CollectFields(*child, VarOnly, Canvas, r, Out);
  }
}

}  // namespace

std::vector<std::u16string> ThxSelectorView::Fields() const {
  std::vector<std::u16string> out;
  CollectFields(*this, false, nullptr, TRect(), out);
  return out;
}

std::vector<std::u16string> ThxSelectorView::VarFields() const {
  std::vector<std::u16string> out;
  CollectFields(*this, true, nullptr, TRect(), out);
  return out;
}

std::vector<std::u16string> ThxSelectorView::GetFieldsWithinClipRegion(ThxCanvas& Canvas,
                                                                        const TRect& ItemRect) const {
  std::vector<std::u16string> out;
  CollectFields(*this, false, &Canvas, RectIn(ItemRect), out);
  return out;
}

namespace {

// Descendants first, then the child itself. The root is left out because its own CalcVarDims is
// what starts the walk.
void CalcVarDimsTree(ThxSelectorContainer& C, int Index) {
  for (int i = 0; i < C.ChildCount(); ++i) {
    CalcVarDimsTree(*C.Children(i), Index);
    C.Children(i)->CalcVarDims(Index);
  }
}

bool UpdateVarHeightTree(ThxSelectorContainer& C, int Index) {
  bool changed = false;
  for (int i = 0; i < C.ChildCount(); ++i) {
    // The |= evaluates its call every time. A short-circuiting || would stop updating after the
    // first change and leave other cells with the height of an earlier row.
    changed |= UpdateVarHeightTree(*C.Children(i), Index);
    changed |= C.Children(i)->UpdateVarHeight(Index);
  }
  return changed;
}

void VarFlagsTree(const ThxSelectorContainer& C, bool& Height, bool& Width) {
  for (int i = 0; i < C.ChildCount(); ++i) {
    Height |= C.Children(i)->UseVarHeight();
    Width |= C.Children(i)->UseVarWidth();
    VarFlagsTree(*C.Children(i), Height, Width);
  }
}

}  // namespace

void ThxSelectorView::CalcVarDims(int Index) { CalcVarDimsTree(*this, Index); }

void ThxSelectorView::CalcSize() {
  ThxSelectorContainer::CalcSize();
  ThxBaseSelector* s = Selector();
  // Reserves the indent by which SetBounds shifts the content, using the same formula.
  if (FLayout && FLayout->LayoutType() == sltOutline && s) FCalcWidth += (OutlineDepth + 1) * s->OutlineWidth();
}

// Fits the shared tree to one row: heights first, then the depth, then measuring, then placing, as
// each step uses the one before. The width stays as it is and just the height follows the row.
void ThxSelectorView::PrepareItem(int Index) {
  const bool changed = UpdateVarHeightTree(*this, Index);
  // If no height changed, the previous row's layout still fits. An outline is laid out again
  // regardless, since the depth can differ between rows of equal height.
  if (!changed && !(FLayout && FLayout->LayoutType() == sltOutline)) return;
  ThxBaseSelector* s = Selector();
  ThxDataSourceSelector* source = s ? s->DataSource() : nullptr;
  OutlineDepth = FLayout && FLayout->LayoutType() == sltOutline && source ? source->GetItemDepth(Index) : 0;
  CalcSize();
  SetBounds(FLeft, FTop, FWidth, FCalcHeight);
}

// A view counts as variable when anything below it is. Starting from false lets the flags go off
// again once the last such cell is gone.
void ThxSelectorView::UpdateVarFlags() {
  bool h = false, w = false;
  VarFlagsTree(*this, h, w);
  FUseVarHeight = h;
  FUseVarWidth = w;
}

// ---------------------------------------------------------------------------
// Cells

ThxSelectorCell::ThxSelectorCell(ThxSelectorContainer* Parent, const std::u16string& Name)
    : ThxSelectorContainer(Parent, Name), FFieldName(Name) {
  ThxSelectorLayout* l = Parent ? Parent->Layout() : nullptr;
  // A cell placed directly in a view outside the icon layout becomes a column cell: it fills the
  // column bearing its name, and SetAlign from then on accepts only alNone or alClient.
  if (l && l->LayoutType() != sltIcon && dynamic_cast<ThxSelectorView*>(Parent)) {
    FAlign = alClient;
    FColumnName = Name;
  }
}

}  // namespace zv
