// Zip archives: masks, extraction (also of hostile archives), compression
// with stored and deflated entries, streams and aborts.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "HX.Files.h"
#include "HX.Zip.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Writes an archive with the given entries as they are named, however hostile;
// with store, every file entry is stored uncompressed.
void MakeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                 bool store = false) {
  int error = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  for (const auto& [name, data] : entries) {
    if (!name.empty() && name.back() == '/') {
      // zip_dir_add() puts the closing slash back itself, so it is cut off here.
      zip_dir_add(za, name.substr(0, name.size() - 1).c_str(), 0);
      continue;
    }
    // The extra byte keeps malloc() from being asked for zero bytes when the data is empty, as
    // that may return null. The copy has to come from malloc() because the final 1 passed to
    // zip_source_buffer() makes libzip release it with free(). It also has to outlive this loop,
    // since the data is read when the archive is closed.
    char* copy = static_cast<char*>(std::malloc(data.size() + 1));
    std::memcpy(copy, data.data(), data.size());
    zip_source_t* src = zip_source_buffer(za, copy, data.size(), 1);
    // The raw flag makes libzip take the name's bytes as they are, without guessing an encoding.
    // Once the call succeeds, the archive owns src.
    const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW);
    ASSERT_GE(index, 0) << name;
    if (store) ASSERT_EQ(zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
  }
  // The archive is written to disk here, so errors in the data or the path can show up as late as
  // this.
  ASSERT_EQ(zip_close(za), 0);
}

// Entry name -> compression method.
std::vector<std::pair<std::string, int>> ArchiveEntries(const std::string& path) {
  std::vector<std::pair<std::string, int>> result;
  int error = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &error);
  // An archive that cannot be opened gives an empty list, which the callers notice by its size.
  if (!za) return result;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, zip_uint64_t(i), 0, &st);
    // st.name points into memory of the open archive, so the name is copied before zip_discard().
    result.emplace_back(st.name, st.comp_method);
  }
  zip_discard(za);
  return result;
}

