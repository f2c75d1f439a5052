#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QTextBrowser;

// The help file: HTML whose topics begin with a marker comment "<!--topic NAME-->"
// (the contents page is "contents", the screens have their context numbers) and
// whose last topic ends with "<!--end-->".
class THelpFile {
public:
    // Raises when the file is missing or holds no topic.
    explicit THelpFile(const QString& fileName);
    bool HasTopic(const QString& name) const { return m_topics.contains(name); }
    // The topic's HTML; raises when the file has no such topic.
    QString Topic(const QString& name) const;
    QString FileName() const { return m_fileName; }

private:
    QString m_fileName;
    QMap<QString, QString> m_topics;
};

// One window that shows one topic at a time; the links "#NAME" lead to other topics.
// With a parent (the modal dialog it tells about) it closes when the parent hides.
class THelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit THelpViewer(const QString& fileName, QWidget* parent = nullptr);
    void ShowTopic(const QString& name);
    QString CurrentTopic() const { return m_current; }
    QString FileName() const { return m_file.FileName(); }
    QString Text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    THelpFile m_file;
    QTextBrowser* m_browser;
    QString m_current;
};

inline constexpr const char* ContentsTopic = "contents";

// The application's help file, set once when the main window is created. From
// then on F1 in a modal dialog opens the help at the dialog's topic
// (ShowHelpOf): the dialog blocks the main window and its F1.
void SetHelpFile(const QString& fileName);
QString HelpFile();
// The work area the help viewer opens over, beside the menus rather than on them.
void SetHelpArea(QWidget* area);
// Opens the help viewer at the contents page or at a context number. While a
// modal dialog is open the viewer is its child window, so that the dialog does
// not block it; it closes with the dialog.
void ShowHelpContents();
void ShowHelp(int context);
// The open help viewer, if any.
THelpViewer* OpenHelpViewer();
// Closes the help viewer, if one is open: the help ends with the window it belongs to.
void CloseHelpViewer();

// A window that has a help context of its own (201 to 214) names it here; F1 in the
// main window or in the dialog opens the help there.
void SetHelpContext(QWidget& window, int context);
// The window's own help context, or 0 when it has none.
int HelpContextOf(const QWidget& window);
// The topic F1 opens for a window: its own context; for a main window, that of its
// active child window; else that of the window it was opened over, and so on
// outwards. 0 when none of them has one.
int HelpContextFor(const QWidget& window);
// Opens the help at HelpContextFor(window), or at the contents when it is 0.
void ShowHelpOf(const QWidget& window);
