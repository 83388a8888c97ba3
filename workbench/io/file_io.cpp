#include "io/file_io.h"

#include "io/user_text.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

namespace wb {

namespace {

namespace fs = std::filesystem;

// Attempts at finding an unused temporary name before giving up.
constexpr int kTemporaryNameAttempts = 16;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
// Symbolic links followed to find what a name stands for before giving up, as the kernel does.
constexpr int kMaxSymbolicLinks = 40;
constexpr size_t kReadChunkBytes = 1 << 16;

std::string Describe(const fs::path& file, const std::string& what) {
    return Echoed(file.string(), kMaxEchoedPathCharacters) + ": " + what;
}

std::string SystemReason(int error) { return std::strerror(error); }

FileProblem ProblemOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FileProblem::Missing;
        case EACCES:
        case EPERM:
        case EROFS:
            return FileProblem::Denied;
        case EISDIR:
            return FileProblem::Folder;
        default:
            return FileProblem::Other;
    }
}

[[noreturn]] void FailWith(const fs::path& file, const std::string& what, int error) {
    throw FileError(Describe(file, what + ": " + SystemReason(error)), ProblemOf(error));
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

using Clock = std::chrono::steady_clock;

// Waits until fd takes more bytes or the deadline passes (false, errno ETIMEDOUT).
bool WaitWritable(int fd, Clock::time_point deadline) {
    while (true) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            errno = ETIMEDOUT;
            return false;
        }
        pollfd wanted{fd, POLLOUT, 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready > 0) return true;  // writable, or an error the next write reports
        if (ready < 0 && errno != EINTR) return false;
    }
}

// Writes the pieces one after the other, gathered into as few system calls as the kernel allows.
// A descriptor opened non-blocking is waited for until the deadline.
bool WriteAll(int fd, std::span<const std::string_view> pieces, std::optional<Clock::time_point> deadline = {}) {
    constexpr size_t kMaxGather = 1024;  // IOV_MAX on Linux
    size_t next = 0, offset = 0;         // the first piece not yet fully written, and how far it is
    while (next < pieces.size()) {
        std::array<iovec, kMaxGather> gather;
        size_t count = 0;
        for (size_t i = next; i < pieces.size() && count < kMaxGather; ++i) {
            const std::string_view piece = i == next ? pieces[i].substr(offset) : pieces[i];
            if (!piece.empty()) gather[count++] = {const_cast<char*>(piece.data()), piece.size()};
        }
        if (count == 0) break;
        const ssize_t written = ::writev(fd, gather.data(), static_cast<int>(count));
        if (written < 0) {
            if (errno == EINTR) continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && deadline && WaitWritable(fd, *deadline)) continue;
            return false;
        }
        for (auto left = static_cast<size_t>(written); next < pieces.size();) {
            const size_t rest = pieces[next].size() - offset;
            if (left < rest) {
                offset += left;
                break;
            }
            left -= rest;
            ++next;
            offset = 0;
        }
    }
    return true;
}

std::string ReadDescriptor(int fd, const fs::path& name, size_t maxBytes, size_t expected) {
    // Read until the end rather than trusting the size: the file may grow while it is read.
    std::string bytes;
    bytes.reserve(std::min(expected, maxBytes));
    std::array<char, kReadChunkBytes> chunk;
    while (true) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            FailWith(name, "cannot read", errno);
        }
        if (got == 0) break;
        if (bytes.size() + static_cast<size_t>(got) > maxBytes)
            throw FileError(Describe(name, "file too large (the limit is " + std::to_string(maxBytes) + " bytes)"),
                            FileProblem::TooLarge);
        bytes.append(chunk.data(), static_cast<size_t>(got));
    }
    return bytes;
}

// ---- removing the temporary file when a signal ends the process ----------------------------------

constexpr std::array<int, 3> kCleanupSignals = {SIGINT, SIGTERM, SIGHUP};
std::atomic<const char*> g_temporary{nullptr};
std::array<struct sigaction, kCleanupSignals.size()> g_previous{};

