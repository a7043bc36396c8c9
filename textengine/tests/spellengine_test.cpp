// The spell-check engine over Hunspell's US English dictionary: the ignore
// rules of the parsing loop, the custom dictionary and learning files, the
// speller over an input manager, the suggestion menu and the spell probe.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HX.AdvEditSpeller.h"
#include "edit_support.h"
#include "format_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using namespace formattest;

// Every suspect word of a plain text, as "word@position".
std::vector<std::string> Suspects(TaeSpellEngine& engine, const std::u16string& text) {
  // The engine counts characters from 1, so the callback takes one off to index the string:
  // position 1 reads text[0].
  TaeSpellTextSource source{[&] { return static_cast<int32_t>(text.size()); },
                            [&](int32_t pos) { return text[static_cast<size_t>(pos) - 1]; }};
  std::vector<std::string> out;
  // The tests call this several times on one engine, so each pass has to begin without anything
  // left over from the last one.
  engine.ResetPass();
  int32_t pos = 1, position = 0;
  // NextSuspectWord moves pos on by itself and reports where the word starts in position. An empty
  // word means the text is used up and ends the loop.
  for (std::u16string w; !(w = engine.NextSuspectWord(source, pos, position)).empty();)
    out.push_back(U8(w) + "@" + std::to_string(position));
  EXPECT_EQ(position, 0) << "the end of the text answers position 0";
  return out;
}

// Each test gets a fresh engine and folder. If en_US cannot be opened, the fatal assertion in
// SetUp keeps the test body from running.
struct SpellEngine : ::testing::Test {
  TaeSpellEngine engine;
  test::TempDir dir;
  void SetUp() override { ASSERT_TRUE(engine.OpenDictionary(u"en_US")); }
};

TEST_F(SpellEngine, IgnoreRulesFollowTheOptions) {
  const std::u16string text = u"NASA sent z9z mail to www.exampel.org and me@exampel.org, the the end; teh";
  struct Case {
    uint32_t options;
    std::vector<std::string> expected;
  };
  // Each row after the first switches one rule off, and the words that rule was hiding appear. Of
  // the pair "the the" at 59 and 63 it is the second that is reported. Without the internet rule
  // an address falls apart at its dots and at-sign, so "exampel" turns up at 27 and 46, while its
  // correctly spelled parts pass.
  const Case cases[] = {
      {kSpellOptionsOffered, {"the@63", "teh@72"}},
      {kSpellOptionsOffered & ~soRepeated, {"teh@72"}},
      {kSpellOptionsOffered & ~soInternet, {"www@23", "exampel@27", "exampel@46", "the@63", "teh@72"}},
      {kSpellOptionsOffered & ~soNumbers, {"z9z@11", "the@63", "teh@72"}},
  };
  for (const auto& c : cases) {
    engine.Options = c.options;
    EXPECT_EQ(Suspects(engine, text), c.expected) << c.options;
  }
  engine.Options = kSpellOptionsOffered & ~soUpcase;
  // With the upper-case rule off, both capital words are looked up. NASA passes the lookup, and
  // ZZYZX is reported at 6.
  EXPECT_EQ(Suspects(engine, u"NASA ZZYZX yes"), (std::vector<std::string>{"ZZYZX@6"}));
  engine.Options = kSpellOptionsOffered;
  EXPECT_TRUE(Suspects(engine, u"The Lord is my shepherd, I shall not want.").empty());
  EXPECT_TRUE(Suspects(engine, u"the, the").empty()) << "punctuation between parts a repeated pair";
}

TEST_F(SpellEngine, ALongTokenIsTestedForAnAddressOnce) {
  // A token of thousands of hyphenated words with no space: each word is checked, but the
  // token is scanned for an address once, so the reads stay proportional to the text.
  std::u16string text;
  // 2000 times four characters puts "teh" at 8001. The hyphens also keep the run of "the" from
  // counting as repeated words, or the first suspect would come much earlier.
  for (int i = 0; i < 2000; ++i) text += u"the-";
  text += u"teh";
  int64_t reads = 0;
  TaeSpellTextSource source{[&] { return static_cast<int32_t>(text.size()); },
                            [&](int32_t pos) {
                              // Counts every character the engine asks for, which measures the
                              // work without depending on the machine's speed.
                              ++reads;
                              return text[static_cast<size_t>(pos) - 1];
                            }};
  engine.Options = kSpellOptionsOffered;
  engine.ResetPass();
  int32_t pos = 1, position = 0;
  EXPECT_EQ(engine.NextSuspectWord(source, pos, position), u"teh");
  EXPECT_EQ(position, 8001);
  // The text has 8003 characters, so the limit is 64024 reads. Scanning the rest of the token
  // again for each of the 2000 words would take about 8 million.
  EXPECT_LT(reads, 8 * static_cast<int64_t>(text.size()));
}

