// Verify and Compare with...: the open package's findings, and its differences from another
// package, each worked out on a thread of its own and shown in a window beside this one.

#include "xmrp.h"

#include "healthwindows.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QThread>

#include "entrygrid.h"
#include "entrymodel.h"

using namespace pakscope;

namespace {

std::filesystem::path localFile(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The name under which a held descriptor opens its own file again, whatever now has the file's
// name: for the checks that take a path. Valid while `file` stays open.
std::filesystem::path heldName(const files::RegularFile& file) {
    return "/proc/self/fd/" + std::to_string(file.fd());
}

void bringUp(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

template <class Result>
void TXMRP::runHealthWork(std::function<Result()> work, std::function<void(Result)> show) {
    std::erase_if(m_healthRuns, [](const QPointer<QThread>& t) { return t.isNull(); });
    QThread* thread = QThread::create([this, work = std::move(work), show = std::move(show)] {
        auto result = std::make_shared<Result>(work());
        // The window outlives the call: its destructor waits for this thread.
        QMetaObject::invokeMethod(
            this, [show, result] { show(std::move(*result)); }, Qt::QueuedConnection);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_healthRuns.emplace_back(thread);
    thread->start(QThread::LowPriority);
}

void TXMRP::finishHealthRuns() {
    for (const QPointer<QThread>& thread : m_healthRuns)
        if (thread) thread->wait();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TXMRP::MI_VerifyClick() {
    clearNote();
    if (CurrentPackagePath.isEmpty()) {
        setNote(tr("沒有開啟的 MRP 檔案"));
        return;
    }
    if (!m_verifyWindow) {
        m_verifyWindow = new VerifyWindow(this);
        connect(m_verifyWindow, &VerifyWindow::entryChosen, this, &TXMRP::selectCatalogueEntry);
    }
    const QString path = CurrentPackagePath;
    const bool changed = m_plan.modified();
    m_verifyWindow->showRunning(path);
    bringUp(m_verifyWindow);
    const std::uint64_t run = ++m_verifyGeneration;
    runHealthWork<health::VerifyReport>(
        [file = m_packageFile, path] {
            health::VerifyReport report = health::VerifyPackage(heldName(*file));
            report.package = path.toStdString();
            return report;
        },
        [this, run, changed](health::VerifyReport report) {
            if (run == m_verifyGeneration) m_verifyWindow->showReport(report, changed);
        });
}

void TXMRP::MI_CompareWithClick() {
    clearNote();
    if (CurrentPackagePath.isEmpty()) {
        setNote(tr("沒有開啟的 MRP 檔案"));
        return;
    }
    const QString other = pickOpenName(FileKind::Packages, tr("與哪個 MRP 檔案比較?"),
                                       tr("MRP files (*.MRP *.mrp);;All files (*)"));
    if (other.isEmpty()) return;
    if (!m_compareWindow) {
        m_compareWindow = new CompareWindow(this);
        connect(m_compareWindow, &CompareWindow::entryChosen, this, &TXMRP::selectCatalogueEntry);
    }
    const QString path = CurrentPackagePath;
    const bool changed = m_plan.modified();
    m_compareWindow->showRunning(path, other);
    bringUp(m_compareWindow);
    const std::uint64_t run = ++m_compareGeneration;
    runHealthWork<health::PackageDiff>(
        [a = m_packageFile, b = localFile(other)] { return health::DiffPackages(heldName(*a), b); },
        [this, run, path, other, changed](health::PackageDiff diff) {
            if (run == m_compareGeneration) m_compareWindow->showDiff(diff, path, other, changed);
        });
}

void TXMRP::selectCatalogueEntry(std::size_t entry) {
    if (entry >= m_package.catalogue.count()) return;
    // The plan row that still holds the entry's stored bytes: the same row while nothing is
    // changed; after changes, the kept row over the same bytes.
    std::optional<std::size_t> row;
    const EntryRecord& e = m_package.catalogue.entries[entry];
    if (!m_plan.modified() && entry < m_plan.rows().size()) {
        row = entry;
    } else {
        for (std::size_t r = 0; r < m_plan.rows().size() && !row; ++r) {
            const roundtrip::EditRow& candidate = m_plan.rows()[r];
            if (candidate.kept() && candidate.item.source.offset == e.Offset &&
                candidate.item.source.length == e.Length)
                row = r;
        }
    }
    if (!row) {
        setNote(tr("這個檔案已經修改或刪除"));
        return;
    }
    QModelIndex shown = m_shownRows->mapFromSource(m_entries->index(int(*row), 1));
    if (!shown.isValid()) {
        FilterEdit->clear();
        shown = m_shownRows->mapFromSource(m_entries->index(int(*row), 1));
    }
    StrGrid1->setCurrentIndex(shown);
    StrGrid1->scrollTo(shown);
    bringUp(this);
    inspectEntry(*row);
}
