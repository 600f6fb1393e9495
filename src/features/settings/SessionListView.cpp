/*
 * Lays out a model's rows as delegate items one under the other, making each item lazily. m_rows
 * mirrors the model one entry per row, null where no item is made yet. The model's signals insert,
 * remove or move those entries, and _changed pushes new records into made items. _layout places
 * the items and sums their heights (rowHeight for unmade rows) into implicitHeight. Called from
 * updatePolish, it also makes the rows that overlap the view window. Rows still missing after that
 * are made on the next frame by m_rest, through _makeRest.
 */
#include "SessionListView.h"

#include "SessionRowFrame.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

namespace sovra {

SessionListView::SessionListView(QQuickItem *parent) : QQuickItem(parent), m_styles(new RowStyles(this))
{
    setImplicitWidth(320);
    connect(m_styles, &RowStyles::changed, this, &SessionListView::stylesChanged);
}

SessionListView::~SessionListView()
{
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
}

void SessionListView::setModel(QAbstractItemModel *model)
{
    if (model == m_model)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    if (model) {
        // A reset and a layout change both rebuild everything, since a layout change does not say
        // which rows moved. A destroyed model empties the view through setModel(nullptr).
        m_modelConnections
            << connect(model, &QAbstractItemModel::modelReset, this, &SessionListView::_reset)
            << connect(model, &QAbstractItemModel::layoutChanged, this, &SessionListView::_reset)
            << connect(model, &QAbstractItemModel::rowsInserted, this, &SessionListView::_inserted)
            << connect(model, &QAbstractItemModel::rowsRemoved, this, &SessionListView::_removed)
            << connect(model, &QAbstractItemModel::rowsMoved, this, &SessionListView::_moved)
            << connect(model, &QAbstractItemModel::dataChanged, this, &SessionListView::_changed)
            << connect(model, &QObject::destroyed, this, [this] { setModel(nullptr); });
    }
    // Runs for a null model too, which drops every row.
    _reset();
    emit modelChanged();
}

void SessionListView::setDelegate(QQmlComponent *delegate)
{
    if (delegate == m_delegate)
        return;
    m_delegate = delegate;
    // A new delegate discards every made item, since they came from the old one.
    _reset();
    emit delegateChanged();
}

void SessionListView::setViewTop(qreal top)
{
    if (qFuzzyCompare(top, m_viewTop))
        return;
    m_viewTop = top;
    // Only a polish is queued: rows coming into view are made in updatePolish.
    polish();
    emit viewChanged();
}

void SessionListView::setViewHeight(qreal height)
{
    if (qFuzzyCompare(height, m_viewHeight))
        return;
    m_viewHeight = height;
    polish();
    emit viewChanged();
}

void SessionListView::setRowHeight(qreal height)
{
    if (qFuzzyCompare(height, m_rowHeight))
        return;
    m_rowHeight = height;
    polish();
    emit rowHeightChanged();
}

int SessionListView::madeCount() const
{
    int made = 0;
    // Entries never made, or whose item was deleted (the QPointer cleared), are not counted.
    for (const QPointer<QQuickItem> &row : m_rows)
        made += row ? 1 : 0;
    return made;
}

QQuickItem *SessionListView::itemAt(int index)
{
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    // Made on demand, then placed; _layout(false) makes no other row.
    if (!m_rows[index]) {
        _make(index);
        _layout(false);
    }
    return m_rows[index];
}

QVariant SessionListView::_record(int index) const
{
    // No model, or no "record" role, gives an invalid QVariant.
    if (!m_model || m_recordRole < 0)
        return {};
    return m_model->data(m_model->index(index, 0), m_recordRole);
}

void SessionListView::_clear()
{
    for (const QPointer<QQuickItem> &row : std::as_const(m_rows))
        if (row)
            _drop(row);
    m_rows.clear();
}

void SessionListView::_reset()
{
    const int before = count();
    _clear();
    m_recordRole = -1;
    if (m_model) {
        // The role is looked up by name on every reset; -1 when the model has none.
        m_recordRole = m_model->roleNames().key(QByteArrayLiteral("record"), -1);
        // Every row starts unmade; layout or the next-frame pass makes the items.
        m_rows.resize(m_model->rowCount());
    }
    if (count() != before)
        emit countChanged();
    _layout(false);
    polish();
}

void SessionListView::_inserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    // New rows start as null entries; made rows after them shift in index, and _layout places them
    // anew.
    m_rows.insert(first, last - first + 1, nullptr);
    emit countChanged();
    _layout(false);
    polish();
}

void SessionListView::_removed(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    for (int i = first; i <= last && i < m_rows.size(); ++i)
        if (m_rows[i])
            _drop(m_rows[i]);
    // The count is clamped so a removal reaching past the end removes only what exists. Example: 3
    // entries, rows 1 to 4 removed: min(4, 2) = 2 entries go.
    m_rows.remove(first, std::min<qsizetype>(last - first + 1, m_rows.size() - first));
    emit countChanged();
    _layout(false);
    polish();
}

