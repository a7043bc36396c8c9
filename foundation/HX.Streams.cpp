/*
 * Moves bytes through memory blocks and file descriptors, and converts UTF-7 text on top of them.
 * TStream builds Size, ReadBuffer, WriteBuffer and CopyFrom on the virtual Read, Write and Seek,
 * so a new kind of stream needs just those three. TMemoryStream keeps a block with size, capacity,
 * position and an ownership flag; Write and SetSize call Reserve before touching the block, which
 * is what protects foreign memory. File streams hold a descriptor, and a negative one means that
 * there is no file.
 */
#include "HX.Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

namespace zv {

// ---------------------------------------------------------------------------
// TStream

int64_t TStream::Size() {
  // Finds the size by seeking to the end and back, so it needs a seekable stream and moves the
  // position for a moment.
  const int64_t pos = Seek(0, soCurrent);
  const int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream cannot change its size"); }

// A short read is not an error: it asks again until count bytes have arrived. When it throws, the
// bytes read so far are in the buffer and the position has moved past them.
void TStream::ReadBuffer(void* buffer, int64_t count) {
  auto* p = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    const int64_t n = Read(p, count);
    if (n <= 0) throw EReadError();
    p += n;
    count -= n;
  }
}

// Continues after partial writes. When it throws, the part already written stays in the stream.
void TStream::WriteBuffer(const void* buffer, int64_t count) {
  const auto* p = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    const int64_t n = Write(p, count);
    if (n <= 0) throw EWriteError();
    p += n;
    count -= n;
  }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  // The buffer holds between 1 byte and 1 MiB, so copying 3 MiB takes three rounds. An empty
  // source leaves count at 0 and the loop does not run.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(count, 1), 1 << 20)));
  int64_t left = count;
  while (left > 0) {
    const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(buffer.size()));
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

// ---------------------------------------------------------------------------
// TMemoryStream

TMemoryStream::~TMemoryStream() {
  // A wrapped block belongs to whoever supplied it and is only forgotten here.
  if (owned_) std::free(memory_);
}

// Makes room for capacity bytes in memory the stream owns, leaving size and position alone. It
// must run before a write to memory_, even when the data would fit in a wrapped block.
void TMemoryStream::Reserve(int64_t capacity) {
  if (!owned_) {
    // Leave the foreign block alone: continue in memory of our own.
    const int64_t keep = size_;
    // The extra byte keeps the request above zero, since malloc(0) may return null and would look
    // like a failure. It is not counted in capacity_.
    auto* own = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(std::max<int64_t>(capacity, keep) + 1)));
    if (!own) throw std::bad_alloc();
    if (keep) std::memcpy(own, memory_, static_cast<size_t>(keep));
    memory_ = own;
    capacity_ = std::max<int64_t>(capacity, keep);
    owned_ = true;
    return;
  }
  if (capacity <= capacity_) return;
  // Grow in steps so that appending many small pieces stays linear.
  int64_t grown = std::max<int64_t>(capacity, capacity_ + capacity_ / 2);
  // Rounds up to a multiple of 8192. A first request for 100 bytes gives 8192; a later one for
  // 8193 grows by half to 12288 and rounds to 16384.
  grown = (grown + 0x1FFF) & ~int64_t(0x1FFF);
  // The result goes to a separate pointer because a failed realloc leaves the old block valid, and
  // the stream must still own and free it.
  auto* p = static_cast<uint8_t*>(std::realloc(memory_, static_cast<size_t>(grown)));
  if (!p) throw std::bad_alloc();
  memory_ = p;
  capacity_ = grown;
}

