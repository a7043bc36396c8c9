// The editor's actions as a user meets them, through the probe's
// "actions" command over a one-song library: text actions and typed sizes,
// a new shape's look and its undo, the media drop answers, the import and
// printing, and live spelling of slide text; and, as tables, the enabling
// rules of cut, copy and paste and the media qualification of a drop.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ZVform.PresentationEditor.VCL.h"
#include "HX.SQLiteDB.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationTestItems.h"
#include "ZV.ShowController.h"
#include "outline_song_library.h"
#include "outline_support.h"
#include "probe_blocks.h"
#include "../../libraries/tests/bible_writer.h"

namespace zv {
namespace {

using editortest::After;

// Sends scripts of editor commands to a probe process and searches the text it prints after each
// one. RunActions builds a song library in a temporary folder, lets the test add rows to it,
// writes the script and runs the probe; After then cuts out the block printed for one command, and
// Has looks for a piece of that block. A command that occurs twice in a script needs its later
// block cut out by hand with find or rfind, because After gives the first. The scripted tests each
// work on a data folder of their own, so they do not depend on one another. The two table tests at
// the end call the enabling and drop rules directly, without a process.
bool Has(const std::string& Block, const std::string& Text) { return Block.find(Text) != std::string::npos; }

// Keeps the folder together with the result, so that a test can go on using the data folder after
// the probe has ended, as the import test does with a second script.
struct TActionsRun {
  test::TempDir Dir;
  test::ProcessResult Result;
};

// The probe's editor over a one-song library (and Prepare's further
// rows), run with Script.
void RunActions(TActionsRun& Run, const std::string& Script,
                const std::function<void(test::TempDir&)>& Prepare = {}) {
  // The song library comes before Prepare, which adds its rows to the same data folder.
  outlinetest::MakeSongLibrary(Run.Dir, {outlinetest::kFourSlideSongRTF});
  // Without this check an empty function would throw when called. A failed ASSERT inside Prepare
  // leaves just the function it stands in; the probe is still run and the test goes on, marked as
  // failed.
  if (Prepare) Prepare(Run.Dir);
  const std::string script = Run.Dir.file("script.txt");
  test::WriteFile(script, Script);
  // The item to open is given as a kind and a row number, here song row 1, the one song of the
  // library. The exit code is not looked at here; the tests assert it themselves and show the
  // probe's error text.
  Run.Result = test::RunProbe("zv_editor_testhost", {"actions", Run.Dir.file("data"), "song", "1", script});
}

// Media rows written into the data folder's media library through the
// library probe's SQL lines (they know the library's collations), with the
// search keys rebuilt.
void AddMediaRows(test::TempDir& Dir, const std::string& Rows) {
  // One statement to a line, each starting with "sql ", which is why the callers end their pieces
  // with a line break.
  test::WriteFile(Dir.file("rows.txt"), Rows);
  // A fatal assertion returns from the function without a value, so this helper has to stay void.
  ASSERT_EQ(test::RunProbe("zvprobe-libraries", {"media-list", Dir.file("data"), Dir.file("rows.txt")}).exit_code, 0);
  // The keys are rebuilt after the insertion because the rows just written need theirs as well.
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"rebuild-keys", Dir.file("data")}).exit_code, 0);
}

// The start of a media row's insertion, up to its values.
constexpr const char* kMediaInsert =
    "sql INSERT INTO media (rowid, media_uid, media_type, title, filename, path, folder, ready, usage_type, "
    "aspect_type, revision";

