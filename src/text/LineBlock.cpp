// LineBlock: the block table, kept sorted by address so a line's block is
// found by binary search; the block found last is tried first, because lines
// are mostly released and searched in order.
#include "text/LineBlock.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "text/FileLine.h"
#include "text/FileSource.h"

namespace {

// Blocks this large come straight from mmap, asking for huge pages: the
// loader fills them at once, and a fault per 2 MiB instead of per 4 KiB
// is a large part of a big load.
constexpr size_t kMappedBlockBytes = 2u << 20;

std::vector<LineBlock*>& Table() {
    static std::vector<LineBlock*> table;
    return table;
}

LineBlock* gLastFound = nullptr;

uintptr_t Start(const LineBlock* block) {
    return reinterpret_cast<uintptr_t>(block->bytes);
}

bool ByStart(const LineBlock* a, const LineBlock* b) {
    return Start(a) < Start(b);
}

bool Holds(const LineBlock* block, const char* p) {
    const auto at = reinterpret_cast<uintptr_t>(p);
    const auto begin = reinterpret_cast<uintptr_t>(block->bytes);
    return at >= begin && at - begin < block->size;
}

LineBlock* Find(const char* p) {
    if (gLastFound && Holds(gLastFound, p)) {
        return gLastFound;
    }
    const std::vector<LineBlock*>& table = Table();
    if (table.empty()) {
        return nullptr;
    }
    const auto at = reinterpret_cast<uintptr_t>(p);
    // The last block starting at or before p.
    auto it = std::upper_bound(table.begin(), table.end(), at,
                               [](uintptr_t a, const LineBlock* b) { return a < Start(b); });
    if (it == table.begin()) {
        return nullptr;
    }
    LineBlock* block = *(it - 1);
    if (!Holds(block, p)) {
        return nullptr;
    }
    gLastFound = block;
    return block;
}

// Whole huge pages: the size rounded up to them.
size_t MappedSize(size_t size) {
    return (size + kMappedBlockBytes - 1) / kMappedBlockBytes * kMappedBlockBytes;
}

// A mapping of whole huge pages starting on a huge-page boundary, so that
// every page of it can be a huge one; nullptr when there is no memory.
char* MapAligned(size_t size) {
    const size_t mapped = MappedSize(size);
    const size_t over = mapped + kMappedBlockBytes;
    void* p = ::mmap(nullptr, over, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        return nullptr;
    }
    const auto at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (at + kMappedBlockBytes - 1) / kMappedBlockBytes * kMappedBlockBytes;
    if (aligned > at) {
        ::munmap(p, aligned - at);
    }
    const uintptr_t end = at + over;
    if (end > aligned + mapped) {
        ::munmap(reinterpret_cast<void*>(aligned + mapped), end - aligned - mapped);
    }
    auto* bytes = reinterpret_cast<char*>(aligned);
    ::madvise(bytes, mapped, MADV_HUGEPAGE);  // a hint: refused is fine
    return bytes;
}

void FreeBlock(LineBlock* block) {
    if (block->mapped) {
        ::munmap(block->bytes, MappedSize(block->size));
    } else {
        std::free(block->bytes);
    }
    delete block;
}

void Release(LineBlock* block) {
    std::vector<LineBlock*>& table = Table();
    const auto it = std::lower_bound(table.begin(), table.end(), block, ByStart);
    if (it != table.end() && *it == block) {
        table.erase(it);
    }
    if (gLastFound == block) {
        gLastFound = nullptr;
    }
    FreeBlock(block);
}

}  // namespace

LineBlock* NewLineBlock(size_t size) {
    if (size == 0) {
        return nullptr;
    }
    auto* block = new (std::nothrow) LineBlock;
    if (!block) {
        return nullptr;
    }
    block->size = size;
    if (size >= kMappedBlockBytes) {
        block->bytes = MapAligned(size);
        block->mapped = block->bytes != nullptr;
    } else {
        block->bytes = static_cast<char*>(std::malloc(size));
    }
    if (!block->bytes) {
        delete block;
        return nullptr;
    }
    // Sorted by where the bytes start; blocks never overlap.
    std::vector<LineBlock*>& table = Table();
    try {
        table.insert(std::upper_bound(table.begin(), table.end(), block, ByStart), block);
    } catch (const std::bad_alloc&) {
        FreeBlock(block);
        return nullptr;
    }
    return block;
}

void DropLineBlockIfUnused(LineBlock* block) {
    if (block && block->lines == 0) {
        Release(block);
    }
}

const LineBlock* LineBlockOf(const char* p) {
    return p ? Find(p) : nullptr;
}

bool ReleaseBlockLine(const char* line) {
    LineBlock* block = line ? Find(line) : nullptr;
    if (!block) {
        return false;
    }
    if (--block->lines <= 0) {
        Release(block);
    }
    return true;
}

void ReleaseLines(char* const* lines, size_t n) {
    LineBlock* current = nullptr;
    int64_t taken = 0;  // lines of current not yet taken off it
    auto settle = [&current, &taken] {
        if (current && (current->lines -= taken) <= 0) {
            Release(current);
        }
        current = nullptr;
        taken = 0;
    };
    // File lines are taken off their source a run at a time too.
    uint32_t fileSource = 0;
    int64_t fileLines = 0;
    auto settleFile = [&fileSource, &fileLines] {
        if (fileLines > 0) {
            if (FileSource* source = FileSourceById(fileSource)) {
                source->DropLines(fileLines);
            }
        }
        fileLines = 0;
    };
    for (size_t i = 0; i < n; ++i) {
        char* line = lines[i];
        if (!line) {
            continue;
        }
        if (IsFileLine(line)) {
            const uint32_t id = FileLineOf(line).source;
            if (id != fileSource) {
                settleFile();
                fileSource = id;
            }
            ++fileLines;
            continue;
        }
        if (current && Holds(current, line)) {
            ++taken;
            continue;
        }
        settle();
        current = Find(line);
        if (current) {
            taken = 1;
        } else {
            std::free(line);
        }
    }
    settle();
    settleFile();
}

size_t LiveLineBlocks() {
    return Table().size();
}
