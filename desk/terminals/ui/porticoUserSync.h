// What Horadesk's employee windows tell the Portico server before a retire, re-entry or
// deletion (family 50); other families go to the sync that was installed before.
#pragma once

#include "desk/employees/modEmpRetire.h"

#include <QString>

#include <memory>

namespace porticoUserSync {

class PorticoUserSync : public modEmpRetire::TerminalUserSync {
public:
    explicit PorticoUserSync(std::unique_ptr<modEmpRetire::TerminalUserSync> others);
    bool removeUserFromNodes(const QString &empid, const QString &date) override;
    bool setUserRetireDate(const QString &empid, const QString &date) override;
    bool deleteServerUser(const QString &empid) override;

private:
    bool family50() const;
    std::unique_ptr<modEmpRetire::TerminalUserSync> m_others;
};

} // namespace porticoUserSync
