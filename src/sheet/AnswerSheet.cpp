#include "sheet/AnswerSheet.h"

#include "Version.h"
#include "bank/BankText.h"
#include "course/Course.h"
#include "platform/FileWriter.h"
#include "platform/FolderPicture.h"
#include "ui/Prompt.h"
#include "ui/qt/Fonts.h"
#include "ui/qt/Pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace lz::sheet {

namespace {

// A space that keeps a blank whole where a line wraps.
constexpr QChar kBlankSpace(0x00a0);

constexpr qreal kTitlePoints = 18;
constexpr qreal kHeadingPoints = 14;
constexpr qreal kTextPoints = 10.5;
constexpr qreal kSmallPoints = 9;
// A picture takes at most this share of a page's height, so that its caption fits beside it.
constexpr qreal kPictureShare = 0.8;

// Of a text that is no prompt only its line breaks count.
MarkedText plain(const QString& text) {
    QString shown = text;
    shown.replace(u"\r\n"_s, QString(QChar::LineSeparator));
    shown.replace(u'\n', QChar::LineSeparator);
    return {shown, {}};
}

// Each answer in corner brackets, which show where it starts and ends; an empty answer is
// the empty box confirmed.
QString quoted(const QStringList& answers) {
    QString all;
    for (const QString& answer : answers) {
        all += answer.isEmpty() ? u"（不填直接确认）"_s : u"「"_s + answer + u"」"_s;
    }
    return all;
}

// Whether a lesson's question is on the sheet: the empty ones after a lesson's last are not.
bool onSheet(const lessons::Question& question) {
    if (question.prompt && !markBlanks(*question.prompt).text.isEmpty()) {
        return true;
    }
    const QStringList answers = question.answers.value_or(QStringList());
    return !question.cells.empty() || std::any_of(answers.begin(), answers.end(),
                                                  [](const QString& a) { return !a.isEmpty(); });
}

// The screen's face, at a size in points.
QFont fontOf(qreal points) {
    QFont font = ui::qt::screenFont();
    font.setPointSizeF(points);
    return font;
}

// The number before a question's first line.
QString numbered(int number) {
    return u"%1."_s.arg(number);
}

// One row of a page: a line of text, a picture, or a gap, which no page starts with.
struct Row {
    qreal height = 0;
    std::function<void(QPainter&, qreal top)> draw;  // none for a gap
};
// Rows that stay on one page when they fit on one.
using Block = std::vector<Row>;

// The pages as they fill: blocks put one under the other, the page's number at its foot.
class Pages {
public:
    Pages(QPdfWriter& writer, QPainter& painter)
        : writer_(writer),
          painter_(painter),
          width_(writer.width()),
          footHeight_(2 * QFontMetricsF(fontOf(kSmallPoints), &writer).height()),
          height_(writer.height() - footHeight_),
          indent_(
              QFontMetricsF(fontOf(kTextPoints), &writer).horizontalAdvance(numbered(99) + u' ')) {}

    // How far a question's lines stand in from its number.
    qreal indent() const { return indent_; }

    // A paragraph indented by `indent`, with `label` (a question's number) before its first
    // line.
    void text(Block& block, const MarkedText& marked, qreal points, qreal indent = 0,
              const QString& label = {}) {
        const QFont font = fontOf(points);
        auto layout = std::make_shared<QTextLayout>(marked.text, font, &writer_);
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        QList<QTextLayout::FormatRange> formats;
        for (const auto& [start, length] : marked.blanks) {
            formats.push_back({int(start), int(length), underlined});
        }
        layout->setFormats(formats);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width_ - indent);
        }
        layout->endLayout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QString lineLabel = i == 0 ? label : QString();
            block.push_back({layout->lineAt(i).height(), [=](QPainter& painter, qreal top) {
                                 const QTextLine line = layout->lineAt(i);
                                 if (!lineLabel.isEmpty()) {
                                     painter.setFont(font);
                                     painter.drawText(QPointF(0, top + line.ascent()), lineLabel);
                                 }
                                 line.draw(&painter, QPointF(indent, top - line.y()));
                             }});
        }
    }

    // A picture of the course at the size it has on the screen, made smaller to fit the page,
    // centred.
    void picture(Block& block, const ui::PictureFile& image) {
        const QPixmap pixmap =
            image.fromCourseFolder
                ? QPixmap::fromImage(platform::readFolderPicture(image.path).image)
                : ui::qt::loadPicture(image.path, 2);
        if (pixmap.isNull()) {
            return;
        }
        QSizeF size = pixmap.deviceIndependentSize() * writer_.resolution() / 96.0;
        const QSizeF room(width_, height_ * kPictureShare);
        if (size.width() > room.width() || size.height() > room.height()) {
            size.scale(room, Qt::KeepAspectRatio);
        }
        const qreal left = (width_ - size.width()) / 2;
        block.push_back({size.height(), [=](QPainter& painter, qreal top) {
                             painter.drawPixmap(QRectF(QPointF(left, top), size), pixmap,
                                                QRectF(pixmap.rect()));
                         }});
    }

    void gap(Block& block, qreal lines) const {
        block.push_back({lines * QFontMetricsF(fontOf(kTextPoints), &writer_).height(), {}});
    }

    // On this page, or on the next when it fits on one but not in what is left of this one.
    void put(const Block& block) {
        // Up to its last row that is no gap: a gap may end a page.
        qreal height = 0;
        qreal drawn = 0;
        for (const Row& row : block) {
            height += row.height;
            if (row.draw) {
                drawn = height;
            }
        }
        height = drawn;
        if (top_ > 0 && top_ + height > height_ && height <= height_) {
            newPage();
        }
        for (const Row& row : block) {
            if (!row.draw) {
                top_ = top_ > 0 ? top_ + row.height : 0;
                continue;
            }
            if (top_ > 0 && top_ + row.height > height_) {
                newPage();
            }
            row.draw(painter_, top_);
            top_ += row.height;
        }
    }

    void newPage() {
        foot();
        writer_.newPage();
        ++pages_;
        top_ = 0;
    }

    // The number of pages, once the last one has its foot.
    int finish() {
        foot();
        return pages_;
    }

