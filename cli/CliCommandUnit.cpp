#include "CliCommandUnit.h"

QList<TCliOption> CompanyOptions()
{
    return {
        {QCommandLineOption(QStringLiteral("database"),
                            QStringLiteral("Databasens namn i databasmappen, som i databasvalet."), QStringLiteral("NAMN")),
         true},
        {QCommandLineOption(QStringLiteral("user"), QStringLiteral("Användare, när databasen har fler än en person."),
                            QStringLiteral("NAMN")),
         false},
        {QCommandLineOption(QStringLiteral("password"), QStringLiteral("Användarens lösenord."), QStringLiteral("LÖSENORD")),
         false},
    };
}

void RefuseUsage(const QString& message)
{
    throw EUsage(message);
}
