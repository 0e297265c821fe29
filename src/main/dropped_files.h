// Files dropped on the main window: which is a rules file, which a picture,
// and which neither.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace mainwindow {

enum class FileKind { Rules, Picture, Neither };

// A GIF file (by its signature), a rules file (a text file in which at least
// one section opens, whether or not the rest reads), or neither.
// Never throws: a file that cannot be read is neither.
FileKind fileKind(const QString& path);

struct DroppedFiles {
    QString rules;      // the first rules file, empty when none
    QString picture;    // the first picture, empty when none
    QStringList refused; // local files that are neither, and what is no local file
};

DroppedFiles sortDroppedFiles(const QList<QUrl>& urls);

// The message for files that were dropped and are neither kind.
QString refusedFilesMessage(const QStringList& refused);

} // namespace mainwindow