TEST_F(SpellEngine, CustomDictionaryListsSurviveARestart) {
  const std::string file = dir.file("sub/custom.dic");
  {
    // There is no save call in this block: the three changes below must reach the file by
    // themselves, as the comparison after it shows.
    engine.SetCustomDictionary(file);
    auto& custom = *engine.CustomDictionary();
    custom.Add(u"Zevarinthal");
    custom.Exclude(u"color");
    custom.AddAutoCorrect(u"recieve", u"receive");
  }
  // One entry to a line under a heading comment: a bare word is an added one, "!" marks an
  // excluded one and "=" joins a word to its correction.
  EXPECT_EQ(test::ReadFile(file), "# Zevarinthal custom dictionary\nZevarinthal\n!color\nrecieve=receive\n");
  // A second engine shares no memory with the first, so whatever it knows of these words comes
  // from the file.
  TaeSpellEngine again;
  ASSERT_TRUE(again.OpenDictionary(u"en_US"));
  again.SetCustomDictionary(file);
  EXPECT_TRUE(again.CheckWord(u"Zevarinthal"));
  EXPECT_FALSE(again.CheckWord(u"color")) << "excluded although the dictionary knows it";
  EXPECT_FALSE(again.CheckWord(u"recieve"));
  // A stored correction goes ahead of the dictionary's own suggestions, and its word counts as
  // misspelled.
  EXPECT_EQ(again.Suggest(u"recieve").front(), u"receive");
  again.CustomDictionary()->Add(u"color");
  EXPECT_TRUE(again.CheckWord(u"color")) << "adding takes a word off the excluded list";
}

TEST_F(SpellEngine, CustomWordsFollowTheDictionarysCaseRules) {
  const std::string file = dir.file("custom.dic");
  engine.SetCustomDictionary(file);
  EXPECT_FALSE(engine.CheckWord(u"Yeshua"));
  // An entry in small letters also covers the capitalised and the all-capitals form. "Elohim"
  // below covers itself and ELOHIM but not "elohim".
  engine.CustomDictionary()->Add(u"yeshua");
  EXPECT_TRUE(engine.CheckWord(u"yeshua"));
  EXPECT_TRUE(engine.CheckWord(u"Yeshua")) << "at the start of a line";
  EXPECT_TRUE(engine.CheckWord(u"YESHUA"));
  engine.CustomDictionary()->Add(u"Elohim");
  EXPECT_TRUE(engine.CheckWord(u"ELOHIM"));
  EXPECT_FALSE(engine.CheckWord(u"elohim")) << "a name added with its capital keeps it";
  // Removal must also take back the forms that followed from the entry, hence the check on the
  // capitalised spelling.
  engine.CustomDictionary()->Remove(u"yeshua");
  EXPECT_FALSE(engine.CheckWord(u"Yeshua")) << "taken off the list";
  EXPECT_TRUE(engine.CheckWord(u"ELOHIM")) << "the others stay";
  EXPECT_TRUE(engine.CheckWord(u"grace")) << "the dictionary's own words too";
  // Each change replaced the file whole: no temporary file stays behind.
  EXPECT_EQ(test::ReadFile(file), "# Zevarinthal custom dictionary\nElohim\n");
  size_t files = 0;
  // The bool adds 0 or 1, so this counts the regular files in the folder; the one expected is
  // custom.dic.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST_F(SpellEngine, ACustomDictionaryFileIsReadWithCommentsBOMAndCRLF) {
  const std::string file = dir.file("custom.dic");
  // A byte order mark left on the first line would hide its "#" and turn the comment into a word.
  // A carriage return left on a line would become part of the entry, and the lookups below would
  // miss it.
  test::WriteFile(file, "\xEF\xBB\xBF# words\r\nHalleluja\r\n\r\n!teh\r\nwrod=word\r\n");
  TaeCustomDictionary custom(file);
  EXPECT_TRUE(custom.IsAdded(u"Halleluja"));
  EXPECT_FALSE(custom.IsAdded(u"# words"));
  EXPECT_TRUE(custom.IsExcluded(u"teh"));
  EXPECT_EQ(custom.AutoCorrection(u"wrod"), u"word");
}

TEST_F(SpellEngine, LearnedReplacementsComeFirstAndAreKept) {
  const std::string file = dir.file("learning.adl");
  engine.SetLearningFile(file);
  // "still" is learned first but once, "stile" later but twice. The count decides the order, so
  // "stile" leads both in the file and in the suggestions.
  engine.Learning()->Learn(u"stil", u"still");
  engine.Learning()->Learn(u"stil", u"stile");
  engine.Learning()->Learn(u"stil", u"stile");
  // Word, replacement and count are separated by tabs, and the file is up to date after the last
  // Learn without a save.
  EXPECT_EQ(test::ReadFile(file), "stil\tstile\t2\nstil\tstill\t1\n");
  TaeSpellEngine again;
  ASSERT_TRUE(again.OpenDictionary(u"en_US"));
  again.SetLearningFile(file);
  auto suggestions = again.Suggest(u"stil");
  ASSERT_GE(suggestions.size(), 3u);
  EXPECT_EQ(suggestions[0], u"stile");
  EXPECT_EQ(suggestions[1], u"still");
  // Hunspell suggests "still" for "stil" on its own account too, so the learned list and the
  // dictionary's have to be merged without duplicates.
  EXPECT_EQ(std::count(suggestions.begin(), suggestions.end(), u"still"), 1) << "no repeats";
}

