#include "support/LocalHttpServer.h"

#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace lz::test {

namespace {

int listenOnLoopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("socket");
    }
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 16) != 0) {
        close(fd);
        throw std::runtime_error("bind or listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

QByteArray reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

}  // namespace

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    stopping_ = true;
    thread_.join();
    for (int fd : hanging_) {
        close(fd);
    }
    close(listener_);
}

QString LocalHttpServer::url(const QString& path) const {
    return u"http://127.0.0.1:%1%2"_s.arg(port_).arg(path);
}

std::vector<QByteArray> LocalHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

QString LocalHttpServer::refusedUrl() {
    int port = 0;
    close(listenOnLoopback(port));
    return u"http://127.0.0.1:%1/"_s.arg(port);
}

void LocalHttpServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            answer(connection);
        }
    }
}

void LocalHttpServer::answer(int connection) {
    QByteArray request;
    while (!request.contains("\r\n\r\n") && !stopping_) {
        pollfd readable{connection, POLLIN, 0};
        if (poll(&readable, 1, 20) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) {
            close(connection);
            return;
        }
        request.append(buffer, got);
    }
    const QByteArray path = request.split(' ').value(1);
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    const Response response = handler_(path);
    if (response.hang) {
        hanging_.push_back(connection);
        return;
    }
    auto sendAll = [&](const char* data, qsizetype size) {
        for (qsizetype sent = 0; sent < size;) {
            const ssize_t wrote = send(connection, data + sent, size_t(size - sent), MSG_NOSIGNAL);
            if (wrote <= 0) {
                return false;
            }
            sent += wrote;
        }
        return true;
    };
    const QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) +
        "\r\nContent-Length: " + QByteArray::number(response.body.size() + response.padding) +
        "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n" + response.headers +
        "\r\n";
    bool open = sendAll(head.constData(), head.size());
    const QByteArray body =
        response.resetAfter >= 0 ? response.body.left(response.resetAfter) : response.body;
    for (qsizetype at = 0; open && at < body.size() && !stopping_;) {
        const qsizetype step = response.dripMs > 0 ? 1 : body.size() - at;
        open = sendAll(body.constData() + at, step);
        at += step;
        if (response.dripMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(response.dripMs));
        }
    }
    const QByteArray chunk(64 * 1024, 'x');
    for (qint64 left = response.padding; open && left > 0 && !stopping_; left -= chunk.size()) {
        open = sendAll(chunk.constData(), qsizetype(std::min<qint64>(left, chunk.size())));
    }
    if (response.resetAfter >= 0) {
        const linger reset{1, 0};  // closing now sends a reset, not an orderly end
        setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    close(connection);
}

}  // namespace lz::test
