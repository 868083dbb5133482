#include "entrymodel.h"

#include "package/describe.h"
#include "text/gbk.h"

using namespace pakscope;

namespace {
constexpr int kStartRows = 2;  // empty rows under the header before the first package
}

EntryModel::EntryModel(QObject* parent) : QAbstractTableModel(parent) {}

void EntryModel::setPackage(const LoadedPackage* package) {
    beginResetModel();
    m_package = package;
    m_names.clear();
    if (m_package) {
        m_names.reserve(qsizetype(m_package->catalogue.count()));
        for (std::size_t k = 0; k < m_package->catalogue.count(); ++k)
            m_names << QString::fromStdString(text::GbkToUtf8(m_package->name(k)));
    }
    endResetModel();
}

int EntryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return m_package ? int(m_package->catalogue.count()) : kStartRows;
}

int EntryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant EntryModel::data(const QModelIndex& index, int role) const {
    if (!m_package || !index.isValid() || index.row() >= rowCount()) return {};
    const auto k = std::size_t(index.row());
    if (role == EntryRole) return qulonglong(k);
    if (role == Qt::ToolTipRole && index.column() == 1) return m_names[index.row()];
    if (role != Qt::DisplayRole) return {};
    const EntryRecord& e = m_package->catalogue.entries[k];
    switch (index.column()) {
    case 0:
        return QString::number(k + 1);
    case 1:
        return m_names[index.row()];
    case 2:
        return QString::fromStdString(DollarHex(e.Offset));
    case 3:
        return QString::fromStdString(DollarHex(e.Length));
    case 4:
        return QString::fromStdString(SignedDecimal(e.Extra));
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
