/* A toy import converter for the ".zvt" test format:
 *   ZVT <bytes>\n<text>
 * becomes RTF of about <bytes> bytes: "{\rtf1\ansi " then <text> repeated,
 * then "\par}", written through the output callback in full buffers.
 * Built in three variants: the honest one, one that refuses every file
 * (ZVT_REFUSING) and one that claims more bytes than its buffer holds
 * (ZVT_LYING). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ZV.TextConverterAPI.h"

__attribute__((visibility("default"))) int32_t InitConverter32(void* hwnd, const char* szModule) {
  (void)hwnd;
  return szModule && szModule[0] ? 1 : 0;
}

/* Succeeds only for a parsable first line, a count of 0 or more and at least one byte of text.
   fgets consumes the header line, so fread starts at the text, of which at most textSize - 1 bytes
   are kept. */
static int ReadHeader(const char* file, long* bytes, char* text, size_t textSize) {
  FILE* f = fopen(file, "rb");
  if (!f) return 0;
  char line[64];
  int ok = fgets(line, sizeof line, f) && sscanf(line, "ZVT %ld", bytes) == 1 && *bytes >= 0;
  size_t n = ok ? fread(text, 1, textSize - 1, f) : 0;
  text[n] = 0;
  fclose(f);
  /* Empty text must fail here: the body loop of ForeignToRtf32 would never advance with a length
     of 0. */
  return ok && n > 0;
}

__attribute__((visibility("default"))) int32_t IsFormatCorrect32(ZV_CONVERTER_HANDLE ghszFile,
                                                                 ZV_CONVERTER_HANDLE ghszClass) {
  (void)ghszClass;
#ifdef ZVT_REFUSING
  (void)ghszFile;
  return 0;
#else
  long bytes;
  char text[256];
  return ReadHeader(ghszFile, &bytes, text, sizeof text);
#endif
}

/* Carries the fill level in used from call to call and hands the buffer over only when it is
   exactly full. With 5115 bytes used, 11 new ones split into 5, a callback, and 6 at the start of
   the buffer. The caller has to send the remainder. */
static int Emit(ZV_CONVERTER_HANDLE buffer, size_t* used, const char* data, size_t size, ZV_CONVERTER_OUTPUT out) {
  while (size > 0) {
    size_t room = ZV_CONVERTER_BUFFER_SIZE - *used;
    size_t take = size < room ? size : room;
    memcpy(buffer + *used, data, take);
    *used += take;
    data += take;
    size -= take;
    if (*used == ZV_CONVERTER_BUFFER_SIZE) {
      if (out((int32_t)*used, 50) != 0) return 0;
      *used = 0;
    }
  }
  return 1;
}

__attribute__((visibility("default"))) int32_t ForeignToRtf32(ZV_CONVERTER_HANDLE ghszFile, void* pstgForeign,
                                                              ZV_CONVERTER_HANDLE ghBuff,
                                                              ZV_CONVERTER_HANDLE ghszClass,
                                                              ZV_CONVERTER_HANDLE ghszSubset,
                                                              ZV_CONVERTER_OUTPUT lpfnOut) {
  (void)pstgForeign;
  (void)ghszClass;
  (void)ghszSubset;
  long bytes;
  char text[256];
  if (!ReadHeader(ghszFile, &bytes, text, sizeof text)) return -1;
#ifdef ZVT_LYING
  memset(ghBuff, 'x', ZV_CONVERTER_BUFFER_SIZE);
  /* Claims 5120 + 880 = 6000 bytes, more than the buffer holds. */
  return lpfnOut(ZV_CONVERTER_BUFFER_SIZE + 880, 100) == 0 ? 0 : -2;
#else
  size_t used = 0;
  const char* head = "{\\rtf1\\ansi ";
  const char* tail = "\\par}";
  if (!Emit(ghBuff, &used, head, strlen(head), lpfnOut)) return -2;
  /* Head and tail take 12 + 5 = 17 bytes, so 200 leaves a body of 183. Counts up to 17 give an
     empty body instead of wrapping below zero. */
  size_t body = (size_t)bytes > strlen(head) + strlen(tail) ? (size_t)bytes - strlen(head) - strlen(tail) : 0;
  size_t len = strlen(text);
  while (body > 0) {
    /* The last repeat is cut to meet the count: 183 is 16 times 11 characters plus 7. */
    size_t take = body < len ? body : len;
    if (!Emit(ghBuff, &used, text, take, lpfnOut)) return -2;
    body -= take;
  }
  if (!Emit(ghBuff, &used, tail, strlen(tail), lpfnOut)) return -2;
  /* Sends what Emit left behind; nothing is left when the total is a multiple of 5120. */
  if (used > 0 && lpfnOut((int32_t)used, 100) != 0) return -2;
  return 0;
#endif
}
