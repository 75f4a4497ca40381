// The start routine and the screen catalogue, played on the headless backend.
#include "bank/BankText.h"
#include "platform/Session.h"
#include "screens/Catalogue.h"
#include "support/AppHarness.h"
#include "update/UpdateControls.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

using namespace lz;

namespace {

class Start : public testing::Test, protected test::AppHarness {};

// Two pages that differ only in the version number after the same leading text. The up-to-date
// test serves kPage37 and gets the green verdict. kPage38 and a page with 3.6 both hand over to
// the notice, so a higher and a lower number count alike as another version.
const QByteArray kPage38 = "最新版本号3.8这里这里111";
const QByteArray kPage37 = "最新版本号3.7这里这里111";

// With no page served, the gate's created handler cannot read the version and raises the network
// message. The script is played strictly in order, so this first check runs while the gate window
// does not exist yet.
TEST_F(Start, withoutThePageTheGateSaysSoAndStays) {
    ui.check([this] {
          EXPECT_EQ(ui.window(screens::UpdateGate), nullptr)
              << "the message comes from the created handler, before the screen shows";
      })
        .expectMessage("请检测你的网络情况！")
        .check([this] {
            // Once that message is dismissed, the gate is the only open screen. Its verdict label
            // carries no text colour, unlike the coloured verdict that the up-to-date page
            // produces.
            EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{screens::UpdateGate});
            const auto& label = ui.control(screens::UpdateGate, update::gate::kVerdict);
            EXPECT_EQ(label.caption, u"无法读取官网版本号，请检测网络！"_s);
            EXPECT_EQ(label.place, QRect(0, 40, 384, 56));
            EXPECT_EQ(label.textColour, std::nullopt);
            const auto& button = ui.control(screens::UpdateGate, update::gate::kEnter);
            EXPECT_EQ(button.caption, u"进入主软件"_s);
            EXPECT_EQ(button.place, QRect(131, 168, 112, 48));
            EXPECT_EQ(ui.window(screens::UpdateGate)->title(), u"软件更新本体"_s);
            EXPECT_EQ(ui.window(screens::UpdateGate)->size(), QSize(380, 250));
        })
        .click(screens::UpdateGate, update::gate::kEnter)
        .expectMessage("第一次使用本软件哦！好好学习。")
        .check([this] {
            // Clicking enter replaces the gate rather than opening on top of it, and the first-use
            // message is expected before the main menu becomes the only open screen.
            EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{screens::MainMenu});
        })
        .closeWindow(screens::MainMenu);
    // start plays the whole script and returns 0 once the last window is closed. scriptDone
    // confirms that every scripted step was consumed, and the empty screen list confirms that
    // nothing stayed open.
    EXPECT_EQ(app::start(toolkit), 0);
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_TRUE(toolkit.openScreens().empty());
    EXPECT_EQ(web.addresses, (QStringList{"http://update.test/page", "http://update.test/page"}))
        << "the gate and the main menu each download the page once";
}

TEST_F(Start, upToDateTheGateShowsItInColour) {
    // The served page decides the verdict. With 3.7 the gate shows the up-to-date caption,
    // coloured text on a coloured background, and no message box at all.
    servePage(kPage37);
    ui.check([this] {
        const auto& label = ui.control(screens::UpdateGate, update::gate::kVerdict);
        // The 21 leading spaces are part of the caption text itself and are compared exactly, so
        // the count must stay as it is.
        EXPECT_EQ(label.caption, QString(21, QLatin1Char(' ')) + u"已经是最新版本的软件了"_s);
        EXPECT_EQ(label.textColour, ui::colours::kGreen);
        EXPECT_EQ(label.backgroundColour, ui::colours::kRed);
        EXPECT_EQ(label.borderColour, ui::colours::kOrange);
        EXPECT_TRUE(ui.messages().empty());
    });
    app::start(toolkit);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Start, anotherVersionHandsOverToTheNoticeAtOnce) {
    // Each page gets a fresh AppHarness inside the loop instead of the fixture's own, so the two
    // runs share no served page, script or open screens.
    for (const QByteArray& page : {kPage38, QByteArray("最新版本号3.6这里这里111")}) {
        test::AppHarness run;
        run.servePage(page);
        run.ui.check([&run] {
            // By the first scripted check the gate has already given way to the notice, with no
            // click and no message in between, so the hand-over happens during start-up.
            EXPECT_EQ(run.toolkit.openScreens(), std::vector<ui::ScreenId>{screens::UpdateNotice});
            EXPECT_TRUE(run.ui.messages().empty());
        });
        app::start(run.toolkit);
        EXPECT_TRUE(run.ui.scriptDone());
    }
}

