// modError, the window half: the error box that every handler ends with, the yes/no box, and
// the helpers that read and set code combos. The logic half (settings, formatting, error
// texts) is core/modError.h, included here.
#pragma once

#include "core/modError.h"

#include <QString>

#include <exception>
#include <functional>

class QComboBox;
class QLabel;

namespace modError {

// Shows the error box for a failure a handler caught (error icon, the program's title):
// a network failure shows the network text and then reopens modMain::DbConn() (result false);
// the file held past the wait by another PC or program shows the held text (platform::db::heldText())
// and leaves the connection as it is, or, closed, reopens it, telling only the reopen's own cause
// when that fails (result false);
// refused access or a file that is not a database shows the server text; any other failure
// the general text with its description and number (result true).
bool ShowError(const platform::db::DbError &error);
// Any exception: a DbError as above, anything else in the general box with number 0.
bool ShowError(const std::exception &error);
// As above, with what the work the failure stopped left (left, when not empty) after its words.
bool ShowError(const std::exception &error, const QString &left);
bool ShowError(const QString &description, qint64 number);

// Opens modMain::DbConn() again from a window's handler; a cause on the file's own side (another
// PC bringing it to a new version, a file of a newer program) is shown, not thrown. True when open.
bool Reopen();

// A batch run's lost connection: a plain box with the engine's description of the failure under
// the program's title, then modMain::DbConn() reopened. The run then goes on with its next row.
void ReopenAfterLoss(const QString &description);
// As above when error is a lost connection (true); any other failure shows nothing (false).
bool ReopenAfterLoss(const std::exception &error);

// Runs a handler's body with the hourglass cursor, restores the cursor on every way out, and
// reports an exception through ShowError. True when the body ran without an exception.
bool Trap(const std::function<void()> &body);

// Asks a yes/no question with the program's title; defaultChoice 1 makes Yes the default
// button, any other value No. True for Yes.
bool AskYesNo(const QString &question, int defaultChoice = 2);

// Sets the label's text to the log-download step's text.
void ShowTransferStep(QLabel *label, int step);

// Selects the first entry of combo whose text equals value (byCode 0), or whose number written
// with leading zeros to value's length equals value (byCode not 0: "003" matches 3); the first
// entry stays selected when none matches.
void SelectComboItem(QComboBox *combo, int byCode, const QString &value);
// The combo's tag (property "tag") followed by the current entry's number in three digits.
QString GetComboCode(const QComboBox *combo);
// The current entry's number with leading zeros, cut to its last length characters.
QString GetComboItemDataPadded(const QComboBox *combo, int length);

// The default employee picture, Files/empimg.jpg; when the file is missing our own picture (a
// grey figure) is drawn and written there first (Files/ made for the user alone when missing).
// Returns the picture's path; empty when none can be shown: a link or another user's folder at
// Files/, a link or anything but the user's own file at the picture's name (nothing is made or
// read through it), or a picture that could not be written.
QString EnsureDefaultPhoto();

// Shows the employee's stored photo in label, or Files/empimg.jpg when loadStored is 0 or the
// employee has none. Never reports a failure.
void LoadEmployeePhoto(QLabel *label, const QString &empId, int loadStored = 1);

} // namespace modError
