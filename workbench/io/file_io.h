// Reading outside files with a bound on their size, and saving without ever leaving a target
// half written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wb {

// A file that could not be read or written; the message starts with the file's name.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a regular file of at most maxBytes. Anything else (a missing file, a folder, a
// device, a file too large) throws FileError.
std::string ReadFileLimited(const std::filesystem::path& file, size_t maxBytes);

// Writes the bytes to a new file in the target's folder, flushes it to disk and renames it over
// the target: readers see either the old file or the whole new one. A failure removes the new
// file, leaves the target as it was and throws FileError. The new file gets the old one's
// permissions, or the usual ones (subject to the umask) when there was none.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace wb