TEST(ZipMasks, MatchingRules) {
  struct Case {
    const char* entry;
    const char* mask;
    bool match;
  } cases[] = {
      {"a.txt", "*.*", true},          {"sub/deep/README", "*.*", true}, {"README", "*", true},
      {"Photo.JPG", "*.jpg", true},    {"media/a.png", "media/*", true}, {"media/x/a.png", "media/*", false},
      {"a.png", "media/*", false},     {"media\\a.png", "MEDIA/*.PNG", true}, {"media/", "media", true},
      {"ab.txt", "a?.txt", true},      {"abc.txt", "a?.txt", false},     {"main.db", "main.db", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ZipMaskMatches(c.entry, c.mask), c.match) << c.entry << " ~ " << c.mask;
  // The text is split at semicolons, trimmed and put in lower case. One matching mask is enough;
  // a.png fails both, as it has the wrong extension and lies outside media.
  ThxFileMaskList list(" *.TXT ; media/* ");
  EXPECT_EQ(list.Masks(), (std::vector<std::string>{"*.txt", "media/*"}));
  EXPECT_TRUE(list.Matches("x.txt"));
  EXPECT_TRUE(list.Matches("media/a.png"));
  EXPECT_FALSE(list.Matches("a.png"));
}

TEST(ZipMasks, UnsafeNames) {
  // Refused are names that climb out, start at a root or a drive, are empty or hold a control
  // character. Two dots are harmless as part of a longer name, as in ..a or a..b.
  for (const char* bad : {"../evil", "/abs", "a/../../b", "..", "C:/x", "c:x", "sub\\..\\..\\win", "", "a\nb"})
    EXPECT_FALSE(IsSafeZipEntryName(bad)) << bad;
  for (const char* good : {"a", "a/b/c.txt", "dir/", "..a", "a..b/c", "./a"}) EXPECT_TRUE(IsSafeZipEntryName(good)) << good;
}

// Keeps everything of one test in its own temporary folder: sources below src/, the archive a.zip,
// and results below out/. Source() and Build() or MakeArchive() come first, then Extract() or a
// zip object set up by the test.
class ZipTest : public ::testing::Test {
 protected:
  std::string Archive() { return dir_.file("a.zip"); }
  // Builds a.zip from the files below src/: add list, then store list.
  void Build(const std::vector<std::string>& add, const std::vector<std::string>& store) {
    IhxZipPtr zip = ThxZip::Create();
    zip->SetBaseDir(dir_.file("src"));
    ASSERT_TRUE(zip->Open(Archive(), fmCreate));
    // The order of these calls is the order of the entries in the archive, so deflated files come
    // before stored ones.
    for (const auto& m : add) zip->AddFiles(m, false);
    for (const auto& m : store) zip->AddFiles(m, true);
    zip->CompressFiles();
    zip->Close();
  }
  void Source(const std::string& name, const std::string& data) {
    ForceDirectories(ExtractFilePath(dir_.file("src/" + name)));
    WriteFile(dir_.file("src/" + name), data);
  }
  std::vector<std::string> Extract(const std::string& masks, const std::string& out = "out") {
    IhxZipPtr zip = ThxZip::Create();
    zip->SetBaseDir(dir_.file(out));
    EXPECT_TRUE(zip->Open(Archive(), fmOpenRead));
    zip->ExtractFiles(masks);
    // This makes a copy, so the names outlive the zip object, which ends with this function.
    auto refused = zip->RefusedEntries();
    zip->Close();
    return refused;
  }
  TempDir dir_;
};

TEST_F(ZipTest, StoredAndDeflatedEntriesInListOrderAndTheyExtractBack) {
  Source("b.txt", std::string(4000, 'b'));
  Source("media/pic.png", std::string(3000, 'p'));
  Source("README", "no dot");
  Build({"b.txt", "README"}, {"media/pic.png"});
  const auto entries = ArchiveEntries(Archive());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (std::pair<std::string, int>{"b.txt", ZIP_CM_DEFLATE}));
  // Only the name is checked here: deflating the six bytes of README would gain nothing, so its
  // method is left open.
  EXPECT_EQ(entries[1].first, "README");
  EXPECT_EQ(entries[2], (std::pair<std::string, int>{"media/pic.png", ZIP_CM_STORE}));

  EXPECT_TRUE(Extract("*.*").empty());
  EXPECT_EQ(ReadFile(dir_.file("out/b.txt")), std::string(4000, 'b'));
  EXPECT_EQ(ReadFile(dir_.file("out/README")), "no dot");
  EXPECT_EQ(ReadFile(dir_.file("out/media/pic.png")), std::string(3000, 'p'));
}

TEST_F(ZipTest, MasksChooseEntriesAndAccumulatedMasksApplyOnce) {
  MakeArchive(Archive(), {{"a.TXT", "1"}, {"media/x.png", "2"}, {"media/deep/y.png", "3"}, {"z.bin", "4"}});
  ForceDirectories(dir_.file("out"));
  // Extraction has to replace a file that is already there, not skip it. The mask *.txt must find
  // it although the entry is spelled a.TXT.
  WriteFile(dir_.file("out/a.TXT"), "old content");
  IhxZipPtr zip = ThxZip::Create();
  zip->SetBaseDir(dir_.file("out"));
  ASSERT_TRUE(zip->Open(Archive(), fmOpenRead));
  // These calls only collect masks. ExtractFiles() without an argument then works through all of
  // them in one run and empties the list.
  zip->AddExtractFileMask("*.txt");
  zip->AddExtractFileMask("media/*.png");
  zip->ExtractFiles();
  EXPECT_EQ(ReadFile(dir_.file("out/a.TXT")), "1");  // replaced
  EXPECT_TRUE(FileExists(dir_.file("out/media/x.png")));
  EXPECT_FALSE(FileExists(dir_.file("out/media/deep/y.png")));
  EXPECT_FALSE(FileExists(dir_.file("out/z.bin")));
  zip->ExtractFiles();  // the masks were used up: nothing more
  EXPECT_FALSE(FileExists(dir_.file("out/z.bin")));
}

