/*
 * Searches the content of the plan's entries for text or hex bytes and lists the matches while the
 * search goes on. find() copies what the worker needs; the worker puts matches into a locked inbox
 * and posts a visit to the window's thread, where takeFound() turns them into rows. The inbox in
 * m_inbox marks the current search: once it is dropped, visits posted for it do nothing. Matches
 * carry an index into m_searched, so that list must not change while their inbox is current.
 * Activating a row looks its entry up again in the plan.
 */
#include "findinentries.h"

#include "packagesession.h"
#include "roundtrip/editplan.h"
#include "search/entrysearch.h"
#include "text/hex.h"
#include "work/latestrun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace search = pakscope::search;
namespace text = pakscope::text;

namespace {

// The values double as item indexes in m_kind: retranslate() sets the texts by them, and a further
// kind would also need another blank item in the constructor.
enum Kind { kText, kHex };

// The match with the bytes around it, as one line in the encoding the text view reads.
QString contextText(const search::Match& match, text::Encoding encoding) {
    QString shown = QString::fromStdString(text::ShowAsUtf8(match.context, encoding));
    if (match.clippedBefore) shown.prepend(QChar(0x2026));
    if (match.clippedAfter) shown.append(QChar(0x2026));
    return shown;
}

}  // namespace

FindInEntries::FindInEntries(QWidget* parent, const PackageSession& session)
    : QDialog(parent), m_session(session),
      m_run(std::make_unique<LatestRun>(this, LatestRun::Below)) {
    setObjectName(QStringLiteral("FindInEntries"));
    m_patternLabel = new QLabel(this);
    m_pattern = new QLineEdit(this);
    m_pattern->setObjectName(QStringLiteral("FindPattern"));
    m_patternLabel->setBuddy(m_pattern);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("FindKind"));
    // Two blank items, so that retranslate() has items to name; setItemText() does nothing for an
    // index that does not exist.
    m_kind->addItems({QString(), QString()});
    m_ignoreCase = new QCheckBox(this);
    m_ignoreCase->setObjectName(QStringLiteral("FindIgnoreCase"));
    m_find = new QPushButton(this);
    m_find->setObjectName(QStringLiteral("FindStart"));
    m_stop = new QPushButton(this);
    m_stop->setObjectName(QStringLiteral("FindStop"));
    // In a QDialog, Enter in the line edit also clicks an auto-default button. As returnPressed
    // already calls find(), Enter would then start the search twice.
    for (QPushButton* button : {m_find, m_stop})
        button->setAutoDefault(false);
    m_results = new QTreeWidget(this);
    m_results->setObjectName(QStringLiteral("FindResults"));
    m_results->setColumnCount(kColumns);
    m_results->setRootIsDecorated(false);
    m_results->setUniformRowHeights(true);
    m_results->setAllColumnsShowFocus(true);
    m_results->header()->setStretchLastSection(true);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("FindStatus"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QHBoxLayout;
    top->addWidget(m_patternLabel);
    top->addWidget(m_pattern, 1);
    top->addWidget(m_kind);
    top->addWidget(m_ignoreCase);
    top->addWidget(m_find);
    top->addWidget(m_stop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_status);
    resize(780, 440);

    connect(m_pattern, &QLineEdit::returnPressed, this, &FindInEntries::find);
    connect(m_find, &QPushButton::clicked, this, &FindInEntries::find);
    connect(m_stop, &QPushButton::clicked, this, &FindInEntries::stop);
    connect(m_kind, &QComboBox::currentIndexChanged, this,
            [this](int kind) { m_ignoreCase->setEnabled(kind == kText); });
    connect(m_results, &QTreeWidget::itemActivated, this, &FindInEntries::activated);
    // Closing the window ends its search.
    connect(this, &QDialog::finished, this, &FindInEntries::stop);
    // The buttons need their idle state before first use, since stop() reads it to tell whether a
    // search is under way.
    setRunning(false);
    retranslate();
}

FindInEntries::~FindInEntries() = default;

void FindInEntries::retranslate() {
    setWindowTitle(tr("在条目中查找"));
    m_patternLabel->setText(tr("查找(&N):"));
    m_kind->setItemText(kText, tr("文本"));
    m_kind->setItemText(kHex, tr("十六进制字节"));
    m_kind->setToolTip(tr("文本按 GBK 和 UTF-8 两种字节查找; 十六进制字节如 1F 8B 08"));
    m_ignoreCase->setText(tr("忽略大小写 (ASCII)"));
    m_find->setText(tr("查找"));
    m_stop->setText(tr("停止"));
    m_results->setHeaderLabels({tr("条目"), tr("名称"), tr("偏移"), tr("上下文")});
}

void FindInEntries::setContextEncoding(text::Encoding encoding) {
    m_encoding = encoding;
}

// The enabled state of the Stop button is also the flag for a running search: stop() returns at
// once when it is off, and takeFound() writes its progress text only when it is on.
void FindInEntries::setRunning(bool running) {
    m_find->setEnabled(!running);
    m_stop->setEnabled(running);
}

