#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace lz::platform {

// The text as a web address the program goes to: http or https, with a host; none for any
// other text.
std::optional<QUrl> webAddress(const QString& text);

// One HTTP GET of a web address.
class Web {
public:
    virtual ~Web() = default;
    // The body of a successful GET, or no bytes when anything failed.
    virtual QByteArray get(const QString& address) = 0;
};

// Qt Network, bounded: at most 3 s to connect and 4.8 s in all (a hanging server costs the
// student less than 5 s), at most 5 redirects, http and https only (never from https down to
// http), certificates verified, caches bypassed, and a body of more than 1 MiB after
// decompression counts as a failure. Connections (and TLS sessions) are kept between gets,
// so a later check of the same server makes no new handshake.
//
// While a get waits, the calling thread keeps delivering its events, so its windows keep
// painting; the caller decides what input they take meanwhile.
class QtWeb final : public Web {
public:
    QtWeb();
    ~QtWeb() override;
    QtWeb(const QtWeb&) = delete;
    QtWeb& operator=(const QtWeb&) = delete;

    // Starts the GET of an address now, so that the next get() of it waits less.
    void prefetch(const QString& address);
    QByteArray get(const QString& address) override;

    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kTotalTimeoutMs = 4800;
    static constexpr int kMaxRedirects = 5;
    static constexpr qsizetype kMaxBodyBytes = 1024 * 1024;

private:
    class Fetch;
    std::unique_ptr<QNetworkAccessManager> manager_;
    std::unique_ptr<Fetch> prefetched_;
};

}  // namespace lz::platform