void TMemoryStream::WrapPointer(const void* memory, int64_t size) {
  if (owned_) std::free(memory_);
  // The const is dropped only to fit the field. A false owned_ sends Write and SetSize through
  // Reserve, which copies the block first. The caller must keep it alive until then.
  memory_ = static_cast<uint8_t*>(const_cast<void*>(memory));
  size_ = memory ? std::max<int64_t>(size, 0) : 0;
  capacity_ = 0;
  position_ = 0;
  owned_ = false;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  // Seek can leave the position beyond the end; reading there gives 0 bytes.
  if (count <= 0 || position_ >= size_) return 0;
  const int64_t n = std::min(count, size_ - position_);
  std::memcpy(buffer, memory_ + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const int64_t end = position_ + count;
  if (!owned_ || end > capacity_) Reserve(end);
  // Fills the gap left by a seek past the end. With size 4, position 10 and 2 bytes to write,
  // bytes 4 to 9 become zero and the size becomes 12.
  if (position_ > size_) std::memset(memory_ + size_, 0, static_cast<size_t>(position_ - size_));
  std::memcpy(memory_ + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  size_ = std::max(size_, end);
  return count;
}

// The position is held at 0 or above but not limited to the size, which makes sparse writes
// possible.
int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : size_;
  position_ = std::max<int64_t>(0, base + offset);
  return position_;
}

void TMemoryStream::SetSize(int64_t size) {
  size = std::max<int64_t>(size, 0);
  if (!owned_ || size > capacity_) Reserve(size);
  // Memory from realloc is uninitialised, so the added part is cleared. Shrinking keeps the
  // capacity and pulls the position back to the new end.
  if (size > size_) std::memset(memory_ + size_, 0, static_cast<size_t>(size - size_));
  size_ = size;
  if (position_ > size_) position_ = size_;
}

// Afterwards the stream owns an empty block: a null pointer with capacity 0, which realloc in
// Reserve accepts as a fresh allocation.
void TMemoryStream::Clear() {
  if (owned_) std::free(memory_);
  memory_ = nullptr;
  size_ = capacity_ = position_ = 0;
  owned_ = true;
}

// Replaces the content with the whole source, whatever the source's position was. An empty source
// skips the read, as memory_ may be null then.
void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const int64_t n = source.Size();
  SetSize(n);
  if (n) source.ReadBuffer(memory_, n);
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& file_name) {
  TFileStream file(file_name, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

// Writes the whole content from its first byte and neither uses nor moves this stream's own
// position.
void TMemoryStream::SaveToStream(TStream& target) {
  if (size_) target.WriteBuffer(memory_, size_);
}

void TMemoryStream::SaveToFile(const std::string& file_name) {
  // fmCreate truncates an existing file when opening it, before the new content is written.
  TFileStream file(file_name, fmCreate);
  SaveToStream(file);
}

// ---------------------------------------------------------------------------
// UTF-7

namespace {

// Opens and closes the converter with its scope, so an exception during a conversion does not leak
// it.
struct Converter {
  UConverter* conv = nullptr;
  Converter() {
    UErrorCode err = U_ZERO_ERROR;
    conv = ucnv_open("UTF-7", &err);
    if (U_FAILURE(err)) throw Exception(std::string("ICU has no UTF-7 converter: ") + u_errorName(err));
  }
  ~Converter() { ucnv_close(conv); }
};

}  // namespace

std::string TextToUTF7(std::u16string_view text) {
  if (text.empty()) return {};
  Converter c;
  UErrorCode err = U_ZERO_ERROR;
  const int32_t len = static_cast<int32_t>(text.size());
  // This first pass has no target and only measures. ICU reports a buffer overflow here, which is
  // expected, and returns the length needed.
  const int32_t need = ucnv_fromUChars(c.conv, nullptr, 0, reinterpret_cast<const UChar*>(text.data()), len, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) throw Exception("UTF-7 conversion failed");
  std::string out(static_cast<size_t>(need), '\0');
  // The error must be reset: ICU functions return at once when they are handed a failure code.
  err = U_ZERO_ERROR;
  ucnv_fromUChars(c.conv, out.data(), need, reinterpret_cast<const UChar*>(text.data()), len, &err);
  // The buffer has exactly the measured size and no room for a terminator, which ICU reports as a
  // warning.
  if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) throw Exception("UTF-7 conversion failed");
  return out;
}

std::u16string UTF7ToText(std::string_view bytes) {
  if (bytes.empty()) return {};
  Converter c;
  UErrorCode err = U_ZERO_ERROR;
  const int32_t len = static_cast<int32_t>(bytes.size());
  const int32_t need = ucnv_toUChars(c.conv, nullptr, 0, bytes.data(), len, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) throw Exception("UTF-7 conversion failed");
  // The measured length counts UTF-16 units here, not bytes.
  std::u16string out(static_cast<size_t>(need), u'\0');
  err = U_ZERO_ERROR;
  ucnv_toUChars(c.conv, reinterpret_cast<UChar*>(out.data()), need, bytes.data(), len, &err);
  if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) throw Exception("UTF-7 conversion failed");
  return out;
}

