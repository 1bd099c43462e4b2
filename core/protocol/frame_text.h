// Frames read back into words, for those who show the line to a person: the
// traffic view, kx51ctl's log and its `write --dry-run`. For display only:
// the frames themselves come from the request builders, and answers are
// applied by the exchange engine's receivers.
//
// A password never shows: neither in the hex nor in the words.
#pragma once

#include "core/model/fields.h"

#include <QByteArrayView>
#include <optional>

namespace kx51 {

// Commands are named in the words of the sheet and the service pages
// ("DI2 报警信息", "报警次数、报警时间间隔", "号码5", "版本号"), never by the
// protocol's names, which only kx51ctl's --json carries.

struct DecodedFrame {
    QString command;      // the protocol's name, for --json: "AlarmMsg"
    QString subject;      // what it sets, in the sheet's words: "DI1 报警信息"
    FieldSet fields;      // the fields it carries
    ModuleConfig values;  // their values (other fields are factory values)
};

// A set request of the write or phone-book plans; nullopt for any other
// frame (a query, the password, a relay switch).
std::optional<DecodedFrame> decodeSetFrame(QByteArrayView frame);

// What a request or answer is about, in the sheet's words: the fields it
// carries for the channel or number it names ("DI2 报警信息",
// "DI1 报警继电器、报警号码", "号码5", "报警次数、报警时间间隔"), or a
// service page's ("版本号", "继电器控制"). Answers carry the same
// selector, so they are named alike.
QString requestName(QByteArrayView request);

// Upper-case hex pairs separated by spaces; the payload of every password
// frame among the bytes (a set request or an answer, wherever its head
// stands) shows as "**".
QString maskedHex(QByteArrayView bytes);

// A frame the tool sent, in words: "查询 DI2 报警信息",
// "设置 报警次数=3，报警时间间隔=5min", "设置 密码=**", "继电器2开".
QString sentFrameText(QByteArrayView frame);

// A frame the tool received, in words, judged as the exchange engine judges
// it: an accepted answer with the fields it fills and their values
// ("应答 DI1 报警继电器=继电器1，DI1 报警号码=1、2"), anything else as junk
// with the reason ("无效数据 3 字节（无帧头）").
QString receivedFrameText(QByteArrayView frame);

}  // namespace kx51
