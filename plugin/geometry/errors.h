// The kernel's one exception type.
#pragma once

#include <stdexcept>

namespace geometry {

// A kernel operation was given arguments outside its domain (an empty segment array, a piece
// index out of range). The kernel knows nothing of the host; the shell maps this exception to
// the host code errBadParameter.
class InvalidArgument : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace geometry
