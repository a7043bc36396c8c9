// Probe subcommand of the library trees' file drops on a real X server:
//   tree-drag-live media|presentations FILES [--timeout MS]
// shows the tree (over a fresh collections database) beside a drag source
// standing in for the desktop's file manager: a press on the source starts
// a system drag of FILES (comma-separated names, as local files). Prints
// "row: NAME CX CY" for each library entry and "source: CX CY" (window
// coordinates), "ready: X Y" (the window's screen origin), then
// "over: NAME effect=E" whenever the entry under the drag or its effect
// changes, and "drop: effect=E" when the drag ends. Escape ends the probe.
#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "HX.DataSet.h"
#include "HX.DragDrop.DataObject.h"
#include "HX.Strings.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZVctrl.MediaLibrary.VCL.h"
#include "ZVctrl.PresentationLibrary.VCL.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

void Say(const std::string& Line) {
  std::printf("%s\n", Line.c_str());
  std::fflush(stdout);
}

// Reports each change of the entry under the drag and of its effect.
template <class TTree>
class TReportingTree : public TTree {
 public:
  using TTree::TTree;
  int DoOleDragOver(int32_t KeyState, const TPoint& Pt, int32_t& Effect) override {
    const int result = TTree::DoOleDragOver(KeyState, Pt, Effect);
    const ThxLibraryItem* item = this->SelectedLibraryItem();
    const std::string line =
        "over: " + (item ? Utf16ToUtf8(item->Name) : std::string("-")) + " effect=" + std::to_string(Effect);
    if (line != FLast) Say(line);
    FLast = line;
    return result;
  }

 private:
  std::string FLast;
};

// The desktop's side: a press starts a drag of the files.
class TDragSource : public QObject {
 public:
  TDragSource(QWidget* Widget, QList<QUrl> Urls) : FWidget(Widget), FUrls(std::move(Urls)) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == FWidget && Event->type() == QEvent::MouseButtonPress) {
      QTimer::singleShot(0, [this] {
        auto* drag = new QDrag(FWidget);
        auto* mime = new QMimeData();
        mime->setUrls(FUrls);
        drag->setMimeData(mime);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        Say("drop: effect=" + std::to_string(int(action)));
        drag->deleteLater();
      });
      return true;
    }
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
      QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
      return true;
    }
    return QObject::eventFilter(Watched, Event);
  }

 private:
  QWidget* FWidget;
  QList<QUrl> FUrls;
};

int TreeDragLiveCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "tree-drag-live media|presentations FILES [--timeout MS]");
  const std::string kind = args[0];
  if (kind != "media" && kind != "presentations") throw probe::Error("unknown tree: " + kind);
  int timeout = 10000;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = probe::ToInt<int>(args[++i], "timeout");
    else
      throw probe::Error("unknown argument: " + args[i]);
  }
  QList<QUrl> urls;
  std::istringstream names(args[1]);
  for (std::string name; std::getline(names, name, ',');)
    if (!name.empty()) urls.push_back(QUrl::fromLocalFile(QString::fromStdString("/tmp/" + name)));
  probe::ScratchFolder scratch("zvprobe-tree-drag");
  const std::string data = scratch.Make("data") + "/";
  if (!TzvDatabase::CreateDB(ldbCollections, data + DatabaseFileName(ldbCollections), u""))
    throw probe::Error("cannot make the collections database");
  probe::TProgram program;
  ThxWinControl host(nullptr);
  host.SetBounds(0, 0, 420, 400);
  std::unique_ptr<ThxLibrarySelector> tree;
  if (kind == "media")
    tree = std::make_unique<TReportingTree<ThxMediaLibrary>>(&host);
  else
    tree = std::make_unique<TReportingTree<ThxPresentationLibrary>>(&host);
  tree->SetParent(&host);
  tree->SetBounds(0, 0, 220, 400);
  tree->HandleNeeded();
  tree->SetDataPath(data);
  probe::DrainSelector(*tree);
  ThxPanel source(&host);
  source.SetParent(&host);
  source.SetBounds(240, 20, 160, 120);
  source.SetCaption(u"Files");
  source.HandleNeeded();
  TDragSource filter(source.Widget(), urls);
  source.Widget()->installEventFilter(&filter);
  qApp->installEventFilter(&filter);
  host.Show();
  QTimer::singleShot(timeout, [] {
    Say("timeout");
    QCoreApplication::exit(0);
  });
  QTimer::singleShot(300, [&] {
    host.Widget()->activateWindow();
    for (int i = 1; i <= tree->Count(); ++i) {
      ThxDataSet row;
      if (!tree->DataSource()->PrepareRowData(i, {u"name"}, row) || !row.FindField(u"name")) continue;
      const TRect r = tree->GetItemRect(i);
      const QPoint p = tree->Widget()->mapTo(host.Widget(), QPoint(r.Left + 40, (r.Top + r.Bottom) / 2));
      Say("row: " + Utf16ToUtf8(row.FieldByName(u"name")->AsString()) + " " + std::to_string(p.x()) + " " +
          std::to_string(p.y()));
    }
    Say("source: 320 80");
    const QPoint origin = host.Widget()->mapToGlobal(QPoint(0, 0));
    Say("ready: " + std::to_string(origin.x()) + " " + std::to_string(origin.y()));
  });
  QApplication::exec();
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("tree-drag-live", "media|presentations FILES [--timeout MS]  file drags over a library tree",
                 TreeDragLiveCommand);

}  // namespace zv
