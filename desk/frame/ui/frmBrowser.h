// The browser window: an address box and a toolbar whose addresses open in the desktop's web
// browser. Each use of the menu item makes a new window.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QToolBar;
class QUrl;

class frmBrowser : public QWidget {
    Q_OBJECT

public:
    explicit frmBrowser(QWidget *parent = nullptr);

    // Opens an address in the desktop's browser; tests replace it. False when it failed.
    static inline std::function<bool(const QUrl &)> OpenUrl;
    static QString HomeAddress();
    static QString SearchAddress();

    // The address the window opens when it is shown first.
    QString StartingAddress;

    // Opens the address and records it in the window's history.
    void Navigate(const QString &address);
    // A toolbar button by its key: "뒤로", "앞으로", "새로 고침", "홈", "검색", "중지".
    void RunButton(const QString &key);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void open(const QString &address);

    QToolBar *tbToolBar = nullptr;
    QWidget *picAddress = nullptr;
    QComboBox *cboAddress = nullptr;
    QLabel *brwWebBrowser = nullptr;
    QStringList m_history;
    int m_position = -1;
    bool m_started = false;
};
