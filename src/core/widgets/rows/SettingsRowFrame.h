// The base of SettingsRow on the core row frame (RowFrame: the input and the ink's state):
// the row's state, colours and layout in one C++ item. A settings page shows a dozen and
// more rows at once and a sheet of choices a few more, so the row's layout items, ink state
// and bindings are done here once; SettingsRow.qml declares the block, its ink, the icon and
// the title (without bindings), which this item styles and places; the subtitle, value and
// chevron texts (SettingsRowSubtitle.qml, SettingsRowValue.qml, SettingsRowChevron.qml) and
// the trailing view are made only for a row that shows them.
#pragma once

#include "RowFrame.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// A row of a settings list or menu: margins 8 left and right and 1 above and below, a
/// block (radius 12) at least 50 high with padding 12 by 8, accentSoft when selected; the
/// icon (22) in a 28 box + 14, the title and the subtitle (two lines at most), the value
/// after 8, then the trailing view after 8 or, with a tap action and no trailing view, the
/// chevron (20) after 4; everything centred on the block's height. With a handler of
/// `tap` the row is interactive (a tab stop): a click on the block, Space, Enter and Return
/// tap it, and the ink shows hover, press and keyboard focus.
class SettingsRowFrame : public RowFrame {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY subtitleChanged)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    /// The view after the value, made for this row (e.g. a switch); it replaces the chevron.
    Q_PROPERTY(QQmlComponent *trailing READ trailing WRITE setTrailing NOTIFY trailingChanged)
    Q_PROPERTY(bool destructive READ destructive WRITE setDestructive NOTIFY destructiveChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    /// False keeps a tappable row without a trailing view free of the chevron.
    Q_PROPERTY(bool chevron READ chevron WRITE setChevron NOTIFY chevronChanged)
    /// A handler of `tap` was given when the row was made.
    Q_PROPERTY(bool hasTap READ hasTap NOTIFY hasTapChanged)
    Q_PROPERTY(bool showsChevron READ showsChevron NOTIFY looksChanged)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY looksChanged)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY looksChanged)
    /// The made trailing view, or null.
    Q_PROPERTY(QQuickItem *trailingItem READ trailingItem NOTIFY trailingChanged)
    /// The parts SettingsRow.qml declares: the block (a Rectangle), the icon and title
    /// texts (its ink, an Ink, is the frame's `inkItem`); the subtitle, value and chevron
    /// texts are made here, in the block, only for a row that shows them.
    Q_PROPERTY(QQuickItem *block READ block WRITE setBlock NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem *iconText READ iconText WRITE setIconText NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem *titleText READ titleText WRITE setTitleText NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem *subtitleText READ subtitleText WRITE setSubtitleText NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem *valueText READ valueText WRITE setValueText NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem *chevronText READ chevronText WRITE setChevronText NOTIFY partsChanged)
public:
    explicit SettingsRowFrame(QQuickItem *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &v);
    QString icon() const { return m_icon; }
    void setIcon(const QString &v);
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &v);
    QString value() const { return m_value; }
    void setValue(const QString &v);
    QQmlComponent *trailing() const { return m_trailing; }
    void setTrailing(QQmlComponent *v);
    bool destructive() const { return m_destructive; }
    void setDestructive(bool v);
    bool selected() const { return m_selected; }
    void setSelected(bool v);
    bool chevron() const { return m_chevron; }
    void setChevron(bool v);
    bool hasTap() const { return m_hasTap; }
    bool showsChevron() const { return m_chevron && m_hasTap && !m_trailing; }
    QColor titleColor() const;
    QColor iconColor() const;
    QQuickItem *trailingItem() const { return m_trailingItem; }

    QQuickItem *block() const { return m_block; }
    void setBlock(QQuickItem *v);
    QQuickItem *iconText() const { return m_iconText; }
    void setIconText(QQuickItem *v);
    QQuickItem *titleText() const { return m_titleText; }
    void setTitleText(QQuickItem *v);
    QQuickItem *subtitleText() const { return m_subtitleText; }
    void setSubtitleText(QQuickItem *v);
    QQuickItem *valueText() const { return m_valueText; }
    void setValueText(QQuickItem *v);
    QQuickItem *chevronText() const { return m_chevronText; }
    void setChevronText(QQuickItem *v);

    /// Only the block takes the pointer.
    bool contains(const QPointF &point) const override;

signals:
    void tap();
    // Each property a view sets has a signal of its own: a binding of one of them that reads
    // another (`trailing: selected ? a : b`) must not hear its own write as a change.
    void titleChanged();
    void iconChanged();
    void subtitleChanged();
    void valueChanged();
    void destructiveChanged();
    void selectedChanged();
    void chevronChanged();
    void trailingChanged();
    void looksChanged();
    void hasTapChanged();
    void partsChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void layoutParts() override;
    void applyStyles() override;
    QRectF inkRect() const override { return _blockRect(); }

private:
    void _setPart(QPointer<QQuickItem> &part, QQuickItem *item, bool sized);
    void _applyColors();
    void _applyTexts();
    void _applyIcons();
    void _makeTrailing();
    QQuickItem *_makeText(const char *file, QQuickItem *after);
    void _makeParts();
    void _place();
    QRectF _blockRect() const;

    QString m_title, m_icon, m_subtitle, m_value;
    QPointer<QQmlComponent> m_trailing;
    QPointer<QQuickItem> m_trailingItem;
    bool m_destructive = false;
    bool m_selected = false;
    bool m_chevron = true;
    bool m_hasTap = false;

    QPointer<QQuickItem> m_block, m_iconText, m_titleText, m_subtitleText, m_valueText, m_chevronText;

    bool m_layingOut = false;
    bool m_layoutAgain = false;
    bool m_completed = false;
};

} // namespace sovra
