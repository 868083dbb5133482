// The picture panel on its own: the width controls and the magnifier, driven through their
// handlers, buttons and the mouse on the offscreen platform.

#include "viewer/ui/imagebox.h"
#include "viewer/ui/magnifier.h"
#include "viewer/ui/picturepanel.h"

#include "dialogs/useranswers.h"
#include "viewer/image.h"
#include "viewer/replot.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Builds pictures as byte vectors, hands them to a panel through showPicture and checks that
// bitmapWidth(), the text in Edit1 and the width marks agree. Where drawing matters, pixels are
// read back from viewBitmap() or a saved PNG and compared with PixelColour or PixelsToImage
// applied to the same bytes. The slots share no state, since each makes its own panel. Inside a
// slot the steps build on each other: widths, marks and signal counts carry over, so moving a step
// changes what the later checks see.
class PicturePanelTest : public QObject {
    Q_OBJECT

    static QList<bool> widthMarks(const PicturePanel& p) {
        QList<bool> marks;
        // The order of widthItems() carries over to the result, and the expected lists rely on it:
        // index 1 is the 16-dot item, index 3 the 32-dot one.
        for (QAction* item : p.widthItems())
            marks << item->isChecked();
        return marks;
    }

    // A picture of w x h, smooth both ways with a checker on red, as 16-bit pixels.
    static std::vector<std::uint8_t> madePicture(int w, int h) {
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Both w and h must be at least 2, or the divisions by w - 1 and h - 1 divide by
                // zero. The last pixel of 176 x 220 gets 31 in the top five bits and 63 in the
                // middle six; 175 / 8 + 219 / 8 = 21 + 27 is even, so the low five stay 0 and the
                // word is 0xFFE0.
                const auto v = std::uint16_t((x * 31 / (w - 1)) << 11 | (y * 63 / (h - 1)) << 5 |
                                             ((x / 8 + y / 8) % 2 ? 31 : 0));
                // Low byte first, the order in which the tests put the words together again.
                bytes.push_back(std::uint8_t(v));
                bytes.push_back(std::uint8_t(v >> 8));
            }
        return bytes;
    }