TEST_F(SpellEngine, DictionariesAreFoundInTheFoldersInOrder) {
  // A tiny dictionary of its own in the first folder wins over the system's.
  test::WriteFile(dir.file("xx_TEST.aff"), "SET UTF-8\n");
  // A Hunspell .dic file starts with the number of its words, here 1.
  test::WriteFile(dir.file("xx_TEST.dic"), "1\nhallelujah\n");
  // The first folder does not exist. The search has to pass over it and go on to the next one.
  engine.DictionaryFolders = {dir.file("missing"), dir.path()};
  ASSERT_TRUE(engine.OpenDictionary(u"xx_TEST"));
  EXPECT_TRUE(engine.CheckWord(u"hallelujah"));
  // The fixture had opened en_US, which knows "shepherd". Opening another dictionary replaces it
  // instead of adding to it.
  EXPECT_FALSE(engine.CheckWord(u"shepherd"));
  EXPECT_FALSE(engine.OpenDictionary(u"no_SUCH"));
  EXPECT_FALSE(engine.OpenDictionary(u"../xx_TEST")) << "a name is not a path";
}

TEST_F(SpellEngine, WordsPassInTheDictionarysOwnEncoding) {
  // The same two words in a UTF-8 dictionary and in a Latin-1 one.
  struct Case {
    const char* name;
    // The SET line names the encoding of both files, and the engine has to convert its UTF-16
    // words to it and the suggestions back. TRY lists the letters Hunspell puts in when it looks
    // for suggestions; the accented letter is there so that the last check of the loop can find
    // its word.
    std::string aff, dic;
  } cases[] = {
      {"xx_UTF", "SET UTF-8\nTRY \xC3\xBC\n", "2\ngr\xC3\xBC\xC3\x9F\ncaf\xC3\xA9\n"},
      {"xx_LAT", "SET ISO8859-1\nTRY \xFC\n", "2\ngr\xFC\xDF\ncaf\xE9\n"},
  };
  // Searching the test's folder alone keeps installed dictionaries out of the result.
  engine.DictionaryFolders = {dir.path()};
  for (const auto& c : cases) {
    test::WriteFile(dir.file(std::string(c.name) + ".aff"), c.aff);
    test::WriteFile(dir.file(std::string(c.name) + ".dic"), c.dic);
    ASSERT_TRUE(engine.OpenDictionary(Utf8ToUtf16(c.name))) << c.name;
    EXPECT_TRUE(engine.CheckWord(u"gr\u00FC\u00DF")) << c.name;
    EXPECT_TRUE(engine.CheckWord(u"caf\u00E9")) << c.name;
    // The plain "e" must fail: a conversion that dropped accents would let it pass.
    EXPECT_FALSE(engine.CheckWord(u"cafe")) << c.name;
    const auto suggestions = engine.Suggest(u"gru\u00DF");
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), u"gr\u00FC\u00DF"), suggestions.end()) << c.name;
  }
}

TEST_F(SpellEngine, TheCustomDictionaryListsAreListedAndEditedWithOneWordInOneList) {
  const std::string file = dir.file("Hymns.adu");
  TaeCustomDictionary custom(file);
  using V = std::vector<std::u16string>;
  using P = std::vector<TaeCustomDictionary::TPair>;
  // The calls answer true when they changed something and false when things were already so or
  // there was no entry to change. The revision moves along with the true answers.
  EXPECT_TRUE(custom.AddAutoCorrect(u"teh", u"the"));
  EXPECT_EQ(custom.Revision(), 1u) << "an auto-correct pair counts as a change";
  EXPECT_TRUE(custom.AddAutoCorrect(u"adn", u"and"));
  EXPECT_FALSE(custom.AddAutoCorrect(u"adn", u"and")) << "already so";
  EXPECT_TRUE(custom.Exclude(u"alot"));
  EXPECT_TRUE(custom.Add(u"selah"));
  // The pairs come back sorted by word, not in the order they were added: "adn" stands before
  // "teh".
  EXPECT_EQ(custom.AutoCorrections(), (P{{u"adn", u"and"}, {u"teh", u"the"}}));
  EXPECT_EQ(custom.ExcludedWords(), V{u"alot"});
  EXPECT_EQ(custom.AddedWords(), V{u"selah"});
  EXPECT_EQ(custom.EntryCount(), 4u);

  // A word moves between the lists and is never in two.
  EXPECT_TRUE(custom.Exclude(u"teh"));
  EXPECT_TRUE(custom.AutoCorrection(u"teh").empty());
  EXPECT_TRUE(custom.AddAutoCorrect(u"alot", u"a lot"));
  EXPECT_FALSE(custom.IsExcluded(u"alot"));
  EXPECT_TRUE(custom.Add(u"adn"));
  EXPECT_EQ(custom.AutoCorrections(), (P{{u"alot", u"a lot"}}));
  EXPECT_TRUE(custom.SetCorrection(u"alot", u"allot"));
  EXPECT_FALSE(custom.SetCorrection(u"selah", u"x")) << "no pair to change";

  EXPECT_TRUE(custom.RemoveExcluded(u"teh"));
  EXPECT_FALSE(custom.RemoveExcluded(u"teh"));
  EXPECT_TRUE(custom.RemoveAutoCorrect(u"alot"));
  EXPECT_FALSE(custom.RemoveAutoCorrect(u"alot"));
  EXPECT_TRUE(custom.Remove(u"selah"));
  EXPECT_EQ(test::ReadFile(file), "# Zevarinthal custom dictionary\nadn\n");
  // Four changes up to the first listing, three moves, one new correction and three removals make
  // 11. A move touches two lists but counts once, and the calls that answered false add nothing.
  EXPECT_EQ(custom.Revision(), 11u) << "each kept change counts once";

  // What the file's lines could not hold is refused and nothing is written.
  const uint32_t revision = custom.Revision();
  // Written as a line, "a=b" would be read back as a pair, "!x" as an exclusion and "#x" as a
  // comment. A line break would split one entry into two.
  for (const char16_t* word : {u"", u"a=b", u"!x", u"#x", u"two\nlines", u"cr\rx"}) {
    EXPECT_FALSE(custom.Add(word)) << U8(word);
    EXPECT_FALSE(custom.Exclude(word)) << U8(word);
  }
  // The correction is held to similar limits: no line break, and not empty.
  EXPECT_FALSE(custom.AddAutoCorrect(u"teh", u"the\nx"));
  EXPECT_FALSE(custom.AddAutoCorrect(u"teh", u""));
  EXPECT_EQ(custom.Revision(), revision);
  // Read afresh from the file, so a refused word that had slipped into it would show here.
  EXPECT_EQ(TaeCustomDictionary(file).AddedWords(), V{u"adn"});
}

