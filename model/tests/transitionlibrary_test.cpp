// The transition library: effect sources read and compiled into ".dfx"
// files, the list built from those and from transition libraries (the
// default one and those of the tests), the handles with their clock, and the
// default library's transitions drawn on the software device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HX.ContextFilter.h"
#include "HX.ContextGL.h"
#include "HX.ContextSoft.h"
#include "HX.DXDFXFile.h"
#include "HX.PropertySet.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "ZV.PresentationsTransition.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

std::string U8(const std::u16string& Text) { return Utf16ToUtf8(Text); }

using test::BinDir;
using test::TempDir;

// A property that is absent gives the text of an empty ThxVariant, so a comparison with an
// expected text fails with a readable message and the test can go on.
std::string Text(const ThxPropertySet& Set, const std::u16string& Name) {
  return U8(Set.GetPropertyValue(Name, ThxVariant()).ToString());
}

// Gives null both for a missing field and for one that holds something other than a property set.
// Tests use this to find the end of the parameter list: the first index without a result lies one
// past the last parameter.
const ThxPropertySet* Param(const ThxPropertySet& Set, int Index) {
  ThxPropertyValue* field = Set.Field(TransitionParamName(Index));
  return field && field->FieldType() == dtPropSet ? field->GetPropSet() : nullptr;
}

// A GLSL transition source with four declared parameters, two of which
// (a float and "Progress") are not the user's.
const char* const kFadeSource =
    "/// <uid>test.fade</uid>\n"
    "/// <title>Fade &amp; Glow</title>\n"
    "/// <trantype>2D</trantype>\n"
    "/// <displayname> Strength </displayname>\n"
    "/// <minvalue>0</minvalue><maxvalue>10</maxvalue>\n"
    "/// <defaultvalue>5</defaultvalue>\n"
    "uniform int Strength;\n"
    "/// <displayname>Mode</displayname>\n"
    "/// <values>Soft,Hard</values>\n"
    "int Mode : register(c0);\n"
    "/// <displayname>Amount</displayname>\n"
    "float Amount;\n"
    "/// <summary>set by the program</summary>\n"
    "int Progress;\n"
    "/// <displayname>Glow</displayname>\n"
    "bool Glow;\n"
    "float4 PS() : COLOR0 { return float4(1.0, 1.0, 1.0, 1.0); }\ntechnique T { pass P0 { PixelShader = compile ps_2_0 PS(); } }\n";

TEST(TransitionSource, HeaderAndTheUsersParametersInDeclarationOrder) {
  TempDir folder;
  test::WriteFile(folder.file("fade.fx"), kFadeSource);
  auto set = ThxPresentationsTransition::CreatePropertySetFromFXFile(folder.file("fade.fx"), false);
  ASSERT_TRUE(set);
  EXPECT_EQ(Text(*set, u"uid"), "test.fade");
  EXPECT_EQ(Text(*set, u"title"), "Fade & Glow");
  // The source says "2D", but the property set stores the type as a number.
  EXPECT_EQ(set->GetPropertyValue(u"trantype", ThxVariant()).ToInt64(), 1);

  struct Expected {
    const char* fieldname;
    int fieldtype;
    const char* displayname;
  };
  // Indexes count only the parameters that are listed. Amount and Progress are passed over without
  // leaving a gap, so Glow, declared after both of them, comes at index 2.
  const Expected expected[] = {{"Strength", 0, "Strength"}, {"Mode", 0, "Mode"}, {"Glow", 2, "Glow"}};
  for (int i = 0; i < 3; ++i) {
    const ThxPropertySet* p = Param(*set, i);
    ASSERT_TRUE(p) << i;
    EXPECT_EQ(Text(*p, u"fieldname"), expected[i].fieldname);
    EXPECT_EQ(p->GetPropertyValue(u"fieldtype", ThxVariant()).ToInt64(), expected[i].fieldtype);
    EXPECT_EQ(Text(*p, u"displayname"), expected[i].displayname);
  }
  EXPECT_FALSE(Param(*set, 3)) << "neither the float nor Progress is listed";
  EXPECT_EQ(Text(*Param(*set, 0), u"maxvalue"), "10");
  EXPECT_EQ(Text(*Param(*set, 1), u"values"), "Soft,Hard");

  // A source that does not exist gives null instead of an empty set, so callers can tell the two
  // apart.
  EXPECT_FALSE(ThxPresentationsTransition::CreatePropertySetFromFXFile(folder.file("none.fx"), false));
}

