/*
 * Shows a fixed block of Korean help text in a small read-only window. The static HelpLines builds
 * the text as a list of lines, and the constructor joins them and hands the result to the text box
 * once, so the window needs no input or stored data.
 */
#include "desk/codes/ui/frmHelp.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

frmHelp::frmHelp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("옵션 설정 도움말"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    rText = new QPlainTextEdit(this);
    rText->setObjectName(QStringLiteral("rText"));
    rText->setReadOnly(true);
    // Continuation lines are aligned by leading spaces, so wrapping is off; a line wider than the
    // window scrolls sideways instead of breaking.
    rText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The join puts a newline between entries but none after the last, hence the one added here.
    rText->setPlainText(HelpLines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rText);
    resize(760, 460);
}

QStringList frmHelp::HelpLines()
{
    const QString indent(10, QLatin1Char(' '));
    QStringList lines;
    lines << QStringLiteral(" 근무계산설정") << QString();
    // Both terms share the same four rules, so the wording is kept once and filled in per pass.
    // The fourth rule holds %1 twice, and a single arg call replaces both. Each pass adds five
    // entries, the last an empty separator.
    for (const char16_t *term : {u"지각", u"조퇴"}) {
        const QString t = QString::fromUtf16(term);
        lines << QStringLiteral(" %1계산: 설정 10분단위 내림 -> 11분일 경우 10, 22분일 경우 20분으로 계산").arg(t)
              << QStringLiteral(" %1계산: 설정 10분단위 올림 -> 11분일 경우 20, 22분일 경우 30분으로 계산").arg(t)
              << QStringLiteral(" %1계산: 설정 10분단위 자동 -> 사사오입을 적용").arg(t)
              << QStringLiteral(" %1계산: 설정없음은 %1시간을 계산하지 않을 경우(단 정근은 %1시간을 제외한 근무시간임.)").arg(t)
              << QString();
    }
    lines << QStringLiteral(" 정근계산: 설정 10분단위 내림 -> 11분일 경우 10, 22분일 경우 20분으로 계산")
          << QStringLiteral(" 정근계산: 설정 10분단위 올림 -> 11분일 경우 20, 22분일 경우 30분으로 계산")
          << QStringLiteral(" 정근계산: 설정 10분단위 자동 -> 사사오입을 적용")
          << QStringLiteral(" 정근계산: 설정없음 정근시간을 계산하지 않음") << QString()
          << QStringLiteral(" 교대기준: 일반교대 형태 설정 -> 정기적인 교대근무를 하는 경우에 해당됩니다.")
          << indent + QStringLiteral("이 옵션은 인사->급여및 시간설정에서 설정한 내용이 적용 됩니다.")
          << QStringLiteral(" 교대기준: 지각시간 형태 설정 -> 비정규적 교대근무를 하는 경우에 해당됩니다.")
          << indent + QStringLiteral("예로 2시간 30분으로 설정을 할 경우, 인사->급여및 시간설정에서 설정한 최초의 설정값을 기준으로 ")
          << indent + QStringLiteral("지각이 2시간 30분을 초과 할 경우 다음 근무설정값을 기준으로 근무시간을 계산함.")
          << indent + QStringLiteral("즉 교대시간이 2개 이상인 경우에는 자동적으로 다음 셋팅 시간을 설정하여 계산하는 방식임")
          << QString()
          << QStringLiteral(" 초과시간계산: 일반적인 초과시간 계산 -> 야근과 지각을 구분하여 수당을 부여 할 때 계산하는 방식임.")
          << QStringLiteral(" 초과시간계산: 초과시간-지각시간 계산 -> 철야가 없으며, 지각과 야근의 수당율이 동일 할 경우 ")
          << indent + QStringLiteral("계산하는 방식임.");
    return lines;
}
