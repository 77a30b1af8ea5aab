// The link between running instances of the editor over private local sockets.
//
// Every instance listens on a socket of its own in the user's private runtime
// directory, named "SCRIVOE-<start time>-<pid>" with the start time in fixed-
// width hexadecimal, so the names sort oldest first. A socket file whose
// owner died is found by connecting (nobody answers) and removed. Senders
// connect, write whole frames and close; the receiver decodes them with the
// pure decoder and refuses peers of other users.
//
// No signal of the channel is emitted from inside a socket's or the server's
// signal: a receiver may run a nested event loop (a "save changes?" box), in
// which the sender's disconnection or the idle timer deletes the socket, so
// every message and every drop is delivered from a queued call of its own
// instead.
#include "platform/ui/InstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>
#include <utility>

#include "platform/Paths.h"

Q_LOGGING_CATEGORY(lcChannel, "scrivo.channel", QtInfoMsg)

namespace {

constexpr mode_t kPrivateDirMode = 0700;
constexpr mode_t kGroupOtherBits = 0077;
constexpr int kSendTimeoutMs = 1000;
constexpr int kMillisPerSecond = 1000;
constexpr int kMicrosPerMilli = 1000;
constexpr int kMaxConnections = 32;
// A sender writes its frames at once; a connection that stays open longer
// only holds a slot.
constexpr int kIdleConnectionMs = 5000;
constexpr int kStampDigits = 16;
constexpr int kHexBase = 16;
constexpr long long kNanosPerSecond = 1000000000LL;

std::optional<uid_t>& ExpectedPeerUidOverride() {
    static std::optional<uid_t> uid;
    return uid;
}

std::optional<QString>& SocketNameOverride() {
    static std::optional<QString> name;
    return name;
}

uid_t ExpectedPeerUid() {
    return ExpectedPeerUidOverride().value_or(geteuid());
}

// Owns one file descriptor.
class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

QString SocketPrefix() {
    return QString::fromLatin1(kChannelBaseName) + QLatin1Char('-');
}

bool IsOwnSocketFile(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == geteuid();
}

enum class ConnectResult { Connected, Stale, Failed };

// Connects a blocking stream socket to path, with the send timeout set so
// that neither the connection nor a write can hang on a stuck instance.
ConnectResult ConnectTo(const QByteArray& path, UniqueFd& out) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<size_t>(path.size()) >= sizeof(address.sun_path))
        return ConnectResult::Failed;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));

    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0)
        return ConnectResult::Failed;
    timeval timeout{};
    timeout.tv_sec = kSendTimeoutMs / kMillisPerSecond;
    timeout.tv_usec = (kSendTimeoutMs % kMillisPerSecond) * kMicrosPerMilli;
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return errno == ECONNREFUSED ? ConnectResult::Stale : ConnectResult::Failed;
    }
    // The listener must be one of ours too.
    if (!PeerIsSameUser(fd.Get()))
        return ConnectResult::Failed;
    out.Reset(fd.Release());
    return ConnectResult::Connected;
}

bool SendAll(int fd, const std::vector<unsigned char>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::vector<unsigned char> EncodeAll(const std::vector<ChannelMessage>& messages) {
    std::vector<unsigned char> bytes;
    for (const ChannelMessage& message : messages) {
        const std::vector<unsigned char> frame = EncodeChannelMessage(message);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// Sends the frames over one connection to the instance at path; Stale when
// nobody listens there any more.
ConnectResult SendTo(const QString& path, const std::vector<ChannelMessage>& messages) {
    UniqueFd fd(-1);
    const ConnectResult result = ConnectTo(QFile::encodeName(path), fd);
    if (result != ConnectResult::Connected)
        return result;
    return SendAll(fd.Get(), EncodeAll(messages)) ? ConnectResult::Connected
                                                  : ConnectResult::Failed;
}

QString NewSocketName() {
    if (SocketNameOverride())
        return *SocketNameOverride();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const unsigned long long stamp = static_cast<unsigned long long>(now.tv_sec) * kNanosPerSecond +
                                     static_cast<unsigned long long>(now.tv_nsec);
    return SocketPrefix() +
           QString::number(stamp, kHexBase).rightJustified(kStampDigits, QLatin1Char('0')) +
           QLatin1Char('-') + QString::number(::getpid());
}

}  // namespace

bool IsPrivateDirectory(const QString& path) {
    if (path.isEmpty())
        return false;
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & kGroupOtherBits) == 0;
}

std::optional<QString> ChannelDirectory() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateDirectory(runtime))
        return runtime;
    if (!runtime.isEmpty())
        qCDebug(lcChannel) << "runtime directory is not private:" << runtime;

    // In the home, which no other user may write: a name in /tmp could be
    // made first by anyone, and the instance would run alone. Of this host,
    // since a home may be shared by machines whose sockets never meet.
    const QString cache = QFile::decodeName(CacheDirectory().c_str());
    if (cache.isEmpty())
        return std::nullopt;
    const QString fallback =
        QDir(cache).filePath(QStringLiteral("channel-") + QSysInfo::machineHostName());
    ::mkdir(QFile::encodeName(fallback).constData(), kPrivateDirMode);
    if (IsPrivateDirectory(fallback))
        return fallback;
    qCDebug(lcChannel) << "no private directory for the instance sockets";
    return std::nullopt;
}

