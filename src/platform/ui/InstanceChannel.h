// The link between running instances of the editor: each instance listens on
// a private local socket, a second start hands its file to the oldest one,
// and background colour changes are passed to all the others.
#pragma once

#include "platform/ChannelMessage.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QLocalServer;
class QLocalSocket;

// The base name of every instance's socket; the window class name of old.
inline constexpr char kChannelBaseName[] = "SCRIVOE";

// The directory for the sockets: $XDG_RUNTIME_DIR when it is private to the
// user, else "channel-<host name>" in the user's cache directory
// (CacheDirectory), created with mode 0700 when missing: never a name in a
// shared directory, which another user could take first. None when neither
// is a directory that only the user can enter.
std::optional<QString> ChannelDirectory();

// Whether path is a real directory (not a symbolic link) owned by the user,
// with no access for group or others.
bool IsPrivateDirectory(const QString& path);

// The socket paths of the live instances of the user, oldest first. A socket
// file that nobody listens on any more is removed on the way.
QStringList LiveInstanceSockets();

// True when at least one instance is listening (the hand-over may be tried).
bool OtherInstanceRunning();

// The second start's hand-over: sends UM_OPENFILE with the file name (and
// UM_PRINTFILE when printOnStart) to the oldest live instance. Returns whether
// that instance took the file; on false this instance starts normally.
bool HandOverFile(const QByteArray& fileName, bool printOnStart);

// The receiving end of one instance, alive as long as its main window.
// Messages from peers of another user, and malformed, truncated or oversized
// frames, are dropped (logged in the category "scrivo.channel" at debug
// level, which is off unless enabled). Every signal comes from a queued call
// of its own, never from inside a socket's signal, and the messages arrive
// one at a time in order: a slot may run a nested event loop.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Starts listening in ChannelDirectory(); false when there is no private
    // directory or the socket cannot be made (the instance then runs alone).
    bool Listen();
    bool IsListening() const;
    // This instance's socket path, empty before Listen().
    QString SocketPath() const;

    // Number of live instances, this one included when it listens.
    int WindowCount() const;

    // Sends UM_BKCOLORCHANGED with the colour to every other live instance;
    // returns how many took it.
    int BroadcastBackground(uint32_t rgb) const;

    // Tests make connections look as if they came from another user, and
    // choose the name of the next socket (none: the usual stamped name).
    static void SetExpectedPeerUidForTesting(std::optional<uid_t> uid);
    static void SetSocketNameForTesting(std::optional<QString> name);

signals:
    // UM_OPENFILE: the file name as bytes; printFollows when UM_PRINTFILE
    // comes next (a minimised window then stays minimised).
    void OpenFileRequested(const QByteArray& fileName, bool printFollows);
    // UM_PRINTFILE.
    void PrintFileRequested();
    // UM_BKCOLORCHANGED: 0x00RRGGBB.
    void BackgroundChanged(uint32_t rgb);
    // A frame or connection was refused (tests wait for it).
    void MessageDropped(const QString& reason);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    void OnDisconnected(QLocalSocket* socket);
    // Queues the decoded messages and posts their delivery.
    void Deliver(std::vector<ChannelMessage> messages);
    void DeliverPending();
    void Dispatch(const ChannelMessage& message);
    void Drop(QLocalSocket* socket, const QString& reason);
    void ReportDrop(const QString& reason);

    std::unique_ptr<QLocalServer> server_;
    QString socketPath_;
    // The open connections, oldest first, each with the bytes received but
    // not yet decoded. The sockets are children of the channel.
    struct Connection {
        QLocalSocket* socket;
        QByteArray buffer;
    };
    std::vector<Connection> connections_;
    std::vector<Connection>::iterator Find(QLocalSocket* socket);
    // Decoded messages not yet emitted, oldest first; one queued call
    // delivers them (deliveryPosted_), one message at a time (delivering_).
    std::deque<ChannelMessage> pending_;
    bool deliveryPosted_ = false;
    bool delivering_ = false;
};

// Whether the peer of a connected local socket runs as the expected user
// (the effective uid of this process unless a test set another).
bool PeerIsSameUser(int socketDescriptor);
