// The server-settings dialog: the PC that holds the database file, the Portico port and the
// connection time-out of section SERVER.
#pragma once

#include "core/modError.h"

#include <QByteArray>
#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

class frmSystem : public QDialog {
    Q_OBJECT

public:
    // atStart: the start's dialog, shown when the database could not be opened; the start then
    // tries the name saved here and tells what came of it.
    explicit frmSystem(QWidget *parent = nullptr, bool atStart = false);

    // What an all-rights administrator's save asks before it confirms the address he typed: the
    // server's key there, shown to him to compare. The key to keep with the address; nothing when he
    // declined (nothing is saved then); an empty key when none could be read (the address is saved
    // and its key asked at the next all-rights connect). Without one (a program that shows no
    // Portico windows), the address is confirmed alone.
    using ServerKeyQuestion = std::function<std::optional<QByteArray>(const modError::ServerAddress &)>;
    static void SetServerKeyQuestion(ServerKeyQuestion question);

private:
    void cmdSave_Click();

    QLineEdit *txtMainIP;
    QLineEdit *txtMainPort;
    QLineEdit *txtMainTime;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;
    bool m_atStart;
};
