/* The interface between the program and a transition library: a shared
 * object (".so") in the transitions folder, or the default library beside
 * the program, that lists slide transitions and draws them.
 *
 * A library exports five functions with C linkage, each taking the
 * interface version (always 1) first:
 *   hxDXDllInit            non-zero when the library can be used;
 *   hxDXDllTransitionEnum  calls the callback once per transition it has;
 *   hxDXDllTransitionInit  makes the state of one run (0 on success);
 *   hxDXDllTransitionStep  draws one frame of the run;
 *   hxDXDllTransitionFree  frees the run's state.
 * Texts are UTF-16 and end with a 0 character.
 *
 * A library never sees the render context. Its run gets a table of drawing
 * calls that the program implements over the context; the table and the
 * host pointer in it stay valid from Init until Free. Texture handles are
 * valid only during the Step call that passes them. Coordinates are pixels
 * of the transition rectangle, (0, 0) its top-left corner; colours are
 * premultiplied 0xAARRGGBB.
 *
 * Plain C so that a library can be written in C as well: the names carry
 * the "hx" prefix in place of a namespace. */
#ifndef HX_DXDLLTRANSITION_H
#define HX_DXDLLTRANSITION_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define HX_DXDLL_VERSION 1

/* The transition types: three-dimensional and flat. */
#define HX_DXDLL_TRANTYPE_3D 0
#define HX_DXDLL_TRANTYPE_2D 1

typedef struct hxTransitionTexture hxTransitionTexture;

typedef struct hxTransitionDrawTable {
  /* sizeof(hxTransitionDrawTable) of the program; a library reads no call
   * that lies beyond it. */
  uint32_t Size;
  void* Host;
  /* The size of the transition rectangle. */
  int32_t Width, Height;
  /* Fills the whole rectangle with the colour, blending off. */
  void (*Clear)(void* Host, uint32_t Color);
  /* Draws the part (U0, V0)-(U1, V1) of the texture (0 to 1 across it) into
   * the rectangle X, Y, W, H, blended over what is there at an opacity of
   * Alpha (0 to 255). */
  void (*DrawTexture)(void* Host, hxTransitionTexture* Texture, float X, float Y, float W, float H, float U0,
                      float V0, float U1, float V1, int32_t Alpha);
  /* Fills the rectangle X, Y, W, H with the colour, blending off. */
  void (*FillRect)(void* Host, float X, float Y, float W, float H, uint32_t Color);
  /* As DrawTexture, but the part at an opacity of Alpha is added to what is
   * there (every channel of the premultiplied colour summed), so that two
   * adds of Alpha and 255 - Alpha mix two textures, transparent parts too. */
  void (*AddTexture)(void* Host, hxTransitionTexture* Texture, float X, float Y, float W, float H, float U0,
                     float V0, float U1, float V1, int32_t Alpha);
} hxTransitionDrawTable;

typedef void (*hxDXDllTransitionEnumCallback)(const char16_t* UID, const char16_t* Name, int32_t TranType,
                                              void* UserData);

typedef int32_t (*hxDXDllInitProc)(int32_t Version);
typedef void (*hxDXDllTransitionEnumProc)(int32_t Version, hxDXDllTransitionEnumCallback Callback,
                                          void* UserData);
typedef int32_t (*hxDXDllTransitionInitProc)(int32_t Version, const char16_t* UID,
                                             const hxTransitionDrawTable* Draw, int32_t Width, int32_t Height,
                                             void** DataObject);
/* Src is the slide going out, Dst the slide coming in; Percent runs from
 * 0 (all Src) to 1 (all Dst). */
typedef void (*hxDXDllTransitionStepProc)(int32_t Version, void* DataObject, float Percent,
                                          hxTransitionTexture* Src, hxTransitionTexture* Dst);
typedef void (*hxDXDllTransitionFreeProc)(int32_t Version, void* DataObject);

#ifdef __cplusplus
}
#endif

#endif /* HX_DXDLLTRANSITION_H */