// The sizes are typed in an order that lets each check lean on the one before: 0.5 is held at 1,
// abc and 1e999 leave that 1 standing, and 5000 is held at 1638, from where the font cannot grow.
TEST(EditorActions, BoldAndTypedSizes) {
  TActionsRun run;
  RunActions(run,
             "focus designer\n"
             "set-rtf CONTENT_SONG {\\rtf1 {\\b half}{\\b0  plain}}\n"
             "select-elements CONTENT_SONG\n"
             "auto-size 0\n"
             "bold\n"
             "size 0.5\n"
             "size abc\n"
             "leave-size\n"
             "size 1e999\n"
             "leave-size\n"
             "size 5000\n"
             "font-inc\n");
  // An assertion that ends the test, since the blocks of a failed run would only add misleading
  // failures.
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string& out = run.Result.out;
  // Half bold: shown unchecked, so Bold makes it all bold.
  EXPECT_TRUE(Has(After(out, "auto-size 0"), "toolbar: Bold=E ")) << out;
  // The space after the letters matters: "Bold=E " does not match "Bold=EC ", so the two checks
  // tell the unchecked button from the checked one.
  EXPECT_TRUE(Has(After(out, "bold"), "toolbar: Bold=EC ")) << out;
  EXPECT_TRUE(Has(After(out, "bold"), "undo: Bold\n")) << out;
  // 0.5 lies below the smallest size and is raised to 1 rather than refused.
  EXPECT_TRUE(Has(After(out, "size 0.5"), "text_size: 1\n")) << out;
  // The box shows the size that was applied, not the text that was typed.
  EXPECT_TRUE(Has(After(out, "size 0.5"), "size_combo: shown enabled '1'\n")) << out;
  EXPECT_TRUE(Has(After(out, "size 0.5"), "undo: Font Size\n")) << out;
  // Enter on "abc" applies nothing; leaving the box warns and restores.
  EXPECT_TRUE(Has(After(out, "size abc"), "text_size: 1\n")) << out;
  // The line break straight after the colon means that no message was shown at this point; without
  // it in the pattern, a block with a message would match too.
  EXPECT_TRUE(Has(After(out, "size abc"), "question: \n")) << out;
  // The first leave-size block, which belongs to "abc".
  const std::string leftAbc = After(out, "leave-size");
  EXPECT_TRUE(Has(leftAbc, "question: This is not a valid number!\n")) << out;
  // The box goes back to 1, the size left by the typed 0.5.
  EXPECT_TRUE(Has(leftAbc, "size_combo: shown enabled '1'\n")) << out;
  // "1e999" is refused like "abc" (the second leave-size block).
  const size_t secondLeave = out.find("> leave-size\n", out.find("> size 1e999\n"));
  // Catches a missing "size 1e999" line too: the inner find then gives npos, and a search that
  // starts there finds nothing. Going on with npos would make substr throw.
  ASSERT_NE(secondLeave, std::string::npos) << out;
  // The block runs up to and including the line break before the next command. If it starts at 100
  // and that break is at 150, the length is 150 + 1 - 100 = 51. Were no command to follow, npos +
  // 1 would be 0 and the subtraction would wrap to a huge length, which substr cuts at the end of
  // the text.
  const std::string leftHuge = out.substr(secondLeave, out.find("\n> ", secondLeave + 1) + 1 - secondLeave);
  EXPECT_TRUE(Has(After(out, "size 1e999"), "text_size: 1\n")) << out;
  EXPECT_TRUE(Has(leftHuge, "question: This is not a valid number!\n")) << out;
  EXPECT_TRUE(Has(leftHuge, "size_combo: shown enabled '1'\n")) << out;
  // The upper end of the range: 5000 is lowered to 1638, and the step is applied without a
  // refusal.
  EXPECT_TRUE(Has(After(out, "size 5000"), "text_size: 1638\n")) << out;
  // The largest size does not grow further.
  EXPECT_TRUE(Has(After(out, "font-inc"), "text_size: 1638\n")) << out;
}

TEST(EditorActions, IncreaseFontLeavesAutoSizeAndGrowsInOneUndoStep) {
  TActionsRun run;
  // The size is set to 12 while auto size is off, and auto size is then switched on again, so that
  // font-inc starts from a known size with auto size to leave.
  RunActions(run,
             "focus designer\n"
             "select-elements CONTENT_SONG\n"
             "auto-size 0\n"
             "size 12\n"
             "auto-size 1\n"
             "font-inc\n"
             "undo\n");
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string& out = run.Result.out;
  // The state before the step is checked as well, so that the differences found below can be put
  // down to font-inc.
  const std::string before = After(out, "auto-size 1");
  EXPECT_TRUE(Has(before, "auto_size: 1\n")) << out;
  EXPECT_TRUE(Has(before, "flags: Focused=0 AllSelected=1 ")) << out;
  const std::string grown = After(out, "font-inc");
  EXPECT_TRUE(Has(grown, "auto_size: 0\n")) << out;
  // One step up from the typed 12.
  EXPECT_TRUE(Has(grown, "text_size: 13\n")) << out;
  EXPECT_TRUE(Has(grown, "undo: Font Size\n")) << out;
  // One undo takes back the size and the switch-off together.
  const std::string undone = After(out, "undo");
  EXPECT_TRUE(Has(undone, "auto_size: 1\n")) << out;
  // The step now on top is the earlier switching on of auto size. Had font-inc recorded two steps,
  // one of them would still be named here.
  EXPECT_TRUE(Has(undone, "undo: Pres. Selection Property Change\n")) << out;
}

TEST(EditorActions, ANewShapeHasItsLookAndOneUndoRemovesIt) {
  TActionsRun run;
  // The undo follows the insertion directly, so the two element counts differ by the new shape
  // alone.
  RunActions(run, "focus designer\nadd-shape default\nundo\n");
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string& out = run.Result.out;
  const std::string added = After(out, "add-shape default");
  EXPECT_TRUE(Has(added, "shape: border=1 border_color=0 border_size=2 fill=65,116,198\n")) << out;
  // Either count is accepted, because the undo check below works from the number printed and not
  // from a fixed one.
  EXPECT_TRUE(Has(added, "elements: 5\n") || Has(added, "elements: 6\n")) << out;
  EXPECT_TRUE(Has(added, "undo: Add Shape Element\n")) << out;
  const size_t count = added.find("elements: ");
  ASSERT_NE(count, std::string::npos);
  // "elements: " is 10 characters long, so the number starts at count + 10, and stoi stops at the
  // line break after it.
  const int with = std::stoi(added.substr(count + 10));
  // If 6 elements were printed after the insertion, 5 are expected here.
  EXPECT_TRUE(Has(After(out, "undo"), "elements: " + std::to_string(with - 1) + "\n")) << out;
}

