/*
 * Paints one task row of a board table and keeps what it shows in step with its entry. refresh
 * reads a BoardTableEntry out of the entry variant and works out the task, status, priority, tint,
 * fonts, marks, labels and people. relayout then lays out the columns, fits each text to its cell,
 * moves the anchors and the focus ring, and asks for a repaint. A child TaskTableRowFace calls
 * back into paintFace, which draws only from those cached fields. The entry, texts, scale and zone
 * setters refresh only once the component is complete; componentComplete sizes the face and runs
 * the first refresh.
 */
#include "TaskTableRow.h"
#include "core/widgets/FrameTexts.h"
#include "core/widgets/inputs/ControlInput.h"

#include "BoardTable.h"
#include "TaskBoardDates.h"
#include "features/tasks/TaskVocabulary.h"
#include "features/tasks/state/TasksModel.h"
#include "features/tasks/state/TasksState.h"

#include "core/theme/Fonts.h"
#include "core/theme/IconCatalog.h"
#include "core/widgets/PropertySetters.h"
#include "core/widgets/ViewLogic.h"
#include "core/widgets/painted/ViewParts.h"
#include "features/people/PeoplePhotos.h"

#include <QCursor>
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

/// A font as the theme's text styles make it: `px` pixels (scaled), the weight, and the
/// letter spacing when there is one.
QFont styleFont(double px, int weight, std::optional<double> letterSpacing = std::nullopt)
{
    QFont f(interfaceFontFamily());
    // A text item draws a fractional size at the whole pixel size below it.
    f.setPixelSize(std::max(1, int(std::floor(px))));
    // The weight goes straight onto QFont's numeric scale, so 500, 600 and 700 give medium,
    // demibold and bold.
    f.setWeight(QFont::Weight(weight));
    // Without a spacing the font keeps its default letter spacing.
    if (letterSpacing)
        f.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    return f;
}

/// A text's line height as the text styles give it: the factor times the size, rounded.
double lineOf(double px, double factor)
{
    // For example, a 15.5 px title with factor 1.3 gives 20.15, which rounds to a 20 px line.
    return std::round(factor * px);
}

/// A one-line text's width as a text item measures it: its advance, rounded up.
double textWidth(const QFont &font, const QString &text)
{
    // An empty text measures 0, so a missing label takes no room; otherwise the advance rounds up,
    // for example 41.2 to 42.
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
    // The ascent plus descent is centred in the line, then the ascent is added, rounded to a whole
    // pixel: a 20 px line with ascent 14 and descent 4 gives (20 - 18) / 2 + 14 = 15, so the
    // baseline sits at top + 15.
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
    // The icon font's pixel size is the box size rounded to the nearest pixel, at least 1.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    const QString glyph = IconCatalog::glyph(name);
    const QFontMetricsF m(font);
    // The glyph is centred across by its advance and down by ascent plus descent, like a text
    // centred both ways in the box.
    const double x = at.x() + (size - m.horizontalAdvance(glyph)) / 2;
    const double top = at.y() + (size - (m.ascent() + m.descent())) / 2;
    p->setFont(font);
    p->setPen(color);
    p->drawText(QPointF(x, top + m.ascent()), glyph);
}

/// The row's painted part: all it shows and the status pill's ink (the ring is the frame's).
class TaskTableRowFace : public QQuickPaintedItem {
public:
    // The face is a child of the row, so the row owns it; antialiasing is set once here.
    explicit TaskTableRowFace(TaskTableRow *row) : QQuickPaintedItem(row), m_row(row) { setAntialiasing(true); }
    // All drawing state lives in the row, so painting just forwards to it.
    void paint(QPainter *painter) override { m_row->paintFace(painter); }

private:
    TaskTableRow *m_row;
};

constexpr double kTitleSize = 15.5;
constexpr double kMetaSize = 12.5;
constexpr double kMetaIcon = 13;
// The pill's corner radius, also used for the focus ring when the keys are on the status cell.
constexpr double kPillRadius = 6;

} // namespace

