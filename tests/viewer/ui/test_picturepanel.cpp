// The picture panel on its own: the width controls and the magnifier, driven through their
// handlers, buttons and the mouse on the offscreen platform.

#include "viewer/ui/imagebox.h"
#include "viewer/ui/magnifier.h"
#include "viewer/ui/picturepanel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class PicturePanelTest : public QObject {
    Q_OBJECT

    static QList<bool> widthMarks(const PicturePanel& p) {
        QList<bool> marks;
        for (QAction* item : p.widthItems())
            marks << item->isChecked();
        return marks;
    }

private slots:
    void widthGuessAndControls() {
        PicturePanel w;
        struct Case {
            std::uint32_t bytes;
            int width;
            QList<bool> marks;
        };
        const QList<bool> none(7, false), start = {false, true, false, false, false, false, false};
        const Case cases[] = {
            {1000, 16, start}, {520, 10, none}, {864, 36, none}, {131072, 256, none}, {1, 0, none}};
        for (const Case& c : cases) {
            PicturePanel fresh;
            fresh.GuessBitmapWidth(c.bytes);
            QCOMPARE(fresh.bitmapWidth(), c.width);
            QCOMPARE(fresh.Edit1->text(), QString::number(c.width));
            QCOMPARE(widthMarks(fresh), c.marks);
        }
        int used = 0;
        connect(&w, &PicturePanel::controlUsed, this, [&] { ++used; });
        w.MI_Bitmapwidth32dots->trigger();
        QCOMPARE(w.Edit1->text(), QStringLiteral("32"));
        QCOMPARE(widthMarks(w), QList<bool>({false, false, false, true, false, false, false}));
        QCOMPARE(used, 1);
        w.GuessBitmapWidth(1000);  // the fall-back leaves the marks alone
        QCOMPARE(w.bitmapWidth(), 16);
        QVERIFY(w.MI_Bitmapwidth32dots->isChecked());

        w.Edit1->setText(QStringLiteral("1020"));
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(w.bitmapWidth(), 1020);
        QCOMPARE(widthMarks(w), none);
        QTest::mouseClick(w.SpdBtn4, Qt::LeftButton);
        QCOMPARE(w.bitmapWidth(), 1024);
        QTest::mouseClick(w.SpdBtn4, Qt::LeftButton);
        QCOMPARE(w.Edit1->text(), QStringLiteral("1024"));
        w.Edit1->setText(QStringLiteral("5"));
        w.UserRePlot();
        QTest::mouseClick(w.SpdBtn1, Qt::LeftButton);
        QCOMPARE(w.bitmapWidth(), 4);
        QTest::mouseClick(w.SpdBtn3, Qt::LeftButton);
        QCOMPARE(w.bitmapWidth(), 4);
        QTest::mouseClick(w.SpdBtn2, Qt::LeftButton);
        QCOMPARE(w.bitmapWidth(), 8);
        // Hexadecimal is a 32-bit word: $FFFFFFFF is -1.
        w.Edit1->setText(QStringLiteral("$FFFFFFFF"));
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(w.bitmapWidth(), -1);
        QTest::mouseClick(w.SpdBtn2, Qt::LeftButton);
        QCOMPARE(w.bitmapWidth(), 3);
        QCOMPARE(used, 10);  // every control but the guess says it was used

        QString error;
        w.setErrorBoxHook([&](const QString& text) { error = text; });
        w.set_width_64();
        w.Edit1->setText(QStringLiteral("abc"));
        w.UserRePlot();
        QCOMPARE(error, QStringLiteral("'abc' is not a valid integer value"));
        QCOMPARE(w.bitmapWidth(), 64);
        QVERIFY(w.MI_Bitmapwidth64dots->isChecked());
    }

    void magnifierFollowsTheMouse() {
        // The panel stands in a window; the magnifier is a tool window of that window.
        QWidget window;
        auto* panel = new PicturePanel(&window);
        PicturePanel& w = *panel;
        QVERIFY(!w.magnifierForm());
        w.SaveMsXY(5, 5);
        QVERIFY(!w.magnifierForm());
        QTest::mouseClick(w.SpdBtn5, Qt::LeftButton);
        auto* form = w.magnifierForm();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("放大鏡"));
        // A tool window of the main window, so it stays above it.
        QCOMPARE(form->windowType(), Qt::Tool);
        QCOMPARE(form->parentWidget(), &window);
        QVERIFY(form->isVisible());
        QTest::mouseClick(w.SpdBtn5, Qt::LeftButton);
        QCOMPARE(w.magnifierForm(), form);
        QCOMPARE(window.findChildren<MagnifierWindow*>().size(), 1);

        auto pixel = [&](int x, int y) { return form->MagnifierBitmap.pixelColor(x, y); };
        QTest::mouseMove(w.Image1, QPoint(0, 0));
        w.SaveMsXY(0, 0);
        QCOMPARE(pixel(15, 15), QColor(255, 0, 0));
        QCOMPARE(pixel(14, 14), QColor(0, 0, 0));
        QCOMPARE(pixel(31, 31), QColor(255, 255, 255));
        w.SaveMsXY(255, 255);
        QCOMPARE(pixel(15, 15), QColor(255, 255, 255));  // column 255 is never painted
        QCOMPARE(pixel(14, 14), QColor(255, 255, 0));
        QCOMPARE(pixel(16, 16), QColor(0, 0, 0));
        w.SaveMsXY(128, 128);
        QCOMPARE(pixel(14, 20), QColor(0, 0, 0));
        QCOMPARE(pixel(13, 13), QColor(255, 0, 0));
        QCOMPARE(pixel(20, 13), QColor(0, 128, 0));
        QCOMPARE(pixel(13, 20), QColor(0, 0, 255));
        QCOMPARE(pixel(20, 20), QColor(255, 255, 0));
        const QImage shown = form->MagnifierImage->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(512, 512));
        QCOMPARE(shown.pixelColor(14 * 16 + 8, 20 * 16), QColor(0, 0, 0));
        QCOMPARE(shown.pixelColor(20 * 16 + 15, 20 * 16), QColor(255, 255, 0));
    }
};

QTEST_MAIN(PicturePanelTest)
#include "test_picturepanel.moc"
