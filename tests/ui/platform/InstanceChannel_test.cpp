// The link between instances: two channels in one process, each test in a
// runtime directory of its own; hand-over, broadcast, stale sockets, peer
// checks and what arrives from a raw socket.
#include "platform/ui/InstanceChannel.h"

#include "support/TempDir.h"
#include "ui/platform/SignalRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// Bounds WaitFor and the blocking socket waits below, in milliseconds, so an expected signal that
// does not come fails the test instead of hanging it.
constexpr int kWaitMs = 3000;

// Both ends of a connection live in the test's own thread, so a channel can accept, read and emit
// only while events are processed here. A condition that already holds returns at once, before any
// event is handled.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kWaitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending; the short sleep keeps the loop
        // from spinning at full load.
        QThread::msleep(1);
    }
    return true;
}

// A private runtime directory for one test, set as XDG_RUNTIME_DIR.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string dir = MakeTempDir("scrivo-chan");
        ASSERT_FALSE(dir.empty());
        dir_ = QString::fromStdString(dir);
        previous_ = qgetenv("XDG_RUNTIME_DIR");
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so this
        // flag tells TearDown whether to put the value back or unset the variable.
        hadPrevious_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_));
    }
    void TearDown() override {
        // Both overrides are static and would carry over into the next test of the process.
        // Clearing them here also covers a test body that an ASSERT left early.
        InstanceChannel::SetExpectedPeerUidForTesting(std::nullopt);
        InstanceChannel::SetSocketNameForTesting(std::nullopt);
        if (hadPrevious_) {
            qputenv("XDG_RUNTIME_DIR", previous_);
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
        QDir(dir_).removeRecursively();
    }

    // A socket file that nobody listens on, as a crashed instance leaves it.
    QString MakeStaleSocket(const QString& name) {
        const QString path = QDir(dir_).filePath(name);
        const QByteArray encoded = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed by its {}, so the copied path ends in a NUL; the path has to be
        // shorter than sun_path.
        std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_GE(fd, 0);
        // bind creates the socket file, and closing the descriptor does not remove it. As listen
        // is never called, a later connect finds the file but is refused.
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
        return path;
    }

    QString dir_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

TEST_F(ChannelTest, UsesThePrivateRuntimeDirectoryOnly) {
    EXPECT_EQ(ChannelDirectory().value_or(QString()), dir_);
    EXPECT_TRUE(IsPrivateDirectory(dir_));

    // The modes are set by chmod because the mode mkdir gives depends on the umask. 0750 opens the
    // directory to the group, 0701 gives others nothing but the search bit; either is enough to
    // make it not private.
    const QString open = QDir(dir_).filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ::chmod(QFile::encodeName(open).constData(), 0750);
    EXPECT_FALSE(IsPrivateDirectory(open));
    ::chmod(QFile::encodeName(open).constData(), 0701);
    EXPECT_FALSE(IsPrivateDirectory(open));

    const QString link = QDir(dir_).filePath(QStringLiteral("link"));
    const QString inner = QDir(dir_).filePath(QStringLiteral("inner"));
    ASSERT_TRUE(QDir().mkdir(inner));
    ::chmod(QFile::encodeName(inner).constData(), 0700);
    ASSERT_EQ(::symlink(QFile::encodeName(inner).constData(), QFile::encodeName(link).constData()),
              0);
    // The target passes by itself, so the refusal of the link in the next check is due to its
    // being a link, not to where it leads.
    EXPECT_TRUE(IsPrivateDirectory(inner));
    EXPECT_FALSE(IsPrivateDirectory(link));
    EXPECT_FALSE(IsPrivateDirectory(QString()));
}

// Without a private runtime directory (unset, or open to others) the
// sockets go into the user's cache directory, never under a name in /tmp
// that another user could make first to cut the instances apart.
TEST_F(ChannelTest, WithoutAPrivateRuntimeDirectoryTheUsersCacheHoldsTheSockets) {
    const QByteArray previousCache = qgetenv("XDG_CACHE_HOME");
    const QString cache = QDir(dir_).filePath(QStringLiteral("cache"));
    // The cache lies inside the test's own directory, so the user's real cache is not touched and
    // TearDown removes what is made there.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    const QString shared = QDir(dir_).filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ::chmod(QFile::encodeName(shared).constData(), 0755);
    // Two ways to have no private runtime directory: first the variable is unset, then it names a
    // directory with mode 0755, which others can read. Both must lead to the cache.
    for (const bool unset : {true, false}) {
        if (unset) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared));
        }
        const QString directory = ChannelDirectory().value_or(QString());
        EXPECT_TRUE(directory.startsWith(cache + QStringLiteral("/scrivo/channel-")))
            << directory.toStdString();
        EXPECT_TRUE(IsPrivateDirectory(directory));
        // Lives for one round only, so its socket is closed before the variable changes for the
        // next.
        InstanceChannel running;
        ASSERT_TRUE(running.Listen());
        EXPECT_TRUE(running.SocketPath().startsWith(directory));
        EXPECT_TRUE(OtherInstanceRunning());
    }
    qputenv("XDG_CACHE_HOME", previousCache);
}

