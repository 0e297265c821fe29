/*
 * Sorts dropped URLs into the first rules file, the first GIF picture and the refused entries.
 * fileKind first turns away anything that is not a regular file, then reads six bytes for the GIF
 * signature, and only then reads the whole file as rules. Every failure along the way, thrown or
 * returned, ends as Neither.
 */
#include "dropped_files.h"

#include "gif/gif_format.h"
#include "rules/rules_reader.h"
#include "runtime/file_io.h"

#include <QFile>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>

namespace mainwindow {

namespace {

// Three bytes of signature, then three that gif::IsKnownVersion must accept; a file shorter than
// six bytes fails the read and is no picture.
bool hasGifSignature(const std::string& path)
{
    char signature[6] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(signature, sizeof signature))
        return false;
    const std::string_view start(signature, sizeof signature);
    return start.substr(0, 3) == "GIF" && gif::IsKnownVersion(start.substr(3));
}

// A NUL byte rules a file out before any parse. The inner catch lets a parse that fails partway
// still count once a section was found; the outer catch turns a read that throws into false.
bool isRulesFile(const std::string& path)
{
    try {
        const std::string text = runtime::readWholeFile(path, rules::kLargestRulesFile);
        if (text.find('\0') != std::string::npos)
            return false; // not a text file
        rules::RulesDocument doc;
        rules::SourceLines lines;
        try {
            rules::readRules(text, doc, &lines);
        } catch (const std::exception&) {
            // A rules file all the same, once a section opened: its load says
            // where it fails.
        }
        return rules::anySectionFound(lines);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

FileKind fileKind(const QString& path)
{
    const std::string name = QFile::encodeName(path).toStdString();
    // A folder, a pipe (which opening could block on) or a device is neither.
    std::error_code error;
    // The error_code overload does not throw; a missing path or a stat error gives false, so the
    // file is Neither.
    if (!std::filesystem::is_regular_file(name, error))
        return FileKind::Neither;
    // The signature is tested first, so a GIF is never read as rules text.
    if (hasGifSignature(name))
        return FileKind::Picture;
    return isRulesFile(name) ? FileKind::Rules : FileKind::Neither;
}

// Only the first file of each kind is kept; a second rules file or picture is neither used nor
// refused. Dropping a.txt, b.txt and c.gif, both texts rules files, gives rules a.txt, picture
// c.gif and nothing refused.
DroppedFiles sortDroppedFiles(const QList<QUrl>& urls)
{
    DroppedFiles files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            files.refused << url.toDisplayString();
            continue;
        }
        const QString path = url.toLocalFile();
        switch (fileKind(path)) {
        case FileKind::Rules:
            if (files.rules.isEmpty())
                files.rules = path;
            break;
        case FileKind::Picture:
            if (files.picture.isEmpty())
                files.picture = path;
            break;
        case FileKind::Neither:
            files.refused << path;
            break;
        }
    }
    return files;
}

QString refusedFilesMessage(const QStringList& refused)
{
    return QStringLiteral("Neither a rules file nor a GIF picture:\n") + refused.join(QLatin1Char('\n'));
}

} // namespace mainwindow
