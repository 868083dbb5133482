#pragma once
// The entry grid's rows: one row per entry of the loaded catalogue, five columns ("No.",
// "FileName", "Offset", "Length", "unknown"), numbered from 1. Before the first package the
// grid shows two empty rows.
//
// Which entry a row stands for is told by EntryRole, and read with EntryAt: a sort or a
// filter proxy between the model and the view keeps the mapping right.

#include "package/loader.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <optional>

class EntryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int EntryRole = Qt::UserRole + 1;  // the catalogue index, a qulonglong
    static constexpr int kColumns = 5;

    explicit EntryModel(QObject* parent = nullptr);

    // Shows the package's catalogue; the package must outlive the model or the next call.
    void setPackage(const pakscope::LoadedPackage* package);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    const pakscope::LoadedPackage* m_package = nullptr;
    QStringList m_names;  // the entries' names in UTF-8, converted once per package
};

// The catalogue index of the entry a cell of the grid shows, through any proxy; nothing for
// a cell that shows no entry (an empty row, an invalid index).
[[nodiscard]] std::optional<std::size_t> EntryAt(const QModelIndex& index);
