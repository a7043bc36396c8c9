// Capture formats: their names, the choice lists, the best match and the
// sub-type, colour-format and standard tables.
#include "HX.FeedFormats.h"

#include <algorithm>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace zv {
namespace {

using Dom = ThxFeedFieldDominance;

// Frame rates here are frame durations in units of 100 ns, so fps is this constant divided by the
// duration: 10000000 / 400000 = 25.
constexpr int64_t k100ns = 10000000;

// Progressive, segmented and unknown field orders count as not interlaced.
bool Interlaced(Dom Value) { return Value == Dom::Lower || Value == Dom::Upper; }

// The copy takes its length from D4 and not from the target, so the list must not hold more than
// eight bytes. A shorter list leaves the rest zero.
TGUID MakeGUID(uint32_t D1, uint16_t D2, uint16_t D3, std::initializer_list<uint8_t> D4) {
  TGUID g{D1, D2, D3, {}};
  std::copy(D4.begin(), D4.end(), g.D4);
  return g;
}

const TGUID kARGB1555 =
    MakeGUID(0x297C55AF, 0xE209, 0x4CB3, {0xB7, 0x57, 0xC7, 0x6D, 0x6B, 0x9C, 0x88, 0xA8});
const TGUID kARGB4444 =
    MakeGUID(0x6E6415E6, 0x5C24, 0x425F, {0x93, 0xCD, 0x80, 0x10, 0x2B, 0x3D, 0x1C, 0xCA});
const TGUID kH264HDCP =
    MakeGUID(0x5D0CE9DD, 0x9817, 0x49DA, {0xBD, 0xFD, 0xF5, 0xF5, 0xB9, 0x8F, 0x18, 0xA6});
// DirectShow's RGB sub-types E436EB78 to E436EB7E.
TGUID DirectShowRGB(int Offset) {
  // Offset counts from RGB1, so 5 gives E436EB7D (RGB24) and 6 gives E436EB7E (RGB32).
  return MakeGUID(0xE436EB78 + Offset, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70});
}
// The position in this array is the offset DirectShowRGB takes. The order here, the enum below and
// the loop bound of 7 in SubTypeToStr have to stay in step.
constexpr const char16_t* kRGBNames[] = {u"RGB1", u"RGB4", u"RGB8", u"RGB565", u"RGB555", u"RGB24", u"RGB32"};
enum { kRGB24 = 5, kRGB32 = 6 };

// Compares everything but D1, which holds the code itself, so a code missing from the tables still
// counts as a four-character sub-type.
bool IsFourCC(const TGUID& g) {
  static const TGUID tail = FourCCSubType(0);
  return g.D2 == tail.D2 && g.D3 == tail.D3 && std::equal(g.D4, g.D4 + 8, tail.D4);
}

// The first character sits in the lowest byte, so the code is read from the low end upwards:
// 0x32595559 gives "YUY2".
std::u16string FourCCText(uint32_t Code) {
  std::u16string s;
  for (int i = 0; i < 4; ++i) s += char16_t(uint8_t(Code >> (8 * i)));
  return s;
}

std::u16string Depth(int Bits, int A, int B, int C) { return Format(u" - %d bit %d:%d:%d", Bits, A, B, C); }

// The four-character codes with a text: prefix (empty = the code itself),
// and the depth suffix when bits is not 0.
struct ThxCodeText {
  uint32_t Code;
  const char16_t* Text;
  int Bits, A, B, C;
};
// Codes are compared as exact numbers, so upper and lower case spellings such as H264 and h264
// need a row each.
const ThxCodeText kCodeTexts[] = {
    {MakeFourCC('v', '2', '1', '0'), u"YUV", 10, 4, 2, 2},
    {MakeFourCC('r', '2', '1', '0'), u"RGB", 10, 4, 4, 4},
    {MakeFourCC('H', 'D', 'Y', 'C'), u"YUV", 8, 4, 2, 2},
    {MakeFourCC('C', 'L', 'P', 'L'), u"", 0, 0, 0, 0},
    {MakeFourCC('Y', 'U', 'Y', 'V'), u"YUV", 8, 4, 2, 2},
    {MakeFourCC('I', 'Y', 'U', 'V'), u"", 8, 4, 2, 0},
    {MakeFourCC('Y', 'V', 'U', '9'), u"", 9, 4, 1, 0},
    {MakeFourCC('Y', '4', '1', '1'), u"", 8, 4, 1, 1},
    {MakeFourCC('Y', '4', '1', 'P'), u"", 8, 4, 1, 1},
    {MakeFourCC('Y', 'U', 'Y', '2'), u"", 8, 4, 2, 2},
    {MakeFourCC('Y', 'V', 'Y', 'U'), u"", 8, 4, 2, 2},
    {MakeFourCC('U', 'Y', 'V', 'Y'), u"", 8, 4, 2, 2},
    {MakeFourCC('Y', '2', '1', '1'), u"", 8, 2, 1, 1},
    {MakeFourCC('N', 'V', '1', '2'), u"", 12, 4, 2, 0},
    {MakeFourCC('Y', 'V', '1', '2'), u"", 12, 4, 2, 0},
    {MakeFourCC('C', 'L', 'J', 'R'), u"", 0, 0, 0, 0},
    {MakeFourCC('I', 'F', '0', '9'), u"", 0, 0, 0, 0},
    {MakeFourCC('C', 'P', 'L', 'A'), u"", 0, 0, 0, 0},
    {MakeFourCC('T', 'V', 'M', 'J'), u"", 0, 0, 0, 0},
    {MakeFourCC('W', 'A', 'K', 'E'), u"", 0, 0, 0, 0},
    {MakeFourCC('C', 'F', 'C', 'C'), u"", 0, 0, 0, 0},
    {MakeFourCC('I', 'J', 'P', 'G'), u"", 0, 0, 0, 0},
    {MakeFourCC('P', 'l', 'u', 'm'), u"", 0, 0, 0, 0},
    {MakeFourCC('D', 'V', 'C', 'S'), u"", 0, 0, 0, 0},
    {MakeFourCC('D', 'V', 'S', 'D'), u"", 0, 0, 0, 0},
    {MakeFourCC('M', 'D', 'V', 'F'), u"", 0, 0, 0, 0},
    {MakeFourCC('A', 'Y', 'U', 'V'), u"YUV (w/Alpha)", 8, 4, 4, 4},
    {MakeFourCC('A', 'I', '4', '4'), u"", 0, 0, 0, 0},
    {MakeFourCC('I', 'A', '4', '4'), u"", 0, 0, 0, 0},
    {MakeFourCC('I', '4', '2', '0'), u"", 12, 4, 2, 0},
    {MakeFourCC('Y', '8', '0', '0'), u"Y800 - Grayscale", 0, 0, 0, 0},
    {MakeFourCC('M', 'J', 'P', 'G'), u"", 0, 0, 0, 0},
    {MakeFourCC('H', '2', '6', '4'), u"", 0, 0, 0, 0},
    {MakeFourCC('h', '2', '6', '4'), u"", 0, 0, 0, 0},
    {MakeFourCC('X', '2', '6', '4'), u"", 0, 0, 0, 0},
    {MakeFourCC('x', '2', '6', '4'), u"", 0, 0, 0, 0},
    {MakeFourCC('A', 'V', 'C', '1'), u"", 0, 0, 0, 0},
    {MakeFourCC('a', 'v', 'c', '1'), u"", 0, 0, 0, 0},
};

