/*
 * Drives a settings row's QML parts from C++: the setters store the row's state and push it into
 * the block, icon and title items the QML declares, while the subtitle, value and chevron texts
 * and the trailing view are made only once the component is complete and only for content the row
 * shows. Colours come from the app palette and are written again when it changes; fonts come from
 * the frame's styles. Changes that can move a part end in layoutParts, which repeats _place until
 * text heights settle, and _place feeds the block's height back into the row's implicit height.
 * Parts are held by QPointer, so a destroyed part reads as null in every method here.
 */
#include "SettingsRowFrame.h"
#include "core/widgets/FrameTexts.h"
#include "core/widgets/painted/ViewParts.h"

#include "core/theme/AppColors.h"

#include <QCursor>
#include <QMetaMethod>
#include <QQmlContext>
#include <QQmlEngine>

#include <algorithm>

namespace sovra {

namespace {

constexpr double kMarginX = 8;
constexpr double kMarginY = 1;
constexpr double kPadX = 12;
constexpr double kMinBlock = 50;
// The icon box is 28 wide plus a 14 gap, so texts start 42 further right when an icon is set.
constexpr double kIconBox = 28 + 14;
constexpr double kIcon = 22;
constexpr double kChevron = 20;

} // namespace

// --- Row ------------------------------------------------------------------------------

SettingsRowFrame::SettingsRowFrame(QQuickItem *parent) : RowFrame(parent)
{
    // Interactive once made with a handler of `tap`; the ink is the declared Ink item.
    setInteractive(false);
    // The row paints nothing itself; the block Rectangle and the texts inside it do.
    setFlag(ItemHasContents, false);
    // 360 by 52 (a 50 block plus 1 above and below) until the first _place sets the real height.
    setImplicitSize(360, kMinBlock + 2 * kMarginY);
    connect(this, &RowFrame::tapped, this, &SettingsRowFrame::tap);
    // titleColor and iconColor read the palette, so a theme change must rewrite the texts and
    // re-emit looksChanged for QML bindings on them.
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, [this] {
        _applyColors();
        _applyIcons();
        emit looksChanged();
    });
}

void SettingsRowFrame::setTitle(const QString &v)
{
    if (v == m_title)
        return;
    m_title = v;
    _applyTexts();
    emit titleChanged();
}

void SettingsRowFrame::setIcon(const QString &v)
{
    if (v == m_icon)
        return;
    m_icon = v;
    _applyIcons();
    layoutParts();
    emit iconChanged();
}

void SettingsRowFrame::setSubtitle(const QString &v)
{
    if (v == m_subtitle)
        return;
    m_subtitle = v;
    _applyTexts();
    layoutParts();
    emit subtitleChanged();
}

void SettingsRowFrame::setValue(const QString &v)
{
    if (v == m_value)
        return;
    m_value = v;
    _applyTexts();
    layoutParts();
    emit valueChanged();
}

void SettingsRowFrame::setTrailing(QQmlComponent *v)
{
    if (v == m_trailing)
        return;
    m_trailing = v;
    // The old view is unparented at once so it leaves the block now rather than when deleteLater
    // runs.
    if (m_trailingItem) {
        m_trailingItem->setParentItem(nullptr);
        m_trailingItem->deleteLater();
        m_trailingItem = nullptr;
    }
    // Before completion the view is not made; componentComplete makes it.
    if (m_completed)
        _makeTrailing();
    // showsChevron depends on m_trailing, so the chevron is hidden, shown or made here.
    _applyIcons();
    layoutParts();
    emit trailingChanged();
    emit looksChanged();
}

void SettingsRowFrame::setDestructive(bool v)
{
    if (v == m_destructive)
        return;
    m_destructive = v;
    _applyColors();
    _applyIcons();
    emit destructiveChanged();
    emit looksChanged();
}

void SettingsRowFrame::setSelected(bool v)
{
    if (v == m_selected)
        return;
    m_selected = v;
    // A selected title uses its own font and line height, which can change its height and so the
    // layout.
    applyStyles();
    _applyColors();
    _applyIcons();
    layoutParts();
    emit selectedChanged();
    emit looksChanged();
}

void SettingsRowFrame::setChevron(bool v)
{
    if (v == m_chevron)
        return;
    m_chevron = v;
    _applyIcons();
    layoutParts();
    emit chevronChanged();
    emit looksChanged();
}

QColor SettingsRowFrame::titleColor() const
{
    const AppColors &c = AppColorsBridge::instance()->colors();
    return m_destructive ? c.danger : m_selected ? c.accent : c.text;
}

QColor SettingsRowFrame::iconColor() const
{
    const AppColors &c = AppColorsBridge::instance()->colors();
    return m_destructive ? c.danger : m_selected ? c.accent : c.textSecondary;
}