TEST(TransitionSource, AnEscapedAndAPlainAmpersandReadTheSame) {
  TempDir folder;
  test::WriteFile(folder.file("a.fx"), "/// <title>Fade &amp; Glow</title>\n");
  // This variant also has upper-case tags and spaces around the title, so equal results mean that
  // tag case is ignored and the value is trimmed as well.
  test::WriteFile(folder.file("b.fx"), "/// <TITLE>   Fade & Glow  </TITLE>\n");
  auto a = ThxPresentationsTransition::CreatePropertySetFromFXFile(folder.file("a.fx"), false);
  auto b = ThxPresentationsTransition::CreatePropertySetFromFXFile(folder.file("b.fx"), false);
  EXPECT_EQ(Text(*a, u"title"), Text(*b, u"title"));
}

// The first line is longer than a block and has no line end in its first
// block: it is read whole (cutting it at its last line end would loop).
TEST(TransitionSource, AFirstLineLongerThanABlockParses) {
  TempDir folder;
  // The uid stands on the overlong line itself, behind 5000 filler characters, so a reader that
  // dropped or cut that line would lose it. The title on the next line shows that reading carries
  // on correctly afterwards.
  const std::string source = "/// " + std::string(5000, 'x') +
                             " <uid>long.line</uid>\n/// <title>Long</title>\n/// <trantype>3D</trantype>\n";
  test::WriteFile(folder.file("long.fx"), source);
  auto set = ThxPresentationsTransition::CreatePropertySetFromFXFile(folder.file("long.fx"), false);
  ASSERT_TRUE(set);
  EXPECT_EQ(Text(*set, u"uid"), "long.line");
  EXPECT_EQ(Text(*set, u"title"), "Long");
}

TEST(TransitionSource, TheHeaderAloneStopsAfterTheBlockThatCompletesIt) {
  TempDir folder;
  std::string source = "/// <uid>u</uid>\n/// <title>t</title>\n/// <trantype>3D</trantype>\n";
  // The filler is about 3700 characters, which pushes the parameter well behind the three header
  // entries. Reading only the header has to stop before it, while reading the whole file has to
  // reach it.
  for (int i = 0; i < 60; ++i) source += "// filler line of a program body, long enough to pass a block\n";
  source += "/// <displayname>Late</displayname>\nint Late;\n";
  test::WriteFile(folder.file("late.fx"), source);
  auto header = ThxPresentationsTransition::CreatePropertySetFromFXFile(folder.file("late.fx"), true);
  auto whole = ThxPresentationsTransition::CreatePropertySetFromFXFile(folder.file("late.fx"), false);
  // The uid is checked first, so the missing parameter below means that reading stopped early, not
  // that the file could not be read.
  EXPECT_EQ(Text(*header, u"uid"), "u");
  EXPECT_FALSE(Param(*header, 0));
  ASSERT_TRUE(Param(*whole, 0));
  EXPECT_EQ(Text(*Param(*whole, 0), u"fieldname"), "Late");
}

// ---- Compiling into ".dfx" files --------------------------------------------------------

