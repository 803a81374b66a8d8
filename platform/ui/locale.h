// Korean texts for Qt's own dialogs (message-box buttons, file, print and preview dialogs).
#pragma once

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform::ui {

// Loads Qt's Korean translation into the application. Without the translation files
// installed the dialogs stay in English; nothing else changes.
inline void installKoreanTexts(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace platform::ui
