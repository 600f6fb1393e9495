// What every card of one kanban shares: the board, the palette, the texts and the scale, the
// drag, and the cards' taps and drags reported once for all of them.
#pragma once

#include "LObject.h"
#include "core/api/models/TaskRecords.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>
#include <QtQml/qqmlregistration.h>

// The cards' type for the signals' arguments (the card's header includes this one).
Q_MOC_INCLUDE("TaskKanbanCard.h")

namespace sovra {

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
    /// The board whose groups name the cards' groups; undefined (reset) for none.
    Q_PROPERTY(sovra::TaskBoard board READ board WRITE setBoard RESET resetBoard NOTIFY boardChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(sovra::LObject *texts READ texts WRITE setTexts NOTIFY textsChanged)
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(bool draggable READ draggable WRITE setDraggable NOTIFY draggableChanged)
    /// The id of the task being dragged, or -1.
    Q_PROPERTY(double draggedId READ draggedId WRITE setDraggedId NOTIFY draggedIdChanged)
    /// The zone the cards' dates are shown in (TaskTextsModel.zone): they are made again when it
    /// changes.
    Q_PROPERTY(QString zone READ zone WRITE setZone NOTIFY zoneChanged)
public:
    explicit KanbanCardScope(QObject *parent = nullptr) : QObject(parent) {}

    TaskBoard board() const { return m_board.value_or(TaskBoard()); }
    const std::optional<TaskBoard> &boardIfAny() const { return m_board; }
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
    std::optional<TaskBoard> m_board;
    bool m_dark = false;
    QPointer<LObject> m_texts;
    double m_textScale = 1;
    bool m_draggable = false;
    double m_draggedId = -1;
    QString m_zone;
};

} // namespace sovra
