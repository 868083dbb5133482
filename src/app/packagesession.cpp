/*
 * Holds one open package with a plan of its edits, and makes each edit an undoable step. load and
 * saved read a package and set path, catalogue, open file and plan together. Edits change only the
 * plan in memory; the file changes when the caller writes the plan from planToSave, after which
 * saved takes over the result. An edit copies the rows it will touch, changes the plan, then
 * records the rows before and after, so undo and redo just swap rows.
 */
#include "packagesession.h"

#include "files/regularfile.h"

#include "builder/packageplan.h"
#include "entry/showentry.h"
#include "files/filestamp.h"
#include "files/finaltarget.h"
#include "files/tempfile.h"
#include "text/filename.h"
#include "text/gbk.h"
#include "viewer/image.h"
#include "viewer/picture.h"
#include "viewer/png.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUndoCommand>

#include <system_error>

using namespace pakscope;

namespace {

std::filesystem::path localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
QString shownName(std::string_view gbk) {
    return QString::fromStdString(text::GbkToUtf8(gbk));
}
// The members in order are the note, the problem, whether the plan changed, the row to show and
// the picture width.
PackageSession::Outcome problem(const QString& text) {
    return {QString(), text, false, std::nullopt, std::nullopt};
}
PackageSession::Outcome changed(std::optional<std::size_t> row, const QString& note) {
    return {note, QString(), true, row, std::nullopt};
}

// One edit: the rows it changed as they were before and after it. The change is made before
// the step is pushed, so the first redo (the push's) has nothing to do.
class PlanStep final : public QUndoCommand {
public:
    // The references are to the session's own m_plan and m_steppedRow. Assigning a new plan to
    // m_plan keeps them valid, so steps can go on working after a save.
    PlanStep(const QString& text, roundtrip::EditPlan& plan, std::optional<std::size_t>& shown,
             roundtrip::PlacedRows before, roundtrip::PlacedRows after)
        : QUndoCommand(text), m_plan(plan), m_shown(shown), m_before(std::move(before)),
          m_after(std::move(after)) {}
    // The first set is taken out and the second put in. For a removal the after set is empty, so
    // undo only puts rows back; for an addition the before set is empty, so undo only takes rows
    // out.
    void undo() override { m_shown = m_plan.exchange(m_after, m_before); }
    void redo() override {
        if (m_made) {
            m_made = false;
            return;
        }
        m_shown = m_plan.exchange(m_before, m_after);
    }

private:
    roundtrip::EditPlan& m_plan;
    std::optional<std::size_t>& m_shown;
    roundtrip::PlacedRows m_before;
    roundtrip::PlacedRows m_after;
    bool m_made = true;
};

}  // namespace

// Returns the text of the problem, or nothing on success. No member is touched until the package
// has been read with success, so a failed load leaves the package already open, its plan and its
// history as they were.
std::optional<QString> PackageSession::load(const QString& path) {
    // The file stays open while the package is: later reads go through this descriptor.
    auto opened = std::make_shared<const files::RegularFile>(localPath(path));
    LoadedPackage loaded;
    if (opened->ok()) {
        OpenedFileSource source(*opened);
        loaded = ReadPackage(source);
    }
    if (loaded.status != LoadStatus::Ok) {
        const QString file = QFileInfo(path).fileName();
        return loaded.status == LoadStatus::NotAPackage ? tr("不是 MRP 檔案: ") + file
                                                        : tr("無法開啟檔案: ") + file;
    }
    m_path = path;
    m_package = std::move(loaded);
    m_file = opened;
    // Built from m_package because loaded has been moved from. The file pointer is given away only
    // here, after m_file took its own share of it.
    m_plan = roundtrip::EditPlan::Of(std::move(opened), localPath(path), m_package);
    // The old steps hold rows of the package just replaced and could not be undone in this one.
    m_history.clear();
    return std::nullopt;
}

void PackageSession::recordStep(const QString& text, roundtrip::PlacedRows before,
                                roundtrip::PlacedRows after) {
    // The stack owns the step from here on, and pushing drops undone steps ahead of it, so they
    // cannot be redone after a new edit.
    m_history.push(new PlanStep(text, m_plan, m_steppedRow, std::move(before), std::move(after)));
}

PackageSession::Outcome PackageSession::step(bool back) {
    if (back ? !m_history.canUndo() : !m_history.canRedo()) return {};
    // Read before stepping, since afterwards the same call would name the next step.
    const QString text = back ? m_history.undoText() : m_history.redoText();
    m_steppedRow.reset();
    if (back)
        m_history.undo();
    else
        m_history.redo();
    return changed(m_steppedRow, (back ? tr("已撤销: %1") : tr("已重做: %1")).arg(text));
}

