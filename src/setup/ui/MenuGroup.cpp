/*
 * Puts the program's items into a submenu of the desktop's application menu by writing desktop
 * entry, directory and menu files. CurrentMenuPlaces finds the directories and the other public
 * steps take them as an argument, so nothing is remembered between calls. GroupsPossible and
 * ExistingGroups only look; CreateGroup writes. The files refer to one another by file name alone,
 * so the code that writes a file and the text that mentions it both get the name from OwnFileName.
 */
#include "setup/ui/MenuGroup.h"

#include "setup/InstallFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <unistd.h>

namespace setup {

namespace {

constexpr const char* kOwnPrefix = "scrivo-";
constexpr int kDatabaseWaitMs = 10000;
// Used for reading and for writing, so a group made by CreateGroup is found again by
// ExistingGroups.
constexpr const char* kRootMenuName = "Applications";
constexpr const char* kMenuDoctype =
    "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">";

// A relative path counts as unset, as the XDG base directory rules ask; the empty result makes the
// caller use its default under the home directory.
QString AbsoluteEnv(const char* name) {
    const QString value = qEnvironmentVariable(name);
    return value.startsWith(QLatin1Char('/')) ? value : QString();
}

// The directory, or the nearest ancestor that exists, is a directory the
// user may write in.
bool CanBeMade(const QString& dir) {
    QString path = QDir::cleanPath(dir);
    // Climbs until something exists: if only /home/u/.config is there, a question about
    // /home/u/.config/menus/applications-merged is settled by /home/u/.config. A path that is its
    // own parent cannot be climbed further, and stopping there keeps the loop finite.
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path) {
            return false;
        }
        path = parent;
    }
    // A plain file standing in the way fails isDir. Making an entry in a directory takes both
    // write and search permission, hence the two flags together.
    return QFileInfo(path).isDir() &&
           ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

// A value of type string or localestring in a desktop entry.
QString EscapeValue(const QString& text) {
    QString out;
    // Working character by character means that a backslash added here is not escaped a second
    // time.
    for (const QChar ch : text) {
        switch (ch.unicode()) {
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            default:
                out += ch;
        }
    }
    return out;
}

// One argument of an Exec key: quoted when it holds a reserved character,
// with '"', '`', '$' and '\' escaped inside the quotes; '%' doubled.
QString ExecArgument(const QString& arg) {
    static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument must be written as "" or it would vanish from the command line.
    bool quote = arg.isEmpty();
    QString body;
    for (const QChar ch : arg) {
        if (kReserved.contains(ch)) {
            quote = true;
        }
        if (ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('$') ||
            ch == QLatin1Char('\\')) {
            body += QLatin1Char('\\');
        }
        // In an Exec key '%' starts a field code such as %f. Doubling does not depend on quoting:
        // 50% becomes 50%% without quotes.
        if (ch == QLatin1Char('%')) {
            body += QLatin1Char('%');
        }
        body += ch;
    }
    return quote ? QLatin1Char('"') + body + QLatin1Char('"') : body;
}

QString ItemFileName(const ProgramItem& item) {
    return OwnFileName(QString::fromStdString(item.title), QStringLiteral(".desktop"));
}

// Names of the submenus directly under the root menu of one menu file;
// empty when the root menu is not "Applications" or the file is not
// well-formed.
QStringList GroupsOfMenuFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QXmlStreamReader xml(&file);
    QStringList names;
    QString rootName;
    // Depth 1 is the root menu and depth 2 its direct submenus; a Name deeper down is passed over.
    int menuDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("Menu")) {
                ++menuDepth;
            } else if (xml.name() == QLatin1String("Name") && (menuDepth == 1 || menuDepth == 2)) {
                // readElementText also consumes the closing Name tag. A child element inside Name
                // raises a reader error, which ends the loop.
                const QString name = xml.readElementText().trimmed();
                if (menuDepth == 1) {
                    rootName = name;
                } else if (!name.isEmpty()) {
                    names.push_back(name);
                }
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("Menu")) {
            --menuDepth;
        }
    }
    // Judged only after the whole file is read: the root's Name may follow its submenus, and an
    // error near the end must discard names collected before it.
    if (xml.hasError() || rootName != QLatin1String(kRootMenuName)) {
        return {};
    }
    return names;
}

bool WriteText(const QString& path, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return WriteInstalledFile(
        QFile::encodeName(path).toStdString(),
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// The desktop's cache of which entries open which media types, which the
// "Open With" lists read: renewed for the application directory when the
// tool that makes it is installed.
void UpdateDesktopDatabase(const QString& applicationsDir) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (tool.isEmpty()) {
        return;
    }
    // The renewal is a best effort: nothing is reported to the caller if the tool cannot start or
    // fails. Its normal output is dropped, while its errors go to the installer's own error
    // stream.
    QProcess update;
    update.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    update.setStandardOutputFile(QProcess::nullDevice());
    update.start(tool, {QStringLiteral("-q"), applicationsDir});
    // Blocks the caller for up to ten seconds. After the kill, the second wait lets the process
    // end before the QProcess object is destroyed.
    if (update.waitForStarted() && !update.waitForFinished(kDatabaseWaitMs)) {
        update.kill();
        update.waitForFinished();
    }
}

}  // namespace

MenuPlaces CurrentMenuPlaces() {
    const QString home = QDir::homePath();
    QString config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (config.isEmpty()) {
        config = home + QStringLiteral("/.config");
    }
    QString data = AbsoluteEnv("XDG_DATA_HOME");
    if (data.isEmpty()) {
        data = home + QStringLiteral("/.local/share");
    }
    // The values fill MenuPlaces by position, so their order must follow the struct. cleanPath
    // removes doubled slashes: with XDG_DATA_HOME set to /data/ the entries go to
    // /data/applications.
    return {QDir::cleanPath(config + QStringLiteral("/menus/applications-merged")),
            QDir::cleanPath(data + QStringLiteral("/applications")),
            QDir::cleanPath(data + QStringLiteral("/desktop-directories"))};
}

