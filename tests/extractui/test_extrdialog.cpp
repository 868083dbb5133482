// The extraction dialog beside the main window.

#include "app/xmrp.h"
#include "extract/ui/extr.h"
#include "fixtures.h"
#include "gzipbridge/gzip.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::Bytes;

// One slot walks a single dialog through its life, in steps that build on each other: show, choose
// a folder, tick, extract, reopen, change package. Packages go to m_dir and results to m_out, so
// the listing of m_out shows extracted files alone.
class ExtrDialogTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QTemporaryDir m_out;

    QString writePackage(const QString& name, const std::vector<fixtures::Entry>& entries) {
        fixtures::writeFile(m_dir.filePath(name).toStdString(), fixtures::makePackage(entries));
        return m_dir.filePath(name);
    }
    // Compresses by way of a scratch file, since RunGzip works on a path: the result is read back
    // from the same path. A failure ends the program through qFatal, as no later check would mean
    // anything.
    Bytes gzipOf(const Bytes& plain) {
        const std::string p = m_dir.filePath("plain").toStdString();
        fixtures::writeFile(p, plain);
        if (!pakscope::RunGzip(p, pakscope::GzipMode::Compress).ok()) qFatal("gzip failed");
        return fixtures::readFile(p);
    }

private slots:
    void extractsTickedEntries() {
        TXMRP main;
        TExtr dialog(&main);
        // Must be set before LoadPackage, which calls it. The dialog is given the new package
        // first and told to rebuild its rows second.
        main.onPackageLoaded = [&] {
            dialog.setPackage(&main.package(), main.currentPackagePath());
            dialog.packageChanged();
        };
        QString box;
        // Each message overwrites box, so the checks below see the last one.
        dialog.setMessageHook([&](const QString& t) { box = t; });
        main.LoadPackage(writePackage("p.mrp", {{"pic.bmp", gzipOf(Bytes(64, 7))}, {"raw.txt", {'r'}}, {"../evil", {1}}}));

        dialog.ShowExtractDialog();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.ChkLstBox->count(), 3);
        QCOMPARE(dialog.ChkLstBox->item(0)->text(), QStringLiteral("pic.bmp"));
        const QString shots = qEnvironmentVariable("PAKSCOPE_SCREENSHOT_DIR");
        if (!shots.isEmpty()) dialog.grab().save(shots + "/extr.png");
        QCOMPARE(dialog.ChkLstBox->item(0)->checkState(), Qt::Unchecked);
        QVERIFY(dialog.CheckBox1->isChecked());

        dialog.setCurrentFolder(m_out.path());
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("解出檔案到 ") + m_out.path() + "/");

        // Button3 ticks the rows, which start unchecked; Button1 then extracts what is ticked.
        QTest::mouseClick(dialog.Button3, Qt::LeftButton);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY2(box.startsWith(QStringLiteral("解出檔案\n\n../evil: skipped")) && box.count(QStringLiteral("skipped")) == 1, qPrintable(box));
        QCOMPARE(fixtures::readFile(m_out.filePath("pic.bmp").toStdString()), Bytes(64, 7));
        QCOMPARE(fixtures::readFile(m_out.filePath("raw.txt").toStdString()), Bytes{'r'});
        // Hidden names are listed too, so a leftover temporary file would fail this.
        QCOMPARE(QDir(m_out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({"pic.bmp", "raw.txt"}));

        // Reopened: rows unchecked again; nothing ticked writes nothing, and the box is plain.
        dialog.ShowExtractDialog();
        QCOMPARE(dialog.ChkLstBox->item(1)->checkState(), Qt::Unchecked);
        dialog.use_marked_dir();
        dialog.go_Extracts();
        QCOMPARE(box, QStringLiteral("解出檔案"));

        // A package opened while the dialog is up replaces its rows.
        dialog.ShowExtractDialog();
        // The rows go from three to one through the onPackageLoaded hook alone.
        main.LoadPackage(writePackage("q.mrp", {{"only", {5}}}));
        QCOMPARE(dialog.ChkLstBox->count(), 1);
        dialog.CheckBox1->setChecked(false);
        QTest::mouseClick(dialog.Button3, Qt::LeftButton);
        QTest::mouseClick(dialog.Button4, Qt::LeftButton);
        QCOMPARE(dialog.ChkLstBox->item(0)->checkState(), Qt::Unchecked);
    }
};

// The Q_OBJECT class lives in a .cpp file, so its moc output has to be included after it for the
// program to link.
QTEST_MAIN(ExtrDialogTest)
#include "test_extrdialog.moc"
