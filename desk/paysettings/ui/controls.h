// Small builders the pay-setting windows share: named buttons and code lists, and a captioned
// row of a form grid.
#pragma once

#include "platform/ui/inputs.h"

#include <QGridLayout>
#include <QPushButton>

namespace payui {

// A button that Enter never presses by itself.
inline QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

inline platform::ui::CodeCombo *codeCombo(QWidget *parent, const char *name)
{
    auto *box = new platform::ui::CodeCombo(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Caption (the input's buddy) in column 0, the input in column 1 and, when given, a second
// control in column 2; without one the input spans both.
inline void formRow(QGridLayout *grid, QWidget *frame, int row, const QString &caption, QWidget *input,
                    QWidget *beside = nullptr)
{
    grid->addWidget(platform::ui::captionFor(input, caption, frame), row, 0, Qt::AlignRight);
    grid->addWidget(input, row, 1, 1, beside ? 1 : 2);
    if (beside)
        grid->addWidget(beside, row, 2);
}

} // namespace payui
