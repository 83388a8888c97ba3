#include "io/file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace wb {

namespace {

// Attempts at finding an unused temporary name before giving up.
constexpr int kTemporaryNameAttempts = 16;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

std::string Describe(const std::filesystem::path& file, const std::string& what) {
    return file.string() + ": " + what;
}

std::string SystemReason(int error) { return std::strerror(error); }

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

std::string ReadFileLimited(const std::filesystem::path& file, size_t maxBytes) {
    Descriptor in;
    in.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in.fd < 0) throw FileError(Describe(file, "cannot open: " + SystemReason(errno)));
    struct stat info {};
    if (::fstat(in.fd, &info) != 0)
        throw FileError(Describe(file, "cannot read: " + SystemReason(errno)));
    if (!S_ISREG(info.st_mode)) throw FileError(Describe(file, "not a regular file"));
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        throw FileError(Describe(file, "file too large (" + std::to_string(info.st_size) +
                                           " bytes; the limit is " + std::to_string(maxBytes) +
                                           " bytes)"));
    // Read until the end rather than trusting the size: the file may grow while it is read.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[1 << 16];
    while (true) {
        const ssize_t got = ::read(in.fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError(Describe(file, "cannot read: " + SystemReason(errno)));
        }
        if (got == 0) break;
        if (bytes.size() + static_cast<size_t>(got) > maxBytes)
            throw FileError(Describe(file, "file too large (the limit is " +
                                               std::to_string(maxBytes) + " bytes)"));
        bytes.append(chunk, static_cast<size_t>(got));
    }
    return bytes;
}

void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::random_device entropy;
    std::filesystem::path temporary;
    Descriptor out;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && out.fd < 0; ++attempt) {
        temporary = folder / ("." + target.filename().string() + ".tmp-" +
                              std::to_string(::getpid()) + "-" + std::to_string(entropy()));
        out.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (out.fd < 0 && errno != EEXIST)
            throw FileError(Describe(target, "cannot create a file in " + folder.string() + ": " +
                                                 SystemReason(errno)));
    }
    if (out.fd < 0) throw FileError(Describe(target, "cannot find a free temporary name"));

    const auto fail = [&](const std::string& what) {
        const int error = errno;
        ::close(out.fd);
        out.fd = -1;
        ::unlink(temporary.c_str());
        throw FileError(Describe(target, what + ": " + SystemReason(error)));
    };
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(out.fd, old.st_mode & 07777);
    if (!WriteAll(out.fd, bytes)) fail("cannot write");
    if (::fsync(out.fd) != 0) fail("cannot flush to disk");
    if (::close(out.fd) != 0) {
        out.fd = -1;
        fail("cannot write");
    }
    out.fd = -1;
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw FileError(Describe(target, "cannot replace: " + SystemReason(error)));
    }
}

}  // namespace wb
