// The Windows test host keeps its preferences in memory and reads no SVG: the file layer's
// operations are present for the linker and refuse to run.
#include "io/file_io.h"

#include <stdexcept>

namespace wb {

std::string ReadFileLimited(const std::filesystem::path& file, size_t /*maxBytes*/) {
    throw FileError(file.string() + ": the Windows test host reads no files");
}

std::string ReadStandardInputLimited(size_t /*maxBytes*/) {
    throw FileError("standard input: the Windows test host reads no files");
}

void SaveFile(const std::filesystem::path& target, std::string_view /*bytes*/, SaveWait /*wait*/) {
    throw FileError(target.string() + ": the Windows test host writes no files");
}

}  // namespace wb
