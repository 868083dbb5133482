#include "hdrinfo.h"

#include "package/infofields.h"
#include "text/gbk.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>
#include <optional>

namespace {

// Width an edit box needs to show "-2147483648" whole: the text, the box's text margins and
// its frame.
int numberBoxWidth(const QLineEdit& box) {
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
    const QMargins text = box.textMargins();
    const QSize content(box.fontMetrics().horizontalAdvance(QStringLiteral("-2147483648")) + 2 * 2 +
                            text.left() + text.right() + 2,
                        box.fontMetrics().height());
    return box.style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, &box).width();
}

std::optional<std::string> gbk(const QString& text) {
    return pakscope::text::Utf8ToGbk(text.toStdString());
}

// Keeps a box's text within a number of GBK bytes. A text that would not fit (a paste, or a
// character typed at the limit) keeps what fits of the part before the cursor, cut between
// characters; a character that has no GBK form cannot go into the package and ends the part.
class GbkLimit : public QValidator {
public:
    GbkLimit(std::size_t limit, QObject* parent) : QValidator(parent), m_limit(limit) {}
    State validate(QString& input, int& pos) const override {
        if (const auto all = gbk(input); all && all->size() <= m_limit) return Acceptable;
        pos = std::clamp(pos, 0, int(input.size()));
        const QString after = input.mid(pos);
        const auto afterBytes = gbk(after);
        if (!afterBytes || afterBytes->size() > m_limit) return Invalid;
        const std::size_t room = m_limit - afterBytes->size();
        // Each character takes a byte or more: this walks at most room + 1 of them, however
        // long the paste.
        int keep = 0;
        std::size_t used = 0;
        while (keep < pos) {
            const int len = input[keep].isHighSurrogate() && keep + 1 < pos ? 2 : 1;
            const auto one = gbk(input.mid(keep, len));
            if (!one || used + one->size() > room) break;
            used += one->size();
            keep += len;
        }
        input = input.left(keep) + after;
        pos = keep;
        return Acceptable;
    }

private:
    std::size_t m_limit;
};

std::string gbkOf(const QLineEdit* edit) {
    return gbk(edit->text()).value_or(edit->text().toStdString());
}

}  // namespace

THdrInfo::THdrInfo(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HdrInfo"));
    setGeometry(122, 55, 598, 430);

    const QRect places[6] = {{16, 21, 566, 21},  {16, 69, 566, 21},  {16, 117, 566, 21},
                             {16, 160, 325, 22}, {16, 224, 269, 21}, {16, 288, 177, 21}};
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        l->setGeometry(places[i]);
        Labels[std::size_t(i + 1)] = l;
    }
    QFont bold = Labels[4]->font();
    bold.setBold(true);
    Labels[4]->setFont(bold);

    // The boxes start with the default header texts, kept (as GBK) beside the info block.
    const pakscope::builder::HeaderFields defaults;
    struct TextBox {
        QRect place;
        const std::string& text;
        std::size_t limit;
    };
    const TextBox texts[5] = {
        {{104, 16, 129, 30}, defaults.InternalName, pakscope::kInternalNameText.limit},
        {{104, 64, 265, 30}, defaults.SoftwareName, pakscope::kSoftwareNameText.limit},
        {{144, 112, 257, 30}, defaults.InternalCode, pakscope::kInternalCodeText.limit},
        {{16, 184, 553, 30}, defaults.PublisherName, pakscope::kPublisherNameText.limit},
        {{16, 248, 553, 30}, defaults.Description, pakscope::kDescriptionText.limit},
    };
    for (int i = 0; i < 5; ++i) {
        auto* e =
            new QLineEdit(QString::fromStdString(pakscope::text::GbkToUtf8(texts[i].text)), this);
        e->setGeometry(texts[i].place);
        e->setValidator(new GbkLimit(texts[i].limit, e));
        Edits[std::size_t(i + 1)] = e;
    }
    // The number boxes show the widest 32-bit number whole; the window widens when the row
    // of seven needs it.
    for (int i = 0; i < 7; ++i)
        Edits[std::size_t(i + 6)] = new QLineEdit(QStringLiteral("0"), this);
    const int numberWidth = std::max(73, numberBoxWidth(*Edits[6]));
    for (int i = 0; i < 7; ++i)
        Edits[std::size_t(i + 6)]->setGeometry(16 + (numberWidth + 7) * i, 312, numberWidth, 26);
    resize(std::max(width(), 16 + 7 * numberWidth + 6 * 7 + 16), height());
    for (int i = 1; i <= 12; ++i)
        Edits[std::size_t(i)]->setObjectName(QStringLiteral("Edit%1").arg(i));

    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button3 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Button1->setGeometry(152, 360, 75, 25);
    Button2->setGeometry(360, 360, 75, 25);
    Button3->setGeometry(496, 360, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &THdrInfo::done);
    connect(Button2, &QPushButton::clicked, this, &THdrInfo::done);
    connect(Button3, &QPushButton::clicked, this, &THdrInfo::clear_all);
    retranslateUi();
}

