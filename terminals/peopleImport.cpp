#include "terminals/peopleImport.h"

#include "desk/core/modMain.h"

#include <utility>

namespace modTransper_Att {

PeopleImport::PeopleImport(Saved saved, platform::db::RunOptions options)
    : Run(modMain::DbConn(), std::move(options)), m_saved(std::move(saved))
{
}

bool PeopleImport::save(const std::function<bool()> &save, const QString &key)
{
    bool saved = false;
    try {
        saved = batch().row(save);
    } catch (...) {
        forgetLostBatch();
        throw;
    }
    if (saved && !key.isEmpty())
        m_waiting.push_back(key);
    // A row that returned with no batch open committed it, this person with it.
    if (!batchOpen())
        handOver();
    return saved;
}

void PeopleImport::finish()
{
    forgetLostBatch();
    batch().finish();
    handOver();
}

void PeopleImport::settle() noexcept
{
    try {
        finish();
    } catch (...) {
        // The people of a batch that could not be committed come again next time.
    }
}

void PeopleImport::forgetLostBatch()
{
    const auto &db = modMain::DbConn();
    if (!(batchOpen() && db.isOpen() && db.inTransaction()))
        m_waiting.clear();
}

void PeopleImport::handOver()
{
    std::vector<QString> keys;
    keys.swap(m_waiting);
    if (m_saved && !keys.empty())
        m_saved(keys);
}

} // namespace modTransper_Att
