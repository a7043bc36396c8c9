// The NDI output's sound on this system: what the computer plays, read
// from the default sink's monitor source through PulseAudio (PipeWire
// serves the same protocol), as planar 32-bit float at the asked rate.
//
// The read blocks until the samples were played, so the sound keeps the
// sound card's pace; the server hands them over in fragments of about one
// audio frame, so the sound stays as close to the picture as that. No server, or none that answers: Start is false and
// the output goes without sound. One reader thread per source.
#pragma once

#include <memory>
#include <string>

#include "HX.NewTekNDISend.h"

namespace zv {

std::unique_ptr<IhxNDISoundSource> CreatePulseSoundSource();
// The same reader on a named source of the server (a capture device's).
std::unique_ptr<IhxNDISoundSource> CreateNamedPulseSoundSource(const std::string& Source);

}  // namespace zv