struct ThxCodeFormat {
  uint32_t Code;
  ThxVideoFormat Format;
};
// A code that has a name above but no row here, such as CLJR, still shows its name but converts to
// vfUnknown and is sorted to the end of the sub-type list.
const ThxCodeFormat kCodeFormats[] = {
    {MakeFourCC('Y', 'U', 'Y', '2'), ThxVideoFormat::vfYUY2},
    {MakeFourCC('Y', 'V', 'Y', 'U'), ThxVideoFormat::vfYVYU},
    {MakeFourCC('U', 'Y', 'V', 'Y'), ThxVideoFormat::vfUYVY},
    {MakeFourCC('H', 'D', 'Y', 'C'), ThxVideoFormat::vfHDYC},
    {MakeFourCC('N', 'V', '1', '2'), ThxVideoFormat::vfNV12},
    {MakeFourCC('Y', 'V', '1', '2'), ThxVideoFormat::vfYV12},
    {MakeFourCC('I', 'Y', 'U', 'V'), ThxVideoFormat::vfI420},
    {MakeFourCC('I', '4', '2', '0'), ThxVideoFormat::vfI420},
    {MakeFourCC('Y', '8', '0', '0'), ThxVideoFormat::vfY800},
    {MakeFourCC('M', 'J', 'P', 'G'), ThxVideoFormat::vfMJPG},
    {MakeFourCC('v', '2', '1', '0'), ThxVideoFormat::vfV210},
    {MakeFourCC('r', '2', '1', '0'), ThxVideoFormat::vfR210},
    {MakeFourCC('H', '2', '6', '4'), ThxVideoFormat::vfH264},
    {MakeFourCC('h', '2', '6', '4'), ThxVideoFormat::vfH264},
    {MakeFourCC('X', '2', '6', '4'), ThxVideoFormat::vfH264},
    {MakeFourCC('x', '2', '6', '4'), ThxVideoFormat::vfH264},
    {MakeFourCC('A', 'V', 'C', '1'), ThxVideoFormat::vfH264},
    {MakeFourCC('a', 'v', 'c', '1'), ThxVideoFormat::vfH264},
};

// The analog standards: the stored bit, its name and the V4L2 set.
struct ThxStandard {
  uint32_t Bit;
  const char16_t* Name;
  uint64_t V4L2;
};
// The row order is the order in which BuildVideoStandardList offers the standards. The stored bits
// differ from the V4L2 ones, so a value has to pass through the two conversion functions and can't
// be handed over directly.
const ThxStandard kStandards[] = {
    {0x1, u"NTSC_M", 0x00001000},       {0x2, u"NTSC_M_J", 0x00002000},     {0x4, u"NTSC_433", 0x00004000},
    {0x10, u"PAL_B", 0x00000001},       {0x20, u"PAL_D", 0x00000020},       {0x40, u"PAL_G", 0x00000004},
    {0x80, u"PAL_H", 0x00000008},       {0x100, u"PAL_I", 0x00000010},      {0x200, u"PAL_M", 0x00000100},
    {0x400, u"PAL_N", 0x00000200},      {0x800, u"PAL_60", 0x00000800},     {0x1000, u"SECAM_B", 0x00010000},
    {0x2000, u"SECAM_D", 0x00020000},   {0x4000, u"SECAM_G", 0x00040000},   {0x8000, u"SECAM_H", 0x00080000},
    {0x10000, u"SECAM_K", 0x00100000},  {0x20000, u"SECAM_K1", 0x00200000}, {0x40000, u"SECAM_L", 0x00400000},
    {0x80000, u"SECAM_L1", 0x00800000},
};

// Covers the three NTSC rows of kStandards (0x1, 0x2, 0x4).
constexpr uint32_t kNTSCBits = 0x7;
// Covers the PAL rows from 0x10 to 0x800. SECAM bits are in neither mask, so a 720 x 576 format
// with SECAM bits alone keeps its plain size as its key.
constexpr uint32_t kPALBits = 0xFF0;

// Sizes tried in a capability's ranges (between its minimum and maximum).
constexpr int32_t kTrySizes[][2] = {{320, 180},   {320, 240},   {400, 225},   {400, 300},  {640, 360},
                                    {640, 480},   {720, 480},   {720, 486},   {720, 576},  {1920, 1080},
                                    {2560, 1440}, {3840, 2160}, {5120, 2880}, {7680, 4320}};
// Frame durations for 29.97, 23.98, 59.94, 30, 60, 25 and 50 fps, in that order. The order
// matters, because formats are added in it and equal matches go to the first one.
constexpr int64_t kTryIntervals[] = {333667, 417083, 166833, 333333, 166666, 400000, 200000};

