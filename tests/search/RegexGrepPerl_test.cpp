// Regular expressions against grep -P and perl on the same lines: a table of
// patterns (anchors, classes, alternation, counted repeats, groups and back
// references, look-around, \b, Unicode properties, case folding in both
// views) over a generated corpus and over the system's C headers. The
// matching lines must equal `grep -P -n`, the matches `grep -P -o -b` (found
// through the store's line searcher and the raw-byte scanner alike), and the
// replaced lines `perl -lpe 's/.../.../g'`.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "search/BufferSearcher.h"
#include "search/RegexByteScanner.h"
#include "search/RegexLineSearcher.h"
#include "search/RegexReplace.h"
#include "support/TempDir.h"
#include "text/LineStore.h"
#include "text/TextFile.h"

extern char** environ;

namespace {

// Runs argv with extra environment entries; its standard output, and its exit
// status in status (-1 when it could not be started).
std::string RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                    int& status) {
    // Set first, so that a failed pipe or a failed spawn both report -1 along with empty output.
    status = -1;
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string key = entry.substr(0, entry.find('='));
        // The inherited values of these three are dropped, so that the caller's entries are the
        // sole ones. With two entries of one name it would be unclear which one the tool reads.
        if (key != "LC_ALL" && key != "LANG" && key != "P") {
            env.push_back(entry);
        }
    }
    std::vector<char*> args;
    for (const auto& a : argv) {
        // posix_spawn wants pointers to non-const char. They point into the strings of argv, which
        // outlive the call.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    // Pointers are taken once env is complete, because a growing vector may move its strings and
    // leave earlier pointers dangling.
    std::vector<char*> envp;
    for (const auto& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the write end of the pipe, the read end is closed and
    // error messages are dropped, so the returned text is standard output alone.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn does no PATH search, so argv[0] has to be a path to the program, as kGrep and
    // kPerl are.
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    if (rc == 0) {
        char buf[65536];
        ssize_t n = 0;
        // Reading comes before waitpid: a child with more output than the pipe holds would block
        // on writing while the parent waited for its exit. The end of the data is seen because the
        // parent has closed its own write end.
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0) {
            out.append(buf, static_cast<size_t>(n));
        }
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        // A child ended by a signal has no exit status and counts as -1, like one that was not
        // started.
        status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }
    ::close(fds[0]);
    return out;
}

constexpr const char* kGrep = "/usr/bin/grep";
constexpr const char* kPerl = "/usr/bin/perl";

// grep that knows -P: 1 (no match) on an empty file, 2 when -P is missing.
bool GrepHasP() {
    if (::access(kGrep, X_OK) != 0) {
        return false;
    }
    int status = 0;
    RunTool({kGrep, "-P", "-c", "x", "/dev/null"}, {"LC_ALL=C"}, status);
    return status == 1;
}

// One row of the table. Compare runs it against grep and, when repl is set, against perl; Search
// runs it through the line searcher, the byte scanner and the replacer.
struct GrepCase {
    const char* pattern;
    // Clears kSearchCaseSensitive on our side, adds -i for grep and puts (?i) before the pattern
    // for perl.
    bool caseless;
    bool utf8Only;     // Unicode properties and folding: the UTF-8 view only
    bool offsets;      // compared with grep -o -b (patterns that never match empty)
    const char* repl;  // replacement to compare with perl, or nullptr
};

