#pragma once
// Find in entries: a text (looked for as its GBK and its UTF-8 bytes) or hex bytes, in what
// every entry of the open package shows (gzip data decompressed, bounded as the dump is; an
// edited entry's new bytes). The search runs on a worker thread; its matches fill the list as
// they are found, and Stop ends it. Activating a match asks the main window to show it, when
// the entry still holds what was searched.

#include "builder/packageplan.h"
#include "text/textcodec.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class LatestRun;
class PackageSession;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class FindInEntries : public QDialog {
    Q_OBJECT
public:
    // Searches the entries of the session's plan as they are when a search starts.
    FindInEntries(QWidget* parent, const PackageSession& session);
    ~FindInEntries() override;

    // The encoding in which the matches' context is shown.
    void setContextEncoding(pakscope::text::Encoding encoding);
    void retranslate();

    // The controls, for the window's owner and for tests.
    [[nodiscard]] QLineEdit* patternBox() const { return m_pattern; }
    [[nodiscard]] QComboBox* kindBox() const { return m_kind; }
    [[nodiscard]] QCheckBox* ignoreCaseBox() const { return m_ignoreCase; }
    [[nodiscard]] QTreeWidget* resultList() const { return m_results; }
    [[nodiscard]] QLabel* statusLine() const { return m_status; }

    // Find and Stop, as their buttons do.
    void find();
    void stop();
    // Waits until the search under way has ended and everything it found is listed: for tests.
    void waitForSearch();

    // Results columns.
    enum Column { kEntryColumn, kNameColumn, kOffsetColumn, kContextColumn, kColumns };
    // Item data: the match's row id, content number, offset and length.
    static constexpr int kIdRole = Qt::UserRole;
    static constexpr int kContentRole = Qt::UserRole + 1;
    static constexpr int kOffsetRole = Qt::UserRole + 2;
    static constexpr int kLengthRole = Qt::UserRole + 3;

    // At most this many matches are listed; the search ends there and says so.
    static constexpr std::size_t kMostListed = 10000;

signals:
    // A listed match was activated: the bytes of the match in what plan row `row` shows.
    void matchChosen(std::size_t row, std::uint64_t offset, std::uint64_t length);

protected:
    void changeEvent(QEvent* event) override;

private:
    // One entry searched: where it stood in the plan, what names it for as long as the plan
    // lives (row id and content number), its name and its content.
    struct Target {
        std::size_t row = 0;
        std::uint64_t id = 0;
        std::uint64_t content = 0;
        QString name;
        pakscope::builder::ItemSource source;
    };

    struct Found {
        std::size_t target = 0;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        QString context;
    };
    // Matches handed over from the worker, collected between two visits of the window's
    // thread.
    struct Inbox {
        std::mutex lock;
        std::vector<Found> found;
        bool visitPosted = false;
    };
    struct Summary {
        std::size_t matches = 0;
        std::size_t entries = 0;     // entries with a match
        std::size_t unreadable = 0;  // entries that could not be read
        bool full = false;           // kMostListed was reached
    };

    void takeFound();
    void finished(const Summary& summary);
    void setRunning(bool running);
    void activated(QTreeWidgetItem* item);

    const PackageSession& m_session;
    pakscope::text::Encoding m_encoding = pakscope::text::Encoding::Gbk;
    std::vector<Target> m_searched;  // the entries of the last search
    std::shared_ptr<Inbox> m_inbox;  // of the search under way
    std::uint64_t m_listed = 0;

    QLabel* m_patternLabel = nullptr;
    QLineEdit* m_pattern = nullptr;  // what to look for
    QComboBox* m_kind = nullptr;     // text or hex bytes
    QCheckBox* m_ignoreCase = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_stop = nullptr;
    QTreeWidget* m_results = nullptr;
    QLabel* m_status = nullptr;
    std::unique_ptr<LatestRun> m_run;  // last, so the worker ends before anything else goes
};