QString PackageSession::rowName(std::size_t row) const {
    return row < m_plan.rows().size() ? shownName(m_plan.rows()[row].item.Name) : QString();
}

bool PackageSession::rowIsPicture(std::size_t row) const {
    return row < m_plan.rows().size() && entry::IsPicture(m_plan.rows()[row].item.Name);
}

PackageSession::Outcome PackageSession::replace(std::size_t row, const QString& file) {
    // Opened once: the save reads this descriptor, whatever takes the file's name meanwhile.
    auto source = std::make_shared<const files::RegularFile>(localPath(file));
    if (!source->ok()) return problem(tr("無法開啟檔案: ") + file);
    const QString name = rowName(row);
    roundtrip::PlacedRows before = m_plan.rowsAt({row});
    // Read on its own line because source is moved from in the call below, where the arguments
    // have no fixed order of evaluation.
    const std::uint64_t size = source->size();
    (void)m_plan.replace(row, builder::ItemSource::file(std::move(source), localPath(file)), size);
    recordStep(tr("替换 %1").arg(name), std::move(before), m_plan.rowsAt({row}));
    return changed(row, tr("已替換: ") + name);
}

// Changes nothing in the plan and makes no step. The row must exist, as it indexes the plan's rows
// directly.
PackageSession::Outcome PackageSession::saveEntry(std::size_t row, const QString& path,
                                                  bool decompress) const {
    roundtrip::ContentView content = roundtrip::OpenContent(m_plan.rows()[row].item.source);
    // Whole or not at all, as a package is written: a file without a name where the file system
    // allows, put over the name (or the file a link there leads to, keeping its mode) once
    // complete, so a kill in the middle leaves nothing beside it.
    const std::optional<std::filesystem::path> target = files::FinalTarget(localPath(path));
    files::TempFile out;
    if (target) out = files::TempFile::create(target->parent_path());
    if (!content.source || !out.valid()) return problem(tr("寫出檔案時, 發生錯誤: ") + path);
    const entry::Streamed s =
        entry::StreamEntry(*content.source, content.offset, content.length, decompress,
                           [&](std::span<const std::uint8_t> piece) { return out.write(piece); });
    // Decompressed output is judged by the decompressor's own result, and bytes copied as stored
    // by their count: 900 bytes out of a length of 1000 is a failure.
    const bool whole = s.readable && (!s.decompressed || s.result.ok()) &&
                       (s.decompressed || s.bytes == content.length);
    // The order matters: the data is synced and the file closed before it takes the target's name,
    // and the first failure stops the chain, so an existing file is not replaced by a partial one.
    if (!whole || !out.sync() || !out.close() ||
        !out.replace(*target, files::TempFile::Mode::KeepReplaced))
        return problem(tr("寫出檔案時, 發生錯誤: ") + path);
    return {tr("已另存: %1 (%2 位元組)").arg(QFileInfo(path).fileName()).arg(qulonglong(s.bytes)),
            QString(), false, std::nullopt, std::nullopt};
}

// The row must exist. The length limit counts GBK bytes and not characters: a Chinese character
// takes two bytes, so ten of them count as 20.
PackageSession::Outcome PackageSession::rename(std::size_t row, const QString& typed) {
    const std::optional<std::string> gbk = text::Utf8ToGbk(typed.toStdString());
    if (typed.isEmpty()) return problem(tr("檔名不可空白"));
    if (!gbk) return problem(tr("檔名含有 GBK 無法表示的字元: ") + typed);
    if (gbk->size() > kMaxNameBytes)
        return problem(tr("檔名太長: 最多 %1 位元組").arg(kMaxNameBytes));
    const QString old = rowName(row);
    // Compared as GBK bytes. An unchanged name makes no step, so undo never has an empty rename to
    // step over.
    if (m_plan.rows()[row].item.Name == *gbk) return {tr("檔名沒有改變"), QString(), false, {}, {}};
    roundtrip::PlacedRows before = m_plan.rowsAt({row});
    (void)m_plan.rename(row, *gbk);
    recordStep(tr("重命名 %1").arg(old), std::move(before), m_plan.rowsAt({row}));
    return changed(row, tr("已改名: ") + old + QStringLiteral(" -> ") + typed);
}

PackageSession::Outcome PackageSession::remove(const std::vector<std::size_t>& rows) {
    roundtrip::PlacedRows before = m_plan.rowsAt(rows);
    if (before.empty()) return {};
    // The name is read while the row still exists; after the removal its number could belong to
    // another row or to none.
    const QString text = before.size() == 1 ? tr("删除 %1").arg(rowName(before.front().first))
                                            : tr("删除 %1 个文件").arg(qulonglong(before.size()));
    const std::size_t removed = m_plan.remove(rows);
    recordStep(text, std::move(before), {});
    return changed(std::nullopt, tr("已刪除 %1 個檔案").arg(qulonglong(removed)));
}

