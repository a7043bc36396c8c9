// The DeckLink capture cards as live inputs: id "qvMID:BM@" + the card's
// persistent id in decimal (its display name when it has none), shown as
// the display name + " - (BlackMagic)".
//
// Only cards with at least one known input connection are listed: an
// output-only card is not a live input. A listed card keeps its driver
// objects (the card, its input and configuration) in its
// IhxDeckLinkDevice, with one "name;bit" line per input connection. Its
// formats are the display modes the card's input supports on the given
// connection (input index -1: none in particular), each carrying its
// display-mode object. Without the DeckLink driver the list is empty.
//
// Locks as ThxFeedBase; the driver's objects are used on the thread that
// enumerates, under the enumerator's lock. The driver must stay loaded
// while an enumerator or a format list holds its objects (the media
// start-up frees the feed list before it unloads the driver).
#pragma once

#include <string>
#include <vector>

#include "HX.DeckLinkAPI.h"
#include "HX.FeedBase.h"

namespace zv {

constexpr const char16_t* kDeckLinkDevicePrefix = u"qvMID:BM@";

class IhxDeckLinkDevice : public IhxFeedDeviceData {
 public:
  virtual const std::u16string& DisplayName() const = 0;
  virtual const std::u16string& DeviceID() const = 0;
  virtual IDeckLink* DeckLink() const = 0;
  virtual IDeckLinkInput* DeckLinkInput() const = 0;
  virtual IDeckLinkConfiguration* DeckLinkConfiguration() const = 0;
  virtual bool SupportsFormatDetection() const = 0;
  // "SDI;1", "HDMI;2", ... in connection order, only those the card has.
  virtual const std::vector<std::u16string>& InputList() const = 0;
};

class ThxDeckLinkDevice : public IhxDeckLinkDevice {
 public:
  // The card as a live input; null when it does not qualify (no
  // attributes, no input connection, no id, no input or configuration).
  static std::shared_ptr<IhxDeckLinkDevice> Attach(const TDeckLinkPtr<IDeckLink>& DeckLink);
  // The display name and the id (the persistent id in decimal, else the
  // display name); true when the id is not empty.
  static bool GetBMDeviceID(const TDeckLinkPtr<IDeckLink>& DeckLink, std::u16string& aDisplayName,
                            std::u16string& aDeviceID);

  const std::u16string& DisplayName() const override { return FDisplayName; }
  const std::u16string& DeviceID() const override { return FDeviceID; }
  IDeckLink* DeckLink() const override { return FDeckLink.get(); }
  IDeckLinkInput* DeckLinkInput() const override { return FDeckLinkInput.get(); }
  IDeckLinkConfiguration* DeckLinkConfiguration() const override { return FDeckLinkConfiguration.get(); }
  bool SupportsFormatDetection() const override { return FSupportsFormatDetection; }
  const std::vector<std::u16string>& InputList() const override { return FInputList; }

 private:
  std::u16string FDisplayName, FDeviceID;
  TDeckLinkPtr<IDeckLink> FDeckLink;
  TDeckLinkPtr<IDeckLinkInput> FDeckLinkInput;
  TDeckLinkPtr<IDeckLinkConfiguration> FDeckLinkConfiguration;
  TDeckLinkPtr<IDeckLinkHDMIInputEDID> FDeckLinkHDMIInputEDID;
  bool FSupportsFormatDetection = false;
  std::vector<std::u16string> FInputList;
};

// The display mode a DeckLink format was made from (a format's ExData).
class ThxDeckLinkModeData : public IhxFeedFormatData {
 public:
  explicit ThxDeckLinkModeData(TDeckLinkPtr<IDeckLinkDisplayMode> Mode) : FMode(std::move(Mode)) {}
  IDeckLinkDisplayMode* Mode() const { return FMode.get(); }

 private:
  TDeckLinkPtr<IDeckLinkDisplayMode> FMode;
};

class ThxFeedBlackMagic : public ThxFeedBase {
 public:
  static ThxFeedFieldDominance BMFieldDomianceToFieldDomiance(uint32_t FieldDominance);
  // Any other pixel format leaves SubType as it was.
  static void BMPixelFormatToSubType(uint32_t PixelFormat, TGUID& SubType);
  static uint32_t SubTypeToBMPixelFormat(const TGUID& SubType);
  // A mode's frame duration in 100-ns units, rounded to the nearest,
  // halves to even; 0 for a time scale below 1.
  static int64_t FrameDurationOf(int64_t FrameDuration, int64_t TimeScale);

 protected:
  bool DoLoadDevices() override;
  std::unique_ptr<ThxFeedFormats> DoCreateFormatList(const std::u16string& DeviceID,
                                                     int CaptureInputIndex) override;
};

}  // namespace zv