// The page is served, so the gate opens normally. Closing that first window with nothing else open
// makes start return 0 and leaves no screen behind.
TEST_F(Start, closingTheFirstScreenEndsTheProgram) {
    servePage(kPage37);
    ui.closeWindow(screens::UpdateGate);
    EXPECT_EQ(app::start(toolkit), 0);
    EXPECT_TRUE(toolkit.openScreens().empty());
}

// Expected title and size of one catalogue screen. The title is raw UTF-8 and is converted with
// fromUtf8 when it is compared.
struct Entry {
    ui::ScreenId id;
    const char* title;
    QSize size;
};

// Only 16 of the 24 catalogue entries are listed here. The size check makes any added or removed
// screen fail until someone looks at this test. Some lesson titles end in a space, and the
// comparison is exact.
TEST(Catalogue, namesEveryScreenWithItsTitleAndSize) {
    const std::vector<Entry> expected{
        {screens::UpdateGate, "软件更新本体", {380, 250}},
        {screens::UpdateNotice, "提示", {380, 250}},
        {screens::UpdateContent, "更新软件", {520, 389}},
        {screens::MainMenu, "轮轴书院", {932, 546}},
        {screens::RandomBank, "随机题库1.0版", {1060, 690}},
        {screens::Shop, "商店", {314, 215}},
        {screens::ReloadScreen, "数据注入器", {380, 250}},
        {screens::ResetConfirm, "你真的希望重置吗？", {253, 230}},
        {screens::LevelEditor, "内置关卡修改器", {572, 339}},
        {screens::HiddenHint, "隐藏窗口", {250, 250}},
        {screens::lessonScreen(1, 1), "构造上 <第一课> 工量具和仪器的正确选用", {979, 565}},
        {screens::lessonScreen(1, 4), "构造上 <第四课> 曲柄连杆机构的拆装 ", {979, 565}},
        {screens::lessonScreen(1, 8), "构造上 <第八课> 点火系统的拆装", {979, 565}},
        {screens::lessonScreen(2, 1), "构造下 <第一课> 离合器的拆装", {979, 565}},
        {screens::lessonScreen(2, 5), "构造下 <第五课> 行驶系统的拆装 ", {979, 565}},
        {screens::lessonScreen(2, 6), "构造下 <第六课> 转向系统的拆装", {979, 565}},
    };
    EXPECT_EQ(screens::catalogue().size(), 24u);
    for (const Entry& entry : expected) {
        const ui::ScreenLayout layout = screens::catalogueLayout(entry.id);
        // Streaming the id into the failure message tells which screen failed, since the loop
        // otherwise reports only the line number.
        EXPECT_EQ(layout.title, QString::fromUtf8(entry.title)) << entry.id.toStdString();
        EXPECT_EQ(layout.size, entry.size) << entry.id.toStdString();
    }
}

}  // namespace

