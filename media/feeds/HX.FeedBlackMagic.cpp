// DeckLink cards: which qualify, their inputs and their display modes.
#include "HX.FeedBlackMagic.h"

#include <climits>

#include "HX.Strings.h"

namespace zv {
namespace {

// Turns the DeckLink driver's cards and display modes into the feed's own devices and formats.
// Loading walks the driver's cards, and each one that Attach accepts is added with its device
// object as the entry's data. Building a format list looks the entry up again by id, casts that
// data back and asks the card's input which modes it supports. The conversion functions translate
// field order, pixel format and frame duration, and the player uses them too when the signal
// changes.
struct ThxConnectionName {
  const char16_t* Name;
  int64_t Bit;
};
// The table order is the order of the input list, and connection bits not named here are left out.
// A card reporting bits 1 and 2 gets "SDI;1" and "HDMI;2".
constexpr ThxConnectionName kConnections[] = {
    {u"SDI", kBMDVideoConnectionSDI},
    {u"HDMI", kBMDVideoConnectionHDMI},
    {u"Optical SDI", kBMDVideoConnectionOpticalSDI},
    {u"Component", kBMDVideoConnectionComponent},
    {u"Composite", kBMDVideoConnectionComposite},
    {u"S-Video", kBMDVideoConnectionSVideo},
};

constexpr int64_t k100nsPerSecond = 10000000;

TGUID HDYCSubType() { return FourCCSubType(MakeFourCC('H', 'D', 'Y', 'C')); }

}  // namespace

// Fills a device that nobody else sees yet, so a null return at any check simply drops the
// half-filled object and the driver references it holds.
std::shared_ptr<IhxDeckLinkDevice> ThxDeckLinkDevice::Attach(const TDeckLinkPtr<IDeckLink>& DeckLink) {
  if (!DeckLink) return nullptr;
  TDeckLinkPtr<IDeckLinkProfileAttributes> attributes =
      DeckLink.Query<IDeckLinkProfileAttributes>(IID_IDeckLinkProfileAttributes);
  if (!attributes) return nullptr;
  auto device = std::make_shared<ThxDeckLinkDevice>();
  bool detection = false;
  // A failed query does not disqualify the card; it counts as having no format detection.
  if (DeckLinkSucceeded(attributes->GetFlag(kBMDAttrSupportsInputFormatDetection, &detection)))
    device->FSupportsFormatDetection = detection;
  // A card without inputs is output-only: not a live input.
  int64_t connections = 0;
  if (!DeckLinkSucceeded(attributes->GetInt(kBMDAttrVideoInputConnections, &connections))) return nullptr;
  for (const ThxConnectionName& c : kConnections)
    if (connections & c.Bit)
      device->FInputList.push_back(c.Name + (u";" + Utf8ToUtf16(std::to_string(c.Bit))));
  if (device->FInputList.empty()) return nullptr;
  device->FDeckLinkHDMIInputEDID = DeckLink.Query<IDeckLinkHDMIInputEDID>(IID_IDeckLinkHDMIInputEDID);
  // SetInt changes just the pending value and WriteToEDID puts it into effect. It tells an HDMI
  // source that the input takes PQ and HLG as well. Cards without this interface skip the step and
  // still qualify.
  if (device->FDeckLinkHDMIInputEDID && DeckLinkSucceeded(device->FDeckLinkHDMIInputEDID->SetInt(
                                            kBMDEDIDDynamicRange, kBMDDynamicRangeHDRStaticPQAndHLG)))
    device->FDeckLinkHDMIInputEDID->WriteToEDID();
  if (!GetBMDeviceID(DeckLink, device->FDisplayName, device->FDeviceID)) return nullptr;
  device->FDeckLinkConfiguration = DeckLink.Query<IDeckLinkConfiguration>(IID_IDeckLinkConfiguration);
  device->FDeckLinkInput = DeckLink.Query<IDeckLinkInput>(IID_IDeckLinkInput);
  if (!device->FDeckLinkConfiguration || !device->FDeckLinkInput) return nullptr;
  device->FDeckLink = DeckLink;
  return device;
}

// Both outputs are cleared first, so a null card leaves no old text behind. A card with a
// persistent id but no readable name still succeeds, with an empty display name.
bool ThxDeckLinkDevice::GetBMDeviceID(const TDeckLinkPtr<IDeckLink>& DeckLink, std::u16string& aDisplayName,
                                      std::u16string& aDeviceID) {
  aDisplayName.clear();
  aDeviceID.clear();
  if (!DeckLink) return false;
  TDeckLinkText name;
  if (DeckLinkSucceeded(DeckLink->GetDisplayName(name.Receive()))) aDisplayName = Utf8ToUtf16(name.Text());
  int64_t persistent = 0;
  TDeckLinkPtr<IDeckLinkProfileAttributes> attributes =
      DeckLink.Query<IDeckLinkProfileAttributes>(IID_IDeckLinkProfileAttributes);
  if (attributes && DeckLinkSucceeded(attributes->GetInt(kBMDAttrPersistentID, &persistent)))
    aDeviceID = Utf8ToUtf16(std::to_string(persistent));
  else
    aDeviceID = aDisplayName;
  return !aDeviceID.empty();
}

ThxFeedFieldDominance ThxFeedBlackMagic::BMFieldDomianceToFieldDomiance(uint32_t FieldDominance) {
  switch (FieldDominance) {
    case kBMDLowerFieldFirst:
      return ThxFeedFieldDominance::Lower;
    case kBMDUpperFieldFirst:
      return ThxFeedFieldDominance::Upper;
    case kBMDProgressiveFrame:
      return ThxFeedFieldDominance::Progressive;
    case kBMDProgressiveSegmentedFrame:
      return ThxFeedFieldDominance::ProgressiveSegmented;
    default:
      return ThxFeedFieldDominance::Unknown;
  }
}

// Callers set a default before the call, because an unlisted pixel format writes nothing; the
// player starts from HDYC.
void ThxFeedBlackMagic::BMPixelFormatToSubType(uint32_t PixelFormat, TGUID& SubType) {
  if (PixelFormat == kBMDFormat8BitARGB)
    SubType = kSubTypeARGB32;
  else if (PixelFormat == kBMDFormat8BitYUV)
    SubType = HDYCSubType();
  else if (PixelFormat == kBMDFormat10BitYUV)
    SubType = kSubTypeV210;
}

// The reverse of BMPixelFormatToSubType for its three formats; any other sub-type falls back to
// 8-bit YUV.
uint32_t ThxFeedBlackMagic::SubTypeToBMPixelFormat(const TGUID& SubType) {
  if (SubType == kSubTypeARGB32) return kBMDFormat8BitARGB;
  if (SubType == kSubTypeV210) return kBMDFormat10BitYUV;
  return kBMDFormat8BitYUV;
}

int64_t ThxFeedBlackMagic::FrameDurationOf(int64_t FrameDuration, int64_t TimeScale) {
  // A 0 from here makes DoCreateFormatList leave the mode out, and it also keeps the division
  // below from dividing by zero.
  if (TimeScale < 1 || FrameDuration < 0) return 0;
  // Exact in 128 bits: a duration times 10^7 passes 64 bits for large scales.
  const __int128 n = __int128(FrameDuration) * k100nsPerSecond;
  int64_t q = int64_t(n / TimeScale);
  const __int128 twice = (n % TimeScale) * 2;
  // Compares twice the remainder with the divisor to round without fractions. For 1001/30000 the
  // quotient is 333666 with remainder 20000, and 40000 > 30000 gives 333667. For 1/256 the value
  // is exactly 39062.5, and the even 39062 stays.
  if (twice > TimeScale || (twice == TimeScale && (q & 1))) ++q;
  return q;
}

bool ThxFeedBlackMagic::DoLoadDevices() {
  TDeckLinkPtr<IDeckLinkIterator> iterator = ThxDeckLinkAPI::CreateDeckLinkIterator();
  if (!iterator) return false;
  // Compares with kDeckLinkOK because the iterator ends with S_FALSE, which COM counts as a
  // success code.
  for (TDeckLinkPtr<IDeckLink> card; iterator->Next(card.Receive()) == kDeckLinkOK && card;) {
    std::shared_ptr<IhxDeckLinkDevice> device = ThxDeckLinkDevice::Attach(card);
    // The device object travels with the list entry, which is how DoCreateFormatList gets back to
    // the card's input without searching the driver again.
    if (device)
      AddDevice(device->DisplayName() + u" - (BlackMagic)", kDeckLinkDevicePrefix + device->DeviceID(),
                device);
  }
  // True even when no card qualified: an empty list is a valid result, a missing iterator is not.
  return true;
}

std::unique_ptr<ThxFeedFormats> ThxFeedBlackMagic::DoCreateFormatList(const std::u16string& DeviceID,
                                                                      int CaptureInputIndex) {
  std::unique_ptr<ThxFeedDevice> entry = CreateDevice(DeviceID);
  if (!entry) return nullptr;
  // A raw pointer into the entry's data, valid as long as entry lives; entry therefore has to stay
  // in scope for the whole function.
  auto* device = dynamic_cast<IhxDeckLinkDevice*>(entry->InterfacePtr.get());
  if (!device || !device->DeckLinkInput()) return nullptr;
  TDeckLinkPtr<IDeckLinkDisplayModeIterator> modes;
  if (!DeckLinkSucceeded(device->DeckLinkInput()->GetDisplayModeIterator(modes.Receive())) || !modes)
    return nullptr;
  // Connection 0 asks the driver about the mode without tying it to one connector.
  const auto connection = uint32_t(CaptureInputIndex == -1 ? 0 : CaptureInputIndex);
  auto formats = std::make_unique<ThxFeedFormats>();
  for (TDeckLinkPtr<IDeckLinkDisplayMode> mode; modes->Next(mode.Receive()) == kDeckLinkOK && mode;) {
    // Modes the card cannot capture on this connection, or whose details cannot be read, are
    // skipped one by one; they do not fail the list.
    bool supported = false;
    uint32_t actual = 0;
    if (!DeckLinkSucceeded(device->DeckLinkInput()->DoesSupportVideoMode(
            connection, mode->GetDisplayMode(), kBMDPixelFormatAny, kBMDNoVideoInputConversion,
            kBMDSupportedVideoModeDefault, &actual, &supported)) ||
        !supported)
      continue;
    TDeckLinkText name;
    if (!DeckLinkSucceeded(mode->GetName(name.Receive()))) continue;
    int64_t duration = 0, scale = 0;
    if (!DeckLinkSucceeded(mode->GetFrameRate(&duration, &scale))) continue;
    // A mode the driver describes with no size or rate cannot be captured.
    const long width = mode->GetWidth(), height = mode->GetHeight();
    const int64_t frameDuration = FrameDurationOf(duration, scale);
    // A long may have 64 bits, so the upper limit has to be checked before the casts to int32_t
    // below.
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX || frameDuration < 1) continue;
    // The mode object goes along as extra data because the player needs it to open the input; a
    // format without it cannot be connected.
    formats->AddFormat(Utf8ToUtf16(name.Text()), int32_t(width), int32_t(height), frameDuration,
                       BMFieldDomianceToFieldDomiance(mode->GetFieldDominance()), HDYCSubType(),
                       std::make_shared<ThxDeckLinkModeData>(mode));
  }
  return formats;
}

}  // namespace zv
