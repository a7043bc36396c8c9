// zvprobe-controls caretline HEIGHT POS OUT.png [--width W]: a caret line
// of W (default 100) x HEIGHT pixels with its notch at POS, painted onto a
// transparent picture; prints the notch's width.
#include <QImage>

#include <cstdio>
#include <string>

#include "HXctrl.CaretLine.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

int CaretLine(const Args& args) {
  const char* usage = "caretline HEIGHT POS OUT.png [--width W]";
  Args plain;
  int width = 100;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--width") {
      if (i + 1 >= args.size()) throw probe::Error("--width needs a value");
      width = probe::ToInt<int>(args[++i], "width");
    } else {
      plain.push_back(args[i]);
    }
  }
  probe::NeedArgs(plain, 3, usage);
  const int height = probe::ToInt<int>(plain[0], "height");
  const int position = probe::ToInt<int>(plain[1], "position");
  if (width <= 0 || height <= 0) throw probe::Error("width and height must be positive");
  probe::TProbeApp app;
  ThxCaretLine line(nullptr);
  line.SetBounds(0, 0, width, height);
  line.SetPosition(position);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    ThxCanvas canvas(image);
    line.Paint(canvas);
  }
  std::printf("caret_width: %d\n", line.CaretWidth());
  if (!image.save(QString::fromStdString(plain[2]), "PNG")) throw probe::Error("cannot write " + plain[2]);
  return 0;
}
ZV_PROBE_COMMAND("caretline", "caretline HEIGHT POS OUT.png [--width W]  a caret line painted, its notch width",
                 CaretLine);

}  // namespace