// Rows such as "x*" and "\\b" have offsets false because they can match empty text, which grep -o
// does not print. Where a letter that is a hex digit follows a \x escape, the literal is split,
// since "\x9Fe" would be read as one longer escape.
const GrepCase kGrepCases[] = {
    {"^#include", false, false, true, "//$0"},
    {";$", false, false, true, nullptr},
    {"^\\s*$", false, false, false, nullptr},
    {"[A-Z_]{4,}", false, false, true, "<\\0>"},
    {"\\d{3,}", false, false, true, "$$\\0\\\\"},
    {"0x[0-9a-fA-F]+", false, false, true, nullptr},
    {"\\bint\\b", false, false, true, "long"},
    {"foo|bar|baz", false, false, true, "[${0}]"},
    {"(?:un)?signed\\s+(?:long|int)", false, false, true, nullptr},
    {"E[A-Z]+VAL", false, false, true, nullptr},
    {"\\b(\\w+)\\s+\\1\\b", false, false, true, "$1"},
    {"\"[^\"]*\"", false, false, true, "''"},
    {"\\w+(?=\\()", false, false, true, nullptr},
    {"(?<=struct )\\w+", false, false, true, "S_\\0"},
    {"\\b(?!for\\b)[a-z]+\\s*\\(", false, false, true, nullptr},
    {"(?<![\\w.])\\d+", false, false, true, nullptr},
    {"[[:upper:]][[:lower:]]+", false, false, true, nullptr},
    {"^.{70,}$", false, false, true, nullptr},
    {"(a|b){2}c", false, false, true, nullptr},
    {"/\\*.*?\\*/", false, false, true, ""},
    {"\\s{2,}", false, false, true, " "},
    {"x{2}|y{3,4}", false, false, true, nullptr},
    {"(\\d+)-(\\d+)-(\\d+)", false, false, true, "\\3/\\2/${1}"},
    {"^(\\w+)", false, false, true, "[$1]"},
    {"(?i)error", false, false, true, nullptr},
    {"\\bthe\\b", true, false, true, "THE"},
    {"[aeiou]{3}", true, false, true, nullptr},
    {"\\$\\w+", false, false, true, nullptr},
    {"\\w+@\\w+\\.\\w+", false, false, true, nullptr},
    {"x*", false, false, false, "-"},
    {"\\b", false, false, false, "|"},
    {"[^\\x00-\\x7F]+", false, true, true, nullptr},
    {"\\p{Lu}\\p{Ll}+", false, true, true, "\\0!"},
    {"\\p{Greek}+", false, true, true, nullptr},
    {"\\p{Han}", false, true, true, nullptr},
    {"stra\xC3\x9F"
     "e",
     true, true, true, nullptr},
    {"\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1", true, true, true, "GR"},
    {"\\w+", false, true, true, nullptr},
    {"caf\xC3\xA9|na\xC3\xAFve", true, true, true, nullptr},
};

// A corpus of LF lines: code, prose, numbers, dates, repeated words, UTF-8
// words and, in the UTF-8 corpus, bytes that are no UTF-8.
std::vector<std::string> MakeCorpus(bool withUnicode) {
    const std::vector<std::string> ascii = {"#include <stdio.h>",
                                            "int main(void) {",
                                            "    return EINVAL;",
                                            "unsigned long x = 0x1Fa;",
                                            "signed  int y;",
                                            "the the cat",
                                            "The Error and ERROR",
                                            "foo bar baz qux",
                                            "struct point p;",
                                            "/* a comment */ code /* two */",
                                            "\"quoted\" and \"more\"",
                                            "2027-01-02 10:20",
                                            "mail me@example.org",
                                            "$HOME and $PATH",
                                            "aac abc bbc",
                                            "xx yyy yyyy",
                                            "for (i = 0; i < 9; ++i)",
                                            "EXIT_VAL ESCVAL EVAL",
                                            "ioaeu queue",
                                            "",
                                            "   ",
                                            "x",
                                            "12345 6 789",
                                            "call(me) now()",
                                            "a.5 b5 .5",
                                            "word1 word1 word2"};
    const std::vector<std::string> unicode = {
        "Stra\xC3\x9F"
        "e STRA\xC3\x9F"
        "E stra\xE1\xBA\x9E"
        "e",
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 "
        "\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E text",
        "Caf\xC3\xA9 NA\xC3\x8FVE na\xC3\xAFve",
        "\xC3\x84pfel \xC3\x96l \xC3\x9C"
        "ber",
        "bad \xFF byte \xC3 here",
        "\xE2\x82\xAC 5"};
    // A fixed seed gives the same corpus on each run, so a failure can be repeated.
    std::mt19937 rng(2024);
    std::vector<std::string> lines;
    for (int i = 0; i < 4000; ++i) {
        std::string line;
        // parts is 0 to 3 and the loop below includes it, so a line is joined from one to four
        // pieces.
        const int parts = static_cast<int>(rng() % 4);
        for (int k = 0; k <= parts; ++k) {
            // Without withUnicode the random draw is skipped as well, so the two corpora take
            // different sequences: the ASCII one is not the other with some lines removed.
            const bool u = withUnicode && rng() % 4 == 0;
            const auto& pool = u ? unicode : ascii;
            if (k > 0) {
                // Two blanks about one time in three, which gives "\\s{2,}" something to find
                // between pieces.
                line += rng() % 3 == 0 ? "  " : " ";
            }
            line += pool[rng() % pool.size()];
        }
        if (rng() % 50 == 0) {
            // About one line in fifty becomes a run of 70 to 109 letters, long enough for
            // "^.{70,}$" whatever the pieces add up to.
            line = std::string(70 + rng() % 40, 'a');
        }
        lines.push_back(line);
    }
    return lines;
}

