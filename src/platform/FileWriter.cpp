#include "platform/FileWriter.h"
#include "platform/SystemFiles.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace lz::platform {

namespace {

// A name beside `path` for the new content: "<path>.XXXXXX", a dot and six letters or digits,
// the leftover that DriveFolder::removeInterruptedSaves knows.
QString temporaryName(const QString& path) {
    static constexpr char kCharacters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = path + u'.';
    for (int i = 0; i < 6; ++i) {
        name += QLatin1Char(kCharacters[QRandomGenerator::global()->bounded(62)]);
    }
    return name;
}

// Names already taken are tried again; as many taken in a row means something else is wrong.
constexpr int kNameTries = 100;

}  // namespace

FileWrite writeFileWhole(const QString& path, const QByteArray& bytes) {
    if (QString other = system::notAFile(path); !other.isEmpty()) {
        return {FileWrite::Outcome::NotRegular, std::move(other)};
    }
    QString temporary;
    system::NewFile created;
    for (int tries = 0; tries < kNameTries; ++tries) {
        temporary = temporaryName(path);
        created = system::createFile(temporary, path);
        if (!created.nameTaken) {
            break;
        }
    }
    if (created.file == system::kNoFile) {
        return {FileWrite::Outcome::Failed,
                created.nameTaken ? u"no free name for a new file beside it"_s : created.problem};
    }
    QString problem;
    bool whole = system::writeAll(created.file, bytes, problem);
    QString closing;
    whole = system::syncAndClose(created.file, closing) && whole;
    if (problem.isEmpty()) {
        problem = closing;
    }
    if (!whole || !system::renameOver(temporary, path, problem)) {
        system::removeFile(temporary);
        return {FileWrite::Outcome::Failed, problem};
    }
    return {FileWrite::Outcome::Written, {}};
}

}  // namespace lz::platform