// --- Row ------------------------------------------------------------------------------

TaskTableRow::TaskTableRow(QQuickItem *parent) : RowFrame(parent), m_face(new TaskTableRowFace(this))
{
    // The ring takes the pill's rounded corners on the status cell and square corners on every
    // other cell, and moves with the key cell.
    connect(this, &TaskTableRow::keyCellChanged, this, [this] {
        setFocusRadius(m_keyCell == TaskTableCell::Status ? kPillRadius : 0);
        placeFocusRing();
    });
    // The release handlers set m_tapCell before the frame emits tapped; None (a release off the
    // pressed cell) means no cellTapped. The cell's anchor item goes with the signal.
    connect(this, &RowFrame::tapped, this, [this] {
        if (m_tapCell != TaskTableCell::None)
            emit cellTapped(int(m_tapCell), anchorFor(m_tapCell));
    });
    // A theme change recolours the tint and pill through a refresh; before completion,
    // componentComplete does the first refresh.
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, [this] {
        if (isComponentComplete())
            refresh();
    });
}

TaskTableRow::~TaskTableRow() = default;

void TaskTableRow::setEntry(const QVariant &entry)
{
    // The shown task's id before the change, or -1 for none, to tell a new task from an update of
    // the same one.
    const qint64 shown = m_item ? m_item->id() : -1;
    m_entry = entry;
    emit entryChanged();
    // refresh updates m_item, so the comparison below sees the new task. Before completion m_item
    // does not change, so the key cell is kept.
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
    // The old texts object stops triggering refreshes before the new one is connected.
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

void TaskTableRow::setTextScale(double scale)
{
    // The scale is compared exactly; an equal value changes nothing and emits nothing.
    if (scale == m_textScale)
        return;
    m_textScale = scale;
    emit textScaleChanged();
    if (isComponentComplete())
        refresh();
}

void TaskTableRow::setZone(const QString &zone)
{
    // assignIfChanged stores the zone and reports whether it differed; an unchanged zone emits
    // nothing.
    if (!assignIfChanged(m_zone, zone))
        return;
    emit zoneChanged();
    if (isComponentComplete())
        refresh();
}

// A copy of the shown task, or an undefined variant when the row has none.
QVariant TaskTableRow::task() const { return m_item ? QVariant::fromValue(*m_item) : QVariant(); }

void TaskTableRow::componentComplete()
{
    // The face takes the row's size before the first refresh, which lays out and paints against
    // that size.
    m_face->setSize(size());
    RowFrame::componentComplete();
    refresh();
}

void TaskTableRow::layoutParts()
{
    // The layout is redone only when the size really changed and the component is complete.
    if (m_face->size() == size() || !isComponentComplete())
        return;
    m_face->setSize(size());
    relayout();
}

void TaskTableRow::itemChange(ItemChange change, const ItemChangeData &value)
{
    // The frame handles the change first; a new scene or pixel ratio changes the hairline width,
    // so the columns are laid out again.
    RowFrame::itemChange(change, value);
    // The hairlines follow the screen's pixel ratio.
    if ((change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) && isComponentComplete())
        relayout();
}

void TaskTableRow::refresh()
{
    // An entry that does not hold a BoardTableEntry is treated as empty: the row then paints only
    // the card piece, strip and hairlines.
    static const QMetaType entryType = QMetaType::fromType<BoardTableEntry>();
    const BoardTableEntry *e =
        m_entry.metaType() == entryType ? static_cast<const BoardTableEntry *>(m_entry.constData()) : nullptr;
    const AppColors &c = AppColorsBridge::instance()->colors();
    // The previous id, so the object name changes only when the task does.
    const std::optional<qint64> oldId = m_item ? std::optional(m_item->id()) : std::nullopt;

    m_item = e ? std::optional(e->task) : std::nullopt;
    m_status = e ? e->status : 0;
    m_priority = e ? e->priority : 0;
    m_overdue = e && e->overdue;
    m_cardTop = e && e->cardTop;
    // The strip uses the accent colour with no entry, an implicit group or a group id of 0 or
    // less, and the group's colour otherwise.
    m_tint = !e || e->implicitGroup || e->group.id() <= 0 ? c.accent : taskGroupColor(e->group, c);
    if (m_item && m_item->id() != oldId)
        setObjectName(QStringLiteral("taskRow-%1").arg(m_item->id()));

    const double s = m_textScale;
    m_titleFont = styleFont(kTitleSize * s, 500, -0.1);
    m_metaFont = styleFont(kMetaSize * s, 600);
    m_pillFont = styleFont(12.5 * s, 600);
    // An overdue date is bold (700); otherwise it is medium.
    m_dateFont = styleFont(13.5 * s, m_overdue ? 700 : 500);
    const bool strong = m_priority == TasksModel::High || m_priority == TasksModel::Urgent;
    // High and Urgent priorities get a demibold label.
    m_priorityFont = styleFont(13 * s, strong ? 600 : 500);
    m_dashFont = styleFont(13 * s, 600);
    m_bubbleFont = styleFont(0.36 * kAvatar * s, 600);

    // Everything derived is cleared first, so a row without a task keeps nothing from its last
    // task.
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
        // Marks follow in this order, each only when non-zero: the updates count, checklist
        // done/total (for example 2/5), and the attachment count.
        if (t.updatesCount() > 0)
            m_marks.append({QStringLiteral("chat_bubble_outline"), QString::number(t.updatesCount())});
        if (!t.checklist().isEmpty())
            m_marks.append({QStringLiteral("check_circle_outline"),
                            QStringLiteral("%1/%2").arg(t.checklistDone()).arg(t.checklist().size())});
        if (!t.attachments().isEmpty())
            m_marks.append({QStringLiteral("attach_file"), QString::number(t.attachments().size())});
        // Mark widths are measured once here and reused by relayout and paint.
        for (Mark &m : m_marks)
            m.textWidth = textWidth(m_metaFont, m.text);
        // Labels need texts: without them the status, priority and date stay empty, and the due
        // cell shows the faint calendar.
        if (m_texts) {
            const L &l = m_texts->l();
            m_statusText = taskStatusLabel(l, TasksModel::toStatus(TasksModel::Status(m_status)));
            m_priorityText = taskPriorityLabel(l, TasksModel::toPriority(TasksModel::Priority(m_priority)));
            if (t.dueAt()) {
                // The clock comes from the app container's provider when there is an app, and the
                // system clock otherwise.
                const TasksClock clock = state::Container::app() ? state::Container::app()->read(tasksClockProvider)
                                                                 : TasksClock::system();
                m_dateText = taskBoardDate(*t.dueAt(), l, clock);
            }
        }
        // At most three avatars show and the rest are counted: five assignees give three shown and
        // m_extra 2.
        const int shown = std::min<int>(int(t.assignees().size()), 3);
        people = t.assignees().mid(0, shown);
        m_extra = int(t.assignees().size()) - shown;
        m_peopleText = assigneesText(t.assignees());
    }
    m_people.set(people);
    relayout();
    emit contentChanged();
}