TEST_F(SpellEngine, AFailedCustomDictionaryWriteRaisesAndKeepsTheLists) {
  // A plain file stands where the dictionary's folder would have to be, so the write cannot
  // succeed.
  test::WriteFile(dir.file("file"), "not a folder");
  TaeCustomDictionary custom(dir.file("file/x.adu"));
  EXPECT_ANY_THROW(custom.Add(u"hosanna"));
  EXPECT_ANY_THROW(custom.AddAutoCorrect(u"teh", u"the"));
  // A change that could not be written must not stay in memory either. Otherwise the lists would
  // differ from the file and the revision would announce a change that was not kept.
  EXPECT_EQ(custom.EntryCount(), 0u);
  EXPECT_EQ(custom.Revision(), 0u);
  EXPECT_EQ(test::ReadFile(dir.file("file")), "not a folder");
}

// Two tiny languages of their own: a word of either is right.
struct SeveralDictionaries : ::testing::Test {
  TaeSpellEngine engine;
  test::TempDir dir;
  void SetUp() override {
    std::filesystem::create_directories(dir.file("more"));
    std::filesystem::create_directories(dir.file("user"));
    test::WriteFile(dir.file("xx_AA.aff"), "SET UTF-8\nTRY aeiouhlnprsty\n");
    test::WriteFile(dir.file("xx_AA.dic"), "3\nhallelujah\nshepherd\nthe\n");
    test::WriteFile(dir.file("more/xx_BB.aff"), "SET UTF-8\nTRY aeiouklry\n");
    test::WriteFile(dir.file("more/xx_BB.dic"), "2\nkyrie\neleison\n");
    // xx_AA lies in the main folder and xx_BB only in the added one, so a test that opens xx_BB
    // also shows that the added folders are searched.
    engine.DictionaryFolders = {dir.path()};
    engine.AddedDictionaryFolders = {dir.file("more")};
    ASSERT_TRUE(engine.OpenDictionary(u"xx_AA"));
  }
};

TEST_F(SeveralDictionaries, AWordIsRightWhenAnyLanguageTakesItAndEachSuggests) {
  EXPECT_FALSE(engine.CheckWord(u"kyrie"));
  // Of the four names, xx_AA is the language already open and the second xx_BB is a repeat.
  // no_SUCH cannot be opened but stays on the list, and it must not keep xx_BB from working.
  engine.SetAdditionalDictionaries({u"xx_BB", u"no_SUCH", u"xx_AA", u"xx_BB"});
  EXPECT_EQ(engine.AdditionalDictionaries(), (std::vector<std::u16string>{u"xx_BB", u"no_SUCH"}))
      << "the language and repeats are left out; a missing one is kept";
  for (const char16_t* word : {u"kyrie", u"eleison", u"hallelujah", u"Shepherd"}) EXPECT_TRUE(engine.CheckWord(word));
  EXPECT_FALSE(engine.CheckWord(u"christe"));
  auto has = [](const std::vector<std::u16string>& list, const std::u16string& w) {
    return std::find(list.begin(), list.end(), w) != list.end();
  };
  // "kyrie" can come only from xx_BB and "hallelujah" only from xx_AA, so both dictionaries are
  // asked.
  EXPECT_TRUE(has(engine.Suggest(u"kyrei"), u"kyrie"));
  EXPECT_TRUE(has(engine.Suggest(u"halelujah"), u"hallelujah"));
  // An empty list drops the further languages at once.
  engine.SetAdditionalDictionaries({});
  EXPECT_FALSE(engine.CheckWord(u"kyrie"));
  // A language chosen that was a further one is not kept twice.
  engine.SetAdditionalDictionaries({u"xx_BB"});
  // xx_BB becomes the main language here, so it has to leave the further ones.
  ASSERT_TRUE(engine.OpenDictionary(u"xx_BB"));
  EXPECT_TRUE(engine.AdditionalDictionaries().empty());
}

