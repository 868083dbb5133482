#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

#include <array>
#include <memory>

namespace pakscope::i18n {
namespace {

struct Language {
    const char* code;
    const char* name;
    const char* ownTranslation;  // a resource; null for none
    const char* qtTranslation;   // Qt's translation for the language; null for none
};

constexpr std::array<Language, 4> kLanguages{{
    {kChinese, "中文", ":/i18n/pakscope_zh_CN.qm", "qtbase_zh_CN"},
    {kSimplified, "简体中文", ":/i18n/pakscope_zh_CN.qm", "qtbase_zh_CN"},
    {kTraditional, "繁體中文", ":/i18n/pakscope_zh_TW.qm", "qtbase_zh_TW"},
    {kEnglish, "English", ":/i18n/pakscope_en.qm", nullptr},
}};

const Language* find(const QString& code) {
    for (const Language& l : kLanguages)
        if (code == QLatin1String(l.code)) return &l;
    return nullptr;
}

// The designed texts stay as they are; only the words the windows take from elsewhere get
// Chinese: the reasons the core gives in English and the dump's edit menu, which stands for
// the system's own.
class DesignedTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        const QLatin1String c(context ? context : "");
        if (c != QLatin1String("Reason") && c != QLatin1String("HexMemo")) return {};
        return QTranslator::translate(context, source, disambiguation, n);
    }
};

// The installed translators are children of the application under these names, and the
// language set is one of its properties, so the application owns all of it.
constexpr char kOwnName[] = "pakscope_translation";
constexpr char kQtName[] = "pakscope_qt_translation";
constexpr char kLanguageProperty[] = "pakscopeLanguage";

void removeInstalled(QCoreApplication* app) {
    for (const char* name : {kOwnName, kQtName}) {
        auto* t = app->findChild<QTranslator*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        if (!t) continue;
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

}  // namespace

QStringList Languages() {
    QStringList out;
    for (const Language& l : kLanguages)
        out << QLatin1String(l.code);
    return out;
}

QString LanguageName(const QString& code) {
    const Language* l = find(code);
    return l ? QString::fromUtf8(l->name) : QString();
}

bool SetLanguage(const QString& code) {
    QCoreApplication* app = QCoreApplication::instance();
    const Language* language = find(code);
    if (!app || !language) return false;
    if (CurrentLanguage() == code && app->property(kLanguageProperty).isValid()) return true;

    const bool designed = code == QLatin1String(kChinese);
    std::unique_ptr<QTranslator> own;
    if (designed)
        own = std::make_unique<DesignedTexts>();
    else
        own = std::make_unique<QTranslator>();
    // The designed texts need no translation to show, so "zh" stands without its few words.
    if (!own->load(QLatin1String(language->ownTranslation))) {
        if (!designed) return false;
        own.reset();
    }
    std::unique_ptr<QTranslator> qt;
    if (language->qtTranslation) {
        qt = std::make_unique<QTranslator>();
        if (!qt->load(QLatin1String(language->qtTranslation),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            qt.reset();
    }

    removeInstalled(app);
    // Qt asks the translator installed last first; the program's own texts win.
    for (auto* t : {qt.get(), own.get()}) {
        if (!t) continue;
        t->setObjectName(QLatin1String(t == own.get() ? kOwnName : kQtName));
        t->setParent(app);
        QCoreApplication::installTranslator(t);
    }
    (void)own.release();
    (void)qt.release();
    app->setProperty(kLanguageProperty, code);
    return true;
}

QString CurrentLanguage() {
    const QCoreApplication* app = QCoreApplication::instance();
    const QString code = app ? app->property(kLanguageProperty).toString() : QString();
    return code.isEmpty() ? QLatin1String(kChinese) : code;
}

QString UserSettingsFile() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("pakscope"),
                     QStringLiteral("pakscope"))
        .fileName();
}

QString RememberedLanguage(const QString& settingsFile) {
    if (settingsFile.isEmpty()) return {};
    const QString code =
        QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("language")).toString();
    return find(code) ? code : QString();
}

QString StartLanguage(const QString& settingsFile, const QString& asked) {
    QString code = asked.isEmpty() ? RememberedLanguage(settingsFile) : asked;
    if (code.isEmpty() || !SetLanguage(code)) {
        code = QLatin1String(kChinese);
        (void)SetLanguage(code);
    }
    return CurrentLanguage();
}

}  // namespace pakscope::i18n
