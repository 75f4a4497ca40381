#include "support/LocalHttpServer.h"

#include <QList>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace lz::test {

namespace {

#ifdef _WIN32
// Winsock's forms of the calls the server makes; its sockets fit an int.
[[maybe_unused]] const bool kWinsockStarted = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}();
// Winsock takes no such flags, so zero leaves them out; SD_SEND half-closes as SHUT_WR does.
constexpr int SOCK_CLOEXEC = 0;
constexpr int MSG_NOSIGNAL = 0;
constexpr int SHUT_WR = SD_SEND;
int poll(pollfd* sockets, size_t count, int timeoutMs) {
    return WSAPoll(sockets, ULONG(count), timeoutMs);
}
int close(int socket) {
    return closesocket(SOCKET(socket));
}
// The flags are dropped, since SOCK_CLOEXEC is zero here.
int accept4(int listener, sockaddr* address, int* length, int) {
    return int(accept(SOCKET(listener), address, length));
}
#endif

// Waits only for readable data, with revents cleared for poll to fill.
pollfd toRead(int fd) {
    return {decltype(pollfd::fd)(fd), POLLIN, 0};
}

// Socket options as both systems take them.
template <typename Value>
void setOption(int fd, int level, int name, const Value& value) {
    setsockopt(fd, level, name, reinterpret_cast<const char*>(&value), sizeof value);
}

int listenOnLoopback(int& port) {
    const int fd = int(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd < 0) {
        throw std::runtime_error("socket");
    }
    const int yes = 1;
    // Lets the port be bound again while earlier connections to it still linger.
    setOption(fd, SOL_SOCKET, SO_REUSEADDR, yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the system choose a free port, which getsockname then reads back into `port`.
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

// Only the number matters to clients; any other status gets a generic phrase.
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

LocalHttpServer::LocalHttpServer(Handler handler, bool keepAlive)
    : handler_(std::move(handler)), keepAlive_(keepAlive) {
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    // Set before the join: serve() and answer() check it after each 20 ms poll and leave their
    // loops.
    stopping_ = true;
    thread_.join();
    // Closed only after the join, when the thread no longer adds to hanging_.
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
    // The port was just free and is closed at once, so a connection to it is refused.
    close(listenOnLoopback(port));
    return u"http://127.0.0.1:%1/"_s.arg(port);
}

void LocalHttpServer::serve() {
    std::vector<int> open;  // connections kept for their next request
    while (!stopping_) {
        // Slot 0 is always the listener; the kept connections follow in order.
        std::vector<pollfd> waiting{toRead(listener_)};
        for (int connection : open) {
            waiting.push_back(toRead(connection));
        }
        if (poll(waiting.data(), waiting.size(), 20) <= 0) {
            continue;
        }
        std::vector<int> stillOpen;
        for (size_t i = 1; i < waiting.size(); ++i) {
            const int connection = waiting[i].fd;
            // A connection with no event stays as it is; a readable one is answered and kept only
            // when answer() says so.
            if (waiting[i].revents == 0 || answer(connection)) {
                stillOpen.push_back(connection);
            }
        }
        open.swap(stillOpen);
        if (waiting[0].revents & POLLIN) {
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                // Each answer goes out at once, as web servers send theirs; otherwise the head
                // and the body, written apart, wait for the client's delayed acknowledgement.
                const int yes = 1;
                setOption(connection, IPPROTO_TCP, TCP_NODELAY, yes);
                ++connections_;
                // answer() waits here for the new connection's first request before the loop goes
                // on.
                if (answer(connection)) {
                    open.push_back(connection);
                }
            }
        }
    }
    for (int connection : open) {
        close(connection);
    }
}

bool LocalHttpServer::answer(int connection) {
    QByteArray request;
    // Reads until the blank line that ends the head; a body sent with the request is not read.
    while (!request.contains("\r\n\r\n") && !stopping_) {
        pollfd readable = toRead(connection);
        if (poll(&readable, 1, 20) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        // The client closed or failed, so the connection is dropped without an answer.
        if (got <= 0) {
            close(connection);
            return false;
        }
        request.append(buffer, got);
    }
    // The second word of the request line, e.g. "/page" from "GET /page HTTP/1.1".
    const QByteArray path = request.split(' ').value(1);
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    const Response response = handler_(path);
    if (response.hang) {
        hanging_.push_back(connection);
        return false;
    }
    auto sendAll = [&](const char* data, qsizetype size) {
        for (qsizetype sent = 0; sent < size;) {
            // MSG_NOSIGNAL makes a write to a closed peer fail here instead of raising SIGPIPE.
            const ssize_t wrote = send(connection, data + sent, size_t(size - sent), MSG_NOSIGNAL);
            if (wrote <= 0) {
                return false;
            }
            sent += wrote;
        }
        return true;
    };
    // The length counts the padding too: a body of 5 bytes with padding 100 announces 105.
    const QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) +
        "\r\nContent-Length: " + QByteArray::number(response.body.size() + response.padding) +
        "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: " +
        (keepAlive_ ? "keep-alive" : "close") + "\r\n" + response.headers + "\r\n";
    bool open = sendAll(head.constData(), head.size());
    // The body is cut short of the announced length, e.g. resetAfter 3 sends "hel" of "hello".
    const QByteArray body =
        response.resetAfter >= 0 ? response.body.left(response.resetAfter) : response.body;
    for (qsizetype at = 0; open && at < body.size() && !stopping_;) {
        // One byte per step when dripping, otherwise the rest in a single step.
        const qsizetype step = response.dripMs > 0 ? 1 : body.size() - at;
        open = sendAll(body.constData() + at, step);
        at += step;
        if (response.dripMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(response.dripMs));
        }
    }
    const QByteArray chunk(64 * 1024, 'x');
    // Streams the padding in 64 KiB pieces, the last one shorter: 100000 bytes go as 65536 and
    // 34464.
    for (qint64 left = response.padding; open && left > 0 && !stopping_; left -= chunk.size()) {
        open = sendAll(chunk.constData(), qsizetype(std::min<qint64>(left, chunk.size())));
    }
    if (response.resetAfter >= 0) {
        const linger reset{1, 0};  // closing now sends a reset, not an orderly end
        setOption(connection, SOL_SOCKET, SO_LINGER, reset);
    } else if (open && keepAlive_) {
        return true;
    } else {
        // A lingering close, as web servers make it: the client's unread bytes (a request
        // it sent before it saw the end) would otherwise make close() send a reset, which
        // can destroy the response before the client reads it.
        shutdown(connection, SHUT_WR);
        char buffer[4096];
        // Waits at most ten polls of 10 ms, stopping early once the client closes its side.
        for (int wait = 0; wait < 10; ++wait) {
            pollfd readable = toRead(connection);
            if (poll(&readable, 1, 10) > 0 && recv(connection, buffer, sizeof buffer, 0) <= 0) {
                break;
            }
        }
    }
    close(connection);
    return false;
}

}  // namespace lz::test
