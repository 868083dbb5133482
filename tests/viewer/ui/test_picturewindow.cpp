// The picture window on the offscreen platform: the whole picture at the panel's width, zoom
// by keys, wheel and fit, the pixel readout under the mouse, following width and entry,
// copy and save.
#include "dialogs/useranswers.h"
#include "viewer/bitmap.h"
#include "viewer/image.h"
#include "viewer/ui/imagebox.h"
#include "viewer/ui/picturepanel.h"
#include "viewer/ui/picturewindow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Pixel k of a w-wide picture: a word that tells its column and row apart.
std::vector<std::uint8_t> pixels(int w, int h) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Column 3, row 2 gives 0x1800 | 0x40 | 5 = 0x1845. The words repeat after 32 columns
            // and after 64 rows, so a shift by exactly that much would go unnoticed.
            const auto v = std::uint16_t((x % 32) << 11 | (y % 64) << 5 | ((x + y) % 32));
            bytes.push_back(std::uint8_t(v));
            bytes.push_back(std::uint8_t(v >> 8));
        }
    return bytes;
}

}  // namespace

// Each test fills a PicturePanel, opens the picture window through it and takes the window from
// pictureWindow(). The panel holds the data, width and channel order; the window is expected to
// follow them without being told by the test. Expected images come from PixelsToImage on the same
// bytes.
class PictureWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheWholePictureAndFollowsWidthAndEntry() {
        PicturePanel panel;
        // Keeps the finder from recognising the true width of 40, so the window starts at the
        // guessed 16 and 12,000 / 16 = 750 rows.
        panel.MI_FindOnClick->setChecked(false);
        const auto bytes = pixels(40, 300);  // 12000 pixels: the guess says 16
        panel.showPicture(bytes);
        QTest::mouseDClick(panel.Image1, Qt::LeftButton, {}, QPoint(5, 5));
        PictureWindow* w = panel.pictureWindow();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->picture().size(), QSize(16, 750));  // whole, not in strips
        QCOMPARE(w->picture().convertToFormat(QImage::Format_RGB888),
                 pakscope::viewer::PixelsToImage(bytes, 16));

        panel.Edit1->setText(QStringLiteral("40"));
        panel.UserRePlot();
        QCOMPARE(w->picture().size(), QSize(40, 300));
        panel.Width_add_4();
        // 12,000 / 44 is 272.7, so 273 rows are needed; they have room for 12,012 pixels, and the
        // last 12 are padding.
        QCOMPARE(w->picture().size(), QSize(44, 273));  // the last row padded
        panel.MI_TopBitsRed->trigger();  // the colours follow the panel's channel order
        QCOMPARE(
            w->picture().convertToFormat(QImage::Format_RGB888),
            pakscope::viewer::PixelsToImage(bytes, 44, pakscope::viewer::ChannelOrder::TopRed));
        // The item toggles, so a second trigger brings back the first channel order.
        panel.MI_TopBitsRed->trigger();

        panel.showPicture(pixels(8, 8));  // another entry: 64 pixels, a square of 8
        QCOMPARE(w->picture().size(), QSize(8, 8));
        panel.forgetPicture();
        QVERIFY(w->picture().isNull());

        // Hidden, it catches up when shown again, the same window.
        w->hide();
        // forgetPicture emptied the window, so the 8 x 8 picture checked below must come from this
        // call, made while the window was hidden.
        panel.showPicture(pixels(8, 8));
        panel.MI_ShowWholePicture->trigger();
        QCOMPARE(panel.pictureWindow(), w);
        QCOMPARE(w->picture().size(), QSize(8, 8));
    }

    void zoomsByKeysWheelAndFit() {
        PicturePanel panel;
        panel.showPicture(pixels(20, 20));  // 400 pixels: 20 x 20
        panel.ShowWholePicture();
        PictureWindow* w = panel.pictureWindow();
        QCOMPARE(w->zoom(), 1);
        QCOMPARE(w->canvas()->size(), QSize(20, 20));
        // Twenty steps from 1 would lead to 21; the zoom must stop at 16, where 20 pixels take 320
        // dots.
        for (int i = 0; i < 20; ++i)
            w->MI_ZoomIn->trigger();
        QCOMPARE(w->zoom(), 16);
        QCOMPARE(w->canvas()->size(), QSize(320, 320));
        w->MI_ZoomOut->trigger();
        QCOMPARE(w->zoom(), 15);
        // One wheel notch is 120 units, so -360 is three notches down in a single event: 15 - 3 =
        // 12.
        QWheelEvent down(QPointF(5, 5), w->canvas()->mapToGlobal(QPointF(5, 5)), QPoint(),
                         QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w->canvas(), &down);
        QCOMPARE(w->zoom(), 12);
        for (int i = 0; i < 20; ++i)
            w->zoomOut();
        QCOMPARE(w->zoom(), 1);

        w->resize(500, 400);
        w->show();
        // The viewport gets its real size once the window is laid out and shown; fitting earlier
        // would work with another size.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->MI_Fit->trigger();
        const QSize room = w->findChild<QScrollArea*>()->viewport()->size();
        // The largest whole zoom at which the 20 x 20 picture fits the shorter side, held within 1
        // to 16: 300 dots of room give 15, 400 would give 20 and are cut to 16.
        QCOMPARE(w->zoom(), std::clamp(std::min(room.width(), room.height()) / 20, 1, 16));

        // The grid from 8x on: a grid line crosses a one-coloured pixel square.
        w->setZoom(8);
        const QImage withGrid = w->canvas()->grab().toImage();
        w->MI_Grid->trigger();
        const QImage plain = w->canvas()->grab().toImage();
        // At zoom 8 the dot (0, 3) lies on the left edge of the first pixel's square, where the
        // grid line runs, and (3, 3) lies inside it. With the grid switched off both must have the
        // same colour.
        QVERIFY(withGrid.pixelColor(0, 3) != plain.pixelColor(0, 3));
        QCOMPARE(plain.pixelColor(0, 3), plain.pixelColor(3, 3));
    }

    void readsOutThePixelUnderTheMouseAndPicksIt() {
        PicturePanel panel;
        const auto bytes = pixels(10, 10);
        panel.showPicture(bytes);
        panel.Edit1->setText(QStringLiteral("10"));
        panel.UserRePlot();
        panel.ShowWholePicture();
        PictureWindow* w = panel.pictureWindow();
        w->setZoom(4);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Dot (13, 11) at zoom 4; the odd remainders 1 and 3 check that the division rounds down
        // to column 3, row 2.
        const QPointF at(3 * 4 + 1, 2 * 4 + 3);  // column 3, row 2
        QMouseEvent move(QEvent::MouseMove, at, w->canvas()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->canvas(), &move);
        // Row 2, column 3 of a 10-wide picture is pixel 23, at byte 46, which the readout shows as
        // $00002E. The word there is 0x1845.
        const std::uint16_t v = std::uint16_t(bytes[2 * 23] | bytes[2 * 23 + 1] << 8);
        const pakscope::viewer::Rgb c = pakscope::viewer::PixelColour(v);
        QCOMPARE(w->pixelText(), QStringLiteral("x 3, y 2, 位移 $00002E, 0x%1, R %2 G %3 B %4")
                                     .arg(QString::number(v, 16).toUpper().rightJustified(4, u'0'))
                                     .arg(c.red)
                                     .arg(c.green)
                                     .arg(c.blue));
        // Pixel index 10 exists, as the start of row 1, so the column itself has to be checked
        // against the width.
        w->showPixel(10, 0);  // past the right edge
        QVERIFY(w->pixelText().isEmpty());

        QSignalSpy picked(&panel, &PicturePanel::pixelPicked);
        // Dot (36, 36) is the first one of the square for column 9, row 9, which is pixel 99. The
        // signal carries its byte offset, 198, not the pixel index.
        QTest::mouseClick(w->canvas(), Qt::LeftButton, {}, QPoint(9 * 4, 9 * 4));
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().toULongLong(), 2ull * 99);
    }

    void copiesAndSaves() {
        PicturePanel panel;
        const auto bytes = pixels(12, 5);
        panel.showPicture(bytes);
        panel.Edit1->setText(QStringLiteral("12"));
        panel.UserRePlot();
        panel.ShowWholePicture();
        PictureWindow* w = panel.pictureWindow();
        QCOMPARE(w->MI_Copy->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
        w->MI_Copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888),
                 pakscope::viewer::PixelsToImage(bytes, 12));

        QTemporaryDir tmp;
        const QString png = tmp.filePath(QStringLiteral("w.png"));
        // Answers in place of the user, so that no file dialog opens and blocks the test.
        auto answers = std::make_shared<UserAnswers>(UserAnswers::Unattended);
        panel.setAnswers(answers);  // the panel passes them on to its open picture window
        // The name must be queued before the save is triggered, since the save takes its file name
        // from these answers.
        answers->addFileName(png);
        w->MI_SavePng->trigger();
        QCOMPARE(QImage(png).convertToFormat(QImage::Format_RGB888),
                 pakscope::viewer::PixelsToImage(bytes, 12));
    }
};

QTEST_MAIN(PictureWindowTest)
#include "test_picturewindow.moc"
