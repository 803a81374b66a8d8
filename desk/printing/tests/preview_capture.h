// Window tests' view of what a screen prints: its print, or the preview it opens, is printed into
// a PDF file and its text read back.
#pragma once

#include "platform/print/printer.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace printtest {

// The text of a PDF file with every blank removed.
inline QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
}

// Runs print with every printer it chooses writing into pdf, and returns the PDF's text with every
// blank removed; empty when nothing was printed.
inline QString printedText(const std::function<void()> &print, const QString &pdf)
{
    QFile::remove(pdf);
    auto previous = platform::print::setPrinterChooser([pdf](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    print();
    platform::print::setPrinterChooser(std::move(previous));
    return QFile::exists(pdf) ? pdfText(pdf) : QString();
}

// Runs open (a Print_View), prints the preview it opens into pdf and returns the PDF's text with
// every blank removed; empty when no preview opened.
inline QString previewText(const std::function<void()> &open, const QString &pdf)
{
    bool opened = false;
    const QString text = printedText(
        [&] {
            QTimer::singleShot(0, [&] {
                if (QWidget *modal = QApplication::activeModalWidget()) {
                    opened = true;
                    if (auto *print = modal->findChild<QToolButton *>(QStringLiteral("cmdPrint")))
                        print->click();
                    if (modal->isVisible())
                        modal->close();
                }
            });
            open();
        },
        pdf);
    return opened ? text : QString();
}

} // namespace printtest
