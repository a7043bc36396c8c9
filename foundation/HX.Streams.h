// Byte streams: the stream interface the program passes around, a memory
// stream that can also wrap foreign memory and hand out its content as
// bytes or UTF-7 text, and file streams (one with a retrying open).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "HX.SysUtils.h"

namespace zv {

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EReadError : public EStreamError {
 public:
  EReadError() : EStreamError("Stream read error") {}
};
class EWriteError : public EStreamError {
 public:
  EWriteError() : EStreamError("Stream write error") {}
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// A callback with (total size, bytes done so far); true cancels.
using ThxFileProgressFunc = std::function<bool(int64_t total, int64_t done)>;

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to count bytes at the position; answers how many were read.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes count bytes at the position; answers how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t size);

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t position) { Seek(position, soBeginning); }
  // Exactly count bytes or EReadError / EWriteError.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from the source's position; 0 copies the whole source from its start.
  int64_t CopyFrom(TStream& source, int64_t count);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return size_; }
  void SetSize(int64_t size) override;

  // The content; valid until the next write or resize.
  uint8_t* Memory() { return memory_; }
  const uint8_t* Memory() const { return memory_; }
  void Clear();
  void LoadFromStream(TStream& source);
  void LoadFromFile(const std::string& file_name);
  void LoadFromFile(const std::u16string& file_name) { LoadFromFile(Utf16ToUtf8(file_name)); }
  void SaveToStream(TStream& target);
  void SaveToFile(const std::string& file_name);
  void SaveToFile(const std::u16string& file_name) { SaveToFile(Utf16ToUtf8(file_name)); }

 protected:
  // Reads the block in place: not copied, not owned, not freed. A write or
  // resize first copies it into memory of the stream's own, so the foreign
  // block is never written to or reallocated.
  void WrapPointer(const void* memory, int64_t size);

 private:
  void Reserve(int64_t capacity);
  uint8_t* memory_ = nullptr;
  int64_t size_ = 0;
  int64_t capacity_ = 0;
  int64_t position_ = 0;
  bool owned_ = true;
};

class ThxMemoryStream : public TMemoryStream {
 public:
  void SetPointer(const void* memory, int64_t size) { WrapPointer(memory, size); }
  // Appends the text's UTF-7 bytes (RFC 2152) at the position.
  void WriteString(std::u16string_view text);
  // The bytes from the position to the end (callers position the stream at
  // its start first); DataString decodes them as UTF-7, ByteString keeps
  // them as 8-bit characters.
  std::vector<uint8_t> Bytes();
  std::u16string DataString();
  void SetDataString(std::u16string_view text) { WriteString(text); }
  std::string ByteString();
};

// UTF-7 (RFC 2152) through ICU's converter.
std::string TextToUTF7(std::u16string_view text);
std::u16string UTF7ToText(std::string_view bytes);

// Open modes: one of the access values, or fmCreate; the share values are
// accepted for the callers' sake (POSIX has no share modes).
enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

class TFileStream : public TStream {
 public:
  // Raises EFCreateError or EFOpenError with the file name and the system's reason.
  TFileStream(const std::string& file_name, uint16_t mode, uint32_t rights = 0666);
  TFileStream(const std::u16string& file_name, uint16_t mode, uint32_t rights = 0666)
      : TFileStream(Utf16ToUtf8(file_name), mode, rights) {}
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  const std::string& FileName() const { return file_name_; }
  bool IsOpen() const { return fd_ >= 0; }

 protected:
  struct NoFile {};
  TFileStream(NoFile, const std::string& file_name) : file_name_(file_name) {}
  int fd_ = -1;
  std::string file_name_;
};

class ThxFileStream : public TFileStream {
 public:
  using TFileStream::TFileStream;
  // Up to five attempts, each failure followed by a random 10-99 ms sleep.
  // After the fifth failure the stream has no file: its reads raise
  // EReadError and its writes EWriteError.
  static std::unique_ptr<ThxFileStream> CreateRetry(const std::string& file_name, uint16_t mode,
                                                    uint32_t rights = 0666);
  static std::unique_ptr<ThxFileStream> CreateRetry(const std::u16string& file_name, uint16_t mode,
                                                    uint32_t rights = 0666) {
    return CreateRetry(Utf16ToUtf8(file_name), mode, rights);
  }

 private:
  ThxFileStream(NoFile no_file, const std::string& file_name) : TFileStream(no_file, file_name) {}
};

}  // namespace zv
