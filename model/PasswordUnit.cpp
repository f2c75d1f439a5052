/*
 * Hashes, checks and sets person passwords in libsodium's Argon2id string format, and asks the
 * user for a new password twice. A stored password without the Argon2id prefix is plain text:
 * VerifyPassword compares it directly, and UpgradeLoginPassword replaces the logged-in person's
 * plain password with a hash of the text typed. SetPersonPassword writes the Persons row and keeps
 * the in-memory login person in step with it.
 */
#include "PasswordUnit.h"

#include "ErrorUnit.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "QueryUnit.h"

#include <sodium.h>

namespace {

const QString HashPrefix = QStringLiteral("$argon2id$");

// libsodium picks its fastest code and seeds its random source once per program.
void InitSodium()
{
    // The static runs sodium_init only once; a failure is remembered, and every later call throws
    // again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw EError(QStringLiteral("The password library could not be started!"));
}

// Asks one password through the prompt; false when the user cancels.
bool AskPassword(const QString& text, QString& password)
{
    password.clear();
    return Prompt().InputQuery(QStringLiteral("Nytt lösenord"), text, password, TEcho::Hidden);
}

} // namespace

QString HashPassword(const QString& password)
{
    InitSodium();
    const QByteArray text = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The interactive limits are libsodium's settings for logins. The salt is random, so the same
    // password gives a different string each time, and VerifyPassword must be used instead of
    // comparing strings.
    if (crypto_pwhash_str(hash, text.constData(), static_cast<unsigned long long>(text.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw EError(QStringLiteral("Out of memory while hashing a password!"));
    // The hash string is ASCII and null-terminated, so Latin-1 reads it unchanged.
    return QString::fromLatin1(hash);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(HashPrefix);
}

bool VerifyPassword(const QString& stored, const QString& typed)
{
    // A value without the Argon2id prefix is taken as a plain password and compared as text.
    if (!IsPasswordHash(stored))
        return stored == typed;
    InitSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray text = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), text.constData(), static_cast<unsigned long long>(text.size()))
        == 0;
}

void SetPersonPassword(int personId, const QString& password)
{
    // An empty password stores NULL, which leaves the person with no password.
    const QString stored = password.isEmpty() ? QString() : HashPassword(password);
    TValdrona_ADOQuery query;
    query.AddValue(TablePrefix + QStringLiteral("Persons"), QStringLiteral("Password"),
                   stored.isEmpty() ? QVariant() : QVariant(stored));
    query.AddCondition(TablePrefix + QStringLiteral("Persons"), QStringLiteral("Person_ID"), personId);
    query.Execute(TablePrefix + QStringLiteral("Persons"), skUpdate);
    // The logged-in person is saved again by the settings; it must not write the old password back.
    if (IsLoggedIn() && GetLoginPerson().Id == personId)
        GetLoginPerson().Password = stored;
}

void UpgradeLoginPassword(const QString& typed)
{
    const TPerson& person = GetLoginPerson();
    // Only a plain password is replaced; a missing or already hashed one is left alone.
    if (person.Password.isEmpty() || IsPasswordHash(person.Password))
        return;
    try {
        SetPersonPassword(person.Id, typed);
    } catch (const EError&) {
        // Nothing is lost: the plain password still logs in and is replaced another time.
    }
}

QString NewPasswordFault(const QString& password, const QString& repeated)
{
    if (password.isEmpty())
        return QStringLiteral("Lösenordet får inte vara tomt.");
    if (password != repeated)
        return QStringLiteral("Lösenorden är inte lika. Ange samma lösenord två gånger.");
    return QString();
}

bool AskPasswordFor(int personId, const QString& question)
{
    QString password;
    QString repeated;
    // The loop asks again until both entries pass, or until the user cancels either prompt; on a
    // mismatch it shows the fault and asks for both entries again.
    while (AskPassword(question, password)
           && AskPassword(QStringLiteral("Ange det nya lösenordet en gång till:"), repeated)) {
        if (const QString fault = NewPasswordFault(password, repeated); !fault.isEmpty()) {
            ShowError(fault);
            continue;
        }
        SetPersonPassword(personId, password);
        return true;
    }
    return false;
}

bool ChooseFirstPassword(TPerson& person)
{
    const QString name = person.GetDisplayText();
    if (AskPasswordFor(person.Id, QStringLiteral("Välj ett lösenord för %1. Ett nytt företag, eller en ny person, "
                                                 "har inget lösenord ännu.")
                                      .arg(name))) {
        // The person is reloaded so that the caller's object carries the new hash.
        person.LoadById(person.Id);
        return true;
    }
    ShowWarning(QStringLiteral("Inget lösenord valdes för %1, så %1 loggades inte in. Lösenordet väljs vid nästa "
                               "inloggning i programmet.")
                    .arg(name));
    return false;
}
