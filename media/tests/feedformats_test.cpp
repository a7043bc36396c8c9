// Capture formats: their names, the merge of equal formats, the choice
// lists and their selection, the best match and the sub-type tables.
#include <gtest/gtest.h>

#include "HX.FeedFormats.h"
#include "zv_test_support.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace zv {
namespace {

using Dom = ThxFeedFieldDominance;

// The three sub-type GUIDs carry the FourCC in their first field, low byte first: 'U' 'Y' 'V' 'Y'
// is 55 59 56 59, which FixFormatMovesThePropsAndTheirStandard reads back as the text 59565955.
const TGUID kUYVY = FourCCSubType(MakeFourCC('U', 'Y', 'V', 'Y'));
const TGUID kYUY2 = FourCCSubType(MakeFourCC('Y', 'U', 'Y', '2'));
const TGUID kNV12 = FourCCSubType(MakeFourCC('N', 'V', '1', '2'));

// A ranged capability of sizes and intervals.
ThxStreamConfigCaps Ranged(int32_t MinW, int32_t MinH, int32_t MaxW, int32_t MaxH, int32_t Step, int64_t MinI,
                           int64_t MaxI, uint32_t Standard = 0) {
  ThxStreamConfigCaps caps;
  caps.SubType = kUYVY;
  // The current size and interval start at the lower bounds. With equal bounds and a Step of 0 the
  // result therefore describes one fixed mode, which is how several tests below use it.
  caps.MinOutputWidth = caps.Width = MinW;
  caps.MinOutputHeight = caps.Height = MinH;
  caps.MaxOutputWidth = MaxW;
  caps.MaxOutputHeight = MaxH;
  caps.OutputGranularityX = caps.OutputGranularityY = Step;
  // Intervals are in units of 100 ns, so 333667 is 29.97 frames a second and 400000 is 25.
  caps.MinFrameInterval = caps.AvgTimePerFrame = MinI;
  caps.MaxFrameInterval = MaxI;
  caps.VideoStandard = Standard;
  return caps;
}

TEST(FeedFormats, NamesOfKnownSizesAndRates) {
  struct Case {
    int32_t w, h;
    int64_t rate;
    Dom dom;
    uint32_t standard;
    const char16_t* display;
  };
  // An interlaced label counts fields, a progressive one frames: 10000000 / 333667 is 29.97, shown
  // as 59.94i for 1080 lines unless the dominance is Progressive. 1080 at 166833 or 417083 and
  // 2160 at 400000 read as progressive although their dominance is Unknown. The standard matters
  // as well: 720 x 480 with the PAL bit 0x10 keeps its plain size, while 720 x 576 with it becomes
  // PAL.
  const Case cases[] = {
      {1920, 1080, 333667, Dom::Unknown, 0, u"HD 1080 59.94i - UYVY - 8 bit 4:2:2"},
      {1920, 1080, 400000, Dom::Unknown, 0, u"HD 1080 50i - UYVY - 8 bit 4:2:2"},
      {1920, 1080, 166833, Dom::Unknown, 0, u"HD 1080 59.94p - UYVY - 8 bit 4:2:2"},
      {1920, 1080, 417083, Dom::Unknown, 0, u"HD 1080 23.98p - UYVY - 8 bit 4:2:2"},
      {1920, 1080, 333667, Dom::Upper, 0, u"HD 1080 59.94i - UYVY - 8 bit 4:2:2"},
      {1920, 1080, 333667, Dom::Progressive, 0, u"HD 1080 29.97p - UYVY - 8 bit 4:2:2"},
      {640, 480, 333667, Dom::Unknown, 0, u"640 x 480 29.97 - UYVY - 8 bit 4:2:2"},
      {1280, 720, 166833, Dom::Unknown, 0, u"HD 720 59.94p - UYVY - 8 bit 4:2:2"},
      {3840, 2160, 400000, Dom::Unknown, 0, u"4K 2160p 25p - UYVY - 8 bit 4:2:2"},
      {720, 486, 333667, Dom::Lower, 0x1, u"NTSC 59.94i - UYVY - 8 bit 4:2:2"},
      {720, 480, 333667, Dom::Unknown, 0x10, u"720 x 480 29.97 - UYVY - 8 bit 4:2:2"},
      {720, 576, 400000, Dom::Unknown, 0x10, u"PAL 25 - UYVY - 8 bit 4:2:2"},
      // A duration of 0 has an empty rate label.
      {800, 600, 0, Dom::Unknown, 0, u"800 x 600  - UYVY - 8 bit 4:2:2"},
  };
  for (const Case& c : cases) {
    ThxFeedFormats formats;
    ThxFeedFormat& f = formats.AddFormat(u"", c.w, c.h, c.rate, c.dom, kUYVY);
    // AddFormat has no parameter for the standard, so it is set on the entry afterwards, too late
    // for the name that entry already has.
    f.VideoStandard = c.standard;
    // Names are built as a format joins a list: rebuild through a copy.
    ThxFeedFormats copy;
    copy.Assign(formats);
    EXPECT_EQ(copy[0].DisplayName, c.display) << c.w << "x" << c.h << " " << c.rate;
  }
}

TEST(FeedFormats, EqualFormatsMergeTheirStandards) {
  ThxFeedFormats formats;
  // The two capabilities differ in their standard and their index alone, so they end as one entry.
  formats.AddFormat(Ranged(720, 576, 720, 576, 0, 400000, 400000, 0x10), 0);
  formats.AddFormat(Ranged(720, 576, 720, 576, 0, 400000, 400000, 0x100), 1);
  ASSERT_EQ(formats.Count(), 1u);
  // The merge ORs the masks, 0x10 | 0x100 = 0x110, and the entry keeps the index of the capability
  // that came first.
  EXPECT_EQ(formats[0].VideoStandard, 0x110u);
  EXPECT_EQ(formats[0].iFormat, 0);
}

TEST(FeedFormats, RangedCapabilityGivesTheKnownSizesAndRatesInside) {
  ThxFeedFormats formats;
  // One ranged capability is expanded into an entry for each known size and rate it admits. Index
  // 3 is passed so that the last check can tell it from a default.
  formats.AddFormat(Ranged(640, 480, 1920, 1080, 8, 333333, 400000), 3);
  // IndexOfFormat gives a negative number for a format that is not in the list.
  auto has = [&](int32_t w, int32_t h, int64_t rate) {
    return formats.IndexOfFormat(w, h, kUYVY, Dom::Unknown, rate) >= 0;
  };
  // 720 x 576 lies on the grid counted from the minimum: 80 = 10 x 8 across and 96 = 12 x 8 down.
  // Both ends of the interval range count as inside.
  for (int64_t rate : {400000, 333667, 333333}) EXPECT_TRUE(has(720, 576, rate)) << rate;
  // 166833 is shorter than the minimum interval of 333333, and 417083 below is longer than the
  // maximum of 400000.
  EXPECT_FALSE(has(720, 576, 166833));
  EXPECT_FALSE(has(720, 576, 417083));
  // 1280 x 720 is within the bounds and on the step (640 = 80 x 8, 240 = 30 x 8) and is still
  // expected to be absent at this interval, so a fitting size alone does not give an entry.
  EXPECT_FALSE(has(1280, 720, 333333));
  EXPECT_FALSE(has(720, 486, 333333));  // off the step of 8
  // The maximum size itself belongs to the range.
  EXPECT_TRUE(has(1920, 1080, 333333));
  // Generated entries carry the index of the capability they came from, not their place in the
  // list.
  EXPECT_EQ(formats[0].iFormat, 3);
}

TEST(FeedFormats, CapabilitiesWithoutSizeOrRateAddNothing) {
  // Each entry spoils one thing: a zero minimum width, a negative maximum height, a negative step,
  // a zero minimum interval, and a fixed size whose interval is negative.
  const ThxStreamConfigCaps bad[] = {
      Ranged(0, 480, 1920, 1080, 8, 333333, 400000), Ranged(640, 480, 1920, -1, 8, 333333, 400000),
      Ranged(640, 480, 1920, 1080, -8, 333333, 400000), Ranged(640, 480, 1920, 1080, 8, 0, 400000),
      Ranged(640, 480, 640, 480, 0, -5, -5)};
  for (const ThxStreamConfigCaps& caps : bad) {
    ThxFeedFormats formats;
    formats.AddFormat(caps, 0);
    EXPECT_EQ(formats.Count(), 0u);
  }
  // Size and interval are valid here, so the major type by itself must be what keeps the
  // capability out.
  ThxStreamConfigCaps other = Ranged(640, 480, 640, 480, 0, 333667, 333667);
  other.MajorType = ThxStreamConfigCaps::mtOther;
  ThxFeedFormats formats;
  formats.AddFormat(other, 0);
  EXPECT_EQ(formats.Count(), 0u);
}

TEST(FeedFormats, SizeListPutsLabelledSizesFirstLargestFirst) {
  ThxFeedFormats formats;
  // The formats are added out of order, so the expected list can't come from insertion order. 720
  // x 480 and 720 x 486 share the label NTSC.
  formats.AddFormat(u"", 640, 480, 333667, Dom::Unknown, kUYVY);
  formats.AddFormat(u"", 720, 480, 333667, Dom::Unknown, kUYVY);
  formats.AddFormat(u"", 720, 486, 333667, Dom::Unknown, kUYVY);
  formats.AddFormat(u"", 1920, 1080, 333667, Dom::Unknown, kUYVY);
  formats.AddFormat(u"", 1024, 768, 333667, Dom::Unknown, kUYVY);
  const ThxFeedChoiceList& sizes = formats.GetFormatComboList();
  std::vector<std::u16string> texts;
  for (const ThxFeedChoice& c : sizes) texts.push_back(c.Text);
  // Five formats give four entries, since the two NTSC heights fold into one. 1024 x 768 stands
  // behind NTSC although it is larger, because it has no label.
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"HD 1080", u"NTSC", u"1024 x 768", u"640 x 480"}));
  // Choosing the folded NTSC entry sets 720 x 480, which was added before 720 x 486.
  formats.SetFormatIndex(1);
  EXPECT_EQ(formats.CaptureWidth(), 720);
  EXPECT_EQ(formats.CaptureHeight(), 480);
  // An index past the end clears the selection: the index reads -1 and the size 0, instead of
  // keeping the previous choice.
  formats.SetFormatIndex(9);
  EXPECT_EQ(formats.FormatIndex(), -1);
  EXPECT_EQ(formats.CaptureWidth(), 0);
}