TEST_F(ChannelTest, WithoutAnInstanceTheHandOverFails) {
    EXPECT_FALSE(OtherInstanceRunning());
    EXPECT_FALSE(HandOverFile("/home/ann/a.txt", false));
}

TEST_F(ChannelTest, HandOverReachesTheRunningInstance) {
    InstanceChannel running;
    ASSERT_TRUE(running.Listen());
    EXPECT_TRUE(QFileInfo(running.SocketPath()).fileName().startsWith(QStringLiteral("SCRIVOE-")));
    SignalRecorder opened(&running, &InstanceChannel::OpenFileRequested);
    SignalRecorder printed(&running, &InstanceChannel::PrintFileRequested);

    EXPECT_TRUE(OtherInstanceRunning());
    // The result speaks for the sending side only; the receiver's signal needs the event loop,
    // hence the wait that follows.
    EXPECT_TRUE(HandOverFile("/home/ann/my notes.txt", false));
    ASSERT_TRUE(WaitFor([&] { return opened.count() == 1; }));
    EXPECT_EQ(opened.at(0).at(0).toByteArray(), QByteArray("/home/ann/my notes.txt"));
    EXPECT_FALSE(opened.at(0).at(1).toBool());

    // With a print request the print follows the open, and the receiver
    // learns of it with the open.
    EXPECT_TRUE(HandOverFile("/srv/B.TXT", true));
    ASSERT_TRUE(WaitFor([&] { return printed.count() == 1; }));
    // The print comes after its open, so once the print is seen the open needs no wait of its own.
    // The count of 2 includes the first hand-over.
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened.at(1).at(0).toByteArray(), QByteArray("/srv/B.TXT"));
    EXPECT_TRUE(opened.at(1).at(1).toBool());
}

TEST_F(ChannelTest, HandOverRefusesNamesTheFormatCannotCarry) {
    InstanceChannel running;
    // With a listener present, the refusals below come from the names and not from a missing
    // receiver.
    ASSERT_TRUE(running.Listen());
    EXPECT_FALSE(HandOverFile(QByteArray(), false));
    // The explicit length keeps the NUL inside the name; without it the array would end after the
    // a.
    EXPECT_FALSE(HandOverFile(QByteArray("a\0b", 3), false));
    // A name that fills the whole payload limit by itself is already too long.
    EXPECT_FALSE(HandOverFile(QByteArray(static_cast<int>(kChannelMaxPayload), 'x'), false));
}

