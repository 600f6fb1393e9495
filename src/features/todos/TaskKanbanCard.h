// A task card of the kanban as one painted item: its frame, the group line, the title, the
// assignees' avatars and the run of marks at the bottom (notes, checklist, files, the due
// date, the priority flag), worked out and laid out in C++. A board's columns make a few
// dozen cards whenever they open, and a card made of QML items and bindings cost several
// times a plain text row.
#pragma once

#include "LObject.h"
#include "core/api/models/TaskRecords.h"
#include "core/theme/AppColors.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

class PersonPhoto;

/// The card of a task. Its height follows from its width: 12 px padding, the group line
/// (an 8 px dot in the group's colour and the group's name) when the board knows the task's
/// group, the title (at most three lines, cut with an ellipsis; secondary text once done),
/// and a bottom line with up to three avatars of 24 px at the left and, aligned to the
/// right end and wrapping when short of room, the notes, checklist and file counts, the due
/// date (bold in the danger colour when overdue) and the priority flag.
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

    // What the card shows, for tests and the accessible name.
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(bool showsGroup READ showsGroup NOTIFY contentChanged)
    Q_PROPERTY(QString groupName READ groupName NOTIFY contentChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY contentChanged)
    Q_PROPERTY(bool overdue READ overdue NOTIFY contentChanged)
    Q_PROPERTY(int titleLines READ titleLines NOTIFY contentChanged)
    Q_PROPERTY(int avatars READ avatars NOTIFY contentChanged)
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

    QString title() const { return m_item ? m_item->title() : QString(); }
    bool showsGroup() const { return m_group.has_value(); }
    QString groupName() const { return m_group ? m_group->name() : QString(); }
    QString dateText() const { return m_dateText; }
    bool overdue() const { return m_overdue; }
    int titleLines() const { return int(m_titleLines.size()); }
    int avatars() const { return int(m_photos.size()); }

    void paint(QPainter *painter) override;

signals:
    void taskChanged();
    void boardChanged();
    void darkChanged();
    void textsChanged();
    void textScaleChanged();
    void contentChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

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
    void setPhotos(const QList<TaskAssignee> &people);
    void releasePhotos();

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
    QList<TaskAssignee> m_people;
    QList<PersonPhoto *> m_photos;
    QList<QImage> m_images;
    QList<QMetaObject::Connection> m_photoConnections;
    int m_extra = 0;
};

} // namespace sovra
