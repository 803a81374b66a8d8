/*
 * Enrols fingerprints in a modal dialog and returns them as base64 text. Enrol opens the first
 * matching scanner and passes each image to the dialog's touch, which turns it into a sample;
 * three samples are merged into one template, and the dialog accepts itself once it has a template
 * per finger. The result holds either the joined templates or an error number with its text.
 */
#include "porticowindows/ui/fingerCapture.h"

#include "platform/fingerprint/fingerprint.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace fingerCapture {

namespace {

class CaptureDialog : public QDialog {
public:
    CaptureDialog(QWidget *parent, int fingers, fingerprint::Matcher &matcher)
        : QDialog(parent), m_fingers(fingers), m_matcher(matcher)
    {
        setObjectName(QStringLiteral("frmFingerCapture"));
        setWindowTitle(QStringLiteral("지문등록"));
        lblPrompt = new QLabel(this);
        lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
        lblPrompt->setMinimumWidth(320);
        lblPrompt->setAlignment(Qt::AlignCenter);
        auto *cancel = new QPushButton(QStringLiteral("취소(&C)"), this);
        cancel->setObjectName(QStringLiteral("btnCancel"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(lblPrompt);
        layout->addWidget(cancel, 0, Qt::AlignRight);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        showPrompt();
    }

    void touch(const fingerprint::GreyImage &image)
    {
        const QByteArray sample = m_matcher.extract(image, 500);
        // A failed touch leaves m_count alone, so just that touch is repeated.
        if (sample.isEmpty()) {
            lblPrompt->setText(QStringLiteral("지문을 인식하지 못하였습니다. 다시 접촉하십시오."));
            return;
        }
        m_samples[std::size_t(m_count++)] = sample;
        if (m_count < 3) {
            showPrompt();
            return;
        }
        // Reset before merging, so both outcomes go on with touch 1: a mismatch costs this
        // finger's three samples but not the template of a finger done before.
        m_count = 0;
        QByteArray templ;
        if (m_matcher.generalize(m_samples, templ) < 0) {
            lblPrompt->setText(QStringLiteral("같은 손가락이 아닙니다. 처음부터 다시 접촉하십시오."));
            return;
        }
        m_templates << QString::fromLatin1(templ.toBase64());
        if (m_templates.size() >= m_fingers)
            accept();
        else
            showPrompt();
    }

    // The base64 alphabet has no ';', so the separator cannot occur inside a template.
    QString data() const { return m_templates.join(QLatin1Char(';')); }

private:
    void showPrompt()
    {
        // Both numbers count from 1: one template stored and two samples taken give finger 2,
        // touch [3].
        lblPrompt->setText(QStringLiteral("손가락 %1: 지문을 스캐너에 접촉[%2]하십시오.")
                               .arg(m_templates.size() + 1)
                               .arg(m_count + 1));
    }

    QLabel *lblPrompt = nullptr;
    int m_fingers;
    fingerprint::Matcher &m_matcher;
    int m_count = 0;
    std::array<QByteArray, 3> m_samples;
    QStringList m_templates;
};

} // namespace

Result Enrol(QWidget *parent, int fingers)
{
    Result result;
    auto manager = fingerprint::createManager();
    QString id;
    // Without a manager the list is empty, id stays empty and manager is not dereferenced below
    // either.
    for (const QString &candidate : manager ? manager->ids() : QStringList())
        if (candidate.startsWith(fingerprint::ScannerIdPrefix)) {
            id = candidate;
            break;
        }
    std::unique_ptr<fingerprint::Scanner> scanner = id.isEmpty() ? nullptr : manager->open(id);
    if (!scanner) {
        result.error = ErrNoScanner;
        result.errorText = QStringLiteral("지문인식기를 찾을 수 없습니다.");
        return result;
    }
    auto matcher = fingerprint::makeMatcher();
    // Clamped: 0 asks for one finger, 5 for two.
    CaptureDialog dialog(parent, qBound(1, fingers, 2), *matcher);
    // The callback refers to the local dialog, so the scanner is stopped before either return
    // below destroys it.
    scanner->start([&dialog](const fingerprint::GreyImage &image) { dialog.touch(image); });
    const bool done = dialog.exec() == QDialog::Accepted;
    scanner->stop();
    if (!done) {
        result.error = ErrCancelled;
        result.errorText = QStringLiteral("지문등록이 취소되었습니다.");
        return result;
    }
    result.data = dialog.data();
    return result;
}

} // namespace fingerCapture
