/*
 * Implements IPrompt with modal Qt dialogs parented to the application's active window. The
 * constructor installs the object with SetPrompt and the destructor installs nullptr, so it serves
 * only while it lives. Message maps the message kind to an icon and a Swedish caption, builds the
 * buttons from ButtonsOf, and pairs each button with its answer. After the box closes, it looks up
 * the clicked button among those pairs and falls back to EscapeAnswer. The file and company-place
 * dialogs return the user's choice, and PickAccount hands off to an injected picker.
 */
#include "GuiPromptUnit.h"

#include "CompanyPlaceFormUnit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

QWidget* DialogParent()
{
    // When no window of the application is active this is null and the dialogs open without a
    // parent.
    return QApplication::activeWindow();
}

QMessageBox::Icon IconOf(TMessageKind kind)
{
    switch (kind) {
    case TMessageKind::Error: return QMessageBox::Critical;
    case TMessageKind::Warning: return QMessageBox::Warning;
    case TMessageKind::Information: return QMessageBox::Information;
    case TMessageKind::Confirmation: return QMessageBox::Question;
    }
    // Reached only for a value outside the enum.
    return QMessageBox::NoIcon;
}

// The caption the message boxes of the home platform carry for each kind.
QString CaptionOf(TMessageKind kind)
{
    switch (kind) {
    case TMessageKind::Error: return QStringLiteral("Fel");
    case TMessageKind::Warning: return QStringLiteral("Varning");
    case TMessageKind::Information: return QStringLiteral("Information");
    case TMessageKind::Confirmation: return QStringLiteral("Bekräfta");
    }
    return QString();
}

struct TButtonSpec {
    TAnswer Answer;
    QMessageBox::ButtonRole Role;
    const char* Text;
};

QList<TButtonSpec> ButtonsOf(TButtons buttons)
{
    // The roles let QMessageBox order the buttons by the platform's convention.
    const TButtonSpec ok{TAnswer::OK, QMessageBox::AcceptRole, "OK"};
    const TButtonSpec cancel{TAnswer::Cancel, QMessageBox::RejectRole, "Avbryt"};
    const TButtonSpec yes{TAnswer::Yes, QMessageBox::YesRole, "Ja"};
    const TButtonSpec no{TAnswer::No, QMessageBox::NoRole, "Nej"};
    switch (buttons) {
    case TButtons::OK: return {ok};
    case TButtons::YesNo: return {yes, no};
    case TButtons::OKCancel: return {ok, cancel};
    case TButtons::Yes: return {yes};
    case TButtons::YesNoCancel: return {yes, no, cancel};
    }
    // Fallback for a value outside the enum.
    return {ok};
}

// Closing the box without a button gives the most cautious answer of its set.
TAnswer EscapeAnswer(TButtons buttons)
{
    switch (buttons) {
    case TButtons::OK: return TAnswer::OK;
    case TButtons::Yes: return TAnswer::Yes;
    case TButtons::YesNo: return TAnswer::No;
    case TButtons::OKCancel:
    case TButtons::YesNoCancel: return TAnswer::Cancel;
    }
    return TAnswer::Cancel;
}

} // namespace

QString DisplayLines(const QString& text)
{
    QString lines = text;
    // Replaces in a copy, since the parameter is const: "A\r\nB" becomes "A\nB".
    return lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

TGuiPrompt::TGuiPrompt()
{
    // From here on the application's prompts go to this object.
    SetPrompt(this);
}

TGuiPrompt::~TGuiPrompt()
{
    SetPrompt(nullptr);
}

TAnswer TGuiPrompt::Message(TMessageKind kind, const QString& text, TButtons buttons,
                            std::optional<TAnswer> defaultAnswer)
{
    QMessageBox box(IconOf(kind), CaptionOf(kind), DisplayLines(text), QMessageBox::NoButton, DialogParent());
    QList<QPair<QAbstractButton*, TAnswer>> answers;
    for (const TButtonSpec& spec : ButtonsOf(buttons))
        answers.append({box.addButton(QString::fromUtf8(spec.Text), spec.Role), spec.Answer});
    // The first button stays the default unless one matches defaultAnswer; with nullopt nothing
    // matches. For YesNo with No requested, the No button becomes the default.
    QAbstractButton* defaultButton = answers.first().first;
    for (const auto& [button, answer] : answers) {
        if (answer == defaultAnswer)
            defaultButton = button;
    }
    // Buttons added with a role are push buttons, so the cast holds.
    box.setDefaultButton(static_cast<QPushButton*>(defaultButton));
    box.exec();
    for (const auto& [button, answer] : answers) {
        if (box.clickedButton() == button)
            return answer;
    }
    // Reached when the clicked button is none of the listed ones.
    return EscapeAnswer(buttons);
}

namespace {

// A short question would make a box too narrow for its caption, which the
// window manager then cuts ("Nytt lös... Klient"); the caption as the title bar
// shows it, with the program's name, sets the field's least width.
int InputFieldWidth(const QInputDialog& dialog)
{
    constexpr int LeastWidth = 320;
    constexpr int TitleBarButtons = 120;
    // Builds the caption as the title bar shows it, followed by the program's display name.
    const QString title = dialog.windowTitle() + QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
    // Title bars commonly draw the caption in bold.
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    // The title's width plus room for the title-bar buttons, at least 320: a title 180 wide gives
    // 300, so 320 is used.
    return std::max(LeastWidth, QFontMetrics(titleFont).horizontalAdvance(title) + TitleBarButtons);
}

} // namespace

bool TGuiPrompt::InputQuery(const QString& caption, const QString& prompt, QString& value, TEcho echo)
{
    QInputDialog dialog(DialogParent());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    // Hidden echo shows the typed characters masked.
    dialog.setTextEchoMode(echo == TEcho::Hidden ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Avbryt"));
    // The dialog's layout sets its size from its fields, so the field is widened.
    if (auto* field = dialog.findChild<QLineEdit*>())
        field->setMinimumWidth(InputFieldWidth(dialog));
    // On cancel the caller's value is left as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

QString TGuiPrompt::SaveFileName(const QString& caption, const QString& folder,
                                 const QString& proposedName, const QString& filter)
{
    // An empty proposed name starts in the folder itself; otherwise the name is joined to the
    // folder.
    const QString start = proposedName.isEmpty() ? folder : QDir(folder).filePath(proposedName);
    return QFileDialog::getSaveFileName(DialogParent(), caption, start, filter);
}

QString TGuiPrompt::OpenFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(DialogParent(), caption, folder, filter);
}

int TGuiPrompt::PickAccount()
{
    // Without a picker the answer is 0.
    return m_accountPicker ? m_accountPicker() : 0;
}

bool TGuiPrompt::AskCompanyPlace(const QString& name, TCompanyPlace& place, TServerCompany& server)
{
    TCompanyPlaceForm form(name, server, DialogParent());
    if (form.exec() != QDialog::Accepted)
        return false;
    place = form.Place();
    // The server is overwritten only for a server place; otherwise the caller's value stays as
    // passed.
    if (place == TCompanyPlace::Server)
        server = form.Server();
    return true;
}

void TGuiPrompt::Beep()
{
    QApplication::beep();
}
