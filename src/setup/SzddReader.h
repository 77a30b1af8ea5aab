// Reading files compressed in the SZDD format (LZ, with the expanded length
// and the last character of the original name in the header), through
// libmspack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace setup {

struct SzddHeader {
    int64_t length = 0;    // bytes once expanded
    char missingChar = 0;  // last character of the original name; 0 when not stored
};

// Whether the file open on fd begins with an SZDD signature (read at offset
// 0 without moving the file position).
bool HasSzddSignature(int fd);

// The header of the compressed file open on fd; nothing when it is not a
// valid SZDD header.
std::optional<SzddHeader> ReadSzddHeader(int fd);

enum class ExpandStatus {
    Ok,           // every byte the header promises went to the sink
    SourceError,  // not a valid compressed file, truncated, or unreadable
    SinkStopped,  // the sink returned false
};

// Expands the compressed file open on fd and hands the bytes to sink in
// pieces of the decompressor's choosing; a sink that returns false stops
// the expansion.
ExpandStatus ExpandSzdd(int fd, const std::function<bool(const char* data, size_t length)>& sink);

}  // namespace setup
