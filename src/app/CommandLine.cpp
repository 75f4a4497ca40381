#include "app/CommandLine.h"

#include "Version.h"
#include "app/Defaults.h"
#include "app/Settings.h"

using namespace Qt::StringLiterals;

namespace lz::app {

namespace {

QString version() {
    return u"轮轴书院 %1\n"_s.arg(QLatin1String(kVersionText));
}

QString usage() {
    const Settings defaults = Settings::fromEnvironment();
    // The code words are not shown: a student may read this.
    return uR"(用法 Usage: lunzhou [--help | --version]

轮轴书院：汽车构造课程的刷题程序。不带参数时打开程序窗口，其他参数都被忽略。
Lunzhou Academy, the drill program of the automobile-construction course. Without
arguments it opens its window; other arguments are ignored.

  --help     显示本说明 / show this help
  --version  显示版本 / show the version

设置（环境变量）/ Settings (environment variables):
  LUNZHOU_DATA_DIR            进度文件的文件夹（代替 D 盘）/ the folder of the progress files
                              (it stands for drive D:); now: %1
  LUNZHOU_UPDATE_URL          更新页面的地址 / the address of the update page (http or https);
                              now: %2
  LUNZHOU_EDITOR_CODE_WORD    在主菜单打开隐藏窗口的口令 / the code word that opens the hidden hint
  LUNZHOU_EDITOR_PHRASE       打开关卡修改器的句子 / the phrase that opens the level editor
  LUNZHOU_DEVELOPER_ON_CODE   随机题库开发者模式的开启码 / shows the random bank's developer view
  LUNZHOU_DEVELOPER_OFF_CODE  随机题库开发者模式的关闭码 / hides the random bank's developer view
)"_s.arg(defaults.dataFolder, defaults.updatePageAddress);
}

}  // namespace

std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments) {
    for (const QString& argument : arguments.mid(1)) {
        if (argument == u"--version"_s) {
            return CommandLineAnswer{version()};
        }
        if (argument == u"--help"_s) {
            return CommandLineAnswer{usage()};
        }
    }
    return std::nullopt;
}

}  // namespace lz::app
