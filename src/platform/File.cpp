/*
 * Gives stdio streams a single owner and remembers their write errors. The factory functions turn
 * a path, a descriptor, memory or a temporary file into a File, and reads and writes then go
 * straight to its stream. A failed write only sets `failed_`, which flush and close fold into
 * their result, so a caller may write many times and check once at the end. Reading, writing and
 * seeking need an open stream; flush, close and identity also accept a closed File.
 */
#include "platform/File.hpp"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ByteOrder.hpp"

namespace korvo {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;

// stdio wants the buffer set before any other operation on a stream, so the factories call this
// straight after opening. A null stream, from a failed open, is passed over.
void giveBuffer(std::FILE* stream) {
    if (stream) std::setvbuf(stream, nullptr, _IOFBF, kBufferSize);
}
}  // namespace

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The stream held so far is closed first and its result dropped; a caller who needs that
        // result calls close beforehand.
        close();
        stream_ = other.stream_;
        failed_ = other.failed_;
        owned_ = other.owned_;
        other.stream_ = nullptr;
    }
    return *this;
}

File File::open(const std::string& path, const char* mode) {
    std::FILE* stream = std::fopen(path.c_str(), mode);
    giveBuffer(stream);
    return File(stream);
}

File File::fromDescriptor(int fd, const char* mode) {
    std::FILE* stream = ::fdopen(fd, mode);
    if (!stream) {
        // Closing the descriptor may overwrite errno, so the reason fdopen gave is carried across
        // it.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return File();
    }
    giveBuffer(stream);
    return File(stream);
}

File File::fromMemory(const void* data, std::size_t size) {
    // Opened for reading only, the stream never writes to the bytes.
    return File(::fmemopen(const_cast<void*>(data), size, "rb"));
}

File File::standardInput() {
    File f(stdin);
    // With `owned_` false, close only lets go of the pointer and stdin stays open for the process.
    f.owned_ = false;
    return f;
}

File File::temporary() {
    std::FILE* stream = std::tmpfile();
    giveBuffer(stream);
    return File(stream);
}

std::size_t File::read(void* buffer, std::size_t count) {
    return std::fread(buffer, 1, count, stream_);
}

void File::write(const void* buffer, std::size_t count) {
    if (count && std::fwrite(buffer, 1, count, stream_) != count) failed_ = true;
}

bool File::readBigEndian32(std::uint32_t& value) {
    std::uint8_t bytes[4];
    bool complete = true;
    for (std::uint8_t& b : bytes) {
        const int c = getByte();
        // The loop runs on past the end, where -1 & 0xFF stores 255: a file ending after the byte
        // 0x12 gives 0x12FFFFFF and false.
        if (c < 0) complete = false;
        b = static_cast<std::uint8_t>(c & 0xFF);
    }
    value = korvo::readBigEndian32(bytes);
    return complete;
}

void File::writeBigEndian32(std::uint32_t value) {
    std::uint8_t bytes[4];
    korvo::writeBigEndian32(bytes, value);
    write(bytes, sizeof bytes);
}

namespace {
FileIdentity identityFrom(const struct stat& st) {
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
    id.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    id.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    id.changedSeconds = static_cast<std::int64_t>(st.st_ctim.tv_sec);
    id.changedNanoseconds = static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    id.permissions = static_cast<std::uint32_t>(st.st_mode & 0777);
    id.known = true;
    return id;
}
}  // namespace

FileIdentity File::identity() {
    struct stat st {};
    // The system knows nothing of bytes still in the stdio buffer, so after writing, flush before
    // trusting the size or times.
    if (!stream_ || ::fstat(fileno(stream_), &st) != 0) return {};
    return identityFrom(st);
}

FileIdentity identityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return identityFrom(st);
}

void File::seek(std::int64_t offset) { std::fseek(stream_, static_cast<long>(offset), SEEK_SET); }

void File::seekEnd() { std::fseek(stream_, 0, SEEK_END); }

std::int64_t File::tell() { return std::ftell(stream_); }

std::int64_t File::size() {
    std::int64_t here = tell();
    seekEnd();
    std::int64_t end = tell();
    seek(here);
    return end;
}

bool File::flush() {
    if (!stream_) return true;
    if (std::fflush(stream_) != 0) failed_ = true;
    return !writeFailed();
}

bool File::close() {
    if (!stream_) return true;
    // Asked before fclose, because the stream's own error flag goes with it. fclose writes out the
    // rest of the buffer, so a full disk may show itself only there.
    bool ok = !writeFailed();
    if (!owned_) {
        stream_ = nullptr;
        return ok;
    }
    if (std::fclose(stream_) != 0) ok = false;
    stream_ = nullptr;
    if (!ok) failed_ = true;
    return ok;
}

}  // namespace korvo