TEST(FeedFormats, DependentListsFollowTheSelection) {
  ThxFeedFormats formats;
  // The sub-types go in as YUY2, UYVY, NV12, so that the order checked further down must come from
  // sorting.
  formats.AddFormat(u"", 1920, 1080, 333667, Dom::Unknown, kYUY2);
  formats.AddFormat(u"", 1920, 1080, 333667, Dom::Unknown, kUYVY);
  formats.AddFormat(u"", 1920, 1080, 333667, Dom::Unknown, kNV12);
  formats.AddFormat(u"", 1920, 1080, 400000, Dom::Unknown, kUYVY);
  formats.AddFormat(u"", 640, 480, 333667, Dom::Unknown, kUYVY);
  // The returned list is dropped. The call is made for the size list it builds, before a size is
  // selected and its index asked for.
  formats.GetFormatComboList();
  formats.SetCaptureWidth(1920);
  formats.SetCaptureHeight(1080);
  EXPECT_EQ(formats.FormatIndex(), 0);
  const ThxFeedChoiceList& rates = formats.GetFrameRateComboList();
  // Four formats have the selected size but just two different intervals, so two rates are listed.
  ASSERT_EQ(rates.size(), 2u);
  EXPECT_EQ(rates[1].Text, u"50i");
  formats.SetFrameRateIndex(1);
  EXPECT_EQ(formats.CaptureFrameRate(), 400000);
  formats.SetCaptureFrameRate(333667);
  EXPECT_EQ(formats.FrameRateIndex(), 0);
  formats.SetCaptureFrameRate(1);  // no such rate: the first entry
  EXPECT_EQ(formats.FrameRateIndex(), 0);
  // The sub-types depend on the rate as well: 333667 has three of them at this size, 400000 just
  // UYVY. The rate of 1 set above matches no format, so a real one is restored first.
  formats.SetCaptureFrameRate(333667);
  const ThxFeedChoiceList& subtypes = formats.GetSubTypeComboList();
  ASSERT_EQ(subtypes.size(), 3u);  // by colour-format rank: NV12, UYVY, YUY2
  EXPECT_EQ(subtypes[0].Text, u"NV12 - 12 bit 4:2:0");
  EXPECT_EQ(subtypes[1].Text, u"UYVY - 8 bit 4:2:2");
  EXPECT_EQ(subtypes[2].Text, u"YUY2 - 8 bit 4:2:2");
  formats.SetSubTypeIndex(2);
  // The selected sub-type is kept as GUID text, not as a FourCC or a list index.
  EXPECT_EQ(formats.CaptureSubType(), GUIDToText(kYUY2));
  // None of these formats was given a video standard, so there is nothing to list.
  EXPECT_TRUE(formats.GetTVFormatComboList().empty());
}

