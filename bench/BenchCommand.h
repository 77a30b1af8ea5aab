// Registry of scrivo-bench subcommands: each cmd_*.cpp registers its own.
#pragma once

#include <string_view>

namespace bench {

using CommandFn = int (*)(int argc, char** argv);  // argv[0] is the subcommand

struct Registration {
    Registration(std::string_view name, std::string_view usage, CommandFn fn);
};

}  // namespace bench

#define SCRIVO_BENCH_COMMAND(ident, name, usage, fn) \
    static const ::bench::Registration ident{name, usage, fn}
