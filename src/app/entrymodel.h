#pragma once
// The entry grid's rows: one row per entry of the edit plan over the open package (its
// catalogue while nothing is changed), five columns ("No.", "FileName", "Offset", "Length",
// "unknown"), numbered from 1. Before the first package the grid shows two empty rows.
//
// A row changed since the package was opened (new content, new name, added) has " *" after
// its number. Its Offset reads "?" while it has new content: the bytes have no place in a
// package until it is saved; its Length reads "?" when the new content is to be compressed on
// saving (the stored size is known only then), else the bytes it will take. A row with kept
// content shows where its stored bytes lie in the open package.
//
// Which plan row a grid row stands for is told by EntryRole, and read with EntryAt: a sort or
// a filter proxy between the model and the view keeps the mapping right.

#include "roundtrip/editplan.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <optional>

class EntryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int EntryRole = Qt::UserRole + 1;  // the plan row, a qulonglong
    static constexpr int kColumns = 5;

    explicit EntryModel(QObject* parent = nullptr);

    // Shows the plan's rows; the plan must outlive the model or the next call.
    void setPlan(const pakscope::roundtrip::EditPlan* plan);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    const pakscope::roundtrip::EditPlan* m_plan = nullptr;
    QStringList m_names;  // the entries' names in UTF-8, converted once per change
};

// The plan row (the catalogue index while nothing is changed) a cell of the grid shows, through any
// proxy; nothing for a cell that shows no entry (an empty row, an invalid index).
[[nodiscard]] std::optional<std::size_t> EntryAt(const QModelIndex& index);
