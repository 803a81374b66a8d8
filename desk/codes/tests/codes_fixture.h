// Window tests of the codes area: the test database as the main connection, a logged-in
// administrator of workplace 1, and the model-30 family.
#pragma once

#include "core/tests/desk_fixture.h"

#include <QApplication>
#include <QComboBox>

class CodesWindowTest : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::DeviceCode = QStringLiteral("30");
        modMain::CompCode = QStringLiteral("00001");
        modMain::UserId = QStringLiteral("1");
        modMain::UserName = QStringLiteral("관리자");
        modMain::Today = today();
    }
};
