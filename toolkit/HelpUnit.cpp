#include "HelpUnit.h"

#include "ApplicationUnit.h"
#include "ErrorUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString& HelpFileName()
{
    static QString fileName;
    return fileName;
}

QPointer<THelpViewer>& Viewer()
{
    static QPointer<THelpViewer> viewer;
    return viewer;
}

QPointer<QWidget>& HelpArea()
{
    static QPointer<QWidget> area;
    return area;
}

const char* const HelpContextProperty = "HelpContext";
constexpr int HelpAreaMargin = 16;
constexpr int NarrowestHelpWidth = 360;

// Beside a dialog, on the side with more room, narrowed to that room as far as it
// stays readable: the dialog stays in sight.
QRect BesideDialog(const QRect& dialog, const QRect& available, QSize size)
{
    const int roomRight = available.right() - dialog.right() - HelpAreaMargin;
    const int roomLeft = dialog.left() - available.left() - HelpAreaMargin;
    QRect frame(QPoint(0, 0), size);
    frame.setWidth(std::max(NarrowestHelpWidth, std::min(std::max(roomRight, roomLeft), size.width())));
    if (roomRight >= roomLeft)
        frame.moveTopLeft(dialog.topRight() + QPoint(HelpAreaMargin, 0));
    else
        frame.moveTopRight(dialog.topLeft() - QPoint(HelpAreaMargin, 0));
    return frame;
}

// Over the right-hand part of the work area, below the menus and tool bars, so that
// the window the user asks about stays in sight at its left.
QRect OverHelpArea(QSize size)
{
    const QRect area(HelpArea()->mapToGlobal(QPoint(0, 0)), HelpArea()->size());
    QRect frame(QPoint(0, 0), size);
    frame.moveTopRight(area.topRight() + QPoint(-HelpAreaMargin, HelpAreaMargin));
    return frame;
}

// Beside the modal dialog the viewer belongs to, else over the work area; kept on the screen.
void PlaceHelpViewer(THelpViewer& viewer)
{
    const QWidget* dialog = viewer.parentWidget();
    const QWidget* near = dialog ? dialog : HelpArea().data();
    const QScreen* screen = near && near->isVisible() ? near->screen() : nullptr;
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = dialog ? BesideDialog(dialog->frameGeometry(), available, viewer.size()) : OverHelpArea(viewer.size());
    frame.moveLeft(std::max(available.left(), std::min(frame.left(), available.right() - frame.width())));
    frame.moveTop(std::max(available.top(), std::min(frame.top(), available.bottom() - frame.height())));
    viewer.resize(frame.size());
    viewer.move(frame.topLeft());
}

void ShowTopicOfHelpFile(const QString& topic)
{
    // A modal dialog blocks every window but its own: the viewer is made the
    // dialog's window. A viewer of another dialog, or of another file (the tests
    // switch installations), is replaced.
    QWidget* owner = QApplication::activeModalWidget();
    if (!Viewer() || Viewer()->FileName() != HelpFile() || Viewer()->parentWidget() != owner) {
        delete Viewer();
        Viewer() = new THelpViewer(HelpFile(), owner);
        PlaceHelpViewer(*Viewer());
    }
    Viewer()->ShowTopic(topic);
    Viewer()->show();
    Viewer()->raise();
    Viewer()->activateWindow();
}

// The main window's F1 is a shortcut of its own window, which a modal dialog
// blocks; this F1 serves the modal dialogs, application-wide.
class THelpKeyOfModalDialogs : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        const auto* receiver = qobject_cast<const QWidget*>(watched);
        const QWidget* dialog = QApplication::activeModalWidget();
        if (!receiver || !dialog || receiver->window() != dialog)
            return false;
        RunGuarded([dialog] { ShowHelpOf(*dialog); });
        return true;
    }
};

