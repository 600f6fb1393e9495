// The text styles a kind of C++ view item reads from its QML styles object: read once for
// every item and again after any value of that object changes (the theme, the text size).
#pragma once

#include <QObject>
#include <QPointer>

namespace sovra {

class FollowedTextStyles : public QObject {
    Q_OBJECT
public:
    /// Follows `source`: its values are read now when they are stale, and marked stale
    /// (and `changed` told) whenever one of them changes.
    void follow(QObject *source);

signals:
    /// The source's values changed: items apply them again.
    void changed();

protected:
    /// Reads the values from `source`.
    virtual void read(const QObject *source) = 0;

private slots:
    void _sourceChanged();

private:
    QPointer<QObject> m_source;
    bool m_stale = true;
};

} // namespace sovra
