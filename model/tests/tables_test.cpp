// The model vocabulary: file kinds, kind conversions, drop rules, cursors,
// section comparison, template styles, captions, action marks and rects,
// easing, path bounds and stored ordinals.
#include <gtest/gtest.h>

#include <agg_conv_transform.h>
#include <agg_path_storage.h>
#include <agg_trans_affine.h>

#include <cmath>

#include "HX.ContextTypes.h"
#include "HX.GUID.h"
#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

// Letter case does not matter, and the extension is sought in the last path part: "dir.mp3/x.jpeg"
// is an image, not audio. A bare trailing dot gives ptNone, while ".ico" counts although no name
// stands before it.
TEST(ModelTablesTest, FileNamesGiveTheirPresentationType) {
  const std::pair<std::u16string, ThxPresentationType> kCases[] = {
      {u"Clip.MOV", ptVideo},  {u"clip.mqv", ptVideo},       {u"anim.gif", ptVideo},
      {u"deck.PPSX", ptPowerPoint}, {u"notes", ptNone},      {u"a.txt", ptNone},
      {u"dir.mp3/x.jpeg", ptImage}, {u"song.Ogg", ptAudio},  {u"s.zvpx", ptPresentation},
      {u"t.ZVTX", ptTheme},    {u"x.", ptNone},              {u".ico", ptImage}};
  for (const auto& [name, type] : kCases) EXPECT_EQ(PresentationTypeFromExt(name), type) << Utf16ToUtf8(name);
  // The list sizes are pinned, so adding or dropping an extension means changing the count here
  // too.
  EXPECT_EQ(VideoExtensions().size(), 20u);
  EXPECT_EQ(ImageExtensions().size(), 7u);
  EXPECT_EQ(AudioExtensions().size(), 10u);
  EXPECT_EQ(PowerPointExtensions().size(), 6u);
}

TEST(ModelTablesTest, MediaKindsShareOrdinalsOneToFive) {
  // The loop runs past the media kinds on purpose: 5 must convert to 5, but 0 and 6 to 19 must all
  // give 0 instead of being cast through.
  for (int v = 0; v < 20; ++v) {
    const bool media = v >= 1 && v <= 5;
    EXPECT_EQ(int(PresentationTypeToMediaType(ThxPresentationType(v))), media ? v : 0) << v;
    EXPECT_EQ(int(MediaTypeToPresentationType(ThxMediaType(v))), media ? v : 0) << v;
    EXPECT_EQ(int(MediaTypeToElementType(ThxMediaType(v))), media ? v : 0) << v;
    EXPECT_EQ(int(MediaTypeToResourceType(ThxMediaType(v))), media ? v : 0) << v;
    EXPECT_EQ(int(ResourceTypeToElementType(ThxShowResourceType(v))), media ? v : 0) << v;
    EXPECT_EQ(int(ResourceTypeToMediaType(ThxShowResourceType(v))), media ? v : 0) << v;
  }
  EXPECT_TRUE(IsMediaPresentationType(ptWeb));
  EXPECT_FALSE(IsMediaPresentationType(ptPowerPoint));
  // A type with its own theme maps to that theme, a theme maps to itself, and a video falls back
  // to the song theme.
  EXPECT_EQ(PresentationTypeToThemeType(ptScripture), ptScriptureTheme);
  EXPECT_EQ(PresentationTypeToThemeType(ptPresentationTheme), ptPresentationTheme);
  EXPECT_EQ(PresentationTypeToThemeType(ptVideo), ptSongTheme);
  EXPECT_EQ(ResourceTypeToTableName(rtPowerPoint), u"resource_powerpoint");
  // Kinds without a table of their own give an empty name.
  EXPECT_EQ(ResourceTypeToTableName(rtCommentBK), u"");
  EXPECT_EQ(ResourceTypeToTableName(rtFoldBackTarget), u"");
  // The two names are easily mixed up: the plain "Background" belongs to the element, and the
  // slide's section has the longer name.
  EXPECT_EQ(FillSectionToStr(fsBackground), u"SlideBackground");
  EXPECT_EQ(FillSectionToStr(fsElement), u"Background");
  EXPECT_EQ(FillSectionToStr(fsText), u"");
}

