// The first-run decision pending as the login windows of both programs meet it: a file of the
// build before, upgraded on a PC whose settings name no first-run administrator, holding the first
// run's row 1000 with the password he chose and 7778, an earlier import's all-rights row with the
// default PIN; nobody else can log in.
#pragma once

#include "core/modHyDroc.h"
#include "core/modLogin.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "platform/db/db.h"
#include "platform/testing/typing.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace pendingchoice {

// An administrator row as the build before left it: its own number as regid, as both the first
// run's and an import's.
inline void addCandidate(platform::db::Connection &conn, const char *empid, const char *password,
                         const char *level = "E05001")
{
    conn.exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate, enddate, regid) "
                             "values('00001', ?1, 'x', ?2, ?3, '2020-01-01', '9999-12-31', ?1)"),
              {QLatin1String(empid), modHyDroc::EncodeText(QLatin1String(password), modHyDroc::PasswordKey),
               QLatin1String(level)});
}

inline void addRows(platform::db::Connection &conn)
{
    addCandidate(conn, "1000", "1234");
    addCandidate(conn, "7778", modHyDroc::DefaultPin.toLatin1().constData());
}

// Types empid and password into the login window's boxes and presses button with the mouse.
inline void logIn(QWidget *window, const char *button, const QString &empid, const QString &password)
{
    platform::testing::typeKeys(window->findChild<QLineEdit *>(QStringLiteral("txtUserName")), empid);
    platform::testing::typeKeys(window->findChild<QLineEdit *>(QStringLiteral("txtPassword")), password);
    platform::testing::clickButton(window->findChild<QPushButton *>(QLatin1String(button)));
}

// Whether the login of empid with password opened 암호 지정 (closed unanswered at once).
inline bool opensChoice(QWidget *window, const char *button, const QString &empid, const QString &password)
{
    bool opened = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget();
            modal && modal->objectName() == QLatin1String("frmLPwdNew")) {
            opened = true;
            QMetaObject::invokeMethod(modal, "reject");
        }
    });
    guard.start(0);
    logIn(window, button, empid, password);
    guard.stop();
    return opened;
}

// Types the new password twice into the open 암호 지정 and confirms it with a click; the note it
// showed.
inline QString choose(QWidget *choice, const QString &password)
{
    platform::testing::typeKeys(choice->findChild<QLineEdit *>(QStringLiteral("txtNewPwd")), password);
    platform::testing::typeKeys(choice->findChild<QLineEdit *>(QStringLiteral("txtPwdCon")), password);
    const QString note = choice->findChild<QLabel *>(QStringLiteral("lblNote"))->text();
    platform::testing::clickButton(choice->findChild<QPushButton *>(QStringLiteral("cmdOK")));
    return note;
}

// The note of the 암호 지정 that the login of empid with password opens, cancelled unanswered.
inline QString choiceNote(QWidget *window, const QString &empid, const QString &password)
{
    QString note;
    platform::testing::whenShown("frmLPwdNew", [&](QWidget *choice) {
        note = choice->findChild<QLabel *>(QStringLiteral("lblNote"))->text();
        platform::testing::clickButton(choice->findChild<QPushButton *>(QStringLiteral("cmdCancel")));
    });
    logIn(window, "cmdAdmin", empid, password);
    return note;
}

// In a login window over the rows of addRows: the default PIN of 7778 opens no choice and is told
// that the decision waits (lastMessage); 1000's own password opens the choice, which gives its
// reason (FirstRunChoiceText) and logs him in with the password chosen there, and the file notes
// the choice for the first all-rights login after the decision.
inline void expectPendingChoice(QWidget *window, const char *button, platform::db::Connection &conn,
                                const std::function<QString()> &lastMessage)
{
    EXPECT_FALSE(opensChoice(window, button, QStringLiteral("7778"), modHyDroc::DefaultPin));
    EXPECT_EQ(lastMessage(), modTransper_Att::FirstRunUndecidedText);
    EXPECT_FALSE(opensChoice(window, button, QStringLiteral("7778"), QStringLiteral(" 7395 ")));
    EXPECT_NE(modMain::UserId, QStringLiteral("7778"));

    QString note;
    platform::testing::whenShown("frmLPwdNew", [&](QWidget *choice) { note = choose(choice, QStringLiteral("5678")); });
    logIn(window, button, QStringLiteral("1000"), QStringLiteral("1234"));
    EXPECT_TRUE(note.startsWith(modLogin::FirstRunChoiceText)) << note.toStdString();
    EXPECT_EQ(modMain::UserId, QStringLiteral("1000"));
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from TAdminNotice where kind = ?1"),
                          {modTransper_Att::kPendingChoiceNotice + QStringLiteral("1000")})
                  .toInt(),
              1);
    EXPECT_EQ(conn.scalar(QStringLiteral("select regid from TMaster where empid = '7778'")).toString(),
              QStringLiteral("7778"))
        << "7778 waits for the decision still";
}

} // namespace pendingchoice