// Sizes with a label of their own whose unknown field order reads as progressive.
struct ThxSizeLabel {
  int32_t Width, Height;
  const char16_t* Key;
};
// None of these keys may contain the letter "x": GetFormatComboList takes a key with an "x" for a
// plain size and sorts it below the labelled ones.
constexpr ThxSizeLabel kProgressiveLabels[] = {
    {1920, 2160, u"3D 2160"}, {7680, 4320, u"8K 4320p"}, {5120, 2880, u"5K 2880p"}, {3840, 2160, u"4K 2160p"},
    {2560, 1440, u"2K 1440"}, {2048, 1556, u"2K 1556"},  {1280, 720, u"HD 720"}};

// Keeps four significant digits, so a duration of 333667 gives 29.97 and one of 333333 gives 30.
std::u16string FpsText(double Fps) { return FormatWith(SystemFormatSettings(), u"%.4g", Fps); }

// Fills FrameRateStr, Key and DisplayName from the other fields, so size, rate, field order,
// sub-type and standard must be set before the call. The choice lists later use Key and
// FrameRateStr to drop duplicates.
void BuildNames(ThxFeedFormat& F) {
  F.FrameRateStr = ThxFeedFormats::FrameRateLabel(F.FrameRate, F.FieldDominance);
  F.Key = Format(u"%d x %d", F.Width, F.Height);
  const bool unknown = F.FieldDominance == Dom::Unknown;
  const bool rated = F.FrameRate > 0;
  // A standard of 0 means none was reported, and then the size alone decides. If bits are set, at
  // least one must be of the matching family, otherwise the key stays "720 x 480".
  if ((F.Width == 720 && (F.Height == 480 || F.Height == 486)) &&
      (F.VideoStandard == 0 || (F.VideoStandard & kNTSCBits)))
    F.Key = u"NTSC";
  else if (F.Width == 720 && F.Height == 576 && (F.VideoStandard == 0 || (F.VideoStandard & kPALBits)))
    F.Key = u"PAL";
  else if (F.Width == 1920 && F.Height == 1080) {
    F.Key = u"HD 1080";
    // A known field order already got its "i" or "p" from FrameRateLabel. The rate check avoids a
    // division by zero and a lone "p" without a number.
    if (unknown && rated) {
      const double fps = double(k100ns) / double(F.FrameRate);
      const int64_t whole = int64_t(fps);
      // With an unknown field order, 1080 at 25 up to 50 fps is read as interlaced and shown as
      // its field rate: 333667 gives 29.97, whole part 29, so "59.94i". 417083 has a whole part of
      // 23 and becomes "23.98p", and 166833 becomes "59.94p".
      if (whole >= 25 && whole < 50)
        F.FrameRateStr = FpsText(fps * 2) + u"i";
      else
        F.FrameRateStr += u"p";
    }
  } else {
    for (const ThxSizeLabel& label : kProgressiveLabels)
      if (F.Width == label.Width && F.Height == label.Height) {
        F.Key = label.Key;
        if (unknown && rated) F.FrameRateStr += u"p";
        break;
      }
  }
  // Reads for example "HD 1080 59.94i - YUY2 - 8 bit 4:2:2".
  F.DisplayName = F.Key + u" " + F.FrameRateStr + u" - " + ThxFeedFormats::SubTypeToStr(F.SubType);
}

template <typename T>
int FirstIndex(const ThxFeedChoiceList& List, T&& Matches) {
  // -1 is returned for an empty list alone. If nothing matches, the first entry is chosen, so a
  // filled list ends up with a valid index.
  if (List.empty()) return -1;
  for (size_t i = 0; i < List.size(); ++i)
    if (Matches(List[i])) return int(i);
  return 0;
}

bool Within(int64_t Value, int64_t Min, int64_t Max) { return Value >= Min && Value <= Max; }

// Steps are counted from the minimum and not from zero; a step of 0 accepts every value. With a
// minimum of 160 and a step of 32, 640 fits (480 % 32 = 0) but 400 doesn't (240 % 32 = 16).
bool OnStep(int32_t Value, int32_t Min, int32_t Step) { return Step == 0 || (Value - Min) % Step == 0; }

}  // namespace

// This GUID and the next differ in the last digit of D1 alone. They have separate names in
// SubTypeToStr but the same video format.
const TGUID kSubTypeOwnBGRA =
    MakeGUID(0x01F3F623, 0x647A, 0x4871, {0x8E, 0x30, 0x4C, 0xED, 0xA7, 0xC1, 0x5A, 0x89});
const TGUID kSubTypeOwnBGRX =
    MakeGUID(0x01F3F624, 0x647A, 0x4871, {0x8E, 0x30, 0x4C, 0xED, 0xA7, 0xC1, 0x5A, 0x89});
const TGUID kSubTypeOwnRGBX =
    MakeGUID(0x60980B1B, 0x4E44, 0x45A9, {0x9A, 0x82, 0xBB, 0x4F, 0x50, 0xB5, 0xD3, 0xCD});
const TGUID kSubTypeRGB32 = DirectShowRGB(kRGB32);
const TGUID kSubTypeARGB32 =
    MakeGUID(0x773C9AC0, 0x3274, 0x11D0, {0xB7, 0x24, 0x00, 0xAA, 0x00, 0x6C, 0x1A, 0x01});
// D1 spells "v210", but the rest isn't the common four-character tail, so IsFourCC rejects it.
// That is why the sub-type functions test for it by itself, next to the v210 rows in the code
// tables.
const TGUID kSubTypeV210 =
    MakeGUID(0x30313276, 0xB0B0, 0x4DD3, {0x8E, 0x8C, 0x57, 0x26, 0x92, 0xD5, 0x26, 0xF6});