struct FileStamp {
  // The inode is compared along with the time because a file put in place of another has a
  // different inode, even if both were written within one step of the file system's clock.
  ino_t Inode = 0;
  int64_t Nanos = 0;
  bool operator==(const FileStamp&) const = default;
};
// The result of stat is not looked at, so callers first assert that the file is there.
FileStamp Stamp(const std::string& File) {
  struct stat st {};
  ::stat(File.c_str(), &st);
  // The seconds are widened to 64 bits before the multiplication. A present-day time of about
  // 1.7e9 seconds becomes 1.7e18 nanoseconds, far too large for 32 bits but within the range of
  // int64_t.
  return {st.st_ino, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

TEST(TransitionCompile, ASourceCompilesOnceAndAgainOnlyWhenTouched) {
  TempDir folder;
  test::WriteFile(folder.file("fade.fx"), kFadeSource);
  // The constructor already compiles the sources it finds in the folder, so the ".dfx" file can be
  // checked without a refresh. The empty second argument leaves out the default library, and false
  // means that the folder is not watched.
  ThxPresentationsTransition list(folder.path(), "", false);
  const std::string dfx = folder.file("fade.dfx");
  ASSERT_TRUE(fs::exists(dfx));
  // The new file is built under the ".tmp" name first; once the compile has succeeded, nothing may
  // remain there.
  EXPECT_FALSE(fs::exists(dfx + ".tmp"));
  EXPECT_TRUE(DFXFileIsCurrent(dfx, folder.file("fade.fx")));

  // Reading the compiled file must give back what the source declared, with the same indexes,
  // because the list is built from the ".dfx" file and not from the source.
  auto set = ThxPresentationsTransition::CreatePropertySetFromDFXFile(dfx, false);
  ASSERT_TRUE(set);
  EXPECT_EQ(Text(*set, u"uid"), "test.fade");
  EXPECT_EQ(Text(*set, u"title"), "Fade & Glow");
  EXPECT_EQ(set->GetPropertyValue(u"version", ThxVariant()).ToInt64(), 1);
  ASSERT_TRUE(Param(*set, 2));
  EXPECT_EQ(Text(*Param(*set, 2), u"fieldname"), "Glow");
  EXPECT_EQ(Param(*set, 0)->GetPropertyValue(u"maxvalue", ThxVariant()).ToInt64(), 10);
  EXPECT_FALSE(Param(*set, 3));

  auto item = list.CreateTranItemByUID(u"test.fade");
  ASSERT_TRUE(item);
  EXPECT_EQ(U8(item->Name), "Fade & Glow");
  EXPECT_EQ(item->Location, dxlFX);
  EXPECT_EQ(item->TranType, dxt2D);
  EXPECT_EQ(item->FileName, dfx);

  const FileStamp first = Stamp(dfx);
  list.RefreshFX();
  EXPECT_EQ(Stamp(dfx), first) << "an up-to-date file is left alone";

  // Moving the time forward is enough to make the source count as changed, and does not depend on
  // how finely the file system records times. The source is now dated ahead of the clock, so
  // comparing it with the moment the compiled file was written would rebuild at every refresh; the
  // last check below rules that out.
  fs::last_write_time(folder.file("fade.fx"), fs::last_write_time(folder.file("fade.fx")) + std::chrono::seconds(5));
  list.RefreshFX();
  const FileStamp rebuilt = Stamp(dfx);
  EXPECT_NE(rebuilt, first);
  EXPECT_TRUE(DFXFileIsCurrent(dfx, folder.file("fade.fx")));
  list.RefreshFX();
  EXPECT_EQ(Stamp(dfx), rebuilt) << "rebuilt once";
}

TEST(TransitionCompile, AFailedWriteKeepsTheOldCompiledFile) {
  TempDir folder;
  test::WriteFile(folder.file("fade.fx"), kFadeSource);
  ThxPresentationsTransition list(folder.path(), "", false);
  const std::string dfx = folder.file("fade.dfx");
  ASSERT_TRUE(fs::exists(dfx));
  // The new file cannot be written where it is made.
  fs::create_directory(dfx + ".tmp");
  // The file inside matters: an empty directory could simply be removed and replaced, while one
  // with content also withstands that, so the write is sure to fail.
  std::ofstream(dfx + ".tmp/keep") << "x";
  fs::last_write_time(folder.file("fade.fx"), fs::last_write_time(folder.file("fade.fx")) + std::chrono::seconds(5));
  list.RefreshFX();
  ThxDFXInfo info;
  ASSERT_TRUE(ReadDFXFile(dfx, info)) << "the old file is still whole";
  EXPECT_EQ(info.Uid, "test.fade");
  // The kept file must still count as out of date. If it passed for current, a later refresh would
  // have no reason to compile the changed source once the obstacle is gone.
  EXPECT_FALSE(DFXFileIsCurrent(dfx, folder.file("fade.fx")));
}

TEST(TransitionCompile, ASourceWithoutItsHeaderLeavesNoCompiledFile) {
  TempDir folder;
  test::WriteFile(folder.file("fade.fx"), kFadeSource);
  ThxPresentationsTransition list(folder.path(), "", false);
  ASSERT_TRUE(fs::exists(folder.file("fade.dfx")));
  // The source still has its uid, but neither title nor transition type, so its header is
  // incomplete and the earlier compiled file no longer has a valid source behind it.
  test::WriteFile(folder.file("fade.fx"), "/// <uid>test.fade</uid>\nvoid main() {}\n");
  fs::last_write_time(folder.file("fade.fx"), fs::last_write_time(folder.file("fade.fx")) + std::chrono::seconds(5));
  list.RefreshFX();
  // Both refreshes run before the checks, because the compiled file and the list entry made from
  // it each have to go.
  list.RefreshData();
  EXPECT_FALSE(fs::exists(folder.file("fade.dfx")));
  EXPECT_FALSE(list.CreateTranItemByUID(u"test.fade"));
}

// A new source in the watched folder is compiled, and its compiled file then
// joins the list, each on the main thread.
TEST(TransitionCompile, ANewSourceInTheWatchedFolderJoinsTheList) {
  TempDir folder;
  ThxPresentationsTransition list(folder.path(), "", true);
  EXPECT_FALSE(list.CreateTranItemByUID(u"test.fade"));
  // The watch's first scan only records what is there, so the source is
  // written again until a change is seen after it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Dating the last write ten seconds back makes the first pass write the source at once, since
  // ten is more than the three seconds between writes.
  auto written = std::chrono::steady_clock::now() - std::chrono::seconds(10);
  while (!list.CreateTranItemByUID(u"test.fade") && std::chrono::steady_clock::now() < end) {
    if (std::chrono::steady_clock::now() - written > std::chrono::seconds(3)) {
      test::WriteFile(folder.file("fade.fx"), kFadeSource);
      written = std::chrono::steady_clock::now();
    }
    // Runs the calls that the watching thread has queued for the main thread, waiting up to 50
    // milliseconds for one. Without it neither the compile nor the update of the list would
    // happen, and the loop would run until its time is up.
    ThxThread::CheckSynchronize(50);
  }
  EXPECT_TRUE(list.CreateTranItemByUID(u"test.fade"));
  EXPECT_TRUE(fs::exists(folder.file("fade.dfx")));
}

// ---- Libraries and the list ----------------------------------------------------------

class TransitionLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string libs = BinDir() + "/transitions-test/";
    // Asserting here stops a test before its body runs, so a missing library shows up under its
    // real cause and not as a wrong list.
    ASSERT_TRUE(fs::exists(libs + "good.so")) << "the test libraries are built with the tests";
    for (const char* name : {"good.so", "initfails.so", "noexport.so"}) {
      fs::copy_file(libs + name, Folder.file(name));
      // The mode is set explicitly because copying keeps the one from the build folder. If that
      // let the group write, the library would be refused for a reason the test does not mean to
      // check.
      fs::permissions(Folder.file(name), fs::perms(0755));
    }
    // A copy of the good library that others may change is refused.
    fs::copy_file(libs + "good.so", Folder.file("shared.so"));
    // The mode differs from the accepted 0755 only in letting the group write, and that alone must
    // be enough to refuse the library.
    fs::permissions(Folder.file("shared.so"), fs::perms(0775));
    // And so is one of another user (only root can make such a file here).
    fs::copy_file(libs + "good.so", Folder.file("foreign.so"));
    // Without the right to change owners the copy would remain an ordinary, acceptable library, so
    // it is removed. The expected list is then the same for root and for other users.
    if (::chown(Folder.file("foreign.so").c_str(), 12345, 12345) != 0) fs::remove(Folder.file("foreign.so"));
    test::WriteFile(Folder.file("fade.fx"), kFadeSource);
  }

  // The position of the enumeration is kept in the list: EnumFirstItem starts over and
  // EnumNextItem moves on from there, so two enumerations of one list cannot be interleaved.
  std::vector<std::string> Listed(ThxPresentationsTransition& List) {
    std::vector<std::string> names;
    for (auto item = List.EnumFirstItem(); item; item = List.EnumNextItem())
      names.push_back(U8(item->Name) + " " + U8(item->UID) + (item->Location == dxlFX ? " fx" : " so"));
    return names;
  }

  TempDir Folder;
  std::string Default = BinDir() + "/Brindlewipe.so";
};

