// CharsetIconv: the iconv calls, with the output gathered into a string.
#include "platform/CharsetIconv.h"

#include <cerrno>
#include <new>

namespace {

constexpr size_t kOutStep = 4096;

}  // namespace

IconvConversion::IconvConversion(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

IconvConversion::~IconvConversion() {
    if (Ok())
        iconv_close(cd_);
}

IconvConversion::Stop IconvConversion::Convert(const char* in, size_t length, std::string& out,
                                               size_t& consumed) {
    consumed = 0;
    if (!Ok())
        return Stop::Failed;
    // No input asks iconv for what it holds. Its input pointer is not
    // const, though it never writes through it.
    const bool flush = in == nullptr;
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = length;
    char buffer[kOutStep];
    Stop stop = Stop::Done;
    for (;;) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(cd_, flush ? nullptr : &inPtr, &inLeft, &outPtr, &outLeft);
        const int error = result == static_cast<size_t>(-1) ? errno : 0;
        try {
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
        } catch (const std::bad_alloc&) {
            stop = Stop::NoMemory;
            break;
        }
        if (error == E2BIG)
            continue;
        if (error == EILSEQ)
            stop = Stop::Invalid;
        else if (error == EINVAL)
            stop = Stop::Incomplete;
        else if (error != 0)
            stop = Stop::Failed;
        break;
    }
    consumed = length - inLeft;
    return stop;
}

IconvConversion::Stop IconvConversion::Flush(std::string& out) {
    size_t consumed = 0;
    return Convert(nullptr, 0, out, consumed);
}