// Whether s is valid UTF-8 (perl's UTF-8 input must be).
bool IsUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The leading bits of the first byte give the length of the sequence: 0xC3 >> 5 is 6, so
        // two bytes. A continuation byte or 0xFF fits no row and gives 0.
        const size_t n = c < 0x80         ? 1
                         : (c >> 5) == 6  ? 2
                         : (c >> 4) == 14 ? 3
                         : (c >> 3) == 30 ? 4
                                          : 0;
        // Rejects a sequence cut off by the end of the string, and the lead bytes 0xC0 and 0xC1,
        // which could just encode ASCII in two bytes.
        if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) {
            return false;
        }
        for (size_t k = 1; k < n; ++k) {
            // Continuation bytes have the form 10xxxxxx. In the corpus line with "\xC3 here" the
            // blank after 0xC3 fails this test, so the line is not given to perl in the UTF-8
            // view.
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += n;
    }
    return true;
}

bool IsAscii(const std::string& s) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as less than 0x80.
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The lines of a file of LF lines.
std::vector<std::string> SplitLf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    // getline drops the LF and yields no extra empty line after the last one, so SplitLf undoes
    // Join. Empty lines in between are kept.
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) {
        text += l + "\n";
    }
    return text;
}

// The C headers: every regular file *.h directly in /usr/include, without CR
// bytes, NUL bytes or lines the editor would not load.
std::vector<std::string> SystemHeaders() {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec given, a directory that can't be opened yields an empty range instead of an
    // exception, and the caller then gets no lines.
    for (const auto& e : std::filesystem::directory_iterator("/usr/include", ec)) {
        if (e.is_regular_file(ec) && e.path().extension() == ".h") {
            names.push_back(e.path().string());
        }
    }
    // The directory order is unspecified; sorting makes offsets and line numbers the same from run
    // to run.
    std::sort(names.begin(), names.end());
    std::vector<std::string> lines;
    for (const auto& n : names) {
        std::ifstream in(n, std::ios::binary);
        std::stringstream buf;
        buf << in.rdbuf();
        std::string text = buf.str();
        // The scanner takes a CR as a line end while grep splits at LF, so a CR left in would
        // shift the comparison.
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        // A NUL drops the whole header, whereas an overlong line below is dropped on its own.
        if (text.find('\0') != std::string::npos) {
            continue;
        }
        for (auto& l : SplitLf(text)) {
            if (l.size() < 4000) {
                lines.push_back(l);
            }
        }
    }
    return lines;
}

