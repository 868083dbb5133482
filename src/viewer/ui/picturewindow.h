#pragma once
// The picture window: the picture panel's kept picture whole, at the panel's width, as one
// picture (not in strips), zoomed 1x to 16x, with an optional pixel grid from 8x and the
// pixel under the mouse in the status bar. It follows the panel: a new entry or width shows
// at once. Ctrl+Shift+C copies the picture; "Save picture as PNG..." writes it.

#include <QImage>
#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <optional>

class PicturePanel;
class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class PictureCanvas;
class UserAnswers;

class PictureWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 16;
    static constexpr int kGridZoom = 8;  // the grid shows from this zoom on

    PictureWindow(PicturePanel* panel, QWidget* owner);

    QAction* MI_SavePng = nullptr;
    QAction* MI_Copy = nullptr;
    QAction* MI_ZoomIn = nullptr;
    QAction* MI_ZoomOut = nullptr;
    QAction* MI_Fit = nullptr;
    QAction* MI_Grid = nullptr;

    [[nodiscard]] int zoom() const { return m_zoom; }
    [[nodiscard]] const QImage& picture() const { return m_image; }
    [[nodiscard]] QString pixelText() const;  // the status bar's pixel readout
    [[nodiscard]] PictureCanvas* canvas() const { return m_canvas; }

    void setZoom(int zoom);
    void zoomIn() { setZoom(m_zoom + 1); }
    void zoomOut() { setZoom(m_zoom - 1); }
    void fitToWindow();
    // Reads the panel's picture and width again.
    void refresh();
    // The pixel readout for picture column x, row y (outside the picture: cleared).
    void showPixel(std::int64_t x, std::int64_t y);
    void copyPicture() const;
    void savePng();
    // Where the save dialog's answer comes from (by default the person at the screen).
    void setAnswers(std::shared_ptr<UserAnswers> answers);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

signals:
    // A click on the picture: the byte offset of that pixel in the entry.
    void pixelPicked(quint64 offset);

private:
    // Sets every text of the window in the current language.
    void retranslateUi();
    void showSize();
    [[nodiscard]] UserAnswers& answers() { return *m_answers; }

    PicturePanel* m_panel;
    QMenu* m_pictureMenu = nullptr;
    PictureCanvas* m_canvas = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pixelLabel = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QImage m_image;
    int m_zoom = 1;
    std::shared_ptr<UserAnswers> m_answers;
    std::optional<QPoint> m_pixel;  // the pixel the readout shows
    bool m_stale = true;            // the panel changed while the window was hidden
};

// The zoomed picture, with the grid when asked and the zoom allows.
class PictureCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PictureCanvas(PictureWindow* window);
    void setPicture(const QImage& image, int zoom, bool grid);

signals:
    void pixelHovered(std::int64_t x, std::int64_t y);
    void pixelClicked(std::int64_t x, std::int64_t y);
    void wheelTurned(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QImage m_image;
    int m_zoom = 1;
    bool m_grid = false;
};