TEST(ModelTablesTest, SizersGiveTheirCursorNumbers) {
  // The row is indexed by sizer ordinal, so reordering the enumeration breaks it. Ordinals 8 to 11
  // repeat the cursors of 4 to 7.
  const int kCursors[] = {0, -2, -21, -2, -8, -7, -6, -9, -8, -7, -6, -9};
  for (int s = 0; s < 12; ++s) EXPECT_EQ(SizerToCursor(ThxSlideElementSizer(s)), kCursors[s]) << s;
}

TEST(ModelTablesTest, DropRulesFollowTheTargetType) {
  // Builds a set by or-ing one bit per type, so the order and repeats of the listed types make no
  // difference.
  const auto bits = [](std::initializer_list<ThxPresentationType> types) {
    ThxPresentationTypes set = 0;
    for (auto t : types) set |= PresentationTypeBit(t);
    return set;
  };
  struct Case {
    ThxPresentationType Target;
    ThxPresentationTypes Types;
    bool Allow, Result;
  };
  for (const Case& c : {
           // One unacceptable type refuses the whole set: video and scripture may drop on a song,
           // but adding a presentation turns the answer to false. The flag matters as well, since
           // a video alone is refused when it is false. An empty set is accepted even by ptWeb,
           // which refuses a video.
           Case{ptSong, bits({ptVideo, ptScripture}), true, true},
           Case{ptSong, bits({ptVideo, ptScripture, ptPresentation}), true, false},
           Case{ptSong, bits({ptVideo}), false, false},
           Case{ptNone, bits({ptTheme}), false, true},
           Case{ptScripture, bits({ptSong}), true, false},
           Case{ptImage, bits({ptPresentation, ptAudio}), true, true},
           Case{ptWeb, bits({ptVideo}), true, false},
           Case{ptWeb, 0, false, true},
       })
    EXPECT_EQ(PresentationTypesAccepted(c.Target, c.Types, c.Allow), c.Result) << int(c.Target) << " " << c.Types;
}

TEST(ModelTablesTest, SectionsCompareWithoutMarkerKeysAndAreNeverMade) {
  ThxPropertySet a, b;
  a.Field(u"S", u"Font", dtStr, true)->SetAsString(u"Tahoma");
  b.Field(u"S", u"Font", dtStr, true)->SetAsString(u"Tahoma");
  // The two sections now differ in keys starting with "$" and "@", which the comparison must skip
  // on both sides.
  a.Field(u"S", u"$revision$", dtInt, true)->SetAsInteger(3);
  b.Field(u"S", u"@x", dtInt, true)->SetAsInteger(4);
  EXPECT_TRUE(SectionsEqual(a, b, u"S"));
  b.Field(u"S", u"Size", dtNumeric, true)->SetAsDouble(0.5);
  // Size exists in b alone. Comparing in both directions catches a check that walks just the keys
  // of its first argument.
  EXPECT_FALSE(SectionsEqual(a, b, u"S"));
  EXPECT_FALSE(SectionsEqual(b, a, u"S"));

  ThxPropertySet empty;
  EXPECT_TRUE(SectionsEqual(empty, empty, u"Missing"));
  EXPECT_TRUE(SectionIsEmpty(empty, u"Missing"));
  EXPECT_EQ(GetStylePropertyValue(empty, u"Missing", u"Font", ThxVariant::Int(7)).ToInt64(), 7);
  // The calls above asked for a missing section, and none of them may have created it as a side
  // effect.
  EXPECT_TRUE(empty.Values().empty()) << "reading made a section";

  // A section holding nothing but marker keys, here "$Font" and "!", still counts as empty.
  ThxPropertySet marks;
  marks.Field(u"S", u"$Font", dtBoolean, true)->SetAsBoolean(true);
  marks.Field(u"S", u"!", dtBoolean, true)->SetAsBoolean(true);
  EXPECT_TRUE(SectionIsEmpty(marks, u"S"));
  marks.Field(u"S", u"Font", dtStr, true)->SetAsString(u"Arial");
  EXPECT_FALSE(SectionIsEmpty(marks, u"S"));
  // While the "$Font" marker is true, the stored Arial is passed over and the caller's default "d"
  // comes back. Removing the marker makes the stored value visible again.
  EXPECT_EQ(GetStylePropertyValue(marks, u"S", u"Font", ThxVariant::Text(u"d")).ToString(), u"d");
  marks.Remove(u"S", u"$Font");
  EXPECT_EQ(GetStylePropertyValue(marks, u"S", u"Font", ThxVariant::Text(u"d")).ToString(), u"Arial");
}

