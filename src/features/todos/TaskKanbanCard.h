// A task card of the kanban as one painted item: its frame, the group line, the title, the
// assignees' avatars and the run of marks at the bottom (notes, checklist, files, the due
// date, the priority flag), worked out and laid out in C++, and its taps and the start of a
// drag taken here too. A board's columns make a few dozen cards whenever they open, and a
// card made of QML items and bindings, or wrapped with pointer handlers, cost several times
// a plain text row.
#pragma once

#include "AssigneePhotos.h"
#include "LObject.h"
#include "core/api/models/TaskRecords.h"
#include "core/theme/AppColors.h"
#include "core/widgets/ControlInput.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

/// The font of a kanban card's or column's text: the interface family at `px`, unshaped
/// where the script needs no shaping (as the other list rows).
QFont kanbanFontOf(double px, QFont::Weight weight);


class KanbanCard;

/// What every card of one kanban reads alike: the board, the palette, the texts, the text
/// scale, whether a card can be dragged and which task is being dragged. A card given a
/// scope follows it instead of its own properties of the same names, fades while its task is
/// dragged, names itself after its task ("kanbanEntry-<id>"), takes the height it needs, and
/// reports its taps and drags through the scope as well, so that the columns' delegates
/// bind and handle none of these per card.
class KanbanCardScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant board READ board WRITE setBoard NOTIFY boardChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(sovra::LObject *texts READ texts WRITE setTexts NOTIFY textsChanged)
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(bool draggable READ draggable WRITE setDraggable NOTIFY draggableChanged)
    /// The id of the task being dragged, or -1.
    Q_PROPERTY(double draggedId READ draggedId WRITE setDraggedId NOTIFY draggedIdChanged)
    /// The zone the cards' dates are shown in (TaskTexts.zone): they are made again when it
    /// changes.
    Q_PROPERTY(QString zone READ zone WRITE setZone NOTIFY zoneChanged)
public:
    explicit KanbanCardScope(QObject *parent = nullptr) : QObject(parent) {}

    QVariant board() const { return m_board; }
    void setBoard(const QVariant &board);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    LObject *texts() const { return m_texts; }
    void setTexts(LObject *texts);
    double textScale() const { return m_textScale; }
    void setTextScale(double scale);
    bool draggable() const { return m_draggable; }
    void setDraggable(bool draggable);
    double draggedId() const { return m_draggedId; }
    void setDraggedId(double id);
    QString zone() const { return m_zone; }
    void setZone(const QString &zone);

signals:
    void boardChanged();
    void darkChanged();
    void textsChanged();
    void textScaleChanged();
    void zoneChanged();
    /// After any of the five above: what the cards take over from the scope, or redraw by.
    void looksChanged();
    void draggableChanged();
    void draggedIdChanged();
    /// A card's `tapped`.
    void cardTapped(sovra::KanbanCard *card);
    /// A card's `menuRequested`.
    void cardMenuRequested(sovra::KanbanCard *card);
    /// A card's `dragStarted`.
    void cardDragStarted(sovra::KanbanCard *card, QPointF pressPosition, QPointF scenePosition);
    /// A card's `dragMoved`.
    void cardDragMoved(QPointF scenePosition);
    /// A card's `dragEnded`.
    void cardDragEnded(bool dropped);

private:
    QVariant m_board;
    bool m_dark = false;
    QPointer<LObject> m_texts;
    double m_textScale = 1;
    bool m_draggable = false;
    double m_draggedId = -1;
    QString m_zone;
};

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
/// Keys: the card takes the focus by Tab; the space bar, Return or Enter report `tapped`,
/// the menu key `menuRequested` (its status sheet, to move it without a pointer).
class KanbanCard : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// The task (a TodoItem); anything else shows an empty card.
    Q_PROPERTY(QVariant task READ task WRITE setTask NOTIFY taskChanged)
    /// The board (a TaskBoard) whose groups name the task's group; undefined for none.
    Q_PROPERTY(QVariant board READ board WRITE setBoard NOTIFY boardChanged)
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
    /// The focus came by the keyboard: the ring shows.
    Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY visualFocusChanged)
