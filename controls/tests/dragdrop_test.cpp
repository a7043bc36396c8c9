/*
 * Checks the data object that carries a drag's contents, the drop target that turns Qt's drag
 * events into four callbacks, and the drawing of drop marks. A data object made from nullptr is
 * filled for a drag, while one made from existing mime data only reads it. Most tests run in one
 * process and send the Qt events straight to a widget, in the order enter, move, drop. The last
 * one makes a real drag between two windows on its own X server.
 */
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QSysInfo>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Controls.h"
#include "HX.DragDrop.DataObject.h"
#include "HX.DragDrop.Target.h"
#include "HX.ThemeColors.h"
#include "test_app.h"
#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
};

TEST_F(DragDropTest, SourceIdTellsOwnDragsFromOthers) {
  auto drag = ThxDataObject::Create(nullptr);
  drag->SetAsString(DataTypeUnicodeText, u"verse");
  drag->SetAsString(DataTypeText, u"verse");
  drag->SetAsString(DataTypeSourceID, u"4711");
  drag->SetAsString(DataTypeRTF, u"{\\rtf1 verse}");
  EXPECT_TRUE(drag->IsValidType({DataTypeUnicodeText, DataTypeText, DataTypeSourceID, DataTypeRTF}));
  // Wraps the mime data of the first object, as a drop would, so what follows reads what was
  // really written there.
  auto drop = ThxDataObject::Create(drag->GetDataObject());
  EXPECT_TRUE(drop->IsMyData(4711));
  EXPECT_FALSE(drop->IsMyData(4712));
  // An editor's id above the signed range, as the text editors write it.
  auto high = ThxDataObject::Create(nullptr);
  // This is 2^64 - 1, whose 64 bits read as a signed number are -1. A parser for signed numbers
  // alone would refuse it.
  high->SetAsString(DataTypeSourceID, u"18446744073709551615");
  EXPECT_TRUE(ThxDataObject::Create(high->GetDataObject())->IsMyData(-1));
  EXPECT_EQ(drop->GetAsString(DataTypeRTF), u"{\\rtf1 verse}");

  QMimeData foreign;
  foreign.setText("from elsewhere");
  auto other = ThxDataObject::Create(&foreign);
  EXPECT_EQ(other->GetAsString(DataTypeSourceID), u"");
  // A missing source id must not read as 0, or foreign data would pass for that of a source whose
  // id is 0.
  EXPECT_FALSE(other->IsMyData(0));
  EXPECT_FALSE(other->IsMyData(4711));
  other->SetAsString(DataTypeSourceID, u"4711");  // the data of a drop is not written
  EXPECT_FALSE(other->IsMyData(4711));
  EXPECT_EQ(other->GetAsString(DataTypeUnicodeText), u"from elsewhere");
}

TEST_F(DragDropTest, OnlyFileUrisOfThisMachineBecomePaths) {
  QMimeData data;
  const QByteArray host = QSysInfo::machineHostName().toUtf8();
  // Three entries name this machine: an empty host, localhost and its own host name. The comment,
  // the http address, the other host and the plain text are left out without spoiling the rest,
  // and %20 is decoded to a space.
  data.setData("text/uri-list", "# a comment\r\nhttp://example.org/song.txt\r\nfile://otherhost/share/a.txt\r\n"
                                "file:///home/user/My%20Songs/b.txt\r\nfile://localhost/tmp/c.txt\r\nfile://" +
                                    host + "/tmp/d.txt\r\nnot a uri\r\n");
  auto drop = ThxDataObject::Create(&data);
  auto paths = drop->GetAsStringList(DataTypeShellIDList);
  ASSERT_TRUE(paths);
  EXPECT_EQ(*paths, (std::vector<std::u16string>{u"/home/user/My Songs/b.txt", u"/tmp/c.txt", u"/tmp/d.txt"}));
  EXPECT_EQ(drop->GetAsStringList(DataTypeRTF), nullptr);
  // The paths come out through the list call alone; asked for as one string, the type gives an
  // empty text.
  EXPECT_EQ(drop->GetAsString(DataTypeShellIDList), u"");

  auto drag = ThxDataObject::Create(nullptr);
  drag->SetAsStringList(DataTypeShellIDList, {u"/tmp/x y.txt"});
  // Written the other way, the space is encoded again and the line ends in CR LF, as the uri-list
  // format wants.
  EXPECT_EQ(drag->GetDataObject()->data("text/uri-list"), QByteArray("file:///tmp/x%20y.txt\r\n"));
  drag->SetAsStringList(DataTypeRTF, {u"one", u"two"});
  EXPECT_EQ(*drag->GetAsStringList(DataTypeRTF), (std::vector<std::u16string>{u"one", u"two"}));
}

