/*
 * Sends messages and yes/no questions to one replaceable object and keeps the title they carry;
 * both are shared by the whole process. The shortcuts fetch prompter and title at each call, so a
 * change holds from the next call on. BoxPrompter blocks in a modal box until it is closed, while
 * ScriptedPrompter opens nothing, records the call and answers from its queue.
 */
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace platform::ui {

namespace {

// Built on first use. prompter() dereferences it unchecked, so it may be empty only inside
// setPrompter().
std::unique_ptr<Prompter> &current()
{
    static std::unique_ptr<Prompter> p = std::make_unique<BoxPrompter>();
    return p;
}

QString &title()
{
    static QString t = QStringLiteral("Horalux");
    return t;
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The window manager draws a title in a font of its own, often larger and bold, and cuts what
// does not fit beside its buttons, while the box measures its title in the program's font: the
// box is made as wide as the whole title needs in such a font (within the screen).
void fitTitle(QMessageBox &box)
{
    // A font sized in pixels reports a point size of -1, hence the two branches: 10 pt becomes
    // 12.5 pt, 16 px becomes 20 px.
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else
        font.setPixelSize(font.pixelSize() * 5 / 4);
    // A title 300 wide with a font height of 20 needs 300 + 8 * 20 = 460; on a screen 400 wide the
    // cap makes it 360.
    const int needed = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + 8 * QFontMetrics(font).height();
    const QScreen *screen = box.screen();
    const int width = screen ? std::min(needed, screen->availableGeometry().width() - 40) : needed;
    // QMessageBox sets its own size from its layout, so an empty row across all grid columns
    // widens it where resize() would not last.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

} // namespace

Prompter &prompter() { return *current(); }

std::unique_ptr<Prompter> setPrompter(std::unique_ptr<Prompter> p)
{
    // Moved out first: assigning over the old prompter would destroy it instead of handing it
    // back.
    std::unique_ptr<Prompter> previous = std::move(current());
    current() = p ? std::move(p) : std::make_unique<BoxPrompter>();
    return previous;
}

void setMessageTitle(const QString &t) { title() = t; }
QString messageTitle() { return title(); }

void info(const QString &text) { prompter().message(text, MessageIcon::Information, title()); }
void warn(const QString &text) { prompter().message(text, MessageIcon::Warning, title()); }
void error(const QString &text) { prompter().message(text, MessageIcon::Error, title()); }
bool askYesNo(const QString &text, bool defaultYes)
{
    return prompter().ask(text, title(), defaultYes, MessageIcon::Question);
}

void BoxPrompter::message(const QString &text, MessageIcon icon, const QString &t)
{
    QMessageBox box(boxIcon(icon), t, text, QMessageBox::Ok, QApplication::activeWindow());
    fitTitle(box);
    box.exec();
}

bool BoxPrompter::ask(const QString &text, const QString &t, bool defaultYes, MessageIcon icon)
{
    QMessageBox box(boxIcon(icon), t, text, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    fitTitle(box);
    // Escape or closing the box counts as No, whichever button is the default.
    return box.exec() == QMessageBox::Yes;
}

void ScriptedPrompter::message(const QString &text, MessageIcon icon, const QString &t)
{
    m_entries.push_back({text, t, icon, false, false});
}

bool ScriptedPrompter::ask(const QString &text, const QString &t, bool defaultYes, MessageIcon icon)
{
    // Queued answers go first, each used once: after answer(false) the first question gets No, the
    // next one m_defaultAnswer.
    bool yes = m_defaultAnswer;
    if (!m_answers.empty()) {
        yes = m_answers.front();
        m_answers.pop_front();
    }
    m_entries.push_back({text, t, icon, true, yes, defaultYes});
    return yes;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.text;
    return out;
}

QStringList ScriptedPrompter::messages() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        if (!e.question)
            out << e.text;
    return out;
}

ScriptedPrompterGuard::ScriptedPrompterGuard()
{
    auto scripted = std::make_unique<ScriptedPrompter>();
    // Taken before the move, which leaves scripted empty.
    m_scripted = scripted.get();
    m_previous = setPrompter(std::move(scripted));
}

// The ScriptedPrompter comes back as an unused temporary and dies here, so pointers to it end with
// the guard. Nested guards must end in reverse order.
ScriptedPrompterGuard::~ScriptedPrompterGuard() { setPrompter(std::move(m_previous)); }

} // namespace platform::ui