TGUID FourCCSubType(uint32_t FourCC) {
  // The fixed part after the code is what IsFourCC compares against, so both stay in agreement
  // through this one function.
  return MakeGUID(FourCC, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
}

std::u16string GUIDToText(const TGUID& g) {
  // The digits are upper case, and this text is what the props store and IndexOfBestMatch
  // compares. D1 is widened to 64 bits so that values from 0x80000000 up, such as E436EB7E, stay
  // positive.
  return Format(u"{%.8X-%.4X-%.4X-%.2X%.2X-%.2X%.2X%.2X%.2X%.2X%.2X}", int64_t(g.D1), int(g.D2), int(g.D3),
                int(g.D4[0]), int(g.D4[1]), int(g.D4[2]), int(g.D4[3]), int(g.D4[4]), int(g.D4[5]),
                int(g.D4[6]), int(g.D4[7]));
}

// Accepts the 38 character form with braces, in upper or lower case. Value is written after the
// whole text has been checked, so on false it keeps what it had.
bool TextToGUID(std::u16string_view Text, TGUID& Value) {
  if (Text.size() != 38 || Text[0] != u'{' || Text[37] != u'}') return false;
  uint8_t bytes[16];
  size_t n = 0;
  for (size_t i = 1; i < 37;) {
    // The dashes sit at fixed places, and each group between them has an even number of digits. A
    // pair therefore never straddles a dash, and the 32 digits fill bytes exactly.
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (Text[i] != u'-') return false;
      ++i;
      continue;
    }
    int nibbles[2];
    for (int k = 0; k < 2; ++k) {
      const char16_t c = Text[i + k];
      nibbles[k] = c >= u'0' && c <= u'9'   ? c - u'0'
                   : c >= u'A' && c <= u'F' ? c - u'A' + 10
                   : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                            : -1;
      if (nibbles[k] < 0) return false;
    }
    bytes[n++] = uint8_t(nibbles[0] << 4 | nibbles[1]);
    i += 2;
  }
  // The text has the highest digits first, so the first three parts are put together by shifts,
  // whatever the byte order of the machine. The last eight bytes are taken in text order.
  Value.D1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
  Value.D2 = uint16_t(bytes[4] << 8 | bytes[5]);
  Value.D3 = uint16_t(bytes[6] << 8 | bytes[7]);
  std::copy(bytes + 8, bytes + 16, Value.D4);
  return true;
}

// ---- Formats --------------------------------------------------------------------------

ThxFeedFormats::ThxFeedFormats() = default;
ThxFeedFormats::~ThxFeedFormats() = default;

// FFormatList holds plain pointers into FItems, so both have to be emptied together. The FCapture
// values stay; with the indexes at -1 the getters return 0, Unknown or an empty text instead.
void ThxFeedFormats::Clear() {
  FItems.clear();
  FFormatList.clear();
  FFrameRateList.clear();
  FSubTypeList.clear();
  FTVFormatList.clear();
  FFormatIndex = FFrameRateIndex = FSubTypeIndex = FTVFormatIndex = -1;
}

void ThxFeedFormats::Assign(const ThxFeedFormats& Src) {
  // Without this check, Clear would empty the very list that is to be copied.
  if (&Src == this) return;
  Clear();
  // Copies the formats but not the choice lists or the selection. Names are built anew by Add,
  // while ExData is copied as a pointer, so both lists refer to the same object.
  for (const auto& f : Src.FItems)
    Add(f->Width, f->Height, f->FrameRate, f->FieldDominance, f->SubType, f->VideoStandard, f->iFormat,
        f->ExData);
}

std::unique_ptr<ThxFeedFormats> ThxFeedFormats::Clone() const {
  auto copy = std::make_unique<ThxFeedFormats>();
  copy->Assign(*this);
  return copy;
}

// Keeps one entry per size, sub-type, field order and duration. The entries are held by pointer,
// so the returned reference stays good while the list grows, until Clear.
ThxFeedFormat& ThxFeedFormats::Add(int32_t Width, int32_t Height, int64_t FrameRate,
                                   ThxFeedFieldDominance FieldDominance, const TGUID& SubType,
                                   uint32_t VideoStandard, int32_t iFormat, IhxFeedFormatDataPtr ExData) {
  const int found = IndexOfFormat(Width, Height, SubType, FieldDominance, FrameRate);
  if (found >= 0) {
    ThxFeedFormat& same = *FItems[size_t(found)];
    // A repeated format adds its standards to the first entry, which keeps its own iFormat, ExData
    // and names. Adding the same format with 0x1 and then 0x10 leaves one entry with 0x11.
    same.VideoStandard |= VideoStandard;
    return same;
  }
  auto f = std::make_unique<ThxFeedFormat>();
  f->Width = Width;
  f->Height = Height;
  f->FrameRate = FrameRate;
  f->FieldDominance = FieldDominance;
  f->SubType = SubType;
  f->VideoStandard = VideoStandard;
  f->iFormat = iFormat;
  f->ExData = std::move(ExData);
  BuildNames(*f);
  FItems.push_back(std::move(f));
  return *FItems.back();
}

ThxFeedFormat& ThxFeedFormats::AddFormat(const std::u16string&, int32_t Width, int32_t Height,
                                         int64_t FrameRate, ThxFeedFieldDominance FieldDominance,
                                         const TGUID& SubType, IhxFeedFormatDataPtr ExData) {
  // The name passed in is ignored, as BuildNames makes its own. The format gets no standards and
  // an iFormat of -1, because it comes from no numbered capability.
  return Add(Width, Height, FrameRate, FieldDominance, SubType, 0, -1, std::move(ExData));
}

