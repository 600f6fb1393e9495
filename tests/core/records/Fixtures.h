#pragma once

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QtTest>

// A named fixture out of a JSON file under data/ (files are read once).
inline QJsonObject fixture(const QString &file, const QString &name)
{
    static QHash<QString, QJsonObject> files;
    if (!files.contains(file)) {
        QFile f(QStringLiteral(SOVRA_TEST_DATA "/") + file);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("missing fixture file %s", qPrintable(file));
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
        if (err.error != QJsonParseError::NoError)
            qFatal("bad fixture file %s: %s", qPrintable(file), qPrintable(err.errorString()));
        files.insert(file, doc.object());
    }
    const QJsonValue v = files.value(file).value(name);
    if (!v.isObject())
        qFatal("missing fixture %s in %s", qPrintable(name), qPrintable(file));
    return v.toObject();
}

// An object from inline JSON text.
inline QJsonObject obj(const char *text)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("bad inline JSON: %s", text);
    return doc.object();
}

// UTC ISO text of an optional local date-time, empty for none.
inline QString utcText(const std::optional<QDateTime> &d)
{
    return d ? d->toUTC().toString(Qt::ISODateWithMs) : QString();
}