PackageSession::Outcome PackageSession::add(const QStringList& files) {
    std::size_t added = 0;
    // New rows go to the end, so the rows from here on are the added ones: with 10 rows and 3
    // files taken, places 10, 11 and 12.
    const std::size_t first = m_plan.rows().size();
    QStringList refused;
    for (const QString& path : files) {
        auto file = std::make_shared<const files::RegularFile>(localPath(path));
        const std::optional<std::string> gbk =
            text::Utf8ToGbk(QFileInfo(path).fileName().toStdString());
        // A refused file does not stop the others. Its name is collected, so one outcome can hold
        // both a note of success and a problem.
        if (!file->ok() || !gbk || gbk->empty() || gbk->size() > kMaxNameBytes) {
            refused << QFileInfo(path).fileName();
            continue;
        }
        const std::uint64_t size = file->size();
        m_plan.add(builder::ItemSource::file(std::move(file), localPath(path)), *gbk, size);
        ++added;
    }
    Outcome outcome{tr("已加入 %1 個檔案").arg(qulonglong(added)), QString(), added > 0,
                    std::nullopt, std::nullopt};
    if (added > 0) {
        outcome.showRow = m_plan.rows().size() - 1;
        std::vector<std::size_t> places;
        for (std::size_t k = first; k < m_plan.rows().size(); ++k)
            places.push_back(k);
        recordStep(added == 1 ? tr("添加 %1").arg(rowName(first))
                              : tr("添加 %1 个文件").arg(qulonglong(added)),
                   {}, m_plan.rowsAt(std::move(places)));
    }
    if (!refused.isEmpty()) outcome.problem = tr("無法加入: ") + refused.join(QStringLiteral(", "));
    return outcome;
}

// The given width serves only the message about a wrong size. The width used is worked out from
// the picture's size and the entry's byte count, and is returned in pictureWidth.
PackageSession::Outcome PackageSession::replacePicture(std::size_t row, const QString& png,
                                                       std::int32_t width,
                                                       viewer::ChannelOrder order) {
    const QString name = rowName(row);
    // A PNG goes through the same reader as the command line's; any other picture Qt reads
    // (BMP, JPEG, ...) is taken too.
    viewer::PngRead read = viewer::ReadPngFile(localPath(png));
    // Only a file found to be no PNG goes to Qt; any other fault stands and is reported.
    if (read.fault == viewer::PngFault::NotPng) {
        if (auto other = viewer::ImageToPicture(QImage(png))) {
            read.picture = std::move(*other);
            read.fault = viewer::PngFault::None;
        }
    }
    if (!read.ok()) return problem(tr("無法讀取圖片: ") + QFileInfo(png).fileName());
    const viewer::Picture& image = read.picture;

    // The pixels the entry holds now (decompressed), overwritten by the picture's.
    std::vector<std::uint8_t> pixels;
    bool fits = true;
    roundtrip::ContentView content = roundtrip::OpenContent(m_plan.rows()[row].item.source);
    entry::Streamed s;
    s.readable = false;
    if (content.source)
        s = entry::StreamEntry(*content.source, content.offset, content.length, true,
                               [&](std::span<const std::uint8_t> piece) {
                                   // Tested before the insert, so pixels never grows past
                                   // kInspectCap; an entry of exactly that size still fits.
                                   fits = pixels.size() + piece.size() <= entry::kInspectCap;
                                   if (fits)
                                       pixels.insert(pixels.end(), piece.begin(), piece.end());
                                   return fits;
                               });
    if (!s.readable || !fits || (s.decompressed && !s.result.ok()))
        return problem(tr("無法讀取圖片資料: ") + name);
    const std::optional<std::int32_t> at =
        viewer::FittingWidth(image.width, image.height, pixels.size());
    if (!at || !viewer::PictureToPixels(image, *at, pixels, order))
        return problem(tr("圖片大小不符: 需要 %1 x %2, PNG 為 %3 x %4")
                           .arg(width)
                           .arg(viewer::PictureRows(pixels.size(), width))
                           .arg(image.width)
                           .arg(image.height));
    replaceContent(row, std::move(pixels), tr("替换图片 %1").arg(name));
    Outcome outcome = changed(row, tr("已替換圖片: ") + name);
    outcome.pictureWidth = *at;
    return outcome;
}