void THdrInfo::retranslateUi() {
    setWindowTitle(tr("新mrp文件内容设置"));
    // The first three labels run behind their edit boxes: the name stands left of the box,
    // the limit right of it.
    struct BoxCaption {
        QString name;
        QString limit;
        int boxLeft;
        int boxRight;
    };
    const BoxCaption boxed[3] = {
        {tr("内部名称"), tr("（最多可输入 11 个英文字母）"), 104, 233},
        {tr("软件名称"), tr("（最多可输入 23 个字母或数字）"), 104, 369},
        {tr("内部代码值"), tr("（最多可输入 16 个字母或数字）"), 144, 401},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        QLabel* l = Labels[i + 1];
        l->setText(QStringLiteral("<table cellspacing=0 cellpadding=0><tr><td width=%1>%2</td>"
                                  "<td width=%3></td><td>%4</td></tr></table>")
                       .arg(boxed[i].boxLeft - l->x())
                       .arg(boxed[i].name.toHtmlEscaped())
                       .arg(boxed[i].boxRight - boxed[i].boxLeft + 6)
                       .arg(boxed[i].limit.toHtmlEscaped()));
    }
    Labels[4]->setText(tr("发行者名称（长度限制：39 个字符）"));
    Labels[5]->setText(tr("应用程序说明（长度限制：63 个字符）"));
    Labels[6]->setText(tr("其他数值（用途不明）"));
    Button1->setText(tr("完成设置"));
    Button2->setText(tr("取消"));
    Button3->setText(tr("全部清空"));
    // The last two number boxes are never read, and either button keeps what was typed: the
    // tips say so, so that nobody expects otherwise of the package.
    const QString unread = tr("这个数值不会写入新mrp文件（从不读取）");
    Edits[11]->setToolTip(unread);
    Edits[12]->setToolTip(unread);
    Button1->setToolTip(tr("关闭此窗口。打包时使用框中现有的内容。"));
    Button2->setToolTip(tr("关闭此窗口，不撤销输入：打包时仍使用框中现有的内容。"));
}

void THdrInfo::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

pakscope::builder::HeaderFields THdrInfo::fields() const {
    pakscope::builder::HeaderFields f;
    f.InternalName = gbkOf(Edits[1]);
    f.SoftwareName = gbkOf(Edits[2]);
    f.InternalCode = gbkOf(Edits[3]);
    f.PublisherName = gbkOf(Edits[4]);
    f.Description = gbkOf(Edits[5]);
    for (std::size_t k = 0; k < 5; ++k)
        f.OtherValues[k] = Edits[6 + k]->text().toStdString();
    return f;
}

void THdrInfo::done() {
    hide();
}

void THdrInfo::clear_all() {
    for (int i = 1; i <= 5; ++i)
        Edits[std::size_t(i)]->clear();
    for (int i = 6; i <= 12; ++i)
        Edits[std::size_t(i)]->setText(QStringLiteral("0"));
}
