// The vocabulary of the presentation model: the enumerations that the model,
// the library storage, the renderer and the windows store and compare. Their
// ordinals are stored in property sets and library rows, so the order of the
// members is fixed and must never change.
#pragma once

#include <cstdint>

namespace zv {

enum ThxPresentationType : uint8_t {
  ptNone,
  ptVideo,
  ptImage,
  ptFeed,
  ptDVD,
  ptAudio,
  ptSong,
  ptScripture,
  ptPresentation,
  ptWeb,
  ptPowerPoint,
  ptTheme,
  ptPresentationTheme,
  ptSongTheme,
  ptScriptureTheme,
  ptFoldBack,
  ptNursery,
  ptMessage
};
constexpr int kPresentationTypeCount = 18;

enum ThxSlideElementType : uint8_t {
  etNone,
  etVideo,
  etImage,
  etFeed,
  etDVD,
  etAudio,
  etText,
  etShape,
  etWeb,
  etComment,
  etPlaceHolder,
  etFoldBackTarget,
  etPowerPoint
};
constexpr int kSlideElementTypeCount = 13;
// A set of element kinds: bit n stands for kind n.
using ThxSlideElementTypes = uint32_t;
constexpr ThxSlideElementTypes SlideElementTypeBit(ThxSlideElementType t) { return 1u << t; }

enum ThxSlideElementStyleType : uint8_t {
  estNone,
  estDefault,
  estText,
  estPresentation,
  estSong,
  estScripture,
  estTitle,
  estSubTitle,
  estCopyright,
  estMedia,
  estFoldBack,
  estFoldBackNextItem,
  estFoldBackClock,
  estNurseryAlert,
  estMessageAlert,
  estFoldBackSI
};

enum ThxPresentationDisplayMode : uint8_t {
  dmEdit,
  dmPreview,
  dmPreviewEdit,
  dmLive,
  dmFoldBack,
  dmPreviewTransition,
  dmPreviewEditorTransition,
  dmThumbs
};

enum ThxPresentationDisplayType : uint8_t { dtMain, dtFoldBack, dtAltOutput };

// What a renderer's output shows: its own frames, the PowerPoint or web
// view laid over them, or a preview.
enum ThxRenderViewPort : int32_t { rvpDirectX, rvpPowerPoint, rvpWeb, rvpPreview };

enum ThxGoLiveState : uint8_t {
  lsNone,
  lsPaint,
  lsNextPresentation,
  lsSlide,
  lsBlack,
  lsUnBlack,
  lsClear,
  lsUnClear,
  lsLogo,
  lsUnLogo,
  lsNextPresSaveBookMark,
  lsRestoreBookMark,
  lsOptions,
  lsRestoreOptions,
  lsReset
};

enum ThxElementVertAlignment : uint8_t { evaTop, evaCenter, evaBottom };

enum ThxTextPushType : uint8_t { tptNone, tptTarget, tptSource };

// The kind of a show resource; stored as "resource_type".
enum ThxShowResourceType : uint8_t {
  rtNone,
  rtVideo,
  rtImage,
  rtFeed,
  rtDVD,
  rtAudio,
  rtText,
  rtCommentBK,
  rtColor,
  rtGradient,
  rtPowerPoint,
  rtFoldBackTarget,
  rtWeb,
  rtShape
};
constexpr int kShowResourceTypeCount = 14;

// The kind of a media library row; stored as "media_type".
enum ThxMediaType : uint8_t { mtNone, mtVideo, mtImage, mtFeed, mtDVD, mtAudio };

// rtVideo..rtAudio give the media type of the same kind, others mtNone.
constexpr ThxMediaType ResourceTypeToMediaType(ThxShowResourceType Type) {
  return Type >= rtVideo && Type <= rtAudio ? ThxMediaType(Type) : mtNone;
}

// The three layers of an element.
enum ThxElementPainterType : uint8_t { eptBackground, eptForeground, eptShape };

// The handle of an element under the mouse.
enum ThxSlideElementSizer : uint8_t {
  esNone,
  esMove,
  esHandle,
  esRotate,
  esTopLeft,
  esTopCenter,
  esTopRight,
  esRightCenter,
  esBottomRight,
  esBottomCenter,
  esBottomLeft,
  esLeftCenter
};

enum ThxPlayBackState : uint8_t { pbsStopped, pbsPaused, pbsPlaying };

// Stored as a byte in style values.
enum ThxTriState : uint8_t { tsAutomatic, tsTrue, tsFalse };

// Which layers and values an element keeps for itself instead of following
// its master element; a set of bits.
// Bit n stands for member n.
enum ThxMasterOverrideFlag : uint32_t {
  mofDims = 0x01,
  mofBackground = 0x02,
  mofForeground = 0x04,
  mofLayerOrder = 0x08,
  mofText = 0x10,
  mofShape = 0x20
};
using ThxMasterOverrideFlags = uint32_t;

// The reasons given with play and pause: a byte of bits.
enum : uint8_t {
  kPlayPrepare = 0x01,      // the slide is being prepared for showing
  kPlayShow = 0x02,         // the slide was shown or hidden
  kPlayTransport = 0x04,    // the operator's play or pause
  kPlayInteractive = 0x08,  // set by the painter for interactive media
  kPlayForced = 0x10        // forced by a caller (the preview mode switch)
};

// How presentations, slides and elements are assigned; a set of bits, bit n
// standing for member n.
enum ThxPresentationAssignFlag : uint32_t {
  patWantTheme = 0x01,
  patFromMaster = 0x02,
  patSelectionCopy = 0x04,
  patFlatten = 0x08
};
using ThxPresentationAssignFlags = uint32_t;

enum ThxElementBorder : uint8_t { ebNone, ebLine, ebPictureFrame };
enum ThxElementBorderJoin : uint8_t { ebjRound, ebjMitter, ebjBevel };
enum ThxElementBorderPosition : uint8_t { ebpOuter, ebpCenter, ebpInner };
enum ThxElementTextAutoSize : uint8_t { tasNone, tasText, tasElement };
enum ThxSlideAdvanceType : uint8_t { saClick, saAuto, saDelay };
enum TdxTransitionRamp : uint8_t { trEaseInMore, trEaseIn, trLinear, trEaseOut, trEaseOutMore };

// A set of bits, bit n standing for member n.
enum ThxElementSelectionMoveFlag : uint32_t {
  esmfBringToFront = 0x01,
  esmfSendToBack = 0x02,
  esmfMoveUp = 0x04,
  esmfMoveDown = 0x08
};
using ThxElementSelectionMoveFlags = uint32_t;

// The playback controls a medium offers; bit n standing for member n.
enum ThxPlayBackAttribute : uint32_t {
  pbaSeeking = 0x001,
  pbaNextPrev = 0x002,
  pbaProgress = 0x004,
  pbaProgressEnabled = 0x008,
  pbaPlayPause = 0x010,
  pbaChapters = 0x020,
  pbaMenu = 0x040,
  pbaRepeating = 0x080,
  pbaAudio = 0x100,
  pbaTime = 0x200,
  pbaBlackOrLogo = 0x400
};

// A set of presentation types: bit n stands for type n.
using ThxPresentationTypes = uint32_t;
constexpr ThxPresentationTypes PresentationTypeBit(ThxPresentationType t) { return 1u << t; }

// A set of display types: bit n stands for type n.
using ThxPresentationDisplayTypes = uint8_t;

enum ThxFillSection : uint8_t { fsBackground, fsElement, fsText };
enum ThxMediaUsageType : uint8_t { mutAutomatic, mutBackground, mutForeground };

enum ThxResourceContext : uint8_t {
  rSong,
  rScripture,
  rMedia,
  rPresentation,
  rTheme,
  rVideo,
  rImage,
  rAudio,
  rFeed,
  rDVD,
  rSongTheme,
  rScriptureTheme,
  rPresentationTheme,
  rPowerPoint,
  rNone,
  rMultipleSong,
  rMultipleScripture,
  rMultipleMedia,
  rMultiplePresentation,
  rMultipleTheme,
  rSongOnline,
  rScriptureOnline,
  rMediaOnline
};

enum ThxPresentationPasteItem : uint8_t { piSelectedElements, piSelectedSlides, piElementStyle };
enum ThxLiveSpellUpdateState : uint8_t { lsusUndefined, lsusFocusedElement, lsusSlide };

// An ordinal read from a property set or a library row as a member of its
// enumeration: a value outside 0..Count-1 (a newer or damaged file) reads
// as the first member.
template <class Enum>
constexpr Enum OrdinalToEnum(int64_t Ordinal, int Count) {
  return Ordinal >= 0 && Ordinal < Count ? Enum(Ordinal) : Enum(0);
}

}  // namespace zv
