/* The import converters of the rich-edit control: a shared library (".so")
 * named by an absolute Path under the local-machine key
 * "Software\Microsoft\Shared Tools\Text Converters\Import\<name>" (string
 * values "Extensions" (blank-separated, "doc dot"), "Name" and "Path"),
 * exporting the three C functions below.
 *
 * Handles are zero-initialised heap blocks owned by the caller. A text
 * handle holds a NUL-terminated text in code page 1252; the output buffer
 * handle is ZV_CONVERTER_BUFFER_SIZE bytes.
 *
 * ForeignToRtf32 writes the RTF in pieces: it fills the output buffer with
 * up to ZV_CONVERTER_BUFFER_SIZE bytes and calls the output callback with
 * their number (and a percentage, which is ignored). The callback answers
 * 0 to go on; any other answer is an error that the converter returns at
 * once. A count below 0 or above the buffer's size is an error.
 *
 * Return values: InitConverter32 and IsFormatCorrect32 answer 1 for yes;
 * ForeignToRtf32 answers 0 on success.
 */
#ifndef ZV_TEXT_CONVERTER_API_H
#define ZV_TEXT_CONVERTER_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZV_CONVERTER_BUFFER_SIZE 5120

typedef char* ZV_CONVERTER_HANDLE;
typedef int32_t (*ZV_CONVERTER_OUTPUT)(int32_t cchBuff, int32_t nPercent);

/* hwnd: the program's main window (opaque), szModule: the program's full
 * path in upper case, code page 1252. */
typedef int32_t (*ZV_INIT_CONVERTER)(void* hwnd, const char* szModule);
typedef int32_t (*ZV_IS_FORMAT_CORRECT)(ZV_CONVERTER_HANDLE ghszFile, ZV_CONVERTER_HANDLE ghszClass);
typedef int32_t (*ZV_FOREIGN_TO_RTF)(ZV_CONVERTER_HANDLE ghszFile, void* pstgForeign, ZV_CONVERTER_HANDLE ghBuff,
                                     ZV_CONVERTER_HANDLE ghszClass, ZV_CONVERTER_HANDLE ghszSubset,
                                     ZV_CONVERTER_OUTPUT lpfnOut);

#ifdef __cplusplus
}
#endif

#endif
