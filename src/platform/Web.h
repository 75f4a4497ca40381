#pragma once

#include <QByteArray>
#include <QString>

namespace lz::platform {

// One HTTP GET of a web address.
class Web {
public:
    virtual ~Web() = default;
    // The body of a successful GET, or no bytes when anything failed.
    virtual QByteArray get(const QString& address) = 0;
};

// libcurl, bounded: at most 3 s to connect and 4.8 s in all (a hanging server costs the
// student less than 5 s), at most 5 redirects, http and
// https only, certificates verified, caches bypassed, and a body of more than 1 MiB counts
// as a failure.
class CurlWeb final : public Web {
public:
    CurlWeb();
    QByteArray get(const QString& address) override;

    static constexpr long kConnectTimeoutMs = 3000;
    static constexpr long kTotalTimeoutMs = 4800;
    static constexpr long kMaxRedirects = 5;
    static constexpr qsizetype kMaxBodyBytes = 1024 * 1024;
};

}  // namespace lz::platform