TEST_F(TransitionLibraries, TheListHoldsTheWorkingLibrariesAndCompiledSourcesByName) {
  ThxPresentationsTransition list(Folder.path(), Default, false);
  // The order ignores case: "another Test" comes before "Blend", although a plain comparison would
  // put a small letter behind all capitals. Nothing appears for the libraries whose start fails or
  // whose export is missing.
  const std::vector<std::string> expected = {
      "another Test test.other so", "Blend hxDXBlend so",        "Fade & Glow test.fade fx",
      "Test Solid test.solid so",   "Wipe Down hxDXWipeDown so", "Wipe Left hxDXWipeLeft so",
      "Wipe Right hxDXWipeRight so", "Wipe Up hxDXWipeUp so"};
  EXPECT_EQ(Listed(list), expected);
  auto item = list.CreateTranItemByUID(u"test.solid");
  ASSERT_TRUE(item);
  // Several copies of this library lie in the folder with the same uids, so the file name shows
  // that the entry came from the acceptable one.
  EXPECT_EQ(item->FileName, Folder.file("good.so"));
  EXPECT_EQ(item->TranType, dxt2D);
  EXPECT_FALSE(list.CreateTranItemByUID(u"TEST.SOLID")) << "uids match exactly";
}

TEST_F(TransitionLibraries, EnumerationEndsAndAnEmptyListGivesNothing) {
  TempDir empty;
  ThxPresentationsTransition none(empty.path(), "", false);
  EXPECT_FALSE(none.EnumFirstItem());
  // Moving on without a first item is allowed and gives nothing.
  EXPECT_FALSE(none.EnumNextItem());
  ThxPresentationsTransition list(Folder.path(), "", false);
  ASSERT_TRUE(list.EnumFirstItem());
  // Counting starts at one because the first item has already been taken. Without the default
  // library the three are the two transitions of the good library and the compiled source.
  int count = 1;
  while (list.EnumNextItem()) ++count;
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(list.EnumNextItem());
}

