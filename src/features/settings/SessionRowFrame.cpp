/*
 * Places and styles the parts of one session row that QML hands over: a glyph Text, a title and a
 * subtitle Text, and a close button. Each setter stores its part and then re-runs the shared steps
 * (glyph colour, text styles, button state, layout), so parts and record may arrive in any order.
 * The record drives the texts, the glyph's colour and the button's visibility and enabled state.
 * layoutParts sets the row's implicit height from the texts' heights and runs again on their
 * heightChanged signals, and m_layingOut stops it from re-entering itself.
 */
#include "SessionRowFrame.h"

#include "core/theme/AppColors.h"
#include "core/widgets/FrameTexts.h"

#include <algorithm>

namespace sovra {

SessionRowFrame::SessionRowFrame(QQuickItem *parent) : RowFrame(parent)
{
    setInteractive(false);
    setFlag(ItemHasContents, false);
    setImplicitSize(320, 56);
    // _applyGlyph reads the palette only when it runs, so a palette switch reaches the glyph only
    // through this connection.
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, &SessionRowFrame::_applyGlyph);
}

void SessionRowFrame::setGlyphText(QQuickItem *text)
{
    if (text == m_glyphText)
        return;
    m_glyphText = text;
    if (text) {
        // The glyph keeps a fixed 24 by 24 box at x 16. Only its y changes in layoutParts.
        text->setSize(QSizeF(kGlyph, kGlyph));
        text->setX(kPadding);
    }
    _applyGlyph();
    layoutParts();
    emit partsChanged();
}

void SessionRowFrame::_applyGlyph()
{
    // With no glyph item or an empty icon name, nothing is applied, and the glyph keeps what it
    // showed before.
    if (!m_glyphText || m_record.icon.isEmpty())
        return;
    const AppColors &c = AppColorsBridge::instance()->colors();
    applyIcon(m_glyphText, m_record.icon, int(kGlyph), m_record.current ? c.accent : c.textMuted);
}

void SessionRowFrame::setRecord(const SessionRow &record)
{
    m_record = record;
    // Names the item after the session, for example id "42" gives "session_42".
    setObjectName(QStringLiteral("session_") + record.id);
    _applyGlyph();
    applyStyles();
    _applyButton();
    layoutParts();
    emit recordChanged();
}

void SessionRowFrame::_setText(QPointer<QQuickItem> &part, QQuickItem *text)
{
    // Drops the old item's connections to this row, so its height changes no longer re-lay the
    // row.
    if (part)
        part->disconnect(this);
    part = text;
    // A Text knows its height only after it lays itself out, and then both texts are placed again.
    if (text)
        connect(text, &QQuickItem::heightChanged, this, &SessionRowFrame::layoutParts);
    applyStyles();
    layoutParts();
    emit partsChanged();
}

void SessionRowFrame::setTitleText(QQuickItem *text)
{
    if (text != m_titleText)
        _setText(m_titleText, text);
}

void SessionRowFrame::setSubtitleText(QQuickItem *text)
{
    if (text != m_subtitleText)
        _setText(m_subtitleText, text);
}

void SessionRowFrame::setCloseButton(RowIconButton *button)
{
    if (button == m_closeButton)
        return;
    if (m_closeButton)
        m_closeButton->disconnect(this);
    m_closeButton = button;
    if (button)
        connect(button, &RowIconButton::clicked, this, &SessionRowFrame::closeRequested);
    _applyButton();
    layoutParts();
    emit partsChanged();
}

void SessionRowFrame::applyStyles()
{
    // Written before the texts are first laid out (a Text lays itself out once complete):
    // a row being made sets each value once.
    const RowStyles *st = styles();
    if (!st)
        return;
    if (QQuickItem *text = m_titleText)
        applyText(text, st->titleFont, st->titleColor, st->titleLine, m_record.title);
    if (QQuickItem *text = m_subtitleText) {
        applyText(text, st->subtitleFont, st->subtitleColor, st->subtitleLine, m_record.detail);
        // An empty second line is hidden, so layoutParts counts no height for it and the title is
        // centred alone.
        text->setVisible(!m_record.detail.isEmpty());
    }
}

void SessionRowFrame::_applyButton()
{
    if (!m_closeButton)
        return;
    // The current device's row never offers to close its own session.
    m_closeButton->setVisible(!m_record.current);
    m_closeButton->setEnabled(!m_record.busy);
}

void SessionRowFrame::layoutParts()
{
    // Also while the row is being made: the texts get their widths before they are first
    // laid out, and their places again once they know their heights.
    if (m_layingOut)
        return;
    m_layingOut = true;
    const double titleHeight = m_titleText ? m_titleText->height() : 0;
    const double subtitleHeight = m_subtitleText && m_subtitleText->isVisible() ? m_subtitleText->height() : 0;
    const double textsHeight = titleHeight + subtitleHeight;
    // For example, a title 20 high and a subtitle 18 high give 38 + 20 = 58. A lone title 20 high
    // gives 40, which is raised to the minimum of 56.
    setImplicitHeight(std::max(56.0, textsHeight + 20));
    // Inside the padding: 16 on either side, 10 above and below.
    const double innerWidth = width() - 2 * kPadding;
    const double innerHeight = height() - 20;
    const double middle = 10 + centreOf(innerHeight);
    if (m_glyphText)
        m_glyphText->setY(middle - centreOf(kGlyph));
    // Whether the texts leave room for the button follows its visibility as _applyButton set it. A
    // hidden button is still positioned.
    const bool button = m_closeButton && m_closeButton->isVisible();
    if (m_closeButton)
        m_closeButton->setPosition(
            QPointF(kPadding + innerWidth - RowIconButton::kSize, middle - centreOf(RowIconButton::kSize)));
    const double textX = kPadding + kGlyph + 16;
    // With a width of 320, innerWidth is 288 and the texts get 288 - 40 = 248 without a button, or
    // kSize + 8 less with one.
    const double textWidth = innerWidth - (kGlyph + 16) - (button ? RowIconButton::kSize + 8 : 0);
    const double textY = middle - centreOf(textsHeight);
    if (m_titleText) {
        m_titleText->setPosition(QPointF(textX, textY));
        m_titleText->setWidth(textWidth);
    }
    if (m_subtitleText) {
        // The second line sits directly under the title, at the same x and width.
        m_subtitleText->setPosition(QPointF(textX, textY + titleHeight));
        m_subtitleText->setWidth(textWidth);
    }
    m_layingOut = false;
}

} // namespace sovra