// Turns one device capability into formats. Interleaved and fixed ones give at most one format,
// while a range is tried against the common sizes and durations. Formats made from one range share
// its iFormat.
void ThxFeedFormats::AddFormat(const ThxStreamConfigCaps& Caps, int32_t iFormat) {
  using Caps_t = ThxStreamConfigCaps;
  if (Caps.MajorType == Caps_t::mtInterleaved) {
    if (Caps.Width > 0 && Caps.Height > 0 && Caps.AvgTimePerFrame > 0)
      Add(Caps.Width, Caps.Height, Caps.AvgTimePerFrame, Caps.FieldDominance, Caps.SubType,
          Caps.VideoStandard, iFormat, nullptr);
    return;
  }
  if (Caps.MajorType != Caps_t::mtVideo) return;
  // Drops a capability with missing limits. A granularity of 0 is allowed, since OnStep reads it
  // as no step.
  if (Caps.MinOutputWidth < 1 || Caps.MinOutputHeight < 1 || Caps.MaxOutputWidth < 1 ||
      Caps.MaxOutputHeight < 1 || Caps.MinFrameInterval < 1 || Caps.MaxFrameInterval < 1 ||
      Caps.OutputGranularityX < 0 || Caps.OutputGranularityY < 0)
    return;
  // A fixed capability keeps its own frame duration, so 666666 (15 fps) survives here although
  // kTryIntervals doesn't hold it. A capability with standard bits takes the range path below even
  // if its limits are equal.
  if (Caps.VideoStandard == 0 && Caps.MinOutputWidth == Caps.MaxOutputWidth &&
      Caps.MinOutputHeight == Caps.MaxOutputHeight && Caps.MinFrameInterval == Caps.MaxFrameInterval) {
    if (Caps.Width > 0 && Caps.Height > 0 && Caps.AvgTimePerFrame > 0)
      Add(Caps.Width, Caps.Height, Caps.AvgTimePerFrame, Caps.FieldDominance, Caps.SubType, 0, iFormat,
          nullptr);
    return;
  }
  // The minimum and maximum are tried along with the table, and a size that occurs twice is merged
  // by Add. For a range of 320 x 240 to 640 x 480 in steps of 16, 400 x 300 fails (60 % 16 = 12),
  // as does 640 x 360 (120 % 16 = 8), which leaves just the two limits.
  std::vector<std::pair<int32_t, int32_t>> sizes{{Caps.MinOutputWidth, Caps.MinOutputHeight}};
  for (const auto& s : kTrySizes) sizes.emplace_back(s[0], s[1]);
  sizes.emplace_back(Caps.MaxOutputWidth, Caps.MaxOutputHeight);
  for (const auto& [w, h] : sizes) {
    if (!Within(w, Caps.MinOutputWidth, Caps.MaxOutputWidth) ||
        !Within(h, Caps.MinOutputHeight, Caps.MaxOutputHeight) ||
        !OnStep(w, Caps.MinOutputWidth, Caps.OutputGranularityX) ||
        !OnStep(h, Caps.MinOutputHeight, Caps.OutputGranularityY))
      continue;
    // The range's own limits are not added unless they are in the table: 333333 to 400000 gives
    // 333667, 333333 and 400000.
    for (int64_t interval : kTryIntervals)
      if (Within(interval, Caps.MinFrameInterval, Caps.MaxFrameInterval))
        Add(w, h, interval, Caps.FieldDominance, Caps.SubType, Caps.VideoStandard, iFormat, nullptr);
  }
}

int ThxFeedFormats::IndexOfFormat(int32_t Width, int32_t Height, const TGUID& SubType,
                                  ThxFeedFieldDominance FieldDominance, int64_t FrameRate) const {
  // Standards, iFormat and ExData play no part, which is what lets Add merge entries that differ
  // in these alone.
  for (size_t i = 0; i < FItems.size(); ++i) {
    const ThxFeedFormat& f = *FItems[i];
    if (f.Width == Width && f.Height == Height && f.SubType == SubType &&
        f.FieldDominance == FieldDominance && f.FrameRate == FrameRate)
      return int(i);
  }
  return -1;
}

// Narrows the choice by size, then duration, then field order, then sub-type, and returns the
// first format of the narrowest step that matched. -1 comes back for an empty list alone; if even
// the size is unknown, the first format is taken.
int ThxFeedFormats::IndexOfBestMatch(const ThxFeedBaseProps& P) const {
  if (FItems.empty()) return -1;
  auto first = [&](auto&& Matches) {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (Matches(*FItems[i])) return int(i);
    return -1;
  };
  auto sized = [&](const ThxFeedFormat& f) {
    return f.Width == P.CaptureWidth() && f.Height == P.CaptureHeight();
  };
  auto rated = [&](const ThxFeedFormat& f) { return sized(f) && f.FrameRate == P.CaptureFrameRate(); };
  // Unknown in the props also accepts an interlaced format, but a progressive one doesn't match it
  // here.
  auto ordered = [&](const ThxFeedFormat& f) {
    return rated(f) && (f.FieldDominance == P.CaptureFieldDominance() ||
                        (P.CaptureFieldDominance() == Dom::Unknown && Interlaced(f.FieldDominance)));
  };
  // The sub-type is compared as text, so the props' value must be in the upper case form of
  // GUIDToText to match.
  auto typed = [&](const ThxFeedFormat& f) { return GUIDToText(f.SubType) == P.CaptureSubType(); };
  const int a = first(sized);
  if (a < 0) return 0;
  const int b = first(rated);
  // The size exists but not at this rate. With 1280 x 720 at 333667 as the first of that size and
  // 200000 wanted, the 333667 entry is returned.
  if (b < 0) return a;
  const int c = first(ordered);
  if (c >= 0) {
    const int d = first([&](const ThxFeedFormat& f) { return ordered(f) && typed(f); });
    return d >= 0 ? d : c;
  }
  // No field order fits, so the sub-type decides among the formats of the right size and rate.
  const int d = first([&](const ThxFeedFormat& f) { return rated(f) && typed(f); });
  return d >= 0 ? d : b;
}

// Writes the best match back to the props, so that they name a format from this list. With an
// empty list the props stay as they are and ExData is empty. A result of -1 can also mean a
// matched format that was added without a capability number.
int ThxFeedFormats::FixFormat(ThxFeedBaseProps& P, IhxFeedFormatDataPtr& ExData) const {
  ExData.reset();
  const int index = IndexOfBestMatch(P);
  if (index < 0) return -1;
  const ThxFeedFormat& f = *FItems[size_t(index)];
  P.SetCaptureWidth(f.Width);
  P.SetCaptureHeight(f.Height);
  P.SetCaptureFrameRate(f.FrameRate);
  P.SetCaptureFieldDominance(f.FieldDominance);
  P.SetCaptureSubType(GUIDToText(f.SubType));
  const int32_t standard = P.CaptureTVFormat();
  // The stored standard stays if all its bits belong to the format, which is also true of 0.
  // Otherwise the lowest bit offered replaces it: with 0x30 offered, a stored 0x1 becomes 0x10.
  if (standard < 0 || (uint32_t(standard) & ~f.VideoStandard) != 0)
    P.SetCaptureTVFormat(int32_t(GetFirstVideoStandard(f.VideoStandard)));
  ExData = f.ExData;
  return f.iFormat;
}

