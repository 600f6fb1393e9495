// The painted parts of a kanban column around its cards: the column's head and the add
// field's stand-in until the field is first used.
#pragma once

#include "LObject.h"
#include "core/widgets/inputs/ControlInput.h"

#include <QFont>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// The font of a kanban card's or column's text: the interface family at `px`, unshaped
/// where the script needs no shaping (as the other list rows).
QFont kanbanFontOf(double px, QFont::Weight weight);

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
