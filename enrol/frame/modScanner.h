// The PC scanner's settings (section "10" of the settings file) with their defaults, the
// thresholds of the false-acceptance choices, and the prompts of the enrolment steps.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace modScanner {

struct Settings {
    int minMinutiaCount = 10;
    bool searchForDuplicates = true;
    int imageDPI = 500;
    int threshold = 47;
    int far = 1; // position 0 to 3 of the false-acceptance choice
    bool showMinutiaes = true;
    bool showSingularPoints = true;
    bool showBlockedOrientations = true;
};

// The program-wide settings the enrolment reads at every touch. Empty (all 0 and off) until
// LoadScannerSettings served a model-10 code.
Settings &ScannerSettings();

// For a model code beginning with "10": reads the eight keys of section "10"; a value that is
// not a whole number takes its default, which is written back. Any other code: nothing.
void LoadScannerSettings(const QString &deviceCode);
// Writes the eight keys into section "10" and makes them the program-wide settings; false when
// the settings file cannot be written.
bool SaveScannerSettings(const Settings &settings);

// The false-acceptance choices and the threshold each puts into the threshold box.
struct FarChoice {
    const char *text;
    int threshold;
};
inline constexpr std::array<FarChoice, 4> FarChoices {{{"1% (Threshold 22)", 22},
                                                       {"0.1 % (Threshold 34)", 34},
                                                       {"0.01 % (Threshold 47)", 47},
                                                       {"0.001 % (Threshold 63)", 63}}};

// The dialog's three number boxes as typed: the settings they give, or the refusal to show
// (the message and which box: 0 threshold, 1 DPI, 2 count).
struct NumberRefusal {
    QString message;
    int box = 0;
};
std::optional<NumberRefusal> CheckNumbers(const QString &threshold, const QString &dpi, const QString &minCount,
                                          Settings &into);

// The prompt of an enrolment step (8 and any other value: enrolment complete).
QString GetEnrolStepText(int step);

} // namespace modScanner
