#include "MailRowFrame.h"

#include "MailParts.h"
#include "MailRowRing.h"

#include "core/theme/AppColors.h"
#include "core/widgets/FrameTexts.h"
#include "L.h"
#include "core/i18n/LocaleProviders.h"
#include "features/people/PeoplePhotos.h"

#include <QHash>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRectangleNode>

namespace sovra {

namespace {

/// Qt.tint: `tint` laid over `base` by its alpha.
QColor tinted(const QColor &base, const QColor &tint)
{
    const int a = tint.alpha();
    if (a == 0xFF)
        return tint;
    if (a == 0)
        return base;
    const float ta = tint.alphaF();
    const float ia = 1.0f - ta;
    return QColor::fromRgbF(tint.redF() * ta + base.redF() * ia, tint.greenF() * ta + base.greenF() * ia,
                            tint.blueF() * ta + base.blueF() * ia, ta + ia * base.alphaF());
}

} // namespace

// --- Avatar ---------------------------------------------------------------------------

namespace {

/// The PersonPhoto of each address shown, with the number of avatars showing it.
struct SharedPhoto {
    PersonPhoto *photo = nullptr;
    int users = 0;
};

QHash<QString, SharedPhoto> &sharedPhotos()
{
    static QHash<QString, SharedPhoto> photos;
    return photos;
}

} // namespace

MailRowAvatar::MailRowAvatar(QQuickItem *parent) : AvatarItem(parent)
{
    setObjectName(QStringLiteral("avatar"));
}

MailRowAvatar::~MailRowAvatar() { _release(); }

void MailRowAvatar::_release()
{
    if (!m_photo)
        return;
    disconnect(m_photoConnection);
    auto it = sharedPhotos().find(m_email);
    if (it != sharedPhotos().end() && it->photo == m_photo && --it->users == 0) {
        delete it->photo;
        sharedPhotos().erase(it);
    }
    m_photo = nullptr;
}

void MailRowAvatar::setEmail(const QString &email)
{
    if (email == m_email)
        return;
    _release();
    m_email = email;
    setColorKey(email);
    SharedPhoto &shared = sharedPhotos()[email];
    if (!shared.photo) {
        shared.photo = new PersonPhoto();
        shared.photo->setEmail(email);
    }
    ++shared.users;
    m_photo = shared.photo;
    m_photoConnection = connect(m_photo, &PersonPhoto::photoChanged, this, [this] { setPhoto(m_photo->photo()); });
    setPhoto(m_photo->photo());
    emit emailChanged();
}

// --- Row ------------------------------------------------------------------------------

MailRowFrame::MailRowFrame(QQuickItem *parent) : RowFrame(parent), m_avatar(new MailRowAvatar(this))
{
    // The list around the row has the focus and the keys.
    setFocusable(false);
    // A right click and a held press start or change the selection.
    connect(this, &RowFrame::contextRequested, this, &MailRowFrame::longPressed);
    connect(this, &RowFrame::held, this, &MailRowFrame::longPressed);
    m_avatar->setPosition(avatarBox.topLeft());
    m_avatar->setWidth(avatarBox.width());
    m_avatar->setHeight(avatarBox.height());
    // The frame paints again on a change of palette; the texts take its colours.
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, &MailRowFrame::applyStyles);
}

void MailRowFrame::_setText(QPointer<QQuickItem> &part, QQuickItem *item)
{
    if (item == part)
        return;
    part = item;
    _applyStyles(item);
    _syncParts();
    emit textsChanged();
}

void MailRowFrame::_applyStyles(QQuickItem *only)
{
    const bool unread = info().unread;
    // The dot before the name, and the name after it.
    if (m_dot && (!only || only == m_dot))
        m_dot->setVisible(unread);
    if (m_who && (!only || only == m_who))
        m_who->setX(unread ? 14 : 0);
    const auto *st = qobject_cast<const MailRowStyleSet *>(styles());
    if (!st)
        return;
    const AppColors &c = AppColorsBridge::instance()->colors();
    // A Text not yet complete lays itself out only once it is; a complete one again on
    // every write of its font.
    auto style = [only](QQuickItem *text, const QFont &font, const QColor &color, int line) {
        if (!text || (only && text != only))
            return;
        const TextProperties &p = TextProperties::of(text);
        writeIfChanged(p.font, text, font);
        writeIfChanged(p.color, text, color);
        writeIfChanged(p.lineHeight, text, qreal(line));
    };
    style(m_who, unread ? st->unreadTitleFont : st->titleFont, c.text, st->titleLine);
    style(m_subject, unread ? st->unreadSubjectFont : st->subjectFont, c.text, st->subjectLine);
    style(m_snippet, st->subtitleFont, st->subtitleColor, st->subtitleLine);
    style(m_date, st->timeFont, st->timeColor, st->timeLine);
    if (m_dot && (!only || only == m_dot))
        m_dot->setProperty("color", c.accent);
}