TEST(EditorActions, ADvdItemIsRefusedOnASlideAndTakenBetweenSlides) {
  TActionsRun run;
  // A target with "over" is the slide itself, and one without it is a place between slides. The
  // insertion has its column list left open by kMediaInsert, so vendor_id can be added to it; the
  // disc's row number 7 ties dvd_disk and media_dvd to media row 1.
  RunActions(run, "drop media 1 slides 0 over\ndrop media 1 slides 1\ndrop media 1 outline 0 over\n"
                  "drop media 1 outline 1\n", [](test::TempDir& Dir) {
    // Media row 1: a DVD disc of the media library.
    AddMediaRows(Dir, std::string(kMediaInsert) +
                          ", vendor_id) VALUES (1, 'disc-uid', 4, 'Disc', '', '', '', 1, 0, 0, 1, 7)\n"
                          "sql INSERT INTO dvd_disk (rowid, disk_uid) VALUES (7, 'DISC1')\n"
                          "sql INSERT INTO media_dvd (media_id, dvd_disk_id) VALUES (1, 7)\n");
  });
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  // The same answer as the table at the end of the tests gives for a single mtDVD item.
  EXPECT_TRUE(Has(After(run.Result.out, "drop media 1 slides 0 over"), "drop_accepted: 0\n")) << run.Result.out;
  // Between slides the disc does not have to fit a slide that is already there, and it is taken.
  EXPECT_TRUE(Has(After(run.Result.out, "drop media 1 slides 1"), "drop_accepted: 1\n")) << run.Result.out;
  EXPECT_TRUE(Has(After(run.Result.out, "drop media 1 outline 0 over"), "drop_accepted: 0\n")) << run.Result.out;
  // The outline follows the same rule as the slide list, both on a slide and between two.
  EXPECT_TRUE(Has(After(run.Result.out, "drop media 1 outline 1"), "drop_accepted: 1\n")) << run.Result.out;
}

TEST(EditorActions, ABackgroundImageIsRefusedOnAnInteractiveSlide) {
  // Foreground audio added to the first slide makes it interactive; the
  // slide list shows it once the slides tab is opened.
  TActionsRun run;
  // The first drop question is asked both before and after add-media 3, so that a changed answer
  // can be traced to the added audio. The second slide gets no audio and serves as the comparison.
  RunActions(run, "drop media 2 slides 0 over\nadd-media 3\ntab slides\ninteractive 0\ninteractive 1\n"
                  "drop media 2 slides 0 over\ndrop media 2 outline 0 over\ndrop media 2 slides 1 over\n"
                  "drop media 2 slides 1\n", [](test::TempDir& Dir) {
    // Media row 2: an image meant for backgrounds; row 3: audio meant for
    // the foreground.
    AddMediaRows(Dir, std::string(kMediaInsert) +
                          ") VALUES (2, 'image-uid', 2, 'Hills', 'hills.png', '', '', 1, 1, 0, 1)\n" +
                          kMediaInsert + ") VALUES (3, 'audio-uid', 5, 'Bells', 'bells.mp3', '', '', 1, 2, 0, 1)\n");
  });
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string& out = run.Result.out;
  // The output is split at this command because the same drop command stands on both sides of it,
  // and After would find the earlier one for both.
  const size_t added = out.find("> add-media 3\n");
  ASSERT_NE(added, std::string::npos) << out;
  // Holds the answer given while the first slide was not yet interactive.
  const std::string before = out.substr(0, added);
  const std::string after = out.substr(added);
  // A background image is taken as long as the slide is not interactive.
  EXPECT_TRUE(Has(After(before, "drop media 2 slides 0 over"), "drop_accepted: 1\n")) << out;
  EXPECT_TRUE(Has(After(out, "interactive 0"), "slide_interactive: 1\n")) << out;
  // The audio changed the first slide alone, which the accepted drops on slide 1 below rely on.
  EXPECT_TRUE(Has(After(out, "interactive 1"), "slide_interactive: 0\n")) << out;
  // The same image and the same slide as in the first question, now with the opposite answer.
  EXPECT_TRUE(Has(After(after, "drop media 2 slides 0 over"), "drop_accepted: 0\n")) << out;
  EXPECT_TRUE(Has(After(after, "drop media 2 outline 0 over"), "drop_accepted: 0\n")) << out;
  EXPECT_TRUE(Has(After(after, "drop media 2 slides 1 over"), "drop_accepted: 1\n")) << out;
  // Without "over" the drop goes between slides, where the interactive first slide has no say.
  EXPECT_TRUE(Has(After(after, "drop media 2 slides 1"), "drop_accepted: 1\n")) << out;
}

// Row 2: an image meant for backgrounds.
void AddBackgroundImage(test::TempDir& Dir) {
  // Keeps the row number and values of the test above, so that "media 2" means the same image in
  // these scripts. The function fits the Prepare parameter of RunActions and can be passed by
  // name.
  AddMediaRows(Dir, std::string(kMediaInsert) +
                        ") VALUES (2, 'image-uid', 2, 'Hills', 'hills.png', '', '', 1, 1, 0, 1)\n");
}