void RemoveTemporaryOnSignal(int signal, siginfo_t* info, void* context) {
    if (const char* temporary = g_temporary.exchange(nullptr)) ::unlink(temporary);
    for (size_t i = 0; i < kCleanupSignals.size(); ++i) {
        if (kCleanupSignals[i] != signal) continue;
        const struct sigaction& previous = g_previous[i];
        if ((previous.sa_flags & SA_SIGINFO) != 0) {
            previous.sa_sigaction(signal, info, context);
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
        } else {
            ::sigaction(signal, &previous, nullptr);
            ::raise(signal);
        }
    }
}

// Removes the temporary file if SIGINT, SIGTERM or SIGHUP arrive while it lives; signals the
// process ignores stay ignored.
class TemporaryFileGuard {
public:
    TemporaryFileGuard() {
        struct sigaction action {};
        action.sa_sigaction = RemoveTemporaryOnSignal;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        for (const int signal : kCleanupSignals) sigaddset(&action.sa_mask, signal);
        for (size_t i = 0; i < kCleanupSignals.size(); ++i) {
            ::sigaction(kCleanupSignals[i], nullptr, &g_previous[i]);
            installed_[i] = g_previous[i].sa_handler != SIG_IGN || (g_previous[i].sa_flags & SA_SIGINFO) != 0;
        }
        for (size_t i = 0; i < kCleanupSignals.size(); ++i)
            if (installed_[i]) ::sigaction(kCleanupSignals[i], &action, nullptr);
    }
    // Creates the file with the signals held back, so that none can end the process between the
    // file's creation and its being known to the handler. -1 (errno set) when open fails.
    int Create(const std::string& path, int flags, mode_t mode) {
        sigset_t held, before;
        sigemptyset(&held);
        for (const int signal : kCleanupSignals) sigaddset(&held, signal);
        ::sigprocmask(SIG_BLOCK, &held, &before);
        const int fd = ::open(path.c_str(), flags, mode);
        const int error = errno;
        if (fd >= 0) g_temporary.store(path.c_str());
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        errno = error;
        return fd;
    }
    // Once the temporary file is renamed or removed it is no longer ours to remove.
    void Release() { g_temporary.store(nullptr); }
    ~TemporaryFileGuard() {
        Release();
        for (size_t i = 0; i < kCleanupSignals.size(); ++i)
            if (installed_[i]) ::sigaction(kCleanupSignals[i], &g_previous[i], nullptr);
    }
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

private:
    std::array<bool, kCleanupSignals.size()> installed_{};
};

// ---- saving ---------------------------------------------------------------------------------------

[[noreturn]] void FailMissingFolder(const fs::path& shown, const fs::path& folder) {
    throw FileError(Describe(shown, "the folder " + folder.string() + " does not exist"), FileProblem::Missing);
}

fs::path FolderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

// Writes to a regular file (or a new name) through a temporary file renamed over it. `old` is the
// target's status when it exists; messages name the file as the user gave it (`shown`).
void SaveRegular(const fs::path& shown, const fs::path& target, const struct stat* old,
                 std::span<const std::string_view> bytes) {
    if (old != nullptr) {
        // Refuse what the user could not open for writing, as cp and editors do, even though the
        // folder would let us replace it.
        Descriptor probe;
        probe.fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (probe.fd < 0) FailWith(shown, "cannot write", errno);
    }
    const fs::path folder = FolderOf(target);
    std::random_device entropy;
    TemporaryFileGuard guard;
    std::string temporary;  // the guard refers to it: unchanged once the file exists
    Descriptor out;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && out.fd < 0; ++attempt) {
        temporary = (folder / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                               std::to_string(entropy())))
                        .string();
        out.fd = guard.Create(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (out.fd < 0 && errno == ENOENT) FailMissingFolder(shown, folder);
        if (out.fd < 0 && errno != EEXIST) FailWith(shown, "cannot create a file in " + folder.string(), errno);
    }
    if (out.fd < 0) throw FileError(Describe(shown, "cannot find a free temporary name"));

    const auto fail = [&](const std::string& what) {
        const int error = errno;
        ::close(out.fd);
        out.fd = -1;
        ::unlink(temporary.c_str());
        guard.Release();
        FailWith(shown, what, error);
    };
    if (old != nullptr) {
        // The owner only carries over where the user may give the file away (root); the mode
        // always does.
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
            if (::fchown(out.fd, old->st_uid, old->st_gid) != 0)
                (void)::fchown(out.fd, static_cast<uid_t>(-1), old->st_gid);
        if (::fchmod(out.fd, old->st_mode & 07777) != 0) fail("cannot keep the permissions");
    }
    if (!WriteAll(out.fd, bytes)) fail("cannot write");
    if (::fsync(out.fd) != 0) fail("cannot flush to disk");
    if (::close(out.fd) != 0) {
        out.fd = -1;
        fail("cannot write");
    }
    out.fd = -1;
    if (::rename(temporary.c_str(), target.c_str()) != 0) fail("cannot replace");
    guard.Release();
}

