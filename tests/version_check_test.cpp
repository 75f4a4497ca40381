// The download and parse of the update page, against a real HTTP server on 127.0.0.1.
#include "support/LocalHttpServer.h"
#include "update/VersionCheck.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

using lz::platform::QtWeb;
using lz::test::LocalHttpServer;
using namespace lz::update;

namespace {

// Tests downloadAndParse, which fills an UpdateState from a page fetched through QtWeb, against a
// LocalHttpServer or a QSslServer on 127.0.0.1. The parameterised Download cases map a body and an
// HTTP status to an Outcome and a latestVersion. The single tests cover redirects, the TLS
// refusal, refused and non-web addresses, connection reuse, the prefetch hand-over and the time
// bound. The HostilePage cases check that slow, huge or broken answers end within
// QtWeb::kTotalTimeoutMs and leave a page no longer than kMaxBodyBytes. checkPage uses a fresh
// QtWeb for each call, so no connection or prefetch carries over from one call to the next.
QByteArray versionPage(const char* field) {
    return QByteArray("<html>更新页 ") + "最新版本号" + field + "这里这里111" + " 其余</html>";
}

// Starts from a default UpdateState, so a failed download shows up as an empty page and a
// latestVersion of 0.
UpdateState checkPage(const QString& address) {
    QtWeb web;
    UpdateState state;
    downloadAndParse(state, web, address);
    return state;
}

// One case: the body and status to serve, plus the outcome and latest version expected from them.
struct PageCase {
    const char* name;
    QByteArray body;
    int status;
    Outcome outcome;
    float latest;
};

// Lets gtest name a failing case by its name instead of printing the whole struct.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class Download : public testing::TestWithParam<PageCase> {};

TEST_P(Download, givesTheOutcomeOfThePage) {
    const PageCase& page = GetParam();
    // Serves the same answer for every path. The lambda holds the case by reference, and the case
    // outlives the server.
    LocalHttpServer server([&page](const QByteArray&) {
        return LocalHttpServer::Response{page.status, page.body};
    });
    const UpdateState state = checkPage(server.url(u"/update.txt"_s));
    EXPECT_EQ(outcome(state), page.outcome) << page.name;
    EXPECT_EQ(state.latestVersion, page.latest) << page.name;
    // A single request, even for a 404 or an empty page: a failed download is never retried.
    ASSERT_EQ(server.requests().size(), 1u) << "one request per download";
    const QByteArray request = server.requests().front();
    EXPECT_TRUE(request.startsWith("GET /update.txt ")) << request.toStdString();
    EXPECT_TRUE(request.contains("Cache-Control: no-cache")) << request.toStdString();
}

// The version field comes first, but the whole body is over 1 MiB, so the page is refused and the
// outcome is PageNotRead.
const QByteArray kLongBody = versionPage("3.7") + QByteArray(1024 * 1024, 'x');

// From these cases: "3.70", "3.7.1", a leading blank and full-width digits all read as 3.7. Any
// other positive version is OtherVersion. Zero, letters, a value outside float range, an empty
// field, a missing end marker, an empty page or a 404 all give PageNotRead with 0. When the
// markers appear twice, the first pair wins. Invalid UTF-8 around the field is tolerated, but a
// zero byte before the field stops the read.
INSTANTIATE_TEST_SUITE_P(
    Pages, Download,
    testing::Values(
        PageCase{"3.7", versionPage("3.7"), 200, Outcome::UpToDate, 3.7f},
        PageCase{"3.70", versionPage("3.70"), 200, Outcome::UpToDate, 3.7f},
        PageCase{"blank 3.7", versionPage(" 3.7"), 200, Outcome::UpToDate, 3.7f},
        PageCase{"full-width", versionPage("３．７"), 200, Outcome::UpToDate, 3.7f},
        PageCase{"full-width 3", versionPage("３.７"), 200, Outcome::UpToDate, 3.7f},
        PageCase{"3.7.1", versionPage("3.7.1"), 200, Outcome::UpToDate, 3.7f},
        PageCase{"3.8", versionPage("3.8"), 200, Outcome::OtherVersion, 3.8f},
        PageCase{"3.6", versionPage("3.6"), 200, Outcome::OtherVersion, 3.6f},
        PageCase{"0", versionPage("0"), 200, Outcome::PageNotRead, 0.0f},
        PageCase{"letters", versionPage("abc"), 200, Outcome::PageNotRead, 0.0f},
        PageCase{"beyond a float", versionPage("1e999999"), 200, Outcome::PageNotRead, 0.0f},
        PageCase{"below a float", versionPage("-1e999999"), 200, Outcome::PageNotRead, 0.0f},
        PageCase{"empty field", versionPage(""), 200, Outcome::PageNotRead, 0.0f},
        PageCase{"no end marker", "最新版本号3.7 这里这里11", 200, Outcome::PageNotRead, 0.0f},
        PageCase{"empty page", "", 200, Outcome::PageNotRead, 0.0f},
        PageCase{"error page", versionPage("3.7"), 404, Outcome::PageNotRead, 0.0f},
        PageCase{"over 1 MiB", kLongBody, 200, Outcome::PageNotRead, 0.0f},
        PageCase{"markers twice", versionPage("3.8") + versionPage("3.7"), 200,
                 Outcome::OtherVersion, 3.8f},
        PageCase{"invalid UTF-8 around the field",
                 QByteArray("\xff\xfe\xc3(") + versionPage("3.7") + "\xed\xa0\x80\x80", 200,
                 Outcome::UpToDate, 3.7f},
        PageCase{"zero byte before the field", QByteArray("a\0b", 3) + versionPage("3.7"), 200,
                 Outcome::PageNotRead, 0.0f}));

TEST(Download, keepsThePageAsText) {
    // The leading 0xff byte is not valid UTF-8, so it becomes U+FFFD when the page is stored as
    // text. The rest of the page can still be parsed.
    const QByteArray body =
        QByteArray("\xff") + versionPage("3.8") + "这里是文件头1第一条这里是文件尾1";
    LocalHttpServer server([&body](const QByteArray&) {
        return LocalHttpServer::Response{200, body};
    });
    const UpdateState state = checkPage(server.url());
    EXPECT_TRUE(state.page.startsWith(QChar(QChar::ReplacementCharacter)));
    // pageField returns the text between two markers, here note 1's text.
    EXPECT_EQ(pageField(state.page, u"这里是文件头1"_s, u"这里是文件尾1"_s), u"第一条"_s);
    EXPECT_EQ(state.latestVersion, 3.8f);
}

TEST(Download, followsARedirect) {
    // A 302 with a relative Location of /new is followed to the path that serves the page.
    LocalHttpServer server([](const QByteArray& path) {
        if (path == "/old") {
            return LocalHttpServer::Response{302, {}, "Location: /new\r\n"};
        }
        return LocalHttpServer::Response{200, versionPage("3.8")};
    });
    EXPECT_EQ(checkPage(server.url(u"/old"_s)).latestVersion, 3.8f);
}

// Each redirect leads to a new path, so the paths asked for count the redirects followed;
// a request sent again over a new connection repeats a path and adds none.
TEST(Download, anEndlessChainOfRedirectsIsFollowedFiveTimesAndFails) {
    LocalHttpServer server([](const QByteArray& path) {
        // The hop number follows "/hop". For example, /hop0 redirects to /hop1, and /hop1 to
        // /hop2, with no end.
        const int hop = path.mid(int(qstrlen("/hop"))).toInt();
        return LocalHttpServer::Response{
            302, {}, "Location: /hop" + QByteArray::number(hop + 1) + "\r\n"};
    });
    const UpdateState state = checkPage(server.url(u"/hop0"_s));
    EXPECT_EQ(state.page, QString());
    EXPECT_EQ(outcome(state), Outcome::PageNotRead);
    std::set<QByteArray> paths;
    for (const QByteArray& request : server.requests()) {
        // The second space-separated word of a request line is its path. The set drops a path that
        // is asked for again.
        paths.insert(request.split(' ').value(1));
    }
    // /hop0 plus one path for each redirect followed. With five redirects allowed, that is /hop0
    // to /hop5, six paths in all.
    EXPECT_EQ(paths.size(), size_t(QtWeb::kMaxRedirects + 1));
    EXPECT_TRUE(paths.count("/hop5")) << "five redirects followed";
    EXPECT_FALSE(paths.count("/hop6")) << "a sixth redirect followed";
}

TEST(Download, aRedirectToAFileFails) {
    LocalHttpServer server([](const QByteArray&) {
        return LocalHttpServer::Response{302, {}, "Location: file:///etc/hostname\r\n"};
    });
    // A Location with the file scheme is not followed, and the download gives an empty page.
    const UpdateState state = checkPage(server.url(u"/old"_s));
    EXPECT_EQ(state.page, QString());
    EXPECT_EQ(outcome(state), Outcome::PageNotRead);
}

// An https page whose certificate nobody vouches for (self-signed, as a machine in the
// middle would present one) is not read: the client refuses the handshake. The server would
// answer with a page of the latest version once the handshake were done.
TEST(Download, anHttpsPageWithAnUntrustedCertificateIsNotRead) {
    // TEST_DATA is a path macro that the build supplies. Both files must open, or the test stops
    // here.
    QFile certificate(QStringLiteral(TEST_DATA "/self-signed.crt"));
    QFile key(QStringLiteral(TEST_DATA "/self-signed.key"));
    ASSERT_TRUE(certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(&certificate));
    tls.setPrivateKey(QSslKey(&key, QSsl::Rsa));
    QSslServer server;
    server.setSslConfiguration(tls);
    // Counting handshakes shows that the client reached the TLS stage, so the failure comes from
    // the client refusing the certificate and not from a failed connect.
    int handshakes = 0;
    QObject::connect(&server, &QSslServer::startedEncryptionHandshake,
                     [&handshakes] { ++handshakes; });
    // On each connection, answers the first data read with a full 3.8 page and then closes. Plain
    // bytes only arrive there after a completed handshake.
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [&server] {
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            const QByteArray page = versionPage("3.8");
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(page.size()) +
                          "\r\nConnection: close\r\n\r\n" + page);
            socket->disconnectFromHost();
        });
    });
    // Listens on any free local port, which is then put into the https address.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const UpdateState state =
        checkPage(u"https://127.0.0.1:%1/update.txt"_s.arg(server.serverPort()));
    EXPECT_EQ(state.page, QString());
    EXPECT_EQ(outcome(state), Outcome::PageNotRead);
    EXPECT_GE(handshakes, 1) << "the client never reached the server";
}

