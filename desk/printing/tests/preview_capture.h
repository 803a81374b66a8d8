// Window tests' view of a print preview: the preview a screen opens is printed into a PDF file
// and its text read back.
#pragma once

#include "platform/print/printer.h"

#include <QApplication>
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

// Runs open (a Print_View), prints the preview it opens into pdf and returns the PDF's text with
// every blank removed; empty when no preview opened.
inline QString previewText(const std::function<void()> &open, const QString &pdf)
{
    auto previous = platform::print::setPrinterChooser([pdf](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    bool opened = false;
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
    platform::print::setPrinterChooser(std::move(previous));
    return opened ? pdfText(pdf) : QString();
}

} // namespace printtest
