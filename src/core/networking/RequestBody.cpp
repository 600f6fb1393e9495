/*
 * Builds request bodies. JsonBody keeps its members in a list and writes them itself in that
 * order, one value at a time through jsonScalar. MultipartForm collects fields and file parts
 * under a random boundary. It either encodes them whole in memory or lets MultipartStream stream
 * its parts with the same head builder.
 */
#include "RequestBody.h"

#include "MultipartStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace sovra {

namespace {
QByteArray jsonScalar(const QJsonValue &value)
{
    // QJsonDocument writes only arrays and objects: write a one-element array and unwrap it.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Example: the compact output ["x"] is 5 bytes, and mid(1, 3) drops the brackets, leaving "x"
    // with its quotes.
    return wrapped.mid(1, wrapped.size() - 2);
}
} // namespace

JsonBody JsonBody::fromObject(const QJsonObject &object)
{
    JsonBody body;
    for (auto it = object.begin(); it != object.end(); ++it)
        body.add(it.key(), it.value());
    return body;
}

JsonBody &JsonBody::add(const QString &key, const QJsonValue &value)
{
    m_members.append({key, value});
    return *this;
}

QJsonObject JsonBody::toObject() const
{
    QJsonObject o;
    // A key added twice keeps only its last value here, while toJson writes both members.
    for (const auto &[k, v] : m_members)
        o.insert(k, v);
    return o;
}

QByteArray JsonBody::toJson() const
{
    QByteArray out("{");
    bool first = true;
    for (const auto &[k, v] : m_members) {
        if (!first)
            out += ',';
        first = false;
        out += jsonScalar(QJsonValue(k));
        out += ':';
        out += jsonScalar(v);
    }
    out += '}';
    return out;
}

MultipartForm::MultipartForm()
{
    // The random 64-bit number is written in hex without leading zeros, so the boundary's length
    // varies.
    m_boundary = "----SovraFormBoundary" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

MultipartForm &MultipartForm::addField(const QString &name, const QString &value)
{
    m_parts.append({name, {}, {}, value.toUtf8(), false});
    return *this;
}

MultipartForm &MultipartForm::addFile(const QString &name, const QString &fileName, const QByteArray &data,
                                      const QString &contentType)
{
    m_parts.append({name, fileName, contentType, data, true});
    return *this;
}

bool MultipartForm::addFileFromPath(const QString &name, const QString &fileName, const QString &path,
                                    const QString &contentType)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return false;
    m_parts.append({name, fileName, contentType, {}, true, std::move(file)});
    return true;
}

void MultipartForm::closeFiles() const
{
    for (const Part &p : m_parts)
        if (p.file)
            p.file->close();
}

QByteArray MultipartForm::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

QByteArray MultipartForm::escapeName(const QString &name)
{
    QByteArray out;
    // Works on UTF-8 bytes. Every byte of a multi-byte character is 0x80 or above, so only the
    // three ASCII bytes change: a"b becomes a%22b.
    for (char c : name.toUtf8()) {
        switch (c) {
        case '"': out += "%22"; break;
        case '\r': out += "%0D"; break;
        case '\n': out += "%0A"; break;
        default: out += c;
        }
    }
    return out;
}

QByteArray MultipartForm::encode() const
{
    QByteArray out;
    for (const Part &p : m_parts) {
        out += multipartPartHead(p, m_boundary);
        // A file part is read from its start on every encode. If the seek fails, the part's data
        // is written instead, and that data is empty for a file added by path.
        if (p.file && p.file->seek(0))
            out += p.file->readAll();
        else
            out += p.data;
        out += "\r\n";
    }
    out += "--" + m_boundary + "--\r\n";
    return out;
}

} // namespace sovra
