// The capture settings of one live feed, their rows and their hash.
#include "HX.FeedBaseProps.h"

#include "HX.DataSet.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.SlideElementImage.h"

namespace zv {
namespace {

// Rows of fewer than three datasets raise before any value moves.
void CheckRows(const std::vector<ThxDataSet*>& Rows) { (void)ResourceRow(Rows, 2); }

// Hashes the low byte first whatever the byte order of the machine: 1080 in 4 bytes goes in as 38
// 04 00 00 (hex).
void HashLittleEndian(uint64_t Value, int Bytes, uint32_t& Hash) {
  for (int i = 0; i < Bytes; ++i) {
    const uint8_t byte = uint8_t(Value >> (8 * i));
    HashBytes(&byte, 1, Hash);
  }
}

// Stores a different value; true when it did.
template <typename T>
bool Change(T& Field, const T& Value) {
  // Returning false for an equal value is what keeps the setters silent, so a listener that writes
  // the same value back does not start another round of events.
  if (Field == Value) return false;
  Field = Value;
  return true;
}

}  // namespace

ThxFeedBaseProps::ThxFeedBaseProps() = default;

void ThxFeedBaseProps::SetCaptureTVFormat(int32_t Value) {
  if (Change(FCaptureTVFormat, Value)) DoOnChange();
}
void ThxFeedBaseProps::SetCaptureWidth(int32_t Value) {
  if (Change(FCaptureWidth, Value)) DoOnChange();
}
void ThxFeedBaseProps::SetCaptureHeight(int32_t Value) {
  if (Change(FCaptureHeight, Value)) DoOnChange();
}
void ThxFeedBaseProps::SetCaptureSubType(const std::u16string& Value) {
  if (Change(FCaptureSubType, Value)) DoOnChange();
}
void ThxFeedBaseProps::SetCaptureInputIndex(int32_t Value) {
  if (Change(FCaptureInputIndex, Value)) DoOnChange();
}
void ThxFeedBaseProps::SetCaptureFrameRate(int64_t Value) {
  if (Change(FCaptureFrameRate, Value)) DoOnChange();
}
void ThxFeedBaseProps::SetCaptureFieldDominance(ThxFeedFieldDominance Value) {
  if (Change(FCaptureFieldDominance, Value)) DoOnChange();
}

// Writes the fields directly instead of through the setters, so listeners get one event after the
// whole reset, not one per field.
void ThxFeedBaseProps::ClearProps() {
  FCaptureWidth = 0;
  FCaptureHeight = 0;
  FCaptureTVFormat = 0;
  FCaptureSubType.clear();
  // Matches the initial value of the field; the DeckLink code reads -1 as no particular input,
  // while other values are connection bits.
  FCaptureInputIndex = -1;
  FCaptureFrameRate = 0;
  DoOnChange();
}

void ThxFeedBaseProps::DoOnChange() {
  // An unset handler is skipped, so a props object works as a plain record, as the local copy in
  // the DeckLink player's ApplyFormatChange does.
  if (OnChange) OnChange();
}

void ThxFeedBaseProps::AssignNoChange(const ThxFeedBaseProps& Src) {
  FCaptureTVFormat = Src.FCaptureTVFormat;
  FCaptureWidth = Src.FCaptureWidth;
  FCaptureHeight = Src.FCaptureHeight;
  FCaptureSubType = Src.FCaptureSubType;
  FCaptureInputIndex = Src.FCaptureInputIndex;
  FCaptureFrameRate = Src.FCaptureFrameRate;
  FCaptureFieldDominance = Src.FCaptureFieldDominance;
}

void ThxFeedBaseProps::Assign(const ThxFeedBaseProps& Src) {
  AssignNoChange(Src);
  DoOnChange();
}

void ThxFeedBaseProps::Assign(const IhxFeedProps& Src, bool Notify) {
  // The event below does not depend on the cast: with Notify set it fires even when nothing was
  // copied.
  if (auto* src = dynamic_cast<const ThxFeedBaseProps*>(&Src)) AssignNoChange(*src);
  if (Notify) DoOnChange();
}

void ThxFeedBaseProps::Assign(const std::vector<ThxDataSet*>& Rows, bool MediaData) {
  CheckRows(Rows);
  ThxDataSet& feed = ResourceRow(Rows, 2);
  // With MediaData the width and height come from Rows[0], otherwise from Rows[2], the same row as
  // the other settings. AssignTo must choose the same way, or sizes would be written to one row
  // and read from another.
  ThxDataSet& sizes = ResourceRow(Rows, MediaData ? 0 : 2);
  FCaptureTVFormat = ResourceRowField(feed, u"video_standard").AsInteger();
  FCaptureSubType = ResourceRowField(feed, u"color_compression").AsString();
  FCaptureInputIndex = ResourceRowField(feed, u"input_port").AsInteger();
  FCaptureFrameRate = ResourceRowField(feed, u"frame_rate").AsInt64();
  FCaptureWidth = ResourceRowField(sizes, u"width").AsInteger();
  FCaptureHeight = ResourceRowField(sizes, u"height").AsInteger();
  DoOnChange();
}

// The column names and types mirror the row Assign; a column added to one belongs in the other as
// well.
void ThxFeedBaseProps::AssignTo(const std::vector<ThxDataSet*>& Rows, bool MediaData) const {
  CheckRows(Rows);
  ThxDataSet& feed = ResourceRow(Rows, 2);
  ThxDataSet& sizes = ResourceRow(Rows, MediaData ? 0 : 2);
  ResourceRowField(feed, u"video_standard").SetAsInteger(FCaptureTVFormat);
  ResourceRowField(feed, u"color_compression").SetAsString(FCaptureSubType);
  ResourceRowField(feed, u"input_port").SetAsInteger(FCaptureInputIndex);
  ResourceRowField(feed, u"frame_rate").SetAsInt64(FCaptureFrameRate);
  ResourceRowField(sizes, u"width").SetAsInteger(FCaptureWidth);
  ResourceRowField(sizes, u"height").SetAsInteger(FCaptureHeight);
}

// The order and byte width of the fields are part of the result: moving, widening or adding one
// changes the hash of settings that did not change themselves.
void ThxFeedBaseProps::UpdateHash(uint32_t& Hash) const {
  HashLittleEndian(uint32_t(FCaptureTVFormat), 4, Hash);
  HashLittleEndian(uint32_t(FCaptureWidth), 4, Hash);
  HashLittleEndian(uint32_t(FCaptureHeight), 4, Hash);
  HashString(FCaptureSubType, Hash);
  // An unset index of -1 becomes FFFFFFFF and hashes as four FF bytes.
  HashLittleEndian(uint32_t(FCaptureInputIndex), 4, Hash);
  HashLittleEndian(uint64_t(FCaptureFrameRate), 8, Hash);
  // Unknown adds no byte at all, so settings without a field order hash as if the field did not
  // exist.
  if (FCaptureFieldDominance != ThxFeedFieldDominance::Unknown)
    HashLittleEndian(uint8_t(FCaptureFieldDominance), 1, Hash);
}

}  // namespace zv
