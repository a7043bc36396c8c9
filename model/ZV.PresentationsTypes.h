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

}  // namespace zv