// Our answers for one view over one file.
struct Ours {
    std::set<int> lines;                  // 1-based
    std::vector<std::string> matches;     // "offset:text", as grep -o -b prints
    std::vector<std::string> rawMatches;  // the same through the byte scanner
    std::string replaced;
};

Ours Search(const std::string& path, const std::string& text, const std::vector<std::string>& lines,
            const std::vector<std::string>& perlLines, const GrepCase& c, bool utf8) {
    Ours ours;
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    EXPECT_TRUE(LoadText(path.c_str(), store, longest));
    std::vector<size_t> offsets;
    size_t at = 0;
    for (const auto& l : lines) {
        // The offset of each line's first byte in the joined text, with one byte for its LF: lines
        // "ab" and "c" start at 0 and 3.
        offsets.push_back(at);
        at += l.size() + 1;
    }
    // The same mode serves the line searcher and, through RegexOptionsOfMode, the byte scanner, so
    // both work with the same case and character set rules.
    const uint16_t mode =
        static_cast<uint16_t>((c.caseless ? 0 : kSearchCaseSensitive) | (utf8 ? kSearchUtf8 : 0));
    RegexLineSearcher searcher(store.get(), c.pattern, std::strlen(c.pattern), -1, -1, mode);
    EXPECT_EQ(searcher.Status(), kSearchUsable) << c.pattern << ": " << searcher.ErrorText();
    LineMatch m;
    int32_t line = 0;
    int32_t col = 0;
    bool refuse = false;
    while (searcher.Find(line, col, refuse, m)) {
        // A hit on a line past the corpus is not recorded, which also keeps the indexes into
        // offsets and lines in range. The search still moves on from it.
        if (static_cast<size_t>(m.line) < lines.size()) {
            ours.lines.insert(m.line + 1);
            // An empty match marks its line, as grep -n would print it, but adds no text, since
            // grep -o leaves empty matches out.
            if (m.length > 0) {
                ours.matches.push_back(
                    std::to_string(offsets[static_cast<size_t>(m.line)] +
                                   static_cast<size_t>(m.col)) +
                    ":" +
                    lines[static_cast<size_t>(m.line)].substr(static_cast<size_t>(m.col),
                                                              static_cast<size_t>(m.length)));
            }
        }
        line = m.line;
        col = m.col + m.length;
        // After an empty match line and col stay the same, so refuse is what makes the next Find
        // move on.
        refuse = m.length == 0;
    }
    // Find returning false ends the loop without telling why, so a failed search is ruled out
    // here; otherwise it could pass for a short list of matches.
    EXPECT_EQ(searcher.Failure(), 0);

    // The pattern is compiled a second time for raw bytes. Its offsets count from the start of the
    // text, so they need no per-line table.
    const RegexPattern raw(c.pattern, std::strlen(c.pattern),
                           RegexOptionsOfMode(mode, RegexSubject::Bytes));
    RegexByteScanner scanner(raw);
    EXPECT_TRUE(scanner.Usable());
    size_t from = 0;
    refuse = false;
    size_t start = 0;
    size_t length = 0;
    while (from <= text.size() && scanner.Next(text.data(), text.size(), from, refuse, start,
                                               length) == RegexResult::Match) {
        if (length > 0) {
            ours.rawMatches.push_back(std::to_string(start) + ":" + text.substr(start, length));
        }
        from = start + length;
        refuse = length == 0;
    }

    if (c.repl) {
        RegexMatcher matcher(searcher.Pattern());
        const RegexReplacement repl(c.repl, std::strlen(c.repl));
        std::string out;
        size_t count = 0;
        // Each line is replaced on its own without its LF, as perl does under -l, and gets the LF
        // back afterwards. The expected result is Match for every line, including those the
        // pattern does not occur in.
        for (const auto& l : perlLines) {
            EXPECT_EQ(ReplaceAllInText(matcher, l.data(), l.size(), repl, out, count),
                      RegexResult::Match);
            ours.replaced += out + "\n";
        }
    }
    return ours;
}

