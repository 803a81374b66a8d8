// The question that keeps the Portico server's key on this PC: the fingerprint of the key the server
// showed, for an all-rights administrator to compare with the one the server PC prints.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QFont>

// The type fingerprints are shown in, wherever they are: the desktop's fixed-width font, or where it
// names none that the system has (a bare desktop falls back to a proportional one), the first
// fixed-width family installed, at the same size.
QFont fingerprintFont();

class frmServerKey : public QDialog {
    Q_OBJECT

public:
    // address: the server's, as the messages name it; kept: the key kept until now for the address,
    // named too when there is one.
    frmServerKey(QWidget *parent, const QString &address, const QByteArray &seen, const QByteArray &kept = {});

    // Asks over the active window: true when he accepted the key, false when he cancelled.
    static bool ask(const QString &address, const QByteArray &seen, const QByteArray &kept = {});
};
