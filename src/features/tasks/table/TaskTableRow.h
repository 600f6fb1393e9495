// A task's row of the wide board table as one painted item: the card's surface and its
// hairlines, the group's strip, the title with the counts of its notes, checklist and files,
// the assignees' avatars, the status pill, the due date and the priority, each in its column.
// A screen of the table makes a row for every task that scrolls in, and a row of a dozen QML
// cells (pill, label, avatar stack, meta icons, mouse areas) cost many times a plain text
// row; this item works out and lays out what it shows once, paints it, and takes the taps
// itself. Only what is seldom needed is made on demand: the anchor item a picker opens
// under (on a tap) and the avatars' tooltip (while the pointer is on them).
#pragma once

#include "features/tasks/kanban/AssigneePhotos.h"
#include "LObject.h"
#include "core/api/models/TaskRecords.h"
#include "core/theme/AppColors.h"
#include "core/widgets/rows/RowFrame.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

class QHoverEvent;
class QMouseEvent;

namespace sovra {


/// The parts of a wide table row a tap can reach.
enum class TaskTableCell { None = -1, Title, Owner, Status, Due, Priority };

/// Where the wide row's columns stand, in the row's coordinates: the card between the
/// table's margins, the group's strip (4), the task's column (the rest, at least 80) and the
/// fixed columns of the owner (120), the status (148), the due date (112) and the priority
/// (124), each after a hairline.
struct TaskTableColumns {
    static constexpr double kMargin = 24;
    static constexpr double kStrip = 4;
    static constexpr double kOwner = 120;
    static constexpr double kStatus = 148;
    static constexpr double kDue = 112;
    static constexpr double kPriority = 124;
    /// The status pill's inset in its column.
    static constexpr double kPillInset = 5;

    double cardX = kMargin;
    double cardWidth = 0;
    double hairline = 1;
    /// Each cell's box, in TaskTableCell order (full row height); the status cell's is its
    /// column, the pill inside it inset by kPillInset.
    std::array<QRectF, 5> cells;
    /// The x of each hairline after a cell (title to due date).
    std::array<double, 4> lines{};

    QRectF pill() const;
};

/// The columns of a row `width` wide and `height` high with hairlines `hairline` thick.
TaskTableColumns taskTableColumns(double width, double height, double hairline);
/// The cell a tap at `point` reaches: the status only on its pill, none on the strip, the
/// hairlines, the margins or outside the row.
TaskTableCell taskTableCellAt(const TaskTableColumns &columns, const QPointF &point);

/// The row, on the core row frame (RowFrame: the pointer, the focus, the press keys and the
/// accessible press). `entry` is the table's entry (a BoardTableEntry of the TaskRow kind);
/// anything else shows an empty card piece. A click on a cell reports `cellTapped` with the
/// cell and an item over the cell (over the pill for the status) that a picker can open
/// under. The row takes the focus by Tab; Left and Right choose the cell that the space bar,
/// Return or Enter press (the title's, which opens the task, at first); `press()` taps the
/// title. The row's painted part shows the status pill's ink, so the frame draws none; the
/// frame's focus ring goes round the cell the keys press (`focusRect`).
class TaskTableRow : public RowFrame {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant entry READ entry WRITE setEntry NOTIFY entryChanged)
    /// The texts the labels and the date follow (I18n.l).
    Q_PROPERTY(sovra::LObject *texts READ texts WRITE setTexts NOTIFY textsChanged)
    /// The text scale in effect (ThemeEnv.textScale).
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    /// The zone the date is shown in (TaskTextsModel.zone): the date is made again when it changes.
    Q_PROPERTY(QString zone READ zone WRITE setZone NOTIFY zoneChanged)

    // What the row shows, for tests and the accessible name.
    Q_PROPERTY(QVariant task READ task NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY contentChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY contentChanged)
    Q_PROPERTY(QString priorityText READ priorityText NOTIFY contentChanged)
    Q_PROPERTY(int avatars READ avatars NOTIFY contentChanged)
    /// The cell under the pointer (TaskTableCell), -1 for none.
    Q_PROPERTY(int hoveredCell READ hoveredCell NOTIFY hoverChanged)
    /// The cell the keys press (TaskTableCell): the title's until Left and Right choose another.
    Q_PROPERTY(int keyCell READ keyCell NOTIFY keyCellChanged)
public:
    enum Cell { NoCell = -1, TitleCell, OwnerCell, StatusCell, DueCell, PriorityCell };
    Q_ENUM(Cell)

