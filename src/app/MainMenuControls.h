#pragma once

#include "ui/Layout.h"

// The main menu's controls.
namespace lz::app::mainmenu {

using namespace Qt::StringLiterals;

inline const ui::LabelName kRules{u"标签2"_s};         // how to type answers; flashes
inline const ui::EditBoxName kCodeWord{u"编辑框1"_s};  // the code word opens the hidden hint
inline const ui::ButtonName kNotes{u"按钮17"_s};  // "更新内容", or "载入修改器" after the code
inline const ui::ButtonName kCheckUpdate{u"按钮18"_s};   // "检测更新"
inline const ui::LabelName kVersionLine{u"标签7"_s};     // this version and the page's
inline const ui::LabelName kVolume1Heading{u"标签1"_s};  // "构造上册"
inline const ui::LabelName kVolume1Level{u"标签4"_s};    // the student's place in volume 1
inline const ui::LabelName kVolume2Heading{u"标签3"_s};  // "构造下册"
inline const ui::LabelName kVolume2Level{u"标签5"_s};    // the student's place in volume 2
inline const ui::ButtonName kRandomBank{u"按钮19"_s};  // "前往综合题区", once both volumes are done
inline const ui::LabelName kMotto{u"标签6"_s};         // flashes with the rules
inline const ui::ButtonName kReset{u"按钮16"_s};   // "清空游戏数据从零开始"
inline const ui::ButtonName kReload{u"按钮15"_s};  // "读取游戏进度"
inline const ui::TimerName kFlash{u"时钟1"_s};     // the rules' and the motto's colours

// The button that opens a lesson: volume 1's are 按钮1 to 按钮8, volume 2's 按钮9 to 按钮14.
ui::ButtonName lessonButton(int volume, int lesson);

}  // namespace lz::app::mainmenu
