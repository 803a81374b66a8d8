/*
 * Finds the first reason why an employee form cannot be saved and describes it as a Fault for the
 * window to show. validate runs its checks in order and returns at the first that fails, so a
 * later check can rely on what the earlier ones established. The number and PIN checks sit in
 * familyFault, whose nullopt does not release the form but lets validate go on with the
 * department. Nothing is kept between calls, and the form is not altered.
 */
#include "desk/employees/modEmpRules.h"

#include "core/modUtil.h"

namespace modEmpRules {

namespace {

// The text is the field's label, not a sentence, because both required kinds name a box that
// builds its own message. The initialiser is positional and must follow the member order of Fault.
Fault required(int check, Field field, const QString &label, FaultKind kind = FaultKind::RequiredText)
{
    return Fault{check, field, kind, label, false, true};
}

Fault notice(int check, Field field, const QString &text, bool windowTitle)
{
    return Fault{check, field, FaultKind::Notice, text, windowTitle, true};
}

bool startsWithZero(const QString &text) { return text.startsWith(QLatin1Char('0')); }

// The number and PIN rules of the terminal families; checks 3 to 8.
std::optional<Fault> familyFault(const QString &empid, const QString &pin, SaveMode mode, int family)
{
    // The mode selects the wording; the length check of family 30 is the one rule here that
    // depends on it.
    const bool insert = mode == SaveMode::Insert;
    // Family 30 is settled inside this block: its own return keeps it away from the
    // three-character PIN rule at the end, which has a different message.
    if (family == 30) {
        if (startsWithZero(empid))
            return notice(3, Field::EmpId,
                          insert ? QStringLiteral("사원번호를 0으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. ")
                                 : QStringLiteral("사원번호를 [0]으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. "),
                          true);
        // Checked on insert alone, so an employee already stored with a longer number can still be
        // edited. Nine characters pass, ten are refused.
        if (insert && empid.size() > 9)
            return notice(4, Field::EmpId,
                          QStringLiteral("사원번호를 1-9자리 번호를 입력 할 수 없습니다. 다시 확인 하십시오. "), true);
        // An empty PIN is allowed. Of the others, "0123" stops here, "123" stops at the length
        // check below, and "1234" passes both.
        if (!pin.isEmpty() && startsWithZero(pin))
            return notice(5, Field::Password,
                          insert ? QStringLiteral("사원암호를 0으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. ")
                                 : QStringLiteral("사원암호를 [0]으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. "),
                          true);
        if (!pin.isEmpty() && pin.size() != 4)
            return notice(6, Field::Password, QStringLiteral("사원암호를 4자리로 입력 하십시오. "), true);
        return std::nullopt;
    }
    if (family == 70 && startsWithZero(empid))
        return notice(7, Field::EmpId,
                      QStringLiteral("사원번호를 0으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. "), true);
    // Reached by every family but 30, including 70 once its number has passed. An empty PIN is no
    // fault; "12" is refused and "123" passes.
    if (pin.size() == 1 || pin.size() == 2)
        return Fault{8, Field::Password, FaultKind::Plain,
                     insert ? QStringLiteral("사원암호를 입력하시려면 3자리 이상으로 입력하십시오.")
                            : QStringLiteral("암호를 입력하시려면 3자리 이상으로 입력하십시오."),
                     false, false};
    return std::nullopt;
}

} // namespace

// "3001" gives 30. An empty or non-numeric prefix gives 0, which falls under the general PIN rule.
int familyOf(const QString &deviceCode) { return deviceCode.left(2).toInt(); }

std::optional<Fault> validate(const modEmpData::EmpForm &form, SaveMode mode, int family, bool waiting)
{
    const bool insert = mode == SaveMode::Insert;
    if (form.name.trimmed().isEmpty())
        return required(1, Field::Name, QStringLiteral("사원이름"));
    const QString empid = form.empid.trimmed();
    if (empid.isEmpty())
        return required(2, Field::EmpId, QStringLiteral("사원번호"));
    // Number and PIN go in trimmed, so a leading blank cannot hide a leading zero and blanks do
    // not count towards a length.
    if (auto fault = familyFault(empid, form.password.trimmed(), mode, family))
        return fault;
    if (form.staff.isEmpty())
        return required(9, Field::Staff, QStringLiteral("부서구분"), FaultKind::RequiredCombo);
    const QString email = form.email.trimmed();
    if (!email.isEmpty() && !modUtil::IsValidEmail(email))
        return notice(10, Field::Email,
                      insert ? QStringLiteral("메일 형식이 올바르지 않습니다.")
                             : QStringLiteral("메일 형식이 올바르지 않습니다. 다시 확인 하십시오."),
                      false);
    if (form.insdate.trimmed().isEmpty())
        return required(11, Field::Insdate, QStringLiteral("입사일자"));
    // The date is known to be filled in here, so an empty result means that it could not be read
    // as a date.
    if (modUtil::NormalizeDateText(form.insdate).isEmpty()) {
        Fault f = notice(12, Field::Insdate, QStringLiteral("입사일자의 형식이 일치하지 않습니다. 다시 확인 하십시오. "),
                         true);
        // notice() asks for the focus; this fault takes that back, so the window leaves the focus
        // alone.
        f.focus = false;
        return f;
    }
    // An insert never asks for the work type, even when waiting is set.
    if (!insert && waiting && form.workType.isEmpty())
        return required(13, Field::WorkType, QStringLiteral("근무구분"));
    return std::nullopt;
}

QString confirmText(const QString &name, SaveMode mode)
{
    return name.trimmed()
        + (mode == SaveMode::Insert ? QStringLiteral("님의 사원정보를 등록 하시겠습니까? ")
                                    : QStringLiteral("님의 사원정보를 수정 하시겠습니까? "));
}

} // namespace modEmpRules
