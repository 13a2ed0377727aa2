/*
 * Reports a failed check and ends the run.
 */
#include <cstdio>
#include <cstdlib>

#include "FuzzInput.hpp"

namespace fuzzing {

void propertyBroken(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, condition);
    // Raises SIGABRT, whose handler in FuzzReplay.cpp saves the running input.
    std::abort();
}

}  // namespace fuzzing