bool PeerIsSameUser(int socketDescriptor) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials)) {
        return false;
    }
    return credentials.uid == ExpectedPeerUid();
}

QStringList LiveInstanceSockets() {
    QStringList live;
    const std::optional<QString> directory = ChannelDirectory();
    if (!directory)
        return live;
    const QDir dir(*directory);
    QStringList names = dir.entryList({SocketPrefix() + QLatin1Char('*')},
                                      QDir::System | QDir::Files | QDir::Hidden, QDir::NoSort);
    // Byte order of the names is the order of their start stamps.
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        const QByteArray encoded = QFile::encodeName(path);
        if (!IsOwnSocketFile(encoded))
            continue;
        UniqueFd fd(-1);
        switch (ConnectTo(encoded, fd)) {
            case ConnectResult::Connected:
                live.append(path);
                break;
            case ConnectResult::Stale:
                qCDebug(lcChannel) << "removing the socket of a dead instance:" << name;
                ::unlink(encoded.constData());
                break;
            case ConnectResult::Failed:
                break;
        }
    }
    return live;
}

bool OtherInstanceRunning() {
    return !LiveInstanceSockets().isEmpty();
}

bool HandOverFile(const QByteArray& fileName, bool printOnStart) {
    if (fileName.isEmpty() || fileName.contains('\0') ||
        static_cast<size_t>(fileName.size()) + 1 > kChannelMaxPayload) {
        return false;
    }
    std::vector<ChannelMessage> messages{MakeOpenFileMessage(fileName.toStdString(), printOnStart)};
    if (printOnStart)
        messages.push_back(MakePrintFileMessage());
    // The oldest live instance takes the file; one that died since the scan
    // is skipped, since then the next one is the oldest.
    for (const QString& path : LiveInstanceSockets()) {
        const ConnectResult result = SendTo(path, messages);
        if (result == ConnectResult::Stale)
            continue;
        return result == ConnectResult::Connected;
    }
    return false;
}

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {}

InstanceChannel::~InstanceChannel() {
    // The sockets go first so that no signal reaches a half-destroyed channel.
    for (const Connection& connection : connections_) {
        connection.socket->disconnect(this);
    }
    connections_.clear();
    if (server_)
        server_->close();
}

bool InstanceChannel::Listen() {
    if (server_)
        return true;
    const std::optional<QString> directory = ChannelDirectory();
    if (!directory)
        return false;
    const QString path = QDir(*directory).filePath(NewSocketName());
    // A socket file of that name left by a dead instance is removed when
    // nobody answers on it; one with a listener is never taken over (the
    // server would replace the file and steal the name).
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) == 0) {
        UniqueFd probe(-1);
        if (!IsOwnSocketFile(encoded) || ConnectTo(encoded, probe) != ConnectResult::Stale) {
            qCDebug(lcChannel) << "socket name in use:" << path;
            return false;
        }
        QLocalServer::removeServer(path);
    }
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(kMaxConnections);
    if (!server->listen(path)) {
        qCDebug(lcChannel) << "cannot listen:" << server->errorString();
        return false;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &InstanceChannel::OnNewConnection);
    server_ = std::move(server);
    socketPath_ = server_->fullServerName();
    return true;
}

bool InstanceChannel::IsListening() const {
    return server_ && server_->isListening();
}

QString InstanceChannel::SocketPath() const {
    return socketPath_;
}

int InstanceChannel::WindowCount() const {
    return static_cast<int>(LiveInstanceSockets().size());
}

int InstanceChannel::BroadcastBackground(uint32_t rgb) const {
    int taken = 0;
    for (const QString& path : LiveInstanceSockets()) {
        if (path == socketPath_)
            continue;
        if (SendTo(path, {MakeBackgroundMessage(rgb)}) == ConnectResult::Connected)
            ++taken;
    }
    return taken;
}

void InstanceChannel::SetExpectedPeerUidForTesting(std::optional<uid_t> uid) {
    ExpectedPeerUidOverride() = uid;
}

void InstanceChannel::SetSocketNameForTesting(std::optional<QString> name) {
    SocketNameOverride() = std::move(name);
}

