#pragma once

#include "ui/Backend.h"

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

// A window's events that reach nothing, for a window built without the toolkit.
struct NoEvents final : ui::WindowEvents {
    void clicked(const QString&) override {}
    void textChanged(const QString&) override {}
    void submitted(const QString&) override {}
    void tick(const QString&) override {}
    bool closeRequested() override { return true; }
    void inputRefused() override {}
};

}  // namespace lz::test