// While it lives, a reader that goes away makes writes on this thread fail with EPIPE instead of
// ending the process with SIGPIPE; a SIGPIPE raised meanwhile is taken back.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~PipeSignalHeld() {
        if (!wasPending_) {
            const timespec now{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {}
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_{}, before_{};
    bool wasPending_ = false;
};

// FIFOs, terminals, /dev/null and the like: the bytes go where the name leads, nothing is replaced.
void SaveStraightThrough(const fs::path& target, int fd, std::span<const std::string_view> bytes, SaveWait wait) {
    const bool bounded = wait == SaveWait::Bounded;
    std::optional<PipeSignalHeld> pipeSignal;
    if (bounded) pipeSignal.emplace();
    Descriptor opened;
    if (fd < 0) {
        // Non-blocking, a FIFO with no reader fails at once (ENXIO) instead of waiting for one.
        opened.fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (bounded ? O_NONBLOCK : 0));
        if (opened.fd < 0 && errno == ENXIO)
            throw FileError(Describe(target, "no program is reading this FIFO; start the reader, then save again"));
        if (opened.fd < 0) FailWith(target, "cannot open for writing", errno);
        fd = opened.fd;
    }
    const std::optional<Clock::time_point> deadline =
        bounded ? std::optional(Clock::now() + kBoundedWriteTime) : std::nullopt;
    if (!WriteAll(fd, bytes, deadline)) {
        if (errno == ETIMEDOUT)
            throw FileError(Describe(target, "the reader took no more after " +
                                                 std::to_string(kBoundedWriteTime.count()) +
                                                 " s; it has got only part of the drawing"));
        if (errno == EPIPE) throw FileError(Describe(target, "the reader went away before it had the whole drawing"));
        FailWith(target, "cannot write", errno);
    }
    if (opened.fd >= 0) {
        const int closed = ::close(opened.fd);
        opened.fd = -1;
        if (closed != 0) FailWith(target, "cannot write", errno);
    }
}

// What a dangling symbolic link would create: its target, followed through further links.
fs::path DanglingLinkTarget(fs::path link) {
    for (int hop = 0; hop < kMaxSymbolicLinks; ++hop) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(link, error);
        if (error || status.type() != fs::file_type::symlink) return link;
        const fs::path next = fs::read_symlink(link, error);
        if (error) FailWith(link, "cannot read the link", error.value());
        link = next.is_absolute() ? next : link.parent_path() / next;
    }
    FailWith(link, "cannot follow", ELOOP);
}

