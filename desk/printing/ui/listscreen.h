// The base every area's list screens share: the search strip with its caption rows and code
// combos, the period pair and the rule by which its start date moves its end date, the two hidden
// key boxes the page preview reads, and the preview, print and workbook of a grid under the
// screen's caption (drawn and written by the printing area).
#pragma once

#include "core/screens.h"
#include "core/ui/modCdLt.h"
#include "desk/printing/excelexport.h"

#include <QString>
#include <QWidget>

#include <array>
#include <initializer_list>
#include <memory>

class QDate;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLineEdit;

namespace platform::ui {
class CodeCombo;
class Grid;
}

namespace desk::printing {

// How the start date of a period moves its end date when the user changes it.
enum class PeriodRule {
    SameDay,     // the end date becomes the start date
    WithinMonth, // a start in another month than the end, or after it, moves the end to the last
                 // day of the start's month
    MonthEnd,    // the end date becomes the last day of the start's month
    NotBefore,   // a start after the end moves the end to the start
};

// Connects the rule to the pair: from's changes move to.
void keepPeriod(QDateEdit *from, QDateEdit *to, PeriodRule rule);

// The period of two date boxes for print and workbook headers: each day as
// modError::FormatDateParts(day, mode, "/"), joined by joiner.
QString periodText(const QDateEdit *from, const QDateEdit *to, int mode = 3, const QString &joiner = QStringLiteral("-"));

// Where the second input of a search row sits.
enum class SecondInput {
    Paired,     // beside the first in column 1, both stretched (a "between" text between them)
    PairedWide, // as Paired, and column 1 takes the frame's spare width
    OwnColumn,  // in column 2; an input alone spans columns 1 and 2
    Below,      // in column 1 of a row of its own
};

// The search strip on its own, for a screen or dialog that is no list screen: a frame titled
// title (object name frameName) whose rows are a caption at the right of column 0 (its buddy the
// input) and one or two inputs placed as second says. A pair of date boxes is named as a range.
class SearchStrip {
public:
    SearchStrip(QWidget *parent, const QString &frameName, const QString &title = QStringLiteral("검색"),
                SecondInput second = SecondInput::Paired);
    void addRow(const QString &caption, QWidget *input, QWidget *second = nullptr, const QString &between = QString());
    QGroupBox *frame() const { return m_frame; }
    QGridLayout *rows() const { return m_rows; }
    int nextRow() const { return m_row; }
    void skipRow() { ++m_row; }

private:
    QGroupBox *m_frame;
    QGridLayout *m_rows;
    SecondInput m_second;
    int m_row = 0;
};

// A code combo named name under parent (unplaced).
platform::ui::CodeCombo *makeCodeCombo(QWidget *parent, const char *name);
// Fills combo with the codes of group in use behind an empty first entry ("all"), by code or by
// name, and chooses the empty entry.
void fillCodeCombo(platform::ui::CodeCombo *combo, const QString &group,
                   modCdLt::CodeOrder order = modCdLt::CodeOrder::Code);
// The one route by which a list screen previews and exports its grid (a list screen that is no
// ListScreenBase calls these two itself); a failure reaches the error box.
//
// The page preview of screen's grid under its caption: key1 and key2 go into the screen's hidden
// boxes nKeyName1 and nKeyName2 (they choose the page header's form), the three header lines are
// the labels with their values. Nothing opens for a grid without rows unless openWhenEmpty.
void previewScreenGrid(QWidget *screen, const platform::ui::Grid &grid, const QString &key1, const QString &key2,
                       const std::array<QString, 3> &labels, const std::array<QString, 3> &values,
                       bool openWhenEmpty = false);
// The workbook shapes of a list screen (see excelexport.h).
enum class Workbook { List, Summary, EmployeeDuty };
// Writes grid as a workbook of the shape under report's title, the screen's caption when it is
// empty. Returns the file's path (empty on failure).
QString exportScreenGrid(QWidget *screen, const platform::ui::Grid &grid, ExcelReport report,
                         Workbook shape = Workbook::List);

class ListScreenBase : public QWidget, public desk::ListScreen {
    Q_OBJECT

protected:
    // Names and captions the screen, opened maximised unless maximised is false, and makes the
    // hidden key boxes nKeyName1 and nKeyName2.
    ListScreenBase(const QString &name, const QString &caption, QWidget *parent, bool maximised = true);

    // The search strip: a frame titled title (object name frameName) whose rows are a caption
    // at the right of column 0 (its buddy the input) and one or two inputs. Made once.
    QGroupBox *makeSearchFrame(const QString &frameName, const QString &title = QStringLiteral("검색"),
                               SecondInput second = SecondInput::Paired);
    QGroupBox *searchFrame() const { return m_search ? m_search->frame() : nullptr; }
    QGridLayout *searchRows() const { return m_search ? m_search->rows() : nullptr; }
    // The next free row of the strip.
    int nextSearchRow() const { return m_search->nextRow(); }
    void skipSearchRow() { m_search->skipRow(); }
    void addSearchRow(const QString &caption, QWidget *input, QWidget *second = nullptr,
                      const QString &between = QString());

    // A code combo in the search strip (unplaced), named name.
    platform::ui::CodeCombo *newCodeCombo(const char *name);
    // The codes of group in use behind an empty first entry ("all"), by code or by name; the
    // empty entry chosen.
    static void fillCodes(platform::ui::CodeCombo *combo, const QString &group,
                          modCdLt::CodeOrder order = modCdLt::CodeOrder::Code);
    // A date box "yyyy-MM-dd" with a calendar in the search strip (unplaced), named name.
    QDateEdit *newDateBox(const char *name, const QDate &date);

    // The page preview of grid under the screen's caption: key1 and key2 go into the hidden
    // boxes (they choose the page header's form), the three header lines are the labels with
    // their values. Nothing opens for a grid without rows unless openWhenEmpty.
    void previewGrid(const platform::ui::Grid &grid, const QString &key1, const QString &key2,
                     const std::array<QString, 3> &labels, const std::array<QString, 3> &values,
                     bool openWhenEmpty = false);
    // Writes grid as a workbook of the shape under report's title, the screen's caption when it
    // is empty. Returns the file's path (empty on failure).
    QString exportGrid(const platform::ui::Grid &grid, ExcelReport report, Workbook shape = Workbook::List);
    // Writes grid as a list workbook under the screen's caption: the three conditions and the
    // print date ("출력일자", yyyy/mm/dd) at the top. Returns the file's path (empty on failure).
    QString exportGrid(const platform::ui::Grid &grid, const std::array<QString, 3> &labels,
                       const std::array<QString, 3> &values, int keyColumns);

    // A search begins here, before its query runs: the rows of the lists it refills are let go
    // at once, so that a repeated search never holds the old list beside the new one.
    static void clearLists(std::initializer_list<platform::ui::Grid *> lists);

    QLineEdit *nKeyName1;
    QLineEdit *nKeyName2;

private:
    std::unique_ptr<SearchStrip> m_search;
};

} // namespace desk::printing