TEST(ModelTablesTest, TemplateStylesAndCaptions) {
  ASSERT_NE(GetTemplateStyle(304), nullptr);
  EXPECT_EQ(GetTemplateStyle(304)->ParentStyleNo, 0);
  EXPECT_FALSE(GetTemplateStyle(304)->NeverListItem);
  EXPECT_TRUE(GetTemplateStyle(202)->NeverListItem);
  // Style 0 is a root, shown by parent -1, and style 304 hangs directly under it. A number without
  // a style, such as 250, gives null, so callers must check before using the result.
  EXPECT_EQ(GetTemplateStyle(0)->ParentStyleNo, -1);
  EXPECT_EQ(GetTemplateStyle(250), nullptr);
  EXPECT_EQ(TemplateStyleIndex(600), kTemplateStyleCount - 1);

  EXPECT_EQ(ThemeElementCaption(9), u"Double click to edit photo2(2)");
  EXPECT_EQ(ThemeElementCaption(2), u"Double click to edit title");
  EXPECT_EQ(ThemeElementCaption(11), u"copyright");
  // Both 21 and -1 get the general prompt, so an index without a caption of its own is harmless.
  EXPECT_EQ(ThemeElementCaption(21), u"Double click to edit");
  EXPECT_EQ(ThemeElementCaption(-1), u"Double click to edit");
}

TEST(ModelTablesTest, TargetRatiosAndNonEmptyUnion) {
  // The two functions are inverses: 512 of 1024 is 0.5, and 0.25 of 1024 is 256.
  EXPECT_DOUBLE_EQ(ValueToTargetRatio(1024, 512), 0.5);
  EXPECT_DOUBLE_EQ(TargetRatioToValue(1024, 0.25), 256);
  EXPECT_EQ(ValueToTargetRatio(0, 5), 0) << "an output of size 0 divides nothing";
  ThxVectorRectF r = ThxVectorRectF::Create(TPointF{0, 0}, 10, 10);
  // This rectangle has height but no width, so it counts as empty. Uniting it anyway would stretch
  // r to a right edge of 50.
  UniteNonEmptyRect(r, ThxVectorRectF::Create(TPointF{50, 50}, 0, 20));
  EXPECT_EQ(r.Width, 10);
  // The union now reaches 5 + 10 = 15 to the right and 5 + 20 = 25 down.
  UniteNonEmptyRect(r, ThxVectorRectF::Create(TPointF{5, 5}, 10, 20));
  EXPECT_EQ(r.Right(), 15);
  EXPECT_EQ(r.Bottom(), 25);
}

TEST(ModelHelpersTest, ActionsCarryTheMarkOfTheirMaker) {
  using Create = std::shared_ptr<IhxUndoActionPropSet> (*)(const TGUID&, const std::u16string&);
  using Test = bool (*)(const IhxUndoActionPtr&);
  const std::pair<Create, Test> kKinds[] = {{CreateActionFromSlideElement, IsActionFromSlideElement},
                                            {CreateActionFromPresentation, IsActionFromPresentation},
                                            {CreateActionFromSlide, IsActionFromSlide},
                                            {CreateActionFromElementList, IsActionFromElementList}};
  // Each maker is tried against each test, sixteen pairs in all, and just the matching pairs may
  // answer true. A mark shared by two makers would show up off the diagonal.
  for (size_t made = 0; made < 4; ++made) {
    auto action = kKinds[made].first(NewGUID(), u"a");
    for (size_t tested = 0; tested < 4; ++tested)
      EXPECT_EQ(kKinds[tested].second(action), made == tested) << made << " " << tested;
  }
}

TEST(ModelHelpersTest, ActionRectsNeedAllFourValues) {
  auto action = NewUndoActionPropSet(NewGUID(), u"move");
  WriteActionRect(*action, u"pos-before-", 1.5f, 2, 3, 4);
  float x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(ReadActionRect(*action, u"pos-before-", x, y, w, h));
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(h, 4);
  // Each value is stored under the prefix plus a letter. With the height gone the read must fail
  // as a whole, as it does for a prefix that was not written.
  action->PropSet().Remove(u"pos-before-h");
  EXPECT_FALSE(ReadActionRect(*action, u"pos-before-", x, y, w, h));
  EXPECT_FALSE(ReadActionRect(*action, u"pos-after-", x, y, w, h));
}