namespace {

TEST(Settings, haveTheirBuiltInDefaultsAndTheEnvironmentOverridesThem) {
    // Every setting variable is unset first, so the defaults come from the built-in values and not
    // from whatever environment the runner has.
    for (const char* name :
         {"LUNZHOU_DATA_DIR", "LUNZHOU_UPDATE_URL", "LUNZHOU_EDITOR_CODE_WORD",
          "LUNZHOU_EDITOR_PHRASE", "LUNZHOU_DEVELOPER_ON_CODE", "LUNZHOU_DEVELOPER_OFF_CODE"}) {
        qunsetenv(name);
    }
    const app::Settings defaults = app::Settings::fromEnvironment();
    EXPECT_EQ(defaults.dataFolder, platform::defaultDataFolder());
    EXPECT_EQ(defaults.courseFolders, platform::defaultCourseFolders());
    EXPECT_TRUE(defaults.updatePageAddress.startsWith(u"https://"_s));
    EXPECT_EQ(defaults.editorCodeWord, u"春风化雨"_s);
    EXPECT_EQ(defaults.editorPhrase, u"愿25春季2各位学员考试都能顺利地通过"_s);
    EXPECT_EQ(defaults.developerOnCode, u"802147390"_s);
    EXPECT_EQ(defaults.developerOffCode, u"413029"_s);
    // An empty problem string means the defaults pass their own conflict check against the
    // built-in bank.
    EXPECT_EQ(defaults.problem(bank::builtInBank()), QString());

    // Values from the environment are taken as given, and only these two are set. Both are unset
    // again at the end so that later tests see the defaults.
    qputenv("LUNZHOU_DATA_DIR", "/tmp/elsewhere");
    qputenv("LUNZHOU_DEVELOPER_OFF_CODE", "55");
    const app::Settings changed = app::Settings::fromEnvironment();
    EXPECT_EQ(changed.dataFolder, u"/tmp/elsewhere"_s);
    EXPECT_EQ(changed.developerOffCode, u"55"_s);
    qunsetenv("LUNZHOU_DATA_DIR");
    qunsetenv("LUNZHOU_DEVELOPER_OFF_CODE");
}

// A course folder is named the same whichever way a teacher writes it: with "~", relative to
// the current folder, with a trailing slash. Set, it is the only course folder.
TEST(Settings, theCourseFolderSettingNamesOneFolderHoweverItIsWritten) {
    // The expected folders are built from the home and current folders at run time, so every case
    // holds wherever the test is started.
    const QString home = QDir::homePath();
    const QString here = QDir::currentPath();
    const struct {
        const char* written;
        QString folder;
    } cases[] = {
        {"~", home},
        {"~/课程/", home + u"/课程"_s},
        {"课程", here + u"/课程"_s},
        {"./course//v2/../", here + u"/course"_s},
#ifdef _WIN32
        {"C:/room/course/", u"C:/room/course"_s},
#else
        {"/srv/room/course/", u"/srv/room/course"_s},
#endif
        // Only a leading "~" stands for the home folder.
        {"a~/b", here + u"/a~/b"_s},
    };
    // The relative case "./course//v2/../" shows that a doubled slash, a "." and a "v2/.." pair
    // all collapse, which leaves here/course.
    for (const auto& c : cases) {
        const QString written = QString::fromUtf8(c.written);
        EXPECT_EQ(app::folderAsGiven(written), c.folder) << c.written;
        // The setting too (Windows sets a variable in the system's code page, which may have
        // no Chinese).
        if (QString::fromLocal8Bit(written.toLocal8Bit()) == written) {
            qputenv("LUNZHOU_COURSE_DIR", written.toLocal8Bit());
            EXPECT_EQ(app::Settings::fromEnvironment().courseFolders, QStringList{c.folder})
                << c.written;
        }
    }
    // LUNZHOU_COURSE_DIR is not in the earlier unset list, so it has to be cleared here.
    qunsetenv("LUNZHOU_COURSE_DIR");
}

// The first language in the list decides. A zh tag first, with or without script and region, gives
// Chinese. English first gives English even when Chinese follows, and so do "C" and an empty list.
TEST(Settings, theTerminalSpeaksEnglishOnlyWhenTheLocaleIsNotChinese) {
    const struct {
        QStringList languages;
        findings::Language language;
    } cases[] = {
        {{u"zh-CN"_s, u"en-US"_s}, findings::Language::Chinese},
        {{u"zh-Hant-TW"_s}, findings::Language::Chinese},
        {{u"en-US"_s, u"zh-CN"_s}, findings::Language::English},
        {{u"C"_s}, findings::Language::English},
        {{}, findings::Language::English},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::languageOf(c.languages), c.language) << c.languages.join(u' ').toStdString();
    }
}

