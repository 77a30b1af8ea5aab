// The free-memory query: the system's available memory.
#pragma once

#include <cstdint>

// Bytes of memory available to the program (MemAvailable); a large value
// when the system does not say.
int64_t FreeMemory();

// Tests replace the measure with a fixed figure; a negative value restores
// the real query.
void SetFreeMemoryForTesting(int64_t bytes);
