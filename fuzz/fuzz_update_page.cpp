// The update page as it comes off the wire: the download-and-parse procedure with a web
// that answers with the input, and every field the update screens cut from the page.
//
// Input: the bytes of the page.

#include "FuzzSupport.h"

#include "text/Text.h"
#include "update/VersionCheck.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using namespace lz::update;
using lz::text::textToNumber;

class FixedWeb final : public lz::platform::Web {
public:
    explicit FixedWeb(QByteArray body) : body_(std::move(body)) {}
    QByteArray get(const QString&) override { return body_; }

private:
    QByteArray body_;
};

// A field as the page format defines it: after the first start marker on the page, up to
// the first end marker after it; empty when either is missing.
QString fieldOf(const QString& page, const QString& start, const QString& end) {
    const qsizetype at = page.indexOf(start);
    if (at < 0) {
        return {};
    }
    const qsizetype fieldEnd = page.indexOf(end, at + start.size());
    return fieldEnd < 0 ? QString() : page.mid(at + start.size(), fieldEnd - at - start.size());
}

void checkField(const QString& page, const QString& start, const QString& end) {
    const QString field = pageField(page, start, end);
    FUZZ_CHECK(field == fieldOf(page, start, end));
    if (!field.isEmpty()) {
        FUZZ_CHECK(page.contains(start + field + end));
        FUZZ_CHECK(!field.contains(end));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = lz::fuzz::bytesOf(data, size);

    const QString page = pageText(bytes);
    FUZZ_CHECK(!page.contains(QChar(0)));
    // Well-formed UTF-8 up to the first zero byte reads exactly.
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArray prefix = zero >= 0 ? bytes.left(zero) : bytes;
    if (lz::fuzz::isUtf8(prefix)) {
        FUZZ_CHECK(page == QString::fromUtf8(prefix));
    }

    UpdateState state;
    FixedWeb web(bytes);
    downloadAndParse(state, web, u"https://lunzhou.invalid/update.txt"_s);
    FUZZ_CHECK(state.page == page);

    const QString versionStart = u"最新版本号"_s;
    const QString versionEnd = u"这里这里111"_s;
    checkField(page, versionStart, versionEnd);
    const QString versionText = pageField(page, versionStart, versionEnd);
    const float read = textToNumber(versionText);
    FUZZ_CHECK(!std::isnan(read));
    // A number beyond a float names no version.
    const float latest = std::isfinite(read) ? read : 0.0f;
    FUZZ_CHECK(state.latestVersion == latest);

    const Outcome result = outcome(state);
    if (versionText.isEmpty() || latest == 0.0f) {
        FUZZ_CHECK(result == Outcome::PageNotRead);
    }
    if (latest == lz::kVersion) {
        FUZZ_CHECK(result == Outcome::UpToDate);
    }
    if (std::fabs(latest) > 1e-7f && latest != lz::kVersion) {
        FUZZ_CHECK(result == Outcome::OtherVersion);
    }
    for (int note = 1; note <= 7; ++note) {
        checkField(page, u"这里是文件头%1"_s.arg(note), u"这里是文件尾%1"_s.arg(note));
    }
    checkField(page, u"这里是更新头"_s, u"这里是更新尾"_s);
    return 0;
}
