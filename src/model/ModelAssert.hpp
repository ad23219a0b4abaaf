// KORVO_MODEL_ASSERT: a check of the models' own invariants (an input past
// the mixer's width, a weight set outside its bank), active in debug and
// sanitizer builds and compiled away in release builds. A failed check is a
// programming error, never a property of the data: it stops the program.
#pragma once

#if !defined(NDEBUG) || defined(KORVO_SANITIZED)
#include <cstdio>
#include <cstdlib>
#define KORVO_MODEL_ASSERT(condition)                                                                    \
    ((condition) ? static_cast<void>(0)                                                                  \
                 : (std::fprintf(stderr, "%s:%d: model invariant failed: %s\n", __FILE__, __LINE__, #condition), \
                    std::abort()))
#else
#define KORVO_MODEL_ASSERT(condition) static_cast<void>(0)
#endif
