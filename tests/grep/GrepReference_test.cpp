// The run against an outside reference: on a generated tree and on the
// system's headers, every text match (file, line number, line bytes) equals
// what grep -n -F reports for the same file, and every raw match offset what
// grep -o -b -a -F reports; a regular expression likewise against grep -P,
// through the same pool of threads.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "GrepTestSupport.h"
#include "grep/FileList.h"
#include "grep/GrepOptions.h"
#include "grep/GrepRun.h"

namespace {

using Entries = std::vector<std::string>;
// Each path is one argument of the command line, so this bounds its length: 2500 paths make three
// calls, of 1000, 1000 and 500.
constexpr size_t kFilesPerCall = 1000;

// path -> entries, as the reference reports them: "N:line" or "offset".
std::map<std::string, Entries> Reference(const std::vector<std::string>& paths,
                                         const std::string& text, bool ignoreCase, bool raw,
                                         bool regex, bool* found) {
    std::map<std::string, Entries> result;
    for (size_t from = 0; from < paths.size(); from += kFilesPerCall) {
        // -a makes grep print matches of a file with NUL bytes too. -H puts the name before each
        // match even when a call holds a single file, and -Z ends that name with a NUL; the
        // parsing below relies on both.
        std::vector<std::string> argv = {"grep", "-a", regex ? "-P" : "-F", "-H", "-Z"};
        argv.push_back(raw ? "-o" : "-n");
        if (raw) {
            argv.push_back("-b");
        }
        if (ignoreCase) {
            argv.push_back("-i");
        }
        argv.push_back("-e");
        argv.push_back(text);
        argv.push_back("--");
        for (size_t i = from; i < paths.size() && i < from + kFilesPerCall; ++i) {
            argv.push_back(paths[i]);
        }
        const std::string out = RunCapture(argv, found);
        size_t pos = 0;
        while (pos < out.size()) {
            // One record is name, NUL, rest, LF. The LF is looked for from the NUL on, so a name
            // that itself holds a newline stays whole. Without a NUL, the second search starts at
            // npos and fails too, and the loop ends.
            const size_t nul = out.find('\0', pos);
            const size_t nl = out.find('\n', nul);
            if (nul == std::string::npos || nl == std::string::npos) {
                break;
            }
            const std::string path = out.substr(pos, nul - pos);
            std::string rest = out.substr(nul + 1, nl - nul - 1);
            // With -o -b the rest reads "96:needle", and only "96" is kept. The matched bytes are
            // dropped, so raw matches are compared by offset alone.
            if (raw) {
                rest = rest.substr(0, rest.find(':'));
            } else if (!rest.empty() && rest.back() == '\r') {
                rest.pop_back();  // the CR of a CR LF line end
            }
            // A path gets a key only with its first match, so a file without matches is absent
            // from the result.
            result[path].push_back(rest);
            pos = nl + 1;
        }
    }
    return result;
}

// Our entries in the reference's form, by file, and the files scanned raw.
void Ours(const MatchList& list, std::map<std::string, Entries>& text,
          std::map<std::string, Entries>& raw) {
    // The list is flat: a header names the file that the entries after it belong to, up to the
    // next header.
    std::string current;
    bool isRaw = false;
    for (const MatchEntry& e : list) {
        if (e.IsHeader()) {
            current = e.bytes;
            // Indexing the map creates the key even if no match follows. CompareWithGrep relies on
            // this to tell by count() that a file was scanned raw.
            isRaw = e.kind == EntryKind::BinaryHeader;
            (isRaw ? raw : text)[current];
            continue;
        }
        if (isRaw) {
            // In a raw file the number is a byte offset, in a text file a line number counted from
            // 1.
            raw[current].push_back(std::to_string(e.number));
        } else {
            text[current].push_back(std::to_string(e.number) + ":" + e.bytes);
        }
    }
}

// Runs over every file of dir and its subdirectories and compares.
void CompareWithGrep(const std::string& dir, const std::string& text, bool caseSensitive,
                     size_t minMatches, bool regex = false) {
    GrepOptions opts;
    opts.regex = regex;
    opts.directory = dir;
    opts.fileSpec = "*.*";
    opts.subdirectories = true;
    opts.caseSensitive = caseSensitive;
    opts.searchText = text;
    ASSERT_TRUE(ListSpecFiles(dir, opts.fileSpec, opts.chosenFiles));
    for (const std::string& sub : ListSubdirectories(dir)) {
        // Following ".." would lead out of the tree under test.
        if (sub != "..") {
            opts.chosenDirs.push_back(sub);
        }
    }
    // The paths are listed before the run, which empties opts.chosenFiles. The reference then
    // searches exactly the files that the run is given.
    const std::vector<std::string> paths = Strings(BuildFileList(opts, {}, {}, nullptr).paths);
    GrepRunState state;
    const GrepRunResult result = RunGrep(opts, state, {});
    ASSERT_EQ(result.code, kGrepDone);
    // A full list would cut our entries short while grep reports all of its own.
    ASSERT_FALSE(state.listFull.load()) << "choose a rarer text";
    EXPECT_EQ(LeftOutText(result.leftOut), "");
    // Two empty results would be equal as well, so the floor makes sure that there was something
    // to compare.
    EXPECT_GE(state.matches.load(), minMatches);

    std::map<std::string, Entries> ourText;
    std::map<std::string, Entries> ourRaw;
    Ours(result.list, ourText, ourRaw);
    bool found = false;
    const auto lines = Reference(paths, text, !caseSensitive, false, regex, &found);
    if (!found) {
        GTEST_SKIP() << "grep is not installed";
    }
    // Both forms are fetched for all paths, since the choice between lines and offsets is made for
    // each file below.
    const auto offsets = Reference(paths, text, !caseSensitive, true, regex, &found);
    const Entries none;
    // The loop goes over the listed paths and over neither map, so a file that just one side
    // reports fails the comparison as well. A path missing from a map counts as having no entries.
    for (const std::string& path : paths) {
        const bool raw = ourRaw.count(path) != 0;
        const auto& reference = raw ? offsets : lines;
        const auto ref = reference.find(path);
        const auto& ours = raw ? ourRaw : ourText;
        const auto mine = ours.find(path);
        EXPECT_EQ(mine == ours.end() ? none : mine->second,
                  ref == reference.end() ? none : ref->second)
            << path;
    }
}

std::string RandomText(std::mt19937& rng, size_t lines, size_t maxLen, const char* lineEnd) {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz ABCDEFG_0123456789.,;:(){}";
    std::uniform_int_distribution<size_t> len(0, maxLen);
    // The distribution includes its upper bound, and sizeof counts the closing NUL: for "abc" it
    // is 4 and the last index 2.
    std::uniform_int_distribution<size_t> ch(0, sizeof kAlphabet - 2);
    std::uniform_int_distribution<int> plant(0, 9);
    std::string text;
    for (size_t i = 0; i < lines; ++i) {
        std::string line;
        const size_t n = len(rng);
        for (size_t k = 0; k < n; ++k) {
            line += kAlphabet[ch(rng)];
        }
        // About one line in ten gets the word in its middle, half of these in two spellings.
        // "NeeDle needle" is still one entry in a text file, since a line is listed once.
        if (plant(rng) == 0) {
            line.insert(line.size() / 2, plant(rng) < 5 ? "needle" : "NeeDle needle");
        }
        text += line + lineEnd;
    }
    return text;
}

std::string RandomBytes(std::mt19937& rng, size_t n) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> plant(0, 999);
    std::string bytes;
    // A word planted after the last byte is kept whole, so the result can be up to 12 bytes longer
    // than n.
    while (bytes.size() < n) {
        bytes += static_cast<char>(byte(rng));
        if (plant(rng) == 0) {
            // In the doubled word the second match starts where the first ends, and both offsets
            // must be reported.
            bytes += plant(rng) < 500 ? "needle" : "needleneedle";
        }
    }
    return bytes;
}