void FindInEntries::find() {
    // A new search, or a pattern that cannot be searched, ends what was shown.
    m_run->stop();
    // Dropping the inbox cuts off visits still queued from the search before. Their matches index
    // the old m_searched, which is refilled below, so listing them would name the wrong entries.
    m_inbox.reset();
    setRunning(false);
    m_results->clear();
    m_listed = 0;
    // The string_view below points into these bytes, so they need a name that lives until the
    // pattern is built.
    const QByteArray typed = m_pattern->text().toUtf8();
    const std::string_view what(typed.constData(), std::size_t(typed.size()));
    const bool hex = m_kind->currentIndex() == kHex;
    const search::BuiltPattern built =
        hex ? search::HexPattern(what, false)
            : search::TextPattern(what, search::Encodings::Both, m_ignoreCase->isChecked());
    if (!built.pattern) {
        switch (built.error) {
        case search::PatternError::Empty:
            m_status->setText(tr("请输入要查找的文本或字节"));
            break;
        case search::PatternError::NotHexDigit:
            m_status->setText(tr("十六进制字节只能由 0-9, A-F 和空格组成"));
            break;
        case search::PatternError::OddHexDigits:
            m_status->setText(tr("十六进制数字的个数必须是偶数"));
            break;
        default:
            m_status->setText(tr("无法查找这段文本"));
            break;
        }
        return;
    }
    // Rebuilt for each search, with one target per plan row in row order. The window's thread
    // alone reads this list; the worker gets its own copy of the sources, so edits to the plan do
    // not reach a search already started.
    m_searched.clear();
    const std::vector<pakscope::roundtrip::EditRow>& rows = m_session.plan().rows();
    for (std::size_t row = 0; row < rows.size(); ++row)
        m_searched.push_back(
            {row, rows[row].id, rows[row].content, m_session.rowName(row), rows[row].item.source});
    if (m_searched.empty()) {
        m_status->setText(tr("没有可查找的条目"));
        return;
    }
    // Shared by the worker, the queued visits and m_inbox, so it lives on for a late visit even
    // after a stop or a new search has let go of it here.
    auto inbox = std::make_shared<Inbox>();
    m_inbox = inbox;
    setRunning(true);
    m_status->setText(tr("正在查找..."));

    // The pattern is built in a local of this function, which returns while the worker still
    // searches; the shared copy goes along with the worker's closure.
    auto pattern = std::make_shared<const search::Pattern>(*built.pattern);
    std::vector<pakscope::builder::ItemSource> sources;
    for (const Target& target : m_searched)
        sources.push_back(target.source);
    // Taken by value, so that setContextEncoding() during a search neither races with the worker
    // nor mixes two encodings in one list.
    const text::Encoding encoding = m_encoding;
    m_run->start<Summary>(
        [this, inbox, pattern, sources = std::move(sources),
         encoding](const std::atomic<bool>& stop) {
            Summary summary;
            search::EntrySearcher searcher(*pattern, search::SearchOptions{&stop});
            // The index t is stored in each match and leads back to m_searched, so `sources` must
            // keep the same order and length as that list.
            for (std::size_t t = 0; t < sources.size() && !stop && !summary.full; ++t) {
                pakscope::roundtrip::ContentView content =
                    pakscope::roundtrip::OpenContent(sources[t]);
                if (!content.source) {
                    ++summary.unreadable;
                    continue;
                }
                const std::size_t before = summary.matches;
                const search::EntryResult result =
                    searcher.search(*content.source, content.offset, content.length, t,
                                    [&](const search::Match& match) {
                                        // The limit is tested before counting, so exactly 10000
                                        // matches leave `full` false and the 10001st sets it
                                        // without being listed. Further matches in the same entry
                                        // are dropped here too, and the outer loop then ends
                                        // before the next entry.
                                        if (summary.matches == kMostListed) {
                                            summary.full = true;
                                            return;
                                        }
                                        ++summary.matches;
                                        bool visit = false;
                                        {
                                            const std::lock_guard hold(inbox->lock);
                                            inbox->found.push_back({t, match.offset, match.length,
                                                                    contextText(match, encoding)});
                                            // exchange() returns the old flag, so only the first
                                            // match since the last visit posts a new one: 500
                                            // matches found before the window's thread gets round
                                            // to it cost one event, not 500. The event is posted
                                            // after the lock is released.
                                            visit = !std::exchange(inbox->visitPosted, true);
                                        }
                                        if (visit)
                                            QMetaObject::invokeMethod(
                                                this,
                                                [this, inbox] {
                                                    // Runs on the window's thread, where m_inbox is set,
                                                    // so the comparison needs no lock. It fails for a
                                                    // search that was stopped, finished or replaced in
                                                    // the meantime.
                                                    if (inbox == m_inbox) takeFound();
                                                },
                                                Qt::QueuedConnection);
                                    });
                // The two counts are independent: an entry that gave matches before it turned out
                // unreadable is counted in both.
                if (!result.readable) ++summary.unreadable;
                // Counts an entry once however many matches it gave: going from 7 matches to 12
                // adds one.
                if (summary.matches > before) ++summary.entries;
            }
            return summary;
        },
        [this](Summary summary) { finished(summary); });
}