TEST(FeedFormats, StandardsListNamesKnownBitsOnce) {
  ThxFeedChoiceList list;
  // Five bits go in and three entries come out: 0x8 and 0x100000 have no name and are passed over.
  // The entries follow the bits upwards, whatever the order they are written in here.
  ThxFeedFormats::BuildVideoStandardList(list, 0x8 | 0x10 | 0x1 | 0x100000 | 0x80000);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Text, u"NTSC_M");
  EXPECT_EQ(list[1].Text, u"PAL_B");
  EXPECT_EQ(list[2].Text, u"SECAM_L1");
  EXPECT_EQ(list[2].Standard, 0x80000u);
  // The first standard is the lowest set bit: 0x30 is 0x10 | 0x20 and gives 0x10. An empty mask
  // gives 0.
  EXPECT_EQ(ThxFeedFormats::GetFirstVideoStandard(0x30), 0x10u);
  EXPECT_EQ(ThxFeedFormats::GetFirstVideoStandard(0), 0u);
  // The bits are numbered differently in V4L2: NTSC_M goes from 0x1 to 0x1000 and PAL_B from 0x10
  // to 0x1, together 0x1001.
  EXPECT_EQ(ThxFeedFormats::VideoStandardToV4L2(0x1 | 0x10), 0x1001u);
}

