// Fixture of the standard-settings and access-log tests: the test database as the main
// connection and administrator "1" of workplace 00001 logged in.
#pragma once

#include "desk/core/modMain.h"
#include "platform/testing/testing.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QWidget>

class SettingsTest : public platform::testing::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        modMain::DbPath = dbPath();
        ASSERT_TRUE(modMain::OpenDatabase());
        modMain::CompCode = QStringLiteral("00001");
        modMain::UserId = QStringLiteral("1");
        modMain::UserName = QStringLiteral("관리자");
        modMain::Today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    void TearDown() override
    {
        modMain::CloseDatabase();
        modMain::UserId.clear();
        AppFixture::TearDown();
    }

    template <typename T = QWidget>
    static T *child(QWidget *w, const QString &name)
    {
        T *c = w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    // Chooses an entry of a list as the user does, so the window's choice handlers run.
    static void choose(QWidget *w, const QString &name, int index)
    {
        auto *combo = child<QComboBox>(w, name);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void click(QWidget *w, const QString &name) { child<QAbstractButton>(w, name)->click(); }
};