TEST(ModelHelpersTest, EasingCurves) {
  EXPECT_EQ(EaseOutCurve(1), 1);
  EXPECT_EQ(EaseOutCurve(0), 0);
  // Input beyond 1 is held at 1, and NaN also ends at 1, so a bad time value shows the finished
  // state.
  EXPECT_EQ(EaseOutCurve(1.5f), 1);
  EXPECT_EQ(EaseOutCurve(std::nanf("")), 1);
  EXPECT_EQ(EaseInCurve(0), 0);
  // The end point is compared with a tolerance because the curve may miss 1 by a rounding error.
  EXPECT_NEAR(EaseInCurve(1), 1, 1e-12);
  // At half time the ease-out curve is already past the middle and the ease-in curve still short
  // of it, which tells the two apart.
  EXPECT_GT(EaseOutCurve(0.5f), 0.5);
  EXPECT_LT(EaseInCurve(0.5f), 0.5);
}

TEST(ModelHelpersTest, TransformedPathBoundsSkipControlCommands) {
  agg::path_storage path;
  path.move_to(1, 2);
  path.line_to(5, 3);
  path.line_to(2, 7);
  path.close_polygon();
  // Ends the triangle and returns the id where the next path would begin. Nothing is added there,
  // so that path is empty.
  const unsigned second = path.start_new_path();
  // Scaling comes first, then the shift: x runs from 1 * 2 + 10 = 12 to 5 * 2 + 10 = 20, and y
  // from 4 to 14. The closing command carries no real point, and counting it would spoil the
  // minimum.
  agg::trans_affine transform = agg::trans_affine_scaling(2) * agg::trans_affine_translation(10, 0);
  agg::conv_transform<agg::path_storage> transformed(path, transform);
  double x1, y1, x2, y2;
  ASSERT_TRUE(GetTransformedPathBounds(transformed, 0, x1, y1, x2, y2));
  EXPECT_EQ(x1, 12);
  EXPECT_EQ(y1, 4);
  EXPECT_EQ(x2, 20);
  EXPECT_EQ(y2, 14);
  EXPECT_FALSE(GetTransformedPathBounds(transformed, second, x1, y1, x2, y2)) << "an empty path has no box";
}

TEST(ModelTypesTest, StoredOrdinalsOutsideTheirEnumerationReadAsTheFirstMember) {
  EXPECT_EQ(OrdinalToEnum<ThxTriState>(2, 3), tsFalse);
  // With three members the valid ordinals are 0 to 2, so 3 is the first one outside. It reads as
  // member 0, and so does -1.
  EXPECT_EQ(OrdinalToEnum<ThxTriState>(3, 3), tsAutomatic);
  EXPECT_EQ(OrdinalToEnum<ThxTriState>(-1, 3), tsAutomatic);
  EXPECT_EQ(OrdinalToEnum<ThxPresentationType>(40, kPresentationTypeCount), ptNone);
  // These ordinals are stored, so renumbering the enumeration would change the meaning of saved
  // values.
  EXPECT_EQ(int(tsAutomatic), 0);
  EXPECT_EQ(int(tsFalse), 2);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(ModelHelpersTest, TextScrollingDataClonesAndAssignsBothValues) {
  ThxTextScrollingData data;
  data.SetTextScrolling(TaeTextScrollType::tstScrollIfNeeded);
  data.SetTextChanged(true);
  const IhxTextScrollingDataPtr copy = data.Clone();
  EXPECT_EQ(copy->TextScrolling(), TaeTextScrollType::tstScrollIfNeeded);
  EXPECT_TRUE(copy->TextChanged());
  ThxTextScrollingData other;
  // The clone is changed before it is assigned on, so other must receive false while data keeps
  // true. A clone sharing state with its source would fail the last check.
  copy->SetTextChanged(false);
  other.Assign(*copy);
  EXPECT_EQ(other.TextScrolling(), TaeTextScrollType::tstScrollIfNeeded);
  EXPECT_FALSE(other.TextChanged());
  EXPECT_TRUE(data.TextChanged()) << "the clone is independent";
}

}  // namespace
}  // namespace zv
