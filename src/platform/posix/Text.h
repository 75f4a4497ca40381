#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Names as Linux gives them: bytes, which are most often UTF-8 text but need not be.
namespace lz::platform {

// The bytes as UTF-8 text, or nothing when they are not.
std::optional<QString> utf8Text(const QByteArray& bytes);

// The bytes as a report shows them: each byte that is not part of a UTF-8 character, and
// each control character, as "\xNN".
QString shownBytes(const QByteArray& bytes);

}  // namespace lz::platform
