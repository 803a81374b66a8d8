/*
 * Asks whether to reconnect after a failed transfer and, for a link error, starts the server
 * program.
 */
#include "porticowindows/ui/reconnect.h"

#include "core/ui/modError.h"
#include "porticowindows/modDevice_50_1.h"
#include "platform/settings/settings.h"
#include "portico/serverprogram.h"

#include <QApplication>

namespace modDevice_50_1 {

void ReconnectServerPrompt(qint32 error)
{
    if (!modError::AskYesNo(QStringLiteral("서버와의 통신에 문제가 있습니다. 데이터 전송 중 에러가 발생 했습니다. \r\n\r\n"
                                           "서버와 재연결 하시겠습니까? "),
                            1))
        return;
    if (IsLinkError(error))
        portico::startServerProgram(platform::settings::programFolder());
    // Reached on every Yes, link error or not; a No returns earlier and leaves the override cursor
    // as it is.
    QApplication::restoreOverrideCursor();
}

} // namespace modDevice_50_1
