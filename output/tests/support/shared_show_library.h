// A library of two songs made with the storage probe, and the start-up that
// shows library items (the show start-up, the main window's default themes
// in the show stand-ins, the Qt application of the control tests), for the
// tests of the display controls that paint slides of library songs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "HX.Strings.h"
#include "HX.Thread.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.ShowStandIns.h"
#include "ZV.ShowStartup.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv::test {

class TSharedShowLibrary {
 public:
  TSharedShowLibrary() {
    Library = FFolder.path() + "/library";
    const ProcessResult made = RunProbe("zvprobe-storage", {"createdb", Library, "en-US"});
    if (made.exit_code != 0) throw std::runtime_error("createdb: " + made.err);
    for (const char* title : {"First", "Second"}) {
      const std::string file =
          SourceRoot() + "/render/tests/data/" + (std::string(title) == "First" ? "first" : "second") + "-song.rtf";
      const ProcessResult added = RunProbe("zvprobe-storage", {"addsong", Library, title, "Ann Author", file});
      if (added.exit_code != 0) throw std::runtime_error("addsong: " + added.err);
    }
    std::filesystem::create_directories(FFolder.file("transitions"));
  }
  std::string Transitions() const { return FFolder.file("transitions"); }
  std::string Folder(const std::string& Name) const {
    std::filesystem::create_directories(FFolder.file(Name));
    return FFolder.file(Name);
  }

  std::string Library;

 private:
  TempDir FFolder;
};

// The services of a program that shows library items. The show start-up
// runs once per program, so every suite shares one, made by the first
// suite that asks (over a transitions folder of its own) and kept to the
// end of the program; each suite holds its own songs.
class TShowServices {
 public:
  explicit TShowServices(const std::string& /*Transitions*/) {
    Shared();
    EnsureApp();
  }

  // Songs of the library as presentations of a controller of their own, as
  // the main window holds the items it sends live.
  ThxPresentation* LoadSong(const std::string& Library, const std::u16string& Title) {
    return LoadLibrarySong(Library, Title, FSongs.PresentationList());
  }

 private:
  struct TShared {
    TempDir Transitions;
    ThxShowStartup Startup{{Transitions.path(), std::string(ZV_DEFAULT_PRESET_FILE)}};
    ThxShowStandIns StandIns;
  };
  static TShared& Shared() {
    static TShared* shared = new TShared;
    return *shared;
  }
  ThxShowController FSongs;
};

}  // namespace zv::test