void MailRowFrame::setMessage(const MessageSummary &message)
{
    m_message = message;
    _infoChanged();
    emit messageChanged();
}

void MailRowFrame::resetMessage()
{
    if (!m_message)
        return;
    m_message.reset();
    _infoChanged();
    emit messageChanged();
}

void MailRowFrame::setDateText(const QString &text)
{
    if (text == m_dateText)
        return;
    m_dateText = text;
    emit dateTextChanged();
}

void MailRowFrame::setScheduled(const QVariant &scheduled)
{
    m_scheduled = scheduled;
    _syncParts();
    emit scheduledChanged();
}

void MailRowFrame::setOpeningKeys(const QStringList &keys)
{
    if (keys == m_openingKeys)
        return;
    m_openingKeys = keys;
    emit openingKeysChanged();
}

void MailRowFrame::setOutgoing(bool outgoing)
{
    if (outgoing == m_outgoing)
        return;
    m_outgoing = outgoing;
    _infoChanged();
    emit outgoingChanged();
}

void MailRowFrame::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_avatar->setVisible(!selected);
    update();
    _syncParts();
    emit selectedChanged();
    emit marksChanged();
}

void MailRowFrame::setSelecting(bool selecting)
{
    if (selecting == m_selecting)
        return;
    m_selecting = selecting;
    emit selectingChanged();
}

void MailRowFrame::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
    emit highlightedChanged();
}

void MailRowFrame::setBackdrop(bool backdrop)
{
    if (backdrop == m_backdrop)
        return;
    m_backdrop = backdrop;
    update();
    emit backdropChanged();
}

const MailRowInfo &MailRowFrame::info() const
{
    if (m_infoStale) {
        m_info = m_message ? MailRowInfo::of(*m_message, m_outgoing) : MailRowInfo{};
        m_infoStale = false;
    }
    return m_info;
}

void MailRowFrame::_infoChanged()
{
    m_infoStale = true;
    if (isComponentComplete())
        _syncAvatar();
    applyStyles();
    _syncParts();
    emit infoChanged();
    emit whoChanged();
    emit subjectChanged();
    emit marksChanged();
}

std::shared_ptr<const L> MailRowFrame::_texts() const
{
    state::Container *c = state::Container::app();
    if (!c)
        return nullptr;
    if (!m_followsLanguage) {
        m_followsLanguage = true;
        auto *self = const_cast<MailRowFrame *>(this);
        m_languageSubscription = c->listen(lProvider, [self] {
            if (self->isComponentComplete())
                self->_syncAvatar();
            emit self->whoChanged();
            emit self->subjectChanged();
        });
    }
    return c->read(lProvider);
}

QString MailRowFrame::who() const
{
    const QString &who = info().who;
    // Before its message is set, a row being made says nothing rather than ask for texts.
    if (!who.isEmpty() || !m_message)
        return who;
    const std::shared_ptr<const L> l = _texts();
    return !l ? QString() : m_outgoing ? l->mailNoRecipient() : l->mailUnknownSender();
}

QString MailRowFrame::subject() const
{
    const QString &subject = info().subject;
    if (!subject.isEmpty() || !m_message)
        return subject;
    const std::shared_ptr<const L> l = _texts();
    return l ? l->notifyNoSubject() : QString();
}

bool MailRowFrame::hasMarks() const
{
    const MailRowInfo &i = info();
    return m_selected || i.starred || i.answered || i.draft || i.showsClip || i.threadCount > 1;
}

