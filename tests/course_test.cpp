#include "course/Course.h"
#include "findings/Findings.h"
#include "screens/Catalogue.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;
using namespace lz::course;
using namespace lz::findings;
using namespace lz::screens;

namespace {

TEST(CourseShape, eightLessonsThenSixWithTheirTitles) {
    EXPECT_EQ(lessonCount(1), 8);
    EXPECT_EQ(lessonCount(2), 6);
    EXPECT_EQ(lessonTitle(1, 1), u"构造上 <第一课> 工量具和仪器的正确选用"_s);
    EXPECT_EQ(lessonTitle(1, 4), u"构造上 <第四课> 曲柄连杆机构的拆装 "_s) << "keeps its blank";
    EXPECT_EQ(lessonTitle(2, 6), u"构造下 <第六课> 转向系统的拆装"_s);
    EXPECT_EQ(lessonTitle(2, 7), QString());
    EXPECT_EQ(lessonScreen(2, 3), u"Lesson2-3"_s);
    ASSERT_TRUE(lessonOf(u"Lesson1-8"_s).has_value());
    EXPECT_EQ(lessonOf(u"Lesson1-8"_s)->lesson, 8);
    EXPECT_FALSE(lessonOf(u"Lesson1-9"_s).has_value());
    EXPECT_FALSE(lessonOf(u"Lesson2-7"_s).has_value());
    EXPECT_FALSE(lessonOf(u"MainMenu"_s).has_value());
}

struct OfferCase {
    int level;
    int lesson;
    bool offered;
};

TEST(CourseRules, aLessonIsOfferedOnceTheOnesBeforeItArePassed) {
    const OfferCase cases[] = {
        {0, 1, true},   {0, 2, false},   {1, 2, true},   {1, 3, false},       {7, 8, true},
        {-1, 1, false}, {1314, 8, true}, {100, 6, true}, {INT_MIN, 1, false}, {INT_MAX, 8, true},
    };
    for (const OfferCase& c : cases) {
        EXPECT_EQ(lessonOffered(c.level, c.lesson), c.offered)
            << "level " << c.level << ", lesson " << c.lesson;
    }
}

TEST(CourseRules, theMainMenuSaysWhereAVolumeStands) {
    const std::pair<int, Standing> cases[] = {
        {0, Standing::NotStarted}, {-3, Standing::NotStarted}, {1, Standing::Passing},
        {9, Standing::Passing},    {10, Standing::NotStarted}, {99, Standing::NotStarted},
        {100, Standing::Done},     {1314, Standing::Done},     {INT_MIN, Standing::NotStarted},
    };
    for (const auto& [level, expected] : cases) {
        EXPECT_EQ(standing(level), expected) << "level " << level;
    }
}

struct ProgressCase {
    int volume1;
    int volume2;
    int bankFlag;
    bool bankOpens;
    bool resetOffered;
};

TEST(CourseRules, theBankOpensOnceBothVolumesAreDoneAndResetNeedsEightAndFour) {
    const ProgressCase cases[] = {
        {0, 0, 0, false, false},       {8, 4, 0, false, true},    {7, 4, 0, false, false},
        {8, 3, 0, false, false},       {100, 100, 0, true, true}, {1314, 1314, 0, true, true},
        {1314, 1314, 3, false, true},  {100, 99, 0, false, true}, {99, 100, 0, false, true},
        {1314, 1314, -1, false, true},
    };
    for (const ProgressCase& c : cases) {
        EXPECT_EQ(bankOpens(c.volume1, c.volume2, c.bankFlag), c.bankOpens)
            << c.volume1 << "/" << c.volume2 << " flag " << c.bankFlag;
        EXPECT_EQ(resetOffered(c.volume1, c.volume2), c.resetOffered)
            << c.volume1 << "/" << c.volume2;
    }
}

TEST(CourseRules, aFinishedLessonWritesOnlyBelowItsThreshold) {
    EXPECT_TRUE(completionWrites(0, 1));
    EXPECT_TRUE(completionWrites(4, 5));
    EXPECT_FALSE(completionWrites(5, 5)) << "done before: the repeat message only";
    EXPECT_FALSE(completionWrites(1314, 8));
    EXPECT_TRUE(completionWrites(-2, 1));
}

// What finishing each lesson writes, and below which level, by its place in the course.
TEST(CourseRules, aLessonsLevelFollowsFromItsPlace) {
    const struct {
        int volume, lesson, threshold;
        const char* text;
    } cases[] = {{1, 1, 1, "1"}, {1, 7, 7, "7"}, {1, 8, 8, "1314"},
                 {2, 1, 1, "1"}, {2, 5, 5, "5"}, {2, 6, 1314, "1314"}};
    for (const auto& c : cases) {
        const LessonLevel level = lessonLevel(c.volume, c.lesson);
        EXPECT_EQ(level.threshold, c.threshold) << c.volume << "-" << c.lesson;
        EXPECT_EQ(level.text, QString::fromUtf8(c.text)) << c.volume << "-" << c.lesson;
    }
}

struct EditCase {
    int volume;
    int typed;
    Edit edit;
};

TEST(LevelEditorRules, sevenAndFiveFinishAVolumeAndMoreIsRefused) {
    const EditCase cases[] = {
        {1, 0, Edit::Write},    {1, 6, Edit::Write},       {1, 7, Edit::Finish},
        {1, 8, Edit::TooLarge}, {1, 1314, Edit::TooLarge}, {1, -4, Edit::Write},
        {2, 4, Edit::Write},    {2, 5, Edit::Finish},      {2, 6, Edit::TooLarge},
        {2, 7, Edit::TooLarge},
    };
    for (const EditCase& c : cases) {
        EXPECT_EQ(edit(c.volume, c.typed), c.edit) << "volume " << c.volume << ", " << c.typed;
    }
    EXPECT_EQ(lastEditableLevel(1), 7);
    EXPECT_EQ(lastEditableLevel(2), 5);
    EXPECT_EQ(QString::fromUtf16(kFinishedLevelText), u"1314"_s);
}

}  // namespace

