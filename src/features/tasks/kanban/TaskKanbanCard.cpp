/*
 * Works out and paints one kanban task card. The setters store the task, board, palette, texts and
 * scale, and each calls `refresh` once the component is complete. `refresh` derives the group,
 * fonts, marks and assignees and then calls `relayout`, which places the title lines and marks and
 * sets the implicit height. `paintFace`, called by the child face's `paint`, draws only from those
 * cached fields. A scope, when set, overwrites the board, palette, texts and scale with its shared
 * values, passes taps and drag ends on, and fades the card being dragged.
 */
#include "TaskKanbanCard.h"

#include "features/tasks/table/TaskBoardDates.h"
#include "TaskKanban.h"
#include "features/tasks/TaskVocabulary.h"
#include "features/tasks/state/TasksState.h"

#include "core/theme/Fonts.h"
#include "core/theme/IconCatalog.h"
#include "core/widgets/PropertySetters.h"
#include "core/widgets/ViewLogic.h"
#include "core/widgets/painted/ViewParts.h"
#include "features/people/PeoplePhotos.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace sovra {

namespace {

QFont iconFont(const QString &name, double size)
{
    QFont f(IconCatalog::family(name));
    // The pixel size is rounded and kept at least 1, so a tiny or zero icon size still gives a
    // positive pixel size.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    return f;
}

constexpr double kMarkGap = 8;
constexpr double kIconGap = 2;
// The height of each line of marks; a second line of marks starts this far below the first.
constexpr double kLineHeight = 24;

/// The card's painted part: all it shows, under the frame's focus ring.
class KanbanCardFace : public QQuickPaintedItem {
public:
    // The face is a child of the card; it holds no state and draws through the card's `paintFace`.
    explicit KanbanCardFace(KanbanCard *card) : QQuickPaintedItem(card), m_card(card) { setAntialiasing(true); }
    void paint(QPainter *painter) override { m_card->paintFace(painter); }

private:
    KanbanCard *m_card;
};

} // namespace

// ---- the card ------------------------------------------------------------------------------

KanbanCard::KanbanCard(QQuickItem *parent) : RowFrame(parent), m_face(new KanbanCardFace(this))
{
    setObjectName(QStringLiteral("kanbanCard"));
    setFocusRadius(kRadius);
    // A tap is passed on to the scope as well, so a kanban can listen once for all its cards.
    connect(this, &RowFrame::tapped, this, [this] {
        if (m_scope)
            emit m_scope->cardTapped(this);
    });
}

KanbanCard::~KanbanCard() = default;

void KanbanCard::setTask(const TodoItem &task)
{
    // An equal task does nothing, which spares a signal and a repaint. Before completion the value
    // is only stored, and `componentComplete` refreshes.
    if (m_task && *m_task == task)
        return;
    m_task = task;
    emit taskChanged();
    if (isComponentComplete())
        refresh();
}

void KanbanCard::resetTask()
{
    if (!m_task)
        return;
    m_task.reset();
    emit taskChanged();
    if (isComponentComplete())
        refresh();
}

void KanbanCard::setBoard(const TaskBoard &board)
{
    if (m_board && *m_board == board)
        return;
    m_board = board;
    emit boardChanged();
    if (isComponentComplete())
        refresh();
}

void KanbanCard::resetBoard()
{
    if (!m_board)
        return;
    m_board.reset();
    emit boardChanged();
    if (isComponentComplete())
        refresh();
}

void KanbanCard::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
    if (isComponentComplete())
        refresh();
}

void KanbanCard::setTexts(LObject *texts)
{
    // No equality check here: setting the same texts again still refreshes, which renders the date
    // again after a language change under the same object.
    m_texts = texts;
    emit textsChanged();
    if (isComponentComplete())
        refresh();
}

void KanbanCard::setTextScale(double scale)
{
    if (scale == m_textScale)
        return;
    m_textScale = scale;
    emit textScaleChanged();
    if (isComponentComplete())
        refresh();
}

void KanbanCard::setDraggable(bool draggable)
{
    // Draggability does not change what is painted, so there is no refresh.
    if (draggable == m_draggable)
        return;
    m_draggable = draggable;
    emit draggableChanged();
}

