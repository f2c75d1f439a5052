/*
 * Builds the about window: product name and version, the support links, the database the program
 * is connected to, and the SQL driver plugin that serves that connection. The constructor finds
 * the plugin first, then builds the controls, then installs the window as event filter on every
 * child. That order makes m_plugin ready both for the driver label and for the hidden diagnostic.
 * Key presses on any child pass through eventFilter, which closes the window on the closing keys
 * and feeds every other key to the m, d, a, c sequence. The first show fixes the window's size and
 * frame.
 */
#include "AboutFormUnit.h"

#include "ApplicationUnit.h"
#include "ChildWindowsUnit.h"
#include "ConfigFileUnit.h"
#include "ConnectionUnit.h"
#include "DesktopLinksUnit.h"
#include "HelpUnit.h"
#include "PromptUnit.h"
#include "ValdronaConstantUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPluginLoader>
#include <QPushButton>

namespace {

const QString WebAddress = QStringLiteral("https://www.valdrona.se/");
const QString SupportAddress = QStringLiteral("support@valdrona.se");
const QString LegalNotice = QStringLiteral("Copyright © 2012 Valdrona AB. Alla rättigheter förbehållna.");
const QString MdacPrefix = QStringLiteral("MDAC-version: ");
constexpr char MdacSequence[] = "mdac";
constexpr int AboutHelpContext = 206;

// The Qt version the plugin was built against, as major.minor.patch.build.
QString PluginVersion(const QJsonObject& metaData)
{
    const int version = metaData.value(QStringLiteral("version")).toInt();
    return QStringLiteral("%1.%2.%3.0").arg((version >> 16) & 0xff).arg((version >> 8) & 0xff).arg(version & 0xff);
}

bool ServesDriver(const QJsonObject& metaData, const QString& driverName)
{
    // A Qt SQL driver plugin lists the driver names it serves under MetaData/Keys, for example
    // ["QODBC"]; a file without such metadata gives an empty array and never matches.
    const QJsonArray keys = metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
    return keys.contains(driverName);
}

// A card, the product's other picture.
QPixmap CardPicture()
{
    // Drawn in code at 48 by 32 pixels on a transparent ground: a blue rounded card, a dark stripe
    // across it and a gold chip.
    QPixmap picture(48, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(31, 78, 140));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 47, 31), 4, 4);
    painter.setBrush(QColor(20, 20, 20));
    painter.drawRect(QRectF(0.5, 6, 47, 6));
    painter.setBrush(QColor(214, 178, 82));
    painter.drawRoundedRect(QRectF(6, 16, 10, 8), 1.5, 1.5);
    return picture;
}

QLineEdit* ReadOnlyLine(const QString& name, const QString& text, QWidget* parent)
{
    // Read-only, frameless and on the window's background, the line looks like a label, yet its
    // text can still be selected and copied; the cursor at 0 shows the start of a text longer than
    // the field.
    auto* line = new QLineEdit(text, parent);
    line->setObjectName(name);
    line->setReadOnly(true);
    line->setFrame(false);
    line->setCursorPosition(0);
    line->setPalette(parent->palette());
    line->setBackgroundRole(QPalette::Window);
    return line;
}

} // namespace

TDriverPlugin FindDriverPlugin(const QString& driverName)
{
    TDriverPlugin plugin;
    QStringList folders;
    // Searches the sqldrivers folder under each library path, files in name order, and returns the
    // first file whose metadata lists the driver; only then are Path and Version set. An empty
    // driver name, as when not connected, matches nothing.
    for (const QString& libraryPath : QCoreApplication::libraryPaths()) {
        const QDir folder(libraryPath + QStringLiteral("/sqldrivers"));
        folders.append(folder.path());
        for (const QString& file : folder.entryList(QDir::Files, QDir::Name)) {
            const QJsonObject metaData = QPluginLoader(folder.filePath(file)).metaData();
            if (!driverName.isEmpty() && ServesDriver(metaData, driverName)) {
                plugin.Path = folder.filePath(file);
                plugin.Version = PluginVersion(metaData);
                return plugin;
            }
        }
    }
    // Reached only when nothing matched: with library paths a and b and driver QODBC, the text is
    // "a/sqldrivers;b/sqldrivers (QODBC)"; without a driver it ends in "()".
    plugin.LookedFor = folders.join(u';') + QStringLiteral(" (") + driverName + u')';
    return plugin;
}

