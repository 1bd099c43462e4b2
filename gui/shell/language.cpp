#include "gui/shell/language.h"

#include "gui/kit/settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace kx51 {

namespace {

std::unique_ptr<QTranslator> &installedTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

Language &installed()
{
    static Language language = Language::Chinese;
    return language;
}

}  // namespace

QString languageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("zh");
}

std::optional<Language> languageFromCode(const QString &code)
{
    if (code == QLatin1String("zh"))
        return Language::Chinese;
    if (code == QLatin1String("en"))
        return Language::English;
    return std::nullopt;
}

Language rememberedLanguage()
{
    return languageFromCode(appSettings().value(setting::Language).toString()).value_or(Language::Chinese);
}

void rememberLanguage(Language language) { appSettings().setValue(setting::Language, languageCode(language)); }

std::optional<Language> languageOfRun(const QString &requested)
{
    if (requested.isEmpty())
        return rememberedLanguage();
    return languageFromCode(requested);
}

void installLanguage(Language language)
{
    std::unique_ptr<QTranslator> &translator = installedTranslator();
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
    translator = std::make_unique<QTranslator>();
    // Our texts are written in Chinese; Qt's are written in English. Each
    // language needs the translation of the other side only. A missing
    // file (Qt's translations not installed) leaves Qt's texts in English.
    const bool loaded = language == Language::English
                            ? translator->load(QStringLiteral(":/i18n/kx51_en.qm"))
                            : translator->load(QStringLiteral("qtbase_zh_CN"),
                                               QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QCoreApplication::installTranslator(translator.get());
    installed() = language;
}

Language installedLanguage() { return installed(); }

}  // namespace kx51
