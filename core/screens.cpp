/*
 * Carries a toolbar operation to the screen's own handler, and keeps the process-wide table from
 * menu names to screen factories.
 */
#include "core/screens.h"

namespace desk {

bool ListScreen::run(ListOp op)
{
    // The base handlers do nothing, so without this check an operation the screen lacks would
    // still return true.
    if (!operations().contains(op))
        return false;
    switch (op) {
    case ListOp::GetData:
        GetData();
        break;
    case ListOp::Ins_Data:
        Ins_Data();
        break;
    case ListOp::DelRow:
        DelRow();
        break;
    case ListOp::Print_View:
        Print_View();
        break;
    case ListOp::Excel_View:
        Excel_View();
        break;
    }
    return true;
}

ScreenRegistry &ScreenRegistry::instance()
{
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::add(const QString &menuName, ScreenKind kind, std::function<QWidget *(QWidget *parent)> create)
{
    // Adding a name again replaces its entry.
    m_entries[menuName] = ScreenEntry{kind, std::move(create)};
}

const ScreenEntry *ScreenRegistry::find(const QString &menuName) const
{
    const auto it = m_entries.find(menuName);
    return it == m_entries.end() ? nullptr : &it->second;
}

} // namespace desk