void TaskTableRow::relayout()
{
    // The hairline is one device pixel but at least 0.5: a ratio of 1 gives 1, 2 gives 0.5, and 3
    // gives 0.33, raised to 0.5. A ratio of 0 or less counts as 1.
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    m_columns = taskTableColumns(width(), height(), std::max(0.5, 1 / (dpr > 0 ? dpr : 1)));
    const QFontMetricsF titleMetrics(m_titleFont);

    // The title, cut to leave room for the marks after it.
    const QRectF &title = m_columns.cells[size_t(TaskTableCell::Title)];
    double marks = 0;
    for (const Mark &m : std::as_const(m_marks))
        marks += 8 + kMetaIcon + 2 + m.textWidth;
    // 20 px is kept out of the title cell, 12 of it the left padding paintFace uses. A 300 px cell
    // with marks 10 and 20 wide leaves 300 - 20 - (33 + 43) = 204 px for the title.
    const double room = std::max(0.0, title.width() - 20 - marks);
    const double natural = textWidth(m_titleFont, m_title);
    m_titleWidth = std::min(natural, room);
    m_shownTitle = natural <= room ? m_title : titleMetrics.elidedText(m_title, Qt::ElideRight, room);

    const QRectF pill = m_columns.pill();
    const double pillText = textWidth(m_pillFont, m_statusText);
    // The pill keeps 8 px of padding on each side, so its text elides past pill width - 16.
    m_shownStatus = pillText <= pill.width() - 16
                        ? m_statusText
                        : QFontMetricsF(m_pillFont).elidedText(m_statusText, Qt::ElideRight, pill.width() - 16);

    // The date keeps 8 px inside its cell and elides past that.
    const double dueRoom = m_columns.cells[size_t(TaskTableCell::Due)].width() - 8;
    const double dateWidth = textWidth(m_dateFont, m_dateText);
    m_dateWidth = std::min(dateWidth, dueRoom);
    m_shownDate =
        dateWidth <= dueRoom ? m_dateText : QFontMetricsF(m_dateFont).elidedText(m_dateText, Qt::ElideRight, dueRoom);

    // The priority label is never elided.
    m_shownPriority = m_priorityText;
    m_priorityWidth = textWidth(m_priorityFont, m_priorityText);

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
    // The stack size counts shown and extra people, with the same arguments paintFace uses, so the
    // hover area and tooltip match the drawing.
    const AssigneeStackGeometry g = assigneeStackGeometry(m_people.size() + m_extra, kAvatar, 3);
    const QRectF &cell = m_columns.cells[size_t(TaskTableCell::Owner)];
    return QRectF(cell.x() + centredIn(cell.width(), g.width), centredIn(cell.height(), g.height), g.width, g.height);
}

