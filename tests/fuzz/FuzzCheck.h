#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Aborts on a broken promise, naming it: libFuzzer then keeps the input.
inline void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz
