#pragma once

#include "ui/Layout.h"

// The controls of the three update screens.
namespace lz::update {

using namespace Qt::StringLiterals;

// 软件更新本体: the start's version check.
namespace gate {
inline const ui::LabelName kVerdict{u"标签1"_s};  // up to date, or the page could not be read
inline const ui::ButtonName kEnter{u"按钮1"_s};   // "进入主软件"
}  // namespace gate

// 提示: a newer version exists.
namespace notice {
inline const ui::LabelName kVersions{u"标签1"_s};  // both versions and the question
inline const ui::ButtonName kUpdate{u"按钮1"_s};   // "前往更新"
inline const ui::ButtonName kEnter{u"按钮2"_s};    // "进入软件"
}  // namespace notice

// 更新软件: what the new version brings and where to get it.
namespace content {
inline const ui::LabelName kVersions{u"标签2"_s};     // both versions
inline const ui::LabelName kNotes{u"标签1"_s};        // the page's notes, or "already newest"
inline const ui::EditBoxName kAddress{u"编辑框1"_s};  // the download address, to copy
inline const ui::ButtonName kBack{u"按钮1"_s};        // "返回主菜单"
}  // namespace content

}  // namespace lz::update
