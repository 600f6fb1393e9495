// The fixed parts of a mail row as one item on the core row frame (RowFrame: the ink, the
// styles object, the accessible press): what the row shows of its message, worked out once
// in C++ and offered as typed values; the selection's and the pointer's tint; the sender's
// avatar; the row's taps; and the parts few rows show (the marks, the file chips, a
// draft's schedule chip), made from components shared by every row (MailParts.h) only
// while the row shows them. A list shows a dozen rows at once and makes them as it scrolls,
// so every item and binding a row saves is paid back many times; the texts are declared
// by MailRow.qml and styled here, and the parts are QML made here.
#pragma once

#include "MailRowRules.h"
#include "core/state/Container.h"
#include "core/widgets/painted/PaintedViews.h"
#include "core/widgets/rows/RowFrame.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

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

/// The typed text styles of the mail rows (the root of the MailRowStyles singleton): the
/// sender is the title (read; `unreadTitleFont` unread), the snippet the subtitle; the
/// subject and the date have members of their own. The sender's and the subject's colour
/// is the palette's text colour.
class MailRowStyleSet : public RowStyles {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QFont unreadTitleFont MEMBER unreadTitleFont WRITE setUnreadTitleFont NOTIFY changed)
    Q_PROPERTY(QFont subjectFont MEMBER subjectFont WRITE setSubjectFont NOTIFY changed)
    Q_PROPERTY(QFont unreadSubjectFont MEMBER unreadSubjectFont WRITE setUnreadSubjectFont NOTIFY changed)
    Q_PROPERTY(int subjectLine MEMBER subjectLine WRITE setSubjectLine NOTIFY changed)
    Q_PROPERTY(QFont timeFont MEMBER timeFont WRITE setTimeFont NOTIFY changed)
    Q_PROPERTY(QColor timeColor MEMBER timeColor WRITE setTimeColor NOTIFY changed)
    Q_PROPERTY(int timeLine MEMBER timeLine WRITE setTimeLine NOTIFY changed)
public:
    using RowStyles::RowStyles;

    QFont unreadTitleFont, subjectFont, unreadSubjectFont, timeFont;
    QColor timeColor;
    int subjectLine = 0, timeLine = 0;

    void setUnreadTitleFont(const QFont &v) { set(unreadTitleFont, v); }
    void setSubjectFont(const QFont &v) { set(subjectFont, v); }
    void setUnreadSubjectFont(const QFont &v) { set(unreadSubjectFont, v); }
    void setSubjectLine(int v) { set(subjectLine, v); }
    void setTimeFont(const QFont &v) { set(timeFont, v); }
    void setTimeColor(const QColor &v) { set(timeColor, v); }
    void setTimeLine(int v) { set(timeLine, v); }
};

/// The base of MailRow. Taps: a left click reports `tapped`, except on the avatar while not
/// selecting, where it reports `longPressed` as a right click and a press held long do; the
/// accessible press (`press()`) reports `tapped`. The row is not focusable: the list around
/// it keeps the focus and the keys (its current row is `highlighted`, Return opens it, Space
/// selects it); the frame's input part takes the pointer.
class MailRowFrame : public RowFrame {
    Q_OBJECT
    QML_ELEMENT
    /// The message the row shows; until one is set the row is empty and names nobody.
    Q_PROPERTY(sovra::MessageSummary message READ message WRITE setMessage RESET resetMessage NOTIFY messageChanged)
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
    /// The row's Text items (name, subject, snippet, date) and the unread dot. The row gives
    /// them their fonts, colours and line heights itself (`styles`: MailRowStyles; the dot
    /// its visibility, the name its place after it), before they are first laid out, and
    /// again when the theme, the text size or the unread flag changes: a dozen bindings
    /// fewer per row.
    Q_PROPERTY(QQuickItem *whoText READ whoText WRITE setWhoText NOTIFY textsChanged)
    Q_PROPERTY(QQuickItem *subjectText READ subjectText WRITE setSubjectText NOTIFY textsChanged)
    Q_PROPERTY(QQuickItem *snippetText READ snippetText WRITE setSnippetText NOTIFY textsChanged)
    Q_PROPERTY(QQuickItem *dateLabel READ dateLabel WRITE setDateLabel NOTIFY textsChanged)
    Q_PROPERTY(QQuickItem *unreadDot READ unreadDot WRITE setUnreadDot NOTIFY textsChanged)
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
public:
    explicit MailRowFrame(QQuickItem *parent = nullptr);

    MessageSummary message() const { return m_message.value_or(MessageSummary()); }
    void setMessage(const MessageSummary &message);
    void resetMessage();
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
    QQuickItem *whoText() const { return m_who; }
    void setWhoText(QQuickItem *item) { _setText(m_who, item); }
    QQuickItem *subjectText() const { return m_subject; }
    void setSubjectText(QQuickItem *item) { _setText(m_subject, item); }
    QQuickItem *snippetText() const { return m_snippet; }
    void setSnippetText(QQuickItem *item) { _setText(m_snippet, item); }
    QQuickItem *dateLabel() const { return m_date; }
    void setDateLabel(QQuickItem *item) { _setText(m_date, item); }
    QQuickItem *unreadDot() const { return m_dot; }
    void setUnreadDot(QQuickItem *item) { _setText(m_dot, item); }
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
    void textsChanged();
    void whoChanged();
    void subjectChanged();
    void infoChanged();
    void marksChanged();
    void marksPartChanged();
    void longPressed();
    /// A chip was tapped: its Attachment.
    void attachmentTapped(const QVariant &attachment);

protected:
    void applyStyles() override
    {
        if (!m_completing)
            _applyStyles(nullptr);
    }
    QColor inkColor() const override { return tint(); }
    void componentComplete() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    /// A click on the avatar while not selecting starts or changes the selection.
    void pointerTap(const QPointF &position) override;

private:
    /// Worked out on first use after the message or the direction changed, so that a row
    /// whose properties are set one by one reads its message once.
    const MailRowInfo &info() const;
    void _infoChanged();
    void _syncAvatar();
    void _setText(QPointer<QQuickItem> &part, QQuickItem *item);
    /// Styles the texts and the dot, or only `only` of them.
    void _applyStyles(QQuickItem *only);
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

    std::optional<MessageSummary> m_message;
    QString m_dateText;
    QVariant m_scheduled;
    QStringList m_openingKeys;
    bool m_outgoing = false;
    bool m_selected = false;
    bool m_selecting = false;
    bool m_highlighted = false;
    bool m_backdrop = false;
    QPointer<QQuickItem> m_who, m_subject, m_snippet, m_date, m_dot;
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

    /// The paint node is the highlighted row's (MailRowRingNode), not the frame's.
    bool m_ringNode = false;
    bool m_completing = false;
};

} // namespace sovra