void MailRowFrame::_syncAvatar()
{
    const QString name = who();
    m_avatar->setName(name);
    const QString &address = info().address;
    m_avatar->setEmail(address.isEmpty() ? name : address);
}

void MailRowFrame::componentComplete()
{
    // The texts took their styles as they were set: the frame's pass would only read them
    // all again.
    m_completing = true;
    RowFrame::componentComplete();
    m_completing = false;
    _syncAvatar();
    _syncParts();
}

bool MailRowFrame::attachmentsListened() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&MailRowFrame::attachmentTapped));
}

bool MailRowFrame::hasSchedule() const
{
    static const QMetaType scheduled = QMetaType::fromType<ScheduledMessage>();
    return m_scheduled.metaType() == scheduled;
}

QQuickItem *MailRowFrame::marks() const
{
    return m_marksPart.shown ? m_marksPart.item.data() : nullptr;
}

bool MailRowFrame::_showPart(Part &part, bool shown, const QString &file, QQuickItem *parent, QQuickItem *after)
{
    if (!part.item)
        part.shown = false;
    if (shown == part.shown)
        return false;
    if (part.item) {
        part.shown = shown;
        part.item->setVisible(shown);
        return true;
    }
    part.item = makeMailPart(mailPart(qmlEngine(this), file), this, "row", parent, after);
    part.shown = part.item != nullptr;
    return part.shown;
}

void MailRowFrame::_syncParts()
{
    // Made once the row is complete, so that a row whose properties are set one by one
    // makes only the parts its final message needs.
    if (!isComponentComplete() || !m_snippet)
        return;
    const bool marks = hasMarks();
    const bool chips = chipCount() > 0;
    const bool schedule = hasSchedule();
    // Most rows show none of them, and have made none.
    if (!marks && !chips && !schedule && !m_marksPart.shown && !m_chipsPart.shown && !m_schedulePart.shown)
        return;
    if (_showPart(m_marksPart, marks, QStringLiteral("MailRowMarks.qml"), this, m_avatar))
        emit marksPartChanged();
    // The chips and the schedule go into the texts' column, after the snippet.
    QQuickItem *snippet = m_snippet;
    QQuickItem *column = snippet ? snippet->parentItem() : nullptr;
    bool stacked = _showPart(m_chipsPart, chips, QStringLiteral("MailRowChips.qml"), column, snippet);
    stacked |= _showPart(m_schedulePart, schedule, QStringLiteral("MailRowSchedule.qml"), column,
                         m_chipsPart.item ? m_chipsPart.item.data() : snippet);
    // The column (complete before the row is) placed its texts already: it places them
    // again at once, so that the row has its height before the list asks for it (a list
    // that sees a row too short makes rows it does not need).
    if (stacked && column)
        QMetaObject::invokeMethod(column, "forceLayout");
}

QColor MailRowFrame::tint() const
{
    const AppColors &c = AppColorsBridge::instance()->colors();
    const QColor feedback = pressed() || m_highlighted ? c.pressed
                            : hovered()                ? c.hover
                                                       : QColor(Qt::transparent);
    const QColor over = m_selected ? tinted(c.accentSoft, feedback) : feedback;
    return m_backdrop ? tinted(c.background, over) : over;
}

QSGNode *MailRowFrame::updatePaintNode(QSGNode *old, UpdatePaintNodeData *data)
{
    // The keyboard's current row of the focused list: the tint inside the ring.
    if (m_highlighted && width() > 0 && height() > 0) {
        auto *ringed = m_ringNode ? static_cast<MailRowRingNode *>(old) : nullptr;
        if (!ringed) {
            delete old;
            ringed = new MailRowRingNode(window());
        }
        m_ringNode = true;
        ringed->set(boundingRect(), tint(), AppColorsBridge::instance()->accent());
        return ringed;
    }
    if (m_ringNode) {
        delete old;
        old = nullptr;
        m_ringNode = false;
    }
    // Most rows show no tint and no divider: no node at all.
    if (tint().alpha() == 0 && dividerInset() < 0) {
        delete old;
        return nullptr;
    }
    return RowFrame::updatePaintNode(old, data);
}

void MailRowFrame::pointerTap(const QPointF &position)
{
    if (avatarBox.contains(position) && !m_selecting)
        emit longPressed();
    else
        emit tapped();
}

} // namespace sovra
