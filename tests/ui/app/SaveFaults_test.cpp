// A save that fails at one system call, the write, the fsync or the rename,
// tells the user that call's reason: the message box ends with the strerror
// of the errno the failing call gave, not whatever errno the clean-up left.
//
// The three calls are interposed in this test program: while a fault is
// armed, the first such call on a file under the test's directory fails with
// the armed errno, and every other call goes to the C library unchanged.
// unlink is interposed too: a successful call may change errno, and here it
// does, so the clean-up after the failure leaves another errno behind.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "hex/HexDoc.h"
#include "ui/app/AppFixture.h"

namespace {

enum class Call { None, Write, Fsync, Rename };

struct Fault {
    std::atomic<Call> armed{Call::None};
    std::atomic<int> error{0};
    std::mutex mutex;
    std::string under;  // the directory whose files fail
};

Fault& TheFault() {
    static Fault fault;
    return fault;
}

bool Under(const std::string& path) {
    Fault& fault = TheFault();
    const std::lock_guard<std::mutex> lock(fault.mutex);
    return !fault.under.empty() && path.compare(0, fault.under.size(), fault.under) == 0;
}

std::string PathOfDescriptor(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// Whether this call is the armed one: it then fails, once.
bool Fails(Call call, const std::string& path) {
    Fault& fault = TheFault();
    if (fault.armed.load() != call || !Under(path)) {
        return false;
    }
    Call expected = call;
    if (!fault.armed.compare_exchange_strong(expected, Call::None)) {
        return false;
    }
    errno = fault.error.load();
    return true;
}

template <class Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t length) {
    static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (TheFault().armed.load() == Call::Write && Fails(Call::Write, PathOfDescriptor(fd))) {
        return -1;
    }
    return real(fd, data, length);
}

extern "C" int fsync(int fd) {
    static const auto real = Next<int (*)(int)>("fsync");
    if (TheFault().armed.load() == Call::Fsync && Fails(Call::Fsync, PathOfDescriptor(fd))) {
        return -1;
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    if (TheFault().armed.load() == Call::Rename && Fails(Call::Rename, to)) {
        return -1;
    }
    return real(from, to);
}

extern "C" int unlink(const char* path) noexcept {
    static const auto real = Next<int (*)(const char*)>("unlink");
    const int result = real(path);
    if (result == 0 && Under(path)) {
        errno = EAGAIN;
    }
    return result;
}

namespace {

class SaveFaultsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        const std::lock_guard<std::mutex> lock(TheFault().mutex);
        TheFault().under = dir_ + "/";
    }
    void TearDown() override {
        Disarm();
        AppTest::TearDown();
    }

    static void Arm(Call call, int error) {
        TheFault().error = error;
        TheFault().armed = call;
    }
    static void Disarm() { TheFault().armed = Call::None; }
    static bool Fired() { return TheFault().armed.load() == Call::None; }
};

constexpr const char* kCannotSave =
    "doc.txt\ncannot be saved !\n\nFile is in read-only mode or the drive is not ready.\n";

TEST_F(SaveFaultsTest, TheMessageGivesTheReasonOfTheCallThatFailed) {
    struct Case {
        const char* name;
        bool hex;  // hex mode writes the pending bytes in place
        Call call;
        int error;
    };
    const Case cases[] = {
        {"write", false, Call::Write, ENOSPC},
        {"fsync", false, Call::Fsync, EIO},
        {"rename", false, Call::Rename, EROFS},
        {"hex fsync", true, Call::Fsync, EDQUOT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile("doc.txt", "old text\r\n");
        MainWin* win = StartOn({path});
        if (c.hex) {
            win->Command(kCmdHexMode);
            ASSERT_NE(win->Session().Hex(), nullptr);
            ASSERT_EQ(win->Session().Hex()->SetByte(0, 'X'), SetByteResult::Done);
        } else {
            ui::Key(win, 0, Qt::NoModifier, QStringLiteral("Z"));
        }
        ASSERT_TRUE(win->Session().IsModified());
        boxes.clear();
        Arm(c.call, c.error);
        win->Command(kCmdSave);
        EXPECT_TRUE(Fired()) << "the save made no such call";
        Disarm();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.toStdString(), kCannotSave + std::string(std::strerror(c.error)));
        EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Save file ...");
        if (!c.hex) {
            EXPECT_EQ(ReadAll(path), "old text\r\n") << "the save rule keeps the old text";
        }
        EXPECT_TRUE(win->Session().IsModified());
        StopLast();
    }
}

}  // namespace