TEST_F(TransitionLibraries, HandlesOnlyForKnownTransitionsOfUsableLibraries) {
  ThxPresentationsTransition list(Folder.path(), Default, false);
  EXPECT_FALSE(list.CreateTransitionHandle(u"no.such"));
  auto handle = list.CreateTransitionHandle(u"test.solid");
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->Location(), dxlDll);
  // A transition from a library brings no parameter description, so its property set is empty; a
  // compiled source fills it from its header.
  EXPECT_TRUE(handle->PropertySet().Values().empty());
  // The library became unusable since the list was made.
  fs::remove(Folder.file("good.so"));
  // The first handle is still held at this point, so the refusal shows that creating a handle
  // looks at the file again and does not rely on the library having worked before.
  EXPECT_FALSE(list.CreateTransitionHandle(u"test.solid"));
}

// ---- Drawing on the software device ------------------------------------------------

class TransitionDrawing : public ::testing::Test {
 protected:
  TransitionDrawing() {
    // The filters are registered for the whole program, not for one context, so they must be in
    // place before the context starts, and the destructor clears them again.
    RegisterBuiltInContextFilters();
    auto params = std::make_shared<ThxContextInitParams>();
    // Handle 0 means that no window is involved; everything is drawn into the Target texture,
    // which At reads back.
    params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
    Context->SetInitParams(params);
    EXPECT_TRUE(Context->InitContext(nullptr));
    Target = Context->CreateTexture2(kW, kH, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
    Context->SetRenderTarget(Target);
    Context->GetDims()->SetScreenSize(float(kW), float(kH), 96);
    Context->ResetAllMatrix();
    Context->ResetStates();
    // Green occurs in neither slide, so any green left in a result is the old content of the
    // target showing through.
    Context->Clear(0xFF00FF00);
    Src = Solid(0xFFFF0000);
    Dst = Solid(0xFF0000FF);
  }
  ~TransitionDrawing() override { RegisterContextFilterCreateMethods(nullptr, nullptr); }

  // Fills the texture row by row through the pitch, since a row may take more memory than its 40
  // visible pixels. The colour is given as 0xAARRGGBB, which on a little-endian machine lies in
  // memory as blue, green, red, alpha, the order the BGRA format asks for.
  IhxTexturePtr Solid(uint32_t Color) {
    IhxTexturePtr t = Context->CreateTexture2(kW, kH, TPixelFormat::BGRA, {rtTexture}, nullptr);
    auto lock = t->LockRect(nullptr, {});
    for (uint32_t y = 0; y < kH; ++y)
      for (uint32_t x = 0; x < kW; ++x)
        std::memcpy(static_cast<uint8_t*>(lock->GetData()) + ptrdiff_t(y) * lock->GetPitch() + x * 4, &Color, 4);
    return t;
  }
  // Returns the pixel in the same 0xAARRGGBB form that Solid takes, so results can be compared
  // directly with the colours of the slides.
  uint32_t At(int x, int y) {
    auto lock = Target->LockRect(nullptr, {tlfReadOnly});
    uint32_t v = 0;
    std::memcpy(&v, static_cast<const uint8_t*>(lock->GetData()) + ptrdiff_t(y) * lock->GetPitch() + x * 4, 4);
    return v;
  }
  // Shift 24 picks alpha, 16 red, 8 green and 0 blue. For the clear colour 0xFF00FF00, shift 8
  // gives 255 and shift 16 gives 0.
  static int Channel(uint32_t Pixel, int Shift) { return int((Pixel >> Shift) & 0xFF); }

  static constexpr uint32_t kW = 40, kH = 20;
  std::shared_ptr<ThxContextSoft> Context = ThxContextSoft::Create();
  IhxTexturePtr Target, Src, Dst;
  std::string Default = BinDir() + "/Brindlewipe.so";
  TempDir Folder;
};

TEST_F(TransitionDrawing, TheDefaultBlendIsAHalfCrossFadeHalfWay) {
  ThxPresentationsTransition list(Folder.path(), Default, false);
  auto handle = list.CreateTransitionHandle(u"hxDXBlend");
  ASSERT_TRUE(handle);
  // Init answers 0 on success. The 500 is the duration for the clock, which plays no part here
  // because Step is handed its progress directly.
  ASSERT_EQ(handle->Init(Context, 0, 0, kW, kH, 500, trLinear, nullptr), 0);
  handle->Step(Src, Dst, 0.5f);
  const uint32_t mid = At(10, 10);
  // Half of 255 is 127.5, so either neighbour is right, and the tolerance leaves room for rounding
  // in the blend.
  EXPECT_NEAR(Channel(mid, 16), 127, 2);  // red of the slide going out
  EXPECT_NEAR(Channel(mid, 0), 128, 2);   // blue of the one coming in
  EXPECT_EQ(Channel(mid, 8), 0) << "nothing of the older frame";
  EXPECT_EQ(Channel(mid, 24), 255);
  handle->Step(Src, Dst, 1.0f);
  EXPECT_EQ(At(0, 0), 0xFF0000FFu);
  // Going back from the end to the start must work: a step depends on its own progress and not on
  // the steps before it.
  handle->Step(Src, Dst, 0.0f);
  EXPECT_EQ(At(39, 19), 0xFFFF0000u);
  // The target holds the red frame of progress 0 now. If the next Step still drew, the pixel would
  // turn blue, so red means that nothing was drawn.
  handle->FreeData();
  handle->Step(Src, Dst, 1.0f);  // nothing without a run
  EXPECT_EQ(At(39, 19), 0xFFFF0000u);
}

TEST_F(TransitionDrawing, TheBlendHalfWayIsTheMeanAlsoWhereASlideIsClear) {
  // Words on a clear slide going out, a clear slide coming in: half-way the
  // words are at half strength, not still whole.
  ThxPresentationsTransition list(Folder.path(), Default, false);
  auto handle = list.CreateTransitionHandle(u"hxDXBlend");
  ASSERT_TRUE(handle);
  ASSERT_EQ(handle->Init(Context, 0, 0, kW, kH, 500, trLinear, nullptr), 0);
  // Every channel of the words is 0xC8, which is 200, and every channel of the clear slide is 0.
  // The mean is 100 in all four, alpha included.
  const IhxTexturePtr words = Solid(0xC8C8C8C8), clear = Solid(0);
  handle->Step(words, clear, 0.5f);
  for (int shift : {0, 8, 16, 24}) EXPECT_NEAR(Channel(At(10, 10), shift), 100, 1) << shift;
  // The same pair the other way round, since laying one slide over the other could give the right
  // mean in one direction only.
  handle->Step(clear, words, 0.5f);
  for (int shift : {0, 8, 16, 24}) EXPECT_NEAR(Channel(At(30, 5), shift), 100, 1) << shift;
}

TEST_F(TransitionDrawing, AWipeShowsTheNewSlideUpToItsEdge) {
  ThxPresentationsTransition list(Folder.path(), Default, false);
  struct Case {
    const char16_t* uid;
    int newX, newY, oldX, oldY;  // a pixel of each slide at a quarter of the run
  };
  // A quarter of the run covers 10 of the 40 columns or 5 of the 20 rows. Wiping right, column 5
  // is new and column 20 still old; wiping left, the new part starts at column 30, so 35 is new.
  // Wiping down, row 2 is new and 15 old; wiping up, the new part starts at row 15, so 17 is new
  // and 5 old.
  for (const Case c : {Case{u"hxDXWipeRight", 5, 10, 20, 10}, Case{u"hxDXWipeLeft", 35, 10, 20, 10},
                       Case{u"hxDXWipeDown", 20, 2, 20, 15}, Case{u"hxDXWipeUp", 20, 17, 20, 5}}) {
    auto handle = list.CreateTransitionHandle(c.uid);
    ASSERT_TRUE(handle) << U8(c.uid);
    ASSERT_EQ(handle->Init(Context, 0, 0, kW, kH, 500, trLinear, nullptr), 0);
    handle->Step(Src, Dst, 0.25f);
    EXPECT_EQ(At(c.newX, c.newY), 0xFF0000FFu) << U8(c.uid);
    EXPECT_EQ(At(c.oldX, c.oldY), 0xFFFF0000u) << U8(c.uid);
  }
}

TEST_F(TransitionDrawing, ALibraryDrawsThroughTheTableIntoTheTarget) {
  const std::string libs = BinDir() + "/transitions-test/";
  fs::copy_file(libs + "good.so", Folder.file("good.so"));
  fs::permissions(Folder.file("good.so"), fs::perms(0755));
  ThxPresentationsTransition list(Folder.path(), "", false);
  auto handle = list.CreateTransitionHandle(u"test.solid");
  ASSERT_TRUE(handle);
  ASSERT_EQ(handle->Init(Context, 0, 0, kW, kH, 500, trLinear, nullptr), 0);
  handle->Step(Src, Dst, 0.5f);
  // This colour is neither that of a slide nor the green the target was cleared with, so it can
  // only come from the library's own drawing.
  EXPECT_EQ(At(3, 3), 0xFF000080u);
  EXPECT_EQ(handle->TextureWidth(), int(kW));
  // The library's own answer comes back when it cannot run a transition it lists.
  auto other = list.CreateTransitionHandle(u"test.other");
  // Getting a handle succeeds for every transition the library lists; whether it can run shows
  // only at Init, so callers have to check that result too.
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Init(Context, 0, 0, kW, kH, 500, trLinear, nullptr), 5);
}

