/*
 * Keeps the process-wide prompt behind Prompt() and SetPrompt(), and implements the console
 * fallback. The installed pointer is a function-local static, initialised on first use whatever
 * order other statics start in; while it is null, Prompt() hands out one console prompt that lives
 * for the whole run.
 */
#include "PromptUnit.h"

#include <cstdio>

namespace {
IPrompt*& CurrentPrompt()
{
    static IPrompt* prompt = nullptr;
    return prompt;
}
}

IPrompt& Prompt()
{
    static TConsolePrompt console;
    // The console prompt is used both before any SetPrompt and after SetPrompt(nullptr).
    return CurrentPrompt() ? *CurrentPrompt() : console;
}

void SetPrompt(IPrompt* prompt)
{
    CurrentPrompt() = prompt;
}

TAnswer TConsolePrompt::Message(TMessageKind, const QString& text, TButtons buttons, std::optional<TAnswer>)
{
    // Messages are joined with CR LF; a terminal wants plain line feeds.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    std::fprintf(stderr, "%s\n", lines.toLocal8Bit().constData());
    // The answer is the declining button or the only one: OK gives OK, Yes gives Yes, OKCancel
    // gives Cancel, YesNo and YesNoCancel give No; the default answer is not consulted.
    switch (buttons) {
    case TButtons::OK: return TAnswer::OK;
    case TButtons::Yes: return TAnswer::Yes;
    case TButtons::OKCancel: return TAnswer::Cancel;
    case TButtons::YesNo:
    case TButtons::YesNoCancel: return TAnswer::No;
    }
    // Reached only for a value outside the enumerators.
    return TAnswer::Cancel;
}

bool TConsolePrompt::InputQuery(const QString&, const QString&, QString&, TEcho)
{
    return false;
}

QString TConsolePrompt::SaveFileName(const QString&, const QString&, const QString&, const QString&)
{
    return {};
}

QString TConsolePrompt::OpenFileName(const QString&, const QString&, const QString&)
{
    return {};
}

int TConsolePrompt::PickAccount()
{
    return 0;
}

bool TConsolePrompt::AskCompanyPlace(const QString&, TCompanyPlace&, TServerCompany&)
{
    return false;
}

void TConsolePrompt::Beep()
{
    std::fputc('\a', stderr);
}

void ShowError(const QString& text)
{
    Prompt().Message(TMessageKind::Error, text, TButtons::OK);
}

void ShowWarning(const QString& text)
{
    Prompt().Message(TMessageKind::Warning, text, TButtons::OK);
}

void ShowInformation(const QString& text)
{
    Prompt().Message(TMessageKind::Information, text, TButtons::OK);
}
