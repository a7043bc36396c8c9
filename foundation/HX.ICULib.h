// ICU is linked directly; the check still runs at start-up so that missing
// ICU data stops the program with one clear message, as a missing SQLite
// library does.
#pragma once

namespace zv {

class ThxICUDependecies {
 public:
  // Raises LibraryLoadException when ICU cannot initialise its data.
  static void CheckForErrors();
};

// True for an ICU error code that means failure (codes above 0).
bool ICUFailure(int code);

}  // namespace zv
