#include "entrymodel.h"

#include "package/describe.h"
#include "text/gbk.h"

using namespace pakscope;

namespace {
constexpr int kStartRows = 2;  // empty rows under the header before the first package
}

EntryModel::EntryModel(QObject* parent) : QAbstractTableModel(parent) {}

void EntryModel::setPlan(const roundtrip::EditPlan* plan) {
    beginResetModel();
    m_plan = plan;
    m_names.clear();
    if (m_plan) {
        m_names.reserve(qsizetype(m_plan->rows().size()));
        for (const roundtrip::EditRow& row : m_plan->rows())
            m_names << QString::fromStdString(text::GbkToUtf8(row.item.Name));
    }
    endResetModel();
}

int EntryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return m_plan ? int(m_plan->rows().size()) : kStartRows;
}

int EntryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant EntryModel::data(const QModelIndex& index, int role) const {
    if (!m_plan || !index.isValid() || index.row() >= rowCount()) return {};
    const auto k = std::size_t(index.row());
    if (role == EntryRole) return qulonglong(k);
    if (role == Qt::ToolTipRole && index.column() == 1) return m_names[index.row()];
    if (role != Qt::DisplayRole) return {};
    const roundtrip::EditRow& row = m_plan->rows()[k];
    switch (index.column()) {
    case 0:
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
    default:
        return {};
    }
}

QVariant EntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const kHeaders[kColumns] = {"No.", "FileName", "Offset", "Length",
                                                   "unknown"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromLatin1(kHeaders[section]);
}

std::optional<std::size_t> EntryAt(const QModelIndex& index) {
    const QVariant entry = index.data(EntryModel::EntryRole);
    if (!entry.isValid()) return std::nullopt;
    return std::size_t(entry.toULongLong());
}
