// Hexadecimal MD5, SHA-1 and SHA-256 digests of files (with progress and
// cancel), texts and memory streams: they identify media files and build
// content ids.
#pragma once

#include <string>
#include <string_view>

#include "HX.Streams.h"

namespace zv {

// Lower-case hexadecimal, 32, 40 and 64 characters.
enum ThxHashKind : int { hkMD5 = 0, hkSHA1 = 1, hkSHA256 = 2 };

// True with the digest when the whole file was hashed; false (digest left
// unchanged) when the file cannot be opened, is empty, or progress cancelled.
// Progress is called with (size, 0) first, then after every 1 MiB block.
bool HashFileProgress(ThxHashKind kind, const std::u16string& file_name, std::u16string& digest,
                      const ThxFileProgressFunc& progress);
bool HashFile(ThxHashKind kind, const std::u16string& file_name, std::u16string& digest);
// The digest of the text's UTF-8 bytes; "" for an unknown kind.
std::u16string HashText(ThxHashKind kind, std::u16string_view text);
// The digest of the stream's content from its position to its end; "" for an unknown kind.
std::u16string HashStream(ThxHashKind kind, TMemoryStream& stream);
// The digest of raw bytes; "" for an unknown kind.
std::u16string HashBytes(ThxHashKind kind, const void* data, size_t size);

}  // namespace zv
