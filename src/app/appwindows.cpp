#include "appwindows.h"

#include "i18n/language.h"
#include "viewer/ui/picturepanel.h"

#include <QGuiApplication>
#include <QIcon>
#include <QSettings>

namespace {

// Chosen before the windows are made, so they are built in it.
bool chooseLanguage(const QString& settingsFile, const QString& asked) {
    QString language = asked;
    if (language.isEmpty() && !settingsFile.isEmpty())
        language = QSettings(settingsFile, QSettings::IniFormat)
                       .value(QStringLiteral("language"))
                       .toString();
    if (language.isEmpty()) language = QString::fromLatin1(pakscope::i18n::kChinese);
    return pakscope::i18n::SetLanguage(language);
}

}  // namespace

QString AppWindows::UserSettingsFile() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("pakscope"),
                     QStringLiteral("pakscope"))
        .fileName();
}

AppWindows::AppWindows(const QString& settingsFile, const QString& language, UserAnswers::Mode mode)
    : m_languageSet(chooseLanguage(settingsFile, language)),
      m_answers(std::make_shared<UserAnswers>(mode)), Extr(&XMRP), HdrInfo(&XMRP),
      NewMRP(&HdrInfo, &XMRP) {
    QGuiApplication::setDesktopFileName(QStringLiteral("pakscope"));
    if (QGuiApplication::windowIcon().isNull())
        QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pakscope")));
    if (!settingsFile.isEmpty()) XMRP.setSettingsFile(settingsFile);
    XMRP.setAnswers(m_answers);
    Extr.setAnswers(m_answers);
    NewMRP.setAnswers(m_answers);
    QObject::connect(&XMRP, &TXMRP::extractFilesWanted, &Extr,
                     [this] { Extr.ShowExtractDialog(); });
    QObject::connect(&XMRP, &TXMRP::packageLoaded, &Extr, [this] {
        Extr.setPackage(&XMRP.package(), XMRP.currentPackagePath(), XMRP.packageFile());
        Extr.packageChanged();
    });
    // The builder asks before it replaces a package open here with changes not yet saved.
    NewMRP.setTargetInUse(
        [this](const std::filesystem::path& target) { return XMRP.holdsUnsavedChanges(target); });
    QObject::connect(&XMRP, &TXMRP::newPackageWanted, &NewMRP,
                     [this] { NewMRP.StartComposition(); });
}

void AppWindows::show() {
    XMRP.show();
}
