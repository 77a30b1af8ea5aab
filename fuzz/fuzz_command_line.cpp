// Arbitrary argument vectors: NUL bytes separate the arguments.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/CommandLine.h"

// Splits the input at NUL bytes, starting from one empty argument, so two NULs give three
// arguments. It aborts unless the start line is -1 or positive and a given file has an absolute
// path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> tokens(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            tokens.emplace_back();
        } else {
            tokens.back() += static_cast<char>(data[i]);
        }
    }
    const CommandLine line = ReadCommandLine(tokens);
    if (line.StartLine == 0 || line.StartLine < -1) {
        std::abort();
    }
    if (line.FileGiven && (line.CurrentFileName.empty() || line.CurrentFileName[0] != '/')) {
        std::abort();
    }
    return 0;
}