void ThxFeedFormats::BuildDefaultFormats() {
  // Entries made here have an iFormat of -1. 1280 x 720 is added first and is therefore the
  // fallback of IndexOfBestMatch.
  Clear();
  const TGUID uyvy = FourCCSubType(MakeFourCC('U', 'Y', 'V', 'Y'));
  Add(1280, 720, 333667, Dom::Unknown, uyvy, 0, -1, nullptr);
  Add(640, 480, 333667, Dom::Unknown, uyvy, 0, -1, nullptr);
}

// ---- Choice lists ---------------------------------------------------------------------

const ThxFeedChoiceList& ThxFeedFormats::GetFormatComboList() {
  FFormatList.clear();
  for (const auto& f : FItems) {
    // Offers one entry per key, pointing to the first format that has it: 720 x 480 and 720 x 486
    // can both be "NTSC", and the earlier one is used. The pointer is good until the next Clear.
    const bool seen = std::any_of(FFormatList.begin(), FFormatList.end(),
                                  [&](const ThxFeedChoice& c) { return c.Text == f->Key; });
    if (!seen) FFormatList.push_back(ThxFeedChoice{f->Key, f.get(), {}, 0});
  }
  std::stable_sort(
      FFormatList.begin(), FFormatList.end(), [](const ThxFeedChoice& a, const ThxFeedChoice& b) {
        // Labelled sizes come first and plain ones, known by the "x" in "800 x 600", after them;
        // within both groups the larger area leads. The area is computed in 64 bits, and the
        // stable sort keeps equal areas in list order.
        const bool plainA = a.Text.find(u'x') != std::u16string::npos,
                   plainB = b.Text.find(u'x') != std::u16string::npos;
        if (plainA != plainB) return !plainA;
        return int64_t(a.Format->Width) * a.Format->Height > int64_t(b.Format->Width) * b.Format->Height;
      });
  return FFormatList;
}

// Lists the rates of the current capture size, so the size has to be chosen before the call. Lower
// and upper field first at the same duration have the same text, and the first of them found is
// offered.
const ThxFeedChoiceList& ThxFeedFormats::GetFrameRateComboList() {
  FFrameRateList.clear();
  for (const auto& f : FItems) {
    if (f->Width != FCaptureWidth || f->Height != FCaptureHeight) continue;
    const bool seen = std::any_of(FFrameRateList.begin(), FFrameRateList.end(),
                                  [&](const ThxFeedChoice& c) { return c.Text == f->FrameRateStr; });
    if (!seen)
      FFrameRateList.push_back(
          ThxFeedChoice{f->FrameRateStr, nullptr, {f->FrameRate, int64_t(f->FieldDominance)}, 0});
  }
  return FFrameRateList;
}

// Filters by size, duration and field order, so it depends on the format and rate choices made
// before it. Sub-types without a name share the text "Unknown" and come out as a single entry.
const ThxFeedChoiceList& ThxFeedFormats::GetSubTypeComboList() {
  FSubTypeList.clear();
  for (const auto& f : FItems) {
    if (f->Width != FCaptureWidth || f->Height != FCaptureHeight || f->FrameRate != FCaptureFrameRate ||
        f->FieldDominance != FCaptureFieldDominance)
      continue;
    const std::u16string text = SubTypeToStr(f->SubType);
    const bool seen = std::any_of(FSubTypeList.begin(), FSubTypeList.end(),
                                  [&](const ThxFeedChoice& c) { return c.Text == text; });
    if (!seen) FSubTypeList.push_back(ThxFeedChoice{text, nullptr, {GUIDToText(f->SubType), {}}, 0});
  }
  // The object holds the GUID as text, so it is parsed back to find its rank. Formats without a
  // known conversion get 99 and go to the end.
  auto rank = [](const ThxFeedChoice& c) {
    TGUID g;
    TextToGUID(std::get<std::u16string>(c.Object.Value), g);
    return VideoFormatToRank(SubTypeToVideoFormat(g));
  };
  std::stable_sort(FSubTypeList.begin(), FSubTypeList.end(),
                   [&](const ThxFeedChoice& a, const ThxFeedChoice& b) { return rank(a) < rank(b); });
  return FSubTypeList;
}

const ThxFeedChoiceList& ThxFeedFormats::GetTVFormatComboList() {
  FTVFormatList.clear();
  // Joins the standards of the formats that match in size, duration and sub-type. The field order
  // isn't compared, unlike in the sub-type list.
  uint32_t standards = 0;
  for (const auto& f : FItems)
    if (f->Width == FCaptureWidth && f->Height == FCaptureHeight && f->FrameRate == FCaptureFrameRate &&
        GUIDToText(f->SubType) == FCaptureSubType)
      standards |= f->VideoStandard;
  BuildVideoStandardList(FTVFormatList, standards);
  return FTVFormatList;
}

// ---- Selection ------------------------------------------------------------------------

void ThxFeedFormats::SetFormatIndex(int Value) {
  // The index refers to the list as last built. An index outside it clears the choice but leaves
  // the stored size.
  if (Value < 0 || size_t(Value) >= FFormatList.size()) {
    FFormatIndex = -1;
    return;
  }
  FFormatIndex = Value;
  // The other choice lists are filtered by these values, but they change when their own Get
  // function is called again and not here.
  FCaptureWidth = FFormatList[size_t(Value)].Format->Width;
  FCaptureHeight = FFormatList[size_t(Value)].Format->Height;
}

