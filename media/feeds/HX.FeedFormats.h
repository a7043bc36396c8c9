// The capture formats a live-input device offers, and the rule that moves a
// requested setting onto the nearest one it really has.
//
// ThxFeedFormats lists one device input's formats (size, frame duration,
// field order, colour sub-type, analog standards). No two formats are equal
// in those five keys: adding one again merges its standards. Each format
// gets its size key, rate label and display name as it joins the list.
// The editor's four dependent choice lists (size, rate, sub-type, standard)
// are rebuilt on request and owned by the list until the next rebuild.
// FixFormat moves a feed's settings onto the best match before a player
// opens the device. ThxFeedFormatsList caches the lists of an enumerator
// per device (and input) and hands out clones, so each user owns its copy.
//
// No lock: one thread uses a formats object at a time; the enumerators
// guard their cache themselves.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "HX.FeedBaseProps.h"
#include "HX.Strings.h"

namespace zv {

// The colour formats; the ordinal is also a sub-type's sort rank.
enum class ThxVideoFormat : uint8_t {
  vfUnknown,
  vfI420,
  vfYV12,
  vfNV12,
  vfHDYC,
  vfUYVY,
  vfYUY2,
  vfYVYU,
  vfBGRX,
  vfRGBX,
  vfARGB,
  vfRGB24,
  vfY800,
  vfMJPG,
  vfH265,
  vfH264,
  vfV210,
  vfR210
};

// What an enumerator attaches to its formats (a DeckLink display mode).
class IhxFeedFormatData {
 public:
  virtual ~IhxFeedFormatData() = default;
};
using IhxFeedFormatDataPtr = std::shared_ptr<IhxFeedFormatData>;

// The sub-type of a four-character code: {XXXXXXXX-0000-0010-8000-00AA00389B71}.
TGUID FourCCSubType(uint32_t FourCC);
inline constexpr uint32_t MakeFourCC(char A, char B, char C, char D) {
  return uint32_t(uint8_t(A)) | uint32_t(uint8_t(B)) << 8 | uint32_t(uint8_t(C)) << 16 |
         uint32_t(uint8_t(D)) << 24;
}
// Sub-types that are not four-character codes: 8-bit ARGB and the 10-bit
// 4:2:2 YUV that DeckLink cards deliver, DirectShow's RGB32, and our own
// BGRA, BGRX and RGBX of NDI sources. Not for use before main.
extern const TGUID kSubTypeARGB32;
extern const TGUID kSubTypeV210;
extern const TGUID kSubTypeRGB32;
extern const TGUID kSubTypeOwnBGRA;
extern const TGUID kSubTypeOwnBGRX;
extern const TGUID kSubTypeOwnRGBX;
// Registry text: braces, upper-case hex.
std::u16string GUIDToText(const TGUID& Value);
// False on anything but the 38-character braced form.
bool TextToGUID(std::u16string_view Text, TGUID& Value);

// One capability of a capture device: a size range with its steps and a
// frame-interval range (a discrete size has min = max and steps of 0), or,
// for DV streams, the single size and rate of the stream header.
struct ThxStreamConfigCaps {
  enum ThxMajorType : uint8_t { mtVideo, mtInterleaved, mtOther };
  ThxMajorType MajorType = mtVideo;
  TGUID SubType;
  int32_t Width = 0, Height = 0;  // the stream header
  int64_t AvgTimePerFrame = 0;
  uint32_t VideoStandard = 0;
  int32_t MinOutputWidth = 0, MinOutputHeight = 0, MaxOutputWidth = 0, MaxOutputHeight = 0;
  int32_t OutputGranularityX = 0, OutputGranularityY = 0;
  int64_t MinFrameInterval = 0, MaxFrameInterval = 0;
  // What the device reports of its field order (V4L2 does; DirectShow's
  // capabilities did not, and left it Unknown).
  ThxFeedFieldDominance FieldDominance = ThxFeedFieldDominance::Unknown;
};

class ThxFeedFormat {
 public:
  std::u16string Key;
  int32_t Width = 0, Height = 0;
  int64_t FrameRate = 0;  // frame duration, 100-ns units
  std::u16string FrameRateStr;
  ThxFeedFieldDominance FieldDominance = ThxFeedFieldDominance::Unknown;
  TGUID SubType;
  uint32_t VideoStandard = 0;  // analog standards, 0 for digital formats
  std::u16string DisplayName;
  int32_t iFormat = -1;  // the device capability it came from, -1 when added by value
  IhxFeedFormatDataPtr ExData;
};

// The object of a rate entry (frame duration, field dominance ordinal) or
// of a sub-type entry (the GUID text).
struct ThxVariantObject {
  std::variant<std::monostate, int64_t, std::u16string> Value, Value2;
};

struct ThxFeedChoice {
  std::u16string Text;
  const ThxFeedFormat* Format = nullptr;  // size entries
  ThxVariantObject Object;                // rate and sub-type entries
  uint32_t Standard = 0;                  // standard entries
};
using ThxFeedChoiceList = std::vector<ThxFeedChoice>;

class ThxFeedFormats {
 public:
  ThxFeedFormats();
  ~ThxFeedFormats();
  ThxFeedFormats(const ThxFeedFormats&) = delete;
  ThxFeedFormats& operator=(const ThxFeedFormats&) = delete;

  size_t Count() const { return FItems.size(); }
  ThxFeedFormat& operator[](size_t Index) { return *FItems.at(Index); }
  const ThxFeedFormat& operator[](size_t Index) const { return *FItems.at(Index); }

  // Empties the list, drops the choice lists and their indexes; the
  // selection stays.
  void Clear();
  void Assign(const ThxFeedFormats& Src);
  std::unique_ptr<ThxFeedFormats> Clone() const;

