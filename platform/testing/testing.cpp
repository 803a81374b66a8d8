#include "platform/testing/testing.h"

#include "platform/db/schema.h"
#include "platform/settings/settings.h"

#include <QDir>
#include <QSettings>
#include <QWidget>

namespace platform::testing {

TempHome::TempHome()
{
    m_previous = qgetenv("HORALUX_HOME");
    qputenv("HORALUX_HOME", m_dir.path().toUtf8());
    platform::settings::UserStore(QStringLiteral("Horalux")).clearSection();
    platform::settings::UserStore(QStringLiteral("Horadesk")).clearSection();
    platform::settings::UserStore(QStringLiteral("Horaenrol")).clearSection();
    platform::settings::UserStore(QStringLiteral("Veltoris")).clearSection();
}

TempHome::~TempHome()
{
    if (m_previous.isEmpty())
        qunsetenv("HORALUX_HOME");
    else
        qputenv("HORALUX_HOME", m_previous);
}

void AppFixture::SetUp()
{
    m_home = std::make_unique<TempHome>();
    QDir().mkpath(m_home->file(QStringLiteral("Data")));
    m_db = std::make_unique<platform::db::Connection>();
    platform::db::openDatabase(*m_db, dbPath(), 5);
    m_prompter = std::make_unique<platform::ui::ScriptedPrompterGuard>();
}

void AppFixture::TearDown()
{
    m_prompter.reset();
    m_db.reset();
    m_home.reset();
}

QString AppFixture::dbPath() const { return m_home->file(QStringLiteral("Data/Horalux.db")); }

QString grabToPng(QWidget *widget, const QString &name)
{
    const QString dir = QStringLiteral(HORALUX_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

} // namespace platform::testing
