// Bodies of requests to the services: JSON objects whose keys keep the order they
// were written in, and multipart forms.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <variant>

namespace sovra {

/// A JSON object that serialises its members in the order they were added.
class JsonBody {
public:
    JsonBody() = default;
    JsonBody(std::initializer_list<QPair<QString, QJsonValue>> members) : m_members(members) {}
    static JsonBody fromObject(const QJsonObject &object);

    JsonBody &add(const QString &key, const QJsonValue &value);
    bool isEmpty() const { return m_members.isEmpty(); }
    const QList<QPair<QString, QJsonValue>> &members() const { return m_members; }
    QJsonObject toObject() const;
    QByteArray toJson() const;

private:
    QList<QPair<QString, QJsonValue>> m_members;
};

/// A multipart/form-data body. Field names and file names are written the way browsers
/// write them: UTF-8, with '"', CR and LF percent-encoded so no name can break the form.
class MultipartForm {
public:
    struct Part {
        QString name;
        QString fileName; // empty for a plain field
        QString contentType;
        QByteArray data;
        bool isFile = false;
        /// A file part read from disk: opened when it was added, read when the form is
        /// written, so that picking many files holds none of them in memory meanwhile.
        std::shared_ptr<QFile> file;
    };

    MultipartForm();
    MultipartForm &addField(const QString &name, const QString &value);
    MultipartForm &addFile(const QString &name, const QString &fileName, const QByteArray &data,
                           const QString &contentType = QStringLiteral("application/octet-stream"));
    /// A file part whose bytes come from the file at `path`, opened now. False (and no
    /// part) when the file cannot be opened for reading.
    bool addFileFromPath(const QString &name, const QString &fileName, const QString &path,
                         const QString &contentType = QStringLiteral("application/octet-stream"));

    const QList<Part> &parts() const { return m_parts; }
    /// Closes the files of the file parts, in every copy of the form (they share them): a
    /// request that sent the form lets go of its files when it ends, so that the caller
    /// may remove them at once (a file still open cannot be removed on every system).
    void closeFiles() const;
    QByteArray boundary() const { return m_boundary; }
    QByteArray contentType() const;
    QByteArray encode() const;
    static QByteArray escapeName(const QString &name);

private:
    QByteArray m_boundary;
    QList<Part> m_parts;
};

using RequestBody = std::variant<std::monostate, JsonBody, MultipartForm>;

} // namespace sovra