private:
    void foot() {
        painter_.setFont(fontOf(kSmallPoints));
        painter_.drawText(QRectF(0, height_, width_, footHeight_),
                          Qt::AlignHCenter | Qt::AlignBottom, u"第 %1 页"_s.arg(pages_));
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    qreal width_;
    qreal footHeight_;
    qreal height_;
    qreal indent_;
    qreal top_ = 0;
    int pages_ = 1;
};

void putTitle(Pages& pages, const coursefolder::Course& course, const QString& folder, QDate date) {
    Block block;
    pages.text(block, plain(u"轮轴书院 答题纸"_s), kTitlePoints);
    pages.gap(block, 0.5);
    const QString source = folder.isEmpty()
                               ? u"程序自带课程"_s
                               : u"课程文件夹 %1"_s.arg(QDir::toNativeSeparators(folder));
    QStringList lines{u"版本：%1"_s.arg(QLatin1String(kVersionText)), u"课程：%1"_s.arg(source),
                      u"日期：%1"_s.arg(date.toString(Qt::ISODate))};
    if (!course.replaced.isEmpty()) {
        lines << u"课程文件夹中这些文件有错，答题纸上是程序自带的：%1"_s.arg(
            course.replaced.join(u"、"_s));
    }
    for (const QString& line : lines) {
        pages.text(block, plain(line), kTextPoints);
    }
    pages.gap(block, 1.5);
    pages.put(block);
}

void putQuestion(Pages& pages, int number, const MarkedText& prompt, const QString& answers,
                 const std::optional<lessons::Message>& tip) {
    const qreal indent = pages.indent();
    Block block;
    pages.text(block, prompt, kTextPoints, indent, numbered(number));
    pages.text(block, plain(answers), kTextPoints, indent);
    if (tip) {
        const QString title = tip->title.value_or(QString());
        pages.text(block,
                   plain(u"提示："_s + (title.isEmpty() ? QString() : title + u"："_s) + tip->text),
                   kSmallPoints, indent);
    }
    pages.gap(block, 0.6);
    pages.put(block);
}

QString answersOf(const lessons::Question& question) {
    if (!question.checks()) {
        return u"答案：无（此题不检查答案）"_s;
    }
    if (question.cells.empty()) {
        return u"答案："_s + quoted(question.answers.value_or(QStringList()));
    }
    QString cells = u"答案："_s;
    for (std::size_t cell = 0; cell < question.cells.size(); ++cell) {
        cells += u"%1第 %2 格「%3」"_s.arg(cell == 0 ? QString() : u"  "_s)
                     .arg(cell + 1)
                     .arg(question.cells[cell].answer);
    }
    return cells;
}

void putLesson(Pages& pages, const lessons::Lesson& lesson) {
    Block heading;
    pages.text(heading, plain(course::lessonTitle(lesson.volume, lesson.lesson)), kHeadingPoints);
    pages.gap(heading, 0.6);
    pages.put(heading);
    for (std::size_t at = 0; at < lesson.questions.size(); ++at) {
        const lessons::Question& question = lesson.questions[at];
        if (onSheet(question)) {
            MarkedText prompt = markBlanks(question.prompt.value_or(QString()));
            if (prompt.text.isEmpty()) {
                prompt.text = u"（本题没有题目文字）"_s;
            }
            putQuestion(pages, int(at) + 1, prompt, answersOf(question), question.tip);
        }
    }
    for (const lessons::Picture& picture : lesson.pictures) {
        Block block;
        pages.picture(block, picture.image);
        pages.text(block, plain(picture.description), kSmallPoints);
        pages.gap(block, 1);
        pages.put(block);
    }
}

void putBank(Pages& pages, const bank::Bank& bank) {
    Block heading;
    pages.text(heading, plain(u"随机题库"_s), kHeadingPoints);
    pages.gap(heading, 0.6);
    pages.put(heading);
    int number = 0;
    for (const BankQuestion& question : bankQuestions(bank)) {
        putQuestion(pages, ++number, markBlanks(question.prompt),
                    u"答案："_s + quoted(question.answers), std::nullopt);
    }
}

