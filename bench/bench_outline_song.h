// A long song for the outline benches: the show and editor start-ups over
// a transitions folder of the bench's own (removed with the object), and a
// song of Count slides whose CONTENT_SONG text is made by Text(i).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ZV.EditorStartup.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.ShowStartup.h"
#include "ZV.SlideElementText.h"
#include "bench_qt.h"
#include "bench_text_element.h"

namespace zv::bench {

class TOutlineSong {
 public:
  TOutlineSong(const std::string& Name, int Count, const std::function<std::u16string(int)>& Text)
      : FFolder(std::filesystem::temp_directory_path() / (Name + "-" + std::to_string(::getpid()))) {
    EnsureQtApp();
    std::filesystem::create_directories(FFolder);
    FStartup = std::make_unique<ThxShowStartup>(ThxShowStartupOptions{FFolder.string(), std::string()});
    FEditor = std::make_unique<ThxEditorStartup>();
    FOwner = std::make_unique<ThxShowController>();
    Song = FOwner->PresentationList().CreatePresentation(ptSong);
    for (int i = 0; i < Count; ++i) {
      ThxSlideElement* e = Song->CreateSlide()->CreateElement(etText, -1);
      e->SetUID(u"CONTENT_SONG");
      e->ForegroundPainter()->SetResource(new ThxTextResource(CreateUID()));
      SetElementText(e, Text(i));
      Texts.push_back(e);
    }
  }
  ~TOutlineSong() {
    FOwner.reset();
    FEditor.reset();
    FStartup.reset();
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
  }
  TOutlineSong(const TOutlineSong&) = delete;
  TOutlineSong& operator=(const TOutlineSong&) = delete;

  ThxPresentation* Song = nullptr;
  std::vector<ThxSlideElement*> Texts;

 private:
  std::filesystem::path FFolder;
  std::unique_ptr<ThxShowStartup> FStartup;
  std::unique_ptr<ThxEditorStartup> FEditor;
  std::unique_ptr<ThxShowController> FOwner;
};

}  // namespace zv::bench
