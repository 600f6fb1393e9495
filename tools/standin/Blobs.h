// Small real files made on the fly for the demo data: PNG pictures, one-page PDFs, WAV sounds.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace sovra::standin::blobs {

// A square PNG: a disc of the colour on white with a lighter band (avatars, logos, photos).
QByteArray png(int size, quint32 rgb, int seed = 0);
// A PDF with one page of text lines (ASCII is kept; other letters are written as '?').
QByteArray pdf(const QString &title, const QStringList &lines);
// A mono 8 kHz WAV of a soft tone.
QByteArray wav(int durationMs, int seed = 0);
// A ZIP archive of the files (stored, not compressed).
QByteArray zip(const QList<QPair<QString, QByteArray>> &files);
// The bytes of a demo attachment by kind ("pdf", "png", "csv", "zip", "bat", "txt") and name.
QByteArray attachment(const QString &kind, const QString &name, int seed, QString *mime);
// A colour from a text, for avatars.
quint32 colourFor(const QString &text);

} // namespace sovra::standin::blobs
