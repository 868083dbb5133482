/*
 * Gives the main window its settings file and three of the windows one shared set of answers, then
 * lets the main window's signals drive the extraction dialog and the builder. RunWindows keeps the
 * group alive for one event loop and destroys it before a pending signal may end the process.
 * Opening a package reports through connections made in the constructor, so it must come after
 * construction.
 */
#include "appwindows.h"

#include "signalquit.h"

#include "i18n/language.h"
#include "viewer/ui/picturepanel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

AppWindows::AppWindows(const QString& settingsFile, const QString& language, UserAnswers::Mode mode)
    : m_language(pakscope::i18n::StartLanguage(settingsFile, language)),
      m_answers(std::make_shared<UserAnswers>(mode)), Extr(&XMRP), HdrInfo(&XMRP),
      NewMRP(&HdrInfo, &XMRP) {
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pakscope.Pakscope"));
    // An icon already set on the application is kept.
    if (QGuiApplication::windowIcon().isNull())
        QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pakscope")));
    if (!settingsFile.isEmpty()) XMRP.setSettingsFile(settingsFile);
    XMRP.setAnswers(m_answers);
    Extr.setAnswers(m_answers);
    NewMRP.setAnswers(m_answers);
    QObject::connect(&XMRP, &TXMRP::extractFilesWanted, &Extr,
                     [this] { Extr.ShowExtractDialog(); });
    QObject::connect(&XMRP, &TXMRP::packageLoaded, &Extr, [this] {
        // The package pointer and file are handed over before the dialog is told of the change.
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

int RunWindows(const StartOptions& options, const QString& settingsFile,
               const std::function<void(AppWindows&)>& started) {
    // Stands outside the block so that it outlives the windows: their destructors must have run
    // when endBySignal() is called.
    SignalQuit signalQuit;
    int status = 0;
    {
        AppWindows windows(settingsFile, options.language);
        windows.show();
        if (!options.package.isEmpty()) windows.XMRP.openPackageFrom(options.package);
        if (started) started(windows);
        status = QApplication::exec();
    }
    signalQuit.endBySignal();
    return status;
}
