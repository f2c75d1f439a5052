#pragma once

#include <QLabel>
#include <QString>

// Web and mail addresses handed to the desktop's default programs. When the
// desktop cannot open one, the user is told so and the program goes on.
void OpenInBrowser(const QString& url);
void OpenMailTo(const QString& address);

// A label that looks and acts as a link: blue, underlined, the hand pointer,
// its address as hint; a click hands the address to the desktop.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    enum class TKind { Web, Mail };
    TLinkLabel(const QString& address, TKind kind, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_address;
    TKind m_kind;
};
