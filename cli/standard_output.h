// Standard output carries the program's own output alone: the drawing, the trace, a listing, the
// server's address. The loaded module may print diagnostics there (printf, std::cout, write(1));
// while a StandardOutputAside lives, descriptor 1 leads to standard error instead, so they land
// among the other diagnostics, and the program writes its own output inside a ProgramOutput.
#pragma once

#include <span>
#include <string_view>

namespace cli {

// One per process (descriptor 1 is the process's), made before any module is loaded. Gives
// descriptor 1 back when it ends.
class StandardOutputAside {
public:
    StandardOutputAside();
    ~StandardOutputAside();
    StandardOutputAside(const StandardOutputAside&) = delete;
    StandardOutputAside& operator=(const StandardOutputAside&) = delete;
};

// While it lives, descriptor 1 (so std::cout, stdout and /dev/stdout too) is the program's
// standard output again. Only where no module code runs: on the program's thread between module
// calls, or before a server takes requests. What the module left buffered goes to standard error
// when it opens, what the program wrote to standard output when it closes. Scopes may nest.
class ProgramOutput {
public:
    ProgramOutput();
    ~ProgramOutput();
    ProgramOutput(const ProgramOutput&) = delete;
    ProgramOutput& operator=(const ProgramOutput&) = delete;
};

// Writes the pieces to the program's standard output (in a ProgramOutput of its own); false when
// they could not all be written.
bool WriteProgramOutput(std::span<const std::string_view> pieces);

}  // namespace cli
