/*
 * Checks image collections and the list that links their names to listeners. A change link is
 * registered under a name; naming, editing or destroying a collection of that name runs the link's
 * handler, which receives the collection, or null once it is destroyed. Most content is built in
 * memory by the two helpers below, while the last tests read the image folders under
 * data/controls. The order in which links are registered matters, because one round of calls
 * follows it and handlers may change the list during the round.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "HX.Bitmap.VCL.h"
#include "HX.ImageList.h"
#include "HX.SVGImage.h"
#include "HX.Shape.BVE.SVGObj.h"
#include "HX.ThemeColors.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// The viewBox repeats the pixel size, so one user unit is one pixel and the ratio is simply W / H:
// 20 by 10 reads as 2.0. The rectangle's 100% covers the whole picture at any size.
ThxSVGImage MakeSVG(int W, int H, const char* Fill = "#ff0000") {
  ThxSVGImage svg;
  svg.SetSVG({"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(W) + "\" height=\"" +
              std::to_string(H) + "\" viewBox=\"0 0 " + std::to_string(W) + " " + std::to_string(H) + "\">",
              std::string("<rect width=\"100%\" height=\"100%\" fill=\"") + Fill + "\"/>", "</svg>"});
  return svg;
}

// The caller owns the result. An argument written as *MakeBitmap(4, 4) refers to a temporary that
// is destroyed at the end of that statement.
std::unique_ptr<ThxBitmap> MakeBitmap(int W, int H) {
  auto bitmap = std::make_unique<ThxBitmap>(W, H);
  bitmap->ClearColor(0xFF0000FF);
  return bitmap;
}

// A link that counts what it hears and keeps the last sender.
struct TListener {
  ThxImageCollectionChangeLink Link;
  int Calls = 0;
  // Starts at an address no collection can have, so a handler called with null can be told apart
  // from one never called.
  ThxImageCollection* LastSender = reinterpret_cast<ThxImageCollection*>(1);
  explicit TListener(const std::u16string& Name) {
    // The handler captures this, so a listener must stay at one address while its link is
    // registered; the tests keep it in a local or behind a unique_ptr.
    Link.OnChange = [this](void* Sender) {
      ++Calls;
      LastSender = static_cast<ThxImageCollection*>(Sender);
    };
    // Comes after OnChange is set, because a link without a handler is not expected to be
    // registered.
    ImageCollectionList()->RegisterChanges(Name, &Link);
  }
};

class ImageCollections : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    InitializeImageCollectionList();
  }
};

// The link is registered before a collection of that name exists; giving the name is what triggers
// the single call. Links match without regard to case, but a lookup by name must match exactly.
TEST_F(ImageCollections, CollectionLookupIsExactWhileLinksIgnoreCase) {
  TListener listener(u"SVG_Light");
  ThxImageCollection collection(nullptr);
  collection.SetName(u"svg_light");
  EXPECT_EQ(ImageCollectionList()->FindImageCollection(u"svg_light"), &collection);
  EXPECT_EQ(ImageCollectionList()->FindImageCollection(u"SVG_Light"), nullptr);
  EXPECT_EQ(listener.Calls, 1);
  EXPECT_EQ(listener.LastSender, &collection);
}

// Both items match "arrow" once case is ignored. A lookup must therefore go on past the first
// match when it lacks the wanted kind: GetSVG passes the bitmap item and finds the second one, and
// GetShape ends with null because neither has a shape.
TEST_F(ImageCollections, ImageLookupIgnoresCaseAndSkipsItemsWithoutThatContent) {
  ThxImageCollection collection(nullptr);
  collection.Items().Add(*MakeBitmap(4, 4))->SetName(u"Arrow");
  ThxImageCollectionItem* svgItem = collection.Items().Add(MakeSVG(8, 4));
  svgItem->SetName(u"ARROW");
  EXPECT_EQ(collection.GetSVG(u"arrow"), svgItem->Image().GetSVG());
  EXPECT_EQ(collection.GetBitmap(u"arrow"), collection.Items().Items(0)->Image().GetBitmap());
  EXPECT_EQ(collection.GetShape(u"arrow"), nullptr);
  EXPECT_EQ(collection.GetSVG(u"other"), nullptr);
}

// '[' and '{' differ by 0x20, just as upper and lower case ASCII letters do, so folding by that
// bit alone would wrongly make "a[" equal "A{". The umlaut pair shows that folding has to reach
// beyond ASCII without dropping the accent.
TEST(ImageNames, CompareWithoutCase) {
  struct Case {
    const char16_t *a, *b;
    bool same;
  } cases[] = {
      {u"Arrow", u"aRROW", true}, {u"arrow", u"arrows", false}, {u"a[", u"A{", false},
      {u"\u00C4rger", u"\u00E4RGER", true}, {u"\u00C4", u"a", false}, {u"", u"", true},
  };
  for (const Case& c : cases) EXPECT_EQ(SameImageName(c.a, c.b), c.same) << int(c.a[0]);
}

TEST_F(ImageCollections, NewItemsAreNamedByTheirIndexAndOutOfRangeIndexesReadNone) {
  ThxImageCollection collection(nullptr);
  EXPECT_EQ(collection.Items().Add()->Name(), u"Image0");
  EXPECT_EQ(collection.Items().Add(MakeSVG(2, 2))->Name(), u"Image1");
  // With two items only 0 and 1 are valid; one past the end and a negative index both give null.
  EXPECT_EQ(collection.Items().Items(2), nullptr);
  EXPECT_EQ(collection.Items().Items(-1), nullptr);
  collection.Items().SetItems(5, *collection.Items().Items(0));  // ignored
  EXPECT_EQ(collection.Items().Count(), 2);
  ThxImageCollectionItem* inserted = collection.Items().Insert(*MakeBitmap(2, 2), 0);
  EXPECT_EQ(collection.Items().IndexOf(inserted), 0);
}

// The ratio is width / height, 30 / 10 = 3.0 for the bitmap and 20 / 10 = 2.0 for the SVG. Without
// content, or with a side of zero, it falls back to 1.0.
TEST_F(ImageCollections, AspectRatios) {
  ThxImageCollectionImage image;
  EXPECT_DOUBLE_EQ(image.GetAspectRatio(), 1.0);
  auto bitmap = MakeBitmap(30, 10);
  image.SetBitmap(bitmap.get());
  EXPECT_DOUBLE_EQ(image.GetAspectRatio(), 3.0);
  ThxSVGImage svg = MakeSVG(20, 10);
  image.SetSVGImage(&svg);  // the SVG wins over the bitmap
  EXPECT_DOUBLE_EQ(image.GetAspectRatio(), 2.0);

  ThxImageCollectionImage shaped;
  IhxShapePtr shape = CreateSVGShape("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                     "<rect width=\"10\" height=\"10\"/></svg>");
  // Width 0 over height 10 would give a ratio of 0, so this reaches the fallback although a shape
  // is present.
  shape->SetWidth(0);
  shape->SetHeight(10);
  shaped.SetShape(shape);
  ASSERT_NE(shaped.GetShape(), nullptr);
  EXPECT_NE(shaped.GetShape(), shape);  // a copy
  EXPECT_EQ(shaped.GetShape()->GetHeight(), 10);
  EXPECT_DOUBLE_EQ(shaped.GetAspectRatio(), 1.0);
}

// A round trip: the properties written from one image are read back into an empty one. Sizes 6 by
// 3 and 5 by 7 share no number, so a mix-up of the two contents would show.
TEST_F(ImageCollections, StreamPropertiesAreWrittenOnlyForPresentContent) {
  ThxImageCollectionImage empty;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> props;
  empty.DefineProperties(props);
  EXPECT_TRUE(props.empty());

  ThxImageCollectionImage image;
  ThxSVGImage svg = MakeSVG(6, 3);
  auto bitmap = MakeBitmap(5, 7);
  image.SetSVGImage(&svg);
  image.SetBitmap(bitmap.get());
  image.DefineProperties(props);
  ASSERT_EQ(props.size(), 2u);
  EXPECT_EQ(props[0].first, "SVG");
  EXPECT_EQ(props[1].first, "Bitmap");

  ThxImageCollectionImage read;
  for (auto& [name, bytes] : props) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position at the end of the stream; without the rewind the reader would
    // find no bytes.
    stream.SetPosition(0);
    read.ReadProperty(name, stream);
  }
  ASSERT_NE(read.GetSVG(), nullptr);
  EXPECT_EQ(read.GetSVG()->Width(), 6);
  ASSERT_NE(read.GetBitmap(), nullptr);
  EXPECT_EQ(read.GetBitmap()->Height(), 7);
}

TEST_F(ImageCollections, NamesAreUniqueAndARenameTellsTheClientsOfTheNewName) {
  ThxImageCollection first(nullptr), second(nullptr);
  first.SetName(u"icons");
  second.SetName(u"other");
  TListener listener(u"ICONS2");
  // The name is already held by the first collection, so the call throws and the second keeps its
  // old name.
  EXPECT_THROW(second.SetName(u"icons"), Exception);
  EXPECT_EQ(second.Name(), u"other");
  second.SetName(u"icons2");
  EXPECT_EQ(listener.Calls, 1);
  EXPECT_EQ(listener.LastSender, &second);
  std::vector<std::u16string> names;
  ImageCollectionList()->GetImageCollectionNames(names);
  // The comparison is exact, so a named collection still alive from elsewhere would make it fail.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"icons", u"icons2"}));
}

TEST_F(ImageCollections, EditsAndDestructionReachTheLinks) {
  TListener listener(u"edited");
  auto collection = std::make_unique<ThxImageCollection>(nullptr);
  collection->SetName(u"edited");
  // Naming already called the listener, so later counts are measured from here.
  const int afterName = listener.Calls;
  ThxImageCollectionItem* item = collection->Items().Add(MakeSVG(4, 4));
  EXPECT_EQ(listener.Calls, afterName + 1);  // one report for the whole add
  auto bitmap = MakeBitmap(2, 2);
  item->Image().SetBitmap(bitmap.get());
  EXPECT_EQ(listener.Calls, afterName + 2);
  // The link outlives the collection; the null sender tells its holder that the old pointer must
  // no longer be used.
  collection.reset();
  EXPECT_EQ(listener.LastSender, nullptr);
}

// Handlers change the list while it is being walked: one frees a link and registers another, later
// one frees a link whose turn is still to come.
TEST_F(ImageCollections, AHandlerMayFreeAndRegisterLinks) {
  auto second = std::make_unique<TListener>(u"busy");
  std::unique_ptr<TListener> added;
  ThxImageCollectionChangeLink first;
  first.OnChange = [&](void*) {
    second.reset();
    // Keeps the first added listener if the handler runs again; replacing it would lose the count
    // checked below.
    if (!added) added = std::make_unique<TListener>(u"busy");
  };
  ImageCollectionList()->RegisterChanges(u"busy", &first);
  // Registered again: moved behind the second, so it runs after it.
  ImageCollectionList()->RegisterChanges(u"busy", &first);
  ThxImageCollection collection(nullptr);
  collection.SetName(u"busy");
  EXPECT_EQ(second, nullptr);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Calls, 0);  // registered during the round: not told in it

  // A link freed by an earlier handler of the same round is skipped.
  auto victim = std::make_unique<TListener>(u"again");
  ThxImageCollectionChangeLink killer;
  killer.OnChange = [&](void*) { victim.reset(); };
  ImageCollectionList()->RegisterChanges(u"again", &killer);
  // The victim registered first, so it would run before the killer. Removing and registering it
  // again puts it last, and it is freed before its turn.
  ImageCollectionList()->UnRegisterChanges(&victim->Link);
  ImageCollectionList()->RegisterChanges(u"again", &victim->Link);
  collection.SetName(u"again");
  EXPECT_EQ(victim, nullptr);
}

TEST_F(ImageCollections, LinksWithoutHandlerAreNotRegistered) {
  ThxImageCollectionChangeLink link;
  ImageCollectionList()->RegisterChanges(u"x", &link);
  ThxImageCollection collection(nullptr);
  collection.SetName(u"x");  // nothing to call, nothing crashes
  SUCCEED();
}

std::filesystem::path ProgramImages() {
  // Without the variable the path is relative to the working directory, which must then be the one
  // that holds data/controls.
  const char* root = std::getenv("ZV_SOURCE_ROOT");
  return std::filesystem::path(root ? root : ".") / "data" / "controls";
}

// Only the names without extension are compared, and subfolders are not entered. A missing folder
// throws from directory_iterator.
std::set<std::string> StemsOf(const std::filesystem::path& Folder) {
  std::set<std::string> stems;
  for (const auto& e : std::filesystem::directory_iterator(Folder)) stems.insert(e.path().stem().string());
  return stems;
}

TEST_F(ImageCollections, EveryLightImageHasItsDarkTwin) {
  const auto light = StemsOf(ProgramImages() / "svg_light");
  // Two empty folders would compare equal, so the light one must hold something.
  EXPECT_FALSE(light.empty());
  EXPECT_EQ(light, StemsOf(ProgramImages() / "svg_dark"));
}

TEST_F(ImageCollections, TheProgramCollectionsAreDrawnSVGsOnly) {
  ThxProgramImageCollections images(ProgramImages().string());
  std::set<std::u16string> names;
  for (const auto& c : images.Collections()) {
    // Recorded before the splash branch continues, so the set has the names of all collections.
    names.insert(c->Name());
    // The splash picture is the one bitmap the program ships.
    if (c->Name() == u"IC_Splash") {
      ASSERT_EQ(c->Items().Count(), 1);
      EXPECT_NE(c->Items().Items(0)->Image().GetBitmap(), nullptr);
      continue;
    }
    for (int i = 0; i < c->Items().Count(); ++i) {
      const ThxImageCollectionItem* item = c->Items().Items(i);
      ASSERT_NE(item->Image().GetSVG(), nullptr) << c->Items().Items(i)->GetDisplayName().size();
      EXPECT_EQ(item->Image().GetBitmap(), nullptr);
      EXPECT_GT(item->Image().GetSVG()->Width(), 0);
    }
  }
  for (const char16_t* wanted : {u"svg_light", u"svg_dark", u"svg_buttons_small", u"svg_buttons_large",
                                 u"svg_controls", u"svg_feeds", u"svg_logos", u"Images_Misc",
                                 u"svg_remotes_light", u"svg_remotes_dark", u"svg_remotes_highlight"})
    EXPECT_EQ(names.count(wanted), 1u);
}

TEST_F(ImageCollections, TheRemoteSetsHoldTheSameImages) {
  const auto light = StemsOf(ProgramImages() / "svg_remotes_light");
  // Two known names guard against three sets that agree only because they are empty or lack the
  // same images.
  EXPECT_EQ(light.count("phone_unknown"), 1u);
  EXPECT_EQ(light.count("midi_in"), 1u);
  EXPECT_EQ(light, StemsOf(ProgramImages() / "svg_remotes_dark"));
  EXPECT_EQ(light, StemsOf(ProgramImages() / "svg_remotes_highlight"));
}

TEST_F(ImageCollections, BothThemeSetsHoldTheTabDividers) {
  // Must stay alive through the loop: the collections are looked up by name in the shared list,
  // not through this object.
  ThxProgramImageCollections images(ProgramImages().string());
  for (const char16_t* set : {u"svg_light", u"svg_dark"})
    for (const char16_t* image : {u"tabdiv", u"tab2div"}) {
      ThxImageCollection* collection = ImageCollectionList()->FindImageCollection(set);
      ASSERT_NE(collection, nullptr);
      ASSERT_NE(collection->GetSVG(image), nullptr);
      EXPECT_EQ(collection->GetSVG(image)->Width(), 1);
    }
}

}  // namespace
}  // namespace zv