TEST_F(SeveralDictionaries, EveryCustomDictionarysWordsExclusionsAndCorrectionsApply) {
  // One entry of each kind, in a file without the heading comment: added, excluded and corrected.
  test::WriteFile(dir.file("Songs.adu"), "maranatha\n!shepherd\nhalelujah=hallelujah\n");
  engine.SetCustomDictionary(dir.file("Hymns.adu"));
  // Hymns.adu is already the active dictionary and Songs.adu is named twice, which leaves one
  // further dictionary.
  engine.SetAdditionalCustomDictionaries({dir.file("Songs.adu"), dir.file("Hymns.adu"), dir.file("Songs.adu")});
  ASSERT_EQ(engine.AdditionalCustomDictionaries().size(), 1u) << "the active one and repeats are left out";
  // Refers to the engine's own object. The changes made through it below must show in the engine's
  // answers, and the object must live on when it becomes the active dictionary at the end.
  TaeCustomDictionary& songs = *engine.AdditionalCustomDictionaries()[0];
  EXPECT_EQ(engine.FindCustomDictionary(dir.file("Songs.adu")).get(), &songs);
  EXPECT_EQ(engine.FindCustomDictionary(dir.file("Hymns.adu")).get(), engine.CustomDictionary());
  // A file that the engine has not been given yields null; the lookup does not open it.
  EXPECT_EQ(engine.FindCustomDictionary(dir.file("Other.adu")), nullptr);

  EXPECT_TRUE(engine.CheckWord(u"maranatha"));
  EXPECT_TRUE(engine.CheckWord(u"Maranatha")) << "its words follow the language's case rules";
  EXPECT_FALSE(engine.CheckWord(u"shepherd")) << "excluded by one although the language has it";
  EXPECT_FALSE(engine.CheckWord(u"halelujah"));
  const auto suggestions = engine.Suggest(u"halelujah");
  ASSERT_FALSE(suggestions.empty());
  EXPECT_EQ(suggestions.front(), u"hallelujah");
  const auto near = engine.Suggest(u"shepherdd");
  EXPECT_EQ(std::find(near.begin(), near.end(), u"shepherd"), near.end()) << "an excluded word is never offered";

  // A change to a further dictionary counts at once.
  EXPECT_FALSE(engine.CheckWord(u"Selah"));
  // The word is added to the further dictionary directly and not through the engine, so an answer
  // the engine kept from the check before would now be wrong.
  songs.Add(u"selah");
  EXPECT_TRUE(engine.CheckWord(u"Selah"));
  songs.RemoveExcluded(u"shepherd");
  EXPECT_TRUE(engine.CheckWord(u"shepherd"));
  songs.Remove(u"selah");
  EXPECT_FALSE(engine.CheckWord(u"Selah")) << "taken off the list";
  // Added words still go to the active one alone.
  engine.CustomDictionary()->Add(u"hosanna");
  EXPECT_FALSE(songs.IsAdded(u"hosanna"));
  // A further dictionary made active is the same object, not a second writer.
  engine.SetCustomDictionary(dir.file("Songs.adu"));
  // Every change rewrites the whole file, so two objects for one file would overwrite each other's
  // entries.
  EXPECT_EQ(engine.CustomDictionary(), &songs);
  EXPECT_TRUE(engine.AdditionalCustomDictionaries().empty());
}

