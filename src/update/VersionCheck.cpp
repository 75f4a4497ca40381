/*
 * Turns the downloaded update page into a version check. The page's bytes become text up to the
 * first NUL, and the latest version is cut from between two markers. A latest version of zero is
 * taken as a page that could not be read, and outcome compares any other value with the program's
 * own version.
 */
#include "update/VersionCheck.h"

#include "text/Text.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace lz::update {

QString pageText(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    if (const qsizetype zero = text.indexOf(QChar(0)); zero >= 0) {
        text.truncate(zero);
    }
    return text;
}

QString pageField(const QString& page, const QString& startMarker, const QString& endMarker) {
    return text::textBetween(page, startMarker, endMarker);
}

void downloadAndParse(UpdateState& state, platform::Web& web, const QString& address) {
    state.currentVersion = kVersion;
    state.page = pageText(web.get(address));
    // A number beyond a float (say 1e999999) names no version.
    const float version =
        text::textToNumber(pageField(state.page, u"最新版本号"_s, u"这里这里111"_s));
    state.latestVersion = std::isfinite(version) ? version : 0.0f;
}

Outcome outcome(const UpdateState& state) {
    if (std::fabs(state.latestVersion) <= 1e-7f) {
        return Outcome::PageNotRead;
    }
    // The comparison is exact, so any difference, whether newer or older, gives OtherVersion.
    if (state.currentVersion == state.latestVersion) {
        return Outcome::UpToDate;
    }
    return Outcome::OtherVersion;
}

}  // namespace lz::update
