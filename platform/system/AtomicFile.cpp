#include "platform/system/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

namespace kalvoren {

namespace {

// Large writes, small enough that eleven files written side by side stay small.
constexpr std::size_t kBufferSize = std::size_t{1} << 16;
// A large file is handed to the disk in pieces of this size as it is written, so that the
// sync before the rename waits only for the last piece, not for the whole file.
[[maybe_unused]] constexpr std::uint64_t kWritebackPiece = std::uint64_t{8} << 20;

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

// Writes all of `bytes`, resuming after interruptions and partial writes; 0 or errno.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno != 0 ? errno : EIO;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// ".<name>.saving-<process>-<serial>": hidden, and told apart from a user's own files.
std::filesystem::path temporaryName(const std::filesystem::path& folder,
                                    const std::filesystem::path& target, unsigned serial) {
    std::string name = ".";
    name += target.filename().string();
    name += ".saving-";
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(serial);
    return folder / name;
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target, OtherTargets others)
    : target_(std::move(target)), others_(others) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(int error) {
    return fail(error, systemReason(error));
}

bool AtomicFile::fail(int error, std::string reason) {
    if (!failed()) {
        error_ = error;
        reason_ = std::move(reason);
    }
    return false;
}

std::string AtomicFile::message() const {
    return "cannot write '" + target_.string() + "': " + reason_;
}

bool AtomicFile::open() {
    return prepare(false);
}

bool AtomicFile::openForLibrary() {
    if (!prepare(true)) return false;
    closeDescriptor();  // the library opens the file by its name
    return !failed();
}

void AtomicFile::openStandardOutput() {
    discard();
    error_ = 0;
    reason_.clear();
    fd_ = STDOUT_FILENO;
    direct_ = true;
    standardOutput_ = true;
}

bool AtomicFile::prepare(bool forLibrary) {
    discard();
    error_ = 0;
    reason_.clear();
    writeTo_ = target_;
    std::error_code ignored;
    if (std::filesystem::is_symlink(writeTo_, ignored)) {
        std::filesystem::path resolved = std::filesystem::canonical(writeTo_, ignored);
        if (!ignored) writeTo_ = std::move(resolved);
    }

    struct stat existing {};
    const bool exists = ::stat(writeTo_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return fail(EISDIR);
    if (exists && !S_ISREG(existing.st_mode)) {
        if (forLibrary || others_ == OtherTargets::Refuse)
            return fail(0, "it is not a regular file");
        fd_ = ::open(writeTo_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) return fail(errno);
        direct_ = true;
        return true;
    }
    // A write-protected file stays protected, for the superuser too.
    if (exists && ::access(writeTo_.c_str(), W_OK) != 0) return fail(errno);
    if (exists && (existing.st_mode & 0222) == 0) return fail(EACCES);

    static std::atomic<unsigned> serial{0};
    const std::filesystem::path folder =
        writeTo_.has_parent_path() ? writeTo_.parent_path() : std::filesystem::path(".");
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = temporaryName(folder, writeTo_, serial++);
        // 0666 less the umask: the permissions any new file gets.
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        return fail(error);
    }
    if (exists && ::fchmod(fd_, existing.st_mode & 07777) != 0) {
        const int error = errno;
        discard();
        return fail(error);
    }
    return true;
}

void AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed()) return;
    if (buffer_.size() + bytes.size() > kBufferSize) flushBuffer();
    if (bytes.size() >= kBufferSize) {
        writeOut(bytes);
        return;
    }
    if (buffer_.capacity() < kBufferSize) buffer_.reserve(kBufferSize);
    buffer_.append(bytes);
}

void AtomicFile::flushBuffer() {
    if (fd_ >= 0 && !buffer_.empty() && !failed()) writeOut(buffer_);
    buffer_.clear();
}

void AtomicFile::writeOut(std::string_view bytes) {
    if (const int error = writeAll(fd_, bytes); error != 0) {
        fail(error);
        return;
    }
    written_ += bytes.size();
#if defined(__linux__)
    // Starts the disk writing the piece and returns; commit()'s fsync still reports any
    // failure.
    if (!direct_ && written_ - handedToDisk_ >= kWritebackPiece) {
        ::sync_file_range(fd_, static_cast<off_t>(handedToDisk_),
                          static_cast<off_t>(written_ - handedToDisk_), SYNC_FILE_RANGE_WRITE);
        handedToDisk_ = written_;
    }
#endif
}

void AtomicFile::closeDescriptor() {
    if (fd_ >= 0 && !standardOutput_ && ::close(fd_) != 0) fail(errno);
    fd_ = -1;
}

bool AtomicFile::commit() {
    if (fd_ < 0 && temporary_.empty()) return failed() ? false : fail(EBADF);
    flushBuffer();
    if (direct_) {
        closeDescriptor();
        return !failed();
    }
    // A library's file is synced through a descriptor of its own.
    if (fd_ < 0 && !failed()) {
        fd_ = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) fail(errno);
    }
    if (fd_ >= 0 && !failed() && ::fsync(fd_) != 0 && errno != EINVAL) fail(errno);
    closeDescriptor();
    if (!failed() && ::rename(temporary_.c_str(), writeTo_.c_str()) != 0) fail(errno);
    if (failed()) {
        discard();
        return false;
    }
    temporary_.clear();
    // Makes the rename itself durable; a folder that cannot be synced is no failure.
    const std::filesystem::path folder = writeTo_.parent_path();
    const int folderFd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

void AtomicFile::discard() {
    if (fd_ >= 0 && !standardOutput_) ::close(fd_);
    fd_ = -1;
    direct_ = false;
    standardOutput_ = false;
    buffer_.clear();
    written_ = 0;
    handedToDisk_ = 0;
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

std::string writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    AtomicFile file(target);
    if (file.open()) {
        file.write(bytes);
        file.commit();
    }
    return file.reason();
}

}  // namespace kalvoren
