#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

// A copy of a test program running as a process of its own, spoken to by lines
// on its standard input and output. A line "quit" asks it to end; one that does
// not is killed when the object goes.
class TProgramCopy {
public:
    static constexpr int ProcessWaitMs = 30000;

    // The child set-up runs in the new process before the program starts (to
    // take another user's identity, say).
    explicit TProgramCopy(const QString& program, const std::function<void()>& childSetUp = {})
    {
        m_process.setProgram(program);
        if (childSetUp)
            m_process.setChildProcessModifier(childSetUp);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        m_process.waitForStarted(ProcessWaitMs);
    }
    ~TProgramCopy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(ProcessWaitMs))
                m_process.kill();
        }
    }
    TProgramCopy(const TProgramCopy&) = delete;
    TProgramCopy& operator=(const TProgramCopy&) = delete;

    // The next line the copy writes, or nothing when it ends or stays silent.
    QByteArray NextLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(ProcessWaitMs))
                return {};
        }
        return m_process.readLine().trimmed();
    }
    void Send(const QByteArray& line) { m_process.write(line + '\n'); }
    // Sends a line and returns the line that answers it.
    QByteArray Ask(const QByteArray& line)
    {
        Send(line);
        return NextLine();
    }
    bool Finished(int waitMs = ProcessWaitMs)
    {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(waitMs);
    }
    bool Running() const { return m_process.state() == QProcess::Running; }
    int ExitCode() const { return m_process.exitCode(); }
    void Kill()
    {
        m_process.kill();
        m_process.waitForFinished(ProcessWaitMs);
    }

private:
    QProcess m_process;
};

// The test program of that name copied into the folder as "qvb": a program path
// that no other test run uses.
inline QString InstalledCopy(const QTemporaryDir& folder, const QString& testProgram)
{
    const QString program = folder.filePath(QStringLiteral("qvb"));
    QFile::copy(QCoreApplication::applicationDirPath() + u'/' + testProgram, program);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
}