// The software device draws a compiled transition's passes on an
// off-screen GL context; where EGL gives none it cannot start it.
TEST_F(TransitionDrawing, ACompiledTransitionRunsOnTheSoftwareDevice) {
  test::WriteFile(Folder.file("fade.fx"), kFadeSource);
  ThxPresentationsTransition list(Folder.path(), "", false);
  auto handle = list.CreateTransitionHandle(u"test.fade");
  ASSERT_TRUE(handle);
  EXPECT_EQ(Text(handle->PropertySet(), u"uid"), "test.fade");
  std::string reason;
  if (!ThxGLDisplay::Get(&reason)) {
    // Without a GL display the test still checks that Init reports the failure with its own code,
    // and then ends, since there is nothing to draw.
    EXPECT_EQ(handle->Init(Context, 0, 0, kW, kH, 500, trLinear, nullptr), kTransitionE_UNEXPECTED) << reason;
    return;
  }
  ASSERT_EQ(handle->Init(Context, 0, 0, kW, kH, 500, trLinear, nullptr), 0);
  handle->Step(Src, Dst, 0.5f);
  // The shader returns white whatever the slides or the progress are, so a white pixel proves that
  // the compiled pass itself reached the target.
  EXPECT_EQ(At(3, 3), 0xFFFFFFFFu) << "the effect's white";
}