TEST_F(ChannelTest, TheOldestInstanceTakesTheFileAndOthersGetTheColour) {
    InstanceChannel oldest;
    ASSERT_TRUE(oldest.Listen());
    InstanceChannel newer;
    ASSERT_TRUE(newer.Listen());
    EXPECT_EQ(oldest.WindowCount(), 2);
    // The list runs from the oldest to the newest, the order in which a hand-over tries them.
    EXPECT_EQ(LiveInstanceSockets(), (QStringList{oldest.SocketPath(), newer.SocketPath()}));

    SignalRecorder oldOpened(&oldest, &InstanceChannel::OpenFileRequested);
    SignalRecorder newOpened(&newer, &InstanceChannel::OpenFileRequested);
    EXPECT_TRUE(HandOverFile("/x/y.txt", false));
    ASSERT_TRUE(WaitFor([&] { return oldOpened.count() == 1; }));

    SignalRecorder oldColour(&oldest, &InstanceChannel::BackgroundChanged);
    SignalRecorder newColour(&newer, &InstanceChannel::BackgroundChanged);
    // The result counts the other instances reached: two windows are open and the sender leaves
    // itself out, which makes 1.
    EXPECT_EQ(newer.BroadcastBackground(0x00112233), 1);
    ASSERT_TRUE(WaitFor([&] { return oldColour.count() == 1; }));
    EXPECT_EQ(oldColour.at(0).at(0).value<uint32_t>(), 0x00112233u);
    // One more round of events gives a message wrongly sent to the newer channel the chance to
    // show before the zero counts are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(newColour.count(), 0);
    EXPECT_EQ(newOpened.count(), 0);
}

TEST_F(ChannelTest, AClosedInstanceNoLongerCounts) {
    InstanceChannel first;
    ASSERT_TRUE(first.Listen());
    {
        InstanceChannel second;
        ASSERT_TRUE(second.Listen());
        EXPECT_EQ(first.WindowCount(), 2);
    }
    // WindowCount includes the channel that is asked, so 1 means it is alone, and a broadcast then
    // reaches 0 others.
    EXPECT_EQ(first.WindowCount(), 1);
    EXPECT_EQ(first.BroadcastBackground(0x00FFFFFF), 0);
}

TEST_F(ChannelTest, StaleSocketsAreRemovedAndSkipped) {
    // Named older than any live instance, so it is tried first.
    const QString stale = MakeStaleSocket(QStringLiteral("SCRIVOE-0000000000000001-1"));
    ASSERT_TRUE(QFile::exists(stale));
    // Nobody listens, so the hand-over fails, but on its way it deletes the dead socket file it
    // came across.
    EXPECT_FALSE(HandOverFile("/a.txt", false));
    EXPECT_FALSE(QFile::exists(stale));

    MakeStaleSocket(QStringLiteral("SCRIVOE-0000000000000002-2"));
    InstanceChannel running;
    ASSERT_TRUE(running.Listen());
    SignalRecorder opened(&running, &InstanceChannel::OpenFileRequested);
    EXPECT_EQ(running.WindowCount(), 1);
    EXPECT_TRUE(HandOverFile("/b.txt", false));
    ASSERT_TRUE(WaitFor([&] { return opened.count() == 1; }));
    // QDir::System is needed for sockets to be listed. The one entry left is the running channel's
    // own; the second stale file is gone.
    EXPECT_EQ(QDir(dir_).entryList(QDir::System | QDir::Files).size(), 1);
}

TEST_F(ChannelTest, AStaleSocketOfTheSameNameIsReplaced) {
    const QString name = QStringLiteral("SCRIVOE-00000000000000aa-4242");
    MakeStaleSocket(name);
    // Forces the clash: Listen now finds a file already at the path it wants and must work out
    // that it is dead before replacing it.
    InstanceChannel::SetSocketNameForTesting(name);
    InstanceChannel channel;
    ASSERT_TRUE(channel.Listen());
    EXPECT_EQ(QFileInfo(channel.SocketPath()).fileName(), name);
    SignalRecorder opened(&channel, &InstanceChannel::OpenFileRequested);
    EXPECT_TRUE(HandOverFile("/c.txt", false));
    EXPECT_TRUE(WaitFor([&] { return opened.count() == 1; }));

    // A live socket of that name is never taken over.
    InstanceChannel second;
    // The forced name is still set, so this channel wants the path the first one is serving.
    // Listen fails, and the first stays reachable.
    EXPECT_FALSE(second.Listen());
    EXPECT_FALSE(second.IsListening());
    EXPECT_EQ(channel.WindowCount(), 1);
}

