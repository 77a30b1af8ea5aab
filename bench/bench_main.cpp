// scrivo-bench entry: dispatches to the registered subcommands.
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "BenchCommand.h"

namespace bench {
namespace {

// Static Registration objects fill one table during start-up, and main passes the command line,
// shifted by one, to the first entry with a matching name.
struct Entry {
    std::string_view name;
    std::string_view usage;
    CommandFn fn;
};

// The function-local static is built on first use, so registrations in separate translation units
// can run in whatever order their static initialisers come.
std::vector<Entry>& Commands() {
    static std::vector<Entry> commands;
    return commands;
}

}  // namespace

Registration::Registration(std::string_view name, std::string_view usage, CommandFn fn) {
    Commands().push_back({name, usage, fn});
}

}  // namespace bench

int main(int argc, char** argv) {
    if (argc >= 2) {
        for (const auto& c : bench::Commands()) {
            if (c.name == argv[1]) {
                return c.fn(argc - 1, argv + 1);
            }
        }
    }
    std::fprintf(stderr, "usage: scrivo-bench COMMAND ARGS...\n");
    for (const auto& c : bench::Commands()) {
        std::fprintf(stderr, "  scrivo-bench %.*s\n", static_cast<int>(c.usage.size()), c.usage.data());
    }
    return 2;
}
