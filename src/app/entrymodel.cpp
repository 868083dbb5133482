/*
 * Turns an edit plan and the stream checks of its package into the cells of a table. The plan is
 * read at each data call, while the names, the check pointers and the reasons are cached in lists
 * that share its row numbers. Both setPlan and setChecks run matchChecks, which joins rows and
 * checks by stored range. Because m_rowChecks points into m_checks, a change to that map needs
 * matchChecks before a cell is read again.
 */
#include "entrymodel.h"

#include "i18n/reasons.h"
#include "package/describe.h"
#include "text/gbk.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QStyle>

using namespace pakscope;
using health::StreamCheck;
using health::StreamHealth;

namespace {
constexpr int kStartRows = 2;  // empty rows under the header before the first package
const QColor kMarkedText(255, 120, 110);

// The part of an English reason in parentheses, or the whole reason when it has none, in the
// window's language.
QString detailOf(const std::string& reason) {
    // The first opening and the last closing parenthesis are taken, so nested ones survive: "bad
    // data (block 3 (last))" gives "block 3 (last)". A closing one that stands before the opening
    // one, as in "a) b (", yields the whole reason.
    const std::size_t open = reason.find('(');
    const std::size_t close = reason.rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open)
        return pakscope::i18n::ReasonText(
            std::string_view(reason).substr(open + 1, close - open - 1));
    return pakscope::i18n::ReasonText(reason);
}
}  // namespace

// Sound gives a null string. Unreadable leaves the switch for the final return, which also serves
// a value that no case names.
QString StreamReasonText(const StreamCheck& check) {
    switch (check.health) {
    case StreamHealth::Sound:
        return {};
    case StreamHealth::Trailing:
        return EntryModel::tr("gzip 資料後有多餘位元組");
    case StreamHealth::CutShort:
        return EntryModel::tr("gzip 資料不完整");
    case StreamHealth::Damaged:
        return EntryModel::tr("gzip 資料損壞 (%1)").arg(detailOf(check.reason));
    case StreamHealth::Unreadable:
        break;
    }
    return EntryModel::tr("讀不到資料 (%1)").arg(detailOf(check.reason));
}

EntryModel::EntryModel(QObject* parent) : QAbstractTableModel(parent) {}

void EntryModel::setPlan(const roundtrip::EditPlan* plan, Checks checks) {
    // Names and checks are rebuilt inside the reset, so a view does not read new rows against the
    // old caches.
    beginResetModel();
    m_plan = plan;
    if (checks == Checks::Drop) m_checks.clear();
    m_names.clear();
    if (m_plan) {
        m_names.reserve(qsizetype(m_plan->rows().size()));
        for (const roundtrip::EditRow& row : m_plan->rows())
            m_names << QString::fromStdString(text::GbkToUtf8(row.item.Name));
    }
    matchChecks();
    endResetModel();
}

