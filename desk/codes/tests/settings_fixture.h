// Fixture of the standard-settings and access-log tests: the test database as the main
// connection and administrator "1" of workplace 00001 logged in.
#pragma once

#include "core/tests/desk_fixture.h"

#include <QComboBox>

class SettingsTest : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::CompCode = QStringLiteral("00001");
        modMain::UserId = QStringLiteral("1");
        modMain::UserName = QStringLiteral("관리자");
        modMain::Today = today();
    }
    void TearDown() override
    {
        DeskFixture::TearDown();
        modMain::UserId.clear();
    }

    // Chooses an entry of a list as the user does, so the window's choice handlers run.
    static void choose(QWidget *w, const QString &name, int index)
    {
        auto *combo = child<QComboBox>(w, name);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
};
