// What kind of value an input takes (an amount, a rate, a clock time, a duration...): how its
// text reads, how an accepted value shows, and the editor a grid cell of the kind opens.
#pragma once

#include "platform/input/reading.h"

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace platform::ui {

// A kind is plain data, so that any area can describe one without changing the grid.
struct InputKind {
    // Reads typed text: the value, or a refusal whose Korean message names the field. Required.
    std::function<input::Reading(const QString &text)> read;
    // The text a cell shows for an accepted value; unset: the typed text, trimmed. An empty
    // typed text always leaves the cell empty.
    std::function<QString(qint64 value)> show;
    // Creates the cell editor (for instance a box that groups digits as one types); unset: a
    // plain line edit. The grid sets the editor's frame and alignment.
    std::function<QLineEdit *(QWidget *parent)> editor;
};

} // namespace platform::ui
