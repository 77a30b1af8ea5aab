// CharsetIconv: one conversion of the system's iconv between two encodings,
// closed with its owner.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>

class IconvConversion {
public:
    // Why Convert stopped.
    enum class Stop : uint8_t {
        Done,        // every byte converted
        Invalid,     // the bytes at `consumed` are no character of the source
        Incomplete,  // they begin one that the end of the input cuts off
        NoMemory,    // the output could not grow
        Failed,      // the conversion cannot be made
    };

    // From the encoding `from` to `to`, in iconv's names.
    IconvConversion(const char* to, const char* from);
    ~IconvConversion();
    IconvConversion(const IconvConversion&) = delete;
    IconvConversion& operator=(const IconvConversion&) = delete;

    // False when iconv knows no such conversion.
    bool Ok() const { return cd_ != kNone; }

    // Converts the characters of in[0..length), appending them to out;
    // consumed receives the number of input bytes taken.
    Stop Convert(const char* in, size_t length, std::string& out, size_t& consumed);
    // Appends what a conversion with state still holds (a letter waiting
    // for a combining mark, say) and returns to the initial state.
    Stop Flush(std::string& out);

private:
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    iconv_t cd_ = kNone;
};