TEST_F(ZipTest, HostileEntriesAreRefusedAndNothingLandsOutside) {
  // The comma expression creates out/ before symlink() runs, since a link needs its parent folder.
  // The target may still be missing at that moment; the next line creates it.
  ASSERT_EQ(::symlink(dir_.file("outside").c_str(), (ForceDirectories(dir_.file("out")), dir_.file("out/link")).c_str()),
            0);
  ForceDirectories(dir_.file("outside"));
  // The first four names climb or are absolute. The two below link/ look harmless as text and lead
  // outside only through the symbolic link already lying in out/, so they call for a look at the
  // disk as well as at the name.
  MakeArchive(Archive(), {{"../evil", "x"},
                          {"/abs", "x"},
                          {"sub/../../evil2", "x"},
                          {"sub\\..\\..\\evil3", "x"},
                          {"link/through", "x"},
                          {"link/new/deeper", "x"},
                          {"good/nested/file.txt", "ok"},
                          {"plain", "ok"}});
  const auto refused = Extract("*.*");
  // Refusals are listed in archive order, and they do not end the run: the two good entries come
  // last and still have to arrive.
  EXPECT_EQ(refused, (std::vector<std::string>{"../evil", "/abs", "sub/../../evil2", "sub\\..\\..\\evil3",
                                               "link/through", "link/new/deeper"}));
  // Seen from out/, ../evil and sub/../../evil2 both end up directly in the temporary folder,
  // which is where a leak would show.
  EXPECT_FALSE(FileOrFolderExists(dir_.file("evil")));
  EXPECT_FALSE(FileOrFolderExists(dir_.file("evil2")));
  EXPECT_FALSE(FileOrFolderExists(dir_.file("outside/through")));
  EXPECT_FALSE(FileOrFolderExists(dir_.file("outside/new")));
  EXPECT_FALSE(FileOrFolderExists("/abs"));
  EXPECT_EQ(ReadFile(dir_.file("out/good/nested/file.txt")), "ok");
  EXPECT_EQ(ReadFile(dir_.file("out/plain")), "ok");
}

TEST_F(ZipTest, AnEntryThatCannotBeExtractedIsRefusedAndTheRestExtracts) {
  // A zip entry may have such a long name, but the usual Linux file systems allow 255 bytes, so
  // creating the file fails.
  const std::string too_long(300, 'n');
  // Order matters: same/ creates a folder, and the later file of that name cannot take its place.
  // Storing keeps the sizes of the first entry predictable, which the patching below relies on.
  MakeArchive(Archive(), {{"huge", "abc"}, {"same/", ""}, {"same", "file"}, {too_long, "x"}, {"last", "ok"}}, true);
  // The first entry (stored, so its header sizes are the local header's bytes
  // 18-25 and the central one's 20-27) now claims a gigabyte it does not hold.
  std::string bytes = ReadFile(Archive());
  // Guards the patch: both sizes, packed and unpacked, must be 3 for "abc" as little-endian
  // numbers. If the layout ever differs, the test stops here and does not change the wrong bytes.
  ASSERT_EQ(bytes.compare(18, 8, std::string("\3\0\0\0\3\0\0\0", 8)), 0);
  // Little-endian 0x40000000, which is 1073741824. The explicit length is needed because the text
  // begins with zero bytes.
  const std::string gigabyte("\0\0\0\x40", 4);
  // Only the unpacked size is changed, at offset 22 here and at offset 24 of the central record;
  // the packed size stays 3.
  bytes.replace(22, 4, gigabyte);
  const size_t central = bytes.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  bytes.replace(central + 24, 4, gigabyte);
  WriteFile(Archive(), bytes);
  std::vector<std::string> refused;
  ASSERT_NO_THROW(refused = Extract("*"));
  EXPECT_EQ(refused, (std::vector<std::string>{"huge", "same", too_long}));
  EXPECT_FALSE(FileOrFolderExists(dir_.file("out/huge")));
  // The folder made by same/ survives the refused file of the same name.
  EXPECT_TRUE(DirectoryExists(dir_.file("out/same")));
  EXPECT_EQ(ReadFile(dir_.file("out/last")), "ok");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir_.file("out"))) left.push_back(e.path().filename());
  // A directory iterator promises no order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"last", "same"})) << "no part file is left behind";
}

