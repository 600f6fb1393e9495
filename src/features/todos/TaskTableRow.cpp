/*
 * Shows one task of a board's table as a row: a painted face draws the card, strip, avatars, pill
 * and icons, while declared text items that the row places show the title, counts, status, date
 * and priority. Each setter calls refresh, but only once the component is complete. refresh reads
 * the BoardTableEntry into the row's fields and writes the texts, then relayout computes the
 * shared TaskTableColumns and places texts, anchors and the focus ring. paintFace then draws from
 * those same fields, so the painted and declared parts line up only if relayout ran after the last
 * refresh.
 */
#include "TaskTableRow.h"
#include "core/widgets/FrameTexts.h"
#include "core/widgets/ControlInput.h"

#include "BoardTable.h"
#include "TaskBoardDates.h"
#include "TaskMarkText.h"
#include "TaskVocabulary.h"
#include "TasksModel.h"
#include "TasksState.h"

#include "core/theme/Fonts.h"
#include "core/theme/IconCatalog.h"
#include "core/widgets/PropertySetters.h"
#include "core/widgets/ViewLogic.h"
#include "core/widgets/ViewParts.h"
#include "features/people/PeoplePhotos.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>


namespace sovra {

namespace {

/// A one-line text's width as a text item measures it: its advance, rounded up.
double textWidth(const QFont &font, const QString &text)
{
    // Rounding up matches the text items' own width, so a text placed with this width is not
    // elided by a fraction of a pixel; an empty string costs no measuring.
    return text.isEmpty() ? 0 : std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

/// The top of an item `inner` high centred in `outer` as anchors centre it.
double centredIn(double outer, double inner)
{
    return centreOf(outer) - centreOf(inner);
}

/// Draws one line of text in a box of a fixed line height, as a text item of that line
/// height draws it: the font's height centred in the line.
void drawLine(QPainter *p, const QFont &font, const QColor &color, double x, double top, double line,
              const QString &text)
{
    if (text.isEmpty())
        return;
    const QFontMetricsF m(font);
    const double baseline = top + std::round((line - (m.ascent() + m.descent())) / 2 + m.ascent());
    p->setFont(font);
    p->setPen(color);
    p->drawText(QPointF(x, baseline), text);
}

/// Draws the icon `name` at `size` pixels in `color` where an icon item of that size
/// (a text centred both ways in a size × size box) at `at` draws it.
void drawIcon(QPainter *p, const QString &name, double size, const QColor &color, const QPointF &at)
{
    QFont font(IconCatalog::family(name));
    font.setPixelSize(std::max(1, int(std::lround(size))));
    const QString glyph = IconCatalog::glyph(name);
    const QFontMetricsF m(font);
    // The glyph is centred by its advance across and by ascent plus descent down, inside the size
    // × size box that starts at `at`.
    const double x = at.x() + (size - m.horizontalAdvance(glyph)) / 2;
    const double top = at.y() + (size - (m.ascent() + m.descent())) / 2;
    p->setFont(font);
    p->setPen(color);
    p->drawText(QPointF(x, top + m.ascent()), glyph);
}

/// The row's painted part: the card, the strip, the avatars, the pill with its ink, the
/// icons, under the declared texts.
class TaskTableRowFace : public QQuickPaintedItem {
public:
    // The face only forwards paint to the row, so all drawing state stays in TaskTableRow and
    // update() on the face repaints from the row's current fields.
    explicit TaskTableRowFace(TaskTableRow *row) : QQuickPaintedItem(row), m_row(row) { setAntialiasing(true); }
    void paint(QPainter *painter) override { m_row->paintFace(painter); }

private:
    TaskTableRow *m_row;
};

// The meta icon size is used both when relayout reserves room for each mark and when paintFace
// draws it, so the two must agree.
constexpr double kMetaIcon = 13;
// Used for the status pill and for the focus ring's radius while the keys are on the status cell.
constexpr double kPillRadius = 6;

} // namespace

// --- Row ------------------------------------------------------------------------------

TaskTableRow::TaskTableRow(QQuickItem *parent) : RowFrame(parent), m_face(new TaskTableRowFace(this))
{
    // The ring rounds only on the status pill; the other cells are square, and the ring moves with
    // the key cell.
    connect(this, &TaskTableRow::keyCellChanged, this, [this] {
        setFocusRadius(m_keyCell == TaskTableCell::Status ? kPillRadius : 0);
        placeFocusRing();
    });
    // RowFrame emits tapped inside the release handlers, which set m_tapCell around the base call;
    // None there means the release left the pressed cell, so no cellTapped goes out.
    connect(this, &RowFrame::tapped, this, [this] {
        if (m_tapCell != TaskTableCell::None)
            emit cellTapped(int(m_tapCell), anchorFor(m_tapCell));
    });
    // A theme change rebuilds the texts' colours and the tint; before completion componentComplete
    // does the first refresh anyway.
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, [this] {
        if (isComponentComplete())
            refresh();
    });
}

TaskTableRow::~TaskTableRow() = default;

void TaskTableRow::setEntry(const QVariant &entry)
{
    // -1 marks "no task" so that a change between no task and a task also counts as a different
    // task.
    const qint64 shown = m_item ? m_item->id() : -1;
    m_entry = entry;
    emit entryChanged();
    if (isComponentComplete())
        refresh();
    // The cell the keys press stays while the row shows the same task (a picker that comes
    // and goes, a change of the task); a row made over for another task starts on the title.
    if ((m_item ? m_item->id() : -1) != shown && m_keyCell != TaskTableCell::Title) {
        m_keyCell = TaskTableCell::Title;
        emit keyCellChanged();
    }
}

void TaskTableRow::setTexts(LObject *texts)
{
    if (texts == m_texts)
        return;
    // The old texts object must no longer refresh this row; a null `texts` leaves no connection.
    QObject::disconnect(m_textsConnection);
    m_texts = texts;
    if (texts)
        m_textsConnection = connect(texts, &LObject::changed, this, [this] {
            if (isComponentComplete())
                refresh();
        });
    emit textsChanged();
    if (isComponentComplete())
        refresh();
}

void TaskTableRow::setLabel(Label which, QQuickItem *item)
{
    if (item == m_labels[which])
        return;
    m_labels[which] = item;
    emit labelsChanged();
    if (isComponentComplete())
        refresh();
}

void TaskTableRow::applyStyles()
{
    if (isComponentComplete())
        refresh();
}

const TaskTableRowTextStyles &TaskTableRow::textStyles() const
{
    // A shared default when styles() is not a TaskTableRowTextStyles, so callers always get a
    // valid reference.
    static const TaskTableRowTextStyles none;
    const auto *typed = qobject_cast<const TaskTableRowTextStyles *>(styles());
    return typed ? *typed : none;
}

QQuickItem *TaskTableRow::markText(Label which)
{
    // A mark's count is made the first time the row shows that mark.
    if (!m_labels[which])
        m_labels[which] = makeTaskMarkText(this);
    return m_labels[which];
}

void TaskTableRow::place(Label which, const QFont &font, double x, double top, double line, double width)
{
    if (QQuickItem *text = m_labels[which]) {
        // The font's height centred in the line, its baseline on a whole pixel.
        const QFontMetricsF m(font);
        // Same baseline rule as drawLine; the item is moved up by its own baselineOffset so its
        // baseline lands on that pixel.
        const double baseline = top + std::round((line - (m.ascent() + m.descent())) / 2 + m.ascent());
        text->setWidth(width);
        text->setPosition(QPointF(x, baseline - text->baselineOffset()));
    }
}

void TaskTableRow::setZone(const QString &zone)
{
    // No signal or refresh when the zone is unchanged.
    if (!assignIfChanged(m_zone, zone))
        return;
    emit zoneChanged();
    if (isComponentComplete())
        refresh();
}

// Empty QVariant when the entry was not a BoardTableEntry.
QVariant TaskTableRow::task() const { return m_item ? QVariant::fromValue(*m_item) : QVariant(); }

void TaskTableRow::componentComplete()
{
    // The face must have its size before the frame's completion applies the styles, which
    // refreshes and lays out the row.
    m_face->setSize(size());
    // The frame applies the styles, which shows the entry.
    RowFrame::componentComplete();
}

void TaskTableRow::layoutParts()
{
    // Layout depends only on size here, so an unchanged size skips the work.
    if (m_face->size() == size() || !isComponentComplete())
        return;
    m_face->setSize(size());
    relayout();
}

void TaskTableRow::itemChange(ItemChange change, const ItemChangeData &value)
{
    RowFrame::itemChange(change, value);
    // The hairlines follow the screen's pixel ratio.
    if ((change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) && isComponentComplete())
        relayout();
}

void TaskTableRow::refresh()
{
    // An entry of any other type leaves e null: the row then shows an empty card piece with no
    // task, no texts and the accent strip.
    static const QMetaType entryType = QMetaType::fromType<BoardTableEntry>();
    const BoardTableEntry *e =
        m_entry.metaType() == entryType ? static_cast<const BoardTableEntry *>(m_entry.constData()) : nullptr;
    const AppColors &c = AppColorsBridge::instance()->colors();
    // Kept so the object name is rewritten only when the task's id changes.
    const std::optional<qint64> oldId = m_item ? std::optional(m_item->id()) : std::nullopt;

    m_item = e ? std::optional(e->task) : std::nullopt;
    m_status = e ? e->status : 0;
    m_priority = e ? e->priority : 0;
    m_overdue = e && e->overdue;
    m_cardTop = e && e->cardTop;
    // Accent for no entry, an implicit group or a group id of 0 or less; otherwise the group's own
    // colour.
    m_tint = !e || e->implicitGroup || e->group.id() <= 0 ? c.accent : taskGroupColor(e->group, c);
    if (m_item && m_item->id() != oldId)
        setObjectName(QStringLiteral("taskRow-%1").arg(m_item->id()));

    const TaskTableRowTextStyles &st = textStyles();

    // Every text is cleared first, so a row reused for another task keeps nothing of the last one.
    m_marks.clear();
    m_title.clear();
    m_statusText.clear();
    m_dateText.clear();
    m_priorityText.clear();
    QList<TaskAssignee> people;
    m_extra = 0;
    if (m_item) {
        const TodoItem &t = *m_item;
        m_title = t.title();
        if (t.updatesCount() > 0)
            m_marks.append({QStringLiteral("chat_bubble_outline"), QString::number(t.updatesCount()), NotesText});
        if (!t.checklist().isEmpty())
            m_marks.append({QStringLiteral("check_circle_outline"),
                            QStringLiteral("%1/%2").arg(t.checklistDone()).arg(t.checklist().size()), ChecklistText});
        if (!t.attachments().isEmpty())
            m_marks.append({QStringLiteral("attach_file"), QString::number(t.attachments().size()), FilesText});
        // Widths are measured once here so relayout can reserve the marks' room without measuring
        // again.
        for (Mark &m : m_marks)
            m.textWidth = textWidth(st.subtitleFont, m.text);
        if (m_texts) {
            const L &l = m_texts->l();
            m_statusText = taskStatusLabel(l, TasksModel::toStatus(TasksModel::Status(m_status)));
            m_priorityText = taskPriorityLabel(l, TasksModel::toPriority(TasksModel::Priority(m_priority)));
            if (t.dueAt()) {
                // Dates are relative to the app's clock when an app container exists, otherwise to
                // the system clock.
                const TasksClock clock = state::Container::app() ? state::Container::app()->read(tasksClockProvider)
                                                                 : TasksClock::system();
                m_dateText = taskBoardDate(*t.dueAt(), l, clock);
            }
        }
        // At most three avatars are drawn; the rest become the extra count, e.g. 5 assignees give
        // 3 shown and m_extra 2.
        const int shown = std::min<int>(int(t.assignees().size()), 3);
        people = t.assignees().mid(0, shown);
        m_extra = int(t.assignees().size()) - shown;
        m_peopleText = assigneesText(t.assignees());
    }
    m_people.set(people);

    // The declared texts, each shown only while it has something to show (the priority's
    // dash stands for none).
    const bool strong = m_priority == TasksModel::High || m_priority == TasksModel::Urgent;
    // Only labels that exist are touched; an empty value hides the item and leaves its old font
    // and text alone.
    const auto write = [this](Label which, const QFont &font, const QColor &color, int line, const QString &value) {
        if (QQuickItem *text = m_labels[which]) {
            text->setVisible(!value.isEmpty());
            if (!value.isEmpty())
                applyText(text, font, color, line, value);
        }
    };
    write(TitleText, st.titleFont, m_status == TasksModel::Done ? st.doneTitleColor : st.titleColor, st.titleLine, m_title);
    // All three marks are hidden first, then only the present ones are written, so a mark the task
    // lost disappears.
    for (const Label label : {NotesText, ChecklistText, FilesText})
        write(label, st.subtitleFont, st.subtitleColor, st.subtitleLine, QString());
    for (const Mark &m : std::as_const(m_marks)) {
        // Makes the mark's text item on first use, before write looks it up.
        markText(m.label);
        write(m.label, st.subtitleFont, st.subtitleColor, st.subtitleLine, m.text);
    }
    // With no task the status is written empty, which hides it.
    write(StatusText, st.pillFont, TaskTexts::statusTextColor(TasksModel::Status(m_status), c.isDark), st.pillLine,
          m_item ? m_statusText : QString());
    write(DueText, m_overdue ? st.overdueFont : st.dateFont, m_overdue ? st.overdueColor : st.dateColor, st.dateLine,
          m_dateText);
    // No priority shows an em dash in the subtitle colour, and only when there is a task.
    if (m_priority == TasksModel::NoPriority)
        write(PriorityText, st.strongPriorityFont, st.subtitleColor, st.priorityLine,
              m_item ? QStringLiteral("\u2014") : QString());
    else
        write(PriorityText, strong ? st.strongPriorityFont : st.priorityFont,
              strong ? TaskTexts::priorityColor(TasksModel::Priority(m_priority), c.isDark) : st.priorityColor,
              st.priorityLine, m_priorityText);
    // Layout runs after the texts change, because widths, the marks and the overdue font all feed
    // it.
    relayout();
    emit contentChanged();
}

void TaskTableRow::relayout()
{
    // The hairline is one device pixel but at least 0.5: dpr 1 gives 1, dpr 2 gives 0.5, dpr 3 is
    // held at 0.5; no window or a ratio of 0 counts as 1.
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    m_columns = taskTableColumns(width(), height(), std::max(0.5, 1 / (dpr > 0 ? dpr : 1)));
    const TaskTableRowTextStyles &st = textStyles();
    const double h = height();

    // The title, cut to leave room for the marks after it, and the marks, centred on the row
    // as one line.
    {
        const QRectF &cell = m_columns.cells[size_t(TaskTableCell::Title)];
        double marks = 0;
        for (const Mark &m : std::as_const(m_marks))
            marks += 8 + kMetaIcon + 2 + m.textWidth;
        // The title gets what is left after 20 px and the marks, 12 of them the inset at x0; a
        // narrow cell gives 0, never less.
        const double room = std::max(0.0, cell.width() - 20 - marks);
        const double titleWidth = std::min(textWidth(st.titleFont, m_title), room);
        const double titleLine = st.titleLine;
        const double metaLine = st.subtitleLine;
        // With marks the line is as tall as the taller of the title and meta lines, and both are
        // centred in it; without marks the title alone sets it.
        const double rowHeight = std::max(titleLine, m_marks.isEmpty() ? 0 : metaLine);
        const double lineTop = centredIn(h, rowHeight);
        const double x0 = cell.x() + 12;
        place(TitleText, st.titleFont, x0, lineTop + centredIn(rowHeight, titleLine), titleLine, titleWidth);
        double x = x0 + titleWidth;
        // Kept for paintFace, which draws the marks' icons on this line.
        m_marksTop = lineTop + centredIn(rowHeight, metaLine);
        for (Mark &m : m_marks) {
            x += 8;
            m.iconX = x;
            x += kMetaIcon + 2;
            place(m.label, st.subtitleFont, x, m_marksTop, metaLine, m.textWidth);
            x += m.textWidth;
        }
    }

    // The status's name in its pill, cut to leave 8 px at each side.
    const QRectF pill = m_columns.pill();
    {
        // The width is the text's own width, capped so 8 px stay at each side of the pill, and the
        // text is centred by that width.
        const double w = std::min(textWidth(st.pillFont, m_statusText), pill.width() - 16);
        place(StatusText, st.pillFont, pill.x() + centredIn(pill.width(), w), pill.y() + centredIn(pill.height(), st.pillLine),
              st.pillLine, w);
    }

    // The due date, cut to its column.
    {
        const QRectF &cell = m_columns.cells[size_t(TaskTableCell::Due)];
        const QFont &font = m_overdue ? st.overdueFont : st.dateFont;
        const double w = std::min(textWidth(font, m_dateText), cell.width() - 8);
        // The overdue font is measured when overdue, since it is the one the text is written in.
        place(DueText, font, cell.x() + centredIn(cell.width(), w), centredIn(h, st.dateLine), st.dateLine, w);
    }

    // The priority: the flag and its label, or the dash, centred in the column.
    {
        const QRectF &cell = m_columns.cells[size_t(TaskTableCell::Priority)];
        const double line = st.priorityLine;
        if (m_priority == TasksModel::NoPriority) {
            const double w = textWidth(st.strongPriorityFont, QStringLiteral("\u2014"));
            place(PriorityText, st.strongPriorityFont, cell.x() + centredIn(cell.width(), w), centredIn(h, line), line, w);
        } else {
            const bool strong = m_priority == TasksModel::High || m_priority == TasksModel::Urgent;
            const QFont &font = strong ? st.strongPriorityFont : st.priorityFont;
            const double w = textWidth(font, m_priorityText);
            // The flag (15 px), a 4 px gap and the label are centred as one group; the label
            // starts 19 px after the flag, and the line is at least the flag's height.
            const double labelHeight = std::max(15.0, line);
            const double x = cell.x() + centredIn(cell.width(), 15 + 4 + w);
            const double top = centredIn(h, labelHeight);
            // Kept for paintFace to draw the flag exactly where the label expects it.
            m_flagAt = QPointF(x, top + centredIn(labelHeight, 15));
            place(PriorityText, font, x + 19, top + centredIn(labelHeight, line), line, w);
        }
    }

    // The anchors made so far follow their cells.
    for (size_t i = 0; i < m_anchors.size(); ++i) {
        if (QQuickItem *a = m_anchors[i]) {
            const QRectF box = TaskTableCell(i) == TaskTableCell::Status ? pill : m_columns.cells[i];
            a->setPosition(box.topLeft());
            a->setSize(box.size());
        }
    }
    placeFocusRing();
    m_face->update();
}

QRectF TaskTableRow::peopleRect() const
{
    if (m_people.isEmpty())
        return {};
    // Empty when nobody is assigned, so the people tooltip never shows; otherwise the avatar stack
    // is centred in the owner cell.
    const AssigneeStackGeometry g = assigneeStackGeometry(m_people.size() + m_extra, kAvatar, 3);
    const QRectF &cell = m_columns.cells[size_t(TaskTableCell::Owner)];
    return QRectF(cell.x() + centredIn(cell.width(), g.width), centredIn(cell.height(), g.height), g.width, g.height);
}

// Returns the TaskTableCell value as an int, None when the point hits no cell or lies above or
// below the row.
int TaskTableRow::cellAt(double x, double y) const { return int(taskTableCellAt(m_columns, QPointF(x, y))); }

QPointF TaskTableRow::cellCenter(int cell) const
{
    // An index outside the cells gives a null point.
    if (cell < 0 || cell >= int(m_columns.cells.size()))
        return {};
    return TaskTableCell(cell) == TaskTableCell::Status ? m_columns.pill().center() : m_columns.cells[size_t(cell)].center();
}

void TaskTableRow::paintFace(QPainter *p) const
{
    const AppColors &c = AppColorsBridge::instance()->colors();
    const TaskTableColumns &col = m_columns;
    const double h = height();
    const double hair = col.hairline;
    p->setRenderHint(QPainter::TextAntialiasing);

    // The card's piece: the surface with a hairline at both sides; the first piece of a card
    // rounds its top.
    if (m_cardTop) {
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(Qt::NoPen);
        p->setBrush(c.border);
        const QRectF outer(col.cardX, 0, col.cardWidth, h + 12);
        p->drawRoundedRect(outer, 10, 10);
        p->setBrush(c.surface);
        p->drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    } else {
        // Other pieces fill the surface square and draw 0.5 px side hairlines, continuing the
        // card's outline downward.
        p->setRenderHint(QPainter::Antialiasing, false);
        p->fillRect(QRectF(col.cardX, 0, col.cardWidth, h), c.surface);
        p->fillRect(QRectF(col.cardX, 0, 0.5, h), c.border);
        p->fillRect(QRectF(col.cardX + col.cardWidth - 0.5, 0, 0.5, h), c.border);
    }
    // The strip and hairlines are plain rect fills drawn without antialiasing.
    p->setRenderHint(QPainter::Antialiasing, false);
    // The group's strip and the columns' hairlines.
    p->fillRect(QRectF(col.cardX, 0, TaskTableColumns::kStrip, h), m_tint);
    for (const double x : col.lines)
        p->fillRect(QRectF(x, 0, hair, h), c.border);
    // The hairline under the row.
    p->fillRect(QRectF(col.cardX, h - hair, col.cardWidth, hair), c.border);
    // Without a task only the card piece, strip and lines are drawn.
    if (!m_item)
        return;
    p->setRenderHint(QPainter::Antialiasing, true);

    // The marks' icons after the title (the title and the counts are declared texts).
    {
        const double metaLine = textStyles().subtitleLine;
        for (const Mark &m : std::as_const(m_marks))
            drawIcon(p, m.icon, kMetaIcon, c.textMuted, QPointF(m.iconX, m_marksTop + centredIn(metaLine, kMetaIcon)));
    }

    // The owner: the avatars, or the add-person icon for none.
    {
        const QRectF &cell = col.cells[size_t(TaskTableCell::Owner)];
        if (m_people.isEmpty()) {
            drawIcon(p, QStringLiteral("person_add_alt"), 20, c.textMuted,
                     QPointF(cell.x() + centredIn(cell.width(), 20), centredIn(h, 20)));
        } else {
            const AssigneeStackGeometry g = assigneeStackGeometry(m_people.size() + m_extra, kAvatar, 3);
            const QRectF stack = peopleRect();
            // Each avatar is a surface-coloured circle with a disc 3 px smaller centred in it,
            // leaving a 1.5 px ring between overlapping avatars.
            const double inner = kAvatar - 3;
            for (int i = 0; i < m_people.size(); ++i) {
                const QRectF ring(stack.x() + g.offsets.value(i), stack.y(), kAvatar, kAvatar);
                p->setPen(Qt::NoPen);
                p->setBrush(c.surface);
                p->drawEllipse(ring);
                const double at = centredIn(kAvatar, inner);
                const QRectF disc(ring.x() + at, ring.y() + at, inner, inner);
                const TaskAssignee &person = m_people.people()[i];
                p->setBrush(Avatar::colorFor(person.email()));
                p->drawEllipse(disc);
                const QImage photo = m_people.image(i);
                if (!photo.isNull()) {
                    // Scaled to cover the disc, cropped to the circle.
                    QPainterPath clip;
                    clip.addEllipse(disc);
                    p->save();
                    p->setRenderHint(QPainter::SmoothPixmapTransform);
                    p->setClipPath(clip);
                    // The photo is scaled to cover the disc, then clipped to the circle; e.g.
                    // 100×50 into a 21 px disc scales by 0.42 to 42×21.
                    const double scale = std::max(inner / photo.width(), inner / photo.height());
                    const QSizeF drawn = QSizeF(photo.size()) * scale;
                    p->drawImage(QRectF(disc.center().x() - drawn.width() / 2, disc.center().y() - drawn.height() / 2,
                                        drawn.width(), drawn.height()),
                                 photo);
                    p->restore();
                } else {
                    QFont f(interfaceFontFamily());
                    // Initials are 34% of the disc's size, at least 1 px; a person with no name
                    // shows the email's initials.
                    f.setPixelSize(std::max(1, int(std::lround(0.34 * inner))));
                    f.setWeight(QFont::DemiBold);
                    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
                    p->setFont(f);
                    p->setPen(Qt::white);
                    p->drawText(disc, Qt::AlignCenter,
                                Avatar::initialsOf(person.name().isEmpty() ? person.email() : person.name()));
                }
            }
            // The bubble shows the count beyond the avatars drawn, placed by the same stack
            // geometry.
            if (g.extra > 0) {
                const QRectF bubble(stack.x() + g.bubbleX, stack.y() + g.bubbleY, g.bubbleSize, g.bubbleSize);
                p->setPen(Qt::NoPen);
                p->setBrush(c.surfaceSunken);
                p->drawEllipse(bubble);
                const QString more = QStringLiteral("+%1").arg(g.extra);
                const TaskTableRowTextStyles &st = textStyles();
                const double line = st.bubbleLine;
                const double w = textWidth(st.bubbleFont, more);
                drawLine(p, st.bubbleFont, c.textMuted, bubble.x() + centredIn(bubble.width(), w),
                         bubble.y() + centredIn(bubble.height(), line), line, more);
            }
        }
    }

    // The status pill, with its ink while hovered or pressed (its text is a declared text).
    {
        const QRectF pill = col.pill();
        const QColor tint = TaskTexts::statusColor(TasksModel::Status(m_status), c.isDark);
        p->setPen(Qt::NoPen);
        p->setBrush(AppColors::withOpacity(tint, c.isDark ? 20 : 14));
        p->drawRoundedRect(pill, kPillRadius, kPillRadius);
        // Pressed ink wins over hover ink; neither is drawn when the pill is idle.
        const QColor ink = m_pressed == TaskTableCell::Status ? c.pressed
                           : m_hovered == TaskTableCell::Status ? c.hover
                                                                : QColor(Qt::transparent);
        if (ink.alpha() > 0) {
            p->setBrush(ink);
            p->drawRoundedRect(pill, kPillRadius, kPillRadius);
        }
    }

    // A faint calendar for no due date (a date is a declared text).
    if (m_dateText.isEmpty()) {
        const QRectF &cell = col.cells[size_t(TaskTableCell::Due)];
        p->save();
        p->setOpacity(0.6);
        // The calendar stands in only while no due text is shown.
        drawIcon(p, QStringLiteral("calendar_today"), 18, c.textMuted,
                 QPointF(cell.x() + centredIn(cell.width(), 18), centredIn(h, 18)));
        p->restore();
    }

    // The priority's flag (its label, or the dash for none, is a declared text).
    if (m_priority != TasksModel::NoPriority)
        drawIcon(p, QStringLiteral("flag"), 15, TaskTexts::priorityColor(TasksModel::Priority(m_priority), c.isDark),
                 m_flagAt);

}

QRectF TaskTableRow::focusRect() const
{
    // The ring sits on the cell the keys press: the pill for the status, otherwise the whole cell.
    return m_keyCell == TaskTableCell::Status ? m_columns.pill() : m_columns.cells[size_t(m_keyCell)];
}

} // namespace sovra
