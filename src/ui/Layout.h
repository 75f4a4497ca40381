#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace lz::ui {

using namespace Qt::StringLiterals;

// Screens are named by the program ("MainMenu", "UpdateGate", ...); tests may add their own.
using ScreenId = QString;

// A colour as the screens store it: 0x00BBGGRR, so 255 is red and 65280 green.
using Colour = int;

constexpr Colour rgb(int red, int green, int blue) {
    return red + 256 * green + 65536 * blue;
}

inline const QString kDefaultMessageTitle = u"信息："_s;

enum class ControlKind { Label, Button, EditBox, Picture, Timer };

enum class ColourRole { Text, Background, Border };

struct ControlSpec {
    QString name;
    ControlKind kind;
    QRect place;         // left, top, width, height; unused for timers
    QString caption;     // label or button caption, edit box text, picture resource path
    int fontPixels = 0;  // character height; 0 keeps the toolkit's default font
    bool visible = true;
    // What a screen reader calls the control; without it a button is called by its caption,
    // an edit box "输入框" and a picture "图片".
    QString accessibleName = {};
};

struct ScreenLayout {
    QString title;
    QSize size;
    QString background;  // picture resource that fills the screen, or empty
    std::vector<ControlSpec> controls;
    // Labels with text get a light backing panel, for screens whose background is busy.
    bool panelledLabels = false;

    const ControlSpec* find(const QString& control) const;
};

// Submitted: Enter pressed in an edit box (never while an input method is still composing).
enum class Event { Created, Clicked, TextChanged, Submitted, Tick };

class Screen;
using Handler = std::function<void(Screen&)>;

// A screen as data: its layout and its handlers keyed by (control, event). The created
// handler is keyed by the empty control name.
struct ScreenDefinition {
    ScreenLayout layout;
    std::map<std::pair<QString, Event>, Handler> handlers;

    ScreenDefinition& on(const QString& control, Event event, Handler handler);
    ScreenDefinition& onCreated(Handler handler) {
        return on(QString(), Event::Created, std::move(handler));
    }
};

// Builds a fresh definition (with fresh handler state) each time a screen opens.
using ScreenResolver = std::function<ScreenDefinition(const ScreenId&)>;

}  // namespace lz::ui