public:
    static constexpr double kPad = 12;
    static constexpr double kRadius = 10;
    static constexpr double kAvatar = 24;
    static constexpr int kMaxTitleLines = 3;

    explicit KanbanCard(QQuickItem *parent = nullptr);
    ~KanbanCard() override;

    QVariant task() const { return m_task; }
    void setTask(const QVariant &task);
    QVariant board() const { return m_board; }
    void setBoard(const QVariant &board);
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
    bool visualFocus() const { return m_input.visualFocus; }

    void paint(QPainter *painter) override;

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
    /// A press released on the card without moving away, or a key that presses it.
    void tapped();
    /// The menu key on the focused card.
    void menuRequested();
    void visualFocusChanged();
    /// A drag began: where the card was pressed (card coordinates) and where the pointer is
    /// now (scene coordinates).
    void dragStarted(QPointF pressPosition, QPointF scenePosition);
    /// The pointer moved during a drag (scene coordinates).
    void dragMoved(QPointF scenePosition);
    /// The drag is over: let go (`dropped`), or the pointer was taken away.
    void dragEnded(bool dropped);

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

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
    void emitTapped();
    /// The scope's board, palette, texts and scale taken over (no refresh).
    void adoptScope();
    /// Faded while the scope's dragged task is this card's.
    void followDrag();
    /// The tooltip for the pointer at `at` (none for a point outside the card): the text and
    /// the area it stands over.
    void showTipAt(std::optional<QPointF> at);

    QVariant m_task;
    QVariant m_board;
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
    AssigneePhotos m_people{[this] { update(); }};
    int m_extra = 0;
    QString m_peopleText;
    QString m_priorityText;
    QString m_tipText;
    QPointer<QQuickItem> m_tip;

    bool m_draggable = false;
    QPointer<KanbanCardScope> m_scope;
    ControlInput m_input;
    bool m_moved = false;
    bool m_dragging = false;
    QPointF m_pressPos;
};

/// The head of a kanban column, 43 px high: a 3 px bar in the status colour across the top,
/// then on a 40 px line a 10 px dot in that colour 12 px in, the status's name in bold (cut
/// with an ellipsis) and the number of cards at the right end, 12 px from it.
class KanbanColumnHeader : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// The column's status (TasksModel.Status).
    Q_PROPERTY(int status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(sovra::LObject *texts READ texts WRITE setTexts NOTIFY textsChanged)
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    /// The status's name as shown.
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
public:
    static constexpr double kBar = 3;
    static constexpr double kLine = 40;

    explicit KanbanColumnHeader(QQuickItem *parent = nullptr);

    int status() const { return m_status; }
    void setStatus(int status);
    int count() const { return m_count; }
    void setCount(int count);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    LObject *texts() const { return m_texts; }
    void setTexts(LObject *texts);
    double textScale() const { return m_textScale; }
    void setTextScale(double scale);
    QString label() const;

    void paint(QPainter *painter) override;

signals:
    void statusChanged();
    void countChanged();
    void darkChanged();
    void textsChanged();
    void textScaleChanged();
    void labelChanged();

private:
    int m_status = 0;
    int m_count = 0;
    bool m_dark = false;
    QPointer<LObject> m_texts;
    double m_textScale = 1;
};

/// The add field of a kanban column until it is first used: the boxed field's frame and its
/// "Add task" hint, painted. A press released on it, or the space bar, Return or Enter while
/// it has the focus (it takes it by Tab), reports `activated`; the column then makes the real
/// field in its place.
class KanbanAddHint : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
public:
    explicit KanbanAddHint(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    double textScale() const { return m_textScale; }
    void setTextScale(double scale);

    void paint(QPainter *painter) override;

signals:
    void textChanged();
    void darkChanged();
    void textScaleChanged();
    void activated();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void _changed(bool changed);

    ControlInput m_input;
    QString m_text;
    bool m_dark = false;
    double m_textScale = 1;
};

} // namespace sovra
