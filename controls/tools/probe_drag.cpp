// Probe command drag: two windows on X, a source that starts a drag with
// its source id when pressed and a drop target that prints what arrived
// and whether the drag is its own (IsMyData with the id, and with another).
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "HX.DragDrop.DataObject.h"
#include "HX.DragDrop.Target.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

// Runs one drag between two windows of the same process and reports both ends of it. A mouse press
// on the source packs a text and the source id into a data object and starts the drag; the drop
// handler in Drag reads them back, prints what it found and ends the event loop. The exit code
// tells whether a drop arrived.
class DragSource : public QWidget {
 public:
  explicit DragSource(int64_t Id) : FId(Id) {}

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto data = ThxDataObject::Create(nullptr);
    data->SetAsString(DataTypeUnicodeText, u"dragged text");
    // The id travels as decimal text, 1234 as "1234".
    data->SetAsString(DataTypeSourceID, QString::number(FId).toStdU16String());
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(0x802060C0);
    const int32_t effect = data->BeginDragDrop(QPointF(8, 8), DropEffectCopy | DropEffectMove, &picture, this);
    std::printf("drag_effect: %d\n", effect);
    std::fflush(stdout);
  }

 private:
  int64_t FId;
};

int Drag(const Args& args) {
  int64_t id = 1234;
  int timeout = 8000;
  for (size_t i = 0; i < args.size(); ++i) {
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw probe::Error(args[i] + " needs a value");
      return args[++i];
    };
    if (args[i] == "--id")
      id = probe::ToInt(value(), "source id");
    else if (args[i] == "--timeout")
      timeout = probe::ToInt<int>(value(), "milliseconds");
    else
      throw probe::Error("usage: drag [--id N] [--timeout MS]");
  }
  probe::TProbeApp app("xcb");
  DragSource source(id);
  QWidget target;
  source.setGeometry(20, 20, 200, 200);
  target.setGeometry(320, 20, 200, 200);
  // Declared after target, so it is destroyed first, while the widget it was given still exists.
  ThxOleDropTarget drop;
  drop.SetTargetHandle(&target);
  // Only the drop handler clears this, so a timeout ends with "no drop" and exit code 1.
  int result = 1;
  drop.OnDragDrop = [&](IhxDataObject& data, int32_t, const TPoint&, int32_t& effect) {
    std::printf("dropped: %s\n", QString::fromStdU16String(data.GetAsString(DataTypeUnicodeText)).toUtf8().constData());
    std::printf("is_my_data: %s\n", data.IsMyData(id) ? "true" : "false");
    // The counter-check: with id 1234 this asks about 1235, which the drag did not carry.
    std::printf("is_other_data: %s\n", data.IsMyData(id + 1) ? "true" : "false");
    std::fflush(stdout);
    effect = DropEffectCopy;
    result = 0;
    // Posted rather than called directly, so that the handler first returns its effect and S_OK to
    // the drag.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    return S_OK;
  };
  source.show();
  target.show();
  QTimer::singleShot(300, [&] {
    // (100, 100) is the middle of each 200 by 200 window. Mapping waits for the timer, when the
    // loop is running and the windows have had time to be placed.
    const QPoint s = source.mapToGlobal(QPoint(100, 100)), t = target.mapToGlobal(QPoint(100, 100));
    std::printf("ready: %d %d %d %d\n", s.x(), s.y(), t.x(), t.y());
    std::fflush(stdout);
  });
  QTimer::singleShot(timeout, [] { QCoreApplication::quit(); });
  QApplication::exec();
  if (result != 0) std::printf("no drop\n");
  return result;
}
ZV_PROBE_COMMAND("drag", "drag [--id N] [--timeout MS]  a drag between two windows on X with the source id", Drag);

}  // namespace