// Gives the cell under a point as an int, None included.
int TaskTableRow::cellAt(double x, double y) const { return int(taskTableCellAt(m_columns, QPointF(x, y))); }

QPointF TaskTableRow::cellCenter(int cell) const
{
    // A cell outside the array, None included, gives a null point.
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
        // Other pieces fill the surface and draw straight 0.5 px sides with antialiasing off, so
        // they line up with the card's first piece.
        p->setRenderHint(QPainter::Antialiasing, false);
        p->fillRect(QRectF(col.cardX, 0, col.cardWidth, h), c.surface);
        p->fillRect(QRectF(col.cardX, 0, 0.5, h), c.border);
        p->fillRect(QRectF(col.cardX + col.cardWidth - 0.5, 0, 0.5, h), c.border);
    }
    p->setRenderHint(QPainter::Antialiasing, false);
    // The group's strip and the columns' hairlines.
    p->fillRect(QRectF(col.cardX, 0, TaskTableColumns::kStrip, h), m_tint);
    for (const double x : col.lines)
        p->fillRect(QRectF(x, 0, hair, h), c.border);
    // The hairline under the row.
    p->fillRect(QRectF(col.cardX, h - hair, col.cardWidth, hair), c.border);
    // Rows without a task stop here, after the card piece, strip and hairlines.
    if (!m_item)
        return;
    p->setRenderHint(QPainter::Antialiasing, true);

    const double titleLine = lineOf(kTitleSize * m_textScale, 1.3);
    const double metaLine = lineOf(kMetaSize * m_textScale, 1.2);

    // The title and the marks after it, centred on the row as one line.
    {
        const QRectF &cell = col.cells[size_t(TaskTableCell::Title)];
        // The line box is the taller of the title line and, when there are marks, the meta line:
        // at scale 1 that is 20 against 15, so the marks sit 2.5 px lower inside it.
        const double lineTop = centredIn(h, std::max(titleLine, m_marks.isEmpty() ? 0 : metaLine));
        const double rowHeight = std::max(titleLine, m_marks.isEmpty() ? 0 : metaLine);
        const double x0 = cell.x() + 12;
        // A done task's title is drawn in the secondary colour.
        drawLine(p, m_titleFont, m_status == TasksModel::Done ? c.textSecondary : c.text, x0,
                 lineTop + centredIn(rowHeight, titleLine), titleLine, m_shownTitle);
        double x = x0 + m_titleWidth;
        const double marksTop = lineTop + centredIn(rowHeight, metaLine);
        for (const Mark &m : std::as_const(m_marks)) {
            x += 8;
            // The icon is centred in the meta line just before each mark's text.
            drawIcon(p, m.icon, kMetaIcon, c.textMuted, QPointF(x, marksTop + centredIn(metaLine, kMetaIcon)));
            x += kMetaIcon + 2;
            drawLine(p, m_metaFont, c.textMuted, x, marksTop, metaLine, m.text);
            x += m.textWidth;
        }
    }

    // The owner: the avatars, or the add-person icon for none.
    {
        const QRectF &cell = col.cells[size_t(TaskTableCell::Owner)];
        if (m_people.isEmpty()) {
            // With no assignees, a centred 20 px add-person icon takes their place.
            drawIcon(p, QStringLiteral("person_add_alt"), 20, c.textMuted,
                     QPointF(cell.x() + centredIn(cell.width(), 20), centredIn(h, 20)));
        } else {
            const AssigneeStackGeometry g = assigneeStackGeometry(m_people.size() + m_extra, kAvatar, 3);
            const QRectF stack = peopleRect();
            // A surface-coloured disc the avatar's full size sits under an inner disc 3 px
            // smaller, leaving a 1.5 px ring between overlapping avatars.
            const double inner = kAvatar - 3;
            for (int i = 0; i < m_people.size(); ++i) {
                const QRectF ring(stack.x() + g.offsets.value(i), stack.y(), kAvatar, kAvatar);
                p->setPen(Qt::NoPen);
                p->setBrush(c.surface);
                p->drawEllipse(ring);
                const double at = centredIn(kAvatar, inner);
                const QRectF disc(ring.x() + at, ring.y() + at, inner, inner);
                const TaskAssignee &person = m_people.people()[i];
                // The colour picked from the email fills the disc under the photo or the initials.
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
                    // The photo scales to cover the disc: a 60 × 40 photo in a 20 px disc scales
                    // by 0.5 to 30 × 20, is centred, and the circle clips the sides.
                    const double scale = std::max(inner / photo.width(), inner / photo.height());
                    const QSizeF drawn = QSizeF(photo.size()) * scale;
                    p->drawImage(QRectF(disc.center().x() - drawn.width() / 2, disc.center().y() - drawn.height() / 2,
                                        drawn.width(), drawn.height()),
                                 photo);
                    p->restore();
                } else {
                    // Without a photo, white initials of the name (or the email when the name is
                    // empty) are drawn at 0.34 of the inner disc.
                    QFont f(interfaceFontFamily());
                    f.setPixelSize(std::max(1, int(std::lround(0.34 * inner))));
                    f.setWeight(QFont::DemiBold);
                    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
                    p->setFont(f);
                    p->setPen(Qt::white);
                    p->drawText(disc, Qt::AlignCenter,
                                Avatar::initialsOf(person.name().isEmpty() ? person.email() : person.name()));
                }
            }
            // The bubble shows "+N" from the stack geometry's extra count, in a sunken circle.
            if (g.extra > 0) {
                const QRectF bubble(stack.x() + g.bubbleX, stack.y() + g.bubbleY, g.bubbleSize, g.bubbleSize);
                p->setPen(Qt::NoPen);
                p->setBrush(c.surfaceSunken);
                p->drawEllipse(bubble);
                const QString more = QStringLiteral("+%1").arg(g.extra);
                const double line = lineOf(0.36 * kAvatar * m_textScale, 1.2);
                const double w = textWidth(m_bubbleFont, more);
                drawLine(p, m_bubbleFont, c.textMuted, bubble.x() + centredIn(bubble.width(), w),
                         bubble.y() + centredIn(bubble.height(), line), line, more);
            }
        }
    }

    // The status pill, with its ink while hovered or pressed.
    {
        const QRectF pill = col.pill();
        const QColor tint = TaskTextsModel::statusColor(TasksModel::Status(m_status), c.isDark);
        p->setPen(Qt::NoPen);
        // The pill's background is a faint tint of the status colour, with a different opacity in
        // dark and light themes.
        p->setBrush(AppColors::withOpacity(tint, c.isDark ? 20 : 14));
        p->drawRoundedRect(pill, kPillRadius, kPillRadius);
        // Pressed ink wins over hover ink; with neither, nothing is drawn over the pill.
        const QColor ink = m_pressed == TaskTableCell::Status ? c.pressed
                           : m_hovered == TaskTableCell::Status ? c.hover
                                                                : QColor(Qt::transparent);
        if (ink.alpha() > 0) {
            p->setBrush(ink);
            p->drawRoundedRect(pill, kPillRadius, kPillRadius);
        }
        const double line = lineOf(12.5 * m_textScale, 1.2);
        // The text is centred by its width capped at the pill's room, as the elided text is at
        // most that wide.
        const double w = std::min(textWidth(m_pillFont, m_statusText), pill.width() - 16);
        drawLine(p, m_pillFont, TaskTextsModel::statusTextColor(TasksModel::Status(m_status), c.isDark),
                 pill.x() + centredIn(pill.width(), w), pill.y() + centredIn(pill.height(), line), line, m_shownStatus);
    }

    // The due date, or a faint calendar for none.
    {
        const QRectF &cell = col.cells[size_t(TaskTableCell::Due)];
        // An empty date (no due date, or no texts) shows a calendar icon at 60% opacity.
        if (m_shownDate.isEmpty()) {
            p->save();
            p->setOpacity(0.6);
            drawIcon(p, QStringLiteral("calendar_today"), 18, c.textMuted,
                     QPointF(cell.x() + centredIn(cell.width(), 18), centredIn(h, 18)));
            p->restore();
        } else {
            const double line = lineOf(13.5 * m_textScale, 1.2);
            // Overdue dates are drawn in the danger colour.
            drawLine(p, m_dateFont, m_overdue ? c.danger : c.textSecondary, cell.x() + centredIn(cell.width(), m_dateWidth),
                     centredIn(h, line), line, m_shownDate);
        }
    }

    // The priority: the flag and its label, or a dash for none.
    {
        const QRectF &cell = col.cells[size_t(TaskTableCell::Priority)];
        const double line = lineOf(13 * m_textScale, 1.2);
        // No priority shows a centred em dash.
        if (m_priority == TasksModel::NoPriority) {
            const QString dash = QStringLiteral("\u2014");
            const double w = textWidth(m_dashFont, dash);
            drawLine(p, m_dashFont, c.textMuted, cell.x() + centredIn(cell.width(), w), centredIn(h, line), line, dash);
        } else {
            const QColor tint = TaskTextsModel::priorityColor(TasksModel::Priority(m_priority), c.isDark);
            const bool strong = m_priority == TasksModel::High || m_priority == TasksModel::Urgent;
            // The label is a 15 px flag, a 4 px gap and the text, centred as one; the text starts
            // at x + 19.
            const double labelWidth = 15 + 4 + m_priorityWidth;
            const double labelHeight = std::max(15.0, line);
            const double x = cell.x() + centredIn(cell.width(), labelWidth);
            const double top = centredIn(h, labelHeight);
            drawIcon(p, QStringLiteral("flag"), 15, tint, QPointF(x, top + centredIn(labelHeight, 15)));
            drawLine(p, m_priorityFont, strong ? tint : c.textSecondary, x + 19, top + centredIn(labelHeight, line), line,
                     m_shownPriority);
        }
    }
}