TEST(EditorActions, MediaFromThePopupAndDroppedOntoTheDesignerAndTheSlideList) {
  TActionsRun run;
  // The slide counts build on one another: the song starts with 4 slides, the drop onto a slide
  // keeps 4, the drop between slides makes 5, undo returns to 4, moving changes no count and the
  // deletion leaves 3. A step inserted here shifts the numbers expected after it.
  RunActions(run,
             "focus designer\npick-media 2\ndrop-designer media 2 100 80\ntab slides\n"
             "drop-do media 2 slides 1 over\ndrop-do media 2 slides 2\nundo\nmove-slides 3 1\nlist-delete 2\n",
             AddBackgroundImage);
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string& out = run.Result.out;
  EXPECT_TRUE(Has(After(out, "pick-media 2"), "popup: Frame_PopupMediaSelector\n")) << out;
  // Media from the popup and media dropped between slides are recorded under the same step name.
  EXPECT_TRUE(Has(After(out, "pick-media 2"), "undo: Add Media\n")) << out;
  EXPECT_TRUE(Has(After(out, "drop-designer media 2 100 80"), "drop_accepted: 1\n")) << out;
  EXPECT_TRUE(Has(After(out, "drop-do media 2 slides 1 over"), "drop_accepted: 1\n")) << out;
  // Dropped onto a slide, the image goes into that slide and adds none.
  EXPECT_TRUE(Has(After(out, "drop-do media 2 slides 1 over"), "list_slides: 4\n")) << out;
  // Dropped between slides, the image gets a slide of its own.
  EXPECT_TRUE(Has(After(out, "drop-do media 2 slides 2"), "list_slides: 5\n")) << out;
  EXPECT_TRUE(Has(After(out, "drop-do media 2 slides 2"), "undo: Add Media\n")) << out;
  EXPECT_TRUE(Has(After(out, "move-slides 3 1"), "undo: Move Slides\n")) << out;
  // 3 and not 4, because the undo has already taken back the slide that the drop added.
  EXPECT_TRUE(Has(After(out, "list-delete 2"), "list_slides: 3\n")) << out;
  EXPECT_TRUE(Has(After(out, "list-delete 2"), "undo: Delete Slide(s)\n")) << out;
}

TEST(EditorActions, AThemeSlidePickedFromTheThemeButton) {
  TActionsRun run;
  // Evening is added before the popup opens, so that pick-theme 2 has it to choose.
  RunActions(run, "add-theme Evening\nfocus designer\npick-theme 2\nundo\n");
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string& out = run.Result.out;
  const std::string picked = After(out, "pick-theme 2");
  EXPECT_TRUE(Has(picked, "popup: Frame_PopupThemeList\n")) << out;
  // The slide's theme is checked by name, which shows that the pick reached the slide and did not
  // just open the popup.
  EXPECT_TRUE(Has(picked, "slide_theme: Evening\n")) << out;
  EXPECT_TRUE(Has(picked, "undo: Theme\n")) << out;
}

// A passage from the Scripture button or dropped from its list onto the
// designer is a new element; asking to edit an
// empty scripture placeholder opens the popup, and the passage fills the
// placeholder instead.
TEST(EditorActions, ScriptureFromThePopupFillsThePlaceholder) {
  // Scene is put into the script ahead of the pick and may be empty. Pick serves both as the
  // script line and as the key to its block. Fills tells whether the passage goes into the
  // placeholder, which keeps the element count, or becomes an element of its own. The third case
  // shows that a placeholder on the slide is not enough: the button still adds an element, and it
  // takes edit-placeholder to fill it.
  struct TCase {
    const char* Scene;
    const char* Pick;
    bool Fills;
  } cases[] = {{"", "pick-scripture 2 3 16", false},
               {"", "drop-designer scripture 2 3 16 120 90", false},
               {"scripture-placeholder hint\n", "pick-scripture 2 3 16", false},
               {"scripture-placeholder hint\n", "edit-placeholder 2 3 16", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Scene) + c.Pick);
    TActionsRun run;
    // A folder apart from the data folder, declared in the loop so that each case gets a new one
    // that lasts until its checks are done.
    test::TempDir bibles;
    test::WriteBible(bibles.file("a.zvb"), test::SmallBible(1, "ABC"));
    // The Bible folder is named before the editor is used, and "select-elements none" stands after
    // the scene, so that its block counts a placeholder the scene has added.
    RunActions(run, "bibles " + bibles.path() + "\nfocus designer\n" + c.Scene + "select-elements none\n" + c.Pick +
                        "\nundo\n");
    ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
    const std::string& out = run.Result.out;
    const std::string before = After(out, "select-elements none");
    const size_t at = before.find("elements: ");
    // Without this, the npos of a missing count would wrap in the addition below and send stoi to
    // the wrong place.
    ASSERT_NE(at, std::string::npos) << out;
    const int count = std::stoi(before.substr(at + 10));
    const std::string picked = After(out, c.Pick);
    EXPECT_TRUE(Has(picked, "verse_selected: 1\n")) << out;
    // Searching backwards from position 0 can match nowhere but at the start, so this is a test
    // for the prefix. A drop opens no popup and reports its acceptance instead.
    if (std::string(c.Pick).rfind("drop-", 0) == 0) EXPECT_TRUE(Has(picked, "drop_accepted: 1\n")) << out;
    else EXPECT_TRUE(Has(picked, "popup: Frame_PopupScriptureSelector\n")) << out;
    EXPECT_TRUE(Has(picked, "undo: Add Scripture\n")) << out;
    // From 5 elements, filling the placeholder stays at 5 and adding the passage gives 6.
    EXPECT_TRUE(Has(picked, "elements: " + std::to_string(c.Fills ? count : count + 1) + "\n")) << out;
    if (c.Fills) EXPECT_TRUE(Has(picked, "placeholder: hidden=0 text=")) << out;
    // Together with the check before it, this says that the placeholder is shown and that its text
    // is not empty.
    if (c.Fills) EXPECT_FALSE(Has(picked, "placeholder: hidden=0 text=\n")) << out;
    // These two lines are expected for edit-placeholder, the command that asks to edit the
    // placeholder itself.
    if (std::string(c.Pick).rfind("edit-", 0) == 0) {
      EXPECT_TRUE(Has(picked, "placeholder_set: 1\n")) << out;
      EXPECT_TRUE(Has(picked, "edit_handled: 1\n")) << out;
    }
    // One undo returns to the starting count in both ways: it takes the new element away, or it
    // leaves the number as it was after a filling.
    EXPECT_TRUE(Has(After(out, "undo"), "elements: " + std::to_string(count) + "\n")) << out;
  }
}

