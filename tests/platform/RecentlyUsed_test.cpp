// The desktop's list of recently used files: a new list, the bookmarks of
// other programs kept byte for byte, the shapes other writers give the
// list, escaping, lists left alone, the size bound and the atomic write.
#include "platform/RecentlyUsed.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/FileBytes.h"
#include "support/HermeticHome.h"
#include "support/TempDir.h"

namespace {

// Checks how one use of a file is added to a list of bookmarks in XML. Use makes the request;
// RecentListWithUse takes and returns the text of a list, while RecordRecentUse works on a list on
// disk and reports a RecentListStatus. The expected texts are joined from OurBookmark,
// OurApplication, kHeader, kPhoto and kNotes and mostly compared to the byte, so a change in the
// written layout has to be made there too. The last test goes through AddToRecentlyUsed, which
// finds the list from the environment, and so changes HOME, XDG_DATA_HOME and the working
// directory of the test process.
constexpr const char* kBookmarkNs = "http://www.freedesktop.org/standards/desktop-bookmarks";
constexpr const char* kMimeNs = "http://www.freedesktop.org/standards/shared-mime-info";
// 2023-11-14T22:13:20.123456Z and a day later.
constexpr int64_t kNow = 1700000000123456;
// Times count microseconds in 64 bits: a day is 86400 * 1000000 = 86400000000, beyond 32 bits, so
// the first factor is widened before the multiplication.
constexpr int64_t kDay = int64_t{86400} * 1000000;
constexpr const char* kNowText = "2023-11-14T22:13:20.123456Z";
constexpr const char* kLaterText = "2023-11-15T22:13:20.123456Z";

// The time is passed in, not read from a clock, so that the resulting text can be compared
// exactly. The type has to agree with the text/plain that OurBookmark expects.
RecentUse Use(const std::string& file, int64_t now = kNow) {
    return {file, kRecentTextType, "scrivo", "/opt/q/scrivo %f", now};
}

// Replaces the first from in text by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // A missing from fails the test but does not end it: ASSERT cannot be used in a function that
    // returns a value, so the text goes back unchanged and the comparison that follows fails as
    // well.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The command line is expected in single quotes, which stand as &apos; in the attribute. The count
// is a parameter because a repeated use by the same program raises it instead of adding a second
// entry.
std::string OurApplication(const std::string& time, int count) {
    return "<bookmark:application name=\"scrivo\" exec=\"&apos;/opt/q/scrivo %f&apos;\" "
           "modified=\"" +
           time + "\" count=\"" + std::to_string(count) + "\"/>";
}

// A new bookmark of ours for href, in the layout of the list.
std::string OurBookmark(const std::string& href, const std::string& time) {
    // A first use gives the bookmark one time for added, modified and visited, and the same time
    // with count 1 to its application entry. Later uses of the file no longer match this text,
    // since added then stays behind.
    return "  <bookmark href=\"" + href + "\" added=\"" + time + "\" modified=\"" + time +
           "\" visited=\"" + time +
           "\">\n"
           "    <info>\n"
           "      <metadata owner=\"http://freedesktop.org\">\n"
           "        <mime:mime-type type=\"text/plain\"/>\n"
           "        <bookmark:applications>\n"
           "          " +
           OurApplication(time, 1) +
           "\n"
           "        </bookmark:applications>\n"
           "      </metadata>\n"
           "    </info>\n"
           "  </bookmark>\n";
}

// These strings are set up at run time in the order they stand in this file, so kToolkitList has
// to come after the parts it is joined from.
const std::string kHeader = std::string(
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<xbel version=\"1.0\"\n"
                                "      xmlns:bookmark=\"") +
                            kBookmarkNs + "\"\n      xmlns:mime=\"" + kMimeNs + "\"\n>\n";

// A list as the desktop's toolkit writes it: a picture opened by a viewer
// and a text file opened by another editor.
const std::string kPhoto =
    "  <bookmark href=\"file:///home/u/photo%20one.png\" added=\"2023-01-02T10:00:00.000001Z\" "
    "modified=\"2023-01-02T10:00:00.000001Z\" visited=\"2023-01-02T10:00:00.000001Z\">\n"
    "    <info>\n"
    "      <metadata owner=\"http://freedesktop.org\">\n"
    "        <mime:mime-type type=\"image/png\"/>\n"
    "        <bookmark:groups>\n"
    "          <bookmark:group>Graphics &amp; photos</bookmark:group>\n"
    "        </bookmark:groups>\n"
    "        <bookmark:applications>\n"
    "          <bookmark:application name=\"Image Viewer\" exec=\"&apos;eog %u&apos;\" "
    "modified=\"2023-01-02T10:00:00.000001Z\" count=\"3\"/>\n"
    "        </bookmark:applications>\n"
    "      </metadata>\n"
    "    </info>\n"
    "  </bookmark>\n";
// The address is escaped twice: the blanks as %20 for the URL and the ampersand as &amp; for XML.
// It names the file "/home/u/notes & more.txt", and a use of that path has to find this bookmark.
const std::string kNotes =
    "  <bookmark href=\"file:///home/u/notes%20&amp;%20more.txt\" added=\"2023-02-03T11:00:00Z\" "
    "modified=\"2023-02-03T11:00:00Z\" visited=\"2023-02-03T11:00:00Z\">\n"
    "    <info>\n"
    "      <metadata owner=\"http://freedesktop.org\">\n"
    "        <mime:mime-type type=\"text/plain\"/>\n"
    "        <bookmark:applications>\n"
    "          <bookmark:application name=\"gedit\" exec=\"&apos;gedit %u&apos;\" "
    "modified=\"2023-02-03T11:00:00Z\" count=\"1\"/>\n"
    "        </bookmark:applications>\n"
    "      </metadata>\n"
    "    </info>\n"
    "  </bookmark>\n";
// The closing tag with its line end is 8 bytes long, which the truncated case further down relies
// on.
const std::string kToolkitList = kHeader + kPhoto + kNotes + "</xbel>\n";

// Checks the text with xmllint when it is there (namespaces included).
void ExpectWellFormed(const std::string& text, const TempDir& dir) {
    // Without xmllint the check passes silently, so the exact comparisons in the tests have to
    // stand on their own.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
        return;
    }
    // The copy stays in dir until dir goes, so a test that lists the names in that same directory
    // would find check.xml there too.
    const std::string file = dir.File("check.xml");
    WriteAll(file, text);
    EXPECT_EQ(std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str()), 0) << text;
}

