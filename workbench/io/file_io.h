// Reading outside files with a bound on their size, and saving without ever leaving a target
// half written or turning what the user named into something else.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wb {

// Why a file could not be read or written, for callers that treat some cases apart.
enum class FileProblem {
    Other,
    Missing,     // nothing by that name
    Folder,      // a folder where a file was expected
    NotRegular,  // a device, a FIFO, a socket where a regular file was expected
    TooLarge,
    Denied,  // the user may not read or write it
};

// A file that could not be read or written; the message starts with the file's name.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& message, FileProblem problem = FileProblem::Other)
        : std::runtime_error(message), problem_(problem) {}
    FileProblem problem() const { return problem_; }

private:
    FileProblem problem_;
};

// The bytes of a regular file of at most maxBytes. Anything else (a missing file, a folder, a
// device, a file too large) throws FileError.
std::string ReadFileLimited(const std::filesystem::path& file, size_t maxBytes);

// Everything on standard input up to its end, at most maxBytes (more throws FileError).
std::string ReadStandardInputLimited(size_t maxBytes);

// How long a save may wait on a FIFO or a device. A program writing to a named pipe waits for its
// reader as long as it takes (the command line does); a server's thread that must keep answering
// may not: it refuses a FIFO no program reads, and gives the reader a bounded time to take the
// bytes (kBoundedWriteTime).
enum class SaveWait { AsLongAsItTakes, Bounded };
inline constexpr std::chrono::seconds kBoundedWriteTime{10};

// Saves the bytes under the name the user gave, as editors do:
//  - a regular file (or a new name) gets a temporary file beside it, flushed to disk and renamed
//    over it: readers see either the old file or the whole new one. The old file's permission
//    bits (and owner, where the user may keep it) carry over; a file the user could not open for
//    writing is refused ("permission denied"), however writable its folder is.
//  - a symbolic link is followed and its target saved that way; the link stays a link.
//  - a FIFO, a character device or the file standard output goes to is written straight through,
//    waiting as `wait` allows.
//  - anything else (a folder, a block device, a socket) is refused.
// A failure leaves the target as it was and throws FileError. While the temporary file exists,
// SIGINT, SIGTERM and SIGHUP remove it before they end the process.
void SaveFile(const std::filesystem::path& target, std::string_view bytes, SaveWait wait = SaveWait::AsLongAsItTakes);
// The same for bytes in pieces, saved one after the other.
void SaveFile(const std::filesystem::path& target, std::span<const std::string_view> bytes,
              SaveWait wait = SaveWait::AsLongAsItTakes);

// What a file held when it was read or saved, to tell later whether another program has changed
// it: its size and a hash of its bytes (compared within one process only, never stored).
struct FileContent {
    uint64_t size = 0;
    uint64_t hash = 0;
    bool operator==(const FileContent&) const = default;
};
FileContent ContentOf(std::span<const std::string_view> bytes);
FileContent ContentOf(std::string_view bytes);
// The file is a regular file (through symbolic links) whose bytes are not `expected`: another
// program has written it since. A missing file, a FIFO or a device holds nothing a save could
// lose: false. Throws FileError when the file cannot be read.
bool HoldsOtherThan(const std::filesystem::path& file, const FileContent& expected);

// Throws the FileError SaveFile would throw for a name that can never take a file, whatever the
// bytes: no name, a folder (or a name ending in '/'), a new file in a folder that does not exist.
// Lets a program refuse such a target before doing the work.
void CheckSaveTarget(const std::filesystem::path& target);

}  // namespace wb
