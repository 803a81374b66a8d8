// The grid's own print preview and its dialogs: print options and range, page set-up, and the
// header/footer editor. They work on the grid held in PrintSpread, with the print settings
// kept per grid.
//
// Entry for a screen: desk::printing::PrintSpread = grid; modMain::ReportForm = this;
// spPreview(mainWindow).exec();
#pragma once

#include "desk/printing/gridprint.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace platform::ui {
class Grid;
}

class spPreview;

namespace desk::printing {

// The grid the dialogs work on, and the zoom preset of the preview (0 to 13, 0 is 200 %).
inline platform::ui::Grid *PrintSpread = nullptr;
inline int PreviewZoomIndex = 0;

// The print settings of a grid; created from previewSettings() on first use.
GridPrintSettings &printSettingsOf(platform::ui::Grid *grid, const QString &title = QString());

// Applies a zoom preset to a preview; any other preset changes nothing.
void SetPreviewZoom(spPreview *preview, int preset);

// Several pages at once, side by side and row under row, from a first page on.
class PageTiles;

} // namespace desk::printing

class spPreview : public QDialog {
    Q_OBJECT

public:
    explicit spPreview(QWidget *parent = nullptr);
    ~spPreview() override;
    // How many pages the preview shows at once, and the first of them (from 1).
    int pagesShown() const;
    int currentPage() const;
    int pageCount() const;
    // Shows one page at a time (1 by 1) or across by down pages at once from the current one.
    void setPagesAtOnce(int across, int down);
    void UpdatePageCount();
    void refresh();
    QPrintPreviewWidget *preview() const { return fpSpreadPreview1; }

private:
    void GetHeader();
    void paintPages(QPrinter *printer);
    void step(int direction);

    platform::ui::Grid *m_grid;
    QToolButton *cmdNext;
    QToolButton *cmdPrevious;
    QToolButton *cmdZoom;
    QToolButton *cmdPrint;
    QToolButton *cmdSetup;
    QToolButton *cmdClose;
    QLabel *lblPage;
    QPrintPreviewWidget *fpSpreadPreview1;
    desk::printing::PageTiles *m_tiles;
    QPrinter *m_printer;
    int m_page = 1;
    int m_across = 1;
    int m_down = 1;
};

class spPrintDlg : public QDialog {
    Q_OBJECT

public:
    explicit spPrintDlg(spPreview *preview, QWidget *parent = nullptr);
    // Copies the choices into the grid's settings.
    void writeSwitches();
    void PrintSpread();

private:
    spPreview *m_preview;
    QCheckBox *chkColHeaders, *chkRowHeaders, *chkGrid, *chkBorder, *chkDataOnly, *chkColor, *chkShadows, *chkCenterH,
        *chkCenterV;
    QRadioButton *optAll, *optSelection, *optCurrent, *optPages;
    QLineEdit *txtFrom, *txtTo;
};

class spPagesetup : public QDialog {
    Q_OBJECT

public:
    explicit spPagesetup(spPreview *preview, QWidget *parent = nullptr);
    void apply();

private:
    void showScalingBoxes();

    spPreview *m_preview;
    QLineEdit *txtLeft, *txtRight, *txtTop, *txtBottom;
    QRadioButton *optPortrait, *optLandscape;
    QComboBox *cmbZoom, *cmbScaling;
    QLineEdit *txtZoomFactor, *txtPagesTall, *txtPagesWide;
    QLabel *lblZoomFactor, *lblPagesTall, *lblPagesWide;
};

class spHeaderfooter : public QDialog {
    Q_OBJECT

public:
    explicit spHeaderfooter(QWidget *parent = nullptr);
    void GetHeaderDetail(const QString &control);
    void SaveConfiguration();
    bool editingHeader() const;
    platform::ui::Grid *grid() const { return fpSpread1; }
    // The editor's table as it stands.
    desk::printing::HeaderGrid table() const;
    // Puts a placeholder into the active text cell, or takes it out when it is there.
    void togglePlaceholder(const QString &placeholder);

private:
    void InitSpread();
    void chooseFont(int col, int row);
    void showMenu(const QPoint &pos);

    desk::printing::HeaderGrid m_fonts;
    platform::ui::Grid *fpSpread1;
    QRadioButton *optHeader, *optFooter;
    QPushButton *cmdSave;
};