TEST(Download, aRefusedAddressFailsAtOnce) {
    QElapsedTimer clock;
    clock.start();
    // Nothing listens at refusedUrl, so the connect is refused at once instead of running into
    // kConnectTimeoutMs.
    const UpdateState state = checkPage(LocalHttpServer::refusedUrl());
    EXPECT_EQ(outcome(state), Outcome::PageNotRead);
    // Sooner than a connection that is waited for could end.
    EXPECT_LT(clock.elapsed(), QtWeb::kConnectTimeoutMs);
}

TEST(Download, anAddressThatIsNoWebAddressFails) {
    // An empty address, a file address and plain words are all rejected without a page.
    for (const char* address : {"", "file:///etc/hostname", "not an address"}) {
        EXPECT_EQ(checkPage(QString::fromLatin1(address)).page, QString()) << address;
    }
}

// The main menu checks again each time it opens: the connection of the first check is
// still open and serves the next ones, so they cost no new connection (nor TLS handshake).
TEST(Download, laterChecksReuseTheConnection) {
    // Three checks through one QtWeb send three requests over a single connection.
    LocalHttpServer server(
        [](const QByteArray&) {
            return LocalHttpServer::Response{200, versionPage("3.8")};
        },
        true);
    QtWeb web;
    for (int check = 0; check < 3; ++check) {
        UpdateState state;
        downloadAndParse(state, web, server.url(u"/update.txt"_s));
        EXPECT_EQ(state.latestVersion, 3.8f) << "check " << check;
    }
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.connections(), 1);
}

