/*
 * Holds the scanner settings in one program-wide object and moves them between that object and the
 * settings file. Loading repairs unreadable values as it goes, while saving updates the object
 * first and the file second. CheckNumbers turns typed text into settings without touching the
 * shared object, so a dialog can check first and then pass the result to SaveScannerSettings. The
 * enrolment prompts are a plain lookup by step number.
 */
#include "enrol/frame/modScanner.h"

#include "platform/input/number.h"
#include "platform/settings/settings.h"

namespace modScanner {

namespace {

// Serves both as the section name and as the model prefix that LoadScannerSettings compares with.
const QString Section = QStringLiteral("10");

struct Key {
    const char *name;
    int fallback;
};
// In the order the values are checked.
constexpr Key Keys[] = {{"MinMinutiaCount", 10}, {"imageDPI", 500},     {"threshold", 47},
                        {"FAR", 1},              {"SearchForDuplicates", 1}, {"ShowMinutiaes", 1},
                        {"ShowSingularPoints", 1}, {"ShowBlockedOrientations", 1}};

int readKey(const Key &key)
{
    const QString name = QLatin1String(key.name);
    bool ok = false;
    // A missing or empty entry fails to convert just as "47a" does, and both lead to the fallback.
    const int value = platform::settings::readIni(Section, name).trimmed().toInt(&ok);
    if (ok)
        return value;
    platform::settings::writeIni(Section, name, QString::number(key.fallback));
    return key.fallback;
}

} // namespace

Settings &ScannerSettings()
{
    // The explicit zeros override the defaults in the struct, so a minutia count of 0 rather than
    // 10 shows that nothing has been loaded.
    static Settings settings {0, false, 0, 0, 0, false, false, false};
    return settings;
}

void LoadScannerSettings(const QString &deviceCode)
{
    if (deviceCode.left(2) != Section)
        return;
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = readKey(Keys[i]);
    Settings &s = ScannerSettings();
    s.minMinutiaCount = v[0];
    s.imageDPI = v[1];
    s.threshold = v[2];
    s.far = v[3];
    // Any number other than 0 switches a flag on.
    s.searchForDuplicates = v[4] != 0;
    s.showMinutiaes = v[5] != 0;
    s.showSingularPoints = v[6] != 0;
    s.showBlockedOrientations = v[7] != 0;
}

bool SaveScannerSettings(const Settings &s)
{
    const std::pair<const char *, int> values[] = {
        {"MinMinutiaCount", s.minMinutiaCount}, {"imageDPI", s.imageDPI},
        {"threshold", s.threshold},             {"FAR", s.far},
        {"ShowMinutiaes", s.showMinutiaes},     {"ShowSingularPoints", s.showSingularPoints},
        {"ShowBlockedOrientations", s.showBlockedOrientations}, {"SearchForDuplicates", s.searchForDuplicates}};
    // Takes effect before the file is written, so the new settings apply in this run even when the
    // result is false.
    ScannerSettings() = s;
    bool ok = true;
    for (const auto &[key, value] : values)
        ok = platform::settings::writeIni(Section, QLatin1String(key), QString::number(value)) && ok;
    return ok;
}

std::optional<NumberRefusal> CheckNumbers(const QString &threshold, const QString &dpi, const QString &minCount,
                                          Settings &into)
{
    struct Box {
        const QString &text;
        const char *empty;
        const char *name;
        int low, high;
        int Settings::*field;
    };
    // The order gives the box number reported in a refusal: 0 threshold, 1 DPI, 2 count.
    const Box boxes[] = {{threshold, "Enter threshold", "Threshold", 0, 100, &Settings::threshold},
                         {dpi, "Enter DPI", "Image DPI", 1, 32767, &Settings::imageDPI},
                         {minCount, "Enter count", "Minimal Minutia Count", 0, 32767, &Settings::minMinutiaCount}};
    // Empty boxes are looked for in a pass of their own, before any range: with threshold "200"
    // and an empty count, the refusal is "Enter count" for box 2.
    for (int i = 0; i < 3; ++i) {
        if (boxes[i].text.isEmpty())
            return NumberRefusal {QLatin1String(boxes[i].empty), i};
    }
    for (int i = 0; i < 3; ++i) {
        const platform::input::Reading r = platform::input::readNumber(
            boxes[i].text, platform::input::countRule(QLatin1String(boxes[i].name), boxes[i].low, boxes[i].high));
        if (!r.ok)
            return NumberRefusal {r.message, i};
        // Fields are filled one at a time, so after a refusal at the DPI box the threshold is
        // already in the target; use it only when nullopt comes back.
        into.*(boxes[i].field) = int(r.value);
    }
    return std::nullopt;
}

QString GetEnrolStepText(int step)
{
    switch (step) {
    case 0: return QStringLiteral("사원을 선택하십시오.");
    case 1: return QStringLiteral("지문등록 손가락을 선택하십시오.");
    case 2: return QStringLiteral("지문을 단말기에 접촉[1]하십시오.");
    case 3: return QStringLiteral("지문을 단말기에 접촉[2]하십시오.");
    case 4: return QStringLiteral("선택지문이 있습니다. 다른 손가락을 등록하십시오.");
    case 5: return QStringLiteral("지문등록을 실패. 다시 시도 하십시오.");
    case 6: return QStringLiteral("지문등록을 성공. 다른 손가락을 선택하십시오.");
    case 7: return QStringLiteral("지문등록을 성공. 다른 사원을 선택하십시오.");
    default: return QStringLiteral("지문등록이 완료. 삭제 후에 다시 등록하십시오.");
    }
}

} // namespace modScanner