TEST_F(SeveralDictionaries, TheConfigurationKeepsTheFurtherDictionariesAndTheAddedFolders) {
  // The trailing slash matters, as file names are appended to this string directly.
  const std::string user = dir.file("user/");
  test::WriteFile(user + "Songs.adu", "maranatha\n");
  test::WriteFile(dir.file("elsewhere.adu"), "selah\n");
  engine.ConfigFileName = user + "spelling.cfg";
  // This folder is never created. It goes through saving and loading to show that a missing folder
  // is not dropped from the settings.
  engine.AddedDictionaryFolders.push_back(dir.file("gone"));
  engine.SetAdditionalDictionaries({u"xx_BB"});
  engine.SetCustomDictionary(user + "Hymns.adu");
  engine.SetAdditionalCustomDictionaries({user + "Songs.adu", dir.file("elsewhere.adu")});
  engine.SaveConfig();
  const std::string cfg = test::ReadFile(user + "spelling.cfg");
  // A custom dictionary in the configuration's own folder is written by its bare name, one from
  // elsewhere with its full path, as the list of further ones shows with both kinds.
  EXPECT_NE(cfg.find("CustomDictionary=Hymns.adu\r\n"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("AdditionalDictionaries=xx_BB\r\n"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("AdditionalCustomDictionaries=Songs.adu;" + dir.file("elsewhere.adu") + "\r\n"),
            std::string::npos)
      << cfg;
  EXPECT_NE(cfg.find("[DictionaryFolders]\r\nFolder1=" + dir.file("more") + "\r\nFolder2=" + dir.file("gone")),
            std::string::npos)
      << cfg;

  TaeSpellEngine again;
  // The new engine is given only the main folder. xx_BB lies in "more", which it learns of from
  // the configuration, so loading has to take in the folders before it opens the further
  // dictionaries.
  again.DictionaryFolders = {dir.path()};
  again.ConfigFileName = user + "spelling.cfg";
  again.LoadConfig();
  EXPECT_EQ(again.AddedDictionaryFolders, (std::vector<std::string>{dir.file("more"), dir.file("gone")}))
      << "a folder missing now is kept";
  EXPECT_EQ(again.Language, u"xx_AA");
  EXPECT_EQ(again.AdditionalDictionaries(), std::vector<std::u16string>{u"xx_BB"});
  EXPECT_TRUE(again.CheckWord(u"kyrie"));
  ASSERT_NE(again.CustomDictionary(), nullptr);
  // The bare name in the file is completed with the configuration's folder again.
  EXPECT_EQ(again.CustomDictionary()->FileName(), user + "Hymns.adu");
  ASSERT_EQ(again.AdditionalCustomDictionaries().size(), 2u);
  EXPECT_TRUE(again.CheckWord(u"maranatha"));
  EXPECT_TRUE(again.CheckWord(u"selah"));
  // Loading must replace the list of folders; appending to it would give four.
  again.LoadConfig();
  EXPECT_EQ(again.AddedDictionaryFolders.size(), 2u) << "loading again repeats no folder";
}

TEST(Speller, ConfigurationComesFromTheUserFolderWithSomeOptionsAlwaysOff) {
  test::TempDir user, shared, program;
  const std::string u = user.path() + "/", s = shared.path() + "/", p = program.path() + "/";
  // 2047 sets the eleven lowest bits, so the options that loading has to clear are shown by their
  // absence. The custom dictionary is a bare name and is looked for in the user folder.
  test::WriteFile(u + "spelling.cfg", "[Spelling]\r\nOptions=2047\r\nLanguage=en_US\r\nCustomDictionary=mine.dic\r\n");
  auto speller = CreateSpeller(s, u, p);
  auto& engine = GetSpellEngine(*speller);
  // The user folder is searched first, although it is the second argument and the shared folder
  // the first.
  EXPECT_EQ(engine.DictionaryFolders, (std::vector<std::string>{u, s, p}));
  EXPECT_EQ(engine.Options, 2047u & ~kSpellOptionsSwitchedOff);
  EXPECT_TRUE(engine.HasDictionary());
  EXPECT_TRUE(speller->GetCanAddWord());
  speller->AddWord(u"Zevarinthal");
  EXPECT_NE(test::ReadFile(u + "mine.dic").find("Zevarinthal\n"), std::string::npos);
  // Punctuation around a word is left out of the comparison, and the removal below takes the word
  // in curly quotes in the same way.
  EXPECT_TRUE(speller->IsAddedWord(u"Zevarinthal,"));
  EXPECT_TRUE(speller->IsAddedWord(u"(Zevarinthal)"));
  speller->RemoveAddedWord(u"\u201CZevarinthal\u201D");
  EXPECT_FALSE(speller->IsAddedWord(u"Zevarinthal"));

  // The same path for two roles is kept once, so it is not searched twice.
  auto same = CreateSpeller(u, u, p);
  EXPECT_EQ(GetSpellEngine(*same).DictionaryFolders, (std::vector<std::string>{u, p}));
  EXPECT_FALSE(CreateSpeller(s, s + "none/", p)->GetCanAddWord()) << "no custom dictionary configured";
}

// A speller that offers a given number of suggestions for every word.
struct TManySuggestions : TaeSpellWrap {
  TManySuggestions(std::shared_ptr<TaeSpellEngine> e, int n) : TaeSpellWrap(std::move(e)), count(n) {}
  // Only the suggestions are replaced. The misspelled words still come from the real engine, so
  // the menu has something to open on.
  void Suggest(const std::u16string&, std::vector<std::u16string>& s) override {
    s.clear();
    for (int i = 0; i < count; ++i) s.push_back(u"s" + Utf8ToUtf16(std::to_string(i)));
  }
  int count;
};

struct SpellerOnText : ::testing::Test {
  // The text and the formatter are declared before the input manager that is attached to them, so
  // they are destroyed after it.
  std::unique_ptr<TaeTextData> text = PlainText(u"teh cat\r\nwrod here");
  std::unique_ptr<TaeTextFormatterWin> f = NewFormatter();
  TaeInputManager m;
  std::unique_ptr<edittest::TaeUndoHost> host;
  std::shared_ptr<TaeSpellEngine> engine = std::make_shared<TaeSpellEngine>();
  test::TempDir dir;
  void SetUp() override {
    ASSERT_TRUE(engine->OpenDictionary(u"en_US"));
    f->Format(*text, 400.0f);
    m.Attach(*text, *f, false);
    host = std::make_unique<edittest::TaeUndoHost>(m);
  }
  void TearDown() override { host.reset(); }
  // Checks the text before it opens the menu, because the index counts in the list of misspelled
  // words that the check fills: here 0 is "teh" and 1 is "wrod". Disabled entries are marked
  // "(off)" so that one comparison covers both caption and state.
  std::vector<std::string> Menu(IaeSpellerPtr speller, int32_t index) {
    m.SetLiveSpeller(speller);
    m.DoLiveSpellcheck();
    menu.InitSpellMenu(m, *speller, index);
    std::vector<std::string> out;
    for (const auto& item : menu.Items()) out.push_back(U8(item.Caption) + (item.Enabled ? "" : " (off)"));
    return out;
  }
  TaeLiveSpellPopupMenu menu;
};

TEST_F(SpellerOnText, LiveSpellingMarksTheSuspectWords) {
  m.SetLiveSpeller(std::make_shared<TaeSpellWrap>(engine));
  m.DoLiveSpellcheck();
  ASSERT_EQ(m.MisspelledWordCount(), 2);
  EXPECT_EQ(m.GetMisspelledWord(0), u"teh");
  EXPECT_EQ(m.GetMisspelledWord(1), u"wrod");
}

TEST_F(SpellerOnText, TheMenuShowsAtMostElevenSuggestionsAndAddOnlyWithACustomDictionary) {
  using V = std::vector<std::string>;
  // Fifteen are offered, s0 to s10 are shown.
  EXPECT_EQ(Menu(std::make_shared<TManySuggestions>(engine, 15), 0),
            (V{"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "-", "Ignore", "Ignore All"}));
  // The line that stands in for the suggestions is disabled, so it cannot be chosen as a
  // replacement.
  EXPECT_EQ(Menu(std::make_shared<TManySuggestions>(engine, 0), 0),
            (V{"No Suggestions (off)", "-", "Ignore", "Ignore All"}));
  // From here on the engine has a custom dictionary, which brings in the last entry of the menu.
  engine->SetCustomDictionary(dir.file("custom.dic"));
  EXPECT_EQ(Menu(std::make_shared<TManySuggestions>(engine, 1), 1),
            (V{"s0", "-", "Ignore", "Ignore All", "Add to Dictionary"}));
}

TEST_F(SpellerOnText, MenuActionsChangeTheTextAndReportTheWord) {
  engine->SetCustomDictionary(dir.file("custom.dic"));
  engine->SetLearningFile(dir.file("learning.adl"));
  auto speller = std::make_shared<TaeSpellWrap>(engine);
  std::vector<std::string> log;
  menu.OnBeforeSpellChange = [&] { log.push_back("before"); };
  menu.OnAfterSpellChange = [&] { log.push_back("after"); };
  menu.OnSpellWordAdded = [&](TaeLiveSpellPopupMenu&, const std::u16string& w, int32_t i) {
    log.push_back("added " + U8(w) + " " + std::to_string(i));
  };
  Menu(speller, 1);
  // Adding is the last entry when there is a custom dictionary, so the last index finds it however
  // many suggestions precede it.
  menu.Execute(menu.Items().size() - 1);  // Add to Dictionary
  // The word is reported before the pair of change events, with its index still at 1. Afterwards
  // the menu forgets the word, and its index is -1.
  EXPECT_EQ(log, (std::vector<std::string>{"added wrod 1", "before", "after"}));
  EXPECT_EQ(menu.MisspelledWordIndex(), -1);
  EXPECT_TRUE(engine->CheckWord(u"wrod"));
  // The mark is already gone without another check of the text.
  ASSERT_EQ(m.MisspelledWordCount(), 1);

  auto items = Menu(speller, 0);
  // The place of "the" among the suggestions depends on the dictionary, so it is found by its
  // caption. The captions are in the order of the menu's items, so the same index serves Execute.
  const auto the = std::find(items.begin(), items.end(), "the");
  ASSERT_NE(the, items.end());
  menu.Execute(static_cast<size_t>(the - items.begin()));
  // Seven characters are compared, which leaves out the mark that ends the paragraph.
  EXPECT_EQ(U8(text->Paragraph(0).TextNoObjs()).substr(0, 7), "the cat");
  EXPECT_EQ(m.MisspelledWordCount(), 0);
  // Choosing a suggestion also teaches it: the pair is now in the learning file's list.
  EXPECT_EQ(engine->Learning()->Replacements(u"teh"), (std::vector<std::u16string>{u"the"}));
}

TEST_F(SpellerOnText, APassHandedToTheDialogCheckCannotBeUsedAgain) {
  TaeSpellWrap speller(engine);
  auto pass = speller.ParsingEngine_New(m);
  speller.ParsingEngine_InitializeForLiveSpelling(*pass);
  int32_t position = -1;
  EXPECT_EQ(speller.ParsingEngine_NextSuspectWord(*pass, position), u"teh");
  EXPECT_EQ(position, 1);
  // Hands the pass over. From here every use of it has to be refused, a second handover included.
  speller.CheckParserDlg(*pass);
  // The four calls that take a pass are run one by one, and each has to raise the same message.
  for (auto use : std::vector<std::function<void()>>{
           [&] { speller.CheckParserDlg(*pass); },
           [&] { speller.ParsingEngine_InitializeForLiveSpelling(*pass); },
           [&] { speller.ParsingEngine_NextSuspectWord(*pass, position); },
           [&] { speller.ParsingEngine_SetPosition(*pass, 0); }}) {
    try {
      use();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "This parser is no longer valid.");
    }
  }
}

TEST_F(SpellerOnText, APassCanStartAgainFurtherOn) {
  TaeSpellWrap speller(engine);
  auto pass = speller.ParsingEngine_New(m);
  // Position 4 is the space after "teh", so that word lies behind the start. "cat" takes 5 to 7
  // and the paragraph's end 8: the two characters of the line break count as one.
  speller.ParsingEngine_SetPosition(*pass, 4);
  int32_t position = 0;
  EXPECT_EQ(speller.ParsingEngine_NextSuspectWord(*pass, position), u"wrod");
  EXPECT_EQ(position, 9) << "after the paragraph's end at 8";
  EXPECT_EQ(speller.ParsingEngine_NextSuspectWord(*pass, position), u"");
  EXPECT_EQ(position, 0);
}

TEST(SpellProbe, ListsTheKnownMisspellingsAndRemembersAddedWords) {
  const std::string fixture = test::TestData("spell_psalm.txt");
  auto r = test::RunProbe("zvprobe-textengine", {"spell", fixture});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The start of each line is the word's position. "the" at 147 is spelled correctly and is listed
  // as a repeat; its suggestions stop at the menu's limit of eleven.
  EXPECT_EQ(r.out,
            "suspect words: 5\n"
            "16 \"sheperd\": shepherd | sheepherder | - | Ignore | Ignore All\n"
            "66 \"stil\": steel | slit | til | stile | stilt | still | silt | sail | stir | soil | - | Ignore | "
            "Ignore All\n"
            "147 \"the\": he | thee | then | them | they | thew | tee | she | tie | tho | toe | - | Ignore | "
            "Ignore All\n"
            "155 \"Zevarinthal\": Zenithal | - | Ignore | Ignore All\n"
            "167 \"hymnn\": hymn | hymen | hymns | hymn n | - | Ignore | Ignore All\n");

  test::TempDir dir;
  const std::string custom = dir.file("custom.dic");
  // Adding and checking again are two processes, so the word can pass from one to the other only
  // through the custom file.
  auto added = test::RunProbe("zvprobe-textengine", {"spell", fixture, "--custom", custom, "--add", "Zevarinthal"});
  ASSERT_EQ(added.exit_code, 0) << added.err;
  auto restarted = test::RunProbe("zvprobe-textengine", {"spell", fixture, "--custom", custom});
  ASSERT_EQ(restarted.exit_code, 0) << restarted.err;
  // One suspect fewer, and the menu has gained its last entry because a custom dictionary is
  // given.
  EXPECT_NE(restarted.out.find("suspect words: 4\n16 \"sheperd\": shepherd | sheepherder | - | Ignore | Ignore All | "
                               "Add to Dictionary\n"),
            std::string::npos)
      << restarted.out;
  EXPECT_EQ(restarted.out.find("Zevarinthal"), std::string::npos) << restarted.out;

  auto bad = test::RunProbe("zvprobe-textengine", {"spell", fixture, "--dict", "no_SUCH"});
  // An unknown dictionary ends the probe with exit code 1 and a message on the error stream.
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.err, "error: no dictionary no_SUCH\n");
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(SpellerOnText, TheTextCursorLocksTheTextWhileItReads) {
  TaeSpellControlParser parser(m);
  int locks = 0, unlocks = 0;
  parser.OnLock = [&] { ++locks; };
  parser.OnUnLock = [&] { ++unlocks; };
  EXPECT_EQ(parser.GetChar(), u't');
  EXPECT_EQ(parser.GetLine().substr(0, 7), u"teh cat");
  // One lock for each of the two reads, and each is released again.
  EXPECT_EQ(locks, 2);
  EXPECT_EQ(unlocks, 2);
  parser.SetPosition(1, 1, TaeSpellControlParser::ptCurrent);  // the "r" of "wrod"
  EXPECT_EQ(parser.ParseTextDataPos(), 10);
  EXPECT_EQ(parser.GetChar(), u'r');
  int32_t x = -1, y = -1;
  parser.GetPosition(x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_TRUE(parser.MovePrevious());
  EXPECT_EQ(parser.ParseTextDataPos(), 9);
  parser.SetPosition(3, 1, TaeSpellControlParser::ptEnd);
  parser.SetParseTextDataPos(11);
  EXPECT_TRUE(parser.MoveNext());
  EXPECT_FALSE(parser.MoveNext()) << "at the end of the pass";
  // Positions begin at 1, so 0 is outside the text just as 1000 is. Both read as character 0 and
  // raise nothing.
  EXPECT_EQ(parser.CharAt(0), 0);
  EXPECT_EQ(parser.CharAt(1000), 0);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(SpellerOnText, WordsThatCannotBeEditedAreNotChecked) {
  // Taken before the tag is appended, so that the search below starts at the old end and not in
  // the earlier text.
  const int32_t end = text->TextLength();
  text->AppendImmutable(TaeTextRunImmutableType::itTagText, u"Wrongg", u"{tag}", nullptr);
  // SetUp formatted and attached the text before the tag was there, so both steps are repeated.
  f->Format(*text, 400.0f);
  m.Attach(*text, *f, false);
  TaeSpellControlParser parser(m);
  int32_t tag = end;
  while (tag <= text->TextLength() && text->GetCharAtIndex(tag) != u'W') ++tag;
  // A search that failed would stop past the end, where CharAt answers 0 as well, and the next
  // check would pass for the wrong reason.
  ASSERT_LE(tag, text->TextLength());
  EXPECT_EQ(parser.CharAt(tag), 0) << "a tag is not editable";
  m.SetLiveSpeller(std::make_shared<TaeSpellWrap>(engine));
  m.DoLiveSpellcheck();
  // "teh" and "wrod" remain; "Wrongg" would have made three.
  ASSERT_EQ(m.MisspelledWordCount(), 2);
  EXPECT_EQ(m.GetMisspelledWord(1), u"wrod");
}

}  // namespace
}  // namespace zv
