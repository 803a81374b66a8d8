/*
 * The scroll bar holds the number and the box only mirrors it.
 */
#include "enrol/network/ui/stepField.h"

#include <QLineEdit>
#include <QScrollBar>

namespace stepField {

void Make(QWidget *parent, const QString &boxName, const QString &barName, QLineEdit *&box, QScrollBar *&bar)
{
    box = new QLineEdit(parent);
    box->setObjectName(boxName);
    box->setReadOnly(true);
    // Four characters just fit the bar's maximum, 1000.
    box->setMaxLength(4);
    box->setMaximumWidth(60);
    QPalette grey = box->palette();
    grey.setColor(QPalette::Base, QColor(224, 224, 224));
    box->setPalette(grey);
    bar = new QScrollBar(Qt::Vertical, parent);
    bar->setObjectName(barName);
    bar->setRange(0, 1000);
    bar->setSingleStep(1);
    bar->setFixedHeight(box->sizeHint().height());
    // The lambda copies the pointer, as box is a reference to the caller's variable, which may be
    // gone by then.
    QLineEdit *target = box;
    QObject::connect(bar, &QScrollBar::valueChanged, box, [target](int v) { target->setText(QString::number(v)); });
    // No valueChanged comes for the starting value, so 0 is written here.
    box->setText(QString::number(bar->value()));
}

} // namespace stepField
