#pragma once
// The receiving side of the window link: publishes a WindowTable on a socket in the private
// folder and answers requests on the Qt event loop. Each connecting program must run as the
// same user (checked with SO_PEERCRED); a connection that sends garbage, or stops reading its
// answers, is closed without disturbing the others.

#include "framing.h"
#include "windowtable.h"

#include <QObject>

#include <filesystem>
#include <map>
#include <string>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace pakscope::winlink {

class WindowServer : public QObject {
    Q_OBJECT

public:
    explicit WindowServer(QObject* parent = nullptr);
    ~WindowServer() override;

    [[nodiscard]] WindowTable& windows() { return m_windows; }

    // Starts listening in `folder` (empty: the private folder, chosen by ChoosePrivateFolder),
    // made first when missing; clears socket files left by ended programs. False with the
    // reason in *error when it cannot.
    [[nodiscard]] bool Publish(std::string* error = nullptr,
                               const std::filesystem::path& folder = {});
    [[nodiscard]] const std::filesystem::path& socketPath() const { return m_path; }
    [[nodiscard]] int connectionCount() const { return int(m_readers.size()); }
    // Why the private folder's first choice was passed over; empty when it was not.
    [[nodiscard]] const std::string& folderNote() const { return m_folderNote; }

    // Connecting programs must run as this user; getuid() unless set.
    void SetAllowedUser(uid_t user) { m_user = user; }

private:
    void acceptConnections();
    void readFrom(QLocalSocket* socket);
    void closeConnection(QLocalSocket* socket);

    WindowTable m_windows;
    QLocalServer* m_server;
    std::filesystem::path m_path;
    std::string m_folderNote;
    uid_t m_user;
    std::map<QLocalSocket*, FrameReader> m_readers;
};

}  // namespace pakscope::winlink
