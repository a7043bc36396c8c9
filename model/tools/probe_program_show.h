// The program's start for the model probe's commands: the program's
// services and registrations (zvprobe_program.h's TProgram) on a home of
// the probe's own, drawing with the software device unless
// ZV_RENDER_DEVICE names another (a probe's pictures are the same on every
// machine), and an output without a window for a show controller, made as
// the program makes its buffered outputs: through the registered renderer
// factory, on the registered render context.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "HX.Geometry.h"
#include "probe_lines.h"
#include "zvprobe_program.h"

namespace zv {
class IhxContext;
class IhxRendererView;
class IhxTexture;
class ThxLiveShowController;
class ThxShowController;
}  // namespace zv

namespace zv::probe {

// Made first, before anything of the model: the program's start; with
// MainWindow also the main window, made but not shown (it registers what
// the start-up list leaves to it, the presentation clipboard among them).
class TModelProgram {
 public:
  explicit TModelProgram(bool MainWindow = false);
  TProgram& Program() { return *FProgram; }

 private:
  std::unique_ptr<TProgram> FProgram;
};

// Gives Controller a renderer without a window, of Output's size and owned
// by the controller (Simple: a live output's plain frame, else the
// editor's zoomed view), and lays its context out for a view of ViewWidth
// x ViewHeight pixels at 96 dpi (none asked for when either is 0), without
// a margin around the page (view pixels are slide pixels, where the editor
// keeps one); raises Error when the registered factory makes none or its
// context did not start.
IhxRendererView& MakeWindowlessRenderer(ThxShowController& Controller, const TRect& Output, bool Simple,
                                        int ViewWidth, int ViewHeight);

// The editor's zoom of a renderer, as its zoom control sets it (the range
// widened to take it): the controllers hear of it.
void SetEditorZoom(IhxRendererView& Renderer, float Zoom);

// RunScriptFile's lines, in the program's start.
template <class Runner>
int RunProgramScriptFile(const std::string& FileName, bool MainWindow = false) {
  std::ifstream in(FileName);
  if (!in) throw Error("cannot read " + FileName);
  TModelProgram program(MainWindow);
  RunScriptLines<Runner>(in);
  return 0;
}

// Holds a renderer's render lock for a frame the probe paints itself, so
// that the renderer's own paint thread keeps off the context meanwhile.
class TRenderLock {
 public:
  explicit TRenderLock(IhxRendererView& Renderer);
  ~TRenderLock();
  TRenderLock(const TRenderLock&) = delete;
  TRenderLock& operator=(const TRenderLock&) = delete;

 private:
  IhxRendererView& FRenderer;
};

// One frame of Controller as its renderer paints one (the paint state
// promoted, live data prepared, the slides drawn, the frame's end: media
// report their progress, slides advance), into a new Width x Height
// target of the renderer's context under its render lock; the target is
// returned.
std::shared_ptr<IhxTexture> PaintFrame(IhxRendererView& Renderer, ThxLiveShowController& Controller, int Width,
                                       int Height);

}  // namespace zv::probe