// Where a finding is, counted in characters, and how it is shown with its line.
TEST(Findings, thePlaceCountsCharactersAndTheMarkStandsUnderIt) {
    const lz::findings::SourceText source{u"v1-l1.json"_s,
                                          u"{\r\n  \"问题\": [“垂直”],\r\n  \"𠀋x\": 1\r\n}"_s};
    struct Case {
        qsizetype offset;
        int line;
        int column;
        QString lineText;
    };
    const Case cases[] = {
        {0, 1, 1, u"{"_s},
        {source.text.indexOf(u"“"_s), 2, 10, u"  \"问题\": [“垂直”],"_s},
        // A character beyond the BMP is one column, though it takes two UTF-16 units.
        {source.text.indexOf(u"x"_s), 3, 5, u"  \"𠀋x\": 1"_s},
    };
    for (const Case& c : cases) {
        const lz::findings::Place place = lz::findings::placeAt(source, c.offset);
        EXPECT_EQ(place, (lz::findings::Place{u"v1-l1.json"_s, c.line, c.column, c.lineText}))
            << c.offset;
    }
    const lz::findings::Finding finding = lz::findings::fault(
        u"J03"_s, lz::findings::placeAt(source, source.text.indexOf(u"“"_s)),
        {u"全角引号“：请改用半角引号 \""_s, u"full-width quote “: use the straight quote \""_s});
    // The two Chinese characters before the quote take two columns each in a terminal.
    EXPECT_EQ(lz::findings::describe(finding, lz::findings::Language::Chinese),
              u"v1-l1.json:2:10: 错误 J03: 全角引号“：请改用半角引号 \"\n"
              "      \"问题\": [“垂直”],\n"
              "               ^\n"_s);
    EXPECT_EQ(
        lz::findings::describe(
            lz::findings::warning(u"W01"_s, lz::findings::wholeFile(u"a\nb"_s), {u"中"_s, u"en"_s}),
            lz::findings::Language::English),
        u"a\\x0ab: warning W01: en\n"_s);
}

// A lone CR ends a line as LF and CR LF do; placing by line and column finds the same place
// as placing by the character.
TEST(Findings, everyKindOfLineEndEndsALine) {
    for (const QString& end : {u"\n"_s, u"\r\n"_s, u"\r"_s}) {
        const SourceText source{u"f"_s, u"a"_s + end + end + u"𠀋bc"_s + end + u"d"_s};
        ASSERT_EQ(source.lineCount(), 4) << end.size();
        const qsizetype c = source.text.indexOf(u'c');
        const Place place = placeAt(source, c);
        EXPECT_EQ(place, (Place{u"f"_s, 3, 3, u"𠀋bc"_s})) << end.size();
        EXPECT_EQ(placeIn(source, 3, 3), place) << end.size();
        EXPECT_EQ(placeAt(source, source.text.size()), (Place{u"f"_s, 4, 2, u"d"_s}));
        EXPECT_EQ(placeIn(source, 2, 1), (Place{u"f"_s, 2, 1, QString()}));
        EXPECT_EQ(placeIn(source, 5, 1), wholeFile(u"f"_s));
    }
}

