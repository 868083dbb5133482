/*
 * Sets the main window's palettes, fonts and style sheets. PaintMainWindow needs the widgets to
 * exist already and goes through them one by one, ending with the labels. The menu bar's face
 * depends on the current language, so FitMenuBarFont is a function of its own, which can be run
 * again when the language changes without repainting the rest.
 */
#include "mainlook.h"

#include "dumppanel.h"
#include "entrygrid.h"
#include "hexdump/ui/dumpfont.h"
#include "hexdump/ui/hexmemo.h"
#include "i18n/language.h"
#include "viewer/ui/picturepanel.h"
#include "xmrp.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>

namespace {

QFont serifFont() {
    QFont f;
    f.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                   QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    // Pixels, not points, so the size does not follow the screen's DPI setting.
    f.setPixelSize(16);
    return f;
}

// A face that writes the language's Chinese script and Latin letters: the well-known ones
// first (scripts/setup installs the first), else any the font database has for the script.
QString chineseFamily(QFontDatabase::WritingSystem script) {
    const QStringList families = QFontDatabase::families(script);
    for (const char* known : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans CJK TC",
                              "Droid Sans Fallback", "AR PL UKai CN", "AR PL UKai TW"}) {
        const QString family = QString::fromLatin1(known);
        if (families.contains(family)) return family;
    }
    // A family listed for the script may lack Latin letters, so it is checked for both. An empty
    // result tells the caller to keep its own face.
    for (const QString& family : families)
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin)) return family;
    return {};
}

void paintBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    // Without this a child widget shows its parent's background instead of its own Window colour.
    w->setAutoFillBackground(true);
}

}  // namespace

void PaintMainWindow(TXMRP& w) {
    paintBackground(&w, QColor(39, 3, 61));
    // The menu bar keeps the desktop's own look; the dark colours are the window's.
    w.MainMenu1->setPalette(QApplication::style()->standardPalette());
    w.MainMenu1->setAutoFillBackground(true);
    // Copied after paintBackground, so the dark Window colour set there is kept when this palette
    // goes back.
    QPalette p = w.palette();
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    w.setPalette(p);
    // Children without a font of their own inherit this one, so it is set before any child's font
    // is read below.
    w.setFont(serifFont());

    QPalette filter = w.FilterEdit->palette();
    filter.setColor(QPalette::Base, QColor(0, 48, 96));
    filter.setColor(QPalette::Text, Qt::white);
    filter.setColor(QPalette::PlaceholderText, QColor(170, 190, 215));
    w.FilterEdit->setPalette(filter);
    // The grid's own font, with room for Chinese text: the window's serif face has no Chinese,
    // and the face that stands in for it is taller than the serif's line.
    w.FilterEdit->setFont(w.StrGrid1->font());
    // Measured after the new font is set, or the height would be that of the old one.
    w.FilterEdit->setMinimumHeight(w.FilterEdit->fontMetrics().height() + 10);

    QPalette grid = w.StrGrid1->palette();
    grid.setColor(QPalette::Base, QColor(0, 64, 128));
    grid.setColor(QPalette::Text, Qt::white);
    w.StrGrid1->setPalette(grid);
    w.StrGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(128,64,64); color: white; "
                       "border: 1px solid rgb(90,40,40); padding: 2px; }"));
    paintBackground(w.Panel2, QColor(90, 46, 46));

    QPalette memo = w.Memo1->palette();
    memo.setColor(QPalette::Base, QColor(27, 52, 54));
    memo.setColor(QPalette::Text, Qt::white);
    w.Memo1->setPalette(memo);
    w.Memo1->setFont(DumpFont(17));

    // The selector names the splitter, so a splitter nested inside it does not take the colour.
    w.Splitter1->setStyleSheet(QStringLiteral("QSplitter#Splitter1::handle { background: red; }"));
    w.Splitter2->setStyleSheet(
        QStringLiteral("QSplitter#Splitter2::handle { background: rgb(255,128,64); }"));

    FitMenuBarFont(w);
    w.Label1->setFont(KaiFont(20));
    w.Label1->setStyleSheet(QStringLiteral("color: white;"));
    for (QLabel* panel : w.StatusPanels)
        panel->setStyleSheet(QStringLiteral("color: white;"));
}

void FitMenuBarFont(TXMRP& w) {
    using pakscope::i18n::CurrentLanguage;
    QFont font = serifFont();
    // In English, or when no face with both scripts is found, serifFont goes to the bar as it is.
    // Otherwise only the family changes and the 16-pixel size stays.
    if (CurrentLanguage() != QLatin1String(pakscope::i18n::kEnglish)) {
        const bool traditional = CurrentLanguage() == QLatin1String(pakscope::i18n::kTraditional);
        const QString family = chineseFamily(traditional ? QFontDatabase::TraditionalChinese
                                                         : QFontDatabase::SimplifiedChinese);
        if (!family.isEmpty()) font.setFamilies({family});
    }
    w.MainMenu1->setFont(font);
}
