/*
 * Decodes the packed attribute bytes of audio and subpicture streams into codes and text. Coding
 * is the base of the audio half: CalcSubstreamID picks the id range by it, and both audio texts
 * use it as an index into their name tables. The ToString texts spell out unspecified values,
 * while the ToDescString texts are shorter and leave them out.
 */
#include "HX.DVD.StreamAttributes.h"

namespace zv {

namespace {

std::string Str(int64_t Value) { return std::to_string(Value); }

// A zero byte is dropped rather than copied, so an unset code gives an empty string instead of
// embedded nulls.
std::string TwoLetters(const uint8_t* Bytes) {
  std::string Text;
  for (int I = 0; I < 2; ++I)
    if (Bytes[I] != 0) Text += static_cast<char>(Bytes[I]);
  return Text;
}

}  // namespace

// ---- Audio -----------------------------------------------------------------------

ThxDVD_AudioAttributes::TCoding ThxDVD_AudioAttributes::Coding() const {
  // The top three bits select the coding: 0x80 gives 4, LPCM, and 0xC0 gives 6, DTS. The values 1,
  // 5 and 7 fall through to eUndefined.
  switch (FAttributes[0] >> 5) {
    case 0: return eAC3;
    case 2: return eMPEG1;
    case 3: return eMPEG2;
    case 4: return eLPCM;
    case 6: return eDTS;
  }
  return eUndefined;
}

std::string ThxDVD_AudioAttributes::LanguageCode() const { return TwoLetters(FAttributes + 2); }

// Track 2 gives 0x82 for AC-3, 0x8A for DTS and 0xA2 for LPCM. The track is not checked here: the
// AC-3 and DTS ranges start eight apart, so it must be 0 to 7 to keep their ids distinct.
uint8_t ThxDVD_AudioAttributes::CalcSubstreamID(int PhysicalAudioTrack) const {
  switch (Coding()) {
    case eAC3: return static_cast<uint8_t>(0x80 + PhysicalAudioTrack);
    case eLPCM: return static_cast<uint8_t>(0xA0 + PhysicalAudioTrack);
    case eDTS: return static_cast<uint8_t>(0x88 + PhysicalAudioTrack);
    default: return 0;
  }
}

std::string ThxDVD_AudioAttributes::ToString() const {
  // Indexed by TCoding, so the order must follow the enum, with eUndefined last.
  static const char* const Codings[] = {"eAC3", "eMPEG1", "eMPEG2", "eLPCM", "eDTS", "eUndefined"};
  // Quantization is two bits wide, so four entries cover every value it can return.
  static const char* const Quantizations[] = {"d16bps", "d20bps", "d24bps", "dDRC"};
  const char* Mode = ApplicationMode() == 1 ? "amKaraoke" : ApplicationMode() == 2 ? "amSurroundSound"
                                                                                    : "amUnspecified";
  static const char* const Extensions[] = {"aUnspecified", "aNormal", "aVisuallyImpared", "aDirectorComments",
                                           "aAlternateDirectorComments"};
  const char* Extension = CodeExtension() <= 4 ? Extensions[CodeExtension()] : "aUnspecified";
  return std::string(Codings[Coding()]) + (MultichannelExtension() ? " MultichannelExt" : "") +
         (LanguageSpecified() ? " Language: " + LanguageCode() : std::string(" Language: none")) + " " + Mode + " " +
         Quantizations[Quantization()] + " " + (SampleRate96K() ? "sr96K" : "sr48K") +
         " Channels: " + Str(Channels()) + " " + Extension;
}

// First byte 0x06, second byte 0x01, the letters "en" and extension 3 give "AC3, 2 ch, en,
// Director Comments, Surround Sound".
std::string ThxDVD_AudioAttributes::ToDescString() const {
  static const char* const Codings[] = {"AC3", "MPEG1", "MPEG2", "LPCM", "DTS", "Unknown Encoding"};
  std::string Text = std::string(Codings[Coding()]) + ", " + Str(Channels()) + " ch";
  if (LanguageSpecified()) Text += ", " + LanguageCode();
  switch (CodeExtension()) {
    case 2: Text += ", Visually Impared"; break;
    case 3: Text += ", Director Comments"; break;
    case 4: Text += ", Alternate Director Comments"; break;
  }
  if (ApplicationMode() == 1) Text += ", Karaoke";
  if (ApplicationMode() == 2) Text += ", Surround Sound";
  return Text;
}

// ---- Subpicture ------------------------------------------------------------------

std::string ThxDVD_SubPictureAttributes::LanguageCode() const { return TwoLetters(FAttributes + 2); }

const char* ThxDVD_SubPictureAttributes::CodeExtensionName() const {
  static const char* const Names[] = {"leNormal",
                                      "leLarge",
                                      "leChildren",
                                      "leNormalCaptions",
                                      "leLargeCaptions",
                                      "leChildrenCaptions",
                                      "leForced",
                                      "leDirectorComments",
                                      "leLargeDirectorComments",
                                      "leDirectorCommentsForChildren"};
  const uint8_t E = CodeExtension();
  return E >= 1 && E <= 10 ? Names[E - 1] : "leNotSpecified";
}

std::string ThxDVD_SubPictureAttributes::ToString() const {
  // An all-zero record reads "e2bitRLE Language: none leNotSpecified".
  return std::string("e2bitRLE") + (LanguageSpecified() ? " Language: " + LanguageCode() : " Language: none") +
         " " + CodeExtensionName();
}

std::string ThxDVD_SubPictureAttributes::ToDescString() const {
  std::string Text = "Subpicture";
  // The language flag sits in the lowest two bits here, not in bits 2 and 3 as for audio.
  if (LanguageSpecified()) Text += ", " + LanguageCode();
  return Text;
}

}  // namespace zv
