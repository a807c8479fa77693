/*
 * Answers WinHelp calls by opening local HTML pages through the desktop. A help file's name is
 * reduced to its stem, which is looked up as a folder under "help" in the program's directory; the
 * page is then chosen inside it and passed on as a file URL. A missing folder or page is reported
 * in a message box. Two variables shared by the whole file let tests set the program directory and
 * receive the URL instead of having it opened.
 */
#include "platform/user/help.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstring>

#include "platform/gdi/text_internal.h"
#include "platform/system/env.h"
#include "platform/user/commdlg_internal.h"
#include "platform/user/msgbox.h"

namespace {

std::function<void(const std::string&)> helpAnswerer;
std::string testProgramDirectory;

QString ProgramDirectory()
{
    if (!testProgramDirectory.empty())
        return QFile::decodeName(testProgramDirectory.c_str());
    return QFileInfo(QFile::decodeName(plat::ProgramPath().c_str())).absolutePath();
}

// The help file's name without its folder and extension. The name is
// program text (cp1251, or UTF-8 by the display rule).
QString BaseName(const char* file)
{
    const char* name = file;
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    const std::u32string text = plat::gdi::DecodeText(name, int(std::strlen(name)));
    const QString base = QString::fromUcs4(text.data(), qsizetype(text.size()));
    // Only the last extension goes, and a dot in first place does not count: "GUIDE.HLP" gives
    // "GUIDE", while ".hlp" stays whole.
    const qsizetype dot = base.lastIndexOf('.');
    const QString stem = dot > 0 ? base.left(dot) : base;
    // "..hlp" and "...hlp" would name the help folder itself or the folder
    // above it: no help file stands for those.
    return stem == "." || stem == ".." ? QString() : stem;
}

// The path of folder's entry called name (of the given kind), the exact
// spelling first, else any case; empty when there is none.
QString FindNoCase(const QDir& folder, const QString& name, QDir::Filter kind)
{
    // An empty name would resolve to the folder itself and pass as found.
    if (name.isEmpty())
        return {};
    const QFileInfo exact(folder, name);
    if (exact.exists() && (kind == QDir::Dirs ? exact.isDir() : exact.isFile()))
        return exact.filePath();
    // Help folders may be spelled in another case than the program uses, which matters on
    // case-sensitive file systems. Hidden entries are listed too, and the first match wins.
    for (const QString& entry : folder.entryList(kind | QDir::NoDotAndDotDot | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return {};
}

// Returns FALSE so that WinHelp can report and fail in one statement.
BOOL ReportMissing(HWND window, const char* what, const QString& path)
{
    const std::string text = std::string("The help ") + what + " " + path.toStdString() + " is missing.";
    MessageBox(window, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL OpenPage(const QString& page)
{
    const QUrl url = QUrl::fromLocalFile(page);
    const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
    // A set answerer takes the page before anything reaches the desktop, and the call counts as a
    // success.
    if (helpAnswerer) {
        helpAnswerer(text);
        return TRUE;
    }
    if (!plat::commdlg::CanRun(false))
        plat::commdlg::NoOneToAnswer("Help page", text);
    return QDesktopServices::openUrl(url) ? TRUE : FALSE;
}

}  // namespace

BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data)
{
    // Tested before the file name, which this command does not need; no state is kept between
    // calls that would have to be closed.
    if (command == HELP_QUIT)
        return TRUE;
    if ((command != HELP_CONTEXT && command != HELP_CONTENTS) || !helpFile)
        return FALSE;

    const QDir help(ProgramDirectory() + "/help");
    const QString base = BaseName(helpFile);
    const QString folder = FindNoCase(help, base, QDir::Dirs);
    if (folder.isEmpty())
        return ReportMissing(window, "folder", help.filePath(base));

    const QDir topics(folder);
    QString page;
    // The context number is the page's name: 1200 looks for "1200.html". The cast keeps the low 32
    // bits of data.
    if (command == HELP_CONTEXT)
        page = FindNoCase(topics, QString::number(DWORD(data)) + ".html", QDir::Files);
    // Serves HELP_CONTENTS and also a context number that has no page of its own.
    if (page.isEmpty())
        page = FindNoCase(topics, "index.html", QDir::Files);
    if (page.isEmpty())
        return ReportMissing(window, "page", topics.filePath("index.html"));
    return OpenPage(page);
}

namespace plat::test {

void SetHelpAnswerer(std::function<void(const std::string& url)> answerer)
{
    // Stays in force for later calls until it is replaced; an empty function brings back opening
    // through the desktop.
    helpAnswerer = std::move(answerer);
}

void SetHelpProgramDirectory(const std::string& programDirectory)
{
    testProgramDirectory = programDirectory;
}

}  // namespace plat::test
