// A task card of the kanban on the core row frame (RowFrame: the input, the focus ring and
// the accessible press): its frame, the group line, the title, the assignees' avatars and
// the run of marks at the bottom (notes, checklist, files, the due date, the priority flag),
// worked out and laid out in C++ and painted in one painted part, and the start of a drag
// taken here too. A board's columns make a few dozen cards whenever they open, and a card
// made of QML items and bindings cost several times a plain text row: the card keeps its
// texts painted (the title wraps to three lines and the marks wrap under the avatars).
#pragma once

#include "AssigneePhotos.h"
#include "KanbanCardScope.h"
#include "KanbanColumnParts.h"
#include "LObject.h"
#include "core/api/models/TaskRecords.h"
#include "core/theme/AppColors.h"
#include "core/widgets/rows/RowFrame.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

/// The card of a task. Its height follows from its width: 12 px padding, the group line
/// (an 8 px dot in the group's colour and the group's name) when the board knows the task's
/// group, the title (at most three lines, cut with an ellipsis; secondary text once done),
/// and a bottom line with up to three avatars of 24 px at the left and, aligned to the
/// right end and wrapping when short of room, the notes, checklist and file counts, the due
/// date (bold in the danger colour when overdue) and the priority flag.
///
/// Pointer: a left press released on the card reports `tapped`, unless it moved further than
/// the platform's drag distance first. While `draggable`, such a move starts a drag instead
/// (`dragStarted` with where the card was pressed, then `dragMoved`, and `dragEnded` with
/// true when let go, false when the pointer was taken away), and the card keeps the pointer
/// from the lists it stands in; otherwise a list that scrolls takes the move over.
///
/// Keys: the card takes the focus by Tab; the space bar, Return or Enter report `tapped`
/// (RowFrame, as its accessible press `press()` does), the menu key `menuRequested` (its
/// status sheet, to move it without a pointer). The frame draws the keyboard's focus ring;
/// the card shows no ink.
class KanbanCard : public RowFrame {
    Q_OBJECT
    QML_ELEMENT
    /// The task; undefined (reset) shows an empty card.
    Q_PROPERTY(sovra::TodoItem task READ task WRITE setTask RESET resetTask NOTIFY taskChanged)
    /// The board whose groups name the task's group; undefined (reset) for none.
    Q_PROPERTY(sovra::TaskBoard board READ board WRITE setBoard RESET resetBoard NOTIFY boardChanged)
    /// The palette: AppColors.isDark.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    /// The texts the date follows (I18n.l); set again when the language changes.
    Q_PROPERTY(sovra::LObject *texts READ texts WRITE setTexts NOTIFY textsChanged)
    /// The text scale in effect (ThemeEnv.textScale).
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    /// A press that moves starts a drag (the wide layout).
    Q_PROPERTY(bool draggable READ draggable WRITE setDraggable NOTIFY draggableChanged)
    /// The card is being dragged.
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
    /// What the cards of one kanban share (see KanbanCardScope); null for none.
    Q_PROPERTY(sovra::KanbanCardScope *scope READ scope WRITE setScope NOTIFY scopeChanged)

    // What the card shows, for tests and the accessible name.
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(bool showsGroup READ showsGroup NOTIFY contentChanged)
    Q_PROPERTY(QString groupName READ groupName NOTIFY contentChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY contentChanged)
    Q_PROPERTY(bool overdue READ overdue NOTIFY contentChanged)
    Q_PROPERTY(int titleLines READ titleLines NOTIFY contentChanged)
    Q_PROPERTY(int avatars READ avatars NOTIFY contentChanged)
    /// The tooltip shown now: every assignee's name over the avatars, the priority's label
    /// over its flag; empty while the pointer is elsewhere.
    Q_PROPERTY(QString tipText READ tipText NOTIFY tipChanged)
public:
    static constexpr double kPad = 12;
    static constexpr double kRadius = 10;
    static constexpr double kAvatar = 24;
    static constexpr int kMaxTitleLines = 3;

    explicit KanbanCard(QQuickItem *parent = nullptr);
    ~KanbanCard() override;