// A matching name alone is not enough for removal: unlike the stale sockets above, this is a
// regular file, so the search passes over it and leaves it in place.
TEST_F(ChannelTest, FilesThatAreNotOurSocketsAreLeftAlone) {
    QFile plain(QDir(dir_).filePath(QStringLiteral("SCRIVOE-0000000000000003-3")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(OtherInstanceRunning());
    EXPECT_TRUE(plain.exists());
}

// Pairs a listening channel with a bare local socket, so that a test can send broken, cut or oddly
// timed bytes that HandOverFile would not produce.
class RawPeerTest : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        ASSERT_TRUE(channel_.Listen());
    }

    // Writes the bytes over a raw socket, then closes it unless keepOpen.
    void Send(const QByteArray& bytes, bool keepOpen = false) {
        raw_.connectToServer(channel_.SocketPath());
        // Blocking here does not deadlock, although the channel shares this thread: the kernel
        // queues the connection and buffers the bytes until the channel's events are processed.
        ASSERT_TRUE(raw_.waitForConnected(kWaitMs));
        raw_.write(bytes);
        ASSERT_TRUE(raw_.waitForBytesWritten(kWaitMs));
        if (!keepOpen)
            raw_.disconnectFromServer();
    }

    static QByteArray Frame(const ChannelMessage& message) {
        const std::vector<unsigned char> bytes = EncodeChannelMessage(message);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    }

    // The channel still takes a proper hand-over after whatever came before.
    void ExpectStillWorking() {
        SignalRecorder opened(&channel_, &InstanceChannel::OpenFileRequested);
        // HandOverFile makes a connection of its own, so this works whatever state raw_ was left
        // in.
        EXPECT_TRUE(HandOverFile("/after.txt", false));
        EXPECT_TRUE(WaitFor([&] { return opened.count() == 1; }));
    }

    // As a fixture member it is destroyed after TearDown, so it is still listening when the
    // directory is removed. raw_, declared later, goes first.
    InstanceChannel channel_;
    QLocalSocket raw_;
};