TEST(GrepReference, GeneratedTree) {
    TestTree tree;
    // The fixed seed gives the same files on each run of one build, so a failure can be repeated.
    std::mt19937 rng(7);
    tree.Write("plain.txt", RandomText(rng, 2000, 120, "\n"));
    tree.Write("dos lines.txt", RandomText(rng, 2000, 120, "\r\n"));
    tree.Write("no end at all.txt", "last needle");
    tree.Write("empty.txt", "");
    tree.Write(".dotfile", RandomText(rng, 50, 80, "\n"));
    tree.Write("sub/deeper/big.txt", RandomText(rng, 40000, 60, "\n"));
    // The second line is too long for a text, so the file is compared by offsets: 0 and 7 + 40000
    // = 40007.
    tree.Write("sub/long line.txt", "needle\n" + std::string(40000, 'x') + "needle\n");
    tree.Write("sub/name\nwith newline", RandomText(rng, 100, 80, "\n"));
    tree.Write("sub/bytes\xff\xfe.txt", RandomText(rng, 100, 80, "\n"));
    tree.Write("sub/data.bin", RandomBytes(rng, 300000));
    // The single NUL is the very last byte, yet it turns the whole file raw.
    tree.Write("sub/tail.bin", RandomText(rng, 1000, 50, "\n") + std::string(1, '\0'));
    tree.Write(".hidden/never.txt", "needle\n");
    tree.Write("sub/.dotdir/never.txt", "needle\n");
    // The link leads from sub back to the root, a cycle for a walk that follows links.
    ASSERT_EQ(::symlink("..", tree.Path("sub/loop").c_str()), 0);
    // The FIFO has no writer, so an ordinary open for reading would block the test.
    ASSERT_EQ(::mkfifo(tree.Path("sub/fifo.txt").c_str(), 0600), 0);
    CompareWithGrep(tree.Root(), "needle", true, 100);
    CompareWithGrep(tree.Root(), "needle", false, 100);
    // Nothing here can match a line end or a byte above ASCII, where the
    // reference's lines (LF only) and classes (the C locale) differ from ours.
    for (const char* pattern : {"n[aeiou]{2}dle(?: [Nn]eedle)?", "(?<=[a-z])needle(?=[a-z ])"}) {
        // The second pattern wants a letter before the word and a letter or space after it, so it
        // matches less often than the bare word; hence the lower floor.
        CompareWithGrep(tree.Root(), pattern, true, 50, true);
        CompareWithGrep(tree.Root(), pattern, false, 50, true);
    }
}

TEST(GrepReference, SystemHeaders) {
    const char* const kHeaders = "/usr/include";
    struct stat st {};
    if (::stat(kHeaders, &st) != 0 || !S_ISDIR(st.st_mode)) {
        GTEST_SKIP() << "no system headers";
    }
    // What the headers hold depends on the machine, so one match is enough here.
    CompareWithGrep(kHeaders, "EINVAL", true, 1);
    CompareWithGrep(kHeaders, "sigaction", false, 1);
    CompareWithGrep(kHeaders, "E[A-Z]+VAL", true, 1, true);
}

}  // namespace
