// Message boxes and yes/no questions, through one service that tests replace with a script.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

class QWidget;

namespace platform::ui {

enum class MessageIcon { None, Information, Warning, Error, Question };

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows a message with an OK button.
    virtual void message(const QString &text, MessageIcon icon, const QString &title) = 0;
    // Asks a yes/no question; defaultYes chooses the default button. True means Yes.
    virtual bool ask(const QString &text, const QString &title, bool defaultYes, MessageIcon icon) = 0;
};

// The prompter in force: the real one unless a test installed another.
Prompter &prompter();
// Installs a prompter and returns the previous one (nullptr restores the real one).
std::unique_ptr<Prompter> setPrompter(std::unique_ptr<Prompter> p);

// The title every message box carries; after login it is the workplace's name.
void setMessageTitle(const QString &title);
QString messageTitle();

// Shortcuts that use the program's title.
void info(const QString &text);
void warn(const QString &text);
void error(const QString &text);
bool askYesNo(const QString &text, bool defaultYes = false);

// Shows QMessageBox, parented to the active window.
class BoxPrompter : public Prompter {
public:
    void message(const QString &text, MessageIcon icon, const QString &title) override;
    bool ask(const QString &text, const QString &title, bool defaultYes, MessageIcon icon) override;
};

// Records every message and answers questions from a queue (Yes when the queue is empty
// and no default answer was set). For tests.
class ScriptedPrompter : public Prompter {
public:
    struct Entry {
        QString text;
        QString title;
        MessageIcon icon;
        bool question;
        bool answer;
        bool defaultYes = false;   // for a question: Yes was the default button
    };

    void message(const QString &text, MessageIcon icon, const QString &title) override;
    bool ask(const QString &text, const QString &title, bool defaultYes, MessageIcon icon) override;

    void answer(bool yes) { m_answers.push_back(yes); }
    void setDefaultAnswer(bool yes) { m_defaultAnswer = yes; }
    const std::vector<Entry> &entries() const { return m_entries; }
    QStringList texts() const;
    // The texts of the messages, questions left out.
    QStringList messages() const;
    QString lastText() const { return m_entries.empty() ? QString() : m_entries.back().text; }
    void clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
    std::deque<bool> m_answers;
    bool m_defaultAnswer = true;
};

// Installs a ScriptedPrompter for the life of the guard and restores the previous one.
class ScriptedPrompterGuard {
public:
    ScriptedPrompterGuard();
    ~ScriptedPrompterGuard();
    ScriptedPrompter &operator*() { return *m_scripted; }
    ScriptedPrompter *operator->() { return m_scripted; }

private:
    ScriptedPrompter *m_scripted;
    std::unique_ptr<Prompter> m_previous;
};

} // namespace platform::ui