void ThxMemoryStream::WriteString(std::u16string_view text) {
  // Each call converts with a fresh converter, so no shift state carries over from one written
  // text to the next.
  const std::string bytes = TextToUTF7(text);
  WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::vector<uint8_t> ThxMemoryStream::Bytes() {
  // A position past the end counts as nothing left. Reading moves the position to the end, so a
  // second call returns nothing until the stream is rewound.
  std::vector<uint8_t> out(static_cast<size_t>(std::max<int64_t>(Size() - Position(), 0)));
  if (!out.empty()) ReadBuffer(out.data(), static_cast<int64_t>(out.size()));
  return out;
}

std::u16string ThxMemoryStream::DataString() {
  const std::vector<uint8_t> bytes = Bytes();
  return UTF7ToText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ThxMemoryStream::ByteString() {
  const std::vector<uint8_t> bytes = Bytes();
  return std::string(bytes.begin(), bytes.end());
}

// ---------------------------------------------------------------------------
// File streams

TFileStream::TFileStream(const std::string& file_name, uint16_t mode, uint32_t rights) : file_name_(file_name) {
  int flags = O_CLOEXEC;
  // The high byte alone decides, so share bits may be combined with fmCreate, as in 0xFF20.
  if (mode == fmCreate || (mode & 0xFF00) == fmCreate) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    // The low two bits hold the access. fmOpenRead with fmShareDenyWrite is 0x20, whose low bits
    // are 0, so the file opens for reading.
    switch (mode & 0x0003) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY; break;
    }
  }
  do {
    // The rights matter only when the file is created, and the process umask still reduces them.
    // An open interrupted by a signal is repeated.
    fd_ = ::open(file_name.c_str(), flags, static_cast<mode_t>(rights));
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    // Taken before the message is built, because later calls may change errno.
    const std::string reason = std::strerror(errno);
    if (flags & O_CREAT) throw EFCreateError("Cannot create file \"" + file_name + "\". " + reason);
    throw EFOpenError("Cannot open file \"" + file_name + "\". " + reason);
  }
  struct stat st {};
  // The system lets a directory be opened for reading, so it has to be detected afterwards. The
  // descriptor is closed by hand because the destructor does not run when a constructor throws.
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw EFOpenError("Cannot open file \"" + file_name + "\". Is a directory");
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (fd_ < 0) throw EReadError();
  if (count <= 0) return 0;
  ssize_t n;
  do {
    n = ::read(fd_, buffer, static_cast<size_t>(count));
  } while (n < 0 && errno == EINTR);
  // A failed read gives 0, the same as end of file; ReadBuffer turns both into EReadError.
  return n < 0 ? 0 : n;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  if (fd_ < 0) throw EWriteError();
  if (count <= 0) return 0;
  ssize_t n;
  do {
    n = ::write(fd_, buffer, static_cast<size_t>(count));
  } while (n < 0 && errno == EINTR);
  // May report fewer bytes than asked; WriteBuffer carries on with the rest and treats 0 as an
  // error.
  return n < 0 ? 0 : n;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  // Without a file the position is 0, so Size answers 0 instead of throwing. A seek that the
  // system refuses gives -1.
  if (fd_ < 0) return 0;
  const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  const off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
  return r < 0 ? -1 : r;
}

void TFileStream::SetSize(int64_t size) {
  if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(size)) != 0) throw EWriteError();
  // ftruncate does not move the file position. Left beyond the new end, the next write would open
  // a gap of zeros.
  if (Position() > size) Seek(size, soBeginning);
}

std::unique_ptr<ThxFileStream> ThxFileStream::CreateRetry(const std::string& file_name, uint16_t mode,
                                                          uint32_t rights) {
  // One generator per thread needs no lock, and separate seeds keep competing callers from
  // retrying in step.
  static thread_local std::minstd_rand random(std::random_device{}());
  for (int attempt = 0; attempt < 5; ++attempt) {
    try {
      return std::make_unique<ThxFileStream>(file_name, mode, rights);
    } catch (const EStreamError&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10 + random() % 90));
    }
  }
  // Uses plain new because make_unique cannot reach the private constructor. Callers can test the
  // result with IsOpen.
  return std::unique_ptr<ThxFileStream>(new ThxFileStream(NoFile{}, file_name));
}

}  // namespace zv
