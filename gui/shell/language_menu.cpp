/*
 * Builds the language menu with one checkable entry per language, and only one entry can be
 * checked at a time. A choice is stored for later runs, and the user is told only when it differs
 * from the language running now.
 */
#include "gui/shell/language_menu.h"

#include "gui/kit/messages.h"
#include "gui/shell/language.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

namespace kx51 {

QMenu *languageMenu(QWidget *parent)
{
    auto *menu = new QMenu(QCoreApplication::translate("LanguageMenu", "语言"), parent);
    menu->setObjectName(QStringLiteral("languageMenu"));
    auto *group = new QActionGroup(menu);
    // Each language is named in its own words, so that a user who cannot
    // read the other one still finds it.
    const std::pair<Language, QString> entries[] = {{Language::Chinese, QStringLiteral("中文")},
                                                    {Language::English, QStringLiteral("English")}};
    for (const auto &entry : entries) {
        const Language language = entry.first;
        QAction *action = menu->addAction(entry.second);
        action->setObjectName(QStringLiteral("language_") + languageCode(language));
        action->setCheckable(true);
        // The tick follows the running language, not the stored one, so a run started with --lang
        // shows the language it runs in.
        action->setChecked(language == installedLanguage());
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, menu, [menu, language] {
            // Example: stored en, running zh through --lang. Choosing zh stores zh and shows no
            // message.
            if (language == rememberedLanguage())
                return;
            rememberLanguage(language);
            // The message needs a window to show over, so it uses the parent's window, or none
            // when the menu has no parent.
            if (language != installedLanguage())
                ask(menu->parentWidget() ? menu->parentWidget()->window() : nullptr, msg::languageAtNextStart());
        });
    }
    return menu;
}

}  // namespace kx51
