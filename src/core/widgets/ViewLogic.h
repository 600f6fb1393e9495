// The logic behind the shared views, kept out of QML so that it can be tested and
// reused from C++: avatar initials and colours, badge counts, the credit sentence,
// balanced captions and the update button's label.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace sovra {

struct Avatar {
    /// The eight avatar colours, index 0 to 7.
    static const QList<QColor> &palette();
    /// At most two upper-case characters for a name; "?" when it has no usable part.
    static QString initialsOf(const QString &name);
    /// The avatar colour of a key: a 31-bit string hash of the lower-cased key, modulo 8.
    static QColor colorFor(const QString &key);
};

/// What a count badge shows: "" for 0 or less, "999+" above 999, else the number.
QString badgeText(int count);

/// The credit sentence split around the company's place.
struct CreditParts {
    QString before;
    QString after;
};
/// Splits a sentence that was built with `marker` in the company's place.
CreditParts splitCredit(const QString &sentence, const QString &marker);

/// The narrowest width (whole pixels) at which a centred text needs no more lines than
/// at W = min(available, maxWidth), searched down to W / 2.
int balancedWidth(const QString &text, const QFont &font, double available, double maxWidth);
/// How many lines `text` takes at `width`, wrapped at word boundaries.
int lineCount(const QString &text, const QFont &font, double width);

/// The QML singleton `ViewLogic`.
class ViewLogic : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ViewLogic)
    QML_SINGLETON
    Q_PROPERTY(QString maker READ maker CONSTANT)
public:
    explicit ViewLogic(QObject *parent = nullptr) : QObject(parent) {}
    static ViewLogic *create(QQmlEngine *, QJSEngine *) { return new ViewLogic(); }

    /// The maker's name shown in the credit.
    static QString maker() { return QStringLiteral("Quillmeran"); }

    Q_INVOKABLE static QString initialsOf(const QString &name) { return Avatar::initialsOf(name); }
    Q_INVOKABLE static QColor colorFor(const QString &key) { return Avatar::colorFor(key); }
    Q_INVOKABLE static QString badgeText(int count) { return sovra::badgeText(count); }
    /// The credit sentence as styled text: the parts of `sentence` around `marker` are
    /// escaped plain text, the maker's name is bold in `nameColor`.
    Q_INVOKABLE static QString creditMarkup(const QString &sentence, const QString &marker, const QColor &nameColor);
    Q_INVOKABLE static int balancedWidth(const QString &text, const QFont &font, double available, double maxWidth)
    {
        return sovra::balancedWidth(text, font, available, maxWidth);
    }
    /// The percentage shown while downloading: progress × 100 rounded, or -1 when the
    /// total size is unknown (negative progress).
    Q_INVOKABLE static int progressPercent(double progress);
    /// True when QML (or C++) listens to `object`'s signal `signalName`: views whose tap
    /// action is optional ("onTap", "onClicked") have none when nobody listens.
    Q_INVOKABLE static bool hasHandler(QObject *object, const QString &signalName);
    /// Text to show where styled text is used: `&`, `<`, `>` and quotes escaped.
    Q_INVOKABLE static QString escaped(const QString &text) { return text.toHtmlEscaped(); }
    /// The address of a local file, to show it in an Image.
    Q_INVOKABLE static QUrl localFileUrl(const QString &path) { return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path); }
};

} // namespace sovra
