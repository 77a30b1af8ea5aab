// A document for the print tests, their own home and settings folders, and
// PDF files read back as text.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/FontRecord.h"
#include "print/ui/PrintSource.h"
#include "text/LineStore.h"

// HOME, the settings folders and the runtime folder of the whole test
// program, set before anything reads them; the documents folder is
// $HOME/Documents.
inline QTemporaryDir& TestHome() {
    // A static local is built on the first call, so the initializer of kIsolatedHome can use the
    // folder whatever the order in which globals are set up. Every caller gets the same folder,
    // and it is deleted when the program ends.
    static QTemporaryDir home;
    return home;
}
// Being inline, this is one variable for the whole program, so the setup runs once however many
// test files include the header.
inline const bool kIsolatedHome = [] {
    const QByteArray root = TestHome().path().toLocal8Bit();
    for (const char* sub : {"config", "run", "scrivo", "data", "Documents"}) {
        QDir(TestHome().path()).mkpath(QString::fromLatin1(sub));
    }
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_RUNTIME_DIR", root + "/run");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("SCRIVO_HOME", root + "/scrivo");
    // The XDG rules want the runtime folder open to its owner alone, mode 0700, and Qt checks this
    // in QStandardPaths.
    QFile::setPermissions(TestHome().path() + QStringLiteral("/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}();

inline QString DocumentsFolder() {
    return TestHome().path() + QStringLiteral("/Documents");
}

// Tests set the public fields directly and the overrides hand them back unchanged. Lines() is null
// until SetLines has run, and a hex test must open doc itself.
class TestSource : public PrintSource {
public:
    bool hex = false;
    bool dos = false;
    bool utf8 = false;
    CodePageId codePage = CodePageId::Windows1252;
    std::string name = "/docs/report.txt";
    std::unique_ptr<LineStore> lines;
    std::optional<TextRange> textSelection;
    HexDoc doc;
    std::optional<ByteRange> hexSelection;
    int64_t firstRow = 0;
    int32_t rows = 10;
    QWidget* owner = nullptr;

    void SetLines(const std::vector<std::string>& texts) {
        // Each call starts a new store and frees the old one, so a pointer taken earlier from
        // Lines() is no longer valid.
        lines = LineStore::Create(16, 1024);
        for (const std::string& text : texts) {
            Line line = nullptr;
            MakeLine(text.data(), text.size(), &line);
            lines->Append(line);
        }
    }

    bool HexMode() const override { return hex; }
    std::string DocumentName() const override { return name; }
    const LineStore* Lines() const override { return lines.get(); }
    std::optional<TextRange> TextSelection() const override { return textSelection; }
    HexDoc* Hex() override { return &doc; }
    std::optional<ByteRange> HexSelection() const override { return hexSelection; }
    bool ShowAllChars() const override { return false; }
    int64_t FirstVisibleRow() const override { return firstRow; }
    int32_t VisibleRows() const override { return rows; }
    QFont ScreenFont() const override { return FontFromRecord(DefaultLogFont(), hex); }
    bool DosMode() const override { return dos; }
    bool Utf8View() const override { return utf8; }
    CodePageId TextCodePage() const override { return codePage; }
    int TabSize() const override { return 8; }
    QWidget* OwnerWindow() override { return owner; }
};

inline bool HavePdfToText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The pages of a PDF file as pdftotext -layout reads them, each split into
// lines without the trailing empty ones.
inline std::vector<QStringList> PdfPages(const QString& path) {
    // The last argument "-" sends the text to standard output. If the program cannot start, the
    // output is empty and the function returns no pages.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(60000);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    std::vector<QStringList> pages;
    // pdftotext ends each page with a form feed: "a\fb\f" splits into "a", "b" and an empty piece,
    // which is no page and is dropped.
    QStringList split = text.split(QLatin1Char('\f'));
    if (!split.isEmpty() && split.last().trimmed().isEmpty()) {
        split.removeLast();
    }
    for (const QString& page : split) {
        QStringList lines = page.split(QLatin1Char('\n'));
        // Only trailing empty lines go. Those at the top and between rows stay, and a blank page
        // before the end still counts, as an empty list.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) {
            lines.removeLast();
        }
        pages.push_back(lines);
    }
    return pages;
}
