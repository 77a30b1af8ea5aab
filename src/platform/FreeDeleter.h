// FreeDeleter: lets a std::unique_ptr own memory that came from malloc.
#pragma once

#include <cstdlib>

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
