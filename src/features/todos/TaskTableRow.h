// A task's row of the wide board table: the card's surface and its hairlines, the group's
// strip, the title with the counts of its notes, checklist and files, the assignees' avatars,
// the status pill, the due date and the priority, each in its column. A screen of the table
// makes a row for every task that scrolls in, and a row of a dozen QML cells (pill, label,
// avatar stack, meta icons, mouse areas) cost many times a plain text row; this item works
// out and lays out what it shows once, writes and places the plain Text items its .qml file
// declares (BoardTableWideRow.qml), paints the rest (the card, the strip, the avatars, the
// pill and the icons) and takes the taps itself. Only what is seldom needed is made on
// demand: the anchor item a picker opens under (on a tap) and the avatars' tooltip (while
// the pointer is on them).
#pragma once

#include "AssigneePhotos.h"
#include "LObject.h"
#include "core/api/models/TaskRecords.h"
#include "core/theme/AppColors.h"
#include "core/widgets/RowFrame.h"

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


/// The wide table rows' text styles, declared once by TaskTableRowStyles.qml: the title (the
/// done colour once the task is done), the marks' counts as the subtitle, the status pill's
/// text, the due date (bold in the overdue colour when overdue), the priority's label (the
/// strong font for a high or urgent one and the dash of none) and the avatars' "+N".
class TaskTableRowTextStyles : public RowStyles {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor doneTitleColor MEMBER doneTitleColor WRITE setDoneTitleColor NOTIFY changed)
    Q_PROPERTY(QFont pillFont MEMBER pillFont WRITE setPillFont NOTIFY changed)
    Q_PROPERTY(int pillLine MEMBER pillLine WRITE setPillLine NOTIFY changed)
    Q_PROPERTY(QFont dateFont MEMBER dateFont WRITE setDateFont NOTIFY changed)
    Q_PROPERTY(QFont overdueFont MEMBER overdueFont WRITE setOverdueFont NOTIFY changed)
    Q_PROPERTY(int dateLine MEMBER dateLine WRITE setDateLine NOTIFY changed)
    Q_PROPERTY(QColor dateColor MEMBER dateColor WRITE setDateColor NOTIFY changed)
    Q_PROPERTY(QColor overdueColor MEMBER overdueColor WRITE setOverdueColor NOTIFY changed)
    Q_PROPERTY(QFont priorityFont MEMBER priorityFont WRITE setPriorityFont NOTIFY changed)
    Q_PROPERTY(QFont strongPriorityFont MEMBER strongPriorityFont WRITE setStrongPriorityFont NOTIFY changed)
    Q_PROPERTY(int priorityLine MEMBER priorityLine WRITE setPriorityLine NOTIFY changed)
    Q_PROPERTY(QColor priorityColor MEMBER priorityColor WRITE setPriorityColor NOTIFY changed)
    Q_PROPERTY(QFont bubbleFont MEMBER bubbleFont WRITE setBubbleFont NOTIFY changed)
    Q_PROPERTY(int bubbleLine MEMBER bubbleLine WRITE setBubbleLine NOTIFY changed)
