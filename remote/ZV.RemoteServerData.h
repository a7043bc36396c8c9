// The wire format between the remote-control server and its clients: one
// JSON object per line, some followed by a binary payload (a row-id table or
// a JPEG) whose length the line gives in "size".
//
// Readers are lenient: a missing key or one of the wrong JSON type reads as
// empty text, 0 or false, and the server never answers with an error. Row
// ids, revisions and colours travel as decimal text, so a row id sent as a
// JSON number reads as 0. A Boolean is JSON true, or any non-zero number.
//
// A device's uid is its only credential: the connect reader hashes it at
// once and hands out only the digest. Device names are cut to 64 characters
// and stripped of control characters before anything lists, logs or stores
// them. Writers produce raw UTF-8; text that is not valid is replaced, never
// refused.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "HX.JSONUtils.h"
#include "ZV.RemoteServerTypes.h"

namespace zv {

class TStream;

inline constexpr size_t kRSDeviceNameMax = 64;

class ThxRemoteServerData {
 public:
  // Null when the message is not an object or its uid is empty (such
  // clients would all share one digest, and its permission).
  static std::unique_ptr<ThxRSConnectInfo> ReadConnectMsg(const ThxJSONObject& JSON);
  static std::unique_ptr<ThxRSStatus> ReadStatus(const ThxJSONObject& JSON);
  static std::unique_ptr<ThxRSSlideInfo> ReadSlideInfo(const ThxJSONObject& JSON);

  static ThxJSONObject CreateJSONAction(const std::u16string& Action);
  static ThxJSONObject WriteStatus(const ThxRSStatus& Status);
  static ThxJSONObject WriteSlideInfo(const ThxRSSlideInfo& SlideInfo);
  static ThxJSONObject WriteSlideInfoImage(const ThxRSSlideInfo& SlideInfo);
  // "slideImage" with "size" 0 and its "action" replaced, so listed last.
  static ThxJSONObject WriteSlideInfoImageOK(const ThxRSSlideInfo& SlideInfo);
  static ThxJSONObject WriteCurrentSlideInfoImage(const std::u16string& ImageHash, int64_t Size);
  static ThxJSONObject WriteCurrentSlideInfoImageOK(const std::u16string& ImageHash);

  // The JSON text and CR LF as UTF-8, positioned at the end for a payload.
  static std::unique_ptr<ThxMemoryStream> CreateReplyStream(const ThxJSONObject& JSON);
  // "ScheduleData" or "LiveData" with the table's length, then the table.
  static std::unique_ptr<ThxMemoryStream> WriteDataStream(const ThxRSClientRowItems& RowIDs);
  // Count and revision, then per row its id and revision and, when Nested,
  // its slide list the same way. All little-endian.
  static void WriteRowIDTable(TStream& Stream, const ThxRSClientRowItems& Items, bool Nested);
  // 12 + the sum over rows of (28 + 16 x slides).
  static int64_t RowIDTableSize(const ThxRSClientRowItems& Items);
};

// The JSON text of a message as it goes on the wire (raw UTF-8, no line end).
std::string RSJSONText(const ThxJSONObject& JSON);
// The first run of decimal digits in a "gotoSlide"/"gotoSchedule" action;
// none without digits or when the number does not fit 32 bits.
std::optional<int32_t> RSActionNumber(std::u16string_view Action);
// A device name as it may be listed, logged or stored: without control
// characters and without the bidirectional embedding, override and isolate
// controls (U+202A to U+202E, U+2066 to U+2069), which would turn the text
// around it, at most kRSDeviceNameMax code units.
std::u16string RSCleanDeviceName(std::u16string_view Name);
// Whether two digests are equal, in a time that depends on their lengths
// only, never on where they first differ.
bool RSSameDigest(std::u16string_view A, std::u16string_view B);

// Lenient readers of the wire's value types.
std::u16string RSReadText(const ThxJSONObject& JSON, std::u16string_view Key);
int64_t RSReadInt64Text(const ThxJSONObject& JSON, std::u16string_view Key);
int32_t RSReadNumber(const ThxJSONObject& JSON, std::u16string_view Key);
bool RSReadBoolean(const ThxJSONObject& JSON, std::u16string_view Key);

}  // namespace zv
