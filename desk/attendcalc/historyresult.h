// The result of processing one history row, as TEHistory.attoption and etc store it, and the
// names of the terminal function keys that the history screens filter and show.
#pragma once

#include <QString>

namespace modTstData {

// The result of a history row whose date or time cannot be read: marked processed without
// being applied. Its last digit is not 1, so the history screens list it as not applied.
constexpr int kUnreadableHistoryRow = 90;

// The text of a result code: the kind ("출근기록", "퇴근기록", "외출기록", "복귀기록" by the tens
// digit), a blank and the outcome by the last digit; a last digit outside 0..6 gives the kind
// alone. Codes ending in 5 read as "출근기록 인증없음(X)", in 6 as "퇴근기록 이미처리(X)";
// kUnreadableHistoryRow as "인증일시 오류(X)".
QString GetResultText(int code);

// "10" "Enter", "16".."19" "F1".."F4", and back; any other text gives empty text.
QString ConvertFuncKey(const QString &text);

} // namespace modTstData
