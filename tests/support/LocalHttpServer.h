#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lz::test {

using namespace Qt::StringLiterals;

// A small HTTP/1.1 server on 127.0.0.1 with a port of its own, answering in a thread.
class LocalHttpServer {
public:
    struct Response {
        Response(int status = 200, QByteArray body = {}, QByteArray headers = {})
            : status(status), body(std::move(body)), headers(std::move(headers)) {}
        int status;
        QByteArray body;
        QByteArray headers;         // extra header lines, each ending in CR LF
        bool hang = false;          // accept, read the request and never answer
        qint64 padding = 0;         // this many more bytes of 'x' after the body, streamed
        int dripMs = 0;             // send the body one byte at a time, this long apart
        qsizetype resetAfter = -1;  // reset the connection after this many body bytes
    };
    using Handler = std::function<Response(const QByteArray& path)>;

    // With keepAlive, a connection stays open for the client's next request (HTTP keep-alive)
    // unless a response hangs or resets it; otherwise each response closes it.
    explicit LocalHttpServer(Handler handler, bool keepAlive = false);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    QString url(const QString& path = u"/"_s) const;
    std::vector<QByteArray> requests() const;
    // How many connections clients have opened.
    int connections() const { return connections_; }

    // An address on 127.0.0.1 where nothing listens.
    static QString refusedUrl();

private:
    void serve();
    // Reads one request and answers it; whether the connection stays open for another.
    bool answer(int connection);

    Handler handler_;
    const bool keepAlive_;
    std::atomic<int> connections_{0};
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<QByteArray> requests_;
    std::vector<int> hanging_;
    std::thread thread_;
};

}  // namespace lz::test
