#pragma once

#include <QApplication>
#include <QWidget>

namespace lz::test {

// The window on view of a screen of the Qt backend (its object name is the screen's id), or
// null.
inline QWidget* screenWindow(const QString& id) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == id && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

}  // namespace lz::test