TEST(FeedFormats, BestMatchRules) {
  ThxFeedFormats formats;
  // The order of these calls is part of the test, since the expected numbers below are positions
  // in this list, from 0 to 5.
  formats.AddFormat(u"", 640, 480, 333667, Dom::Unknown, kUYVY);
  formats.AddFormat(u"", 1920, 1080, 333667, Dom::Progressive, kUYVY);
  formats.AddFormat(u"", 1920, 1080, 333667, Dom::Upper, kYUY2);
  formats.AddFormat(u"", 1920, 1080, 333667, Dom::Upper, kUYVY);
  formats.AddFormat(u"", 1280, 720, 166833, Dom::Progressive, kYUY2);
  formats.AddFormat(u"", 1280, 720, 166833, Dom::Progressive, kUYVY);
  struct Case {
    int32_t w, h;
    int64_t rate;
    Dom dom;
    TGUID subtype;
    int expected;
  };
  // The match narrows by size, then rate, then field order, then sub-type, and a step that finds
  // nothing falls back to the first format still left. For 1920 x 1080 at 333667 Progressive with
  // YUY2, positions 1 to 3 fit size and rate, and field order leaves 1. It wins with UYVY although
  // position 2 has the wanted YUY2.
  const Case cases[] = {
      {1024, 768, 333667, Dom::Unknown, kUYVY, 0},   // no such size: the first format
      {1920, 1080, 400000, Dom::Unknown, kUYVY, 1},  // no such rate: the first of the size
      {1920, 1080, 333667, Dom::Unknown, kNV12, 2},  // unknown takes interlaced, not progressive
      {1920, 1080, 333667, Dom::Unknown, kUYVY, 3},  // and the sub-type among them
      {1920, 1080, 333667, Dom::Progressive, kYUY2, 1},
      {1280, 720, 166833, Dom::Unknown, kNV12, 4},  // only progressive: the first of size and rate
      {1280, 720, 166833, Dom::Unknown, kUYVY, 5},
  };
  for (const Case& c : cases) {
    // Fresh props for each case, so no wish is left over from the case before.
    ThxFeedBaseProps props;
    props.SetCaptureWidth(c.w);
    props.SetCaptureHeight(c.h);
    props.SetCaptureFrameRate(c.rate);
    props.SetCaptureFieldDominance(c.dom);
    props.SetCaptureSubType(GUIDToText(c.subtype));
    EXPECT_EQ(formats.IndexOfBestMatch(props), c.expected) << c.w << " " << c.rate;
  }
}

