// How the main window reaches the screens of every area: each area registers the screens
// its menu items open, and list screens answer the toolbar's list operations.
#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace desk {

// The operations the toolbar asks of the active child window.
enum class ListOp { GetData, Ins_Data, DelRow, Print_View, Excel_View };

// A list or summary screen implements the operations it has and names them in operations().
class ListScreen {
public:
    virtual ~ListScreen() = default;
    virtual QSet<ListOp> operations() const = 0;
    virtual void GetData() {}
    virtual void Ins_Data() {}
    virtual void DelRow() {}
    virtual void Print_View() {}
    virtual void Excel_View() {}
    // Runs op when the screen has it; false when it does not.
    bool run(ListOp op);
};

// How a menu item shows its screen: a child window of the main window (created on first use,
// brought to the front when chosen again) or a modal dialog owned by the main window.
enum class ScreenKind { Child, Modal };

struct ScreenEntry {
    ScreenKind kind;
    std::function<QWidget *(QWidget *parent)> create;
};

// Screens by the object name of the menu item that opens them ("mnuLOffice", ...).
class ScreenRegistry {
public:
    static ScreenRegistry &instance();
    void add(const QString &menuName, ScreenKind kind, std::function<QWidget *(QWidget *parent)> create);
    const ScreenEntry *find(const QString &menuName) const;
    bool contains(const QString &menuName) const { return find(menuName) != nullptr; }

private:
    std::map<QString, ScreenEntry> m_entries;
};

} // namespace desk
