/*
 * Reads the teacher's settings from environment variables, falling back to defaults fixed at build
 * time. problem checks that the codes and phrases the screens compare against user input stay
 * distinct, both from each other and from the random bank's answers. folderAsGiven turns a written
 * folder into an absolute path. languageOf picks the terminal language from the locale's first UI
 * language.
 */
#include "app/Settings.h"

#include "app/Defaults.h"
#include "bank/BankText.h"
#include "platform/Session.h"

#include <QDir>
#include <QLocale>
#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace lz::app {

namespace {

// An empty variable counts as unset and gives the fallback.
QString setting(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// The build-time defaults are UTF-8 literals, so their bytes are decoded as UTF-8.
QString builtIn(const char8_t* text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

}  // namespace

Settings Settings::fromEnvironment() {
    Settings settings;
    settings.dataFolder = setting("LUNZHOU_DATA_DIR", platform::defaultDataFolder());
    settings.updatePageAddress = setting("LUNZHOU_UPDATE_URL", builtIn(LUNZHOU_DEFAULT_UPDATE_URL));
    settings.editorCodeWord =
        setting("LUNZHOU_EDITOR_CODE_WORD", builtIn(LUNZHOU_DEFAULT_EDITOR_CODE_WORD));
    settings.editorPhrase =
        setting("LUNZHOU_EDITOR_PHRASE", builtIn(LUNZHOU_DEFAULT_EDITOR_PHRASE));
    settings.developerOnCode =
        setting("LUNZHOU_DEVELOPER_ON_CODE", builtIn(LUNZHOU_DEFAULT_DEVELOPER_ON_CODE));
    settings.developerOffCode =
        setting("LUNZHOU_DEVELOPER_OFF_CODE", builtIn(LUNZHOU_DEFAULT_DEVELOPER_OFF_CODE));
    // A set course folder stands alone and is made absolute. Otherwise the platform's default
    // folders are used in their given order.
    const QString courseFolder = qEnvironmentVariable("LUNZHOU_COURSE_DIR");
    settings.courseFolders = courseFolder.isEmpty() ? platform::defaultCourseFolders()
                                                    : QStringList{folderAsGiven(courseFolder)};
    return settings;
}

QString Settings::problem(const bank::Bank& bank) const {
    // The values are not shown: the message may be read by a student.
    struct Setting {
        const QString& value;
        const char* name;
    };
    const Setting phrase{editorPhrase, "LUNZHOU_EDITOR_PHRASE"};
    const Setting codeWord{editorCodeWord, "LUNZHOU_EDITOR_CODE_WORD"};
    const Setting onCode{developerOnCode, "LUNZHOU_DEVELOPER_ON_CODE"};
    const Setting offCode{developerOffCode, "LUNZHOU_DEVELOPER_OFF_CODE"};
    const std::pair<Setting, Setting> mustDiffer[] = {
        {phrase, codeWord}, {onCode, offCode}, {onCode, codeWord}, {offCode, codeWord}};
    QStringList problems;
    // Every equal pair adds its own line. If the on code, the off code and the code word are all
    // equal, three lines are added.
    for (const auto& [one, other] : mustDiffer) {
        if (one.value == other.value) {
            problems << u"设置 %1 和 %2 的值相同，必须不同。The settings %1 and %2 are the "
                        "same; they must differ."_s.arg(QLatin1String(one.name),
                                                        QLatin1String(other.name));
        }
    }
    // Only the two developer codes are checked against the bank's answers.
    for (const Setting& code : {onCode, offCode}) {
        if (bank::acceptsAnywhere(bank, code.value)) {
            problems << u"设置 %1 的值是随机题库接受的一个答案，必须不同。The setting %1 is an "
                        "answer that the random bank accepts; it must differ."_s.arg(
                            QLatin1String(code.name));
        }
    }
    return problems.join(QLatin1Char('\n'));
}

QString folderAsGiven(const QString& folder) {
    QString path = folder;
    // Only "~" alone or followed by "/" is expanded. "~/course" becomes the home folder followed
    // by "/course".
    if (path == u"~"_s || path.startsWith(u"~/"_s)) {
        path = QDir::homePath() + path.mid(1);
    }
    // A path that is already absolute is kept, and cleanPath removes "." and ".." and any trailing
    // slash. From /home/a, "x/../course/" becomes "/home/a/course".
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

findings::Language terminalLanguage() {
    return languageOf(QLocale::system().uiLanguages());
}

// Only the first language counts. "zh-CN" gives Chinese, while an empty list gives English.
findings::Language languageOf(const QStringList& uiLanguages) {
    return !uiLanguages.isEmpty() && uiLanguages.front().startsWith(u"zh"_s)
               ? findings::Language::Chinese
               : findings::Language::English;
}

}  // namespace lz::app
