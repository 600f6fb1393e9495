#include "SignatureIcons.h"

#include "core/theme/Fonts.h"
#include "core/theme/IconCatalog.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace sovra {

QColor SignatureTheme::color() const
{
    bool ok = false;
    const uint rgb = QStringView(m_hex).mid(1).toUInt(&ok, 16);
    return QColor::fromRgb(QRgb(0xFF000000u | (ok ? rgb : 0u)));
}

namespace {

/// Fonts are laid out at this pixel size and scaled to the wanted one, so that marks of
/// fractional sizes keep their exact proportions.
constexpr int kLayoutPx = 200;

/// Draws `text` so that the middle of its text box lies on `centre`. With `tightLine` the
/// box is one font size high (line height 1.0), the baseline shared out in the font's
/// ascent-to-descent proportion; otherwise the box is the font's own ascent plus descent.
void drawCentred(QPainter *p, const QString &text, QFont font, double fontSize, bool tightLine, QPointF centre)
{
    font.setPixelSize(kLayoutPx);
    const QFontMetricsF fm(font);
    const double width = fm.horizontalAdvance(text);
    const double natural = fm.ascent() + fm.descent();
    const double height = tightLine ? kLayoutPx : natural;
    const double baseline = tightLine ? kLayoutPx * fm.ascent() / natural : fm.ascent();
    QPainterPath path;
    path.addText(QPointF(-width / 2, baseline - height / 2), font, text);
    p->save();
    p->translate(centre);
    p->scale(fontSize / kLayoutPx, fontSize / kLayoutPx);
    p->fillPath(path, Qt::white);
    p->restore();
}

void drawGlyph(QPainter *p, const char *iconName, double fontSize, QPointF centre)
{
    const QString name = QLatin1String(iconName);
    drawCentred(p, IconCatalog::glyph(name), QFont(IconCatalog::family(name)), fontSize, false, centre);
}

void drawLetters(QPainter *p, const QString &text, QFont::Weight weight, double fontSize, QPointF centre)
{
    QFont font(interfaceFontFamily());
    font.setWeight(weight);
    drawCentred(p, text, font, fontSize, true, centre);
}

} // namespace

void paintSignatureIcon(QPainter *p, SignatureIcon icon, const QColor &color, double s)
{
    if (s <= 0)
        return;
    const QPointF c(s / 2, s / 2);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(color);
    p->drawEllipse(c, s / 2, s / 2);

    switch (icon) {
    case SignatureIcon::phone: drawGlyph(p, "phone", 0.56 * s, c); break;
    case SignatureIcon::mail: drawGlyph(p, "mail", 0.56 * s, c); break;
    case SignatureIcon::web: drawGlyph(p, "language", 0.58 * s, c); break;
    case SignatureIcon::address: drawGlyph(p, "location_on", 0.58 * s, c); break;
    case SignatureIcon::linkedin: drawLetters(p, QStringLiteral("in"), QFont::ExtraBold, 0.5 * s, c); break;
    case SignatureIcon::facebook: drawLetters(p, QStringLiteral("f"), QFont::Black, 0.62 * s, c); break;
    case SignatureIcon::instagram: {
        QPen pen(Qt::white, 0.075 * s);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        const double side = 0.52 * s;
        p->drawRoundedRect(QRectF(c.x() - side / 2, c.y() - side / 2, side, side), 0.143 * s, 0.143 * s);
        p->drawEllipse(c, 0.13 * s, 0.13 * s);
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::white);
        p->drawEllipse(c + QPointF(0.1612 * s, -0.1612 * s), 0.045 * s, 0.045 * s);
        break;
    }
    case SignatureIcon::youtube: {
        const double w = 0.56 * s;
        const double h = 0.4 * s;
        p->setBrush(Qt::white);
        p->drawRoundedRect(QRectF(c.x() - w / 2, c.y() - h / 2, w, h), 0.12 * s, 0.12 * s);
        const QPointF play[] = {
            {c.x() - 0.0672 * s, c.y() - 0.1 * s},
            {c.x() + 0.112 * s, c.y()},
            {c.x() - 0.0672 * s, c.y() + 0.1 * s},
        };
        p->setBrush(color);
        p->drawPolygon(play, 3);
        break;
    }
    }
    p->restore();
}

SignatureIconWidget::SignatureIconWidget(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void SignatureIconWidget::replacePainter(const IconPainter &next)
{
    const bool repaint = next.shouldRepaint(m_painter);
    m_painter = next;
    if (repaint)
        update();
}

void SignatureIconWidget::setIcon(const QString &name)
{
    const std::optional<SignatureIcon> icon = signatureIconByName(name);
    if (!icon || *icon == m_painter.icon)
        return;
    IconPainter next = m_painter;
    next.icon = *icon;
    replacePainter(next);
    emit iconChanged();
}

void SignatureIconWidget::setSize(double v)
{
    if (qFuzzyCompare(v, m_size))
        return;
    m_size = v;
    // A new size changes the item's geometry, which redraws it by itself.
    setImplicitSize(v, v);
    emit sizeChanged();
}

void SignatureIconWidget::setColor(const QColor &v)
{
    if (v == m_painter.color)
        return;
    IconPainter next = m_painter;
    next.color = v;
    replacePainter(next);
    emit colorChanged();
}

void SignatureIconWidget::paint(QPainter *painter)
{
    m_painter.paint(painter, width());
    ++m_paintCount;
    // Painting may run on the render thread; views hear of it on the item's own thread.
    QMetaObject::invokeMethod(this, &SignatureIconWidget::painted, Qt::QueuedConnection);
}

} // namespace sovra