// Drops every connection from the old part to this row; text parts whose size follows their
// content re-place the row when their implicit size changes, while the icon and chevron have fixed
// sizes.
void SettingsRowFrame::_setPart(QPointer<QQuickItem> &part, QQuickItem *item, bool sized)
{
    if (part)
        part->disconnect(this);
    part = item;
    if (item && sized) {
        connect(item, &QQuickItem::implicitWidthChanged, this, &SettingsRowFrame::layoutParts);
        connect(item, &QQuickItem::implicitHeightChanged, this, &SettingsRowFrame::layoutParts);
    }
}

void SettingsRowFrame::setBlock(QQuickItem *v)
{
    if (v == m_block)
        return;
    _setPart(m_block, v, false);
    _applyColors();
    layoutParts();
    emit partsChanged();
}

void SettingsRowFrame::setIconText(QQuickItem *v)
{
    if (v == m_iconText)
        return;
    _setPart(m_iconText, v, false);
    if (v)
        v->setSize(QSizeF(kIcon, kIcon));
    _applyIcons();
    layoutParts();
    emit partsChanged();
}

void SettingsRowFrame::setTitleText(QQuickItem *v)
{
    if (v == m_titleText)
        return;
    _setPart(m_titleText, v, true);
    applyStyles();
    _applyColors();
    _applyTexts();
    layoutParts();
    emit partsChanged();
}

void SettingsRowFrame::setSubtitleText(QQuickItem *v)
{
    if (v == m_subtitleText)
        return;
    _setPart(m_subtitleText, v, true);
    applyStyles();
    _applyColors();
    _applyTexts();
    layoutParts();
    emit partsChanged();
}

void SettingsRowFrame::setValueText(QQuickItem *v)
{
    if (v == m_valueText)
        return;
    _setPart(m_valueText, v, true);
    applyStyles();
    _applyColors();
    _applyTexts();
    layoutParts();
    emit partsChanged();
}

void SettingsRowFrame::setChevronText(QQuickItem *v)
{
    if (v == m_chevronText)
        return;
    _setPart(m_chevronText, v, false);
    if (v)
        v->setSize(QSizeF(kChevron, kChevron));
    _applyIcons();
    layoutParts();
    emit partsChanged();
}

void SettingsRowFrame::applyStyles()
{
    // Without styles the texts keep the fonts their QML gives them.
    if (!styles())
        return;
    const RowStyles &st = *styles();
    if (QQuickItem *t = m_titleText) {
        const TextProperties &p = TextProperties::of(t);
        writeIfChanged(p.font, t, m_selected ? st.selectedTitleFont : st.titleFont);
        writeIfChanged(p.lineHeight, t, qreal(m_selected ? st.selectedTitleLine : st.titleLine));
    }
    for (QQuickItem *t : {m_subtitleText.data(), m_valueText.data()}) {
        if (!t)
            continue;
        const TextProperties &p = TextProperties::of(t);
        writeIfChanged(p.font, t, st.subtitleFont);
        writeIfChanged(p.lineHeight, t, qreal(st.subtitleLine));
    }
}

void SettingsRowFrame::_applyColors()
{
    const AppColors &c = AppColorsBridge::instance()->colors();
    if (QQuickItem *t = m_titleText)
        writeIfChanged(TextProperties::of(t).color, t, titleColor());
    for (QQuickItem *t : {m_subtitleText.data(), m_valueText.data()}) {
        if (t)
            writeIfChanged(TextProperties::of(t).color, t, c.textMuted);
    }
    if (QQuickItem *b = m_block)
        b->setProperty("color", m_selected ? c.accentSoft : QColor(Qt::transparent));
}

QQuickItem *SettingsRowFrame::_makeText(const char *file, QQuickItem *after)
{
    QQmlEngine *engine = qmlEngine(this);
    // Returns null until the item has an engine and a block, so parts cannot be made before the
    // QML has set the block.
    if (!engine || !m_block)
        return nullptr;
    QQmlComponent *component =
        sharedViewPart(engine, QUrl(QStringLiteral("qrc:/Sovra/") + QLatin1String(file)));
    return makeViewPart(component, this, m_block, {}, nullptr, after);
}

