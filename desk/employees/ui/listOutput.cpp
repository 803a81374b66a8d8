#include "desk/employees/ui/listOutput.h"

#include "platform/ui/grid.h"

namespace emplist {

// Stand-ins until the printing area's entry points are in the tree.
void showPreview(platform::ui::Grid *, const QString &, const QString &, const QString &,
                 const std::array<QString, 3> &, const std::array<QString, 3> &)
{
}

void exportList(platform::ui::Grid *, const QString &, int, const std::array<QString, 4> &,
                const std::array<QString, 4> &)
{
}

} // namespace emplist
