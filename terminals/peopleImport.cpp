#include "terminals/peopleImport.h"

#include "core/modMain.h"

#include <utility>

namespace modTransper_Att {

PeopleImport::PeopleImport(Saved saved, platform::db::RunOptions options)
    : Run(modMain::DbConn(), std::move(options)), m_saved(std::move(saved))
{
}

bool PeopleImport::save(const std::function<bool()> &save, const QString &key)
{
    const bool saved = batch().row(key, save) > 0;
    // A row that returned with no batch open committed it, this person with it.
    if (!batchOpen())
        handOver();
    return saved;
}

void PeopleImport::finish()
{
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

void PeopleImport::handOver()
{
    // The people of a batch that is no longer there (its commit failed, or the engine took the
    // whole transaction back) are not in the file: the ledger never hands them over.
    ledger().take();
    std::vector<QString> keys;
    for (QString &key : ledger().takeCommitted())
        if (!key.isEmpty())
            keys.push_back(std::move(key));
    if (m_saved && !keys.empty())
        m_saved(keys);
}

} // namespace modTransper_Att