void KanbanCard::setScope(KanbanCardScope *scope)
{
    if (scope == m_scope)
        return;
    // All connections from the old scope to this card are dropped before switching, so the old
    // scope's signals no longer reach it.
    if (m_scope)
        disconnect(m_scope, nullptr, this, nullptr);
    m_scope = scope;
    if (scope) {
        connect(scope, &KanbanCardScope::looksChanged, this, [this] {
            adoptScope();
            if (isComponentComplete())
                refresh();
        });
        connect(scope, &KanbanCardScope::draggableChanged, this, [this] { setDraggable(m_scope->draggable()); });
        connect(scope, &KanbanCardScope::draggedIdChanged, this, &KanbanCard::followDrag);
        // The scope's values are taken at once, so the card matches the other cards before its
        // first refresh.
        adoptScope();
        setDraggable(scope->draggable());
    }
    emit scopeChanged();
    if (isComponentComplete())
        refresh();
}

void KanbanCard::adoptScope()
{
    // The card's own properties say the same as the scope from now on.
    m_board = m_scope->boardIfAny();
    // The fields are assigned directly, so the card's own change signals do not fire for values
    // the scope supplies.
    m_dark = m_scope->dark();
    m_texts = m_scope->texts();
    m_textScale = m_scope->textScale();
}

void KanbanCard::followDrag()
{
    if (m_scope)
        setOpacity(m_item && double(m_item->id()) == m_scope->draggedId() ? 0.35 : 1);
}

void KanbanCard::componentComplete()
{
    // The face gets the card's size before the first refresh, so `relayout` and the first paint
    // work with the real size.
    m_face->setSize(size());
    RowFrame::componentComplete();
    refresh();
}

void KanbanCard::layoutParts()
{
    // The height follows from the width: only a new width lays the card out again.
    if (m_face->width() != width() && isComponentComplete()) {
        // A changed width sets the title lines and mark places again, which can change the
        // implicit height. The face always takes the height as it is.
        m_face->setWidth(width());
        relayout();
    }
    m_face->setHeight(height());
}

void KanbanCard::endPress(bool dropped)
{
    // The mouse grab is always let go; `dragEnded` goes out only when a drag was under way, first
    // from the card and then from the scope.
    setKeepMouseGrab(false);
    if (!m_dragging)
        return;
    m_dragging = false;
    emit draggingChanged();
    emit dragEnded(dropped);
    if (m_scope)
        emit m_scope->cardDragEnded(dropped);
}

void KanbanCard::refresh()
{
    const AppColors &c = colors();
    m_item = m_task;
    const std::optional<TaskBoard> &board = m_board;
    // The group comes from the board; with no item, no board or an unknown group id, no group line
    // is shown.
    m_group = m_item ? kanbanGroupOf(*m_item, board) : std::nullopt;
    m_groupColor = taskGroupColor(m_group, c);

    const double s = m_textScale;
    m_titleFont = kanbanFontOf(14 * s, QFont::Medium);
    // The title line is 1.3 times the font size, rounded up: at scale 1 that is ceil(18.2) = 19
    // px.
    m_titleLine = std::ceil(14 * s * 1.3);
    m_groupFont = kanbanFontOf(11.5 * s, QFont::DemiBold);
    m_metaFont = kanbanFontOf(12.5 * s, QFont::DemiBold);
    m_metaBold = kanbanFontOf(12.5 * s, QFont::Bold);

    m_marks.clear();
    m_dateText.clear();
    m_overdue = false;
    m_extra = 0;
    m_peopleText.clear();
    m_priorityText.clear();
    QList<TaskAssignee> people;
    if (m_item) {
        const TodoItem &t = *m_item;
        // The counts share one look: a muted 13 px icon and text in the meta font.
        auto counted = [&](const QString &icon, const QString &text) {
            m_marks.append(Mark{icon, 13, c.textMuted, text, m_metaFont, c.textMuted});
        };
        if (t.updatesCount() > 0)
            counted(QStringLiteral("chat_bubble_outline"), QString::number(t.updatesCount()));
        if (!t.checklist().isEmpty())
            counted(QStringLiteral("check_circle_outline"),
                    QStringLiteral("%1/%2").arg(t.checklistDone()).arg(t.checklist().size()));
        if (!t.attachments().isEmpty())
            counted(QStringLiteral("attach_file"), QString::number(t.attachments().size()));
        if (t.dueAt()) {
            // The clock comes from the app container's tasks clock when there is a container,
            // otherwise from the system clock.
            const TasksClock clock = state::Container::app() ? state::Container::app()->read(tasksClockProvider)
                                                             : TasksClock::system();
            m_overdue = isTaskOverdue(t, clock);
            // Without texts the date mark shows its icon alone.
            m_dateText = m_texts ? taskBoardDate(*t.dueAt(), m_texts->l(), clock) : QString();
            const QColor tint = m_overdue ? c.danger : c.textMuted;
            m_marks.append(Mark{QStringLiteral("calendar_today"), 13, tint, m_dateText, m_overdue ? m_metaBold : m_metaFont,
                                tint});
        }
        // The priority flag is pushed last and has no text. Because marks are placed from the last
        // one, it always stands at the right end.
        if (t.priority())
            m_marks.append(Mark{QStringLiteral("flag"), 15, taskPriorityColor(c, t.priority()), QString(), m_metaFont, {}});
        // At most three avatars are shown; with five assignees, three are shown and m_extra is 2.
        const int shown = std::min<int>(int(t.assignees().size()), 3);
        people = t.assignees().mid(0, shown);
        m_extra = int(t.assignees().size()) - shown;
        m_peopleText = assigneesText(t.assignees());
        if (t.priority() && m_texts)
            m_priorityText = taskPriorityLabel(m_texts->l(), t.priority());
    }
    for (Mark &m : m_marks) {
        const double textWidth = m.text.isEmpty() ? 0 : QFontMetricsF(m.font).horizontalAdvance(m.text);
        // A mark's width is its icon, plus the gap and its text when there is text: a 13 px icon
        // with 20 px of text gives 35.
        m.width = m.iconSize + (m.text.isEmpty() ? 0 : kIconGap + textWidth);
    }
    m_people.set(people);
    // The per-task object name is set only for cards in a scope.
    if (m_scope && m_item)
        setObjectName(QStringLiteral("kanbanEntry-") + QString::number(m_item->id()));
    // The item may be another task now, so the fade is checked again.
    followDrag();
    relayout();
    emit contentChanged();
}