// The program clears what an interrupted save left next to a progress file when it starts.
TEST(StartUp, removesTheOldLeftoverOfAnInterruptedSave) {
    QTemporaryDir data;
    // Two leftovers sit next to progress file names. One is backdated by 120 seconds and the other
    // is freshly written, and only the backdated one is expected to disappear.
    for (const char* name : {"测试3.txt.jldahc", "测试4.txt.Qx7kPa"}) {
        QFile file(QDir(data.path()).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("累计");
        file.flush();
        if (QByteArray(name).endsWith("jldahc")) {
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                         QFileDevice::FileModificationTime));
        }
    }
    // Constructing the harness on this folder is the only step taken. The clearing therefore
    // happens during start-up, before any screen is opened.
    const test::AppHarness app(data.path());
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), QStringList{"测试4.txt.Qx7kPa"});
}

// Every handler of every screen in the catalogue names a control of its screen that can
// send its event: a misspelt name in a handler no journey reaches shows here.
class Handlers : public testing::TestWithParam<ui::ScreenId> {};

TEST_P(Handlers, nameControlsOfTheirScreenOfTheRightKind) {
    test::AppHarness app;
    const ui::ScreenDefinition screen = app::defineScreen(app.program, GetParam());
    const std::map<ui::Event, ui::ControlKind> senders{
        {ui::Event::Clicked, ui::ControlKind::Button},
        {ui::Event::TextChanged, ui::ControlKind::EditBox},
        {ui::Event::Submitted, ui::ControlKind::EditBox},
        {ui::Event::Tick, ui::ControlKind::Timer}};
    // A screen passes if it handles at least one control event or has a Created handler. A screen
    // with neither fails this check.
    EXPECT_FALSE(screen.handledEvents().empty() && !screen.handler({}, ui::Event::Created));
    for (const auto& [control, event] : screen.handledEvents()) {
        // find returns null for a name missing from the layout. The ASSERT then stops the
        // remaining checks for this screen.
        const ui::ControlDef* def = screen.layout.find(control);
        ASSERT_NE(def, nullptr) << "no control " << control.toStdString() << " on "
                                << GetParam().toStdString();
        // senders.at throws for an event outside the four mapped ones, so a handler for a new
        // event kind needs a row in the map before this can pass.
        EXPECT_EQ(def->kind, senders.at(event)) << control.toStdString();
    }
}

