// What a terminal download shows while it runs, whichever the terminal family: the transfer step
// (the texts of modError::TransferStepText), a bar of known length advanced per record, and a
// chance for the window to repaint.
#pragma once

namespace desk {

class TransferProgress {
public:
    virtual ~TransferProgress() = default;
    virtual void showStep(int step) = 0;
    virtual void startBar(int maximum) = 0;   // value 0
    virtual void advanceBar() = 0;            // one record done; keeps the window responsive
    // Called now and then while a transfer without records to count is under way.
    virtual void idle() {}
};

} // namespace desk
