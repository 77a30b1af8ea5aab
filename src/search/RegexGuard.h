// RegexGuard: what keeps every match of a regular expression within a bound
// of time: the places in a pattern where the matcher ticks, and the clock
// those ticks read.
//
// The library's match limit counts the backtracking points of groups, but
// not the steps of a repeated single character: its machine code counts none
// of them, its interpreter counts each point but not the scan that follows
// it, and both start the count afresh at every start position. So
// a{0,3000}a{0,3000}[bc] over a long run of a's, or a*a*a*[bc], run for
// minutes below any limit. Between two passes of the matcher over the end of
// a repeated item it does at most one scan of the subject, so a tick right
// after every repeated item bounds the work between two ticks by the
// subject's length; the clock ends the match once the ticks have run longer
// than the subject's allowance. A pattern without repeated items takes time
// linear in its subject and gets no tick at all. (Ticks in front of the
// repeats bound less: a back reference after a repeat then compares as much
// as the subject for each step back between two ticks; and a pattern that
// starts with a repeat then ticks at every place a match may start, which
// measured slower than the ticks behind.)
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The number of the callout that ticks; the matcher's other callout (the end
// of a match, RegexPattern.cpp) has 1. The library's automatic callouts
// (255) tick too.
inline constexpr uint32_t kRegexTickCallout = 2;
inline constexpr uint32_t kRegexAutoCallout = 255;

// An item of a pattern as the library parsed it: its first byte and length
// in the pattern's text (the automatic callouts' view of it).
struct RegexItem {
    size_t position = 0;
    size_t length = 0;
};

// Whether the item's text ends with a repeat: *, +, ?, {n,}, {n,m} (with a
// lazy or possessive mark), not escaped. extended: the pattern is written in
// extended mode, where white space may stand between an item and its repeat
// and after it.
bool EndsWithRepeat(const std::string& pattern, const RegexItem& item, bool extended);

// The pattern with a tick after each repeated item (items as the library
// enumerates them, in any order, repeats possible), or nullopt when its text
// cannot take them safely (\Q...\E, comments of extended mode), which then
// wants the library's automatic callouts. A pattern without repeated items
// comes back as it is.
std::optional<std::string> WithRepeatTicks(const std::string& pattern,
                                           const std::vector<RegexItem>& items);

// The clock of one match: started by the matcher before it calls the
// library, read by the ticks. The clock is read only every kTicksPerRead
// ticks, so a match that ticks little never reads it.
class RegexClock {
public:
    using Clock = std::chrono::steady_clock;

    // The time a match may take: a floor every subject gets, and more for
    // each byte of a long one. A normal pattern runs at hundreds of
    // megabytes a second, far inside either.
    static constexpr std::chrono::milliseconds kFloor{250};
    static constexpr std::chrono::nanoseconds kPerByte{200};
    static constexpr uint32_t kTicksPerRead = 64;

    void Start(size_t subjectLength) {
        ticks_ = 0;
        timing_ = false;
        allowed_ = kFloor + kPerByte * static_cast<int64_t>(subjectLength);
    }
    // False once the match has run past its allowance.
    bool Tick() {
        if (++ticks_ % kTicksPerRead != 0) {
            return true;
        }
        const Clock::time_point now = Clock::now();
        if (!timing_) {
            timing_ = true;
            started_ = now;
            return true;
        }
        return now - started_ <= allowed_;
    }

private:
    uint32_t ticks_ = 0;
    bool timing_ = false;
    Clock::time_point started_{};
    Clock::duration allowed_{};
};
