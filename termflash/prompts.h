// The boxes Termflash shows, behind one interface so tests can answer them.
#pragma once

#include <QString>

class QWidget;

namespace termflash {

class Prompts {
public:
    enum class Icon { Information, Error };
    virtual ~Prompts() = default;
    // OK/Cancel question with the information icon; true for OK.
    virtual bool confirm(QWidget *parent, const QString &text) = 0;
    virtual void message(QWidget *parent, const QString &text, Icon icon) = 0;
    // An existing firmware file, or an empty text when the operator cancels.
    virtual QString openFirmwareFile(QWidget *parent, const QString &folder) = 0;
};

// Message boxes titled "Termflash" and the desktop's file-open dialog.
class BoxPrompts : public Prompts {
public:
    bool confirm(QWidget *parent, const QString &text) override;
    void message(QWidget *parent, const QString &text, Icon icon) override;
    QString openFirmwareFile(QWidget *parent, const QString &folder) override;
};

} // namespace termflash
