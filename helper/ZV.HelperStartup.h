// The helper program's start-up, shared by the program and its probe: the
// foundation's services, the pipe server (before any slow step, so that the
// main program's first tries reach the helper), the optional MP4
// demultiplexer, the windowing application, the controls' start-up, the
// library checks, every registration the program fills, and the main
// window with its message loop; freed in reverse.
#pragma once

#include <functional>

namespace zv {

class TForm_ZevarinthalHelper;

// Running: jobs start from the first refresh. Prepare, when given, sees the
// window before the loop runs (the probe hooks its observers there). The
// result is the process's exit code.
int RunHelperProgram(int argc, char** argv, bool Running,
                     const std::function<void(TForm_ZevarinthalHelper& Form)>& Prepare);

}  // namespace zv
