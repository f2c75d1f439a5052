#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The Qt SQL driver plugin that serves a connection: its file and version.
struct TDriverPlugin {
    QString Path;       // empty when no plugin of the driver was found
    QString Version;    // four numbers joined by "."
    QString LookedFor;  // the folders searched
};
TDriverPlugin FindDriverPlugin(const QString& driverName);
// "MDAC-version: " + the version, or why there is none.
QString MdacLabelText(const TDriverPlugin& plugin);
// "Databas: " + where the company lives; empty for an unknown database type.
QString DatabaseLine(quint8 databaseType, const QString& databaseName);

// "Om Valdrona konteringsprogram": version, database, driver and the support links.
class TAboutForm : public QWidget {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Image2;
    QLabel* AppnameLabel;
    QLineEdit* VersionEdit;
    QLabel* NoticeLabel;
    QLabel* WWWLabel;
    QLabel* EMAILLabel;
    QLabel* MdacLabel;
    QLineEdit* DBLabel;
    QPushButton* Button1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Enter, Esc and Space close the box, wherever its focus is.
    static bool IsClosingKey(const QKeyEvent& event);
    void BuildControls();
    // The hidden diagnostic: m, d, a, c typed in a row shows the plugin's path.
    void FollowMdacSequence(const QKeyEvent* event);

    TDriverPlugin m_plugin;
    int m_mdacTyped = 0;
    bool m_framed = false;
};
