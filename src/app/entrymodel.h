#pragma once
// The entry grid's rows: one row per entry of the edit plan over the open package (its
// catalogue while nothing is changed), seven columns ("No.", "FileName", "Offset", "Length",
// "unknown", "stored", "unpacked"), numbered from 1. Before the first package the grid shows
// two empty rows.
//
// A row changed since the package was opened (new content, new name, added) has " *" after
// its number. Its Offset reads "?" while it has new content: the bytes have no place in a
// package until it is saved; its Length reads "?" when the new content is to be compressed on
// saving (the stored size is known only then), else the bytes it will take. A row with kept
// content shows where its stored bytes lie in the open package.
//
// "stored" and "unpacked" come from the stream checks of the open package, which arrive after
// the rows (setChecks): empty until then, "?" for new content. A kept row takes the check of
// its stored range, so renames, deletions and additions keep the checks of the other rows. A
// stream that is not sound is marked in its "stored" cell, and every cell of its row tells why.
//
// Which plan row a grid row stands for is told by EntryRole, and read with EntryAt: a sort or
// a filter proxy between the model and the view keeps the mapping right. SortRole gives the
// number columns as numbers.

#include "health/streams.h"
#include "roundtrip/editplan.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>

#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class EntryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int EntryRole = Qt::UserRole + 1;  // the plan row, a qulonglong
    static constexpr int SortRole = Qt::UserRole + 2;   // numbers as qlonglong, texts as shown
    static constexpr int kColumns = 7;
    static constexpr int kStoredColumn = 5;
    static constexpr int kUnpackedColumn = 6;

    // What setPlan does with the stream checks: a changed plan over the same package keeps
    // them, a new package drops them until its own arrive.
    enum class Checks { Keep, Drop };

    explicit EntryModel(QObject* parent = nullptr);

    // Shows the plan's rows; the plan must outlive the model or the next call.
    void setPlan(const pakscope::roundtrip::EditPlan* plan, Checks checks = Checks::Keep);
    // The checks of the open package's entries, in catalogue order.
    void setChecks(std::span<const pakscope::EntryRecord> entries,
                   std::vector<pakscope::health::StreamCheck> checks);
    [[nodiscard]] bool hasChecks() const { return !m_checks.empty(); }
    // The headers and words again, in the application's language now.
    void retranslate();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    void matchChecks();

    const pakscope::roundtrip::EditPlan* m_plan = nullptr;
    QStringList m_names;  // the entries' names in UTF-8, converted once per change
    // Checks by stored range (offset, length); per row the one its kept content has.
    std::map<std::pair<std::uint64_t, std::uint64_t>, pakscope::health::StreamCheck> m_checks;
    std::vector<const pakscope::health::StreamCheck*> m_rowChecks;
    QStringList m_reasons;  // per row: why its stream is marked, in the window's words
    QIcon m_warning;
};

// The plan row (the catalogue index while nothing is changed) a cell of the grid shows, through any
// proxy; nothing for a cell that shows no entry (an empty row, an invalid index).
[[nodiscard]] std::optional<std::size_t> EntryAt(const QModelIndex& index);

// Why a stream is marked, in the window's words; the engine's detail follows in parentheses.
[[nodiscard]] QString StreamReasonText(const pakscope::health::StreamCheck& check);
