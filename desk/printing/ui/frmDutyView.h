// The page preview: the screen's grid as A4 pages, paged, zoomed and printed.
#pragma once

#include "desk/printing/gridtable.h"
#include "desk/printing/previewlayout.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QScrollBar;
class QToolButton;

class frmDutyView : public QDialog {
    Q_OBJECT

public:
    // The grid is read as each page is drawn or printed (a view of the screen's grid, viewOf,
    // is not copied); one page is laid out at a time.
    frmDutyView(desk::printing::GridTable grid, desk::printing::PrintRequest request, QWidget *parent = nullptr);
    // A document laid out by its caller (pay slips): the pages are shown and printed as given,
    // each laid out when it is drawn.
    frmDutyView(platform::print::Document document, const QString &title, QWidget *parent = nullptr);
    frmDutyView(std::vector<platform::print::Page> pages, const QString &title, QWidget *parent = nullptr);

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_model.pageCount; }
    int zoomLevel() const { return m_zoomLevel; }
    double zoomFactor() const;
    // The page shown, as laid out (for tests and for printing).
    const platform::print::Page &shownPage() const { return m_shown; }

    void GetZoomIn(int level);
    void UpdatePageCount(int pageNumber, int pageCount);
    // The clock printed pages take their moment from: the system's unless a test sets its own.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void SetupToolbar();
    void DrawPage(int pageIndex);
    void layoutPageArea();
    void movePicture();
    void nextClicked();
    void previousClicked();
    void zoomClicked();
    void printClicked();

    desk::printing::GridTable m_grid;
    desk::printing::PrintRequest m_request;
    desk::printing::PreviewModel m_model;
    QDateTime m_printedAt;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
    platform::print::Page m_shown;
    platform::print::Document m_document;   // the caller's document; none for a grid
    bool m_givenPages = false;
    int m_zoomLevel = 3;
    int m_zoomStep = 1;
    int m_currentPage = 0;

    QWidget *fpSpread1;
    QToolButton *cmdNext;
    QToolButton *cmdPrevious;
    QToolButton *cmdZoom;
    QToolButton *cmdPrint;
    QToolButton *cmdSetup;
    QToolButton *cmdClose;
    QLabel *lblPage;
    QFrame *PbBg;
    QLabel *PbPrn;
    QScrollBar *VScroll1;
    QScrollBar *HScroll1;
    QWidget *PbEtc;
};
