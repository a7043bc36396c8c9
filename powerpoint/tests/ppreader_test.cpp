// The .ppt and .pptx readers and their copies without animations, on the
// fixtures written at run time, and the damaged files they must refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "HX.Files.h"
#include "HX.Strings.h"
#include "ZV.PPDecks.h"
#include "ZV.PPFixtures.h"
#include "ZV.PPTReader.h"
#include "ZV.PPTXReader.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Checks the .ppt and .pptx readers from two sides: in process, through reader objects, and from
// outside, through the zvprobe-powerpoint program and the unzip, gsf and xmllint tools. The
// scanner cases need no files and work on literal strings. The PPFiles cases write their decks
// into a temporary folder first, then read or strip them and compare the result with a golden
// listing or with the source file's own entries. Small helpers split tool output into lines, list
// a package's entries and run the probe under a time limit.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(PPTXScanners, TagAttributePassesOverTheListStartAndNeverMatchesRId) {
  const std::string text =
      "<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/><P:SLDID r:id=\"rId3\" ID=\"300\"/></p:sldIdLst>";
  std::vector<std::string> ids, rids;
  std::string value;
  // The loops have no step of their own: XMLTagAttribute moves pos past each match and returns
  // false when none is left. In the second element r:id stands before ID, so a search that took
  // any name ending in "id" would return rId3 here instead of 300. The upper-case tag and
  // attribute must match as well.
  for (size_t pos = 0; XMLTagAttribute("p:sldId", "id", text, pos, value);) ids.push_back(value);
  for (size_t pos = 0; XMLTagAttribute("p:sldId", "r:id", text, pos, value);) rids.push_back(value);
  EXPECT_EQ(ids, (std::vector<std::string>{"256", "300"}));
  EXPECT_EQ(rids, (std::vector<std::string>{"rId2", "rId3"}));
  // A start position at the very end of the text is allowed and simply finds nothing.
  size_t pos = text.size();
  EXPECT_FALSE(XMLTagAttribute("p:sldId", "id", text, pos, value));
  // A value without its closing quote ends the search.
  pos = 0;
  EXPECT_FALSE(XMLTagAttribute("<a", "x", "<a x=\"open", pos, value));
}

