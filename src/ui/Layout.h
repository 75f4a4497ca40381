#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace lz::ui {

using namespace Qt::StringLiterals;

// Screens are named by the program ("MainMenu", "UpdateGate", ...); tests may add their own.
using ScreenId = QString;

// A colour of a label's text, background or border, each part from 0 to 255.
struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Colour&) const = default;
};

// The colours the screens name.
namespace colours {
inline constexpr Colour kRed{255, 0, 0};
inline constexpr Colour kGreen{0, 255, 0};
inline constexpr Colour kOrange{255, 128, 0};
}  // namespace colours

inline const QString kDefaultMessageTitle = u"信息："_s;

// Where a picture of a screen is: one of the program's own (a resource path, ":/pictures/…"),
// trusted and sized for its place, or a file of a course folder (an absolute path), which is
// read with limits and decoded away from the screen's thread.
struct PictureFile {
    QString path;
    bool fromCourseFolder = false;

    bool operator==(const PictureFile&) const = default;
};

enum class ControlKind { Label, Button, EditBox, Picture, Timer };

enum class ColourRole { Text, Background, Border };

// A control's name with its kind. Screens name their controls with these, so a call that
// does not fit the control (a caption for an edit box, a period for a label) does not compile.
template <ControlKind Kind>
class ControlName {
public:
    ControlName() = default;
    explicit ControlName(QString name) : name_(std::move(name)) {}
    // For a name read from a lesson file: none when the kind does not fit.
    static std::optional<ControlName> named(QString name, ControlKind kind) {
        return kind == Kind ? std::optional(ControlName(std::move(name))) : std::nullopt;
    }
    const QString& name() const { return name_; }
    bool operator==(const ControlName&) const = default;

private:
    QString name_;
};

using LabelName = ControlName<ControlKind::Label>;
using ButtonName = ControlName<ControlKind::Button>;
using EditBoxName = ControlName<ControlKind::EditBox>;
using PictureName = ControlName<ControlKind::Picture>;
using TimerName = ControlName<ControlKind::Timer>;

// A control of one of several kinds, for what several kinds share (a caption, visibility).
template <ControlKind... Kinds>
class AnyOf {
public:
    template <ControlKind Kind>
    requires((Kind == Kinds) || ...) AnyOf(const ControlName<Kind>& control)
        : name_(control.name()), kind_(Kind) {}
    // For a name read from a lesson file: none when the kind does not fit.
    static std::optional<AnyOf> named(QString name, ControlKind kind) {
        if (!((kind == Kinds) || ...)) {
            return std::nullopt;
        }
        return AnyOf(std::move(name), kind);
    }
    const QString& name() const { return name_; }
    ControlKind kind() const { return kind_; }

private:
    AnyOf(QString name, ControlKind kind) : name_(std::move(name)), kind_(kind) {}
    QString name_;
    ControlKind kind_;
};

using Showable =
    AnyOf<ControlKind::Label, ControlKind::Button, ControlKind::EditBox, ControlKind::Picture>;
using Focusable = AnyOf<ControlKind::Button, ControlKind::EditBox>;
using Captioned = AnyOf<ControlKind::Label, ControlKind::Button>;
// What describes a control to a screen reader while it is on view: a label by its text, a
// picture by what it shows.
using Describing = AnyOf<ControlKind::Label, ControlKind::Picture>;

struct ControlDef {
    template <ControlKind Kind>
    ControlDef(const ControlName<Kind>& control, QRect place = {}, QString caption = {},
               int fontPixels = 0, bool visible = true, QString accessibleName = {})
        : ControlDef(control.name(), Kind, place, std::move(caption), fontPixels, visible,
                     std::move(accessibleName)) {}
    ControlDef(const PictureName& control, QRect place, const PictureFile& file, bool visible,
               QString accessibleName)
        : ControlDef(control, place, file.path, 0, visible, std::move(accessibleName)) {
        fromCourseFolder = file.fromCourseFolder;
    }
    // For controls whose kind is read from a lesson file.
    ControlDef(QString name, ControlKind kind, QRect place, QString caption, int fontPixels,
               bool visible, QString accessibleName)
        : name(std::move(name)),
          kind(kind),
          place(place),
          caption(std::move(caption)),
          fontPixels(fontPixels),
          visible(visible),
          accessibleName(std::move(accessibleName)) {}

    QString name;
    ControlKind kind;
    QRect place;      // left, top, width, height; unused for timers
    QString caption;  // label or button caption, edit box text, picture file path
    // A picture's caption is a course folder's file (see PictureFile).
    bool fromCourseFolder = false;
    int fontPixels = 0;  // character height; 0 keeps the toolkit's default font
    bool visible = true;
    // What a screen reader calls the control; without it a button is called by its caption,
    // an edit box "输入框" and a picture "图片".
    QString accessibleName;
    // The labels and pictures whose texts a screen reader reads, in this order, as this
    // control's description while they are on view (say, the prompt of the question an answer
    // box answers and the picture it asks about); it follows their captions and visibility.
    std::vector<QString> describers;
    // A label whose text stays on one line, in a smaller font where it must.
    bool oneLine = false;

    ControlDef& describedBy(const Describing& control) {
        describers.push_back(control.name());
        return *this;
    }
    ControlDef& onOneLine() {
        oneLine = true;
        return *this;
    }
};

struct ScreenLayout {
    QString title;
    QSize size;
    QString background;  // picture resource that fills the screen, or empty
    std::vector<ControlDef> controls;
    // Labels with text get a light backing panel, for screens whose background is busy.
    bool panelledLabels = false;

    const ControlDef* find(const QString& control) const;
};

// Submitted: Enter pressed in an edit box (never while an input method is still composing).
enum class Event { Created, Clicked, TextChanged, Submitted, Tick };

class Screen;
using Handler = std::function<void(Screen&)>;

// A screen as data: its layout and its handlers, one for its creation and one for each
// (control, event).
class ScreenDefinition {
public:
    explicit ScreenDefinition(ScreenLayout layout = {}) : layout(std::move(layout)) {}

    ScreenLayout layout;

    ScreenDefinition& onCreated(Handler handler);
    // Runs `handler` when the screen is created, before the created handler it has.
    ScreenDefinition& firstOnCreated(Handler handler);
    ScreenDefinition& onClicked(const ButtonName& button, Handler handler);
    ScreenDefinition& onTextChanged(const EditBoxName& box, Handler handler);
    ScreenDefinition& onSubmitted(const EditBoxName& box, Handler handler);
    ScreenDefinition& onTick(const TimerName& timer, Handler handler);

    // The handler of the screen's creation, or of a control's event; null for none.
    const Handler* handler(const QString& control, Event event) const;
    // Every control and event that has a handler, for the checks of the tests.
    std::vector<std::pair<QString, Event>> handledEvents() const;

private:
    ScreenDefinition& on(const QString& control, Event event, Handler handler);

    Handler created_;
    std::map<std::pair<QString, Event>, Handler> handlers_;
};

// Builds a fresh definition (with fresh handler state) each time a screen opens.
using ScreenResolver = std::function<ScreenDefinition(const ScreenId&)>;

}  // namespace lz::ui