// The start fetches the page before the first screen exists; that screen's check takes
// the page already under way instead of asking again.
TEST(Download, theFirstCheckTakesThePrefetchedPage) {
    LocalHttpServer server([](const QByteArray&) {
        return LocalHttpServer::Response{200, versionPage("3.7")};
    });
    QtWeb web;
    // prefetch starts the request early. The first downloadAndParse takes that answer, and the
    // second has to send a new request.
    web.prefetch(server.url(u"/update.txt"_s));
    UpdateState state;
    downloadAndParse(state, web, server.url(u"/update.txt"_s));
    EXPECT_EQ(outcome(state), Outcome::UpToDate);
    EXPECT_EQ(server.requests().size(), 1u);
    downloadAndParse(state, web, server.url(u"/update.txt"_s));
    EXPECT_EQ(server.requests().size(), 2u) << "a prefetch serves one check only";
}

TEST(Download, aServerThatNeverAnswersFailsWithinTheBound) {
    LocalHttpServer server([](const QByteArray&) {
        // A hang response makes the server accept the request but never answer it.
        LocalHttpServer::Response hang;
        hang.hang = true;
        return hang;
    });
    QElapsedTimer clock;
    clock.start();
    const UpdateState state = checkPage(server.url());
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(outcome(state), Outcome::PageNotRead);
    // The download waits out nearly the whole kTotalTimeoutMs before giving up, and gives up
    // within 1.5 seconds after it.
    EXPECT_GE(elapsed, QtWeb::kTotalTimeoutMs - 200);
    EXPECT_LT(elapsed, QtWeb::kTotalTimeoutMs + 1500);
}

}  // namespace