// The replacement text in perl's syntax: literal characters escaped, groups
// as ${n} and the whole match as $&.
std::string PerlReplacement(const char* repl) {
    std::string out;
    const std::string r(repl);
    for (size_t i = 0; i < r.size(); ++i) {
        const char c = r[i];
        const char next = i + 1 < r.size() ? r[i + 1] : '\0';
        if ((c == '\\' && next == '\\') || (c == '$' && next == '$')) {
            out += std::string("\\") + c;
            ++i;
        } else if ((c == '\\' || c == '$') && next >= '0' && next <= '9') {
            // The braces keep a digit that follows from being read as part of the group number.
            // One digit is taken, so \3/\2 becomes ${3}\/${2}.
            out += next == '0' ? std::string("$&") : std::string("${") + next + "}";
            ++i;
        } else if (c == '$' && next == '{' && r.find('}', i) != std::string::npos) {
            // The name lies between "${" and "}". In [${0}] the sign is at 1 and the brace at 4,
            // so one character, "0", is cut out and the whole becomes \[$&\].
            const std::string n = r.substr(i + 2, r.find('}', i) - i - 2);
            out += n == "0" ? std::string("$&") : "${" + n + "}";
            i = r.find('}', i);
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ') {
            // Letters and digits must stay bare, because a backslash would give many of them a
            // meaning of their own in perl, such as \n or \U.
            out += c;
        } else {
            // Other characters are escaped, which also covers # as the delimiter of the s###
            // command and perl's own $ and @.
            out += std::string("\\") + c;
        }
    }
    return out;
}

std::vector<std::string> Lines(const std::string& out) {
    return SplitLf(out);
}

// generated: every pattern must match somewhere, so no comparison is empty.
void Compare(const std::string& label, const std::vector<std::string>& lines, bool utf8, bool perl,
             bool generated) {
    TempDir dir("regex-grep");
    const std::string path = dir.File("corpus.txt");
    const std::string text = Join(lines);
    {
        // The inner block closes the stream, so the text is on disk before Search loads the file
        // and grep opens it.
        std::ofstream f(path, std::ios::binary);
        f << text;
    }
    const std::string locale = utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C";
    // perl reads UTF-8 input as characters: only the valid lines.
    std::vector<std::string> perlLines;
    // In the code page view no line is dropped. Search gets this same list, so our replaced text
    // and perl's cover the same lines.
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(perlLines),
                 [utf8](const std::string& l) { return !utf8 || IsUtf8(l); });
    const std::string perlPath = dir.File("perl.txt");
    {
        std::ofstream f(perlPath, std::ios::binary);
        f << Join(perlLines);
    }
    for (const GrepCase& c : kGrepCases) {
        // These rows need Unicode properties or folding, which the code page view does not offer.
        if (c.utf8Only && !utf8) {
            continue;
        }
        SCOPED_TRACE(label + (utf8 ? " (UTF-8 view) " : " (code page view) ") + c.pattern);
        const Ours ours = Search(path, text, lines, perlLines, c, utf8);
        // grep takes Unicode classes only when told to.
        const std::string grepPattern = utf8 ? std::string("(*UCP)") + c.pattern : c.pattern;
        // -a makes grep treat the file as text. Bytes that are no UTF-8 could otherwise make it
        // report a binary file instead of printing the lines.
        std::vector<std::string> args = {kGrep, "-a", "-P"};
        if (c.caseless) {
            args.push_back("-i");
        }
        int status = 0;
        std::vector<std::string> n = args;
        // The "--" ends the options, so a pattern that starts with a dash is still taken as a
        // pattern.
        n.insert(n.end(), {"-n", "--", grepPattern, path});
        std::set<int> grepLines;
        for (const auto& l : Lines(RunTool(n, {locale}, status))) {
            // With a single file grep prints "12:text", so the digits before the first colon are
            // the line number, counted from 1 like ours.
            grepLines.insert(std::stoi(l.substr(0, l.find(':'))));
        }
        // Status 1 means no match, which is a valid answer; 2 means an error. A failed ASSERT
        // leaves Compare, so the remaining patterns of this view are not run, but the test goes
        // on.
        ASSERT_LE(status, 1) << "grep failed";
        EXPECT_EQ(ours.lines, grepLines);
        if (generated) {
            // Guards the table and the corpus: two empty sets would be equal and prove nothing.
            // Real headers can't promise a hit for each pattern, so they are exempt.
            EXPECT_FALSE(grepLines.empty()) << "the corpus holds no match";
        }
        if (c.offsets) {
            // grep -o -b prints each match as "offset:text" with the offset counted from the start
            // of the file. Both of our lists are compared in order.
            std::vector<std::string> o = args;
            o.insert(o.end(), {"-o", "-b", "--", grepPattern, path});
            const auto grepMatches = Lines(RunTool(o, {locale}, status));
            EXPECT_EQ(ours.matches, grepMatches);
            EXPECT_EQ(ours.rawMatches, grepMatches);
        }
        if (c.repl && perl) {
            // The pattern travels in the environment, so a # in it, as in "^#include", can't end
            // the s### command. The replacement is part of the program, because perl has to
            // interpret its $& and ${n}. Environment values arrive as bytes, hence the decode in
            // the UTF-8 view.
            const std::string program =
                std::string(utf8 ? "BEGIN { $p = $ENV{P}; utf8::decode($p) } "
                                 : "BEGIN { $p = $ENV{P} } ") +
                "s#" + (c.caseless ? "(?i)" : "") + "$p#" + PerlReplacement(c.repl) + "#g";
            std::vector<std::string> p = {kPerl};
            if (utf8) {
                // Makes perl read its input and write its output as UTF-8, so that \w and the like
                // see characters and not single bytes.
                p.push_back("-CSD");
            }
            p.insert(p.end(), {"-lpe", program, perlPath});
            // RunTool removes an inherited P, so the value seen by the program is this pattern.
            const std::string want = RunTool(p, {locale, std::string("P=") + c.pattern}, status);
            ASSERT_EQ(status, 0) << "perl failed: " << program;
            EXPECT_EQ(ours.replaced, want) << program;
        }
    }
}

