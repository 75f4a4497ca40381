#pragma once

#include "Version.h"
#include "platform/Web.h"

#include <QString>

namespace lz::update {

// What the last download of the update page left; screens share one copy.
struct UpdateState {
    float currentVersion = 0.0f;
    QString page;  // empty until the first download and after a failed one
    float latestVersion = 0.0f;
};

enum class Outcome { PageNotRead, UpToDate, OtherVersion };

// The page's bytes as text: UTF-8, with replacement characters for bytes that are not,
// up to the first zero byte.
QString pageText(const QByteArray& bytes);

// Sets the program's own version, downloads the update page and cuts the latest version
// from it.
void downloadAndParse(UpdateState& state, platform::Web& web, const QString& address);

Outcome outcome(const UpdateState& state);

// A field of the page: the text between its markers, or empty.
QString pageField(const QString& page, const QString& startMarker, const QString& endMarker);

}  // namespace lz::update