TEST_F(RawPeerTest, GarbageIsDropped) {
    SignalRecorder dropped(&channel_, &InstanceChannel::MessageDropped);
    SignalRecorder opened(&channel_, &InstanceChannel::OpenFileRequested);
    // Kept open on this side, so the disconnect awaited below can only come from the receiver.
    Send(QByteArray("GET / HTTP/1.0\r\n\r\n"), true);
    ASSERT_TRUE(WaitFor([&] { return dropped.count() == 1; }));
    EXPECT_EQ(dropped.at(0).at(0).toString(), QStringLiteral("bad magic"));
    // The receiver closes the connection of a peer that sent garbage.
    EXPECT_TRUE(WaitFor([&] { return raw_.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(opened.count(), 0);
    ExpectStillWorking();
}

TEST_F(RawPeerTest, TruncatedMessageIsDroppedWhenThePeerLeaves) {
    SignalRecorder dropped(&channel_, &InstanceChannel::MessageDropped);
    SignalRecorder opened(&channel_, &InstanceChannel::OpenFileRequested);
    const QByteArray frame = Frame(MakeOpenFileMessage("/half.txt", false));
    // Three bytes short, the frame could still be completed while the peer stays; only its
    // leaving, which Send does here, makes it truncated.
    Send(frame.left(frame.size() - 3));
    ASSERT_TRUE(WaitFor([&] { return dropped.count() == 1; }));
    EXPECT_EQ(dropped.at(0).at(0).toString(), QStringLiteral("truncated message"));
    EXPECT_EQ(opened.count(), 0);
    ExpectStillWorking();
}

TEST_F(RawPeerTest, OversizedMessageIsDroppedAtItsHeader) {
    SignalRecorder dropped(&channel_, &InstanceChannel::MessageDropped);
    QByteArray frame = Frame(MakePrintFileMessage());
    const uint32_t announced = 64u * 1024u * 1024u;
    // Overwrites the payload length, bytes 16 to 19 of the header, lowest byte first: 64 MiB is
    // 0x04000000, written as 00 00 00 04.
    for (int i = 0; i < 4; ++i)
        frame[16 + i] = static_cast<char>(announced >> (8 * i));
    // Only 1024 of the announced bytes follow and the connection stays open, so a receiver that
    // waited for the payload would report nothing. The drop has to come from the header alone.
    Send(frame + QByteArray(1024, 'z'), true);
    ASSERT_TRUE(WaitFor([&] { return dropped.count() == 1; }));
    EXPECT_EQ(dropped.at(0).at(0).toString(), QStringLiteral("payload too large"));
    ExpectStillWorking();
}

TEST_F(RawPeerTest, FramesBeforeAMalformedOneAreDelivered) {
    SignalRecorder dropped(&channel_, &InstanceChannel::MessageDropped);
    SignalRecorder colour(&channel_, &InstanceChannel::BackgroundChanged);
    SignalRecorder printed(&channel_, &InstanceChannel::PrintFileRequested);
    // A good frame, four bytes that start no frame, then another good frame. The receiver does not
    // search for the next start after bad bytes, so the print is lost with them.
    Send(Frame(MakeBackgroundMessage(0x000000FF)) + QByteArray("\x01\x02\x03\x04", 4) +
         Frame(MakePrintFileMessage()));
    ASSERT_TRUE(WaitFor([&] { return dropped.count() == 1; }));
    EXPECT_EQ(colour.count(), 1);
    EXPECT_EQ(printed.count(), 0);
}

// The receiving window may ask "save changes?" when a file is handed over:
// its slot runs a nested event loop, in which the sender sends more and
// leaves, and the receiving socket is deleted. No slot may run inside that
// socket's signal, and what else arrives waits until the open has returned.
TEST_F(RawPeerTest, AReceiverRunningANestedLoopOutlivesTheSendersSocket) {
    constexpr int kNestedLoopMs = 100;
    QStringList events;
    QObject::connect(&channel_, &InstanceChannel::OpenFileRequested, &channel_,
                     [&](const QByteArray& name) {
                         events << QStringLiteral("open ") + QString::fromLatin1(name);
                         // Sent and closed before the nested loop starts, so the colour message
                         // and the disconnect both reach the receiver while this slot is still
                         // running.
                         raw_.write(Frame(MakeBackgroundMessage(0x00C0C0C0)));
                         raw_.waitForBytesWritten(kWaitMs);
                         raw_.disconnectFromServer();
                         QEventLoop nested;
                         QTimer::singleShot(kNestedLoopMs, &nested, &QEventLoop::quit);
                         nested.exec();
                         events << QStringLiteral("open done");
                     });
    QObject::connect(&channel_, &InstanceChannel::PrintFileRequested, &channel_,
                     [&] { events << QStringLiteral("print"); });
    QObject::connect(&channel_, &InstanceChannel::BackgroundChanged, &channel_,
                     [&] { events << QStringLiteral("colour"); });
    // Open and print go out in one write, so the print is already on its way when the open's slot
    // starts. The connection stays open because that slot writes to it.
    Send(Frame(MakeOpenFileMessage("/nested.txt", true)) + Frame(MakePrintFileMessage()), true);
    ASSERT_TRUE(WaitFor([&] { return events.size() == 4; }));
    // The print and the colour both arrived before "open done", yet are delivered after it and in
    // the order sent.
    EXPECT_EQ(events.join(QStringLiteral(", ")).toStdString(),
              "open /nested.txt, open done, print, colour");
    EXPECT_EQ(raw_.state(), QLocalSocket::UnconnectedState);
    ExpectStillWorking();
}

TEST_F(RawPeerTest, AFrameInPiecesIsPutTogether) {
    SignalRecorder opened(&channel_, &InstanceChannel::OpenFileRequested);
    const QByteArray frame = Frame(MakeOpenFileMessage("/pieces.txt", false));
    raw_.connectToServer(channel_.SocketPath());
    ASSERT_TRUE(raw_.waitForConnected(kWaitMs));
    // The length field ends at byte 19, so pieces of 7 bytes split even the header: bytes 0 to 6,
    // 7 to 13, 14 to 20. Processing events after each lets the receiver read an incomplete frame.
    for (qsizetype i = 0; i < frame.size(); i += 7) {
        raw_.write(frame.mid(i, 7));
        ASSERT_TRUE(raw_.waitForBytesWritten(kWaitMs));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(WaitFor([&] { return opened.count() == 1; }));
    EXPECT_EQ(opened.at(0).at(0).toByteArray(), QByteArray("/pieces.txt"));
}

TEST_F(RawPeerTest, IdleConnectionsCannotCrowdOutASender) {
    SignalRecorder dropped(&channel_, &InstanceChannel::MessageDropped);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(channel_.SocketPath());
        ASSERT_TRUE(idle.back()->waitForConnected(kWaitMs));
        // Half a frame: they hold their slots without ever finishing.
        idle.back()->write("SQ");
        ASSERT_TRUE(idle.back()->waitForBytesWritten(kWaitMs));
    }
    // At least 8 of the 40 must be turned away, so no more than 32 can hold a place.
    ASSERT_TRUE(WaitFor([&] { return dropped.count() >= 8; }));
    for (int i = 0; i < dropped.count(); ++i) {
        EXPECT_EQ(dropped.at(i).at(0).toString(), QStringLiteral("too many connections"));
    }
    // The idle sockets live until the test ends, so this hand-over has to get in while they are
    // still around.
    ExpectStillWorking();
}

TEST_F(RawPeerTest, PeersOfAnotherUserAreRefused) {
    SignalRecorder dropped(&channel_, &InstanceChannel::MessageDropped);
    SignalRecorder opened(&channel_, &InstanceChannel::OpenFileRequested);
    // Expecting a uid this process does not have makes its own connections look foreign, so no
    // second account is needed.
    InstanceChannel::SetExpectedPeerUidForTesting(::geteuid() + 1);
    Send(Frame(MakeOpenFileMessage("/evil.txt", false)), true);
    ASSERT_TRUE(WaitFor([&] { return dropped.count() == 1; }));
    EXPECT_EQ(dropped.at(0).at(0).toString(), QStringLiteral("peer of another user"));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened.count(), 0);
    // The sending side checks the listener the same way.
    EXPECT_FALSE(HandOverFile("/evil.txt", false));
    // Must come before the last check, whose own hand-over would otherwise be refused as well.
    InstanceChannel::SetExpectedPeerUidForTesting(std::nullopt);
    ExpectStillWorking();
}

TEST(PeerCredentials, ASocketPairIsOfTheSameUser) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    EXPECT_TRUE(PeerIsSameUser(fds[0]));
    InstanceChannel::SetExpectedPeerUidForTesting(::geteuid() + 1);
    EXPECT_FALSE(PeerIsSameUser(fds[0]));
    // This test has no fixture to clear the override, so it does so itself; the checks before it
    // are EXPECT, which do not leave the test early.
    InstanceChannel::SetExpectedPeerUidForTesting(std::nullopt);
    ::close(fds[0]);
    ::close(fds[1]);
    // A descriptor without a peer to ask about counts as another user, so a failed lookup refuses.
    EXPECT_FALSE(PeerIsSameUser(-1));
}

}  // namespace