void ThxFeedFormats::SetFrameRateIndex(int Value) {
  if (Value < 0 || size_t(Value) >= FFrameRateList.size()) {
    FFrameRateIndex = -1;
    return;
  }
  FFrameRateIndex = Value;
  // Value holds the duration and Value2 the field order, both as int64_t as stored by
  // GetFrameRateComboList. std::get throws if the types there and here differ.
  const ThxVariantObject& o = FFrameRateList[size_t(Value)].Object;
  FCaptureFrameRate = std::get<int64_t>(o.Value);
  FCaptureFieldDominance = Dom(std::get<int64_t>(o.Value2));
}

void ThxFeedFormats::SetSubTypeIndex(int Value) {
  if (Value < 0 || size_t(Value) >= FSubTypeList.size()) {
    FSubTypeIndex = -1;
    return;
  }
  FSubTypeIndex = Value;
  FCaptureSubType = std::get<std::u16string>(FSubTypeList[size_t(Value)].Object.Value);
}

void ThxFeedFormats::SetTVFormatIndex(int Value) {
  if (Value < 0 || size_t(Value) >= FTVFormatList.size()) {
    FTVFormatIndex = -1;
    return;
  }
  FTVFormatIndex = Value;
  FCaptureTVFormat = FTVFormatList[size_t(Value)].Standard;
}

// Without a chosen format the stored size is hidden. The duration and field order below hang on
// the format index too, not on the frame rate index.
int32_t ThxFeedFormats::CaptureWidth() const { return FFormatIndex < 0 ? 0 : FCaptureWidth; }
int32_t ThxFeedFormats::CaptureHeight() const { return FFormatIndex < 0 ? 0 : FCaptureHeight; }
int64_t ThxFeedFormats::CaptureFrameRate() const { return FFormatIndex < 0 ? 0 : FCaptureFrameRate; }
ThxFeedFieldDominance ThxFeedFormats::CaptureFieldDominance() const {
  return FFormatIndex < 0 ? Dom::Unknown : FCaptureFieldDominance;
}
std::u16string ThxFeedFormats::CaptureSubType() const { return FSubTypeIndex < 0 ? u"" : FCaptureSubType; }
uint32_t ThxFeedFormats::CaptureTVFormat() const { return FTVFormatIndex < 0 ? 0 : FCaptureTVFormat; }

void ThxFeedFormats::SelectFormat() {
  // Looks in the list as last built. If the size isn't in it, the index goes to the first entry
  // while the wanted size stays stored.
  FFormatIndex = FirstIndex(FFormatList, [&](const ThxFeedChoice& c) {
    return c.Format->Width == FCaptureWidth && c.Format->Height == FCaptureHeight;
  });
}
void ThxFeedFormats::SelectFrameRate() {
  // Duration and field order form one choice, so both must agree. That is why both of their
  // setters end up here.
  FFrameRateIndex = FirstIndex(FFrameRateList, [&](const ThxFeedChoice& c) {
    return std::get<int64_t>(c.Object.Value) == FCaptureFrameRate &&
           std::get<int64_t>(c.Object.Value2) == int64_t(FCaptureFieldDominance);
  });
}
void ThxFeedFormats::SelectSubType() {
  FSubTypeIndex = FirstIndex(FSubTypeList, [&](const ThxFeedChoice& c) {
    return std::get<std::u16string>(c.Object.Value) == FCaptureSubType;
  });
}
void ThxFeedFormats::SelectTVFormat() {
  FTVFormatIndex =
      FirstIndex(FTVFormatList, [&](const ThxFeedChoice& c) { return c.Standard == FCaptureTVFormat; });
}

void ThxFeedFormats::SetCaptureWidth(int32_t Value) {
  // An unchanged value returns early and doesn't search the list again. When going from 640 x 480
  // to 1280 x 720, the width alone may match nothing and give index 0 until the height is set as
  // well.
  if (Value == FCaptureWidth) return;
  FCaptureWidth = Value;
  SelectFormat();
}
void ThxFeedFormats::SetCaptureHeight(int32_t Value) {
  if (Value == FCaptureHeight) return;
  FCaptureHeight = Value;
  SelectFormat();
}
void ThxFeedFormats::SetCaptureFrameRate(int64_t Value) {
  if (Value == FCaptureFrameRate) return;
  FCaptureFrameRate = Value;
  SelectFrameRate();
}
void ThxFeedFormats::SetCaptureFieldDominance(ThxFeedFieldDominance Value) {
  if (Value == FCaptureFieldDominance) return;
  FCaptureFieldDominance = Value;
  SelectFrameRate();
}
void ThxFeedFormats::SetCaptureSubType(const std::u16string& Value) {
  if (Value == FCaptureSubType) return;
  FCaptureSubType = Value;
  SelectSubType();
}
void ThxFeedFormats::SetCaptureTVFormat(uint32_t Value) {
  if (Value == FCaptureTVFormat) return;
  FCaptureTVFormat = Value;
  SelectTVFormat();
}

// ---- Tables ---------------------------------------------------------------------------

std::u16string ThxFeedFormats::FrameRateLabel(int64_t FrameRate, ThxFeedFieldDominance FieldDominance) {
  // A duration of 0 has no rate to show.
  if (FrameRate <= 0) return u"";
  const double fps = double(k100ns) / double(FrameRate);
  switch (FieldDominance) {
    case Dom::Lower:
    case Dom::Upper:
      // Interlaced rates are shown as fields per second. 333667 is doubled from 29.97 to "59.94i",
      // whereas 166833 is already 59.94 and stays as it is.
      return FpsText(fps >= 25 && fps < 50 ? fps * 2 : fps) + u"i";
    case Dom::Progressive:
    case Dom::ProgressiveSegmented:
      return FpsText(fps) + u"p";
    case Dom::Unknown:
      break;
  }
  // An unknown field order gets no suffix here; BuildNames adds one for the sizes it has a label
  // for.
  return FpsText(fps);
}

