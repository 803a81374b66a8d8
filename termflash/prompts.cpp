/*
 * Puts the questions and notices of the program on screen as modal Qt boxes, and hands the answer
 * back as a plain bool or path, so callers need no knowledge of Qt button codes.
 */
#include "termflash/prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace termflash {

namespace {
QString title() { return QStringLiteral("Termflash"); }
} // namespace

bool BoxPrompts::confirm(QWidget *parent, const QString &text)
{
    // Closing the box or pressing Esc counts as Cancel and gives false.
    return QMessageBox::information(parent, title(), text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        == QMessageBox::Ok;
}

void BoxPrompts::message(QWidget *parent, const QString &text, Icon icon)
{
    if (icon == Icon::Error)
        QMessageBox::critical(parent, title(), text);
    else
        QMessageBox::information(parent, title(), text);
}

QString BoxPrompts::openFirmwareFile(QWidget *parent, const QString &folder)
{
    // The pattern of each entry is kept out of sight, so the list reads "FRM file(*.frm)"
    // and "All files".
    QFileDialog dialog(parent, QString(), folder,
                       QStringLiteral("FRM file(*.frm) (*.frm);;All files (*)"));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name typed without an extension gets this one, so "v2" is taken as "v2.frm".
    dialog.setDefaultSuffix(QStringLiteral("frm"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace termflash