TEST(FeedFormats, FixFormatMovesThePropsAndTheirStandard) {
  ThxFeedFormats empty;
  ThxFeedBaseProps props;
  props.SetCaptureWidth(5);
  int changes = 0;
  props.OnChange = [&] { ++changes; };
  // The pointer starts out filled, so the null check after the call shows that a failed fix clears
  // it.
  IhxFeedFormatDataPtr data = std::make_shared<IhxFeedFormatData>();
  // With no formats the result is -1, and the props must stay untouched and silent: the width
  // stays 5 and OnChange does not fire.
  EXPECT_EQ(empty.FixFormat(props, data), -1);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(props.CaptureWidth(), 5);
  EXPECT_EQ(changes, 0);

  ThxFeedFormats formats;
  formats.AddFormat(Ranged(720, 480, 720, 480, 0, 333667, 333667, 0x6), 7);
  props.SetCaptureTVFormat(0x10);  // a PAL bit on an NTSC-only format
  // The setter above may have reported a change of its own, so the count starts again just before
  // the call it is meant to measure.
  changes = 0;
  // The result is the 7 given to AddFormat, not the entry's position, which would be 0.
  EXPECT_EQ(formats.FixFormat(props, data), 7);
  EXPECT_EQ(props.CaptureWidth(), 720);
  EXPECT_EQ(props.CaptureHeight(), 480);
  EXPECT_EQ(props.CaptureFrameRate(), 333667);
  EXPECT_EQ(props.CaptureSubType(), u"{59565955-0000-0010-8000-00AA00389B71}");
  // 0x10 is not among the format's standards 0x6, so it is replaced by the lowest one, 0x2.
  EXPECT_EQ(props.CaptureTVFormat(), 0x2);
  // One change each for width, height, rate, sub-type and TV format.
  EXPECT_EQ(changes, 5);
  // A TV format of 0 means none was chosen, and the fix leaves it so instead of filling in 0x2.
  props.SetCaptureTVFormat(0);
  formats.FixFormat(props, data);
  EXPECT_EQ(props.CaptureTVFormat(), 0);
}

TEST(FeedFormats, CacheHandsOutClones) {
  ThxFeedFormatsList cache;
  auto formats = std::make_unique<ThxFeedFormats>();
  formats->BuildDefaultFormats();
  // The cache takes ownership, and formats is null after the move.
  cache.Add(u"dev:1", std::move(formats));
  std::unique_ptr<ThxFeedFormats> clone = cache.CreateFeedFormats(u"dev:1");
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(clone->Count(), 2u);
  EXPECT_EQ((*clone)[0].Key, u"HD 720");
  EXPECT_EQ((*clone)[1].Key, u"640 x 480");
  // Emptying the clone must not reach the cached list, so a second clone still has both formats.
  clone->Clear();
  EXPECT_EQ(cache.CreateFeedFormats(u"dev:1")->Count(), 2u);
  // An unknown key gives null, which a caller can tell from a cached list that is empty.
  EXPECT_EQ(cache.CreateFeedFormats(u"dev:2"), nullptr);
}

