#pragma once
// The program's four windows, created in their order and wired together: the main window
// first, then the extraction dialog, the header editor and the builder, all three hidden.
// The File menu shows the extraction dialog and starts a composition in the builder; the
// extraction dialog follows each package the main window loads. Every dialog of the windows
// takes its answer from the one UserAnswers the windows share.

#include "builder/ui/hdrinfo.h"
#include "builder/ui/newmrp.h"
#include "commandline.h"
#include "dialogs/useranswers.h"
#include "extract/ui/extr.h"
#include "xmrp.h"

#include <functional>
#include <memory>

class AppWindows {
public:
    // Without a settings file nothing is remembered (tests). `language` (a code of
    // i18n::Languages()) wins over the remembered one; empty takes the remembered one, else the
    // designed Chinese.
    // Unattended, nothing modal is shown: tests queue the answers in answers().
    explicit AppWindows(const QString& settingsFile = {}, const QString& language = {},
                        UserAnswers::Mode mode = UserAnswers::Interactive);
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // Shows the main window; closing it ends the program.
    void show();

    // Where every dialog of the four windows takes its answer.
    [[nodiscard]] UserAnswers& answers() { return *m_answers; }

private:
    // The language is set first, so the windows are built in it.
    QString m_language;
    std::shared_ptr<UserAnswers> m_answers;

public:
    // Destroyed in reverse order: the secondary windows before the main window that owns them.
    TXMRP XMRP;
    TExtr Extr;
    THdrInfo HdrInfo;
    TNewMRP NewMRP;
};

// The program's run once its command line is read: the four windows in `language`, remembering
// in `settingsFile`, the package of `options` opened; `started` (tests) is called once they
// stand. Runs until the last window closes or SIGINT / SIGTERM arrives (signalquit.h); the
// windows are gone, their work stopped and waited for, before it returns the exit status (or
// ends the process by the signal).
int RunWindows(const StartOptions& options, const QString& settingsFile,
               const std::function<void(AppWindows&)>& started = {});
