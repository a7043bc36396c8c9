// zvtest-dragfile FILE...: a drag source of the desktop for the program
// tests. It shows a small window in the top left corner of the screen; a
// press of the left mouse button in it drags the files' URLs (a copy, as a
// file manager offers them) until the button is released, then it prints
// what the target did ("dropped: copy" or "dropped: none") and ends.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class TDragSource : public QWidget {
 public:
  explicit TDragSource(QList<QUrl> Urls) : FUrls(std::move(Urls)) {
    setWindowTitle(QStringLiteral("zvtest-dragfile"));
    setGeometry(0, 0, 160, 80);
  }

 protected:
  void mousePressEvent(QMouseEvent* Event) override {
    if (Event->button() != Qt::LeftButton) return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls(FUrls);
    drag->setMimeData(data);
    const Qt::DropAction done = drag->exec(Qt::CopyAction);
    std::printf("dropped: %s\n", done == Qt::CopyAction ? "copy" : "none");
    std::fflush(stdout);
    QApplication::quit();
  }

 private:
  QList<QUrl> FUrls;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QList<QUrl> urls;
  for (int i = 1; i < argc; ++i) urls.push_back(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
  if (urls.isEmpty()) {
    std::fprintf(stderr, "error: no file to drag\n");
    return 1;
  }
  TDragSource source(urls);
  source.show();
  return app.exec();
}