QRectF TaskTableRow::focusRect() const
{
    // keyPressEvent and setEntry keep m_keyCell between Title and Priority, so this index stays
    // inside the cells.
    return m_keyCell == TaskTableCell::Status ? m_columns.pill() : m_columns.cells[size_t(m_keyCell)];
}

// --- Input ----------------------------------------------------------------------------

QQuickItem *TaskTableRow::anchorFor(TaskTableCell cell)
{
    // None has no anchor.
    if (cell == TaskTableCell::None)
        return nullptr;
    QQuickItem *&a = m_anchors[size_t(cell)];
    if (!a) {
        // The names follow the cell order from Title to Priority.
        static const char *const names[] = {"titleCell", "ownerCell", "statusPill", "dueCell", "priorityCell"};
        // Each anchor is a child item made on first use and placed on its cell (the pill for
        // status); relayout keeps it in place.
        a = new QQuickItem(this);
        a->setObjectName(QString::fromLatin1(names[size_t(cell)]));
        const QRectF box = cell == TaskTableCell::Status ? m_columns.pill() : m_columns.cells[size_t(cell)];
        a->setPosition(box.topLeft());
        a->setSize(box.size());
    }
    return a;
}

void TaskTableRow::setHovered(TaskTableCell cell, bool onPeople)
{
    if (cell != m_hovered) {
        // Only the status pill shows hover ink, so a repaint is needed only when the hover enters
        // or leaves it; other cells change just the cursor and the signal.
        const bool repaint = cell == TaskTableCell::Status || m_hovered == TaskTableCell::Status;
        m_hovered = cell;
        setCursor(cell == TaskTableCell::None ? Qt::ArrowCursor : Qt::PointingHandCursor);
        if (repaint)
            m_face->update();
        emit hoverChanged();
    }
    if (onPeople != m_onPeople) {
        m_onPeople = onPeople;
        // The tooltip is updated only when the pointer enters or leaves the avatar stack.
        syncTip();
    }
}