// A theme of the theme library: picked from the Theme button's further
// themes it goes onto every slide, dropped onto the designer onto the
// current slide only; each is one undo step.
TEST(EditorActions, ALibraryThemeGoesOntoEverySlideOrOntoTheDroppedOne) {
  TActionsRun run;
  // The undo between the two ways takes the dropped theme off again, so that the themes found
  // after pick-library-theme come from that command.
  RunActions(run, "focus designer\ndrop-designer theme 1 100 80\nundo\npick-library-theme 1\nundo\n",
             [](test::TempDir& Dir) {
               // The theme is stored by this process and not by a probe, so the services are
               // fetched here first.
               outlinetest::TServices::Get();
               // The row number must be 1, as the script refers to the theme by it.
               ASSERT_EQ(test::StoreLibraryPresentation(Dir.file("data"), ptTheme, u"Blue"), 1);
             });
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string& out = run.Result.out;
  const std::string dropped = After(out, "drop-designer theme 1 100 80");
  EXPECT_TRUE(Has(dropped, "drop_accepted: 1\n")) << out;
  EXPECT_TRUE(Has(dropped, "slide_themes: Blue,")) << out;
  // Read with the line before: the first slide has the theme, but not all four of them do.
  EXPECT_FALSE(Has(dropped, "slide_themes: Blue,Blue,Blue,Blue\n")) << out;
  EXPECT_TRUE(Has(dropped, "undo: Add Theme\n")) << out;
  const std::string picked = After(out, "pick-library-theme 1");
  // All four slides of the song are changed, and the step below covers them together.
  EXPECT_TRUE(Has(picked, "slide_themes: Blue,Blue,Blue,Blue\n")) << out;
  EXPECT_TRUE(Has(picked, "undo: Theme\n")) << out;
}

TEST(EditorActions, TheTextColourComboFollowsTheSelectionAndSetsTheColour) {
  TActionsRun run;
  // The text gets a red and a blue run, so that the selection holds two colours and the combo has
  // no single one to show.
  RunActions(run,
             "focus designer\nselect-elements none\n"
             "set-rtf CONTENT_SONG {\\rtf1 {\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
             "{\\cf1 red}{\\cf2  blue}}\n"
             "select-elements CONTENT_SONG\nfont-color 0,128,0\nundo\n");
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string& out = run.Result.out;
  // With nothing selected there is no text to colour.
  EXPECT_TRUE(Has(After(out, "select-elements none"), "font_color: disabled")) << out;
  EXPECT_TRUE(Has(After(out, "select-elements CONTENT_SONG"), "font_color: enabled mixed\n")) << out;
  const std::string picked = After(out, "font-color 0,128,0");
  // The flag is set while the picker is at work and cleared afterwards; the joined lines check the
  // order as well as the values.
  EXPECT_TRUE(Has(picked, "in_color_picker: 1\nin_color_picker: 0\n")) << out;
  EXPECT_TRUE(Has(picked, "font_color: enabled 0,128,0\n")) << out;
  EXPECT_TRUE(Has(picked, "undo: Text Color\n")) << out;
  // Mixed again, so the undo brought back the two separate colours and not one colour for the
  // whole text.
  EXPECT_TRUE(Has(After(out, "undo"), "font_color: enabled mixed\n")) << out;
}

TEST(EditorActions, RightClicksOpenTheEditMenuAndTheButtonsDropTheirMenus) {
  TActionsRun run;
  RunActions(run, "right-click designer\nright-click outline\ndrop-downs\n");
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string& out = run.Result.out;
  // One expected text for both clicks, so the designer and the outline cannot drift apart. The
  // line break at its end means that an item added at the bottom fails the test as well.
  const std::string menu = "menu_open: [Cu&t] [&Copy] [&Paste] [Se&lect All] [-] [Paste &Without Formatting] "
                           "[Dump RTF to Clipboard [Debug]] [-] [Arrange] [-] [&Add Slide] [&Duplicate Slide] [-] "
                           "[D&elete Slide]\n";
  EXPECT_TRUE(Has(After(out, "right-click designer"), menu)) << out;
  EXPECT_TRUE(Has(After(out, "right-click outline"), menu)) << out;
  // Four buttons are expected, and the last two share one menu.
  const std::string drops = After(out, "drop-downs");
  for (const char* line : {"drop_down: ToolButton_SpellCheck PopupMenu_SpellDropdown\n",
                           "drop_down: ToolButton_Undo PopupMenu_UndoRedo\n",
                           "drop_down: ToolButton_AddSlide PopupMenu_AddSlide\n",
                           "drop_down: ToolButton_AddSlideWords PopupMenu_AddSlide\n"})
    EXPECT_TRUE(Has(drops, line)) << out;
}

