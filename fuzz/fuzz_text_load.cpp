// Loading arbitrary bytes as a text file, and the same bytes (decoded, when
// they are UTF-16 with its mark) as clipboard text: both readers split lines
// alike, and a loaded file saves back with
// CR LF line ends and nothing lost. The loaded lines lie in blocks, blocks of
// another size and parts read on several threads give the same lines, and
// the blocks go with the store.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "text/ClipText.h"
#include "text/LineBlock.h"
#include "text/LineStore.h"
#include "text/TextFile.h"
#include "text/Utf16Text.h"

namespace {

std::string Normalised(const uint8_t* data, size_t size) {
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\r') {
            out += "\r\n";
            if (i + 1 < size && data[i + 1] == '\n') {
                ++i;
            }
        } else if (data[i] == '\n') {
            out += "\r\n";
        } else {
            out += static_cast<char>(data[i]);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("scrivo-fuzz", 0);
    if (fd < 0) {
        return 0;
    }
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    const size_t blocksBefore = LiveLineBlocks();
    std::unique_ptr<LineStore> loaded;
    int32_t longest = -1;
    const bool ok = LoadText(path.c_str(), loaded, longest);
    if (ok != (loaded != nullptr)) {
        std::abort();
    }
    // Small blocks put block ends all over the input.
    constexpr size_t kSmallBlocks = 61;
    std::unique_ptr<LineStore> small;
    int32_t smallLongest = -1;
    SetLoadBlockBytesForTesting(1 + (size > 0 ? data[0] % kSmallBlocks : 0));
    const bool smallOk = LoadText(path.c_str(), small, smallLongest);
    SetLoadBlockBytesForTesting(0);
    if (smallOk != ok || smallLongest != longest || (ok && small->Count() != loaded->Count())) {
        std::abort();
    }
    // Small parts on a few threads put part boundaries all over the input.
    constexpr size_t kSmallParts = 97;
    constexpr unsigned kPartThreads = 3;
    std::unique_ptr<LineStore> parted;
    int32_t partedLongest = -1;
    TextTraits partedTraits;
    TextTraits plainTraits;
    std::unique_ptr<LineStore> plain;
    int32_t plainLongest = -1;
    FileOutcome plainOutcome;
    const bool plainOk = LoadText(path.c_str(), plain, plainLongest, &plainTraits, &plainOutcome);
    const int plainStatus = plainOutcome.status;
    // At most kMostParts parts: each reads a line's reach ahead of itself.
    constexpr size_t kMostParts = 64;
    const size_t partBytes = 1 + (size > 1 ? data[1] % kSmallParts : 0);
    SetLoadPartsForTesting(partBytes > size / kMostParts ? partBytes : size / kMostParts, kPartThreads);
    FileOutcome partedOutcome;
    const bool partedOk = LoadText(path.c_str(), parted, partedLongest, &partedTraits, &partedOutcome);
    const int partedStatus = partedOutcome.status;
    SetLoadPartsForTesting(0, 0);
    if (partedOk != plainOk || partedStatus != plainStatus || partedLongest != plainLongest ||
        (plainOk && (parted->Count() != plain->Count() || partedTraits.lineEnd != plainTraits.lineEnd ||
                     partedTraits.utf8 != plainTraits.utf8))) {
        std::abort();
    }
    for (int32_t i = 0; plainOk && i < plain->Count(); ++i) {
        const char* a = plain->Get(i);
        const char* b = parted->Get(i);
        if ((a == nullptr) != (b == nullptr) || (a && (std::strcmp(a, b) != 0 || !LineBlockOf(b)))) {
            std::abort();
        }
    }
    plain.reset();
    parted.reset();
    // A file marked as UTF-16 loads as its UTF-8: the checks below read that.
    const std::optional<std::string> utf16 =
        DecodeUtf16File(std::string_view(reinterpret_cast<const char*>(data), size), nullptr);
    if (utf16) {
        data = reinterpret_cast<const uint8_t*>(utf16->data());
        size = utf16->size();
    }
    const bool hasNul = std::memchr(data, 0, size) != nullptr;
    if (ok) {
        if (hasNul || longest > MaxLineLength) {
            std::abort();
        }
        for (int32_t i = 0; i < loaded->Count(); ++i) {
            const char* line = loaded->Get(i);
            if (line && (line[0] == '\0' || std::strpbrk(line, "\r\n") || !LineBlockOf(line))) {
                std::abort();
            }
            const char* other = small->Get(i);
            if ((line == nullptr) != (other == nullptr) || (line && std::strcmp(line, other) != 0)) {
                std::abort();
            }
        }
        std::string clip;
        const TextRange* whole = nullptr;
        if (ClipTextFromStore(loaded.get(), whole, clip) && clip != Normalised(data, size)) {
            std::abort();
        }
        auto fromClip = StoreFromClipText(reinterpret_cast<const char*>(data), size);
        if (fromClip) {
            if (fromClip->Count() != loaded->Count()) {
                std::abort();
            }
            for (int32_t i = 0; i < loaded->Count(); ++i) {
                const char* a = loaded->Get(i);
                const char* b = fromClip->Get(i);
                if ((a == nullptr) != (b == nullptr) || (a && std::strcmp(a, b) != 0)) {
                    std::abort();
                }
            }
        }
    }
    loaded.reset();
    small.reset();
    if (LiveLineBlocks() != blocksBefore) {
        std::abort();
    }
    close(fd);
    return 0;
}
