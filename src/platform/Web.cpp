/*
 * Checks web addresses and fetches their bodies through Qt Network within fixed bounds of time,
 * redirects and size. Each Fetch wraps one QNetworkReply and two single-shot timers, and reaches
 * done through end() once, by finish() or by fail(). QtWeb keeps one network access manager for
 * every fetch and at most one prefetched Fetch, which get() adopts when the address matches and
 * discards otherwise. get() then turns the calling thread's events until the Fetch is done.
 */
#include "platform/Web.h"

#include "Version.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace lz::platform {

std::optional<QUrl> webAddress(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    url.setScheme(url.scheme().toLower());
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != u"http"_s && url.scheme() != u"https"_s)) {
        return std::nullopt;
    }
    return url;
}

// One GET under way. It ends exactly once: with the body, or failed.
class QtWeb::Fetch {
public:
    Fetch(QNetworkAccessManager& manager, const QString& address) : address_(address) {
        const std::optional<QUrl> url = webAddress(address);
        // An address that is no web address gives a Fetch that is done at once, with no body, so
        // get() returns empty without touching the network.
        if (!url) {
            done_ = true;
            return;
        }
        QNetworkRequest request(*url);
        request.setRawHeader("Cache-Control", "no-cache");
        request.setRawHeader("Pragma", "no-cache");
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QByteArray(QByteArrayLiteral("lunzhou/") + kVersionText));
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(kMaxRedirects);
        if (url->scheme() == u"https"_s) {  // Qt's TLS backend loads only when a page needs it
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
            tls.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
            request.setSslConfiguration(tls);
        }

        reply_ = manager.get(request);
        // A declared length over the limit fails before any body is read; a body without one is
        // caught by take() as it grows.
        QObject::connect(reply_, &QNetworkReply::metaDataChanged, reply_, [this] {
            const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > kMaxBodyBytes) {
                fail();
            }
        });
        QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [this] { take(); });
        QObject::connect(reply_, &QNetworkReply::requestSent, reply_,
                         [this] { connecting_.stop(); });
        QObject::connect(reply_, &QNetworkReply::redirected, reply_,
                         [this] { connecting_.start(); });
        QObject::connect(reply_, &QNetworkReply::finished, reply_, [this] { finish(); });
        // Precise: a coarse timer may end a wait up to 5 % early.
        connecting_.setTimerType(Qt::PreciseTimer);
        total_.setTimerType(Qt::PreciseTimer);
        connecting_.setSingleShot(true);
        QObject::connect(&connecting_, &QTimer::timeout, [this] { fail(); });
        connecting_.start(kConnectTimeoutMs);
        total_.setSingleShot(true);
        QObject::connect(&total_, &QTimer::timeout, [this] { fail(); });
        total_.start(kTotalTimeoutMs);
    }

    ~Fetch() {
        if (reply_) {
            drop();
        }
    }

    const QString& address() const { return address_; }
    bool done() const { return done_; }
    // The body of a GET that succeeded, or no bytes.
    QByteArray body() const { return failed_ ? QByteArray() : body_; }

private:
    // Appending first and checking after lets body_ briefly hold more than kMaxBodyBytes; the
    // failure then makes body() return nothing.
    void take() {
        body_ += reply_->readAll();
        if (body_.size() > kMaxBodyBytes) {
            fail();
        }
    }

    void finish() {
        if (done_) {
            return;
        }
        // A reply that ends with an error counts as failed even when some bytes already arrived.
        if (reply_->error() != QNetworkReply::NoError) {
            fail();
            return;
        }
        take();
        end();
    }

    // Guarded by done_, so a timer firing after the body is complete, or a second limit being hit,
    // changes nothing.
    void fail() {
        if (done_) {
            return;
        }
        failed_ = true;
        end();
        drop();
    }

    // Stops the reply for good; cut off from its signals, it would never delete itself.
    void drop() {
        reply_->disconnect();
        reply_->abort();
        reply_->deleteLater();
    }

    void end() {
        done_ = true;
        connecting_.stop();
        total_.stop();
    }

    QString address_;
    QPointer<QNetworkReply> reply_;
    QTimer connecting_;  // until the request is on its way, after each redirect too
    QTimer total_;
    QByteArray body_;
    bool done_ = false;
    bool failed_ = false;
};

QtWeb::QtWeb() : manager_(std::make_unique<QNetworkAccessManager>()) {
    manager_->setAutoDeleteReplies(true);
}

QtWeb::~QtWeb() = default;

void QtWeb::prefetch(const QString& address) {
    // Replacing an earlier prefetch destroys it, which aborts its reply.
    prefetched_ = std::make_unique<Fetch>(*manager_, address);
}

QByteArray QtWeb::get(const QString& address) {
    std::unique_ptr<Fetch> fetch = std::move(prefetched_);
    // A prefetch of another address is destroyed here, ending its reply, and a fresh Fetch starts.
    if (!fetch || fetch->address() != address) {
        fetch = std::make_unique<Fetch>(*manager_, address);
    }
    QEventLoop loop;
    // Each pass blocks until an event arrives; the total timer fires within kTotalTimeoutMs and
    // fails the Fetch, so the loop ends.
    while (!fetch->done()) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return fetch->body();
}

}  // namespace lz::platform