void EntryModel::setChecks(std::span<const EntryRecord> entries, std::vector<StreamCheck> checks) {
    m_checks.clear();
    // Entries and checks are paired by position up to the shorter list. When two entries share
    // offset and length, emplace keeps the check of the first.
    for (std::size_t k = 0; k < entries.size() && k < checks.size(); ++k)
        m_checks.emplace(
            std::pair{std::uint64_t(entries[k].Offset), std::uint64_t(entries[k].Length)},
            std::move(checks[k]));
    matchChecks();
    // The icon is fetched once, when a marked row first appears, and before dataChanged makes the
    // views ask for it.
    if (m_warning.isNull() && !m_reasons.isEmpty())
        m_warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // An empty plan is skipped because its last row would be -1, which makes no valid index.
    if (m_plan && !m_plan->rows().empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

void EntryModel::retranslate() {
    // The reasons are made again, in the new language.
    matchChecks();
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
    if (m_plan && !m_plan->rows().empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

// Joins the plan's rows to the checks. Afterwards m_rowChecks is either empty or has one pointer
// per row, null where no check applies, and m_reasons is filled only when at least one row is
// marked; data() therefore tests both sizes before indexing.
void EntryModel::matchChecks() {
    m_rowChecks.clear();
    m_reasons.clear();
    if (!m_plan || m_checks.empty()) return;
    bool anyMarked = false;
    m_rowChecks.reserve(m_plan->rows().size());
    for (const roundtrip::EditRow& row : m_plan->rows()) {
        const StreamCheck* check = nullptr;
        // New content is not looked up, since its source range does not refer to bytes of the open
        // package.
        if (row.kept()) {
            const auto found = m_checks.find({row.item.source.offset, row.item.source.length});
            if (found != m_checks.end()) check = &found->second;
        }
        m_rowChecks.push_back(check);
        anyMarked = anyMarked || (check && check->marked());
    }
    if (!anyMarked) return;
    m_reasons.reserve(qsizetype(m_rowChecks.size()));
    // Unmarked rows get an empty string too, so a reason's index stays equal to its row number.
    for (const StreamCheck* check : m_rowChecks)
        m_reasons << (check && check->marked() ? StreamReasonText(*check) : QString());
}

int EntryModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    if (parent.isValid()) return 0;
    return m_plan ? int(m_plan->rows().size()) : kStartRows;
}

int EntryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant EntryModel::data(const QModelIndex& index, int role) const {
    // With no plan the start rows answer nothing for any role, EntryRole included, which is how
    // EntryAt tells them from entries.
    if (!m_plan || !index.isValid() || index.row() >= rowCount()) return {};
    const auto k = std::size_t(index.row());
    const int column = index.column();
    if (role == EntryRole) return qulonglong(k);
    const roundtrip::EditRow& row = m_plan->rows()[k];
    const StreamCheck* check = k < m_rowChecks.size() ? m_rowChecks[k] : nullptr;
    const bool marked = check && check->marked() && k < std::size_t(m_reasons.size());

    switch (role) {
    case Qt::ToolTipRole:
        if (column == 1)
            return marked ? m_names[index.row()] + QLatin1Char('\n') + m_reasons[index.row()]
                          : m_names[index.row()];
        // In the "unpacked" cell the budget tip goes before the reason for a mark.
        if (column == kUnpackedColumn && check && check->state == health::CheckState::BudgetReached)
            return tr("not checked: budget reached");
        return marked ? QVariant(m_reasons[index.row()]) : QVariant();
    case Qt::DecorationRole:
        // The mark stands by the name too, so it is in sight without scrolling to "stored".
        return marked && (column == 1 || column == kStoredColumn) ? QVariant(m_warning)
                                                                  : QVariant();
    case Qt::ForegroundRole:
        return marked && column == kStoredColumn ? QVariant(QBrush(kMarkedText)) : QVariant();
    // Numbers are returned as numbers because as text "10" would sort before "9". An unknown value
    // becomes -1 and so sorts below the real offsets and sizes.
    case SortRole:
        switch (column) {
        case 0:
            return qlonglong(k + 1);
        case 2:
            return row.kept() ? qlonglong(row.item.source.offset) : qlonglong(-1);
        case 3:
            if (const std::optional<std::uint64_t> size = row.storedSize()) return qlonglong(*size);
            return qlonglong(-1);
        case 4:
            // Read as signed to agree with the text shown: 0xFFFFFFFF sorts as -1, below 0.
            return qlonglong(std::int32_t(row.item.Extra));
        case kUnpackedColumn:
            return check && check->unpacked ? qlonglong(*check->unpacked) : qlonglong(-1);
        default:
            // The name and "stored" columns sort by their shown text; the call comes back with
            // DisplayRole, so it goes no deeper.
            return data(index, Qt::DisplayRole);
        }
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }

    switch (column) {
    case 0:
        // Plan row 4 reads "5", or "5 *" once it is renamed or has new content.
        return QString::number(k + 1) +
               (row.kept() && !row.renamed ? QString() : QStringLiteral(" *"));
    case 1:
        return m_names[index.row()];
    case 2:
        return row.kept() ? QString::fromStdString(DollarHex(std::uint32_t(row.item.source.offset)))
                          : QStringLiteral("?");
    case 3:
        if (const std::optional<std::uint64_t> size = row.storedSize())
            return QString::fromStdString(DollarHex(std::uint32_t(*size)));
        return QStringLiteral("?");
    case 4:
        return QString::fromStdString(SignedDecimal(row.item.Extra));
    case kStoredColumn:
        if (!row.kept()) return QStringLiteral("?");
        // Empty means no check has been matched to the row, unlike "?", which stands for new
        // content.
        if (!check) return QString();
        return check->stored == health::Stored::Gzip ? tr("gzip") : tr("plain");
    case kUnpackedColumn:
        if (!row.kept()) return QStringLiteral("?");
        // Past the package's budget of decompressed bytes a stream is left unchecked, and says so.
        if (check && check->state == health::CheckState::BudgetReached) return tr("not checked");
        return check && check->unpacked ? QString::number(*check->unpacked) : QString();
    default:
        return {};
    }
}

QVariant EntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The tip tells the header whole where a narrow column cuts it short.
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole) ||
        section < 0 || section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Built at each call so that tr uses the current language; the order must match the column
    // numbers used in data().
    const QString headers[kColumns] = {tr("No."),     tr("FileName"), tr("Offset"),  tr("Length"),
                                       tr("unknown"), tr("stored"),   tr("unpacked")};
    return headers[section];
}

// The role is asked through the index itself, so a proxy passes the question on to the source row.
// Row 0 is a valid answer, hence the test of the variant and not of the number.
std::optional<std::size_t> EntryAt(const QModelIndex& index) {
    const QVariant entry = index.data(EntryModel::EntryRole);
    if (!entry.isValid()) return std::nullopt;
    return std::size_t(entry.toULongLong());
}