TEST_F(DragDropTest, StreamsCarryTheBytes) {
  auto drag = ThxDataObject::Create(nullptr);
  TMemoryStream in;
  // The length is given because of the zero byte in the middle; code that stopped at it would lose
  // the 'b'.
  in.WriteBuffer("a\0b", 3);
  drag->SetAsStream(DataTypePresentationData, in);
  auto out = drag->GetAsStream(DataTypePresentationData);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Size(), 3);
  EXPECT_EQ(out->Memory()[2], 'b');
  // A type that was not stored gives a null stream, which callers have to test for.
  EXPECT_EQ(drag->GetAsStream(DataTypeRTF), nullptr);
  // A drop object starts no drag.
  QMimeData data;
  EXPECT_EQ(ThxDataObject::Create(&data)->BeginDragDrop(QPointF(), DropEffectCopy, nullptr, &data), DropEffectNone);
}

// Sends Qt's drag events to the widget as a drag from elsewhere would.
struct DragSequence {
  // Not owned. The widget has to outlive the sequence, and the events point to data, which
  // therefore lives here across enter, move and drop.
  QWidget* widget;
  QMimeData data;
  bool Enter(Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QDragEnterEvent e(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
    // sendEvent delivers at once, so the event on the stack can be asked afterwards what the
    // target made of it.
    QCoreApplication::sendEvent(widget, &e);
    return e.isAccepted();
  }
  Qt::DropAction Move() {
    QDragMoveEvent e(QPoint(6, 6), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
    // A refused event is reported as IgnoreAction, whatever action it still carries.
    return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
  }
  Qt::DropAction Drop() {
    // The button is already up in a drop, so Shift alone should show in the key state.
    QDropEvent e(QPointF(7, 7), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(widget, &e);
    return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
  }
};

TEST_F(DragDropTest, DropTargetTurnsQtEventsIntoItsFourEvents) {
  ThxWinControl window(nullptr);
  window.SetBounds(0, 0, 50, 50);
  ThxOleDropTarget target;
  target.SetTargetWindow(&window);
  ASSERT_EQ(target.TargetHandle(), window.Widget());
  std::vector<std::string> log;
  int32_t enterKeys = 0, dropKeys = 0;
  target.OnDragEnter = [&](IhxDataObject& data, int32_t keys, const TPoint&, int32_t& effect, bool& allow) {
    log.push_back("enter " + QString::fromStdU16String(data.GetAsString(DataTypeUnicodeText)).toStdString());
    enterKeys = keys;
    // The effect comes in as the set of actions the source offers; a handler narrows it to the one
    // it wants.
    EXPECT_EQ(effect, DropEffectCopy | DropEffectMove);
    allow = true;
    return S_OK;
  };
  target.OnDragOver = [&](int32_t, const TPoint&, int32_t& effect) {
    log.push_back("over");
    effect = DropEffectCopy;
    return S_OK;
  };
  target.OnDragDrop = [&](IhxDataObject&, int32_t keys, const TPoint&, int32_t& effect) {
    log.push_back("drop");
    dropKeys = keys;
    // Differs from the Copy of the move before, so the action that comes back can only be this
    // handler's.
    effect = DropEffectMove;
    return S_OK;
  };
  DragSequence drag{window.Widget()};
  drag.data.setText("hymn");
  EXPECT_TRUE(drag.Enter(Qt::ControlModifier));
  EXPECT_EQ(drag.Move(), Qt::CopyAction);
  EXPECT_EQ(drag.Drop(), Qt::MoveAction);
  EXPECT_EQ(log, (std::vector<std::string>{"enter hymn", "over", "drop"}));
  EXPECT_EQ(enterKeys, int32_t(MK_LBUTTON | MK_CONTROL));
  EXPECT_EQ(dropKeys, int32_t(MK_SHIFT));
}

TEST_F(DragDropTest, ARefusedEnterRefusesEveryMoveAndNeverDrops) {
  QWidget widget;
  ThxOleDropTarget target;
  target.SetTargetHandle(&widget);
  int overs = 0, drops = 0;
  target.OnDragEnter = [](IhxDataObject&, int32_t, const TPoint&, int32_t&, bool& allow) {
    // The refusal is in this flag and not in the result, which is S_OK all the same.
    allow = false;
    return S_OK;
  };
  // The comma operator counts the call and then returns S_OK.
  target.OnDragOver = [&](int32_t, const TPoint&, int32_t&) { return ++overs, S_OK; };
  target.OnDragDrop = [&](IhxDataObject&, int32_t, const TPoint&, int32_t&) { return ++drops, S_OK; };
  DragSequence drag{&widget};
  drag.Enter();
  EXPECT_EQ(drag.Move(), Qt::IgnoreAction);
  EXPECT_EQ(drag.Move(), Qt::IgnoreAction);
  EXPECT_EQ(drag.Drop(), Qt::IgnoreAction);
  EXPECT_EQ(overs, 0);
  EXPECT_EQ(drops, 0);
}

TEST_F(DragDropTest, ATargetLetsGoOfAWidgetThatDies) {
  ThxOleDropTarget target;
  {
    auto widget = std::make_unique<QWidget>();
    target.SetTargetHandle(widget.get());
    // Attaching turned drops on for the widget; Qt sends no drag events to one that does not
    // accept them.
    EXPECT_TRUE(widget->acceptDrops());
  }
  EXPECT_EQ(target.TargetHandle(), nullptr);
  auto window = std::make_unique<ThxWinControl>(nullptr);
  target.SetTargetWindow(window.get());
  // The window dies while it is still the target, so the target has to forget it by itself.
  window.reset();
  EXPECT_EQ(target.TargetWindow(), nullptr);
  target.SetTargetHandle(nullptr);  // nothing left to detach from
}

TEST_F(DragDropTest, InsertLineAndHighlightInTheThemeColours) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  TRect bounds;
  {
    ThxCanvas canvas(image);
    DrawVertDropLine(canvas, 10, 5, 15, bounds);
  }
  // The bounds are wider than the line, three pixels each side of x = 10 with the right edge
  // exclusive, so that a caller can repaint all that was drawn.
  EXPECT_EQ(bounds, TRect(7, 4, 14, 17));
  EXPECT_EQ(image.pixel(10, 10), 0xFF000000u);  // light theme: black drag line
  EXPECT_EQ(image.pixel(2, 10), 0xFFFFFFFFu);
  image.fill(Qt::white);
  {
    ThxCanvas canvas(image);
    DrawDropHighlight(canvas, TRect(0, 0, 20, 20), bounds);
    // Writes over the bounds of the highlight, so the check below is on the insert line's: y = 10
    // gives 7 to 14.
    DrawDragInsertLine(canvas, 2, 18, 10, bounds);
  }
  EXPECT_EQ(bounds, TRect(2, 7, 18, 14));
  EXPECT_EQ(image.pixel(1, 5), ThemeColors().ActiveColorItem()->Highlight);
  EXPECT_EQ(image.pixel(10, 10), 0xFF000000u);
  EXPECT_EQ(image.pixel(10, 5), 0xFFFFFFFFu);  // hollow inside
}

// Two probe windows on the test's own X server; xdotool drags from one to the other.
TEST(XDragDrop, ADragBetweenTwoWindowsKnowsItsOwnSource) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::XcbProbeEnv env(x.Display());
  const std::string text = test::RunProbeWithXdotool("drag --id 987654321 --timeout 8000", [](const std::string& Line) {
    // An empty answer sends no command; only the line with the coordinates starts the drag.
    if (Line.rfind("ready: ", 0) != 0) return std::string();
    int sx = 0, sy = 0, tx = 0, ty = 0;
    std::istringstream(Line.substr(7)) >> sx >> sy >> tx >> ty;
    auto at = [](int X, int Y) { return " mousemove " + std::to_string(X) + " " + std::to_string(Y) + " sleep 0.2"; };
    // The pointer moves in steps with pauses, so that the source sees motion with the button held
    // before the target is entered, and the target sees a move before the release.
    return at(sx, sy) + " mousedown 1 sleep 0.3" + at(sx + 20, sy) + at(sx + 100, sy) + at(tx - 10, ty) +
           at(tx, ty) + " mouseup 1";
  });
  // One search over three lines also checks that they follow each other in this order.
  EXPECT_NE(text.find("dropped: dragged text\nis_my_data: true\nis_other_data: false\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