void TaskTableRow::setPressed(TaskTableCell cell)
{
    if (cell == m_pressed)
        return;
    // As with hover, only a press on or off the pill changes what is painted.
    const bool repaint = cell == TaskTableCell::Status || m_pressed == TaskTableCell::Status;
    m_pressed = cell;
    if (repaint)
        m_face->update();
}

void TaskTableRow::syncTip()
{
    // A tooltip is a popup of its own: made on the hover that shows it, dropped after it.
    const bool show = m_onPeople && !m_peopleText.isEmpty();
    // Nothing happens when the tip already matches whether it should show.
    if (show == bool(m_tip))
        return;
    if (m_tip) {
        // Hiding hands the tip to dropViewPart and returns.
        dropViewPart(m_tip);
        return;
    }
    // The tip component is shared through the engine; each tip gets the people text and covers the
    // avatar stack. When it cannot be made, m_tip stays null.
    QQmlComponent *component =
        sharedViewPart(qmlEngine(this), QUrl(QStringLiteral("qrc:/Sovra/Tasks/TaskTableTip.qml")));
    QQuickItem *tip = makeViewPart(component, this, this, {{QStringLiteral("text"), m_peopleText}}, qmlContext(this));
    if (tip) {
        const QRectF r = peopleRect();
        tip->setPosition(r.topLeft());
        tip->setSize(r.size());
    }
    m_tip = tip;
}

} // namespace sovra