TEST(PPTXScanners, RemoveElements) {
  // With removeOnly set the element vanishes; without it an empty element of the same name takes
  // its place, attributes and content dropped. The nested childTnLst row needs the end tag that
  // matches the outer start: stopping at the first end tag would leave the "o" and a stray end tag
  // in front of "k".
  struct Case {
    const char* tag;
    bool removeOnly;
    const char* in;
    const char* out;
  } cases[] = {
      {"p:bldLst", true, "a<p:bldLst><x/></p:bldLst>b<p:bldLst/>c", "abc"},
      {"p:bldLst", true, "<p:bldLst>1</p:bldLst><p:bldLst>2</p:bldLst>", ""},
      {"p:childTnLst", true, "<p:childTnLst><p:childTnLst>i</p:childTnLst>o</p:childTnLst>k", "k"},
      {"p:transition", false, "<p:transition spd=\"slow\"><p:fade/></p:transition>x",
       "<p:transition/>x"},
      {"p:transition", false, "<P:TRANSITION/>", "<p:transition/>"},
      // Another tag sharing the name's start stays.
      {"p:bldLst", true, "<p:bldLstX/>", "<p:bldLstX/>"},
      // A start tag without its end is left as it is.
      {"p:bldLst", true, "<p:bldLst><a>", "<p:bldLst><a>"},
      {"p:bldLst", true, "Grüße<p:bldLst/>ß", "Grüßeß"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveXMLElements(c.tag, c.in, c.removeOnly), c.out) << c.in;
}

TEST(PPTXScanners, ElementTextNeedsTheTagWithoutAttributes) {
  // The first element carries an attribute and is passed over, so "no" never shows up. The last
  // one opens in upper case and closes in lower case and still yields "two".
  const std::string text = "<a:t lang=\"de\">no</a:t><a:t>one</a:t><A:T>two</a:t>";
  std::vector<std::string> values;
  std::string value;
  // This scanner takes the value before the position, the other way round from XMLTagAttribute,
  // and the scan starts at 1 here.
  for (size_t pos = 1; XMLElementText("a:t", text, value, pos);) values.push_back(value);
  EXPECT_EQ(values, (std::vector<std::string>{"one", "two"}));
}

TEST(PPTXScanners, TargetsResolveInsideThePackage) {
  // Targets are taken relative to "ppt/", or from the package root when they begin with a slash.
  // "../ppt/slides/slide2.xml" climbs to the root and comes back, which is allowed;
  // "../../victim.xml" climbs one level above the root and gives an empty part name. Backslashes
  // count as separators too, and a drive letter is refused.
  struct Case {
    const char* target;
    const char* part;
  } cases[] = {{"slides/slide1.xml", "ppt/slides/slide1.xml"},
               {"../ppt/slides/slide2.xml", "ppt/slides/slide2.xml"},
               {"./slides/../slides/s.xml", "ppt/slides/s.xml"},
               {"/ppt/slides/slide1.xml", "ppt/slides/slide1.xml"},
               {"..\\..\\victim.xml", ""},
               {"../../victim.xml", ""},
               {"C:/victim.xml", ""},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ResolvePackageTarget("ppt/", c.target), c.part) << c.target;
}

// GoogleTest builds a new fixture object for each case, so every case has its own home and folder,
// and file names such as fixture.pptx can be used again without a clash.
class PPFiles : public ::testing::Test {
 protected:
  test::IsolatedHome home;
  test::TempDir dir;
};

TEST_F(PPFiles, PptxInfoEqualsTheGoldenListing) {
  test::WritePPTXFixture(dir.file("fixture.pptx"));
  auto run = test::RunProbe("zvprobe-powerpoint", {"info", dir.file("fixture.pptx")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, test::PPTXFixtureInfo());
  // The temporary folder goes with the reader.
  ThxPPTXReader reader;
  ASSERT_TRUE(reader.OpenFile(dir.file("fixture.pptx")));
  // The path is copied before CloseFile, because it is still needed afterwards to see that the
  // folder is gone.
  const std::string base = reader.BaseFolder();
  EXPECT_TRUE(DirectoryExists(base));
  EXPECT_EQ(reader.CreateSlideIDList(), (std::vector<int32_t>{256, 257, 258}));
  EXPECT_EQ(Utf16ToUtf8(reader.Slides(0)->RID), "rId2");
  reader.CloseFile();
  EXPECT_FALSE(DirectoryExists(base));
}

TEST_F(PPFiles, PptInfoEqualsTheGoldenListing) {
  test::WritePPTFixture(dir.file("fixture.ppt"));
  auto run = test::RunProbe("zvprobe-powerpoint", {"info", dir.file("fixture.ppt")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, test::PPTFixtureInfo());
  ThxPPTReader reader;
  ASSERT_TRUE(reader.OpenFile(dir.file("fixture.ppt")));
  // Stops the case if the count is off, since the lines below index slides 0 and 2. Their
  // references 2 and 4 are the persist ids that the strip case further down hands to
  // PersistOffset.
  ASSERT_EQ(reader.SlideCount(), 3);
  EXPECT_EQ(reader.Slides(0)->Reference, 2u);
  EXPECT_EQ(reader.Slides(2)->Reference, 4u);
}

TEST_F(PPFiles, DamagedFilesFailWithAnError) {
  test::WritePPTFixture(dir.file("cyclic.ppt"), {.CyclicEdits = true});
  test::WritePPTFixture(dir.file("counts.ppt"), {.CountsPastStream = true});
  test::WritePPTFixture(dir.file("encrypted.ppt"), {.Encrypted = true});
  test::WritePPTFixture(dir.file("lengths.ppt"), {.LengthsPastStream = true});
  test::WriteJunkFile(dir.file("junk.pptx"));
  test::WriteJunkFile(dir.file("junk.ppt"));
  test::WritePPTXFixture(dir.file("nopresentation.pptx"), {.WithoutPresentation = true});
  for (const char* name :
       {"cyclic.ppt", "counts.ppt", "encrypted.ppt", "lengths.ppt", "junk.pptx", "junk.ppt", "nopresentation.pptx"}) {
    auto run = test::RunProbe("zvprobe-powerpoint", {"info", dir.file(name)});
    // The exit code has to be exactly 1, so a probe that ends with another failure code does not
    // pass as a refusal.
    EXPECT_EQ(run.exit_code, 1) << name << "\n" << run.out;
    // rfind with start 0 can match only at the beginning, so this asks that the error output
    // starts with "error: ", not merely that it contains it.
    EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << name << "\n" << run.err;
  }
  // No copy of a damaged document either.
  for (const char* name : {"cyclic.ppt", "counts.ppt", "lengths.ppt"}) {
    // These three files open without complaint, so the refusal has to come from StripAnimations,
    // and it must not leave a partial copy behind. The encrypted file is not in this list.
    ThxPPTReader damaged;
    ASSERT_TRUE(damaged.OpenFile(dir.file(name))) << name;
    EXPECT_FALSE(damaged.StripAnimations(dir.file("copy.ppt"))) << name;
    EXPECT_FALSE(FileExists(dir.file("copy.ppt"))) << name;
  }
  // One reader takes both failed opens in a row and must still report no slides.
  ThxPPTXReader reader;
  EXPECT_FALSE(reader.OpenFile(dir.file("junk.pptx")));
  EXPECT_FALSE(reader.OpenFile(dir.file("nopresentation.pptx")));
  EXPECT_EQ(reader.SlideCount(), 0);
}

// unzip reads entry names as wildcards: "[" stands for itself as "[[]".
std::string UnzipPattern(const std::string& entry) {
  // "[Content_Types].xml" becomes "[[]Content_Types].xml". Unescaped, the bracketed part would be
  // a set that stands for a single character, and unzip would not find the entry.
  std::string out;
  for (char c : entry) out += c == '[' ? std::string("[[]") : std::string(1, c);
  return out;
}

// The -Z1 listing has one name per line in the archive's own order. That order is kept here, so a
// caller that wants to compare only the set of names has to sort.
std::vector<std::string> ZipEntries(const std::string& file) {
  auto run = test::RunProcess({"/usr/bin/unzip", "-Z1", file});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return Lines(run.out);
}

TEST_F(PPFiles, PptxStripRemovesAnimationsAndKeepsEveryOtherEntry) {
  test::WritePPTXFixture(dir.file("fixture.pptx"));
  std::filesystem::create_directories(dir.file("out"));
  const std::string copy = dir.file("out/fixture.pptx");
  auto run = test::RunProbe("zvprobe-powerpoint", {"strip", dir.file("fixture.pptx"), copy});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // After writing the copy, strip prints the same listing that info gives for the fixture, so the
  // slide data must come through the stripping unchanged.
  EXPECT_EQ(run.out, test::PPTXFixtureInfo());
  EXPECT_EQ(test::RunProcess({"/usr/bin/unzip", "-tq", copy}).exit_code, 0);
  auto entries = ZipEntries(copy);
  auto original = ZipEntries(dir.file("fixture.pptx"));
  // Sorted on both sides, because this case is about which entries exist; their order is checked
  // in the last case.
  std::sort(entries.begin(), entries.end());
  std::sort(original.begin(), original.end());
  ASSERT_EQ(entries, original);
  for (const auto& entry : entries) {
    // Folder entries end in a slash and have no bytes to compare.
    if (entry.empty() || entry.back() == '/') continue;
    const std::string bytes = test::RunProcess({"/usr/bin/unzip", "-p", copy, UnzipPattern(entry)}).out;
    ASSERT_FALSE(bytes.empty()) << entry;
    // Slide 3 is the one part that may differ. Its timing lists must be gone, its transition must
    // remain as an empty element, and its text with umlauts must survive. Every other entry has to
    // match the source byte for byte.
    if (entry == "ppt/slides/slide3.xml") {
      EXPECT_EQ(bytes.find("p:childTnLst"), std::string::npos);
      EXPECT_EQ(bytes.find("p:bldLst"), std::string::npos);
      EXPECT_EQ(bytes.find("<p:fade"), std::string::npos);
      EXPECT_NE(bytes.find("<p:transition/>"), std::string::npos);
      EXPECT_NE(bytes.find("Grüße aus Köln"), std::string::npos);
    } else {
      EXPECT_EQ(bytes, test::RunProcess({"/usr/bin/unzip", "-p", dir.file("fixture.pptx"), UnzipPattern(entry)}).out) << entry;
    }
    if (entry.find(".xml") != std::string::npos || entry.find(".rels") != std::string::npos) {
      // xmllint is given a file, so each part is written out first, over the one before. The check
      // catches a cut that left an unmatched tag, which the searches above would miss.
      test::WriteFile(dir.file("part.xml"), bytes);
      auto lint = test::RunProcess({"/usr/bin/xmllint", "--noout", dir.file("part.xml")});
      EXPECT_EQ(lint.exit_code, 0) << entry << ": " << lint.err;
    }
  }
}

TEST_F(PPFiles, PptStripWritesANewCurrentEditAndKeepsEveryStream) {
  test::WritePPTFixture(dir.file("fixture.ppt"));
  std::filesystem::create_directories(dir.file("out"));
  const std::string copy = dir.file("out/fixture.ppt");
  auto run = test::RunProbe("zvprobe-powerpoint", {"strip", dir.file("fixture.ppt"), copy});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, test::PPTFixtureInfo());
  auto listSource = test::RunProcess({"/usr/bin/gsf", "list", dir.file("fixture.ppt")});
  auto listCopy = test::RunProcess({"/usr/bin/gsf", "list", copy});
  ASSERT_EQ(listSource.exit_code, 0) << listSource.err;
  // The names and kinds; the document stream grew.
  auto names = [](const std::string& listing) {
    std::vector<std::string> out;
    for (auto& line : Lines(listing)) {
      // That line holds the path given to gsf, which differs between source and copy.
      if (!line.empty() && line.back() == ':') continue;  // the file's own name
      std::istringstream words(line);
      std::string kind, size, name;
      words >> kind >> size;
      std::getline(words, name);
      out.push_back(kind + name);
    }
    return out;
  };
  EXPECT_EQ(names(listCopy.out), names(listSource.out)) << listCopy.out;
  // The two listings would also be equal if both lacked these entries. Finding ObjectPool in the
  // source and Pictures in the copy shows that the comparison covered them.
  EXPECT_NE(listSource.out.find("ObjectPool"), std::string::npos);
  EXPECT_NE(listCopy.out.find("Pictures"), std::string::npos);

  ThxPPTReader source, stripped;
  ASSERT_TRUE(source.OpenFile(dir.file("fixture.ppt")));
  ASSERT_TRUE(stripped.OpenFile(copy));
  // Both persist directories are read before any PersistOffset is compared.
  stripped.ReadPersistDirectory();
  source.ReadPersistDirectory();
  // The stripped file gains an edit behind the old ones: its current edit lies at a higher offset,
  // and that edit's offsetLastEdit points back to what was the source's current edit, so the chain
  // of edits stays whole.
  EXPECT_GT(stripped.CurrentUserAtom().offsetToCurrentEdit, source.CurrentUserAtom().offsetToCurrentEdit);
  EXPECT_EQ(stripped.LastUserEditAtom().offsetLastEdit, source.CurrentUserAtom().offsetToCurrentEdit);
  // The new document version lies past the old stream; the slides stay where they were.
  EXPECT_NE(stripped.PersistOffset(1), source.PersistOffset(1));
  for (uint32_t id : {2u, 3u, 4u}) EXPECT_EQ(stripped.PersistOffset(id), source.PersistOffset(id));
  EXPECT_EQ(stripped.Author(), source.Author());
}

TEST_F(PPFiles, AnOutsideTargetLeavesTheFileOutsideUntouched) {
  test::WritePPTXFixture(dir.file("hostile.pptx"), {.ThirdTarget = "../../victim.xml"});
  ThxPPTXReader reader;
  // The package is opened first because the outside path depends on the folder the reader unpacked
  // into. The text is loaded only after the victim file exists, otherwise there would be nothing
  // to pick up by mistake.
  ASSERT_TRUE(reader.OpenFile(dir.file("hostile.pptx"), {}));
  // Where the target would land outside the unpacked package.
  const std::string victim =
      ExtractFilePath(ExcludeTrailingPathDelimiter(reader.BaseFolder())) + "victim.xml";
  // Holds both a text and a transition, so reading the file would show in the slide's Text and
  // rewriting it would show in the final comparison.
  const std::string content = "<p:sld><a:t>secret</a:t><p:transition><p:fade/></p:transition></p:sld>";
  test::WriteFile(victim, content);
  reader.LoadSlideText();
  ASSERT_EQ(reader.SlideCount(), 3);
  // The slide with the outside target still counts as the third slide; it just has no text.
  EXPECT_EQ(reader.Slides(2)->Text, u"");
  EXPECT_TRUE(reader.StripAnimations(dir.file("copy.pptx")));
  EXPECT_EQ(test::ReadFile(victim), content);
  reader.CloseFile();
  // The victim lies beside the reader's folder, not in it, so CloseFile does not take it along.
  std::filesystem::remove(victim);
}

// The bytes below a folder, counted as the files hold them.
uint64_t FolderBytes(const std::string& folder) {
  // With the error_code form a folder that cannot be opened gives an end iterator instead of an
  // exception, and the total stays 0.
  uint64_t total = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
    if (entry.is_regular_file(ec)) total += entry.file_size(ec);
  return total;
}

// The probe's info under a time limit: a reader that slows down with the
// size of what it reads is killed and fails the case.
test::ProcessResult InfoWithin(const std::string& file, int seconds) {
  // The probe is named by its full path because timeout has to start it. When the limit passes,
  // the status is neither 0 nor 1, so callers expecting success and callers expecting a refusal
  // both fail.
  return test::RunProcess(
      {"/usr/bin/timeout", "-s", "KILL", std::to_string(seconds), test::BinDir() + "/zvprobe-powerpoint", "info", file});
}

// Slides of many text runs and slide lists of many entries: each scan of
// the tag scanners costs the distance it walks, never the whole text again.
TEST_F(PPFiles, LongSlidesAndLongSlideListsAreReadInTime) {
  // The expected counts differ on purpose. In ids.pptx the 20000 extra ids all count as slides,
  // 20000 + 3 = 20003, but only 5000 of them have a relationship, so just 5000 text lines join the
  // fixture's own 4.
  struct Case {
    const char* name;
    test::PPTXFixtureOptions options;
    size_t slides;
    size_t textLines;
  } cases[] = {
      {"runs.pptx", {.TextRuns = 80000}, 3, 4 + 80000},
      {"ids.pptx", {.ExtraSlideIds = 20000, .ExtraSlideRelationships = 5000}, 20003, 4 + 5000},
  };
  for (const auto& c : cases) {
    test::WritePPTXFixture(dir.file(c.name), c.options);
    const auto run = InfoWithin(dir.file(c.name), 5);
    ASSERT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
    EXPECT_EQ(test::ProbeValue(run.out, "slides"), std::to_string(c.slides)) << c.name;
    size_t lines = 0;
    // The leading newline ties the match to the start of a line, so "text: " inside a slide's
    // words is not counted. Searching on from at + 1 moves past the match just found.
    for (size_t at = run.out.find("\ntext: "); at != std::string::npos; at = run.out.find("\ntext: ", at + 1)) ++lines;
    EXPECT_EQ(lines, c.textLines) << c.name;
  }
}

// Slide entries that no relationship names are never unpacked; named ones
// are unpacked only up to the total cap, and past it the package is
// refused with its reason.
TEST_F(PPFiles, OnlyNamedSlidePartsAreUnpackedAndTheTotalIsCapped) {
  test::WriteDeck("slides", dir.file("unnamed.pptx"), {"64", "1048576", "unnamed"});
  {
    ThxPPTXReader reader;
    ASSERT_TRUE(reader.OpenFile(dir.file("unnamed.pptx")));
    // The limit is 64 * 1024 = 65536 bytes for the whole unpacked folder.
    EXPECT_LT(FolderBytes(reader.BaseFolder()), uint64_t(64) << 10);
    reader.LoadSlideText();
    // Leaving the unnamed entries packed must not cost the real slides: all three are there and
    // the second still has its text.
    ASSERT_EQ(reader.SlideCount(), 3);
    EXPECT_EQ(reader.Slides(1)->Text, u"Zweite Folie gruen");
  }
  test::WriteDeck("slides", dir.file("named.pptx"), {"80", "1048576", "named"});
  {
    ThxPPTXReader reader;
    EXPECT_FALSE(reader.OpenFile(dir.file("named.pptx")));
    EXPECT_NE(Utf16ToUtf8(reader.ErrorMsg()).find("unpacks to more than"), std::string::npos)
        << Utf16ToUtf8(reader.ErrorMsg());
    EXPECT_EQ(reader.SlideCount(), 0);
  }
  // The same refusal seen from outside: the probe has to give up within the limit and pass the
  // reader's reason on in its error output.
  const auto run = InfoWithin(dir.file("named.pptx"), 5);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("unpacks to more than"), std::string::npos) << run.err;
}

// The copy for the Viewer has the source's entries in the source's order:
// the content types first, and no folder entries the source lacked.
TEST_F(PPFiles, TheStrippedCopyKeepsTheSourcesEntriesInOrder) {
  test::WriteDeck("colours", dir.file("deck.pptx"));
  std::filesystem::create_directories(dir.file("out"));
  const auto run = test::RunProbe("zvprobe-powerpoint", {"strip", dir.file("deck.pptx"), dir.file("out/deck.pptx")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto source = ZipEntries(dir.file("deck.pptx"));
  ASSERT_EQ(source.front(), "[Content_Types].xml");
  // Compared unsorted, so a moved, added or lost entry fails here.
  EXPECT_EQ(ZipEntries(dir.file("out/deck.pptx")), source);
}

}  // namespace
}  // namespace zv
