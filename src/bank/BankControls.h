#pragma once

#include "ui/Layout.h"

// The controls of the random bank and its shop.
namespace lz::bank {

using namespace Qt::StringLiterals;

// 随机题库1.0版: the drill.
namespace drill {
inline const ui::LabelName kPrompt{u"标签1"_s};      // the question, or "下一题"
inline const ui::EditBoxName kAnswer{u"编辑框2"_s};  // the student's answer; also takes the codes
inline const ui::LabelName kCountName{u"标签5"_s};   // "设置题数"
inline const ui::EditBoxName kCount{u"编辑框3"_s};   // how many questions to drill
inline const ui::ButtonName kStart{u"按钮1"_s};      // "开始游戏"
inline const ui::LabelName kTitle{u"标签8"_s};       // the title earned by completed questions
inline const ui::LabelName kCardsLine{u"标签15"_s};  // how many help cards are left
inline const ui::ButtonName kUseCard{u"按钮4"_s};    // "使用帮助卡"
inline const ui::LabelName kCoinsLine{u"标签16"_s};  // "剩余金币数：… $"
inline const ui::LabelName kRemainingName{u"标签3"_s};      // "当前剩余题目："
inline const ui::LabelName kRemaining{u"标签10"_s};         // questions left in this run
inline const ui::LabelName kNumberName{u"标签4"_s};         // "当前题目编号为："
inline const ui::LabelName kNumber{u"标签11"_s};            // the question's number in the bank
inline const ui::ButtonName kShop{u"按钮5"_s};              // "商店"
inline const ui::ButtonName kBack{u"按钮2"_s};              // "返回主菜单"
inline const ui::TimerName kCheck{u"时钟1"_s};              // compares the answer with the pool
inline const ui::TimerName kNext{u"时钟2"_s};               // rewards and draws the next question
inline const ui::TimerName kStatisticsRefresh{u"时钟3"_s};  // shows the record as the file holds it
inline const ui::TimerName kCoinsRefresh{u"时钟4"_s};  // shows the coins as the file holds them

// The developer view, hidden until the developer code is typed into the answer box.
inline const ui::EditBoxName kBankText{u"编辑框1"_s};    // the whole question bank
inline const ui::LabelName kPoolName{u"标签6"_s};        // "本题答案池", one character a line
inline const ui::LabelName kPool{u"标签2"_s};            // the accepted answers of the question
inline const ui::EditBoxName kRecord{u"编辑框4"_s};      // the statistics record as read
inline const ui::LabelName kDjdj{u"标签7"_s};            // the record's djdj count
inline const ui::LabelName kLqcs{u"标签9"_s};            // the record's lqcs count
inline const ui::LabelName kCards{u"标签12"_s};          // the record's help-card count
inline const ui::LabelName kSpare{u"标签13"_s};          // empty, but on view in the developer view
inline const ui::LabelName kTail{u"标签14"_s};           // the record from the completed count on
inline const ui::EditBoxName kSpareBox{u"编辑框5"_s};    // empty, but on view there too
inline const ui::EditBoxName kCompleted{u"编辑框10"_s};  // completed count + 1, to write back
inline const ui::EditBoxName kDjdjBox{u"编辑框11"_s};    // djdj
inline const ui::EditBoxName kLqcsBox{u"编辑框12"_s};    // lqcs
inline const ui::EditBoxName kCardsBox{u"编辑框13"_s};   // the help-card field as it stands
inline const ui::EditBoxName kCoins{u"编辑框14"_s};      // the coin file as read
inline const ui::ButtonName kWriteCompleted{u"按钮3"_s};  // writes kCompleted into the record
}  // namespace drill

// 商店: help cards for coins.
namespace shop {
inline const ui::LabelName kCoinsLine{u"标签1"_s};  // "剩余金币数：… $"
inline const ui::LabelName kPrice{u"标签2"_s};      // " 10 $"
inline const ui::ButtonName kBuy{u"按钮1"_s};       // "购买帮助卡"
inline const ui::TimerName kRefresh{u"时钟1"_s};    // shows the coins the drill last read
}  // namespace shop

}  // namespace lz::bank