TEST(FeedFormats, SubTypeTables) {
  struct Case {
    TGUID subtype;
    const char16_t* text;
    ThxVideoFormat format;
  };
  TGUID bgra, rgb24;
  // Both cases of hex digits are read: this text is in capitals, the next in small letters.
  ASSERT_TRUE(TextToGUID(u"{01F3F623-647A-4871-8E30-4CEDA7C15A89}", bgra));
  ASSERT_TRUE(TextToGUID(u"{e436eb7d-524f-11ce-9f53-0020af0ba770}", rgb24));
  // One row for each kind of name: with bit depth and sampling, with a plain description, the bare
  // code, and the fallback for a FourCC in no table. The BGRA sub-type with alpha shares its video
  // format with BGRX.
  const Case cases[] = {
      {kUYVY, u"UYVY - 8 bit 4:2:2", ThxVideoFormat::vfUYVY},
      {FourCCSubType(MakeFourCC('v', '2', '1', '0')), u"YUV - 10 bit 4:2:2", ThxVideoFormat::vfV210},
      {FourCCSubType(MakeFourCC('Y', '8', '0', '0')), u"Y800 - Grayscale", ThxVideoFormat::vfY800},
      {FourCCSubType(MakeFourCC('M', 'J', 'P', 'G')), u"MJPG", ThxVideoFormat::vfMJPG},
      {FourCCSubType(MakeFourCC('I', '4', '2', '0')), u"I420 - 12 bit 4:2:0", ThxVideoFormat::vfI420},
      {FourCCSubType(MakeFourCC('Z', 'Z', 'Z', 'Z')), u"Unknown", ThxVideoFormat::vfUnknown},
      {bgra, u"BGRA (w/Alpha)", ThxVideoFormat::vfBGRX},
      {rgb24, u"RGB24", ThxVideoFormat::vfRGB24},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ThxFeedFormats::SubTypeToStr(c.subtype), c.text);
    EXPECT_EQ(ThxFeedFormats::SubTypeToVideoFormat(c.subtype), c.format);
  }
  // The rank orders the sub-type list, low numbers first, so 99 puts an unknown format behind UYVY
  // with 5.
  EXPECT_EQ(ThxFeedFormats::VideoFormatToRank(ThxVideoFormat::vfUnknown), 99);
  EXPECT_EQ(ThxFeedFormats::VideoFormatToRank(ThxVideoFormat::vfUYVY), 5);
  EXPECT_EQ(ThxFeedFormats::VideoFormatToAVFormat(ThxVideoFormat::vfUYVY), AV_PIX_FMT_UYVY422);
  // MJPG is compressed and has no raw pixel layout to name. The -1 equals AV_PIX_FMT_NONE.
  EXPECT_EQ(ThxFeedFormats::VideoFormatToAVFormat(ThxVideoFormat::vfMJPG), -1);
  EXPECT_EQ(GUIDToText(bgra), u"{01F3F623-647A-4871-8E30-4CEDA7C15A89}");
  TGUID bad;
  // The last group is one digit short.
  EXPECT_FALSE(TextToGUID(u"{01F3F623-647A-4871-8E30-4CEDA7C15A8}", bad));
  // Without braces but with two extra letters this text has 38 characters, as many as a valid one,
  // so a check of the length alone would let it pass.
  EXPECT_FALSE(TextToGUID(u"01F3F623-647A-4871-8E30-4CEDA7C15A89xx", bad));
}

TEST(FeedFormatsProbe, NamesListsAndFix) {
  test::ProcessResult r =
      test::RunProbe("zvprobe-media", {"formats", "UYVY:1920x1080@333667", "UYVY:1920x1080@400000"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The newline is part of the search, so the name must end where expected.
  EXPECT_NE(r.out.find("format: HD 1080 59.94i - UYVY - 8 bit 4:2:2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("format: HD 1080 50i - UYVY - 8 bit 4:2:2\n"), std::string::npos) << r.out;
  EXPECT_EQ(test::ProbeValue(r.out, "rates"), "59.94i | 50i");

  r = test::RunProbe("zvprobe-media", {"formats", "UYVY:640x480-1920x1080/8x8@333333-400000"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The range yields four sizes, labelled ones first. PAL comes before NTSC because it has more
  // lines.
  EXPECT_EQ(test::ProbeValue(r.out, "sizes"), "HD 1080 | PAL | NTSC | 640 x 480");
  for (const char* present : {"format: PAL 25 ", "format: PAL 29.97 ", "format: PAL 30 "})
    EXPECT_NE(r.out.find(present), std::string::npos) << present;
  // 23.98 needs an interval of 417083 and 59.94p one of 166833, both outside 333333 to 400000.
  for (const char* absent : {"PAL 59.94", "23.98", "HD 720", "59.94p"})
    EXPECT_EQ(r.out.find(absent), std::string::npos) << absent;

  // An unknown field order takes the interlaced format, not the progressive one before it.
  r = test::RunProbe("zvprobe-media",
                     {"formats", "UYVY:1920x1080@333667,Progressive", "UYVY:1920x1080@333667,Upper", "--fix",
                      "1920,1080,333667,Unknown,UYVY,0"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Position 1 is the second format given, the one with the Upper field first.
  EXPECT_EQ(test::ProbeValue(r.out, "fix"), "1");
  // The Unknown wish is written back as Upper, while the last field, 0 in the request, stays 0.
  EXPECT_EQ(test::ProbeValue(r.out, "props"),
            "1920,1080,333667,Upper,{59565955-0000-0010-8000-00AA00389B71},0");
  // A format without its interval is refused with a failing exit code.
  EXPECT_NE(test::RunProbe("zvprobe-media", {"formats", "UYVY:1920x1080"}).exit_code, 0);
}

}  // namespace
}  // namespace zv
