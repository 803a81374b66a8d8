/*
 * Creates the delete, save and close buttons, connects them and lays them out, leaving the caller
 * to add the returned row to one of its own layouts, since row has no parent here.
 */
#include "desk/codes/ui/editButtons.h"

#include "core/ui/modError.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace desk::codes {

EditButtons makeEditButtons(QDialog *dialog, const char *removeName, std::function<void()> save,
                            std::function<void()> remove)
{
    EditButtons b;
    b.remove = new QPushButton(QStringLiteral("삭제(&D)"), dialog);
    b.remove->setObjectName(QLatin1String(removeName));
    b.save = new QPushButton(QStringLiteral("등록(&S)"), dialog);
    b.save->setObjectName(QStringLiteral("cmdSave"));
    b.close = new QPushButton(QStringLiteral("닫기(&X)"), dialog);
    b.close->setObjectName(QStringLiteral("cmdExt"));
    // A push button in a QDialog starts out auto-default, and Enter in an edit box would then
    // press one of them, possibly delete.
    for (QPushButton *button : {b.remove, b.save, b.close})
        button->setAutoDefault(false);
    QObject::connect(b.save, &QPushButton::clicked, dialog, [save = std::move(save)] { modError::Trap(save); });
    QObject::connect(b.remove, &QPushButton::clicked, dialog, [remove = std::move(remove)] { modError::Trap(remove); });
    QObject::connect(b.close, &QPushButton::clicked, dialog, &QDialog::close);
    b.row = new QHBoxLayout;
    b.row->addStretch();
    b.row->addWidget(b.remove);
    b.row->addWidget(b.save);
    b.row->addWidget(b.close);
    return b;
}

} // namespace desk::codes
