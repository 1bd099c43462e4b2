// The texts of every message box, with their buttons, icons and titles.
#pragma once

#include "core/model/fields.h"
#include "gui/kit/message_box.h"

#include <QCoreApplication>
#include <QStringList>

namespace kx51::msg {

// A box's title, translated when the box is made: a QString made when the
// program starts would be made before any translator is installed.
struct Title {
    const char *source;
    operator QString() const { return QCoreApplication::translate("Messages", source); }
};
inline constexpr Title WarningTitle{QT_TRANSLATE_NOOP("Messages", "警告！")};
inline constexpr Title PortErrorTitle{QT_TRANSLATE_NOOP("Messages", "端口错误")};

// Leaving the program; unwritten: the fields still marked on the sheet and
// the phone page, which leaving loses.
Message confirmExit(int unwritten = 0);

// Connecting.
Message confirmModuleReady();
Message handshakeGaveUp();
// A port that did not open, with its cause (text::openFailure).
Message portOpenFailure(const QString &text);
// A line lost while in use, by its name: a serial port's words, or a
// network line's.
Message lineLost(const QString &lineName, const QString &reason);
Message confirmReselectPort();

// A phone number refused before sending, named by the number on its label
// (1..16), as the user sees it.
Message phoneNumberTooShort(int number);

// Keystrokes refused by a field.
Message countKeyRefused();      // alarm count
Message intervalKeyRefused();   // alarm interval
Message thresholdKeyRefused();  // AI thresholds
Message digitKeyRefused();      // coefficient, delay, phone numbers 1-4 and 6-16
Message phone5KeyRefused();     // phone number 5

// A paste or drop into an alarm text that held a control character.
Message controlCharacterRefused(const QString &field);

// Texts refused by a field's check.
Message outOfRange();
Message badFormat();
Message oneDecimalAtMost();
Message coefficientRange();
Message delayRange();

// The query; unanswered names the step that went unanswered (unansweredStep).
Message queryGaveUp(const QString &unanswered = {});
// A step that went unanswered however often it was sent: "读取 报警次数", 3.
QString unansweredStep(const QString &step, int sends);

// The write: marked fields whose text is not a number, by name.
Message unsendableValues(const QStringList &fields);

// The traffic record could not be saved: the file and the system's reason.
Message trafficSaveFailed(const QString &path, const QString &reason);

// The read-back after a write: the fields it did not confirm, each with
// the value written and the value read back (or that none came); complete
// tells whether the read-back ran to its end.
Message readBackUnconfirmed(const FieldSet &fields, const ModuleConfig &written, const ModuleConfig &readBack,
                            const FieldSet &answered, bool complete);

// The service functions.
Message passwordTooShort();
Message passwordRetype();
Message confirmFactoryReset();
Message powerCycleModule();

// The phone book; a number is named by the number on its label (1..16).
Message confirmDefaultNumber();
Message phoneNumberNotStartingWith1(int number);
Message phoneNumberBadPrefix(int number);

// Configuration files and backups; a file is named by its path.
Message configOpenFailed(const QString &path, const QString &fault);
Message configSaveFailed(const QString &path, const QString &fault);
Message configUnsavable(const QStringList &problems);
// Nothing on the windows was read, opened or edited: a file would hold nothing.
Message nothingToSave();
Message backupFailed(const QString &fault);
Message noBackups(const QString &folder);

// The language chosen in the menu applies from the next start.
Message languageAtNextStart();

}  // namespace kx51::msg
