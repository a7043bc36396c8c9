// The capture settings of one live feed: TV standard, frame size, colour
// format (media sub-type), input number, frame duration and field order.
//
// ThxFeedBaseProps is the record the model's feed resource stores in its
// library rows, hashes into its resource and data hashes and listens to.
// Every setter fires OnChange only when the value really changes;
// ClearProps, Assign and the row Assign always fire once. No lock: one
// thread uses a props object at a time (the main thread, or a player's
// thread while it opens its device).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZV.SlideElementFeed.h"

namespace zv {

// Interlaced feeds are Lower or Upper field first.
enum class ThxFeedFieldDominance : uint8_t { Unknown, Lower, Upper, Progressive, ProgressiveSegmented };

class ThxFeedBaseProps : public IhxFeedProps {
 public:
  ThxFeedBaseProps();

  int32_t CaptureTVFormat() const { return FCaptureTVFormat; }
  int CaptureWidth() const override { return FCaptureWidth; }
  int CaptureHeight() const override { return FCaptureHeight; }
  // Registry text with braces and upper-case hex, empty when not set.
  const std::u16string& CaptureSubType() const { return FCaptureSubType; }
  int32_t CaptureInputIndex() const { return FCaptureInputIndex; }
  // Frame duration in 100-ns units, 0 when not set.
  int64_t CaptureFrameRate() const { return FCaptureFrameRate; }
  ThxFeedFieldDominance CaptureFieldDominance() const { return FCaptureFieldDominance; }

  void SetCaptureTVFormat(int32_t Value);
  void SetCaptureWidth(int32_t Value);
  void SetCaptureHeight(int32_t Value);
  void SetCaptureSubType(const std::u16string& Value);
  void SetCaptureInputIndex(int32_t Value);
  void SetCaptureFrameRate(int64_t Value);
  void SetCaptureFieldDominance(ThxFeedFieldDominance Value);

  // Clears all but the field dominance, then fires OnChange.
  void ClearProps();
  // Copies the seven values without an event.
  void AssignNoChange(const ThxFeedBaseProps& Src);
  void Assign(const ThxFeedBaseProps& Src);
  // A source of another kind copies nothing; Notify fires OnChange.
  void Assign(const IhxFeedProps& Src, bool Notify) override;
  // The feed row is the third dataset; the size is in the media row (the
  // first) for media data, else in the feed row. The field dominance is
  // not stored. Fewer than three datasets raise before anything is read.
  void Assign(const std::vector<ThxDataSet*>& Rows, bool MediaData) override;
  void AssignTo(const std::vector<ThxDataSet*>& Rows, bool MediaData) const override;
  // Feeds the settings into a running FNV-1a hash the caller starts and ends.
  void UpdateHash(uint32_t& Hash) const override;

 private:
  void DoOnChange();

  int32_t FCaptureTVFormat = 0;
  int32_t FCaptureWidth = 0;
  int32_t FCaptureHeight = 0;
  std::u16string FCaptureSubType;
  int32_t FCaptureInputIndex = -1;
  int64_t FCaptureFrameRate = 0;
  ThxFeedFieldDominance FCaptureFieldDominance = ThxFeedFieldDominance::Unknown;
};

}  // namespace zv