int drawSheet(QPdfWriter& writer, QPainter& painter, const coursefolder::Course& course,
              const QString& folder, QDate date) {
    Pages pages(writer, painter);
    putTitle(pages, course, folder, date);
    bool first = true;
    for (const lessons::Lesson& lesson : course.lessons) {
        if (!first) {
            pages.newPage();
        }
        first = false;
        putLesson(pages, lesson);
    }
    pages.newPage();
    putBank(pages, course.bank);
    return pages.finish();
}

findings::Words cannotWrite(const QString& file, const QString& why) {
    return {u"答题纸 %1 写不成（%2）：请换一个能写入的位置"_s.arg(file, why),
            u"the answer sheet %1 cannot be written (%2): choose a place you may write to"_s.arg(
                file, why)};
}

// What the file writer's failure means to a teacher.
findings::Words notWritten(const QString& file, const platform::FileWrite& failure) {
    if (failure.outcome == platform::FileWrite::Outcome::NotRegular) {
        return {u"%1 不是普通文件（%2），没有动它：请给出要写的 PDF 文件的名字"_s.arg(
                    file, failure.reason),
                u"%1 is not a regular file (%2) and was left as it is: name the PDF file to "
                "write"_s.arg(file, failure.reason)};
    }
    return cannotWrite(file, failure.reason);
}

// The sheet is drawn into memory and written as a whole, so that a full disk or a failed
// write leaves any earlier sheet as it was.
SheetOutcome writeSheet(const coursefolder::Course& course, const QString& folder, QDate date,
                        const QString& file) {
    ui::qt::addScreenFace();
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    int pageCount = 0;
    {
        QPdfWriter writer(&pdf);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(18, 15, 18, 12), QPageLayout::Millimeter));
        writer.setTitle(u"轮轴书院 答题纸"_s);
        writer.setCreator(u"轮轴书院 %1"_s.arg(QLatin1String(kVersionText)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            return {0, cannotWrite(file, u"the PDF cannot be drawn"_s)};
        }
        pageCount = drawSheet(writer, painter, course, folder, date);
        painter.end();
    }
    if (const platform::FileWrite written = platform::writeFileWhole(file, pdf.data());
        !written.written()) {
        return {0, notWritten(file, written)};
    }
    return {pageCount, {}};
}

}  // namespace

SheetOutcome writeAnswerSheet(const coursefolder::Course& course, const QString& folder, QDate date,
                              const QString& file) {
    // Told before Qt's graphics start, which a mistyped name does not need.
    if (QFileInfo(file).isDir()) {
        return {0,
                {u"%1 是一个文件夹：请给出要写的 PDF 文件的名字，例如 %1/答题纸.pdf"_s.arg(file),
                 u"%1 is a folder: name the PDF file to write, e.g. %1/sheet.pdf"_s.arg(file)}};
    }
    // The PDF writer needs a QGuiApplication for its fonts and pictures, and nothing of a
    // display: the offscreen platform serves where none is open.
    std::unique_ptr<QGuiApplication> application;
    if (!QCoreApplication::instance()) {
        // Chosen by the environment: on Windows Qt reads the command line itself, not argv.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "lunzhou";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    return writeSheet(course, folder, date, file);
}

MarkedText markBlanks(const QString& text) {
    MarkedText marked;
    QString& shown = marked.text;
    const std::vector<ui::TextRun> blanks = ui::blanksOf(text);
    auto blank = blanks.begin();
    for (qsizetype at = 0; at < text.size();) {
        if (blank != blanks.end() && blank->at == at) {
            marked.blanks.emplace_back(shown.size(), blank->length);
            for (const QChar c : QStringView(text).mid(at, blank->length)) {
                shown += c == u' ' ? kBlankSpace : c;
            }
            at += blank->length;
            ++blank;
        } else if (text[at] == u'\r' && text.mid(at, 2) == u"\r\n"_s) {
            shown += QChar::LineSeparator;
            at += 2;
        } else {
            shown += text[at] == u'\n' ? QChar(QChar::LineSeparator) : text[at];
            ++at;
        }
    }
    while (shown.endsWith(u' ')) {
        shown.chop(1);
    }
    return marked;
}

std::vector<BankQuestion> bankQuestions(const bank::Bank& bank) {
    std::vector<BankQuestion> questions;
    for (int number = 1; number <= bank.questionCount; ++number) {
        QString prompt = bank::promptOf(bank.text, number);
        if (prompt.endsWith(u"\r\n"_s)) {
            prompt.chop(2);
        }
        QStringList answers;
        for (const QString& answer : bank::answerPool(bank.text, number)) {
            if (answer != bank::kPlaceholder && !answers.contains(answer)) {
                answers << answer;
            }
        }
        questions.push_back({std::move(prompt), std::move(answers)});
    }
    return questions;
}

}  // namespace lz::sheet