  // Key is replaced by the built name.
  ThxFeedFormat& AddFormat(const std::u16string& Key, int32_t Width, int32_t Height, int64_t FrameRate,
                           ThxFeedFieldDominance FieldDominance, const TGUID& SubType,
                           IhxFeedFormatDataPtr ExData = nullptr);
  // The formats of one device capability: the header's for a DV stream or a
  // fixed capability, else each known size and rate inside the ranges. A
  // capability with a size or interval below 1 or a negative step adds
  // nothing.
  void AddFormat(const ThxStreamConfigCaps& Caps, int32_t iFormat);
  int IndexOfFormat(int32_t Width, int32_t Height, const TGUID& SubType, ThxFeedFieldDominance FieldDominance,
                    int64_t FrameRate) const;
  int IndexOfBestMatch(const ThxFeedBaseProps& FeedProps) const;
  // Moves the props onto the best match through their setters; returns its
  // iFormat and hands out its data (-1 and nothing on an empty list).
  int FixFormat(ThxFeedBaseProps& FeedProps, IhxFeedFormatDataPtr& ExData) const;
  // 1280 x 720 and 640 x 480 at 29.97, UYVY.
  void BuildDefaultFormats();

  const ThxFeedChoiceList& GetFormatComboList();
  const ThxFeedChoiceList& GetFrameRateComboList();
  const ThxFeedChoiceList& GetSubTypeComboList();
  const ThxFeedChoiceList& GetTVFormatComboList();

  int FormatIndex() const { return FFormatIndex; }
  int FrameRateIndex() const { return FFrameRateIndex; }
  int SubTypeIndex() const { return FSubTypeIndex; }
  int TVFormatIndex() const { return FTVFormatIndex; }
  // An index inside the current list copies the entry into the selection;
  // any other sets -1 and leaves the selection.
  void SetFormatIndex(int Value);
  void SetFrameRateIndex(int Value);
  void SetSubTypeIndex(int Value);
  void SetTVFormatIndex(int Value);

  // Read 0 (or empty) while the entry choosing them is -1.
  int32_t CaptureWidth() const;
  int32_t CaptureHeight() const;
  int64_t CaptureFrameRate() const;
  ThxFeedFieldDominance CaptureFieldDominance() const;
  std::u16string CaptureSubType() const;
  uint32_t CaptureTVFormat() const;
  // A change re-selects the dependent entry: the first that matches, the
  // first of the list when none does, -1 on an empty list.
  void SetCaptureWidth(int32_t Value);
  void SetCaptureHeight(int32_t Value);
  void SetCaptureFrameRate(int64_t Value);
  void SetCaptureFieldDominance(ThxFeedFieldDominance Value);
  void SetCaptureSubType(const std::u16string& Value);
  void SetCaptureTVFormat(uint32_t Value);

  static std::u16string SubTypeToStr(const TGUID& SubType);
  static ThxVideoFormat SubTypeToVideoFormat(const TGUID& SubType);
  // The ordinal, 99 for vfUnknown.
  static int VideoFormatToRank(ThxVideoFormat Format);
  // An AV_PIX_FMT_* value, -1 when FFmpeg has no conversion for it.
  static int VideoFormatToAVFormat(ThxVideoFormat Format);
  // The lowest set bit, 0 for none.
  static uint32_t GetFirstVideoStandard(uint32_t VideoStandard);
  // The names of the known bits, ascending, each once, the bit as object.
  static void BuildVideoStandardList(ThxFeedChoiceList& List, uint32_t VideoStandards);
  // The V4L2 standard set of stored standard bits.
  static uint64_t VideoStandardToV4L2(uint32_t VideoStandard);
  // The stored standard bits of a V4L2 standard set.
  static uint32_t V4L2ToVideoStandard(uint64_t Standards);
  // The rate label of a frame duration and field order (empty for 0).
  static std::u16string FrameRateLabel(int64_t FrameRate, ThxFeedFieldDominance FieldDominance);

 private:
  ThxFeedFormat& Add(int32_t Width, int32_t Height, int64_t FrameRate, ThxFeedFieldDominance FieldDominance,
                     const TGUID& SubType, uint32_t VideoStandard, int32_t iFormat,
                     IhxFeedFormatDataPtr ExData);
  void SelectFormat();
  void SelectFrameRate();
  void SelectSubType();
  void SelectTVFormat();

  std::vector<std::unique_ptr<ThxFeedFormat>> FItems;
  ThxFeedChoiceList FFormatList, FFrameRateList, FSubTypeList, FTVFormatList;
  int FFormatIndex = -1, FFrameRateIndex = -1, FSubTypeIndex = -1, FTVFormatIndex = -1;
  int32_t FCaptureWidth = 0, FCaptureHeight = 0;
  std::u16string FCaptureSubType;
  int64_t FCaptureFrameRate = 0;
  ThxFeedFieldDominance FCaptureFieldDominance = ThxFeedFieldDominance::Unknown;
  uint32_t FCaptureTVFormat = 0;
};

// The format lists of an enumerator, keyed by device id, or by device id +
// ":" + input index when an input is given.
class ThxFeedFormatsList {
 public:
  void Add(const std::u16string& Key, std::unique_ptr<ThxFeedFormats> Formats);
  bool Contains(const std::u16string& Key) const { return FItems.count(Key) > 0; }
  void Clear() { FItems.clear(); }
  // A clone the caller owns; null when the key is absent.
  std::unique_ptr<ThxFeedFormats> CreateFeedFormats(const std::u16string& Key) const;

 private:
  std::map<std::u16string, std::unique_ptr<ThxFeedFormats>> FItems;
};

}  // namespace zv