// Neither data nor data/share exists beforehand, so the call has to make both directories before
// it can write the list.
TEST(RecentlyUsed, NewListHoldsTheFileInTheDesktopsFormat) {
    TempDir dir;
    const std::string list = dir.File("data/share/recently-used.xbel");
    ASSERT_EQ(RecordRecentUse(list, Use("/home/u/a b.txt")), RecentListStatus::Written);
    const std::string text = ReadAll(list);
    EXPECT_EQ(text, kHeader + OurBookmark("file:///home/u/a%20b.txt", kNowText) + "</xbel>\n");
    ExpectWellFormed(text, dir);
    // Private to the user, in directories made for it.
    struct stat st {};
    ASSERT_EQ(::stat(list.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir.File("data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A temporary file left behind by the write would show up here as a second name.
    EXPECT_EQ(SortedNames(dir.File("data/share")), std::vector<std::string>{"recently-used.xbel"});
}

TEST(RecentlyUsed, OtherProgramsBookmarksStayByteForByte) {
    // A new file goes after the others, which stay as they were.
    EXPECT_EQ(
        RecentListWithUse(kToolkitList, Use("/home/u/new.txt"), 1 << 20),
        kHeader + kPhoto + kNotes + OurBookmark("file:///home/u/new.txt", kNowText) + "</xbel>\n");

    // A file another program opened: new times, its entry kept, ours added;
    // the next use counts ours once more and adds no second bookmark.
    const std::string notes = "/home/u/notes & more.txt";
    const std::string gedit =
        "<bookmark:application name=\"gedit\" exec=\"&apos;gedit %u&apos;\" "
        "modified=\"2023-02-03T11:00:00Z\" count=\"1\"/>";
    // Builds the whole list expected after a use of the notes: modified and visited move to the
    // new time, added stays at 2023-02-03, and our entry follows the one of gedit on a line of its
    // own. The photo comes through untouched.
    auto expected = [&](const std::string& time, int count) {
        std::string bookmark = Replaced(kNotes,
                                        "modified=\"2023-02-03T11:00:00Z\" "
                                        "visited=\"2023-02-03T11:00:00Z\">",
                                        "modified=\"" + time + "\" visited=\"" + time + "\">");
        bookmark = Replaced(bookmark, gedit, gedit + "\n          " + OurApplication(time, count));
        return kHeader + kPhoto + bookmark + "</xbel>\n";
    };
    const auto once = RecentListWithUse(kToolkitList, Use(notes), 1 << 20);
    ASSERT_TRUE(once);
    EXPECT_EQ(*once, expected(kNowText, 1));
    // The result of the first use is the input of the second, so our own entry is now found in the
    // list: its count goes from 1 to 2 and its time moves on by a day, while the gedit entry keeps
    // its own.
    EXPECT_EQ(RecentListWithUse(*once, Use(notes, kNow + kDay), 1 << 20), expected(kLaterText, 2));
    TempDir dir;
    ExpectWellFormed(*once, dir);
}

// Prefixes and layout are free in XML, so the list has to be read by namespace and path, not by
// its spelling. What is missing is added in the prefixes the list already uses, and what is there
// keeps its form.
TEST(RecentlyUsed, ShapesOtherWritersGiveTheList) {
    // Both declarations start with a blank because they are appended to the attributes of the root
    // tag. A case names just those its list lacks.
    const std::string ns = std::string(" xmlns:bookmark=\"") + kBookmarkNs + "\"";
    const std::string mimeNs = std::string(" xmlns:mime=\"") + kMimeNs + "\"";
    const std::string t = kNowText;
    // The block expected inside a bookmark that had no info element. It has the same layout as in
    // OurBookmark, but here the bookmark tag around it belongs to the old list.
    const std::string info =
        "    <info>\n"
        "      <metadata owner=\"http://freedesktop.org\">\n"
        "        <mime:mime-type type=\"text/plain\"/>\n"
        "        <bookmark:applications>\n"
        "          <bookmark:application name=\"scrivo\" exec=\"&apos;/opt/q/scrivo "
        "%f&apos;\" modified=\"" +
        t +
        "\" count=\"1\"/>\n"
        "        </bookmark:applications>\n"
        "      </metadata>\n"
        "    </info>\n";
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"an empty root without namespaces", "<xbel version=\"1.0\"/>\n",
         "<xbel version=\"1.0\"" + ns + mimeNs + ">\n" + OurBookmark("file:///d/f.txt", t) +
             "</xbel>\n"},
        {"other prefixes, a host and lower-case escapes, no applications yet",
         std::string("<xbel version=\"1.0\" xmlns:bm=\"") + kBookmarkNs +
             "\">\n"
             "  <bookmark href=\"file://localhost/d/f%2etxt\" added=\"2020-01-01T00:00:00Z\">\n"
             "    <info>\n"
             "      <metadata owner=\"http://freedesktop.org\">\n"
             "      </metadata>\n"
             "    </info>\n"
             "  </bookmark>\n"
             "</xbel>\n",
         std::string("<xbel version=\"1.0\" xmlns:bm=\"") + kBookmarkNs +
             "\">\n"
             "  <bookmark href=\"file://localhost/d/f%2etxt\" added=\"2020-01-01T00:00:00Z\" "
             "modified=\"" +
             t + "\" visited=\"" + t +
             "\">\n"
             "    <info>\n"
             "      <metadata owner=\"http://freedesktop.org\">\n"
             "        <bm:applications>\n"
             "          <bm:application name=\"scrivo\" exec=\"&apos;/opt/q/scrivo %f&apos;\" "
             "modified=\"" +
             t +
             "\" count=\"1\"/>\n"
             "        </bm:applications>\n"
             "      </metadata>\n"
             "    </info>\n"
             "  </bookmark>\n"
             "</xbel>\n"},
        {"a bookmark without information",
         "<xbel version=\"1.0\"" + ns + ">\n  <bookmark href=\"file:///d/f.txt\"/>\n</xbel>",
         "<xbel version=\"1.0\"" + ns + mimeNs +
             ">\n  <bookmark href=\"file:///d/f.txt\" modified=\"" + t + "\" visited=\"" + t +
             "\">\n" + info + "  </bookmark>\n</xbel>"},
        {"the usual prefix bound to another namespace",
         "<xbel version=\"1.0\" xmlns:bookmark=\"urn:other\">\n</xbel>\n",
         "<xbel version=\"1.0\" xmlns:bookmark=\"urn:other\" xmlns:bookmark2=\"" +
             std::string(kBookmarkNs) + "\"" + mimeNs + ">\n" +
             Replaced(Replaced(Replaced(OurBookmark("file:///d/f.txt", t),
                                        "<bookmark:applications>", "<bookmark2:applications>"),
                               "</bookmark:applications>", "</bookmark2:applications>"),
                      "<bookmark:application ", "<bookmark2:application ") +
             "</xbel>\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto after = RecentListWithUse(c.before, Use("/d/f.txt"), 1 << 20);
        ASSERT_TRUE(after);
        EXPECT_EQ(*after, c.after);
        ExpectWellFormed(*after, dir);
    }
}

// A path goes through two escapes: bytes that a URL cannot hold become %XX, then the characters
// special to XML become references. So a blank ends up as %20 and an ampersand, which a URL may
// hold, as &amp;.
TEST(RecentlyUsed, ValuesAreEscapedForTheList) {
    struct Case {
        std::string file, exec, mime;
        std::string href, execText, mimeText;
    };
    // The path is escaped byte by byte, so even \xFF, which is not UTF-8, has a form: %FF. The
    // command line has no such escape: with \xFF in it, the application's name and %f are expected
    // instead. A quote inside the quoted command becomes '\'' as in a shell, and a MIME type that
    // is empty or holds markup gives way to kRecentBinaryType.
    const Case cases[] = {
        {"/tmp/a b&c'd\"<>/\xC3\xBC\x01\xFF.txt", "/opt/q/scrivo %f", "text/x-c++src",
         "file:///tmp/a%20b&amp;c&apos;d%22%3C%3E/%C3%BC%01%FF.txt", "&apos;/opt/q/scrivo %f&apos;",
         "text/x-c++src"},
        // Quotes inside the quoted command line; other characters as
        // references; what the list cannot hold is left out.
        {"/d/f", "'/my dir/scrivo' %f", "text/plain\"/><x", "file:///d/f",
         "&apos;&apos;\\&apos;&apos;/my dir/scrivo&apos;\\&apos;&apos; %f&apos;",
         kRecentBinaryType},
        {"/d/f", "/opt/\xC3\xBC/scrivo %f", "", "file:///d/f", "&apos;/opt/&#xFC;/scrivo %f&apos;",
         kRecentBinaryType},
        {"/d/f", "/opt/\xFF/scrivo\n%f", "text/plain", "file:///d/f", "&apos;scrivo %f&apos;",
         "text/plain"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        // No list is passed in, so the text is built from nothing and holds this one bookmark. The
        // searches below therefore cannot hit an entry of another program.
        const auto text = RecentListWithUse({}, {c.file, c.mime, "scrivo", c.exec, kNow}, 1 << 20);
        ASSERT_TRUE(text);
        EXPECT_NE(text->find("<bookmark href=\"" + c.href + "\""), std::string::npos) << *text;
        EXPECT_NE(text->find(" exec=\"" + c.execText + "\""), std::string::npos) << *text;
        EXPECT_NE(text->find("<mime:mime-type type=\"" + c.mimeText + "\"/>"), std::string::npos);
        ExpectWellFormed(*text, dir);
    }
    // A file URL needs an absolute path, so a relative one gives no list at all.
    // AddToRecentlyUsed, tested further down, does accept a relative name.
    EXPECT_EQ(RecentListWithUse({}, Use("relative.txt"), 1 << 20), std::nullopt);
}

TEST(RecentlyUsed, ListsThisCodeDoesNotUnderstandAreLeftAlone) {
    // Among these are a second root, text before the root, an entity declared in the document
    // type, a repeated attribute, the character U+0001, which XML 1.0 forbids, and a prefix that
    // is not declared. The last text loses 4 of the 8 bytes of its closing line and so ends in
    // "</xb".
    const std::string texts[] = {
        "<xbel><bookmark></xbel>",
        "<xbel/><xbel/>",
        "<other/>",
        "junk<xbel/>",
        "<!DOCTYPE xbel [<!ENTITY e \"x\">]><xbel/>",
        "<xbel a=\"1\" a=\"2\"/>",
        "<xbel a=\"&unknown;\"/>",
        "<xbel a=\"&#1;\"/>",
        "<xbel><b:x/></xbel>",
        "<xbel xmlns=\"urn:other\"/>",
        "<xbel",
        kToolkitList.substr(0, kToolkitList.size() - 4),
    };
    TempDir dir;
    const std::string list = dir.File("recently-used.xbel");
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Each text is tried twice: on its own, where the answer is no new text, and as a file,
        // where the status is NotAList and the bytes on disk stay the same. Replacing such a file
        // would lose what another program keeps in it.
        EXPECT_EQ(RecentListWithUse(text, Use("/d/f"), 1 << 20), std::nullopt);
        WriteAll(list, text);
        EXPECT_EQ(RecordRecentUse(list, Use("/d/f")), RecentListStatus::NotAList);
        EXPECT_EQ(ReadAll(list), text);
    }
    // A document type without declarations of its own is read.
    EXPECT_TRUE(
        RecentListWithUse("<!DOCTYPE xbel PUBLIC \"a\" \"b>\"><xbel/>", Use("/d/f"), 1 << 20));
}

TEST(RecentlyUsed, WhatIsNotARegularFileOfTheUserIsNotTouched) {
    TempDir dir;
    const std::string list = dir.File("recently-used.xbel");
    const std::string target = dir.File("elsewhere.xbel");
    WriteAll(target, kToolkitList);
    // Writing through the link would change a file elsewhere, and renaming a new list over it
    // would destroy the link. So both the target's bytes and the link itself are checked.
    ASSERT_EQ(::symlink(target.c_str(), list.c_str()), 0);
    EXPECT_EQ(RecordRecentUse(list, Use("/d/f")), RecentListStatus::NotAList);
    EXPECT_EQ(ReadAll(target), kToolkitList);
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the regular file behind it.
    ASSERT_EQ(::lstat(list.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ::unlink(list.c_str());

    ASSERT_EQ(::mkdir(list.c_str(), 0700), 0);
    EXPECT_EQ(RecordRecentUse(list, Use("/d/f")), RecentListStatus::NotAList);
    ::rmdir(list.c_str());

    WriteAll(list, kToolkitList);
    RecentListLimits limits;
    // One byte less than the list has: a list too long to be read whole counts as NotAList, for
    // adding to just a part of it would lose the rest.
    limits.maxReadBytes = kToolkitList.size() - 1;
    EXPECT_EQ(RecordRecentUse(list, Use("/d/f"), limits), RecentListStatus::NotAList);
    EXPECT_EQ(ReadAll(list), kToolkitList);
    // None of the three refused calls may leave a temporary file beside the list.
    EXPECT_EQ(SortedNames(dir.Path()),
              (std::vector<std::string>{"elsewhere.xbel", "recently-used.xbel"}));
}

// The visited time decides what is old. The photo has the earlier added and modified times of the
// two, but was visited in 2030 and so stays; the notes, last visited in February 2023, are older
// than any use recorded here and go.
TEST(RecentlyUsed, TheListKeepsWithinItsSizeLeavingOutTheOldest) {
    TempDir dir;
    const std::string list = dir.File("recently-used.xbel");
    // The photo was visited lately, the notes long ago.
    const std::string photo = Replaced(kPhoto, "visited=\"2023-01-02T10:00:00.000001Z\"",
                                       "visited=\"2030-01-01T00:00:00Z\"");
    WriteAll(list, kHeader + photo + kNotes + "</xbel>\n");
    const size_t bookmark = OurBookmark("file:///d/file-00", kNowText).size();
    RecentListLimits limits;
    // Room for the two old bookmarks and three new ones. The two-digit names make the new
    // bookmarks equally long, so the fourth use, file-03, is the first that cannot fit without
    // leaving something out.
    limits.maxBytes = kToolkitList.size() + 3 * bookmark;
    for (int i = 0; i < 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/d/file-%02d", i);
        // The uses lie a day apart, so file-00 is the oldest of ours and file-11 the newest. The
        // bound has to hold after each write, not just at the end.
        ASSERT_EQ(RecordRecentUse(list, Use(name, kNow + i * kDay), limits),
                  RecentListStatus::Written);
        EXPECT_LE(ReadAll(list).size(), limits.maxBytes);
    }
    const std::string text = ReadAll(list);
    EXPECT_NE(text.find(photo), std::string::npos);
    EXPECT_EQ(text.find("notes"), std::string::npos);
    EXPECT_NE(text.find("file:///d/file-11"), std::string::npos);
    EXPECT_EQ(text.find("file:///d/file-00"), std::string::npos);
    // Bookmarks are left out whole: the text still ends with a closed bookmark and the closed
    // root.
    EXPECT_TRUE(text.ends_with("  </bookmark>\n</xbel>\n"));
    ExpectWellFormed(text, dir);
}

// A write that fails half way (a file-size limit, as a full disk) leaves the
// old list and no temporary file.
TEST(RecentlyUsed, AFailedWriteLeavesTheOldList) {
    TempDir dir;
    const std::string list = dir.File("recently-used.xbel");
    WriteAll(list, kToolkitList);
    const pid_t pid = ::fork();
    // The limit is set in a child process, since it would otherwise hold for the tests that
    // follow. SIGXFSZ would kill the child at the limit; ignored, it lets the write fail with an
    // error that the code has to handle. The child leaves by _exit with the status as its exit
    // code, so it does not run the rest of the tests.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The new list is longer than the old one by a whole bookmark, several hundred bytes. With
        // just 100 to spare, the write begins but cannot finish.
        const rlim_t size = kToolkitList.size() + 100;
        const rlimit limit{size, size};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(static_cast<int>(RecordRecentUse(list, Use("/d/f"))));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child ended by a signal has no exit code, so this has to hold before WEXITSTATUS means
    // anything.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(RecentListStatus::Unwritten));
    EXPECT_EQ(ReadAll(list), kToolkitList);
    EXPECT_EQ(SortedNames(dir.Path()), std::vector<std::string>{"recently-used.xbel"});
}

TEST(RecentlyUsed, TheEditorsCallWritesTheDesktopsList) {
    TempDir dir;
    const char* home = std::getenv("HOME");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string oldHome = home != nullptr ? home : "";
    ::setenv("HOME", dir.Path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    // Without XDG_DATA_HOME the list lies in .local/share under HOME; once it is set, it takes
    // precedence.
    EXPECT_EQ(RecentlyUsedListPath(), dir.File(".local/share/recently-used.xbel"));
    ::setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    EXPECT_EQ(RecentlyUsedListPath(), dir.File("data/recently-used.xbel"));

    char cwd[4096] = {};
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    // Asked for again after chdir, because getcwd gives the path with links resolved, which can
    // differ from dir.Path(). The relative name notes.txt is expected to be completed with this
    // path.
    char here[4096] = {};
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_TRUE(AddToRecentlyUsed("notes.txt"));
    EXPECT_TRUE(AddToRecentlyUsed(dir.File("dump.bin"), kRecentBinaryType));
    const std::string text = ReadAll(dir.File("data/recently-used.xbel"));
    EXPECT_NE(text.find("<bookmark href=\"file://" + std::string(here) + "/notes.txt\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("type=\"application/octet-stream\""), std::string::npos);
    // readlink does not end its result with a zero. The buffer is filled with zeros and one byte
    // is held back, so self is a proper string.
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The command line names the running program, which here is the test binary itself.
    EXPECT_NE(text.find(std::string("exec=\"&apos;") + self + " %f&apos;\""), std::string::npos);
    ::setenv("HOME", oldHome.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(::chdir(cwd), 0);
}

}  // namespace
