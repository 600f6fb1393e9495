/*
 * Computes what the shared views show: avatar initials and colours, badge text, the credit
 * sentence as styled text, download percentages and caption widths, and whether a signal has
 * listeners. Initials split a name on white space and on . _ @ -, keep only the parts that hold a
 * letter or digit, and cut by grapheme so that a letter with a combining accent stays whole.
 * Caption balancing calls lineCount again and again, halving a width range to find the narrowest
 * width that keeps the line count of the full width.
 */
#include "ViewLogic.h"

#include <QMetaMethod>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace sovra {

namespace {

bool hasLetterOrDigit(const QString &part)
{
    // toUcs4 gives whole code points, so a character outside the basic plane is tested as one
    // character rather than as two surrogate halves.
    for (const char32_t cp : part.toUcs4())
        if (QChar::isLetterOrNumber(cp))
            return true;
    return false;
}

/// The first `count` user-perceived characters of `text`.
QString firstGraphemes(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int end = 0;
    // toNextBoundary gives -1 once the text is used up, so a part shorter than `count` comes back
    // whole; "e" plus a combining accent is one grapheme of two units, so `end` becomes 2.
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = int(next);
    }
    return text.left(end);
}

} // namespace

const QList<QColor> &Avatar::palette()
{
    // A function-local static: it is built on the first call and shared by every caller.
    static const QList<QColor> colours = {
        QColor(0xF2, 0xB3, 0x3A), QColor(0x7E, 0x8F, 0xA8), QColor(0x8A, 0x63, 0xE6), QColor(0xE8, 0x40, 0x2E),
        QColor(0x3E, 0xAE, 0x6A), QColor(0x2F, 0xBF, 0xA6), QColor(0x3B, 0x82, 0xF6), QColor(0xF0, 0x80, 0x3C),
    };
    return colours;
}

QString Avatar::initialsOf(const QString &name)
{
    // \s with Unicode properties: every white space of any script separates.
    static const QRegularExpression separators(QStringLiteral("[\\s._@-]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QStringList parts;
    // For example, "jean-paul.sartre" gives the parts jean, paul and sartre, and so "JP"; "anna"
    // gives "AN"; "_-" gives no parts, and so "?".
    for (const QString &p : name.trimmed().split(separators, Qt::SkipEmptyParts))
        if (hasLetterOrDigit(p))
            parts.append(p);
    QString result;
    if (parts.isEmpty())
        return QStringLiteral("?");
    if (parts.size() == 1)
        result = firstGraphemes(parts.first(), 2);
    else
        result = firstGraphemes(parts.at(0), 1) + firstGraphemes(parts.at(1), 1);
    return result.toUpper();
}

QColor Avatar::colorFor(const QString &key)
{
    quint64 h = 0;
    // The key is lower-cased, so "Ab" and "ab" get the same colour. For "ab": h = 97, then
    // 97*31+98 = 3105, and 3105 % 8 = 1, which is palette index 1. The 31-bit mask keeps h small
    // enough that h*31 cannot overflow.
    for (const QChar unit : key.toLower())
        h = (h * 31 + unit.unicode()) & 0x7FFFFFFFu;
    return palette().at(int(h % 8));
}

QString badgeText(int count)
{
    if (count <= 0)
        return {};
    if (count > 999)
        return QStringLiteral("999+");
    return QString::number(count);
}

CreditParts splitCredit(const QString &sentence, const QString &marker)
{
    // An empty marker would be found at index 0, so it is treated as absent; an absent marker
    // leaves the whole sentence in `before` and an empty `after`.
    const qsizetype at = marker.isEmpty() ? -1 : sentence.indexOf(marker);
    if (at < 0)
        return {sentence, {}};
    // For example, "Made by @ here" with the marker "@": at = 8, so before = "Made by " and after
    // = " here".
    return {sentence.left(at), sentence.mid(at + marker.size())};
}

QString ViewLogic::creditMarkup(const QString &sentence, const QString &marker, const QColor &nameColor)
{
    const CreditParts parts = splitCredit(sentence, marker);
    // Each part is escaped on its own, so markup inside the sentence shows as text; the colour
    // goes in as #rrggbb.
    return parts.before.toHtmlEscaped() + QStringLiteral("<b><font color=\"%1\">%2</font></b>")
                                              .arg(nameColor.name(QColor::HexRgb), maker().toHtmlEscaped())
        + parts.after.toHtmlEscaped();
}

int ViewLogic::progressPercent(double progress)
{
    // NaN fails every comparison, so it needs its own test. lround rounds halves away from zero:
    // 0.125 gives 12.5, which rounds to 13.
    if (progress < 0 || std::isnan(progress))
        return -1;
    return int(std::lround(progress * 100.0));
}

namespace {
// QObject::isSignalConnected is protected. Its address taken through a derived class is a
// pointer to QObject's member, callable on any object: no cast of the object to a class it
// is not of.
struct SignalProbe : QObject {
    static constexpr bool (QObject::*connected)(const QMetaMethod &) const = &SignalProbe::isSignalConnected;
};
} // namespace

bool ViewLogic::hasHandler(QObject *object, const QString &signalName)
{
    if (!object)
        return false;
    const QMetaObject *mo = object->metaObject();
    const QByteArray name = signalName.toLatin1();
    // methodCount includes inherited methods, so a signal of a base class is found too; each
    // overload with the name is checked.
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal && m.name() == name
            && (object->*SignalProbe::connected)(m))
            return true;
    }
    return false;
}

int lineCount(const QString &text, const QFont &font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    // Words that are wider than the width still break, anywhere in the word, so every line
    // consumes text and the loop ends.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    int lines = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

int balancedWidth(const QString &text, const QFont &font, double available, double maxWidth)
{
    const double w = std::min(available, maxWidth);
    // Written as !(w > 0) so that zero, negative widths and NaN all give 0.
    if (!(w > 0))
        return 0;
    const int n = lineCount(text, font, w);
    // Bisection: `hi` always keeps n lines or fewer. `lo` = w/2 is never measured, so when w/2
    // already fits, the result approaches w/2. The search stops within one pixel, and ceil gives a
    // width that is no narrower than `hi`.
    double lo = w / 2;
    double hi = w;
    while (hi - lo > 1) {
        const double mid = (lo + hi) / 2;
        if (lineCount(text, font, mid) > n)
            lo = mid;
        else
            hi = mid;
    }
    return int(std::ceil(hi));
}

} // namespace sovra
