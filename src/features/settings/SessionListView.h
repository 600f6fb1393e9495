// The session rows of the security page, one under the other, inside the page's own
// Flickable (the page scrolls as one). A row is made when it comes into the part of the
// list that shows (`viewTop`, `viewHeight`), and every row still missing right after the
// first frame that shows the list: the first screen waits only for the rows on it, and the
// keyboard's Tab order and assistive technology soon find every row, as in a Column.
//
// Rows follow the model row by row (inserted, removed, moved, changed), like a Repeater's:
// each is an item of `delegate` with the row's record in its `record` property.
#pragma once

#include "core/widgets/FrameGate.h"
#include "core/widgets/rows/RowFrame.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class SessionListView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// A list model with a "record" role (a KeyedListModel); none: no rows.
    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel NOTIFY modelChanged)
    /// The row: its `record` property gets the row's record.
    Q_PROPERTY(QQmlComponent *delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    /// The part of the list that shows, from its top in the list's own coordinates.
    Q_PROPERTY(qreal viewTop READ viewTop WRITE setViewTop NOTIFY viewChanged)
    /// Its height; 0 (or less) makes every row at once.
    Q_PROPERTY(qreal viewHeight READ viewHeight WRITE setViewHeight NOTIFY viewChanged)
    /// The height taken for a row not made yet; a made row takes its own.
    Q_PROPERTY(qreal rowHeight READ rowHeight WRITE setRowHeight NOTIFY rowHeightChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// The rows' text styles: fonts, colours and line heights, kept in one RowStyles object
    /// every row reads (`rowStyles`).
    Q_PROPERTY(QFont titleFont READ titleFont WRITE setTitleFont NOTIFY stylesChanged)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY stylesChanged)
    Q_PROPERTY(int titleLine READ titleLine WRITE setTitleLine NOTIFY stylesChanged)
    Q_PROPERTY(QFont subtitleFont READ subtitleFont WRITE setSubtitleFont NOTIFY stylesChanged)
    Q_PROPERTY(QColor subtitleColor READ subtitleColor WRITE setSubtitleColor NOTIFY stylesChanged)
    Q_PROPERTY(int subtitleLine READ subtitleLine WRITE setSubtitleLine NOTIFY stylesChanged)
public:
    explicit SessionListView(QQuickItem *parent = nullptr);
    ~SessionListView() override;

    QAbstractItemModel *model() const { return m_model; }
    void setModel(QAbstractItemModel *model);
    QQmlComponent *delegate() const { return m_delegate; }
    void setDelegate(QQmlComponent *delegate);
    qreal viewTop() const { return m_viewTop; }
    void setViewTop(qreal top);
    qreal viewHeight() const { return m_viewHeight; }
    void setViewHeight(qreal height);
    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height);
    int count() const { return int(m_rows.size()); }
    QFont titleFont() const { return m_styles->titleFont; }
    void setTitleFont(const QFont &font) { m_styles->setTitleFont(font); }
    QColor titleColor() const { return m_styles->titleColor; }
    void setTitleColor(const QColor &color) { m_styles->setTitleColor(color); }
    int titleLine() const { return m_styles->titleLine; }
    void setTitleLine(int line) { m_styles->setTitleLine(line); }
    QFont subtitleFont() const { return m_styles->subtitleFont; }
    void setSubtitleFont(const QFont &font) { m_styles->setSubtitleFont(font); }
    QColor subtitleColor() const { return m_styles->subtitleColor; }
    void setSubtitleColor(const QColor &color) { m_styles->setSubtitleColor(color); }
    int subtitleLine() const { return m_styles->subtitleLine; }
    void setSubtitleLine(int line) { m_styles->setSubtitleLine(line); }
    /// The styles the rows are given.
    RowStyles *rowStyles() const { return m_styles; }

    /// The row's item, made now if it was not yet; null outside the list.
    Q_INVOKABLE QQuickItem *itemAt(int index);
    /// How many rows are made.
    int madeCount() const;

signals:
    void modelChanged();
    void delegateChanged();
    void viewChanged();
    void rowHeightChanged();
    void countChanged();
    void stylesChanged();

protected:
    void updatePolish() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void componentComplete() override;

private:
    void _reset();
    void _inserted(const QModelIndex &parent, int first, int last);
    void _removed(const QModelIndex &parent, int first, int last);
    void _moved(const QModelIndex &parent, int first, int last, const QModelIndex &destination, int row);
    void _changed(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void _clear();
    QQuickItem *_make(int index);
    void _drop(QQuickItem *item);
    /// Places the rows and makes those in view; true when it made any.
    bool _layout(bool makeShown);
    void _restack();
    void _makeRest();
    QVariant _record(int index) const;

    QPointer<QAbstractItemModel> m_model;
    QPointer<QQmlComponent> m_delegate;
    QList<QMetaObject::Connection> m_modelConnections;
    int m_recordRole = -1;
    QList<QPointer<QQuickItem>> m_rows;
    qreal m_viewTop = 0;
    qreal m_viewHeight = 0;
    qreal m_rowHeight = 56;
    bool m_layingOut = false;
    /// The rows not shown yet are made right after the frame that shows the first ones.
    NextFrameCall m_rest{this, [this] { _makeRest(); }};
    RowStyles *m_styles;
};

} // namespace sovra