// Finds out before each test which tools are present. Without a grep that knows -P the test is
// skipped; without perl just the replacements are left out.
class RegexAgainstGrep : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GrepHasP()) {
            GTEST_SKIP() << "grep with -P is not installed: the comparison is skipped";
        }
        perl_ = ::access(kPerl, X_OK) == 0;
        if (!perl_) {
            std::printf("perl is not installed: the replacements are not compared\n");
        }
    }
    bool perl_ = false;
};

// The views get different corpora: the UTF-8 one includes bytes that are no UTF-8, which perl is
// spared but grep and our searchers have to handle.
TEST_F(RegexAgainstGrep, GeneratedCorpusInBothViews) {
    const auto unicode = MakeCorpus(true);
    Compare("generated", unicode, true, perl_, true);
    // The code page view has its own letters and case pairs beyond ASCII (see
    // RegexTables_test); against the C locale it is compared on ASCII text.
    Compare("generated", MakeCorpus(false), false, perl_, true);
}

TEST_F(RegexAgainstGrep, SystemHeadersInBothViews) {
    const auto headers = SystemHeaders();
    if (headers.empty()) {
        GTEST_SKIP() << "/usr/include holds no headers here: that comparison is skipped";
    }
    Compare("/usr/include", headers, true, perl_, false);
    std::vector<std::string> ascii;
    // Drops each header line with a byte from 0x80 up, for the same reason as in the generated
    // corpus. Line numbers and offsets then refer to the reduced list, which Compare writes to a
    // file of its own.
    std::copy_if(headers.begin(), headers.end(), std::back_inserter(ascii), IsAscii);
    Compare("/usr/include", ascii, false, perl_, false);
}

}  // namespace