// ---- The clock -------------------------------------------------------------------------

TEST(TransitionPercent, TheRampsAtTheirPoints) {
  struct Case {
    TdxTransitionRamp ramp;
    double x, expected;
  };
  // The sine of a quarter of pi is 0.7071, which makes this about 0.2929. The stronger ramps apply
  // the sine a second time: half-way, trEaseInMore is at about 0.896 and trEaseOutMore at about
  // 0.104.
  const double easeOut = 1 - std::sin(0.5 * M_PI / 2);
  // The last three cases are the edges: progress past the end is held at 1, a value that is not a
  // number also counts as the end, and 0 stays 0.
  for (const Case c : {Case{trLinear, 0.5, 0.5}, Case{trEaseIn, 0.5, std::sin(M_PI / 4)},
                       Case{trEaseInMore, 0.5, std::sin(std::sin(M_PI / 4) * M_PI / 2)},
                       Case{trEaseOut, 0.5, easeOut}, Case{trEaseOutMore, 0.5, 1 - std::sin((1 - easeOut) * M_PI / 2)},
                       Case{trLinear, 1.5, 1}, Case{trEaseIn, NAN, 1}, Case{trLinear, 0, 0}})
    EXPECT_NEAR(TransitionRampValue(c.x, c.ramp), c.expected, 1e-6) << int(c.ramp) << " " << c.x;
}

TEST(TransitionPercent, TheClockStartsAtTheFirstReadAndSurvivesAWrap) {
  ThxPresentationsTransitionHandle handle;
  // The start lies 256 ticks before the 32-bit counter returns to zero, so the run of 500 has to
  // cross that point.
  uint32_t now = 0xFFFFFF00u;
  // The lambda reads now by reference, so the test moves time by changing the variable and never
  // has to wait.
  handle.SetTickSource([&] { return now; });
  // Init reports that there is nothing to draw with, yet the duration and the ramp are taken over,
  // so the clock can be tested on its own.
  EXPECT_EQ(handle.Init(nullptr, 0, 0, 10, 10, 500, trLinear, nullptr), 1) << "no transition behind it";
  EXPECT_FLOAT_EQ(handle.Percent(), 0);
  now += 250;  // wraps past zero
  EXPECT_FLOAT_EQ(handle.Percent(), 0.5f);
  EXPECT_FLOAT_EQ(handle.LastPercent(), 0.5f);
  // From 0xFFFFFFFA, 300 more ticks bring the counter round to 294. Unsigned subtraction of the
  // start still gives 550, which is past the duration of 500, so the value is held at 1.
  now += 300;
  EXPECT_FLOAT_EQ(handle.Percent(), 1);

  // A duration of zero needs its own answer, because at the first read the share of the run would
  // be zero divided by zero.
  handle.Init(nullptr, 0, 0, 10, 10, 0, trEaseIn, nullptr);
  EXPECT_FLOAT_EQ(handle.Percent(), 1) << "no duration: at the end at once";
}