    static constexpr double kAvatar = 28;

    explicit TaskTableRow(QQuickItem *parent = nullptr);
    ~TaskTableRow() override;

    QVariant entry() const { return m_entry; }
    void setEntry(const QVariant &entry);
    LObject *texts() const { return m_texts; }
    void setTexts(LObject *texts);
    double textScale() const { return m_textScale; }
    void setTextScale(double scale);
    QString zone() const { return m_zone; }
    void setZone(const QString &zone);

    QVariant task() const;
    QString title() const { return m_title; }
    QString statusText() const { return m_statusText; }
    QString dateText() const { return m_dateText; }
    QString priorityText() const { return m_priorityText; }
    int avatars() const { return m_people.size(); }
    int hoveredCell() const { return int(m_hovered); }
    int keyCell() const { return int(m_keyCell); }

    /// The cell a tap at `point` (row coordinates) reaches (TaskTableCell).
    Q_INVOKABLE int cellAt(double x, double y) const;
    /// The centre of a cell in row coordinates (of the pill for the status), for tests.
    Q_INVOKABLE QPointF cellCenter(int cell) const;

    /// Paints the row into its painted part.
    void paintFace(QPainter *painter) const;

signals:
    void entryChanged();
    void textsChanged();
    void textScaleChanged();
    void zoneChanged();
    void contentChanged();
    void hoverChanged();
    void keyCellChanged();
    /// A click on `cell` (TaskTableCell); `anchor` lies over it.
    void cellTapped(int cell, QQuickItem *anchor);

protected:
    void componentComplete() override;
    void layoutParts() override;
    void inputChanged() override;
    /// The row's ink is its face's (the pill's): the frame draws none.
    QColor inkColor() const override { return Qt::transparent; }
    /// The ring goes round the cell the keys press (the pill for the status).
    QRectF focusRect() const override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    /// One counted mark after the title: an icon and its count.
    struct Mark {
        QString icon;
        QString text;
        double textWidth = 0;
    };

    /// What the row shows, from the entry, the texts and the palette.
    void refresh();
    /// The places of what the row shows for its size.
    void relayout();
    void setHovered(TaskTableCell cell, bool onPeople);
    void setPressed(TaskTableCell cell);
    /// The item over `cell` that a picker opens under, made on first use.
    QQuickItem *anchorFor(TaskTableCell cell);
    /// Shows the avatars' tooltip while the pointer is on them, else none.
    void syncTip();
    QRectF peopleRect() const;

    QVariant m_entry;
    QPointer<LObject> m_texts;
    QMetaObject::Connection m_textsConnection;
    double m_textScale = 1;
    QString m_zone;

    std::optional<TodoItem> m_item;
    int m_status = 0;
    int m_priority = 0;
    bool m_overdue = false;
    bool m_cardTop = false;
    QColor m_tint;

    QString m_title;
    QString m_statusText;
    QString m_dateText;
    QString m_priorityText;
    QString m_peopleText;
    QList<Mark> m_marks;

    QFont m_titleFont;
    QFont m_metaFont;
    QFont m_pillFont;
    QFont m_dateFont;
    QFont m_priorityFont;
    QFont m_dashFont;
    QFont m_bubbleFont;
    QFont m_initialsFont;

    // Laid out for the size.
    TaskTableColumns m_columns;
    QString m_shownTitle;
    double m_titleWidth = 0;
    QString m_shownStatus;
    QString m_shownDate;
    double m_dateWidth = 0;
    QString m_shownPriority;
    double m_priorityWidth = 0;

    int m_extra = 0;
    AssigneePhotos m_people{[this] { m_face->update(); }};

    TaskTableCell m_hovered = TaskTableCell::None;
    bool m_onPeople = false;
    TaskTableCell m_pressed = TaskTableCell::None;
    TaskTableCell m_keyCell = TaskTableCell::Title;
    /// The cell the frame's next `tapped` is for: the pressed one, the keys' one or, for the
    /// accessible press, the title.
    TaskTableCell m_tapCell = TaskTableCell::Title;
    /// Paints what the row shows; the frame's ink item.
    QQuickPaintedItem *m_face;
    std::array<QQuickItem *, 5> m_anchors{};
    QPointer<QQuickItem> m_tip;
};

} // namespace sovra