void InstallHelpKeyOfModalDialogs()
{
    static QPointer<THelpKeyOfModalDialogs> helpKey;
    if (helpKey || !QCoreApplication::instance())
        return;
    helpKey = new THelpKeyOfModalDialogs(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(helpKey);
}

// The context of the child window a main window shows in front; its current one
// also while a dialog has taken the activation from the main window.
int ContextOfCurrentChild(const QWidget& window)
{
    const auto* mainWindow = qobject_cast<const QMainWindow*>(&window);
    const auto* area = mainWindow ? qobject_cast<const QMdiArea*>(mainWindow->centralWidget()) : nullptr;
    const QMdiSubWindow* current = area ? area->currentSubWindow() : nullptr;
    return current && current->widget() ? HelpContextOf(*current->widget()) : 0;
}

} // namespace

THelpFile::THelpFile(const QString& fileName) : m_fileName(fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EError(QStringLiteral("File: ") + fileName + QStringLiteral(" does not exist!"));
    const QString html = QString::fromUtf8(file.readAll());
    static const QRegularExpression marker(QStringLiteral("<!--(topic\\s+(\\S+)|end)\\s*-->"));
    QString name;
    qsizetype start = 0;
    for (auto match = marker.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (!name.isEmpty())
            m_topics.insert(name, html.mid(start, found.capturedStart() - start));
        name = found.captured(2);
        start = found.capturedEnd();
    }
    if (m_topics.isEmpty())
        throw EError(QStringLiteral("File: ") + fileName + QStringLiteral(" holds no help topics!"));
}

QString THelpFile::Topic(const QString& name) const
{
    const auto topic = m_topics.constFind(name);
    if (topic == m_topics.cend())
        throw EError(QStringLiteral("Help topic ") + name + QStringLiteral(" not found in ") + m_fileName);
    return *topic;
}

THelpViewer::THelpViewer(const QString& fileName, QWidget* parent)
    : QWidget(parent, Qt::Window), m_file(fileName), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with its main window, never because the help is still open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Hjälp"));
    resize(560, 480);
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (m_file.HasTopic(link.fragment()))
            ShowTopic(link.fragment());
    });
    auto* contents = new QPushButton(QStringLiteral("&Innehåll"), this);
    contents->setObjectName(QStringLiteral("ContentsButton"));
    connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(QString::fromLatin1(ContentsTopic)); });
    auto* close = new QPushButton(QStringLiteral("&Stäng"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addLayout(buttons);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // The help about a dialog ends with the dialog.
    if (parent)
        parent->installEventFilter(this);
}

bool THelpViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous())
        close();
    return QWidget::eventFilter(watched, event);
}

void THelpViewer::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The keyboard goes back to the dialog the help was about.
    if (parentWidget() && parentWidget()->isVisible())
        parentWidget()->activateWindow();
}

void THelpViewer::ShowTopic(const QString& name)
{
    m_browser->setHtml(m_file.Topic(name));
    m_current = name;
}

QString THelpViewer::Text() const
{
    return m_browser->toPlainText();
}

void SetHelpFile(const QString& fileName)
{
    HelpFileName() = fileName;
    InstallHelpKeyOfModalDialogs();
}

QString HelpFile()
{
    return HelpFileName();
}

void ShowHelpContents()
{
    ShowTopicOfHelpFile(QString::fromLatin1(ContentsTopic));
}

void ShowHelp(int context)
{
    ShowTopicOfHelpFile(QString::number(context));
}

THelpViewer* OpenHelpViewer()
{
    return Viewer();
}

void CloseHelpViewer()
{
    if (Viewer())
        Viewer()->close();
}

void SetHelpArea(QWidget* area)
{
    HelpArea() = area;
}

void SetHelpContext(QWidget& window, int context)
{
    window.setProperty(HelpContextProperty, context);
}

int HelpContextOf(const QWidget& window)
{
    return window.property(HelpContextProperty).toInt();
}

int HelpContextFor(const QWidget& window)
{
    for (const QWidget* widget = &window; widget; widget = widget->parentWidget()) {
        if (const int own = HelpContextOf(*widget); own > 0)
            return own;
        if (const int shown = ContextOfCurrentChild(*widget); shown > 0)
            return shown;
    }
    return 0;
}

void ShowHelpOf(const QWidget& window)
{
    if (const int context = HelpContextFor(window); context > 0)
        ShowHelp(context);
    else
        ShowHelpContents();
}
