/*
 * Tests dragging text into and out of the rich edit without a real mouse drag. DropOf builds the
 * data a source would offer, ScreenPointOfEditor gives the screen point, and the tests then call
 * the control's enter, over and drop methods in that order. The source id in the data decides
 * between copying foreign text and moving the control's own selection.
 */
#include <gtest/gtest.h>

#include <QMimeData>

#include "HX.DragDrop.DataObject.h"
#include "richedit_support.h"

namespace zv {
namespace {

// Data made as a drag source makes it, read back as a drop reads it.
std::shared_ptr<IhxDataObject> DropOf(const std::u16string& Text, uint64_t SourceID, QMimeData& Mime) {
  std::shared_ptr<IhxDataObject> source = ThxDataObject::Create(nullptr);
  source->SetAsString(DataTypeUnicodeText, Text);
  // An id of 0 leaves the format out, which makes the data look like another program's.
  if (SourceID) source->SetAsString(DataTypeSourceID, TaeInputManager::SourceIDToText(SourceID));
  const QMimeData* made = source->GetDataObject();
  // A QMimeData cannot be copied, so its formats are carried over one by one into the caller's
  // object.
  for (const QString& format : made->formats()) Mime.setData(format, made->data(format));
  return ThxDataObject::Create(&Mime);
}

TPoint ScreenPointOfEditor(ThxRichEdit& Edit, float X, float Y) {
  ThxPointF c = Edit.EditorToClient(ThxPointF{X, Y});
  TPoint o = Edit.ClientOrigin();
  return TPoint(static_cast<int>(c.X) + o.X, static_cast<int>(c.Y) + o.Y);
}

TEST(RichEditDrop, OtherDataIsCopiedInAtTheDropPoint) {
  auto edit = richtest::MakeEdit(300, 100);
  edit->SetText(u"world");
  QMimeData mime;
  auto data = DropOf(u"Hello ", 0, mime);
  // Half a unit from the left edge lies before the first letter, so the text goes in front of
  // "world".
  const TPoint at = ScreenPointOfEditor(*edit, 0.5f, 5);
  ASSERT_TRUE(edit->DropTargetDragEnter(*data, at));
  EXPECT_EQ(edit->DropTargetDragOver(at), DropEffectCopy);
  EXPECT_TRUE(edit->InputManager().DropPointValid());
  ASSERT_TRUE(edit->DropTargetDrop(*data, at));
  EXPECT_EQ(edit->Text(), u"Hello world");
  EXPECT_FALSE(edit->InputManager().DropPointValid());
}

TEST(RichEditDrop, ItsOwnSelectionMoves) {
  auto edit = richtest::MakeEdit(300, 100);
  edit->SetText(u"one two");
  // The start counts from 1 and the second number is a length.
  edit->InputManager().SetSelection(1, 4);  // "one "
  QMimeData mime;
  auto data = DropOf(u"one ", edit->InputManager().SourceID(), mime);
  const float end = 200;
  const TPoint at = ScreenPointOfEditor(*edit, end, 5);
  ASSERT_TRUE(edit->DropTargetDragEnter(*data, at));
  EXPECT_EQ(edit->DropTargetDragOver(at), DropEffectMove);
  ASSERT_TRUE(edit->DropTargetDrop(*data, at));
  // Moved, not copied: the word is there once, after "two".
  const std::u16string text = edit->Text();
  // The first and last find agree only if the word is not there twice.
  EXPECT_EQ(text.rfind(u"one"), text.find(u"one"));
  EXPECT_EQ(text.substr(0, 3), u"two");
}

TEST(RichEditDrop, AReadOnlyControlRefusesEveryDrop) {
  auto edit = richtest::MakeEdit(300, 100);
  edit->SetText(u"fixed");
  edit->SetReadOnly(true);
  QMimeData mime;
  auto data = DropOf(u"more", 0, mime);
  const TPoint at = ScreenPointOfEditor(*edit, 1, 5);
  EXPECT_FALSE(edit->DropTargetDragEnter(*data, at));
  // Over and drop are called although enter refused, so each has to refuse by itself.
  EXPECT_EQ(edit->DropTargetDragOver(at), DropEffectNone);
  EXPECT_FALSE(edit->DropTargetDrop(*data, at));
  EXPECT_EQ(edit->Text(), u"fixed");
}

TEST(RichEditDrop, TheDragSourceOffersTextRtfAndItsId) {
  auto edit = richtest::MakeEdit(300, 100);
  edit->SetText(u"drag me");
  // The checks sit inside the handler and would pass unnoticed if it never ran; this flag rules
  // that out.
  bool started = false;
  edit->OnStartTextDrag = [&](ThxRichEdit*, IhxDataObject& Data) {
    started = true;
    EXPECT_EQ(Data.GetAsString(DataTypeUnicodeText), u"drag");
    EXPECT_TRUE(Data.IsValidType(DataTypeRTF));
    EXPECT_EQ(Data.GetAsString(DataTypeSourceID),
              TaeInputManager::SourceIDToText(edit->InputManager().SourceID()));
  };
  edit->BeginAdvEditTextDrag(u"drag", u"{\\rtf1 drag\\par}", edit->InputManager().SourceID());
  EXPECT_TRUE(started);
}

}  // namespace
}  // namespace zv