TEST_F(ZipTest, ExtractionStopsAtTheSizeCap) {
  MakeArchive(Archive(), {{"small", "12345"}, {"big", std::string(200000, 'z')}});
  IhxZipPtr zip = ThxZip::Create();
  zip->SetBaseDir(dir_.file("out"));
  ASSERT_TRUE(zip->Open(Archive(), fmOpenRead));
  // The 5 bytes of small fit, the 200000 of big do not. Passing this cap throws and ends the run,
  // unlike the caps per entry, which refuse one entry and go on; what was extracted before stays.
  zip->SetMaxExtractSize(100000);
  EXPECT_THROW(zip->ExtractFiles("*"), EZipError);
  EXPECT_TRUE(FileExists(dir_.file("out/small")));
  EXPECT_FALSE(FileExists(dir_.file("out/big")));

  // An entry that fails leaves the file it would have replaced, and no part.
  WriteFile(dir_.file("out/big"), "precious too");
  EXPECT_THROW(zip->ExtractFiles("big"), EZipError);
  EXPECT_EQ(ReadFile(dir_.file("out/big")), "precious too");
  ThxFileList left;
  left.AddSource(dir_.file("out/*"), faAnyFile, false);
  // The two are small and big; a part file left over would make it three.
  EXPECT_EQ(left.Count(), 2);
}

// Caps by kind: an entry that claims more, or turns out to hold more than
// its header says, is refused alone and leaves no part file.
TEST_F(ZipTest, EntriesAreCappedByKind) {
  MakeArchive(Archive(), {{"main.db", std::string(5000, 'd')},
                          {"media/clip.mp4", std::string(5000, 'm')},
                          {"notes.txt", std::string(5000, 'n')}});
  IhxZipPtr zip = ThxZip::Create();
  zip->SetBaseDir(dir_.file("out"));
  ASSERT_TRUE(zip->Open(Archive(), fmOpenRead));
  // main.db also matches *, whose 6000 would admit its 5000 bytes, so its refusal shows that the
  // wider rule does not lift the 4000. notes.txt passes only because the second call for *
  // replaced the 100.
  zip->SetMaxEntrySize("main.db", 4000);
  zip->SetMaxEntrySize("media/*", 10000);
  zip->SetMaxEntrySize("*", 100);
  zip->SetMaxEntrySize("*", 6000);  // changes the rule, keeps its place
  zip->ExtractFiles("*");
  EXPECT_EQ(zip->RefusedEntries(), std::vector<std::string>{"main.db"});
  EXPECT_FALSE(FileExists(dir_.file("out/main.db")));
  EXPECT_TRUE(FileExists(dir_.file("out/media/clip.mp4")));
  EXPECT_TRUE(FileExists(dir_.file("out/notes.txt")));

  // Headers claiming 10 bytes for 5000: the cap is measured as the bytes come.
  std::string bytes = ReadFile(Archive());
  // Visits each local header by its signature and overwrites the unpacked size at offset 22. The
  // next loop does the same in the central records at offset 24, so both places tell the same lie.
  for (size_t at = bytes.find("PK\x03\x04"); at != std::string::npos; at = bytes.find("PK\x03\x04", at + 4))
    bytes.replace(at + 22, 4, std::string("\x0a\0\0\0", 4));
  for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4))
    bytes.replace(at + 24, 4, std::string("\x0a\0\0\0", 4));
  WriteFile(dir_.file("lying.zip"), bytes);
  IhxZipPtr lying = ThxZip::Create();
  lying->SetBaseDir(dir_.file("lying"));
  ASSERT_TRUE(lying->Open(dir_.file("lying.zip"), fmOpenRead));
  // The claimed 10 bytes pass this cap, so a check of the headers alone would let all three
  // through. The real 5000 bytes exceed it while unpacking.
  lying->SetMaxEntrySize("*", 4000);
  lying->ExtractFiles("*");
  EXPECT_EQ(lying->RefusedEntries().size(), 3u);
  ThxFileList left;
  left.AddSource(dir_.file("lying/*"), faAnyFile, true);
  // The folder of an entry may remain after its refusal, but no file may, so each item found has
  // to be a folder.
  for (int i = 0; i < left.Count(); ++i) EXPECT_TRUE(left.Items(i).IsFolder()) << left.Items(i).FullName;
}

