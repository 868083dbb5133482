// The program's start: the four windows as the program makes and wires them, the File menu's
// way to the extraction dialog and the builder, and the command line.

#include "app/appwindows.h"
#include "app/commandline.h"
#include "dialogs/useranswers.h"
#include "fixtures.h"
#include "i18n/language.h"
#include "viewer/ui/picturepanel.h"
#include "viewer/ui/picturewindow.h"

#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each test that needs windows makes its own AppWindows, so no window state passes from one to the
// next. The temporary directory is shared by them all, which is why the files have different
// names: p.mrp, q.mrp, loose.txt, whole.png.
class AppWindowsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString writePackage(const QString& name, const std::vector<fixtures::Entry>& entries) {
        fixtures::writeFile(m_dir.filePath(name).toStdString(), fixtures::makePackage(entries));
        return m_dir.filePath(name);
    }

    static QStringList rows(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

private slots:
    // QtTest calls this after each test function, passed or failed. The language outlives a test,
    // and commandLineAnswers sets English while others compare Chinese texts, so it has to be put
    // back here.
    void cleanup() { QVERIFY(pakscope::i18n::SetLanguage(QStringLiteral("zh"))); }

    void windowsStartHiddenBesideTheMainWindow() {
        AppWindows app;
        app.show();
        // Waiting for the main window gives the checks below their meaning: a secondary window
        // shown along with it would be visible by now.
        QVERIFY(QTest::qWaitForWindowExposed(&app.XMRP));
        const QList<QWidget*> secondary = {&app.Extr, &app.HdrInfo, &app.NewMRP};
        QStringList names;
        for (QWidget* w : secondary) {
            names << w->objectName();
            QVERIFY(!w->isVisible());
            // A widget with a parent is by default drawn inside it; only with the window flag set
            // as well is it a window of its own.
            QVERIFY(w->isWindow());
            QCOMPARE(w->parentWidget(), &app.XMRP);  // they close with the main window
        }
        QCOMPARE(app.XMRP.objectName(), QStringLiteral("XMRP"));
        QCOMPARE(names, QStringList({"Extr", "HdrInfo", "NewMRP"}));
    }

    void fileMenuOpensTheExtractionDialog() {
        AppWindows app;
        app.show();
        app.XMRP.LoadPackage(writePackage("p.mrp", {{"pic.bmp", {1, 2}}, {"raw.txt", {'r'}}}));
        app.XMRP.MI_Extractfiles->trigger();
        QVERIFY(app.Extr.isVisible());
        QCOMPARE(rows(app.Extr.ChkLstBox), QStringList({"pic.bmp", "raw.txt"}));
        // The dialog follows the package the main window opens next.
        app.XMRP.answers().addFileName(writePackage("q.mrp", {{"only", {5}}}));
        // The file name has to be queued before the trigger, since the open action takes it as its
        // answer while it runs.
        app.XMRP.MI_OpenFile->trigger();
        QCOMPARE(rows(app.Extr.ChkLstBox), QStringList({"only"}));
        QVERIFY(!app.NewMRP.isVisible());
    }

    void fileMenuStartsAComposition() {
        AppWindows app;
        app.show();
        // No package is loaded here, so the builder has to open without one and start with an
        // empty list.
        app.XMRP.MI_SavetonewMRPfile->trigger();
        QVERIFY(app.NewMRP.isVisible());
        QVERIFY(app.HdrInfo.isVisible());  // the header editor comes with the builder
        QCOMPARE(app.NewMRP.windowTitle(), QStringLiteral("打包新mrp文件"));
        QCOMPARE(app.NewMRP.ChkLstBox1->count(), 0);
        QVERIFY(!app.Extr.isVisible());
    }

    void theWindowsShareOneUserAnswers() {
        // Unattended, the builder, the extraction dialog and the picture window take their
        // answers from the program's one UserAnswers and tell it their messages.
        AppWindows app({}, {}, UserAnswers::Unattended);
        UserAnswers& answers = app.answers();
        app.show();

        app.XMRP.MI_SavetonewMRPfile->trigger();
        fixtures::writeFile(m_dir.filePath("loose.txt").toStdString(), {'l'});
        answers.addFileName(m_dir.filePath("loose.txt"));
        app.NewMRP.Select_one_file();
        QCOMPARE(app.NewMRP.ChkLstBox1->count(), 1);
        app.NewMRP.StartComposition();  // unanswered, the clearing question is a No
        QCOMPARE(app.NewMRP.ChkLstBox1->count(), 1);

        app.XMRP.MI_Extractfiles->trigger();
        app.Extr.go_Extracts();  // nothing ticked
        // The whole list is compared, so this also shows that the builder's steps above told no
        // message.
        QCOMPARE(answers.toldTexts(), QStringList{QStringLiteral("沒有勾選任何檔案")});

        // 2048 bytes make 1024 pixels of 16 bits, enough for a square of 32.
        app.XMRP.Panel3->showPicture(std::vector<std::uint8_t>(32 * 32 * 2, 0x5A));
        app.XMRP.Panel3->ShowWholePicture();
        const QString png = m_dir.filePath("whole.png");
        answers.addFileName(png);
        app.XMRP.Panel3->pictureWindow()->MI_SavePng->trigger();
        // The directory is new for this run and nothing else writes this name, so the file can
        // only come from the save just triggered.
        QVERIFY(QFileInfo::exists(png));
    }

    void commandLineAnswers() {
        // The command line is answered before a language is chosen, when no Qt translation
        // speaks yet; English has none.
        QVERIFY(pakscope::i18n::SetLanguage(QStringLiteral("en")));
        struct Case {
            QStringList arguments;
            // Decides what an unknown option means: --bogus gives no status while this is false,
            // and status 2 once it is true. Options that are known get their answer either way, as
            // -v does behind -platform offscreen.
            bool qtOptionsRemoved;
            // The exit status if the command line was answered or refused; nullopt if the program
            // is to go on and start.
            std::optional<int> status;
            QString out;  // what standard output starts with
            QString err;  // what standard error starts with
        };
        const QString unknown = QStringLiteral("pakscope: Unknown option 'bogus'.\n");
        const Case cases[] = {
            {{"pakscope"}, false, std::nullopt, {}, {}},
            {{"pakscope"}, true, std::nullopt, {}, {}},
            {{"/usr/bin/pakscope", "--help"},
             false,
             0,
             "Usage: pakscope [options] [PACKAGE]\n",
             {}},
            {{"pakscope", "-h"}, true, 0, "Usage: pakscope [options] [PACKAGE]\n", {}},
            {{"pakscope", "--version"}, false, 0, "pakscope " PAKSCOPE_VERSION "\n", {}},
            {{"pakscope", "-platform", "offscreen", "-v"},
             false,
             0,
             "pakscope " PAKSCOPE_VERSION "\n",
             {}},
            // Before the application took its options, an unknown one may be the toolkit's.
            {{"pakscope", "--bogus"}, false, std::nullopt, {}, {}},
            {{"pakscope", "--bogus"}, true, 2, {}, unknown},
            {{"pakscope", "game.mrp"}, true, std::nullopt, {}, {}},
            {{"pakscope", "--lang", "en", "game.mrp"}, true, std::nullopt, {}, {}},
            {{"pakscope", "--lang", "zh_TW"}, true, std::nullopt, {}, {}},
            {{"pakscope", "a.mrp", "b.mrp"}, true, 2, {}, "pakscope: unexpected argument 'b.mrp'"},
            {{"pakscope", "--lang", "fr"}, true, 2, {}, "pakscope: unknown language 'fr'"},
        };
        for (const Case& c : cases) {
            QString out, err;
            QTextStream outStream(&out), errStream(&err);
            const auto status =
                AnswerCommandLine(c.arguments, c.qtOptionsRemoved, outStream, errStream);
            const QString what = c.arguments.join(' ');
            // An optional keeps nullopt apart from 0, so a program that should start is not
            // mistaken for one that has answered. The joined arguments tell which row failed.
            QVERIFY2(status == c.status, qPrintable(what));
            // Every text starts with an empty one, so startsWith alone would let unexpected output
            // through. The second half closes that gap: where the row expects nothing, nothing may
            // be written.
            QVERIFY2(out.startsWith(c.out) && (c.out.isEmpty() == out.isEmpty()),
                     qPrintable(what + ": " + out));
            QVERIFY2(err.startsWith(c.err) && (c.err.isEmpty() == err.isEmpty()),
                     qPrintable(what + ": " + err));
            // The rows give only the start of a message; its last line is the same for each
            // refusal and is checked once here.
            if (!err.isEmpty())
                QVERIFY(err.endsWith(QStringLiteral("Try 'pakscope --help' for the options.\n")));
        }
        QString help;
        // The second stream has neither device nor string, so what is written to it is not kept.
        QTextStream helpStream(&help), none;
        QCOMPARE(AnswerCommandLine({"pakscope", "--help"}, false, helpStream, none),
                 std::optional<int>(0));
        QVERIFY(help.contains(QStringLiteral("--version")));
        QVERIFY(help.contains(QStringLiteral("--lang")));
        StartOptions options;
        // The table passes no StartOptions, so only this call shows what was parsed: "en" goes to
        // --lang as its value and is not taken for the package, which is game.mrp.
        QCOMPARE(AnswerCommandLine({"pakscope", "--lang", "en", "game.mrp"}, true, helpStream, none,
                                   &options),
                 std::nullopt);
        QCOMPARE(options.package, QStringLiteral("game.mrp"));
        QCOMPARE(options.language, QStringLiteral("en"));
    }

    void programAnswersWithoutOpeningAWindow() {
        // The real program: --help and --version need no display; an unknown option is status 2.
        struct Case {
            // Without the program's name, unlike the table in commandLineAnswers: QProcess gets
            // that separately in start().
            QStringList arguments;
            int status;
            QByteArray out;
            QByteArray err;
        };
        const Case cases[] = {
            {{"--version"}, 0, "pakscope " PAKSCOPE_VERSION "\n", {}},
            {{"--help"}, 0, "Usage: pakscope [options] [PACKAGE]\n", {}},
            {{"--no-such-option"}, 2, {}, "pakscope: Unknown option 'no-such-option'."},
        };
        for (const Case& c : cases) {
            QProcess program;
            // A copy of the whole environment, so that the program still finds its libraries and
            // paths; only the display settings are changed.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            // Only the unknown option makes the application object: give it a platform.
            if (c.status == 2)
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            else
                env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            // A platform inherited from the test run, such as offscreen, would let the program
            // make its application object without a display. With it removed, status 0 for --help
            // and --version shows that they were answered before that.
            program.setProcessEnvironment(env);
            program.start(QStringLiteral(PAKSCOPE_PROGRAM), c.arguments);
            // Also false if the program could not be started. One that opened a window instead of
            // answering would run on and fail here after 30 seconds.
            QVERIFY(program.waitForFinished(30000));
            // Comes before the exit code, which means something only after a normal exit, not
            // after a crash.
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), c.status);
            const QByteArray out = program.readAllStandardOutput();
            QVERIFY2(out.startsWith(c.out) && c.out.isEmpty() == out.isEmpty(), out.constData());
            // Looks anywhere in the text, so other lines on standard error do not matter. For the
            // rows with status 0 the expected text is empty and this holds whatever was written.
            QVERIFY2(program.readAllStandardError().contains(c.err),
                     qPrintable(c.arguments.join(' ')));
        }
    }
};

// Makes the application object that the windows need and runs the private slots as tests. The moc
// file comes after the class because Q_OBJECT is used in a source file, not a header.
QTEST_MAIN(AppWindowsTest)
#include "test_appwindows.moc"