public:
    using RowStyles::RowStyles;
    QFont pillFont, dateFont, overdueFont, priorityFont, strongPriorityFont, bubbleFont;
    QColor doneTitleColor, dateColor, overdueColor, priorityColor;
    int pillLine = 0, dateLine = 0, priorityLine = 0, bubbleLine = 0;
    void setDoneTitleColor(const QColor &v) { set(doneTitleColor, v); }
    void setPillFont(const QFont &v) { set(pillFont, v); }
    void setPillLine(int v) { set(pillLine, v); }
    void setDateFont(const QFont &v) { set(dateFont, v); }
    void setOverdueFont(const QFont &v) { set(overdueFont, v); }
    void setDateLine(int v) { set(dateLine, v); }
    void setDateColor(const QColor &v) { set(dateColor, v); }
    void setOverdueColor(const QColor &v) { set(overdueColor, v); }
    void setPriorityFont(const QFont &v) { set(priorityFont, v); }
    void setStrongPriorityFont(const QFont &v) { set(strongPriorityFont, v); }
    void setPriorityLine(int v) { set(priorityLine, v); }
    void setPriorityColor(const QColor &v) { set(priorityColor, v); }
    void setBubbleFont(const QFont &v) { set(bubbleFont, v); }
    void setBubbleLine(int v) { set(bubbleLine, v); }
};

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
/// frame's focus ring goes round the cell the keys press (`focusRect`). The texts are the Text
/// items handed over as `titleLabel`, `statusLabel`, `dueLabel` and `priorityLabel`, and
/// the marks' counts (TaskMarkText.qml) made for the rows that show them; all styled from
/// `styles` (a TaskTableRowTextStyles).
class TaskTableRow : public RowFrame {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant entry READ entry WRITE setEntry NOTIFY entryChanged)
    /// The texts the labels and the date follow (I18n.l).
    Q_PROPERTY(sovra::LObject *texts READ texts WRITE setTexts NOTIFY textsChanged)
    /// The declared Text items the row writes and places.
    Q_PROPERTY(QQuickItem *titleLabel READ titleLabel WRITE setTitleLabel NOTIFY labelsChanged)
    Q_PROPERTY(QQuickItem *statusLabel READ statusLabel WRITE setStatusLabel NOTIFY labelsChanged)
    Q_PROPERTY(QQuickItem *dueLabel READ dueLabel WRITE setDueLabel NOTIFY labelsChanged)
    Q_PROPERTY(QQuickItem *priorityLabel READ priorityLabel WRITE setPriorityLabel NOTIFY labelsChanged)
    /// The zone the date is shown in (TaskTexts.zone): the date is made again when it changes.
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
    QQuickItem *titleLabel() const { return m_labels[TitleText]; }
    void setTitleLabel(QQuickItem *item) { setLabel(TitleText, item); }
    QQuickItem *statusLabel() const { return m_labels[StatusText]; }
    void setStatusLabel(QQuickItem *item) { setLabel(StatusText, item); }
    QQuickItem *dueLabel() const { return m_labels[DueText]; }
    void setDueLabel(QQuickItem *item) { setLabel(DueText, item); }
    QQuickItem *priorityLabel() const { return m_labels[PriorityText]; }
    void setPriorityLabel(QQuickItem *item) { setLabel(PriorityText, item); }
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
    void labelsChanged();
    void zoneChanged();
    void contentChanged();
    void hoverChanged();
    void keyCellChanged();
    /// A click on `cell` (TaskTableCell); `anchor` lies over it.
    void cellTapped(int cell, QQuickItem *anchor);

protected:
    void componentComplete() override;
    void layoutParts() override;
    /// The texts' fonts and colours from the styles (a TaskTableRowTextStyles).
    void applyStyles() override;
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
    /// The declared texts.
    enum Label { TitleText, NotesText, ChecklistText, FilesText, StatusText, DueText, PriorityText, LabelCount };

    /// One counted mark after the title: an icon and its count, shown by `label`.
    struct Mark {
        QString icon;
        QString text;
        Label label = LabelCount;
        double textWidth = 0;
        /// Where its icon stands (laid out for the size).
        double iconX = 0;
    };

    void setLabel(Label which, QQuickItem *item);
    /// The text of a mark's count (TaskMarkText.qml), made on first need; null without an
    /// engine.
    QQuickItem *markText(Label which);
    /// The styles set, else empty ones.
    const TaskTableRowTextStyles &textStyles() const;
    /// Places a declared text (when there is one) in `font` `width` wide where one line of it
    /// `line` high at (x, top) stands: its baseline where a painter would draw it.
    void place(Label which, const QFont &font, double x, double top, double line, double width);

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
    QString m_zone;
    std::array<QPointer<QQuickItem>, LabelCount> m_labels;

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

    // Laid out for the size.
    TaskTableColumns m_columns;
    double m_marksTop = 0;
    QPointF m_flagAt;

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
