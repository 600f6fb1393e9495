// The fixed parts of a mail row as one item: what the row shows of its message, worked
// out once in C++ and offered as typed values; the selection's and the pointer's tint; the
// sender's avatar; the row's taps; and the parts few rows show (the marks, the file chips,
// a draft's schedule chip), made from components shared by every row (MailParts.h) only
// while the row shows them. A list shows a dozen rows at once and makes them as it scrolls, so every
// item and binding a row saves is paid back many times; the texts stay in QML on top of
// this item, and the parts are QML made here.
#pragma once

#include "MailRowRules.h"
#include "core/state/Container.h"
#include "core/widgets/PaintedViews.h"
#include "core/widgets/FollowedTextStyles.h"

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class L;
class PersonPhoto;

/// A row's avatar: the person's photo from the shared photo cache when there is one, else
/// the initials disc coloured by the address (as PersonAvatar shows it). Rows of the same
/// address share one PersonPhoto: a list often shows one sender many times.
class MailRowAvatar : public AvatarItem {
    Q_OBJECT
    QML_ANONYMOUS
    /// The address the avatar stands for; it also keys the disc colour.
    Q_PROPERTY(QString email READ email NOTIFY emailChanged)
public:
    explicit MailRowAvatar(QQuickItem *parent = nullptr);
    ~MailRowAvatar() override;

    QString email() const { return m_email; }
    void setEmail(const QString &email);

signals:
    void emailChanged();

private:
    void _release();

    QString m_email;
    PersonPhoto *m_photo = nullptr;
    QMetaObject::Connection m_photoConnection;
};

/// What MailRowStyles holds for a row's texts, read once for every row and again after it
/// changes (the theme, the text size).
class MailRowTextStyles : public FollowedTextStyles {
public:
    QFont senderRead, senderUnread, subjectRead, subjectUnread, snippet, time;
    int senderLine = 0, subjectLine = 0, snippetLine = 0, timeLine = 0;
    QColor snippetColor, timeColor;

    /// The one set of values, read from `source` (the MailRowStyles singleton).
    static MailRowTextStyles &of(QObject *source);

protected:
    void read(const QObject *source) override;
};

/// The base of MailRow. Taps: a left click reports `tapped`, except on the avatar while not
/// selecting, where it reports `longPressed` as a right click and a press held long do.
class MailRowFrame : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// A MessageSummary; anything else shows an empty row.
    Q_PROPERTY(QVariant message READ message WRITE setMessage NOTIFY messageChanged)
    /// The short date (formatListDate) as the list's model gives it.
    Q_PROPERTY(QString dateText READ dateText WRITE setDateText NOTIFY dateTextChanged)
    /// A draft's ScheduledMessage, or nothing.
    Q_PROPERTY(QVariant scheduled READ scheduled WRITE setScheduled NOTIFY scheduledChanged)
    /// Keys ("{folder id}:{uid}:{attachment id}") of the attachments being opened.
    Q_PROPERTY(QStringList openingKeys READ openingKeys WRITE setOpeningKeys NOTIFY openingKeysChanged)
    /// Sent or drafts: name the recipients.
    Q_PROPERTY(bool outgoing READ outgoing WRITE setOutgoing NOTIFY outgoingChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool selecting READ selecting WRITE setSelecting NOTIFY selectingChanged)
    /// The keyboard's current row of a focused list: the pressed tint inside the focus ring.
    Q_PROPERTY(bool highlighted READ highlighted WRITE setHighlighted NOTIFY highlightedChanged)
    /// True: the row hides what lies under it (the swipe's colour) with the page's background.
    Q_PROPERTY(bool backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)
    /// The MailRowStyles singleton: the texts' fonts, line heights and muted colours.
    Q_PROPERTY(QObject *styles READ styles WRITE setStyles NOTIFY stylesChanged)
    /// The row's Text items in this order: name, subject, snippet, date; then the unread
    /// dot. The row gives them their fonts, colours and line heights itself (and the dot
    /// its visibility, the name its place after it), before they are first laid out, and
    /// again when the theme, the text size or the unread flag changes: a dozen bindings
    /// fewer per row.
    Q_PROPERTY(QVariantList texts READ texts WRITE setTexts NOTIFY textsChanged)
    /// Who the row names; "No recipient" or "Unknown sender" when the message names nobody.
    Q_PROPERTY(QString who READ who NOTIFY whoChanged)
    /// The trimmed subject; "(no subject)" without one.
    Q_PROPERTY(QString subject READ subject NOTIFY subjectChanged)
    Q_PROPERTY(QString snippet READ snippet NOTIFY infoChanged)
    Q_PROPERTY(bool unread READ unread NOTIFY infoChanged)
    Q_PROPERTY(bool starred READ starred NOTIFY infoChanged)
    Q_PROPERTY(bool answered READ answered NOTIFY infoChanged)
    Q_PROPERTY(bool draft READ draft NOTIFY infoChanged)
    Q_PROPERTY(bool showsClip READ showsClip NOTIFY infoChanged)
    Q_PROPERTY(int threadCount READ threadCount NOTIFY infoChanged)
    /// The first files (up to three), as Attachment values; chipKey() gives their keys.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY infoChanged)
    Q_PROPERTY(int chipCount READ chipCount NOTIFY infoChanged)
    Q_PROPERTY(int moreFiles READ moreFiles NOTIFY infoChanged)
    /// The row has a listener for `attachmentTapped`: without one its chips are inert.
    /// Asked once, by the first chip that wants to know.
    Q_PROPERTY(bool attachmentsListened READ attachmentsListened CONSTANT)
    /// True when any of the rarer marks shows: selection, star, reply or draft mark, clip,
    /// conversation count.
    Q_PROPERTY(bool hasMarks READ hasMarks NOTIFY marksChanged)
    /// The marks' part (MailRowMarks) while the row shows marks, else null: the texts
    /// beside the marks leave its `leadWidth`, `trailWidth` and `starWidth` free.
    Q_PROPERTY(QQuickItem *marks READ marks NOTIFY marksPartChanged)

    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged)
    Q_PROPERTY(bool containsMouse READ containsMouse NOTIFY containsMouseChanged)
