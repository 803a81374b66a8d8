/*
 * Maps stored result codes to their Korean text and function key numbers to key names and back, by
 * plain lookups that keep no state.
 */
#include "desk/attendcalc/historyresult.h"

#include <array>

namespace modTstData {

QString GetResultText(int code)
{
    // Tested first because the tens digit of 90 matches no kind and its last digit 0 would read as
    // "적용없음(X)" behind an empty kind.
    if (code == kUnreadableHistoryRow)
        return QStringLiteral("인증일시 오류(X)");
    QString kind;
    if (code < 20)
        kind = QStringLiteral("출근기록");
    else if (code < 30)
        kind = QStringLiteral("퇴근기록");
    else if (code < 40)
        kind = QStringLiteral("외출기록");
    else if (code < 50)
        kind = QStringLiteral("복귀기록");
    QString outcome;
    switch (code % 10) {
    case 0: outcome = QStringLiteral("적용없음(X)"); break;
    case 1: outcome = QStringLiteral("정상처리(O)"); break;
    case 2: outcome = QStringLiteral("중복처리(X)"); break;
    case 3: outcome = QStringLiteral("이미처리(X)"); break;
    case 4: outcome = QStringLiteral("기록완료(X)"); break;
    // Endings 5 and 6 replace the kind chosen above, so 35 reads "출근기록 인증없음(X)" although 30 to 39
    // is the going-out range: the text names the record that stopped the punch.
    case 5:
        outcome = QStringLiteral("인증없음(X)");
        kind = QStringLiteral("출근기록");
        break;
    case 6:
        outcome = QStringLiteral("이미처리(X)");
        kind = QStringLiteral("퇴근기록");
        break;
    default: return kind;
    }
    return kind + QLatin1Char(' ') + outcome;
}

QString ConvertFuncKey(const QString &text)
{
    static const std::array<std::pair<const char *, const char *>, 5> keys{
        {{"10", "Enter"}, {"16", "F1"}, {"17", "F2"}, {"18", "F3"}, {"19", "F4"}}};
    // Numbers and names share no text, so one pass serves both directions.
    for (const auto &[code, name] : keys) {
        if (text == QLatin1String(code))
            return QLatin1String(name);
        if (text == QLatin1String(name))
            return QLatin1String(code);
    }
    return {};
}

} // namespace modTstData
