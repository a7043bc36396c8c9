/*
 * Computes digests with OpenSSL and returns them as lower-case hexadecimal text. Files are read
 * and fed block by block, so their size does not matter for memory, while bytes, texts and streams
 * are hashed from memory in one step. An unknown kind, an unopenable file or a cancel is reported
 * by the result; a failure inside the digest library raises an exception.
 */
#include "HX.Digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace zv {

namespace {

const EVP_MD* Algorithm(ThxHashKind kind) {
  switch (kind) {
    case hkMD5: return EVP_md5();
    case hkSHA1: return EVP_sha1();
    case hkSHA256: return EVP_sha256();
  }
  // Reached for a value outside the enum; the callers test for null before they start a digest.
  return nullptr;
}

struct ContextFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// One running digest; Hex() finishes it.
class Digest {
 public:
  explicit Digest(const EVP_MD* md) : ctx_(EVP_MD_CTX_new()) {
    // If this throws, the context member is already constructed and releases itself.
    if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), md, nullptr) != 1) throw Exception("Cannot start the digest");
  }
  void Update(const void* data, size_t size) {
    // Empty input is skipped, so a null pointer with size 0 is accepted and gives the digest of no
    // bytes.
    if (size && EVP_DigestUpdate(ctx_.get(), data, size) != 1) throw Exception("Cannot update the digest");
  }
  // Finalising ends the context, so neither Update nor Hex may follow.
  std::u16string Hex() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(ctx_.get(), out, &n) != 1) throw Exception("Cannot finish the digest");
    static const char16_t kHex[] = u"0123456789abcdef";
    std::u16string text;
    text.reserve(n * 2);
    for (unsigned int i = 0; i < n; ++i) {
      // High half first: byte 0x3F becomes "3f".
      text += kHex[out[i] >> 4];
      text += kHex[out[i] & 15];
    }
    return text;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, ContextFree> ctx_;
};

}  // namespace

bool HashFileProgress(ThxHashKind kind, const std::u16string& file_name, std::u16string& digest,
                      const ThxFileProgressFunc& progress) {
  const EVP_MD* md = Algorithm(kind);
  if (!md) return false;
  std::unique_ptr<TFileStream> file;
  try {
    file = std::make_unique<TFileStream>(file_name, fmOpenRead | fmShareDenyNone);
  } catch (const EStreamError&) {
    return false;
  }
  const int64_t size = file->Size();
  if (size <= 0) return false;
  if (progress && progress(size, 0)) return false;
  Digest d(md);
  std::vector<uint8_t> block(1048576);
  int64_t done = 0;
  // Reads until the stream gives nothing more; the size taken above serves the empty check and the
  // progress calls.
  for (;;) {
    const int64_t n = file->Read(block.data(), static_cast<int64_t>(block.size()));
    if (n <= 0) break;
    d.Update(block.data(), static_cast<size_t>(n));
    done += n;
    if (progress && progress(size, done)) return false;
  }
  // Assigned after the last block, so a cancel on the way leaves the caller's text alone.
  digest = d.Hex();
  return true;
}

bool HashFile(ThxHashKind kind, const std::u16string& file_name, std::u16string& digest) {
  return HashFileProgress(kind, file_name, digest, nullptr);
}

std::u16string HashBytes(ThxHashKind kind, const void* data, size_t size) {
  const EVP_MD* md = Algorithm(kind);
  if (!md) return u"";
  Digest d(md);
  d.Update(data, size);
  return d.Hex();
}

std::u16string HashText(ThxHashKind kind, std::u16string_view text) {
  const std::string utf8 = Utf16ToUtf8(text);
  return HashBytes(kind, utf8.data(), utf8.size());
}

std::u16string HashStream(ThxHashKind kind, TMemoryStream& stream) {
  // A position beyond the end is pulled back to the end, which hashes zero bytes. The stream's own
  // position does not move.
  const int64_t pos = std::min(stream.Position(), stream.Size());
  return HashBytes(kind, stream.Memory() + pos, static_cast<size_t>(stream.Size() - pos));
}

}  // namespace zv
