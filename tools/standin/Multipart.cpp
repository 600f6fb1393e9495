/*
 * Splits a multipart request body into parts using the boundary named in its Content-Type. Each
 * part gets its header pairs, its name and filename from Content-Disposition, its Content-Type and
 * its raw bytes. headerParam pulls one named parameter out of a semicolon-separated header value,
 * and serves both for the boundary and for the disposition fields.
 */
#include "StandinServer.h"

namespace sovra::standin {

namespace {
// Value of a parameter in a header like: form-data; name="file"; filename="a b.txt"
QByteArray headerParam(const QByteArray &header, const QByteArray &param)
{
    const QList<QByteArray> pieces = header.split(';');
    for (const QByteArray &raw : pieces) {
        const QByteArray piece = raw.trimmed();
        const qsizetype eq = piece.indexOf('=');
        // A piece with no '=' or with nothing before it is skipped, such as the leading form-data.
        if (eq <= 0)
            continue;
        if (piece.left(eq).trimmed().compare(param, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray v = piece.mid(eq + 1).trimmed();
        // Quotes are removed only when the value both starts and ends with one, so filename="a
        // b.txt" gives a b.txt while an unbalanced quote is kept.
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    // An absent parameter gives an empty array, which callers treat as missing.
    return {};
}
} // namespace

QList<MultipartPart> parseMultipart(const ReceivedRequest &request)
{
    return parseMultipart(request.header("Content-Type"), request.body);
}

QList<MultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body)
{
    QList<MultipartPart> parts;
    // A non-multipart type, or one without a boundary, yields an empty list rather than an error.
    if (!contentType.toLower().startsWith("multipart/"))
        return parts;
    const QByteArray boundary = headerParam(contentType, "boundary");
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    // Any preamble before the first delimiter is skipped by starting at its first occurrence.
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // A delimiter followed by -- is the closing one and ends parsing.
        if (body.mid(pos, 2) == "--")
            break; // closing delimiter
        if (body.mid(pos, 2) == "\r\n")
            pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            break;
        // The data ends at the CRLF before the next delimiter, so that CRLF is not part of the
        // data; a part with no later delimiter is dropped and parsing stops.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0)
            break;
        MultipartPart part;
        // Lines split on '\n' lose their '\r' to trimmed(); a line without a name before a colon
        // is ignored.
        for (const QByteArray &line : body.mid(pos, headEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = l.left(colon).trimmed();
            const QByteArray value = l.mid(colon + 1).trimmed();
            part.headers << qMakePair(name, value);
            if (name.compare("content-disposition", Qt::CaseInsensitive) == 0) {
                part.name = headerParam(value, "name");
                part.filename = headerParam(value, "filename");
            } else if (name.compare("content-type", Qt::CaseInsensitive) == 0) {
                part.contentType = value;
            }
        }
        part.data = body.mid(headEnd + 4, next - (headEnd + 4));
        parts << part;
        // Skipping the CRLF lands pos on the next delimiter, which the loop then steps over.
        pos = next + 2;
    }
    return parts;
}

} // namespace sovra::standin
