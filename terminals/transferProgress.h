// What a terminal download shows while it runs, whichever the terminal family: the transfer step
// (the texts of modError::TransferStepText), the records received over the line, a bar of known
// length advanced per record stored, and a chance for the window to repaint.
#pragma once

#include <QtGlobal>

namespace desk {

class TransferProgress {
public:
    virtual ~TransferProgress() = default;
    virtual void showStep(int step) = 0;
    virtual void startBar(int maximum) = 0;   // value 0
    virtual void advanceBar() = 0;            // one record done; keeps the window responsive
    // Called now and then while a transfer is under way, between its reports.
    virtual void idle() {}
    // A transfer's records received so far, of total announced: what a bar that follows the line
    // shows before the records are stored. A bar that shows only the storing ignores it.
    virtual void transferred(int /*done*/, int /*total*/) {}
    // The download's records in the file so far (their commits done, a record stored by an earlier
    // download counted): what stays stored should the download stop now.
    virtual void stored(qint64 /*records*/) {}
};

} // namespace desk