namespace {

// One hostile case: a response shaped through its padding, dripMs or resetAfter fields, and the
// outcome expected from it.
struct HostileCase {
    const char* name;
    LocalHttpServer::Response response;
    Outcome outcome;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostilePage : public testing::TestWithParam<HostileCase> {};

// A page that tries to hang, flood or break the download costs a bounded wait and gives
// no page at worst.
TEST_P(HostilePage, isBoundedInTime) {
    const HostileCase& c = GetParam();
    LocalHttpServer server([&c](const QByteArray&) { return c.response; });
    QElapsedTimer clock;
    clock.start();
    const UpdateState state = checkPage(server.url());
    // The download's own limit, with seconds to spare for a busy machine.
    EXPECT_LT(clock.elapsed(), QtWeb::kTotalTimeoutMs + 5000) << c.name;
    EXPECT_EQ(outcome(state), c.outcome) << c.name;
    // However much the server sends, the stored page never exceeds kMaxBodyBytes.
    EXPECT_LE(state.page.size(), QtWeb::kMaxBodyBytes) << c.name;
}

// Builds a 200 response with the given body, then lets the lambda set the hostile fields. The auto
// parameter makes this a function template.
LocalHttpServer::Response with(QByteArray body, auto change) {
    LocalHttpServer::Response response{200, std::move(body)};
    change(response);
    return response;
}

// The shortest body that carries a version, 3.7, which is the current one.
const QByteArray kPage = "最新版本号3.7这里这里111";

// Padding of 100 MiB goes past the body limit. One byte a second cannot finish within the total
// timeout. A reset after 9000 bytes cuts the body short. Zero bytes after the fields, and a note
// just under 1 MiB, still leave the page readable. The cases are named by index because their
// names contain blanks.
INSTANTIATE_TEST_SUITE_P(
    Pages, HostilePage,
    testing::Values(
        HostileCase{"a 100 MiB body", with(kPage, [](auto& r) { r.padding = 100LL * 1024 * 1024; }),
                    Outcome::PageNotRead},
        HostileCase{"one byte a second", with(kPage, [](auto& r) { r.dripMs = 1000; }),
                    Outcome::PageNotRead},
        HostileCase{"a reset in the middle of the body",
                    with(kPage + QByteArray(20000, 'x'), [](auto& r) { r.resetAfter = 9000; }),
                    Outcome::PageNotRead},
        HostileCase{"zero bytes after the fields",
                    with(kPage + QByteArray("\0\0tail", 6), [](auto&) {}), Outcome::UpToDate},
        HostileCase{"a note of nearly 1 MiB",
                    with(kPage + "这里是文件头1" + QByteArray(1000 * 1000, 'n') + "这里是文件尾1",
                         [](auto&) {}),
                    Outcome::UpToDate}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::to_string(info.index); });

}  // namespace
