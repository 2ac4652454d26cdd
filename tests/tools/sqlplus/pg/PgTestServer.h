// The private PostgreSQL server that ./test.sh starts (scripts/pg-test-server.sh):
// its env file is named by PELLIX_PG_ENV. Tests that need it skip when the
// variable is unset, so a plain ctest still passes without a server.
#pragma once

#include "support/TestSupport.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace pgtest {

struct Server {
    QString host, port, db, plainDb, user, password, socketDir, osUser, bin;
    QString noprivUser; // a role without pg_monitor; empty on an older server
    bool ok = false;
};

inline Server loadServer()
{
    Server s;
    const char* path = std::getenv("PELLIX_PG_ENV");
    if (!path || !*path)
        return s;
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly))
        return s;
    QMap<QString, QString> v;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            v.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    s.host = v.value("PG_HOST");
    s.port = v.value("PG_PORT");
    s.db = v.value("PG_DB");
    s.plainDb = v.value("PG_PLAIN_DB");
    s.user = v.value("PG_USER");
    s.noprivUser = v.value("PG_NOPRIV_USER");
    s.password = v.value("PG_PASSWORD");
    s.socketDir = v.value("PG_SOCKET_DIR");
    s.osUser = v.value("PG_OS_USER");
    s.bin = v.value("PG_BIN");
    s.ok = !s.port.isEmpty() && !s.user.isEmpty();
    return s;
}

// A loopback socket bound to a free port; listening or not.
class LoopbackSocket {
public:
    explicit LoopbackSocket(bool listening)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        if (listening && ::listen(m_fd, 4) != 0)
            return;
        m_port = QString::number(ntohs(a.sin_port));
    }
    ~LoopbackSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    QString port() const { return m_port; }

private:
    int m_fd = -1;
    QString m_port;
};

// A loopback port nobody listens on: bound while probing, then released.
inline QString closedPort()
{
    LoopbackSocket probe(false);
    return probe.port();
}

// One tnsnames.ora entry in the form the stand-in reads.
inline QByteArray tnsEntry(const QString& alias, const QString& host, const QString& port, const QString& service)
{
    return QStringLiteral("%1 =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = %2)(PORT = %3))\n"
                          "    (CONNECT_DATA = (SERVICE_NAME = %4))\n  )\n")
        .arg(alias, host, port, service)
        .toUtf8();
}

} // namespace pgtest

#define PG_REQUIRE_SERVER(server)                                                                                      \
    do {                                                                                                               \
        if (!(server).ok)                                                                                              \
            QSKIP("PELLIX_PG_ENV is not set: no PostgreSQL test server (./test.sh starts one)");                       \
    } while (0)
