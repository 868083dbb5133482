#include "language.h"

#include <QCoreApplication>
#include <QTranslator>

namespace pakscope::i18n {
namespace {

// The installed English translator is a child of the application under this name, so the
// application owns it and there is no state of our own to keep.
constexpr char kTranslatorName[] = "pakscope_en";
constexpr char kEnglishResource[] = ":/i18n/pakscope_en.qm";

QTranslator* installedTranslator() {
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<QTranslator*>(QLatin1String(kTranslatorName),
                                              Qt::FindDirectChildrenOnly)
               : nullptr;
}

}  // namespace

QStringList Languages() {
    return {QLatin1String(kChinese), QLatin1String(kEnglish)};
}

bool SetLanguage(const QString& code) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    QTranslator* current = installedTranslator();
    if (code == QLatin1String(kChinese)) {
        if (current) {
            QCoreApplication::removeTranslator(current);
            delete current;
        }
        return true;
    }
    if (code != QLatin1String(kEnglish)) return false;
    if (current) return true;
    auto* english = new QTranslator(app);
    english->setObjectName(QLatin1String(kTranslatorName));
    if (!english->load(QLatin1String(kEnglishResource)) ||
        !QCoreApplication::installTranslator(english)) {
        delete english;
        return false;
    }
    return true;
}

QString CurrentLanguage() {
    return QLatin1String(installedTranslator() ? kEnglish : kChinese);
}

}  // namespace pakscope::i18n