// The parameters come from the live catalogue, so every screen added there is checked here without
// any edit to this file.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Handlers, testing::ValuesIn([] {
        std::vector<ui::ScreenId> ids;
        for (const screens::CatalogueEntry& entry : screens::catalogue()) {
            ids.push_back(entry.id);
        }
        return ids;
    }()),
    [](const testing::TestParamInfo<ui::ScreenId>& info) {
        // Parameter names may hold only letters, digits and underscores, so the hyphens in screen
        // ids are turned into underscores.
        return QString(info.param).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

struct CodesCase {
    const char* name;
    const char* codeWord;
    const char* phrase;
    const char* onCode;
    const char* offCode;
    QStringList named;  // the pairs of settings that the refusal names; none: no refusal
};

// With PrintTo, a failing case is reported by its name instead of as a byte dump of the struct.
void PrintTo(const CodesCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsCheck : public testing::TestWithParam<CodesCase> {};

// Codes that are the same would make one of them unreachable: an on-code equal to the
// off-code keeps developer mode on for good, and a code that is a bank answer keeps that
// answer from being given.
TEST_P(SettingsCheck, refusesCodesThatAreTheSameWithoutShowingThem) {
    const CodesCase& c = GetParam();
    app::Settings settings;
    settings.editorCodeWord = QString::fromUtf8(c.codeWord);
    settings.editorPhrase = QString::fromUtf8(c.phrase);
    settings.developerOnCode = QString::fromUtf8(c.onCode);
    settings.developerOffCode = QString::fromUtf8(c.offCode);
    // A nonempty problem holds one line per conflicting pair. Each line names the pair, says "must
    // differ" in English and in Chinese, and contains none of the values.
    const QString problem = settings.problem(bank::builtInBank());
    if (c.named.isEmpty()) {
        EXPECT_EQ(problem, QString());
        return;
    }
    // The lines are compared by position against named, so the order of the refusals is part of
    // what is tested. allTheSame shows that order for all four pairs.
    const QStringList lines = problem.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), c.named.size()) << problem.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].contains(c.named[i])) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains(u"must differ"_s));
        EXPECT_TRUE(lines[i].contains(u"必须不同"_s));
    }
    // Every value is searched for in the whole problem text, so a refusal can name settings but
    // never reveal a code or phrase.
    for (const char* value : {c.codeWord, c.phrase, c.onCode, c.offCode}) {
        EXPECT_FALSE(problem.contains(QString::fromUtf8(value))) << "shows " << value;
    }
}

// The bank-answer cases use answers from the built-in bank, one of them containing a space. In
// allTheSame, the phrase matching the on- or off-code produces no line of its own, so exactly four
// refusals come back.
INSTANTIATE_TEST_SUITE_P(
    Codes, SettingsCheck,
    testing::Values(CodesCase{"allDifferent", "春风化雨", "愿考试顺利", "802147390", "413029", {}},
                    CodesCase{"phraseIsTheCodeWord",
                              "春风化雨",
                              "春风化雨",
                              "802147390",
                              "413029",
                              {"LUNZHOU_EDITOR_PHRASE and LUNZHOU_EDITOR_CODE_WORD"}},
                    CodesCase{"onCodeIsTheOffCode",
                              "春风化雨",
                              "愿考试顺利",
                              "413029",
                              "413029",
                              {"LUNZHOU_DEVELOPER_ON_CODE and LUNZHOU_DEVELOPER_OFF_CODE"}},
                    CodesCase{"onCodeIsTheCodeWord",
                              "802147390",
                              "愿考试顺利",
                              "802147390",
                              "413029",
                              {"LUNZHOU_DEVELOPER_ON_CODE and LUNZHOU_EDITOR_CODE_WORD"}},
                    CodesCase{"offCodeIsTheCodeWord",
                              "413029",
                              "愿考试顺利",
                              "802147390",
                              "413029",
                              {"LUNZHOU_DEVELOPER_OFF_CODE and LUNZHOU_EDITOR_CODE_WORD"}},
                    CodesCase{"onCodeIsABankAnswer",
                              "春风化雨",
                              "愿考试顺利",
                              "大头",
                              "413029",
                              {"LUNZHOU_DEVELOPER_ON_CODE is an answer"}},
                    CodesCase{"offCodeIsABankAnswer",
                              "春风化雨",
                              "愿考试顺利",
                              "802147390",
                              "垂直 平行",
                              {"LUNZHOU_DEVELOPER_OFF_CODE is an answer"}},
                    CodesCase{"allTheSame",
                              "12345",
                              "12345",
                              "12345",
                              "12345",
                              {"LUNZHOU_EDITOR_PHRASE and LUNZHOU_EDITOR_CODE_WORD",
                               "LUNZHOU_DEVELOPER_ON_CODE and LUNZHOU_DEVELOPER_OFF_CODE",
                               "LUNZHOU_DEVELOPER_ON_CODE and LUNZHOU_EDITOR_CODE_WORD",
                               "LUNZHOU_DEVELOPER_OFF_CODE and LUNZHOU_EDITOR_CODE_WORD"}}),
    [](const testing::TestParamInfo<CodesCase>& info) { return info.param.name; });

}  // namespace
