#pragma once
// The package open in the main window: its file, held open while the package is, what was read
// of it, its path, the edit plan over it, and the steps of the edits, to take back and make
// again. The changes the Edit menu makes go through here; each is one step and returns what
// the window should say, and shows no dialog itself.

#include "package/loader.h"
#include "roundtrip/editplan.h"
#include "viewer/bitmap.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <memory>
#include <optional>
#include <vector>

class PackageSession {
    Q_DECLARE_TR_FUNCTIONS(TXMRP)
public:
    using File = std::shared_ptr<const pakscope::files::RegularFile>;

    // What a change did: the note for the status bar when it went well, the problem to tell
    // when it did not (a change may do both: some files added, some refused), and the plan row
    // to show when the plan changed.
    struct Outcome {
        QString note;
        QString problem;
        bool planChanged = false;
        std::optional<std::size_t> showRow;
        std::optional<std::int32_t> pictureWidth;  // a picture replaced: the PNG's width
    };

    // Opens the package at `path` in place of the one open, with no steps to take back; a file
    // that cannot be opened or is no package changes nothing, and the note says why.
    [[nodiscard]] std::optional<QString> load(const QString& path);

    [[nodiscard]] bool isOpen() const { return !m_path.isEmpty(); }
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] const pakscope::LoadedPackage& package() const { return m_package; }
    // Every read of the package goes through this file, opened at load, so its bytes stay those
    // the grid describes when another file takes its name.
    [[nodiscard]] const File& file() const { return m_file; }
    [[nodiscard]] const pakscope::roundtrip::EditPlan& plan() const { return m_plan; }
    [[nodiscard]] QString rowName(std::size_t row) const;
    [[nodiscard]] bool rowIsPicture(std::size_t row) const;

    [[nodiscard]] Outcome replace(std::size_t row, const QString& file);
    // The entry's bytes to `path`, decompressed when `decompress` (as the window shows them).
    [[nodiscard]] Outcome saveEntry(std::size_t row, const QString& path, bool decompress) const;
    [[nodiscard]] Outcome rename(std::size_t row, const QString& typed);
    [[nodiscard]] Outcome remove(const std::vector<std::size_t>& rows);
    [[nodiscard]] Outcome add(const QStringList& files);
    // The picture entry's pixels overwritten by the PNG's, read in `order`. The PNG is taken at
    // its own width when its rows hold the entry's pixels (the last row may be padded); else it
    // is refused, the message naming its size and the size at `width`, the width shown.
    [[nodiscard]] Outcome replacePicture(std::size_t row, const QString& png, std::int32_t width,
                                         pakscope::viewer::ChannelOrder order);
    // The entry's content replaced by `bytes`, the text typed in the text view written in its
    // encoding. Stored as the entry was: gzip data is compressed again on saving.
    [[nodiscard]] Outcome replaceText(std::size_t row, std::vector<std::uint8_t> bytes);
    // The steps of the edits; clean at the state last opened or saved.
    [[nodiscard]] const QUndoStack& history() const { return m_history; }
    // Changes not yet saved: the plan is not at the state last opened or saved.
    [[nodiscard]] bool unsaved() const { return !m_history.isClean(); }
    // The package at `path` (by name, or the file itself) is the one open, with changes not
    // yet saved.
    [[nodiscard]] bool holdsUnsavedChanges(const std::filesystem::path& path) const;
    // Takes the last step back, or makes the step last taken back again.
    [[nodiscard]] Outcome undo() { return step(true); }
    [[nodiscard]] Outcome redo() { return step(false); }

    // What saving writes, or, when it cannot be written, why.
    struct ToSave {
        std::optional<pakscope::builder::PackagePlan> plan;
        QString problem;
    };
    [[nodiscard]] ToSave planToSave() const;
    // The plan was written to `path`: that package is opened in place of the one open, its
    // rows standing for the plan's, so the steps stay and this state is the clean one. The
    // note says what was written; a package that cannot be read back is the problem told.
    [[nodiscard]] Outcome saved(const QString& path, const pakscope::builder::WriteResult& written);
    // The plan row that still holds the catalogue entry's stored bytes: the same row while
    // nothing is changed; after changes, the kept row over the same bytes.
    [[nodiscard]] std::optional<std::size_t> rowOfCatalogueEntry(std::size_t entry) const;

private:
    // Pushes a change made to the plan as a step: the rows it changed before and after.
    void recordStep(const QString& text, pakscope::roundtrip::PlacedRows before,
                    pakscope::roundtrip::PlacedRows after);
    // The row's content replaced by bytes in memory, as the step named `step`.
    void replaceContent(std::size_t row, std::vector<std::uint8_t> bytes, const QString& step);
    [[nodiscard]] Outcome step(bool back);

    pakscope::LoadedPackage m_package;
    File m_file;
    QString m_path;                        // the design's CurrentPackagePath
    pakscope::roundtrip::EditPlan m_plan;  // what Save writes; the grid's rows
    QUndoStack m_history;
    std::optional<std::size_t> m_steppedRow;  // where the step last made or taken back put rows
};
