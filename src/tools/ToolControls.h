#pragma once

#include "ui/Layout.h"

// The controls of the hidden hint, the level editor, the reload screen and the reset
// question.
namespace lz::tools {

using namespace Qt::StringLiterals;

// 隐藏窗口: what the code word reveals.
namespace hint {
inline const ui::LabelName kHint{u"标签1"_s};    // press 更新内容 now
inline const ui::ButtonName kClose{u"按钮1"_s};  // "关闭当前窗口"
}  // namespace hint

// 内置关卡修改器: sets each volume's level by hand.
namespace editor {
inline const ui::LabelName kVolume1Help{u"标签3"_s};       // volume 1's level and what to type
inline const ui::LabelName kVolume1Name{u"标签1"_s};       // "构造上关卡"
inline const ui::EditBoxName kVolume1Level{u"编辑框1"_s};  // volume 1's level text
inline const ui::LabelName kVolume2Help{u"标签4"_s};       // volume 2's level and what to type
inline const ui::LabelName kVolume2Name{u"标签2"_s};       // "构造下关卡"
inline const ui::EditBoxName kVolume2Level{u"编辑框2"_s};  // volume 2's level text
inline const ui::LabelName kRule{u"标签5"_s};              // a line of underscores
inline const ui::ButtonName kBack{u"按钮3"_s};             // "返回主菜单"
inline const ui::ButtonName kConfirmVolume1{u"按钮4"_s};   // "确认修改(上册)"
inline const ui::ButtonName kConfirmVolume2{u"按钮1"_s};   // "确认修改(下册)"
inline const ui::TimerName kRefresh{u"时钟1"_s};           // rereads the levels, recolours the help
}  // namespace editor

// 数据注入器: back to the main menu, which reads the progress files again.
namespace reload {
inline const ui::ButtonName kInject{u"按钮1"_s};  // "注入数据"
}  // namespace reload

// 你真的希望重置吗？
namespace reset {
inline const ui::ButtonName kConfirm{u"按钮1"_s};  // "确认": both volumes back to 0
inline const ui::ButtonName kCancel{u"按钮2"_s};   // "取消"
}  // namespace reset

}  // namespace lz::tools
