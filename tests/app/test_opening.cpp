// Packages reaching the main window from outside the File menu (the command line, a drop) and
// what the window remembers between runs (the recent packages, its size and splitters).

#include "app/appwindows.h"
#include "app/entrygrid.h"
#include "app/xmrp.h"
#include "dialogs/useranswers.h"
#include "fixtures.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// Drives the main window from outside its File menu and checks what it hands on from one window
// object to the next. Packages are written into one temporary folder that the tests share, then
// opened by path, by synthetic drag events or through answers queued in place of dialogs. The
// tests of remembered state use two windows in turn on the same settings file: the first changes
// something and is destroyed, the second must show it. A window given no settings file serves as
// the control.
class OpeningTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes a package holding one three-byte entry, named after the package with ".txt" added,
    // and returns the full path, which the tests compare with the path the window reports.
    QString package(const QString& name) {
        const QString path = m_dir.filePath(name);
        fixtures::writeFile(path.toStdString(),
                            fixtures::makePackage({{name.toStdString() + ".txt", {1, 2, 3}}}));
        return path;
    }
    // Only builds a path; nothing is created here. Each test passes a name of its own, so what one
    // stores cannot reach another through the shared folder.
    QString settingsFile(const QString& name) { return m_dir.filePath(name + ".conf"); }

    // Plays a drag by sending the two events straight to the widget. sendEvent returns after the
    // handler has run, so the mime data can live on the stack. A refused enter ends it with false,
    // as a real drag would then deliver no drop.
    static bool drop(QWidget& target, const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        const QPointF at(target.width() / 2.0, target.height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&target, &dropped);
        return dropped.isAccepted();
    }

