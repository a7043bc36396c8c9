// The editor's process-wide state: the superfont list that the outline
// reads when it paints and the superfonts dialog edits. One
// ThxEditorStartup per program, made on the main thread before the first
// editor and freed after the last; it makes the list empty, the main window
// loads it from the settings folder, and its end frees it.
// GlobalSuperfontList raises while no start-up object lives, so a caller
// that runs before the start-up or after its end fails loudly rather than
// reading a list that is gone.
// It also registers the designer's edit-view host with the model (the
// caret blinks only while the program is the active application; the
// background is the theme's "PresEditor" colour) and the drag of selected
// slide text (through the controls' data object), and takes both back at
// its end.
#pragma once

#include <memory>

#include "HX.AdvEditSuperfontList.h"

namespace zv {

class ThxEditorStartup {
 public:
  ThxEditorStartup();  // raises when another one lives
  ~ThxEditorStartup();
  ThxEditorStartup(const ThxEditorStartup&) = delete;
  ThxEditorStartup& operator=(const ThxEditorStartup&) = delete;

 private:
  std::unique_ptr<ThxAdvSuperfontList> FSuperfonts;
};

// The list of the living start-up object.
ThxAdvSuperfontList& GlobalSuperfontList();

}  // namespace zv
