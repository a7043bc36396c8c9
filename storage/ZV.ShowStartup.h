// The start-up of a program that shows library items on an output: the
// process-wide services of every layer up to library storage, made in one
// ordered list and freed in reverse, and the step that loads a library
// song as a presentation for the show.
//
// ThxShowStartup walks its list (ShowStartupSteps names them in order):
// foundation's events, message handler and log; the SQLite and ICU checks;
// the pixel codecs, font fallbacks, word breaks and text measurer of the
// text engine; the shape layer's polygon-wrap loader; one 96-dpi monitor
// (there is no window system); the software render device's factories and
// filters; the model start-up, its resource kinds and its slide play-back;
// the process-wide transition list over the transitions folder and the
// default library; the renderer factory of the render layer; and the
// storage's media services and model services. A step that raises undoes
// the steps before it, in reverse, before the error passes on; the
// object's end undoes them all in reverse. One per program, on the main
// thread.
//
// What higher layers answer (the song-section label test of the libraries,
// the main window's default themes, the live output's token stores) is
// registered by them after this object and taken back before it goes.
//
// LoadLibrarySong reads a song of a data profile's library (the first row
// of that exact title) into a presentation of List with the default song
// theme. It only reads: the library's files keep their bytes.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zv {

class ThxModelStartup;
class ThxPresentation;
class ThxPresentationList;

struct ThxShowStartupOptions {
  // The computer's transitions folder (the file manager's); must exist.
  std::string TransitionsFolder;
  // The shapes' preset file; none when empty.
  std::string ShapesPresetFile;
};

// The names of the start-up steps, in the order they run.
const std::vector<std::string>& ShowStartupSteps();

class ThxShowStartup {
 public:
  explicit ThxShowStartup(const ThxShowStartupOptions& Options);
  ~ThxShowStartup();
  ThxShowStartup(const ThxShowStartup&) = delete;
  ThxShowStartup& operator=(const ThxShowStartup&) = delete;

 private:
  void Stop(size_t Count);
  ThxShowStartupOptions FOptions;
  std::unique_ptr<ThxModelStartup> FModel;
  size_t FStarted = 0;
};

// The song titled Title in the library of the data profile folder, as a
// presentation made in List and themed with GetDefaultThemeForType(ptSong).
// Raises (nothing made) when the folder has no song library, no song has
// the title, there is no default song theme, or its words cannot be read.
ThxPresentation* LoadLibrarySong(const std::string& DataFolder, const std::u16string& Title,
                                 ThxPresentationList& List);

}  // namespace zv
