// The main window's menu shortcuts against its text boxes, on a real X display: a box keeps
// its platform's editing keys, every other menu shortcut reaches its item from any box. The
// offscreen platform binds other keys than X11 does, so the test runs the xcb platform on an
// Xvfb of its own; it skips where no X server can start.

#include "app/xmrp.h"
#include "viewer/ui/picturepanel.h"
#include "xserver.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// The items a key can reach: every item of the menu bar that has a shortcut.
QList<QAction*> shortcutItems(const QList<QAction*>& actions) {
    QList<QAction*> out;
    for (QAction* a : actions) {
        if (a->menu())
            out += shortcutItems(a->menu()->actions());
        else if (!a->shortcut().isEmpty())
            out << a;
    }
    return out;
}

// The keys a box keeps: its platform's keys for cut, copy, paste, select all, undo and redo,
// and the Delete key. (X11 binds Ctrl+D to deleting too: that one goes to the menu.)
bool isBoxKey(const QKeySequence& s) {
    for (auto k : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste,
                   QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo})
        if (QKeySequence::keyBindings(k).contains(s)) return true;
    return s == QKeySequence(Qt::Key_Delete);
}

}  // namespace

class MenuKeysTest : public QObject {
    Q_OBJECT
public:
    explicit MenuKeysTest(QString noX) : m_noX(std::move(noX)) {}

private slots:
    void initTestCase() {
        if (!m_noX.isEmpty()) QSKIP(qPrintable(m_noX));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_window = std::make_unique<TXMRP>();
        TXMRP& w = *m_window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // No window manager runs: the window takes the input focus itself.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The items' work is cut off (no dialogs, no package): this is about where keys go.
        // Every item is enabled, so that each shortcut is tried.
        for (QAction* a : shortcutItems(w.MainMenu1->actions())) {
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            a->setEnabled(true);
        }
    }

    void cleanupTestCase() { m_window.reset(); }

    void shortcutGoesToItsItemOrStaysWithTheBox_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("focused");
        if (!m_noX.isEmpty()) QSKIP(qPrintable(m_noX));
        QStringList names;
        for (QAction* a : shortcutItems(m_window->MainMenu1->actions()))
            names << a->objectName();
        // The keys the menus must keep, whatever else they come to have.
        for (const char* name :
             {"MI_OpenFile", "MI_Save", "MI_SavetonewMRPfile", "MI_Extractfiles", "MI_Exit",
              "MI_ReplaceWithFile", "MI_Rename", "MI_Delete", "MI_HexDump", "MI_AutodoGUnZip",
              "MI_Bitmapwidth8dots", "MI_Bitmapwidth256dots"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
        for (const QString& name : names)
            for (const char* focused : {"StrGrid1", "FilterEdit", "Edit1"})
                QTest::newRow(qPrintable(name + u'@' + QLatin1String(focused)))
                    << name << QString::fromLatin1(focused);
    }

    void shortcutGoesToItsItemOrStaysWithTheBox() {
        QFETCH(QString, item);
        QFETCH(QString, focused);
        TXMRP& w = *m_window;
        auto* action = w.findChild<QAction*>(item);
        QVERIFY(action);
        QWidget* target = w.findChild<QWidget*>(focused);
        QVERIFY(target);
        auto* box = qobject_cast<QLineEdit*>(target);
        if (box) {
            box->setText(QStringLiteral("12345"));
            box->setCursorPosition(2);
        }
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());

        QSignalSpy triggered(action, &QAction::triggered);
        const QKeyCombination key = action->shortcut()[0];
        QTest::keyClick(target, key.key(), key.keyboardModifiers());

        const bool staysWithBox = box && isBoxKey(action->shortcut());
        QCOMPARE(triggered.size(), staysWithBox ? 0 : 1);
        // A key that went to the menu left the box as it was.
        if (box && !staysWithBox) {
            QCOMPARE(box->text(), QStringLiteral("12345"));
            QCOMPARE(box->cursorPosition(), 2);
        }
    }

private:
    QString m_noX;
    std::unique_ptr<TXMRP> m_window;
};

// The xcb platform reaches the session bus through libdbus, which keeps a buffer for the
// process's life; the leak checker of the sanitizer build is told to leave it be.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    xtest::OwnXServer x;
    const bool haveX = x.start();
    if (haveX) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", x.display());
        // The plain X11 key bindings, whatever desktop the test is started from.
        for (const char* name : {"QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "WAYLAND_DISPLAY"})
            qunsetenv(name);
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        MenuKeysTest test(haveX ? QString() : x.why());
        status = QTest::qExec(&test, argc, argv);
    }
    x.stop();
    return status;
}

#include "test_menukeys.moc"