std::u16string ThxFeedFormats::SubTypeToStr(const TGUID& S) {
  if (S == kSubTypeOwnBGRA) return u"BGRA (w/Alpha)";
  if (S == kSubTypeOwnBGRX) return u"BGRX";
  if (S == kSubTypeV210) return u"YUV" + Depth(10, 4, 2, 2);
  if (S == kSubTypeOwnRGBX) return u"RGBX";
  if (S == kARGB1555) return u"ARGB1555";
  if (S == kARGB4444) return u"ARGB4444";
  if (S == kSubTypeARGB32) return u"ARGB32";
  if (S == kH264HDCP) return u"H264-HDCP";
  // Offsets 0 to 6 cover the names in kRGBNames.
  for (int i = 0; i < 7; ++i)
    if (S == DirectShowRGB(i)) return kRGBNames[i];
  if (IsFourCC(S))
    for (const ThxCodeText& t : kCodeTexts)
      if (t.Code == S.D1) {
        // An empty text stands for the code itself, so NV12 reads "NV12 - 12 bit 4:2:0", while
        // HDYC reads "YUV - 8 bit 4:2:2".
        std::u16string text = *t.Text ? std::u16string(t.Text) : FourCCText(t.Code);
        if (t.Bits) text += Depth(t.Bits, t.A, t.B, t.C);
        return text;
      }
  return u"Unknown";
}

ThxVideoFormat ThxFeedFormats::SubTypeToVideoFormat(const TGUID& S) {
  // The two are not told apart from here on, so the alpha marking of the first is visible in its
  // name alone.
  if (S == kSubTypeOwnBGRA || S == kSubTypeOwnBGRX) return ThxVideoFormat::vfBGRX;
  if (S == DirectShowRGB(kRGB24)) return ThxVideoFormat::vfRGB24;
  if (S == DirectShowRGB(kRGB32) || S == kSubTypeOwnRGBX) return ThxVideoFormat::vfRGBX;
  if (S == kSubTypeARGB32) return ThxVideoFormat::vfARGB;
  if (S == kSubTypeV210) return ThxVideoFormat::vfV210;
  if (S == kH264HDCP) return ThxVideoFormat::vfH264;
  if (IsFourCC(S))
    for (const ThxCodeFormat& c : kCodeFormats)
      if (c.Code == S.D1) return c.Format;
  return ThxVideoFormat::vfUnknown;
}

int ThxFeedFormats::VideoFormatToRank(ThxVideoFormat F) {
  // The rank is the enum's own order, so moving its values reorders the sub-type list. The others
  // must stay below 99 for unknown to come last.
  return F == ThxVideoFormat::vfUnknown ? 99 : int(F);
}

int ThxFeedFormats::VideoFormatToAVFormat(ThxVideoFormat F) {
  switch (F) {
    case ThxVideoFormat::vfI420:
    case ThxVideoFormat::vfYV12:
      // YV12 stores V before U and this pixel format has U first, so the result alone doesn't tell
      // the plane order.
      return AV_PIX_FMT_YUV420P;
    case ThxVideoFormat::vfNV12:
      return AV_PIX_FMT_NV12;
    case ThxVideoFormat::vfHDYC:
    case ThxVideoFormat::vfUYVY:
      return AV_PIX_FMT_UYVY422;
    case ThxVideoFormat::vfYUY2:
      return AV_PIX_FMT_YUYV422;
    case ThxVideoFormat::vfYVYU:
      return AV_PIX_FMT_YVYU422;
    case ThxVideoFormat::vfBGRX:
    case ThxVideoFormat::vfRGBX:
    case ThxVideoFormat::vfARGB:
      return AV_PIX_FMT_BGRA;
    case ThxVideoFormat::vfRGB24:
      // DirectShow's RGB24 has blue in the first byte, hence BGR here.
      return AV_PIX_FMT_BGR24;
    case ThxVideoFormat::vfY800:
      return AV_PIX_FMT_GRAY8;
    // Compressed formats and the packed 10 bit ones have no entry, and -1 (AV_PIX_FMT_NONE) is
    // returned.
    default:
      return -1;
  }
}

uint32_t ThxFeedFormats::GetFirstVideoStandard(uint32_t VideoStandard) {
  // Adding 1 to the complement gives the two's complement, which leaves the lowest set bit: 0x30
  // gives 0x10. 0 stays 0.
  return VideoStandard & (~VideoStandard + 1);
}

void ThxFeedFormats::BuildVideoStandardList(ThxFeedChoiceList& List, uint32_t VideoStandards) {
  // Appends without clearing, so the caller empties the list first if it wants a new one. The
  // stored bit, not the V4L2 one, goes into the choice.
  for (const ThxStandard& s : kStandards)
    if (VideoStandards & s.Bit) {
      const bool seen =
          std::any_of(List.begin(), List.end(), [&](const ThxFeedChoice& c) { return c.Text == s.Name; });
      if (!seen) List.push_back(ThxFeedChoice{s.Name, nullptr, {}, s.Bit});
    }
}

uint64_t ThxFeedFormats::VideoStandardToV4L2(uint32_t VideoStandard) {
  // Several bits may be set at once: 0x11 (NTSC_M and PAL_B) gives 0x1001. Bits without a row are
  // dropped.
  uint64_t set = 0;
  for (const ThxStandard& s : kStandards)
    if (VideoStandard & s.Bit) set |= s.V4L2;
  return set;
}

uint32_t ThxFeedFormats::V4L2ToVideoStandard(uint64_t Standards) {
  // V4L2 standards without a row are lost, so 0x1002 comes back as 0x1, and converting there and
  // back needn't give the same set.
  uint32_t bits = 0;
  for (const ThxStandard& s : kStandards)
    if (Standards & s.V4L2) bits |= s.Bit;
  return bits;
}

// ---- Cache ----------------------------------------------------------------------------

void ThxFeedFormatsList::Add(const std::u16string& Key, std::unique_ptr<ThxFeedFormats> Formats) {
  // The cache takes ownership, and an earlier entry under the same key is destroyed.
  FItems[Key] = std::move(Formats);
}

std::unique_ptr<ThxFeedFormats> ThxFeedFormatsList::CreateFeedFormats(const std::u16string& Key) const {
  auto it = FItems.find(Key);
  // Hands out a copy, so a selection made on it doesn't change the cached list. An unknown key and
  // a null entry both give null.
  return it == FItems.end() || !it->second ? nullptr : it->second->Clone();
}

}  // namespace zv
