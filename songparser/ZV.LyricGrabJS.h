// The page script the parser library hands out: run by the embedded
// browser inside a song-service lyrics page, it returns a JSON text with
// "LyricGrabSuccess", the lyrics download address built from the page's
// download element and request token, the referring page, the user agent
// and the raw title, song number, author and copyright texts (or
// "LyricGrabError"). Our own script (script/lyricgrab.js), built into
// the library as text; read-only, so any thread may read it.
#pragma once

namespace zv {

class ThxLyricGrabJS {
 public:
  // Zero-terminated UTF-16, owned by the library.
  static const char16_t* Script();
};

}  // namespace zv