private slots:
    void findWidthOffersThumbnailsAndSetsTheChosenWidth() {
        PicturePanel w;
        const auto bytes = madePicture(176, 220);
        w.set_width_32();
        // With the finder off, showPicture falls back on guessing from the byte count; 176 x 220
        // is 38,720 pixels, which is no square.
        w.MI_FindOnClick->setChecked(false);
        w.showPicture(bytes);
        QCOMPARE(w.bitmapWidth(), 16);  // the size says nothing
        // The fall-back width leaves the marks as they were, so the mark set by set_width_32
        // stands although the width is now 16.
        QVERIFY(w.MI_Bitmapwidth32dots->isChecked());

        // The menu item and the button open the same popup.
        for (const bool byButton : {false, true}) {
            if (byButton)
                QTest::mouseClick(w.SpdBtnFind, Qt::LeftButton);
            else
                w.MI_FindWidth->trigger();
            QMenu* menu = w.widthCandidates();
            QVERIFY(menu);
            const QList<QAction*> items = menu->actions();
            QCOMPARE(items.size(), 5);
            QVERIFY(items[0]->text().startsWith(QStringLiteral("176 x 220  (")));
            for (QAction* a : items) {
                QVERIFY(a->isEnabled());
                QVERIFY(!a->icon().isNull());
            }
            // Closed before the next round, so that the button has to open the popup again by
            // itself.
            menu->close();
        }
        w.FindWidth();
        // The best candidate comes first, and triggering it is what sets the width; opening the
        // popup alone does not.
        w.widthCandidates()->actions().first()->trigger();
        QCOMPARE(w.bitmapWidth(), 176);
        QCOMPARE(w.Edit1->text(), QStringLiteral("176"));
        // 176 is none of the seven fixed widths, so no mark may stay.
        QCOMPARE(widthMarks(w), QList<bool>(7, false));
        // Redrawn at that width: the picture's own rows, the test picture below them.
        for (const QPoint p : {QPoint(0, 0), QPoint(175, 0), QPoint(100, 219), QPoint(40, 200)}) {
            // Index of the pixel in the data, two bytes each: (40, 200) is pixel 200 * 176 + 40 =
            // 35,240, at bytes 70,480 and 70,481.
            const std::size_t k = std::size_t(p.y() * 176 + p.x());
            QCOMPARE(
                w.viewBitmap().pixel(p.x(), p.y()),
                pakscope::viewer::PixelColour(std::uint16_t(bytes[2 * k] | bytes[2 * k + 1] << 8)));
        }
        // Column 200 lies right of the 176 drawn columns, so the green quarter of the test picture
        // still shows there.
        QCOMPARE(w.viewBitmap().pixel(200, 10), (pakscope::viewer::Rgb{0, 128, 0}));

        // The whole picture as a PNG at the chosen width.
        QTemporaryDir tmp;
        QString error;
        QVERIFY(w.savePicturePng(tmp.filePath(QStringLiteral("p.png")), error));
        const QImage png(tmp.filePath(QStringLiteral("p.png")));
        QCOMPARE(png.size(), QSize(176, 220));
        // The PNG reader may choose another pixel format, so the image is converted before it is
        // compared.
        QCOMPARE(png.convertToFormat(QImage::Format_RGB888),
                 pakscope::viewer::PixelsToImage(bytes, 176));
    }

    void aPictureOpensAtTheFoundWidthOrTheGuess() {
        // 20,002 bytes are 10,001 pixels, one more than 100 squared, so the count does not suggest
        // a square.
        std::vector<std::uint8_t> noise(20002);
        std::uint32_t state = 7;
        for (auto& b : noise) {
            state = state * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods and would put a pattern into the noise.
            b = std::uint8_t(state >> 24);
        }
        const auto noiseOf = [&](std::size_t n) {
            // The parentheses matter: with braces the deduced type would be a vector holding two
            // iterators. n must not exceed the 20,002 bytes of noise.
            return std::vector(noise.begin(), noise.begin() + std::ptrdiff_t(n));
        };
        struct Case {
            const char* what;
            std::vector<std::uint8_t> bytes;
            bool find;
            int width;
            // Concerns the 16-dot mark, which is set on a fresh panel and survives only the
            // fall-back.
            bool marksCleared;
        };
        // The last case separates the finder from the square rule: 64 x 16 is 1,024 pixels, which
        // would also make a square of 32, yet 64 must be found.
        const Case cases[] = {
            {"found", madePicture(176, 220), true, 176, true},
            {"finder off: the size guess", madePicture(176, 220), false, 16, false},
            {"noise: the fall-back", noiseOf(20002), true, 16, false},
            {"noise of a size in the table", noiseOf(864), true, 36, true},
            {"noise of a square count", noiseOf(2 * 40 * 40), true, 40, true},
            {"a square icon", madePicture(24, 24), true, 24, true},
            {"a strip of a square count", madePicture(64, 16), true, 64, true},
        };
        for (const Case& c : cases) {
            PicturePanel w;
            w.MI_FindOnClick->setChecked(c.find);
            w.showPicture(c.bytes);
            QVERIFY2(w.bitmapWidth() == c.width,
                     qPrintable(QStringLiteral("%1: %2").arg(c.what).arg(w.bitmapWidth())));
            QCOMPARE(w.Edit1->text(), QString::number(c.width));
            QCOMPARE(w.MI_Bitmapwidth16dots->isChecked(), !c.marksCleared);
        }
    }

    void aWidthSetForAnEntryStaysWithIt() {
        PicturePanel w;
        const auto a = madePicture(176, 220);
        const auto b = madePicture(128, 160);
        w.showPicture(a, 1);
        QCOMPARE(w.bitmapWidth(), 176);
        // This button adds 4 to the width, 176 + 4 = 180, and the new width is remembered for
        // entry 1.
        QTest::mouseClick(w.SpdBtn2, Qt::LeftButton);  // 180
        w.showPicture(b, 2);
        QCOMPARE(w.bitmapWidth(), 128);
        w.MI_Bitmapwidth64dots->trigger();
        // Back at entry 1, the width set by hand wins over the 176 that the finder would give.
        w.showPicture(a, 1);
        QCOMPARE(w.bitmapWidth(), 180);
        QCOMPARE(w.Edit1->text(), QStringLiteral("180"));
        w.showPicture(b, 2);
        QCOMPARE(w.bitmapWidth(), 64);
        w.showPicture(b);  // no entry named: its own width
        QCOMPARE(w.bitmapWidth(), 128);
        // A width can be kept for an entry before it is first shown. The data is really 128 wide,
        // so 50 can come only from the kept value.
        w.keepEntryWidth(3, 50);
        w.showPicture(b, 3);
        QCOMPARE(w.bitmapWidth(), 50);
        // Drops the 180 kept for entry 1, so the finder decides again.
        w.forgetEntryWidths();
        w.showPicture(a, 1);
        QCOMPARE(w.bitmapWidth(), 176);
    }

    void redrawsDrawTheWholeEntryInEitherChannelOrder() {
        // 600 wide: the box's 256 rows need 307,200 bytes, more than the kept copy holds.
        PicturePanel w;
        w.MI_FindOnClick->setChecked(false);
        const auto bytes = madePicture(600, 300);
        w.showPicture(bytes);
        const auto colour = [&](int x, int y, pakscope::viewer::ChannelOrder order) {
            // Point (10, 230) is pixel 138,010, at byte 276,020, so the points further down test
            // data deep inside the entry.
            const std::size_t k = std::size_t(y * 600 + x);
            return pakscope::viewer::PixelColour(
                std::uint16_t(bytes[2 * k] | bytes[2 * k + 1] << 8), order);
        };
        w.Edit1->setText(QStringLiteral("600"));
        w.UserRePlot();
        for (const QPoint p : {QPoint(0, 0), QPoint(10, 230), QPoint(255, 255)})
            QCOMPARE(w.viewBitmap().pixel(p.x(), p.y()),
                     colour(p.x(), p.y(), pakscope::viewer::ChannelOrder::TopBlue));

        int changed = 0;
        // Connected after the first drawing, so the count covers just the change of channel order.
        connect(&w, &PicturePanel::pictureChanged, this, [&] { ++changed; });
        w.MI_TopBitsRed->trigger();
        QCOMPARE(changed, 1);
        QCOMPARE(w.channelOrder(), pakscope::viewer::ChannelOrder::TopRed);
        // Changing the channel order redraws at the width in use; it does not look for a width
        // anew.
        QCOMPARE(w.bitmapWidth(), 600);
        QCOMPARE(w.viewBitmap().pixel(10, 230),
                 colour(10, 230, pakscope::viewer::ChannelOrder::TopRed));
        QTemporaryDir tmp;
        QString error;
        QVERIFY(w.savePicturePng(tmp.filePath(QStringLiteral("p.png")), error));
        QCOMPARE(
            QImage(tmp.filePath(QStringLiteral("p.png"))).convertToFormat(QImage::Format_RGB888),
            pakscope::viewer::PixelsToImage(bytes, 600, pakscope::viewer::ChannelOrder::TopRed));
    }

    void findWidthWithoutAClearAnswer() {
        PicturePanel w;
        w.FindWidth();  // nothing kept
        // With no picture the popup still opens, holding one disabled item in place of candidates.
        QCOMPARE(w.widthCandidates()->actions().size(), 1);
        QVERIFY(!w.widthCandidates()->actions().first()->isEnabled());
        QString error;
        QVERIFY(!w.savePicturePng(QStringLiteral("/nonexistent/x.png"), error));

        std::vector<std::uint8_t> noise(20000);
        std::uint32_t state = 1;
        for (auto& b : noise) {
            state = state * 1664525u + 1013904223u;
            b = std::uint8_t(state >> 24);
        }
        w.showPicture(noise);
        w.FindWidth();
        const QList<QAction*> items = w.widthCandidates()->actions();
        QCOMPARE(items.size(), 6);  // the note, then five widths all the same
        QVERIFY(!items[0]->isEnabled());
        QVERIFY(items[1]->isEnabled());
        w.UserRePlot();
        w.Edit1->setText(QStringLiteral("0"));
        w.UserRePlot();
        // A picture is held this time, so it is the width of 0 that makes saving fail, and no file
        // may be left behind.
        QVERIFY(!w.savePicturePng(QStringLiteral("/tmp/never.png"), error));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/never.png")));
    }

    void widthGuessAndControls() {
        PicturePanel w;
        struct Case {
            std::uint32_t bytes;
            int width;
            QList<bool> marks;
        };
        const QList<bool> none(7, false), start = {false, true, false, false, false, false, false};
        // 1000 bytes are 500 pixels and get the fall-back. 520 and 864 bytes, 260 and 432 pixels,
        // are no squares but still get widths of their own. 131,072 bytes are 256 squared pixels,
        // and a single byte holds no whole pixel, which gives width 0.
        const Case cases[] = {
            {1000, 16, start}, {520, 10, none}, {864, 36, none}, {131072, 256, none}, {1, 0, none}};
        for (const Case& c : cases) {
            // A new panel for each case, because the fall-back keeps whatever marks the case
            // before it left.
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
        // The upper limit is 1024: the first press reaches it from 1020 and the second stays
        // there.
        QTest::mouseClick(w.SpdBtn4, Qt::LeftButton);
        QCOMPARE(w.bitmapWidth(), 1024);
        QTest::mouseClick(w.SpdBtn4, Qt::LeftButton);
        QCOMPARE(w.Edit1->text(), QStringLiteral("1024"));
        w.Edit1->setText(QStringLiteral("5"));
        w.UserRePlot();
        // The lower limit is 4: the press from 5 ends there, and the next button leaves 4 as it
        // is.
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
        // Adding 4 to -1 gives 3, which is not raised to the limit of 4 that holds when narrowing.
        QTest::mouseClick(w.SpdBtn2, Qt::LeftButton);
        QCOMPARE(w.bitmapWidth(), 3);
        // Ten uses: the 32-dot item, Button2 twice, the six width button presses before the
        // hexadecimal entry and the one after it would make ten with the direct UserRePlot call
        // counted among the six.
        QCOMPARE(used, 10);  // every control but the guess says it was used

        // Records the messages instead of opening a box that would wait for a click.
        auto answers = std::make_shared<UserAnswers>(UserAnswers::Unattended);
        w.setAnswers(answers);
        w.setWindowTitle(QStringLiteral("Pictures"));
        w.set_width_64();
        w.Edit1->setText(QStringLiteral("abc"));
        w.UserRePlot();
        QCOMPARE(answers->toldTexts(), QStringList{"'abc' is not a valid integer value"});
        QCOMPARE(answers->told().back().icon, QMessageBox::Critical);
        QCOMPARE(answers->told().back().caption, QStringLiteral("Pictures"));  // its window's
        w.setErrorCaption(QStringLiteral("Caption"));
        w.UserRePlot();
        QCOMPARE(answers->told().back().caption, QStringLiteral("Caption"));
        // Text that is no number leaves both the width and its mark as set_width_64 made them.
        QCOMPARE(w.bitmapWidth(), 64);
        QVERIFY(w.MI_Bitmapwidth64dots->isChecked());
    }

    void magnifierFollowsTheMouse() {
        // The panel stands in a window; the magnifier is a tool window of that window.
        QWidget window;
        // The window owns the panel and deletes it, so the panel is made with new and not deleted
        // here.
        auto* panel = new PicturePanel(&window);
        PicturePanel& w = *panel;
        QVERIFY(!w.magnifierForm());
        // Reporting a mouse position must not create the magnifier; the button does that.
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
        // A second press reuses the window, as the same pointer and the single child show.
        QTest::mouseClick(w.SpdBtn5, Qt::LeftButton);
        QCOMPARE(w.magnifierForm(), form);
        QCOMPARE(window.findChildren<MagnifierWindow*>().size(), 1);

        auto pixel = [&](int x, int y) { return form->MagnifierBitmap.pixelColor(x, y); };
        QTest::mouseMove(w.Image1, QPoint(0, 0));
        w.SaveMsXY(0, 0);
        // Cell (15, 15) shows the point under the mouse, and cell (x, y) the point x - 15, y - 15
        // away from it. Cell (14, 14) is thus (-1, -1), outside the picture and black. Cell (31,
        // 31) would be the red point (16, 16) but stays white, so the copied part ends before it.
        QCOMPARE(pixel(15, 15), QColor(255, 0, 0));
        QCOMPARE(pixel(14, 14), QColor(0, 0, 0));
        QCOMPARE(pixel(31, 31), QColor(255, 255, 255));
        w.SaveMsXY(255, 255);
        QCOMPARE(pixel(15, 15), QColor(255, 255, 255));  // column 255 is never painted
        QCOMPARE(pixel(14, 14), QColor(255, 255, 0));
        QCOMPARE(pixel(16, 16), QColor(0, 0, 0));
        w.SaveMsXY(128, 128);
        // Cell 14 is column 128 - 1 = 127, the black dividing line; cells 13 and 20 are columns or
        // rows 126 and 133, in the coloured quarters on either side.
        QCOMPARE(pixel(14, 20), QColor(0, 0, 0));
        QCOMPARE(pixel(13, 13), QColor(255, 0, 0));
        QCOMPARE(pixel(20, 13), QColor(0, 128, 0));
        QCOMPARE(pixel(13, 20), QColor(0, 0, 255));
        QCOMPARE(pixel(20, 20), QColor(255, 255, 0));
        const QImage shown = form->MagnifierImage->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(512, 512));
        // Each cell becomes a block of 16 x 16 dots, 32 * 16 = 512 a side. The next check takes
        // the last dot column of a block, which must still have the pure colour, unblended with
        // its neighbour.
        QCOMPARE(shown.pixelColor(14 * 16 + 8, 20 * 16), QColor(0, 0, 0));
        QCOMPARE(shown.pixelColor(20 * 16 + 15, 20 * 16), QColor(255, 255, 0));
    }
};

QTEST_MAIN(PicturePanelTest)
#include "test_picturepanel.moc"
