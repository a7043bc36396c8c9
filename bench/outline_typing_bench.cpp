// One character typed into the outline editor of a 300-slide song: the
// synchronisation that follows it (the paragraphs normalised into slide
// runs, the changed slide's text written into its element, inside the
// typing's undo sequence; goal: under 5 ms), and the whole keystroke with
// the text engine's insert and layout (goal: one frame, 16 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "HX.AdvEditInputManager.h"
#include "HX.UndoStack.h"
#include "ZV.EditorStartup.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.ShowStartup.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "bench_qt.h"

namespace {

void TypeInto300SlideSong(benchmark::State& state, bool OnlySynchronisation, bool OneWord = false) {
  zv::bench::EnsureQtApp();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zv-outline-typing-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    zv::ThxShowStartup startup({folder.string(), std::string()});
    zv::ThxEditorStartup editor;
    zv::ThxShowController owner;
    zv::ThxPresentation* song = owner.PresentationList().CreatePresentation(zv::ptSong);
    for (int i = 0; i < 300; ++i) {
      zv::ThxSlideElement* e = song->CreateSlide()->CreateElement(zv::etText, -1);
      e->SetUID(u"CONTENT_SONG");
      e->ForegroundPainter()->SetResource(new zv::ThxTextResource(zv::CreateUID()));
      zv::ThxTextResource* resource = e->TextResource();
      resource->LockTextData().SetText(u"Line one of the verse\r\nLine two of the verse\r\nLine three\r\nLine four");
      resource->UnLockTextData();
      resource->InvalidateFormatting();
    }
    zv::ThxUndoManager undo;
    zv::ThxOutlineEdit edit(nullptr);
    edit.SetBounds(0, 0, 400, 600);
    edit.HandleNeeded();
    undo.AddUndoObject(&edit);
    undo.AddUndoObject(song);
    edit.SetPresentation(song);
    // The caret in a lyric line of the middle slide.
    const int paragraph = edit.GetSlideParaIndex(150) + 1;
    zv::TaeSavedSelectionPos caret;
    caret.Valid = true;
    caret.Caret = caret.Anchor = zv::TaeSelectionPos{edit.TextData().GetCharIndexForParagraph(paragraph), false};
    edit.InputManager().LoadSelectionPos(caret);
    // Words as a user types them: one letter or space a keystroke (one
    // letter typed over and over grows a word wider than the line, which
    // is the case below).
    const std::u16string words = u"the lord is my shepherd I shall not want ";
    size_t next = 0;
    for (auto _ : state) {
      if (OnlySynchronisation) state.PauseTiming();
      edit.CommitText(OneWord ? std::u16string(u"a") : std::u16string(1, words[next++ % words.size()]));
      if (OnlySynchronisation) state.ResumeTiming();
      if (edit.NeedChanged()) edit.Changed();
    }
    undo.RemoveUndoObject(song);
    undo.RemoveUndoObject(&edit);
    edit.SetPresentation(nullptr);
  }
  std::filesystem::remove_all(folder);
}
void BM_OutlineTypedCharacterSynchronisation(benchmark::State& state) { TypeInto300SlideSong(state, true); }
BENCHMARK(BM_OutlineTypedCharacterSynchronisation)->Unit(benchmark::kMillisecond);

void BM_OutlineTypedCharacterKeystroke(benchmark::State& state) { TypeInto300SlideSong(state, false); }
BENCHMARK(BM_OutlineTypedCharacterKeystroke)->Unit(benchmark::kMillisecond);

// The same letter typed over and over into one word, which soon is wider
// than the line and overflows the lines after it: the layout keeps the
// other paragraphs all the same (goal: near the keystroke above).
void BM_OutlineTypedCharacterIntoOneLongWord(benchmark::State& state) { TypeInto300SlideSong(state, false, true); }
BENCHMARK(BM_OutlineTypedCharacterIntoOneLongWord)->Unit(benchmark::kMillisecond);

}  // namespace