bool SameFile(const struct stat& a, int fd) {
    struct stat b {};
    return ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string ReadFileLimited(const fs::path& file, size_t maxBytes) {
    Descriptor in;
    // Non-blocking: opening a FIFO must not wait for a writer; it is refused below.
    in.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in.fd < 0) FailWith(file, "cannot open", errno);
    struct stat info {};
    if (::fstat(in.fd, &info) != 0) FailWith(file, "cannot read", errno);
    if (S_ISDIR(info.st_mode)) throw FileError(Describe(file, "is a folder, not a file"), FileProblem::Folder);
    if (!S_ISREG(info.st_mode)) throw FileError(Describe(file, "not a regular file"), FileProblem::NotRegular);
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        throw FileError(Describe(file, "file too large (" + std::to_string(info.st_size) + " bytes; the limit is " +
                                           std::to_string(maxBytes) + " bytes)"),
                        FileProblem::TooLarge);
    return ReadDescriptor(in.fd, file, maxBytes, static_cast<size_t>(info.st_size));
}

std::string ReadStandardInputLimited(size_t maxBytes) {
    return ReadDescriptor(STDIN_FILENO, "(standard input)", maxBytes, 0);
}

void SaveFile(const fs::path& target, std::string_view bytes, SaveWait wait) {
    SaveFile(target, std::span(&bytes, 1), wait);
}

void CheckSaveTarget(const fs::path& target) {
    const std::string& name = target.native();
    if (name.empty()) throw FileError("(no name): cannot write a file without a name");
    if (name.back() == '/')
        throw FileError(Describe(target, "names a folder (it ends with '/'); give the name of a file"),
                        FileProblem::Folder);
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) throw FileError(Describe(target, "is a folder, not a file"), FileProblem::Folder);
        return;
    }
    if (errno != ENOENT) return;  // SaveFile tells why
    const fs::path folder = FolderOf(DanglingLinkTarget(target));
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) FailMissingFolder(target, folder);
}

void SaveFile(const fs::path& target, std::span<const std::string_view> bytes, SaveWait wait) {
    CheckSaveTarget(target);
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) FailWith(target, "cannot write", errno);
        // A new file, possibly where a dangling link points.
        SaveRegular(target, DanglingLinkTarget(target), nullptr, bytes);
        return;
    }
    if (SameFile(info, STDOUT_FILENO)) return SaveStraightThrough(target, STDOUT_FILENO, bytes, wait);
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) return SaveStraightThrough(target, -1, bytes, wait);
    if (S_ISDIR(info.st_mode)) throw FileError(Describe(target, "is a folder, not a file"), FileProblem::Folder);
    if (!S_ISREG(info.st_mode))
        throw FileError(Describe(target, "is neither a regular file, a FIFO nor a character device: not replaced"),
                        FileProblem::NotRegular);
    // Through any symbolic links to the file itself, so the links stay links.
    char* real = ::realpath(target.c_str(), nullptr);
    if (real == nullptr) FailWith(target, "cannot follow", errno);
    const fs::path resolved(real);
    std::free(real);
    SaveRegular(target, resolved, &info, bytes);
}

namespace {

// FNV-1a, 64 bits: enough to tell one version of a file from another written by some program.
constexpr uint64_t kHashStart = 14695981039346656037ull;
constexpr uint64_t kHashPrime = 1099511628211ull;

void Hash(uint64_t& hash, std::string_view bytes) {
    for (const char ch : bytes) hash = (hash ^ static_cast<unsigned char>(ch)) * kHashPrime;
}

}  // namespace

FileContent ContentOf(std::span<const std::string_view> bytes) {
    FileContent content{0, kHashStart};
    for (const std::string_view piece : bytes) {
        content.size += piece.size();
        Hash(content.hash, piece);
    }
    return content;
}

FileContent ContentOf(std::string_view bytes) { return ContentOf(std::span(&bytes, 1)); }

bool HoldsOtherThan(const fs::path& file, const FileContent& expected) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) return false;
        FailWith(file, "cannot read", errno);
    }
    if (!S_ISREG(info.st_mode)) return false;
    if (static_cast<uint64_t>(info.st_size) != expected.size) return true;
    // Bounded by the size it should have: a file grown meanwhile reads as too large, so changed.
    try {
        return ContentOf(ReadFileLimited(file, static_cast<size_t>(expected.size))) != expected;
    } catch (const FileError& error) {
        if (error.problem() == FileProblem::TooLarge) return true;
        throw;
    }
}

}  // namespace wb
