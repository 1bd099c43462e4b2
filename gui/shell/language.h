// The language of the windows. Chinese unless the user asks for another
// (kx51 --lang, or the language menu for the runs that follow); never taken
// from the system's locale, since the tool's users read Chinese whatever
// their desktop is set to.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace kx51 {

enum class Language { Chinese, English };

// "zh" and "en", as --lang and the settings store write them.
QString languageCode(Language language);
std::optional<Language> languageFromCode(const QString &code);

// The language chosen in the menu of an earlier run; Chinese when none was.
Language rememberedLanguage();
void rememberLanguage(Language language);

// The language of this run: `requested` (the value of --lang) when given,
// else the remembered one. nullopt when `requested` names no language.
std::optional<Language> languageOfRun(const QString &requested);

// Installs the translators of `language` in the application, in place of
// those of an earlier call: Qt's own Chinese texts (context menus, dialog
// buttons, file dialogs) for Chinese, the tool's own English for English.
// Must run before the first window is built: texts are translated when a
// window sets them. Makes the language's locale the default (QLocale()),
// so that dates (dateTimeText) read in the windows' language.
void installLanguage(Language language);
// The language installed last; Chinese before any call.
Language installedLanguage();

// The conventions of dates and times that go with a language: China's for
// Chinese, whatever the system's locale; the system's own for English where
// it is an English one.
QLocale localeOf(Language language);

}  // namespace kx51