void SettingsRowFrame::_makeParts()
{
    // Made in the order SettingsRow.qml's texts had: icon, title, subtitle, value, chevron.
    if (!m_completed)
        return;
    // Made only for a non-empty subtitle and never removed: emptied later, it is hidden by
    // _applyTexts.
    if (!m_subtitleText && !m_subtitle.isEmpty()) {
        // setSubtitleText calls _applyTexts, which calls back here; m_subtitleText is set by then,
        // so the recursion stops after one level.
        if (QQuickItem *t = _makeText("SettingsRowSubtitle.qml", m_titleText))
            setSubtitleText(t);
    }
    if (!m_valueText && !m_value.isEmpty()) {
        // The value follows the subtitle when there is one, otherwise the title.
        if (QQuickItem *t = _makeText("SettingsRowValue.qml", m_subtitleText ? m_subtitleText.data() : m_titleText.data()))
            setValueText(t);
    }
    if (!m_chevronText && showsChevron()) {
        if (QQuickItem *t = _makeText("SettingsRowChevron.qml", nullptr))
            setChevronText(t);
    }
}

void SettingsRowFrame::_applyTexts()
{
    _makeParts();
    if (QQuickItem *t = m_titleText)
        writeIfChanged(TextProperties::of(t).text, t, m_title);
    if (QQuickItem *t = m_subtitleText) {
        writeIfChanged(TextProperties::of(t).text, t, m_subtitle);
        // Hidden rather than deleted, so setting the text again needs no new item.
        t->setVisible(!m_subtitle.isEmpty());
    }
    if (QQuickItem *t = m_valueText) {
        writeIfChanged(TextProperties::of(t).text, t, m_value);
        t->setVisible(!m_value.isEmpty());
    }
}

void SettingsRowFrame::_applyIcons()
{
    _makeParts();
    const auto apply = &RowFrame::applyIcon;
    if (QQuickItem *t = m_iconText) {
        t->setVisible(!m_icon.isEmpty());
        // An empty name hides the icon and leaves its glyph as it was.
        if (!m_icon.isEmpty())
            apply(t, m_icon, int(kIcon), iconColor());
    }
    if (QQuickItem *t = m_chevronText) {
        const bool shown = showsChevron();
        t->setVisible(shown);
        if (shown)
            apply(t, QStringLiteral("chevron_right"), int(kChevron), AppColorsBridge::instance()->colors().textMuted);
    }
}

void SettingsRowFrame::_makeTrailing()
{
    QQmlComponent *component = m_trailing;
    if (!component || m_trailingItem || !m_block)
        return;
    // As a Loader makes it: in a context of its own under the component's.
    QQmlContext *outer = component->creationContext() ? component->creationContext() : qmlContext(this);
    // Parented to the row first so it is freed if creation fails, then moved to the made item so
    // it lives exactly as long as the view.
    auto *context = new QQmlContext(outer, this);
    QObject *made = component->beginCreate(context);
    auto *item = qobject_cast<QQuickItem *>(made);
    if (!item) {
        if (made) {
            // An object that is not an item still has its creation finished before it is deleted,
            // and its context goes with it.
            component->completeCreate();
            delete made;
        }
        delete context;
        return;
    }
    context->setParent(item);
    item->setParent(this);
    item->setParentItem(m_block);
    // Creation is completed only after the item is parented into the block, so its bindings run
    // already placed there.
    component->completeCreate();
    m_trailingItem = item;
    // Actual size, not implicit size, because _place reads the view's width and height.
    connect(item, &QQuickItem::widthChanged, this, &SettingsRowFrame::layoutParts);
    connect(item, &QQuickItem::heightChanged, this, &SettingsRowFrame::layoutParts);
}

QRectF SettingsRowFrame::_blockRect() const
{
    if (m_block)
        return QRectF(m_block->position(), m_block->size());
    // Without a block the rect comes from the margins: a 360-wide row whose implicit height is 52
    // gives 8, 1, 344 by 50.
    return QRectF(kMarginX, kMarginY, std::max(0.0, width() - 2 * kMarginX), implicitHeight() - 2 * kMarginY);
}

void SettingsRowFrame::layoutParts()
{
    // A text given its width lays itself out at once and may change its height: the parts
    // are placed again until nothing moves (twice at most in practice).
    if (m_layingOut) {
        // A setWidth in _place can make a text change height and call back here; the nested call
        // only asks the running loop for another pass.
        m_layoutAgain = true;
        return;
    }
    m_layingOut = true;
    // Four passes at most, so texts that never settle cannot loop forever.
    for (int pass = 0; pass < 4; ++pass) {
        m_layoutAgain = false;
        _place();
        if (!m_layoutAgain)
            break;
    }
    m_layingOut = false;
}