// A row past the end changes nothing and gives an empty outcome.
PackageSession::Outcome PackageSession::replaceText(std::size_t row,
                                                    std::vector<std::uint8_t> bytes) {
    if (row >= m_plan.rows().size()) return {};
    const QString name = rowName(row);
    replaceContent(row, std::move(bytes), tr("编辑文本 %1").arg(name));
    return changed(row, tr("已应用文本修改: %1").arg(name));
}

// Shared by replacePicture and replaceText. The new bytes are held in memory by the plan, while
// the step keeps the row as it was, with its old source, for undo.
void PackageSession::replaceContent(std::size_t row, std::vector<std::uint8_t> bytes,
                                    const QString& step) {
    const std::uint64_t size = bytes.size();
    roundtrip::PlacedRows before = m_plan.rowsAt({row});
    (void)m_plan.replace(row, builder::ItemSource::memory(std::move(bytes)), size);
    recordStep(step, std::move(before), m_plan.rowsAt({row}));
}

PackageSession::ToSave PackageSession::planToSave() const {
    // The writer replaces the file atomically after reading every kept entry from the open
    // package's descriptor, so the open package itself may be the target, and another file
    // put in its place meanwhile changes nothing of what is written. A package written over
    // in place is another matter: its bytes no longer match the grid, and a save would mix
    // the two.
    if (m_plan.packageChanged())
        return {std::nullopt, tr("開啟後, %1 在磁碟上已被改寫, 不能儲存: 請重新開啟它")
                                  .arg(QFileInfo(m_path).fileName())};
    return {m_plan.plan(), QString()};
}

// To be called once the package has been written to path. It is read back so that the plan's
// offsets and lengths are those of the new file. If reading fails, no member changes and the
// session goes on with the old package and its edits.
PackageSession::Outcome PackageSession::saved(const QString& path,
                                              const builder::WriteResult& written) {
    auto opened = std::make_shared<const files::RegularFile>(localPath(path));
    LoadedPackage loaded;
    if (opened->ok()) {
        OpenedFileSource source(*opened);
        loaded = ReadPackage(source);
    }
    if (loaded.status != LoadStatus::Ok)
        return problem(tr("已儲存, 但無法再讀取: ") + QFileInfo(path).fileName());
    // The old plan is passed in so that its row ids can be taken over, which is why the new one is
    // built aside before m_plan is assigned.
    roundtrip::EditPlan plan = roundtrip::EditPlan::Of(opened, localPath(path), loaded, m_plan);
    m_path = path;
    m_package = std::move(loaded);
    m_file = std::move(opened);
    m_plan = std::move(plan);
    // The steps hold rows by their ids: they go on over the package written when its rows
    // took the plan's ids, and are dropped when they could not.
    if (m_plan.carriedOver())
        m_history.setClean();
    else
        m_history.clear();
    return {tr("已儲存: %1 (%2 個檔案, %3 位元組)")
                .arg(QFileInfo(path).fileName())
                .arg(qulonglong(written.entries))
                .arg(qulonglong(written.bytes)),
            QString(), false, std::nullopt, std::nullopt};
}

// Maps a catalogue index to the row that shows the entry now. In an unmodified plan the two are
// equal. After edits the rows still kept are searched by offset and length: with entry 0 deleted,
// entry 3 is found at row 2. A deleted or replaced entry gives nothing.
std::optional<std::size_t> PackageSession::rowOfCatalogueEntry(std::size_t entry) const {
    if (entry >= m_package.catalogue.count()) return std::nullopt;
    const EntryRecord& e = m_package.catalogue.entries[entry];
    if (!m_plan.modified() && entry < m_plan.rows().size()) return entry;
    for (std::size_t r = 0; r < m_plan.rows().size(); ++r) {
        const roundtrip::EditRow& candidate = m_plan.rows()[r];
        if (candidate.kept() && candidate.item.source.offset == e.Offset &&
            candidate.item.source.length == e.Length)
            return r;
    }
    return std::nullopt;
}

bool PackageSession::holdsUnsavedChanges(const std::filesystem::path& path) const {
    if (!isOpen() || !unsaved()) return false;
    // The name as opened (through links), or the file opened, though another may stand under
    // the name now.
    const std::optional<files::FileStamp> there = files::StampAt(path);
    const std::optional<files::FileStamp> held = files::StampOf(m_file->fd());
    // Compared with the open descriptor, so the file is still recognised through a hard link or
    // after it was renamed.
    if (there && held && there->sameFile(*held)) return true;
    std::error_code error, openError;
    // weakly_canonical accepts a path whose last parts do not exist. If either call fails, the
    // names count as different.
    const std::filesystem::path asked = std::filesystem::weakly_canonical(path, error);
    const std::filesystem::path open =
        std::filesystem::weakly_canonical(localPath(m_path), openError);
    return !error && !openError && asked == open;
}