void SessionListView::_moved(const QModelIndex &parent, int first, int last, const QModelIndex &destination, int row)
{
    if (parent.isValid() || destination.isValid())
        return;
    const int n = last - first + 1;
    const QList<QPointer<QQuickItem>> moving = m_rows.mid(first, n);
    m_rows.remove(first, n);
    // The destination counts positions before removal, so one past the moved block shifts down by
    // n. Example: rows 1 and 2 moved to row 5 land at 3 and 4.
    const int at = row > last ? row - n : row;
    for (int i = 0; i < n; ++i)
        m_rows.insert(at + i, moving[i]);
    // The stacking order is rebuilt to match the new row order.
    _restack();
    _layout(false);
    polish();
}

void SessionListView::_changed(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &)
{
    if (topLeft.parent().isValid())
        return;
    // Only made items get the new record; unmade rows read theirs when made.
    for (int i = topLeft.row(); i <= bottomRight.row() && i < m_rows.size(); ++i)
        if (m_rows[i])
            m_rows[i]->setProperty("record", _record(i));
}

QQuickItem *SessionListView::_make(int index)
{
    // With no ready delegate, or an item already made, the entry is returned as it is, possibly
    // null.
    if (!m_delegate || !m_delegate->isReady() || m_rows[index])
        return m_rows[index];
    // The delegate's own creation context is preferred, so it sees the scope it was declared in;
    // this item's context otherwise.
    QQmlContext *context = m_delegate->creationContext();
    if (!context)
        context = qmlContext(this);
    QObject *object = m_delegate->beginCreate(context);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        // A delegate whose root is not an Item is deleted, and no row is made.
        delete object;
        return nullptr;
    }
    // C++ ownership keeps the QML engine from collecting rows; _drop deletes them.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    // record is set before completeCreate, so bindings see it on their first evaluation.
    m_delegate->setInitialProperties(item, {{QStringLiteral("record"), _record(index)}});
    if (auto *frame = qobject_cast<SessionRowFrame *>(item))
        frame->setStyles(m_styles);
    item->setParentItem(this);
    // In index order among the rows made, for the Tab order and assistive technology.
    for (qsizetype j = index + 1; j < m_rows.size(); ++j) {
        if (m_rows[j]) {
            item->stackBefore(m_rows[j]);
            break;
        }
    }
    // Its width before its texts are first laid out.
    item->setWidth(width());
    m_delegate->completeCreate();
    m_rows[index] = item;
    // A row's height change lays the list out again, except during a layout pass, whose own width
    // changes would otherwise polish again.
    connect(item, &QQuickItem::heightChanged, this, [this] {
        if (!m_layingOut)
            polish();
    });
    return item;
}

void SessionListView::_drop(QQuickItem *item)
{
    // The height watch is disconnected before deleteLater, so the dying row triggers no polish.
    item->disconnect(this);
    item->setParentItem(nullptr);
    item->deleteLater();
}

void SessionListView::_restack()
{
    // Each made row is put after the previous made one, so stacking follows index order.
    QQuickItem *previous = nullptr;
    for (const QPointer<QQuickItem> &row : std::as_const(m_rows)) {
        if (!row)
            continue;
        if (previous)
            row->stackAfter(previous);
        previous = row;
    }
}

bool SessionListView::_layout(bool makeShown)
{
    // A nested call, from a row made or resized during this pass, returns without placing
    // anything.
    if (m_layingOut)
        return false;
    m_layingOut = true;
    bool made = false;
    // A view height of zero or less counts every row as in view.
    const bool all = m_viewHeight <= 0;
    const qreal w = width();
    qreal y = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        QQuickItem *row = m_rows[i];
        qreal h = row ? row->height() : m_rowHeight;
        // An unmade row is made when its span overlaps the window. Example: viewTop 100,
        // viewHeight 200, rows 56 high: row 1 (56 to 112) and row 5 (280 to 336) qualify, row 6
        // (from 336) does not.
        if (!row && makeShown && (all || (y + h > m_viewTop && y < m_viewTop + m_viewHeight))) {
            row = _make(i);
            made = made || row;
            if (row)
                h = row->height();
        }
        if (row) {
            row->setY(y);
            row->setWidth(w);
        }
        y += h;
    }
    // The summed height includes unmade rows at rowHeight, so the page's scroll length exists
    // before every row is made.
    setImplicitHeight(y);
    m_layingOut = false;
    return made;
}

void SessionListView::updatePolish()
{
    // The column places the list first, so that the part in view is known.
    if (QQuickItem *parent = parentItem())
        parent->ensurePolished();
    // Rows are made only while the list is visible in a window; otherwise layout only places them.
    _layout(isVisible() && window());
    // Any row still unmade is left to the next frame.
    if (madeCount() < count())
        m_rest.wait(window());
}

void SessionListView::_makeRest()
{
    if (madeCount() == count())
        return;
    // Makes every missing row, then places them all at their real heights.
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i])
            _make(i);
    _layout(false);
}

void SessionListView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A width change lays out at once so rows take the new width; the polish then makes any rows
    // that have come into view.
    if (newGeometry.width() != oldGeometry.width())
        _layout(false);
    polish();
}

void SessionListView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // A pending next-frame pass belongs to the old window, so it is cancelled; the polish can
        // wait on the new one.
        m_rest.cancel();
        polish();
    } else if (change == ItemVisibleHasChanged) {
        polish();
    }
}

void SessionListView::componentComplete()
{
    QQuickItem::componentComplete();
    // The first polish after creation makes the rows in view.
    polish();
}

} // namespace sovra