// An extraction that would leave the disk nearly full stops before it.
TEST_F(ZipTest, ExtractionStopsWhenTheDiskWouldBeFull) {
  MakeArchive(Archive(), {{"a", std::string(1000, 'a')}, {"b", std::string(1000, 'b')}});
  IhxZipPtr zip = ThxZip::Create();
  zip->SetBaseDir(dir_.file("out"));
  ASSERT_TRUE(zip->Open(Archive(), fmOpenRead));
  // Extracting the 1000 bytes of a leaves 64 MiB + 500, which is allowed. After the subtraction
  // below, b would leave 64 MiB - 500 and is stopped.
  uint64_t free = (uint64_t(64) << 20) + 1500;
  std::vector<std::string> asked;
  // Captures by reference, so the query sees the lowered value of free at the second extraction.
  zip->SetFreeSpaceQuery([&](const std::string& folder) {
    asked.push_back(folder);
    return free;
  });
  zip->ExtractFiles("a");
  EXPECT_TRUE(FileExists(dir_.file("out/a")));
  free -= 1000;
  // Written out in place of EXPECT_THROW because the message is checked too: it has to name the
  // entry that found no room.
  try {
    zip->ExtractFiles("b");
    FAIL() << "extracted without room";
  } catch (const EZipError& e) {
    EXPECT_NE(std::string(e.what()).find("not enough free space for b"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(FileExists(dir_.file("out/b")));
  ASSERT_FALSE(asked.empty());
  // The query is asked about the target folder, with its closing delimiter.
  EXPECT_EQ(asked.front(), dir_.file("out/"));
}

// libzip's temporary file of a write that was killed ("<archive>.XXXXXX")
// goes with the next write of that archive; look-alikes stay.
TEST_F(ZipTest, ANewWriteRemovesTheTemporaryFileOfAKilledOne) {
  std::filesystem::create_directories(dir_.file("src"));
  WriteFile(dir_.file("src/a.txt"), "a");
  const std::string archive = dir_.file("pack.zvpx.tmp");
  // Only the first name is the archive's name plus a dot and six letters or digits. The second has
  // a hyphen, the third just five characters, and the fourth belongs to another archive.
  for (const char* name : {"pack.zvpx.tmp.Ab3xY9", "pack.zvpx.tmp.Ab-xY9", "pack.zvpx.tmp.Ab3xY", "other.tmp.Ab3xY9"})
    WriteFile(dir_.file(name), std::string(1000, 'x'));
  IhxZipPtr zip = ThxZip::Create();
  zip->SetFileName(archive);
  zip->SetBaseDir(dir_.file("src"));
  ASSERT_TRUE(zip->Open(fmCreate));
  zip->AddFiles("a.txt", false);
  zip->CompressFiles();
  zip->Close();
  EXPECT_FALSE(FileExists(dir_.file("pack.zvpx.tmp.Ab3xY9")));
  for (const char* kept : {"pack.zvpx.tmp.Ab-xY9", "pack.zvpx.tmp.Ab3xY", "other.tmp.Ab3xY9"})
    EXPECT_TRUE(FileExists(dir_.file(kept))) << kept;
  EXPECT_EQ(ArchiveEntries(archive).size(), 1u);
}

// Dividing the bytes done by the claimed size would give 100000 / 10, or 1000000 percent, so the
// reported value has to be limited.
TEST_F(ZipTest, ProgressStaysWithinAHundredWhenAnEntryHoldsMoreThanItsHeaderSays) {
  MakeArchive(Archive(), {{"big", std::string(100000, 'z')}});
  // Both headers claim 10 bytes for the 100000 that the entry unpacks to.
  std::string bytes = ReadFile(Archive());
  const auto claim10 = [&](size_t at) { bytes.replace(at, 4, std::string("\x0a\0\0\0", 4)); };
  // The first local header starts at byte 0 of the archive, so its unpacked size is at 22.
  claim10(22);
  const size_t central = bytes.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  claim10(central + 24);
  WriteFile(Archive(), bytes);
  std::vector<int> seen;
  IhxZipPtr zip = ThxZip::Create();
  zip->SetBaseDir(dir_.file("out"));
  ASSERT_TRUE(zip->Open(Archive(), fmOpenRead));
  zip->SetOnProgress([&](IhxZip*, int percent, bool&) { seen.push_back(percent); });
  zip->ExtractFiles("*");
  ASSERT_FALSE(seen.empty());
  EXPECT_LE(*std::max_element(seen.begin(), seen.end()), 100);
  EXPECT_GE(*std::min_element(seen.begin(), seen.end()), 0);
}

TEST_F(ZipTest, ATextFileIsNoArchiveButStaysActiveUntilClose) {
  WriteFile(dir_.file("notes.txt"), "just text, not a zip");
  EXPECT_FALSE(ThxZip::IsValid(dir_.file("notes.txt")));
  IhxZipPtr zip = ThxZip::Create();
  zip->SetBaseDir(dir_.file("out"));
  EXPECT_FALSE(zip->Open(dir_.file("notes.txt"), fmOpenRead));
  // A failed Open() on an existing file still counts as active, so the caller has to pair it with
  // Close() all the same. Extracting in between is allowed and has no effect.
  EXPECT_TRUE(zip->GetActive());
  zip->ExtractFiles("*.*");  // does nothing
  zip->Close();
  EXPECT_FALSE(zip->GetActive());
  EXPECT_FALSE(zip->Open(dir_.file("missing.zip"), fmOpenRead));
}

TEST_F(ZipTest, AbortInTheProgressEvent) {
  MakeArchive(Archive(), {{"one", std::string(1000, '1')}, {"two", std::string(1000, '2')}});
  IhxZipPtr zip = ThxZip::Create();
  zip->SetBaseDir(dir_.file("out"));
  ASSERT_TRUE(zip->Open(Archive(), fmOpenRead));
  // Asks to stop at the first event. The entry in progress is still finished, so one is complete
  // and two never appears.
  zip->SetOnProgress([](IhxZip*, int, bool& abort) { abort = true; });
  zip->ExtractFiles("*");
  EXPECT_TRUE(FileExists(dir_.file("out/one")));
  EXPECT_FALSE(FileExists(dir_.file("out/two")));
  zip->Close();

  // Cancelling a write leaves the archive as it was.
  Source("new.txt", std::string(5000, 'n'));
  const std::string before = ReadFile(Archive());
  ASSERT_TRUE(zip->Open(Archive(), fmOpenReadWrite));
  zip->SetBaseDir(dir_.file("src"));
  zip->AddFiles("new.txt", false);
  // Replaces the earlier handler and waits for a percentage above 0, so the stop comes after the
  // write has started.
  zip->SetOnProgress([](IhxZip*, int percent, bool& abort) { abort = percent > 0; });
  zip->CompressFiles();
  zip->Close();
  // Compares the whole file, so even a rewritten archive with the same entries would be noticed if
  // its bytes differ.
  EXPECT_EQ(ReadFile(Archive()), before);
}

// Counts the entries of /proc/self/fd. The two dot entries and the descriptor of the listing
// itself are included each time, so only a comparison of two results means something.
int OpenDescriptors() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++n;
    ::closedir(d);
  }
  return n;
}

TEST_F(ZipTest, AnExceptionInTheProgressEventReachesTheCallerAndLeavesNothingBehind) {
  MakeArchive(Archive(), {{"one", std::string(200000, '1')}});
  ForceDirectories(dir_.file("out"));
  WriteFile(dir_.file("out/one"), "old");
  // Taken before the archive is opened, so after Close() the count has to be back at this value.
  const int fds = OpenDescriptors();
  IhxZipPtr zip = ThxZip::Create();
  zip->SetBaseDir(dir_.file("out"));
  ASSERT_TRUE(zip->Open(Archive(), fmOpenRead));
  // This handler stays set after Close() and also throws during the write further down.
  zip->SetOnProgress([](IhxZip*, int, bool&) { throw Exception("stop"); });
  EXPECT_THROW(zip->ExtractFiles("*"), Exception);
  zip->Close();
  EXPECT_EQ(OpenDescriptors(), fds);
  EXPECT_EQ(ReadFile(dir_.file("out/one")), "old");
  ThxFileList left;
  left.AddSource(dir_.file("out/*"), faAnyFile, false);
  // Just the old file one is left, so the partly written replacement was removed.
  EXPECT_EQ(left.Count(), 1);

  // While writing, the exception ends the write, which leaves the archive as it was.
  Source("new.txt", std::string(50000, 'n'));
  const std::string before = ReadFile(Archive());
  ASSERT_TRUE(zip->Open(Archive(), fmOpenReadWrite));
  zip->SetBaseDir(dir_.file("src"));
  zip->AddFiles("new.txt", false);
  EXPECT_THROW(zip->CompressFiles(), Exception);
  zip->Close();
  EXPECT_EQ(ReadFile(Archive()), before);
  ThxFileList archives;
  archives.AddSource(dir_.file("*"), faAnyFile, false);
  // The folders src and out lie here as well, so a count of 1 also relies on a listing without
  // recursion leaving folders out.
  EXPECT_EQ(archives.Count(), 1);  // no half-written archive beside it
  EXPECT_EQ(OpenDescriptors(), fds);
}

TEST_F(ZipTest, ArchivesInCallersStreams) {
  Source("s/a.txt", "alpha");
  TMemoryStream stream;
  IhxZipPtr zip = ThxZip::Create();
  zip->SetBaseDir(dir_.file("src"));
  // The same call serves for writing and for reading. The test keeps the stream and does not
  // rewind it between the two uses.
  ASSERT_TRUE(zip->Open(&stream));
  // The folder s/ below the base folder becomes part of the entry name, which is why the file
  // comes back as out/s/a.txt.
  zip->AddFilesRecursive("*.txt", false);
  zip->CompressFiles();
  zip->Close();
  ASSERT_GT(stream.Size(), 0);

  zip->SetBaseDir(dir_.file("out"));
  ASSERT_TRUE(zip->Open(&stream));
  zip->ExtractFiles("*.*");
  zip->Close();
  EXPECT_EQ(ReadFile(dir_.file("out/s/a.txt")), "alpha");
}

TEST(ZipProbe, ExtractRefusesHostileEntriesAndExitsWithOne) {
  TempDir dir;
  MakeArchive(dir.file("evil.zip"), {{"../evil", "x"}, {"ok/a", "y"}});
  auto r = test::RunProbe("zvprobe-foundation", {"zip", "extract", dir.file("evil.zip"), dir.file("out"), "*.*"});
  // One refused entry is enough for exit code 1, although ok/a was extracted.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("refused ../evil"), std::string::npos);
  EXPECT_NE(r.out.find("extracted ok/a"), std::string::npos);
  EXPECT_FALSE(FileOrFolderExists(dir.file("evil")));
}

}  // namespace
}  // namespace zv
