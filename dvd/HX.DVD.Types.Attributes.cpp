// Stream attributes and the information file headers of HX.DVD.Types.
#include "HX.DVD.Types.h"

#include "HX.Strings.h"

namespace zv {

namespace {

// Taking int64_t gives one-byte and unsigned 32-bit fields a single path to decimal text without
// loss of value.
std::string Str(int64_t Value) { return std::to_string(Value); }

// Text from a fixed-size field that need not end in a zero byte: it stops at the first zero or at
// Size. Bytes outside printable ASCII become '?', so 'A', 7, 'B', 0 gives "A?B" and a damaged
// field cannot put control characters into the text.
std::string FixedText(const char* Chars, size_t Size) {
  std::string Text;
  for (size_t I = 0; I < Size && Chars[I] != 0; ++I)
    Text += (Chars[I] >= 32 && Chars[I] < 127) ? Chars[I] : '?';
  return Text;
}

// Shared by the menu and title attribute sets, which differ in how they hold subpictures; the
// count is therefore passed in. Subpictures are only counted, and the part is left out when there
// are none.
template <typename TAttributes>
std::string JoinDescriptions(const TAttributes& A, int SubPictureCount) {
  std::string Text = A.VideoAttributes.ToDescString();
  for (int I = 0; I < A.AudioStreamCount(); ++I) Text += ", " + A.AudioAttributes[I].ToDescString();
  if (SubPictureCount > 0) Text += ", " + Str(SubPictureCount) + " Subpicture streams";
  return Text;
}

// The first line shows the count field as stored, while the loop runs to AudioStreamCount(), the
// bound for indexing AudioAttributes. The two are kept apart so that the text still shows the
// stored number.
template <typename TAttributes>
std::string AudioLines(const TAttributes& A) {
  std::string Text = "AudioCount: " + Str(A.AudioCount) + "\n";
  for (int I = 0; I < A.AudioStreamCount(); ++I)
    Text += "Audio[" + Str(I) + "] " + A.AudioAttributes[I].ToString() + "\n";
  return Text;
}

}  // namespace

// The two nibbles are printed as separate decimal numbers around a dot, so 1 and 0 give "1.0".
std::string ThxDVD_SPECVER::ToString() const {
  return Str(DVDHighNibble(FBytes, 1)) + "." + Str(DVDLowNibble(FBytes, 1));
}

// ---- Video -----------------------------------------------------------------------

ThxDVD_Resolution ThxDVD_VideoAttributes::GetStorageResolution() const {
  ThxDVD_Resolution R;
  // Any standard other than sPAL takes the 480-line height.
  R.Height = Standard() == sPAL ? 576 : 480;
  switch (Resolution()) {
    case r720: R.Width = 720; break;
    case r704: R.Width = 704; break;
    case r352: R.Width = 352; break;
    case r352half:
      R.Width = 352;
      // Halves the height chosen above from the standard: 352x288 for PAL, 352x240 otherwise. The
      // height must therefore be set before the switch.
      R.Height /= 2;
      break;
  }
  return R;
}

std::string ThxDVD_VideoAttributes::ToString() const {
  // Indexed directly with Resolution(), so the order of the names must follow the values of that
  // enumeration.
  static const char* const Resolutions[] = {"r720", "r704", "r352", "r352half"};
  return std::string(CodingMode() == cmMPEG2 ? "cmMPEG2" : "cmMPEG1") + " " +
         (Standard() == sPAL ? "sPAL" : "sNTSC") + " " + (Aspect() == a169 ? "a169" : "a43") + " " +
         (AutoPanScanDisallowed() ? "apsDisallowed" : "apsAllowed") + " " +
         (AutoLetterboxDisallowed() ? "albDisallowed" : "albAllowed") + " " + Resolutions[Resolution()] + " " +
         (Letterboxed() ? "lLetterboxed" : "lFullScreen") + " " + (Film() ? "mFilm" : "mCamera");
}

// The short form for people. The size is the stored one, before any aspect correction, so a
// widescreen PAL picture at full resolution reads "720x576 16:9 PAL".
std::string ThxDVD_VideoAttributes::ToDescString() const {
  const ThxDVD_Resolution R = GetStorageResolution();
  return Str(R.Width) + "x" + Str(R.Height) + " " + (Aspect() == a169 ? "16:9" : "4:3") + " " +
         (Standard() == sPAL ? "PAL" : "NTSC");
}

// ---- Attribute sets --------------------------------------------------------------

std::string ThxDVD_M_VOBS_Attributes::ToString() const {
  // Menus have a single subpicture attribute record, not an array, so at most entry 0 is shown,
  // whatever the count says.
  return "Video: " + VideoAttributes.ToString() + "\n" + AudioLines(*this) +
         "SubPictureCount: " + Str(SubPictureCount) + "\n" +
         (SubPictureCount > 0 ? "SubPicture[0] " + SubPictureAttributes.ToString() + "\n" : std::string());
}

std::string ThxDVD_M_VOBS_Attributes::ToDescString() const { return JoinDescriptions(*this, SubPictureCount); }

std::string ThxDVD_T_VOBS_Attributes::ToString() const {
  std::string Text = "Video: " + VideoAttributes.ToString() + "\n" + AudioLines(*this) +
                     "SubPictureCount: " + Str(SubPictureCount) + "\n";
  // As with audio, the stored count is printed above, but SubPictureStreamCount() bounds the array
  // access.
  for (int I = 0; I < SubPictureStreamCount(); ++I)
    Text += "SubPicture[" + Str(I) + "] " + SubPictureAttributes[I].ToString() + "\n";
  return Text;
}

std::string ThxDVD_T_VOBS_Attributes::ToDescString() const { return JoinDescriptions(*this, SubPictureCount); }

// ---- Headers ---------------------------------------------------------------------

std::string ThxDVD_VMGM_MAT::IDString() const { return FixedText(ID, sizeof(ID)); }

std::string ThxDVD_VMGM_MAT::ToString() const {
  // Multi-byte fields are stored big-endian and go through Value(); the one-byte RegionMask and
  // DiscSide are used as they are. The mask prints as at least two hexadecimal digits, so 0 shows
  // as "00". ProviderID goes through FixedText like the ID, since it too is a raw character field.
  return "ID: " + IDString() + "; VMGLastSector: " + Str(VMGLastSector.Value()) +
         "; VMGILastSector: " + Str(VMGILastSector.Value()) + "; SpecVer: " + SpecVer.ToString() +
         "; RegionMask: " + Format("%.2x", RegionMask) + "; NumVolumes: " + Str(NumVolumes.Value()) +
         "; CurVolume: " + Str(CurVolume.Value()) + "; DiscSide: " + Str(DiscSide) +
         "; NumVideoTitleSets: " + Str(NumVideoTitleSets.Value()) +
         "; ProviderID: " + FixedText(ProviderID, sizeof(ProviderID)) + "\n" +
         "VMGI_MAT_EndByte: " + Str(VMGI_MAT_EndByte.Value()) + "; FP_PGC_StartByte: " +
         Str(FP_PGC_StartByte.Value()) + "; VMGM_VOBS_Sector: " + Str(VMGM_VOBS_Sector.Value()) +
         "; VMG_PTT_SRPT_Sector: " + Str(VMG_PTT_SRPT_Sector.Value()) +
         "; VMGM_PGCI_UT_Sector: " + Str(VMGM_PGCI_UT_Sector.Value()) +
         "; VMG_PTL_MAIT_Sector: " + Str(VMG_PTL_MAIT_Sector.Value()) +
         "; VMG_VTS_ATRT_Sector: " + Str(VMG_VTS_ATRT_Sector.Value()) +
         "; VMG_TXTDT_MG_Sector: " + Str(VMG_TXTDT_MG_Sector.Value()) +
         "; VMGM_C_ADT_Sector: " + Str(VMGM_C_ADT_Sector.Value()) +
         "; VMGM_VOBU_ADMAP_Sector: " + Str(VMGM_VOBU_ADMAP_Sector.Value()) + "\n" +
         "VMGM_VOBS_Attributes: " + VMGM_VOBS_Attributes.ToDescString() + "\n" + VMGM_VOBS_Attributes.ToString();
}

std::string ThxDVD_VTSI_MAT::IDString() const { return FixedText(ID, sizeof(ID)); }

std::string ThxDVD_VTSI_MAT::ToString() const {
  // The menu and title attribute sets are each given twice, first as the one-line description and
  // then in full. Their ToString texts end in a line break, which is why none is added between the
  // two sets.
  return "ID: " + IDString() + "; VTSLastSector: " + Str(VTSLastSector.Value()) +
         "; VTSILastSector: " + Str(VMGILastSector.Value()) + "; SpecVer: " + SpecVer.ToString() +
         "; VTSCategory: " + Str(VTSCategory.Value()) + "; VTSI_MAT_EndByte: " + Str(VTSI_MAT_EndByte.Value()) +
         "\n" + "VTSM_VOBS_Sector: " + Str(VTSM_VOBS_Sector.Value()) +
         "; VTST_VOBS_Sector: " + Str(VTST_VOBS_Sector.Value()) +
         "; VTS_PTT_SRPT_Sector: " + Str(VTS_PTT_SRPT_Sector.Value()) +
         "; VTS_PGCI_UT_Sector: " + Str(VTS_PGCI_UT_Sector.Value()) +
         "; VTSM_PGCI_UT_Sector: " + Str(VTSM_PGCI_UT_Sector.Value()) +
         "; VTS_TMAPTI_Sector: " + Str(VTS_TMAPTI_Sector.Value()) +
         "; VTSM_C_ADT_Sector: " + Str(VTSM_C_ADT_Sector.Value()) +
         "; VTSM_VOBU_ADMAP_Sector: " + Str(VTSM_VOBU_ADMAP_Sector.Value()) +
         "; VTS_C_ADT_Sector: " + Str(VTS_C_ADT_Sector.Value()) +
         "; VTS_VOBU_ADMAP_Sector: " + Str(VTS_VOBU_ADMAP_Sector.Value()) + "\n" +
         "VTSM_VOBS_Attributes: " + VTSM_VOBS_Attributes.ToDescString() + "\n" + VTSM_VOBS_Attributes.ToString() +
         "VTST_VOBS_Attributes: " + VTST_VOBS_Attributes.ToDescString() + "\n" + VTST_VOBS_Attributes.ToString();
}

}  // namespace zv