void SettingsRowFrame::_place()
{
    // The content's parts from the left: the icon box, the texts, the value box and the
    // trailing box; the content is as high as its highest part and centred in the block.
    const double blockWidth = width() - 2 * kMarginX;
    // For a 360-wide row with an icon and a chevron and no value: block 344, content 320, texts
    // 320 - 42 - 24 = 254.
    const double contentWidth = blockWidth - 2 * kPadX;
    const double iconWidth = m_icon.isEmpty() ? 0 : kIconBox;
    const bool hasValue = !m_value.isEmpty() && m_valueText;
    const double valueWidth = hasValue ? m_valueText->implicitWidth() + 8 : 0;
    const double valueHeight = hasValue ? m_valueText->implicitHeight() : 0;
    QQuickItem *trailing = m_trailingItem;
    const double trailingWidth = trailing ? trailing->width() + 8 : showsChevron() ? 24 : 0;
    // At least the chevron's 20, so the content is never lower than 20 even with no trailing part.
    const double trailingHeight = std::max(trailing ? trailing->height() : 0.0, kChevron);
    const double textsWidth = contentWidth - iconWidth - valueWidth - trailingWidth;
    const bool hasSubtitle = !m_subtitle.isEmpty() && m_subtitleText;
    const double titleHeight = m_titleText ? m_titleText->height() : 0;
    const double subtitleHeight = hasSubtitle ? m_subtitleText->height() : 0;
    // The 1 is the gap between title and subtitle; a 20 title and 16 subtitle give 37.
    const double textsHeight = titleHeight + (hasSubtitle ? 1 + subtitleHeight : 0);

    double contentHeight = std::max(textsHeight, trailingHeight);
    if (iconWidth > 0)
        contentHeight = std::max(contentHeight, 28.0);
    if (hasValue)
        contentHeight = std::max(contentHeight, valueHeight);
    // 8 of padding above and below: a 37 content gives max(50, 53) = 53.
    const double blockHeight = std::max(kMinBlock, contentHeight + 16);
    const double top = centreOf(blockHeight) - centreOf(contentHeight);
    // Places a part of the given height on the content's centre line.
    const auto centred = [&](double height) { return top + centreOf(contentHeight) - centreOf(height); };

    if (QQuickItem *b = m_block) {
        b->setPosition(QPointF(kMarginX, kMarginY));
        b->setSize(QSizeF(blockWidth, blockHeight));
    }
    double x = kPadX;
    if (QQuickItem *t = m_iconText; t && iconWidth > 0) {
        const double boxY = centred(28);
        // The 22 icon is centred in the 28 box, 3 in from its left edge.
        t->setPosition(QPointF(x + 3, boxY + centreOf(28) - centreOf(kIcon)));
    }
    x += iconWidth;
    const double textsY = centred(textsHeight);
    if (QQuickItem *t = m_titleText) {
        t->setPosition(QPointF(x, textsY));
        t->setWidth(textsWidth);
    }
    if (QQuickItem *t = m_subtitleText) {
        t->setPosition(QPointF(x, textsY + titleHeight + 1));
        t->setWidth(textsWidth);
    }
    x += textsWidth;
    if (QQuickItem *t = m_valueText; t && hasValue)
        t->setPosition(QPointF(x + 8, centred(valueHeight)));
    x += valueWidth;
    const double trailingY = centred(trailingHeight);
    if (trailing)
        trailing->setPosition(QPointF(x + 8, trailingY + centreOf(trailingHeight) - centreOf(trailing->height())));
    if (QQuickItem *t = m_chevronText; t && showsChevron())
        t->setPosition(QPointF(x + 4, trailingY + centreOf(trailingHeight) - centreOf(kChevron)));

    // With the example above the row asks for 55; geometryChange ignores this height change, so it
    // does not place the parts again.
    setImplicitHeight(blockHeight + 2 * kMarginY);
}

void SettingsRowFrame::componentComplete()
{
    m_completed = true;
    static const QMetaMethod tapSignal = QMetaMethod::fromSignal(&SettingsRowFrame::tap);
    // Checked only here: a handler connected after completion leaves the row non-interactive.
    const bool hasTap = isSignalConnected(tapSignal);
    // m_hasTap starts false, so this runs only when a handler exists, and the pointing cursor is
    // set only then.
    if (hasTap != m_hasTap) {
        m_hasTap = hasTap;
        setInteractive(hasTap);
#if QT_CONFIG(cursor)
        setCursor(Qt::PointingHandCursor);
#endif
        emit hasTapChanged();
        emit looksChanged();
    }
    // The trailing view is made before the icons are applied so showsChevron already sees it.
    _makeTrailing();
    _applyIcons();
    // Styles the texts and places the parts.
    RowFrame::componentComplete();
}

void SettingsRowFrame::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    // The row's height follows its parts: only a new width places them again.
    if (newGeometry.width() != oldGeometry.width())
        RowFrame::geometryChange(newGeometry, oldGeometry);
    else
        QQuickItem::geometryChange(newGeometry, oldGeometry);
}

bool SettingsRowFrame::contains(const QPointF &point) const
{
    // The 8 side margins and 1 top and bottom strips do not take the pointer.
    return _blockRect().contains(point);
}

} // namespace sovra
