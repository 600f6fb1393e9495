// A multipart form as a body that is read while it is sent: the fields and the parts'
// heads in memory, each file part read from its opened file a piece at a time, so that a
// large file is neither read whole before the request leaves nor held twice in memory.
#pragma once

#include "core/networking/RequestBody.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>

#include <memory>

namespace sovra {

/// The lines that open one part of a form with this boundary, up to its bytes.
QByteArray multipartPartHead(const MultipartForm::Part &part, const QByteArray &boundary);

/// The form's bytes, read as the network stack asks for them. Like every body of a request
/// that goes out at most once, it never rewinds. A file that cannot be read to its end (it
/// shrank, or the disk failed) ends the reading with an error and `unreadable()`.
class MultipartStream final : public QIODevice {
    Q_OBJECT
public:
    MultipartStream(const MultipartForm &form, QObject *parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 pos) override { return pos == this->pos() && QIODevice::seek(pos); }
    bool reset() override { return false; }
    /// A file part could not be read.
    bool failed() const { return m_failed; }

signals:
    void unreadable();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Piece {
        QByteArray bytes;            // in memory, or
        std::shared_ptr<QFile> file; // read from this file from its start
        qint64 size = 0;
    };
    QList<Piece> m_pieces;
    qsizetype m_piece = 0; // the piece being read
    qint64 m_inPiece = 0;  // bytes of it read
    qint64 m_size = 0;
    bool m_failed = false;
};

} // namespace sovra
