// A message of a chat thread as one item on the core row frame (RowFrame: the styles
// object, the input of a failed message's row and its ink): the bubble's shape, its text's
// place and size, the time and mark, and the parts few bubbles show (the day pill above, a
// voice message's player, a failed message's retry ink), worked out and placed in C++. A
// thread's list makes a few dozen bubbles whenever it opens, so every item and binding a
// bubble saves is paid back many times; only the text stays a QML Text (declared by
// ChatBubble.qml), which this item styles and places.
#pragma once

#include "core/widgets/rows/RowFrame.h"

#include "LObject.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class BubblePainter;
class ChatMessage;
class MessageMetaItem;

/// The base of ChatBubble. The bubble sits on the right for the user's own message, on the
/// left for the peer's, 48 px clear of the far side; a text message keeps its time on the
/// text's last line when both fit there, else on a line of its own at the end. With
/// `showDay` the day pill (DayPill) comes first, above the bubble. Only a failed message's
/// row is interactive (the frame's input: the pointer below the pill, Tab, Space, Return,
/// Enter and the accessible press): its tap asks for `retry`.
class ChatBubbleFrame : public RowFrame {
    Q_OBJECT
    QML_ELEMENT
    /// A ChatMessage; anything else shows an empty bubble.
    Q_PROPERTY(QVariant message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(bool mine READ mine WRITE setMine NOTIFY mineChanged)
    /// The bubble ends a run of one side's messages: it gets the tail and 6 px below.
    Q_PROPERTY(bool tail READ tail WRITE setTail NOTIFY tailChanged)
    /// The message opens a day: the day pill comes first.
    Q_PROPERTY(bool showDay READ showDay WRITE setShowDay NOTIFY showDayChanged)
    /// The token handed to the voice download (text, or undefined for the session's).
    Q_PROPERTY(QVariant token READ token WRITE setToken NOTIFY tokenChanged)
    /// The interface texts the time follows (I18n.l); set again when the language changes.
    Q_PROPERTY(sovra::LObject *texts READ texts WRITE setTexts NOTIFY textsChanged)
    /// The message's Text item, given its font, colour, line height, text, size and place
    /// here, before it is first laid out.
    Q_PROPERTY(QQuickItem *text READ textItem WRITE setTextItem NOTIFY textItemChanged)
    /// The message failed to send: a tap on the bubble's row asks to send it again.
    Q_PROPERTY(bool failed READ failed NOTIFY contentChanged)
    Q_PROPERTY(bool voice READ voice NOTIFY contentChanged)
    /// The time stands on the text's last line.
    Q_PROPERTY(bool sameLine READ sameLine NOTIFY layoutChanged)
public:
    static constexpr double kFarMargin = 48;
    /// Between the text and the time on one line.
    static constexpr double kTimeGap = 8;

    explicit ChatBubbleFrame(QQuickItem *parent = nullptr);
    ~ChatBubbleFrame() override;

    QVariant message() const { return m_message; }
    void setMessage(const QVariant &message);
    bool mine() const { return m_mine; }
    void setMine(bool mine);
    bool tail() const { return m_tail; }
    void setTail(bool tail);
    bool showDay() const { return m_showDay; }
    void setShowDay(bool showDay);
    QVariant token() const { return m_token; }
    void setToken(const QVariant &token);
    LObject *texts() const { return m_texts; }
    void setTexts(LObject *texts);
    QQuickItem *textItem() const { return m_text; }
    void setTextItem(QQuickItem *text);

    bool failed() const { return m_failed; }
    bool voice() const { return m_voice; }
    bool sameLine() const { return m_sameLine; }

    /// The content's padding inside the shape, tail room included.
    double padLeft() const { return (m_voice ? 6 : 12) + (m_mine ? 0 : 7); }
    double padRight() const { return 12 + (m_mine ? 7 : 0); }
    double padTop() const { return m_voice ? 6 : 7; }
    static constexpr double padBottom() { return 6; }

signals:
    void messageChanged();
    void mineChanged();
    void tailChanged();
    void showDayChanged();
    void tokenChanged();
    void textsChanged();
    void textItemChanged();
    void contentChanged();
    void layoutChanged();
    /// Asked by a tap on a failed message's row; never for any other message.
    void retry();

public:
    /// The row below the day pill takes the pointer.
    bool contains(const QPointF &point) const override;

protected:
    void componentComplete() override;
    void applyStyles() override;
    void layoutParts() override
    {
        if (!m_completing)
            _layout();
    }

private:
    const ChatMessage *_message() const;
    /// The text's font, colour, line height and text.
    void _applyText();
    void _applyColors();
    /// The meta's message, side, font and texts.
    void _applyMeta();
    /// Makes, shows or hides the day pill, the voice player and the retry area.
    void _syncParts();
    /// Sizes and places everything from the text's and the parts' sizes.
    void _layout();

    QVariant m_message;
    bool m_mine = false;
    bool m_tail = false;
    bool m_showDay = false;
    QVariant m_token;
    QPointer<LObject> m_texts;
    QPointer<QQuickItem> m_text;

    bool m_voice = false;
    bool m_failed = false;
    bool m_sameLine = false;
    bool m_layingOut = false;
    double m_pillHeight = 0;
    bool m_completing = false;

    BubblePainter *m_painter;
    MessageMetaItem *m_meta;
    QPointer<QQuickItem> m_pill;
    QPointer<QQuickItem> m_voicePart;
    QPointer<QQuickItem> m_retryPart;
};

} // namespace sovra
