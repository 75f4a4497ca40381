#include "support/LocalHttpServer.h"

#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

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
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

std::vector<QByteArray> LocalHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

QString LocalHttpServer::refusedUrl() {
    int port = 0;
    close(listenOnLoopback(port));
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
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
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                       reason(response.status) +
                       "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                       "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n" +
                       response.headers + "\r\n" + response.body;
    for (qsizetype sent = 0; sent < reply.size();) {
        const ssize_t wrote =
            send(connection, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
        if (wrote <= 0) {
            break;
        }
        sent += wrote;
    }
    close(connection);
}

}  // namespace lz::test
