// RegexByteScanner: raw bytes with CR, LF and CR LF line ends, NUL bytes
// inside lines, forward and backward, against the bytes split into lines.
#include "search/RegexByteScanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "search/BufferSearcher.h"

namespace {

using Hit = std::pair<size_t, size_t>;

// The matches of each line found on its own, with file offsets.
std::vector<Hit> PerLine(const std::string& buf, const RegexPattern& pattern, bool backward) {
    // Line spans leave their line end out, so a hit can't include a CR or LF. For "a\r\nb" they
    // are (0,1) and (3,4).
    std::vector<std::pair<size_t, size_t>> lines;  // start, end
    size_t s = 0;
    // i runs up to and including buf.size(), so a last line without a line end is closed too. An
    // empty buffer gives one empty line (0,0), and "a\n" gives just (0,1).
    for (size_t i = 0; i <= buf.size(); ++i) {
        if (i == buf.size() && i > 0 && s == i) {
            break;  // no line after a final line end
        }
        if (i == buf.size() || buf[i] == '\r' || buf[i] == '\n') {
            lines.emplace_back(s, i);
            // CR LF is one line end. Without this skip the LF would close an extra empty line, and
            // "^$" would find a hit between the two bytes.
            if (i < buf.size() && buf[i] == '\r' && i + 1 < buf.size() && buf[i + 1] == '\n') {
                ++i;
            }
            s = i + 1;
        }
    }
    RegexMatcher m(pattern);
    std::vector<Hit> out;
    for (size_t k = 0; k < lines.size(); ++k) {
        // Backward takes the lines from last to first, so the hits come in the order in which Prev
        // reports them.
        const auto [ls, le] = lines[backward ? lines.size() - 1 - k : k];
        const char* t = buf.data() + ls;
        const size_t len = le - ls;
        size_t at = backward ? len : 0;
        bool refuse = false;
        for (;;) {
            const RegexResult r = backward
                                      ? m.FindLast(t, len, 0, at, refuse)
                                      : m.Find(t, len, at, len, refuse ? kRegexNotEmptyAtStart : 0);
            if (r != RegexResult::Match) {
                break;
            }
            // The matcher sees one line at a time and its offsets start at that line, so ls turns
            // them into buffer offsets.
            out.emplace_back(ls + m.MatchStart(), m.MatchEnd() - m.MatchStart());
            at = backward ? m.MatchStart() : m.MatchEnd();
            // An empty match leaves at where it was. The flag tells the next search not to accept
            // the same empty match there, without which the loop would not end.
            refuse = m.MatchStart() == m.MatchEnd();
        }
    }
    return out;
}

TEST(RegexByteScanner, FindsWhatTheLinesOneByOneHold) {
    std::mt19937 rng(13);
    const char* patterns[] = {"ab",  "^a", "b$",    "^$",    "a[^b]*b", "(?<!a)b", "\\s",
                              "a.b", "x*", "\\bab", "[ab]+", "(?i)AB",  "a\\x00",  "(?>a\\S*)b"};
    // The length is given because the text holds a NUL: built from the pointer alone, the string
    // would stop after five characters and lose both the NUL and the x.
    const std::string alphabet("ab \r\n\0x", 7);
    for (int round = 0; round < 300; ++round) {
        std::string buf;
        const size_t n = rng() % 80;
        for (size_t i = 0; i < n; ++i) {
            buf.push_back(alphabet[rng() % alphabet.size()]);
        }
        for (const char* pat : patterns) {
            RegexOptions options;
            options.caseSensitive = true;
            options.subject = RegexSubject::Bytes;
            const RegexPattern p(pat, std::strlen(pat), options);
            RegexByteScanner scanner(p);
            ASSERT_TRUE(scanner.Usable()) << pat;
            std::vector<Hit> forward;
            size_t from = 0;
            bool refuse = false;
            size_t start = 0;
            size_t length = 0;
            while (scanner.Next(buf.data(), buf.size(), from, refuse, start, length) ==
                   RegexResult::Match) {
                forward.emplace_back(start, length);
                // Each hit's end is the next start, the same stepping as in PerLine, so both lists
                // can be compared element by element.
                from = start + length;
                refuse = length == 0;
            }
            ASSERT_EQ(forward, PerLine(buf, p, false)) << pat << " round " << round;
            std::vector<Hit> backward;
            size_t to = buf.size();
            refuse = false;
            while (scanner.Prev(buf.data(), buf.size(), to, refuse, start, length) ==
                   RegexResult::Match) {
                backward.emplace_back(start, length);
                // Going backward, the next search ends where this hit starts, so hits don't
                // overlap.
                to = start;
                refuse = length == 0;
            }
            ASSERT_EQ(backward, PerLine(buf, p, true)) << pat << " round " << round;
        }
    }
}

}  // namespace