void KanbanCard::relayout()
{
    const double w = width();
    // The title width is clamped at zero, so a card narrower than its padding lays out no title.
    const double inner = std::max(0.0, w - 2 * kPad);
    double y = kPad;
    // The group line takes 16 px plus a 6 px gap above the title.
    if (m_group)
        y += 16 + 6;
    m_titleTop = y;

    // The title: at most three lines, the last cut with an ellipsis when more is left.
    m_titleLines.clear();
    const QString title = m_item ? m_item->title() : QString();
    if (!title.isEmpty() && inner > 0) {
        QTextLayout layout(title, m_titleFont);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(inner);
            // Once two lines are taken, the third line gets all the remaining text, whitespace
            // simplified and cut to the width with an ellipsis, and the layout stops.
            if (m_titleLines.size() == kMaxTitleLines - 1) {
                const QString rest = title.mid(line.textStart());
                const QString shown = QFontMetricsF(m_titleFont).elidedText(rest.simplified(), Qt::ElideRight, inner);
                m_titleLines.append(shown);
                break;
            }
            m_titleLines.append(title.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    // An empty title still takes one line, so a card never collapses to its padding.
    y += std::max<qsizetype>(1, m_titleLines.size()) * m_titleLine;
    const bool hasBottom = !m_marks.isEmpty() || !m_people.isEmpty();
    if (hasBottom)
        y += 10;
    m_bottomTop = y;

    // The bottom run: the avatars at the left, the marks from the right end, wrapping onto
    // further lines of their own when they do not fit beside the avatars.
    const double stackWidth = m_people.isEmpty() ? 0 : assigneeStackGeometry(m_people.size() + m_extra, kAvatar, 3).width;
    double right = w - kPad;
    double left = kPad + (stackWidth > 0 ? stackWidth + kMarkGap : 0);
    double lineTop = y;
    bool lineHasMarks = false;
    // Marks are placed right to left from the last one. A mark that would cross `left` starts a
    // new line, where `left` returns to the padding because the avatars stand only on the first
    // line. The first mark on a line is always placed, however wide. For example, with w = 260 and
    // no people, a 13 px mark goes at 235 and a 40 px mark before it at 187.
    for (int i = int(m_marks.size()) - 1; i >= 0; --i) {
        Mark &m = m_marks[i];
        if (lineHasMarks && right - m.width < left) {
            lineTop += kLineHeight;
            right = w - kPad;
            left = kPad;
            lineHasMarks = false;
        }
        m.x = right - m.width;
        m.centerY = lineTop + kLineHeight / 2;
        right = m.x - kMarkGap;
        lineHasMarks = true;
    }
    // The bottom ends under the last line of marks.
    if (hasBottom)
        y = lineTop + kLineHeight;
    // With no group, one title line of 19 and no bottom, y is 31 and the height is ceil(43) = 43.
    // Inside a scope the height is set at once rather than waiting for a binding.
    setImplicitHeight(std::ceil(y + kPad));
    if (m_scope)
        setHeight(implicitHeight());
    m_face->update();
}

void KanbanCard::paintFace(QPainter *p) const
{
    const AppColors &c = colors();
    const double w = width();
    const double h = height();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);

    // The frame.
    p->setPen(QPen(c.border, 0.5));
    p->setBrush(c.surface);
    // The rectangle is inset by half the 0.5 px pen width, so the border stays inside the item.
    p->drawRoundedRect(QRectF(0.25, 0.25, w - 0.5, h - 0.5), kRadius, kRadius);
    // An empty card shows its frame alone.
    if (!m_item)
        return;

    // The group line.
    if (m_group) {
        p->setPen(Qt::NoPen);
        p->setBrush(m_groupColor);
        // The 8 px dot is centred in the 16 px group line.
        p->drawEllipse(QRectF(kPad, kPad + 4, 8, 8));
        p->setFont(m_groupFont);
        p->setPen(c.textMuted);
        const QRectF box(kPad + 14, kPad, std::max(0.0, w - 2 * kPad - 14), 16);
        p->drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(m_groupFont).elidedText(m_group->name(), Qt::ElideRight, box.width()));
    }

    // The title.
    p->setFont(m_titleFont);
    // A task with a done time has its title in the secondary text colour.
    p->setPen(m_item->doneAt() ? c.textSecondary : c.text);
    for (int i = 0; i < m_titleLines.size(); ++i)
        p->drawText(QRectF(kPad, m_titleTop + i * m_titleLine, w - 2 * kPad, m_titleLine), Qt::AlignLeft | Qt::AlignVCenter,
                    m_titleLines[i]);

    // The avatars: each ringed in the surface colour, 0.7 × 24 px right of the previous.
    if (!m_people.isEmpty()) {
        const AssigneeStackGeometry g = assigneeStackGeometry(m_people.size() + m_extra, kAvatar, 3);
        const double top = m_bottomTop;
        for (int i = 0; i < m_people.size(); ++i) {
            const QRectF ring(kPad + g.offsets.value(i), top, kAvatar, kAvatar);
            p->setPen(Qt::NoPen);
            p->setBrush(c.surface);
            p->drawEllipse(ring);
            // The disc is inset by 1.5 px, leaving a ring in the surface colour where the avatars
            // overlap.
            const QRectF disc = ring.adjusted(1.5, 1.5, -1.5, -1.5);
            const TaskAssignee &person = m_people.people()[i];
            const QImage photo = m_people.image(i);
            // A photo is clipped to the disc between save and restore, so the clip does not reach
            // later drawing. Without a photo, the disc is coloured by email and shows initials
            // from the name, or from the email when the name is empty.
            if (!photo.isNull()) {
                QPainterPath clip;
                clip.addEllipse(disc);
                p->save();
                p->setClipPath(clip);
                p->drawImage(disc, photo);
                p->restore();
            } else {
                p->setBrush(Avatar::colorFor(person.email()));
                p->drawEllipse(disc);
                QFont f = kanbanFontOf(0.34 * disc.width(), QFont::DemiBold);
                p->setFont(f);
                p->setPen(Qt::white);
                p->drawText(disc, Qt::AlignCenter, Avatar::initialsOf(person.name().isEmpty() ? person.email() : person.name()));
            }
        }
        // The extra bubble shows "+N" for the assignees beyond the three avatars.
        if (g.extra > 0) {
            const QRectF bubble(kPad + g.bubbleX, top + g.bubbleY, g.bubbleSize, g.bubbleSize);
            p->setPen(Qt::NoPen);
            p->setBrush(c.surfaceSunken);
            p->drawEllipse(bubble);
            p->setFont(kanbanFontOf(0.36 * kAvatar, QFont::DemiBold));
            p->setPen(c.textMuted);
            p->drawText(bubble, Qt::AlignCenter, QStringLiteral("+%1").arg(g.extra));
        }
    }

    // The marks.
    for (const Mark &m : m_marks) {
        // The icon box is centred on the mark's centre line, and the glyph is drawn in the
        // catalog's font for that icon.
        const QRectF iconBox(m.x, m.centerY - m.iconSize / 2, m.iconSize, m.iconSize);
        p->setFont(iconFont(m.icon, m.iconSize));
        p->setPen(m.iconColor);
        p->drawText(iconBox, Qt::AlignCenter, IconCatalog::glyph(m.icon));
        if (!m.text.isEmpty()) {
            p->setFont(m.font);
            p->setPen(m.textColor);
            // The text box is 20 px high around the centre and 2 px wider than the measured text.
            p->drawText(QRectF(m.x + m.iconSize + kIconGap, m.centerY - 10, m.width - m.iconSize - kIconGap + 2, 20),
                        Qt::AlignLeft | Qt::AlignVCenter, m.text);
        }
    }
}

} // namespace sovra
