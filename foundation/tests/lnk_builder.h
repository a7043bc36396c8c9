// Builds shell-link files from the published layout for the tests.
#pragma once

#include <cstdint>
#include <string>

namespace zv::test {

inline void PutLE(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A link whose link-info block holds a volume block and LocalBasePath
// (bytes as stored, ANSI); with WithIDList a small target id list comes first.
inline std::string BuildLnk(const std::string& local_base_path, bool with_id_list) {
  std::string out;
  PutLE(out, 0x4C, 4);
  const uint8_t clsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                             0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  out.append(reinterpret_cast<const char*>(clsid), 16);
  PutLE(out, (with_id_list ? 0x1 : 0) | 0x2, 4);  // link flags
  out.resize(76, '\0');                            // rest of the header
  if (with_id_list) {
    std::string ids = std::string("\x14\x00", 2) + std::string(18, '\x1F') + std::string("\x00\x00", 2);
    PutLE(out, static_cast<uint32_t>(ids.size()), 2);
    out += ids;
  }
  const std::string volume = [] {
    std::string v;
    PutLE(v, 0x11, 4);  // volume id size
    PutLE(v, 3, 4);     // fixed drive
    PutLE(v, 0x1234, 4);
    PutLE(v, 0x10, 4);  // label offset
    v.push_back('\0');
    return v;
  }();
  const uint32_t header = 0x1C;
  const uint32_t path_offset = header + static_cast<uint32_t>(volume.size());
  const uint32_t suffix_offset = path_offset + static_cast<uint32_t>(local_base_path.size()) + 1;
  const uint32_t size = suffix_offset + 1;
  PutLE(out, size, 4);
  PutLE(out, header, 4);
  PutLE(out, 0x1, 4);  // VolumeIDAndLocalBasePath
  PutLE(out, header, 4);
  PutLE(out, path_offset, 4);
  PutLE(out, 0, 4);
  PutLE(out, suffix_offset, 4);
  out += volume;
  out += local_base_path;
  out.push_back('\0');
  out.push_back('\0');  // empty common path suffix
  PutLE(out, 0, 4);     // terminal block
  return out;
}

}  // namespace zv::test