QString MdacLabelText(const TDriverPlugin& plugin)
{
    // Either branch fills the label: the version when Path is set, otherwise the search text from
    // FindDriverPlugin.
    return MdacPrefix + (plugin.Path.isEmpty() ? QStringLiteral("Unable to locate ") + plugin.LookedFor : plugin.Version);
}

QString DatabaseLine(quint8 databaseType, const QString& databaseName)
{
    const QString prefix = QStringLiteral("Databas: ");
    // For the server types, databaseName is read as an ini file whose section for that type gives
    // the database and its server or host; for SQLite the name is the database file itself, shown
    // as a full native path. Any other type gives empty text, which leaves DBLabel blank.
    switch (databaseType) {
    case dtMSSQL:
        return prefix + ReadIniString(databaseName, QStringLiteral("MSSQL"), QStringLiteral("DATABASE"))
               + QStringLiteral(" på ") + ReadIniString(databaseName, QStringLiteral("MSSQL"), QStringLiteral("DBSERVER"));
    case dtPostgreSQL:
        return prefix + ReadIniString(databaseName, QStringLiteral("PostgreSQL"), QStringLiteral("DATABASE"))
               + QStringLiteral(" på ") + ReadIniString(databaseName, QStringLiteral("PostgreSQL"), QStringLiteral("HOST"));
    case dtSQLite:
        return prefix + QDir::toNativeSeparators(QFileInfo(databaseName).absoluteFilePath());
    default:
        return {};
    }
}

TAboutForm::TAboutForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Om ") + QString::fromUtf8(ProductName));
    setWindowIcon(ProgramIcon());
    SetHelpContext(*this, AboutHelpContext);
    // Without a connection the driver name is empty, so the search fails and both the label and
    // the diagnostic show the folders searched.
    m_plugin = FindDriverPlugin(IsConnected() ? GetDatabaseEngine().DriverName() : QString());
    // Must come before the filter loop below, which reaches only the children that exist by then.
    BuildControls();
    // Keystrokes pass the window before its controls, for the hidden diagnostic.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
}