void FindInEntries::takeFound() {
    if (!m_inbox) return;
    std::vector<Found> found;
    {
        // The lock covers only the swap and the flag, so the worker does not wait while rows are
        // built. Both must change together: a match added after this finds the flag down and posts
        // the next visit, so none is left lying in the inbox.
        const std::lock_guard hold(m_inbox->lock);
        found.swap(m_inbox->found);
        m_inbox->visitPosted = false;
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(found.size()));
    for (const Found& f : found) {
        const Target& target = m_searched[f.target];
        auto* item = new QTreeWidgetItem;
        // Rows are shown counted from 1, so plan row 0 reads as 1. The number is the place at the
        // start of the search and is not used to find the entry again.
        item->setText(kEntryColumn, QString::number(target.row + 1));
        item->setText(kNameColumn, target.name);
        item->setText(kOffsetColumn, QLatin1Char('$') + QString::fromStdString(text::HexText(
                                                            std::uint32_t(f.offset), 8)));
        item->setText(kContextColumn, f.context);
        // activated() works from these values alone, not from the texts shown, so it can tell a
        // moved entry from a changed one.
        item->setData(kEntryColumn, kIdRole, QVariant::fromValue<quint64>(target.id));
        item->setData(kEntryColumn, kContentRole, QVariant::fromValue<quint64>(target.content));
        item->setData(kEntryColumn, kOffsetRole, QVariant::fromValue<quint64>(f.offset));
        item->setData(kEntryColumn, kLengthRole, QVariant::fromValue<quint64>(f.length));
        items.append(item);
    }
    // Added in one call, which costs the view less than one insertion per match.
    m_results->addTopLevelItems(items);
    m_listed += std::uint64_t(found.size());
    if (m_stop->isEnabled()) m_status->setText(tr("正在查找... 已找到 %1 处").arg(m_listed));
}

void FindInEntries::finished(const Summary& summary) {
    // The last matches may still wait for a queued visit. They are taken before the inbox is
    // dropped, because that visit will then do nothing.
    takeFound();
    m_inbox.reset();
    setRunning(false);
    QString said = summary.matches == 0
                       ? tr("没有找到 \"%1\"").arg(m_pattern->text())
                       : tr("找到 %1 处, 在 %2 个条目中").arg(summary.matches).arg(summary.entries);
    if (summary.full) said += tr(" (只列出前 %1 处)").arg(kMostListed);
    if (summary.unreadable > 0) said += tr(", %1 个条目无法读取").arg(summary.unreadable);
    m_status->setText(said);
    // Makes the first match current for the keyboard, but leaves a row alone that became current
    // while the search ran.
    if (summary.matches > 0 && !m_results->currentItem())
        m_results->setCurrentItem(m_results->topLevelItem(0));
}

void FindInEntries::stop() {
    // Closing the dialog also leads here. Without this check it would overwrite the result of a
    // finished search with the "stopped" text.
    if (!m_stop->isEnabled()) return;
    m_run->stop();
    // What the worker had handed over by now is still listed and counted in the text below;
    // whatever comes later goes into an inbox nobody reads.
    takeFound();
    m_inbox.reset();
    setRunning(false);
    m_status->setText(tr("已停止: 找到 %1 处").arg(m_listed));
}

void FindInEntries::waitForSearch() {
    m_run->wait();
}

void FindInEntries::activated(QTreeWidgetItem* item) {
    if (!item) return;
    // The row may have moved, gone or changed its content since the search.
    const std::uint64_t id = item->data(kEntryColumn, kIdRole).toULongLong();
    const std::vector<pakscope::roundtrip::EditRow>& rows = m_session.plan().rows();
    const auto at =
        std::find_if(rows.begin(), rows.end(),
                     [id](const pakscope::roundtrip::EditRow& r) { return r.id == id; });
    if (at == rows.end()) return m_status->setText(tr("这个条目已不在软件包中, 请重新查找"));
    // The offset and length belong to the content that was searched. With another content number
    // they could point at unrelated bytes, so the match is not shown.
    if (at->content != item->data(kEntryColumn, kContentRole).toULongLong())
        return m_status->setText(tr("这个条目的内容已经改变, 请重新查找"));
    // Sends the row where the entry stands now: found at row 5 and since moved up to row 3, it is
    // sent as 3.
    emit matchChosen(std::size_t(at - rows.begin()),
                     item->data(kEntryColumn, kOffsetRole).toULongLong(),
                     item->data(kEntryColumn, kLengthRole).toULongLong());
}

void FindInEntries::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}
