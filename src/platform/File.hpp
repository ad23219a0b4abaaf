// Buffered binary file streams and anonymous temporary files, used by every
// part of korvo that touches files.
//
// A File is a thin owner of a stdio stream with a large buffer; byte reads and
// writes use the unlocked stdio calls (the program is single-threaded).
// Write errors are remembered so that callers can report them instead of
// claiming success.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace korvo {

// What tells a file from another file, and from its own earlier contents:
// device, inode, size, last modification and last status change, and its
// permission bits (the nine rwx bits); all zero, `known` false, when the
// system cannot say.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    std::uint32_t permissions = 0;
    bool known = false;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` (all zero when it cannot be read).
FileIdentity identityOf(const std::string& path);

class File {
public:
    File() = default;
    explicit File(std::FILE* stream) : stream_(stream) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept : stream_(other.stream_), failed_(other.failed_), owned_(other.owned_) {
        other.stream_ = nullptr;
    }
    File& operator=(File&& other) noexcept;
    ~File() { close(); }

    // Opens a file; mode is a stdio mode ("rb", "wb", "r+b"). On failure the
    // result is closed and errno holds the reason.
    static File open(const std::string& path, const char* mode);
    // An anonymous temporary file, opened for reading and writing and deleted
    // when closed. On failure the result is closed and errno holds the reason.
    static File temporary();
    // A stream on the open descriptor `fd` ("rb", "wb", ...), which it then
    // owns. On failure the descriptor is closed, the result is closed and
    // errno holds the reason.
    static File fromDescriptor(int fd, const char* mode);
    // A read-only stream on the `size` bytes at `data`, which outlive it. On
    // failure the result is closed and errno holds the reason.
    static File fromMemory(const void* data, std::size_t size);
    // Standard input as a File that is not closed with it.
    static File standardInput();

    bool isOpen() const { return stream_ != nullptr; }
    explicit operator bool() const { return isOpen(); }

    // Next byte 0..255, or -1 at the end of the file.
    int getByte() { return getc_unlocked(stream_); }
    void putByte(int byte) {
        if (putc_unlocked(byte & 255, stream_) == EOF) failed_ = true;
    }
    std::size_t read(void* buffer, std::size_t count);
    void write(const void* buffer, std::size_t count);
    void writeText(const std::string& text) { write(text.data(), text.size()); }
    // A 32-bit number in big-endian order; reading gives false (and a value
    // whose missing bytes read as 0xFF) when the file ends within it.
    bool readBigEndian32(std::uint32_t& value);
    void writeBigEndian32(std::uint32_t value);

    void seek(std::int64_t offset);  // from the start
    void seekEnd();
    void rewind() { seek(0); }
    std::int64_t tell();
    std::int64_t size();  // moves to the end and back
    FileIdentity identity();
    // Flushes and closes; returns false when a write or the flush failed.
    bool close();
    bool flush();
    // True once a read on this stream failed (not at its end).
    bool readFailed() const { return stream_ && std::ferror(stream_); }
    // True once any write on this stream failed.
    bool writeFailed() const { return failed_ || (stream_ && std::ferror(stream_)); }
    std::FILE* stream() { return stream_; }

private:
    std::FILE* stream_ = nullptr;
    bool failed_ = false;
    bool owned_ = true;
};

}  // namespace korvo