// A true result is a forecast, not a promise: CreateGroup can still fail later and has its own
// result.
bool GroupsPossible(const MenuPlaces& places) {
    return CanBeMade(places.menusDir) && CanBeMade(places.applicationsDir);
}

QStringList ExistingGroups(const MenuPlaces& places) {
    const QStringList files =
        QDir(places.menusDir)
            .entryList({QStringLiteral("*.menu")}, QDir::Files | QDir::Readable, QDir::Name);
    QStringList groups;
    for (const QString& name : files) {
        // Several files may add to the same submenu; the first mention fixes its place in the
        // list. A missing menu directory simply gives an empty list.
        for (const QString& group : GroupsOfMenuFile(places.menusDir + QLatin1Char('/') + name)) {
            if (!groups.contains(group)) {
                groups.push_back(group);
            }
        }
    }
    return groups;
}

QString OwnFileName(const QString& text, const QString& suffix) {
    QString name = QLatin1String(kOwnPrefix);
    for (const QChar ch : text) {
        // The limit of 128 leaves out letters beyond ASCII, which isLetterOrNumber alone would
        // accept. Replacing '/' keeps the result a single file name: "My/Tools" with ".menu" gives
        // "scrivo-My_Tools.menu".
        const bool kept = (ch.unicode() < 128 && ch.isLetterOrNumber()) || ch == QLatin1Char('-') ||
                          ch == QLatin1Char('_') || ch == QLatin1Char('.');
        name += kept ? ch : QLatin1Char('_');
    }
    return name + suffix;
}

QString DesktopEntryText(const ProgramItem& item, const QString& icon) {
    // The whole command is taken as one argument, so a program path with spaces is quoted as a
    // unit. The %f and -p added below stay outside those quotes, where %f is still expanded.
    const QString program = ExecArgument(QString::fromStdString(item.command));
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + EscapeValue(QString::fromStdString(item.title)) +
            QLatin1Char('\n');
    // Two layers of escaping, in this order: the Exec quoting first, then the string escaping of
    // the file format. A program named a$b becomes "a\$b" and then "a\\$b" in the file.
    text +=
        QStringLiteral("Exec=") + EscapeValue(program + QStringLiteral(" %f")) + QLatin1Char('\n');
    text += QStringLiteral("Icon=") + EscapeValue(icon) + QLatin1Char('\n');
    text += QStringLiteral("MimeType=text/plain;\n");
    text += QStringLiteral("Categories=Utility;TextEditor;\n");
    text += QStringLiteral("Terminal=false\n");
    // The name print must match the "Desktop Action print" section below, or the desktop will not
    // find the action.
    text += QStringLiteral("Actions=print;\n\n");
    text += QStringLiteral("[Desktop Action print]\n");
    text += QStringLiteral("Name=Print\n");
    text += QStringLiteral("Exec=") + EscapeValue(program + QStringLiteral(" -p %f")) +
            QLatin1Char('\n');
    return text;
}

// The group's real name is kept here for display, although the file's own name has characters
// replaced.
QString DirectoryEntryText(const QString& group) {
    return QStringLiteral("[Desktop Entry]\nType=Directory\nName=") + EscapeValue(group) +
           QLatin1Char('\n');
}

QString MenuFileText(const QString& group, const std::vector<ProgramItem>& items) {
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // writeDTD copies its text unchanged, so the constant has to be a complete DOCTYPE
    // declaration.
    xml.writeDTD(QLatin1String(kMenuDoctype));
    xml.writeStartElement(QStringLiteral("Menu"));
    // The outer menu bears the root's name so that the desktop merges this file into its own
    // application menu rather than adding a separate tree.
    xml.writeTextElement(QStringLiteral("Name"), QLatin1String(kRootMenuName));
    xml.writeStartElement(QStringLiteral("Menu"));
    // The raw name is passed because the writer does the XML escaping: R&D is stored as R&amp;D.
    xml.writeTextElement(QStringLiteral("Name"), group);
    xml.writeTextElement(QStringLiteral("Directory"),
                         OwnFileName(group, QStringLiteral(".directory")));
    xml.writeStartElement(QStringLiteral("Include"));
    for (const ProgramItem& item : items) {
        xml.writeTextElement(QStringLiteral("Filename"), ItemFileName(item));
    }
    // Closes Include, the submenu and the root menu, in that order.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

// The menu file comes last and only if all before it succeeded, so it does not name entries that
// were never written. The database is renewed after the entries exist, since it is built from
// them. On failure the files and directories already made stay in place.
bool CreateGroup(const MenuPlaces& places, const QString& group,
                 const std::vector<ProgramItem>& items, const QString& icon) {
    for (const QString& dir : {places.menusDir, places.applicationsDir, places.directoriesDir}) {
        if (!QDir().mkpath(dir)) {
            return false;
        }
    }
    for (const ProgramItem& item : items) {
        if (!WriteText(places.applicationsDir + QLatin1Char('/') + ItemFileName(item),
                       DesktopEntryText(item, icon))) {
            return false;
        }
    }
    UpdateDesktopDatabase(places.applicationsDir);
    return WriteText(places.directoriesDir + QLatin1Char('/') +
                         OwnFileName(group, QStringLiteral(".directory")),
                     DirectoryEntryText(group)) &&
           WriteText(
               places.menusDir + QLatin1Char('/') + OwnFileName(group, QStringLiteral(".menu")),
               MenuFileText(group, items));
}

}  // namespace setup
