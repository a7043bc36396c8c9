// The outline view as the paint tests, the drag tests and the editor probe
// use it: a frame (gutter and outline) at a pinned font, bound to a
// presentation on a real undo manager, painted offscreen into a picture;
// the fixture picture set for the gutter's slide picture; and the drag and
// drop steps of the probe's options.
#pragma once

#include <QApplication>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Canvas.h"
#include "HX.ImageList.h"
#include "HX.ThemeColors.h"
#include "ZVctrl.SlideGutter.VCL.h"
#include "ZVframe.OutlineView.VCL.h"
#include "outline_support.h"

namespace zv::outlinetest {

// "svg_buttons_small" with the gutter's slide picture "image": a small
// framed slide, made in a folder of this run.
inline void EnsureSlidePicture() {
  static std::unique_ptr<ThxImageCollection> collection = [] {
    TServices::Get();
    const std::filesystem::path dir =
        std::filesystem::path(TServices::ExtensionsFolder()).parent_path() / "pictures" / "svg_buttons_small";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "image.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"18\" height=\"14\" viewBox=\"0 0 18 14\">"
           "<rect x=\"1\" y=\"1\" width=\"16\" height=\"12\" fill=\"#ffffff\" stroke=\"#707070\" stroke-width=\"1\"/>"
           "<rect x=\"4\" y=\"4\" width=\"10\" height=\"2\" fill=\"#707070\"/></svg>";
    return LoadImageCollectionFolder(nullptr, dir.string());
  }();
}

class TViewHost {
 public:
  TViewHost(bool Selector, int Width, int Height) {
    TServices::Get();
    EnsureSlidePicture();
    Frame = std::make_unique<TFrame_OutlineView>(nullptr);
    TFont font;
    font.Name = u"Liberation Sans";
    font.Height = -13;
    Frame->SetFont(font);
    Frame->SlideGutter->SetFont(font);
    Frame->OutlineEdit->SetFont(font);
    Frame->SetBounds(0, 0, Width, Height);
    Frame->SetSelectorMode(Selector);
    Frame->HandleNeeded();
    Gutter().HandleNeeded();
    Edit().HandleNeeded();
    Frame->ThemeChanged();
    Edit().Perform(WM_SIZE, 0, MakeLParamPoint(Edit().ClientWidth(), Edit().ClientHeight()));
    Manager.AddUndoObject(&Edit());
  }
  ~TViewHost() {
    if (Frame->OutlineEdit) Manager.RemoveUndoObject(&Edit());
    if (Bound) Manager.RemoveUndoObject(Bound);
    // As the editor does when it closes (ClearAndKill): the stack's actions
    // hold slides and texts that hold the stack, a cycle only clearing it
    // breaks.
    Manager.UndoStack()->Clear();
    Frame.reset();
  }
  TViewHost(const TViewHost&) = delete;
  TViewHost& operator=(const TViewHost&) = delete;

  ThxOutlineEdit& Edit() const { return *Frame->OutlineEdit; }
  ThxSlideGutter& Gutter() const { return *Frame->SlideGutter; }

  void Bind(ThxPresentation* Source) {
    if (Edit().SelectorMode()) {
      Bound = Edit().LoadFromPresentation(Source, true);
    } else {
      Bound = Source;
      Edit().SetPresentation(Source);
    }
    Manager.AddUndoObject(Bound);
    Gutter().RefreshData();
  }

  // The window shown and active, the outline holding the focus.
  void Focus() {
    Frame->Show();
    Frame->Widget()->activateWindow();
    QApplication::setActiveWindow(Frame->Widget());
    Edit().SetFocus();
    test::DrainEvents();
  }

  // Gutter and outline side by side, as the window shows them; Printed
  // paints the outline's text as printed.
  QImage Paint(bool Printed = false) {
    QImage image(Frame->Width(), Frame->Height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      ThxCanvas canvas(image);
      canvas.IntersectClipRect(TRect(0, 0, Gutter().Width(), Frame->Height()));
      Gutter().PaintToCanvas(canvas);
    }
    {
      ThxCanvas canvas(image);
      canvas.SetWindowOrg(-Gutter().Width(), 0);
      canvas.IntersectClipRect(TRect(0, 0, Edit().Width(), Edit().Height()));
      if (Printed)
        Edit().PaintPrintedToCanvas(canvas);
      else
        Edit().Paint(canvas);
    }
    return image;
  }

  // A drag over the outline at a client point; the host accepts as said.
  void DragOver(ThxComponent* Source, int X, int Y, bool AcceptNew, bool AcceptOver) {
    Edit().OnDragOverEx = [=](ThxOutlineEdit*, ThxComponent*, int, int, int, TDragState, bool& New, bool& Over) {
      New = AcceptNew;
      Over = AcceptOver;
    };
    bool accept = false;
    Edit().DragOver(Source, X, Y, TDragState::dsDragMove, accept);
  }

  std::unique_ptr<TFrame_OutlineView> Frame;
  ThxUndoManager Manager;
  ThxPresentation* Bound = nullptr;
};

// The slides as "index:first-line" with the active one and the selection.
inline std::string SlidesLine(ThxOutlineEdit& Edit) {
  std::ostringstream out;
  out << "slides: " << Edit.SlideCount() << " active: " << Edit.ActiveSlideIndex() << " selected:";
  for (int i = 0; i < Edit.SlideCount(); ++i)
    if (Edit.Selected(i)) out << " " << i;
  out << "\n";
  for (int i = 0; i < Edit.SlideCount(); ++i) {
    const int p = Edit.GetSlideParaIndex(i);
    out << "  " << i << ": " << (p >= 0 ? ParagraphText(Edit.TextData().Paragraph(p)) : std::string()) << "\n";
  }
  return out.str();
}

}  // namespace zv::outlinetest