TEST(EditorActions, AnImportStaysUnsavedAndPrintingHoldsTheWords) {
  TActionsRun run;
  // An empty script: this run is there for the library it makes, and the real script follows below
  // with paths inside the same folder.
  RunActions(run, "", [](test::TempDir&) {});
  const std::string pdf = run.Dir.file("words.pdf");
  const std::string text = run.Dir.file("words.txt");
  test::WriteFile(text, "Verse 1\nFirst imported line\n");
  const std::string script = run.Dir.file("script2.txt");
  // Printing comes before the import, so the PDF holds the words of the song and not the imported
  // line.
  test::WriteFile(script, "print " + pdf + "\nimport " + text + "\n");
  const test::ProcessResult result =
      test::RunProbe("zv_editor_testhost", {"actions", run.Dir.file("data"), "song", "1", script});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string imported = After(result.out, "import " + text);
  EXPECT_TRUE(Has(imported, "imported: 1\n")) << result.out;
  // Nothing can be undone after the import, yet the item counts as unsaved, so the unsaved mark
  // does not hang on the undo list.
  EXPECT_TRUE(Has(imported, "undo_action: Undo (can't undo)\n")) << result.out;
  EXPECT_TRUE(Has(imported, "unsaved: 1\n")) << result.out;
  // The close question is asked: the import is not lost.
  EXPECT_TRUE(Has(result.out.substr(result.out.find("final\n")), "question: You have unsaved changes.")) << result.out;
  // The "-" makes pdftotext write the words to its standard output, where they can be searched.
  const test::ProcessResult converted = test::RunProcess({"/usr/bin/pdftotext", pdf, "-"});
  ASSERT_EQ(converted.exit_code, 0) << converted.err;
  const std::string& words = converted.out;
  // The lines are looked up one at a time, which leaves open how the page layout orders and spaces
  // them.
  for (const char* line : {"Amazing grace how sweet the sound", "That saved a wretch like me",
                           "I once was lost but now am found", "Through many dangers toils and snares"})
    EXPECT_TRUE(Has(words, line)) << line << "\n" << words;
}

