/*
 * Answers window requests from other programs over local sockets. Publish finds a folder and a
 * free socket name and starts listening; after that the Qt event loop drives the rest. An accepted
 * connection gets its own FrameReader in m_readers, which cuts its bytes into frames, and each
 * whole frame goes to the shared WindowTable, whose answer is written back on the same socket. A
 * socket is served only while it has an entry in m_readers.
 */
#include "windowserver.h"

#include "privatefolder.h"
#include "sockets.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace pakscope::winlink {
namespace {

// A peer that lets this much of its answers pile up unread is not listening any more.
constexpr qint64 kMaxUnread = 1 << 20;
constexpr unsigned kMaxNames = 1000;

}  // namespace

WindowServer::WindowServer(QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)), m_user(::getuid()) {
    connect(m_server, &QLocalServer::newConnection, this, &WindowServer::acceptConnections);
}

WindowServer::~WindowServer() {
    // Closing the server removes its socket file; the connections close with it.
    m_server->close();
}

bool WindowServer::Publish(std::string* error, const std::filesystem::path& folder) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // While already listening, the call succeeds without looking at folder, and m_path keeps its
    // value.
    if (m_server->isListening()) return true;
    std::filesystem::path dir = folder;
    if (dir.empty()) {
        FolderChoice choice = ChoosePrivateFolder(FolderPlaces::FromEnvironment(), true);
        if (choice.folder.empty()) return fail(choice.error);
        dir = std::move(choice.folder);
        m_folderNote = std::move(choice.note);
    } else {
        const OpenedFolder opened = OpenPrivateFolder(dir, true, ::getuid());
        if (!opened.ready()) return fail(opened.detail);
    }
    RemoveStaleSockets(dir, ::getuid());

    // The first free name; one taken by a program of our pid that has ended is stale.
    for (unsigned serial = 1; serial <= kMaxNames; ++serial) {
        const std::filesystem::path path = dir / SocketName(::getpid(), serial);
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0) {
            // A name is freed only when a socket there refuses the connection; other files, and
            // sockets that give any other result, are left alone and the next serial is tried.
            if (!S_ISSOCK(info.st_mode) || ConnectUnix(path).error != ECONNREFUSED) continue;
            ::unlink(path.c_str());
        }
        if (m_server->listen(QString::fromStdString(path.string()))) {
            m_path = path;
            return true;
        }
        if (m_server->serverError() != QAbstractSocket::AddressInUseError)
            return fail(path.string() + ": " + m_server->errorString().toStdString());
    }
    return fail(dir.string() + ": no free socket name");
}

void WindowServer::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // An empty result never equals the wrapped m_user, so a peer whose user is unknown is
        // dropped too.
        if (PeerUser(int(socket->socketDescriptor())) != std::optional<uid_t>(m_user)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_readers.emplace(socket, FrameReader{});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this,
                [this, socket] { closeConnection(socket); });
        // Bytes that came in before readyRead was connected raise no signal here, so they are
        // fetched once by hand.
        readFrom(socket);
    }
}

void WindowServer::closeConnection(QLocalSocket* socket) {
    // Erasing first lets a repeated call return at once, and the signals are cut before abort()
    // because that can emit disconnected. The socket is deleted later since this may run inside
    // one of its own signals.
    if (m_readers.erase(socket) == 0) return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void WindowServer::readFrom(QLocalSocket* socket) {
    const auto found = m_readers.find(socket);
    if (found == m_readers.end()) return;
    const QByteArray bytes = socket->readAll();
    // This refers into the map entry that closeConnection erases, so each close below returns at
    // once.
    FrameReader& reader = found->second;
    reader.Feed(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
    Frame request;
    for (;;) {
        const auto status = reader.Next(request);
        if (status == FrameReader::Status::NeedMore) break;
        if (status == FrameReader::Status::Broken) return closeConnection(socket);
        const WindowTable::Reply reply = m_windows.Handle(request);
        if (reply.kind == WindowTable::Reply::Kind::Reject) return closeConnection(socket);
        if (reply.kind == WindowTable::Reply::Kind::Answer) {
            const auto wire = EncodeFrame(reply.answer);
            if (!wire) return closeConnection(socket);
            socket->write(reinterpret_cast<const char*>(wire->data()), qint64(wire->size()));
            if (socket->bytesToWrite() > kMaxUnread) return closeConnection(socket);
        }
    }
    socket->flush();
}

}  // namespace pakscope::winlink
