// Reading outside files with a bound on their size, and saving without ever leaving a target
// half written or turning what the user named into something else.
#pragma once

#include <cstddef>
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
    Denied,      // the user may not read or write it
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

// Saves the bytes under the name the user gave, as editors do:
//  - a regular file (or a new name) gets a temporary file beside it, flushed to disk and renamed
//    over it: readers see either the old file or the whole new one. The old file's permission
//    bits (and owner, where the user may keep it) carry over; a file the user could not open for
//    writing is refused ("permission denied"), however writable its folder is.
//  - a symbolic link is followed and its target saved that way; the link stays a link.
//  - a FIFO, a character device or the file standard output goes to is written straight through.
//  - anything else (a folder, a block device, a socket) is refused.
// A failure leaves the target as it was and throws FileError. While the temporary file exists,
// SIGINT, SIGTERM and SIGHUP remove it before they end the process.
void SaveFile(const std::filesystem::path& target, std::string_view bytes);
// The same for bytes in pieces, saved one after the other.
void SaveFile(const std::filesystem::path& target, std::span<const std::string_view> bytes);

// Throws the FileError SaveFile would throw for a name that can never take a file, whatever the
// bytes: no name, a folder (or a name ending in '/'), a new file in a folder that does not exist.
// Lets a program refuse such a target before doing the work.
void CheckSaveTarget(const std::filesystem::path& target);

}  // namespace wb
