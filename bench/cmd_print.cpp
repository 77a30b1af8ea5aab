// scrivo-bench print: runs scrivo-bench-print, which lies beside this
// program, with the same arguments. Printing needs the toolkit; keeping it
// in a program of its own spares every other command loading it.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "BenchCommand.h"

namespace {

constexpr int kFailure = 1;
constexpr const char* kPrintProgram = "scrivo-bench-print";

int PrintCommand(int, char** argv) {
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "print: cannot find the program's folder\n");
        return kFailure;
    }
    std::string program(self, static_cast<size_t>(n));
    program = program.substr(0, program.rfind('/') + 1) + kPrintProgram;
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "print: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return kFailure;
}

}  // namespace

SCRIVO_BENCH_COMMAND(kPrintCommand, "print",
                     "print FILE OUT.pdf [--hex] [--draft] [--from N --to M] [--header T]"
                     " [--footer T] [--margins L,T,B]",
                     PrintCommand);
