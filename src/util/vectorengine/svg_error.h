// A drawing that the vector engine refuses. The engine turns it into its fatal-error exit; the
// message is the one the user sees.
#pragma once

#include <stdexcept>
#include <string>

namespace Vectors {

class SvgError : public std::runtime_error {
public:
    explicit SvgError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Vectors
