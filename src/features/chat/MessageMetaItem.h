// The time of a message and, for the user's own, its delivery mark, laid out and drawn by
// one item: every bubble has one, and two text items with their bindings per bubble were
// much of what a thread's first screen costs.
#pragma once

#include "ChatViewSupport.h"
#include "LObject.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QStaticText>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// The time ("Hm") and, with `mine`, 3 px after it, the mark: a clock (13 px) while the
/// message is sent, a tick once stored, a double tick in the read colour once read, an
/// error outline in the danger colour when sending failed (14 px). Both are centred on one
/// line, 3 px below the item's top; the item is as large as what it shows. The colours
/// follow the palette in effect; the time follows `texts`' language.
class MessageMetaItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// A ChatMessage, or undefined (nothing shown).
    Q_PROPERTY(QVariant message READ message WRITE setMessage NOTIFY messageChanged)
    /// The user's own message: the mark shows and the colours are the own bubble's.
    Q_PROPERTY(bool mine READ mine WRITE setMine NOTIFY mineChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    /// The interface texts the time is formatted for (I18n.l). Setting it again (the binding
    /// does when the language changes) formats the time again.
    Q_PROPERTY(sovra::LObject *texts READ texts WRITE setTexts NOTIFY textsChanged)

    Q_PROPERTY(QString timeText READ timeText NOTIFY contentChanged)
    Q_PROPERTY(sovra::ChatViews::Delivery delivery READ delivery NOTIFY contentChanged)
    /// The mark shows (an own message's).
    Q_PROPERTY(bool hasMark READ mine NOTIFY mineChanged)
    /// The icon the mark draws and its size in pixels.
    Q_PROPERTY(QString markName READ markName NOTIFY contentChanged)
    Q_PROPERTY(int markSize READ markSize NOTIFY contentChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY contentChanged)
    Q_PROPERTY(QColor markColor READ markColor NOTIFY contentChanged)
public:
    static constexpr double kTop = 3;
    static constexpr double kGap = 3;

    explicit MessageMetaItem(QQuickItem *parent = nullptr);

    QVariant message() const { return m_message; }
    void setMessage(const QVariant &message);
    bool mine() const { return m_mine; }
    void setMine(bool mine);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    LObject *texts() const { return m_texts; }
    void setTexts(LObject *texts);
    /// Sets the message, the side, the font and the texts at once, laying out once (a
    /// bubble that owns the item gives them all together).
    void setContent(const QVariant &message, bool mine, const QFont &font, LObject *texts);

    QString timeText() const { return m_time; }
    ChatViews::Delivery delivery() const { return m_delivery; }
    QString markName() const;
    int markSize() const { return m_delivery == ChatViews::Delivery::Sending ? 13 : 14; }
    QColor textColor() const;
    QColor markColor() const;

    void paint(QPainter *painter) override;

signals:
    void messageChanged();
    void mineChanged();
    void fontChanged();
    void textsChanged();
    void contentChanged();

protected:
    void componentComplete() override;

private:
    /// Works out the time and delivery again, then the size; true when the time or the
    /// delivery changed (contentChanged was emitted).
    bool refresh();
    void relayout();

    QVariant m_message;
    bool m_mine = false;
    QFont m_font;
    QPointer<LObject> m_texts;
    QString m_time;
    ChatViews::Delivery m_delivery = ChatViews::Delivery::Sent;
    QStaticText m_timeLayout;
    double m_timeWidth = 0;
    double m_timeHeight = 0;
    double m_timeAscent = 0;
};

} // namespace sovra
