#pragma once

class QCommandLineParser;

// Opening a company for one command, as the program does at start-up: the
// database of the database folder by its name, the structure version check, and
// the login (automatic for a company of one person, else --user and --password).
// Closes the company again when it goes out of scope.
class TCliCompany {
public:
    explicit TCliCompany(const QCommandLineParser& parser);
    ~TCliCompany();
    TCliCompany(const TCliCompany&) = delete;
    TCliCompany& operator=(const TCliCompany&) = delete;

    // False when the company could not be opened; the reason was printed.
    bool IsOpen() const { return m_loggedIn; }

private:
    bool m_connected = false;
    bool m_loggedIn = false;
};