private slots:
    void commandLineAndDropOpenPackagesAndRefuseOthers() {
        const QString first = package("first.mrp");
        const QString second = package("second.mrp");
        const QString text = m_dir.filePath("notes.txt");
        fixtures::writeFile(text.toStdString(), {'h', 'i'});

        // What main does with `pakscope first.mrp`.
        AppWindows windows;
        windows.XMRP.openPackageFrom(first);
        QCOMPARE(windows.XMRP.currentPackagePath(), first);

        QVERIFY(drop(windows.XMRP, second));
        QCOMPARE(windows.XMRP.currentPackagePath(), second);
        // One entry, not two: the second package replaced the first instead of adding to it.
        QCOMPARE(windows.XMRP.package().catalogue.count(), 1u);

        // No package, dropped or named: nothing changes but the note that says so.
        QVERIFY(drop(windows.XMRP, text));
        QCOMPARE(windows.XMRP.currentPackagePath(), second);
        QCOMPARE(windows.XMRP.StatusPanels[TXMRP::kNotePanel]->text(),
                 QStringLiteral("不是 MRP 檔案: notes.txt"));
        windows.XMRP.openPackageFrom(m_dir.filePath("missing.mrp"));
        QCOMPARE(windows.XMRP.currentPackagePath(), second);
        QCOMPARE(windows.XMRP.StatusPanels[TXMRP::kNotePanel]->text(),
                 QStringLiteral("無法開啟檔案: missing.mrp"));

        // A drag that carries no file is not taken.
        QMimeData words;
        words.setText(QStringLiteral("just text"));
        // Sent by hand because drop() returns false for a refused enter and for a refused drop
        // alike; here it must be the enter.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &words, Qt::LeftButton, {});
        QApplication::sendEvent(&windows.XMRP, &enter);
        QVERIFY(!enter.isAccepted());
    }

    void dialogsStartInTheLastFolderOfTheirKind() {
        // Each kind of file keeps the folder it was last picked in, across runs; a kind not
        // picked yet starts in the open package's folder, and with none open in the home folder.
        using Kind = TXMRP::FileKind;
        const QString settings = settingsFile("folders");
        QDir top(m_dir.path());
        for (const char* folder : {"pkgs", "loose", "pngs", "saved"})
            QVERIFY(top.mkpath(QString::fromLatin1(folder)));
        const QString pkgs = top.filePath("pkgs"), loose = top.filePath("loose"),
                      pngs = top.filePath("pngs"), saved = top.filePath("saved");
        const QString pkg = pkgs + "/pic.mrp";
        fixtures::writeFile(pkg.toStdString(), fixtures::makePackage({{"p.bmp", {1, 2, 3, 4}}}));
        fixtures::writeFile((loose + "/new.txt").toStdString(), {7});
        {
            // This window lives in a scope of its own, so it is destroyed before the next one
            // reads the same settings file.
            TXMRP w;
            w.setSettingsFile(settings);
            w.setAnswers(std::make_shared<UserAnswers>(UserAnswers::Unattended));
            for (const Kind kind : {Kind::Packages, Kind::LooseFiles, Kind::Pictures})
                QCOMPARE(w.dialogFolder(kind), QDir::homePath());
            // Answers are queued before the command that asks for them.
            w.answers().addFileName(pkg);
            w.MI_OpenFileClick();
            // Packages has this folder from the pick; the other two kinds have it only because the
            // open package lies there.
            for (const Kind kind : {Kind::Packages, Kind::LooseFiles, Kind::Pictures})
                QCOMPARE(w.dialogFolder(kind), pkgs);

            w.StrGrid1->setCurrentIndex(w.StrGrid1->model()->index(0, 1));
            w.answers().addFileNames({loose + "/new.txt"});
            w.MI_AddFilesClick();
            w.StrGrid1->setCurrentIndex(w.StrGrid1->model()->index(0, 1));
            // The file does not exist, only its folder does: picking it is enough for the folder
            // to be remembered, whatever becomes of the replacement.
            w.answers().addFileNames({pngs + "/missing.png"});
            w.MI_ReplacePictureClick();
            QCOMPARE(w.dialogFolder(Kind::LooseFiles), loose);
            QCOMPARE(w.dialogFolder(Kind::Pictures), pngs);
            QCOMPARE(w.dialogFolder(Kind::Packages), pkgs);
            // Saving under a new name counts as the same kind as opening, so Packages moves from
            // pkgs to saved.
            w.answers().addFileName(saved + "/copy.mrp");
            QVERIFY(w.MI_SaveAsClick());
            QCOMPARE(w.dialogFolder(Kind::Packages), saved);
        }
        // No package is open in this window, so without the stored folders all three kinds would
        // give the home folder.
        TXMRP w;
        w.setSettingsFile(settings);
        QCOMPARE(w.dialogFolder(Kind::Packages), saved);
        QCOMPARE(w.dialogFolder(Kind::LooseFiles), loose);
        QCOMPARE(w.dialogFolder(Kind::Pictures), pngs);
        // A folder gone since is not offered.
        QVERIFY(QDir(pngs).removeRecursively());
        QCOMPARE(w.dialogFolder(Kind::Pictures), QDir::homePath());
        w.LoadPackage(pkg);
        QCOMPARE(w.dialogFolder(Kind::Pictures), pkgs);
    }

    void recentPackagesKeepTheNewestTenAndOpen() {
        const QString settings = settingsFile("recent");
        QStringList opened;
        {
            TXMRP w;
            w.setSettingsFile(settings);
            QVERIFY(!w.MI_OpenRecent->isEnabled());
            for (int i = 1; i <= 12; ++i) {
                // Kept newest first, as the window's list is: after the loop it runs p12, p11, p10
                // and so on down to p1.
                opened.prepend(package(QStringLiteral("p%1.mrp").arg(i)));
                w.LoadPackage(opened.front());
            }
            // The third newest opened again moves to the front, once.
            w.LoadPackage(opened[2]);
            // The expected order becomes p10, p12, p11, p9 and on; mid() then cuts it to the
            // length the window keeps.
            opened.move(2, 0);
            QCOMPARE(w.recentPackages(), opened.mid(0, TXMRP::kRecentCount));
            QVERIFY(w.MI_OpenRecent->isEnabled());
            QCOMPARE(w.MI_OpenRecent->actions().first()->text(), QStringLiteral("&1  p10.mrp"));

            // A failed open is not remembered.
            w.LoadPackage(m_dir.filePath("missing.mrp"));
            QCOMPARE(w.recentPackages().size(), TXMRP::kRecentCount);
            QCOMPARE(w.recentPackages().front(), opened.front());
        }
        // The next run has the list, and an item opens its package.
        TXMRP w;
        w.setSettingsFile(settings);
        QCOMPARE(w.recentPackages(), opened.mid(0, TXMRP::kRecentCount));
        // Menu items count from 1 and the list from 0, so MI_Recent4 is opened[3], p9.mrp. Opening
        // it makes the window's order p9, p10, p12, p11, while opened stays as it was.
        w.findChild<QAction*>(QStringLiteral("MI_Recent4"))->trigger();
        QCOMPARE(w.currentPackagePath(), opened[3]);
        QCOMPARE(w.recentPackages().front(), opened[3]);

        // A package gone since leaves the list when it is asked for; the rest stay.
        QVERIFY(QFile::remove(opened[1]));
        w.findChild<QAction*>(QStringLiteral("MI_Recent3"))->trigger();
        QVERIFY(!w.recentPackages().contains(opened[1]));
        QCOMPARE(w.currentPackagePath(), opened[3]);
        QCOMPARE(w.recentPackages().size(), TXMRP::kRecentCount - 1);

        w.findChild<QAction*>(QStringLiteral("MI_ClearRecent"))->trigger();
        QVERIFY(w.recentPackages().isEmpty());
        QVERIFY(!w.MI_OpenRecent->isEnabled());
    }

    void sizeAndSplittersComeBack() {
        const QString settings = settingsFile("window");
        QList<int> upper, lower;
        {
            TXMRP w;
            w.setSettingsFile(settings);
            w.show();
            w.resize(700, 560);
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.Splitter1->setSizes({150, 300});
            w.Splitter2->setSizes({400, 260});
            // Read back instead of reusing the numbers above, since a splitter fits the sizes
            // asked for to the room it has.
            upper = w.Splitter1->sizes();
            lower = w.Splitter2->sizes();
            QVERIFY(w.close());
        }
        TXMRP again;
        again.setSettingsFile(settings);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        // Differs from the design's 892 by 749 checked below, so a match cannot come from the
        // default.
        QCOMPARE(again.size(), QSize(700, 560));
        QCOMPARE(again.Splitter1->sizes(), upper);
        QCOMPARE(again.Splitter2->sizes(), lower);

        // Without a settings file nothing is kept: the design's size.
        TXMRP fresh;
        QCOMPARE(fresh.size(), QSize(892, 749));
    }

    void pictureCheckMarksComeBack() {
        const QString settings = settingsFile("marks");
        {
            TXMRP w;
            w.setSettingsFile(settings);
            QVERIFY(w.MI_FindOnClick->isChecked());
            QVERIFY(!w.MI_TopBitsRed->isChecked());
            // One mark goes from on to off and the other from off to on, so restoring the
            // defaults, or setting both alike, would fail. The window is destroyed without close()
            // being called, so the marks must not depend on it.
            w.MI_FindOnClick->trigger();
            w.MI_TopBitsRed->trigger();
        }
        TXMRP again;
        again.setSettingsFile(settings);
        QVERIFY(!again.MI_FindOnClick->isChecked());
        QVERIFY(again.MI_TopBitsRed->isChecked());
    }
};

// Supplies main with a QApplication, which the windows need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(OpeningTest)
#include "test_opening.moc"
