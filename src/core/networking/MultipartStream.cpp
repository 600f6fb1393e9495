/*
 * Streams a multipart form as a read-only device. The constructor splits the form into pieces:
 * runs of in-memory bytes (part heads, field data, separators, closing boundary) and one piece per
 * file part. It sums their sizes up front. readData walks the pieces in order and keeps its place
 * in m_piece and m_inPiece between calls. After a short or failed file read every later read
 * returns -1.
 */
#include "MultipartStream.h"

#include <QFile>

#include <cstring>
#include <utility>

namespace sovra {

// Example: field a with boundary B gives "--B\r\nContent-Disposition: form-data;
// name="a"\r\n\r\n". A file part also gets a filename and a Content-Type line, which is
// application/octet-stream when the type is empty.
QByteArray multipartPartHead(const MultipartForm::Part &p, const QByteArray &boundary)
{
    QByteArray out = "--" + boundary + "\r\n";
    out += "Content-Disposition: form-data; name=\"" + MultipartForm::escapeName(p.name) + '"';
    if (p.isFile) {
        out += "; filename=\"" + MultipartForm::escapeName(p.fileName) + '"';
        out += "\r\nContent-Type: " + (p.contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                                 : MultipartForm::escapeName(p.contentType));
    }
    out += "\r\n\r\n";
    return out;
}

MultipartStream::MultipartStream(const MultipartForm &form, QObject *parent) : QIODevice(parent)
{
    QByteArray pending;
    for (const MultipartForm::Part &p : form.parts()) {
        pending += multipartPartHead(p, form.boundary());
        if (p.file) {
            // The bytes gathered so far become their own piece and pending is emptied, so the
            // file's bytes follow its head. The file's size is taken now, and a later read that
            // ends short of it fails the stream.
            m_pieces.append(Piece{std::exchange(pending, {}), nullptr, 0});
            m_pieces.append(Piece{{}, p.file, p.file->size()});
        } else {
            pending += p.data;
        }
        pending += "\r\n";
    }
    pending += "--" + form.boundary() + "--\r\n";
    m_pieces.append(Piece{pending, nullptr, 0});
    for (Piece &piece : m_pieces) {
        if (!piece.file)
            piece.size = piece.bytes.size();
        m_size += piece.size;
    }
    open(QIODevice::ReadOnly);
}

qint64 MultipartStream::readData(char *data, qint64 maxSize)
{
    if (m_failed)
        return -1;
    qint64 done = 0;
    while (done < maxSize && m_piece < m_pieces.size()) {
        Piece &piece = m_pieces[m_piece];
        // A zero-size piece, such as an empty file, gives want 0 and is only stepped over.
        const qint64 want = qMin(maxSize - done, piece.size - m_inPiece);
        if (want > 0) {
            qint64 got = 0;
            if (piece.file) {
                // Seeking to 0 only at a file piece's start lets the whole file be read even if
                // its position was moved before, as encode() does with the shared file.
                if (m_inPiece == 0 && !piece.file->seek(0))
                    got = -1;
                else
                    got = piece.file->read(data + done, want);
            } else {
                std::memcpy(data + done, piece.bytes.constData() + m_inPiece, size_t(want));
                got = want;
            }
            if (got <= 0) {
                // The file ends before the size it had when the form was made, or fails.
                m_failed = true;
                emit unreadable();
                return -1;
            }
            done += got;
            m_inPiece += got;
        }
        if (m_inPiece >= piece.size) {
            ++m_piece;
            m_inPiece = 0;
        }
    }
    return done;
}

} // namespace sovra