// A long line is quoted by a window around the place, "…" where it is cut; the mark stands
// under the place within that window, wide characters and escaped ones counted as a terminal
// shows them.
TEST(Findings, aLongLineIsQuotedByAWindowAroundThePlace) {
    const QString before = QString(200, u'中') + u"\t"_s + u"𠀋"_s.repeated(kQuotedAround - 1);
    const QString line = before + u"^"_s + QString(kQuotedAround, u'a') + u"bcd"_s;
    const SourceText source{u"f"_s, u"{\n"_s + line + u"\n}"_s};
    const int column = 200 + kQuotedAround + 1;  // 𠀋 is one character, two UTF-16 units
    const Place place = placeAt(source, source.text.indexOf(u'^'));
    const QString window = u"…\t"_s + u"𠀋"_s.repeated(kQuotedAround - 1) + u"^"_s +
                           QString(kQuotedAround, u'a') + u"…"_s;
    EXPECT_EQ(place, (Place{u"f"_s, 2, column, window}));
    EXPECT_EQ(placeIn(source, 2, column), place);
    const QStringList shown =
        describe(fault(u"J13"_s, place, {u"中"_s, u"en"_s}), Language::English).split(u'\n');
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[1], u"    …\\x09"_s + u"𠀋"_s.repeated(kQuotedAround - 1) + u"^"_s +
                            QString(kQuotedAround, u'a') + u"…"_s);
    // "…", the escaped tab, then the wide characters.
    EXPECT_EQ(shown[2], u"    "_s + QString(1 + 4 + 2 * (kQuotedAround - 1), u' ') + u"^"_s);

    // Near the start of the line nothing is cut before the place.
    const Place early = placeIn(source, 2, 3);
    EXPECT_EQ(early.lineText, line.first(2 + kQuotedAround + 1) + u"…"_s);
    EXPECT_EQ(
        describe(fault(u"J13"_s, early, {u"中"_s, u"en"_s}), Language::English).split(u'\n')[2],
        u"    "_s + QString(4, u' ') + u"^"_s);
}

namespace {

Finding numbered(Severity severity, int line) {
    return Finding{severity, u"X01"_s, Place{u"f"_s, line, 1, u"x"_s}, {u"中"_s, u"en"_s}};
}

}  // namespace

// A file lists at most kMostListed findings in the order of their places, faults before
// warnings, and counts the rest in one last finding: a fault when a fault is among them.
TEST(Findings, aFileListsTheFirstFewAndCountsTheRest) {
    const struct {
        const char* what;
        int warnings;
        int faults;  // found after the warnings
        int listedFaults;
    } cases[] = {
        {"a few of each", 3, 2, 2},
        {"warnings alone, past the list", kMostListed + 5, 0, 0},
        {"faults take the place of warnings", kMostListed + 5, 3, 3},
        {"faults alone fill the list", 2, kMostListed + 5, kMostListed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileFindings file(u"f"_s);
        int line = 1000;
        for (int i = 0; i < c.warnings; ++i) {
            file.add(numbered(Severity::Warning, line--));
        }
        for (int i = 0; i < c.faults; ++i) {
            file.add(numbered(Severity::Fault, line--));
        }
        EXPECT_EQ(file.hasFaults(), c.faults > 0);
        const Findings listed = file.listed();
        const int total = c.warnings + c.faults;
        const bool counted = total > kMostListed;
        ASSERT_EQ(int(listed.size()), std::min(total, kMostListed) + (counted ? 1 : 0));
        EXPECT_EQ(countOf(listed, Severity::Fault), c.faults);
        EXPECT_EQ(countOf(listed, Severity::Warning), c.warnings);
        EXPECT_EQ(hasFaults(listed), c.faults > 0);
        const Findings kept(listed.begin(), listed.begin() + std::min(total, kMostListed));
        EXPECT_TRUE(std::is_sorted(
            kept.begin(), kept.end(),
            [](const Finding& a, const Finding& b) { return a.place.line < b.place.line; }));
        EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                                [](const Finding& f) { return f.severity == Severity::Fault; }),
                  c.listedFaults);
        if (counted) {
            const Finding& more = listed.back();
            EXPECT_EQ(more.code, u"F11"_s);
            EXPECT_EQ(more.place, wholeFile(u"f"_s));
            EXPECT_EQ(more.severity,
                      c.faults > c.listedFaults ? Severity::Fault : Severity::Warning);
            EXPECT_TRUE(more.what.en.startsWith(
                u"and %1 more findings not listed (%2 faults, "_s.arg(total - kMostListed)
                    .arg(c.faults - c.listedFaults)))
                << more.what.en.toStdString();
            // Findings added to a bounded list, as a check of a course folder adds what it
            // finds beyond the reading, are bounded again with the count kept.
            Findings further = listed;
            further.push_back(numbered(Severity::Fault, 1));
            const Findings again = bounded(further, u"f"_s);
            ASSERT_EQ(again.size(), listed.size());
            EXPECT_EQ(countOf(again, Severity::Fault), c.faults + 1);
            EXPECT_EQ(countOf(again, Severity::Warning), c.warnings);
            // It is listed when it can take a warning's place.
            EXPECT_EQ(std::count(again.begin(), again.end(), numbered(Severity::Fault, 1)),
                      c.listedFaults < kMostListed ? 1 : 0);
        } else {
            EXPECT_EQ(bounded(listed, u"f"_s), listed);
        }
    }
}