// ---- Parameter values --------------------------------------------------------------------

ThxPropertySet& AddParam(ThxPropertySet& Set, int Index, const std::u16string& Name, const char16_t* Values) {
  // Passing true creates the field when it is missing. The returned reference points to the set
  // stored inside that field, so it must not be used after the outer set is gone.
  ThxPropertySet& p = *Set.Field(TransitionParamName(Index), true, dtPropSet)->GetPropSet();
  p.SetPropertyValue(u"fieldname", dtStr, ThxVariant::Text(Name));
  // Null leaves the property out altogether, which makes a parameter without a list; an empty text
  // would be a property that is present.
  if (Values) p.SetPropertyValue(u"values", dtStr, ThxVariant::Text(Values));
  return p;
}

TEST(TransitionValues, AListEntryOnlyForAWholeNumberInsideTheList) {
  ThxPropertySet set;
  AddParam(set, 0, u"Strength", nullptr);
  AddParam(set, 1, u"Mode", u"Soft,Hard");
  struct Case {
    const char16_t* field;
    ThxVariant value;
    ThxVariant expected;
  };
  // Only whole-number types act as an index, counted from zero, so the double 1.0 and the text "1"
  // come back unchanged although both mean one. An index outside the list and a parameter without
  // a list also return the value as it came, while an unknown field gives an empty text.
  const Case cases[] = {
      {u"Mode", ThxVariant::Int(1), ThxVariant::Text(u"Hard")},
      {u"Mode", ThxVariant::Int64(0), ThxVariant::Text(u"Soft")},
      {u"Mode", ThxVariant::Int(5), ThxVariant::Int(5)},
      {u"Mode", ThxVariant::Int(-1), ThxVariant::Int(-1)},
      {u"Mode", ThxVariant::Double(1.0), ThxVariant::Double(1.0)},
      {u"Mode", ThxVariant::Text(u"1"), ThxVariant::Text(u"1")},
      {u"Strength", ThxVariant::Int(1), ThxVariant::Int(1)},
      {u"Missing", ThxVariant::Int(1), ThxVariant::Text(u"")},
  };
  for (const Case& c : cases) {
    const ThxVariant got = ThxPresentationsTransition::GetTransitionValue(c.field, set, c.value);
    // The type is compared as well as the text, because the number 5 and the text "5" read the
    // same once converted.
    EXPECT_EQ(got.type, c.expected.type) << U8(c.field) << " " << U8(c.value.ToString());
    EXPECT_EQ(U8(got.ToString()), U8(c.expected.ToString())) << U8(c.field);
  }
}

TEST(TransitionValues, ValueListsSplitLikeAStringList) {
  struct Case {
    const char16_t* values;
    std::vector<std::string> expected;
  };
  // Outside quotes blanks separate entries just as commas do, and blanks around a comma add no
  // empty entries. Inside quotes blanks are kept and a doubled quote stands for one. A comma at
  // the end leaves a final empty entry, while an empty text gives no entry at all.
  const Case cases[] = {
      {u"a b  c,d", {"a", "b", "c", "d"}},
      {u"\"x y\",z", {"x y", "z"}},
      {u" one , two ", {"one", "two"}},
      {u"a,", {"a", ""}},
      {u"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    ThxPropertySet p;
    p.SetPropertyValue(u"values", dtStr, ThxVariant::Text(c.values));
    std::vector<std::string> got;
    for (const auto& entry : ThxPresentationsTransition::PropertySetValuesToStringList(p)) got.push_back(U8(entry));
    EXPECT_EQ(got, c.expected) << U8(c.values);
  }
  // A set that lacks the "values" property altogether is treated like one with an empty list.
  EXPECT_TRUE(ThxPresentationsTransition::PropertySetValuesToStringList(ThxPropertySet()).empty());
}

TEST(TransitionValues, FieldTypesOfTheParameterTypes) {
  EXPECT_EQ(ThxPresentationsTransition::TranFieldTypeToFieldType(dxftInt), dtInt);
  EXPECT_EQ(ThxPresentationsTransition::TranFieldTypeToFieldType(dxftFloat), dtNumeric);
  EXPECT_EQ(ThxPresentationsTransition::TranFieldTypeToFieldType(dxftBool), dtBoolean);
  EXPECT_EQ(ThxPresentationsTransition::TranFieldTypeToFieldType(dxftStr), dtStr);
  // A number that is none of the four parameter types falls back to text, so an unknown type still
  // gets a usable field.
  EXPECT_EQ(ThxPresentationsTransition::TranFieldTypeToFieldType(42), dtStr);
}

}  // namespace
}  // namespace zv