std::vector<InstanceChannel::Connection>::iterator InstanceChannel::Find(QLocalSocket* socket) {
    return std::find_if(
        connections_.begin(), connections_.end(),
        [socket](const Connection& connection) { return connection.socket == socket; });
}

void InstanceChannel::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        if (!PeerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
            Drop(socket, QStringLiteral("peer of another user"));
            continue;
        }
        // A sender writes at once, so when every slot is taken the oldest
        // connection is the one that holds its slot longest: it goes.
        if (connections_.size() >= static_cast<size_t>(kMaxConnections)) {
            Drop(connections_.front().socket, QStringLiteral("too many connections"));
        }
        connections_.push_back(Connection{socket, QByteArray()});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this,
                [this, socket] { OnDisconnected(socket); });
        QTimer::singleShot(kIdleConnectionMs, socket, [this, socket] {
            if (Find(socket) != connections_.end()) {
                Drop(socket, QStringLiteral("connection idle"));
            }
        });
        if (socket->bytesAvailable() > 0) {
            OnReadyRead(socket);
        }
    }
}

void InstanceChannel::OnReadyRead(QLocalSocket* socket) {
    const auto it = Find(socket);
    if (it == connections_.end()) {
        return;
    }
    QByteArray buffer = std::move(it->buffer);
    buffer.append(socket->readAll());

    std::vector<ChannelMessage> received;
    std::optional<QString> malformed;
    qsizetype offset = 0;
    for (;;) {
        const DecodeResult result = DecodeChannelMessage(
            reinterpret_cast<const unsigned char*>(buffer.constData()) + offset,
            static_cast<size_t>(buffer.size() - offset));
        if (result.status == DecodeStatus::Malformed) {
            malformed = QString::fromLatin1(result.reason);
            break;
        }
        if (result.status == DecodeStatus::NeedMore) {
            it->buffer = buffer.mid(offset);
            break;
        }
        received.push_back(result.message);
        offset += static_cast<qsizetype>(result.consumed);
    }
    // The frames before a malformed one were whole and are delivered, and
    // before the drop is reported.
    Deliver(std::move(received));
    if (malformed) {
        Drop(socket, *malformed);
    }
}

void InstanceChannel::OnDisconnected(QLocalSocket* socket) {
    if (socket->bytesAvailable() > 0) {
        OnReadyRead(socket);
    }
    const auto it = Find(socket);
    if (it == connections_.end()) {
        return;
    }
    const bool truncated = !it->buffer.isEmpty();
    connections_.erase(it);
    socket->disconnect(this);
    socket->deleteLater();
    if (truncated) {
        qCDebug(lcChannel) << "dropped a truncated message";
        ReportDrop(QStringLiteral("truncated message"));
    }
}

void InstanceChannel::Deliver(std::vector<ChannelMessage> messages) {
    if (messages.empty()) {
        return;
    }
    pending_.insert(pending_.end(), std::make_move_iterator(messages.begin()),
                    std::make_move_iterator(messages.end()));
    if (!deliveryPosted_) {
        deliveryPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                deliveryPosted_ = false;
                DeliverPending();
            },
            Qt::QueuedConnection);
    }
}

void InstanceChannel::DeliverPending() {
    // A slot that runs a nested event loop may let this run again; the
    // outer call goes on with the rest once that slot returns, so the
    // messages still arrive one at a time and in order.
    if (delivering_) {
        return;
    }
    delivering_ = true;
    const QPointer<InstanceChannel> alive(this);
    while (!pending_.empty()) {
        const ChannelMessage message = std::move(pending_.front());
        pending_.pop_front();
        Dispatch(message);
        if (alive.isNull()) {
            return;  // a slot destroyed the channel
        }
    }
    delivering_ = false;
}

void InstanceChannel::Dispatch(const ChannelMessage& message) {
    switch (message.number) {
        case UM_OPENFILE:
            emit OpenFileRequested(
                QByteArray(message.payload.data(), static_cast<qsizetype>(message.wParam) - 1),
                (message.lParam & kOpenFilePrintFollows) != 0);
            break;
        case UM_PRINTFILE:
            emit PrintFileRequested();
            break;
        case UM_BKCOLORCHANGED:
            emit BackgroundChanged(message.lParam);
            break;
        default:
            break;
    }
}

void InstanceChannel::Drop(QLocalSocket* socket, const QString& reason) {
    qCDebug(lcChannel) << "dropped a message:" << reason;
    const auto it = Find(socket);
    if (it != connections_.end()) {
        connections_.erase(it);
    }
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    ReportDrop(reason);
}

void InstanceChannel::ReportDrop(const QString& reason) {
    QMetaObject::invokeMethod(
        this, [this, reason] { emit MessageDropped(reason); }, Qt::QueuedConnection);
}