// A package file as the probe's input: its presentation opens as a
// file-based item of the presentation library, and the actions work on it.
TEST(EditorActions, APackageFileIsEditedAsAFileBasedItem) {
  // Declared first and so destroyed last: the private home is there for the probes as well as for
  // the objects of this process.
  test::IsolatedHome home;
  test::TempDir dir;
  // No song library is needed here, just a data folder, because the presentation comes from the
  // package.
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", dir.file("data"), "en_US"}).exit_code, 0);
  const std::string file = dir.file("demo.zvpx");
  {
    outlinetest::TServices::Get();
    // Owns the list into which the presentation is loaded. demo is a plain pointer into it, so
    // owner has to stay in scope until the package is written.
    ThxShowController owner;
    ThxPresentation* demo = outlinetest::LoadFixture(owner.PresentationList(), "demo", "pres", "");
    demo->SetUID(CreateUID());
    demo->SetTitle(u"Morning");
    outlinetest::TPackageSource source;
    ThxPresentationFile package;
    package.SetCleanUpOnClose(true);
    {
      // The database lives in a scope of its own and is closed at its end, before SaveAs packs the
      // file.
      std::unique_ptr<ThxSQLDB> db = package.CreateDB(&source.FileMgr());
      ThxPresentationsLoader::PresentationToDB(&source.FileMgr(), *db, demo, 0, 0, false, true);
    }
    ASSERT_TRUE(package.SaveAs(&source.FileMgr(), file, nullptr));
  }
  const std::string pdf = dir.file("words.pdf");
  test::WriteFile(dir.file("script.txt"), "focus designer\nadd-shape default\nprint " + pdf + "\n");
  // With the kind "pkg", the file's path stands where the other runs give a row number.
  const test::ProcessResult run =
      test::RunProbe("zv_editor_testhost", {"actions", dir.file("data"), "pkg", file, dir.file("script.txt")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // What comes before the first command is what the probe prints on loading, so these checks see
  // the item before the script changes it.
  const std::string loaded = run.out.substr(0, run.out.find("> "));
  EXPECT_TRUE(Has(loaded, "title: Morning\n")) << run.out;
  EXPECT_TRUE(Has(loaded, "slides: 2 current: 1\n")) << run.out;
  EXPECT_TRUE(Has(After(run.out, "add-shape default"), "undo: Add Shape Element\n")) << run.out;
  const test::ProcessResult converted = test::RunProcess({"/usr/bin/pdftotext", pdf, "-"});
  ASSERT_EQ(converted.exit_code, 0) << converted.err;
  for (const char* line : {"Welcome", "Morning service", "Coffee after", "Only a title"})
    EXPECT_NE(converted.out.find(line), std::string::npos) << line << "\n" << converted.out;
}

TEST(EditorActions, AMisspeltSlideWordIsMarkedOnTheTimerAndTheMenuSuggestsFirst) {
  TActionsRun run;
  // The same menu is asked for twice, before the timer's check and after it, so the mark can be
  // tied to that check.
  RunActions(run,
             "set-text CONTENT_SONG Amazng grace\n"
             "spell-menu CONTENT_SONG\n"
             "spell-schedule\n"
             "live-spell-wait\n"
             "spell-menu CONTENT_SONG\n");
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string& out = run.Result.out;
  // Nothing is marked before the timer's check.
  EXPECT_TRUE(Has(After(out, "spell-menu CONTENT_SONG"), "misspelt_index: -1\n")) << out;
  // The check is only planned at this point; live-spell-wait is what lets it run.
  EXPECT_TRUE(Has(After(out, "spell-schedule"), "live_spell_pending: 1\n")) << out;
  // Searched from the end, because the first menu block was printed before anything was marked.
  const size_t last = out.rfind("> spell-menu CONTENT_SONG\n");
  const std::string menu = out.substr(last);
  EXPECT_TRUE(Has(menu, "misspelt: Amazng\n")) << out;
  // The pattern stops after the first entry, which leaves the suggestions that follow free to
  // differ with the dictionary.
  EXPECT_TRUE(Has(menu, "menu: [Amazing]")) << "Hunspell's suggestion first\n" << out;
}

TEST(EditorActions, SwitchingLiveSpellingRechecksTheSlideAndTheOutline) {
  TActionsRun run;
  // The first line repeats the state the editor starts in, and the other two are real changes, one
  // in each direction.
  RunActions(run, "spell-options on\nspell-options off\nspell-options on\n");
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string& out = run.Result.out;
  // Live spelling starts on: leaving it on schedules nothing.
  const std::string kept = After(out, "spell-options on");
  EXPECT_TRUE(Has(kept, "live_spelling: 1\n")) << out;
  EXPECT_TRUE(Has(kept, "live_spell_pending: 0\n")) << out;
  EXPECT_TRUE(Has(kept, "outline_spell_pending: 0\n")) << out;
  const std::string off = After(out, "spell-options off");
  EXPECT_TRUE(Has(off, "live_spelling: 0\n")) << out;
  // Switching off plans a check too, for the slide and for the outline.
  EXPECT_TRUE(Has(off, "live_spell_pending: 1\n")) << out;
  EXPECT_TRUE(Has(off, "outline_spell_pending: 1\n")) << out;
  // The number is taken from the enum, so the test still holds if its values are renumbered.
  EXPECT_TRUE(Has(off, "pending_state: " + std::to_string(int(lsusSlide)) + "\n")) << out;
  // The second "on" block, which After would miss.
  const std::string back = out.substr(out.rfind("> spell-options on\n"));
  EXPECT_TRUE(Has(back, "live_spelling: 1\n")) << out;
  EXPECT_TRUE(Has(back, "live_spell_pending: 1\n")) << out;
  EXPECT_TRUE(Has(back, "outline_spell_pending: 1\n")) << out;
}

TEST(EditorActions, TheMenusHoldTheirActions) {
  TActionsRun run;
  RunActions(run, "menu PopupMenu_Edit\nmenu PopupMenu_Arrange\nmenu PopupMenu_SlideSelector\n"
                  "menu PopupMenu_SpellDropdown\nmenu PopupMenu_UndoRedo\nmenu PopupMenu_AddSlide\n");
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string& out = run.Result.out;
  // The same items as in the right-click test, save that this listing marks Arrange with ">".
  EXPECT_TRUE(Has(After(out, "menu PopupMenu_Edit"),
                  "menu: [Cu&t] [&Copy] [&Paste] [Se&lect All] [-] [Paste &Without Formatting] "
                  "[Dump RTF to Clipboard [Debug]] [-] [Arrange>] [-] [&Add Slide] [&Duplicate Slide] [-] "
                  "[D&elete Slide]\n"))
      << out;
  EXPECT_TRUE(Has(After(out, "menu PopupMenu_Arrange"),
                  "menu: [Move Up] [Move Down] [-] [Bring to Front] [Send to Back]\n"))
      << out;
  EXPECT_TRUE(Has(After(out, "menu PopupMenu_SlideSelector"),
                  "menu: [&Add Slide] [&Duplicate Slide] [-] [D&elete Slide]\n"))
      << out;
  EXPECT_TRUE(Has(After(out, "menu PopupMenu_SpellDropdown"), "menu: [Check Spelling] [Spelling Options...]\n"))
      << out;
  // The script has changed nothing, but the editor already holds a selection step to undo and has
  // nothing to redo.
  EXPECT_TRUE(Has(After(out, "menu PopupMenu_UndoRedo"), "menu: [Undo Selection] [Redo Can't Redo]\n")) << out;
  EXPECT_TRUE(Has(After(out, "menu PopupMenu_AddSlide"), "menu: [&Add Slide] [&Duplicate Slide]\n")) << out;
}

TEST(EditorActions, TheInspectorShowsAndFollowsTheSelection) {
  TActionsRun run;
  RunActions(run, "focus designer\nselect-elements CONTENT_SONG\nshow-inspector\nbold\nhide-inspector\n");
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string& out = run.Result.out;
  // Selecting an element does not open the inspector by itself.
  EXPECT_TRUE(Has(After(out, "select-elements CONTENT_SONG"), "inspector: none\n")) << out;
  EXPECT_TRUE(Has(After(out, "show-inspector"), "inspector: shown\n")) << out;
  // A change to the selected text leaves the inspector open.
  EXPECT_TRUE(Has(After(out, "bold"), "inspector: shown\n")) << out;
  EXPECT_TRUE(Has(After(out, "hide-inspector"), "inspector: none\n")) << out;
}

TEST(EditorActions, ABurstOfRequestsCostsOneCollection) {
  TActionsRun run;
  RunActions(run, "focus designer\nselect-elements CONTENT_SONG\nrequest-inspectors 10\n");
  ASSERT_EQ(run.Result.exit_code, 0) << run.Result.err;
  const std::string burst = After(run.Result.out, "request-inspectors 10");
  // None of the ten requests collects anything while it is being made.
  EXPECT_TRUE(Has(burst, "collected_at_once: 0\n")) << run.Result.out;
  // One collection afterwards answers all ten. A count of 10 would mean that the requests are no
  // longer gathered.
  EXPECT_TRUE(Has(burst, "collections: 1\n")) << run.Result.out;
}

// ---- The tables ----------------------------------------------------------------

TEST(EditorActions, CutCopyPasteEnablingRules) {
  // Expected lists cut, copy and paste in that order. Name goes into the failure message, as the
  // states would say little there.
  struct TCase {
    const char* Name;
    ThxEditTargetState State;
    ThxEditActionsEnabled Expected;
  };
  // Sets the target and leaves the other fields at their defaults, so that each state below names
  // just what makes it differ.
  auto state = [](ThxEditTarget Target) {
    ThxEditTargetState s;
    s.Target = Target;
    return s;
  };
  ThxEditTargetState titleSelected = state(etTitleEdit);
  titleSelected.TitleSelLength = 3;
  ThxEditTargetState outlineSelected = state(etOutline);
  outlineSelected.OutlineCanCut = outlineSelected.OutlineCanCopy = outlineSelected.OutlineHasSelection = true;
  ThxEditTargetState outlineElements = state(etOutline);
  outlineElements.CanPasteElements = true;
  // A copy of the selected outline with elements to paste: the table expects the text selection to
  // win and paste to be off.
  ThxEditTargetState outlineSelectedElements = outlineSelected;
  outlineSelectedElements.CanPasteElements = true;
  ThxEditTargetState designerElements = state(etDesigner);
  designerElements.CanCutElements = designerElements.CanCopyElements = true;
  ThxEditTargetState designerHeld = state(etDesigner);
  designerHeld.CanPasteElements = true;
  ThxEditTargetState designerText = state(etDesigner);
  designerText.ClipboardHasEditorText = true;
  // Differs from designerText by the current slide alone, which shows that pasting text needs a
  // slide to receive it.
  ThxEditTargetState designerTextSlide = designerText;
  designerTextSlide.HasCurrentSlide = true;
  ThxEditTargetState editedElement = state(etDesigner);
  // The element's own answers count while it is being edited; cut was not granted, and so it stays
  // off in the table.
  editedElement.ElementCanCopy = editedElement.ElementCanPaste = true;
  const TCase cases[] = {
      {"title, nothing selected", state(etTitleEdit), {false, false, true}},
      {"title, text selected", titleSelected, {true, true, true}},
      {"outline, nothing", state(etOutline), {false, false, false}},
      {"outline, text selected", outlineSelected, {true, true, false}},
      {"outline, no selection, elements held", outlineElements, {false, false, true}},
      {"outline, selection, elements held", outlineSelectedElements, {true, true, false}},
      {"designer, nothing", state(etDesigner), {false, false, false}},
      {"designer, elements selected", designerElements, {true, true, false}},
      {"designer, elements held", designerHeld, {false, false, true}},
      {"designer, text on the clipboard, no slide", designerText, {false, false, false}},
      {"designer, text on the clipboard", designerTextSlide, {false, false, true}},
      {"designer, element in edit mode", editedElement, {false, true, true}},
  };
  for (const TCase& c : cases) EXPECT_EQ(EditActionsEnabled(c.State), c.Expected) << c.Name;
}

TEST(EditorActions, MediaQualificationForADropOntoASlide) {
  struct TCase {
    int Count;
    ThxMediaType Type;
    ThxMediaUsageType Usage;
    bool Interactive, Expected;
  };
  // An automatic image fits either kind of slide, a background image needs one that is not
  // interactive, and a foreground video needs one that is. Two items together do not qualify,
  // while a count of 0 does not by itself rule out the audio.
  const TCase cases[] = {
      {1, mtImage, mutAutomatic, false, true},   {1, mtImage, mutAutomatic, true, true},
      {1, mtImage, mutBackground, false, true},  {1, mtImage, mutBackground, true, false},
      {1, mtVideo, mutForeground, true, true},   {1, mtVideo, mutForeground, false, false},
      {1, mtDVD, mutAutomatic, false, false},    {2, mtImage, mutAutomatic, false, false},
      {0, mtAudio, mutAutomatic, false, true},   {1, mtFeed, mutAutomatic, false, true},
      {1, mtNone, mutAutomatic, false, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(MediaQualifiesForSlide(c.Count, c.Type, c.Usage, c.Interactive), c.Expected)
        << c.Count << " " << int(c.Type) << " " << int(c.Usage) << " " << c.Interactive;
}

}  // namespace
}  // namespace zv
