#pragma once
// The builder window: the composed list on the left, one source package's entries on the
// right, and the commands that fill, edit and pack the composition. The window is spread over
// newmrp.cpp (layout, placement, dialogs), newmrp_compose.cpp (the composition handlers) and
// newmrp_pack.cpp (packing: progress, the run's thread, completion and error boxes).

#include "builder/composition.h"
#include "work/latestrun.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QListWidget;
class QProgressDialog;
class QPushButton;
class THdrInfo;
class UserAnswers;

namespace pakscope {
class iDebug;
}
namespace pakscope::builder {
class Diagnostics;
struct WriteResult;
}  // namespace pakscope::builder

class TNewMRP : public QWidget {
    Q_OBJECT
public:
    TNewMRP(THdrInfo* headerEditor, QWidget* parent = nullptr);
    ~TNewMRP() override;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;           // status line: what the last action refused or stopped
    QListWidget* ChkLstBox1 = nullptr;  // the composed list
    QListWidget* ChkLstBox2 = nullptr;  // the source list
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;

    [[nodiscard]] pakscope::builder::Composition& composition() { return m_composition; }
    [[nodiscard]] std::filesystem::path targetPath() const { return m_target; }
    void setTargetPath(const std::filesystem::path& path) { m_target = path; }

    // Where the answers of the open dialog and the clearing question come from, and where the
    // error boxes and the completion box are told (by default the person at the screen).
    void setAnswers(std::shared_ptr<UserAnswers> answers);
    void setDiagnostics(pakscope::builder::Diagnostics* debug) { m_debugOverride = debug; }
    // Called with the packing's progress dialog once a frame while a run goes on.
    void setProgressHook(std::function<void(QProgressDialog&)> hook) {
        m_progressHook = std::move(hook);
    }
    // Says whether the target is open in another window with changes not yet saved: the
    // builder then asks before it replaces the target.
    void setTargetInUse(std::function<bool(const std::filesystem::path&)> inUse) {
        m_targetInUse = std::move(inUse);
    }

public slots:
    void StartComposition();
    // Brings the header editor back beside the builder (Button10), after it was closed.
    void ShowHeaderEditor();
    void OpenOneMRP();
    void Add_to_new_mrp();
    void Select_one_file();
    void remove_selected_item();
    void Sel_all_A() { setAllChecks(ChkLstBox1, true); }
    void UnSel_all_A() { setAllChecks(ChkLstBox1, false); }
    void Sel_all_B() { setAllChecks(ChkLstBox2, true); }
    void UnSel_all_B() { setAllChecks(ChkLstBox2, false); }
    bool Clear_All_Contents();
    void giveUp() { hide(); }
    void go_packing_all();

public:
    // Where a window of frame size `size` goes beside the frame `anchor` on `screen`: right of
    // it, else left of it, else on the roomier side as far as the screen allows.
    [[nodiscard]] static QPoint besidePosition(const QRect& anchor, const QSize& size,
                                               const QRect& screen);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Sets every text of the window in the current language.
    void retranslateUi();
    void showCaption();
    void placeHeaderEditor();
    void setStatus(std::function<QString()> text);
    [[nodiscard]] QString failureText(const pakscope::builder::WriteResult& r) const;
    // The status line after a packing run given up: the target unchanged.
    void cancelled();
    void setAllChecks(QListWidget* list, bool checked);
    void addRow(QListWidget* list, const std::string& text);
    // The composed list's rows again, their ticks kept (a loose file's row names the folder
    // in the window's language).
    void retextComposedRows();
    [[nodiscard]] std::string composedRowText(std::size_t k) const;
    void refillSourceList();
    bool askClear();
    QString chooseFile(const QString& filter);
    void tell(const QString& text);
    [[nodiscard]] UserAnswers& answers() { return *m_answers; }

    THdrInfo* m_headerEditor;
    pakscope::builder::Composition m_composition;
    std::filesystem::path m_target;
    QString m_sourceName;               // the source package on view, for the caption
    std::function<QString()> m_status;  // the status line's text, if any
    std::unique_ptr<pakscope::iDebug> m_channel;
    std::unique_ptr<pakscope::builder::Diagnostics> m_debug;
    pakscope::builder::Diagnostics* m_debugOverride = nullptr;

    std::shared_ptr<UserAnswers> m_answers;
    std::function<void(QProgressDialog&)> m_progressHook;
    std::function<bool(const std::filesystem::path&)> m_targetInUse;
    LatestRun m_packing{this};  // the packing run; last, so it ends before what it reads
};