void TAboutForm::BuildControls()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ProgramIcon().pixmap(48, 48));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(CardPicture());

    AppnameLabel = new QLabel(QString::fromUtf8(ProductName), this);
    AppnameLabel->setObjectName(QStringLiteral("AppnameLabel"));
    QFont bold = AppnameLabel->font();
    bold.setBold(true);
    AppnameLabel->setFont(bold);
    VersionEdit = ReadOnlyLine(QStringLiteral("VersionEdit"),
                               QStringLiteral("Version ") + QString::fromLatin1(VersionText) + QStringLiteral(" (")
                                   + QString::fromLatin1(BuildDate) + u')',
                               this);
    NoticeLabel = new QLabel(LegalNotice, this);
    NoticeLabel->setObjectName(QStringLiteral("NoticeLabel"));
    WWWLabel = new TLinkLabel(WebAddress, TLinkLabel::TKind::Web, this);
    WWWLabel->setObjectName(QStringLiteral("WWWLabel"));
    EMAILLabel = new TLinkLabel(SupportAddress, TLinkLabel::TKind::Mail, this);
    EMAILLabel->setObjectName(QStringLiteral("EMAILLabel"));
    MdacLabel = new QLabel(MdacLabelText(m_plugin), this);
    MdacLabel->setObjectName(QStringLiteral("MdacLabel"));
    // Blank when not connected; the tooltip repeats the text because a server or file path can be
    // wider than the field.
    DBLabel = ReadOnlyLine(QStringLiteral("DBLabel"),
                           IsConnected() ? DatabaseLine(GetDatabaseType(), GetDatabaseName()) : QString(), this);
    DBLabel->setToolTip(DBLabel->text());
    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    // The window is a child window, not a dialog, so Ok closes it through CloseChildWindow.
    connect(Button1, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

    // Column 0 holds the two pictures and column 1 the texts; rows 3, 6 and 9 stay empty as
    // 8-pixel spacers, and Image1 spans rows 0 to 2 beside the name, version and notice.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(AppnameLabel, 0, 1);
    grid->addWidget(VersionEdit, 1, 1);
    grid->addWidget(NoticeLabel, 2, 1);
    grid->setRowMinimumHeight(3, 8);
    grid->addWidget(WWWLabel, 4, 1, Qt::AlignLeft);
    grid->addWidget(EMAILLabel, 5, 1, Qt::AlignLeft);
    grid->setRowMinimumHeight(6, 8);
    grid->addWidget(MdacLabel, 7, 1);
    grid->addWidget(DBLabel, 8, 1);
    grid->setRowMinimumHeight(9, 8);
    grid->addWidget(Image2, 10, 0, Qt::AlignBottom | Qt::AlignHCenter);
    grid->addWidget(Button1, 10, 1, Qt::AlignRight | Qt::AlignBottom);
    grid->setColumnMinimumWidth(1, 320);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Closing keys are consumed here, so the focused child, such as a link label on Space,
        // never acts on them; every other key is followed for the sequence and then passed on.
        if (IsClosingKey(*key)) {
            Button1->click();
            return true;
        }
        FollowMdacSequence(key);
    }
    return QWidget::eventFilter(watched, event);
}

void TAboutForm::keyPressEvent(QKeyEvent* event)
{
    // Reached for keys the window gets itself rather than through a child; these only close the
    // window, since the sequence is followed in eventFilter alone.
    if (IsClosingKey(*event)) {
        Button1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TAboutForm::IsClosingKey(const QKeyEvent& event)
{
    // "&Ok" is the box's default: a child window has no dialog to press it on Enter.
    if (event.modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return false;
    // Shift is not checked, so Shift+Space still closes.
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space: return true;
    default: return false;
    }
}

void TAboutForm::FollowMdacSequence(const QKeyEvent* event)
{
    // Lowered so that M, D, A, C typed with Caps Lock also count.
    const QString typed = event->text().toLower();
    if (typed.isEmpty())
        return;   // a modifier on its own
    // m_mdacTyped is between 0 and 3 on entry, so the index stays in range. A wrong letter
    // restarts the count, but an m restarts it at 1: typing m, m, d, a, c gives 1, 1, 2, 3, 4.
    if (typed == QLatin1Char(MdacSequence[m_mdacTyped]))
        ++m_mdacTyped;
    else
        m_mdacTyped = typed == QLatin1Char(MdacSequence[0]) ? 1 : 0;
    // sizeof counts the closing zero, so 5 - 1 = 4 letters complete the sequence.
    if (m_mdacTyped < int(sizeof(MdacSequence)) - 1)
        return;
    // Reset before the message, so the next m starts afresh.
    m_mdacTyped = 0;
    Prompt().Message(TMessageKind::Information,
                     m_plugin.Path.isEmpty() ? QStringLiteral("Unable to locate ") + m_plugin.LookedFor
                                             : QDir::toNativeSeparators(m_plugin.Path),
                     TButtons::OK);
}

void TAboutForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show sizes and frames the window; later shows keep what it has.
    if (m_framed)
        return;
    m_framed = true;
    // Fixed to what the layout asks for once all controls hold their texts, so the box cannot be
    // resized.
    setFixedSize(sizeHint());
    FixChildFrame(this, {});
    // Focus goes to Ok rather than into the read-only lines.
    Button1->setFocus();
}