public:
    explicit MailRowFrame(QQuickItem *parent = nullptr);

    QVariant message() const { return m_message; }
    void setMessage(const QVariant &message);
    QString dateText() const { return m_dateText; }
    void setDateText(const QString &text);
    QVariant scheduled() const { return m_scheduled; }
    void setScheduled(const QVariant &scheduled);
    QStringList openingKeys() const { return m_openingKeys; }
    void setOpeningKeys(const QStringList &keys);
    bool outgoing() const { return m_outgoing; }
    void setOutgoing(bool outgoing);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    bool selecting() const { return m_selecting; }
    void setSelecting(bool selecting);
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    QObject *styles() const { return m_styles; }
    void setStyles(QObject *styles);
    QVariantList texts() const;
    void setTexts(const QVariantList &texts);
    bool backdrop() const { return m_backdrop; }
    void setBackdrop(bool backdrop);

    QString who() const;
    QString subject() const;
    QString snippet() const { return info().snippet; }
    bool unread() const { return info().unread; }
    bool starred() const { return info().starred; }
    bool answered() const { return info().answered; }
    bool draft() const { return info().draft; }
    bool showsClip() const { return info().showsClip; }
    int threadCount() const { return info().threadCount; }
    QVariantList chips() const { return info().chips; }
    int chipCount() const { return int(info().chips.size()); }
    /// The key of the chip at `index`; empty out of range.
    Q_INVOKABLE QString chipKey(int index) const { return info().chipKeys.value(index); }
    int moreFiles() const { return info().moreFiles; }
    bool attachmentsListened() const;
    bool hasMarks() const;
    QQuickItem *marks() const;
    /// A draft's schedule is set.
    bool hasSchedule() const;

    bool pressed() const { return m_pressed; }
    bool containsMouse() const { return m_containsMouse; }

    /// The tint over the row: the pointer's or the keyboard's feedback, laid over the
    /// selection's colour when selected; transparent when there is none. With a backdrop,
    /// laid over the page's background.
    QColor tint() const;

    /// Where a tap on the avatar starts or changes the selection.
    static constexpr QRectF avatarBox{16, 12, 40, 40};

signals:
    void messageChanged();
    void dateTextChanged();
    void scheduledChanged();
    void openingKeysChanged();
    void outgoingChanged();
    void selectedChanged();
    void selectingChanged();
    void highlightedChanged();
    void backdropChanged();
    void stylesChanged();
    void textsChanged();
    void whoChanged();
    void subjectChanged();
    void infoChanged();
    void marksChanged();
    void marksPartChanged();
    void pressedChanged();
    void containsMouseChanged();
    void tapped();
    void longPressed();
    /// A chip was tapped: its Attachment.
    void attachmentTapped(const QVariant &attachment);

protected:
    void componentComplete() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    /// Worked out on first use after the message or the direction changed, so that a row
    /// whose properties are set one by one reads its message once.
    const MailRowInfo &info() const;
    void _infoChanged();
    void _syncAvatar();
    void _applyStyles();
    /// Makes, shows or hides the marks, the chips and the schedule chip as the row shows them.
    void _syncParts();
    /// Shows `part` when `shown` (made from this module's QML `file` under `parent`, after
    /// `after`, the first time), else hides it. True when its visibility changed.
    struct Part {
        QPointer<QQuickItem> item;
        bool shown = false;
    };
    bool _showPart(Part &part, bool shown, const QString &file, QQuickItem *parent, QQuickItem *after);
    /// The interface texts, for the stand-ins of a missing name or subject.
    std::shared_ptr<const L> _texts() const;
    void _setPressed(bool pressed);
    void _setContainsMouse(bool contains);

    QVariant m_message;
    QString m_dateText;
    QVariant m_scheduled;
    QStringList m_openingKeys;
    bool m_outgoing = false;
    bool m_selected = false;
    bool m_selecting = false;
    bool m_highlighted = false;
    bool m_backdrop = false;
    QPointer<QObject> m_styles;
    QList<QPointer<QQuickItem>> m_texts;
    QMetaObject::Connection m_stylesConnection;
    // Only rows that show a stand-in text follow the interface language.
    mutable state::Subscription m_languageSubscription;
    mutable bool m_followsLanguage = false;
    mutable MailRowInfo m_info;
    mutable bool m_infoStale = false;

    MailRowAvatar *m_avatar;
    // Made on the first row that shows them, then hidden while the row (reused for other
    // messages) does not.
    Part m_marksPart;
    Part m_chipsPart;
    Part m_schedulePart;

    bool m_pressed = false;
    bool m_containsMouse = false;
    bool m_held = false;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    QPointF m_pressPos;
    QBasicTimer m_holdTimer;
};

} // namespace sovra