    TodoItem task() const { return m_task.value_or(TodoItem()); }
    void setTask(const TodoItem &task);
    void resetTask();
    TaskBoard board() const { return m_board.value_or(TaskBoard()); }
    void setBoard(const TaskBoard &board);
    void resetBoard();
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    LObject *texts() const { return m_texts; }
    void setTexts(LObject *texts);
    double textScale() const { return m_textScale; }
    void setTextScale(double scale);
    bool draggable() const { return m_draggable; }
    void setDraggable(bool draggable);
    bool dragging() const { return m_dragging; }
    KanbanCardScope *scope() const { return m_scope; }
    void setScope(KanbanCardScope *scope);

    QString title() const { return m_item ? m_item->title() : QString(); }
    bool showsGroup() const { return m_group.has_value(); }
    QString groupName() const { return m_group ? m_group->name() : QString(); }
    QString dateText() const { return m_dateText; }
    bool overdue() const { return m_overdue; }
    int titleLines() const { return int(m_titleLines.size()); }
    int avatars() const { return m_people.size(); }
    QString tipText() const { return m_tipText; }

    /// Paints the card into its painted part.
    void paintFace(QPainter *painter) const;

signals:
    void taskChanged();
    void boardChanged();
    void darkChanged();
    void textsChanged();
    void textScaleChanged();
    void contentChanged();
    void draggableChanged();
    void draggingChanged();
    void scopeChanged();
    void tipChanged();
    /// The menu key on the focused card.
    void menuRequested();
    /// A drag began: where the card was pressed (card coordinates) and where the pointer is
    /// now (scene coordinates).
    void dragStarted(QPointF pressPosition, QPointF scenePosition);
    /// The pointer moved during a drag (scene coordinates).
    void dragMoved(QPointF scenePosition);
    /// The drag is over: let go (`dropped`), or the pointer was taken away.
    void dragEnded(bool dropped);

protected:
    void componentComplete() override;
    void layoutParts() override;
    /// The card shows no ink: only the keyboard's focus ring.
    QColor inkColor() const override { return Qt::transparent; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    /// One mark of the bottom run: an icon and its text (either may be empty).
    struct Mark {
        QString icon;
        double iconSize = 13;
        QColor iconColor;
        QString text;
        QFont font;
        QColor textColor;
        double width = 0;
        // Where it stands, in card coordinates (its vertical centre).
        double x = 0;
        double centerY = 0;
    };

    const AppColors &colors() const { return AppColors::of(m_dark); }
    /// What the card shows, from the task, the board, the texts and the palette.
    void refresh();
    /// The title's lines and the marks' places for the width, then the height.
    void relayout();
    /// The press is over; a drag under way ends (`dropped` or not).
    void endPress(bool dropped);
    /// The scope's board, palette, texts and scale taken over (no refresh).
    void adoptScope();
    /// Faded while the scope's dragged task is this card's.
    void followDrag();
    /// The tooltip for the pointer at `at` (none for a point outside the card): the text and
    /// the area it stands over.
    void showTipAt(std::optional<QPointF> at);

    std::optional<TodoItem> m_task;
    std::optional<TaskBoard> m_board;
    bool m_dark = false;
    QPointer<LObject> m_texts;
    double m_textScale = 1;

    std::optional<TodoItem> m_item;
    std::optional<TaskGroup> m_group;
    QColor m_groupColor;
    QString m_dateText;
    bool m_overdue = false;
    QFont m_titleFont;
    QFont m_groupFont;
    QFont m_metaFont;
    QFont m_metaBold;
    double m_titleLine = 18;
    QStringList m_titleLines;
    QList<Mark> m_marks;
    double m_titleTop = 0;
    double m_bottomTop = 0;
    AssigneePhotos m_people{[this] { m_face->update(); }};
    int m_extra = 0;
    QString m_peopleText;
    QString m_priorityText;
    QString m_tipText;
    QPointer<QQuickItem> m_tip;

    bool m_draggable = false;
    QPointer<KanbanCardScope> m_scope;
    /// Paints what the card shows (the frame, the texts, the avatars and the marks).
    QQuickPaintedItem *m_face;
    /// Pressed by the pointer and not let go yet.
    bool m_held = false;
    bool m_moved = false;
    bool m_dragging = false;
    QPointF m_pressPos;
};

} // namespace sovra
