// The sameness tests used when an open presentation is refreshed from a
// newer copy.
#include <gtest/gtest.h>

#include <memory>

#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"

namespace zv {
namespace {

// The suite shares a single model, built before its first test and deleted after its last, so the
// presentations and slides of each test live within it.
class Revisions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { FModel = new ThxModelStartup(); }
  static void TearDownTestSuite() {
    delete FModel;
    FModel = nullptr;
  }
  // The layout and thumbnail revisions are fixed at 5 and 6, so two calls with equal arguments
  // give separate objects that agree in all four compared values.
  static std::unique_ptr<ThxPresentation> Make(const std::u16string& uid, const std::u16string& rev) {
    auto p = std::make_unique<ThxPresentation>(ptSong);
    p->SetUID(uid);
    p->SetRevUID(rev);
    p->SetLayoutRev(5);
    p->SetThumbDesiredRev(6);
    return p;
  }
  static ThxModelStartup* FModel;
};
ThxModelStartup* Revisions::FModel = nullptr;

TEST_F(Revisions, PresentationsCompareByUidsAndRevisions) {
  // Two absent presentations count as the same. For slides the answer is the opposite, see
  // SlidesCompareByTheirRevisions.
  EXPECT_TRUE(SamePresentationRevision(nullptr, nullptr));
  auto a = Make(u"{A}", u"{R}");
  EXPECT_FALSE(SamePresentationRevision(a.get(), nullptr));
  EXPECT_FALSE(SamePresentationRevision(nullptr, a.get()));
  auto b = Make(u"{A}", u"{R}");
  EXPECT_TRUE(SamePresentationRevision(a.get(), b.get()));
  struct Change {
    const char* what;
    void (*apply)(ThxPresentation&);
  };
  // Each entry moves one value away from what Make sets, such as layout revision 5 to 7, so a
  // failing trace names the value that the comparison ignored.
  const Change changes[] = {
      {"uid", [](ThxPresentation& p) { p.SetUID(u"{B}"); }},
      {"revision uid", [](ThxPresentation& p) { p.SetRevUID(u"{S}"); }},
      {"layout revision", [](ThxPresentation& p) { p.SetLayoutRev(7); }},
      {"thumbnail revision", [](ThxPresentation& p) { p.SetThumbDesiredRev(8); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    auto changed = Make(u"{A}", u"{R}");
    c.apply(*changed);
    EXPECT_FALSE(SamePresentationRevision(a.get(), changed.get()));
  }
}

TEST_F(Revisions, SlidesCompareByTheirRevisions) {
  EXPECT_FALSE(SameSlideRevision(nullptr, nullptr));
  ThxSlide a(nullptr), b(nullptr);
  a.SetLayoutRev(3);
  b.SetLayoutRev(3);
  a.SetThumbDesiredRev(4);
  b.SetThumbDesiredRev(4);
  EXPECT_TRUE(SameSlideRevision(&a, &b));
  EXPECT_FALSE(SameSlideRevision(&a, nullptr));
  b.SetThumbDesiredRev(5);
  EXPECT_FALSE(SameSlideRevision(&a, &b));
  // Back to the value of the first slide, so that the next difference rests on the layout revision
  // alone.
  b.SetThumbDesiredRev(4);
  b.SetLayoutRev(9);
  EXPECT_FALSE(SameSlideRevision(&a, &b));
}

TEST_F(Revisions, SlidesCompareByTheRevisionsOfTheirThemes) {
  // The first two are different objects with equal uids, so the slides below can only match if
  // themes are compared by value and not by pointer.
  auto themeA = Make(u"{T}", u"{R1}"), sameTheme = Make(u"{T}", u"{R1}"), newerTheme = Make(u"{T}", u"{R2}");
  ThxSlide a(nullptr), b(nullptr);
  // A theme change moves the slide's own revisions on; they are set equal
  // after each so that only the themes differ.
  auto sameRevisions = [&] {
    for (ThxSlide* slide : {&a, &b}) {
      slide->SetLayoutRev(3);
      slide->SetThumbDesiredRev(4);
    }
  };
  a.SetThemeLow(themeA.get());
  sameRevisions();
  EXPECT_FALSE(SameSlideRevision(&a, &b)) << "one slide without a theme";
  b.SetThemeLow(sameTheme.get());
  sameRevisions();
  EXPECT_TRUE(SameSlideRevision(&a, &b));
  b.SetThemeLow(newerTheme.get());
  sameRevisions();
  EXPECT_FALSE(SameSlideRevision(&a, &b));
  // The slides let go of their themes while those presentations still exist.
  a.SetThemeLow(nullptr);
  b.SetThemeLow(nullptr);
}

}  // namespace
}  // namespace zv
